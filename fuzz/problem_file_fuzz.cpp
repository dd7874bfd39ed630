// Feeds arbitrary bytes to ReadProblemFile as a problem data file and checks
// what the grid may look like afterwards. The grid keeps its cells from one
// input to the next, so a refused file is checked against varied contents.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "init/problem_file.h"
#include "init/texts.h"
#include "main_window/form1.h"
#include "platform/application.h"
#include "platform/message_box.h"
#include "platform/text_file.h"

namespace {

std::FILE* input_file = nullptr;  // unnamed, so a stopped run leaves nothing behind
std::string input_path;           // the same file by its /proc name, for TTextFile
std::vector<std::string> messages;

// Everything a read could have changed: the counts and the cells of the area
// it could write, rows below `rows` and columns below `cols`.
struct GridState {
  int row_count, col_count;
  std::vector<std::string> cells;

  static GridState Of(const TStringGrid& grid, int rows, int cols) {
    GridState state{grid.RowCount(), grid.ColCount(), {}};
    state.cells.reserve(std::size_t(rows) * cols);
    for (int j = 0; j < rows; ++j)
      for (int k = 0; k < cols; ++k) state.cells.push_back(grid.Cell(k, j));
    return state;
  }
  bool operator==(const GridState&) const = default;
};

// A number as IntToStr writes a value the digit buffer can hold.
bool ReadNumber(const std::string& text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  const std::size_t digits = at - start;
  return digits >= 1 && digits <= 9 && (digits == 1 || text[start] != '0');
}

// "" (never written) or "machine,time,".
bool IsCellText(const std::string& text) {
  if (text.empty()) return true;
  std::size_t at = 0;
  for (int part = 0; part < 2; ++part)
    if (!ReadNumber(text, at) || at >= text.size() || text[at++] != ',') return false;
  return at == text.size();
}

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "problem_file_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "problem_file_fuzz";
  static char* argv[] = {name, nullptr};
  (new TApplication(argc, argv))->Initialize();
  Form1 = new TForm1;
  // The window goes before the application, as at the end of the program.
  std::atexit([] {
    delete Form1;
    delete Application;
  });
  SetMessageBoxHook([](const ShownMessage& message) { messages.push_back(message.Text); });
  input_file = std::tmpfile();
  if (!input_file) std::abort();
  input_path = "/proc/self/fd/" + std::to_string(fileno(input_file));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (ftruncate(fileno(input_file), 0) != 0) std::abort();
  std::rewind(input_file);
  if (std::fwrite(data, 1, size, input_file) != size || std::fflush(input_file) != 0) std::abort();

  // A row starts at a "[" and writes at most one cell per two commas; the
  // text ends at the first 0x1A.
  int brackets = 0, commas = 0;
  for (std::size_t i = 0; i < size && data[i] != 0x1A; ++i) {
    brackets += data[i] == '[';
    commas += data[i] == ',';
  }
  const int rows = std::max(brackets, 1);
  const int cols = std::max(commas / 2, 1);

  TStringGrid& grid = *Form1->StringGrid2;
  const GridState before = GridState::Of(grid, rows, cols);
  messages.clear();
  TTextFile file;
  Check(file.Open(input_path), "the input file does not open");
  const bool read = ReadProblemFile(file, *Form1->StringGrid2);
  file.Close();

  if (!read) {
    Check(messages == std::vector<std::string>{kTooManyDigitsMessage}, "a refusal without its one message");
    Check(GridState::Of(grid, rows, cols) == before, "a refused file changed the grid");
    return 0;
  }
  Check(messages.empty(), "a message for a file that was read");
  Check(grid.RowCount() >= 1 && grid.RowCount() <= rows, "a row count outside 1 ... rows in the file");
  Check(grid.ColCount() >= 1 && grid.ColCount() <= std::max(cols, before.col_count),
        "a column count outside 1 ... pairs in the file");
  for (int j = 0; j < rows; ++j)
    for (int k = 0; k < cols; ++k) Check(IsCellText(grid.Cell(k, j)), "a cell that is not \"machine,time,\"");
  return 0;
}
