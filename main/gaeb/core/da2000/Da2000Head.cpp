/*
 * Works out the structure of ordinal numbers that a file declares in its `LVGlied` sections.
 * AnalyseLvHead collects the elements, rejects structures that cannot be handled with a message in
 * place of a head, and then derives the mask, the level names and the names of the price shares.
 * Element types are compared without regard to letter case throughout.
 */
#include "gaeb/core/da2000/Da2000Head.h"

namespace gaeb::da2000 {

namespace {

bool IsType(const QString& type, const char* name) {
  return type.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

QStringList LevelNames(const QList<OzElement>& elements) {
  auto typeAt = [&](int i) { return i < elements.size() ? elements[i].type : QString(); };
  const QString los = QStringLiteral("Los"), titel = QStringLiteral("Titel"),
                pos = QStringLiteral("Position"), idx = QStringLiteral("Index");
  if (IsType(typeAt(0), "LVStufe") && IsType(typeAt(1), "LVStufe") &&
      IsType(typeAt(2), "Position") && IsType(typeAt(3), "Index"))
    return {los, titel, pos, idx};
  // The row number is the number of elements before "Position": LVStufe, Position picks the second
  // row. A "Position" missing or further back than the sixth element gives no names.
  const QList<QStringList> byPosition{
      {pos, idx},
      {titel, pos, idx},
      {los, titel, pos, idx},
      {los, titel, titel, pos, idx},
      {los, titel, titel, titel, pos},
      {los, titel, titel, titel, titel, pos},
  };
  for (int i = 0; i < byPosition.size(); ++i)
    if (IsType(typeAt(i), "Position")) return byPosition[i];
  return {};
}

}  // namespace

// Every type other than these two, unknown ones included, is treated as a level.
QString ElementSection(const QString& type) {
  if (IsType(type, "Position")) return QStringLiteral("Position");
  if (IsType(type, "Index")) return QStringLiteral("Index");
  return QStringLiteral("LVBereich");
}

HeadResult AnalyseLvHead(const TLineIndex& index, const TextRange& lvInfo) {
  LvHead head;
  for (int n = 1;; ++n) {
    const TextRange glied = index.SectionText(u"LVGlied", lvInfo, n);
    if (glied.IsEmpty()) break;
    if (n > kMaxOzElements)
      return {std::nullopt, QStringLiteral("Die GAEB2000-Datei hat mehr als sieben OZ-Stufen.")};
    OzElement e;
    e.type = index.FieldValue(u"Typ", glied).trimmed();
    e.label = index.FieldValue(u"Bez", glied).trimmed();
    e.length = index.FieldValue(u"Laenge", glied).trimmed();
    bool ok = false;
    // A length that is missing, negative or no number counts as zero places, but its text still
    // goes into head.lengths.
    e.digits = std::max(0, e.length.toInt(&ok));
    if (!ok) e.digits = 0;
    head.ozDigits += e.digits;
    head.lengths += e.length;
    head.elements.push_back(e);
  }
  if (head.ozDigits > kMaxOzDigits)
    return {std::nullopt,
            QStringLiteral("Werkora kann Ordnungszahlen (OZ) nur bis zu\r\neiner max. Länge von 10 "
                           "Stellen verarbeiten. Diese GAEB2000-Datei\r\nenthält aber längere "
                           "Ordnungszahlen (%1 Stellen).")
                .arg(head.ozDigits)};
  // Tests the joined texts and not the sum, so it applies when there is no `LVGlied` or none of
  // them states a length; a stated "0" passes.
  if (head.lengths.isEmpty())
    return {std::nullopt, QStringLiteral("Es konnten keine Hierarchien ermittelt werden.\r\nDer "
                                         "Einlesevorgang ist fehlgeschlagen!")};
  // Each element that is neither position nor index takes the next digit. LVStufe 2, LVStufe 2,
  // Position 4 and Index 1 give "1122PPPPI". The index is a single "I" whatever its length, though
  // its full length counts towards the limit above.
  int level = 0;
  for (const OzElement& e : head.elements) {
    if (IsType(e.type, "Position"))
      head.mask += QString(e.digits, QLatin1Char('P'));
    else if (IsType(e.type, "Index"))
      head.mask += QLatin1Char('I');
    else
      head.mask += QString(e.digits, QChar(u'0' + std::min(++level, 9)));
  }
  head.hasIndex = head.mask.contains(QLatin1Char('I'));
  head.threeDigitLot = head.mask.contains(QLatin1String("111"));
  head.levelNames = LevelNames(head.elements);
  const QString kurzLang = index.FieldValue(u"KurzLang", lvInfo).trimmed();
  if (!kurzLang.isEmpty()) head.textKind = kurzLang[0];

  bool ok = false;
  int shares = index.FieldValue(u"AnzEPAnteile", lvInfo).trimmed().toInt(&ok);
  // Fewer than two shares, or an unreadable count, means no split at all; more than six are cut to
  // six. A count of 2 reads BezEPAnteil1 and BezEPAnteil2.
  if (!ok || shares < 2) shares = 0;
  shares = std::min(shares, 6);
  for (int i = 1; i <= shares; ++i)
    head.shareNames << index.FieldValue(QStringLiteral("BezEPAnteil%1").arg(i), lvInfo);
  return {head, {}};
}

}  // namespace gaeb::da2000
