// The three built-in benchmark instances with their proven optimal makespans.
// The index of an instance is the item index of the benchmark selector.
#pragma once

#include <cstdint>

struct BenchmarkPair {
  std::int32_t Machine;  // counts from 0
  std::int32_t Time;     // processing time
};

struct BenchmarkInstance {
  const char* Caption;         // the selector's item caption
  const char* Name;            // the instance's name in the benchmark collections
  std::int32_t JobNum;         // grid rows
  std::int32_t MachineNum;     // grid columns
  std::int32_t Optimum;        // proven optimal makespan
  const BenchmarkPair* Pairs;  // JobNum rows of MachineNum pairs, row-major

  const BenchmarkPair& Pair(int job, int operation) const { return Pairs[job * MachineNum + operation]; }
};

constexpr int kBenchmarkCount = 3;
extern const BenchmarkInstance kBenchmarkInstances[kBenchmarkCount];

// The index of the built-in instance of that name ("ft06", "ft10", "ft20"),
// or -1.
int BenchmarkIndex(const char* name);
