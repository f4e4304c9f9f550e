// The element loop of the DA 2000 LV reader without the database: the lines of a `Vergabe`
// section, after the pre-passes, become the list of its elements (lot, title, position) with
// their OZ as the project keeps it, labels, units, quantities, prices, flags and texts, plus the
// contract text that may stand before the first element. Storing them is the caller's.
//
// What a caller may rely on:
// - Values are cut from the raw lines through the index and decoded afterwards, each reference to
//   its own character.
// - The reading stops at the first element without OZ, or at an LV in which no element begins:
//   `missingOz` is set and the elements before it are kept.
// - Elements of no kind are dropped.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "gaeb/core/da2000/Da2000Head.h"

namespace gaeb::da2000 {

enum class ElementKind { kNone, kLot, kTitle, kPosition };

struct LvElement {
  ElementKind kind = ElementKind::kNone;
  bool positionSection = false;  // a section "Position": units, quantities and prices read
  QString oz;                    // with dots when they are used
  QString label;                 // first line, CR LF, the rest
  QString unit, quantity;
  QString unitPrice = QStringLiteral("0");
  QStringList shares;  // one per share of the head, "0" when not given
  QString total = QStringLiteral("0");
  bool surchargeAssigned = false, contingency = false, lumpSum = false, subDescription = false;
  QString shortText, longText;
  QString hintText;  // the text block that belongs to the element's text record
};

struct ElementOptions {
  bool dots = true;       // "Punkte verwenden", as the head questions left it
  bool hintTexts = true;  // "Hinweistexte übernehmen"
  // The award price import: no text or description blocks, the dots kept for a first element
  // below the levels.
  bool award = false;
  // "Nullen mit Leerzeichen ersetzen": the leading zeros of the lot, title and position parts of
  // an OZ become blanks.
  bool zerosAsBlanks = false;
  // Turns a text that may be RTF into plain text; without it texts stay as they stand.
  std::function<QString(const QString&)> plainText;
};

struct LvReading {
  std::vector<LvElement> elements;
  bool contractText = false;   // a text block stood before the first element
  QStringList contractLines;   // its lines without the element tags
  bool missingLevels = false;  // the first element is neither lot nor title though the mask has
                               // levels: dots were switched off
  bool missingOz = false;      // stopped at "Ordnungszahl nicht angegeben."
};

// The kind of an OZ of this length by the head's level names.
ElementKind KindOf(const LvHead& head, int ozLength);
// The OZ with a dot after each level part ("2241": 01020030A becomes 01.02.0030A).
QString DottedOz(const LvHead& head, const QString& oz);

LvReading ReadElements(const QStringList& lines, const LvHead& head, const ElementOptions& options);

}  // namespace gaeb::da2000
