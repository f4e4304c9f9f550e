// The GAEB DA 2000 window on engine files: its state after opening, the option rules of the
// import and export panels, the filter of "Import 86", a p83 read into the tree with the status
// line, the review's write-back, the quick-edit mode's tree files, and a project exported as p84
// and read back into another.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>

#include <QFocusEvent>
#include <QTextDocument>
#include <QTreeView>

#include "ControllKeys.h"
#include "MessageService.h"
#include "TextStore.h"
#include "WKRichEdit.h"
#include "core/Da2000Lines.h"
#include "core/GaebFixture.h"
#include "core/MemoryAward.h"
#include "gaeb/forms/Gaeb2000Form.h"

namespace {

using gaeb_test::Text;
using gaeb_test::Trimmed;

// The two project numbers used throughout: kNo is the project first read in and exported, kBack
// the one an exported file is read back into.
const QString kNo = QStringLiteral("G2-1");
const QString kBack = QStringLiteral("G2-2");

// Lot, title and two positions, one with a long text and one with an escaped short text.
const char* const kHalle = R"(#begin[GAEB]
#begin[GAEBInfo]
[Zeichensatz]ANSI[end]
#end[GAEBInfo]
#begin[PrjInfo]
[Name]HALLE[end]
[Bez]Neubau Halle Nord[end]
[Wae]EUR[end]
#end[PrjInfo]
#begin[Vergabe]
[DP]83[end]
#begin[LV]
#begin[LVInfo]
[Name]LV1[end]
[Bez]Rohbau Halle[end]
[KurzLang]1[end]
#begin[LVGlied]
[Typ]LVStufe[end]
[Laenge]2[end]
#end[LVGlied]
#begin[LVGlied]
[Typ]LVStufe[end]
[Laenge]2[end]
#end[LVGlied]
#begin[LVGlied]
[Typ]Position[end]
[Laenge]4[end]
#end[LVGlied]
#end[LVInfo]
#begin[LVBereich]
[OZ]01[end]
[BezTx]Rohbau[end]
#begin[LVBereich]
[OZ]0102[end]
[BezTx]Erdarbeiten[end]
#begin[Position]
[OZ]01020010[end]
[ME]m3[end]
[Menge]12,500[end]
[EP]12,50[end]
#begin[Beschreibung]
[Kurztext]Aushub Baugrube[end]
[Langtext]Boden lösen und laden,
Klasse 3-5[end]
#end[Beschreibung]
#end[Position]
#begin[Position]
[OZ]01020020[end]
[ME]m[end]
[Menge]30,000[end]
[EP]4,20[end]
#begin[Beschreibung]
[Kurztext]Rohrgraben &#91;DN 150&#93; #2[end]
#end[Beschreibung]
#end[Position]
#end[LVBereich]
#end[LVBereich]
#end[LV]
#end[Vergabe]
#end[GAEB]15|33
)";

// A smaller bill than the one above, with one group level before the position. Its OZ 010010 is
// split by the declared lengths 2 and 4 into 01 and 0010. The award test rewrites this text by
// replacing parts of it, so changes to its lines have to be matched there.
const char* const kP83 = R"(#begin[GAEB]
#begin[PrjInfo]
[Name]HALLE[end]
[Wae]EUR[end]
#end[PrjInfo]
#begin[Vergabe]
[DP]83[end]
#begin[LV]
#begin[LVInfo]
[KurzLang]1[end]
#begin[LVGlied]
[Typ]LVStufe[end]
[Laenge]2[end]
#end[LVGlied]
#begin[LVGlied]
[Typ]Position[end]
[Laenge]4[end]
#end[LVGlied]
#end[LVInfo]
#begin[LVBereich]
[OZ]01[end]
[Bez]Rohbau[end]
#begin[Position]
[OZ]010010[end]
[ME]m3[end]
[Menge]12,5[end]
[EP]10[end]
#begin[Beschreibung]
[Kurztext]Aushub Baugrube[end]
[Langtext]Boden lösen[end]
#end[Beschreibung]
#end[Position]
#end[LVBereich]
#end[LV]
#end[Vergabe]
#end[GAEB]6|9
)";

// The tests press the window's real buttons while the dialogs are replaced by callbacks that
// return openFile_ and saveFile_. A test therefore sets the file name first and presses the start
// button afterwards.
class Gaeb2000FormTest : public gaeb_test::GaebFixture {
 protected:
  // The base fixture comes first because the window works on its tables and settings, and the firm
  // path is set before the window is built. The directory is created as the tests put their
  // exchange files into it.
  void SetUp() override {
    GaebFixture::SetUp();
    SetFirmPath(10, QStringLiteral("GAEB/"));
    QDir().mkpath(Root() + QStringLiteral("GAEB"));
    Open(nullptr);
  }

