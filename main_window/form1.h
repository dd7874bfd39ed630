// The one main window: the problem and parameter pages, START with the
// progress bar and the generation counter, and the result pages with the
// convergence chart, the log and the two Gantt charts.
#pragma once

#include "platform/button.h"
#include "platform/chart.h"
#include "platform/dialogs.h"
#include "platform/edit.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/memo.h"
#include "platform/menus.h"
#include "platform/page_control.h"
#include "platform/progress_bar.h"
#include "platform/radio_group.h"
#include "platform/string_grid.h"

class TForm1 : public TForm {
 public:
  TForm1();

  // Components, in the order the window declares them.
  TButton* Button1;            // START, the default button
  TProgressBar* ProgressBar1;  // 0 ... Generation Size during a run
  TOpenDialog* OpenDialog1;    // the problem file dialog
  TLabel* Label6;              // credit line
  TPageControl* PageControl1;  // upper tab control
  TTabSheet* TabSheet1;        // "Problem Data"
  TTabSheet* TabSheet2;        // "GA Parameter"
  TStringGrid* StringGrid2;    // the problem grid: a row per job, a column per operation
  TButton* Button2;            // "Read File"
  TRadioGroup* RadioGroup1;    // "BenchMark Problem"
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TLabel* Label4;
  TLabel* Label5;
  TEdit* Edit1;              // Population Size
  TEdit* Edit2;              // Generation Size
  TEdit* Edit3;              // Crossover Rate
  TEdit* Edit4;              // Mutation Rate
  TEdit* Edit5;              // Elite Rate
  TRadioGroup* RadioGroup2;  // "Selection Method": 0 Roulette, 1 Tournament, 2 Random
  TEdit* Edit6;              // Tournament Size
  TLabel* Label7;
  TPageControl* PageControl2;  // lower tab control
  TTabSheet* TabSheet3;        // "GA Results"
  TTabSheet* TabSheet4;        // "Best Schedules"
  TChart* Chart1;              // convergence chart
  TFastLineSeries* Series1;    // "Best"
  TFastLineSeries* Series2;    // "Average"
  TMemo* Memo1;                // the result log
  TChart* Chart2;              // "Job Scheduling"
  TGanttSeries* Series3;
  TChart* Chart3;  // "Machine Scheduling"
  TGanttSeries* Series4;
  TLabel* Label8;   // current generation
  TLabel* Label9;   // "/"
  TLabel* Label10;  // number of generations
  TPopupMenu* PopupMenu1;
  TMenuItem* CopyToClipBoad1;
  TMenuItem* SavaAsBitMap1;
  TPopupMenu* PopupMenu2;
  TMenuItem* CopyToClipBoad2;
  TMenuItem* SaveAsBitMap1;
  TSaveDialog* SaveDialog1;
  TSaveDialog* SaveDialog2;
  TSaveDialog* SaveDialog3;
  TPopupMenu* PopupMenu3;
  TMenuItem* CopyToClipBoad3;
  TMenuItem* SaveAsBitMap2;
  TLineSeries* Series5;  // the hidden axis floor of Chart1

  // Event handlers.
  void Button1Click(TObject* Sender);
  void RadioGroup1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Edit1Exit(TObject* Sender);
  void Edit2Exit(TObject* Sender);
  void Edit3Exit(TObject* Sender);
  void Edit4Exit(TObject* Sender);
  void Edit5Exit(TObject* Sender);
  void RadioGroup2Click(TObject* Sender);
  void Edit6Exit(TObject* Sender);
  void CopyToClipBoad1Click(TObject* Sender);
  void CopyToClipBoad2Click(TObject* Sender);
  void SavaAsBitMap1Click(TObject* Sender);
  void SaveAsBitMap1Click(TObject* Sender);
  void CopyToClipBoad3Click(TObject* Sender);
  void SaveAsBitMap2Click(TObject* Sender);

 private:
  // The constructor's steps, in the order the components are made.
  void LayOutFrame();
  void LayOutProblemPage();
  void LayOutParameterPage();
  void LayOutResultPages();
  void LayOutCounter();
  void LayOutChartMenus();
  void WireEvents();
};

extern TForm1* Form1;  // the main window, for as long as the program runs
