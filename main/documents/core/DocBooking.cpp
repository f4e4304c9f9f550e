/*
 * Turns a printed document into bookings: a payment line and a correction line for partial
 * invoices, a journal entry, and on request stock and sales statistics. BookPrintedDocument puts
 * the questions to the user, computes the values and collects the writes in a plan; nothing
 * reaches a table until WriteBookings executes it, and DropBookings discards it. Each write
 * planned here opens its table anew and searches its record again, so insert or update follows
 * what the file holds at that moment. The functions behind the class compute amounts, terms and
 * field lists from plain values, for an old and a new journal layout. BindBookings ties one
 * booking object to the run's steps.
 */
#include "documents/core/DocBooking.h"

#include <cmath>
#include <iterator>
#include <memory>

#include "Controll.h"
#include "ControllKeys.h"
#include "ControllTables.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "documents/core/DocBookingPlan.h"
#include "documents/core/DocPrintBinders.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"

namespace print {

namespace {

namespace fields = projects::fields;
namespace st = btrieve::status;

double Round2(double value) {
  return TControllKeys::Round2(value);
}
QString JustifyKey(const QString& text, int length) {
  return TControllKeys::JustifyKey(text, length);
}
QString LeftJustify(const QString& text, int length) {
  return TControllKeys::LeftJustify(text, length);
}

const QString kCaption = QStringLiteral("Werkora");
const QString kUnknown = QStringLiteral("(unbekannt)");
const QString kBookQuestion = QStringLiteral("Werte verbuchen?");
const QString kRenumberedQuestion = QStringLiteral(
    "Sie haben die Rechnungsnummer geändert!\nWollen Sie die Zahlung trotzdem überschreiben?");
const QString kCheckOpenItems = QStringLiteral("Überprüfen Sie die Offenen Posten!");
const QString kNoProjectDate = QStringLiteral("ACHTUNG: Dem Projekt wurde kein Datum zugeordnet!");
const QString kMaterialAgainQuestion =
    QStringLiteral("ACHTUNG!\nBeleg schon im Journal verbucht!\nMaterial nochmal verbuchen?");

// Used when the firm's EuroKurs is 0; JournalAmounts multiplies by it, so a rate of 0 would wipe
// out the amounts.
constexpr double kFixedEuroRate = 1.95583;
// These three are index numbers handed to SetIndexNumber. Each must belong to the fields its Find
// function fills, or the search runs along another key.
constexpr int kPaymentLineKey = 0;
constexpr int kOldJournalByNumber = 1;
constexpr int kNewJournalByNumber = 3;

// The marks other parts of the system set on a journal entry (taken over by the open items,
// booked to the customer's turnover, exported): an entry written again keeps them.
constexpr const char* kJournalMarks[] = {"OPUebernahme", "DMerk", "FMerk", "EABuch"};

bool OneOf(const QString& kind, std::initializer_list<const char16_t*> kinds) {
  for (const char16_t* k : kinds)
    if (kind == QStringView(k)) return true;
  return false;
}

// VAT contained in a gross value at a rate.
double VatOut(double gross, double rate) {
  if (rate == 0) return 0;
  // Example: 119 at 19 percent gives 119 - 119 / 1.19 = 19.
  return Round2(gross - gross / ((rate + 100) * 0.01));
}

QString NumberText(double value) {
  // Writes up to 15 significant digits without trailing zeros and with a decimal comma: 2.5
  // becomes "2,5" and 3 becomes "3".
  return QString::number(value, 'g', 15).replace(u'.', u',');
}

std::string S(const QString& text) {
  return text.toStdString();
}

QString ShortDate(const QDate& date) {
  // The year keeps two digits, so 5 March 2024 becomes "05.03.24" and the century is lost in the
  // stored text.
  return date.toString(QStringLiteral("dd.MM.yy"));
}

MessageAnswer Ask(MessageService& messages, MessageKind kind, const QString& text,
                  MessageButtons buttons, MessageAnswer preset) {
  return messages.Ask(kind, kCaption, text, buttons, preset);
}

bool Confirmed(MessageService& messages, const QString& text) {
  // Any answer other than Yes counts as a refusal, so an existing record is overwritten only on an
  // explicit Yes.
  return Ask(messages, MessageKind::Question, text, MessageButtons::YesNo, MessageAnswer::No) ==
         MessageAnswer::Yes;
}

void SetFields(TVAccess& view, const TBookingFields& values) {
  // Fields that are not in the list keep what the view holds; the update of an existing payment
  // line relies on that.
  for (const auto& [name, value] : values) view.SetFieldValue(name, value);
}

// The text a key field holds once text is written into it (cut to the field's width, trimmed).
QString AsStored(TVAccess& view, const char* field, const QString& text) {
  // The write has a second use: it leaves the text in the view as the search key, which
  // FindJournalEntry needs for the read that follows.
  view.SetFieldValue(field, S(text));
  return fields::Trimmed(view, field);
}

bool NotFound(int16_t status) {
  // A search for "equal or greater" beyond the last key ends with end of file, which here means
  // the same as key not found. Other statuses are real failures and must not lead to an insert.
  return status == st::kKeyNotFound || status == st::kEndOfFile;
}

// ---- The payment line's key

struct TPaymentLineKey {
  QString kommNr;  // the project key, left-justified to 10
  int number = 0;
};

void SetPaymentLineKey(TVAccess& line, const TPaymentLineKey& key) {
  line.SetFieldValue("KOMMNR", S(key.kommNr));
  line.SetFieldValue("KZ", std::string("Z"));
  // The partial number goes into two fields of different length: number 3 is justified to 2 places
  // in LOSNR and to 10 in TITELNR. POSNR is not touched, so the caller decides whether this is the
  // payment line or the correction line.
  line.SetFieldValue("LOSNR", S(JustifyKey(QString::number(key.number), 2)));
  line.SetFieldValue("TITELNR", S(JustifyKey(QString::number(key.number), 10)));
}

// Positions line on the payment line of the partial invoice; 0 when found, 4 when there is
// none, else the engine's status.
int16_t FindPaymentLine(TVAccess& line, const TPaymentLineKey& key) {
  line.SetIndexNumber(kPaymentLineKey);
  // Clearing first keeps values of an earlier record out of the search key.
  line.Clear();
  line.SetFieldValue("KOMMNR", S(key.kommNr));
  line.SetFieldValue("KZ", std::string("Z"));
  line.SetFieldValue("LOSNR", S(JustifyKey(QString::number(key.number), 2)));
  const int16_t status = line.GetGreaterOrEqual();
  if (status != 0) return NotFound(status) ? st::kKeyNotFound : status;
  // The read may land on a later record: with partial invoices 1 and 4 stored, a search for 3 can
  // stop at 4. The key fields are therefore compared, trimmed because they are stored padded.
  const bool same = fields::Trimmed(line, "KOMMNR") == key.kommNr.trimmed() &&
                    fields::Text(line, "KZ") == u"Z" &&
                    fields::Trimmed(line, "LOSNR") == QString::number(key.number);
  return same ? int16_t(0) : st::kKeyNotFound;
}

// The correction line: the payment line's key with PosNr "1", found by its exact key.
int16_t FindCorrectionLine(TVAccess& line, const TPaymentLineKey& key) {
  line.SetIndexNumber(kPaymentLineKey);
  line.Clear();
  SetPaymentLineKey(line, key);
  // PosNr "1" keeps the correction line apart from the payment line, whose other key fields are
  // the same. The exact read needs no comparison afterwards.
  line.SetFieldValue("POSNR", S(JustifyKey(QStringLiteral("1"), 10)));
  const int16_t status = line.GetEqual();
  return status != 0 && NotFound(status) ? st::kKeyNotFound : status;
}

// ---- The journal

bool OpenJournal(TForm_Controll& controll, bool oldLayout, TVAccess& journal, int16_t& status) {
  const bool open =
      OpenCatalogueView(controll, oldLayout ? kTableJournalOld : kTableJournal, journal);
  // A failed open must never leave status 0, or the planned write would pass for done; when the
  // view names no error, kFileNotOpen takes its place.
  status = open ? int16_t(0) : (journal.Status() != 0 ? journal.Status() : st::kFileNotOpen);
  return open;
}

// Positions journal on the entry of nr; 0 when found, 4 when there is none, else the engine's
// status.
int16_t FindJournalEntry(TVAccess& journal, bool oldLayout, const QString& nr) {
  journal.Clear();
  if (oldLayout) {
    journal.SetIndexNumber(kOldJournalByNumber);
    // The comparison below uses the number as the field holds it, so one longer than the field
    // still matches its own cut-off entry.
    const QString key = AsStored(journal, "NrKey", nr);
    const int16_t status = journal.GetGreaterOrEqual();
    if (status != 0) return NotFound(status) ? st::kKeyNotFound : status;
    return fields::Trimmed(journal, "NrKey") == key ? int16_t(0) : st::kKeyNotFound;
  }
  // The new layout has its own index on Drucknummer and is read by exact key, while the old one is
  // searched by NrKey from the nearest entry upwards.
  journal.SetIndexNumber(kNewJournalByNumber);
  const QString key = AsStored(journal, "Drucknummer", nr);
  const int16_t status = journal.GetEqual();
  if (status != 0) return NotFound(status) ? st::kKeyNotFound : status;
  return fields::Trimmed(journal, "Drucknummer") == key ? int16_t(0) : st::kKeyNotFound;
}

QString JournalNumber(const TVAccess& journal, bool oldLayout) {
  return fields::Trimmed(journal, oldLayout ? "NrKey" : "Drucknummer");
}

// ---- The booking of a run

class TDocBooking {
 public:
  // The context is held by reference and must outlive this object; the planned writes refer to
  // parts of it as well.
  explicit TDocBooking(TDocRunContext& context) : c_(context) {}

