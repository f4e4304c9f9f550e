// The tender window offscreen on data files made from the schemas: the modes and their toolbars,
// creation from a project and deletion, a text name too long, a tender or its project another
// workstation holds, a tender whose project is gone, and project entries dropped into the
// positions through the project position tree.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QStackedWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>

#include "DataModuleFixture.h"
#include "EventWait.h"
#include "TextStore.h"
#include "awards/core/AwardTables.h"
#include "awards/core/TenderHead.h"
#include "awards/forms/Vergabe.h"
#include "awards/tests/ProjectChainData.h"
#include "awards/tests/TenderWindowServices.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/forms/PositionTreePane.h"

namespace {

using Form = TVergabe_Form;

// Runs the tender window against real tables, with separate handles beside it to prepare records
// and to read back what the window stored. A test fills the tables with AddProject or AddHead,
// starts the window with Open() and drives it through its widgets and slots. Message boxes do not
// wait for a user: answers are queued in messages_ beforehand, and the texts are read from there
// afterwards.
class VergabeTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    // The base comes first because the tables below are opened through its controll_ and dm_.
    DataModuleTest::SetUp();
    project_ = View("FKT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableProject, *project_)) << AllMessages().toStdString();
    chain_ = View("POS_Table");
    ASSERT_TRUE(controll_.OpenTable(kTablePosition, *chain_)) << AllMessages().toStdString();
    heads_ = Table("FVK_Table", "WR_FVK_1.DAT");
    ASSERT_TRUE(dm_.OpenTable(kTableAwardHead, *heads_));
    // Messages from opening the tables are dropped, so the tests find only those of the window.
    messages_->Clear();
  }
  void TearDown() override {
    // The window goes first, then the tables of the test, and the base last, so that nothing
    // outlives the data module it was opened with.
    window_.reset();
    heads_.reset();
    chain_.reset();
    project_.reset();
    DataModuleTest::TearDown();
  }

  TVergabeServices Services() { return awards_test::TenderWindowServices(controll_, dm_); }
  // The project tree with only the rows of these IDs chosen, and what the selection rule adds.
  static projects::PositionTreePane& Choose(Form& w, const std::vector<int>& ids) {
    auto* pane = dynamic_cast<projects::PositionTreePane*>(w.ProjectTree);
    EXPECT_NE(pane, nullptr);
    // SelectIds starts from an empty selection, so an empty list of IDs leaves nothing selected.
    pane->View()->clearSelection();
    pane->SelectIds(ids);
    return *pane;
  }
  // The reference is valid until window_ is replaced or TearDown destroys it. A failed start is
  // reported with EXPECT, since ASSERT cannot be used in a function that returns a value.
  Form& Open() {
    window_ = std::make_unique<Form>(Services());
    EXPECT_TRUE(window_->Start()) << AllMessages().toStdString();
    return *window_;
  }

  // A project with a lot, a title and two positions chained in this order.
  void AddProject(const char* number, const char* ort) {
    const std::vector<uint32_t> at = awards_test::WriteProjectChain(
        *chain_, QString::fromLatin1(number),
        {{"L", "01", "", "", "Rohbau", 2, "m²"},
         {"T", "01", "01.01", "", "Mauerwerk", 2, "m²"},
         {"P", "01", "01.01", "01.01.0010", "Wand 24 cm", 2, "m²"},
         {"P", "01", "01.01", "01.01.0020", "Wand 11,5 cm", 2, "m²"}});
    ASSERT_EQ(at.size(), 4u);
    // Kept in chain order, so tree ID 4 in the tests is entries_[3].
    entries_ = at;
    project_->Clear();
    project_->SetFieldValue("KEY", projects::ProjectKey(number).toStdString());
    project_->SetFieldValue("BEZEICHN", std::string("Neubau Muster"));
    project_->SetFieldValue("ORT", std::string(ort));
    // Ties the project to its chain: the field holds the record position of the first entry, the
    // lot. The chain therefore has to be written before the project.
    project_->SetFieldValue("ErstePos", int64_t(at.front()));
    ASSERT_EQ(project_->Insert(), 0);
  }
  // Writes only the head, without positions and without going through the window. The project
  // named here need not exist.
  void AddHead(const char* number, const char* project) {
    heads_->Append();
    heads_->FieldByName("AusNr")->SetAsString(number);
    heads_->FieldByName("KommNr")->SetAsString(project);
    heads_->Post();
  }
  // Walks the whole table through index "2" and leaves the handle on that index behind the last
  // record. A test that needs a certain head afterwards has to look it up again.
  int Heads() {
    int n = 0;
    heads_->SetIndexName("2");
    for (heads_->First(); !heads_->Eof(); heads_->Next()) ++n;
    return n;
  }
  // Reads the entry again by its record position, so the result is what is stored at this moment,
  // not what the handle loaded earlier.
  int64_t Marked(uint32_t position) {
    chain_->SetPosition(position);
    EXPECT_EQ(chain_->GetDirect(), 0);
    return std::get<int64_t>(chain_->FieldValue("Ausgeschrieben"));
  }
  // Creates tender number for the project through the head's edits.
  void Create(Form& w, const char* number, const char* project) {
    w.SetProject(QString::fromLatin1(project));
    w.DBEdit14->setText(QString::fromLatin1(number));
    // Queued before the click because the question is asked and answered inside tbutNeuOkClick.
    // Create does not check the outcome; callers look at WindowMode(), which becomes kBearbeiten
    // on success.
    messages_->QueueAnswer(MessageAnswer::Yes);
    w.tbutNeuOkClick();
  }
  // Gives an empty text when there has been no message, so a comparison fails normally instead of
  // reading from an empty list.
  QString LastMessage() const {
    return messages_->Messages().empty() ? QString() : messages_->Messages().back().text;
  }

