/*
 * Prints a day-wage order or the archive through a layout file and books a document after a real
 * print. Preview and Print both go through Impl::Output, which loads the layout, binds its labels
 * to the table views, hooks the report events and runs the engine. The events start a run in
 * BeforePrint and fetch its rows through one of three data methods, which keep their place in the
 * run state of Impl and in the cursors of TGP and TGA. Layout file, options and, except for the
 * archive list, the head must be set before a run.
 */
#include "jobcost/core/DayWagePrintRun.h"

#include <QDir>

#include "Controll.h"
#include "ControllKeys.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "documents/core/DocBandStore.h"
#include "documents/core/DocBookingPlan.h"
#include "jobcost/core/DayWageRecords.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportEngine.h"

namespace jobcost::daywage {

using print::TQRBand;
using print::TQRBandType;
using print::TWKQuickRep;
namespace fields = projects::fields;

namespace {

// Apart from the caption and the mask, these are band hints: BindEvents compares them with the
// Hint of each layout band, so they must match the layout files letter for letter.
const QString kCaption = QStringLiteral("Drucken");
const QString kPosition = QStringLiteral("Position");
const QString kTitle = QStringLiteral("Titel");
const QString kSummary = QStringLiteral("BruttoSummary");
const QString kDiscount = QStringLiteral("Skonto");
const QString kPageHeader = QStringLiteral("PageHeader");
const QString kPageHeader2 = QStringLiteral("2.PageHeader");
const QString kMoneyMask = QStringLiteral("##,###,###.##");

double R2(double v) {
  return TControllKeys::Round2(v);
}

}  // namespace

// Holds what outlasts a run (views, settings, layout, last pages) next to the state of the current
// run, which BeforePrint resets. The controll, the message service and the output are only
// referred to and must outlive this object.
struct TDayWagePrintRun::Impl {
  Impl(TForm_Controll& c, MessageService& m, TDayWagePrintKind k, print::TReportOutput* o)
      : controll(c), messages(m), kind(k), output(o) {}

  TForm_Controll& controll;
  MessageService& messages;
  TDayWagePrintKind kind;
  print::TReportOutput* output;
  TVAccess TGH{"TGH"}, TGP{"TGP"}, TGA{"TGA"}, ZAHL{"ZAHL"}, MAT{"MAT"}, LAG{"LAG"};
  uint32_t head = 0;
  QString layoutFile, outputPdf, lastError;
  print::TPagesPrintOutput printOutput;
  TDayWagePrintOptions options;
  std::unique_ptr<print::TWKLayoutForm> layout;
  print::TDocBandStore store;
  print::TReportEngine engine;
  print::TReportPages lastPages;

  // State of a run.
  TDayWagePrintHead printHead;
  std::vector<TSummaryLine> lines;
  TDayWageCollection collection;
  // Index into lines of the next line to print; number is the position number last printed, and
  // net sums the rounded line totals.
  size_t next = 0;
  int number = 0;
  double net = 0;
  // first marks that BeforePrint has already read the first row, so the data method must use it
  // before it moves on.
  bool summaryPrinted = false, finished = false, first = true;

