/*
 * Turns the records of each list kind into list rows: it fills the key fields a page starts from,
 * decides which records show, builds the row text and names the tab stops. WriteStartKey only sets
 * fields in the access; Qualifies then judges the record the access stands on and, for some kinds,
 * steps on in the scan direction until one fits. FormatRow reads the accepted record without
 * moving. The caller's status goes through Qualifies by reference, 0 meaning that a record was
 * read. Kind X alone keeps state between calls, the last listed group, so it depends on
 * ForgetGroup and on the order of the scan.
 */
#include "RecordListKinds.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "ConvertError.h"
#include "OrderStates.h"
#include "VAccess.h"
#include "WKConvertDate.h"

namespace {

// Characters of a start key that reach a key field; WriteStartKey drops the rest.
constexpr int kMaxKey = 128;
// Characters of a finished row, counted with the tabs between its columns.
constexpr int kMaxRow = 128;

// Takes integers, floats and booleans as a number. Any other value, text included, gives 0 and is
// not parsed, so a caller that must tell "no value" from 0 has to look at the field's text first,
// as OrderState does.
double NumberOf(const TVAccess& access, const char* field) {
  const TFieldValue value = access.FieldValue(field);
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* i = std::get_if<int64_t>(&value)) return double(*i);
  if (const auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  return 0;
}

QString Trimmed(const TVAccess& access, const char* field) {
  return FieldString(access, field).trimmed();
}

// Compares the whole untrimmed text, so "A " does not match A. A letter of 0 would be compared as
// a one-character text, not as an empty one; callers with an optional filter therefore test it for
// 0 first.
bool Is(const TVAccess& access, const char* field, char letter) {
  return FieldString(access, field) == QString(QChar(letter));
}

void Put(TVAccess& access, const char* field, const QString& text) {
  access.SetFieldValue(field, text.toStdString());
}

// Far beyond every amount and day number, and still a 6-byte real.
constexpr double kFarNumber = 1e38;

// The key text; for a float field that is to hold the far end, a number behind every record.
void PutKey(TVAccess& access, const char* field, const QString& key) {
  // The far key is recognised by its exact text, so this must be tested before the key is written
  // as text; a float field cannot hold those letters.
  if (key == FarListKey() && access.FieldType(field) == TFieldType::ftFloat) {
    access.SetFieldValue(field, kFarNumber);
    return;
  }
  Put(access, field, key);
}

QString Letter(char c) {
  return QString(QChar(c));
}

// A column listed as the date of a field.
QString DateOf(const TVAccess& access, const char* field) {
  return DayNumberText(NumberOf(access, field));
}

// Puts one tab between neighbouring columns. An empty column keeps its tab, so the columns after
// it stay on their own tab stops: "a", "", "c" gives a, two tabs, c.
QString Join(std::initializer_list<QString> columns) {
  QString row;
  bool first = true;
  for (const QString& c : columns) {
    if (!first) row += u'\t';
    row += c;
    first = false;
  }
  return row;
}

// Name (kinds A, a, w): Anrede or Bezeichn by the firm setting, trimmed, else the customer's key;
// 21 characters.
QString DocumentName(const TVAccess& access, const TListKindState& state) {
  QString name = Trimmed(access, state.AnredeAsName ? "Anrede" : "Bezeichn");
  if (name.isEmpty()) name = FieldString(access, "KundenKey");
  return name.left(21);
}

// Fills up to 11 characters, the length of "W.-Rechnung" and "Rep.-Rechn."; "Auftrag" gets four
// blanks. Longer text is not cut.
QString Padded(const QString& text) {
  return text.leftJustified(11);
}

// The order of the tests is the rule: the furthest stage of a document wins. A record with both an
// offer and an order number shows "Auftrag", and once it has an invoice number it shows
// "Rechnung". KennZ w is settled first and never reaches the later tests; a record that fits none
// of them shows its date.
QString DocumentStatus(const TVAccess& access) {
  const QString kennz = FieldString(access, "KennZ");
  const bool invoice = !Trimmed(access, "RechnNr").isEmpty();
  if (kennz == u"w")
    return invoice ? QStringLiteral("W.-Rechnung") : "W.-" + FieldString(access, "Datum");
  // A TRechNr above 1 counts as an invoice even while RechnNr is blank. IsOpenOffer draws the same
  // border from the other side by accepting 0 to 1 only.
  if (invoice || NumberOf(access, "TRechNr") > 1)
    return kennz == u"r" ? QStringLiteral("Rep.-Rechn.") : Padded(QStringLiteral("Rechnung"));
  if (!Trimmed(access, "AuftragsNr").isEmpty()) return Padded(QStringLiteral("Auftrag"));
  if (!Trimmed(access, "AngebotsNr").isEmpty()) return Padded(QStringLiteral("Angebot"));
  if (!Trimmed(access, "GutSchrNr").isEmpty()) return Padded(QStringLiteral("Gutschrift"));
  if (kennz == u"T") return Padded(QStringLiteral("Tagelohn"));
  return FieldString(access, "Datum");
}

QString OrderState(const TVAccess& access) {
  // An empty field must leave the column empty; without this test a missing state could be passed
  // on as state 0.
  if (FieldString(access, "BStatus").isEmpty()) return {};
  return OrderStateText(int(NumberOf(access, "BStatus")));
}

// The formula as shown: the bytes that stand for SQRT, Pi, D and W in the stored text. They are
// read from the field's own bytes, since the converter gives B9 and D5 both as "?".
QString Formula(const TVAccess& access) {
  const std::string_view data = access.FieldData(access.FieldIndex("Formel"));
  if (data.empty()) return {};
  // The first byte of the field is the length of the text. It is limited to the bytes that really
  // follow, so a length of 200 in a field of 81 bytes takes 80.
  const std::string_view bytes =
      data.substr(1, std::min<size_t>(static_cast<uint8_t>(data[0]), data.size() - 1));
  QString text;
  size_t start = 0;
  // Converts the ordinary bytes from start up to end in one piece and appends them. An empty run,
  // as between two neighbouring symbol bytes, adds nothing.
  const auto flush = [&](size_t end) {
    if (end > start)
      text += QString::fromStdString(
          access.Converter().FromData(std::string(bytes.substr(start, end - start))));
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char* shown = nullptr;
    switch (static_cast<uint8_t>(bytes[i])) {
      case 0xB9:
        shown = "SQRT";
        break;
      case 0xD2:
        shown = "Pi";
        break;
      case 0xD3:
        shown = "D";
        break;
      case 0xD5:
        shown = "W";
        break;
      default:
        // An ordinary byte continues the for loop and leaves the current run open for a later
        // flush.
        continue;
    }
    // The run before the symbol must be written first to keep the order. For the bytes 2, *, D2
    // this appends "2*", then "Pi" follows and the next run starts at index 3.
    flush(i);
    text += QString::fromLatin1(shown);
    start = i + 1;
  }
  // Writes what follows the last symbol, or the whole text if there was none.
  flush(bytes.size());
  return text;
}

// Kind a: FAELLIG gives the list's due date.
bool IsDue(const TVAccess& access, const QDate& dueDate) {
  const QString text = Trimmed(access, "FAELLIG").left(10);
  // A date mask that was never filled in trims down to ".  ." and counts as no date, as does an
  // empty field.
  if (text.isEmpty() || text == u".  .") return false;
  TWKConvertDate date;
  try {
    date.SetAsString(text);
  } catch (const EConvertError&) {
    return false;
  }
  // Day 0 stands for no date. An invalid due date matches no record, so kind a then stays empty.
  if (date.AsDate() == 0 || !dueDate.isValid()) return false;
  // Day numbers count from 30.12.1899. The floor drops a time of day, so any time on the due day
  // matches.
  return QDate(1899, 12, 30).addDays(qint64(std::floor(date.AsDate()))) == dueDate;
}

// Open offers of kind A (filter '-', variant 1).
bool IsOpenOffer(const TVAccess& access) {
  const double t = NumberOf(access, "TRechNr");
  const QString kennz = FieldString(access, "KennZ");
  return Trimmed(access, "RechnNr").isEmpty() && Trimmed(access, "AuftragsNr").isEmpty() &&
         t >= 0 && t <= 1 && (kennz == u"K" || kennz == u"A");
}

// Open orders of kind A (filter '-', variant 2).
bool IsOpenOrder(const TVAccess& access) {
  return Trimmed(access, "RechnNr").isEmpty() && !Trimmed(access, "AuftragsNr").isEmpty();
}

// Moves one record in the direction of the scan and stores the outcome in the caller's status,
// which must be tested before the record is looked at again.
void Step(TVAccess& access, int16_t& status, TListScan scan) {
  status = scan == TListScan::Forward ? access.GetNext() : access.GetPrevious();
}

}  // namespace

