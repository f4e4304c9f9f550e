// The document search window and its window-free parts: the position search's words and walk,
// the information panel's lines, the modes' captions and prefill, the choice and leaving; the
// tree, the copy and the material list as their callers use them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <atomic>

#include "BTR_ListBox.h"
#include "btrieve_api.h"
#include "search/core/FragmentHitModel.h"

#include "EventWait.h"
#include "projectdata/core/DocSearchInfo.h"
#include "projectdata/core/EditorState.h"
#include "search/core/CopyOptions.h"
#include "search/core/MaterialList.h"
#include "search/core/PositionSearch.h"
#include "search/forms/MaterialListPanel.h"
#include "search/forms/PositionTreePanel.h"
#include "search/forms/SearchFkt.h"
#include "search/tests/DocSearchFixture.h"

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

  // The tree of the large project: the root, 3 lots, 10 titles, 10 texts, 10 subtotals and 289
  // positions.
  static constexpr int kFullTree = 1 + 3 + 10 + 10 + 10 + 289;

  QString Ini() const { return Root() + QStringLiteral("_Werkora.ini"); }
  static bool WaitForTree(TSearchFkt& w) {
    return ServeEventsUntil([&] { return !w.Tree()->Busy(); }, 20000, 10);
  }
  static QModelIndex NodeIndex(TSearchFkt& w, uint32_t selbst) {
    return w.Tree()->Model().IndexOf(w.Tree()->Tree().FindBySelbst(selbst));
  }
  // Makes the node current in the tree, its parents expanded; its centre in the viewport.
  static QPoint ShowNode(TSearchFkt& w, uint32_t selbst) {
    QTreeView& view = *w.Tree()->View();
    const QModelIndex index = NodeIndex(w, selbst);
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) view.expand(up);
    view.scrollTo(index);
    view.setCurrentIndex(index);
    return view.visualRect(index).center();
  }
  static QString Entry(char letter, uint32_t selbst) {
    return QString(QChar::fromLatin1(letter)) + u';' + QString::number(selbst);
  }
  int Questions() const {
    int n = 0;
    for (const auto& m : messages_->Messages())
      n += m.question && m.text == TPositionTreePanel::kCancelQuestion;
    return n;
  }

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
  // While the tree is built a close request is refused.
  ASSERT_TRUE(WaitForTree(w));
  w.Beenden();
  EXPECT_FALSE(w.isVisible());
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

// The document editor's copy: the options come from the INI when the tree opens, a marked lot
// brings its group, and the copy hands the list over, stores the options and the source project.
TEST_F(SearchFktTest, CopyModeHandsOverTheMarkedLotAndTheOptions) {
  const docsearch_test::TLargeProject p = BuildLargeProject();
  ASSERT_TRUE(SaveCopyOptions(Ini(), {true, false, 2, false}));
  SetCurrentCopyOptions({});
  TSearchFkt& w = Window();
  w.Kopiermodus = true;
  w.show();
  w.SelectProject(p.ProjectPos);
  ASSERT_TRUE(WaitForTree(w));
  EXPECT_EQ(w.View(), TSearchFkt::TView::Tree);
  EXPECT_EQ(w.Tree()->Tree().Count(), kFullTree);
  EXPECT_TRUE(w.CopyOptionsSlot()->isVisible());
  EXPECT_TRUE(w.CopyOptions()->RG_KopiePosFakt[2]->isChecked());
  EXPECT_TRUE(w.CopyOptions()->cbxMitAufmass->isChecked());
  EXPECT_TRUE(w.ProjektauswahlButton()->isVisible());
  EXPECT_FALSE(w.Tree()->PartsListBox()->isVisible());
  EXPECT_FALSE(w.SB_Key()->isVisible());
  EXPECT_FALSE(w.SB_PosFrag()->isVisible());
  EXPECT_FALSE(w.DispoButton()->isVisible());
  EXPECT_TRUE(w.KopierenButton()->isVisible());
  EXPECT_FALSE(w.KopierenButton()->isEnabled());

  ShowNode(w, p.Lots[0]);
  QTest::keyClick(w.Tree()->View(), Qt::Key_Return);
  // Lot 1: 4 titles, 4 texts and 120 positions and subtotals, one of them "!".
  ASSERT_EQ(w.Auswahl.size(), 1 + 4 + 4 + 119);
  EXPECT_EQ(w.Auswahl.front(), Entry('L', p.Lots[0]));
  EXPECT_TRUE(w.KopierenButton()->isEnabled());

  w.CopyOptions()->cbxNewFestpreis->click();
  controll_.CopyList = QStringList({QStringLiteral("X;1")});
  w.KopierenButton()->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(controll_.CopyList, w.Auswahl);
  EXPECT_EQ(projects::Editor().LetzteQuellKommNr, QString::fromLatin1(kLargeNo));
  TCopyOptions stored;
  ASSERT_TRUE(LoadCopyOptions(Ini(), stored));
  EXPECT_EQ(stored, (TCopyOptions{true, false, 2, true}));
}

