// The printed sheets: every sheet and 223 variant through our report engine into a PDF, read back
// with pdftotext.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>

#include "MessageService.h"
#include "pricesheets/forms/EFBDialogs.h"
#include "pricesheets/forms/EFBForm.h"
#include "pricesheets/forms/SheetPrint.h"
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportPainter.h"

namespace {

using namespace pricesheets;

class EFBPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files_ = ExchangeFileNames("werkmain", dir_.path());
    Write(files_.Settings,
          "[FKT]\r\nKommNr=P-77\r\n[SUM]\r\nZeit=600\r\nNetto1=500\r\nBrutto1=600\r\n"
          "Netto2=1000\r\nBrutto2=1200\r\n[Fakt]\r\nGEMKOSTENPROZ=25\r\nGEMKOSTENWERT=5\r\n");
    Write(files_.Positions,
          "3;7;10;Kabel verlegt;30;10;m;12,5;5;7;0;0;0;0;1;1;1;1;1;0;0;\r\n"
          "4;7;11;Dose setzen;6;2;St;3;1;1;4;0;0;0;1;1;1;1;1;0;\r\n");
    services_.Messages = &messages_;
    services_.TemplateDir = dir_.filePath("EFB");
    services_.RunDialog = [](QDialog& d) {
      if (auto* p = qobject_cast<TfrmPosSearch*>(&d)) p->ToggleMark(p->Tree()->topLevelItem(0));
      return 1;
    };
    QString error;
    form_ = TForm_EFB::Create(nullptr, files_, services_, error);
    ASSERT_TRUE(form_);
    form_->SetProjekt(0, 0);
    form_->findChild<QLineEdit*>("TcxTextEdit_a1_Bieter")->setText("Elektro Kaiser");
    form_->findChild<QLineEdit*>("TcxTextEdit_b1_Bieter")->setText("Elektro Kaiser");
    form_->findChild<QLineEdit*>("TcxTextEdit_2_Bieter")->setText("Elektro Kaiser");
    form_->findChild<QLineEdit*>("tEdit_3_Bieter")->setText("Elektro Kaiser");
    form_->Recalculate();
    form_->Recalculate();
  }

  static void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  // The words of the active sheet's print.
  QString Printed(int page) {
    form_->Pages()->setCurrentIndex(page);
    print::TReportPages pages;
    if (!form_->PrintActive(pages)) return "(declined)";
    const QString pdf = dir_.filePath("out.pdf");
    QString error;
    EXPECT_TRUE(print::WriteReportPdf(pages, pdf, &error)) << error.toStdString();
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(20000);
    pageCount_ = int(pages.pages.size());
    landscape_ = !pages.pages.empty() && pages.pages[0].width > pages.pages[0].height;
    return QString::fromUtf8(p.readAllStandardOutput());
  }

  QTemporaryDir dir_;
  TExchangeFileNames files_;
  RecordingMessageService messages_;
  TEFBServices services_;
  std::unique_ptr<TForm_EFB> form_;
  int pageCount_ = 0;
  bool landscape_ = false;
};

TEST_F(EFBPrintTest, EverySheetPrintsItsFields) {
  struct Case {
    int page;
    std::vector<const char*> fields;
  };
  for (const Case& c : {Case{0,
                             {"eEdit_a1_Verrechnungslohn", "eEdit_a1_Mittellohn",
                              "pEdit_a1_ZuschlagKalkulationslohn1", "TcxTextEdit_a1_Bieter",
                              "eEdit_a2_Angebotssumme3", "zEdit_a2_EigeneLohnkosten4"}},
                        Case{2,
                             {"eEdit_b1_Kalkulationskosten", "eEdit_b2_EinzelkostenTeilleistungen1",
                              "eEdit_b2_Angebotssumme", "TcxTextEdit_b1_Bieter"}}}) {
    const QString text = Printed(c.page);
    EXPECT_EQ(pageCount_, 2) << c.page;
    EXPECT_EQ(text.count("Elektro Kaiser"), 1) << "the header field across the row prints once";
    for (const char* f : c.fields) {
      const QString value = form_->Fields().value(f);
      ASSERT_FALSE(value.isEmpty()) << f;
      EXPECT_TRUE(text.contains(value)) << f << " " << value.toStdString();
    }
  }
}

