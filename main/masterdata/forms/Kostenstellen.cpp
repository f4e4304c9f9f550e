/*
 * Every action goes through one state variable: the handlers check it, change the in-memory file,
 * and let Sync turn the new state into visible buttons, grid access and colours. The grid model
 * holds no rows of its own and reads the file object directly, so a change to the entries is
 * followed by Refresh, BackToBrowse and SetActiveRow, in that order, because the reset loses the
 * current row. Rows are counted from 1 throughout, with 0 for none. Typed values stay in the entry
 * fields until Speichern, so Abbruch has nothing to undo in the file.
 */
#include "masterdata/forms/Kostenstellen.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "FormPosi.h"
#include "GridWindowParts.h"
#include "masterdata/forms/CatalogueParts.h"

using masterdata::TCostCentre;
using masterdata::TCostCentreFile;

namespace {

using masterdata::NewEntryField;

// In toolbar order; the filler stands before Beenden.
const masterdata::TToolbarButton<TKostenstellen::Button> kButtons[] = {
    {TKostenstellen::Button::Neu, "T_Button_Neu", "&Neu"},
    {TKostenstellen::Button::Aendern, "T_Button_Aendern", "&Ändern"},
    {TKostenstellen::Button::Suchen, "T_Button_Suchen", "S&uchen"},
    {TKostenstellen::Button::Loeschen, "T_Button_Loeschen", "&Löschen",
     "Wollen Sie WIRKLICH löschen? ..nochmal bestätigen!"},
    {TKostenstellen::Button::Speichern, "T_Button_Speichern", "&Speichern", "Die Daten speichern"},
    {TKostenstellen::Button::Abbruch, "T_Button_Abbruch", "&Abbruch", "Daten nicht speichern"},
    {TKostenstellen::Button::Ausgabe, "T_Button_Ausgabe", "&Ausgabe"},
    {TKostenstellen::Button::Beenden, "T_Button_Beenden", "Be&enden"},
};

}  // namespace

// ---------------------------------------------------------------- the grid's model

namespace masterdata {

// Keeps a reference and copies no entries, so the cells show the file as it is when they are
// painted. The four headings stand in the order of the columns in Cell.
TCostCentreModel::TCostCentreModel(const TCostCentreFile& file, QObject* parent)
    : TMarkedRowModel({"Nummer", "Suchbegriff", "Bezeichnung", "Beschreibung"}, parent),
      file_(file) {}

// A table has no child rows, so a valid parent gives 0.
int TCostCentreModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : file_.Count();
}

// The row goes to Entry unchanged, so it is the file's own row number. A column beyond the four
// gives an empty value.
QVariant TCostCentreModel::Cell(int row, int column) const {
  const TCostCentre& e = file_.Entry(row);
  switch (column) {
    case 0:
      return e.number;
    case 1:
      return e.key;
    case 2:
      return e.name;
    case 3:
      return e.description;
    default:
      return {};
  }
}

// A full reset covers a changed row count and changed contents alike. It also clears the view's
// current row, so callers select a row again afterwards.
void TCostCentreModel::Refresh() {
  beginResetModel();
  endResetModel();
}

}  // namespace masterdata

// ---------------------------------------------------------------- the window

TKostenstellen::TKostenstellen(TKostenstellenServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  masterdata::SetUpModuleWindow(this, QStringLiteral("Kostenstellen"), kCaption, QSize(450, 225));
  position_ = masterdata::NewPlacement(this, services_.SettingsIniFile, kPlacementSection);

  // The toolbar, grid and entry fields must all exist before the Sync at the end, which reaches
  // into each of them.
  BuildToolbar();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  BuildSearchPanel(central);
  layout->addWidget(searchPanel_);

  grid_ = new QTableView(central);
  grid_->setObjectName(QStringLiteral("KostGrid"));
  model_ = new masterdata::TCostCentreModel(file_, grid_);
  masterdata::SetUpRowGrid(
      grid_, model_, {80, 140, 200}, this, [this] { RowChanged(); },
      [this] {
        if (!ReadOnly() && state_ == State::Browse) Aendern();
      });
  layout->addWidget(grid_, 1);

  BuildEntryPanel(central);
  layout->addWidget(entryPanel_);
  setCentralWidget(central);
  Sync();
}

