// The report engine over small layouts built in code and read back through the layout file codec,
// so that it runs what a layout file holds: the bands of each page in their order, the page
// options, detail bands moved between records, page breaks with their events, the page break
// marker of rich texts, texts running over a page, the end of the data and an element's
// conversion error. The pages are checked as text per page of the written PDF file.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ConvertError.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportFonts.h"
#include "report/core/ReportPainter.h"
#include "report/core/TextHeight.h"

namespace print {
namespace {

using PageWords = std::vector<QStringList>;

QStringList Words(const QString& text) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  return text.split(blanks, Qt::SkipEmptyParts);
}

std::string Show(const PageWords& pages) {
  std::string text;
  for (size_t i = 0; i < pages.size(); ++i)
    text += "\n  page " + std::to_string(i + 1) + ": " + pages[i].join(u' ').toStdString();
  return text;
}

class EngineTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    Reset();
  }
  // A new layout with nothing but its report.
  void Reset() {
    built_ = std::make_unique<TWKLayoutForm>();
    report_ = &built_->AddReport(QStringLiteral("Bericht"));
    // A small page: the body runs from 10 to 90 mm.
    report_->pageLength = 100;
    report_->pageWidth = 100;
    report_->topMargin = report_->bottomMargin = 10;
    report_->leftMargin = report_->rightMargin = 10;
  }

  // A band with a label showing `caption` at its top left.
  template <class Band = TQRBand>
  Band& AddBand(TQRBandType type, const QString& name, double height, const QString& caption) {
    Band& band = built_->AddBand<Band>(*report_, name);
    band.BandType = type;
    band.size.height = height;
    band.size.width = 80;
    if (!caption.isEmpty()) AddLabel(band, name + QStringLiteral("Text"), caption);
    return band;
  }
  TWKLabel& AddLabel(TQRBand& band, const QString& name, const QString& caption) {
    TWKLabel& label = built_->AddElement<TWKLabel>(band, name);
    label.Caption = caption;
    label.size = TQRSize{5, 0, 0, 40};
    return label;
  }

  // The layout written as a file and read back; the engine runs the read one.
  TWKQuickRep& Load() {
    QString error;
    const QString path = dir_.filePath(QStringLiteral("Bericht.FDC"));
    EXPECT_TRUE(WriteLayoutFile(path, *built_, &error)) << error.toStdString();
    loaded_ = std::make_unique<TWKLayoutForm>();
    EXPECT_TRUE(ReadLayoutFile(path, *loaded_, &error)) << error.toStdString();
    EXPECT_NE(loaded_->Report(), nullptr);
    return *loaded_->Report();
  }
  template <class T>
  T& Get(const QString& name) {
    for (const auto& component : loaded_->Components())
      if (component->Name() == name)
        if (auto* found = dynamic_cast<T*>(component.get())) return *found;
    ADD_FAILURE() << "no " << name.toStdString();
    throw std::logic_error("missing component");
  }

  // `count` records; `each` runs for record n (from 1) before it prints.
  static void Records(TWKQuickRep& report, int count, std::function<void(int)> each = {}) {
    auto n = std::make_shared<int>(0);
    report.OnNeedData = [n, count, each](TWKQuickRep&, bool& more) {
      more = ++*n <= count;
      if (more && each) each(*n);
    };
  }

  // The words of each page as the written PDF file shows them.
  PageWords Pdf(const TReportPages& pages) {
    const QString file = dir_.filePath(QStringLiteral("Bericht.pdf"));
    QString error;
    PageWords result;
    EXPECT_TRUE(WriteReportPdf(pages, file, &error)) << error.toStdString();
    for (size_t n = 1; n <= pages.pages.size(); ++n) {
      QProcess pdftotext;
      const QString page = QString::number(n);
      pdftotext.start(QStringLiteral("pdftotext"),
                      {QStringLiteral("-f"), page, QStringLiteral("-l"), page,
                       QStringLiteral("-layout"), file, QStringLiteral("-")});
      EXPECT_TRUE(pdftotext.waitForFinished(30000));
      result.push_back(Words(QString::fromUtf8(pdftotext.readAllStandardOutput())));
    }
    return result;
  }

  QTemporaryDir dir_;
  std::unique_ptr<TWKLayoutForm> built_;
  TWKQuickRep* report_ = nullptr;
  std::unique_ptr<TWKLayoutForm> loaded_;
  TReportEngine engine_;
};

// ---- Bands per page

class BandOrderTest : public EngineTest {
 public:
  // The bands stand in the list in an order unlike their print order: the band types decide.
  // Heights in mm; the body holds 80 mm of which the footer takes 10.
  void Build() {
    AddBand(TQRBandType::rbSummary, QStringLiteral("Summe"), 10, QStringLiteral("SUMME"));
    auto& detail =
        AddBand(TQRBandType::rbDetail, QStringLiteral("Posten"), 10, QStringLiteral("POSTEN"));
    AddBand(TQRBandType::rbPageFooter, QStringLiteral("Fuss"), 10, QStringLiteral("FUSS"));
    auto& groupFooter = AddBand(TQRBandType::rbGroupFooter, QStringLiteral("Gruppenfuss"), 5,
                                QStringLiteral("GRUPPENFUSS"));
    auto& group = AddBand<TQRGroup>(TQRBandType::rbGroupHeader, QStringLiteral("Gruppe"), 5,
                                    QStringLiteral("GRUPPE"));
    group.FooterBand = &groupFooter;
    AddBand(TQRBandType::rbColumnHeader, QStringLiteral("Spalten"), 5, QStringLiteral("SPALTEN"));
    auto& child = AddBand<TQRChildBand>(TQRBandType::rbChild, QStringLiteral("Zusatz"), 5,
                                        QStringLiteral("ZUSATZ"));
    child.ParentBand = &detail;
    AddBand(TQRBandType::rbTitle, QStringLiteral("Titel"), 10, QStringLiteral("TITEL"));
    AddBand(TQRBandType::rbPageHeader, QStringLiteral("Kopf"), 10, QStringLiteral("KOPF"));
    auto& overlay = AddBand(TQRBandType::rbOverlay, QStringLiteral("Hintergrund"), 80,
                            QStringLiteral("HINTERGRUND"));
    // Behind the footer's line, right of its text.
    overlay.Elements().front()->size = TQRSize{5, 50, 75, 20};
  }
};

