// The editor's main road on a data directory made from the schemas with the default layouts: a new
// offer with its preface, a lot, a title, positions typed into their fields, a subtotal, a picture
// and a closing text, closed and opened again from the recent-documents menu, and the same
// bands, numbers, texts and totals on every page afterwards; then where a band that does not fit
// the page goes, and the head record that the first band of a new project stores.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <optional>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "LockFiles.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "WKRichEdit.h"
#include "documents/forms/DocPrint.h"
#include "editor/core/DocumentOpen.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/EditorBandSet.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/GrandTotalBand.h"
#include "editor/forms/LotBand.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PictureBand.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/SubtotalBand.h"
#include "editor/forms/TextBand.h"
#include "editor/forms/TitleBand.h"
#include "editor/tests/EditorHooks.h"
#include "editor/tests/EditorTyping.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/WKFormController.h"

namespace editor_test {
namespace {

using namespace editor;
using TNewDocumentChoice = TPageEditorServices::TNewDocumentChoice;

// The same key is used for the lock file, the head record and the search in the recent-documents
// menu, so the three have to agree.
const QString kNewProject = QStringLiteral("5001");

// Fixture that runs a real editor on a fresh data directory and answers its dialogs through hooks,
// so buttons and keys can drive it without a user. It changes the band registry and the project
// values, which are global, and sets both back in TearDown.
class MainRoadTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    if (HasFatalFailure()) return;
    // Redirects Qt's standard locations to test directories, so that the settings and files of the
    // user running the tests are left alone.
    QStandardPaths::setTestModeEnabled(true);
    ASSERT_TRUE(print::WriteDefaultLayouts(Root() + QStringLiteral("SYSTEM/FORM")).Ok());
    // The firm paths are stored with backslashes and relative to the data directory, while the
    // test writes the same directories with forward slashes.
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    SetFirmPath(5, QStringLiteral("SYSTEM\\TEXTE\\"));
    // QFile does not create missing directories, so WritePreface could not open its file without
    // this.
    ASSERT_TRUE(QDir().mkpath(Root() + QStringLiteral("SYSTEM/TEXTE")));
    // The registry is global and a later test would see the changes made here, so a copy is kept
    // for TearDown.
    savedBands_ = BandRegistry();
    // Takes the place of the file dialog. picture_ is read when the hook is called, so a test can
    // set it after SetUp, and the counter shows how often the dialog was asked for.
    bandSet_.Pictures.ChooseFile = [this](QWidget*, const QString&, const QString&) {
      ++pictureDialogs_;
      return picture_;
    };
    fkt_ = std::make_unique<TVAccess>("T17");
    fkt_->SetTableName("FKT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableProject, *fkt_));
    OpenProjectValues() = TOpenProjectValues();
  }

  void TearDown() override {
    // The editor must go before fkt_, the registry and the data files, as it still uses the tables
    // and bands while it closes.
    editor_.reset();
    fkt_.reset();
    BandRegistry() = savedBands_;
    OpenProjectValues() = TOpenProjectValues();
    QStandardPaths::setTestModeEnabled(false);
    DataFilesTest::TearDown();
  }

