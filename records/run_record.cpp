#include "records/run_record.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <set>

#include "platform/printable.h"
#include "records/csv_text.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

template <class T>
Json OrNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json();
}

// The JSON text of the value, as dump() writes it; a byte that is not UTF-8
// (which a record's writers never give it) is written as U+FFFD, so that
// the text stays JSON instead of raising.
std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The keys of one object of a record, each read with its type and range; a
// refusal names the record and the key ("instance.upper_bound").
class Fields {
 public:
  // The object and the source are held by reference, so both must outlive this view and the views
  // Object makes from it. A prefix that is not empty ends in a dot.
  Fields(const Json& object, const std::string& source, std::string prefix = "")
      : object_(object), source_(source), prefix_(std::move(prefix)) {}

  const Json* Find(const char* key) const {
    const auto it = object_.find(key);
    return it == object_.end() || it->is_null() ? nullptr : &*it;
  }
  const Json& Required(const char* key) const {
    const Json* value = Find(key);
    if (!value) Fail(key, "is missing");
    return *value;
  }
  std::string Text(const char* key) const {
    const Json& value = Required(key);
    if (!value.is_string()) Fail(key, "is not a string");
    return value.get<std::string>();
  }
  std::optional<std::string> OptionalText(const char* key) const {
    if (!Find(key)) return std::nullopt;
    return Text(key);
  }
  std::int64_t Integer(const char* key, std::int64_t low, std::int64_t high) const {
    return WholeNumber(Required(key), key, low, high);
  }
  std::optional<std::int64_t> OptionalInteger(const char* key, std::int64_t low, std::int64_t high) const {
    if (!Find(key)) return std::nullopt;
    return Integer(key, low, high);
  }
  // A whole number from low to high: a fraction, a text or a number beyond
  // the range is refused.
  std::int64_t WholeNumber(const Json& value, const char* key, std::int64_t low, std::int64_t high) const {
    if (!value.is_number_integer()) Fail(key, "is not a whole number");
    const bool beyond = value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(kLargest);
    const bool in_range = !beyond && value.get<std::int64_t>() >= low && value.get<std::int64_t>() <= high;
    if (!in_range)
      Fail(key, "is " + value.dump() + ", outside " + std::to_string(low) + " to " + std::to_string(high));
    return value.get<std::int64_t>();
  }
  double Number(const char* key, double low) const {
    const Json& value = Required(key);
    if (!value.is_number()) Fail(key, "is not a number");
    if (value.get<double>() < low) Fail(key, "is " + value.dump() + ", below " + ShortestText(low));
    return value.get<double>();
  }
  std::optional<double> OptionalNumber(const char* key, double low) const {
    if (!Find(key)) return std::nullopt;
    return Number(key, low);
  }
  std::optional<bool> OptionalBoolean(const char* key) const {
    const Json* value = Find(key);
    if (value && !value->is_boolean()) Fail(key, "is neither true nor false");
    return value ? std::optional<bool>(value->get<bool>()) : std::nullopt;
  }
  Fields Object(const char* key) const {
    const Json& value = Required(key);
    if (!value.is_object()) Fail(key, "is not an object");
    return Fields(value, source_, prefix_ + key + ".");
  }
  [[noreturn]] void Fail(const char* key, const std::string& what) const {
    throw RecordError(source_ + ": \"" + prefix_ + key + "\" " + what);
  }

 private:
  const Json& object_;
  const std::string& source_;
  std::string prefix_;
};

// The keys of each object the format knows; others are passed over.
using KeyTable = std::vector<std::string_view>;
const KeyTable kTopKeys = {"format",
                           "corvane_version",
                           "experiment",
                           "index",
                           "instance",
                           "setup",
                           "budgets",
                           "seed",
                           "host",
                           "cpu",
                           "started",
                           "status",
                           "error",
                           "best",
                           "generation",
                           "evaluations",
                           "ms",
                           "generations_run",
                           "evaluations_run",
                           "stop_reason",
                           "gap",
                           "gap_to_trivial_lower_bound",
                           "schedule",
                           "trace"};
const KeyTable kInstanceKeys = {"name",
                                "sha256",
                                "jobs",
                                "machines",
                                "lower_bound",
                                "upper_bound",
                                "closed",
                                "bounds_source",
                                "lower_bound_date",
                                "upper_bound_date",
                                "trivial_lower_bound",
                                "format"};
const KeyTable kSetupKeys = [] {
  KeyTable keys = {"name"};
  keys.insert(keys.end(), kParameterNames.begin(), kParameterNames.end());
  return keys;
}();
const KeyTable kBudgetKeys = {"target", "stagnation", "max_evaluations", "time_limit"};
const KeyTable kOperationKeys = {"job", "operation", "machine", "start", "end"};
const KeyTable kTraceKeys = {"best", "average"};

int KeyIndex(const KeyTable& keys, std::string_view key) {
  return int(std::find(keys.begin(), keys.end(), key) - keys.begin());
}

// The largest number of an operation (15 digits), which keeps the schedule's
// sums exact; its times are checked against "best" later.
constexpr std::int64_t kLargestOperationNumber = 999999999999999;

