/*
 * Holds one customer's open day-wage order in memory, from opening or creating it through editing
 * to saving. OpenOrder reads the head and its rows or prepares a new head, the edit methods change
 * rows_ alone, and SaveOrder writes the head first and then replaces the stored rows with those in
 * memory. headFlag_ links the two ends: 0 means the head must be inserted, 1 that it exists and is
 * updated. AppendRow takes another path and writes straight to the file without touching rows_.
 * Rows are grouped by day, with a date row heading the day's bookings.
 */
#include "jobcost/core/DayWageOrder.h"

#include <algorithm>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "jobcost/core/DayWageRecords.h"
#include "projectdata/core/FieldReads.h"

namespace jobcost::daywage {

namespace st = btrieve::status;
namespace fields = projects::fields;

namespace {

const QString kCaption = QStringLiteral("Tagelohn/Regieauftrag");

// The two overloads cover texts and floating-point values. Whole-number fields such as LfdNr are
// set directly through SetFieldValue as int64_t.
void Put(TVAccess& view, const char* field, const QString& text) {
  view.SetFieldValue(field, text.toStdString());
}
void Put(TVAccess& view, const char* field, double value) {
  view.SetFieldValue(field, value);
}

// The end test of the walks over a document: the index runs on into the next document, so a
// successful GetNext alone does not mean that the row still belongs here.
bool SameDocument(const TVAccess& rows, const QString& kundenNr, const QString& belegNr) {
  return fields::Trimmed(rows, "KundenNr") == kundenNr.trimmed() &&
         fields::Trimmed(rows, "BelegNr") == belegNr.trimmed();
}

// Sets the row view to the first row of the document on key 2 (by date number, then kind).
int16_t FirstRowByDate(TVAccess& rows, const QString& kundenNr, const QString& belegNr) {
  rows.Clear();
  Put(rows, "KundenNr", kundenNr);
  Put(rows, "BelegNr", belegNr);
  Put(rows, "Datum", kFirstDateNumber);
  rows.SetIndexNumber(kRowByDate);
  return rows.GetGreaterOrEqual();
}

// Sets the row view to the document's first row by LfdNr. The search starts at the smallest 32-bit
// number, so no row of the document can lie before it. The caller still has to check with
// SameDocument, as an empty document lands on a foreign row.
int16_t FirstRowByNumber(TVAccess& rows, const QString& kundenNr, const QString& belegNr) {
  rows.Clear();
  Put(rows, "KundenNr", kundenNr);
  Put(rows, "BelegNr", belegNr);
  rows.SetFieldValue("LfdNr", int64_t(INT32_MIN));
  rows.SetIndexNumber(kRowByNumber);
  return rows.GetGreaterOrEqual();
}

// A blank text gives a space, so callers always get a character to compare.
QChar FirstChar(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() ? QChar(u' ') : t.at(0);
}

}  // namespace

// True for a row without a unit and for units beginning with C, G, K or T in either case: "kg"
// gives true, "Stk" and "m" give false.
bool TDayWageRow::ThreeDecimals() const {
  const QChar first = unit.isEmpty() ? QChar(u' ') : unit.at(0).toUpper();
  return first == u' ' || first == u'C' || first == u'G' || first == u'K' || first == u'T';
}

// Has to follow a change of quantity or price, as total is stored and not derived on reading. 3 x
// 1.333 = 3.999 gives 4.00.
void TDayWageRow::Recompute() {
  total = TControllKeys::Round2(quantity * price);
}

TCustomerAddress CustomerAddressOf(const TVAccess& customers) {
  TCustomerAddress a;
  a.konto = fields::Trimmed(customers, "Konto");
  a.anrede = fields::Trimmed(customers, "Anrede");
  a.bezeichn = fields::Trimmed(customers, "Bezeichn");
  a.branche = fields::Trimmed(customers, "Branche");
  a.postfach = fields::Trimmed(customers, "Postfach");
  a.strasse = fields::Trimmed(customers, "Strasse");
  a.ort = fields::Trimmed(customers, "Ort");
  a.zahlung = fields::Trimmed(customers, "Zahlung");
  return a;
}

// Splits a four-character code into percent and days: "0314" gives 3 percent and 14 days. Another
// length gives no discount, and a half that is not a number counts as 0 without spoiling the other
// half.
TDiscount DiscountOfPaymentCode(const QString& code) {
  if (code.size() != 4) return {};
  bool okPercent = false, okDays = false;
  const int percent = code.left(2).toInt(&okPercent);
  const int days = code.right(2).toInt(&okDays);
  return {okPercent ? double(percent) : 0, okDays ? double(days) : 0};
}

// The percentage part alone is rounded: a wage of 20 with 50 percent and a flat 3 gives 20 + 10 +
// 3 = 33.
double StaffRate(double hourlyWage, double wageOverheadPercent, double flatOverhead) {
  return hourlyWage + TControllKeys::Round2(hourlyWage * 0.01 * wageOverheadPercent) + flatOverhead;
}

// A total that already includes the overheads is returned as it is, so that they are not added
// twice.
double WageKindRate(double total, bool includesOverheads, double wageOverheadPercent,
                    double flatOverhead) {
  if (includesOverheads) return total;
  return StaffRate(total, wageOverheadPercent, flatOverhead);
}

// Follows the order of the digit keys: '1' takes units[0], '9' takes units[8] and '0' takes
// units[9]. The limit of 127 shuts out digits of other scripts, which isDigit also accepts.
QString UnitOfDigit(QChar key, const std::array<QString, 10>& units) {
  if (!key.isDigit() || key.unicode() > 127) return QString();
  const int digit = key.digitValue();
  return units[size_t(digit == 0 ? 9 : digit - 1)].trimmed();
}

TDayWageOrder::TDayWageOrder(TVAccess& head, TVAccess& rows, MessageService& messages)
    : headView_(head), rowView_(rows), messages_(messages) {}

// Uses the date function when one is set, else the system date.
QDate TDayWageOrder::Today() const {
  return today_ ? today_() : QDate::currentDate();
}

// Empties the order in memory. headFlag_, readOnly_ and the views stay as they are, and nothing is
// written.
void TDayWageOrder::Clear() {
  head_ = TDayWageHead();
  head_.datum = Today();
  rows_.clear();
  current_ = -1;
  gesamtWert_ = 0;
}

void TDayWageOrder::ReadHead() {
  head_.datum = DateOf(fields::Real(headView_, "Datum"));
  head_.projektNr = fields::Trimmed(headView_, "ProjektNr");
  head_.belegNr = fields::Trimmed(headView_, "BelegNr");
  head_.kundenNr = fields::Trimmed(headView_, "KundenKonto");
  head_.rechnungsNr = fields::Trimmed(headView_, "RechnungsNr");
  head_.name1 = fields::Trimmed(headView_, "Name1");
  head_.name2 = fields::Trimmed(headView_, "Name2");
  head_.name3 = fields::Trimmed(headView_, "Name3");
  head_.name4 = fields::Trimmed(headView_, "Name4");
  head_.strasse = fields::Trimmed(headView_, "Strasse");
  head_.plzOrt = fields::Trimmed(headView_, "PLZOrt");
  head_.uZchn = fields::Trimmed(headView_, "UZchn");
  head_.iZchn = fields::Trimmed(headView_, "IZchn");
  head_.betr1 = fields::Trimmed(headView_, "Betr1");
  head_.betr2 = fields::Trimmed(headView_, "Betr2");
  head_.betr3 = fields::Trimmed(headView_, "Betr3");
  head_.text = fields::Trimmed(headView_, "Text");
  head_.skonto = fields::Real(headView_, "Skonto");
  head_.skontoPro = fields::Real(headView_, "SkontoPro");
  head_.vatRate = fields::Real(headView_, "MwStPro1");
}

// Finds the customer's open head or offers to create one. A new order exists in memory only until
// SaveOrder inserts it. The head view is left on the record found, which SaveOrder later updates.
int TDayWageOrder::OpenOrder(const TCustomerAddress& customer, bool noRows) {
  readOnly_ = false;
  headView_.Clear();
  headView_.SetIndexNumber(kHeadByStatus);
  Put(headView_, "KundenKonto", customer.konto);
  Put(headView_, "Status", QString::fromLatin1(kOpen));
  status_ = headView_.GetEqual();
  if (status_ == st::kSuccess) {
    ReadHead();
    headFlag_ = 1;
    if (!noRows) LoadRows(head_.kundenNr, head_.belegNr, false);
    return kFound;
  }
  const MessageAnswer answer =
      messages_.Ask(MessageKind::Information, kCaption,
                    QStringLiteral("Noch keinen Regieauftrag angelegt!\nAuftrag anlegen?"),
                    MessageButtons::YesNo, MessageAnswer::Yes);
  // Declining returns before head_ and headFlag_ are changed.
  if (answer != MessageAnswer::Yes) return kDeclined;
  headFlag_ = 0;
  head_ = TDayWageHead();
  head_.datum = Today();
  head_.kundenNr = customer.konto.trimmed();
  head_.name1 = customer.anrede;
  head_.name2 = customer.bezeichn;
  head_.name3 = customer.branche;
  head_.name4 = customer.postfach;
  head_.strasse = customer.strasse;
  head_.plzOrt = customer.ort;
  const TDiscount discount = DiscountOfPaymentCode(customer.zahlung);
  // skontoPro takes the percent and skonto the days, so code "0314" sets them to 3 and 14.
  head_.skontoPro = discount.percent;
  head_.skonto = discount.days;
  head_.vatRate = firstVatRate_;
  return kNew;
}

// Replaces the rows in memory, which also drops the selection. The value sum is built on request;
// otherwise it stays 0.
void TDayWageOrder::LoadRows(const QString& kundenNr, const QString& belegNr, bool sumValue) {
  rows_.clear();
  current_ = -1;
  gesamtWert_ = 0;
  for (int16_t s = FirstRowByDate(rowView_, kundenNr, belegNr);
       s == st::kSuccess && SameDocument(rowView_, kundenNr, belegNr); s = rowView_.GetNext()) {
    TDayWageRow row;
    row.kind = FirstChar(fields::Text(rowView_, "PosTyp"));
    row.kindLetter = row.kind;
    row.date = DateText(fields::Real(rowView_, "Datum"));
    row.account = fields::Trimmed(rowView_, "Konto");
    row.text1 = fields::Trimmed(rowView_, "Bezeichnung1");
    row.text2 = fields::Trimmed(rowView_, "Bezeichnung2");
    row.unit = fields::Trimmed(rowView_, "Einheit");
    row.quantity = fields::Real(rowView_, "Menge");
    row.price = fields::Real(rowView_, "Einzelpreis");
    // The total is worked out from quantity and price, not taken from the record.
    row.Recompute();
    if (sumValue) gesamtWert_ += TControllKeys::Round2(row.quantity * row.price);
    rows_.push_back(row);
  }
}

// Loads another document's rows for viewing. The mark set here lasts until OpenOrder resets it;
// head_ keeps the order opened before.
void TDayWageOrder::ShowDocument(const QString& kundenNr, const QString& belegNr) {
  readOnly_ = true;
  LoadRows(kundenNr, belegNr, true);
}

// Returns 0 when head and rows are both stored. 99 stands for a failure and also for a successful
// save of the head alone, so a caller tells these apart by lastError_, which is empty after
// success.
int TDayWageOrder::SaveOrder(bool headOnly) {
  lastError_.clear();
  if (headFlag_ == 1) {
    // An existing head gets these six fields from memory; the others keep what the view's buffer
    // holds.
    Put(headView_, "UZchn", head_.uZchn);
    Put(headView_, "IZchn", head_.iZchn);
    Put(headView_, "Betr1", head_.betr1);
    Put(headView_, "Betr2", head_.betr2);
    Put(headView_, "Betr3", head_.betr3);
    Put(headView_, "Text", head_.text);
    status_ = headView_.Update();
  } else if (headFlag_ == 0) {
    const QDate today = Today();
    headView_.Clear();
    Put(headView_, "Status", QString::fromLatin1(kOpen));
    Put(headView_, "Datum", DateNumber(today));
    Put(headView_, "PrintDatum", TodayText(today));
    Put(headView_, "BelegNr", head_.belegNr);
    Put(headView_, "ProjektNr", head_.projektNr);
    Put(headView_, "KundenKonto", head_.kundenNr);
    Put(headView_, "Name1", head_.name1);
    Put(headView_, "Name2", head_.name2);
    Put(headView_, "Name3", head_.name3);
    Put(headView_, "Name4", head_.name4);
    Put(headView_, "Strasse", head_.strasse);
    Put(headView_, "PLZOrt", head_.plzOrt);
    Put(headView_, "UZchn", head_.uZchn);
    Put(headView_, "IZchn", head_.iZchn);
    Put(headView_, "Betr1", head_.betr1);
    Put(headView_, "Betr2", head_.betr2);
    Put(headView_, "Betr3", head_.betr3);
    Put(headView_, "Text", head_.text);
    Put(headView_, "MwStPro1", head_.vatRate);
    Put(headView_, "SkontoPro", head_.skontoPro);
    Put(headView_, "Skonto", head_.skonto);
    status_ = headView_.Insert();
    // Written once: a second save updates it.
    if (status_ == st::kSuccess) headFlag_ = 1;
  } else {
    // With another flag value there is no head to write, so the save ends as a failure.
    status_ = st::kKeyNotFound;
  }
  if (status_ != st::kSuccess) {
    lastError_ = QStringLiteral("Der Regieauftrag konnte nicht gespeichert werden (Status: %1).")
                     .arg(status_);
    return 99;
  }
  if (headOnly) return 99;
  // The rows have a transaction of their own, so the head saved above stays saved when they fail.
  if (const int16_t s = SaveRows(); s != st::kSuccess) {
    lastError_ = QStringLiteral(
                     "Die Positionen konnten nicht gespeichert werden (Status: %1).\n"
                     "Die gespeicherten Positionen bleiben unverändert.")
                     .arg(s);
    return 99;
  }
  return 0;
}

// Fills the view's buffer and writes nothing; the caller inserts. The Clear keeps values of the
// previous row from slipping into this one.
void TDayWageOrder::WriteRow(const TDayWageRow& row, int number) {
  rowView_.Clear();
  Put(rowView_, "KundenNr", head_.kundenNr);
  Put(rowView_, "BelegNr", head_.belegNr);
  rowView_.SetFieldValue("LfdNr", int64_t(number));
  Put(rowView_, "Datum", DateNumber(row.date));
  Put(rowView_, "PrintDatum", row.date);
  Put(rowView_, "PosTyp", QString(row.kind));
  Put(rowView_, "KZ", QString(row.kindLetter));
  // A date row carries no booking, so its remaining fields stay cleared.
  if (row.IsDateRow()) return;
  Put(rowView_, "Konto", row.account);
  Put(rowView_, "Bezeichnung1", row.text1);
  Put(rowView_, "Bezeichnung2", row.text2);
  Put(rowView_, "Einheit", row.unit);
  Put(rowView_, "Menge", row.quantity);
  Put(rowView_, "Einzelpreis", row.price);
  Put(rowView_, "Zuschlag1", 0.0);
  Put(rowView_, "Zuschlag2", 0.0);
  Put(rowView_, "Gesamtpreis", row.total);
  rowView_.SetFieldValue("MwStSchl", int64_t(row.vatKey));
  Put(rowView_, "Mwst", row.vat);
}

// Deletes the document's stored rows and inserts those in memory, numbered from 1 in their present
// order. Both happen in one transaction, so a failure between them does not lose the old rows.
int16_t TDayWageOrder::SaveRows() {
  TVAccessTransaction transaction(rowView_.Client());
  if (const int16_t s = transaction.Begin(); s != st::kSuccess) return s;
  // Positions are noted before the first delete, so the walk along the index is not disturbed.
  std::vector<uint32_t> stored;
  for (int16_t s = FirstRowByNumber(rowView_, head_.kundenNr, head_.belegNr);
       s == st::kSuccess && SameDocument(rowView_, head_.kundenNr, head_.belegNr);
       s = rowView_.GetNext())
    stored.push_back(rowView_.Position());
  for (uint32_t position : stored) {
    rowView_.SetPosition(position);
    int16_t s = rowView_.GetDirect();
    if (s == st::kSuccess) s = rowView_.Delete();
    if (s != st::kSuccess) return s;  // the transaction's end undoes what went before
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    WriteRow(rows_[i], int(i + 1));
    if (const int16_t s = rowView_.Insert(); s != st::kSuccess) return s;
  }
  return transaction.Commit();
}

// Inserts a booking in memory behind the last one of its day and makes it current. With rows 05.
// (date row), 05., 03. (date row), another booking for the 05. goes to index 2.
int TDayWageOrder::AddRow(const QString& date, QChar kind, const QString& account,
                          const QString& unit, const QString& text1, const QString& text2,
                          double price) {
  const auto sameDay = [&date](const TDayWageRow& r) { return r.date == date; };
  auto first = std::find_if(rows_.begin(), rows_.end(), sameDay);
  size_t at = 0;
  if (first != rows_.end()) {
    auto end = first;
    while (end != rows_.end() && sameDay(*end)) ++end;
    at = size_t(end - rows_.begin());
  } else {
    const QDate day = DateOfText(date);
    // An unreadable date counts as 0, older than real dates, so its day goes to the end.
    const int64_t d = day.isValid() ? day.toJulianDay() : 0;
    // A new day goes in front of the first older one. In the example above, the 04. gets its date
    // row at index 2 and the booking at index 3.
    size_t dateAt = rows_.size();
    for (size_t i = 0; i < rows_.size(); ++i) {
      const QDate other = DateOfText(rows_[i].date);
      if ((other.isValid() ? other.toJulianDay() : 0) < d) {
        dateAt = i;
        break;
      }
    }
    TDayWageRow dateRow;
    dateRow.kind = dateRow.kindLetter = kDateRow;
    dateRow.date = date;
    rows_.insert(rows_.begin() + std::ptrdiff_t(dateAt), dateRow);
    at = dateAt + 1;
  }
  TDayWageRow row;
  row.kind = row.kindLetter = kind;
  row.date = date;
  row.account = account;
  row.unit = unit;
  row.text1 = text1;
  row.text2 = text2;
  row.price = price;
  row.Recompute();
  rows_.insert(rows_.begin() + std::ptrdiff_t(at), row);
  current_ = int(at);
  return current_;
}

// Removes the selected row and clears the selection, so a second call does nothing. The day's date
// row stays.
void TDayWageOrder::DeleteCurrentRow() {
  if (current_ < 0 || current_ >= int(rows_.size())) return;
  rows_.erase(rows_.begin() + current_);
  current_ = -1;
}

// Date rows and indexes out of range clear the selection, which keeps them out of reach of
// DeleteCurrentRow.
void TDayWageOrder::SetCurrent(int index) {
  current_ =
      (index >= 0 && index < int(rows_.size()) && !rows_[size_t(index)].IsDateRow()) ? index : -1;
}

void TDayWageOrder::SetQuantity(int index, double quantity) {
  if (index < 0 || index >= int(rows_.size())) return;
  rows_[size_t(index)].quantity = quantity;
  rows_[size_t(index)].Recompute();
}

void TDayWageOrder::SetPrice(int index, double price) {
  if (index < 0 || index >= int(rows_.size())) return;
  rows_[size_t(index)].price = price;
  rows_[size_t(index)].Recompute();
}

// Returns true when the key was used as a unit digit. A digit with a blank entry in units empties
// the row's unit.
bool TDayWageOrder::UnitKey(int index, QChar key, const std::array<QString, 10>& units) {
  if (index < 0 || index >= int(rows_.size()) || !key.isDigit()) return false;
  rows_[size_t(index)].unit = UnitOfDigit(key, units);
  return true;
}

// Adds a booking to the stored document named by head_, so the order must have been opened before.
// rows_ does not change; LoadRows has to run again to show the row.
int16_t TDayWageOrder::AppendRow(const QString& date, QChar kind, QChar kindLetter,
                                 const QString& account, const QString& text1, const QString& text2,
                                 const QString& unit, double quantity, double price,
                                 double surcharge1, double surcharge2, double total, double vat,
                                 int vatKey) {
  // Numbers go on from the highest stored: after 7, a new day gets its date row as 8 and the
  // booking as 9. In an empty document they are 1 and 2.
  int highest = 0;
  bool haveDay = false;
  for (int16_t s = FirstRowByNumber(rowView_, head_.kundenNr, head_.belegNr);
       s == st::kSuccess && SameDocument(rowView_, head_.kundenNr, head_.belegNr);
       s = rowView_.GetNext()) {
    highest = std::max(highest, int(fields::Whole(rowView_, "LfdNr")));
    if (fields::Trimmed(rowView_, "PosTyp") == u"D" &&
        DateText(fields::Real(rowView_, "Datum")) == date.trimmed())
      haveDay = true;
  }
  // Covers both inserts, so a failed booking does not leave a new date row without content.
  TVAccessTransaction transaction(rowView_.Client());
  if (const int16_t s = transaction.Begin(); s != st::kSuccess) return s;
  if (!haveDay) {
    TDayWageRow dateRow;
    dateRow.kind = dateRow.kindLetter = kDateRow;
    dateRow.date = date.trimmed();
    WriteRow(dateRow, ++highest);
    if (const int16_t s = rowView_.Insert(); s != st::kSuccess) return s;
  }
  TDayWageRow row;
  row.kind = kind;
  row.kindLetter = kindLetter;
  row.date = date.trimmed();
  row.account = account;
  row.text1 = text1;
  row.text2 = text2;
  row.unit = unit;
  row.quantity = quantity;
  row.price = price;
  // Taken from the caller as given, without Recompute, because it may differ from quantity x
  // price.
  row.total = total;
  row.vat = vat;
  row.vatKey = vatKey;
  WriteRow(row, ++highest);
  // Must follow WriteRow, which sets both surcharges to 0.
  Put(rowView_, "Zuschlag1", surcharge1);
  Put(rowView_, "Zuschlag2", surcharge2);
  if (const int16_t s = rowView_.Insert(); s != st::kSuccess) return s;
  return transaction.Commit();
}

}  // namespace jobcost::daywage
