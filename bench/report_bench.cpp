// Reports run by the report engine and written to PDF, against Qt's own text document printing the
// same rows and texts to a PDF writer, in one run.
//
// List: 5,000 customers (schema DEB_Table, written through the record-access kit). Ours: a list
// layout (a page header with the list's caption, a detail band with a static label and four record
// labels: account, name, town, telephone) whose OnNeedData handler walks the file on key 0;
// TReportEngine::Run records the pages and WriteReportPdf writes them. The peer walks the same file
// the same way, builds the same rows as an HTML table in a QTextDocument and prints it with
// QTextDocument::print to a QPdfWriter.
//
// Texts: 2,000 services (schema LEI_Table) with an RTF long text each (kind "S" in LTX_Neu_Table,
// 300 bytes to 3 KB with bold runs; written untimed through the text store's chunk code). Ours: a
// detail band with the account, the name and a rich text bound as the services' long text, so the
// engine builds, lays out and records each text at the element's width. The peer walks the same
// services, loads each text through the text store and appends account, name and text to one
// QTextDocument, printed the same way.
//
// The counter "ratio" is ours / peer over the best run of each side; "run_ms" and "pdf_ms" split
// our side, "pages" and "peer_pages" tell how much paper each side made. Target: ratio <= 1.5.
//
// WK_BENCH_SCALE scales the record counts (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TextStore.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportFonts.h"
#include "report/core/ReportPainter.h"
#include "report/core/WKLabel.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;
using namespace print;

size_t g_customers = 5000;
size_t g_services = 2000;
int g_reps = 3;
fs::path g_dir;

fs::path CustomerFile() {
  return g_dir / "WR_ADR_1.DAT";
}
fs::path ServiceFile() {
  return g_dir / "WR_LEI_1.DAT";
}
fs::path LongTextFile() {
  return g_dir / "WR_LXN_1.DAT";
}

std::unique_ptr<TVAccess> OpenCustomers() {
  return bench::OpenSchemaView("DEB", "DEB_Table", g_dir, CustomerFile());
}
std::unique_ptr<TVAccess> OpenServices() {
  return bench::OpenSchemaView("LEI", "LEI_Table", g_dir, ServiceFile());
}
std::unique_ptr<TVAccess> OpenLongTexts() {
  return bench::OpenSchemaView("LXN", "LTX_Neu_Table", g_dir, LongTextFile());
}

std::string Account(size_t n) {
  return std::to_string(10000 + n);
}
std::string ServiceAccount(size_t n) {
  return "L" + std::to_string(100000 + n);
}

// A long text of about `bytes` bytes as the editor writes it: paragraphs of words, every third
// with a bold run.
QByteArray LongText(size_t n, qsizetype bytes) {
  QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
      "\\viewkind4\\uc1\\pard\\f0\\fs18 Leistung " +
      QByteArray::number(qulonglong(n)) + "\\par\r\n";
  const QByteArray words =
      "Kabelkanal aus PVC liefern und montieren, einschlie\\'dflich Formteile und "
      "Befestigungsmaterial, ";
  for (int paragraph = 0; rtf.size() < bytes; ++paragraph) {
    if (paragraph % 3 == 2) rtf += "{\\b Zubeh\\'f6r nach Wahl des Auftraggebers} ";
    rtf += words;
    if (paragraph % 2 == 1) rtf += "\\par\r\n";
  }
  rtf += "}";
  return rtf;
}

