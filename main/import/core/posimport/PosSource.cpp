/*
 * Turns text into position records for the import. ReadRecords applies a preset's connections to
 * the lines of a file: EvalConnection works out one target's value, using PosColumn to cut out the
 * columns. ReadClipboardText and ParseLtzLine read two fixed semicolon layouts without a preset,
 * and SplitDescription spreads a long description over the short and long text fields.
 */
#include "import/core/posimport/PosSource.h"
#include "import/core/ImportRunSupport.h"

#include "ControllText.h"
#include "import/core/dataimport/Connections.h"
#include "import/core/posimport/PosText.h"

namespace posimp {

namespace {

// Restricts the change from decimal point to comma to these targets; a point in an article number
// or a description must stay.
bool IsNumericTarget(const QString& target) {
  return target == u"Menge" || target == u"EK" || target == u"VK";
}

}  // namespace

const QStringList& TargetNames() {
  // EvalConnection rejects a target that is not listed, and ReadRecords has a branch for each
  // name. A new target needs both.
  static const QStringList names{QStringLiteral("Kennzeichen"), QStringLiteral("Nummer"),
                                 QStringLiteral("Einheit"),     QStringLiteral("Bezeichnung"),
                                 QStringLiteral("Menge"),       QStringLiteral("EK"),
                                 QStringLiteral("VK")};
  return names;
}

QString PosColumn(const QString& line, int n, const TColumnRules& rules) {
  // Columns count from 1. In "a;b;c" column 2 starts at 2 and ends before 3, giving "b"; column 4
  // does not exist and gives an empty text, just as an empty column does.
  if (n < 1) return {};
  qsizetype start = 0;
  for (int i = 1; i < n; ++i) {
    const qsizetype next = line.indexOf(rules.separator, start);
    if (next < 0) return {};
    start = next + 1;
  }
  qsizetype end = line.indexOf(rules.separator, start);
  if (end < 0) end = line.size();
  QString column = line.mid(start, end - start);
  column.remove(u'\r');
  column.remove(u'\n');
  if (rules.quoted) {
    if (column.startsWith(u'"')) column.remove(0, 1);
    // Tested after the first removal, so a column holding a single quote mark becomes empty and is
    // not shortened twice.
    if (column.endsWith(u'"')) column.chop(1);
  }
  return column;
}

QStringList ColumnList(const QString& firstLine, QChar separator) {
  return dataimp::ColumnList(firstLine, separator, true);
}

TConnectionValue EvalConnection(const QString& connection, const QString& line,
                                const TColumnRules& rules, bool numbersWithPoint) {
  TConnectionValue result;
  const dataimp::TConnection c = dataimp::ParseConnection(connection);
  // The empty target matches no branch in ReadRecords, so an unusable connection is passed over
  // without an error.
  if (!c.valid || !TargetNames().contains(c.field)) return result;
  result.target = c.field;
  // An operator waits here for the column after it. It is cleared after that column, even when it
  // could not be applied and the plain value was kept.
  QString pending;
  QStringList values;
  for (const dataimp::TConnectionPart& part : c.parts) {
    if (part.IsConstant()) {
      if (part.IsOperator())
        pending = part.constant;
      else if (!part.constant.isEmpty())
        values << part.constant;
      continue;
    }
    QString value = PosColumn(line, part.column, rules).trimmed();
    // Must come before the operator is applied, so that "12.50" is already "12,50" when it is
    // calculated with.
    if (numbersWithPoint && IsNumericTarget(c.field)) value.replace(u'.', u',');
    if (!pending.isEmpty()) value = dataimp::ApplyOperator(pending, value).value_or(value);
    pending.clear();
    if (!value.isEmpty()) values << value;
  }
  // Several parts are joined with one blank, and empty ones were left out above, so no double
  // blanks arise from them.
  result.value = values.join(u' ');
  if (c.field == u"Nummer") result.value = result.value.left(15);
  // An empty price becomes "0"; an empty quantity is passed on as it is.
  if ((c.field == u"EK" || c.field == u"VK") && result.value.isEmpty())
    result.value = QStringLiteral("0");
  return result;
}

TReadResult ReadRecords(const QStringList& lines, const TPimPreset& preset) {
  TReadResult result;
  const std::optional<QChar> separator = dataimp::SeparatorFromText(preset.separator);
  const TColumnRules rules{separator.value_or(u';'), preset.quoted};
  // The value acts as the number of the first line read: 3 gives index 2, while 0 and 1 both start
  // at the top.
  const qsizetype first = preset.skip >= 2 ? preset.skip - 1 : 0;
  for (qsizetype i = first; i < lines.size(); ++i) {
    if (lines[i].trimmed().isEmpty()) continue;
    // DecodeLine works on bytes, so the text is first turned back into its ANSI bytes and then
    // decoded again as DOS text.
    const QString line =
        preset.dosWin ? importcore::DecodeLine(EncodeAnsi(lines[i]), true) : lines[i];
    TPosRecord record;
    // When two connections have the same target, the later one wins.
    for (const QString& connection : preset.connections) {
      const TConnectionValue c = EvalConnection(connection, line, rules, preset.numbersWithPoint);
      if (c.target == u"Kennzeichen") {
        record.kennzeichen = c.value.left(1);
      } else if (c.target == u"Nummer") {
        record.nummer = c.value.left(15);
      } else if (c.target == u"Einheit") {
        record.einheit = c.value.left(5);
      } else if (c.target == u"Bezeichnung") {
        record.bezeichnung = c.value.trimmed();
      } else if (c.target == u"Menge") {
        const std::optional<double> v = dataimp::ParseNumber(c.value);
        // An unreadable quantity stops the whole reading. The records before this line stay in the
        // result beside the error, whereas an unreadable price merely counts as 0.
        if (!v) {
          result.error = NoNumberMessage(c.value);
          return result;
        }
        record.menge = *v;
      } else if (c.target == u"EK" || c.target == u"VK") {
        (c.target == u"EK" ? record.ek : record.vk) = dataimp::ParseNumber(c.value).value_or(0);
      }
    }
    result.records.push_back(record);
  }
  return result;
}

QString RecordListLine(const TPosRecord& r) {
  return r.kennzeichen + QStringLiteral("  ") + LeftPad(r.nummer, 15) + QStringLiteral("  ") +
         LeftPad(r.einheit, 6) + QStringLiteral("  ") + LeftPad(r.bezeichnung, 40) +
         QStringLiteral("  ") + RightNumber(r.menge, 2, 10) + QStringLiteral("  ") +
         RightNumber(r.ek, 2, 10) + QStringLiteral("  ") + RightNumber(r.vk, 2, 10);
}

TClipboardResult ReadClipboardText(const QString& text) {
  TClipboardResult result;
  const QStringList lines = SplitLines(text);
  if (lines.isEmpty() || lines[0].trimmed() != QLatin1String(kClipboardHeader)) {
    result.outcome = TClipboardResult::WrongFormat;
    return result;
  }
  for (qsizetype i = 1; i < lines.size(); ++i) {
    if (lines[i].trimmed().isEmpty()) continue;
    const QStringList f = lines[i].split(u';');
    TPosRecord record;
    // value() returns an empty text for a missing field, so a short line causes no access beyond
    // the list.
    record.bezeichnung = f.value(0).trimmed();
    const std::optional<double> menge = dataimp::ParseNumber(f.value(1));
    const std::optional<double> ek = dataimp::ParseNumber(f.value(2));
    if (!menge || !ek) {
      result.outcome = TClipboardResult::Broken;
      // All or nothing: one unreadable quantity or price discards the records already read, so a
      // caller never takes over half a clipboard.
      result.records.clear();
      return result;
    }
    record.menge = *menge;
    record.ek = *ek;
    record.nummer = f.value(3).trimmed().left(15);
    record.lagerplatz = f.value(4).trimmed().left(15);
    record.einheit = QStringLiteral("Stück");
    result.records.push_back(record);
  }
  return result;
}

THandOverTexts SplitDescription(const QString& description) {
  THandOverTexts texts;
  QString rest;
  TControllText::SplitText(description, 40, texts.shortText, rest);
  texts.shortText = texts.shortText.trimmed();
  rest = rest.trimmed();
  // A rest of up to 40 characters goes to the long text and the second line stays empty. Only a
  // longer rest is split again to fill the second line.
  if (rest.size() > 40) {
    QString after;
    TControllText::SplitText(rest, 40, texts.secondLine, after);
    texts.secondLine = texts.secondLine.trimmed();
    texts.longText = after.trimmed();
  } else {
    texts.longText = rest;
  }
  return texts;
}

TLtzLine ParseLtzLine(const QString& line, QString* error) {
  TLtzLine result;
  if (line.trimmed().isEmpty()) {
    result.blank = true;
    return result;
  }
  QStringList f = line.split(u';');
  // A closing semicolon must not count as a field: "K;Text;1,5;" would otherwise have four fields,
  // and 1,5 would be taken as the quantity instead of the time.
  if (f.size() > 1 && f.back().trimmed().isEmpty()) f.removeLast();
  result.kind = f.value(0).trimmed().left(1).toUpper();
  if (f.size() >= 2) result.textOrNumber = f[1].trimmed();
  QString quantity, time;
  if (f.size() >= 4) {
    quantity = f[2];
    time = f[3];
  } else if (f.size() == 3) {
    time = f[2];
  }
  const auto read = [error](QString text, double& value) {
    text = text.trimmed().replace(u'.', u',');
    // An empty field is no error and leaves the default value in place.
    if (text.isEmpty()) return true;
    const std::optional<double> v = dataimp::ParseNumber(text);
    if (!v) {
      if (error) *error = NoNumberMessage(text);
      return false;
    }
    value = *v;
    return true;
  };
  // The time is not read after a bad quantity, so the error names the first unreadable value. The
  // fields read before it are still returned.
  if (read(quantity, result.quantity)) read(time, result.time);
  return result;
}

}  // namespace posimp
