// The charts' context menus: copy a chart to the clipboard as a bitmap, or
// save it as a Windows BMP under the chosen name with ".bmp" appended.
#include "main_window/form1.h"

namespace {

// The dialog keeps the name as chosen, without the appended ".bmp", and
// offers it again next time; an existing file is replaced without a question.
void SaveChartBitmap(TChart* chart, TSaveDialog* dialog) {
  if (!dialog->Execute()) return;
  chart->SaveBitmapFile(dialog->FileName + ".bmp");
}

}  // namespace

void TForm1::CopyToClipBoad1Click(TObject*) { Chart1->CopyBitmapToClipboard(); }
void TForm1::CopyToClipBoad2Click(TObject*) { Chart2->CopyBitmapToClipboard(); }
void TForm1::CopyToClipBoad3Click(TObject*) { Chart3->CopyBitmapToClipboard(); }
void TForm1::SavaAsBitMap1Click(TObject*) { SaveChartBitmap(Chart1, SaveDialog1); }
void TForm1::SaveAsBitMap1Click(TObject*) { SaveChartBitmap(Chart2, SaveDialog2); }
void TForm1::SaveAsBitMap2Click(TObject*) { SaveChartBitmap(Chart3, SaveDialog3); }
