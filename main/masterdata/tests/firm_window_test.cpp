// The firm master data window offscreen on a real firm file: the lock on record 1 against another
// process, the euro rate and entry, the wage calculation on leaving its fields, the field rules,
// the payment-text parameters, the paths, saving with its failures and re-read, and the read-only
// right. The page "Drucker" is a fake that records what the window asks of it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "DataDirFixture.h"
#include "FieldNumbers.h"
#include "GetFir_Para.h"
#include "VAccess.h"
#include "WKCheckBox.h"
#include "WKNumericEdit.h"
#include "btrieve_api.h"
#include "masterdata/forms/FirmPrinterPageBase.h"
#include "masterdata/forms/Firm_MDIChild.h"
#include "masterdata/tests/CatalogueWindowFixture.h"

namespace {

using masterdata_test::HintCatcher;

// Takes the place of the page "Drucker" and keeps the calls of the window, so the tests can check
// when it is built and whether it is told to be read-only.
class FakePrinterPage : public TFirmPrinterPageBase {
 public:
  using TFirmPrinterPageBase::TFirmPrinterPageBase;
  // Counts without any guard of its own; a count of 1 after several visits is therefore owed to
  // the window.
  void BuildOnce() override { ++builds; }
  void SetReadOnly(bool readOnly) override { readOnlyCalls.push_back(readOnly); }
  int builds = 0;
  std::vector<bool> readOnlyCalls;
};

// Holds the window and a second set of views on the same three firm records. The views check what
// is really stored and compete with the window for its lock, while Buffered looks into the
// window's own records.
class FirmWindowTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // The order matters: the table at index i holds the record with FirNr i + 1, and Stored, Put
    // and Buffered count on that.
    const char* const tables[] = {"FIR_Table", "FIR_LW_Table", "FIR_TX_Table"};
    for (size_t i = 0; i < 3; ++i) {
      files_[i] = View(tables[i]);
      // The first open writes the default firm file.
      ASSERT_TRUE(controll_.OpenTable(kTableFirm, *files_[i])) << AllMessages().toStdString();
    }
    settings_.EuroKurs = 1.95583;
    TControllEnvironment environment = controll_.Environment();
    // The settings folder is moved into the test's own directory, so the font saved by a test does
    // not end up with the user's settings.
    environment.UserSettingsDir = Root();
    controll_.SetEnvironment(environment);
    messages_->Clear();
  }

  void TearDown() override {
    // The frame owns the window, so both go here. This has to happen before the base class tears
    // down, since the window works on controll_ to the end. Deleting a null frame does nothing.
    delete frame_;
    DataFilesTest::TearDown();
  }

  // The functions read the members when they are called, so settings_ and readOnly_ can change at
  // any time. DataPath and newFormat_ are taken now and must be set before Open.
  TFirm_MDIChildServices Services() {
    TFirm_MDIChildServices s;
    s.Controll = &controll_;
    s.ReadOnlyRights = [this] { return readOnly_; };
    s.OptionMF = true;
    s.DataPath = DataPath();
    s.NewDataFormat = newFormat_;
    s.Settings = [this] { return settings_; };
    s.StoreQuickSettings = [this](bool quick, bool drag) { quick_ = {quick, drag}; };
    s.ReReadFirmParameters = [this] { ++reReads_; };
    // Answers the font dialog at once with a fixed font, keeping the other properties of the one
    // offered.
    s.ChooseFont = [](QWidget*, const QFont& font) -> std::optional<QFont> {
      QFont chosen = font;
      chosen.setFamily(QStringLiteral("DejaVu Sans"));
      chosen.setPointSize(11);
      return chosen;
    };
    s.ChooseFile = [this](QWidget*, const QString& folder, const QString&) {
      // Keeps the folder the window proposes; the chosen file is always the same.
      dialogFolder_ = folder;
      return QStringLiteral("/forms/kopf.doc");
    };
    s.PrinterPage = [this](QWidget* parent) {
      // The page belongs to the parent given by the window and goes with it. page_ only points to
      // it and is valid until the next Open.
      page_ = new FakePrinterPage(parent);
      return page_;
    };
    return s;
  }

  TFirm_MDIChild& Open() {
    // The window before is destroyed first because it holds the lock on record 1; a new one opened
    // beside it would find the record taken.
    delete frame_;
    // The frame is the window's parent and catches the hints it sends.
    frame_ = new HintCatcher;
    auto* layout = new QVBoxLayout(frame_);
    window_ = new TFirm_MDIChild(Services(), frame_);
    layout->addWidget(window_);
    frame_->resize(900, 700);
    frame_->show();
    QApplication::setActiveWindow(frame_);
    // The rules of the fields run when the focus leaves them, and a widget has the focus only in
    // an active window. Without this wait the later tests of typing and leaving would be
    // unreliable.
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame_));
    EXPECT_TRUE(window_->Opened());
    return *window_;
  }

  // A field of the stored record n (1..3), read past the window.
  QString Stored(int n, const char* field) {
    // Records count from 1, the views from 0. A plain read without a lock works while the window
    // holds the record, so this may be called with the window open.
    TVAccess& v = *files_[size_t(n - 1)];
    v.SetFieldValue("FirNr", TFieldValue(int64_t(n)));
    EXPECT_EQ(v.GetEqual(), 0);
    return QString::fromStdString(v.FieldText(field)).trimmed();
  }
  double StoredNumber(int n, const char* field) {
    // Called for its effect: it brings the view to the record whose number is read next.
    Stored(n, field);
    return controll::NumberOf(*files_[size_t(n - 1)], field);
  }
  void Put(int n, const char* field, const std::string& value) {
    TVAccess& v = *files_[size_t(n - 1)];
    v.SetFieldValue("FirNr", TFieldValue(int64_t(n)));
    // The record is read before it is changed, because Update writes back the current record and
    // the other fields must keep their values. Record 1 can only be changed while no window holds
    // it.
    ASSERT_EQ(v.GetEqual(), 0);
    v.SetFieldValue(field, TFieldValue(value));
    ASSERT_EQ(v.Update(), 0);
  }
  // A field of the window's record buffer.
  double Buffered(int n, const char* field) {
    // Shows a value as soon as the field has been left, before anything is saved, and with more
    // digits than the field displays.
    return controll::NumberOf(window_->FirmView(n), field);
  }

  template <typename T = QLineEdit>
  T* Find(const char* name) {
    return masterdata_test::FindNamed<T>(*window_, QLatin1String(name));
  }
  QString Text(const char* name) { return Find(name)->text().trimmed(); }
  void Type(const char* name, const QString& text) { masterdata_test::TypeInto(*Find(name), text); }
  // Leaves the focused field for another that runs no rule.
  void Leave(const char* to = "Name1") {
    QLineEdit* next = Find(to);
    // Setting the focus to the field that already has it would change nothing and no rule would
    // run, so another field is taken.
    if (QApplication::focusWidget() == next) next = Find("Name2");
    next->setFocus();
  }
  void TypeAndLeave(const char* name, const QString& text) {
    Type(name, text);
    Leave();
  }
  void ShowPage(TFirm_MDIChild::Page page) { window_->Pages()->setCurrentIndex(page); }
  // On the page Voreinstellung: a wage and its direct costs in percent, typed and left.
  void EnterWage(const char* wage, const char* directPercent) {
    ShowPage(TFirm_MDIChild::Voreinstellung);
    // Leaving the second field is what runs the calculation: 20 and 50 percent give direct costs
    // of 10,00.
    Type("Mittellohn", QLatin1String(wage));
    TypeAndLeave("NK_P_Direkt", QLatin1String(directPercent));
  }
  QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
  QStringList Errors() const { return Texts(MessageKind::Error); }

  std::array<std::unique_ptr<TVAccess>, 3> files_;
  TFirmSettings settings_;
  bool readOnly_ = false;
  bool newFormat_ = true;
  // Empty until the window stores the quick settings, so a test can tell "not called" from "both
  // off".
  std::optional<std::pair<bool, bool>> quick_;
  int reReads_ = 0;
  QString dialogFolder_;
  FakePrinterPage* page_ = nullptr;
  HintCatcher* frame_ = nullptr;
  TFirm_MDIChild* window_ = nullptr;
};

