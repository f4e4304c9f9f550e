// What the Qt test mains share: each makes the application object its tests need (widgets on the
// offscreen platform, unless QT_QPA_PLATFORM names another), then runs every test. A test binary
// gets one by linking test_main_core, test_main_widgets or test_main_german.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

// Test discovery runs the binary without the tests' environment.
inline void UseOffscreenPlatform() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Answers the exit code of the test run; the application object stands already. The user's
// settings (registry stand-in, recent lists) go to a folder of this process, inherited by the
// processes it starts, so tests running side by side never see each other's values and none
// reaches the real user's.
inline int RunAllTests(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QTemporaryDir settings;
  if (settings.isValid()) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  }
  return RUN_ALL_TESTS();
}
