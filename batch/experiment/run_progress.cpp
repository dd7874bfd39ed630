/*
 * Keeps one status line on a terminal by rewriting it, and words the counts of a RunTally. Show
 * times the runs, passes its estimate through Line and draws the result; Hide erases what Show
 * drew. Without a terminal stream_ is null, so Show returns at once, shown_ stays false and Hide
 * writes nothing.
 */
#include "batch/experiment/run_progress.h"

#include <unistd.h>

#include <cmath>

namespace {

// Rounds to whole seconds before splitting, so 59.6 gives "1:00" and 3725 gives "1:02:05".
std::string Duration(double seconds) {
  const long long total = std::llround(seconds);
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  return text;
}

}  // namespace

RunProgress::RunProgress(std::FILE* stream) : stream_(stream && isatty(fileno(stream)) ? stream : nullptr) {}

RunProgress::~RunProgress() { Hide(); }

void RunProgress::Hide() {
  if (shown_) std::fputs("\r\033[K", stream_);
  // Also lifts the 100 ms wait in Show, so the line returns right after a message.
  shown_ = false;
}

void RunProgress::Show(const RunTally& tally) {
  if (!stream_) return;
  const auto now = std::chrono::steady_clock::now();
  const int ran = tally.made + tally.failed;
  // The first call starts the clock; runs counted by then are kept out of the rate.
  if (runs_at_start_ < 0) {
    runs_at_start_ = ran;
    start_ = now;
  }
  // A few times a second is all a reader can follow; the last is always shown.
  if (shown_ && tally.Left() > 0 && now - last_shown_ < std::chrono::milliseconds(100)) return;
  last_shown_ = now;
  // Negative means no estimate, and Line leaves it out. With 10 runs in 20 s and 30 left, the
  // estimate is 60 s.
  double left = -1;
  if (ran > runs_at_start_)
    left = std::chrono::duration<double>(now - start_).count() / (ran - runs_at_start_) * tally.Left();
  // Erasing to the end of the line keeps a shorter text from leaving old characters behind.
  std::fprintf(stream_, "\r\033[K%s", Line(tally, left).c_str());
  std::fflush(stream_);
  shown_ = true;
}

std::string RunProgress::Line(const RunTally& tally, double seconds_left) {
  std::string line = std::to_string(tally.made + tally.skipped + tally.failed) + " of " +
                     std::to_string(tally.selected) + " runs done";
  if (tally.skipped) line += ", " + std::to_string(tally.skipped) + " skipped";
  if (tally.failed) line += ", " + std::to_string(tally.failed) + " failed";
  if (seconds_left >= 0) line += ", about " + Duration(seconds_left) + " left";
  return line;
}

std::string RunProgress::Summary(const RunTally& tally) {
  std::string line = std::to_string(tally.selected) + (tally.selected == 1 ? " run: " : " runs: ") +
                     std::to_string(tally.made) + " made";
  if (tally.skipped) line += ", " + std::to_string(tally.skipped) + " already recorded";
  if (tally.failed) line += ", " + std::to_string(tally.failed) + " failed";
  if (tally.claimed) line += ", " + std::to_string(tally.claimed) + " left to other processes";
  const int unmade = tally.Left();
  if (unmade) line += ", " + std::to_string(unmade) + " not made";
  return line;
}
