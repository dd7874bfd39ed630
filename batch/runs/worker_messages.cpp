/*
 * Carries finished runs from a worker to its parent as lines of text, and the worker's settings
 * the other way in an environment variable. The header of each run announces how many log,
 * generation and operation lines follow, and the reader tells the kinds apart by these counts
 * alone. Writer and reader must therefore keep the same fields in the same order. The reader keeps
 * an unfinished line and a half-read run between calls, so pieces may be cut anywhere.
 */
#include "batch/runs/worker_messages.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/exit_status.h"
#include "platform/number_text.h"
#include "platform/output_files.h"

namespace {

// The numbers of a line, separated by single spaces.
class Numbers {
 public:
  Numbers(const char* begin, const char* end) : at_(begin), end_(end) {}

  template <typename T>
  T Next() {
    // Each number but the first must follow exactly one space, which is consumed here.
    if (!first_ && (at_ == end_ || *at_++ != ' ')) throw WorkerStreamError("a record line misses a number");
    first_ = false;
    T value{};
    // from_chars skips no leading space, so a doubled separator fails, as does a value out of
    // range for T.
    const auto [stop, error] = std::from_chars(at_, end_, value);
    if (error != std::errc()) throw WorkerStreamError("a record line holds what is not a number");
    at_ = stop;
    return value;
  }
  void End() const {
    if (at_ != end_) throw WorkerStreamError("a record line holds more than its numbers");
  }

 private:
  const char* at_;
  const char* end_;
  bool first_ = true;
};

constexpr char kHeaderTag[] = "RUN ";

}  // namespace

void WriteWorkerMessage(std::ostream& out, const RunResult& run) {
  out << kHeaderTag << run.run << ' ' << run.seed << ' ' << run.best << ' ' << run.generation << ' '
      << run.optimum_reached << ' ' << int(run.watch.stop_reason) << ' ' << run.watch.generations_run << ' '
      << ShortestText(run.watch.best_ms) << ' ' << run.log.size() << ' ' << run.trace.size() << ' '
      << run.schedule.size() << '\n';
  // The reader counts line ends, so a log line must not contain one: it would be taken for two
  // lines.
  for (const std::string& line : run.log) out << line << '\n';
  for (std::size_t g = 0; g < run.trace.size(); ++g)
    // The shortest digits that give the average back, as a double.
    out << g << ' ' << run.trace[g].best << ' ' << ShortestText(double(run.trace[g].average)) << '\n';
  for (const ScheduledOperation& operation : run.schedule)
    out << operation.job << ' ' << operation.operation << ' ' << operation.machine << ' ' << operation.start
        << ' ' << operation.end << '\n';
}

void WorkerMessageReader::Take(const char* data, std::size_t size, std::vector<RunResult>& done) {
  pending_.append(data, size);
  std::size_t begin = 0;
  // The search resumes at scanned_, but a line starts at begin. If "RUN 0" came first and the rest
  // comes now, the search starts at 5 and the line at 0. An exception from TakeLine skips the
  // clean-up below, so the reader must not be fed again after one.
  for (std::size_t end; (end = pending_.find('\n', scanned_)) != std::string::npos; begin = scanned_) {
    TakeLine(pending_, begin, end, done);
    scanned_ = end + 1;
  }
  // Complete lines are removed together, once per call; removing each by itself would move the
  // remaining bytes again for every line.
  pending_.erase(0, begin);
  scanned_ = pending_.size();
}

