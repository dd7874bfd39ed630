/*
 * Asks for a file name, either through the test hook or through a modal Qt file dialog. Both ways
 * end in the same optional path, so Execute treats a cancelled dialog and a hook that returns
 * nothing alike. The hook is shared by all open and save dialogs.
 */
#include "platform/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include "platform/qt_bridge.h"

namespace {

std::function<std::optional<std::string>(const FileDialogRequest&)> dialog_hook;

// "desc|pattern|..." as Qt's name filters "desc (pattern)". Qt shows only the
// description (HideNameFilterDetails), so the texts read as they are written.
// "*.*" stands for every file, also those without an extension.
QStringList NameFilters(const std::string& filter) {
  const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
  QStringList filters;
  // Takes the parts in pairs, so a last description without a pattern is dropped.
  // "Text|*.txt;*.csv|All|*.*" gives "Text (*.txt *.csv)" and "All (*)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (patterns == QStringLiteral("*.*")) patterns = QStringLiteral("*");
    filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters;
}

}  // namespace

void SetFileDialogHook(std::function<std::optional<std::string>(const FileDialogRequest&)> hook) {
  dialog_hook = std::move(hook);
}

bool TOpenDialog::Execute() {
  std::optional<std::string> chosen;
  if (dialog_hook) {
    chosen = dialog_hook(FileDialogRequest{save_, Filter, FileName});
  } else {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(save_ ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save_ ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList filters = NameFilters(Filter);
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1 and the list from 0; an index outside the list leaves the dialog's
    // own choice.
    if (FilterIndex >= 1 && FilterIndex <= filters.size()) dialog.selectNameFilter(filters[FilterIndex - 1]);
    if (!FileName.empty()) dialog.selectFile(ToQString(FileName));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      chosen = FromQString(dialog.selectedFiles().front());
  }
  // On cancel FileName keeps its old value, which is offered the next time.
  if (!chosen) return false;
  FileName = *chosen;
  return true;
}