  std::unique_ptr<TVAccess> project_, chain_;
  std::unique_ptr<TBTRVTable> heads_;
  std::unique_ptr<Form> window_;
  // Record positions from the last AddProject: 0 is the lot, 1 the title, 2 and 3 are the
  // positions 01.01.0010 and 01.01.0020.
  std::vector<uint32_t> entries_;
};

TEST_F(VergabeTest, ModesShowTheirToolbarsAndSideBarStates) {
  AddProject("P1", "12345 Musterstadt");
  Form& w = Open();
  EXPECT_EQ(w.WindowMode(), Form::kErstellen);
  EXPECT_EQ(w.ShownToolButtons(), QStringList{"Ausschreibung jetzt erstellen"});
  EXPECT_FALSE(w.SideItems[Form::kNeu]->isEnabled());
  EXPECT_FALSE(w.SideItems[Form::kItemBearbeiten]->isEnabled());
  EXPECT_TRUE(w.SideItems[Form::kItemLoeschen]->isEnabled());
  EXPECT_TRUE(w.tbutAutoNr->isVisibleTo(&w));
  EXPECT_EQ(w.panKopf->height(), 300);

  w.SetProject(QStringLiteral("P1"));
  // The project has one field for both, "12345 Musterstadt"; the window splits it into postcode
  // and town.
  EXPECT_EQ(w.Postcode->text(), QStringLiteral("12345"));
  EXPECT_EQ(w.Town->text(), QStringLiteral("Musterstadt"));
  // The colon is not allowed in a tender number. The refusal has to come before anything is
  // stored, hence the count of zero heads below.
  w.DBEdit14->setText(QStringLiteral("A:1"));
  w.tbutNeuOkClick();
  EXPECT_EQ(LastMessage(), QStringLiteral("Die Ausschreibungsnummer enthält ungültige Zeichen!"));
  EXPECT_EQ(Heads(), 0);

  Create(w, "T1", "P1");
  ASSERT_EQ(w.WindowMode(), Form::kBearbeiten) << AllMessages().toStdString();
  EXPECT_EQ(w.CurrentTender(), QStringLiteral("T1"));
  EXPECT_EQ(w.CurrentProject(), QStringLiteral("P1"));
  EXPECT_TRUE(w.HeadLocked());
  EXPECT_EQ(w.ShownToolButtons(),
            (QStringList{"Editiermodus", "Kompaktansicht", "Positionen löschen", "Kein Langtext",
                         "Einträge hinzufügen"}));
  EXPECT_TRUE(w.SideItems[Form::kNeu]->isEnabled());
  EXPECT_TRUE(w.SideItems[Form::kItemBearbeiten]->isEnabled());
  // The bidder and exchange modes wait for their parts; the price pages are there.
  for (int item : {Form::kItemDrucken, Form::kItemExport, Form::kItemImport})
    EXPECT_FALSE(w.SideItems[size_t(item)]->isEnabled());
  EXPECT_TRUE(w.SideItems[Form::kItemPreisspiegel]->isEnabled());
  EXPECT_FALSE(w.tbutAutoNr->isVisibleTo(&w));
  EXPECT_EQ(w.panKopf->height(), 147);
  bool recent = false;
  // The list may hold other tenders as well, so one entry with this number is enough.
  for (const awards::RecentTender& r : awards::LoadRecentTenders()) recent |= r.number == u"T1";
  EXPECT_TRUE(recent);

  // A second number of the same text is refused by the head's key.
  w.dxSideBar1ItemClick(Form::kNeu);
  EXPECT_FALSE(w.HeadLocked());
  w.SetProject(QStringLiteral("P1"));
  w.DBEdit14->setText(QStringLiteral("T1"));
  w.tbutNeuOkClick();
  EXPECT_EQ(LastMessage(), QStringLiteral("Die Ausschreibungsnummer \"T1\" ist bereits vergeben!"));

  // The refused creation left no tender in the window, so the existing T1 is opened before it can
  // be deleted.
  ASSERT_TRUE(w.OpenTender(QStringLiteral("T1")));
  w.dxSideBar1ItemClick(Form::kItemLoeschen);
  EXPECT_EQ(w.WindowMode(), Form::kLoeschen);
  EXPECT_EQ(w.Work->currentWidget(), w.panModLoeschen);
  EXPECT_EQ(w.ShownToolButtons(), QStringList{"Ausschreibung löschen"});
  EXPECT_TRUE(w.ToolButton(QStringLiteral("Ausschreibung löschen"))->isEnabled());
  messages_->QueueAnswer(MessageAnswer::Yes);
  w.tbutAusschreibungLoeschenClick();
  // The question answered with Yes came earlier; the last message is the report after the
  // deletion.
  EXPECT_EQ(LastMessage(), QStringLiteral("Die Ausschreibung(en) wurde(n) gelöscht."));
  EXPECT_EQ(w.WindowMode(), Form::kErstellen);
  // The window's return to creation is not enough: the head must also be gone from the table.
  EXPECT_EQ(Heads(), 0);
}

