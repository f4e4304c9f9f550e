// The site delivery note window and its search offscreen on real data files: a new note on a drawn
// and a typed number, the refusals of a number in use and of a counter ending in a letter, a note
// held elsewhere, positions by take-over and UGS file, the recently used list and closing, the
// grid's pop-ups with the renumbering and the column editor whose layout closing stores, the head
// making room for the subject lines, and the search's deletion with its refusals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include "Hinweis.h"
#include "IniFile.h"
#include "UserRegistry.h"
#include "btrieve_api.h"
#include "core/SiteDeliveryFiles.h"
#include "purchase/forms/Baustellenlieferschein.h"
#include "purchase/forms/SearchBauLief.h"
#include "purchase/forms/SearchMatDispo.h"

namespace purchase_test {
namespace {

namespace st = btrieve::status;

// The fixture gives each test fresh message, project and note data and drives the window through
// its click handlers and signals. The window works on the same data files as the test's own table
// accesses, so a test acts on the window and then reads the stored result through lbh_ or the
// counter. Choosing dialogs are replaced by callbacks and message boxes by messages_, so answers
// have to be queued before the action that asks for them.
class BauliefWindowTest : public SiteDeliveryFiles {
 protected:
  void SetUp() override {
    SiteDeliveryFiles::SetUp();
    // The recently used list lies in the user's registry, outside the fixture's data files, so
    // entries left by an earlier test would otherwise show up in RecentItems and in the search
    // test.
    UserRegistry registry(TBaustellenlieferscheinForm::kRecentKey);
    for (int i = 1; i <= 4; ++i) registry.WriteString(QStringLiteral("V%1").arg(i), QString());
    registry.Flush();
    AddProject("P-1");
    // L100 belongs to P-2 without a note record being added for it; RefusedNumbersCreateNoNote
    // needs this number to count as used all the same.
    AddProject("P-2", "L100");
    // The counter holds the last number given out, so the first one drawn is 0042, leading zeros
    // kept.
    SetLiefNr("0041");
  }

  // Builds a window whose project choice is answered with `chosen`, which the callback holds by
  // value because it outlives this call. ugsFile_ is read through `this` when the import asks, so
  // a test may set it after the window exists. The check is an EXPECT because a gtest ASSERT
  // cannot stand in a function that returns a value.
  std::unique_ptr<TBaustellenlieferscheinForm> Window(QString chosen = QStringLiteral("P-1")) {
    TBaustellenlieferscheinServices services;
    services.Controll = &controll_;
    services.ChooseProject = [chosen](QWidget*) { return chosen; };
    services.ChooseUgsFile = [this](QWidget*) { return ugsFile_; };
    auto window = std::make_unique<TBaustellenlieferscheinForm>(services);
    EXPECT_TRUE(window->Opened()) << AllMessages().toStdString();
    return window;
  }
  int Notes() { return Count(*lbh_); }

