// The address window without its widgets: customers, suppliers and staff of the address file on
// three pages, each with its record view, list view and copy view, the extended-address file for
// the "A" mark and the e-mail record, and the behaviour of the catalogue pattern adapted to the
// kinds (moves stay in the run of the kind, a new address reserves its account at once).
//
// What a caller may rely on:
// - Open() opens every view through the table catalogue; they stay open while the controller
//   lives and are closed when it is destroyed. The window binds its edit controls to Record(kind)
//   and the e-mail and homepage fields to Mail().
// - The shown record of the current kind stays locked (single no-wait lock, bias 200) from each
//   move or start of editing until the next move, save, cancel, print or close; status 84 gives
//   the read-only look, the running caption and the hint line, never a message.
// - A reserved account (the record inserted at once by Neu) is deleted again by Nicht speichern,
//   Beenden, a page change and a changed account; a store the engine refuses shows a message
//   and keeps the state and the typed data.
// - Messages, questions, beeps and the hint line go through the surface; the window reads the
//   state after each operation and mirrors it.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "masterdata/core/AccountNumbers.h"
#include "masterdata/core/CatalogueController.h"

class TVAccess;
class TForm_Controll;

namespace masterdata {

enum class AddressFormState {
  Idle,
  New,
  NewReserved,
  Edit,
  Search,
  TypedSearch,
  DeleteConfirmation
};

enum class AddressButton {
  Loeschen,  // first stage
  Ausgabe,
  Beenden,
  Neu,
  Bearbeiten,
  Speichern,
  NichtSpeichern,
  LoeschenOK,  // confirm
  NichtLoeschen,
  Suchen,
  SuchEnde,
  Rechnungsanschrift,
  Erweitert,
};

// The operations MoveRecord takes: the engine's own numbers.
namespace address_move {
inline constexpr int kInsert = 2;
inline constexpr int kUpdate = 3;
inline constexpr int kDelete = 4;
inline constexpr int kNext = 6;
inline constexpr int kPrevious = 7;
inline constexpr int kFirstOfKind = 9;  // get greater or equal from the kind's lowest key
inline constexpr int kLastOfKind = 11;  // get less or equal from the kind's highest key
}  // namespace address_move

// What the address window shows on the controller's behalf, beyond the catalogue's surface.
class AddressSurface : public CatalogueSurface {
 public:
  virtual void Beep() = 0;
  // The caption suffix of a running account proposal (" (suche freie Kundennummer... 10003)"),
  // shown after the caption; an empty text restores the caption.
  virtual void ShowCaptionSuffix(const QString& suffix) = 0;
};

class AddressWindowController {
 public:
  inline static const QString kCaption = QStringLiteral("Adressen");
  inline static const QString kRunningCaption = QStringLiteral("Adresse wird schon bearbeitet!");
  inline static const QString kPendingEditQuestion =
      QStringLiteral("Datensatz wird noch bearbeitet!\rDaten speichern?!");
  inline static const QString kMissingAccountOrTerm =
      QStringLiteral("Geben Sie einen Suchbegriff ein!");
  inline static const QString kNotFound = QStringLiteral("Daten nicht gefunden.");
  inline static const QString kCheckExtendedAddress =
      QStringLiteral("Bitte prüfen Sie die erweiterte Adresse auf vorgenommene Änderungen.");
  static constexpr int kSplitterOpen = 175;
  static constexpr int kStaffSplitterOpen = 215;
  static constexpr int kSplitterClosed = 730;

  AddressWindowController(TForm_Controll& controll, AddressSurface& surface);
  ~AddressWindowController();
  AddressWindowController(const AddressWindowController&) = delete;
  AddressWindowController& operator=(const AddressWindowController&) = delete;

  // Opens the views (per kind: record, list, copy; ADR and ADRE); false when one failed.
  bool Open();
  TVAccess& Record(AddressKind kind);
  TVAccess& List(AddressKind kind);
  TVAccess& CopyView(AddressKind kind);
  TVAccess& Extended();  // ADR
  TVAccess& Mail();      // ADRE, the shown address's "e" record

