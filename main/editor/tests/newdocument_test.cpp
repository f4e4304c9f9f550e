// "Ne&u" in the editor window on a data directory made from the schemas with the default layouts:
// the head record a new project is stored with, the layout, document kind and preface text of each
// kind of the head-data dialog, the calculation level, a cancel, a missing layout, the state the
// editor is left in, and a number that another project holds already.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <optional>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "LockFiles.h"
#include "VAccess.h"
#include "WKRichEdit.h"
#include "editor/core/DocumentOpen.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/PageEditor.h"
#include "editor/tests/EditorWindowFixture.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/WKFormController.h"

namespace editor_test {
namespace {

using namespace editor;
using TNewDocumentChoice = TPageEditorServices::TNewDocumentChoice;

// Every case uses this one number, so a case has to delete what it stored before the next one can
// create the project again.
const QString kNewProject = QStringLiteral("5001");

// The tests set kind_, level_ and cancelled_, run the new-document command and then compare the
// editor's state with the table read through fkt_. The head-data dialog is replaced by a function
// that fills the record buffer itself.
class NewDocumentTest : public EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    // Creates the folder that the firm path set above names; TextFolder writes the same place with
    // forward slashes. The two must be changed together.
    SetFirmPath(5, QStringLiteral("SYSTEM\\TEXTE\\"));
    ASSERT_TRUE(QDir().mkpath(TextFolder()));
  }

  QString TextFolder() const { return Root() + QStringLiteral("SYSTEM/TEXTE/"); }

  // The editor whose head-data dialog fills the buffer as the user would, with the number drawn
  // (and reserved) and answers kind_ or a cancel.
  TPageEditor& Editor(bool withDialog = true) {
    // Without the dialog the NewDocumentData service stays unset, which is what the last test
    // needs.
    TPageEditorServices services;
    services.Controll = &controll_;
    services.DataPath = DataPath();
    if (withDialog)
      services.NewDocumentData = [this](TPageEditor&, TVAccess& fkt) {
        // The function holds this and not copies, so kind_, level_ and cancelled_ count as they
        // are when the dialog runs, not when the editor was made.
        ++dialogRuns_;
        // Has to be read before KEY is overwritten below; it shows what the dialog was handed.
        keyAtDialog_ = TrimmedField(fkt, "KEY");
        // The number is reserved and the fields are filled even for a cancel, so a cancelled run
        // really has something to throw away.
        EXPECT_TRUE(CreateLockFile(DataPath(), kNewProject));
        fkt.SetFieldValue("KEY", kNewProject.toStdString());
        fkt.SetFieldValue("BEZEICHN", std::string("Neubau Halle"));
        fkt.SetFieldValue("AUFEBENE", int64_t(level_));
        fkt.SetFieldValue("POSABSTAND", int64_t(2));
        return TNewDocumentChoice{kind_, cancelled_};
      };
    return NewEditor(std::move(services), QSize(900, 700));
  }

  // The stored head record of number; nullopt when there is none.
  std::optional<std::map<std::string, QString>> Stored(const QString& number) {
    // A successful search leaves fkt_ standing on the record found. Several tests rely on that and
    // call fkt_->Delete() after Stored without searching again.
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", TControllKeys::LeftJustify(number, 10).toStdString());
    fkt_->SetIndexNumber(kHeadKeyByNumber);
    // Any status other than 0 counts as "no record", not only a missing key.
    if (fkt_->GetEqual() != 0) return std::nullopt;
    std::map<std::string, QString> fields;
    // Only these fields can be asked for; at() throws for any other name.
    for (const char* name : {"ERSTEPOS", "EURO_JN", "W_DBTYPE", "W_AGB", "AUFEBENE",
                             "AUSGESCHRIEBEN", "AUFMASSMOBIL", "BEZEICHN"})
      fields[name] = TrimmedField(*fkt_, name);
    return fields;
  }

  bool Reserved(const QString& number) const {
    // A reservation is a file named after the number in the data directory, for this project
    // 5001.TMP.
    return QFile::exists(DataPath() + number + QStringLiteral(".TMP"));
  }

  void WritePreface(const QString& fileName, const QString& text) {
    QFile file(TextFolder() + fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text goes between the RTF commands as it is, so it must not hold braces or backslashes.
    // Characters outside Latin-1 would be lost.
    file.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + text.toLatin1() +
               "\\par}");
  }