  // A shown, active editor whose head-data dialog fills the buffer of a new offer as the user
  // would.
  TPageEditor& Editor() {
    TPageEditorServices services;
    // Only the address is passed, so bandSet_ has to live as long as the editor does.
    services.BandSet = &bandSet_;
    services.Controll = &controll_;
    services.DataPath = DataPath();
    services.NewDocumentData = [this](TPageEditor&, TVAccess& fkt) {
      // The dialog replaced by this hook leaves a lock file for the new key, so the hook makes it
      // too. It is an EXPECT because the lambda returns a value.
      EXPECT_TRUE(CreateLockFile(DataPath(), kNewProject));
      fkt.SetFieldValue("KEY", kNewProject.toStdString());
      fkt.SetFieldValue("BEZEICHN", std::string("Neubau Halle"));
      fkt.SetFieldValue("AUFEBENE", int64_t(1));
      fkt.SetFieldValue("POSABSTAND", int64_t(1));
      // The rate behind the expected totals: 19 percent of 571.00 is 108.49.
      fkt.SetFieldValue("MWST", 19.0);
      return TNewDocumentChoice{1, false};
    };
    services.ChooseDocument = [](TPageEditor&) { return TDocChoice{dtAngebot, 0, false}; };
    // "Aus&gabe" prints to a PDF file as the user presses "&Drucken".
    services.PrintDocument = DocPrintHook(*services.Controll, [this](print::TDocPrint& dialog) {
      // Kind and copies are noted before printing, as the dialog is closed when the hook ends.
      printedKind_ = dialog.Run().State().Kind;
      printedCopies_ = dialog.Run().State().Copies;
      // The output has to be set before the print button is pressed, or the job would go to
      // whatever printer the dialog has chosen.
      dialog.Run().SetOutputPdf(Root() + QStringLiteral("angebot.pdf"));
      dialog.show();
      QApplication::processEvents();
      dialog.TButtonPrintClick();
      dialog.close();
    });
    editor_ = std::make_unique<TPageEditor>(services);
    editor_->resize(900, 900);
    editor_->show();
    editor_->activateWindow();
    // Keys and focus changes reach the bands only in an active window, so the tests cannot start
    // typing before this.
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor_.get()));
    return *editor_;
  }

  void WritePreface(const QString& text) {
    QFile file(Root() + QStringLiteral("SYSTEM/TEXTE/_Angebot-Vortext.RTF"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A minimal RTF document in which fs20 means 10 point, since RTF counts in half points. The
    // closing par adds a paragraph end, which the test trims off when it compares the text.
    file.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + text.toLatin1() +
               "\\par}");
  }

  // A small JPEG for the picture band; its path.
  QString WritePicture() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = Root() + QStringLiteral("plan.jpg");
    EXPECT_TRUE(image.save(path, "JPG"));
    return path;
  }

  void Press(Qt::Key key, Qt::KeyboardModifiers shift = Qt::NoModifier) {
    // The qualified name is needed: inside the class, a plain Press finds this member and hides
    // the free function.
    editor_test::Press(*editor_, key, shift);
  }

  template <typename Band>
  Band* Active() {
    // Gives null when no band is active and also when the active one is of another type, so a null
    // check after a key press covers both.
    return dynamic_cast<Band*>(editor_->GetActiveBand(false));
  }

  // A new position behind the active band, typed in.
  void TypePosition(const TypedPosition& p) {
    editor_test::TypePosition(*editor_, p, AllMessages());
  }

  // Every band of every page, one line each: type, number, text and the band's sums, page by page.
  QStringList Document() {
    QStringList lines;
    // Paging is brought to its end first; the number of the last page is read only afterwards.
    editor_->PageOKTerminate();
    // At least one page is listed, even if the editor reports none.
    const int last = std::max(1, editor_->LastPage());
    for (int page = 1; page <= last; ++page) {
      // Each page is made before its bands are read, because ActivePage holds only the page being
      // shown. The walk leaves the last page active, not the one the caller had.
      editor_->MakePage(page, false);
      lines << QStringLiteral("page %1").arg(page);
      for (TWKCustomBand* band : editor_->ActivePage()->Bands) {
        const int type = editor_->BandTypeOf(band);
        if (type == btColumnHeader) continue;
        QString line = QString::number(type);
        // Bands without a text field give an empty text here, so the line for an unknown kind of
        // band still ends properly.
        const auto text = [band] {
          return band->TextEdit() ? band->TextEdit()->toPlainText().trimmed() : QString();
        };
        // The cast decides which fields go into the line. The first position of the offer below
        // reads as type, number, "Kabel verlegen", 12, 4,25 and 51,00, separated by bars, so a
        // change in any one of them shows when two lists are compared.
        if (auto* p = dynamic_cast<TWKPosBand*>(band))
          line += u'|' + p->NumberField()->text() + u'|' + text() + u'|' +
                  p->QuantityField()->text() + u'|' + p->UnitPriceField()->text() + u'|' +
                  p->TotalField()->text();
        else if (auto* l = dynamic_cast<TWKLosBand*>(band))
          line += u'|' + l->NumberField()->text() + u'|' + text();
        else if (auto* t = dynamic_cast<TWKTitelBand*>(band))
          line += u'|' + t->NumberField()->text() + u'|' + text();
        else if (auto* s = dynamic_cast<TWKZwischenSumBand*>(band))
          line += u'|' + s->NumberField()->text();
        else if (auto* g = dynamic_cast<TWKGSumBand*>(band))
          line += QStringLiteral("|%1|%2|%3")
                      .arg(g->Totals().net, 0, 'f', 2)
                      .arg(g->Totals().vat, 0, 'f', 2)
                      .arg(g->Totals().totalGross, 0, 'f', 2);
        else if (auto* b = dynamic_cast<TWKPictureBand*>(band))
          line += u'|' + QFileInfo(b->Image()->PicturePath).fileName();
        else
          line += u'|' + text();
        lines << line;
      }
    }
    return lines;
  }

  // "&Schließen", then the newest entry of the recent-documents menu.
  void CloseAndReopen() {
    editor_->Button(QStringLiteral("TButtonSpeichern"))->click();
    // Without this check a document that failed to close would pass for one reopened, as
    // HasDocument would still be true further down.
    ASSERT_FALSE(editor_->HasDocument()) << AllMessages().toStdString();
    QAction* newest = nullptr;
    // Searched from LDN4 down to LDN1, so the highest-numbered entry that begins with the
    // project's key is taken. Missing entries are skipped.
    for (const char* name : {"LDN4", "LDN3", "LDN2", "LDN1"})
      if (auto* entry = editor_->findChild<QAction*>(QString::fromLatin1(name));
          entry && entry->text().startsWith(kNewProject)) {
        newest = entry;
        break;
      }
    ASSERT_NE(newest, nullptr) << "the closed project is in the recent-documents menu";
    newest->trigger();
    ASSERT_TRUE(editor_->HasDocument()) << AllMessages().toStdString();
    // The key is padded with blanks in the record, so it is trimmed for the comparison.
    EXPECT_EQ(editor_->DocKey.trimmed(), kNewProject);
  }

  TWKBandRegistry savedBands_;
  TWKEditorBandSet bandSet_;  // outlives the editor
  std::unique_ptr<TVAccess> fkt_;
  std::unique_ptr<TPageEditor> editor_;
  // What the file hook returns as the chosen picture; empty until a test sets it.
  QString picture_;
  int pictureDialogs_ = 0;
  // Filled by the print hook, together with printedCopies_; still empty if the editor never came
  // to print.
  QString printedKind_;
  int printedCopies_ = 0;
};