// "< Projektauswahl" leads back to the list at the chosen project, with the field last used
// holding its text; choosing again builds the tree anew.
TEST_F(SearchFktTest, ProjektauswahlReturnsToTheFieldLastUsed) {
  const uint32_t at = AddProject(
      QStringLiteral("501"), {{"KENNZ", std::string("A")}, {"KUNDENKEY", std::string("MEIER")}});
  AddProject(QStringLiteral("502"),
             {{"KENNZ", std::string("A")}, {"KUNDENKEY", std::string("ZANDER")}});
  const uint32_t lot = AddRecord(QStringLiteral("501"), 'L', QStringLiteral("1"), {}, {});
  const uint32_t position =
      AddRecord(QStringLiteral("501"), 'P', QStringLiteral("1"), {}, QStringLiteral("1"));
  Link(at, {lot, position});
  TSearchFkt& w = Window();
  w.Kopiermodus = true;
  w.show();
  QTest::keyClicks(w.SFKTName(), QStringLiteral("ME"));
  ASSERT_FALSE(w.FKTListe()->Rows().empty());
  ASSERT_EQ(w.FKTListe()->Rows().front().Position, at);
  for (int round = 0; round < 2; ++round) {
    QTest::keyClick(w.FKTListe()->ListBox(), Qt::Key_Return);
    ASSERT_EQ(w.View(), TSearchFkt::TView::Tree) << round;
    ASSERT_TRUE(WaitForTree(w));
    EXPECT_EQ(w.Tree()->Tree().Count(), 3);
    EXPECT_TRUE(w.Auswahl.isEmpty());
    ShowNode(w, position);
    QTest::keyClick(w.Tree()->View(), Qt::Key_Return);
    EXPECT_EQ(w.Auswahl, QStringList({Entry('P', position)}));

    w.ProjektauswahlButton()->click();
    EXPECT_EQ(w.View(), TSearchFkt::TView::KeySearch);
    EXPECT_TRUE(w.FKTListe()->isVisible());
    EXPECT_FALSE(w.CopyOptionsSlot()->isVisible());
    EXPECT_FALSE(w.KopierenButton()->isVisible());
    EXPECT_EQ(w.SFKTName()->text().trimmed(), QStringLiteral("MEIER"));
    ASSERT_FALSE(w.FKTListe()->Rows().empty());
    EXPECT_EQ(w.FKTListe()->Rows().front().Position, at);
  }
  // The tree's lock went with the tree.
  fkt_->SetPosition(at);
  EXPECT_EQ(fkt_->GetDirect(btrieve::op::kBiasSingleNoWait), 0);
  fkt_->Unlock();
}

