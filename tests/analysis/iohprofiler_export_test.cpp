/*
 * Runs the batch program to make real traced runs, exports them through RunExport and reads the
 * written files back with small parsers of its own, so the export is judged by its text and not by
 * the code that wrote it. The fixture fills a temporary folder before each test. The first test
 * walks from the .info files to the .dat files they name and compares both with the records as
 * LoadRunRecords gives them. The second feeds hand-made records through the same call to check
 * refusals, failed runs and the exact bytes of a small export.
 */
#include "analysis/iohprofiler_export.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <sstream>

#include "analysis/record_loader.h"
#include "support/run_records.h"

namespace {

namespace fs = std::filesystem;

// What one call of RunExport leaves behind: its return value and the text of its two streams, so a
// test can check all three together.
struct Outcome {
  int status;
  std::string out, err;
};

// String streams take the place of the console. The braces at the callers fill ExportRequest by
// position, the input path first and the output folder second.
Outcome Export(const ExportRequest& request) {
  std::ostringstream out, err;
  const int status = RunExport(request, out, err);
  return {status, out.str(), err.str()};
}

// The line breaks are dropped, and a final one adds no empty line: "a\nb\n" gives two lines. A
// blank line in between is kept as an empty string, so a stray one changes the counts checked
// below.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The meta-data's first line as IOHanalyzer reads it: name = value pairs
// split at the commas outside single quotes, each at its first '=', the
// quotes taken off.
std::map<std::string, std::string> Pairs(const std::string& line) {
  // One empty field to start with, as the loop appends to fields.back() from the first character
  // on.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (const char c : line) {
    // The quote is still copied into the field; it only switches whether a comma splits. So
    // "funcId = 1, algInfo = 'a, b'" gives two fields, not three.
    if (c == '\'') quoted = !quoted;
    if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  std::map<std::string, std::string> pairs;
  // Text of spaces alone becomes empty: the first erase takes all of it, and the second then
  // starts at npos + 1, which is 0.
  const auto trim = [](std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  };
  for (const std::string& field : fields) {
    // A field without '=' gives npos, and npos + 1 wraps to 0, so the whole field becomes both
    // name and value instead of throwing.
    const std::size_t equals = field.find('=');
    std::string value = trim(field.substr(equals + 1));
    // After the trim, so that spaces inside the quotes remain part of the value.
    std::erase(value, '\'');
    pairs[trim(field.substr(0, equals))] = value;
  }
  return pairs;
}

// Five whole numbers, one space between each two.
bool FiveNumbers(const std::string& line) {
  // Each pass takes one number from at up to the next space or the end of the line; the loop's
  // ++at then steps over that space. A doubled, leading or trailing space makes an empty number
  // (end == at) and fails, as does an empty line. The loop goes on to at == line.size() for that
  // reason: after "1 2 " it still has to see the empty number at the end.
  int numbers = 0;
  for (std::size_t at = 0; at <= line.size(); ++at) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    if (end == at || line.find_first_not_of("0123456789", at) < end) return false;
    ++numbers;
    at = end;
  }
  return numbers == 5;
}

// The batch program runs anew for each test, as each has its own fixture and folder. A failed
// ASSERT in SetUp keeps the test's body from running on missing records.
class IohprofilerExportTest : public ::testing::Test {
 protected:
  // ft06 and la01 x populations 10 and 20, three seeds, traced.
  void SetUp() override {
    QProcess run;
    run.start(CORVANE_BATCH_PROGRAM, {"--benchmark", "ft06", "--instance", "la01", "--population", "10,20",
                                      "--generations", "30", "--runs", "3", "--seed", "7", "--record-trace",
                                      "--out", QString::fromStdString(Path("runs"))});
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  }
  std::string Path(const std::string& name) const {
    return (fs::path(dir_.path().toStdString()) / name).string();
  }
  QTemporaryDir dir_;
};

