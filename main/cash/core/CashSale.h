// A sale at the counter: its position rows and their arithmetic, the catalogue prices they start
// from, the totals, the receipt and cash discount of the payment, and the saving of a sale into
// the cash book with its stock bookings.
//
// Prices are gross (VAT included); every row value is rounded commercially to 2 decimals, and
// totals are added in whole cents of the rounded row values, so that the window, the receipt and
// the cash book show the same sums.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "cash/core/CashRecords.h"

class MessageService;
class TVAccess;

namespace cash {

// A sale keeps at most this many positions.
inline constexpr int kMaxPositions = 199;
QString TooManyPositionsMessage();  // "Es können höchstens 199 Positionen erfasst werden."

// The firm's VAT rates of the keys 1 to 5 (MwStS1 to MwStS5).
struct VatRates {
  std::array<double, 5> rate{};
  // A key outside 1 to 5 counts as 1.
  static int ValidKey(int key) { return key >= 1 && key <= 5 ? key : 1; }
  double Of(int key) const { return rate[size_t(ValidKey(key) - 1)]; }
};

// The firm record's values a sale uses: rates, the level-1 calculation factors of the five cost
// kinds (Fakt11 to Fakt51) and the price-unit setting (Mit_PreisEinh).
struct SaleFirm {
  VatRates rates;
  std::array<double, 5> level1Factors{1, 1, 1, 1, 1};
  bool withPriceUnit = false;
};
// The values of firm record 1 in a view of the firm table (catalogue table 0); 0 when read, else
// the engine's status (firm then keeps its defaults).
int16_t ReadSaleFirm(TVAccess& firmView, SaleFirm& firm);

// One position of the sale, as the entry line fills it.
struct SaleRow {
  QString kind;  // kArticle, kWageKind, kService
  QString number;
  QString text;  // the two text lines joined by CR LF
  QString unit;
  double quantity = 0;
  double price = 0;            // unit price including VAT
  double discountAmount = 0;   // per unit: price x percent / 100, rounded
  double discountPercent = 0;  // at most 99.99
  double total = 0;            // quantity x discounted unit price, rounded
  int vatKey = 1;
  double vat = 0;  // VAT contained in total, rounded; 0 for a rate of 0

  bool Free() const { return text.isEmpty(); }
  bool operator==(const SaleRow&) const = default;
};

// The two text lines of a row, joined by CR LF.
QString JoinedText(const QString& line1, const QString& line2);

// Recomputes the row from its quantity, price, discount percent and VAT key: a key outside 1 to 5
// becomes 1, then discount amount, total and VAT.
void ComputeRow(SaleRow& row, const VatRates& rates);

// A row taken from a catalogue record: quantity 1, no discount, price := net + VAT of the net,
// then ComputeRow.
SaleRow RowFromCatalogue(const QString& kind, const QString& number, const QString& line1,
                         const QString& line2, const QString& unit, int vatKey, double net,
                         const VatRates& rates);

// The net price of a service: VK, or when VK is 0 the five cost amounts (Netto1 to Netto5) each
// times its level-1 factor (a factor of 0 counts as 1).
double ServiceNet(double vk, const std::array<double, 5>& costs,
                  const std::array<double, 5>& level1Factors);
// The net price of an article: Verkauf, or with the price-unit setting and a price unit other
// than 1, Verkauf / unit rounded (a unit of 0 counts as 1).
double ArticleNet(double verkauf, double priceUnit, bool withPriceUnit);

// The rows of the records current in a view of the wage kinds (LHA), the services (LEI) and the
// materials (MAT).
SaleRow RowFromWageKind(const TVAccess& wageKinds, const SaleFirm& firm);
SaleRow RowFromService(const TVAccess& services, const SaleFirm& firm);
SaleRow RowFromArticle(const TVAccess& materials, const SaleFirm& firm);

// A scanned code as an article number: an EAN-8 code d1..d8 becomes "d2d3.d4d5.d6d7"; any other
// code stays as it is (trimmed).
QString ScannedArticleNumber(const QString& code);

// The sums of a sale, in cents of the rows' rounded values.
struct SaleTotals {
  int64_t total = 0;   // all rows' totals
  int64_t gross1 = 0;  // totals of key 1
  int64_t gross2 = 0;  // totals of keys 2 to 5
  int64_t vat1 = 0;
  int64_t vat2 = 0;

