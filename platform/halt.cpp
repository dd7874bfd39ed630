/*
 * Flushes C streams, then exits without destructors or atexit handlers.
 */
#include "platform/halt.h"

#include <cstdio>
#include <cstdlib>

void Halt(int exit_code) {
  std::fflush(nullptr);
  std::_Exit(exit_code);
}
