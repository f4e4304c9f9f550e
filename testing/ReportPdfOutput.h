// For the tests of list prints: a report output that writes every run into a PDF of its own and
// keeps whether it was a preview, the words of such a PDF as pdftotext reads them, a sort item
// clicked as the user does, and a workstation with one printer. Header only; the test binary
// links print_core.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <utility>
#include <vector>

#include "report/core/PrinterCapabilities.h"
#include "report/core/ReportOutput.h"
#include "report/core/ReportPainter.h"

namespace print_test {

class PdfOutput : public print::TReportOutput {
 public:
  struct Run {
    QString file;
    bool preview = false;
    print::TPreviewOptions options;
  };
  // folder ends in "/"; runs is the test's and outlives the output.
  PdfOutput(QString folder, std::vector<Run>& runs) : folder_(std::move(folder)), runs_(runs) {}
  void Preview(const print::TReportPages& pages, const print::TPreviewOptions& options) override {
    Write(pages, true, options);
  }
  void Print(const print::TReportPages& pages) override { Write(pages, false, {}); }

 private:
  void Write(const print::TReportPages& pages, bool preview,
             const print::TPreviewOptions& options) {
    Run run{folder_ + QStringLiteral("run%1.pdf").arg(runs_.size() + 1), preview, options};
    QString error;
    EXPECT_TRUE(print::WriteReportPdf(pages, run.file, &error)) << error.toStdString();
    runs_.push_back(run);
  }
  QString folder_;
  std::vector<Run>& runs_;
};

// The words of the PDF in their order on the pages (pdftotext -layout).
inline QStringList PdfWords(const QString& file) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), file, QStringLiteral("-")});
  EXPECT_TRUE(pdftotext.waitForFinished(30000));
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Of the last run's words those among names, in their order on the pages; without a run one
// word that says so.
inline QStringList PrintedNames(const std::vector<PdfOutput::Run>& runs, const QStringList& names) {
  if (runs.empty()) return {QStringLiteral("(nothing printed)")};
  QStringList printed;
  for (const QString& word : PdfWords(runs.back().file))
    if (names.contains(word)) printed << word;
  return printed;
}

// One printer, "Laser", with A4 (paper 9) only and no trays.
class OnePrinter : public masterdata::TPrinterCapabilities {
 public:
  QStringList Printers() const override { return {QStringLiteral("Laser")}; }
  QString DefaultPrinter() const override { return QStringLiteral("Laser"); }
  masterdata::TPrinterCapabilitySet Capabilities(const QString&) const override {
    return {{9}, 9, {}};
  }
};

// A radio item clicked on its indicator: a stretched item takes no clicks beside its label.
inline void ClickIndicator(QAbstractButton* item) {
  QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(6, item->height() / 2));
}

}  // namespace print_test
