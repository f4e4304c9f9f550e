#include "masterdata/forms/LiefPreis.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

#include "Controll.h"
#include "FormPosi.h"
#include "MessageService.h"
#include "VAccess.h"
#include "masterdata/forms/GridCells.h"

using masterdata::SupplierPriceList;

namespace {

const QString kCaption = QStringLiteral("Lieferantenpreise");

// A hint "short|long": the tool tip and the status tip.
void SetHint(QWidget* widget, const QString& hint) {
  const qsizetype bar = hint.indexOf(u'|');
  widget->setToolTip(bar < 0 ? hint : hint.left(bar));
  widget->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption,
                    const QString& hint) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  button->setDefault(false);
  if (!hint.isEmpty()) SetHint(button, hint);
  return button;
}

bool IsPrice(int column) {
  return column >= SupplierPriceList::kListPrice && column <= SupplierPriceList::kPurchasePrice;
}

}  // namespace

// ---------------------------------------------------------------- the grid

// The grid reports its keys before it handles them and the row the cursor left after its own
// editor has been committed.
class TLief_Preis::GridView : public masterdata::TKeyReportingTable {
 public:
  using TKeyReportingTable::TKeyReportingTable;
};

// Tells the dialog when a cell editor opens, and can end a running edit.
class TLief_Preis::EditDelegate : public masterdata::TEndableDelegate {
 public:
  using TEndableDelegate::TEndableDelegate;

  std::function<void(const QModelIndex&)> OnEditorOpened;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    if (OnEditorOpened) OnEditorOpened(index);
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      static const int kWidths[] = {15, 40, 20, 20, 20, 20, 15, 3, 5, 10};
      line->setMaxLength(kWidths[index.column()]);
      if (IsPrice(index.column())) line->setAlignment(Qt::AlignRight);
    }
    Remember(editor);
    return editor;
  }
};

// ---------------------------------------------------------------- the model

TLiefPreisModel::TLiefPreisModel(SupplierPriceList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {}

int TLiefPreisModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int TLiefPreisModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : SupplierPriceList::kColumns;
}

QVariant TLiefPreisModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return list_.CellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
      return IsPrice(index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::BackgroundRole:
      return list_.ArmedRow() == index.row() ? QVariant(QColor(Qt::red)) : QVariant();
  }
  return {};
}

bool TLiefPreisModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.row() >= rows_) return false;
  const bool taken = list_.CellLeft(index.row(), index.column(), value.toString());
  // The price rules change the row's other cells too.
  emit dataChanged(this->index(index.row(), 0),
                   this->index(index.row(), SupplierPriceList::kColumns - 1));
  return taken;
}

Qt::ItemFlags TLiefPreisModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (list_.Editable()) flags |= Qt::ItemIsEditable;
  return flags;
}

QVariant TLiefPreisModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  return SupplierPriceList::ColumnHeader(list_.Mode(), section);
}

void TLiefPreisModel::Refresh() {
  const int rows = list_.Editable() ? SupplierPriceList::kPageRows : list_.RowsRead();
  if (rows != rows_) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
    return;
  }
  if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, SupplierPriceList::kColumns - 1));
  emit headerDataChanged(Qt::Horizontal, 0, SupplierPriceList::kColumns - 1);
}

// ---------------------------------------------------------------- the dialog

