/*
 * Compares a bounds file with the bounds the program carries and prints what differs, and declares
 * the --bounds option that the runs take. The command is bound to its own option first, Read then
 * refuses a command line without a file, and Run reads the file and compares it, so Run relies on
 * Read having passed. A refused file ends in a message on err and kRefused; otherwise the status
 * comes from flushing the output.
 */
#include "batch/commands/bounds_command.h"

#include "batch/posix/checked_output.h"
#include "batch/vocabulary/usage_error.h"
#include "library/bounds_file.h"
#include "library/large_instances.h"
#include "platform/exit_status.h"

const OptionEntry kBoundsOption = {
    .name = "--bounds",
    .value = "FILE",
    .completion = Completion::File,
    .section = "Problem",
    .help =
        "best known bounds from FILE in place of those Corvane carries, for the instances it names: a "
        "table with the columns of bounds.tsv, or ScheduleOpt's jobshop/solutions/bks.json as published "
        "(corvane-batch bounds --help). Read once; the table, --json and records say which bounds "
        "each run is measured against, from where and of when"};

namespace {

// No section is given, so the help lists it at {options}. kBoundsOption, whose section is Problem,
// stays out of that list.
const OptionEntry kCompare = {.name = "--compare",
                              .value = "FILE",
                              .completion = Completion::File,
                              .help = "the bounds file to compare with the bounds Corvane carries"};

// A template: HelpText(const CommandEntry&) in command_table.cpp puts the entry's synopsis at
// {Synopsis}, which gives "Usage: corvane-batch bounds --compare FILE", and the options' list at
// {options}.
std::string HelpText() {
  return R"(corvane-batch bounds: what a bounds file changes against the bounds Corvane carries.

Usage: corvane-batch {Synopsis}

Corvane carries the best known bounds of the bundled instances and of the
large set as the ScheduleOpt benchmarks recorded them on 2026-08-19. Bounds
of open instances improve every few months: --bounds FILE gives the runs,
experiments and merge newer ones in place of those carried. FILE is a bounds
table (the header line of bounds.tsv, "instance jobs machines lower_bound
upper_bound status" separated by tabs, then a line per instance) or
ScheduleOpt's jobshop/solutions/bks.json as published (each instance's
newest lower_bound and upper_bound, with the dates of their records in
lb_data and ub_data). A file that names an instance Corvane does not carry
(but bks.json's own, which are passed over), gives it another size or a
lower bound above the upper is refused, naming the line.
{options}
Prints a line per instance whose bounds the file changes: its old and new
lower and upper bound, the dates of the file's records, and "now closed"
where the file proves the optimum, or "looser" where a bound of the file is
weaker than the one carried (an older record); then the job-shop instances
of bks.json that Corvane does not carry.

examples/bounds.tsv (/usr/share/doc/corvane/examples/ from the package) is
such a table, of three open instances with the bounds Corvane carries: put
newer bounds in their place, or give bks.json itself.

Examples:
  corvane-batch bounds --compare examples/bounds.tsv
  corvane-batch --instance ta41 --bounds examples/bounds.tsv --runs 10 --seed 1

Exit status:
  0       done
  1       standard output could not be written
  2       the file refused, or a bad command line
)";
}

// bounds --compare FILE
class BoundsCommand final : public Command {
 public:
  void Bind(CommandOptions& options) override {
    options.Value(kCompare, compare_);
    options.Help();
  }

  // Checks only that the option was given; what is wrong with the file itself comes out in Run.
  void Read() override {
    if (!compare_.Given()) throw UsageError("bounds: give the file to compare: --compare FILE");
  }

  int Run(std::ostream& out, std::ostream& err) const override {
    try {
      const LargeInstanceSet* large = InstalledLargeInstanceSet();
      // The whole text is made before any of it goes to out, so a refused file leaves no half
      // comparison on standard output. Reading and comparing take the same large set.
      out << BoundsComparisonText(ReadBoundsFile(compare_.Text(), large), large);
    } catch (const InputError& e) {
      err << "corvane-batch: bounds: " << compare_.Name() << ": " << e.what() << '\n';
      return kRefused;
    }
    // A write to a buffered stream may fail only when flushed, so the exit status waits for the
    // flush.
    return FlushStandardOutput(out, err);
  }

  std::string_view Name() const override { return kBoundsCommand.name; }

 private:
  OptionTexts compare_;
};

}  // namespace

// The factory makes a new BoundsCommand at each call, so the option text held by one is not seen
// by another.
const CommandEntry kBoundsCommand = {
    "bounds",
    "what a bounds file changes against the bounds carried",
    "bounds --compare FILE",
    false,
    HelpText,
    []() -> std::unique_ptr<Command> { return std::make_unique<BoundsCommand>(); }};