  QString ugsFile_;
};

// B_NeuClick takes the project and fills in its address, and tbutAutoNrClick then draws the number
// and creates the note in one step, without SBanlegenClick.
TEST_F(BauliefWindowTest, ADrawnNumberCreatesTheNoteWithTheProjectsAddress) {
  auto window = Window();
  window->B_NeuClick();
  EXPECT_EQ(window->ProjectNo(), QStringLiteral("P-1"));
  EXPECT_EQ(window->OvcSimpleField1->text(), QStringLiteral("Firma"));
  EXPECT_TRUE(window->e_Liefnr->isEnabled());
  window->tbutAutoNrClick();
  EXPECT_EQ(window->NoteNo(), QStringLiteral("0042"));
  EXPECT_TRUE(window->Held());
  EXPECT_TRUE(window->PositionsActive());
  EXPECT_EQ(LiefNr(), QStringLiteral("0042"));
  // FindNote makes the note the current record of lbh_, which ReadHead then reads; without a hit
  // the next check would read some other record, hence the ASSERT.
  ASSERT_EQ(purchase::FindNote(*lbh_, QStringLiteral("P-1"), QStringLiteral("0042")), 0);
  EXPECT_EQ(purchase::ReadHead(*lbh_).Anrede, QStringLiteral("Firma"));
  EXPECT_EQ(window->RecentItems(),
            QStringList{purchase::RecentEntry(QStringLiteral("P-1"), QStringLiteral("0042"))});
  EXPECT_EQ(AllMessages(), QString());
}

TEST_F(BauliefWindowTest, RefusedNumbersCreateNoNote) {
  AddNote(QStringLiteral("P-2"), QStringLiteral("L200"));
  const struct {
    const char* typed;
    // L100 is taken through the project record and L200 through a note record; both must name P-2
    // as the owner. Blanks count as no number and are refused without a message.
    const char* message;  // the start of the message; "" for none
  } cases[] = {
      {"L100", "Die Lieferscheinnr. \"L100\" wird bereits\r\nfür das Projekt \"P-2\""},
      {"L200", "Die Lieferscheinnr. \"L200\" wird bereits\r\nfür das Projekt \"P-2\""},
      {"   ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    messages_->Clear();
    auto window = Window();
    window->B_NeuClick();
    window->e_Liefnr->setText(QString::fromLatin1(c.typed));
    // Counted anew for each case, since the table already holds the L200 note before the first
    // click.
    const int before = Notes();
    window->SBanlegenClick();
    EXPECT_EQ(Notes(), before);
    EXPECT_EQ(window->NoteNo(), QString());
    EXPECT_FALSE(window->PositionsActive());
    // The empty text needs its own branch: every string starts with an empty one, so startsWith
    // would accept an unexpected message.
    if (*c.message == 0) {
      EXPECT_EQ(AllMessages(), QString());
    } else {
      EXPECT_TRUE(AllMessages().startsWith(QString::fromUtf8(c.message)))
          << AllMessages().toStdString();
    }
  }
}

// LS9A ends in a letter and so has no following number. The draw must leave the counter as it was,
// create no note and name the value in a single message.
TEST_F(BauliefWindowTest, ACounterEndingInALetterDrawsNothingAndCreatesNoNote) {
  SetLiefNr("LS9A");
  auto window = Window();
  window->B_NeuClick();
  window->tbutAutoNrClick();
  EXPECT_EQ(Notes(), 0);
  EXPECT_EQ(window->NoteNo(), QString());
  EXPECT_EQ(LiefNr(), QStringLiteral("LS9A"));
  ASSERT_EQ(Texts(MessageKind::Information).size(), 1);
  EXPECT_TRUE(Texts(MessageKind::Information)[0].contains(QStringLiteral("\"LS9A\"")));
  // The number can still be typed.
  EXPECT_TRUE(window->e_Liefnr->isEnabled());
}

TEST_F(BauliefWindowTest, AHeldFirmRecordDrawsNoNumber) {
  auto window = Window();
  window->B_NeuClick();
  // The holder keeps the firm record locked until the end of the test, and drawing a number needs
  // that record. Both statuses must be 0 before the click, otherwise nothing would be held and the
  // test would prove nothing.
  Holder holder(File("WR_FIR_1.DAT"), "lockfirst");
  ASSERT_EQ(holder.Statuses(), (std::vector<int>{0, 0}));
  window->tbutAutoNrClick();
  EXPECT_EQ(Notes(), 0);
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{QStringLiteral("Firmenstammdaten werden bearbeitet!\nAuf Freigabe warten "
                                       "oder Nummer manuell vergeben!")});
}

TEST_F(BauliefWindowTest, ANoteHeldElsewhereIsNotOpened) {
  AddNote(QStringLiteral("P-1"), QStringLiteral("L7"));
  // "lockfirst" takes the first record of the file. L7 is the sole note here, so it must be added
  // before the holder starts for the lock to fall on it.
  Holder holder(File("WR_LBH_1.DAT"), "lockfirst");
  ASSERT_EQ(holder.Statuses(), (std::vector<int>{0, 0}));
  auto window = Window();
  window->OpenRecent(purchase::RecentEntry(QStringLiteral("P-1"), QStringLiteral("L7")));
  EXPECT_FALSE(window->PositionsActive());
  EXPECT_EQ(window->NoteNo(), QString());
  ASSERT_EQ(Texts(MessageKind::Information).size(), 1);
  EXPECT_TRUE(Texts(MessageKind::Information)[0].contains(
      QStringLiteral("ist bereits in Bearbeitung. Öffnen nicht möglich!")));
}

// AppendClick leaves one empty row at index 0. R1 fills that row and R2 adds a second, so two rows
// result and not three; the unknown R9 returns false and adds none.
TEST_F(BauliefWindowTest, TakeOversFillTheEmptyRowThenInsertAfterIt) {
  AddMaterial("R1", 10.0, 0, 0, "L-01");
  AddMaterial("R2", 10.0, 2);
  auto window = Window();
  window->B_NeuClick();
  window->e_Liefnr->setText(QStringLiteral("L1"));
  window->SBanlegenClick();
  ASSERT_TRUE(window->PositionsActive());
  ASSERT_EQ(window->AppendClick(), 0);
  EXPECT_TRUE(window->TakeOver(QStringLiteral("R1"), 0, 3, true));
  EXPECT_TRUE(window->TakeOver(QStringLiteral("R2"), 0, 3, true));
  EXPECT_FALSE(window->TakeOver(QStringLiteral("R9"), 0, 1, true));
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{QStringLiteral("Artikel nicht gefunden.")});
  const auto rows = window->Positions();
  ASSERT_EQ(rows.size(), 2u);
  // Record numbers start at 10000 and count up with each row, while Posnr is the number shown, in
  // three digits.
  EXPECT_EQ(rows[0].PosRecNo, 10000);
  EXPECT_EQ(rows[0].PosKonto, QStringLiteral("R1"));
  // 3 pieces at 10 give 30. R2, set up with 10.0 and 2, comes out at a price of 5 instead.
  EXPECT_EQ(rows[0].Gesamt, 30.0);
  EXPECT_EQ(rows[0].BuchArt, QStringLiteral("1"));
  EXPECT_EQ(rows[1].PosRecNo, 10001);
  EXPECT_EQ(rows[1].Posnr, QStringLiteral("002"));
  EXPECT_EQ(rows[1].Preis, 5.0);
  EXPECT_EQ(window->LBPGrid->rowCount(), 2);
  // A changed quantity gives the plain product.
  window->LBPGrid->item(1, 1)->setText(QStringLiteral("2,5"));
  EXPECT_EQ(window->Positions()[1].Gesamt, 12.5);
}

// The project's material is built by hand: 8 offered in a position record that the project points
// to, and 10 booked in the journal. What is still open is therefore 8 - 10 = -2.
TEST_F(BauliefWindowTest, TheProjectsMaterialHandsOverWhatIsStillOpen) {
  AddMaterial("R1", 4.0, 0);
  auto chain = Opened(kTablePosition, "POS_Table");
  chain->Clear();
  chain->SetFieldValue("KZ", std::string("P"));
  chain->SetFieldValue("KOMMNR", std::string("P-1"));
  chain->SetFieldValue("KENNUNG", std::string("M"));
  chain->SetFieldValue("POS_KONTO", std::string("R1"));
  chain->SetFieldValue("MENGE01", 8.0);
  ASSERT_EQ(chain->Insert(), 0);
  // Update writes to the record that GetEqual has found, so the project must be looked up before
  // ERSTEPOS is set.
  projects_->SetIndexNumber(6);
  projects_->SetFieldValue("KEY", std::string("P-1"));
  ASSERT_EQ(projects_->GetEqual(), 0);
  // ERSTEPOS takes the physical position of the record just inserted, so it has to be read while
  // that record is still the current one of `chain`.
  projects_->SetFieldValue("ERSTEPOS", int64_t(chain->Position()));
  ASSERT_EQ(projects_->Update(), 0);
  bel_->Clear();
  bel_->SetFieldValue("ProjektNr", std::string("P-1"));
  bel_->SetFieldValue("Kennung", std::string("M"));
  bel_->SetFieldValue("KontoNr", std::string("R1"));
  bel_->SetFieldValue("Menge", 10.0);
  ASSERT_EQ(bel_->Insert(), 0);
  chain.reset();

  // Built here and not by Window(), because this test needs the ChooseProjectMaterial callback as
  // well.
  TBaustellenlieferscheinServices services;
  services.Controll = &controll_;
  services.ChooseProject = [](QWidget*) { return QStringLiteral("P-1"); };
  // Runs the real choice form without showing it. `to` is the window's own receiver for quantity
  // and article, so the hand-over goes all the way into the positions. An ASSERT in here leaves
  // the lambda alone; the row count checked after the click then fails too.
  services.ChooseProjectMaterial = [this](QWidget*, const QString& project,
                                          const std::function<void(double, const QString&)>& to) {
    TSearchMatDispo choice(controll_, project, to);
    ASSERT_EQ(choice.Rows().size(), 1u);
    EXPECT_EQ(choice.Rows()[0].angeboten, 8);
    EXPECT_EQ(choice.Rows()[0].gebucht, 10);
    choice.SelectRow(0);
    choice.SBUebernahmeClick();
    EXPECT_TRUE(choice.HandedOver());
  };
  TBaustellenlieferscheinForm window(services);
  window.B_NeuClick();
  window.e_Liefnr->setText(QStringLiteral("L1"));
  window.SBanlegenClick();
  ASSERT_TRUE(window.dXB_MatAufrag->isEnabled());
  window.dXB_MatAufragClick();
  const auto rows = window.Positions();
  ASSERT_EQ(rows.size(), 1u);
  // The negative remainder is handed over as it is and not cut off at zero.
  EXPECT_EQ(rows[0].Menge, -2);
  EXPECT_EQ(rows[0].PosKonto, QStringLiteral("R1"));
}

TEST_F(BauliefWindowTest, AUgsFileTakesItsArticlesAndNamesTheRest) {
  AddMaterial("4711", 8.0, 0);
  ugsFile_ = Root() + QStringLiteral("auftrag.ugs");
  QFile file(ugsFile_);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Each line has a six-character head, the article padded to 17 characters and a quantity of
  // eight digits, the last three being decimals: 00002500 reads as 2.5. The second article is not
  // in the master data and the third quantity contains letters.
  file.write(QByteArray("A12345") + QByteArray("4711").leftJustified(17, ' ') + "00002500\r\n" +
             "A12345" + QByteArray("4799").leftJustified(17, ' ') + "00001000\r\n" + "A12345" +
             QByteArray("4711").leftJustified(17, ' ') + "00001ABC\r\n");
  // Closing writes out the buffered lines; the import opens the file by its name and must find
  // them there.
  file.close();
  auto window = Window();
  window->B_NeuClick();
  window->e_Liefnr->setText(QStringLiteral("L1"));
  window->SBanlegenClick();
  // Queued before the import starts, since its question is answered from this queue. After a No
  // the file must still exist, which the last check confirms.
  messages_->QueueAnswer(MessageAnswer::No);
  window->ImportUgsFile();
  const auto rows = window->Positions();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].PosKonto, QStringLiteral("4711"));
  EXPECT_DOUBLE_EQ(rows[0].Menge, 2.5);
  // The notice is still there after ImportUgsFile has returned. It has to account for each line
  // that was not taken, by article or by line number.
  ASSERT_NE(window->UgsNotice(), nullptr);
  const QString notice = window->UgsNotice()->InfoBox->toPlainText();
  EXPECT_TRUE(notice.contains(QStringLiteral("nicht in den Stammdaten vorhanden: 4799")));
  EXPECT_TRUE(notice.contains(QStringLiteral("Menge keine Zahl (Zeile 3)")));
  EXPECT_TRUE(notice.contains(QStringLiteral("1 von 3 Artikeln übernommen")));
  EXPECT_TRUE(QFile::exists(ugsFile_));
}

