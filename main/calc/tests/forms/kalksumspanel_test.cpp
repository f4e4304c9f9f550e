// The sums panel of the pages "Titel", "Los" and "Endpreis" over a small row list: its fields and
// masks, what it shows, edits by typing and leaving, the wanted totals, the keys, the commits and,
// on a project record, storing end multipliers, the copper values and the sums text.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "OvcFields.h"
#include "calc/forms/KalkSumsPanel.h"
#include "calc/tests/CalcFixture.h"
#include "calc/tests/KalkSheetsFixture.h"

namespace {

using calc::SumsPage;
using calc_test::Cost;
using calc_test::TestRowStore;

// The tests compare the whole text, line breaks included, so any change of wording has to be made
// here too.
const QString kEndSumQuestion = QStringLiteral(
    "HINWEIS!\r\rDurch Endpreiskalkulation können\rRundungsdifferenzen entstehen!\rBei "
    "Abweichungen vom Sollwert bitte\rMultiplikator oder Positionspreis ändern!\r\rÄnderungen "
    "übernehmen!?");

// What the panel asks of the window, recorded.
struct HostRecord {
  // All zero at first; ResetTitleLotMultipliers sets the lot's to 1 before the lot page is shown.
  calc::KalkMultipliers title = {}, lot = {}, end = {};
  calc::TKalkZeile current;  // the window's copy of the current row
  // -1 stands for no current row; LotPage sets 0, the row of lot 01.
  int index = -1;
  int closed = 0;
  int positionShown = 0;
  std::vector<bool> busy;
  TVAccess* project = nullptr;

  // The host keeps pointers into this record, the store and the firm settings, so these must stay
  // in place for as long as the panel lives.
  calc::KalkSheetHost Host(TestRowStore& store, const TFirmSettings& firm) {
    calc::KalkSheetHost h;
    h.Store = &store;
    h.Firm = &firm;
    h.TitleMult = &title;
    h.LotMult = &lot;
    h.EndMult = &end;
    // The return type is spelled out because a plain lambda would return a copy, and the panel's
    // changes to the row would be lost.
    h.CurrentRow = [this]() -> calc::TKalkZeile& { return current; };
    h.CurrentIndex = [this] { return index; };
    h.CloseWindow = [this] { ++closed; };
    h.ShowPosition = [this] { ++positionShown; };
    h.SetBusy = [this](bool on) { busy.push_back(on); };
    // The pointer is read at the time of the call, so it may be set after the host was built.
    h.Project = [this] { return project; };
    return h;
  }
};

TOvcPictureField* FieldOf(const TKalkSumsPanel& panel, const char* name) {
  auto* field = panel.findChild<TOvcPictureField*>(QLatin1String(name));
  EXPECT_NE(field, nullptr) << name;
  return field;
}

// The user types text over the field's content (the focus stays in it).
void TypeInto(TKalkSumsPanel& panel, const char* name, const QString& text) {
  TOvcPictureField* field = FieldOf(panel, name);
  field->setFocus();
  // Selecting the old content first makes the typed text replace it instead of adding to it.
  field->selectAll();
  QTest::keyClicks(field, text);
}

// The panel runs as a real active window over a store in memory, with rec_ recording what it asks
// of its host. A test sets the firm, totals or index first, shows a page, types, and moves the
// focus to make the edit count.
class SumsPanelTest : public calc_test::SheetsFixture {
 protected:
  void SetUp() override {
    SheetsFixture::SetUp();
    // Lot 01 with two positions, then lot 02.
    calc::TKalkZeile lot = calc_test::LotRow(QStringLiteral("01"));
    // Kinds 1 and 2 carry factor 1.2 on 1000 and 500; kind 6 adds 300 without cost. That makes
    // 1500 net and 2100 gross, of which 1800 can be multiplied.
    lot.Netto[1][1] = 1000;
    lot.Wert[1][1] = 1200;
    lot.Faktor[1][1] = 1.2;
    lot.Netto[2][1] = 500;
    lot.Wert[2][1] = 600;
    lot.Faktor[2][1] = 1.2;
    lot.Wert[6][1] = 300;
    store_.rows = {lot, calc_test::PositionRow("01", "1", 1, {Cost{1, 100, 1.2}}),
                   calc_test::PositionRow("01", "1", 1, {Cost{1, 50, 1.5}}),
                   calc_test::LotRow(QStringLiteral("02"))};
    firm_.MwStS[0] = 19;
  }
  void TearDown() override {
    // The panel goes first, while the fixture parts it points to still exist.
    panel_.reset();
    SheetsFixture::TearDown();
  }

