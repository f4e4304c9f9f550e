// The head-data dialog offscreen on real engine files, for what only the window shows: the pause
// of the project-number button (F7 twice within 3 s draws once), "Weiter" enabled by the number,
// the town and new-customer mode, the customer number typed only for a new customer, "Be&enden"
// with its reservation released, and a full "Weiter" into the caller's view.

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ControllKeys.h"
#include "DataModuleFixture.h"
#include "EventWait.h"
#include "GetFir_Para.h"
#include "WKStringEdit.h"
#include "projectdata/core/EditorState.h"
#include "projects/forms/DokdatenNeu.h"

namespace {

// Opens the real dialog on engine files with known counters and an empty caller's view. Tests act
// through the widgets and check the result from outside, in the firm record, in caller_ and in the
// reservation files. The firm settings and Editor() outlive a single test, so both are reset
// before and after.
class HeadDataFormTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    controll_.Firm().Settings = TFirmSettings();
    controll_.Firm().Settings.FibuMandant = 1;
    projects::Editor() = projects::EditorState();
    firm_.SetTableName("FIR_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableFirm, firm_)) << AllMessages().toStdString();
    // The catalogue creates a missing firm file with its records.
    firm_.SetFieldValue("FirNr", int64_t(1));
    // The record has to be current before Update() can change it, so it is looked up by its number
    // first.
    ASSERT_EQ(firm_.GetEqual(), 0);
    // Known starting points: the next project number is 00/0042 and the next offer number A-0100.
    firm_.SetFieldValue("ProjNr", std::string("00/0041"));
    firm_.SetFieldValue("AngebNr", std::string("A-0099"));
    ASSERT_EQ(firm_.Update(), 0);
    caller_.SetTableName("FKT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableProject, caller_)) << AllMessages().toStdString();
    // The dialog starts from a blank project, so whatever is found in the view later was put there
    // by the dialog.
    caller_.Clear();
    TDocumentDatenServices services;
    services.Controll = &controll_;
    services.DataModule = &dm_;
    services.DefineTable = [this](const std::string& table, TBTRVTable& view) {
      ::DefineTable(Schema(table.c_str()), view);
    };
    services.SettingsIniFile = Root() + QStringLiteral("_Werkora.ini");
    form_ = std::make_unique<TDocumentDaten>(std::move(services));
    ASSERT_TRUE(form_->Opened()) << AllMessages().toStdString();
    form_->LoadProject(caller_);
    form_->show();
    // Leaving a field needs the focus, and the focus an active window.
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }
  void TearDown() override {
    // The form goes first, because it was given pointers to controll_ and dm_ and works with the
    // caller's view closed below.
    form_.reset();
    firm_.Close();
    caller_.Close();
    controll_.Firm().Settings = TFirmSettings();
    projects::Editor() = projects::EditorState();
    DataModuleTest::TearDown();
  }

  template <typename W>
  W* Child(const char* name) {
    // Found by object name, which for a bound field is the name of its database field, such as KEY
    // or ORT.
    W* w = form_->findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  std::string Counter(const char* field) {
    // Reads the record again on each call, since the dialog changes it through a view of its own
    // and firm_ would still hold the old values.
    firm_.SetFieldValue("FirNr", int64_t(1));
    EXPECT_EQ(firm_.GetEqual(), 0);
    return firm_.FieldText(field);
  }
  // Types text into a bound field as the user does, then leaves it.
  void Type(const char* field, const QString& text) {
    auto* edit = Child<TWKStringEdit>(field);
    // Taking the focus also leaves the field typed in before, which lets its leave handling run.
    // The focus then stays here until another widget takes it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  QString LockFile(const QString& number) const {
    // The number is expected in the form used for file names, with an underscore for the slash:
    // 00/0043 is passed as 00_0043.
    return DataPath() + number + QStringLiteral(".TMP");
  }

  TVAccess firm_{"VA_FIR"};
  TVAccess caller_{"VA_FKT"};
  std::unique_ptr<TDocumentDaten> form_;
};

// Counts draws by the stored counter, so a second draw would show even if the field looked right.
TEST_F(HeadDataFormTest, F7TwiceWithinThePauseDrawsOnceAndAgainAfterIt) {
  auto* number = Child<TWKStringEdit>("KEY");
  auto* button = Child<QToolButton>("ProjektNrHochzaehlen");
  number->setFocus();
  QTest::keyClick(number, Qt::Key_F7);
  QTest::keyClick(number, Qt::Key_F7);
  // The button is disabled during the pause and ignores the click. The second key press needs its
  // own guard, because it goes to the field and not to the button.
  button->click();
  EXPECT_EQ(number->text().trimmed(), QStringLiteral("00/0042"));
  EXPECT_EQ(Counter("ProjNr"), "00/0042");
  EXPECT_FALSE(button->isEnabled());

  // Waits a little longer than the pause of three seconds, checking every 20 ms and serving events
  // so that the timer can fire.
  ASSERT_TRUE(ServeEventsUntil([&] { return button->isEnabled(); }, 4000, 20));
  QTest::keyClick(number, Qt::Key_F7);
  EXPECT_EQ(number->text().trimmed(), QStringLiteral("00/0043"));
  EXPECT_EQ(Counter("ProjNr"), "00/0043");
  // The number drawn last is the one reserved.
  EXPECT_TRUE(QFile::exists(LockFile(QStringLiteral("00_0043"))));
  // A new draw gives back the number reserved before, so one dialog does not block two.
  EXPECT_FALSE(QFile::exists(LockFile(QStringLiteral("00_0042"))));
}

TEST_F(HeadDataFormTest, WeiterFollowsNumberTownAndNewCustomerMode) {
  auto* weiter = Child<QPushButton>("Weiter");
  // Number and town are both needed, and a number of blanks counts as none. New-customer mode
  // keeps the button off even when both are filled, as the customer has to be stored first.
  const struct {
    const char* number;
    const char* town;
    bool newCustomer;
    bool enabled;
  } cases[] = {{"", "", false, false},
               {"4711", "", false, false},
               {"", "Musterstadt", false, false},
               {"  ", "Musterstadt", false, false},
               {"4711", "Musterstadt", false, true},
               {"4711", "Musterstadt", true, false}};
  for (const auto& c : cases) {
    form_->Head().newCustomerMode = c.newCustomer;
    form_->Head().Project().SetFieldValue("KEY", std::string(c.number));
    form_->Head().Project().SetFieldValue("ORT", std::string(c.town));
    // The values went straight into the view and not through the fields, so the button has to be
    // updated by hand.
    form_->UpdateWeiterButton();
    EXPECT_EQ(weiter->isEnabled(), c.enabled)
        << '"' << c.number << "\" \"" << c.town << "\" " << c.newCustomer;
  }
}

TEST_F(HeadDataFormTest, BeendenLeavesCancelledAndReleasesTheReservation) {
  Type("KEY", QStringLiteral("P-100"));
  // Moving on to another field leaves KEY, and that is when the number is reserved.
  Child<TWKStringEdit>("ANREDE")->setFocus();
  ASSERT_TRUE(QFile::exists(LockFile(QStringLiteral("P-100")))) << AllMessages().toStdString();
  Child<QPushButton>("Beenden")->click();
  EXPECT_TRUE(form_->Cancelled());
  EXPECT_FALSE(form_->isVisible());
  EXPECT_FALSE(QFile::exists(LockFile(QStringLiteral("P-100"))));
  // Cancelling keeps the typed number in the dialog's own copy; the caller's view stays empty.
  EXPECT_EQ(caller_.FieldText("KEY"), "");
}

TEST_F(HeadDataFormTest, FullWeiterFillsTheCallersView) {
  Type("KEY", QStringLiteral("P-200"));
  Type("BEZEICHN", QStringLiteral("Meier GmbH"));
  Type("ORT", QStringLiteral("12345 Musterstadt"));
  // Set through the view because the field refuses typing outside new-customer mode.
  form_->Head().Project().SetFieldValue("KONTO", std::string("10001"));
  // The kind comes before the draw, as it decides which counter is used: for an offer AngebNr goes
  // from A-0099 to A-0100.
  form_->SetKind(TDocumentDaten::Kind::Offer);
  Child<QToolButton>("NummerZiehen")->click();
  Child<QPushButton>("Weiter")->click();
  ASSERT_FALSE(form_->Cancelled()) << AllMessages().toStdString();
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(caller_.FieldText("KEY"), "P-200");
  EXPECT_EQ(caller_.FieldText("BEZEICHN"), "Meier GmbH");
  EXPECT_EQ(caller_.FieldText("ORT"), "12345 Musterstadt");
  EXPECT_EQ(caller_.FieldText("ANGEBOTSNR"), "A-0100");
  EXPECT_EQ(caller_.FieldText("KENNZ"), "A");
  EXPECT_EQ(Counter("AngebNr"), "A-0100");
  // The dialog writes no project record: that is the caller's.
  TVAccess projects("VA_FKT2");
  projects.SetTableName("FKT_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableProject, projects));
  EXPECT_EQ(projects.RecordCount(), 0);
  // The reservation is released on success too, not only on cancelling.
  EXPECT_FALSE(QFile::exists(LockFile(QStringLiteral("P-200"))));
}

// Tries the same field outside and inside new-customer mode, then stores the customer and looks it
// up in the customer file.
TEST_F(HeadDataFormTest, TheCustomerNumberIsTypedOnlyForANewCustomer) {
  auto* account = Child<TWKStringEdit>("KONTO");
  Type("KONTO", QStringLiteral("12345"));
  EXPECT_EQ(account->text(), QString()) << "a customer is found or created, not typed";

  auto* name1 = Child<TWKStringEdit>("ANREDE");
  name1->setFocus();
  // Alt+K, pressed in the name field, switches to new-customer mode, and the account field
  // receives 10000 as a proposal.
  QTest::keyClick(name1, Qt::Key_K, Qt::AltModifier);
  ASSERT_TRUE(form_->Head().newCustomerMode);
  EXPECT_EQ(account->text(), QStringLiteral("10000"));
  // Letters and a sixth digit are refused; the digits typed replace the proposal.
  Type("KONTO", QStringLiteral("1a23456"));
  // From 1a23456 the letter is dropped and the digits 1 to 5 fill the field, so the 6 no longer
  // fits.
  EXPECT_EQ(account->text(), QStringLiteral("12345"));
  Type("BEZEICHN", QStringLiteral("Neu GmbH"));
  Type("ORT", QStringLiteral("12345 Musterstadt"));
  auto* store = Child<QPushButton>("AdresseSuchen");
  // One button serves both modes. Its label is checked before the click to be sure that it will
  // store the address and not search for one.
  ASSERT_EQ(store->text(), QStringLiteral("Adresse speichern"));
  store->click();
  EXPECT_FALSE(form_->Head().newCustomerMode) << AllMessages().toStdString();
  EXPECT_TRUE(account->isReadOnly());
  EXPECT_EQ(account->text(), QStringLiteral("12345"));

  // The new customer is stored under the typed number.
  TVAccess customers("VA_DEB");
  customers.SetTableName("DEB_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableCustomer, customers)) << AllMessages().toStdString();
  // Index 0 is looked up by KZ and Konto together, so both must be set before GetEqual().
  customers.SetIndexNumber(0);
  customers.SetFieldValue("KZ", std::string("D"));
  customers.SetFieldValue("Konto", std::string("12345"));
  ASSERT_EQ(customers.GetEqual(), 0);
  EXPECT_EQ(customers.FieldText("Bezeichn"), "Neu GmbH");
}

}  // namespace
