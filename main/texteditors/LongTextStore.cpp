#include "LongTextStore.h"

#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "RtfReader.h"
#include "RtfWriter.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace {

namespace st = btrieve::status;

constexpr char kKind[] = "kennung";
constexpr char kKey[] = "Pos_konto";
constexpr char kNumber[] = "Naechst";
constexpr char kLength[] = "T_Len";
constexpr char kCount[] = "GueltigeAnz";

QString Text(const TVAccess& table, const char* field) {
  return QString::fromStdString(table.FieldText(field));
}

// The key fields of record `number` of the text in the buffer, all else blank.
void PutKey(TVAccess& table, const QString& kind, const QString& key, int64_t number) {
  table.Clear();
  table.SetFieldValue(kKind, kind.toStdString());
  table.SetFieldValue(kKey, key.toStdString());
  table.SetFieldValue(kNumber, number);
}

// The kind and key as the table holds them (cut to their fields, through the code page), which is
// what the records of the text carry.
struct StoredKey {
  QString kind, key;
  bool Matches(const TVAccess& table) const {
    return Text(table, kKind) == kind && Text(table, kKey) == key;
  }
};

StoredKey SeekKey(TVAccess& table, const QString& kind, const QString& key, int64_t number) {
  table.SetIndexNumber(0);
  PutKey(table, kind, key, number);
  return {Text(table, kKind), Text(table, kKey)};
}

bool EndOfText(int16_t status) {
  return status == st::kKeyNotFound || status == st::kEndOfFile;
}

QString LineField(int n) {
  return QStringLiteral("Line%1").arg(n);
}

// The old table's lines of the text, as stored: eleven per record, control characters 31 and 6
// removed, the empty and single-blank lines at the end dropped (the first line always stays).
bool LoadOldLines(TVAccess& table, const QString& key, const QString& kind, QStringList& lines) {
  lines.clear();
  const StoredKey stored = SeekKey(table, kind, key, 1);
  if (key.isEmpty()) return false;
  for (int16_t status = table.GetEqual(); status == st::kSuccess; status = table.GetNext()) {
    // The kind too: the next kind's text of the same key follows in key order.
    if (!stored.Matches(table)) break;
    for (int n = 1; n <= LongTextStore::kLinesPerRecord; ++n) {
      QString line = Text(table, LineField(n).toLatin1().constData());
      line.remove(QChar(31));
      line.remove(QChar(6));
      lines << line;
    }
  }
  while (lines.size() > 1 && (lines.last().isEmpty() || lines.last() == QLatin1String(" ")))
    lines.removeLast();
  if (lines.size() == 1 && lines.first().isEmpty()) lines.clear();
  return !lines.isEmpty();
}

int16_t WriteChunks(TVAccess& table, const QString& key, const QString& kind,
                    const QByteArray& rtf) {
  const size_t end = size_t(LongTextStore::kTextOffset) + LongTextStore::kChunkSize;
  const qsizetype count = (rtf.size() + LongTextStore::kChunkSize - 1) / LongTextStore::kChunkSize;
  for (qsizetype k = 1; k <= count; ++k) {
    const QByteArray piece =
        rtf.mid((k - 1) * LongTextStore::kChunkSize, LongTextStore::kChunkSize);
    SeekKey(table, kind, key, k);
    if (table.BufferSize() < end)
      throw std::runtime_error("the record of " + table.TableName() + " holds no chunk of " +
                               std::to_string(LongTextStore::kChunkSize) + " bytes at offset " +
                               std::to_string(LongTextStore::kTextOffset));
    const int16_t seek = table.GetEqual();
    if (seek != st::kSuccess && seek != st::kKeyNotFound) return seek;
    // A chunk found keeps its other fields; nothing of its old bytes stays behind the new ones.
    const std::vector<char> zeros(table.BufferSize() - LongTextStore::kTextOffset, '\0');
    VariableToBuffer(table, zeros.data(), zeros.size(), LongTextStore::kTextOffset);
    VariableToBuffer(table, piece.constData(), size_t(piece.size()), LongTextStore::kTextOffset);
    table.SetFieldValue(kLength, int64_t(piece.size()));
    const int16_t status = seek == st::kSuccess ? table.Update() : table.Insert();
    if (status != st::kSuccess) return status;
  }
  // Chunks of a longer text before.
  const StoredKey stored = SeekKey(table, kind, key, count + 1);
  int16_t status = table.GetGreaterOrEqual();
  while (status == st::kSuccess && stored.Matches(table)) {
    if ((status = table.Delete()) != st::kSuccess) return status;
    SeekKey(table, kind, key, count + 1);
    status = table.GetGreaterOrEqual();
  }
  return status == st::kSuccess || EndOfText(status) ? st::kSuccess : status;
}