  // The panel shown as a window of its own, active, so that the focus moves as for the user.
  TKalkSumsPanel& Panel() {
    panel_ = std::make_unique<TKalkSumsPanel>(rec_.Host(store_, firm_));
    panel_->ClearMarks();
    panel_->show();
    panel_->activateWindow();
    // Focus moves for real only in an active window, and the edits in these tests count through
    // focus changes.
    EXPECT_TRUE(QTest::qWaitForWindowActive(panel_.get()));
    return *panel_;
  }
  // The lot row 0 as the current row of the page "Los".
  TKalkSumsPanel& LotPage() {
    // The index is set before the panel is created and shown, so that the page finds lot 01.
    rec_.index = 0;
    TKalkSumsPanel& p = Panel();
    // This brings the multipliers to 1 before they are shown; it also removes what an earlier
    // round of a test has left.
    p.ResetTitleLotMultipliers();
    p.ShowLotSums();
    return p;
  }
  QString Text(const char* name) const { return FieldOf(*panel_, name)->text(); }

  HostRecord rec_;
  std::unique_ptr<TKalkSumsPanel> panel_;
};

TEST_F(SumsPanelTest, FieldsMasksAndWhatCanBeEdited) {
  TKalkSumsPanel& p = Panel();
  EXPECT_EQ(p.objectName(), "PanelGES");
  const QString amount = "#,###,###.##", gross = "##,###,###.##", factor = "#.###",
                multiplier = "##.#####";
  struct Case {
    const char* name;
    QString mask;
    bool editable;
  };
  // The spelling matters: EPKNettoG_MwsT ends differently from the other VAT fields, and findChild
  // compares names with their case.
  const Case cases[] = {
      {"EPKNetto1", amount, false},      {"EPKFaktor5", factor, false},
      {"EPKBrutto3", gross, false},      {"EPKDiff4", amount, false},
      {"EPKMult1", multiplier, true},    {"EPKMult5", multiplier, true},
      {"EPKBruttoN2", gross, false},     {"EPKDiffN5", amount, false},
      {"EPKNetto6", amount, false},      {"EPKBruttoN7", gross, false},
      {"EPKDiffN7", amount, false},      {"EPKNettoG", amount, false},
      {"EPKFaktorG", factor, false},     {"EPKBruttoG", gross, false},
      {"EPKDiffG", amount, false},       {"EPKBruttoNG", gross, true},
      {"EPKDiffNG", amount, false},      {"EPKNettoG_MwsT", amount, false},
      {"EPKBruttoG_Mwst", gross, false}, {"EPKDiffG_Mwst", amount, false},
      {"EPKBruttoNG_Mwst", gross, true}, {"EPKDiffNG_Mwst", amount, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOvcPictureField* f = FieldOf(p, c.name);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->PictureMask(), c.mask);
    EXPECT_EQ(f->isReadOnly(), !c.editable);
    // Read-only fields take no focus, so Tab passes from one editable field to the next.
    EXPECT_EQ(f->focusPolicy() != Qt::NoFocus, c.editable);
  }
  // Rows 6 and 7 carry no factor and no multiplier; "inkl.MwSt" no factor.
  for (const char* none : {"EPKFaktor6", "EPKMult6", "EPKFaktor7", "EPKMult7", "EPKFaktorG_Mwst"})
    EXPECT_EQ(p.findChild<QWidget*>(QLatin1String(none)), nullptr) << none;
  EXPECT_TRUE(FieldOf(p, "EPKDiffNG_Mwst")->isHidden());
  bool heading = false;
  for (const QLabel* l : p.findChildren<QLabel*>()) heading |= l->text() == "Kalk.-Art";
  EXPECT_TRUE(heading);
}

TEST_F(SumsPanelTest, LotSumsComeFromTheStoresRowWithAndWithoutFlatVat) {
  for (const bool flat : {true, false}) {
    SCOPED_TRACE(flat ? "pauschal" : "not pauschal");
    firm_.MwStPauschal = flat;
    // This copy holds no sums, so the amounts below can only come from the row in the store.
    rec_.current = calc_test::LotRow(QStringLiteral("01"));  // an older copy without sums
    LotPage();
    EXPECT_EQ(Text("EPKNetto1"), "1.000,00");
    EXPECT_EQ(Text("EPKFaktor1"), "1,200");
    EXPECT_EQ(Text("EPKBrutto1"), "1.200,00");
    EXPECT_EQ(Text("EPKDiff1"), "200,00");
    EXPECT_EQ(Text("EPKMult1"), "1,00000");
    EXPECT_EQ(Text("EPKBrutto6"), "300,00");
    EXPECT_EQ(Text("EPKNettoG"), "1.500,00");
    EXPECT_EQ(Text("EPKBruttoG"), "2.100,00");
    // 2100 / 1500 = 1.4; the 300 of kind 6 are part of the gross.
    EXPECT_EQ(Text("EPKFaktorG"), "1,400");
    EXPECT_EQ(Text("EPKBruttoNG"), "2.100,00");
    // With flat VAT 19 % is added: 2100 × 1.19 = 2499 and 1500 × 1.19 = 1785. Otherwise the lot
    // page leaves these fields empty.
    EXPECT_EQ(Text("EPKBruttoNG_Mwst"), flat ? "2.499,00" : "");
    EXPECT_EQ(Text("EPKNettoG_MwsT"), flat ? "1.785,00" : "");
    EXPECT_EQ(FieldOf(*panel_, "EPKDiffNG_Mwst")->isHidden(), !flat);
  }
}

TEST_F(SumsPanelTest, EndPriceWithoutFlatVatAddsTheVatAmounts) {
  store_.totals.Kosten[2][1] = 800;
  store_.totals.MitFaktor[2][1] = 1000;
  store_.totals.Verkauf[2][1] = 1100;
  // The three amounts belong to cost, value with factor and selling value: 800 + 152 = 952, 1000 +
  // 190 = 1190, 1100 + 209 = 1309.
  store_.totals.Mwst[1] = 152;
  store_.totals.Mwst[2] = 190;
  store_.totals.Mwst[3] = 209;
  TKalkSumsPanel& p = Panel();
  p.ShowEndPrice();
  EXPECT_EQ(p.Page(), SumsPage::EndPrice);
  EXPECT_EQ(Text("EPKFaktor1"), "1,000");  // no wage cost
  // 1000 / 800 = 1.25. Kind 1 has no cost to divide by and shows 1,000 instead.
  EXPECT_EQ(Text("EPKFaktor2"), "1,250");
  EXPECT_EQ(Text("EPKBruttoN2"), "1.100,00");
  EXPECT_EQ(Text("EPKNettoG_MwsT"), "952,00");
  EXPECT_EQ(Text("EPKBruttoG_Mwst"), "1.190,00");
  EXPECT_EQ(Text("EPKBruttoNG_Mwst"), "1.309,00");
  EXPECT_TRUE(FieldOf(p, "EPKDiffNG_Mwst")->isHidden());
}

TEST_F(SumsPanelTest, TypedMultiplierCountsWhenTheFieldIsLeft) {
  TKalkSumsPanel& p = LotPage();
  TypeInto(p, "EPKMult1", "1,1");
  EXPECT_FALSE(p.Sheet().Changed(SumsPage::Lot, 1));  // still in the field
  // Tab leaves the field, and this is the moment the typed value is taken in.
  QTest::keyClick(FieldOf(p, "EPKMult1"), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), FieldOf(p, "EPKMult2"));
  EXPECT_DOUBLE_EQ(rec_.lot[1][1], 1.1);
  EXPECT_TRUE(p.Sheet().Changed(SumsPage::Lot, 1));
  EXPECT_EQ(Text("EPKBruttoN1"), "1.320,00");
  // 1320 + 600 + 300 = 2220: the multiplier touches kind 1 alone.
  EXPECT_EQ(Text("EPKBruttoNG"), "2.220,00");
}

