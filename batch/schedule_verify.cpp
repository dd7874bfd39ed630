/*
 * Checks a schedule file against a problem and writes the verdict's lines to out. The problem is
 * loaded first, from an instance or through the form's grid, and VerifyScheduleFile then judges
 * the schedule against it. Input that is refused or cannot be read ends in a message on err and
 * kRefused.
 */
#include "batch/schedule_verify.h"

#include "batch/batch_run.h"
#include "batch/checked_output.h"
#include "batch/exit_status.h"
#include "batch/instance_file.h"
#include "library/bundled_instances.h"
#include "library/schedule_check.h"
#include "main_window/form1.h"

namespace {

LoadedProblem ProblemToVerify(const BatchOptions& options) {
  if (options.source == ProblemSource::Instance) return ReadInstanceArgument(options.problem_path).problem;
  // Fills the grid before the problem is taken from it; Form1 must exist by then.
  ReadFileIntoGrid(options.problem_path);
  return ProblemOfGrid(*Form1->StringGrid2);
}

}  // namespace

int RunVerifyProgram(const BatchOptions& options, std::ostream& out, std::ostream& err) {
  const char* const prefix = "corvane-batch: verify: ";
  LoadedProblem problem;
  try {
    problem = ProblemToVerify(options);
  } catch (const Refusal& refusal) {
    for (const std::string& message : refusal.messages)
      err << prefix << refusal.option << ": " << message << '\n';
    return kRefused;
  } catch (const InputError& e) {  // ProblemFormatError among them
    err << prefix << ProblemOption(options.source) << ": " << e.what() << '\n';
    return kRefused;
  }
  ScheduleVerdict verdict;
  try {
    verdict = VerifyScheduleFile(options.verify_schedule, problem.Instance(), options.verify_makespans);
  } catch (const InputError& e) {
    err << prefix << e.what() << '\n';
    return kRefused;
  }
  for (const std::string& line : verdict.lines) out << line << '\n';
  const int flushed = FlushStandardOutput(out, err);
  // A failed flush outranks the verdict, so a valid schedule gives kDone only when its lines were
  // written.
  if (flushed != kDone) return flushed;
  return verdict.all_valid ? kDone : kScheduleInvalid;
}
