// A fresh main window for every test, with message boxes recorded instead of
// shown, and helpers that fill the problem grid and build the run's objects.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "init/jsp_problem.h"
#include "main_window/form1.h"
#include "platform/message_box.h"

// The calendar clock the tests stop at, 2025-12-22 10:40:00 UTC: the random
// source derives the seed 38339 from it.
constexpr std::int64_t kTestClock = 1766400000;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Texts of the boxes shown so far, in order.
  std::vector<std::string> MessageTexts() const;

  // Writes rows of cell texts into the grid and sets its counts to fit.
  static void FillGrid(const std::vector<std::vector<std::string>>& rows);
  // A problem built from the grid as START builds it: JspProblem is set for
  // the problem's lifetime.
  static std::shared_ptr<TJspProblem> ProblemFromGrid();

  std::vector<ShownMessage> messages_;
};
