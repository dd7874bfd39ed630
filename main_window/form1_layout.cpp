// The window's layout: every control with its place, size, text, font and
// settings, and the wiring of its events to the handlers.
#include <algorithm>
#include <iterator>

#include "benchmarks/benchmark_instances.h"
#include "init/owned_array.h"
#include "init/texts.h"
#include "main_window/form1.h"
#include "main_window/parameter_fields.h"
#include "main_window/texts.h"
#include "platform/conversions.h"
#include "platform/halt.h"
#include "platform/message_box.h"

// The constructor does not set this pointer. SetBenchmark, InitDisplay and CheckParameters use it
// without a test, so it must be assigned before they run.
TForm1* Form1 = nullptr;

namespace {

// The full-width letters belong to the font names; retyping them in half width asks for a
// different name.
const TFont kWindowFont{"ＭＳ Ｐゴシック", 12, false};
const TFont kPageFont{"Arial", 13, true};  // tabs and the controls on the pages
const TFont kStartFont{"Arial", 15, true};
const TFont kFieldFont{"ＭＳ Ｐゴシック", 15, true};
const TFont kLogFont{"ＭＳ Ｐゴシック", 15, false};
const TFont kChartFont{"ＭＳ Ｐ明朝", 12, false, clBlack};

// The end of the window's run objects when an array of theirs cannot be
// made: "Memory Allocation Error", then exit code -1.
[[noreturn]] void ShowNoMemoryAndHalt() {
  ShowMessage(kNoMemoryMessage);
  Halt(-1);
}

// Returns the control under its own type, so that creating, naming and placing it fit in one
// expression whose result goes straight into the member.
template <class Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
  control->SetName(name);
  control->SetBounds(left, top, width, height);
  return control;
}

TLabel* NewLabel(TWinControl* parent, const char* name, int left, int top, int width, int height,
                 const std::string& caption) {
  TLabel* label = Place(new TLabel(parent), name, left, top, width, height);
  label->SetCaption(caption);
  return label;
}

// The height is fixed at 23, so the fields differ in place and width only.
TEdit* NewEdit(TWinControl* parent, const char* name, int left, int top, int width, const std::string& text,
               int tab_order) {
  TEdit* edit = Place(new TEdit(parent), name, left, top, width, 23);
  edit->SetFont(kFieldFont);
  edit->SetText(text);
  edit->SetTabOrder(tab_order);
  return edit;
}

// A default rate written with the locale's decimal separator, so that it
// converts as it stands ("0.6", or "0,6" where a comma separates decimals).
std::string Rate(std::string text) {
  // Works on its own copy and replaces each point; a text without one comes back unchanged.
  std::replace(text.begin(), text.end(), '.', DecimalSeparator());
  return text;
}

// The charts share top, width and height, so two fit side by side on a page: one at left 8 ends at
// 305, and its neighbour starts at 312.
TChart* NewChart(TWinControl* parent, const char* name, int left, int tab_order) {
  TChart* chart = Place(new TChart(parent), name, left, 8, 297, 209);
  chart->SetAxisFont(kChartFont);
  chart->SetTabOrder(tab_order);
  return chart;
}

TPopupMenu* NewChartMenu(TComponent* owner, TChart* chart, const char* name) {
  auto* menu = new TPopupMenu(owner);
  menu->SetName(name);
  // Ties the menu to its chart, which must therefore exist before the menu is made.
  chart->SetPopupMenu(menu);
  return menu;
}

TMenuItem* NewMenuItem(TPopupMenu* menu, const char* name, const char* caption) {
  auto* item = new TMenuItem(menu);
  item->SetName(name);
  item->SetCaption(caption);
  return item;
}

TSaveDialog* NewSaveDialog(TComponent* owner, const char* name, const char* filter) {
  auto* dialog = new TSaveDialog(owner);
  dialog->SetName(name);
  // No extension is set here, because SaveChartBitmap appends ".bmp" to the chosen name itself.
  dialog->Filter = filter;
  return dialog;
}

}  // namespace

TForm1::TForm1() {
  SetWindowNoMemoryEnd(ShowNoMemoryAndHalt);
  // The components are made in the window's declaration order, which is also
  // the order of each chart's series.
  LayOutFrame();
  LayOutProblemPage();
  LayOutParameterPage();
  LayOutResultPages();
  LayOutCounter();
  LayOutChartMenus();
  // The third series of the convergence chart: the hidden floor 20 below the
  // best, which keeps the best line off the chart's lower edge.
  Series5 = new TLineSeries(Chart1);
  Series5->SetName("Series5");
  Series5->SetSeriesColor(clGray);
  Series5->SetLineVisible(false);
  Series5->SetShowInLegend(false);

  PageControl1->SetActivePage(TabSheet1);
  PageControl2->SetActivePage(TabSheet3);
  WireEvents();
  Button1->SetFocus();
}

