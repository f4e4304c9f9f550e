/*
 * Moves the four surcharge rows between a project's BWV1_ to BWV4_ fields and a table. Loading and
 * storing mirror each other in name length, rounding and flags, so a change to one has to be made
 * in the other.
 */
#include "projects/core/Surcharges.h"

#include <cmath>
#include <string>

#include "VAccess.h"
#include "projectdata/core/FieldReads.h"

namespace projects {

namespace {

constexpr int kNameLength = 20;

std::string Field(int n, const char* part) {
  return "BWV" + std::to_string(n) + "_" + part;
}

// Negative decimals switch rounding off. Halves go away from zero: with 0 decimals 12.5 becomes 13
// and -12.5 becomes -13.
double Rounded(double value, int decimals) {
  if (decimals < 0) return value;
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

}  // namespace

SurchargeTable LoadSurcharges(const TVAccess& project, int decimals) {
  SurchargeTable table;
  for (int n = 1; n <= 4; ++n) {
    Surcharge& row = table[size_t(n - 1)];
    row.name = fields::Trimmed(project, Field(n, "Bez")).left(kNameLength);
    row.value = Rounded(fields::Real(project, Field(n, "Wert")), decimals);
    // Both flags are stored inverted: a set "VomBrutto" loads as from = false.
    row.from = !fields::Flag(project, Field(n, "VomBrutto"));
    row.percent = !fields::Flag(project, Field(n, "ProzJN"));
  }
  return table;
}

void StoreSurcharges(TVAccess& project, const SurchargeTable& table, int decimals) {
  for (int n = 1; n <= 4; ++n) {
    const Surcharge& row = table[size_t(n - 1)];
    project.SetFieldValue(Field(n, "Bez"), row.name.left(kNameLength).toStdString());
    project.SetFieldValue(Field(n, "Wert"), Rounded(row.value, decimals));
    project.SetFieldValue(Field(n, "VomBrutto"), !row.from);
    project.SetFieldValue(Field(n, "ProzJN"), !row.percent);
  }
}

}  // namespace projects
