/*
 * Reads makespan bounds from a tab-separated table or a JSON array into one common list, and looks
 * them up or compares them with the carried bounds. ReadBoundsFile picks the form from the first
 * character that is no blank. Both ways resolve names through CarriedInstance, so each listed
 * entry was found among the carried instances. KnownBoundsOf and BoundsComparisonText work from
 * that list. Errors leave as InputError with path and line; for JSON the line comes from an
 * iterator that counts line ends while the parser reads.
 */
#include "library/bounds_file.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

#include "library/bundled_instances.h"
#include "library/text_input.h"
#include "platform/printable.h"

namespace {

using Json = nlohmann::json;

// bks.json is about half a megabyte; it may come as one line.
constexpr LineLimits kBoundsFileLimits = {32 * 1024 * 1024, 32 * 1024 * 1024};

struct Carried {
  std::string name;
  int jobs = 0, machines = 0;
  MakespanBounds bounds{};
  // A view of a constant with static storage, so copies of the struct may outlive the lookup that
  // made them.
  std::string_view source;  // kBundledBoundsSource or kLargeSetBoundsSource
};

// The bundled instances are asked first, so a name found in both sets gets its bundled size and
// bounds. A null large set just leaves the second lookup out.
std::optional<Carried> CarriedInstance(std::string_view name, const LargeInstanceSet* large) {
  if (const BundledInstance* bundled = FindBundledInstance(name))
    return Carried{bundled->name, bundled->jobs, bundled->machines, bundled->bounds, kBundledBoundsSource};
  if (large)
    if (const LargeInstance* instance = large->Find(name))
      return Carried{instance->name, instance->jobs, instance->machines, instance->bounds,
                     kLargeSetBoundsSource};
  return std::nullopt;
}

std::string SizeText(int jobs, int machines) {
  return std::to_string(jobs) + " x " + std::to_string(machines);
}

// Holds the path in the form messages show it; the caller passes it through Printable first. At
// never returns, which is why callers may use an optional right after the check that calls it.
class FileError {
 public:
  explicit FileError(std::string shown_path) : shown_path_(std::move(shown_path)) {}
  [[noreturn]] void At(long long line, const std::string& what) const {
    throw InputError(shown_path_ + ":" + std::to_string(line) + ": " + what);
  }

 private:
  std::string shown_path_;
};

// A differing size means that the file's name stands for another problem, whose bounds must not be
// taken over. The name is passed in as the file gives it, the carried one as it is stored.
void CheckCarried(const FileError& error, long long line, std::string_view name, int jobs, int machines,
                  const Carried& carried) {
  if (jobs != carried.jobs || machines != carried.machines)
    error.At(line, std::string(name) + " is " + SizeText(jobs, machines) + " here, but Corvane's " +
                       carried.name + " is " + SizeText(carried.jobs, carried.machines));
}

// bks.json's instances once each; a bounds table's reader sees to its own.
void CheckOnce(const FileError& error, const std::vector<FileBounds>& read, const FileBounds& entry) {
  for (const FileBounds& earlier : read)
    if (earlier.name == entry.name)
      error.At(entry.line, entry.name + " is there twice (line " + std::to_string(earlier.line) + ")");
}

// The table's reader has already checked numbers, status and repeated names, so just the lookup
// and the size are left to check here. The two dates stay empty.
std::vector<FileBounds> TableBounds(std::string_view text, const std::string& path, const FileError& error,
                                    const LargeInstanceSet* large) {
  std::vector<FileBounds> read;
  for (const BoundsRow& row : ReadBoundsTsvText(text, path)) {
    const std::optional<Carried> carried = CarriedInstance(row.name, large);
    if (!carried)
      error.At(row.line, "'" + row.name +
                             "' is neither a bundled instance nor one of the large set (corvane-batch "
                             "--list-instances --all lists them)");
    CheckCarried(error, row.line, row.name, row.jobs, row.machines, *carried);
    read.push_back({row.name, row.bounds, "", "", row.line});
  }
  return read;
}

// The text read by nlohmann's parser through an iterator that counts the
// lines it has passed, so that each entry of the array can be placed.
class LineCountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  // Where the reading stands: the line of the next character, and whether
  // the last one read ended a line.
  struct Place {
    long long line = 1;
    bool after_line_end = false;
    // The line of the last character read: a token's last character, or for
    // a number the one after it, which the parser reads to find its end.
    long long LastRead() const { return after_line_end ? line - 1 : line; }
  };

