// The head of a project order (BKO with kind "P"): its number drawn from the firm record or typed,
// the checks before it is created, the addresses it takes from the project, the supplier and a
// customer, its opening under the head's lock, its totals per VAT key, its dates and the list of
// the orders opened last.
//
// What a caller may rely on:
// - Nothing here shows a message: each step answers the text the window shows and its kind.
// - A counter that ends in a letter cannot be continued: no number is drawn, the counter stays and
//   the notice says so (the number stays empty, never "0").
// - The totals count positions of kind "P" that are neither alternative (3) nor contingency (7)
//   positions; a VAT key outside 1 to 5 counts as 1. Every written amount is rounded to 2 decimals.
// Main thread only; the views are the caller's and open.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TVAccess;

namespace purchase {

struct TProjectOrderPosition;

inline constexpr char kProjectOrderKind[] = "P";
inline constexpr char kProjectOrderCaption[] = "Projektbestellung";
// The firm record's counter of project order numbers.
inline constexpr char kProjectOrderCounter[] = "BestellNr";

// What a step asks the window to show.
struct TOrderNotice {
  enum class Kind { None, Information, Error };
  Kind kind = Kind::None;
  QString text;
  bool Shown() const { return kind != Kind::None; }
  static TOrderNotice Info(const QString& text) { return {Kind::Information, text}; }
  static TOrderNotice Error(const QString& text) { return {Kind::Error, text}; }
};

// Whether a status is the engine's answer for a record another workstation holds.
bool HeldElsewhere(int16_t status);

// ---- Numbers

struct TProjectOrderNumber {
  QString number;  // empty when none was drawn
  TOrderNotice notice;
};
// Draws the next number from firm record 1 under its single-record no-wait lock: 4711 gives 4712,
// 0099 0100, B-0099 B-0100, 999 1000, an empty counter 1.
TProjectOrderNumber DrawProjectOrderNumber(TVAccess& firm);

// The uniqueness test on leaving the number field (lookup: a second view of BKO): the error when
// the number exists, else none. An empty number is not tested.
TOrderNotice ProjectOrderNumberTaken(TVAccess& lookup, const QString& number);

// The checks of "Bestellung jetzt erstellen" after the uniqueness test: a number, a project, no
// ":".
TOrderNotice CheckNewProjectOrder(const QString& number, const QString& project);
// The question before the head is stored.
QString CreationQuestion(const QString& number, const QString& project);

// ---- Addresses

// The project's customer as the delivery address, its subjects and sign (project: FKT in its
// buffer) into the head's buffer; KommNr the project's key.
void TakeProjectIntoHead(const TVAccess& project, TVAccess& heads);
// An address (ADR in its buffer) as the supplier or the delivery address into the head's buffer.
void TakeSupplierIntoHead(const TVAccess& address, const QString& account, TVAccess& heads);
void TakeDeliveryIntoHead(const TVAccess& address, const QString& account, TVAccess& heads);

// Inserts the head in heads' buffer as a new project order: BAnlage now when empty, MWST the
// project's, KZ "P". 0 or the engine's status (nothing stored then).
int16_t StoreNewProjectOrder(TVAccess& heads, double projectVat, const QDate& today);

// ---- Opening

struct TOrderOpening {
  enum class Outcome { Opened, HeldElsewhere, NotFound, Failed };
  Outcome outcome = Outcome::Failed;
  int16_t status = 0;
  TOrderNotice notice;
  bool Opened() const { return outcome == Outcome::Opened; }
};
// Reads the head by key 0 under the single-record no-wait lock; the head stays held in heads.
TOrderOpening LockProjectOrder(TVAccess& heads, const QString& number);

// ---- Totals

struct TProjectOrderTotals {
  std::array<double, 5> net{}, vat{}, gross{};
  double netto = 0, mwst = 0, gesamt = 0;
};
TProjectOrderTotals ProjectOrderTotals(const std::vector<TProjectOrderPosition>& positions,
                                       const std::array<double, 5>& rates);
// Writes the totals into the head's buffer (Warenwert := Netto, KZ "P"); stored with the head.
void TotalsIntoHead(const TProjectOrderTotals& totals, TVAccess& heads);

// ---- Dates "Anlage:" and "Termin:"

// The date of a typed text ("dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy"); empty text gives a null date.
// nullopt, with the refusal in *notice, for a text that is no date: the stored date stays.
std::optional<QDate> HeadDateOf(const QString& text, TOrderNotice* notice);

// ---- Orders opened last ("WRDOC\Bestellung", V1 newest to V4)

inline constexpr char kRecentOrdersKey[] = "WRDOC\\Bestellung";
// The entry: the number left-justified to 16, the project to 10, trimmed.
QString RecentOrderEntry(const QString& number, const QString& project);
// V1..V4 after opening entry: unchanged when it is one of the listed four, else in front.
QStringList RememberRecentOrder(const QStringList& values, const QString& entry);
// The registry stand-in's values and the menu's entries.
QStringList LoadRecentOrders();
bool RecordRecentOrder(const QString& number, const QString& project);

}  // namespace purchase
