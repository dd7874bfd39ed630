/*
 * Decodes UTF-8 one sequence at a time, and on that builds both the validity check and the
 * escaping of text for messages. The escaping copies visible characters and turns other bytes into
 * \xNN; the excerpt and path forms choose how much of the text goes through it.
 */
#include "platform/printable.h"

#include <climits>
#include <cstddef>

namespace {

// The length of the valid UTF-8 sequence at the start of text, or 0.
std::size_t Utf8Length(std::string_view text) {
  // Past the end this gives 0, which is below every range tested here, so a sequence cut short by
  // the end of the text fails.
  const auto byte = [&](std::size_t i) { return i < text.size() ? (unsigned char)text[i] : 0u; };
  const auto continuation = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
    return byte(i) >= low && byte(i) <= high;
  };
  const unsigned lead = byte(0);
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // No overlong forms (E0 80-9F) and no surrogates (ED A0-BF).
    const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    return continuation(1, low, high) && continuation(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // F0 80-8F would be overlong, and F4 90 and up would pass U+10FFFF.
    const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
  }
  return 0;
}

}  // namespace

std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  while (!text.empty()) {
    const unsigned char lead = text[0];
    std::size_t length = lead >= 0x20 && lead < 0x7F ? 1 : Utf8Length(text);
    const std::string_view character = text.substr(0, length);
    // C1 controls (U+0080 ... U+009F) and the byte-order mark show nothing.
    if (length == 2 && lead == 0xC2 && (unsigned char)text[1] < 0xA0) length = 0;
    if (character == kUtf8ByteOrderMark) length = 0;
    if (length == 0) {
      shown += "\\x";
      shown += kHex[lead >> 4];
      shown += kHex[lead & 0xF];
      // Only one byte goes, and the rest is examined afresh: C2 85 becomes \xC2\x85, since 85
      // cannot start a sequence.
      text.remove_prefix(1);
    } else {
      shown += text.substr(0, length);
      text.remove_prefix(length);
    }
  }
  return shown;
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = (unsigned char)text[0] < 0x80 ? 1 : Utf8Length(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string PrintableExcerpt(std::string_view text) {
  if (text.size() <= kQuotedBytes) return Printable(text);
  // The text is longer than the cut, so text[cut] exists. A three-byte character at 199 to 201
  // moves the cut to 199.
  std::size_t cut = kQuotedBytes;
  // Back to the start of the character the cut falls in.
  while (cut > 0 && ((unsigned char)text[cut] & 0xC0) == 0x80 && kQuotedBytes - cut < 3) --cut;
  return Printable(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string PrintablePath(std::string_view path) {
  return path.size() <= PATH_MAX ? Printable(path) : PrintableExcerpt(path);
}