// The window itself, START with the progress bar, the file dialog, the
// credit line and the upper tab control with its two pages.
void TForm1::LayOutFrame() {
  SetName("Form1");
  SetCaption(kWindowCaption);
  // The parts are stacked in this space: the upper tabs span 16 to 209, START 220 to 253, the
  // lower tabs 256 to 505, and the credit line begins at 512. Making one taller means moving those
  // below it.
  SetWindowBounds(304, 124, 634, 555);
  SetColor(clBtnFace);
  SetFont(kWindowFont);

  Button1 = Place(new TButton(this), "Button1", 480, 220, 81, 33);
  Button1->SetCaption(kStartCaption);
  Button1->SetFont(kStartFont);
  Button1->SetDefault(true);
  // Tab orders count within one parent: START, the progress bar and the two tab controls take 0 to
  // 3 on the window, and each page begins again at 0.
  Button1->SetTabOrder(0);

  ProgressBar1 = Place(new TProgressBar(this), "ProgressBar1", 96, 224, 257, 24);
  ProgressBar1->SetTabOrder(1);

  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetName("OpenDialog1");
  OpenDialog1->Filter = kProblemFileFilter;

  Label6 = NewLabel(this, "Label6", 488, 512, 67, 13, kCreditCaption);
  Label6->SetFont({"ＭＳ Ｐゴシック", 13, true});

  PageControl1 = Place(new TPageControl(this), "PageControl1", 0, 16, 625, 193);
  PageControl1->SetFont(kPageFont);
  PageControl1->SetTabOrder(2);
  TabSheet1 = new TTabSheet(PageControl1);
  TabSheet1->SetName("TabSheet1");
  TabSheet1->SetCaption(kProblemPageCaption);
  TabSheet2 = new TTabSheet(PageControl1);
  TabSheet2->SetName("TabSheet2");
  TabSheet2->SetCaption(kParameterPageCaption);
}

// "Problem Data": the grid, "Read File" and the benchmark selector.
void TForm1::LayOutProblemPage() {
  StringGrid2 = Place(new TStringGrid(TabSheet1), "StringGrid2", 24, 8, 369, 145);
  // A starting size, which ShowProblemInGrid replaces with the problem's own. At 50 by 20 per
  // cell, about seven columns and seven rows fit into the 369 by 145 area. The cells get no text
  // here, and CheckParameters refuses a run while the first one is empty.
  StringGrid2->SetColCount(20);
  StringGrid2->SetRowCount(20);
  StringGrid2->SetDefaultColWidth(50);
  StringGrid2->SetDefaultRowHeight(20);
  StringGrid2->SetTabOrder(0);

  Button2 = Place(new TButton(TabSheet1), "Button2", 464, 125, 81, 28);
  Button2->SetCaption(kReadFileCaption);
  Button2->SetTabOrder(1);

  RadioGroup1 = Place(new TRadioGroup(TabSheet1), "RadioGroup1", 432, 8, 153, 105);
  RadioGroup1->SetCaption(kBenchmarkGroupCaption);
  std::vector<std::string> benchmarks;
  // The items follow the table's order, because SetBenchmark uses the clicked item's index
  // directly as an index into kBenchmarkInstances. Sorting or filtering the captions here would
  // load the wrong problem.
  for (const BenchmarkInstance& instance : kBenchmarkInstances) benchmarks.push_back(instance.Caption);
  RadioGroup1->SetItems(benchmarks);
  RadioGroup1->SetTabOrder(2);
}