  // The text of the first preface band of the shown page; null without one.
  // The chain records a case left behind, so that the next new project of the same number starts
  // empty.
  void DeleteChainOf(const QString& key) {
    TVAccess pos("T20");
    pos.SetTableName("POS_Table");
    ASSERT_TRUE(controll_.OpenTable(kTablePosition, pos));
    pos.SetIndexNumber(0);
    // The positions are collected first and deleted afterwards, so that the walk with GetNext
    // isn't disturbed by records vanishing under it.
    std::vector<uint32_t> left;
    for (int16_t status = pos.GetFirst(); status == 0; status = pos.GetNext())
      if (TrimmedField(pos, "KOMMNR") == key) left.push_back(pos.Position());
    for (const uint32_t position : left) {
      pos.SetPosition(position);
      // A fatal assertion leaves only this helper. The callers therefore wrap it in
      // ASSERT_NO_FATAL_FAILURE to stop as well.
      ASSERT_EQ(pos.GetDirect(), 0);
      ASSERT_EQ(pos.Delete(), 0);
    }
  }

  static QString PrefaceText(TPageEditor& editor) {
    // No page, no preface band and an empty band all give an empty text. The trimming takes off
    // the line end that the \par of the file leaves.
    if (!editor.ActivePage()) return {};
    for (TWKCustomBand* band : editor.ActivePage()->Bands)
      if (editor.BandTypeOf(band) == btPrefaceText && band->TextEdit())
        return band->TextEdit()->document()->toPlainText().trimmed();
    return {};
  }

  int kind_ = 1;
  int level_ = 1;
  bool cancelled_ = false;
  // Adds up over all runs in a test, so a second new document on the same fixture gives 2.
  int dialogRuns_ = 0;
  QString keyAtDialog_;
};

struct KindCase {
  int kind;
  const char* layoutFile;
  TDocType docKind;
};
// Kinds 3 and 4 share the document kind dtRechnung but load different layouts, so the layout can't
// be derived from the document kind.
const KindCase kKinds[] = {
    {0, "Projekt.FDC", dtProjekt},
    {3, "Rechnung.FDC", dtRechnung},
    {4, "Direktrechnung.FDC", dtRechnung},
    {5, "Gutschrift.FDC", dtGutschrift},
};

// Each kind runs twice: first with its layout file removed, then with the layouts written again.
// The second run ends by deleting the head record, so the next kind finds the number free.
TEST_F(NewDocumentTest, EachKindLoadsItsLayoutAndStoresTheNewHeadRecord) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.layoutFile);
    kind_ = c.kind;
    const QString layout = FormFolder() + u'/' + QString::fromLatin1(c.layoutFile);

    // Without its layout the kind shows the file it wanted and stores nothing.
    ASSERT_TRUE(QFile::remove(layout));
    {
      messages_->Clear();
      TPageEditor& editor = Editor();
      editor.TButtonNeuanlegenClick();
      const QStringList errors = Texts(MessageKind::Error);
      // Fatal because errors[0] is read next.
      ASSERT_EQ(errors.size(), 1) << AllMessages().toStdString();
      EXPECT_EQ(errors[0], print::kLayoutLoadError + QString::fromLatin1(c.layoutFile));
      EXPECT_FALSE(editor.HasDocument());
      EXPECT_EQ(editor.ToolbarState, 1);
      EXPECT_FALSE(editor.Button("TButtonFirstPage")->isEnabled());
      EXPECT_FALSE(Stored(kNewProject));
      // Clears the number's reservation by hand, so the second run starts with it unreserved.
      DeleteLockFile(DataPath(), kNewProject);
    }
    // Brings back the layout removed above; the kinds after this one need a complete folder too.
    ASSERT_TRUE(print::WriteDefaultLayouts(FormFolder()).Ok());

    messages_->Clear();
    TPageEditor& editor = Editor();
    editor.show();
    editor.TButtonNeuanlegenClick();
    EXPECT_TRUE(AllMessages().isEmpty()) << AllMessages().toStdString();
    ASSERT_TRUE(editor.HasDocument());
    EXPECT_EQ(editor.DocKind, c.docKind);
    EXPECT_EQ(editor.TeilRecNr, 0);
    EXPECT_EQ(editor.DocKey, kNewProject);
    // The head record is stored by the command itself, so the project no longer counts as new
    // although nobody has saved.
    EXPECT_FALSE(editor.IsNewProject);
    EXPECT_FALSE(editor.CreationPending);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Dokumenten-Editor"));
    // A missing page fails here as well, since the cast of a null pointer gives null.
    EXPECT_NE(dynamic_cast<TWKFirstPage*>(editor.ActivePage()), nullptr);
    EXPECT_TRUE(editor.Button("TButtonFirstPage")->isEnabled());
    EXPECT_FALSE(Reserved(kNewProject)) << "the stored number needs no reservation";
    const auto stored = Stored(kNewProject);
    ASSERT_TRUE(stored);
    // 0 means the chain has no first record yet; the test with the first position below sees
    // another value here.
    EXPECT_EQ(stored->at("ERSTEPOS"), QStringLiteral("0"));
    EXPECT_EQ(stored->at("EURO_JN"), QStringLiteral("True"));
    EXPECT_EQ(stored->at("W_DBTYPE"), QStringLiteral("1"));
    EXPECT_EQ(stored->at("W_AGB"), QStringLiteral("1"));
    EXPECT_EQ(stored->at("AUSGESCHRIEBEN"), QStringLiteral("0"));
    EXPECT_EQ(stored->at("AUFMASSMOBIL"), QStringLiteral("0"));
    EXPECT_EQ(stored->at("BEZEICHN"), QStringLiteral("Neubau Halle"));
    // The step typed in the dialog as POSABSTAND must arrive in the values of the open project.
    EXPECT_EQ(OpenProjectValues().PositionStep, 2);
    // The editor holds the new record as it holds an opened one.
    TVAccess other("OTHER");
    other.SetTableName("FKT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableProject, other));
    other.SetFieldValue("KEY", TControllKeys::LeftJustify(kNewProject, 10).toStdString());
    other.SetIndexNumber(kHeadKeyByNumber);
    // A second handle is refused the record while the editor has the document open. The plain
    // search in Stored just before could still read it.
    EXPECT_EQ(other.GetEqual(200), kStatusLocked);
    other.Close();

    // Saving also closes the document. It comes before the delete, because until then the editor
    // holds the record.
    editor.SaveProject(false);
    EXPECT_FALSE(editor.HasDocument()) << AllMessages().toStdString();
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", TControllKeys::LeftJustify(kNewProject, 10).toStdString());
    fkt_->SetIndexNumber(kHeadKeyByNumber);
    ASSERT_EQ(fkt_->GetEqual(), 0);
    ASSERT_EQ(fkt_->Delete(), 0);
  }
}

