/*
 * Cuts fixed-column lines into records. A line goes into a TEldaBuffer, and the Read functions
 * take column ranges from it through Raw, Trimmed and At, which cope with short lines, so the
 * decoders need no length checks. Numbers and codes pass through helpers that give a default for
 * unusable input. ReadV, ReadK and ReadZ write into a struct of the caller's, so the first two
 * together fill one header.
 */
#include "import/core/eldanorm/EldanormRecords.h"

#include <array>

namespace elda {

namespace {

bool Blank(QChar c) {
  // Covers tabs and zero characters as well as the blank, but not a no-break space, which lies
  // above it.
  return c.unicode() <= u' ';
}

QString TrimmedOf(QStringView text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && Blank(text[begin])) ++begin;
  while (end > begin && Blank(text[end - 1])) --end;
  return text.mid(begin, end - begin).toString();
}

}  // namespace

void TEldaBuffer::Assign(QStringView line) {
  text_ = line.left(width_).toString();
}

QString TEldaBuffer::Raw(int from, int to) const {
  // Both ends are inclusive: on "ABCDE", columns 2 to 3 give "BC", 4 to 9 give "DE", and 6 to 7
  // give nothing.
  if (from < 1 || to < from || from > text_.size()) return {};
  return text_.mid(from - 1, to - from + 1);
}

QString TEldaBuffer::Trimmed(int from, int to) const {
  return TrimmedOf(Raw(from, to));
}

QChar TEldaBuffer::At(int column) const {
  if (column < 1 || column > text_.size()) return u' ';
  return text_.at(column - 1);
}

// Only a point starts the decimals: "  -12.5x" gives -12.5, but "12,5" gives 12. A blank between
// sign and digits ends the number at 0.
double FieldNumber(QStringView field) {
  qsizetype i = 0;
  const qsizetype n = field.size();
  while (i < n && field[i] == u' ') ++i;
  double sign = 1;
  if (i < n && (field[i] == u'-' || field[i] == u'+')) {
    if (field[i] == u'-') sign = -1;
    ++i;
  }
  double value = 0;
  while (i < n && field[i] >= u'0' && field[i] <= u'9')
    value = value * 10 + (field[i++].unicode() - u'0');
  if (i < n && field[i] == u'.') {
    double scale = 0.1;
    for (++i; i < n && field[i] >= u'0' && field[i] <= u'9'; ++i, scale /= 10)
      value += (field[i].unicode() - u'0') * scale;
  }
  return sign * value;
}

QString UnitOfCode(QStringView code) {
  struct Unit {
    int code;
    const char16_t* name;
  };
  static constexpr std::array<Unit, 13> kUnits{{{1, u"Stück"},
                                                {11, u"mm"},
                                                {12, u"cm"},
                                                {13, u"m"},
                                                {21, u"mg"},
                                                {22, u"g"},
                                                {23, u"kg"},
                                                {31, u"ml"},
                                                {32, u"cl"},
                                                {33, u"l"},
                                                {41, u"mm²"},
                                                {42, u"cm²"},
                                                {43, u"m²"}}};
  qsizetype i = 0;
  while (i < code.size() && code[i] == u' ') ++i;
  // The code has to begin with a digit after its blanks, so " 1" and "01" both give "Stück"; a
  // number not in the table, such as 14, gives an empty unit.
  if (i == code.size() || code[i] < u'0' || code[i] > u'9') return {};
  int value = 0;
  for (; i < code.size() && code[i] >= u'0' && code[i] <= u'9'; ++i)
    value = value * 10 + (code[i].unicode() - u'0');
  for (const Unit& unit : kUnits)
    if (unit.code == value) return QString::fromUtf16(unit.name);
  return {};
}

int PriceUnitOfCode(QChar code) {
  switch (code.unicode()) {
    case u'2':
      return 10;
    case u'3':
      return 100;
    case u'4':
      return 1000;
    // "0", "1", a blank and any unknown code give 1, so the result is never 0 and may be divided
    // by.
    default:
      return 1;
  }
}

void ReadV(const TEldaBuffer& v, TEldaHeader& header) {
  header.infotext = v.Raw(10, 39);
  header.mitteilung1 = v.Raw(40, 69);
  header.mitteilung2 = v.Raw(70, 99);
  header.version = v.Raw(125, 128);
}

