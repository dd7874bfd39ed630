// "Read File": a problem data file into the problem grid.
#include "init/problem_file.h"
#include "main_window/form1.h"
#include "platform/message_box.h"
#include "platform/text_file.h"

bool ReadProblemFile(TTextFile& file, GridTexts& grid) {
  if (const char* refusal = ReadProblemData(file, grid)) {
    ShowMessage(refusal);
    return false;
  }
  return true;
}

void TForm1::Button2Click(TObject*) {
  if (!OpenDialog1->Execute()) return;
  TTextFile file;
  if (!file.Open(OpenDialog1->FileName)) return;
  const bool read = ReadProblemFile(file, *Form1->StringGrid2);
  file.Close();
  // The grid no longer holds a benchmark; selecting no item loads nothing.
  if (read) RadioGroup1->SetItemIndex(-1);
}
