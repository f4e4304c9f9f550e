/*
 * Shows a PartsList as a Qt table and runs each cell edit as a bracket around the list's own
 * rules. createEditor opens the bracket with BeginCellEdit, setModelData closes it with
 * CommitCellEdit, and destroyEditor cancels it if no commit came. The delegate keeps the one open
 * edit in open_, committed_, row_ and column_, and refreshes the model when the list may have
 * changed. Qt counts rows from 0 and the list from 1, so each crossing adds 1; columns are the
 * same on both sides.
 */
#include "calc/forms/KalkGridModel.h"

#include <QBrush>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "PictureMask.h"
#include "calc/core/PartsList.h"

namespace calc {

namespace {

// No range check: column has to be a valid index into the list's columns.
const PartsListColumnInfo& Column(const PartsList& parts, int column) {
  return parts.Columns()[size_t(column)];
}

}  // namespace

KalkGridModel::KalkGridModel(PartsList& parts, QObject* parent)
    : QAbstractTableModel(parent), parts_(parts) {}

// A table has no children, so a valid parent gets 0 here and in columnCount.
int KalkGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kPartsListRows;
}

int KalkGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(parts_.Columns().size());
}

// Takes the list's row, counted from 1. A free row gives an empty text in number columns, where
// the mask would otherwise format a value.
QString KalkGridModel::CellText(int row, int column) const {
  const QVariant value = parts_.CellValue(row, column);
  const PartsListColumnInfo& info = Column(parts_, column);
  if (!info.Number) return value.toString();
  if (parts_.Row(row).IsFree()) return {};
  return TPictureMask(QString::fromLatin1(info.Mask)).FormatNumber(value.toDouble());
}

QVariant KalkGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row() + 1;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
      QString text = CellText(row, index.column());
      // Display squeezes a two-line text into one line; the edit role keeps the line break so that
      // it is not lost.
      if (role == Qt::DisplayRole) text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
      return text;
    }
    case Qt::TextAlignmentRole:
      return Column(parts_, index.column()).Number ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
      // The armed row stands out as white on red across all its columns.
      if (parts_.ArmedRow() == row) return QBrush(Qt::white);
      return {};
    case Qt::BackgroundRole:
      if (parts_.ArmedRow() == row) return QBrush(Qt::red);
      return {};
    default:
      return {};
  }
}

QVariant KalkGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= columnCount()) return {};
  return Column(parts_, section).Caption;
}

Qt::ItemFlags KalkGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.isValid() && !Column(parts_, index.column()).ReadOnly && !parts_.ReadOnly())
    f |= Qt::ItemIsEditable;
  return f;
}

// Keeps selection and current cell, unlike Reset, which makes the views drop them along with their
// indexes.
void KalkGridModel::Refresh() {
  emit dataChanged(index(0, 0), index(kPartsListRows - 1, columnCount() - 1));
}

void KalkGridModel::Reset() {
  beginResetModel();
  endResetModel();
}

// ---- The delegate

KalkCellDelegate::KalkCellDelegate(PartsList& parts, KalkGridModel& model, QObject* parent)
    : QStyledItemDelegate(parent), parts_(parts), model_(model) {}

// Asks the list first; a null return tells the view to open no editor. While one edit is open a
// second is turned down, since the state fields can describe only one.
QWidget* KalkCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
  if (open_) return nullptr;
  const int row = index.row() + 1;
  const int column = index.column();
  const CellEditResult result = parts_.BeginCellEdit(row, column);
  if (result.status != CellEditResult::Allowed) {
    if (!result.message.isEmpty() && ShowMessage) ShowMessage(result.message);
    return nullptr;
  }
  // From here on the list waits for a commit or cancel, which destroyEditor guarantees when the
  // editor goes.
  open_ = true;
  committed_ = false;
  row_ = row;
  column_ = column;
  if (EditState) EditState(false);
  const PartsListColumnInfo& info = Column(parts_, column);
  QWidget* editor = nullptr;
  if (info.MultiLine) {
    auto* text = new QPlainTextEdit(parent);
    text->setTabChangesFocus(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    editor = text;
  } else {
    auto* line = new QLineEdit(parent);
    if (info.MaxLength > 0) line->setMaxLength(info.MaxLength);
    if (info.Number) line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editor = line;
  }
  editor->setObjectName(QStringLiteral("CellEditor"));
  // createEditor is const but an event filter needs a mutable object, hence the cast.
  editor->installEventFilter(const_cast<KalkCellDelegate*>(this));
  return editor;
}

// Reads the model's text directly and turns the stored "\r\n" into the "\n" the text editor works
// with.
void KalkCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QString text = model_.CellText(index.row() + 1, index.column());
  if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
    plain->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  else if (auto* line = qobject_cast<QLineEdit*>(editor))
    line->setText(text);
}

void KalkCellDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                    const QModelIndex& index) const {
  // A view can commit the same editor more than once, for example on Return and again on losing
  // focus; only the first commit for the open cell counts.
  if (!open_ || committed_ || index.row() + 1 != row_ || index.column() != column_) return;
  QString text;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
    // The text holds at most its two lines, joined as the row stores them.
    text = plain->toPlainText();
    text.replace(u'\t', u' ');
    QStringList lines = text.split(u'\n');
    text = lines.value(0);
    // "a\nb\nc" becomes "a\r\nb c": further lines are joined to the second by blanks.
    if (lines.size() > 1) text += QStringLiteral("\r\n") + lines.mid(1).join(u' ');
    const int maxLength = Column(parts_, column_).MaxLength;
    // QPlainTextEdit has no length limit of its own, so the cut happens here; the "\r\n" counts as
    // two characters.
    if (maxLength > 0) text = text.left(maxLength);
  } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    text = line->text();
  }
  // Set before the commit, so that a second call caused by the message, which may take the focus,
  // finds it done.
  committed_ = true;
  const CellEditResult result = parts_.CommitCellEdit(row_, column_, text);
  if (!result.message.isEmpty() && ShowMessage) ShowMessage(result.message);
  model_.Refresh();
}

void KalkCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
  QRect rect = option.rect;
  // The text editor is twice the row height.
  if (Column(parts_, index.column()).MultiLine) rect.setHeight(rect.height() * 2);
  editor->setGeometry(rect);
}

// Runs for each way an edit ends. The flags are cleared before EditState is told, so Editing() is
// already false in the callback.
void KalkCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  if (open_) {
    if (!committed_) parts_.CancelCellEdit(row_, column_);
    open_ = false;
    committed_ = false;
    model_.Refresh();
    if (EditState) EditState(true);
  }
  QStyledItemDelegate::destroyEditor(editor, index);
}

bool KalkCellDelegate::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && qobject_cast<QPlainTextEdit*>(watched)) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Returns and tabs end the edit of the text column instead of entering the text.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab) {
      auto* editor = static_cast<QWidget*>(watched);
      // The commit has to precede the close, because closing first would destroy the editor and
      // cancel the edit.
      emit commitData(editor);
      emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(watched, event);
}

}  // namespace calc
