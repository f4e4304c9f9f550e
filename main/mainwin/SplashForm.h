// TSplashForm: the borderless window the program block shows while it creates the application
// objects. It shows the built-in picture, the program version (top left), the engine version (top
// right), the current step and a progress bar of eight steps.
//
// Creating it reads the program file's version information (ProgramVersion); showing it
// asks the engine for its version (ReadEngineVersion, through the query given) and keeps it
// (EngineVersionText, EngineMajorVersion). Main thread only.
#pragma once

#include <QWidget>

#include "EngineVersion.h"
#include "SystemUtils.h"

class QLabel;
class QProgressBar;

class TSplashForm : public QWidget {
  Q_OBJECT

 public:
  // query null: the engine binding's version request (QueryEngineVersion).
  explicit TSplashForm(TEngineVersionQuery query = nullptr, QWidget* parent = nullptr);

  // Asks the engine, sets the two globals and the engine version label.
  void ReadEngineVersion();
  // What the last ReadEngineVersion found ("9.5 L", or "Fehler: " and the status; empty before),
  // and the number before its first "." (10 when it has none).
  const QString& EngineVersionText() const { return engineVersionText_; }
  const TFileVersionInfo& ProgramVersion() const { return programVersion_; }
  uint8_t EngineMajorVersion() const { return engineMajorVersion_; }
  // Advances the progress bar by one and lets waiting events be handled.
  void StepProgress();
  void SetStepText(const QString& text);
  void SetProgressToEnd();

  QLabel* StepLabel() const { return stepLabel_; }
  QLabel* VersionLabel() const { return versionLabel_; }
  QLabel* EngineLabel() const { return engineLabel_; }
  QProgressBar* Progress() const { return progress_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TEngineVersionQuery query_;
  QLabel* picture_;
  QLabel* stepLabel_;
  QLabel* versionLabel_;
  QLabel* engineLabel_;
  QProgressBar* progress_;
  bool versionRead_ = false;
  QString engineVersionText_;
  TFileVersionInfo programVersion_;
  uint8_t engineMajorVersion_ = 10;
};
