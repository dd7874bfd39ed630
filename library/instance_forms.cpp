/*
 * Reads an instance without being told its form: in one pass each line goes to a standard-form, a
 * Taillard and a collection parser. Attempt keeps a parser's first refusal, so that one form
 * failing does not stop the others. After the last line the parsers are finished in that order and
 * the first to succeed gives the result. When all refuse, Claimed() settles whose message is
 * shown. A parser serves one input: its lines in order, then Finish once. The functions at the end
 * write the Taillard form.
 */
#include "library/instance_forms.h"

#include <algorithm>
#include <map>
#include <optional>

#include "library/text_input.h"
#include "platform/printable.h"

namespace {

// The words are views into the line and must not outlive it. A blank line gives none, and no word
// is empty.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t at = line.find_first_not_of(kLineBlanks); at != std::string_view::npos;
       at = line.find_first_not_of(kLineBlanks, at)) {
    // A word that ends the line has no blank after it; the minimum turns npos into the line's
    // length, from which the next search finds nothing and the loop ends.
    const std::size_t end = std::min(line.find_first_of(kLineBlanks, at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

bool IsComment(const std::vector<std::string_view>& words) { return words.empty() || words[0][0] == '#'; }

// The heading must be given in lower case. "Times", "TIMES:" and "times" all match "times"; one
// colon is dropped, and only ASCII letters are folded, whatever the locale.
bool SameWord(std::string_view word, std::string_view heading) {
  if (word.ends_with(':')) word.remove_suffix(1);
  return word.size() == heading.size() &&
         std::equal(word.begin(), word.end(), heading.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; });
}

// A row of any length counts, but only as a single word: "+++ +++" is not one.
bool IsPlusRow(std::string_view line) {
  const std::vector<std::string_view> words = Words(line);
  return words.size() == 1 && words[0].find_first_not_of('+') == std::string_view::npos;
}

// The Taillard form, its numbers read in order across lines.
class TaillardParser {
 public:
  TaillardParser(std::string name, int max_count) : name_(std::move(name)), max_count_(max_count) {}

  void Line(long long number, std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    if (IsComment(words)) return;
    // Zero jobs means that the counts are still to come. Counts can be called twice, first for the
    // line of headings and then for the numbers.
    if (jobs_ == 0) return Counts(number, words);
    // Taillard's own files hold ten instances, each under its headings.
    if (machines_read_.size() == Cells() && SameWord(words[0], "nb"))
      throw ProblemFormatError(Where(number) +
                               "another instance begins; a file in the Taillard form holds one");
    if (!rows_started_) {
      // Only the first row after the counts is judged: with 5 machines, 5 words claim the form,
      // while the 10 of a standard row do not. The claim affects which refusal is shown, not
      // whether the input reads.
      rows_started_ = true;
      // Taillard's rows hold a number per machine, the standard form's two.
      if (words.size() == std::size_t(machines_)) claimed_ = true;
    }
    if (words.size() == 1 && (SameWord(words[0], "times") || SameWord(words[0], "machines"))) {
      claimed_ = true;
      const bool times = SameWord(words[0], "times");
      // Headings may be left out, but one that is there checks the count so far: for 3 jobs on 2
      // machines, "Times" must come after 0 numbers and "Machines" after 6.
      const std::size_t expected_before = times ? 0 : Cells();
      if (times_.size() + machines_read_.size() != expected_before)
        throw ProblemFormatError(Where(number) + "the \"" + std::string(times ? "Times" : "Machines") +
                                 "\" heading comes after " +
                                 std::to_string(times_.size() + machines_read_.size()) +
                                 " numbers, expected after " + std::to_string(expected_before));
      return;
    }
    for (const std::string_view word : words) Value(number, word);
  }

  LoadedProblem Finish() {
    if (jobs_ == 0) throw ProblemFormatError(name_ + ": no \"jobs machines\" line");
    if (times_.size() < Cells())
      throw ProblemFormatError(name_ + ": " + std::to_string(times_.size()) + " of the " +
                               std::to_string(Cells()) + " times found (the Taillard form)");
    if (machines_read_.size() < Cells())
      throw ProblemFormatError(name_ + ": " + std::to_string(machines_read_.size()) + " of the " +
                               std::to_string(Cells()) + " machine numbers found (the Taillard form)");
    LoadedProblem problem{jobs_, machines_, {}};
    // Both lists hold Cells() numbers here, job after job, so one index joins them: with 3
    // machines, i = 4 is operation 1 of job 1, both counted from 0.
    for (std::size_t i = 0; i < Cells(); ++i) problem.pairs.push_back({machines_read_[i], times_[i]});
    return problem;
  }

  // Whether the input shows the Taillard form even where it does not read.
  bool Claimed() const { return claimed_; }

 private:
  std::string Where(long long number) const { return name_ + ":" + std::to_string(number) + ": "; }
  // Widened before multiplying, as the product of two large counts may not fit an int.
  std::size_t Cells() const { return std::size_t(jobs_) * std::size_t(machines_); }

  void Counts(long long number, const std::vector<std::string_view>& words) {
    // Taillard's line of headings over the counts, seeds and bounds.
    if (!headings_seen_ && SameWord(words[0], "nb")) {
      headings_seen_ = claimed_ = true;
      return;
    }
    // The line may go on with seeds and bounds: every word must be a whole number, but only the
    // first two are used.
    std::vector<long long> counts;
    for (const std::string_view word : words) {
      const std::optional<long long> value = WholeNumberOf(word);
      if (!value) throw ProblemFormatError(Where(number) + "'" + ShownWord(word) + "' is not a whole number");
      counts.push_back(*value);
    }
    if (counts.size() < 2) throw ProblemFormatError(Where(number) + "expected \"jobs machines\"");
    // Checked in 64 bits before the narrowing below. A count of 0 has to be refused, since jobs_
    // == 0 stands for counts not yet read.
    if (counts[0] < 1 || counts[1] < 1 || counts[0] > max_count_ || counts[1] > max_count_)
      throw ProblemFormatError(name_ + ": " + ShownWord(words[0]) + " jobs on " + ShownWord(words[1]) +
                               " machines; Corvane holds 1 to " + std::to_string(max_count_) + " of each");
    jobs_ = int(counts[0]);
    machines_ = int(counts[1]);
    times_.reserve(PairsRoom(jobs_, machines_));
    machines_read_.reserve(PairsRoom(jobs_, machines_));
  }

  void Value(long long number, std::string_view word) {
    const std::optional<long long> value = WholeNumberOf(word);
    if (!value) throw ProblemFormatError(Where(number) + "'" + ShownWord(word) + "' is not a whole number");
    // Position alone tells times from machines: for 2 jobs on 3 machines, numbers 1 to 6 are times
    // and 7 to 12 machines, wherever the lines break.
    if (times_.size() < Cells()) {
      if (*value > kMaxOperationTime)
        throw ProblemFormatError(Where(number) + "time " + ShownWord(word) + " has more than 9 digits");
      times_.push_back(std::int32_t(*value));
      return;
    }
    if (machines_read_.size() == Cells())
      throw ProblemFormatError(Where(number) + "more numbers than the " + std::to_string(Cells()) +
                               " times and " + std::to_string(Cells()) + " machine numbers announced");
    // The job follows from how many machine numbers are in: with 3 machines and 7 read, the job is
    // 2 and its numbers start at index 6.
    const std::size_t job = machines_read_.size() / std::size_t(machines_);
    const std::size_t first = job * std::size_t(machines_);
    if (*value < 1 || *value > machines_)
      throw ProblemFormatError(Where(number) + "machine " + ShownWord(word) + " of job " +
                               std::to_string(job) + " is not one of 1 ... " + std::to_string(machines_) +
                               " (the Taillard form numbers machines from 1)");
    // Kept from 0, as the pairs need it; TaillardFormText adds the 1 back. The search starts at
    // the job's first entry, so other jobs may use the machine. In range and without repeats, a
    // full row visits each machine once.
    const std::int32_t machine = std::int32_t(*value - 1);
    if (std::find(machines_read_.begin() + std::ptrdiff_t(first), machines_read_.end(), machine) !=
        machines_read_.end())
      throw ProblemFormatError(Where(number) + "job " + std::to_string(job) + " visits machine " +
                               ShownWord(word) + " twice");
    machines_read_.push_back(machine);
  }

  std::string name_;
  int max_count_;
  int jobs_ = 0, machines_ = 0;  // 0 until the counts are read
  bool headings_seen_ = false;
  bool rows_started_ = false;
  bool claimed_ = false;
  std::vector<std::int32_t> times_;
  std::vector<std::int32_t> machines_read_;  // from 0
};

// An OR-Library collection, each instance read by the standard-form parser.
class CollectionParser {
 public:
  CollectionParser(std::string name, int max_count) : name_(std::move(name)), max_count_(max_count) {}

  void Line(long long number, std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) return;
    // Tested before the state, so an "instance" line opens a new instance even where the one
    // before has no closing row.
    if (words[0] == "instance") return Open(number, words);
    switch (state_) {
      case State::Preamble:
        return;
      case State::Heading:
        // Rows of plus signs are passed over here, however many. The first other line is taken as
        // the description whatever it says, and the next one starts the data, with or without a
        // plus row between them.
        if (!IsPlusRow(line)) {
          if (described_) return Data(number, line);
          described_ = true;
        }
        return;
      case State::Data:
        if (IsPlusRow(line)) return Close(number);
        return Data(number, line);
      // Once an instance is closed, only blank lines, plus rows and the next "instance" line may
      // follow, so stray data is refused, not dropped.
      case State::Between:
        if (IsPlusRow(line)) return;
        throw ProblemFormatError(Where(number) + "expected \"instance NAME\" after the instance " +
                                 Printable(instances_.back().name));
    }
  }

  std::vector<NamedProblem> Finish() {
    if (!claimed_) throw ProblemFormatError(name_ + ": no \"instance NAME\" line");
    // The last instance may end with the input instead of a plus row; in the state Between it is
    // closed already.
    if (state_ == State::Heading || state_ == State::Data) Close(0);
    return std::move(instances_);
  }

  // Whether the input shows a collection even where it does not read.
  bool Claimed() const { return claimed_; }

 private:
  enum class State { Preamble, Heading, Data, Between };

  // The place in messages: the line, or for 0 the input's end.
  std::string Where(long long number) const {
    return name_ + (number ? ":" + std::to_string(number) : "") + ": ";
  }

  void Open(long long number, const std::vector<std::string_view>& words) {
    // Set before the checks, so that a faulty "instance" line still makes this parser's refusal
    // the one shown.
    claimed_ = true;
    // The instance before must be closed first, as Close works on the last element and on the
    // parser, both of which are replaced below.
    if (state_ == State::Heading || state_ == State::Data) Close(number);
    if (words.size() != 2) throw ProblemFormatError(Where(number) + "expected \"instance NAME\"");
    const std::string name(words[1]);
    // try_emplace leaves an earlier entry as it is, so the message can give the line where the
    // name first stood.
    if (const auto [earlier, added] = opened_at_.try_emplace(name, number); !added)
      throw ProblemFormatError(Where(number) + "the instance " + Printable(name) + " is there twice (line " +
                               std::to_string(earlier->second) + ")");
    instances_.push_back({name, {}});
    // Each instance gets a fresh parser. It is given the file's name, not the instance's, which
    // Close relies on when it cuts the message.
    parser_.emplace(name_, max_count_);
    state_ = State::Heading;
    described_ = false;
    data_seen_ = false;
  }

  void Data(long long number, std::string_view line) {
    state_ = State::Data;
    data_seen_ = true;
    // The number is the line's place in the whole file, so the parser's own messages point there.
    parser_->Line(number, line);
  }

  // The instance ends before line `number` (0: at the input's end).
  void Close(long long number) {
    const std::string& name = instances_.back().name;
    if (!data_seen_)
      throw ProblemFormatError(Where(number) + "the instance " + Printable(name) + " holds no problem");
    // Finish's message must begin with name_ and ": ", which are cut off: for "set.txt", the first
    // 9 characters. The instance's name then goes before the reason.
    try {
      instances_.back().problem = parser_->Finish();
    } catch (const ProblemFormatError& e) {
      // "<name>: <reason>" said of the instance, where it ends.
      const std::string reason = std::string(e.what()).substr(name_.size() + 2);
      throw ProblemFormatError(Where(number) + "the instance " + Printable(name) + ": " + reason);
    }
    state_ = State::Between;
  }

  std::string name_;
  int max_count_;
  State state_ = State::Preamble;
  bool claimed_ = false;    // an "instance" line has been read
  bool described_ = false;  // the instance's description line has been read
  bool data_seen_ = false;
  // Empty until the first "instance" line.
  std::optional<StandardFormParser> parser_;
  std::vector<NamedProblem> instances_;
  std::map<std::string, long long> opened_at_;  // each instance's "instance" line
};

// One form's reading of the input: what it read, or why it could not.
template <class Parser>
struct Attempt {
  Parser parser;
  std::optional<std::string> refusal;

  void Line(long long number, std::string_view line) {
    // After a refusal the parser gets no more lines: it stopped partway, and its first complaint
    // is the one to keep.
    if (refusal) return;
    try {
      parser.Line(number, line);
    } catch (const ProblemFormatError& e) {
      refusal = e.what();
    }
  }
  // An empty result means that refusal is set, whether by an earlier line or by finish itself.
  // ReadForms depends on this when it reads the refusals.
  template <class Finish>
  auto Result(Finish finish) -> std::optional<decltype(finish(parser))> {
    if (refusal) return std::nullopt;
    try {
      return finish(parser);
    } catch (const ProblemFormatError& e) {
      refusal = e.what();
      return std::nullopt;
    }
  }
};

template <class Reader>
InstanceFile ReadForms(const std::string& name, int max_count, Reader read_lines) {
  const std::string shown = Printable(name);
  Attempt<StandardFormParser> standard{StandardFormParser(shown, max_count), {}};
  Attempt<TaillardParser> taillard{TaillardParser(shown, max_count), {}};
  Attempt<CollectionParser> collection{CollectionParser(shown, max_count), {}};
  // Only a failure of the reading itself is caught here; what the parsers refuse stays in their
  // Attempt.
  try {
    read_lines([&](long long number, std::string_view line) {
      standard.Line(number, line);
      taillard.Line(number, line);
      collection.Line(number, line);
      return true;
    });
  } catch (const InputError& e) {
    throw ProblemFormatError(e.what());
  }
  // The order settles an input that more than one form would accept. The standard and Taillard
  // forms hold no name, so it is left empty for the caller to supply.
  if (auto problem = standard.Result([](StandardFormParser& p) { return p.Finish(); }))
    return {InstanceForm::Standard, {{"", std::move(*problem)}}};
  if (auto problem = taillard.Result([](TaillardParser& p) { return p.Finish(); }))
    return {InstanceForm::Taillard, {{"", std::move(*problem)}}};
  if (auto instances = collection.Result([](CollectionParser& p) { return p.Finish(); }))
    return {InstanceForm::Collection, std::move(*instances)};
  // All three have refused by now. An "instance" line is looked at first, then a Taillard heading
  // or row; an input showing neither is refused as a standard file.
  if (collection.parser.Claimed()) throw ProblemFormatError(*collection.refusal);
  if (taillard.parser.Claimed()) throw ProblemFormatError(*taillard.refusal);
  throw ProblemFormatError(*standard.refusal);
}

}  // namespace

