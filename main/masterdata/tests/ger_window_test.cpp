// The devices window offscreen on real files: the hourly rate of the shown device and on its
// triggers, the price fields, the number test of a new device, the refused and the accepted
// inserts, a browsed record left as stored, the supplier pick, Kopieren, F2 and the read-only
// rights.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BTR_ListBox.h"
#include "FieldNumbers.h"
#include "OvcFields.h"
#include "VAccess.h"
#include "masterdata/forms/GER_Notebook.h"
#include "masterdata/tests/CatalogueWindowFixture.h"
#include "masterdata/tests/QStringPrinting.h"

namespace {

using masterdata::CatalogueButton;
using masterdata::FormState;
using masterdata::ToolbarMode;

using Fields = masterdata_test::RecordFields;

// Depreciation 2000.00 a month, 12.50 an hour; the rate stored with the record is another one.
const Fields kExcavator = {{"KEY", "BAGGER"},      {"BEZEICHN", "Minibagger 1,8 t"},
                           {"GNEUWERT", "100000"}, {"GABSCHR", "2"},
                           {"NUTZJAHRE", "6"},     {"EINSATZ", "160"},
                           {"LEIKW", "50"},        {"VERBRAUCH", "0,2"},
                           {"STDSATZ", "99"}};

// Drives the devices window against record files, with the centre on the hourly rate: the window
// computes it into its record buffer whenever a device is shown or one of its inputs changes, and
// only a save brings it into the file. Tests therefore compare the cost fields, the buffer through
// Rate() and the file through StoredNumber() separately. Fuel prices, supplier and device come
// from fixture members that the services read on each call, so a test can change them while the
// window is open.
class GerWindowTest
    : public masterdata_test::CatalogueWindowTest<TGER_Notebook, TGER_NotebookServices> {
 protected:
  GerWindowTest() : CatalogueWindowTest({"G_KONTO", "BEZEICHN", "KEY", QSize(760, 640)}) {}

  void SetUp() override {
    DataFilesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenRecordFile(kTableDevice, "GER_Table"));
    // G-1 carries all the figures for a rate, G-2 none. Tests rely on these two being the only
    // records and on G-1 standing first.
    Add("G-1", kExcavator);
    Add("G-2", {{"KEY", "RUETTLER"}, {"BEZEICHN", "Rüttelplatte"}});
    fuel_.diesel = 1.19;
  }

  TGER_NotebookServices Services() override {
    TGER_NotebookServices s;
    HookUp(s);
    // Returns the prices as they are at the time of the call, which lets a test change them
    // between two computations.
    s.FuelPrices = [this] { return fuel_; };
    s.ChooseSupplier = [this](QWidget*) {
      ++supplierAsked_;
      return supplier_;
    };
    s.ChooseDevice = [this](QWidget*) { return device_; };
    return s;
  }

  // Reads one cell of the cost table as shown: perHour picks the hourly column, otherwise the
  // monthly one. The text is trimmed so that padding does not matter.
  QString Cost(int row, bool perHour) { return W().CostField(row, perHour)->text().trimmed(); }
  // Reads the rate from the window's buffer, not from the file, so it shows the computed value
  // before any save.
  double Rate() { return controll::NumberOf(W().Record(), "STDSATZ"); }
  // Acts like a user's choice: setCurrentIndex does not emit activated, so the signal is sent by
  // hand. An empty kind is not among the entries, so findText returns -1, which clears the box and
  // stands for no drive kind.
  void ChooseDriveKind(const QString& kind) {
    QComboBox* box = W().DriveKind();
    const int index = box->findText(kind);
    box->setCurrentIndex(index);
    emit box->activated(index);
  }

  masterdata::devices::TFuelPrices fuel_;
  std::optional<masterdata::TSupplierChoice> supplier_;
  int supplierAsked_ = 0;
  std::optional<masterdata::TDeviceChoice> device_;
};

// The values are the row numbers passed to CostField, so their order must match the rows of the
// cost table, with the total last.
enum Row { kDepreciation, kRepair, kFuel, kLubricants, kInsurance, kTotal };