void ReadK(const TEldaBuffer& k, TEldaHeader& header) {
  header.ilnErsteller = k.Raw(2, 14);
  header.nameErsteller = k.Raw(15, 44);
  header.ilnEmpfaenger = k.Raw(45, 57);
  header.nameEmpfaenger = k.Raw(58, 87);
  header.kdnrEmpfaenger = k.Raw(88, 99);
}

TEldaA ReadA(const TEldaBuffer& a) {
  TEldaA r;
  r.code = a.At(2);
  r.ean = a.Trimmed(3, 16);
  r.herstellNr = a.Trimmed(17, 31);
  r.grosshandNr = a.Trimmed(32, 46);
  r.bezeichnung = a.Raw(47, 73);
  r.bezeichnung2 = a.Raw(74, 93);
  r.typ = a.Raw(94, 113);
  return r;
}

TEldaB ReadB(const TEldaBuffer& b, bool dmToEuro) {
  TEldaB r;
  r.warengruppe = b.Raw(36, 39);
  r.katalogseite = b.Trimmed(40, 46);
  r.einheit = UnitOfCode(b.Raw(60, 61));
  r.preisKz = b.At(68);
  r.preisEinheitCode = b.At(69);
  // The columns hold hundredths: "00012550" is 125.50, or about 64.17 when converted. Rounding is
  // left to TEldaArticles::Write.
  r.preis = FromDm(FieldNumber(b.Raw(70, 77)) / 100, dmToEuro);
  r.rabattgruppe = b.Raw(92, 95);
  return r;
}

void ReadZ(const TEldaBuffer& z, bool dmToEuro, TEldaCopper& copper) {
  // Three blocks of 26 columns are tried, and the loop runs on after a match so that a later one
  // wins. Without a match copper keeps what it held, so the caller must pass an empty struct for
  // each article.
  for (const int start : {19, 45, 71}) {
    if (z.Raw(start, start + 1) != u"01") continue;
    // Thousandths: "0043200" gives 43.2. The basis, in contrast, is taken as whole units.
    copper.gewicht = FieldNumber(z.Raw(start + 2, start + 8)) / 1000;
    copper.basis = FromDm(FieldNumber(z.Raw(start + 9, start + 13)), dmToEuro);
    copper.preisEinheit = 100;
  }
}

TEldaT ReadT(const TEldaBuffer& t) {
  TEldaT r;
  r.code = t.At(2);
  r.textNr = t.Trimmed(4, 14);
  // Left untrimmed, because PartOfText compares all three characters with "000".
  r.zeilenNr1 = t.Raw(15, 17);
  r.zeile1 = t.Trimmed(18, 57);
  r.zeilenNr2 = t.Raw(71, 73);
  r.zeile2 = t.Trimmed(74, 113);
  return r;
}

QString TEldaD::ReferenceKey() const {
  // The letter keeps equal numbers of different kinds apart: 4711 becomes "E4711" as an EAN but
  // "G4711" as a wholesaler's number.
  switch (referenceKind.unicode()) {
    case u'1':
      return u'E' + referenceNr;
    case u'2':
      return u'G' + referenceNr;
    case u'3':
      return u'H' + referenceNr;
    default:
      return {};
  }
}

TEldaD ReadD(const TEldaBuffer& d) {
  TEldaD r;
  r.code = d.At(2);
  r.referenceKind = d.At(3);
  r.referenceNr = d.Trimmed(4, 18);
  r.textKind = d.At(19);
  // As wide as in ReadT and trimmed the same way, so that this number finds its T lines.
  r.textNr = d.Trimmed(20, 30);
  r.zeile1 = d.Trimmed(34, 73);
  r.zeile2 = d.Trimmed(77, 116);
  return r;
}

QString ReadS(const TEldaBuffer& s) {
  return s.Trimmed(2, 5);
}

TEldaR ReadR(const TEldaBuffer& r) {
  TEldaR out;
  out.key = r.Raw(2, 5);
  out.kind = r.Raw(6, 6);
  out.value = r.Raw(7, 11);
  // Both halves keep their blanks, and a line ending before column 12 gives a single blank, not an
  // empty text.
  out.bezeichnung = r.Raw(12, 41) + u' ' + r.Raw(42, 71);
  return out;
}

}  // namespace elda
