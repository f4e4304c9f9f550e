#include "WKPageControl.h"

#include <QList>
#include <QPointer>

#include "FieldMessages.h"

bool TWKPageControl::event(QEvent* event) {
  if (event->type() == WM_READFIELDS || event->type() == WM_CURRENCYCHANGE) {
    // A control reading its field may change the pages; the ones gone are skipped.
    QList<QPointer<QWidget>> pages;
    for (int i = 0; i < count(); ++i) pages.append(widget(i));
    for (const QPointer<QWidget>& page : pages)
      if (page) SendToChildControls(page, event);
    return true;
  }
  return QTabWidget::event(event);
}
