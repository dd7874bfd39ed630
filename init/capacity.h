// The fixed capacities of the problem and the population.
#pragma once

constexpr int kMaxJobs = 50;
constexpr int kMaxMachines = 50;
constexpr int kMaxGenes = kMaxJobs * kMaxMachines;  // 2500
constexpr int kMaxPopulation = 4000;
