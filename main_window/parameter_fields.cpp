/*
 * Carries the GA parameters between text and Form1's widgets, one function for each direction, so
 * Form1 must exist before either is called.
 */
#include "main_window/parameter_fields.h"

#include "main_window/form1.h"
#include "platform/conversions.h"

void EnterParameterTexts(const ParameterTexts& texts) {
  Form1->Edit1->SetText(texts.Population);
  Form1->Edit2->SetText(texts.Generations);
  Form1->Edit3->SetText(texts.Crossover);
  Form1->Edit4->SetText(texts.Mutation);
  Form1->Edit5->SetText(texts.Elite);
  Form1->RadioGroup2->SetItemIndex(texts.Selection);
  Form1->Edit6->SetText(texts.Tournament);
}

GaParameters GaParametersFromFields() {
  GaParameters parameters;
  // Converted in field order, so of several bad texts the first one raises the error. Ranges are
  // not checked here: Button1Click calls CheckParameters beforehand.
  parameters.PopulationSize = StrToInt(Form1->Edit1->Text());
  parameters.GenerationSize = StrToInt(Form1->Edit2->Text());
  parameters.CrossoverRate = float(StrToFloat(Form1->Edit3->Text()));
  parameters.MutationRate = float(StrToFloat(Form1->Edit4->Text()));
  parameters.EliteRate = float(StrToFloat(Form1->Edit5->Text()));
  parameters.SelectionMethod = Form1->RadioGroup2->ItemIndex();
  parameters.TournamentSize = StrToInt(Form1->Edit6->Text());
  return parameters;
}
