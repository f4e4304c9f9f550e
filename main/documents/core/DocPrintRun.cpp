/*
 * Takes one stored project from its record to printed pages. SetDocument reads the record into the
 * run state and PrepareKind derives the form fields from it; PreviewClick or PrintClick then
 * stores the user's choices, loads the layout and has the engine make the pages, which go to a
 * PDF, a print callback or the report output. The state lives in Impl, and the look-ahead, the
 * bands, the data loop and the bound steps work on it through the shared context. The project
 * view's buffer does double duty: it is stored once by PrepareProjectRecord and afterwards carries
 * values meant for this print only, so a fresh read drops them.
 */
#include "documents/core/DocPrintRun.h"

#include <QFileInfo>
#include <optional>

#include "Controll.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "VAccess.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "documents/core/DocBookingPlan.h"
#include "documents/core/DocDataLoop.h"
#include "documents/core/DocPositionBands.h"
#include "documents/core/DocPrintBinders.h"
#include "documents/core/DocReportPrep.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportOutput.h"
#include "report/core/ReportPainter.h"

namespace print {

namespace {

const QString kCaption = QStringLiteral("Werkora");

using projects::fields::Flag;
using projects::fields::Text;

// toStdString yields UTF-8, so umlauts reach the view as multi-byte characters.
void SetText(TVAccess& view, std::string_view field, const QString& text) {
  view.SetFieldValue(field, text.toStdString());
}

using projects::fields::Real;

// Day numbers as the date fields of the project record hold them (day 0: 30.12.1899).
double DayNumber(const QDate& date) {
  // 31.12.1899 gives 1 and 01.01.1900 gives 2; earlier dates give negative numbers.
  return double(QDate(1899, 12, 30).daysTo(date));
}

// The inverse of DayNumber. The cast cuts off a fraction, so 2.75 is still 01.01.1900. A stored 0
// would come out as 30.12.1899, which is why PrepareKind tests for 0 before it calls this.
QDate FromDayNumber(double day) {
  return QDate(1899, 12, 30).addDays(qint64(day));
}

const QString kStatisticsQuestion = QStringLiteral(
    "ACHTUNG!\nStatistik schon verbucht!\nBei nochmaliger Verbuchung\nStatistik vorher "
    "löschen!\n\nnochmal verbuchen?");
const QString kNoPrinterMessage = QStringLiteral(
    "ACHTUNG!\nEs wurde kein Standarddrucker gefunden!\n\nDie richtige Funktion der Ausgabe ist "
    "nicht möglich!\n\nBeenden Sie das Programm und installieren oder \nüberprüfen Sie den "
    "Standarddrucker!");
// PrintClick picks between these two texts: with VerbuchBox ticked a missing number is an error
// that stops the print, otherwise it is a question the user may answer with No and print without
// one.
const QString kNumberMissingError = QStringLiteral("Bitte vergeben Sie eine Rechnungsnummer.");
const QString kNumberMissingQuestion =
    QStringLiteral("Sie haben keine Rechnungsnummer vergeben.\nMöchten Sie diese jetzt vergeben?");

}  // namespace

QString ProjectReadFailedMessage(int status) {
  return QStringLiteral("Das Projekt konnte nicht gelesen werden (Status %1).").arg(status);
}

QString ProjectStoreFailedMessage(int status) {
  return QStringLiteral("Das Projekt konnte nicht gespeichert werden (Status %1).").arg(status);
}

// Members are built in the order they are declared below, whatever order the initialiser list has.
// The look-ahead, the page breaks and the preparation are given earlier members, the context takes
// prep.Prepared(), and bands and loop take the context, so moving a declaration up can hand out an
// object that does not exist yet.
struct TDocPrintRun::Impl {
  Impl(TForm_Controll& c, MessageService& m, const TDocFirmSettings& f, TReportOutput* o)
      : controll(c),
        service(m),
        firm(f),
        output(o),
        mailRecipient(o ? o->MailRecipient : ownMailRecipient),
        calc(calc::KalkSettings::FromFirm(controll.Firm().Settings)),
        lookAhead(DBPOS, options, hooks, messages),
        breaks(lookAhead, DBPOS, DBTITEL, options, hooks),
        prep(views, options, hooks, store, breaks, &mailRecipient),
        context{controll,
                views,
                options,
                hooks,
                steps,
                run,
                firm,
                groups,
                store,
                lookAhead,
                prep.Prepared(),
                percentMemo,
                percentProgress,
                messages,
                shared,
                totals,
                calc},
        bands(context),
        loop(context, bands) {
    // The braces above fill only the leading members of the context. The rest follow by
    // assignment: these two here, the engine, addresses, ADR and fields in the constructor of
    // TDocPrintRun, and the parts in LoadLayout.
    context.service = &service;
    context.mailRecipient = &mailRecipient;
    // The callbacks keep a pointer to this Impl, which stays at one address because TDocPrintRun
    // holds it through a unique_ptr.
    messages.Error = [this](const QString& text) {
      service.Show(MessageKind::Error, QStringLiteral("Werkora"), text);
    };
    messages.Warning = [this](const QString& text) {
      service.Show(MessageKind::Warning, QStringLiteral("Werkora"), text);
    };
  }

  TForm_Controll& controll;
  MessageService& service;
  // A copy, so settings changed while the form is open do not reach this run.
  const TDocFirmSettings firm;
  // Borrowed and may be null; the run then starts without a printer.
  TReportOutput* const output;
  // The customer's address for the preview's mail: the output's, which the preview and the order
  // chooser read, or the run's own without an output.
  QString ownMailRecipient;
  // Both branches of the conditional in the initialiser are QString lvalues, so this is bound to
  // one of them and not to a copy: an assignment here is seen by the output at once.
  QString& mailRecipient;

