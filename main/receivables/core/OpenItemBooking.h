// The rules of entering and paying an open item, without a window: the account ranges, the
// amounts of the record panel, the payment terms of an address, the two payment panels' discount
// arithmetic, the settled test and the history entry of a payment; and TOpenItemBook, which
// stores an item and its history through record views the caller opened.
//
// The money fields follow the invariant of the records: Nochoffen = Brutto1 - (Bezahlt +
// BezahltSkonto), whatever field changed. Presets a panel shows are rounded to cents before they
// reach a field; settling compares cents. Texts of amounts and dates are those of the program's
// locale ("1.190,00", "dd.MM.yyyy").
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "receivables/core/OpenItemRecords.h"

class TVAccess;

namespace receivables {

// ---- Texts of the panels

// An amount typed into a field ("1.190,00", "1190,5", empty for 0); nullopt when it is no number.
std::optional<double> AmountOf(const QString& text);
// A date typed into a field as a day number (0 for an empty field); nullopt when it is no date.
std::optional<double> DayOf(const QString& text);
// The field text of an amount without thousands separators ("1190,00").
QString FieldAmount(double value);

// ---- Entering an item

// The message for an account outside its direction's range (customers 10000 to 69999, suppliers
// 70000 to 99999), compared as numbers: an empty or non-numeric account is outside. Empty when
// the account fits.
QString AccountRangeMessage(bool outgoing, const QString& konto);

// The payment terms of an address: due days from its Faellig, and from its discount code
// (Zahlung or KZahlung, trimmed) of exactly four characters the percentage (first two) and the
// discount days (last two).
struct TPaymentTerms {
  int dueDays = 0;
  int discountPercent = 0;
  int discountDays = 0;
};
TPaymentTerms TermsOf(const QString& faellig, const QString& discountCode);
// "Ziel: 30 Tag(e) / Sk: 2%, 10 Tag(e)"; empty without terms.
QString TermsHint(const TPaymentTerms& terms);

// The document-date rule with automatic dates on: the discount deadline, the due date and the
// expected date follow Belegdatum by the terms' days. In either case a discount deadline of no
// date becomes Belegdatum.
void ApplyDocumentDate(OpenItem& item, const TPaymentTerms& terms, bool automaticDates);

// Refused when the gross is negative and the booking text does not begin with "G, ".
bool NegativeGrossRefused(const OpenItem& item);
extern const QString kNegativeGrossText;

// The amounts after "Brutto:" / "MwSt 1:" (fromNet false) or "Netto:" (fromNet true) was left:
// net and VAT from the gross at Mwst1, or gross and VAT from the net; then the discount value and
// the amount still open (the paid sums are kept).
void CalcAmounts(OpenItem& item, bool fromNet);
// SkontoProz % of Brutto1 when both are not 0, else 0.
double DiscountValue(const OpenItem& item);
// Nochoffen = Brutto1 - (Bezahlt + BezahltSkonto).
void RecomputeStillOpen(OpenItem& item);

// ---- Payments

// What a payment panel holds: the amount, the discount percentage and value.
struct TPaymentInput {
  double amount = 0;
  double percent = 0;
  double discount = 0;
};

// The customer panel's preset for a payment date: on or before SkontoDatum the item's percentage,
// the amount after discount and the discount of the open amount; after it the open amount (or
// the amount typed by hand) without discount. Rounded to cents.
TPaymentInput CustomerPreset(const OpenItem& item, double paymentDate,
                             std::optional<double> typedAmount);
// The customer's discount on an amount already net of it: Round2(amount / (100 - p)% - amount);
// 0 for a percentage of 0 or of 100 and more.
double CustomerDiscount(double amount, double percent);
// The percentage that discount is of the amount before discount.
double CustomerPercent(double amount, double discount);

// The supplier panel's preset: on or before SkontoDatum, with an amount, the item's percentage
// and that percentage of the amount (rounded); else no discount.
TPaymentInput SupplierPreset(const OpenItem& item, double paymentDate, double amount);
// p % of an amount that includes the discount, and the percentage back from a value.
double SupplierDiscount(double amount, double percent);
double SupplierPercent(double amount, double discount);

// What a payment adds to Bezahlt: a customer's amount is net of discount, a supplier's holds it.
double PaidOf(bool outgoing, const TPaymentInput& payment);
// Adds the payment to Bezahlt and BezahltSkonto and recomputes Nochoffen.
void ApplyPayment(OpenItem& item, bool outgoing, const TPaymentInput& payment);

enum class TSettlement { Partial, Settled, Overpaid };
// Round2(Bezahlt + BezahltSkonto) against Round2(Brutto1).
TSettlement SettlementOf(const OpenItem& item);
// Nochoffen rounded to cents is not 0.
bool StillOpen(const OpenItem& item);

// The history entry of a payment on item (its state after the booking): the item's identity and
// terms, Betrag the gross on the item's first entry (nothing paid before), paid and discount of
// this payment, the amount still open, who booked it and when.
HistoryEntry HistoryEntryOf(const OpenItem& item, int status, double paid, double discount,
                            double previouslyPaid, double paymentDate, const QString& user,
                            const QDateTime& now);

// A customer payment handed to the payments of the invoice's project.
struct TPaymentHandOver {
  QString projectNumber;  // KommNr
  QString invoiceNumber;  // BelegNr
  double discountPercent = 0;
  double discount = 0;
  double amount = 0;  // paid, net of discount
  double invoiceNet = 0;
  double invoiceVat = 0;
  double invoiceVatPercent = 0;
  double invoiceGross = 0;
  QString paymentDateText;  // "dd.MM.yyyy"
};
// The hand-over of a customer payment; nullopt when the item lacks its invoice or project number.
std::optional<TPaymentHandOver> HandOverOf(const OpenItem& item, const TPaymentInput& payment,
                                           double paymentDate);

// ---- Storing

// A failed operation: the table it failed on and the engine's status; status 0 is success.
struct TBookStatus {
  int16_t status = 0;
  const char* table = "";
  bool Ok() const { return status == 0; }
  // Held by another workstation (84, 85).
  bool HeldElsewhere() const;
  // "Fehler beim Speichern des offenen Postens (OP_Table, Status 5)."
  QString Text() const;
};

// Reads, stores and deletes items and appends history entries through views of OP_Table and
// OPH_Table (catalogue tables 41 and 42) the caller opened and keeps. A change reads the record
// again with the single-record no-wait lock (Lock), so that it applies to what is stored; the
// lock is given up by Update, Delete or Release.
class TOpenItemBook {
 public:
  TOpenItemBook(TVAccess& items, TVAccess& history) : items_(items), history_(history) {}

  // Reads the item at position with the lock into item. Held elsewhere: the item read without
  // the lock, and the status (84 or 85).
  TBookStatus Lock(uint32_t position, OpenItem& item);
  void Release();
  // The locked item written back (Nochoffen recomputed first).
  TBookStatus Update(OpenItem& item);
  // A new item (Nochoffen recomputed first); its position and ID on success.
  TBookStatus Insert(OpenItem& item, uint32_t& position);
  // The locked item deleted.
  TBookStatus Delete();
  TBookStatus AppendHistory(HistoryEntry entry);

 private:
  TBookStatus Current();

  TVAccess& items_;
  TVAccess& history_;
  std::optional<uint32_t> locked_;
};

}  // namespace receivables
