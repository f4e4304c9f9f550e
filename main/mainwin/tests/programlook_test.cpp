// The main program's look: Qt's own dialogs speak German, and a window shows the program's icon.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>
#include <QWidget>

#include "ProgramLook.h"

namespace {

TEST(ProgramLookTest, QtsDialogsSpeakGermanAndWindowsShowTheProgramsIcon) {
  QApplication& app = *qApp;
  // The translator stays with the caller, who removes and deletes it below.
  QTranslator* translator = SetUpProgramLook(app);
  ASSERT_NE(translator, nullptr) << "qtbase_de.qm is not installed";

  // Created after the setup, because the buttons take their texts when they are made.
  QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                           QDialogButtonBox::Open);
  // The mnemonic mark is removed, as its place may vary.
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'), "Abbrechen");
  EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text().remove(u'&'), "Öffnen");

  const QIcon icon = ProgramIcon();
  ASSERT_FALSE(icon.isNull());
  QWidget window;
  // This window has no icon of its own, so windowIcon() falls back to the application's.
  const QImage shown = window.windowIcon().pixmap(64).toImage();
  EXPECT_FALSE(shown.isNull());
  EXPECT_EQ(shown, icon.pixmap(64).toImage());

  // Removed before it is deleted, and the icon is reset, so that later tests in this process start
  // without either.
  QCoreApplication::removeTranslator(translator);
  delete translator;
  QApplication::setWindowIcon(QIcon());
}

}  // namespace
