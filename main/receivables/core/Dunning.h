// The dunning of the outgoing open items: which items are due for a reminder, the raised level
// with its date, fee and default interest, the list of the letters' items in the chosen order,
// the steps each letter is printed in, the placeholders of the letters' texts, and the rules of
// the dunning and history grids of the open-items window.
//
// Letter sums are kept in whole cents. A letter collects the due items of one account, compared
// whole and trimmed, so accounts of any length keep their letters apart. The level never rises
// above 4 (legal action), the highest the record knows.
//
// Nothing here shows a message or stores a record: the print plans the writes and runs them only
// after the letters were printed whole.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "receivables/core/Cents.h"
#include "receivables/core/OpenItemRecords.h"

class QTextDocument;
class TVAccess;

namespace receivables {

inline constexpr int kHighestDunningLevel = 4;  // legal action ("Rechtsfall")

struct TDunningOptions {
  int sort = 0;              // "Sortierung nach" 0 to 4, the key read
  bool markedOnly = true;    // "gekennzeichnete"; false: "alle fälligen"
  bool collect = true;       // "sammeln": one letter per account
  bool raiseLevel = true;    // "Mahnstufe erhöhen"
  int64_t minimumCents = 0;  // "Mindestbetrag", 0: none
  double cutOff = 0;         // "berücksichtigt bis", a day number; 0: today
  int graceDays = 14;        // "Frist in Tagen"
  bool interest = false;     // "Verzugszinsen berechnen"
  int interestFromLevel = 0;
  double interestRate = 0;            // percent per year
  std::array<int64_t, 3> feeCents{};  // the fees of levels 1 to 3 (Mahngeb1 to Mahngeb3)
};

// The running totals of the letter being built.
struct TDunningLetter {
  int64_t openCents = 0;
  int64_t interestCents = 0;
  int64_t feeCents = 0;
  int highestLevel = 0;  // the level (1 to 3) that set the fee
};

// "Mindestbetrag" is 0 or not above the item's Nochoffen.
bool MinimumAmountReached(const OpenItem& item, const TDunningOptions& options);

// Raises the level (when asked, at most 4), reckons the interest and, when the item is due, sets
// its date, fee, grace period and the date interest is charged up to; the letter's totals grow.
// today stands in for an empty cut-off date. True when the item is due; otherwise only the level
// and the interest are changed. The caller decides whether the item is stored.
bool ProcessDunningItem(OpenItem& item, const TDunningOptions& options, TDunningLetter& letter,
                        double today);

// An outgoing item (marked "nunmahnen" when only marked ones are dunned) that is due and reaches
// the minimum amount; item comes back as ProcessDunningItem left it.
bool IsDunningCandidate(OpenItem& item, const TDunningOptions& options, double today);

// One item of the dunning list.
struct TDunningEntry {
  QString account;        // trimmed
  QString sortPart;       // orders the items of one account
  int level = 0;          // as ProcessDunningItem left it
  uint32_t position = 0;  // the record's physical position
  int32_t id = 0;

  // "account|sort part|>level"
  QString Text() const;
};

// The entries of the due items in the order of the letters: by account, then by the chosen
// sort's part (sort 3 "noch offen": every outgoing item, by the amount still open). status gets
// the engine's status of a failed read (0 when the walk reached the end).
std::vector<TDunningEntry> BuildDunningList(TVAccess& items, const TDunningOptions& options,
                                            double today, int16_t* status = nullptr);

// The level of the letter that starts at entry index: the entry's level or, collecting, the
// highest level of the entries of that account from index on; at most 3.
int LetterLevel(const std::vector<TDunningEntry>& entries, size_t index, bool collect);

// The bands of a letter, in the order they print.
enum class TLetterStep { Intro, ItemHeader, Items, Summary, Closing };
QString BandOf(TLetterStep step);  // "Vortext", "OPPosHeader", "Position", "OPSummary", "Text"

// One detail line of the letters.
struct TLetterLine {
  TLetterStep step = TLetterStep::Intro;
  size_t entry = 0;        // the entry whose item the line shows
  bool newLetter = false;  // the first line of a letter
  int letterLevel = 0;
  OpenItem item;          // as the letter shows it (processed, with the letter's totals)
  TDunningLetter letter;  // the letter's totals up to this item
  bool due = false;
};

// Walks the dunning list line by line as the report asks for its detail lines. Each item is
// read again (read answers nullopt when the record is gone: the entry is skipped), processed
// once with the letter's totals, and reported through store when it is due, so that the print
// can store it after the letters were printed.
class TDunningRun {
 public:
  using Reader = std::function<std::optional<OpenItem>(const TDunningEntry& entry)>;
  using Planner = std::function<void(const TDunningEntry& entry, const OpenItem& item)>;

