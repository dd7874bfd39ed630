// Every text the window shows, as it shows it: captions, menus, dialog
// filters, the parameter refusals and the lines of the log. Odd spellings
// are the window's own and are kept on purpose (noted where they occur).
#pragma once

#include <cstdint>
#include <string>

#include "platform/conversions.h"

// The window and its controls.
inline constexpr const char* kWindowCaption = "Corvane Ver.1.10";
inline constexpr const char* kCreditCaption = "© Corvane";
inline constexpr const char* kStartCaption = "START";
inline constexpr const char* kProblemPageCaption = "Problem Data";
inline constexpr const char* kParameterPageCaption = "GA Parameter";
inline constexpr const char* kReadFileCaption = "Read File";
inline constexpr const char* kBenchmarkGroupCaption = "BenchMark Problem";
inline constexpr const char* kPopulationLabel = "Population Size";
inline constexpr const char* kGenerationLabel = "Generation Size";
inline constexpr const char* kCrossoverLabel = "Crossover Rate";
inline constexpr const char* kMutationLabel = "Mutation Rate";
inline constexpr const char* kEliteLabel = "Elite Rate";
inline constexpr const char* kSelectionGroupCaption = "Selection Method";
inline constexpr const char* kSelectionItems[] = {"Roulette", "Tournament", "Random"};
inline constexpr const char* kTournamentLabel = "Tournament Size";
inline constexpr const char* kResultsPageCaption = "GA Results";
inline constexpr const char* kSchedulesPageCaption = "Best Schedules";
inline constexpr const char* kGenerationAxisTitle = "generation";
inline constexpr const char* kTimeAxisTitle = "time";
inline constexpr const char* kBestSeriesTitle = "Best";
inline constexpr const char* kAverageSeriesTitle = "Average";
inline constexpr const char* kJobChartTitle = "Job Scheduling";
inline constexpr const char* kMachineChartTitle = "Machine Scheduling";

// The charts' menus: "ClipBoad" in all three, "Sava" in the convergence
// chart's menu only.
inline constexpr const char* kCopyItemCaption = "Copy To ClipBoad";
inline constexpr const char* kConvergenceSaveItemCaption = "Sava As BitMap";
inline constexpr const char* kGanttSaveItemCaption = "Save As BitMap";

// The dialogs' filters; the job chart's has full-width brackets and no "*".
inline constexpr const char* kProblemFileFilter =
    "問題データファイル|*.dat|テキストファイル|*.txt|すべてのファイル|*.*";
inline constexpr const char* kBitmapFilter = "ビットマップ(*.bmp)|*.bmp";
inline constexpr const char* kJobChartBitmapFilter = "ビットマップ（.bmp）|*.bmp";

// The parameter refusals. "CrossOver" and "Turnament" are the window's own
// spellings. The Generation Size message has no space before "に" when the
// field is left, and one before a run.
inline constexpr const char* kNoProblemMessage = "問題が設定されていません";
inline constexpr const char* kCrossoverRangeMessage = "0≦CrossOver Rate≦1 にしてください";
inline constexpr const char* kMutationRangeMessage = "0≦Mutation Rate≦1 にしてください";
inline constexpr const char* kEliteRangeMessage = "0≦Elite Rate≦1 にしてください";
inline constexpr const char* kGenerationOnExitMessage = "0 < Generation Sizeにしてください";
inline constexpr const char* kGenerationBeforeRunMessage = "0 < Generation Size にしてください";
inline constexpr const char* kTournamentNegativeMessage = "0≦Turnament Size にしてください";
inline constexpr const char* kTournamentNotPositiveMessage = "1≦Turnament Size にしてください";
inline constexpr const char* kTournamentOverPopulationMessage =
    "Turnament Size ≦PopulationSize にしてください";
// START's form of the memory message, with "!".
inline constexpr const char* kStartNoMemoryMessage = "Memory Allocation Error!";

// The log during a run (after each generation).
inline constexpr const char* kRunningLine = "実行中・・・";
inline std::string GenerationBestLine(std::int32_t best) { return "BestTime=" + IntToStr(best); }
inline std::string GenerationAverageLine(float average) { return "AverageTime=" + FormatGeneral(average); }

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
// The Gantt charts' row labels.
inline std::string JobRowLabel(int job) { return "JNo" + IntToStr(job); }
inline std::string MachineRowLabel(int machine) { return "MNo" + IntToStr(machine); }
