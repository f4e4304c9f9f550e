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
#include "masterdata/forms/CatalogueParts.h"

using masterdata::TCostCentre;
using masterdata::TCostCentreFile;

namespace {

const QColor kDeleteColour(255, 136, 136);

struct ButtonText {
  TKostenstellen::Button button;
  const char* name;
  const char* caption;
  const char* hint;
};

// In toolbar order; the filler stands before Beenden.
const ButtonText kButtons[] = {
    {TKostenstellen::Button::Neu, "T_Button_Neu", "&Neu", ""},
    {TKostenstellen::Button::Aendern, "T_Button_Aendern", "&Ändern", ""},
    {TKostenstellen::Button::Suchen, "T_Button_Suchen", "S&uchen", ""},
    {TKostenstellen::Button::Loeschen, "T_Button_Loeschen", "&Löschen",
     "Wollen Sie WIRKLICH löschen? ..nochmal bestätigen!"},
    {TKostenstellen::Button::Speichern, "T_Button_Speichern", "&Speichern", "Die Daten speichern"},
    {TKostenstellen::Button::Abbruch, "T_Button_Abbruch", "&Abbruch", "Daten nicht speichern"},
    {TKostenstellen::Button::Ausgabe, "T_Button_Ausgabe", "&Ausgabe", ""},
    {TKostenstellen::Button::Beenden, "T_Button_Beenden", "Be&enden", ""},
};

QLineEdit* Field(QWidget* parent, const char* name, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setMaxLength(maxLength);
  return edit;
}

}  // namespace

// ---------------------------------------------------------------- the grid's model

namespace masterdata {

TCostCentreModel::TCostCentreModel(const TCostCentreFile& file, QObject* parent)
    : QAbstractTableModel(parent), file_(file) {}

int TCostCentreModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : file_.Count();
}

int TCostCentreModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 4;
}

QVariant TCostCentreModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row() + 1;
  if (role == Qt::BackgroundRole && row == marked_) return kDeleteColour;
  if (role != Qt::DisplayRole) return {};
  const TCostCentre& e = file_.Entry(row);
  switch (index.column()) {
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

QVariant TCostCentreModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  static const char* const kHeads[] = {"Nummer", "Suchbegriff", "Bezeichnung", "Beschreibung"};
  return section >= 0 && section < 4 ? QString::fromLatin1(kHeads[section]) : QVariant();
}

void TCostCentreModel::Refresh() {
  beginResetModel();
  endResetModel();
}

void TCostCentreModel::SetMarkedRow(int row) {
  if (row == marked_) return;
  const int before = marked_;
  marked_ = row;
  for (int r : {before, row})
    if (r > 0 && r <= rowCount()) emit dataChanged(index(r - 1, 0), index(r - 1, 3));
}

}  // namespace masterdata

// ---------------------------------------------------------------- the window

