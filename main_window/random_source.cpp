/*
 * Derives a seed from 0 to 59999 from the clock, keeps it for the report and starts the generator
 * with it.
 */
#include "main_window/random_source.h"

#include "platform/clock.h"

std::uint32_t RandomState = 0;
std::int32_t RandomSeed = 0;

void SeedRandom(std::uint32_t seed) {
  RandomState = seed;
  RandomDraw();
}

void SetRandomSeed() {
  auto t = static_cast<std::uint32_t>(CalendarSeconds());
  for (int i = 0; i < 5; ++i) t = t * 1664525u + 1013904223u;
  RandomSeed = std::int32_t((t & 0x7FFFFFFFu) % 60000u);
  SeedRandom(std::uint32_t(RandomSeed));
}
