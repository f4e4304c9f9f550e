// The invoice parts of a project: the invoice lines (kind "Z", ZAHL_Table) read into the rows of
// the payments window and the payment statement, the rows written back, an invoice added by hand,
// the last invoice deleted with its payments, and a payment that an old invoice line holds carried
// into the payment file (ZAD_Table).
//
// Everything works on record views the caller opened through the table catalogue and keeps open:
// the project view (FKT_Table), the invoice-line view and the payment view. Invoice lines are
// found by key 0 (KOMMNR, KZ "Z", LOSNR, TITELNR, POSNR, ART 0), payments by a key range on key 0
// (KommNr, RechnNr): never through a filter text, so that a number holding a quote cannot reach
// another invoice's records.
//
// Functions that change records say what went wrong through the message service they are handed
// and answer the engine's status (0 when all went well); a function that fails leaves the rows as
// they were, so the window keeps the user's values.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

#include "receivables/core/InvoicePart.h"
#include "receivables/core/PaymentArithmetic.h"

class MessageService;
class TVAccess;

namespace receivables {

// The views of one project's invoices and payments, opened by the caller.
struct TInvoicePartViews {
  TVAccess& project;   // FKT_Table (catalogue table 17)
  TVAccess& lines;     // ZAHL_Table (catalogue table 25)
  TVAccess& payments;  // ZAD_Table (catalogue table 61)
};

// The order values of the project record current in the view (AufWNetto, GrRabatt1, MwSt,
// Sicherheit, SH_Br_Ne), for the order values and the retention of its invoice parts.
TProjectValues ProjectValuesFromRecord(const TVAccess& project);

// The dates of an invoice line: "dd.mm.yy" (or "dd.mm.yyyy"); empty, "00.00.00" or no date a
// calendar knows give a null date.
QDate LineDate(const QString& text);
// "dd.mm.yy"; empty for a null date.
QString LineDateText(const QDate& date);

// The rows of a project's invoice lines (a longer project number is taken by its first 10
// characters, as the lines' key holds it), ordered by LosNrI (a VAT back-charge line stands beside
// its invoice), each followed by MigrateLinePayment. flatVat is the firm setting MwStPauschal:
// off, a line with VAT at several rates (one of E_Mwst_B1..5 non-zero) gets MwStPro 0.
// status is 0 when every line was read (also for a project without lines); otherwise the read or
// the carrying of a payment failed, an error box said so with the status, and parts holds only the
// rows read before: the caller keeps editing off, since "only the last invoice may go" cannot be
// judged on a short list.
struct TInvoicePartsLoad {
  std::vector<TInvoicePart> parts;
  int16_t status = 0;
};
TInvoicePartsLoad LoadInvoiceParts(TInvoicePartViews& views, const QString& projectNo, bool flatVat,
                                   MessageService& messages);

// A payment held only in the invoice line (ZahlBetrag non-zero, no payment 1 of the invoice yet)
// becomes payment 1: Datum from Zahldatum as "dd.mm.yyyy" (empty without one), Gezahlt =
// ZahlBetrag, with a SkontoPrz also Skonto = SkontoBtr and SkontoProz = SkontoPrz, Brutto =
// Gezahlt + Skonto. 0 when written or when nothing was to be written, else the engine's status.
int16_t MigrateLinePayment(TVAccess& payments, const TInvoicePart& part);

// Copies the row into the invoice-line buffer (nothing is written to the file): the key fields
// (KZ "Z", KOMMNR the project number left-justified to 10, LOSNR and TITELNR key-justified to 2
// and 10, POSNR as in the row, ART 0), R_Art, RechnNr, the amounts and the breakdown, SkontoProz
// from SkontoPrz, Sicherheit from SichWert, and the dates as "dd.mm.yy" where the row has one (a
// null date leaves the line's date as it is). RabPro and the per-rate VAT fields are not touched.
void PartsDB_In_ZahlZ(const TInvoicePart& part, const QString& projectNo, TVAccess& lines);

// The row for an invoice entered by hand: KommNr the trimmed project number, R_Art "X", KZ "Z",
// number (LosNr, TitelNr, LosNrI) one above the last row's (1 for none), PosNr empty, ReDatum
// today.
TInvoicePart NewInvoicePart(const std::vector<TInvoicePart>& parts, const QString& projectNo,
                            const QDate& today);
// A row entered by hand needs an invoice number and a non-zero net before it is posted; false
// after the message "Rechnungsnummer und Nettobetrag sind erforderlich" / "Bitte eintragen oder
// Datensatz löschen!".
bool CheckNewInvoicePart(const TInvoicePart& part, MessageService& messages);

// Inserts a row entered by hand as a new invoice line; only then the project record gets TRechNr
// = the row's number + 1 and SchlussRechn "False". A failed insert (or project update) shows
// "Fehler:" and the status and answers it; the project record is then unchanged and the row stays
// to be saved again.
int16_t InsertInvoicePart(TInvoicePartViews& views, const TInvoicePart& part,
                          MessageService& messages);

// Writes an existing row back into its invoice line, found by key 0 and checked to be kind "Z" of
// the same project and number. A line that is not there is reported ("Die Rechnungszeile wurde
// nicht gefunden. Die Änderung wurde nicht gespeichert.") and answered with status 4; another
// failure shows "Fehler:" and the status. The row is never changed here.
int16_t SaveInvoicePart(TInvoicePartViews& views, const TInvoicePart& part,
                        MessageService& messages);

// Deletes the payments of one invoice (KommNr and RechnNr compared trimmed) by walking the key
// range; 0, or the status of the read or delete that failed (the payments before it are gone).
int16_t DeletePaymentsOfInvoice(TVAccess& payments, const QString& projectNo,
                                const QString& invoiceNo);

// What became of deleting the invoice part at index row of parts.
enum class TInvoiceDeletion {
  kRefused,  // not the last invoice (message shown); nothing changed
  kRowOnly,  // its invoice line is not there: the row leaves the grid, no record changed
  kDeleted,  // payments and invoice line deleted, the project record adjusted: the row goes
  kFailed,   // a read, delete or update failed (message "Fehler:" and status): the row stays
};
// Only the last invoice may go: a row whose number differs from the number of rows is refused
// with "Es kann nur die letzte Rechnung gelöscht werden!" (so neither line of an invoice with a
// VAT back-charge line can go). Then the payments of the invoice and its line are deleted; for
// a kind other than "N" the project's TRechNr f is lowered to f - 1 with SchlussRechn "False"
// when f > 1, and from f >= 3 on the project's RechnNr becomes the deleted invoice's number.
TInvoiceDeletion DeleteLastInvoicePart(TInvoicePartViews& views,
                                       const std::vector<TInvoicePart>& parts, size_t row,
                                       MessageService& messages);

// The totals the payment list reports, put into the row: ZahlBetrag = paid, SkontoBtr =
// discount, Zahldatum from dateText ("dd.mm.yyyy"; empty clears it), then the breakdown
// (Rechne_ZahlWerte). False when the breakdown refused (error box shown); the row is then
// unchanged. The caller saves the row.
bool ApplyPaymentTotals(TInvoicePart& part, const QString& dateText, double paid, double discount,
                        MessageService& messages);

}  // namespace receivables
