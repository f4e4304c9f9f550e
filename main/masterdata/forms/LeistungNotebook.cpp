/*
 * Drives the window in which one service record is browsed, entered, edited, copied, searched and
 * deleted together with its parts list and its long text. The catalogue controller holds the
 * state; buttons reach it through HandleButton, keys and focus changes through PreviewKey and
 * eventFilter, and it calls back through the hooks set in the constructor while it saves or
 * deletes. The view lei is the shared record buffer: fields and calculations write into it, and
 * ReadFields brings the widgets back in line with it. Parts and long text are stored under the
 * service number, so those of a new service wait until Stored reports the insert. Operations that
 * change the state end in Sync, which derives visibility, enabling and the shown details again.
 */
#include "masterdata/forms/LeistungNotebook.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "EventTypes.h"
#include "FieldNumbers.h"
#include "MessageService.h"
#include "WKComboBox.h"
#include "WKLangtextEdit.h"
#include "WKNumericEdit.h"
#include "WKStringEdit.h"
#include "masterdata/forms/CatalogueParts.h"
#include "masterdata/forms/GW_Form.h"

using masterdata::CatalogueButton;
using masterdata::FormState;
using masterdata::ToolbarMode;

namespace {

// Index of the search tree's entry in searchFields_. The indexes below it, 0 and 1, double as the
// search key handed to the controller and to the list.
constexpr int kTreeField = 2;

// Goes with the service number into each load, save and delete of a long text here, so these calls
// must keep using the same value to meet the same text.
const QString kKind = QStringLiteral("S");

masterdata::CatalogueMember Member() {
  masterdata::CatalogueMember m;
  m.keyFields = {"L_Konto", "Key"};
  m.caption = TLei_Notebook::kCaption;
  m.runningCaption = QStringLiteral("Leistung wird schon bearbeitet!");
  m.runningCaptionWidth = 100;
  m.pendingEditQuestion = QStringLiteral("Leistung wird noch bearbeitet!\rDaten speichern?!");
  m.missingNumberOrTermError = QStringLiteral("Tragen Sie Konto und Suchbegriff ein!");
  m.nextAfterInsert = false;
  m.afterDelete = masterdata::CatalogueMember::AfterDelete::Previous;
  m.deleteNeedsNumber = true;
  m.searchRead = masterdata::CatalogueMember::SearchRead::Equal;
  return m;
}

// keyTaken runs with each pending key the window is about to show: its long text and parts are
// then read again even when it is the service shown already.
masterdata::CatalogueWindowSetup Setup(const TLei_NotebookServices& services,
                                       std::function<void()> keyTaken) {
  // The wrapper below captures the callback from the caller's services, not from setup.services,
  // so it does not end up calling itself.
  masterdata::CatalogueWindowSetup setup;
  setup.catalogue = TLei_Notebook::kCaption;
  setup.listKind = 'S';
  setup.offersCopy = bool(services.ChooseService);
  setup.offersListPrint = bool(services.ListPrint);
  setup.services = services;
  setup.services.TakeOpenAtKey = [take = services.TakeOpenAtKey, keyTaken = std::move(keyTaken)] {
    // An unset callback counts as no pending key, and a longer key is cut to 15 characters. An
    // empty result leaves shownKey_ alone.
    const QString key = take ? take().left(15) : QString();
    if (!key.isEmpty()) keyTaken();
    return key;
  };
  return setup;
}

// Blanks around the stored text are dropped, so a field that holds nothing but blanks counts as
// empty in the tests on number, key and unit.
QString Trimmed(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

}  // namespace

namespace masterdata::lei_forms {

// Three views share the service table so that each keeps its own record: lei is the one shown and
// edited, and the lookup in tmp by NumberFieldLeft does not move it.
TLeiViews::TLeiViews(TForm_Controll* controll)
    : opened(OpenCatalogueViews(controll,
                                {{&lei, kTableService, "LEI_Table"},
                                 {&list, kTableService, "LEI_Table"},
                                 {&tmp, kTableService, "LEI_Table"},
                                 {&ltx, kTableLongText, "LTX_Table"},
                                 {&lxn, kTableLongTextRich, "LTX_Neu_Table"},
                                 {&dtx, kTableDatanormText, "DTX_Table"}},
                                grp)) {}

}  // namespace masterdata::lei_forms

// The bases are initialised before the members, so Setup still copies services before services_
// moves from it. The callback touches shownKey_ and must therefore not be run while the base is
// being constructed.
TLei_Notebook::TLei_Notebook(TLei_NotebookServices services, QWidget* parent)
    : TLeiViews(services.Controll),
      CatalogueWindow(lei, Member(), Setup(services, [this] { shownKey_.clear(); }), parent),
      services_(std::move(services)),
      engine_(std::make_unique<masterdata::TWKLMA_RWK>([this] {
        // Works on a copy of the engine services and fills in the current message service where
        // none was given. It reads services_, which must be initialised before engine_.
        masterdata::TWKLMA_RWKServices engine = services_.Engine;
        if (!engine.Messages) engine.Messages = &CurrentMessageService();
        return engine;
      }())) {
  setObjectName(QStringLiteral("Lei_Notebook"));
  setWindowTitle(kCaption);
  setMinimumSize(kMinWidth, kMinHeight);

  masterdata::CatalogueController& c = Controller();
  c.OnNewDefaults = [](TVAccess& view) { view.SetFieldValue("MwSt", TFieldValue(int64_t(1))); };
  c.CanStore = [this](TVAccess&) {
    // A save the controller runs by itself (the pending-edit question) stores the list first,
    // and the service only with it.
    if (Controller().State() == FormState::Edit && grid_->PartsChanged() &&
        !Controller().ReadOnlyLook())
      return grid_->SchreibeStueckliste();
    // A new service passes without its list being written here; Stored writes it once the record
    // exists.
    return true;
  };
  c.OnStored = [this](TVAccess&, bool inserted) { Stored(inserted); };
  c.OnDeleteDependents = [this](TVAccess&) { return DeleteDependents(); };

  BuildRecordArea();
  BuildSearchPanel();
  BuildBottom();
  // The controller opens the record first; AfterListOpened then reads its parts and long text from
  // the number now in lei.
  List()->OnDblClick = [this](TBTR_ListBox&) {
    Controller().OpenListRecord();
    AfterListOpened();
  };
  Sync();
}

// The flag is set first because deleting widgets can still raise focus and key events. Sync,
// PreviewKey and eventFilter return early on it, and the cleared OnEnter and OnExit keep the long
// text from calling back into a half-destroyed window.
TLei_Notebook::~TLei_Notebook() {
  destroying_ = true;
  longText_->OnEnter = nullptr;
  longText_->OnExit = nullptr;
  // The editor, the grid and the list read through the window's views; they go first.
  delete longText_;
  longText_ = nullptr;
  delete grid_;
  grid_ = nullptr;
  delete List();
  for (auto* view : {copyLtx_.get(), copyLxn_.get()})
    if (view) view->Close();
}

// ---- State

QString TLei_Notebook::Number() const {
  // Taken from the record buffer, not from the entry field. An empty result is the test used
  // throughout for "no service is shown".
  return Trimmed(lei, "L_Konto");
}

// The cast is needed because Controller() is not const; the state is merely read. A pending delete
// confirmation does not count as editing.
bool TLei_Notebook::Editing() const {
  const FormState state = const_cast<TLei_Notebook*>(this)->Controller().State();
  return state == FormState::New || state == FormState::Edit || state == FormState::Copy;
}

bool TLei_Notebook::RightsReadOnly() {
  return Controller().ReadOnlyRights();
}

// Without a callback the rate is 0, which FieldLeft checks before it divides by it.
double TLei_Notebook::WageRate() const {
  return services_.BM_Lohn ? services_.BM_Lohn() : 0.0;
}

// The two search tree views are opened on first use. On false the list has not been given them,
// and SucheLEI leaves the list as it is.
bool TLei_Notebook::OpenSearchTree() {
  if (!services_.Controll) return false;
  masterdata::CatalogueController& c = Controller();
  TVAccess* keys = c.OpenOnFirstUse(*services_.Controll, kTableSearchKey, "SUBKey_Table");
  TVAccess* numbers = c.OpenOnFirstUse(*services_.Controll, kTableSearchLink, "SUBNr_Table");
  if (!keys || !numbers) return false;
  List()->SetBTR_SUB_Key(keys);
  List()->SetBTR_SUB_Nr(numbers);
  return true;
}

// Opens both views or neither: the locals own them until the second one is open, and a failure
// there closes the first. The members are set at the end, so a later call can try again.
bool TLei_Notebook::OpenCopyViews() {
  if (copyLtx_ && copyLxn_) return true;
  if (!services_.Controll) return false;
  auto lines = std::make_unique<TVAccess>("C_LTX_Stamm");
  lines->SetTableName("LTX_Table");
  auto rich = std::make_unique<TVAccess>("C_LTXN_Stamm");
  rich->SetTableName("LTX_Neu_Table");
  if (!services_.Controll->OpenTable(kTableLongText, *lines)) return false;
  if (!services_.Controll->OpenTable(kTableLongTextRich, *rich)) {
    lines->Close();
    return false;
  }
  copyLtx_ = std::move(lines);
  copyLxn_ = std::move(rich);
  return true;
}

// ---- Opening and activation

void TLei_Notebook::resizeEvent(QResizeEvent* event) {
  CatalogueWindow::resizeEvent(event);
  PlaceSplitter();
}

void TLei_Notebook::FormShow() {
  // Opened without the fixed prices, the search tree and a service.
  fixedPanel_->hide();
  SetSearchTreeShown(false);
  ClearShownService();
  // Comes last, since clearing afterwards would wipe whatever record the base puts on the screen.
  CatalogueWindow::FormShow();
}

// ---- Mirroring

void TLei_Notebook::Sync() {
  // Setting widgets can raise events that lead back here, so a nested call returns at once. The
  // same goes for calls before the grid is built and during destruction.
  if (syncing_ || destroying_ || !grid_) return;
  syncing_ = true;
  CatalogueWindow::Sync();
  // Left out while editing, because reading the stored parts and long text again would replace
  // what has not been saved yet.
  if (!Editing()) ShowDetailsOfShownService(false);
  SyncLook();
  ReadFields();
  PlaceSplitter();
  syncing_ = false;
}

void TLei_Notebook::SyncLook() {
  masterdata::CatalogueController& c = Controller();
  const bool lookOrRights = c.ReadOnlyLook() || RightsReadOnly();
  const bool enabled = !lookOrRights && (c.Mode() == ToolbarMode::Edit ||
                                         c.Mode() == ToolbarMode::DeleteConfirmation);
  for (QWidget* w : editable_) w->setEnabled(enabled);
  number_->setEnabled(enabled);
  // The number can be typed for a new service alone. Parts and long text are stored under it, so
  // changing it on an existing service would part them from their record.
  number_->setReadOnly(c.State() != FormState::New);
  longText_->setEnabled(enabled);
  grid_->setEnabled(enabled);
  grid_->SetReadOnlyLook(lookOrRights);
  // Narrows what the base Sync has just set: copying also needs a new service whose number
  // NumberFieldLeft found free.
  if (QAction* copy = Action(CatalogueButton::Kopieren))
    copy->setEnabled(copy->isEnabled() && copyAllowed_ && c.State() == FormState::New);
  // Applied again on each Sync so that a block set for a taken number outlasts the refresh.
  Toolbar()->setEnabled(!toolbarBlocked_);
  kalkButton_->setEnabled(!Number().isEmpty());
  header_->setVisible(!c.SearchPanelVisible());
  // The search list and the parts grid share one place, so exactly one of them is shown.
  // PlaceSplitter reads listShown_ afterwards.
  listShown_ = c.SearchPanelVisible();
  List()->setVisible(listShown_);
  grid_->setVisible(!listShown_);
  for (QWidget* w : searchTreeRow_) w->setVisible(searchTreeShown_);
}

// The event makes each bound field load its value from lei. It is sent, not posted, so the fields
// are up to date when this returns.
void TLei_Notebook::ReadFields() {
  for (QWidget* w : bound_) {
    QEvent readFields(WM_READFIELDS);
    QCoreApplication::sendEvent(w, &readFields);
  }
  const QString unit = Trimmed(lei, "Einheit");
  if (unit_->currentText() != unit) unit_->setCurrentText(unit);
  ApplyUnitRule();
}

void TLei_Notebook::ApplyUnitRule() {
  // With the unit "%" the factor takes the place of the sales price; with another unit, or none,
  // the sales price is shown.
  const bool percent = Trimmed(lei, "Einheit") == QLatin1String("%");
  factorLabel_->setVisible(percent);
  factor_->setVisible(percent);
  salesLabel_->setVisible(!percent);
  sales_->setVisible(!percent);
}

void TLei_Notebook::PlaceSplitter() {
  auto* splitter = findChild<QSplitter*>(QStringLiteral("Splitter"));
  // The position is computed from laid-out geometry, which a hidden window cannot supply yet.
  if (!splitter || !longText_ || !isVisible()) return;
  QWidget* top = splitter->widget(0);
  int y = 0;
  // Zoomed, the upper pane ends 2 pixels below the second description. Otherwise it ends at the
  // lower edge of the long text, or 20 pixels higher while that is closed: an edge at 270 gives
  // 250 closed and 270 open.
  if (zoomed_ && !listShown_) {
    y = description2_->mapTo(top, QPoint(0, description2_->height())).y() + 2;
  } else {
    y = longText_->mapTo(top, QPoint(0, longText_->height())).y() - (longTextOpen_ ? 0 : 20);
  }
  const int total = splitter->height();
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With a
  // height of 600 and a handle of 5, y is at most 595; y = 250 gives the sizes 250 and 350.
  y = std::clamp(y, 0, std::max(0, total - splitter->handleWidth()));
  splitter->setSizes({y, std::max(0, total - y)});
}

void TLei_Notebook::ShowDetailsOfShownService(bool force) {
  // Record position and number joined, such as "17|A100", so repeated Syncs on the same service
  // read nothing. A cleared shownKey_ can never match, because the joined key contains the bar;
  // that is how other methods force the next read.
  const QString key = QString::number(lei.Position()) + u'|' + Number();
  if (!force && key == shownKey_) return;
  shownKey_ = key;
  Langtext_Edit();
  if (Number().isEmpty()) {
    grid_->ClearParts();
  } else {
    grid_->Lese_Stueckliste();
  }
}

// ---- Published operations

void TLei_Notebook::RechneGes() {
  // Adds Netto1 to Netto5 and stores the rounded sum as EP: 10, 5.5, 0, 0 and 2.25 give 17.75. Of
  // the widgets just the one named EP is read again, so the other fields stay as they are.
  double sum = 0;
  for (int k = 1; k <= 5; ++k) sum += controll::NumberOf(lei, "Netto" + std::to_string(k));
  lei.SetFieldValue("EP", TFieldValue(TForm_Controll::Round2(sum)));
  for (QWidget* w : bound_)
    if (w->objectName() == QLatin1String("EP")) {
      QEvent readFields(WM_READFIELDS);
      QCoreApplication::sendEvent(w, &readFields);
    }
}

void TLei_Notebook::SucheLEI(const QString& text, int key) {
  // The search tree needs its two extra views before the list can show it; for other values the
  // key goes to the list as the search key.
  if (key == TBTR_ListBox::kSearchVariant) {
    if (!OpenSearchTree()) return;
    List()->ShowList(0, text, TBTR_ListBox::kSearchVariant);
    return;
  }
  List()->ShowList(0, text, int16_t(key));
}

void TLei_Notebook::Langtext_Edit() {
  // A pending text exists solely in the editor until the new service is stored, so loading here
  // would lose it. Callers that want it gone clear the flag first.
  if (longTextPending_) return;
  if (longText_->Editing()) {
    // Automatic saving is switched off while the edit is ended, so the old text is not written on
    // the way to the next one. The previous setting is put back afterwards.
    const bool autoSave = longText_->AutoSpeichern;
    longText_->AutoSpeichern = false;
    longText_->EndEdit();
    longText_->AutoSpeichern = autoSave;
  }
  if (Number().isEmpty()) {
    longText_->SetValue({});
    return;
  }
  longText_->LoadLongText(nullptr, nullptr, Number(), kKind);
}

void TLei_Notebook::ClearShownService() {
  Controller().UnlockShownRecord();
  lei.Clear();
  ReadFields();
  // Must precede Langtext_Edit, which would otherwise return at once and leave the old text
  // standing.
  longTextPending_ = false;
  Langtext_Edit();
  grid_->ClearParts();
  grid_->SetPartsChanged(false);
  // Records the empty service as already shown, so the next Sync does not read details again.
  shownKey_ = QString::number(lei.Position()) + u'|';
}

// ---- Buttons

bool TLei_Notebook::HandleButton(CatalogueButton button) {
  // True means the click has been dealt with here; false leaves the button to the caller.
  switch (button) {
    case CatalogueButton::NeuAnlegen:
      StartNew();
      return true;
    case CatalogueButton::Bearbeiten:
      StartEdit();
      return true;
    case CatalogueButton::Speichern:
      SaveService();
      return true;
    case CatalogueButton::NichtSpeichern:
      NotSave();
      return true;
    case CatalogueButton::LoeschenOK:
      ConfirmDelete();
      return true;
    case CatalogueButton::Kopieren:
      Copy();
      return true;
    case CatalogueButton::Suchen:
      StartSearch();
      return true;
    case CatalogueButton::SuchenEnde:
      EndSearch();
      return true;
    case CatalogueButton::Ausgabe:
      ListPrint();
      return true;
    case CatalogueButton::Beenden:
      // Without a question: the lock goes, the window closes.
      if (longText_->Editing()) longText_->EndEdit();
      Controller().UnlockShownRecord();
      close();
      return true;
    default:
      return false;
  }
}

void TLei_Notebook::StartNew() {
  if (Controller().ReadOnlyLook() || RightsReadOnly()) return;
  // Clearing comes before the controller starts the record, so the defaults set by OnNewDefaults
  // survive.
  ClearShownService();
  Controller().StartNewRecord();
  if (Controller().State() != FormState::New) return;
  // Copying stays locked until the number field has been left with a free number.
  copyAllowed_ = false;
  duplicate_ = false;
  copiedLongText_ = false;
  Sync();
  // After Sync, because the field is enabled there and a disabled widget cannot take the focus.
  number_->setFocus();
}

void TLei_Notebook::StartEdit() {
  const bool editing = Controller().StartEditing();
  // The list is read again also when another workstation holds the service.
  grid_->Lese_Stueckliste();
  Sync();
  if (editing) searchTerm_->setFocus();
}

// Alt+S saves while the cursor is still in a field, so the calculation tied to leaving it is run
// by hand. Entering it again records the new start values, so the real focus change later finds
// nothing changed. The number field is left out because leaving it starts the number test with its
// question.
void TLei_Notebook::FinishFocusedField() {
  QWidget* focused = QApplication::focusWidget();
  if (!focused || !isAncestorOf(focused) || focused == number_) return;
  FieldLeft(focused);
  FieldEntered(focused);
}

void TLei_Notebook::SaveService() {
  FinishFocusedField();
  masterdata::CatalogueController& c = Controller();
  const FormState was = c.State();
  // Without a number or a key the list is not written ahead of the service record.
  if (was == FormState::Edit && !Number().isEmpty() && !Trimmed(lei, "Key").isEmpty() &&
      grid_->PartsChanged() && !c.ReadOnlyLook()) {
    // A list the engine kept as it was leaves the service unsaved too, with what was typed.
    if (!grid_->SchreibeStueckliste()) {
      Sync();
      return;
    }
  }
  // Reset before the save, because Stored sets it from inside c.Save().
  partsStoreFailed_ = false;
  Toolbar()->setFocus();
  c.Save();
  if (c.State() == FormState::New) {
    // Refused: a taken number or missing data; nothing of the list or the text was written.
    duplicate_ = false;
    Sync();
    if (Trimmed(lei, "Key").isEmpty() && !Number().isEmpty()) {
      searchTerm_->setFocus();
    } else {
      number_->setFocus();
    }
    return;
  }
  // Still in the edit state, so the service was not saved. The changed flag of the list is kept
  // for the next attempt.
  if (c.State() == FormState::Edit) {
    Sync();
    return;
  }
  // This path skips the reset below, so the list still counts as changed and the next save writes
  // it through the edit branch above.
  if (was == FormState::New && partsStoreFailed_) {
    // The service is in the file, its list is not: it is edited so that it can be saved again.
    c.StartEditing();
    Sync();
    return;
  }
  if (was == FormState::New || was == FormState::Edit) grid_->SetPartsChanged(false);
  copyAllowed_ = false;
  Sync();
}

void TLei_Notebook::Stored(bool inserted) {
  // Runs inside the controller's save. The list of an existing service is written before its
  // record, so just a new one has work left here.
  if (!inserted) return;
  if (grid_->PartsChanged() && !Controller().ReadOnlyLook() && !grid_->SchreibeStueckliste())
    partsStoreFailed_ = true;
  if (longTextPending_) {
    if (longText_->Editing()) {
      const bool autoSave = longText_->AutoSpeichern;
      longText_->AutoSpeichern = false;
      longText_->EndEdit();
      longText_->AutoSpeichern = autoSave;
    }
    // Writes into the window's own text views under the new number, even when the text was loaded
    // through the copy views. The flag is cleared afterwards so that Langtext_Edit can read the
    // stored text back.
    longText_->SaveLongText(&ltx, &lxn, Number(), kKind);
    longTextPending_ = false;
    copiedLongText_ = false;
    Langtext_Edit();
  }
}

void TLei_Notebook::Warn(const QString& text) {
  // The controller reports a taken number as a text, so it is recognised by comparison with the
  // controller's constant and replaced by this window's own wording.
  if (text == masterdata::CatalogueController::kDuplicateNumber) {
    duplicate_ = true;
    masterdata::Warn(kCaption, kDuplicateOnInsert);
    return;
  }
  masterdata::Warn(kCaption, text);
}

void TLei_Notebook::NotSave() {
  masterdata::CatalogueController& c = Controller();
  // After a copy that also loaded a long text, the list is dropped without the question below.
  if (copiedLongText_) grid_->SetPartsChanged(false);
  if (grid_->PartsChanged() && !c.ReadOnlyLook() && !RightsReadOnly()) {
    // Asked before anything is emptied, so that Yes saves what is on the screen.
    const bool save = CurrentMessageService().Ask(MessageKind::Warning, kCaption,
                                                  kPartsChangedQuestion, MessageButtons::YesNo,
                                                  MessageAnswer::Yes) == MessageAnswer::Yes;
    if (save) {
      SaveService();
      // What could not be stored stays on the screen.
      if (Editing()) return;
      Toolbar()->setFocus();
      return;
    }
  }
  c.NotSave();
  DropPendingLongText();
  copyAllowed_ = false;
  toolbarBlocked_ = false;
  // The stored list again instead of the changed one.
  grid_->Lese_Stueckliste();
  grid_->SetPartsChanged(false);
  // Number and position may be the same as before, so the key is cleared to make Sync read the
  // details again.
  shownKey_.clear();
  Sync();
  Toolbar()->setFocus();
}

void TLei_Notebook::DropPendingLongText() {
  if (!longTextPending_) return;
  // Cleared before Langtext_Edit, which refuses to load while a text is pending.
  longTextPending_ = false;
  copiedLongText_ = false;
  Langtext_Edit();
}

void TLei_Notebook::ConfirmDelete() {
  // An open edit is ended without automatic saving, so that no text is written for the service
  // about to be deleted.
  if (longText_->Editing()) {
    const bool autoSave = longText_->AutoSpeichern;
    longText_->AutoSpeichern = false;
    longText_->EndEdit();
    longText_->AutoSpeichern = autoSave;
  }
  Controller().ConfirmDelete();
  shownKey_.clear();
  Sync();
  Toolbar()->setFocus();
}

int16_t TLei_Notebook::DeleteDependents() {
  const QString number = Number();
  if (const int16_t status = grid_->DeleteParts(); status != 0) return status;
  // The first failure ends the deletion. The editor's status is passed on, or -1 if it is 0,
  // because 0 is this method's result for success.
  if (!longText_->DeleteLongText(lxn, number, kKind) ||
      !longText_->DeleteLongText(ltx, number, kKind))
    return longText_->LastStatus() != 0 ? longText_->LastStatus() : int16_t(-1);
  longText_->SetValue({});
  return 0;
}

void TLei_Notebook::Copy() {
  masterdata::CatalogueController& c = Controller();
  if (c.State() != FormState::New || !services_.ChooseService || !copyAllowed_) return;
  const std::optional<TLeiChoice> choice = services_.ChooseService(this);
  // Leaving the choice without a number gives up the whole new service, not just the copying.
  if (!choice || choice->number.trimmed().isEmpty()) {
    c.NotSave();
    copyAllowed_ = false;
    grid_->ClearParts();
    grid_->SetPartsChanged(false);
    Sync();
    Toolbar()->setFocus();
    return;
  }
  const std::string target = Number().toStdString();
  const QString source = choice->number.trimmed();
  // The grid reads the parts by the number in lei, so the source number is put there for one read.
  // Copying 100 to 200 sets 100, reads its list, then sets 200 again; marking the list as changed
  // makes Stored write it under 200.
  lei.SetFieldValue("L_Konto", TFieldValue(source.toStdString()));
  grid_->Lese_Stueckliste();
  grid_->SetPartsChanged(true);
  lei.SetFieldValue("L_Konto", TFieldValue(target));
  const std::pair<const char*, QString> texts[] = {
      {"Key", choice->Key},         {"Bezeichn", choice->Bezeichn}, {"Bez2", choice->Bez2},
      {"Einheit", choice->Einheit}, {"Gruppe", choice->Gruppe},
  };
  for (const auto& [field, value] : texts)
    lei.SetFieldValue(field, TFieldValue(value.trimmed().toStdString()));
  lei.SetFieldValue("Zeit1", TFieldValue(choice->Zeit1));
  for (int k = 0; k < 5; ++k)
    lei.SetFieldValue("Netto" + std::to_string(k + 1), TFieldValue(choice->Netto[size_t(k)]));
  lei.SetFieldValue("VK", TFieldValue(choice->VK));
  ReadFields();
  group_->setCurrentText(choice->Gruppe.trimmed());
  // EP is worked out from the copied cost values instead of being taken from the chosen service.
  RechneGes();
  lei.SetFieldValue("MwSt", TFieldValue(int64_t(1)));
  LoadLongTextForCopy(source);
  Sync();
}

void TLei_Notebook::LoadLongTextForCopy(const QString& source) {
  // If the views cannot be opened, the copy goes on without a long text and nothing is marked as
  // pending.
  if (!OpenCopyViews()) return;
  longText_->LoadLongText(copyLtx_.get(), copyLxn_.get(), source, kKind);
  // Keeps Langtext_Edit from replacing the copied text and has Stored write it under the new
  // number.
  longTextPending_ = true;
  copiedLongText_ = true;
}

void TLei_Notebook::ListPrint() {
  if (!services_.ListPrint) return;
  Controller().BeforePrint();
  // Releases the lock on the shown service and empties the window before the print callback runs.
  ClearShownService();
  Sync();
  services_.ListPrint(this);
}

void TLei_Notebook::KalkButtonClick() {
  if (Number().isEmpty()) return;
  TGW_FormServices s;
  s.SettingsIniFile = services_.SettingsIniFile;
  s.FactorTable = services_.FactorTable;
  // The form lives on the stack and gets copies of the five cost values. A ShowProfitRisk callback
  // must be finished with it when it returns.
  TGW_Form form(s, this);
  masterdata::profitrisk::TCostKindValues nets{};
  for (int k = 0; k < 5; ++k)
    nets[size_t(k)] = controll::NumberOf(lei, "Netto" + std::to_string(k + 1));
  form.SetNets(nets);
  if (services_.ShowProfitRisk) {
    services_.ShowProfitRisk(form);
  } else {
    form.exec();
  }
}

void TLei_Notebook::ToggleFixedPrices() {
  fixedPanel_->setVisible(!fixedPanel_->isVisible());
}

// ---- The number test of a new service

void TLei_Notebook::NumberFieldLeft() {
  masterdata::CatalogueController& c = Controller();
  if (c.State() != FormState::New) return;
  // Each test starts with the toolbar free; a number that is still taken blocks it again below.
  BlockToolbar(false);
  tmp.Clear();
  tmp.SetIndexNumber(0);
  tmp.SetFieldValue("L_Konto", TFieldValue(Number().toStdString()));
  // Status 0 means a record with this number was found. Any other status counts as free and
  // unlocks copying.
  if (tmp.GetEqual() != 0) {
    copyAllowed_ = true;
    Sync();
    return;
  }
  copyAllowed_ = false;
  const MessageAnswer answer = CurrentMessageService().Ask(
      MessageKind::Error, kCaption, kNumberTaken, MessageButtons::OkCancel, MessageAnswer::Ok);
  if (answer == MessageAnswer::Ok) {
    BlockToolbar(true);
    Sync();
    // This runs while the focus is still moving away, so it is fetched back once that has
    // finished. By then the state may have changed, hence the second check.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (number_ && Controller().State() == FormState::New) number_->setFocus();
        },
        Qt::QueuedConnection);
    return;
  }
  // Abbrechen: back to browsing.
  c.NotSave();
  grid_->SetPartsChanged(false);
  DropPendingLongText();
  grid_->ClearParts();
  Toolbar()->setFocus();
  Sync();
}