  // The place is held by pointer because iterators are copied: the copies made while parsing must
  // all count into the one Place that ParseJson looks at. The Place has to outlive them.
  LineCountingIterator(const char* at, Place* place) : at_(at), place_(place) {}
  reference operator*() const { return *at_; }
  LineCountingIterator& operator++() {
    // Taken from the character being left, before the step forward; after it, at_ may be the end
    // and must not be read.
    place_->after_line_end = *at_ == '\n';
    place_->line += place_->after_line_end;
    ++at_;
    return *this;
  }
  LineCountingIterator operator++(int) {
    LineCountingIterator before = *this;
    // Goes through the prefix form, so a line end is counted once whichever form the parser uses.
    ++*this;
    return before;
  }
  // Compares positions alone. The end iterator shares the Place but is never advanced, so it
  // doesn't disturb the count.
  bool operator==(const LineCountingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  Place* place_;
};

// Where an element of bks.json's array and the keys of an object stand.
struct EntryLines {
  long long start = 0;
  std::map<std::string, long long> keys;
  // A key the object lacks gets the line where the entry starts, so an error about a missing field
  // still points at its entry.
  long long Of(const std::string& key) const {
    const auto found = keys.find(key);
    return found == keys.end() ? start : found->second;
  }
};

// nlohmann's reason without its prefix ("[json.exception.parse_error.101]
// parse error at line 1, column 2: ") and without the text it last read.
std::string ParseReason(const std::string& what) {
  std::string reason = what;
  // The prefix ends at the first colon followed by a blank; colons later in the reason are kept.
  if (const std::size_t colon = reason.find(": "); colon != std::string::npos) reason.erase(0, colon + 2);
  // Everything from here on goes, including whatever the parser adds after the quoted text.
  if (const std::size_t last = reason.find("; last read"); last != std::string::npos) reason.erase(last);
  return reason;
}

// The document, and in entries where each element of its top array stands.
Json ParseJson(std::string_view text, const FileError& error, std::vector<EntryLines>& entries) {
  Json document;
  LineCountingIterator::Place place;
  // The parser reports a token once it has read it: the token stands on the
  // line of the last character read.
  const Json::parser_callback_t note_lines = [&](int depth, Json::parse_event_t event, Json& value) {
    const long long line = place.LastRead();
    // Depth 1 is directly inside the top array. An element reports itself there once, as an
    // object's start, an array's start or a plain value, so entries gets one item per element, in
    // order; ScheduleOptBounds pairs them by index.
    if (depth == 1 && (event == Json::parse_event_t::object_start ||
                       event == Json::parse_event_t::array_start || event == Json::parse_event_t::value))
      entries.push_back({line, {}});
    // Depth 2 keys belong to the element itself; keys of objects nested in it, such as the records
    // of a bound, lie deeper and are left out.
    if (event == Json::parse_event_t::key && depth == 2 && !entries.empty() && value.is_string())
      entries.back().keys.emplace(value.get<std::string>(), line);
    // True keeps the value in the document; the callback is there to note lines and filters
    // nothing.
    return true;
  };
  try {
    document = Json::parse(LineCountingIterator(text.data(), &place),
                           LineCountingIterator(text.data() + text.size(), &place), note_lines);
  } catch (const Json::parse_error& e) {
    const std::size_t byte = std::min<std::size_t>(e.byte, text.size());
    const long long at =
        1 + std::count(text.begin(), text.begin() + std::ptrdiff_t(byte > 0 ? byte - 1 : 0), '\n');
    error.At(at, "not proper JSON: " + Printable(ParseReason(e.what())));
  }
  return document;
}

// Empty for anything but an integer in range; 20.0 is a floating-point number to the parser and is
// refused too. An unsigned value too large for long long turns negative in the conversion and
// fails the lower limit.
std::optional<int> Bound(const Json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  const long long bound = value.get<long long>();
  if (bound < 1 || bound > 2147483647) return std::nullopt;
  return int(bound);
}

// Checks the shape alone: ten characters, hyphens at 4 and 7, digits elsewhere. That fixed width
// is what lets NewestDate compare dates as strings.
bool IsDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// The newest date of a record of that value; records without a date in the
// form YYYY-MM-DD are passed over.
std::string NewestDate(const Json& entry, const char* data_key, const char* history_key, int value) {
  const Json* records = nullptr;
  // A key of the entry itself wins over the history object, which is looked at only when that key
  // is absent.
  if (const auto found = entry.find(data_key); found != entry.end()) {
    records = &*found;
  } else if (const auto history = entry.find("history"); history != entry.end() && history->is_object()) {
    if (const auto in = history->find(history_key); in != history->end()) records = &*in;
  }
  std::string newest;
  if (!records || !records->is_array()) return newest;
  for (const Json& record : *records) {
    if (!record.is_object()) continue;
    const auto found_value = record.find("value"), found_date = record.find("date");
    // An unusable value comes back from Bound as empty, which differs from every int, so such a
    // record is skipped rather than refused.
    if (found_value == record.end() || found_date == record.end() || Bound(*found_value) != value ||
        !found_date->is_string())
      continue;
    const std::string date = found_date->get<std::string>();
    // With year, month and day zero-padded in that order, the greater string is the later date;
    // the empty start value is below them all.
    if (IsDate(date)) newest = std::max(newest, date);
  }
  return newest;
}

// bks.json's size, "20 x 15".
std::optional<std::pair<int, int>> SizeOf(const Json& size) {
  if (!size.is_string()) return std::nullopt;
  int jobs = 0, machines = 0, end = 0;
  const std::string text = size.get<std::string>();
  // %n stores how many characters were consumed and does not add to the returned count. "20 x 15"
  // gives 2 and end 7, its full length; "20 x 15b" also gives 2 and 7 but is 8 long and is
  // refused. Blanks in the format match none as well, so "20x15" passes.
  if (std::sscanf(text.c_str(), "%d x %d%n", &jobs, &machines, &end) != 2 || std::size_t(end) != text.size())
    return std::nullopt;
  return std::pair{jobs, machines};
}

// Takes each element through the same order: shape, type, name, bounds, size, dates, repetition.
// The first failure throws, so what file holds by then is not handed to anyone.
void ScheduleOptBounds(std::string_view text, const FileError& error, const LargeInstanceSet* large,
                       BoundsFile& file) {
  std::vector<EntryLines> entries;
  const Json document = ParseJson(text, error, entries);
  if (!document.is_array())
    error.At(1, "expected bks.json's array of instances, found a JSON " + std::string(document.type_name()));
  std::size_t element = 0;
  for (const Json& entry : document) {
    const EntryLines& lines = entries.at(element++);
    if (!entry.is_object()) error.At(lines.start, "expected an object per instance");
    const auto name_field = entry.find("instance");
    if (name_field == entry.end() || !name_field->is_string())
      error.At(lines.start, "the entry has no \"instance\" name");
    // Comes before the lookup so that other problems' entries don't land in not_carried. An entry
    // without a type is treated as a job-shop one.
    if (const auto type = entry.find("type"); type != entry.end() && *type != "jobshop") continue;
    const std::string given = name_field->get<std::string>();
    std::optional<Carried> carried = CarriedInstance(given, large);
    // Taillard's job-shop instances, told from his flow-shop ones by "js".
    if (!carried && given.starts_with("ta") && given.ends_with("js"))
      carried = CarriedInstance(std::string_view(given).substr(0, given.size() - 2), large);
    if (!carried) {
      file.not_carried.push_back(given);
      continue;
    }
    const std::string shown = Printable(given);
    // Stored under the carried name, not the given one, so "ta01" and "ta01js" in one file meet as
    // the same instance in CheckOnce.
    FileBounds bounds{carried->name, {}, "", "", lines.Of("instance")};
    std::optional<int> value[2];
    const char* keys[2] = {"lower_bound", "upper_bound"};
    for (int i = 0; i < 2; ++i) {
      const auto found = entry.find(keys[i]);
      if (found != entry.end()) value[i] = Bound(*found);
      // Empty for a missing key as well as for a bad value; past this loop both values can be used
      // without a check.
      if (!value[i])
        error.At(lines.Of(keys[i]), shown + ": " + keys[i] + " is no whole number from 1 to 2147483647");
    }
    // Closed follows from the two bounds being equal; no status is read from the file.
    bounds.bounds = {*value[0], *value[1], *value[0] == *value[1]};
    if (bounds.bounds.lower > bounds.bounds.upper)
      error.At(lines.Of("lower_bound"), shown + ": the lower bound " + std::to_string(bounds.bounds.lower) +
                                            " is above the upper bound " +
                                            std::to_string(bounds.bounds.upper));
    // The size is optional: without it the entry is taken on its name alone.
    if (const auto size = entry.find("size"); size != entry.end()) {
      const std::optional<std::pair<int, int>> jobs_machines = SizeOf(*size);
      if (!jobs_machines) error.At(lines.Of("size"), shown + ": size is not \"JOBS x MACHINES\"");
      CheckCarried(error, lines.Of("size"), shown, jobs_machines->first, jobs_machines->second, *carried);
    }
    bounds.lower_date = NewestDate(entry, "lb_data", "lb", bounds.bounds.lower);
    bounds.upper_date = NewestDate(entry, "ub_data", "ub", bounds.bounds.upper);
    CheckOnce(error, file.instances, bounds);
    file.instances.push_back(std::move(bounds));
  }
}

}  // namespace