int16_t WriteLines(TVAccess& table, const QString& key, const QString& kind,
                   const QStringList& lines) {
  table.SetIndexNumber(0);
  const int perRecord = LongTextStore::kLinesPerRecord;
  for (qsizetype first = 0, number = 1; first < lines.size(); first += perRecord, ++number) {
    PutKey(table, kind, key, number);
    const qsizetype inRecord = std::min<qsizetype>(perRecord, lines.size() - first);
    for (qsizetype i = 0; i < inRecord; ++i)
      table.SetFieldValue(LineField(int(i) + 1).toStdString(), lines[first + i].toStdString());
    table.SetFieldValue(kCount, int64_t(inRecord));
    if (const int16_t status = table.Insert(); status != st::kSuccess) return status;
  }
  return st::kSuccess;
}

}  // namespace

QString LongTextSaveMessage(const LongTextSaveResult& result, qsizetype maxBytes) {
  const QLocale german(QLocale::German, QLocale::Germany);
  switch (result.outcome) {
    case LongTextSaveResult::Saved:
      return {};
    case LongTextSaveResult::TooLong:
      return QStringLiteral(
                 "Der Langtext ist zu lang: %1 Bytes, gespeichert werden höchstens %2 Bytes.\n"
                 "Der Text wurde nicht gespeichert.")
          .arg(german.toString(result.bytes), german.toString(maxBytes));
    case LongTextSaveResult::WriteFailed:
      return QStringLiteral("Der Langtext konnte nicht gespeichert werden (Status %1).")
                 .arg(result.status) +
             (result.undone ? QStringLiteral("\nDer gespeicherte Text ist unverändert.")
                            : QString());
  }
  return {};
}

bool LongTextStore::Load(TVAccess& newTable, TVAccess* oldTable, const QString& key,
                         const QString& kind, QTextDocument& doc, bool* fromOldTable) {
  // A loaded text starts a history of its own: undo never brings back the text before.
  const bool undo = doc.isUndoRedoEnabled();
  doc.setUndoRedoEnabled(false);
  struct RestoreUndo {
    QTextDocument& doc;
    bool on;
    ~RestoreUndo() { doc.setUndoRedoEnabled(on); }
  } restore{doc, undo};
  doc.clear();
  if (fromOldTable) *fromOldTable = false;
  const StoredKey stored = SeekKey(newTable, kind, key, 1);
  const int16_t seek = newTable.GetEqual();
  if (key.trimmed().isEmpty() || Text(newTable, kKey).trimmed() != key.trimmed()) return false;
  if (seek != st::kSuccess) {
    QStringList lines;
    if (!oldTable || !LoadOldLines(*oldTable, key, kind, lines)) return false;
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Arial")});
    format.setFontPointSize(8);
    QTextCursor cursor(&doc);
    cursor.setCharFormat(format);
    cursor.insertText(lines.join(u'\n'), format);
    if (fromOldTable) *fromOldTable = true;
    return true;
  }
  QByteArray rtf;
  for (int16_t status = seek; status == st::kSuccess; status = newTable.GetNext()) {
    if (!stored.Matches(newTable)) break;
    const TFieldValue value = newTable.FieldValue(kLength);
    const int64_t* length = std::get_if<int64_t>(&value);
    const qsizetype n = length ? qsizetype(std::clamp<int64_t>(*length, 0, kChunkSize)) : 0;
    QByteArray chunk(n, '\0');
    chunk.resize(qsizetype(BufferToVariable(newTable, chunk.data(), size_t(n), kTextOffset)));
    rtf += chunk;
  }
  rtf::ReadRtf(doc, rtf);
  return true;
}

