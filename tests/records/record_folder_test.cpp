#include "records/record_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "records/whole_file.h"
#include "support/run_records.h"

namespace {

namespace fs = std::filesystem;

class RecordFolderTest : public ::testing::Test {
 protected:
  RecordFolderTest() {
    char name[] = "/tmp/corvane-records-test-XXXXXX";
    dir_ = mkdtemp(name);
  }
  ~RecordFolderTest() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The records of two runs of ft06 and one of la01 under folder.
  void WriteRuns(const std::string& folder) const {
    TestRun first, second, third;
    second.seed = 1;
    third.instance = "la 01";
    WriteRecords(Path(folder), {first, second, third});
  }
  // The message RecordFiles and ReadRecordFiles refuse the folder with.
  static std::string Refusal(const std::string& folder) {
    try {
      ReadRecordFiles(RecordFiles({folder}));
    } catch (const RecordError& e) {
      return e.what();
    }
    return "(accepted)";
  }
  fs::path dir_;
};

TEST_F(RecordFolderTest, EveryRecordIsFoundOnceAndReadWithItsText) {
  WriteRuns("records");
  // The same folder again, and one inside it, add nothing.
  const std::vector<std::string> files =
      RecordFiles({Path("records"), Path("records/ft06"), Path("records")});
  ASSERT_EQ(files, (std::vector<std::string>{Path("records/ft06/roulette/s0.json"),
                                             Path("records/ft06/roulette/s1.json"),
                                             Path("records/la_01/roulette/s0.json")}));
  std::vector<std::string> texts;
  const std::vector<RunRecord> records = ReadRecordFiles(files, &texts);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].instance, "la 01");
  EXPECT_EQ(records[1].file, files[1]);
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(texts[i], ReadWholeFile(files[i]).text);
}

// A record is of the run its place names: a record copied to another
// run's place, or edited to another run, is refused by every reader alike.
TEST_F(RecordFolderTest, ARecordAtAnotherRunsPlaceIsRefused) {
  const struct {
    const char* what;
    std::string from, to;  // the record s0 of ft06, moved
    std::string message;   // after the moved record's path
  } cases[] = {
      {"another seed's file", "ft06/roulette/s0.json", "ft06/roulette/s7.json",
       ": \"seed\" is 0, but the file is s7.json, not s0.json"},
      {"another setup's folder", "ft06/roulette/s0.json", "ft06/tournament/s0.json",
       ": \"setup.name\" is \"roulette\", but the record is in the folder tournament"},
      {"another instance's folder", "la_01/roulette/s0.json", "ft06/roulette/s0.json",
       ": \"instance.name\" is \"la 01\", whose records are in the folder la_01, but the record is in ft06"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Path("records"));
    WriteRuns("records");
    fs::create_directories(fs::path(Path("records/" + c.to)).parent_path());
    fs::rename(Path("records/" + c.from), Path("records/" + c.to));
    EXPECT_EQ(Refusal(Path("records")), Path("records/" + c.to) + c.message);
  }
  // A path that names no folders of its own is taken from the system.
  fs::remove_all(Path("records"));
  WriteRuns("records");
  EXPECT_EQ(ReadRunRecordFile(Path("records/ft06/roulette/./s1.json")).seed, 1);
  // A run not yet recorded has none; one of another seed at its place is refused.
  EXPECT_EQ(ReadRunRecordFileIfThere(Path("records/ft06/roulette/s2.json")), std::nullopt);
  fs::rename(Path("records/ft06/roulette/s1.json"), Path("records/ft06/roulette/s2.json"));
  EXPECT_THROW(ReadRunRecordFileIfThere(Path("records/ft06/roulette/s2.json")), RecordError);
}

TEST_F(RecordFolderTest, ALinkBelowTheFolderIsRefusedWhereverItLeads) {
  const std::string link_refusal =
      ": a symbolic link inside a records folder; records are read only from the folders and files "
      "themselves (put what it links to in its place)";
  const struct {
    const char* what;
    std::string target, link;  // the link, below records/
  } cases[] = {
      {"to a folder", "../../elsewhere", "ft06/other"},
      {"named as a record", "../../../notes.txt", "ft06/roulette/s9.json"},
      {"leading nowhere, where a folder may be made", "../gone", "la01"},
  };
  fs::create_directories(Path("elsewhere"));
  WriteTextFile(Path("notes.txt"), "notes");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Path("records"));
    WriteRuns("records");
    fs::create_symlink(c.target, Path("records/" + c.link));
    EXPECT_EQ(Refusal(Path("records")), Path("records/" + c.link) + link_refusal);
  }
  // A link to a file that is no record is left alone; the folder named
  // may itself be a link.
  fs::remove_all(Path("records"));
  WriteRuns("records");
  fs::create_symlink("../../notes.txt", Path("records/ft06/README"));
  fs::create_symlink("records", Path("linked"));
  EXPECT_EQ(RecordFiles({Path("linked")}).size(), 3u);
  // A record read by its name that is a link is refused in the same words.
  fs::create_symlink("s0.json", Path("records/ft06/roulette/s5.json"));
  try {
    ReadRunRecordFile(Path("records/ft06/roulette/s5.json"));
    ADD_FAILURE() << "a link read as a record";
  } catch (const RecordError& e) {
    EXPECT_EQ(e.what(), Path("records/ft06/roulette/s5.json") + link_refusal);
  }
}

