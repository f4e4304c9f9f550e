// TSplashForm: the borderless window the program block shows while it creates the application
// objects. It shows the built-in picture, the program version (top left), the engine version (top
// right), the current step and a progress bar of eight steps.
//
// Creating it reads the program file's version information into ProgramVersionInfo; showing it
// asks the engine for its version (ReadEngineVersion, through the query given) and sets
// EngineVersionText and EngineMajorVersion. Main thread only.
#pragma once

#include <QWidget>

#include "EngineVersion.h"

class QLabel;
class QProgressBar;

class TSplashForm : public QWidget {
  Q_OBJECT

 public:
  // query null: the engine binding's version request (QueryEngineVersion).
  explicit TSplashForm(TEngineVersionQuery query = nullptr, QWidget* parent = nullptr);

  // Asks the engine, sets the two globals and the engine version label.
  void ReadEngineVersion();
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
};