// What a container met in a record is.
enum class Role {
  Top,          // the record
  Object,       // "instance", "setup" or "budgets", kept for their fields
  Kept,         // a container where a field's value is, kept for its check to refuse
  Ignored,      // the value of a key the format does not know, or inside one: not kept
  Schedule,     // the array of operations
  Operation,    // one of them, its numbers taken as they come
  Trace,        // "trace"
  TraceValues,  // its "best" or "average", the numbers taken as they come
};

struct Container {
  Role role;
  bool array;
  const KeyTable* keys = nullptr;                 // an object's known keys
  std::uint64_t seen = 0;                         // those met, one bit each
  std::unique_ptr<std::set<std::string>> others;  // the other keys met
  int key = -1;                                   // the known key whose value comes next, or -1
  bool best = false;                              // TraceValues: of "best", else of "average"
  GivenOperation row{};                           // Operation: its numbers
  unsigned fields = 0;                            // Operation: those met, one bit each
  Json* json = nullptr;                           // where it is in the document, when it is kept
  std::string pending;                            // the key of the value it keeps next
};

// The bytes of a record, handed to the parser a byte at a time from a text
// or a file read a block at a time (the text kept too when asked), counted
// for the bound on a record's length.
class RecordInput {
 public:
  RecordInput(std::string_view text, const std::string& source)
      : length(text.size()), source_(source), data_(text.data()), size_(text.size()), handed_(text.size()) {}
  // length: the file's, as the system tells it.
  RecordInput(int fd, std::size_t file_length, std::string* copy, const std::string& source)
      : length(file_length), source_(source), fd_(fd), copy_(copy), buffer_(new char[kBlock]) {}

  // An input iterator over the bytes, for nlohmann's parse: every copy moves
  // with the others; a default one is the end.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    explicit Iterator(RecordInput* input = nullptr) : input_(input) {}
    reference operator*() const { return input_->data_[input_->at_]; }
    Iterator& operator++() {
      ++input_->at_;
      return *this;
    }
    Iterator operator++(int) {
      const Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return AtEnd() == other.AtEnd(); }

   private:
    bool AtEnd() const { return !input_ || (input_->at_ == input_->size_ && !input_->Refill()); }
    RecordInput* input_;
  };
  Iterator begin() { return Iterator(this); }
  Iterator end() { return Iterator(); }

  // The bytes the parser has taken so far.
  std::size_t Taken() const { return handed_ - (size_ - at_); }
  // Raises RecordError when the bytes taken are more than a record with so
  // many trace values and operations may have; slack: what a parser may
  // hold before it can tell (a long text, or a number not yet ended).
  void CheckLength(std::size_t bytes, std::size_t slack = 0) const {
    if (bytes > kRecordTextLimit + trace_values * (kTraceTextPerGeneration / 2) +
                    operations * kScheduleTextPerOperation + slack)
      RefuseLength();
  }
  std::size_t trace_values = 0;  // met so far, kept up by the parser
  std::size_t operations = 0;    // likewise
  const std::size_t length;      // of the whole text

 private:
  [[noreturn]] void RefuseLength() const {
    throw RecordError(source_ + ": longer than a run record can be (" + std::to_string(kRecordTextLimit) +
                      " bytes besides its trace and its schedule, " +
                      std::to_string(kTraceTextPerGeneration) + " per generation of its trace and " +
                      std::to_string(kScheduleTextPerOperation) + " per operation of its schedule)");
  }

  // The next block of the file; false at its end.
  bool Refill() {
    if (fd_ < 0) return false;
    ssize_t got;
    while ((got = read(fd_, buffer_.get(), kBlock)) < 0 && errno == EINTR) {
    }
    if (got < 0) throw RecordError(source_ + ": cannot be read (" + std::strerror(errno) + ")");
    if (got == 0) return false;
    if (copy_) copy_->append(buffer_.get(), std::size_t(got));
    handed_ += std::size_t(got);
    // What is held is bounded: a record that keeps the bound up to its next
    // key or value is far within this.
    CheckLength(handed_, kRecordTextLimit);
    data_ = buffer_.get();
    at_ = 0;
    size_ = std::size_t(got);
    return true;
  }

  static constexpr std::size_t kBlock = 1 << 16;
  const std::string& source_;
  int fd_ = -1;
  std::string* copy_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  const char* data_ = nullptr;
  std::size_t at_ = 0, size_ = 0;  // the next byte of data_, and how many it holds
  std::size_t handed_ = 0;         // the bytes of the record in data_ and before
};

// A value the parser met that is no container, as nlohmann hands it on.
struct Scalar {
  enum class Kind { Null, Boolean, Integer, Unsigned, Float, Text, Binary } kind;
  std::int64_t integer = 0;
  std::uint64_t whole = 0;  // Unsigned
  double number = 0;        // Float
  bool IsWhole() const { return kind == Kind::Integer || kind == Kind::Unsigned; }
  // The whole number, or none beyond the range of one.
  std::optional<std::int64_t> Whole() const {
    if (kind == Kind::Integer) return integer;
    if (kind == Kind::Unsigned && whole <= std::uint64_t(kLargest)) return std::int64_t(whole);
    return std::nullopt;
  }
  std::string Text() const {
    return kind == Kind::Unsigned ? std::to_string(whole) : std::to_string(integer);
  }
};