TEST_F(GerWindowTest, TheWindowFollowsTheDevicesRowOfThePattern) {
  OpenWindow();
  EXPECT_EQ(W().windowTitle(), QStringLiteral("Geräteverwaltung"));
  EXPECT_EQ(W().minimumSize(), QSize(560, 470));
  EXPECT_EQ(W().Toolbar()->windowTitle(), QStringLiteral("Steuerung Geräte"));
  EXPECT_EQ(W().Action(CatalogueButton::Speichern)->toolTip(),
            QStringLiteral("Neu eingegebene Daten abspeichern! Wenn die Konto-Nr oder der "
                           "Suchbegriff nicht gefüllt sind, erfolgt kein speichern!"));
  EXPECT_FALSE(W().Action(CatalogueButton::Ausgabe)->isEnabled());  // no list print yet
  QStringList kinds;
  for (int i = 0; i < W().DriveKind()->count(); ++i) kinds << W().DriveKind()->itemText(i);
  EXPECT_EQ(kinds, (QStringList{"Diesel", "Benzin", "Super", "Gas", "Elektro"}));
  QStringList currencies;
  // Any label that mentions DM is collected as well, so a single one left over would make the list
  // differ from the two expected EUR.
  for (QLabel* label : W().findChildren<QLabel*>())
    if (label->text().contains(QLatin1String("DM")) || label->text() == QLatin1String("EUR"))
      currencies << label->text();
  EXPECT_EQ(currencies, QStringList(2, QStringLiteral("EUR")));  // list and purchase price
  // Browsing: the fields take what is typed, the number does not.
  Show("G-1");
  EXPECT_EQ(C().Mode(), ToolbarMode::Browse);
  EXPECT_TRUE(Find(QStringLiteral("G_KONTO"))->isReadOnly());
  EXPECT_FALSE(Find(QStringLiteral("BEZEICHN"))->isReadOnly());
  EXPECT_FALSE(W().CostField(kTotal, true)->isEnabled());
  // Only numbers go into a numeric field.
  Type("EINSATZ", QStringLiteral("x1y6z0"));
  // The letters are dropped and the digits 1, 6 and 0 remain, which gives 160.
  EXPECT_EQ(controll::NumberOf(W().Record(), "EINSATZ"), 160);
}

TEST_F(GerWindowTest, TheHourlyRateFollowsTheShownDeviceAndItsTriggers) {
  OpenWindow();
  Show("G-1");
  // 100000 at 2 percent a month are 2000,00, and over 160 hours of use this makes 12,50 an hour.
  // The record was stored with 99, so 12.5 in the buffer proves that showing it computes anew.
  EXPECT_EQ(Cost(kDepreciation, false), QStringLiteral("2000,00"));
  EXPECT_EQ(Cost(kDepreciation, true), QStringLiteral("12,50"));
  EXPECT_EQ(Cost(kFuel, true), QStringLiteral("0,00"));  // no drive kind
  EXPECT_EQ(Cost(kTotal, true), QStringLiteral("12,50"));
  EXPECT_DOUBLE_EQ(Rate(), 12.5);

  // Each trigger computes again, with the firm's fuel prices of that moment.
  const struct {
    const char* name;
    std::function<void()> act;
    double rate;
  } cases[] = {
      {"drive kind chosen", [this] { ChooseDriveKind(QStringLiteral("Diesel")); },
       22.5},  // 10.00 fuel net an hour
      {"fuel price changed, power left",
       [this] {
         // The window is not told of the new price. It is picked up only when the power field is
         // left, although the same 50 is typed again.
         fuel_.diesel = 2.38;
         TypeAndLeave("LEIKW", QStringLiteral("50"));
       },
       32.5},
      {"lubricants left", [this] { TypeAndLeave("SCHMIERST", QStringLiteral("10")); }, 34.5},
      {"no drive kind", [this] { ChooseDriveKind(QString()); }, 12.5},
      {"years of use left", [this] { TypeAndLeave("NUTZJAHRE", QString()); }, 0},
  };
  for (const auto& c : cases) {
    c.act();
    EXPECT_DOUBLE_EQ(Rate(), c.rate) << c.name;
    EXPECT_DOUBLE_EQ(W().CostField(kTotal, true)->AsFloat(), c.rate) << c.name;
  }
  // Taking the drive kind away must also blank the field in the record, not just the box.
  EXPECT_EQ(QString::fromStdString(W().Record().FieldText("TREIBSTART")).trimmed(), QString());
  // Only a save writes the rate.
  EXPECT_DOUBLE_EQ(StoredNumber("G-1", "STDSATZ"), 99);
}

