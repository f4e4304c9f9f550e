// The position calculation form offscreen on the real engine's files: opening (level, multipliers,
// header), the cost fields and their arithmetic, leaving (level question, posting, the price for
// the caller, repricing the project, failed updates), the totals worker's hand-over and the
// parts-list grid's wiring.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QtTest/QTest>
#include <optional>

#include "EventWait.h"
#include "OvcFields.h"
#include "btrieve_api.h"
#include "calc/core/PartsList.h"
#include "calc/forms/KalkGridModel.h"
#include "calc/tests/forms/KalkulationFixture.h"

namespace {

using kalkform_test::F;
using kalkform_test::Fields;
using kalkform_test::KalkulationTest;

TEST_F(KalkulationTest, OpensOnTheProjectsLevelAndOnLevelOneOutsideOneToThree) {
  // One position serves all five cases. The project record is rewritten before each Open because
  // the form reads the level as it opens.
  const uint32_t p = AddPosition("1", {});
  const struct {
    int64_t aufEbene;
    int level;
  } cases[] = {{0, 1}, {4, 1}, {-1, 1}, {2, 2}, {3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.aufEbene);
    SetProject({{"AUFEBENE", c.aufEbene}});
    TKalkulation& form = Open(p);
    EXPECT_EQ(form.CurrentLevel(), c.level);
    // Tabs count from 0 and levels from 1, so level 3 stands on tab 2 and the fallback level 1 on
    // tab 0.
    EXPECT_EQ(form.TabSet1()->currentIndex(), c.level - 1);
    EXPECT_EQ(form.OpeningLevel(), c.level);
  }
}

TEST_F(KalkulationTest, StoredMultipliersOfZeroOrTheTinyMarkerCountOne) {
  // In MULTIPL21 the first digit is the kind of cost and the second the level.
  // StoredMultipliers[2][1] is indexed the same way.
  SetProject({{"MULTIPL11", 0.0}, {"MULTIPL21", 0.000001}, {"MULTIPL31", 1.25}});
  TKalkulation& form = Open(AddPosition("1", {}));
  EXPECT_EQ(ShownText("KlkMulti1"), QStringLiteral("1,00000"));
  EXPECT_EQ(ShownText("KlkMulti2"), QStringLiteral("1,00000"));
  EXPECT_EQ(ShownText("KlkMulti3"), QStringLiteral("1,25000"));
  // The replacement reaches the numbers and not just the display: the stored 0.000001 is exactly
  // 1.0 in the totals, so a price multiplied by it keeps its value instead of vanishing.
  EXPECT_EQ(form.Totals().StoredMultipliers[2][1], 1.0);
}

TEST_F(KalkulationTest, TheHeaderShowsThePositionAndATotalOnlyForCountedPrintStatus) {
  // Without a factor or multiplier the net 10 is also the unit price, and quantity 2 makes the
  // total 20. Status 3 keeps the unit price but leaves the total blank; status 10 shows 0,00 and a
  // blank total; status 5 counts like 0. The blanks around the labels belong to the compared text.
  const struct {
    int64_t statDr;
    const char* label;
    const char* price;
    const char* total;
  } cases[] = {{0, "", "10,00", "20,00"},
               {3, "    alternativ        ", "10,00", ""},
               {5, "    Pauschalpreis     ", "10,00", "20,00"},
               {10, "    Zeit              ", "0,00", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statDr);
    // Numbering by status + 1 gives the four positions the distinct numbers 1, 4, 6 and 11.
    const uint32_t p =
        AddPosition(std::to_string(c.statDr + 1), {{"STATDR", c.statDr},
                                                   {"MENGE01", 2.0},
                                                   {F("NETTO", 2, 1), 10.0},
                                                   {"POSBEZ1", std::string("Rohrleitung")}});
    TKalkulation& form = Open(p);
    EXPECT_TRUE(form.PositionLoaded());
    EXPECT_EQ(form.Header("StaticPosBez1")->text(), QStringLiteral("Rohrleitung"));
    EXPECT_EQ(form.Header("StaticPosMenge")->text(), QStringLiteral("2,000"));
    EXPECT_EQ(form.Header("StaticPosEP")->text(), QString::fromLatin1(c.price));
    EXPECT_EQ(form.Header("StaticPosGP")->text(), QString::fromLatin1(c.total));
    EXPECT_EQ(form.Header("StatLabel")->text(), QString::fromLatin1(c.label));
  }
}

TEST_F(KalkulationTest, APositionThatCannotBeReadLeavesTheFormEmpty) {
  AddPosition("1", {});
  // 999999 stands for a record address that AddPosition did not return, so the read on opening
  // fails. The form still opens and shows a notice in place of the designation.
  TKalkulation& form = Open(999999);
  EXPECT_FALSE(form.PositionLoaded());
  EXPECT_EQ(form.Header("StaticPosBez1")->text(), QStringLiteral("Keine Position ausgewählt!"));
  // Leaving posts nothing and says nothing.
  EXPECT_TRUE(form.TButtonESCClick());
  EXPECT_EQ(AllMessages().toStdString(), "");
}

// Typing the wage cost derives the time from the hourly wage loaded with the overheads; an hourly
// wage of 0 leaves the time alone.
TEST_F(KalkulationTest, TypingTheWageCostDerivesTheTime) {
  for (const auto& c : calc_testing::kWageCostCases) {
    SCOPED_TRACE(testing::Message() << c.stdLohn << "/" << c.gemKosten << "/" << c.gemKostenDM);
    SetProject({{"GEMKOSTEN", c.gemKosten}, {"GEMKOSTENDM", c.gemKostenDM}});
    // The 30 minutes set beforehand make the case of an hourly wage of 0 visible: there the old
    // time has to survive, where a plain division would have no result.
    TKalkulation& form = Open(
        AddPosition(std::to_string(chain_.size() + 1),
                    {{F("STDLOHN", 1), c.stdLohn}, {F("ZEIT", 1, 1), 30.0}, {"MENGE01", 1.0}}));
    // The time is derived in the exit handler, from the cost typed. If the loaded hourly wage came
    // to 40, a cost of 120 would be 3 hours, stored as 180 minutes.
    Type(&TKalkulation::KLKNettoEnter, &TKalkulation::KLKNettoExit, 1, QStringLiteral("KLKNetto1"),
         QStringLiteral("120,00"));
    EXPECT_NEAR(controll::NumberOf(form.PositionView(), F("ZEIT", 1, 1)), c.minutes, 1e-6);
    EXPECT_FALSE(form.PanelNetto()->isVisible());
    EXPECT_EQ(form.Label11()->text(), QStringLiteral("Netto"));
  }
}

TEST_F(KalkulationTest, TheTimeIsTypedAndShownInTheEntryUnit) {
  state_.TimeEntryUnit = 4;  // industrial hours
  // ZEIT holds minutes whatever unit is shown. 90.5 / 60 is 1.508, shown as 1,51 in industrial
  // hours.
  TKalkulation& form = Open(AddPosition("1", {{F("ZEIT", 1, 1), 90.5}}));
  EXPECT_EQ(form.LabelZeit()->text(), QStringLiteral("Zeit / IStd"));
  EXPECT_EQ(ShownText("KLKZeit1"), QStringLiteral("1,51"));
  // Choosing a unit in the menu changes the shared state as well as the label and the field, while
  // the position's minutes are the same as before.
  form.TimeUnitMenuClick(1);
  EXPECT_EQ(state_.TimeEntryUnit, 1);
  EXPECT_EQ(form.LabelZeit()->text(), QStringLiteral("Zeit / Std."));
  EXPECT_EQ(ShownText("KLKZeit1"), QStringLiteral("1,50"));

  // In unit 3 a hundred parts make an hour: 150 typed is 1.5 hours, so 90 minutes are stored and
  // the field shows 150,00 again.
  form.TimeUnitMenuClick(3);
  form.KLKZeit1Enter();
  QLineEdit* zeit = form.Field(QStringLiteral("KLKZeit1"));
  zeit->selectAll();
  QTest::keyClicks(zeit, QStringLiteral("150"));
  form.KLKZeit1Exit();
  EXPECT_NEAR(controll::NumberOf(form.PositionView(), F("ZEIT", 1, 1)), 90, 1e-9);
  EXPECT_EQ(ShownText("KLKZeit1"), QStringLiteral("150,00"));
}

// Switching the level shows that level's values and its fixed-price mode.
TEST_F(KalkulationTest, TheLevelTabsShowEachLevelWithItsFixedPriceMode) {
  // F takes the kind of cost and then the level for NETTO, but the level alone for FESTON and
  // PREIS. Only level 2 has a fixed price here, so the mode has to change with the tab.
  TKalkulation& form = Open(AddPosition("1", {{F("NETTO", 2, 1), 10.0},
                                              {F("NETTO", 2, 2), 12.0},
                                              {F("FESTON", 2), std::string("True")},
                                              {F("PREIS", 2), 30.0}}));
  EXPECT_EQ(form.Label13()->text(), QStringLiteral("Brutto"));
  EXPECT_DOUBLE_EQ(Shown("KLKNetto2"), 10);
  form.TabSet1()->setCurrentIndex(1);
  EXPECT_EQ(form.CurrentLevel(), 2);
  EXPECT_TRUE(form.FixedPriceMode());
  EXPECT_EQ(form.Label13()->text(), QStringLiteral("Festpreis"));
  EXPECT_TRUE(form.Label13()->font().bold());
  EXPECT_DOUBLE_EQ(Shown("KLKNetto2"), 12);
  // A fixed price is the value total; its difference runs against the costs.
  EXPECT_DOUBLE_EQ(Shown("KlkBruttoG"), 30);
  // 30 fixed price less 12 net gives 18. Nothing is multiplied here, since the fixed price
  // replaces the calculated gross.
  EXPECT_DOUBLE_EQ(Shown("KLKDiffG"), 18);
  EXPECT_EQ(form.Header("StaticPosEP")->text(), QStringLiteral("30,00"));
  // Going back checks that neither the mode nor the heading of level 2 sticks to a level without a
  // fixed price.
  form.TabSet1()->setCurrentIndex(0);
  EXPECT_FALSE(form.FixedPriceMode());
  EXPECT_EQ(form.Label13()->text(), QStringLiteral("Brutto"));
  EXPECT_DOUBLE_EQ(Shown("KLKNetto2"), 10);
}

TEST_F(KalkulationTest, DifferencesAreShownPerUnitOrTimesTheQuantity) {
  // Cost 2 is 10 x 1.2 = 12, a difference of +2; cost 3 is 5 x 0.8 = 4, a difference of -1.
  // Together that is 16 gross on 15 net, so the difference is 1 and the overall factor 16 / 15 =
  // 1,067.
  TKalkulation& form = Open(AddPosition("1", {{"MENGE01", 3.0},
                                              {F("NETTO", 2, 1), 10.0},
                                              {F("FAKTOR", 2, 1), 1.2},
                                              {F("NETTO", 3, 1), 5.0},
                                              {F("FAKTOR", 3, 1), 0.8}}));
  EXPECT_EQ(form.Label14()->toolTip(), QStringLiteral("Anzeige Differenz*Menge = Klick!"));
  EXPECT_DOUBLE_EQ(Shown("KLKDiff2"), 2);
  EXPECT_DOUBLE_EQ(Shown("KLKDiff3"), -1);
  EXPECT_DOUBLE_EQ(Shown("KLKDiffG"), 1);
  const QString factor = ShownText("KLKFaktorG");
  EXPECT_EQ(factor, QStringLiteral("1,067"));

  // Each click on the label toggles the display. Times the quantity 3 the differences become 6, -3
  // and 3, while the factor is a ratio and must not move with the quantity.
  form.Label14Click();
  EXPECT_EQ(form.Label14()->text(), QStringLiteral("Diff.*Menge"));
  EXPECT_EQ(form.Label14()->toolTip(), QStringLiteral("Differenz pro Einheit = Klick!"));
  EXPECT_DOUBLE_EQ(Shown("KLKDiff2"), 6);
  EXPECT_DOUBLE_EQ(Shown("KLKDiff3"), -3);
  EXPECT_DOUBLE_EQ(Shown("KLKDiffG"), 3);
  EXPECT_EQ(ShownText("KLKFaktorG"), factor);
  // The sign decides the colour of a difference: -3 is red, 6 is black.
  EXPECT_EQ(form.Field(QStringLiteral("KLKDiff3"))->palette().color(QPalette::Text),
            QColor(Qt::red));
  EXPECT_EQ(form.Field(QStringLiteral("KLKDiff2"))->palette().color(QPalette::Text),
            QColor(Qt::black));

  form.Label14Click();
  // The heading is compared with its two trailing blanks. The hint after switching back is worded
  // differently from the one shown on opening, so the two texts are checked separately.
  EXPECT_EQ(form.Label14()->text(), QStringLiteral("Differenz  "));
  EXPECT_EQ(form.Label14()->toolTip(), QStringLiteral("Differenz*Menge anzeigen = Klick!"));
  EXPECT_DOUBLE_EQ(Shown("KLKDiff2"), 2);
}

TEST_F(KalkulationTest, LeavingPostsThePositionAndHandsTheUnitPriceToTheCaller) {
  const uint32_t p = AddPosition("1", {{"MENGE01", 2.0}, {F("FAKTOR", 2, 1), 2.0}});
  TKalkulation& form = Open(p);
  int calls = 0;
  double price = 0;
  QString field;
  // The handler has to be set before the form is left, as it is called from there. It gets the
  // form's own view of the position, not a copy, which the address comparison checks.
  form.OnPriceChanged = [&](TKalkulation* sender, const QString& name, TVAccess& view,
                            double value) {
    ++calls;
    EXPECT_EQ(sender, &form);
    EXPECT_EQ(&view, &form.PositionView());
    field = name;
    price = value;
  };
  Type(&TKalkulation::KLKNettoEnter, &TKalkulation::KLKNettoExit, 2, QStringLiteral("KLKNetto2"),
       QStringLiteral("12,50"));
  // Nothing is posted before leaving.
  EXPECT_EQ(Stored(p, F("NETTO", 2, 1)), 0);
  // Leaving posts the position and reports the price once: 12.5 net x factor 2 = 25. The same 25
  // has to be found in the record as PREIS of level 1.
  EXPECT_TRUE(form.TButtonESCClick());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(field, QStringLiteral("EP"));
  EXPECT_DOUBLE_EQ(price, 25);
  EXPECT_DOUBLE_EQ(Stored(p, F("NETTO", 2, 1)), 12.5);
  EXPECT_DOUBLE_EQ(Stored(p, F("PREIS", 1)), 25);
  // No multiplier was touched, so leaving neither writes the project record nor reprices other
  // positions.
  EXPECT_FALSE(form.PositionsRecalculated());
  EXPECT_FALSE(form.FKTUpdated());
  EXPECT_FALSE(form.isVisible());
}

// A multiplier typed on the page "Endpreis" of level l.
void TypeMultiplier(TKalkulation& form, int level, const QString& text) {
  // The order matters: page, then level tab, then text. EPKMult1 is one field shared by the
  // levels, so the tab standing when the text is typed decides whose multiplier is overwritten.
  if (form.PageControl1()->currentIndex() != TKalkulation::kPageEndpreis)
    form.PageControl1()->setCurrentIndex(TKalkulation::kPageEndpreis);
  form.TabSet2()->setCurrentIndex(level - 1);
  QLineEdit* field = form.Field(QStringLiteral("EPKMult1"));
  field->selectAll();
  QTest::keyClicks(field, text);
  // The exit handler is called directly and takes over the typed text; without it the keys would
  // change only the field. The argument 1 is the number at the end of EPKMult1.
  form.EPKMultExit(1);
}

TEST_F(KalkulationTest, ChangedMultipliersOfLevelsOneAndThreeRepriceEveryPositionOnThoseLevels) {
  // The 99 on level 2 is a marker. Repricing that level would turn it into 30, its net cost, so a
  // 99 found afterwards proves the level was left alone.
  const Fields costs = {{F("NETTO", 1, 1), 10.0},
                        {F("NETTO", 1, 2), 30.0},
                        {F("NETTO", 1, 3), 20.0},
                        {F("PREIS", 2), 99.0}};
  const uint32_t p1 = AddPosition("1", costs);
  const uint32_t p2 = AddPosition("2", costs);
  // This entry of another kind sits between the positions, so the repricing has to get past it to
  // reach number 4.
  AddPosition("3", {}, "T");
  const uint32_t p3 = AddPosition("4", costs);
  // The form opens the second position, so that one lies before it and one after it: repricing
  // must cover the whole project and not just what follows.
  TKalkulation& form = Open(p2);
  TypeMultiplier(form, 1, QStringLiteral("1,1"));
  EXPECT_EQ(ShownText("EPKMult1"), QStringLiteral("1,10000"));
  TypeMultiplier(form, 3, QStringLiteral("1,2"));
  // The last multiplier was typed on level 3, so the tab of this page is put back to level 1
  // before the page is changed.
  form.TabSet2()->setCurrentIndex(0);
  form.PageControl1()->setCurrentIndex(TKalkulation::kPagePosition);
  // Switching pages wrote the multipliers; the level is the one of opening: no question.
  EXPECT_TRUE(form.FKTUpdated());
  ASSERT_TRUE(form.TButtonESCClick());
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_TRUE(form.PositionsRecalculated());
  for (uint32_t p : {p1, p2, p3}) {
    SCOPED_TRACE(p);
    // Level 1 is 10 x 1.1 = 11 and level 3 is 20 x 1.2 = 24.
    EXPECT_DOUBLE_EQ(Stored(p, F("PREIS", 1)), 11);
    EXPECT_DOUBLE_EQ(Stored(p, F("PREIS", 3)), 24);
    EXPECT_DOUBLE_EQ(Stored(p, F("PREIS", 2)), 99);
  }
  // One multiplier is read through the open view and the other from the stored project, so both
  // the view in memory and the record are checked.
  EXPECT_NEAR(controll::NumberOf(*fkt_, "MULTIPL11"), 1.1, 1e-9);
  EXPECT_NEAR(StoredProjectNumber("MULTIPL13"), 1.2, 1e-9);
}

// Leaving on level 2 after opening on level 1 with the wage multiplier of level 1 changed: "Ja"
// keeps level 2 for the project and reprices levels 1 and 2; "Nein" keeps level 1 and still
// reprices the level whose multiplier changed.
TEST_F(KalkulationTest, LeavingOnAnotherLevelAsksWhetherTheProjectKeepsIt) {
  // preis2 is what a position other than the form's own ends with on level 2: 30 if that level is
  // repriced, the marker 99 if not.
  const struct {
    MessageAnswer answer;
    int aufEbene;
    double preis2;
  } cases[] = {{MessageAnswer::Yes, 2, 30}, {MessageAnswer::No, 1, 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.answer));
    // The first pass leaves the project on level 2 with a changed multiplier. Project and shared
    // state are therefore both put back, or the second pass would open on level 2 and ask nothing.
    SetProject({{"AUFEBENE", int64_t(1)}, {"MULTIPL11", 0.0}});
    state_.CurrentCalcLevel = 1;
    chain_.clear();
    const Fields costs = {
        {F("NETTO", 1, 1), 10.0}, {F("NETTO", 1, 2), 30.0}, {F("PREIS", 2), 99.0}};
    const uint32_t p1 = AddPosition(std::to_string(positions_ + 1), costs);
    const uint32_t p2 = AddPosition(std::to_string(positions_ + 2), costs);
    // positions_ runs on over the passes, so the positions of the second pass get numbers of their
    // own.
    positions_ += 2;
    TKalkulation& form = Open(p1);
    TypeMultiplier(form, 1, QStringLiteral("1,1"));
    // The page is changed first, which writes the new multiplier. The level tab of the position
    // page is then switched, and that difference from the opening level brings up the question.
    form.PageControl1()->setCurrentIndex(TKalkulation::kPagePosition);
    form.TabSet1()->setCurrentIndex(1);
    ASSERT_EQ(form.CurrentLevel(), 2);
    messages_->Clear();
    // The answer has to be waiting before the form is left, because the question is asked inside
    // that call. Clearing the list just before lets the count of one message speak for the leave
    // alone.
    messages_->QueueAnswer(c.answer);
    ASSERT_TRUE(form.TButtonESCClick());
    ASSERT_EQ(messages_->Messages().size(), 1u) << AllMessages().toStdString();
    EXPECT_EQ(messages_->Messages()[0].text,
              QStringLiteral("Die Ebene wurde geändert!\rAktuelle Ebene für das Projekt "
                             "verwenden?\r\rAchtung: Bei Ebenenwechsel werden\ralle Festpreise "
                             "gelöscht!"));
    // The answer has to reach both the stored project and the shared state, which must not
    // disagree about the level.
    EXPECT_EQ(StoredProject("AUFEBENE"), std::to_string(c.aufEbene));
    EXPECT_EQ(state_.CurrentCalcLevel, c.aufEbene);
    EXPECT_TRUE(form.PositionsRecalculated());
    EXPECT_TRUE(form.FKTUpdated());
    // The form's own position was calculated on level 2 while it was shown.
    EXPECT_DOUBLE_EQ(Stored(p1, F("PREIS", 1)), 11);
    EXPECT_DOUBLE_EQ(Stored(p1, F("PREIS", 2)), 30);
    EXPECT_DOUBLE_EQ(Stored(p2, F("PREIS", 1)), 11);
    EXPECT_DOUBLE_EQ(Stored(p2, F("PREIS", 2)), c.preis2);
  }
}

