// The parameter fields: a check when the focus leaves each, the check of
// the grid and all fields before a run, and Tournament Size following the
// selection method. A failing check shows its message and takes the field
// back with its one-step undo.
#include "main_window/parameter_checks.h"

#include "ga_loop/ga_operation.h"
#include "init/capacity.h"
#include "init/problem_checks.h"
#include "init/texts.h"
#include "main_window/form1.h"
#include "main_window/texts.h"
#include "platform/conversions.h"
#include "platform/message_box.h"

namespace {

// Shows the message and takes the field back.
void Refuse(TEdit* field, const char* message) {
  ShowMessage(message);
  field->Undo();
}

// Population Size: above 0, and within the 4000 individuals a run holds.
bool PopulationPasses() {
  const std::int32_t population = StrToInt(Form1->Edit1->Text());
  if (population <= 0) {
    Refuse(Form1->Edit1, kPopulationNotPositiveMessage);
    return false;
  }
  if (population > kMaxPopulation) {
    Refuse(Form1->Edit1, kPopulationTooLargeMessage);
    return false;
  }
  return true;
}

// A rate: 0 to 1, both included.
bool RatePasses(TEdit* field, const char* message) {
  const long double rate = StrToFloat(field->Text());
  if (rate < 0 || rate > 1) {
    Refuse(field, message);
    return false;
  }
  return true;
}

// The counter's total follows Generation Size at once.
void ShowGenerationTotal() {
  Form1->Label10->SetCaption(Form1->Edit2->Text());
  Form1->Label10->Refresh();
}

// Tournament Size within Population Size, both converted anew.
bool TournamentWithinPopulation() {
  const std::int32_t population = StrToInt(Form1->Edit1->Text());
  const std::int32_t tournament = StrToInt(Form1->Edit6->Text());
  if (population < tournament) {
    Refuse(Form1->Edit6, kTournamentOverPopulationMessage);
    return false;
  }
  return true;
}

}  // namespace

void TForm1::Edit1Exit(TObject*) { PopulationPasses(); }

void TForm1::Edit2Exit(TObject*) {
  if (StrToInt(Edit2->Text()) <= 0) Refuse(Edit2, kGenerationOnExitMessage);
  ShowGenerationTotal();
}

void TForm1::Edit3Exit(TObject*) { RatePasses(Edit3, kCrossoverRangeMessage); }
void TForm1::Edit4Exit(TObject*) { RatePasses(Edit4, kMutationRangeMessage); }
void TForm1::Edit5Exit(TObject*) { RatePasses(Edit5, kEliteRangeMessage); }

void TForm1::Edit6Exit(TObject*) {
  if (StrToInt(Edit6->Text()) < 0) Refuse(Edit6, kTournamentNegativeMessage);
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
  if (!PopulationPasses()) return false;
  if (StrToInt(Form1->Edit2->Text()) <= 0) {
    Refuse(Form1->Edit2, kGenerationBeforeRunMessage);
    ShowGenerationTotal();
    return false;
  }
  if (!RatePasses(Form1->Edit3, kCrossoverRangeMessage)) return false;
  if (!RatePasses(Form1->Edit4, kMutationRangeMessage)) return false;
  if (!RatePasses(Form1->Edit5, kEliteRangeMessage)) return false;
  // A tournament needs at least one entrant and no more than the population.
  if (Form1->RadioGroup2->ItemIndex() == kTournamentSelection) {
    if (!TournamentWithinPopulation()) return false;
    if (StrToInt(Form1->Edit6->Text()) < 1) {
      Refuse(Form1->Edit6, kTournamentNotPositiveMessage);
      return false;
    }
  }
  return true;
}