TEST_F(VergabeTest, ATextNameOf129CharactersIsRefused) {
  AddProject("P1", "Musterstadt");
  Form& w = Open();
  // The names are appended directly to this folder. A text from it is stored in the head without
  // the folder, so the limit applies to the bare file name.
  const QString dir = controll_.GetFirmPath(5);
  // Chosen before the head exists, stored with it.
  w.SetTextFile(2, dir + QStringLiteral("Schluss.RTF"));
  Create(w, "T1", "P1");
  ASSERT_EQ(w.WindowMode(), Form::kBearbeiten);
  // The name was given as "Schluss.RTF" and comes back in small letters. Kind 2 is the closing
  // text, stored in Austext; kind 1 is the opening text, stored in Eintext.
  EXPECT_EQ(w.edAustextFilename->text(), QStringLiteral("schluss.rtf"));
  w.SetTextFile(1, dir + QString(124, u'a') + QStringLiteral(".rtf"));  // 128 without the folder
  EXPECT_EQ(w.VortextFile(), QString(124, u'a') + QStringLiteral(".rtf"));
  EXPECT_EQ(w.edVortextFilename->text(), QString(124, u'a') + QStringLiteral(".rtf"));
  heads_->SetIndexName("2");
  // Looks the head up through the test's own handle, which shows that the names reached the table
  // and not only the edits.
  ASSERT_TRUE(heads_->FindKey({std::string("T1")}));
  EXPECT_EQ(awards::Text(*heads_, "Eintext"), QString(124, u'a') + QStringLiteral(".rtf"));
  EXPECT_EQ(awards::Text(*heads_, "Austext"), QStringLiteral("schluss.rtf"));
  EXPECT_TRUE(w.HeadLocked());
  // 125 characters and ".rtf" make 129, one more than fits. The name accepted before has to stay
  // in place.
  w.SetTextFile(1, dir + QString(125, u'b') + QStringLiteral(".rtf"));
  EXPECT_EQ(LastMessage(), QStringLiteral("Der Dateiname ist zu lang."));
  EXPECT_EQ(w.VortextFile(), QString(124, u'a') + QStringLiteral(".rtf"));
}