// An update that fails is shown, the form stays open, and nothing after it runs: no project
// record written (FKTUpdated stays false), no position repriced. A failure while the project is
// repriced undoes the positions repriced before it.
TEST_F(KalkulationTest, AFailedUpdateOfPositionOrProjectKeepsTheFormOpen) {
  // The cases count the updates made while leaving: 1 the form's position, 2 the project, 3 the
  // first repriced position, 4 the second. The case that gets as far as writing the project must
  // stay last, as MULTIPL11 is not reset between passes and its 1.1 would otherwise be the next
  // starting value.
  const struct {
    int failingUpdate;  // 1 the form's position, 2 the project, 3 and on the repriced positions
    const char* message;
    bool fktUpdated;
  } cases[] = {{1, "Die Position konnte nicht gespeichert werden (Status 84).", false},
               {2, "Das Projekt konnte nicht gespeichert werden (Status 84).", false},
               {4, "Die Position %1 konnte nicht aktualisiert werden (Status 84).", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failingUpdate);
    chain_.clear();
    const uint32_t p1 = AddPosition(std::to_string(positions_ + 1), {{F("NETTO", 1, 1), 10.0}});
    const uint32_t p2 = AddPosition(std::to_string(positions_ + 2), {{F("NETTO", 1, 1), 10.0}});
    const uint32_t p3 = AddPosition(std::to_string(positions_ + 3), {{F("NETTO", 1, 1), 10.0}});
    positions_ += 3;
    TKalkulation& form = Open(p1);
    // The form is left with this page still showing. Unlike a change back to the position page,
    // that keeps the new multiplier unwritten until the leave, so the project update falls among
    // the counted ones.
    form.PageControl1()->setCurrentIndex(TKalkulation::kPageEndpreis);
    TypeMultiplier(form, 1, QStringLiteral("1,1"));
    messages_->Clear();
    int updates = 0;
    {
      // The tap answers the chosen update with status 84 and returns no status for other
      // operations. It lives only in this block, so the records read below and the preparation of
      // the next pass are not affected.
      controll_test::EngineTap tap([&](uint16_t operation, const char*) -> std::optional<int16_t> {
        if (operation == btrieve::op::kUpdate && ++updates == c.failingUpdate) return int16_t(84);
        return std::nullopt;
      });
      EXPECT_FALSE(form.TButtonESCClick());
    }
    QString message = QString::fromUtf8(c.message);
    // positions_ was already raised by 3, so positions_ - 1 is the number of the second position,
    // the one whose update is the fourth.
    if (message.contains(QStringLiteral("%1"))) message = message.arg(positions_ - 1);
    EXPECT_EQ(Texts(MessageKind::Error), QStringList(message));
    EXPECT_TRUE(form.isVisible());
    // The undo covers the positions but not the project: when repricing fails, the record already
    // holds 1.1 and FKTUpdated stays true.
    EXPECT_EQ(form.FKTUpdated(), c.fktUpdated);
    EXPECT_NEAR(StoredProjectNumber("MULTIPL11"), c.fktUpdated ? 1.1 : 0, 1e-9);
    // The form's own position was posted before (with the multiplier it was shown with).
    EXPECT_EQ(Stored(p1, F("PREIS", 1)), c.failingUpdate == 1 ? 0 : 10);
    // In the last case update 3 had already repriced the first position to 11. The undo brings it
    // back to the 10 posted on leaving, and the other two never get a price.
    EXPECT_EQ(Stored(p2, F("PREIS", 1)), 0);
    EXPECT_EQ(Stored(p3, F("PREIS", 1)), 0);
  }
}