TEST_F(SumsPanelTest, EndMultiplierOnlyWhenTyped) {
  // A multiplier that the field shows rounded: passing through the field changes nothing.
  rec_.index = -1;
  TKalkSumsPanel& p = Panel();
  // Set before ShowEndPrice, which reads it. Five decimals hide the last digit, so comparing the
  // field with the value would see a change that nobody made.
  rec_.end[1][1] = 1.0800001;
  p.ShowEndPrice();
  EXPECT_EQ(Text("EPKMult1"), "1,08000");
  FieldOf(p, "EPKMult1")->setFocus();
  QTest::keyClick(FieldOf(p, "EPKMult1"), Qt::Key_Tab);
  // A pass here would price the positions with a rounded multiplier, though the user just walked
  // through the field.
  EXPECT_TRUE(store_.starts.empty());
  EXPECT_FALSE(p.Sheet().Changed(SumsPage::EndPrice, 1));

  // Typed: Multipl takes it and every position is priced again and written back.
  TypeInto(p, "EPKMult3", "1,25");
  QTest::keyClick(FieldOf(p, "EPKMult3"), Qt::Key_Tab);
  EXPECT_DOUBLE_EQ(store_.multipl[3][1], 1.25);
  EXPECT_EQ(store_.starts, (std::vector<TestRowStore::Start>{{true, true}}));
  EXPECT_TRUE(p.Sheet().Changed(SumsPage::EndPrice, 1));
}