TEST_F(MainRoadTest, ANewOfferWithEveryBandKindComesBackAsItWasClosed) {
  // The preface file has to exist before the new offer is made, since its text is already in the
  // first band when the document appears.
  WritePreface(QStringLiteral("Wir bieten Ihnen an"));
  picture_ = WritePicture();
  TPageEditor& editor = Editor();
  editor.Button(QStringLiteral("TButtonNeuanlegen"))->click();
  ASSERT_TRUE(editor.HasDocument()) << AllMessages().toStdString();
  auto* preface = Active<TWKTextBand>();
  ASSERT_NE(preface, nullptr);
  EXPECT_EQ(editor.BandTypeOf(preface), btPrefaceText);
  EXPECT_EQ(preface->TextField()->toPlainText().trimmed(), QStringLiteral("Wir bieten Ihnen an"));

  // F10 puts a lot behind the active band and F11 a title. Each new band becomes the active one,
  // so the order of the keys is the order of the document.
  Press(Qt::Key_F10);
  auto* lot = Active<TWKLosBand>();
  ASSERT_NE(lot, nullptr) << AllMessages().toStdString();
  Type(lot->TextField(), QStringLiteral("Erdgeschoss"));
  Press(Qt::Key_F11);
  auto* title = Active<TWKTitelBand>();
  ASSERT_NE(title, nullptr) << AllMessages().toStdString();
  Type(title->TextField(), QStringLiteral("Elektroinstallation"));
  // Text, quantity, unit price and the total that follows: 12 times 4,25 is 51,00, 8 times 17,50
  // is 140,00 and 1 times 380 is 380,00.
  const TypedPosition positions[] = {
      {QStringLiteral("Kabel verlegen"), QStringLiteral("12"), QStringLiteral("4,25"),
       QStringLiteral("51,00")},
      {QStringLiteral("Steckdosen setzen"), QStringLiteral("8"), QStringLiteral("17,50"),
       QStringLiteral("140,00")},
      {QStringLiteral("Verteiler anschließen"), QStringLiteral("1"), QStringLiteral("380"),
       QStringLiteral("380,00")},
  };
  for (const TypedPosition& p : positions) {
    SCOPED_TRACE(p.text.toStdString());
    // A fatal failure inside the helper only ends the helper. The wrapper ends the test as well,
    // before the next position is typed behind a wrong band.
    ASSERT_NO_FATAL_FAILURE(TypePosition(p));
  }
  editor.Button(QStringLiteral("TButtonZWSumme"))->click();
  ASSERT_NE(Active<TWKZwischenSumBand>(), nullptr) << AllMessages().toStdString();
  editor.Button(QStringLiteral("TButtonPicture"))->click();
  auto* picture = Active<TWKPictureBand>();
  ASSERT_NE(picture, nullptr) << AllMessages().toStdString();
  // Runs into the ChooseFile hook, so no dialog opens and the path of the small JPEG comes back.
  picture->Image()->ChoosePicture();
  EXPECT_EQ(pictureDialogs_, 1);
  EXPECT_EQ(picture->Image()->PicturePath, picture_);
  picture->MarkModified();
  auto* closingItem = editor.findChild<QAction*>(QStringLiteral("miAbschlusstext"));
  ASSERT_NE(closingItem, nullptr);
  closingItem->trigger();
  auto* closing = Active<TWKTextBand>();
  ASSERT_NE(closing, nullptr) << AllMessages().toStdString();
  EXPECT_EQ(editor.BandTypeOf(closing), btClosingText);
  Type(closing->TextField(), QStringLiteral("Mit freundlichen Grüßen"));
  // Leaving the text stores it.
  editor.findChild<QToolBar*>(QStringLiteral("WorkToolbar"))->setFocus();
  // The focus change may leave work in the event queue; it is run before the document is listed,
  // or the closing text might not be stored yet.
  QApplication::processEvents();

  // The reference for both later comparisons, after printing and after reopening.
  const QStringList before = Document();
  // What the road made, in its order (the closing text below the grand total); the grand total
  // sums the three positions at 19 %.
  QStringList kinds;
  // Everything before the first bar is the band type. The page lines have no bar and come through
  // whole.
  for (const QString& line : before) kinds << line.section(u'|', 0, 0);
  EXPECT_EQ(kinds, (QStringList{"page 1", "1", "5", "7", "9", "9", "9", "12", "15", "14", "3"}))
      << before.join(u'\n').toStdString();
  // 51 plus 140 plus 380 is 571.00; with the tax of 108.49 that makes 679.49. The grand total is
  // the last line but one, as the closing text stands below it.
  EXPECT_EQ(before[before.size() - 2], QStringLiteral("14|571.00|108.49|679.49"));
  EXPECT_EQ(before.back(), QStringLiteral("3|Mit freundlichen Grüßen"))
      << "the closing text stored";
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();

  // "Aus&gabe" prints the offer as it stands, and the editor keeps the document afterwards.
  editor.Button(QStringLiteral("TButtonDrucken"))->click();
  EXPECT_EQ(printedKind_, QStringLiteral("Angebot"));
  EXPECT_EQ(printedCopies_, 1);
  const QString printed = PdfText(Root() + QStringLiteral("angebot.pdf"));
  EXPECT_TRUE(printed.contains(u"Steckdosen setzen")) << printed.toStdString();
  // The printed page has a decimal comma where the list above has a point, because QString::arg
  // formats numbers without regard to the locale.
  EXPECT_TRUE(printed.contains(u"679,49")) << printed.toStdString();
  EXPECT_TRUE(editor.HasDocument());
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
  // Listing the document again after printing shows that the print run changed neither the bands
  // nor their values.
  EXPECT_EQ(Document(), before);

  ASSERT_NO_FATAL_FAILURE(CloseAndReopen());
  // The lines are now read from bands built anew from the stored records, so anything held only in
  // the old bands would be missing here.
  EXPECT_EQ(Document(), before);
  editor.SaveProject(false);
}

