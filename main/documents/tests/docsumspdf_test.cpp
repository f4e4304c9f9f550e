// An invoice of a project on real engine files printed to a PDF with the default layout of its
// kind ("Rechnung.FDC", "Teilrechnung.FDC", "SchlussRech.FDC") through the whole document print
// run, read back with pdftotext: the lines of the sums block follow from each other and from the
// positions, without and with a discount, and match a hand calculation to the cent with a position
// at 7 %, two deductions, a retention, and partial invoices at 16 % then 19 % and a final invoice.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "ControllTables.h"
#include "DocPrintFixture.h"
#include "documents/core/DocPrintRun.h"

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

// What a print sets on the project and in the print dialog before it runs.
struct PrintSetup {
  QString kind = QStringLiteral("Rechnung");
  QString layout = QStringLiteral("Rechnung.FDC");
  int partialNo = 0;
  double discount = 0;             // GrRabatt1; RabattBox with it
  bool reducedFirst = false;       // the position the file returns first at 7 %
  std::vector<double> deductions;  // percentages of the net, BWV1.. in turn
  double retention = 0;            // Sicherheit of the net; SicherheitBox with it
  double vatRate = 19;
  bool book = false;
};

std::unique_ptr<TVAccess> OpenView(DocPrintProject& project, TableId table) {
  auto view = std::make_unique<TVAccess>("SUMS" + std::to_string(table));
  view->SetTableName(TControllTables::TableDef(table)->DdfTable);
  EXPECT_TRUE(project.Controll().OpenTable(table, *view)) << int(table);
  return view;
}

// Prints the project as the setup says, within a scope of the project.
PrintedSums PrintProject(DocPrintProject& project, const PrintSetup& setup) {
  PrintedSums printed;
  const QString pdf = project.Folder() + QStringLiteral("/") + setup.kind +
                      QString::number(setup.partialNo) + QStringLiteral(".pdf");
  {
    auto fkt = OpenView(project, kTableProject);
    fkt->SetPosition(project.ProjectPosition());
    EXPECT_EQ(fkt->GetDirect(), 0);
    if (setup.discount != 0) fkt->SetFieldValue("GRRABATT1", setup.discount);
    fkt->SetFieldValue("MWST", setup.vatRate);
    fkt->SetFieldValue("MWST7", 7.0);
    for (size_t k = 0; k < setup.deductions.size(); ++k) {
      const std::string prefix = "BWV" + std::to_string(k + 1) + "_";
      fkt->SetFieldValue(prefix + "BEZ", "Abzug " + std::to_string(k + 1));
      fkt->SetFieldValue(prefix + "VOMBRUTTO", false);
      fkt->SetFieldValue(prefix + "PROZJN", true);
      fkt->SetFieldValue(prefix + "WERT", setup.deductions[k]);
    }
    if (setup.retention != 0) {
      fkt->SetFieldValue("SICHERHEIT", setup.retention);
      fkt->SetFieldValue("SH_BR_NE", int64_t(0));
    }
    if (setup.partialNo != 0) {
      fkt->SetFieldValue("VOB_RECHN", true);
      fkt->SetFieldValue("RECHNNR", "R-" + std::to_string(setup.partialNo));
    }
    EXPECT_EQ(fkt->Update(), 0);
  }
  if (setup.reducedFirst) {
    auto pos = OpenView(project, kTablePosition);
    for (int16_t s = pos->GetFirst(); s == 0; s = pos->GetNext()) {
      if (pos->FieldText("KZ") != "P") continue;
      pos->SetFieldValue("MWST", int64_t(3));
      EXPECT_EQ(pos->Update(), 0);
      break;
    }
  }
  print::TDocPrintRun run(project.Controll(), CurrentMessageService(), print::TDocFirmSettings{});
  run.SetLayoutFile(project.LayoutFile(setup.layout));
  run.SetOutputPdf(pdf);
  run.SetDocument(project.ProjectPosition(), setup.kind, setup.partialNo, 0);
  run.PrepareKind(run.State().Kind);
  run.Options().SetChecked("RabattBox", setup.discount != 0);
  run.Options().SetChecked("SicherheitBox", setup.retention != 0);
  run.Options().SetChecked("VerbuchBox", setup.book);
  EXPECT_EQ(run.PrintClick(), print::TDocRunOutcome::Done) << project.AllMessages().toStdString();
  printed.messages = project.AllMessages();
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(process.waitForFinished(60000));
  printed.lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
  return printed;
}

