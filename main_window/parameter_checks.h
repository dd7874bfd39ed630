// The checks of the problem grid and the parameter fields before a run.
#pragma once

// True when the grid holds a problem that can run and every field is in
// range; otherwise shows one message, takes back the field concerned and
// returns false. A field text that is not a number raises the conversion
// error.
bool CheckParameters();