  // The window, in award mode over award when one is given.
  void Open(gaeb_test::MemoryAward* award) {
    // The old window goes before its successor is built, so two of them never work on the same
    // tables at once.
    form_.reset();
    TGaebFormServices s;
    s.Controll = &controll_;
    // The key is read from headKey_ when the window asks for it, not when this function is
    // installed. That is how one window can read files into different projects one after the
    // other.
    s.HeadData = [this](QWidget*, TVAccess& fkt) {
      fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(headKey_, 10).toStdString());
      fkt.SetFieldValue("BEZEICHN", std::string("Halle Nord"));
      // The head data's calculation factors: a price calculated again stays as it was read.
      for (int k = 1; k <= 5; ++k)
        for (int l = 1; l <= 3; ++l)
          for (const char* f : {"FAKTOR", "MULTIPL"})
            fkt.SetFieldValue(f + std::to_string(k) + std::to_string(l), 1.0);
      return true;
    };
    s.RemoveProject = RemoveProject();
    // The filter is recorded before the name is returned, so a test can check what the dialog
    // offered even when it is cancelled. An empty openFile_ stands for a cancelled dialog.
    s.Dialogs.Open = [this](QWidget*, const QString&, const QString& filter, const QString&) {
      filters_ << filter;
      return openFile_;
    };
    // Exports take their project from here, so it is kNo that gets written, whatever was read in
    // last.
    s.ChooseProject = [this](QWidget*) { return kNo; };
    s.Dialogs.Save = [this](QWidget*, const QString&, const QString& filter, const QString&,
                            const QString&) {
      filters_ << filter;
      // The export runs inside the click on the start button, so a test has no chance to look at
      // the window meanwhile. This callback is called in the middle of the run and takes down the
      // state for later: toolbar, busy flag and timer.
      toolbarDuringRun_ = form_->Button(QStringLiteral("TButtonImp83"))->isEnabled() ||
                          form_->Button(QStringLiteral("TButtonExp84"))->isEnabled();
      busyDuringRun_ = form_->Busy();
      timerDuringRun_ = form_->Timer1()->isActive();
      return saveFile_;
    };
    form_ = std::make_unique<TGaeb2000_Form>(std::move(s));
    // The award data is set before InitTables and show, so the window starts up already knowing
    // that it is in award mode.
    if (award) {
      form_->State().AwardMode = true;
      form_->State().AwardNumber = QStringLiteral("A-7");
      form_->State().BidderAccount = QStringLiteral("70001");
      form_->SetAwardExchange(award);
    }
    // A failing ASSERT leaves just this function; the calling test goes on unless it checks for
    // itself.
    ASSERT_TRUE(form_->InitTables()) << AllMessages().toStdString();
    form_->show();
  }
  void TearDown() override {
    // The window is destroyed while the fixture's tables are still there; the base TearDown comes
    // after it.
    form_.reset();
    GaebFixture::TearDown();
  }

  // A DA 2000 file read into a new project of number no, as "Import 81/83" and "Übernahme
  // starten" do.
  void Read(const QByteArray& bytes, const QString& no) {
    // headKey_ has to be set before the start button is pressed, because the head data callback
    // uses it during the import to give the new project its number.
    headKey_ = no;
    form_->Button(QStringLiteral("TButtonImp83"))->click();
    openFile_ = Root() + QStringLiteral("GAEB/in.p8x");
    QFile out(openFile_);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    // Closing writes out what is still buffered; the import opens the file by name and would
    // otherwise find it incomplete.
    out.close();
    form_->findChild<QPushButton*>(QStringLiteral("SB_Uebernahme"))->click();
    ASSERT_EQ(form_->State().ImportResult, gaeb::kResultDone) << AllMessages().toStdString();
  }
  // The source text is UTF-8 with plain line feeds, whereas the file declares ANSI and is written
  // with CR LF, so both are converted before the bytes reach the import.
  static QByteArray Halle() { return QString::fromUtf8(kHalle).toLatin1().replace("\n", "\r\n"); }

  // "Export 84" of kNo and "Übergabe starten": the file written.
  QByteArray Export84() {
    // This button prepares the export and the second one runs it. When the user declines to
    // overwrite, the returned bytes are those of the file already there; when no file exists, they
    // are empty.
    form_->Button(QStringLiteral("TButtonExp84"))->click();
    saveFile_ = Root() + QStringLiteral("GAEB/out.p84");
    form_->findChild<QPushButton*>(QStringLiteral("SB_Uebergabe"))->click();
    QFile in(saveFile_);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }

  // Each position of project no in chain order: OZ, quantity, unit, unit price, short text and
  // long text.
  QStringList Positions(const QString& no) {
    QStringList out;
    TVAccess& fkt = tables_.fkt;
    fkt.SetIndexNumber(6);
    fkt.Clear();
    fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(no, 10).toStdString());
    // A project that does not exist gives an empty list, which the tests notice by the number of
    // positions.
    if (fkt.GetEqual() != 0) return out;
    TVAccess& pos = tables_.pos;
    projects::VAccessChainSource source(pos);
    // The walk begins at the record named in the project's ERSTEPOS and follows the chain from
    // there, so the result shows the stored order and not the order of an index. The walker works
    // on source, which must live as long as it does.
    projects::ChainWalker walker(source, editor::chainrecords::PositionField(fkt, "ERSTEPOS"));
    while (walker.Next()) {
      // Lots and titles are links of the same chain and are passed over here.
      if (Trimmed(pos, "KZ") != u"P") continue;
      // A new document for each position, so that a position without a long text cannot show the
      // text of the one before.
      QTextDocument doc;
      TextStore().LoadRTFText(tables_.ptxn, Text(pos, "KENNUNG"), Text(pos, "LOSNR"),
                              Text(pos, "TITELNR"), Text(pos, "POSNR"), Text(pos, "KOMMNR"), doc);
      // QString::number writes a point and no trailing zeros whatever the locale: a quantity of
      // 12,500 in the file appears as 12.5. An empty long text leaves a "|" at the end.
      out << QStringList{Trimmed(pos, "POSNR"),
                         QString::number(projects::fields::Real(pos, "MENGE01")),
                         Trimmed(pos, "EM"),
                         QString::number(projects::fields::Real(pos, "PREIS1")),
                         Trimmed(pos, "POSBEZ1"),
                         doc.toPlainText()}
                 .join(u'|');
    }
    return out;
  }

  // The first node in tree order whose text begins this way, or null. Click checks for null, so a
  // missing node fails there and is not dereferenced.
  QStandardItem* Node(const QString& startsWith) {
    for (QStandardItem* item : form_->NodesInOrder())
      if (item->text().startsWith(startsWith)) return item;
    return nullptr;
  }
  void Click(QStandardItem* item) {
    ASSERT_TRUE(item);
    // The tree's signal is emitted directly, which runs the window's click handling without mouse
    // coordinates or a scrolled view.
    form_->Tree()->clicked(item->index());
  }

  std::unique_ptr<TGaeb2000_Form> form_;
  QStringList filters_;
  QString headKey_ = kNo;
  QString openFile_, saveFile_;
  // Each flag starts with the opposite of what the export test expects. Should the save dialog
  // never be called, the flags keep these values and the test fails.
  bool toolbarDuringRun_ = true, busyDuringRun_ = false, timerDuringRun_ = false;
};

