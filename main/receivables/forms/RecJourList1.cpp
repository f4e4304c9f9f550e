/*
 * Builds the journal list as bands of labels and lets the report engine pull the entries through
 * them. For each detail row the engine asks OnNeedData, which moves the run to its next entry. The
 * labels' OnPrint callbacks then read that entry through one shared reference, and AfterPrint adds
 * it to the totals that the page footer shows. The callbacks capture locals of BuildJournalReport
 * by reference, so the whole engine run has to end inside that function.
 */
#include "receivables/forms/RecJourList1.h"

#include <array>

#include "receivables/core/JournalRun.h"
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/ReportEngine.h"
#include "report/core/WKLabel.h"

namespace receivables {

namespace {

using print::layoutkit::kPt14;
using print::layoutkit::kPt8;
using print::layoutkit::TLayoutBuilder;

const double kLine = TLayoutBuilder::LineHeight(kPt8);

// Columns of the first line: left edge and width in millimetres.
struct Column {
  double left, width;
  bool right;
};
using print::layoutkit::kBandWidth;

// Each column starts where the one before ends, except the last: kBrutto ends at 158 + 22 = 180
// and kVerbucht starts at 183, so a right-justified amount doesn't touch the left-justified text
// after it.
constexpr Column kKonto{0, 17, false}, kName{17, 52, false}, kNummer{69, 21, false},
    kDatum{90, 17, false}, kNetto{107, 20, true}, kMwSt{127, 17, true}, kSkonto{144, 14, true},
    kBrutto{158, 22, true}, kVerbucht{183, 17, false};
// The second line: the trade line under the name, the cost columns under number to VAT.
constexpr Column kBranche{17, 52, false}, kKoSt{69, 21, false}, kKoTr{90, 17, false},
    kErloes{107, 20, true};

// Blank for a column that was not chosen and for the value 0, so an entry without a cost centre
// shows an empty cell, not "0".
QString Account(bool chosen, int32_t value) {
  return chosen && value != 0 ? QString::number(value) : QString();
}

}  // namespace

QString ListAmount(int64_t cents) {
  return MoneyText(cents);
}

// The caller must have started the run. Each detail row takes one Next(), so the report uses up
// the selection.
print::TReportPages BuildJournalReport(TJournalRun& run, const JournalReportOptions& options) {
  print::TWKLayoutForm form;
  TLayoutBuilder b(form);
  print::TWKQuickRep& report = b.Report(QString(), false);
  report.reportTitle = QStringLiteral("Rechnungsjournal");
  // Head, cell and sum of a column all come through here with the same Column, which keeps them
  // aligned above each other; amounts are right-justified by its flag.
  const auto add = [&](print::TQRBand& band, const Column& c, double top, bool bold,
                       const QString& text = {}) -> print::TWKLabel& {
    return b.Label(band, text, c.left, top, c.width, kPt8, bold ? print::fsBold : 0,
                   c.right ? print::TAlignment::taRightJustify : print::TAlignment::taLeftJustify);
  };

  print::TReportEngine engine;
  JournalTotals totals;
  int rows = 0;

  // 8 mm for the title, two lines of column heads, and a third line that leaves room for the rule
  // 0.5 mm below them.
  print::TQRBand& header = b.Band(print::TQRBandType::rbPageHeader, {}, 8 + 3 * kLine);
  b.Label(header, QStringLiteral("Rechnungsjournal"), 0, 0, 100, kPt14, print::fsBold);
  add(header, {120, 40, false}, 1, false,
      QStringLiteral("Datum: ") + options.printed.toString(u"dd.MM.yyyy"));
  auto& page = add(header, {160, 30, true}, 1, false);
  // The layout is built once for all pages, so the page number has to be asked from the engine at
  // print time.
  page.OnPrint = [&engine](print::TWKCustomLabel&, QString& value) {
    value = QStringLiteral("Blatt: %1").arg(engine.PageNumber());
  };
  const double headTop = 8;
  add(header, kKonto, headTop, true, QStringLiteral("Konten"));
  add(header, kName, headTop, true, QStringLiteral("Name"));
  add(header, kNummer, headTop, true, QStringLiteral("Nummer"));
  add(header, kDatum, headTop, true, QStringLiteral("Datum"));
  add(header, kNetto, headTop, true, QStringLiteral("Netto"));
  add(header, kMwSt, headTop, true, QStringLiteral("MwSt"));
  add(header, kSkonto, headTop, true, QStringLiteral("Skonto"));
  add(header, kBrutto, headTop, true, QStringLiteral("Brutto"));
  add(header, kVerbucht, headTop, true, QStringLiteral("verbu."));
  if (options.printKostenstelle)
    add(header, kKoSt, headTop + kLine, true, QStringLiteral("Kostenst."));
  if (options.printKostentraeger)
    add(header, kKoTr, headTop + kLine, true, QStringLiteral("Kostentr."));
  if (options.printErloeskonto)
    add(header, kErloes, headTop + kLine, true, QStringLiteral("Erlöskonto"));
  add(header, kSkonto, headTop + kLine, false, QStringLiteral("Werte in:"));
  add(header, kBrutto, headTop + kLine, false, options.currency);
  b.Line(header, 0, headTop + 2 * kLine + 0.5, kBandWidth);

  print::TQRBand& detail = b.Band(print::TQRBandType::rbDetail, {}, 2 * kLine + 0.4);
  // Taken before the first Next(): the cells rely on the run refilling this same object for each
  // entry.
  const JournalRow& row = run.Row();
  // The text function is copied into the callback, because the parameter is gone by the time the
  // engine prints.
  const auto cell = [&](const Column& c, double top, std::function<QString()> text) {
    add(detail, c, top, false).OnPrint = [text](print::TWKCustomLabel&, QString& value) {
      value = text();
    };
  };
  cell(kKonto, 0, [&] { return row.konto; });
  cell(kName, 0, [&] { return row.name; });
  cell(kNummer, 0, [&] { return row.number; });
  cell(kDatum, 0, [&] { return row.date; });
  cell(kNetto, 0, [&] { return ListAmount(row.netto); });
  cell(kMwSt, 0, [&] { return ListAmount(row.mwst); });
  cell(kSkonto, 0, [&] { return ListAmount(row.skonto); });
  cell(kBrutto, 0, [&] { return ListAmount(row.brutto); });
  cell(kVerbucht, 0, [&] { return row.booked ? QStringLiteral("verbucht") : QString(); });
  cell(kBranche, kLine, [&] { return row.branche; });
  cell(kKoSt, kLine, [&] { return Account(options.printKostenstelle, row.kostenstelle); });
  cell(kKoTr, kLine, [&] { return Account(options.printKostentraeger, row.kostentraeger); });
  cell(kErloes, kLine, [&] { return Account(options.printErloeskonto, row.erloeskonto); });
  // The totals count the rows as they are printed, so a page's footer never holds the row that
  // moved on to the next page.
  detail.AfterPrint = [&](print::TQRBand&, bool printed) {
    if (!printed) return;
    totals.netto += row.netto;
    totals.mwst += row.mwst;
    totals.skonto += row.skonto;
    totals.brutto += row.brutto;
  };

  print::TQRBand& footer = b.Band(print::TQRBandType::rbPageFooter, {}, 2 * kLine);
  b.Line(footer, 0, 0, kBandWidth);
  auto& footPage = add(footer, kKonto, 1, false);
  footPage.OnPrint = [&engine](print::TWKCustomLabel&, QString& value) {
    value = QStringLiteral("Blatt %1").arg(engine.PageNumber());
  };
  add(footer, kDatum, 1, true, QStringLiteral("Summen:"));
  // The totals run on over the pages. With rows of 10000 and 2500 cents on page one and 500 on
  // page two, the net sums are 12500 and then 13000 cents.
  const auto sum = [&](const Column& c, int64_t JournalTotals::*field) {
    add(footer, c, 1, true).OnPrint = [&totals, field](print::TWKCustomLabel&, QString& value) {
      value = ListAmount(totals.*field);
    };
  };
  sum(kNetto, &JournalTotals::netto);
  sum(kMwSt, &JournalTotals::mwst);
  sum(kSkonto, &JournalTotals::skonto);
  sum(kBrutto, &JournalTotals::brutto);
  add(footer, kVerbucht, 1, false, options.currency);

  report.OnNeedData = [&](print::TWKQuickRep&, bool& more) {
    more = run.Next();
    if (more) ++rows;
  };
  print::TReportPages pages = engine.Run(report);
  pages.title = QStringLiteral("Rechnungsjournal");
  // An empty selection returns no pages, not a page with only header and footer.
  if (rows == 0) pages.pages.clear();
  return pages;
}

}  // namespace receivables
