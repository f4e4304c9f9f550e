// TWaiting: the small wait window of the wizard's short steps (connecting, reading folders and
// item lists): a frame with a text, a gauge that runs every 200 ms and, where a step reads it,
// "Abbrechen", which only sets Cancelled.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace outlook {

class TWaiting : public QWidget {
  Q_OBJECT

 public:
  explicit TWaiting(QWidget* owner);

  bool Cancelled = false;
  QLabel* labText;
  QProgressBar* Gauge;
  QPushButton* butAbbrechen;
  QTimer* Timer1;

  void SetText(const QString& text);
  // Stops the gauge at full, as the window closes.
  void Finish();

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace outlook