TEST_F(Gaeb2000FormTest, OpensWithImportsAndOptionRules) {
  TGaeb2000_Form& f = *form_;
  EXPECT_EQ(f.windowTitle(), TGaeb2000_Form::kCaption);
  EXPECT_EQ(f.StatusText(), TGaeb2000_Form::kReady);
  EXPECT_TRUE(f.Button(QStringLiteral("TButtonImp83"))->isEnabled());
  EXPECT_TRUE(f.Button(QStringLiteral("TButtonExp83"))->isEnabled());
  EXPECT_TRUE(f.Button(QStringLiteral("TButtonExp84"))->isEnabled());
  // The timer is set up with its interval from the start but runs just while a file is being
  // processed.
  EXPECT_EQ(f.Timer1()->interval(), 3000);
  EXPECT_FALSE(f.Timer1()->isActive());

  auto* amount = f.findChild<QLineEdit*>(QStringLiteral("EintragMenge"));
  // The quantity field follows its check box, and the choice of price shares below follows the
  // price box; both are tested in each direction.
  EXPECT_FALSE(amount->isEnabled());
  f.Option(QStringLiteral("CB_Menge"))->setChecked(true);
  EXPECT_TRUE(amount->isEnabled());
  auto* shares = f.findChild<QRadioButton*>(QStringLiteral("rbutWREPs"));
  f.Option(QStringLiteral("CBPreis"))->setChecked(false);
  EXPECT_FALSE(shares->isEnabled());
  f.Option(QStringLiteral("CBPreis"))->setChecked(true);
  EXPECT_TRUE(shares->isEnabled());

  // "Import 86" offers the p86 files only; a cancelled dialog reads nothing.
  f.Button(QStringLiteral("TButtonImp86"))->click();
  f.findChild<QPushButton*>(QStringLiteral("SB_Uebernahme"))->click();
  // This also shows that one dialog was opened and no second attempt followed the cancel.
  // openFile_ is still empty at this point, which is what makes the dialog count as cancelled.
  ASSERT_EQ(filters_.size(), 1);
  EXPECT_EQ(filters_[0], QStringLiteral("GAEB2000 - Dateien (*.p86;*.d86)|*.p86;*.d86"));
  EXPECT_TRUE(f.State().StopReading);
  // A cancelled import has to give the toolbar back, otherwise the user could start nothing else
  // in this window.
  EXPECT_TRUE(f.Button(QStringLiteral("TButtonImp83"))->isEnabled());
}