// Every field the format's page names, read as IOHanalyzer reads them, and
// the values those of the records.
TEST_F(IohprofilerExportTest, TheRunsAreWrittenWithEveryFieldOfTheDataFormat) {
  const Outcome outcome = Export({Path("runs"), Path("ioh")});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out,
            "export of 12 runs (2 instances, 2 setups) in IOHprofiler's format: " + Path("ioh") + "\n");
  // The records are the standard the exported files are held to further down.
  const std::vector<RunRecord> records = LoadRunRecords(Path("runs"));

  std::vector<std::string> infos;
  for (const auto& entry : fs::recursive_directory_iterator(Path("ioh")))
    if (entry.path().extension() == ".info")
      infos.push_back(fs::relative(entry.path(), Path("ioh")).string());
  // A directory iterator gives no fixed order; sorting makes front() an f1 file.
  std::sort(infos.begin(), infos.end());
  ASSERT_EQ(infos.size(), 4u);  // per setup, one per instance
  EXPECT_NE(infos.front().find("/IOHprofiler_f1_ft06.info"), std::string::npos) << infos.front();

  int runs = 0;
  for (const std::string& name : infos) {
    SCOPED_TRACE(name);
    const fs::path info = fs::path(Path("ioh")) / name;
    const std::vector<std::string> lines = Lines(ReadTextFile(info.string()));
    ASSERT_EQ(lines.size(), 3u);
    // The first line: the mandatory funcId, DIM and algId, the function minimised.
    std::map<std::string, std::string> pairs = Pairs(lines[0]);
    for (const char* key : {"funcId", "DIM", "algId", "maximization", "funcName", "suite", "algInfo"})
      EXPECT_TRUE(pairs.count(key)) << key << " in " << lines[0];
    const std::string instance = pairs["funcName"];
    EXPECT_EQ(pairs["funcId"], instance == "ft06" ? "1" : "2");
    EXPECT_EQ(pairs["DIM"], instance == "ft06" ? "36" : "50");  // operations: 6 x 6, 10 x 5
    EXPECT_EQ(pairs["maximization"], "F");
    EXPECT_TRUE(pairs["algId"] == "p10" || pairs["algId"] == "p20") << pairs["algId"];
    EXPECT_EQ(info.parent_path().filename().string(), pairs["algInfo"]);  // the setup's folder
    // The second: a comment.
    EXPECT_EQ(lines[1].rfind("% Corvane experiment ", 0), 0u) << lines[1];
    // The third: the raw data's path, and instance:evaluations|best per run.
    std::vector<std::string> fields;
    // Split at the commas alone, so the fields after the path keep their leading space, which the
    // comparison with " 1:" below counts on.
    std::istringstream third(lines[2]);
    for (std::string field; std::getline(third, field, ',');) fields.push_back(field);
    ASSERT_EQ(fields.size(), 1u + 3);
    const fs::path dat = info.parent_path() / fields[0];
    EXPECT_EQ(fields[0], "data_f" + pairs["funcId"] + "/IOHprofiler_f" + pairs["funcId"] + "_DIM" +
                             pairs["DIM"] + ".dat");
    ASSERT_TRUE(fs::exists(dat)) << dat;

    // The raw data: a block per run under its separation line, five columns
    // apart by single spaces, evaluations rising, the best so far never.
    std::vector<std::vector<std::vector<long long>>> blocks;
    for (const std::string& line : Lines(ReadTextFile(dat.string()))) {
      if (line.rfind("\"function evaluation\"", 0) == 0) {
        EXPECT_EQ(line,
                  "\"function evaluation\" \"current f(x)\" \"best-so-far f(x)\" \"current af(x)+b\" \"best "
                  "af(x)+b\"");
        blocks.emplace_back();
        continue;
      }
      // blocks.back() below needs a separation line to have come first.
      ASSERT_FALSE(blocks.empty()) << line;
      ASSERT_TRUE(FiveNumbers(line)) << line;
      std::vector<long long> values;
      std::istringstream numbers(line);
      for (long long value; numbers >> value;) values.push_back(value);
      blocks.back().push_back(values);
    }
    ASSERT_EQ(blocks.size(), 3u);
    for (std::size_t r = 0; r < blocks.size(); ++r) {
      const std::vector<std::vector<long long>>& block = blocks[r];
      for (std::size_t k = 0; k < block.size(); ++k) {
        EXPECT_EQ(block[k][1], block[k][3]);  // no transform
        EXPECT_EQ(block[k][2], block[k][4]);
        EXPECT_LE(block[k][2], block[k][1]);
        if (k > 0) {
          EXPECT_GT(block[k][0], block[k - 1][0]);
          EXPECT_LE(block[k][2], block[k - 1][2]);
        }
      }
      // It ends at the run's last evaluation, with its best, as the meta-data says.
      EXPECT_EQ(fields[r + 1],
                " 1:" + std::to_string(block.back()[0]) + "|" + std::to_string(block.back()[2]));
      // The run, by its seed in the comment's order: a line wherever its best so far improves.
      const std::string seed = std::to_string(7 + r);
      const auto record = std::find_if(records.begin(), records.end(), [&](const RunRecord& x) {
        return x.instance == instance && x.setup == pairs["algInfo"] && std::to_string(x.seed) == seed;
      });
      ASSERT_NE(record, records.end()) << seed;
      EXPECT_EQ(block.back()[0], record->evaluations_run);
      EXPECT_EQ(block.back()[2], record->best);
      // The first generation is taken whatever its value, later ones only if strictly better. At
      // population 10 a trace of 61, 60, 60, 58 expects lines at 10, 20 and 40 evaluations; the
      // repeated 60 is passed over. Lines of the block left after the loop are not compared here,
      // which leaves room for a closing line at the run's last evaluation without an improvement.
      std::int64_t best = record->trace_best.front();
      std::size_t line = 0;
      for (std::size_t g = 0; g < record->trace_best.size(); ++g) {
        if (g > 0 && record->trace_best[g] >= best) continue;
        best = record->trace_best[g];
        ASSERT_LT(line, block.size());
        EXPECT_EQ(block[line][0], record->Population() * std::int64_t(g + 1)) << seed << " generation " << g;
        EXPECT_EQ(block[line][2], best);
        ++line;
      }
      ++runs;
    }
    EXPECT_NE(lines[1].find("3 runs, seeds 7, 8, 9"), std::string::npos) << lines[1];
  }
  // 2 instances x 2 setups x 3 seeds: no block was skipped by the loops.
  EXPECT_EQ(runs, 12);
}