// Checks the window as it opens on the default firm file with the right "MF" and without "MM".
TEST_F(FirmWindowTest, PagesToolbarAndSize) {
  TFirm_MDIChild& w = Open();
  QTabWidget* pages = w.Pages();
  EXPECT_EQ(pages->tabPosition(), QTabWidget::South);
  const QStringList titles = {"Betriebsdaten",          "Voreinstellung", "Zahlungs-/Texte",
                              "Laufwerke / Formulare ", "System",         "Drucker"};
  // Fatal, because the loop below uses the same index for the pages and the expected titles.
  ASSERT_EQ(pages->count(), titles.size());
  for (int i = 0; i < pages->count(); ++i) EXPECT_EQ(pages->tabText(i), titles[i]);
  EXPECT_EQ(pages->currentIndex(), TFirm_MDIChild::Betriebsdaten);
  EXPECT_EQ(w.Toolbar()->windowTitle(), QStringLiteral("Steuerung Betriebsdaten"));
  EXPECT_EQ(w.toolBarArea(w.Toolbar()), Qt::BottomToolBarArea);
  EXPECT_EQ(w.SaveAction()->text(), QStringLiteral("&Speichern"));
  EXPECT_EQ(w.CloseAction()->text(), QStringLiteral("B&eenden"));
  EXPECT_EQ(w.minimumSize(), QSize(570, 450));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Betriebsparameter"));
  auto* firmTabs = Find<QTabWidget>("FirmTabs");
  EXPECT_FALSE(firmTabs->isTabVisible(firmTabs->count() - 1));  // "Buchungsarten"
  EXPECT_TRUE(Find("NL_Nr")->isEnabled());                      // "MF"
  EXPECT_FALSE(Find("FibuMandant")->isEnabled());               // no "MM"
  // The default firm file's values reach the fields.
  EXPECT_EQ(Text("Zeilenabst"), QStringLiteral("1"));
  EXPECT_TRUE(Find("WartRechText")->isHidden());

  // The printer page is built when it is first shown, once.
  ASSERT_NE(page_, nullptr);
  // Opening the window creates the page but does not build it yet.
  EXPECT_EQ(page_->builds, 0);
  ShowPage(TFirm_MDIChild::Drucker);
  ShowPage(TFirm_MDIChild::System);
  // The second visit must not build again.
  ShowPage(TFirm_MDIChild::Drucker);
  EXPECT_EQ(page_->builds, 1);
}