TEST_F(SumsPanelTest, WantedTotalOnTheLotPage) {
  // Gross 2100 of which 300 fixed: 2280 wanted makes 1980 / 1800 = 1,1; with 19 % VAT the same
  // from 2713,20.
  struct Case {
    const char* field;
    const char* typed;
    MessageAnswer answer;
    double multiplier;
  };
  const Case cases[] = {{"EPKBruttoNG", "2280", MessageAnswer::Yes, 1.1},
                        {"EPKBruttoNG_Mwst", "2713,2", MessageAnswer::Yes, 1.1},
                        {"EPKBruttoNG", "2280", MessageAnswer::No, 1}};
  firm_.MwStPauschal = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    // Each round expects one question, so the messages of the round before are dropped.
    messages_->Clear();
    TKalkSumsPanel& p = LotPage();
    TypeInto(p, "EPKMult4", "1,5");  // discarded by "Nein", replaced by "Ja"
    // The question comes up while the focus moves, so its answer must be waiting before the field
    // is left.
    messages_->QueueAnswer(c.answer);
    TypeInto(p, c.field, QString::fromLatin1(c.typed));
    // Moving the focus away is what makes the wanted total count.
    FieldOf(p, "EPKMult1")->setFocus();
    ASSERT_EQ(Questions(), 1);
    EXPECT_EQ(messages_->Messages().back().text, kEndSumQuestion);
    // One multiplier is spread over all five kinds. After "Nein" they are back at 1, the typed 1,5
    // of kind 4 included.
    for (int k = 1; k <= 5; ++k) EXPECT_NEAR(rec_.lot[k][1], c.multiplier, 1e-12) << k;
    EXPECT_EQ(Text("EPKMult4"), c.multiplier == 1 ? "1,00000" : "1,10000");
    EXPECT_EQ(Text("EPKBruttoN1"), c.multiplier == 1 ? "1.200,00" : "1.320,00");
    // On the lot page the wanted total changes the multipliers alone; the positions wait for
    // CommitLot.
    EXPECT_TRUE(store_.starts.empty());
  }
}

