// _corvane: the engine, the instances and the records for the Python package
// corvane, which is the interface (python/corvane/). No Qt: importing it
// and running loads none; drawing lives in _corvane_draw.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <functional>
#include <map>

#include "batch/vocabulary/parameter_table.h"
#include "batch/vocabulary/usage_error.h"
#include "ga_loop/decode_schedule.h"
#include "init/jsp_problem.h"
#include "init/schedule_tables.h"
#include "library/bundled_instances.h"
#include "library/gap.h"
#include "library/schedule_check.h"
#include "library/schedule_export.h"
#include "platform/exceptions.h"
#include "platform/output_files.h"
#include "python/src/problems.h"
#include "python/src/python_run.h"
#include "python/src/records_table.h"
#include "records/merged_csv.h"

namespace py = pybind11;

namespace {

using Text = std::optional<std::string>;  // an option's text, or none when not given
using Int64Array = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>;
using Int32Array = py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>;

template <class T>
py::array_t<T> ArrayOf(const std::vector<T>& values) {
  // Given no owner for the data, pybind11 copies the values, so the vector may go once the array
  // is made.
  return py::array_t<T>(py::ssize_t(values.size()), values.data());
}

template <class T>
py::object OrNone(const std::optional<T>& value) {
  return value ? py::cast(*value) : py::none();
}

// The C++ side marks a text that is absent by an empty one; Python sees None instead.
py::object TextOrNone(const std::string& text) {
  if (text.empty()) return py::none();
  return py::str(text);
}

// The (machine, time) pairs of the problem as an array jobs x machines x 2.
py::array_t<std::int32_t> Operations(const Problem& problem) {
  py::array_t<std::int32_t> operations(
      {py::ssize_t(problem.run.jobs), py::ssize_t(problem.run.machines), py::ssize_t(2)});
  std::int32_t* out = operations.mutable_data();
  // The array lies row by row in memory, so writing the pairs straight through puts pair j *
  // machines + k at [j, k]. This needs exactly jobs * machines pairs, as the array has room for no
  // more.
  for (const BenchmarkPair& pair : problem.run.pairs) {
    *out++ = pair.Machine;
    *out++ = pair.Time;
  }
  return operations;
}

// A schedule job by job, entry j x machines + k for operation k of job j.
py::dict ScheduleColumns(const std::vector<ScheduleEntry>& entries, std::int32_t machines) {
  const std::size_t n = entries.size();
  std::vector<std::int64_t> job(n), operation(n), machine(n), start(n), end(n);
  for (std::size_t i = 0; i < n; ++i) {
    // With 3 machines, entry 7 is operation 1 of job 2. The order of the entries alone gives job
    // and operation; the entries hold only the rest.
    job[i] = std::int64_t(i / std::size_t(machines));
    operation[i] = std::int64_t(i % std::size_t(machines));
    // In a list ordered by job, Other is the operation's machine.
    machine[i] = entries[i].Other;
    start[i] = entries[i].Start;
    end[i] = entries[i].End;
  }
  py::dict columns;
  columns["job"] = ArrayOf(job);
  columns["operation"] = ArrayOf(operation);
  columns["machine"] = ArrayOf(machine);
  columns["start"] = ArrayOf(start);
  columns["end"] = ArrayOf(end);
  return columns;
}

// Gathers a finished run into the dict that Python gets: plain values under their names, and the
// trace, the schedule and the chromosome as numpy arrays.
py::dict RunResult(const Problem& problem, const RunSetup& setup, const PythonRun& run) {
  const std::int64_t population = setup.parameters.PopulationSize;
  py::dict result;
  result["seed"] = setup.seed;
  result["best"] = run.best;
  result["generation"] = run.best_generation;
  // Generations count from 0, so a best found in generation 4 with a population of 100 took 100 *
  // 5 = 500 evaluations. generations_run below is already a count and gets no 1 added.
  result["evaluations"] = population * (run.best_generation + 1);
  result["generations_run"] = run.watch.generations_run;
  result["evaluations_run"] = population * run.watch.generations_run;
  result["stop_reason"] = StopReasonName(run.watch.stop_reason);
  result["ms"] = run.watch.best_ms;
  result["gap"] = problem.upper_bound ? py::cast(GapPercent(run.best, *problem.upper_bound)) : py::none();
  // A negative benchmark means the problem is not in kBenchmarkInstances; testing it first keeps
  // it from being used as an index.
  result["optimum_reached"] =
      problem.run.benchmark >= 0 && run.best == kBenchmarkInstances[problem.run.benchmark].Optimum;
  result["log"] = run.outcome.log;
  // The trace is split into two arrays of equal length, where index g is generation g in both.
  std::vector<std::int32_t> best(run.trace.size());
  std::vector<float> average(run.trace.size());
  for (std::size_t g = 0; g < run.trace.size(); ++g) {
    best[g] = run.trace[g].best;
    average[g] = run.trace[g].average;
  }
  result["trace_best"] = ArrayOf(best);
  result["trace_average"] = ArrayOf(average);
  result["schedule"] = ScheduleColumns(run.outcome.schedule, problem.run.machines);
  result["chromosome"] = ArrayOf(run.outcome.best_individual);
  return result;
}

py::dict SetupTextsOf(const RunSetup& setup) {
  const ParameterTexts& t = setup.texts;
  py::dict texts;
  texts["population"] = t.Population;
  texts["generations"] = t.Generations;
  texts["crossover"] = t.Crossover;
  texts["mutation"] = t.Mutation;
  texts["elite"] = t.Elite;
  // The setup holds the selection as an index; Python gets its name, while the other entries are
  // passed on as the texts they are.
  texts["selection"] = kSelectionNames[t.Selection];
  texts["tournament"] = t.Tournament;
  return texts;
}

// The schedule's check by the library's checker, which reads it as the CSV
// that --schedule writes: the verdict's line and whether it is valid.
std::pair<bool, std::string> Verify(const Problem& problem, std::int64_t seed, const Int64Array& job,
                                    const Int64Array& operation, const Int64Array& machine,
                                    const Int64Array& start, const Int64Array& end) {
  const py::ssize_t n = job.size();
  // The loop below reads every column by the length of job, so the lengths have to agree before it
  // starts.
  if (operation.size() != n || machine.size() != n || start.size() != n || end.size() != n)
    throw UsageError("the schedule's columns job, operation, machine, start and end differ in length");
  std::string csv = std::string(kScheduleCsvHeader) + '\n';
  // Each row carries the same seed, so the text describes one schedule, and the first line of the
  // verdict is the one returned.
  const std::string seed_text = std::to_string(seed);
  for (py::ssize_t i = 0; i < n; ++i)
    csv += seed_text + ',' + std::to_string(job.at(i)) + ',' + std::to_string(operation.at(i)) + ',' +
           std::to_string(machine.at(i)) + ',' + std::to_string(start.at(i)) + ',' +
           std::to_string(end.at(i)) + '\n';
  // The instance only points to the problem's pairs, which must therefore stay in place until the
  // check is done.
  const BenchmarkInstance instance{
      "", "", problem.run.jobs, problem.run.machines, 0, problem.run.pairs.data()};
  const ScheduleVerdict verdict = VerifyScheduleText(csv, problem.name, instance);
  // Empty columns leave a CSV with nothing but its header, which is answered here because there is
  // no first line to return.
  if (verdict.lines.empty()) return {false, "the schedule holds no operation"};
  return {verdict.all_valid, verdict.lines.front()};
}

// Builds a schedule from a chromosome given by Python: the problem's pairs fill a TJspProblem, a
// decoder is set up on it, and the chromosome is checked before it is decoded.
py::dict Decode(const Problem& problem, const Int32Array& chromosome) {
  const RunProblem& run = problem.run;
  TJspProblem jsp(run.jobs, run.machines, -1, ProblemRoom::kSized);
  for (int j = 0; j < run.jobs; ++j)
    for (int k = 0; k < run.machines; ++k) {
      jsp.MachineNo[j][k] = run.Pair(j, k).Machine;
      jsp.ProcTime[j][k] = run.Pair(j, k).Time;
    }
  ScheduleDecoder decoder(jsp, ScheduleTables::kOwn);
  // Widened before multiplying, so that the product of two 32-bit sizes cannot overflow.
  const std::int64_t genes = std::int64_t(run.jobs) * run.machines;
  // The size is tested first because Holds gets a bare pointer and cannot tell the length; with a
  // wrong size it is never called. For 3 jobs on 2 machines, 0 1 2 2 0 1 is a valid chromosome:
  // six genes, each job twice.
  if (chromosome.size() != genes || !decoder.Holds(chromosome.data()))
    throw UsageError("a chromosome of " + problem.name + " holds " + std::to_string(genes) +
                     " genes, each job's number 0 ... " + std::to_string(run.jobs - 1) + " " +
                     std::to_string(run.machines) + " times");
  decoder.Decode(chromosome.data());
  return ScheduleColumns(decoder.JobEntries(), run.machines);
}

// The records as the merged CSV's columns (kMergedColumns), in its order:
// a list of each row's values, None where the CSV's field is empty; and the
// runs recorded twice.
py::tuple RecordColumns(const std::vector<std::string>& paths) {
  const RecordsTable table = ReadRecordsTable(paths);
  using Value = std::function<py::object(const RunRecord&)>;
  // Each of these helpers turns a field of RunRecord into a function that reads it from a record,
  // so the table below can name a column and its field in one line.
  const auto text = [](std::string RunRecord::*field) -> Value {
    return [field](const RunRecord& r) { return TextOrNone(r.*field); };
  };
  const auto whole = [](std::int64_t RunRecord::*field) -> Value {
    return [field](const RunRecord& r) { return py::cast(r.*field); };
  };
  // For fields that only a finished run has: a failed one gives None, whatever the field holds.
  // Being generic, it takes fields of different types.
  const auto result = [](auto RunRecord::*field) -> Value {
    return [field](const RunRecord& r) { return r.done ? py::cast(r.*field) : py::none(); };
  };
  // The map only finds a column's reader by name; its own order does not matter, as the columns
  // follow kMergedColumns below.
  std::map<std::string, Value> values = {
      {"instance", text(&RunRecord::instance)},
      {"setup", text(&RunRecord::setup)},
      {"seed", whole(&RunRecord::seed)},
      {"best", result(&RunRecord::best)},
      {"generation", result(&RunRecord::generation)},
      {"evaluations", result(&RunRecord::evaluations)},
      {"stop_reason", [](const RunRecord& r) { return r.done ? TextOrNone(r.stop_reason) : py::none(); }},
      {"gap", [](const RunRecord& r) { return r.done ? OrNone(r.gap) : py::none(); }},
      {"host", text(&RunRecord::host)},
      {"started", text(&RunRecord::started)},
      {"ms", result(&RunRecord::ms)},
      {"generations_run", result(&RunRecord::generations_run)},
      {"evaluations_run", result(&RunRecord::evaluations_run)},
      {"lower_bound", [](const RunRecord& r) { return OrNone(r.lower_bound); }},
      {"upper_bound", [](const RunRecord& r) { return OrNone(r.upper_bound); }},
      {"status", [](const RunRecord& r) { return py::str(r.done ? "done" : "failed"); }},
      {"index", whole(&RunRecord::index)},
      {"experiment", text(&RunRecord::experiment)},
  };
  // The parameters' columns are matched by place: entry i of kParameterNames names
  // r.parameters[i]. The index is captured by value because the function outlives the loop's turn.
  for (std::size_t i = 0; i < kParameterNames.size(); ++i)
    values[kParameterNames[i]] = [i](const RunRecord& r) { return py::cast(r.parameters[i]); };
  py::dict columns;
  const std::string names = kMergedColumns;
  // Walks the comma-separated names. The last one has no comma after it, so min takes the end of
  // the text instead: in "seed,best" the commas are found at 4 and then at 9, the length, and from
  // becomes 10, which ends the loop.
  for (std::size_t from = 0; from <= names.size();) {
    const std::size_t comma = std::min(names.find(',', from), names.size());
    const std::string name = names.substr(from, comma - from);
    // at throws for a name without a reader, so a column added to kMergedColumns needs an entry in
    // the map as well.
    const Value& value = values.at(name);
    py::list column;
    for (const RunRecord& record : table.records) column.append(value(record));
    columns[py::str(name)] = column;
    from = comma + 1;
  }
  return py::make_tuple(columns, table.duplicates);
}

void WriteFile(const std::string& path, const py::bytes& data) {
  // The bytes belong to a Python object, so they are copied while the interpreter lock is still
  // held. Only then is it released, which lets other Python threads run during the write.
  const std::string text = data;
  const py::gil_scoped_release released;
  WriteOutputFile(path, text);
}

// Given an error number and a message, Python picks the fitting subclass of OSError by itself,
// such as FileNotFoundError for ENOENT. With 0 there is no number to give, and the exception
// carries the message alone.
void RaiseOsError(int error, const char* message) {
  PyErr_SetObject(PyExc_OSError,
                  error ? Py_BuildValue("(is)", error, message) : Py_BuildValue("(s)", message));
}

}  // namespace

