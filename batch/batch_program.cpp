#include "batch/batch_program.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "batch/batch_options.h"
#include "batch/batch_output.h"
#include "batch/batch_run.h"
#include "batch/instance_file.h"
#include "batch/worker_pool.h"
#include "ga_loop/random_source.h"

namespace {

constexpr int kDone = 0, kOutputFailed = 1, kRefused = 2;

// A bar on standard error while runs finish, when it is a terminal.
class ProgressBar {
 public:
  explicit ProgressBar(int runs) : runs_(runs), shown_(runs > 1 && isatty(STDERR_FILENO)) {}
  ~ProgressBar() {
    if (shown_) std::fputs("\r\033[K", stderr);
  }
  void Show(int done) const {
    if (!shown_) return;
    constexpr int kWidth = 40;
    const int filled = done * kWidth / runs_;
    std::fprintf(stderr, "\r[%.*s%*s] %d/%d", filled, "########################################",
                 kWidth - filled, "", done, runs_);
    std::fflush(stderr);
  }

 private:
  int runs_;
  bool shown_;
};

std::optional<int> SeedOf(std::optional<int> first, int run) {
  if (!first) return std::nullopt;
  return (*first + run) % kSeedCount;
}

bool WriteFile(const std::string& path, const std::string& text, std::ostream& err) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  file.close();
  if (!file) err << "corvane-batch: cannot write " << path << '\n';
  return bool(file);
}

std::vector<RunResult> RunHere(const BatchOptions& options, std::optional<int> first_seed,
                               const ProgressBar& bar, std::ostream& err) {
  std::vector<RunResult> results;
  for (int run = 0; run < options.runs; ++run) {
    results.push_back(RunOnce(options, run, SeedOf(first_seed, run), err));
    if (!options.charts_dir.empty()) SaveCharts(options.charts_dir, results.back().seed);
    bar.Show(run + 1);
  }
  return results;
}

}  // namespace

int RunBatchProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  BatchOptions options;
  try {
    options = ParseBatchOptions(args);
  } catch (const UsageError& e) {
    err << "corvane-batch: " << e.what() << "\nTry 'corvane-batch --help'.\n";
    return kRefused;
  }
  if (options.help) {
    out << BatchHelpText();
    return kDone;
  }
  try {
    PrepareWindow(options);
    if (!options.write_problem_file.empty())
      return WriteFile(options.write_problem_file, ProblemFileText(), err) ? kDone : kOutputFailed;

    CheckBeforeRuns();
    // A worker runs its share with the seeds its parent chose.
    if (!options.worker_runs.empty()) {
      for (int run : options.worker_runs) {
        const RunResult result = RunOnce(options, run, SeedOf(options.seed, run), err);
        if (!options.charts_dir.empty()) SaveCharts(options.charts_dir, result.seed);
        WriteRecord(out, result);
      }
      return kDone;
    }

    // One run without --seed takes its seed from the clock as in the window;
    // several start from the clock's seed and count on.
    std::optional<int> first_seed = options.seed;
    if (!first_seed && options.runs > 1) {
      SetRandomSeed();
      first_seed = RandomSeed;
    }
    const ProgressBar bar(options.runs);
    std::vector<RunResult> results;
    if (options.jobs > 1 && options.runs > 1) {
      std::vector<std::string> command(args);
      command.insert(command.begin(), "corvane-batch");
      command.insert(command.end(), {"--jobs", "1", "--seed", std::to_string(*first_seed)});
      results = RunInWorkers(command, options.runs, options.jobs, [&](int done) { bar.Show(done); });
    } else {
      results = RunHere(options, first_seed, bar, err);
    }

    if (!options.trace_file.empty()) {
      std::ostringstream trace;
      WriteTrace(trace, results);
      if (!WriteFile(options.trace_file, trace.str(), err)) return kOutputFailed;
    }
    if (options.json) {
      WriteJson(out, options, results);
    } else if (results.size() == 1) {
      WriteLog(out, results.front());
    } else {
      WriteTable(out, options, results);
    }
    return kDone;
  } catch (const Refusal& refusal) {
    for (const std::string& message : refusal.messages) err << message << '\n';
    return kRefused;
  } catch (const ProblemFormatError& e) {
    err << "corvane-batch: " << e.what() << '\n';
    return kRefused;
  } catch (const std::exception& e) {
    err << "corvane-batch: " << e.what() << '\n';
    return kOutputFailed;
  }
}