TEST_F(BandOrderTest, EachPageHoldsItsBandsInPrintOrder) {
  const struct {
    const char* name;
    bool firstPageHeader;
    bool lastPageFooter;
    int records;
    std::vector<const char*> pages;
  } cases[] = {
      // Page 1: header, title, column header, group header; the third record's band ends
      // exactly at the footer, its child band opens page 2.
      {"both options",
       true,
       true,
       4,
       {"KOPF TITEL SPALTEN GRUPPE P1 ZUSATZ P2 ZUSATZ P3 FUSS",
        "KOPF SPALTEN ZUSATZ P4 ZUSATZ GRUPPENFUSS SUMME FUSS"}},
      // Without the header page 1 has room for the third child band too.
      {"no first page header",
       false,
       true,
       4,
       {"TITEL SPALTEN GRUPPE P1 ZUSATZ P2 ZUSATZ P3 ZUSATZ FUSS",
        "KOPF SPALTEN P4 ZUSATZ GRUPPENFUSS SUMME FUSS"}},
      {"no last page footer",
       true,
       false,
       4,
       {"KOPF TITEL SPALTEN GRUPPE P1 ZUSATZ P2 ZUSATZ P3 FUSS",
        "KOPF SPALTEN ZUSATZ P4 ZUSATZ GRUPPENFUSS SUMME"}},
      // No records: no group bands; the only page is first and last.
      {"no records", true, true, 0, {"KOPF TITEL SPALTEN SUMME FUSS"}},
      {"no records, neither option", false, false, 0, {"TITEL SPALTEN SUMME"}},
  };
  Build();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    report_->FirstPageHeader = c.firstPageHeader;
    report_->LastPageFooter = c.lastPageFooter;
    TWKQuickRep& report = Load();
    auto& caption = Get<TWKLabel>(QStringLiteral("PostenText"));
    Records(report, c.records, [&](int n) { caption.Caption = QStringLiteral("P%1").arg(n); });
    const TReportPages pages = engine_.Run(report);
    EXPECT_TRUE(engine_.DataEnded());

    PageWords expected;
    for (const char* page : c.pages) expected.push_back(Words(QString::fromUtf8(page)));
    PageWords printed = Pdf(pages);
    for (QStringList& words : printed) {
      // The overlay is drawn first of all, behind the page.
      EXPECT_EQ(words.removeAll(QStringLiteral("HINTERGRUND")), 1);
    }
    EXPECT_EQ(printed, expected) << Show(printed);
    for (const TReportPage& page : pages.pages) {
      ASSERT_FALSE(page.items.empty());
      EXPECT_EQ(page.items.front().text, QStringLiteral("HINTERGRUND"));
      EXPECT_EQ(page.width, 1000);
      EXPECT_EQ(page.height, 1000);
    }
  }
}

TEST_F(EngineTest, TheDetailBandIsTheFirstOfTheListAtEachRecord) {
  AddBand(TQRBandType::rbDetail, QStringLiteral("A"), 5, QStringLiteral("A"));
  AddBand(TQRBandType::rbDetail, QStringLiteral("C"), 5, QStringLiteral("C"));
  TWKLayoutForm storeBuilt;
  TWKQuickRep& storeReport = storeBuilt.AddReport(QStringLiteral("Ablage"));
  TQRBand& parked = storeBuilt.AddBand<TQRBand>(storeReport, QStringLiteral("B"));
  parked.BandType = TQRBandType::rbDetail;
  parked.size.height = 5;
  storeBuilt.AddElement<TWKLabel>(parked, QStringLiteral("BText")).Caption = QStringLiteral("B");
  QString error;
  const QString storePath = dir_.filePath(QStringLiteral("Ablage.FDC"));
  ASSERT_TRUE(WriteLayoutFile(storePath, storeBuilt, &error)) << error.toStdString();
  TWKLayoutForm storeForm;
  ASSERT_TRUE(ReadLayoutFile(storePath, storeForm, &error)) << error.toStdString();
  TWKQuickRep& store = *storeForm.Report();
  TQRBand& b = *store.Bands().front();

  TWKQuickRep& report = Load();
  TQRBand& a = Get<TQRBand>(QStringLiteral("A"));
  TQRBand& c = Get<TQRBand>(QStringLiteral("C"));
  for (TWKLabel* label :
       {&Get<TWKLabel>(QStringLiteral("AText")), &Get<TWKLabel>(QStringLiteral("CText")),
        dynamic_cast<TWKLabel*>(b.Elements().front())})
    label->OnPrint = [this](TWKCustomLabel&, QString& value) {
      value += QString::number(engine_.DetailNumber());
    };
  Records(report, 5, [&](int n) {
    if (n == 3) {
      store.AppendBand(a);  // parked: C is first now
      report.AppendBand(b);
    }
    if (n == 4) report.RemoveBand(c);
    if (n == 5) report.AppendBand(a);  // behind B
  });
  const PageWords printed = Pdf(engine_.Run(report));
  EXPECT_EQ(printed, PageWords{Words(QStringLiteral("A1 A2 C3 B4 B5"))}) << Show(printed);
}

// ---- Page breaks and their events

class PageBreakTest : public EngineTest {
 public:
  void Build(double detailHeight) {
    AddBand(TQRBandType::rbPageHeader, QStringLiteral("Kopf"), 10, QStringLiteral("KOPF"));
    AddBand(TQRBandType::rbDetail, QStringLiteral("Posten"), detailHeight, QStringLiteral("P"));
    AddBand(TQRBandType::rbPageFooter, QStringLiteral("Fuss"), 10, QStringLiteral("FUSS"));
    report_->FirstPageHeader = true;
    report_->LastPageFooter = true;
  }

