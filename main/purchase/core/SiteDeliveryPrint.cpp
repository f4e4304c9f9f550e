/*
 * Prints or previews one site delivery note and, after a completed print, books its material.
 * Output reads the head and customer, loads a fresh layout, points its labels at the record
 * buffers and lets the report engine run. The engine calls back for data: NeedData parks the last
 * detail band, then offers the long text still due for the current position or moves on to the
 * next position. Labels read the buffers of the shared views, so the views must stay on the
 * current records until the band has printed. Questions about positions booked before are answered
 * during the fetch, kept in order, and replayed by Book once the pages have gone out.
 */
#include "purchase/core/SiteDeliveryPrint.h"

#include <QDir>
#include <QTextDocument>
#include <deque>

#include "Controll.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "documents/core/DocBandStore.h"
#include "projectdata/core/DocJournal.h"
#include "purchase/core/CostJournal.h"
#include "purchase/core/OrderPrint.h"
#include "purchase/core/OrderTables.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportEngine.h"
#include "report/core/WKLabelRichText.h"

namespace purchase {

using print::TQRBand;
using print::TQRBandType;
using print::TWKQuickRep;

namespace {

// These names are compared with the Hint of the layout's bands, so they must match the layout text
// character for character.
const QString kPosition = QStringLiteral("Position");
const QString kLangtext = QStringLiteral("Langtext");
const QString kPageHeader = QStringLiteral("PageHeader");
const QString kPageHeader2 = QStringLiteral("2.PageHeader");

constexpr int kStockByArticle = 3;  // LAG: L_KONTO, LAGERNR

// The address labels in the order they move up, with the head field of the four name lines.
struct TAddressLine {
  const char* varName;
  const char* field;  // nullptr: always shown
};
constexpr TAddressLine kAddressLines[] = {
    {"AdrName1", "Anrede"},   {"AdrName2", "Bezeichn"}, {"AdrName3", "Branche"},
    {"AdrName4", "Postfach"}, {"AdrStrasse", nullptr},  {"AdrOrt", nullptr},
};

}  // namespace

// Holds the views, the settings that survive from one click to the next, and the state of the
// current run. The report's event handlers capture this object, so it has to live as long as the
// layout whose report calls them.
struct TSiteDeliveryPrintRun::Impl {
  Impl(TForm_Controll& c, MessageService& m, print::TReportOutput* o)
      : controll(c), messages(m), output(o) {}

  TForm_Controll& controll;
  MessageService& messages;
  print::TReportOutput* output;

  // Each view has one record buffer that the layout's labels and texts point to. Moving a view
  // during a run therefore changes what the bands print; LBP in particular must keep its place, as
  // NextPosition continues from it with GetNext.
  TVAccess LBH{"LBH"}, LBP{"LBP"}, LTX{"LTX"}, RTF{"RTF"}, MAT{"MAT"}, LAG{"LAG"}, DEB{"DEB"},
      BEL{"BEL"}, DTX{"DTX"}, FIR{"FIR"};
  bool dtxTried = false;

  QString project, number;
  TSiteDeliveryPrintOptions options;
  QString layoutFile, outputPdf;
  TPagesPrintOutput printOutput;
  print::TQRPrinterSettings printer;
  // The layout owns the bands the store works with, so the store is detached with Reset(nullptr)
  // before the layout is replaced.
  std::unique_ptr<print::TWKLayoutForm> layout;
  print::TDocBandStore store;
  print::TReportEngine engine;
  print::TReportPages lastPages;
  QStringList roles;
  TNoteBookingResult lastBooking;

  // The state of a run.
  bool preview = false;
  // booking turns false after a "None" answer and ends the planning; asking turns false after
  // "All" and ends the questions. first makes NextPosition search instead of step, and
  // longTextPending marks a position whose long text has not been tried yet.
  bool booking = true, asking = true, first = true, longTextPending = false;
  // The answers given while fetching, in the order the booked positions were met; replayed by
  // the booking after the print.
  std::deque<TRebookAnswer> answers;
  // Set as soon as one position reaches PlanBooking, even if its answer is "None": positions met
  // before it still have to be booked.
  bool bookingPlanned = false;

  bool Open(TableId table, TVAccess& view) {
    return print::OpenCatalogueView(controll, table, view);
  }
  void Show(MessageKind kind, const QString& text) {
    messages.Show(kind, QString::fromLatin1(kSiteDeliveryPrintCaption), text);
  }

