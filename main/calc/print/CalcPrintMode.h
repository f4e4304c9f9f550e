// What the chosen layout's file name makes of the calculation print: the print mode and which of
// the print window's option controls are shown, and which of them the choice checks or unchecks.
// The rules only look at the file's own name (without its folder), in upper case, so that a
// folder named like a list kind does not change the print.
//
// Hiding a control does not change its state: a hidden check box keeps acting on the print.
#pragma once

#include <QString>
#include <bitset>

#include "calc/print/CalcPrintRun.h"

namespace calc {

// The option controls the file name shows or hides. TimeFakt and MinPreis stand for their field
// together with its label ("Zeitfaktor:", "Preis/Minute:").
enum class CalcPrintOption : int {
  CBLT1,
  CBZeit,
  CBPosZeit,
  CBStk,
  CBSTKPreis,
  cbxOhneNullmengen,
  CB2St,
  CBMat_AltEv,
  CBnullMenge,
  CBKupfer,
  LosTitelSummeBox,
  TimeFakt,
  MinPreis,
};
inline constexpr int kCalcPrintOptionCount = int(CalcPrintOption::MinPreis) + 1;

struct CalcPrintLayoutChoice {
  CalcPrintMode mode = CalcPrintMode::kGeneral;
  // The controls shown; every other one is hidden.
  std::bitset<kCalcPrintOptionCount> shown;
  // "Positionen ohne Zeit ausgeben" is checked by the choice.
  bool checkPosZeit = false;
  // "Stücklistenpreis ausgeben" is unchecked by the choice (quantity lists).
  bool uncheckStkPreis = false;

  bool Shows(CalcPrintOption option) const { return shown.test(size_t(option)); }
};

// The choice for a layout file; fileName may carry a folder, which is not looked at.
CalcPrintLayoutChoice CalcPrintLayoutOf(const QString& fileName);

}  // namespace calc
