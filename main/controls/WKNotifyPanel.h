// TWKNotifyPanel: a panel that passes WM_READFIELDS and WM_CURRENCYCHANGE on, unchanged, to its own
// child controls, so that bound controls placed on it follow the form's record. Bound controls on
// any other container (a plain panel, a group box) receive neither message.
#pragma once

#include <QFrame>

class TWKNotifyPanel : public QFrame {
  Q_OBJECT

 public:
  explicit TWKNotifyPanel(QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;
};