TKostenstellen::~TKostenstellen() {
  // The number field loses its focus while the window goes: no look-up then.
  number_->disconnect(this);
  // Without loaded_ a window that was never shown would write its still empty list over the file.
  // A failed save can only be reported here, as the window is already going.
  if (loaded_ && !file_.ReadOnly() && !file_.Save()) masterdata::Error(kCaption, file_.Error());
}

// Each button connected here needs its line in kButtons, which fills actions_. Indexing the map
// with a missing button would add a null action, and the next call on it would crash.
void TKostenstellen::BuildToolbar() {
  toolbar_ = masterdata::BuildButtonToolbar(this, kCaption, kButtons, actions_);
  connect(actions_[Button::Neu], &QAction::triggered, this, [this] { Neu(); });
  connect(actions_[Button::Aendern], &QAction::triggered, this, [this] { Aendern(); });
  connect(actions_[Button::Suchen], &QAction::triggered, this, [this] { Suchen(); });
  connect(actions_[Button::Loeschen], &QAction::triggered, this, [this] { Loeschen(); });
  connect(actions_[Button::Speichern], &QAction::triggered, this, [this] { Speichern(); });
  connect(actions_[Button::Abbruch], &QAction::triggered, this, [this] { Abbruch(); });
  connect(actions_[Button::Ausgabe], &QAction::triggered, this, [this] { Ausgabe(); });
  connect(actions_[Button::Beenden], &QAction::triggered, this, [this] { close(); });
  // Set once: Sync changes only the visibility, so the button stays disabled in every state when
  // there is no print.
  actions_[Button::Ausgabe]->setEnabled(bool(services_.ListPrint));
}

void TKostenstellen::BuildSearchPanel(QWidget* parent) {
  searchPanel_ = masterdata::NewSearchPanel(parent);
  // The cast is unchecked and relies on NewSearchPanel giving the panel a horizontal box layout.
  auto* layout = static_cast<QHBoxLayout*>(searchPanel_->layout());
  searchNumber_ = NewEntryField(searchPanel_, "SuchNummer", TCostCentreFile::kNumberLength);
  searchKey_ = NewEntryField(searchPanel_, "SuchBegriff", TCostCentreFile::kKeyLength);
  masterdata::FitTwelveDigits(searchNumber_);
  layout->addWidget(searchNumber_);
  layout->addWidget(searchKey_, 1);
  // One pair of handlers serves both fields; byKey tells the search term from the number.
  masterdata::WireSearchFields(
      this, searchNumber_, searchKey_,
      [this](bool byKey, const QString& text) { SearchChanged(byKey, text); },
      [this](bool byKey) { SearchEnter(byKey); });
}

