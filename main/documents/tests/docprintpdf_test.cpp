// The offer of a project built on real engine files printed to a PDF with the default layout
// "Angebot.FDC" through the whole document print run, and read back with poppler's pdftotext and
// pdfimages: the chain's records in chain order, the quantities with the decimals of their unit,
// the unit prices and totals of the project's calculation level, the statuses that print without
// a total and the supplement that does not print in an offer.
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DocPrintFixture.h"
#include "documents/core/DocPrintRun.h"

namespace {

using print_test::DocPrintProject;
using print_test::DocRow;

bool HaveTool(const char* tool) {
  return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

QString Tool(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  EXPECT_TRUE(process.waitForFinished(60000)) << tool.toStdString();
  EXPECT_EQ(process.exitCode(), 0) << tool.toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

std::string German(double value, int decimals) {
  return QLocale(QLocale::German).toString(value, 'f', decimals).toStdString();
}

// The offer printed once for every test of the suite.
struct PrintedOffer {
  std::unique_ptr<DocPrintProject> project;
  print::TDocRunOutcome outcome = print::TDocRunOutcome::Failed;
  QString pdf;
  QStringList lines;  // pdftotext -layout, every page
  QString messages;
};

PrintedOffer& Offer() {
  static PrintedOffer printed = [] {
    PrintedOffer p;
    p.project = std::make_unique<DocPrintProject>();
    p.pdf = p.project->Folder() + QStringLiteral("/Angebot.pdf");
    {
      const DocPrintProject::Scope scope(*p.project);
      print::TDocPrintRun run(p.project->Controll(), CurrentMessageService(),
                              print::TDocFirmSettings{});
      run.SetLayoutFile(p.project->LayoutFile(QStringLiteral("Angebot.FDC")));
      run.SetOutputPdf(p.pdf);
      run.SetDocument(p.project->ProjectPosition(), QStringLiteral("Angebot"), 0, 0);
      run.PrepareKind(QStringLiteral("Angebot"));
      run.Options().SetChecked("LangtextBox", true);
      run.Options().SetChecked("ZuweisungTextBox", true);
      p.outcome = run.PrintClick();
    }
    p.messages = p.project->AllMessages();
    if (QFile::exists(p.pdf)) {
      p.lines =
          Tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), p.pdf, QStringLiteral("-")})
              .split(u'\n');
      // Kept for a look at the pages when asked for.
      if (const QString keep = qEnvironmentVariable("WK_DOCPRINT_PDF"); !keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(p.pdf, keep);
      }
    }
    return p;
  }();
  return printed;
}

class DocPrintPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdftotext", "pdfimages"})
      if (!HaveTool(tool))
        GTEST_SKIP() << tool << " is missing: install poppler-utils to read the printed PDF";
    PrintedOffer& offer = Offer();
    ASSERT_EQ(offer.outcome, print::TDocRunOutcome::Done) << offer.messages.toStdString();
    ASSERT_TRUE(QFile::exists(offer.pdf)) << offer.messages.toStdString();
    ASSERT_FALSE(offer.lines.isEmpty());
  }

  static const QStringList& Lines() { return Offer().lines; }
  static const DocPrintProject& Project() { return *Offer().project; }

  // The first line from `from` on whose first word is the position number; -1 when none.
  static int PositionLine(const DocRow& row, int from = 0) {
    const QRegularExpression start(QStringLiteral("^\\s*%1\\s").arg(row.posNr));
    for (int i = from; i < Lines().size(); ++i)
      if (start.match(Lines()[i]).hasMatch()) return i;
    return -1;
  }
  // The first line from `from` on that holds text; -1 when none.
  static int TextLine(const QString& text, int from = 0) {
    for (int i = from; i < Lines().size(); ++i)
      if (Lines()[i].contains(text)) return i;
    return -1;
  }
  // The numbers (German notation) on a line, in order.
  static std::vector<std::string> Numbers(const QString& line) {
    std::vector<std::string> numbers;
    static const QRegularExpression number(
        QStringLiteral("(?<![\\w.,])-?\\d{1,3}(?:\\.\\d{3})*,\\d+"));
    for (auto it = number.globalMatch(line); it.hasNext();)
      numbers.push_back(it.next().captured().toStdString());
    return numbers;
  }
  static std::string Page() { return Lines().join(u'\n').toStdString(); }
};

