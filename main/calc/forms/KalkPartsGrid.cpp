/*
 * Turns grid actions into calls on a PartsList and then shows the result. Row operations take the
 * row from the view's current cell, let the list do the work, and mostly end in ShowArmed or a
 * model refresh, because the list itself is not seen to notify the view here. The armed row is
 * state held in the list; the operations that insert, dissolve or import clear it first, while
 * DeleteRow passes it on. List rows count from 1 and view rows from 0, with the shift made in
 * ActiveRow and SetActiveCell.
 */
#include "calc/forms/KalkPartsGrid.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>

#include "GetFir_Para.h"
#include "MessageService.h"
#include "calc/core/KalkRow.h"
#include "calc/core/PartsList.h"
#include "calc/forms/KalkGridModel.h"

namespace calc {

PartsGrid::PartsGrid(QTableView* grid, PartsList& list, QObject* parent,
                     std::function<void(bool ended)> editState)
    : grid_(grid), list_(list) {
  // Model and delegate are children of parent and are not freed by this class; both keep working
  // on the same list.
  model_ = new KalkGridModel(list_, parent);
  delegate_ = new KalkCellDelegate(list_, *model_, parent);
  delegate_->ShowMessage = [](const QString& text) {
    CurrentMessageService().Show(MessageKind::Information, QStringLiteral("Kalkulation"), text);
  };
  delegate_->EditState = std::move(editState);
  grid_->setModel(model_);
  grid_->setItemDelegate(delegate_);
  const auto columns = list_.Columns();
  // Widths come after setModel, because the header has no sections to resize before it has a
  // model.
  for (size_t c = 0; c < columns.size(); ++c) grid_->setColumnWidth(int(c), columns[c].Width);
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
}

PartsGrid::~PartsGrid() {
  // grid_ is a QPointer, so it reads null when the view was deleted first.
  if (grid_) grid_->setModel(nullptr);
}

QTableView* PartsGrid::NewView(QWidget* parent, QObject* filter) {
  auto* grid = new QTableView(parent);
  grid->setObjectName(QStringLiteral("OvcTable1"));
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->verticalHeader()->setDefaultSectionSize(18);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid->setTabKeyNavigation(true);
  grid->installEventFilter(filter);
  grid->viewport()->installEventFilter(filter);
  return grid;
}

int PartsGrid::ActiveRow() const {
  const QModelIndex index = grid_->currentIndex();
  // View row 4 is list row 5. Without a current cell the answer is row 1, so operations then act
  // on the first row.
  return index.isValid() ? index.row() + 1 : 1;
}

int PartsGrid::ActiveColumn() const {
  const QModelIndex index = grid_->currentIndex();
  return index.isValid() ? index.column() : 0;
}

void PartsGrid::SetActiveCell(int row, int column) {
  grid_->setCurrentIndex(model_->index(row - 1, column));
}

void PartsGrid::ShowArmed() {
  grid_->setSelectionBehavior(list_.ArmedRow() != 0 ? QAbstractItemView::SelectRows
                                                    : QAbstractItemView::SelectItems);
  model_->Refresh();
}

void PartsGrid::CommitEdit() {
  if (!delegate_->Editing()) return;
  // The open editor is the view's focus proxy while it edits: hand its value over and close it.
  if (QWidget* editor = grid_->findChild<QWidget*>(QStringLiteral("CellEditor"))) {
    // The value must be written before closing: closeEditor with NoHint only ends the edit and
    // would drop what was typed.
    delegate_->setModelData(editor, model_, grid_->currentIndex());
    emit delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

void PartsGrid::RowLeft(int row, int previousRow) {
  // Moving between columns of the armed row keeps it armed.
  if (previousRow != row && list_.ArmedRow() != 0) {
    list_.Disarm();
    ShowArmed();
  }
}

void PartsGrid::DeleteRow() {
  const int row = ActiveRow();
  // No Disarm here, unlike Dissolve or ImportDigis: PressDelete has to see whether a row is
  // already armed.
  list_.PressDelete(row);
  ShowArmed();
  SetActiveCell(row, ActiveColumn());
}

void PartsGrid::SearchCatalogue(const Search& search, QWidget* parent, bool multiple) {
  list_.Disarm();
  if (multiple) {
    int row = ActiveRow();
    list_.MinusAllLevels();
    // The callback holds row by reference, so each item starts from what the previous one left
    // there, and the search must make its calls before it returns.
    search(parent, true, [this, &row](const QString& kind, uint32_t position) {
      list_.TakeOverSearchItem(row, kind, position);
      model_->Refresh();
    });
    list_.PlusAllLevels();
    SetActiveCell(row, ActiveColumn());
  } else {
    QString kind;
    uint32_t position = 0;
    search(parent, false, [&](const QString& k, uint32_t p) {
      kind = k;
      position = p;
    });
    list_.TakeOverFromSearch(ActiveRow(), kind, position);
  }
}

void PartsGrid::TakeOverCatalogueItem(const QString& kind, uint32_t recordPosition) {
  list_.Disarm();
  list_.TakeOverFromSearch(ActiveRow(), kind, recordPosition);
  ShowArmed();
}

void PartsGrid::Dissolve() {
  list_.Disarm();
  list_.DissolveService(ActiveRow());
  ShowArmed();
}

void PartsGrid::ImportDigis() {
  list_.Disarm();
  int row = ActiveRow();
  list_.ImportDigis(row);
  ShowArmed();
  SetActiveCell(row, ActiveColumn());
}

void PartsGrid::SupplierPrice() {
  const int row = ActiveRow();
  if (!list_.CanAskSupplierPrice(row)) return;
  list_.ApplySupplierPrice(row);
  model_->Refresh();
}

void PartsGrid::FillEinheit(int index) {
  // An open editor is closed first, so that its old text cannot be written after the new unit.
  CommitEdit();
  list_.FillEinheit(ActiveRow(), index);
  model_->Refresh();
}

QMenu* PartsGrid::CreateUnitsMenu(QWidget* parent, const TFirmSettings& firm) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("UnitsMenu"));
  for (int i = 1; i <= 10; ++i) {
    // Units are numbered from 1 but stored from 0: entry 3 shows EM[2] and calls FillEinheit(3).
    QAction* a = menu->addAction(firm.EM[size_t(i - 1)].left(5));
    QObject::connect(a, &QAction::triggered, parent, [this, i] { FillEinheit(i); });
  }
  return menu;
}

bool PartsGrid::UnitsMenuClick(QEvent* event, QMenu* menu) {
  // The event must be a mouse event in viewport coordinates, as indexAt expects. A click beyond
  // the cells gives column -1 and is refused.
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QModelIndex index = grid_->indexAt(mouse->position().toPoint());
  if (mouse->button() != Qt::RightButton || index.column() != ColEinheit) return false;
  // The clicked cell becomes current before the menu opens, because the chosen unit goes to the
  // active row.
  grid_->setCurrentIndex(index);
  menu->popup(mouse->globalPosition().toPoint() - QPoint(0, 185));
  return true;
}

}  // namespace calc
