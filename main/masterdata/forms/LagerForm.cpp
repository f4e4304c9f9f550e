/*
 * Shows the list of stock locations in a grid and lets the user search, add, change and delete
 * entries. The data lives in module_, which the grid model reads directly, while the entry panel
 * holds a copy of the active row as text. Three states steer the window: Browse, Edit (adding_
 * tells new from existing) and DeleteConfirmation; a toolbar handler sets the state and then calls
 * Sync, which derives buttons, grid and fields from it. The tables are opened at the first show,
 * and until opened_ is set most actions stay disabled.
 */
#include "masterdata/forms/LagerForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "Controll.h"
#include "FormPosi.h"
#include "GridWindowParts.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WaitCursor.h"
#include "masterdata/forms/CatalogueParts.h"

using masterdata::TDataModuleLager;
using masterdata::TLagerEntry;
using masterdata::TLocationSave;

namespace {

// Status that FormShow compares with the result of GetFirst: reaching the end on the first read
// means the location list has no records.
constexpr int16_t kEndOfFile = 9;

using masterdata::NewEntryField;

// In toolbar order; the filler stands before Beenden.
const masterdata::TToolbarButton<TLagerForm::Button> kButtons[] = {
    {TLagerForm::Button::Neu, "T_Button_Neu", "&Neu"},
    {TLagerForm::Button::Bearbeiten, "T_Button_Bearbeiten", "&Bearbeiten"},
    {TLagerForm::Button::Suchen, "T_Button_Suchen", "S&uchen"},
    {TLagerForm::Button::Loeschen, "T_Button_Loeschen", "&Löschen"},
    {TLagerForm::Button::Speichern, "T_Button_Speichern", "&Speichern"},
    {TLagerForm::Button::Abbruch, "T_Button_Abbruch", "&Abbruch"},
    {TLagerForm::Button::Ausgabe, "T_Button_Ausgabe", "&Ausgabe"},
    {TLagerForm::Button::Beenden, "T_Button_Beenden", "Be&enden"},
};

}  // namespace

// ---------------------------------------------------------------- the grid's model

namespace masterdata {

// The headings are listed in the order of the cases in Cell. The module is kept by reference, so
// the model holds no data that could go stale, but it must be told through Refresh when entries
// change.
TLagerListModel::TLagerListModel(const TDataModuleLager& module, QObject* parent)
    : TMarkedRowModel({"Nummer", "Suchbegriff", "Bezeichnung", "Ort"}, parent), module_(module) {}

// The row count is fixed, with unused rows shown blank. A valid parent yields 0 because a table
// has no child rows.
int TLagerListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : TDataModuleLager::MaxLager;
}

// The row goes unchanged to Entry, so it has to follow the module's own numbering.
QVariant TLagerListModel::Cell(int row, int column) const {
  const TLagerEntry& e = module_.Entry(row);
  switch (column) {
    case 0:
      return e.number;
    case 1:
      return e.key;
    case 2:
      return e.name;
    case 3:
      return e.place;
    default:
      return {};
  }
}

// Since the number of rows never changes, announcing changed data for the full range is enough. A
// model reset would lose the current row, which the window relies on after saving and deleting.
void TLagerListModel::Refresh() {
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

}  // namespace masterdata

// ---------------------------------------------------------------- the window

TLagerForm::TLagerForm(TLagerFormServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  masterdata::SetUpModuleWindow(this, QStringLiteral("LagerForm"), kCaption, QSize(560, 380));
  position_ = masterdata::NewPlacement(this, services_.SettingsIniFile, kPlacementSection);

  BuildToolbar();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  BuildSearchPanel(central);
  layout->addWidget(searchPanel_);

  grid_ = new QTableView(central);
  grid_->setObjectName(QStringLiteral("LagerGrid"));
  model_ = new masterdata::TLagerListModel(module_, grid_);
  masterdata::SetUpRowGrid(
      grid_, model_, {90, 130, 200}, this, [this] { RowChanged(); },
      [this] {
        if (!ReadOnly() && state_ == State::Browse) Bearbeiten();
      });
  layout->addWidget(grid_, 1);

  BuildEntryPanel(central);
  layout->addWidget(entryPanel_);
  progress_ = new QProgressBar(central);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->hide();
  layout->addWidget(progress_);
  setCentralWidget(central);
  // Puts the widgets into the Browse state before any table is open. As opened_ is still false,
  // the actions other than Ausgabe and Beenden start disabled.
  Sync();
}