TEST_F(Gaeb2000FormTest, AP83IsReadIntoTheTree) {
  TGaeb2000_Form& f = *form_;
  f.Button(QStringLiteral("TButtonImp83"))->click();
  openFile_ = Root() + QStringLiteral("GAEB/halle.p83");
  QFile out(openFile_);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QByteArray(kP83).replace("\n", "\r\n"));
  out.close();
  f.findChild<QPushButton*>(QStringLiteral("SB_Uebernahme"))->click();
  ASSERT_EQ(f.State().ImportResult, gaeb::kResultDone) << AllMessages().toStdString();
  EXPECT_EQ(f.StatusText(), QStringLiteral("Übernahme beendet."));
  // value(0) gives an empty string when no dialog was opened, so the test fails with a message
  // where an index would be out of range.
  EXPECT_EQ(filters_.value(0),
            QStringLiteral("GAEB2000 - Dateien (*.p81;*.p83;*.d81;*.d83)|*.p81;*.p83;*.d81;*.d83"));
  QStringList texts;
  for (QStandardItem* item : f.NodesInOrder()) texts << item->text();
  // Three nodes: the root, the group 01 and its position. The position shows the full number with
  // dots, 010010 becoming 01.0010.
  ASSERT_EQ(texts.size(), 3);
  EXPECT_TRUE(texts[1].startsWith(QStringLiteral("01 Rohbau")));
  EXPECT_TRUE(texts[2].startsWith(QStringLiteral("01.0010 Aushub Baugrube")));
  EXPECT_FALSE(f.Timer1()->isActive());
  EXPECT_TRUE(f.Button(QStringLiteral("TButtonImp83"))->isEnabled());
}

// The export's option rules: D84 keeps its prices, 83 its texts; the RTF warning comes once per
// prepared export.
TEST_F(Gaeb2000FormTest, ExportOptionRules) {
  TGaeb2000_Form& f = *form_;
  Read(Halle(), kNo);
  // The messages are never cleared during the test, so each count covers everything shown so far.
  // This is why the last RTF check expects 2 and not 1.
  auto count = [this](const QString& text) { return AllMessages().count(text); };
  f.Button(QStringLiteral("TButtonExp84"))->click();
  ASSERT_TRUE(f.findChild<QPushButton*>(QStringLiteral("SB_Uebergabe"))->isEnabled())
      << AllMessages().toStdString();
  EXPECT_EQ(f.ExchangeKind()->text(), QStringLiteral("Angebotsabgabe 84"));
  QCheckBox* prices = f.Option(QStringLiteral("CBPreise"));
  EXPECT_TRUE(prices->isChecked());
  EXPECT_TRUE(f.Option(QStringLiteral("cbxEPAnteile"))->isEnabled());
  // click() acts like a user and switches the box off first; the rule of the 84 switches it on
  // again and explains why. So the box is still ticked and there is one message.
  prices->click();
  EXPECT_TRUE(prices->isChecked());
  EXPECT_EQ(count(TGaeb2000_Form::kPricesFor84), 1);

  f.Button(QStringLiteral("TButtonExp83"))->click();
  EXPECT_EQ(f.State().ExchangePhase, QStringLiteral("83"));
  prices->click();  // unticking is allowed for an 83 and takes the price options along
  EXPECT_FALSE(prices->isChecked());
  EXPECT_FALSE(f.Option(QStringLiteral("cbxEPAnteile"))->isEnabled());
  EXPECT_FALSE(f.Option(QStringLiteral("CB_Euro"))->isEnabled());
  QCheckBox* texts = f.Option(QStringLiteral("CBMitTexten"));
  // The same pattern for the texts of an 83: the click is undone and reported once.
  texts->click();
  EXPECT_TRUE(texts->isChecked());
  EXPECT_EQ(count(TGaeb2000_Form::kTextsFor83), 1);

  QCheckBox* rtf = f.Option(QStringLiteral("cbxMitRTF"));
  // Four clicks switch the option on and off twice and still give one warning. Pressing the export
  // button again prepares a new export, and the warning may then appear once more.
  for (int i = 0; i < 4; ++i) rtf->click();
  EXPECT_EQ(count(TGaeb2000_Form::kRtfWarning), 1);
  f.Button(QStringLiteral("TButtonExp83"))->click();
  rtf->click();
  rtf->click();
  EXPECT_EQ(count(TGaeb2000_Form::kRtfWarning), 2);
  EXPECT_EQ(f.WriteOptions().phase, QStringLiteral("83"));
}