// The lock has to come from a second process to show what another workstation would cause. While
// it lasts the window shows the data, disables saving, the path button and the printer page, and
// says so in title and hint instead of a box.
TEST_F(FirmWindowTest, ARecordHeldByAnotherProcessOnlyShows) {
  const QString helper = QCoreApplication::applicationDirPath() + "/masterdata_lock_holder";
  QProcess holder;
  // The helper gets the definition path, the file, the record number, the table and its key field,
  // and locks that record.
  holder.start(helper, {QString::fromStdString(files_[0]->DdfPath()),
                        QString::fromStdString(files_[0]->Location()), QStringLiteral("1"),
                        QStringLiteral("FIR_Table"), QStringLiteral("FirNr")});
  ASSERT_TRUE(holder.waitForStarted()) << helper.toStdString();
  // The helper writes the status of its attempt as its first line. Opening the window before that
  // line would leave it to chance who gets the lock; 0 means the helper holds it.
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  ASSERT_EQ(holder.readLine().trimmed(), QByteArray("0"));

  TFirm_MDIChild& w = Open();
  EXPECT_TRUE(w.Locked());
  const QString start = w.windowTitle();
  // The title is brought to 100 characters with the text at its end, so that it can run through
  // the title bar.
  EXPECT_EQ(start.size(), 100);
  EXPECT_TRUE(start.endsWith(TFirm_MDIChild::kRunningText));
  // The title is moved by a timer, so the test waits until it differs instead of comparing at
  // once.
  QTRY_VERIFY_WITH_TIMEOUT(w.windowTitle() != start, 2000);
  // A text written twice contains each of its rotations: "abcabc" contains "bca" and "cab". So any
  // step of the running title passes, but a changed character does not.
  EXPECT_TRUE((start + start).contains(w.windowTitle()));  // rotated, not changed
  EXPECT_EQ(frame_->hint, TFirm_MDIChild::kLockedHint);
  EXPECT_FALSE(w.SaveAction()->isEnabled());
  EXPECT_FALSE(w.Pages()->isTabEnabled(TFirm_MDIChild::Drucker));
  EXPECT_FALSE(page_->isEnabled());
  ShowPage(TFirm_MDIChild::Laufwerke);
  EXPECT_FALSE(Button("Bearbeiten")->isEnabled());
  // The data are shown all the same, and no box was raised.
  EXPECT_EQ(Text("Zeilenabst"), QStringLiteral("1"));
  EXPECT_TRUE(messages_->Messages().empty());

  // The end of its input lets the helper finish, and with it the lock goes. Only then can reading
  // again succeed.
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(10000));
  // Reading the records again also tries the lock again. When it is granted, title, actions and
  // pages return to their normal state without reopening the window.
  w.ReadRecords(true);
  EXPECT_FALSE(w.Locked());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Betriebsparameter"));
  EXPECT_TRUE(w.SaveAction()->isEnabled());
  EXPECT_TRUE(Button("Bearbeiten")->isEnabled());
  EXPECT_TRUE(w.Pages()->isTabEnabled(TFirm_MDIChild::Drucker));
  EXPECT_TRUE(page_->isEnabled());
  // Now this window holds the record.
  files_[0]->SetFieldValue("FirNr", TFieldValue(int64_t(1)));
  // The no-wait read returns the status at once instead of waiting, which shows that the lock
  // passed to the window.
  EXPECT_EQ(files_[0]->GetEqual(btrieve::op::kBiasSingleNoWait), btrieve::status::kRecordLocked);
}

