#include "batch/experiment/claims_ahead.h"

#include <algorithm>
#include <utility>

#include "batch/posix/signal_watch.h"

ClaimsAhead::ClaimsAhead(const ExperimentPlan& plan, std::vector<int> runs, std::size_t workers)
    : plan_(plan),
      runs_(std::move(runs)),
      workers_(workers),
      most_ahead_(std::max<std::size_t>(2 * workers, 2)),
      most_held_(kClaimsPerWorker * std::max<std::size_t>(workers, 1)),
      state_(std::make_shared<State>()) {
  thread_ = ThreadWithSignalsBlocked([this] { Work(); });
}

ClaimsAhead::~ClaimsAhead() {
  {
    const std::lock_guard lock(state_->mutex);
    state_->ending = true;
  }
  state_->taken.notify_one();
  thread_.join();
  std::deque<Claim> untaken;
  {
    const std::lock_guard lock(state_->mutex);
    untaken.swap(state_->ready);
  }
}

ClaimsAhead::Claim ClaimsAhead::Next() {
  State& state = *state_;
  std::unique_lock lock(state.mutex);
  // The workers' first runs are asked for at once; a wait after them says
  // that runs end faster than two claims are made ahead.
  if (++state.asked > workers_ && state.ready.empty()) state.ahead = std::min(2 * state.ahead, most_ahead_);
  state.made.wait(lock, [&] { return !state.ready.empty() || state.failure; });
  if (state.ready.empty()) std::rethrow_exception(state.failure);
  Claim next = std::move(state.ready.front());
  state.ready.pop_front();
  const bool refill = state.claimer_waits && state.ready.size() <= state.ahead / 2;
  lock.unlock();
  if (refill) state.taken.notify_one();
  return next;
}

void ClaimsAhead::Work() {
  try {
    ClaimInOrder();
  } catch (...) {
    // Memory that ran out: raised by Next once the claims made are taken.
    {
      const std::lock_guard lock(state_->mutex);
      state_->failure = std::current_exception();
    }
    state_->made.notify_one();
  }
}

void ClaimsAhead::ClaimInOrder() {
  State& state = *state_;
  for (const int index : runs_) {
    {
      // Once `ahead` are claimed, the claims go on when half are taken: a
      // wake-up per half, not per run; and once `most_held_` are held, when
      // one is given up.
      std::unique_lock lock(state.mutex);
      const auto room = [&] {
        return state.ending || (state.ready.size() <= state.ahead / 2 && state.held < most_held_);
      };
      if (state.ready.size() >= state.ahead || state.held >= most_held_) {
        state.claimer_waits = true;
        state.taken.wait(lock, room);
        state.claimer_waits = false;
      }
      if (state.ending) return;
    }
    Claim claim;
    claim.index = index;
    try {
      const RunSlot slot = SlotAt(plan_.experiment, index);
      claim.claim = RunClaim::Take(plan_.experiment.out_dir, RecordPath(plan_, slot));
      if (claim.claim) {
        {
          const std::lock_guard lock(state.mutex);
          ++state.held;
        }
        // Given up wherever it goes, after its record is written.
        claim.claim->WhenGivenUp([shared = state_] {
          {
            const std::lock_guard lock(shared->mutex);
            --shared->held;
          }
          shared->taken.notify_one();
        });
      }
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
      const std::lock_guard lock(state.mutex);
      state.ready.push_back(std::move(claim));
    }
    state.made.notify_one();
    if (failed) return;  // no run is given out after it
  }
}
