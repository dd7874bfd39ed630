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
  const std::string list_hint =
      "corvane-batch: commas separate list elements: --crossover 0,1 is the list 0 and 1, an experiment of "
      "two setups, which needs --seed N and --out DIR; the one value is written 0.1\n";
  const std::string element_hint =
      "corvane-batch: --crossover 6: 0≦CrossOver Rate≦1 にしてください\n"
      "corvane-batch: --crossover 6: commas separate list elements: --crossover 0,6 is the list 0 and 6; "
      "the one value is written 0.6\n";
  // A command line refused, unlike a value the window refuses, ends in
  // the pointer to the help.
  const std::string help = "Try 'corvane-batch --help'.\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--benchmrk", "ft06"},
       "corvane-batch: unknown option '--benchmrk'; did you mean --benchmark?\n" + help},
      // Only the subcommand's own options are near.
      {{"report", "runs", "--out", "r", "--targt", "ub"},
       "corvane-batch: unknown option '--targt'; did you mean --target?\n" + help},
      {{"convert", "--benchmark", "ft06", "--to", "dat", "--out", "x", "--seed", "1"},
       "corvane-batch: unknown option '--seed'\n" + help},
      {{"--benchmark", "ft6"},
       "corvane-batch: --benchmark is ft06, ft10 or ft20, not 'ft6'; did you mean ft06?\n" + help},
      // A word the runs do not take may be a mistyped subcommand, and only there.
      {{"reprot", "runs", "--out", "r"},
       "corvane-batch: unexpected word 'reprot'; did you mean report?\n" + help},
      {{"--benchmark", "ft06", "vrify"},
       "corvane-batch: unexpected word 'vrify'; did you mean verify?\n" + help},
      {{"convert", "--benchmark", "ft06", "reprot", "--to", "dat", "--out", "x"},
       "corvane-batch: unexpected word 'reprot'\n" + help},
      // "0,6" is the list 0 and 6: the hint that 0.6 is one value comes
      // before the checks of --out and --seed, and with them.
      {{"--benchmark", "ft06", "--crossover", "0,6"}, element_hint + help},
      {{"--benchmark", "ft06", "--crossover", "0,6", "--seed", "1", "--out", runs}, element_hint + help},
      {{"--instance", "la99", "--crossover", "0,6", "--json"}, element_hint + help},
      // Without --out, a list of two values where one decimal is valid is
      // most likely the decimal.
      {{"--benchmark", "ft06", "--crossover", "0,1"}, list_hint + help},
      {{"--benchmark", "ft06", "--crossover", "0,1", "--seed", "1", "--runs", "3"}, list_hint + help},
      // No hint where the one value would be refused too: a population is
      // whole, and 1.5 no rate.
      {{"--benchmark", "ft06", "--population", "50,5000", "--seed", "1", "--out", runs},
       "corvane-batch: --population 5000: Population Size ≦4000 にしてください\n"},
      {{"--benchmark", "ft06", "--crossover", "1,5"},
       "corvane-batch: an experiment writes a record per run: give --out DIR\n" + help},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Batch(c.args);
    EXPECT_EQ(outcome.status, 2) << c.err;
    EXPECT_EQ(outcome.err, c.err);
  }
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(runs)));
  // With --out, a list of valid values is an experiment, as merge's
  // options are.
  const Outcome listed =
      Batch({"--benchmark", "ft06", "--crossover", "0,1", "--seed", "1", "--out", runs, "--list-runs"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("--crossover 0,1 "), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find(" --shard 1/2\n"), std::string::npos) << listed.out;
  EXPECT_EQ(
      Batch({"merge", folder.path().toStdString(), "--json", "--benchmark", "ft06", "--crossover", "0,1"})
          .err.find("commas"),
      std::string::npos);

  const Outcome version = Batch({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "corvane-batch " CORVANE_VERSION "\n");
}

}  // namespace