void TLei_Notebook::BlockToolbar(bool blocked) {
  toolbarBlocked_ = blocked;
  Toolbar()->setEnabled(!blocked);
  Toolbar()->setCursor(blocked ? Qt::ForbiddenCursor : Qt::ArrowCursor);
}

// ---- Fields

void TLei_Notebook::FieldEntered(QWidget* field) {
  // The values on entry let FieldLeft tell a real change from merely passing through the field.
  if (field == wage_ || field == time_) {
    if (field == wage_) enteredWage_ = controll::NumberOf(lei, "Netto1");
    if (field == time_) enteredTime_ = controll::NumberOf(lei, "Zeit1");
    const QString hint = grid_->HasWage() ? kWageHint : QString();
    field->setToolTip(hint);
    field->setStatusTip(hint);
  }
}

void TLei_Notebook::FieldLeft(QWidget* field) {
  // Handled before the editing check, since NumberFieldLeft tests the state itself.
  if (field == number_) {
    NumberFieldLeft();
    return;
  }
  if (!Editing()) return;
  if (field == wage_) {
    const double wage = controll::NumberOf(lei, "Netto1");
    // Without a change nothing is derived, as rounding would make the pair drift: at a rate of 50,
    // 10 minutes give a wage of 8.33, and 8.33 would turn back into 9.996 minutes.
    if (wage == enteredWage_) return;
    const double rate = WageRate();
    // The rate is per hour and Zeit1 in minutes: a wage of 30 at a rate of 45 gives 30 / 45 * 60 =
    // 40. With a rate of 0 the time stays as it is.
    if (rate != 0) lei.SetFieldValue("Zeit1", TFieldValue(wage / rate * 60));
    enteredWage_ = wage;
    RechneGes();
    ReadFields();
    return;
  }
  if (field == time_) {
    const double time = controll::NumberOf(lei, "Zeit1");
    if (time == enteredTime_) return;
    // The reverse of the wage calculation: 45 / 60 * 40 gives 30, rounded before it is stored.
    lei.SetFieldValue("Netto1", TFieldValue(TForm_Controll::Round2(WageRate() / 60 * time)));
    enteredTime_ = time;
    RechneGes();
    ReadFields();
    return;
  }
  for (size_t k = 1; k < costs_.size(); ++k)
    if (field == costs_[k]) {
      RechneGes();
      return;
    }
  for (int k = 1; k <= 9; ++k)
    if (field == fixedFactors_[size_t(k - 1)]) FixedPrice(k);
}

