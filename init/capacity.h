// The fixed capacities of the problem and the population.
#pragma once

constexpr int kMaxJobs = 50;
constexpr int kMaxMachines = 50;
constexpr int kMaxGenes = kMaxJobs * kMaxMachines;  // 2500
constexpr int kMaxPopulation = 4000;

// Refusals of what the tables or the population areas cannot hold.
inline constexpr const char* kProblemTooLargeMessage = "仕事数・機械数は 50 以下にしてください";
inline constexpr const char* kPopulationTooLargeMessage = "Population Size ≦4000 にしてください";
