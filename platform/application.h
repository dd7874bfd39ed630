// The application object: Qt's application, the font faces, the title and
// the message loop.
#pragma once

#include <string>

class QApplication;
class TForm;

class TApplication {
 public:
  // Creates the Qt application, keeping the C library's numbers in the C
  // form; argc and argv must outlive the object.
  TApplication(int& argc, char** argv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Maps the layout's font faces to installed ones and takes the decimal
  // separator from the user's locale.
  void Initialize();
  // Shows the main form and runs the message loop until it is closed.
  void Run(TForm* main_form);

 private:
  QApplication* qt_application_;
};

extern TApplication* Application;

// Chooses Qt's platform for a program whose windows are never shown; call
// it before TApplication. Windows that are drawn all the same (charts saved
// as pictures) get the offscreen platform with the installed fonts. Windows
// that are never drawn get the minimal platform, which loads no fonts at
// all: finding and reading them is most of what building the window costs.
// Their texts are then measured as boxes of the font's size; no text changes.
void UseHiddenPlatform(bool drawn);

// Keeps Qt's own warnings off standard error, for a program whose standard
// error carries only its own messages.
void SilencePlatformWarnings();

// The program file's name up to its first point, letters after the first in
// lower case.
std::string ApplicationTitle();

// Drops the mouse and key input waiting to be delivered. Called when a run
// that held the thread ends: what the user clicked or typed meanwhile was
// aimed at a window that could not take it (START greyed, other pages), and
// must not be carried out later.
void DiscardWaitingInput();
