// The records of a UGL file: one struct per record kind, the line of each as the writer lays it
// out and its parse from a line as the reader takes it. Fields are 1-based positions in a line
// trimmed of leading blanks; fields past a short line read as empty.
//
// Writing never shifts a field: a value wider than its field makes Line() fail with a message
// naming record and field. Reading a number field that holds no number raises EConvertError.
#pragma once

#include <QString>

namespace wholesale {

// Whether the trimmed line begins with kind ("KOP", "POA" ...), without regard to case.
bool IsRecord(const QString& line, const char* kind);

// Every record line is padded with blanks to this width.
inline constexpr int kLineWidth = 200;

struct KOP_set {
  QString KundenNr, LieferantenNr, Auftragsart, AnfrageNr, Kundenauftragstext, VorgangsNr;
  int LieferDatum = 0;  // yyyymmdd
  QString Waehrung, Version, Sachbearbeiter, MassKennung;

  // KundenNr, Auftragsart, AnfrageNr and Version all given.
  bool IsValid() const;
  bool Line(QString& line, QString& error) const;
  static KOP_set Parse(const QString& line);
};

struct ADR_set {
  QString Name1, Name2, Name3, Strasse, Land, PLZ, Ort;

  // Some name line, the street, postcode or town given.
  bool HasContent() const;
  bool Line(QString& line, QString& error) const;
  static ADR_set Parse(const QString& line);
};

struct POT_set {
  QString PosNr, PosNr2, Text1, Text2, Text3, Zusatztext;

  bool Line(QString& line, QString& error) const;
  static POT_set Parse(const QString& line);
};

struct POA_set {
  QString PosNr, PosNr2, ArtikelNr;
  double Menge = 0;
  QString Text1, Text2;
  double Preis = 0;
  QString PE;
  double Gesamtpreis = 0, Rabatt1 = 0, Rabatt2 = 0;
  QString Zusatztext, PosStatus, Kennung2, Kennung3, Einheit, Zusatzcode, MassKennung;

  bool Line(QString& line, QString& error) const;
  static POA_set Parse(const QString& line);
};

struct POZ_set {
  QString PosNr, PosNr2;
  int Hoehe = 0, Breite = 0, Staerke = 0;

  bool Line(QString& line, QString& error) const;
  static POZ_set Parse(const QString& line);
};

struct END_set {
  QString Zeile1, Zeile2, Zeile3, Zeile4;

  bool Line(QString& line, QString& error) const;
  static END_set Parse(const QString& line);
};

// Read only: the wholesaler's invoice or credit note.
struct RGD_set {
  QString RechnungsNr, Belegart, RechnungsDatum, Waehrung;
  double Brutto = 0, MwStBetrag = 0, MwStProzent = 0, NettoWarenwert = 0, SkontoBetrag1 = 0,
         SkontoProzent1 = 0;
  QString SkontoDatum1;
  double SkontoBetrag2 = 0, SkontoProzent2 = 0;
  QString SkontoDatum2, NettoFaellig;
  double SkontofaehigerBetrag = 0;

  static RGD_set Parse(const QString& line);
};

// The label a box list shows for a document kind code; other codes as they are.
QString KindLabel(const QString& code);

}  // namespace wholesale
