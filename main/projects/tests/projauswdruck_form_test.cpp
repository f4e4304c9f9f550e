// The evaluation print dialog offscreen on real engine files: a small "D*.FRP" layout in the form
// directory, printed to PDF and read back with pdftotext.
#include <gtest/gtest.h>

#include <QDate>
#include <QLabel>
#include <memory>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "DataModuleFixture.h"
#include "ReportPdfOutput.h"
#include "VAccess.h"
#include "print/core/LayoutCodec.h"
#include "print/core/ReportOutput.h"
#include "print/core/WKGetReport.h"
#include "print/core/WKLabel.h"
#include "projects/core/ProjectRecords.h"
#include "projects/forms/ProjAuswDruck.h"

namespace {

using print_test::PdfOutput;

double Day(int y, int m, int d) {
  return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

class ProjAuswDruckTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    if (HasFatalFailure()) return;
    const QString forms = Root() + QStringLiteral("SYSTEM/FORM/");
    ASSERT_TRUE(QDir().mkpath(forms));
    WriteLayout(forms + QStringLiteral("DAbgrenzung.FRP"));
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    print::SetReportOutput(std::make_unique<PdfOutput>(Root(), runs_));

    auto projects = View("FKT_Table");
    ASSERT_TRUE(controll_.OpenTable(17, *projects));
    auto lines = View("ZAHL_Table");
    ASSERT_TRUE(controll_.OpenTable(25, *lines));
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
      lines->SetFieldValue("TEILBETRAG", 1190.0);
      lines->SetFieldValue("MWSTBETRAG", 190.0);
      ASSERT_EQ(lines->Insert(), 0) << number;
    };
    project("4711", Day(2025, 2, 1));
    project("4712", Day(2024, 2, 1));  // ordered before the period
    project("4713", Day(2025, 7, 1));
    projects->Close();
    lines->Close();
  }

  void TearDown() override {
    print::SetReportOutput(nullptr);
    DataModuleTest::TearDown();
  }

  // A title with the list's kind, a detail line per project, a page footer with the totals.
  static void WriteLayout(const QString& file) {
    print::TWKLayoutForm form;
    print::TWKQuickRep& report = form.AddReport(QStringLiteral("WKQuickRep1"));
    report.DBName = QStringLiteral("Projektübersicht");
    report.LastPageFooter = true;
    const auto band = [&](print::TQRBandType type, const char* name) -> print::TQRBand& {
      print::TQRBand& b = form.AddBand<print::TQRBand>(report, QString::fromLatin1(name));
      b.BandType = type;
      b.size = print::TQRSize{8, 0, 0, 190};
      return b;
    };
    int n = 0;
    const auto label = [&](print::TQRBand& b, const char* var, const char* base, const char* field,
                           double left) {
      auto& l = form.AddElement<print::TWKDBLabel>(b, QStringLiteral("WKDBLabel%1").arg(++n));
      l.VarName = QString::fromLatin1(var);
      l.BaseName = QString::fromUtf8(base);
      l.VAFieldName = QString::fromLatin1(field);
      l.Caption = QStringLiteral("?");
      l.size = print::TQRSize{5, left, 1, 60};
    };
    print::TQRBand& title = band(print::TQRBandType::rbTitle, "Titel");
    label(title, "ListenType", "", "", 0);
    print::TQRBand& detail = band(print::TQRBandType::rbDetail, "Detail");
    label(detail, "", "Projektübersicht", "KEY", 0);
    label(detail, "TeilreBetrag", "", "", 40);
    print::TQRBand& footer = band(print::TQRBandType::rbPageFooter, "Fuss");
    label(footer, "TeilreSumme", "", "", 40);
    QString error;
    ASSERT_TRUE(print::WriteLayoutFile(file, form, &error)) << error.toStdString();
  }

  std::unique_ptr<TProjAuswDruck> Dialog() {
    auto dialog = std::make_unique<TProjAuswDruck>(controll_, calc::KalkSettings{});
    dialog->SetOrderPeriod(QDate(2025, 1, 1), QDate(2025, 12, 31));
    dialog->SetKeyDate(QDate(2025, 12, 31));
    dialog->SetMode(1);
    return dialog;
  }

  std::vector<PdfOutput::Run> runs_;
};

TEST_F(ProjAuswDruckTest, HeadingAndInformationPerMode) {
  auto dialog = Dialog();
  EXPECT_EQ(dialog->windowTitle(), "Drucken");
  EXPECT_EQ(dialog->Heading()->text(), "Abgrenzung");
  EXPECT_EQ(dialog->Information()->text(),
            "Auftragszeitraum: 01.01.2025 bis 31.12.2025\n\nStichtag: 31.12.2025");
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
  dialog->DruckenButton()->click();
  ASSERT_EQ(runs_.size(), 1u) << AllMessages().toStdString();
  EXPECT_FALSE(runs_[0].preview);
  const QString text = print_test::PdfWords(runs_[0].file).join(u' ');
  EXPECT_TRUE(text.contains(
      QStringLiteral("Abgrenzung: Aufträge vom 01.01.2025 bis 31.12.2025, Stichtag: 31.12.2025")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("4711 1.000 4713 1.000"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("4712"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("2.000"))) << text.toStdString();

  // A second run, the preview, starts from the first project again.
  dialog->AnzeigenButton()->click();
  ASSERT_EQ(runs_.size(), 2u);
  EXPECT_TRUE(runs_[1].preview);
  EXPECT_EQ(print_test::PdfWords(runs_[1].file).join(u' '), text);
}

TEST_F(ProjAuswDruckTest, NoListedProjectPrintsNothing) {
  auto dialog = Dialog();
  dialog->SetOrderPeriod(QDate(2030, 1, 1), QDate(2030, 12, 31));
  dialog->show();
  dialog->DruckenButton()->click();
  EXPECT_TRUE(runs_.empty());
}

}  // namespace