TEST_F(KalkulationTest, TheWorkersTotalsAreTheSumsOverTheProjectsPositions) {
  // With QuickKalk off, opening the form starts the totals worker without being asked.
  firm_.QuickKalk = false;
  SetProject({{"MULTIPL21", 1.5}});
  const uint32_t p1 = AddPosition("1", {{"MENGE01", 2.0}, {F("NETTO", 2, 1), 10.0}});
  AddPosition("2", {{"MENGE01", 3.0},
                    {F("NETTO", 1, 1), 5.0},
                    {F("NETTO", 2, 1), 4.0},
                    {F("FAKTOR", 2, 1), 1.25},
                    {F("ZEIT", 1, 1), 20.0}});
  // An alternative position counts in no total.
  AddPosition("3", {{"MENGE01", 1.0}, {"STATDR", int64_t(3)}, {F("NETTO", 2, 1), 100.0}});
  TKalkulation& form = Open(p1);
  // Opening serves events, so a quick worker may already be done; both change in one handler.
  EXPECT_EQ(form.Beenden()->isEnabled(), !form.TotalsRunning());
  // The result is handed over through the event loop, so the test has to serve events; merely
  // waiting would leave TotalsRunning true.
  ASSERT_TRUE(ServeEventsUntil([&] { return !form.TotalsRunning(); }, 10000, 10));
  EXPECT_TRUE(form.Beenden()->isEnabled());
  const calc::ProjectTotals& t = form.Totals();
  // Three sums with growing detail: net is quantity x cost, the gross by factor adds the
  // position's factor (4 x 1.25 = 5), and the gross adds the project multiplier 1.5 as well (10
  // becomes 15, 5 becomes 7.5).
  EXPECT_DOUBLE_EQ(t.ProjectNet[1][1], 3 * 5.0);
  EXPECT_DOUBLE_EQ(t.ProjectNet[2][1], 2 * 10.0 + 3 * 4.0);
  EXPECT_DOUBLE_EQ(t.ProjectGrossByFactor[2][1], 2 * 10.0 + 3 * 5.0);
  EXPECT_DOUBLE_EQ(t.ProjectGross[2][1], 2 * 15.0 + 3 * 7.5);
  EXPECT_DOUBLE_EQ(t.WageTime[1], 3 * 20.0);
  // 2 x 15 + 3 x 7.5 = 52.5, which is 20.5 above the net 32. With the wage of 3 x 5 = 15 the
  // project comes to 67.5.
  EXPECT_DOUBLE_EQ(Shown("GGes2"), 52.5);
  EXPECT_DOUBLE_EQ(Shown("GGesDif2"), 52.5 - 32);
  EXPECT_DOUBLE_EQ(Shown("GGes"), 52.5 + 15);
  // 3 x 20 minutes are 60, shown as one hour.
  EXPECT_EQ(form.GesamtZeit()->text(), QStringLiteral("1:00 S"));
  EXPECT_EQ(form.windowTitle(),
            QStringLiteral("Kalkulation         Los 01: 67,50   Titel 1: 67,50"));
}

