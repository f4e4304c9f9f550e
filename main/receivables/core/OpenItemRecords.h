// The open items (OP_Table, catalogue table 41, "WR_OP_" + firm digit + ".DAT") and their payment
// history (OPH_Table, table 42): the records as the open-items module and its neighbours read and
// write them through a record view that the caller opened through the table catalogue.
//
// An open item lives while it is open: settling or writing it off deletes the record, and only
// the history keeps the payments. Members carry the field names; texts are trimmed when read and
// cut to the field's width when written; dates are day numbers (days since 30.12.1899, 0 = none);
// money is a 6-byte real in the item and a double in the history.
//
// Identity of an item: an outgoing invoice ("A") is the firm's own number, unique by itself; an
// incoming one ("E") carries the supplier's number, which two suppliers may share, so it is told
// apart by the supplier's account as well (FindOpenItem).
//
// Nothing here shows a message; the functions answer the engine's status.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

class MessageService;
class TVAccess;

namespace receivables {

inline const QString kOutgoing = QStringLiteral("A");  // receivable from a customer
inline const QString kIncoming = QStringLiteral("E");  // payable to a supplier

// The keys of the open items and of their history.
enum OpenItemKey : int {
  kOpKeyAccount = 0,          // EinAus, Konto, Belegdatum, BelegNr
  kOpKeyDate = 1,             // EinAus, Belegdatum, Konto, BelegNr
  kOpKeyNumber = 2,           // EinAus, BelegNr
  kOpKeyStillOpen = 3,        // EinAus, the bytes of Nochoffen, BelegNr
  kOpKeyExpectedPayment = 4,  // EinAus, ZlGerWartet, Konto, BelegNr
  kOpKeyId = 5,               // ID, unique
};
enum HistoryKey : int {
  kOphKeyAccount = 0,      // EinAus, Konto, BelegDatum
  kOphKeyDate = 1,         // EinAus, BelegDatum, Konto
  kOphKeyNumber = 2,       // EinAus, BelegNr
  kOphKeyStillOpen = 3,    // EinAus, nochOffen
  kOphKeyPaymentDate = 4,  // EinAus, Zahldatum, Konto: the history list's order
  kOphKeyId = 5,           // ID, unique
};

// The history's status of an entry.
inline constexpr int kHistoryBooked = 1;      // "verbucht": a booked payment
inline constexpr int kHistoryWrittenOff = 9;  // "ausgebucht"

struct OpenItem {
  int Mandant = 0;
  int32_t ID = 0;  // given by the engine on insert
  QString EinAus;  // kOutgoing or kIncoming
  QString Konto;
  QString Gegenkonto;
  QString Name;
  double Belegdatum = 0;
  QString BelegNr;
  QString Buchtext;  // "AR, ", "ER, " or, for a credit note, "G, " and the name
  QString Buchtext2;
  QString KommNr;
  int Repeat = 0;
  int Faellig = 0;  // payment term in days
  double ZlGerWartet = 0;
  double Zieldatum = 0;
  double SkontoDatum = 0;
  int SkontoProz = 0;
  double SkontoWert = 0;
  std::array<double, 3> Brutto{};
  std::array<double, 3> MwSt{};  // percentages of the three rates
  std::array<double, 3> Steuer{};
  std::array<double, 3> Netto{};
  double Nochoffen = 0;
  double Bezahlt = 0;
  double BezahltSkonto = 0;
  QString FW;
  double BetragFW = 0;
  double KursFW = 0;
  bool AufTeilBuch = false;
  int Status = 0;
  int Mahnstufe = 0;  // 0 none, 1 to 3 reminders, 4 legal action
  std::array<double, 3> Mahndate{};
  double RADate = 0;
  std::array<double, 3> Mahngebuehr{};
  double Vollstreckgeb = 0;
  std::array<double, 3> VerzugsZins{};
  QString Kostenstelle;
  int Zahlungsfrist = 0;
  double beruecksichtigt = 0;
  int nunmahnen = 0;  // 1: to be dunned now
  double VZinsen = 0;
  double MahnGebGes = 0;
  double offengesamt = 0;
  double VZinsenGes = 0;
  bool DTA = false;  // went into a payment file

  bool operator==(const OpenItem&) const = default;
};

struct HistoryEntry {
  int Mandant = 0;
  int32_t ID = 0;  // given by the engine on insert
  QString Konto;
  double BelegDatum = 0;
  QString BelegNr;
  QString EinAus;
  QString KommNr;
  double Zahldatum = 0;
  double SkontoDatum = 0;
  int SkontoProz = 0;
  double SkontoWert = 0;  // discount granted with this payment
  double ZlgErwartet = 0;
  double Betrag = 0;  // the gross on an item's first entry, 0 on later ones
  double Mwst = 0;
  double Steuer = 0;
  double Netto = 0;
  double Bezahlt = 0;
  double nochOffen = 0;
  QString FW;
  int Status = kHistoryBooked;
  double RADate = 0;
  QString Bearbeitet;    // the user's name
  QString bearbeitetAm;  // "dd.mm.yyyy hh:nn:ss"

  bool operator==(const HistoryEntry&) const = default;
};

// A field of the view's buffer as a number (0 when it is none) and as trimmed text.
double RealField(const TVAccess& view, const char* field);
QString TrimmedField(const TVAccess& view, const char* field);

// The record in the view's buffer (OP_Table, OPH_Table).
OpenItem OpenItemFromBuffer(const TVAccess& view);
HistoryEntry HistoryEntryFromBuffer(const TVAccess& view);

// Writes every field into the view's buffer, ID included (0 lets an insert number the record).
void OpenItemToBuffer(const OpenItem& item, TVAccess& view);
void HistoryEntryToBuffer(const HistoryEntry& entry, TVAccess& view);

// Reads the item of that identity on key 2 into the view: for kIncoming the one of that account
// and number, for kOutgoing the first of that number. 0 when found (the record is current in the
// view), 4 when there is none, else the engine's status. The view's key is kept.
int16_t FindOpenItem(TVAccess& view, const QString& einAus, const QString& konto,
                     const QString& belegNr);

// A supplier invoice as purchasing books it from a purchase order.
struct SupplierInvoice {
  QString supplier;    // the supplier's account
  QString name1;       // the address's name (Bezeichn)
  QString salutation;  // its Anrede, the name with address line order 1
  int addressLineOrder = 2;
  double invoiceDate = 0;  // day number
  QString invoiceNumber;   // the supplier's number
  QString projectNumber;
  int dueDays = 0;
  int discountDays = 0;
  int discountPercent = 0;
  double gross = 0;
  double vatRate = 0;
  double vat = 0;
  double net = 0;
};

// The incoming open item of a supplier invoice booked by purchasing.
class TOpenItems {
 public:
  // items: a view of OP_Table opened through the catalogue (table 41).
  TOpenItems(TVAccess& items, MessageService& messages) : items_(items), messages_(messages) {}

  // The item as purchasing writes it: "E", the supplier and name, "ER, " + name, the dates of the
  // due and discount days, the discount on the gross, the amounts, nothing paid.
  static OpenItem ItemOf(const SupplierInvoice& invoice);

  // Inserts ItemOf(invoice). An invoice of that supplier and number in the open items already, an
  // empty supplier or number, and a failed insert are refused with an error through messages and
  // write nothing: 5 for the invoice on file, 1 for the missing supplier or number, else the
  // engine's status; 0 when inserted (the new record, with its ID, is current in the view).
  int16_t InsertSupplierInvoice(const SupplierInvoice& invoice);

 private:
  TVAccess& items_;
  MessageService& messages_;
};

}  // namespace receivables
