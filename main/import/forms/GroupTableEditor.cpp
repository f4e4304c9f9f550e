/*
 * Turns key presses and row changes of a group table into edits of its model. The event filter
 * hands Insert and Delete to KeyPressed, which inserts, marks or deletes a row, while a change of
 * the current row runs RowLeft, which drops a mark and stores an edit. The model holds the marked
 * row, and SetMark keeps the table's colour and selection mode in step with it. Since KeyPressed
 * moves the current cell itself, it can run RowLeft before it returns.
 */
#include "import/forms/GroupTableEditor.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QTableView>
#include <algorithm>

namespace importforms {

TGroupTableEditor::TGroupTableEditor(QTableView& table, dnorm::TGroupTableModel& model,
                                     MessageService& messages, const QString& caption,
                                     MessageKind askKind, const QString& what, QLabel* notice,
                                     std::function<bool()> supplierChosen)
    : QObject(&table),
      table_(table),
      model_(model),
      messages_(messages),
      caption_(caption),
      askKind_(askKind),
      what_(what),
      notice_(notice),
      supplierChosen_(std::move(supplierChosen)) {
  table.installEventFilter(this);
  // The selection model is the one the table has at this moment, so the table needs its model
  // before the editor is built.
  connect(table.selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            if (current.row() != previous.row()) RowLeft(current.row());
          });
}

void TGroupTableEditor::StoreEdited() {
  if (model_.StoreEdited() == dnorm::TRowResult::Declined) model_.Load();
}

void TGroupTableEditor::RowLeft(int current) {
  // The mark goes as soon as another row is current: with row 2 marked and row 3 entered, the next
  // Delete marks row 3 instead of deleting it.
  if (model_.MarkedRow() >= 0 && model_.MarkedRow() != current) SetMark(-1);
  if (model_.Changed() && model_.EditedRow() != current) StoreEdited();
}

void TGroupTableEditor::SetMark(int row) {
  model_.SetMarked(row);
  table_.setSelectionBehavior(row >= 0 ? QAbstractItemView::SelectRows
                                       : QAbstractItemView::SelectItems);
  QPalette palette = table_.palette();
  // The normal colour comes from the application's palette, not from the table's, which may be red
  // already.
  palette.setColor(
      QPalette::Highlight,
      row >= 0 ? QColor(Qt::red) : QApplication::palette(&table_).color(QPalette::Highlight));
  table_.setPalette(palette);
  if (row >= 0) table_.selectRow(row);
}

void TGroupTableEditor::DeleteAll() {
  if (messages_.Ask(
          askKind_, caption_,
          QStringLiteral("Alle ") + what_ + QStringLiteral("\n\ndieses Lieferanten löschen!?"),
          MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes) {
    const int row = table_.currentIndex().row();
    if (row >= 0 && row < model_.Count()) SetMark(row);
    return;
  }
  if (notice_) {
    notice_->setText(what_ + QStringLiteral(" werden gelöscht! Bitte warten!"));
    notice_->show();
    // Paints the notice at once; DeleteAll holds the main thread, so no event loop would draw it
    // in time.
    notice_->repaint();
  }
  model_.DeleteAll();
  if (notice_) notice_->hide();
  SetMark(-1);
}

void TGroupTableEditor::KeyPressed(int key, bool control) {
  const int row = table_.currentIndex().isValid() ? table_.currentIndex().row() : 0;
  const int column = std::max(table_.currentIndex().column(), 0);
  if (key == Qt::Key_Insert) {
    model_.InsertEmpty(row);
    table_.setCurrentIndex(model_.index(row, column));
    return;
  }
  if (key != Qt::Key_Delete || !supplierChosen_()) return;
  if (control) {
    DeleteAll();
    return;
  }
  if (row >= model_.Count()) return;
  if (model_.MarkedRow() == row || model_.EmptyRow(row)) {
    model_.DeleteAt(row);
    SetMark(-1);
    // After row 4 of 5 is deleted, Count() is 4 and min(4, 4) asks for index 4, the place behind
    // the last group.
    table_.setCurrentIndex(model_.index(std::min(row, model_.Count()), column));
    return;
  }
  SetMark(row);
}

bool TGroupTableEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &table_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Insert || key->key() == Qt::Key_Delete) {
      KeyPressed(key->key(), key->modifiers() & Qt::ControlModifier);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace importforms
