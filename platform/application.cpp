#include "platform/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QPalette>
#include <QWindow>
#include <algorithm>
#include <clocale>
#include <cstdio>

#include "platform/colors.h"
#include "platform/conversions.h"
#include "platform/form.h"
#include "platform/qt_bridge.h"

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : qt_application_(new QApplication(argc, argv)) {
  // Qt sets the C library's locale from the environment; numbers are read
  // and written in the C form whatever the user's locale (a comma locale
  // would make printf write "1,5" and strtod stop at a point). The window's
  // own decimal separator comes from Qt's locale, not from this.
  std::setlocale(LC_NUMERIC, "C");
  Application = this;
}

TApplication::~TApplication() {
  delete qt_application_;
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
  // The window's layout names the faces of a Japanese Windows desktop; these
  // are the nearest installed faces (IPA fonts and Arial's metric twin).
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                             {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"),
                             {QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho")});
  QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
  const QString separator = QLocale::system().decimalPoint();
  if (separator.size() == 1 && separator[0].unicode() < 0x80)
    SetDecimalSeparator(char(separator[0].unicode()));

  QGuiApplication::setDesktopFileName(QStringLiteral("corvane"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("corvane")));

  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Window, ToQColor(clBtnFace));
  palette.setColor(QPalette::Button, ToQColor(clBtnFace));
  QApplication::setPalette(palette);
}

void TApplication::Run(TForm* main_form) {
  main_form->Show();
  qt_application_->exec();
}

void UseHiddenPlatform(bool drawn) { setenv("QT_QPA_PLATFORM", drawn ? "offscreen" : "minimal", 1); }

void SilencePlatformWarnings() {
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
  });
}

void DiscardWaitingInput() {
  // A window never shown gets no input; corvane-batch's hidden window is not
  // made to draw here either.
  const QWindowList windows = QGuiApplication::topLevelWindows();
  if (std::none_of(windows.begin(), windows.end(), [](const QWindow* window) { return window->isVisible(); }))
    return;
  struct InputFilter : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
      return event->isInputEvent() || event->type() == QEvent::InputMethod;
    }
  } filter;
  QCoreApplication::instance()->installEventFilter(&filter);
  // What the window system has sent so far is taken in and delivered, the
  // input to the filter and everything else (paints, closing) as usual.
  QGuiApplication::sync();
  QCoreApplication::instance()->removeEventFilter(&filter);
}

std::string ApplicationTitle() {
  QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  const auto point = name.indexOf(QLatin1Char('.'));
  if (point >= 0) name.truncate(point);
  if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
  return FromQString(name);
}