// Reads a record through nlohmann's SAX interface (json_sax, public): the
// small fields are kept as JSON for Fields to check; the schedule's
// operations and the trace's values are taken as they come, checked, and
// kept only when the reading asks, so that a record of millions of
// generations costs a reader that needs no trace nothing of it, and no
// document is built of the thousands of numbers of a schedule. Also
// refuses a key given twice.
class RecordParser : public nlohmann::json_sax<Json> {
 public:
  RecordParser(RecordInput& input, const std::string& source, const RecordReading& reading)
      : input_(input), source_(source), reading_(reading) {}

  Json Parse() {
    Json::sax_parse(input_.begin(), input_.end(), this);
    input_.CheckLength(input_.Taken());
    return std::move(document_);
  }

  bool schedule_met = false, trace_met = false, best_met = false, average_met = false;
  std::vector<GivenOperation> schedule;
  std::vector<std::int64_t> trace_best;
  std::vector<double> trace_average;
  std::size_t best_count = 0, average_count = 0;
  std::int64_t last_best = 0;  // the trace's last best

  bool null() override {
    return Value({Scalar::Kind::Null}, [] { return Json(); });
  }
  bool boolean(bool value) override {
    return Value({Scalar::Kind::Boolean}, [=] { return Json(value); });
  }
  bool number_integer(number_integer_t value) override {
    return Value({Scalar::Kind::Integer, value}, [=] { return Json(value); });
  }
  bool number_unsigned(number_unsigned_t value) override {
    return Value({Scalar::Kind::Unsigned, 0, value}, [=] { return Json(value); });
  }
  bool number_float(number_float_t value, const string_t&) override {
    return Value({Scalar::Kind::Float, 0, 0, value}, [=] { return Json(value); });
  }
  bool string(string_t& value) override {
    return Value({Scalar::Kind::Text}, [&] { return Json(std::move(value)); });
  }
  bool binary(binary_t&) override {
    return Value({Scalar::Kind::Binary}, [] { return Json(); });
  }
  bool start_object(std::size_t) override { return Open(false); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& key) override { return Key(key); }
  bool parse_error(std::size_t, const std::string&, const Json::exception& error) override {
    // 406: "number overflow parsing '1e400'"
    if (error.id != 406)
      throw RecordError(source_ + ": not valid JSON (" + PrintableExcerpt(error.what()) + ")");
    const std::string what = error.what();
    const std::size_t open = what.find('\''), close = what.rfind('\'');
    const std::string number = open < close ? what.substr(open + 1, close - open - 1) : "a number";
    Fail(KeyPath(), "is " + PrintableExcerpt(number) + ", beyond the range of a number");
  }

 private:
  [[noreturn]] void Fail(const std::string& key, const std::string& what) const {
    throw RecordError(source_ + ": \"" + PrintableExcerpt(key) + "\" " + what);
  }

  // The keys from the record down to the one being read.
  std::string KeyPath() const {
    std::string path;
    for (const std::string& key : keys_)
      if (!key.empty()) path += (path.empty() ? "" : ".") + key;
    return path;
  }

  // Each key and value is met with the bytes before it within the bound of
  // a record's length (the one byte after a number, which tells its end, not
  // counted).
  void CheckLength() const { input_.CheckLength(input_.Taken() - 1); }

  std::string_view KeyOf(const Container& object) const {
    return object.key >= 0 ? (*object.keys)[std::size_t(object.key)] : "";
  }

  [[noreturn]] void TraceValueFault(bool best) const {
    if (best) Fail("trace.best", "is not a whole number");
    Fail("trace.average", "holds a value that is not a number");
  }

  // What a container opened in parent is, or the fault of one there.
  Role RoleIn(const Container& parent, bool array) const {
    const std::string_view key = KeyOf(parent);
    switch (parent.role) {
      case Role::Top:
        if (parent.key < 0) return Role::Ignored;
        if (key == "instance" || key == "setup" || key == "budgets") return array ? Role::Kept : Role::Object;
        if (key == "schedule") {
          if (!array) Fail("schedule", "is not an array of operations");
          return Role::Schedule;
        }
        if (key == "trace") {
          if (array) Fail("trace", "is not an object");
          return Role::Trace;
        }
        return Role::Kept;
      case Role::Object:
        return parent.key < 0 ? Role::Ignored : Role::Kept;
      case Role::Kept:
        return Role::Kept;
      case Role::Ignored:
        return Role::Ignored;
      case Role::Schedule:
        if (array) Fail("schedule", "holds an array where an operation is");
        return Role::Operation;
      case Role::Operation:
        if (parent.key < 0) return Role::Ignored;
        Fail("schedule", "holds an operation whose \"" + std::string(key) + "\" is not a whole number");
      case Role::Trace:
        if (parent.key < 0) return Role::Ignored;
        if (!array)
          Fail("trace", key == "best" ? "has no array of whole numbers \"best\""
                                      : "has no array of numbers \"average\"");
        return Role::TraceValues;
      case Role::TraceValues:
        TraceValueFault(parent.best);
    }
    return Role::Ignored;
  }

