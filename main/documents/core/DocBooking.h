#pragma once
// The booking of a printed invoice or credit note: the payment line "Z" of a partial, down-payment,
// final or plain invoice with a partial-invoice number (and the VAT correction line of a final
// invoice after partial invoices at 16 %), and the entry of the invoice journal from which the
// open items take it over.
//
// What to book is decided at the end of the totals, where the questions are asked; what is to be
// written goes into the run's booking plan and is written only after the whole print succeeded.
// The amounts are computed from plain values (no engine), so that every VAT mode and both journal
// layouts can be checked on their own.

#include <QDate>
#include <QString>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FieldValue.h"

class TVAccess;

namespace print {

// What the booking takes from the totals, the project head and the firm.
struct TBookingValues {
  QString kind;
  int partialNo = 0;
  int vatMode = 0;      // NetBeforeMode
  double vatRate = 0;   // the project's MwSt as the totals read it
  double runVat = 0;    // the totals' VAT value of the run
  double net16 = 0;     // net of earlier partial invoices at 16 %, kept at a 19 % rate
  double amount = 0;    // what the totals hand over; 0 stands for Summe09
  bool euro = false;    // "Ausgabe Euro"
  double euroRate = 0;  // the firm's rate
  double firmVat1 = 0, firmVat3 = 0;  // the firm's VAT rates of keys 1 and 3
  // The project head as the totals left it.
  double summe02 = 0, summe04 = 0, summe06 = 0, summe09 = 0, summe10 = 0;
  double aufwBrutto7 = 0, aufwMwst7 = 0, aufwNetto7 = 0, mwst7 = 0;
};

// The additional VAT of partial invoices booked at 16 % on a 19 % final invoice.
double VatCorrection(double net16);

// The amounts of the payment line by VAT mode.
struct TPaymentLineAmounts {
  bool amountsWritten = true;  // VAT mode 3 or more writes only the rate
  double teilBetrag = 0, mwstBetrag = 0, mwstPro = 0, sicherheit = 0;
};
TPaymentLineAmounts PaymentLineAmounts(const TBookingValues& v);

// The amounts of a journal entry in one of the two layouts.
struct TJournalAmounts {
  double a = 0, b = 0;  // gross of the normal and of the reduced rate
  double mwstProzent1 = 0, mwstProzent2 = 0;
  int mwstSchl1 = 0, mwstSchl2 = 0;
  double warenwert = 0, rabattWert = 0, mwstWert1 = 0, mwstWert2 = 0, gesamtpreis = 0;
  double mwstNachf = 0;  // new layout only
};
TJournalAmounts JournalAmounts(const TBookingValues& v, bool oldLayout);

// The payment terms an entry carries: from the project's terms row (its own partial invoice's,
// else row 0), else from the customer's due days and payment code ("0214": 2 % within 14 days).
struct TBookingTermsSource {
  bool rowFound = false;
  double rowPercent = 0;
  int rowDays = 0, rowDueDays = 0;
  int customerDueDays = 0;
  QString customerCode;
};
struct TJournalTerms {
  int faelligTage = 0;
  bool discountWritten = true;  // a customer code shorter than 2 leaves the discount fields empty
  QString skonto;               // the percentage as text
  double skontoWert = 0;
  int skontoTage = 0;
};
TJournalTerms JournalTerms(const TBookingTermsSource& source, double gross);

// The revenue account: the firm's, for down-payment and partial invoices the firm's EKTO7 when
// set, in every case the project's own when set.
int RevenueAccount(const QString& kind, int firmAccount, int firmEkto7, int projectAccount);

// The fields of a journal entry: a field name and its value, in the order written.
using TBookingFields = std::vector<std::pair<std::string, TFieldValue>>;

// The head of a journal entry, the same in both layouts but for the forms of its dates.
struct TJournalHead {
  QString nr;          // GutschrNr of a credit note, else RechnNr (trimmed)
  QString projectKey;  // trimmed
  QString konto;
  QString debName, debBranche, debKey;
  QString projectDatum;  // the project's Datum as stored (old layout)
  double rechDate = 0;   // the project's RechDate, a day number (new layout; 0: not written)
  QDate bookingDate;
  int tRechNr = 0;
  QString uZchn, herkunft;
  int erloeskonto = 0, kostenstelle = 0, kostentraeger = 0;
};
TBookingFields JournalFields(const TJournalHead& head, const TJournalAmounts& amounts,
                             const TJournalTerms& terms, bool oldLayout);

// The payment line "Z" of a partial invoice on a view of the payment lines: its key as the booking
// writes it (the project key left-justified to 10, `LosNr` the number right-justified to 2), and
// the booking's search for it (0 when found, 4 when there is none, else the engine's status).
void SetPartialPaymentLineKey(TVAccess& line, const QString& projectKey, int partialNo);
int16_t FindPartialPaymentLine(TVAccess& line, const QString& projectKey, int partialNo);

// The texts of the booking's questions and messages.
QString PaymentLineExistsQuestion(const QString& rechnNr);
QString JournalEntryExistsQuestion(const QString& nr);
// The question of a batch print before it books a document.
QString BatchBookQuestion(const QString& lastInvoice, const QString& project);

}  // namespace print
