// An invoice of a project on real engine files printed to a PDF with the default layout
// "Rechnung.FDC" through the whole document print run, read back with pdftotext: the lines of the
// sums block follow from each other and from the positions, without and with a discount.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "ControllTables.h"
#include "DocPrintFixture.h"
#include "print/core/DocPrintRun.h"

namespace {

using print_test::DocPrintProject;
using print_test::DocProjectShape;

// An amount in whole cents, commercially rounded.
long long Cents(double value) {
  return std::llround(TControllKeys::Round2(value) * 100);
}

// The numbers (German notation) on a line, in order.
std::vector<double> Numbers(const QString& line) {
  std::vector<double> numbers;
  static const QRegularExpression number(
      QStringLiteral("(?<![\\w.,])-?\\d{1,3}(?:\\.\\d{3})*,\\d+"));
  for (auto it = number.globalMatch(line); it.hasNext();) {
    QString text = it.next().captured();
    text.remove(u'.').replace(u',', u'.');
    numbers.push_back(text.toDouble());
  }
  return numbers;
}

// A small invoice: positions in two titles, nothing else.
DocProjectShape Invoice() {
  DocProjectShape shape;
  shape.kind = QStringLiteral("Rechnung");
  shape.positions = 6;
  shape.lots = 1;
  shape.titles = 2;
  shape.percent = 0;
  shape.specials = false;
  shape.longTextLines = 0;
  shape.partsEvery = 0;
  shape.measureEvery = 0;
  return shape;
}

struct PrintedSums {
  QStringList lines;  // pdftotext -layout
  QString messages;
  double positions = 0;  // the positions' totals on the project's level

  // The numbers of the last line that holds the caption; nullopt when none does.
  std::optional<std::vector<double>> Line(const QString& caption) const {
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
      if (lines[i].contains(caption)) return Numbers(lines[i]);
    return std::nullopt;
  }
};

// Prints the invoice with the project's discount percent (0: none).
PrintedSums Print(double discount) {
  PrintedSums printed;
  DocPrintProject project(Invoice());
  for (const auto& row : project.Rows()) printed.positions += row.Total(DocPrintProject::kLevel);
  const QString pdf = project.Folder() + QStringLiteral("/Rechnung.pdf");
  {
    const DocPrintProject::Scope scope(project);
    if (discount != 0) {
      TVAccess fkt("DBFKT");
      fkt.SetTableName(TControllTables::TableDef(17)->DdfTable);
      EXPECT_TRUE(project.Controll().OpenTable(17, fkt));
      fkt.SetPosition(project.ProjectPosition());
      EXPECT_EQ(fkt.GetDirect(), 0);
      fkt.SetFieldValue("GRRABATT1", discount);
      EXPECT_EQ(fkt.Update(), 0);
    }
    print::TDocPrintRun run(project.Controll(), print::TDocFirmSettings{});
    run.SetLayoutFile(project.LayoutFile(QStringLiteral("Rechnung.FDC")));
    run.SetOutputPdf(pdf);
    run.SetDocument(project.ProjectPosition(), QStringLiteral("Rechnung"), 0, 0);
    run.PrepareKind(QStringLiteral("Rechnung"));
    run.Options().SetChecked("RabattBox", discount != 0);
    run.Options().SetChecked("VerbuchBox", false);
    EXPECT_EQ(run.PrintClick(), print::TDocRunOutcome::Done) << project.AllMessages().toStdString();
  }
  printed.messages = project.AllMessages();
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(process.waitForFinished(60000));
  printed.lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
  return printed;
}

class DocSumsPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      GTEST_SKIP() << "pdftotext is missing: install poppler-utils to read the printed PDF";
  }
};

TEST_F(DocSumsPdfTest, EachLineOfTheSumsBlockFollowsFromTheLinesAbove) {
  struct Case {
    double discount;
  } cases[] = {{0}, {5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.discount);
    const PrintedSums printed = Print(c.discount);
    if (HasFatalFailure()) return;
    const std::string page = printed.lines.join(u'\n').toStdString();

    const auto net = printed.Line(QStringLiteral("Nettobetrag"));
    ASSERT_TRUE(net && net->size() == 1) << page;
    EXPECT_EQ(Cents(net->back()), Cents(printed.positions)) << page;
    double base = net->back();

    const auto discount = printed.Line(QStringLiteral("abzüglich Rabatt"));
    if (c.discount == 0) {
      EXPECT_FALSE(discount) << page;
    } else {
      // Rate and amount, then the net after the discount.
      ASSERT_TRUE(discount && discount->size() == 2) << page;
      EXPECT_DOUBLE_EQ(discount->front(), c.discount) << page;
      EXPECT_EQ(Cents(discount->back()), Cents(base * c.discount / 100)) << page;
      const auto subtotal = printed.Line(QStringLiteral("Zwischensumme"));
      ASSERT_TRUE(subtotal && subtotal->size() == 1) << page;
      EXPECT_EQ(Cents(subtotal->back()), Cents(base - discount->back())) << page;
      base = subtotal->back();
    }

    const auto tax = printed.Line(QStringLiteral("zzgl. MwSt."));
    ASSERT_TRUE(tax && tax->size() == 2) << page;
    EXPECT_DOUBLE_EQ(tax->front(), 19) << page;
    EXPECT_EQ(Cents(tax->back()), Cents(base * 0.19)) << page;

    const auto gross = printed.Line(QStringLiteral("Gesamtbetrag"));
    ASSERT_TRUE(gross && gross->size() == 1) << page;
    EXPECT_EQ(Cents(gross->back()), Cents(base + tax->back())) << page;
  }
}

}  // namespace
