/*
 * Builds a payment file in memory as one A record, a run of C records and one E record, all kept
 * as raw bytes. Setters write straight into the A record, and those for the ordering party also
 * update the C records already there. A payment is filled into satz_ and taken over by
 * SatzUebernehmen, which checks it, lays out its bytes and updates the running sums. The C records
 * differ in length, so start_ holds the byte offset of each one in c_ and must be kept in step
 * with it. SchreibeE carries the count and sums into the E record.
 */
#include "receivables/core/DTAUS.h"

#include <QIODevice>
#include <QStringList>
#include <cmath>
#include <cstring>

#include "controll/ControllKeys.h"

namespace receivables {

namespace {

// Sizes of the records and of the parts of a C record.
constexpr qsizetype kSatz = 128;
constexpr qsizetype kCKonstant = 256;
// A block holds four extension parts of 29 bytes, 116 in all; its last 12 bytes stay blank.
constexpr qsizetype kCBlock = 128;
constexpr int kTextBreite = 27;
// Two characters for the kind of part, then the text.
constexpr int kTeilBreite = 2 + kTextBreite;
constexpr int kMaxTeile = 15;

// Offsets (0-based) of the A record.
constexpr int kAKennzeichen = 5;
constexpr int kABLZ = 7;
constexpr int kAName = 23;
constexpr int kAErstellung = 50;
constexpr int kAKonto = 60;
constexpr int kAReferenz = 70;
constexpr int kAAusfuehrung = 95;
constexpr int kAWaehrung = 127;

// Offsets of the C record's constant part.
constexpr int kCLaenge = 0;
constexpr int kCBLZ = 13;
constexpr int kCKonto = 21;
constexpr int kCKundennummer = 31;
constexpr int kCTextschluessel = 44;
constexpr int kCBetragDM = 50;
constexpr int kCAuftraggeberBLZ = 61;
constexpr int kCAuftraggeberKonto = 69;
constexpr int kCBetragEuro = 79;
constexpr int kCEmpfaenger = 93;
constexpr int kCAuftraggeber = 128;
constexpr int kCZweck = 155;
constexpr int kCWaehrung = 182;
constexpr int kCAnzahlTeile = 185;
// Parts 1 and 2 fill 187 to 244 of the constant part; later parts go into blocks behind it.
constexpr int kCTeil1 = 187;

// Offsets of the E record.
constexpr int kEAnzahl = 10;
constexpr int kESummeDM = 17;
constexpr int kESummeKonten = 30;
constexpr int kESummeBLZ = 47;
constexpr int kESummeEuro = 64;

constexpr int64_t kBLZMin = 10000000;
constexpr int64_t kBLZMax = 87096214;         // the highest code the banks give out, not 89999999
constexpr int64_t kMaxBetrag = 99999999999;   // 11 digits of cents
constexpr int64_t kMaxSumme = 9999999999999;  // 13 digits of cents in the E record
constexpr int64_t kMaxKundennummer = 99999999999;  // 11 digits
// With this many payments the sum of 10-digit account numbers still fits its field: 9999999 *
// 9999999999 is below 10^17, thus 17 digits.
constexpr int64_t kMaxAnzahl = 9999999;            // 7 digits
constexpr int64_t kZehntausendstel = 10000;

// The five characters of a text key number; null for a number without a key.
const char* TextschluesselFeld(int nummer) {
  switch (nummer) {
    case 0:
      return "04000";
    case 1:
      return "05000";
    case 2:
      return "05005";
    case 3:
      return "05006";
    case 5:
      return "05015";
    case 8:
      return "51000";
    case 9:
      return "53000";
    case 10:
      return "54000";
    case 11:  // payments of public funds
      return "56000";
    // Numbers such as 4, 6 and 7 end here; SatzUebernehmen turns the null into a reason for
    // refusal.
    default:
      return nullptr;
  }
}

bool BLZErlaubt(int64_t blz) {
  // 0 means no code yet and is allowed for the ordering party; SatzUebernehmen refuses it for a
  // payee on its own.
  return blz == 0 || (blz >= kBLZMin && blz <= kBLZMax);
}

void Put(char* at, const char* text, int width) {
  std::memcpy(at, text, size_t(width));
}

// `value` (which fits) as `width` digits, zeros in front.
void PutZahl(char* at, int width, int64_t value) {
  // Fills from the right: 245 in width 4 gives "0245". The value must not be negative and must
  // fit, since surplus leading digits would be dropped without notice.
  for (int i = width - 1; i >= 0; --i) {
    at[i] = char('0' + value % 10);
    value /= 10;
  }
}

int64_t LiesZahl(const char* at, int width) {
  int64_t value = 0;
  // Characters that are not digits are skipped, so a blank field reads as 0. Nothing guards
  // against overflow; the fields read here have at most 11 digits.
  for (int i = 0; i < width; ++i)
    if (at[i] >= '0' && at[i] <= '9') value = value * 10 + (at[i] - '0');
  return value;
}

// A text-field form cut or padded with blanks to `width`.
void PutText(char* at, int width, const char* text, qsizetype length) {
  const qsizetype n = std::min<qsizetype>(length, width);
  std::memcpy(at, text, size_t(n));
  std::memset(at + n, ' ', size_t(width - n));
}

// The significant digits of a numeric field: a blank counts as "0", other characters that are not
// digits are removed, and leading zeros do not count against the field's width.
struct Ziffernfolge {
  // Not terminated by a null; laenge tells how many characters count. A width passed to Ziffern
  // must not exceed this size.
  char ziffern[17];
  int laenge = 0;
  bool passt = true;  // false: more digits than the width
};

Ziffernfolge Ziffern(QStringView text, int width) {
  Ziffernfolge z;
  for (const QChar qc : text) {
    const char16_t c = qc.unicode();
    char d;
    if (c == u' ')
      d = '0';
    else if (c >= u'0' && c <= u'9')
      d = char(c);
    else
      continue;
    // Zeros before the first significant digit are not stored: "0012 34" becomes "12034" with
    // length 5, and a text of zeros only has length 0.
    if (d == '0' && z.laenge == 0) continue;
    if (z.laenge == width) {
      z.passt = false;
      break;
    }
    z.ziffern[z.laenge++] = d;
  }
  return z;
}

void PutZiffern(char* at, int width, const Ziffernfolge& z) {
  // Sets the digits flush right: "12034" in width 10 gives "0000012034".
  std::memset(at, '0', size_t(width - z.laenge));
  std::memcpy(at + width - z.laenge, z.ziffern, size_t(z.laenge));
}

// The text-field form of `text` (unpadded) into `out`, at most `cap` characters; `mehr` tells
// whether it goes on beyond them.
qsizetype TextForm(QStringView text, char* out, qsizetype cap, bool& mehr) {
  qsizetype n = 0;
  mehr = false;
  const auto put = [&](const char* chars, qsizetype count) {
    // All or nothing: a pair such as "AE" is never split at the limit. The first piece that does
    // not fit ends the conversion and sets mehr.
    if (n + count > cap) {
      mehr = true;
      return false;
    }
    std::memcpy(out + n, chars, size_t(count));
    n += count;
    return true;
  };
  bool blank = false;
  for (const QChar qc : text) {
    const char16_t c = qc.unicode();
    bool ok = true;
    if (c == u' ') {
      // A run of blanks shrinks to one, so "a  b" gives "A B"; a leading blank survives as one.
      if (!blank) ok = put(" ", 1);
      blank = true;
      if (!ok) break;
      continue;
    }
    blank = false;
    char one;
    if (c >= u'a' && c <= u'z') {
      one = char(c - u'a' + 'A');
      ok = put(&one, 1);
    } else if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) {
      one = char(c);
      ok = put(&one, 1);
    } else {
      switch (c) {
        case u'$':
        case u'%':
        case u'&':
        case u'+':
        case u',':
        case u'-':
        case u'.':
        case u'/':
          one = char(c);
          ok = put(&one, 1);
          break;
        case u'ß':
          ok = put("SS", 2);
          break;
        case u'ä':
        case u'Ä':
          ok = put("AE", 2);
          break;
        case u'ö':
        case u'Ö':
          ok = put("OE", 2);
          break;
        case u'ü':
        case u'Ü':
          ok = put("UE", 2);
          break;
        default:
          break;  // accented letters and all other characters have no place in the file
      }
    }
    if (!ok) break;
  }
  return n;
}

void PutDatum(char* at, const QDate& datum, bool vierstellig) {
  // 5 March 2024 gives "05032024" with four year digits and "050324" with two.
  PutZahl(at, 2, datum.day());
  PutZahl(at + 2, 2, datum.month());
  if (vierstellig)
    PutZahl(at + 4, 4, datum.year());
  else
    PutZahl(at + 4, 2, datum.year() % 100);
}

// Cents of a four-decimal amount, rounded once commercially.
int64_t Cent(int64_t zehntausendstel) {
  // Works on the stored ten-thousandths: 123456 is 12.3456 and gives 1235 cents.
  const double betrag = double(zehntausendstel) / double(kZehntausendstel);
  return std::llround(TControllKeys::Round2(betrag) * 100);
}

QString CentText(int64_t cent) {
  // Expects cents that are not negative: 1205 gives "12,05".
  return QStringLiteral("%1,%2").arg(cent / 100).arg(cent % 100, 2, 10, QLatin1Char('0'));
}

// Byte length of a C record with `teile` extension parts.
qsizetype CLaenge(int teile) {
  // Parts 1 and 2 need no extra block, 3 to 6 need one, 7 to 10 two; 15 parts give 256 + 4 * 128 =
  // 768 bytes.
  return teile <= 2 ? kCKonstant : kCKonstant + kCBlock * ((teile - 3) / 4 + 1);
}

// Where extension part n (1 to 15) lies in a C record.
qsizetype TeilOffset(int n) {
  if (n <= 2) return kCTeil1 + (n - 1) * kTeilBreite;
  // Part 6 is in block 1 at place 4, offset 256 + 3 * 29 = 343; part 7 opens block 2 at offset
  // 384.
  const int block = (n + 1) / 4;
  const int platz = n - 4 * block + 2;
  return kCKonstant + kCBlock * (block - 1) + (platz - 1) * kTeilBreite;
}

// Years the four-digit field holds.
bool DatumSchreibbar(const QDate& datum) {
  // QDate also knows years before 1 and after 9999, which PutZahl could not write in four digits.
  return datum.isValid() && datum.year() >= 1 && datum.year() <= 9999;
}

}  // namespace

