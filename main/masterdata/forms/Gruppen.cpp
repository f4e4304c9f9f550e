#include "masterdata/forms/Gruppen.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "BTRVTables.h"
#include "DM_Btrieve.h"
#include "FormPosi.h"
#include "btrieve_api.h"
#include "masterdata/forms/CatalogueParts.h"

using masterdata::TGruppenModel;
using masterdata::TGruppeRow;

namespace {

constexpr int16_t kDuplicateKey = 5;
const QColor kPendingColour(255, 255, 200);

const char* const kFields[] = {"Konto", "Bez1", "Bez2"};
constexpr int kWidths[] = {10, 40, 40};

QString TrimRight(const std::string& text) {
  QString s = QString::fromStdString(text);
  while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
  return s;
}

QString& Cell(TGruppeRow& row, int column) {
  return column == TGruppenModel::kGruppe ? row.konto
         : column == TGruppenModel::kBez1 ? row.bez1
                                          : row.bez2;
}

const QString& Cell(const TGruppeRow& row, int column) {
  return Cell(const_cast<TGruppeRow&>(row), column);
}

int16_t StatusOf(const TBTRVTable& table) {
  return table.Status() != 0 ? table.Status() : int16_t(-1);
}

struct NavText {
  TGruppen::Nav nav;
  const char* name;
  const char* caption;
  const char* hint;
};

const NavText kNavigator[] = {
    {TGruppen::Nav::First, "NavFirst", "|<", "Erster Datensatz"},
    {TGruppen::Nav::Prior, "NavPrior", "<", "Vorheriger Datensatz"},
    {TGruppen::Nav::Next, "NavNext", ">", "Nächster Datensatz"},
    {TGruppen::Nav::Last, "NavLast", ">|", "Letzter Datensatz"},
    {TGruppen::Nav::Insert, "NavInsert", "+", "Datensatz einfügen"},
    {TGruppen::Nav::Delete, "NavDelete", "-", "Datensatz löschen"},
    {TGruppen::Nav::Edit, "NavEdit", "^", "Datensatz bearbeiten"},
    {TGruppen::Nav::Post, "NavPost", "✓", "Datensatz speichern"},
};

}  // namespace

// ---------------------------------------------------------------- the grid's model

namespace masterdata {

TGruppenModel::TGruppenModel(TBTRVTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

int TGruppenModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int TGruppenModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant TGruppenModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::BackgroundRole && index.row() == pendingRow_) return kPendingColour;
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return Cell(rows_[size_t(index.row())], index.column());
}

QVariant TGruppenModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  static const char* const kHeads[] = {"Gruppe", "Bezeichnung 1", "Bezeichnung 2"};
  return section >= 0 && section < kColumns ? QString::fromLatin1(kHeads[section]) : QVariant();
}

Qt::ItemFlags TGruppenModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool TGruppenModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount()) return false;
  const QString text = value.toString().left(kWidths[index.column()]);
  TGruppeRow& row = rows_[size_t(index.row())];
  if (Cell(row, index.column()) == text) return true;
  if (pendingRow_ != index.row()) {
    // Another row still pending is the caller's to post first; it is not lost here.
    if (Pending()) return false;
    BeginPending(index.row());
  }
  Cell(row, index.column()) = text;
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kColumns - 1));
  return true;
}

void TGruppenModel::BeginPending(int row) {
  pendingRow_ = row;
  pendingNew_ = rows_[size_t(row)].position == 0;
  stored_ = rows_[size_t(row)];
}

void TGruppenModel::sort(int column, Qt::SortOrder order) {
  if (Pending() || column < 0 || column >= kColumns) return;
  emit layoutAboutToBeChanged();
  std::stable_sort(rows_.begin(), rows_.end(), [&](const TGruppeRow& a, const TGruppeRow& b) {
    const int c = QString::compare(Cell(a, column), Cell(b, column));
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
  });
  emit layoutChanged();
}

