/*
 * Checks what a user is told when a file of one input form is given where the other is expected.
 * Two tables run texts through InstanceGivenAsProblemData and ProblemDataGivenAsInstance, which
 * give a whole sentence led by the file's name, or no hint. The last test follows such a hint
 * through ReadInstanceArgument on a real data file, then checks how ShownWord shortens and escapes
 * a word.
 */
#include "library/form_hints.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "library/bundled_instances.h"

namespace {

// Binary mode keeps line ends as they are on disk. A file that does not open gives an empty
// string, since the iterators meet the end at once.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FormHintsTest, AnInstanceFileGivenForTheWindowsFormSaysWhatItIs) {
  const std::string data_form =
      ", not a problem data file of the window's form (\"[machine,time,...]\" rows); "
      "give it with --instance";
  const struct {
    std::string text;
    std::optional<std::string> hint;  // after "f.txt is "
  } cases[] = {
      {"2 3\n1 5 0 4 2 3\n2 2 0 7 1 1\n", "an instance file in the standard form (2 jobs x 3 machines)"},
      {"# see [1]\n2 3\n1 5 0 4 2 3\n2 2 0 7 1 1\n",
       "an instance file in the standard form (2 jobs x 3 machines)"},
      {"2 3\n5 4 3\n2 7 1\n2 1 3\n3 1 2\n", "an instance file in the Taillard form (2 jobs x 3 machines)"},
      {"instance a\nA\n+++\n1 1\n0 5\n+++\ninstance b\nB\n+++\n1 1\n0 6\n",
       "an OR-Library collection of 2 instances"},
      // Larger than the window: said all the same.
      {"1 60\n" +
           [] {
             // One job line of 60 pairs, "0 1 1 1 2 1 ...": machines 0 to 59 once each, for time
             // 1, so the line is a whole job of the standard form.
             std::string row;
             for (int k = 0; k < 60; ++k) row += std::to_string(k) + " 1 ";
             return row;
           }() +
           "\n",
       "an instance file in the standard form (1 jobs x 60 machines)"},
      // What the window reads, and what no form reads, get no hint.
      {"[0,5,1,4,]\n[1,2,0,7,]\n", std::nullopt},
      {"2 3\n1 5 0 4 2 3\n[0,1,]\n", std::nullopt},
      {"not a problem at all\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> hint = InstanceGivenAsProblemData(c.text, "f.txt");
    if (!c.hint) {
      EXPECT_FALSE(hint) << c.text;
      continue;
    }
    // ASSERT, not EXPECT: the next line dereferences the hint, which must not happen when it is
    // empty.
    ASSERT_TRUE(hint) << c.text;
    EXPECT_EQ(*hint, "f.txt is " + *c.hint + data_form);
  }
}

TEST(FormHintsTest, AProblemDataFileGivenAsAnInstanceSaysWhatItIsAsTheWindowReadsIt) {
  const std::string instance_form = ", not an instance file; give it with --file";
  const struct {
    std::string text;
    std::optional<std::string> hint;  // after "f.dat is "
  } cases[] = {
      {"[0,5,1,4,]\n[1,2,0,7,]\n",
       "a problem data file of the window's form (2 \"[machine,time,...]\" rows)"},
      {"heading\n[0,5,]", "a problem data file of the window's form (1 \"[machine,time,...]\" row)"},
      // Rows after the end-of-file mark or a 0xFF byte, or rows without a whole pair, are not read.
      {"\x1A[0,5,]\n", std::nullopt},
      {"\xFF[0,5,]\n", std::nullopt},
      {"[0,5\n", std::nullopt},
      {"[0,\xFF 5,]\n", std::nullopt},
      {"2 3\n1 5 0 4 2 3\n", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> hint = ProblemDataGivenAsInstance(c.text, "f.dat");
    if (!c.hint) {
      EXPECT_FALSE(hint) << c.text;
      continue;
    }
    ASSERT_TRUE(hint) << c.text;
    EXPECT_EQ(*hint, "f.dat is " + *c.hint + instance_form);
  }
}

TEST(FormHintsTest, AnInstanceArgumentThatIsAProblemDataFileIsRefusedWithTheHintAndNoLineOfIt) {
  const std::string data = std::string(CORVANE_INSTANCE_DATA) + "/ft06.dat";
  try {
    ReadInstanceArgument(data);
    ADD_FAILURE();
  } catch (const ProblemFormatError& e) {
    EXPECT_EQ(e.what(), data +
                            " is a problem data file of the window's form (6 \"[machine,time,...]\" rows), "
                            "not an instance file; give it with --file");
  }
  // Without its heading its first word is a whole row; a reader quotes 20 bytes of it.
  const std::string text = ReadAll(data);
  const std::string rows = text.substr(text.find('\n') + 1);
  try {
    ReadInstanceText(rows, "rows");
    ADD_FAILURE();
  } catch (const ProblemFormatError& e) {
    EXPECT_STREQ(e.what(), "rows:1: '[2,1,0,3,1,6,3,7,5,3...' is not a whole number");
  }
  // Exactly 20 bytes are shown whole; the 21st byte in the next case is what brings the dots.
  EXPECT_EQ(ShownWord("12345678901234567890"), "12345678901234567890");
  EXPECT_EQ(ShownWord("123456789012345678901"), "12345678901234567890...");
  // Not inside a character: "é" is two bytes, the 20th and 21st.
  EXPECT_EQ(ShownWord("1234567890123456789\xC3\xA9z"), "1234567890123456789...");
  // The escape byte is written out as the four characters \x1B, so a quoted word cannot send
  // control codes to a terminal.
  EXPECT_EQ(ShownWord("\x1B[2J"), "\\x1B[2J");
}

}  // namespace
