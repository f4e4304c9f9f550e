// The GAEB 90 window on engine files: its state after opening and after each preparation, a
// D83 read into the tree and the details, quick edits that reach the position shown and no
// other, the toolbar during a run, the filters of its dialogs, tree files, the long text shown rich
// first, and award mode with an award exchange of the test's own.
#include <gtest/gtest.h>
#include <algorithm>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <functional>
#include <map>
#include <memory>

#include "ControllKeys.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "TextStore.h"
#include "WKRichEdit.h"
#include "core/Gaeb90Lines.h"
#include "core/GaebFixture.h"
#include "core/MemoryAward.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "gaeb/core/AwardExchange.h"
#include "gaeb/forms/GaebForm.h"
#include "gaeb/forms/GaebModules.h"
#include "projectdata/core/ChainRecords.h"

namespace {

using gaeb_test::Gaeb90Lines;
using projects::fields::Real;
using projects::fields::Trimmed;

// The padded key fields are compared with this value only after trimming, as in PositionOf and
// ImportPreparationByKind.
const QString kNo = QStringLiteral("GA-1");

// The quantity digits carry three implied decimals: 00000012500 is stored as 12.5 and 00000003000
// as 3. The tests below compare against these two values, and against the texts and numbers given
// here, so a change to this file moves their expectations too.
Gaeb90Lines D83() {
  Gaeb90Lines f;
  f.Header(QStringLiteral("83"), QStringLiteral("1122PPPPI"))
      .Text("01", QStringLiteral("Neubau Halle Nord"))
      .Add("11", {{3, QStringLiteral("01")}})
      .Text("12", QStringLiteral("Rohbau"))
      .Add("11", {{3, QStringLiteral("0102")}})
      .Text("12", QStringLiteral("Erdarbeiten"))
      .Position(QStringLiteral("01020010 "), QStringLiteral("00000012500"), QStringLiteral("m3"))
      .Text("25", QStringLiteral("Aushub Baugrube"))
      .Text("26", QStringLiteral("Boden lösen"))
      .Position(QStringLiteral("01020020 "), QStringLiteral("00000003000"), QStringLiteral("m"))
      .Text("25", QStringLiteral("Rohr"))
      .Text("26", QStringLiteral("Rohr verlegen"))
      .End();
  return f;
}

// The award tables in memory: one head, bidder lines by their key.
using gaeb_test::MemoryAward;

// The dialogs are replaced by callbacks that read the members below at the moment the window calls
// them. A test can therefore set an answer after Open() and before the click that asks for it.
class GaebFormTest : public gaeb_test::GaebFixture {
 protected:
  // The folder has to exist before ReadD83 writes its file there, because QFile does not create
  // missing directories.
  void SetUp() override {
    GaebFixture::SetUp();
    SetFirmPath(10, QStringLiteral("GAEB/"));
    QDir().mkpath(Root() + QStringLiteral("GAEB"));
  }
  // The window goes first: its services point at controll_ and its callbacks capture the fixture.
  // Left to the destructor of form_, it would outlive the teardown of the base fixture.
  void TearDown() override {
    form_.reset();
    GaebFixture::TearDown();
  }

  TGaebFormServices Services() {
    TGaebFormServices s;
    s.Controll = &controll_;
    // The call is counted before the answer is looked at, so a cancelled dialog counts as shown.
    // On cancel the head record is left as it was.
    s.HeadData = [this](QWidget*, TVAccess& fkt) {
      ++headDataShown_;
      if (!confirmHeadData_) return false;
      fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(kNo, 10).toStdString());
      fkt.SetFieldValue("BEZEICHN", std::string("Halle Nord"));
      return true;
    };
    s.ChooseProject = [this](QWidget*) { return chosenProject_; };
    s.RemoveProject = RemoveProject();
    s.Dialogs.Open = [this](QWidget*, const QString&, const QString& filter, const QString&) {
      filters_ << filter;
      return openFile_;
    };
    s.Dialogs.Save = [this](QWidget*, const QString&, const QString&, const QString&,
                            const QString&) { return saveFile_; };
    return s;
  }

  // Each call replaces the window, so a reference returned by an earlier call is dangling
  // afterwards.
  TGaeb_Form& Open(TGaebFormServices services, MemoryAward* award = nullptr) {
    form_ = std::make_unique<TGaeb_Form>(std::move(services));
    // The award state has to be in place before InitTables(), which decides on the mode: it takes
    // AwardMode back when no exchange is set, as AwardModeOnlyWithAnExchange shows.
    if (award) {
      form_->State().AwardMode = true;
      form_->State().AwardNumber = QStringLiteral("A-7");
      form_->State().BidderAccount = QStringLiteral("70001");
      form_->SetAwardExchange(award);
    }
    EXPECT_TRUE(form_->InitTables()) << AllMessages().toStdString();
    form_->show();
    return *form_;
  }
  TGaeb_Form& Open() { return Open(Services()); }