QByteArray DtausText(QStringView text) {
  // No character becomes more than two, so twice the length is enough and the limit is not
  // reached.
  QByteArray out(text.size() * 2, Qt::Uninitialized);
  bool mehr = false;
  out.truncate(TextForm(text, out.data(), out.size(), mehr));
  return out;
}

QByteArray DtausZiffern(QStringView text) {
  QByteArray out;
  out.reserve(text.size());
  for (const QChar qc : text) {
    const char16_t c = qc.unicode();
    if (c == u' ')
      out.append('0');
    else if (c >= u'0' && c <= u'9')
      out.append(char(c));
  }
  return out;
}

bool tDTA_AktuellerDatensatz::SetBetrag(double betrag) {
  // Below 1e14 the value times 10000 stays under 1e18 and fits int64_t; llround has no usable
  // result for infinity or NaN. On false the amounts stay as they were.
  if (!std::isfinite(betrag) || std::abs(betrag) >= 1e14) return false;
  const int64_t wert = std::llround(TControllKeys::RoundReal(betrag, 4) * double(kZehntausendstel));
  // The amount goes to the currency InEuro names at this moment and the other becomes 0, so InEuro
  // has to be set first.
  BetragDM = InEuro ? 0 : wert;
  BetragEuro = InEuro ? wert : 0;
  return true;
}

