// The buffer in which the grid and file readers collect the digits of one
// number: 10 bytes, every byte without a digit holding the empty marker, so a
// number has at most 9 digits (9 digits and the marker behind them).
#pragma once

#include <cstdint>

constexpr int kDigitBufferSize = 10;
constexpr unsigned char kEmptyMarker = 0xFF;

struct DigitBuffer {
  unsigned char Bytes[kDigitBufferSize];
  int Next = 0;  // where the next digit is stored

  // Fills the buffer with the empty marker; storing restarts at its first byte.
  void Clear();
  // Stores a digit at the next byte; false, storing nothing, when the buffer
  // already holds 9 digits.
  bool Store(char digit);
};

// The digits from the first byte up to the first empty marker, as a decimal
// number; 0 when the buffer holds no digit.
std::int32_t DigitsToInt(const DigitBuffer& buffer);