  // A D83 read into a new project, as "Import 81/83" and "Übernahme starten" do.
  void ReadD83() {
    // The first click prepares the import and shows the head-data dialog; only the later click on
    // the start button asks for a file. The path must be set and the file closed by then, so that
    // the window finds all bytes on disk.
    form_->Button(QStringLiteral("TButtonImp83"))->click();
    openFile_ = Root() + QStringLiteral("GAEB/halle.d83");
    QFile out(openFile_);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(D83().Bytes());
    out.close();
    form_->findChild<QPushButton*>(QStringLiteral("UebernahmeStart"))->click();
    // The result can be checked right after the click because the import runs inside it. A failed
    // ASSERT here leaves only this helper, and the calling test goes on.
    ASSERT_EQ(form_->State().ImportResult, gaeb::kResultDone) << AllMessages().toStdString();
  }

  // The chain position of a position by its number, read through a view of the test.
  uint32_t PositionOf(const QString& posNr) {
    // This moves the current record of the fixture's own view, so a test that needs a certain
    // record there must read it again after the call.
    TVAccess& pos = tables_.pos;
    pos.SetIndexNumber(1);
    pos.Clear();
    pos.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(kNo, 10).toStdString());
    pos.SetFieldValue("KZ", std::string("P"));
    pos.SetFieldValue("POSNR", TControllKeys::JustifyKey(posNr, 10).toStdString());
    // The search lands on the next larger key when the exact one is missing. Comparing the number
    // and the project turns such a neighbour into 0, which stands for not found.
    if (pos.GetGreaterOrEqual() != 0 || Trimmed(pos, "POSNR") != posNr ||
        Trimmed(pos, "KOMMNR") != kNo)
      return 0;
    return pos.Position();
  }
  // The record is read again from the table, so the result is what was stored and not what a field
  // of the window shows.
  double QuantityAt(uint32_t position) {
    EXPECT_EQ(editor::chainrecords::ReadAt(tables_.pos, position), 0);
    return Real(tables_.pos, "MENGE01");
  }

  // The first match in tree order wins, and nullptr means none. Pass the full position number:
  // "01.02" would find the node "01.02 Erdarbeiten" before any of its positions.
  QStandardItem* Node(const QString& startsWith) {
    for (QStandardItem* item : form_->NodesInOrder())
      if (item->text().startsWith(startsWith)) return item;
    return nullptr;
  }

  void Edit(const QString& field, const QString& text) {
    QLineEdit* edit = form_->Field(field);
    edit->setFocus();
    form_->State().DetailEdited = true;  // what entering the field sets without a focus event
    edit->setText(text);
  }

  std::unique_ptr<TGaeb_Form> form_;
  // Counts over the whole test, whichever window asked.
  int headDataShown_ = 0;
  bool confirmHeadData_ = true;
  QString chosenProject_, openFile_, saveFile_;
  // Grows by one with each open dialog and keeps the filter as the window passed it, before any
  // conversion to Qt's form.
  QStringList filters_;
};

bool Shown(TGaeb_Form& form, const char* button) {
  return form.ToolShown(QString::fromLatin1(button));
}

TEST_F(GaebFormTest, OpensInToolbarModeOneAndSwitchesToQuickEdit) {
  TGaeb_Form& form = Open();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("GAEB 1990"));
  for (const char* b : {"TButtonImp83", "TButtonImp86", "TButtonExp83", "TButtonExp84",
                        "TButtonBaum", "TButtonBeenden"})
    EXPECT_TRUE(Shown(form, b)) << b;
  for (const char* b : {"TButtonTreeIN", "TButtonTreeAUS", "TButtonMenuIMP"})
    EXPECT_FALSE(Shown(form, b)) << b;
  // isVisibleTo asks whether the panel would show once the form does, so the check does not depend
  // on the window being on screen.
  EXPECT_FALSE(form.Panel(QStringLiteral("PanelEinPara"))->isVisibleTo(&form));
  EXPECT_FALSE(form.Panel(QStringLiteral("PanelAusPara"))->isVisibleTo(&form));

  // The two modes share only "TButtonBeenden" among the buttons checked here. Switching changes
  // the page along with the toolbar, and the way back has to restore both.
  form.Button(QStringLiteral("TButtonBaum"))->click();
  EXPECT_EQ(form.ToolbarMode(), 2);
  EXPECT_EQ(form.Pages()->currentIndex(), TGaebExchangeFrame::Positionen);
  for (const char* b : {"TButtonTreeIN", "TButtonTreeAUS", "TButtonMenuIMP", "TButtonBeenden"})
    EXPECT_TRUE(Shown(form, b)) << b;
  EXPECT_FALSE(Shown(form, "TButtonImp83"));
  form.Button(QStringLiteral("TButtonMenuIMP"))->click();
  EXPECT_EQ(form.ToolbarMode(), 1);
  EXPECT_EQ(form.Pages()->currentIndex(), TGaebExchangeFrame::Projektinfo);
}