TEST_F(VergabeTest, ATenderWhoseHeadOrProjectAnotherWorkstationHoldsIsNotOpened) {
  AddProject("P1", "Musterstadt");
  AddHead("T1", "P1");
  // Both handles are placed on their records first, because the cases below take the record
  // positions from them.
  heads_->SetIndexName("2");
  ASSERT_TRUE(heads_->FindKey({std::string("T1")}));
  ASSERT_EQ(projects::ReadProject(*project_, QStringLiteral("P1")), 0);
  const struct {
    QString file;
    uint32_t position;
    QString message;
  } cases[] = {{DataPath() + QStringLiteral("WR_FVK_1.DAT"), awards::CurrentRecordPosition(*heads_),
                QStringLiteral("Die Ausschreibung \"T1\" ist bereits in Bearbeitung.")},
               {QString::fromStdString(project_->Location()), project_->Position(),
                QStringLiteral("Das Projekt \"P1\" ist bereits in Bearbeitung.")}};
  Form& w = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    // The lock is held by a process of its own, which stands for the other workstation. Its
    // arguments are the data file and the position of the record in it.
    QProcess holder;
    holder.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/awards_record_lock_holder"),
        {c.file, QString::number(c.position)});
    ASSERT_TRUE(holder.waitForStarted(10000));
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    // The holder reports its status as a line of text, and "0" means that it has the lock. Without
    // waiting for this line the window might try to open the tender before the record is locked.
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("0"));

    EXPECT_FALSE(w.OpenTender(QStringLiteral("T1")));
    EXPECT_TRUE(LastMessage().startsWith(c.message)) << LastMessage().toStdString();
    // A refused opening leaves the window as it was. This matters most for the project case, where
    // a lock on the head must not remain after the project was refused.
    EXPECT_EQ(w.WindowMode(), Form::kErstellen);
    EXPECT_TRUE(w.CurrentTender().isEmpty());
    EXPECT_FALSE(w.HeadLocked());
    // The end of its input lets the holder finish. Waiting for its end keeps its lock out of the
    // next case and of the successful opening after the loop.
    holder.closeWriteChannel();
    holder.waitForFinished(10000);
  }
  EXPECT_TRUE(w.OpenTender(QStringLiteral("T1")));
  // The project's tender mark is stored when the window lets the project go.
  w.dxSideBar1ItemClick(Form::kNeu);
  // The record is read again because the handle still holds the values from before the window
  // changed them.
  ASSERT_EQ(projects::ReadProject(*project_, QStringLiteral("P1")), 0);
  EXPECT_EQ(std::get<int64_t>(project_->FieldValue("Ausgeschrieben")), 1);
}

TEST_F(VergabeTest, ATenderWhoseProjectIsGoneAsksToBeDeleted) {
  // No project "WEG" is ever written, so the head refers to nothing.
  AddHead("T1", "WEG");
  Form& w = Open();
  messages_->QueueAnswer(MessageAnswer::Cancel);
  EXPECT_FALSE(w.OpenTender(QStringLiteral("T1")));
  ASSERT_FALSE(messages_->Messages().empty());
  // The last message is still the question itself: after Cancel the window reports nothing more
  // and keeps the head.
  EXPECT_TRUE(messages_->Messages().back().question);
  EXPECT_TRUE(LastMessage().contains(QStringLiteral("OK = Diese Ausschreibung löschen")));
  EXPECT_EQ(w.WindowMode(), Form::kErstellen);
  EXPECT_EQ(Heads(), 1);

  messages_->QueueAnswer(MessageAnswer::Ok);
  // False also after OK, since the tender was deleted and there is nothing left to open.
  EXPECT_FALSE(w.OpenTender(QStringLiteral("T1")));
  EXPECT_EQ(LastMessage(), QStringLiteral("Die Ausschreibung(en) wurde(n) gelöscht."));
  EXPECT_EQ(w.WindowMode(), Form::kErstellen);
  EXPECT_EQ(Heads(), 0);
}