TEST_F(DocPrintPdfTest, PositionsShowQuantityUnitAndThePricesOfTheProjectLevel) {
  const int level = DocPrintProject::kLevel;
  for (const DocRow& row : Project().Rows()) {
    SCOPED_TRACE(row.posNr.toStdString() + " " + row.unit.toStdString());
    const int at = PositionLine(row);
    if (row.supplement) {
      // A supplement prints only when supplements alone are printed.
      EXPECT_EQ(at, -1) << Lines().value(at).toStdString();
      continue;
    }
    ASSERT_GE(at, 0) << Page();
    const QString line = Lines()[at];
    const std::vector<std::string> numbers = Numbers(line);
    ASSERT_FALSE(numbers.empty()) << line.toStdString();
    // The quantity first, with three decimals for kg and %, two for Stk and Std.
    EXPECT_EQ(numbers.front(), German(row.quantity, row.QuantityDecimals())) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(" %1 ").arg(row.unit))) << line.toStdString();
    EXPECT_TRUE(line.contains(row.shortText.left(15))) << line.toStdString();
    // Then the unit price of the project's level and, unless the status keeps it out of the
    // sums, the total.
    const bool withTotal = row.statDr != 3 && row.statDr != 7;
    std::vector<std::string> expected = {German(row.price[level], 2)};
    if (withTotal) expected.push_back(German(row.Total(level), 2));
    EXPECT_EQ(std::vector<std::string>(numbers.begin() + 1, numbers.end()), expected)
        << line.toStdString();
    for (int other : {1, 3}) {
      if (row.price[other] != row.price[level]) {
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), German(row.price[other], 2)), 0)
            << "price of level " << other << ": " << line.toStdString();
      }
    }
  }
}

TEST_F(DocPrintPdfTest, ChainRecordsPrintInChainOrder) {
  // Positions and the texts, lots and titles between them, in the order the chain links them
  // (neither the order they were stored in nor their key order).
  struct Expected {
    QString what;
    const DocRow* row = nullptr;
  };
  std::vector<Expected> order;
  const auto& rows = Project().Rows();
  size_t next = 0;
  for (const auto& text : Project().Texts()) {
    for (; next < text.rowsBefore; ++next) order.push_back({rows[next].posNr, &rows[next]});
    if (!text.text.isEmpty()) order.push_back({text.text});
  }
  for (; next < rows.size(); ++next) order.push_back({rows[next].posNr, &rows[next]});

  int from = 0;
  for (const Expected& e : order) {
    if (e.row && e.row->supplement) continue;
    const int at = e.row ? PositionLine(*e.row, from) : TextLine(e.what, from);
    ASSERT_GE(at, 0) << "not after line " << from << ": " << e.what.toStdString() << "\n" << Page();
    from = at + 1;
  }
  // The long texts print with their positions.
  for (const DocRow& row : rows)
    if (!row.supplement && !row.longText.isEmpty()) {
      const int at = PositionLine(row);
      EXPECT_GT(TextLine(row.longText.first().left(15), at), at) << row.posNr.toStdString();
    }
}

// With "mit Langtext" the catalogue long text of a parts list's material follows the long text of
// each position listing it, and of no other.
TEST_F(DocPrintPdfTest, PartsListItemsLongTextsFollowThePositionsOwn) {
  const auto& rows = Project().Rows();
  int listed = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const DocRow& row = rows[i];
    if (row.supplement || row.longText.isEmpty()) continue;
    SCOPED_TRACE(row.posNr.toStdString());
    const int at = PositionLine(row);
    ASSERT_GE(at, 0) << Page();
    // Long lines wrap: their beginning is enough.
    const int own = TextLine(row.longText.last().left(20), at);
    ASSERT_GT(own, at) << Page();
    int next = int(Lines().size());
    for (size_t j = i + 1; j < rows.size(); ++j)
      if (const int line = PositionLine(rows[j], at + 1); line >= 0) next = std::min(next, line);
    const int catalogue =
        TextLine(QString::fromUtf8(DocPrintProject::kCatalogueText).section(u':', 0, 0), at);
    if (row.partsList) {
      ++listed;
      EXPECT_GT(catalogue, own) << Page();
      EXPECT_LT(catalogue, next) << Page();
    } else {
      EXPECT_TRUE(catalogue < 0 || catalogue > next) << Page();
    }
  }
  EXPECT_GT(listed, 0);
}

TEST_F(DocPrintPdfTest, ThePictureRecordPrintsItsFile) {
  // pdfimages -list: two header lines, then one line per image.
  const QStringList images =
      Tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), Offer().pdf})
          .split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(images.size() - 2, 1) << images.join(u'\n').toStdString();
  EXPECT_FALSE(Offer().messages.contains(QStringLiteral("Bild konnte nicht gelesen werden!")))
      << Offer().messages.toStdString();
}

}  // namespace
