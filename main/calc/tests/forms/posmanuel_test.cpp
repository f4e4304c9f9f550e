// The manual calculation window on a position in the position view's buffer: the fixed-price
// label and its flags, costs written to every level, the time in the entry unit, the colours and
// the copper panel.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "OvcFields.h"
#include "calc/core/TimeUnits.h"
#include "calc/forms/PosManuel.h"
#include "calc/tests/forms/ManualWindowsFixture.h"

namespace calc_forms_test {
namespace {

// The window gets state_ and controll_ as raw pointers, so one made by Window() must end before
// the fixture does. In field names such as NETTO21 the first digit is the kind of cost and the
// second the price level.
class PosManuelTest : public ManualWindowsFixture {
 protected:
  std::unique_ptr<TManuelPreise> Window(int level, bool copper = false) {
    TManuelPreiseServices services;
    services.Firm = TFirmSettings();
    services.Firm.Std_Pro_Tag = 8;
    services.Firm.mitCU = copper;
    services.State = &state_;
    services.Controll = &controll_;
    auto w = std::make_unique<TManuelPreise>(services);
    w->LoadPosition(*fkt_, *pos_, level);
    return w;
  }
  static TOvcPictureField* FieldOf(TManuelPreise& w, const char* name) {
    auto* field = w.findChild<TOvcPictureField*>(QLatin1String(name));
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. A
    // wrong name is reported, but the null pointer still comes back.
    EXPECT_NE(field, nullptr) << name;
    return field;
  }
  // Types text into the field and leaves it.
  static void Type(TManuelPreise& w, const char* name, const QString& text) {
    TOvcPictureField* field = FieldOf(w, name);
    // SetAsString changes the text alone; OnExit takes it over into the record. The closing test
    // below uses that gap to leave a change pending.
    field->SetAsString(text);
    field->OnExit();
  }
  static QColor TextColour(TManuelPreise& w, const char* name) {
    return FieldOf(w, name)->palette().color(QPalette::Text);
  }