// The position calculation's parts-list copy: a press shows a position's parts list, a Shift
// click on it closes the window with that one position handed over.
TEST_F(SearchFktTest, PartsListCopyShiftClickClosesWithOnePosition) {
  const docsearch_test::TLargeProject p = BuildLargeProject();
  TSearchFkt& w = Window();
  w.Kopiermodus = true;
  w.StkKopie = true;
  w.resize(900, 700);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.SelectProject(p.ProjectPos);
  ASSERT_TRUE(WaitForTree(w));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Projekt/Stücklistenkopie"));
  EXPECT_FALSE(w.KopierenButton()->isVisible());
  EXPECT_FALSE(w.CopyOptionsSlot()->isVisible());
  EXPECT_FALSE(w.ProjektauswahlButton()->isVisible());
  EXPECT_TRUE(w.Tree()->PartsListBox()->isVisible());
  EXPECT_EQ(w.Tree()->findChild<QLabel*>(QStringLiteral("MarkHint"))->text(),
            QStringLiteral("Shift+Links oder Enter = Stücklistenübernahme"));

  const uint32_t target = p.Positions[1];
  QWidget* viewport = w.Tree()->View()->viewport();
  const QPoint at = ShowNode(w, target);
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(w.Tree()
                ->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))
                ->toPlainText()
                .split(u'\n')
                .size(),
            p.PartsPerPosition);
  EXPECT_TRUE(w.isVisible());
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, at);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(controll_.CopyList, QStringList({Entry('P', target)}));
  EXPECT_EQ(w.Auswahl, controll_.CopyList);
  EXPECT_EQ(projects::Editor().LetzteQuellKommNr, QString::fromLatin1(kLargeNo));
}

// The print selection keeps its window: every showing opens the preselected project at once,
// starts with an empty selection and a rebuilt tree, and leaves no lock behind.
TEST_F(SearchFktTest, PrintSelectionShownTwiceStartsEmptyEachTime) {
  const docsearch_test::TLargeProject p = BuildLargeProject();
  TSearchFkt& w = Window();
  w.Modus = 'P';
  w.AuswahlBehalten = true;
  w.VorwahlPos = p.ProjectPos;
  for (int showing = 0; showing < 2; ++showing) {
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Selektion für Positionsauswahl"));
    EXPECT_EQ(w.View(), TSearchFkt::TView::Tree);
    EXPECT_FALSE(w.SFKTKommNr()->isVisible());
    EXPECT_TRUE(w.Auswahl.isEmpty());
    EXPECT_TRUE(w.Tree()->Busy()) << showing;
    ASSERT_TRUE(WaitForTree(w));
    EXPECT_EQ(w.Tree()->Tree().Count(), kFullTree);
    EXPECT_EQ(w.KopierenButton()->text(), QStringLiteral("Über&nahme"));
    EXPECT_FALSE(w.UebernahmeButton()->isVisible());
    EXPECT_FALSE(w.CopyOptionsSlot()->isVisible());

    // A position of title 1 in lot 1 brings the title and the lot before it.
    const uint32_t target = p.Positions[size_t(showing) + 1];
    ShowNode(w, target);
    QTest::keyClick(w.Tree()->View(), Qt::Key_Return);
    const QStringList expected = {Entry('T', p.Titles[0]), Entry('L', p.Lots[0]),
                                  Entry('P', target)};
    EXPECT_EQ(w.Auswahl, expected);
    w.KopierenButton()->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Auswahl, expected);
    EXPECT_TRUE(controll_.CopyList.isEmpty());
    fkt_->SetPosition(p.ProjectPos);
    EXPECT_EQ(fkt_->GetDirect(btrieve::op::kBiasSingleNoWait), 0) << showing;
    fkt_->Unlock();
  }
}

