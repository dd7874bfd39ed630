#include "ga_loop/random_source.h"

#include <algorithm>

#include "platform/clock.h"

std::uint32_t RandomState = 0;
std::int32_t RandomSeed = 0;

const bool RateTest::kTopDrawConsumed = Random01Of(32767) == 1.0;

RateTest::RateTest(float rate) {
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
}

namespace {

// The states 1 ... 4 steps ahead of a state s are m[i] x s + c[i].
struct Ahead {
  std::uint32_t m[4], c[4];
};
constexpr Ahead kAhead = [] {
  Ahead ahead{};
  std::uint32_t m = 1, c = 0;
  for (int i = 0; i < 4; ++i) {
    m *= kRandomMultiplier;
    c = c * kRandomMultiplier + kRandomIncrement;
    ahead.m[i] = m;
    ahead.c[i] = c;
  }
  return ahead;
}();

}  // namespace

int RateTest::NextFiring(int from, int to) const {
  // A draw that neither fires nor is drawn again: threshold_ ... 32766, and
  // 32767 unless Random01 passes it by.
  const std::int32_t top = kTopDrawConsumed ? 32767 : 32768;
  const std::uint32_t quiet_draws = std::uint32_t(std::max(top - threshold_, 0));
  const auto quiet = [&](std::uint32_t state) {
    return unsigned(std::uint32_t(DrawOf(state) - threshold_) < quiet_draws);
  };
  int j = from;
  for (;;) {
    std::uint32_t state = RandomState;
    for (; to - j >= 4; j += 4) {
      const std::uint32_t s1 = kAhead.m[0] * state + kAhead.c[0], s2 = kAhead.m[1] * state + kAhead.c[1],
                          s3 = kAhead.m[2] * state + kAhead.c[2], s4 = kAhead.m[3] * state + kAhead.c[3];
      if ((quiet(s1) & quiet(s2) & quiet(s3) & quiet(s4)) == 0) break;
      state = s4;
    }
    RandomState = state;
    if (j >= to || Draw()) return j;
    ++j;
  }
}

void SeedRandom(std::uint32_t seed) {
  RandomState = seed;
  RandomDraw();
}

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