  // ---- State
  AddressKind Kind() const;
  // The page change: a reserved number released, the lock released, the first address of kind.
  void ChangeKind(AddressKind kind);
  ToolbarMode Mode() const;
  AddressFormState State() const;
  bool ButtonVisible(AddressButton button) const;
  bool ButtonEnabled(AddressButton button) const;
  bool KlickTelEnabled() const;
  bool TurnoverReconcileEnabled() const;
  // Every bound field but the account read-only and every flat button disabled.
  bool FieldsReadOnly() const;
  // The account field: editable in state new only.
  bool AccountEditable() const;
  // Name lines 1 to 4, street and town stay read-only (the customer's VIPCode is "-").
  bool ProtectedLines() const;
  bool CopyButtonsVisible() const;
  bool ClipboardButtonsVisible() const;
  // The flat buttons of the pages (notes, mail, documents, copy, clipboard...): off while the
  // fields are read-only or the record is shown read-only.
  bool FlatButtonsEnabled() const;
  bool DatanormEnabled() const;
  // The shown address has an "A" record in the extended-address file.
  bool ExtendedAddressExists() const;
  bool ExtendedMarksVisible() const;
  FieldColour Colour() const;
  bool ReadOnlyLook() const;
  bool LockHeld() const;
  QString Caption() const;
  bool CaptionRunning() const;
  // A tick of the window's 100 ms timer.
  void Tick();
  bool ListEnabled() const;
  bool SplitterOpen() const;
  int SplitterPosition() const;
  bool SearchPanelVisible() const;
  // The account inserted at once for the new address; empty when none is reserved.
  QString ReservedAccount() const;
  // The status of the last record operation.
  int16_t LastStatus() const;

  // The ReadOnlyFlags byte of module 1: every mode becomes browse, no pending-edit question.
  void SetReadOnlyRights(bool on);
  bool ReadOnlyRights() const;

  // ---- Operations
  // The window shown: idle, browse, panels hidden, the first address of the current kind.
  void Show();
  // Runs an address_move::* operation on the record view of the current kind; the status.
  int16_t MoveRecord(int operation);
  // True when another workstation holds the shown record.
  bool LockShownRecord();
  void UnlockShownRecord();
  // True when a lock was held and the pending-edit question was asked.
  bool AskSavePendingEdit();
  // Neu: the proposal, the reserved record.
  void StartNewRecord();
  // The account field was left with text.
  void AccountFieldLeft(const QString& text);
  // Deletes the reserved record when typed differs from the reserved account.
  void ReleaseReservedNumber(const QString& typed);
  // Bearbeiten: false when another workstation holds the record (the window stays in browse).
  bool StartEditing();
  // Speichern; typedPrgruppe is the customer's fixed-price text as typed.
  void Save(const std::optional<QString>& typedPrgruppe = {});
  void NotSave();
  void BeginDelete();
  void CancelDelete();
  void ConfirmDelete();
  void StartSearch();
  // A search field for key `key` (0 account, 1 search term, 2 street, 3 town) was entered, or
  // its text changed.
  void SearchFieldEntered(int key);
  // A double-click into a search field: the list opened.
  void SearchFieldDoubleClicked(int key);
  void SearchTextChanged();
  // Enter in a search field: true when the address was found and opened as in Bearbeiten.
  bool SearchEnter(int key, const QString& text);
  void EndSearch();
  // A list row (its record position) clicked: shown; double-clicked: opened as in Bearbeiten.
  void ListClicked(uint32_t position);
  void ListDoubleClicked(uint32_t position);
  void Escape();
  // Release the lock and empty the record view, before a list print.
  void BeforePrint();
  // Beenden and FormClose: a reserved number released, the lock released.
  void Close();
  // Refreshes the "A" mark of the shown address.
  void ShowExtendedAddressMark();

  // "D10001": the kind letter and the account (at most 15 characters used); OpenAtKey and the
  // call monitor's caller reference. False when nothing was opened.
  bool ShowReference(const QString& reference);
  // The document editor's project customer, shown and opened as in Bearbeiten.
  void ShowProjectCustomer(const QString& account);
  // The extended-address dialog saved or deleted the "A" record during this editing.
  void SetExtendedAddressSaved(bool saved);
  // The copy button: the address at sourcePosition on CopyView(kind) copied into the new one.
  bool CopyFromAddress(uint32_t sourcePosition);

  struct StaffTotals {
    double urlaub = 0;
    double krank = 0;
  };
  // The sums of Urlaub1..12 and Krank1..12 of the shown staff record.
  StaffTotals CurrentStaffTotals() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace masterdata
