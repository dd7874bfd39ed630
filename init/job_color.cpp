/*
 * Picks a base colour and masks its channels: job 9 is blue (9 mod 7 = 2) ANDed with 127.
 */
#include "init/job_color.h"

TColor JobColor(int job) {
  static const TColor kBase[7] = {clRed, clLime, clBlue, clYellow, clFuchsia, clAqua, clWhite};
  static const int kShade[6] = {255, 127, 191, 63, 239, 31};
  const TColor base = kBase[job % 7];
  const int shade = job / 7;
  if (shade > 6) return base;
  // Jobs 42 to 48 must return here, as kShade ends at index 5.
  if (shade == 6) return RGBColor(RedOf(base), 0, 0);
  const int mask = kShade[shade];
  return RGBColor(RedOf(base) & mask, GreenOf(base) & mask, BlueOf(base) & mask);
}
