#pragma once
// The partial invoice release of a project: its positions with the offer quantity and the
// quantities of partial invoices 1 to 40, the release of the next partial invoice, the column
// chosen for output and the colours of the quantity columns.
//
// Table columns are numbered as the window shows them: 0 "Position", 1 "Angebot" (the offer
// quantity), 2 to 41 "T01" to "T40"; column c shows partial invoice c - 1. The project is the
// caller's view standing on the project record (`TRechNr`: the next partial invoice to release,
// 1 when none is released).
//
// Every write reads its record again with a no-wait lock and changes only the fields it owns; a
// record held elsewhere is reported and left as it is. Nothing is written for a project that is
// open in the document editor or in the measurement window.

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MessageService;
class TForm_Controll;
class TVAccess;

namespace print {

inline constexpr int kPartialInvoices = 40;
inline constexpr int kQuantityColumns = kPartialInvoices + 1;  // the offer and the partials
inline constexpr int kFirstTwelve = 12;

// One position of the project.
struct PartialQuantityRow {
  QString posNr;
  QString posBez1, posBez2;
  uint32_t position = 0;                           // of the chain record
  double offer = 0;                                // MENGE01, to three decimals
  std::array<double, kPartialInvoices> partial{};  // partial invoice n at n - 1 (MENGE02..41)
};

// The messages of the release.
QString ProjectInUseMessage(const QString& key);
QString ReleaseQuestion(int tRechNr);
extern const QString kReleaseCaption;         // "AKTION"
extern const QString kOutputCaption;          // "HINWEIS"
extern const QString kOfferOutputMessage;     // output of the offer column / nothing released
extern const QString kInvalidPartialMessage;  // output of an unreleased partial invoice
extern const QString kMaxPartialsMessage;
extern const QString kBookedPartialWarning;
extern const QString kRecordLockedMessage;

// The colours of the quantity columns.
inline const QColor kPlainColumn{0xFF, 0xFF, 0xFF};
inline const QColor kReleasedColumn{0xFF, 0x7F, 0x80};  // stored as $807FFF (BGR)
inline const QColor kChosenColumn{0x00, 0x00, 0xFF};

class TPartialRelease {
 public:
  // Its notices and the release question go to messages.
  TPartialRelease(TForm_Controll& controll, MessageService& messages);
  ~TPartialRelease();
  TPartialRelease(const TPartialRelease&) = delete;
  TPartialRelease& operator=(const TPartialRelease&) = delete;

  // Stepped once per loaded or saved position (0 to 99), and told when a walk starts and ends.
  std::function<void(int)> Progress;
  std::function<void(bool)> Busy;
  // Brings the payments window up on the project record at position, so that the booked
  // invoices can be corrected there. Unset: the warning on a booked partial invoice only informs.
  std::function<void(uint32_t projectPosition)> OpenPayments;

  // A click on a project: no column chosen, the current number from `TRechNr` (at least 1),
  // the first twelve positions.
  void ProjectClicked(TVAccess& project);
  // Loads the positions of the project (all, or only the first twelve); the rows before a chain
  // record that cannot be read stay.
  void LoadRows(TVAccess& project, bool all);
  // The table is entered: all positions, unless they are loaded.
  void EnterTable(TVAccess& project);
  // Writes the partial quantities of every row when the table was changed; false when a record
  // could not be written (the changes stay to be saved again).
  bool SaveRows(TVAccess& project);

  // A partial quantity typed into column (2..41) of row; true when it was taken. Warns once a
  // released partial invoice has been booked, and on Yes opens the payments (OpenPayments).
  bool EditQuantity(TVAccess& project, size_t row, int column, double value);
  // "nächste Teilrechnung": asks, stores the changed quantities, then writes `TRechNr` + 1 into
  // the project and loads all rows; true when released. A quantity that cannot be stored refuses
  // the release (with the message of the store) and stays in the rows.
  bool ReleaseNext(TVAccess& project);
  // A click on the heading of column (0..41).
  void ChooseColumn(int column);
  // The partial invoice to print, or -1 after a message; writes the changed quantities first.
  int PartialInvoiceToPrint(TVAccess& project);
  // The window closes: the changed quantities are written.
  void Closing(TVAccess& project);
  // After the measurement of row was saved with kind: the row takes the position's quantities.
  bool MeasurementSaved(const QString& kind, size_t row);

  const std::vector<PartialQuantityRow>& Rows() const { return rows_; }
  int CurrentNumber() const { return current_; }
  int ChosenColumn() const { return chosen_; }
  // The table column of the last released partial invoice (1, the offer, when none).
  int ReleasedColumn() const { return current_; }
  bool AllLoaded() const { return allLoaded_; }
  bool Changed() const { return changed_; }
  // The background of table column (1..41).
  QColor ColumnColour(int column) const;
  // The hint of row: both designation lines.
  QString RowHint(size_t row) const;

 private:
  struct Views;

  bool InUse(TVAccess& project) const;
  bool ReadChain(uint32_t position);
  void TakeQuantities(PartialQuantityRow& row) const;
  bool Booked(TVAccess& project, int partialNo);
  void Step(size_t done) const;

  TForm_Controll& controll_;
  MessageService& messages_;
  std::unique_ptr<Views> views_;
  std::vector<PartialQuantityRow> rows_;
  int current_ = 1;
  int chosen_ = 0;
  bool allLoaded_ = false;
  bool changed_ = false;
};

}  // namespace print