double tDTA_AktuellerDatensatz::Betrag() const {
  return double(InEuro ? BetragEuro : BetragDM) / double(kZehntausendstel);
}

TDTAUS::TDTAUS(Clock heute) : heute_(std::move(heute)) {
  // heute_ is already initialised here and must be callable, because building the A record asks it
  // for the date.
  NeueDatei();
}

void TDTAUS::NeuerSatzA() {
  // The clock is asked once, so both dates agree even when midnight passes in between.
  const QDate heute = heute_();
  a_ = QByteArray(kSatz, ' ');
  char* a = a_.data();
  Put(a, "0128A", 5);
  Put(a + kAKennzeichen, "LK", 2);
  Put(a + kABLZ, "0000000000000000", 16);
  PutDatum(a + kAErstellung, heute, false);
  // Twenty zeros cover the account and the reference number behind it.
  Put(a + kAKonto, "00000000000000000000", 20);
  PutDatum(a + kAAusfuehrung, heute, true);
  a[kAWaehrung] = '1';
  erstellung_ = heute;
  ausfuehrung_ = heute;
  lastschriften_ = true;
  kundendiskette_ = true;
  waehrung_ = TWaehrung::Euro;
  kundenname_.clear();
}

void TDTAUS::NeueDatei() {
  // The A record comes first because NeuerSatz reads the currency from it.
  NeuerSatzA();
  c_.clear();
  start_.clear();
  anzahl_ = summeDM_ = summeEuro_ = summeKonten_ = summeBLZ_ = 0;
  SchreibeE();
  NeuerSatz();
  dateiname_ = QStringLiteral("DTAUS1");
  eof_ = true;
  bof_ = true;
}