void TLei_Notebook::FixedPrice(int k) {
  const double factor = controll::NumberOf(lei, "Festfakt" + std::to_string(k));
  // A factor of 0 leaves the fixed price as it stands. Otherwise EP 80 with factor 1.25 stores
  // 100.
  if (factor == 0) return;
  const double ep = controll::NumberOf(lei, "EP");
  lei.SetFieldValue("Festpr" + std::to_string(k), TFieldValue(TForm_Controll::Round2(ep * factor)));
  ReadFields();
}

void TLei_Notebook::LongTextEntered() {
  if (Number().isEmpty()) {
    CurrentMessageService().Show(MessageKind::Question, kCaption, kNoService);
    Toolbar()->setFocus();
    return;
  }
  if (RightsReadOnly() || Controller().ReadOnlyLook() || longText_->Editing()) return;
  longText_->BeginEdit();
  longTextOpen_ = true;
  PlaceSplitter();
}

void TLei_Notebook::LongTextLeft() {
  if (RightsReadOnly() || !longText_->Editing()) return;
  if (Controller().State() == FormState::New && !Number().isEmpty()) {
    // Written with the new service, never under a number that another service may hold.
    longTextPending_ = true;
  }
  if (longTextPending_) {
    // The text stays in the editor without being written; Stored saves it after the insert. For an
    // existing service the editor ends the edit with its own setting.
    const bool autoSave = longText_->AutoSpeichern;
    longText_->AutoSpeichern = false;
    longText_->EndEdit();
    longText_->AutoSpeichern = autoSave;
  } else {
    longText_->EndEdit();
  }
  longTextOpen_ = false;
  PlaceSplitter();
}

