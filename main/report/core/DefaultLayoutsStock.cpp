/*
 * Builds the default stock list entirely from a column table: StockListLayouts offers the file
 * name, and its callback hands the table and title to the shared BuildPlainList.
 */
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

const char* const kFile = "Lager.FRL";
const char* const kTitle = "Lagerliste";

// "Artikel": the material, "Lager": the stock record.
constexpr TListColumnSpec kColumns[] = {
    {"Lager-Nr.", "Lager", "LAGERNR", 20, false}, {"Material-Nr.", "Artikel", "M_Konto", 28, false},
    {"Suchbegriff", "Artikel", "Key", 30, false}, {"Bezeichnung", "Artikel", "Bezeichn", 50, false},
    {"Lagerort", "Lager", "LAGERORT", 30, false}, {"Menge", "Lager", "LAGERMENGE", 22, true},
};

// Columns are added or changed in kColumns alone. The area name passed here is also the base of
// the stock columns.
void BuildStockList(TWKLayoutForm& form) {
  BuildPlainList(form, QStringLiteral("Lager"), S(kTitle), kColumns);
}

}  // namespace

TDefaultLayoutSet StockListLayouts() {
  TDefaultLayoutSet set;
  set.names << S(kFile);
  set.build = [](const QString& name, TWKLayoutForm& form) {
    // The name is matched without regard to case, and the form stays as it was when it does not
    // match.
    if (name.compare(S(kFile), Qt::CaseInsensitive) == 0) BuildStockList(form);
  };
  return set;
}

}  // namespace print
