// A tender print to PDF: TenderPrintRun over a tender of 3,000 positions in 10 lots of 3 titles,
// each position with a long text of three lines, through the default request layout ("Langtext"
// and the title and lot subtotals checked) into a PDF, against a peer that prints the same rows
// and texts as an HTML table in a QTextDocument with QTextDocument::print to a QPdfWriter. The
// counter "ratio" is our time / peer time over the best run of each side. Target: ratio <= 2.
//
// WK_BENCH_SCALE scales the positions (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QSettings>
#include <QTextDocument>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "MessageService.h"
#include "ShotRoot.h"
#include "TableIds.h"
#include "TextStore.h"
#include "VAccess.h"
#include "awards/core/TenderPrintRun.h"
#include "bench_catalogue.h"
#include "bench_common.h"
#include "bench_textdoc.h"
#include "report/core/DefaultLayouts.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

// Read by Fixture::Write and by the benchmark, so main sets its scaled value before it builds the
// fixture.
size_t g_positions = 3000;
int g_reps = 3;

// One line of the tender, kept in memory for the peer. kz tells the kind: "L" a lot, "T" a title,
// "P" a position. Headings carry zero amounts and no longText; a lot row also leaves title empty.
struct Row {
  QString kz, lot, title, pos, text, unit;
  double quantity = 0, price = 0;
  QStringList longText;
};

// Builds the tender once, untimed, and lets both sides print it. Ours starts from the stored
// records, while Peer takes the same rows from rows_ in memory, so the record reads count on our
// side alone.
class Fixture {
 public:
  Fixture() : dir_("werkora_tender_print_bench") {
    root_ = QString::fromStdString(dir_.path().string()) + u'/';
    // setPath affects QSettings objects created after it, so it stands ahead of the data root's
    // setup. Native user settings then land below the temporary folder where the platform lets the
    // path be changed.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       root_ + QStringLiteral("registry"));
    SetUpDataRoot(controll_, root_);
    forms_ = controll_.GetFirmPath(9);
    // Ours appends the layout's file name directly, so the path has to end in a slash.
    if (!forms_.endsWith(u'/')) forms_ += u'/';
    if (!print::WriteDefaultLayouts(forms_).failed.isEmpty()) Fail("no tender layout");
    // Comes last: the views it opens need the data root set up above.
    Write();
  }
  const QString& Root() const { return root_; }

  // Returns the time for the whole run, with preparing and layout loading included, and hands the
  // page count back through pages.
  double Ours(const QString& pdf, size_t& pages) {
    const auto t0 = Clock::now();
    awards::TenderPrintRun run(controll_, CurrentMessageService());
    // head_ is the record position Write kept for the tender's head, and K500 is the account of
    // the bidder inserted there.
    if (!run.Prepare(head_, QStringLiteral("K500"), {}, {})) Fail("no tender");
    run.Options().Langtext = run.Options().TitelSumme = run.Options().LosSumme = true;
    run.SetLayoutFile(forms_ + QStringLiteral("Angebot Ausschreibung.FVG"));
    run.SetOutputPdf(pdf);
    if (run.PrintClick() != awards::TenderPrintOutcome::Done) Fail("the tender did not print");
    pages = run.LastPages().pages.size();
    return Since(t0);
  }

  double Peer(const QString& pdf, size_t& pages) {
    const auto t0 = Clock::now();
    QString html;
    // Reserves a rough 500 characters a row, so the string seldom has to grow inside the timed
    // part.
    html.reserve(int(rows_.size()) * 500);
    html += QStringLiteral(
        "<h2>Ausschreibung A-1</h2><table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\"><tr>"
        "<th>Pos.-Nr.</th><th>Bezeichnung</th><th>Menge</th><th>ME</th><th>EP</th>"
        "<th>Gesamt</th></tr>");
    for (const Row& row : rows_) {
      // Lot and title rows fill two cells, the second spanning five columns, to match the six
      // columns of the header.
      if (row.kz != u"P") {
        html += QStringLiteral("<tr><td><b>%1</b></td><td colspan=\"5\"><b>%2</b></td></tr>")
                    .arg(row.kz == u"L" ? row.lot : row.title, row.text.toHtmlEscaped());
        continue;
      }
      // Texts are escaped before the <br> tags are joined in; escaping afterwards would print the
      // tags as text.
      QString text = row.text.toHtmlEscaped();
      for (const QString& line : row.longText)
        text += QStringLiteral("<br>") + line.toHtmlEscaped();
      html += QStringLiteral(
                  "<tr><td>%1</td><td>%2</td><td align=\"right\">%3</td><td>%4</td>"
                  "<td align=\"right\">%5</td><td align=\"right\">%6</td></tr>")
                  .arg(row.pos, text, bench::GermanAmount(row.quantity, 2), row.unit,
                       bench::GermanAmount(row.price, 2),
                       bench::GermanAmount(row.price * row.quantity, 2));
    }
    html += QStringLiteral("</table>");
    pages = bench::PrintHtmlAsTextDocument(html, pdf);
    return Since(t0);
  }

