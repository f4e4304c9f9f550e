#include "masterdata/core/AddressWindowController.h"

#include "Controll.h"
#include "VAccess.h"

namespace masterdata {

struct AddressWindowController::Impl {
  Impl(TForm_Controll& c, AddressSurface& s) : controll(c), surface(s) {}
  TForm_Controll& controll;
  AddressSurface& surface;
  TVAccess views[3][3];
  TVAccess extended;
  TVAccess mail;
  AddressKind kind = AddressKind::Customer;
  ToolbarMode mode = ToolbarMode::Browse;
  AddressFormState state = AddressFormState::Idle;
};

AddressWindowController::AddressWindowController(TForm_Controll& controll, AddressSurface& surface)
    : d_(std::make_unique<Impl>(controll, surface)) {}
AddressWindowController::~AddressWindowController() = default;

bool AddressWindowController::Open() {
  return false;
}
TVAccess& AddressWindowController::Record(AddressKind) {
  return d_->views[0][0];
}
TVAccess& AddressWindowController::List(AddressKind) {
  return d_->views[0][1];
}
TVAccess& AddressWindowController::CopyView(AddressKind) {
  return d_->views[0][2];
}
TVAccess& AddressWindowController::Extended() {
  return d_->extended;
}
TVAccess& AddressWindowController::Mail() {
  return d_->mail;
}
AddressKind AddressWindowController::Kind() const {
  return d_->kind;
}
void AddressWindowController::ChangeKind(AddressKind kind) {
  d_->kind = kind;
}
ToolbarMode AddressWindowController::Mode() const {
  return d_->mode;
}
AddressFormState AddressWindowController::State() const {
  return d_->state;
}
bool AddressWindowController::ButtonVisible(AddressButton) const {
  return false;
}
bool AddressWindowController::ButtonEnabled(AddressButton) const {
  return false;
}
bool AddressWindowController::KlickTelEnabled() const {
  return false;
}
bool AddressWindowController::TurnoverReconcileEnabled() const {
  return false;
}
bool AddressWindowController::FieldsReadOnly() const {
  return true;
}
bool AddressWindowController::AccountEditable() const {
  return false;
}
bool AddressWindowController::ProtectedLines() const {
  return false;
}
bool AddressWindowController::CopyButtonsVisible() const {
  return false;
}
bool AddressWindowController::ClipboardButtonsVisible() const {
  return false;
}
bool AddressWindowController::DatanormEnabled() const {
  return false;
}
bool AddressWindowController::ExtendedAddressExists() const {
  return false;
}
bool AddressWindowController::ExtendedMarksVisible() const {
  return false;
}
FieldColour AddressWindowController::Colour() const {
  return FieldColour::Normal;
}
bool AddressWindowController::ReadOnlyLook() const {
  return false;
}
bool AddressWindowController::LockHeld() const {
  return false;
}
QString AddressWindowController::Caption() const {
  return kCaption;
}
bool AddressWindowController::CaptionRunning() const {
  return false;
}
void AddressWindowController::Tick() {}
bool AddressWindowController::ListEnabled() const {
  return false;
}
bool AddressWindowController::SplitterOpen() const {
  return false;
}
int AddressWindowController::SplitterPosition() const {
  return kSplitterClosed;
}
bool AddressWindowController::SearchPanelVisible() const {
  return false;
}
QString AddressWindowController::ReservedAccount() const {
  return {};
}
int16_t AddressWindowController::LastStatus() const {
  return 0;
}
void AddressWindowController::SetReadOnlyRights(bool) {}
bool AddressWindowController::ReadOnlyRights() const {
  return false;
}
void AddressWindowController::Show() {}
int16_t AddressWindowController::MoveRecord(int) {
  return 0;
}
bool AddressWindowController::LockShownRecord() {
  return false;
}
void AddressWindowController::UnlockShownRecord() {}
bool AddressWindowController::AskSavePendingEdit() {
  return false;
}
void AddressWindowController::StartNewRecord() {}
void AddressWindowController::AccountFieldLeft(const QString&) {}
void AddressWindowController::ReleaseReservedNumber(const QString&) {}
bool AddressWindowController::StartEditing() {
  return false;
}
void AddressWindowController::Save(const std::optional<QString>&) {}
void AddressWindowController::NotSave() {}
void AddressWindowController::BeginDelete() {}
void AddressWindowController::CancelDelete() {}
void AddressWindowController::ConfirmDelete() {}
void AddressWindowController::StartSearch() {}
void AddressWindowController::SearchFieldEntered(int) {}
void AddressWindowController::SearchTextChanged() {}
bool AddressWindowController::SearchEnter(int, const QString&) {
  return false;
}
void AddressWindowController::EndSearch() {}
void AddressWindowController::ListClicked(uint32_t) {}
void AddressWindowController::ListDoubleClicked(uint32_t) {}
void AddressWindowController::Escape() {}
void AddressWindowController::BeforePrint() {}
void AddressWindowController::Close() {}
void AddressWindowController::ShowExtendedAddressMark() {}
bool AddressWindowController::ShowReference(const QString&) {
  return false;
}
void AddressWindowController::ShowProjectCustomer(const QString&) {}
void AddressWindowController::SetExtendedAddressSaved(bool) {}
bool AddressWindowController::CopyFromAddress(uint32_t) {
  return false;
}
AddressWindowController::StaffTotals AddressWindowController::CurrentStaffTotals() const {
  return {};
}

}  // namespace masterdata
