// An order print to PDF: TOrderPrintRun over an order of 2,000 positions, each with a long text of
// three lines from the catalogue's long texts, through the default order letter ("Langtext"
// checked) into a PDF, against a peer that prints the same rows and texts as an HTML table in a
// QTextDocument with QTextDocument::print to a QPdfWriter. The counter "ratio" is our time / peer
// time over the best run of each side. Target: ratio <= 2.
//
// WK_BENCH_SCALE scales the positions (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QSettings>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "CurrentMessages.h"
#include "MessageService.h"
#include "ShotRoot.h"
#include "TableIds.h"
#include "VAccess.h"
#include "bench_catalogue.h"
#include "bench_common.h"
#include "bench_textdoc.h"
#include "purchase/core/OrderPrint.h"
#include "report/core/DefaultLayouts.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

// main rescales this count before it builds the Fixture, because Write() reads it to decide how
// many rows to store. A change after that would leave the stored order and the count given to the
// comparison apart.
size_t g_positions = 2000;
int g_reps = 3;

// The peer's copy of one position. Write() fills the catalogue records and this row from the same
// values, so both sides print the same content, while the peer reads it from memory.
struct Row {
  QString article, text, unit;
  double quantity = 0, price = 0;
  QStringList longText;
};

class Fixture {
 public:
  Fixture() : dir_("werkora_orderprint_bench") {
    root_ = QString::fromStdString(dir_.path().string()) + u'/';
    // Moves the user's settings into the temporary folder. It has to come before SetUpDataRoot,
    // since QSettings objects that already exist keep their old path.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       root_ + QStringLiteral("registry"));
    SetUpDataRoot(controll_, root_);
    forms_ = controll_.GetFirmPath(9);
    // Ours() appends the layout's file name directly to forms_, so the path must end in a slash.
    if (!forms_.endsWith(u'/')) forms_ += u'/';
    if (!print::WriteDefaultLayouts(forms_).failed.isEmpty()) Fail("no order layout");
    Write();
  }
  const QString& Root() const { return root_; }

  // Builds a fresh run for each call, so loading the order, laying it out and writing the PDF all
  // fall inside the measured time. The page count goes back through `pages`.
  double Ours(const QString& pdf, size_t& pages) {
    const auto t0 = Clock::now();
    purchase::TOrderPrintRun run(controll_, CurrentMessageService());
    if (!run.PrepareOrder(QStringLiteral("B-1"), false, purchase::kPrintOrder, false))
      Fail("no order");
    // The peer adds the long text to every row, so without this option the two sides would print
    // different amounts of text.
    run.Options().Langtext = true;
    run.SetLayoutFile(forms_ + QStringLiteral("Bestellung.FRE"));
    run.SetOutputPdf(pdf);
    if (run.PrintClick() != purchase::TOrderPrintOutcome::Done) Fail("the order did not print");
    pages = run.LastPages().pages.size();
    return Since(t0);
  }

  // The time covers building the HTML as well as laying it out and printing it, to match the
  // preparation counted in Ours().
  double Peer(const QString& pdf, size_t& pages) {
    const auto t0 = Clock::now();
    QString html;
    // Room for about 500 characters a row, or 1,000,000 for 2,000 rows, to spare repeated
    // reallocation. The string still grows if the rows need more.
    html.reserve(int(rows_.size()) * 500);
    html += QStringLiteral(
        "<h2>Bestellung B-1</h2><table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\"><tr>"
        "<th>Pos.</th><th>Best.-Nr.</th><th>Bezeichnung</th><th>Menge</th><th>ME</th>"
        "<th>Einzelpreis</th><th>Gesamt</th></tr>");
    int n = 0;
    for (const Row& row : rows_) {
      QString text = row.text.toHtmlEscaped();
      for (const QString& line : row.longText)
        text += QStringLiteral("<br>") + line.toHtmlEscaped();
      // The first arg() fills %1 with the position number, counted from 1. The call with several
      // arguments then fills %2 to %7 in one pass, so a percent sign inside a text is not taken
      // for a marker.
      html += QStringLiteral(
                  "<tr><td>%1</td><td>%2</td><td>%3</td><td align=\"right\">%4</td><td>%5</td>"
                  "<td align=\"right\">%6</td><td align=\"right\">%7</td></tr>")
                  .arg(++n)
                  .arg(row.article, text, bench::GermanAmount(row.quantity, 2), row.unit,
                       bench::GermanAmount(row.price, 2),
                       bench::GermanAmount(row.price * row.quantity, 2));
    }
    html += QStringLiteral("</table>");
    pages = bench::PrintHtmlAsTextDocument(html, pdf);
    return Since(t0);
  }

