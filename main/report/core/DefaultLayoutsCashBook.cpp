/*
 * Describes the cash book list as a table of columns and lets BuildPlainList turn it into a layout
 * when the callback is given the matching file name.
 */
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

const char* const kFile = "Kassenbuch.FRK";
const char* const kTitle = "Kassenbuch";

constexpr TListColumnSpec kColumns[] = {
    {"Datum", "MasterDB", "PDatum", 20, false},
    {"Beleg-Nr.", "MasterDB", "BelegNr", 18, false},
    {"Kundennr.", "MasterDB", "KundenKonto", 20, false},
    {"Name", "MasterDB", "Name2", 42, false},
    {"Brutto", "MasterDB", "Brutto", 20, true},
    {"Rabatt", "MasterDB", "Rabatt", 16, true},
    {"MwSt", "MasterDB", "MwSt1", 16, true},
    {"MwSt erm.", "MasterDB", "MwSt2", 16, true},
    {"VK-Preis", "MasterDB", "Verkauf", 20, true},
};

void BuildCashBookList(TWKLayoutForm& form) {
  BuildPlainList(form, QStringLiteral("Kassenliste"), S(kTitle), kColumns);
}

}  // namespace

TDefaultLayoutSet CashBookListLayouts() {
  TDefaultLayoutSet set;
  set.names << S(kFile);
  // An unknown name leaves the form as it was, unlike the cash documents, which fall back to the
  // receipt.
  set.build = [](const QString& name, TWKLayoutForm& form) {
    if (name.compare(S(kFile), Qt::CaseInsensitive) == 0) BuildCashBookList(form);
  };
  return set;
}

}  // namespace print