TEST_F(NewDocumentTest, TheCalculationLevelIsOneTwoOrThree) {
  struct Case {
    int given, level;
  };
  // Values outside 1 to 3 become 1 and are not cut to the nearest limit: 4 gives 1, not 3.
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 1}}) {
    SCOPED_TRACE(c.given);
    level_ = c.given;
    TPageEditor& editor = Editor();
    editor.TButtonNeuanlegenClick();
    ASSERT_TRUE(editor.HasDocument()) << AllMessages().toStdString();
    EXPECT_EQ(OpenProjectValues().CalcLevel, c.level);
    // The corrected level is stored, not the one typed. The search also leaves fkt_ on the record
    // that is deleted below.
    EXPECT_EQ(Stored(kNewProject)->at("AUFEBENE"), QString::number(c.level));
    editor.SaveProject(false);
    ASSERT_EQ(fkt_->Delete(), 0);
  }
}

TEST_F(NewDocumentTest, PrefaceTextOfTheKindFromTheTextFolderWhateverItsCase) {
  // Kinds 3 and 5 find theirs (one in other letters), kind 4 has none, kind 0 takes none.
  WritePreface(QStringLiteral("_rechnung-VORTEXT.rtf"), QStringLiteral("Wir berechnen"));
  // Written in the usual case, while the file for kind 3 mixes its letters; both must be found.
  WritePreface(QStringLiteral("_Gutschrift-Vortext.RTF"), QStringLiteral("Wir schreiben gut"));
  // The file exists although kind 0 must not use it, so the empty text expected there can't come
  // from a missing file.
  WritePreface(QStringLiteral("_Projekt-Vortext.RTF"), QStringLiteral("Kein Vortext"));
  struct Case {
    int kind;
    QString preface;
  };
  // Kind 4 must stay empty although it shares its document kind with kind 3, whose file is there.
  // The preface goes by the kind chosen in the dialog.
  for (const Case& c : {Case{3, QStringLiteral("Wir berechnen")}, Case{4, QString()},
                        Case{5, QStringLiteral("Wir schreiben gut")}, Case{0, QString()}}) {
    SCOPED_TRACE(c.kind);
    kind_ = c.kind;
    messages_->Clear();
    TPageEditor& editor = Editor();
    // The preface goes in through the text command's "Vortext".
    if (!editor.CommandBuilt(QStringLiteral("TButtonText")))
      GTEST_SKIP() << "the text command is not built";
    editor.show();
    editor.TButtonNeuanlegenClick();
    ASSERT_TRUE(editor.HasDocument()) << AllMessages().toStdString();
    EXPECT_TRUE(AllMessages().isEmpty()) << AllMessages().toStdString();
    EXPECT_EQ(PrefaceText(editor), c.preface);
    if (c.preface.isEmpty()) {
      EXPECT_EQ(editor.BandCount, 0) << "the chain stays empty";
    }
    editor.SaveProject(false);
    // Also places fkt_ on the head record for the delete that follows.
    ASSERT_TRUE(Stored(kNewProject));
    ASSERT_EQ(fkt_->Delete(), 0);
    // Deleting the head record doesn't remove the chain. The preface band left behind would turn
    // up in the next project of the same number and spoil the check for an empty chain.
    ASSERT_NO_FATAL_FAILURE(DeleteChainOf(kNewProject));
  }
}

