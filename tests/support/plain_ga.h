// The genetic algorithm's operations read plainly, step by step as the
// algorithm states them, without any of the shortcuts of the real ones:
// the yardstick that the real operations must match draw for draw, and the
// baseline of the benchmarks.
#pragma once

#include <cstdint>

class TGaOperation;

namespace plain {

void Evaluate(TGaOperation& ga);
std::int32_t Select(TGaOperation& ga);
void Crossover(TGaOperation& ga, std::int32_t a, std::int32_t b, std::int32_t slot);
void Mutate(TGaOperation& ga);
// Elites, pairs by plain::Select and plain::Crossover (or copying), then
// plain::Mutate.
void Reproduce(TGaOperation& ga);

}  // namespace plain