  calc::CalcState state_;
};

TEST_F(PosManuelTest, FixedPriceOpensAsSuchAndAnyChangeCalculatesThePrice) {
  SetPosition({{"FESTON1", true},
               {"FESTON3", true},
               {"PREIS1", 99.0},
               {"NETTO11", 10.0},
               {"NETTO21", 5.0},
               {"MENGE01", 2.0}});
  auto w = Window(1);
  EXPECT_EQ(w->findChild<QLabel*>("LabelPreis")->text(), "Festpreis:");

  // The 20 replaces the 5 in NETTO21: 10 + 20 = 30 for one unit and 30 × 2 = 60 in total, so the
  // fixed 99 is gone. The flags of all three levels are cleared although the window is on level 1.
  Type(*w, "MKLKMaterial", "20");
  for (int l = 1; l <= 3; ++l) EXPECT_EQ(Text("FESTON" + std::to_string(l)), "False") << l;
  EXPECT_DOUBLE_EQ(Real("PREIS1"), 30);
  EXPECT_DOUBLE_EQ(Real("GESAMT"), 60);
  EXPECT_EQ(FieldOf(*w, "MKLK_EP")->AsFloat(), 30);
  EXPECT_EQ(FieldOf(*w, "MKLK_GP")->AsFloat(), 60);
  EXPECT_EQ(w->findChild<QLabel*>("LabelPreis")->text(), "Einzelpreis:");
}

TEST_F(PosManuelTest, CostsTypedOnOneLevelGoToAllLevelsTheWageRateOnlyToIt) {
  SetPosition({{"STDLOHN1", 40.0}, {"STDLOHN2", 45.0}, {"STDLOHN3", 50.0}});
  auto w = Window(2);
  struct Case {
    const char* field;
    int kind;
    double value;
  };
  const Case cases[] = {
      {"MKLKMaterial", 2, 12.5}, {"MKLKFremdl", 3, 7}, {"MKLKGeraet", 4, -3}, {"MKLKSonst", 5, 1}};
  for (const Case& c : cases) {
    // The field takes a decimal comma, so 12.5 is typed as "12,5".
    Type(*w, c.field, QString::number(c.value).replace(u'.', u','));
    for (int l = 1; l <= 3; ++l)
      EXPECT_DOUBLE_EQ(Real("NETTO" + std::to_string(c.kind) + std::to_string(l)), c.value)
          << c.field << " level " << l;
  }
  Type(*w, "MKLKStdLohn", "60");
  EXPECT_DOUBLE_EQ(Real("STDLOHN1"), 40);
  EXPECT_DOUBLE_EQ(Real("STDLOHN2"), 60);
  EXPECT_DOUBLE_EQ(Real("STDLOHN3"), 50);
  // The four costs add up to 17.5. The wage rate of 60 adds nothing because the position has no
  // time.
  EXPECT_DOUBLE_EQ(Real("PREIS2"), 12.5 + 7 - 3 + 1);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(PosManuelTest, TimeFollowsTheEntryUnitOfTheMenu) {
  SetPosition({{"ZEIT11", 100.0}, {"ZEIT12", 100.0}, {"ZEIT13", 100.0}});
  auto w = Window(1);
  TOvcPictureField* time = FieldOf(*w, "MKLKZeit");
  EXPECT_EQ(time->text(), "100,00");
  EXPECT_EQ(w->findChild<QLabel*>("LabelZeit")->text(), "Zeit (Min.)");

  QTest::mouseClick(time, Qt::RightButton);
  ASSERT_NE(w->TimeMenu(), nullptr);
  const QList<QAction*> actions = w->TimeMenu()->actions();
  ASSERT_EQ(actions.size(), 5);
  EXPECT_EQ(actions[1]->text(), "Stundenanzeige");
  actions[1]->trigger();
  w->TimeMenu()->close();
  EXPECT_EQ(state_.TimeEntryUnit, calc::kHours);  // the program-wide unit
  EXPECT_EQ(w->findChild<QLabel*>("LabelZeit")->text(), "Zeit (Std.)");
  // 100 / 60 = 1.6667 is rounded for display; multiplying the shown 1.667 by 60 would give 100.02
  // minutes.
  EXPECT_EQ(time->text(), "1,667");

  // Leaving the field unchanged keeps the minutes as they were, not 1,667 hours' worth.
  time->OnExit();
  EXPECT_DOUBLE_EQ(Real("ZEIT11"), 100);
  EXPECT_DOUBLE_EQ(w->TimeMinutes(), 100);

  // 1.5 hours × 60 = 90 minutes, stored on all three levels. An emptied field stores 0 but stays
  // empty instead of showing a zero.
  Type(*w, "MKLKZeit", "1,5");
  for (int l = 1; l <= 3; ++l) EXPECT_DOUBLE_EQ(Real("ZEIT1" + std::to_string(l)), 90) << l;
  Type(*w, "MKLKZeit", "");
  EXPECT_DOUBLE_EQ(Real("ZEIT11"), 0);
  EXPECT_TRUE(time->text().isEmpty());
}

TEST_F(PosManuelTest, NegativeValuesAreRed) {
  SetPosition({{"NETTO21", -4.0}, {"NETTO31", 4.0}});
  auto w = Window(1);
  EXPECT_EQ(TextColour(*w, "MKLKMaterial"), QColor(Qt::red));
  EXPECT_EQ(TextColour(*w, "MKLKFremdl"), QColor(Qt::black));
  // -4 + 4 = 0, and zero is not negative, so the price stays black. Once -10 is typed it is -14
  // and turns red.
  EXPECT_EQ(TextColour(*w, "MKLK_EP"), QColor(Qt::black));
  Type(*w, "MKLKFremdl", "-10");
  EXPECT_EQ(TextColour(*w, "MKLKFremdl"), QColor(Qt::red));
  EXPECT_EQ(TextColour(*w, "MKLK_EP"), QColor(Qt::red));
  EXPECT_EQ(TextColour(*w, "MKLK_GP"), QColor(Qt::red));
}

TEST_F(PosManuelTest, CopperPanelAddsTheSurchargeOfTheMaterial) {
  fkt_->SetFieldValue("KUPFERWERT", 400.0);
  ASSERT_EQ(fkt_->Update(), 0);
  Insert(*mat_, {{"M_Konto", std::string("CU-KABEL")},
                 {"Werks_Basis2", 150.0},
                 {"Werks_Gewicht2", 2.0},
                 {"Werks_Preiseinh2", 1.0},
                 {"Preiseinheit", 1.0}});
  // POS_KONTO matches the M_Konto of the material just inserted, which supplies the base value 150
  // and the weight 2 for the surcharge.
  SetPosition({{"KENNUNG", std::string("M")},
               {"POS_KONTO", std::string("CU-KABEL")},
               {"NETTO21", 10.0},
               {"MENGE01", 3.0}});
  auto w = Window(1, true);
  ASSERT_TRUE(w->WithCopper());
  // 2 x (400 - 150) / 100 per unit.
  EXPECT_DOUBLE_EQ(FieldOf(*w, "CUEinzel")->AsFloat(), 5);
  // 10 + 5 = 15 for one unit with copper, 15 × 3 = 45 for the quantity, and 5 × 3 = 15 of that is
  // copper.
  EXPECT_DOUBLE_EQ(FieldOf(*w, "EPCU")->AsFloat(), 15);
  EXPECT_DOUBLE_EQ(FieldOf(*w, "GPCU")->AsFloat(), 45);
  EXPECT_DOUBLE_EQ(FieldOf(*w, "CUGes")->AsFloat(), 15);

  // With copper already in the purchase prices there is no panel.
  TManuelPreiseServices services;
  services.Firm.mitCU = true;
  services.Firm.Kupferinkl = true;
  services.Controll = &controll_;
  TManuelPreise included(services);
  EXPECT_FALSE(included.WithCopper());
  // This window is not shown, so isVisible() would be false whatever the panel's state;
  // isVisibleTo tells whether the panel itself was hidden.
  EXPECT_FALSE(included.findChild<QWidget*>("CUPanel")->isVisibleTo(&included));
}

TEST_F(PosManuelTest, CloseAppliesThePendingChangeEscapeDropsIt) {
  SetPosition({{"NETTO21", 1.0}});
  {
    auto w = Window(1);
    // Without OnExit the 8 is in the field but not yet in the record, so the close button has to
    // apply it. NETTO53 shows that it also reaches level 3 although the window is on level 1.
    FieldOf(*w, "MKLKSonst")->SetAsString("8");
    w->findChild<QPushButton*>("BBeenden")->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(Real("NETTO53"), 8);
  }
  {
    auto w = Window(1);
    w->show();
    // The 8 saved by the first window is the stored value now; Escape must drop the 9 and leave
    // it.
    FieldOf(*w, "MKLKSonst")->SetAsString("9");
    QTest::keyClick(FieldOf(*w, "MKLKSonst"), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_DOUBLE_EQ(Real("NETTO51"), 8);
  }
}

TEST_F(PosManuelTest, EnterWalksTheEditableFieldsAndAppliesOnTheWay) {
  SetPosition({});
  auto w = Window(1);
  w->show();
  w->activateWindow();
  // QApplication::focusWidget() gives no field of this window until it is active, so the walk has
  // to wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  // The first name stands at the end again, because Return on the last field leads back to the
  // first. The loop compares neighbours, so seven names give six steps.
  const char* const walk[] = {"MKLKStdLohn", "MKLKZeit",  "MKLKMaterial", "MKLKFremdl",
                              "MKLKGeraet",  "MKLKSonst", "MKLKStdLohn"};
  FieldOf(*w, walk[0])->setFocus();
  for (size_t i = 0; i + 1 < std::size(walk); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), FieldOf(*w, walk[i + 1])) << walk[i];
  }
  QTest::keyClicks(FieldOf(*w, "MKLKStdLohn"), "55");
  QTest::keyClick(FieldOf(*w, "MKLKStdLohn"), Qt::Key_Return);
  EXPECT_DOUBLE_EQ(Real("STDLOHN1"), 55);
}

}  // namespace
}  // namespace calc_forms_test
