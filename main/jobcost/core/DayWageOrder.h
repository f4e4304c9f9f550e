// The day-wage order editor's logic apart from its row panels: one document (the customer's open
// order, or a delivery note or invoice shown read-only) held as a head and a stack of rows, a
// date row heading each day's positions; opening, adding and deleting rows, saving head and
// rows, appending a row to the stored open order, and the pricing of staff and wage-kind rows.
#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class MessageService;
class TVAccess;

namespace jobcost::daywage {

struct TDayWageRow {
  QChar kind;        // PosTyp: D, M, P, L
  QChar kindLetter;  // KZ, the same letter
  QString date;      // "dd.mm.yyyy"
  QString account, unit, text1, text2;
  double quantity = 0, price = 0, total = 0;
  int vatKey = 1;
  double vat = 0;

  bool IsDateRow() const { return kind == u'D'; }
  // The quantity shows three decimals for units starting (in upper case) with a blank, "C",
  // "G", "K" or "T", and for no unit.
  bool ThreeDecimals() const;
  // total := quantity × price, rounded to two decimals.
  void Recompute();
};

struct TDayWageHead {
  QString belegNr, projektNr, kundenNr, rechnungsNr;
  QDate datum;
  QString name1, name2, name3, name4, strasse, plzOrt;
  QString uZchn, iZchn, betr1, betr2, betr3, text;
  double skonto = 0, skontoPro = 0;
  double vatRate = 0;  // MwStPro1 of a new open order
};

// What a new open order takes from the customer's address.
struct TCustomerAddress {
  QString konto, anrede, bezeichn, branche, postfach, strasse, ort, zahlung;
};

// Reads the customer address fields from a view of the customer table (3) on its record.
TCustomerAddress CustomerAddressOf(const TVAccess& customers);

// The discount of a payment code: exactly four characters, the first two the percent, the last
// two the days; a part that is no number gives 0, any other length 0 and 0.
struct TDiscount {
  double percent = 0, days = 0;
};
TDiscount DiscountOfPaymentCode(const QString& code);

// The price of an hour of a staff member: wage + wage × wageOverhead % (rounded) + flat.
double StaffRate(double hourlyWage, double wageOverheadPercent, double flatOverhead);
// The rate of a wage kind: its total alone when it includes the overheads (K_L_a "True"), else
// as a staff rate.
double WageKindRate(double total, bool includesOverheads, double wageOverheadPercent,
                    double flatOverhead);

// The unit a digit typed into the unit field stands for: 1 to 9 the firm's units EM1 to EM9, 0
// EM10; empty for any other character.
QString UnitOfDigit(QChar key, const std::array<QString, 10>& units);

class TDayWageOrder {
 public:
  // Results of OpenOrder.
  static constexpr int kFound = 1;
  static constexpr int kNew = 0;
  static constexpr int kDeclined = 99;

  // head and rows are open views of tables 49 and 50; the questions go to messages.
  TDayWageOrder(TVAccess& head, TVAccess& rows, MessageService& messages);

  void SetFirstVatRate(double rate) { firstVatRate_ = rate; }
  void SetToday(std::function<QDate()> today) { today_ = std::move(today); }

  // Clears the head and removes all rows.
  void Clear();
  // The customer's open order: found (kFound, rows loaded unless noRows), a new one prepared after
  // the user agreed (kNew) or declined (kDeclined).
  int OpenOrder(const TCustomerAddress& customer, bool noRows);
  // Writes the head (updated or inserted) and, unless headOnly, the rows. 0 when all was written;
  // else 99 (headOnly also gives 99, as the order editor always answered) and the reason in
  // LastError(). A failed head or rows write keeps the editor's document as it was.
  int SaveOrder(bool headOnly);
  // Replaces the document's stored rows by the editor's, numbered 1, 2, 3 …, in one transaction:
  // a refused delete or insert aborts it and the stored rows stay. 0 or the engine's status.
  int16_t SaveRows();
  // The rows of a document, read-only, and their value.
  void ShowDocument(const QString& kundenNr, const QString& belegNr);
  // A position row of the day date (with a new date row when the day has none); answers its
  // index, which becomes the current row.
  int AddRow(const QString& date, QChar kind, const QString& account, const QString& unit,
             const QString& text1, const QString& text2, double price);
  // Removes the current row; without one nothing changes.
  void DeleteCurrentRow();
  // Writes one row (and a date row for a day the stored document has none of) straight into the
  // stored rows of the head's document. 0 or the engine's status.
  int16_t AppendRow(const QString& date, QChar kind, QChar kindLetter, const QString& account,
                    const QString& text1, const QString& text2, const QString& unit,
                    double quantity, double price, double surcharge1, double surcharge2,
                    double total, double vat, int vatKey);

  // Row edits of the panels.
  void SetQuantity(int index, double quantity);
  void SetPrice(int index, double price);
  // A key typed into the unit field: a digit puts the firm's unit in its place (answers true: the
  // key is not inserted).
  bool UnitKey(int index, QChar key, const std::array<QString, 10>& units);

  TDayWageHead& Head() { return head_; }
  const TDayWageHead& Head() const { return head_; }
  std::vector<TDayWageRow>& Rows() { return rows_; }
  const std::vector<TDayWageRow>& Rows() const { return rows_; }
  // The current row's index, -1 for none.
  int Current() const { return current_; }
  void SetCurrent(int index);
  // 1 head in the file, 0 a new head, 99 none yet.
  int HeadFlag() const { return headFlag_; }
  double GesamtWert() const { return gesamtWert_; }
  int16_t Status() const { return status_; }
  const QString& LastError() const { return lastError_; }
  bool ReadOnly() const { return readOnly_; }

 private:
  void LoadRows(const QString& kundenNr, const QString& belegNr, bool sumValue);
  void ReadHead();
  void WriteRow(const TDayWageRow& row, int number);
  QDate Today() const;

  TVAccess& headView_;
  TVAccess& rowView_;
  MessageService& messages_;
  std::function<QDate()> today_;
  double firstVatRate_ = 0;
  TDayWageHead head_;
  std::vector<TDayWageRow> rows_;
  int current_ = -1;
  int headFlag_ = 99;
  int16_t status_ = 99;
  double gesamtWert_ = 0;
  bool readOnly_ = false;
  QString lastError_;
};

}  // namespace jobcost::daywage