TEST_F(MainRoadTest, ALongOfferRunsOntoPageTwoInTheLongViewAndComesBackSo) {
  TPageEditor& editor = Editor();
  editor.Button(QStringLiteral("TButtonNeuanlegen"))->click();
  ASSERT_TRUE(editor.HasDocument()) << AllMessages().toStdString();
  const auto longView = [&] {
    // The button is checked in the short view, so it is clicked only then. Calling the lambda in
    // the long view does not switch back, which lets it be used again after reopening.
    if (editor.Button(QStringLiteral("TButtonShortLong"))->isChecked())
      editor.Button(QStringLiteral("TButtonShortLong"))->click();
    editor.PageOKTerminate();
    QApplication::processEvents();
    // The switch ends when the active record's page is shown again; typing before that has the
    // page built anew under the band being typed into.
    auto* showRecord = editor.findChild<QTimer*>(QStringLiteral("TimerKTLT"));
    // An ASSERT here only leaves the lambda, which is why the calls to it are wrapped in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(showRecord, nullptr);
    // Waits for the timer instead of a fixed time, for at most 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !showRecord->isActive(); }, 20000));
  };
  Press(Qt::Key_F10);
  ASSERT_NE(Active<TWKLosBand>(), nullptr) << AllMessages().toStdString();
  Press(Qt::Key_F11);
  ASSERT_NE(Active<TWKTitelBand>(), nullptr) << AllMessages().toStdString();
  // In the long view a position's text is its long text.
  ASSERT_NO_FATAL_FAILURE(longView());
  ASSERT_NE(Active<TWKTitelBand>(), nullptr) << "the view switch shows the title again";
  const QString longText = QStringLiteral(
      "Mantelleitung liefern und in vorhandene Leerrohre einziehen, an beiden Enden anschliessen "
      "und pruefen, einschliesslich Kleinmaterial, Befestigung und Beschriftung der Stromkreise "
      "im Verteiler sowie Aufmass und Dokumentation der verlegten Leitungen");
  // Stops as soon as a second page exists, so the test does not depend on how many long texts fit
  // one page; twelve positions are the upper limit.
  for (int i = 1; i <= 12 && editor.LastPage() < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NO_FATAL_FAILURE(
        TypePosition({longText + QStringLiteral(" %1").arg(i), QStringLiteral("2"),
                      QStringLiteral("10"), QStringLiteral("20,00")}));
    // Paging has to be finished before the loop condition reads LastPage, or positions would be
    // added after the second page is already needed.
    editor.PageOKTerminate();
  }
  // Takes the focus out of the last position so that it is stored before the document is listed;
  // in the loop, each earlier position was left when the next one was made.
  editor.findChild<QToolBar*>(QStringLiteral("WorkToolbar"))->setFocus();
  QApplication::processEvents();
  editor.PageOKTerminate();
  ASSERT_GE(editor.LastPage(), 2) << "the long texts do not fit one page";
  const QStringList before = Document();
  const qsizetype second = before.indexOf(QStringLiteral("page 2"));
  ASSERT_GE(second, 0);
  // A line behind the heading shows that page 2 holds at least one band and was not just counted.
  ASSERT_LT(second + 1, before.size()) << "page 2 shows bands";
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();

  ASSERT_NO_FATAL_FAILURE(CloseAndReopen());
  // The two lists can only be equal in the same view, because the position texts differ between
  // the short and the long one.
  ASSERT_NO_FATAL_FAILURE(longView());
  const QStringList after = Document();
  EXPECT_EQ(after, before) << "before:\n"
                           << before.join(u'\n').toStdString() << "\nafter:\n"
                           << after.join(u'\n').toStdString();
  editor.SaveProject(false);
}

