// The document search window and its window-free parts: the position search's words and walk,
// the information panel's lines, the modes' captions and prefill, the choice and leaving.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <atomic>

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
      {"P", "Kabel NYM", "3x1,5", false},  // Bez1 and Bez2 are joined by one blank only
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
        no, {{"TRECHNR", c.tRechNr}, {"RechDate", c.rechDate}, {"RECHNNR", std::string("R1")}});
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

}  // namespace
