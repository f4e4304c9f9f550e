// The LV head of a GAEB DA 2000 file: the OZ structure from its `LVGlied` blocks (mask, length
// string, level names, index and three-digit-lot flags), the text kind and the unit-price shares,
// and the checks that refuse a structure before anything is written.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "gaeb/core/da2000/Da2000Index.h"

namespace gaeb::da2000 {

constexpr int kMaxOzElements = 7;
constexpr int kMaxOzDigits = 10;

struct OzElement {
  QString type;    // [Typ]
  QString label;   // [Bez]
  QString length;  // [Laenge] as it stands
  int digits = 0;  // [Laenge] as a number, 0 when it is none
};

struct LvHead {
  QList<OzElement> elements;
  QString mask;      // e.g. "1122PPPPI"
  QString lengths;   // the [Laenge] texts joined, e.g. "2241"
  int ozDigits = 0;  // sum of the lengths
  bool hasIndex = false;
  bool threeDigitLot = false;  // lots are read as titles
  QStringList levelNames;      // by element, outermost first; empty when no row fits
  QChar textKind;              // first character of [KurzLang]
  QStringList shareNames;      // [BezEPAnteil]i for the shares in use
  int ShareCount() const { return int(shareNames.size()); }
  // Elements the dots are put between (an index takes none).
  int DotElements() const { return int(elements.size()) - (hasIndex ? 1 : 0); }
  // The OZ with dots would not fit 10 characters.
  bool DotsOverflow() const { return mask.size() + DotElements() - 1 > kMaxOzDigits; }
  bool HasThirdLevel() const { return mask.contains(QLatin1Char('3')); }
};

struct HeadResult {
  std::optional<LvHead> head;
  QString error;  // the refusal's message when head is empty
};

// The section name of an element of this type: "LVBereich" for LV levels.
QString ElementSection(const QString& type);

// The head of the LV from the `LVInfo` range.
HeadResult AnalyseLvHead(const TLineIndex& index, const TextRange& lvInfo);

}  // namespace gaeb::da2000