// Services that are not there leave their entries disabled.
TEST_F(GaebFormTest, MissingServicesDisableTheirButtons) {
  TGaebFormServices s = Services();
  // An empty std::function stands for a missing service. With these two gone the imports and
  // exports are off, while leaving the window stays possible.
  s.HeadData = nullptr;
  s.ChooseProject = nullptr;
  TGaeb_Form& form = Open(std::move(s));
  for (const char* b : {"TButtonImp83", "TButtonImp86", "TButtonExp83", "TButtonExp84"})
    EXPECT_FALSE(form.Button(QString::fromLatin1(b))->isEnabled()) << b;
  EXPECT_TRUE(form.Button(QStringLiteral("TButtonBeenden"))->isEnabled());
}

TEST_F(GaebFormTest, ImportPreparationByKind) {
  struct Case {
    const char* button;
    bool confirm;
    uint8_t kind;
    const char* label;
    bool prices;
  };
  const Case cases[] = {
      {"TButtonImp83", true, gaeb::kImport8183, "Angebotsanforderung", false},
      {"TButtonImp86", true, gaeb::kImport86, "Auftragserteilung", true},
      {"TButtonImp83", false, gaeb::kNoKind, "Angebotsanforderung", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.confirm ? "" : " cancelled"));
    // A new window for each case keeps the project number of a confirmed case out of the cancelled
    // one, which expects it to be empty.
    TGaeb_Form& form = Open();
    confirmHeadData_ = c.confirm;
    form.Button(QString::fromLatin1(c.button))->click();
    QWidget* panel = form.Panel(QStringLiteral("PanelEinPara"));
    // Checked ahead of the cancel branch on purpose: the label already names the kind when the
    // head-data dialog is declined, although no project is set and the panel stays disabled.
    EXPECT_EQ(form.ExchangeKind()->text(), QString::fromUtf8(c.label));
    if (!c.confirm) {
      EXPECT_TRUE(form.State().ProjectNo.isEmpty());
      EXPECT_FALSE(panel->isEnabled());
      continue;
    }
    EXPECT_EQ(form.State().DataKind, c.kind);
    EXPECT_EQ(form.State().ProjectNo.trimmed(), kNo);
    EXPECT_TRUE(panel->isVisibleTo(&form));
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_EQ(form.Option(QStringLiteral("CBPreis"))->isChecked(), c.prices);
    EXPECT_EQ(form.Field(QStringLiteral("PNr"))->text(), kNo);
    EXPECT_EQ(form.Field(QStringLiteral("Name2"))->text(), QStringLiteral("Halle Nord"));
  }
}

// Filters go to the dialog as the window names them and are offered in both letter cases; a
// file with a lower-case extension is read.
TEST_F(GaebFormTest, FiltersInBothLetterCases) {
  // The patterns behind the bar decide, and the text in parentheses is replaced by them:
  // "(GAEB.TRE)|*.TRE" becomes "(*.TRE *.tre)". A leading bar is dropped and a missing blank
  // before the parenthesis is added. Qt separates patterns by blanks, not by semicolons.
  const std::pair<const char*, const char*> cases[] = {
      {"GAEB90 - Dateien (*.D84;*.P84)|*.D84;*.P84", "GAEB90 - Dateien (*.D84 *.d84 *.P84 *.p84)"},
      {"Baumansicht (GAEB.TRE)|*.TRE", "Baumansicht (*.TRE *.tre)"},
      {"|Vertragsinfo(*.RTF)|*.RTF", "Vertragsinfo (*.RTF *.rtf)"},
  };
  for (auto [in, out] : cases)
    EXPECT_EQ(TGaebExchangeFrame::DialogFilter(QString::fromUtf8(in)), QString::fromUtf8(out));

  Open();
  ReadD83();
  ASSERT_EQ(filters_.size(), 1);
  EXPECT_EQ(filters_[0],
            QStringLiteral("GAEB90 - Dateien (*.D81;*.D83;*.P81;*.P83)|*.D81;*.D83;*.P81;*.P83"));
}

