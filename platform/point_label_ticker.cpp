#include "platform/point_label_ticker.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace {

// Steps between shown labels run 1, 2, 5, 10, 20, 50, ... so that the shown
// labels stay put while points are added.
int NextNiceStep(int step) {
  int magnitude = 1;
  while (step >= 10 * magnitude) magnitude *= 10;
  const int mantissa = step / magnitude;
  return mantissa == 1 ? 2 * magnitude : mantissa == 2 ? 5 * magnitude : 10 * magnitude;
}

int NiceStepAtLeast(double wanted) {
  int step = 1;
  while (step < wanted) step = NextNiceStep(step);
  return step;
}

}  // namespace

void PointLabelTicker::Add(double position, const QString& text) {
  if (text.isEmpty()) return;
  if (labels_.empty() || labels_.back().position < position) {
    labels_.push_back({position, text});
    return;
  }
  const auto at = std::lower_bound(labels_.begin(), labels_.end(), position,
                                   [](const Label& label, double p) { return label.position < p; });
  if (at->position != position) labels_.insert(at, {position, text});
}

bool PointLabelTicker::NeedsNewLayout() const {
  return !labels_.empty() && thinned_for_length_ != AxisLength();
}

int PointLabelTicker::AxisLength() const {
  return axis_->orientation() == Qt::Horizontal ? axis_->axisRect()->width() : axis_->axisRect()->height();
}

int PointLabelTicker::Extent(const Label& label, const QFontMetrics& metrics) const {
  return axis_->orientation() == Qt::Horizontal ? metrics.horizontalAdvance(label.text) : metrics.height();
}

// Labels side by side need a gap to be read apart; labels one above the
// other are apart once they do not overlap, the font's height holding its
// own spacing between lines.
int PointLabelTicker::Gap(const QFontMetrics& metrics) const {
  return axis_->orientation() == Qt::Horizontal ? metrics.height() / 2 : 0;
}

int PointLabelTicker::FirstShownIndex(Iterator first, int step) const {
  const int index = int(first - labels_.begin());
  return (index + step - 1) / step * step;
}

// Estimates the step from the mean pixel distance of the labels in range and
// the widest of three of them, then widens it until no two shown labels
// overlap. Only the shown labels are measured, so the cost follows the axis
// length in pixels, not the number of labels.
int PointLabelTicker::ThinningStep(Iterator first, Iterator last, const QFontMetrics& metrics) const {
  const int count = int(last - first);
  if (count <= 1) return 1;
  const double spacing = std::abs(Pixel(*(last - 1)) - Pixel(*first)) / (count - 1);
  const int widest = std::max(
      {Extent(*first, metrics), Extent(*(first + count / 2), metrics), Extent(*(last - 1), metrics)});
  const double wanted = (widest + Gap(metrics)) / spacing;
  if (!(wanted < count)) return count;
  int step = NiceStepAtLeast(wanted);
  while (step < count && ShownLabelsOverlap(first, last, step, metrics)) step = NextNiceStep(step);
  return step;
}

bool PointLabelTicker::ShownLabelsOverlap(Iterator first, Iterator last, int step,
                                          const QFontMetrics& metrics) const {
  const int gap = Gap(metrics);
  const int end = int(last - labels_.begin());
  const Label* previous = nullptr;
  for (int i = FirstShownIndex(first, step); i < end; i += step) {
    const Label& label = labels_[i];
    if (previous && std::abs(Pixel(label) - Pixel(*previous)) <
                        (Extent(label, metrics) + Extent(*previous, metrics)) / 2.0 + gap) {
      return true;
    }
    previous = &label;
  }
  return false;
}

// Whole numbers get a whole step: at least 1, and 2 in place of 2.5.
double PointLabelTicker::getTickStep(const QCPRange& range) {
  const double step = QCPAxisTicker::getTickStep(range);
  return whole_numbers_ ? std::max(1.0, std::floor(step)) : step;
}

void PointLabelTicker::generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                                QVector<double>& ticks, QVector<double>* subTicks,
                                QVector<QString>* tickLabels) {
  if (labels_.empty()) {
    QCPAxisTicker::generate(range, locale, formatChar, precision, ticks, subTicks, tickLabels);
    shown_ = tickLabels ? *tickLabels : QVector<QString>();
    return;
  }
  ticks.clear();
  if (subTicks) subTicks->clear();
  shown_.clear();
  thinned_for_length_ = AxisLength();

  const auto by_position = [](const Label& label, double p) { return label.position < p; };
  const auto first = std::lower_bound(labels_.cbegin(), labels_.cend(), range.lower, by_position);
  const auto last = std::upper_bound(labels_.cbegin(), labels_.cend(), range.upper,
                                     [](double p, const Label& label) { return p < label.position; });
  if (first != last) {
    const QFontMetrics metrics(axis_->tickLabelFont());
    const int step = ThinningStep(first, last, metrics);
    const int end = int(last - labels_.begin());
    for (int i = FirstShownIndex(first, step); i < end; i += step) {
      ticks.push_back(labels_[i].position);
      shown_.push_back(labels_[i].text);
    }
  }
  if (tickLabels) *tickLabels = shown_;
}