// ---- Searching

void TLei_Notebook::StartSearch() {
  Controller().StartSearch();
  ClearShownService();
  Sync();
  SucheLEI(QString(), searchKey_);
  if (searchTreeShown_) {
    searchFields_[kTreeField]->setFocus();
  } else {
    searchFields_[searchKey_ == 1 ? 1 : 0]->setFocus();
  }
}

void TLei_Notebook::EndSearch() {
  // The service shown from the list stays.
  const uint32_t position = lei.Position();
  const bool shown = !Number().isEmpty();
  Controller().EndSearch();
  if (shown && position != 0) {
    lei.SetPosition(position);
    if (lei.GetDirect() == 0) Controller().LockShownRecord();
  }
  Sync();
}

void TLei_Notebook::EscapeSearch() {
  Controller().Escape();
  ClearShownService();
  Sync();
  searchTerm_->setFocus();
}

void TLei_Notebook::AfterListOpened() {
  // Forced, because the opened service may be the one already shown, whose key would match.
  ShowDetailsOfShownService(true);
  grid_->Lese_Stueckliste();
  Sync();
  searchTerm_->setFocus();
}

void TLei_Notebook::SearchFieldFocused(int index) {
  QLineEdit* field = searchFields_[size_t(index)];
  field->clear();
  // The tree reports key 0 to the controller and leaves searchKey_ alone, so the next search
  // starts with the number or term search used last.
  if (index == kTreeField) {
    Controller().SearchFieldEntered(0);
    SucheLEI(QString(), TBTR_ListBox::kSearchVariant);
    return;
  }
  searchKey_ = index;
  Controller().SearchFieldEntered(index);
  SucheLEI(QString(), index);
}

