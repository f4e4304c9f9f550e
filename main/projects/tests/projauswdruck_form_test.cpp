// The evaluation print dialog offscreen on real engine files: a small "D*.FRP" layout in the form
// directory, printed to PDF and read back with pdftotext; the printers are stand-ins (the printer
// source, and `lpoptions` and `lp` on PATH writing their arguments to a log).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "DataModuleFixture.h"
#include "ReportPdfOutput.h"
#include "VAccess.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/forms/ProjAuswDruck.h"
#include "projects/tests/OverviewLayout.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportOutput.h"
#include "report/core/WKGetReport.h"
#include "report/core/WKLabel.h"
#include "report/forms/SystemPrinters.h"

namespace {

using print_test::PdfOutput;

// Turns a calendar day into the day count from 30.12.1899, the number form in which the AuftrDate
// field is written: 01.02.2025 gives 45689.
double Day(int y, int m, int d) {
  return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

// Sets up a database with three projects, one layout file and two printers, and redirects
// everything that would leave the test: the PDF file name, the output service and the print
// commands found on PATH.
class ProjAuswDruckTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    // A failed ASSERT in the base SetUp() returns only from that function, so the failure is asked
    // for here before anything is built on it.
    if (HasFatalFailure()) return;
    const QString forms = Root() + QStringLiteral("SYSTEM/FORM/");
    // The directory has to exist before WriteLayout() runs, and the firm path set below names the
    // same place with backslashes.
    ASSERT_TRUE(QDir().mkpath(forms));
    WriteLayout(forms + QStringLiteral("DAbgrenzung.FRP"));
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    // The output service adds an entry to runs_ for each run it receives; an empty runs_ later
    // means that the dialog printed by another way or not at all.
    output_ = std::make_unique<PdfOutput>(Root(), runs_);

    ASSERT_TRUE(bin_.isValid());
    oldPath_ = qgetenv("PATH");
    // The directory goes in front, so its lpoptions and lp are found before those of the system.
    // The old path stays behind it, since the shell and pdftotext are still needed.
    qputenv("PATH", QFile::encodeName(bin_.path()) + ':' + oldPath_);
    // Only a call with Laser as its second argument gets an answer, one option line whose default
    // is starred. For any other printer the script prints nothing, which leaves that printer
    // without trays. One tray name is overlong on purpose for the check of its shortening.
    Script("lpoptions",
           "[ \"$2\" = Laser ] && printf 'InputSlot/Media Source: *Auto "
           "Oberer_Schacht_mit_sehr_langem_Namen Lower\\n'\n");
    // Without a body the script only logs its arguments; nothing is printed.
    Script("lp", "");
    printers_.source = [] {
      print::TPrinterDevice ink;
      ink.name = QStringLiteral("Tinte");
      // The second size has the code 0, which the dialog offers as "automatisch" instead of by its
      // name.
      ink.papers = {{"A4", 9}, {"Fotopapier", 0}};
      ink.defaultPaper = QStringLiteral("A4");
      print::TPrinterDevice laser;
      laser.name = QStringLiteral("Laser");
      laser.makeAndModel = QStringLiteral("Laser 2000 PS");
      laser.location = QStringLiteral("Büro");
      // The default printer comes second in the list, so the test can tell that the dialog moves
      // it to the front.
      laser.isDefault = true;
      laser.papers = {{"A4", 9}, {"Letter", 1}};
      laser.defaultPaper = QStringLiteral("Letter");
      return std::vector<print::TPrinterDevice>{ink, laser};
    };

    auto projects = View("FKT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableProject, *projects));
    auto lines = View("ZAHL_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableInvoiceLine, *lines));
    // Writes one project and one invoice line tied to it by the same key. Each view is cleared
    // first, so no field of the project before carries over, and Insert() must return 0.
    const auto project = [&](const char* number, double ordered) {
      projects->Clear();
      projects->SetFieldValue("KEY", projects::ProjectKey(number).toStdString());
      projects->SetFieldValue("AUFTRAGSNR", std::string("B-") + number);
      projects->SetFieldValue("AuftrDate", ordered);
      ASSERT_EQ(projects->Insert(), 0) << number;
      lines->Clear();
      lines->SetFieldValue("KOMMNR", projects::ProjectKey(number).toStdString());
      lines->SetFieldValue("KZ", std::string("Z"));
      lines->SetFieldValue("LOSNR", std::string("1"));
      lines->SetFieldValue("REDATUM", std::string("01.03.25"));
      // 1190 less the tax of 190 leaves 1000, the "1.000" that the printed list shows per project.
      lines->SetFieldValue("TEILBETRAG", 1190.0);
      lines->SetFieldValue("MWSTBETRAG", 190.0);
      ASSERT_EQ(lines->Insert(), 0) << number;
    };
    project("4711", Day(2025, 2, 1));
    project("4712", Day(2024, 2, 1));  // ordered before the period
    // Together with 4711 this makes two projects within 2025, hence the total of "2.000".
    project("4713", Day(2025, 7, 1));
    projects->Close();
    lines->Close();
  }

  void TearDown() override {
    // The output service works below Root(), so it goes before the base class clears up.
    output_.reset();
    // PATH belongs to the process; left changed, it would lead later tests to a directory that is
    // deleted with bin_.
    qputenv("PATH", oldPath_);
    DataModuleTest::TearDown();
  }

  // A title with the list's kind, a detail line per project, a page footer with the totals.
  static void WriteLayout(const QString& file) {
    projects_test::OverviewLayout layout;
    // Fixes the width at 60 and the caption at "?", so a call names only what varies: a variable,
    // or a table with its field, and the left edge.
    const auto label = [&](print::TQRBand& b, const char* var, const char* base, const char* field,
                           double left) { layout.Label(b, var, base, field, left, 60, "?"); };
    print::TQRBand& title = layout.Band(print::TQRBandType::rbTitle, "Titel");
    label(title, "ListenType", "", "", 0);
    // Each band is filled before the next one is added, so the code does not rely on an older
    // reference staying valid after another Band() call.
    print::TQRBand& detail = layout.Band(print::TQRBandType::rbDetail, "Detail");
    label(detail, "", "Projektübersicht", "KEY", 0);
    label(detail, "TeilreBetrag", "", "", 40);
    print::TQRBand& footer = layout.Band(print::TQRBandType::rbPageFooter, "Fuss");
    label(footer, "TeilreSumme", "", "", 40);
    QString error;
    ASSERT_TRUE(layout.Write(file, &error)) << error.toStdString();
  }

  std::unique_ptr<TProjAuswDruck> Dialog() {
    TProjAuswDruckServices services;
    // The dialog works on the fixture's printers and output through plain pointers, so it must not
    // outlive them; the tests keep it in a local variable, gone before TearDown().
    services.Printers = &printers_;
    services.Output = output_.get();
    auto dialog = std::make_unique<TProjAuswDruck>(controll_, calc::KalkSettings{}, services);
    dialog->SetOrderPeriod(QDate(2025, 1, 1), QDate(2025, 12, 31));
    dialog->SetKeyDate(QDate(2025, 12, 31));
    // Mode 1 is the "Abgrenzung" with order period and key date; a test that needs another mode or
    // period sets it afterwards.
    dialog->SetMode(1);
    // Takes the place of the file dialog and reads pdfFile_ only when asked.
    dialog->AskPdfFile = [this](const QString&) { return pdfFile_; };
    return dialog;
  }

  // Writes a shell script that appends its arguments, each followed by a bar, as one line to a log
  // named after it, and then runs the body. The call "lp -d Laser" logs "-d|Laser|".
  void Script(const char* name, const char* body) {
    const QString path = bin_.filePath(QString::fromUtf8(name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("#!/bin/sh\nprintf '%s|' \"$@\" >> '") + QFile::encodeName(path) +
               ".log'\necho >> '" + QFile::encodeName(path) + ".log'\n" + body);
    // Closing flushes the text to disk, and the system refuses to execute a file that is still
    // open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // The calls of a stand-in, each its argument list.
  std::vector<QStringList> Calls(const char* name) const {
    QFile file(bin_.filePath(QString::fromUtf8(name) + QStringLiteral(".log")));
    std::vector<QStringList> calls;
    // No log means that the script was not called, so the empty list is a valid answer and not an
    // error.
    if (!file.open(QIODevice::ReadOnly)) return calls;
    for (const QByteArray& line : file.readAll().split('\n')) {
      // The log ends with a line break, after which split() yields one empty piece.
      if (line.isEmpty()) continue;
      QStringList arguments = QString::fromLocal8Bit(line).split(u'|');
      // The bar after the last argument produces an empty piece: "-d|Laser|" splits into "-d",
      // "Laser" and "".
      arguments.removeLast();
      calls.push_back(arguments);
    }
    return calls;
  }

  static QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }

  static void Choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    // findText() gives -1 for a missing entry, and setting that index would quietly deselect the
    // box. The ASSERT leaves only this helper; the calling test runs on, marked as failed.
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
  }

  // Declared before output_, which records into it, so it is destroyed after it.
  std::vector<PdfOutput::Run> runs_;
  std::unique_ptr<PdfOutput> output_;
  QTemporaryDir bin_;
  QByteArray oldPath_;
  print::TPrinters printers_;
  // What the PDF printer is told to write.
  QString pdfFile_ = Root() + QStringLiteral("Liste.pdf");
};

TEST_F(ProjAuswDruckTest, HeadingAndInformationPerMode) {
  auto dialog = Dialog();
  EXPECT_EQ(dialog->windowTitle(), "Drucken");
  EXPECT_EQ(dialog->Heading()->text(), "Abgrenzung");
  EXPECT_EQ(dialog->Information()->text(),
            "Auftragszeitraum: 01.01.2025 bis 31.12.2025\n\nStichtag: 31.12.2025");
  // The year matters only to mode 0. After the switch the text must name it and no longer the
  // period, although the period is still set.
  dialog->SetYear(2005);
  dialog->SetMode(0);
  EXPECT_EQ(dialog->Heading()->text(), "Auswertung");
  EXPECT_EQ(dialog->Information()->text(),
            QStringLiteral("Baubeginn ab Jahr 2005 berücksichtigen."));
}

TEST_F(ProjAuswDruckTest, PrintsTheListedProjectsWithTheirFiguresAndTotals) {
  auto dialog = Dialog();
  dialog->show();
  ASSERT_EQ(dialog->Chooser().FileList().Items(), QStringList{"DAbgrenzung.FRP"});
  Choose(dialog->PrintersBox(), QStringLiteral("PDFCreator"));
  dialog->DruckenButton()->click();
  ASSERT_TRUE(QFile::exists(pdfFile_)) << AllMessages().toStdString();
  // The PDF printer writes its file directly, past the output service.
  EXPECT_TRUE(runs_.empty());
  // The words are joined by single blanks, so a search across several columns does not depend on
  // their spacing on the page.
  const QString text = print_test::PdfWords(pdfFile_).join(u' ');
  EXPECT_TRUE(text.contains(
      QStringLiteral("Abgrenzung: Aufträge vom 01.01.2025 bis 31.12.2025, Stichtag: 31.12.2025")))
      << text.toStdString();
  // The two projects follow each other directly, so nothing was printed for 4712, ordered on
  // 01.02.2024, in between.
  EXPECT_TRUE(text.contains(QStringLiteral("4711 1.000 4713 1.000"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("4712"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("2.000"))) << text.toStdString();

  // A second run, the preview, starts from the first project again.
  dialog->AnzeigenButton()->click();
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_TRUE(runs_[0].preview);
  // The same text also means the same total: sums not reset between the runs would show 4.000
  // instead of 2.000.
  EXPECT_EQ(print_test::PdfWords(runs_[0].file).join(u' '), text);
}

TEST_F(ProjAuswDruckTest, NoListedProjectPrintsNothing) {
  auto dialog = Dialog();
  // No order falls into 2030. Both buttons must then stop before any output, so neither a preview
  // run nor an empty PDF file appears.
  dialog->SetOrderPeriod(QDate(2030, 1, 1), QDate(2030, 12, 31));
  dialog->show();
  Choose(dialog->PrintersBox(), QStringLiteral("PDFCreator"));
  dialog->DruckenButton()->click();
  dialog->AnzeigenButton()->click();
  EXPECT_TRUE(runs_.empty());
  EXPECT_FALSE(QFile::exists(pdfFile_));
}

TEST_F(ProjAuswDruckTest, PrinterPageStartsOnTheCurrentPrinterWithAllPages) {
  auto dialog = Dialog();
  QTabWidget* pages = dialog->Pages();
  ASSERT_EQ(pages->count(), 2);
  EXPECT_EQ(pages->tabText(0), "Formular");
  EXPECT_EQ(pages->tabText(1), "Drucker");

  // The system's default printer first, the PDF printer always listed; showing it does not make
  // it the program's printer.
  EXPECT_EQ(Items(dialog->PrintersBox()), (QStringList{"Laser", "Tinte", "PDFCreator"}));
  EXPECT_EQ(dialog->PrintersBox()->currentText(), "Laser");
  // The program's printer stays unset until the user picks one; the next test shows it set after a
  // choice.
  EXPECT_TRUE(printers_.current.isEmpty());
  EXPECT_EQ(dialog->findChild<QLabel*>("StatusText")->text(), "Laser");
  EXPECT_EQ(dialog->findChild<QLabel*>("TypeText")->text(), "Laser 2000 PS");
  EXPECT_EQ(dialog->findChild<QLabel*>("StandortText")->text(), QStringLiteral("Büro"));
  EXPECT_EQ(Items(dialog->PaperSizeBox()), (QStringList{"A4", "Letter"}));
  EXPECT_EQ(dialog->PaperSizeBox()->currentText(), "Letter");
  // The star of the default is removed and the long name is cut after 24 characters.
  EXPECT_EQ(Items(dialog->Tray1Box()), (QStringList{"Auto", "Oberer_Schacht_mit_sehr_", "Lower"}));
  EXPECT_EQ(Items(dialog->Tray2Box()), Items(dialog->Tray1Box()));
  EXPECT_EQ(dialog->Tray1Box()->currentIndex(), 0);

  QPushButton* properties = dialog->findChild<QPushButton*>("PropertiesButton");
  ASSERT_NE(properties, nullptr);
  // The dialog is not shown in this test, so isVisible() would be false for every widget;
  // isHidden() tells whether the button itself was hidden.
  EXPECT_TRUE(properties->isHidden());

  QSpinBox* copies = dialog->Copies();
  EXPECT_EQ(copies->minimum(), 1);
  EXPECT_EQ(copies->maximum(), 100);
  EXPECT_EQ(copies->value(), 1);
  EXPECT_EQ(dialog->FromPage()->maximum(), 1000);
  EXPECT_EQ(dialog->ToPage()->maximum(), 9999);
  EXPECT_EQ(dialog->FromPage()->value(), 1);
  EXPECT_EQ(dialog->ToPage()->value(), 99);
  EXPECT_TRUE(dialog->AllPages()->isChecked());
  EXPECT_FALSE(dialog->FromTo()->isChecked());
  EXPECT_FALSE(dialog->FromPage()->isEnabled());
  EXPECT_FALSE(dialog->ToPage()->isEnabled());

  // The settings are read without any click, so they must be filled when the page is built.
  const print::TDocPrinterSettings& s = dialog->PrinterSettings();
  EXPECT_EQ(s.printer, "Laser");
  EXPECT_EQ(s.paperCode, 1);
  EXPECT_EQ(s.tray1, "Auto");
  EXPECT_EQ(s.tray2, "Auto");
  EXPECT_EQ(s.copies, 1);
  EXPECT_EQ(s.fromPage, 1);
  // With all pages chosen the range is 1 to 9999, whatever the disabled fields show, here 1 to 99.
  EXPECT_EQ(s.toPage, 9999);
}

TEST_F(ProjAuswDruckTest, ChoicesOnThePrinterPageSetThePrint) {
  auto dialog = Dialog();
  // A reference, not a copy: each later check sees the settings as the last change left them.
  const print::TDocPrinterSettings& s = dialog->PrinterSettings();

  // A printer with sizes without a name takes "automatisch"; it has no trays.
  Choose(dialog->PrintersBox(), QStringLiteral("Tinte"));
  EXPECT_EQ(printers_.current, "Tinte");
  EXPECT_EQ(s.printer, "Tinte");
  EXPECT_EQ(Items(dialog->PaperSizeBox()), (QStringList{"A4", "automatisch"}));
  // The size with code 0 wins over the printer's own default paper, A4.
  EXPECT_EQ(dialog->PaperSizeBox()->currentText(), "automatisch");
  EXPECT_EQ(s.paperCode, 0);
  Choose(dialog->PaperSizeBox(), QStringLiteral("A4"));
  EXPECT_EQ(s.paperCode, 9);
  EXPECT_EQ(dialog->Tray1Box()->count(), 0);
  EXPECT_TRUE(s.tray1.isEmpty() && s.tray2.isEmpty());

  Choose(dialog->PrintersBox(), QStringLiteral("Laser"));
  // Index 2 is the third tray, "Lower". The first tray has to keep its value, as the two boxes are
  // independent.
  dialog->Tray2Box()->setCurrentIndex(2);
  EXPECT_EQ(s.tray1, "Auto");
  EXPECT_EQ(s.tray2, "Lower");

  // The range boxes exclude each other; only "Seiten" hands the fields on.
  dialog->FromTo()->click();
  EXPECT_FALSE(dialog->AllPages()->isChecked());
  EXPECT_TRUE(dialog->FromPage()->isEnabled() && dialog->ToPage()->isEnabled());
  EXPECT_EQ(s.fromPage, 1);
  // Clicking the range button hands the fields on at once, so the end changes from 9999 to the 99
  // shown there, before any field is edited.
  EXPECT_EQ(s.toPage, 99);
  dialog->FromPage()->setValue(2);
  dialog->ToPage()->setValue(5);
  EXPECT_EQ(s.fromPage, 2);
  EXPECT_EQ(s.toPage, 5);
  // Going back to all pages widens the range but keeps the fields; the next click on the range
  // button brings 2 and 5 back.
  dialog->AllPages()->click();
  EXPECT_FALSE(dialog->FromTo()->isChecked());
  EXPECT_FALSE(dialog->FromPage()->isEnabled() || dialog->ToPage()->isEnabled());
  EXPECT_EQ(s.fromPage, 1);
  EXPECT_EQ(s.toPage, 9999);
  dialog->FromTo()->click();
  EXPECT_EQ(s.fromPage, 2);
  EXPECT_EQ(s.toPage, 5);

  // Copies and trays reach the print system: the list's one page goes to the first page's tray.
  dialog->FromPage()->setValue(1);
  dialog->Copies()->setValue(3);
  dialog->show();
  dialog->DruckenButton()->click();
  // Each message the run left behind becomes a failure with its own text, which says more than a
  // missing job would.
  for (const QString& m : AllMessages().split(u'\n', Qt::SkipEmptyParts))
    ADD_FAILURE() << m.toStdString();
  const std::vector<QStringList> jobs = Calls("lp");
  // Three copies make one job with "-n 3", not three jobs.
  ASSERT_EQ(jobs.size(), 1u);
  // The seventh argument is counted but not compared. Tray "Lower" does not appear because there
  // is no second page.
  ASSERT_EQ(jobs[0].size(), 7);
  EXPECT_EQ(jobs[0].mid(0, 6), (QStringList{"-d", "Laser", "-n", "3", "-o", "InputSlot=Auto"}));
  EXPECT_TRUE(runs_.empty());
}

TEST_F(ProjAuswDruckTest, PdfPrinterWritesEachCopyOfTheRange) {
  struct Case {
    int copies;
    bool fromTo;
    int from, to;
    int listed;  // how often the list's first project is in the file
  } cases[] = {{2, false, 1, 99, 2}, {1, false, 1, 99, 1}, {3, true, 1, 1, 3}};
  // Each case builds its own dialog, so no choice carries over: two copies of all pages give the
  // project twice, three copies of page 1 alone give it three times.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    // The file of the case before is removed, so its existence later proves that this run wrote
    // it.
    QFile::remove(pdfFile_);
    auto dialog = Dialog();
    dialog->show();
    Choose(dialog->PrintersBox(), QStringLiteral("PDFCreator"));
    EXPECT_EQ(dialog->Tray1Box()->count(), 0);
    dialog->Copies()->setValue(c.copies);
    if (c.fromTo) dialog->FromTo()->click();
    // The fields are set in every case, but count only when the range button was clicked;
    // otherwise all pages are printed.
    dialog->FromPage()->setValue(c.from);
    dialog->ToPage()->setValue(c.to);
    dialog->DruckenButton()->click();
    ASSERT_TRUE(QFile::exists(pdfFile_)) << AllMessages().toStdString();
    // All copies go into the one file, and the project stands once on the list, so the number of
    // exact matches equals the number of copies.
    EXPECT_EQ(print_test::PdfWords(pdfFile_).count(QStringLiteral("4711")), c.listed);
  }
}

}  // namespace
