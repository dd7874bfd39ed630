// The texts the problem and the genetic algorithm show: the refusals of a
// problem or a population a run cannot hold, and the end for want of memory.
#pragma once

inline constexpr const char* kProblemMalformedMessage = "問題の記述が正しくありません";
inline constexpr const char* kProblemTooLargeMessage = "仕事数・機械数は 50 以下にしてください";
inline constexpr const char* kMachineOutsideMessage = "機械番号は 0～機械数-1 にしてください";
inline constexpr const char* kMachineOverfullMessage = "1 台の機械の作業数は 50 以下にしてください";
inline constexpr const char* kTotalTimeTooLargeMessage = "処理時間の合計は 2147483647 以下にしてください";
inline constexpr const char* kTooManyDigitsMessage = "問題データの数値は 9 桁以下にしてください";
inline constexpr const char* kPopulationNotPositiveMessage = "0 < Population Size にしてください";
inline constexpr const char* kPopulationTooLargeMessage = "Population Size ≦4000 にしてください";
// Without "!": the constructors' form; START's own form has one.
inline constexpr const char* kNoMemoryMessage = "Memory Allocation Error";