void TLei_Notebook::SearchEnter(int index) {
  QLineEdit* field = searchFields_[size_t(index)];
  if (index == kTreeField) {
    List()->SetFocus();
    return;
  }
  // True means the typed text led straight to a record. Otherwise the list is shown from that text
  // and takes the focus for choosing.
  if (Controller().SearchEnter(index, field->text())) {
    AfterListOpened();
    return;
  }
  SucheLEI(field->text().trimmed(), index);
  Sync();
  List()->SetFocus();
}

void TLei_Notebook::SearchArrow(int index, bool down) {
  // Downwards: number, search term, search tree, number.
  const int next = (index + (down ? 1 : 2)) % 3;
  // The tree row is shown before it gets the focus, since a hidden field cannot take it, and
  // hidden after the focus has left. Hiding it first would send the focus through field 0 and
  // start that field's search as well.
  if (next == kTreeField) SetSearchTreeShown(true);
  searchFields_[size_t(next)]->setFocus();
  if (next != kTreeField) SetSearchTreeShown(false);
}

void TLei_Notebook::ToggleSearchTree() {
  SetSearchTreeShown(!searchTreeShown_);
}

void TLei_Notebook::SetSearchTreeShown(bool shown) {
  searchTreeShown_ = shown;
  if (!shown && QApplication::focusWidget() == searchFields_[kTreeField])
    searchFields_[0]->setFocus();
  for (QWidget* w : searchTreeRow_) w->setVisible(shown);
}

