// The engine settings check window: a limit below the minimum offers the repair, Yes raises it
// and the memo turns to "in Ordnung"; the memory warning on "Beenden", Ignore suppressing it at
// the next check.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "MessageService.h"
#include "UserRegistry.h"
#include "maintenance/forms/REGCheckForm.h"

namespace {

class REGCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
  }
  TREGCheckServices Services(bool enoughMemory) {
    TREGCheckServices s;
    s.Messages = &messages_;
    s.OpenFileLimit = [this] { return limit_; };
    s.RaiseOpenFileLimit = [this](int64_t minimum) {
      limit_ = std::max(limit_, minimum);
      return true;
    };
    s.HasFreeMemory = [enoughMemory](int64_t) { return enoughMemory; };
    return s;
  }
  QTemporaryDir settings_;
  RecordingMessageService messages_;
  int64_t limit_ = 199;
};

TEST_F(REGCheckTest, LimitBelowTheMinimumIsRepairedOnYes) {
  EXPECT_TRUE(TREGCheckForm(Services(true)).ShowAtStartDue());
  for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    limit_ = 199;
    messages_.Clear();
    messages_.QueueAnswer(answer);
    TREGCheckForm form(Services(true));
    form.RunCheck();
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(limit_, answer == MessageAnswer::Yes ? 200 : 199);
    EXPECT_EQ(form.MemoText().contains(QStringLiteral("in Ordnung")), answer == MessageAnswer::Yes);
  }
  // The check has run for this user: no longer shown at start.
  EXPECT_FALSE(TREGCheckForm(Services(true)).ShowAtStartDue());
  limit_ = 200;
  messages_.Clear();
  TREGCheckForm passing(Services(true));
  passing.RunCheck();
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(REGCheckTest, MemoryWarningOnFinishAndItsSuppression) {
  auto check = CreateDatabaseSettingsCheck(Services(false), nullptr);
  EXPECT_TRUE(check->DeviationFound());
  EXPECT_EQ(check->FileFormatVersion(), 6);
  TREGCheckForm form(Services(false));
  ASSERT_TRUE(form.MemoryWarningPending());
  messages_.QueueAnswer(MessageAnswer::Ignore);
  form.Finish();
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_TRUE(messages_.Messages()[0].text.startsWith(QStringLiteral("Ihr Rechner hat ")));
  EXPECT_FALSE(TREGCheckForm(Services(false)).MemoryWarningPending());
}

}  // namespace