TEST_F(KalkulationTest, WithQuickKalkThePanelCoversTheProjectColumnsUntilAsked) {
  const uint32_t p1 = AddPosition("1", {{"MENGE01", 2.0}, {F("NETTO", 2, 1), 10.0}});
  TKalkulation& form = Open(p1);
  EXPECT_TRUE(form.PanOhneBerechnung()->isVisible());
  // Here opening starts no worker, so the form can be left at once; the click on the button below
  // is what starts the calculation.
  EXPECT_FALSE(form.TotalsRunning());
  EXPECT_TRUE(form.Beenden()->isEnabled());
  form.SbutKalkJetzt()->click();
  EXPECT_FALSE(form.SbutKalkJetzt()->isEnabled());
  EXPECT_EQ(form.PanOhneBerechnungText()->text(),
            QStringLiteral("Bitte warten Sie, die Berechnung wird durchgeführt..."));
  // Once the worker is done the panel goes away and uncovers the project column, here 2 x 10 = 20.
  ASSERT_TRUE(ServeEventsUntil([&] { return !form.TotalsRunning(); }, 10000, 10));
  EXPECT_FALSE(form.PanOhneBerechnung()->isVisible());
  EXPECT_DOUBLE_EQ(Shown("GGes2"), 20);
}

// ---- The parts-list grid

