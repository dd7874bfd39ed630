// The options of the rules that may end a run before its last generation
// (Budgets, the engine's), declared once: each rule's option (without its "--" and with '_' for '-', the
// experiment file's key in [budgets]), its value and its help. None changes a draw: a run ended after
// generation g is, up to g, the run without them.
#pragma once

#include <string>
#include <vector>

#include "batch/vocabulary/problem_bounds.h"
#include "engine/run_budget.h"

enum class Budget { Target, Stagnation, MaxEvaluations, TimeLimit };

// The budgets in the order their rules are applied after each generation.
struct BudgetOption {
  Budget budget;
  const char* option;  // "--max-evaluations"
  const char* value;   // as the help writes it
  const char* words;   // the words its value may be, which the completion offers; else null
  const char* help;
};
inline constexpr BudgetOption kBudgetOptions[] = {
    {Budget::Target, "--target", "N|ub|lb", "ub lb",
     "the best makespan is N or less; \"--target ub\": the instance's best known upper bound; \"--target "
     "lb\": its best known lower bound, which a run reaches only with an optimal schedule"},
    {Budget::Stagnation, "--stagnation", "G", nullptr, "G generations without a better best"},
    {Budget::MaxEvaluations, "--max-evaluations", "N", nullptr,
     "no generation is begun that would take the chromosomes evaluated past N (generation 0 always runs)"},
    {Budget::TimeLimit, "--time-limit", "S", nullptr,
     "S seconds since the run's start: the one rule that makes a run depend on the machine"},
};

// Sets one budget from its text: --target N|ub|lb (N a makespan, 0 or more),
// --stagnation G (1 or more), --max-evaluations N (1 or more),
// --time-limit SECONDS (more than 0). Raises UsageError naming the subject
// (the option, or the experiment file's key) and the text.
void SetBudget(Budgets& budgets, Budget budget, const std::string& subject, const std::string& text);

// The budgets as their options.
std::vector<std::string> BudgetArguments(const Budgets& budgets);

// The target bound as its option writes it: "ub", "lb"; null for none.
const char* TargetBoundWord(TargetBound bound);

// The budgets of a problem's runs: a target bound made that bound of the
// problem. Raises UsageError ("--target ub: no upper bound is known for
// NAME") when the problem has none.
Budgets ResolvedBudgets(const Budgets& budgets, const ProblemBounds& bounds, const std::string& problem);