void TGruppenModel::ReadCurrent(TGruppeRow& row) {
  row.position = table_.GetPositionBookmark();
  row.konto = TrimRight(table_.FieldByName(kFields[0])->AsString());
  row.bez1 = TrimRight(table_.FieldByName(kFields[1])->AsString());
  row.bez2 = TrimRight(table_.FieldByName(kFields[2])->AsString());
}

void TGruppenModel::WriteCurrent(const TGruppeRow& row) {
  table_.FieldByName(kFields[0])->SetAsString(row.konto.toStdString());
  table_.FieldByName(kFields[1])->SetAsString(row.bez1.toStdString());
  table_.FieldByName(kFields[2])->SetAsString(row.bez2.toStdString());
}

int16_t TGruppenModel::Reload() {
  beginResetModel();
  rows_.clear();
  pendingRow_ = -1;
  int16_t status = 0;
  if (table_.Active()) {
    try {
      for (table_.First(); !table_.Eof(); table_.Next()) {
        TGruppeRow row;
        ReadCurrent(row);
        rows_.push_back(std::move(row));
      }
    } catch (const std::exception&) {
      status = StatusOf(table_);
    }
  }
  endResetModel();
  return status;
}

int TGruppenModel::InsertRow(int row) {
  if (Pending()) return pendingRow_;
  if (row < 0 || row > rowCount()) row = rowCount();
  beginInsertRows({}, row, row);
  rows_.insert(rows_.begin() + row, TGruppeRow{});
  endInsertRows();
  BeginPending(row);
  return row;
}

int16_t TGruppenModel::Post() {
  if (!Pending()) return 0;
  TGruppeRow& row = rows_[size_t(pendingRow_)];
  try {
    if (pendingNew_) {
      table_.Append();
    } else {
      if (!table_.GetDirect(row.position)) return StatusOf(table_);
      table_.Edit();
    }
    WriteCurrent(row);
    table_.Post();
  } catch (const std::exception&) {
    const int16_t status = StatusOf(table_);
    try {
      if (table_.State() == TDataSetState::dsInsert || table_.State() == TDataSetState::dsEdit)
        table_.Cancel();
    } catch (const std::exception&) {
    }
    return status;
  }
  try {
    ReadCurrent(row);
  } catch (const std::exception&) {
  }
  const int done = pendingRow_;
  pendingRow_ = -1;
  emit dataChanged(index(done, 0), index(done, kColumns - 1));
  return 0;
}

void TGruppenModel::Cancel() {
  if (!Pending()) return;
  const int row = pendingRow_;
  pendingRow_ = -1;
  if (pendingNew_) {
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    return;
  }
  rows_[size_t(row)] = stored_;
  emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

int16_t TGruppenModel::DeleteRow(int row) {
  if (row < 0 || row >= rowCount()) return 0;
  if (row == pendingRow_) {
    const bool fresh = pendingNew_;
    Cancel();
    if (fresh) return 0;
  }
  try {
    if (!table_.GetDirect(rows_[size_t(row)].position)) return StatusOf(table_);
    table_.Delete();
  } catch (const std::exception&) {
    return StatusOf(table_);
  }
  if (pendingRow_ > row) --pendingRow_;
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
  return 0;
}

}  // namespace masterdata

// ---------------------------------------------------------------- the window

