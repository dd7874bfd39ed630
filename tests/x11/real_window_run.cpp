// The real window on a real X server, for real_window_test.sh. It shows the
// window with ft10 and a population that makes a run last a few seconds,
// writes START's place on the screen to READY_FILE, and counts the runs that
// START's clicks make. After the first run it writes the count to
// RESULT_FILE and ends once QUIT_FILE exists.
// Usage: real_window_run READY_FILE RESULT_FILE QUIT_FILE
#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <string>

#include "main_window/form1.h"
#include "platform/application.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string ready_file = argv[1], result_file = argv[2];
  const QString quit_file = QString::fromLocal8Bit(argv[3]);
  TApplication application(argc, argv);
  application.Initialize();
  Form1 = new TForm1;
  Form1->RadioGroup1->SetItemIndex(1);
  Form1->Edit1->SetText("4000");
  Form1->Edit2->SetText("600");
  Form1->Show();
  if (!QTest::qWaitForWindowExposed(Form1->Widget())) return 3;

  int runs = 0;
  const TNotifyEvent start = Form1->Button1->OnClick;
  Form1->Button1->OnClick = [&](TObject* sender) {
    ++runs;
    start(sender);
    // The first run is over and its waiting input has been dealt with: say
    // how many runs there were once the event loop had its turn.
    QTimer::singleShot(500,
                       [&] { std::ofstream(result_file) << runs << ' ' << Form1->Memo1->Lines[0] << '\n'; });
  };
  QWidget* button = Form1->Button1->Widget();
  const QPoint centre = button->mapToGlobal(button->rect().center());
  std::ofstream(ready_file) << centre.x() << ' ' << centre.y() << '\n';

  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (QFileInfo::exists(quit_file)) QApplication::quit();
  });
  poll.start(100);
  QApplication::exec();
  delete Form1;
  return 0;
}
