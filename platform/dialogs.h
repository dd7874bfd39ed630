// File open and save dialogs, with a seam that answers them in tests.
// A filter is written "description|pattern|description|pattern...".
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/component.h"

class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}

  // Shows the dialog; true with FileName set to the chosen full path, false
  // when the user cancels. The dialog offers FileName again the next time.
  bool Execute();

  std::string Filter;
  std::string FileName;
  int FilterIndex = 1;  // the filter entry chosen at the start, from 1

 protected:
  bool save_ = false;
};

// A plain save dialog: it adds no extension and asks nothing before a file
// is replaced.
class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) { save_ = true; }
};

struct FileDialogRequest {
  bool Save;
  std::string Filter;
  std::string FileName;  // the name offered
};

// Tests: the hook answers every dialog with a path, or nothing for cancel; an
// empty hook shows real dialogs again.
void SetFileDialogHook(std::function<std::optional<std::string>(const FileDialogRequest&)> hook);