void TDTAUS::NeuerSatz() {
  satz_ = tDTA_AktuellerDatensatz();
  satz_.InEuro = a_[kAWaehrung] == '1';
}

void TDTAUS::SchreibeE() {
  // The frame is built only on the first call; afterwards just the number fields are overwritten.
  if (e_.size() != kSatz) {
    e_ = QByteArray(kSatz, ' ');
    Put(e_.data(), "0128E", 5);
  }
  char* e = e_.data();
  PutZahl(e + kEAnzahl, 7, anzahl_);
  PutZahl(e + kESummeDM, 13, summeDM_);
  PutZahl(e + kESummeKonten, 17, summeKonten_);
  PutZahl(e + kESummeBLZ, 17, summeBLZ_);
  PutZahl(e + kESummeEuro, 13, summeEuro_);
}

qsizetype TDTAUS::SatzEnde(qsizetype index) const {
  // index counts from 0. A record ends where the next begins, the last one at the end of c_.
  return size_t(index + 1) < start_.size() ? start_[size_t(index + 1)] : c_.size();
}

QByteArray TDTAUS::SatzC(int nummer) const {
  // Numbers count from 1; one outside the file gives an empty array.
  if (nummer < 1 || size_t(nummer) > start_.size()) return {};
  const qsizetype begin = start_[size_t(nummer - 1)];
  return c_.mid(begin, SatzEnde(nummer - 1) - begin);
}

void TDTAUS::SetLastschriften(bool lastschriften) {
  lastschriften_ = lastschriften;
  a_[kAKennzeichen] = lastschriften ? 'L' : 'G';
}

void TDTAUS::SetKundendiskette(bool kundendiskette) {
  kundendiskette_ = kundendiskette;
  a_[kAKennzeichen + 1] = kundendiskette ? 'K' : 'B';
}

QString TDTAUS::Kennzeichen() const {
  return QString::fromLatin1(a_.constData() + kAKennzeichen, 2).trimmed();
}

bool TDTAUS::SetKennzeichen(const QString& kennzeichen) {
  if (kennzeichen != u"GK" && kennzeichen != u"LK" && kennzeichen != u"GB" && kennzeichen != u"LB")
    return false;
  Put(a_.data() + kAKennzeichen, kennzeichen.toLatin1().constData(), 2);
  return true;
}

int64_t TDTAUS::BLZ() const {
  return LiesZahl(a_.constData() + kABLZ, 8);
}

bool TDTAUS::SetBLZ(int64_t blz) {
  if (!BLZErlaubt(blz)) return false;
  PutZahl(a_.data() + kABLZ, 8, blz);
  AuftraggeberUebertragen();
  return true;
}

void TDTAUS::SetKundenname(const QString& name) {
  // The member keeps the name as given, while the record holds its converted form cut to 27
  // characters.
  kundenname_ = name;
  const QByteArray text = DtausText(name);
  PutText(a_.data() + kAName, kTextBreite, text.constData(), text.size());
  AuftraggeberUebertragen();
}

bool TDTAUS::SetErstellungsdatum(const QDate& datum) {
  if (!DatumSchreibbar(datum)) return false;
  erstellung_ = datum;
  PutDatum(a_.data() + kAErstellung, datum, false);
  return true;
}

QString TDTAUS::Kontonummer() const {
  return QString::fromLatin1(a_.constData() + kAKonto, 10).trimmed();
}

bool TDTAUS::SetKontonummer(const QString& konto) {
  // More than 10 significant digits are refused before anything is written, so the old number
  // stays in the record.
  const Ziffernfolge digits = Ziffern(konto, 10);
  if (!digits.passt) return false;
  PutZiffern(a_.data() + kAKonto, 10, digits);
  AuftraggeberUebertragen();
  return true;
}