 private:
  void Write() {
    auto heads = bench::OpenedView(controll_, kTableOrderHead);
    auto positions = bench::OpenedView(controll_, kTableOrderPosition);
    auto texts = bench::OpenedView(controll_, kTableLongText);
    heads->Clear();
    heads->SetFieldValue("BestellNr", std::string("B-1"));
    heads->SetFieldValue("LiefNr", std::string("K1"));
    if (heads->Insert() != 0) Fail("cannot insert the head");
    // One transaction spans the positions and their long texts; the head is inserted before it
    // begins.
    TVAccessTransaction transaction;
    transaction.Begin();
    for (size_t i = 0; i < g_positions; ++i) {
      Row row;
      // The number is unique per position, so each position finds a long text of its own.
      row.article = QStringLiteral("ART%1").arg(100000 + i);
      row.text = QStringLiteral("Kantholz KVH Fichte gehobelt %1 x 80 mm").arg(40 + i % 60);
      row.unit = i % 3 ? QStringLiteral("m") : QStringLiteral("kg");
      // Quantities run from 1 to 40 and prices from 2.50 to 98.50. For i = 100 that is 21 at 5.50,
      // or 115.50 in total. Prices end in .50, so the products are exact in a double.
      row.quantity = double(1 + i % 40);
      row.price = 2.5 + double(i % 97);
      row.longText = {
          QStringLiteral("Technisch getrocknet, Feuchte unter 15 Prozent, keilgezinkt, vierseitig"),
          QStringLiteral("gehobelt und gefast, Festigkeitsklasse C24 nach DIN EN 338, Länge nach"),
          QStringLiteral("Vorgabe der Baustelle %1, Lieferung gebündelt und foliert").arg(i)};
      positions->Clear();
      positions->SetFieldValue("SE", std::string("E"));
      positions->SetFieldValue("BestellNr", std::string("B-1"));
      positions->SetFieldValue("Counter", int64_t(i + 1));
      positions->SetFieldValue("Kennung", std::string("M"));
      positions->SetFieldValue("LieferantNr", std::string("K1"));
      positions->SetFieldValue("ArtikelNr", row.article.toStdString());
      positions->SetFieldValue("ArtBestellNr", row.article.toStdString());
      positions->SetFieldValue("Bez", row.text.toStdString());
      positions->SetFieldValue("Einheit", row.unit.toStdString());
      positions->SetFieldValue("BMenge", row.quantity);
      positions->SetFieldValue("EPreis", row.price);
      positions->SetFieldValue("GPreis", row.price * row.quantity);
      positions->SetFieldValue("MwStSchl", int64_t(1));
      if (positions->Insert() != 0) Fail("cannot insert a position");
      texts->Clear();
      // The long text repeats the position's Kennung "M" and its article number, the two values
      // that tie the records together.
      texts->SetFieldValue("kennung", std::string("M"));
      texts->SetFieldValue("Pos_konto", row.article.toStdString());
      texts->SetFieldValue("Naechst", int64_t(1));
      // Fills Line1 to Line3; GueltigeAnz below then takes the number of lines filled, here 3.
      for (int l = 0; l < row.longText.size(); ++l)
        texts->SetFieldValue("Line" + std::to_string(l + 1), row.longText[l].toStdString());
      texts->SetFieldValue("GueltigeAnz", int64_t(row.longText.size()));
      if (texts->Insert() != 0) Fail("cannot insert a long text");
      rows_.push_back(row);
    }
    if (transaction.Commit() != 0) Fail("cannot commit the order");
  }

  // The order of the members matters: controll_ takes a reference to currentMessages_ and must
  // follow it, and dir_ comes first so that it is destroyed last, after everything that works in
  // its folder.
  bench::TempDir dir_;
  QString root_, forms_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  std::vector<Row> rows_;
};

Fixture* g_fixture = nullptr;

void BM_OrderPrint(benchmark::State& state) {
  Fixture& f = *g_fixture;
  const QString folder = f.Root() + QStringLiteral("pdf");
  // mkpath also succeeds when the folder exists, so the case can run more than once.
  QDir().mkpath(folder);
  bench::CompareWithTextDocument(
      state, folder, g_positions, g_reps, "order print",
      [&f](const QString& pdf, size_t& pages) { return f.Ours(pdf, pages); },
      [&f](const QString& pdf, size_t& pages) { return f.Peer(pdf, pages); });
}

}  // namespace

// The application object comes first because fonts and text layout need a QGuiApplication, and the
// Fixture is declared after it so that it is destroyed before it.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  g_positions = bench::ScaledCount(g_positions, 10, 100000);
  g_reps = bench::EnvReps(g_reps);
  Fixture fixture;
  g_fixture = &fixture;
  benchmark::Initialize(&argc, argv);
  bench::RegisterTimed("orderprint/order_vs_textdocument", BM_OrderPrint, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
