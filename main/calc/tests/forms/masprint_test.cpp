// The measurement print window offscreen on real engine files with the built-in layouts written
// into the form folder: the output type choice and the layouts it picks, the rules of the
// partial measurement options, the options saved per user and list kind, the form-printer
// assignment, and printing and previewing through the report engine into PDF files read back
// with pdftotext, leaving the data files as they were.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "IniFile.h"
#include "ReportPdfOutput.h"
#include "WKComboBox.h"
#include "WKSpinEdit.h"
#include "calc/forms/MasPrint.h"
#include "calc/tests/print/MasPrintFixture.h"
#include "masterdata/core/FormPrinterTable.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/DocPrinterSetup.h"
#include "report/core/PrinterCapabilities.h"
#include "report/core/WKGetReport.h"
#include "report/forms/PrintOptionsPanel.h"

namespace mas_test {
namespace {

using print_test::PdfOutput;

// Needs the pdftotext program on the search path. "-layout" keeps the text in its place on the
// page and the last "-" sends it to standard output. If the program cannot be started, the check
// fails and the text is empty.
QString PdfText(const QString& file) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), file, QStringLiteral("-")});
  EXPECT_TRUE(pdftotext.waitForFinished(30000));
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Two printers with A4 and two trays each.
class TwoPrinters : public masterdata::TPrinterCapabilities {
 public:
  QStringList Printers() const override { return {"Buero", "Lager"}; }
  // The default is the second printer of the list, so a test can tell it from simply taking the
  // first.
  QString DefaultPrinter() const override { return QStringLiteral("Lager"); }
  masterdata::TPrinterCapabilitySet Capabilities(const QString&) const override {
    masterdata::TPrinterCapabilitySet set;
    set.paperCodes = {9, 11};
    set.currentPaperCode = 9;
    // Each tray has a number and a name. The form-printer assignment works with the number, the
    // panel shows the name: 2 appears as "Unten".
    set.trays = {{1, QStringLiteral("Oben")}, {2, QStringLiteral("Unten")}};
    return set;
  }
};

// The window gets plain pointers to the printers, the output and the controll, which all belong to
// the fixture. It therefore has to go before them, both in TearDown and by the order of the
// members.
class MasPrintTest : public MasPrintData {
 protected:
  void SetUp() override {
    MasPrintData::SetUp();
    // A failed ASSERT in the base class only leaves the base's own SetUp. Without this check the
    // setup would go on with data that is not there.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(print::WriteDefaultLayouts(Root() + QStringLiteral("SYSTEM/FORM/")).Ok());
    // Points firm path 9 to the folder that the layouts were just written to, here relative and
    // with backslashes.
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    output_ = std::make_unique<PdfOutput>(Root(), runs_);
  }

  void TearDown() override {
    window_.reset();
    output_.reset();
    MasPrintData::TearDown();
  }

  // The user name is fixed because it becomes part of the section in the options file. The ini
  // file lies in the test's own folder.
  TMasPrintServices Services() {
    TMasPrintServices services;
    services.Controll = &controll_;
    services.SettingsIniFile = Root() + QStringLiteral("_Werkora.ini");
    services.Printers = &printers_;
    services.Output = output_.get();
    services.LoginUserName = [] { return QStringLiteral("Meier"); };
    return services;
  }

  TMasPrint& Show(const QString& kind = {}, TMasPrintServices services = {}) {
    // Services without a Controll count as not given and are replaced as a whole. A test with its
    // own hooks has to start from Services() and change that, or its settings are lost.
    if (!services.Controll) services = Services();
    window_ = std::make_unique<TMasPrint>(std::move(services));
    // An empty kind leaves the choice of the output type to the user; a given one fixes it and
    // hides the choice.
    window_->SetProject(projectPos_, kind, 0);
    window_->show();
    QApplication::processEvents();
    return *window_;
  }

  // A real mouse click and not setChecked(), so that clicked() is sent too, as it is for a user.
  static void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  TwoPrinters printers_;
  // Filled by output_, one entry per print or preview, so it is declared before output_ and
  // outlives it.
  std::vector<PdfOutput::Run> runs_;
  std::unique_ptr<PdfOutput> output_;
  std::unique_ptr<TMasPrint> window_;
};