class KalkulationGridTest : public KalkulationTest {
 protected:
  // Position 1 with a material row (4,90, no time) and a wage row (30 minutes at 40,00) in its
  // list; its costs hold the list's sums.
  TKalkulation& OpenWithList(const std::string& posNr = "1") {
    // The costs must match the rows added below: 30 minutes at 40 an hour are 20 wage, and the
    // material is 4.9. An edit takes the old sums out and puts the new ones in, so any mismatch
    // here would remain in the results.
    const uint32_t p = AddPosition(posNr, {{"MENGE01", 1.0},
                                           {F("NETTO", 1, 1), 20.0},
                                           {F("NETTO", 2, 1), 4.9},
                                           {F("ZEIT", 1, 1), 30.0},
                                           {F("STDLOHN", 1), 40.0}});
    position_ = p;
    AddPartsRow(posNr, 1, "M", "CU15", "Kupferrohr", 1, 2, 4.9);
    // In a wage row the quantity is the time in minutes, which is why 30 is found again under
    // Menge1.
    AddPartsRow(posNr, 2, "L", "MONT", "Monteur", 30, 1, 40);
    return Open(p, TKalkulation::kPartsListMode);
  }

  // Grid rows count from 1, as in CellText, but model indexes from 0, hence the row - 1.
  QModelIndex Cell(int row, int column) { return form_->GridModel()->index(row - 1, column); }

