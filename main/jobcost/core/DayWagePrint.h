// What the day-wage print takes from a document and what it books afterwards: the summary of its
// rows (rows of one kind and account merged, a free staff row "P99999999" always a line of its
// own), the billing period of its date rows, the amounts of the printed lines, and the bookings
// of a printed invoice (payment line, invoice journal, stock, archive rows) planned once the print
// has computed its sum and written only after it succeeded.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class MessageService;
class TForm_Controll;
class TVAccess;

namespace print {
class TDocBookingPlan;
}

namespace jobcost::daywage {

struct TSummaryLine {
  QChar kind;
  QString account;
  double quantity = 0;  // summed
  double price = 0;     // the first row's
  uint32_t position = 0;
};

struct TDayWageCollection {
  std::vector<TSummaryLine> lines;
  QDate first, last;  // the billing period: earliest and latest date row
};

// The rows of the document (kundenNr, belegNr) in the order of key 2.
TDayWageCollection CollectPositions(TVAccess& rows, const QString& kundenNr,
                                    const QString& belegNr);

// The lines that are printed, summed and archived alike: every line but one whose summed
// quantity is 0 (a negative one is printed as it is).
std::vector<TSummaryLine> PrintedLines(const TDayWageCollection& collection);

// "Abrechnungszeitraum vom: … bis zum: …".
QString PeriodText(const TDayWageCollection& collection);

// The unit price a line prints: with "Ausgabe Euro" divided by the euro rate and rounded.
double PrintedUnitPrice(double price, bool outputEuro, double euroRate);

struct TDayWageTotals {
  double net = 0, vatRate = 0, vat = 0, gross = 0;
};
// Net sum of the printed lines (each quantity × printed unit price, rounded), VAT at the head's
// rate and the gross.
TDayWageTotals Totals(const std::vector<TSummaryLine>& lines, bool outputEuro, double euroRate,
                      double vatRate);

// The head of the document as the print and its bookings read it.
struct TDayWagePrintHead {
  uint32_t position = 0;
  QString belegNr, kundenKonto, lieferscheinNr, rechnungsNr, status;
  QString name1, name2, name3, name4, strasse, plzOrt, uZchn, printDatum;
  double datum = 0, vatRate = 0, skontoPro = 0, skonto = 0;
};
// The head at position of a view of table 49; false when it cannot be read.
bool ReadPrintHead(TVAccess& heads, uint32_t position, TDayWagePrintHead& head);

// The entry an invoice makes in the invoice journal, in the terms of its current layout.
struct TDayWageJournalEntry {
  QString debKonto, debName, debBranche;
  int32_t auftragsDat = 0;  // the head's date as an engine date; 0 when it has none
  QString auftragsDatText;  // the same as "dd.mm.yy" for the older layout
  QString number;           // DruckNr, Drucknummer, NrKey
  QDate bookingDate;
  double warenwert = 0, vatRate = 0, vat = 0, gross = 0, skonto = 0, skontoWert = 0;
  int skontoTage = 0;
  QString uZchn, erloeskonto, kostenstelle;
};

struct TDayWageBookingViews {
  TVAccess* heads = nullptr;      // 49
  TVAccess* rows = nullptr;       // 50
  TVAccess* archive = nullptr;    // 51
  TVAccess* payments = nullptr;   // 25
  TVAccess* materials = nullptr;  // 6
  TVAccess* stock = nullptr;      // 8
};

struct TDayWageBookingRequest {
  bool bookInvoice = false;  // "verbuchen"
  bool bookStock = false;    // "Material verbuchen"
  QDate bookingDate;
  double skontoPro = 0;
  int skontoTage = 0;
  QString erloeskonto, kostenstelle;
  TDayWageTotals totals;  // of the print
  // The invoice journal's writer (both layouts, its own overwrite question); absent: no journal
  // entry is made.
  std::function<int16_t(const TDayWageJournalEntry& entry)> BookJournal;
};

// The journal entry of the invoice.
TDayWageJournalEntry JournalEntryOf(const TDayWagePrintHead& head,
                                    const TDayWageBookingRequest& request);

// Plans the writes of a printed document into plan: for an invoice with "verbuchen" the payment
// line (asking before it overwrites one), the journal entry and, after the stock, the archive rows
// with the state "RA" once all are stored; with "Material verbuchen" the stock and sales figures
// of its material lines; a delivery note's state "LA". Questions go to messages. Nothing is
// written here.
void PlanBookings(print::TDocBookingPlan& plan, const TDayWageBookingViews& views,
                  const TDayWagePrintHead& head, const std::vector<TSummaryLine>& lines,
                  const TDayWageBookingRequest& request, MessageService& messages);

// The invoice's entry in the invoice journal, in the layout the file holds (dates as numbers in
// the current one, as "dd.mm.yy" in the older one); an entry of the same customer and number is
// overwritten only after the question. 0 also when the user kept the entry there was; else the
// engine's status, the message shown.
int16_t BookDayWageJournal(TForm_Controll& controll, MessageService& messages,
                           const TDayWageJournalEntry& entry);

}  // namespace jobcost::daywage
