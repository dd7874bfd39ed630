/*
 * Checks a file of schedules against the problem it claims to solve. The problem is loaded first,
 * from one of three sources into one LoadedProblem, and the checker then gets it with the schedule
 * file. Refused input becomes a message on err and kRefused, not an exception to the caller.
 */
#include "batch/commands/verify.h"

#include "batch/posix/checked_output.h"
#include "batch/runs/batch_run.h"
#include "batch/runs/instance_file.h"
#include "benchmarks/benchmark_instances.h"
#include "library/bundled_instances.h"
#include "library/schedule_check.h"
#include "main_window/widget_roles.h"
#include "platform/exit_status.h"

std::optional<LoadedProblem> ReadProblemToCheck(const BatchOptions& options, const char* prefix,
                                                std::ostream& err) {
  try {
    if (options.source == ProblemSource::Instance) return ReadInstanceArgument(options.problem_path).problem;
    if (options.source == ProblemSource::Benchmark) {
      const BenchmarkInstance& benchmark = kBenchmarkInstances[options.benchmark];
      // One pair per job and machine: 6 jobs on 5 machines make 30.
      const std::size_t pairs = std::size_t(benchmark.JobNum) * std::size_t(benchmark.MachineNum);
      return LoadedProblem{
          benchmark.JobNum, benchmark.MachineNum, {benchmark.Pairs, benchmark.Pairs + pairs}};
    }
    // The file goes through the window's grid: the first call fills it and the next line reads the
    // problem back, so their order matters.
    ReadFileIntoGrid(options.problem_path);
    return ProblemOfGrid(ProblemGrid());
  } catch (const Refusal& refusal) {
    for (const std::string& message : refusal.messages)
      err << prefix << refusal.option << ": " << message << '\n';
  } catch (const InputError& e) {  // ProblemFormatError among them
    err << prefix << ProblemOption(options.source) << ": " << e.what() << '\n';
  }
  return std::nullopt;
}

int RunVerifyProgram(const BatchOptions& options, std::ostream& out, std::ostream& err) {
  const char* const prefix = "corvane-batch: verify: ";
  const std::optional<LoadedProblem> problem = ReadProblemToCheck(options, prefix, err);
  if (!problem) return kRefused;
  ScheduleVerdict verdict;
  try {
    verdict = VerifyScheduleFile(options.verify_schedule, problem->Instance(), options.verify_makespans);
  } catch (const InputError& e) {
    err << prefix << e.what() << '\n';
    return kRefused;
  }
  for (const std::string& line : verdict.lines) out << line << '\n';
  // Output that could not be written outranks the verdict, since its lines may not have reached
  // the reader.
  const int flushed = FlushStandardOutput(out, err);
  if (flushed != kDone) return flushed;
  return verdict.all_valid ? kDone : kScheduleInvalid;
}