// A text meant to lie behind the real keys, used to start at the far end. PutKey compares against
// exactly this text, so both have to come from here.
QString FarListKey() {
  return QString(40, QChar(0xDC));
}

QString FieldString(const TVAccess& access, const char* field) {
  return QString::fromStdString(access.FieldText(field));
}

// Day 0, non-finite values and numbers more than 3 million days from the base give an empty text,
// which also covers the far number of PutKey. 36526.75 gives "01.01.2000"; the fraction is
// dropped.
QString DayNumberText(double dayNumber) {
  if (!std::isfinite(dayNumber) || dayNumber == 0 || std::fabs(dayNumber) > 3e6) return {};
  return QDate(1899, 12, 30).addDays(qint64(std::floor(dayNumber))).toString(u"dd.MM.yyyy");
}

// Writes a number with five significant digits, a decimal comma and two decimals: 1234.5 gives
// "1234,50". From 100000 on it changes to an exponent: 123456 gives "1,2346E5". Infinity and NaN
// are left to QString::number, and 0 is answered early because it has no logarithm.
QString FixedPrecision5(double value) {
  if (!std::isfinite(value)) return QString::number(value);
  if (value == 0) return QStringLiteral("0,00");
  // Five significant digits as an integer mantissa, then the decimals rounded half up on those
  // digits, as a decimal number is rounded.
  int exponent = int(std::floor(std::log10(std::fabs(value))));
  // Scales the value so that its five leading digits stand before the point: 1234.5 has exponent 3
  // and becomes 12345, 0.126 has exponent -1 and becomes 12600.
  long long mantissa = std::llround(std::fabs(value) * std::pow(10.0, 4 - exponent));
  // Rounding can carry into a sixth digit: 99999.7 becomes 100000. It is brought back to 10000
  // with exponent 5, so the test below sees the new size and the result is "1E5".
  if (mantissa >= 100000) {
    mantissa = (mantissa + 5) / 10;
    ++exponent;
  }
  const QString sign = value < 0 ? QStringLiteral("-") : QString();
  if (exponent >= 5) {
    QString digits = QString::number(mantissa);
    while (digits.size() > 1 && digits.endsWith(u'0')) digits.chop(1);
    const QString fraction = digits.mid(1);
    return sign + digits.left(1) + (fraction.isEmpty() ? QString() : u',' + fraction) + u'E' +
           QString::number(exponent);
  }
  // The mantissa now has this many digits behind the comma; the exponent is at most 4 here, so the
  // count is not negative.
  int decimals = 4 - exponent;
  if (decimals > 2) {
    long long divisor = 1;
    for (int i = 2; i < decimals; ++i) divisor *= 10;
    // Adding half the divisor rounds half up. For 0.126 there are 5 decimals, the divisor is 1000,
    // and (12600 + 500) / 1000 gives 13, shown as "0,13".
    mantissa = (mantissa + divisor / 2) / divisor;
    decimals = 2;
  }
  QString digits = QString::number(mantissa);
  // Fills up to two decimals: 12345 with none becomes 1234500 and shows as "12345,00".
  if (decimals < 2) digits += QString(2 - decimals, u'0');
  // At least three digits are needed so that one remains before the comma: "13" becomes "013".
  digits = digits.rightJustified(3, u'0');
  const QString text = digits.left(digits.size() - 2) + u',' + digits.right(2);
  // A value rounded away to nothing loses its sign, so -0.004 shows "0,00" and not "-0,00".
  return mantissa == 0 ? text : sign + text;
}