void TKostenstellen::BuildEntryPanel(QWidget* parent) {
  entryPanel_ = new QFrame(parent);
  entryPanel_->setObjectName(QStringLiteral("EntryPanel"));
  entryPanel_->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(entryPanel_);
  number_ = NewEntryField(entryPanel_, "KostNr", TCostCentreFile::kNumberLength);
  key_ = NewEntryField(entryPanel_, "KostKey", TCostCentreFile::kKeyLength);
  name_ = NewEntryField(entryPanel_, "KostBez", TCostCentreFile::kNameLength);
  description_ = NewEntryField(entryPanel_, "KostBem", TCostCentreFile::kDescriptionLength);
  // One label heads all three columns, its words spaced by blanks, so it spans them instead of
  // lining up with each field.
  grid->addWidget(
      new QLabel(
          QStringLiteral("Nr                   Suchbegriff                        Bezeichnung"),
          entryPanel_),
      0, 0, 1, 3);
  grid->addWidget(number_, 1, 0);
  grid->addWidget(key_, 1, 1);
  grid->addWidget(name_, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Beschreibung:"), entryPanel_), 2, 0);
  grid->addWidget(description_, 2, 1, 1, 2);
  grid->setColumnStretch(2, 1);
  masterdata::FitTwelveDigits(number_);
  // Only these two fields need the filter for the arrow keys that lead back to the search term.
  for (QLineEdit* edit : {name_, description_}) edit->installEventFilter(this);
  // Qt sends this signal on Enter as well as on loss of focus, so a duplicate number is noticed
  // before the other fields are filled in.
  connect(number_, &QLineEdit::editingFinished, this, [this] { NumberLeft(); });
  entryPanel_->hide();
}

QAction* TKostenstellen::Action(Button button) const {
  return masterdata::FindAction(actions_, button);
}

// The rights are asked on each call and not kept, so the handlers see their current value.
bool TKostenstellen::ReadOnly() const {
  // A file the list cannot hold whole is never written, so nothing may be changed in it.
  return file_.ReadOnly() || masterdata::RightsSet(services_.ReadOnlyRights);
}

int TKostenstellen::ActiveRow() const {
  return masterdata::CurrentGridRow(grid_);
}

void TKostenstellen::SetActiveRow(int row) {
  // Rows outside the list are ignored, so callers may pass 1 for an empty list or 0 after the last
  // entry was deleted.
  if (row >= 1 && row <= file_.Count()) masterdata::SelectGridRow(grid_, row);
}

// ---- Showing and closing

void TKostenstellen::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Spontaneous events come from the window system, for example when a minimised window is
  // restored; they must not start the loading.
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  FormShow();
}

void TKostenstellen::FormShow() {
  // A second call would read the file again and throw away the changes held in memory.
  if (loaded_) return;
  if (position_) position_->RestorePosition();
  const QString path =
      TCostCentreFile::FilePath(services_.FirmPath1, services_.DataPath, services_.NewDataFormat);
  const TCostCentreFile::LoadResult result = file_.Load(path);
  // Set whatever the result, so a failed load is reported once and not tried again.
  loaded_ = true;
  if (result == TCostCentreFile::LoadResult::TooMany)
    masterdata::Warn(kCaption, file_.Error());
  else if (result == TCostCentreFile::LoadResult::Failed)
    masterdata::Error(kCaption, file_.Error());
  model_->Refresh();
  state_ = State::Browse;
  entryPanel_->hide();
  Sync();
  SetActiveRow(1);
  // Called directly because an empty list has no row to select, so no row change would fill or
  // clear the fields.
  ShowRow(ActiveRow());
  grid_->setFocus();
}

void TKostenstellen::closeEvent(QCloseEvent* event) {
  // Only the placement is stored on closing; the entries are written by the destructor.
  if (position_) position_->SavePosition();
  QMainWindow::closeEvent(event);
}

// ---- Mirroring the state