TEST_F(GaebFormTest, AReadingFillsTheTreeAndEditsGoToTheLastPositionOnly) {
  TGaeb_Form& form = Open();
  ReadD83();
  // Both positions are looked up before any edit, and 0 would mean that the import did not store
  // them.
  const uint32_t first = PositionOf(QStringLiteral("01.02.0010"));
  const uint32_t last = PositionOf(QStringLiteral("01.02.0020"));
  ASSERT_NE(first, 0u);
  ASSERT_NE(last, 0u);
  EXPECT_EQ(form.Pages()->currentIndex(), TGaebExchangeFrame::Positionen);
  const QList<QStandardItem*> nodes = form.NodesInOrder();
  QStringList texts;
  // The node texts can hold runs of blanks from padded number parts; simplified() reduces them to
  // one so that the comparison is about content.
  for (QStandardItem* n : nodes) texts << n->text().simplified();
  EXPECT_EQ(texts,
            (QStringList{QStringLiteral("GA-1 | Halle Nord"), QStringLiteral("01.02 Erdarbeiten"),
                         QStringLiteral("01.02.0010 Aushub Baugrube"),
                         QStringLiteral("01.02.0020 Rohr")}));
  // The size is checked with ASSERT because the next line indexes the list. The project is node 0,
  // the title node 1, and the positions 2 and 3 hang below the title; "01 Rohbau" has no node of
  // its own.
  ASSERT_EQ(nodes.size(), 4);
  EXPECT_EQ(nodes[3]->parent(), nodes[1]);
  // After a reading the details stay on the position read last, so the following edit has a target
  // without any click.
  EXPECT_EQ(form.DetailRecord(), last);
  EXPECT_EQ(form.Field(QStringLiteral("OZ"))->text(), QStringLiteral("01.02.0020"));

  // An edit before any tree click reaches the position read last, and only it.
  Edit(QStringLiteral("Menge"), QStringLiteral("7,5"));
  // The decimal comma is read as such: "7,5" is stored as 7.5. The other position keeping 12.5
  // shows that the write went by the shown record and not by a leftover table position.
  form.StoreDetailFields();
  EXPECT_DOUBLE_EQ(QuantityAt(last), 7.5);
  EXPECT_DOUBLE_EQ(QuantityAt(first), 12.5);

  // A click shows the first position; its edit is stored on the next click.
  QStandardItem* node = Node(QStringLiteral("01.02.0010"));
  ASSERT_NE(node, nullptr);
  emit form.Tree()->clicked(node->index());
  EXPECT_EQ(form.DetailRecord(), first);
  EXPECT_EQ(form.Field(QStringLiteral("OZ"))->text(), QStringLiteral("01.02.0010"));
  EXPECT_TRUE(form.LongText()->toPlainText().contains(QStringLiteral("Boden lösen")));
  Edit(QStringLiteral("Menge"), QStringLiteral("3"));
  // The window has to store the pending edit before it moves on to the clicked node. In the
  // reverse order the 3 would land on 01.02.0020, whose 7.5 is checked below.
  emit form.Tree()->clicked(Node(QStringLiteral("01.02.0020"))->index());
  EXPECT_DOUBLE_EQ(QuantityAt(first), 3);
  EXPECT_DOUBLE_EQ(QuantityAt(last), 7.5);
}

// A preparation of a new import leaves nothing the next edit could overwrite.
TEST_F(GaebFormTest, EditsWithoutAShownPositionAreDropped) {
  TGaeb_Form& form = Open();
  ReadD83();
  const uint32_t last = PositionOf(QStringLiteral("01.02.0020"));
  // Even a declined head-data dialog has to clear the shown record, because the preparation begins
  // before the dialog is answered.
  confirmHeadData_ = false;
  form.Button(QStringLiteral("TButtonImp83"))->click();
  EXPECT_EQ(form.DetailRecord(), 0u);
  // Edit() marks the details as changed, so the store has a reason to write; only the shown record
  // of 0 holds it back. The quantity stays at the 3 that came from the file.
  Edit(QStringLiteral("Menge"), QStringLiteral("99"));
  form.StoreDetailFields();
  EXPECT_DOUBLE_EQ(QuantityAt(last), 3);
}