TEST_F(BauliefWindowTest, ClosingStoresAChangedHeadOnly) {
  auto window = Window();
  window->B_NeuClick();
  window->e_Liefnr->setText(QStringLiteral("L1"));
  window->SBanlegenClick();
  window->Betr[0]->setText(QStringLiteral("Bad oben"));
  // QLineEdit::setText does not emit textEdited, which Qt keeps for input by the user. The signal
  // is emitted by hand so that the window learns of the change to the head.
  emit window->Betr[0]->textEdited(QStringLiteral("Bad oben"));
  window->close();
  ASSERT_EQ(purchase::FindNote(*lbh_, QStringLiteral("P-1"), QStringLiteral("L1")), 0);
  EXPECT_EQ(purchase::ReadHead(*lbh_).Betr[0], QStringLiteral("Bad oben"));
  // Closing also gives up the hold on the note, not just the head's changes.
  EXPECT_FALSE(window->Held());
}

TEST_F(BauliefWindowTest, ThePopupsRenumberFromTheGivenNumber) {
  auto window = Window();
  window->B_NeuClick();
  window->e_Liefnr->setText(QStringLiteral("L1"));
  window->SBanlegenClick();
  // AppendClick returns the index of the new row, here 0, 1 and 2.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(window->AppendClick(), i);

  // A right click into the rows offers the column editor and the renumbering.
  emit window->LBPGrid->customContextMenuRequested(QPoint(5, 5));
  ASSERT_TRUE(window->pmDetail->isVisible());
  // Each popup is closed before the next step, so that a later isVisible check cannot be met by
  // one left open.
  window->pmDetail->close();
  window->Umnummerieren->trigger();
  ASSERT_TRUE(window->pmPosNr->isVisible());
  window->pmPosNr->close();

  // The head of "Posnr." opens the edit; Enter renumbers from its number.
  emit window->LBPGrid->horizontalHeader()->sectionClicked(0);
  ASSERT_TRUE(window->pmPosNr->isVisible());
  // The width of the typed number is kept while counting on: 010 gives 011 and 012, not 10 and 11.
  window->dxBarAbPos->setText(QStringLiteral("010"));
  emit window->dxBarAbPos->returnPressed();
  EXPECT_FALSE(window->pmPosNr->isVisible());
  QStringList numbers;
  for (const auto& p : window->Positions()) numbers << p.Posnr;
  EXPECT_EQ(numbers,
            (QStringList{QStringLiteral("010"), QStringLiteral("011"), QStringLiteral("012")}));
  EXPECT_EQ(window->LBPGrid->item(2, 0)->text(), QStringLiteral("012"));

  // An empty start number is refused with a message, and the numbers given before stay in place.
  window->dxBarAbPos->clear();
  emit window->dxBarAbPos->returnPressed();
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{QStringLiteral("Positionsnummer vergeben.")});
  EXPECT_EQ(window->Positions()[0].Posnr, QStringLiteral("010"));

  // Without a note number the menu item shows nothing.
  window->e_Liefnr->clear();
  window->Umnummerieren->trigger();
  EXPECT_FALSE(window->pmPosNr->isVisible());
}

