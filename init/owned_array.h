// The arrays the run objects own, made as the program makes every one of
// them: zeroed. Without memory, the window's objects end the program as the
// window reports it; the others raise std::bad_alloc for their caller.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>

// How an object that cannot get memory for an array of its own ends.
enum class NoMemoryEnd {
  kWindow,  // the window's end (SetWindowNoMemoryEnd), or std::bad_alloc while none is installed
  kRaise,   // std::bad_alloc
};

// The window's end: it shows "Memory Allocation Error" and ends the program
// with exit code -1. The window installs it while it exists (null: none).
void SetWindowNoMemoryEnd(void (*end)());
[[noreturn]] void EndWithoutMemory(NoMemoryEnd end);

// An array of count elements (at least one), all zero; delete it with
// delete[].
template <class T>
T* NewOwnedArray(std::int64_t count, NoMemoryEnd end) {
  T* array = new (std::nothrow) T[std::size_t(std::max<std::int64_t>(count, 1))]();
  if (!array) EndWithoutMemory(end);
  return array;
}
