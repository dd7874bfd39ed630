/*
 * Pins JobColor to a table of jobs and colours. Up to job 41, job % 7 picks the base colour and
 * job / 7 its shade: red is 255 for job 0, 127 for 7, 191 for 14. From 42 on this no longer holds.
 */
#include "init/job_color.h"

#include <gtest/gtest.h>

namespace {

TEST(JobColor, ShadesTheSevenBaseColoursByGroupsOfSeven) {
  const struct {
    int job;
    int r, g, b;
  } cases[] = {
      {0, 255, 0, 0},      {1, 0, 255, 0},     {2, 0, 0, 255},    {3, 255, 255, 0},    {4, 255, 0, 255},
      {5, 0, 255, 255},    {6, 255, 255, 255}, {7, 127, 0, 0},    {13, 127, 127, 127}, {14, 191, 0, 0},
      {20, 191, 191, 191}, {22, 0, 63, 0},     {33, 0, 239, 239}, {41, 31, 31, 31},    {42, 255, 0, 0},
      {43, 0, 0, 0},       {44, 0, 0, 0},      {45, 255, 0, 0},   {46, 255, 0, 0},     {47, 0, 0, 0},
      {48, 255, 0, 0},     {49, 255, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(JobColor(c.job), RGBColor(c.r, c.g, c.b)) << c.job;
}

}  // namespace
