/*
 * Turns the current record of a catalogue view into a container row and keeps the collected rows
 * in one vector, in the order they were added. A constant table of the five catalogues answers the
 * lookups by letter and by page, and RowOf takes the number field from it. A row goes from RowOf
 * to Add; afterwards SetQuantity replaces its quantity, rounded by RoundedQuantity for the unit
 * the row carries. Indexes out of range change nothing.
 */
#include "search/core/PageContainer.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "VAccess.h"
#include "VAccessText.h"
#include "projectdata/core/FieldReads.h"

namespace {

// The lookups hand out pointers into this constant array, so they stay valid for the whole run. No
// letter or page may occur twice, because the first match wins.
constexpr TCatalogueKind kKinds[] = {
    {'M', "M_Konto", 6, 0},  {'S', "L_Konto", 9, 1}, {'G', "G_Konto", 13, 2},
    {'F', "F_Konto", 15, 3}, {'L', "Konto", 14, 4},
};

using projects::fields::Real;
using projects::fields::Text;

}  // namespace

const TCatalogueKind* CatalogueKind(char letter) {
  for (const TCatalogueKind& kind : kKinds)
    if (kind.Letter == letter) return &kind;
  return nullptr;
}

const TCatalogueKind* CatalogueKindOfPage(int page) {
  for (const TCatalogueKind& kind : kKinds)
    if (kind.Page == page) return &kind;
  return nullptr;
}

TContainerRow TPageContainer::RowOf(char kind, const TVAccess& view, uint32_t position) {
  TContainerRow row;
  row.Art = kind;
  row.Position = position;
  // A letter outside the table leaves Nummer empty, and the switch below then leaves both prices
  // at 0.
  if (const TCatalogueKind* k = CatalogueKind(kind))
    row.Nummer = Text(view, k->NumberField).left(15);
  row.Name = (Text(view, "Bezeichn") + Text(view, "Bez2")).left(90);
  row.Einheit = Text(view, "Einheit").left(5);
  switch (kind) {
    case 'M':
      row.EPreis = Real(view, "Einkauf");
      row.Verkauf = Real(view, "Verkauf");
      break;
    case 'S':
      row.EPreis = Real(view, "Netto1");
      row.Verkauf = Real(view, "Netto2");
      break;
    case 'G':
      row.EPreis = row.Verkauf = Real(view, "StdSatz");
      break;
    case 'F':
      row.EPreis = row.Verkauf = Real(view, "Preis");
      break;
    case 'L':
      // Wage kinds have no unit field: they are paid by the hour.
      row.Einheit = QStringLiteral("Std");
      row.EPreis = Real(view, "Gesamt");
      row.Verkauf = 0;
      break;
    default:
      break;
  }
  return row;
}

double TPageContainer::RoundedQuantity(double value, const QString& unit) {
  const QChar first = unit.isEmpty() ? QChar(u' ') : unit.front().toUpper();
  // The first character of the unit decides: 2.3456 becomes 2.346 for "kg" but 2.35 for "Stk". An
  // empty unit counts as a blank and so gets three decimals.
  const bool three = QStringLiteral(" %CGKT").contains(first);
  const std::string text = vaccess_text::FormatFloat(three ? "0.000" : "0.00", value);
  const TFieldValue parsed = vaccess_text::ParseValue(text, TFieldType::ftFloat);
  const double* rounded = std::get_if<double>(&parsed);
  // Text that does not parse back to a number gives the value unrounded.
  return rounded ? *rounded : value;
}

QString TPageContainer::Caption(int rows) {
  if (rows <= 0) return QStringLiteral("Container");
  return QStringLiteral("Container (%1)").arg(rows);
}

bool TPageContainer::Add(const TContainerRow& row) {
  if (Full()) return false;
  rows_.push_back(row);
  return true;
}

void TPageContainer::Remove(int i) {
  if (i < 0 || i >= Count()) return;
  rows_.erase(rows_.begin() + i);
}

void TPageContainer::Swap(int a, int b) {
  if (a < 0 || b < 0 || a >= Count() || b >= Count()) return;
  std::swap(rows_[size_t(a)], rows_[size_t(b)]);
}

bool TPageContainer::Contains(char kind, const QString& number) const {
  // Both sides are trimmed, so padding around a number does not hide a match. The kind must agree
  // too, as two catalogues may use the same number.
  const QString wanted = number.trimmed();
  return std::any_of(rows_.begin(), rows_.end(), [&](const TContainerRow& row) {
    return row.Art == kind && row.Nummer.trimmed() == wanted;
  });
}

bool TPageContainer::SetQuantity(int i, double value) {
  // False is kept for a quantity that came out 0, so a row that does not exist answers true.
  if (i < 0 || i >= Count()) return true;
  TContainerRow& row = rows_[size_t(i)];
  // Rounded first, so that a quantity too small for its unit's decimals counts as 0.
  const double rounded = RoundedQuantity(value, row.Einheit);
  // For example 0.004 in "Stk" rounds to 0.00, so the row takes 1; in "kg" it stays 0.004.
  if (rounded == 0) {
    row.Menge = 1;
    return false;
  }
  row.Menge = rounded;
  return true;
}