// While a file is read, the toolbar and panels are disabled, a click starts nothing and the
// window does not close.
TEST_F(GaebFormTest, NothingStartsOrClosesDuringARun) {
  TGaeb_Form& form = Open();
  // Both start as true, the value the checks reject, so the test also fails when the timer never
  // fires.
  bool toolbarEnabled = true, closed = true;
  int headDataBefore = 0;
  // The timer is queued before the import and fires when the running import lets events through.
  // If it fired after the run, the toolbar would be enabled again and the first check would fail.
  QTimer::singleShot(0, &form, [&] {
    toolbarEnabled = form.ToolBar()->isEnabled();
    // Taken inside the run because ReadD83 shows the head-data dialog once itself. The count must
    // stay at this value, not at zero.
    headDataBefore = headDataShown_;
    form.Button(QStringLiteral("TButtonImp83"))->click();
    closed = form.close();
  });
  ReadD83();
  EXPECT_FALSE(toolbarEnabled);
  EXPECT_FALSE(closed);
  EXPECT_EQ(headDataShown_, headDataBefore);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.ToolBar()->isEnabled());
}

// The imports of rich formats store long texts as rich text only: the review shows the rich text
// of a position before its plain one, and the plain one when there is no rich text.
TEST_F(GaebFormTest, TheReviewShowsTheRichLongTextFirst) {
  TGaeb_Form& form = Open();
  ReadD83();
  TVAccess& pos = tables_.pos;
  ASSERT_EQ(editor::chainrecords::ReadAt(pos, PositionOf(QStringLiteral("01.02.0010"))), 0);
  auto text = [&pos](const char* field) { return projects::fields::Text(pos, field); };
  // The parts of the text key are copied while the record is current. The lambdas below hold these
  // strings by reference, so they have to live as long as the cases.
  const QString kind = text("KENNUNG"), los = text("LOSNR"), titel = text("TITELNR"),
                no = text("POSNR"), komm = text("KOMMNR");
  struct Case {
    const char* step;
    std::function<void()> change;
    QString shown;
  };
  // The cases build on each other and must run in this order: the import leaves the plain text,
  // the second step adds a rich one, the third deletes the plain one. The two wordings differ, so
  // the text shown tells which store it came from.
  const Case cases[] = {
      {"plain only", [] {}, QStringLiteral("Boden lösen")},
      {"rich beside plain",
       [&] {
         QTextDocument doc;
         doc.setPlainText(QStringLiteral("Felsaushub"));
         ASSERT_TRUE(TextStore().SaveRTFText(tables_.ptxn, kind, los, titel, no, komm, doc).Ok());
       },
       QStringLiteral("Felsaushub")},
      {"rich only",
       [&] { ASSERT_EQ(TextStore::DeletePlainText(tables_.ptx, kind, los, titel, no, komm), 0); },
       QStringLiteral("Felsaushub")},
  };
  for (const Case& c : cases) {
    c.change();
    // The detour over the other position makes the window load the text again after the change,
    // instead of leaving the one from the previous case in place.
    emit form.Tree()->clicked(Node(QStringLiteral("01.02.0020"))->index());
    emit form.Tree()->clicked(Node(QStringLiteral("01.02.0010"))->index());
    EXPECT_TRUE(form.LongText()->toPlainText().startsWith(c.shown))
        << c.step << ": " << form.LongText()->toPlainText().toStdString();
  }
}

TEST_F(GaebFormTest, TreeFilesRoundTripAndClicksShowTheSameRecord) {
  TGaeb_Form& form = Open();
  ReadD83();
  QStringList before;
  // The raw texts are kept here, without simplified(), so that blanks inside the numbers have to
  // survive the file as well.
  for (QStandardItem* item : form.NodesInOrder()) before << item->text();
  saveFile_ = Root() + QStringLiteral("GAEB/GA-1.TRE");
  form.SaveTreeView();
  EXPECT_TRUE(form.NodesInOrder().isEmpty()) << "saving closes the review";
  openFile_ = saveFile_;
  form.LoadTreeView();
  QStringList after;
  for (QStandardItem* item : form.NodesInOrder()) after << item->text();
  EXPECT_EQ(after, before);
  // The tree has one node more than it has entries: four nodes, three entries.
  EXPECT_EQ(form.TreePositions().size(), before.size() - 1);
  emit form.Tree()->clicked(Node(QStringLiteral("01.02.0010"))->index());
  // The loaded node has to lead to the same stored record as a fresh lookup by number, not merely
  // carry the same text.
  EXPECT_EQ(form.DetailRecord(), PositionOf(QStringLiteral("01.02.0010")));
  EXPECT_EQ(form.Field(QStringLiteral("OZ"))->text(), QStringLiteral("01.02.0010"));
}

