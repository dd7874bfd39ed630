// The critical-difference diagram of the setups' mean ranks (Demšar 2006):
// an axis of ranks, 1 (the best) at the left, each setup hung from its mean
// rank and named at the side nearer to it, and a bar joining every group of
// setups that Nemenyi's test does not tell apart, with the critical
// difference drawn to scale above the axis.
#pragma once

#include <string>
#include <vector>

#include "platform/vector_picture.h"

struct RankDiagram {
  std::string title;
  std::vector<std::string> labels;  // per setup
  std::vector<double> mean_ranks;   // per setup, from 1 to the number of setups
  double critical_difference = 0;
};

// At least kReportPlotWidth wide, wider when the labels need it. Texts of
// classes "title", "tick", "critical-difference" and "setup". Needs the
// application object (the labels are measured).
VectorPicture DrawRankDiagram(const RankDiagram& diagram);

// The groups of setups (by their places) whose mean ranks lie within the
// critical difference of one another, each not inside another, in the
// order of their best rank; only groups of two or more.
std::vector<std::vector<int>> TiedGroups(const std::vector<double>& mean_ranks, double critical_difference);
