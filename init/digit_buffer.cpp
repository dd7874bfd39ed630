/*
 * Gathers digit characters and converts them to a number, reading up to the first marker byte.
 */
#include "init/digit_buffer.h"

#include <cstring>

void DigitBuffer::Clear() {
  std::memset(Bytes, kEmptyMarker, sizeof Bytes);
  Next = 0;
}

bool DigitBuffer::Store(char digit) {
  // The last byte stays a marker, so the largest number, 999999999, fits 32 bits.
  if (Next >= kDigitBufferSize - 1) return false;
  Bytes[Next++] = static_cast<unsigned char>(digit);
  return true;
}

std::int32_t DigitsToInt(const DigitBuffer& buffer) {
  std::int32_t value = 0;
  for (int i = 0; i < kDigitBufferSize && buffer.Bytes[i] != kEmptyMarker; ++i)
    value = value * 10 + (buffer.Bytes[i] - '0');
  return value;
}
