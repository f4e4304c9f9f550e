// The data maintenance window on real files: its modes and buttons, a material run started from
// the confirmation, the refusals at the start, the cancel question while the worker runs (No goes
// on, Yes stops after the record), and the service run's report in the hint window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "DataDirFixture.h"
#include "EventWait.h"
#include "Hinweis.h"
#include "OvcFields.h"
#include "TableIds.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "maintenance/forms/Datenservice.h"
#include "projectdata/core/FieldReads.h"

namespace {

using maintenance::TDataServiceResult;
using Mode = TDatenservice::Mode;
using S = std::string;

// Drives the window as a user would, with answers to its questions queued beforehand, and reads
// the results back from the files through a view of its own.
class DatenserviceTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    mat_ = View("MAT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableMaterial, *mat_));
    for (const char* n : {"M1", "M2", "M3"}) {
      mat_->Clear();
      mat_->SetFieldValue("M_Konto", S(n));
      mat_->SetFieldValue("Einkauf", 10.0);
      ASSERT_EQ(mat_->Insert(), 0);
    }
    window_ = std::make_unique<TDatenservice>(TDatenserviceServices{&controll_, {}, {}});
    // The one signal that a run is over: ended_ stays empty until the window reports, and the
    // tests wait for it to be filled.
    window_->RunEnded = [this](TDatenservice::Page, const TDataServiceResult& r) { ended_ = r; };
    window_->show();
    // Drops what opening and showing may have produced, so that the tests count their own messages
    // from index 0.
    messages_->Clear();
  }
  void TearDown() override {
    // The window works with controll_, which belongs to the base fixture, so it goes before the
    // base is taken down.
    window_.reset();
    mat_.reset();
    DataFilesTest::TearDown();
  }
  template <class T>
  T* Find(const char* name) {
    T* w = window_->findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(w) << name;
    return w;
  }
  // isHidden asks for the widget's own state. isVisible would also be false for a widget whose
  // parent is not on show, and would mix up the two.
  bool Shown(const char* name) { return !Find<QWidget>(name)->isHidden(); }
  double Einkauf(const char* number) {
    // Reads the record afresh from the file, so the figure is what the run wrote and not what the
    // window shows.
    mat_->Clear();
    mat_->SetIndexNumber(0);
    mat_->SetFieldValue("M_Konto", S(number));
    EXPECT_EQ(mat_->GetEqual(), 0);
    return projects::fields::Real(*mat_, "Einkauf");
  }
  // Starts the prepared run with these answers; true when a worker ran to its end.
  bool Start(std::initializer_list<MessageAnswer> answers, bool deletion = false) {
    // Queued before the start, because the confirmation is asked inside the start call itself.
    for (MessageAnswer a : answers) messages_->QueueAnswer(a);
    // A result left from an earlier run would end the wait below at once.
    ended_.reset();
    deletion ? window_->Loeschstart() : window_->Pflegestart();
    // Not running directly after the call means that the confirmation was declined or the input
    // refused; no worker has to be waited for.
    if (!window_->Running()) return false;
    EXPECT_TRUE(ServeEventsUntil([this] { return ended_.has_value(); }, 10000, 10));
    return ended_.has_value();
  }
  // Keeps the order in which they were asked, counted from the last Clear: the start's
  // confirmation is first, a cancel question comes after it.
  QStringList Questions() const {
    QStringList q;
    for (const auto& m : messages_->Messages())
      if (m.question) q << m.text;
    return q;
  }

  QTemporaryDir settings_;
  std::unique_ptr<TVAccess> mat_;
  std::unique_ptr<TDatenservice> window_;
  std::optional<TDataServiceResult> ended_;
};

