// The memory a run of the engine takes, told before the run, and the memory
// this process can still have: a run that would not fit is refused with a
// message rather than ending for want of memory partway.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct RunProblem;

// The most bytes a run of the problem takes beside the problem itself: the
// GA object with its three population areas and owned arrays, its own
// tables of the problem, the decoder's rows and the outcome with its
// schedule (a kept trace aside, which grows with the generations).
std::int64_t RunMemoryBytes(std::int32_t population, const RunProblem& problem);

// The bytes the process can still take: the smaller of the memory the system
// reports available (MemAvailable) and what the address-space limit (ulimit
// -v) leaves of it; none when neither is known.
std::optional<std::int64_t> AvailableMemoryBytes();

// Bytes as a person reads them: "4.8 GB", "512 MB", "64 KB" (powers of ten).
std::string ByteText(std::int64_t bytes);

// The refusal of runs_at_once runs side by side that need more than is
// available, naming the problem and the option that sets the population,
// e.g. "ta71: population 4000 of 2000 genes needs 96 MB; this machine has
// 12 MB available; a smaller --population fits: at most 500" ("needs 96 MB
// for each of 4 runs at a time" for several); "" when they fit (or nothing
// is known of the memory available).
std::string MemoryRefusal(const std::string& name, const std::string& population_option,
                          std::int32_t population, const RunProblem& problem, int runs_at_once = 1);
