#include "masterdata/forms/GridCells.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace masterdata {

void TKeyReportingTable::keyPressEvent(QKeyEvent* event) {
  if (state() != EditingState && OnKey && OnKey(event)) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void TKeyReportingTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (OnCurrentChanged) OnCurrentChanged(current, previous);
}

void TEndableDelegate::EndEdit() {
  if (!editor_) return;
  QWidget* editor = editor_;
  editor_ = nullptr;
  emit commitData(editor);
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void SetNumberMask(QLineEdit* line, int digits, int decimals, bool negative) {
  const QString pattern = QStringLiteral("%1\\d{0,%2}([,.]\\d{0,%3})?")
                              .arg(negative ? QStringLiteral("-?") : QString())
                              .arg(digits)
                              .arg(decimals);
  line->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), line));
  line->setAlignment(Qt::AlignRight);
}

}  // namespace masterdata
