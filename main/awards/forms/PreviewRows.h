// The rows of the tender window's grids that carry a preview below their cells (a long text, a
// bidder's contact line): the cells keep the upper part of the row, the grid draws the preview
// across the whole row below them.
#pragma once

#include <QStyledItemDelegate>

namespace awards {

class TPreviewRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Height of the preview below a row's cells (0 without preview).
  virtual int PreviewHeight(const QFont& font) const = 0;
  // The part of a row's rectangle the grid draws the preview into; empty without preview.
  QRect PreviewRect(const QRect& row, const QFont& font) const;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 protected:
  // The option of a row's cell, its rectangle without the preview.
  QStyleOptionViewItem CellOption(const QStyleOptionViewItem& option) const;
};

}  // namespace awards
