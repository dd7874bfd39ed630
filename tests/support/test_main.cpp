// Runs every test inside one application object on the offscreen platform,
// with message boxes and file dialogs answered by the test seams.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The tests expect the C locale's decimal point and the system's error
  // texts in English, whatever the developer's language; the programs they
  // start inherit it. Other locales have a test of their own.
  setenv("LC_ALL", "C.UTF-8", 1);
  unsetenv("LANGUAGE");
  TApplication application(argc, argv);
  application.Initialize();
  return RUN_ALL_TESTS();
}
