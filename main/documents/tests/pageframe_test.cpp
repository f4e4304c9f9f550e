// The page frame of a document print: an invoice of several pages printed through the whole run
// and read back page by page with pdftotext: which header and which footer each page carries under
// the layout's footer options, and the carry-over each footer shows.
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <memory>

#include "DocPrintFixture.h"
#include "documents/core/DocPrintRun.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/LayoutCodec.h"
#include "report/core/WKLabel.h"

namespace {

using print::TQRBand;
using print::TWKLabel;
using print_test::DocPrintProject;
using print_test::DocProjectShape;

bool HaveTool(const char* tool) {
  return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

QString PageText(const QString& pdf, int page) {
  QProcess process;
  const QString n = QString::number(page);
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                                              QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(process.waitForFinished(60000));
  return QString::fromUtf8(process.readAllStandardOutput());
}

QString Amount(double value) {
  return QLocale(QLocale::German).toString(value, 'f', 2);
}

const QString kFullFooter = QStringLiteral("FUSS-VOLL");
const QString kCarryFooter = QStringLiteral("FUSS-UEBERTRAG");
const QString kLaterHeader = QStringLiteral("KOPF-FOLGE");
const QString kFirstHeader = QStringLiteral("Kunden-Nr.:");

enum class Footers { OnlyLast, OnlyFirst, Neither };

struct Printed {
  std::vector<QString> pages;  // pdftotext of each page
  QString messages;
};

// The invoice printed with the default layout, each footer and the following-page header marked;
// bare: the layout has neither the carry-over footer nor the following-page header.
Printed Print(DocPrintProject& project, Footers footers, bool flatRate, bool bare = false) {
  Printed printed;
  const DocPrintProject::Scope scope(project);
  print::TWKLayoutForm form;
  EXPECT_TRUE(print::BuildDefaultLayout(QStringLiteral("Rechnung.FDC"), form));
  print::TWKQuickRep& report = *form.Report();
  report.onlyLastPageFooter = footers == Footers::OnlyLast;
  report.onlyFirstPageFooter = footers == Footers::OnlyFirst;
  const std::map<QString, QString> marks = {{QStringLiteral("PageFooter"), kFullFooter},
                                            {QStringLiteral("PageUebFooter"), kCarryFooter},
                                            {QStringLiteral("2.PageHeader"), kLaterHeader}};
  if (bare) {
    const std::vector<TQRBand*> bands(report.Bands().begin(), report.Bands().end());
    for (TQRBand* band : bands)
      if (band->Hint == u"PageUebFooter" || band->Hint == u"2.PageHeader") report.RemoveBand(*band);
  }
  for (TQRBand* band : report.Bands()) {
    const auto it = marks.find(band->Hint);
    if (it == marks.end()) continue;
    auto& mark = form.AddElement<TWKLabel>(*band, QStringLiteral("Mark") + band->Name());
    mark.Caption = it->second;
    mark.size = print::TQRSize{4, 100, band->size.height - 5, 40};
  }
  const QString layout = project.Folder() + QStringLiteral("/Seiten.FDC");
  EXPECT_TRUE(print::WriteLayoutFile(layout, form));

  const QString pdf = project.Folder() + QStringLiteral("/Seiten.pdf");
  QFile::remove(pdf);
  print::TDocPrintRun run(project.Controll(), CurrentMessageService(), print::TDocFirmSettings{});
  run.SetLayoutFile(layout);
  run.SetOutputPdf(pdf);
  run.SetDocument(project.ProjectPosition(), QStringLiteral("Rechnung"), 0, 0);
  run.PrepareKind(QStringLiteral("Rechnung"));
  run.Options().SetChecked("PauschalBox", flatRate);
  EXPECT_EQ(run.PreviewClick(), print::TDocRunOutcome::Done);
  printed.messages = project.AllMessages();
  for (size_t page = 1; page <= run.LastPages().pages.size(); ++page)
    printed.pages.push_back(PageText(pdf, int(page)));
  if (const QString keep = qEnvironmentVariable("WK_PAGEFRAME_PDF"); !keep.isEmpty()) {
    QFile::remove(keep);
    QFile::copy(pdf, keep);
  }
  return printed;
}

class PageFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { project_ = new DocPrintProject(DocProjectShape::Invoice(100)); }
  static void TearDownTestSuite() {
    delete project_;
    project_ = nullptr;
  }
  void SetUp() override {
    if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext is missing";
  }
  static DocPrintProject* project_;
};

DocPrintProject* PageFrameTest::project_ = nullptr;

TEST_F(PageFrameTest, HeadersAndFootersPerPage) {
  struct Case {
    const char* name;
    Footers footers;
    // Which footer a page carries: page 1, pages between, the last page.
    QString first, middle, last;
  };
  const std::vector<Case> cases = {
      {"only the last page's footer", Footers::OnlyLast, kCarryFooter, kCarryFooter, kFullFooter},
      {"only the first page's footer", Footers::OnlyFirst, kFullFooter, kCarryFooter, kCarryFooter},
      {"no footer option", Footers::Neither, kFullFooter, kFullFooter, kFullFooter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Printed printed = Print(*project_, c.footers, false);
    const size_t n = printed.pages.size();
    ASSERT_GE(n, 3u) << printed.messages.toStdString();
    for (size_t i = 0; i < n; ++i) {
      SCOPED_TRACE("page " + std::to_string(i + 1));
      const QString& text = printed.pages[i];
      const QString& footer = i == 0 ? c.first : i + 1 == n ? c.last : c.middle;
      const QString& other = footer == kFullFooter ? kCarryFooter : kFullFooter;
      EXPECT_TRUE(text.contains(footer)) << text.toStdString();
      EXPECT_FALSE(text.contains(other));
      EXPECT_EQ(text.contains(kFirstHeader), i == 0);
      EXPECT_EQ(text.contains(kLaterHeader), i > 0);
    }
  }
}

// Without a carry-over footer and a following-page header the first page's header stays on every
// page, and the footer prints where the footer options put it.
TEST_F(PageFrameTest, LayoutWithoutCarryOverFooterAndLaterHeader) {
  struct Case {
    const char* name;
    Footers footers;
    bool first, middle, last;  // the footer shows on page 1, the pages between, the last
  };
  const Case cases[] = {
      {"only the last page's footer", Footers::OnlyLast, false, false, true},
      {"no footer option", Footers::Neither, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Printed printed = Print(*project_, c.footers, false, true);
    const size_t n = printed.pages.size();
    ASSERT_GE(n, 3u) << printed.messages.toStdString();
    for (size_t i = 0; i < n; ++i) {
      SCOPED_TRACE("page " + std::to_string(i + 1));
      const QString& text = printed.pages[i];
      EXPECT_EQ(text.contains(kFullFooter), i == 0       ? c.first
                                            : i + 1 == n ? c.last
                                                         : c.middle)
          << text.toStdString();
      EXPECT_FALSE(text.contains(kCarryFooter));
      EXPECT_TRUE(text.contains(kFirstHeader));
    }
  }
}

// Each carry-over footer shows the totals of the positions printed on the pages up to it; none
// once the document's sums have begun, none with the flat-rate option.
TEST_F(PageFrameTest, CarryOverPerPage) {
  for (const bool flatRate : {true, false}) {
    SCOPED_TRACE(flatRate ? "flat rate" : "priced");
    const Printed printed = Print(*project_, Footers::OnlyLast, flatRate);
    const size_t n = printed.pages.size();
    ASSERT_GE(n, 3u) << printed.messages.toStdString();
    double carried = 0;
    size_t row = 0;
    const auto& rows = project_->Rows();
    for (size_t i = 0; i < n; ++i) {
      SCOPED_TRACE("page " + std::to_string(i + 1));
      const QString& text = printed.pages[i];
      for (; row < rows.size(); ++row) {
        // The position's line ends with the total it printed.
        const QRegularExpression line(
            QStringLiteral("(?:^|\\n)\\s*%1\\s[^\\n]*\\s([0-9.]+,[0-9]{2})\\s*(?:\\n|$)")
                .arg(QRegularExpression::escape(rows[row].posNr)));
        const auto found = line.match(text);
        if (!found.hasMatch()) break;
        carried += QLocale(QLocale::German).toDouble(found.captured(1));
      }
      const bool shows = !flatRate && i + 1 < n;
      EXPECT_EQ(text.contains(QStringLiteral("Übertrag")), shows) << text.toStdString();
      if (shows) {
        const QRegularExpression value(QStringLiteral("Übertrag\\s+([0-9.,]+)"));
        const auto match = value.match(text);
        ASSERT_TRUE(match.hasMatch());
        EXPECT_EQ(match.captured(1), Amount(carried));
      }
    }
    // Every position found with its total (none shows one at a flat rate).
    if (!flatRate) EXPECT_EQ(row, rows.size());
  }
}

}  // namespace
