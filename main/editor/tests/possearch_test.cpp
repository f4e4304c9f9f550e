// The position search on engine files made from the schemas: the words of a search text, the
// fragment walk through the chain and where it ends, the direct search by lot, title and
// position, the dialog's slices, Esc and result, and the editor's right button on "&Position".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <map>
#include <string>

#include "editor/core/PosFragmentSearch.h"
#include "editor/forms/PosSearchDlg.h"
#include "editor/tests/EditorWindowFixture.h"

namespace editor_test {
namespace {

using namespace editor;
using Fields = std::map<std::string, TFieldValue>;

class PosSearchTest : public EditorWindowFixture {
 protected:
  // A fatal failure in the base SetUp returns only from that function. Without the check the
  // project would be added to files that may not be open.
  void SetUp() override {
    EditorWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    projectPos_ = AddProject(QString::fromLatin1(kProjectNo), 10, 1);
  }
  // The dialog was built on controll_, so it has to be destroyed before the base class takes its
  // surroundings down.
  void TearDown() override {
    dialog_.reset();
    EditorWindowFixture::TearDown();
  }

  // A chain record of kind kz of project key (not linked yet); its position.
  uint32_t Add(char kz, const Fields& fields = {}, const QString& key = Key()) {
    // Clearing first keeps values of the previously handled record, such as its texts or links,
    // out of the new one.
    pos_->Clear();
    pos_->SetFieldValue("KOMMNR", key.toStdString());
    pos_->SetFieldValue("KZ", std::string(1, kz));
    pos_->SetFieldValue("LOSNR", std::string("01"));
    // The counter gives each record of a test its own number, starting at 1, unless the caller
    // passes a POSNR.
    pos_->SetFieldValue("POSNR",
                        TControllKeys::JustifyKey(QString::number(++numbers_), 10).toStdString());
    // Set after the defaults, so a caller can override them, as the direct search test does with
    // POSNR.
    for (const auto& [name, value] : fields) pos_->SetFieldValue(name, value);
    EXPECT_EQ(pos_->Insert(), 0);
    return pos_->Position();
  }
  uint32_t AddText(const std::string& bez1, const std::string& bez2 = {}) {
    return Add('P', {{"POSBEZ1", bez1}, {"POSBEZ2", bez2}});
  }

  // Read from the project record on each call, because a test may link a different chain between
  // two walks and ERSTEPOS then names another record.
  uint32_t First() {
    fkt_->SetPosition(projectPos_);
    EXPECT_EQ(fkt_->GetDirect(), 0);
    return uint32_t(std::stoul(fkt_->FieldText("ERSTEPOS")));
  }

  // The hits of a whole walk from the project's first position.
  std::vector<uint32_t> Walk(const QString& text, bool ignoreCase, int16_t* status = nullptr) {
    // The walk gets a view of its own, so it does not move pos_, which the tests use for adding
    // and changing records.
    TVAccess view("WALK");
    view.SetTableName("POS_Table");
    EXPECT_TRUE(controll_.OpenTable(kTablePosition, view));
    TPosFragmentSearch search(view, Key(), First(), text, ignoreCase);
    // Step works through a limited slice and returns true while there is more to do, so the empty
    // loop runs the walk to its end.
    while (search.Step(7)) {
    }
    if (status) *status = search.Status();
    std::vector<uint32_t> hits;
    for (const auto& hit : search.Hits()) hits.push_back(hit.selbst);
    return hits;
  }

  // The previous dialog is destroyed when a new one is assigned. A reference returned earlier must
  // therefore not be used after the next call.
  TPosSearchDlg& Dialog() {
    dialog_ = std::make_unique<TPosSearchDlg>(controll_);
    dialog_->SetProjectNo(Key());
    dialog_->SetFirstPosition(First());
    // Counts the beeps instead of sounding them. The counter belongs to the fixture and goes on
    // across several dialogs of one test.
    dialog_->Beep = [this] { ++beeps_; };
    dialog_->show();
    dialog_->activateWindow();
    // Key presses and focus changes depend on the active window, so the tests wait for it before
    // they type.
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    return *dialog_;
  }

  // Types text into the search field and runs the search to its end.
  void Search(const QString& text, bool ignoreCase = true) {
    dialog_->CaseBox()->setChecked(ignoreCase);
    dialog_->SearchField()->setFocus();
    dialog_->SearchField()->setText(text);
    QTest::keyClick(dialog_->SearchField(), Qt::Key_Return);
    ASSERT_TRUE(ServeEventsUntil([&] { return !dialog_->Searching(); }, 5000, 5));
  }

