// The four calculations of the hourly-rate calculator over the values of a year record.
//
// Every result is taken as the text the window shows (the general number format, at most 15
// significant digits) and read back from it where a later step uses it. Rounding to two
// decimals is the system's commercial rounding.
#pragma once

#include <QString>
#include <array>

#include "StundenDaten.h"

struct TStundenErgebnisse {
  double GK = 0;
  double azK = 0, azATage = 0, azAStdJahr = 0, azStdvs = 0;
  double Arbeitstage = 0, JKapStd = 0, FaktStunden = 0, SVS = 0;
  std::array<double, 11> SG{};
  double AnzG = 0, SLG = 0, SGG = 0, BM = 0, LK = 0;
  // More employees in the wage groups than Beschaeftigte.
  bool AnzahlWarnung = false;
  // The trainees' rate could not be computed: it keeps its value and the user is told.
  bool AzubiSatzUnlogisch = false;
};

// Rounding to two decimals (half away from zero, the decimal as it is written).
double Runden(double value);

// The number as the result fields show it: general format, decimal comma.
QString AlsText(double value);
// The number of an entry text ("12,5", "-3", ""); what is no number gives 0.
double AlsZahl(const QString& text);

// Recalculates everything in the order GesamtkostenRechnen, AzubiSatzRechnen,
// KapazitaetRechnen, MittellohnRechnen. `previous` holds the results shown before: azStdvs and
// SVS keep theirs when they cannot be computed.
TStundenErgebnisse StundenRechnen(const TStundenDaten& data, const TStundenErgebnisse& previous);

// The steps one by one, each on the results of the steps before it.
void GesamtkostenRechnen(const TStundenDaten& data, TStundenErgebnisse& r);
void AzubiSatzRechnen(const TStundenDaten& data, TStundenErgebnisse& r);
void KapazitaetRechnen(const TStundenDaten& data, TStundenErgebnisse& r);
void MittellohnRechnen(const TStundenDaten& data, TStundenErgebnisse& r);