PYBIND11_MODULE(_corvane, m) {
  m.doc() = "Corvane's engine, instances and records; the interface is the package corvane.";
  m.attr("version") = CORVANE_VERSION;

  // Static, because the translator below captures nothing and still has to reach them whenever an
  // exception crosses into Python. Their bases let callers catch them as ValueError and
  // RuntimeError too.
  static py::exception<RecordError> record_error(m, "RecordError", PyExc_ValueError);
  static py::exception<RunStopped> run_stopped(m, "RunStopped", PyExc_RuntimeError);
  // pybind11 takes a translator of an exception_ptr by value.
  py::register_exception_translator(
      [](std::exception_ptr thrown) {  // NOLINT(performance-unnecessary-value-param)
        // The handlers are tried from the top, so a class derived from another one listed must
        // stand before it. An exception that none of them takes leaves the function, and pybind11
        // offers it to its other translators.
        try {
          if (thrown) std::rethrow_exception(thrown);
        } catch (const RecordError& e) {
          record_error(e.what());
        } catch (const RunStopped& e) {
          run_stopped(e.what());
        } catch (const FileFailure& e) {
          RaiseOsError(e.Error(), e.what());
        } catch (const OutputError& e) {
          RaiseOsError(e.Error(), e.what());
        } catch (const NoRoom& e) {
          PyErr_SetString(PyExc_MemoryError, e.what());
        } catch (const UsageError& e) {
          PyErr_SetString(PyExc_ValueError, e.what());
        } catch (const ProblemRefusal& e) {
          PyErr_SetString(PyExc_ValueError, e.what());
        } catch (const InputError& e) {  // ProblemFormatError among them
          PyErr_SetString(PyExc_ValueError, e.what());
        } catch (const Exception& e) {  // the window's conversions and checks
          PyErr_SetString(PyExc_ValueError, e.what());
        }
      });

  // Python can read a Problem but not construct or change it: no constructor is bound, and every
  // attribute is read-only. Problems come from the functions below.
  py::class_<Problem>(m, "Problem")
      .def_readonly("name", &Problem::name)
      .def_property_readonly("jobs", [](const Problem& p) { return p.run.jobs; })
      .def_property_readonly("machines", [](const Problem& p) { return p.run.machines; })
      .def_readonly("lower_bound", &Problem::lower_bound)
      .def_readonly("upper_bound", &Problem::upper_bound)
      .def_readonly("closed", &Problem::closed)
      .def_property_readonly("format", [](const Problem& p) { return TextOrNone(p.format); })
      .def_property_readonly("optimum_stop", [](const Problem& p) { return p.run.benchmark >= 0; })
      .def_property_readonly("operations", &Operations);

  m.def("benchmark", &BenchmarkProblem);
  m.def("bundled", &BundledProblem);
  // The bounds arrive as texts or None and are passed on unparsed, once the problem itself has
  // been read.
  m.def("read_instance", [](const std::string& argument, const Text& lower, const Text& upper) {
    Problem problem = InstanceProblem(argument);
    GiveOwnBounds(problem, lower, upper);
    return problem;
  });
  m.def("read_problem_file", [](const std::string& path, const Text& lower, const Text& upper) {
    Problem problem = ProblemFileProblem(path);
    GiveOwnBounds(problem, lower, upper);
    return problem;
  });
  m.def("problem_of_pairs", [](const Int64Array& pairs, const std::string& name, const Text& lower,
                               const Text& upper) {
    // The number of dimensions comes first, as the shapes after it exist only for three. The upper
    // limits let both sizes fit the int32 casts below, the machines even when doubled for the two
    // numbers of a pair.
    if (pairs.ndim() != 3 || pairs.shape(2) != 2 || pairs.shape(0) < 1 || pairs.shape(1) < 1 ||
        pairs.shape(0) > INT32_MAX || pairs.shape(1) > INT32_MAX / 2)
      throw UsageError(
          "operations are jobs x machines x 2 numbers (machine, time), at least one job "
          "of one operation");
    // Int64Array asks for C order, so a transposed or sliced numpy array has already been laid out
    // job by job, and one run from data() covers all its numbers.
    const std::vector<std::int64_t> values(pairs.data(), pairs.data() + pairs.size());
    Problem problem = PairsProblem(std::int32_t(pairs.shape(0)), std::int32_t(pairs.shape(1)), values, name);
    GiveOwnBounds(problem, lower, upper);
    return problem;
  });
  m.def("instance_names", [] {
    std::vector<std::string> names;
    for (const BundledInstance& instance : BundledInstances()) names.emplace_back(instance.name);
    return names;
  });

  py::class_<RunSetup>(m, "Setup")
      .def_readonly("seed", &RunSetup::seed)
      .def_property_readonly("texts", &SetupTextsOf);
  m.def("make_setup", [](const Problem& problem, const std::vector<Text>& fields, Text selection, Text seed,
                         Text target, Text stagnation, Text max_evaluations, Text time_limit) {
    SetupTexts given;
    // Stops at the shorter of the two lists: fields not given stay empty, and surplus ones are
    // ignored.
    for (std::size_t i = 0; i < given.fields.size() && i < fields.size(); ++i) given.fields[i] = fields[i];
    given.selection = std::move(selection);
    given.seed = std::move(seed);
    given.target = std::move(target);
    given.stagnation = std::move(stagnation);
    given.max_evaluations = std::move(max_evaluations);
    given.time_limit = std::move(time_limit);
    return MakeSetup(problem, given);
  });

  py::class_<StopRequest>(m, "StopRequest").def(py::init<>()).def("request", &StopRequest::Request);
  // A stop of None, or one left out, arrives as a null pointer. The dict is built only after the
  // run has returned, so a run that throws gives Python the exception and no partial result.
  m.def(
      "run",
      [](const Problem& problem, const RunSetup& setup, bool check_signals, const StopRequest* stop) {
        return RunResult(problem, setup, RunInPython(problem, setup, check_signals, stop));
      },
      py::arg("problem"), py::arg("setup"), py::arg("check_signals"), py::arg("stop") = nullptr);

  // Bound without argument names, so Python has to pass the arguments of these four by position.
  m.def("verify", &Verify);
  m.def("decode", &Decode);
  m.def("read_records", &RecordColumns);
  m.def("write_file", &WriteFile);
}
