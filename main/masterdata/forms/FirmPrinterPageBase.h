// The page "Drucker" of the firm window as the window sees it: the page owns the workstation's
// printer table (created with the page, saved when the page goes) and builds its rows the first
// time it is shown.
#pragma once

#include <QWidget>

class TFirmPrinterPageBase : public QWidget {
 public:
  using QWidget::QWidget;
  // Builds the rows; only the first call does anything.
  virtual void BuildOnce() = 0;
  // The read-only right: "Neu" and "Löschen" disabled, the rows stay editable.
  virtual void SetReadOnly(bool readOnly) = 0;
};
