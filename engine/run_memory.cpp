/*
 * Estimates a run's memory from the population and the problem's size, and weighs it against what
 * the process can still get. MemoryRefusal ties the two together: it compares the need of the runs
 * side by side with the available bytes, and on a shortfall calls the estimate again to search for
 * a population that fits. The available figure is read afresh from /proc and the resource limit at
 * each call, and nothing here allocates the run itself.
 */
#include "engine/run_memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "engine/run.h"
#include "ga_loop/ga_operation.h"
#include "init/jsp_problem.h"

namespace {

// The most operations on one machine.
std::int64_t LongestMachine(const RunProblem& problem) {
  // At least one count, so that max_element below has an element to point at even with no
  // machines. Pairs naming a machine outside the problem are passed over rather than counted.
  std::vector<std::int64_t> on(std::size_t(std::max(problem.machines, 1)), 0);
  for (const BenchmarkPair& pair : problem.pairs)
    if (pair.Machine >= 0 && pair.Machine < problem.machines) ++on[std::size_t(pair.Machine)];
  return *std::max_element(on.begin(), on.end());
}

// A whole number of kilobytes after a label in a /proc file, as bytes.
std::optional<std::int64_t> ProcKilobytes(const char* path, const std::string& label) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, label.size(), label) != 0) continue;
    std::istringstream fields(line.substr(label.size()));
    std::int64_t kilobytes = 0;
    if (fields >> kilobytes) return kilobytes * 1024;
  }
  return std::nullopt;
}

}  // namespace

std::int64_t RunMemoryBytes(std::int32_t population, const RunProblem& problem) {
  const std::int64_t jobs = problem.jobs, machines = problem.machines;
  const std::int64_t genes = jobs * machines;
  const GaRoom room{population, std::int32_t(genes)};
  const std::int64_t ga =
      std::int64_t(sizeof(TGaOperation)) + room.AreaBytes() + population * 32 + genes * 12 + jobs * 4;
  const std::int64_t tables = std::int64_t(sizeof(TJspProblem)) + genes * 8 + (jobs + machines) * 4;
  // Two lanes of rows of three arrays, the operations, each job's progress.
  const std::int64_t slots = LongestMachine(problem) + 20;
  // Two lanes, each with a row per machine: 4 head numbers and three arrays of slots, 4 bytes a
  // number. The decoder rounds a sized row to whole blocks, at most the longest machine + 19
  // slots: 100 operations take 116 there and count as 120 here.
  const std::int64_t decoder = 2 * machines * (4 + 3 * slots) * 4 + genes * 24 + jobs * 16 + genes * 12;
  // The best chromosome, its line in the log (at most 11 bytes a gene) and the schedule.
  const std::int64_t outcome = genes * 4 + genes * 11 + genes * 12;
  return ga + tables + decoder + outcome;
}

std::optional<std::int64_t> AvailableMemoryBytes() {
  std::optional<std::int64_t> available = ProcKilobytes("/proc/meminfo", "MemAvailable:");
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const std::int64_t used = ProcKilobytes("/proc/self/status", "VmSize:").value_or(0);
    // A process already past its limit has 0 left, not a negative amount. An unreadable VmSize
    // counts as nothing used.
    const std::int64_t left = std::max<std::int64_t>(std::int64_t(limit.rlim_cur) - used, 0);
    available = available ? std::min(*available, left) : left;
  }
  return available;
}

std::string ByteText(std::int64_t bytes) {
  char text[32];
  if (bytes >= 1'000'000'000) {
    // Tenths of a GB by whole numbers: a point whatever the locale.
    const long long tenths = (bytes + 50'000'000) / 100'000'000;
    std::snprintf(text, sizeof text, "%lld.%lld GB", tenths / 10, tenths % 10);
  } else if (bytes >= 1'000'000) {
    std::snprintf(text, sizeof text, "%lld MB", static_cast<long long>((bytes + 500'000) / 1'000'000));
  } else {
    // Rounded up, unlike the larger units, which round to the nearest: 1 byte reads "1 KB", while
    // 4,750,000,000 bytes read "4.8 GB".
    std::snprintf(text, sizeof text, "%lld KB", static_cast<long long>((bytes + 999) / 1000));
  }
  return text;
}

std::string MemoryRefusal(const std::string& name, const std::string& population_option,
                          std::int32_t population, const RunProblem& problem, int runs_at_once) {
  const std::optional<std::int64_t> available = AvailableMemoryBytes();
  const std::int64_t needed = RunMemoryBytes(population, problem);
  if (!available || needed * runs_at_once <= *available) return "";
  const std::int64_t genes = std::int64_t(problem.jobs) * problem.machines;
  std::string refusal =
      name + ": population " + std::to_string(population) + " of " + std::to_string(genes) + " genes needs " +
      ByteText(needed) +
      (runs_at_once > 1 ? " for each of " + std::to_string(runs_at_once) + " runs at a time" : "") +
      "; this machine has " + ByteText(*available) + " available; ";
  // The largest population that fits, by halving: the need grows with it.
  std::int32_t low = 0, high = population - 1;
  while (low < high) {
    // The middle is rounded up so that low = middle always advances: with low 4 and high 5 it is
    // 5, where rounding down would give 4 again and never end. The search stays below the
    // population just refused, and low ends at 0 when not even 1 fits.
    const std::int32_t middle = low + (high - low + 1) / 2;
    if (RunMemoryBytes(middle, problem) * runs_at_once <= *available) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  if (low >= 1) return refusal + "a smaller " + population_option + " fits: at most " + std::to_string(low);
  return refusal + "the problem does not fit at any " + population_option;
}
