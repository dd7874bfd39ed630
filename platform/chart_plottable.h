// What the chart asks of each of its plottables: the span of its data for the
// automatic axes and its point labels for the axis labels.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

class PointLabelTicker;

// The smallest and largest of the values seen so far; empty before the first.
struct DataExtent {
  double Min = std::numeric_limits<double>::infinity();
  double Max = -std::numeric_limits<double>::infinity();
  bool Whole = true;  // every value included is a whole number

  bool Empty() const { return Min > Max; }
  // True when there are values and all of them are whole numbers.
  bool AllWhole() const { return !Empty() && Whole; }
  void Include(double value) {
    Reach(value);
    Whole = Whole && value == std::floor(value);
  }
  // Makes room for a value that is not itself data.
  void Reach(double value) {
    Min = std::min(Min, value);
    Max = std::max(Max, value);
  }
  void Include(const DataExtent& other) {
    Min = std::min(Min, other.Min);
    Max = std::max(Max, other.Max);
    Whole = Whole && other.Whole;
  }
};

class ChartPlottable {
 public:
  // Kept up to date as data is added, so that asking costs nothing.
  virtual DataExtent KeyExtent() const = 0;
  virtual DataExtent ValueExtent() const = 0;
  // Hands every label of the data to the axis that shows it.
  virtual void AddLabelsTo(PointLabelTicker& key_labels, PointLabelTicker& value_labels) const = 0;

 protected:
  ~ChartPlottable() = default;
};
