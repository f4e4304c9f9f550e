// The backup question "Abfrage Datensicherung" the main window asks when the program ends.
#pragma once

#include <QDialog>

class TBackupQuest : public QDialog {
  Q_OBJECT

 public:
  explicit TBackupQuest(QWidget* parent = nullptr);
  // Whether the backup program is to start: "Datensicherung starten" or Enter.
  bool StartBackup() const { return startBackup_; }

  // Shows the question modally; true when the backup is to start.
  static bool Ask(QWidget* owner);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool startBackup_ = false;
};