TEST_F(IohprofilerExportTest, RunsWithoutTracesAnotherFormatOrFailedRunsAreToldApart) {
  // Without traces: refused, nothing written.
  std::vector<TestRun> plain(2);
  // Another seed makes it a second run with a file of its own, as records are named by seed.
  plain[1].seed = 1;
  WriteRecords(Path("plain"), plain);
  const Outcome untraced = Export({Path("plain"), Path("plain-ioh")});
  EXPECT_EQ(untraced.status, 2);
  EXPECT_EQ(
      untraced.err.rfind("corvane-batch export: 2 of 2 runs carry no trace of their generations (e.g. ", 0),
      0u)
      << untraced.err;
  EXPECT_FALSE(fs::exists(Path("plain-ioh")));
  // The same refusal for one run, to check the singular wording.
  WriteRecords(Path("single"), {TestRun{}});
  EXPECT_EQ(Export({Path("single"), Path("single-ioh")})
                .err.rfind("corvane-batch export: 1 of 1 run carries no trace of its generations (e.g. ", 0),
            0u);
  // A merged CSV has no column for the trace, so this input is refused like the untraced folder.
  WriteTextFile(Path("merged.csv"), MergedCsvOf(plain));
  EXPECT_EQ(Export({Path("merged.csv"), Path("csv-ioh")}).status, 2);

  ExportRequest coco{Path("runs"), Path("coco")};
  coco.format = "coco";
  const Outcome other = Export(coco);
  EXPECT_EQ(other.status, 2);
  EXPECT_EQ(other.err, "corvane-batch export: --format must be iohprofiler, not \"coco\"\n");

  // A failed run is left out, and said so.
  std::vector<TestRun> runs(2);
  // Two generations of 10 evaluations each, both improving, so the export below has lines at 10
  // and 20.
  runs[0].trace = {60, 55};
  runs[1].seed = 1;
  runs[1].failed = true;
  WriteRecords(Path("one-failed"), runs);
  const Outcome failed = Export({Path("one-failed"), Path("failed-ioh")});
  // Leaving a run out is a notice on the error stream, not an error: the status stays 0.
  EXPECT_EQ(failed.status, 0) << failed.err;
  EXPECT_EQ(failed.err, "corvane-batch export: 1 failed run left out: it has no result\n");
  EXPECT_EQ(failed.out,
            "export of 1 run (1 instance, 1 setup) in IOHprofiler's format: " + Path("failed-ioh") + "\n");
  EXPECT_EQ(
      ReadTextFile(Path("failed-ioh/roulette/data_f1/IOHprofiler_f1_DIM36.dat")),
      "\"function evaluation\" \"current f(x)\" \"best-so-far f(x)\" \"current af(x)+b\" \"best af(x)+b\"\n"
      "10 60 60 60 60\n20 55 55 55 55\n");
}

}  // namespace
