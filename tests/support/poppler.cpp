/*
 * Runs an external program to its end and returns its standard output, reporting failure to the
 * running test instead of throwing.
 */
#include "support/poppler.h"

#include <gtest/gtest.h>

#include <QProcess>

std::string RunPoppler(const std::string& program, const std::vector<std::string>& args) {
  QStringList words;
  for (const std::string& arg : args) words << QString::fromStdString(arg);
  QProcess process;
  process.start(QString::fromStdString(program), words);
  // A program that could not start also lands here, since waitForFinished returns false for it.
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    ADD_FAILURE() << program
                  << " failed (install poppler-utils): " << process.readAllStandardError().toStdString();
    return "";
  }
  return process.readAllStandardOutput().toStdString();
}