// Both files, written once (untimed).
void WriteFiles() {
  bench::WriteSchemaFiles(g_dir, {{"DEB_Table", CustomerFile()},
                                  {"LEI_Table", ServiceFile()},
                                  {"LTX_Neu_Table", LongTextFile()}});
  auto customers = OpenCustomers();
  auto services = OpenServices();
  auto texts = OpenLongTexts();
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (size_t n = 0; n < g_customers; ++n) {
    customers->Clear();
    customers->SetFieldValue("KZ", std::string("D"));
    customers->SetFieldValue("Konto", Account(n));
    customers->SetFieldValue("Extension", int64_t(0));
    customers->SetFieldValue("Key", "KUNDE " + std::to_string(n));
    customers->SetFieldValue("Bezeichn", "Firma Kunde " + std::to_string(n) + " GmbH");
    customers->SetFieldValue("Strasse", std::string("Hauptstraße 1"));
    customers->SetFieldValue("Ort", std::to_string(70000 + n % 1000) + " Stuttgart");
    customers->SetFieldValue("Telefon", "0711 " + std::to_string(100000 + n));
    if (customers->Insert() != 0) Fail("insert into the customer file failed");
  }
  for (size_t n = 0; n < g_services; ++n) {
    services->Clear();
    services->SetFieldValue("L_Konto", ServiceAccount(n));
    services->SetFieldValue("Key", "LEISTUNG " + std::to_string(n));
    services->SetFieldValue("Bezeichn", "Kabelkanal " + std::to_string(n) + " montieren");
    services->SetFieldValue("Einheit", std::string("m"));
    if (services->Insert() != 0) Fail("insert into the service file failed");
    // 300 bytes to 3 KB, spread evenly on a log scale.
    const double share = g_services > 1 ? double(n) / double(g_services - 1) : 0;
    const auto bytes = qsizetype(std::llround(300 * std::pow(10.0, share)));
    const TextOwner owner{
        TextTable::Lxn, "S", "", "", QString::fromStdString(ServiceAccount(n)), ""};
    if (TextStore::WriteChunks(*texts, owner, LongText(n, bytes)) != 0)
      Fail("cannot write the long text of " + ServiceAccount(n));
  }
  if (transaction.Commit() != 0) Fail("cannot commit the files");
}

// Walks a file on key 0 from its first record: the first call reads the first record, each
// later one the next. True while there is a record.
class Walk {
 public:
  explicit Walk(TVAccess& access) : access_(access) {}
  bool Next() {
    if (first_) {
      first_ = false;
      access_.SetIndexNumber(0);
      return access_.GetFirst() == 0;
    }
    return access_.GetNext() == 0;
  }

 private:
  TVAccess& access_;
  bool first_ = true;
};

TWKFont ListFont() {
  return TWKFont{QStringLiteral("Arial"), -13, 0, kClBlack};
}

template <class Label>
Label& AddLabel(TWKLayoutForm& form, TQRBand& band, double left, double width) {
  Label& label = form.AddElement<Label>(band);
  label.size = {4.5, left, 0.5, width};
  label.look.AutoSize = false;
  label.look.ParentFont = false;
  label.look.Font = ListFont();
  return label;
}

TQRBand& AddBand(TWKLayoutForm& form, TWKQuickRep& report, TQRBandType type, double height) {
  TQRBand& band = form.AddBand<TQRBand>(report);
  band.BandType = type;
  band.size = {height, 0, 0, 190};
  return band;
}

// A report on A4 with 10 mm margins and a page header with the caption.
TWKQuickRep& AddReport(TWKLayoutForm& form, const QString& caption) {
  TWKQuickRep& report = form.AddReport(QStringLiteral("Liste"));
  report.reportTitle = caption;
  report.hasPageHeader = true;
  report.FirstPageHeader = true;
  report.hasDetail = true;
  TQRBand& header = AddBand(form, report, TQRBandType::rbPageHeader, 10);
  TWKLabel& title = AddLabel<TWKLabel>(form, header, 0, 120);
  title.Caption = caption;
  title.look.Font.style = fsBold;
  return report;
}

void DbLabel(TWKLayoutForm& form, TQRBand& band, const TVAccess& access, const char* field,
             double left, double width) {
  TWKDBLabel& label = AddLabel<TWKDBLabel>(form, band, left, width);
  label.VAccess = &access;
  label.VAFieldName = QString::fromLatin1(field);
}

// The peer's page: a PDF writer without margins of its own and the document paginated in its own
// units (the screen's dots per inch, which QTextDocument::print scales to the writer's), A4 with
// the report's 10 mm margins, so that both sides break lines at the same widths and the print adds
// no margins or page numbers of its own.
class PeerPage {
 public:
  PeerPage(const std::string& pdf, QTextDocument& doc) : writer_(QString::fromStdString(pdf)) {
    writer_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    mm_ = std::round(QGuiApplication::primaryScreen()->logicalDotsPerInchY()) / 25.4;
    doc.setPageSize(QSizeF(210 * mm_, 297 * mm_));
    doc.setDefaultFont(ReportFont(ListFont()));
    // Widths as the fonts design them, as the engine measures: hinted screen advances would
    // make the peer's lines narrower.
    doc.setUseDesignMetrics(true);
  }
  // Document units of a length in millimetres.
  double Mm(double millimetres) const { return millimetres * mm_; }
  // Answers the pages printed. The margins go on last: setting HTML resets the root frame.
  size_t Print(QTextDocument& doc) {
    QTextFrameFormat root = doc.rootFrame()->frameFormat();
    root.setMargin(Mm(10));
    doc.rootFrame()->setFrameFormat(root);
    doc.print(&writer_);
    return size_t(doc.pageCount());
  }

