// The container: its table model and view, adding, editing, deleting and the take-over.
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>

#include "FieldNumbers.h"
#include "MessageService.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "search/forms/PageSearcher.h"

namespace {

QString Formatted(const char* picture, double value) {
  return QString::fromStdString(vaccess_text::FormatFloat(picture, value));
}

// The quantity is typed as a German number text, with as many decimals as the user likes: the
// model rounds it for the row's unit.
class TQuantityDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The stock editor for a double is a spin box limited to two decimals, which could not take
  // 1.125. A plain line edit passes the typed text on whole, and the parsing waits until
  // setModelData.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex&) const override {
    auto* edit = new QLineEdit(parent);
    edit->setAlignment(Qt::AlignRight);
    return edit;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // The editor starts from the raw quantity under EditRole, not from the cell's display text,
    // and without padding zeros: 2.5 opens with one decimal although the cell shows three.
    const double value = index.data(Qt::EditRole).toDouble();
    static_cast<QLineEdit*>(editor)->setText(Formatted("0.###", value));
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    double value = 0;
    const QString text = static_cast<QLineEdit*>(editor)->text().trimmed();
    // Text that does not parse never reaches the model, so the row keeps its old quantity and no
    // message appears.
    if (controll::ParseNumberText(text.toStdString(), &value))
      model->setData(index, value, Qt::EditRole);
  }
};

}  // namespace

// ---------------------------------------------------------------- the model

TPageContainerModel::TPageContainerModel(TPageContainer& container, QObject* parent)
    : QAbstractTableModel(parent), container_(container) {}

int TPageContainerModel::rowCount(const QModelIndex& parent) const {
  // The table is flat, so a valid parent has no children. The count is read live from the
  // container: whoever changes the container directly must call Reset, or the views keep row
  // numbers that no longer fit.
  return parent.isValid() ? 0 : container_.Count();
}

int TPageContainerModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant TPageContainerModel::data(const QModelIndex& index, int role) const {
  // A view may still ask for a row that the container has already dropped; such an index gets an
  // empty value instead of reading past the end.
  if (!index.isValid() || index.row() >= container_.Count()) return {};
  const TContainerRow& row = container_.Row(index.row());
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      switch (column) {
        case Typ:
          return QString(QChar::fromLatin1(row.Art));
        case Konto:
          return row.Nummer;
        case Name:
          return row.Name;
        case Einheit:
          return row.Einheit;
        case Menge:
          return Formatted("#,##0.000", row.Menge);
        case EPreis:
          return Formatted("#,##0.00", row.EPreis);
        case Verkauf:
          return Formatted("#,##0.00", row.Verkauf);
      }
      return {};
    case Qt::EditRole:
      // Only the quantity has a raw edit value. The other columns answer with their display text,
      // prices included, so code that needs a price as a number must take it from the container
      // row.
      return column == Menge ? QVariant(row.Menge) : data(index, Qt::DisplayRole);
    case Qt::TextAlignmentRole:
      return column >= Menge ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::ForegroundRole:
      // A negative unit price is signalled on the quantity cell, not on the price cell.
      if (column == Menge && row.EPreis < 0) return QColor(Qt::red);
      return {};
    case Qt::BackgroundRole:
      if (index.row() == marked_) return QColor(Qt::red);
      return {};
    default:
      return {};
  }
}

bool TPageContainerModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.column() != Menge) return false;
  // SetQuantity may store something other than what was typed: a quantity that comes out 0 is kept
  // as 1 and reported with false. The change is announced first, so the cell already has the
  // stored value when OnZeroQuantity shows its message.
  const bool kept = container_.SetQuantity(index.row(), value.toDouble());
  emit dataChanged(index, index);
  if (!kept && OnZeroQuantity) OnZeroQuantity();
  return true;
}

QVariant TPageContainerModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  static const char* const kHeads[] = {"Typ",     "Konto",  "Name / Bezeichnung", "Einh.", "Menge",
                                       "E-Preis", "Verkauf"};
  return section >= 0 && section < ColumnCount ? QString::fromUtf8(kHeads[section]) : QVariant();
}