TEST_F(GerWindowTest, LeavingAPriceFieldDerivesTheDiscountOrTheOtherPrice) {
  // With a discount set, the price typed decides the other one: 1000 less 10 percent is 900, and
  // 900 / 0.9 is 1000 again. With no discount but both prices known, the discount follows: 800 of
  // 1000 leaves 20 percent. A discount of 100 brings the purchase price to 0.
  const struct {
    const char* name;
    double list, discount, purchase;  // stored
    const char* field;
    const char* typed;
    double wantList, wantDiscount, wantPurchase;
  } cases[] = {
      {"list price, discount set", 0, 10, 0, "Listenpreis", "1000", 1000, 10, 900},
      {"discount", 1000, 0, 1000, "Rabatt", "10", 1000, 10, 900},
      {"discount 100", 1000, 0, 1000, "Rabatt", "100", 1000, 100, 0},
      {"purchase price, discount set", 0, 10, 0, "ANSCHPREIS", "900", 1000, 10, 900},
      {"list price, no discount", 0, 0, 800, "Listenpreis", "1000", 1000, 20, 800},
      {"purchase price, no discount", 1000, 0, 0, "ANSCHPREIS", "800", 1000, 20, 800},
  };
  int n = 0;
  for (const auto& c : cases) {
    // One record for each case, added before the window opens. The second loop starts counting at
    // 0 again and so meets the same numbers in the same order.
    const std::string number = "P-" + std::to_string(++n);
    Add(number, {{"KEY", "PREIS"},
                 {"Listenpreis", controll::FixedText(c.list, 2)},
                 {"Rabatt", controll::FixedText(c.discount, 2)},
                 {"ANSCHPREIS", controll::FixedText(c.purchase, 2)}});
  }
  OpenWindow();
  n = 0;
  for (const auto& c : cases) {
    Show(("P-" + std::to_string(++n)).c_str());
    Press(CatalogueButton::Bearbeiten);
    TypeAndLeave(c.field, QLatin1String(c.typed));
    const TVAccess& record = W().Record();
    EXPECT_DOUBLE_EQ(controll::NumberOf(record, "Listenpreis"), c.wantList) << c.name;
    // A discount derived from two prices comes from a division and may miss the round figure by a
    // tiny amount, hence the tolerance.
    EXPECT_NEAR(controll::NumberOf(record, "Rabatt"), c.wantDiscount, 1e-7) << c.name;
    EXPECT_DOUBLE_EQ(controll::NumberOf(record, "ANSCHPREIS"), c.wantPurchase) << c.name;
    // Ends the edit without saving, so that the next record can be shown.
    Press(CatalogueButton::NichtSpeichern);
  }
}

TEST_F(GerWindowTest, ANumberTakenIsRefusedWhenTheFieldIsLeft) {
  OpenWindow();
  Press(CatalogueButton::NeuAnlegen);
  EXPECT_FALSE(Find(QStringLiteral("G_KONTO"))->isReadOnly());
  // Typed in small letters, it must still be found as the existing G-1.
  TypeAndLeave("G_KONTO", QStringLiteral("g-1"));
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{TGER_Notebook::kNumberTaken});
  EXPECT_EQ(Text("G_KONTO"), QString());
  // Both the edit and the record buffer have to lose the number, so that a later save cannot carry
  // it along.
  EXPECT_EQ(QString::fromStdString(W().Record().FieldText("G_KONTO")).trimmed(), QString());
  EXPECT_TRUE(Find(QStringLiteral("G_KONTO"))->hasFocus());
  EXPECT_EQ(C().State(), FormState::New);
  // A free number passes, and Nicht speichern locks the number field again.
  messages_->Clear();
  TypeAndLeave("G_KONTO", QStringLiteral("G-3"));
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
  EXPECT_EQ(Text("G_KONTO"), QStringLiteral("G-3"));
  Press(CatalogueButton::NichtSpeichern);
  EXPECT_TRUE(Find(QStringLiteral("G_KONTO"))->isReadOnly());
  EXPECT_EQ(file_->RecordCount(), 2);
}

TEST_F(GerWindowTest, ADuplicateInsertIsRefusedAndTheNewDeviceStays) {
  OpenWindow();
  Press(CatalogueButton::NeuAnlegen);
  TypeAndLeave("G_KONTO", QStringLiteral("G-3"));
  TypeAndLeave("KEY", QStringLiteral("NEU"));
  // Comes after the number field was left, so G-3 had already passed as free. Only the insert
  // itself can notice the duplicate now.
  Add("G-3", {{"KEY", "VON NEBENAN"}});  // another workstation was quicker
  Press(CatalogueButton::Speichern);
  EXPECT_EQ(Texts(MessageKind::Warning),
            QStringList{QStringLiteral("Nummer schon vergeben!?\rspeichern nicht möglich!")});
  EXPECT_EQ(C().State(), FormState::New);
  EXPECT_EQ(C().Mode(), ToolbarMode::Edit);
  // The input stays on the form and the record stays new, so the user can go on with it, while the
  // other station's G-3 is not overwritten.
  EXPECT_EQ(Text("KEY"), QStringLiteral("NEU"));
  EXPECT_EQ(Stored("G-3", "KEY"), QStringLiteral("VON NEBENAN"));
}

