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

// The refusals of a run and START's memory message are the engine's
// (engine/texts.h).

// The log during a run (after each generation).
inline constexpr const char* kRunningLine = "実行中・・・";
inline std::string GenerationBestLine(std::int32_t best) { return "BestTime=" + IntToStr(best); }
inline std::string GenerationAverageLine(float average) { return "AverageTime=" + FormatGeneral(average); }

// The Gantt charts' row labels.
inline std::string JobRowLabel(int job) { return "JNo" + IntToStr(job); }
inline std::string MachineRowLabel(int machine) { return "MNo" + IntToStr(machine); }
