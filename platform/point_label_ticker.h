// Axis ticks at the labelled points of the series: each label stands at its
// point's position on the axis. Every label is shown when they all fit; when
// they do not, every step-th label is shown, the step chosen so that no two
// shown labels overlap. An axis without labels gets ordinary numeric ticks,
// whole-number ones when its data are whole numbers.
#pragma once

#include <qcustomplot.h>

#include <vector>

class PointLabelTicker : public QCPAxisTicker {
 public:
  explicit PointLabelTicker(QCPAxis* axis) : axis_(axis) {}

  // Adds a label at a position; an empty text, or a position that already has
  // a label, adds nothing. Adding in ascending order costs O(1).
  void Add(double position, const QString& text);
  void Clear() { labels_.clear(); }

  // An axis whose data are all whole numbers gets whole-number numeric ticks.
  void SetWholeNumbers(bool whole) { whole_numbers_ = whole; }

  // The labels that the last tick generation put on the axis, in axis order.
  const QVector<QString>& ShownLabels() const { return shown_; }
  // True when the labels were thinned for another axis length than the
  // axis has now, so the ticks must be generated again.
  bool NeedsNewLayout() const;

  void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;

 protected:
  double getTickStep(const QCPRange& range) override;

 private:
  struct Label {
    double position;
    QString text;
  };
  using Iterator = std::vector<Label>::const_iterator;

  int AxisLength() const;
  int ThinningStep(Iterator first, Iterator last, const QFontMetrics& metrics) const;
  bool ShownLabelsOverlap(Iterator first, Iterator last, int step, const QFontMetrics& metrics) const;
  int FirstShownIndex(Iterator first, int step) const;
  int Extent(const Label& label, const QFontMetrics& metrics) const;
  int Gap(const QFontMetrics& metrics) const;
  double Pixel(const Label& label) const { return axis_->coordToPixel(label.position); }

  QCPAxis* axis_;
  std::vector<Label> labels_;  // ascending positions
  QVector<QString> shown_;
  int thinned_for_length_ = -1;
  bool whole_numbers_ = false;
};
