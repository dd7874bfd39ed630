#include "ga_loop/random_source.h"

#include <algorithm>

#include "platform/clock.h"

RandomSource ProcessRandom;
std::int32_t RandomSeed = 0;

const bool RateTest::kTopDrawConsumed = Random01Of(32767) == 1.0;

namespace {

// The state four steps ahead of a state s is m x s + c.
struct Step {
  std::uint32_t m, c;
};
constexpr Step kFourSteps = [] {
  Step step{1, 0};
  for (int i = 0; i < 4; ++i)
    step = {step.m * kRandomMultiplier, step.c * kRandomMultiplier + kRandomIncrement};
  return step;
}();

}  // namespace

RateTest::RateTest(float rate, RandomSource& random) : random_(&random) {
  // The first draw in 1 ... 32767 whose value is not below the rate.
  std::int32_t low = 1, high = 32767;
  while (low < high) {
    const std::int32_t middle = (low + high) / 2;
    if (Random01Of(middle) < rate) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  threshold_ = Random01Of(low) < rate ? 32768 : low;

  // A draw that neither fires nor is drawn again: threshold_ ... 32766, and
  // 32767 unless Random01 passes it by; quiet_draws of them, with
  // threshold_ + quiet_draws <= 2^15. The draw of a state s is bits 17 ... 31
  // of u = 2 x s (modulo 2^32), so a draw d - threshold_ within 0 ...
  // quiet_draws - 1 is exactly a u - threshold_ x 2^17 within 0 ...
  // quiet_draws x 2^17 - 1; a draw below threshold_ takes u - threshold_ x
  // 2^17 round to at least 2^32 - threshold_ x 2^17, which is no less.
  const std::int32_t top = kTopDrawConsumed ? 32767 : 32768;
  const std::uint32_t quiet_draws = std::uint32_t(std::max(top - threshold_, 0));
  quiet_below_ = quiet_draws << 17;
  // The state i + 1 steps ahead of s is m x s + c.
  std::uint32_t m = 1, c = 0;
  for (int i = 0; i < 4; ++i) {
    m *= kRandomMultiplier;
    c = c * kRandomMultiplier + kRandomIncrement;
    quiet_m_[i] = 2 * m;
    quiet_c_[i] = 2 * c - (std::uint32_t(threshold_) << 17);
  }
}

int RateTest::NextFiring(int from, int to) const {
  int j = from;
  for (;;) {
    std::uint32_t state = random_->State;
    for (; to - j >= 4; j += 4) {
      if (quiet_m_[0] * state + quiet_c_[0] >= quiet_below_ ||
          quiet_m_[1] * state + quiet_c_[1] >= quiet_below_ ||
          quiet_m_[2] * state + quiet_c_[2] >= quiet_below_ ||
          quiet_m_[3] * state + quiet_c_[3] >= quiet_below_)
        break;
      state = state * kFourSteps.m + kFourSteps.c;
    }
    random_->State = state;
    if (j >= to || Draw()) return j;
    ++j;
  }
}

void SeedRandom(std::uint32_t seed) { ProcessRandom.Seed(seed); }

namespace {
std::optional<std::int32_t> fixed_seed;
}  // namespace

void SetFixedSeed(std::optional<std::int32_t> seed) { fixed_seed = seed; }

void SetRandomSeed() {
  if (fixed_seed) {
    RandomSeed = *fixed_seed;
  } else {
    auto t = static_cast<std::uint32_t>(CalendarSeconds());
    for (int i = 0; i < 5; ++i) t = t * 1664525u + 1013904223u;
    RandomSeed = std::int32_t((t & 0x7FFFFFFFu) % std::uint32_t(kSeedCount));
  }
  SeedRandom(std::uint32_t(RandomSeed));
}
