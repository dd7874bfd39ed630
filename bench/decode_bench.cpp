// Decodes per second of random valid chromosomes on the three benchmarks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "benchmarks/benchmark_instances.h"
#include "ga_loop/decode_schedule.h"
#include "init/jsp_problem.h"
#include "main_window/benchmark_select.h"
#include "main_window/form1.h"

namespace {

// 256 random orders of the block pattern of the loaded problem.
std::vector<std::vector<std::int32_t>> RandomChromosomes(int jobs, int machines) {
  std::mt19937 random(20261222);
  std::vector<std::int32_t> genes;
  for (int j = 0; j < jobs; ++j) genes.insert(genes.end(), machines, j);
  std::vector<std::vector<std::int32_t>> chromosomes(256, genes);
  for (auto& chromosome : chromosomes) std::shuffle(chromosome.begin(), chromosome.end(), random);
  return chromosomes;
}

void BM_DecodeSchedule(benchmark::State& state) {
  Form1->RadioGroup1->SetItemIndex(int(state.range(0)));
  TJspProblem problem(Form1->StringGrid2->RowCount(), Form1->StringGrid2->ColCount(), int(state.range(0)));
  JspProblem = &problem;
  problem.ReadFromGrid(*Form1->StringGrid2);
  const auto chromosomes = RandomChromosomes(problem.JobNum, problem.MachineNum);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeSchedule(chromosomes[next].data()));
    next = (next + 1) % chromosomes.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(kBenchmarkInstances[state.range(0)].Name);
  JspProblem = nullptr;
}

}  // namespace

BENCHMARK(BM_DecodeSchedule)->DenseRange(0, 2)->ArgName("instance");
