// The end of the program at once, as the window ends it without memory.
#pragma once

// Ends the program at once with the exit code; nothing is saved.
[[noreturn]] void Halt(int exit_code);