TEST_F(SumsPanelTest, KeysOfTheFirstAndLastField) {
  struct Case {
    const char* field;
    Qt::Key key;
    const char* focus;  // where the focus goes; null: the window is closed
  };
  // The editable fields form a ring: Up on the first goes to the last, and Return or Down on the
  // last goes to the first.
  const Case cases[] = {{"EPKMult1", Qt::Key_Escape, nullptr},
                        {"EPKMult1", Qt::Key_Up, "EPKBruttoNG_Mwst"},
                        {"EPKBruttoNG_Mwst", Qt::Key_Return, "EPKMult1"},
                        {"EPKBruttoNG_Mwst", Qt::Key_Down, "EPKMult1"},
                        {"EPKBruttoNG_Mwst", Qt::Key_Escape, nullptr},
                        {"EPKMult2", Qt::Key_Return, "EPKMult3"},
                        {"EPKBruttoNG", Qt::Key_Down, "EPKBruttoNG_Mwst"}};
  TKalkSumsPanel& p = LotPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.key));
    // The count is set back for each key, so a close is credited to the key that caused it.
    rec_.closed = 0;
    FieldOf(p, c.field)->setFocus();
    QTest::keyClick(FieldOf(p, c.field), c.key);
    EXPECT_EQ(rec_.closed, c.focus ? 0 : 1);
    // After Escape the focus stays, because this host records the wish to close and leaves the
    // window open.
    EXPECT_EQ(QApplication::focusWidget(), c.focus ? FieldOf(p, c.focus) : FieldOf(p, c.field));
  }
}

TEST_F(SumsPanelTest, CommittingTheLotTakesThePendingMultiplier) {
  TKalkSumsPanel& p = LotPage();
  TypeInto(p, "EPKMult1", "1,1");  // the focus is still in the field
  messages_->QueueAnswer(MessageAnswer::Yes);
  // The commit has to fetch the text still standing in the focused field, or the last edit would
  // be lost.
  p.CommitLot();
  ASSERT_EQ(Questions(), 1);
  EXPECT_TRUE(messages_->Messages()[0].text.contains("Loskalkulation"));
  // The factors take the multiplier in: 1.2 × 1.1 = 1.32 and 1.5 × 1.1 = 1.65.
  EXPECT_NEAR(store_.rows[1].Faktor[1][1], 1.32, 1e-12);
  EXPECT_NEAR(store_.rows[2].Faktor[1][1], 1.65, 1e-12);
  // The lot's own row ends at factor 1, down from 1.2.
  EXPECT_DOUBLE_EQ(store_.rows[0].Faktor[1][1], 1);
  // Both positions of lot 01 are written; the lot rows themselves are not in the list.
  EXPECT_EQ(store_.written, (std::vector<int>{1, 2}));
  EXPECT_EQ(store_.starts, (std::vector<TestRowStore::Start>{{true, false}}));
  EXPECT_FALSE(p.Sheet().Changed(SumsPage::Lot, 1));

  // A title without a change asks nothing and starts no pass.
  store_.starts.clear();
  p.ShowTitleSums();
  p.CommitTitle();
  // The count is still the one question asked by CommitLot.
  EXPECT_EQ(Questions(), 1);
  EXPECT_TRUE(store_.starts.empty());
}

// ---- On a project record