// Sets the key fields that belong to the kind and variant, together with the leading letter where
// the kind has one. It neither reads nor positions; that is up to the caller. A variant without a
// key field writes no start key, and an unknown kind writes nothing at all.
void TRecordListKind::WriteStartKey(TVAccess& access, const TListKindState& s,
                                    const QString& startKey) {
  const QString key = startKey.left(kMaxKey);
  const int v = s.Variant;
  // The filter '-' is not a KennZ value but asks for open offers or orders, which QualifiesA
  // tests; it must not get into the key.
  const bool filter = s.Filter != 0 && s.Filter != '-';
  switch (s.Kind) {
    case 'A':
    case 'a':
    case 'w': {
      static const char* const kNumbers[] = {"AngebotsNr", "AuftragsNr", "RechnNr"};
      if (v == 0 || v == 4) {
        if (filter) Put(access, "KennZ", Letter(s.Filter));
        PutKey(access, v == 0 ? "Key" : "KundenKey", key);
      } else if (v >= 1 && v <= 3) {
        PutKey(access, kNumbers[v - 1], key);
      } else if (v >= 5 && v <= 7) {
        static const char* const kFields[] = {"KundenKey", "Key", "Baustelle"};
        QString text = key;
        // Backwards the start has to lie behind every key that begins with the typed text, not in
        // front of them. "ab" is therefore followed by 30 high letters.
        if (s.Direction == '-') text += QString(30, QChar(0xDC));
        PutKey(access, kFields[v - 5], text);
        if (v == 5 && filter) Put(access, "KennZ", Letter(s.Filter));
      }
      break;
    }
    case 'B': {
      static const char* const kFields[] = {"BestellNr", "KommNr",     "LiefNr",
                                            "Termin",    "Zustaendig", "Liefername1"};
      if (v >= 0 && v <= 5) PutKey(access, kFields[v], key);
      break;
    }
    case 'D':
    case 'K':
    case 'P': {
      static const char* const kFields[] = {"Konto", "Key", "Strasse", "Ort"};
      Put(access, "KZ", Letter(s.Kind));
      if (v >= 0 && v <= 3) PutKey(access, kFields[v], key);
      break;
    }
    case 'F':
    case 'G':
      if (v == 0) PutKey(access, s.Kind == 'F' ? "F_Konto" : "G_Konto", key);
      if (v == 1) PutKey(access, "Key", key);
      break;
    case 'H':
    case 'O':
    case 'T':
      Put(access, "KZ", s.Filter ? Letter(s.Filter) : QString());
      if (v == 0) PutKey(access, "Konto", key);
      if (v == 1) PutKey(access, "Key", key);
      break;
    case 'L':
    case 'S':
      if (v == 0) PutKey(access, s.Kind == 'L' ? "Konto" : "L_Konto", key);
      if (v == 1) PutKey(access, "Key", key);
      break;
    case 'M': {
      static const char* const kFields[] = {"M_Konto", "Key", "Lagerplatz", "EAN"};
      if (v >= 0 && v <= 3) PutKey(access, kFields[v], key);
      break;
    }
    case 'R': {
      static const char* const kFields[] = {"LAGERNR", "L_Konto",  "LAGERKEY",
                                            "L_Konto", "LAGERORT", "LAGERNAME"};
      if (v >= 0 && v <= 5) PutKey(access, kFields[v], key);
      break;
    }
    case 'X':
      Put(access, "Kennung", QStringLiteral("D"));
      Put(access, "Naechst", QStringLiteral("1"));
      PutKey(access, "Pos_Konto", key);
      break;
    case 's': {
      static const char* const kFields[] = {"Artikelnr", "Bez1", "Seriennummer", "HerstellerNr",
                                            "LiefDatum"};
      if (v >= 0 && v <= 4) PutKey(access, kFields[v], key);
      break;
    }
    default:
      break;
  }
}

