// The backup question's keys and buttons: Esc leaves without a backup, Enter starts it, from the
// window and from either button.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "maintenance/forms/BackupQuest.h"

namespace {

TEST(BackupQuest, KeysAndButtonsGiveTheAnswer) {
  const struct {
    const char* focus;  // "" the window
    Qt::Key key;
    bool start;
  } cases[] = {{"", Qt::Key_Escape, false},
               {"", Qt::Key_Return, true},
               {"Button2", Qt::Key_Return, true},
               {"Button1", Qt::Key_Escape, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.focus) + " " + std::to_string(c.key));
    TBackupQuest quest;
    quest.show();
    QWidget* target = &quest;
    if (*c.focus) target = quest.findChild<QPushButton*>(QString::fromLatin1(c.focus));
    ASSERT_TRUE(target);
    QTest::keyClick(target, c.key);
    EXPECT_FALSE(quest.isVisible());
    EXPECT_EQ(quest.StartBackup(), c.start);
  }
  for (const char* button : {"Button1", "Button2"}) {
    TBackupQuest quest;
    quest.show();
    quest.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    EXPECT_EQ(quest.StartBackup(), std::string(button) == "Button1");
  }
}

}  // namespace
