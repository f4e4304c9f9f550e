// Saving one supplier's order from the rows: the checks before anything is written, then the
// positions of both views and the head in one transaction, so that an order is stored whole or
// not at all. In the modes Disposition and Copy a new head is inserted under a number nobody
// holds; in Change the order's old positions go first and the held head is updated in place.
// Any status other than 0 aborts everything written; the rows then stay as they were and the
// message names the table and the status. Money written (GPreis, Warenwert, the sums per VAT key)
// is rounded to 2 decimals.
//
// Also the conversion of an order's old pre-text and end-text files to their present names, and
// the hand-over of the saved numbers to the wholesaler exchange, which the caller wires to the main
// window.
#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "purchase/core/OrderRows.h"
#include "purchase/core/OrderTables.h"

class MessageService;
class TVAccess;

namespace purchase {

enum class TOrderMode : int { Disposition = 0, Change = 1, Copy = 6 };

// The views a save writes through, each opened through the table catalogue.
struct TOrderSaveViews {
  // BKO: the head as the editor's controls filled it; in Change the held (locked) record.
  TVAccess& heads;
  // BKO: a second view for the test of the number.
  TVAccess& check;
  // BPO.
  TVAccess& positions;
};

// What the editor's head panel holds.
struct TOrderSaveInput {
  TOrderMode mode = TOrderMode::Disposition;
  QString number;                 // "Bestellnr."
  QString supplier;               // the current supplier; empty: nothing is written
  QDate created;                  // "Anlage:"
  QDate deadline;                 // "Termin:"
  bool dropShipment = false;      // "Streckenlieferung:"
  QString clerk;                  // "Sachb.:"
  bool uglHandOver = false;       // "UGL-Übergabe" down
  std::array<double, 5> rates{};  // VAT rates of the keys 1 to 5 (MwStS1 to MwStS5)
};

// A date as the positions store it (LiefTermin): days since 30.12.1899; 0 for none.
double DayNumber(const QDate& date);

// Where the editor puts the focus after a refused save.
enum class TOrderSaveFocus { None, Number, Clerk, Rows };

struct TOrderSaveResult {
  bool saved = false;  // the order stands in the tables
  TOrderSaveFocus focus = TOrderSaveFocus::None;
  TOrderWriteFault fault;  // the write that failed
};

// The caption of the save's messages.
inline constexpr char kOrderCaption[] = "Bestellung";

class TOrderSave {
 public:
  TOrderSave(TOrderSaveViews views, MessageService& messages);

  // Saves the order of input.supplier from rows. Refusals show their message and write nothing.
  // On success: Disposition and Copy remove the supplier's single rows and rebuild the collected
  // rows; Change empties the rows and releases the head lock. With "UGL-Übergabe" down the number
  // is appended to HandOverList.
  TOrderSaveResult Save(const TOrderSaveInput& input, TOrderRows& rows);

  // The numbers saved for the wholesaler exchange, each followed by CR LF.
  const QString& HandOverList() const { return handOver_; }
  // A take-over begins: the list is emptied.
  void ClearHandOverList() { handOver_.clear(); }

 private:
  bool Check(const TOrderSaveInput& input, const TOrderRows& rows, TOrderSaveResult& result);
  TOrderWriteFault Write(const TOrderSaveInput& input, TOrderRows& rows);

  TOrderSaveViews views_;
  MessageService& messages_;
  QString handOver_;
};

// The main window's wholesaler exchange, handed in by the editor. Unset members: not usable.
struct TUglServices {
  std::function<bool()> usable;  // the main window's "UGL" entry is enabled
  std::function<void(const QString& numbers)> setPending;  // SetPendingUGLOrders
  std::function<void()> start;                             // miUGLClick
};
// After the last supplier of a take-over (afterChange false) or a saved change (true), with
// "UGL-Übergabe" down and usable: asks whether to start the exchange now; Yes hands the list over
// and starts it and answers true (the editor then closes). Without the hand-over, after a
// take-over: the information "Der Dispositionsvorgang ist beendet.". False otherwise.
bool OfferUglHandOver(bool afterChange, bool handOverDown, const QString& numbers,
                      const TUglServices& ugl, MessageService& messages);

// The old text files of an order: a pre-text ending in ".rtv" (kind Pre, field EinText) and an
// end text ending in ".rte" (kind End, AusText).
enum class TOrderTextKind { Pre, End };

struct TDocumentFolder {
  QString rootDir;  // the program's root folder
  QString pfad5;    // the firm's document folder setting
};

// A text file's name as a head stores it: without the document directory when it lies in it
// (whether that directory is the default one, absolute or below the root folder), else as it is.
QString StoredTextName(const QString& name, const TDocumentFolder& folder);

// Asked when the new file exists already: the answer to the question "Wie soll vorgegangen
// werden?" comes through messages (Yes overwrite, No another name, Cancel keep); another name is
// asked through askName (nullopt: cancelled).
using TAskFileName = std::function<std::optional<QString>()>;

// Converts one old text file of the head held in heads (the locked record in its buffer): copies
// it to the present name, stores that name (without the document folder) in the head and updates
// the head, in every mode, and only then deletes the old file. A refused update removes the copy,
// keeps both the stored name and the old file, and says "Fehler! " + number. The head is held
// again after its update (another workstation that took it in between is named in the held-head
// information). True when the head now names the new file.
bool ConvertTextFile(TVAccess& heads, TOrderTextKind kind, const TDocumentFolder& folder,
                     MessageService& messages, const TAskFileName& askName);

// ConvertTextFile for each of the head's two names that is of the old form.
void ConvertOldTexts(TVAccess& heads, const TDocumentFolder& folder, MessageService& messages,
                     const TAskFileName& askName);

}  // namespace purchase
