// The year-change window on real files: a run started from the questions, the second question
// in a new window once the year's change is recorded in the firm record, No to it changing
// nothing, and the refusal while the material file is open elsewhere.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "DataDirFixture.h"
#include "EventWait.h"
#include "TableIds.h"
#include "VAccess.h"
#include "maintenance/forms/WechselJahr.h"
#include "projectdata/core/FieldReads.h"

namespace {

using namespace maintenance;

// Runs the year change on a real material file holding one record, M1, with 100.0 in UmsatzJ3. The
// fixture keeps its own view on that file in mat_, which RunMaterial closes before a start and
// opens again after it. The result of a run comes back through RunEnded into ended_, and Field
// then reads M1 from the file, so the checks see stored values and not the window's state.
class WechselJahrTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    mat_ = View("MAT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableMaterial, *mat_));
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", std::string("M1"));
    mat_->SetFieldValue("UmsatzJ3", 100.0);
    ASSERT_EQ(mat_->Insert(), 0);
    messages_->Clear();
  }
  void TearDown() override {
    mat_.reset();
    DataFilesTest::TearDown();
  }
  std::unique_ptr<TWechselJahr> Window() {
    // The year is fixed at 2026, so the outcome does not change with the clock.
    auto window =
        std::make_unique<TWechselJahr>(TWechselJahrServices{&controll_, [] { return 2026; }});
    window->RunEnded = [this](YearPage, const TYearChangeResult& r) { ended_ = r; };
    return window;
  }
  // Starts the material page with these answers and waits for its end; false when nothing ran.
  bool RunMaterial(TWechselJahr& window, std::initializer_list<MessageAnswer> answers) {
    // Left open, mat_ would itself be a second user of the file and get the start refused, as in
    // FileOpenElsewhereRefusesTheStart.
    mat_->Close();
    for (MessageAnswer a : answers) messages_->QueueAnswer(a);
    // Without the reset, the result of an earlier run would end the wait below at once.
    ended_.reset();
    window.Start();
    const bool ran = window.Running(YearPage::Material);
    if (ran) EXPECT_TRUE(ServeEventsUntil([this] { return ended_.has_value(); }, 10000, 10));
    EXPECT_EQ(mat_->Open(), 0);
    return ran;
  }
  // Leaves M1 as the view's current record, so a test can follow it with SetFieldValue and Update.
  double Field(const char* name) {
    mat_->Clear();
    mat_->SetIndexNumber(0);
    mat_->SetFieldValue("M_Konto", std::string("M1"));
    EXPECT_EQ(mat_->GetEqual(), 0);
    return projects::fields::Real(*mat_, name);
  }
  int Questions() const {
    int n = 0;
    for (const auto& m : messages_->Messages()) n += m.question;
    return n;
  }

  QTemporaryDir settings_;
  std::unique_ptr<TVAccess> mat_;
  std::optional<TYearChangeResult> ended_;
};

TEST_F(WechselJahrTest, RunMovesAndASecondStartInANewWindowAsksAgain) {
  {
    auto window = Window();
    ASSERT_TRUE(RunMaterial(*window, {MessageAnswer::Yes}));
    EXPECT_EQ(ended_->moved, 1);
    EXPECT_EQ(Questions(), 1);
  }
  EXPECT_DOUBLE_EQ(Field("UmsatzVJ3"), 100);
  // 5 differs from the 100 already moved, so a second move would show in the two values checked at
  // the end.
  mat_->SetFieldValue("UmsatzJ3", 5.0);
  ASSERT_EQ(mat_->Update(), 0);

  messages_->Clear();
  auto second = Window();
  EXPECT_FALSE(RunMaterial(*second, {MessageAnswer::Yes, MessageAnswer::No}));
  ASSERT_EQ(Questions(), 2);
  EXPECT_TRUE(messages_->Messages()[1].text.startsWith(
      QStringLiteral("Der Jahreswechsel wurde schon ausgeführt!")));
  EXPECT_DOUBLE_EQ(Field("UmsatzJ3"), 5);
  EXPECT_DOUBLE_EQ(Field("UmsatzVJ3"), 100);
}

TEST_F(WechselJahrTest, NoToTheFirstQuestionEndsThere) {
  auto window = Window();
  EXPECT_FALSE(RunMaterial(*window, {MessageAnswer::No}));
  EXPECT_DOUBLE_EQ(Field("UmsatzJ3"), 100);
}

TEST_F(WechselJahrTest, FileOpenElsewhereRefusesTheStart) {
  auto window = Window();
  auto elsewhere = View("MAT_Table");
  // Only this view stands in the way, as RunMaterial closes mat_ first; reopening mat_ there is
  // still expected to return 0 beside it.
  ASSERT_TRUE(controll_.OpenTable(kTableMaterial, *elsewhere));
  EXPECT_FALSE(RunMaterial(*window, {MessageAnswer::Yes}));
  EXPECT_TRUE(Texts(MessageKind::Error).join(u' ').contains(QStringLiteral("Status 88")))
      << AllMessages().toStdString();
  elsewhere.reset();
  EXPECT_DOUBLE_EQ(Field("UmsatzJ3"), 100);
}

}  // namespace