// Read, exported as p84 and read back into another project: the same chain, prices and texts.
// The file is well-formed by the format's rule; the toolbar is off while it is written.
TEST_F(Gaeb2000FormTest, AnExportedProjectReadsBackTheSame) {
  TGaeb2000_Form& f = *form_;
  Read(Halle(), kNo);
  const QByteArray p84 = Export84();
  ASSERT_FALSE(p84.isEmpty()) << AllMessages().toStdString();
  // The same result field serves import and export, so after an export it describes the export.
  EXPECT_EQ(f.State().ImportResult, gaeb::kResultDone);
  EXPECT_EQ(f.StatusText(), QStringLiteral("Übergabe erfolgreich."));
  // These three values were taken down in the save dialog during the run; the lines after them
  // check that everything is back to rest afterwards.
  EXPECT_FALSE(toolbarDuringRun_);
  EXPECT_TRUE(busyDuringRun_);
  EXPECT_TRUE(timerDuringRun_);
  EXPECT_TRUE(f.Button(QStringLiteral("TButtonImp83"))->isEnabled());
  EXPECT_FALSE(f.Timer1()->isActive());
  EXPECT_FALSE(f.ExportLocked());
  EXPECT_EQ(filters_.last(), QStringLiteral("GAEB2000 - Dateien (*.p84;*.d84)|*.p84;*.d84"));
  const gaeb_test::Da2000Check check = gaeb_test::CheckDa2000(p84);
  ASSERT_TRUE(check.wellFormed) << check.problem.toStdString();
  EXPECT_TRUE(check.lines.contains(QStringLiteral("  [DP]84[end]")));

  // A declined overwrite keeps the file and the last result.
  f.State().ImportResult = gaeb::kResultFailed;
  // The answer is queued before the export starts, because the question comes up inside the click.
  // The file of the first export is still there and triggers it.
  messages_->QueueAnswer(MessageAnswer::No);
  EXPECT_EQ(Export84(), p84);
  EXPECT_EQ(f.State().ImportResult, gaeb::kResultFailed);

  Read(p84, kBack);
  const QStringList read = Positions(kNo), back = Positions(kBack);
  ASSERT_EQ(read.size(), 2) << read.join(u'\n').toStdString();
  ASSERT_EQ(back.size(), 2) << back.join(u'\n').toStdString();
  // The declared lengths 2, 2 and 4 turn 01020010 into 01.02.0010. Comparing with literals first
  // matters: two equal lists alone would also pass if both imports lost the same thing.
  EXPECT_EQ(read[0], QStringLiteral("01.02.0010|12.5|m3|12.5|Aushub Baugrube|Boden lösen und "
                                    "laden,\nKlasse 3-5"));
  // The escapes &#91; and &#93; arrive as brackets, while the "#" inside the text is left alone.
  // There is no long text, hence the empty last part.
  EXPECT_EQ(read[1], QStringLiteral("01.02.0020|30|m|4.2|Rohrgraben [DN 150] #2|"));
  EXPECT_EQ(back, read);
  // Beyond the positions, the chains have to match as a whole, including the lot and title records
  // that Positions passes over.
  QStringList chain = Hold(kNo).chain, chainBack = Hold(kBack).chain;
  EXPECT_EQ(chainBack, chain);
}