void TKostenstellen::Sync() {
  // Changing visibility and access can set off further events, and the flag turns a nested call
  // into a no-op.
  if (syncing_) return;
  syncing_ = true;
  const bool browse = state_ == State::Browse;
  // These three buttons do not depend on the state, since Neu, Aendern and Loeschen refuse to
  // leave Browse for a reader.
  if (ReadOnly()) {
    for (const auto& [button, action] : actions_)
      action->setVisible(button == Button::Suchen || button == Button::Ausgabe ||
                         button == Button::Beenden);
  } else {
    const auto show = [this](Button b, bool visible) { actions_[b]->setVisible(visible); };
    show(Button::Neu, browse);
    show(Button::Aendern, browse);
    show(Button::Suchen, browse);
    // Visible in both states because the second press confirms the first. Edit therefore shows
    // Speichern and Abbruch, and the confirmation shows Löschen and Abbruch.
    show(Button::Loeschen, browse || state_ == State::DeleteConfirmation);
    show(Button::Speichern, state_ == State::Edit);
    show(Button::Abbruch, !browse);
    // The list print is offered whenever the list is browsed, not only to readers.
    show(Button::Ausgabe, browse);
    show(Button::Beenden, browse);
  }
  // While a row is edited the grid must not move to another one. During the confirmation it may,
  // because the marked row is remembered separately.
  grid_->setEnabled(state_ != State::Edit);
  // The row awaiting its deletion shows red through the selection too.
  QPalette palette = QApplication::palette(grid_);
  if (state_ == State::DeleteConfirmation) {
    palette.setColor(QPalette::All, QPalette::Highlight, masterdata::kDeleteMarkColour);
    palette.setColor(QPalette::All, QPalette::HighlightedText, Qt::black);
  }
  // The palette was taken fresh from the application above, so this also removes the red once the
  // confirmation is over.
  grid_->setPalette(palette);
  // The file is looked up by number, so an existing entry keeps its own; only a new entry may have
  // one typed.
  number_->setReadOnly(!adding_);
  syncing_ = false;
}

// ---- The grid

void TKostenstellen::RowChanged() {
  // In Edit a row change would overwrite the typed values, and during the confirmation the fields
  // keep showing the marked entry.
  if (state_ == State::Browse) ShowRow(ActiveRow());
}

void TKostenstellen::ShowRow(int row) {
  const TCostCentre& e = file_.Entry(row);
  // A search field in use keeps its text. Typing "12" may select the entry 1200, and filling in
  // "1200" at once would spoil the next keystroke.
  if (!searchNumber_->hasFocus()) searchNumber_->setText(e.number);
  if (!searchKey_->hasFocus()) searchKey_->setText(e.key);
  number_->setText(e.number);
  key_->setText(e.key);
  name_->setText(e.name);
  description_->setText(e.description);
}

// ---- The toolbar

void TKostenstellen::Neu() {
  if (ReadOnly() || !loaded_ || state_ != State::Browse) return;
  for (QLineEdit* edit : {number_, key_, name_, description_}) edit->clear();
  state_ = State::Edit;
  // Both state_ and adding_ must be set before Sync, which unlocks the number field from adding_.
  adding_ = true;
  entryPanel_->show();
  Sync();
  number_->setFocus();
}

void TKostenstellen::Aendern() {
  if (ReadOnly() || !loaded_ || state_ != State::Browse) return;
  const int row = ActiveRow();
  // With no filled entry to change, the command starts a new one instead.
  if (file_.Entry(row).Empty()) {
    Neu();
    return;
  }
  ShowRow(row);
  state_ = State::Edit;
  adding_ = false;
  entryPanel_->show();
  Sync();
  key_->setFocus();
}

void TKostenstellen::NumberLeft() {
  // An empty number passes here, so the user can leave the field; Speichern refuses it later.
  // Changed entries are skipped, since their number naturally exists.
  if (state_ != State::Edit || !adding_ || number_->text().isEmpty()) return;
  if (!file_.NumberExists(number_->text())) return;
  masterdata::Warn(kCaption,
                   QStringLiteral("DatenSatz mit dieser Nummer ist vorhanden! Nummer ändern!"));
  number_->clear();
  number_->setFocus();
  number_->selectAll();
}