  // Success leaves the head in LBH's buffer, where PlaceAddress, the bound labels and ReadHead
  // pick it up. A view that could not be opened counts as a note not found.
  bool FindHead() { return LBH.Active() && FindNote(LBH, project, number) == 0; }
  void Bind(print::TWKLayoutForm& form);
  void PlaceAddress(print::TWKLayoutForm& form);
  void BindEvents(TWKQuickRep& report);
  void BeforePrint(TWKQuickRep& report, bool& printReport);
  void NeedData(TWKQuickRep& report, bool& more);
  bool NextPosition();
  bool LongTextStep();
  void PositionStep();
  void PlanBooking(const TDeliveryPosition& row);
  void Book();
  TSiteDeliveryPrintOutcome Output(bool preview);
};

// ---------------------------------------------------------------- preparation

void TSiteDeliveryPrintRun::Impl::Bind(print::TWKLayoutForm& form) {
  // Maps the base name stored in a layout label to the view that supplies its data. A label with
  // another base name keeps the access it has.
  const auto viewOf = [this](const QString& base) -> const TVAccess* {
    if (base == u"MasterDB") return &LBH;
    if (base == u"Liefersch. Baustelle Positionen") return &LBP;
    if (base == u"Material") return &MAT;
    if (base == u"Lager") return &LAG;
    if (base == u"Kunden") return &DEB;
    // The letterhead of the default layout.
    if (base == u"Firmenstamm") return &FIR;
    return nullptr;
  };
  // The rich texts take their material from MAT, so they follow the article that PositionStep has
  // read. DTX is handed over only when it is open.
  for (const auto& component : form.Components()) {
    if (auto* label = dynamic_cast<print::TWKDBCustomLabel*>(component.get())) {
      if (const TVAccess* view = viewOf(label->BaseName)) label->VAccess = view;
    } else if (auto* text = dynamic_cast<print::TWKRichText*>(component.get())) {
      text->VAccess = &MAT;
      text->TXTAccess = &LTX;
      text->RTFAccess = &RTF;
      text->DTXAccess = DTX.Active() ? &DTX : nullptr;
    }
  }
}

// An empty name line hides its label; the address labels below it move up by its height.
void TSiteDeliveryPrintRun::Impl::PlaceAddress(print::TWKLayoutForm& form) {
  std::vector<print::TWKDBCustomLabel*> labels;
  for (const auto& component : form.Components())
    if (auto* label = dynamic_cast<print::TWKDBCustomLabel*>(component.get()))
      labels.push_back(label);
  // shift grows with the height of every label hidden so far. With labels 5 high and Anrede and
  // Branche empty, AdrName2 moves up by 5, and AdrName4, AdrStrasse and AdrOrt by 10. The move is
  // relative, so it must run once per loaded layout; Output loads a new one for every click.
  double shift = 0;
  for (const TAddressLine& line : kAddressLines) {
    const bool empty = line.field && FieldString(LBH, line.field).isEmpty();
    for (print::TWKDBCustomLabel* label : labels) {
      if (label->VarName != QLatin1String(line.varName)) continue;
      if (empty) {
        label->Visible = false;
        shift += label->size.height;
      } else {
        label->size.top -= shift;
      }
    }
  }
}

void TSiteDeliveryPrintRun::Impl::BindEvents(TWKQuickRep& report) {
  static const QStringList stored{
      kPosition,   kLangtext,   QStringLiteral("BLSummary"), QStringLiteral("BLPosHeader"),
      kPageHeader, kPageHeader2};
  // The loop runs over a copy of the list, so it does not depend on what storing a band does to
  // the report's own list.
  const std::vector<TQRBand*> bands = report.Bands();
  for (TQRBand* band : bands)
    if (stored.contains(band->Hint)) store.Store(*band);
  report.BeforePrint = [this](TWKQuickRep& r, bool& p) { BeforePrint(r, p); };
  report.OnNeedData = [this](TWKQuickRep& r, bool& m) { NeedData(r, m); };
  // Page 1 starts with the "PageHeader" band in place of the current page header. The first
  // FetchBand call tests whether the layout has the band, so a layout without one keeps the header
  // it had.
  report.OnStartPage = [this](TWKQuickRep&) {
    if (engine.PageNumber() != 1 || !store.FetchBand(kPageHeader, false)) return;
    store.ParkBand(TQRBandType::rbPageHeader);
    if (TQRBand* band = store.FetchBand(kPageHeader, true)) store.Printed()->AppendBand(*band);
  };
  // The change to "2.PageHeader" comes at the end of page 1, in time for page 2, and holds for the
  // pages after it. Without such a band the first header stays in use.
  report.OnEndPage = [this](TWKQuickRep&) {
    if (engine.PageNumber() != 1 || !store.FetchBand(kPageHeader2, false)) return;
    store.ParkBand(TQRBandType::rbPageHeader);
    if (TQRBand* band = store.FetchBand(kPageHeader2, true)) store.Printed()->AppendBand(*band);
  };
  report.PrinterSettings = printer;
}

// ---------------------------------------------------------------- the run

void TSiteDeliveryPrintRun::Impl::BeforePrint(TWKQuickRep&, bool& printReport) {
  // The head is read again at the start of the report, and a note not found cancels the printing.
  // Parking the detail band leaves none active until the first data event picks one.
  printReport = FindHead();
  first = true;
  longTextPending = false;
  roles.clear();
  LBP.Clear();
  if (printReport) store.ParkBand(TQRBandType::rbDetail);
}

// Steps through the note's positions in the order of key 0. The first call searches from PosRecNo
// 0, below the positive position keys, and so lands on the note's first position. Later calls step
// on from there. Project and number are compared after each read, because the next record in the
// file may belong to another note.
bool TSiteDeliveryPrintRun::Impl::NextPosition() {
  int16_t status;
  if (first) {
    first = false;
    LBP.Clear();
    LBP.SetIndexNumber(0);
    LBP.SetFieldValue("Auftragsnr", project.toStdString());
    LBP.SetFieldValue("Lieferscheinnr", number.toStdString());
    LBP.SetFieldValue("PosRecNo", 0.0);
    status = LBP.GetGreaterOrEqual();
  } else {
    status = LBP.GetNext();
  }
  return status == 0 && FieldString(LBP, "Auftragsnr") == project.trimmed() &&
         FieldString(LBP, "Lieferscheinnr") == number.trimmed();
}

// Tries the long text of the position fetched last, whose article is still in MAT. The texts are
// built once as a trial, and the band is used only if one of them yields more than blanks. False
// sends NeedData on to the next position within the same data event, so no empty band is printed.
bool TSiteDeliveryPrintRun::Impl::LongTextStep() {
  longTextPending = false;
  TQRBand* band = store.FetchBand(kLangtext, false);
  if (!options.Langtext || !band) return false;
  bool lines = false;
  for (print::TQRPrintable* element : band->Elements()) {
    auto* text = dynamic_cast<print::TWKRichText*>(element);
    if (!text) continue;
    text->KurzText = true;
    text->LangText = options.Langtext;
    text->Aufloesen = options.Aufloesen;
    QTextDocument doc;
    if (print::BuildRichText(*text, doc).loaded && !doc.toPlainText().trimmed().isEmpty())
      lines = true;
  }
  if (!lines) return false;
  if (store.ActivateDetail(kLangtext)) roles << kLangtext;
  return true;
}

// Records during the fetch what Book will need later; nothing is written here. If the first and
// third positions were booked before and the answers are "Ignorieren" and "Nein", answers holds
// ThisOne, None. The second position, not booked yet, adds no entry.
void TSiteDeliveryPrintRun::Impl::PlanBooking(const TDeliveryPosition& row) {
  if (!booking) return;
  bookingPlanned = true;
  if (!row.gebucht || !asking) return;
  const MessageAnswer answer =
      messages.Ask(MessageKind::Warning, QString::fromLatin1(kSiteDeliveryPrintCaption),
                   RebookQuestion(row), MessageButtons::YesNoIgnore, MessageAnswer::No);
  // "Ignorieren" stands for the question's "OK": this position only, then ask again.
  const TRebookAnswer rebook = answer == MessageAnswer::Yes      ? TRebookAnswer::All
                               : answer == MessageAnswer::Ignore ? TRebookAnswer::ThisOne
                                                                 : TRebookAnswer::None;
  answers.push_back(rebook);
  if (rebook == TRebookAnswer::All) asking = false;
  if (rebook == TRebookAnswer::None) booking = false;
}

void TSiteDeliveryPrintRun::Impl::PositionStep() {
  TQRBand* band = store.FetchBand(kPosition, false);
  // Without a "Position" band the event is noted with an empty role, and the position is neither
  // planned for booking nor followed by a long text.
  if (!band) {
    roles << QString();
    return;
  }
  const TDeliveryPosition row = ReadPosition(LBP);
  MAT.Clear();
  MAT.SetIndexNumber(0);
  MAT.SetFieldValue("M_Konto", row.PosKonto.toStdString());
  // An empty or unknown article clears the buffer; otherwise the labels would print the material
  // of the position before.
  if (row.PosKonto.trimmed().isEmpty() || MAT.GetEqual() != 0) MAT.Clear();
  LAG.Clear();
  LAG.SetIndexNumber(kStockByArticle);
  LAG.SetFieldValue("L_KONTO", row.PosKonto.toStdString());
  LAG.SetFieldValue("LAGERNR", row.LagerKeyL.toStdString());
  if (LAG.GetEqual() != 0) LAG.Clear();
  if (options.Buchen && !preview) PlanBooking(row);
  // The store label is shown for booking kind "1" alone. Visible is set both ways because the same
  // band serves all positions.
  const bool fromStock = row.BuchArt == u"1";
  for (print::TQRPrintable* element : band->Elements())
    if (auto* label = dynamic_cast<print::TWKDBCustomLabel*>(element);
        label && label->VarName == u"LagerKeyL")
      label->Visible = fromStock;
  store.ActivateDetail(kPosition);
  roles << kPosition;
  longTextPending = true;
}

void TSiteDeliveryPrintRun::Impl::NeedData(TWKQuickRep&, bool& more) {
  // The detail band of the previous event is put away first, so the band chosen now does not print
  // together with it. For two positions of which the first has a long text, the events give
  // Position, Langtext, Position, and the fourth ends the report.
  store.ParkBand(TQRBandType::rbDetail);
  more = true;
  // A position without a long text goes on to the next position at once.
  if (longTextPending && LongTextStep()) return;
  if (!NextPosition()) {
    more = false;
    return;
  }
  PositionStep();
}

// ---------------------------------------------------------------- output and booking

void TSiteDeliveryPrintRun::Impl::Book() {
  // The result is cleared before the check, so a print with nothing planned does not show the
  // bookings of an earlier one.
  lastBooking = {};
  if (!bookingPlanned) return;
  TBelCostJournal journal(BEL);
  // The replay uses up a copy and relies on the booking meeting the positions in the order they
  // were printed. If it asks more often than the user was asked, for instance because a position
  // has been booked in the meantime, the answer is None and nothing further is booked.
  std::deque<TRebookAnswer> replay = answers;
  lastBooking =
      BookPrintedNote({&LBP, &LAG, &MAT, &journal}, ReadHead(LBH), [&replay](const QString&) {
        if (replay.empty()) return TRebookAnswer::None;
        const TRebookAnswer answer = replay.front();
        replay.pop_front();
        return answer;
      });
  if (!lastBooking.refused.isEmpty()) Show(MessageKind::Warning, lastBooking.refused.join(u'\n'));
}

// Runs one preview or print from start to end. The booking state is reset first, so answers from
// an earlier run cannot reach this one.
TSiteDeliveryPrintOutcome TSiteDeliveryPrintRun::Impl::Output(bool isPreview) {
  preview = isPreview;
  booking = asking = true;
  bookingPlanned = false;
  answers.clear();
  if (!FindHead()) {
    Show(MessageKind::Error, QStringLiteral("Baustellenlieferschein nicht gefunden!"));
    return TSiteDeliveryPrintOutcome::NotFound;
  }
  DEB.Clear();
  DEB.SetIndexNumber(0);
  DEB.SetFieldValue("KZ", std::string("D"));
  DEB.SetFieldValue("Konto", FieldString(LBH, "Key").toStdString());
  DEB.SetFieldValue("Extension", int64_t(0));
  // A missing customer does not stop the print: the user is told, and the customer labels find a
  // cleared buffer.
  if (!DEB.Active() || DEB.GetEqual() != 0) {
    DEB.Clear();
    Show(MessageKind::Information, QStringLiteral("Kundendaten nicht gefunden!"));
  }
  if (options.Aufloesen && !dtxTried) {
    // The text table is opened when "Text auflösen" is first needed. A failed attempt is not
    // repeated by this object; Bind then passes no DTX access.
    dtxTried = true;
    Open(kTableDatanormText, DTX);
  }
  store.Reset(nullptr);
  layout = std::make_unique<print::TWKLayoutForm>();
  if (layoutFile.isEmpty() || !print::ReadLayoutFile(layoutFile, *layout) || !layout->Report())
    return TSiteDeliveryPrintOutcome::NoLayout;
  TWKQuickRep& report = *layout->Report();
  LTX.Clear();
  RTF.Clear();
  // The order matters here: addresses and views are set on the loaded layout, then the store is
  // attached to the new report, and only then can BindEvents store its bands.
  PlaceAddress(*layout);
  Bind(*layout);
  store.Reset(&report);
  BindEvents(report);
  if (preview) report.reportTitle = QString::fromLatin1(kSiteDeliveryArea);

  lastPages = engine.Run(report);
  // The working directory belongs to the whole process, so it is set back to RootDir before the
  // pages are handed out, whatever the run did to it.
  QDir::setCurrent(controll.Environment().RootDir);
  if (lastPages.pages.empty()) return TSiteDeliveryPrintOutcome::Nothing;
  if (!HandOutPages(lastPages, preview, outputPdf, printOutput, output,
                    [this](const QString& error) { Show(MessageKind::Error, error); }))
    return TSiteDeliveryPrintOutcome::Failed;
  // Only a print that went out whole books.
  if (!preview) Book();
  return TSiteDeliveryPrintOutcome::Done;
}

// ---------------------------------------------------------------- public

TSiteDeliveryPrintRun::TSiteDeliveryPrintRun(TForm_Controll& controll, MessageService& messages,
                                             print::TReportOutput* output)
    : d_(std::make_unique<Impl>(controll, messages, output)) {
  // Failed opens are not reported here. If LBH is the one that failed, Output later answers
  // NotFound. Firm record 1 is read once and stays in FIR's buffer for the letterhead of all runs.
  Impl& d = *d_;
  d.Open(kTableSiteDelivery, d.LBH);
  d.Open(kTableLbp, d.LBP);
  d.Open(kTableLongText, d.LTX);
  d.Open(kTableLongTextRich, d.RTF);
  d.Open(kTableMaterial, d.MAT);
  d.Open(kTableStock, d.LAG);
  d.Open(kTableCustomer, d.DEB);
  d.Open(kTableCostBooking, d.BEL);
  if (d.Open(kTableFirm, d.FIR)) {
    d.FIR.SetIndexNumber(0);
    d.FIR.SetFieldValue("FirNr", std::string("1"));
    if (d.FIR.GetEqual() != 0) d.FIR.Clear();
  }
}

// Detaches the store while the layout and its bands still exist, then sets the working directory
// back.
TSiteDeliveryPrintRun::~TSiteDeliveryPrintRun() {
  d_->store.Reset(nullptr);
  QDir::setCurrent(d_->controll.Environment().RootDir);
}

// Takes effect with the next click, when Output reads the head. The trimmed values are also the
// ones NextPosition searches with.
void TSiteDeliveryPrintRun::SetNote(const QString& project, const QString& number) {
  d_->project = project.trimmed();
  d_->number = number.trimmed();
}
TSiteDeliveryPrintOptions& TSiteDeliveryPrintRun::Options() {
  return d_->options;
}
void TSiteDeliveryPrintRun::SetLayoutFile(const QString& path) {
  d_->layoutFile = path;
}
void TSiteDeliveryPrintRun::SetOutputPdf(const QString& path) {
  d_->outputPdf = path;
}
void TSiteDeliveryPrintRun::SetPrintOutput(
    std::function<bool(const print::TReportPages& pages, QString& error)> output) {
  d_->printOutput = std::move(output);
}
// The settings are copied into the report when its events are bound, so changes must be made
// before the click.
print::TQRPrinterSettings& TSiteDeliveryPrintRun::PrinterSettings() {
  return d_->printer;
}
TSiteDeliveryPrintOutcome TSiteDeliveryPrintRun::PreviewClick() {
  return d_->Output(true);
}
TSiteDeliveryPrintOutcome TSiteDeliveryPrintRun::PrintClick() {
  return d_->Output(false);
}
// The reference stays valid as long as this object, but the next run replaces the pages behind it.
const print::TReportPages& TSiteDeliveryPrintRun::LastPages() const {
  return d_->lastPages;
}
const QStringList& TSiteDeliveryPrintRun::Roles() const {
  return d_->roles;
}
const TNoteBookingResult& TSiteDeliveryPrintRun::LastBooking() const {
  return d_->lastBooking;
}

}  // namespace purchase
