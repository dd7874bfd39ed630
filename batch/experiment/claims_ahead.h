// The claims of an experiment's runs, taken on a thread of their own a few
// runs ahead of the workers, in the order the runs are given out. A claim
// and the look for a record made meanwhile wait for the folder, which the
// record writers keep busy; taken ahead, they no longer hold up the thread
// that gives out the runs. Two are claimed ahead, more (up to two per
// worker) only while runs end faster than that: a run claimed ahead is one
// that other processes sharing the folder cannot take.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "batch/experiment/experiment.h"
#include "batch/experiment/experiment_record.h"

class ClaimsAhead {
 public:
  // What became of a run's claim.
  struct Claim {
    int index = 0;
    std::unique_ptr<RunClaim> claim;  // null when another process holds the run or recorded it
    bool recorded = false;            // another process has made its record since the plan
    std::exception_ptr error;         // the OutputError or RecordError met taking it
  };

  // Claims `runs` in order for up to `workers` workers.
  ClaimsAhead(const ExperimentPlan& plan, std::vector<int> runs, std::size_t workers);
  // Stops; the claims not taken are given up.
  ~ClaimsAhead();
  ClaimsAhead(const ClaimsAhead&) = delete;
  ClaimsAhead& operator=(const ClaimsAhead&) = delete;

  // The claim of the next run of `runs`, waited for; none is asked for
  // after the runs or after one that holds an error.
  Claim Next();

 private:
  void Work();

  const ExperimentPlan& plan_;
  const std::vector<int> runs_;
  const std::size_t workers_, most_ahead_;
  std::mutex mutex_;
  std::condition_variable taken_, made_;
  std::deque<Claim> ready_;  // claimed, not yet taken
  std::size_t ahead_ = 2;    // claims made before those taken
  std::size_t asked_ = 0;    // claims asked for
  bool claimer_waits_ = false;
  bool ending_ = false;
  std::thread thread_;
};