TKostenstellen::TKostenstellen(TKostenstellenServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  setWindowFlags(Qt::Widget);
  setObjectName(QStringLiteral("Kostenstellen"));
  setWindowTitle(kCaption);
  setMinimumSize(450, 225);
  if (!services_.SettingsIniFile.isEmpty()) {
    position_ = new TFormPosition(this);
    position_->setObjectName(QStringLiteral("FormPosition1"));
    position_->SetIniFileName(services_.SettingsIniFile);
    position_->SetBereich(kPlacementSection);
  }

  BuildToolbar();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  BuildSearchPanel(central);
  layout->addWidget(searchPanel_);

  grid_ = new QTableView(central);
  grid_->setObjectName(QStringLiteral("KostGrid"));
  model_ = new masterdata::TCostCentreModel(file_, grid_);
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setColumnWidth(0, 80);
  grid_->setColumnWidth(1, 140);
  grid_->setColumnWidth(2, 200);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->installEventFilter(this);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { RowChanged(); });
  connect(grid_, &QTableView::doubleClicked, this, [this] {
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
  if (loaded_ && !file_.ReadOnly() && !file_.Save()) masterdata::Error(kCaption, file_.Error());
}

void TKostenstellen::BuildToolbar() {
  toolbar_ = masterdata::AddControlToolbar(this, QStringLiteral("Steuerung ") + kCaption);
  for (const ButtonText& b : kButtons) {
    if (b.button == Button::Beenden)
      masterdata::AddToolbarFiller(toolbar_, QStringLiteral("T_Button_Leer"));
    QAction* action = toolbar_->addAction(QString::fromUtf8(b.caption));
    action->setObjectName(QLatin1String(b.name));
    if (*b.hint) {
      action->setToolTip(QString::fromUtf8(b.hint));
      action->setStatusTip(QString::fromUtf8(b.hint));
    }
    actions_[b.button] = action;
  }
  connect(actions_[Button::Neu], &QAction::triggered, this, [this] { Neu(); });
  connect(actions_[Button::Aendern], &QAction::triggered, this, [this] { Aendern(); });
  connect(actions_[Button::Suchen], &QAction::triggered, this, [this] { Suchen(); });
  connect(actions_[Button::Loeschen], &QAction::triggered, this, [this] { Loeschen(); });
  connect(actions_[Button::Speichern], &QAction::triggered, this, [this] { Speichern(); });
  connect(actions_[Button::Abbruch], &QAction::triggered, this, [this] { Abbruch(); });
  connect(actions_[Button::Ausgabe], &QAction::triggered, this, [this] { Ausgabe(); });
  connect(actions_[Button::Beenden], &QAction::triggered, this, [this] { close(); });
  actions_[Button::Ausgabe]->setEnabled(bool(services_.ListPrint));
}

void TKostenstellen::BuildSearchPanel(QWidget* parent) {
  searchPanel_ = new QFrame(parent);
  searchPanel_->setObjectName(QStringLiteral("SearchPanel"));
  searchPanel_->setAutoFillBackground(true);
  QPalette yellow = searchPanel_->palette();
  yellow.setColor(QPalette::Window, Qt::yellow);
  searchPanel_->setPalette(yellow);
  auto* layout = new QHBoxLayout(searchPanel_);
  layout->addWidget(new QLabel(QStringLiteral("Nummer / Suchbegriff:"), searchPanel_));
  searchNumber_ = Field(searchPanel_, "SuchNummer", TCostCentreFile::kNumberLength);
  searchKey_ = Field(searchPanel_, "SuchBegriff", TCostCentreFile::kKeyLength);
  searchNumber_->setMaximumWidth(
      searchNumber_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12 + 12);
  layout->addWidget(searchNumber_);
  layout->addWidget(searchKey_, 1);
  for (QLineEdit* field : {searchNumber_, searchKey_}) {
    const bool byKey = field == searchKey_;
    field->installEventFilter(this);
    connect(field, &QLineEdit::textEdited, this,
            [this, byKey](const QString& text) { SearchChanged(byKey, text); });
    connect(field, &QLineEdit::returnPressed, this, [this, byKey] { SearchEnter(byKey); });
  }
}

void TKostenstellen::BuildEntryPanel(QWidget* parent) {
  entryPanel_ = new QFrame(parent);
  entryPanel_->setObjectName(QStringLiteral("EntryPanel"));
  entryPanel_->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(entryPanel_);
  number_ = Field(entryPanel_, "KostNr", TCostCentreFile::kNumberLength);
  key_ = Field(entryPanel_, "KostKey", TCostCentreFile::kKeyLength);
  name_ = Field(entryPanel_, "KostBez", TCostCentreFile::kNameLength);
  description_ = Field(entryPanel_, "KostBem", TCostCentreFile::kDescriptionLength);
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
  number_->setMaximumWidth(number_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12 + 12);
  for (QLineEdit* edit : {name_, description_}) edit->installEventFilter(this);
  connect(number_, &QLineEdit::editingFinished, this, [this] { NumberLeft(); });
  entryPanel_->hide();
}

QAction* TKostenstellen::Action(Button button) const {
  const auto it = actions_.find(button);
  return it == actions_.end() ? nullptr : it->second;
}

bool TKostenstellen::ReadOnly() const {
  // A file the list cannot hold whole is never written, so nothing may be changed in it.
  return file_.ReadOnly() || (services_.ReadOnlyRights && services_.ReadOnlyRights());
}

int TKostenstellen::ActiveRow() const {
  const QModelIndex current = grid_->currentIndex();
  return current.isValid() ? current.row() + 1 : 0;
}

void TKostenstellen::SetActiveRow(int row) {
  if (row < 1 || row > file_.Count()) return;
  grid_->setCurrentIndex(model_->index(row - 1, 0));
  grid_->selectRow(row - 1);
  grid_->scrollTo(model_->index(row - 1, 0));
}

// ---- Showing and closing

void TKostenstellen::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  FormShow();
}

