// The records of an ELDANORM 96 file: fixed-column lines whose first column names the kind. Each
// kind has a buffer of its own (128 characters, Z 102) that keeps its line until the next line
// of that kind; the decoders read the columns the import uses.
//
// What a caller may rely on:
// - Columns are numbered from 1 as in the format's tables. A column past the line's end reads as
//   nothing: a short line's missing fields are empty texts, never zero characters, so a group key
//   of a short line matches the same key written in full.
// - Text fields are trimmed (blanks and control characters) unless a field says "as read"; those
//   keep their inner and trailing blanks as the line has them.
// - Numbers of the A, B and Z records read leniently (FieldNumber); prices and metal bases come
//   converted from DM when asked. Nothing here raises.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace elda {

inline constexpr int kLineWidth = 128;
inline constexpr int kZLineWidth = 102;
inline constexpr double kDmToEuro = 0.51129188119621848523;

class TEldaBuffer {
 public:
  explicit TEldaBuffer(int width = kLineWidth) : width_(width) {}

  // The line's first width characters; a longer line is cut.
  void Assign(QStringView line);
  void Clear() { text_.clear(); }
  bool IsEmpty() const { return text_.isEmpty(); }
  int Width() const { return width_; }
  const QString& Text() const { return text_; }

  // Columns from..to as they stand (shorter or empty past the line's end).
  QString Raw(int from, int to) const;
  QString Trimmed(int from, int to) const;
  // One column; a blank past the line's end.
  QChar At(int column) const;

 private:
  int width_;
  QString text_;
};

// Leading blanks skipped, then a decimal number up to the first character that is none of it;
// 0 for an empty or blank field.
double FieldNumber(QStringView field);
// B columns 60-61 read as a whole number: the unit of that code, else empty.
QString UnitOfCode(QStringView code);
// B column 69: 1, 10, 100 or 1000.
int PriceUnitOfCode(QChar code);
inline double FromDm(double value, bool convert) {
  return convert ? value * kDmToEuro : value;
}

struct TEldaHeader {
  // V: shown as read.
  QString infotext, mitteilung1, mitteilung2, version;
  // K: shown as read.
  QString ilnErsteller, nameErsteller, ilnEmpfaenger, nameEmpfaenger, kdnrEmpfaenger;
};
void ReadV(const TEldaBuffer& v, TEldaHeader& header);
void ReadK(const TEldaBuffer& k, TEldaHeader& header);

struct TEldaA {
  QChar code;  // column 2: "1" create, "9" delete
  QString ean, herstellNr, grosshandNr;
  QString bezeichnung, bezeichnung2, typ;  // as read
};
TEldaA ReadA(const TEldaBuffer& a);

struct TEldaB {
  QString warengruppe;  // as read
  QString katalogseite;
  QString einheit;  // the unit of the code
  QChar preisKz;
  QChar preisEinheitCode;
  double preis = 0;      // converted from DM when asked, not rounded
  QString rabattgruppe;  // as read
};
TEldaB ReadB(const TEldaBuffer& b, bool dmToEuro);

// The copper values of a Z record: the last block of metal code "01"; all 0 without one.
struct TEldaCopper {
  double basis = 0;
  double gewicht = 0;
  double preisEinheit = 0;
};
void ReadZ(const TEldaBuffer& z, bool dmToEuro, TEldaCopper& copper);

struct TEldaT {
  QChar code;
  QString textNr;
  QString zeilenNr1, zeile1;
  QString zeilenNr2, zeile2;
};
TEldaT ReadT(const TEldaBuffer& t);

struct TEldaD {
  QChar code;
  QChar referenceKind;  // "1" EAN, "2" wholesaler's, "3" manufacturer's number
  QString referenceNr;
  QChar textKind;  // "1" own lines, "2" placeholder values, "3" picture, "4" text file
  QString textNr;
  QString zeile1, zeile2;
  // "E", "G" or "H" and the number; empty for another kind.
  QString ReferenceKey() const;
};
TEldaD ReadD(const TEldaBuffer& d);

// S: the product group key, trimmed (empty: skipped).
QString ReadS(const TEldaBuffer& s);

struct TEldaR {
  QString key;  // as read
  QString kind;
  QString value;  // digits as read
  QString bezeichnung;
};
TEldaR ReadR(const TEldaBuffer& r);

}  // namespace elda