// "GA Parameter": the fields with their defaults and the selection method.
void TForm1::LayOutParameterPage() {
  Label1 = NewLabel(TabSheet2, "Label1", 40, 24, 101, 16, kPopulationLabel);
  Label2 = NewLabel(TabSheet2, "Label2", 40, 60, 103, 16, kGenerationLabel);
  Label3 = NewLabel(TabSheet2, "Label3", 40, 96, 95, 16, kCrossoverLabel);
  Label4 = NewLabel(TabSheet2, "Label4", 40, 130, 88, 16, kMutationLabel);
  Label5 = NewLabel(TabSheet2, "Label5", 336, 24, 61, 16, kEliteLabel);
  // The default texts come from a fresh ParameterTexts; LayOutCounter takes its total from another
  // one, so Edit2 and Label10 start out equal.
  const ParameterTexts defaults;
  Edit1 = NewEdit(TabSheet2, "Edit1", 176, 16, 81, defaults.Population, 0);
  Edit2 = NewEdit(TabSheet2, "Edit2", 176, 52, 81, defaults.Generations, 1);
  // The three rates pass through Rate because StrToFloat later converts them in the checks; the
  // whole numbers have no separator to adapt.
  Edit3 = NewEdit(TabSheet2, "Edit3", 176, 88, 81, Rate(defaults.Crossover), 2);
  Edit4 = NewEdit(TabSheet2, "Edit4", 176, 124, 81, Rate(defaults.Mutation), 3);
  Edit5 = NewEdit(TabSheet2, "Edit5", 448, 16, 81, Rate(defaults.Elite), 4);

  RadioGroup2 = Place(new TRadioGroup(TabSheet2), "RadioGroup2", 304, 48, 137, 105);
  RadioGroup2->SetCaption(kSelectionGroupCaption);
  // The order of the items carries meaning: RadioGroup2Click and CheckParameters compare the item
  // index with kTournamentSelection.
  RadioGroup2->SetItems({std::begin(kSelectionItems), std::end(kSelectionItems)});
  RadioGroup2->SetItemIndex(defaults.Selection);
  RadioGroup2->SetTabOrder(5);

  Edit6 = NewEdit(TabSheet2, "Edit6", 480, 96, 73, defaults.Tournament, 6);
  // Disabled and grey is the state RadioGroup2Click gives the field for a method other than
  // tournament. That handler is not wired yet when the index is set above, so the starting state
  // is written out here and has to agree with defaults.Selection.
  Edit6->SetEnabled(false);
  Edit6->SetColor(clBtnFace);
  Label7 = NewLabel(TabSheet2, "Label7", 464, 72, 109, 16, kTournamentLabel);
}

// The lower tab control: "GA Results" with the convergence chart (Chart1)
// and the log, "Best Schedules" with the job chart (Chart2) and the machine
// chart (Chart3).
void TForm1::LayOutResultPages() {
  PageControl2 = Place(new TPageControl(this), "PageControl2", 0, 256, 625, 249);
  PageControl2->SetFont(kPageFont);
  PageControl2->SetTabOrder(3);
  TabSheet3 = new TTabSheet(PageControl2);
  TabSheet3->SetName("TabSheet3");
  TabSheet3->SetCaption(kResultsPageCaption);
  TabSheet4 = new TTabSheet(PageControl2);
  TabSheet4->SetName("TabSheet4");
  TabSheet4->SetCaption(kSchedulesPageCaption);

  Chart1 = NewChart(TabSheet3, "Chart1", 8, 0);
  Chart1->SetTitleVisible(false);
  Chart1->SetBottomAxisTitle(kGenerationAxisTitle);
  Chart1->SetLeftAxisTitle(kTimeAxisTitle);
  Chart1->SetLegendVisible(true);
  Chart1->SetLegendAlignment(TLegendAlignment::Top);
  // The order of creation fixes the positions by which InitDisplay clears the lines: "Best" is
  // Series(0), "Average" is Series(1).
  Series1 = new TFastLineSeries(Chart1);
  Series1->SetName("Series1");
  Series1->SetTitle(kBestSeriesTitle);
  Series1->SetSeriesColor(clRed);
  Series2 = new TFastLineSeries(Chart1);
  Series2->SetName("Series2");
  Series2->SetTitle(kAverageSeriesTitle);
  Series2->SetSeriesColor(clBlue);

  // The same top and size as Chart1, to whose right it stands with a gap of 7.
  Memo1 = Place(new TMemo(TabSheet3), "Memo1", 312, 8, 297, 209);
  Memo1->SetFont(kLogFont);
  Memo1->SetMaxLength(10000);
  Memo1->SetTabOrder(1);

  Chart2 = NewChart(TabSheet4, "Chart2", 8, 0);
  Chart2->SetTitle(kJobChartTitle);
  Chart2->SetLegendVisible(true);
  Series3 = new TGanttSeries(Chart2);
  Series3->SetName("Series3");
  // The legend of this chart is on, so the series' own entry is kept out of it; Chart3 below has
  // its legend switched off instead.
  Series3->SetShowInLegend(false);

  Chart3 = NewChart(TabSheet4, "Chart3", 312, 1);
  Chart3->SetTitle(kMachineChartTitle);
  Chart3->SetLegendVisible(false);
  Series4 = new TGanttSeries(Chart3);
  Series4->SetName("Series4");
}