// The surcharge table's sixth column (the totals) lies within the page, not beyond its edge.
TEST_F(EFBPrintTest, TheSurchargeTotalsPrintInTheirRow) {
  const QString text = Printed(0);
  const QString total = form_->Fields().value("pEdit_a1_Gesamtzuschlaege2");
  ASSERT_FALSE(total.isEmpty());
  const QStringList lines = text.split(u'\n');
  const auto row = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
    return l.trimmed().startsWith("Stoffkosten");
  });
  ASSERT_NE(row, lines.end());
  EXPECT_TRUE(row->trimmed().endsWith(total)) << row->toStdString();
  EXPECT_EQ(row->simplified().split(u' ').size(), 7) << "the caption and six values";
}

TEST_F(EFBPrintTest, Sheet223InBothVariantsAndOrientations) {
  form_->PositionAuswaehlen();
  for (bool fremdl : {false, true}) {
    if (fremdl) form_->ToggleFremdl();
    for (bool landscape : {false, true}) {
      form_->Querformat()->setChecked(landscape);
      const QString text = Printed(fremdl ? 5 : 4);
      EXPECT_EQ(landscape_, landscape);
      EXPECT_TRUE(text.contains("Zeitansatz in h"));
      EXPECT_TRUE(text.contains("Kabel verlegt"));
      EXPECT_TRUE(text.contains("Dose setzen"));
      EXPECT_EQ(text.count("Elektro Kaiser"), 1);
      EXPECT_EQ(text.contains("Fremdl."), fremdl);
      // Dose: subcontractors 4 only in the second list; unit price 3 everywhere.
      EXPECT_TRUE(text.contains("0,100"));
    }
  }
}

TEST_F(EFBPrintTest, Blank223AfterYesAndNotAfterNo) {
  messages_.QueueAnswer(MessageAnswer::No);
  EXPECT_EQ(Printed(4), "(declined)");
  messages_.QueueAnswer(MessageAnswer::Yes);
  const QString text = Printed(4);
  EXPECT_TRUE(text.contains("Elektro Kaiser"));
  EXPECT_TRUE(messages_.Messages().back().text.startsWith("Sie haben keine Positionen"));
  // 20 empty rows, each with its rule.
  std::vector<TPositionRow> none;
  auto layout = SheetLayout(TSheetReport::EFB223, {}, {});
  const print::TReportPages pages = PrintSheet(*layout, {}, &none, true, false);
  int rules = 0;
  for (const auto& page : pages.pages)
    for (const auto& item : page.items) rules += item.kind == print::TPageItemKind::Line;
  EXPECT_EQ(rules, 20);
}

TEST_F(EFBPrintTest, TemplateFileReplacesTheBuiltInLayout) {
  QDir().mkpath(services_.TemplateDir);
  print::TWKLayoutForm custom;
  print::layoutkit::TLayoutBuilder b(custom);
  b.Report(QString(), false);
  print::TQRBand& band = b.Band(print::TQRBandType::rbTitle, "Seite", 20);
  b.Label(band, "Eigenes Blatt 222", 0, 0, 100);
  b.Label(band, QString(), 0, 8, 40).SetName("eEdit_b2_Angebotssumme");
  ASSERT_TRUE(print::WriteLayoutFile(services_.TemplateDir + "/EFB_222.fr3", custom));
  const QString text = Printed(2);
  EXPECT_TRUE(text.contains("Eigenes Blatt 222"));
  EXPECT_TRUE(text.contains(form_->Fields().value("eEdit_b2_Angebotssumme")));
  EXPECT_FALSE(text.contains("Mittellohn"));
  EXPECT_EQ(pageCount_, 1);
  // 221 keeps its own.
  EXPECT_TRUE(Printed(0).contains("Mittellohn"));
}

}  // namespace