TEST_F(GaebFormTest, ExportPreparationTakesTheProjectLevelAndReleasesItsLock) {
  InsertProject(kNo);
  // The level set in the project's head record must turn up as OutputLevel after the preparation.
  tables_.fkt.SetFieldValue("AUFEBENE", int64_t(3));
  ASSERT_EQ(tables_.fkt.Update(), 0);
  TGaebFormServices s = Services();
  s.LockBias = 200;
  TGaeb_Form& form = Open(std::move(s));
  chosenProject_ = kNo;
  form.Button(QStringLiteral("TButtonExp84"))->click();
  EXPECT_EQ(form.State().DataKind, gaeb::kExport84);
  EXPECT_EQ(form.State().OutputLevel, 3);
  EXPECT_EQ(form.ExchangeKind()->text(), QStringLiteral("Angebotsabgabe 84"));
  EXPECT_TRUE(form.Panel(QStringLiteral("PanelAusPara"))->isVisibleTo(&form));
  EXPECT_FALSE(form.Option(QStringLiteral("CBPreise"))->isVisibleTo(&form));
  EXPECT_TRUE(form.Option(QStringLiteral("cbxOriginalOZ"))->isVisibleTo(&form));
  EXPECT_TRUE(form.findChild<QPushButton*>(QStringLiteral("SB_Uebergabestart"))->isEnabled());
  EXPECT_TRUE(form.ExportLocked());
  // An empty choice stands for a declined project dialog. The preparation then takes no new lock,
  // yet the one held from the "Export 84" before it has to go.
  chosenProject_.clear();
  form.Button(QStringLiteral("TButtonExp83"))->click();
  EXPECT_FALSE(form.ExportLocked()) << "the next preparation releases the lock";
  EXPECT_TRUE(form.Option(QStringLiteral("CBPreise"))->isVisibleTo(&form));
  // The lock is taken once more, as otherwise the check after close() would pass without closing
  // having released anything.
  chosenProject_ = kNo;
  form.Button(QStringLiteral("TButtonExp83"))->click();
  EXPECT_TRUE(form.ExportLocked());
  EXPECT_TRUE(form.close());
  EXPECT_FALSE(form.ExportLocked()) << "closing releases it";
}

// The road through the window: a D83 read, its project prepared as "Export 84" and handed
// over into a D84 that ends with record 99; the hand-over ends the lock.
TEST_F(GaebFormTest, AReadProjectGoesOutAsD84) {
  TGaeb_Form& form = Open();
  ReadD83();
  // The unit price typed for the position read last goes out as typed.
  Edit(QStringLiteral("EP"), QStringLiteral("12,50"));
  // Without this call the typed price would still be only in the field; storing it puts it into
  // the position before the export is prepared.
  form.StoreDetailFields();
  chosenProject_ = kNo;
  form.Button(QStringLiteral("TButtonExp84"))->click();
  ASSERT_TRUE(form.ExportLocked()) << AllMessages().toStdString();
  saveFile_ = Root() + QStringLiteral("GAEB/GA-1.D84");
  // Drops the messages of the import and the preparation, so the one checked below can only come
  // from the hand-over.
  messages_->Clear();
  form.findChild<QPushButton*>(QStringLiteral("SB_Uebergabestart"))->click();
  EXPECT_FALSE(form.ExportLocked());
  EXPECT_TRUE(Texts(MessageKind::Information).contains(QStringLiteral("Datenausgabe beendet.")))
      << AllMessages().toStdString();
  QFile in(saveFile_);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = in.readAll().split('\n');
  ASSERT_GT(lines.size(), 3);
  EXPECT_TRUE(lines.front().startsWith("00"));
  // The file ends with a line break, so split() yields an empty last element and the last record
  // is the one before it.
  EXPECT_TRUE(lines[lines.size() - 2].startsWith("99")) << lines[lines.size() - 2].toStdString();
  // Prices carry two implied decimals, so 12,50 appears as the digits 1250. The record type has to
  // be part of the test, since a quantity of 12.5 written as 00000012500 contains the same digits.
  const auto priced = std::find_if(lines.begin(), lines.end(), [](const QByteArray& line) {
    return line.startsWith("23") && line.contains("1250");
  });
  EXPECT_NE(priced, lines.end()) << "no price line carries the typed 12,50";
  // A finished hand-over uses up its preparation; another output needs a new one.
  EXPECT_FALSE(form.findChild<QPushButton*>(QStringLiteral("SB_Uebergabestart"))->isEnabled());
}

TEST_F(GaebFormTest, AwardModeOnlyWithAnExchange) {
  // The flag alone does not enter it.
  form_ = std::make_unique<TGaeb_Form>(Services());
  form_->State().AwardMode = true;
  ASSERT_TRUE(form_->InitTables());
  EXPECT_FALSE(form_->State().AwardMode);
  // Without award mode the call has no effect on the kind, and the ordinary toolbar stays.
  form_->SetupAwardImport(gaeb::kAwardPriceImport);
  EXPECT_NE(form_->State().DataKind, gaeb::kAwardPriceImport);
  EXPECT_TRUE(Shown(*form_, "TButtonImp83"));
}

