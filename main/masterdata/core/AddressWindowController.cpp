/*
 * Runs the address window's logic without its widgets: each kind has a page with its own views and
 * a CatalogueController for lock, caption and stores. The operations act on the page of the
 * current kind and keep toolbar mode, form state and the record view's position in step; the query
 * methods derive buttons, colours and read-only fields from them. A new address is normally
 * inserted at once under a proposed account and stays reserved until Save keeps it or
 * ReleaseReservedNumber deletes it. Open has to come before the operations that read records, and
 * Show sets the starting state.
 */
#include "masterdata/core/AddressWindowController.h"

#include <QDate>
#include <array>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "Controll.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/core/AddressActions.h"
#include "masterdata/core/AddressFile.h"

namespace masterdata {

namespace st = btrieve::status;

namespace {

constexpr std::array<AddressKind, 3> kKinds = {AddressKind::Customer, AddressKind::Supplier,
                                               AddressKind::Staff};

// The place of a kind's page in Impl::pages and of its name in Prefix; both depend on this order,
// so a change here has to be made there as well.
size_t Slot(AddressKind kind) {
  switch (kind) {
    case AddressKind::Customer:
      return 0;
    case AddressKind::Supplier:
      return 1;
    case AddressKind::Staff:
      break;
  }
  return 2;
}

// The view names of the window: DEB, KRE, PER.
std::string Prefix(AddressKind kind) {
  static const char* const names[] = {"DEB", "KRE", "PER"};
  return names[Slot(kind)];
}

// The view gets its name and layout but stays closed; AddressWindowController::Open opens it.
std::unique_ptr<TVAccess> NewView(const std::string& name, const std::string& layout) {
  auto view = std::make_unique<TVAccess>(name);
  view->SetTableName(layout);
  return view;
}

// Trimming makes an account or search term of blanks count as empty in the checks of Save and
// ShowExtendedAddressMark.
QString Text(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

// Whole and floating values both come out as double. A field of another type counts as 0 and so
// adds nothing to a sum.
double Number(const TVAccess& view, const std::string& field) {
  const TFieldValue value = view.FieldValue(field);
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  return 0;
}

CatalogueMember MemberOf(AddressKind kind) {
  CatalogueMember m;
  // The same four names in the same order as in SearchEnter, where the key number 0 to 3 picks the
  // field.
  m.keyFields = {"Konto", "Key", "Strasse", "Ort"};
  m.caption = AddressWindowController::kCaption;
  m.runningCaption = AddressWindowController::kRunningCaption;
  m.runningCaptionWidth = 110;
  m.pendingEditQuestion = AddressWindowController::kPendingEditQuestion;
  m.missingNumberOrTermError = AddressWindowController::kMissingAccountOrTerm;
  m.nextAfterInsert = true;
  m.afterDelete = CatalogueMember::AfterDelete::Empty;
  m.deleteNeedsNumber = false;
  m.searchRead = CatalogueMember::SearchRead::Equal;
  // The enum values are the KZ letters themselves, so the cast gives "D", "K" or "P".
  m.kindLetter = static_cast<char>(kind);
  return m;
}

QString DeleteFailed(int16_t status) {
  return QStringLiteral("Daten konnten nicht gelöscht werden (%1).").arg(status);
}

// Stores what was typed into the e-mail view as the "e" record of account: inserted for a new
// address, else updated; whichever finds the other case goes on with it, so that an "e" record
// made earlier by the e-mail record test or missing from an old address is no failure.
int16_t WriteMailRecord(TVAccess& mail, const std::string& account, bool insert) {
  // GetEqual below overwrites the buffer with the stored record. The typed values are therefore
  // kept here, and keyed puts them back before each store.
  const std::vector<uint8_t> typed(mail.RecordBuffer(), mail.RecordBuffer() + mail.BufferSize());
  const auto keyed = [&] {
    std::copy(typed.begin(), typed.end(), mail.RecordBuffer());
    mail.SetIndexNumber(0);
    mail.SetFieldValue("Konto", account);
    mail.SetFieldValue("KZ", std::string("e"));
    mail.SetFieldValue("Index", int64_t(0));
  };
  keyed();
  if (insert) {
    const int16_t status = mail.Insert();
    // A duplicate key means that the "e" record is there already, so the update below takes over.
    // Success and other failures are final.
    if (status != st::kDuplicateKey) return status;
  }
  // The update needs the view positioned on the stored record, which this read does; keyed then
  // replaces the contents read by the typed ones.
  const int16_t found = mail.GetEqual();
  keyed();
  if (found == st::kKeyNotFound) return mail.Insert();
  return found == st::kSuccess ? mail.Update() : found;
}

QString SaveFailed(int16_t status) {
  return QStringLiteral("Daten konnten nicht gespeichert werden (%1).").arg(status);
}

}  // namespace

// Everything the window remembers between two operations. The methods here change views and
// fields, while the public operations decide when that happens and in which order.
struct AddressWindowController::Impl {
  struct Page {
    // record holds the shown and edited address, list is handed out through List, and copy reads
    // the source of CopyFromAddress without moving the shown address.
    std::unique_ptr<TVAccess> record, list, copy;
    // Proposals and the release of a reserved account read here, so that the record view keeps
    // what the user typed.
    std::unique_ptr<TVAccess> work;
    // The lock, the running caption and the stores of the page's record view; declared after
    // the views it works on, so that it ends first.
    std::unique_ptr<CatalogueController> catalogue;
  };

