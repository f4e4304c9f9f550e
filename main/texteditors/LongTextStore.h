// The long text of a material or service in the two long-text tables of the catalogue, read and
// written through record-access controls opened on them:
// - the new table (LTX_Neu_Table, catalogue table 11): the text's RTF source in chunks of up to
//   3,900 bytes, one record per chunk with Naechst 1, 2, ...; T_Len holds the chunk's length and
//   Text (record offset 144) its bytes, copied raw;
// - the old table (LTX_Table, table 10): the text's plain lines for older readers, eleven to a
//   record in Line1..Line11, GueltigeAnz the number of lines the record holds.
// A text is addressed by its kind letter (kennung: "M" material, "S" service) and its key (the
// catalogue account, Pos_konto). Every positioning uses key 0 (kind, key, Naechst) and leaves the
// controls on whatever record it reached; the controls stay owned by the caller.
//
// Load reads the rich text, and the plain lines when there is none; Save writes both tables in one
// transaction, so that a refused or failed save leaves the stored text as it was. Engine statuses
// come back as results; nothing here shows a message or throws for a status.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "TextStore.h"

class QTextDocument;
class TVAccess;

// How a save ended (the text store's result).
using LongTextSaveResult = TextSaveResult;

// The message a save that did not succeed gives the user ("" for a saved text).
QString LongTextSaveMessage(const LongTextSaveResult& result, qsizetype maxBytes);

class LongTextStore {
 public:
  static constexpr int kChunkSize = TextStore::kChunkSize;
  static constexpr int kTextOffset = TextStore::kTextOffset;
  static constexpr int kLinesPerRecord = TextStore::kLinesPerRecord;
  static constexpr int kLineWidth = TextStore::kLineWidth;
  // The largest RTF source a text may have: bounds the chunks of one text and what the readers of
  // the table hold in memory.
  static constexpr qsizetype kDefaultMaxBytes = TextStore::kDefaultMaxBytes;

  qsizetype MaxBytes() const { return maxBytes_; }
  void SetMaxBytes(qsizetype value) { maxBytes_ = value; }

  // Replaces doc's content with the text (kind, key): the rich text of the new table, else (when
  // it is missing or damaged) the plain lines of the old one, when oldTable is given. False, with
  // doc emptied, when the key is empty or neither table holds the text. `fromOldTable`, when given,
  // tells which table answered.
  static bool Load(TVAccess& newTable, TVAccess* oldTable, const QString& key, const QString& kind,
                   QTextDocument& doc, bool* fromOldTable = nullptr);
  // Stores doc as the text (kind, key): its RTF chunks in newTable (chunks left over from a longer
  // text are deleted, an empty document deletes them all) and its lines, wrapped at 80 columns
  // (PlainLines), in oldTable, each when given.
  LongTextSaveResult Save(TVAccess* newTable, TVAccess* oldTable, const QString& key,
                          const QString& kind, const QTextDocument& doc) const;
  // Deletes every record of the text (kind, key) in the table; 0, or the status of the failing
  // request.
  static int16_t Delete(TVAccess& table, const QString& key, const QString& kind);

  // The lines the old table takes of doc: every paragraph (and every line break inside one) cut
  // into lines of at most 80 characters, after the last blank that fits (the blank dropped), else
  // hard at 80; the empty lines at the end left out.
  static QStringList PlainLines(const QTextDocument& doc);
  static QStringList WrapLine(const QString& line, int width = kLineWidth);

 private:
  qsizetype maxBytes_ = kDefaultMaxBytes;
};