TEST_F(VergabeTest, DroppedTreeRowsBecomeLinkedPositionsAndMarkTheProject) {
  AddProject("P1", "Musterstadt");
  Form& w = Open();
  Create(w, "T1", "P1");
  ASSERT_EQ(w.WindowMode(), Form::kBearbeiten);
  // The second position chosen in the tree: its lot and title come along, in chain order.
  projects::PositionTreePane& pane = Choose(w, {4});
  ASSERT_EQ(pane.Tree().rows.size(), 4u);
  // Only ID 4 was asked for. The rule adds its lot 1 and title 2, while the other position 3 stays
  // out.
  ASSERT_EQ(pane.SelectedIds(), (std::vector<int>{1, 2, 4}));
  // The model hands the mime data over to the caller, so the test has to delete it.
  std::unique_ptr<QMimeData> dragged(
      pane.Model()->mimeData(pane.View()->selectionModel()->selectedIndexes()));
  ASSERT_NE(dragged, nullptr);
  QMimeData& mime = *dragged;
  // Row and column -1 with an invalid parent stand for a drop on the list as a whole and not on a
  // certain row.
  ASSERT_TRUE(w.Positions->canDropMimeData(&mime, Qt::CopyAction, -1, -1, {}));
  ASSERT_TRUE(w.Positions->dropMimeData(&mime, Qt::CopyAction, -1, -1, {}));
  // The drop returns before the entries are in the list, so events have to be served until the
  // three rows are there.
  ASSERT_TRUE(ServeEventsUntil([&] { return w.Positions->rowCount() == 3; }, 10000, 5))
      << AllMessages().toStdString();
  const auto& rows = w.Positions->Rows();
  EXPECT_EQ(rows[0].chain.kz, QStringLiteral("L"));
  EXPECT_EQ(rows[2].chain.kz, QStringLiteral("P"));
  EXPECT_EQ(w.Positions->index(2, awards::TTenderPositionsModel::PosNr).data().toString(),
            QStringLiteral("01.01.0020"));
  EXPECT_EQ(w.Positions->index(2, awards::TTenderPositionsModel::Bez1).data().toString(),
            QStringLiteral("Wand 11,5 cm"));
  // The lot's project entry has a quantity of 2, but the list shows none for a lot.
  EXPECT_EQ(w.Positions->index(0, awards::TTenderPositionsModel::Menge).data().toString(),
            QString());
  const awards::ChainCheck check = w.Chain()->Check();
  EXPECT_TRUE(check.ok) << check.fault.toStdString();
  // Only the entry that was taken over carries the mark in the project; its neighbour in the same
  // title stays at 0.
  EXPECT_EQ(Marked(entries_[3]), 1);
  EXPECT_EQ(Marked(entries_[2]), 0);
  // The tree shows the marks as they now stand, nothing selected.
  EXPECT_EQ(pane.Tree().Row(4)->ausgeschrieben, 1);
  EXPECT_EQ(pane.Tree().Row(3)->ausgeschrieben, 0);
  EXPECT_TRUE(pane.SelectedIds().empty());

  // The position in front of it arrives at its place in the project's order.
  mime.setData(QString::fromLatin1(projects::kProjectPositionsMime),
               projects::EncodeDraggedPositions({QStringLiteral("P1"), {entries_[2]}}));
  // This time only the position is dragged. Its lot and title are already in the tender, so the
  // list grows by one row and not by three.
  ASSERT_TRUE(w.Positions->dropMimeData(&mime, Qt::CopyAction, -1, -1, {}));
  ASSERT_TRUE(ServeEventsUntil([&] { return w.Positions->rowCount() == 4; }, 10000, 5));
  // Row 2 comes right after lot and title and before 01.01.0020, although that position was added
  // first.
  EXPECT_EQ(w.Positions->Rows()[2].chain.position.trimmed(), QStringLiteral("01.01.0010"));
  EXPECT_TRUE(w.Chain()->Check().ok);
  // The selected title goes with its positions; the lot stays, the marks are cleared.
  w.FVPGrid->selectionModel()->select(w.Positions->index(1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_TRUE(w.ToolButton(QStringLiteral("Positionen löschen"))->isEnabled());
  messages_->QueueAnswer(MessageAnswer::Yes);
  w.tbutPositionenLoeschenClick();
  // Four rows less the title and its two positions leave the lot.
  ASSERT_EQ(w.Positions->rowCount(), 1);
  EXPECT_EQ(w.Positions->Rows()[0].chain.kz, QStringLiteral("L"));
  EXPECT_TRUE(w.Chain()->Check().ok);
  EXPECT_EQ(Marked(entries_[3]), 0);
  EXPECT_EQ(pane.Tree().Row(4)->ausgeschrieben, 0);
  // Positions of another project are not taken.
  QMimeData foreign;
  // The entry is one that was accepted before, and only the project number differs, so the refusal
  // depends on that number.
  foreign.setData(QString::fromLatin1(projects::kProjectPositionsMime),
                  projects::EncodeDraggedPositions({QStringLiteral("P2"), {entries_[2]}}));
  EXPECT_FALSE(w.Positions->canDropMimeData(&foreign, Qt::CopyAction, -1, -1, {}));
  // Outside "Bearbeiten" nothing is taken.
  w.dxSideBar1ItemClick(Form::kItemLoeschen);
  // The same data was accepted while editing, so here it is the mode that refuses it.
  EXPECT_FALSE(w.Positions->canDropMimeData(&mime, Qt::CopyAction, -1, -1, {}));
}

TEST_F(VergabeTest, EditModeTakesShortTextsOfProjectRowsAndTheNumbersOfOwnPositions) {
  AddProject("P1", "Musterstadt");
  Form& w = Open();
  Create(w, "T1", "P1");
  ASSERT_EQ(w.WindowMode(), Form::kBearbeiten);
  Choose(w, {4});
  w.AddSelectedEntries();
  // Unlike a drop, this call has added the rows when it returns, so no events need to be served.
  ASSERT_EQ(w.Positions->rowCount(), 3);
  using M = awards::TTenderPositionsModel;
  // Takes a new index at each use instead of keeping one, because rows are added and reloaded
  // during the test.
  auto cell = [&](int row, int column) { return w.Positions->index(row, column); };
  const QString total = cell(2, M::Gesamt).data().toString();

  // Moving is refused across kinds and not offered in edit mode.
  QMimeData row;
  row.setData(QString::fromLatin1(awards::kTenderRowMime),
              QByteArray::number(w.Positions->Rows()[1].chain.selbst));
  // The check while dragging still accepts the title over a position. The refusal comes as a
  // message after the drop.
  ASSERT_TRUE(w.Positions->canDropMimeData(&row, Qt::MoveAction, -1, -1, cell(2, 0)));
  // Emptied so that the wait below ends with the message of this move and not with an older one.
  messages_->Clear();
  w.Positions->dropMimeData(&row, Qt::MoveAction, -1, -1, cell(2, 0));
  ASSERT_TRUE(ServeEventsUntil([&] { return !messages_->Messages().empty(); }, 10000, 5));
  EXPECT_EQ(LastMessage(), QStringLiteral("Verschieben nur innerhalb vom gleichen Los/Titel!"))
      << LastMessage().toStdString();

  w.SetPositionEditMode(true);
  EXPECT_TRUE(w.ToolButton(QStringLiteral("Editiermodus"))->isChecked());
  EXPECT_FALSE(w.ToolButton(QStringLiteral("Einträge hinzufügen"))->isEnabled());
  EXPECT_FALSE(w.Positions->canDropMimeData(&row, Qt::MoveAction, -1, -1, cell(2, 0)));
  EXPECT_FALSE(cell(1, M::Bez1).flags() & Qt::ItemIsEditable);  // a title
  EXPECT_FALSE(cell(2, M::Menge).flags() & Qt::ItemIsEditable);
  ASSERT_TRUE(cell(2, M::Bez1).flags() & Qt::ItemIsEditable);
  ASSERT_TRUE(w.Positions->setData(cell(2, M::Bez1), QStringLiteral("Wand neu"), Qt::EditRole));
  ASSERT_TRUE(ServeEventsUntil(
      [&] { return cell(2, M::Bez1).data().toString() == QStringLiteral("Wand neu"); }, 10000, 5));
  // Only the short text was changed, so the total taken before edit mode has to be the same.
  EXPECT_EQ(cell(2, M::Gesamt).data().toString(), total);  // the project's total stays

  // Types the number into the pending own position at row; true once it is stored there.
  const auto typeNumber = [&](int row, const QString& number) {
    EXPECT_EQ(cell(row, M::PosNr).data().toString(), QStringLiteral("???"));
    // The editor for the number is closed by hand because the test sets the value through the
    // model instead of typing it.
    w.FVPGrid->closePersistentEditor(cell(row, M::PosNr));
    const size_t rows = w.Positions->Rows().size();
    return w.Positions->setData(cell(row, M::PosNr), number, Qt::EditRole) &&
           ServeEventsUntil(
               [&] {
                 // A pending row already counts in Rows() but has no record, so its chain.selbst
                 // is 0. The row count must not change while the number is stored; a value other
                 // than 0 shows that the record exists.
                 return w.Positions->Rows().size() == rows &&
                        w.Positions->Rows()[size_t(row)].chain.selbst != 0;
               },
               10000, 5);
  };
  // An own position in front of the project's: its number first, then quantity and price.
  w.FVPGrid->setCurrentIndex(cell(2, M::Bez1));
  w.StartManualPosition();
  // The pending row is inserted before the current one, so the new position is row 2 and
  // 01.01.0020 moves to row 3.
  ASSERT_EQ(w.Positions->Rows().size(), 4u);
  ASSERT_TRUE(typeNumber(2, QStringLiteral("01.01.0015"))) << LastMessage().toStdString();
  ASSERT_TRUE(w.Positions->Rows()[2].chain.Manual());
  // For a position of the project the quantity was locked above; an own position can be edited
  // there.
  EXPECT_TRUE(cell(2, M::Menge).flags() & Qt::ItemIsEditable);
  ASSERT_TRUE(w.Positions->setData(cell(2, M::Menge), QStringLiteral("3"), Qt::EditRole));
  ASSERT_TRUE(ServeEventsUntil([&] { return w.Positions->Rows()[2].menge == 3; }, 10000, 5));
  ASSERT_TRUE(w.Positions->setData(cell(2, M::EP), QStringLiteral("2,5"), Qt::EditRole));
  // 3 × 2.5 = 7.5. These values are exact in binary, so comparing with == is reliable here.
  ASSERT_TRUE(ServeEventsUntil([&] { return w.Positions->Rows()[2].gesamt == 7.5; }, 10000, 5));
  EXPECT_TRUE(w.Chain()->Check().ok);
  EXPECT_EQ(w.Positions->Rows()[3].chain.position.trimmed(), QStringLiteral("01.01.0020"));

  // The new-item row after the records: a double click there appends an own position.
  ASSERT_EQ(w.Positions->rowCount(), 5);
  // rowCount() includes the new-item row but Rows() does not: five rows shown, four records.
  ASSERT_TRUE(w.Positions->NewItemRow(4));
  w.FVPGrid->setCurrentIndex(cell(4, M::Bez1));
  // The signal is sent directly, which needs no mouse event and no visible window.
  emit w.FVPGrid->doubleClicked(cell(4, M::Bez1));
  ASSERT_EQ(w.Positions->Rows().size(), 5u);
  ASSERT_TRUE(typeNumber(4, QStringLiteral("01.01.0090"))) << LastMessage().toStdString();
  EXPECT_TRUE(w.Chain()->Check().ok);
  w.SetPositionEditMode(false);
  // Five again, but now these are five records without the additional row.
  EXPECT_EQ(w.Positions->rowCount(), 5);  // the new-item row only in edit mode
}

TEST_F(VergabeTest, PreviewRowsShowTheLongTextsWhileKeinLangtextIsUp) {
  AddProject("P1", "Musterstadt");
  const QString key = projects::ProjectKey(QStringLiteral("P1"));
  for (size_t i : {2u, 3u}) {  // both positions have a text kind, only the first a text
    chain_->SetPosition(entries_[i]);
    // The record has to be loaded before Update, so that only the text kind changes and the other
    // fields keep their values.
    ASSERT_EQ(chain_->GetDirect(), 0);
    chain_->SetFieldValue("KENNUNG", std::string("X"));
    ASSERT_EQ(chain_->Update(), 0);
  }
  TVAccess ptx("vPTX");
  ptx.SetTableName("PTX_Table");
  ASSERT_TRUE(controll_.OpenTable(kTablePositionText, ptx));
  // The two blanks at the end are there on purpose: the preview is expected without them.
  QTextDocument text(QStringLiteral("Mauerwerk aus Kalksandstein\nmit Mörtelgruppe II  "));
  ASSERT_TRUE(TextStore()
                  .SavePlainText(false, ptx, QStringLiteral("X"), QStringLiteral("01"),
                                 QStringLiteral("01.01"), QStringLiteral("01.01.0010"), key, text)
                  .Ok());
  Form& w = Open();
  Create(w, "T1", "P1");
  Choose(w, {3, 4});
  w.AddSelectedEntries();
  ASSERT_EQ(w.Positions->rowCount(), 4);
  QToolButton* noLongText = w.ToolButton(QStringLiteral("Kein Langtext"));
  ASSERT_TRUE(noLongText->isChecked());
  EXPECT_EQ(w.Positions->PreviewLines(), 0);
  // The height with the preview off serves as the reference, since the real value depends on the
  // font.
  const int plain = w.FVPGrid->sizeHintForRow(0);
  noLongText->click();
  EXPECT_EQ(w.Positions->PreviewLines(), 2);
  // Measured on the lot, which has no text of its own: the room for the preview is given to rows
  // without a text as well.
  EXPECT_GT(w.FVPGrid->sizeHintForRow(0), plain);
  EXPECT_EQ(w.Positions->PreviewText(2),
            QStringLiteral("Mauerwerk aus Kalksandstein\nmit Mörtelgruppe II"));
  EXPECT_EQ(w.Positions->PreviewText(3), QString());  // drawn as "[Kein Text vorhanden]"
  EXPECT_EQ(w.Positions->PreviewText(0), QString());  // the lot has no text kind
  w.FVPGrid->resize(600, 300);
  // Grabbing the grid runs the painting of all kinds of rows, with a text, without one and without
  // a text kind. Only the existence of the image is checked, not its content.
  EXPECT_FALSE(w.FVPGrid->grab().isNull());
  noLongText->click();
  EXPECT_EQ(w.FVPGrid->sizeHintForRow(0), plain);
}

TEST_F(VergabeTest, TheCostSharesOfAProjectPositionFollowTheMouse) {
  AddProject("P1", "Musterstadt");
  Form& w = Open();
  Create(w, "T1", "P1");
  Choose(w, {4});
  w.AddSelectedEntries();
  ASSERT_EQ(w.Positions->rowCount(), 3);
  w.resize(1000, 700);
  w.show();
  // The rows need their final places before hover asks for their rectangles, so the layout is done
  // at once and not left to the event loop.
  w.FVPGrid->doItemsLayout();
  projects::InfoTipPanel* tip = Choose(w, {}).InfoTip();
  // Calls the handler with the middle of the row's cell, as if the mouse were there, so the real
  // pointer plays no part.
  const auto hover = [&](int row) {
    w.FVPGridHotTrackNode(
        w.FVPGrid->visualRect(w.Positions->index(row, awards::TTenderPositionsModel::Bez1))
            .center());
  };
  hover(2);
  ASSERT_FALSE(tip->isHidden());
  EXPECT_TRUE(tip->Text().startsWith(QStringLiteral("=Einzelpreis-Anteile=\nLohn  : \t")))
      << tip->Text().toStdString();
  hover(0);  // a lot
  EXPECT_TRUE(tip->isHidden());
  // Shows the panel again, so that the next step proves that it is hidden and not merely still
  // hidden from the lot.
  hover(2);
  w.FVPGridHotTrackNode(QPoint(5, w.FVPGrid->viewport()->height() - 2));  // no row
  EXPECT_TRUE(tip->isHidden());

  awards::TenderRow shares;
  // The index in shares is the line in the text: 0 is "Lohn" and 4 is "Sonst.". Values not set
  // print as 0,00, and 1234.5 shows the point for thousands and the two decimals.
  shares.shares[0] = 1234.5;
  shares.shares[4] = 2;
  EXPECT_EQ(awards::CostShareText(shares),
            QStringLiteral("=Einzelpreis-Anteile=\nLohn  : \t1.234,50\nMater.: \t0,00\n"
                           "Fremd.: \t0,00\nGeräte: \t0,00\nSonst.: \t2,00"));
}

TEST_F(VergabeTest, ADoubleClickOnTheHeadCyclesItsHeightOutsideCreation) {
  AddProject("P1", "Musterstadt");
  Form& w = Open();
  auto doubleClick = [&] {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.panKopf, &e);
    // Returns the maximum height, which is set at once, while the actual height may wait for the
    // next layout.
    return w.panKopf->maximumHeight();
  };
  ASSERT_EQ(w.WindowMode(), Form::kErstellen);
  EXPECT_EQ(doubleClick(), 300);  // the new head keeps its height
  Create(w, "T1", "P1");
  ASSERT_EQ(w.WindowMode(), Form::kBearbeiten);
  ASSERT_EQ(w.panKopf->maximumHeight(), 147);
  // While editing, the height goes from 147 to 300, then to 37 and back to 147.
  EXPECT_EQ(doubleClick(), 300);
  EXPECT_EQ(doubleClick(), 37);
  EXPECT_EQ(doubleClick(), 147);
  // The button starts from 147 here and opens the head to its full height of 300.
  w.tbutKopfdaten->click();
  EXPECT_EQ(w.panKopf->maximumHeight(), 300);
}

TEST(TenderRowColours, ProjectRowsGreenOwnRowsRedByRowIndex) {
  // The second argument tells project rows from own rows, and the row index chooses between two
  // shades: index 0 gets the stronger one, index 1 the paler one.
  EXPECT_EQ(awards::TTenderRowDelegate::Background(0, true), QColor(0xCC, 0xFF, 0xCC));
  EXPECT_EQ(awards::TTenderRowDelegate::Background(1, true), QColor(0xEE, 0xFF, 0xEE));
  EXPECT_EQ(awards::TTenderRowDelegate::Background(0, false), QColor(0xFF, 0xCC, 0xCC));
  EXPECT_EQ(awards::TTenderRowDelegate::Background(1, false), QColor(0xFF, 0xEE, 0xEE));
}

}  // namespace