// Both 0 and 1 count as no rate and are replaced by 1.95583; 2 is used as it is. Setting and
// stored field get the same value in each case.
TEST_F(FirmWindowTest, ANoRateShowsTheFixedRate) {
  const struct {
    double firm;
    const char* stored;
    double rate;
    const char* shown;
  } cases[] = {{0, "0", 1.95583, "1,95583"}, {1, "1", 1.95583, "1,95583"}, {2, "2", 2, "2,00000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // The window before holds record 1.
    delete frame_;
    // Open deletes frame_ again, so it must not keep the old address.
    frame_ = nullptr;
    settings_.EuroKurs = c.firm;
    // Works only with the window gone, since the update needs record 1 free.
    Put(1, "EUROKURS", c.stored);
    TFirm_MDIChild& w = Open();
    EXPECT_DOUBLE_EQ(w.Rate(), c.rate);
    EXPECT_EQ(Text("EUROKURS"), QLatin1String(c.shown));
    EXPECT_FALSE(Find("EUROKURS")->isEnabled());
  }
  // Each double click on the label opens or closes the rate.
  QWidget* label = window_->findChild<QWidget*>(QStringLiteral("RateLabel"));
  // The last window of the loop is still open and its rate is disabled, so the first double click
  // opens it and the second closes it.
  QTest::mouseDClick(label, Qt::LeftButton);
  EXPECT_TRUE(Find("EUROKURS")->isEnabled());
  QTest::mouseDClick(label, Qt::LeftButton);
  EXPECT_FALSE(Find("EUROKURS")->isEnabled());
}

// Which way the calculation goes depends on the field that was left: a percentage gives its
// amount, an amount gives its percentage. The rate is the wage plus both amounts.
TEST_F(FirmWindowTest, TheWageIsCalculatedWhenItsFieldsAreLeft) {
  Open();
  EnterWage("20", "50");
  EXPECT_EQ(Text("NK_DM_Direkt"), QStringLiteral("10,00"));
  Type("NK_P_Allgem", "0");
  // The overhead of 5 on a wage of 20 gives 25 percent. The rate is then 20 + 10 + 5 = 35.
  Type("NK_DM_Allgem", "5");
  TypeAndLeave("NK_P_Direkt", "50");
  EXPECT_EQ(Text("NK_DM_Direkt"), QStringLiteral("10,00"));
  EXPECT_EQ(Text("NK_P_Allgem"), QStringLiteral("25,00"));
  EXPECT_EQ(Text("BM_Lohn"), QStringLiteral("35,00"));
  EXPECT_NEAR(Buffered(1, "NK_P_Allgem"), 25, 1e-9);
  EXPECT_NEAR(Buffered(1, "BM_Lohn"), 35, 1e-9);

  // An amount left gives the percentages back.
  TypeAndLeave("NK_DM_Direkt", "5");
  EXPECT_EQ(Text("NK_P_Direkt"), QStringLiteral("25,00"));
  EXPECT_EQ(Text("BM_Lohn"), QStringLiteral("30,00"));
  // Decided: with no wage an amount leaves the percentages as they were.
  TypeAndLeave("Mittellohn", "0");
  TypeAndLeave("NK_DM_Direkt", "7");
  EXPECT_EQ(Text("NK_P_Direkt"), QStringLiteral("25,00"));
  EXPECT_EQ(Text("BM_Lohn"), QStringLiteral("7,00"));
}

// 10 of 30 is shown as 33,33, but that rounded percentage would give 9.999 and a rate of 39.999.
// The stored percentage must therefore keep more digits than the field shows, or the result misses
// 40 by far more than the tolerance.
TEST_F(FirmWindowTest, AnAmountLeftStoresPercentagesThatGiveTheShownRateBack) {
  Open();
  ShowPage(TFirm_MDIChild::Voreinstellung);
  Type("Mittellohn", QStringLiteral("30"));
  Type("NK_P_Allgem", QStringLiteral("0"));
  Type("NK_DM_Allgem", QStringLiteral("0"));
  TypeAndLeave("NK_DM_Direkt", QStringLiteral("10"));
  EXPECT_EQ(Text("NK_P_Direkt"), QStringLiteral("33,33"));
  EXPECT_EQ(Text("BM_Lohn"), QStringLiteral("40,00"));
  ASSERT_TRUE(window_->Save());
  // The rate every calculation rebuilds from the stored wage and percentage.
  TGetFir_Para firm(controll_);
  EXPECT_NEAR(firm.CalcBMLohn(), 40, 1e-9);
}

// In euro entry the fields show euro and the record keeps DM rounded to two places: 20 × 1.95583 =
// 39.1166 becomes 39.12, and 10 becomes 19.56.
TEST_F(FirmWindowTest, EuroEntryStoresRateTimesTheValue) {
  settings_.Euro = true;
  // The option is set in the settings and in the firm record before the window opens.
  Put(1, "Euro", "True");
  TFirm_MDIChild& w = Open();
  EXPECT_TRUE(w.EuroEntry());
  EnterWage("20", "50");
  EXPECT_EQ(Text("NK_DM_Direkt"), QStringLiteral("10,00"));
  EXPECT_NEAR(Buffered(1, "Mittellohn"), 39.12, 1e-9);
  EXPECT_NEAR(Buffered(1, "NK_DM_Direkt"), 19.56, 1e-9);
  TypeAndLeave("Elektro", "0,30");
  EXPECT_EQ(Text("Elektro"), QStringLiteral("0,30"));
  // 0.30 × 1.95583 = 0.5867, rounded to 0.59. The field still shows the 0,30 that was typed.
  EXPECT_NEAR(Buffered(1, "Elektro"), 0.59, 1e-9);
  ASSERT_TRUE(w.Save());
  EXPECT_NEAR(StoredNumber(1, "Mittellohn"), 39.12, 1e-9);
  EXPECT_NEAR(StoredNumber(1, "Elektro"), 0.59, 1e-9);

  // Shown again in euro, the stored DM values stay.
  Open();
  // 39.12 / 1.95583 is 20.002 and is shown as 20,00. Showing it must not write a newly converted
  // value into the record.
  EXPECT_EQ(Text("Mittellohn"), QStringLiteral("20,00"));
  ShowPage(TFirm_MDIChild::Voreinstellung);
  EXPECT_NEAR(Buffered(1, "Mittellohn"), 39.12, 1e-9);
  // Without euro entry the fields show and store the record's values.
  Find<TWKCheckBox>("Euro")->click();
  EXPECT_FALSE(window_->EuroEntry());
  EXPECT_EQ(Text("Mittellohn"), QStringLiteral("39,12"));
  EXPECT_NEAR(Buffered(1, "Mittellohn"), 39.12, 1e-9);
}

// Once the conversion is done, the euro option has no effect even if it is set. Option and rate
// are hidden, and the nine currency labels read EUR.
TEST_F(FirmWindowTest, TheConversionDoneHidesTheEuroEntry) {
  settings_.EuroKonv = true;
  settings_.Euro = true;
  TFirm_MDIChild& w = Open();
  EXPECT_FALSE(w.EuroEntry());
  EXPECT_TRUE(Find<TWKCheckBox>("Euro")->isHidden());
  EXPECT_TRUE(Find("EUROKURS")->isHidden());
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("RateLabel"))->text(),
            TFirm_MDIChild::kConversionDone);
  for (int i = 1; i <= 9; ++i)
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Currency%1").arg(i))->text(),
              QStringLiteral("EUR"));
}