QString TDTAUS::Referenznummer() const {
  return QString::fromLatin1(a_.constData() + kAReferenz, 10).trimmed();
}

bool TDTAUS::SetReferenznummer(const QString& nummer) {
  const Ziffernfolge digits = Ziffern(nummer, 10);
  if (!digits.passt) return false;
  PutZiffern(a_.data() + kAReferenz, 10, digits);
  return true;
}

bool TDTAUS::SetAusfuehrungstermin(const QDate& datum) {
  // The limit is 15 days after the creation date held at this moment, so that date has to be set
  // first.
  if (!DatumSchreibbar(datum) || datum < erstellung_ || datum > erstellung_.addDays(15))
    return false;
  ausfuehrung_ = datum;
  PutDatum(a_.data() + kAAusfuehrung, datum, true);
  return true;
}

void TDTAUS::SetWaehrung(TWaehrung waehrung) {
  waehrung_ = waehrung;
  const bool euro = waehrung == TWaehrung::Euro;
  a_[kAWaehrung] = euro ? '1' : ' ';
  char* c = c_.data();
  for (const qsizetype begin : start_) {
    c[begin + kCWaehrung] = euro ? '1' : ' ';
    PutZahl(c + begin + (euro ? kCBetragDM : kCBetragEuro), 11, 0);
  }
  // The amount fields of the other currency were just zeroed, so the running sums no longer hold
  // and are counted again from the records.
  SummenBilden();
}

// The ordering party of the A record into every C record; its name field is at most 27
// characters, so it never needs an extension part.
void TDTAUS::AuftraggeberUebertragen() {
  const char* a = a_.constData();
  char* c = c_.data();
  for (const qsizetype begin : start_) {
    std::memcpy(c + begin + kCAuftraggeberBLZ, a + kABLZ, 8);
    std::memcpy(c + begin + kCAuftraggeberKonto, a + kAKonto, 10);
    std::memcpy(c + begin + kCAuftraggeber, a + kAName, kTextBreite);
  }
}

