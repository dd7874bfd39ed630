// corvane-batch maps no Qt library. The command lines that draw (report,
// gantt, and the runs that save the window's charts), and export, which
// the analysis layer writes, are carried out by corvane-batch-draw, the
// same program with Qt and the window, which corvane-batch starts in its
// own place with its own arguments.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "batch/command_line/command_line.h"

// The program that draws: corvane-batch-draw beside this program (as the
// build leaves it), else in its installed place (libexec/corvane/).
std::string DrawingProgramPath();

// Starts the program that draws in this one's place, with this process's
// arguments and environment. Returns only when it cannot, having told why
// on err: the status kOutputFailed, since nothing the command line asks for
// could be written.
int HandOverToDrawingProgram(std::ostream& err);

// Whatever follows a command's word, handed over unread to the program that
// draws: the command, in corvane-batch's table, of one that only that
// program carries out.
class HandedOverCommand final : public Command {
 public:
  explicit HandedOverCommand(const char* name) : name_(name) {}
  void Bind(CommandOptions& options) override;
  void Read() override {}
  int Run(std::ostream& out, std::ostream& err) const override;
  std::string_view Name() const override { return name_; }

 private:
  const char* name_;
  std::vector<std::string> words_;
};

// Its entry: the command's words and usage for the runs' --help, marked as
// drawing, so that ProgramDraws hands its command lines over.
template <const CommandWords& kWords>
constexpr CommandEntry HandedOverEntry() {
  return {kWords.name, kWords.summary, kWords.synopsis, true, nullptr, []() -> std::unique_ptr<Command> {
            return std::make_unique<HandedOverCommand>(kWords.name);
          }};
}
