/*
 * Runs the installed Chromium once per call, waits for it to exit and hands back what it printed.
 * Both public functions add their own switches and a file URL to a shared set. A browser that does
 * not start, hangs or exits with an error code ends in a std::runtime_error.
 */
#include "support/browser.h"

#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

std::string RunChromium(const QStringList& args) {
  // The directory is removed when this function returns or throws, so the browser must have ended
  // by then.
  QTemporaryDir profile;
  QStringList all = {"--headless",
                     "--disable-gpu",
                     "--no-first-run",
                     "--disable-background-networking",
                     "--disable-component-update",
                     "--disable-sync",
                     "--hide-scrollbars",
                     "--user-data-dir=" + profile.path()};
  // Chromium's sandbox refuses to start for root.
  if (getuid() == 0) all << "--no-sandbox";
  all << args;
  QProcess chromium;
  chromium.start("chromium", all);
  if (!chromium.waitForStarted(20000))
    throw std::runtime_error("chromium does not start; install it (Debian: chromium)");
  if (!chromium.waitForFinished(60000)) {
    chromium.kill();
    // Waits for the killed process to go before the QProcess and the profile directory are
    // destroyed.
    chromium.waitForFinished();
    throw std::runtime_error("chromium did not finish within a minute");
  }
  if (chromium.exitCode() != 0)
    throw std::runtime_error("chromium failed: " + chromium.readAllStandardError().toStdString());
  return chromium.readAllStandardOutput().toStdString();
}

QString Url(const std::string& page) { return "file://" + QString::fromStdString(page); }

}  // namespace

std::string DumpDomAfterLoad(const std::string& page) {
  // Virtual time runs on until nothing is loading, so the load handlers have run.
  return RunChromium({"--virtual-time-budget=10000", "--dump-dom", Url(page)});
}

void Screenshot(const std::string& page, const std::string& png, int width, int height) {
  // The printed output is dropped; the picture goes straight to the file that png names.
  RunChromium({"--virtual-time-budget=10000", "--screenshot=" + QString::fromStdString(png),
               QString("--window-size=%1,%2").arg(width).arg(height), Url(page)});
}