 private:
  // Stores head and bidder first, then the rows with their long texts, and last completes the
  // head, whose first and last position and net sum are known only after the rows.
  void Write() {
    auto heads = bench::OpenedView(controll_, kTableAwardHead);
    auto rows = bench::OpenedView(controll_, kTableAwardPosition);
    auto texts = bench::OpenedView(controll_, kTablePositionText);
    auto bidders = bench::OpenedView(controll_, kTableFva);
    heads->Clear();
    heads->SetFieldValue("KommNr", std::string("P-1"));
    heads->SetFieldValue("AusNr", std::string("A-1"));
    heads->SetFieldValue("MwstProz", 19.0);
    if (heads->Insert() != 0) Fail("cannot insert the head");
    head_ = heads->Position();
    bidders->Clear();
    bidders->SetFieldValue("LKonto", std::string("K500"));
    bidders->SetFieldValue("AusNr", std::string("A-1"));
    bidders->SetFieldValue("Name1", std::string("Tiefbau Kranz GmbH"));
    if (bidders->Insert() != 0) Fail("cannot insert the bidder");

    // 3,000 positions give 100 for each of the 30 titles. With 10 positions the division yields 0
    // and is raised to 1: lots 1 to 3 take nine and the first title of lot 4 the tenth, where the
    // loops stop without leaving an empty heading.
    const size_t perTitle = std::max<size_t>(1, g_positions / 30);
    double netto = 0;
    // Record positions of the chain's ends; 0 means no row has been written yet.
    uint32_t last = 0, first = 0;
    TextStore store;
    TVAccessTransaction transaction;
    transaction.Begin();
    // Appends a row to a doubly linked chain of records: VOR holds the previous position, SELBST
    // its own, NAECHST the next. For rows at 7, 8 and 9, row 8 ends with 7, 8 and 9 in these
    // fields. rows_ grows in the same order, so the peer prints the same sequence.
    const auto add = [&](const Row& row) {
      rows->Clear();
      rows->SetFieldValue("KZ", row.kz.toStdString());
      rows->SetFieldValue("KommNr", std::string("P-1"));
      rows->SetFieldValue("AusNr", std::string("A-1"));
      rows->SetFieldValue("LosNr", row.lot.toStdString());
      rows->SetFieldValue("Titelnr", row.title.toStdString());
      rows->SetFieldValue("PosNr", row.pos.toStdString());
      rows->SetFieldValue("Bez1", row.text.toStdString());
      rows->SetFieldValue("Menge", row.quantity);
      rows->SetFieldValue("Einheit", row.unit.toStdString());
      rows->SetFieldValue("EP", row.price);
      rows->SetFieldValue("Gesamt", row.price * row.quantity);
      rows->SetFieldValue("VOR", int64_t(last));
      if (rows->Insert() != 0) Fail("cannot insert a row");
      const uint32_t at = rows->Position();
      // The record's own position exists only after Insert, hence a second write.
      rows->SetFieldValue("SELBST", int64_t(at));
      if (rows->Update() != 0) Fail("cannot link a row");
      if (last != 0) {
        // Goes back to the predecessor and reads it whole before setting its link; without the
        // read, the update would work on the new row's buffer.
        rows->SetPosition(last);
        if (rows->GetDirect() != 0) Fail("cannot read a row");
        rows->SetFieldValue("NAECHST", int64_t(at));
        if (rows->Update() != 0) Fail("cannot link a row");
      }
      if (first == 0) first = at;
      last = at;
      rows_.push_back(row);
    };
    size_t n = 0;
    for (int lot = 1; lot <= 10 && n < g_positions; ++lot) {
      const QString lotNr = QStringLiteral("%1").arg(lot, 2, 10, QLatin1Char('0'));
      add({QStringLiteral("L"), lotNr, {}, {}, QStringLiteral("Los %1").arg(lot), {}, 0, 0, {}});
      for (int title = 1; title <= 3 && n < g_positions; ++title) {
        const QString titleNr = TControllKeys::JustifyKey(QString::number(title), 10);
        add({QStringLiteral("T"),
             lotNr,
             titleNr,
             {},
             QStringLiteral("Titel %1").arg(title),
             {},
             0,
             0,
             {}});
        // k restarts in each title and numbers its positions, while n runs on through the tender
        // and varies the values. At n = 100, title 2 of lot 1 begins with position 2.0001, 80 cm
        // deep, 21 m at 5.50, a total of 115.50.
        for (size_t k = 0; k < perTitle && n < g_positions; ++k, ++n) {
          Row row{QStringLiteral("P"),
                  lotNr,
                  titleNr,
                  QStringLiteral("%1.%2").arg(title).arg(k + 1, 4, 10, QLatin1Char('0')),
                  QStringLiteral("Rohrgraben ausheben, Tiefe %1 cm").arg(60 + n % 80),
                  n % 3 ? QStringLiteral("m") : QStringLiteral("St"),
                  double(1 + n % 40),
                  2.5 + double(n % 97),
                  {}};
          row.longText = {
              QStringLiteral("Boden der Klasse 3 bis 5 lösen, seitlich lagern und nach dem"),
              QStringLiteral("Verlegen lagenweise wieder einbauen und verdichten, Sohle eben"),
              QStringLiteral("abziehen, Aushub des Abschnitts %1 nach Plan").arg(n)};
          add(row);
          // Sums the same unrounded products that add stores in Gesamt; headings contribute
          // nothing.
          netto += row.price * row.quantity;
          QTextDocument doc;
          doc.setPlainText(row.longText.join(u'\n'));
          // Lot, title and position are passed exactly as stored in the row, so text and row share
          // their key values.
          if (!store
                   .SavePlainText(false, *texts, QStringLiteral("X"), lotNr, titleNr, row.pos,
                                  QStringLiteral("P-1"), doc)
                   .Ok())
            Fail("cannot write a long text");
        }
      }
    }
    // Reads the head again by its position, so the update changes the full stored record.
    heads->SetPosition(head_);
    if (heads->GetDirect() != 0) Fail("cannot read the head");
    heads->SetFieldValue("ErstePos", int64_t(first));
    heads->SetFieldValue("LetztePos", int64_t(last));
    heads->SetFieldValue("Netto", netto);
    if (heads->Update() != 0) Fail("cannot update the head");
    if (transaction.Commit() != 0) Fail("cannot commit the tender");
  }

