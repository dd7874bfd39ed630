/*
 * Turns the JSON text of one run into a RunRecord and back, and words the difference between two
 * records. Reading takes two steps: a SAX handler builds the document without its schedule, then a
 * checked view of each object copies the keys out, and the first key that fails ends the reading
 * with a RecordError. Writing appends to one string in a fixed order of keys. Reader and writer
 * must agree on the key names and on null for an unset value.
 */
#include "records/run_record.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/printable.h"
#include "records/csv_text.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

template <class T>
Json OrNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json();
}

// The keys of one object of a record, each read with its type and range; a
// refusal names the record and the key ("instance.upper_bound").
class Fields {
 public:
  // The object and the source are held by reference, so both must outlive this view and the views
  // Object makes from it. A prefix that is not empty ends in a dot.
  Fields(const Json& object, const std::string& source, std::string prefix = "")
      : object_(object), source_(source), prefix_(std::move(prefix)) {}

  // A key whose value is null counts as missing, since the writer puts null for an unset bound or
  // budget. An optional key may thus be absent or null, and a required one is refused in both
  // cases.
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
    // The library stores a parsed number without a minus sign as unsigned, and reading it as
    // signed is not checked: 18446744073709551615 would come out as -1. Values above kLargest are
    // therefore ruled out before the signed comparisons.
    const bool beyond = value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(kLargest);
    const bool in_range = !beyond && value.get<std::int64_t>() >= low && value.get<std::int64_t>() <= high;
    if (!in_range)
      Fail(key, ("is " + value.dump() + ", outside " + std::to_string(low) + " to " + std::to_string(high))
                    .c_str());
    return value.get<std::int64_t>();
  }
  // Sets no upper limit of its own, because a number too large for a double has already ended the
  // parse in RecordParser.
  double Number(const char* key, double low) const {
    const Json& value = Required(key);
    if (!value.is_number()) Fail(key, "is not a number");
    if (value.get<double>() < low) Fail(key, ("is " + value.dump() + ", below " + ShortestText(low)).c_str());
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
  [[noreturn]] void Fail(const char* key, const char* what) const {
    throw RecordError(source_ + ": \"" + prefix_ + key + "\" " + what);
  }

 private:
  const Json& object_;
  const std::string& source_;
  std::string prefix_;
};

// Builds the JSON of a record without its schedule, which nothing reads
// back and which is most of a record's text, and refuses a number too large
// for a double with the key it is the value of.
class RecordParser {
 public:
  RecordParser(Json& result, const std::string& source) : dom_(result), source_(source) {}

  // Each handler returns true to let the parse go on. When Skipped, Open or Close says that the
  // value is left out, dom_ is not told of it.
  bool null() { return Skipped() || dom_.null(); }
  bool boolean(bool value) { return Skipped() || dom_.boolean(value); }
  bool number_integer(Json::number_integer_t value) { return Skipped() || dom_.number_integer(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return Skipped() || dom_.number_unsigned(value); }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return Skipped() || dom_.number_float(value, text);
  }
  bool string(Json::string_t& value) { return Skipped() || dom_.string(value); }
  bool binary(Json::binary_t& value) { return Skipped() || dom_.binary(value); }
  bool start_object(std::size_t size) { return Open() || dom_.start_object(size); }
  bool end_object() { return Close() || dom_.end_object(); }
  bool start_array(std::size_t size) { return Open() || dom_.start_array(size); }
  bool end_array() { return Close() || dom_.end_array(); }
  // At depth d, keys_ is cut or grown to d entries: after "instance" and "upper_bound", the next
  // top-level key "setup" leaves just "setup". Keys inside the schedule return early, so
  // "schedule" stays the name given for an error in there.
  bool key(Json::string_t& key) {
    if (skip_from_) return true;
    keys_.resize(std::size_t(depth_));
    keys_.back() = key;
    // Depth 1 is the record's own object; a "schedule" deeper down is kept. The key is withheld
    // from dom_ together with its value, or the document would hold a null under it.
    skip_next_ = depth_ == 1 && key == "schedule";
    return skip_next_ || dom_.key(key);
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    // 406: "number overflow parsing '1e400'"
    if (error.id != 406) throw RecordError(source_ + ": not valid JSON (" + error.what() + ")");
    const std::string what = error.what();
    const std::size_t open = what.find('\''), close = what.rfind('\'');
    const std::string number = open < close ? what.substr(open + 1, close - open - 1) : "a number";
    std::string key;
    for (const std::string& part : keys_) key += (key.empty() ? "" : ".") + part;
    throw RecordError(source_ + ": \"" + Printable(key) + "\" is " + Printable(number) +
                      ", beyond the range of a number");
  }

 private:
  // Whether the value met is left out: the schedule's, or one inside it.
  bool Skipped() {
    // The flag is cleared at once, so a schedule that is null or a single number drops itself and
    // not the value after it.
    const bool skipped = skip_next_ || skip_from_;
    skip_next_ = false;
    return skipped;
  }
  // Counts arrays and objects alike. For "schedule":[[0,3],[1,5]] the outer bracket opens depth 2
  // and sets skip_from_ to 2; the inner ones open depth 3 and leave it at 2, so dom_ hears of none
  // of them.
  bool Open() {
    ++depth_;
    if (skip_next_) skip_from_ = depth_;
    skip_next_ = false;
    return skip_from_ != 0;
  }
  bool Close() {
    // Read before skip_from_ is cleared: the schedule's own closing bracket must be withheld as
    // its opening one was, or dom_ would close the record's object too early.
    const bool skipped = skip_from_ != 0;
    if (skip_from_ == depth_) skip_from_ = 0;
    --depth_;
    return skipped;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  const std::string& source_;
  int depth_ = 0;
  std::vector<std::string> keys_;  // the key being read at each depth
  bool skip_next_ = false;         // the next value is the schedule
  int skip_from_ = 0;              // the depth of the schedule's array, while inside it
};

Json ParseRecord(std::string_view text, const std::string& source) {
  Json document;
  RecordParser parser(document, source);
  // The result of sax_parse is not needed, because parse_error throws on malformed text. The
  // RecordError raised there is not a Json::exception and passes this catch, which rewords what
  // the library itself throws.
  try {
    Json::sax_parse(text, &parser);
  } catch (const Json::exception& e) {
    throw RecordError(source + ": not valid JSON (" + e.what() + ")");
  }
  return document;
}

}  // namespace

