// Charts over QCustomPlot: line series and Gantt series in the order they are
// created, automatic axes that span every point of every series (drawn or
// not), point labels as axis labels, mouse zoom and scroll with UndoZoom,
// a context menu, and export as a bitmap.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/colors.h"
#include "platform/control.h"
#include "platform/output_files.h"

class ChartPlot;
class TChart;
class TPopupMenu;

struct TChartPoint {
  double X;
  double Y;
  std::string Label;
  TColor Color;  // clTeeColor: the series' own colour
};

struct TGanttBar {
  double Start;
  double End;
  double Y;  // the row
  std::string Label;
  TColor Color;
};

struct TAxisRange {
  double Min;
  double Max;
};

// A series belongs to the chart given at creation; the chart lists its series
// in that order and addresses them by that index.
class TChartSeries : public TComponent {
 public:
  void SetTitle(const std::string& title);
  const std::string& Title() const { return title_; }
  void SetSeriesColor(TColor color);
  TColor SeriesColor() const { return color_; }
  void SetShowInLegend(bool show);
  bool ShowInLegend() const { return show_in_legend_; }
  TChart* ParentChart() const { return chart_; }

  // Appends one point, kept in ascending x order (line series only).
  virtual void AddPoint(double x, double y, const std::string& label, TColor color = clTeeColor);
  // Removes every point or bar.
  virtual void Clear() = 0;
  // Number of points or bars.
  virtual int Count() const = 0;

  // Platform internals: each series kind draws itself through QCustomPlot.
  struct Plot;

 protected:
  TChartSeries(TChart* chart, Plot* plot);
  ~TChartSeries() override;
  // The chart's plot, which a series kind draws its plottable on.
  static ChartPlot* PlotOf(TChart* chart);
  // Asks the chart to show changed data.
  void Changed();
  Plot* plot_;

 private:
  TChart* chart_;
  std::string title_;
  TColor color_ = clRed;
  bool show_in_legend_ = true;
};

// A polyline through the points, without point markers.
class TFastLineSeries : public TChartSeries {
 public:
  explicit TFastLineSeries(TChart* chart);
  void AddPoint(double x, double y, const std::string& label, TColor color = clTeeColor) override;
  void Clear() override;
  int Count() const override;
  const TChartPoint& Point(int index) const;
  // A series with its line hidden draws nothing but still counts for the axes.
  void SetLineVisible(bool visible);
};

// A line series; point markers are hidden as on every series here.
class TLineSeries : public TFastLineSeries {
 public:
  explicit TLineSeries(TChart* chart);
};

// The lowest bar, in pixels, that a Gantt chart outlines: on a lower one the
// outline would hide the bar's colour.
inline constexpr double kOutlinedGanttBarHeight = 6;

// Bars from start to end on a row, each in its own colour, without lines
// between them, outlined thin and dark where they are kOutlinedGanttBarHeight
// or more high. A bar in the chart's background colour has no outline: it
// stays unseen and only makes room on the axes.
class TGanttSeries : public TChartSeries {
 public:
  explicit TGanttSeries(TChart* chart);
  void AddGanttBar(double start, double end, double y, const std::string& label, TColor color);
  void Clear() override;
  int Count() const override;
  const TGanttBar& Bar(int index) const;
  // Whether the bar was drawn with an outline at the last repaint.
  bool BarOutlined(int index) const;
};

enum class TLegendAlignment { Right, Top };

// The files a chart is saved as besides the window's bitmap: PNG, or SVG and
// PDF, which keep text as text and every bar a shape of its own.
enum class TChartFormat { Png, Svg, Pdf };

class TChart : public TControl {
 public:
  explicit TChart(TWinControl* parent);
  ~TChart() override;

  TChartSeries* Series(int index) const;
  int SeriesCount() const;

  void SetTitle(const std::string& title);
  void SetTitleVisible(bool visible);
  void SetBottomAxisTitle(const std::string& title);
  void SetLeftAxisTitle(const std::string& title);
  void SetLegendVisible(bool visible);
  void SetLegendAlignment(TLegendAlignment alignment);
  // Font of the axis labels, axis titles and legend.
  void SetAxisFont(const TFont& font);
  // The context menu that a right click (without dragging) opens.
  void SetPopupMenu(TPopupMenu* menu);

  // Axes changed by a mouse zoom or scroll return to automatic scaling; the
  // chart shows it at its next repaint.
  void UndoZoom();
  bool Zoomed() const;
  // Repaints the chart at once, without returning to the message loop.
  void Refresh() override;
  // The chart drawn into a bitmap of its size in device pixels (twice its
  // size in each direction on a screen of device pixel ratio 2), put on the
  // clipboard.
  // Raises EClipboardException "クリップボードを開くことができません".
  void CopyBitmapToClipboard();
  // The same bitmap written as a Windows BMP under the name as given,
  // replacing an existing file (what is at the name as WriteOutputFile's
  // at_path says). Raises EFCreateError "ファイル %s を作成できません" (the
  // full name) and writes nothing when the file cannot be created.
  void SaveBitmapFile(const std::string& file_name, AtPath at_path = AtPath::Follow);
  // The same picture as a PNG file, with the same failure.
  void SavePngFile(const std::string& file_name, AtPath at_path = AtPath::Follow);
  // The chart drawn at width x height pixels (a PDF page of as many points),
  // without the bevel around it, with the same failure.
  void SaveChartFile(const std::string& file_name, TChartFormat format, int width, int height,
                     AtPath at_path = AtPath::Follow);

  // What the axes show now (for tests and export).
  TAxisRange BottomAxisRange() const;
  TAxisRange LeftAxisRange() const;
  // The labels drawn on an axis at the last repaint, in axis order.
  std::vector<std::string> BottomAxisLabels() const;
  std::vector<std::string> LeftAxisLabels() const;
  // Titles of the entries the legend shows.
  std::vector<std::string> LegendEntries() const;

 private:
  friend class TChartSeries;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
