/*
 * Replaces this process with the drawing program, so that a command line meant for it runs there
 * unchanged. The arguments are read back from /proc rather than from parsed options, and execv
 * returns only on failure, so the code after it tells why.
 */
#include "batch/commands/hand_over.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/exit_status.h"
#include "platform/printable.h"

void HandedOverCommand::Bind(CommandOptions& options) {
  options.Words("arguments", Completion::Nothing, words_);
  options.TakeEverything();
}

int HandedOverCommand::Run(std::ostream&, std::ostream& err) const { return HandOverToDrawingProgram(err); }

std::string DrawingProgramPath() {
  // A link that cannot be read leaves the current folder as the starting point.
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder = error ? std::filesystem::path(".") : program.parent_path();
  const std::filesystem::path beside = folder / "corvane-batch-draw";
  if (std::filesystem::exists(beside, error)) return beside.string();
  return (folder / CORVANE_DRAWING_PROGRAM_FROM_BIN).lexically_normal().string();
}

int HandOverToDrawingProgram(std::ostream& err) {
  // This process's arguments, as it was given them.
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  // Each argument ends in a NUL, and empty ones are kept: a, NUL, NUL, b, NUL gives a, an empty
  // argument and b.
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find('\0', start);
    args.push_back(bytes.substr(start, end - start));
    start = end == std::string::npos ? bytes.size() : end + 1;
  }
  const std::string program = DrawingProgramPath();
  std::vector<char*> argv;
  // These pointers lead into args, which must not change before execv.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  if (!args.empty()) {
    // Text still buffered would be lost with this process image.
    err.flush();
    execv(program.c_str(), argv.data());
  }
  const int reason = args.empty() ? ENOENT : errno;
  err << "corvane-batch: cannot start " << PrintablePath(program)
      << ", the program that draws: " << std::strerror(reason) << '\n';
  return kOutputFailed;
}
