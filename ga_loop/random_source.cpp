#include "ga_loop/random_source.h"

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
