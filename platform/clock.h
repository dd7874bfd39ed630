// The calendar clock, behind a seam so that tests can set the time.
#pragma once

#include <cstdint>
#include <functional>

// Seconds since 1970-01-01 00:00:00 UTC.
std::int64_t CalendarSeconds();

// Replaces the clock; an empty function restores the real one.
void SetCalendarClock(std::function<std::int64_t()> clock);