Qt::ItemFlags TPageContainerModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Drop is enabled in each column, because a drop counts for the whole row under the pointer,
  // whichever cell it hits.
  Qt::ItemFlags flags =
      Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  if (index.column() == Menge) flags |= Qt::ItemIsEditable;
  return flags;
}

QStringList TPageContainerModel::mimeTypes() const {
  return {QLatin1String(kMimeType)};
}

QMimeData* TPageContainerModel::mimeData(const QModelIndexList& indexes) const {
  if (indexes.isEmpty()) return nullptr;
  auto* mime = new QMimeData;
  // The payload is just the row number as decimal text, for example "3", not the record. It means
  // something only for this model and only while the rows stay in place during the drag.
  mime->setData(QLatin1String(kMimeType), QByteArray::number(indexes.front().row()));
  return mime;
}

void TPageContainerModel::SetMarkedRow(int row) {
  if (row == marked_) return;
  const int old = marked_;
  marked_ = row;
  // Both the row that loses the mark and the one that gains it are repainted. The range check
  // covers -1 and an old mark whose row has since been removed.
  for (int r : {old, row})
    if (r >= 0 && r < container_.Count())
      emit dataChanged(index(r, 0), index(r, ColumnCount - 1), {Qt::BackgroundRole});
}

void TPageContainerModel::Reset() {
  beginResetModel();
  // The mark is a row number, not a record. After an outside change it could point at another
  // record, which the next delete would then remove without the first, marking step.
  marked_ = -1;
  endResetModel();
}

void TPageContainerModel::SwapRows(int a, int b) {
  if (a == b || a < 0 || b < 0 || a >= container_.Count() || b >= container_.Count()) return;
  container_.Swap(a, b);
  // The mark would otherwise stay on the row number and so move to the other record.
  marked_ = -1;
  // One rectangle from the smaller to the larger row covers both: swapping 5 and 2 announces rows
  // 2 to 5. The model index needs top-left before bottom-right, hence min and max.
  emit dataChanged(index(std::min(a, b), 0), index(std::max(a, b), ColumnCount - 1));
}

// ---------------------------------------------------------------- the table

TPageContainerTable::TPageContainerTable(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setWordWrap(true);
  setDragEnabled(true);
  setAcceptDrops(true);
  // Drag events reach an item view through its viewport, so the viewport must accept drops too.
  viewport()->setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setDropIndicatorShown(true);
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(false);
  // The table owns the delegate as its parent; setItemDelegateForColumn does not take ownership.
  setItemDelegateForColumn(TPageContainerModel::Menge, new TQuantityDelegate(this));
}

void TPageContainerTable::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(QLatin1String(TPageContainerModel::kMimeType)))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TPageContainerTable::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasFormat(QLatin1String(TPageContainerModel::kMimeType)))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TPageContainerTable::dropEvent(QDropEvent* event) {
  auto* model = qobject_cast<TPageContainerModel*>(this->model());
  const QByteArray data = event->mimeData()->data(QLatin1String(TPageContainerModel::kMimeType));
  bool ok = false;
  const int from = data.toInt(&ok);
  const QModelIndex target = indexAt(event->position().toPoint());
  // Data of another format converts to no number and leaves ok false; a drop below the last row or
  // beside the cells gives an invalid target. Either way nothing is exchanged. A source row out of
  // range is caught later, by SwapRows.
  if (!model || !ok || !target.isValid()) {
    event->ignore();
    return;
  }
  model->SwapRows(from, target.row());
  event->acceptProposedAction();
  // The current cell follows the dragged record to its new row, on the editable column, so a
  // quantity can be typed at once.
  setCurrentIndex(model->index(target.row(), TPageContainerModel::Menge));
}

void TPageContainerTable::startDrag(Qt::DropActions) {
  const QModelIndex index = currentIndex();
  if (!index.isValid()) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(model()->mimeData({index}));
  // The drop exchanged the rows; unlike the view's own drag, nothing is removed or cleared after.
  drag->exec(Qt::MoveAction);
}