  // Edits the cell through the grid's editor: false when no editor opened.
  bool EditCell(int row, int column, const QString& text) {
    QTableView* grid = form_->OvcTable1();
    grid->setCurrentIndex(Cell(row, column));
    grid->edit(Cell(row, column));
    // The model may refuse the cell, in which case no editor exists and the caller gets false.
    // True says only that an editor opened and Return was pressed, not that the value was
    // accepted.
    auto* editor = grid->findChild<QLineEdit*>(QStringLiteral("CellEditor"));
    if (!editor) return false;
    editor->selectAll();
    // insert replaces the selected text in one go; Return then commits it.
    editor->insert(text);
    QTest::keyClick(editor, Qt::Key_Return);
    return true;
  }

  double PosValue(const std::string& field) {
    return controll::NumberOf(form_->PositionView(), field);
  }

  uint32_t position_ = 0;
};

TEST_F(KalkulationGridTest, TheGridShowsTheLoadedListOnItsLevel) {
  TKalkulation& form = OpenWithList();
  const calc::KalkGridModel& model = *form.GridModel();
  // The row count is fixed and does not follow the list: row 3 exists but shows empty cells.
  EXPECT_EQ(model.rowCount(), 199);
  EXPECT_EQ(model.headerData(calc::ColBezeichnung, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("Bezeichnung"));
  EXPECT_EQ(model.CellText(1, calc::ColKZ), QStringLiteral("M"));
  EXPECT_EQ(model.CellText(1, calc::ColMenge), QStringLiteral("1,000"));
  EXPECT_EQ(model.CellText(1, calc::ColBezeichnung), QStringLiteral("Kupferrohr"));
  EXPECT_EQ(model.CellText(2, calc::ColGesPreis), QStringLiteral("20,00"));
  EXPECT_EQ(model.CellText(3, calc::ColMenge), QString());
  EXPECT_FALSE(model.flags(Cell(1, calc::ColEP)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model.flags(Cell(1, calc::ColMenge)) & Qt::ItemIsEditable);
  // The net split panel: the list's sums beside the position's costs.
  form.ShowPartsListNet();
  // The list accounts for the whole 4.9 of cost 2, and KLKGesNetto2 shows 0.
  EXPECT_DOUBLE_EQ(Shown("KLKStkNetto1"), 20);
  EXPECT_DOUBLE_EQ(Shown("KLKStkNetto2"), 4.9);
  EXPECT_DOUBLE_EQ(Shown("KLKGesNetto2"), 0);
}

TEST_F(KalkulationGridTest, ARefusedEditIsShownAndChangesNothing) {
  TKalkulation& form = OpenWithList();
  // The material row has no time, so a wage cannot be entered in it. The refusal comes before an
  // editor opens, as a plain information message.
  EXPECT_FALSE(EditCell(1, calc::ColLohn, QStringLiteral("5")));
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList(QStringLiteral("Lohneingabe bei fehlender Zeit nicht möglich.")));
  EXPECT_TRUE(form.Toolbar()->isEnabled());
  EXPECT_NEAR(PosValue(F("NETTO", 2, 1)), 4.9, 1e-9);
  EXPECT_NEAR(PosValue(F("NETTO", 1, 1)), 20, 1e-9);
  EXPECT_FALSE(form.PartsListChanged());
}

// A quantity edit takes the old sums out of the position and puts the new ones in; leaving
// stores the list.
TEST_F(KalkulationGridTest, AnEditRunsTheProtocolAndLeavingStoresTheList) {
  TKalkulation& form = OpenWithList();
  // Doubling the quantity gives 4.9 - 4.9 + 2 x 4.9 = 9.8. The wage row is not touched, so its 20
  // must come out of the exchange of sums unchanged.
  ASSERT_TRUE(EditCell(1, calc::ColMenge, QStringLiteral("2")));
  EXPECT_EQ(form.GridModel()->CellText(1, calc::ColMenge), QStringLiteral("2,000"));
  EXPECT_NEAR(PosValue(F("NETTO", 2, 1)), 9.8, 1e-9);
  EXPECT_NEAR(PosValue(F("NETTO", 1, 1)), 20, 1e-9);
  EXPECT_TRUE(form.PartsListChanged());
  EXPECT_TRUE(form.Toolbar()->isEnabled());
  ASSERT_TRUE(form.TButtonESCClick());
  EXPECT_EQ(StoredRows("Menge1"), (std::vector<double>{2, 30}));
  EXPECT_NEAR(Stored(position_, F("NETTO", 2, 1)), 9.8, 1e-9);
}

// Closing the window otherwise asks when the list changed: "Ja" stores like "Be&enden", "Nein"
// drops the change.
TEST_F(KalkulationGridTest, ClosingAChangedListAsksWhetherToStoreIt) {
  for (MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
    SCOPED_TRACE(int(answer));
    // Deleting the first record until none is found empties the table, so StoredRows sees only the
    // rows of this pass. pma_ may still be null, hence the test.
    if (pma_)
      while (pma_->GetFirst() == 0) pma_->Delete();
    chain_.clear();
    TKalkulation& form = OpenWithList(std::to_string(++positions_));
    ASSERT_TRUE(EditCell(1, calc::ColMenge, QStringLiteral("3")));
    messages_->Clear();
    messages_->QueueAnswer(answer);
    // close() takes the path of the window's own close button rather than that of TButtonESCClick,
    // and this is where the question is asked.
    form.close();
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].text,
              QStringLiteral("Die Stückliste wurde geändert!\r\rÄnderungen speichern?"));
    EXPECT_EQ(StoredRows("Menge1"),
              (std::vector<double>{answer == MessageAnswer::Yes ? 3.0 : 1.0, 30}));
    // The answer governs the position as well as the list: 3 x 4.9 = 14.7 is stored with "Ja",
    // while "Nein" leaves the record at 4.9.
    EXPECT_NEAR(Stored(position_, F("NETTO", 2, 1)), answer == MessageAnswer::Yes ? 14.7 : 4.9,
                1e-9);
  }
}

