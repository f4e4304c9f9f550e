/*
 * Lays out the records of a UGL file as fixed-column lines and reads such lines back into structs.
 * Going out, a Line() method feeds its fields in column order to a LineBuilder, which pads them,
 * remembers the first one that is too wide and hands over the line only when Finish() finds no
 * error. Coming in, Parse() trims the line and cuts fields by column with Field, KeyField and the
 * number helpers, which throw EConvertError. Nothing is shared between calls. The widths in Line()
 * and the columns in Parse() are separate literals, so a change to one needs the matching change
 * in the other.
 */
#include "wholesale/core/UGLRecords.h"

#include <cmath>
#include <limits>

#include "common/core/LibHelpers.h"
#include "foundation/ConvertError.h"

namespace wholesale {

using libframe::FormatDecimal;

// Parse() does not look at the kind itself, so the caller picks the struct with this test first.
// It compares a prefix in place, without building a trimmed copy.
bool IsRecord(const QString& line, const char* kind) {
  qsizetype i = 0;
  while (i < line.size() && line[i].isSpace()) ++i;
  return QStringView(line).mid(i).startsWith(QLatin1String(kind), Qt::CaseInsensitive);
}

namespace {

// Builds a record field by field straight into one line; the first field too wide for its width
// is remembered.
class LineBuilder {
 public:
  // kind is kept as a pointer for the error message, so it has to outlive the builder; the callers
  // pass string literals.
  LineBuilder(const char* kind) : kind_(kind) {
    line_.reserve(kLineWidth);
    line_ += QLatin1String(kind);
  }

  // Left-aligned, blanks behind. A value that is too wide is left out and the fill count turns
  // negative, which adds nothing; the line is then short, but Finish() refuses it.
  void Text(const char* field, const QString& value, int width) {
    if (Fits(field, value.size(), width)) line_ += value;
    Fill(u' ', width - value.size());
  }
  // Right-aligned behind zeros: "10" in a field of 10 becomes "0000000010", and an empty value
  // becomes all zeros. A minus sign ends up after the zeros, -5 in four columns being "00-5",
  // which WholeNumber accepts.
  void Key(const char* field, const QString& value, int width) {
    Fill(u'0', width - value.size());
    if (Fits(field, value.size(), width)) line_ += value;
  }
  // The decimal point is implied by the column, so Parse() must divide by the same power of ten.
  // 12.5 with three decimals in 11 columns gives 12500, written "00000012500".
  void Amount(const char* field, double value, int decimals, int width) {
    // The value rounded half to even with its decimals, separators left out.
    const double scaled = std::nearbyint(value * std::pow(10.0, decimals));
    // Below this bound a double holds each whole number exactly and the cast to qint64 cannot
    // overflow.
    if (std::fabs(scaled) < 1e15) {
      const qint64 whole = static_cast<qint64>(scaled);
      char digits[24];
      int n = 0;
      // Digits are collected last first. The second condition keeps at least one digit before the
      // implied point: 0.05 with two decimals is 5 and becomes "005", and 0 becomes "000".
      for (qint64 rest = whole < 0 ? -whole : whole; rest > 0 || n <= decimals; rest /= 10)
        digits[n++] = char('0' + rest % 10);
      const int size = n + (whole < 0 ? 1 : 0);
      Fill(u'0', width - size);
      if (!Fits(field, size, width)) return;
      if (whole < 0) line_ += u'-';
      while (n > 0) line_ += QLatin1Char(digits[--n]);
      return;
    }
    QString digits = FormatDecimal(decimals, value);
    digits.remove(u',');
    digits.remove(u'.');
    Key(field, digits, width);
  }
  void Integer(const char* field, int value, int width) {
    Key(field, QString::number(value), width);
  }

  // On failure line stays untouched and error gets the first width message; on success the line is
  // filled up to kLineWidth.
  bool Finish(QString& line, QString& error) {
    if (!error_.isEmpty()) {
      error = error_;
      return false;
    }
    Fill(u' ', kLineWidth - line_.size());
    line = line_;
    return true;
  }

 private:
  bool Fits(const char* field, qsizetype size, int width) {
    if (size <= width) return true;
    // Later fields may fail as well, but only the first message is kept.
    if (error_.isEmpty())
      error_ = QStringLiteral("Datensatz %1: der Wert des Feldes %2 ist länger als %3 Zeichen.")
                   .arg(QLatin1String(kind_), QLatin1String(field))
                   .arg(width);
    return false;
  }
  void Fill(char16_t c, qsizetype n) {
    if (n > 0) line_.resize(line_.size() + n, QChar(c));
  }

