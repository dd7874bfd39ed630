// The real window on a real X server, for real_window_test.sh. It shows the
// window with ft10, writes START's place on the screen to DIR/ready, and
// counts the runs that START's clicks make. A run writes DIR/started when it
// begins and lasts until DIR/clicked exists (the test's clicks during the run
// have reached the X server then), however slow the machine. After the first
// run it writes the count and the log's first line to DIR/result and ends
// once DIR/quit exists.
// Usage: real_window_run DIR
#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <string>

#include "ga_loop/generation_observer.h"
#include "main_window/form1.h"
#include "platform/application.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  const QString clicked_file = QString::fromLocal8Bit((dir + "/clicked").c_str());
  const QString quit_file = QString::fromLocal8Bit((dir + "/quit").c_str());
  TApplication application(argc, argv);
  application.Initialize();
  Form1 = new TForm1;
  Form1->RadioGroup1->SetItemIndex(1);
  Form1->Edit1->SetText("200");
  // An upper bound only: the run ends when the test's clicks are in.
  Form1->Edit2->SetText("100000");
  Form1->Show();
  if (!QTest::qWaitForWindowExposed(Form1->Widget())) return 3;

  // Shown as the window shows every run; ended once the clicks are in.
  struct UntilClicked final : GenerationObserver {
    explicit UntilClicked(const QString& file) : clicked(file) {}
    bool ShowsGenerations() const override { return true; }
    bool EndsAfter(const GenerationFigures&) override { return QFileInfo::exists(clicked); }
    QString clicked;
  } until_clicked(clicked_file);
  SetGenerationObserver(&until_clicked);
  int runs = 0;
  const TNotifyEvent start = Form1->Button1->OnClick;
  Form1->Button1->OnClick = [&](TObject* sender) {
    ++runs;
    std::ofstream(dir + "/started") << runs << '\n';
    start(sender);
    // The first run is over and its waiting input has been dealt with: say
    // how many runs there were once the event loop had its turn.
    QTimer::singleShot(
        500, [&] { std::ofstream(dir + "/result") << runs << ' ' << Form1->Memo1->Lines[0] << '\n'; });
  };
  QWidget* button = Form1->Button1->Widget();
  const QPoint centre = button->mapToGlobal(button->rect().center());
  std::ofstream(dir + "/ready") << centre.x() << ' ' << centre.y() << '\n';

  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (QFileInfo::exists(quit_file)) QApplication::quit();
  });
  poll.start(100);
  QApplication::exec();
  delete Form1;
  return 0;
}
