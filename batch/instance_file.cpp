/*
 * Reads a problem in the standard text form into a LoadedProblem, and writes the problem in the
 * window's grid as text. The reader reduces the file to its data lines, turns each into numbers
 * and checks them against the size line; the first thing that does not fit raises
 * ProblemFormatError, so no partly read problem is returned. The writer does not depend on the
 * reader: it takes what Form1's grid holds at the time of the call.
 */
#include "batch/instance_file.h"

#include <fstream>
#include <sstream>

#include "init/capacity.h"
#include "main_window/form1.h"

namespace {

// The lines that carry data, with their line numbers.
std::vector<std::pair<int, std::string>> DataLines(std::istream& in) {
  std::vector<std::pair<int, std::string>> lines;
  std::string line;
  // Skipped lines are counted too, so the number in an error message is the line's place in the
  // file.
  for (int number = 1; std::getline(in, line); ++number) {
    // With "\r" in the set, an empty line of a file with CRLF line ends still counts as blank.
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    lines.emplace_back(number, line);
  }
  return lines;
}

// The whole numbers of a line; anything else is an error.
std::vector<long long> Numbers(const std::string& path, int number, const std::string& line) {
  std::istringstream in(line);
  std::vector<long long> values;
  std::string word;
  while (in >> word) {
    // Receives how many characters stoll consumed: for "12x" it is 2 against a length of 3, so the
    // word is refused.
    std::size_t used = 0;
    long long value = -1;
    try {
      value = std::stoll(word, &used);
    } catch (const std::exception&) {
      // A word is never empty, so 0 always differs from its length; the test below then refuses
      // both "abc" and a number too large for long long.
      used = 0;
    }
    if (used != word.size() || value < 0)
      throw ProblemFormatError(path + ":" + std::to_string(number) + ": '" + word +
                               "' is not a whole number");
    values.push_back(value);
  }
  return values;
}

}  // namespace

LoadedProblem ReadStandardInstance(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw ProblemFormatError("cannot open " + path);
  const auto lines = DataLines(in);
  if (lines.empty()) throw ProblemFormatError(path + ": no \"jobs machines\" line");

  const auto size = Numbers(path, lines[0].first, lines[0].second);
  // Numbers after the first two on this line are accepted and ignored.
  if (size.size() < 2)
    throw ProblemFormatError(path + ":" + std::to_string(lines[0].first) + ": expected \"jobs machines\"");
  LoadedProblem problem;
  if (size[0] < 1 || size[1] < 1 || size[0] > kMaxJobs || size[1] > kMaxMachines)
    throw ProblemFormatError(path + ": " + std::to_string(size[0]) + " jobs on " + std::to_string(size[1]) +
                             " machines; Corvane holds 1 to 50 of each");
  // The range was checked on the long long values, so narrowing them now loses nothing.
  problem.jobs = int(size[0]);
  problem.machines = int(size[1]);
  // Checked before the loop, which reads lines[1 + j] for each job without a further test.
  if (int(lines.size()) - 1 < problem.jobs)
    throw ProblemFormatError(path + ": " + std::to_string(problem.jobs) + " jobs announced, " +
                             std::to_string(lines.size() - 1) + " found");

  for (int j = 0; j < problem.jobs; ++j) {
    const auto& [number, text] = lines[1 + j];
    const std::string where = path + ":" + std::to_string(number) + ": ";
    const auto values = Numbers(path, number, text);
    // For 3 machines a job needs 6 numbers: "0 5 2 7 1 4" is machine 0 for 5, then 2 for 7, then 1
    // for 4.
    if (int(values.size()) != 2 * problem.machines)
      throw ProblemFormatError(where + "job " + std::to_string(j) + " has " + std::to_string(values.size()) +
                               " numbers, expected " + std::to_string(2 * problem.machines) +
                               " (machine time pairs)");
    // As many pairs as machines, each machine in range and none repeated, together prove that the
    // job visits every machine exactly once.
    std::vector<bool> visited(problem.machines, false);
    for (int k = 0; k < problem.machines; ++k) {
      const long long machine = values[2 * k], time = values[2 * k + 1];
      // Must come before visited is indexed; negative values were already refused by Numbers.
      if (machine >= problem.machines)
        throw ProblemFormatError(where + "machine " + std::to_string(machine) + " of job " +
                                 std::to_string(j) + " is not one of 0 ... " +
                                 std::to_string(problem.machines - 1));
      if (visited[machine])
        throw ProblemFormatError(where + "job " + std::to_string(j) + " visits machine " +
                                 std::to_string(machine) + " twice");
      // Nine digits stay below 2147483647, so the time fits the 32 bits it is stored in.
      if (time > 999999999)
        throw ProblemFormatError(where + "time " + std::to_string(time) + " has more than 9 digits");
      visited[machine] = true;
      // Appending job by job puts step k of job j at j * machines + k, the row layout that
      // Instance() passes on.
      problem.pairs.push_back({std::int32_t(machine), std::int32_t(time)});
    }
  }
  if (int(lines.size()) - 1 > problem.jobs)
    throw ProblemFormatError(path + ":" + std::to_string(lines[1 + problem.jobs].first) +
                             ": more lines than the " + std::to_string(problem.jobs) + " jobs announced");
  return problem;
}

std::string ProblemFileText() {
  const TStringGrid& grid = *Form1->StringGrid2;
  std::string text;
  for (int j = 0; j < grid.RowCount(); ++j) {
    text += '[';
    // Nothing is put between cells, so the commas of the format have to be part of each cell's
    // text. Cell takes the column first.
    for (int k = 0; k < grid.ColCount(); ++k) text += grid.Cell(k, j);
    text += "]\n";
  }
  return text;
}