TEST_F(GerWindowTest, ASaveStoresTheRateOfWhatWasTypedAndANewDeviceMovesOn) {
  OpenWindow();
  Press(CatalogueButton::NeuAnlegen);
  TypeAndLeave("G_KONTO", QStringLiteral("A-1"));
  TypeAndLeave("KEY", QStringLiteral("STAPLER"));
  TypeAndLeave("GNEUWERT", QStringLiteral("100000"));
  TypeAndLeave("GABSCHR", QStringLiteral("2"));
  TypeAndLeave("EINSATZ", QStringLiteral("160"));
  // The years of use typed last, and the save clicked without leaving the field.
  Type("NUTZJAHRE", QStringLiteral("6"));
  // The save must first take over the field that still has the focus and compute the rate again.
  // Without that, the years of use would be missing and the stored rate would be 0 instead of
  // 12.5.
  Press(CatalogueButton::Speichern);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
  EXPECT_DOUBLE_EQ(StoredNumber("A-1", "STDSATZ"), 12.5);
  // The record exists and its drive kind is empty; a missing record would give no value at all and
  // fail here.
  EXPECT_EQ(Stored("A-1", "TREIBSTART"), QString());
  EXPECT_EQ(C().State(), FormState::Idle);
  EXPECT_EQ(Text("G_KONTO"), QStringLiteral("G-1"));  // the next device

  // The question on leaving the window saves an edit whose last field was not left.
  Press(CatalogueButton::Bearbeiten);
  Type("GABSCHR", QStringLiteral("1"));
  // Queued ahead of FormDeactivate, which asks the question and needs the answer at once.
  messages_->QueueAnswer(MessageAnswer::Yes);
  W().FormDeactivate();
  EXPECT_EQ(C().State(), FormState::Idle);
  // 1 percent of 100000 is 1000 a month, and over 160 hours this makes 6.25. The old 2 percent
  // would give 12.5.
  EXPECT_DOUBLE_EQ(StoredNumber("G-1", "STDSATZ"), 6.25);
}

TEST_F(GerWindowTest, ABrowsedDeviceKeepsItsStoredRate) {
  // The whole record is compared and not just the rate, so any field written along the way would
  // show.
  const std::string before = StoredBytes("G-1");
  ASSERT_FALSE(before.empty());
  OpenWindow();
  Show("G-1");
  ASSERT_DOUBLE_EQ(Rate(), 12.5);  // computed, in the buffer
  // Moves to G-2 and back, which gives the window two chances to write the computed rate of a
  // record nobody has edited.
  QTest::keyClick(W().Toolbar(), Qt::Key_PageDown);
  QTest::keyClick(W().Toolbar(), Qt::Key_PageUp);
  ASSERT_EQ(Text("G_KONTO"), QStringLiteral("G-1"));
  // The shown record is locked even while browsing; the window therefore asks its question below
  // although nothing was typed.
  ASSERT_TRUE(C().LockHeld());
  // The question on leaving the window is answered with Yes: there is nothing to save.
  messages_->QueueAnswer(MessageAnswer::Yes);
  W().FormDeactivate();
  EXPECT_EQ(Texts(MessageKind::Warning),
            QStringList{QStringLiteral("Gerät wird noch bearbeitet!\rDaten speichern?!")});
  // The window is closed and destroyed before the last comparison, so that a write during either
  // step would be found too.
  W().close();
  window_.reset();
  EXPECT_EQ(StoredBytes("G-1"), before);
}

TEST_F(GerWindowTest, ThePickedSupplierFillsNumberAndName) {
  OpenWindow();
  Show("G-2");
  Press(CatalogueButton::Bearbeiten);
  QLineEdit* field = Find(QStringLiteral("Liefnr"));
  // Nothing chosen: nothing changes.
  QTest::mouseDClick(field, Qt::LeftButton);
  EXPECT_EQ(supplierAsked_, 1);
  EXPECT_EQ(Text("Liefnr"), QString());
  supplier_ = masterdata::TSupplierChoice{QStringLiteral("70010"), QStringLiteral("Firma"),
                                          QStringLiteral("Baumaschinen Nord")};
  field->setFocus();
  QTest::keyClick(field, Qt::Key_F3);
  EXPECT_EQ(supplierAsked_, 2);
  EXPECT_EQ(Text("Liefnr"), QStringLiteral("70010"));
  // The name comes from the third text of the choice; the second, "Firma", does not go into it.
  EXPECT_EQ(Text("Liefname"), QStringLiteral("Baumaschinen Nord"));
  Press(CatalogueButton::Speichern);
  EXPECT_EQ(Stored("G-2", "Liefname"), QStringLiteral("Baumaschinen Nord"));
}