  Impl(TForm_Controll& c, AddressSurface& s) : controll(c), surface(s) {
    for (AddressKind kind : kKinds) {
      Page& page = pages[Slot(kind)];
      const std::string layout = AddressLayout(kind);
      // For customers this gives the views DEB, DEB_S, DEB_K and DEB_N, all on DEB_Table.
      const std::string prefix = Prefix(kind);
      page.record = NewView(prefix, layout);
      page.list = NewView(prefix + "_S", layout);
      page.copy = NewView(prefix + "_K", layout);
      page.work = NewView(prefix + "_N", layout);
      // The controller works on this very view object, so page.record must not be replaced while
      // the controller lives.
      page.catalogue = std::make_unique<CatalogueController>(*page.record, MemberOf(kind), surface);
    }
    // Two views on the same layout: extended can be moved to look for "A" records or used for
    // deletes while mail keeps the "e" record with what was typed into it.
    extended = NewView("ADR", "ADR_Table");
    mail = NewView("ADRE", "ADR_Table");
  }

  Page& Current() { return pages[Slot(kind)]; }
  const Page& Current() const { return pages[Slot(kind)]; }
  TVAccess& View() { return *Current().record; }
  const TVAccess& View() const { return *Current().record; }
  CatalogueController& Catalogue() { return *Current().catalogue; }
  const CatalogueController& Catalogue() const { return *Current().catalogue; }

  QString Account() const { return Text(View(), "Konto"); }
  // Position 0 stands for no record; EmptyView and failed reads set it. The letter in the buffer
  // has to match the page as well.
  bool Shown() const { return View().Position() != 0 && KindOfRecord(View()) == kind; }

  // Mode changes pass through here, so read-only rights hold the toolbar in Browse whatever mode
  // an operation asks for.
  void SetMode(ToolbarMode m) { mode = readOnlyRights ? ToolbarMode::Browse : m; }

  void CloseList() {
    listEnabled = searchPanelVisible = false;
    splitter = kSplitterClosed;
  }

  void OpenList() {
    listEnabled = true;
    splitter = kind == AddressKind::Staff ? kStaffSplitterOpen : kSplitterOpen;
  }

  // Lock released, record view empty.
  void EmptyView() {
    Catalogue().BeforePrint();
    View().SetPosition(0);
    extendedExists = false;
    mail->Clear();
  }

  // Reads the address of the current kind with that account on key 0 into the record view.
  int16_t ReadByAccount(const QString& account) {
    TVAccess& view = View();
    view.SetIndexNumber(0);
    view.Clear();
    view.SetFieldValue("KZ", std::string(1, static_cast<char>(kind)));
    view.SetFieldValue("Konto", account.toStdString());
    view.SetFieldValue("Extension", int64_t(0));
    const int16_t status = view.GetEqual();
    if (status != st::kSuccess) {
      // Position 0 and an empty buffer make Shown() answer false, so that a later StartEditing
      // refuses and no earlier record stays in view.
      view.SetPosition(0);
      view.Clear();
    }
    return status;
  }

  // Deletes the shown address with what hangs on its account, in one transaction. A failure shows
  // its message and keeps the address, locked, with what was typed.
  int16_t DeleteShown() {
    // Starts out as a failure: when no address is shown, neither branch below replaces it, and the
    // user gets the message with this status.
    DeleteResult result{DeleteStep::Address, st::kInvalidPositioning};
    TVAccess* accessData = nullptr;
    TVAccess& view = View();
    const uint32_t position = view.Position();
    // Taken before the delete, since the restore further down has to bring back input that was not
    // saved yet.
    const std::vector<uint8_t> typed(view.RecordBuffer(), view.RecordBuffer() + view.BufferSize());
    if (!Shown()) {
    } else if (kind == AddressKind::Supplier && !(accessData = AccessData())) {
      // A supplier is not deleted without its access data: when that file cannot be opened, the
      // delete is not even begun.
      result.failedAt = DeleteStep::AccessData;
      result.status = st::kFileNotOpen;
    } else {
      result = DeleteAddress(View(), *extended, accessData);
    }
    if (result.Ok()) {
      EmptyView();
      return result.status;
    }
    surface.Error(DeleteFailed(result.status));
    // At the two steps excluded here the address's own delete has not gone through, so position,
    // lock and buffer still stand and need no repair.
    if (result.failedAt != DeleteStep::AccessData && result.failedAt != DeleteStep::Address) {
      // The address came back with the undone transaction, but its lock ended with its delete.
      view.SetPosition(position);
      Catalogue().LockShownRecord();
      // The typed values go in last, so that nothing the locking does to the buffer can replace
      // them.
      std::copy(typed.begin(), typed.end(), view.RecordBuffer());
    }
    return result.status;
  }

  // Used for deleting suppliers. Both callers take null as a file that is not open and then delete
  // nothing.
  TVAccess* AccessData() {
    return pages[Slot(AddressKind::Supplier)].catalogue->OpenOnFirstUse(controll, kTableAccessData,
                                                                        "ADD_Table");
  }

  TForm_Controll& controll;
  AddressSurface& surface;
  std::array<Page, 3> pages;
  std::unique_ptr<TVAccess> extended, mail;