  const char* kind_;
  QString line_;
  QString error_;
};

// Characters from..to of the trimmed line, trimmed (never wider than the field).
QString Field(const QString& line, int from, int to) {
  // The end needs no check: mid() stops at the end of the line, so a field cut off by it yields
  // what is there.
  if (from < 1) from = 1;
  if (line.size() < from || to < from) return {};
  return QStringView(line).mid(from - 1, to - from + 1).trimmed().toString();
}

// Undoes the zero padding of Key(): "0000000010" reads as "10". A field of zeros reads as empty,
// so a key "0" and a missing key look the same afterwards.
QString KeyField(const QString& line, int from, int to) {
  QString text = Field(line, from, to);
  qsizetype zeros = 0;
  while (zeros < text.size() && text[zeros] == u'0') ++zeros;
  return text.mid(zeros);
}

// A whole number as written: digits, a minus sign standing after the padding zeros allowed.
qint64 WholeNumber(const QString& text, bool emptyIsZero) {
  if (text.isEmpty()) {
    if (emptyIsZero) return 0;
    throw EConvertError("'' ist kein gültiger Integerwert");
  }
  qsizetype i = 0;
  while (i < text.size() && text[i] == u'0') ++i;
  const bool negative = i < text.size() && text[i] == u'-';
  if (negative) ++i;
  qint64 n = 0;
  // Zeros alone are a number, so "000" gives 0, while "-" or "00-" has no digit after the sign and
  // throws.
  bool digits = !negative && i > 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // The limit is tested before multiplying, so n cannot overflow; too large a number throws just
    // like a stray letter or an inner blank.
    if (c < u'0' || c > u'9' || n > (std::numeric_limits<qint64>::max() - 9) / 10) {
      digits = false;
      break;
    }
    n = n * 10 + (c - u'0');
    digits = true;
  }
  if (!digits || i < text.size())
    throw EConvertError(("'" + text + "' ist kein gültiger Integerwert").toStdString());
  return negative ? -n : n;
}

// Narrows with a range check, so a number too big for int throws instead of wrapping.
int Int32(const QString& text, bool emptyIsZero) {
  const qint64 n = WholeNumber(text, emptyIsZero);
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    throw EConvertError(("'" + text + "' ist kein gültiger Integerwert").toStdString());
  return static_cast<int>(n);
}

// A field the line does reach but which is blank throws, unlike in Amount5. "0000000-150" with two
// decimals gives -1.5.
double Amount11(const QString& line, int from, int to, int decimals) {
  // A field past the end of a short line is empty, not wrong.
  if (line.size() < from) return 0;
  return static_cast<double>(WholeNumber(Field(line, from, to), false)) / std::pow(10.0, decimals);
}

// Percentages with two implied decimals: "00350" is 3.5, and a blank field is 0.
double Amount5(const QString& line, int from, int to) {
  return Int32(Field(line, from, to), true) / 100.0;
}

}  // namespace

// Line() does not call this; a header with an empty KundenNr would still be laid out, with blanks
// there.
bool KOP_set::IsValid() const {
  return !KundenNr.isEmpty() && !Auftragsart.isEmpty() && !AnfrageNr.isEmpty() &&
         !Version.isEmpty();
}

// The order of the calls is the layout, since each width fixes where the next field starts: 3
// letters and 10 columns of KundenNr put LieferantenNr at column 14.
bool KOP_set::Line(QString& line, QString& error) const {
  LineBuilder b("KOP");
  b.Text("KundenNr", KundenNr, 10);
  b.Text("LieferantenNr", LieferantenNr, 10);
  b.Text("Auftragsart", Auftragsart, 2);
  b.Text("AnfrageNr", AnfrageNr, 15);
  b.Text("Kundenauftragstext", Kundenauftragstext, 50);
  b.Text("VorgangsNr", VorgangsNr, 15);
  // No date, or one before 2005, is eight zeros.
  b.Key("LieferDatum", LieferDatum > 20049999 ? QString::number(LieferDatum) : QString(), 8);
  b.Text("Waehrung", Waehrung, 3);
  b.Text("Version", Version, 5);
  b.Text("Sachbearbeiter", Sachbearbeiter, 40);
  if (!MassKennung.isEmpty()) b.Text("MassKennung", MassKennung, 1);
  return b.Finish(line, error);
}

