/*
 * Turns a run request into a checked problem, and the problem and a seed into a result. PrepareRun
 * reads the source once into cells, operations or both and checks the given fields;
 * CheckBeforeRuns makes the final checks and returns the operations that RunOnce hands to the
 * engine. A watch passed to the engine supplies the run's figures, which WatchedResult gathers
 * with the log. Input that is turned down leaves as a Refusal naming the option concerned, an
 * engine exception as a RunFailure.
 */
#include "batch/runs/batch_run.h"

#include "benchmarks/benchmark_instances.h"
#include "engine/parameters.h"
#include "engine/run_problem.h"
#include "init/problem_cells.h"
#include "init/problem_file.h"
#include "library/bundled_instances.h"
#include "library/form_hints.h"
#include "library/gap.h"
#include "library/problem_data_file.h"
#include "library/standard_form.h"
#include "library/text_input.h"
#include "platform/exceptions.h"
#include "platform/printable.h"
#include "platform/text_file.h"

namespace {

std::string JoinMessages(const std::vector<std::string>& messages) {
  std::string text;
  // A line end goes in only once there is text before it, so "a" and "b" give "a\nb" with none at
  // the end.
  for (const std::string& message : messages) text += (text.empty() ? "" : "\n") + message;
  return text;
}

// A problem data file read as "Read File" reads it, into the cells; its
// bytes as worker processes read them.
MemoryFile ReadProblemDataFile(const std::string& path, GridTexts& cells) {
  try {
    const std::string bytes = ProblemDataFileBytes(path);
    // Tested before the reader sees the bytes, so that an instance given to the wrong option gets
    // the hint and not the reader's refusal.
    if (const std::optional<std::string> hint = InstanceGivenAsProblemData(bytes, path))
      throw Refusal("--file", {*hint});
    // The reader opens this copy and not the path again, so the cells and the input returned for
    // the workers come from the same bytes.
    MemoryFile input(bytes);
    TTextFile file;
    if (!file.Open(input.Path())) throw Refusal("--file", {"cannot open " + PrintablePath(path)});
    if (const char* refusal = ReadProblemData(file, cells)) throw Refusal("--file", {refusal});
    return input;
  } catch (const InputError& e) {
    throw Refusal("--file", {e.what()});
  }
}

// The cells the window's grid holds for a problem's operations.
void ShowProblemInCells(const RunProblem& problem, GridTexts& cells) {
  cells.SetRowCount(problem.jobs);
  cells.SetColCount(problem.machines);
  for (int j = 0; j < problem.jobs; ++j)
    for (int k = 0; k < problem.machines; ++k) {
      const BenchmarkPair& pair = problem.Pair(j, k);
      // The column comes first: operation k of job j goes to column k, row j.
      cells.SetCell(k, j, ProblemCellText(pair.Machine, pair.Time));
    }
}

}  // namespace

// The base class is initialised before the members, so the messages are joined before they are
// moved from.
Refusal::Refusal(std::string concerned, std::vector<std::string> shown)
    : std::runtime_error(JoinMessages(shown)), option(std::move(concerned)), messages(std::move(shown)) {}

void WriteRefusal(std::ostream& err, const Refusal& refusal) {
  for (const std::string& message : refusal.messages)
    err << "corvane-batch: " << refusal.option << ": " << message << '\n';
}

std::string PreparedRun::DataText() const {
  std::string text;
  for (int j = 0; j < cells.RowCount(); ++j) {
    text += '[';
    // Nothing is added between cells, so the commas of a line must come from the cell texts.
    for (int k = 0; k < cells.ColCount(); ++k) text += cells.Cell(k, j);
    text += "]\n";
  }
  return text;
}

std::optional<std::int64_t> PreparedRun::TrivialLowerBound() const {
  try {
    // A problem data file leaves problem empty, so its operations are read from the cells here,
    // which can raise the ProblemRefusal caught below.
    const RunProblem operations = problem ? *problem : ProblemOfGrid(cells);
    if (!ProblemDefect(operations).empty()) return std::nullopt;
    // The leading :: picks the library's function over this method of the same name. It is given a
    // pointer into operations, which therefore has to outlive the call.
    return ::TrivialLowerBound({"", "", operations.jobs, operations.machines, 0, operations.pairs.data()});
  } catch (const ProblemRefusal&) {
    return std::nullopt;
  }
}

