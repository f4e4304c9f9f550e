/*
 * Turns the stored rows of one day-wage document into summary lines, derives period, totals and a
 * journal entry from them, and queues the writes that follow a print. Control runs from
 * CollectPositions through PrintedLines to Totals, whose result the caller passes on in the
 * booking request. PlanBookings only adds closures to a plan; each closure finds its records again
 * by position or key when it runs. The record positions kept in the head and the lines link the
 * two phases, so they must still be valid then. The table views are shared and hold one current
 * record each, so any read moves them.
 */
#include "jobcost/core/DayWagePrint.h"

#include <QMap>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "documents/core/DocBookingPlan.h"
#include "jobcost/core/DayWageRecords.h"
#include "jobcost/core/Stock.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/FieldReads.h"

namespace jobcost::daywage {

namespace st = btrieve::status;
namespace fields = projects::fields;

namespace {

const QString kCaption = QStringLiteral("Drucken");
// Index of the payment table that PlanBookings searches with KZ and KOMMNR.
constexpr int kPaymentsByProject = 0;

double R2(double value) {
  return TControllKeys::Round2(value);
}

std::string S(const QString& text) {
  return text.toStdString();
}

}  // namespace

// Merges rows by kind plus account while walking the document in date order. Two M rows of account
// 4711 with quantities 2 and 3 become one line of 5, which keeps the price and record position of
// the row met first. Date rows produce no line; they only widen the period, and without a valid
// one first and last stay invalid dates.
TDayWageCollection CollectPositions(TVAccess& rows, const QString& kundenNr,
                                    const QString& belegNr) {
  TDayWageCollection c;
  QMap<QString, size_t> index;
  rows.Clear();
  rows.SetFieldValue("KundenNr", S(kundenNr));
  rows.SetFieldValue("BelegNr", S(belegNr));
  rows.SetFieldValue("Datum", kFirstDateNumber);
  rows.SetIndexNumber(kRowByDate);
  // The seek may land on, and GetNext may run into, a row of another document, so both numbers are
  // checked on every pass. They are compared trimmed because stored fields can carry padding.
  for (int16_t s = rows.GetGreaterOrEqual();
       s == st::kSuccess && fields::Trimmed(rows, "BelegNr") == belegNr.trimmed() &&
       fields::Trimmed(rows, "KundenNr") == kundenNr.trimmed();
       s = rows.GetNext()) {
    const QString kind = fields::Trimmed(rows, "PosTyp");
    if (kind == u"D") {
      const QDate day = DateOf(fields::Real(rows, "Datum"));
      if (!day.isValid()) continue;
      if (!c.first.isValid() || day < c.first) c.first = day;
      if (!c.last.isValid() || day > c.last) c.last = day;
      continue;
    }
    const QString account = fields::Trimmed(rows, "Konto");
    const QString key = kind + account;
    const double quantity = fields::Real(rows, "Menge");
    // The map holds indexes into c.lines, not pointers, because the vector may reallocate while it
    // grows. The excluded key makes each free staff row fall through to a new line even when the
    // key is already in the map.
    if (auto it = index.find(key); it != index.end() && key != u"P99999999") {
      c.lines[*it].quantity += quantity;
      continue;
    }
    index.insert(key, c.lines.size());
    // A row without PosTyp gets a blank as its kind, which avoids taking the first character of an
    // empty string. The position is that of the row just read and later lets the archive step
    // fetch its remaining fields.
    c.lines.push_back({kind.isEmpty() ? QChar(u' ') : kind.at(0), account, quantity,
                       fields::Real(rows, "Einzelpreis"), rows.Position()});
  }
  return c;
}

// The test is on the merged quantity: rows of +2 and -2 for the same account cancel out and the
// line disappears, while a sum of -1 stays.
std::vector<TSummaryLine> PrintedLines(const TDayWageCollection& collection) {
  std::vector<TSummaryLine> lines;
  for (const TSummaryLine& l : collection.lines)
    if (l.quantity != 0) lines.push_back(l);
  return lines;
}

QString PeriodText(const TDayWageCollection& collection) {
  return QStringLiteral("Abrechnungszeitraum vom: ") + TodayText(collection.first) +
         QStringLiteral(" bis zum: ") + TodayText(collection.last);
}

double PrintedUnitPrice(double price, bool outputEuro, double euroRate) {
  // A rate of zero or below leaves the price as it is, which also rules out a division by zero.
  // With a rate of 1.95583, a price of 19.56 becomes 10.00.
  if (!outputEuro || euroRate <= 0) return price;
  return R2(price / euroRate);
}

// Each line is rounded before it is added, so the net equals the sum of the rounded line amounts.
// Three lines of 1 × 0.333 without conversion give 0.99, not 1.00; at 19 % the VAT is 0.19 and the
// gross 1.18. No lines give zero amounts.
TDayWageTotals Totals(const std::vector<TSummaryLine>& lines, bool outputEuro, double euroRate,
                      double vatRate) {
  TDayWageTotals t;
  for (const TSummaryLine& l : lines)
    t.net += R2(l.quantity * PrintedUnitPrice(l.price, outputEuro, euroRate));
  t.net = R2(t.net);
  t.vatRate = vatRate;
  t.vat = R2(t.net * vatRate / 100);
  t.gross = R2(t.net + t.vat);
  return t;
}

// Fills h only after the record was read, so on false the caller's head is unchanged. The position
// is kept because the planned bookings use it to fetch the same record again.
bool ReadPrintHead(TVAccess& heads, uint32_t position, TDayWagePrintHead& h) {
  heads.SetPosition(position);
  if (heads.GetDirect() != st::kSuccess) return false;
  h.position = position;
  h.belegNr = fields::Trimmed(heads, "BelegNr");
  h.kundenKonto = fields::Trimmed(heads, "KundenKonto");
  h.lieferscheinNr = fields::Trimmed(heads, "LieferscheinNr");
  h.rechnungsNr = fields::Trimmed(heads, "RechnungsNr");
  h.status = fields::Trimmed(heads, "Status");
  h.name1 = fields::Trimmed(heads, "Name1");
  h.name2 = fields::Trimmed(heads, "Name2");
  h.name3 = fields::Trimmed(heads, "Name3");
  h.name4 = fields::Trimmed(heads, "Name4");
  h.strasse = fields::Trimmed(heads, "Strasse");
  h.plzOrt = fields::Trimmed(heads, "PLZOrt");
  h.uZchn = fields::Trimmed(heads, "UZchn");
  h.printDatum = fields::Trimmed(heads, "PrintDatum");
  h.datum = fields::Real(heads, "Datum");
  h.vatRate = fields::Real(heads, "MwStPro1");
  h.skontoPro = fields::Real(heads, "SkontoPro");
  h.skonto = fields::Real(heads, "Skonto");
  return true;
}

// The net comes from the print's totals, the VAT rate from the head, and discount percent and days
// from the request, not from the head. VAT and gross follow the same formula as Totals, so they
// agree with the print when it used the head's rate.
TDayWageJournalEntry JournalEntryOf(const TDayWagePrintHead& head,
                                    const TDayWageBookingRequest& request) {
  TDayWageJournalEntry e;
  e.debKonto = head.kundenKonto;
  e.debName = head.name2;
  e.debBranche = head.name3;
  const QDate ordered = DateOf(head.datum);
  e.auftragsDat = ordered.isValid() ? print::DateTimeToBtrvDate(ordered) : 0;
  // The older layout keeps 8 characters: the date with a two-digit year.
  e.auftragsDatText = ordered.isValid() ? ordered.toString(QStringLiteral("dd.MM.yy")) : QString();
  e.number = head.rechnungsNr;
  e.bookingDate = request.bookingDate;
  e.warenwert = request.totals.net;
  e.vatRate = head.vatRate;
  e.vat = R2(request.totals.net * head.vatRate / 100);
  e.gross = R2(request.totals.net + e.vat);
  e.skonto = request.skontoPro;
  // The discount is taken from the gross: 3 % of 119.00 gives 3.57.
  e.skontoWert = request.skontoPro * e.gross / 100;
  e.skontoTage = request.skontoTage;
  e.uZchn = head.uZchn;
  e.erloeskonto = request.erloeskonto;
  e.kostenstelle = request.kostenstelle;
  return e;
}

// The order of the Add calls is payment line, journal, stock, archive. The closures capture copies
// of head, lines and entry, since they run after this call has returned; the views are copied as
// pointers, so the tables behind them must stay open until the plan has run. The heads view is
// needed for delivery notes and for archiving, the rows view for archiving.
void PlanBookings(print::TDocBookingPlan& plan, const TDayWageBookingViews& views,
                  const TDayWagePrintHead& head, const std::vector<TSummaryLine>& lines,
                  const TDayWageBookingRequest& request, MessageService& messages) {
  const bool invoice = head.status == QLatin1String(kInvoice);
  // A delivery note gets its state change and nothing else; the return skips stock booking even
  // when bookStock is set.
  if (head.status == QLatin1String(kDelivery)) {
    plan.Add(QStringLiteral("TGH"), QStringLiteral("Lieferschein ") + head.lieferscheinNr,
             [views, head] {
               TVAccess& h = *views.heads;
               h.SetPosition(head.position);
               int16_t s = h.GetDirect();
               if (s != st::kSuccess) return s;
               h.SetFieldValue("Status", std::string(kDeliveryPrinted));
               return h.Update();
             });
    return;
  }
  const TDayWageJournalEntry entry = JournalEntryOf(head, request);
  if (request.bookInvoice && invoice && views.payments) {
    // The payment line of the document number in place of a project number.
    TVAccess& z = *views.payments;
    const QString kommNr = TControllKeys::LeftJustify(head.belegNr, 10);
    z.Clear();
    z.SetFieldValue("KZ", std::string("Z"));
    z.SetFieldValue("KOMMNR", S(kommNr));
    z.SetIndexNumber(kPaymentsByProject);
    // Greater-or-equal also succeeds on the next higher key, so only a match of both fields proves
    // that the line exists.
    const bool exists = z.GetGreaterOrEqual() == st::kSuccess && fields::Trimmed(z, "KZ") == u"Z" &&
                        fields::Trimmed(z, "KOMMNR") == head.belegNr;
    const uint32_t at = exists ? z.Position() : 0;
    // The question comes up only for an existing line, and while planning, so no dialog interrupts
    // the writes. Declining drops just the payment step; the journal and the later steps are still
    // planned.
    const bool write =
        !exists ||
        messages.Ask(MessageKind::Question, kCaption,
                     QStringLiteral("Rechnung in Zahlungsübersicht schon vorhanden!\rWollen Sie "
                                    "diese überschreiben?"),
                     MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::Yes;
    if (write)
      plan.Add(QStringLiteral("LTP"), QStringLiteral("Zahlungszeile ") + head.belegNr,
               [views, head, entry, exists, at, kommNr] {
                 TVAccess& z = *views.payments;
                 // The view may have moved since planning, so the line is fetched again by its
                 // saved position before the update. A new line starts from a cleared buffer
                 // instead, so no values of an earlier record slip in.
                 if (exists) {
                   z.SetPosition(at);
                   if (const int16_t s = z.GetDirect(); s != st::kSuccess) return s;
                 } else {
                   z.Clear();
                   z.SetFieldValue("KZ", std::string("Z"));
                   z.SetFieldValue("RECHNNR", S(head.rechnungsNr));
                 }
                 z.SetFieldValue("R_ART", std::string("R"));
                 z.SetFieldValue("KOMMNR", S(kommNr));
                 z.SetFieldValue("REDATUM",
                                 S(entry.bookingDate.toString(QStringLiteral("dd.MM.yy"))));
                 z.SetFieldValue("MWSTPRO", entry.vatRate);
                 z.SetFieldValue("TEILBETRAG", entry.warenwert);
                 z.SetFieldValue("MWSTBETRAG", entry.vat);
                 return exists ? z.Update() : z.Insert();
               });
    // This sits inside the payment block, so without a payments view no journal entry is planned
    // either.
    if (request.BookJournal)
      plan.Add(QStringLiteral("JOU"), QStringLiteral("Journal ") + head.rechnungsNr,
               [book = request.BookJournal, entry] { return book(entry); });
  }
  // Stock depends on neither bookInvoice nor the invoice state. An invalid booking date counts as
  // January.
  if (request.bookStock && views.materials && views.stock) {
    const int month = request.bookingDate.isValid() ? request.bookingDate.month() : 1;
    for (const TSummaryLine& line : lines) {
      if (line.kind != u'M') continue;
      plan.Add(QStringLiteral("MAT"), QStringLiteral("Material ") + line.account,
               [views, line, month]() -> int16_t {
                 const TStockResult r = WithdrawStock(*views.materials, *views.stock,
                                                      {line.account, 0, line.quantity});
                 if (r.status != st::kSuccess) return r.status;
                 // A number that is no article books nothing.
                 if (!r.booked) return st::kSuccess;
                 // The article is read by account after the withdrawal, so the sales figures are
                 // added to its stored values. For 4 × 2.50 booked in March, Umsatzmenge rises by
                 // 4 and UmsatzJ3 by 10.00; a negative quantity lowers both.
                 TVAccess& m = *views.materials;
                 m.Clear();
                 m.SetIndexNumber(0);
                 m.SetFieldValue("M_Konto", S(line.account));
                 if (const int16_t s = m.GetEqual(); s != st::kSuccess) return s;
                 const std::string sales = "UmsatzJ" + std::to_string(month);
                 m.SetFieldValue("Umsatzmenge", fields::Real(m, "Umsatzmenge") + line.quantity);
                 m.SetFieldValue(sales, fields::Real(m, sales) + R2(line.quantity * line.price));
                 return m.Update();
               });
    }
  }
  if (request.bookInvoice && invoice && views.archive) {
    plan.Add(QStringLiteral("TGA"), QStringLiteral("Archiv ") + head.rechnungsNr,
             [views, head, lines]() -> int16_t {
               TVAccess& rows = *views.rows;
               TVAccess& a = *views.archive;
               // All lines and the state, or nothing: a second booking then archives no line twice.
               TVAccessTransaction transaction(a.Client());
               if (const int16_t s = transaction.Begin(); s != st::kSuccess) return s;
               for (const TSummaryLine& line : lines) {
                 // The position leads to the first of the merged rows, which supplies texts, date
                 // and unit price. Menge and GesamtPreis are then set from the merged quantity:
                 // rows of 2 and 3 at 4.20 are archived as one row of 5 with 21.00.
                 rows.SetPosition(line.position);
                 if (const int16_t s = rows.GetDirect(); s != st::kSuccess) return s;
                 a.Clear();
                 for (const char* f : {"KundenNr", "PosTyp", "Datum", "PrintDatum", "KZ", "Konto",
                                       "Bezeichnung1", "Bezeichnung2", "Einheit", "Einzelpreis",
                                       "Zuschlag1", "Zuschlag2", "MwSt", "MwStSchl"})
                   a.SetFieldValue(f, rows.FieldValue(f));
                 a.SetFieldValue("LieferscheinNr", S(head.lieferscheinNr));
                 a.SetFieldValue("RechnungsNr", S(head.rechnungsNr));
                 a.SetFieldValue("Menge", line.quantity);
                 a.SetFieldValue("GesamtPreis",
                                 R2(fields::Real(rows, "Einzelpreis") * line.quantity));
                 if (const int16_t s = a.Insert(); s != st::kSuccess) return s;
               }
               TVAccess& h = *views.heads;
               // The state changes last, inside the same transaction. A head read afterwards no
               // longer counts as an open invoice, so PlanBookings adds no payment, journal or
               // archive step for it.
               h.SetPosition(head.position);
               if (const int16_t s = h.GetDirect(); s != st::kSuccess) return s;
               h.SetFieldValue("Status", std::string(kInvoiceArchived));
               if (const int16_t s = h.Update(); s != st::kSuccess) return s;
               return transaction.Commit();
             });
  }
}

// EnterJournalEntry calls the lambda to fill the record and tells it through old which layout the
// file has. Only the date fields and a few others differ; the amounts below the branch are common
// to both.
int16_t BookDayWageJournal(TForm_Controll& controll, MessageService& messages,
                           const TDayWageJournalEntry& e) {
  const QString nr = e.number.trimmed();
  const print::TJournalWriteResult written = print::EnterJournalEntry(
      controll, messages, e.debKonto.trimmed(), nr, [&e, &nr](TVAccess& journal, bool old) {
        journal.SetFieldValue("DebKonto", S(old ? e.debKonto : e.debKonto.trimmed()));
        journal.SetFieldValue("DebName", S(e.debName));
        journal.SetFieldValue("DebBranche", S(e.debBranche));
        journal.SetFieldValue("DruckNr", S(nr));
        journal.SetFieldValue("NrKey", S(nr));
        if (old) {
          journal.SetFieldValue("AuftragsDat", S(e.auftragsDatText));
          const std::string booked = S(e.bookingDate.toString(QStringLiteral("dd.MM.yy")));
          journal.SetFieldValue("DatumKey", booked);
          journal.SetFieldValue("DruckDatum", booked);
        } else {
          journal.SetFieldValue("DB_Waehrung", int64_t(1));
          journal.SetFieldValue("EURO_JN", false);
          // Without an order date the field is left unset here, while the older layout receives an
          // empty text.
          if (e.auftragsDat != 0) journal.SetFieldValue("AuftragsDat", int64_t(e.auftragsDat));
          journal.SetFieldValue("Drucknummer", S(nr));
          const int64_t booked = print::DateTimeToBtrvDate(e.bookingDate);
          journal.SetFieldValue("DatumKey", booked);
          journal.SetFieldValue("DruckDatum", booked);
        }
        journal.SetFieldValue("Warenwert", e.warenwert);
        journal.SetFieldValue("MwStProzent1", e.vatRate);
        journal.SetFieldValue("MwstWert1", e.vat);
        journal.SetFieldValue("MwstSchl1", int64_t(1));
        journal.SetFieldValue("Gesamtpreis", e.gross);
        // Skonto is stored as text with a decimal comma, so 2.5 becomes "2,5".
        journal.SetFieldValue("Skonto", S(QString::number(e.skonto, 'g', 15).replace(u'.', u',')));
        journal.SetFieldValue("SkontoWert", e.skontoWert);
        journal.SetFieldValue("SkontoTage", int64_t(e.skontoTage));
        journal.SetFieldValue("U_Zchn", S(e.uZchn));
        // Account and cost centre are numbers in the journal; a text that is none books none.
        journal.SetFieldValue("Erloeskonto", int64_t(e.erloeskonto.trimmed().toInt()));
        journal.SetFieldValue("Kostenstelle", int64_t(e.kostenstelle.trimmed().toInt()));
      });
  return written.outcome == print::JournalWrite::Failed ? written.status : int16_t(0);
}

}  // namespace jobcost::daywage
