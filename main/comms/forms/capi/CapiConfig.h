// TCapiConfig: the call monitor's settings window (module 58, "Capi-Einstellungen"): the
// settings record's values, the state of the monitor and the call log. It edits the record handed
// in and saves it to "CapiConfig.ini" in the settings folder; after saving it runs AfterSave (the
// main window restarts the monitor and shows its state there).
//
// Object name "CapiConfig", which the call display looks for. Main thread only; messages go
// through the message service.
#pragma once

#include <QWidget>
#include <functional>

#include "CapiConfigData.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

class TCapiConfig : public QWidget {
  Q_OBJECT

 public:
  // programDir: where "DATA/" lies, the folder the log file dialog starts in; both end in "/".
  // config: the call monitor's settings record the window shows and saves; it must outlive the
  // window.
  TCapiConfig(TCapiConfigData& config, const QString& settingsDir, const QString& programDir,
              QWidget* parent = nullptr);

  // After "&Speichern" has written the settings.
  std::function<void()> AfterSave;
  // The save dialog of "Durchsuchen": the chosen file or empty. Tests set their own.
  std::function<QString(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter)>
      ChooseLogFile;

  // The controls from the settings record, the state label and the log list.
  void LoadFromSettings();
  void UpdateStateLabel();
  void RefreshLog();
  void Save();
  void DeleteLog();

  QTabWidget* Pages() const { return pages_; }
  QLabel* StateLabel() const { return stateLabel_; }
  QTreeWidget* LogList() const { return logList_; }
  QLabel* LogHint() const { return logHint_; }
  QPlainTextEdit* memMSNList = nullptr;
  QCheckBox* cbxEnabled = nullptr;
  QCheckBox* cbxCapiResetAfterCall = nullptr;
  QCheckBox* cbxCheckName = nullptr;
  QCheckBox* cbxLogFile = nullptr;
  QLineEdit* edLogFilename = nullptr;
  QLineEdit* edVorwahl = nullptr;
  QLineEdit* edAmtsholung = nullptr;
  QLineEdit* edLaengeIntern = nullptr;

 private:
  void Browse();

  TCapiConfigData& config_;
  QString settingsDir_;
  QString programDir_;
  QTabWidget* pages_ = nullptr;
  QLabel* stateLabel_ = nullptr;
  QTreeWidget* logList_ = nullptr;
  QLabel* logHint_ = nullptr;
};