TEST_F(GaebFormTest, AwardPriceImportWritesTheBiddersPricesAndReportsOnClose) {
  MemoryAward award;
  gaeb::AwardHead head;
  head.ausNr = QStringLiteral("A-7");
  head.name1 = QStringLiteral("Elektro Süd");
  head.plz = QStringLiteral("80331");
  head.ort = QStringLiteral("München");
  award.heads[head.ausNr] = head;
  gaeb::BidderLine line;
  // The key has to match what the import builds from the file: bidder account, award number, "P",
  // lot, title and position number, the title padded with blanks to ten characters.
  line.key = {QStringLiteral("70001"), QStringLiteral("A-7"),        QStringLiteral("P"),
              QStringLiteral("01"),    QStringLiteral("01.02     "), QStringLiteral("01.02.0010")};
  line.menge = 2;
  award.lines.push_back(line);
  TGaeb_Form& form = Open(Services(), &award);
  EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(" [Ausschreibung]")));
  for (const char* b : {"TButtonImp83", "TButtonExp83", "TButtonBaum", "TButtonTreeIN"})
    EXPECT_FALSE(Shown(form, b)) << b;
  EXPECT_TRUE(Shown(form, "TButtonBeenden"));

  form.SetupAwardImport(gaeb::kAwardPriceImport);
  EXPECT_EQ(form.State().DataKind, gaeb::kAwardPriceImport);
  EXPECT_EQ(form.ExchangeKind()->text(), QStringLiteral("Preisabgabe"));
  EXPECT_EQ(form.Field(QStringLiteral("Name1"))->text(), QStringLiteral("Elektro Süd"));
  EXPECT_EQ(form.Field(QStringLiteral("Ort"))->text(), QStringLiteral("80331 München"));
  EXPECT_TRUE(form.Option(QStringLiteral("cbxNullenLeerzeichen"))->isVisibleTo(&form));
  EXPECT_FALSE(form.Option(QStringLiteral("CBPreis"))->isEnabled());
  EXPECT_FALSE(form.Option(QStringLiteral("CBHinweistexte"))->isVisibleTo(&form));

  // The record counts of the project and position tables before the reading. An award import
  // writes to the exchange only, so they must be the same afterwards.
  const std::vector<int32_t> files = {tables_.fkt.RecordCount(), tables_.pos.RecordCount()};
  Gaeb90Lines d84;
  // The digits stand for a quantity of 2.000, a unit price of 12.50 and a total of 25.00, which
  // fits the quantity of 2 in the bidder line.
  d84.Header(QStringLiteral("84"), QStringLiteral("1122PPPPI"))
      .Position(QStringLiteral("01020010 "), QStringLiteral("00000002000"), QStringLiteral("St"))
      .Price(QStringLiteral("01020010 "), QStringLiteral("0000001250"),
             QStringLiteral("000000002500"))
      .End();
  // Hands the bytes over directly, so no file dialog takes part.
  form.ReadFile(d84.Bytes());
  EXPECT_EQ(form.State().ImportResult, gaeb::kResultDone) << AllMessages().toStdString();
  // The list holds a copy made by push_back, so the result is read from the award and not from the
  // local line.
  EXPECT_DOUBLE_EQ(award.lines[0].ep, 12.5);
  EXPECT_DOUBLE_EQ(award.lines[0].gesamt, 25);
  EXPECT_EQ((std::vector<int32_t>{tables_.fkt.RecordCount(), tables_.pos.RecordCount()}), files);
  EXPECT_TRUE(form.close());
  // Comparing the whole list also proves that closing reports once, not only that the result is
  // right.
  EXPECT_EQ(award.closed, std::vector<uint8_t>{gaeb::kResultDone});
}