void TLei_Notebook::FragmentSearch() {
  if (OpenFragment()) AfterListOpened();
}

// ---- Keys and events

bool TLei_Notebook::PreviewKey(QObject* watched, int key) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (destroying_ || !widget || (widget != this && !isAncestorOf(widget))) return false;
  if (QApplication::activeModalWidget()) return false;
  for (int i = 0; i < int(searchFields_.size()); ++i) {
    if (watched != searchFields_[size_t(i)]) continue;
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      SearchArrow(i, key == Qt::Key_Down);
      return true;
    }
  }
  const FormState state = Controller().State();
  const bool searching = state == FormState::Search || state == FormState::TypedSearch;
  // Stands before the editing check below, so Escape closes the fixed prices first even in the
  // middle of an edit.
  if (key == Qt::Key_Escape && fixedPanel_->isVisible()) {
    fixedPanel_->hide();
    return true;
  }
  // While something is being edited or the list is reading, the key is left to the widget that has
  // the focus.
  if (Editing() || longText_->Editing() || grid_->Active() || List()->Reading()) return false;
  if (key == Qt::Key_Escape) {
    if (searching) {
      EscapeSearch();
      return true;
    }
    if (state == FormState::DeleteConfirmation) Controller().CancelDelete();
    Sync();
    searchTerm_->setFocus();
    return true;
  }
  if (key == Qt::Key_F2) {
    if (searching) {
      FragmentSearch();
    } else if (QAction* search = Action(CatalogueButton::Suchen);
               search->isVisible() && search->isEnabled()) {
      StartSearch();
    }
    // F2 is consumed even when the search button is not available.
    return true;
  }
  return CatalogueWindow::PreviewKey(watched, key);
}

