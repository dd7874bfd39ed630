/*
 * Runs tables of texts through the number conversions in both directions. Texts that are no number
 * must raise EConvertError with the field's text quoted in the message. StrToFloat and
 * FormatGeneral share one decimal separator for the whole program, and the tables are written with
 * the point, so a test that changes it has to put it back.
 */
#include "platform/conversions.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"

namespace {

// Leading zeros do not mean octal: 007 is 7. The smallest value is written as a subtraction
// because 2147483648 does not fit an int before the minus applies.
TEST(StrToInt, AcceptsWholeNumbersWithinThe32BitRange) {
  // clang-format off
  const struct { const char* text; int value; } cases[] = {
      {"50", 50}, {"0", 0}, {"-7", -7}, {"+12", 12}, {" 200", 200}, {"200 ", 200},
      {"007", 7}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, RefusesOtherTextsWithTheFieldTextInTheMessage) {
  // 2147483648 is one more than an int holds and must be refused, not wrapped round.
  for (const char* text :
       {"", " ", "abc", "1.5", "1e3", "12a", "--1", "-", "2147483648", "99999999999999999999"}) {
    try {
      StrToInt(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("'") + text + "' は整数ではありません");
    }
  }
}

TEST(StrToFloat, AcceptsDecimalsWithTheLocaleSeparatorAndExponents) {
  // clang-format off
  const struct { const char* text; long double value; } cases[] = {
      {"0.6", 0.6L}, {"1", 1.0L}, {"0", 0.0L}, {"-0.5", -0.5L}, {".5", 0.5L}, {"5.", 5.0L},
      {"1e-2", 0.01L}, {"2E+1", 20.0L}, {" 0.03 ", 0.03L},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(StrToFloat(c.text), c.value) << c.text;
}

TEST(StrToFloat, RefusesOtherTexts) {
  // The C library's strtold would take 0x10, inf and nan, so these must be turned away separately;
  // 1e99999 overflows a long double.
  for (const char* text : {"", "abc", ".", "1,5", "1e", "e5", "1.5.2", "0x10", "inf", "nan", "1e99999"}) {
    try {
      StrToFloat(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("'") + text + "' は浮動小数点数ではありません");
    }
  }
}

TEST(StrToFloat, FollowsTheDecimalSeparator) {
  SetDecimalSeparator(',');
  EXPECT_EQ(StrToFloat("1,5"), 1.5L);
  EXPECT_THROW(StrToFloat("1.5"), EConvertError);
  EXPECT_EQ(FormatGeneral(1043.4567L), "1043,46");
  SetDecimalSeparator('.');
}

// Halves round away from zero: 1234565 becomes 1.23457E6. The exponent is chosen after rounding,
// so 999999.5 becomes 1000000, seven digits, and is written 1E6.
TEST(FormatGeneral, RoundsToSixSignificantDigits) {
  // clang-format off
  const struct { long double value; const char* text; } cases[] = {
      {1043.4567L, "1043.46"}, {58.5L, "58.5"}, {60, "60"}, {0, "0"}, {1234567, "1.23457E6"},
      {123456, "123456"}, {999999.5L, "1E6"}, {1234565, "1.23457E6"}, {0.0001L, "0.0001"},
      {0.00001234L, "1.234E-5"}, {0.5L, "0.5"}, {-2.25L, "-2.25"}, {1043.456f, "1043.46"},
      {100000000, "1E8"}, {0.125L, "0.125"}, {2.0000051L, "2.00001"}, {2.0000049L, "2"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.text) << double(c.value);
}

TEST(IntToStr, WritesPlainDecimals) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(930), "930");
  EXPECT_EQ(IntToStr(-5), "-5");
}

}  // namespace
