// The main window's tests run with a widget application on the offscreen platform and the
// program's German number format.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

#include "RegionalGuard.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