KOP_set KOP_set::Parse(const QString& raw) {
  const QString line = raw.trimmed();
  KOP_set r;
  r.KundenNr = Field(line, 4, 13);
  r.LieferantenNr = Field(line, 14, 23);
  r.Auftragsart = Field(line, 24, 25);
  r.AnfrageNr = Field(line, 26, 40);
  r.Kundenauftragstext = Field(line, 41, 90);
  r.VorgangsNr = Field(line, 91, 105);
  // The eight zeros written for no date come back as 0, as do blanks. The number is not checked as
  // a calendar date.
  r.LieferDatum = Int32(Field(line, 106, 113), true);
  r.Waehrung = Field(line, 114, 116);
  r.Version = Field(line, 117, 121);
  r.Sachbearbeiter = Field(line, 122, 161);
  r.MassKennung = Field(line, 162, 162);
  return r;
}

// Land alone does not count as an address.
bool ADR_set::HasContent() const {
  return !Name1.isEmpty() || !Name2.isEmpty() || !Name3.isEmpty() || !Strasse.isEmpty() ||
         !PLZ.isEmpty() || !Ort.isEmpty();
}

bool ADR_set::Line(QString& line, QString& error) const {
  LineBuilder b("ADR");
  b.Text("Name1", Name1, 30);
  b.Text("Name2", Name2, 30);
  b.Text("Name3", Name3, 30);
  b.Text("Strasse", Strasse, 30);
  b.Text("Land", Land, 3);
  b.Text("PLZ", PLZ, 6);
  b.Text("Ort", Ort, 30);
  return b.Finish(line, error);
}

ADR_set ADR_set::Parse(const QString& raw) {
  const QString line = raw.trimmed();
  ADR_set r;
  r.Name1 = Field(line, 4, 33);
  r.Name2 = Field(line, 34, 63);
  r.Name3 = Field(line, 64, 93);
  r.Strasse = Field(line, 94, 123);
  r.Land = Field(line, 124, 126);
  // Read with Field, not KeyField, so a postcode such as "01067" keeps its leading zero.
  r.PLZ = Field(line, 127, 132);
  // The exchange's readers take the town one short.
  r.Ort = Field(line, 133, 161);
  return r;
}

bool POT_set::Line(QString& line, QString& error) const {
  LineBuilder b("POT");
  b.Key("PosNr", PosNr, 10);
  b.Key("PosNr2", PosNr2, 10);
  b.Text("Text1", Text1, 40);
  b.Text("Text2", Text2, 40);
  b.Text("Text3", Text3, 40);
  b.Text("Zusatztext", Zusatztext, 18);
  return b.Finish(line, error);
}

POT_set POT_set::Parse(const QString& raw) {
  const QString line = raw.trimmed();
  POT_set r;
  r.PosNr = KeyField(line, 4, 13);
  r.PosNr2 = KeyField(line, 14, 23);
  r.Text1 = Field(line, 24, 63);
  r.Text2 = Field(line, 64, 103);
  r.Text3 = Field(line, 104, 143);
  r.Zusatztext = Field(line, 144, 161);
  return r;
}

// Columns 1 to 182 are laid out for each position; the dimension fields follow only on demand.
bool POA_set::Line(QString& line, QString& error) const {
  LineBuilder b("POA");
  b.Key("PosNr", PosNr, 10);
  b.Key("PosNr2", PosNr2, 10);
  b.Text("ArtikelNr", ArtikelNr, 15);
  b.Amount("Menge", Menge, 3, 11);
  b.Text("Text1", Text1, 40);
  b.Text("Text2", Text2, 40);
  b.Amount("Preis", Preis, 2, 11);
  b.Text("PE", PE, 1);
  b.Amount("Gesamtpreis", Gesamtpreis, 2, 11);
  // Five columns with two decimals hold at most 999.99, or -99.99 below zero; anything wider fails
  // the whole record.
  b.Amount("Rabatt1", Rabatt1, 2, 5);
  b.Amount("Rabatt2", Rabatt2, 2, 5);
  b.Text("Zusatztext", Zusatztext, 18);
  b.Text("PosStatus", PosStatus, 1);
  b.Text("Kennung2", Kennung2, 1);
  // MassKennung switches the whole block: without it Kennung3, Einheit and Zusatzcode are not
  // written even if filled.
  if (!MassKennung.isEmpty()) {
    b.Text("Kennung3", Kennung3, 1);
    b.Text("Einheit", Einheit, 3);
    b.Text("Zusatzcode", Zusatzcode, 3);
    b.Text("MassKennung", MassKennung, 1);
  }
  return b.Finish(line, error);
}

