/*
 * Runs a drag whose data is produced on request: the base source yields nothing, the text source
 * its string, as QString or as UTF-8 bytes.
 */
#include "WKDropSource.h"

#include <QDrag>
#include <QPointer>
#include <QWidget>

QVariant TWKDropSource::retrieveData(const QString&, QMetaType) const {
  return {};
}

QVariant TDropTextSource::retrieveData(const QString& mimeType, QMetaType type) const {
  if (!hasFormat(mimeType)) return {};
  if (type.id() == QMetaType::QString) return text_;
  return text_.toUtf8();
}

Qt::DropAction DoDragDrop(QWidget* source, std::unique_ptr<TWKDropSource> data,
                          Qt::DropActions allowed) {
  // Becomes null if the drag is destroyed during exec, so deleteLater is not called on a dangling
  // pointer.
  QPointer<QDrag> drag = new QDrag(source);
  drag->setMimeData(data.release());
  const Qt::DropAction action = drag->exec(allowed, Qt::CopyAction);
  if (drag) drag->deleteLater();
  return action;
}
