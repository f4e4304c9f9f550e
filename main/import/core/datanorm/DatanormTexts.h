// The long texts of a Datanorm take-over. A file carries lines of one article (D records and the
// A record's long-text number), texts many articles share (T records) and further texts with
// insertion values (E records). The shared and further texts are kept once per supplier in the
// Datanorm text table (DTX_Table, kennung "D"; key supplier account + text number, "E/" in front
// for an E text); an article's long text in the catalogue's LTX_Table (kennung "M" or "S", key the
// article) may hold plain lines and references to them:
//   "#" + account + TextNr       the T text of that number
//   "#E/" + account + TextNr     the E text of that number
//   "&" + value + "$"            an insertion value for the "#E/" text before it
// Both tables take eleven lines to a record, numbered by Naechst 1, 2, ... GueltigeAnz of a full
// record is the number of the text's lines up to and including it; the last record of a text holds
// the number of all its lines plus one (5 lines: 6; 11 lines: 11; 12 lines: 11, 13).
//
// What a caller may rely on:
// - Every read follows key 0 (kennung, Pos_konto, Naechst) and takes no locks; the views are the
//   caller's, opened on one engine client, and their positions and buffers are moved here.
// - While the caller says its transaction runs (SetCallerTransaction), deletes and writes join it
//   without asking the engine for one of their own, and what was read is kept until the caller
//   says it has ended (others may write then): the text loaded last (loading it again, and
//   deleting it when it had no record, ask the engine nothing until a write or delete through this
//   object) and whether the rich texts hold any record (deletes in an empty LXN are skipped).
// - DeleteText deletes every record of the text, whatever numbers are missing between them.
// - WriteText replaces the stored text in one transaction of the views' client: a refused request
//   undoes the whole replacement and comes back in the result (nothing else is ever updated in
//   its place). When the client runs a transaction already (a run writing in batches), the
//   writes join it and undoing is left to its owner (the result says so).
// - A key longer than Pos_konto holds is refused before anything is read or written, so that two
//   texts whose keys differ only behind the cut are never mixed up.
// - Nothing is shown: results carry the status and a notice text for the run's notice list.
// - An object belongs to one thread, as its views do: the run and the window's text page each
//   keep their own.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class TVAccess;

namespace dnorm {

// Where a text lives: the Datanorm text table (DTX) or the catalogue's long texts (LTX).
enum class TextTarget { Dtx, Ltx };

// The views the texts are read and written through; lxn (the rich long texts, LTX_Neu_Table) may
// be null when the caller keeps none. All on the same engine client.
struct DatanormTextFiles {
  TVAccess* dtx = nullptr;
  TVAccess* ltx = nullptr;
  TVAccess* lxn = nullptr;
};

// The options of the take-over the texts read.
struct DatanormTextOptions {
  bool mixedTexts = true;        // "Lang-/Mischtexte": stored T and E texts are loaded
  bool longTexts = true;         // "Langtexte": stored article long texts are loaded
  bool onlyLongTextNew = false;  // "nur Langtext neu übernehmen"
};

// How a delete or a write ended.
struct TextStoreResult {
  enum Outcome {
    Done,
    KeyTooLong,     // the key does not fit Pos_konto: nothing read or written
    DeleteFailed,   // deleting the old records failed
    InsertRefused,  // the engine refused a record of the text
    CommitFailed,   // the transaction could not be ended
  };
  Outcome outcome = Done;
  int16_t status = 0;  // the engine's status of the failing request
  int records = 0;     // Done: records written (WriteText) or deleted (DeleteText)
  int record = 0;      // InsertRefused: the Naechst of the refused record
  bool undone = true;  // not Done: the stored text is the one from before the call
  bool Ok() const { return outcome == Done; }
  // The line for the run's notices ("" when Done), naming the text and the status.
  QString Notice(TextTarget target, const QString& key) const;
};

// One line of a D record: its kind (TextKz: "E", "F", "T"), text number and text.
struct DatanormDLine {
  QString kind;
  QString textNr;
  QString text;
};

// A record of the file as the text readers need it (the reader's buffers of T and E records).
struct DatanormTextRecord {
  char kind = 0;  // the record kind letter (Satzart); any letter, T and E are the text records
  QString textNr;
  QString zeilenNr;  // "1" marks the first record of a text
  QString zeile1;
  QString zeile2;
};

// Reads the next record of the file into the argument; false when the input has ended. Empty
// lines are no records: the source passes over them.
using NextTextRecord = std::function<bool(DatanormTextRecord&)>;

// How reading a T or E text from the file ended.
struct TextReadResult {
  // The record that ended the reading waits for the take-over (the reader's SatzGelesen stays
  // set); false when the input ended.
  bool pending = false;
  bool kept = false;       // an existing text was kept ("only new")
  TextStoreResult stored;  // the write of the text
};

// Where the fields DatanormTexts uses lie in a view's record: the key fields in every text table,
// the lines, count and supplier in DTX and LTX (-1 in LXN).
struct TextFieldIndexes {
  int kind = -1, key = -1, number = -1, count = -1, supplier = -1;
  std::array<int, 11> lines{};
};

class DatanormTexts {
 public:
  static constexpr int kLinesPerRecord = 11;
  static constexpr int kValueScanLength = 40;  // an E line's characters scanned for values

