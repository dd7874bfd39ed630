/*
 * Moves parameter texts between Form1's widgets and a ParameterTexts without checking them;
 * numbers arise only when GaParametersFromFields converts what ParameterTextsOfFields read.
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

ParameterTexts ParameterTextsOfFields() {
  // Filled by position, so this order must match ParameterTexts; two swapped texts would still
  // compile.
  return {Form1->Edit1->Text(), Form1->Edit2->Text(), Form1->Edit3->Text(),
          Form1->Edit4->Text(), Form1->Edit5->Text(), Form1->RadioGroup2->ItemIndex(),
          Form1->Edit6->Text()};
}

GaParameters GaParametersFromFields() { return GaParametersOf(ParameterTextsOfFields(), DecimalSeparator()); }
