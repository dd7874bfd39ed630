#include <gtest/gtest.h>

#include "library/bounds_tsv.h"
#include "library/text_input.h"

namespace {

const std::string kHeader(kBoundsTsvHeader);

TEST(BoundsTest, ATableReadsRowByRowWithItsLines) {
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

TEST(BoundsTest, ATableThatIsNotProperIsRefusedAtItsLine) {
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
      {kHeader + "\nla 01" + row, ":2: 'la 01' is not an instance name (letters, digits, '_', '-' and '.')"},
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
      ADD_FAILURE() << c.refusal;
    } catch (const InputError& e) {
      EXPECT_EQ(e.what(), "t.tsv" + c.refusal);
    }
  }
}

}  // namespace