TEST_F(NewDocumentTest, ACancelStoresNothingAndLeavesTheNoDocumentState) {
  cancelled_ = true;
  TPageEditor& editor = Editor();
  editor.show();
  editor.TButtonNeuanlegenClick();
  // Proves that the dialog was reached, so the empty state below comes from the cancel and not
  // from a command that never started.
  EXPECT_EQ(dialogRuns_, 1);
  EXPECT_TRUE(AllMessages().isEmpty()) << AllMessages().toStdString();
  EXPECT_FALSE(editor.HasDocument());
  EXPECT_EQ(editor.ToolbarState, 1);
  EXPECT_EQ(editor.ActivePage(), nullptr);
  EXPECT_FALSE(editor.CreationPending);
  // The dialog had filled the buffer with number and name before it was cancelled; none of that
  // may reach the table.
  EXPECT_FALSE(Stored(kNewProject));
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("Dokumenten-Editor"));
  // Both toolbars come back; the commands of the left one stay off without a document.
  EXPECT_TRUE(editor.findChild<QToolBar*>("BandsToolbar")->isEnabled());
  EXPECT_TRUE(editor.findChild<QToolBar*>("WorkToolbar")->isEnabled());
  for (const char* name : {"TButtonFirstPage", "TButtonNext", "TButtonShortLong", "TButtonFont"})
    EXPECT_FALSE(editor.Button(name)->isEnabled()) << name;
  EXPECT_TRUE(editor.Shown(QStringLiteral("TButtonNeuanlegen")));
  EXPECT_TRUE(editor.Button("TButtonNeuanlegen")->isEnabled());
}

// One editor is used for both documents, because the test is about what the first leaves behind in
// the buttons and in the record buffer.
TEST_F(NewDocumentTest, AfterADocumentInTheLongViewTheNewOneNumbersItselfAndShowsShortTexts) {
  kind_ = 1;
  TPageEditor& editor = Editor();
  editor.show();
  editor.TButtonNeuanlegenClick();
  ASSERT_TRUE(editor.HasDocument()) << AllMessages().toStdString();
  // The document before: long texts, numbering by hand.
  editor.Button("TButtonShortLong")->setChecked(false);
  editor.Button("TButtonRenumber")->setChecked(true);
  // setChecked doesn't emit clicked, so the label is set by hand to match the state.
  editor.Button("TButtonRenumber")->setText(QStringLiteral("Nr. manuell"));
  editor.SaveProject(false);
  ASSERT_FALSE(editor.HasDocument());
  ASSERT_TRUE(Stored(kNewProject));
  ASSERT_EQ(fkt_->Delete(), 0);
  ASSERT_FALSE(editor.FKT_Erf().FieldText("KEY").empty()) << "the buffer still holds it";

  editor.Button("TButtonNeuanlegen")->click();
  EXPECT_EQ(dialogRuns_, 2);
  EXPECT_TRUE(keyAtDialog_.isEmpty()) << "the dialog starts on an empty record";
  ASSERT_TRUE(editor.HasDocument()) << AllMessages().toStdString();
  EXPECT_FALSE(editor.Button("TButtonRenumber")->isChecked());
  EXPECT_EQ(editor.Button("TButtonRenumber")->text(), QStringLiteral("Nr. autom."));
  ASSERT_NE(editor.PageSizeController(), nullptr);
  // Button and page size controller each hold the numbering state and have to agree after the
  // reset.
  EXPECT_TRUE(editor.PageSizeController()->AutoNumber);
  EXPECT_TRUE(editor.Button("TButtonShortLong")->isChecked());
  EXPECT_EQ(editor.Button("TButtonShortLong")->text(), QStringLiteral("Langtext       "));
  editor.SaveProject(false);
}

