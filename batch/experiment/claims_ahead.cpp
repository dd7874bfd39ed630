#include "batch/experiment/claims_ahead.h"

#include <algorithm>
#include <utility>

#include "batch/posix/signal_watch.h"

ClaimsAhead::ClaimsAhead(const ExperimentPlan& plan, std::vector<int> runs, std::size_t workers)
    : plan_(plan),
      runs_(std::move(runs)),
      workers_(workers),
      most_ahead_(std::max<std::size_t>(2 * workers, 2)) {
  thread_ = ThreadWithSignalsBlocked([this] { Work(); });
}

ClaimsAhead::~ClaimsAhead() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  taken_.notify_one();
  thread_.join();
}

ClaimsAhead::Claim ClaimsAhead::Next() {
  std::unique_lock lock(mutex_);
  // The workers' first runs are asked for at once; a wait after them says
  // that runs end faster than two claims are made ahead.
  if (++asked_ > workers_ && ready_.empty()) ahead_ = std::min(2 * ahead_, most_ahead_);
  made_.wait(lock, [this] { return !ready_.empty(); });
  Claim next = std::move(ready_.front());
  ready_.pop_front();
  const bool refill = claimer_waits_ && ready_.size() <= ahead_ / 2;
  lock.unlock();
  if (refill) taken_.notify_one();
  return next;
}

void ClaimsAhead::Work() {
  for (const int index : runs_) {
    {
      // Once `ahead` are claimed, the claims go on when half are taken: a
      // wake-up per half, not per run.
      std::unique_lock lock(mutex_);
      if (ready_.size() >= ahead_) {
        claimer_waits_ = true;
        taken_.wait(lock, [this] { return ending_ || ready_.size() <= ahead_ / 2; });
        claimer_waits_ = false;
      }
      if (ending_) return;
    }
    Claim claim;
    claim.index = index;
    try {
      const RunSlot slot = SlotAt(plan_.experiment, index);
      claim.claim = RunClaim::Take(plan_.experiment.out_dir, RecordPath(plan_, slot));
      // Made by another process since the records were looked at.
      if (claim.claim && ExistingRecord(plan_, slot) == RecordState::Done) {
        claim.claim.reset();
        claim.recorded = true;
      }
    } catch (...) {
      claim.claim.reset();
      claim.error = std::current_exception();
    }
    const bool failed = bool(claim.error);
    {
      const std::lock_guard lock(mutex_);
      ready_.push_back(std::move(claim));
    }
    made_.notify_one();
    if (failed) return;  // no run is given out after it
  }
}
