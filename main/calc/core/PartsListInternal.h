// Helpers the parts list's source files share.
#pragma once

#include <QString>
#include <string>

#include "MessageService.h"

class TVAccess;

namespace calc {

class KalkFields;
struct PartsListRow;
struct PartsListKey;

// The key of a position's PMA records (justified as stored) and Naechst; index 0.
void SetKeyFields(TVAccess& pma, const PartsListKey& key, int naechst);
// The record read belongs to the position.
bool KeyFieldsMatch(const TVAccess& pma, const PartsListKey& key);

std::string LevelName(const char* stem, int level);  // "Menge" 2 -> "Menge2"
std::string PriceName(int kind, int level);          // "Preis<k>_<l>"
// Bez1, and CR LF + Bez2 when Bez2 is not blank.
QString JoinText(const QString& bez1, const QString& bez2);
void ReadMetalGroups(const KalkFields& f, PartsListRow& r);
// The fields a PMA or LMA record shares with the row: Konto, Einheit, Mwst and the fields carried
// through (not the texts: PartsList::SetTexts).
void ReadCarried(const KalkFields& f, PartsListRow& r);
// Round2(quantity x unit price) x factor, per 60 for wage rows.
double RowTotalOf(const PartsListRow& r, int level, double unitPrice);
void ShowMessage(MessageService& messages, MessageKind kind, const QString& text);

extern const QString kReadOnlyText;
extern const QString kFullText;

}  // namespace calc