TLief_Preis::TLief_Preis(TLiefPreisServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  if (!services_.Controll)
    throw std::invalid_argument("TLief_Preis needs the service object to open its tables");
  setObjectName(QStringLiteral("Lief_Preis"));
  setWindowTitle(kCaption);
  setMinimumSize(kMinWidth, kMinHeight);
  resize(930, 440);
  position_ = new TFormPosition(this);
  position_->SetIniFileName(services_.SettingsIniFile);
  position_->SetBereich(QStringLiteral("Lief_Preis"));

  lip_ = std::make_unique<TVAccess>("VA_LIP");
  lip_->SetTableName("LIP_Table");
  mat_ = std::make_unique<TVAccess>("VA_MAT");
  mat_->SetTableName("MAT_Table");
  opened_ = services_.Controll->OpenTable(kTableSupplierPrice, *lip_);
  opened_ = services_.Controll->OpenTable(kTableMaterial, *mat_) && opened_;
  masterdata::SupplierPriceQuestions& questions = *this;
  list_ = std::make_unique<SupplierPriceList>(*lip_, *mat_, services_.Firm, questions);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  grid_ = new GridView(this);
  grid_->setObjectName(QStringLiteral("LiefTable"));
  model_ = new TLiefPreisModel(*list_, grid_);
  grid_->setModel(model_);
  delegate_ = new EditDelegate(grid_);
  grid_->setItemDelegate(delegate_);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->setDefaultSectionSize(20);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid_->horizontalHeader()->setStretchLastSection(true);
  {
    static const int kColumnWidths[] = {75, 180, 70, 68, 68, 70, 110, 72, 72, 80};
    for (int c = 0; c < SupplierPriceList::kColumns; ++c)
      grid_->setColumnWidth(c, kColumnWidths[c]);
  }
  SetHint(grid_, SupplierPriceList::kGridHint);
  grid_->OnKey = [this](QKeyEvent* event) { return GridKey(event); };
  grid_->OnCurrentChanged = [this](const QModelIndex& current, const QModelIndex& previous) {
    CurrentChanged(current, previous);
  };
  delegate_->OnEditorOpened = [this](const QModelIndex& index) { EditorOpened(index); };
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex&) {
    if (!list_->Editable()) Uebernehmen();
  });
  layout->addWidget(grid_, 1);

  // The bottom panel: assignment, search and its panel at the left, the way out at the right.
  auto* bottom = new QFrame(this);
  bottom->setObjectName(QStringLiteral("PanelUnten"));
  auto* row = new QHBoxLayout(bottom);
  row->setContentsMargins(4, 4, 4, 4);
  neueZuweisung_ = Button(bottom, "BNeueZuweisung", QStringLiteral("Neue Zuweisung"), {});
  suchen_ = Button(bottom, "BSuchen", QStringLiteral("&Suchen"), {});
  searchPanel_ = new QFrame(bottom);
  searchPanel_->setObjectName(QStringLiteral("PanelSuchen"));
  searchPanel_->setAutoFillBackground(true);
  {
    QPalette yellow = searchPanel_->palette();
    yellow.setColor(QPalette::Window, QColor(Qt::yellow));
    searchPanel_->setPalette(yellow);
  }
  auto* search = new QHBoxLayout(searchPanel_);
  search->setContentsMargins(4, 2, 4, 2);
  const auto searchField = [&](const char* name, const QString& label, const QString& hint) {
    auto* caption = new QLabel(label, searchPanel_);
    auto* edit = new QLineEdit(searchPanel_);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(15);
    edit->setFixedWidth(130);
    SetHint(edit, hint);
    edit->installEventFilter(this);
    caption->setBuddy(edit);
    search->addWidget(caption);
    search->addWidget(edit);
    return edit;
  };
  articleSearch_ = searchField("EditArtikelnr", QStringLiteral("Artikelnr.:"),
                               QStringLiteral("Bitte die Artikelnummer angeben!"));
  orderSearch_ = searchField("EditBestellnr", QStringLiteral("Bestellnr.:"),
                             QStringLiteral("Bitte die Bestellnummer angeben!"));
  row->addWidget(neueZuweisung_);
  row->addWidget(suchen_);
  row->addWidget(searchPanel_);
  row->addStretch(1);
  beenden_ = Button(bottom, "BBeenden", QStringLiteral("B&eenden"),
                    QStringLiteral("Lieferantenpreise beenden!"));
  uebernehmen_ =
      Button(bottom, "BUebernehmen", QStringLiteral("&Übernehmen"),
             QStringLiteral("Lieferant übernehmen!|Lieferant als Hauptlieferant übernehmen!"));
  row->addWidget(beenden_);
  row->addWidget(uebernehmen_);
  layout->addWidget(bottom);

  connect(beenden_, &QPushButton::clicked, this, &TLief_Preis::Beenden);
  connect(uebernehmen_, &QPushButton::clicked, this, &TLief_Preis::Uebernehmen);
  connect(neueZuweisung_, &QPushButton::clicked, this, &TLief_Preis::NeueZuweisung);
  connect(suchen_, &QPushButton::clicked, this, &TLief_Preis::Suchen);
  searchPanel_->hide();
  neueZuweisung_->hide();
}

TLief_Preis::~TLief_Preis() = default;

QTableView* TLief_Preis::Grid() const {
  return grid_;
}

int TLief_Preis::Init(const masterdata::TLiefPreisInit& init) {
  if (!opened_) return -1;
  const int read = list_->Init(init);
  model_->Refresh();
  return read;
}

void TLief_Preis::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  position_->RestorePosition();
  searchPanel_->hide();
  suchen_->hide();
  neueZuweisung_->hide();
  if (list_->Mode() == 1) {
    uebernehmen_->hide();
    suchen_->show();
  }
  list_->Show();
  SetLiefTable_Options();
  Sync();
  grid_->setFocus();
}

void TLief_Preis::SetLiefTable_Options() {
  if (list_->Editable()) {
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                           QAbstractItemView::SelectedClicked);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  } else {
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  }
}

void TLief_Preis::Sync() {
  syncing_ = true;
  model_->Refresh();
  const bool armed = list_->DeleteArmed();
  if (armed) {
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    QPalette red = grid_->palette();
    red.setColor(QPalette::Highlight, QColor(Qt::red));
    grid_->setPalette(red);
  } else {
    SetLiefTable_Options();
    grid_->setPalette(QPalette());
  }
  if (model_->rowCount() > 0) {
    const QModelIndex cursor = model_->index(list_->CursorRow(), list_->CursorColumn());
    if (cursor.isValid()) {
      grid_->setCurrentIndex(cursor);
      grid_->scrollTo(cursor);
    }
    if (armed) grid_->selectRow(list_->ArmedRow());
  }
  SetHint(grid_, list_->GridHint());
  neueZuweisung_->setVisible(shown_ && list_->Editable() && list_->Row(list_->CursorRow()).Empty());
  syncing_ = false;
}