  std::unique_ptr<TPosSearchDlg> dialog_;
  int numbers_ = 0;
  int beeps_ = 0;
};

TEST(PosFragmentWords, SplitAtRunsOfBlanksAndMatchInAnyOrder) {
  // When case is ignored the words come back in upper case, and the text they are compared with
  // has to be folded the same way.
  EXPECT_EQ(FragmentWords(QStringLiteral("  kabel   3x1,5 "), true),
            QStringList({QStringLiteral("KABEL"), QStringLiteral("3X1,5")}));
  EXPECT_EQ(FragmentWords(QStringLiteral("kabel 3x1,5"), false),
            QStringList({QStringLiteral("kabel"), QStringLiteral("3x1,5")}));
  EXPECT_TRUE(FragmentWords(QStringLiteral("   "), true).isEmpty());
  // The text mixes cases on purpose: "kabel" hits only with case ignored. Each word must occur,
  // but in any order and also inside a longer word, as "abel" in "KABEL". An empty search has no
  // words and hits nothing, rather than everything.
  const QString text = QStringLiteral("NYM-J 3X1,5 mm² KABEL verlegen");
  struct Case {
    const char* search;
    bool ignoreCase;
    bool hit;
  } cases[] = {
      {"kabel 3x1,5", true, true},   {"kabel 3x1,5", false, false},
      {"KABEL 3X1,5", false, true},  {"kabel   3x1,5", true, true},
      {"kabel 3x2,5", true, false},  {"abel", true, true},
      {"verlegen mm²", false, true}, {"", true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(
        FragmentMatch(text, FragmentWords(QString::fromUtf8(c.search), c.ignoreCase), c.ignoreCase),
        c.hit)
        << c.search << " " << c.ignoreCase;
}

TEST_F(PosSearchTest, TheWalkFindsPositionsOnlyAndEndsAtAnotherProjectAFailedReadOrACycle) {
  const uint32_t title = Add('T', {{"POSBEZ1", std::string("Kabel 3x1,5 Titel")}});
  const uint32_t a = AddText("Kabel NYM 3x1,5", "grau");
  const uint32_t b = AddText("Leerrohr", "für Kabel 3X1,5");
  const uint32_t text = Add('X', {{"POSBEZ1", std::string("kabel 3x1,5")}});
  const uint32_t other = Add('P', {{"POSBEZ1", std::string("kabel 3x1,5")}},
                             TControllKeys::LeftJustify(QStringLiteral("4712"), 10));
  const uint32_t after = AddText("kabel 3x1,5");
  const uint32_t fuss = AddText("Fußleiste", "Eiche");
  // The title and the 'X' record contain the words but are not positions, so they are passed over.
  // The record of project 4712 ends the walk, so the matching position behind it is never reached.
  LinkChain({title, a, fuss, text, b, other, after});
  // Upper-cased, "ß" reads "SS".
  EXPECT_EQ(Walk(QStringLiteral("fussleiste EICHE"), true), std::vector<uint32_t>({fuss}));
  EXPECT_EQ(Walk(QStringLiteral("Fußleiste Eiche"), false), std::vector<uint32_t>({fuss}));
  EXPECT_TRUE(Walk(QStringLiteral("fußleiste"), false).empty());
  // b is found only with case ignored, since its "für Kabel 3X1,5" has a capital X. It also shows
  // that the second text line is searched.
  EXPECT_EQ(Walk(QStringLiteral("kabel 3x1,5"), true), std::vector<uint32_t>({a, b}));
  EXPECT_EQ(Walk(QStringLiteral("Kabel 3x1,5"), false), std::vector<uint32_t>({a}));
  EXPECT_TRUE(Walk(QStringLiteral("   "), true).empty());

  // A position that holds no record ends the walk; the hits so far stay.
  LinkChain({a, b, after});
  // The record is deleted after linking, so a still points to it and the walk runs into a failed
  // read.
  pos_->SetPosition(b);
  ASSERT_EQ(pos_->GetDirect(), 0);
  ASSERT_EQ(pos_->Delete(), 0);
  int16_t status = 0;
  EXPECT_EQ(Walk(QStringLiteral("kabel"), true, &status), std::vector<uint32_t>({a}));
  // The status is what tells a walk broken off by a read error from one that reached its end.
  EXPECT_NE(status, 0);

  // A link back into the chain ends it after the record that holds it.
  LinkChain({a, after});
  Read(after);
  // The link is written by hand to close the ring a, after, a. Each record must be reported once,
  // and the loop in Walk must end.
  pos_->SetFieldValue("NAECHST", int64_t(a));
  ASSERT_EQ(pos_->Update(), 0);
  EXPECT_EQ(Walk(QStringLiteral("kabel"), true), std::vector<uint32_t>({a, after}));
}

// Title and position may be typed without padding, "3" finds the stored key of ten characters. The
// lot must match as stored: "1" does not find "01".
TEST_F(PosSearchTest, DirectSearchFindsOnlyThePositionOfThatLotTitleAndNumber) {
  const uint32_t t3 = Add('T', {{"TITELNR", std::string("         3")}});
  const uint32_t p31 =
      Add('P', {{"TITELNR", std::string("         3")}, {"POSNR", std::string("         1")}});
  const uint32_t t1 = Add('T', {{"TITELNR", std::string("         1")}});
  const uint32_t p12 =
      Add('P', {{"TITELNR", std::string("         1")}, {"POSNR", std::string("         2")}});
  LinkChain({t1, p12, t3, p31});
  struct Case {
    const char* lot;
    const char* title;
    const char* position;
    // The record position expected, 0 for a miss. The misses change one part of an existing key at
    // a time, so a search that only looked for the nearest record would be noticed.
    uint32_t found;
  } cases[] = {{"01", "3", "1", p31}, {"01", "1", "2", p12}, {"1", "1", "2", 0},
               {"01", "2", "1", 0},   {"02", "3", "1", 0},   {"01", "1", "1", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(FindPositionDirect(*pos_, Key(), QString::fromLatin1(c.lot),
                                 QString::fromLatin1(c.title), QString::fromLatin1(c.position)),
              c.found)
        << c.lot << "/" << c.title << "/" << c.position;

  // In the dialog: a miss beeps three times and closes without a result, a hit closes with it.
  TPosSearchDlg& missed = Dialog();
  missed.LosField()->setText(QStringLiteral("01"));
  missed.TitelField()->setText(QStringLiteral("2"));
  missed.PositionField()->setText(QStringLiteral("1"));
  QTest::keyClick(missed.PositionField(), Qt::Key_Return);
  EXPECT_FALSE(missed.isVisible());
  EXPECT_EQ(missed.Result(), 0u);
  EXPECT_EQ(beeps_, 3);

  TPosSearchDlg& found = Dialog();
  found.LosField()->setText(QStringLiteral("01"));
  found.TitelField()->setText(QStringLiteral("3"));
  found.PositionField()->setText(QStringLiteral("1"));
  QTest::keyClick(found.PositionField(), Qt::Key_Return);
  EXPECT_FALSE(found.isVisible());
  EXPECT_EQ(found.Result(), p31);
  EXPECT_EQ(found.result(), QDialog::Accepted);

  // All three fields empty: nothing happens.
  TPosSearchDlg& empty = Dialog();
  QTest::keyClick(empty.PositionField(), Qt::Key_Return);
  EXPECT_TRUE(empty.isVisible());
  // Still the three beeps of the miss: neither the hit nor the empty fields added one.
  EXPECT_EQ(beeps_, 3);
}

TEST_F(PosSearchTest, FragmentSearchListsTheHitsAndShowsTheFirstRow) {
  // The words are spread over both text lines, "Kabel" in the first and "3x1,5" in the second, so
  // the hit depends on both being searched together.
  const uint32_t a = Add('P', {{"POSBEZ1", std::string("Kabel NYM")},
                               {"POSBEZ2", std::string("3x1,5 grau")},
                               {"EPREIS", 1234.5},
                               {"POS_KONTO", std::string("M-4711")},
                               {"LIEFERNR", std::string("70001")},
                               {"EM", std::string("m")},
                               {"NETTO21", 2.5}});
  const uint32_t b = AddText("Schalter");
  const uint32_t c = AddText("3X1,5 KABEL");
  LinkChain({a, b, c});
  TPosSearchDlg& dialog = Dialog();
  Search(QStringLiteral("kabel 3x1,5"));
  ASSERT_EQ(dialog.Hits()->rowCount(), 2);
  EXPECT_EQ(dialog.Hits()->item(0, 0)->text(), QStringLiteral("1"));
  EXPECT_EQ(dialog.Hits()->item(0, 3)->text(), QStringLiteral("1.234,50"));
  EXPECT_EQ(dialog.StatusPanel(1)->text(), QStringLiteral("gefunden: 2"));
  EXPECT_EQ(dialog.StatusPanel(2)->text(), QStringLiteral("beendet: 2"));
  EXPECT_EQ(dialog.Progress()->value(), 100);
  // The first hit becomes the result as soon as the search ends, without a click in the list.
  EXPECT_EQ(dialog.Result(), a);
  const QStringList info = dialog.InfoEdit()->toPlainText().split(u'\n');
  ASSERT_EQ(info.size(), 10);
  EXPECT_EQ(info[0], QStringLiteral("Nummer: M-4711"));
  EXPECT_EQ(info[1], QStringLiteral("Lieferant: 70001"));
  EXPECT_EQ(info[2], QStringLiteral("Einheit: m"));
  EXPECT_EQ(info[6], QStringLiteral("Material  : 2,50"));

  // Moves in the list show their row once the list has the focus, not while the search field
  // has it.
  dialog.Grid()->setFocus();
  dialog.Grid()->setCurrentIndex(dialog.Hits()->index(1, 0));
  EXPECT_EQ(dialog.Result(), c);
  dialog.SearchField()->setFocus();
  dialog.Grid()->setCurrentIndex(dialog.Hits()->index(0, 0));
  // The current row has moved back to a, but the search field has the focus, so the result stays
  // on c.
  EXPECT_EQ(dialog.Result(), c);

  // Without hits, and with no words at all, the result stays.
  Search(QStringLiteral("Steckdose"));
  EXPECT_EQ(dialog.Hits()->rowCount(), 0);
  EXPECT_EQ(dialog.StatusPanel(2)->text(), QStringLiteral("beendet: 0"));
  EXPECT_EQ(dialog.Result(), c);
  Search(QStringLiteral("kabel"));
  // This search shows its first row again and so sets the result back from c to a, which the last
  // check relies on.
  ASSERT_EQ(dialog.Hits()->rowCount(), 2);
  Search(QStringLiteral("   "));
  // A search without words does not even start: the list of the search before is kept.
  EXPECT_EQ(dialog.Hits()->rowCount(), 2);

  // "Über&nahme" closes with the row shown last.
  QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BUebernahme")), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.Result(), a);
}

TEST_F(PosSearchTest, EscDuringALongSearchStopsItAndClosesWithoutAResult) {
  std::vector<uint32_t> chain;
  // Ten slices of hits make sure the search cannot be finished when the first rows appear.
  for (int i = 0; i < 10 * TPosSearchDlg::kSlice; ++i) chain.push_back(AddText("Kabel 3x1,5"));
  LinkChain(chain);
  TPosSearchDlg& dialog = Dialog();
  dialog.SearchField()->setFocus();
  dialog.SearchField()->setText(QStringLiteral("kabel"));
  QTest::keyClick(dialog.SearchField(), Qt::Key_Return);
  // One slice runs, then Esc arrives, as a key between two slices does.
  ASSERT_TRUE(ServeEventsUntil([&] { return dialog.Hits()->rowCount() > 0; }, 5000, 1));
  // Checked first, because Esc on a finished search would not test the interruption.
  ASSERT_TRUE(dialog.Searching());
  QTest::keyClick(dialog.SearchField(), Qt::Key_Escape);
  EXPECT_FALSE(dialog.Searching());
  EXPECT_EQ(dialog.StatusPanel(2)->text(), QStringLiteral("abgebrochen!"));
  EXPECT_LT(dialog.Hits()->rowCount(), int(chain.size()));
  EXPECT_FALSE(dialog.isVisible());
  // Hits were already listed, yet Esc must not hand over any of them.
  EXPECT_EQ(dialog.Result(), 0u);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(PosSearchTest, TheRightButtonOfPositionMovesTheEditorToTheChosenPosition) {
  // The callback counts from 1, so the record with i == 55 is chain[54].
  std::vector<uint32_t> chain = AddPositionChain(60, [](int i, TVAccess& pos) {
    if (i == 55) pos.SetFieldValue("POSBEZ1", std::string("Kabel 3x1,5"));
  });
  TPageEditor& editor = OpenActiveEditor();
  WaitForLayout(editor);
  // The dialog is modal: the test answers it once it is shown.
  uint32_t chosen = 0;
  // Queued before the dialog opens, because the signal below returns only after it has closed. The
  // timer then fires in the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TPosSearchDlg*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no search dialog";
      return;
    }
    dialog->SearchField()->setText(QStringLiteral("kabel"));
    QTest::keyClick(dialog->SearchField(), Qt::Key_Return);
    ServeEventsUntil([&] { return !dialog->Searching(); }, 5000, 5);
    // The result is taken before accept, which ends the modal loop and with it the time in which
    // the pointer can be relied on.
    chosen = dialog->Result();
    dialog->accept();
  });
  QToolButton* button = editor.Button(QStringLiteral("TButtonPosition"));
  emit button->customContextMenuRequested(QPoint(2, 2));
  ASSERT_EQ(chosen, chain[54]);
  ASSERT_NE(editor.GetActiveBand(false), nullptr);
  EXPECT_EQ(uint32_t(editor.GetActiveBand(false)->Selbst), chain[54]);
  // The 55th position does not lie on the first page, so the editor must have turned to a later
  // one as well as activated the band.
  EXPECT_GT(editor.PageToShow, 1);
}

}  // namespace
}  // namespace editor_test