 private:
  QPdfWriter writer_;
  double mm_ = 1;
};

size_t TextItems(const TReportPages& pages) {
  size_t count = 0;
  for (const TReportPage& page : pages.pages)
    for (const TPageItem& item : page.items) count += item.kind == TPageItemKind::Text;
  return count;
}

struct Sides {
  double ours = 0;
  double run = 0;
  double pdf = 0;
  double peer = 0;
  size_t pages = 0;
  size_t peerPages = 0;
};

// Ours: the engine's run and the PDF, kept in `best` when shorter; answers the seconds of both.
double RunOurs(TWKQuickRep& report, const std::string& pdf, size_t minimumTexts, Sides& best) {
  auto t0 = Clock::now();
  TReportEngine engine;
  const TReportPages pages = engine.Run(report);
  const double run = Since(t0);
  t0 = Clock::now();
  QString error;
  if (!WriteReportPdf(pages, QString::fromStdString(pdf), &error))
    Fail("the PDF was not written: " + error.toStdString());
  const double written = Since(t0);
  if (!engine.DataEnded()) Fail("the engine stopped before the data ended");
  if (TextItems(pages) < minimumTexts)
    Fail("the engine recorded " + std::to_string(TextItems(pages)) + " texts, expected at least " +
         std::to_string(minimumTexts));
  if (best.ours == 0 || run + written < best.ours) {
    best.ours = run + written;
    best.run = run;
    best.pdf = written;
    best.pages = pages.pages.size();
  }
  return run + written;
}

void Report(benchmark::State& state, const char* what, size_t records, const Sides& s) {
  state.counters["run_ms"] = s.run * 1e3;
  state.counters["pdf_ms"] = s.pdf * 1e3;
  state.counters["peer_ms"] = s.peer * 1e3;
  state.counters["pages"] = double(s.pages);
  state.counters["peer_pages"] = double(s.peerPages);
  state.counters["ratio"] = s.ours / s.peer;
  std::printf(
      "\n%zu %s, best of %d runs: engine %.1f ms + PDF %.1f ms = %.1f ms for %zu pages, text "
      "document print %.1f ms for %zu pages (ratio %.2f, target <= 1.5)\n",
      records, what, g_reps, s.run * 1e3, s.pdf * 1e3, s.ours * 1e3, s.pages, s.peer * 1e3,
      s.peerPages, s.ours / s.peer);
}

QString Html(const std::string& text) {
  return QString::fromStdString(text).toHtmlEscaped();
}

void BM_List(benchmark::State& state) {
  auto ours = OpenCustomers();
  auto peer = OpenCustomers();
  TWKLayoutForm form;
  TWKQuickRep& report = AddReport(form, QStringLiteral("Kundenliste"));
  TQRBand& detail = AddBand(form, report, TQRBandType::rbDetail, 5);
  TWKLabel& kind = AddLabel<TWKLabel>(form, detail, 0, 8);
  kind.Caption = QStringLiteral("D");
  DbLabel(form, detail, *ours, "Konto", 10, 20);
  DbLabel(form, detail, *ours, "Bezeichn", 32, 70);
  DbLabel(form, detail, *ours, "Ort", 104, 50);
  DbLabel(form, detail, *ours, "Telefon", 156, 34);
  const std::string pdf = (g_dir / "list.pdf").string();
  const std::string peerPdf = (g_dir / "list_peer.pdf").string();

  Sides best;
  for (auto _ : state) {
    Walk walk(*ours);
    report.OnNeedData = [&walk](TWKQuickRep&, bool& more) { more = walk.Next(); };
    const double mine = RunOurs(report, pdf, 4 * g_customers, best);

    const auto t1 = Clock::now();
    Walk peerWalk(*peer);
    QString html = QStringLiteral("<p><b>Kundenliste</b></p><table width=\"100%\">");
    size_t rows = 0;
    while (peerWalk.Next()) {
      html += QLatin1String("<tr><td>D</td><td>") + Html(peer->FieldText("Konto")) +
              QLatin1String("</td><td>") + Html(peer->FieldText("Bezeichn")) +
              QLatin1String("</td><td>") + Html(peer->FieldText("Ort")) +
              QLatin1String("</td><td>") + Html(peer->FieldText("Telefon")) +
              QLatin1String("</td></tr>");
      ++rows;
    }
    html += QLatin1String("</table>");
    QTextDocument doc;
    PeerPage page(peerPdf, doc);
    doc.setHtml(html);
    best.peerPages = page.Print(doc);
    const double theirs = Since(t1);
    if (rows != g_customers) Fail("the peer read " + std::to_string(rows) + " customers");

    state.SetIterationTime(mine);
    bench::KeepShortest(best.peer, theirs);
  }
  Report(state, "customers", g_customers, best);
}