  // Whether a value met in the container goes into the document: the
  // fields Fields reads, and what is in their place, whatever it is.
  static bool Keeps(const Container& container) {
    switch (container.role) {
      case Role::Top: {
        static const int schedule = KeyIndex(kTopKeys, "schedule"), trace = KeyIndex(kTopKeys, "trace");
        return container.key >= 0 && container.key != schedule && container.key != trace;
      }
      case Role::Object:
        return container.key >= 0;
      case Role::Kept:
        return true;
      default:
        return false;
    }
  }

  // The value put into the document where the container holds it now.
  Json* Put(Container& container, Json value) {
    if (container.array) {
      container.json->push_back(std::move(value));
      return &container.json->back();
    }
    return &((*container.json)[container.pending] = std::move(value));
  }

  // Where an array holds what is met, its key in the path is none.
  void InArray(const Container& parent) {
    if (parent.array && parent.role != Role::Schedule) SetKey("");
  }

  bool Open(bool array) {
    CheckLength();
    Container container{Role::Top, array, nullptr, 0, nullptr, -1, false, {}, 0, nullptr, {}};
    if (stack_.empty()) {
      document_ = array ? Json::array() : Json::object();
      container.json = &document_;
      // The contents of anything but an object are no record's.
      if (array) container.role = Role::Ignored;
    } else {
      Container& parent = stack_.back();
      InArray(parent);
      container.role = RoleIn(parent, array);
      if (container.role == Role::Schedule) schedule_met = true;
      if (container.role == Role::Trace) trace_met = true;
      if (container.role == Role::TraceValues) {
        container.best = KeyOf(parent) == "best";
        (container.best ? best_met : average_met) = true;
        // Room for the generations the record says it ran (each value takes
        // two bytes of its text at least), so that a long trace is not held
        // twice while its vector grows.
        if (reading_.trace)
          container.best ? trace_best.reserve(Expected()) : trace_average.reserve(Expected());
      }
      if (container.role == Role::Object) {
        const std::string_view key = KeyOf(parent);
        container.keys = key == "instance" ? &kInstanceKeys : key == "setup" ? &kSetupKeys : &kBudgetKeys;
      }
      if (Keeps(parent)) container.json = Put(parent, array ? Json::array() : Json::object());
    }
    if (container.role == Role::Top) container.keys = &kTopKeys;
    if (container.role == Role::Operation) container.keys = &kOperationKeys;
    if (container.role == Role::Trace) container.keys = &kTraceKeys;
    stack_.push_back(std::move(container));
    return true;
  }

  bool Close() {
    const Container& closed = stack_.back();
    if (closed.role == Role::Operation) {
      for (std::size_t i = 0; i < kOperationKeys.size(); ++i)
        if (!(closed.fields & (1u << i)))
          Fail("schedule", "holds an operation without \"" + std::string(kOperationKeys[i]) + "\"");
      schedule.push_back(closed.row);
      ++input_.operations;
    }
    stack_.pop_back();
    keys_.resize(std::min(keys_.size(), stack_.size()));
    return true;
  }

  void SetKey(const std::string& key) {
    keys_.resize(stack_.size());
    keys_.back() = key;
  }

  bool Key(const std::string& key) {
    CheckLength();
    Container& object = stack_.back();
    const bool operation = object.role == Role::Operation;
    if (!operation) SetKey(key);
    object.key = operation ? OperationKey(key) : -1;
    if (object.keys && !operation)
      for (std::size_t i = 0; i < object.keys->size() && object.key < 0; ++i)
        if ((*object.keys)[i] == key) object.key = int(i);
    bool again = false;
    if (object.key >= 0) {
      again = (object.seen >> object.key & 1) != 0;
      object.seen |= std::uint64_t(1) << object.key;
    } else {
      if (!object.others) object.others = std::make_unique<std::set<std::string>>();
      again = !object.others->insert(key).second;
    }
    if (again && operation)
      Fail("schedule", "holds an operation with \"" + PrintableExcerpt(key) + "\" twice");
    if (again) Fail(KeyPath(), "is there twice");
    if (Keeps(object)) object.pending = key;
    return true;
  }

  // The place of an operation's key in kOperationKeys, or -1: the keys of
  // thousands of operations, told apart by their length and first letter,
  // then compared byte by byte (a call of memcmp costs more than these).
  static int OperationKey(std::string_view key) {
    const auto is = [&](std::string_view known) {
      for (std::size_t i = 0; i < known.size(); ++i)
        if (key[i] != known[i]) return false;
      return true;
    };
    switch (key.size()) {
      case 3:
        return key[0] == 'j' ? (is("job") ? 0 : -1) : is("end") ? 4 : -1;
      case 9:
        return is("operation") ? 1 : -1;
      case 7:
        return is("machine") ? 2 : -1;
      case 5:
        return is("start") ? 3 : -1;
      default:
        return -1;
    }
  }