  void Bind(print::TWKLayoutForm& form);
  void BindEvents(TWKQuickRep& report);
  void BeforePrint(bool& printReport);
  void DocumentData(bool& more);
  void DayListData(bool& more);
  void ArchiveData(bool& more);
  bool NextArchiveRow(bool firstRow);
  void SetLabel(TQRBand& band, const QString& var, const QString& text);
  TDayWagePrintOutcome Output(bool preview);
};

// Ties the labels to their views by BaseName and fills in the address block. The shift reaches
// only labels that come later in Components(), so the address labels must stand there from top to
// bottom. With name3 and name4 empty and each label 12 high, street and town move up by 24.
void TDayWagePrintRun::Impl::Bind(print::TWKLayoutForm& form) {
  // An empty name line hides its label; the lines below move up by its height.
  static const char* const kAddress[] = {"AdrName1", "AdrName2",   "AdrName3",
                                         "AdrName4", "AdrStrasse", "AdrOrt"};
  const QString names[] = {printHead.name1, printHead.name2, printHead.name3, printHead.name4};
  double shift = 0;
  for (const auto& component : form.Components()) {
    if (auto* label = dynamic_cast<print::TWKDBCustomLabel*>(component.get())) {
      if (label->BaseName == u"Regieauftrag") label->VAccess = &TGH;
      if (label->BaseName == u"Regie-Positionen") label->VAccess = &TGP;
      if (label->BaseName == u"Regie-Archiv") label->VAccess = &TGA;
      for (int i = 0; i < 6; ++i) {
        if (label->VarName != QLatin1String(kAddress[i])) continue;
        // Each AdrName1 starts a new address block, so the shift of an earlier block does not
        // carry over into it.
        if (i == 0) shift = 0;
        if (i < 4 && names[i].isEmpty()) {
          label->Visible = false;
          shift += label->size.height;
        } else {
          label->size.top -= shift;
        }
      }
    } else if (auto* rich = dynamic_cast<print::TWKRichText*>(component.get())) {
      // A rich text reads the head, except on a delivery note still to be printed.
      rich->DocBaseName.clear();
      if (kind == TDayWagePrintKind::Document && printHead.status != QLatin1String(kDelivery))
        rich->VAccess = &TGH;
    } else if (auto* plain = dynamic_cast<print::TWKLabel*>(component.get())) {
      if (plain->VarName == u"AdrSteuernummer") plain->Caption = options.taxNumber;
    }
  }
}

// Sets the caption on every label of the band that has this VarName; a layout without such a label
// is accepted and the text is simply not printed.
void TDayWagePrintRun::Impl::SetLabel(TQRBand& band, const QString& var, const QString& text) {
  for (print::TQRPrintable* element : band.Elements())
    if (auto* label = dynamic_cast<print::TWKCustomLabel*>(element); label && label->VarName == var)
      label->Caption = text;
}

// Document and day list choose their bands row by row, so their hinted bands go into the store;
// the archive list keeps its layout bands as they are. The store must already be reset to this
// report.
void TDayWagePrintRun::Impl::BindEvents(TWKQuickRep& report) {
  if (kind != TDayWagePrintKind::ArchiveList) {
    QStringList stored{kPosition, kTitle, kSummary, kPageHeader, kPageHeader2};
    if (kind == TDayWagePrintKind::Document) stored << kDiscount;
    // Looping over a copy of the band list keeps the loop independent of what Store does to the
    // report's own bands.
    const std::vector<TQRBand*> bands = report.Bands();
    for (TQRBand* band : bands)
      if (stored.contains(band->Hint)) store.Store(*band);
    // On page 1 the stored header replaces the page header in place. The first FetchBand call only
    // tests for it, so a layout without that band keeps the header it has instead of losing it to
    // ParkBand.
    report.OnStartPage = [this](TWKQuickRep&) {
      if (engine.PageNumber() != 1 || !store.FetchBand(kPageHeader, false)) return;
      store.ParkBand(TQRBandType::rbPageHeader);
      if (TQRBand* band = store.FetchBand(kPageHeader, true)) {
        if (kind == TDayWagePrintKind::Document)
          SetLabel(*band, QStringLiteral("AdrDatumsbereich"), PeriodText(collection));
        store.Printed()->AppendBand(*band);
      }
    };
    // The header for the following pages is swapped in when page 1 ends. Without a "2.PageHeader"
    // band the header of page 1 stays in use.
    report.OnEndPage = [this](TWKQuickRep&) {
      if (engine.PageNumber() != 1 || !store.FetchBand(kPageHeader2, false)) return;
      store.ParkBand(TQRBandType::rbPageHeader);
      if (TQRBand* band = store.FetchBand(kPageHeader2, true)) store.Printed()->AppendBand(*band);
    };
  }
  report.BeforePrint = [this](TWKQuickRep&, bool& p) { BeforePrint(p); };
  report.OnNeedData = [this](TWKQuickRep&, bool& more) {
    if (kind == TDayWagePrintKind::Document)
      DocumentData(more);
    else if (kind == TDayWagePrintKind::DayList)
      DayListData(more);
    else
      ArchiveData(more);
  };
}

// Puts the run state back to its start, so the same object can print again, and positions the view
// on the first row. Setting printReport to false cancels the run, as for a missing head, a
// document without lines or an order without rows.
void TDayWagePrintRun::Impl::BeforePrint(bool& printReport) {
  first = true;
  finished = summaryPrinted = false;
  next = 0;
  number = 0;
  net = 0;
  if (kind == TDayWagePrintKind::ArchiveList) {
    printReport = NextArchiveRow(true);
    first = true;
    return;
  }
  printReport = ReadPrintHead(TGH, head, printHead);
  if (!printReport) return;
  if (kind == TDayWagePrintKind::Document) {
    collection = CollectPositions(TGP, printHead.kundenKonto, printHead.belegNr);
    lines = PrintedLines(collection);
    printReport = !lines.empty();
  } else {
    TGP.Clear();
    TGP.SetFieldValue("KundenNr", printHead.kundenKonto.toStdString());
    TGP.SetFieldValue("BelegNr", printHead.belegNr.toStdString());
    // The search starts at the first date of this order. GetGreaterOrEqual may land on a row of
    // another order when this one has none, so number and customer are compared afterwards.
    TGP.SetFieldValue("Datum", kFirstDateNumber);
    TGP.SetIndexNumber(kRowByDate);
    printReport = TGP.GetGreaterOrEqual() == 0 &&
                  fields::Trimmed(TGP, "BelegNr") == printHead.belegNr &&
                  fields::Trimmed(TGP, "KundenNr") == printHead.kundenKonto;
  }
  if (printReport) store.ParkBand(TQRBandType::rbDetail);
}

// Works as a sequence over successive calls: one call per line, then the sum, then the discount
// band, then the end. more starts as false, so each path that has a band to print must set it.
void TDayWagePrintRun::Impl::DocumentData(bool& more) {
  more = false;
  if (finished) return;
  // The detail band of the previous call is put away before the next one is activated.
  store.ParkBand(TQRBandType::rbDetail);
  if (next < lines.size()) {
    const TSummaryLine& line = lines[next++];
    ++number;
    // Labels bound to "Regie-Positionen" read from TGP, so the cursor has to stand on the row of
    // this line before its band is printed.
    TGP.SetPosition(line.position);
    TGP.GetDirect();
    if (TQRBand* band = store.ActivateDetail(kPosition)) {
      const double price = PrintedUnitPrice(line.price, options.outputEuro, options.euroRate);
      // Each total is rounded before it is added, so the sum agrees with the printed column: two
      // lines of 1.25 at 3.33 give 4.16 each and a net of 8.32, not the 8.325 of the unrounded
      // products.
      const double total = R2(line.quantity * price);
      net += total;
      SetLabel(*band, QStringLiteral("PosNr"), QString::number(number));
      SetLabel(*band, QStringLiteral("PosMenge"),
               print::FormatNumberByMask(kMoneyMask, line.quantity));
      SetLabel(*band, QStringLiteral("PosEinzelpreis"),
               print::FormatNumberByMask(kMoneyMask, price));
      SetLabel(*band, QStringLiteral("PosGesamtpreis"),
               print::FormatNumberByMask(kMoneyMask, total));
    }
    more = true;
    return;
  }
  if (!summaryPrinted) {
    // Set before the band is looked up, so this step runs once. A layout without a sum band ends
    // the print here, and its discount band is not reached either.
    summaryPrinted = true;
    net = R2(net);
    TQRBand* band = store.ActivateDetail(kSummary);
    if (!band) {
      finished = true;
      return;
    }
    // The rate the journal books, on the print too.
    const double rate = printHead.vatRate;
    // The tax is rounded by itself and then added, so net, tax and gross add up on paper: 8.32 at
    // 19 percent gives 1.58 and a gross of 9.90.
    const double vat = R2(net * rate / 100);
    SetLabel(*band, QStringLiteral("SumNettoPreis"), print::FormatNumberByMask(kMoneyMask, net));
    SetLabel(*band, QStringLiteral("SumMwStProz"),
             print::FormatNumberByMask(QStringLiteral("##.##"), rate));
    SetLabel(*band, QStringLiteral("SumMwSt"), print::FormatNumberByMask(kMoneyMask, vat));
    SetLabel(*band, QStringLiteral("SumBruttoPreis"),
             print::FormatNumberByMask(kMoneyMask, R2(net + vat)));
    more = true;
    return;
  }
  // The discount band is the last step whether or not it prints. Without a discount rate or such a
  // band, more stays false and the report ends with this call.
  finished = true;
  if (printHead.skontoPro != 0 && store.ActivateDetail(kDiscount)) more = true;
}

// Walks the rows of the order in the key order chosen in BeforePrint and stops at the first row of
// another order or customer, or when the read fails.
void TDayWagePrintRun::Impl::DayListData(bool& more) {
  if (!first) {
    const bool read = TGP.GetNext() == 0 && fields::Trimmed(TGP, "BelegNr") == printHead.belegNr &&
                      fields::Trimmed(TGP, "KundenNr") == printHead.kundenKonto;
    if (!read) {
      more = false;
      return;
    }
  }
  first = false;
  more = true;
  // Date rows take the title band and leave the number alone, so numbering runs on across the
  // days: the rows D, M, P, D, L are numbered 1, 2 and 3 at M, P and L.
  if (fields::Trimmed(TGP, "PosTyp") != u"D") {
    if (TQRBand* band = store.ActivateDetail(kPosition))
      SetLabel(*band, QStringLiteral("PosNr"), QString::number(++number));
  } else {
    store.ActivateDetail(kTitle);
  }
}

// Moves TGA to the first or the next row to list and returns false at the end. A valid start date
// takes precedence over an invoice number; both only set where the walk begins, not where it ends.
bool TDayWagePrintRun::Impl::NextArchiveRow(bool firstRow) {
  int16_t s;
  if (firstRow) {
    TGA.Clear();
    if (options.archiveFrom.isValid()) {
      TGA.SetFieldValue("Datum", DateNumber(options.archiveFrom));
      TGA.SetIndexNumber(kArchiveByDate);
    } else if (!options.archiveInvoice.trimmed().isEmpty()) {
      TGA.SetFieldValue("RechnungsNr", options.archiveInvoice.trimmed().toStdString());
      TGA.SetIndexNumber(kArchiveByInvoice);
    }
    s = TGA.GetGreaterOrEqual();
  } else {
    s = TGA.GetNext();
  }
  // The kind is not part of the search, so rows of other kinds are read and skipped here; a null
  // kind lets every row through.
  while (s == 0 && !options.archiveKind.isNull() &&
         fields::Trimmed(TGA, "KZ") != QString(options.archiveKind))
    s = TGA.GetNext();
  return s == 0;
}

// The first call keeps the row that BeforePrint found; reading on at once would drop it from the
// list.
void TDayWagePrintRun::Impl::ArchiveData(bool& more) {
  more = first ? true : NextArchiveRow(false);
  first = false;
}

// Runs one print or preview from layout to bookings. NoLayout and Failed leave a text in
// lastError, while Nothing shows no message and leaves it empty.
TDayWagePrintOutcome TDayWagePrintRun::Impl::Output(bool preview) {
  lastError.clear();
  // The store lets go of the old report before the layout it came from is replaced.
  store.Reset(nullptr);
  layout = std::make_unique<print::TWKLayoutForm>();
  if (layoutFile.isEmpty() || !print::ReadLayoutFile(layoutFile, *layout) || !layout->Report()) {
    lastError = QStringLiteral("Kein Formular gefunden!\nBitte wählen Sie ein Formular aus.");
    messages.Show(MessageKind::Information, kCaption, lastError);
    return TDayWagePrintOutcome::NoLayout;
  }
  // Bind needs the names and the status of the head before the engine starts, so the head is read
  // here and again in BeforePrint.
  if (kind != TDayWagePrintKind::ArchiveList && !ReadPrintHead(TGH, head, printHead))
    return TDayWagePrintOutcome::Nothing;
  TWKQuickRep& report = *layout->Report();
  Bind(*layout);
  // Reset has to come before BindEvents, which puts the bands of this report into the store.
  store.Reset(&report);
  BindEvents(report);
  lastPages = engine.Run(report);
  // The working directory belongs to the whole process; it is set to the root directory after the
  // run, even when no page came out.
  QDir::setCurrent(controll.Environment().RootDir);
  if (lastPages.pages.empty()) return TDayWagePrintOutcome::Nothing;
  if (!print::HandOutPages(lastPages, preview, outputPdf, printOutput, output,
                           [this](const QString& error) {
                             lastError = error;
                             messages.Show(MessageKind::Error, kCaption, error);
                           }))
    return TDayWagePrintOutcome::Failed;
  if (preview || kind != TDayWagePrintKind::Document) return TDayWagePrintOutcome::Done;
  // Only a print that went out whole books, with the sum it printed.
  TDayWageBookingRequest request = options.booking;
  request.totals = Totals(lines, options.outputEuro, options.euroRate, printHead.vatRate);
  print::TDocBookingPlan plan;
  PlanBookings(plan, {&TGH, &TGP, &TGA, &ZAHL, &MAT, &LAG}, printHead, lines, request, messages);
  QString error;
  // The pages have already gone out here, so this Failed means that the bookings did not go
  // through, not that nothing was printed.
  if (!plan.Execute(&error)) {
    lastError = error;
    messages.Show(MessageKind::Error, kCaption, error);
    return TDayWagePrintOutcome::Failed;
  }
  return TDayWagePrintOutcome::Done;
}

// The last three views are used only for planning the bookings, so they are opened for a document
// alone.
TDayWagePrintRun::TDayWagePrintRun(TForm_Controll& controll, MessageService& messages,
                                   TDayWagePrintKind kind, print::TReportOutput* output)
    : d_(std::make_unique<Impl>(controll, messages, kind, output)) {
  Impl& d = *d_;
  print::OpenCatalogueView(controll, kTableTglh, d.TGH);
  print::OpenCatalogueView(controll, kTableTglp, d.TGP);
  print::OpenCatalogueView(controll, kTableTgla, d.TGA);
  if (kind == TDayWagePrintKind::Document) {
    print::OpenCatalogueView(controll, kTableInvoiceLine, d.ZAHL);
    print::OpenCatalogueView(controll, kTableMaterial, d.MAT);
    print::OpenCatalogueView(controll, kTableStock, d.LAG);
  }
}

// Detaches the store while the layout still exists. The destructor is defined here because the
// unique_ptr needs the complete Impl to delete it.
TDayWagePrintRun::~TDayWagePrintRun() {
  d_->store.Reset(nullptr);
}

void TDayWagePrintRun::SetHead(uint32_t position) {
  d_->head = position;
}
void TDayWagePrintRun::SetLayoutFile(const QString& path) {
  d_->layoutFile = path;
}
void TDayWagePrintRun::SetOutputPdf(const QString& path) {
  d_->outputPdf = path;
}
void TDayWagePrintRun::SetPrintOutput(print::TPagesPrintOutput output) {
  d_->printOutput = std::move(output);
}
// Gives direct access to the options; a change takes effect with the next Preview or Print.
TDayWagePrintOptions& TDayWagePrintRun::Options() {
  return d_->options;
}
TDayWagePrintOutcome TDayWagePrintRun::Preview() {
  return d_->Output(true);
}
TDayWagePrintOutcome TDayWagePrintRun::Print() {
  return d_->Output(false);
}
// A run that ends before the engine starts, as with a missing layout, leaves the pages of the
// earlier run here.
const print::TReportPages& TDayWagePrintRun::LastPages() const {
  return d_->lastPages;
}
// Rounds again because net is rounded inside the run only when the sum step is reached. Lists add
// nothing to it and give 0.
double TDayWagePrintRun::NetSum() const {
  return TControllKeys::Round2(d_->net);
}
const QString& TDayWagePrintRun::LastError() const {
  return d_->lastError;
}

}  // namespace jobcost::daywage