  // perItemLetters: a layout whose intro band makes each item a letter of its own.
  TDunningRun(std::vector<TDunningEntry> entries, TDunningOptions options, double today,
              bool perItemLetters, Reader read, Planner store);

  const std::vector<TDunningEntry>& Entries() const { return entries_; }
  // The next line; nullopt past the last entry.
  std::optional<TLetterLine> Next();
  // The line printed last.
  const std::optional<TLetterLine>& Current() const { return current_; }
  int Letters() const { return letters_; }

 private:
  bool Advance();
  bool SameLetter(size_t a, size_t b) const;

  std::vector<TDunningEntry> entries_;
  TDunningOptions options_;
  double today_;
  bool perItemLetters_;
  Reader read_;
  Planner store_;
  size_t index_ = 0;
  bool started_ = false;
  TLetterStep step_ = TLetterStep::Intro;
  TDunningLetter letter_;
  OpenItem item_;
  bool due_ = false;
  int letterLevel_ = 0;
  int letters_ = 0;
  std::optional<TLetterLine> current_;
};

// Replaces every whole, case-sensitive occurrence of token (not the beginning of a longer name)
// by value, keeping the formatting of the text around it.
void ReplaceToken(QTextDocument& doc, const QString& token, const QString& value);
// Fills the item's placeholders ("#konto", "#bezahlt", "#mahnstufe", ...) into the letter text.
void FillPlaceholders(QTextDocument& doc, const OpenItem& item, double today);

// ---- The dunning and history grids

// The rows of the dunning list (the outgoing items) and of the history, both by document number
// (equal numbers in the order of the view's key 5 and key 4). status gets the engine's status of
// a failed read (0 when the walk reached the end).
std::vector<OpenItem> LoadDunningList(TVAccess& items, int16_t* status = nullptr);
std::vector<HistoryEntry> LoadHistoryList(TVAccess& history, int16_t* status = nullptr);

// A date cell: "-" for none, else "dd.mm.yyyy".
QString GridDateText(double day);
// An amount cell: "0.00" in the house's form ("1234,50").
QString GridAmountText(double value);
// "Mahndatum": the date of the row's level (RADate for 4), "" when there is none.
QString DunningDateText(const OpenItem& item);
// "Bearb. Datum": "dd.mm.yyyy hh:nn:ss" shown as "dd.mm.yy hh:nn".
QString EditedAtText(const QString& text);
// Status: "verbucht" (1), "ausgebucht" (9), else the number.
QString HistoryStatusText(int status);
// "EA": "A" or "E", else "-".
QString DirectionText(const QString& einAus);

struct TRowColours {
  QColor background;
  std::optional<QColor> font;  // unset: the grid's own
};
TRowColours DunningRowColours(int row, int level);
TRowColours HistoryRowColours(int row, const QString& einAus);

// The dunning list's level changed from the level last seen in the row (1 to 3): that level's
// date and fee are cleared, and the interest date and grace period with them.
void ClearChangedLevel(OpenItem& item, int lastSeenLevel);

// A level typed into the dunning list, kept between 0 and 4.
int ClampLevel(int level);

// Deletes the history entries of ids through the view (its key 5 while deleting, key 4 again
// afterwards). An id below 1 ends the walk with an error; ids not found are skipped.
struct THistoryDeletion {
  int deleted = 0;
  bool keyFailed = false;  // key 5 could not be chosen: nothing deleted
  bool badId = false;      // an id below 1 ended the walk
  int16_t status = 0;      // a failed delete's status (the walk ends there)
};
THistoryDeletion DeleteHistoryEntries(TVAccess& history, const std::vector<int32_t>& ids);

}  // namespace receivables
