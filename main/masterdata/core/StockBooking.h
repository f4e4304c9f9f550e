// The stock dialog of one article without its widgets: the article's stock records (LAG, one per
// location), a new record and the choice of its location, receipts and issues with the moving
// average purchase price, the two-stage delete, the article's total, and the take-over of a record
// as the article's main location.
//
// What a caller may rely on:
// - The LAG view and the location module (with its ListeAccess on LLI) are the caller's, opened,
//   and outlive this object. The LAG view's record buffer is the record the dialog shows: the
//   window binds its detail fields to it and reads them again after each operation.
// - Only the article's own records are listed, chosen, booked and deleted.
// - A record whose LAGERMENGE is 0 counts its VERBESTAND, in the total and in the quantity shown
//   (ShownQuantity); nothing writes that into the record unless the user types the quantity or
//   books onto it.
// - Nothing is shown here: operations answer an outcome and leave the engine's status in
//   Status(); a refused store keeps the mode and the typed data.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "masterdata/core/CatalogueDialogTypes.h"

class TVAccess;

namespace masterdata {

class TDataModuleLager;

// A stock record of the article as the dialog's list shows it.
struct TStockRow {
  uint32_t position = 0;
  QString name, number, article;
};

enum class TStockMode {
  Normal,              // a record shown, or none after No to the question
  New,                 // a new record in the buffer, its location to choose
  Booking,             // receipt and issue fields open
  DeleteConfirmation,  // the second Löschen deletes
};

enum class TStockButton {
  Anlegen,
  Buchen,
  Speichern,
  NichtSpeichern,
  Loeschen,
  NichtLoeschen,
  Uebernehmen,
  Beenden,
};

// How a save ended.
enum class TStockSave {
  Saved,
  NoLocation,  // a new record without a location number
  Duplicate,   // the article has a record at that location already
  Failed,      // the engine refused the store (Status)
  Refused,     // nothing to save here: read-only rights, no record, a delete pending
};

// The booking fields: a receipt at an entered purchase price, and an issue.
struct TStockMovement {
  double receipt = 0;
  double issue = 0;
  double price = 0;
};

class TStockBooking {
 public:
  TStockBooking(TVAccess& lag, TDataModuleLager& locations, const TLagerInput& input);

  const TLagerInput& Input() const { return input_; }
  TStockMode Mode() const { return mode_; }
  // A stored record is shown.
  bool HasRecord() const { return current_ != 0; }
  uint32_t CurrentPosition() const { return current_; }
  int16_t Status() const { return status_; }

  // The user may only read the materials: every writing action refused, only the normal buttons.
  void SetReadOnlyRights(bool on) { readOnly_ = on; }
  bool ReadOnlyRights() const { return readOnly_; }
  bool ButtonVisible(TStockButton button) const;
  bool ButtonEnabled(TStockButton button) const;

  // ---- Showing
  // Reads the article's first record (LAG key 1); false when it has none (the caller asks
  // whether to create one).
  bool Start();
  // Yes to that question: a new record carrying the article's total as its quantity and its
  // available quantity.
  void PrepareFirstRecord();
  // No to it: an empty buffer, only Anlegen and Beenden.
  void LeaveEmpty();
  // The article's records in key order.
  std::vector<TStockRow> Rows();
  // Shows the record at that position when it is one of the article's; the engine's status.
  int16_t Select(uint32_t position);
  // "aktuelle Lagermenge:": LAGERMENGE, or VERBESTAND where a stored record's LAGERMENGE is 0.
  double ShownQuantity() const;

  // ---- A new record and its location
  // Anlegen: a new, empty record.
  void BeginNew();
  // Reads the location lines ("number name") of the location module; false when there are none
  // (no new record can get a location then).
  bool LoadLocations();
  const QStringList& Locations() const { return locations_; }
  // The line of the article's main location, or -1.
  int MainPlaceIndex() const;
  // Puts the location of the line into the record: LAGERNR and LAGERNAME, and LAGERORT when the
  // record has no place yet. The engine's status of reading it from LLI.
  int16_t ChooseLocation(int index);
  // The location number left in a new record: name and place from another stock record of that
  // location when there is one; the record keeps its number and quantities.
  void LocationNumberLeft(const QString& number);

  // ---- Booking, saving, deleting
  // Buchen: only with a stored record.
  void BeginBooking();
  // Speichern: the booking (in booking mode), the keys, then insert or update; the list and the
  // total follow. booking is ignored outside booking mode.
  TStockSave Save(const TStockMovement& booking = TStockMovement());
  // Nicht speichern: booking and new records dropped, the shown record read again.
  void NotSave();
  // The first Löschen, the second (deletes the shown record), and Nicht löschen.
  void BeginDelete();
  int16_t ConfirmDelete();
  void CancelDelete();

  // ---- The total and the results
  // "ges.verfügbare Menge": the article's total as given, then as last computed.
  double Total() const { return total_; }
  double ComputeTotal();
  double AveragePrice() const { return average_; }
  double LastPrice() const { return last_; }
  // Übernehmen: the shown record becomes the main location; false without one.
  bool TakeOver();
  TLagerResult Result() const;

 private:
  QString Field(const char* name) const;
  double Number(const char* name) const;
  void SetNumber(const char* name, double value);
  bool ArticleRecord() const;
  // Reads the shown record again by its position (nothing when there is none).
  void Reposition();
  void AfterStore();

  TVAccess& lag_;
  TDataModuleLager& module_;
  TLagerInput input_;
  TStockMode mode_ = TStockMode::Normal;
  bool readOnly_ = false;
  uint32_t current_ = 0;
  int16_t status_ = 0;
  QStringList locations_;

  double total_ = 0;
  double average_ = 0;
  double last_ = 0;
  std::optional<uint32_t> chosen_;
  QString chosenPlace_;
  bool accepted_ = false;
  bool mainPlaceDeleted_ = false;
};

}  // namespace masterdata