TEST_F(MasPrintTest, TheOutputTypeChoosesTheLayout) {
  TMasPrint& w = Show();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Massen drucken"));
  EXPECT_TRUE(w.RGAusgabe()->isVisible());
  EXPECT_TRUE(w.AusgabeItem(1)->isChecked());
  EXPECT_EQ(w.ListKind(), QStringLiteral("Aufmassliste"));
  EXPECT_TRUE(w.Chooser().FileName.endsWith(QStringLiteral("Aufmassliste.FDM")));
  // Item 1 is already chosen at the start, so it comes last, where clicking it is a real change.
  // The kind and its layout can have different names: "Zusammenstellung" uses
  // Massenzusammenstellung.FDM.
  const struct {
    int item;
    const char* kind;
    const char* layout;
  } cases[] = {{0, "Positionsliste", "Positionsliste.FDM"},
               {2, "Zusammenstellung", "Massenzusammenstellung.FDM"},
               {1, "Aufmassliste", "Aufmassliste.FDM"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    w.AusgabeItem(c.item)->click();
    EXPECT_EQ(w.ListKind(), QString::fromLatin1(c.kind));
    EXPECT_TRUE(w.Chooser().FileName.endsWith(QString::fromLatin1(c.layout)))
        << w.Chooser().FileName.toStdString();
  }
  window_.reset();
  // A caller that names the list kind gets no choice.
  TMasPrint& fixed = Show(QStringLiteral("Zusammenstellung"));
  EXPECT_FALSE(fixed.RGAusgabe()->isVisible());
  EXPECT_TRUE(fixed.Chooser().FileName.endsWith(QStringLiteral("Massenzusammenstellung.FDM")));
}

TEST_F(MasPrintTest, ThePartialMeasurementOptionsFollowTheirRules) {
  TMasPrint& w = Show();
  // Without an options file every box starts unticked.
  for (QCheckBox* box :
       {w.CBAlle(), w.cbxOhneUeberschrift(), w.ZeilSumBox(), w.CBZeilenNr(),
        w.cbxSummeNurLetztesTeilaufmass(), w.cbxKeineLeerzeilen(), w.MasRaumButton()})
    EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
  EXPECT_FALSE(w.cbxOhneUeberschrift()->isEnabled());
  EXPECT_FALSE(w.cbxSummeNurLetztesTeilaufmass()->isEnabled());

  // All partial measurements: 0 to the last one, TRechNr 4 - 1.
  Click(w.CBAlle());
  EXPECT_EQ(w.SpEdTRNr_von()->Value(), 0);
  EXPECT_EQ(w.SpEdTRNr_bis()->Value(), 3);
  EXPECT_TRUE(w.cbxOhneUeberschrift()->isEnabled());
  // This box depends on the line sums. Ticking all partial measurements does not switch it on,
  // ticking ZeilSumBox does.
  EXPECT_FALSE(w.cbxSummeNurLetztesTeilaufmass()->isEnabled());
  Click(w.ZeilSumBox());
  EXPECT_TRUE(w.cbxSummeNurLetztesTeilaufmass()->isEnabled());
  Click(w.cbxSummeNurLetztesTeilaufmass());
  // Ticked first, so that the click on the line numbers has to untick it as well as disable it.
  Click(w.cbxKeineLeerzeilen());
  Click(w.CBZeilenNr());
  EXPECT_FALSE(w.cbxKeineLeerzeilen()->isEnabled());
  EXPECT_FALSE(w.cbxKeineLeerzeilen()->isChecked());
  EXPECT_TRUE(w.cbxSummeNurLetztesTeilaufmass()->isChecked());
  // Unticking the line sums also unticks the box that depends on them, instead of leaving a
  // disabled box with a tick.
  Click(w.ZeilSumBox());
  EXPECT_FALSE(w.cbxSummeNurLetztesTeilaufmass()->isEnabled());
  EXPECT_FALSE(w.cbxSummeNurLetztesTeilaufmass()->isChecked());

  // "bis" never stands below "von"; "bis" 0 unticks the partial measurements.
  w.SpEdTRNr_bis()->SetValue(1);
  // "bis" stands at 1 and is pulled up to 2 with "von".
  w.SpEdTRNr_von()->SetValue(2);
  EXPECT_EQ(w.SpEdTRNr_bis()->Value(), 2);
  EXPECT_TRUE(w.CBAlle()->isChecked());
  // "von" goes down first, because "bis" could not reach 0 while "von" stands at 2.
  w.SpEdTRNr_von()->SetValue(0);
  w.SpEdTRNr_bis()->SetValue(0);
  EXPECT_FALSE(w.CBAlle()->isChecked());
  EXPECT_FALSE(w.cbxOhneUeberschrift()->isEnabled());
  window_.reset();

  // A project without partial invoices keeps "bis" at 0 with the box ticked.
  SetProject({{"TRECHNR", int64_t(1)}});
  TMasPrint& first = Show();
  EXPECT_EQ(first.MaxPartial(), 0);
  Click(first.CBAlle());
  EXPECT_TRUE(first.CBAlle()->isChecked());
  EXPECT_EQ(first.SpEdTRNr_bis()->Value(), 0);
}

TEST_F(MasPrintTest, SavesTheOptionsPerUserAndListKindAndReadsThemWhenShown) {
  TMasPrint& w = Show();
  Click(w.CBAlle());
  Click(w.ZeilSumBox());
  Click(w.MasRaumButton());
  // The double click on the options panel is what saves. The file is opened after it, so it is
  // read with the new content.
  QTest::mouseDClick(w.OptionsPanel(), Qt::LeftButton);
  const IniFile ini(Root() + QStringLiteral("_WRDruck.ini"));
  const QString section = QStringLiteral("Meier\\Aufmassliste");
  EXPECT_EQ(ini.Keys(section),
            (QStringList{"Teilaufmasse", "OhneUeberschrift", "Zeilensummen", "ZeilenNr",
                         "SummeNurLetztesTeilaufmass", "KeineLeerzeilen", "MasRaum"}));
  // Each default passed here is the opposite of the expected value, so a missing key fails the
  // check.
  EXPECT_TRUE(ini.ReadBool(section, QStringLiteral("Teilaufmasse"), false));
  EXPECT_TRUE(ini.ReadBool(section, QStringLiteral("Zeilensummen"), false));
  EXPECT_TRUE(ini.ReadBool(section, QStringLiteral("MasRaum"), false));
  EXPECT_FALSE(ini.ReadBool(section, QStringLiteral("ZeilenNr"), true));
  window_.reset();

  TMasPrint& again = Show();
  EXPECT_TRUE(again.CBAlle()->isChecked());
  // The range is not among the saved keys. It follows from the loaded tick and the project, again
  // 4 - 1 = 3.
  EXPECT_EQ(again.SpEdTRNr_bis()->Value(), 3);
  EXPECT_TRUE(again.ZeilSumBox()->isChecked());
  EXPECT_TRUE(again.MasRaumButton()->isChecked());
  // The dependent box is enabled from the loaded tick of the line sums, without any click.
  EXPECT_TRUE(again.cbxSummeNurLetztesTeilaufmass()->isEnabled());
  EXPECT_FALSE(again.CBZeilenNr()->isChecked());
  window_.reset();

  // Another list kind has a section of its own: its keys' defaults count.
  TMasPrint& other = Show(QStringLiteral("Positionsliste"));
  // The file exists now but has no section for this kind. The result differs from the case without
  // a file, where every box starts unticked: three of these four boxes are on.
  EXPECT_TRUE(other.CBAlle()->isChecked());
  EXPECT_FALSE(other.ZeilSumBox()->isChecked());
  EXPECT_TRUE(other.cbxKeineLeerzeilen()->isChecked());
  EXPECT_TRUE(other.MasRaumButton()->isChecked());
}

TEST_F(MasPrintTest, TheFormPrinterAssignmentPresetsPrinterTraysAndCopies) {
  masterdata::TFormPrinterOwner owner;
  owner.settingsDir = Root();
  owner.computer = QStringLiteral("PC");
  masterdata::TGetFormularPrinter table(
      owner,
      [] {
        return QStringList{"Buero", "Lager"};
      },
      CurrentMessageService());
  ASSERT_TRUE(
      table.AddEntry(QStringLiteral("Massenberechnung"), QStringLiteral("Buero"), 0, 0, 2, 2, 3));
  TMasPrintServices services = Services();
  // The table is local to this test and the window only points to it. The window shown last uses
  // Services() without it.
  services.FormPrinters = &table;
  TMasPrint& w = Show({}, std::move(services));
  TPrintOptionsPanel& panel = *w.PrintOptions();
  EXPECT_EQ(panel.PrintersBox()->currentText(), QStringLiteral("Buero"));
  EXPECT_EQ(panel.Schacht1Box()->currentText(), QStringLiteral("Unten"));
  EXPECT_EQ(panel.Schacht2Box()->currentText(), QStringLiteral("Unten"));
  EXPECT_EQ(panel.Settings().Copies, 3);
  EXPECT_EQ(w.DruckerWarnung()->text(),
            QStringLiteral(" ACHTUNG: automatische Druckersteuerung eingeschaltet!"));

  // Another printer: no automatic control any more, but the copies stay the assignment's.
  panel.PrintersBox()->setCurrentIndex(1);
  EXPECT_TRUE(w.DruckerWarnung()->text().isEmpty());
  EXPECT_EQ(panel.Settings().Copies, 3);
  window_.reset();

  // Without an assignment the panel's own defaults stand.
  TMasPrint& plain = Show();
  EXPECT_EQ(plain.PrintOptions()->PrintersBox()->currentText(), QStringLiteral("Lager"));
  EXPECT_TRUE(plain.DruckerWarnung()->text().isEmpty());
  EXPECT_EQ(plain.PrintOptions()->Settings().Copies, 1);
}

TEST_F(MasPrintTest, PrintsAndPreviewsTheMeasurementSheetsLeavingTheDataAsTheyWere) {
  AddLot("01", "Erdgeschoss");
  AddTitle("01", "1", "Böden");
  // The lines give 7 + 8 + 3 + 2 = 20, which is the position's quantity and the "20,00" looked for
  // below; "7,00" is the sum of its first line. The markers go up to 3, the last partial number of
  // the project.
  AddPosition("01", "1", "01.01.001", "Estrich", 20, "m2",
              {"3,5*2", "!1", "4*2", "!2", "1,5*2", "!3", "2*1"});
  AddPosition("01", "1", "01.01.002", "Fliesen", 6, "m2", {"2*3"});
  // A copy of the data files' contents, taken after the test data is written and compared once
  // both runs are done.
  const std::vector<QByteArray> before = Contents();

  TMasPrint& w = Show();
  Click(w.CBAlle());
  Click(w.ZeilSumBox());
  Click(w.DruckenButton());
  Click(w.AnzeigenButton());
  ASSERT_EQ(runs_.size(), 2u);
  EXPECT_FALSE(runs_[0].preview);
  EXPECT_TRUE(runs_[1].preview);
  const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
  // The printed file and the preview have to hold the same texts, so both go through the same
  // checks.
  for (const PdfOutput::Run& run : runs_) {
    SCOPED_TRACE(run.file.toStdString());
    const QString text = PdfText(run.file);
    for (const QString& expected :
         {QStringLiteral("Gemeinde Lindau"), QStringLiteral("Rathaus Nordflügel"),
          QStringLiteral("4711"), today, QStringLiteral("Estrich"), QStringLiteral("3,5*2"),
          QStringLiteral("Teilaufmaß: 3"), QStringLiteral("Fliesen"), QStringLiteral("Summe:"),
          QStringLiteral("20,00"), QStringLiteral("7,00")})
      EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // The lines come in their order, the first position's before the second's.
    EXPECT_LT(text.indexOf(QStringLiteral("3,5*2")), text.indexOf(QStringLiteral("2*1")));
    // 2*1 is the last line of the first position and 2*3 the only one of the second.
    EXPECT_LT(text.indexOf(QStringLiteral("2*1")), text.indexOf(QStringLiteral("2*3")));
  }
  // The bar is back at its start once both runs have ended.
  EXPECT_EQ(w.Progress()->value(), 0);
  EXPECT_EQ(Contents(), before);
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
}

TEST_F(MasPrintTest, APreviewOfAProjectWithoutChainSaysSo) {
  TMasPrint& w = Show();
  Click(w.AnzeigenButton());
  // No position has been added here, so the output is not started at all. The user gets an
  // information and not an error.
  EXPECT_TRUE(runs_.empty());
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{"Die Reporterstellung ist beendet.\r\nEs wurden keine Daten zur Anzeige "
                        "gefunden."});
}

}  // namespace
}  // namespace mas_test
