/*
 * Holds the print dialog's option table and the flags set against it. A flag has no name of its
 * own: its place in checked_ is the place of its row in the table, so both lookups, by box name
 * and by file key, walk the table and use the index they find. The run and the dialog come in by
 * box name, where an unknown name raises an exception, while SetByKey answers an unknown key with
 * false. Reset must have filled checked_ before any flag is touched, which the constructor sees
 * to.
 */
#include "documents/core/DocPrintOptions.h"

#include <stdexcept>
#include <string>

namespace print {

namespace {

// Key and box are both spelled out because neither follows from the other: "LM" belongs to
// "LMCheckBox", "Alternativ" to "CBAlternativ". Captions repeat ("Summe" stands for Los and Titel
// alike), so they cannot identify an option.
constexpr TDocPrintOption kOptions[] = {
    {"Kurztext", "KurztextBox", "Kurztext", true},
    {"Langtext", "LangtextBox", "Langtext", false},
    {"VorText", "VorTextBox", "Vortext", true},
    {"EndText", "EndTextBox", "Endtext", true},
    {"EndTextnachZus", "EndTextnZusBox", "n.Zusammenst.", false},
    {"LosSumme", "LosSummeBox", "Summe", false},
    {"LosVorschub", "LosVorschubBox", "Vorschub", false},
    {"LosZus", "LosZusBox", "Zusammenst.", false},
    {"TitelSumme", "TitelSummeBox", "Summe", false},
    {"TitelVorschub", "TitelVorschubBox", "Vorschub", false},
    {"TitelZus", "TitelZusBox", "Zusammenst.", false},
    {"ArtikelNr", "ArtikelNrBox", "mit Artikelnr.", false},
    {"NoMenge", "NoMengeBox", "keine Mengen", false},
    {"TextPos", "TextPosBox", "Textpositionen", true},
    {"NullMenge", "NullMengeBox", "0 Menge druck.", false},
    {"Alternativ", "CBAlternativ", "mit Alternativpos.", true},
    {"Eventual", "CBEventual", "mit Eventualpos.", true},
    {"LM", "LMCheckBox", "LMFGS getr.", false},
    {"Aufloesen", "AufloesenBox", "Text auflösen", false},
    {"NoSummary", "NoSummaryBox", "ohne Endsumme", false},
    {"Pauschal", "PauschalBox", "Pauschalsumme", false},
    {"Abrechn", "AbrechnBox", "VOB Abrechnung", false},
    {"Sicherheit", "SicherheitBox", "Sicherheit", true},
    {"Rabatt", "RabattBox", "Nachlass", true},
    {"Nachtrag", "CBNachtrag", "nur Nachträge", false},
    {"Euro", "EuroBox", "Ausgabe Euro", false},
    {"LMFGS", "LMFGSCheckBox", "LMFGS Summe", false},
    {"ReZahl", "ReZahlBox", "abzgl. Zahlung", false},
    {"Abzuege", "cbAbzuege", "Abzüge", false},
    {"ZuweisungText", "ZuweisungTextBox", "mit Langtext", false},
    {"ZuweisungPreis", "ZuweisungPreisBox", "mit Preisen", false},
    {"Zuweisung", "ZuweisungBox", "Stücklistenpos.", false},
    {"ZuweisungMas", "ZuweisungMasBox", "mit Massen", false},
    {"Kupfer", "CBKupfer", "CU im Preis", false},
    {"ZuweisungMasKum", "ZuweisungMasKumBox", "Massen kumul.", false},
    {"ZuweisungMasZeile", "ZuweisungMasZeile", "Mas.Zeilensum.", false},
    {"ohneLohn", "CBohneLohn", "ohne Lohnarten", false},
    {"Zahlungen", "cb_Zahlungen", "Zahlungsaufst.", false},
    {"Sort", "SortBox", "Sortierung", false},
    {"Verbuch", "VerbuchBox", "verbuchen", false},
    {"Material", "MaterialBox", "Material verbuchen", false},
};

}  // namespace

// The span points at a constant of static storage, so it and pointers to its rows stay valid for
// the whole run.
std::span<const TDocPrintOption> DocPrintOptionTable() {
  return kOptions;
}

TDocPrintOptions::TDocPrintOptions() {
  Reset();
}

// Emptied first, then one flag per row, so the length of checked_ again equals that of the table
// and each index fits.
void TDocPrintOptions::Reset() {
  checked_.clear();
  for (const TDocPrintOption& option : DocPrintOptionTable()) checked_.push_back(option.defaultOn);
}

// The comparison is exact, letter case included, unlike the one in SetByKey.
size_t TDocPrintOptions::IndexOf(std::string_view box) const {
  const auto table = DocPrintOptionTable();
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].box == box) return i;
  throw std::invalid_argument("Keine Druckoption: " + std::string(box));
}

bool TDocPrintOptions::Checked(std::string_view box) const {
  return checked_[IndexOf(box)];
}

void TDocPrintOptions::SetChecked(std::string_view box, bool on) {
  checked_[IndexOf(box)] = on;
}

// The first row whose key matches takes the value; an unknown key changes no flag.
bool TDocPrintOptions::SetByKey(const QString& key, bool on) {
  const auto table = DocPrintOptionTable();
  for (size_t i = 0; i < table.size(); ++i) {
    if (key.compare(QLatin1String(table[i].key.data(), qsizetype(table[i].key.size())),
                    Qt::CaseInsensitive) == 0) {
      checked_[i] = on;
      return true;
    }
  }
  return false;
}

}  // namespace print