  void BookPrintedDocument();

  bool WriteBookings() {
    QString error;
    // Failures of the single writes come back as one error text, which is shown here; the caller
    // only learns that the booking did not succeed.
    if (plan_.Execute(&error)) return true;
    c_.messages.ShowError(error);
    return false;
  }

  bool DropBookings() {
    // Read before Clear, since afterwards the plan is empty and the caller could not tell whether
    // something was dropped.
    const bool planned = !plan_.Empty();
    plan_.Clear();
    return planned;
  }

 private:
  bool WantsBooking();
  TBookingValues Values(const TVAccess& fkt) const;
  void PlanPaymentLine(const TVAccess& fkt, const TBookingValues& v, double d);
  void PlanCorrectionLine(const TPaymentLineKey& key, double d, const QDate& date);
  // Plans the journal entry; true when the entry existed before this print.
  bool PlanJournal(const TVAccess& fkt, const TBookingValues& v);
  TBookingTermsSource TermsSource(const TVAccess& fkt, const TVAccess* customer);
  bool ReadCustomer(const TVAccess& fkt);
  QDate BookingDate(const TVAccess& fkt) const;
  bool MaterialAgain(bool journalEntryExisted) const;

  TDocRunContext& c_;
  TDocBookingPlan plan_;
  // The payment terms stay open for the run's life; the customer too.
  TVAccess terms_{"BookingZBD"}, customer_{"BookingDEB"};
  // They record the attempt, not its success: a table that failed to open is not tried again by
  // this object, and Active() tells whether it can be read.
  bool termsTried_ = false, customerTried_ = false;
};

void TDocBooking::BookPrintedDocument() {
  TDocRunState& run = c_.run;
  // A plan left from an earlier document must not be written together with this one.
  plan_.Clear();
  TVAccess* fkt = c_.views.DBFKT;
  // These texts are filled before WantsBooking because its batch question shows them.
  if (run.DirectMode) {
    run.LastInvoiceText = run.LastProjectText = kUnknown;
    if (fkt) {
      run.LastInvoiceText = fields::Trimmed(*fkt, "RECHNNR");
      run.LastProjectText = fields::Trimmed(*fkt, "KEY");
    }
  }
  // An archive pass, or a run without the project view, ends before any question is asked and
  // leaves the plan empty.
  if (run.ArchivePass || !fkt) return;
  if (!WantsBooking()) return;

  const TBookingValues values = Values(*fkt);
  const double d = VatCorrection(values.net16);
  if (IsInvoiceKind(run.Kind) && run.PartialNo >= 1) PlanPaymentLine(*fkt, values, d);
  // The result is true for an entry found earlier, even if the user declines to overwrite it.
  // MaterialAgain stands last in the condition below, so its question comes up only when stock is
  // to be booked at all.
  const bool existed = PlanJournal(*fkt, values);
  // Stock and statistics follow the document: a document not booked books neither.
  if (run.BookMaterial && c_.steps.PlanMaterialStock && MaterialAgain(existed))
    c_.steps.PlanMaterialStock(plan_);
  if (run.BookStatistics && c_.steps.PlanSalesStatistics) c_.steps.PlanSalesStatistics(plan_);
}

bool TDocBooking::WantsBooking() {
  TDocRunState& run = c_.run;
  // The checked box answers for any kind of document, without a question; the kinds listed below
  // are the ones that get asked about.
  if (c_.On("VerbuchBox")) return true;
  if (!OneOf(run.Kind,
             {u"Rechnung", u"SchlussRech", u"TeilRechnung", u"Gutschrift", u"AbschlRech"}))
    return false;
  if (!run.DirectMode)
    return Ask(*c_.service, MessageKind::Question, kBookQuestion, MessageButtons::YesNo,
               MessageAnswer::Yes) == MessageAnswer::Yes;
  // An earlier "to all" answer of the batch is kept in the run state and spares the question for
  // the documents after it.
  if (run.BatchNoToAll) return false;
  if (run.BatchYesToAll) return true;
  const QString text = BatchBookQuestion(run.LastInvoiceText, run.LastProjectText);
  switch (Ask(*c_.service, MessageKind::Question, text, MessageButtons::YesNoCancelAll,
              MessageAnswer::Yes)) {
    case MessageAnswer::Yes:
      return true;
    case MessageAnswer::YesToAll:
      run.BatchYesToAll = true;
      return true;
    case MessageAnswer::NoToAll:
      run.BatchNoToAll = true;
      return false;
    case MessageAnswer::Cancel:
      // Cancel leaves this document unbooked and raises a flag in the run state for the batch
      // itself.
      run.BatchCancel = true;
      return false;
    // A plain No lands here: it holds for this document alone, and the next one is asked about
    // again.
    default:
      return false;
  }
}

TBookingValues TDocBooking::Values(const TVAccess& fkt) const {
  const TDocTotals& t = c_.totals;
  TBookingValues v;
  v.kind = c_.run.Kind;
  v.partialNo = c_.run.PartialNo;
  v.vatMode = c_.run.NetBeforeMode;
  v.vatRate = t.projectVatRate;
  v.runVat = t.runVat;
  v.net16 = t.net16;
  // May be 0; the amount functions then fall back on summe09.
  v.amount = t.amountToBook;
  v.euro = c_.On("EuroBox");
  v.euroRate = c_.firm.EuroKurs == 0 ? kFixedEuroRate : c_.firm.EuroKurs;
  // MwStS counts from 0, so the indexes 0 and 2 are the firm's first and third rate. The journal's
  // rate codes 1 and 3 in JournalAmounts follow the same numbering.
  v.firmVat1 = c_.controll.Firm().Settings.MwStS[0];
  v.firmVat3 = c_.controll.Firm().Settings.MwStS[2];
  v.summe02 = fields::Real(fkt, "SUMME02");
  v.summe04 = fields::Real(fkt, "SUMME04");
  v.summe06 = fields::Real(fkt, "SUMME06");
  v.summe09 = fields::Real(fkt, "SUMME09");
  v.summe10 = fields::Real(fkt, "SUMME10");
  v.aufwBrutto7 = fields::Real(fkt, "AUFWBRUTTO7");
  v.aufwMwst7 = fields::Real(fkt, "AUFWMWST7");
  v.aufwNetto7 = fields::Real(fkt, "AUFWNETTO7");
  v.mwst7 = fields::Real(fkt, "MWST7");
  return v;
}

QDate TDocBooking::BookingDate(const TVAccess& fkt) const {
  // The run stored the dialog's date in the kind's date field before it printed.
  const QString field = DateFieldOfKind(c_.run.Kind);
  // A kind without a date field gives 0, which leads to today's date below.
  const double day = field.isEmpty() ? 0 : fields::Real(fkt, S(field));
  // Dates are stored as days since 30 December 1899: 45292 is 1 January 2024. A time of day in the
  // fraction is cut off, and the test for a finite number guards the conversion to an integer.
  return day != 0 && std::isfinite(day) ? QDate(1899, 12, 30).addDays(qint64(day))
                                        : QDate::currentDate();
}

void TDocBooking::PlanPaymentLine(const TVAccess& fkt, const TBookingValues& v, double d) {
  const TPaymentLineKey key{LeftJustify(fields::Text(fkt, "KEY"), 10), c_.run.PartialNo};
  const QString projectRechnNr = fields::Trimmed(fkt, "RECHNNR");
  const QDate date = BookingDate(fkt);

  // This view serves the questions alone and is closed before the write is planned. If the table
  // does not open here, write stays true and the planned write reports the failure.
  auto line = std::make_shared<TVAccess>("BookingZAHL");
  bool write = true, setRechnNr = true;
  if (OpenCatalogueView(c_.controll, kTableInvoiceLine, *line) &&
      FindPaymentLine(*line, key) == 0) {
    const QString lineRechnNr = fields::Trimmed(*line, "RECHNNR");
    write = Confirmed(*c_.service, PaymentLineExistsQuestion(lineRechnNr));
    // An existing line keeps its own invoice number unless the user agrees to change it.
    setRechnNr = false;
    // Example: the line holds "100" and the project "101". A Yes to the second question writes the
    // line with "101"; a No cancels the write altogether. With equal numbers there is no second
    // question and RECHNNR is left as it is.
    if (write && lineRechnNr != projectRechnNr)
      write = setRechnNr = Confirmed(*c_.service, kRenumberedQuestion);
  }
  line->Close();

  if (write) {
    const QString kind = c_.run.Kind;
    const QString rArt = kind == u"AbschlRech"     ? QStringLiteral("A")
                         : kind == u"TeilRechnung" ? QStringLiteral("T")
                         : kind == u"SchlussRech"  ? QStringLiteral("S")
                                                   : QStringLiteral("R");
    const TPaymentLineAmounts amounts = PaymentLineAmounts(v);
    TBookingFields values = {
        {"R_ART", S(rArt)}, {"REDATUM", S(ShortDate(date))}, {"MWSTPRO", amounts.mwstPro}};
    // Without amounts the three fields stay out of the list, so an existing line keeps the ones it
    // has.
    if (amounts.amountsWritten) {
      values.push_back({"TEILBETRAG", amounts.teilBetrag});
      values.push_back({"MWSTBETRAG", amounts.mwstBetrag});
      values.push_back({"SICHERHEIT", amounts.sicherheit});
    }
    if (setRechnNr) values.push_back({"RECHNNR", S(projectRechnNr)});
    // The write runs after this method has returned, so key and values are copied into it and only
    // the controller is referred to.
    TForm_Controll& controll = c_.controll;
    plan_.Add(QStringLiteral("LTP"),
              QStringLiteral("Zahlungszeile %1").arg(key.number, 2, 10, QChar(u'0')),
              [&controll, key, values] {
                TVAccess line("BookingZAHL");
                if (!OpenCatalogueView(controll, kTableInvoiceLine, line))
                  return line.Status() != 0 ? line.Status() : st::kFileNotOpen;
                // The line is searched again because the file may have changed since the question,
                // and because Update needs the view to stand on the record.
                const int16_t found = FindPaymentLine(line, key);
                int16_t status = found;
                // A status other than found or not found goes back unchanged, and nothing is
                // written.
                if (found == 0 || found == st::kKeyNotFound) {
                  // An existing line keeps what it holds beyond these fields (the payments).
                  if (found != 0) line.Clear();
                  SetPaymentLineKey(line, key);
                  SetFields(line, values);
                  status = found == 0 ? line.Update() : line.Insert();
                }
                line.Close();
                return status;
              });
  }
  // This depends on d alone, not on the answers above. With d at 0 a correction line stored
  // earlier is left untouched.
  if (d != 0) PlanCorrectionLine(key, d, date);
}

void TDocBooking::PlanCorrectionLine(const TPaymentLineKey& key, double d, const QDate& date) {
  // The line consists of VAT only, so the same d stands as amount and as VAT. For a net16 of 1000
  // both are 30.00.
  const TBookingFields values = {
      {"R_ART", std::string("N")}, {"MWSTBETRAG", d},   {"MWSTPRO", 3.0},
      {"TEILBETRAG", d},           {"SICHERHEIT", 0.0}, {"REDATUM", S(ShortDate(date))}};
  TForm_Controll& controll = c_.controll;
  plan_.Add(QStringLiteral("LTP"),
            QStringLiteral("Korrekturzeile %1").arg(key.number, 2, 10, QChar(u'0')),
            [&controll, key, values] {
              TVAccess line("BookingZAHL");
              if (!OpenCatalogueView(controll, kTableInvoiceLine, line))
                return line.Status() != 0 ? line.Status() : st::kFileNotOpen;
              const int16_t found = FindCorrectionLine(line, key);
              int16_t status = found;
              if (found == 0 || found == st::kKeyNotFound) {
                // A new line starts empty and gets its full key, PosNr included; a line that was
                // found already holds it.
                if (found != 0) {
                  line.Clear();
                  SetPaymentLineKey(line, key);
                  line.SetFieldValue("POSNR", S(JustifyKey(QStringLiteral("1"), 10)));
                }
                SetFields(line, values);
                status = found == 0 ? line.Update() : line.Insert();
              }
              line.Close();
              return status;
            });
}

bool TDocBooking::ReadCustomer(const TVAccess& fkt) {
  if (!customerTried_) {
    customerTried_ = true;
    OpenCatalogueView(c_.controll, kTableCustomer, customer_);
  }
  if (!customer_.Active()) return false;
  const QString konto = fields::Trimmed(fkt, "KONTO");
  customer_.SetIndexNumber(0);
  customer_.Clear();
  customer_.SetFieldValue("Konto", S(konto));
  customer_.SetFieldValue("KZ", std::string("D"));
  customer_.SetFieldValue("Extension", int64_t(0));
  // The read can stop at the next account or at a record of another KZ, so both are checked. On
  // false the view may stand on a stranger's record and must not be read for this customer.
  return customer_.GetGreaterOrEqual() == 0 && fields::Text(customer_, "KZ") == u"D" &&
         fields::Trimmed(customer_, "Konto") == konto;
}

TBookingTermsSource TDocBooking::TermsSource(const TVAccess& fkt, const TVAccess* customer) {
  TBookingTermsSource source;
  // The dialog's terms grid lets go of the table first.
  if (c_.hooks.EndPaymentTermsEditing) c_.hooks.EndPaymentTermsEditing();
  if (!termsTried_) {
    termsTried_ = true;
    if (const TTableDef* def = TControllTables::TableDef(kTablePaymentTerms)) {
      terms_.SetTableName(def->DdfTable);
      terms_.Converter().SetConvertStrings(TConvertStrings::csNoConvert);
      c_.controll.OpenTable(kTablePaymentTerms, terms_);
    }
  }
  if (terms_.Active()) {
    const QString project = fields::Trimmed(fkt, "KEY");
    const int partial = c_.run.PartialNo;
    // The row of the partial invoice goes before the project's general row: for partial invoice 2
    // the number 2 is tried first, then 0. With PartialNo 0 only the general row is looked for.
    source.rowFound = partial > 0 && projects::ReadPaymentTerms(terms_, project, partial) == 0;
    if (!source.rowFound) source.rowFound = projects::ReadPaymentTerms(terms_, project, 0) == 0;
    if (source.rowFound) {
      source.rowPercent = fields::Real(terms_, "SkontoProz");
      source.rowDays = int(fields::Whole(terms_, "SkontoTage"));
      source.rowDueDays = int(fields::Whole(terms_, "FaelligTage"));
    }
  }
  // The customer's terms are collected even if a row was found; JournalTerms makes the choice
  // between them.
  if (customer) {
    source.customerDueDays = int(fields::Whole(*customer, "Faellig"));
    source.customerCode = fields::Text(*customer, "Zahlung");
  }
  return source;
}

bool TDocBooking::PlanJournal(const TVAccess& fkt, const TBookingValues& v) {
  TDocRunState& run = c_.run;
  TForm_Controll& controll = c_.controll;
  TJournalHead head;
  // A credit note is booked under its own number, any other kind under the invoice number. The
  // same number is the search key in the journal.
  head.nr = fields::Trimmed(fkt, run.Kind == u"Gutschrift" ? "GUTSCHRNR" : "RECHNNR");
  head.projectKey = fields::Trimmed(fkt, "KEY");
  head.konto = fields::Text(fkt, "KONTO");
  if (c_.controll.Firm().Settings.Anschrift_1_2 == 1) {
    head.debName = fields::Text(fkt, "ANREDE");
    head.debBranche = fields::Text(fkt, "BEZEICHN");
  } else {
    head.debName = fields::Text(fkt, "BEZEICHN");
    head.debBranche = fields::Text(fkt, "BRANCHE");
  }
  const bool customerFound = ReadCustomer(fkt);
  if (customerFound) head.debKey = fields::Text(customer_, "Key");
  head.projectDatum = fields::Text(fkt, "DATUM");
  head.rechDate = fields::Real(fkt, "RECHDATE");
  // A date that is no finite number could not be converted to a day. The user is warned and 0 is
  // used, which makes JournalFields omit AuftragsDat in the new layout.
  if (!std::isfinite(head.rechDate)) {
    c_.messages.ShowWarning(kNoProjectDate);
    head.rechDate = 0;
  }
  head.bookingDate = BookingDate(fkt);
  head.tRechNr = int(fields::Whole(fkt, "TRECHNR"));
  head.uZchn = fields::Text(fkt, "U_ZCHN");
  head.herkunft = fields::Text(fkt, "KENNZ");
  head.kostenstelle = int(fields::Whole(fkt, "KOSTENSTELLE"));
  head.kostentraeger = int(fields::Whole(fkt, "KOSTENTRAEGER"));
  const TVAccess* firm = c_.views.DBFIR;
  head.erloeskonto = RevenueAccount(run.Kind, firm ? int(fields::Whole(*firm, "Erloeskonto")) : 0,
                                    firm ? int(fields::Whole(*firm, "Ekto7")) : 0,
                                    int(fields::Whole(fkt, "ERLOESKTO")));
  // The customer view is passed on only when ReadCustomer found the account; a null pointer leaves
  // the customer's terms at their defaults.
  const TBookingTermsSource terms = TermsSource(fkt, customerFound ? &customer_ : nullptr);

  // Both layouts are made ready: the write looks again at what the file holds.
  TBookingFields layouts[2];
  // Index 0 holds the new layout and index 1 the old one; the write below picks with the same
  // expression.
  for (const bool old : {false, true}) {
    const TJournalAmounts amounts = JournalAmounts(v, old);
    layouts[old ? 1 : 0] =
        JournalFields(head, amounts, JournalTerms(terms, amounts.a + amounts.b), old);
  }

  // Is the entry there already? A journal that does not open now is looked at again when written.
  bool existed = false, write = true;
  {
    // This look at the journal only finds out whether to ask. The view is closed again before the
    // plan runs.
    const bool old = JournalHasOldLayout(controll);
    TVAccess journal("BookingJOU");
    int16_t status = 0;
    if (OpenJournal(controll, old, journal, status) &&
        FindJournalEntry(journal, old, head.nr) == 0) {
      existed = true;
      write = Confirmed(*c_.service, JournalEntryExistsQuestion(JournalNumber(journal, old)));
    }
    journal.Close();
  }
  // On a refusal no journal write is planned, yet the caller still learns that the entry exists.
  if (!write) return existed;

  // The reminder about open items needs an entry that existed at the question and is still found
  // at the write, and the firm setting OPLedgra switched off.
  const bool checkOpenItems = existed && !c_.controll.Firm().Settings.OPLedgra;
  const QString nr = head.nr;
  // The number and both field lists are copied, since they are gone when the plan runs. The run
  // state and the message service are held by reference and must still exist then.
  plan_.Add(QStringLiteral("JOU"), QStringLiteral("Journal %1").arg(nr),
            [&controll, &run, nr, layouts, checkOpenItems, &service = *c_.service] {
              const bool old = JournalHasOldLayout(controll);
              TVAccess journal("BookingJOU");
              int16_t status = 0;
              if (!OpenJournal(controll, old, journal, status)) return status;
              const int16_t found = FindJournalEntry(journal, old, nr);
              if (found == 0) {
                // The marks have to be read before Clear empties the record and are put back after
                // it. Clear itself is needed so that fields the new list leaves out, such as the
                // discount, do not survive from the old entry.
                int64_t marks[std::size(kJournalMarks)];
                for (size_t i = 0; i < std::size(kJournalMarks); ++i)
                  marks[i] = fields::Whole(journal, kJournalMarks[i]);
                journal.Clear();
                for (size_t i = 0; i < std::size(kJournalMarks); ++i)
                  journal.SetFieldValue(kJournalMarks[i], marks[i]);
                SetFields(journal, layouts[old ? 1 : 0]);
                status = journal.Update();
              } else if (found == st::kKeyNotFound) {
                journal.Clear();
                SetFields(journal, layouts[old ? 1 : 0]);
                status = journal.Insert();
              } else {
                status = found;
              }
              journal.Close();
              if (status != 0) return status;
              // Set only after the write succeeded; a failed status has returned before this and
              // leaves Booked as it was.
              run.Booked = true;
              if (found == 0 && checkOpenItems)
                service.Show(MessageKind::Information, kCaption, kCheckOpenItems);
              return int16_t(0);
            });
  return existed;
}

bool TDocBooking::MaterialAgain(bool journalEntryExisted) const {
  if (!journalEntryExisted) return true;
  // A batch does not stop for it: the material of a document booked before is not booked again.
  if (c_.run.DirectMode) return false;
  // An answer other than Yes leaves the stock alone, so material is not taken off twice by
  // accident.
  return Ask(*c_.service, MessageKind::Warning, kMaterialAgainQuestion, MessageButtons::YesNo,
             MessageAnswer::No) == MessageAnswer::Yes;
}

}  // namespace

// ---- The amounts

double VatCorrection(double net16) {
  // Three percent of the net amount, rounded to cents: 1000 gives 30.00 and 0 gives 0, which means
  // no correction line.
  return Round2(net16 * 0.01 * 3.0);
}

TPaymentLineAmounts PaymentLineAmounts(const TBookingValues& v) {
  TPaymentLineAmounts p;
  const double d = VatCorrection(v.net16);
  // The amount due holds the reduced-rate gross already.
  const double g = Round2(v.amount != 0 ? v.amount : v.summe09);
  p.mwstPro = v.vatRate;
  p.sicherheit = v.summe04;
  p.teilBetrag = g;
  switch (v.vatMode) {
    case 0:
      if (d == 0) {
        p.mwstBetrag = Round2(v.summe06 - v.summe10);
      } else {
        // The payment line and the correction line share the total. With g 1190, runVat 190 and
        // net16 1000, d is 30: this line gets 1160 with 160 VAT, and the correction line adds 30
        // to each, giving 1190 and 190 again.
        p.teilBetrag = Round2(g - d);
        p.mwstBetrag = Round2(v.runVat - d);
      }
      break;
    case 1:
      // No VAT is shown in this mode, so the rate is written as 0 whatever the project holds.
      p.mwstPro = 0;
      break;
    case 2:
      // VAT is taken out of the gross at 19 percent alone, where 119 gives 19; for another rate or
      // a zero amount the line is written with rate 0.
      if (v.vatRate == 19 && g != 0)
        p.mwstBetrag = Round2(g - g / (1 + v.vatRate / 100));
      else
        p.mwstPro = 0;
      break;
    default:
      // For a mode other than 0, 1 or 2 the caller must leave the amounts out; the rate in mwstPro
      // is still written.
      p.amountsWritten = false;
      p.teilBetrag = p.sicherheit = 0;
      break;
  }
  return p;
}

TJournalAmounts JournalAmounts(const TBookingValues& v, bool oldLayout) {
  TJournalAmounts j;
  const double d = VatCorrection(v.net16);
  // As in PaymentLineAmounts, a zero amount due is replaced by summe09, but here it is not
  // rounded.
  const double amount = v.amount != 0 ? v.amount : v.summe09;
  double a = 0, b = 0, v1 = 0, v2 = 0, net = 0;
  const auto rates = [&] {
    j.mwstProzent1 = v.vatRate;
    j.mwstSchl1 = 1;
    j.mwstProzent2 = v.mwst7;
    j.mwstSchl2 = 3;
  };
  // Tested first, so with the euro box checked vatMode plays no part. Example with rate 2, summe09
  // 100 and aufwBrutto7 10: b is 20 and a is 200 - 20 = 180. VAT is then taken out at the firm's
  // rates, not the project's.
  if (v.euro) {
    const double k = v.euroRate;
    b = Round2(v.aufwBrutto7 * k);
    a = Round2(v.summe09 * k) - b;
    v1 = VatOut(a, v.firmVat1);
    v2 = VatOut(b, v.firmVat3);
    net = (a + b) - (v1 + v2);
  } else if (v.vatMode == 0) {
    v1 = Round2(v.summe06 - v.summe10);
    b = v.aufwBrutto7;
    // The old layout keeps the two rates' gross apart; the amount due holds both.
    a = oldLayout ? amount - b : amount;
    v2 = v.aufwMwst7;
    // Both layouts reach the same net. With amount 226, b 107, VAT 19 and 7, and aufwNetto7 100,
    // the old one has a = 119 and 119 - 19 + 100 = 200; the new one has a = 226 and 226 - 26 =
    // 200.
    net = oldLayout ? Round2(a - v1 + v.aufwNetto7) : a - (v1 + v2);
    rates();
  } else if (v.vatMode == 1 || v.vatMode == 2) {
    // In the new layout mode 2 at 19 percent splits the gross: summe09 of 119 gives VAT 19 and net
    // 100. The remaining cases of modes 1 and 2 book the whole amount as net without VAT.
    if (!oldLayout && v.vatMode == 2 && v.vatRate == 19) {
      a = v.summe09;
      v1 = Round2(a - a / (1 + 0.01 * v.vatRate));
      net = a - v1;
      j.mwstProzent1 = v.vatRate;
      j.mwstSchl1 = 1;
    } else {
      a = amount;
      net = a;
    }
  }
  // JournalFields writes MwstNachf for the new layout only, so the old one carries d within the
  // first VAT amount. This has to happen before the sign change below, so that d turns along with
  // v1.
  if (oldLayout)
    v1 += d;
  else
    j.mwstNachf = d;
  // A credit note enters the journal with negative amounts; the total is formed afterwards and so
  // becomes negative as well.
  if (v.kind == u"Gutschrift") {
    net = -net;
    v1 = -v1;
    a = -a;
    v2 = -v2;
    b = -b;
  }
  j.a = a;
  j.b = b;
  j.warenwert = net;
  j.rabattWert = v.summe02;
  j.mwstWert1 = v1;
  j.mwstWert2 = v2;
  j.gesamtpreis = oldLayout ? a + b : a;
  return j;
}

TJournalTerms JournalTerms(const TBookingTermsSource& source, double gross) {
  TJournalTerms t;
  // A row that was found decides alone: even where its values are 0, the customer's terms are not
  // mixed in.
  if (source.rowFound) {
    t.faelligTage = source.rowDueDays;
    t.skontoTage = source.rowDays;
    t.skonto = NumberText(source.rowPercent);
    // Example: 2 percent of a gross of 200 is 4.00.
    if (source.rowPercent != 0) t.skontoWert = Round2(gross * 0.01 * source.rowPercent);
    return t;
  }
  t.faelligTage = source.customerDueDays;
  const QString& code = source.customerCode;
  // A code this short holds no discount. The flag makes JournalFields omit the three discount
  // fields, while the due days are still written.
  if (code.size() < 2) {
    t.discountWritten = false;
    return t;
  }
  // The code packs two numbers: "0214" means 2 percent within 14 days. Days need at least four
  // characters, so "021" gives 2 percent and 0 days. Text that is no number is read as 0.
  const double percent = code.left(2).trimmed().toDouble();
  t.skontoTage = code.size() >= 4 ? code.mid(2, 2).trimmed().toInt() : 0;
  t.skonto = NumberText(percent);
  t.skontoWert = Round2(gross * 0.01 * percent);
  return t;
}

int RevenueAccount(const QString& kind, int firmAccount, int firmEkto7, int projectAccount) {
  // Later choices override earlier ones, and 0 means not set. With firm account 100, Ekto7 200 and
  // project account 0, a partial invoice gets 200 and a final one 100; a project account of 300
  // wins for both.
  int account = firmAccount;
  if ((kind == u"AbschlRech" || kind == u"TeilRechnung") && firmEkto7 != 0) account = firmEkto7;
  if (projectAccount != 0) account = projectAccount;
  return account;
}

TBookingFields JournalFields(const TJournalHead& h, const TJournalAmounts& a,
                             const TJournalTerms& t, bool oldLayout) {
  TBookingFields f;
  // A document without a number is entered under its project key, while NrKey below still receives
  // the empty number.
  const QString printNo = h.nr.isEmpty() ? h.projectKey : h.nr;
  if (!oldLayout) {
    f.push_back({"DB_Waehrung", int64_t(1)});
    f.push_back({"EURO_JN", false});
  }
  f.push_back({"AuftragsNr", S(LeftJustify(h.projectKey, 10))});
  // The old layout receives the account as the project stores it, blanks included; the new one
  // receives it trimmed.
  f.push_back({"DebKonto", S(oldLayout ? h.konto : h.konto.trimmed())});
  f.push_back({"DebName", S(h.debName)});
  f.push_back({"DebBranche", S(h.debBranche)});
  f.push_back({"DebKey", S(h.debKey)});
  // The old layout takes the project's date as text. The new one needs a Btrieve date number,
  // converted from days since 30 December 1899, and leaves the field out when there is no date.
  if (oldLayout) {
    f.push_back({"AuftragsDat", S(h.projectDatum)});
  } else if (h.rechDate != 0) {
    f.push_back({"AuftragsDat",
                 int64_t(DateTimeToBtrvDate(QDate(1899, 12, 30).addDays(qint64(h.rechDate))))});
  }
  f.push_back({"DruckNr", S(printNo)});
  if (!oldLayout) f.push_back({"Drucknummer", S(printNo)});
  f.push_back({"NrKey", S(h.nr)});
  // Both date fields always get the same day; the old layout holds it as short text, the new one
  // as a Btrieve date.
  if (oldLayout) {
    f.push_back({"DruckDatum", S(ShortDate(h.bookingDate))});
    f.push_back({"DatumKey", S(ShortDate(h.bookingDate))});
  } else {
    const int64_t date = DateTimeToBtrvDate(h.bookingDate);
    f.push_back({"DruckDatum", date});
    f.push_back({"DatumKey", date});
  }
  f.push_back({"Warenwert", a.warenwert});
  f.push_back({"RabattWert", a.rabattWert});
  f.push_back({"MwStProzent1", a.mwstProzent1});
  f.push_back({"MwStProzent2", a.mwstProzent2});
  f.push_back({"MwstSchl1", int64_t(a.mwstSchl1)});
  f.push_back({"MwstSchl2", int64_t(a.mwstSchl2)});
  f.push_back({"MwstWert1", a.mwstWert1});
  f.push_back({"MwstWert2", a.mwstWert2});
  f.push_back({"Gesamtpreis", a.gesamtpreis});
  if (!oldLayout) f.push_back({"MwstNachf", a.mwstNachf});
  f.push_back({"Faellig_Tage", int64_t(t.faelligTage)});
  if (t.discountWritten) {
    f.push_back({"Skonto", S(t.skonto)});
    f.push_back({"SkontoWert", t.skontoWert});
    f.push_back({"SkontoTage", int64_t(t.skontoTage)});
  }
  f.push_back({"TRechNr", int64_t(h.tRechNr)});
  f.push_back({"U_Zchn", S(h.uZchn)});
  f.push_back({"Erloeskonto", int64_t(h.erloeskonto)});
  f.push_back({"Kostenstelle", int64_t(h.kostenstelle)});
  f.push_back({"Kostentraeger", int64_t(h.kostentraeger)});
  f.push_back({"Herkunft", S(h.herkunft)});
  return f;
}

void SetPartialPaymentLineKey(TVAccess& line, const QString& projectKey, int partialNo) {
  // Padding the project key to 10 here lets callers pass it plain and still get the same key that
  // the bookings write.
  SetPaymentLineKey(line, {LeftJustify(projectKey, 10), partialNo});
}

int16_t FindPartialPaymentLine(TVAccess& line, const QString& projectKey, int partialNo) {
  // The status has the same meaning as for FindPaymentLine: 0 when found and the view stands on
  // the line, key not found when there is none.
  return FindPaymentLine(line, {LeftJustify(projectKey, 10), partialNo});
}

QString PaymentLineExistsQuestion(const QString& rechnNr) {
  return QStringLiteral(
             "Rechnung \"%1\" in Zahlungsübersicht schon vorhanden!\nWollen Sie diese "
             "überschreiben?")
      .arg(rechnNr);
}

QString BatchBookQuestion(const QString& lastInvoice, const QString& project) {
  // Both texts are filled in by one arg call, so a "%2" inside the invoice number would not be
  // mistaken for the second place mark.
  return QStringLiteral(
             "Möchten Sie die Werte verbuchen?\nAbbruch = Stapeldruck abbrechen.\n\n"
             "Letzte Rechnung: %1\nProjekt: %2")
      .arg(lastInvoice, project);
}

QString JournalEntryExistsQuestion(const QString& nr) {
  return QStringLiteral("Beleg \"%1\" im Journal schon vorhanden!\nWollen Sie überschreiben?")
      .arg(nr);
}

void BindBookings(TDocBindTarget& target) {
  auto booking = std::make_shared<TDocBooking>(target.context);
  // The steps below hold a bare pointer, so this list has to keep the object alive for as long as
  // they can be called.
  target.keep.push_back(booking);
  TDocBooking* b = booking.get();
  // The three steps share one object and therefore one plan: the first fills it, and the second
  // writes or the third discards what the first put there.
  target.steps.BookPrintedDocument = [b] { b->BookPrintedDocument(); };
  target.steps.WriteBookings = [b] { return b->WriteBookings(); };
  target.steps.DropBookings = [b] { return b->DropBookings(); };
}

}  // namespace print