  template <class Make>
  bool Value(const Scalar& value, const Make& make) {
    CheckLength();
    if (stack_.empty()) {
      document_ = make();
      return true;
    }
    Container& parent = stack_.back();
    InArray(parent);
    switch (parent.role) {
      case Role::Operation:
        return OperationNumber(parent, value);
      case Role::TraceValues:
        return TraceValue(parent.best, value);
      case Role::Schedule:
        Fail("schedule", "holds a value where an operation is");
      case Role::Trace:
        // A null stands for a key that is not there.
        if (parent.key >= 0 && value.kind != Scalar::Kind::Null) RoleIn(parent, false);
        return true;
      case Role::Top: {
        const std::string_view key = KeyOf(parent);
        const bool null = value.kind == Scalar::Kind::Null;
        if (key == "schedule" && !null) Fail("schedule", "is not an array of operations");
        if (key == "trace" && !null) Fail("trace", "is not an object");
        if (key == "generations_run" && value.Whole()) generations_run_ = *value.Whole();
        break;
      }
      default:
        break;
    }
    if (Keeps(parent)) Put(parent, make());
    return true;
  }

  bool OperationNumber(Container& operation, const Scalar& value) {
    if (operation.key < 0) return true;
    const std::string_view key = kOperationKeys[std::size_t(operation.key)];
    const auto what = [&] { return "holds an operation whose \"" + std::string(key) + "\" "; };
    if (!value.IsWhole()) Fail("schedule", what() + "is not a whole number");
    const std::optional<std::int64_t> number = value.Whole();
    if (!number || *number < -kLargestOperationNumber || *number > kLargestOperationNumber)
      Fail("schedule", what() + "is " + value.Text() + ", beyond 15 digits");
    std::int64_t* const fields[] = {&operation.row.job, &operation.row.operation, &operation.row.machine,
                                    &operation.row.start, &operation.row.end};
    *fields[operation.key] = *number;
    operation.fields |= 1u << operation.key;
    return true;
  }

  bool TraceValue(bool best, const Scalar& value) {
    ++input_.trace_values;
    if (best) {
      ++best_count;
      if (!value.IsWhole()) TraceValueFault(true);
      const std::optional<std::int64_t> number = value.Whole();
      if (!number || *number < 0 || *number > kMaxMakespan)
        Fail("trace.best", "is " + value.Text() + ", outside 0 to " + std::to_string(kMaxMakespan));
      last_best = *number;
      if (reading_.trace) trace_best.push_back(last_best);
    } else {
      ++average_count;
      if (!value.IsWhole() && value.kind != Scalar::Kind::Float) TraceValueFault(false);
      const double number = value.kind == Scalar::Kind::Float     ? value.number
                            : value.kind == Scalar::Kind::Integer ? double(value.integer)
                                                                  : double(value.whole);
      if (reading_.trace) trace_average.push_back(number);
    }
    return true;
  }

  std::size_t Expected() const {
    return std::size_t(std::clamp<std::int64_t>(generations_run_, 0, std::int64_t(input_.length / 2)));
  }

  RecordInput& input_;
  const std::string& source_;
  const RecordReading& reading_;
  std::int64_t generations_run_ = 0;  // as met so far
  Json document_;
  std::vector<Container> stack_;   // the containers open, the record first
  std::vector<std::string> keys_;  // the key being read at each depth ("" in an array)
};

// Whether the text is a date as YYYY-MM-DD writes it.
bool IsDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

std::string Listed(const std::array<const char*, kStopReasons.size()>& words) {
  std::string list;
  for (std::size_t i = 0; i < words.size(); ++i) list += std::string(i ? ", " : "") + words[i];
  return list;
}