TEST_F(GaebFormTest, AwardExportSetUpByKind) {
  struct Case {
    int kind;
    gaeb::AwardSource source;
    const char* label;
    bool prices;
  };
  const Case cases[] = {
      {gaeb::kAwardHandOver, gaeb::AwardSource::kPositions, "LV-Übergabe", false},
      {gaeb::kExport83, gaeb::AwardSource::kPositions, "Angebotsanforderung", false},
      {gaeb::kAwardOrder, gaeb::AwardSource::kBidderPrices, "Auftragsvergabe", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new award for each round, so that its list of reports starts empty.
    MemoryAward award;
    gaeb::AwardHead head;
    head.ausNr = QStringLiteral("A-7");
    head.erstePos = 4711;
    award.heads[head.ausNr] = head;
    TGaeb_Form& form = Open(Services(), &award);
    form.SetupAwardExport(c.kind);
    EXPECT_EQ(form.State().DataKind, c.kind);
    EXPECT_EQ(form.State().Source, c.source);
    EXPECT_EQ(form.State().AwardFirstPos, 4711u);
    EXPECT_EQ(form.ExchangeKind()->text(), QString::fromUtf8(c.label));
    QCheckBox* prices = form.Option(QStringLiteral("CBPreise"));
    // The kind decides on the prices and the user cannot change it: the box shows the value but is
    // disabled.
    EXPECT_EQ(prices->isChecked(), c.prices);
    EXPECT_FALSE(prices->isEnabled());
    EXPECT_FALSE(form.Option(QStringLiteral("CB_CU"))->isEnabled());
    EXPECT_TRUE(form.Panel(QStringLiteral("PanelAusPara"))->isVisibleTo(&form));
    EXPECT_TRUE(form.close());
    // Destroying the window after its close must not report a second time, so this comes before
    // the check. It also ends the window before the award of this round goes out of scope.
    form_.reset();
    EXPECT_EQ(award.closed, std::vector<uint8_t>{gaeb::kResultNone});
  }
  // Without the award's head the window offers no export.
  MemoryAward none;
  TGaeb_Form& form = Open(Services(), &none);
  form.SetupAwardExport(gaeb::kAwardOrder);
  EXPECT_FALSE(form.Panel(QStringLiteral("PanelAusPara"))->isVisibleTo(&form));
}

// The hint window stays on top; a question of the run must not sit under it out of reach.
TEST(GaebExchangeFrameTest, HintsStepAsideWhileAQuestionIsUp) {
  // Notes at each message and question whether the hint window is visible at that very moment,
  // which cannot be told from outside once the call has returned.
  struct Service : MessageService {
    void Show(MessageKind, const QString&, const QString&) override { hintsUp << Hints(); }
    MessageAnswer Ask(MessageKind, const QString&, const QString&, MessageButtons,
                      MessageAnswer) override {
      hintsUp << Hints();
      return MessageAnswer::No;
    }
    // The frame is created after the service and may not have a hint window yet, so both pointers
    // are tested first.
    bool Hints() const { return frame && frame->HintWindow() && frame->HintWindow()->isVisible(); }
    TGaebExchangeFrame* frame = nullptr;
    QList<bool> hintsUp;
  } service;
  TGaebExchangeFrame frame(&service, QStringLiteral("GAEB 1990"), {});
  service.frame = &frame;
  frame.show();
  frame.AddHintLine(QStringLiteral("Positionspreis = 0"));
  frame.ShowHints();
  // Without hints on screen the recorded values would be false for the wrong reason.
  ASSERT_TRUE(service.Hints());
  EXPECT_FALSE(frame.AskYesNo(QStringLiteral("Ausgabe fortsetzen?")));
  frame.Information(QStringLiteral("Datenausgabe beendet."));
  // One entry for the question and one for the information, in that order, both with the hints
  // hidden.
  EXPECT_EQ(service.hintsUp, (QList<bool>{false, false}));
  EXPECT_TRUE(service.Hints()) << "the hints come back after the answer";
}

TEST(GaebModulesTest, ModuleTwentySevenPreparesWithInitTables) {
  TModuleRegistry registry;
  int made = 0;
  RegisterGaebModules(registry, [&made] {
    ++made;
    return TGaebFormServices{};
  });
  const TModuleWindowFactory* factory = registry.Find(module_ids::Gaeb_Form);
  ASSERT_NE(factory, nullptr);
  ASSERT_TRUE(factory->Prepare);
  // The factory returns a plain pointer, and the caller takes over the window.
  std::unique_ptr<QWidget> window(factory->Create());
  EXPECT_EQ(made, 1);
  EXPECT_EQ(window->objectName(), QStringLiteral("Gaeb_Form"));
  // Prepare runs after Create and may fail to open tables; the window remains usable enough to be
  // closed.
  factory->Prepare(*window);
  // Without a service object nothing opens and only "Be&enden" works.
  auto* form = qobject_cast<TGaeb_Form*>(window.get());
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->TablesOpened());
  EXPECT_FALSE(form->Button(QStringLiteral("TButtonImp83"))->isEnabled());
  EXPECT_TRUE(form->Button(QStringLiteral("TButtonBeenden"))->isEnabled());
}

}  // namespace