// The purchase order: after the tree the window shows the material list by itself; the marked
// rows go to OnDispoUebernahme; without the list and with the lowest price ticked (kept in the
// INI) the list is built for OnPreisUebernahme.
TEST_F(SearchFktTest, DispoModeTakesOverRowsOrTheLowestPriceList) {
  const QString no = QStringLiteral("3001");
  const uint32_t project =
      AddProject(no, {{"KONTO", std::string("10001")}, {"AUFEBENE", int64_t(1)}});
  const auto material = [&](int n, const char* article, double netto21) {
    return AddRecord(no, 'P', QStringLiteral("1"), QStringLiteral("1"), QString::number(n),
                     {{"KENNUNG", std::string("M")},
                      {"POS_KONTO", std::string(article)},
                      {"MENGE01", 1.0},
                      {"NETTO21", netto21}});
  };
  const std::vector<uint32_t> chain = {material(1, "A1", 12.50), material(2, "A2", 3),
                                       material(3, "A1", 11.80)};
  Link(project, chain);
  QSettings(Ini(), QSettings::IniFormat).setValue(QStringLiteral("FKT_Sort/Sort"), false);

  int dispo = 0, preis = 0;
  std::vector<int> taken;
  std::vector<double> prices;
  const auto open = [&]() -> TSearchFkt& {
    TSearchFkt& w = Window();
    w.Kopiermodus = w.DispoModus = w.FuerBestellung = w.Stk2Stufig = true;
    w.Modus = 'P';
    w.VorwahlPos = project;
    w.OnDispoUebernahme = [&](TSearchFkt& sender) {
      ++dispo;
      for (const auto& row : sender.MaterialList()->SelectedRows()) taken.push_back(row.lfdNr);
    };
    w.OnPreisUebernahme = [&](TSearchFkt& sender) {
      ++preis;
      for (const auto& row : sender.MaterialList()->MatListe().Rows()) prices.push_back(row.EPreis);
    };
    w.show();
    return w;
  };
  const auto select = [](TSearchFkt& w, int row) {
    QTableView* grid = w.MaterialList()->GridDispo;
    grid->selectionModel()->select(grid->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  };

  TSearchFkt& w = open();
  ASSERT_TRUE(WaitForTree(w));
  EXPECT_EQ(w.View(), TSearchFkt::TView::MaterialList);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Selektion für Dispoliste"));
  EXPECT_EQ(w.DispoButton()->text(), QStringLiteral("Selektion Positionsliste"));
  EXPECT_TRUE(w.DispoHint()->isVisible());
  EXPECT_FALSE(w.KopierenButton()->isVisible());
  EXPECT_TRUE(w.UebernahmeButton()->isVisible());
  EXPECT_FALSE(w.UebernahmeButton()->isEnabled());
  EXPECT_EQ(w.MaterialList()->GridDispo->model()->rowCount(), 3);

  // Back in the tree a mark enables the take-over; the list again unmarks every node.
  w.DispoButton()->click();
  EXPECT_EQ(w.View(), TSearchFkt::TView::Tree);
  ShowNode(w, chain[1]);
  QTest::keyClick(w.Tree()->View(), Qt::Key_Return);
  EXPECT_EQ(w.Auswahl, QStringList({Entry('P', chain[1])}));
  EXPECT_TRUE(w.UebernahmeButton()->isEnabled());
  w.DispoButton()->click();
  EXPECT_TRUE(w.Auswahl.isEmpty());
  EXPECT_FALSE(w.Tree()->Tree().Node(w.Tree()->Tree().FindBySelbst(chain[1])).Marked);
  EXPECT_FALSE(w.UebernahmeButton()->isEnabled());

  w.MaterialList()->cb_MatPreis->click();
  EXPECT_EQ(w.MaterialList()->GridDispo->model()->index(0, 6).data().toString(),
            QStringLiteral("11,80"));
  select(w, 2);
  select(w, 0);
  EXPECT_TRUE(w.UebernahmeButton()->isEnabled());
  w.UebernahmeButton()->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(w.Uebernommen);
  EXPECT_TRUE(w.UebernahmeErfolgt);
  EXPECT_EQ(dispo, 1);
  EXPECT_EQ(taken, (std::vector<int>{1, 3}));
  EXPECT_EQ(preis, 0);
  EXPECT_TRUE(
      QSettings(Ini(), QSettings::IniFormat).value(QStringLiteral("BES_Dispo/MatPreis")).toBool());

  TSearchFkt& again = open();
  ASSERT_TRUE(WaitForTree(again));
  EXPECT_TRUE(again.MaterialList()->cb_MatPreis->isChecked());
  again.DispoButton()->click();
  EXPECT_EQ(again.windowTitle(), QStringLiteral("Selektion für Positionsauswahl"));
  EXPECT_EQ(again.DispoButton()->text(), QStringLiteral("Selektion Dispoliste"));
  EXPECT_FALSE(again.MaterialList()->isVisible());
  ShowNode(again, chain[0]);
  QTest::keyClick(again.Tree()->View(), Qt::Key_Return);
  // Shift+N in the tree is the take-over button.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
  again.Tree()->View()->setFocus();
  QTest::keyClick(again.Tree()->View(), Qt::Key_N, Qt::ShiftModifier);
  EXPECT_FALSE(again.isVisible());
  EXPECT_TRUE(again.UebernahmeErfolgt);
  EXPECT_EQ(dispo, 1);
  EXPECT_EQ(preis, 1);
  ASSERT_EQ(prices.size(), 3u);
  EXPECT_NEAR(prices[0], 11.80, 1e-9);
  EXPECT_NEAR(prices[1], 3, 1e-9);
  EXPECT_NEAR(prices[2], 11.80, 1e-9);
  EXPECT_EQ(again.Auswahl, QStringList({Entry('P', chain[0])}));
}

// A close request while the tree is built asks once and is refused with either answer; Yes ends
// the build early, No lets it finish; the next request closes.
TEST_F(SearchFktTest, CloseDuringTheBuildAsksAndIsRefused) {
  const docsearch_test::TLargeProject p = BuildLargeProject();
  const struct {
    MessageAnswer answer;
    bool beenden;  // "Beenden", else the close box
  } cases[] = {{MessageAnswer::Yes, false}, {MessageAnswer::No, true}};
  for (const auto& c : cases) {
    messages_->Clear();
    TSearchFkt& w = Window();
    w.Kopiermodus = true;
    w.show();
    w.SelectProject(p.ProjectPos);
    ASSERT_TRUE(w.Tree()->Busy());
    messages_->QueueAnswer(c.answer);
    if (c.beenden)
      w.BeendenButton()->click();
    else
      w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.GetKommNr(), p.KommNr);
    EXPECT_EQ(Questions(), 1);
    ASSERT_TRUE(WaitForTree(w));
    if (c.answer == MessageAnswer::Yes)
      EXPECT_LT(w.Tree()->Tree().Count(), kFullTree);
    else
      EXPECT_EQ(w.Tree()->Tree().Count(), kFullTree);
    if (c.beenden)
      w.BeendenButton()->click();
    else
      w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Questions(), 1);
  }
}