// ---------------------------------------------------------------- the window's container

bool TPageSearcher::AddToContainer(char kind, uint32_t position) {
  // Checked before the read, so a full container leaves the kind's view on the record it holds.
  if (container_.Full()) {
    CurrentMessageService().Show(
        MessageKind::Error, QStringLiteral("Werkora"),
        QStringLiteral("Die maximale Anzahl an Positionen im Container ist erreicht."));
    return false;
  }
  if (!CatalogueKind(kind)) return false;
  if (!ReadRecord(kind, position, true)) return false;
  // RowOf takes its values from the view, so it must directly follow the successful ReadRecord.
  // When that read fails, ReadRecord has already shown the message.
  container_.Add(TPageContainer::RowOf(kind, View(kind), position));
  ContainerChanged();
  return true;
}

void TPageSearcher::ContainerChanged() {
  // Must run after each add, remove or clear done on container_ itself: it brings the table, both
  // tab captions and the take-over button in line. The model reset also drops the table's current
  // cell, which ContainerDelete therefore sets again.
  containerModel_->Reset();
  const QString caption = TPageContainer::Caption(container_.Count());
  keyPages_->setTabText(ConPage, caption);
  fragPages_->setTabText(ConPage, caption);
  buttonGetData_->setEnabled(!container_.Empty());
}

void TPageSearcher::ContainerDelete() {
  const QModelIndex current = containerTable_->currentIndex();
  if (!current.isValid()) return;
  const int row = current.row();
  // Deleting takes two steps on the same row: the first call only marks it red, the second removes
  // it. A call on another row moves the mark there and removes nothing.
  if (containerModel_->MarkedRow() != row) {
    containerModel_->SetMarkedRow(row);
    return;
  }
  container_.Remove(row);
  ContainerChanged();
  // The current cell stays at the same height, or goes to the new last row. With 4 rows and row 3
  // deleted, 3 remain and min(3, 2) selects row 2, so repeated deleting needs no new click.
  if (container_.Count() > 0)
    containerTable_->setCurrentIndex(
        containerModel_->index(std::min(row, container_.Count() - 1), TPageContainerModel::Menge));
}

QString TPageSearcher::MarkedListText(char kind, const QString& text, const QString& ident) const {
  // Only text with a tab is marked; other text comes back unchanged even when ident is in the
  // container.
  if (text.contains(u'\t') && container_.Contains(kind, ident))
    return QStringLiteral("*** ") + text;
  return text;
}

void TPageSearcher::TakeOverContainer() {
  Uebernommen = true;
  // Keeps the user from clicking or typing in the window while the caller's handler works, for
  // instance when that handler runs an event loop of its own. Every path through the loop must
  // reach the setEnabled(true) below.
  setEnabled(false);
  takeOverBar_->setRange(0, container_.Count());
  takeOverBar_->setValue(0);
  takeOverBar_->show();
  takeOverBar_->raise();
  // The handler may change the container; the rows go over as they stood.
  const std::vector<TContainerRow> rows = container_.Rows();
  int done = 0;
  for (const TContainerRow& row : rows) {
    // A row without a position names no catalogue record, so it is not handed over or counted, but
    // it still advances the bar, whose range is the full row count.
    if (row.Position != 0) {
      TUebernahme record;
      record.Art = row.Art;
      record.Nummer = row.Nummer;
      record.Menge = row.Menge;
      record.Position = row.Position;
      record.PosNrAn = buttonPosNr_->isChecked();
      // Counted before the call, so a handler that reads AnzahlUebernommen from the sender finds
      // its own record included.
      ++AnzahlUebernommen;
      if (OnUebernahme) OnUebernahme(*this, record);
    }
    takeOverBar_->setValue(++done);
  }
  // Clears everything, including rows the handler added to the container during the loop.
  container_.Clear();
  ContainerChanged();
  takeOverBar_->hide();
  setEnabled(true);
  // Called after the clearing, so that the key page is set up against the empty container and not
  // against the rows just handed over.
  if (!fragmentOn_) PageChange(keyPages_->currentIndex());
}
