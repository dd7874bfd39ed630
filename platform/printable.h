// The bytes of a text shown safely in a message, and what that needs to know
// of UTF-8. Plain C++: no Qt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The UTF-8 byte-order mark: invisible, so shown escaped, and dropped where
// it opens an input.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The text with every byte that would not show as itself written as \xNN:
// control characters, bytes that are not part of valid UTF-8, and the
// invisible byte-order mark. A NUL thus shows rather than ending the text.
std::string Printable(std::string_view text);

// Whether the text is valid UTF-8 throughout, as a JSON string must be.
bool IsUtf8(std::string_view text);

// The most of a bad value that a message quotes.
inline constexpr std::size_t kQuotedBytes = 200;
// The text as Printable shows it, cut after its first kQuotedBytes bytes
// (before a character that would not fit whole) with "... (N bytes)" after
// it, so that a message never echoes a huge name or value whole.
std::string PrintableExcerpt(std::string_view text);
// A path as a message shows it: as Printable does up to PATH_MAX bytes (the
// longest the system takes), beyond that as PrintableExcerpt.
std::string PrintablePath(std::string_view path);
