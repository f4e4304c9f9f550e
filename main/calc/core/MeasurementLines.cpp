/*
 * Works out a position's measurement lines and moves them between text and MAS records. Evaluate
 * takes a line through NormalizeLine, ApplyMarker, CleanSigns and Parse; Take then rounds the
 * value and adds it to the sum of calcIndex_. Store evaluates first, because the records take
 * their POSERG_ values from values_, then asks Refusal, and only after that opens the transaction
 * for DeleteLines and the inserts. The outcome of a calculation stays in parser_, so Take and the
 * tests of ParseError must come before the next Parse.
 */
#include "calc/core/MeasurementLines.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ControllKeys.h"
#include "VAccess.h"
#include "projectdata/core/FieldReads.h"

namespace calc {

namespace {

const QString kNoResult = QStringLiteral("0.00");
// 13 digits before the comma; with three decimals that makes the 16 significant digits FloatText
// is given for the total.
constexpr double kLargestTotal = 9999999999999.99;
constexpr int kLinesPerRecord = 6;
constexpr int kMaxLineLength = 60;
constexpr int kMaxRecordNumber = 32767;  // LFDNR is a 16-bit integer

using projects::fields::Text;

// The reads that end a position's records without a fault: key not found, end of file.
bool ReadEnded(int16_t status) {
  return status == 4 || status == 9;
}

QString CodeMessage(int code) {
  const QString text = MeasurementErrorText(code);
  return text.isEmpty() ? QStringLiteral("Ihre Eingabe bitte....") : text;
}

// Codes for an unfinished term or an open parenthesis, which further text can cure. Codes 1 and 2
// also report incomplete input but do not join.
bool JoinsNextLine(int code) {
  return code == 3 || code == 5 || code == 6;
}

}  // namespace

QString MeasurementErrorText(int code) {
  switch (code) {
    case 1:
    case 2:
      return QStringLiteral("Eingabe noch nicht vollständig.");
    case 3:
      return QStringLiteral("Nicht abgeschlossener Therm.");
    case 4:
      return QStringLiteral("Falscher Rechenbefehl.");
    case 5:
    case 6:
      return QStringLiteral("Offene Klammer.");
    case 7:
      return QStringLiteral("Kein Zahlenwert.");
    default:
      return {};
  }
}

MeasurementKey MeasurementKey::FromPosition(const TVAccess& position) {
  return {Text(position, "KOMMNR"), Text(position, "LOSNR"), Text(position, "TITELNR"),
          Text(position, "POSNR"), Text(position, "KENNUNG")};
}

// Leaves kennung out; Store writes K_KENNUNG itself. DeleteLines passes LFDNR 0 as a search start
// below the first record.
void MeasurementKey::WriteTo(TVAccess& mas, int lfdNr) const {
  mas.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(kommNr, 10).toStdString());
  mas.SetFieldValue("LOSNR", TControllKeys::LeftJustify(losNr, 2).toStdString());
  mas.SetFieldValue("TITELNR", TControllKeys::JustifyKey(titelNr, 10).toStdString());
  mas.SetFieldValue("POSNR", TControllKeys::JustifyKey(posNr, 10).toStdString());
  mas.SetFieldValue("LFDNR", int64_t(lfdNr));
}

// Needed after a read by greater or equal, which may land on the next position's record. LFDNR is
// not compared, and trimming evens out the padding of WriteTo.
bool MeasurementKey::Holds(const TVAccess& mas) const {
  return Text(mas, "KOMMNR").trimmed() == kommNr.trimmed() &&
         Text(mas, "LOSNR").trimmed() == losNr.trimmed() &&
         Text(mas, "TITELNR").trimmed() == titelNr.trimmed() &&
         Text(mas, "POSNR").trimmed() == posNr.trimmed();
}

MeasurementLines::MeasurementLines() {
  PrepareLineParser(parser_);
}

void MeasurementLines::SetPosition(const QString& unit, int index) {
  ClearError();
  // Held within 1 to 41, since Evaluate uses it unchecked as an index into sums.
  currentIndex_ = index <= 0 ? 1 : std::min(index, kQuantityIndexes);
  unitText_ = unit.isEmpty() ? QStringLiteral(" ") : unit;
  digits_ = UnitDigits(unitText_);
  totals_.fill(0);
}

void MeasurementLines::ClearError() {
  hasError_ = false;
  errorLine_ = 0;
  lastErrorCode_ = 0;
}

void MeasurementLines::Evaluate(const QString& text) {
  Evaluate(SplitLines(text));
}

// Leaves the value in parser_ for Take. A failure overwrites message_, and lastErrorCode_ when
// there is a code, but hasError_ and errorLine_ are left to Evaluate.
bool MeasurementLines::Parse(const QString& expression) {
  parser_.SetParseString(expression);
  parser_.Parse();
  // A value beyond a double (the parser reckons wider) is no quantity either.
  const bool fits = std::isfinite(static_cast<double>(parser_.ParseValue()));
  if (!parser_.ParseFailed() && fits) return true;
  if (const int code = parser_.ParseError(); code != 0) {
    lastErrorCode_ = code;
    message_ = CodeMessage(code);
    if (OnParseError) OnParseError(code);
  } else {
    // A calculation error has no code; the status line must not go on saying "OK".
    message_ = QStringLiteral("Nicht berechenbar.");
  }
  return false;
}