TEST_F(RecordFolderTest, AFolderNameNeverAbortsWhateverItsLength) {
  EXPECT_EQ(Refusal(Path("nowhere")), Path("nowhere") + ": no such folder");
  const std::string long_name = Path(std::string(300, 'n'));
  EXPECT_EQ(Refusal(long_name), long_name + ": no such folder");
  const std::string longer = Path(std::string(5000, 'n'));
  EXPECT_EQ(Refusal(longer),
            longer.substr(0, 200) + "... (" + std::to_string(longer.size()) + " bytes): no such folder");
  fs::create_directories(Path("empty/ft06"));
  EXPECT_EQ(Refusal(Path("empty")), Path("empty") + ": no run records (s*.json) in this folder");
}

TEST_F(RecordFolderTest, AFolderNameFitsTheSystemAndTellsNamesApart) {
  EXPECT_EQ(FolderName("la/01 x"), "la_01_x");
  EXPECT_EQ(FolderName(".."), "_..");
  const std::string name(255, 'm');
  EXPECT_EQ(FolderName(name), name);
  const std::string longer = FolderName(name + "m"), other = FolderName(name + "n");
  EXPECT_EQ(longer.size(), 255u);
  EXPECT_EQ(longer.substr(0, 238), name.substr(0, 238));
  EXPECT_NE(longer, other);
  EXPECT_EQ(FolderName(std::string(900000, 'b')).size(), 255u);
  // Such a record is written and found at its place.
  TestRun run;
  run.instance = std::string(300, 'm');
  WriteRecords(Path("records"), {run});
  EXPECT_EQ(ReadRecordFiles(RecordFiles({Path("records")}))[0].instance, run.instance);
}

TEST_F(RecordFolderTest, AnOutputOnARecordBeingReadIsFound) {
  WriteRuns("records");
  const std::vector<std::string> files = RecordFiles({Path("records")});
  ASSERT_EQ(link(files[1].c_str(), Path("hard").c_str()), 0);
  fs::create_symlink(files[2], Path("soft"));
  EXPECT_EQ(FileAt(*PlaceOfOutput(files[0]), files), files[0]);
  EXPECT_EQ(FileAt(*PlaceOfOutput(Path("hard")), files), files[1]);
  EXPECT_EQ(FileAt(*PlaceOfOutput(Path("soft")), files), files[2]);
  EXPECT_EQ(FileAt(*PlaceOfOutput(Path("merged.csv")), files), std::nullopt);
}

TEST(WholeFileTest, AClaimIsReadWithoutFollowingOrWaitingForWhatIsAtItsName) {
  char name[] = "/tmp/corvane-claims-test-XXXXXX";
  const fs::path dir = mkdtemp(name);
  const std::string claim = (dir / "s1.claim").string(), secret = (dir / "secret").string();
  WriteTextFile(secret, "root:x:0:0\n");
  WriteTextFile(claim, "host\n42\nboot/7\n");
  EXPECT_EQ(ReadFileAtName(claim, 4096).text, "host\n42\nboot/7\n");
  EXPECT_EQ(ReadFileAtName(claim, 8).error, EFBIG);
  EXPECT_EQ(ReadFileAtName((dir / "none").string(), 4096).error, ENOENT);
  fs::remove(claim);
  fs::create_symlink(secret, claim);
  const WholeFile linked = ReadFileAtName(claim, 4096);
  EXPECT_EQ(linked.error, ELOOP);
  EXPECT_EQ(linked.text, "");
  EXPECT_FALSE(SameFileAtNames(claim, secret));
  EXPECT_TRUE(SameFileAtNames(claim, claim));
  fs::remove(claim);
  ASSERT_EQ(link(secret.c_str(), claim.c_str()), 0);
  EXPECT_TRUE(SameFileAtNames(claim, secret));
  fs::remove(claim);
  ASSERT_EQ(mkfifo(claim.c_str(), 0600), 0);  // nobody writes it: a read would wait for ever
  EXPECT_EQ(ReadFileAtName(claim, 4096).error, EINVAL);
  fs::remove_all(dir);
}

}  // namespace
