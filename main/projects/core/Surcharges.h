// The four surcharge and deduction rows BWV1 ... BWV4 of the project record, as the head-data
// dialog and the explorer edit them. Both flags hold exactly when the stored logical is false
// (the head data's state 1, "Netto" / "Nein"; the explorer's ticked cell), so that a row written
// reads back unchanged.
#pragma once

#include <QString>
#include <array>

class TVAccess;

namespace projects {

struct Surcharge {
  QString name;          // BWVn_Bez, at most 20 characters
  bool from = false;     // BWVn_VomBrutto false: from the net amount
  double value = 0;      // BWVn_Wert
  bool percent = false;  // BWVn_ProzJN false: the value is an amount
};
using SurchargeTable = std::array<Surcharge, 4>;

// decimals >= 0: the value is rounded to that many decimals when read and when written (the
// explorer keeps three); -1 keeps it as it is.
SurchargeTable LoadSurcharges(const TVAccess& project, int decimals = -1);
void StoreSurcharges(TVAccess& project, const SurchargeTable& table, int decimals = -1);

}  // namespace projects