class SumsPanelProjectTest : public calc_test::CalcFixture {
 protected:
  void SetUp() override {
    CalcFixture::SetUp();
    auto messages = std::make_unique<RecordingMessageService>();
    // The service takes over ownership of the recorder; this plain pointer is good until TearDown
    // takes the service away.
    messages_ = messages.get();
    SetMessageService(std::move(messages));
    rec_.project = fkt_.get();
    chain_ = Open("POS_Table");
    parts_ = pma_.get();
    // Kinds 1 and 2 give 100000 that a multiplier can change; the 2000 of kind 6 stay fixed.
    store_.totals.MitFaktor[1][1] = 60000;
    store_.totals.MitFaktor[2][1] = 40000;
    store_.totals.MitFaktor[6][1] = 2000;
    panel_ = std::make_unique<TKalkSumsPanel>(rec_.Host(store_, firm_), Views());
    panel_->ClearMarks();
    // The totals are filled in above, because this call shows what the store holds at that moment.
    panel_->ShowEndPrice();
    panel_->show();
  }
  void TearDown() override {
    // The panel is destroyed before the message service and the project view it may still use.
    panel_.reset();
    SetMessageService(nullptr);
    CalcFixture::TearDown();
  }
  calc::KalkSumsViews Views() {
    calc::KalkSumsViews v;
    v.Chain = [this] { return chain_.get(); };
    v.Material = [this] { return mat_.get(); };
    // The member is read at each call, so a test can put another view in place after the panel was
    // built.
    v.Parts = [this] { return parts_; };
    v.ControllFirm.Mit_PreisEinh = true;
    return v;
  }
  double StoredMultiplier(int k, int l) {
    // A fresh view reads the record again, so the value comes from the file and not from the
    // buffer the panel works on.
    auto reread = ProjectView();
    EXPECT_EQ(reread->GetEqual(), 0);
    return Real(*reread, "MULTIPL" + std::to_string(k) + std::to_string(l));
  }
  void EnterMultiplier(int kind, const QString& text) {
    TOvcPictureField* f = FieldOf(*panel_, ("EPKMult" + std::to_string(kind)).c_str());
    f->selectAll();
    QTest::keyClicks(f, text);
    // Leaving is called directly, so these tests do not depend on an active window.
    panel_->EPKMultExit(kind);
  }

  TestRowStore store_;
  TFirmSettings firm_;
  HostRecord rec_;
  std::unique_ptr<TVAccess> chain_;
  TVAccess* parts_ = nullptr;
  RecordingMessageService* messages_ = nullptr;
  std::unique_ptr<TKalkSumsPanel> panel_;
};

