// TUpdateReceive_Form ("Download"): the small window a step of the update runs in, with the
// status line, the bars "Datei" and "Gesamt" and "Abbrechen". It hands the step a transfer whose
// cancel flag the button sets; the step runs on the main thread and lets the events run, so the
// button takes effect between two reads.
#pragma once

#include <QDialog>

#include "maintenance/core/UpdateClient.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TUpdateReceive_Form : public QDialog {
  Q_OBJECT

 public:
  explicit TUpdateReceive_Form(QWidget* parent = nullptr);

  void SetCaption(const QString& caption) { setWindowTitle(caption); }
  // 0: the status line only; 1: with the bars "Datei" and "Gesamt".
  void SetLayout(int layout);
  // The expected total; resets the total counter.
  void SetTotal(qint64 bytes);
  void SetStatus(const QString& text);
  // The hooks of one step over this window.
  maintenance::TUpdateTransfer Transfer();
  bool Cancelled() const { return cancel_; }

 private:
  void Abbrechen();

  QLabel* status_;
  QLabel* fileLabel_;
  QLabel* totalLabel_;
  QProgressBar* fileBar_;
  QProgressBar* totalBar_;
  QPushButton* abbrechen_;
  bool cancel_ = false;
};