// The generation counter: current generation over the number of generations.
void TForm1::LayOutCounter() {
  Label8 = NewLabel(this, "Label8", 368, 232, 9, 16, "0");
  Label8->SetFont({"ＭＳ Ｐゴシック", 16, true});
  // The width of 9 suits the single "0"; longer numbers need the label to grow. Label9 at 408
  // leaves it 40 pixels from its left edge at 368.
  Label8->SetAutoSize(true);
  Label9 = NewLabel(this, "Label9", 408, 232, 11, 19, "/");
  Label9->SetFont({"ＭＳ Ｐゴシック", 19, true});
  // Later texts come from Edit2: ShowGenerationTotal copies it when the field is left, and
  // InitDisplay does so before a run.
  Label10 = NewLabel(this, "Label10", 424, 232, 27, 16, ParameterTexts().Generations);
  Label10->SetFont({"ＭＳ Ｐゴシック", 16, true});
  Label10->SetAutoSize(true);
}

// A menu per chart with its copy and save items; SaveDialog1 saves the
// convergence chart, SaveDialog2 the job chart, SaveDialog3 the machine chart.
void TForm1::LayOutChartMenus() {
  PopupMenu1 = NewChartMenu(this, Chart1, "PopupMenu1");
  CopyToClipBoad1 = NewMenuItem(PopupMenu1, "CopyToClipBoad1", kCopyItemCaption);
  // Two item names differ by one letter: SavaAsBitMap1 belongs to the convergence chart,
  // SaveAsBitMap1 to the job chart. The numbers do not match the dialogs either: SaveAsBitMap1
  // uses SaveDialog2 and SaveAsBitMap2 uses SaveDialog3.
  SavaAsBitMap1 = NewMenuItem(PopupMenu1, "SavaAsBitMap1", kConvergenceSaveItemCaption);
  PopupMenu2 = NewChartMenu(this, Chart2, "PopupMenu2");
  CopyToClipBoad2 = NewMenuItem(PopupMenu2, "CopyToClipBoad2", kCopyItemCaption);
  SaveAsBitMap1 = NewMenuItem(PopupMenu2, "SaveAsBitMap1", kGanttSaveItemCaption);
  SaveDialog1 = NewSaveDialog(this, "SaveDialog1", kBitmapFilter);
  SaveDialog2 = NewSaveDialog(this, "SaveDialog2", kJobChartBitmapFilter);
  SaveDialog3 = NewSaveDialog(this, "SaveDialog3", kBitmapFilter);
  PopupMenu3 = NewChartMenu(this, Chart3, "PopupMenu3");
  CopyToClipBoad3 = NewMenuItem(PopupMenu3, "CopyToClipBoad3", kCopyItemCaption);
  SaveAsBitMap2 = NewMenuItem(PopupMenu3, "SaveAsBitMap2", kGanttSaveItemCaption);
}

// Each closure holds the bare form pointer and forwards to the member function of the matching
// name, so the form must outlive any event its components can still raise.
void TForm1::WireEvents() {
  Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
  RadioGroup1->OnClick = [this](TObject* sender) { RadioGroup1Click(sender); };
  Button2->OnClick = [this](TObject* sender) { Button2Click(sender); };
  // The fields are checked when the focus leaves them, not at each keystroke, so a half-typed
  // value is not refused. CheckParameters tests them again before a run.
  Edit1->OnExit = [this](TObject* sender) { Edit1Exit(sender); };
  Edit2->OnExit = [this](TObject* sender) { Edit2Exit(sender); };
  Edit3->OnExit = [this](TObject* sender) { Edit3Exit(sender); };
  Edit4->OnExit = [this](TObject* sender) { Edit4Exit(sender); };
  Edit5->OnExit = [this](TObject* sender) { Edit5Exit(sender); };
  RadioGroup2->OnClick = [this](TObject* sender) { RadioGroup2Click(sender); };
  Edit6->OnExit = [this](TObject* sender) { Edit6Exit(sender); };
  CopyToClipBoad1->OnClick = [this](TObject* sender) { CopyToClipBoad1Click(sender); };
  CopyToClipBoad2->OnClick = [this](TObject* sender) { CopyToClipBoad2Click(sender); };
  SavaAsBitMap1->OnClick = [this](TObject* sender) { SavaAsBitMap1Click(sender); };
  SaveAsBitMap1->OnClick = [this](TObject* sender) { SaveAsBitMap1Click(sender); };
  CopyToClipBoad3->OnClick = [this](TObject* sender) { CopyToClipBoad3Click(sender); };
  SaveAsBitMap2->OnClick = [this](TObject* sender) { SaveAsBitMap2Click(sender); };
}
