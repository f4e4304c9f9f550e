// The pattern every catalogue window repeats, without its widgets: the toolbar mode and the form
// state, the record lock of the shown record with the read-only look when another workstation
// holds it, saving, the two-stage delete and the search, over the window's record view.
//
// What a caller may rely on:
// - The controller works on the record view handed in (opened by the caller, kept alive while the
//   controller lives) and on the tables it opened itself on first use (OpenOnFirstUse), which it
//   closes when destroyed; it closes nothing else.
// - The shown record stays locked by this controller (single no-wait lock, bias 200) from each
//   move or start of editing until the next move, save, cancel, print or close. Status 84 on that
//   lock gives the read-only look, the running caption and the hint line, never a message.
// - A store the engine refuses shows a message through the surface and leaves the state (new or
//   edit) and the typed data in the record buffer as they were.
// - Messages, questions and the hint line go through the surface; the controller shows nothing
//   itself. The window reads the state after each operation and mirrors it.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TableIds.h"
#include "masterdata/core/RunningCaption.h"

class TVAccess;
class TForm_Controll;

namespace masterdata {

// What a catalogue window shows and asks on the controller's behalf.
class CatalogueSurface {
 public:
  virtual ~CatalogueSurface() = default;
  // A warning with Yes and No; true for Yes.
  virtual bool AskWarning(const QString& text) = 0;
  // A warning with OK.
  virtual void Warn(const QString& text) = 0;
  // An error with OK.
  virtual void Error(const QString& text) = 0;
  // A plain message.
  virtual void Inform(const QString& text) = 0;
  // The application's hint line.
  virtual void SetHint(const QString& text) = 0;
  // Front and normal size, before the pending-edit question.
  virtual void BringToFront() = 0;
  // A move left the run of the catalogue's kind.
  virtual void Beep() {}
};

// Where the catalogues differ from the pattern (one description per catalogue window).
struct CatalogueMember {
  enum class AfterDelete { Previous, Empty, PreviousThenEmpty };
  enum class SearchRead { Equal, GreaterOrEqual };

  // The key field of each list key, by key number: [0] the record's number, [1] its search term.
  std::vector<std::string> keyFields;
  QString caption;         // the window caption while no foreign lock is shown
  QString runningCaption;  // the caption while another workstation holds the record
  int runningCaptionWidth = 100;
  QString pendingEditQuestion;
  // Empty: a save with no number or search term writes nothing and shows the first record.
  QString missingNumberOrTermError;
  bool nextAfterInsert = false;
  AfterDelete afterDelete = AfterDelete::Empty;
  bool deleteNeedsNumber = true;
  SearchRead searchRead = SearchRead::GreaterOrEqual;
  // A file that keeps several kinds of records in runs, each key led by kindField: the letter of
  // the kind this catalogue shows ('\0' for a file of one kind). Stores write it into the record;
  // first and last are those of the kind, and a move that reaches another kind beeps and goes
  // back to the record shown before.
  char kindLetter = '\0';
  std::string kindField = "KZ";
};

// The Btrieve operations MoveRecord runs.
namespace move {
inline constexpr int kInsert = 2;
inline constexpr int kUpdate = 3;
inline constexpr int kDelete = 4;
inline constexpr int kNext = 6;
inline constexpr int kPrevious = 7;
inline constexpr int kFirst = 12;
inline constexpr int kLast = 13;
}  // namespace move

enum class ToolbarMode { Browse = 1, Edit = 2, DeleteConfirmation = 3, Search = 4 };
enum class FormState { Idle, New, Edit, Search, DeleteConfirmation, TypedSearch, Copy };
enum class FieldColour { Normal, DeletePending, ReadOnly };

enum class CatalogueButton {
  Loeschen,  // first stage
  Ausgabe,
  Beenden,
  NeuAnlegen,
  Bearbeiten,
  Speichern,
  NichtSpeichern,
  LoeschenOK,  // confirm
  NichtLoeschen,
  Kopieren,
  Suchen,
  SuchenEnde,
};

class CatalogueController {
 public:
  inline static const QString kLockedHint =
      QStringLiteral("Datensatz wird bearbeitet!! nur lesen möglich!");
  inline static const QString kDuplicateNumber =
      QStringLiteral("Nummer schon vergeben!?\rspeichern nicht möglich!");
  inline static const QString kSearchTermMissing = QStringLiteral("Suchbegriff bitte eintragen!");

  CatalogueController(TVAccess& view, CatalogueMember member, CatalogueSurface& surface);
  ~CatalogueController();
  CatalogueController(const CatalogueController&) = delete;
  CatalogueController& operator=(const CatalogueController&) = delete;

  TVAccess& View() { return view_; }
  const CatalogueMember& Member() const { return member_; }