  // Binds a log line to every event.
  void Log(TWKQuickRep& report) {
    const auto page = [this] { return QString::number(engine_.PageNumber()); };
    report.OnStartPage = [=, this](TWKQuickRep&) { log_ << QStringLiteral("Start ") + page(); };
    report.OnEndPage = [=, this](TWKQuickRep&) {
      log_ << QStringLiteral("Ende ") + page() +
                  (engine_.DataEnded() ? QStringLiteral(" letzte") : QString());
    };
    for (const char* name : {"Kopf", "Fuss", "Posten"}) {
      TQRBand& band = Get<TQRBand>(QString::fromLatin1(name));
      band.BeforePrint = [=, this](TQRBand& sender, bool&) {
        // A record's band tells the room left above the footer, in mm.
        log_ << sender.Name() + QStringLiteral(" ") + page() +
                    (sender.Name() == u"Posten"
                         ? QStringLiteral(" frei %1").arg(qRound(engine_.FreeSpace() / 10))
                         : QString());
      };
      band.NewPageForced = [=, this](TQRBand& sender) {
        log_ << QStringLiteral("Neue Seite ") + page() + QStringLiteral(" durch ") + sender.Name();
      };
    }
  }

  QStringList log_;
};

TEST_F(PageBreakTest, BandsThatDoNotFitOrForceANewPageFinishThePageFirst) {
  const struct {
    const char* name;
    double detailHeight;
    // Before record n prints; n is the record.
    std::function<void(PageBreakTest&, int)> each;
    std::vector<const char*> pages;
    std::vector<const char*> log;
  } cases[] = {
      // Two 30 mm records fill the 60 mm between header and footer, the third does not fit.
      {"overflow",
       30,
       {},
       {"KOPF P1 P2 FUSS", "KOPF P3 FUSS"},
       {"Start 1", "Kopf 1", "Posten 1 frei 60", "Posten 1 frei 30", "Posten 1 frei 0", "Ende 1",
        "Fuss 1", "Start 2", "Kopf 2", "Neue Seite 2 durch Posten", "Ende 2 letzte", "Fuss 2"}},
      {"ForceNewPage",
       10,
       [](PageBreakTest& t, int n) {
         t.Get<TQRBand>(QStringLiteral("Posten")).ForceNewPage = n == 2;
       },
       {"KOPF P1 FUSS", "KOPF P2 P3 FUSS"},
       {"Start 1", "Kopf 1", "Posten 1 frei 60", "Posten 1 frei 50", "Ende 1", "Fuss 1", "Start 2",
        "Kopf 2", "Neue Seite 2 durch Posten", "Posten 2 frei 50", "Ende 2 letzte", "Fuss 2"}},
      // The first band of a page does not break it again.
      {"ForceNewPage at the top of a page",
       10,
       [](PageBreakTest& t, int) { t.Get<TQRBand>(QStringLiteral("Posten")).ForceNewPage = true; },
       {"KOPF P1 FUSS", "KOPF P2 FUSS", "KOPF P3 FUSS"},
       {"Start 1", "Kopf 1", "Posten 1 frei 60", "Posten 1 frei 50", "Ende 1", "Fuss 1", "Start 2",
        "Kopf 2", "Neue Seite 2 durch Posten", "Posten 2 frei 50", "Ende 2", "Fuss 2", "Start 3",
        "Kopf 3", "Neue Seite 3 durch Posten", "Ende 3 letzte", "Fuss 3"}},
      // A band's event asks for a new page: no band forced it. Asked for while a page begins, it
      // is not heeded.
      {"NewPage from an event",
       10,
       [](PageBreakTest& t, int n) {
         if (n != 1) return;
         TQRBand& band = t.Get<TQRBand>(QStringLiteral("Posten"));
         band.AfterPrint = [&t](TQRBand&, bool) {
           if (t.engine_.DetailNumber() == 1) t.engine_.NewPage();
         };
         TWKQuickRep& report = t.Get<TWKQuickRep>(QStringLiteral("Bericht"));
         report.OnStartPage = [&t, start = report.OnStartPage](TWKQuickRep& sender) {
           start(sender);
           t.engine_.NewPage();
         };
       },
       {"KOPF P1 FUSS", "KOPF P2 P3 FUSS"},
       {"Start 1", "Kopf 1", "Posten 1 frei 60", "Ende 1", "Fuss 1", "Start 2", "Kopf 2",
        "Posten 2 frei 60", "Posten 2 frei 50", "Ende 2 letzte", "Fuss 2"}},
      // The page end swaps in a footer of 40 mm, which does not fit under the second record: it
      // prints at the bottom of a page of its own.
      {"footer too high",
       30,
       [](PageBreakTest& t, int n) {
         if (n == 1)
           t.Get<TWKQuickRep>(QStringLiteral("Bericht")).OnEndPage = [&t](TWKQuickRep&) {
             t.log_ << QStringLiteral("Ende ") + QString::number(t.engine_.PageNumber());
             t.Get<TQRBand>(QStringLiteral("Fuss")).size.height =
                 t.engine_.PageNumber() == 1 ? 40 : 10;
           };
       },
       {"KOPF P1 P2", "KOPF FUSS", "KOPF P3 FUSS"},
       {"Start 1", "Kopf 1", "Posten 1 frei 60", "Posten 1 frei 30", "Posten 1 frei 0", "Ende 1",
        "Fuss 1", "Start 2", "Kopf 2", "Start 3", "Kopf 3", "Neue Seite 3 durch Posten", "Ende 3",
        "Fuss 3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Build(c.detailHeight);
    TWKQuickRep& report = Load();
    log_.clear();
    Log(report);
    Get<TWKLabel>(QStringLiteral("PostenText")).OnPrint = [this](TWKCustomLabel&, QString& value) {
      value += QString::number(engine_.DetailNumber());
    };
    Records(report, 3, [&](int n) {
      if (c.each) c.each(*this, n);
    });
    const PageWords printed = Pdf(engine_.Run(report));
    PageWords expected;
    for (const char* page : c.pages) expected.push_back(Words(QString::fromUtf8(page)));
    EXPECT_EQ(printed, expected) << Show(printed);
    QStringList log;
    for (const char* line : c.log) log << QString::fromUtf8(line);
    EXPECT_EQ(log_, log) << log_.join(u'|').toStdString();
  }
}

TEST_F(EngineTest, PagesTakeTheReportsPaperTurnedByItsOrientation) {
  const struct {
    TPrinterOrientation orientation;
    double width, length;
    double pageWidth, pageHeight;
  } cases[] = {
      {TPrinterOrientation::poPortrait, 210, 297, 2100, 2970},
      {TPrinterOrientation::poLandscape, 210, 297, 2970, 2100},
      // Stored already turned.
      {TPrinterOrientation::poLandscape, 297, 210, 2970, 2100},
  };
  TQRBand& band = AddBand(TQRBandType::rbDetail, QStringLiteral("Posten"), 5, QString());
  TWKLabel& label = AddLabel(band, QStringLiteral("Rechts"), QStringLiteral("Rand"));
  label.look.AlignToBand = true;
  label.look.Alignment = TAlignment::taRightJustify;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pageWidth);
    report_->orientation = c.orientation;
    report_->pageWidth = c.width;
    report_->pageLength = c.length;
    TWKQuickRep& report = Load();
    Records(report, 1);
    const TReportPages pages = engine_.Run(report);
    ASSERT_EQ(pages.pages.size(), 1u);
    EXPECT_EQ(pages.pages[0].width, c.pageWidth);
    EXPECT_EQ(pages.pages[0].height, c.pageHeight);
    // The band ends at the right margin (10 mm) of the turned page.
    ASSERT_EQ(pages.pages[0].items.size(), 1u);
    EXPECT_NEAR(pages.pages[0].items[0].rect.right(), c.pageWidth - 100, 0.01);
  }
}

