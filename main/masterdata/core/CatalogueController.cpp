#include "masterdata/core/CatalogueController.h"

#include <stdexcept>
#include <utility>

#include "Controll.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace masterdata {

namespace {

bool IsMove(int operation) {
  return operation == move::kNext || operation == move::kPrevious || operation == move::kFirst ||
         operation == move::kLast;
}

QString FieldOf(const TVAccess& view, const std::string& field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

}  // namespace

CatalogueController::CatalogueController(TVAccess& view, CatalogueMember member,
                                         CatalogueSurface& surface)
    : view_(view), member_(std::move(member)), surface_(surface) {
  if (member_.keyFields.size() < 2)
    throw std::invalid_argument("a catalogue needs its number and search-term keys");
}

CatalogueController::~CatalogueController() {
  if (lockHeld_) view_.Unlock();
  for (auto& table : opened_) table.view->Close();
}

FieldColour CatalogueController::Colour() const {
  if (deletePending_) return FieldColour::DeletePending;
  return readOnlyLook_ ? FieldColour::ReadOnly : FieldColour::Normal;
}

QString CatalogueController::Caption() const {
  return running_ ? running_->Text() : member_.caption;
}

void CatalogueController::Tick() {
  if (running_) running_->Tick();
}

bool CatalogueController::ButtonVisible(CatalogueButton button) const {
  using B = CatalogueButton;
  if (button == B::Beenden) return true;
  switch (mode_) {
    case ToolbarMode::Browse:
      return button == B::Suchen || button == B::Bearbeiten || button == B::NeuAnlegen ||
             button == B::Ausgabe;
    case ToolbarMode::Edit:
      return button == B::Speichern || button == B::NichtSpeichern || button == B::Loeschen ||
             (button == B::Kopieren && state_ == FormState::New);
    case ToolbarMode::DeleteConfirmation:
      return button == B::LoeschenOK || button == B::NichtLoeschen;
    case ToolbarMode::Search:
      return button == B::SuchenEnde;
  }
  return false;
}

bool CatalogueController::ButtonEnabled(CatalogueButton button) const {
  using B = CatalogueButton;
  switch (button) {
    case B::Bearbeiten:
      return !readOnlyLook_ && !NumberEmpty();
    case B::Loeschen:
    case B::LoeschenOK:
    case B::NeuAnlegen:
    case B::NichtSpeichern:
    case B::Kopieren:
    case B::NichtLoeschen:
    case B::Speichern:
      return !readOnlyLook_;
    default:
      return true;
  }
}

void CatalogueController::SetReadOnlyRights(bool on) {
  readOnlyRights_ = on;
  if (on) {
    SetToolbarMode(mode_);
  } else if (!running_) {
    SetReadOnlyLook(false);
  }
}

void CatalogueController::ForgetShownRecord() {
  UnlockShownRecord();
  view_.Clear();
  if (running_) {
    running_.reset();
    SetReadOnlyLook(false);
    surface_.SetHint(QString());
  }
}

void CatalogueController::Reset() {
  ForgetShownRecord();
  state_ = FormState::Idle;
  deletePending_ = false;
  SetToolbarMode(ToolbarMode::Browse);
  listEnabled_ = splitterOpen_ = searchPanelVisible_ = false;
}

void CatalogueController::SetToolbarMode(ToolbarMode mode) {
  if (readOnlyRights_) {
    mode = ToolbarMode::Browse;
    SetReadOnlyLook(true);
  }
  mode_ = mode;
}

void CatalogueController::SetReadOnlyLook(bool on) {
  if (!on && readOnlyRights_) return;
  readOnlyLook_ = on;
}

int16_t CatalogueController::MoveRecord(int operation) {
  if (IsMove(operation)) UnlockShownRecord();
  const char kind = member_.kindLetter;
  const uint32_t before = view_.Position();
  if (kind != '\0' && (operation == move::kInsert || operation == move::kUpdate))
    view_.SetFieldValue(member_.kindField, std::string(1, kind));
  int16_t status = 0;
  switch (operation) {
    case move::kInsert:
      status = view_.Insert();
      break;
    case move::kUpdate:
      status = view_.Update();
      break;
    case move::kDelete:
      status = view_.Delete();
      break;
    case move::kNext:
      status = view_.GetNext();
      break;
    case move::kPrevious:
      status = view_.GetPrevious();
      break;
    case move::kFirst:
      if (kind == '\0') {
        status = view_.GetFirst();
      } else {
        view_.Clear();
        view_.SetFieldValue(member_.kindField, std::string(1, kind));
        status = view_.GetGreaterOrEqual();
      }
      break;
    case move::kLast:
      if (kind == '\0') {
        status = view_.GetLast();
      } else {
        // The greatest key below the next kind's letter: whatever the key's text begins with
        // (umlauts lie above every letter), the last of the kind is reached.
        view_.Clear();
        view_.SetFieldValue(member_.kindField, std::string(1, char(kind + 1)));
        status = view_.GetLessOrEqual();
      }
      break;
    default:
      throw std::invalid_argument("MoveRecord: unknown operation " + std::to_string(operation));
  }
  if (kind != '\0' && IsMove(operation)) {
    const bool leftRun = status == 0 && view_.FieldText(member_.kindField) != std::string(1, kind);
    if (leftRun) surface_.Beep();
    if (leftRun || (status != 0 && (operation == move::kFirst || operation == move::kLast))) {
      view_.SetPosition(before);
      if (before == 0 || view_.GetDirect() != 0) {
        view_.SetPosition(0);
        view_.Clear();
      }
      if (leftRun) status = btrieve::status::kEndOfFile;
    }
  }
  lastStatus_ = status;
  if (operation == move::kUpdate && status == 0) UnlockShownRecord();
  // The engine ends a record's lock with its delete.
  if (operation == move::kDelete && status == 0) lockHeld_ = false;
  if (!IsMove(operation) && status != 0) StoreFailed(operation, status);
  if (IsMove(operation)) LockShownRecord();
  return status;
}

void CatalogueController::StoreFailed(int operation, int16_t status) {
  if (status == 5 && operation != move::kDelete) {
    surface_.Warn(kDuplicateNumber);
  } else if (operation == move::kDelete) {
    surface_.Error(QStringLiteral("Daten konnten nicht gelöscht werden (%1).").arg(status));
  } else {
    surface_.Error(QStringLiteral("Daten konnten nicht gespeichert werden (%1).").arg(status));
  }
}

bool CatalogueController::LockShownRecord() {
  // Read again by position, so that a duplicate search term cannot lock another record.
  const int16_t status =
      view_.Position() == 0 ? int16_t(0) : view_.GetDirect(btrieve::op::kBiasSingleNoWait);
  if (view_.Position() != 0 && status == 84) {
    running_.emplace(member_.runningCaption, member_.runningCaptionWidth);
    surface_.SetHint(kLockedHint);
    SetToolbarMode(ToolbarMode::Browse);
    SetReadOnlyLook(true);
    lockHeld_ = false;
    return true;
  }
  const bool wasForeign = running_.has_value();
  running_.reset();
  lockHeld_ = view_.Position() != 0 && status == 0;
  if (wasForeign) {
    SetReadOnlyLook(false);
    surface_.SetHint(QString());
  }
  return false;
}

void CatalogueController::UnlockShownRecord() {
  if (!lockHeld_) return;
  view_.Unlock();
  lockHeld_ = false;
}

bool CatalogueController::AskSavePendingEdit() {
  if (!lockHeld_) return false;
  surface_.BringToFront();
  if (surface_.AskWarning(member_.pendingEditQuestion)) {
    Save();
  } else {
    UnlockShownRecord();
  }
  return true;
}

bool CatalogueController::ShowOpenAtKey(const QString& key) {
  UnlockShownRecord();
  view_.SetIndexNumber(0);
  view_.SetFieldValue(member_.keyFields[0], key.toStdString());
  const bool found = view_.GetEqual() == 0;
  if (!found) ForgetShownRecord();
  state_ = FormState::Idle;
  SetToolbarMode(ToolbarMode::Browse);
  return found;
}

void CatalogueController::StartNewRecord() {
  if (readOnlyLook_) return;
  UnlockShownRecord();
  state_ = FormState::New;
  SetToolbarMode(ToolbarMode::Edit);
  splitterOpen_ = false;
  view_.Clear();
  if (OnNewDefaults) OnNewDefaults(view_);
}

void CatalogueController::EnterCopy() {
  if (state_ == FormState::New) state_ = FormState::Copy;
}

bool CatalogueController::StartEditing() {
  splitterOpen_ = false;
  if (readOnlyRights_ || LockShownRecord()) return false;
  state_ = FormState::Edit;
  SetToolbarMode(ToolbarMode::Edit);
  return true;
}

bool CatalogueController::NumberEmpty() const {
  return FieldOf(view_, member_.keyFields[0]).isEmpty();
}

bool CatalogueController::SearchTermEmpty() const {
  return FieldOf(view_, member_.keyFields[1]).isEmpty();
}

void CatalogueController::ShowFirst() {
  MoveRecord(move::kFirst);
}

void CatalogueController::Save() {
  const FormState was = state_;
  if (was == FormState::New && SearchTermEmpty()) {
    surface_.Inform(kSearchTermMissing);
    return;
  }
  SetToolbarMode(ToolbarMode::Browse);
  if (was != FormState::New && was != FormState::Edit) {
    // Nothing was typed; the question on deactivation only ends the lock here.
    UnlockShownRecord();
    state_ = FormState::Idle;
    return;
  }
  if (NumberEmpty() || SearchTermEmpty()) {
    if (member_.missingNumberOrTermError.isEmpty()) {
      UnlockShownRecord();
      state_ = FormState::Idle;
      ShowFirst();
    } else {
      surface_.Error(member_.missingNumberOrTermError);
      state_ = was;
      SetToolbarMode(ToolbarMode::Edit);
    }
    return;
  }
  if (OnBeforeStore) OnBeforeStore(view_);
  if ((CanStore && !CanStore(view_)) ||
      MoveRecord(was == FormState::New ? move::kInsert : move::kUpdate) != 0) {
    state_ = was;
    SetToolbarMode(ToolbarMode::Edit);
    return;
  }
  state_ = FormState::Idle;
  if (OnStored) OnStored(view_, was == FormState::New);
  if (was == FormState::New && member_.nextAfterInsert) MoveRecord(move::kNext);
}

void CatalogueController::NotSave() {
  if (state_ == FormState::New || state_ == FormState::Copy) {
    view_.SetFieldValue(member_.keyFields[0], std::string());
  } else if (state_ == FormState::Edit && view_.Position() != 0) {
    // The stored record again instead of what was typed.
    view_.GetDirect();
  }
  UnlockShownRecord();
  state_ = FormState::Idle;
  SetToolbarMode(ToolbarMode::Browse);
}

void CatalogueController::BeginDelete() {
  if (readOnlyLook_ || (member_.deleteNeedsNumber && NumberEmpty())) return;
  stateBeforeDelete_ = state_;
  deletePending_ = true;
  state_ = FormState::DeleteConfirmation;
  SetToolbarMode(ToolbarMode::DeleteConfirmation);
  splitterOpen_ = false;
}

void CatalogueController::CancelDelete() {
  deletePending_ = false;
  state_ = FormState::Idle;
  SetToolbarMode(ToolbarMode::Browse);
}

void CatalogueController::ConfirmDelete() {
  deletePending_ = false;
  if (stateBeforeDelete_ == FormState::New || stateBeforeDelete_ == FormState::Copy) {
    // A new record is not in the file yet: the cursor still stands on the record shown before (or
    // copied from), which a delete would remove.
    state_ = FormState::New;
    NotSave();
    return;
  }
  bool deleted = false;
  if (OnDeleteWithDependents) {
    deleted = OnDeleteWithDependents(view_);
    // The engine ends a record's lock with its delete.
    if (deleted) lockHeld_ = false;
  } else {
    // What depends on the record goes with it or not at all: a refused step undoes the others.
    TVAccessTransaction transaction;
    int16_t status = transaction.Begin();
    if (status == 0 && OnDeleteDependents) status = OnDeleteDependents(view_);
    if (status != 0) {
      transaction.Abort();
      StoreFailed(move::kDelete, status);
    } else if (MoveRecord(move::kDelete) != 0) {
      transaction.Abort();
    } else if ((status = transaction.Commit()) != 0) {
      StoreFailed(move::kDelete, status);
    } else {
      deleted = true;
    }
  }
  if (!deleted) {
    state_ = stateBeforeDelete_;
    SetToolbarMode(state_ == FormState::Edit ? ToolbarMode::Edit : ToolbarMode::Browse);
    return;
  }
  switch (member_.afterDelete) {
    case CatalogueMember::AfterDelete::Previous:
      MoveRecord(move::kPrevious);
      break;
    case CatalogueMember::AfterDelete::PreviousThenEmpty:
      MoveRecord(move::kPrevious);
      ForgetShownRecord();
      break;
    case CatalogueMember::AfterDelete::Empty:
      ForgetShownRecord();
      break;
  }
  state_ = FormState::Idle;
  SetToolbarMode(ToolbarMode::Browse);
}

void CatalogueController::StartSearch() {
  state_ = FormState::Search;
  SetToolbarMode(ToolbarMode::Search);
  listEnabled_ = splitterOpen_ = searchPanelVisible_ = true;
}

void CatalogueController::SearchFieldEntered(int key) {
  view_.SetIndexNumber(key);
}

void CatalogueController::SearchTextChanged() {
  if (state_ == FormState::Search) state_ = FormState::TypedSearch;
}

bool CatalogueController::SearchEnter(int key, const QString& text) {
  if (key < 0 || size_t(key) >= member_.keyFields.size()) return false;
  const std::string& field = member_.keyFields[size_t(key)];
  const QString wanted = text.trimmed();
  UnlockShownRecord();
  view_.SetIndexNumber(key);
  view_.SetFieldValue(field, wanted.toStdString());
  bool found = false;
  if (member_.searchRead == CatalogueMember::SearchRead::Equal) {
    found = view_.GetEqual() == 0;
  } else {
    found = view_.GetGreaterOrEqual() == 0 &&
            FieldOf(view_, field).compare(wanted, Qt::CaseInsensitive) == 0;
  }
  if (!found) return false;
  OpenListRecord();
  return true;
}

void CatalogueController::OpenListRecord() {
  listEnabled_ = splitterOpen_ = searchPanelVisible_ = false;
  state_ = FormState::Idle;
  if (!StartEditing()) SetToolbarMode(ToolbarMode::Browse);
}

void CatalogueController::EndSearch() {
  state_ = FormState::Idle;
  SetToolbarMode(ToolbarMode::Browse);
  listEnabled_ = splitterOpen_ = searchPanelVisible_ = false;
  ForgetShownRecord();
}

void CatalogueController::Escape() {
  switch (state_) {
    case FormState::Edit:
      NotSave();
      break;
    case FormState::DeleteConfirmation:
      CancelDelete();
      break;
    case FormState::Search:
    case FormState::TypedSearch:
      EndSearch();
      break;
    case FormState::New:
    case FormState::Copy:
      UnlockShownRecord();
      state_ = FormState::Idle;
      SetToolbarMode(ToolbarMode::Browse);
      ShowFirst();
      break;
    case FormState::Idle:
      SetToolbarMode(ToolbarMode::Browse);
      break;
  }
  listEnabled_ = splitterOpen_ = false;
}

void CatalogueController::BeforePrint() {
  ForgetShownRecord();
}

TVAccess* CatalogueController::OpenOnFirstUse(TForm_Controll& controll, TableId table,
                                              const std::string& layout) {
  for (auto& opened : opened_)
    if (opened.table == table) return opened.view.get();
  auto view = std::make_unique<TVAccess>("VA_" + layout);
  view->SetTableName(layout);
  if (!controll.OpenTable(table, *view)) return nullptr;
  opened_.push_back({table, std::move(view)});
  return opened_.back().view.get();
}

}  // namespace masterdata
