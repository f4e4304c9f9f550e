// TWKPageControl: a tab widget that passes WM_READFIELDS and WM_CURRENCYCHANGE on to the controls
// placed directly on each of its pages, in page order, whether a page is shown or not; so bound
// controls on every page read their fields when the form positions a record. It handles the
// messages no further itself.
#pragma once

#include <QTabWidget>

class TWKPageControl : public QTabWidget {
  Q_OBJECT

 public:
  explicit TWKPageControl(QWidget* parent = nullptr) : QTabWidget(parent) {}

 protected:
  bool event(QEvent* event) override;
};