// The pointer leads into instances, so it holds only until that vector changes or the BoundsFile
// goes. Null when the name is not listed.
const FileBounds* BoundsFile::Find(std::string_view name) const {
  for (const FileBounds& entry : instances)
    if (entry.name == name) return &entry;
  return nullptr;
}

const char* BoundsFileFormName(BoundsFileForm form) {
  return form == BoundsFileForm::Table ? "bounds table" : "bks.json";
}

BoundsFile ReadBoundsFile(const std::string& path, const LargeInstanceSet* large, std::string* kept) {
  std::string text = ReadFileText(path, kBoundsFileLimits);
  const FileError error(Printable(path));
  BoundsFile file{path, BoundsFileForm::Table, {}, {}};
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  // An opening brace also goes the JSON way, where it gets the message about the expected array. A
  // file that is empty or all blanks goes to the table reader, which refuses it for want of a
  // header.
  if (first != std::string::npos && (text[first] == '[' || text[first] == '{')) {
    file.form = BoundsFileForm::ScheduleOpt;
    ScheduleOptBounds(text, error, large, file);
  } else {
    file.instances = TableBounds(text, path, error, large);
  }
  // Moved last, since both readers work on views of text; the result holds strings of its own.
  // When reading throws, kept is left untouched.
  if (kept) *kept = std::move(text);
  return file;
}

