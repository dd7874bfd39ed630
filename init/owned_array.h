// The arrays the run objects own, made as the program makes every one of
// them: zeroed, and without memory the program ends as the window reports it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>

#include "init/texts.h"
#include "platform/application.h"
#include "platform/message_box.h"

// An array of count elements (at least one), all zero; delete it with
// delete[]. No memory shows "Memory Allocation Error" and ends the program
// with exit code -1.
template <class T>
T* NewOwnedArray(std::int32_t count) {
  T* array = new (std::nothrow) T[std::max(count, 1)]();
  if (!array) {
    ShowMessage(kNoMemoryMessage);
    Halt(-1);
  }
  return array;
}