// With "Mit Einzelpreisanteilen" and "Texte mit RTF-Formatierung" the offer carries the cost
// shares of the output level and the stored RTF source of the long texts.
TEST_F(Gaeb2000FormTest, SharesAndRtfTextsGoIntoTheOffer) {
  TGaeb2000_Form& f = *form_;
  Read(Halle(), kNo);
  f.Button(QStringLiteral("TButtonExp84"))->click();
  // The options are set between the button that prepares the export and the one that runs it.
  f.Option(QStringLiteral("cbxEPAnteile"))->setChecked(true);
  f.Option(QStringLiteral("cbxMitRTF"))->setChecked(true);
  saveFile_ = Root() + QStringLiteral("GAEB/rtf.p84");
  f.findChild<QPushButton*>(QStringLiteral("SB_Uebergabe"))->click();
  ASSERT_EQ(f.State().ImportResult, gaeb::kResultDone) << AllMessages().toStdString();
  QFile in(saveFile_);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const gaeb_test::Da2000Check check = gaeb_test::CheckDa2000(in.readAll());
  ASSERT_TRUE(check.wellFormed) << check.problem.toStdString();
  QStringList shares, texts;
  for (const QString& l : check.lines) {
    if (l.trimmed().startsWith(QLatin1String("[EPAnteil"))) shares << l.trimmed();
    if (l.trimmed().startsWith(QLatin1String("[Langtext]"))) texts << l.trimmed();
  }
  // Two positions with five shares each, the first five lines belonging to the first position. The
  // read prices have no breakdown, so the whole price appears in the fifth share, 12,500 and
  // 4,200, and the first share is zero.
  ASSERT_EQ(shares.size(), 10) << check.lines.join(u'\n').toStdString();
  EXPECT_EQ(shares[0], QStringLiteral("[EPAnteil1]0,000[end]"));
  EXPECT_EQ(shares[4], QStringLiteral("[EPAnteil5]12,500[end]"));
  EXPECT_EQ(shares[9], QStringLiteral("[EPAnteil5]4,200[end]"));
  ASSERT_FALSE(texts.isEmpty());
  // A long text can run over several lines of the file. The loop above keeps the line with the
  // opening tag, which is enough to see that the RTF source and not plain text was written.
  EXPECT_TRUE(texts[0].startsWith(QLatin1String("[Langtext]{\\rtf"))) << texts[0].toStdString();
}

// A click shows the position's RTF long text; an entered detail field is written back at the
// next click, an edited long text when the editor is left.
TEST_F(Gaeb2000FormTest, DetailEditsAreWrittenBack) {
  TGaeb2000_Form& f = *form_;
  Read(Halle(), kNo);
  Click(Node(QStringLiteral("01.02.0010")));
  ASSERT_NE(f.DetailRecord(), 0u);
  EXPECT_EQ(f.Field(QStringLiteral("OZ"))->text(), QStringLiteral("01.02.0010"));
  EXPECT_EQ(f.LongText()->toPlainText(), QStringLiteral("Boden lösen und laden,\nKlasse 3-5"));
  // The record number is kept because the next click moves the detail view on to another position.
  const uint32_t first = f.DetailRecord();
  QLineEdit* ep = f.Field(QStringLiteral("EP"));
  // The flag is cleared so that the check after the event proves it was the focus that set it.
  // sendEvent delivers at once, without the event loop.
  f.State().DetailEdited = false;
  QFocusEvent entered(QEvent::FocusIn);
  QCoreApplication::sendEvent(ep, &entered);
  EXPECT_TRUE(f.State().DetailEdited);
  ep->setText(QStringLiteral("14,00"));
  Click(Node(QStringLiteral("01.02.0020")));
  // The price is read from the table and not from the window, which shows that it was really
  // stored. Entering 14,00 also sets FESTON1, a field kept as the text "True".
  ASSERT_EQ(editor::chainrecords::ReadAt(tables_.pos, first), 0);
  EXPECT_DOUBLE_EQ(projects::fields::Real(tables_.pos, "PREIS1"), 14);
  EXPECT_EQ(Text(tables_.pos, "FESTON1"), QStringLiteral("True"));

  // An edited long text is the one shown and read afterwards, not the RTF text read in.
  Click(Node(QStringLiteral("01.02.0010")));
  f.LongText()->setPlainText(QStringLiteral("Boden lösen, laden und abfahren"));
  // Text set by the program does not count as typed, so the document is marked as modified by hand
  // before the focus leaves the editor.
  f.LongText()->document()->setModified(true);
  QFocusEvent left(QEvent::FocusOut);
  QCoreApplication::sendEvent(f.LongText(), &left);
  // Going to another position and back makes the window load the text again; without this the
  // check would see what is still standing in the editor.
  Click(Node(QStringLiteral("01.02.0020")));
  Click(Node(QStringLiteral("01.02.0010")));
  EXPECT_EQ(f.LongText()->toPlainText(), QStringLiteral("Boden lösen, laden und abfahren"))
      << AllMessages().toStdString();
}