// ---- Rich texts

class RichTextPageTest : public EngineTest {
 public:
  // A header, a detail band holding a rich text across the page and a footer.
  void Build() {
    AddBand(TQRBandType::rbPageHeader, QStringLiteral("Kopf"), 10, QStringLiteral("KOPF"));
    TQRBand& band = AddBand(TQRBandType::rbDetail, QStringLiteral("Text"), 10, QString());
    built_->AddElement<TWKRichText>(band, QStringLiteral("Langtext")).size = TQRSize{10, 0, 0, 80};
    AddBand(TQRBandType::rbSummary, QStringLiteral("Summe"), 5, QStringLiteral("SUMME"));
    AddBand(TQRBandType::rbPageFooter, QStringLiteral("Fuss"), 10, QStringLiteral("FUSS"));
    report_->FirstPageHeader = report_->LastPageFooter = true;
  }
  // One record whose rich text is `lines`; the element's own text is emptied before a run, so
  // the record sets it.
  TWKQuickRep& LoadWithText(const QStringList& lines) {
    TWKQuickRep& report = Load();
    auto& text = Get<TWKRichText>(QStringLiteral("Langtext"));
    Records(report, 1, [&text, lines](int) { text.Lines = lines; });
    auto& band = Get<TQRBand>(QStringLiteral("Text"));
    band.NewPageForced = [this](TQRBand&) { forced_.push_back(engine_.PageNumber()); };
    return report;
  }
  // The recorded text items of a page that are words of the rich text.
  static std::vector<const TPageItem*> TextRuns(const TReportPage& page) {
    std::vector<const TPageItem*> runs;
    for (const TPageItem& item : page.items)
      if (item.kind == TPageItemKind::Text && item.text.startsWith(u'Z')) runs.push_back(&item);
    return runs;
  }

  std::vector<int> forced_;
};

TEST_F(RichTextPageTest, ThePageBreakMarkerBreaksAsTheBandsEventDecides) {
  enum class Feed { Unassigned, Yes, No };
  const struct {
    const char* name;
    const char* text;
    bool breakPending;
    Feed feed;
    int asked;
    std::vector<const char*> pages;
  } cases[] = {
      {"no marker", "ZEINS ZZWEI", false, Feed::Yes, 0, {"KOPF ZEINS ZZWEI SUMME FUSS"}},
      // A break held back: the text with the marker prints nothing, the band stays.
      {"break pending", "ZEINS^FFZZWEI", true, Feed::Yes, 0, {"KOPF SUMME FUSS"}},
      {"event says feed",
       "ZEINS^FFZZWEI",
       false,
       Feed::Yes,
       1,
       {"KOPF ZEINS FUSS", "KOPF ZZWEI SUMME FUSS"}},
      {"event says no feed", "ZEINS^FFZZWEI", false, Feed::No, 1, {"KOPF ZEINS SUMME FUSS"}},
      {"no event",
       "ZEINS^FFZZWEI",
       false,
       Feed::Unassigned,
       0,
       {"KOPF ZEINS FUSS", "KOPF ZZWEI SUMME FUSS"}},
      // Marker at the end: the new page begins, with nothing of the text on it.
      {"marker ends the text",
       "ZEINS^FF",
       false,
       Feed::Yes,
       1,
       {"KOPF ZEINS FUSS", "KOPF SUMME FUSS"}},
      // The rest is a text of its own: its marker breaks again.
      {"two markers",
       "ZEINS^FFZZWEI^FFZDREI",
       false,
       Feed::Yes,
       2,
       {"KOPF ZEINS FUSS", "KOPF ZZWEI FUSS", "KOPF ZDREI SUMME FUSS"}},
      // Only the exact marker counts.
      {"lower case", "ZEINS^ffZZWEI", false, Feed::Yes, 0, {"KOPF ZEINS^ffZZWEI SUMME FUSS"}},
  };
  Build();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forced_.clear();
    TWKQuickRep& report = LoadWithText({QString::fromUtf8(c.text)});
    report.BreakPending = c.breakPending;
    int asked = 0;
    if (c.feed != Feed::Unassigned)
      Get<TQRBand>(QStringLiteral("Text")).BeforePrintFF = [&](TQRBand& sender, bool& ff) {
        EXPECT_EQ(sender.Name(), QStringLiteral("Text"));
        EXPECT_TRUE(ff);
        ++asked;
        ff = c.feed == Feed::Yes;
      };
    const TReportPages pages = engine_.Run(report);
    PageWords expected;
    for (const char* page : c.pages) expected.push_back(Words(QString::fromUtf8(page)));
    const PageWords printed = Pdf(pages);
    EXPECT_EQ(printed, expected) << Show(printed);
    EXPECT_EQ(asked, c.asked);
    // Every page after the first was forced by the text's band, once the page had begun.
    std::vector<int> forced;
    for (int page = 2; page <= int(pages.pages.size()); ++page) forced.push_back(page);
    EXPECT_EQ(forced_, forced);
    for (const TReportPage& page : pages.pages) {
      for (const TPageItem& item : page.items) EXPECT_FALSE(item.text.contains(u"^FF"));
      // The rest of the text stands at the new page's position, under the header.
      if (&page != &pages.pages.front() && !TextRuns(page).empty()) {
        EXPECT_NEAR(TextRuns(page).front()->rect.top(), 200, 0.5);
      }
    }
  }
}

