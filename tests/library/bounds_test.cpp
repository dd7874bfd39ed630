/*
 * Exercises the reading of makespan bounds from a tab-separated table or from bks.json, and what
 * is done with them afterwards. Texts go either straight to the table parser or through a
 * temporary file to ReadBoundsFile, which tells the two forms apart and checks names and sizes
 * against the instances Corvane carries. The resulting BoundsFile then feeds Find, KnownBoundsOf
 * and BoundsComparisonText. Refusals are compared as whole messages, so wording, path and line
 * number are all part of what is pinned down. Tests that use the large instance set assert that it
 * loaded before they dereference it.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "library/bounds_file.h"
#include "library/bounds_tsv.h"
#include "library/bundled_instances.h"
#include "library/text_input.h"

namespace {

// Held without a line end, so each case adds its own: "\n" mostly, "\r\n" where carriage returns
// are under test. Being a std::string, it also lets the cases join literals with +.
const std::string kHeader(kBoundsTsvHeader);

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder and its
// own reading of the large set.
class BoundsTest : public ::testing::Test {
 protected:
  // A second call with the same name overwrites the file and returns the same path. The refusal
  // tests depend on this: they write an empty file just to learn the path that later messages will
  // begin with.
  std::string WriteFile(const std::string& bytes, const std::string& name = "bounds") const {
    std::string path = dir_.filePath(QString::fromStdString(name)).toStdString();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a reader opens it. Binary mode keeps "\r\n" and "\n" exactly as the test gave
    // them.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // The refusal of the bounds file, or "" when it reads.
  std::string Refusal(const std::string& text, const LargeInstanceSet* large = nullptr) const {
    // Only InputError is turned into text; an exception of another type leaves this function and
    // fails the test that called it.
    try {
      ReadBoundsFile(WriteFile(text), large);
    } catch (const InputError& e) {
      return e.what();
    }
    // Expected refusals begin with the file's path, so a text that is accepted by mistake gives ""
    // here and cannot match one.
    return "";
  }

  // Deletes the folder and the files written into it when the fixture is destroyed.
  QTemporaryDir dir_;
  // Empty when the set cannot be had, hence the ASSERT_TRUE(large_) ahead of each use of *large_.
  const std::optional<LargeInstanceSet> large_ = ReadLargeInstanceSet();
};

TEST_F(BoundsTest, ATableReadsRowByRowWithItsLines) {
  const std::string text =
      kHeader + "\r\nla01\t10\t5\t600\t666\topen\r\n\n  \ntai_10_10_1\t10\t10\t8219\t8219\tclosed\n";
  const std::vector<BoundsRow> rows = ReadBoundsTsvText(text, "t.tsv");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "la01");
  EXPECT_EQ(rows[0].jobs, 10);
  EXPECT_EQ(rows[0].machines, 5);
  EXPECT_EQ(rows[0].bounds.lower, 600);
  EXPECT_EQ(rows[0].bounds.upper, 666);
  EXPECT_FALSE(rows[0].bounds.closed);
  EXPECT_EQ(rows[0].line, 2);
  EXPECT_EQ(rows[1].name, "tai_10_10_1");
  EXPECT_TRUE(rows[1].bounds.closed);
  EXPECT_EQ(rows[1].line, 5);
}

TEST_F(BoundsTest, ATableThatIsNotProperIsRefusedAtItsLine) {
  // Starts with the tab after the name, so a case can put a good or a bad name in front of it. It
  // also ends its own line, which matters for the line numbers in the last case.
  const std::string row = "\t10\t5\t600\t666\topen\n";
  const struct {
    std::string text;
    std::string refusal;  // after "t.tsv"
  } cases[] = {
      {"",
       ": empty; expected the header line of a bounds table: instance, jobs, machines, lower_bound, "
       "upper_bound and status, separated by tabs"},
      {"instance jobs machines lower_bound upper_bound status\n",
       ":1: expected the header line of a bounds table: instance, jobs, machines, lower_bound, upper_bound "
       "and "
       "status, separated by tabs"},
      {kHeader + "\nla01\t10\t5\t666\t666\n", ":2: expected 6 fields separated by tabs, found 5"},
      {kHeader + "\nla 01" + row,
       ":2: 'la 01' is not an instance name (up to 64 letters, digits, '_', '-' and '.')"},
      {kHeader + "\nla01\t10\tfive\t600\t666\topen\n",
       ":2: machines is a whole number from 1 to 2147483647, not 'five'"},
      {kHeader + "\nla01\t10\t5\t0\t666\topen\n",
       ":2: lower_bound is a whole number from 1 to 2147483647, not '0'"},
      {kHeader + "\nla01\t10\t5\t600\t2147483648\topen\n",
       ":2: upper_bound is a whole number from 1 to 2147483647, not '2147483648'"},
      {kHeader + "\nla01\t10\t5\t600\t6666666666666666666666666666\topen\n",
       ":2: upper_bound is a whole number from 1 to 2147483647, not '66666666666666666666...'"},
      {kHeader + "\nla01\t10\t5\t667\t666\topen\n",
       ":2: la01: the lower bound 667 is above the upper bound 666"},
      {kHeader + "\nla01\t10\t5\t600\t666\tdone\n", ":2: status is closed or open, not 'done'"},
      {kHeader + "\nla01\t10\t5\t600\t666\tclosed\n",
       ":2: la01: bounds 600 and 666 do not fit the status closed"},
      {kHeader + "\nla01\t10\t5\t666\t666\topen\n",
       ":2: la01: bounds 666 and 666 do not fit the status open"},
      {kHeader + "\nla01" + row + "\nla01" + row, ":4: la01 is there twice (line 2)"},
  };
  for (const auto& c : cases) {
    try {
      ReadBoundsTsvText(c.text, "t.tsv");
      // Reached only when the parser did not throw; it names the refusal that was due.
      ADD_FAILURE() << c.refusal;
    } catch (const InputError& e) {
      EXPECT_EQ(e.what(), "t.tsv" + c.refusal);
    }
  }
}

TEST_F(BoundsTest, ABoundsTableNamesOnlyInstancesCorvaneCarriesAtTheirSize) {
  ASSERT_TRUE(large_);
  const std::string text =
      kHeader + "\nta41\t30\t20\t1930\t2000\topen\ntai_10_10_1\t10\t10\t8000\t8219\topen\n";
  const BoundsFile file = ReadBoundsFile(WriteFile(text), &*large_);
  EXPECT_EQ(file.form, BoundsFileForm::Table);
  ASSERT_EQ(file.instances.size(), 2u);
  EXPECT_EQ(file.instances[0].name, "ta41");
  EXPECT_EQ(file.instances[0].bounds.lower, 1930);
  // A table has no date column, so the dates of its bounds stay empty.
  EXPECT_EQ(file.instances[0].lower_date, "");
  EXPECT_EQ(file.instances[1].line, 3);
  EXPECT_TRUE(file.not_carried.empty());

  // Written for its path alone; Refusal puts each case's text into this same file.
  const std::string path = WriteFile("");
  // An unknown name in a table is an error, unlike in bks.json, where it is merely listed in
  // not_carried. The "js" ending is not dropped here either, so ta41js is unknown although ta41 is
  // carried.
  const struct {
    std::string row;
    std::string refusal;
  } cases[] = {
      {"xx01\t10\t5\t600\t666\topen",
       ":2: 'xx01' is neither a bundled instance nor one of the large set (corvane-batch --list-instances "
       "--all lists them)"},
      {"la01\t10\t10\t600\t666\topen", ":2: la01 is 10 x 10 here, but Corvane's la01 is 10 x 5"},
      {"ta41js\t30\t20\t1930\t2000\topen",
       ":2: 'ta41js' is neither a bundled instance nor one of the large set (corvane-batch --list-instances "
       "--all lists them)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusal(kHeader + "\n" + c.row + "\n", &*large_), path + c.refusal);
  // Without the large set its names are unknown.
  EXPECT_NE(Refusal(text).find(":3: 'tai_10_10_1' is neither"), std::string::npos);
}

// bks.json as the ScheduleOpt benchmarks publish it, cut down: a bound that
// stays, one that improved, an instance now closed, an older (looser) record,
// the form of older files ("history"), Taillard's "js" names, an instance
// Corvane does not carry and one of another problem.
const char* const kBks = R"([
    {
        "instance" : "ft06",
        "size" : "6 x 6",
        "type" : "jobshop",
        "status" : "closed",
        "lower_bound" : 55,
        "upper_bound" : 55,
        "lb_data" : [{ "value" : 55, "date" : "2026-06-01", "solver" : "OptalCP" }],
        "ub_data" : [{ "value" : 55, "date" : "2026-06-01", "solver" : "OptalCP" }]
    },
    {
        "instance" : "ta41js",
        "size" : "30 x 20",
        "type" : "jobshop",
        "status" : "open",
        "lower_bound" : 1926,
        "upper_bound" : 2004,
        "lb_data" : [{ "value" : 1926, "date" : "2026-06-01" }],
        "ub_data" : [{ "value" : 2004, "date" : "2026-09-30" }, { "value" : 2005, "date" : "2015-01-01" }]
    },
    {
        "instance" : "dmu42",
        "size" : "20 x 15",
        "type" : "jobshop",
        "lower_bound" : 3380,
        "upper_bound" : 3380,
        "lb_data" : [{ "value" : 3380, "date" : "2026-10-02" }, { "value" : 3380, "date" : "2026-10-01" },
                     { "value" : 3339, "date" : "2026-12-31" }],
        "ub_data" : [{ "value" : 3380, "date" : "not a date" }]
    },
    {
        "instance" : "la01", "size" : "10 x 5", "type" : "jobshop", "lower_bound" : 660, "upper_bound" : 700
    },
    {
        "instance" : "bel01", "size" : "9 x 9", "type" : "reentrant jobshop", "lower_bound" : 9, "upper_bound" : 1
    },
    {
        "instance" : "tai_1000_1000_1", "size" : "1000 x 1000", "type" : "jobshop",
        "lower_bound" : 500000, "upper_bound" : 600000
    },
    {
        "instance" : "tai_10_10_1",
        "size" : "10 x 10",
        "lower_bound" : 8219,
        "upper_bound" : 8219,
        "history" : { "lb" : [{ "value" : 8219, "date" : "2022-01-01" }],
                      "ub" : [{ "value" : 8219, "date" : "2021-05-05" }] }
    }
]
)";

TEST_F(BoundsTest, BksJsonGivesTheNewestBoundsWithTheDatesOfTheirRecords) {
  ASSERT_TRUE(large_);
  const std::string path = WriteFile(kBks, "bks.json");
  const BoundsFile file = ReadBoundsFile(path, &*large_);
  EXPECT_EQ(file.form, BoundsFileForm::ScheduleOpt);
  EXPECT_EQ(file.path, path);
  const struct {
    const char* name;
    int lower, upper;
    bool closed;
    const char* lower_date;
    const char* upper_date;
    long long line;
  } expected[] = {
      {"ft06", 55, 55, true, "2026-06-01", "2026-06-01", 3},
      {"ta41", 1926, 2004, false, "2026-06-01", "2026-09-30", 13},
      {"dmu42", 3380, 3380, true, "2026-10-02", "", 23},
      {"la01", 660, 700, false, "", "", 33},
      {"tai_10_10_1", 8219, 8219, true, "2022-01-01", "2021-05-05", 43},
  };
  ASSERT_EQ(file.instances.size(), std::size(expected));
  for (std::size_t i = 0; i < file.instances.size(); ++i) {
    const FileBounds& got = file.instances[i];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(got.name, expected[i].name);
    EXPECT_EQ(got.bounds.lower, expected[i].lower);
    EXPECT_EQ(got.bounds.upper, expected[i].upper);
    EXPECT_EQ(got.bounds.closed, expected[i].closed);
    EXPECT_EQ(got.lower_date, expected[i].lower_date);
    EXPECT_EQ(got.upper_date, expected[i].upper_date);
    EXPECT_EQ(got.line, expected[i].line);
  }
  EXPECT_EQ(file.not_carried, std::vector<std::string>{"tai_1000_1000_1"});
  // Find returns a pointer into file.instances. The entry is stored without its "js", so the
  // spelling used in the JSON finds nothing.
  EXPECT_EQ(file.Find("ta41"), &file.instances[1]);
  EXPECT_EQ(file.Find("ta41js"), nullptr);

  // ft06 and tai_10_10_1 repeat the carried bounds, which leaves 3 changes among 5 names. la01
  // moves from 666/666 to 660/700 and is marked looser, not held back. An empty date prints as
  // "-", and bel01 is missing from the last line because it is no job-shop instance.
  EXPECT_EQ(
      BoundsComparisonText(file, &*large_),
      path +
          " (bks.json) against the bounds Corvane carries (ScheduleOpt, 2026-08-19): 3 of the 5 instances "
          "of Corvane's it names change\n"
          "instance old lower new lower old upper new upper  lower date  upper date  note\n"
          "ta41          1926      1926      2005      2004  2026-06-01  2026-09-30\n"
          "dmu42         3339      3380      3390      3380  2026-10-02  -           now closed\n"
          "la01           666       660       666       700  -           -           looser\n"
          "1 job-shop instance that the file names is not carried by Corvane and passed over: "
          "tai_1000_1000_1\n");
}

TEST_F(BoundsTest, BksJsonThatIsNotWhatItShouldBeIsRefusedAtTheLine) {
  const std::string path = WriteFile("");
  const auto entry = [](const std::string& fields) { return "[\n  {\n    " + fields + "\n  }\n]\n"; };
  const struct {
    std::string text;
    std::string refusal;  // after the path
  } cases[] = {
      {entry("\"instance\" : \"la01\",\n    \"lower_bound\" : 667,\n    \"upper_bound\" : 666"),
       ":4: la01: the lower bound 667 is above the upper bound 666"},
      {entry("\"instance\" : \"la01\",\n    \"lower_bound\" : 6.5,\n    \"upper_bound\" : 666"),
       ":4: la01: lower_bound is no whole number from 1 to 2147483647"},
      {entry("\"instance\" : \"la01\",\n    \"lower_bound\" : 600"),
       ":2: la01: upper_bound is no whole number from 1 to 2147483647"},  // where the entry begins
      {entry("\"instance\" : \"la01\", \"lower_bound\" : 600, \"upper_bound\" : 666,\n    \"size\" : \"5 x "
             "10\""),
       ":4: la01 is 5 x 10 here, but Corvane's la01 is 10 x 5"},
      {entry("\"instance\" : \"la01\", \"lower_bound\" : 600, \"upper_bound\" : 666,\n    \"size\" : \"10 by "
             "5\""),
       ":4: la01: size is not \"JOBS x MACHINES\""},
      {entry("\"lower_bound\" : 600, \"upper_bound\" : 666"), ":2: the entry has no \"instance\" name"},
      {"[\n  { \"instance\" : \"la01\", \"lower_bound\" : 600, \"upper_bound\" : 666 },\n"
       "  { \"instance\" : \"la01\", \"lower_bound\" : 600, \"upper_bound\" : 666 }\n]\n",
       ":3: la01 is there twice (line 2)"},
      {"[\n  { \"instance\" : \"la01\",\n    \"lower_bound\" : 600,,\n  }\n]\n",
       ":3: not proper JSON: syntax error while parsing object key - unexpected ','; expected string "
       "literal"},
      {"{ \"la01\" : 666 }\n", ":1: expected bks.json's array of instances, found a JSON object"},
      {"[\n  1\n]\n", ":2: expected an object per instance"},
  };
  // No large set is passed: la01 is bundled, so the cases that depend on its size or bounds can be
  // judged without one.
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.text), path + c.refusal) << c.refusal;
}

TEST_F(BoundsTest, AFileReplacesTheBoundsOfTheInstancesItNamesOnly) {
  ASSERT_TRUE(large_);
  const BoundsFile file = ReadBoundsFile(WriteFile(kBks, "bks.json"), &*large_);
  const std::optional<KnownBounds> ta41 = KnownBoundsOf("ta41", &file, &*large_);
  ASSERT_TRUE(ta41);
  EXPECT_EQ(ta41->bounds.upper, 2004);
  EXPECT_EQ(ta41->source, file.path);
  EXPECT_EQ(ta41->upper_date, "2026-09-30");

  // The file does not name ta42, so the lookup falls back to the bundled bounds, and both dates
  // become the date of the carried data.
  const std::optional<KnownBounds> ta42 = KnownBoundsOf("ta42", &file, &*large_);
  ASSERT_TRUE(ta42);
  EXPECT_EQ(ta42->bounds.upper, FindBundledInstance("ta42")->bounds.upper);
  EXPECT_EQ(ta42->source, "bundled");
  EXPECT_EQ(ta42->lower_date, "2026-08-19");
  EXPECT_EQ(ta42->upper_date, "2026-08-19");

  const std::optional<KnownBounds> large = KnownBoundsOf("tai_100_100_1", nullptr, &*large_);
  ASSERT_TRUE(large);
  EXPECT_EQ(large->source, "large set");
  EXPECT_EQ(large->bounds.upper, large_->Find("tai_100_100_1")->bounds.upper);

  // The name is known only through the large set, so without that set there is no answer, just as
  // for a name that no source has.
  EXPECT_FALSE(KnownBoundsOf("tai_100_100_1", nullptr, nullptr));
  EXPECT_FALSE(KnownBoundsOf("mine", &file, &*large_));
}

TEST_F(BoundsTest, ATableOfTheBoundsCarriedChangesNothing) {
  ASSERT_TRUE(large_);
  // Reads the repository's own table and passes it through a temporary copy, so the comparison
  // holds only while the bounds built into the program agree with bounds.tsv on every instance.
  const std::string path = WriteFile(ReadFileText(CORVANE_INSTANCES_SOURCE "/bounds.tsv", {1024, 0}));
  EXPECT_EQ(BoundsComparisonText(ReadBoundsFile(path, &*large_), &*large_),
            path +
                " (bounds table) against the bounds Corvane carries (ScheduleOpt, 2026-08-19): no bound "
                "changes; the file names 242 instances of Corvane's, each with the bounds carried\n");
}

}  // namespace
