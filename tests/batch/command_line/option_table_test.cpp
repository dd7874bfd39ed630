// The table of corvane-batch's options, what is made from it, and the
// readers and hints of the command line.
#include "batch/command_line/option_table.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <set>
#include <sstream>

#include "batch/commands/command_table.h"
#include "batch/vocabulary/usage_error.h"
#include "batch/vocabulary/whole_number.h"
#include "platform/nearest_name.h"
#include "support/window_fixture.h"

namespace {

TEST(OptionTable, EachCommandTakesANameOnceAndItsHelpShowsEveryOption) {
  for (const CommandEntry* command : CommandTable()) {
    std::set<std::string> names;
    const bool runs = command == CommandTable().front();
    for (const OptionEntry* option : OptionsOf(*command).options) {
      EXPECT_TRUE(names.insert(option->name).second) << option->name << " twice for " << command->name;
      // An option completes with words exactly when it has words to offer.
      EXPECT_EQ(option->completion == Completion::Words, !option->words.empty()) << option->name;
      // The runs' help shows their options; a subcommand's its own, the
      // runs' it shares being the runs'.
      const bool own = runs ? !option->section.empty() : option->section.empty();
      if (!own) continue;
      const std::string entry = option->name + (option->value.empty() ? "" : " " + option->value);
      EXPECT_NE(HelpText(*command).find(entry), std::string::npos)
          << entry << " in the help of " << command->name;
    }
  }
}

TEST(OptionTable, NearestNameIsOnlyANearOne) {
  const std::vector<std::string> names = {"--benchmark", "--instance", "--seed", "--runs", "--size"};
  const struct {
    const char* word;
    const char* nearest;
  } cases[] = {
      {"--benchmrk", "--benchmark"},
      {"--bencmark", "--benchmark"},
      {"--instnace", "--instance"},
      {"--sed", "--seed"},
      {"--run", "--runs"},
      {"--colour", ""},
      {"--worker", ""},
      {"--x", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NearestName(c.word, names), c.nearest) << c.word;
  const std::vector<std::string> benchmarks = {"ft06", "ft10", "ft20"};
  EXPECT_EQ(NearestName("ft6", benchmarks), "ft06");
  EXPECT_EQ(NearestName("ft99", benchmarks), "");
}

TEST(WholeNumber, ReadsWhatTheWholeNumberFieldsTake) {
  const struct {
    const char* text;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"7", 7},
      {" 7 ", 7},
      {"\t+2", 2},
      {"-3", -3},
      {"0", 0},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"+", std::nullopt},
      {"+-1", std::nullopt},
      {"++1", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"1 2", std::nullopt},
      {"\n1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadWholeNumber(c.text), c.value) << "'" << c.text << "'";
  EXPECT_EQ(WholeNumber("--runs", " 3", 1, 3), 3);
  try {
    WholeNumber("--runs", "4", 1, 3);
    ADD_FAILURE() << "4 is not from 1 to 3";
  } catch (const UsageError& e) {
    EXPECT_STREQ(e.what(), "--runs needs a whole number from 1 to 3, not '4'");
  }
}

class CommandLineHintTest : public WindowTest {
 protected:
  struct Outcome {
    int status;
    std::string out, err;
  };
  static Outcome Batch(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunBatchProgram(args, out, err);
    return {status, out.str(), err.str()};
  }
};

TEST_F(CommandLineHintTest, ANearNameIsSuggestedAndAListOfDigitsToldFromADecimal) {
  QTemporaryDir folder;
  const std::string runs = folder.filePath("runs").toStdString();
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--benchmrk", "ft06"}, "corvane-batch: unknown option '--benchmrk'; did you mean --benchmark?\n"},
      // Only the subcommand's own options are near.
      {{"report", "runs", "--out", "r", "--targt", "ub"},
       "corvane-batch: unknown option '--targt'; did you mean --target?\n"},
      {{"convert", "--benchmark", "ft06", "--to", "dat", "--out", "x", "--seed", "1"},
       "corvane-batch: unknown option '--seed'\n"},
      {{"--benchmark", "ft6"},
       "corvane-batch: --benchmark is ft06, ft10 or ft20, not 'ft6'; did you mean ft06?\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Batch(c.args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, c.err + "Try 'corvane-batch --help'.\n");
  }
  // "0,6" is the list 0 and 6; the refusal of 6 tells that 0.6 is one value.
  const Outcome comma = Batch({"--benchmark", "ft06", "--crossover", "0,6", "--seed", "1", "--out", runs});
  EXPECT_EQ(comma.status, 2);
  EXPECT_EQ(
      comma.err,
      "corvane-batch: --crossover 6: 0≦CrossOver Rate≦1 にしてください\n"
      "corvane-batch: --crossover 6: commas separate list elements: --crossover 0,6 is the list 0 and 6; "
      "the one value is written 0.6\n");
  // No hint where the one value would be refused too: a population is whole.
  const Outcome whole =
      Batch({"--benchmark", "ft06", "--population", "50,5000", "--seed", "1", "--out", runs});
  EXPECT_EQ(whole.status, 2);
  EXPECT_EQ(whole.err.find("commas separate"), std::string::npos) << whole.err;
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(runs)));

  const Outcome version = Batch({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "corvane-batch " CORVANE_VERSION "\n");
}

}  // namespace