// The allowed range is 1 to 50, tested at both ends. A refused value is replaced by 1 in the field
// and in the record, so no value outside the range can reach the file.
TEST_F(FirmWindowTest, AStepOutsideItsRangeBecomesOne) {
  const struct {
    const char* typed;
    bool refused;
    int stored;
  } cases[] = {{"0", true, 1}, {"51", true, 1}, {"50", false, 50}, {"7", false, 7}};
  Open();
  ShowPage(TFirm_MDIChild::System);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    messages_->Clear();
    Type("Zeilenabst", QLatin1String(c.typed));
    // The other field is on the same page, so leaving does not involve a change of page.
    Leave("filler3");
    EXPECT_EQ(Errors(), c.refused ? QStringList{TFirm_MDIChild::kStepError} : QStringList{});
    EXPECT_EQ(Text("Zeilenabst"), QString::number(c.stored));
    EXPECT_DOUBLE_EQ(Buffered(1, "Zeilenabst"), c.stored);
    // The focus is given back with a delay, after the change to the other field is through, so the
    // test has to wait for it.
    if (c.refused) QTRY_COMPARE(QApplication::focusWidget(), Find("Zeilenabst"));
  }
}

// The warning does not stop anything. It comes when the option is switched on and once more after
// saving, and the records are stored with the option set.
TEST_F(FirmWindowTest, SplittingWithoutMaterialAccountWarnsAfterSavingAndSaves) {
  TFirm_MDIChild& w = Open();
  Find<QTabWidget>("FirmTabs")->setCurrentIndex(3);
  Type("Ekto1", "8400");
  TypeAndLeave("Ekto2", "");
  Find<TWKCheckBox>("ErloseKtoSplitt")->click();
  EXPECT_EQ(Texts(MessageKind::Warning), QStringList{TFirm_MDIChild::kSplittingWarning});
  // Cleared so the warning found after saving is known to come from Save.
  messages_->Clear();
  // Another page is shown first, to prove that Save leads back to the page and tab of the accounts
  // and puts the focus into the first one.
  ShowPage(TFirm_MDIChild::System);
  EXPECT_TRUE(w.Save());
  EXPECT_EQ(Texts(MessageKind::Information), QStringList{TFirm_MDIChild::kSaved});
  EXPECT_EQ(Texts(MessageKind::Warning), QStringList{TFirm_MDIChild::kSplittingWarning});
  EXPECT_EQ(Stored(1, "ErloseKtoSplitt"), QStringLiteral("True"));
  EXPECT_EQ(Stored(1, "Ekto1"), QStringLiteral("8400"));
  EXPECT_EQ(w.Pages()->currentIndex(), TFirm_MDIChild::Betriebsdaten);
  EXPECT_EQ(Find<QTabWidget>("FirmTabs")->currentWidget()->objectName(),
            QStringLiteral("Erloeskonten"));
  EXPECT_EQ(QApplication::focusWidget(), Find("Ekto1"));
}

// The permitted length differs between the accounts: five digits are too many for Ekto1, while
// Ekto6 takes eight. The rule only reports; it does not change the text.
TEST_F(FirmWindowTest, AnAccountOutsideItsDigitsIsReported) {
  Open();
  Find<QTabWidget>("FirmTabs")->setCurrentIndex(3);
  TypeAndLeave("Ekto1", "84000");
  EXPECT_EQ(Errors(), QStringList{TFirm_MDIChild::kOutOfRange});
  EXPECT_EQ(Text("Ekto1"), QStringLiteral("84000"));  // stays until corrected
  messages_->Clear();
  TypeAndLeave("Ekto6", "12345678");
  EXPECT_TRUE(Errors().isEmpty());
}