TEST_F(NewDocumentTest, ANumberAnotherProjectHoldsKeepsTheProjectNewAndReserved) {
  fkt_->Clear();
  fkt_->SetFieldValue("KEY", TControllKeys::LeftJustify(kNewProject, 10).toStdString());
  // The two names tell the records apart: "Altbau" is the one already there, "Neubau Halle" the
  // one from the dialog.
  fkt_->SetFieldValue("BEZEICHN", std::string("Altbau"));
  ASSERT_EQ(fkt_->Insert(), 0);
  TPageEditor& editor = Editor();
  editor.TButtonNeuanlegenClick();
  const QStringList errors = Texts(MessageKind::Error);
  ASSERT_EQ(errors.size(), 1) << AllMessages().toStdString();
  // Only the beginning is compared. The text is built for status 0 and loses its last character,
  // so the real status at the end doesn't matter.
  EXPECT_TRUE(errors[0].startsWith(NewProjectStoreFailedText(0).chopped(1)))
      << errors[0].toStdString();
  EXPECT_TRUE(editor.HasDocument()) << "the head data typed is still there to be stored";
  EXPECT_TRUE(editor.IsNewProject);
  // The failed store keeps the project in its new state, together with the reservation, so the
  // save further down can try again.
  EXPECT_TRUE(editor.CreationPending);
  EXPECT_TRUE(Reserved(kNewProject));
  // The other project's record must be untouched. This search also puts fkt_ on it for the delete
  // that frees the number.
  EXPECT_EQ(Stored(kNewProject)->at("BEZEICHN"), QStringLiteral("Altbau"));
  // Once the number is free, the store inserts the new project.
  ASSERT_EQ(fkt_->Delete(), 0);
  editor.SaveProject(false);
  EXPECT_FALSE(editor.HasDocument()) << AllMessages().toStdString();
  EXPECT_EQ(Stored(kNewProject)->at("BEZEICHN"), QStringLiteral("Neubau Halle"));
  // The reservation goes only once the insert has worked.
  EXPECT_FALSE(Reserved(kNewProject));
}

// A record with the same number first blocks the store, which leaves an open project without a
// head record. After that record is gone, storing the first band has to supply the missing one.
TEST_F(NewDocumentTest, TheFirstBandOfAProjectNotStoredYetStoresItsHeadRecord) {
  fkt_->Clear();
  fkt_->SetFieldValue("KEY", TControllKeys::LeftJustify(kNewProject, 10).toStdString());
  ASSERT_EQ(fkt_->Insert(), 0);
  TPageEditor& editor = Editor();
  editor.show();
  editor.TButtonNeuanlegenClick();
  ASSERT_TRUE(editor.HasDocument()) << AllMessages().toStdString();
  ASSERT_TRUE(editor.IsNewProject);
  // fkt_ still stands on the record inserted above; a search through it in between would change
  // what is deleted.
  ASSERT_EQ(fkt_->Delete(), 0);
  // Drops the error from the blocked store, so that the check below sees only what storing the
  // band reports.
  messages_->Clear();
  // The first position, stored when it is left, brings its head record along.
  editor.TButtonPositionClick(editor.Button(QStringLiteral("TButtonPosition")));
  // Moving the focus away is what leaves the band. The events are processed afterwards so that the
  // storing has happened before the checks.
  editor.findChild<QWidget*>(QStringLiteral("WorkToolbar"))->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
  EXPECT_FALSE(editor.IsNewProject);
  EXPECT_FALSE(editor.CreationPending);
  const auto stored = Stored(kNewProject);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->at("BEZEICHN"), QStringLiteral("Neubau Halle"));
  EXPECT_NE(stored->at("ERSTEPOS"), QStringLiteral("0")) << "the position is its first record";
  EXPECT_FALSE(Reserved(kNewProject));
  editor.SaveProject(false);
  ASSERT_NO_FATAL_FAILURE(DeleteChainOf(kNewProject));
}

TEST_F(NewDocumentTest, WithoutAHeadDataDialogNeuStaysDisabled) {
  TPageEditor& editor = Editor(false);
  editor.show();
  EXPECT_TRUE(editor.Shown(QStringLiteral("TButtonNeuanlegen")));
  EXPECT_FALSE(editor.Button("TButtonNeuanlegen")->isEnabled());
  // Called directly, past the disabled button: even then the command must do nothing and show no
  // message.
  editor.TButtonNeuanlegenClick();
  EXPECT_FALSE(editor.HasDocument());
  EXPECT_TRUE(AllMessages().isEmpty());
}

}  // namespace
}  // namespace editor_test
