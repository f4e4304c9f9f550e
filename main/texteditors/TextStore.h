// The stored texts of positions and documents, read into and written from a QTextDocument without
// a window, so that the editor control, the prints, the search, the tender exchange and the
// purchasing share one code. Every text lives twice:
// - plain, in lines of at most 80 characters, eleven to a record (Line1..Line11, the used count in
//   GueltigeAnzahl / GueltigeAnz): PTX (project texts) and LTX (catalogue texts);
// - RTF, its source cut into chunks of up to 3,900 bytes copied raw at record offset 144, the
//   chunk's length in T_Len: PXN (project texts) and LXN (catalogue texts).
// A text is the records of one owner key and one kind letter (kennung), numbered by Naechst from 1.
// Project texts are keyed by project, lot, title and position number (justified as the keys of the
// data files are), catalogue texts by the account alone. The table is told by the dictionary table
// name of the record-access control passed in.
//
// Reads take no locks. Every save runs in one transaction and checks every status, so that a save
// that fails leaves the stored text as it was. Nothing here shows a message: statuses and the read
// error text come back in the results, for the caller to show.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>

class QTextDocument;
class TBTRVTable;
class TVAccess;

// The text tables, told apart by the dictionary table name (letter case aside).
enum class TextTable { Other, Ptx, Pxn, Ltx, Lxn };
// The table of a dictionary table name: "Ptx_Table", "PTX_Neu_Table", "Ltx_Table", "Ltx_Neu_Table".
TextTable TextTableOf(const std::string& tableName);

// How a save or a move ended.
struct TextSaveResult {
  enum Outcome {
    Saved,
    Empty,        // the text was empty: its old records are deleted, nothing was written
    TooLong,      // the RTF source is longer than the store takes: nothing was written
    WriteFailed,  // an engine request failed: what the save changed was undone where it could be
  };
  Outcome outcome = Saved;
  int16_t status = 0;   // WriteFailed: the failing status
  qsizetype bytes = 0;  // TooLong: the size of the RTF source
  bool undone = true;   // WriteFailed: the stored text is the one from before
  // True for a stored (or moved) text.
  bool Ok() const { return outcome == Saved; }
  explicit operator bool() const { return Ok(); }
};

// How a load ended.
struct TextLoadResult {
  bool found = false;  // at least one line or chunk was loaded
  QString error;       // a read that raised: "Fehler beim Lesen des Textes.\r\nL/T/P: ..." to show
  explicit operator bool() const { return found; }
};

// The records of one text in one table: the table and the owner key as given by the caller.
struct TextOwner {
  TextTable table = TextTable::Other;
  QString kind;     // the text kind letter
  QString losNr;    // lot number (project texts)
  QString titelNr;  // title number (project texts)
  QString posNr;    // position number; the catalogue account for LTX and LXN
  QString kommNr;   // project number (project texts)
  // True for the catalogue tables, which are keyed by the account alone.
  bool Catalogue() const { return table == TextTable::Ltx || table == TextTable::Lxn; }
};

class TextStore {
 public:
  static constexpr int kChunkSize = 3900;     // bytes of RTF source in one chunk record at most
  static constexpr int kTextOffset = 144;     // where a chunk's bytes begin in its record
  static constexpr int kLinesPerRecord = 11;  // lines in one plain record
  static constexpr int kLineWidth = 80;       // characters a line field holds
  static constexpr int kWrapWidth = 72;       // the width a wrapped plain save cuts lines to
  static constexpr int kFirstLineField = 18;  // field number of Line1 (Line11 is 28)
  static constexpr qsizetype kDefaultMaxBytes = 1000000;  // default bound of one text's RTF size

  // The largest RTF source one text may have: saves refuse more, loads take a longer one as
  // damaged.
  qsizetype MaxBytes() const { return maxBytes_; }
  // Sets the bound of MaxBytes.
  void SetMaxBytes(qsizetype value) { maxBytes_ = value; }

  // ---- The operations of the editor control (argument order as the control passes them)