TEST_F(DatenserviceTest, ModesShowTheirButtons) {
  EXPECT_EQ(window_->CurrentMode(), Mode::Start);
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Datenservice"));
  EXPECT_TRUE(Shown("B_Pflege") && Shown("B_Loesch") && Shown("B_Beenden"));
  EXPECT_FALSE(Shown("B_Pflegestart") || Shown("B_Abbruch"));
  window_->Pflege();
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Datenpflege"));
  EXPECT_TRUE(Shown("B_Pflegestart") && Shown("B_Abbruch") && Shown("B_Beenden"));
  EXPECT_FALSE(Shown("B_Pflege"));
  window_->Abbruch();
  EXPECT_EQ(window_->CurrentMode(), Mode::Start);
  window_->SetActivePage(TDatenservice::Page::Service);
  window_->Loesch();
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Datenlöschung"));
  EXPECT_TRUE(Shown("B_Loeschstart"));
  EXPECT_FALSE(Shown("CBFP") || Shown("CBLohn") || Shown("CBBez") || Shown("CBLeiVK"));
  // Cancelling the deletion's confirmation leaves only "Abbruch".
  EXPECT_FALSE(Start({MessageAnswer::Cancel}, true));
  // The declined deletion does not lead back by itself: the mode is Running although no worker
  // runs, and it takes Abbruch to return to the start.
  EXPECT_EQ(window_->CurrentMode(), Mode::Running);
  EXPECT_TRUE(Shown("B_Abbruch"));
  EXPECT_FALSE(Shown("B_Beenden") || Shown("B_Loeschstart"));
  ASSERT_EQ(Questions().size(), 1);
  EXPECT_TRUE(Questions()[0].startsWith(QStringLiteral("Start der Datenlöschung für Leistungen.")));
  EXPECT_TRUE(
      Questions()[0].endsWith(QStringLiteral("Soll die Datenlöschung jetzt durchgeführt werden?")));
  window_->Abbruch();
  EXPECT_EQ(window_->CurrentMode(), Mode::Start);
}

TEST_F(DatenserviceTest, MaterialRunFromTheConfirmation) {
  window_->Pflege();
  Find<TOvcPictureField>("M_EK")->SetAsFloat(20);
  // An upper limit without a lower one: M1 and M2 are selected, which gives the 2 below, and M3
  // keeps its price of 10.
  Find<TOvcSimpleField>("OvcBisNr")->setText(QStringLiteral("M2"));
  ASSERT_TRUE(Start({MessageAnswer::Yes}));
  EXPECT_EQ(ended_->selected, 2);
  EXPECT_EQ(window_->CurrentMode(), Mode::Start);
  EXPECT_TRUE(Questions()[0].startsWith(QStringLiteral("Start der Datenpflege für Material.\r\n")));
  EXPECT_DOUBLE_EQ(Einkauf("M1"), 20);
  EXPECT_DOUBLE_EQ(Einkauf("M3"), 10);
}

TEST_F(DatenserviceTest, BadFormulaOrMissingLocationIsRefusedAtTheStart) {
  window_->Pflege();
  // A formula that divides by zero. The run is refused before a worker starts, and the window
  // stays in maintenance mode so that the input can be corrected.
  Find<TOvcSimpleField>("EK_Fakt")->setText(QStringLiteral("/0"));
  EXPECT_FALSE(Start({MessageAnswer::Yes}));
  EXPECT_EQ(window_->CurrentMode(), Mode::Maintenance);
  EXPECT_FALSE(Texts(MessageKind::Error).isEmpty());
  // Emptied so that the second refusal can come from the missing location alone; the exact list of
  // errors below relies on it.
  Find<TOvcSimpleField>("EK_Fakt")->clear();
  Find<QCheckBox>("CBZuAbNull")->setChecked(true);
  messages_->Clear();
  EXPECT_FALSE(Start({MessageAnswer::Yes}));
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{QStringLiteral("Bitte wählen Sie ein Lager!")});
  EXPECT_DOUBLE_EQ(Einkauf("M1"), 10);
}