// Every check of a record, from the input given.
RunRecord ReadRecord(RecordInput& input, const std::string& source, const RecordReading& reading) {
  RecordParser parser(input, source, reading);
  const Json document = parser.Parse();
  if (!document.is_object()) throw RecordError(source + ": not a run record (not a JSON object)");
  const Fields fields(document, source);
  const std::string format = fields.Text("format");
  if (format != kRecordFormat)
    throw RecordError(source + ": format \"" + PrintableExcerpt(format) + "\" is not " + kRecordFormat);

  RunRecord record;
  record.source = source;
  record.corvane_version = fields.Text("corvane_version");
  record.experiment = fields.Text("experiment");
  record.index = fields.Integer("index", 0, kMaxMakespan);
  const Fields instance = fields.Object("instance");
  record.instance = instance.Text("name");
  record.instance_sha256 = instance.Text("sha256");
  record.jobs = instance.Integer("jobs", 1, kMaxMakespan);
  record.machines = instance.Integer("machines", 1, kMaxMakespan);
  record.lower_bound = instance.OptionalInteger("lower_bound", 0, kMaxMakespan);
  record.upper_bound = instance.OptionalInteger("upper_bound", 0, kMaxMakespan);
  record.closed = instance.OptionalBoolean("closed");
  const bool bounded = record.lower_bound || record.upper_bound;
  record.bounds_source = instance.OptionalText("bounds_source").value_or("");
  if (!record.bounds_source.empty() && !bounded) instance.Fail("bounds_source", "is given without bounds");
  const auto date = [&](const char* key, const std::optional<std::int64_t>& bound, const char* named) {
    std::string text = instance.OptionalText(key).value_or("");
    if (!text.empty() && !IsDate(text))
      instance.Fail(key, "is \"" + PrintableExcerpt(text) + "\", not a date YYYY-MM-DD");
    if (!text.empty() && !bound) instance.Fail(key, std::string("is given without ") + named);
    return text;
  };
  record.lower_bound_date = date("lower_bound_date", record.lower_bound, "a lower bound");
  record.upper_bound_date = date("upper_bound_date", record.upper_bound, "an upper bound");
  record.trivial_lower_bound = instance.OptionalInteger("trivial_lower_bound", 1, kMaxMakespan);
  if (record.trivial_lower_bound && bounded)
    instance.Fail("trivial_lower_bound",
                  "is given with known bounds; gaps are taken to it only without them");
  record.instance_format = instance.OptionalText("format").value_or("");
  const Fields setup = fields.Object("setup");
  record.setup = setup.Text("name");
  for (std::size_t i = 0; i < kParameterNames.size(); ++i)
    record.parameters[i] = setup.Text(kParameterNames[i]);
  const Fields budgets = fields.Object("budgets");
  record.budgets.target = budgets.OptionalInteger("target", 0, kMaxMakespan);
  record.budgets.stagnation = budgets.OptionalInteger("stagnation", 1, kMaxMakespan);
  record.budgets.max_evaluations = budgets.OptionalInteger("max_evaluations", 1, kLargest);
  record.budgets.time_limit = budgets.OptionalNumber("time_limit", 0);
  record.seed = fields.Integer("seed", 0, kSeeds - 1);
  record.host = fields.Text("host");
  record.cpu = fields.Text("cpu");
  record.started = fields.Text("started");

  const std::string status = fields.Text("status");
  if (status == "failed") {
    record.error = fields.OptionalText("error").value_or("");
    return record;
  }
  if (status != "done") fields.Fail("status", "is neither \"done\" nor \"failed\"");
  record.done = true;
  record.best = fields.Integer("best", 0, kMaxMakespan);
  record.generation = fields.Integer("generation", 0, kMaxMakespan);
  record.evaluations = fields.Integer("evaluations", 0, kLargest);
  record.ms = fields.Number("ms", 0);
  record.generations_run = fields.Integer("generations_run", 0, kMaxMakespan);
  record.evaluations_run = fields.Integer("evaluations_run", 0, kLargest);
  record.stop_reason = fields.Text("stop_reason");
  record.gap = fields.OptionalNumber("gap", -std::numeric_limits<double>::max());
  // A gap is measured from the upper bound; without one it means nothing.
  if (record.gap && !record.upper_bound) fields.Fail("gap", "is given without an upper bound");
  // No schedule ends before the trivial lower bound: its gap is never below 0.
  record.gap_to_trivial_lower_bound = fields.OptionalNumber("gap_to_trivial_lower_bound", 0);
  if (record.gap_to_trivial_lower_bound && !record.trivial_lower_bound)
    fields.Fail("gap_to_trivial_lower_bound", "is given without the instance's \"trivial_lower_bound\"");
  if (std::find(kStopReasons.begin(), kStopReasons.end(), record.stop_reason) == kStopReasons.end())
    fields.Fail("stop_reason",
                "is \"" + PrintableExcerpt(record.stop_reason) + "\", not one of " + Listed(kStopReasons));
  if (record.lower_bound && record.best < *record.lower_bound)
    fields.Fail("best", "is " + std::to_string(record.best) + ", below the instance's lower bound " +
                            std::to_string(*record.lower_bound));
  if (record.trivial_lower_bound && record.best < *record.trivial_lower_bound)
    fields.Fail("best", "is " + std::to_string(record.best) + ", below the instance's trivial lower bound " +
                            std::to_string(*record.trivial_lower_bound));
  if (record.generation >= record.generations_run)
    fields.Fail("generation", "is " + std::to_string(record.generation) + ", not below \"generations_run\" " +
                                  std::to_string(record.generations_run));
  if (parser.trace_met) {
    if (!parser.best_met) fields.Fail("trace.best", "is missing");
    if (!parser.average_met) fields.Fail("trace.average", "is missing");
    record.has_trace = true;
    if (std::int64_t(parser.best_count) != record.generations_run)
      fields.Fail("trace", "does not hold one best per generation run");
    if (parser.average_count != parser.best_count)
      fields.Fail("trace", "does not hold one average per generation run");
    record.trace_best = std::move(parser.trace_best);
    record.trace_average = std::move(parser.trace_average);
  }

  if (!parser.schedule_met) fields.Fail("schedule", "is missing");
  ScheduleProblem problem{record.jobs, record.machines, {}, {}};
  if (reading.problems) {
    const auto known = reading.problems->find(record.instance_sha256);
    if (known != reading.problems->end()) {
      if (known->second.jobs != record.jobs || known->second.machines != record.machines)
        fields.Fail("instance",
                    "is " + std::to_string(record.jobs) + " jobs on " + std::to_string(record.machines) +
                        " machines, but the problem of its \"sha256\" is " +
                        std::to_string(known->second.jobs) + " on " + std::to_string(known->second.machines));
      problem = known->second;
    }
  }
  std::int64_t makespan = 0;
  if (const std::optional<std::string> fault = FirstScheduleFault(parser.schedule, problem, makespan))
    fields.Fail("schedule", "is not a schedule of its problem: " + *fault);
  // The schedule is the run's best, which ends at "best". Records of
  // earlier versions hold its last generation's best, as the window shows it
  // after a run, which without elites may end later: never before "best",
  // and, with the trace, where the last generation's best does.
  if (makespan < record.best)
    fields.Fail("schedule",
                "ends at " + std::to_string(makespan) + ", before \"best\" " + std::to_string(record.best));
  if (parser.trace_met && makespan != record.best && makespan != parser.last_best)
    fields.Fail("schedule", "ends at " + std::to_string(makespan) + ", neither at \"best\" " +
                                std::to_string(record.best) + " nor where the last generation's best does, " +
                                std::to_string(parser.last_best));
  if (reading.schedule) record.schedule = std::move(parser.schedule);
  return record;
}

}  // namespace

