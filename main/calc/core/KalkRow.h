// The rows of the calculation editor: one per lot, title or position of a project chain, with
// the costs, values and prices of all three levels, and the project totals worked out over them.
// Tables are indexed [kind][level] from 1 (index 0 unused), as in ProjectTotals. Plain data.
#pragma once

#include <QString>
#include <cstdint>

#include "calc/core/ProjectTotals.h"

namespace calc {

using FactorTable = double[kCostKinds + 1][kCalcLevels + 1];
using LevelFlags = bool[kCalcLevels + 1];

// `TKalkZeile`.
struct TKalkZeile {
  int32_t Satz = 0;  // physical position of the chain record
  char Art = ' ';    // 'L' lot, 'T' title, 'P' position
  QString LosNr, TitelNr, PosNr;
  QString Bez;     // `L_Bez1`, `T_Bez1` or `PosBez1`
  QString Konto;   // `Pos_Konto`
  QString Gruppe;  // calculation group
  char Kennung = ' ';
  double Menge = 0;  // `Menge01` rounded by the unit
  QString Einheit = QStringLiteral(" ");
  double EPreis = 0, Gesamt = 0;
  TotalsTable Netto = {};  // kinds 1..7
  TotalsTable Wert = {};   // kinds 1..7; 6 fixed prices, 7 percentage amounts
  LevelValues Zeit1 = {};
  FactorTable Faktor = {};  // kinds 1..5
  LevelValues MinLohn = {};
  uint8_t MwSt = 0;
  LevelFlags KalkOn = {}, FestOn = {}, VKOn = {};
  LevelValues Preis = {};
  LevelValues StdLohn = {};
  uint8_t StatDr = 0;
  bool Nachtrag = false;
  bool Geaendert = false;  // changed by a calculation, not yet written back

  bool operator==(const TKalkZeile&) const = default;

  // A percentage position: the unit begins with "%" and its second character is not "Z".
  bool IsPercent() const {
    return Einheit.startsWith(u'%') && !(Einheit.size() > 1 && Einheit.at(1) == u'Z');
  }
  // Priced: `StatDr` 0 or 2..9.
  bool Priced() const { return StatDr == 0 || (StatDr >= 2 && StatDr <= 9); }
  // Counted in totals and bases: `StatDr` 0, 2, 4, 5 or 6.
  bool Counts() const {
    return StatDr == 0 || StatDr == 2 || StatDr == 4 || StatDr == 5 || StatDr == 6;
  }
};

// What the totals pass works out, on every level.
struct TKalkTotals {
  TotalsTable Kosten = {};     // cost
  TotalsTable Verkauf = {};    // selling value with multipliers
  TotalsTable MitFaktor = {};  // value with factor, before multipliers
  TotalsTable Spanne = {};     // gross profit
  LevelValues LohnZeit = {};   // wage time in minutes
  // The VAT of the cost amounts [1], of the amounts with factor [2], of the selling amounts [3].
  double Mwst[4] = {};
};

// Multipliers per cost row 1..7 and level 1..3.
using KalkMultipliers = TotalsTable;

}  // namespace calc