TGruppen::TGruppen(TGruppenServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)), table_(std::make_unique<TBTRVTable>()) {
  setWindowFlags(Qt::Widget);
  setObjectName(QStringLiteral("Gruppen"));
  setWindowTitle(kCaption);
  setMinimumSize(581, 250);
  if (!services_.SettingsIniFile.isEmpty()) {
    position_ = new TFormPosition(this);
    position_->setObjectName(QStringLiteral("FormPosition1"));
    position_->SetIniFileName(services_.SettingsIniFile);
    position_->SetBereich(kPlacementSection);
  }
  table_->SetLockFlags(tfSingleLock);

  QToolBar* toolbar = masterdata::AddControlToolbar(this, QStringLiteral("Steuerung ") + kCaption);
  ausgabe_ = toolbar->addAction(QStringLiteral("&Ausgabe"));
  ausgabe_->setObjectName(QStringLiteral("T_Button_Ausgabe"));
  ausgabe_->setToolTip(QStringLiteral("Listen drucken"));
  ausgabe_->setStatusTip(QStringLiteral("Listen drucken"));
  ausgabe_->setEnabled(bool(services_.ListPrint));
  connect(ausgabe_, &QAction::triggered, this, [this] {
    if (services_.ListPrint) services_.ListPrint(this);
  });
  masterdata::AddToolbarFiller(toolbar, QStringLiteral("T_Button_Leer"));
  beenden_ = toolbar->addAction(QStringLiteral("Be&enden"));
  beenden_->setObjectName(QStringLiteral("T_Button_Beenden"));
  connect(beenden_, &QAction::triggered, this, [this] {
    // The focus leaves the grid first, which ends an unposted edit.
    if (QWidget* w = QApplication::focusWidget(); w && InGrid(w)) w->clearFocus();
    model_->Cancel();
    close();
  });

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  grid_ = new QTableView(central);
  grid_->setObjectName(QStringLiteral("GruppenGrid"));
  model_ = new TGruppenModel(*table_, grid_);
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                         QAbstractItemView::DoubleClicked);
  grid_->setTabKeyNavigation(true);
  grid_->horizontalHeader()->setSectionsClickable(true);
  grid_->horizontalHeader()->setSortIndicatorShown(true);
  grid_->horizontalHeader()->setSortIndicator(TGruppenModel::kGruppe, Qt::AscendingOrder);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setColumnWidth(0, 100);
  grid_->setColumnWidth(1, 220);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->installEventFilter(this);
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (!PostPending()) return;
    model_->sort(column, Qt::AscendingOrder);
    grid_->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
  });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, &TGruppen::RowLeft);
  connect(qApp, &QApplication::focusChanged, this, &TGruppen::FocusChanged);
  layout->addWidget(grid_, 1);
  BuildNavigator(central);
  layout->addWidget(navigator_);
  setCentralWidget(central);
}

TGruppen::~TGruppen() {
  disconnect(qApp, nullptr, this, nullptr);
  try {
    if (table_->Active()) table_->Close();
  } catch (const std::exception&) {
  }
}

void TGruppen::BuildNavigator(QWidget* parent) {
  navigator_ = new QToolBar(parent);
  navigator_->setObjectName(QStringLiteral("DBNavigator1"));
  navigator_->setMovable(false);
  for (const NavText& n : kNavigator) {
    QAction* action = navigator_->addAction(QString::fromUtf8(n.caption));
    action->setObjectName(QLatin1String(n.name));
    action->setToolTip(QString::fromUtf8(n.hint));
    const Nav nav = n.nav;
    connect(action, &QAction::triggered, this, [this, nav] { Navigate(nav); });
    nav_[nav] = action;
  }
}

QAction* TGruppen::NavAction(Nav nav) const {
  const auto it = nav_.find(nav);
  return it == nav_.end() ? nullptr : it->second;
}

void TGruppen::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  FormShow();
}

void TGruppen::FormShow() {
  if (position_) position_->RestorePosition();
  try {
    if (!services_.DataModule || !services_.DefineTable)
      throw std::runtime_error("Die Kalkulationsgruppen können nicht geöffnet werden.");
    if (table_->FieldDefs().Count() == 0) services_.DefineTable("GRP_Table", *table_);
    table_->SetTableName("WR_GRP_1.DAT");
    table_->SetConvertStrings(TConvertStrings::csConvertOEM);
    opened_ = services_.DataModule->OpenTable(kTableCalcGroup, *table_);
    if (opened_) table_->SetIndexFieldNames("Konto");
  } catch (const std::exception& e) {
    opened_ = false;
    masterdata::Error(kCaption, QString::fromUtf8(e.what()));
  }
  if (opened_) {
    if (const int16_t status = model_->Reload(); status != 0)
      masterdata::Error(kCaption,
                        QStringLiteral("Daten konnten nicht gelesen werden (%1).").arg(status));
  }
  const bool readOnly = services_.ReadOnlyRights && services_.ReadOnlyRights();
  grid_->setEnabled(opened_ && !readOnly);
  navigator_->setEnabled(opened_ && !readOnly);
  if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
}

