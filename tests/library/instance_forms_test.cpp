/*
 * Checks how a problem file is read whatever its form, and written back. ReadInstanceFile and
 * ReadInstanceText tell the standard, Taillard and collection forms apart by content and give the
 * form with its problems; a text that fits none ends in a ProblemFormatError with name, reason
 * and, where one is to blame, the line. StandardFormText and TaillardFormText go the other way,
 * and the round trips are compared through Pairs. The last test picks instances by path, by
 * FILE#NAME and by FILE#*.
 */
#include "library/instance_forms.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <fstream>

#include "library/bundled_instances.h"

namespace {

using namespace std::string_literals;

// The problem a standard-form text gives, written as pairs "m,t m,t;..." so
// that a difference shows where it is.
std::string Pairs(const LoadedProblem& problem) {
  std::string text = std::to_string(problem.jobs) + "x" + std::to_string(problem.machines) + ":";
  // The remainder is 0 where a job begins, so a job is led by ';', except the first, and the other
  // pairs by a space. With 3 machines, i = 3 gives ';' and i = 1, 2, 4 and 5 a space. Without
  // pairs the loop does not run, so a machine count of 0 is never divided by.
  for (std::size_t i = 0; i < problem.pairs.size(); ++i)
    text += (i % std::size_t(problem.machines) ? " " : (i ? ";" : "")) +
            std::to_string(problem.pairs[i].Machine) + "," + std::to_string(problem.pairs[i].Time);
  return text;
}

// 2 jobs on 3 machines, the same problem in every form below.
constexpr const char* kTwoByThree = "2x3:1,5 0,4 2,3;2,2 0,7 1,1";

// Gives each test a folder of its own, as the test framework builds a new fixture object for each.
// Files written in one test are therefore not seen by another, even under the default name.
class InstanceFormsTest : public ::testing::Test {
 protected:
  std::string WriteFile(const std::string& bytes, const std::string& name = "instance.txt") const {
    std::string path = dir_.filePath(QString::fromStdString(name)).toStdString();
    // The stream is a temporary that ends with this statement, which flushes and closes the file
    // before its path is handed out. Binary mode keeps the CRLF and BOM cases byte for byte.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Removes the folder and the files in it when the fixture is destroyed, so a path from WriteFile
  // must not be used after its test.
  QTemporaryDir dir_;
};

TEST_F(InstanceFormsTest, EachFormIsRecognisedByItsContent) {
  const struct {
    const char* what;
    // The texts differ in layout but hold one problem. In the Taillard form the numbers count and
    // not the lines: in "5 4 3 2 / 7 1 2 1 3 3 / 1 2" the first 2 x 3 = 6 are the times 5 4 3 2 7
    // 1 and the next 6 the machines 2 1 3 3 1 2, just as in the tidy layout.
    std::string text;
    InstanceForm form;
  } cases[] = {
      {"standard", "2 3\n1 5 0 4 2 3\n2 2 0 7 1 1\n", InstanceForm::Standard},
      {"standard, CRLF, BOM, blank lines and comments",
       "\xEF\xBB\xBF# two jobs\r\n\r\n2 3\r\n1 5 0 4 2 3\r\n\r\n2 2 0 7 1 1\r\n", InstanceForm::Standard},
      {"Taillard", "2 3\n5 4 3\n2 7 1\n2 1 3\n3 1 2\n", InstanceForm::Taillard},
      {"Taillard without a last line end", "2 3\n5 4 3\n2 7 1\n2 1 3\n3 1 2", InstanceForm::Taillard},
      {"Taillard with its headings, seeds and bounds",
       "Nb of jobs, Nb of Machines, Time seed, Machine seed, Upper bound, Lower bound\n"
       "           2           3   840612802   398197754         12         10\n"
       "Times\n 5 4 3\n 2 7 1\nMachines\n 2 1 3\n 3 1 2\n",
       InstanceForm::Taillard},
      {"Taillard with headings only", "2 3\ntimes:\n5 4 3\n2 7 1\nMACHINES\n2 1 3\n3 1 2\n",
       InstanceForm::Taillard},
      {"Taillard, CRLF, BOM and blank lines",
       "\xEF\xBB\xBF\r\n2 3\r\n\r\n5 4 3\r\n2 7 1\r\n\r\n2 1 3\r\n3 1 2\r\n", InstanceForm::Taillard},
      {"Taillard with its rows broken anywhere", "2 3\n5 4 3 2\n7 1 2 1 3 3\n1 2\n", InstanceForm::Taillard},
      {"collection: instance, description, row of +",
       "instance two\nTwo jobs on three machines\n+++++++++\n2 3\n1 5 0 4 2 3\n2 2 0 7 1 1\n+++++++++\n",
       InstanceForm::Collection},
      {"collection as OR-Library writes it, with its preamble",
       " This file holds one instance.\n +++++++++\n\n instance two\n +++++++++\n Two jobs (a test)\n"
       " 2 3\n 1 5 0 4 2 3\n 2 2 0 7 1 1\n +++++++++\n",
       InstanceForm::Collection},
      {"collection, CRLF, BOM and blank lines, no closing row",
       "\xEF\xBB\xBFinstance two\r\n\r\nTwo jobs\r\n+++\r\n\r\n2 3\r\n1 5 0 4 2 3\r\n\r\n2 2 0 7 1 1\r\n",
       InstanceForm::Collection},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each text is read twice, from disk and from memory, and the same checks run on both results,
    // so the two readers cannot drift apart in form, name or problem.
    for (const InstanceFile& file : {ReadInstanceFile(WriteFile(c.text)), ReadInstanceText(c.text, "mem")}) {
      EXPECT_EQ(file.form, c.form);
      // ASSERT, as the lines below take element 0.
      ASSERT_EQ(file.instances.size(), 1u);
      // Only a collection carries names inside the file; in the other two forms the name stays
      // empty and the caller has to find one elsewhere, as ReadInstanceArgument does from the
      // path.
      EXPECT_EQ(file.instances[0].name, c.form == InstanceForm::Collection ? "two" : "");
      EXPECT_EQ(Pairs(file.instances[0].problem), kTwoByThree);
    }
  }
  EXPECT_STREQ(InstanceFormName(InstanceForm::Standard), "standard");
  EXPECT_STREQ(InstanceFormName(InstanceForm::Taillard), "taillard");
  EXPECT_STREQ(InstanceFormName(InstanceForm::Collection), "or-library");
}

TEST_F(InstanceFormsTest, ACollectionGivesItsInstancesInFileOrder) {
  // The three instances vary what surrounds the data: a has a closing row, b has its description
  // after the row of + and no closing row, and c has a comment before its size line. The text
  // before the first "instance" line belongs to none of them.
  const std::string text =
      "Three instances.\n"
      "instance a\nthe first\n+++\n1 1\n0 5\n+++\n"
      "instance b\n+++\nthe second\n2 2\n0 1 1 2\n1 3 0 4\n"  // closed by the next instance
      "instance c\nthe third\n+++\n# a comment in the data\n1 2\n1 6 0 7\n+++\n\n";
  const InstanceFile file = ReadInstanceText(text, "three");
  EXPECT_EQ(file.form, InstanceForm::Collection);
  // ASSERT, because the loop below indexes three instances without looking at the size again.
  ASSERT_EQ(file.instances.size(), 3u);
  const char* const expected[][2] = {{"a", "1x1:0,5"}, {"b", "2x2:0,1 1,2;1,3 0,4"}, {"c", "1x2:1,6 0,7"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(file.instances[i].name, expected[i][0]);
    EXPECT_EQ(Pairs(file.instances[i].problem), expected[i][1]);
  }
}

TEST_F(InstanceFormsTest, AFileThatReadsAsTheStandardFormIsInTheStandardForm) {
  // Every job line of the standard form names machine 0, which the Taillard
  // form never does, so a file reads as both only where the Taillard
  // reading's machine numbers come from within one job line. The square
  // "1 1 / 0 1": job 0 on machine 0 for 1 (standard), or for 0 with the
  // machine number 1 in its second half (Taillard); and one job on two
  // machines, whose second pair "1 2" is also Taillard's machine row.
  const struct {
    const char* text;
    const char* standard;
    const char* taillard;
  } cases[] = {
      {"1 1\n0 1\n", "1x1:0,1", "1x1:0,0"},
      {"1 2\n0 7 1 2\n", "1x2:0,7 1,2", "1x2:0,0 1,7"},
  };
  for (const auto& c : cases) {
    // Both readings of this text are valid, and the standard one must win. Were the order of
    // preference turned round, the file would load without an error but as another problem.
    const InstanceFile file = ReadInstanceText(c.text, "both");
    EXPECT_EQ(file.form, InstanceForm::Standard) << c.text;
    EXPECT_EQ(Pairs(file.instances[0].problem), c.standard);
    // The Taillard reading, the same numbers one a line (no longer standard).
    std::string one_a_line = c.text;
    // The first 4 characters, "1 1\n" or "1 2\n", are the size line and must stay whole. Behind it
    // "0 7 1 2" becomes four lines of one number, too few for a job line of the standard form,
    // while the Taillard form takes numbers across line ends.
    std::replace(one_a_line.begin() + 4, one_a_line.end(), ' ', '\n');
    const InstanceFile taillard = ReadInstanceText(one_a_line, "taillard");
    EXPECT_EQ(taillard.form, InstanceForm::Taillard) << c.text;
    // For "1 2 / 0 7 1 2" the times are 0 7 and the machines 1 2, numbered from 1, so the pairs
    // are 0,0 and 1,7.
    EXPECT_EQ(Pairs(taillard.instances[0].problem), c.taillard);
  }
}

TEST_F(InstanceFormsTest, RefusesWhatFitsNoFormNamingTheLine) {
  const struct {
    std::string text;
    // A reason with a line number blames that line; one without it concerns the whole text, mostly
    // something still lacking at its end. A collection's job line that never comes shows both:
    // with a closing row it is reported at that row, ":6:", and without one there is no line to
    // name. Counts follow from the size line: "2 2" announces 2 x 2 = 4 times and 4 machine
    // numbers.
    std::string reason;  // after "<name>"
  } cases[] = {
      // The standard form's own reasons stay where nothing shows another form.
      {"", ": no \"jobs machines\" line"},
      {"2 2\n0 1 1 1\n0 1 0 1\n", ":3: job 1 visits machine 0 twice"},
      {"2 2\n0 1 1 1 0 1\n", ":2: job 0 has 6 numbers, expected 4 (machine time pairs)"},
      {"51 2\n", ": 51 jobs on 2 machines; Corvane holds 1 to 50 of each"},
      {"1 1\n" + std::string(kMaxStandardLine + 1, ' ') + "\n", ":2: line longer than 16384 bytes"},
      // Taillard's rows (a number per machine) or headings show the Taillard form.
      {"2 2\n1 2\n3 4\n0 1\n1 2\n",
       ":4: machine 0 of job 0 is not one of 1 ... 2 (the Taillard form numbers "
       "machines from 1)"},
      {"2 2\n1 2\n3 4\n1 2\n3 1\n",
       ":5: machine 3 of job 1 is not one of 1 ... 2 (the Taillard form numbers "
       "machines from 1)"},
      {"2 2\n1 2\n3 4\n1 2\n2 2\n", ":5: job 1 visits machine 2 twice"},
      {"2 2\n1 2\n3 4\n1 2\n", ": 2 of the 4 machine numbers found (the Taillard form)"},
      {"2 2\n1 2\n", ": 2 of the 4 times found (the Taillard form)"},
      {"2 2\n1 2\n3 4\n1 2\n2 1\n1\n", ":6: more numbers than the 4 times and 4 machine numbers announced"},
      {"2 2\n1 2\nMachines\n3 4\n1 2\n2 1\n",
       ":3: the \"Machines\" heading comes after 2 numbers, expected after 4"},
      {"2 2\nTimes\n1 2\n3 x\n1 2\n2 1\n", ":4: 'x' is not a whole number"},
      {"2 2\n1 2\n1000000000 4\n1 2\n2 1\n", ":3: time 1000000000 has more than 9 digits"},
      {"Nb of jobs, Nb of Machines\n51 2\n", ": 51 jobs on 2 machines; Corvane holds 1 to 50 of each"},
      {"Nb of jobs\n1 1\nTimes\n5\nMachines\n1\nNb of jobs\n1 1\nTimes\n6\nMachines\n1\n",
       ":7: another instance begins; a file in the Taillard form holds one"},
      // An "instance" line shows a collection.
      {"instance\n", ":1: expected \"instance NAME\""},
      {"instance a b\n", ":1: expected \"instance NAME\""},
      {"instance a\ndescription\n+++\n+++\n", ": the instance a holds no problem"},
      {"instance a\ndescription\n+++\ninstance b\n", ":4: the instance a holds no problem"},
      {"instance a\ndescription\n+++\n1 1\n0 5\n+++\ninstance a\nagain\n+++\n1 1\n0 6\n",
       ":7: the instance a is there twice (line 1)"},
      {"instance a\ndescription\n+++\n2 2\n0 1 1 1\n+++\n", ":6: the instance a: 2 jobs announced, 1 found"},
      {"instance a\ndescription\n+++\n2 2\n0 1 1 1\n", ": the instance a: 2 jobs announced, 1 found"},
      {"instance a\ndescription\n+++\n1 1\n0 5\n0 5\n", ":6: more lines than the 1 jobs announced"},
      {"instance a\ndescription\n+++\n1 1\n0 x\n", ":5: 'x' is not a whole number"},
      {"instance a\ndescription\n+++\n1 1\n0 5\n+++\nsome text\n",
       ":7: expected \"instance NAME\" after the "
       "instance a"},
  };
  for (const auto& c : cases) {
    // The same bytes go through both readers. The reason must be equal, and only the name before
    // it differs: the path for the file, the given name for the text.
    const std::string path = WriteFile(c.text);
    try {
      ReadInstanceFile(path);
      // Reached only when nothing was thrown, so a text accepted by mistake fails here instead of
      // passing unseen.
      ADD_FAILURE() << c.reason;
    } catch (const ProblemFormatError& e) {
      EXPECT_EQ(e.what(), path + c.reason);
    }
    try {
      ReadInstanceText(c.text, "text");
      ADD_FAILURE() << c.reason;
    } catch (const ProblemFormatError& e) {
      EXPECT_EQ(e.what(), "text" + c.reason);
    }
  }
}

TEST_F(InstanceFormsTest, TheTaillardFormWrittenReadsBackAsTheSameProblem) {
  const LoadedProblem problem = ReadStandardText("2 3\n1 5 0 4 2 3\n2 2 0 7 1 1\n", "two");
  const std::string taillard = TaillardFormText(problem.Instance());
  // The times come first, a row per job in the order of its visits, then the machines in the same
  // order plus 1. Job 0, "1 5 0 4 2 3", gives the times 5 4 3 and the machines 1 0 2, written as 2
  // 1 3.
  EXPECT_EQ(taillard, "2 3\n5 4 3\n2 7 1\n2 1 3\n3 1 2\n");
  const InstanceFile read = ReadInstanceText(taillard, "back");
  EXPECT_EQ(read.form, InstanceForm::Taillard);
  EXPECT_EQ(Pairs(read.instances[0].problem), kTwoByThree);
  // The standard writer gives back the very text the problem was read from, so for such plain
  // input reading and writing undo each other.
  EXPECT_EQ(StandardFormText(problem.Instance()), "2 3\n1 5 0 4 2 3\n2 2 0 7 1 1\n");
}

TEST_F(InstanceFormsTest, TheFormsWrittenUnderAHeadingReadBackAsTheSameProblemInTheSameForm) {
  const LoadedProblem problem = ReadStandardText("2 3\n1 5 0 4 2 3\n2 2 0 7 1 1\n", "two");
  const struct {
    // A name and the bounds, if known. The last flag of the bounds chooses the words "(closed: the
    // optimum)" or "(open)"; without bounds the line says "no known bounds".
    InstanceHeading heading;
    std::string first_line;
  } cases[] = {
      {{"la01", MakespanBounds{666, 666, true}},
       "# la01: 2 jobs x 3 machines, makespan bounds 666 to 666 (closed: the optimum)"},
      {{"ta41", MakespanBounds{1926, 2005, false}},
       "# ta41: 2 jobs x 3 machines, makespan bounds 1926 to 2005 (open)"},
      {{"mine", std::nullopt}, "# mine: 2 jobs x 3 machines, no known bounds"},
      // A name from a file or a collection stays on the heading's line.
      {{"two\nlines [1,2,]", std::nullopt}, "# two\\x0Alines [1,2,]: 2 jobs x 3 machines, no known bounds"},
  };
  for (const auto& c : cases) {
    const std::string standard = StandardFormText(problem.Instance(), c.heading);
    const std::string taillard = TaillardFormText(problem.Instance(), c.heading);
    // A heading adds exactly one line and changes nothing below it. This is why the line end in
    // the last name is written as \x0A: left as it is, "lines [1,2,]" would stand on a line of its
    // own without the '#' and be read as data.
    EXPECT_EQ(standard, c.first_line + "\n" + StandardFormText(problem.Instance()));
    EXPECT_EQ(taillard, c.first_line + "\n" + TaillardFormText(problem.Instance()));
    EXPECT_EQ(Pairs(ReadStandardText(standard, "s")), kTwoByThree);
    const InstanceFile read_standard = ReadInstanceText(standard, "s");
    const InstanceFile read_taillard = ReadInstanceText(taillard, "t");
    // The heading itself holds numbers, "2 jobs x 3 machines", which must not sway the choice of
    // form.
    EXPECT_EQ(read_standard.form, InstanceForm::Standard);
    EXPECT_EQ(read_taillard.form, InstanceForm::Taillard);
    EXPECT_EQ(Pairs(read_standard.instances[0].problem), kTwoByThree);
    EXPECT_EQ(Pairs(read_taillard.instances[0].problem), kTwoByThree);
  }
  // Every bundled instance, under its own heading, in both forms.
  for (const BundledInstance& instance : BundledInstances()) {
    // The same size limit is passed here and when the text is read back below, so that an instance
    // accepted once is not refused for its size the second time.
    const LoadedProblem bundled = ReadBundledInstance(instance, kLargestBundledCount);
    const InstanceHeading heading{instance.name, instance.bounds};
    for (const std::string& text :
         {StandardFormText(bundled.Instance(), heading), TaillardFormText(bundled.Instance(), heading)}) {
      const InstanceFile read = ReadInstanceText(text, instance.name, kLargestBundledCount);
      // Stops at the first instance that differs, naming it, instead of printing a long list of
      // pairs for each one after it.
      ASSERT_EQ(Pairs(read.instances[0].problem), Pairs(bundled)) << instance.name;
    }
  }
}

// --instance FILE#NAME and FILE#*, against a collection in a folder.
TEST_F(InstanceFormsTest, AnInstanceArgumentTakesOneInstanceOfACollection) {
  // Two instances of different sizes, so that the pairs alone tell which was taken.
  const std::string collection = WriteFile(
      "instance a\nfirst\n+++\n1 1\n0 5\n+++\ninstance b\nsecond\n+++\n1 2\n1 6 0 7\n+++\n", "jobs.txt");
  const ChosenInstance b = ReadInstanceArgument(collection + "#b");
  EXPECT_EQ(b.name, "b");
  EXPECT_EQ(b.form, InstanceForm::Collection);
  EXPECT_FALSE(b.bounds);
  EXPECT_EQ(Pairs(b.problem), "1x2:1,6 0,7");
  // "#*" becomes one argument per instance, in file order, each of which ReadInstanceArgument can
  // take by itself. An argument that already names one instance comes back unchanged as a list of
  // one.
  EXPECT_EQ(ExpandInstanceArgument(collection + "#*"),
            (std::vector<std::string>{collection + "#a", collection + "#b"}));
  EXPECT_EQ(ExpandInstanceArgument(collection + "#a"), std::vector<std::string>{collection + "#a"});

  // A path that is there as given wins, '#' and all.
  const std::string hashed = WriteFile("1 1\n0 9\n", "jobs.txt#b");
  // Two meanings compete here: the file "jobs.txt#b" and the instance b of jobs.txt, which is
  // still in the folder. The pairs 0,9 are those of the file; the instance would give "1x2:1,6
  // 0,7".
  const ChosenInstance file = ReadInstanceArgument(hashed);
  EXPECT_EQ(Pairs(file.problem), "1x1:0,9");
  EXPECT_EQ(file.form, InstanceForm::Standard);
  EXPECT_EQ(file.name, "jobs");  // named as any file: without its last extension

  // Two times, then two machine numbers. The name is taken from the path, since the text has none.
  const ChosenInstance taillard = ReadInstanceArgument(WriteFile("1 2\n6 7\n2 1\n", "t.txt"));
  EXPECT_EQ(taillard.form, InstanceForm::Taillard);
  EXPECT_EQ(taillard.name, "t");
  // A collection of one is that instance.
  EXPECT_EQ(Pairs(ReadInstanceArgument(WriteFile("instance z\nonly\n+++\n1 1\n0 3\n", "one.txt")).problem),
            "1x1:0,3");

  const std::string standard = WriteFile("1 1\n0 5\n", "s.txt");
  // A collection needs a choice when it holds more than one instance, and each refusal says what
  // to type instead. "#*" is refused here because this function returns a single problem;
  // ExpandInstanceArgument has to be called first to turn it into single names.
  const struct {
    std::string argument;
    std::string refusal;
  } refused[] = {
      {collection, collection + " is a collection of 2 instances (a, b): choose one with " + collection +
                       "#NAME, or in an experiment every one with " + collection + "#*"},
      {collection + "#c", collection + "#c: " + collection + " holds no instance named 'c'; it holds a, b"},
      {collection + "#*",
       collection + "#*: every instance of a collection is taken in an experiment (--out DIR)"},
      {standard + "#a", standard + "#a: " + standard +
                            " is in the standard form, not a collection of instances; "
                            "give " +
                            standard + " alone"},
  };
  for (const auto& c : refused) {
    try {
      ReadInstanceArgument(c.argument);
      ADD_FAILURE() << c.argument;
    } catch (const ProblemFormatError& e) {
      EXPECT_EQ(e.what(), c.refusal);
    }
  }
  EXPECT_THROW(ExpandInstanceArgument(standard + "#*"), ProblemFormatError);
  // No such collection: the argument is a name, refused as one is.
  EXPECT_FALSE(CollectionMemberOf("no-such-file#a"));
}

}  // namespace
