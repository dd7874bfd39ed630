/*
 * Checks the random generator through its visible state: a test seeds or sets RandomState, draws,
 * and compares the values or the state left behind. Where the seed comes from the clock, a fixed
 * clock is installed first.
 */
#include "ga_loop/random_source.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/clock.h"

namespace {

TEST(RandomSource, SeedZeroGivesTheKnownFirstDraws) {
  SeedRandom(0);
  EXPECT_EQ(RandomState, 1u);
  EXPECT_EQ(RandomDraw(), 346);
  EXPECT_EQ(RandomDraw(), 130);
  EXPECT_EQ(RandomDraw(), 10982);
}

TEST(RandomSource, Random01GivesOnlyInnerMultiplesOfTheReciprocal) {
  SeedRandom(12345);
  for (int i = 0; i < 200000; ++i) {
    const double x = Random01();
    ASSERT_GT(x, 0.0);
    ASSERT_LT(x, 1.0);
    const double k = x * 32767.0;
    ASSERT_NEAR(k, std::round(k), 1e-6);
  }
}

TEST(RandomSource, Random01ConsumesTheDrawsOfZeroAndTheTop) {
  // Find states whose next draw is 0 and 32767; Random01 passes them by.
  for (int wanted : {0, 32767}) {
    // The multiplier is one more than a multiple of four and the increment is odd, so this walk
    // passes through every 32-bit state before repeating.
    std::uint32_t state = 1;
    for (;;) {
      RandomState = state;
      if (RandomDraw() == wanted) break;
      state = state * 2654435761u + 17u;
    }
    RandomState = state;
    RandomDraw();
    const std::int32_t following = RandomDraw();
    RandomState = state;
    EXPECT_EQ(Random01(), double(following * (1.0L / 32767.0L)));
  }
}

TEST(RandomSource, TheSeedComesFromTheClockAndStaysBelow60000) {
  const struct {
    std::int64_t seconds;
    std::int32_t seed;
  } cases[] = {{0, 19747}, {1766400000, 38339}};
  for (const auto& c : cases) {
    SetCalendarClock([&] { return c.seconds; });
    SetRandomSeed();
    EXPECT_EQ(RandomSeed, c.seed);
    const std::uint32_t state = RandomState;
    SeedRandom(std::uint32_t(c.seed));
    EXPECT_EQ(RandomState, state);
  }
  for (std::int64_t t = 1700000000; t < 1700000000 + 5000; ++t) {
    SetCalendarClock([&] { return t; });
    SetRandomSeed();
    ASSERT_GE(RandomSeed, 0);
    ASSERT_LT(RandomSeed, 60000);
  }
  // The last clock refers to the loop's t, which no longer exists here, so it must not stay
  // installed for later tests.
  SetCalendarClock({});
}

}  // namespace