// Has to come before a scan that does not continue the last one; otherwise the first run could be
// taken for one already listed and be skipped.
void TRecordListKind::ForgetGroup() {
  haveGroup_ = false;
  groupKonto_.clear();
  groupLieferNr_.clear();
}

void TRecordListKind::TakeGroup(const TVAccess& access) {
  // The flag is needed beside the two texts because a run may have both fields empty, which would
  // look like no group at all.
  haveGroup_ = true;
  groupKonto_ = FieldString(access, "Pos_Konto");
  groupLieferNr_ = FieldString(access, "LieferNr");
}

// Returns true with the access on a record to be listed, which may lie beyond the one it was
// called on. On false, a status of 0 means that the rules of the kind end the list here, any other
// status that the access delivered no further record.
bool TRecordListKind::Qualifies(TVAccess& access, const TListKindState& s, int16_t& status,
                                TListScan scan) {
  switch (s.Kind) {
    case 'D':
    case 'H':
    case 'K':
    case 'P':
      for (;;) {
        // Another KZ ends the list instead of being stepped over, and it is tested again after
        // each step, so skipping staff records cannot run into another kind's records.
        if (status != 0 || !Is(access, "KZ", s.Kind)) return false;
        // The staff filter holds for every page, not only for the first one.
        if (s.Kind == 'P' && s.MArtFilter && FieldString(access, "MArt").toUpper() != u"M") {
          Step(access, status, scan);
          continue;
        }
        return true;
      }
    case 'O':
      return status == 0 && Is(access, "KZ", 'F');
    case 'R': {
      static const char* const kFields[] = {"LAGERNR", "L_Konto",  "LAGERKEY",
                                            "L_Konto", "LAGERORT", "LAGERNAME"};
      if (status != 0 || s.Variant < 0 || s.Variant > 5) return false;
      return FieldString(access, kFields[s.Variant]) == s.StartKey;
    }
    case 'T':
      // Compares KZ with the same text that WriteStartKey wrote: without a filter character the
      // field must be empty.
      return status == 0 && FieldString(access, "Konto") == s.StartKey &&
             FieldString(access, "KZ") == (s.Filter ? Letter(s.Filter) : QString());
    case 'w':
      // Without a filter character nothing is stepped over.
      while (status == 0 && s.Filter != 0 && !Is(access, "KennZ", s.Filter))
        Step(access, status, scan);
      return status == 0;
    case 'a': {
      const bool filter = s.Filter != 0;
      while (status == 0 && !IsDue(access, s.DueDate)) {
        const QString kennz = FieldString(access, "KennZ");
        // With any filter character set, a KennZ other than A or K ends the search; the character
        // itself is not compared. Without one the search runs on until a due record is found or
        // the access reports an end.
        if (filter && kennz != u"A" && kennz != u"K") break;
        Step(access, status, scan);
      }
      // The loop can also stop on a record that is not due, so the date has to be tested once
      // more.
      return status == 0 && IsDue(access, s.DueDate);
    }
    case 'X':
      return QualifiesX(access, status, scan);
    case 'A':
      return QualifiesA(access, s, status, scan);
    default:
      return status == 0;
  }
}