// Clears a marker line so that it yields no result. "!0" selects index 1 and "!3" index 4; "!45"
// warns and selects 41, the same index as "!40". A marker without a number leaves calcIndex_ as it
// was.
void MeasurementLines::ApplyMarker(QString& line, int lineNumber) {
  const MarkerTest marker = TestMarker(line);
  if (!marker.isMarker) return;
  line.clear();
  if (marker.number < 0) {
    warnings_.push_back({lineNumber, QStringLiteral("Korrekte Teilaufmaßnummer eingeben!!!")});
    return;
  }
  int index = marker.number + 1;
  if (index > kQuantityIndexes) {
    warnings_.push_back({lineNumber, QStringLiteral("Max. 40 Teilrechnungen sind möglich!!!")});
    index = kQuantityIndexes;
  }
  calcIndex_ = index;
}

// Sums the rounded values, so the total agrees with the results shown line by line. For joined
// lines, line is the last of them.
void MeasurementLines::Take(int line, double sums[]) {
  const double value =
      TControllKeys::RoundQuantity(static_cast<double>(parser_.ParseValue()), unitText_);
  results_ << FloatText(value, 10, digits_);
  values_[size_t(line)] = value;
  sums[calcIndex_] += value;
}

void MeasurementLines::Evaluate(const QStringList& lines) {
  results_.clear();
  const int n = static_cast<int>(lines.size());
  values_.assign(size_t(n), 0.0);
  results_.reserve(n);
  ClearError();
  calcIndex_ = 1;
  warnings_.clear();
  totalText_.clear();
  double sums[kQuantityIndexes + 1] = {};
  if (n == 0) {
    totals_.fill(0);
    message_.clear();
    return;
  }
  message_ = QStringLiteral("Berechnung OK.");

  for (int i = 0; i < n; ++i) {
    QString e = NormalizeLine(lines[i]);
    // Must follow NormalizeLine, which turns "!3" into the header form that TestMarker looks for.
    ApplyMarker(e, i);
    e = CleanSigns(e);
    if (e.isEmpty()) {
      results_ << kNoResult;
      continue;
    }
    // Kept because every failed Parse overwrites the code and message, even in a join that works
    // out in the end.
    const ErrorState before{hasError_, errorLine_, lastErrorCode_, message_};
    if (Parse(e)) {
      Take(i, sums);
      continue;
    }
    // errorLine_ stays at the first failure, while the code and message follow the latest one.
    if (!hasError_) {
      hasError_ = true;
      errorLine_ = i;
    }
    // Asks the parser and not lastErrorCode_, which still holds an older code after a calculation
    // error without one.
    if (!JoinsNextLine(parser_.ParseError())) {
      results_ << kNoResult;
      continue;
    }
    // An operand or a closing parenthesis is missing: the next lines complete the calculation.
    QString expression = e;
    bool complete = false;
    // Each pass first enters "0.00" for the line it leaves, so results_ keeps one entry per line:
    // "2*(3+" and "4)" give "0.00" and then the result 14. Joined lines skip CleanSigns, because
    // "(2" followed by "+3)" needs its leading "+".
    while (i + 1 < n) {
      results_ << kNoResult;
      ++i;
      expression += NormalizeLine(lines[i]);
      if ((complete = Parse(expression))) break;
    }
    // By now the join has used up every remaining line, so this entry is the last line's and the
    // outer loop ends.
    if (!complete) {
      results_ << kNoResult;
      continue;
    }
    Take(i, sums);
    // The joined lines are in order now; an error of an earlier line still stands.
    if (before.hasError) {
      hasError_ = true;
      errorLine_ = before.errorLine;
      lastErrorCode_ = before.lastErrorCode;
      message_ = before.message;
    } else {
      ClearError();
      message_ = QStringLiteral("Ihre Eingabe bitte....");
    }
  }

  std::copy(std::begin(sums), std::end(sums), totals_.begin());
  // For a greater sum totalText_ stays empty, as cleared above, and the message replaces any
  // earlier error text.
  if (sums[currentIndex_] <= kLargestTotal)
    totalText_ = QStringLiteral("Gesamt: ") + FloatText(sums[currentIndex_], 16, digits_);
  else
    message_ = QStringLiteral("Ergebnis zu groß.");
}

void MeasurementLines::Progress() {
  progress_ = progress_ >= 100 ? 0 : progress_ + 1;
  if (OnProgress) OnProgress(progress_);
}