void TKostenstellen::Speichern() {
  if (ReadOnly() || state_ != State::Edit) return;
  // The search term is checked before Insert looks at the number, so with both empty the user is
  // asked for the search term first.
  if (key_->text().isEmpty()) {
    masterdata::Inform(kCaption, QStringLiteral("Suchbegriff bitte eintragen!"));
    key_->setFocus();
    return;
  }
  TCostCentre entry{number_->text(), key_->text(), name_->text(), description_->text()};
  int row = 0;
  // Insert reports the entry's place through row, which becomes the active row below. The refusals
  // return in the Edit state, so nothing typed is lost.
  switch (file_.Insert(entry, &row)) {
    case TCostCentreFile::InsertResult::Inserted:
    case TCostCentreFile::InsertResult::Replaced:
      break;
    case TCostCentreFile::InsertResult::EmptyNumber:
      masterdata::Inform(kCaption, QStringLiteral("Nummer darf nicht leer sein!"));
      number_->setFocus();
      return;
    case TCostCentreFile::InsertResult::Full:
      masterdata::Inform(kCaption, QStringLiteral("Es können höchstens %1 Kostenstellen "
                                                  "angelegt werden.")
                                       .arg(TCostCentreFile::MaxEntries));
      return;
  }
  model_->Refresh();
  BackToBrowse();
  SetActiveRow(row);
  ShowRow(ActiveRow());
}

// Common end of saving, deleting and cancelling. The state is set before Sync, and Sync enables
// the grid before it gets the focus.
void TKostenstellen::BackToBrowse() {
  state_ = State::Browse;
  adding_ = false;
  model_->SetMarkedRow(0);
  entryPanel_->hide();
  Sync();
  grid_->setFocus();
}

// Works in two presses: the first marks the row and waits, the second deletes it. An empty row is
// not marked at all.
void TKostenstellen::Loeschen() {
  if (ReadOnly() || !loaded_) return;
  const int row = ActiveRow();
  if (state_ == State::Browse) {
    if (file_.Entry(row).Empty()) return;
    state_ = State::DeleteConfirmation;
    markedRow_ = row;
    model_->SetMarkedRow(row);
    Sync();
    return;
  }
  if (state_ != State::DeleteConfirmation) return;
  // The red row goes, even when the grid was moved in between.
  const int marked = markedRow_;
  model_->SetMarkedRow(0);
  file_.Remove(marked);
  model_->Refresh();
  BackToBrowse();
  // The next entry moves up into the freed row. Deleting row 2 of 5 selects row 2 again, deleting
  // row 5 selects row 4, and deleting the only entry gives 0, which SetActiveRow ignores.
  SetActiveRow(std::min(marked, file_.Count()));
  ShowRow(ActiveRow());
}

void TKostenstellen::Abbruch() {
  if (state_ == State::Browse) return;
  BackToBrowse();
  // Fills the fields from the file again, which discards whatever was typed.
  ShowRow(ActiveRow());
}

void TKostenstellen::Suchen() {
  if (state_ != State::Browse) return;
  searchNumber_->setFocus();
}

void TKostenstellen::Ausgabe() {
  if (services_.ListPrint) services_.ListPrint(this);
}

// ---- The search fields

void TKostenstellen::SearchChanged(bool byKey, const QString& text) {
  if (state_ != State::Browse || text.isEmpty()) return;
  const int row = byKey ? file_.FindKeyPrefix(text) : file_.FindNumberPrefix(text);
  // Without a match the active row stays where it was.
  if (row > 0) SetActiveRow(row);
}

void TKostenstellen::SearchEnter(bool byKey) {
  // Completes the typed beginning to the full value of the row found, then hands over to the grid,
  // where Enter opens that row for editing.
  const TCostCentre& e = file_.Entry(ActiveRow());
  (byKey ? searchKey_ : searchNumber_)->setText(byKey ? e.key : e.number);
  grid_->setFocus();
}

bool TKostenstellen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && masterdata::IsEnterKeyPress(event)) {
    if (!ReadOnly() && state_ == State::Browse) Aendern();
    // Enter is consumed even when nothing may be edited, so the grid never handles it itself.
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Up from the name and Down from the description both lead to the search term.
    if ((watched == name_ && key == Qt::Key_Up) ||
        (watched == description_ && key == Qt::Key_Down)) {
      key_->setFocus();
      return true;
    }
  }
  masterdata::ClearSearchFieldOnFocus(watched, event, searchNumber_, searchKey_);
  return QMainWindow::eventFilter(watched, event);
}
