/*
 * Turns a supplier's answer into rows of TDirectFile, marks the rows that are new, and keeps the
 * list on disk between checks. ParseUpdateInfo decodes the bytes and picks one of two readers.
 * CompareWithLast then needs the list ReadLastUpdate gave, and fills in the fields the readers
 * leave empty: `DateiName`, `Date` and the mark. WriteLastUpdate stores the result as quoted text
 * that ParseLastUpdate can split again. The functions share no state beyond constants, so the
 * order of calls rests with the caller.
 */
#include "import/core/direct/DirectFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>

namespace direct {

namespace {

constexpr int kFileNameWidth = 64;
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
// Holds whole seconds, so a stamp with milliseconds comes back from the file without them.
const QString kStampFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");
// The order here is the column order of the file. LastUpdateText writes its values and
// ParseLastUpdate reads them by position, not by these names, so a change of order has to be made
// in all three places.
const QStringList kFields = {QStringLiteral("ID"),     QStringLiteral("Datum"),
                             QStringLiteral("Update"), QStringLiteral("Importiert"),
                             QStringLiteral("Name"),   QStringLiteral("DateiName"),
                             QStringLiteral("Pfad"),   QStringLiteral("Date")};

// Servers answer in UTF-8 or in a Windows code page; Latin-1 keeps every byte of the latter.
QString Decode(const QByteArray& bytes) {
  // The decoder object is kept because it remembers whether it met invalid bytes. A single byte
  // 0xFC before an ASCII letter, "ü" in Latin-1, is such an error and sends the whole answer to
  // the fallback.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(bytes);
  if (utf8.hasError()) return QString::fromLatin1(bytes);
  return text;
}

// The content of the first <name>...</name> in text from `from` on; `end` gets the position after
// the closing tag. nullopt when either tag is missing.
std::optional<QString> Element(const QString& text, const QString& name, qsizetype from = 0,
                               qsizetype* end = nullptr) {
  const QString open = u'<' + name + u'>';
  const QString close = QStringLiteral("</") + name + u'>';
  const qsizetype start = text.indexOf(open, from);
  if (start < 0) return std::nullopt;
  const qsizetype contentStart = start + open.size();
  const qsizetype stop = text.indexOf(close, contentStart);
  // `end` stays untouched on a missing tag, so a caller may read it only after a value came back.
  if (stop < 0) return std::nullopt;
  if (end) *end = stop + close.size();
  return text.mid(contentStart, stop - contentStart);
}

QDate DateOf(const QString& datum) {
  return QDate::fromString(datum, QStringLiteral("ddMMyyyy"));
}

// Expects text without line breaks. An answer whose title reports a failed login or the 300 page
// stays unusable with no files, which differs from a usable answer that lists none.
TUpdateInfo ParseTagForm(const QString& text, const QString& title) {
  TUpdateInfo info;
  info.title = title;
  if (title.contains(QStringLiteral("Login fehlerhaft")) ||
      title == QStringLiteral("300 Multiple Choices"))
    return info;
  info.usable = true;
  qsizetype from = 0;
  qsizetype end = 0;
  // Each pass resumes behind the last closing tag, and an unclosed LINK ends the loop. The inner
  // tags are looked up in the block's own content, so a block without a URL gets an empty `Pfad`
  // and not the one of the next block.
  while (std::optional<QString> link = Element(text, QStringLiteral("LINK"), from, &end)) {
    from = end;
    if (link->trimmed().isEmpty()) continue;
    TDirectFile file;
    file.Name = Element(*link, QStringLiteral("TEXT")).value_or(QString()).trimmed();
    file.Pfad = Element(*link, QStringLiteral("URL")).value_or(QString()).trimmed();
    const QString datum = Element(*link, QStringLiteral("DATUM")).value_or(QString()).trimmed();
    // "05.03.2024" becomes "05032024", the form DateOf can parse.
    file.Datum = QString(datum).remove(u'.');
    // Numbered by the rows kept, so skipped blocks leave no gap: the first row gets 1.
    file.ID = int(info.files.size()) + 1;
    info.files.push_back(file);
  }
  return info;
}

// The first four lines are the header and the rows start at the fifth. A header without "STAND" in
// any case makes the answer unusable, which is how an unrelated page without a title is turned
// away.
TUpdateInfo ParseLineForm(const QString& text) {
  TUpdateInfo info;
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  for (qsizetype i = 0; i < lines.size() && i < 4; ++i) {
    const QString upper = lines[i].toUpper();
    // The first matching line wins; later ones in the header are ignored.
    if (info.version.isEmpty() && upper.contains(QStringLiteral("STAND")))
      info.version = upper.trimmed();
  }
  if (info.version.isEmpty()) return info;
  info.usable = true;
  for (qsizetype i = 4; i < lines.size(); ++i) {
    const QStringList values = lines[i].split(u';');
    // Blank and short lines are passed over; values after the third are ignored.
    // "Preise;daten/p.zip;05032024" gives name, path and date.
    if (values.size() < 3) continue;
    TDirectFile file;
    file.Name = values[0].trimmed();
    file.Pfad = values[1].trimmed();
    file.Datum = values[2].trimmed();
    file.ID = int(info.files.size()) + 1;
    info.files.push_back(file);
  }
  return info;
}

QString Quoted(const QString& value) {
  if (!value.contains(u';') && !value.contains(u'"') && !value.contains(u'\n') &&
      !value.contains(u'\r'))
    return value;
  // Quotes inside the value are doubled, which SplitRecords undoes: a"b is written as "a""b".
  return u'"' + QString(value).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

// The records of the last-update text: fields split at ";" outside quotes, records at line
// breaks outside quotes.
std::vector<QStringList> SplitRecords(const QString& text) {
  std::vector<QStringList> records;
  QStringList fields;
  QString field;
  bool quoted = false;
  // Tells an empty line from a record whose current field is empty. After "x;" the field is empty
  // but the record has begun, so it ends with two fields; a line with nothing in it gives no
  // record.
  bool any = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == u'"') {
        // Two quotes in a row stand for one quote in the value. The second is stepped over, or it
        // would close the quoted part.
        if (i + 1 < text.size() && text[i + 1] == u'"') {
          field += u'"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
      continue;
    }
    if (c == u'"') {
      quoted = true;
      any = true;
    } else if (c == u';') {
      fields << field;
      field.clear();
      any = true;
    } else if (c == u'\n' || c == u'\r') {
      // With "\r\n" the record ends at "\r"; the "\n" then finds nothing begun and adds no empty
      // record.
      if (any || !field.isEmpty()) {
        fields << field;
        records.push_back(fields);
      }
      fields.clear();
      field.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  // The last record counts even without a line break after it.
  if (any || !field.isEmpty()) {
    fields << field;
    records.push_back(fields);
  }
  return records;
}

}  // namespace

TUpdateInfo ParseUpdateInfo(const QByteArray& answer) {
  QString text = Decode(answer);
  QString joined = text;
  // Tags and their content may be spread over several lines, so the tag form is searched in one
  // joined line. The line form needs the breaks and gets the uncut text.
  joined.remove(u'\r').remove(u'\n');
  const QString title = Element(joined, QStringLiteral("TITLE")).value_or(QString()).trimmed();
  if (!title.isEmpty()) return ParseTagForm(joined, title);
  return ParseLineForm(text);
}

QString SafeFileName(const QString& pfad) {
  // Without a separator both searches give -1 and the whole text is the name. "a/b\c.zip" gives
  // "c.zip", and "daten/" gives an empty name.
  const qsizetype slash = std::max(pfad.lastIndexOf(u'/'), pfad.lastIndexOf(u'\\'));
  const QString name = pfad.mid(slash + 1);
  if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") ||
      name.size() > kFileNameWidth || name.contains(u':'))
    return {};
  for (const QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
      return {};
  return name;
}

FileKind KindOf(const QString& fileName) {
  // The last dot counts: "preise.zip.exe" is an Exe, and a name without a dot is Other.
  const qsizetype dot = fileName.lastIndexOf(u'.');
  if (dot < 0) return FileKind::Other;
  const QString extension = fileName.mid(dot + 1).toLower();
  if (extension == QStringLiteral("zip")) return FileKind::Zip;
  if (extension == QStringLiteral("exe")) return FileKind::Exe;
  return FileKind::Other;
}

bool IsDiscountPlaceholder(const TDirectFile& file) {
  return file.Name.trimmed() == QStringLiteral("Rabattdaten") && file.Pfad.trimmed() == u'-';
}

QString DuplicateMarkedName(const std::vector<TDirectFile>& files) {
  QStringList seen;
  for (const TDirectFile& file : files) {
    // Unmarked rows and rows without a usable name cannot collide, as neither names a file to take
    // over.
    if (file.Update != 1 || file.DateiName.isEmpty()) continue;
    if (seen.contains(file.DateiName, Qt::CaseInsensitive)) return file.DateiName;
    seen << file.DateiName;
  }
  return {};
}

QString LastUpdateFileName(const QString& folder, const QString& konto) {
  return folder + konto.trimmed() + QStringLiteral("_LastUpdate.DAT");
}

QByteArray LastUpdateText(const std::vector<TDirectFile>& files) {
  QString text = kFields.join(u';') + QStringLiteral("\r\n");
  for (const TDirectFile& file : files) {
    const QStringList values = {
        QString::number(file.ID),
        file.Datum,
        QString::number(file.Update),
        file.Importiert.isValid() ? file.Importiert.toString(kStampFormat) : QString(),
        file.Name,
        file.DateiName,
        file.Pfad,
        file.Date.isValid() ? file.Date.toString(kDateFormat) : QString()};
    QStringList quoted;
    for (const QString& value : values) quoted << Quoted(value);
    text += quoted.join(u';') + QStringLiteral("\r\n");
  }
  return text.toUtf8();
}

std::vector<TDirectFile> ParseLastUpdate(const QByteArray& text) {
  std::vector<TDirectFile> files;
  const std::vector<QStringList> records = SplitRecords(Decode(text));
  // Record 0 is the header line and is skipped without being compared with the field names.
  for (size_t i = 1; i < records.size(); ++i) {
    const QStringList& v = records[i];
    if (v.size() < kFields.size()) continue;
    TDirectFile file;
    file.ID = v[0].toInt();
    file.Datum = v[1];
    // Any value but 1 counts as unmarked, so `Update` holds 0 or 1 whatever the file says.
    file.Update = v[2].toInt() == 1 ? 1 : 0;
    // An empty or unreadable stamp gives a null time, which stands for never taken over.
    file.Importiert = QDateTime::fromString(v[3], kStampFormat);
    file.Name = v[4];
    // The file could have been changed on disk, so the name passes the same test as one from the
    // server.
    file.DateiName = SafeFileName(v[5]);
    file.Pfad = v[6];
    file.Date = QDate::fromString(v[7], kDateFormat);
    files.push_back(file);
  }
  return files;
}

bool WriteLastUpdate(const QString& path, const std::vector<TDirectFile>& files) {
  // The old list stays in place until commit succeeds. A failed write also makes commit return
  // false, so the result of write needs no test of its own.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(LastUpdateText(files));
  return file.commit();
}

std::optional<std::vector<TDirectFile>> ReadLastUpdate(const QString& path) {
  QFile file(path);
  // nullopt and an empty list mean different things to CompareWithLast: after nullopt nothing is
  // marked, after an empty list every row is.
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return ParseLastUpdate(file.readAll());
}

bool CompareWithLast(std::vector<TDirectFile>& files,
                     const std::optional<std::vector<TDirectFile>>& last) {
  // Without an old list the answer is true from the start, even when `files` is empty.
  bool found = !last.has_value();
  for (TDirectFile& file : files) {
    file.Update = 0;
    file.DateiName = SafeFileName(file.Pfad);
    file.Date = DateOf(file.Datum);
    if (!last) continue;
    // Rows are matched by name alone, since the path may change between checks. If the old list
    // holds a name twice, its first row is used.
    const auto old = std::find_if(last->begin(), last->end(), [&](const TDirectFile& o) {
      return o.Name.compare(file.Name, Qt::CaseInsensitive) == 0;
    });
    if (old == last->end()) {
      file.Update = 1;
    } else {
      file.Importiert = old->Importiert;
      // An equal date leaves the row unmarked: 05.03.2024 against 05.03.2024 stays 0, 06.03.2024
      // gives 1. A new date that cannot be parsed never marks a known row, while a missing old
      // date lets any valid one do so.
      if (file.Date.isValid() && (!old->Date.isValid() || file.Date > old->Date)) file.Update = 1;
    }
    if (file.Update == 1) found = true;
  }
  return found;
}

}  // namespace direct
