// TFormelEin: the small borderless window in which the formula catalogue asks for the value of an
// unknown name. It shows the formula (one line, mode 'E') or the whole expression (mode 'M') with
// the name selected, so that the user types the value over it and confirms with Enter; Escape
// gives up.
//
// Calling protocol: create it, set the mode, the text and the selection, place it, show it
// modally, read Cancelled, Text and Value, free it.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

class TFormelEin : public QDialog {
  Q_OBJECT

 public:
  explicit TFormelEin(QWidget* parent = nullptr);

  // ---- Set before showing
  void SetMode(char mode) { mode_ = mode == 'M' ? 'M' : 'E'; }
  char Mode() const { return mode_; }
  void SetText(const QString& text);
  // The part to select; start -1: nothing selected.
  void SetSelection(int start, int length);

  // ---- Read after showing
  bool Cancelled() const { return cancelled_; }
  // The text as the user left it.
  QString Text() const;
  // What was typed over the selected name: the text from the selection start to the caret.
  const QString& Value() const { return value_; }

  QLineEdit* Edit1() const { return edit_; }
  QPlainTextEdit* Memo1() const { return memo_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Confirm();

  char mode_ = 'E';
  int selStart_ = -1;
  int selLength_ = 0;
  int startPosition_ = 0;
  bool cancelled_ = false;
  QString value_;
  QLineEdit* edit_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
};