LongTextSaveResult LongTextStore::Save(TVAccess* newTable, TVAccess* oldTable, const QString& key,
                                       const QString& kind, const QTextDocument& doc) const {
  const bool empty = doc.isEmpty();
  const QByteArray rtf = empty ? QByteArray() : rtf::WriteRtf(doc);
  if (rtf.size() > maxBytes_) {
    LongTextSaveResult refused;
    refused.outcome = LongTextSaveResult::TooLong;
    refused.bytes = rtf.size();
    return refused;
  }
  const QStringList lines = empty ? QStringList() : PlainLines(doc);

  TVAccessTransaction transaction;
  auto failed = [&](int16_t status) {
    LongTextSaveResult result;
    result.outcome = LongTextSaveResult::WriteFailed;
    result.status = status;
    result.undone = transaction.Own();
    transaction.Abort();
    return result;
  };
  if (const int16_t status = transaction.Begin(); status != st::kSuccess) {
    LongTextSaveResult result = failed(status);
    result.undone = true;  // nothing was written
    return result;
  }
  if (newTable) {
    const int16_t status =
        empty ? Delete(*newTable, key, kind) : WriteChunks(*newTable, key, kind, rtf);
    if (status != st::kSuccess) return failed(status);
  }
  if (oldTable) {
    if (const int16_t status = Delete(*oldTable, key, kind); status != st::kSuccess)
      return failed(status);
    if (const int16_t status = WriteLines(*oldTable, key, kind, lines); status != st::kSuccess)
      return failed(status);
  }
  if (const int16_t status = transaction.Commit(); status != st::kSuccess) {
    LongTextSaveResult result;
    result.outcome = LongTextSaveResult::WriteFailed;
    result.status = status;
    return result;
  }
  return {};
}

int16_t LongTextStore::Delete(TVAccess& table, const QString& key, const QString& kind) {
  // From Naechst 0: every record of the text, also when its first one is missing.
  const StoredKey stored = SeekKey(table, kind, key, 0);
  int16_t status = table.GetGreaterOrEqual();
  while (status == st::kSuccess && stored.Matches(table)) {
    if ((status = table.Delete()) != st::kSuccess) return status;
    SeekKey(table, kind, key, 0);
    status = table.GetGreaterOrEqual();
  }
  return status == st::kSuccess || EndOfText(status) ? st::kSuccess : status;
}

QStringList LongTextStore::PlainLines(const QTextDocument& doc) {
  QStringList lines;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    for (const QString& line : block.text().split(QChar::LineSeparator)) lines << WrapLine(line);
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines;
}

QStringList LongTextStore::WrapLine(const QString& line, int width) {
  QStringList out;
  QString rest = line;
  while (rest.size() > width) {
    qsizetype cut = rest.lastIndexOf(u' ', width);
    if (cut > 0) {
      out << rest.left(cut);
      rest = rest.mid(cut + 1);
      continue;
    }
    // No blank to break at: hard, but never inside a surrogate pair.
    cut = rest.at(width - 1).isHighSurrogate() ? width - 1 : width;
    out << rest.left(cut);
    rest = rest.mid(cut);
  }
  if (!rest.isEmpty() || out.isEmpty()) out << rest;
  return out;
}