RunRecord ReadRunRecord(std::string_view text, const std::string& source) {
  const Json document = ParseRecord(text, source);
  if (!document.is_object()) throw RecordError(source + ": not a run record (not a JSON object)");
  const Fields fields(document, source);
  // Checked before the other keys, so that a record in another format is refused for that and not
  // for a key it lacks.
  const std::string format = fields.Text("format");
  if (format != kRecordFormat)
    throw RecordError(source + ": format \"" + Printable(format) + "\" is not " + kRecordFormat);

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
  record.instance_format = instance.OptionalText("format").value_or("");
  const Fields setup = fields.Object("setup");
  record.setup = setup.Text("name");
  // The parameters are texts even where they look like numbers: "population" must be "10", not 10.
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
  // A failed run has no results: the record is returned with done false and the result fields at
  // their defaults. Result keys that the text may still hold are not looked at.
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
  // The lowest double as the limit lets every gap through, since a best below the upper bound
  // gives a negative one.
  record.gap = fields.OptionalNumber("gap", -std::numeric_limits<double>::max());
  // A gap is measured from the upper bound; without one it means nothing.
  if (record.gap && !record.upper_bound) fields.Fail("gap", "is given without an upper bound");
  if (fields.Find("trace")) {
    const Fields trace = fields.Object("trace");
    const Json& best = trace.Required("best");
    const Json& average = trace.Required("average");
    if (!best.is_array()) fields.Fail("trace", "has no array of whole numbers \"best\"");
    if (!average.is_array()) fields.Fail("trace", "has no array of numbers \"average\"");
    record.has_trace = true;
    record.trace_best.reserve(best.size());
    for (const Json& value : best)
      record.trace_best.push_back(trace.WholeNumber(value, "best", 0, kMaxMakespan));
    for (const Json& value : average) {
      if (!value.is_number()) trace.Fail("average", "holds a value that is not a number");
      record.trace_average.push_back(value.get<double>());
    }
    // Keeps the index of an entry equal to its generation: with generations_run 4, a "best" of 3
    // entries is refused. The averages are then held to the same length.
    if (std::int64_t(record.trace_best.size()) != record.generations_run)
      fields.Fail("trace", "does not hold one best per generation run");
    if (record.trace_average.size() != record.trace_best.size())
      fields.Fail("trace", "does not hold one average per generation run");
  }
  return record;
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
  // Called before an item, not after it: comma_ is false right after an opening bracket or a colon
  // and true after a value. In {"a":[1,2],"b":3} the commas thus come before 2 and before "b".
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
  RecordText& Dumped(const Json& value) { return Raw(value.dump()); }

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
  // Left out when empty instead of written as null; ReadRunRecord turns the missing key back into
  // an empty string.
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
  // Goes in unchecked, so it must be valid JSON by itself; an empty text would break the record.
  // ReadRunRecord drops the schedule, so a record that is read and written again needs it supplied
  // from elsewhere.
  t.Key("schedule").Raw(schedule);
  // Both vectors must hold generations_run entries, or ReadRunRecord refuses the text.
  if (r.has_trace) {
    t.Key("trace").Open();
    t.Key("best").Values(r.trace_best);
    t.Key("average").Values(r.trace_average);
    t.Close();
  }
  t.Close();
  return std::move(t).Line();
}

// Returns the first difference found, the problem data before all else; an empty hash differs from
// a known one. The other parts are compared as the JSON texts that the message shows, so an unset
// bound (null) differs from 0. The seed, the instance's name and closed are not compared either.
std::string RecordDifference(const RunRecord& have, const RunRecord& want) {
  if (have.instance_sha256 != want.instance_sha256) return "other problem data";
  const auto setup = [](const RunRecord& r) {
    Json texts;
    texts["name"] = r.setup;
    for (std::size_t i = 0; i < kParameterNames.size(); ++i) texts[kParameterNames[i]] = r.parameters[i];
    return texts.dump();
  };
  if (setup(have) != setup(want)) return "\"setup\" is " + setup(have) + ", not " + setup(want);
  const auto bounds = [](const RunRecord& r) {
    return Json{{"lower_bound", OrNull(r.lower_bound)}, {"upper_bound", OrNull(r.upper_bound)}}.dump();
  };
  if (bounds(have) != bounds(want))
    return "the instance's bounds are " + bounds(have) + ", not " + bounds(want);
  const auto budgets = [](const RunRecord& r) {
    return Json{{"target", OrNull(r.budgets.target)},
                {"stagnation", OrNull(r.budgets.stagnation)},
                {"max_evaluations", OrNull(r.budgets.max_evaluations)},
                {"time_limit", OrNull(r.budgets.time_limit)}}
        .dump();
  };
  if (budgets(have) != budgets(want)) return "\"budgets\" is " + budgets(have) + ", not " + budgets(want);
  return "";
}
