// What the exchange carries out of the suite's tables: one ordered line of a purchase order
// (T_MAT_Data) and one supplier of the address file (T_KRE_Data). Plain values; copies are
// independent.
#pragma once

#include <QString>

namespace wholesale {

struct T_MAT_Data {
  int Zaehler = 0;
  QString ArtikelNr;     // the firm's
  QString ArtBestellNr;  // the supplier's
  QString Text1, Text2;
  QString Rabatt;  // percent, as the order holds it
  double Menge = 0, PreisJePE = 0, Gesamt = 0;
  int PE = 0;  // price unit code 0..3: per 1, 10, 100, 1000
  QString Einheit;

  // A line of more than 41 characters is split: the first 41 to Text1, the rest to Text2.
  void SetText1(const QString& line);
};

struct T_KRE_Data {
  QString Name1, Name2, Name3, Name4, LiefNr, Strasse, PlzOrt, KundenNr, Telefon, Ansprech,
      Durchwahl, Suchbegriff;

  // The supplier's details as the supplier list shows them: label, tab, value; CR LF lines.
  QString DetailText() const;
};

}  // namespace wholesale
