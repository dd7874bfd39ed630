// The parameter fields: a check when the focus leaves each, the check of
// the grid and all fields before a run, and Tournament Size following the
// selection method. A failing check shows its message and takes the field
// back with its one-step undo. The checks themselves are the engine's.
#include "main_window/parameter_checks.h"

#include <array>
#include <optional>

#include "engine/parameters.h"
#include "engine/texts.h"
#include "ga_loop/ga_operation.h"
#include "init/problem_checks.h"
#include "init/texts.h"
#include "main_window/form1.h"
#include "main_window/parameter_fields.h"
#include "main_window/texts.h"
#include "main_window/widget_roles.h"
#include "platform/conversions.h"
#include "platform/message_box.h"

namespace {

// Shows the refusal, if any, and takes the field back; true when it passes.
bool Passes(TEdit* field, const char* refusal) {
  if (!refusal) return true;
  ShowMessage(refusal);
  field->Undo();
  return false;
}

bool PopulationPasses() { return Passes(Form1->Edit1, PopulationRefusal(Form1->Edit1->Text())); }

bool RatePasses(TEdit* field, ParameterField rate) {
  return Passes(field, RateRefusal(rate, field->Text(), DecimalSeparator()));
}

// The counter's total follows Generation Size at once.
void ShowGenerationTotal() {
  Form1->Label10->SetCaption(Form1->Edit2->Text());
  Form1->Label10->Refresh();
}

bool TournamentWithinPopulation() {
  return Passes(Form1->Edit6, TournamentOverPopulationRefusal(Form1->Edit1->Text(), Form1->Edit6->Text()));
}

}  // namespace

void TForm1::Edit1Exit(TObject*) { PopulationPasses(); }

void TForm1::Edit2Exit(TObject*) {
  Passes(Edit2, GenerationsRefusal(Edit2->Text(), CheckTime::kOnExit));
  ShowGenerationTotal();
}

void TForm1::Edit3Exit(TObject*) { RatePasses(Edit3, ParameterField::kCrossover); }
void TForm1::Edit4Exit(TObject*) { RatePasses(Edit4, ParameterField::kMutation); }
void TForm1::Edit5Exit(TObject*) { RatePasses(Edit5, ParameterField::kElite); }

void TForm1::Edit6Exit(TObject*) {
  Passes(Edit6, TournamentNegativeRefusal(Edit6->Text()));
  TournamentWithinPopulation();
}

void TForm1::RadioGroup2Click(TObject*) {
  const bool tournament = RadioGroup2->ItemIndex() == kTournamentSelection;
  Edit6->SetEnabled(tournament);
  Edit6->SetColor(tournament ? clWhite : clBtnFace);
}

bool CheckParameters() {
  // A problem, complete, that a run can hold.
  TStringGrid* grid = Form1->StringGrid2;
  if (grid->Cell(0, 0).empty()) {
    ShowMessage(kNoProblemMessage);
    return false;
  }
  for (int row = 0; row < grid->RowCount(); ++row) {
    for (int col = 0; col < grid->ColCount(); ++col) {
      if (grid->Cell(col, row).empty()) {
        ShowMessage(kProblemMalformedMessage);
        return false;
      }
    }
  }
  if (const std::string defect = ProblemGridDefect(*grid); !defect.empty()) {
    ShowMessage(defect);
    return false;
  }
  // The fields in their order.
  const std::optional<FieldRefusal> refusal = StartCheckRefusal(ParameterTextsOfFields(), DecimalSeparator());
  if (!refusal) return true;
  const std::array<TEdit*, kParameterFieldCount> fields = ParameterFields();
  Passes(fields[std::size_t(refusal->field)], refusal->message);
  if (refusal->field == ParameterField::kGenerations) ShowGenerationTotal();
  return false;
}