RunRecord ReadRunRecord(std::string_view text, const std::string& source, const RecordReading& reading) {
  RecordInput input(text, source);
  return ReadRecord(input, source, reading);
}

RunRecord ReadRunRecord(int fd, const std::string& source, const RecordReading& reading, std::string* text) {
  struct stat info {};
  const std::size_t length = fstat(fd, &info) == 0 && info.st_size > 0 ? std::size_t(info.st_size) : 0;
  RecordInput input(fd, length, text, source);
  return ReadRecord(input, source, reading);
}

namespace {

// A record's text written as nlohmann's dump() writes the same document:
// keys in their order, no spaces, whole numbers in decimal, and strings and
// fractions formatted by nlohmann itself, so that the text is the same byte
// for byte, without building the document first.
class RecordText {
 public:
  RecordText& Open() { return Put('{'); }
  RecordText& Close() {
    text_ += '}';
    comma_ = true;
    return *this;
  }
  // Written as a value to get the comma and the escaping; comma_ is then cleared so that no comma
  // comes between the colon and the key's value.
  RecordText& Key(std::string_view key) {
    Value(key);
    text_ += ':';
    comma_ = false;
    return *this;
  }
  RecordText& Value(std::int64_t number) {
    Separate();
    // The longest value, -9223372036854775808, takes 20 characters, so 24 suffice and the error
    // code of to_chars need not be checked.
    char digits[24];
    text_.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
    return *this;
  }
  // The library writes an infinity or a NaN as null, which the reader takes for a missing value
  // when it stands under a key.
  RecordText& Value(double number) { return Dumped(Json(number)); }
  RecordText& Value(bool truth) { return Raw(truth ? "true" : "false"); }
  RecordText& Value(std::string_view text) { return Dumped(Json(text)); }
  // Needed because a char pointer would otherwise convert to bool in preference to
  // std::string_view: Value("failed") would write true.
  RecordText& Value(const char* text) { return Value(std::string_view(text)); }
  RecordText& Value(const std::string& text) { return Value(std::string_view(text)); }
  template <class T>
  RecordText& Value(const std::optional<T>& value) {
    return value ? Value(*value) : Raw("null");
  }
  template <class T>
  RecordText& Values(const std::vector<T>& values) {
    Put('[');
    for (const T& value : values) Value(value);
    text_ += ']';
    comma_ = true;
    return *this;
  }
  // Text that is JSON already.
  RecordText& Raw(std::string_view json) {
    Separate();
    text_ += json;
    return *this;
  }
  template <class T>
  RecordText& Field(std::string_view key, const T& value) {
    Key(key);
    return Value(value);
  }
  std::string Line() && { return std::move(text_) + "\n"; }

 private:
  void Separate() {
    if (comma_) text_ += ',';
    comma_ = true;
  }
  RecordText& Put(char opening) {
    Separate();
    text_ += opening;
    comma_ = false;
    return *this;
  }
  RecordText& Dumped(const Json& value) { return Raw(Dump(value)); }

  std::string text_;
  bool comma_ = false;  // a value came last: the next is separated
};

}  // namespace