  // The record views of the form; a view whose table did not open stays closed.
  TVAccess DBFKT{"DBFKT"}, DBTempFkt{"DBTempFkt"}, DBLOS{"DBLOS"}, DBTITEL{"DBTITEL"},
      DBPOS{"DBPOS"}, DBTEXT{"DBTEXT"}, DBPOSTXT{"DBPOSTXT"}, DBPOSRTFTXT{"DBPOSRTFTXT"},
      DBZAHL{"DBZAHL"}, DBDEB{"DBDEB"}, ADR{"ADR"}, DBPER{"DBPER"}, DBMAT{"DBMAT"}, DBSTK{"DBSTK"},
      DBMAS{"DBMAS"}, DBFIR{"DBFIR"};
  // The catalogue long texts of parts-list items ("mit Langtext"), rich and plain.
  TVAccess LXN{"LXN"}, LTX{"LTX"};

  TDocPrintViews views;
  TDocPrintOptions options;
  TDocRunState run;
  TDocFormFields fields;
  TDocPrintSteps steps;
  TDocPrintHooks hooks;
  TDocPrintMessages messages;
  TDocGroupTables groups;
  TDocBandStore store;
  PercentMemo percentMemo;
  PercentProgress percentProgress;
  TDocWalkShared shared;
  TDocTotals totals;
  TPos_Kalk calc;
  TDocLookAhead lookAhead;
  TDocPageBreaks breaks;
  TDocReportPrep prep;
  TDocRunContext context;
  TDocPositionBands bands;
  TDocDataLoop loop;

  // What the later steps' groups made for the run.
  std::vector<std::shared_ptr<void>> bound;
  // Rebuilt by every LoadLayout and null when the parts-list or measurement table did not open;
  // context.parts mirrors it as a raw pointer and has to change together with it.
  std::unique_ptr<DocPrintParts> parts;
  // Declared after the band store and therefore destroyed before it, which is why the destructor
  // has to empty the store first.
  std::unique_ptr<TWKLayoutForm> layout;
  TReportEngine engine;
  TReportPages lastPages;
  TDocRunAddresses addresses;

  QString layoutFile;
  QString outputPdf;
  TPrintOutput printOutput;
  // 0 means that no chain record was found or that no report has started yet.
  uint32_t chainStart = 0;
  bool activated = false;

  bool Open(TableId table, TVAccess& view) { return OpenCatalogueView(controll, table, view); }

  // Returns the view's status, 0 for success. The read replaces the whole buffer, so field values
  // set but not stored are lost; callers use this to get rid of them and must set again what they
  // still need.
  int16_t ReadProject() {
    DBFKT.SetPosition(run.ProjectPosition);
    return DBFKT.GetDirect();
  }

  // The drawn invoice number already belongs to a project.
  bool NumberInUse(const QString& number) {
    // A view of its own keeps the buffer and position of DBFKT, which SetDocument is working on,
    // untouched by the search.
    TVAccess tmp("TMP_ERF");
    if (!Open(kTableProject, tmp)) return false;
    tmp.Clear();
    SetText(tmp, "Rechnnr", number);
    tmp.SetIndexNumber(3);
    const bool found = tmp.GetEqual() == 0;
    tmp.Close();
    return found;
  }

  void ShowError(const QString& text) const { service.Show(MessageKind::Error, kCaption, text); }

