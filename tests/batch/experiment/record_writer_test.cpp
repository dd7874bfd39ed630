/*
 * Drives a RecordWriter against a temporary folder, in both group-sync modes, and compares the
 * files found there with the callbacks that ran. Each Add hands over a path, a function that makes
 * the text and a function that counts the record once written. Finish is the point after which the
 * tests look at results, and it is also where a failed record or text surfaces as an exception.
 */
#include "batch/experiment/record_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/output_files.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names in the folder: no file is left beside a record.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  // Directory iteration has no specified order, so the names are sorted before a test compares
  // them with a list.
  std::sort(names.begin(), names.end());
  return names;
}

// Each way of syncing a group writes and counts the same.
class RecordWriterTest : public testing::TestWithParam<GroupSync> {};

INSTANTIATE_TEST_SUITE_P(BothSyncs, RecordWriterTest,
                         testing::Values(GroupSync::FileSystems, GroupSync::EachFile),
                         [](const testing::TestParamInfo<GroupSync>& sync) {
                           return sync.param == GroupSync::FileSystems ? "FileSystems" : "EachFile";
                         });

TEST_P(RecordWriterTest, WritesEveryRecordWholeAndCountsItOnlyOnceWritten) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  // Record 2 has to replace this longer text whole; a tail left from it would fail the comparison
  // below.
  std::ofstream(folder + "/s2.json") << "an older record\n";
  // No lock guards this vector, so the counting callbacks must not run at the same time as one
  // another.
  std::vector<int> written;
  std::atomic<int> texts_gone = 0;  // counted on the writer threads
  {
    RecordWriter writer(2, GetParam());
    for (int i = 0; i < 300; ++i) {
      // Held by the text until the record is on the disk, as a run's claim.
      auto held = std::shared_ptr<int>(new int(i), [&](int* p) {
        ++texts_gone;
        delete p;
      });
      writer.Add(
          folder + "/s" + std::to_string(i) + ".json",
          [i, held] { return "record " + std::to_string(i) + "\n"; },
          [&written, i] { written.push_back(i); });
    }
    writer.Finish();
    // Checked while the writer still exists: Finish itself must let go of each text function,
    // whose capture keeps the pointer alive.
    EXPECT_EQ(texts_gone, 300);
  }
  std::sort(written.begin(), written.end());
  ASSERT_EQ(written.size(), 300u);
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(written[std::size_t(i)], i);
    EXPECT_EQ(Read(folder + "/s" + std::to_string(i) + ".json"), "record " + std::to_string(i) + "\n");
  }
  EXPECT_EQ(Names(folder).size(), 300u);
}

TEST_P(RecordWriterTest, AFailedRecordIsRaisedOnceNamingItsFileAndTheOthersStillCount) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  // The folder "gone" is never made, so this record cannot be created while its neighbours can.
  const std::string missing = folder + "/gone/s1.json";
  RecordWriter writer(1, GetParam());
  std::vector<std::string> written;
  for (const std::string& path : {folder + "/s0.json", missing, folder + "/s2.json"})
    writer.Add(
        path, [] { return std::string("{}\n"); }, [&written, path] { written.push_back(path); });
  try {
    writer.Finish();
    FAIL() << "no error raised";
  } catch (const OutputError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write " + missing + ": No such file or directory");
  }
  // Compared unsorted, so the two good records must also be counted in the order they were added.
  EXPECT_EQ(written, (std::vector<std::string>{folder + "/s0.json", folder + "/s2.json"}));
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"s0.json", "s2.json"}));
  writer.Finish();  // raised once

  // A text that cannot be made is raised as it was; nothing is written.
  writer.Add(
      folder + "/s3.json", []() -> std::string { throw std::runtime_error("no text"); },
      [] { FAIL() << "counted"; });
  EXPECT_THROW(writer.Finish(), std::runtime_error);
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"s0.json", "s2.json"}));
}

}  // namespace
