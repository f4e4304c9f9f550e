// The engine settings check "Datenbanküberprüfung": the open-file limit the engine needs, the
// format of new data files and the memory warning; the main window shows it at start when the
// check has not run for this user or the memory warning is due, and from its menu.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "maintenance/core/EngineCheck.h"
#include "mainwin/MainServices.h"

class MessageService;
class QLabel;
class QPlainTextEdit;

struct TREGCheckServices {
  MessageService* Messages = nullptr;
  // What the check reads of the system; unset: the process's own.
  std::function<int64_t()> OpenFileLimit;
  std::function<bool(int64_t minimum)> RaiseOpenFileLimit;
  std::function<bool(int64_t bytes)> HasFreeMemory;
};

class TREGCheckForm : public QDialog {
  Q_OBJECT

 public:
  explicit TREGCheckForm(TREGCheckServices services, QWidget* parent = nullptr);

  bool ShowAtStartDue() const { return showAtStart_; }
  bool MemoryWarningPending() const { return memoryWarning_; }
  // The settings check: shows the values and offers the repair when one deviates.
  void RunCheck();
  // "Beenden": the memory warning when due, then closes.
  void Finish();
  QString MemoText() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  int64_t Limit() const;

  TREGCheckServices services_;
  bool showAtStart_ = false;
  bool memoryWarning_ = false;
  bool checked_ = false;
  std::vector<std::pair<QLabel*, QLabel*>> rows_;
  QPlainTextEdit* memo_ = nullptr;
};

// The main window's handle on the check.
std::unique_ptr<TDatabaseSettingsCheck> CreateDatabaseSettingsCheck(TREGCheckServices services,
                                                                    QWidget* owner);
