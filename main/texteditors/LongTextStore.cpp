/*
 * Keeps a long text in two forms: formatted, as RTF chunks in the new table, and plain, as wrapped
 * lines in the old one. Load prefers the chunks and turns to the lines only when there are none.
 * Save writes whichever tables it is given inside one transaction, so that both forms stay in
 * step. Owner builds the key under which all of them address the records.
 */
#include "LongTextStore.h"

#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "RtfReader.h"
#include "RtfWriter.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace {

namespace st = btrieve::status;

// The catalogue texts are keyed by the account alone.
TextOwner Owner(TextTable table, const QString& key, const QString& kind) {
  TextOwner owner;
  owner.table = table;
  owner.kind = kind;
  owner.posNr = key;
  return owner;
}

// The key as the table holds it (cut to its field, through the code page).
QString StoredAccount(TVAccess& table, const QString& key) {
  // Uses the table's own record buffer for the conversion, so whatever record was in it is lost.
  table.Clear();
  table.SetFieldValue("Pos_konto", key.toStdString());
  return QString::fromStdString(table.FieldText("Pos_konto"));
}

}  // namespace

QString LongTextSaveMessage(const LongTextSaveResult& result, qsizetype maxBytes) {
  // Fixed to German whatever the process's locale, so 65536 reads as 65.536.
  const QLocale german(QLocale::German, QLocale::Germany);
  switch (result.outcome) {
    case LongTextSaveResult::Saved:
    case LongTextSaveResult::Empty:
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
  // Puts the undo setting back on every way out of Load, the early returns included.
  struct RestoreUndo {
    QTextDocument& doc;
    bool on;
    ~RestoreUndo() { doc.setUndoRedoEnabled(on); }
  } restore{doc, undo};
  // Emptied before any check, so a result of false always leaves an empty document.
  doc.clear();
  if (fromOldTable) *fromOldTable = false;
  // A key longer than its field would find the text of its first characters.
  if (key.trimmed().isEmpty() || StoredAccount(newTable, key).trimmed() != key.trimmed())
    return false;
  QByteArray rtf;
  if (TextStore::ReadChunks(newTable, Owner(TextTable::Lxn, key, kind), kDefaultMaxBytes, rtf)) {
    rtf::ReadRtf(doc, rtf);
    return true;
  }
  QStringList lines;
  if (!oldTable) return false;
  TextStore::ReadLines(*oldTable, Owner(TextTable::Ltx, key, kind), lines);
  // The empty and single-blank lines at the end dropped (the first line always stays).
  while (lines.size() > 1 && (lines.last().isEmpty() || lines.last() == QLatin1String(" ")))
    lines.removeLast();
  // Lines of "", " " and "" shrink to one empty line above and to none here, which counts as no
  // text.
  if (lines.size() == 1 && lines.first().isEmpty()) lines.clear();
  if (lines.isEmpty()) return false;
  QTextCharFormat format;
  format.setFontFamilies({QStringLiteral("Arial")});
  format.setFontPointSize(8);
  QTextCursor cursor(&doc);
  cursor.setCharFormat(format);
  cursor.insertText(lines.join(u'\n'), format);
  if (fromOldTable) *fromOldTable = true;
  return true;
}

LongTextSaveResult LongTextStore::Save(TVAccess* newTable, TVAccess* oldTable, const QString& key,
                                       const QString& kind, const QTextDocument& doc) const {
  const bool empty = doc.isEmpty();
  const QByteArray rtf = empty ? QByteArray() : rtf::WriteRtf(doc);
  // The limit applies to the bytes of the RTF, markup included, and is checked before the
  // transaction: a refused text leaves both tables untouched.
  if (rtf.size() > maxBytes_) {
    LongTextSaveResult refused;
    refused.outcome = LongTextSaveResult::TooLong;
    refused.bytes = rtf.size();
    return refused;
  }
  const QStringList lines = empty ? QStringList() : PlainLines(doc);
  return TextStore::InTransaction([&]() -> int16_t {
    if (newTable) {
      const TextOwner owner = Owner(TextTable::Lxn, key, kind);
      // An emptied document removes its records instead of storing an RTF without text.
      const int16_t status = empty ? TextStore::DeleteRecords(*newTable, owner)
                                   : TextStore::WriteChunks(*newTable, owner, rtf);
      if (status != st::kSuccess) return status;
    }
    if (oldTable) {
      const TextOwner owner = Owner(TextTable::Ltx, key, kind);
      // The old lines go first, and new ones are written only if that succeeded; the first failing
      // status ends the work.
      if (const int16_t status = TextStore::DeleteRecords(*oldTable, owner); status != st::kSuccess)
        return status;
      return TextStore::WriteLines(*oldTable, owner, lines);
    }
    return st::kSuccess;
  });
}

int16_t LongTextStore::Delete(TVAccess& table, const QString& key, const QString& kind) {
  const TextTable kindOfTable =
      TextTableOf(table.TableName()) == TextTable::Ltx ? TextTable::Ltx : TextTable::Lxn;
  return TextStore::DeleteRecords(table, Owner(kindOfTable, key, kind));
}

QStringList LongTextStore::PlainLines(const QTextDocument& doc) {
  QStringList lines;
  // A paragraph can hold soft breaks, so it is split again before wrapping. Blank lines inside the
  // text stay; those at the end are dropped.
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    for (const QString& line : block.text().split(QChar::LineSeparator)) lines << WrapLine(line);
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines;
}

QStringList LongTextStore::WrapLine(const QString& line, int width) {
  QStringList out;
  QString rest = line;
  while (rest.size() > width) {
    // The search starts at index width, so a piece may fill the whole width when a blank follows
    // it. With width 10, "Kabel verlegen" breaks at index 5 into "Kabel" and "verlegen", and the
    // blank itself is dropped. A blank at index 0 doesn't count, as it would give an empty piece.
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
  // An empty line still yields one entry, which keeps blank paragraphs; a rest left empty by a
  // break at the last blank adds none.
  if (!rest.isEmpty() || out.isEmpty()) out << rest;
  return out;
}