QString MeasurementLines::Refusal(TVAccess& mas, const QStringList& lines, int* line) const {
  // 32767 records of 6 lines make 196602 lines.
  constexpr int kMaxLines = kMaxRecordNumber * kLinesPerRecord;
  if (lines.size() > kMaxLines) {
    *line = kMaxLines;
    return QStringLiteral("Es lassen sich höchstens %1 Zeilen speichern.").arg(kMaxLines);
  }
  for (int i = 0; i < lines.size(); ++i) {
    *line = i;
    const QString number = QString::number(i + 1);
    for (QChar c : lines[i])
      if (StoresAsSign(c, mas.Converter()))
        return QStringLiteral("Zeile %1 enthält das Zeichen „%2“, das sich nicht speichern lässt.")
            .arg(number, QString(c));
    // Measures the stored bytes, not the characters typed: a line of 62 single-byte characters
    // with one "SQRT" takes 59 and fits.
    if (SignBytes(ConvertLine(lines[i], true), mas.Converter()).size() > size_t(kMaxLineLength))
      return QStringLiteral("Zeile ") + number + QStringLiteral(" ist länger als 60 Zeichen.");
  }
  *line = -1;
  return {};
}

MeasurementLines::StoreResult MeasurementLines::Store(TVAccess& mas, const MeasurementKey& key,
                                                      const QString& text) {
  const QStringList lines = SplitLines(text);
  // Comes before the refusal, so the results follow this text even when nothing is stored.
  Evaluate(lines);
  StoreResult result;
  result.message = Refusal(mas, lines, &result.line);
  if (!result.message.isEmpty()) return result;

  // Leaves without Commit; the message's promise of unchanged lines rests on that.
  const auto fail = [&](int16_t status) {
    status_ = status;
    result.status = status;
    result.message = QStringLiteral(
                         "Die Aufmaßzeilen konnten nicht gespeichert werden (Status %1). "
                         "Die gespeicherten Zeilen bleiben unverändert.")
                         .arg(status);
    mas.Clear();
    return result;
  };
  TVAccessTransaction transaction;
  progress_ = 0;
  if (int16_t status = transaction.Begin()) return fail(status);
  // The old records go first because the new ones reuse their numbers and may be fewer: going from
  // 13 lines to 7 would otherwise leave record 3 behind.
  if (int16_t status = DeleteLines(mas, key)) return fail(status);

  const int n = static_cast<int>(lines.size());
  // 13 lines give three records, the last with slot 1 alone filled. An empty text inserts none,
  // which leaves the position without records.
  for (int first = 0, record = 1; first < n; first += kLinesPerRecord, ++record) {
    mas.Clear();
    key.WriteTo(mas, record);
    mas.SetFieldValue("K_KENNUNG", key.kennung.toStdString());
    for (int slot = 1; slot <= kLinesPerRecord && first + slot - 1 < n; ++slot) {
      const int i = first + slot - 1;
      const std::string suffix = std::to_string(slot);
      SetLStringBytes(mas, ("POSBER_" + suffix).c_str(),
                      SignBytes(ConvertLine(lines[i], true), mas.Converter()));
      mas.SetFieldValue("POSERG_" + suffix, values_[size_t(i)]);
      Progress();
    }
    status_ = mas.Insert();
    if (status_ != 0) return fail(status_);
  }
  if (int16_t status = transaction.Commit()) return fail(status);
  mas.Clear();
  status_ = 0;
  result.stored = true;
  return result;
}

MeasurementLines::LoadResult MeasurementLines::Load(TVAccess& mas, const MeasurementKey& key) {
  LoadResult result;
  QString text;
  mas.SetIndexNumber(0);
  progress_ = 0;
  int16_t status = 0;
  for (int record = 1; record <= kMaxRecordNumber; ++record) {
    mas.Clear();
    Progress();
    key.WriteTo(mas, record);
    status = mas.GetEqual();
    // The first missing number ends the lines, so records after a gap would not be read.
    if (status != 0 || !key.Holds(mas)) break;
    for (int slot = 1; slot <= kLinesPerRecord; ++slot) {
      const std::string field = "POSBER_" + std::to_string(slot);
      text += ConvertLine(SignText(LStringBytes(mas, field.c_str()), mas.Converter()), false);
      text += u'\n';
    }
  }
  status_ = status;
  // Unused slots of the last record come back as empty lines and are cut here, together with blank
  // lines that were stored at the end of the text.
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] <= u' ') --end;
  text.truncate(end);
  result.status = status;
  result.ok = status == 0 || ReadEnded(status);
  if (!result.ok)
    result.message =
        QStringLiteral("Die Aufmaßzeilen konnten nicht gelesen werden (Status %1).").arg(status);
  result.text = text;
  return result;
}

// Opens no transaction of its own; Store calls it inside one. A position without records gives 0.
int16_t MeasurementLines::DeleteLines(TVAccess& mas, const MeasurementKey& key) {
  mas.SetIndexNumber(0);
  int16_t status = 0;
  int16_t deleted = 0;
  for (;;) {
    // Searched again from the key each time: a deleted record gives no position to go on from.
    mas.Clear();
    key.WriteTo(mas, 0);
    status = mas.GetGreaterOrEqual();
    if (status != 0 || !key.Holds(mas)) break;
    if ((deleted = mas.Delete()) != 0) break;
  }
  mas.Clear();
  // A failed delete comes first. A read that found another position's record, no key or the end of
  // the file is the normal end and counts as 0.
  status_ = deleted != 0 ? deleted : status == 0 || ReadEnded(status) ? 0 : status;
  return status_;
}

}  // namespace calc