void TKostenstellen::FormShow() {
  if (loaded_) return;
  if (position_) position_->RestorePosition();
  const QString path =
      TCostCentreFile::FilePath(services_.FirmPath1, services_.DataPath, services_.NewDataFormat);
  const TCostCentreFile::LoadResult result = file_.Load(path);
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
  ShowRow(ActiveRow());
  grid_->setFocus();
}

void TKostenstellen::closeEvent(QCloseEvent* event) {
  if (position_) position_->SavePosition();
  QMainWindow::closeEvent(event);
}

// ---- Mirroring the state

void TKostenstellen::Sync() {
  if (syncing_) return;
  syncing_ = true;
  const bool browse = state_ == State::Browse;
  if (ReadOnly()) {
    for (const auto& [button, action] : actions_)
      action->setVisible(button == Button::Suchen || button == Button::Ausgabe ||
                         button == Button::Beenden);
  } else {
    const auto show = [this](Button b, bool visible) { actions_[b]->setVisible(visible); };
    show(Button::Neu, browse);
    show(Button::Aendern, browse);
    show(Button::Suchen, browse);
    show(Button::Loeschen, browse || state_ == State::DeleteConfirmation);
    show(Button::Speichern, state_ == State::Edit);
    show(Button::Abbruch, !browse);
    // The list print is offered whenever the list is browsed, not only to readers.
    show(Button::Ausgabe, browse);
    show(Button::Beenden, browse);
  }
  grid_->setEnabled(state_ != State::Edit);
  // The row awaiting its deletion shows red through the selection too.
  QPalette palette = QApplication::palette(grid_);
  if (state_ == State::DeleteConfirmation) {
    palette.setColor(QPalette::All, QPalette::Highlight, kDeleteColour);
    palette.setColor(QPalette::All, QPalette::HighlightedText, Qt::black);
  }
  grid_->setPalette(palette);
  number_->setReadOnly(!adding_);
  syncing_ = false;
}

// ---- The grid

void TKostenstellen::RowChanged() {
  if (state_ == State::Browse) ShowRow(ActiveRow());
}

void TKostenstellen::ShowRow(int row) {
  const TCostCentre& e = file_.Entry(row);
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
  adding_ = true;
  entryPanel_->show();
  Sync();
  number_->setFocus();
}

void TKostenstellen::Aendern() {
  if (ReadOnly() || !loaded_ || state_ != State::Browse) return;
  const int row = ActiveRow();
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
  if (key_->text().isEmpty()) {
    masterdata::Inform(kCaption, QStringLiteral("Suchbegriff bitte eintragen!"));
    key_->setFocus();
    return;
  }
  TCostCentre entry{number_->text(), key_->text(), name_->text(), description_->text()};
  int row = 0;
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

void TKostenstellen::BackToBrowse() {
  state_ = State::Browse;
  adding_ = false;
  model_->SetMarkedRow(0);
  entryPanel_->hide();
  Sync();
  grid_->setFocus();
}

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
  SetActiveRow(std::min(marked, file_.Count()));
  ShowRow(ActiveRow());
}

void TKostenstellen::Abbruch() {
  if (state_ == State::Browse) return;
  BackToBrowse();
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
  if (row > 0) SetActiveRow(row);
}

void TKostenstellen::SearchEnter(bool byKey) {
  const TCostCentre& e = file_.Entry(ActiveRow());
  (byKey ? searchKey_ : searchNumber_)->setText(byKey ? e.key : e.number);
  grid_->setFocus();
}

bool TKostenstellen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == grid_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      if (!ReadOnly() && state_ == State::Browse) Aendern();
      return true;
    }
    if ((watched == name_ && key == Qt::Key_Up) ||
        (watched == description_ && key == Qt::Key_Down)) {
      key_->setFocus();
      return true;
    }
  }
  if ((watched == searchNumber_ || watched == searchKey_) && event->type() == QEvent::FocusIn)
    static_cast<QLineEdit*>(watched)->clear();
  return QMainWindow::eventFilter(watched, event);
}
