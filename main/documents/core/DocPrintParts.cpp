/*
 * Reads a position's parts-list lines, prices them, and builds its measurement text and the long
 * texts of its parts-list items. The position view supplies the keys for each read, so it must
 * stand on the wanted record before a call. NextPartsListLine moves the parts view, and
 * PartsListLinePrice then prices whatever record that view holds, leaving the copper results for
 * their getters. AppendPartsListLongTexts runs the same line walk itself, so it also moves the
 * parts view and the line counter.
 */
#include "documents/core/DocPrintParts.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <cmath>
#include <string>

#include "ControllArithmetic.h"
#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "RtfReader.h"
#include "VAccess.h"
#include "calc/core/MeasurementLanguage.h"
#include "projectdata/core/FieldReads.h"
#include "texteditors/TextStore.h"

namespace print {

namespace {

const QString kPartialHeader = QStringLiteral("Teilaufmaß: ");
// One more than this, 41, serves as the number of a partial measurement that no run from 0 to 40
// asks for.
constexpr int kMaxPartials = 40;

using projects::fields::Text;

double Number(const TVAccess& view, const std::string& field) {
  return controll::NumberOf(view, field);
}

// Only a converted amount is rounded here; without the option or with a rate of 0 the value
// returns as it came, which also keeps the division from a zero rate.
double Euro(const PartsRun& run, double value) {
  if (!run.euro || run.euroRate == 0) return value;
  return TControllKeys::Round2(value / run.euroRate);
}

// The key fields of the position's numbers as the parts-list and measurement keys hold them.
struct PositionKey {
  // The fields are trimmed before being brought to key width, since the number is matched as a key
  // and stray blanks would change it. KOMMNR and LOSNR go through LeftJustify, TITELNR and POSNR
  // through JustifyKey; mixing them up would make the reads miss.
  QString kommNr, losNr, titelNr, posNr;
  explicit PositionKey(const TVAccess& position)
      : kommNr(TControllKeys::LeftJustify(Text(position, "KOMMNR").trimmed(), 10)),
        losNr(TControllKeys::LeftJustify(Text(position, "LOSNR").trimmed(), 2)),
        titelNr(TControllKeys::JustifyKey(Text(position, "TITELNR").trimmed(), 10)),
        posNr(TControllKeys::JustifyKey(Text(position, "POSNR").trimmed(), 10)) {}
};

void Set(TVAccess& view, const char* field, const QString& value) {
  view.SetFieldValue(field, value.toStdString());
}

// A line of its own at the end of doc.
void AppendLine(QTextDocument& doc, const QString& line) {
  // An empty document already has one block, so the first line goes into it; a new block there
  // would leave an empty line on top.
  QTextCursor cursor(&doc);
  cursor.movePosition(QTextCursor::End);
  if (!doc.isEmpty()) cursor.insertBlock();
  cursor.insertText(line);
}

// Appends the content of source at the end of destination, as rich text.
void AppendRich(const QTextDocument& source, QTextDocument& destination) {
  if (source.isEmpty()) return;
  QTextCursor cursor(&destination);
  cursor.movePosition(QTextCursor::End);
  cursor.insertFragment(QTextDocumentFragment(&source));
}

// Source and destination must be two documents, as the destination is cleared before the source is
// read.
void CopyInto(const QTextDocument& source, QTextDocument& destination) {
  destination.clear();
  AppendRich(source, destination);
}

// The digits right after the header mark; -1 when none follow.
int PartialNumber(const QString& line) {
  // The line must contain the header, as the caller checks. In "___Teilaufmaß: 3___" the header
  // starts at 3 and is 12 characters long, so the digits run from 15 to 16 and give 3.
  const qsizetype at = line.indexOf(kPartialHeader);
  qsizetype end = at + kPartialHeader.size();
  while (end < line.size() && line[end].isDigit()) ++end;
  const qsizetype from = at + kPartialHeader.size();
  if (end == from) return -1;
  bool ok = false;
  const int n = line.mid(from, end - from).toInt(&ok);
  // Digits too many for an int count as a number above the limit, not as a missing one.
  return ok ? n : kMaxPartials + 1;
}

// The result as a measurement line sum: fixed with decimals, at most 10 significant digits.
QString ResultText(double value, int decimals) {
  // Integer digits take precedence over decimals: 123456789.5 has 9, so of 2 wanted decimals 1 is
  // shown. Values below 1 count as one digit, which also keeps zero away from the logarithm.
  const double magnitude = std::fabs(value);
  const int integerDigits = magnitude < 1 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
  const int shown = std::max(0, std::min(decimals, 10 - integerDigits));
  return QString::fromStdString(controll::FixedText(value, shown));
}

}  // namespace

QString MeasurementLineText(QString line, const QString (&signs)[4]) {
  for (;;) {
    // Each pass removes one "!" and the header brings in none, so the loop ends. With !2 "a!" the
    // first mark becomes the header and the second, having a quote on both sides, stops the loop
    // and stays.
    const qsizetype mark = line.indexOf(QLatin1Char('!'));
    if (mark < 0) break;
    // An "!" in a quoted remark ends the replacing.
    const qsizetype quoteBefore = line.lastIndexOf(QLatin1Char('"'), mark);
    if (quoteBefore >= 0 && line.indexOf(QLatin1Char('"'), mark) > mark) break;
    line.replace(mark, 1, kPartialHeader);
    line = QStringLiteral("___") + line + QStringLiteral("___");
  }
  const char* spelled[4] = {"SQRT", "Pi", "D", "W"};
  // An empty sign must be skipped, because QString::replace with an empty search text inserts the
  // replacement throughout the line.
  for (int i = 0; i < 4; ++i)
    if (!signs[i].isEmpty()) line.replace(signs[i], QLatin1String(spelled[i]));
  return line;
}

// The counter advances even when no record is found, so after a false a new walk has to start with
// "F". The key is rebuilt from the position view on each call; moving that view in the middle of a
// walk would continue with another position's lines.
bool DocPrintParts::NextPartsListLine(QChar mode) {
  line_ = mode == QLatin1Char('F') ? 1 : line_ + 1;
  TVAccess& parts = views_.parts;
  const PositionKey key(views_.position);
  parts.Clear();
  parts.SetIndexNumber(0);
  Set(parts, "Pos_konto", Text(views_.position, "POS_KONTO"));
  Set(parts, "KommNr", key.kommNr);
  Set(parts, "Losnr", key.losNr);
  Set(parts, "Titel", key.titelNr);
  Set(parts, "PosNR", key.posNr);
  parts.SetFieldValue("Naechst", int64_t(line_));
  return parts.GetEqual() == 0;
}

double DocPrintParts::PositionQuantity() const {
  const TVAccess& position = views_.position;
  // Without a partial number the quantity is that of partial 0. Otherwise "Rechnung" always asks
  // for sums, the two kinds "SchlussRech" and "TeilRechnung" only in a cumulative run, and other
  // kinds never.
  if (run_.partialNo < 1) return PartialQuantity(position, 0);
  const bool sums =
      run_.kind == u"Rechnung" ||
      ((run_.kind == u"SchlussRech" || run_.kind == u"TeilRechnung") && run_.cumulative);
  return RunQuantity(position, run_.partialNo, sums);
}

bool DocPrintParts::PartsListLinePrice(double& unitPrice, double& total) {
  const TVAccess& parts = views_.parts;
  const std::string level = std::to_string(run_.level);
  // p is the run's quantity of the position, q the quantity of this item in one unit of the
  // position at the print level.
  const double p = PositionQuantity();
  const double q = Number(parts, "Menge" + level);
  const bool zero = q * p == 0;
  const QString art = Text(parts, "Art1");

  // Cleared for each line, so that a line without copper does not report the weight and total of
  // the line before it.
  copperWeight_ = copperTotal_ = 0;
  double copperPerUnit = 0;
  if (run_.mitCU && !run_.kupferinkl && art == u"M" && views_.material) {
    TVAccess& material = *views_.material;
    material.Clear();
    material.SetIndexNumber(0);
    Set(material, "M_Konto", Text(parts, "Konto"));
    if (material.GetEqual() == 0) {
      // The weight is stored per price unit, and a unit of 0 counts as 1 to keep the division
      // valid. Weight 150 with price unit 100 and q = 2 gives 150 / 100 * 2 = 3. Weight and total
      // cover one unit of the position, as p is not applied to them.
      double priceUnit = Number(material, "Werks_Preiseinh2");
      if (priceUnit == 0) priceUnit = 1;
      copperWeight_ = Number(material, "Werks_Gewicht2") / priceUnit * q;
      copperPerUnit =
          TControllArithmetic::CopperSurcharge(material, !run_.mitPreisEinh, run_.copperQuote);
      copperTotal_ = copperPerUnit * q;
      copperPerUnit = Euro(run_, copperPerUnit);
      copperTotal_ = Euro(run_, copperTotal_);
    }
  }

  double sum = 0;
  const double fakt1 = Number(parts, "Fakt1");
  // Five cost parts, each with its own price, factor and multiplier for the print level: part 3 at
  // level 2 reads Preis3_2, FAKTOR32 and MULTIPL32.
  for (int k = 1; k <= 5; ++k) {
    const std::string kl = std::to_string(k) + level;
    double cost = Number(parts, "Preis" + std::to_string(k) + "_" + level) * fakt1;
    const double factor = TControllKeys::RoundReal(Number(views_.position, "FAKTOR" + kl), 7);
    const double multiplier = TControllKeys::RoundReal(Number(views_.project, "MULTIPL" + kl), 3);
    double part = cost * factor * multiplier;
    // Overhead goes on wages only and before factor and multiplier, unless the line is marked
    // Ohne_Kalk. A wage of 60 with 10 percent and an amount of 5 becomes 6 + 60 + 5 = 71 per hour;
    // with factors of 1 and q = 30 minutes that is 71 / 60 * 30 = 35.50.
    if (k == 1 && art == u"L") {
      if (Text(parts, "Ohne_Kalk") != u"True")
        cost = cost * 0.01 * run_.overheadPercent + cost + run_.overheadAmount;
      // Wage prices are per hour, the quantities in minutes.
      part = cost * factor * multiplier / 60;
    }
    if (k == 2 && run_.copperInPrice) part += copperPerUnit;
    sum += part;
  }
  // The unit price is rounded before it is multiplied, so the total agrees with the unit price
  // handed out: 35.50 times p = 4 gives 142.00. The total itself is not rounded here.
  unitPrice = Euro(run_, TControllKeys::RoundReal(sum * q, 2));
  total = unitPrice * p;
  return zero;
}

// Record numbers count from 1 within a position. A record counts only if its four number fields
// also match the position's after trimming; otherwise the read reports no record.
bool DocPrintParts::ReadMeasurement(int number) {
  TVAccess& mas = views_.measurements;
  const PositionKey key(views_.position);
  mas.Clear();
  mas.SetIndexNumber(0);
  Set(mas, "KOMMNR", key.kommNr);
  Set(mas, "LOSNR", key.losNr);
  Set(mas, "TITELNR", key.titelNr);
  Set(mas, "POSNR", key.posNr);
  mas.SetFieldValue("LFDNR", int64_t(number));
  if (mas.GetEqual() != 0) return false;
  return Text(mas, "KOMMNR").trimmed() == key.kommNr.trimmed() &&
         Text(mas, "LOSNR").trimmed() == key.losNr.trimmed() &&
         Text(mas, "TITELNR").trimmed() == key.titelNr.trimmed() &&
         Text(mas, "POSNR").trimmed() == key.posNr.trimmed();
}

// Moves the measurement view to that record, so a caller that relies on the view's place must read
// again.
bool DocPrintParts::PositionHasMeasurement() {
  return ReadMeasurement(1);
}

QString DocPrintParts::BuildMeasurementText() {
  const QString unit = Text(views_.position, "EM");
  const QChar first = unit.isEmpty() ? QLatin1Char(' ') : unit.front().toUpper();
  // Three decimals for units beginning with C, K or T in either case and for a missing unit, two
  // for the rest: "kg" prints 3, "m2" prints 2.
  const int decimals = first == u' ' || first == u'C' || first == u'K' || first == u'T' ? 3 : 2;
  // The lines are read byte for byte: through the text conversion the signs of SQRT and W come
  // back as "?", and every "?" of a line would print as SQRT.
  const calc::MeasurementSigns& cp850 = calc::MeasurementSigns::Cp850();
  const QString signs[4] = {QString(cp850.sqrt), QString(cp850.pi), QString(cp850.d),
                            QString(cp850.w)};

  const int partialNo = run_.partialNo;
  const bool cumulative = run_.measuresCumulative;
  // Kept across records: a mark holds for all following lines, also those of later records, until
  // the next numbered mark.
  int current = 0;  // the partial measurement the lines belong to
  QString text;
  // The first number without a record ends the text, so records after a gap in the numbering are
  // not reached.
  for (int r = 1; ReadMeasurement(r); ++r) {
    for (int n = 1; n <= 6; ++n) {
      const std::string suffix = "_" + std::to_string(n);
      const std::string field = "POSBER" + suffix;
      QString line =
          MeasurementLineText(calc::SignText(calc::LStringBytes(views_.measurements, field.c_str()),
                                             views_.measurements.Converter()),
                              signs);
      if (line.contains(kPartialHeader) && line.size() > 13) {
        // A mark without a number names no partial measurement: the line stays text.
        const int number = PartialNumber(line);
        if (number >= 0) {
          current = number;
          // The run goes on after the warning, but under number 41, so the lines up to the next
          // numbered mark are left out.
          if (current > kMaxPartials) {
            messages_.ShowWarning(QStringLiteral("Max. 40 Teilrechnungen sind möglich!!!"));
            current = kMaxPartials + 1;
          }
          // The heading is wanted only where several partial measurements follow one another. In a
          // run for a single one its text goes, yet the line is still taken below and leaves an
          // empty line.
          if (!cumulative) line.clear();
        }
      }
      const double result = Number(views_.measurements, "POSERG" + suffix);
      // The text is padded to 60 characters and the result set right-aligned in 10 after a blank.
      // A longer text is not cut, so its result moves to the right. A result of 0 adds nothing.
      if (run_.measurementLineSums && result != 0)
        line = line.trimmed().leftJustified(60) + u' ' +
               ResultText(result, decimals).rightJustified(10);
      // Lines ahead of the first mark belong to no partial measurement, so a run for one drops
      // their text. This has to follow the sum step, or the result would be put back into the
      // emptied line.
      if (current == 0 && partialNo > 0) line.clear();
      const bool projectLine = partialNo == 0 && current == 0 && !line.isEmpty();
      // With marks 1, 2 and 3 and partialNo 2, a cumulative run takes the lines of 1 and 2,
      // another run those of 2 alone. With partialNo 0 only non-empty lines under no mark are
      // taken, whichever way the option stands.
      const bool taken = cumulative ? (partialNo >= current && partialNo > 0) || projectLine
                                    : (current == partialNo && partialNo > 0) || projectLine;
      if (taken) text += line + QStringLiteral("\r\n");
    }
  }
  return text;
}

void DocPrintParts::BuildMeasurementText(QTextDocument& doc) {
  doc.setPlainText(BuildMeasurementText());
}

void DocPrintParts::AppendPartsListLongTexts(QTextDocument& element) {
  // The element serves as the reading buffer for each rich text, so the position's own text is
  // saved in collected first and everything is gathered there.
  QTextDocument collected;
  CopyInto(element, collected);
  for (bool found = NextPartsListLine(QLatin1Char('F')); found;
       found = NextPartsListLine(QLatin1Char('N'))) {
    const QString art = Text(views_.parts, "Art1");
    // A line without a kind letter names no catalogue item and has no long text to look up.
    if (art.isEmpty() || art.front() == u' ' || art.front() == QChar(0)) continue;
    const QString account = Text(views_.parts, "Konto");
    AppendRichLongText(art.front(), account, element, collected);
  }
  // Without this copy the element would keep only the rich text read last.
  CopyInto(collected, element);
}

bool DocPrintParts::AppendRichLongText(QChar kind, const QString& account, QTextDocument& element,
                                       QTextDocument& collected) {
  QByteArray rtf;
  bool found = false;
  if (views_.richTexts && !account.trimmed().isEmpty()) {
    TextOwner owner;
    owner.table = TextTable::Lxn;
    owner.kind = kind;
    owner.posNr = account.trimmed();
    found = TextStore::ReadChunks(*views_.richTexts, owner, TextStore::kDefaultMaxBytes, rtf);
  }
  // Reached without a rich text view, with a blank account or when no text is stored. The element
  // has not been touched yet, so the plain path leaves it as it was.
  if (!found) return AppendPlainLongText(kind, account, collected);
  // What the element held is lost here; a caller needs it in collected beforehand.
  element.clear();
  rtf::ReadRtf(element, rtf);
  AppendLine(collected, QStringLiteral(" "));
  QTextCursor cursor(&collected);
  cursor.movePosition(QTextCursor::End);
  cursor.insertBlock();
  cursor.insertFragment(QTextDocumentFragment(&element));
  return true;
}

bool DocPrintParts::AppendPlainLongText(QChar kind, const QString& account,
                                        QTextDocument& collected) {
  if (views_.plainTexts && !account.trimmed().isEmpty()) {
    TextOwner owner;
    owner.table = TextTable::Ltx;
    owner.kind = kind;
    owner.posNr = account.trimmed();
    QStringList lines;
    if (TextStore::ReadLines(*views_.plainTexts, owner, lines))
      for (const QString& line : lines)
        if (!line.isEmpty()) AppendLine(collected, line);
  }
  // The answer concerns the whole of collected: text gathered from earlier items also makes it
  // true, even if this item added no line.
  if (!collected.isEmpty()) return true;
  collected.clear();
  return false;
}

}  // namespace print