  // Declared first and so destroyed last, after controll_, which works on files below this folder.
  bench::TempDir dir_;
  QString root_, forms_;
  uint32_t head_ = 0;
  // Must stay ahead of controll_, which is constructed from it.
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  std::vector<Row> rows_;
};

// The benchmark function receives just its state, so the fixture reaches it through this pointer;
// it has to be set before the benchmarks run.
Fixture* g_fixture = nullptr;

void BM_TenderPrint(benchmark::State& state) {
  Fixture& f = *g_fixture;
  const QString folder = f.Root() + QStringLiteral("pdf");
  QDir().mkpath(folder);
  bench::CompareWithTextDocument(
      state, folder, g_positions, g_reps, "tender print",
      [&f](const QString& pdf, size_t& pages) { return f.Ours(pdf, pages); },
      [&f](const QString& pdf, size_t& pages) { return f.Peer(pdf, pages); });
}

}  // namespace

int main(int argc, char** argv) {
  // Has to exist before the fixture, which already creates text documents, and must outlive the
  // printing, which needs fonts.
  QGuiApplication app(argc, argv);
  g_positions = bench::ScaledCount(g_positions, 10, 100000);
  g_reps = bench::EnvReps(g_reps);
  Fixture fixture;
  g_fixture = &fixture;
  benchmark::Initialize(&argc, argv);
  bench::RegisterTimed("tenderprint/tender_vs_textdocument", BM_TenderPrint, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
