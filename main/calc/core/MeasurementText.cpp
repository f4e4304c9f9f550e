/*
 * Builds the measurement text of a position for printing, together with its total. Load reads the
 * MAS records in LFDNR order, follows the partial measurement through the markers and collects the
 * lines that Options admits. Evaluate then parses the collected text, replaces text_ with the
 * lines to print and returns their sum. It depends on the unit and on lastPartial_, which Load
 * settles beforehand, and a second run would take its own output as input.
 */
#include "calc/core/MeasurementText.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ControllKeys.h"
#include "VAccess.h"
#include "calc/core/MeasurementLanguage.h"
#include "calc/core/MeasurementLines.h"

namespace calc {

namespace {

constexpr int kLinesPerRecord = 6;
constexpr int kMaxRecordNumber = 32767;

const QString kHeading = QStringLiteral("___Teilaufmaß");
const QString kPartialSum = QStringLiteral("Summe Teilaufmaß:");
const QString kOfferSum = QStringLiteral("Summe Voraufmaß:");

bool IsSumLine(const QString& line) {
  return line.contains(kPartialSum) || line.contains(kOfferSum);
}

}  // namespace

MeasurementText::MeasurementText() {
  PrepareLineParser(parser_);
}

void MeasurementText::SetUnit(const QString& unit) {
  unit_ = unit.isEmpty() ? QStringLiteral(" ") : unit;
  digits_ = UnitDigits(unit);
}

// Here partial is the marker's own number, 0 being the offer quantity, and not the index one
// higher that MeasurementLines uses. "!45" becomes 41. Load and Evaluate both pass the same
// markers through here, hence the test that keeps the warning single.
void MeasurementText::ApplyMarker(QString& line, int* partial) {
  const MarkerTest marker = TestMarker(line);
  if (!marker.isMarker) return;
  // A header without a number names no partial measurement; the line still counts for nothing.
  line.clear();
  if (marker.number < 0) return;
  *partial = marker.number;
  if (*partial > kMaxPartialMeasurements) {
    const QString warning = QStringLiteral("Max. 40 Teilrechnungen sind möglich!!!");
    if (!warnings_.contains(warning)) warnings_ << warning;
    // Beyond every partial measurement a print can ask for.
    *partial = kMaxPartialMeasurements + 1;
  }
}

bool MeasurementText::Parse(const QString& expression) {
  parser_.SetParseString(expression);
  parser_.Parse();
  return !parser_.ParseFailed() && std::isfinite(static_cast<double>(parser_.ParseValue()));
}

// 60 characters, a blank and 10 more: the same columns as the line results in Evaluate, so the
// amounts stand below each other.
QString MeasurementText::PartialSumLine(int partial, double sum) const {
  return TControllKeys::RightJustify(partial == 0 ? kOfferSum : kPartialSum, 60) + u' ' +
         TControllKeys::RightJustify(FloatText(sum, 10, digits_), 10);
}

double MeasurementText::Load(TVAccess& position, TVAccess& mas) {
  text_.clear();
  warnings_.clear();
  lastPartial_ = 0;
  total_ = 0;
  const MeasurementKey key = MeasurementKey::FromPosition(position);
  SetUnit(QString::fromStdString(position.FieldText("EM")));
  const MeasurementPrintOptions& o = Options;

  int partial = 0;
  int maxMet = 0;
  int progress = 0;
  QString collected;
  mas.SetIndexNumber(0);
  for (int record = 1; record <= kMaxRecordNumber; ++record) {
    mas.Clear();
    progress = progress >= 100 ? 0 : progress + 1;
    if (OnProgress) OnProgress(progress);
    key.WriteTo(mas, record);
    if (mas.GetEqual() != 0 || !key.Holds(mas)) break;
    for (int slot = 1; slot <= kLinesPerRecord; ++slot) {
      const std::string field = "POSBER_" + std::to_string(slot);
      QString line =
          ConvertLine(SignText(LStringBytes(mas, field.c_str()), mas.Converter()), false);
      QString copy = NormalizeLine(line);
      ApplyMarker(copy, &partial);
      // An empty line is judged by ignoreEmptyLines alone, whatever its partial measurement; the
      // upper limit applies to the others.
      if (line.isEmpty() ? o.ignoreEmptyLines : partial > o.to) continue;
      // Emptied but still collected, so the line numbers in Evaluate go on counting it while it
      // adds nothing to the total.
      if (partial < o.from) line.clear();
      maxMet = std::max(maxMet, partial);
      if (o.onlyLastPartial && o.to >= partial) lastPartial_ = o.to;
      collected += line;
      collected += QStringLiteral("\r\n");
    }
  }
  text_ = collected;
  titelNr_ = QString::fromStdString(position.FieldText("TITELNR"));
  // With to = 5 and 3 the highest partial measurement met, this gives 3. Must be settled before
  // Evaluate, which reads it.
  if (o.onlyLastPartial && (lastPartial_ == 0 || lastPartial_ > maxMet)) lastPartial_ = maxMet;
  total_ = TControllKeys::RoundQuantity(Evaluate(), unit_);
  return total_;
}

double MeasurementText::Evaluate() {
  const MeasurementPrintOptions& o = Options;
  double running = 0;
  double partialSum = 0;
  int partial = 0;
  // Empty until the first line, so that the first change of partial measurement prints no sum.
  std::optional<int> lastPartial;

  qsizetype end = text_.size();
  while (end > 0 && text_[end - 1] <= u' ') --end;
  const QStringList in = SplitLines(text_.left(end));
  QStringList out;
  out.reserve(in.size());

  const auto insertPartialSum = [&](int p) {
    if (o.onlyLastPartial && p != o.to) out << PartialSumLine(p, partialSum);
  };
  for (int i = 0; i < in.size(); ++i) {
    const QString& line = in[i];
    QString e = NormalizeLine(line);
    ApplyMarker(e, &partial);
    // Runs before the line itself is put out, so the finished sum stands above the next heading.
    if (lastPartial != partial) {
      if (lastPartial) insertPartialSum(*lastPartial);
      lastPartial = partial;
      partialSum = 0;
    }
    e = CleanSigns(e);
    // Decides about printing only: a removed line is still calculated and counts in the total.
    // Headings and sum lines stay in any case.
    const bool outOfRange = o.onlyLastPartial ? partial != o.to : partial < o.from;
    const bool removed = outOfRange && !line.contains(kHeading) && !IsSumLine(line);
    // Line numbers count the lines of the text as it came, removed ones included.
    const auto put = [&](QString shown, int index) {
      if (removed) return;
      if (o.lineNumbers) shown = QString::number(index + 1) + QStringLiteral(". ") + shown;
      out << shown;
    };

    if (e.isEmpty()) {
      // The heading's text goes but its row stays, blank or with just the line number.
      if (line.startsWith(kHeading) && o.noHeadings) {
        if (!removed) out << (o.lineNumbers ? QString::number(i + 1) + QStringLiteral(". ") : "");
      } else if (IsSumLine(line)) {
        if (!removed) out << line;
      } else {
        put(line, i);
      }
      continue;
    }

    bool ok = Parse(e);
    bool joined = false;
    const int code = parser_.ParseError();
    // An unfinished last line has nothing to join and is printed as it stands in the branch below.
    if (!ok && (code == 3 || code == 5 || code == 6) && i + 1 < in.size()) {
      // The following lines complete the calculation; together they are one entry.
      put(line, i);
      QString expression = e;
      joined = true;
      while (!ok && i + 1 < in.size()) {
        ++i;
        expression += NormalizeLine(in[i]);
        ok = Parse(expression);
        // The line that completes the calculation is not put out here; it follows below, where the
        // result can be added to it.
        if (!ok) put(in[i], i);
      }
      if (!ok) continue;
    } else if (!ok) {
      put(line, i);
      continue;
    }

    const double value =
        TControllKeys::RoundQuantity(static_cast<double>(parser_.ParseValue()), unit_);
    running += value;
    partialSum += value;
    // Not line: after a join i stands on the last joined line, which carries the result.
    QString shown = in[i];
    const bool inSumRange = !o.onlyLastPartial || (partial == lastPartial_ && lastPartial_ >= 1);
    if (o.lineSums && !removed && inSumRange && (joined ? running != 0 : value != 0))
      shown = TControllKeys::LeftJustify(shown, 60) + u' ' +
              TControllKeys::RightJustify(FloatText(value, 10, digits_), 10);
    put(shown, i);
  }
  // No change of partial measurement follows the last one, so it is closed here. The offer
  // quantity gets a sum only when a partial measurement comes after it.
  if (lastPartial && *lastPartial > 0) insertPartialSum(*lastPartial);
  text_ = out.join(QStringLiteral("\r\n"));
  return running;
}

}  // namespace calc
