/*
 * Answers which number field, date field and caption belong to a document kind, and maintains the
 * lot and title tables of a run. The kind lookups share one constant table and fall back to an
 * empty name or a neutral caption when it has no row. The group tables are parallel lists joined
 * by index, so entries are appended and cleared across a whole group at once.
 */
#include "documents/core/DocPrintRunState.h"

#include <algorithm>

#include "GetFir_Para.h"

namespace print {

namespace {

struct KindRow {
  const char* kind;
  const char* label;
  const char* numberField;
  const char* dateField;
};

constexpr KindRow kKinds[] = {
    {"Projekt", "Nummer:", "", ""},
    {"Angebot", "Angebotsnummer:", "AngebotsNr", "AngDate"},
    {"Auftrag", "Auftragsnummer:", "AuftragsNr", "AuftrDate"},
    {"Lieferschein", "Lieferscheinnummer:", "LiefNr", ""},
    {"Rechnung", "Rechnungsnummer:", "RechnNr", "RechDate"},
    {"TeilRechnung", "Rechnungsnummer:", "RechnNr", "RechDate"},
    {"AbschlRech", "Rechnungsnummer:", "RechnNr", "RechDate"},
    {"SchlussRech", "Rechnungsnummer:", "RechnNr", "RechDate"},
    {"Gutschrift", "Gutschriftsnummer:", "GutSchrNr", "GutSchrDate"},
};

// The match is exact and case-sensitive; "RechnungExt" has no row and gives nullptr, so callers
// test the result before using it.
const KindRow* Row(const QString& kind) {
  for (const KindRow& row : kKinds)
    if (kind == QLatin1String(row.kind)) return &row;
  return nullptr;
}

}  // namespace

bool IsInvoiceKind(const QString& kind) {
  return kind == u"Rechnung" || IsSettlementKind(kind);
}

bool IsSettlementKind(const QString& kind) {
  return kind == u"SchlussRech" || kind == u"TeilRechnung" || kind == u"AbschlRech";
}

QString NumberFieldOfKind(const QString& kind) {
  const KindRow* row = Row(kind);
  return row ? QString::fromLatin1(row->numberField) : QString();
}

QString DateFieldOfKind(const QString& kind) {
  const KindRow* row = Row(kind);
  return row ? QString::fromLatin1(row->dateField) : QString();
}

QString NumberLabelOfKind(const QString& kind) {
  const KindRow* row = Row(kind);
  return row ? QString::fromLatin1(row->label) : QStringLiteral("Nummer:");
}

// Copies field by field: a setting added to the struct but not here keeps its default.
TDocFirmSettings TDocFirmSettings::FromFirm(const TFirmSettings& firm) {
  TDocFirmSettings s;
  s.mitCU = firm.mitCU;
  s.Kupferinkl = firm.Kupferinkl;
  s.TR_Mengen = firm.TR_Mengen;
  s.EuroKonv = firm.EuroKonv;
  s.Mit_PreisEinh = firm.Mit_PreisEinh;
  s.EuroKurs = firm.EuroKurs;
  s.FibuMandant = firm.FibuMandant;
  s.Stat_LEI = firm.Stat_LEI;
  s.Stat_MAT = firm.Stat_MAT;
  s.Stat_LOHN = firm.Stat_LOHN;
  s.Stat_FRM = firm.Stat_FRM;
  s.Stat_GER = firm.Stat_GER;
  s.Stat_SON = firm.Stat_SON;
  s.Steuernummer = firm.Steuernummer;
  s.DirectMatNKalk = firm.DirectMatNKalk;
  s.PdfArchiving = firm.PdfArchiving;
  return s;
}

void TDocGroupTables::Clear() {
  lotNumbers.clear();
  lotTexts.clear();
  titleKeys.clear();
  titleTexts.clear();
  lotSums.clear();
  titleSums.clear();
  titleHasQuantity.clear();
  lotSurcharges.clear();
  titleSurcharges.clear();
}

// Neither trims nor looks for duplicates: LotIndex finds only the exact text stored here, and the
// first entry if a number was added twice.
void TDocGroupTables::AddLot(const QString& number, const QString& text) {
  lotNumbers << number;
  lotTexts << text;
  lotSums.push_back(0);
  lotSurcharges.push_back(0);
}

void TDocGroupTables::AddTitle(const QString& key, const QString& text) {
  titleKeys << key;
  titleTexts << text;
  titleSums.push_back(0);
  titleHasQuantity.push_back(0);
  titleSurcharges.push_back(0);
}

// The lot is part of the key because titles in different lots may share a number: " 01 " and "2"
// give "01 | 2".
QString TDocGroupTables::TitleKey(const QString& losNr, const QString& titelNr) {
  return losNr.trimmed() + QStringLiteral(" | ") + titelNr.trimmed();
}

// A negative index, such as LotIndex's -1, searches from the start; uncapped, the cast to size_t
// would make it huge and skip the loop. Sums are tested singly, so 100 and -100 don't cancel out.
bool TDocGroupTables::AnyLotSumFrom(int index) const {
  for (size_t i = size_t(std::max(index, 0)); i < lotSums.size(); ++i)
    if (lotSums[i] != 0) return true;
  return false;
}

// A title with a quantity counts even at sum 0: sums {0, 0} with marks {0, 1} give true from index
// 1.
bool TDocGroupTables::AnyTitleSumFrom(int index) const {
  for (size_t i = size_t(std::max(index, 0)); i < titleSums.size(); ++i)
    if (titleSums[i] != 0 || titleHasQuantity[i] != 0) return true;
  return false;
}

}  // namespace print