  void FindAddresses();
  uint32_t ChainStart();
  bool LoadLayout();
  TDocRunOutcome Output(bool preview);
};

// Without an output PrintClick refuses until SetOutputPdf has named a file.
TDocPrintRun::TDocPrintRun(TForm_Controll& controll, MessageService& messages)
    : TDocPrintRun(controll, messages, TDocFirmSettings::FromFirm(controll.Firm().Settings)) {}

TDocPrintRun::TDocPrintRun(TForm_Controll& controll, MessageService& messages,
                           const TDocFirmSettings& firm, TReportOutput* output)
    : d_(std::make_unique<Impl>(controll, messages, firm, output)) {
  // Order matters here: the tables are opened first, then the hooks and the context pointers are
  // set, and the binders come last because they are given all of these.
  Impl& d = *d_;
  struct Table {
    TableId number;
    TVAccess* view;
    TVAccess** slot;
  };
  // A row without a slot is opened but not published in the views: ADR reaches the steps through
  // the context, and DBMAT, LXN and LTX go to the parts list in LoadLayout. The project table is
  // opened twice, which gives DBTempFkt a buffer and position independent of DBFKT.
  const Table tables[] = {
      {kTableProject, &d.DBFKT, &d.views.DBFKT},
      {kTableProject, &d.DBTempFkt, nullptr},
      {kTableLot, &d.DBLOS, &d.views.DBLOS},
      {kTableTitle, &d.DBTITEL, &d.views.DBTITEL},
      {kTablePosition, &d.DBPOS, &d.views.DBPOS},
      {kTablePositionLines, &d.DBTEXT, &d.views.DBTEXT},
      {kTablePositionText, &d.DBPOSTXT, &d.views.DBPOSTXT},
      {kTablePositionTextRich, &d.DBPOSRTFTXT, &d.views.DBPOSRTFTXT},
      {kTableInvoiceLine, &d.DBZAHL, &d.views.DBZAHL},
      {kTableCustomer, &d.DBDEB, &d.views.DBDEB},
      {kTableAddress, &d.ADR, nullptr},
      {kTableStaff, &d.DBPER, &d.views.DBPER},
      {kTableMaterial, &d.DBMAT, nullptr},
      {kTablePositionParts, &d.DBSTK, &d.views.DBSTK},
      {kTableMeasurement, &d.DBMAS, &d.views.DBMAS},
      {kTableFirm, &d.DBFIR, &d.views.DBFIR},
      {kTableLongTextRich, &d.LXN, nullptr},
      {kTableLongText, &d.LTX, nullptr},
  };
  // Open has to stand first in the condition: with the slot tested first, the rows without one
  // would never be opened. A table that fails to open leaves its slot as it was.
  for (const Table& t : tables)
    if (d.Open(t.number, *t.view) && t.slot) *t.slot = t.view;

  // Loads the record with FirNr 1 once, before the binders run. Clear empties the buffer first so
  // that only this key value is set for the search.
  if (ViewOpen(&d.DBFIR)) {
    d.DBFIR.Clear();
    d.DBFIR.SetFieldValue("FirNr", int64_t(1));
    d.DBFIR.SetIndexNumber(0);
    d.DBFIR.GetEqual();
  }

  d.run.PrinterFound = d.output != nullptr;

  // What the run itself answers for the report and the walk.
  d.hooks.ReportBeforePrint = [this](TWKQuickRep& report, bool& print) {
    // These hooks capture the TDocPrintRun itself, so it must stay at one address for as long as
    // they can be called.
    ReportBeforePrint(report, print);
  };
  d.hooks.ReportNeedData = [this](TWKQuickRep& report, bool& more) {
    ReportNeedData(report, more);
  };
  // Capturing the local d by reference is valid beyond the constructor, because it refers to the
  // Impl on the heap and not to a local object.
  d.hooks.NewPage = [&d] { d.engine.NewPage(); };
  // The memo goes with the group tables because a base left over does more than supply an old
  // value: the chain cursor's IsOwn takes a percentage position found in the memo as not its own
  // and would no longer count it out.
  d.hooks.ClearGroupTables = [&d] {
    d.groups.Clear();
    d.percentMemo.Clear();
  };
  d.hooks.RepositionProject = [this] { RepositionProject(); };
  // Looks at parts when called, not when bound, since each LoadLayout replaces the object; without
  // one the text stays as it is.
  d.hooks.AppendPartsListLongTexts = [&d](QTextDocument& text) {
    if (d.parts) d.parts->AppendPartsListLongTexts(text);
  };

  d.context.engine = &d.engine;
  d.context.addresses = &d.addresses;
  // Null stands for a table that did not open, so users of the context need no test of Active.
  d.context.ADR = ViewOpen(&d.ADR) ? &d.ADR : nullptr;
  d.context.fields = &d.fields;
  // The braced list works only while every binder has the same signature. Whatever a binder puts
  // into bound lives as long as the Impl.
  TDocBindTarget target{d.context, d.steps, d.hooks, d.loop, d.bound, &d.breaks};
  for (auto bind : {BindDocumentTotals, BindSettlement, BindPaymentTerms, BindPageFrame,
                    BindGroupSums, BindStockBookings, BindBookings, BindDocumentNumbers})
    bind(target);
}

TDocPrintRun::~TDocPrintRun() {
  // The band store lists bands of the layout: empty it before the layout goes.
  d_->store.Reset(nullptr);
}

TDocPrintOptions& TDocPrintRun::Options() {
  return d_->options;
}
TDocRunState& TDocPrintRun::State() {
  return d_->run;
}
TDocFormFields& TDocPrintRun::Fields() {
  return d_->fields;
}
TDocPrintSteps& TDocPrintRun::Steps() {
  return d_->steps;
}
TDocPrintHooks& TDocPrintRun::Hooks() {
  return d_->hooks;
}
const TDocGroupTables& TDocPrintRun::Groups() const {
  return d_->groups;
}
const TDocPrintViews& TDocPrintRun::Views() const {
  return d_->views;
}
TDocPrintViews& TDocPrintRun::Views() {
  return d_->views;
}
// LoadLayout copies this flag into the preparation before the report starts and shared is reset,
// so a flag left by an earlier run would still reach the next layout.
void TDocPrintRun::ClearFlatRate() {
  d_->shared.FlatRate = false;
}
// Replaced by the next run. Output stores the pages before it tests for a broken chain or writes
// them anywhere, so the pages of a failed run can be read here too.
const TReportPages& TDocPrintRun::LastPages() const {
  return d_->lastPages;
}
const TDocRunAddresses& TDocPrintRun::Addresses() const {
  return d_->addresses;
}

bool TDocPrintRun::ViewOpen(const TVAccess* view) const {
  return view && view->Active();
}

// 0 before the first report and whenever the start record could not be found or read.
uint32_t TDocPrintRun::ChainStartPosition() const {
  return d_->chainStart;
}

// The loop also takes a cycle its look-ahead met during the run.
bool TDocPrintRun::ChainBroken() const {
  return d_->loop.ChainBroken();
}

void TDocPrintRun::SetLayoutFile(const QString& path) {
  d_->layoutFile = path;
}

// A PDF path counts as a printer, which lets PrintClick pass its test. In Output it takes
// precedence over the print callback and the report output, for a preview as well as for a print.
void TDocPrintRun::SetOutputPdf(const QString& path) {
  d_->outputPdf = path;
  if (!path.isEmpty()) d_->run.PrinterFound = true;
}

const QString& TDocPrintRun::LayoutFile() const {
  return d_->layoutFile;
}

const QString& TDocPrintRun::OutputPdf() const {
  return d_->outputPdf;
}

// Used for prints only, and only while no PDF path is set.
void TDocPrintRun::SetPrintOutput(TPrintOutput output) {
  d_->printOutput = std::move(output);
}

// ---- SetDocument

void TDocPrintRun::SetDocument(uint32_t position, const QString& kindIn, int partialNo,
                               int printerPage) {
  // Must run before PrepareKind and the buttons, which rely on the position, the kind and the
  // buffer set here. If the record cannot be read, the values taken from it fall back to 0, empty
  // text and level 1, and no message is shown here; PrepareProjectRecord reads again and reports
  // the failure.
  Impl& d = *d_;
  TDocRunState& r = d.run;
  TVAccess& fkt = d.DBFKT;
  d.fields.ZahlungenVisible = false;
  r.ProjectPosition = position;
  int16_t status = d.ReadProject();

  QString kind = kindIn;
  // RechnungExt is a Rechnung that gets its number right away. One is drawn only when the record
  // was read and holds none, so calling this again for the same project does not use up another
  // number.
  if (kind == u"RechnungExt") {
    kind = QStringLiteral("Rechnung");
    if (status == 0 && Text(fkt, "RechnNr").trimmed().isEmpty()) {
      TGetFir_Para firmParameters(d.controll);
      const QString number = firmParameters.NextNumber(true, QStringLiteral("RechnNr")).trimmed();
      if (!number.isEmpty()) {
        // Every drawn number, the first of a batch too: a counter set back must not give a
        // second project the number of another.
        if (d.NumberInUse(number)) {
          // Leaves before Kind and everything below is set, so the caller has to look at
          // NumberAlreadyUsed before it goes on.
          r.NumberAlreadyUsed = true;
          return;
        }
        // Stored at once, because NumberInUse searches the table: only a stored number is found
        // when another project draws the same one.
        SetText(fkt, "RechnNr", number);
        if (const int16_t stored = fkt.Update(); stored != 0)
          d.ShowError(ProjectStoreFailedMessage(stored));
        // The fields below are to show what is really stored. If the update failed, this read
        // drops the drawn number from the buffer and InvoiceNo ends up empty.
        status = d.ReadProject();
      }
    }
  }

  r.Kind = kind;
  r.Cumulative = false;
  r.VobProject = false;
  r.NumberEdited = false;
  r.PreviousNumber.clear();
  r.Cumulative = kind == u"SchlussRech";
  // The VOB mark of the project makes any kind cumulative, not only SchlussRech; the firm setting
  // further down may still take it back.
  if (status == 0 && Flag(fkt, "VOB_Rechn")) {
    r.Cumulative = true;
    r.VobProject = true;
  }

  r.OverheadPercent = status == 0 ? Real(fkt, "GEMKOSTEN") : 0;
  r.OverheadAmount = status == 0 ? Real(fkt, "GEMKOSTENDM") : 0;
  // Partial n reads quantity field n + 1, so 40 is the last that has one, MENGE41. A value of 45
  // becomes 40 and -1 becomes 0.
  r.PartialNo = qBound(0, partialNo, 40);

  // Only a NetBeforeMode of 1 or 2 makes PrepareProjectRecord write VatRate into the record. The 0
  // set for other kinds keeps a rate left from an earlier document out of it.
  if (IsSettlementKind(kind)) {
    r.VatRate = status == 0 ? Real(fkt, "MwSt") : 0;
    r.NetBeforeMode = status == 0 ? int(Real(fkt, "Netto_vor0104")) : 0;
    if (r.Cumulative) d.fields.ZahlungenVisible = true;
  } else {
    r.NetBeforeMode = 0;
  }
  // Comes after the payments box was decided, so a document can have the box visible and still not
  // be cumulative. The buttons therefore test both before they print the payment list.
  if (kind != u"AbschlRech" && d.firm.TR_Mengen) r.Cumulative = false;

  r.CopperQuote = 0;
  // The quote counts only for a firm with mitCU set and Kupferinkl not set; in all other cases it
  // stays 0.
  if (status == 0 && d.firm.mitCU && !d.firm.Kupferinkl) r.CopperQuote = Real(fkt, "Kupferwert");

  d.fields.Page = printerPage == 1 ? 1 : 0;

  // A level outside 1 to 3 becomes 1 and is not moved to the nearest bound: 7 gives 1, not 3. The
  // level is used as the last character of field names such as PREIS2, so it has to be one of the
  // three.
  const int level = status == 0 ? int(Real(fkt, "AufEbene")) : 1;
  r.ProjectLevel = level >= 1 && level <= 3 ? level : 1;
  r.PrintLevel = r.ProjectLevel;
  d.fields.LevelChoice = r.PrintLevel;

  r.DeliveryNo = status == 0 ? Text(fkt, "LiefNr").trimmed() : QString();
  r.InvoiceNo = status == 0 ? Text(fkt, "RechnNr").trimmed() : QString();
  r.ProjectNo = status == 0 ? Text(fkt, "Key").trimmed() : QString();
}

// ---- PrepareKind

void TDocPrintRun::PrepareKind(const QString& kindArg) {
  // Needs SetDocument first. The argument decides only the layout's document name; everything else
  // follows from run.Kind, which may differ from it.
  Impl& d = *d_;
  TDocFormFields& f = d.fields;
  TVAccess& fkt = d.DBFKT;
  const QString& kind = d.run.Kind;

  f.AbzuegeVisible = true;
  // Without an argument the numbers in the record tell the stage: no AuftragsNr is an Angebot, an
  // AuftragsNr without RechnNr an Auftrag, and with both KennZ separates the Direktrechnung from
  // the Rechnung.
  if (!kindArg.isEmpty()) {
    f.LayoutDocumentName = kindArg;
  } else if (Text(fkt, "AuftragsNr").trimmed().isEmpty()) {
    f.LayoutDocumentName = QStringLiteral("Angebot");
  } else if (Text(fkt, "RechnNr").trimmed().isEmpty()) {
    f.LayoutDocumentName = QStringLiteral("Auftrag");
  } else {
    f.LayoutDocumentName = Text(fkt, "KennZ").trimmed() == u"r" ? QStringLiteral("Direktrechnung")
                                                                : QStringLiteral("Rechnung");
  }

  // Everything is switched off first and on again for invoice kinds below, so nothing remains from
  // a kind chosen before. BookMaterial stays false until ReportBeforePrint reads the box.
  f.VerbuchVisible = false;
  f.MaterialVisible = false;
  d.options.SetChecked("MaterialBox", false);
  d.run.BookMaterial = false;
  f.BucDate = QDate::currentDate();

  f.NumberVisible = !kind.isEmpty();
  f.NumberLabel = NumberLabelOfKind(kind);
  f.NumberText.clear();
  const QString numberField = NumberFieldOfKind(kind);
  const QString dateField = DateFieldOfKind(kind);
  if (IsInvoiceKind(kind)) {
    f.AbzuegeVisible = false;
    // Unticked as well as hidden, since a tick set earlier would otherwise remain in the options.
    d.options.SetChecked("cbAbzuege", false);
    f.VerbuchVisible = true;
    f.MaterialVisible = true;
  }
  if (!numberField.isEmpty()) f.NumberText = Text(fkt, numberField.toStdString()).trimmed();
  if (!dateField.isEmpty()) {
    const double day = Real(fkt, dateField.toStdString());
    // A stored date replaces today's; 0 means the record has none.
    if (day != 0) f.BucDate = FromDayNumber(day);
  }

  // Statistics are booked for the documents that sell (the booking itself is a later step).
  d.run.BookStatistics =
      d.firm.AnyStatistics() && (kind == u"Gutschrift" || kind == u"Rechnung" ||
                                 kind == u"SchlussRech" || kind == u"TeilRechnung");
  f.PositionTreeVisible =
      kind == u"Projekt" || kind == u"Angebot" || kind == u"Auftrag" || kind == u"Lieferschein";
  // Has to come last because it overrides what the invoice branch switched on. With the number
  // hidden the buttons also skip CheckDocumentNumber.
  if (d.run.Reprint) {
    f.NumberVisible = false;
    f.VerbuchVisible = false;
    f.MaterialVisible = false;
  }
}

// ---- PrepareProjectRecord

bool TDocPrintRun::PrepareProjectRecord() {
  // Stores the run's choices in the project and leaves the buffer ready for the bands. On false a
  // message has been shown and the caller must not print.
  Impl& d = *d_;
  TDocRunState& r = d.run;
  TVAccess& fkt = d.DBFKT;
  d.groups.Clear();

  // The buffer still holds what the last run wrote into it (sums, the print level): read the
  // record afresh so that only this run's own fields are stored.
  if (const int16_t status = d.ReadProject(); status != 0) {
    d.ShowError(ProjectReadFailedMessage(status));
    return false;
  }

  const QString numberField = NumberFieldOfKind(r.Kind);
  // An unedited number is left alone, so the text shown in the form does not overwrite the freshly
  // read field.
  if (r.NumberEdited && !numberField.isEmpty())
    SetText(fkt, numberField.toStdString(), d.fields.NumberText);

  // An empty or invalid date in the form falls back to today.
  const QDate date = d.fields.BucDate.isValid() ? d.fields.BucDate : QDate::currentDate();
  if (r.Kind == u"Lieferschein") {
    // The delivery note keeps its date as text.
    SetText(fkt, "Datum", date.toString(QStringLiteral("dd.MM.yyyy")));
  } else if (const QString dateField = DateFieldOfKind(r.Kind); !dateField.isEmpty()) {
    fkt.SetFieldValue(dateField.toStdString(), DayNumber(date));
    // An invoice that is to be booked supplies its own date as the order date when the project has
    // none, that is, when the field holds 0.
    if (IsInvoiceKind(r.Kind) && Real(fkt, "AuftrDate") == 0 && d.options.Checked("VerbuchBox"))
      fkt.SetFieldValue("AuftrDate", DayNumber(date));
  }

  r.PrintLevel = qBound(1, d.fields.LevelChoice, 3);

  // The statistics booking marks the project itself once it has written its records, so that a
  // cancelled or failed print leaves the mark as it was.
  if (!r.ArchivePass && r.BookStatistics && r.Printing && Flag(fkt, "Statistik")) {
    // Asked only for a real print, not for a preview or the archive pass. Any answer but Yes drops
    // the statistics booking of this run while the print itself goes on.
    const MessageAnswer answer = d.service.Ask(MessageKind::Warning, kCaption, kStatisticsQuestion,
                                               MessageButtons::YesNo, MessageAnswer::No);
    if (answer != MessageAnswer::Yes) r.BookStatistics = false;
  }

  // The rate may have been changed in the run state since SetDocument read it; for other modes the
  // stored rate stays.
  if (r.NetBeforeMode == 1 || r.NetBeforeMode == 2) fkt.SetFieldValue("MwSt", r.VatRate);

  if (const int16_t status = fkt.Update(); status != 0) {
    d.ShowError(ProjectStoreFailedMessage(status));
    return false;
  }
  // The bands read the chosen level; the stored record keeps its own.
  fkt.SetFieldValue("AufEbene", int64_t(r.PrintLevel));
  return true;
}

// ---- The buttons

TDocRunOutcome TDocPrintRun::PreviewClick() {
  // The number is checked before anything is stored, so a refusal leaves the record as it was.
  // Steps are tested before each call because an unbound one is empty.
  Impl& d = *d_;
  TDocRunState& r = d.run;
  if (d.fields.NumberVisible && d.steps.CheckDocumentNumber && !d.steps.CheckDocumentNumber())
    return TDocRunOutcome::Refused;
  r.Printing = false;
  r.Previewing = true;
  if (d.steps.ResetTotalsMark) d.steps.ResetTotalsMark();
  // The tick is remembered here and set again after the report, so a change made during the run
  // does not stay in the form.
  const bool vob = d.options.Checked("AbrechnBox");

  if (!PrepareProjectRecord()) return TDocRunOutcome::Failed;
  const TDocRunOutcome outcome = PreviewReport();
  d.options.SetChecked("AbrechnBox", vob);
  if (outcome != TDocRunOutcome::Done) return outcome;

  // The payment list follows only a finished preview of a cumulative settlement for which the user
  // ticked the box.
  if (d.fields.ZahlungenVisible && d.options.Checked("cb_Zahlungen") && r.Cumulative &&
      IsSettlementKind(r.Kind) && d.steps.PrintPaymentList)
    d.steps.PrintPaymentList();
  return outcome;
}

TDocRunOutcome TDocPrintRun::PrintClick() {
  // Everything that can refuse comes first, then the record is stored, then the document is
  // printed, and only after that are bookings written. PrintReport alone does neither the storing
  // nor the booking.
  Impl& d = *d_;
  TDocRunState& r = d.run;
  TDocFormFields& f = d.fields;
  if (f.NumberVisible && !r.DirectMode && d.steps.CheckDocumentNumber &&
      !d.steps.CheckDocumentNumber())
    return TDocRunOutcome::Refused;

  const bool vob = d.options.Checked("AbrechnBox");
  r.ArchivePass = false;
  r.Printing = true;
  r.Previewing = false;
  if (d.steps.ResetTotalsMark) d.steps.ResetTotalsMark();

  // Settlement kinds always need a number, a plain Rechnung only if the run asks for it.
  const bool numberRequired =
      IsSettlementKind(r.Kind) || (r.Kind == u"Rechnung" && r.InvoiceNoRequired);
  if (numberRequired && f.NumberText.trimmed().isEmpty()) {
    bool stop = true;
    if (d.options.Checked("VerbuchBox")) {
      d.ShowError(kNumberMissingError);
    } else {
      // Yes means the user wants to enter a number now, so the print stops and the focus request
      // sends them to the field; No prints without one.
      stop = d.service.Ask(MessageKind::Question, kCaption, kNumberMissingQuestion,
                           MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes;
    }
    if (stop) {
      f.Page = 0;
      f.FocusRequest = QStringLiteral("NrEin");
      d.options.SetChecked("AbrechnBox", vob);
      return TDocRunOutcome::Refused;
    }
  }

  // Without an output there is no print dialog to ask here: nothing is written then.
  if (!r.PrinterFound) return TDocRunOutcome::Refused;

  if (!PrepareProjectRecord()) return TDocRunOutcome::Failed;
  TDocRunOutcome outcome = PrintReport();
  // The bookings were planned while the document was made; they are written only once it has
  // been printed whole.
  if (outcome == TDocRunOutcome::Done) {
    // A failed booking turns the outcome into Failed, which also suppresses the payment list and
    // the archive copy below.
    if (d.steps.WriteBookings && !d.steps.WriteBookings()) outcome = TDocRunOutcome::Failed;
  } else if (d.steps.DropBookings && d.steps.DropBookings()) {
    // Shown only when DropBookings returns true, so a failed print for which it returns false
    // brings no message from here.
    d.ShowError(kPrintNotCompletedMessage);
  }
  if (outcome == TDocRunOutcome::Done) {
    if (f.ZahlungenVisible && d.options.Checked("cb_Zahlungen") && r.Cumulative &&
        IsSettlementKind(r.Kind) && d.steps.PrintPaymentList)
      d.steps.PrintPaymentList();
  }
  d.options.SetChecked("AbrechnBox", vob);
  // The archive copy prints with the boxes as the user set them for the print.
  if (outcome == TDocRunOutcome::Done && d.firm.PdfArchiving && d.steps.ArchiveCopy)
    d.steps.ArchiveCopy();
  // The result of the archive copy is not part of the outcome.
  return outcome;
}

// Drops unsaved buffer values, among them the chosen print level in AufEbene; code that still
// needs them has to set them again.
void TDocPrintRun::RepositionProject() {
  d_->ReadProject();
}

// True only when the warning was shown, which can happen on the first call alone; later
// activations return at once.
bool TDocPrintRun::FormActivate() {
  Impl& d = *d_;
  if (d.activated) return false;
  d.activated = true;
  if (d.run.PrinterFound) return false;
  d.service.Show(MessageKind::Warning, kCaption, kNoPrinterMessage);
  return true;
}

// ---- Report preparation and output

bool TDocPrintRun::Impl::LoadLayout() {
  // The store lists bands of the old layout: let go of them before it goes.
  store.Reset(nullptr);
  // Parts and the context's pointer to them are cleared before the early returns below, so a
  // failed load leaves no pointer to a deleted object.
  parts.reset();
  context.parts = nullptr;
  layout = std::make_unique<TWKLayoutForm>();
  if (layoutFile.isEmpty() || !ReadLayoutFile(layoutFile, *layout)) return false;

  // The preparation takes its inputs from these members, so they must be set before PrepareReport.
  // They are copied anew for each run because the form may have changed them since the last one.
  prep.PartialNo = run.PartialNo;
  prep.BucDate = fields.BucDate;
  prep.FlatRate = shared.FlatRate;
  prep.EuroKurs = firm.EuroKurs;
  prep.DirectMode = run.DirectMode;
  if (!prep.PrepareReport(layout.get())) return false;

  lookAhead.PartialNo = run.PartialNo;
  lookAhead.Cumulative = run.Cumulative;
  // Both tables are required for parts lists. The material and long-text views are optional and
  // are passed as null when closed.
  if (DBSTK.Active() && DBMAS.Active()) {
    PartsViews pv{DBPOS,
                  DBFKT,
                  DBSTK,
                  DBMAS,
                  DBMAT.Active() ? &DBMAT : nullptr,
                  LXN.Active() ? &LXN : nullptr,
                  LTX.Active() ? &LTX : nullptr};
    // The boxes are read at this moment, so a change made while the report runs has no effect on
    // the parts list.
    PartsRun pr;
    pr.kind = run.Kind;
    pr.partialNo = run.PartialNo;
    pr.cumulative = run.Cumulative;
    pr.level = run.PrintLevel;
    pr.overheadPercent = run.OverheadPercent;
    pr.overheadAmount = run.OverheadAmount;
    pr.copperQuote = run.CopperQuote;
    pr.mitCU = firm.mitCU;
    pr.kupferinkl = firm.Kupferinkl;
    pr.mitPreisEinh = firm.Mit_PreisEinh;
    pr.euroRate = firm.EuroKurs;
    pr.euro = options.Checked("EuroBox");
    pr.copperInPrice = options.Checked("CBKupfer");
    pr.measuresCumulative = options.Checked("ZuweisungMasKumBox");
    pr.measurementLineSums = options.Checked("ZuweisungMasZeile");
    parts = std::make_unique<DocPrintParts>(pv, pr, messages);
    context.parts = parts.get();
  }
  return true;
}

TDocRunOutcome TDocPrintRun::Impl::Output(bool preview) {
  // To be called only after LoadLayout returned true, because the prepared report is used without
  // a test for null.
  TWKQuickRep& report = *prep.Prepared().report;
  report.reportTitle = BuildExportName(controll.Environment().RootDir, run.Kind, Text(DBFKT, "Key"),
                                       fields.NumberText, firm.PdfArchiving);
  lastPages = engine.Run(report);
  // A broken chain prints no document: its sums would be wrong.
  if (loop.ChainBroken()) return TDocRunOutcome::Failed;

  // BeforePrint found nothing to print (the record could not be read, or no chain record).
  if (lastPages.pages.empty()) return TDocRunOutcome::Done;
  // One target is served, in the order PDF, print callback, report output. If none applies, such
  // as a preview with only a callback set, the pages are just kept in lastPages and the outcome is
  // still Done.
  if (!outputPdf.isEmpty()) {
    QString error;
    if (!WriteReportPdf(lastPages, outputPdf, &error)) {
      ShowError(error);
      return TDocRunOutcome::Failed;
    }
  } else if (!preview && printOutput) {
    QString error;
    if (!printOutput(lastPages, error)) {
      // A callback that fails without a text ends the print without a message.
      if (!error.isEmpty()) ShowError(error);
      return TDocRunOutcome::Failed;
    }
  } else if (output) {
    if (preview) {
      TPreviewOptions po;
      po.showSave = !run.NoPreviewSave;
      po.showOpen = false;
      po.printAllowed = !run.ViewOnly;
      output->Preview(lastPages, po);
    } else {
      output->Print(lastPages);
    }
  }
  return TDocRunOutcome::Done;
}

TDocRunOutcome TDocPrintRun::PreviewReport() {
  // Sets the two mode flags itself, so it gives the same result when called without PreviewClick.
  Impl& d = *d_;
  d.run.Printing = false;
  d.run.Previewing = true;
  if (!d.LoadLayout()) return TDocRunOutcome::NoLayout;
  const TDocRunOutcome outcome = d.Output(true);
  if (d.hooks.AdvanceProgress) d.hooks.AdvanceProgress(0);
  // Cleared only after Output, because the preview reads the address while it is shown.
  d.mailRecipient.clear();
  d.prep.ReportAfterPreview(d.run.NoTermsGrid);
  return outcome;
}

TDocRunOutcome TDocPrintRun::PrintReport() {
  // Only makes and hands out the pages. Called directly, it neither stores the project record nor
  // writes bookings.
  Impl& d = *d_;
  d.run.Printing = true;
  d.run.Previewing = false;
  if (!d.LoadLayout()) return TDocRunOutcome::NoLayout;
  const TDocRunOutcome outcome = d.Output(false);
  if (d.hooks.AdvanceProgress) d.hooks.AdvanceProgress(0);
  return outcome;
}

// ---- The report's events

void TDocPrintRun::Impl::FindAddresses() {
  // Collects addresses from the general to the particular: DocumentEmail starts with the
  // customer's own and is replaced when an invoice, project or further address record is found.
  // Needs the project record in the buffer.
  addresses = {};
  const QString utel = Text(DBFKT, "UTel").trimmed();
  const QString account = Text(DBFKT, "Konto");

  // An extended address of kind "e" (the e-mail) of an account, when there is one.
  const auto extendedMail = [this](const QString& konto) -> std::optional<QString> {
    // No value means that there is no such record. A record with an empty EMail still counts as
    // found, so value_or does not fall back to the address of the staff or customer record.
    if (!ADR.Active()) return std::nullopt;
    ADR.Clear();
    SetText(ADR, "Konto", konto.trimmed());
    SetText(ADR, "KZ", QStringLiteral("e"));
    ADR.SetFieldValue("Index", int64_t(0));
    ADR.SetIndexNumber(0);
    if (ADR.GetEqual() != 0) return std::nullopt;
    return Text(ADR, "EMail");
  };

  if (!utel.isEmpty() && DBPER.Active()) {
    DBPER.Clear();
    SetText(DBPER, "Konto", utel);
    SetText(DBPER, "KZ", QStringLiteral("P"));
    DBPER.SetFieldValue("Extension", int64_t(0));
    DBPER.SetIndexNumber(0);
    if (DBPER.GetEqual() == 0)
      addresses.ContactEmail = extendedMail(utel).value_or(Text(DBPER, "E-Mail"));
  }

  if (DBDEB.Active()) {
    DBDEB.Clear();
    SetText(DBDEB, "Konto", account.trimmed());
    SetText(DBDEB, "KZ", QStringLiteral("D"));
    DBDEB.SetFieldValue("Extension", int64_t(0));
    DBDEB.SetIndexNumber(0);
    // The search may stop at the next record in key order when the account is missing, so kind and
    // account are compared afterwards; otherwise another customer's address could be used.
    if (DBDEB.GetGreaterOrEqual() == 0 && Text(DBDEB, "KZ") == u"D" &&
        Text(DBDEB, "Konto").trimmed() == account.trimmed()) {
      addresses.DocumentEmail = extendedMail(account).value_or(Text(DBDEB, "EMail"));
      addresses.Fax = Text(DBDEB, "Telefax").trimmed();
      addresses.ContactLine = Text(DBDEB, "Ansprech").trimmed();
      breaks.Ansprech = addresses.ContactLine;
      if (steps.StoreFaxNumber) steps.StoreFaxNumber(addresses.Fax);

      // On success the found record stays in the ADR buffer, from which the branches below read
      // Email.
      const auto find = [this](const QString& kz, const QString& konto, int64_t index) {
        if (!ADR.Active()) return false;
        ADR.Clear();
        SetText(ADR, "Konto", konto.trimmed());
        SetText(ADR, "KZ", kz);
        ADR.SetFieldValue("Index", index);
        ADR.SetIndexNumber(0);
        return ADR.GetEqual() == 0;
      };
      static const QStringList invoiceKinds = {
          QStringLiteral("RECHNUNG"),       QStringLiteral("TEILRECHNUNG"),
          QStringLiteral("DIREKTRECHNUNG"), QStringLiteral("GUTSCHRIFT"),
          QStringLiteral("ABSCHLRECH"),     QStringLiteral("SCHLUSSRECH")};
      // RecAnsch selects which of the account's invoice addresses is meant. For other kinds the
      // first test fails and no search for R is made.
      if (invoiceKinds.contains(run.Kind.toUpper()) &&
          find(QStringLiteral("R"), account, int64_t(Real(DBFKT, "RecAnsch")))) {
        addresses.InvoiceAddressFound = true;
        addresses.DocumentEmail = Text(ADR, "Email");
      } else if (find(QStringLiteral("P"), Text(DBFKT, "Key"), firm.FibuMandant) ||
                 find(QStringLiteral("A"), account, 0)) {
        // Reached by the project's own address, searched by Key with FibuMandant as index, or
        // failing that by the account's address of kind A with index 0. The flag does not tell
        // which of the two it was.
        addresses.ProjectAddressFound = true;
        addresses.DocumentEmail = Text(ADR, "Email");
      }
    }
  }
  // Limited to 255 characters. It stays empty when the customer was not found.
  mailRecipient = addresses.DocumentEmail.left(255);
}

uint32_t TDocPrintRun::Impl::ChainStart() {
  // Returns the position of the first chain record, or 0 if there is none. A stored Erstepos is
  // tried with a read, so a position that no longer leads to a record also gives 0.
  if (run.Kind != u"AbschlRech") {
    const uint32_t first = uint32_t(Real(DBFKT, "Erstepos"));
    if (first == 0) return 0;
    DBPOS.SetPosition(first);
    return DBPOS.GetDirect() == 0 ? first : 0;
  }
  // The down-payment invoice starts at its own partial-invoice line; the booking writes its
  // LosNr right-justified, so the key is built and compared that way.
  const QString kommNr = TControllKeys::LeftJustify(Text(DBFKT, "Key").trimmed(), 10);
  // Partial invoice 3 is padded to width 2 for the search, while 12 fills it. The comparison below
  // trims the field and so tests for plain 3.
  const QString losNr = TControllKeys::RightJustify(QString::number(run.PartialNo), 2);
  DBPOS.Clear();
  SetText(DBPOS, "KommNr", kommNr);
  SetText(DBPOS, "KZ", QStringLiteral("R"));
  SetText(DBPOS, "LosNr", losNr);
  SetText(DBPOS, "TitelNr", QStringLiteral("00000"));
  DBPOS.SetIndexNumber(0);
  if (DBPOS.GetGreaterOrEqual() != 0) return 0;
  // GetGreaterOrEqual also succeeds on the next higher key, so project, kind and invoice number
  // must all match, or the walk would begin in a foreign record.
  if (Text(DBPOS, "KommNr").trimmed() != kommNr.trimmed() || Text(DBPOS, "KZ") != u"R" ||
      Text(DBPOS, "LosNr").trimmed() != QString::number(run.PartialNo))
    return 0;
  return DBPOS.Position();
}

void TDocPrintRun::ReportBeforePrint(TWKQuickRep& report, bool& printReport) {
  // Starts each pass from a clean state. The resets come before FindAddresses and ChainStart,
  // which fill some of the same members again, such as the contact line in breaks.
  Impl& d = *d_;
  TDocRunState& r = d.run;
  d.chainStart = 0;
  d.shared.Reset();
  d.totals.Reset();
  d.percentProgress.Reset();
  d.breaks.state = {};
  d.breaks.Ansprech.clear();
  d.addresses = {};
  d.mailRecipient.clear();
  // The end text is held back only when both of its boxes are ticked and at least one of LosZusBox
  // and TitelZusBox is too.
  const bool holdEndText = d.options.Checked("EndTextBox") && d.options.Checked("EndTextnZusBox") &&
                           (d.options.Checked("LosZusBox") || d.options.Checked("TitelZusBox"));

  // Without the record no pages are made.
  if (d.ReadProject() != 0) {
    printReport = false;
    return;
  }
  // The read dropped the chosen level from the buffer; the bands read it there.
  d.DBFKT.SetFieldValue("AufEbene", int64_t(r.PrintLevel));

  d.FindAddresses();
  if (d.steps.ResetPageAndTotals) d.steps.ResetPageAndTotals();

  // The loop must know the start before the engine asks for data, so it is reset here even when
  // the start is 0.
  const uint32_t chainStart = d.chainStart = d.ChainStart();
  d.loop.Reset(chainStart, holdEndText);

  d.percentMemo.Clear();
  // Goes into the buffer only and must follow the read above, which would overwrite it.
  // PrepareProjectRecord reads afresh before it stores, so this value does not get into the table
  // that way.
  d.DBFKT.SetFieldValue("Summe14", std::string("0"));
  d.shared.CarryOverSum = 0;

  if (chainStart == 0) {
    // Without a chain record only a layout with _KDA in its file name is printed, in upper or
    // lower case: Brief_kda passes, Brief does not.
    printReport = QFileInfo(d.layoutFile).fileName().contains(u"_KDA", Qt::CaseInsensitive);
  } else {
    printReport = true;
    d.DBPOS.SetPosition(chainStart);
    // A chain that begins with a record of kind V opens with the Vortext band if the user wants
    // it. The text view is then set to the same position number as the chain record; otherwise the
    // text view is set to 0 and the detail band is parked.
    if (d.DBPOS.GetDirect() == 0 && Text(d.DBPOS, "KZ").trimmed().left(1) == u"V") {
      if (d.options.Checked("VorTextBox")) {
        d.DBTEXT.SetPosition(chainStart);
        d.DBTEXT.GetDirect();
        if (d.store.FetchBand(QStringLiteral("Vortext"), false))
          d.store.ActivateDetail(QStringLiteral("Vortext"));
      } else {
        d.DBTEXT.SetPosition(0);
        d.store.ParkBand(TQRBandType::rbDetail);
      }
    }
  }
  // The record was read only for the test above; the loop already has the start position from its
  // Reset.
  d.DBPOS.Clear();

  // Decided here and not in PrepareKind, because it also depends on whether the report prints at
  // all.
  r.BookMaterial = printReport && d.options.Checked("MaterialBox") &&
                   (IsInvoiceKind(r.Kind) || r.Kind == u"Gutschrift");
  (void)report;
}

void TDocPrintRun::ReportNeedData(TWKQuickRep& report, bool& moreData) {
  d_->loop.NeedData(report, moreData);
}

}  // namespace print
