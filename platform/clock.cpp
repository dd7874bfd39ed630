/*
 * Answers time queries from the replacement function while one is set, otherwise from the system
 * clock.
 */
#include "platform/clock.h"

#include <ctime>

namespace {
std::function<std::int64_t()> replacement_clock;
}

std::int64_t CalendarSeconds() {
  if (replacement_clock) return replacement_clock();
  return static_cast<std::int64_t>(std::time(nullptr));
}

void SetCalendarClock(std::function<std::int64_t()> clock) { replacement_clock = std::move(clock); }