std::string RunRecordText(const RunRecord& r, std::string_view schedule) {
  RecordText t;
  t.Open()
      .Field("format", kRecordFormat)
      .Field("corvane_version", r.corvane_version)
      .Field("experiment", r.experiment)
      .Field("index", r.index);
  t.Key("instance")
      .Open()
      .Field("name", r.instance)
      .Field("sha256", r.instance_sha256)
      .Field("jobs", r.jobs)
      .Field("machines", r.machines)
      .Field("lower_bound", r.lower_bound)
      .Field("upper_bound", r.upper_bound)
      .Field("closed", r.closed);
  if (!r.bounds_source.empty()) t.Field("bounds_source", r.bounds_source);
  if (!r.lower_bound_date.empty()) t.Field("lower_bound_date", r.lower_bound_date);
  if (!r.upper_bound_date.empty()) t.Field("upper_bound_date", r.upper_bound_date);
  if (r.trivial_lower_bound) t.Field("trivial_lower_bound", *r.trivial_lower_bound);
  if (!r.instance_format.empty()) t.Field("format", r.instance_format);
  t.Close();
  t.Key("setup").Open().Field("name", r.setup);
  for (std::size_t i = 0; i < kParameterNames.size(); ++i) t.Field(kParameterNames[i], r.parameters[i]);
  t.Close();
  t.Key("budgets")
      .Open()
      .Field("target", r.budgets.target)
      .Field("stagnation", r.budgets.stagnation)
      .Field("max_evaluations", r.budgets.max_evaluations)
      .Field("time_limit", r.budgets.time_limit)
      .Close();
  t.Field("seed", r.seed).Field("host", r.host).Field("cpu", r.cpu).Field("started", r.started);
  if (!r.done) {
    t.Field("status", "failed").Field("error", r.error).Close();
    return std::move(t).Line();
  }
  t.Field("status", "done")
      .Field("best", r.best)
      .Field("generation", r.generation)
      .Field("evaluations", r.evaluations)
      .Field("ms", r.ms)
      .Field("generations_run", r.generations_run)
      .Field("evaluations_run", r.evaluations_run)
      .Field("stop_reason", r.stop_reason)
      .Field("gap", r.gap);
  if (r.gap_to_trivial_lower_bound) t.Field("gap_to_trivial_lower_bound", *r.gap_to_trivial_lower_bound);
  t.Key("schedule").Raw(schedule);
  if (r.has_trace) {
    t.Key("trace").Open();
    t.Key("best").Values(r.trace_best);
    t.Key("average").Values(r.trace_average);
    t.Close();
  }
  t.Close();
  return std::move(t).Line();
}

std::size_t LongestRecordText(const RunRecord& expected) {
  RunRecord r = expected;
  r.done = true;
  r.best = r.generation = r.generations_run = kMaxMakespan;
  r.evaluations = r.evaluations_run = kLargest;
  r.ms = std::numeric_limits<double>::max();
  r.gap = -std::numeric_limits<double>::max();
  if (r.trivial_lower_bound) r.gap_to_trivial_lower_bound = std::numeric_limits<double>::max();
  r.stop_reason = *std::max_element(
      kStopReasons.begin(), kStopReasons.end(),
      [](const char* a, const char* b) { return std::string_view(a).size() < std::string_view(b).size(); });
  r.has_trace = false;
  const auto n = [](std::int64_t value) { return std::to_string(value); };
  const std::string latest = n(kMaxMakespan);
  const std::string operation = "{\"job\":" + n(r.jobs - 1) + ",\"operation\":" + n(r.machines - 1) +
                                ",\"machine\":" + n(r.machines - 1) + ",\"start\":" + latest +
                                ",\"end\":" + latest + "}";
  const std::size_t operations = std::size_t(r.jobs) * std::size_t(r.machines);
  // "[]" and the operations between, a comma before each but the first.
  return RunRecordText(r, "[]").size() + operations * (operation.size() + 1) - 1;
}

namespace {

// "lower 1231, upper 1234 (bundled)", "none".
std::string BoundsText(const RunRecord& r) {
  if (!r.lower_bound && !r.upper_bound) return "none";
  const auto bound = [](const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string("none");
  };
  return "lower " + bound(r.lower_bound) + ", upper " + bound(r.upper_bound) +
         (r.bounds_source.empty() ? "" : " (" + PrintablePath(r.bounds_source) + ")");
}

}  // namespace

bool RecordFitsItsBound(const RunRecord& expected) {
  const std::size_t operations = std::size_t(expected.jobs) * std::size_t(expected.machines);
  return LongestRecordText(expected) <= kRecordTextLimit + operations * kScheduleTextPerOperation;
}

std::string RecordDifference(const RunRecord& have, const RunRecord& want) {
  if (have.instance_sha256 != want.instance_sha256) return "other problem data";
  const auto setup = [](const RunRecord& r) {
    Json texts;
    texts["name"] = r.setup;
    for (std::size_t i = 0; i < kParameterNames.size(); ++i) texts[kParameterNames[i]] = r.parameters[i];
    return Dump(texts);
  };
  if (setup(have) != setup(want)) return "\"setup\" is " + setup(have) + ", not " + setup(want);
  if (have.seed != want.seed)
    return "\"seed\" is " + std::to_string(have.seed) + ", not " + std::to_string(want.seed);
  // Bounds of other values make another experiment; where the same values
  // come from does not matter.
  if (have.lower_bound != want.lower_bound || have.upper_bound != want.upper_bound)
    return "the instance's bounds are " + BoundsText(have) + ", not " + BoundsText(want) +
           ": runs measured against other bounds are another experiment's";
  const auto budgets = [](const RunRecord& r) {
    return Dump(Json{{"target", OrNull(r.budgets.target)},
                     {"stagnation", OrNull(r.budgets.stagnation)},
                     {"max_evaluations", OrNull(r.budgets.max_evaluations)},
                     {"time_limit", OrNull(r.budgets.time_limit)}});
  };
  if (budgets(have) != budgets(want)) return "\"budgets\" is " + budgets(have) + ", not " + budgets(want);
  return "";
}