// ---- Bands that do not fit the page

const QString kOldProject = QStringLiteral("4711");

// Writes offers straight into the tables and opens them, so that page one is already full when a
// band is inserted. The editor, its hooks and the restoring of global state come from
// MainRoadTest.
class InsertOverflowTest : public MainRoadTest {
 protected:
  // An offer of n one-line positions (quantity 2, unit price 10) and its grand total.
  void WriteOffer(int n) {
    // A local view, closed when the function returns and so gone before the editor opens the same
    // table.
    TVAccess pos("T20");
    pos.SetTableName("POS_Table");
    ASSERT_TRUE(controll_.OpenTable(kTablePosition, pos));
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", TControllKeys::LeftJustify(project_, 10).toStdString());
    fkt_->SetFieldValue("BEZEICHN", std::string("Altbau"));
    fkt_->SetFieldValue("POSABSTAND", int64_t(1));
    fkt_->SetFieldValue("AUFEBENE", int64_t(1));
    ASSERT_EQ(fkt_->Insert(), 0);
    const uint32_t head = fkt_->Position();
    std::vector<uint32_t> chain;
    for (int i = 1; i <= n; ++i) {
      pos.Clear();
      pos.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(project_, 10).toStdString());
      pos.SetFieldValue("KZ", std::string("P"));
      pos.SetFieldValue("KENNUNG", std::string("X"));
      pos.SetFieldValue("LOSNR", std::string("01"));
      pos.SetFieldValue("POSNR", TControllKeys::JustifyKey(QString::number(i), 10).toStdString());
      pos.SetFieldValue("POSBEZ1", "Position " + std::to_string(i));
      pos.SetFieldValue("EM", std::string("Stk"));
      // The values are written as the editor would have calculated them, as nothing is calculated
      // on this way: 10 times factor 1 gives the unit price of 10, and 2 of them the total of 20.
      pos.SetFieldValue("MENGE01", 2.0);
      pos.SetFieldValue("NETTO21", 10.0);
      pos.SetFieldValue("FAKTOR21", 1.0);
      pos.SetFieldValue("PREIS1", 10.0);
      pos.SetFieldValue("EPREIS", 10.0);
      pos.SetFieldValue("GESAMT", 20.0);
      ASSERT_EQ(pos.Insert(), 0);
      chain.push_back(pos.Position());
    }
    // A second pass, because a record can point to the next one only after that one has been
    // inserted and has a position.
    for (size_t i = 0; i < chain.size(); ++i) {
      pos.SetPosition(chain[i]);
      ASSERT_EQ(pos.GetDirect(), 0);
      // Zero marks both ends of the chain: the first record has no predecessor and the last one no
      // successor.
      pos.SetFieldValue("VOR", int64_t(i ? chain[i - 1] : 0));
      pos.SetFieldValue("SELBST", int64_t(chain[i]));
      pos.SetFieldValue("NAECHST", int64_t(i + 1 < chain.size() ? chain[i + 1] : 0));
      ASSERT_EQ(pos.Update(), 0);
    }
    fkt_->SetPosition(head);
    ASSERT_EQ(fkt_->GetDirect(), 0);
    // The head points to the first position, which is how the editor finds the chain. front()
    // needs at least one record, so n must not be 0.
    fkt_->SetFieldValue("ERSTEPOS", int64_t(chain.front()));
    ASSERT_EQ(fkt_->Update(), 0);
    // Gives up the head record before the editor opens the project through a view of its own.
    fkt_->Unlock();
  }

  TPageEditor& OpenOffer() {
    TPageEditor& editor = Editor();
    editor.ProjectKey = project_;
    editor.OpenProject();
    // An EXPECT, because the function returns a reference and an ASSERT cannot leave it.
    EXPECT_TRUE(editor.HasDocument()) << AllMessages().toStdString();
    editor.PageOKTerminate();
    // Page one is made again after paging is finished, so that Positions reads the bands of that
    // page.
    editor.MakePage(1, false);
    return editor;
  }

  // Each case writes its own project.
  QString project_ = kOldProject;

  // Only the position bands of the page shown, in the order of its band list, so the last element
  // is the lowest position on the page. The pointers are for use before the page is built again.
  std::vector<TWKPosBand*> Positions() const {
    std::vector<TWKPosBand*> bands;
    for (TWKCustomBand* band : editor_->ActivePage()->Bands)
      if (auto* p = dynamic_cast<TWKPosBand*>(band)) bands.push_back(p);
    return bands;
  }
};