TEST_F(RichTextPageTest, ARichTextThatDoesNotFitGoesOnAfterTheNextPagesHeader) {
  Build();
  QStringList lines;
  for (int i = 1; i <= 35; ++i) lines << QStringLiteral("Z%1").arg(i, 2, 10, QLatin1Char('0'));
  const TReportPages pages = engine_.Run(LoadWithText(lines));
  ASSERT_EQ(pages.pages.size(), 3u);
  EXPECT_EQ(forced_, (std::vector<int>{2, 3}));

  // Every line once, in order, each page's share under its header and above its footer.
  const PageWords printed = Pdf(pages);
  QStringList all;
  for (size_t i = 0; i < printed.size(); ++i) {
    SCOPED_TRACE(i + 1);
    QStringList words = printed[i];
    ASSERT_GE(words.size(), 3);
    EXPECT_EQ(words.takeFirst(), QStringLiteral("KOPF"));
    EXPECT_EQ(words.takeLast(), QStringLiteral("FUSS"));
    if (i + 1 == printed.size()) {
      EXPECT_EQ(words.takeLast(), QStringLiteral("SUMME"));
    }
    all << words;
    const std::vector<const TPageItem*> runs = TextRuns(pages.pages[i]);
    ASSERT_FALSE(runs.empty());
    EXPECT_NEAR(runs.front()->rect.top(), 200, 0.5);
    if (i + 1 < printed.size()) {
      // Full pages: the next line would not have fitted above the footer (at 80 mm).
      EXPECT_LE(runs.back()->rect.bottom(), 800 + 0.5);
      EXPECT_GT(runs.back()->rect.bottom() + runs.back()->rect.height(), 800 - 0.5);
    }
  }
  EXPECT_EQ(all, lines);
}

TEST_F(RichTextPageTest, AStretchedBandIsAsHighAsTheTextHeightFunctionMeasures) {
  Build();
  const QStringList lines = {QStringLiteral("Zeile eins"), QString(),
                             QStringLiteral("Zeile drei ist so lang, dass sie am Rand der "
                                            "Spalte umbricht und weiterläuft")};
  const TReportPages pages = engine_.Run(LoadWithText(lines));
  ASSERT_EQ(pages.pages.size(), 1u);
  const TPageItem* summary = nullptr;
  for (const TPageItem& item : pages.pages[0].items)
    if (item.text == u"SUMME") summary = &item;
  ASSERT_NE(summary, nullptr);
  // The text starts under the header (20 mm); the element is 80 mm wide.
  const double points = TextHeight(lines.join(u'\n'), ReportFont(TWKFont{}), 80 / 25.4 * 72);
  EXPECT_GT(points, 4 * 10.0);
  EXPECT_NEAR(summary->rect.top(), 200 + points * 254 / 72, 0.01);
}

TEST_F(EngineTest, ARecordsRichTextPrintsInTheElementsFontOnePixelLarger) {
  VAccessTestDir data(std::vector<std::string>{});
  data.CreateDataFile("POS_Table");
  TVAccess pos("DBPOS");
  pos.SetTableName("POS_Table");
  pos.SetDdfPath(data.Path());
  ASSERT_EQ(pos.Open(), 0);
  pos.Clear();
  pos.SetFieldValue("POSBEZ1", std::string("Kabelkanal"));
  pos.SetFieldValue("POSBEZ2", std::string("weiß, 60 x 40"));

  TQRBand& band = AddBand(TQRBandType::rbDetail, QStringLiteral("Posten"), 5, QString());
  auto& text = built_->AddElement<TWKRichText>(band, QStringLiteral("Kurztext"));
  text.DocBaseName = QStringLiteral("Positions-Text");
  text.KurzText = true;
  text.size = TQRSize{5, 0, 0, 80};
  text.look.Font = TWKFont{QStringLiteral("Arial"), -13, fsBold, 0x0000FF};
  text.look.ParentFont = false;
  TWKQuickRep& report = Load();
  Get<TWKRichText>(QStringLiteral("Kurztext")).VAccess = &pos;
  Records(report, 1);
  const TReportPages pages = engine_.Run(report);
  ASSERT_EQ(pages.pages.size(), 1u);
  QStringList texts;
  for (const TPageItem& item : pages.pages[0].items) {
    texts << item.text;
    // 14 pixels of 96 dpi; the family as drawn.
    EXPECT_NEAR(item.font.pointSize, 10.5, 1e-9);
    EXPECT_EQ(item.font.family, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(item.font.style, fsBold);
    EXPECT_EQ(item.font.color, 0x0000FF);
  }
  EXPECT_EQ(texts, (QStringList{QStringLiteral("Kabelkanal"), QStringLiteral("weiß, 60 x 40")}));
  ASSERT_EQ(pages.pages[0].items.size(), 2u);
  // Two lines of a 10.5 point font, one under the other.
  const QRectF first = pages.pages[0].items[0].rect;
  const QRectF second = pages.pages[0].items[1].rect;
  EXPECT_GT(first.height(), 10.5 * 254 / 72);
  EXPECT_NEAR(second.top() - first.top(), first.height(), first.height() * 0.25);
}

// ---- The end of a run

TEST_F(EngineTest, DataEndedTellsWhetherTheRecordsRanOut) {
  const struct {
    const char* name;
    bool cancel;
    bool handler;
    int records;
    size_t pages;
    bool dataEnded;
    int asked;
  } cases[] = {
      {"records", false, true, 3, 1, true, 4},
      {"no records", false, true, 0, 1, true, 1},
      // Without an OnNeedData handler there are no records.
      {"no handler", false, false, 0, 1, true, 0},
      {"cancelled", true, true, 3, 0, false, 0},
  };
  AddBand(TQRBandType::rbDetail, QStringLiteral("Posten"), 5, QStringLiteral("P"));
  AddBand(TQRBandType::rbSummary, QStringLiteral("Summe"), 5, QStringLiteral("SUMME"));
  report_->reportTitle = QStringLiteral("Kundenliste");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TWKQuickRep& report = Load();
    int asked = 0;
    std::vector<bool> entries;
    if (c.handler)
      report.OnNeedData = [&](TWKQuickRep&, bool& more) {
        entries.push_back(more);
        more = ++asked <= c.records;
        // The data have not run out while records still come.
        EXPECT_FALSE(engine_.DataEnded());
      };
    report.BeforePrint = [&](TWKQuickRep&, bool& print) {
      EXPECT_TRUE(print);
      print = !c.cancel;
    };
    const TReportPages pages = engine_.Run(report);
    EXPECT_EQ(pages.pages.size(), c.pages);
    EXPECT_EQ(engine_.DataEnded(), c.dataEnded);
    EXPECT_EQ(asked, c.asked);
    // "More data" comes true into the first call only.
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i], i == 0) << i;
    EXPECT_EQ(pages.title, QStringLiteral("Kundenliste"));
    if (!c.cancel) {
      EXPECT_EQ(Pdf(pages).front().count(QStringLiteral("P")), c.records) << Show(Pdf(pages));
    }
  }
}