// "&Schnellbearbeitung" switches to the tree buttons; the tree written by "Baum &schreiben" and
// read back by "Baum &lesen" is the same tree, its positions showing the same records.
TEST_F(Gaeb2000FormTest, QuickEditWritesAndReadsTheTree) {
  TGaeb2000_Form& f = *form_;
  const QStringList exchange = {QStringLiteral("TButtonImp83"), QStringLiteral("TButtonImp86"),
                                QStringLiteral("TButtonExp83"), QStringLiteral("TButtonExp84"),
                                QStringLiteral("TButtonBaum")};
  const QStringList quickEdit = {QStringLiteral("TButtonTreeIN"), QStringLiteral("TButtonTreeAUS"),
                                 QStringLiteral("TButtonMenuIMP")};
  // Each mode shows its own buttons and hides those of the other, so a button appearing in both
  // modes fails here. The button to leave the window stays in both.
  auto expectMode = [&](int mode) {
    EXPECT_EQ(f.ToolbarMode(), mode);
    for (const QString& b : exchange) EXPECT_EQ(f.ToolShown(b), mode == 1) << b.toStdString();
    for (const QString& b : quickEdit) EXPECT_EQ(f.ToolShown(b), mode == 2) << b.toStdString();
    EXPECT_TRUE(f.ToolShown(QStringLiteral("TButtonBeenden")));
  };
  expectMode(1);
  Read(Halle(), kNo);
  // Texts and record number are taken down before the tree is written, since writing empties the
  // tree.
  QStringList before;
  for (QStandardItem* item : f.NodesInOrder()) before << item->text();
  Click(Node(QStringLiteral("01.02.0010")));
  const uint32_t record = f.DetailRecord();
  ASSERT_NE(record, 0u);

  f.Button(QStringLiteral("TButtonBaum"))->click();
  expectMode(2);
  EXPECT_EQ(f.Pages()->currentIndex(), TGaebExchangeFrame::Positionen);
  // Reading the project has already recorded a filter; without clearing, value(0) below would
  // return that one.
  filters_.clear();
  saveFile_ = Root() + QStringLiteral("GAEB/G2-1.TRE");
  f.Button(QStringLiteral("TButtonTreeAUS"))->click();
  EXPECT_EQ(filters_.value(0), QStringLiteral("Baumansicht (GAEB.TRE)|*.TRE"));
  EXPECT_TRUE(f.NodesInOrder().isEmpty()) << "writing closes the review";
  ASSERT_TRUE(QFile::exists(saveFile_));
  openFile_ = saveFile_;
  f.Button(QStringLiteral("TButtonTreeIN"))->click();
  QStringList after;
  for (QStandardItem* item : f.NodesInOrder()) after << item->text();
  EXPECT_EQ(after, before);
  Click(Node(QStringLiteral("01.02.0010")));
  // The tree file carries the record positions, so a node read back leads to the same database
  // record and not just to the same text.
  EXPECT_EQ(f.DetailRecord(), record);
  EXPECT_EQ(f.Field(QStringLiteral("OZ"))->text(), QStringLiteral("01.02.0010"));

  f.Button(QStringLiteral("TButtonMenuIMP"))->click();
  expectMode(1);
  EXPECT_EQ(f.Pages()->currentIndex(), TGaebExchangeFrame::Projektinfo);
}