  // Replaces doc's content with the plain lines of the text in PTX, or LTX ("Ltx_Table", posNr the
  // account): control characters 31 and 6 removed, inner empty lines kept, trailing blanks and
  // line ends trimmed. Not found: doc emptied. A read that raises answers not found with error.
  TextLoadResult LoadPlainText(TVAccess& access, const QString& kind, const QString& losNr,
                               const QString& titelNr, const QString& posNr, const QString& kommNr,
                               QTextDocument& doc) const;
  // Replaces doc's content with the RTF text in PXN, or LXN ("Ltx_Neu_Table", posNr the account).
  // False, doc emptied, when chunk 1 is missing or a chunk is damaged (T_Len outside 1..3900 or
  // past the record read, a gap in Naechst, the whole longer than MaxBytes): try the plain text.
  bool LoadRTFText(TVAccess& access, const QString& kind, const QString& losNr,
                   const QString& titelNr, const QString& posNr, const QString& kommNr,
                   QTextDocument& doc) const;
  // Stores doc's RTF source (trailing blanks and line ends cut) as the text's chunks in PXN (or
  // LXN), replacing the old ones in one transaction. Empty doc: the old chunks deleted, Empty;
  // more than MaxBytes: TooLong, nothing written.
  TextSaveResult SaveRTFText(TVAccess& access, const QString& kind, const QString& losNr,
                             const QString& titelNr, const QString& posNr, const QString& kommNr,
                             const QTextDocument& doc) const;
  // The same with the RTF source made already (RtfSource, PlainRtfSource): empty rtf deletes.
  TextSaveResult SaveRtfSource(TVAccess& access, const QString& kind, const QString& losNr,
                               const QString& titelNr, const QString& posNr, const QString& kommNr,
                               const QByteArray& rtf) const;
  // Stores doc's lines as the text's records in PTX (or LTX), replacing the old ones in one
  // transaction. wrap: when the document's layout wraps a paragraph, the lines are re-cut to 72
  // characters (TForm_Controll::SplitText); otherwise a line longer than 80 goes on in further
  // lines of 80. Empty doc: the old records deleted, Empty.
  TextSaveResult SavePlainText(bool wrap, TVAccess& access, const QString& kind,
                               const QString& losNr, const QString& titelNr, const QString& posNr,
                               const QString& kommNr, const QTextDocument& doc) const;
  // Gives the text the position number newPosNr in PTX or PXN ("PTX_Neu_Table"): every record
  // moves or none (the first failing request undoes the ones before, the text stays whole under
  // oldPosNr and the result tells the status). The same number changes nothing.
  TextSaveResult MoveText(TVAccess& access, const QString& kind, const QString& losNr,
                          const QString& titelNr, const QString& oldPosNr, const QString& newPosNr,
                          const QString& kommNr) const;
  // Deletes every record of the text in the table (plain or RTF); 0, or the failing status.
  static int16_t DeletePlainText(TVAccess& access, const QString& kind, const QString& losNr,
                                 const QString& titelNr, const QString& posNr,
                                 const QString& kommNr);
  // Replaces doc's content with the plain lines of the PTX text read through the table layer
  // (index "0", FindKey on record 1, 2, ...): the non-empty lines, control characters kept, up to
  // the first record of fewer than 11 lines. False when record 1 is missing.
  static bool LoadRTFTextBtrv(TBTRVTable& table, const QString& kind, const QString& losNr,
                              const QString& titelNr, const QString& posNr, const QString& kommNr,
                              QTextDocument& doc);

  // ---- The record code, shared with the catalogue's long-text store

  // The owner of a text in the table of access (by its table name), key values as given.
  static TextOwner OwnerOf(const TVAccess& access, const QString& kind, const QString& losNr,
                           const QString& titelNr, const QString& posNr, const QString& kommNr);

  // The texts of one project in a project text table (PTX or PXN), read in one pass over the
  // project's records, for a caller that looks for many texts of the project: Has() tells
  // without a request whether a text of an owner can be there, sparing the lookup of every text
  // that is not. A text stored after the index was read is not in it.
  class ProjectIndex {
   public:
    // Reads the key of every record of project kommNr. A table that is no project text table, or
    // a read that fails, leaves no index: Has() then answers true, so that nothing is missed.
    ProjectIndex(TVAccess& access, const QString& kommNr);
    // A text of that owner may be stored: some record carries its key. Overwrites the buffer.
    bool Has(TVAccess& access, const QString& kind, const QString& losNr, const QString& titelNr,
             const QString& posNr) const;

   private:
    QString kommNr_;
    bool valid_ = false;
    QSet<QString> keys_;
  };
  // The RTF source of the text's chunks; false when chunk 1 is missing or a chunk is damaged.
  static bool ReadChunks(TVAccess& access, const TextOwner& owner, qsizetype maxBytes,
                         QByteArray& rtf);
  // Writes rtf as the text's chunks 1, 2, ...: chunks found updated, missing ones inserted, the
  // surplus of a longer text deleted; 0 or the status of the failing request.
  static int16_t WriteChunks(TVAccess& access, const TextOwner& owner, const QByteArray& rtf);
  // The text's plain lines (the first GueltigeAnzahl of each record, 31 and 6 removed); false
  // when no line was read.
  static bool ReadLines(TVAccess& access, const TextOwner& owner, QStringList& lines);
  // Writes lines (each at most 80 characters) as the text's records, eleven lines to a record
  // (the old ones must be gone); 0 or the status.
  static int16_t WriteLines(TVAccess& access, const TextOwner& owner, const QStringList& lines);
  // Deletes every record of the text; 0 or the status of the failing request.
  static int16_t DeleteRecords(TVAccess& access, const TextOwner& owner);
  // Runs work (0 or a failing status) in one transaction: committed on 0, else aborted.
  static TextSaveResult InTransaction(const std::function<int16_t()>& work);

  // The lines a plain save stores of doc (see SavePlainText).
  static QStringList PlainSaveLines(const QTextDocument& doc, bool wrap);
  // doc's RTF source as a save stores it: empty for an empty doc, trailing blanks and line ends
  // cut.
  static QByteArray RtfSource(const QTextDocument& doc);
  // RtfSource of a document holding text as its plain text, without building the document.
  static QByteArray PlainRtfSource(const QString& text);
  // The message of a read that raised: "Fehler beim Lesen des Textes.\r\nL/T/P: " + lot/title/pos.
  static QString ReadErrorMessage(const QString& losNr, const QString& titelNr,
                                  const QString& posNr);

 private:
  qsizetype maxBytes_ = kDefaultMaxBytes;
};