TEST_F(KalkulationGridTest, ACatalogueItemTakenOverIsAddedToThePositionsCosts) {
  TKalkulation& form = OpenWithList();
  // The reference is taken from a released pointer, and owner on the next line takes over deleting
  // the view at the end of the test.
  TVAccess& mat = *OpenView("TestMAT", "MAT_Table", kTableMaterial).release();
  std::unique_ptr<TVAccess> owner(&mat);
  mat.Clear();
  mat.SetFieldValue("M_Konto", std::string("PF15"));
  mat.SetFieldValue("Bezeichn", std::string("Pressfitting"));
  mat.SetFieldValue("Einheit", std::string("Stk"));
  mat.SetFieldValue("Einkauf", 3.8);
  mat.SetFieldValue("PreisEinheit", 1.0);
  // The item must be in the table first: its position is what the takeover is given to find the
  // record.
  ASSERT_EQ(mat.Insert(), 0);
  // Row 3 is the first empty one. The item goes into the active row, so setting this cell keeps
  // the two existing rows intact.
  form.SetActiveCell(3, calc::ColKZ);
  form.TakeOverCatalogueItem(QStringLiteral("M"), mat.Position());
  EXPECT_EQ(form.GridModel()->CellText(3, calc::ColNummer), QStringLiteral("PF15"));
  EXPECT_NEAR(PosValue(F("NETTO", 2, 1)), 4.9 + 3.8, 1e-9);
  // The purchase price is added on level 2 too. That level had no cost before, so it shows the
  // bare 3.8, while level 1 comes to 8.7.
  EXPECT_NEAR(PosValue(F("NETTO", 2, 2)), 3.8, 1e-9);
  EXPECT_TRUE(form.PartsListChanged());
}

}  // namespace
