// The tender head: its number (drawn from the firm record or typed), its creation from a project,
// its text files, the list of recent tenders and its opening under the head's lock. Nothing here
// shows a message: each step answers the text the window shows, and its kind.
//
// Locks are the engine's single-record locks without wait: the head while a tender is open, the
// project of the open tender and the firm record while a number is drawn. A record another
// workstation holds answers status 81 or 84 and is named "ist bereits in Bearbeitung".
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class TBTRVTable;
class TVAccess;

namespace awards {

inline constexpr char kNewTenderMode[] = "Neue Ausschreibung erstellen";

// What a step asks the window to show: nothing, an information or an error.
struct Notice {
  enum class Kind { None, Information, Error };
  Kind kind = Kind::None;
  QString text;
  bool Shown() const { return kind != Kind::None; }
  static Notice Info(const QString& text) { return {Kind::Information, text}; }
  static Notice Error(const QString& text) { return {Kind::Error, text}; }
};

// Whether a status is the engine's answer for a record another workstation holds.
bool HeldElsewhere(int16_t status);

// ---- Numbers

struct TenderNumberDraw {
  QString number;  // empty when none was drawn
  Notice notice;
};
// Draws the next number from the firm record's `AusSchreibNr` (firm: a view of the firm table)
// under its lock: T099 gives T100, 099 100, 99 100, T9 T10, 09 10, an empty counter 1. A last
// number that ends in a letter cannot be continued: nothing is drawn, the counter stays and the
// notice says so. A firm record held elsewhere gives the house's information.
TenderNumberDraw DrawTenderNumber(TVAccess& firm);

// The checks of a new head's number before it is stored (lookup: a second view of the head file):
// empty, already given or holding ":". An empty notice when the number may be used.
Notice CheckNewTenderNumber(TBTRVTable& lookup, const QString& number);

// ---- Creation from a project

struct PostcodeTown {
  QString postcode;
  QString town;
};
// "12345 Musterstadt" gives the postcode 12345 and the town; a text whose first word is no whole
// number (or without a blank) is the town alone, trimmed.
PostcodeTown SplitPostcodeTown(const QString& text);

struct TenderHeadData {
  QString number;
  QString project;  // project number (KEY)
  QString account;
  std::array<QString, 4> names;
  QString street;
  QString postcode;
  QString town;
  std::array<QString, 5> subjects;
  QString ourSign;
};
// The new head's fields from the project record current in project (FKT_Table).
TenderHeadData HeadFromProject(const TVAccess& project);

// The information shown when a project already has tendered positions and a tender of it exists
// (lookup by FVK key 0); empty otherwise.
Notice ProjectAlreadyTendered(const TVAccess& project, TBTRVTable& lookup);

// Appends the head into heads (open, index 8 current while it is inserted): date today, empty
// chain, the firm's VAT rate. The number is checked first through lookup; an empty notice on
// success, when the head is stored and current in heads. project, when given, is the chosen
// project's record: its information hint (`ShowExpImp` 1) is reset, so that every user sees the
// project's hint, which now names the tender, again.
Notice CreateTenderHead(TBTRVTable& heads, TBTRVTable& lookup, const TenderHeadData& data,
                        double vatRate, const QDate& today, TVAccess* project = nullptr);

// ---- Text files

// A text file's name as the head stores it: lower case, without a leading document directory;
// longer than 128 characters refused with "Der Dateiname ist zu lang.".
struct TextFileName {
  QString stored;
  Notice notice;
};
TextFileName StoredTextFileName(const QString& name, const QString& pfad5);
// The name the text field shows: the file without its directory, or "(nicht verwendet)".
QString ShownTextFileName(const QString& stored);
// The stored name as a file to open: inside the document directory unless it is absolute.
QString TextFilePath(const QString& stored, const QString& rootDir, const QString& pfad5);

enum class TextKind { Opening = 1, Closing = 2 };
// Puts the name into the head's `Eintext` or `Austext` (the head in edit; stored with its next
// post). The stored name, or the refusal.
TextFileName SetHeadTextFile(TBTRVTable& heads, TextKind kind, const QString& name,
                             const QString& pfad5);

// "Zwischenspeichern": posts the head when it is edited and reads it again by its number under
// its lock; a head no longer found gives the error that returns the window to "Neue
// Ausschreibung erstellen".
Notice SaveHeadInterim(TBTRVTable& heads, const QString& number);

// ---- Recent tenders ("WRDOC\Documents", "V1" newest to "V4")

struct RecentTender {
  QString number;
  QString project;
};
QList<RecentTender> LoadRecentTenders();
// Puts the tender in front unless it is one of the listed four already (reopening keeps the
// order); false when the store could not be written.
bool RecordRecentTender(const QString& number, const QString& project);

// ---- Opening

struct HeadOpening {
  enum class Outcome { Opened, HeldElsewhere, NotFound, Failed };
  Outcome outcome = Outcome::Failed;
  int16_t status = 0;
  Notice notice;
  bool Opened() const { return outcome == Outcome::Opened; }
};
// Finds the head by key 2 under the single-record no-wait lock (heads keeps the lock flags while
// the tender is open; ReleaseHead lifts them).
HeadOpening LockTenderHead(TBTRVTable& heads, const QString& number);
void ReleaseHead(TBTRVTable& heads);

}  // namespace awards
