// The tip of the day: TTipsDialog holds the tips and the settings and shows them in the modal
// dialog TTipsBox, which opens on the tip after the one shown last, moves on with " &Nächster"
// and has three free buttons whose events are raised after it closed.
//
// The dialog is modal; ExecBox runs it (by default QDialog::exec), so that tests can drive it.
// Main thread only.
#pragma once

#include <QDialog>
#include <QObject>
#include <QStringList>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

class TTipsBox : public QDialog {
  Q_OBJECT

 public:
  explicit TTipsBox(QWidget* parent = nullptr);

  // What the component hands over before showing.
  QStringList Tips;
  int TipNumber = 1;  // from 1; the tip shown
  // 0, or the free button (1..3) that closed the dialog.
  int ClosingButton() const { return closingButton_; }

  void ShowNextTip();

  QLabel* TopicLabel = nullptr;
  QLabel* TipText = nullptr;
  QCheckBox* ShowAtStartBox = nullptr;
  QPushButton* NextButton = nullptr;
  QPushButton* CloseButton = nullptr;
  QPushButton* FreeButtons[3] = {};

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int closingButton_ = 0;
};

class TTipsDialog : public QObject {
  Q_OBJECT

 public:
  explicit TTipsDialog(QObject* parent = nullptr);

  const QStringList& Tips() const { return tips_; }
  void SetTips(const QStringList& tips) { tips_ = tips; }
  int TipCount() const { return int(tips_.size()); }
  int CurrentTip() const { return currentTip_; }
  // A value above the number of tips, or 0 or less, sets 1.
  void SetCurrentTip(int value);

  QString Topic = QStringLiteral("Willkommen zu ...");
  QString BtnCaption[3] = {QStringLiteral("&Neue Datei"), QStringLiteral("Datei ö&ffnen"),
                           QStringLiteral("Neui&gkeiten")};
  bool BtnVisible[3] = {true, true, true};
  bool ShowAtStart = false;
  // Raised after the dialog closed through free button 1, 2 or 3.
  std::function<void(QObject* sender)> OnBtnClick[3];

  // Runs the box modally and answers its result; by default exec().
  std::function<int(TTipsBox& box)> ExecBox;
  // The owner window of the dialog.
  QWidget* DialogParent = nullptr;

  // Shows the dialog; true when it closed with OK (through a free button).
  bool Execute();

 private:
  QStringList tips_;
  int currentTip_ = 1;
};
