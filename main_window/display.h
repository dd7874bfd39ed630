// The display before a run.
#pragma once

// Resets the progress bar, the log, the charts and the counter for a new
// run, shows the "GA Results" page and, last, installs the run's seed.
void InitDisplay();