  double Total() const { return double(total) / 100.0; }
  double Gross1() const { return double(gross1) / 100.0; }
  double Gross2() const { return double(gross2) / 100.0; }
  double Vat1() const { return double(vat1) / 100.0; }
  double Vat2() const { return double(vat2) / 100.0; }
  double Vat() const { return double(vat1 + vat2) / 100.0; }
};

// The position table of a sale: at most kMaxPositions rows, in the order they were confirmed.
class SaleTable {
 public:
  const std::vector<SaleRow>& Rows() const { return rows_; }
  int Count() const { return int(rows_.size()); }
  bool Full() const { return Count() >= kMaxPositions; }
  // Appends a row; false (nothing changed) when the table is full.
  bool Add(const SaleRow& row);
  // Removes row index (from 0), the rows below move up.
  void Remove(int index);
  void Clear() { rows_.clear(); }
  SaleTotals Totals() const;

 private:
  std::vector<SaleRow> rows_;
};

// The receipt discount and the cash discount on a sale's totals, rounded as the payment dialog
// shows them.
struct ReceiptAmounts {
  double discount = 0;      // Brutto x percent / 100
  double toPay = 0;         // Brutto - discount
  double vat1 = 0;          // MwSt1 less percent
  double vat2 = 0;          // MwSt2 less percent
  double net = 0;           // toPay - VAT
  double cashDiscount = 0;  // cash-discount percent of toPay
};
ReceiptAmounts ApplyReceiptDiscount(double brutto, double vat1, double vat2, double percent,
                                    double cashDiscountPercent);

// Cash of a confirmed payment: with a customer the sale is paid ("K") only when the amount paid
// covers the amount to pay, else it is an invoice ("R") whose rest becomes an open item; without a
// customer any amount paid makes it "K".
QString SaleKindOf(bool withCustomer, double paid, double toPay);

// Payment terms "PPTT": cash-discount percent PP (0 when no number) and days TT. Codes of another
// length give 0 and "0".
struct CashDiscountTerms {
  double percent = 0;
  QString days = QStringLiteral("0");
};
CashDiscountTerms TermsOf(const QString& code);

// The customer a sale is invoiced to, from the customer view or typed in by hand.
struct SaleCustomer {
  QString Konto;
  QString Anrede;
  QString Bezeichn;
  QString Branche;
  QString Postfach;
  QString Strasse;
  QString Ort;
};

// What the payment dialog hands to the save.
struct SalePayment {
  double Brutto = 0;
  double Rabattpro = 0;
  double Rabatt = 0;
  double Verkauf = 0;
  double MwSt1 = 0;
  double MwSt2 = 0;
  double gross1 = 0;  // the positions' totals of key 1, before the receipt discount
  double gross2 = 0;  // of keys 2 to 5
  double SkontoPro = 0;
  double Skonto = 0;
  QString SkontoTg;
  QString Kostenstelle;
  QString Cash = kPaid;
  int ZArt = kPayCash;
};

// The views a save writes through, each opened through the table catalogue. stock is opened by
// openStock on the first article (catalogue table 8); it may answer nullptr (no stock table: only
// the material's quantity is booked).
struct SaleViews {
  TVAccess& firm;       // table 0
  TVAccess& heads;      // KSH, table 44
  TVAccess& positions;  // KSP, table 45
  TVAccess& materials;  // MAT, table 6
  std::function<TVAccess*()> openStock;
};

// Called with the stored head, before its positions are written: the sale's journal entry. Unset:
// no journal entry is made.
using JournalEntryHook = std::function<void(const SaleHead& head)>;

struct SaveResult {
  bool saved = false;       // head and every position written
  bool headStored = false;  // the head is in the cash book (also when a later write failed)
  SaleHead head;            // as stored (BelegNr empty when no number was drawn)
  uint32_t position = 0;    // the head's physical position, for the print
};

// Saves a sale: draws the receipt number ("KassenNr") and, with a customer, the invoice number
// ("RechnNr"), inserts the head, makes the journal entry, then inserts the positions and books each
// article's quantity off its stock record and its material, every record read under the
// single-record lock. A draw without a number writes nothing; any failed write stops the rest.
// Each failure is shown through messages, naming the table and the engine's status. The day is
// taken from today (a day number, without fraction).
SaveResult SaveSale(SaleViews& views, const std::vector<SaleRow>& rows,
                    const SaleCustomer* customer, const SalePayment& payment, const SaleFirm& firm,
                    MessageService& messages, const JournalEntryHook& enterInJournal = {},
                    double today = 0);

}  // namespace cash