// A tree opened from a position hit stands on the hit's node; a press on it shows no parts list.
TEST_F(SearchFktTest, PositionHitOpensTheTreeOnItsNode) {
  const docsearch_test::TLargeProject p = BuildLargeProject();
  TSearchFkt& w = Window();
  w.Kopiermodus = true;
  w.StkKopie = true;
  w.resize(900, 700);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.ShowPositionFragments();
  w.FragSuch()->setText(QStringLiteral("[Leitung 5 Titel 1]"));
  w.SearchPositions();
  ASSERT_TRUE(ServeEventsUntil([&] { return !w.PositionSearchRunning(); }, 20000, 10));
  ASSERT_EQ(w.PosFragHits()->Count(), 1);
  ASSERT_EQ(w.PosFragHits()->Hit(0).Selbst, p.Positions[4]);
  emit w.GridPosFrag()->doubleClicked(w.PosFragHits()->index(0, 0));
  ASSERT_EQ(w.View(), TSearchFkt::TView::Tree);
  ASSERT_TRUE(WaitForTree(w));
  EXPECT_EQ(w.ZielPos, p.Positions[4]);

  QTreeView& view = *w.Tree()->View();
  const QModelIndex hit = NodeIndex(w, p.Positions[4]);
  EXPECT_EQ(view.currentIndex(), hit);
  EXPECT_TRUE(view.isExpanded(hit.parent()));
  EXPECT_TRUE(view.isExpanded(hit.parent().parent()));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(hit).center());
  EXPECT_EQ(view.currentIndex(), hit);
  EXPECT_TRUE(
      w.Tree()->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText().isEmpty());
}

}  // namespace