// An entry of the file replaces the carried bounds as a whole, even where it is weaker; the two
// are never mixed. Both pointers may be null.
std::optional<KnownBounds> KnownBoundsOf(std::string_view name, const BoundsFile* file,
                                         const LargeInstanceSet* large) {
  if (file)
    if (const FileBounds* entry = file->Find(name))
      return KnownBounds{entry->bounds, file->path, entry->lower_date, entry->upper_date};
  if (const std::optional<Carried> carried = CarriedInstance(name, large))
    return KnownBounds{carried->bounds, std::string(carried->source), std::string(kCarriedBoundsDate),
                       std::string(kCarriedBoundsDate)};
  return std::nullopt;
}

namespace {

std::string DateText(const std::string& date) { return date.empty() ? "-" : date; }

}  // namespace

// The large set must hold every instance that the file's reading found in one, normally by being
// the same set: the lookup below is used without a check.
std::string BoundsComparisonText(const BoundsFile& file, const LargeInstanceSet* large) {
  struct Change {
    const FileBounds* entry;
    MakespanBounds carried;
  };
  std::vector<Change> changes;
  std::size_t width = std::string_view("instance").size();
  for (const FileBounds& entry : file.instances) {
    const MakespanBounds carried = CarriedInstance(entry.name, large)->bounds;
    // Closed needs no comparison of its own, since in both forms read here it goes with equal
    // bounds.
    if (carried.lower == entry.bounds.lower && carried.upper == entry.bounds.upper) continue;
    changes.push_back({&entry, carried});
    width = std::max(width, entry.name.size());
  }
  std::string text = Printable(file.path) + " (" + BoundsFileFormName(file.form) +
                     ") against the bounds Corvane carries (ScheduleOpt, " + std::string(kCarriedBoundsDate) +
                     "): ";
  const std::string named = std::to_string(file.instances.size()) + " instance" +
                            (file.instances.size() == 1 ? "" : "s") + " of Corvane's";
  if (changes.empty()) {
    text += "no bound changes; the file names " + named + ", each with the bounds carried\n";
  } else {
    text += std::to_string(changes.size()) + " of the " + named + " it names change\n";
    // With ten-digit bounds, the columns after the name take at most 80 characters, so a name of
    // up to 79 fits; snprintf cuts a longer row instead of overrunning.
    char line[160];
    std::snprintf(line, sizeof line, "%-*s %9s %9s %9s %9s  %-10s  %-10s  %s\n", int(width), "instance",
                  "old lower", "new lower", "old upper", "new upper", "lower date", "upper date", "note");
    text += line;
    for (const Change& change : changes) {
      const FileBounds& entry = *change.entry;
      // One weaker side is enough, and it outranks a closing: carried 1200 to 1250 against 1190
      // and 1190 in the file reads "looser", not "now closed".
      const bool looser =
          entry.bounds.lower < change.carried.lower || entry.bounds.upper > change.carried.upper;
      const char* note = looser                                          ? "looser"
                         : entry.bounds.closed && !change.carried.closed ? "now closed"
                                                                         : "";
      std::snprintf(line, sizeof line, "%-*s %9d %9d %9d %9d  %-10s  %-10s  %s", int(width),
                    entry.name.c_str(), change.carried.lower, entry.bounds.lower, change.carried.upper,
                    entry.bounds.upper, DateText(entry.lower_date).c_str(),
                    DateText(entry.upper_date).c_str(), note);
      std::string row = line;
      // An empty note leaves padding at the end of the row. The numbers guarantee a character that
      // is no blank, so the search always finds one.
      row.erase(row.find_last_not_of(' ') + 1);
      text += row + "\n";
    }
  }
  if (!file.not_carried.empty()) {
    text += std::to_string(file.not_carried.size()) + " job-shop instance" +
            (file.not_carried.size() == 1 ? " that the file names is" : "s that the file names are") +
            " not carried by Corvane and passed over:";
    for (const std::string& name : file.not_carried) text += " " + Printable(name);
    text += "\n";
  }
  return text;
}