POA_set POA_set::Parse(const QString& raw) {
  const QString line = raw.trimmed();
  POA_set r;
  r.PosNr = KeyField(line, 4, 13);
  r.PosNr2 = KeyField(line, 14, 23);
  r.ArtikelNr = Field(line, 24, 38);
  // Quantities carry three implied decimals, prices two. On a line ending before column 39 the
  // quantity is 0, but blanks there with text behind them throw.
  r.Menge = Amount11(line, 39, 49, 3);
  r.Text1 = Field(line, 50, 89);
  r.Text2 = Field(line, 90, 129);
  r.Preis = Amount11(line, 130, 140, 2);
  r.PE = Field(line, 141, 141);
  r.Gesamtpreis = Amount11(line, 142, 152, 2);
  r.Rabatt1 = Amount5(line, 153, 157);
  r.Rabatt2 = Amount5(line, 158, 162);
  r.Zusatztext = Field(line, 163, 180);
  r.PosStatus = Field(line, 181, 181);
  r.Kennung2 = Field(line, 182, 182);
  r.Kennung3 = Field(line, 183, 183);
  r.Einheit = Field(line, 184, 186);
  r.Zusatzcode = Field(line, 187, 190).left(3);
  r.MassKennung = Field(line, 191, 191);
  return r;
}

bool POZ_set::Line(QString& line, QString& error) const {
  LineBuilder b("POZ");
  b.Key("PosNr", PosNr, 10);
  b.Key("PosNr2", PosNr2, 10);
  // Four columns take 0 to 9999, or down to -999 with the sign.
  b.Integer("Hoehe", Hoehe, 4);
  b.Integer("Breite", Breite, 4);
  b.Integer("Staerke", Staerke, 4);
  return b.Finish(line, error);
}

POZ_set POZ_set::Parse(const QString& raw) {
  const QString line = raw.trimmed();
  POZ_set r;
  r.PosNr = KeyField(line, 4, 13);
  r.PosNr2 = KeyField(line, 14, 23);
  r.Hoehe = Int32(Field(line, 24, 27), true);
  r.Breite = Int32(Field(line, 28, 31), true);
  r.Staerke = Int32(Field(line, 32, 35), true);
  return r;
}

bool END_set::Line(QString& line, QString& error) const {
  LineBuilder b("END");
  b.Text("Zeile1", Zeile1, 40);
  b.Text("Zeile2", Zeile2, 40);
  b.Text("Zeile3", Zeile3, 40);
  b.Text("Zeile4", Zeile4, 40);
  return b.Finish(line, error);
}

// With no closing texts the trimmed line is just "END", and all four fields read as empty.
END_set END_set::Parse(const QString& raw) {
  const QString line = raw.trimmed();
  END_set r;
  r.Zeile1 = Field(line, 4, 43);
  r.Zeile2 = Field(line, 44, 83);
  r.Zeile3 = Field(line, 84, 123);
  r.Zeile4 = Field(line, 124, 163);
  return r;
}

RGD_set RGD_set::Parse(const QString& raw) {
  const QString line = raw.trimmed();
  RGD_set r;
  r.RechnungsNr = Field(line, 4, 13);
  r.Belegart = Field(line, 14, 15);
  // Dates of this record stay text as found, without any check.
  r.RechnungsDatum = Field(line, 16, 23);
  r.Waehrung = Field(line, 24, 26);
  // Goes through Int32, so a blank field is 0 and an amount above 21474836.47 throws.
  r.Brutto = Int32(Field(line, 27, 37), true) / 100.0;
  r.MwStBetrag = Amount11(line, 38, 48, 2);
  r.MwStProzent = Amount5(line, 49, 53);
  r.NettoWarenwert = Amount11(line, 54, 64, 2);
  r.SkontoBetrag1 = Amount11(line, 65, 75, 2);
  r.SkontoProzent1 = Amount5(line, 76, 80);
  r.SkontoDatum1 = Field(line, 81, 88);
  r.SkontoBetrag2 = Amount11(line, 89, 99, 2);
  r.SkontoProzent2 = Amount5(line, 100, 104);
  r.SkontoDatum2 = Field(line, 105, 112);
  r.NettoFaellig = Field(line, 113, 120);
  r.SkontofaehigerBetrag = Amount11(line, 121, 131, 2);
  return r;
}

// The comparison is case-sensitive: "BE" gives "Bestellauftrag", "be" comes back as "be".
QString KindLabel(const QString& code) {
  static const struct {
    const char* code;
    const char* label;
  } labels[] = {{"TB", "Abrufauftrag"},        {"AN", "Anfrage"},      {"BE", "Bestellauftrag"},
                {"AB", "Auftragsbestätigung"}, {"PA", "Preisangebot"}, {"RG", "Rechnung"},
                {"GS", "Gutschrift"}};
  for (const auto& l : labels)
    if (code == QLatin1String(l.code)) return QString::fromUtf8(l.label);
  return code;
}

}  // namespace wholesale
