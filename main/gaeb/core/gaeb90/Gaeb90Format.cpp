/*
 * Turns values into the fixed-width columns of GAEB 90 records and joins them into lines. The
 * Record functions lay out the data part, whose columns add up to 72, and Line puts the record
 * type before it and the record number after it; EncodeLine then makes the bytes. A number that
 * does not fit is never cut: Amount and Counter return none, and the record built from them
 * returns none as well. BuildOZ and TextItemNumber place item numbers by a mask of '1', '2' and
 * 'P' places, which DeriveMask can work out from the positions themselves.
 */
#include "gaeb/core/gaeb90/Gaeb90Format.h"

#include <cmath>

#include "ControllKeys.h"
#include "TextCodePages.h"

namespace gaeb::gaeb90 {

namespace {

const QChar kBlank = QLatin1Char(' ');

// Padded or cut to width, leading blanks kept: item numbers carry their alignment.
QString Fixed(const QString& text, int width) {
  // The last argument cuts text that is too long; without it leftJustified would return it whole
  // and shift the columns behind it.
  return text.leftJustified(width, kBlank, true);
}

// Only the letters a to z raised, as the old upper-casing did: "ü" stays.
QString AsciiUpper(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return out;
}

// True for an empty text, so BuildOZ reserves no extra place when the position part is empty.
bool AllDigits(const QString& text) {
  for (QChar c : text)
    if (!c.isDigit()) return false;
  return true;
}

// Never cuts: a text wider than the field comes back whole, which is why BuildOZ shortens the
// position part itself.
QString PadFront(const QString& text, int width) {
  return text.size() >= width ? text : QString(width - text.size(), kBlank) + text;
}

int Places(const QString& mask, QChar place) {
  return int(mask.count(place));
}

}  // namespace

QString Text(const QString& text, int width) {
  return TControllKeys::LeftJustify(text, width);
}

QString Blanks(int width) {
  return QString(std::max(width, 0), kBlank);
}

// The sign is dropped here, so a record that shows one writes it in a column of its own. With
// width 11 and 3 decimals, 1234.5 becomes "00001234500"; the decimal point is implied.
std::optional<QString> Amount(double value, int width, int decimals) {
  const double rounded = TControllKeys::RoundReal(std::fabs(value), decimals);
  // Infinity and NaN have to be refused before the cast to an integer below.
  if (!std::isfinite(rounded)) return std::nullopt;
  const double scaled = std::round(rounded * std::pow(10.0, decimals));
  // The limit applies to the scaled value: with width 8 and 2 decimals, 999999.99 still fits and
  // 1000000 does not.
  if (scaled >= std::pow(10.0, width)) return std::nullopt;
  return QString::number(int64_t(scaled)).rightJustified(width, QLatin1Char('0'));
}

std::optional<QString> Counter(int64_t value, int width) {
  const QString digits = QString::number(value);
  if (value < 0 || digits.size() > width) return std::nullopt;
  return digits.rightJustified(width, QLatin1Char('0'));
}

QChar ZeroBlankSign(double value) {
  return value < 0 ? QLatin1Char('-') : kBlank;
}

// Differs from ZeroBlankSign at zero only, which gets a '-' here and a blank there.
QChar PositiveBlankSign(double value) {
  return value > 0 ? kBlank : QLatin1Char('-');
}

QChar Flag(bool set) {
  return set ? QLatin1Char('J') : QLatin1Char('N');
}

// Eight characters, as Record01 reserves: 5 March 2024 gives "05.03.24". An invalid date gives an
// empty text, so Record01 tests for it and writes blanks.
QString Date(const QDate& date) {
  return date.toString(QStringLiteral("dd.MM.yy"));
}

QString Line(const QString& type, const QString& data, int recordNo) {
  return Fixed(type, 2) + Fixed(data, kDataWidth) +
         QString::number(recordNo).rightJustified(6, QLatin1Char('0'), true);
}

// The line end is added after encoding and is not part of the width that Line guarantees.
QByteArray EncodeLine(const QString& line, bool winDos) {
  QByteArray bytes = winDos ? textpages::EncodeOem(line) : textpages::EncodeAnsi(line);
  bytes.append("\r\n");
  return bytes;
}

QString DecodeLine(const QByteArray& bytes, bool dosWin) {
  return dosWin ? textpages::DecodeOem(bytes) : textpages::DecodeAnsi(bytes);
}

// Columns count from 1 and both ends are included: 3 to 5 reads three characters from index 2. A
// line that ends earlier gives a shorter or empty text.
QString Columns(const QString& line, int first, int last) {
  if (first < 1 || last < first) return {};
  return line.mid(first - 1, last - first + 1);
}

std::optional<SaveFileKind> SaveFileKindOf(const QString& dataKind) {
  static const QStringList kinds{QStringLiteral("81"), QStringLiteral("83"), QStringLiteral("84"),
                                 QStringLiteral("86")};
  if (!kinds.contains(dataKind)) return std::nullopt;
  return SaveFileKind{QStringLiteral("GAEB - Dateien (*.D%1;*.P%1)|*.D%1;*.P%1").arg(dataKind),
                      QStringLiteral("GAEB.D%1").arg(dataKind),
                      QStringLiteral("*.d%1").arg(dataKind)};
}

// Units are cut to four characters, which would turn "Stück" into "Stüc"; that spelling and
// "Stck." are therefore mapped first. The literal keeps its small "ü" because AsciiUpper does not
// raise it.
QString LvUnit(const QString& unit) {
  const QString u = unit.trimmed();
  if (u.size() < 5) return u;
  const QString upper = AsciiUpper(u);
  if (upper == QStringLiteral("STüCK") || upper == QStringLiteral("STCK."))
    return QStringLiteral("Stck");
  return u.left(4);
}

QString PositionKind(int statDr) {
  switch (statDr) {
    case 1:
      return QStringLiteral("NNH");
    case 3:
      return QStringLiteral("ANN");
    case 7:
      return QStringLiteral("NEN");
    default:
      return QStringLiteral("NNN");
  }
}

QString MaskPlaces(const QString& mask) {
  return mask.trimmed().leftJustified(kMaskPlaces, QLatin1Char('0'), true);
}

// BuildOZ counts only 'P' as position places, so a mask still carrying '3' would leave it none for
// a numeric position.
QString MaskAfterHeader(const QString& mask) {
  QString out = mask;
  out.replace(QLatin1Char('3'), QLatin1Char('P'));
  return out;
}

// The parts are cut by length and not compared, so the title must begin with the lot and the
// position with the title. Mask "1122PPPP" with lot "01", title "01.02" and position "01.02.0010"
// gives "01", "02" and "0010", joined to "01020010".
QString BuildOZ(OzLevel level, const QString& losNr, const QString& titelNr, const QString& posNr,
                const QString& mask, int width) {
  const auto clean = [](const QString& s) { return QString(s).remove(QLatin1Char('.')).trimmed(); };
  QString lot = clean(losNr);
  const QString title = clean(titelNr);
  const QString pos = clean(posNr);
  QString m = mask;
  // Such a mask is taken as having no lot: "1112PPPP" becomes "2222PPPP", and with lot cleared the
  // title keeps all its characters.
  if (m.contains(QStringLiteral("1112"))) {
    m.replace(QLatin1Char('1'), QLatin1Char('2'));
    lot.clear();
  }
  QString posPart = pos.mid(title.isEmpty() ? lot.size() : title.size());
  QString titlePart = title.mid(lot.size());
  QString lotPart = lot;
  const int l = Places(m, QLatin1Char('1'));
  const int t = Places(m, QLatin1Char('2'));
  // A position with a letter gets one place more: "0010A" under "PPPP" needs five, or the cut
  // below would drop its first digit.
  const int p = Places(m, QLatin1Char('P')) + (AllDigits(posPart) ? 0 : 1);
  // An empty lot takes no columns, while an empty title is still padded with its blanks.
  if (!lotPart.isEmpty()) lotPart = PadFront(lotPart, l);
  QString oz = lotPart;
  if (level != OzLevel::kLot) oz += PadFront(titlePart, t);
  if (level == OzLevel::kPosition) {
    posPart = PadFront(posPart, p);
    if (posPart.size() > p) posPart = posPart.right(p);
    oz += posPart;
  }
  return width > 0 ? oz.leftJustified(width, kBlank) : oz;
}

QString TextItemNumber(const QString& posNr, const QString& titelNr, const QString& mask,
                       bool withDots) {
  const QString pos = posNr.trimmed();
  QString number;
  if (!mask.contains(QStringLiteral("12"))) {
    number = withDots ? pos : QString(pos).remove(QLatin1Char('.'));
  } else if (withDots) {
    const QString title = titelNr.trimmed();
    QString rest = pos;
    rest.remove(title + QLatin1Char('.'));
    // When the rest alone fills the mask's places, nothing can go in front of it and the full
    // position number is used. Otherwise the title's places are added if they fit, then blanks for
    // the lot's places if those fit too.
    if (rest.size() >= kMaskPlaces) {
      number = pos;
    } else {
      number = rest;
      const int t = Places(mask, QLatin1Char('2'));
      if (rest.size() + t <= kMaskPlaces) {
        number = TControllKeys::RightJustify(title, t) + rest;
        const int l = Places(mask, QLatin1Char('1'));
        if (number.size() + l <= kMaskPlaces) number = Blanks(l) + number;
      }
    }
  } else {
    number = QString(pos).remove(QLatin1Char('.'));
  }
  return number.leftJustified(kMaskPlaces, kBlank);
}

// Takes the widest lot, title and position part found over all positions. Title "01.02" with
// position "01.02.0010" gives a = 2, b = 2 and c = 4, hence "1122PPPP"; the undotted "0102" and
// "01020010" with lot "01" give the same.
DerivedMask DeriveMask(const QList<MaskSource>& positions) {
  int a = 0, b = 0, c = 0;
  bool index = false;
  const QChar dot = QLatin1Char('.');
  for (const MaskSource& s : positions) {
    const QString kennung = s.kennung.trimmed();
    if (kennung == QStringLiteral("T") || kennung == QStringLiteral("Z")) continue;
    // Key-justified numbers carry blanks in front; they are no places.
    QString t = s.titelNr.trimmed();
    QString p = s.posNr.trimmed();
    const QString l = s.losNr;
    if (!t.contains(dot)) {
      if (!l.trimmed().isEmpty()) {
        // Without a dot in the title the lot's own width tells how much to cut: "1 " counts as one
        // place, "01" as two.
        const int cut = (l.size() > 1 && l[1] != kBlank) ? 2 : 1;
        a = std::max(a, cut);
        t = t.mid(cut);
        p = p.mid(cut);
      }
    } else {
      const int at = int(t.indexOf(dot));
      a = std::max(a, at);
      t = t.mid(at + 1);
      p = p.mid(p.indexOf(dot) + 1);
    }
    // Cutting the lot by length can leave its dot in front: "01.0010" becomes ".0010", and the dot
    // must not count as a separator.
    if (p.startsWith(dot)) p.remove(0, 1);
    if (!p.contains(dot)) {
      if (!t.isEmpty()) {
        p = p.mid(t.size());
        b = std::max(b, int(t.size()));
      }
    } else {
      const int at = int(p.indexOf(dot));
      b = std::max(b, at);
      p = p.mid(at + 1);
    }
    if (p.startsWith(dot)) p.remove(0, 1);
    // An index shows either as a further dot, as in "0010.1", or as a closing non-digit, as in
    // "0010A". Both count four places here and add the 'I' at the end of the mask.
    if (p.contains(dot)) {
      index = true;
      c = std::max(c, int(p.indexOf(dot)));
    } else if (!p.isEmpty()) {
      p = p.trimmed();
      if (!p.isEmpty() && !p.back().isDigit()) {
        index = true;
        p.chop(1);
      }
      c = std::max(c, int(p.size()));
    }
  }
  // Without a lot the title becomes the first level: b = 2 and c = 4 give "11PPPP", not "22PPPP".
  QString mask = QString(a, QLatin1Char('1')) +
                 QString(b, a > 0 ? QLatin1Char('2') : QLatin1Char('1')) +
                 QString(c, QLatin1Char('P'));
  if (index) mask += QLatin1Char('I');
  DerivedMask out;
  // Tested before the cut, since the shortened mask would always seem to fit.
  out.tooLong = mask.size() > kMaskPlaces;
  out.mask = mask.left(kMaskPlaces);
  return out;
}

// Both branches fill 50 columns after the phase, so the mask starts in the same column with or
// without offer data.
QString Record00(const HeaderValues& v) {
  QString data = Blanks(8) + Fixed(v.dataKind, 2);
  if (v.offer) {
    data += kBlank;
    data += Text(v.awardNo, 15) + Text(v.dvNo, 8) + Text(v.bidderNo, 3) + Text(v.vergNr, 15) +
            Text(v.dvNr, 8);
  } else {
    data += QLatin1Char('L');
    data += Blanks(49);
  }
  return data + Text(MaskPlaces(v.mask), 9) + QStringLiteral("90") + kBlank;
}

QString Record01(const QString& betr1, const QDate& date) {
  return Text(betr1, 40) + (date.isValid() ? Date(date) : Blanks(8)) + Blanks(24);
}

QString Record02Or03Lv(const QString& betr) {
  return Text(betr, 50) + Blanks(22);
}

QString Record02Or03Offer(const QString& first, const QString& second) {
  return Text(first + kBlank + second, 60) + Blanks(12);
}

QString Record04(const QString& bidderNumber) {
  return Text(bidderNumber, 60) + Blanks(12);
}

QString Record08(bool euro) {
  return (euro ? QStringLiteral("EUR") : QStringLiteral("DM ")) + Blanks(69);
}

QString RecordBlank() {
  return Blanks(kDataWidth);
}

QString RecordT1(const QString& line) {
  return Text(line, kDataWidth);
}

QString Record10(const QString& lotOz, const QString& designation) {
  return Fixed(lotOz, 2) + Text(designation, 40) + Blanks(30);
}

QString Record11(const QString& oz, bool bereich) {
  return Fixed(oz, 9) + QLatin1Char('N') + Blanks(4) +
         (bereich ? QStringLiteral("Bereich") + Blanks(7) : Blanks(14)) + Blanks(44);
}

QString Record12(const QString& designation) {
  return Text(designation, kDataWidth);
}

std::optional<QString> Record20Item(const QString& number, QChar kennung, double amount) {
  const auto a = Amount(amount, 11);
  if (!a) return std::nullopt;
  return Blanks(39) + Text(number, 10) + kennung + *a + Blanks(11);
}

// A missing quantity is replaced by 16 blanks, the width of sign, amount and unit together, so
// that kennung stays in its column.
std::optional<QString> Record21(const PositionValues& v) {
  QString data = Fixed(v.oz, 9) + Fixed(v.kind, 3) + Blanks(5) + v.rangeMark + Blanks(2);
  if (v.quantity) {
    const auto q = Amount(*v.quantity, 11, 3);
    if (!q) return std::nullopt;
    data += PositiveBlankSign(*v.quantity) + *q + Text(v.unit, 4);
  } else {
    data += Blanks(16);
  }
  return data + Blanks(31) + v.kennung + Blanks(4);
}

// Each value that is absent leaves blanks of its own width. positiveBlankSigns governs unit price
// and total only; rate and base always use PositiveBlankSign.
std::optional<QString> Record23(const PriceValues& v) {
  const auto sign = [&](double value) {
    return v.positiveBlankSigns ? PositiveBlankSign(value) : ZeroBlankSign(value);
  };
  QString data = Fixed(v.oz, 9);
  if (v.unitPrice) {
    const auto a = Amount(*v.unitPrice, 10);
    if (!a) return std::nullopt;
    data += sign(*v.unitPrice) + *a;
  } else {
    data += Blanks(11);
  }
  data += kBlank;
  if (v.total) {
    const auto a = Amount(*v.total, 12);
    if (!a) return std::nullopt;
    data += sign(*v.total) + *a;
  } else {
    data += Blanks(13);
  }
  // Rate and base are written only as a pair; with one of them missing all 38 columns stay blank.
  if (v.rate && v.base) {
    const auto rate = Amount(*v.rate, 5);
    const auto base = Amount(*v.base, 12);
    if (!rate || !base) return std::nullopt;
    data += Blanks(19) + PositiveBlankSign(*v.rate) + *rate + PositiveBlankSign(*v.base) + *base;
  } else {
    data += Blanks(38);
  }
  return data;
}

std::optional<QString> Record24(int number, double quantity, const QString& unit) {
  const auto n = Counter(number, 2);
  const auto q = Amount(quantity, 11, 3);
  if (!n || !q) return std::nullopt;
  return *n + PositiveBlankSign(quantity) + *q + Text(unit, 4) + Blanks(54);
}

std::optional<QString> Record81(const MaterialPrices& v) {
  QString data = Text(v.art, 1) + Text(v.konto, 15) + Text(v.einheit, 5) + Text(v.mwst, 2);
  for (double price : v.preis) {
    const auto a = Amount(price, 8);
    if (!a) return std::nullopt;
    data += *a;
  }
  const auto f = Amount(v.fakt1, 7, 3);
  if (!f) return std::nullopt;
  return data + *f + Blanks(2);
}

QString Record25(const QString& text) {
  return Text(text, 40) + Blanks(32);
}

QString Record26(const QString& line) {
  return Blanks(3) + Text(line, 69);
}

// A leading blank of the OZ is written separately and the rest gets 71 columns, so both ways fill
// the same width.
QString RecordGroupEnd(const QString& oz) {
  if (oz.startsWith(kBlank)) return kBlank + Text(oz, 71);
  return Text(oz, kDataWidth);
}

std::optional<QString> Record33Offer(const QString& lotOz, const QString& mask, double net,
                                     double rate) {
  QString oz = lotOz.trimmed();
  // Trimming removed the lot's alignment, so the mask restores it: "1" becomes " 1" under a mask
  // starting with "11" and "1 " otherwise.
  if (oz.size() == 1) oz = mask.startsWith(QStringLiteral("11")) ? kBlank + oz : oz + kBlank;
  const auto n = Amount(net, 12);
  const auto r = Amount(rate, 4);
  // Not interchangeable with Gross: at rate 0 this gives the net amount, Gross gives 0. A net of
  // 100 at rate 19 gives 119 in both.
  const auto g = Amount(TControllKeys::Round2(net * (100 + rate) / 100), 12);
  if (!n || !r || !g) return std::nullopt;
  return Fixed(oz, 2) + *n + Blanks(7) + *r + *g + Blanks(35);
}

std::optional<QString> Record83(const CalcValues& v) {
  QString data;
  for (bool on : v.kalkOn) data += Flag(on);
  data += kBlank;
  for (bool on : v.festOn) data += Flag(on);
  // statDr has one column, so a value outside 0 to 9 refuses the whole record.
  const auto stat = Counter(v.statDr, 1);
  const auto zeit = Amount(v.zeit, 8);
  if (!stat || !zeit) return std::nullopt;
  data += *stat + kBlank + *zeit + kBlank;
  for (size_t k = 0; k < v.netto.size(); ++k) {
    const auto a = Amount(v.netto[k], 10);
    if (!a) return std::nullopt;
    if (k > 0) data += kBlank;
    data += *a;
  }
  return data;
}

std::optional<QString> Record99Lv(int positions) {
  const auto n = Counter(positions, 5);
  if (!n) return std::nullopt;
  return Blanks(67) + *n;
}

double Gross(double net, double rate) {
  if (net == 0 || rate == 0) return 0;
  return TControllKeys::Round2(net * (1 + rate / 100));
}

// Each field is checked separately because the gross amount can overflow its 12 digits while the
// net amount still fits.
std::optional<QString> Record99Offer(double net, double rate, int positions) {
  const auto n = Amount(net, 12);
  const auto r = Amount(rate, 4);
  const auto g = Amount(Gross(net, rate), 12);
  const auto c = Counter(positions, 5);
  if (!n || !r || !g || !c) return std::nullopt;
  return *n + Blanks(7) + *r + *g + Blanks(32) + *c;
}

}  // namespace gaeb::gaeb90