const char* InstanceFormName(InstanceForm form) {
  switch (form) {
    case InstanceForm::Standard:
      return "standard";
    case InstanceForm::Taillard:
      return "taillard";
    case InstanceForm::Collection:
      // Leaves the switch for the last return, so every path gives a name.
      break;
  }
  return "or-library";
}

InstanceFile ReadInstanceFile(const std::string& path, int max_count) {
  return ReadForms(path, max_count, [&](const LineHandler& on_line) {
    ReadFileLines(path, ProblemTextLimits(max_count), on_line);
  });
}

InstanceFile ReadInstanceText(std::string_view text, const std::string& name, int max_count) {
  return ReadForms(name, max_count, [&](const LineHandler& on_line) {
    ReadTextLines(text, name, ProblemTextLimits(max_count), on_line);
  });
}

std::string TaillardFormText(const BenchmarkInstance& problem) {
  std::string text = std::to_string(problem.JobNum) + " " + std::to_string(problem.MachineNum) + "\n";
  // The first pass writes the times, the second the machines from 1. One job with time 5 on
  // machine 0 and then 7 on machine 1 gives the lines "1 2", "5 7" and "1 2".
  for (const bool machines : {false, true}) {
    for (int j = 0; j < problem.JobNum; ++j) {
      for (int k = 0; k < problem.MachineNum; ++k) {
        const BenchmarkPair& pair = problem.Pair(j, k);
        text += (k ? " " : "") + std::to_string(machines ? pair.Machine + 1 : pair.Time);
      }
      text += "\n";
    }
  }
  return text;
}

std::string TaillardFormText(const BenchmarkInstance& problem, const InstanceHeading& heading) {
  // The '#' makes the heading a comment, which TaillardParser skips, so the text still reads back.
  return "# " + HeadingText(heading, problem.JobNum, problem.MachineNum) + "\n" + TaillardFormText(problem);
}