TEST_F(GerWindowTest, KopierenTakesTheThreeTextsOrEndsTheNewDevice) {
  OpenWindow();
  Press(CatalogueButton::NeuAnlegen);
  device_ = masterdata::TDeviceChoice{QStringLiteral("BAGGER"), QStringLiteral("Minibagger"),
                                      QStringLiteral("mit Löffel")};
  Press(CatalogueButton::Kopieren);
  EXPECT_EQ(C().State(), FormState::New);
  EXPECT_EQ(Text("KEY"), QStringLiteral("BAGGER"));
  EXPECT_EQ(Text("BEZEICHN"), QStringLiteral("Minibagger"));
  EXPECT_EQ(Text("BEZ2"), QStringLiteral("mit Löffel"));
  EXPECT_EQ(Text("GNEUWERT"), QStringLiteral("0,00"));  // nothing else is taken
  Press(CatalogueButton::NichtSpeichern);
  // Two kinds of nothing: no choice at all, and a choice whose texts are all empty. Both have to
  // end the new device and not leave a blank one open.
  for (const auto& empty :
       {std::optional<masterdata::TDeviceChoice>{}, std::optional(masterdata::TDeviceChoice{})}) {
    Press(CatalogueButton::NeuAnlegen);
    device_ = empty;
    Press(CatalogueButton::Kopieren);
    EXPECT_EQ(C().State(), FormState::Idle);
    EXPECT_EQ(C().Mode(), ToolbarMode::Browse);
  }
  EXPECT_EQ(file_->RecordCount(), 2);
}

TEST_F(GerWindowTest, F2OpensTheListAndWhileSearchingTheFragmentPicker) {
  OpenWindow();
  Show("G-2");
  QTest::keyClick(W().Toolbar(), Qt::Key_F2);
  EXPECT_EQ(C().State(), FormState::Search);
  EXPECT_TRUE(W().List()->isEnabled());
  EXPECT_TRUE(C().SplitterOpen());
  // Finds G-1 through the fixture's own file handle and keeps its position for the fragment
  // picker. G-2 is on the form, so a change to G-1 can only come from the picker.
  file_->SetIndexNumber(0);
  file_->SetFieldValue("G_KONTO", std::string("G-1"));
  ASSERT_EQ(file_->GetEqual(), 0);
  fragment_ = file_->Position();
  QTest::keyClick(W().List(), Qt::Key_F2);
  EXPECT_EQ(C().State(), FormState::Edit);
  EXPECT_EQ(Text("G_KONTO"), QStringLiteral("G-1"));
  // A device opened by way of the picker gets its rate computed just like one reached by browsing.
  EXPECT_EQ(Cost(kTotal, true), QStringLiteral("12,50"));
  EXPECT_FALSE(W().SearchPanel()->isVisible());
}

TEST_F(GerWindowTest, ReadOnlyRightsLeaveOnlyLooking) {
  readOnly_ = true;
  // A supplier is ready to be picked, so an empty counter afterwards means that the window never
  // asked, not that there was nothing to choose.
  supplier_ = masterdata::TSupplierChoice{QStringLiteral("70010"), QString(), QStringLiteral("X")};
  OpenWindow();
  Show("G-1");
  for (const CatalogueButton b :
       {CatalogueButton::NeuAnlegen, CatalogueButton::Bearbeiten, CatalogueButton::Loeschen})
    EXPECT_FALSE(W().Action(b)->isEnabled()) << int(b);
  EXPECT_TRUE(Find(QStringLiteral("BEZEICHN"))->isReadOnly());
  EXPECT_TRUE(Find(QStringLiteral("GNEUWERT"))->isReadOnly());
  // The box stays on the form but is disabled, unlike the services window, which puts text fields
  // in place of its boxes.
  EXPECT_FALSE(W().DriveKind()->isEnabled());
  QTest::mouseDClick(Find(QStringLiteral("Liefnr")), Qt::LeftButton);
  EXPECT_EQ(supplierAsked_, 0);
  // Still shown with its figures.
  EXPECT_EQ(Cost(kTotal, true), QStringLiteral("12,50"));
}

}  // namespace
