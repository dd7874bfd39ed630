/*
 * Ends a failed allocation through the installed handler; without one, or if it returns,
 * std::bad_alloc is thrown.
 */
#include "init/owned_array.h"

namespace {
void (*window_end)() = nullptr;
}  // namespace

void SetWindowNoMemoryEnd(void (*end)()) { window_end = end; }

void EndWithoutMemory(NoMemoryEnd end) {
  if (end == NoMemoryEnd::kWindow && window_end) window_end();
  throw std::bad_alloc();
}
