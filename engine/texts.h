// The texts of a run as the window shows them: the refusals of the
// parameter texts, and the run's log (the end message and the final
// report). The window shows them in message boxes and its log; corvane-batch
// and the other users of the engine give them as a run's refusal and log.
#pragma once

#include <cstdint>
#include <string>

#include "platform/conversions.h"

// START without a problem in the grid.
inline constexpr const char* kNoProblemMessage = "問題が設定されていません";

// A run that memory cannot hold: START's form of the memory message, with
// "!", which corvane-batch gives too.
inline constexpr const char* kStartNoMemoryMessage = "Memory Allocation Error!";

// The parameter refusals. "CrossOver" and "Turnament" are the window's own
// spellings. The Generation Size message has no space before "に" when the
// field is left, and one before a run.
inline constexpr const char* kCrossoverRangeMessage = "0≦CrossOver Rate≦1 にしてください";
inline constexpr const char* kMutationRangeMessage = "0≦Mutation Rate≦1 にしてください";
inline constexpr const char* kEliteRangeMessage = "0≦Elite Rate≦1 にしてください";
inline constexpr const char* kGenerationOnExitMessage = "0 < Generation Sizeにしてください";
inline constexpr const char* kGenerationBeforeRunMessage = "0 < Generation Size にしてください";
inline constexpr const char* kTournamentNegativeMessage = "0≦Turnament Size にしてください";
inline constexpr const char* kTournamentNotPositiveMessage = "1≦Turnament Size にしてください";
inline constexpr const char* kTournamentOverPopulationMessage =
    "Turnament Size ≦PopulationSize にしてください";

// The end of a run.
inline std::string OptimumReachedLine(std::int32_t generation) {
  return "第" + IntToStr(generation) + "世代で最適解を得ました";
}
inline constexpr const char* kAllGenerationsLine = "指定世代を終了しました";

// The report.
inline std::string SeedLine(std::int32_t seed) { return "乱数シード=" + IntToStr(seed); }
inline std::string ProblemSizeLine(std::int32_t jobs, std::int32_t machines) {
  return "仕事数 = " + IntToStr(jobs) + ",機械数 = " + IntToStr(machines);
}
inline constexpr const char* kBestIndividualLine = "最良個体：";
inline std::string BestGenerationLine(std::int32_t generation) {
  return "(第" + IntToStr(generation) + "世代)";
}
inline std::string MakespanLine(std::int32_t makespan) {
  return "Job完了時刻(適合度) = " + IntToStr(makespan);
}
