// A check after each generation of a run: corvane-batch's budgets end runs
// early through it. The window never sets one, so its runs go to their end.
#pragma once

#include <cstdint>
#include <functional>

// Called after each generation has been evaluated and shown, with its
// number; a true answer ends the run there, as if it were the last
// generation. Nothing is drawn in the call, so the generations up to that
// one are exactly those of the same run without the check.
using GenerationCheck = std::function<bool(std::int32_t generation)>;

// Installs the check for the runs that follow; an empty one removes it.
void SetGenerationCheck(GenerationCheck check);
