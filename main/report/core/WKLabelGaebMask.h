#pragma once
// The ordinal-number mask of a project read from a GAEB file: on print the user may have the dots
// between the levels printed again. Fills the mask of the report the project prints with.

#include "report/core/WKLabel.h"

class MessageService;

namespace print {

struct TGaebNumberMask {
  // The deepest level of the scheme: 4, 3, 2 or 0.
  int deepestLevel = 0;
  // The level-3 digits, counted only when the user wants the dots.
  int level3Digits = 0;
};

// Reads "Gaeb_OS" (one character per digit: "1" to "4" a digit of that level, "P" of the
// position, "I" of the index) and "GAEB_mitPunkt" of the project's current record. Clears the
// report's mask; for a scheme deeper than two levels or a project read without dots it asks
// whether the dots are to be printed, and on Yes counts the digits into the mask and sets its
// dots flag.
TGaebNumberMask PrepareGaebNumberMask(const TWKFieldSource& project, TWKQuickRep& report,
                                      MessageService& messages);
TGaebNumberMask PrepareGaebNumberMask(const TVAccess& project, TWKQuickRep& report,
                                      MessageService& messages);

}  // namespace print