TLagerForm::~TLagerForm() {
  // The fields outlive the views: a focus lost while they go must not look anything up.
  number_->disconnect(this);
}

// Fills actions_ and connects it. This must precede the first Sync, which dereferences the entries
// without a check.
void TLagerForm::BuildToolbar() {
  toolbar_ = masterdata::BuildButtonToolbar(this, kCaption, kButtons, actions_);
  connect(actions_[Button::Neu], &QAction::triggered, this, [this] { Neu(); });
  connect(actions_[Button::Bearbeiten], &QAction::triggered, this, [this] { Bearbeiten(); });
  connect(actions_[Button::Suchen], &QAction::triggered, this, [this] { Suchen(); });
  connect(actions_[Button::Loeschen], &QAction::triggered, this, [this] { Loeschen(); });
  connect(actions_[Button::Speichern], &QAction::triggered, this, [this] { Speichern(); });
  connect(actions_[Button::Abbruch], &QAction::triggered, this, [this] { Abbruch(); });
  connect(actions_[Button::Beenden], &QAction::triggered, this, [this] { close(); });
  // The list prints are not built yet.
  actions_[Button::Ausgabe]->setEnabled(false);
}

// Builds the hidden search line. The two fields share the same callbacks, and byKey tells them
// apart: false for the number, true for the search key.
void TLagerForm::BuildSearchPanel(QWidget* parent) {
  searchPanel_ = masterdata::NewSearchPanel(parent);
  // The cast relies on NewSearchPanel giving the panel a horizontal layout; a change there has to
  // be followed here.
  auto* layout = static_cast<QHBoxLayout*>(searchPanel_->layout());
  searchNumber_ = NewEntryField(searchPanel_, "SuchNummer", TDataModuleLager::kNumberLength);
  searchKey_ = NewEntryField(searchPanel_, "SuchBegriff", TDataModuleLager::kKeyLength);
  layout->addWidget(searchNumber_);
  layout->addWidget(searchKey_, 1);
  masterdata::WireSearchFields(
      this, searchNumber_, searchKey_,
      [this](bool byKey, const QString& text) { SearchChanged(byKey, text); },
      [this](bool byKey) { SearchEnter(byKey); });
  searchPanel_->hide();
}

