/*
 * Puts a problem into the main window's grid, builds a seeded and evaluated run from it, and
 * counts heap allocations by replacing the global new and delete. RunObjects loads the problem and
 * sets the fields first, since its objects are made from what the window holds. Form1 must exist
 * by then, and one RunObjects should live at a time, as they share the global pointers.
 */
#include "bench/bench_problems.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <numeric>
#include <random>

#include "benchmarks/benchmark_instances.h"
#include "ga_loop/random_source.h"
#include "init/problem_cells.h"
#include "main_window/form1.h"
#include "main_window/parameter_fields.h"
#include "platform/conversions.h"

namespace {
std::atomic<long long> allocations{0};
}  // namespace

// Every allocation of the program counts, so a benchmark can show that a hot
// loop makes none. (GCC cannot tell that these replace the library's pair.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would pass for a failure here, so a zero size asks for one
  // byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

long long HeapAllocations() { return allocations.load(std::memory_order_relaxed); }

void LoadProblem(const std::string& name) {
  TRadioGroup* benchmarks = Form1->RadioGroup1;
  if (const int benchmark = BenchmarkIndex(name.c_str()); benchmark >= 0) {
    // Clearing first makes the next call a change of index even if this benchmark was already
    // selected.
    benchmarks->SetItemIndex(-1);
    benchmarks->SetItemIndex(benchmark);
    return;
  }
  benchmarks->SetItemIndex(-1);
  TStringGrid* grid = Form1->StringGrid2;
  grid->SetRowCount(50);
  grid->SetColCount(50);
  std::mt19937 random(5050);
  std::vector<int> machines(50);
  for (int j = 0; j < 50; ++j) {
    std::iota(machines.begin(), machines.end(), 0);
    std::shuffle(machines.begin(), machines.end(), random);
    // Column k is the operation, row j the job; times run from 1 to 99.
    for (int k = 0; k < 50; ++k) grid->Cells[k][j] = ProblemCellText(machines[k], 1 + int(random() % 99));
  }
}

RunObjects::RunObjects(const std::string& problem_name, const std::string& population, int method) {
  LoadProblem(problem_name);
  Form1->Edit1->SetText(population);
  Form1->RadioGroup2->SetItemIndex(method);
  problem.reset(new TJspProblem(Form1->StringGrid2->RowCount(), Form1->StringGrid2->ColCount(),
                                Form1->RadioGroup1->ItemIndex()));
  JspProblem = problem.get();
  ga.reset(new TGaOperation(GaParametersFromFields()));
  GaOperation = ga.get();
  problem->ReadFromGrid(*Form1->StringGrid2);
  SeedRandom(12345);
  ga->InitPopulation();
  ga->Evaluate();
}

RunObjects::~RunObjects() {
  // The members are destroyed after this body, so the globals never point at a dead object.
  GaOperation = nullptr;
  JspProblem = nullptr;
}
