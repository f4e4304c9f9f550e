// TWaitForm: the wait window of a long run (copying, searching): a line of text, the animation and,
// where the run can stop, "&Abbruch". The run polls Cancelled() between its steps.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TAnimatedSymbol;

class TWaitForm : public QDialog {
  Q_OBJECT

 public:
  // Kinds of PlayCommonAvi.
  enum { FindFile = 2 };

  explicit TWaitForm(QWidget* parent = nullptr);

  void setLabelText(const QString& text);
  QString getLabelText() const;
  // Plays the drawn animation of that kind (the libraries use FindFile).
  void PlayCommonAvi(int kind);
  // Shows "&Abbruch", clears the cancelled flag and widens the window; pending events run.
  void ShowCancelButton();
  bool Cancelled() const { return cancelled_; }

  TAnimatedSymbol* Symbol() const { return symbol_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  void Button1Click();

  QLabel* label_;
  TAnimatedSymbol* symbol_;
  QPushButton* cancel_;
  bool cancelled_ = false;
};
