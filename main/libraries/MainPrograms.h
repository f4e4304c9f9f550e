// TMainPrograms: the programs the main window starts (calculator, hourly-rate calculator, text
// editor, mobile measurement, backup), each as a new process that the main window does not wait
// for, through a program starter of its own. The programs of the suite lie in the program's
// folder under their names without ".exe" (WKText, WKStdVerrechnung), the backup program
// "wksave" in the root folder; the calculator is the desktop's.
//
// Each program gets its arguments as a list: folders keep their blanks and nothing is cut. A
// program that is missing where it is checked for gets the message of its entry; one that cannot
// be started is reported by its starter's OnFail, which shows "Das Programm ... konnte nicht
// gestartet werden.".
//
// The main window owns one and calls it from its menu entries; main thread only; messages go
// through the message service.
#pragma once

#include <QString>
#include <QStringList>

#include "ExecFile.h"
#include "MainWindowHost.h"

class TMainPrograms {
 public:
  explicit TMainPrograms(TMainWindowHost& host);
  TMainPrograms(const TMainPrograms&) = delete;
  TMainPrograms& operator=(const TMainPrograms&) = delete;

  // "Rechner": the first of CalculatorPrograms found along PATH (the first one when none is).
  void StartCalculator();
  // "&Stundenverrechnung": WKStdVerrechnung without arguments.
  void StartHourlyRate();
  // "Texteditor": WKText with TextEditorArguments; when it is not in the program's folder,
  // "WKText wurde nicht gefunden!" and nothing starts.
  void StartTextEditor();
  // The mobile measurement entry: WKSync with MobileMeasurementArguments after the question
  // "Schnittstelle zum Mobilen Aufmaß (WKSync) starten?"; when it is not in the program's
  // folder, "WKSync wurde nicht gefunden!" and no question.
  void StartMobileMeasurement();
  // The backup program "wksave" of the root folder, offered at the close only when installed;
  // StartBackupProgram does nothing when it is not.
  bool BackupProgramInstalled() const;
  void StartBackupProgram();

  // Start folder (Pfad5), picture folder (Pfad8) and settings folder; the editor reads a "?" of
  // the settings folder as a blank, so the blanks of that one are written as "?".
  static QStringList TextEditorArguments(const QString& pfad5, const QString& pfad8,
                                         const QString& userSettingsDir);
  // "d=" + the program's folder (without its last separator), "m=" + client, "f=" + firm.
  static QStringList MobileMeasurementArguments(const QString& programDir, const QString& client,
                                                const QString& firm);

  // The desktop calculators looked for, in order.
  QStringList CalculatorPrograms = {
      QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
      QStringLiteral("mate-calc"),        QStringLiteral("galculator"),
      QStringLiteral("qalculate-gtk"),    QStringLiteral("xcalc")};

  TExecFile& Calculator() { return calculator_; }
  TExecFile& HourlyRate() { return hourlyRate_; }
  TExecFile& TextEditor() { return textEditor_; }
  TExecFile& MobileMeasurement() { return mobileMeasurement_; }
  TExecFile& Backup() { return backup_; }

 private:
  void Start(TExecFile& starter, const QString& program, const QStringList& arguments);

  TMainWindowHost& host_;
  TExecFile calculator_, hourlyRate_, textEditor_, mobileMeasurement_, backup_;
};
