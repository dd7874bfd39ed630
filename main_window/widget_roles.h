// The window's widgets by the role they play, for the code beside the
// window that types into them and reads them (corvane-batch), so that only
// main_window/ spells the form's component names. Form1 must exist.
#pragma once

#include <array>

#include "main_window/form1.h"

inline TStringGrid& ProblemGrid() { return *Form1->StringGrid2; }
inline TRadioGroup& BenchmarkChoice() { return *Form1->RadioGroup1; }
inline TRadioGroup& SelectionChoice() { return *Form1->RadioGroup2; }
inline TButton& StartButton() { return *Form1->Button1; }

// The parameter fields in the order of ParameterTexts: population,
// generations, crossover, mutation, elite, tournament.
inline std::array<TEdit*, 6> ParameterFields() {
  return {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4, Form1->Edit5, Form1->Edit6};
}

inline TMemo& ResultLog() { return *Form1->Memo1; }
inline TChart& ConvergenceChart() { return *Form1->Chart1; }
inline TChart& JobChart() { return *Form1->Chart2; }
inline TChart& MachineChart() { return *Form1->Chart3; }
