// The claims of an experiment's runs, taken on a thread of their own a few
// runs ahead of the workers, in the order the runs are given out. A claim
// and the look for a record made meanwhile wait for the folder, which the
// record writers keep busy; taken ahead, they no longer hold up the thread
// that gives out the runs. Two are claimed ahead, more (up to two per
// worker) only while runs end faster than that: a run claimed ahead is one
// that other processes sharing the folder cannot take. And the claims held
// at once, ahead, in the workers and waiting for their records to be
// written, are at most kClaimsPerWorker per worker: runs that end faster
// than their records are written wait for the writers, and the file every
// claim is a hard link to never nears a file system's limit of links.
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

  // The most claims held at once per worker.
  static constexpr std::size_t kClaimsPerWorker = 16;

  // Claims `runs` in order for up to `workers` workers.
  ClaimsAhead(const ExperimentPlan& plan, std::vector<int> runs, std::size_t workers);
  // Stops; the claims not taken are given up. Those taken may outlive it.
  ~ClaimsAhead();
  ClaimsAhead(const ClaimsAhead&) = delete;
  ClaimsAhead& operator=(const ClaimsAhead&) = delete;

  // The claim of the next run of `runs`, waited for; none is asked for
  // after the runs or after one that holds an error.
  Claim Next();

 private:
  // What the claimer and the takers share, and the claims given up after
  // this object is gone tell.
  struct State {
    std::mutex mutex;
    std::condition_variable taken, made;
    std::deque<Claim> ready;  // claimed, not yet taken
    std::size_t held = 0;     // claims made and not yet given up
    std::size_t ahead = 2;    // claims made before those taken
    std::size_t asked = 0;    // claims asked for
    bool claimer_waits = false;
    bool ending = false;
    std::exception_ptr failure;  // the claimer's, which ended it
  };
  void Work();
  void ClaimInOrder();

  const ExperimentPlan& plan_;
  const std::vector<int> runs_;
  const std::size_t workers_, most_ahead_, most_held_;
  const std::shared_ptr<State> state_;
  std::thread thread_;
};
