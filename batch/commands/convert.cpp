/*
 * Turns one problem, bundled, from a file or a built-in benchmark, into text held in memory and
 * then hands that whole text to WriteOutputFile, so that a refused instance ends the command
 * before the output path is touched.
 */
#include "batch/commands/convert.h"

#include "batch/posix/checked_output.h"
#include "benchmarks/benchmark_instances.h"
#include "library/bundled_instances.h"
#include "library/instance_forms.h"
#include "platform/exit_status.h"
#include "platform/output_files.h"

int RunConvertProgram(const BatchOptions& options, std::ostream& err) {
  LoadedProblem loaded;
  BenchmarkInstance problem{};
  if (options.source == ProblemSource::Benchmark) {
    problem = kBenchmarkInstances[options.benchmark];
  } else {
    try {
      loaded = ReadInstanceArgument(options.problem_path, kLargestBundledCount).problem;
    } catch (const ProblemFormatError& e) {
      err << "corvane-batch: convert: --instance: " << e.what() << '\n';
      return kRefused;
    }
    problem = loaded.Instance();
  }
  // Any value of convert_to other than "standard" and "taillard" gives the problem data text, so a
  // further form needs a branch of its own here.
  const std::string text = options.convert_to == "standard"   ? StandardFormText(problem)
                           : options.convert_to == "taillard" ? TaillardFormText(problem)
                                                              : ProblemDataText(problem);
  try {
    WriteOutputFile(options.convert_out, text);
  } catch (const OutputError& e) {
    return OutputFailureStatus(e, "convert: --out", err);
  }
  return kDone;
}