// One row per run of records with equal Pos_Konto and LieferNr, showing the run's first record in
// key order whichever way the scan runs: forwards a run is entered at its first record, backwards
// at its last, from which the scan walks back to the first and reads it again.
bool TRecordListKind::QualifiesX(TVAccess& access, int16_t& status, TListScan scan) {
  auto sameGroup = [&] {
    return haveGroup_ && FieldString(access, "Pos_Konto") == groupKonto_ &&
           FieldString(access, "LieferNr") == groupLieferNr_;
  };
  auto isText = [&] { return status == 0 && Is(access, "Kennung", 'D'); };
  if (!isText()) return false;
  // The access may still stand in the run listed last, whose remaining records must not give a
  // second row.
  if (sameGroup()) {
    while (isText() && sameGroup()) Step(access, status, scan);
    if (!isText()) return false;
  }
  // With the records a1 a2 b1 b2 and a backward scan on b2, the walk passes b1, stops at a2 and
  // goes back to b1, so the row matches the one of a forward scan.
  if (scan == TListScan::Backward) {
    const QString konto = FieldString(access, "Pos_Konto");
    const QString lieferNr = FieldString(access, "LieferNr");
    uint32_t first = access.Position();
    for (;;) {
      Step(access, status, scan);
      if (!isText() || FieldString(access, "Pos_Konto") != konto ||
          FieldString(access, "LieferNr") != lieferNr)
        break;
      first = access.Position();
    }
    access.SetPosition(first);
    // Replaces the status of the step that went too far. Without it the first run of the file
    // would be lost, as walking back from it ends with a non-zero status.
    status = access.GetDirect();
    if (status != 0) return false;
  }
  TakeGroup(access);
  return true;
}

