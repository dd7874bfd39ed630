#include "init/problem_checks.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "init/capacity.h"
#include "init/digit_buffer.h"
#include "platform/string_grid.h"

std::string ProblemGridDefect(const TStringGrid& grid) {
  const int jobs = grid.RowCount();
  const int machines = grid.ColCount();
  if (jobs > kMaxJobs || machines > kMaxMachines) return kProblemTooLargeMessage;

  std::vector<int> operations_on(machines, 0);
  std::int64_t total_time = 0;
  DigitBuffer buffer;
  buffer.Clear();
  for (int j = 0; j < jobs; ++j) {
    for (int k = 0; k < machines; ++k) {
      // A cell names one machine and one time: "machine,time,".
      int commas = 0;
      for (char c : grid.Cell(k, j)) {
        if (c >= '0' && c <= '9') {
          buffer.Store(c);
        } else if (c == ',') {
          const std::int32_t value = DigitsToInt(buffer);
          buffer.Clear();
          if (++commas == 1) {
            if (value >= machines) return "機械番号は 0～機械数-1 にしてください";
            if (++operations_on[value] > kMaxJobs) return "1 台の機械の作業数は 50 以下にしてください";
          } else {
            total_time += value;
          }
        }
      }
      if (commas != 2) return "問題の記述が正しくありません";
    }
  }
  if (total_time > std::numeric_limits<std::int32_t>::max())
    return "処理時間の合計は 2147483647 以下にしてください";
  return "";
}
