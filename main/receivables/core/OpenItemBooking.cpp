/*
 * Does the arithmetic and the record writing behind open items: typed texts become numbers, day
 * counts and terms, and these fill an item's tax, discount and open amount. A payment starts as a
 * customer or supplier preset, is added to the item by ApplyPayment and can be described by a
 * history entry and a hand-over. The free functions touch no table; TOpenItemBook does, changing
 * or deleting an item only after Lock has succeeded on it, and remembering one locked position at
 * a time. Each successful Update or Delete ends that lock, so the next change needs a new Lock.
 */
#include "receivables/core/OpenItemBooking.h"

#include <QDate>
#include <QLocale>
#include <cmath>

#include "ControllKeys.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "receivables/core/OpenItemTree.h"

namespace receivables {

namespace {

namespace st = btrieve::status;

const char* const kOpTable = "OP_Table";
const char* const kOphTable = "OPH_Table";
// Dates are held as days since this one, so 03.11.2008 is 39755. An empty date text becomes 0,
// which ApplyDocumentDate reads as a discount date not yet set.
const QDate kDayZero(1899, 12, 30);

double Round2(double value) {
  return TControllKeys::Round2(value);
}

}  // namespace

const QString kNegativeGrossText = QStringLiteral(
    "Negative Rechnungsbeträge sind im\n"
    "Datenträgeraustausch nicht zugelassen!\n"
    "Bei manuellen Gutschriften, muss der\n"
    "Buchungstext mit \"G, \" beginnen.");

// Reads by the default locale; in a German one "1.234,50" gives 1234.5. Empty text counts as 0,
// while nullopt means unreadable, so callers must keep the two apart.
std::optional<double> AmountOf(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0.0;
  bool ok = false;
  const double value = QLocale().toDouble(t, &ok);
  if (ok && std::isfinite(value)) return value;
  return std::nullopt;
}

std::optional<double> DayOf(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0.0;
  // The four-digit form goes first; "3.11.08" fails here and is read by the short form below,
  // first as 1908, then moved to 2008.
  QDate date = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
  if (!date.isValid()) {
    // Two-digit years are of this century, as the short payment dates write them.
    date = QDate::fromString(t, QStringLiteral("d.M.yy"));
    if (date.isValid() && date.year() < 2000) date = date.addYears(100);
  }
  if (!date.isValid()) return std::nullopt;
  return double(kDayZero.daysTo(date));
}

QString FieldAmount(double value) {
  double rounded = Round2(value);
  if (rounded == 0) rounded = 0;  // no "-0,00"
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(rounded, 'f', 2);
}

// An empty result means the number is accepted. Both bounds belong to the range: 69999 passes as a
// customer and 70000 only as a supplier. Text that is not a whole number gets the message too.
QString AccountRangeMessage(bool outgoing, const QString& konto) {
  bool ok = false;
  const qlonglong number = konto.trimmed().toLongLong(&ok);
  const qlonglong low = outgoing ? 10000 : 70000;
  const qlonglong high = outgoing ? 69999 : 99999;
  if (ok && number >= low && number <= high) return {};
  return outgoing ? QStringLiteral("Kundennummern müssen im Bereich 10000 - 69999 liegen.")
                  : QStringLiteral("Lieferantennummern müssen im Bereich 70000 - 99999 liegen");
}

TPaymentTerms TermsOf(const QString& faellig, const QString& discountCode) {
  TPaymentTerms terms;
  bool ok = false;
  const int due = faellig.trimmed().toInt(&ok);
  terms.dueDays = ok ? due : 0;
  const QString code = discountCode.trimmed();
  // The code is two digits of percent and two of days: "0214" gives 2 percent within 14 days. With
  // any other length the discount fields keep their defaults.
  if (code.size() == 4) {
    terms.discountPercent = code.left(2).toInt();
    terms.discountDays = code.right(2).toInt();
  }
  return terms;
}

QString TermsHint(const TPaymentTerms& terms) {
  QString hint;
  if (terms.dueDays > 0) hint = QStringLiteral("Ziel: %1 Tag(e)").arg(terms.dueDays);
  if (terms.discountDays > 0 && terms.discountPercent > 0) {
    if (!hint.isEmpty()) hint += QStringLiteral(" / ");
    hint += QStringLiteral("Sk: %1%, %2 Tag(e)").arg(terms.discountPercent).arg(terms.discountDays);
  }
  return hint;
}

void ApplyDocumentDate(OpenItem& item, const TPaymentTerms& terms, bool automaticDates) {
  if (automaticDates) {
    item.SkontoDatum = item.Belegdatum + terms.discountDays;
    item.Zieldatum = item.Belegdatum + terms.dueDays;
    item.ZlGerWartet = item.Zieldatum;
  }
  // Also applies when the automatic dates are off. Without it the presets would compare the
  // payment date with day 0 and grant no discount even on the document date.
  if (item.SkontoDatum == 0) item.SkontoDatum = item.Belegdatum;
}

bool NegativeGrossRefused(const OpenItem& item) {
  return item.Brutto[0] < 0 && !item.Buchtext.startsWith(QStringLiteral("G, "));
}

// One of net and gross is the input and the other is derived: at 19 percent, net 100 gives gross
// 119, and gross 119 gives net 100, with tax 19 both ways. Tax, discount value and open amount
// follow in this order because they build on the gross. Nothing is rounded here, so later
// comparisons round first.
void CalcAmounts(OpenItem& item, bool fromNet) {
  const double rate = item.MwSt[0];
  if (fromNet) {
    item.Brutto[0] = rate != 0 ? item.Netto[0] * 0.01 * rate + item.Netto[0] : item.Netto[0];
  } else {
    item.Netto[0] = rate != 0 ? item.Brutto[0] / (rate * 0.01 + 1) : item.Brutto[0];
  }
  item.Steuer[0] = rate != 0 ? item.Brutto[0] - item.Netto[0] : 0;
  item.SkontoWert = DiscountValue(item);
  RecomputeStillOpen(item);
}

double DiscountValue(const OpenItem& item) {
  if (item.SkontoProz == 0 || item.Brutto[0] == 0) return 0;
  return item.Brutto[0] * 0.01 * item.SkontoProz;
}

// Granted discount counts like money paid. The result turns negative when more was paid than a
// positive gross.
void RecomputeStillOpen(OpenItem& item) {
  item.Nochoffen = item.Brutto[0] - (item.Bezahlt + item.BezahltSkonto);
}

TPaymentInput CustomerPreset(const OpenItem& item, double paymentDate,
                             std::optional<double> typedAmount) {
  TPaymentInput p;
  if (paymentDate <= item.SkontoDatum) {
    p.percent = item.SkontoProz;
    if (p.percent != 0) {
      p.amount = Round2(item.Nochoffen * (100 - p.percent) * 0.01);
      // Taken as the remainder, not as a percentage of its own, so that amount and discount add up
      // to the open amount: 10.01 at 3 percent gives 9.71 and 0.30.
      p.discount = Round2(item.Nochoffen - p.amount);
    } else {
      p.amount = Round2(item.Nochoffen);
    }
    return p;
  }
  // A typed amount survives only after the discount date; up to and including that day the preset
  // replaces it.
  p.amount = typedAmount ? *typedAmount : Round2(item.Nochoffen);
  return p;
}

// For customers the amount is what arrives after the discount, so the base is worked back first:
// 97 at 3 percent is 97 / 0.97 - 97 = 3. From 100 percent on the divisor would be zero or
// negative. CustomerPercent is the reverse.
double CustomerDiscount(double amount, double percent) {
  if (percent == 0 || percent >= 100) return 0;
  return Round2(amount / ((100 - percent) * 0.01) - amount);
}

double CustomerPercent(double amount, double discount) {
  if (discount + amount == 0) return 0;
  return discount / (discount + amount) * 100;
}

// For suppliers the amount still contains the discount: 100 at 3 percent gives discount 3, and
// PaidOf later takes it off to 97.
TPaymentInput SupplierPreset(const OpenItem& item, double paymentDate, double amount) {
  TPaymentInput p;
  p.amount = amount;
  if (paymentDate <= item.SkontoDatum && amount != 0) {
    p.percent = item.SkontoProz;
    p.discount = Round2(SupplierDiscount(amount, p.percent));
  }
  return p;
}

double SupplierDiscount(double amount, double percent) {
  if (percent == 0) return 0;
  return amount * 0.01 * percent;
}

double SupplierPercent(double amount, double discount) {
  if (amount == 0) return 0;
  return discount / amount * 100;
}

double PaidOf(bool outgoing, const TPaymentInput& payment) {
  return outgoing ? payment.amount : payment.amount - payment.discount;
}

// Adds to the sums already in the item, so calling it twice books the payment twice. Customer 97
// with discount 3 and supplier 100 with discount 3 both raise paid by 97 and discount by 3,
// closing 100.
void ApplyPayment(OpenItem& item, bool outgoing, const TPaymentInput& payment) {
  item.BezahltSkonto += payment.discount;
  item.Bezahlt += PaidOf(outgoing, payment);
  RecomputeStillOpen(item);
}

TSettlement SettlementOf(const OpenItem& item) {
  // Both sides are rounded before comparing; otherwise a leftover far below a cent would keep a
  // fully paid item at Partial.
  const double paid = Round2(item.Bezahlt + item.BezahltSkonto);
  const double gross = Round2(item.Brutto[0]);
  if (gross > paid) return TSettlement::Partial;
  return gross == paid ? TSettlement::Settled : TSettlement::Overpaid;
}

bool StillOpen(const OpenItem& item) {
  return Round2(item.Nochoffen) != 0;
}

HistoryEntry HistoryEntryOf(const OpenItem& item, int status, double paid, double discount,
                            double previouslyPaid, double paymentDate, const QString& user,
                            const QDateTime& now) {
  HistoryEntry e;
  e.EinAus = item.EinAus;
  e.Konto = item.Konto;
  e.BelegNr = item.BelegNr;
  e.KommNr = item.KommNr;
  e.BelegDatum = item.Belegdatum;
  e.SkontoDatum = item.SkontoDatum;
  e.SkontoProz = item.SkontoProz;
  e.ZlgErwartet = item.ZlGerWartet;
  // The gross goes only into an entry with nothing paid before; later ones carry 0. The open
  // amount below comes from the item as it stands, so the payment must be applied first if the
  // entry is to show the balance after it.
  e.Betrag = previouslyPaid == 0 ? item.Brutto[0] : 0;
  e.SkontoWert = discount;
  e.Zahldatum = paymentDate;
  e.Bezahlt = paid;
  e.nochOffen = item.Nochoffen;
  e.Bearbeitet = user.left(15);
  e.bearbeitetAm = now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
  e.Status = status;
  return e;
}

std::optional<TPaymentHandOver> HandOverOf(const OpenItem& item, const TPaymentInput& payment,
                                           double paymentDate) {
  if (item.BelegNr.trimmed().isEmpty() || item.KommNr.trimmed().isEmpty()) return std::nullopt;
  TPaymentHandOver h;
  h.projectNumber = item.KommNr;
  h.invoiceNumber = item.BelegNr;
  h.discountPercent = payment.percent;
  h.discount = payment.discount;
  h.amount = payment.amount;
  h.invoiceNet = item.Netto[0];
  h.invoiceVat = item.Steuer[0];
  h.invoiceVatPercent = item.MwSt[0];
  h.invoiceGross = item.Brutto[0];
  h.paymentDateText = DateText(paymentDate);
  return h;
}

bool TBookStatus::HeldElsewhere() const {
  return status == st::kRecordLocked || status == st::kFileLocked;
}

QString TBookStatus::Text() const {
  const bool history = QLatin1String(table) == QLatin1String(kOphTable);
  return (history ? QStringLiteral("Fehler beim Schreiben der Historie (%1, Status %2).")
                  : QStringLiteral("Fehler beim Speichern des offenen Postens (%1, Status %2)."))
      .arg(QString::fromLatin1(table))
      .arg(status);
}

// Gives up an earlier lock first, then tries without waiting. When the record is held elsewhere,
// item is still filled if it can be read, but the failure is returned and nothing is locked. On
// other failures item stays untouched.
TBookStatus TOpenItemBook::Lock(uint32_t position, OpenItem& item) {
  Release();
  items_.SetPosition(position);
  int16_t status = items_.GetDirect(btrieve::op::kBiasSingleNoWait);
  if (status == st::kSuccess) {
    locked_ = position;
    item = OpenItemFromBuffer(items_);
    return {};
  }
  const TBookStatus failed{status, kOpTable};
  // Shown as stored, for reading only.
  if (failed.HeldElsewhere()) {
    items_.SetPosition(position);
    if (items_.GetDirect() == st::kSuccess) item = OpenItemFromBuffer(items_);
  }
  return failed;
}

void TOpenItemBook::Release() {
  if (!locked_) return;
  locked_.reset();
  items_.Unlock();
}

// Needs locked_ to be set; Update and Delete check that beforehand. If the lock cannot be
// regained, the position is forgotten and the caller must call Lock again.
TBookStatus TOpenItemBook::Current() {
  // The view may have read other records since; the engine writes its current one.
  if (items_.Position() == *locked_) return {};
  items_.SetPosition(*locked_);
  const int16_t status = items_.GetDirect(btrieve::op::kBiasSingleNoWait);
  if (status == st::kSuccess) return {};
  locked_.reset();
  return {status, kOpTable};
}

TBookStatus TOpenItemBook::Update(OpenItem& item) {
  if (!locked_) return {st::kInvalidOperation, kOpTable};
  if (TBookStatus current = Current(); !current.Ok()) return current;
  RecomputeStillOpen(item);
  // Must come after Current, whose reread may overwrite the buffer with the stored record.
  OpenItemToBuffer(item, items_);
  const int16_t status = items_.Update();
  if (status != st::kSuccess) {
    Release();
    return {status, kOpTable};
  }
  locked_.reset();
  return {};
}

TBookStatus TOpenItemBook::Insert(OpenItem& item, uint32_t& position) {
  Release();
  RecomputeStillOpen(item);
  // The number is assigned on insert and read back from the buffer below; after a failure item
  // keeps 0.
  item.ID = 0;
  // Clears what the last record read left in the shared buffer before the new item is written into
  // it.
  items_.Clear();
  OpenItemToBuffer(item, items_);
  const int16_t status = items_.Insert();
  if (status != st::kSuccess) return {status, kOpTable};
  position = items_.Position();
  item.ID = int32_t(OpenItemFromBuffer(items_).ID);
  return {};
}

TBookStatus TOpenItemBook::Delete() {
  if (!locked_) return {st::kInvalidOperation, kOpTable};
  if (TBookStatus current = Current(); !current.Ok()) return current;
  const int16_t status = items_.Delete();
  if (status != st::kSuccess) {
    Release();
    return {status, kOpTable};
  }
  locked_.reset();
  return {};
}

// Takes the entry by value, so resetting its ID does not reach the caller. It uses its own table
// buffer and leaves a held item lock alone.
TBookStatus TOpenItemBook::AppendHistory(HistoryEntry entry) {
  entry.ID = 0;
  history_.Clear();
  HistoryEntryToBuffer(entry, history_);
  const int16_t status = history_.Insert();
  if (status != st::kSuccess) return {status, kOphTable};
  return {};
}

}  // namespace receivables