TEST_F(EngineTest, AnElementsConversionErrorEndsTheRun) {
  VAccessTestDir data(std::vector<std::string>{});
  data.CreateDataFile("POS_Table");
  TVAccess pos("DBPOS");
  pos.SetTableName("POS_Table");
  pos.SetDdfPath(data.Path());
  ASSERT_EQ(pos.Open(), 0);
  pos.Clear();
  pos.SetFieldValue("POSBEZ1", std::string("ab.cd.ef"));

  TQRBand& band = AddBand(TQRBandType::rbDetail, QStringLiteral("Posten"), 5, QString());
  auto& date = built_->AddElement<TWKDBLabel>(band, QStringLiteral("Datum"));
  date.VAFieldName = QStringLiteral("PosBez1");
  date.Datatype = TPictureDataType::pftDate;
  date.size = TQRSize{5, 0, 0, 30};
  TWKQuickRep& report = Load();
  Get<TWKDBLabel>(QStringLiteral("Datum")).VAccess = &pos;
  int afterPrint = 0;
  Get<TQRBand>(QStringLiteral("Posten")).AfterPrint = [&](TQRBand&, bool) { ++afterPrint; };
  Records(report, 3);
  try {
    engine_.Run(report);
    ADD_FAILURE() << "the run went on";
  } catch (const EConvertError& error) {
    EXPECT_EQ(QString::fromStdString(error.what()),
              QStringLiteral("'ab.cd.ef' ist kein gültiges Datum"));
  }
  EXPECT_EQ(afterPrint, 0);
  EXPECT_FALSE(engine_.DataEnded());

  // A date the field holds prints.
  pos.SetFieldValue("POSBEZ1", std::string("24.12.23"));
  Records(report, 1);
  EXPECT_EQ(Pdf(engine_.Run(report)), PageWords{QStringList{QStringLiteral("24.12.2023")}});
}

// ---- Elements on the page