void BM_Texts(benchmark::State& state) {
  auto ours = OpenServices();
  auto oursTexts = OpenLongTexts();
  auto peer = OpenServices();
  auto peerTexts = OpenLongTexts();
  TWKLayoutForm form;
  TWKQuickRep& report = AddReport(form, QStringLiteral("Leistungsverzeichnis"));
  TQRBand& detail = AddBand(form, report, TQRBandType::rbDetail, 9.5);
  DbLabel(form, detail, *ours, "L_Konto", 0, 25);
  DbLabel(form, detail, *ours, "Bezeichn", 27, 60);
  TWKRichText& text = form.AddElement<TWKRichText>(detail);
  // One line high; the band grows with the text.
  text.size = {4.5, 27, 5, 120};
  text.BaseName = QStringLiteral("Leistungen");
  text.LangText = true;
  text.VAccess = ours.get();
  text.RTFAccess = oursTexts.get();
  text.look.AutoStretch = true;
  text.look.ParentFont = false;
  // 12 pixels (the element's font, one pixel larger): the texts' stored 9 points, unscaled, as
  // the peer prints them.
  text.look.Font = TWKFont{QStringLiteral("Arial"), -11, 0, kClBlack};
  const std::string pdf = (g_dir / "texts.pdf").string();
  const std::string peerPdf = (g_dir / "texts_peer.pdf").string();
  TextStore store;

  Sides best;
  for (auto _ : state) {
    Walk walk(*ours);
    report.OnNeedData = [&walk](TWKQuickRep&, bool& more) { more = walk.Next(); };
    // Each service: two labels and at least two lines of text.
    const double mine = RunOurs(report, pdf, 4 * g_services, best);

    const auto t1 = Clock::now();
    Walk peerWalk(*peer);
    QTextDocument doc;
    PeerPage page(peerPdf, doc);
    // The name and the text in the rich text's column, 27 to 147 mm.
    QTextBlockFormat head;
    head.setTabPositions({QTextOption::Tab(page.Mm(27), QTextOption::LeftTab)});
    QTextBlockFormat column;
    column.setLeftMargin(page.Mm(27));
    column.setRightMargin(page.Mm(190 - 147));
    QTextCharFormat label;
    label.setFont(ReportFont(ListFont()));
    QTextCursor cursor(&doc);
    cursor.insertHtml(QStringLiteral("<b>Leistungsverzeichnis</b>"));
    QTextDocument one;
    size_t services = 0;
    while (peerWalk.Next()) {
      const QString account = QString::fromStdString(peer->FieldText("L_Konto"));
      // In the labels' font: the cursor would go on in the last text's.
      cursor.insertBlock(head, label);
      cursor.insertText(account + QLatin1Char('\t') +
                        QString::fromStdString(peer->FieldText("Bezeichn")));
      if (!store.LoadRTFText(*peerTexts, QStringLiteral("S"), {}, {}, account, {}, one))
        Fail("the peer found no text for " + account.toStdString());
      cursor.insertBlock();
      const int start = cursor.position();
      cursor.insertFragment(QTextDocumentFragment(&one));
      QTextCursor text(&doc);
      text.setPosition(start);
      text.setPosition(cursor.position(), QTextCursor::KeepAnchor);
      text.mergeBlockFormat(column);
      ++services;
    }
    best.peerPages = page.Print(doc);
    const double theirs = Since(t1);
    if (services != g_services) Fail("the peer read " + std::to_string(services) + " services");

    state.SetIterationTime(mine);
    bench::KeepShortest(best.peer, theirs);
  }
  Report(state, "services with long texts", g_services, best);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_customers = bench::ScaledCount(g_customers, 2, 60000);
  g_services = bench::ScaledCount(g_services, 2, 60000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_report_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("report_list/engine_vs_textdocument", BM_List, g_reps);
  bench::RegisterTimed("report_texts/engine_vs_textdocument", BM_Texts, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