// The three records are updated one by one, and a failure in one does not undo the others. Save
// returns false and names the status, but the new name in record 1 is stored.
TEST_F(FirmWindowTest, AFailingUpdateNamesItsStatus) {
  TFirm_MDIChild& w = Open();
  Type("Name1", "Neue Firma");
  Leave("Name2");
  // Record 2 deleted behind the window: its update cannot find it (8), record 1 is saved.
  files_[1]->SetFieldValue("FirNr", TFieldValue(int64_t(2)));
  ASSERT_EQ(files_[1]->GetEqual(), 0);
  ASSERT_EQ(files_[1]->Delete(), 0);
  EXPECT_FALSE(w.Save());
  EXPECT_EQ(Errors(), QStringList{TFirm_MDIChild::kNotSaved + QStringLiteral("8")});
  EXPECT_TRUE(Texts(MessageKind::Information).isEmpty());
  EXPECT_EQ(frame_->hint, QStringLiteral("Daten nicht gespeichert."));
  EXPECT_EQ(Stored(1, "Name1"), QStringLiteral("Neue Firma"));
  // The parameters are read again after a failure too, because part of the data has been written.
  EXPECT_EQ(reReads_, 1);
  EXPECT_EQ(Text("Name1"), QStringLiteral("Neue Firma"));  // the data stay in the fields
}

TEST_F(FirmWindowTest, AConflictOnUpdateIsAFailure) {
  TFirm_MDIChild& w = Open();
  TypeAndLeave("LohnBez1", "Geselle");
  int updates = 0;
  {
    // The engine answers the first update (record 1) with 80, as after another workstation's
    // change; the other records are stored.
    controll_test::EngineTap tap([&](uint16_t operation, const char*) -> std::optional<int16_t> {
      if (operation == btrieve::op::kUpdate && updates++ == 0) return btrieve::status::kConflict;
      return std::nullopt;
    });
    EXPECT_FALSE(w.Save());
  }
  // The tap is gone by now. Three updates show that the window went on with records 2 and 3 after
  // the first was refused.
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(Errors(), QStringList{TFirm_MDIChild::kNotSaved + QStringLiteral("80")});
  EXPECT_EQ(Stored(3, "LohnBez1"), QStringLiteral("Geselle"));
}

// Changes a field of all three records on several pages, since one Save has to store them
// together.
TEST_F(FirmWindowTest, SavingStoresTheFieldsAndReReadsTheParameters) {
  TFirm_MDIChild& w = Open();
  Type("Name1", "Elektro Huber");
  ShowPage(TFirm_MDIChild::Voreinstellung);
  Type("LohnBez1", "Meister");
  ShowPage(TFirm_MDIChild::ZahlungsTexte);
  Type("F_Text2", "zahlbar sofort");
  ShowPage(TFirm_MDIChild::Laufwerke);
  // The paths are locked until this button is pressed.
  QTest::mouseClick(Button("Bearbeiten"), Qt::LeftButton);
  Type("Pfad9", "/srv/formulare/");
  ShowPage(TFirm_MDIChild::System);
  Find<QCheckBox>("QuickKalk")->click();
  QTest::mouseClick(Find<QPushButton>("FontEIN"), Qt::LeftButton);
  EXPECT_EQ(Find<QLabel>("FontEINLabel")->text(), QStringLiteral("DejaVu Sans, 11"));
  // The font is stored when it is chosen, not with the records: it can be loaded here before Save
  // runs.
  EXPECT_EQ(controll_.LoadFont(QStringLiteral("_EIN")).Name, QStringLiteral("DejaVu Sans"));
  // Still in the field being edited when saving.
  Type("filler3", "wvdial");

  ASSERT_TRUE(w.Save());
  EXPECT_EQ(Texts(MessageKind::Information), QStringList{TFirm_MDIChild::kSaved});
  EXPECT_EQ(frame_->hint, QStringLiteral("Daten wurden gespeichert."));
  EXPECT_EQ(Stored(1, "Name1"), QStringLiteral("Elektro Huber"));
  EXPECT_EQ(Stored(1, "filler3"), QStringLiteral("wvdial"));
  // These two options are stored as 1 and 0, unlike the check boxes that are stored as True.
  EXPECT_EQ(Stored(1, "QuickKalk"), QStringLiteral("1"));
  EXPECT_EQ(Stored(1, "DragShowMassEdit"), QStringLiteral("0"));
  EXPECT_EQ(Stored(2, "Pfad9"), QStringLiteral("/srv/formulare/"));
  EXPECT_EQ(Stored(3, "LohnBez1"), QStringLiteral("Meister"));
  EXPECT_EQ(Stored(3, "F_Text2"), QStringLiteral("zahlbar sofort"));
  EXPECT_EQ(reReads_, 1);
  // Fatal, because the value is read in the next step.
  ASSERT_TRUE(quick_.has_value());
  EXPECT_EQ(*quick_, std::make_pair(true, false));

  // Saving keeps record 1 to this window.
  files_[0]->SetFieldValue("FirNr", TFieldValue(int64_t(1)));
  EXPECT_EQ(files_[0]->GetEqual(btrieve::op::kBiasSingleNoWait), btrieve::status::kRecordLocked);
  // "B&eenden" lets it go and closes without saving.
  Type("Name1", "Verworfen");
  w.CloseAction()->trigger();
  EXPECT_TRUE(w.isHidden());
  // The read succeeds now that the window has let go, and so takes the lock itself. It is released
  // again right after.
  EXPECT_EQ(files_[0]->GetEqual(btrieve::op::kBiasSingleNoWait), 0);
  files_[0]->Unlock();
  EXPECT_EQ(Stored(1, "Name1"), QStringLiteral("Elektro Huber"));
}