// Holds the worker in its first material update until released, so that the cancel question comes
// while the run is surely on.
class HeldUpdate {
 public:
  HeldUpdate()
      : tap_([this](uint16_t operation, const char* key) -> std::optional<int16_t> {
          // Calls other than an update of M1 pass straight through. M1 is the first record, so the
          // run is held with nothing written yet.
          if (operation != btrieve::op::kUpdate || std::string(key).find("M1") == std::string::npos)
            return std::nullopt;
          std::unique_lock lock(mutex_);
          entered_ = true;
          // Waiting gives up the mutex, so Entered and Release can take it meanwhile. The
          // condition covers a release that comes before the wait, and since release_ stays true,
          // later updates of M1 are not held.
          released_.wait(lock, [this] { return release_; });
          return std::nullopt;
        }) {}
  // An assertion that fails while the worker is held leaves the block early; without this release
  // the worker would wait for good.
  ~HeldUpdate() { Release(); }
  bool Entered() {
    std::lock_guard lock(mutex_);
    return entered_;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool entered_ = false, release_ = false;
  // Declared last, so that the mutex and the flags exist before the first call can arrive and are
  // still there until the tap is gone.
  controll_test::EngineTap tap_;
};

TEST_F(DatenserviceTest, CancelQuestionNoGoesOnYesStopsAfterTheRecord) {
  // The order matters: the first round runs to its end and leaves each price at 30, and the second
  // round's check of M3 relies on that.
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    window_->Pflege();
    Find<TOvcPictureField>("M_EK")->SetAsFloat(answer == MessageAnswer::No ? 30 : 40);
    messages_->Clear();
    // This one is for the start's confirmation; the answer to the cancel question is queued later,
    // just before it is asked.
    messages_->QueueAnswer(MessageAnswer::Yes);
    ended_.reset();
    {
      HeldUpdate held;
      window_->Pflegestart();
      ASSERT_TRUE(ServeEventsUntil([&] { return held.Entered(); }, 10000, 10));
      // Closing is refused while the run is on.
      EXPECT_FALSE(window_->close());
      messages_->QueueAnswer(answer);
      // Asked while the worker is held inside M1's update, so the run cannot finish before the
      // answer is given.
      window_->Abbruch();
      held.Release();
      ASSERT_TRUE(ServeEventsUntil([this] { return ended_.has_value(); }, 10000, 10));
    }
    // The confirmation and the cancel question. The refused close added none, so it is turned down
    // without asking.
    ASSERT_EQ(Questions().size(), 2);
    EXPECT_EQ(Questions()[1], QStringLiteral("Materialpflege abbrechen!?"));
    if (answer == MessageAnswer::No) {
      EXPECT_EQ(ended_->selected, 3);
      EXPECT_DOUBLE_EQ(Einkauf("M3"), 30);
    } else {
      EXPECT_TRUE(ended_->stopped);
      // The record in hand is completed before the stop takes effect: M1 gets its 40, M2 is not
      // begun, and M3 still has the 30 of the first round.
      EXPECT_EQ(ended_->selected, 1);
      EXPECT_DOUBLE_EQ(Einkauf("M1"), 40);
      EXPECT_DOUBLE_EQ(Einkauf("M3"), 30);
    }
  }
}

TEST_F(DatenserviceTest, ServiceRunReportsAMissingPartInTheHintWindow) {
  auto lei = View("LEI_Table");
  auto lma = View("LMA_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableService, *lei));
  ASSERT_TRUE(controll_.OpenTable(kTableServiceParts, *lma));
  lei->Clear();
  lei->SetFieldValue("L_Konto", S("L1"));
  ASSERT_EQ(lei->Insert(), 0);
  lma->Clear();
  lma->SetFieldValue("Kennung", S("S"));
  // Ties the part to the service L1. Its own number, WEG, is not among the materials M1 to M3,
  // which is the fault that the report has to name.
  lma->SetFieldValue("Pos_konto", S("L1"));
  lma->SetFieldValue("Naechst", int64_t(1));
  lma->SetFieldValue("Konto", S("WEG"));
  lma->SetFieldValue("ST_Art", S("M"));
  ASSERT_EQ(lma->Insert(), 0);
  window_->SetActivePage(TDatenservice::Page::Service);
  window_->Pflege();
  ASSERT_TRUE(Start({MessageAnswer::Yes}));
  const QString report = window_->Info()->InfoBox->toPlainText();
  // The comparison ends before the time of day, which differs from run to run.
  EXPECT_TRUE(report.startsWith(QStringLiteral("Leistungs - Preispflege gestartet um: ")));
  EXPECT_TRUE(report.contains(QStringLiteral("L1              M: WEG nicht gefunden")));
  EXPECT_TRUE(
      report.contains(QStringLiteral("Fehler in der Zuweisung gefunden! Überprüfen Sie diese!")));
  EXPECT_TRUE(report.contains(QStringLiteral("Preispflege beendet um: ")));
  EXPECT_TRUE(window_->Info()->isVisible());
  // The hint window stays open after the run, so the test closes it itself.
  window_->Info()->close();
}

TEST_F(DatenserviceTest, PricesFromPartsAsksAndNoUnchecksIt) {
  window_->SetActivePage(TDatenservice::Page::Service);
  auto* box = Find<QCheckBox>("CBNeuLeiPreis");
  // click() runs the box's handler before it returns, so the answer has to be waiting already.
  messages_->QueueAnswer(MessageAnswer::No);
  box->click();
  EXPECT_FALSE(box->isChecked());
  EXPECT_TRUE(Questions()[0].startsWith(QStringLiteral("Leistungspreis überschreiben")));
  messages_->QueueAnswer(MessageAnswer::Yes);
  // The No has unchecked the box, so this click checks it again and brings the question a second
  // time.
  box->click();
  EXPECT_TRUE(box->isChecked());
  // With the prices taken from the parts, the other option is locked as long as the box is
  // checked.
  EXPECT_FALSE(Find<QCheckBox>("cbxMatAusStckliste")->isEnabled());
}

}  // namespace