PreparedRun PrepareRun(const RunRequest& run_request) {
  PreparedRun prepared;
  // A benchmark or an instance fills problem, and its cells are made from it after the switch. A
  // file fills only the cells and leaves problem empty, which is how the other methods know to
  // read the cells.
  switch (run_request.source) {
    case ProblemSource::Benchmark:
      prepared.problem = ProblemOfBenchmark(run_request.benchmark);
      break;
    case ProblemSource::File:
      prepared.input = ReadProblemDataFile(run_request.problem_path, prepared.cells);
      break;
    case ProblemSource::Instance:
      try {
        ChosenInstance chosen = ReadInstanceArgument(run_request.problem_path, kAnyProblemSize);
        prepared.problem = OperationsOf(chosen.problem.Instance());
        prepared.name = chosen.name;
        prepared.form = chosen.form;
        // The workers' input is written in standard form, whatever form the file was read in.
        prepared.input.emplace(StandardFormText(chosen.problem.Instance()));
      } catch (const std::runtime_error& e) {  // ProblemFormatError, InputError, ProblemRefusal
        throw Refusal("--instance", {e.what()});
      }
      break;
    case ProblemSource::None:
      break;
  }
  if (prepared.problem) ShowProblemInCells(*prepared.problem, prepared.cells);
  // Comes after the reading, so when both the problem and a field are bad, the problem is the one
  // reported.
  CheckGivenFields(run_request);
  return prepared;
}

void CheckGivenFields(const RunRequest& run_request) {
  // Each parameter given is a field a user typed into and leaves, in the
  // fields' order, as the window checks it.
  for (std::size_t i = 0; i < kParameterRows.size(); ++i) {
    const ParameterRow& row = kParameterRows[i];
    // The row's own index selects typed, while row.field names the field to check; a negative one
    // means that there is no field.
    if (row.field < 0 || !run_request.typed[i]) continue;
    const std::vector<std::string> shown =
        ExitCheckMessages(ParameterField(row.field), run_request.parameters);
    // The first field refused ends the check, so messages for later fields are not gathered.
    if (!shown.empty()) throw Refusal(row.option, shown);
  }
}

RunProblem CheckBeforeRuns(const RunRequest& run_request, const PreparedRun& prepared) {
  // The problem first, then the fields: once every field given has passed
  // its check on leaving, START refuses only Tournament Size for a
  // tournament.
  RunProblem problem;
  try {
    problem = prepared.problem ? *prepared.problem : ProblemOfGrid(prepared.cells);
    // A defect is thrown as a ProblemRefusal so that it takes the same way out as cells that
    // cannot be read: the catch below adds the option.
    if (const std::string defect = ProblemDefect(problem); !defect.empty()) throw ProblemRefusal(defect);
  } catch (const ProblemRefusal& e) {
    throw Refusal(ProblemOption(run_request.source), {e.what()});
  }
  if (const std::string shown = StartCheckMessage(run_request.parameters); !shown.empty())
    throw Refusal(kParameterRows[kTournamentOption].option, {shown});
  return problem;
}

RunResult RunOnce(const RunRequest& run_request, const RunProblem& problem, const Budgets& budgets, int run,
                  int seed, bool keep_generations, bool keep_schedule) {
  RunWatch watch(budgets, {keep_generations, false});
  RunOutcome outcome;
  try {
    outcome = RunOnEngine(problem, GaParametersOf(run_request.parameters, '.'), seed, &watch, keep_schedule);
  } catch (const Exception& e) {  // no run the checks pass raises one
    throw RunFailure(e.Message());
  }
  RunResult result = WatchedResult(run_request, run, seed, std::move(outcome.log), watch);
  // Without keep_schedule the schedule stays empty, and a worker message then announces 0
  // operations.
  if (keep_schedule) result.schedule = ScheduleOf(problem, outcome.schedule);
  return result;
}

RunResult WatchedResult(const RunRequest& run_request, int run, int seed, std::vector<std::string> log,
                        RunWatch& watch) {
  RunResult result;
  result.run = run;
  result.seed = seed;
  result.log = std::move(log);
  result.best = watch.Best();
  result.generation = watch.BestGeneration();
  // The trace is moved out of the watch, so a watch can give its full result only once.
  result.trace = std::move(watch.Trace());
  result.watch = watch.Result();
  // The source is tested first because benchmark is -1 by default, which must not be used as an
  // index.
  result.optimum_reached = run_request.source == ProblemSource::Benchmark &&
                           result.best == kBenchmarkInstances[run_request.benchmark].Optimum;
  return result;
}

std::vector<ScheduledOperation> ScheduleOf(const RunProblem& problem,
                                           const std::vector<ScheduleEntry>& entries) {
  std::vector<ScheduledOperation> operations;
  operations.reserve(entries.size());
  for (int j = 0; j < problem.jobs; ++j)
    for (int k = 0; k < problem.machines; ++k) {
      // With 3 machines, operation 1 of job 2 is entry 2 x 3 + 1 = 7. The entries must number at
      // least jobs x machines; the factors are widened first so that the product is not computed
      // in int.
      const ScheduleEntry& entry = entries[std::size_t(j) * std::size_t(problem.machines) + std::size_t(k)];
      operations.push_back({j, k, entry.Other, entry.Start, entry.End});
    }
  return operations;
}