// Prints the invoice with the project's discount percent (0: none).
PrintedSums Print(double discount) {
  DocPrintProject project(Invoice());
  double positions = 0;
  for (const auto& row : project.Rows()) positions += row.Total(DocPrintProject::kLevel);
  const DocPrintProject::Scope scope(project);
  PrintSetup setup;
  setup.discount = discount;
  PrintedSums printed = PrintProject(project, setup);
  printed.positions = positions;
  return printed;
}

// Partial quantities 1 to 3 as large as the project's: each partial invoice bills them once more.
void BillEveryQuantity(DocPrintProject& project) {
  auto pos = OpenView(project, kTablePosition);
  for (int16_t s = pos->GetFirst(); s == 0; s = pos->GetNext()) {
    if (pos->FieldText("KZ") != "P") continue;
    for (const char* field : {"MENGE02", "MENGE03", "MENGE04"})
      pos->SetFieldValue(field, pos->FieldValue("MENGE01"));
    EXPECT_EQ(pos->Update(), 0);
  }
}

// One printed line of the sums block: its caption and its numbers in cents (a rate 19,00 % as
// 1900).
struct SumLine {
  QString caption;
  std::vector<long long> cents;
  bool operator==(const SumLine&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SumLine& line) {
  out << '"' << line.caption.toStdString() << '"';
  for (long long c : line.cents) out << ' ' << c;
  return out;
}

SumLine Expect(const char* caption, std::initializer_list<double> numbers) {
  SumLine line{QString::fromUtf8(caption), {}};
  for (double n : numbers) line.cents.push_back(Cents(n));
  return line;
}

// The sums block as printed: from the net down to the line before the closing text.
std::vector<SumLine> SumsBlock(const PrintedSums& printed) {
  std::vector<SumLine> block;
  static const QRegularExpression number(
      QStringLiteral("(?<![\\w.,])-?\\d{1,3}(?:\\.\\d{3})*,\\d+|%"));
  bool in = false;
  for (const QString& line : printed.lines) {
    const QString text = line.simplified();
    if (!in && text.startsWith(QStringLiteral("Nettobetrag "))) in = true;
    if (!in) continue;
    if (text.startsWith(QStringLiteral("Wir danken"))) break;
    if (text.isEmpty()) continue;
    SumLine sum{QString(text).remove(number).simplified(), {}};
    for (double n : Numbers(line)) sum.cents.push_back(Cents(n));
    block.push_back(sum);
  }
  return block;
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

TEST_F(DocSumsPdfTest, ReducedRateDeductionsAndRetentionAddUpToTheCent) {
  // The positions' net on level 2: 68,85 + 428,64 + 119,24 + 226,99 + 572,73 + 49,53 = 1.465,98;
  // the one the file returns first (68,85) is the one the reduced-rate case moves to 7 %.
  struct Case {
    const char* name;
    PrintSetup setup;
    std::vector<SumLine> block;
  };
  PrintSetup reduced;
  reduced.reducedFirst = true;
  PrintSetup deductions;
  deductions.discount = 5;
  deductions.deductions = {10, 10};
  PrintSetup retention;
  retention.kind = QStringLiteral("TeilRechnung");
  retention.layout = QStringLiteral("Teilrechnung.FDC");
  retention.partialNo = 1;
  retention.retention = 5;
  const Case cases[] = {
      {"a 7 % position",
       reduced,
       {Expect("Nettobetrag", {1465.98}),
        // 1.465,98 - 68,85 at 19 %: 1.397,13 * 0,19 = 265,4547.
        Expect("Nettobetrag zu", {19, 1397.13}), Expect("zzgl. MwSt.", {19, 265.45}),
        Expect("Bruttobetrag zu", {19, 1662.58}),
        // 68,85 * 0,07 = 4,8195.
        Expect("Nettobetrag zu", {7, 68.85}), Expect("zzgl. MwSt.", {7, 4.82}),
        Expect("Bruttobetrag zu", {7, 73.67}),
        // 1.662,58 + 73,67.
        Expect("Gesamtbetrag", {1736.25})}},
      {"5 % discount and two 10 % deductions",
       deductions,
       {Expect("Nettobetrag", {1465.98}),
        // 1.465,98 * 0,05 = 73,299.
        Expect("abzüglich Rabatt", {5, 73.30}), Expect("Zwischensumme", {1392.68}),
        // Each 10 % of the net after the discount: 1.392,68 * 0,1 = 139,268.
        Expect("Abzug 1", {10, 139.27}), Expect("Abzug 2", {10, 139.27}),
        Expect("Zwischensumme:", {1114.14}),
        // 1.114,14 * 0,19 = 211,6866.
        Expect("zzgl. MwSt.", {19, 211.69}), Expect("Gesamtbetrag", {1325.83})}},
      {"5 % retention of the net of a partial invoice",
       retention,
       {Expect("Nettobetrag", {1465.98}),
        // 1.465,98 * 0,05 = 73,299.
        Expect("abzüglich Sicherheitseinbehalt", {5, 73.30}), Expect("Zwischensumme", {1392.68}),
        // 1.392,68 * 0,19 = 264,6092.
        Expect("zzgl. MwSt.", {19, 264.61}), Expect("Gesamtbetrag", {1657.29}),
        Expect("abzüglich Abschlagszahlungen", {0}), Expect("Zahlbetrag", {1657.29}),
        Expect("darin enthaltene MwSt. der Abschlagszahlungen", {0})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocPrintProject project(Invoice());
    const DocPrintProject::Scope scope(project);
    if (c.setup.partialNo != 0) BillEveryQuantity(project);
    const PrintedSums printed = PrintProject(project, c.setup);
    EXPECT_EQ(SumsBlock(printed), c.block) << printed.lines.join(u'\n').toStdString();
  }
}

TEST_F(DocSumsPdfTest, PartialInvoicesAt16Then19AndTheFinalInvoiceAskWhatIsNotBilledYet) {
  // Each partial invoice bills the positions' quantities once more, booked in turn; the nets are
  // the positions rounded at two and three times their quantity.
  struct Step {
    const char* kind;
    const char* layout;
    int n;
    double rate;
    std::vector<SumLine> block;
  };
  const Step steps[] = {
      {"TeilRechnung",
       "Teilrechnung.FDC",
       1,
       16,
       {Expect("Nettobetrag", {1465.98}),
        // 1.465,98 * 0,16 = 234,5568.
        Expect("zzgl. MwSt.", {16, 234.56}), Expect("Gesamtbetrag", {1700.54}),
        Expect("abzüglich Abschlagszahlungen", {0}), Expect("Zahlbetrag", {1700.54}),
        Expect("darin enthaltene MwSt. der Abschlagszahlungen", {0})}},
      {"TeilRechnung",
       "Teilrechnung.FDC",
       2,
       19,
       // 137,70 + 857,28 + 238,49 + 453,97 + 1.145,46 + 99,05; all of it at 19 %: 557,0705.
       {Expect("Nettobetrag", {2931.95}), Expect("zzgl. MwSt.", {19, 557.07}),
        Expect("Gesamtbetrag", {3489.02}),
        // The first invoice as billed at 16 %; the 3 % on its net is asked now.
        Expect("abzüglich Abschlagszahlungen", {1700.54}), Expect("Zahlbetrag", {1788.48}),
        Expect("darin enthaltene MwSt. der Abschlagszahlungen", {234.56}),
        // 557,07 - 234,56.
        Expect("darin enthaltene MwSt.", {322.51})}},
      {"SchlussRech",
       "SchlussRech.FDC",
       3,
       19,
       // 206,55 + 1.285,92 + 357,73 + 680,96 + 1.718,19 + 148,58; at 19 %: 835,6067.
       {Expect("Nettobetrag", {4397.93}), Expect("zzgl. MwSt.", {19, 835.61}),
        Expect("Gesamtbetrag", {5233.54}),
        // Both invoices with the correction once: 1.700,54 + 1.788,48.
        Expect("abzüglich Abschlagszahlungen", {3489.02}),
        // The last third at 19 %: 1.465,98 * 1,19 = 1.744,5162.
        Expect("Zahlbetrag", {1744.52}),
        Expect("darin enthaltene MwSt. der Abschlagszahlungen", {557.07}),
        Expect("darin enthaltene MwSt.", {278.54})}},
  };
  DocPrintProject project(Invoice());
  const DocPrintProject::Scope scope(project);
  BillEveryQuantity(project);
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.kind) + " " + std::to_string(s.n));
    PrintSetup setup;
    setup.kind = QString::fromLatin1(s.kind);
    setup.layout = QString::fromLatin1(s.layout);
    setup.partialNo = s.n;
    setup.vatRate = s.rate;
    setup.book = true;
    const PrintedSums printed = PrintProject(project, setup);
    EXPECT_EQ(SumsBlock(printed), s.block) << printed.lines.join(u'\n').toStdString();
  }
}

}  // namespace