// In the new format the documents, pictures and shared data have folders of their own below
// "data"; in the old one they all lie in the data path. The forms and sounds are in the same place
// in both.
TEST_F(FirmWindowTest, DefaultPathsForBothDataFormats) {
  for (bool current : {true, false}) {
    SCOPED_TRACE(current);
    // Set before Open, which passes it to the window as a plain value.
    newFormat_ = current;
    Open();
    ShowPage(TFirm_MDIChild::Laufwerke);
    EXPECT_FALSE(Find("Pfad1")->isEnabled());
    EXPECT_FALSE(Button("Grundeinstellung")->isEnabled());
    QTest::mouseClick(Button("Bearbeiten"), Qt::LeftButton);
    EXPECT_TRUE(Find("Pfad1")->isEnabled());
    EXPECT_FALSE(Find<QLabel>("RestartHint")->isHidden());
    EXPECT_FALSE(Button("Bearbeiten")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), Find("Pfad1"));
    QTest::mouseClick(Button("Grundeinstellung"), Qt::LeftButton);
    // The default paths are written in lower case, so the expected ones are lowered too.
    const QString data = DataPath().toLower();
    const QString root = Root().toLower();
    const struct {
      const char* field;
      QString path;
    } expected[] = {{"Pfad1", data},
                    {"Pfad6", data},
                    {"Pfad5", current ? root + "data/doc/" : data},
                    {"Pfad23", current ? root + "data/" : data},
                    {"Pfad8", current ? root + "data/pic/" : data},
                    {"Pfad9", root + "system/form/"},
                    {"Pfad22", root + "system/sound/"}};
    for (const auto& e : expected) {
      EXPECT_EQ(Text(e.field), e.path) << e.field;
      // The button fills the record as well as the fields, so the paths are saved even if no field
      // is visited afterwards.
      EXPECT_EQ(QString::fromStdString(window_->FirmView(2).FieldText(e.field)).trimmed(), e.path)
          << e.field;
    }
    // Leaving and coming back locks the paths again.
    ShowPage(TFirm_MDIChild::System);
    ShowPage(TFirm_MDIChild::Laufwerke);
    EXPECT_FALSE(Find("Pfad1")->isEnabled());
    EXPECT_TRUE(Button("Bearbeiten")->isEnabled());
  }
}

// The dialog starts in the document folder of record 2. The chosen file must reach the record as
// well, since it is not typed and no field is left.
TEST_F(FirmWindowTest, HeadFormFromTheFileDialog) {
  Put(2, "Pfad5", "/srv/doc/");
  Open();
  ShowPage(TFirm_MDIChild::Laufwerke);
  QTest::mouseClick(Find<QToolButton>("KopfFormButton"), Qt::LeftButton);
  EXPECT_EQ(dialogFolder_, QStringLiteral("/srv/doc/"));
  EXPECT_EQ(Text("KopfForm"), QStringLiteral("/forms/kopf.doc"));
  EXPECT_EQ(QString::fromStdString(window_->FirmView(2).FieldText("KopfForm")).trimmed(),
            QStringLiteral("/forms/kopf.doc"));
}

// Only the part before the dash is inserted: "#5 - Datum" puts in "#5". It is selected afterwards,
// and the record is updated without leaving the field.
TEST_F(FirmWindowTest, PaymentTextParametersGoWhereTheCaretIs) {
  Put(3, "F_Text1", "zahlbar sofort");
  TFirm_MDIChild& w = Open();
  ShowPage(TFirm_MDIChild::ZahlungsTexte);
  QAction* datum = nullptr;
  // The entry is looked up by its text, so its place in the menu does not matter.
  for (QAction* a : w.ParameterMenu()->actions())
    if (a->text() == QStringLiteral("#5 - Datum")) datum = a;
  ASSERT_NE(datum, nullptr);
  EXPECT_EQ(w.ParameterMenu()->actions().size(), 23);

  QLineEdit* text = Find("F_Text1");
  text->setFocus();
  text->setCursorPosition(0);
  datum->trigger();
  // At the start the parameter goes in front; the text stays.
  EXPECT_EQ(text->text(), QStringLiteral("#5zahlbar sofort"));
  EXPECT_EQ(text->selectedText(), QStringLiteral("#5"));
  EXPECT_EQ(QString::fromStdString(w.FirmView(3).FieldText("F_Text1")),
            QStringLiteral("#5zahlbar sofort"));

  // Ten characters are "#5zahlbar " with its blank, so the parameter lands in front of "sofort".
  // Setting the caret also drops the selection, which keeps the first parameter from being
  // replaced.
  text->setCursorPosition(10);
  w.InsertPaymentParameter(QStringLiteral("#LN - Gesamt Lohn Netto"));
  EXPECT_EQ(text->text(), QStringLiteral("#5zahlbar #LNsofort"));
  EXPECT_EQ(text->selectionStart(), 10);

  // Without a payment text in focus nothing happens.
  const QString before = Text("F_Text2");
  // The payment text has the focus first and loses it to a field of another page. The parameter
  // must not go to the text that was last used.
  Find("F_Text2")->setFocus();
  ShowPage(TFirm_MDIChild::Betriebsdaten);
  Find("Name1")->setFocus();
  w.InsertPaymentParameter(QStringLiteral("#1 - Tage"));
  EXPECT_EQ(Text("F_Text2"), before);
}