void TGruppen::closeEvent(QCloseEvent* event) {
  model_->Cancel();
  try {
    if (table_->Active()) table_->Close();
  } catch (const std::exception& e) {
    masterdata::Error(kCaption, QString::fromUtf8(e.what()));
  }
  opened_ = false;
  if (position_) position_->SavePosition();
  QMainWindow::closeEvent(event);
}

bool TGruppen::PostPending() {
  if (!model_->Pending()) return true;
  const int16_t status = model_->Post();
  if (status == 0) return true;
  if (status == kDuplicateKey)
    masterdata::Warn(kCaption, kExists);
  else
    masterdata::Error(kCaption,
                      QStringLiteral("Daten konnten nicht gespeichert werden (%1).").arg(status));
  return false;
}

void TGruppen::RowLeft(const QModelIndex& current, const QModelIndex& previous) {
  if (returning_ || !model_->Pending() || !previous.isValid()) return;
  const int pending = model_->PendingRow();
  if (previous.row() != pending || current.row() == pending) return;
  if (PostPending()) return;
  // The refused row stays in editing: the grid goes back to it once this move is done.
  const int column = previous.column();
  QTimer::singleShot(0, this, [this, column] {
    if (!model_->Pending()) return;
    returning_ = true;
    grid_->setCurrentIndex(model_->index(model_->PendingRow(), column));
    returning_ = false;
  });
}

bool TGruppen::InGrid(const QWidget* widget) const {
  return widget && (widget == grid_ || grid_->isAncestorOf(widget));
}

void TGruppen::FocusChanged(QWidget* old, QWidget* now) {
  // Leaving the grid for another control drops what was not posted; the navigator posts itself.
  if (!InGrid(old) || !now || InGrid(now) || navigator_->isAncestorOf(now)) return;
  if (!isAncestorOf(now)) return;
  model_->Cancel();
}

void TGruppen::GoToRow(int row, bool edit) {
  if (row < 0 || row >= model_->rowCount()) return;
  const int column = std::max(grid_->currentIndex().column(), 0);
  grid_->setCurrentIndex(model_->index(row, column));
  if (edit) grid_->edit(model_->index(row, column));
}

void TGruppen::Navigate(Nav nav) {
  if (!opened_) return;
  const int current = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : -1;
  switch (nav) {
    case Nav::First:
      GoToRow(0, false);
      break;
    case Nav::Prior:
      GoToRow(std::max(current - 1, 0), false);
      break;
    case Nav::Next:
      GoToRow(std::min(current + 1, model_->rowCount() - 1), false);
      break;
    case Nav::Last:
      GoToRow(model_->rowCount() - 1, false);
      break;
    case Nav::Insert: {
      if (!PostPending()) return;
      const int row = model_->InsertRow(current);
      grid_->setCurrentIndex(model_->index(row, 0));
      grid_->edit(model_->index(row, 0));
      break;
    }
    case Nav::Delete:
      DeleteCurrent();
      break;
    case Nav::Edit:
      GoToRow(current, true);
      break;
    case Nav::Post:
      PostPending();
      break;
  }
}

void TGruppen::DeleteCurrent() {
  const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : -1;
  if (row < 0) return;
  if (!masterdata::AskWarning(kCaption, QStringLiteral("Datensatz löschen?"))) return;
  if (const int16_t status = model_->DeleteRow(row); status != 0)
    masterdata::Error(kCaption,
                      QStringLiteral("Daten konnten nicht gelöscht werden (%1).").arg(status));
}

bool TGruppen::eventFilter(QObject* watched, QEvent* event) {
  // Keys typed into a cell editor go to the editor, not here.
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Insert) {
      Navigate(Nav::Insert);
      return true;
    }
    if (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier) {
      Navigate(Nav::Delete);
      return true;
    }
    if (key->key() == Qt::Key_Escape && model_->Pending()) {
      model_->Cancel();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}