TEST_F(InsertOverflowTest, ABandBelowTheRoomLeftGoesToTheNextPageAndIsActiveThere) {
  struct Case {
    const char* what;
    Qt::Key key;
    size_t fromEnd;  // behind the page's last position band (0), the one before it (1) ...
  };
  const Case cases[] = {
      {"lot behind the last band", Qt::Key_F10, 0},
      {"lot behind the last but one", Qt::Key_F10, 1},
      {"lot behind the last but two", Qt::Key_F10, 2},
      {"position behind the last band", Qt::Key_F12, 0},
      {"position behind the last but one", Qt::Key_F12, 1},
  };
  // Both are counted so that the test can tell at the end whether the cases covered both outcomes.
  int moved = 0, stayed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The distance of c from the start of the array is its index, so the cases use 4711 to 4715.
    // This works only because c is a reference to the element and not a copy.
    project_ = QString::number(kOldProject.toInt() + int(&c - cases));
    ASSERT_NO_FATAL_FAILURE(WriteOffer(60));
    TPageEditor& editor = OpenOffer();
    const std::vector<TWKPosBand*> first = Positions();
    // Without this check the index below would wrap around for a page with too few positions, as
    // size_t has no negative values.
    ASSERT_GT(first.size(), c.fromEnd);
    ASSERT_GE(editor.LastPage(), 2);
    TWKPosBand* anchor = first[first.size() - 1 - c.fromEnd];
    // Copied now because the insert can build the page anew, after which the anchor band should
    // not be read any more.
    const int anchorPos = anchor->Selbst;
    // A lot needs 45 units below the band it follows, any other band 20 (more than that).
    const int room = editor.PageSizeController()->BodyHeight() - anchor->y() - anchor->height();
    // The two limits differ at the edge: a lot with exactly 45 units left moves on, while a
    // position with exactly 20 left stays.
    const bool overflow = c.key == Qt::Key_F10 ? room <= 45 : room < 20;
    (overflow ? moved : stayed)++;
    editor.SetActiveBandOfs(anchorPos);
    Focus(anchor->QuantityField());
    // Lies ready for a question the editor may ask on inserting. An answer not asked for does no
    // harm, as none of the checks counts them.
    messages_->QueueAnswer(MessageAnswer::Yes);
    Press(c.key);
    TWKCustomBand* active = editor.GetActiveBand(false);
    ASSERT_NE(active, nullptr) << AllMessages().toStdString();
    // A band that moved was stored and linked on the way; the others store themselves when left.
    if (overflow) {
      // Selbst is 0 as long as a band is new, so a value here shows that the record was stored
      // before the page changed.
      EXPECT_NE(active->Selbst, 0) << "stored and linked";
    }
    EXPECT_NE(active->Selbst, anchorPos);
    EXPECT_EQ(editor.BandTypeOf(active), c.key == Qt::Key_F10 ? btLot : btPosition);
    // Behind the page's last band nothing fits any more; a lot that moved may still be laid out on
    // the page it was inserted on, and is shown there.
    if (c.fromEnd == 0) {
      // Checked only for the last band of the page. For the others the page after a move is left
      // open, as the lot may stand on either one.
      EXPECT_EQ(editor.PageToShow, 2) << "room left " << room;
    }
    if (!overflow) {
      EXPECT_EQ(editor.PageToShow, 1) << "room left " << room;
    }
    // The active band must belong to the page being shown; otherwise the keys would go to a band
    // the user cannot see.
    EXPECT_TRUE(editor.ActivePage()->Bands.contains(active));
    EXPECT_TRUE(editor.findChild<QToolBar*>(QStringLiteral("BandsToolbar"))->isEnabled());
    EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
    editor.SaveProject(false);
    // Each case starts with an editor of its own, so no page, active band or open project is
    // carried over.
    editor_.reset();
    messages_->Clear();
  }
  // The room left depends on the layout. If a layout change made all cases move or all stay, half
  // of the checks above would be skipped unnoticed; these two lines make that fail.
  EXPECT_GT(moved, 0);
  EXPECT_GT(stayed, 0);
}

}  // namespace
}  // namespace editor_test
