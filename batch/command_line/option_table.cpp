/*
 * Holds the table of options and makes three texts from it: the help's lists, the manual page's
 * entries in roff and a bash completion script. The two kinds of list walk the rows in table order
 * and keep those whose mask has the command and whose section is the one asked for; the completion
 * goes by the mask alone. The table is constant and the functions share no other state, so they
 * may be called in any order.
 */
#include "batch/command_line/option_table.h"

#include <cctype>
#include <sstream>

namespace {

// The mask is 1 + 2 = 3: merge takes these rows as well, though they stand under the sections of
// the runs' help.
constexpr unsigned kExperimentOptions = kRuns | kMerge;  // the options that define an experiment's runs
// The mask is 1 + 2 + 16 + 32 = 51, which leaves out verify (4) and report (8). Rows that share a
// name need masks that do not overlap: --instance has this mask in one row and kVerify in another,
// with its own help, so a command finds the name once.
constexpr unsigned kProblemOptions = kRuns | kMerge | kConvert | kGantt;

// clang-format off
const OptionEntry kOptions[] = {
    {"--benchmark", "ft06|ft10|ft20", "ft06 ft10 ft20", Completion::Words, kProblemOptions, "Problem",
     "a built-in benchmark, as choosing it in the window: the run stops at its known optimum", true},
    {"--file", "PATH", nullptr, Completion::File, kRuns | kMerge | kGantt, "Problem",
     "a problem data file, read as \"Read File\" reads it (rows \"[machine,time,machine,time,...]\"); no "
     "optimum stop. A pipe or /dev/stdin is read once; a device and more than 1 MiB are refused", true},
    {"--instance", "NAME|PATH", nullptr, Completion::Instance, kProblemOptions, "Problem",
     "a bundled instance by its name (la01, ta15; see below), or a file in the standard form of benchmark "
     "collections: \"jobs machines\", then a line per job of machine-time pairs; lines starting with # are "
     "comments. It must be a proper problem: every job visits every machine once. A path that is there wins "
     "over a name. The file may also be in the Taillard form (\"jobs machines\", the times, then the machines "
     "from 1, a row per job; Taillard's headings allowed) or an OR-Library collection (\"instance NAME\", a "
     "description, a row of +, the standard form, per instance); a file that reads as the standard form is "
     "taken as one. --json and records say which (\"format\": standard, taillard, or-library). "
     "--instance FILE#NAME is the instance NAME of the collection FILE; a collection of several is refused "
     "whole. In an experiment, FILE#* is every instance of FILE", true},
    {"--lower-bound", "N", nullptr, Completion::Nothing, kExperimentOptions, "Problem",
     "the best known lower bound of the makespan of a problem of your own (the benchmarks and bundled "
     "instances carry theirs)"},
    {"--upper-bound", "N", nullptr, Completion::Nothing, kExperimentOptions, "Problem",
     "the best known upper bound of the makespan of a problem of your own"},
    {"--write-problem-file", "OUT", nullptr, Completion::File, kRuns, "Problem",
     "write the chosen problem as a problem data file that the window can open, and run nothing"},
    {"--list-instances", nullptr, nullptr, Completion::Nothing, kRuns, "Bundled instances",
     "list each with its size, bounds, closed or open and whether it fits, then the bounds' source, and run "
     "nothing"},

    {"--population", "N", nullptr, Completion::Nothing, kExperimentOptions, "Parameters",
     "Population Size, 1 to 4000 (default 50)"},
    {"--generations", "N", nullptr, Completion::Nothing, kExperimentOptions, "Parameters",
     "Generations (default 200)"},
    {"--crossover", "RATE", nullptr, Completion::Nothing, kExperimentOptions, "Parameters",
     "Crossover Rate, 0 to 1 (default 0.6)"},
    {"--mutation", "RATE", nullptr, Completion::Nothing, kExperimentOptions, "Parameters",
     "Mutation Rate, 0 to 1 (default 0.02)"},
    {"--elite", "RATE", nullptr, Completion::Nothing, kExperimentOptions, "Parameters",
     "Elite Rate, 0 to 1 (default 0.03)"},
    {"--selection", "roulette|tournament|random", "roulette tournament random", Completion::Words,
     kExperimentOptions, "Parameters", "the selection method (default roulette)"},
    {"--tournament", "N", nullptr, Completion::Nothing, kExperimentOptions, "Parameters",
     "Tournament Size, for tournament selection (default 10)"},

    {"--seed", "N", nullptr, Completion::Nothing, kExperimentOptions, "Runs",
     "the first run's seed, 0 ... 59999 (default: from the clock, as in the window)"},
    {"--runs", "K", nullptr, Completion::Nothing, kExperimentOptions, "Runs",
     "K runs with the seeds N, N+1, ... (after 59999 comes 0; default 1)"},
    {"--jobs", "J", nullptr, Completion::Nothing, kExperimentOptions, "Runs",
     "make the runs in J worker processes (default 1); the results come in seed order whatever J is"},

    {"--target", "N|ub", "ub", Completion::Words, kExperimentOptions, "Budgets",
     "the best makespan is N or less; \"--target ub\": the instance's best known upper bound"},
    {"--stagnation", "G", nullptr, Completion::Nothing, kExperimentOptions, "Budgets",
     "G generations without a better best"},
    {"--max-evaluations", "N", nullptr, Completion::Nothing, kExperimentOptions, "Budgets",
     "no generation is begun that would take the chromosomes evaluated past N (generation 0 always runs)"},
    {"--time-limit", "S", nullptr, Completion::Nothing, kExperimentOptions, "Budgets",
     "S seconds since the run's start: the one rule that makes a run depend on the machine"},

    {"--out", "DIR", nullptr, Completion::Folder, kExperimentOptions, "Experiments",
     "a record per run, DIR/<instance>/<setup>/s<seed>.json, written whole; the same command again makes "
     "only the runs without a complete record there"},
    {"--record-trace", nullptr, nullptr, Completion::Nothing, kExperimentOptions, "Experiments",
     "records hold every generation's best and average"},
    {"--experiment", "FILE", nullptr, Completion::File, kExperimentOptions, "Experiments",
     "the experiment from a TOML file (see README)"},
    {"--shard", "I/N", nullptr, Completion::Nothing, kRuns, "Experiments",
     "only the runs whose index is I modulo N (a Slurm array: --shard "
     "$SLURM_ARRAY_TASK_ID/$SLURM_ARRAY_TASK_COUNT)"},
    {"--list-runs", nullptr, nullptr, Completion::Nothing, kRuns, "Experiments",
     "print one stand-alone command per run, and run nothing"},

    {"--trace", "FILE", nullptr, Completion::File, kRuns, "Output",
     "CSV: run seed, generation, best and average makespan of every generation of every run"},
    {"--schedule", "FILE", nullptr, Completion::File, kRuns, "Output",
     "CSV: seed,job,operation,machine,start,end of every run's best schedule (the one the Gantt charts "
     "show), jobs and operations from 0, by seed, job and operation; check it with corvane-batch verify"},
    {"--json", nullptr, nullptr, Completion::Nothing, kRuns, "Output",
     "everything above as JSON on standard output, with the bounds once and each run's gap and best "
     "schedule"},
    {"--charts", "DIR", nullptr, Completion::Folder, kRuns, "Output",
     "the convergence chart and both Gantt charts of each run, as BMP (as the window saves them) and PNG, "
     "named after the problem and the seed (ft10-s1234-jobs.png); DIR is made when missing"},
    {"--chart-format", "png|svg|pdf", "png svg pdf", Completion::Words, kRuns, "Output",
     "save the charts of --charts in these formats instead (a comma-separated list); SVG and PDF keep text "
     "as text and every bar a shape of its own"},
    {"--chart-size", "WxH", nullptr, Completion::Nothing, kRuns, "Output",
     "draw the charts of --charts at W x H pixels (a PDF page of W x H points; default: the window's size, "
     "297 x 209); where the rows fit, every row is labelled"},

    {"--help", nullptr, nullptr, Completion::Nothing, kEveryCommand, "Help",
     "print this help (after a subcommand: the subcommand's) and exit", false, "-h"},
    {"--version", nullptr, nullptr, Completion::Nothing, kRuns, "Help",
     "print the program's name and version and exit"},

    {"--csv", "FILE", nullptr, Completion::File, kMerge, "",
     "the table, written whole or not at all: columns instance, setup, population, generations, crossover, "
     "mutation, elite, selection, tournament, seed, best, generation, evaluations, stop_reason, gap, host, "
     "started, ms, generations_run, evaluations_run, lower_bound, upper_bound, status, index, experiment (an "
     "empty field for none)"},
    {"--json", nullptr, nullptr, Completion::Nothing, kMerge, "", "the records as a JSON array on standard output"},

    {"--instance", "NAME|PATH", nullptr, Completion::Instance, kVerify, "",
     "the problem: a bundled instance or a file in the standard form, the Taillard form or a collection "
     "(FILE#NAME), as for the runs"},
    {"--file", "PATH", nullptr, Completion::File, kVerify, "",
     "the problem: a problem data file, read as the window reads it"},
    {"--makespan", "SEED=M", nullptr, Completion::Nothing, kVerify, "",
     "the makespan the seed's run reported (its log's last line, or \"best\" of --json); a schedule whose "
     "makespan is another is not valid, and so is a seed given that the file lacks. Comma-separated pairs, "
     "or the option again", true},

    {"--out", "REPORT_DIR", nullptr, Completion::Folder, kReport, "", "where the report goes"},
    {"--target", "ub|lb|N", "ub lb", Completion::Words, kReport, "",
     "what a run must reach: ub (the default), each instance's best known upper bound; lb, its lower bound; "
     "or a makespan from 0 to 2147483647"},
    {"--experiment", "FILE", nullptr, Completion::File, kReport, "",
     "of the records in DIR, exactly the runs of the experiment the file defines (a folder that an experiment "
     "grew into holds the runs of each command that made it)"},
    {"--axis", "evaluations|generations|ms", "evaluations generations ms", Completion::Words, kReport, "",
     "the effort the convergence figures are drawn over: chromosomes evaluated (the default, fair between "
     "populations), generations, or milliseconds (estimated from each run's time to its best); logarithmic "
     "when it spans more than two decades"},

    {"--to", "standard|taillard|dat", "standard taillard dat", Completion::Words, kConvert, "",
     "the form: standard, \"jobs machines\", then a line of machine-time pairs per job, machines from 0; "
     "taillard, \"jobs machines\", a line of times per job, then a line of machines (from 1) per job, "
     "without headings; dat, the window's problem data file, as --write-problem-file writes it, for "
     "\"Read File\""},
    {"--out", "FILE", nullptr, Completion::File, kConvert, "", "the file written"},

    {"--out", "FILE", nullptr, Completion::File, kGantt, "",
     "the picture: FILE.svg, FILE.pdf or FILE.png, its ending chooses the format"},
    {"--seed", "N", nullptr, Completion::Nothing, kGantt, "",
     "the seed whose schedule is drawn (needed when the file holds several)"},
    {"--size", "WxH", nullptr, Completion::Nothing, kGantt, "",
     "the picture's size in pixels (a PDF page of W x H points); default 1000 wide and 20 pixels a row"},
    {"--by", "job|machine|both", "job machine both", Completion::Words, kGantt, "",
     "the rows: by machine (default), by job, or both charts one above the other"},
    {"--critical-path", nullptr, nullptr, Completion::Nothing, kGantt, "",
     "mark one critical path: a chain of operations, each starting when its predecessor on its job or its "
     "machine ends, from time 0 to the makespan, in bold outlines joined by lines; the caption gives its "
     "length (the makespan) and its number of operations"},
};
// clang-format on

constexpr std::size_t kHelpWidth = 78;
// Two blanks must fit before this column, so a head may have 18 characters, as "  --crossover
// RATE" has.
constexpr std::size_t kHelpIndent = 20;  // where an option's help starts

// The words of the text, wrapped into lines of at most kHelpWidth, the first
// starting at column `first`, the others at kHelpIndent.
std::string Wrapped(const std::string& text, std::size_t first) {
  // Reading by words drops the blanks of the source text: each gap becomes one blank or a line
  // break.
  std::istringstream words(text);
  std::string out, word;
  // The caller's head is not in the result, but its columns count towards the first line.
  std::size_t column = first;
  bool line_empty = true;
  while (words >> word) {
    // The 1 is the blank before the word. For --selection the help starts at column 42 and
    // "(default" ends at 71; 71 + 1 + 9 = 81 is past 78, so "roulette)" goes to the next line at
    // column 20. A word that opens a line is placed whatever its length, so an overlong one is
    // neither cut nor preceded by an empty line.
    if (!line_empty && column + 1 + word.size() > kHelpWidth) {
      out += "\n" + std::string(kHelpIndent, ' ');
      column = kHelpIndent;
      line_empty = true;
    }
    if (!line_empty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    line_empty = false;
  }
  return out;
}

// Mask and section must both agree. Asked for merge with "", it accepts --csv but not --benchmark,
// which merge also takes but which stands under "Problem".
bool Listed(const OptionEntry& option, int command, std::string_view section) {
  return TakesOption(option, command) && option.section == section;
}

// The text as roff: backslashes escaped, dashes as minus signs where they
// begin an option, and no line that starts with a control character.
std::string Roff(std::string_view text) {
  // "--lower-bound" becomes "\-\-lower-bound": the first dash starts the text, the second follows
  // a dash, and the third follows a letter and stays a plain hyphen.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Only characters of the source text are examined, so the backslashes added for dashes are not
    // escaped again.
    if (c == '\\')
      out += "\\e";
    else if (c == '-' &&
             (i == 0 || text[i - 1] == ' ' || text[i - 1] == '-' || text[i - 1] == '(' || text[i - 1] == '"'))
      out += "\\-";
    else
      out += c;
  }
  // A dot or an apostrophe at the start of a line would make roff read it as a request; \& has no
  // width and takes that place. Only the first character is tested, so the text must hold no line
  // break.
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

// Bash expands nothing between single quotes. The words must hold no apostrophe, which would end
// the string early.
std::string Quoted(const std::string& words) { return "'" + words + "'"; }

}  // namespace

// The span points into a static array, so it stays valid while the program runs.
std::span<const OptionEntry> OptionTable() { return kOptions; }

// The command is a shift count and must be from 0 to kCommandCount - 1. For gantt, index 5, the
// bit is 32: the first --file row, with mask 1 + 2 + 32 = 35, has it, but lacks convert's 16.
bool TakesOption(const OptionEntry& option, int command) { return (option.commands & (1U << command)) != 0; }

// Builds each head first, because its length decides where the help starts. The result is empty
// when no row matches.
std::string HelpList(int command, std::string_view section) {
  std::string out;
  for (const OptionEntry& option : kOptions) {
    if (!Listed(option, command, section)) continue;
    std::string head = "  ";
    if (option.short_name) head += std::string(option.short_name) + ", ";
    head += option.name;
    if (option.value) head += std::string(" ") + option.value;
    // A long head is not cut: "  --experiment FILE" has 19 characters, so its help starts at
    // column 21 while the wrapped lines below start at 20.
    if (head.size() + 2 > kHelpIndent) {
      head += "  ";
    } else {
      head.resize(kHelpIndent, ' ');
    }
    // The head is measured after its padding, so Wrapped counts from the column where the help
    // really begins.
    out += head + Wrapped(option.help, head.size()) + "\n";
  }
  return out;
}

// An entry is three lines in the order .TP needs: the request, the tag, the paragraph. An empty
// result means that no row matched, which the manual page's maker reports as an error.
std::string ManualList(int command, std::string_view section) {
  std::string out;
  for (const OptionEntry& option : kOptions) {
    if (!Listed(option, command, section)) continue;
    out += ".TP\n";
    // .BR changes fonts from argument to argument and joins them without a space, so the comma
    // brings its own blank inside quotes: .BR \-h ", " \-\-help.
    std::string tag = option.short_name ? ".BR " + Roff(option.short_name) + " \", \" " : ".B ";
    tag += Roff(option.name);
    if (option.value) {
      const std::string value = option.value;
      // A list of values in bold, as it is typed; a placeholder in italics.
      const bool words = option.words != nullptr;
      // Exchanges the macro at the front and keeps what follows the first blank: ".B \-\-elite"
      // becomes ".BI \-\-elite " RATE"". The quotes preserve the blank between name and value,
      // which the macro would otherwise drop.
      tag = (words ? ".BR " : ".BI ") + tag.substr(tag.find(' ') + 1) + " \" " + Roff(value) + "\"";
    }
    std::string help = Roff(option.help);
    // The help must not be empty, since front() needs a character. The cast keeps the argument in
    // toupper's range where char is signed. After an inserted \& the first character is a
    // backslash and stays as it is.
    help.front() = char(std::toupper(static_cast<unsigned char>(help.front())));
    // The full stop is added here, so the help texts in the table end without one.
    out += tag + "\n" + help + ".\n";
  }
  return out;
}

// Collects two pieces of bash per command and sets them into a fixed script: cases completes the
// word after an option that takes a value, lists holds the option names offered elsewhere.
std::string CompletionScript() {
  std::string cases, lists;
  for (int command = 0; command < kCommandCount; ++command) {
    // The key must equal what the script keeps in its variable command, which is runs until a
    // subcommand's word replaces it.
    const std::string key = command == 0 ? "runs" : kCommandWords[command];
    std::string names;
    for (const OptionEntry& option : kOptions) {
      // The section plays no part here, so merge is offered --benchmark beside --csv.
      if (!TakesOption(option, command)) continue;
      names += std::string(names.empty() ? "" : " ") + option.name;
      if (option.short_name) names += std::string(" ") + option.short_name;
      // A flag gets no case: the word after --json is completed as if the flag were not there.
      if (!option.value) continue;
      std::string action;
      switch (option.completion) {
        case Completion::Words:
          // A row with Completion::Words must give its words, because Quoted takes a std::string
          // and nullptr cannot make one. compgen keeps those that begin with the typed text: "m"
          // after --by leaves machine.
          action = "mapfile -t COMPREPLY < <(compgen -W " + Quoted(option.words) + " -- \"$cur\")";
          break;
        case Completion::File:
          // This function belongs to bash-completion, as _init_completion does; with -d it offers
          // folders only.
          action = "_filedir";
          break;
        case Completion::Folder:
          action = "_filedir -d";
          break;
        case Completion::Instance:
          action = "_corvane_batch_instances";
          break;
        case Completion::Nothing:
          // Does nothing, and the return that follows ends the completion, so no option name is
          // offered where --seed expects its number.
          action = ":";
          break;
      }
      // The command is part of the pattern because a name can mean different values: "report
      // --out" completes folders, "convert --out" files.
      cases += "    \"" + key + " " + option.name + "\")\n      " + action + "\n      return ;;\n";
    }
    lists += "    " + key + ") options=" + Quoted(names) + " ;;\n";
  }
  std::string commands;
  // Starts at 1, because the runs have no word of their own to offer.
  for (int command = 1; command < kCommandCount; ++command)
    commands += std::string(commands.empty() ? "" : " ") + kCommandWords[command];
  // The script tries a value after its option first, then a subcommand as the first word, then a
  // subcommand's folders or files, and option names last. The blanks around $commands and
  // ${words[1]} let only whole words match, so "ver" does not select verify. Instance names come
  // from running the program with --list-instances; awk keeps lines whose sixth field is closed or
  // open, so a change to that list's columns needs one here.
  return "# shellcheck shell=bash\n"
         "# Bash completion of corvane-batch, made at build time from its table of options.\n"
         "\n"
         "# A bundled instance's name, or a file.\n"
         "_corvane_batch_instances() {\n"
         "  mapfile -t COMPREPLY < <(compgen -W \"$(\"${words[0]}\" --list-instances 2>/dev/null |\n"
         "    awk '$6 == \"closed\" || $6 == \"open\" { print $1 }')\" -- \"$cur\")\n"
         "  _filedir\n"
         "}\n"
         "\n"
         "_corvane_batch() {\n"
         "  local cur prev words cword\n"
         "  _init_completion || return\n"
         "\n"
         "  local commands=" +
         Quoted(commands) +
         "\n"
         "  local command=runs\n"
         "  if ((cword > 1)) && [[ \" $commands \" == *\" ${words[1]} \"* ]]; then command=${words[1]}; fi\n"
         "\n"
         "  case \"$command $prev\" in\n" +
         cases +
         "  esac\n"
         "\n"
         "  if ((cword == 1)) && [[ $cur != -* ]]; then\n"
         "    mapfile -t COMPREPLY < <(compgen -W \"$commands\" -- \"$cur\")\n"
         "    return\n"
         "  fi\n"
         "  if [[ $cur != -* ]]; then\n"
         "    case $command in\n"
         "      merge) _filedir -d; return ;;\n"
         "      verify | report | gantt) _filedir; return ;;\n"
         "    esac\n"
         "  fi\n"
         "  local options\n"
         "  case $command in\n" +
         lists +
         "  esac\n"
         "  mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
         "}\n"
         "complete -F _corvane_batch corvane-batch\n";
}
