// The record check window "Dateiüberprüfung": converts the data files still in an older record
// layout (maintenance/core/RecordCheck.h) with the file, a percent meter and the outcome shown,
// and offers "Dateiüberprüfung beenden" when it is done. The main window creates it at start
// (through its CreateRecordCheck hook) until the done marks are written, the reorganisation
// window on the caption's double click.
#pragma once

#include <QDialog>

#include "maintenance/core/RecordCheck.h"
#include "mainwin/MainServices.h"

class QLabel;
class QProgressBar;
class QPushButton;
class TForm_Controll;

class TRecordCheckForm : public QDialog, public TRecordCheck {
  Q_OBJECT

 public:
  explicit TRecordCheckForm(TForm_Controll& controll, QWidget* parent = nullptr);

  // The detection, done again at each call.
  bool CheckDue() override;
  // Shows the window, converts and waits for "Dateiüberprüfung beenden".
  bool ShowModal() override;
  // The conversion of the flagged files; true when each went through to its end.
  bool RunConversion();

  QLabel* FileLabel() const { return label2_; }
  QLabel* StatusLabel() const { return label3_; }
  QProgressBar* Meter() const { return meter_; }
  QPushButton* EndButton() const { return sbBeenden_; }

 private:
  TForm_Controll& controll_;
  maintenance::TRecordCheckFlags flags_;
  QLabel* label2_;
  QLabel* label3_;
  QProgressBar* meter_;
  QPushButton* sbBeenden_;
};

// The record check window, for the main window's hook and the reorganisation window.
std::unique_ptr<TRecordCheck> CreateRecordCheckWindow(TForm_Controll& controll, QWidget* owner);
