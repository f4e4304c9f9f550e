// The reorganisation run without windows: each chosen entry copies its data files record by record
// into "$" copies in the same directory (records that fail their table's rule dropped, fields
// converted on the way) and puts the copies in the data files' place through the engine's Replace
// Files, one set at a time.
//
// What a caller may rely on:
// - A data file is only ever replaced as a whole: the copy of a table (or of a routine's set of
//   tables) takes its place only when every record read was inserted or dropped by its rule, the
//   source ended with end of file and no cancel was requested; otherwise the data file keeps its
//   data and the protocol says why. The copies are written in engine transactions of at most
//   kReorgBatch records.
// - The view's Pump is called at most every kReorgPumpMs while records are copied, so the window's
//   timer and the typed stop run; a cancel requested there takes effect at the next record.
// - Questions and warnings go through the message service handed in, with the system's texts.
// Main thread only.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "TableIds.h"

class TForm_Controll;
class TVAccess;
class MessageService;

namespace maintenance {

inline constexpr int kReorgBatch = 500;
inline constexpr int kReorgPumpMs = 50;

// One pair of Replace Files: the copy that takes the data file's place.
struct TReplacePair {
  QString copy;
  QString data;
};

// What the run shows while it works; every member may be empty.
struct TReorgView {
  std::function<void(const QString& caption)> Caption;  // Label3
  std::function<void(const QString& path)> FileName;    // empty: cleared
  std::function<void(const QString& record)> Record;    // Konto
  std::function<void(int position, int maximum)> FileProgress;
  std::function<void()> Pump;       // lets pending events run
  std::function<void()> EntryDone;  // after each list entry of a run
};

struct TReorgServices {
  TForm_Controll* Controll = nullptr;
  // Puts every copy in its data file's place as one; 0 or the engine's status. Empty: the
  // catalogue's Replace Files.
  std::function<int16_t(const std::vector<TReplacePair>& pairs)> ReplaceFiles;
  // Called at the named phases ("reorg-copy", "reorg-copied", "reorg-set-done"), where the crash
  // tests end the process. Empty: the kill points of the crash tests (CrashPoint).
  std::function<void(const char* phase)> Phase;
};

// The services with their defaults filled in.
TReorgServices WithDefaults(TReorgServices services);

class TReorgProtocol;
// Puts a set of copies in place through services; a refusal names every pair and the status in
// the protocol. 0 or the engine's status.
int16_t ReplaceLogged(const TReorgServices& services, TReorgProtocol& protocol,
                      const std::vector<TReplacePair>& pairs);

// The 22 entries of the list, in the list's order.
struct TReorgEntry {
  QString caption;  // the list's text
  bool enabled = true;
};
const std::vector<TReorgEntry>& ReorgEntries();
inline constexpr int kEntryProjects = 1;
inline constexpr int kEntryAwards = 2;

// The protocol: lines appended, saved as "DATA/Reorg_yymmdd hhnnss.txt" under the root folder.
class TReorgProtocol {
 public:
  void Clear() { lines_.clear(); }
  void Add(const QString& line) { lines_ << line; }
  const QStringList& Lines() const { return lines_; }
  // The file for a save at `when`.
  static QString FileName(const QString& rootDir, const QDateTime& when);
  // Writes the lines; the path written, or empty when that failed.
  QString Save(const QString& rootDir, const QDateTime& when) const;

 private:
  QStringList lines_;
};

// The length of the records of the data file at path, from the engine's Stat; 0 when it does not
// open. Tells the old layouts apart without reading through a view that does not fit.
uint16_t DataFileRecordLength(const QString& path);

// The journal's date rules. `key` as the old layout holds it: a six-digit "yymmdd" (years 70-99 and
// 00-39) becomes "dd.mm.yy", anything else stays.
QString ReorderJournalKey(const QString& key, bool* sixDigits = nullptr);
// A date number year*65536+month*256+day with a year of 1940 or earlier (not 0) 100 years on.
int64_t ConvertJournalDateNumber(int64_t number);
// A short date "dd.mm.yy" (19yy, 100 years on for 1940 or earlier) as a date number; empty text 0;
// false for text that is no date.
bool ConvertJournalDateText(const QString& text, int64_t* number);

class TReorgRun {
 public:
  TReorgRun(TReorgServices services, TReorgView view, TReorgProtocol& protocol);
  ~TReorgRun();

  // Switches of the window, read by the routines.
  bool chainCheck = false;
  bool percentageCorrection = false;
  bool resetPositionKinds = false;

  // Set by the window (typed stop) or by a problem dialog; tested between records and entries.
  bool CancelRequested() const { return cancel_; }
  void RequestCancel() { cancel_ = true; }

  // The leftover check before a start: false when the start must end. Copies whose data file is
  // missing are put in place first; the others are deleted after the question.
  bool CheckLeftovers();

  // Runs the ticked entries (indexes into ReorgEntries()) with start and end lines; `whole` for a
  // whole reorganisation. Leftover check and confirmation are the caller's.
  void Run(const std::vector<int>& entries, bool whole);
  // One entry.
  void RunEntry(int entry);

  // The key of the project last worked on (for the chain checker).
  const QString& LastProjectKey() const { return lastProjectKey_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool cancel_ = false;
  QString lastProjectKey_;
  friend struct Impl;
};

}  // namespace maintenance