// These rules show and hide fields depending on others. The starting values are written before
// opening, so the result does not depend on the default firm file.
TEST_F(FirmWindowTest, FieldRulesOfTheSystemPage) {
  Put(1, "LTnoZoom", "False");
  Put(1, "Suchbaum", "False");
  Put(1, "TimeSwitch", "3");
  Open();
  ShowPage(TFirm_MDIChild::System);
  EXPECT_EQ(Find<QLabel>("TimeUnitText")->text(),
            QStringLiteral("Kalkulation in Industrieminuten"));
  auto* spin = Find("TimeSwitch");
  spin->setFocus();
  // One step up by key with Shift changes the value, and the text beside it follows at once
  // without the field being left.
  QTest::keyClick(spin, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(Find<QLabel>("TimeUnitText")->text(),
            QStringLiteral("Kalkulation in Industriestunden"));

  Find<QTabWidget>("SystemTabs")->setCurrentIndex(2);
  EXPECT_TRUE(Find("LTInitSize")->isHidden());
  auto* zoom = Find<TWKCheckBox>("LTnoZoom");
  zoom->click();
  EXPECT_FALSE(Find("LTInitSize")->isHidden());
  zoom->click();
  EXPECT_TRUE(Find("LTInitSize")->isHidden());
  // The size holds 8 once the option is back on and its field is hidden.
  EXPECT_NEAR(Buffered(1, "LTInitSize"), 8, 1e-9);

  Find<QTabWidget>("SystemTabs")->setCurrentIndex(1);
  EXPECT_TRUE(Find("SuchLaenge")->isHidden());
  Find<TWKCheckBox>("Suchbaum")->click();
  EXPECT_FALSE(Find("SuchLaenge")->isHidden());
  EXPECT_FALSE(Find<TWKCheckBox>("SuchLtx")->isHidden());

  // Copper from the firm settings.
  EXPECT_TRUE(Find<TWKCheckBox>("Kupferinkl")->isHidden());
  // The copper fields are hidden until this option is switched on.
  Find<TWKCheckBox>("mitCU")->click();
  EXPECT_FALSE(Find<TWKCheckBox>("Kupferinkl")->isHidden());
  EXPECT_FALSE(Find("DEL1")->isHidden());
}

// The right disables the fields one by one, the containers whose contents have no name here, and
// the buttons that would change a path.
TEST_F(FirmWindowTest, TheReadOnlyRightDisablesEditing) {
  readOnly_ = true;
  TFirm_MDIChild& w = Open();
  // The fields take the background of a tool tip, so they can be told from fields that are
  // disabled for another reason.
  const QColor info = QApplication::palette().color(QPalette::ToolTipBase);
  for (const char* name : {"Name1", "ProjNr", "Mittellohn", "F_Text1", "Pfad1", "KopfForm"}) {
    EXPECT_FALSE(Find(name)->isEnabled()) << name;
    EXPECT_EQ(Find(name)->palette().color(QPalette::Base), info) << name;
  }
  EXPECT_FALSE(Find<QWidget>("Datum")->isEnabled());
  EXPECT_FALSE(w.SaveAction()->isEnabled());
  ShowPage(TFirm_MDIChild::Laufwerke);
  EXPECT_FALSE(Button("Bearbeiten")->isEnabled());
  EXPECT_FALSE(Button("Grundeinstellung")->isEnabled());
  EXPECT_FALSE(Find<QToolButton>("KopfFormButton")->isEnabled());
  for (const char* name : {"ProjektScroll", "PageSuchbaum", "SystemSub", "SystemLeft"})
    EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << name;
  // Guards back() below. Only the last call counts; the window may have called it before with
  // another value.
  ASSERT_FALSE(page_->readOnlyCalls.empty());
  EXPECT_TRUE(page_->readOnlyCalls.back());
  // The printer page itself stays open: its rows remain editable.
  EXPECT_TRUE(w.Pages()->isTabEnabled(TFirm_MDIChild::Drucker));
  // Save refuses even when called directly, past the disabled action, and does not read the
  // parameters again.
  EXPECT_FALSE(w.Save());
  EXPECT_EQ(reReads_, 0);
}

}  // namespace
