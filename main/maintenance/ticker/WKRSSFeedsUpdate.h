// TWKRSSFeedsUpdate: the progress window of an update run ("Kanal-Aktualisierung, bitte
// warten..."): what is being done, the status of the request, and the buttons "Abbrechen" (no
// more automatic updates until the program ends) and "Überspringen" (the channel being
// downloaded). Either button disables both and records which was used; Escape acts as
// "Abbrechen" while it is enabled. The feed object polls the record.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TWKRSSFeedsUpdate : public QDialog {
  Q_OBJECT

 public:
  explicit TWKRSSFeedsUpdate(QWidget* parent = nullptr);

  void SetAction(const QString& text);
  void SetStatus(const QString& text);
  QString Action() const;
  QString Status() const;
  void EnableButtons(bool on);
  void HideButtons();
  void ClearSkip() { skipped_ = false; }
  bool Cancelled() const { return cancelled_; }
  bool Skipped() const { return skipped_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* SkipButton() const { return skip_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  QLabel* action_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* skip_ = nullptr;
  bool cancelled_ = false;
  bool skipped_ = false;
};
