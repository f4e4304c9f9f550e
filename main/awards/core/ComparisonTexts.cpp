/*
 * Turns the values of the price grid and the bidder comparison into display strings, colours and
 * pixel positions; nothing here reads a table or keeps state. A grid cell is settled in
 * PriceCellText by the row's kind first and the column second, with numbers passed to the two
 * format helpers. The functions on BidderAddress rely on Joined, directly or through Empty, so a
 * field of blanks counts as missing. BarFor and PreviewIcons return geometry instead of text.
 */
#include "awards/core/ComparisonTexts.h"

#include <QStringList>
#include <cmath>

#include "ControllKeys.h"
#include "VAccessText.h"
#include "awards/core/AwardTables.h"
#include "awards/core/Comparison.h"

namespace awards {

namespace {

QString Number(double v) {
  return QString::fromStdString(vaccess_text::FormatFloat("#,##0.00", v));
}
QString Percent(double v) {
  return QString::fromStdString(vaccess_text::FormatFloat("#,##0.00 \"%\"", v));
}

// The share columns in the order of PriceGridColumn::Lohn ...
int ShareIndex(PriceGridColumn c) {
  // Lohn gives 0 and Sonstiges 4, the bounds of PriceLineCells::shares. Ask IsShareColumn first,
  // and keep the five enumerators adjacent.
  return int(c) - int(PriceGridColumn::Lohn);
}

bool IsShareColumn(PriceGridColumn c) {
  return c >= PriceGridColumn::Lohn && c <= PriceGridColumn::Sonstiges;
}

// Each part trimmed; joined with blanks, empty parts left out.
QString Joined(const QStringList& parts) {
  QStringList kept;
  for (const QString& p : parts)
    if (!p.trimmed().isEmpty()) kept << p.trimmed();
  return kept.join(u' ');
}

}  // namespace

QString PriceGridCaption(PriceGridColumn column) {
  // Indexed by the enumerator's value, so the order must follow PriceGridColumn; kCount is no
  // valid argument.
  static const char* const captions[] = {
      "Lieferant", "Pos.-Nr.", "Status",   "Bez1",    "Bez2",   "Menge",
      "Einheit",   "Lohn",     "Material", "Fremdl.", "Geräte", "Sonst.",
      "Festpreis", "E.-Preis", "Gesamt",   "LVPreis", "Anteil"};
  return QString::fromUtf8(captions[int(column)]);
}

CellText PriceCellText(const PriceLineCells& l, PriceGridColumn c) {
  using C = PriceGridColumn;
  // Answered before the row's kind is looked at, so lot, title and text rows carry their supplier
  // too.
  if (c == C::Lieferant) return {l.liefNr};
  if (l.kz != u"P") {
    if (c != C::PosNr) return {};
    if (l.kz == u"L") return {QStringLiteral("Los: ") + l.lot, true};
    if (l.kz == u"T") return {QStringLiteral("Titel: ") + l.title, true};
    if (l.kz == u"X") return {QStringLiteral("Positionstext"), false, true};
    if (l.kz == u"A") return {QStringLiteral("Abschlußtext"), false, true};
    if (l.kz == u"V") return {QStringLiteral("Vortext"), false, true};
    return {};
  }
  // Alternative and contingency positions show a mark in place of their totals: "- EP -" under
  // Gesamt, "[- EP -]" under LVPreis.
  const bool alternative = l.statDr == 3 || l.statDr == 7;
  switch (c) {
    case C::PosNr:
      return {l.posNr};
    case C::StatDr:
      return {StatDrDescription(l.statDr)};
    case C::Bez1:
      return {l.bez1};
    case C::Bez2:
      return {l.bez2};
    case C::Einheit:
      return {l.unit};
    case C::Menge:
      return {l.menge ? Number(*l.menge) : QString()};
    case C::Festpreis:
      // An unreadable fixed price shows as an error, while an unreadable quantity stays blank.
      return {l.festpreis ? Number(*l.festpreis) : QStringLiteral("-ERR-")};
    case C::EP:
      // A lump-sum position leaves its unit price blank, even when the value is readable.
      if (l.statDr == 5) return {};
      return {l.ep ? Number(*l.ep) : QStringLiteral("-ERR-")};
    case C::Gesamt:
    case C::LVPreis: {
      const std::optional<double>& v = c == C::Gesamt ? l.gesamt : l.posGPreis;
      const QString text = alternative ? QStringLiteral("- EP -") : v ? Number(*v) : QString();
      // The brackets are added last, so an unreadable LVPreis shows as "[]".
      return {c == C::LVPreis ? u'[' + text + u']' : text};
    }
    case C::Anteil:
      return {l.posProz && *l.posProz != 0 ? Percent(*l.posProz) : QStringLiteral("-")};
    default:
      break;
  }
  if (IsShareColumn(c)) {
    // The unit is tested before the value: a percentage position shows this mark even when its
    // shares can be read.
    if (IsPercentUnit(l.unit)) return {QStringLiteral("-EP-"), false, true, true};
    const std::optional<double>& v = l.shares[ShareIndex(c)];
    return {v ? Number(*v) : QStringLiteral("0")};
  }
  return {};
}

QString StatDrDescription(int statDr) {
  switch (statDr) {
    case 7:
      return QStringLiteral("Eventualposition");
    case 5:
      return QStringLiteral("Pauschalposition");
    case 3:
      return QStringLiteral("Alternativposition");
    default:
      return {};
  }
}

uint32_t PriceRowBackground(int row, bool awardedCell) {
  if (awardedCell) return 0x88FF88;
  return row % 2 == 0 ? 0xEEEEEE : 0xDDDDDD;
}

bool BidderAddress::Empty() const {
  return Joined({name1, name2, name3, strasse, plz, ort}).isEmpty();
}

QString SupplierGroupText(const QString& account, const BidderAddress* a) {
  QString text = QStringLiteral("Lieferant: ") + account;
  // An address of blanks adds just the separator, which the final trim removes.
  if (a) text += u' ' + Joined({a->name1, a->name2, a->name3, a->strasse, a->plz, a->ort});
  return text.trimmed();
}

QString PositionGroupText(const QString& number, const QString* bez1) {
  QString text = QStringLiteral("Position: ") + number;
  if (bez1) text += u' ' + *bez1;
  return text;
}

OrdinalNumber SplitOrdinalNumber(const QString& text) {
  OrdinalNumber n;
  // For "01.02.0030" the position key takes the whole text, the title becomes "01.02" and the lot
  // "01". Lot and title are preset to blanks of full width for numbers with fewer dots.
  n.position = TControllKeys::JustifyKey(text, kPositionWidth);
  n.title = QString(kTitleWidth, u' ');
  n.lot = QString(kLotWidth, u' ');
  const qsizetype dot = text.lastIndexOf(u'.');
  if (dot < 0) return n;
  const QString title = text.left(dot).trimmed();
  n.title = TControllKeys::LeftJustify(title, kTitleWidth);
  const qsizetype lotDot = title.lastIndexOf(u'.');
  if (lotDot >= 0) n.lot = TControllKeys::LeftJustify(title.left(lotDot).trimmed(), kLotWidth);
  return n;
}

QString BidderCellText(BidderColumn column, std::optional<double> value) {
  switch (column) {
    case BidderColumn::Lieferant:
      return {};
    case BidderColumn::Rang:
      // A missing rank and kNoRank look the same.
      return !value || std::lround(*value) == kNoRank ? QStringLiteral("-")
                                                      : QString::number(std::lround(*value));
    case BidderColumn::Anteil:
      // A share of 0 becomes a dash here, whereas the money columns format 0 as a number.
      return value && *value != 0 ? Percent(*value) : QStringLiteral("-");
    default:
      return value ? Number(*value) : QStringLiteral("-");
  }
}

QString PreviewScreenText(const BidderAddress& a) {
  const QString indent(10, u' ');
  // The outer trim lets the text start with its first filled field: with both names empty, name3
  // moves up to the first line. Empty lines further down stay.
  const QString text =
      (a.name1.trimmed() + u' ' + a.name2.trimmed() + QStringLiteral("\r\n") + indent +
       a.name3.trimmed() + QStringLiteral("\r\n") + indent + a.strasse.trimmed() +
       QStringLiteral("\r\n") + indent + a.plz.trimmed() + u' ' + a.ort.trimmed())
          .trimmed();
  return indent + (a.Empty() ? QStringLiteral("(Keine Adressangaben verfügbar)") : text);
}

QString PreviewPrintText(const BidderAddress& a, bool awarded) {
  const QString text = a.Empty() ? QStringLiteral("(Keine Adressangaben verfügbar)")
                                 : Joined({a.name1, a.name2, a.name3, a.strasse, a.plz, a.ort});
  return awarded ? QString::fromUtf8(kAwardedMark) + text : text;
}

ComparisonBar BarFor(QSize cell, double maxShare, double share) {
  ComparisonBar bar;
  // From (300, height - 30) to (width - 20, height - 10), right and bottom edges outside.
  bar.frame = QRect(300, cell.height() - 30, cell.width() - 20 - 300, 20);
  bar.inner = bar.frame.adjusted(2, 2, -2, -2);
  const int width = std::max(0, bar.inner.width());
  // Without a positive maximum there is no scale to divide by, so the bar stays empty and
  // unmarked.
  if (maxShare <= 0) return bar;
  // With 196 inner pixels and a maximum of 200, a share of 50 gives 49 pixels. The clamp keeps
  // negative shares at 0 and larger ones inside the frame.
  bar.blueWidth = std::clamp(int(std::lround(width / maxShare * share)), 0, width);
  if (maxShare > 100) bar.redX = bar.inner.left() + int(std::lround(width / maxShare * 100)) - 1;
  return bar;
}

std::vector<PreviewIcon> PreviewIcons(bool best, bool awarded) {
  std::vector<PreviewIcon> icons;
  if (best) icons.push_back({kBestImage, 0});
  // The award picture moves 17 pixels right to make room for the best bidder's, and takes the left
  // edge when alone.
  if (awarded) icons.push_back({kAwardedImage, best ? 17 : 0});
  return icons;
}

QString ListTitle(ComparisonList list) {
  switch (list) {
    case ComparisonList::BidderComparison:
      return QStringLiteral("Ausschreibung - Lieferantenvergleich");
    case ComparisonList::PriceGridByPosition:
      return QStringLiteral("Ausschreibung - Preisspiegel (nach Positionen)");
    case ComparisonList::PriceGridBySupplier:
      break;
  }
  return QStringLiteral("Ausschreibung - Preisspiegel (nach Lieferanten)");
}

QString ListHeaderLeft(const TenderHeadTexts& h) {
  const QString address =
      (h.name1 + u' ' + h.name2 + u' ' + h.strasse + u' ' + h.plz + u' ' + h.ort).trimmed();
  // Both labels are 16 characters long and both numbers are set to 16, which lines up the two rows
  // in a fixed-width font.
  return u' ' + address + QStringLiteral("\r\n\r\n Ausschreibung: ") +
         TControllKeys::LeftJustify(h.ausNr, 16) + QStringLiteral("  ") + h.betr1.trimmed() +
         QStringLiteral("\r\n       Projekt: ") + TControllKeys::LeftJustify(h.kommNr, 16) +
         QStringLiteral("  ") + h.betr2.trimmed();
}

QString ListHeaderRight(const QDateTime& now) {
  // The two leading line breaks put the page number level with the tender number of
  // ListHeaderLeft.
  return QStringLiteral("\r\n\r\nSeite [Seite #] von [Seiten gesamt]\r\n") +
         now.toString(QStringLiteral("dd.MM.yy  hh:mm")) + u' ';
}

}  // namespace awards