// Builds the fields for one entry. Their lengths come from the module's constants, so text typed
// here cannot exceed what the module expects.
void TLagerForm::BuildEntryPanel(QWidget* parent) {
  entryPanel_ = new QFrame(parent);
  entryPanel_->setObjectName(QStringLiteral("EntryPanel"));
  entryPanel_->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(entryPanel_);
  number_ = NewEntryField(entryPanel_, "Nummer", TDataModuleLager::kNumberLength);
  key_ = NewEntryField(entryPanel_, "Suchbegriff", TDataModuleLager::kKeyLength);
  name_ = NewEntryField(entryPanel_, "Bezeichnung", TDataModuleLager::kNameLength);
  place_ = NewEntryField(entryPanel_, "Ort", TDataModuleLager::kPlaceLength);
  grid->addWidget(new QLabel(QStringLiteral("Nummer / Suchbegriff:"), entryPanel_), 0, 0);
  grid->addWidget(number_, 0, 1);
  grid->addWidget(key_, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Bezeichnung:"), entryPanel_), 1, 0);
  grid->addWidget(name_, 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Ort:"), entryPanel_), 2, 0);
  grid->addWidget(place_, 2, 1, 1, 2);
  grid->setColumnStretch(2, 1);
  masterdata::FitTwelveDigits(number_);
  connect(number_, &QLineEdit::editingFinished, this, [this] { NumberLeft(); });
}

QAction* TLagerForm::Action(Button button) const {
  return masterdata::FindAction(actions_, button);
}

bool TLagerForm::ReadOnly() const {
  return masterdata::RightsSet(services_.ReadOnlyRights);
}

int TLagerForm::ActiveRow() const {
  return masterdata::CurrentGridRow(grid_);
}

// Grid rows count from 1 in this window. A value outside 1 to MaxLager, such as the 0 used for
// "not found", leaves the active row where it is.
void TLagerForm::SetActiveRow(int row) {
  if (row >= 1 && row <= TDataModuleLager::MaxLager) masterdata::SelectGridRow(grid_, row);
}

// ---- Showing

void TLagerForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. They and repeated shows must not open the tables again.
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  FormShow();
}

// Opens the tables, offers to build an empty list and loads the entries. The module must have both
// views before BuildList or LoadEntries uses them, and opened_ is set only after both tables
// opened.
void TLagerForm::FormShow() {
  if (position_) position_->RestorePosition();
  lag_ = std::make_unique<TVAccess>("LagerAccess");
  lag_->SetTableName("LAG_Table");
  lli_ = std::make_unique<TVAccess>("ListeAccess");
  lli_->SetTableName("LLI_Table");
  TForm_Controll* controll = services_.Controll;
  if (!controll || !controll->OpenTable(kTableStock, *lag_) ||
      !controll->OpenTable(kTableStockLocation, *lli_)) {
    CloseLater();
    return;
  }
  module_.SetLagerAccess(lag_.get());
  module_.SetListeAccess(lli_.get());
  opened_ = true;
  Sync();
  lli_->SetIndexNumber(0);
  // Building writes the list: not for a user who may only read it.
  if (lli_->GetFirst() == kEndOfFile && !ReadOnly()) {
    const MessageAnswer answer =
        CurrentMessageService().Ask(MessageKind::Information, kCaption, kBuildQuestion,
                                    MessageButtons::YesNo, MessageAnswer::Yes);
    if (answer != MessageAnswer::Yes) {
      CloseLater();
      return;
    }
    BuildList();
  }
  module_.LoadEntries();
  model_->Refresh();
  SetActiveRow(1);
  // Called in addition to SetActiveRow so that the fields are filled even if the grid was already
  // on row 1 and reports no change.
  ShowRow(1);
  Sync();
}

// Builds the list with a progress bar in place of the toolbar. A failure is reported but does not
// stop FormShow, which then loads whatever entries are there.
void TLagerForm::BuildList() {
  WaitCursor wait;
  toolbar_->hide();
  progress_->setValue(0);
  progress_->show();
  const int16_t status = module_.BuildStockList([this](int done, int total) {
    // The maximum is raised along with done if the count runs past the estimate: done 12 with
    // total 10 gives a maximum of 12. QProgressBar ignores a value above its maximum, so the
    // maximum is also set first.
    progress_->setMaximum(std::max(total, done));
    progress_->setValue(done);
    // Lets the bar repaint during the build while holding back keyboard and mouse input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  progress_->hide();
  toolbar_->show();
  if (status != 0)
    masterdata::Error(kCaption,
                      QStringLiteral("Daten konnten nicht gespeichert werden (%1).").arg(status));
}

// Queues the close, because FormShow calls this while the show event is still being handled.
void TLagerForm::CloseLater() {
  QTimer::singleShot(0, this, [this] { close(); });
}

void TLagerForm::closeEvent(QCloseEvent* event) {
  if (position_) position_->SavePosition();
  QMainWindow::closeEvent(event);
}

// ---- Mirroring the state

void TLagerForm::Sync() {
  if (syncing_) return;
  syncing_ = true;
  const bool readOnly = ReadOnly();
  const auto show = [this](Button b, bool visible) { actions_[b]->setVisible(visible); };
  const bool browse = state_ == State::Browse;
  // Read-only users get searching and leaving in every state, and none of the actions that write.
  if (readOnly) {
    for (const auto& [button, action] : actions_)
      action->setVisible(button == Button::Suchen || button == Button::Ausgabe ||
                         button == Button::Beenden);
  } else {
    show(Button::Neu, browse);
    show(Button::Bearbeiten, browse);
    show(Button::Suchen, browse);
    // Löschen stays visible in the confirmation state because the second click on it performs the
    // deletion.
    show(Button::Loeschen, browse || state_ == State::DeleteConfirmation);
    show(Button::Speichern, state_ == State::Edit);
    show(Button::Abbruch, !browse);
    show(Button::Ausgabe, false);
    show(Button::Beenden, browse);
  }
  // Ausgabe is left out so that it keeps the disabled state from BuildToolbar, and Beenden so that
  // the window can be closed when the tables did not open.
  for (const auto& [button, action] : actions_)
    if (button != Button::Ausgabe && button != Button::Beenden) action->setEnabled(opened_);

  grid_->setEnabled(browse);
  entryPanel_->setEnabled(state_ != State::DeleteConfirmation);
  const bool editing = state_ == State::Edit && !readOnly;
  // The number is open for a new entry only; while changing an existing one it stays fixed and the
  // other three fields can be edited.
  number_->setReadOnly(!(editing && adding_));
  for (QLineEdit* edit : {key_, name_, place_}) edit->setReadOnly(!editing);
  syncing_ = false;
}

// ---- The grid

void TLagerForm::RowChanged() {
  // Outside Browse the entry fields hold typed text or the entry about to be deleted, which a row
  // change must not overwrite.
  if (state_ == State::Browse) ShowRow(ActiveRow());
}

// Copies an entry into both panels. A search field with focus is skipped, since this also runs
// while the user types there: after "12" jumps to an entry numbered 1200, the number field keeps
// "12" while the key field shows that entry's key.
void TLagerForm::ShowRow(int row) {
  const TLagerEntry& e = module_.Entry(row);
  if (!searchNumber_->hasFocus()) searchNumber_->setText(e.number);
  if (!searchKey_->hasFocus()) searchKey_->setText(e.key);
  number_->setText(e.number);
  key_->setText(e.key);
  name_->setText(e.name);
  place_->setText(e.place);
}

// Collects the fields as typed, without trimming or checking; the module judges them when saving.
TLagerEntry TLagerForm::Typed() const {
  TLagerEntry e;
  e.number = number_->text();
  e.key = key_->text();
  e.name = name_->text();
  e.place = place_->text();
  return e;
}

// ---- The toolbar

void TLagerForm::Neu() {
  if (ReadOnly() || !opened_ || state_ != State::Browse) return;
  for (QLineEdit* edit : {number_, key_, name_, place_}) edit->clear();
  lli_->Clear();
  state_ = State::Edit;
  adding_ = true;
  Sync();
  number_->setFocus();
}

void TLagerForm::Bearbeiten() {
  if (ReadOnly() || !opened_ || state_ != State::Browse) return;
  const int row = ActiveRow();
  // An unused row has nothing to change, so editing it starts a new entry instead.
  if (module_.Entry(row).Empty()) {
    Neu();
    return;
  }
  // Refills the fields from the module so that editing starts from the stored values.
  ShowRow(row);
  state_ = State::Edit;
  adding_ = false;
  Sync();
  key_->setFocus();
}

// Early check for a number already taken, while adding only. A blank number passes here, so the
// user can leave the field or cancel; Speichern reports it as EmptyNumber.
void TLagerForm::NumberLeft() {
  if (state_ != State::Edit || !adding_ || number_->text().trimmed().isEmpty()) return;
  if (!module_.NumberInList(number_->text())) return;
  masterdata::Warn(kCaption,
                   QStringLiteral("Datensatz mit dieser Nummer ist vorhanden! Nummer ändern!"));
  number_->clear();
  number_->setFocus();
}

// Inserts or changes depending on adding_. Each failure returns with the state still Edit and the
// typed text in place, and where one field is at fault the focus goes to it.
void TLagerForm::Speichern() {
  if (ReadOnly() || state_ != State::Edit) return;
  const TLocationSave result =
      adding_ ? module_.InsertLocation(Typed()) : module_.ChangeLocation(Typed());
  switch (result) {
    case TLocationSave::Saved:
      break;
    case TLocationSave::EmptyNumber:
      masterdata::Inform(kCaption, QStringLiteral("Nummer darf nicht leer sein!"));
      number_->setFocus();
      return;
    case TLocationSave::MissingKey:
      masterdata::Inform(kCaption, QStringLiteral("Suchbegriff bitte eintragen!"));
      key_->setFocus();
      return;
    case TLocationSave::NumberExists:
      masterdata::Inform(kCaption, QStringLiteral("Nummer existiert schon! Bitte ändern!"));
      number_->setFocus();
      number_->selectAll();
      return;
    case TLocationSave::NotFound:
      masterdata::Error(kCaption,
                        QStringLiteral("Fehler beim Speichern. Bitte Vorgang wiederholen."));
      return;
    case TLocationSave::StoreFailed:
      masterdata::Error(
          kCaption,
          QStringLiteral("Daten konnten nicht gespeichert werden (%1).").arg(module_.Status()));
      return;
  }
  state_ = State::Browse;
  adding_ = false;
  model_->Refresh();
  // Must come before the focus call below: Sync enables the grid again, and a disabled widget
  // cannot take the focus.
  Sync();
  const int row = module_.SavedRow();
  // The saved entry may now stand on another row, so the grid follows it. Without a known row the
  // active one stays.
  if (row > 0) SetActiveRow(row);
  ShowRow(ActiveRow());
  grid_->setFocus();
}

// Works in two steps. The first call marks the row and waits; the second deletes it. The row is
// read from the grid both times, which works because Sync disables the grid in between.
void TLagerForm::Loeschen() {
  if (ReadOnly() || !opened_) return;
  const int row = ActiveRow();
  if (state_ == State::Browse) {
    if (module_.Entry(row).Empty()) return;
    state_ = State::DeleteConfirmation;
    model_->SetMarkedRow(row);
    Sync();
    return;
  }
  if (state_ != State::DeleteConfirmation) return;
  // A failed deletion is reported, and the window returns to Browse all the same with the mark
  // removed.
  if (const int16_t status = module_.DeleteEntry(row); status != 0)
    masterdata::Error(kCaption,
                      QStringLiteral("Daten konnten nicht gelöscht werden (%1).").arg(status));
  state_ = State::Browse;
  model_->SetMarkedRow(0);
  model_->Refresh();
  Sync();
  ShowRow(ActiveRow());
  grid_->setFocus();
}

// Leaves editing or the delete confirmation without writing. ShowRow then replaces the typed text
// with the entry of the active row.
void TLagerForm::Abbruch() {
  if (state_ == State::Browse) return;
  state_ = State::Browse;
  adding_ = false;
  model_->SetMarkedRow(0);
  Sync();
  ShowRow(ActiveRow());
  grid_->setFocus();
}

// Toggles the search panel. It has no rights check, since searching writes nothing.
void TLagerForm::Suchen() {
  if (!opened_ || state_ != State::Browse) return;
  searchPanel_->setVisible(!searchPanel_->isVisible());
  if (searchPanel_->isVisible()) searchNumber_->setFocus();
}

// ---- The search panel

void TLagerForm::SearchChanged(bool byKey, const QString& text) {
  if (state_ != State::Browse || text.isEmpty()) return;
  const int row = byKey ? module_.FindKeyPrefix(text) : module_.FindNumberPrefix(text);
  if (row > 0) SetActiveRow(row);
}

// Completes the search field with the value of the active row, so "12" becomes 1200 if that entry
// was found, and moves on to the grid.
void TLagerForm::SearchEnter(bool byKey) {
  const TLagerEntry& e = module_.Entry(ActiveRow());
  (byKey ? searchKey_ : searchNumber_)->setText(byKey ? e.key : e.number);
  grid_->setFocus();
}

bool TLagerForm::eventFilter(QObject* watched, QEvent* event) {
  // Enter on the grid opens the row for editing. It is consumed even when editing is not allowed,
  // so the view does not act on it.
  if (watched == grid_ && masterdata::IsEnterKeyPress(event)) {
    if (!ReadOnly() && state_ == State::Browse) Bearbeiten();
    return true;
  }
  masterdata::ClearSearchFieldOnFocus(watched, event, searchNumber_, searchKey_);
  return QMainWindow::eventFilter(watched, event);
}