  DatanormTexts(const DatanormTextFiles& files, const QString& supplierAccount,
                const DatanormTextOptions& options = {});

  const QString& SupplierAccount() const { return supplier_; }
  DatanormTextOptions& Options() { return options_; }

  // The lines being collected for a DTX text and for an article's long text.
  const QStringList& DtxLines() const { return dtxLines_; }
  const QStringList& LtxLines() const { return ltxLines_; }
  // The key of the DTX text deleted last and not written since (LetzterTextSchluessel).
  const QString& LastDeletedKey() const { return lastDeletedKey_; }
  // The run clears it at each new article and when the window's page changes.
  void ClearLastDeletedKey() { lastDeletedKey_.clear(); }
  // Empties both lists (the window's page changes).
  void ClearLists();
  // The target's list := lines (an edited text before WriteText).
  void SetLines(TextTarget target, QStringList lines) { Lines(target) = std::move(lines); }

  // Deletes the text (kind letter, key) from DTX (kennung "D"; skipped when the key, trimmed, is
  // the one deleted last and not written since) or from LTX (kennung = kind) and its rich text in
  // LXN; in one transaction.
  TextStoreResult DeleteText(QChar kind, TextTarget target, const QString& key);
  // Empties the target's list and, when the take-over's option for that target is checked, loads
  // the stored text's non-empty lines into it. True when the text's first record exists.
  bool LoadText(QChar kind, TextTarget target, const QString& key);
  // The caller's transaction of the views' client has begun (true) or ended (false); either way
  // what was read is forgotten.
  void SetCallerTransaction(bool running);
  // Replaces the stored text by the target's list (DeleteText, then the list's lines eleven to a
  // record) in one transaction and empties the list, whatever the outcome.
  TextStoreResult WriteText(QChar kind, TextTarget target, const QString& key);

  // Appends prefix + text to the long-text list; a line whose prefix begins with "#E/" only when
  // the list does not hold it yet.
  void AddTextLine(const QString& prefix, const QString& text);
  // Appends the reference to the E text (once per list) and a value line "&" + value + "$" for
  // every value closed by "$" in the line's first 40 characters ("$" at a value's start dropped,
  // the text after the last "$" too).
  void AddInsertTextReference(const QString& textNr, const QString& line);
  // The two lines of a D record of the article, each by its kind: "E" an insertion-text
  // reference, "F" a free line, "T" a reference to the T text; any other kind adds nothing.
  void AddDRecord(const DatanormDLine& first, const DatanormDLine& second);
  void AddDLine(const DatanormDLine& line);

  // The A record's long-text reference (LangtextNr): nothing when the number is empty; else the
  // article's stored text is loaded and, unless keepExisting is set and it exists, the reference
  // "#" + account + number appended and the text written. The caller clears the reader's
  // SatzGelesen in every case.
  TextStoreResult AddLongTextReference(QChar kind, const QString& articleKey, bool keepExisting,
                                       const QString& longTextNr);

  // A T record (`first`, already read): its text (Zeile1, Zeile2 when not empty, of it and every
  // following T record of the same TextNr, compared trimmed) into DTX under account + TextNr.
  // With onlyNew, the option "nur Langtext neu übernehmen" off, ZeilenNr "1" and the text stored
  // already, the text's records are read past and the stored text kept.
  TextReadResult ReadSharedText(QChar kind, bool onlyNew, const DatanormTextRecord& first,
                                const NextTextRecord& next);
  // An E record: its text (of it and every following E record of exactly the same TextNr) into
  // DTX under "E/" + account + TextNr. With onlyNew and the text stored already nothing is read
  // or written: the following E records of that text come one by one and are kept the same way.
  TextReadResult ReadFurtherText(QChar kind, bool onlyNew, const DatanormTextRecord& first,
                                 const NextTextRecord& next);

  // The DTX keys of a T text and an E text of the supplier.
  QString SharedTextKey(const QString& textNr) const;
  QString FurtherTextKey(const QString& textNr) const;

 private:
  TVAccess& View(TextTarget target) const;
  // The view's field indexes, looked up at its first use.
  const TextFieldIndexes& FieldsOf(const TVAccess& view) const;
  QStringList& Lines(TextTarget target);
  bool KeyFits(TextTarget target, const QString& key) const;
  // The deletes of DeleteText without a transaction of their own.
  TextStoreResult DeleteRecords(QChar kind, TextTarget target, const QString& key);
  // The text's records in LXN, when there is one.
  int16_t DeleteRich(QChar kind, const QString& key, int& deleted);
  int16_t InsertRecords(QChar kind, TextTarget target, const QString& key, const QStringList& lines,
                        int& written);

  DatanormTextFiles files_;
  QString supplier_;
  DatanormTextOptions options_;
  QStringList dtxLines_;
  QStringList ltxLines_;
  QString lastDeletedKey_;
  // The text LoadText read last, as it was stored then.
  struct Loaded {
    TextTarget target;
    QString kind;
    QString key;
    bool found = false;   // its record 1
    bool stored = false;  // any record of it
    QStringList lines;
  };
  std::optional<Loaded> loaded_;
  std::optional<bool> richEmpty_;  // LXN held no record when asked last
  bool callerTransaction_ = false;
  mutable std::optional<TextFieldIndexes> dtxFields_, ltxFields_, lxnFields_;
};

}  // namespace dnorm
