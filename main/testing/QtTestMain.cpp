/*
 * Runs every registered test inside one QApplication; the platform variable is set first because
 * Qt reads it while constructing the application.
 */
#include "QtTestMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

#include "RegionalGuard.h"

int RunWidgetTests(int argc, char** argv, TestLocale locale) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (locale == TestLocale::German) QLocale::setDefault(GermanLocale());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
