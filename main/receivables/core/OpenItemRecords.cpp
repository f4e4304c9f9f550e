/*
 * Copies open items and history entries between a record view's buffer and plain structs, finds an
 * item by its identity and books supplier invoices as new items. Tables pair field names with
 * members, and the buffer functions loop over them, so reading and writing cover the same fields.
 * Booking searches first, then fills the buffer from the built item and inserts. These steps share
 * the view's one buffer, so each overwrites what the one before left there.
 */
#include "receivables/core/OpenItemRecords.h"

#include <string>
#include <variant>

#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "receivables/core/RecordFields.h"

namespace receivables {

namespace {

namespace st = btrieve::status;

const QString kCaption = QStringLiteral("Werkora");

using record_fields::Fields;
using record_fields::Flag;
using record_fields::Text;
using record_fields::Whole;
using record_fields::WriteText;

using OpFields = Fields<OpenItem>;
using OphFields = Fields<HistoryEntry>;

// Each table holds the fields of one value type. A member entered here is both read and written;
// one left out would keep its default on reading and never reach the buffer. ID stands in no table
// and is handled by name.
constexpr OpFields::TextField kOpTexts[] = {
    {"EinAus", &OpenItem::EinAus},
    {"Konto", &OpenItem::Konto},
    {"Gegenkonto", &OpenItem::Gegenkonto},
    {"Name", &OpenItem::Name},
    {"BelegNr", &OpenItem::BelegNr},
    {"Buchtext", &OpenItem::Buchtext},
    {"Buchtext2", &OpenItem::Buchtext2},
    {"KommNr", &OpenItem::KommNr},
    {"FW", &OpenItem::FW},
    {"Kostenstelle", &OpenItem::Kostenstelle},
};
constexpr OpFields::RealField kOpReals[] = {
    {"Belegdatum", &OpenItem::Belegdatum},
    {"ZlGerWartet", &OpenItem::ZlGerWartet},
    {"Zieldatum", &OpenItem::Zieldatum},
    {"SkontoDatum", &OpenItem::SkontoDatum},
    {"SkontoWert", &OpenItem::SkontoWert},
    {"Nochoffen", &OpenItem::Nochoffen},
    {"Bezahlt", &OpenItem::Bezahlt},
    {"BezahltSkonto", &OpenItem::BezahltSkonto},
    {"BetragFW", &OpenItem::BetragFW},
    {"KursFW", &OpenItem::KursFW},
    {"RADate", &OpenItem::RADate},
    {"Vollstreckgeb", &OpenItem::Vollstreckgeb},
    {"beruecksichtigt", &OpenItem::beruecksichtigt},
    {"VZinsen", &OpenItem::VZinsen},
    {"MahnGebGes", &OpenItem::MahnGebGes},
    {"offengesamt", &OpenItem::offengesamt},
    {"VZinsenGes", &OpenItem::VZinsenGes},
};
constexpr OpFields::IntField kOpInts[] = {
    {"Mandant", &OpenItem::Mandant},
    {"Repeat", &OpenItem::Repeat},
    {"Faellig", &OpenItem::Faellig},
    {"SkontoProz", &OpenItem::SkontoProz},
    {"Status", &OpenItem::Status},
    {"Mahnstufe", &OpenItem::Mahnstufe},
    {"Zahlungsfrist", &OpenItem::Zahlungsfrist},
    {"nunmahnen", &OpenItem::nunmahnen},
};
// One row serves the three elements of an array. The names are written out in full because their
// spelling varies: "Mwst1" stands beside "MwSt2".
constexpr OpFields::ArrayField kOpArrays[] = {
    {{"Brutto1", "Brutto2", "Brutto3"}, &OpenItem::Brutto},
    {{"Mwst1", "MwSt2", "MwSt3"}, &OpenItem::MwSt},
    {{"Steuer1", "Steuer2", "Steuer3"}, &OpenItem::Steuer},
    {{"Netto1", "Netto2", "Netto3"}, &OpenItem::Netto},
    {{"Mahndate1", "Mahndate2", "Mahndate3"}, &OpenItem::Mahndate},
    {{"Mahngebuehr1", "Mahngebuehr2", "Mahngebuehr3"}, &OpenItem::Mahngebuehr},
    {{"VerzugsZins1", "VerzugsZins2", "VerzugsZins3"}, &OpenItem::VerzugsZins},
};
constexpr OpFields::FlagField kOpFlags[] = {
    {"AufTeilBuch", &OpenItem::AufTeilBuch},
    {"DTA", &OpenItem::DTA},
};

constexpr OphFields::TextField kOphTexts[] = {
    {"Konto", &HistoryEntry::Konto},
    {"BelegNr", &HistoryEntry::BelegNr},
    {"EinAus", &HistoryEntry::EinAus},
    {"KommNr", &HistoryEntry::KommNr},
    {"FW", &HistoryEntry::FW},
    {"Bearbeitet", &HistoryEntry::Bearbeitet},
    {"bearbeitetAm", &HistoryEntry::bearbeitetAm},
};
constexpr OphFields::RealField kOphReals[] = {
    {"BelegDatum", &HistoryEntry::BelegDatum},
    {"Zahldatum", &HistoryEntry::Zahldatum},
    {"SkontoDatum", &HistoryEntry::SkontoDatum},
    {"SkontoWert", &HistoryEntry::SkontoWert},
    {"ZlgErwartet", &HistoryEntry::ZlgErwartet},
    {"Betrag", &HistoryEntry::Betrag},
    {"Mwst", &HistoryEntry::Mwst},
    {"Steuer", &HistoryEntry::Steuer},
    {"Netto", &HistoryEntry::Netto},
    {"Bezahlt", &HistoryEntry::Bezahlt},
    {"nochOffen", &HistoryEntry::nochOffen},
    {"RADate", &HistoryEntry::RADate},
};
constexpr OphFields::IntField kOphInts[] = {
    {"Mandant", &HistoryEntry::Mandant},
    {"SkontoProz", &HistoryEntry::SkontoProz},
    {"Status", &HistoryEntry::Status},
};

}  // namespace

// A whole number is widened to double. A value of another type, such as text, gives 0 even if it
// holds digits, so the caller cannot tell it from a stored 0.
double RealField(const TVAccess& view, const char* field) {
  const TFieldValue value = view.FieldValue(field);
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  return 0;
}

QString TrimmedField(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

OpenItem OpenItemFromBuffer(const TVAccess& view) {
  OpenItem item;
  item.ID = int32_t(Whole(view, "ID"));
  for (const auto& f : kOpTexts) item.*f.member = Text(view, f.name);
  for (const auto& f : kOpReals) item.*f.member = RealField(view, f.name);
  for (const auto& f : kOpInts) item.*f.member = int(Whole(view, f.name));
  for (const auto& f : kOpArrays)
    for (size_t i = 0; i < 3; ++i) (item.*f.member)[i] = RealField(view, f.names[i]);
  for (const auto& f : kOpFlags) item.*f.member = Flag(view, f.name);
  return item;
}

void OpenItemToBuffer(const OpenItem& item, TVAccess& view) {
  view.SetFieldValue("ID", int64_t(item.ID));
  for (const auto& f : kOpTexts) WriteText(view, f.name, item.*f.member);
  for (const auto& f : kOpReals) view.SetFieldValue(f.name, item.*f.member);
  for (const auto& f : kOpInts) view.SetFieldValue(f.name, int64_t(item.*f.member));
  for (const auto& f : kOpArrays)
    for (size_t i = 0; i < 3; ++i) view.SetFieldValue(f.names[i], (item.*f.member)[i]);
  for (const auto& f : kOpFlags) view.SetFieldValue(f.name, item.*f.member);
}

HistoryEntry HistoryEntryFromBuffer(const TVAccess& view) {
  HistoryEntry entry;
  entry.ID = int32_t(Whole(view, "ID"));
  for (const auto& f : kOphTexts) entry.*f.member = Text(view, f.name);
  for (const auto& f : kOphReals) entry.*f.member = RealField(view, f.name);
  for (const auto& f : kOphInts) entry.*f.member = int(Whole(view, f.name));
  return entry;
}

void HistoryEntryToBuffer(const HistoryEntry& entry, TVAccess& view) {
  view.SetFieldValue("ID", int64_t(entry.ID));
  for (const auto& f : kOphTexts) WriteText(view, f.name, entry.*f.member);
  for (const auto& f : kOphReals) view.SetFieldValue(f.name, entry.*f.member);
  for (const auto& f : kOphInts) view.SetFieldValue(f.name, int64_t(entry.*f.member));
}

// Key 2 holds direction and number but not the account, so GetEqual lands on the first item of
// that number and GetNext walks on through its equals. With "R-15" on file for 70001 and then
// 70002, a search for 70002 reads the item of 70001, finds the wrong account and stops at the next
// one.
int16_t FindOpenItem(TVAccess& view, const QString& einAus, const QString& konto,
                     const QString& belegNr) {
  const int savedKey = view.IndexNumber();
  view.SetIndexNumber(kOpKeyNumber);
  view.Clear();
  WriteText(view, "EinAus", einAus);
  WriteText(view, "Konto", konto);
  WriteText(view, "BelegNr", belegNr);
  // The values as stored, so that the walk compares like with like.
  const QString direction = Text(view, "EinAus");
  // Konto is no part of key 2; it goes into the buffer only to be read back in its stored form. A
  // successful GetEqual puts the record found into the buffer, so these values must be taken
  // before it.
  const QString account = Text(view, "Konto");
  const QString number = Text(view, "BelegNr");
  const bool byAccount = direction == kIncoming;
  int16_t status = view.GetEqual();
  while (status == st::kSuccess) {
    if (Text(view, "EinAus") != direction || Text(view, "BelegNr") != number) {
      status = st::kKeyNotFound;
      break;
    }
    // An outgoing number is unique by itself, so its first hit is taken whatever the account.
    if (!byAccount || Text(view, "Konto") == account) break;
    status = view.GetNext();
  }
  // Running off the end of the file during the walk means the same as passing the number, so
  // callers need to test for one status only.
  if (status == st::kEndOfFile) status = st::kKeyNotFound;
  // The loop is left by break, never by return, so the caller's key is put back on failure too.
  view.SetIndexNumber(savedKey);
  return status;
}

// Builds the item without touching a view. ID stays 0 so that the insert numbers it, and the
// second and third elements of the amount arrays stay 0, as the invoice brings one rate.
OpenItem TOpenItems::ItemOf(const SupplierInvoice& invoice) {
  OpenItem item;
  item.EinAus = kIncoming;
  item.Konto = invoice.supplier;
  item.Name = invoice.addressLineOrder == 1 ? invoice.salutation : invoice.name1;
  item.Belegdatum = invoice.invoiceDate;
  item.BelegNr = invoice.invoiceNumber;
  item.Buchtext = QStringLiteral("ER, ") + item.Name;
  item.KommNr = invoice.projectNumber;
  item.Repeat = 0;
  item.Faellig = invoice.dueDays;
  // Dates are day numbers, so days are simply added: invoice day 45000 with 30 due and 14 discount
  // days gives Zieldatum 45030 and SkontoDatum 45014.
  item.Zieldatum = invoice.invoiceDate + invoice.dueDays;
  // With 0 here, the tree's sort by expected payment would leave the item out.
  item.ZlGerWartet = item.Zieldatum;
  item.SkontoDatum = invoice.invoiceDate + invoice.discountDays;
  item.SkontoProz = invoice.discountPercent;
  // The result is not rounded here: 2 percent of 1190.00 is 23.80, but 3 percent of 99.99 is
  // 2.9997.
  item.SkontoWert = invoice.gross * invoice.discountPercent / 100.0;
  item.Brutto[0] = invoice.gross;
  item.MwSt[0] = invoice.vatRate;
  item.Steuer[0] = invoice.vat;
  item.Netto[0] = invoice.net;
  item.Nochoffen = invoice.gross;
  item.Bezahlt = 0;
  return item;
}

int16_t TOpenItems::InsertSupplierInvoice(const SupplierInvoice& invoice) {
  const QString number = invoice.invoiceNumber.trimmed();
  const QString supplier = invoice.supplier.trimmed();
  if (number.isEmpty() || supplier.isEmpty()) {
    messages_.Show(MessageKind::Error, kCaption,
                   QStringLiteral("Die Lieferantenrechnung braucht eine Lieferantennummer und "
                                  "eine Rechnungsnummer, um als offener Posten gebucht zu "
                                  "werden."));
    return st::kInvalidOperation;
  }
  // Purchasing books a supplier's invoice once; booking it again would give a second item.
  int16_t status = FindOpenItem(items_, kIncoming, invoice.supplier, invoice.invoiceNumber);
  if (status == st::kSuccess) {
    messages_.Show(MessageKind::Error, kCaption,
                   QStringLiteral("Die Rechnung Nr. %1 des Lieferanten %2 steht schon in den "
                                  "Offenen Posten.")
                       .arg(number, supplier));
    // Key 2 admits equal numbers, so the engine itself would not refuse the second item; this
    // check does, and answers with the engine's status for a duplicate.
    return st::kDuplicateKey;
  }
  if (status == st::kKeyNotFound) {
    // The search may have left its own values or another supplier's record in the buffer.
    items_.Clear();
    OpenItemToBuffer(ItemOf(invoice), items_);
    status = items_.Insert();
    if (status == st::kSuccess) return status;
  }
  // Reached after a failed insert, and after a search that ended in neither found nor not found.
  // Such a search leads to no insert, as a duplicate could not be ruled out.
  messages_.Show(MessageKind::Error, kCaption,
                 QStringLiteral("Die Rechnung Nr. %1 des Lieferanten %2 konnte nicht in die "
                                "Offenen Posten gebucht werden (Status %3).")
                     .arg(number, supplier)
                     .arg(status));
  return status;
}

}  // namespace receivables
