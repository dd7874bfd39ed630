// The program's own command line, without a subcommand word: the runs of
// one problem and one setup (the log, a table or JSON; --write-problem-file,
// --list-instances, --version), or, with several problems or setups, records,
// a shard or an experiment file, an experiment's runs
// (commands/experiment_command.h). Its options, reader, help text and entry.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/command_line/command_line.h"
#include "batch/command_line/experiment_options.h"
#include "batch/commands/experiment_command.h"
#include "batch/runs/worker_messages.h"

extern const CommandEntry kRunsCommand;

// What the runs of one problem and one setup are given.
struct RunsRequest {
  RunRequest run;           // the experiment's first run, with the charts
  std::optional<int> seed;  // the first run's seed; else from the clock
  int runs = 1;
  int jobs = 1;
  std::string write_problem_file;  // write the problem's data file, run nothing
  std::string trace_file;          // CSV of every generation of every run
  std::string schedule_file;       // CSV of every run's best schedule
  bool json = false;
  std::string problem_format;  // the form --instance's file was read in (InstanceFormName), for --json

  // Whether an output shows every generation of every run, and every run's
  // best schedule.
  bool ShowsGenerations() const { return json || !trace_file.empty(); }
  bool ShowsSchedules() const { return json || !schedule_file.empty(); }
};

class RunsCommand final : public Command {
 public:
  void Bind(CommandOptions& options) override;
  void Read() override;
  int Run(std::ostream& out, std::ostream& err) const override;
  std::string_view Name() const override;

  // The experiment the options define: an experiment's, or that of the one
  // problem and setup (its setups not yet expanded).
  const Experiment& Defined() const { return defined_; }
  // Whether the command line makes runs, and so starts workers.
  bool StartsWorkers() const;
  // Whether a worker of the runs saves charts, and so draws its window.
  bool SavesCharts() const { return !runs_.run.charts_dir.empty(); }
  // The run that the runs of one problem and one setup make.
  const RunRequest& Request() const { return runs_.run; }
  // A worker's loop (commands/worker_command.h): the runs given as "run
  // seed" lines, each reported as a worker message. Returns the exit status.
  int RunWorker(const WorkerSetup& setup, std::istream& commands, std::ostream& records) const;

 private:
  ExperimentTexts texts_;
  OptionTexts bounds_, write_problem_file_, shard_, trace_, schedule_, charts_, chart_format_, chart_size_;
  bool list_instances_ = false, all_ = false, list_runs_ = false, json_ = false, version_ = false;

  Experiment defined_;
  std::optional<ExperimentRequest> experiment_;  // the runs are an experiment's
  RunsRequest runs_;
};

// Checks the problem, the parameters and every output before the first run,
// then makes the runs in request.jobs workers and writes what they found;
// with --write-problem-file writes the problem's data file instead. Raises
// UsageError and Refusal for refused input. Returns the exit status.
int RunRunsProgram(const RunsRequest& request, std::ostream& out, std::ostream& err);

// The command line that gives a worker process the same run, its problem
// read from problem_path (a benchmark is named), the same parameter texts
// and charts.
std::vector<std::string> WorkerArguments(const RunRequest& run, const std::string& problem_path);
