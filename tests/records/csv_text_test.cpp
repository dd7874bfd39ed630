#include "records/csv_text.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvTextTest, ATextThatStartsAsAFormulaIsWrittenAsTextAndReadBackAsItWas) {
  const struct {
    std::string text, field;
  } cases[] = {
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"+cmd", "'+cmd"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      {"\rx", "\"'\rx\""},
      // A ' already there is kept, and one more put before it, so that the
      // reader takes away only the one it was given.
      {"'=x", "''=x"},
      {"'plain", "'plain"},
      // Numbers are numbers, negative ones too.
      {"-3.5", "-3.5"},
      {"-7", "-7"},
      {"1e-05", "1e-05"},
      {"ft06", "ft06"},
      {"a,b", "\"a,b\""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CsvField(c.text), c.field) << c.text;
    const std::vector<CsvRow> rows = ParseCsv(CsvField(c.text) + ",end\n");
    ASSERT_EQ(rows.size(), 1u) << c.text;
    EXPECT_EQ(CsvText(rows[0].fields[0]), c.text) << c.text;
  }
}

TEST(CsvTextTest, ShortestTextReadsBackAsTheSameNumber) {
  for (const double value : {4.5, 0.1, 1.0 / 3, 123456.789, 1e-7, 0.0, 1234.0}) {
    const std::string text = ShortestText(value);
    EXPECT_EQ(ParseNumber(text), value) << text;
  }
  EXPECT_EQ(ShortestText(0.1), "0.1");
  EXPECT_EQ(ShortestText(1.0 / 3), "0.3333333333333333");
  EXPECT_EQ(ShortestText(1234), "1234");
}

}  // namespace
