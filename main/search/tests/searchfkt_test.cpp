// The document search window and its window-free parts: the position search's words and walk,
// the information panel's lines, the modes' captions and prefill, the choice and leaving.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <atomic>

#include "BTR_ListBox.h"
#include "btrieve_api.h"
#include "search/core/FragmentHitModel.h"

#include "DocSearchFixture.h"
#include "EventWait.h"
#include "projects/core/EditorState.h"
#include "search/core/DocSearchInfo.h"
#include "search/core/PositionSearch.h"
#include "search/forms/SearchFkt.h"

namespace {

using docsearch_test::DocSearchFixture;
using docsearch_test::Fields;

TEST(PositionSearchWords, SplitsWordsAndBracketedPhrases) {
  const struct {
    const char* text;
    bool upper;
    QStringList words;
  } cases[] = {
      {"kabel [nym 3x1,5]", true, {"NYM 3X1,5", "KABEL"}},
      {"kabel   rohr", false, {"kabel", "rohr"}},
      {"  [ a b ]  ", false, {"a b"}},
      {"ärger", true, {"äRGER"}},
      {"   ", true, {}},
      {"[]", false, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(docsearch::SplitSearchWords(QString::fromUtf8(c.text), c.upper), c.words) << c.text;
}

TEST(PositionSearchWords, TestsOnlyPositionsHoldingEveryWord) {
  const QStringList words = docsearch::SplitSearchWords(QStringLiteral("kabel [nym 3x]"), true);
  const struct {
    const char* kz;
    const char* bez1;
    const char* bez2;
    bool hit;
  } cases[] = {
      {"P", "Kabel", "NYM 3x1,5", true},   // the phrase across the joining blank is not needed
      {"P", "Kabel NYM", "3x1,5", true},   // Bez1 and Bez2 are joined by one blank
      {"X", "Kabel", "NYM 3x1,5", false},  // only positions
      {"P", "Kabel", "NYM  3x", false},    // two blanks in the text are no match of one
  };
  for (const auto& c : cases)
    EXPECT_EQ(docsearch::TestPosition(
                  {QString::fromLatin1(c.kz), QString::fromUtf8(c.bez1), QString::fromUtf8(c.bez2)},
                  words, true),
              c.hit)
        << c.bez1 << "|" << c.bez2;
  // Umlauts are not folded: "ä" upper-cased stays "ä".
  EXPECT_FALSE(docsearch::TestPosition({QStringLiteral("P"), QStringLiteral("ÄRGER"), QString()},
                                       docsearch::SplitSearchWords(QStringLiteral("ä"), true),
                                       true));
  EXPECT_EQ(docsearch::WalkPercent(1, 3), 33);
  EXPECT_EQ(docsearch::WalkPercent(5, 0), 0);
}

class SearchFktTest : public DocSearchFixture {
 protected:
  void SetUp() override {
    DocSearchFixture::SetUp();
    projects::Editor().LetzteKommNr.clear();
    projects::Editor().LetzteQuellKommNr.clear();
  }
  void TearDown() override {
    window_.reset();
    DocSearchFixture::TearDown();
  }
  TSearchFkt& Window() {
    window_ = std::make_unique<TSearchFkt>(controll_);
    return *window_;
  }
  QStringList Info() const { return window_->InfoEdit()->toPlainText().split(u'\n'); }

  std::unique_ptr<TSearchFkt> window_;
};

TEST_F(SearchFktTest, InfoLinesFollowPartialInvoiceAndInvoiceDate) {
  const struct {
    int64_t tRechNr;
    double rechDate;
    bool partialLine;
    bool dateLine;
  } cases[] = {{1, 0, false, false}, {3, 45000, true, true}};
  for (const auto& c : cases) {
    const QString no = QString::number(200 + c.tRechNr);
    const uint32_t at = AddProject(
        no,
        {{"TRECHNR", c.tRechNr}, {"RechDate", c.rechDate}, {"RECHNNR", "R" + no.toStdString()}});
    TSearchFkt& w = Window();
    w.FKTSuch().SetPosition(at);
    ASSERT_EQ(w.FKTSuch().GetDirect(), 0);
    w.ShowProjectInfo();
    const QStringList lines = Info();
    EXPECT_EQ(lines.contains(QStringLiteral("Teilrech.Nr.: 2")), c.partialLine) << no.toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("Rechn.Datum: ")).size(), c.dateLine ? 1 : 0);
    EXPECT_EQ(docsearch::InvoiceDay(w.FKTSuch()), c.rechDate);
    EXPECT_EQ(lines.value(0), QStringLiteral("Projekt-Nr   Kunden-Nr:"));
  }
}

TEST_F(SearchFktTest, CaptionsAndPrefillByMode) {
  AddProject(QStringLiteral("1"));
  projects::Editor().LetzteKommNr = QStringLiteral("1");
  projects::Editor().LetzteQuellKommNr = QStringLiteral("  7 ");
  const struct {
    bool kopier;
    bool stk;
    const char* caption;
    const char* prefill;
  } cases[] = {
      {false, false, "Projekte suchen...", "1"},
      {true, false, "Projekt/Positionskopie", "7"},
      {true, true, "Projekt/Stücklistenkopie", "7"},
  };
  for (const auto& c : cases) {
    TSearchFkt& w = Window();
    w.Kopiermodus = c.kopier;
    w.StkKopie = c.stk;
    w.show();
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(w.SFKTKommNr()->text(), QString::fromUtf8(c.prefill));
    EXPECT_FALSE(w.UebernahmeButton()->isEnabled());
    w.Beenden();
  }
}

TEST_F(SearchFktTest, LeavingEmptiesTheResultsAndAChoiceSetsThem) {
  const uint32_t at = AddProject(QStringLiteral("55"));
  TSearchFkt& w = Window();
  w.show();
  w.SelectProject(at);
  EXPECT_EQ(w.GetKommNr(), KeyOf(QStringLiteral("55")));
  EXPECT_EQ(w.ProjektPos, at);
  EXPECT_EQ(projects::Editor().LetzteKommNr, QStringLiteral("55"));
  TSearchFkt& again = Window();
  again.show();
  QTest::keyClick(again.SFKTKommNr(), Qt::Key_Escape);
  EXPECT_TRUE(again.GetKommNr().isEmpty());
  EXPECT_EQ(again.ZielPos, 0u);
  EXPECT_FALSE(again.Uebernommen);
}

TEST_F(SearchFktTest, PositionSearchFindsAndEscapeEnds) {
  const docsearch_test::TLargeProject p = BuildLargeProject();
  TSearchFkt& w = Window();
  w.show();
  w.ShowPositionFragments();
  w.GrossKleinBox()->setChecked(true);
  w.FragSuch()->setText(QStringLiteral("leitung [titel 10]"));
  w.SearchPositions();
  ASSERT_TRUE(ServeEventsUntil([&] { return !w.PositionSearchRunning(); }, 20000, 10));
  QCoreApplication::processEvents();
  EXPECT_EQ(w.PosFragHits()->Count(), 30);
  EXPECT_TRUE(w.StatusPanel(3).startsWith(QStringLiteral("beendet: 30")));
  // Double click: the project is chosen with the hit's chain position.
  const docsearch::TPositionHit hit = w.PosFragHits()->Hit(0);
  EXPECT_EQ(hit.KommNr, QString::fromLatin1(kLargeNo));

  w.FragSuch()->setText(QStringLiteral("   "));
  w.SearchPositions();
  ASSERT_TRUE(ServeEventsUntil([&] { return !w.PositionSearchRunning(); }, 20000, 10));
  QCoreApplication::processEvents();
  EXPECT_EQ(w.PosFragHits()->Count(), 0);
  (void)p;
}

// Each key field lists from the typed text: ascending from the first key at least the text,
// descending from the last key that begins with it. (Key 5 indexes only records with a KennZ.)
TEST_F(SearchFktTest, KeyFieldsListBothWays) {
  const uint32_t p10 = AddProject(QStringLiteral("10"), {{"KENNZ", std::string("A")},
                                                         {"KUNDENKEY", std::string("ALPHA")},
                                                         {"BAUSTELLE", std::string("Bahnhof")}});
  const uint32_t p20 = AddProject(QStringLiteral("20"), {{"KENNZ", std::string("A")},
                                                         {"KUNDENKEY", std::string("BETA")},
                                                         {"BAUSTELLE", std::string("Bremen")}});
  const uint32_t p21 = AddProject(QStringLiteral("21"), {{"KENNZ", std::string("A")},
                                                         {"KUNDENKEY", std::string("BETON")},
                                                         {"BAUSTELLE", std::string("Burg")}});
  const uint32_t p30 = AddProject(QStringLiteral("30"), {{"KENNZ", std::string("A")},
                                                         {"KUNDENKEY", std::string("GAMMA")},
                                                         {"BAUSTELLE", std::string("Brunnen")}});
  (void)p10, (void)p30;
  const struct {
    int field;  // 0 number, 1 customer, 2 site
    bool descending;
    const char* typed;
    uint32_t first;
  } cases[] = {
      {0, false, "2", p20},
      {0, true, "2", p21},
      {2, false, "Br", p20},
      {2, true, "Br", p30},
  };
  for (const auto& c : cases) {
    TSearchFkt& w = Window();
    w.show();
    // The box is stored when the window closes: the last case's state comes back.
    if (w.SortBox()->isChecked() != c.descending) w.SortBox()->click();
    QLineEdit* field = c.field == 0   ? w.SFKTKommNr()
                       : c.field == 1 ? w.SFKTName()
                                      : w.SFKTBaustelle();
    field->clear();
    QTest::keyClicks(field, QString::fromUtf8(c.typed));
    ASSERT_FALSE(w.FKTListe()->Rows().empty()) << c.field << c.typed;
    EXPECT_EQ(w.FKTListe()->Rows().front().Position, c.first)
        << c.field << " " << c.descending << " " << c.typed;
    w.Beenden();
  }
}

// A project fragment hit is taken on a click only when its record carries the hit's number; the
// close box then keeps it, "Beenden" and Escape empty it.
TEST_F(SearchFktTest, FragmentHitClickAndLeaving) {
  const uint32_t at = AddProject(QStringLiteral("61"));
  const uint32_t other = AddProject(QStringLiteral("62"));
  const struct {
    const char* leave;  // "close", "Beenden", "Escape"
    uint32_t position;  // the hit's record position (the hit reads "61 ...")
    bool kept;
  } cases[] = {
      {"close", at, true},
      {"Beenden", at, false},
      {"Escape", at, false},
      {"close", other, false},
  };
  for (const auto& c : cases) {
    messages_->Clear();
    TSearchFkt& w = Window();
    w.show();
    w.ShowProjectFragments();
    auto index = std::make_shared<TFragmentIndex>();
    index->Lines = {"61 \tKunde \tStrasse"};
    index->Positions = {int32_t(c.position)};
    auto* hits = static_cast<TFragmentHitModel*>(w.ListBoxFrag()->model());
    hits->Append(index, {0});
    w.ListBoxFrag()->setCurrentIndex(hits->index(0));
    emit w.ListBoxFrag()->clicked(hits->index(0));
    const bool stale = c.position != at;
    EXPECT_EQ(Texts(MessageKind::Warning)
                  .contains(QStringLiteral(
                      "Datensatz nicht gefunden! Fragmentdatei bitte aktualisieren.")),
              stale)
        << AllMessages().toStdString();
    if (!stale) {
      EXPECT_EQ(w.GetKommNr(), KeyOf(QStringLiteral("61")));
    }
    const QString leave = QString::fromLatin1(c.leave);
    if (leave == u"close")
      w.close();
    else if (leave == u"Beenden")
      w.BeendenButton()->click();
    else
      QTest::keyClick(w.FragSuch(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.GetKommNr(), c.kept ? KeyOf(QStringLiteral("61")) : QString()) << c.leave;
    EXPECT_EQ(w.ZielPos, 0u);
  }
}

// The tree reads the project with a lock that only tests for another workstation: held there it
// gives 84 and the key search again; taken, it is released when the showing ends.
TEST_F(SearchFktTest, TreeLockTestsForAnotherWorkstation) {
  const uint32_t at = AddProject(QStringLiteral("77"));
  fkt_->SetPosition(at);
  ASSERT_EQ(fkt_->GetDirect(btrieve::op::kBiasSingleNoWait), 0);
  TSearchFkt& w = Window();
  w.Kopiermodus = true;
  w.show();
  w.SelectProject(at);
  EXPECT_EQ(w.View(), TSearchFkt::TView::KeySearch);
  EXPECT_TRUE(Texts(MessageKind::Information)
                  .contains(QStringLiteral("Datensatz wird bearbeitet!!\nnur lesen möglich!")))
      << AllMessages().toStdString();
  ASSERT_EQ(fkt_->Unlock(), 0);

  w.SelectProject(at);
  EXPECT_EQ(w.View(), TSearchFkt::TView::Tree);
  EXPECT_EQ(w.GetKommNr(), KeyOf(QStringLiteral("77")));
  fkt_->SetPosition(at);
  EXPECT_EQ(fkt_->GetDirect(btrieve::op::kBiasSingleNoWait), 84);
  w.Beenden();
  fkt_->SetPosition(at);
  EXPECT_EQ(fkt_->GetDirect(btrieve::op::kBiasSingleNoWait), 0);
  fkt_->Unlock();
}

// Escape in the search field ends a running position search; a double click on a hit chooses
// its project with the hit's chain position for the editor.
TEST_F(SearchFktTest, PositionSearchEscapeAndHitChoice) {
  const docsearch_test::TLargeProject p = BuildLargeProject();
  TSearchFkt& w = Window();
  w.show();
  w.ShowPositionFragments();
  w.FragSuch()->setText(QStringLiteral("Leitung"));
  w.SearchPositions();
  ASSERT_TRUE(w.PositionSearchRunning());
  QTest::keyClick(w.FragSuch(), Qt::Key_Escape);
  ASSERT_TRUE(ServeEventsUntil([&] { return !w.PositionSearchRunning(); }, 20000, 10));
  EXPECT_EQ(w.StatusPanel(3), QStringLiteral("abgebrochen!"));
  EXPECT_TRUE(w.GridPosFrag()->isEnabled());
  EXPECT_TRUE(w.isVisible());

  w.FragSuch()->setText(QStringLiteral("[Leitung 5 ]"));
  w.SearchPositions();
  ASSERT_TRUE(ServeEventsUntil([&] { return !w.PositionSearchRunning(); }, 20000, 10));
  ASSERT_GT(w.PosFragHits()->Count(), 0);
  const docsearch::TPositionHit hit = w.PosFragHits()->Hit(0);
  emit w.GridPosFrag()->doubleClicked(w.PosFragHits()->index(0, 0));
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.ZielPos, hit.Selbst);
  EXPECT_EQ(w.ProjektPos, p.ProjectPos);
  EXPECT_EQ(w.GetKommNr(), p.KommNr);
}

}  // namespace
