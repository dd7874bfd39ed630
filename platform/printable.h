// The bytes of a text shown safely in a message, and what that needs to know
// of UTF-8. Plain C++: no Qt.
#pragma once

#include <string>
#include <string_view>

// The UTF-8 byte-order mark: invisible, so shown escaped, and dropped where
// it opens an input.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The text with every byte that would not show as itself written as \xNN:
// control characters, bytes that are not part of valid UTF-8, and the
// invisible byte-order mark. A NUL thus shows rather than ending the text.
std::string Printable(std::string_view text);
