// The duplicate dialog: what to do with a contact that already exists on the other side. The
// caller fills the texts, shows the buttons the situation allows and reads Decision: 1 ignore,
// 2 overwrite, 3 merge, 4 next free number, 5 cancel the run. Closed without a button, a dialog
// whose caller preset "no decision" (0) answers 1: nothing is written over.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class MessageService;

namespace outlook {

class TKontaktExistiert : public QDialog {
  Q_OBJECT

 public:
  TKontaktExistiert(QWidget* parent, MessageService& messages);

  int Decision = 5;
  QLabel* labMsg;
  QLabel* labKontaktName;
  QLabel* labButtonInfo;
  QPushButton* Button1;  // "Ignorieren"
  QPushButton* Button2;  // "Überschreiben"
  QPushButton* Button3;  // "Nächste Nr."
  QPushButton* Button4;  // "Abgleichen"
  QCheckBox* cbMerken;

  // The hint line shows this text while the mouse is over the button.
  static void SetHint(QPushButton* button, const QString& hint);

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Decide(int decision);
  // Whether the dialog may close without a button.
  bool MayClose();

  MessageService& messages_;
  bool decided_ = false;
};

}  // namespace outlook
