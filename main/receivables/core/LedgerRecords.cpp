/*
 * Unpacks the fixed-position records that the accounting library fills into plain structs. Both
 * readers take each text by byte position and field width, trim the blanks and send number texts
 * through LedgerNumber, so the positions here must stay in step with the argument lists of HoleOP
 * and HolePeko.
 */
#include "receivables/core/LedgerRecords.h"

#include <QRegularExpression>
#include <cmath>

namespace receivables {

namespace {

QString Field(const TOFCKPersonalAccount& r, int position, int width) {
  return r.Text(position, width).trimmed();
}

}  // namespace

std::optional<double> LedgerNumber(const QString& text) {
  // Dots count only as separators of full groups of three: "1.234,5" gives 1234.5, while "12.34"
  // matches neither form and reads as none.
  static const QRegularExpression pattern(
      QStringLiteral("^([-+]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d*))?$"));
  const QString trimmed = text.trimmed();
  const QRegularExpressionMatch match = pattern.match(trimmed);
  if (!match.hasMatch()) return std::nullopt;
  QString digits = match.captured(2);
  digits.remove(u'.');
  // At most 15 digits before the comma: a double holds them and the cents exactly.
  if (digits.size() > 15) return std::nullopt;
  // Decimals beyond the sixth are dropped, not rounded, and a bare trailing comma counts as ",0".
  const QString decimals = match.captured(3);
  const double value =
      (digits + u'.' + (decimals.isEmpty() ? QStringLiteral("0") : decimals.left(6))).toDouble();
  return match.captured(1) == u"-" ? -value : value;
}

LedgerOpenItem ReadLedgerOpenItem(const TOFCKOpenItem& r) {
  LedgerOpenItem item;
  item.number = r.Text(59, 10).trimmed();
  item.date = r.Text(86, 11).trimmed().left(10);
  item.dueDate = r.Text(142, 11).trimmed().left(10);
  item.text = r.Text(153, 36).trimmed().left(35);
  item.gross = LedgerNumber(r.Text(193, 16));
  item.outstanding = LedgerNumber(r.Text(209, 16));
  item.currency = r.Text(225, 4).trimmed().left(3);
  item.dunningDate = r.Text(233, 11).trimmed().left(10);
  return item;
}

LedgerPersonalAccount ReadLedgerPersonalAccount(const TOFCKPersonalAccount& r) {
  LedgerPersonalAccount p;
  p.account = Field(r, 0, 8);
  p.shortName = Field(r, 8, 9);
  p.name1 = Field(r, 17, 41);
  p.name2 = Field(r, 58, 41);
  p.vatId = Field(r, 99, 16);
  p.country = Field(r, 115, 4);
  p.postcode = Field(r, 124, 7);
  p.city = Field(r, 131, 31);
  p.street = Field(r, 162, 31);
  p.bankCode = Field(r, 193, 9);
  p.bankAccount = Field(r, 202, 17);
  p.bank = Field(r, 219, 41);
  p.number268 = r.Int(268);
  p.number272 = r.Int(272);
  // Halves round away from zero: "2,50" becomes 3. The struct cannot tell a missing percentage
  // from a real 0.
  const std::optional<double> percent = LedgerNumber(r.Text(280, 6));
  p.discountPercent = percent ? int(std::lround(*percent)) : 0;
  p.contactName = Field(r, 302, 41);
  p.phone = Field(r, 384, 21);
  p.fax = Field(r, 405, 21);
  p.email = Field(r, 426, 41);
  p.remark = Field(r, 467, 41);
  p.salutation = Field(r, 568, 16);
  p.contactSalutation = Field(r, 584, 16);
  return p;
}

}  // namespace receivables