TEST_F(SumsPanelProjectTest, CommittingTheEndPriceStoresAndShowsThePositionAgain) {
  // Without a change the commit is no work at all: no busy cursor, no pass, no position shown.
  panel_->CommitEndPrice();  // nothing changed
  EXPECT_TRUE(rec_.busy.empty());
  EXPECT_EQ(rec_.positionShown, 0);

  EnterMultiplier(2, "1,2");
  // Leaving the typed field has already started a pass; clearing the list leaves just the one the
  // commit starts.
  store_.starts.clear();
  panel_->CommitEndPrice();
  EXPECT_DOUBLE_EQ(StoredMultiplier(2, 1), calc_test::Stored(1.2));
  EXPECT_EQ(store_.starts, (std::vector<TestRowStore::Start>{{true, true}}));
  // Busy is switched on and off again in one commit, so the window is not left waiting.
  EXPECT_EQ(rec_.busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(rec_.positionShown, 1);
  EXPECT_FALSE(panel_->Sheet().Changed(SumsPage::EndPrice, 1));
}

TEST_F(SumsPanelProjectTest, FailedStoreKeepsTheMarkAndTheSheet) {
  EnterMultiplier(1, "1,3");
  auto other = ProjectView();
  ASSERT_EQ(other->GetEqual(), 0);
  // The record is deleted through a second view, so the panel's own attempt to store the
  // multiplier must fail.
  ASSERT_EQ(other->Delete(), 0);
  store_.starts.clear();
  panel_->CommitEndPrice();
  EXPECT_EQ(rec_.positionShown, 0);
  EXPECT_TRUE(store_.starts.empty());
  // The mark stays after the failure, so the typed multiplier is still pending and a later commit
  // can try again.
  EXPECT_TRUE(panel_->Sheet().Changed(SumsPage::EndPrice, 1));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
}

TEST_F(SumsPanelProjectTest, WantedEndTotalIsStoredAndRunsUntilTheTotalsAreDone) {
  TOvcPictureField* wanted = FieldOf(*panel_, "EPKBruttoNG");
  wanted->selectAll();
  // The fixed 2000 are taken off first: (110000 - 2000) / 100000 = 1.08 for all five kinds.
  QTest::keyClicks(wanted, QStringLiteral("110000"));
  messages_->QueueAnswer(MessageAnswer::Yes);
  panel_->KalkEndSumme(false);
  for (int k = 1; k <= 5; ++k) EXPECT_DOUBLE_EQ(StoredMultiplier(k, 1), calc_test::Stored(1.08));
  // The state outlasts the call. The store here runs no real pass, so the test reports the end
  // itself through EndSumDone.
  EXPECT_TRUE(panel_->EndSumRunning());
  panel_->EndSumDone();
  EXPECT_FALSE(panel_->EndSumRunning());
}

TEST_F(SumsPanelProjectTest, CopperGoesIntoTheMaterialSumsOfTheText) {
  // The figures fit a surcharge of 1,50 a metre: 50 × (450 - 150) / 100 for the price unit of 100,
  // then divided by 100.
  AddRecord(*mat_, {{"M_Konto", std::string("KABEL1")},
                    {"Werks_Gewicht2", 50.0},
                    {"Werks_Basis2", 150.0},
                    {"Werks_PreisEinh2", 100.0},
                    {"PreisEinheit", 100.0}});
  const uint32_t first = AddPosition("1", {{"KENNUNG", std::string("M")},
                                           {"POS_KONTO", std::string("KABEL1")},
                                           {"EM", std::string("m")},
                                           {"MENGE01", 2.0}});
  // The project points to the first position by its record position, and the copper run starts
  // there.
  SetProject({{"ERSTEPOS", int64_t(first)},
              {"KUPFERWERT", 450.0},
              {"GEMKOSTEN", 12.5},
              {"GEMKOSTENDM", 3.0}});
  firm_.mitCU = true;
  store_.totals.LohnZeit[1] = 135;
  store_.totals.Kosten[2][1] = 30000;

  // The text before the copper run, as the base for the comparison: material cost and value are
  // still without the surcharge.
  EXPECT_TRUE(panel_->SumsText().startsWith("135,00;12,50;3,00;0,00;60000,00;30000,00;40000,00;"));
  panel_->ComputeCopper();
  EXPECT_NEAR(panel_->Copper().Surcharge, 3, 1e-9);  // 2 m of 1,50
  const QStringList values = panel_->SumsText().split(u';');
  ASSERT_EQ(values.size(), 20);
  // The surcharge of 3 is added to both material sums, 30000 and 40000.
  EXPECT_EQ(values[5], "30003,00");
  EXPECT_EQ(values[6], "40003,00");
  EXPECT_EQ(values[14], "3,00");  // selling value of material

  // A parts list that cannot be read: said, and no copper.
  AddPosition("2", {{"KENNUNG", std::string("S")}});
  // The project now starts at this position of the other kind, whose material has to be looked up
  // through the parts list.
  SetProject({{"ERSTEPOS", int64_t(pos_->Position())}});
  TVAccess closed("VA_PMA_Closed");
  closed.SetDdfPath(dir_.Path());
  closed.SetTableName("PMA_Table");
  closed.Init();
  // The view is set up but not opened, so reading it fails as an unreadable file would.
  closed.SetRequireOpen(true);
  parts_ = &closed;
  panel_->ComputeCopper();
  // The 3 of the first run must not remain: a failed run gives no copper instead of an old value.
  EXPECT_EQ(panel_->Copper().Surcharge, 0);
  // One message in all, so the first run, which succeeded, said nothing.
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].text.startsWith("Die Kupferwerte konnten nicht"));
}

}  // namespace