// The tests run again on every record a scan reaches, so a record stepped to is held to the same
// rules as the one the scan began with.
bool TRecordListKind::QualifiesA(TVAccess& access, const TListKindState& s, int16_t& status,
                                 TListScan scan) {
  const bool filter = s.Filter != 0 && s.Filter != '-';
  for (;;) {
    if (status != 0) return false;
    const QString kennz = FieldString(access, "KennZ");
    // A different KennZ ends the list, while the tests below only pass over a single record.
    if (filter && kennz != Letter(s.Filter)) return false;
    bool stepOver = false;
    if (s.Variant == 2 && Trimmed(access, "AuftragsNr").isEmpty()) stepOver = true;
    // Day-wage projects never show in this list.
    if (kennz == u"T") stepOver = true;
    if (s.Filter == '-' && s.Variant == 1 && !IsOpenOffer(access)) stepOver = true;
    if (s.Filter == '-' && s.Variant == 2 && !IsOpenOrder(access)) stepOver = true;
    if (!stepOver) return true;
    Step(access, status, scan);
  }
}

// Builds the columns in the order of the key being listed, the sort column first in most layouts.
// Variants without a layout leave the text empty. Ident receives the account for kinds F, G, L, M
// and S only.
TListRow TRecordListKind::FormatRow(const TVAccess& a, const TListKindState& s) {
  auto f = [&](const char* field) { return FieldString(a, field); };
  const int v = s.Variant;
  TListRow row;
  QString& t = row.Text;
  switch (s.Kind) {
    case 'A':
    case 'a':
    case 'w': {
      const QString name = DocumentName(a, s);
      const QString status = DocumentStatus(a);
      if (v >= 1 && v <= 3) {
        static const char* const kNumbers[] = {"AngebotsNr", "AuftragsNr", "RechnNr"};
        t = Join({f(kNumbers[v - 1]), name, f("Strasse"), status});
      } else if (v == 4) {
        t = Join({name, f("Strasse"), status});
      } else if (v == 7) {
        // Variant 7 sorts by Baustelle and shows it in place of the street; variants 0, 5 and 6
        // share the layout below, with the key first.
        t = Join({f("Baustelle"), f("Key"), name, status});
      } else {
        t = Join({f("Key").trimmed().leftJustified(11), name, f("Strasse"), status});
      }
      break;
    }
    case 'B': {
      const QString bez = f("BEZ1").left(35);
      const QString state = OrderState(a);
      switch (v) {
        case 0:
          t = Join({f("BestellNr"), f("KommNr"), f("LiefNr"), DateOf(a, "Anlage"), bez, state});
          break;
        case 1:
          t = Join({f("KommNr"), f("BestellNr"), f("LiefNr"), DateOf(a, "Anlage"), bez, state});
          break;
        case 2:
          t = Join({f("LiefNr"), f("BestellNr"), f("KommNr"), DateOf(a, "Anlage"), bez, state});
          break;
        case 3:
          t = Join({DateOf(a, "Termin"), f("LiefNr"), f("BestellNr"), f("KommNr"), bez, state});
          break;
        case 4:
          t = Join({f("Zustaendig"), f("LiefNr"), f("BestellNr"), f("KommNr"), bez, state});
          break;
        case 5:
          t = Join({f("Liefername1"), f("LiefNr"), f("BestellNr"), f("KommNr"), bez, state});
          break;
      }
      break;
    }
    case 'D':
    case 'K':
    case 'P':
      switch (v) {
        case 0:
          t = Join({f("Konto"), f(s.AnredeAsName ? "Anrede" : "Bezeichn"), f("Strasse"), f("Ort")});
          break;
        case 1:
          t = Join({f("Key"), f("Bezeichn"), f("Strasse"), f("Ort")});
          break;
        case 2:
          t = Join({f("Strasse"), f("Konto"), f("Bezeichn"), f("Ort")});
          break;
        case 3:
          t = Join({f("Ort"), f("Konto"), f("Bezeichn"), f("Strasse")});
          break;
      }
      break;
    case 'F':
    case 'G': {
      const char* account = s.Kind == 'F' ? "F_Konto" : "G_Konto";
      row.Ident = f(account);
      if (v == 0) t = Join({f(account), f("Key"), f("Bezeichn"), f("Bez2")});
      if (v == 1) t = Join({f("Key"), f(account), f("Bezeichn"), f("Bez2")});
      break;
    }
    case 'H':
    case 'O':
      if (v == 0) t = Join({f("Konto"), f("Bezeichnung"), Formula(a)});
      if (v == 1) t = Join({f("Key"), f("Bezeichnung"), Formula(a)});
      break;
    case 'L': {
      row.Ident = f("Konto");
      const QString total = u' ' + FixedPrecision5(NumberOf(a, "Gesamt"));
      if (v == 0) t = Join({f("Konto"), f("Key"), f("Bezeichn"), total});
      if (v == 1) t = Join({f("Key"), f("Konto"), f("Bezeichn"), total});
      break;
    }
    case 'M':
      row.Ident = f("M_Konto");
      switch (v) {
        case 0:
          t = Join({f("M_Konto"), f("Key"), f("Bezeichn"), f("Bez2")});
          break;
        case 1:
          t = Join({f("Key"), f("M_Konto"), f("Bezeichn"), f("Bez2")});
          break;
        case 2:
          t = Join({f("Lagerplatz"), f("M_Konto"), f("Key"), f("Bezeichn")});
          break;
        case 3:
          t = Join({f("EAN"), f("M_Konto"), f("Key"), f("Bezeichn")});
          break;
        case 99:
          t = Join({f("M_Konto"), f("Bezeichn") + u' ' + f("Bez2")});
          break;
      }
      break;
    case 'R':
      if (v == 2) t = Join({f("LagerNr"), f("L_Konto"), f("LagerName")});
      if (v == 4 || v == 5) t = Join({f("L_Konto"), f("LagerName"), f("LagerOrt")});
      if (v == 0 || v == 1 || v == 3) t = Join({f("LagerName"), f("LagerNr"), f("L_Konto")});
      break;
    case 'S':
      row.Ident = f("L_Konto");
      if (v == 0) t = Join({f("L_Konto"), f("Key"), f("Bezeichn"), f("Bez2")});
      if (v == 1) t = Join({f("Key"), f("L_Konto"), f("Bezeichn"), f("Bez2")});
      if (v == 99) t = Join({f("L_Konto"), f("Bezeichn") + u' ' + f("Bez2")});
      break;
    case 'T':
      if (v == 0) t = Join({f("Textname"), f("Datum"), f("Konto")});
      break;
    case 'X':
      t = Join({f("Pos_Konto"), f("Line1"), f("Line2"), f("Line3")});
      break;
    case 's':
      switch (v) {
        case 0:
          t = Join({f("Artikelnr"), f("Bez1"), DateOf(a, "LiefDatum"), f("Bestellnr")});
          break;
        case 1:
          t = Join({f("Bez1"), f("Artikelnr"), DateOf(a, "LiefDatum"), f("Bestellnr")});
          break;
        case 2:
          t = Join({f("Seriennummer"), f("Bez1"), f("Artikelnr"), f("Bestellnr")});
          break;
        case 3:
          t = Join({f("HerstellerNr"), f("Bez1"), f("Artikelnr"), DateOf(a, "LiefDatum")});
          break;
        case 4:
          t = Join({DateOf(a, "LiefDatum"), f("Bez1"), f("Artikelnr"), f("Bestellnr")});
          break;
      }
      break;
    default:
      break;
  }
  // Cuts after joining, so a long early column can push later ones out of the row altogether.
  t.truncate(kMaxRow);
  return row;
}