  AddressKind kind = AddressKind::Customer;
  ToolbarMode mode = ToolbarMode::Browse;
  AddressFormState state = AddressFormState::Idle;
  // The state BeginDelete found. ConfirmDelete goes back to it after a failure, Save when it is
  // called during the question, and CancelDelete and Escape read from it whether a reservation has
  // to go.
  AddressFormState stateBeforeDelete = AddressFormState::Idle;
  bool readOnlyRights = false;
  bool deletePending = false;
  bool listEnabled = false;
  bool searchPanelVisible = false;
  int splitter = kSplitterClosed;
  bool extendedExists = false;
  // Set from outside through SetExtendedAddressSaved and reset when an edit or a new address
  // begins. Together with extendedExists it makes Save show its hint on the extended address.
  bool extendedSaved = false;
  bool marksVisible = false;
  // The account of the record StartNewRecord inserted ahead of saving; empty means that nothing is
  // reserved. reservedKind names the page it belongs to, so that the release does not depend on
  // the current kind.
  QString reserved;
  AddressKind reservedKind = AddressKind::Customer;
  int16_t lastStatus = 0;
};

AddressWindowController::AddressWindowController(TForm_Controll& controll, AddressSurface& surface)
    : d_(std::make_unique<Impl>(controll, surface)) {}

AddressWindowController::~AddressWindowController() {
  // A window that goes without Beenden leaves no reserved record behind.
  try {
    // Releasing works on the files and could raise; an exception leaving a destructor would end
    // the program, hence the catch.
    Close();
  } catch (...) {
  }
}

bool AddressWindowController::Open() {
  // OpenTable stands before "&& ok" below, so one failure does not keep the remaining views from
  // being opened. Views already active are passed over, which lets Open be called again after a
  // failure.
  bool ok = true;
  for (AddressKind kind : kKinds) {
    Impl::Page& page = d_->pages[Slot(kind)];
    for (TVAccess* view : {page.record.get(), page.list.get(), page.copy.get(), page.work.get()})
      if (!view->Active()) ok = d_->controll.OpenTable(AddressTable(kind), *view) && ok;
  }
  for (TVAccess* view : {d_->extended.get(), d_->mail.get()})
    if (!view->Active()) ok = d_->controll.OpenTable(kTableAddress, *view) && ok;
  return ok;
}

TVAccess& AddressWindowController::Record(AddressKind kind) {
  return *d_->pages[Slot(kind)].record;
}
TVAccess& AddressWindowController::List(AddressKind kind) {
  return *d_->pages[Slot(kind)].list;
}
TVAccess& AddressWindowController::CopyView(AddressKind kind) {
  return *d_->pages[Slot(kind)].copy;
}
TVAccess& AddressWindowController::Extended() {
  return *d_->extended;
}
TVAccess& AddressWindowController::Mail() {
  return *d_->mail;
}

// ---- State

AddressKind AddressWindowController::Kind() const {
  return d_->kind;
}
ToolbarMode AddressWindowController::Mode() const {
  return d_->mode;
}
AddressFormState AddressWindowController::State() const {
  return d_->state;
}

// What is visible follows from the mode; Rechnungsanschrift additionally needs the customer page.
// Since SetMode holds read-only rights in Browse, the buttons of that mode are then the ones
// shown.
bool AddressWindowController::ButtonVisible(AddressButton button) const {
  using B = AddressButton;
  if (button == B::Beenden) return true;
  switch (d_->mode) {
    case ToolbarMode::Browse:
      return button == B::Suchen || button == B::Bearbeiten || button == B::Neu ||
             button == B::Ausgabe || button == B::Erweitert;
    case ToolbarMode::Edit:
      return button == B::Speichern || button == B::NichtSpeichern || button == B::Loeschen ||
             button == B::Erweitert ||
             (button == B::Rechnungsanschrift && d_->kind == AddressKind::Customer);
    case ToolbarMode::DeleteConfirmation:
      return button == B::LoeschenOK || button == B::NichtLoeschen;
    case ToolbarMode::Search:
      return button == B::SuchEnde;
  }
  return false;
}

bool AddressWindowController::ButtonEnabled(AddressButton button) const {
  using B = AddressButton;
  const bool look = ReadOnlyLook();
  switch (button) {
    case B::Bearbeiten:
      // On an empty view there is no account and thus nothing to edit.
      return !look && !d_->Account().isEmpty();
    case B::Loeschen:
    case B::LoeschenOK:
    case B::Neu:
    case B::NichtSpeichern:
    case B::NichtLoeschen:
    case B::Speichern:
      return !look;
    default:
      return true;
  }
}

bool AddressWindowController::KlickTelEnabled() const {
  return d_->mode == ToolbarMode::Edit;
}
bool AddressWindowController::TurnoverReconcileEnabled() const {
  return d_->mode == ToolbarMode::Browse;
}
bool AddressWindowController::FieldsReadOnly() const {
  return d_->mode == ToolbarMode::Browse;
}
// The "A", "e" and "R" records hang on the account, so it can be typed just while the address is
// new. An existing address keeps the one it has.
bool AddressWindowController::AccountEditable() const {
  return d_->mode == ToolbarMode::Edit &&
         (d_->state == AddressFormState::New || d_->state == AddressFormState::NewReserved);
}
// The kind is tested first, so VIPCode is read from a view of the customer layout. The trimmed
// field has to be exactly "-".
bool AddressWindowController::ProtectedLines() const {
  return d_->kind == AddressKind::Customer && Text(d_->View(), "VIPCode") == u'-';
}
bool AddressWindowController::CopyButtonsVisible() const {
  return d_->mode == ToolbarMode::Edit;
}
bool AddressWindowController::ClipboardButtonsVisible() const {
  return d_->mode == ToolbarMode::Edit;
}
bool AddressWindowController::FlatButtonsEnabled() const {
  return !FieldsReadOnly() && !ReadOnlyLook();
}
// Speichern is visible in Edit mode alone, so this amounts to editing a supplier.
bool AddressWindowController::DatanormEnabled() const {
  return d_->kind == AddressKind::Supplier && ButtonVisible(AddressButton::Speichern);
}
bool AddressWindowController::ExtendedAddressExists() const {
  return d_->extendedExists;
}
bool AddressWindowController::ExtendedMarksVisible() const {
  return d_->marksVisible;
}
FieldColour AddressWindowController::Colour() const {
  // A pending delete takes precedence over the read-only look.
  if (d_->deletePending) return FieldColour::DeletePending;
  return ReadOnlyLook() ? FieldColour::ReadOnly : FieldColour::Normal;
}
bool AddressWindowController::ReadOnlyLook() const {
  return d_->Catalogue().ReadOnlyLook();
}
bool AddressWindowController::LockHeld() const {
  return d_->Catalogue().LockHeld();
}
QString AddressWindowController::Caption() const {
  return d_->Catalogue().Caption();
}
bool AddressWindowController::CaptionRunning() const {
  return d_->Catalogue().CaptionRunning();
}
void AddressWindowController::Tick() {
  d_->Catalogue().Tick();
}
bool AddressWindowController::ListEnabled() const {
  return d_->listEnabled;
}
bool AddressWindowController::SplitterOpen() const {
  return d_->splitter != kSplitterClosed;
}
int AddressWindowController::SplitterPosition() const {
  return d_->splitter;
}
bool AddressWindowController::SearchPanelVisible() const {
  return d_->searchPanelVisible;
}
QString AddressWindowController::ReservedAccount() const {
  return d_->reserved;
}
int16_t AddressWindowController::LastStatus() const {
  return d_->lastStatus;
}

void AddressWindowController::SetReadOnlyRights(bool on) {
  d_->readOnlyRights = on;
  for (Impl::Page& page : d_->pages) page.catalogue->SetReadOnlyRights(on);
  // Setting the present mode once more drops Edit or Search to Browse when the rights were just
  // switched on. Switching them off leaves Browse until an operation asks for another mode.
  d_->SetMode(d_->mode);
}

bool AddressWindowController::ReadOnlyRights() const {
  return d_->readOnlyRights;
}

// ---- Operations

void AddressWindowController::Show() {
  // Comes before the reset, because the release still works on the page and the form state that
  // belong to the reserved record.
  ReleaseReservedNumber(QString());
  for (Impl::Page& page : d_->pages) {
    page.catalogue->Reset();
    page.record->SetPosition(0);
  }
  d_->kind = AddressKind::Customer;
  d_->state = AddressFormState::Idle;
  d_->deletePending = false;
  d_->marksVisible = false;
  d_->extendedExists = d_->extendedSaved = false;
  d_->CloseList();
  d_->SetMode(ToolbarMode::Browse);
  MoveRecord(address_move::kFirstOfKind);
}

void AddressWindowController::ChangeKind(AddressKind kind) {
  ReleaseReservedNumber(QString());
  // Unlocking acts on the page of the current kind. After the change of kind below it would reach
  // the new page, and the old page's record would stay locked.
  UnlockShownRecord();
  d_->CloseList();
  d_->deletePending = false;
  d_->kind = kind;
  d_->state = AddressFormState::Idle;
  d_->SetMode(ToolbarMode::Browse);
  MoveRecord(address_move::kFirstOfKind);
}

int16_t AddressWindowController::MoveRecord(int operation) {
  namespace am = address_move;
  int16_t status = 0;
  switch (operation) {
    case am::kInsert:
    case am::kUpdate:
      status = d_->Catalogue().MoveRecord(operation == am::kInsert ? move::kInsert : move::kUpdate);
      break;
    case am::kDelete:
      // The delete spans several files and goes its own way. It returns without touching mode or
      // mark; ConfirmDelete sets those by the outcome.
      status = d_->DeleteShown();
      d_->lastStatus = status;
      return status;
    case am::kNext:
      status = d_->Catalogue().MoveRecord(move::kNext);
      break;
    case am::kPrevious:
      status = d_->Catalogue().MoveRecord(move::kPrevious);
      break;
    case am::kFirstOfKind:
      status = d_->Catalogue().MoveRecord(move::kFirst);
      break;
    case am::kLastOfKind:
      status = d_->Catalogue().MoveRecord(move::kLast);
      break;
    default:
      throw std::invalid_argument("MoveRecord: unknown operation " + std::to_string(operation));
  }
  d_->lastStatus = status;
  // When the move ends with the running caption on, the window falls back to Browse, where the
  // fields are read-only.
  if (CaptionRunning()) d_->SetMode(ToolbarMode::Browse);
  const bool store = operation == am::kInsert || operation == am::kUpdate;
  // After a failed insert or update the mark stays as it is: showing it anew would read the mail
  // view again and lose an e-mail address just typed.
  if (!store || status == st::kSuccess) ShowExtendedAddressMark();
  return status;
}

void AddressWindowController::ShowExtendedAddressMark() {
  d_->extendedExists = false;
  if (!d_->Shown() || d_->Account().isEmpty()) {
    // Otherwise the e-mail and homepage of the address shown before would remain beside an empty
    // page.
    d_->mail->Clear();
    return;
  }
  const std::string account = d_->Account().toStdString();
  TVAccess& extended = *d_->extended;
  extended.Clear();
  extended.SetIndexNumber(0);
  extended.SetFieldValue("Konto", account);
  extended.SetFieldValue("KZ", std::string("A"));
  extended.SetFieldValue("Index", int64_t(0));
  // A status other than success counts as no extended address, be it a missing record or an engine
  // failure.
  d_->extendedExists = extended.GetEqual() == st::kSuccess;
  // The e-mail record test: ADRE is left on the address's "e" record.
  EnsureMailRecord(d_->View(), *d_->mail);
}

bool AddressWindowController::LockShownRecord() {
  // True is the refusal, not the success: the callers must not edit then. The mode is already back
  // in Browse at that point.
  const bool foreign = d_->Catalogue().LockShownRecord();
  if (foreign) d_->SetMode(ToolbarMode::Browse);
  return foreign;
}

void AddressWindowController::UnlockShownRecord() {
  d_->Catalogue().UnlockShownRecord();
}

bool AddressWindowController::AskSavePendingEdit() {
  // The held lock is the sign of a pending edit. Without it no question appears, and the answer
  // false tells the caller that nothing was pending.
  if (d_->readOnlyRights || !LockHeld()) return false;
  d_->surface.BringToFront();
  if (d_->surface.AskWarning(kPendingEditQuestion)) {
    Save();
  } else {
    UnlockShownRecord();
  }
  // Says that the question was asked, whatever the user chose and whether or not a save went
  // through.
  return true;
}

void AddressWindowController::StartNewRecord() {
  if (d_->readOnlyRights || ReadOnlyLook()) return;
  UnlockShownRecord();
  d_->CloseList();
  d_->extendedExists = d_->extendedSaved = false;
  d_->marksVisible = true;
  d_->mail->Clear();
  d_->state = AddressFormState::New;
  d_->SetMode(ToolbarMode::Edit);

  const AddressKind kind = d_->kind;
  TVAccess& view = d_->View();
  view.Clear();
  view.SetPosition(0);
  // Letter, account and Extension 0 are what ReadByAccount and ReleaseReservedNumber look an
  // address up by, so a new record has to carry all three.
  view.SetFieldValue("KZ", std::string(1, static_cast<char>(kind)));
  view.SetFieldValue("Extension", int64_t(0));
  if (kind == AddressKind::Customer) view.SetFieldValue("Mwst", int64_t(1));
  if (kind == AddressKind::Supplier) view.SetFieldValue("MwStKz", std::string("1"));
  if (kind != AddressKind::Staff)
    view.SetFieldValue("Anlage",
                       QDate::currentDate().toString(QStringLiteral("dd.MM.yy")).toStdString());

  TAddressAccountLookup lookup(*d_->Current().work);
  const AccountProposal proposal = ProposeAccountNumber(
      kind, lookup, [this](const QString& suffix) { d_->surface.ShowCaptionSuffix(suffix); });
  // The search for a number reports its progress in the caption; the empty suffix takes the last
  // report away, also when no number was found.
  d_->surface.ShowCaptionSuffix(QString());
  if (!proposal.IsProposed()) {
    d_->surface.Inform(proposal.Message());
    // The state stays New with nothing reserved: the user types an account, AccountFieldLeft
    // checks it and Save inserts the record.
    return;
  }
  view.SetFieldValue("Konto", proposal.account.toStdString());
  // The number is taken at once, so that another workstation's proposal passes it by.
  d_->lastStatus = d_->Catalogue().MoveRecord(move::kInsert);
  if (d_->lastStatus != st::kSuccess) {
    // Position 0 again, as no record stands behind the typed values. The state is still New, so
    // Save will insert and not update.
    view.SetPosition(0);
    return;
  }
  LockShownRecord();
  // Set after the insert went through, because from here on Save updates the reserved record, and
  // leaving the entry has to delete it.
  d_->state = AddressFormState::NewReserved;
  d_->reserved = proposal.account;
  d_->reservedKind = kind;
}

void AddressWindowController::ReleaseReservedNumber(const QString& typed) {
  // With 10005 reserved, "10005 " keeps the reservation, while "10006" or an empty text releases
  // it. An empty text is how callers ask for the release outright.
  if (d_->reserved.isEmpty() || typed.trimmed() == d_->reserved) return;
  const QString account = d_->reserved;
  const AddressKind kind = d_->reservedKind;
  // Forgotten before the files are touched, so that another call ends at the first line and cannot
  // delete an address later stored under this account.
  d_->reserved.clear();
  // With the reserved record gone, the next Save has to insert.
  if (d_->state == AddressFormState::NewReserved) d_->state = AddressFormState::New;

  Impl::Page& page = d_->pages[Slot(kind)];
  page.catalogue->UnlockShownRecord();
  // The page's view is parted from the reserved record but keeps its buffer; finding and deleting
  // go through the work view, so the typed fields survive.
  page.record->SetPosition(0);
  TVAccess& work = *page.work;
  work.Clear();
  work.SetIndexNumber(0);
  work.SetFieldValue("KZ", std::string(1, static_cast<char>(kind)));
  work.SetFieldValue("Konto", account.toStdString());
  work.SetFieldValue("Extension", int64_t(0));
  int16_t status = work.GetEqual();
  // The record is already gone, so there is nothing to delete or to report, and the last status
  // stays as it was.
  if (status == st::kKeyNotFound) return;
  if (status == st::kSuccess) {
    TVAccess* accessData = nullptr;
    if (kind == AddressKind::Supplier && !(accessData = d_->AccessData())) {
      status = st::kFileNotOpen;
    } else {
      status = DeleteAddress(work, *d_->extended, accessData).status;
    }
  }
  d_->lastStatus = status;
  if (status != st::kSuccess) d_->surface.Error(DeleteFailed(status));
}

void AddressWindowController::AccountFieldLeft(const QString& text) {
  const AddressFormState s = d_->state;
  if (s != AddressFormState::New && s != AddressFormState::NewReserved) return;
  const QString account = text.trimmed();
  // The reserved account itself needs no check; it is in the file because this window put it
  // there.
  if (!d_->reserved.isEmpty() && account == d_->reserved) return;
  ReleaseReservedNumber(account);
  d_->View().SetFieldValue("Konto", account.toStdString());
  // After the release a former NewReserved is New as well, so both ways of starting reach the
  // checks below with an account that was typed.
  if (d_->state != AddressFormState::New || account.isEmpty()) return;

  const QString outside = AccountRangeMessage(d_->kind, account);
  if (!outside.isEmpty()) {
    d_->surface.Inform(outside);
    // An account outside the range of its kind ends the entry; the user starts again with Neu.
    d_->state = AddressFormState::Idle;
    d_->SetMode(ToolbarMode::Browse);
    return;
  }
  TAddressAccountLookup lookup(*d_->Current().work);
  // A status other than success lets the entry go on as a new address.
  if (lookup.Exists(static_cast<char>(d_->kind), account.toStdString()) != st::kSuccess) return;
  // An existing address: opened for editing instead of a second one with its account.
  d_->state = AddressFormState::Idle;
  d_->SetMode(ToolbarMode::Browse);
  if (d_->ReadByAccount(account) == st::kSuccess) StartEditing();
}

bool AddressWindowController::StartEditing() {
  d_->CloseList();
  if (d_->readOnlyRights || !d_->Shown()) return false;
  // The lock is taken before state and mode change, so a refused record stays in Browse and does
  // not look as if it were being edited.
  if (LockShownRecord()) return false;
  d_->state = AddressFormState::Edit;
  d_->SetMode(ToolbarMode::Edit);
  d_->marksVisible = true;
  // The hint in Save is meant for an extended address saved during this edit, not during an
  // earlier one.
  d_->extendedSaved = false;
  ShowExtendedAddressMark();
  return true;
}

void AddressWindowController::Save(const std::optional<QString>& typedPrgruppe) {
  using S = AddressFormState;
  // A save that arrives during the delete question withdraws the delete and goes on with the state
  // the question interrupted.
  if (d_->state == S::DeleteConfirmation) {
    d_->deletePending = false;
    d_->state = d_->stateBeforeDelete;
  }
  if (d_->state != S::New && d_->state != S::NewReserved && d_->state != S::Edit) {
    // Nothing was typed; the question on deactivation only ends the lock here.
    UnlockShownRecord();
    d_->state = S::Idle;
    d_->SetMode(ToolbarMode::Browse);
    return;
  }
  // A hint and no condition: the save goes on after it.
  if (d_->extendedExists && d_->extendedSaved) d_->surface.Inform(kCheckExtendedAddress);
  // An account changed without leaving its field: the reserved record must not take it.
  if (d_->state == S::NewReserved && d_->Account() != d_->reserved)
    ReleaseReservedNumber(d_->Account());
  // Read after the release above, which may have changed the state. With 10005 reserved and 10007
  // typed, the record of 10005 is deleted, the state becomes New and 10007 is inserted below.
  const S was = d_->state;
  TVAccess& view = d_->View();
  view.SetFieldValue("KZ", std::string(1, static_cast<char>(d_->kind)));
  const QString warning =
      ApplySaveValues(view, was != S::Edit, QDate::currentDate(), typedPrgruppe);
  if (!warning.isEmpty()) d_->surface.Warn(warning);
  // State, lock and typed values stay, so the user can fill in what is missing and save again.
  if (d_->Account().isEmpty() || Text(view, "Key").isEmpty()) {
    d_->surface.Error(kMissingAccountOrTerm);
    d_->SetMode(ToolbarMode::Edit);
    return;
  }

  // NewReserved is updated like an existing address, because its record has been in the file since
  // StartNewRecord.
  const int16_t status = d_->Catalogue().MoveRecord(was == S::New ? move::kInsert : move::kUpdate);
  d_->lastStatus = status;
  if (status != st::kSuccess) {
    // Nothing is unlocked or emptied on this path, which leaves the entry open for another
    // attempt.
    d_->state = was;
    d_->SetMode(ToolbarMode::Edit);
    return;
  }

  // The e-mail record follows once the address is stored, so a failed address save writes none. If
  // this step fails, the user is told, but the address itself remains saved.
  const int16_t mailStatus =
      WriteMailRecord(*d_->mail, view.FieldText("Konto"), /*insert=*/was != S::Edit);
  if (mailStatus != st::kSuccess) d_->surface.Error(SaveFailed(mailStatus));

  UnlockShownRecord();
  // The reserved record has become the real address. Were the number kept, the next release would
  // delete it.
  if (was == S::NewReserved) d_->reserved.clear();
  d_->state = S::Idle;
  d_->SetMode(ToolbarMode::Browse);
  ShowExtendedAddressMark();
  if (was == S::New) MoveRecord(address_move::kNext);
}

void AddressWindowController::NotSave() {
  using S = AddressFormState;
  UnlockShownRecord();
  d_->SetMode(ToolbarMode::Browse);
  TVAccess& view = d_->View();
  if (d_->state == S::New || d_->state == S::NewReserved) {
    view.SetFieldValue("Konto", std::string());
    // An empty text cannot equal a reservation, so this deletes the reserved record; without a
    // reservation it does nothing.
    ReleaseReservedNumber(QString());
    view.SetPosition(0);
  } else if (d_->state == S::Edit && view.Position() != 0) {
    // The stored address again instead of what was typed.
    if (view.GetDirect() == st::kSuccess) ShowExtendedAddressMark();
  }
  // Reset at the end, since the branches above and ReleaseReservedNumber decide by the state.
  d_->state = S::Idle;
}

void AddressWindowController::BeginDelete() {
  if (ReadOnlyLook() || d_->mode != ToolbarMode::Edit) return;
  // Has to be kept before the state is overwritten below; it is what later tells a new address
  // from an existing one.
  d_->stateBeforeDelete = d_->state;
  d_->deletePending = true;
  d_->state = AddressFormState::DeleteConfirmation;
  d_->SetMode(ToolbarMode::DeleteConfirmation);
  d_->CloseList();
}

void AddressWindowController::CancelDelete() {
  d_->deletePending = false;
  // A reserved number is not kept once its address is no longer being entered.
  if (d_->stateBeforeDelete == AddressFormState::NewReserved) {
    // Released while its record is still known to the page; EmptyView then clears the typed values
    // too.
    ReleaseReservedNumber(QString());
    d_->EmptyView();
  }
  d_->state = AddressFormState::Idle;
  d_->SetMode(ToolbarMode::Browse);
}

void AddressWindowController::ConfirmDelete() {
  using S = AddressFormState;
  if (d_->state != S::DeleteConfirmation) return;
  d_->deletePending = false;
  const S before = d_->stateBeforeDelete;
  if (before == S::New || before == S::NewReserved) {
    // Not in the file yet (or only as its reserved account): deleting releases it.
    d_->state = before;
    // NotSave recognises a new address by the state, which is why the one from before the question
    // was put back first.
    NotSave();
    d_->EmptyView();
    return;
  }
  // A position left after a failure means that the address is still shown, so editing resumes.
  // With position 0 there is nothing to return to, and the page is emptied as after a success.
  if (MoveRecord(address_move::kDelete) != st::kSuccess && d_->View().Position() != 0) {
    d_->state = before;
    d_->SetMode(ToolbarMode::Edit);
    return;
  }
  d_->EmptyView();
  d_->state = S::Idle;
  d_->SetMode(ToolbarMode::Browse);
}

void AddressWindowController::StartSearch() {
  d_->EmptyView();
  d_->state = AddressFormState::Search;
  d_->SetMode(ToolbarMode::Search);
  d_->searchPanelVisible = d_->listEnabled = true;
  d_->splitter = kSplitterOpen;
}

void AddressWindowController::SearchFieldEntered(int key) {
  d_->View().SetIndexNumber(key);
}

void AddressWindowController::SearchFieldDoubleClicked(int key) {
  SearchFieldEntered(key);
  d_->OpenList();
}

void AddressWindowController::SearchTextChanged() {
  // Just a running search becomes a typed one; a text change in another state leaves that state
  // alone.
  if (d_->state == AddressFormState::Search) d_->state = AddressFormState::TypedSearch;
}

bool AddressWindowController::SearchEnter(int key, const QString& text) {
  static const char* const fields[] = {"Konto", "Key", "Strasse", "Ort"};
  // key serves both as the index number and as the place in fields, so a value outside 0 to 3 is
  // turned away before lock or view is touched.
  if (key < 0 || key > 3) return false;
  UnlockShownRecord();
  TVAccess& view = d_->View();
  view.Clear();
  view.SetIndexNumber(key);
  view.SetFieldValue("KZ", std::string(1, static_cast<char>(d_->kind)));
  view.SetFieldValue(fields[key], text.trimmed().toStdString());
  const int16_t status = view.GetEqual();
  d_->lastStatus = status;
  // A record locked elsewhere counts as found; whether it may be edited is left to StartEditing.
  // Other failures empty the view and open the list for choosing by hand.
  if (status != st::kSuccess && status != st::kRecordLocked) {
    view.SetPosition(0);
    view.Clear();
    d_->OpenList();
    return false;
  }
  d_->CloseList();
  d_->state = AddressFormState::Idle;
  if (!StartEditing()) d_->SetMode(ToolbarMode::Browse);
  return true;
}

void AddressWindowController::EndSearch() {
  d_->state = AddressFormState::Idle;
  d_->SetMode(ToolbarMode::Browse);
  d_->CloseList();
}

void AddressWindowController::ListClicked(uint32_t position) {
  TVAccess& view = d_->View();
  // List and record view are opened on the same table, so the position of a list row also finds
  // the record here.
  view.SetPosition(position);
  d_->lastStatus = view.GetDirect();
  if (d_->lastStatus != st::kSuccess || !d_->Shown()) return;
  ShowExtendedAddressMark();
  // This may write to the file: a single click on a supplier can fill and update its customer
  // number.
  if (d_->kind == AddressKind::Supplier) FillCustomerNumber(view);
}

void AddressWindowController::ListDoubleClicked(uint32_t position) {
  ListClicked(position);
  d_->CloseList();
  d_->state = AddressFormState::Idle;
  if (!StartEditing()) d_->SetMode(ToolbarMode::Browse);
}

void AddressWindowController::Escape() {
  using S = AddressFormState;
  const S s = d_->state;
  // Editing keeps its keys to itself.
  if (s == S::New || s == S::NewReserved || s == S::Edit) return;
  d_->deletePending = false;
  // A reservation caught in the delete question is released while the state before it is still at
  // hand; Idle, set below, no longer tells that the address was new.
  if (s == S::DeleteConfirmation && d_->stateBeforeDelete == S::NewReserved)
    ReleaseReservedNumber(QString());
  d_->EmptyView();
  d_->state = S::Idle;
  d_->CloseList();
  d_->SetMode(ToolbarMode::Browse);
}

void AddressWindowController::BeforePrint() {
  d_->EmptyView();
}

void AddressWindowController::Close() {
  // The reserved record goes first, then the locks of all pages and not just of the current one.
  // Running this again from the destructor does no harm, as the reservation is then already
  // forgotten.
  ReleaseReservedNumber(QString());
  for (Impl::Page& page : d_->pages) page.catalogue->UnlockShownRecord();
}

bool AddressWindowController::ShowReference(const QString& reference) {
  // The first character names the kind and the rest the account: "D10001" opens customer 10001.
  // More than 15 characters are cut off.
  const QString ref = reference.left(15);
  if (ref.isEmpty()) return false;
  std::optional<AddressKind> kind;
  for (AddressKind k : kKinds)
    if (ref.front() == QChar::fromLatin1(static_cast<char>(k))) kind = k;
  if (!kind) return false;
  // Left out when the kind fits already, because ChangeKind also moves to the first record of the
  // kind.
  if (*kind != d_->kind) ChangeKind(*kind);
  d_->CloseList();
  d_->EmptyView();
  d_->state = AddressFormState::Idle;
  d_->SetMode(ToolbarMode::Browse);
  if (d_->ReadByAccount(ref.mid(1).trimmed()) != st::kSuccess) {
    d_->surface.Error(kNotFound);
    return false;
  }
  // Under read-only rights the address is shown as it is, there is nothing to edit.
  if (d_->readOnlyRights) {
    LockShownRecord();
    ShowExtendedAddressMark();
    return true;
  }
  StartEditing();
  // True says that the address was found. It may still be in Browse when the lock was refused.
  return true;
}

void AddressWindowController::ShowProjectCustomer(const QString& account) {
  if (account.trimmed().isEmpty()) return;
  if (d_->kind != AddressKind::Customer) ChangeKind(AddressKind::Customer);
  d_->EmptyView();
  d_->state = AddressFormState::Idle;
  d_->SetMode(ToolbarMode::Browse);
  // An unknown account leaves the page empty without a message, unlike in ShowReference.
  if (d_->ReadByAccount(account.trimmed()) == st::kSuccess) StartEditing();
}

void AddressWindowController::SetExtendedAddressSaved(bool saved) {
  d_->extendedSaved = saved;
}

bool AddressWindowController::CopyFromAddress(uint32_t sourcePosition) {
  if (d_->mode != ToolbarMode::Edit) return false;
  TVAccess& source = *d_->Current().copy;
  source.SetPosition(sourcePosition);
  // The fields are copied by their index, which works between two records of one layout; a source
  // of another kind is therefore refused.
  if (source.GetDirect() != st::kSuccess || KindOfRecord(source) != d_->kind) return false;
  TVAccess& view = d_->View();
  // The loop below copies Konto like the other fields, so the address's own account is kept here
  // and put back afterwards.
  const std::string account = view.FieldText("Konto");
  for (int i = 0; i < source.FieldCount(); ++i) {
    source.SetFieldIndex(i);
    if (IsCopiedFromOtherAddress(QString::fromStdString(source.FieldName())))
      view.SetFieldValue(i, source.FieldValue(i));
  }
  view.SetFieldValue("Konto", account);

  TVAccess& extended = *d_->extended;
  extended.Clear();
  extended.SetIndexNumber(0);
  extended.SetFieldValue("Konto", source.FieldText("Konto"));
  extended.SetFieldValue("KZ", std::string("e"));
  extended.SetFieldValue("Index", int64_t(0));
  // A source without an "e" record leaves the typed e-mail and homepage as they are. Here the
  // values just go into the mail view's buffer; Save writes them.
  if (extended.GetEqual() == st::kSuccess) {
    d_->mail->SetFieldValue("Email", extended.FieldText("Email"));
    d_->mail->SetFieldValue("Homepage", extended.FieldText("Homepage"));
  }
  return true;
}

AddressWindowController::StaffTotals AddressWindowController::CurrentStaffTotals() const {
  // Reads the staff page whatever kind is in view; without a shown staff record the sums stay 0.
  const TVAccess& staff = *d_->pages[Slot(AddressKind::Staff)].record;
  StaffTotals totals;
  if (staff.Position() == 0) return totals;
  for (int month = 1; month <= 12; ++month) {
    // The months are numbered from 1 in the field names: Urlaub1 to Urlaub12 and Krank1 to
    // Krank12.
    totals.urlaub += Number(staff, "Urlaub" + std::to_string(month));
    totals.krank += Number(staff, "Krank" + std::to_string(month));
  }
  return totals;
}

}  // namespace masterdata
