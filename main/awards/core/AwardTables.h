// The award tables as the tender window and its helpers use them: the heads (FVK, catalogue table
// 86) and the positions (FVP, 87) are tables of the table layer opened through the data module;
// the project's records are the catalogue's views (FKT, LTP). Field access by name, keys by number
// as their index names ("0", "1", ...).
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <string>

class TBTRVTable;

namespace awards {

// Index names of FVK.
inline constexpr char kHeadByProject[] = "0";
inline constexpr char kHeadByNumber[] = "2";
inline constexpr char kHeadById[] = "8";
// Index names of FVP.
inline constexpr char kPositionByNumbers[] = "0";  // AusNr, KZ, LosNr, Titelnr, PosNr
inline constexpr char kPositionBySelbst[] = "1";   // SELBST
inline constexpr char kPositionByEntry[] = "2";    // KommNr, PosSelbst (all tenders)
inline constexpr char kPositionInTender[] = "3";   // KommNr, PosSelbst, AusNr
// Key 4 of the project chain views: KOMMNR, SELBST.
inline constexpr int kChainByPosition = 4;

// Widths of the stored texts.
inline constexpr int kTenderNumberWidth = 15;
inline constexpr int kLotWidth = 2;
inline constexpr int kTitleWidth = 10;
inline constexpr int kPositionWidth = 10;

// A text field trimmed; empty for a null or missing field.
QString Text(const TBTRVTable& table, const char* field);
int32_t Integer(const TBTRVTable& table, const char* field);
double Real(const TBTRVTable& table, const char* field);
void SetText(TBTRVTable& table, const char* field, const QString& value);
void SetInteger(TBTRVTable& table, const char* field, int32_t value);
void SetReal(TBTRVTable& table, const char* field, double value);

// The date field's value as the table layer keeps it (days since 30.12.1899).
double DateDays(const QDate& date);
QDate DaysDate(double days);

// The physical position of the table's current record (its bookmark); 0 when there is none.
uint32_t CurrentRecordPosition(const TBTRVTable& table);

}  // namespace awards
