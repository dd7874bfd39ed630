// The colour of a job's bars in both Gantt charts.
#pragma once

#include "platform/colors.h"

// A base colour by job mod 7 (red, lime, blue, yellow, fuchsia, aqua,
// white), shaded by job div 7: each channel ANDed with 255, 127, 191, 63,
// 239, 31, then only red kept; from job 49 on the base colour itself.
TColor JobColor(int job);