// Award mode: a bidder's p84 into the award's price line, and the order (86) written with the
// bidder's price and the award position's OZ and text; each close tells the award its result.
TEST_F(Gaeb2000FormTest, AwardModeTakesPricesAndWritesTheOrder) {
  gaeb_test::MemoryAward award;
  gaeb::AwardHead head;
  head.ausNr = QStringLiteral("A-7");
  award.heads[head.ausNr] = head;
  // The chain consists of a lot, a title and a position. Title and position carry the title
  // number, the position alone its own number and the text; the line of the bidder below refers to
  // it as positions[2].
  for (const char* kz : {"L", "T", "P"}) {
    gaeb::AwardPosition p;
    p.kz = QString::fromLatin1(kz);
    p.losNr = QStringLiteral("01");
    // Keys are justified to ten characters, as the numbers from the file have to match them
    // exactly.
    if (p.kz != u"L") p.titelNr = TControllKeys::JustifyKey(QStringLiteral("01.02"), 10);
    if (p.kz == u"P") {
      p.posNr = TControllKeys::JustifyKey(QStringLiteral("01.02.0010"), 10);
      p.menge = 2;
      p.einheit = QStringLiteral("St");
      p.bez1 = QStringLiteral("Leuchte");
    }
    award.positions.push_back(p);
  }
  gaeb::BidderLine line;
  // The key names bidder, tender, kind, lot, title and position. The price from the file is
  // written to the line whose key matches, so each part has to equal that of the award position.
  line.key = {QStringLiteral("70001"), QStringLiteral("A-7"),      QStringLiteral("P"),
              QStringLiteral("01"),    award.positions[2].titelNr, award.positions[2].posNr};
  line.menge = 2;
  line.einheit = QStringLiteral("St");
  award.lines.push_back(line);

  Open(&award);
  TGaeb2000_Form& f = *form_;
  for (const char* b : {"TButtonImp83", "TButtonBaum", "TButtonTreeIN"})
    EXPECT_FALSE(f.ToolShown(QString::fromLatin1(b))) << b;
  f.SetupAwardImport(gaeb::kAwardPriceImport);
  EXPECT_EQ(f.StatusText(), QStringLiteral("Ausschreibung / Preisabgabe [p84]"));
  EXPECT_FALSE(f.Option(QStringLiteral("CBPreis"))->isEnabled());
  EXPECT_FALSE(f.Option(QStringLiteral("cbxNullenLeerzeichen"))->isHidden());
  openFile_ = Root() + QStringLiteral("GAEB/bieter.p84");
  QFile p84(openFile_);
  ASSERT_TRUE(p84.open(QIODevice::WriteOnly));
  // The small bill becomes a p84 with one more group level, to match the award's lot 01 and title
  // 01.02. The new level is declared, opened and closed again, and the position number grows to
  // 01020010. The search texts contain plain line feeds, so the change to CR LF must come last.
  p84.write(
      QByteArray(kP83)
          .replace("[DP]83", "[DP]84")
          .replace("[Laenge]2[end]\n#end[LVGlied]\n#begin[LVGlied]\n[Typ]Position",
                   "[Laenge]2[end]\n#end[LVGlied]\n#begin[LVGlied]\n[Typ]LVStufe[end]\n"
                   "[Laenge]2[end]\n#end[LVGlied]\n#begin[LVGlied]\n[Typ]Position")
          .replace("[OZ]010010", "[OZ]01020010")
          .replace("[OZ]01[end]\n[Bez]Rohbau[end]", "[OZ]01[end]\n#begin[LVBereich]\n[OZ]0102[end]")
          .replace("#end[LVBereich]", "#end[LVBereich]\n#end[LVBereich]")
          .replace("\n", "\r\n"));
  p84.close();
  f.findChild<QPushButton*>(QStringLiteral("SB_Uebernahme"))->click();
  EXPECT_EQ(filters_.value(0), QStringLiteral("GAEB2000 - Dateien (*.p84;*.d84)|*.p84;*.d84"));
  ASSERT_EQ(f.State().ImportResult, gaeb::kResultDone) << AllMessages().toStdString();
  EXPECT_DOUBLE_EQ(award.lines[0].ep, 10);
  // The total uses the quantity of the bidder's line, 2 × 10 = 20. With the file's quantity of
  // 12,5 it would be 125.
  EXPECT_DOUBLE_EQ(award.lines[0].gesamt, 20);
  // In award mode the prices go to the award alone; no project chain is created under the tender's
  // number.
  EXPECT_EQ(Hold(QStringLiteral("A-7")).chainRecords, 0);

  f.SetupAwardExport(gaeb::kAwardOrder);
  EXPECT_EQ(f.StatusText(), QStringLiteral("Ausschreibung / Auftragsvergabe [p86]"));
  EXPECT_TRUE(f.Option(QStringLiteral("CBPreise"))->isChecked());
  EXPECT_TRUE(f.Option(QStringLiteral("CB_CU"))->isHidden());
  saveFile_ = Root() + QStringLiteral("GAEB/auftrag.p86");
  f.findChild<QPushButton*>(QStringLiteral("SB_Uebergabe"))->click();
  ASSERT_EQ(f.State().ImportResult, gaeb::kResultDone) << AllMessages().toStdString();
  QFile p86(saveFile_);
  ASSERT_TRUE(p86.open(QIODevice::ReadOnly));
  const gaeb_test::Da2000Check check = gaeb_test::CheckDa2000(p86.readAll());
  ASSERT_TRUE(check.wellFormed) << check.problem.toStdString();
  const QString body = check.lines.join(u'\n');
  EXPECT_TRUE(body.contains(QStringLiteral("[DP]86[end]")));
  EXPECT_TRUE(body.contains(QStringLiteral("[OZ]01020010[end]"))) << body.toStdString();
  // This is the price the import above put into the bidder's line, so the order depends on that
  // import having run. The short text is the award's "Leuchte" and not the "Aushub Baugrube" of
  // the bidder's file.
  EXPECT_TRUE(body.contains(QStringLiteral("[EP]10,000[end]")));
  EXPECT_TRUE(body.contains(QStringLiteral("[Kurztext]Leuchte[end]")));
  f.close();
  // Comparing the whole list also checks that the result was reported once and not several times.
  EXPECT_EQ(award.closed, std::vector<uint8_t>{gaeb::kResultDone});
}

}  // namespace