TEST_F(BauliefWindowTest, TheColumnEditorsLayoutIsStoredOnClosing) {
  TControllEnvironment environment = controll_.Environment();
  // Points the user's settings at the test directory before a window is built, so the layout file
  // is written and read there and not in the real user's settings.
  environment.UserSettingsDir = Root();
  controll_.SetEnvironment(environment);
  const QString file = Root() + TBaustellenlieferscheinForm::kLayoutFile;
  // Logical column indexes; they stay the same when a column is moved on the screen.
  constexpr int kPreis = 5, kLager = 7;
  {
    // Moving a column alone stores nothing.
    auto window = Window();
    QHeaderView* header = window->LBPGrid->horizontalHeader();
    // moveSection counts in screen positions, so the logical index has to be translated first.
    header->moveSection(header->visualIndex(kPreis), 1);
    window->close();
    EXPECT_FALSE(QFile::exists(file));
  }
  {
    auto window = Window();
    QHeaderView* header = window->LBPGrid->horizontalHeader();
    // The new window starts in the default order, which shows that the move in the first one was
    // not kept.
    EXPECT_EQ(header->visualIndex(kPreis), kPreis);
    header->moveSection(header->visualIndex(kPreis), 1);
    window->Spalteneditor->trigger();
    ASSERT_NE(window->ColumnEditor(), nullptr);
    auto* list = window->ColumnEditor()->findChild<QListWidget*>(QStringLiteral("Columns"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 10);
    // The editor lists the columns in their order on the screen.
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Preis"));
    // value(0) yields a null pointer when no entry matches, where an index access would fail; the
    // next line checks for it.
    QListWidgetItem* stock = list->findItems(QStringLiteral("Lager"), Qt::MatchExactly).value(0);
    ASSERT_NE(stock, nullptr);
    stock->setCheckState(Qt::Unchecked);
    // Unchecking takes effect in the grid at once, before anything is stored.
    EXPECT_TRUE(window->LBPGrid->isColumnHidden(kLager));
    window->close();
    // The column editor goes away together with the window that opened it.
    EXPECT_EQ(window->ColumnEditor(), nullptr);
  }
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_TRUE(IniFile(file).SectionExists(TBaustellenlieferscheinForm::kLayoutSection));
  auto window = Window();
  EXPECT_EQ(window->LBPGrid->horizontalHeader()->visualIndex(kPreis), 1);
  EXPECT_TRUE(window->LBPGrid->isColumnHidden(kLager));
  EXPECT_FALSE(window->LBPGrid->isColumnHidden(kPreis));
  // Shown again, the hidden column has the width it had, its first one.
  window->LBPGrid->setColumnHidden(kLager, false);
  // Qt reports a width of 0 for a hidden column, so storing the width as read while it was hidden
  // would bring the column back without any.
  EXPECT_EQ(window->LBPGrid->columnWidth(kLager), 80);
}

TEST_F(BauliefWindowTest, TheHeadMakesRoomForTheSubjectLinesWhileTheyAreEntered) {
  auto window = Window();
  window->show();
  // Focus changes reach the widgets only in an active window, so the test waits for that before it
  // moves the focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->B_NeuClick();
  window->e_Liefnr->setText(QStringLiteral("L1"));
  window->SBanlegenClick();
  EXPECT_EQ(window->PanelKopf->height(), 170);
  EXPECT_FALSE(window->Betr[1]->isVisible());
  // Focus in the first subject line makes the head 88 pixels higher, from 170 to 258, and shows
  // the other lines. Moving the focus to the grid takes both back.
  window->Betr[0]->setFocus();
  EXPECT_EQ(window->PanelKopf->height(), 258);
  EXPECT_TRUE(window->Betr[4]->isVisible());
  window->LBPGrid->setFocus();
  EXPECT_EQ(window->PanelKopf->height(), 170);
  EXPECT_FALSE(window->Betr[1]->isVisible());
}

TEST_F(BauliefWindowTest, TheSearchDeletesOnlyAFreeNoteAndForgetsIt) {
  AddNote(QStringLiteral("P-1"), QStringLiteral("L1"));
  AddNote(QStringLiteral("P-1"), QStringLiteral("L2"));
  {
    // Both notes enter the recently used list here. The window sits in its own block because it
    // holds the note it has open, and the search could not delete L1 while it did.
    auto window = Window();
    window->OpenRecent(purchase::RecentEntry(QStringLiteral("P-1"), QStringLiteral("L2")));
    window->OpenRecent(purchase::RecentEntry(QStringLiteral("P-1"), QStringLiteral("L1")));
    window->SaveHead();
  }
  TSearchBauLief search(controll_);
  // Notes are grouped by project: L1 and L2 share one top row, and P-2 without notes has none.
  ASSERT_EQ(search.Grid->topLevelItemCount(), 1);
  // A group row deletes nothing.
  ASSERT_TRUE(search.FocusProject(QStringLiteral("P-1")));
  search.SBLoeschClick();
  EXPECT_EQ(Notes(), 2);
  EXPECT_TRUE(messages_->Messages().empty());

  ASSERT_TRUE(search.FocusNote(QStringLiteral("P-1"), QStringLiteral("L1")));
  EXPECT_TRUE(
      search.InfoEdit->toPlainText().startsWith(QStringLiteral("Kommnr.: P-1\nLief.Nr.: L1")));
  {
    Holder holder(File("WR_LBH_1.DAT"), "lockfirst");  // holds L1, the first by key 0
    ASSERT_EQ(holder.Statuses(), (std::vector<int>{0, 0}));
    // A held note is refused without a confirmation; the count stays at 2 and the message says so.
    search.SBLoeschClick();
    EXPECT_EQ(Notes(), 2);
    EXPECT_TRUE(AllMessages().endsWith(QStringLiteral("Löschen nicht möglich!")));
  }
  messages_->Clear();
  // The holder has ended with its block, so L1 is free, and this Yes answers the question before
  // the deletion.
  messages_->QueueAnswer(MessageAnswer::Yes);
  search.SBLoeschClick();
  EXPECT_EQ(Notes(), 1);
  EXPECT_TRUE(search.Deleted());
  UserRegistry registry(TBaustellenlieferscheinForm::kRecentKey);
  // L1 is taken out of the list without leaving a gap: L2 stands at V1 and V2 is empty.
  EXPECT_EQ(registry.ReadString(QStringLiteral("V1")),
            purchase::RecentEntry(QStringLiteral("P-1"), QStringLiteral("L2")));
  EXPECT_EQ(registry.ReadString(QStringLiteral("V2")), QString());

  // Deleted meanwhile by another workstation.
  ASSERT_TRUE(search.FocusNote(QStringLiteral("P-1"), QStringLiteral("L2")));
  // The note is deleted through the test's own access while the search still shows its row. Delete
  // works on the current record, so FindNote has to hit L2 first.
  ASSERT_EQ(purchase::FindNote(*lbh_, QStringLiteral("P-1"), QStringLiteral("L2")), 0);
  ASSERT_EQ(lbh_->Delete(), 0);
  messages_->Clear();
  search.SBLoeschClick();
  EXPECT_EQ(AllMessages(),
            QStringLiteral("Datensatz nicht gefunden!\rzwischenzeitlich gelöscht?!"));
}

}  // namespace
}  // namespace purchase_test