bool TLei_Notebook::eventFilter(QObject* watched, QEvent* event) {
  // Before the grid exists and during destruction the catalogue window's own filter is skipped
  // too.
  if (destroying_ || !grid_) return QMainWindow::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  auto* widget = qobject_cast<QWidget*>(watched);
  const bool mine = widget && (widget == this || isAncestorOf(widget));
  if (type == QEvent::KeyPress && mine && !QApplication::activeModalWidget()) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Alt+D ends the window. Alt+S saves when the save button is available and otherwise starts a
    // search; it is consumed in both cases.
    if (key->modifiers() & Qt::AltModifier) {
      if (key->key() == Qt::Key_D) {
        HandleButton(CatalogueButton::Beenden);
        return true;
      }
      if (key->key() == Qt::Key_S) {
        QAction* save = Action(CatalogueButton::Speichern);
        QAction* search = Action(CatalogueButton::Suchen);
        if (save->isVisible() && save->isEnabled()) {
          SaveService();
        } else if (search->isVisible() && search->isEnabled()) {
          StartSearch();
        }
        return true;
      }
    }
  }
  if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && mine) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // A window that loses or gets back the activation keeps its field.
    const bool window = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (!window) {
      if (type == QEvent::FocusIn) {
        // The focus event itself is not consumed; it still goes through the base filter at the
        // end.
        FieldEntered(widget);
        for (int i = 0; i < int(searchFields_.size()); ++i)
          if (widget == searchFields_[size_t(i)]) SearchFieldFocused(i);
      } else {
        FieldLeft(widget);
      }
    }
  }
  if (type == QEvent::MouseButtonDblClick) {
    // Covers the number and term fields. Entering a field clears it, so a double click is the way
    // to list from the text typed since.
    for (int i = 0; i < kTreeField; ++i)
      if (watched == searchFields_[size_t(i)]) {
        SucheLEI(searchFields_[size_t(i)]->text(), i);
        return true;
      }
  }
  if (type == QEvent::MouseButtonRelease && watched == longTextLabel_) {
    longText_->setFocus();
    return true;
  }
  return CatalogueWindow::eventFilter(watched, event);
}
