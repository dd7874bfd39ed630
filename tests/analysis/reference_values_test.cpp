#include "analysis/reference_values.h"

#include <gtest/gtest.h>

namespace {

TEST(ReferenceValuesTest, ReferencesAreReadByTheirColumnsNames) {
  // The text mixes a byte order mark, a CRLF and bare line feeds, a quoted comma and an extra note
  // column, and puts name before value, so the columns can be found only through the header.
  const std::vector<ReferenceValue> references = ReadReferenceValues(
      "\xEF\xBB\xBFname,instance,value,note\r\n\"CP-SAT, 10 min\",ta01,1231,\"optimal\"\npaper,ta01,1240,\n"
      "CP-SAT,la01,666,\n",
      "refs.csv");
  ASSERT_EQ(references.size(), 3u);
  EXPECT_EQ(references[0].instance, "ta01");
  EXPECT_EQ(references[0].name, "CP-SAT, 10 min");
  EXPECT_EQ(references[0].value, 1231);
  EXPECT_EQ(references[0].source, "refs.csv line 2");
  EXPECT_EQ(references[2].name, "CP-SAT");  // the same name on another instance
}

TEST(ReferenceValuesTest, AFileThatIsNoListOfReferencesIsRefusedNamingTheLine) {
  const struct {
    std::string text, message;
  } cases[] = {
      {"", "refs.csv: empty; the references need the columns instance,value,name"},
      {"instance,makespan,name\nta01,1231,a\n", "refs.csv: the header lacks the columns value"},
      {"instance,value,name\n", "refs.csv: no references below the header"},
      {"instance,value,name\nta01,1231\n", "refs.csv line 2: 2 fields where the header has 3"},
      {"instance,value,name\nta01,1231.5,a\n",
       "refs.csv line 2: the value \"1231.5\" is not a makespan (a whole number from 0 to 2147483647)"},
      {"instance,value,name\nta01,-1,a\n",
       "refs.csv line 2: the value \"-1\" is not a makespan (a whole number from 0 to 2147483647)"},
      {"instance,value,name\nta01,1231,\n", "refs.csv line 2: the name is empty"},
      {"instance,value,name\n,1231,a\n", "refs.csv line 2: the instance is empty"},
      {"instance,value,name\nta01,1231,a\nta02,1,a\nta01,1240,a\n",
       "refs.csv line 4: ta01 has the reference \"a\" on line 2 already"},
      {"instance,value,name\nta01,1231,\"a\n", "refs.csv: "},  // a quote left open
  };
  for (const auto& c : cases) {
    try {
      ReadReferenceValues(c.text, "refs.csv");
      // Reached only when nothing was thrown; an exception of another type passes the catch and
      // fails the test.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ReferenceError& e) {
      // rfind from position 0 matches at the start alone, so a case may give just the beginning of
      // its message, as the one with the open quote does.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  EXPECT_THROW(ReadReferenceFile("/nonexistent/refs.csv"), ReferenceError);
}

}  // namespace