void WorkerMessageReader::TakeLine(const std::string& text, std::size_t begin, std::size_t end,
                                   std::vector<RunResult>& done) {
  const char* line = text.data() + begin;
  const char* line_end = text.data() + end;
  if (!in_record_) {
    // sizeof counts the terminating zero, which is not part of the tag.
    const std::size_t tag = sizeof kHeaderTag - 1;
    // The length is compared first so that memcmp stays within the line.
    if (end - begin < tag || std::memcmp(line, kHeaderTag, tag) != 0)
      throw WorkerStreamError("a record lacks its header");
    Numbers numbers(line + tag, line_end);
    // The last run was moved from, and the counting below needs its vectors to start empty.
    run_ = RunResult{};
    run_.run = numbers.Next<int>();
    run_.seed = numbers.Next<int>();
    run_.best = numbers.Next<int>();
    run_.generation = numbers.Next<int>();
    run_.optimum_reached = numbers.Next<int>() != 0;
    const int reason = numbers.Next<int>();
    // Checked before the cast, so that only a listed reason gets through; this relies on
    // Generations and Time being the first and last enumerators.
    if (reason < int(StopReason::Generations) || reason > int(StopReason::Time))
      throw WorkerStreamError("a record gives no stop reason");
    run_.watch.stop_reason = StopReason(reason);
    run_.watch.generations_run = numbers.Next<int>();
    run_.watch.best_ms = numbers.Next<double>();
    log_lines_ = numbers.Next<std::size_t>();
    generations_ = numbers.Next<std::size_t>();
    operations_ = numbers.Next<std::size_t>();
    numbers.End();
    run_.trace.reserve(generations_);
    in_record_ = true;
  } else if (run_.log.size() < log_lines_) {
    run_.log.emplace_back(line, line_end);
  } else if (run_.trace.size() < generations_) {
    Numbers numbers(line, line_end);
    // The line's own number must equal the count of points already read: after generations 0 and 1
    // only 2 is accepted.
    if (numbers.Next<std::size_t>() != run_.trace.size())
      throw WorkerStreamError("a record's generations are not in order");
    GenerationPoint point{};
    point.best = numbers.Next<std::int32_t>();
    // The writer widened a float to double, so narrowing it again gives the same float.
    point.average = float(numbers.Next<double>());
    numbers.End();
    run_.trace.push_back(point);
  } else {
    Numbers numbers(line, line_end);
    ScheduledOperation operation{};
    operation.job = numbers.Next<int>();
    operation.operation = numbers.Next<int>();
    operation.machine = numbers.Next<int>();
    operation.start = numbers.Next<std::int64_t>();
    operation.end = numbers.Next<std::int64_t>();
    numbers.End();
    run_.schedule.push_back(operation);
  }
  // Tested after every line, the header included: a header that announces 0 0 0 completes its run
  // at once, and one that announces 2 0 0 does so after its second log line.
  if (run_.log.size() == log_lines_ && run_.trace.size() == generations_ &&
      run_.schedule.size() == operations_) {
    done.push_back(std::move(run_));
    in_record_ = false;
  }
}

// The name goes last because it may contain spaces; TakeWorkerSetup takes all that follows the
// third space.
std::string WorkerSetupText(const WorkerSetup& setup) {
  return std::to_string(setup.parent) + " " + (setup.keep_generations ? "1" : "0") + " " +
         (setup.keep_schedules ? "1" : "0") + " " + setup.problem_name;
}

std::optional<WorkerSetup> TakeWorkerSetup() {
  const char* text = std::getenv(kWorkerVariable);
  if (!text) return std::nullopt;
  std::istringstream in(text);
  WorkerSetup setup;
  if (!(in >> setup.parent >> setup.keep_generations >> setup.keep_schedules) || in.get() != ' ')
    return std::nullopt;
  // An environment value holds no zero byte, so this reads to its end, spaces and line ends
  // included.
  std::getline(in, setup.problem_name, '\0');
  // Removed so that programs started from this process do not inherit it and take themselves for
  // workers.
  unsetenv(kWorkerVariable);
  // SIGTERM ends a worker: its parent sends it, and the kernel does when
  // the parent ends; a parent that ended before this line is no longer its
  // parent. The ending signals remove the files it is writing first.
  signal(SIGTERM, SIG_DFL);
  RemoveTemporaryFilesOnSignals();
  // Asked for before the parent is checked: a parent ending after this call brings the signal, and
  // one that ended earlier shows in getppid. The other order would leave a gap between the two.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != setup.parent) _exit(kRunFailed);
  return setup;
}
