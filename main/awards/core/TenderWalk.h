// A tender's positions as the price lines and the take-over read them: the chain from the head's
// `ErstePos` along `Naechst` through the ChainWalker, each record with the keys of its price lines
// (lot left-justified to 2, title made a key of 10, the position number as stored).
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "projectdata/core/ChainWalker.h"

class TBTRVTable;

namespace awards {

// The five cost shares of a price, in the order of the project's cost kinds 1 to 5.
inline constexpr const char* kShareFields[5] = {"Lohn", "Material", "Fremdlei", "Geraet",
                                                "Sonstiges"};

struct TenderPosition {
  uint32_t selbst = 0;
  QString kz;
  QString lotKey;
  QString titleKey;
  QString posNr;  // as stored, the key of the price lines
  QString kommNr;
  uint32_t posSelbst = 0;
  QString kennung;
  QString posKonto;
  QString bez1;
  QString bez2;
  QString einheit;
  int statDr = 0;
  double menge = 0;
  double prozent = 0;
  double gesamt = 0;
  std::array<double, 5> shares{};
};

struct TenderWalk {
  std::vector<TenderPosition> rows;
  projects::ChainOutcome outcome = projects::ChainOutcome::kEnd;
  int16_t status = 0;
  // A walk that ended at a successor it could not read, or at a record met before.
  bool Stopped() const { return outcome != projects::ChainOutcome::kEnd; }
};

// Reads the chain from first through positions (a table of FVP read by record position).
TenderWalk WalkTender(TBTRVTable& positions, uint32_t first);

}  // namespace awards
