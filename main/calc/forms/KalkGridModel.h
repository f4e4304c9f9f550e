// The parts-list grid of the position calculation form and of the calculation editor: a table
// model over the 199 rows of a PartsList and a delegate that runs the list's cell rules around each
// edit. The model only maps the list's columns (PartsList::Columns, by the host's options); whether
// a cell may be edited, what an edit does to the rows and the minus/plus protocol around it are the
// list's. A refused edit is shown through the message callback and leaves the cell unchanged. Main
// thread only.
#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <functional>

namespace calc {

class PartsList;

class KalkGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  KalkGridModel(PartsList& parts, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The cell's text as the grid shows it (numbers through the column's mask, empty on free rows).
  QString CellText(int row, int column) const;
  // The rows changed in place (a level change, a cell edit): repaints every cell.
  void Refresh();
  // Rows moved, were filled or emptied.
  void Reset();

 private:
  PartsList& parts_;
};

class KalkCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  KalkCellDelegate(PartsList& parts, KalkGridModel& model, QObject* parent = nullptr);

  // A refusal's or restoration's message.
  std::function<void(const QString& text)> ShowMessage;
  // The edit began (false) or ended (true): the toolbar is disabled meanwhile.
  std::function<void(bool ended)> EditState;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
  bool Editing() const { return open_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PartsList& parts_;
  KalkGridModel& model_;
  // The edit in progress: its minus protocol has run, so it must end with a commit or a cancel.
  mutable bool open_ = false;
  mutable bool committed_ = false;
  mutable int row_ = 0, column_ = 0;
};

}  // namespace calc