TEST_F(EngineTest, LabelsTakeTheirPlaceByTheirSizingOptions) {
  // The band starts at the top margin (10 mm); the label's box is 10 to 40 mm from the page's
  // left edge plus the margin: 200 to 500 tenths, its top 2 mm into the band.
  const QString longText = QStringLiteral("eins zwei drei vier fünf sechs sieben acht neun zehn");
  const struct {
    const char* name;
    bool autoSize, wordWrap, autoStretch, alignToBand;
    TAlignment alignment;
    bool longCaption;
    double left, right;  // of every line; -1: the text's width decides that edge
    int lines;           // -1: as many as the text needs (at least 3)
    bool bandGrows;
  } cases[] = {
      {"auto size, left", true, true, false, false, TAlignment::taLeftJustify, false, 200, -1, 1,
       false},
      {"auto size, right", true, true, false, false, TAlignment::taRightJustify, false, -1, 500, 1,
       false},
      {"fixed, aligned to the band's right edge", false, false, false, true,
       TAlignment::taRightJustify, false, 600, 900, 1, false},
      {"fixed, aligned to the band's left edge", false, false, false, true,
       TAlignment::taLeftJustify, false, 100, 400, 1, false},
      // Wrapped in a 5 mm box: what starts below the box is not printed.
      {"word wrap", false, true, false, false, TAlignment::taLeftJustify, true, 200, 500, 2, false},
      {"word wrap, auto stretch", false, true, true, false, TAlignment::taLeftJustify, true, 200,
       500, -1, true},
      // Auto size does not wrap: one line as wide as the text.
      {"auto size, long", true, true, false, false, TAlignment::taLeftJustify, true, 200, -1, 1,
       false},
  };
  TQRBand& band = AddBand(TQRBandType::rbDetail, QStringLiteral("Posten"), 10, QString());
  TWKLabel& label = AddLabel(band, QStringLiteral("Etikett"), QString());
  label.size = TQRSize{5, 10, 2, 30};
  label.look.ParentFont = false;
  AddBand(TQRBandType::rbSummary, QStringLiteral("Summe"), 5, QStringLiteral("NACH"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    label.look.AutoSize = c.autoSize;
    label.look.WordWrap = c.wordWrap;
    label.look.AutoStretch = c.autoStretch;
    label.look.AlignToBand = c.alignToBand;
    label.look.Alignment = c.alignment;
    label.Caption = c.longCaption ? longText : QStringLiteral("Ab");
    TWKQuickRep& report = Load();
    Records(report, 1);
    const TReportPages pages = engine_.Run(report);
    ASSERT_EQ(pages.pages.size(), 1u);
    std::vector<const TPageItem*> lines;
    const TPageItem* after = nullptr;
    for (const TPageItem& item : pages.pages[0].items) {
      if (item.kind != TPageItemKind::Text) continue;
      (item.text == u"NACH" ? after : lines.emplace_back()) = &item;
    }
    ASSERT_FALSE(lines.empty());
    ASSERT_NE(after, nullptr);
    if (c.lines > 0) {
      EXPECT_EQ(int(lines.size()), c.lines);
    } else {
      EXPECT_GE(lines.size(), 3u);
    }
    QStringList words;
    for (const TPageItem* line : lines) {
      words << Words(line->text);
      if (c.left >= 0) {
        EXPECT_NEAR(line->rect.left(), c.left, 0.01) << line->text.toStdString();
      }
      if (c.right >= 0) {
        EXPECT_NEAR(line->rect.right(), c.right, 0.01) << line->text.toStdString();
      }
      EXPECT_EQ(line->alignment, c.alignment);
      EXPECT_EQ(line->brushColor, kClWhite);
    }
    EXPECT_NEAR(lines.front()->rect.top(), 120, 0.01);
    if (c.lines < 0) {
      EXPECT_EQ(words, Words(longText));
    }
    // The next band follows the band (10 mm), stretched to the label's last line when it grows.
    const double bandBottom = c.bandGrows ? lines.back()->rect.bottom() : 200;
    if (c.bandGrows) {
      EXPECT_GT(bandBottom, 200);
    }
    EXPECT_NEAR(after->rect.top(), bandBottom, 0.01);
  }
}

TEST_F(EngineTest, SystemDataShowThePageTheirBandLandsOn) {
  TQRBand& header = AddBand(TQRBandType::rbPageHeader, QStringLiteral("Kopf"), 10, QString());
  TQRBand& detail = AddBand(TQRBandType::rbDetail, QStringLiteral("Posten"), 30, QString());
  TQRBand& footer = AddBand(TQRBandType::rbPageFooter, QStringLiteral("Fuss"), 10, QString());
  report_->FirstPageHeader = report_->LastPageFooter = true;
  report_->reportTitle = QStringLiteral("Lagerliste");
  const auto add = [&](TQRBand& band, const char* name, TQRSysDataType data, const char* text,
                       double left) {
    auto& element = built_->AddElement<TWKSysData>(band, QString::fromLatin1(name));
    element.Data = data;
    element.Text = QString::fromUtf8(text);
    element.size = TQRSize{5, left, 0, 30};
  };
  add(header, "Titel", TQRSysDataType::qrsReportTitle, "", 0);
  add(detail, "Nummer", TQRSysDataType::qrsDetailNo, "Nr. ", 0);
  add(detail, "Blatt", TQRSysDataType::qrsPageNumber, "auf Seite ", 40);
  add(footer, "Seite", TQRSysDataType::qrsPageNumber, "Seite ", 0);
  add(footer, "Datum", TQRSysDataType::qrsDate, "", 40);
  // A page feed of the designer prints neither its marker nor the title.
  add(detail, "Vorschub", kPageFeedData, "^FF", 80);
  TWKQuickRep& report = Load();
  Records(report, 3);
  const PageWords printed = Pdf(engine_.Run(report));
  const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
  // The third record is made on page 1 and does not fit: it shows page 2.
  const PageWords expected = {
      Words(QStringLiteral("Lagerliste Nr. 1 auf Seite 1 Nr. 2 auf Seite 1 Seite 1 ") + today),
      Words(QStringLiteral("Lagerliste Nr. 3 auf Seite 2 Seite 2 ") + today)};
  EXPECT_EQ(printed, expected) << Show(printed);
}

TEST_F(EngineTest, ComputedFieldsPrintTheirLiteralOrWhatTheirEventGives) {
  const struct {
    const char* expression;
    bool handler;
    const char* printed;
  } cases[] = {
      {"'Gesamt'", false, "Gesamt"},
      {" 'Peter''s' ", false, "Peter's"},
      {"SUM(Betrag)", false, ""},
      {"SUM(Betrag)", true, "[]1.234,50"},
      {"'Summe:'", true, "[Summe:]1.234,50"},
  };
  TQRBand& band = AddBand(TQRBandType::rbDetail, QStringLiteral("Posten"), 5, QString());
  auto& expr = built_->AddElement<TWKExpr>(band, QStringLiteral("Betrag"));
  expr.size = TQRSize{5, 0, 0, 50};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    expr.Expression = QString::fromUtf8(c.expression);
    TWKQuickRep& report = Load();
    if (c.handler)
      Get<TWKExpr>(QStringLiteral("Betrag")).OnPrint = [](TWKCustomExpr&, QString& value) {
        value = u'[' + value + QStringLiteral("]1.234,50");
      };
    Records(report, 1);
    const TReportPages pages = engine_.Run(report);
    ASSERT_EQ(pages.pages.size(), 1u);
    QStringList texts;
    for (const TPageItem& item : pages.pages[0].items) texts << item.text;
    EXPECT_EQ(texts, *c.printed ? QStringList{QString::fromUtf8(c.printed)} : QStringList{});
  }
}