// Gives the stops that fit the columns of FormatRow, so a changed column order there needs a look
// here. Several kinds take variant -1 like 0. A combination without stops returns nullopt, which a
// caller can tell from an empty list.
std::optional<std::vector<int>> TRecordListKind::TabStops(char kind, int16_t v) {
  using Stops = std::vector<int>;
  switch (kind) {
    case 'A':
    case 'a':
    case 'w':
      return v == 7 ? Stops{75, 120, 242} : Stops{49, 138, 252};
    case 'B':
      if (v >= 0 && v <= 4) return Stops{40, 80, 120, 160, 310};
      if (v == 5) return Stops{80, 120, 160, 200, 310};
      break;
    case 'D':
    case 'K':
    case 'P':
      if (v == -1 || v == 0) return Stops{25, 130, 240};
      if (v == 1) return Stops{25, 140, 240};
      if (v == 2 || v == 3) return Stops{120, 145, 185, 270};
      break;
    case 'F':
    case 'G':
    case 'S':
      if (v == -1 || v == 0) return Stops{0, 65, 190};
      if (v == 1) return Stops{0, 135, 200};
      if (v == 99) return Stops{0, 65};
      break;
    case 'H':
    case 'O':
      return Stops{30, 100, 150};
    case 'L':
      if (v == -1 || v == 0) return Stops{0, 35, 120, 200};
      if (v == 1) return Stops{0, 90, 120, 200};
      break;
    case 'M':
      if (v == -1 || v == 0) return Stops{0, 65, 190};
      if (v == 1) return Stops{0, 135, 200};
      if (v == 2) return Stops{0, 65, 170};
      if (v == 3) return Stops{0, 50, 100, 180};
      if (v == 99) return Stops{0, 65};
      break;
    case 'R':
      if (v >= -1 && v <= 5) return Stops{0, 100, 150};
      break;
    case 'T':
      if (v == -1 || v == 0) return Stops{0, 120, 190};
      break;
    case 'X':
      return Stops{80};
    case 's':
      if (v == 1) return Stops{0, 120, 160, 200};
      if (v == 2 || v == 3) return Stops{0, 60, 180, 210};
      if (v == -1 || v == 0 || v == 4) return Stops{0, 40, 160, 200};
      break;
    default:
      break;
  }
  return std::nullopt;
}
