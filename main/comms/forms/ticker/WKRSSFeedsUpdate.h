// TWKRSSFeedsUpdate: the progress window of an update run ("Kanal-Aktualisierung, bitte
// warten..."): what is being done, the status of the request, and the buttons "Abbrechen" (no
// more automatic updates until the program ends) and "Überspringen" (the channel being
// downloaded). Either button disables both and records which was used; Escape acts as
// "Abbrechen" while it is enabled. The feed object polls the record.
#pragma once

#include <QDialog>

#include "FeedWindows.h"

class QLabel;
class QPushButton;

class TWKRSSFeedsUpdate : public QDialog, public TFeedProgress {
  Q_OBJECT

 public:
  explicit TWKRSSFeedsUpdate(QWidget* parent = nullptr);

  void SetAction(const QString& text) override;
  void SetStatus(const QString& text) override;
  QString Action() const;
  QString Status() const;
  void EnableButtons(bool on) override;
  void HideButtons() override;
  void ClearSkip() override { skipped_ = false; }
  bool Cancelled() const override { return cancelled_; }
  bool Skipped() const override { return skipped_; }
  void Open() override { show(); }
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
