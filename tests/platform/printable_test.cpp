/*
 * Pins how raw bytes are made readable for messages: which are escaped, how long values are
 * shortened, and which byte strings count as UTF-8. The last test also prints its failures through
 * Printable.
 */
#include "platform/printable.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// The s suffix keeps the bytes after an embedded NUL, and the byte order mark is split from "3"
// because a hex escape would take that digit in too.
TEST(PrintableTest, EscapesExactlyWhatWouldNotShowAsItself) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"plain text, 1 2 3", "plain text, 1 2 3"},
      {"a\0b"s, "a\\x00b"},
      {"tab\tand\r\n", "tab\\x09and\\x0D\\x0A"},
      {"\x7F", "\\x7F"},
      {"j\xC3\xB6rg \xE6\x99\x82\xE9\x96\x93", "j\xC3\xB6rg \xE6\x99\x82\xE9\x96\x93"},  // valid UTF-8 stays
      {"\xEF\xBB\xBF"
       "3",
       "\\xEF\\xBB\\xBF3"},                          // the invisible mark
      {"\xC2\x85", "\\xC2\\x85"},                    // a C1 control
      {"\xC3", "\\xC3"},                             // cut short
      {"\xC0\xAF", "\\xC0\\xAF"},                    // overlong
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // beyond U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.text), c.shown) << c.shown;
}

TEST(PrintableTest, ALongValueIsQuotedInPart) {
  EXPECT_EQ(PrintableExcerpt(std::string(200, 'b')), std::string(200, 'b'));
  EXPECT_EQ(PrintableExcerpt(std::string(900000, 'b')), std::string(200, 'b') + "... (900000 bytes)");
  // Cut before a character that would not fit whole, escapes as Printable's.
  const std::string text = std::string(199, 'b') + "\xE6\x99\x82\x01" + std::string(100, 'b');
  // The limit is 200 bytes: after 199 letters the three-byte character would end at 202, so it is
  // dropped whole. The count is of the unescaped text: 199 + 3 + 1 + 100 = 303.
  EXPECT_EQ(PrintableExcerpt(text), std::string(199, 'b') + "... (303 bytes)");
  EXPECT_EQ(PrintableExcerpt("\x01"), "\\x01");
  EXPECT_EQ(PrintablePath(std::string(4096, 'p')), std::string(4096, 'p'));
  // A path stays whole up to 4096 bytes; one byte more cuts it to 200, not to 4096.
  EXPECT_EQ(PrintablePath(std::string(4097, 'p')), std::string(200, 'p') + "... (4097 bytes)");
}

TEST(PrintableTest, TellsUtf8FromOtherBytes) {
  // Empty text and an embedded NUL both count as UTF-8.
  for (const std::string& text : {""s, "plain"s, "j\xC3\xB6rg \xE6\x99\x82"s, "\xF0\x9F\x98\x80"s, "a\0b"s})
    EXPECT_TRUE(IsUtf8(text)) << Printable(text);
  for (const char* text : {"\xff.txt", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "e\xfe"})
    EXPECT_FALSE(IsUtf8(text)) << Printable(text);
}

}  // namespace