  // ---- State
  ToolbarMode Mode() const { return mode_; }
  FormState State() const { return state_; }
  bool LockHeld() const { return lockHeld_; }
  bool ReadOnlyLook() const { return readOnlyLook_; }
  FieldColour Colour() const;
  bool ListEnabled() const { return listEnabled_; }
  bool SplitterOpen() const { return splitterOpen_; }
  bool SearchPanelVisible() const { return searchPanelVisible_; }
  // The window caption: the member's, or the running caption while it runs.
  QString Caption() const;
  bool CaptionRunning() const { return running_.has_value(); }
  // A tick of the window's 100 ms timer.
  void Tick();
  bool ButtonVisible(CatalogueButton button) const;
  bool ButtonEnabled(CatalogueButton button) const;
  // The status of the last record operation.
  int16_t LastStatus() const { return lastStatus_; }

  // The module's read-only rights (its ReadOnlyFlags byte): every mode becomes browse.
  void SetReadOnlyRights(bool on);
  bool ReadOnlyRights() const { return readOnlyRights_; }

  // ---- Operations
  // Browse, idle, list off, splitter closed, panel hidden, record view empty: the window shown.
  void Reset();
  void SetToolbarMode(ToolbarMode mode);
  void SetReadOnlyLook(bool on);
  // Runs a move::* operation on the record view and keeps the lock rule; the engine's status, or
  // 9 (end of file) when the move left the run of the member's kind.
  int16_t MoveRecord(int operation);
  // True when another workstation holds the shown record.
  bool LockShownRecord();
  void UnlockShownRecord();
  // True when a lock was held and the pending-edit question was asked.
  bool AskSavePendingEdit();
  // Shows the record with that number (key 0, read without lock) in browse mode; true when found.
  bool ShowOpenAtKey(const QString& key);

  void StartNewRecord();
  // The new record took over another record's data (materials): state copy, still mode 2.
  void EnterCopy();
  // False when another workstation holds the record (the window stays in browse).
  bool StartEditing();
  void Save();
  void NotSave();
  void BeginDelete();
  void CancelDelete();
  void ConfirmDelete();
  void StartSearch();
  // A search field for key `key` was entered, or its text changed.
  void SearchFieldEntered(int key);
  void SearchTextChanged();
  // Enter in a search field: true when the record was found and opened as in Bearbeiten.
  bool SearchEnter(int key, const QString& text);
  void EndSearch();
  // A double-click on a list row (the list positioned the record view): list closed, editing.
  void OpenListRecord();
  // Esc, by the state it comes in.
  void Escape();
  // Release the lock and empty the record view, before a list print.
  void BeforePrint();

  // What depends on the record, deleted before the record itself (the catalogue's own part) in
  // one engine transaction with it; answers the engine's status, 0 when done. A step that fails
  // leaves the record and all that depends on it.
  std::function<int16_t(TVAccess& view)> OnDeleteDependents;
  // Set instead: deletes the record together with what depends on it in one step of the
  // catalogue's own; true when done. A failure it has shown leaves the record, the lock and the
  // state as they were.
  std::function<bool(TVAccess& view)> OnDeleteWithDependents;
  // The catalogue's preparation of the buffer right before a save inserts or updates it.
  std::function<void(TVAccess& view)> OnBeforeStore;
  // The catalogue's own writes that must succeed before the record is stored (it has shown why
  // when they fail): false stops the save with the state and the typed data kept.
  std::function<bool(TVAccess& view)> CanStore;
  // The catalogue's follow-up writes after a save stored the record (inserted or updated).
  std::function<void(TVAccess& view, bool inserted)> OnStored;
  // The catalogue's defaults of a new record, into the emptied record buffer.
  std::function<void(TVAccess& view)> OnNewDefaults;

  // A table opened through the catalogue on first use, closed with the controller.
  TVAccess* OpenOnFirstUse(TForm_Controll& controll, TableId table, const std::string& layout);

 private:
  bool NumberEmpty() const;
  bool SearchTermEmpty() const;
  void StoreFailed(int operation, int16_t status);
  void ShowFirst();
  // Lock released, record view empty, and the look of a foreign lock gone with the record.
  void ForgetShownRecord();

  TVAccess& view_;
  CatalogueMember member_;
  CatalogueSurface& surface_;

  ToolbarMode mode_ = ToolbarMode::Browse;
  FormState state_ = FormState::Idle;
  FormState stateBeforeDelete_ = FormState::Idle;
  bool lockHeld_ = false;
  bool readOnlyLook_ = false;
  bool readOnlyRights_ = false;
  bool deletePending_ = false;
  bool listEnabled_ = false;
  bool splitterOpen_ = false;
  bool searchPanelVisible_ = false;
  int16_t lastStatus_ = 0;
  std::optional<RunningCaption> running_;

  struct OpenedTable {
    TableId table;
    std::unique_ptr<TVAccess> view;
  };
  std::vector<OpenedTable> opened_;
};

}  // namespace masterdata