// Collects every reason for refusal before it changes the file, so a refused payment leaves
// records and sums as they were. satz_.Nummer decides the case: 0 appends, any other number
// replaces that record.
TSatzErgebnis TDTAUS::SatzUebernehmen() {
  TSatzErgebnis ergebnis;
  QStringList gruende;
  const tDTA_AktuellerDatensatz& s = satz_;
  const qsizetype vorhanden = qsizetype(start_.size());

  if (s.Nummer < 0 || s.Nummer > vorhanden)
    gruende << QStringLiteral("Den Satz Nr. %1 gibt es nicht (die Datei hat %2 Sätze).")
                   .arg(s.Nummer)
                   .arg(vorhanden);
  if (s.Nummer == 0 && anzahl_ >= kMaxAnzahl)
    gruende << QStringLiteral("Eine Datei fasst höchstens %1 Zahlungen.").arg(kMaxAnzahl);

  if (s.BLZ == 0)
    gruende << QStringLiteral("Die Bankleitzahl des Empfängers fehlt.");
  else if (!BLZErlaubt(s.BLZ))
    gruende << QStringLiteral(
                   "Die Bankleitzahl %1 des Empfängers ist ungültig (erlaubt: %2 bis %3).")
                   .arg(s.BLZ)
                   .arg(kBLZMin)
                   .arg(kBLZMax);

  // An account of zeros or blanks only has length 0 and counts as missing below.
  const Ziffernfolge konto = Ziffern(s.Kontonummer, 10);
  if (!konto.passt)
    gruende << QStringLiteral("Die Kontonummer %1 des Empfängers hat mehr als 10 Stellen.")
                   .arg(s.Kontonummer);
  else if (konto.laenge == 0)
    gruende << QStringLiteral("Die Kontonummer des Empfängers fehlt.");

  const char* schluessel = TextschluesselFeld(s.Textschluessel);
  if (!schluessel)
    gruende << QStringLiteral(
                   "Den Textschlüssel %1 gibt es nicht (erlaubt: 0, 1, 2, 3, 5, 8, 9, 10 und 11).")
                   .arg(s.Textschluessel);

  if (s.Kundennummer < 0 || s.Kundennummer > kMaxKundennummer)
    gruende << QStringLiteral("Die Kundennummer %1 passt nicht in 11 Stellen.").arg(s.Kundennummer);

  const int64_t betrag = s.InEuro ? s.BetragEuro : s.BetragDM;
  // Zero is judged after rounding: 0.0049 is stored as 49, gives 0 cents and is refused.
  const int64_t cent = Cent(betrag);
  if (betrag < 0)
    gruende << QStringLiteral("Der Betrag darf nicht negativ sein.");
  else if (cent > kMaxBetrag)
    gruende << QStringLiteral("Der Betrag %1 ist zu groß (höchstens %2).")
                   .arg(CentText(cent), CentText(kMaxBetrag));
  else if (cent == 0)
    gruende << QStringLiteral("Der Betrag ist 0,00.");

  // The sums as they would stand with this payment.
  int64_t altDM = 0, altEuro = 0, altKonto = 0, altBLZ = 0;
  // A number outside the file already has its reason by now but must not index start_. For a
  // replacement the old record's figures are read back, so they can be taken out of the sums.
  if (s.Nummer >= 1 && s.Nummer <= vorhanden) {
    const char* alt = c_.constData() + start_[size_t(s.Nummer - 1)];
    altDM = LiesZahl(alt + kCBetragDM, 11);
    altEuro = LiesZahl(alt + kCBetragEuro, 11);
    altKonto = LiesZahl(alt + kCKonto, 10);
    altBLZ = LiesZahl(alt + kCBLZ, 8);
  }
  const int64_t neuDM = summeDM_ - altDM + (s.InEuro ? 0 : cent);
  const int64_t neuEuro = summeEuro_ - altEuro + (s.InEuro ? cent : 0);
  // Tested only when nothing else is wrong, because a refused amount would make the sums
  // meaningless.
  if (gruende.isEmpty() && (neuDM > kMaxSumme || neuEuro > kMaxSumme))
    gruende << QStringLiteral("Die Summe der Beträge der Datei wäre größer als %1.")
                   .arg(CentText(kMaxSumme));

  if (!gruende.isEmpty()) {
    ergebnis.Grund = gruende.join(u'\n');
    return ergebnis;
  }

  // The record, laid out afresh from the payment and the A record. A text needs at most its main
  // field and every extension part; what goes beyond is only noted.
  constexpr qsizetype kTextMax = kTextBreite * (1 + kMaxTeile);
  char nameText[kTextMax], zweckText[kTextMax];
  bool nameMehr = false, zweckMehr = false;
  const qsizetype nameLaenge = TextForm(s.Empfaenger, nameText, kTextMax, nameMehr);
  const qsizetype zweckLaenge = TextForm(s.Verwendungszweck, zweckText, kTextMax, zweckMehr);
  // Room for the longest record, with all 15 extension parts.
  char satz[kCKonstant + 4 * kCBlock];
  std::memset(satz, ' ', sizeof satz);
  const char* a = a_.constData();
  satz[4] = 'C';
  PutZahl(satz + 5, 8, 0);
  PutZahl(satz + kCBLZ, 8, s.BLZ);
  PutZiffern(satz + kCKonto, 10, konto);
  // The customer number field has 13 characters: a zero, 11 digits and another zero, ending right
  // before the text key.
  satz[kCKundennummer] = '0';
  PutZahl(satz + kCKundennummer + 1, 11, s.Kundennummer);
  satz[kCKundennummer + 12] = '0';
  Put(satz + kCTextschluessel, schluessel, 5);
  // Both amount fields are always filled; the one of the currency not in use gets zeros, which
  // SummenBilden can add without asking for the currency.
  PutZahl(satz + kCBetragDM, 11, s.InEuro ? 0 : cent);
  std::memcpy(satz + kCAuftraggeberBLZ, a + kABLZ, 8);
  std::memcpy(satz + kCAuftraggeberKonto, a + kAKonto, 10);
  PutZahl(satz + kCBetragEuro, 11, s.InEuro ? cent : 0);
  PutText(satz + kCEmpfaenger, kTextBreite, nameText, nameLaenge);
  std::memcpy(satz + kCAuftraggeber, a + kAName, kTextBreite);
  PutText(satz + kCZweck, kTextBreite, zweckText, zweckLaenge);
  satz[kCWaehrung] = s.InEuro ? '1' : ' ';

  // The rest of the payee name, then of the purpose, in parts of 27 characters.
  int teile = 0;
  QStringList abgeschnitten;
  // Both calls share teile, so the name's parts come first and the purpose gets what is left of
  // the 15. A name of 60 characters puts 27 into the main field, 27 into part 1 and 6 into part 2.
  const auto erweitern = [&](const char* text, qsizetype laenge, bool mehr, const char* art,
                             const QString& was) {
    for (qsizetype from = kTextBreite; from < laenge; from += kTextBreite) {
      if (teile == kMaxTeile) {
        abgeschnitten << was;
        return;
      }
      char* teil = satz + TeilOffset(++teile);
      Put(teil, art, 2);
      PutText(teil + 2, kTextBreite, text + from, laenge - from);
    }
    // Reached only when the loop did not already note the text, so it is named once.
    if (mehr) abgeschnitten << was;
  };
  erweitern(nameText, nameLaenge, nameMehr, "01", QStringLiteral("Empfänger"));
  erweitern(zweckText, zweckLaenge, zweckMehr, "02", QStringLiteral("Verwendungszweck"));
  // Counts the bytes in use, not those stored: 3 parts give 187 + 87 = 274, while the record takes
  // up 384.
  PutZahl(satz + kCLaenge, 4, 187 + 29 * teile);
  PutZahl(satz + kCAnzahlTeile, 2, teile);
  if (!abgeschnitten.isEmpty())
    ergebnis.Hinweis =
        QStringLiteral("Der Text ist länger als 15 Erweiterungsteile fassen; %1 wurde gekürzt.")
            .arg(abgeschnitten.join(QStringLiteral(" und ")));

  const qsizetype laenge = CLaenge(teile);
  if (s.Nummer == 0) {
    // The offset is noted before the append, while the size of c_ is still the new record's
    // beginning.
    start_.push_back(c_.size());
    c_.append(satz, laenge);
    // The payment now has a number, so taking it over again replaces this record instead of adding
    // a second one.
    satz_.Nummer = int(start_.size());
    ++anzahl_;
  } else {
    const size_t index = size_t(s.Nummer - 1);
    const qsizetype begin = start_[index];
    // Measured before the replacement, because SatzEnde relies on offsets that still match c_.
    const qsizetype altLaenge = SatzEnde(qsizetype(index)) - begin;
    c_.replace(begin, altLaenge, satz, laenge);
    // Going from 2 to 3 parts lengthens the record from 256 to 384 bytes, so the later ones start
    // 128 bytes further on.
    if (laenge != altLaenge)
      for (size_t i = index + 1; i < start_.size(); ++i) start_[i] += laenge - altLaenge;
  }
  summeDM_ = neuDM;
  summeEuro_ = neuEuro;
  // Read back from the laid-out record, so the sum counts exactly the digits the file carries.
  summeKonten_ += LiesZahl(satz + kCKonto, 10) - altKonto;
  summeBLZ_ += s.BLZ - altBLZ;
  SchreibeE();
  ergebnis.Uebernommen = true;
  return ergebnis;
}

void TDTAUS::SummenBilden() {
  // Counts everything anew from the stored records, independent of the running values
  // SatzUebernehmen keeps.
  anzahl_ = qsizetype(start_.size());
  summeDM_ = summeEuro_ = summeKonten_ = summeBLZ_ = 0;
  const char* c = c_.constData();
  for (const qsizetype begin : start_) {
    summeDM_ += LiesZahl(c + begin + kCBetragDM, 11);
    summeEuro_ += LiesZahl(c + begin + kCBetragEuro, 11);
    summeKonten_ += LiesZahl(c + begin + kCKonto, 10);
    summeBLZ_ += LiesZahl(c + begin + kCBLZ, 8);
  }
  SchreibeE();
}

QByteArray TDTAUS::Inhalt() const {
  QByteArray out;
  out.reserve(a_.size() + c_.size() + e_.size());
  out.append(a_).append(c_).append(e_);
  return out;
}

bool TDTAUS::InStreamSchreiben(QIODevice& device) const {
  // Written in file order. A short write stops at once with false, and what came before it may
  // already be on the device.
  for (const QByteArray* teil : {&a_, &c_, &e_})
    if (device.write(*teil) != teil->size()) return false;
  return true;
}

}  // namespace receivables
