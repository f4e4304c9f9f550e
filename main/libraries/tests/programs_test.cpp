// The programs of the main window with their argument lists, started as copies of the argument
// recorder under the programs' names.
#include <gtest/gtest.h>

#include <memory>

#include "MainPrograms.h"
#include "MessageService.h"
#include "ProgramFixture.h"
#include "TestHost.h"

namespace {

class ProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Blanks in both folders: they must reach the programs unchanged.
    rootDir_ = programs_.Dir("Werkora Root");
    programDir_ = programs_.Dir("Werkora Programm");
    host_ = std::make_unique<TTestHost>(rootDir_);
    host_->values.ProgramDir = programDir_;
    host_->values.Pfad5 = QStringLiteral("/srv/firma 2/Texte/");
    host_->values.Pfad8 = QStringLiteral("/srv/firma 2/Bilder/");
    host_->values.UserSettingsDir = QStringLiteral("/home/anna maria/.config/Werkora/");
    auto messages = std::make_unique<RecordingMessageService>();
    messages_ = messages.get();
    SetMessageService(std::move(messages));
    mainPrograms_ = std::make_unique<TMainPrograms>(*host_);
  }
  void TearDown() override { SetMessageService(nullptr); }

  QStringList MessageTexts() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }

  ProgramFixture programs_;
  QString rootDir_, programDir_;
  std::unique_ptr<TTestHost> host_;
  RecordingMessageService* messages_ = nullptr;
  std::unique_ptr<TMainPrograms> mainPrograms_;
};

TEST_F(ProgramsTest, EachProgramGetsItsArguments) {
  const QString calculator = ProgramFixture::Install(programs_.Dir("desktop"), "rechner");
  mainPrograms_->CalculatorPrograms = {"werkora-no-such-calculator", calculator};
  messages_->QueueAnswer(MessageAnswer::Yes);
  struct Case {
    const char* name;
    QString program;
    std::function<void(TMainPrograms&)> start;
    QStringList arguments;
  } const cases[] = {
      {"calculator", calculator, [](TMainPrograms& p) { p.StartCalculator(); }, {}},
      {"hourly rate",
       ProgramFixture::Install(programDir_, "WKStdVerrechnung"),
       [](TMainPrograms& p) { p.StartHourlyRate(); },
       {}},
      {"text editor",
       ProgramFixture::Install(programDir_, "WKText"),
       [](TMainPrograms& p) { p.StartTextEditor(); },
       {"/srv/firma 2/Texte/", "/srv/firma 2/Bilder/", "/home/anna?maria/.config/Werkora/"}},
      {"mobile measurement",
       ProgramFixture::Install(programDir_, "WKSync"),
       [](TMainPrograms& p) { p.StartMobileMeasurement(); },
       {"d=" + programDir_.chopped(1), "m=Filiale", "f=2"}},
      {"backup",
       ProgramFixture::Install(rootDir_, "wksave"),
       [](TMainPrograms& p) { p.StartBackupProgram(); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.start(*mainPrograms_);
    EXPECT_EQ(ProgramFixture::ReadArguments(c.program), c.arguments);
  }
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].question);
  EXPECT_EQ(messages_->Messages()[0].text, "Schnittstelle zum Mobilen Aufmaß (WKSync) starten?");
  EXPECT_TRUE(mainPrograms_->BackupProgramInstalled());
}

TEST_F(ProgramsTest, MobileMeasurementForTheStandardClientOnlyOnYes) {
  const QString sync = ProgramFixture::Install(programDir_, "WKSync");
  messages_->QueueAnswer(MessageAnswer::No);
  mainPrograms_->StartMobileMeasurement();
  EXPECT_EQ(mainPrograms_->MobileMeasurement().ProcessId(), 0);

  host_->values.ClientName.clear();
  host_->values.FirmNo = QStringLiteral("1");
  messages_->QueueAnswer(MessageAnswer::Yes);
  mainPrograms_->StartMobileMeasurement();
  EXPECT_EQ(ProgramFixture::ReadArguments(sync),
            (QStringList{"d=" + programDir_.chopped(1), "m=", "f=1"}));
}

TEST_F(ProgramsTest, MissingProgramsAreReported) {
  mainPrograms_->StartTextEditor();
  mainPrograms_->StartMobileMeasurement();
  EXPECT_EQ(MessageTexts(),
            (QStringList{"WKText wurde nicht gefunden!", "WKSync wurde nicht gefunden!"}));
  EXPECT_EQ(mainPrograms_->TextEditor().ProcessId(), 0);

  // Without a check of its own, a missing program is reported by its starter.
  messages_->Clear();
  mainPrograms_->StartHourlyRate();
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_TRUE(messages_->Messages()[0].text.startsWith(
      "Das Programm \"" + programDir_ + "WKStdVerrechnung\" konnte nicht gestartet werden."))
      << messages_->Messages()[0].text.toStdString();

  EXPECT_FALSE(mainPrograms_->BackupProgramInstalled());
}

}  // namespace