TEST_F(EngineTest, ShapesAndPicturesFillTheirBoxes) {
  // Boxes from 20 to 50 mm across (page margin 10 plus 10), 12 to 32 mm down (margin plus 2).
  const QRectF box(200, 120, 300, 200);
  TQRBand& band = AddBand(TQRBandType::rbDetail, QStringLiteral("Posten"), 40, QString());
  const struct {
    TQRShapeType shape;
    std::vector<std::pair<TPageItemKind, QRectF>> items;
  } shapes[] = {
      {TQRShapeType::qrsRectangle, {{TPageItemKind::Rectangle, box}}},
      {TQRShapeType::qrsCircle, {{TPageItemKind::Ellipse, box}}},
      {TQRShapeType::qrsVertLine, {{TPageItemKind::Line, QRectF(350, 120, 0, 200)}}},
      {TQRShapeType::qrsHorLine, {{TPageItemKind::Line, QRectF(200, 220, 300, 0)}}},
      {TQRShapeType::qrsTopAndBottom,
       {{TPageItemKind::Line, QRectF(200, 120, 300, 0)},
        {TPageItemKind::Line, QRectF(200, 320, 300, 0)}}},
      {TQRShapeType::qrsRightAndLeft,
       {{TPageItemKind::Line, QRectF(200, 120, 0, 200)},
        {TPageItemKind::Line, QRectF(500, 120, 0, 200)}}},
  };
  auto& shape = built_->AddElement<TWKShape>(band, QStringLiteral("Form"));
  shape.size = TQRSize{20, 10, 2, 30};
  shape.penWidth = 2;
  shape.penColor = 0x0000FF;
  shape.brushColor = 0x00FF00;
  for (const auto& c : shapes) {
    SCOPED_TRACE(int(c.shape));
    shape.Shape = c.shape;
    TWKQuickRep& report = Load();
    Records(report, 1);
    const TReportPages pages = engine_.Run(report);
    ASSERT_EQ(pages.pages.size(), 1u);
    const std::vector<TPageItem>& items = pages.pages[0].items;
    ASSERT_EQ(items.size(), c.items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].kind, c.items[i].first);
      EXPECT_EQ(items[i].rect, c.items[i].second);
      EXPECT_EQ(items[i].penColor, 0x0000FF);
      EXPECT_NEAR(items[i].penWidth, 2 * 254.0 / 96, 1e-9);
      if (c.items[i].first != TPageItemKind::Line) {
        EXPECT_EQ(items[i].brushColor, 0x00FF00);
      }
    }
  }

  // A picture of 20 x 10 pixels at 1 mm each.
  Reset();
  TQRBand& pictureBand = AddBand(TQRBandType::rbDetail, QStringLiteral("Bild"), 40, QString());
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(Qt::red);
  image.setPixelColor(0, 0, Qt::blue);
  image.setDotsPerMeterX(1000);
  image.setDotsPerMeterY(1000);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  auto& picture = built_->AddElement<TWKImage>(pictureBand, QStringLiteral("Logo"));
  picture.Picture = TWKPicture{QStringLiteral("PNG"), png};
  const struct {
    const char* name;
    bool stretch, center, autoSize;
    TQRSize size;
    QRectF rect;
    QSize pixels;
  } pictures[] = {
      {"stretched", true, false, false, TQRSize{20, 10, 2, 30}, box, QSize(20, 10)},
      {"centred", false, true, false, TQRSize{20, 10, 2, 30}, QRectF(250, 170, 200, 100),
       QSize(20, 10)},
      {"own size", false, false, true, TQRSize{5, 10, 2, 5}, QRectF(200, 120, 200, 100),
       QSize(20, 10)},
      // Cut to the box.
      {"in a small box", false, false, false, TQRSize{5, 10, 2, 10}, QRectF(200, 120, 100, 50),
       QSize(10, 5)},
  };
  for (const auto& c : pictures) {
    SCOPED_TRACE(c.name);
    picture.Stretch = c.stretch;
    picture.Center = c.center;
    picture.AutoSize = c.autoSize;
    picture.size = c.size;
    TWKQuickRep& report = Load();
    Records(report, 1);
    const TReportPages pages = engine_.Run(report);
    ASSERT_EQ(pages.pages.size(), 1u);
    ASSERT_EQ(pages.pages[0].items.size(), 1u);
    const TPageItem& item = pages.pages[0].items[0];
    EXPECT_EQ(item.kind, TPageItemKind::Image);
    EXPECT_TRUE(std::abs(item.rect.left() - c.rect.left()) < 0.01 &&
                std::abs(item.rect.top() - c.rect.top()) < 0.01 &&
                std::abs(item.rect.width() - c.rect.width()) < 0.01 &&
                std::abs(item.rect.height() - c.rect.height()) < 0.01)
        << item.rect.left() << " " << item.rect.top() << " " << item.rect.width() << " "
        << item.rect.height();
    EXPECT_EQ(item.image.size(), c.pixels);
    EXPECT_EQ(item.image.pixelColor(0, 0), QColor(Qt::blue));
  }
}

TEST_F(EngineTest, ABarcodePrintsItsFieldInItsBoxAndNothingForAnEmptyField) {
  VAccessTestDir data(std::vector<std::string>{});
  data.CreateDataFile("POS_Table");
  TVAccess pos("DBPOS");
  pos.SetTableName("POS_Table");
  pos.SetDdfPath(data.Path());
  ASSERT_EQ(pos.Open(), 0);

  TQRBand& band = AddBand(TQRBandType::rbDetail, QStringLiteral("Posten"), 30, QString());
  auto& barcode = built_->AddElement<TWKBarcode>(band, QStringLiteral("Code"));
  barcode.VarName = QStringLiteral("PosNr");
  barcode.BarcodeType = TBarcodeType::Code128B;
  barcode.size = TQRSize{20, 10, 2, 60};
  TWKQuickRep& report = Load();
  Get<TWKBarcode>(QStringLiteral("Code")).VAccess = &pos;
  // The box on the page: 20 to 80 mm across, 12 to 32 mm down.
  const QRectF box(200, 120, 600, 200);
  for (const char* value : {"0010", ""}) {
    SCOPED_TRACE(value);
    pos.Clear();
    pos.SetFieldValue("POSNR", std::string(value));
    Records(report, 1);
    const TReportPages pages = engine_.Run(report);
    ASSERT_EQ(pages.pages.size(), 1u);
    const std::vector<TPageItem>& items = pages.pages[0].items;
    EXPECT_EQ(items.empty(), !*value);
    for (const TPageItem& item : items)
      EXPECT_TRUE(box.adjusted(-0.01, -0.01, 0.01, 0.01).contains(item.rect));
  }
}

}  // namespace
}  // namespace print