int TLief_Preis::CursorRow() const {
  const QModelIndex current = grid_->currentIndex();
  return current.isValid() ? current.row() : list_->CursorRow();
}

void TLief_Preis::CurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (syncing_ || closing_) return;
  if (previous.isValid() && current.row() != previous.row()) {
    list_->LeaveRow(previous.row());
    if (current.isValid()) list_->SetCursor(current.row(), current.column());
    Sync();
    return;
  }
  if (current.isValid()) list_->SetCursor(current.row(), current.column());
}

void TLief_Preis::EditorOpened(const QModelIndex& index) {
  list_->SetCursor(index.row(), index.column());
  list_->BeginEditRow(index.row());
}

bool TLief_Preis::GridKey(QKeyEvent* event) {
  const int key = event->key();
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const int row = CursorRow();
  if (list_->DeleteArmed() && key != Qt::Key_Delete) {
    list_->Disarm();
    Sync();
  }
  const bool editable = list_->Editable();
  switch (key) {
    case Qt::Key_Delete:
      if (!editable) return false;
      list_->SetCursor(row, grid_->currentIndex().column());
      list_->DeleteARow(row);
      Sync();
      return true;
    case Qt::Key_Insert:
      if (!editable) return false;
      list_->InsertARow(row);
      Sync();
      return true;
    case Qt::Key_F2:
      if (editable) Zuweisen();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      const masterdata::TLiefPreisRow& r = list_->Row(row);
      if (editable && !r.articleNo.trimmed().isEmpty() && !r.supplierNo.trimmed().isEmpty())
        Uebernehmen();
      return true;
    }
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
      if (!shift) return false;
      list_->SetCursor(row, grid_->currentIndex().column());
      if (key == Qt::Key_PageDown ? list_->NextPage() : list_->PreviousPage()) Sync();
      return true;
    case Qt::Key_Escape:
      Beenden();
      return true;
  }
  return false;
}

void TLief_Preis::Zuweisen() {
  if (!list_->Editable()) return;
  const int row = CursorRow();
  if (list_->Mode() == 0) {
    if (!services_.ChooseSupplier) return;
    if (const auto supplier = services_.ChooseSupplier(this)) list_->KreZuweisen(row, *supplier);
  } else {
    if (!services_.ChooseMaterial) return;
    if (const auto material = services_.ChooseMaterial(this)) list_->MatZuweisen(row, *material);
  }
  list_->SetCursor(row, -1);
  Sync();
}

void TLief_Preis::NeueZuweisung() {
  if (!list_->Editable()) return;
  const bool chooser =
      list_->Mode() == 0 ? bool(services_.ChooseSupplier) : bool(services_.ChooseMaterial);
  if (!chooser) return;
  delegate_->EndEdit();
  list_->MarkNewAssignment(CursorRow());
  Zuweisen();
}

void TLief_Preis::Suchen() {
  if (list_->Mode() != 1) return;
  suchen_->hide();
  searchPanel_->show();
  articleSearch_->clear();
  orderSearch_->clear();
  articleSearch_->setFocus();
}

void TLief_Preis::CloseSearchPanel() {
  searchPanel_->hide();
  suchen_->show();
  grid_->setFocus();
}

bool TLief_Preis::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || (watched != articleSearch_ && watched != orderSearch_))
    return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Escape) {
    CloseSearchPanel();
    return true;
  }
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  if (watched == articleSearch_)
    list_->SearchArticle(articleSearch_->text());
  else
    list_->SearchOrderNumber(orderSearch_->text());
  CloseSearchPanel();
  Sync();
  return true;
}

void TLief_Preis::Uebernehmen() {
  list_->SetInterface(CursorRow());
  done(QDialog::Accepted);
}

void TLief_Preis::Beenden() {
  list_->ClearChoice();
  done(QDialog::Rejected);
}

void TLief_Preis::reject() {
  Beenden();
}

void TLief_Preis::done(int result) {
  if (!closing_) {
    closing_ = true;
    delegate_->EndEdit();
    list_->Close();
    if (shown_) position_->SavePosition();
  }
  QDialog::done(result);
}

bool TLief_Preis::Ask(const QString& text) {
  const MessageAnswer preset =
      text == SupplierPriceList::kAskDelete ? MessageAnswer::No : MessageAnswer::Yes;
  return CurrentMessageService().Ask(MessageKind::Question, kCaption, text, MessageButtons::YesNo,
                                     preset) == MessageAnswer::Yes;
}

void TLief_Preis::Warn(const QString& text) {
  CurrentMessageService().Show(MessageKind::Warning, kCaption, text);
}

masterdata::TLiefPreisResult ShowSupplierPrices(QWidget* parent, const TLiefPreisServices& services,
                                                const masterdata::TLiefPreisInit& init) {
  TLief_Preis dialog(services, parent);
  if (dialog.Init(init) != -1) dialog.exec();
  return dialog.Result();
}
