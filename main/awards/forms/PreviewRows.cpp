/*
 * Splits a grid row between its cells and a preview below them. The size hint adds the preview's
 * height, and painting and editors take the same height off again, so all of them must use the
 * same font's PreviewHeight.
 */
#include "awards/forms/PreviewRows.h"

namespace awards {

QStyleOptionViewItem TPreviewRowDelegate::CellOption(const QStyleOptionViewItem& option) const {
  QStyleOptionViewItem cell(option);
  cell.rect.setHeight(option.rect.height() - PreviewHeight(option.font));
  return cell;
}

QRect TPreviewRowDelegate::PreviewRect(const QRect& row, const QFont& font) const {
  const int h = PreviewHeight(font);
  if (h <= 0) return {};
  QRect rect = row;
  // QRect's bottom is the last pixel inside: a row from 0 to 49 with a preview of 30 starts it at
  // 49 - 30 + 1 = 20, right below cells of height 20.
  rect.setTop(rect.bottom() - h + 1);
  return rect;
}

QSize TPreviewRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.rheight() += PreviewHeight(option.font);
  return size;
}

void TPreviewRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, CellOption(option), index);
}

void TPreviewRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
  QStyledItemDelegate::updateEditorGeometry(editor, CellOption(option), index);
}

}  // namespace awards
