// TLvRtf_Form ("Microsoft Word Übergabe", module 53): one project's bill of quantities as a
// six-column table in an RTF document ("lv.rtf"), opened afterwards with the desktop's program.
//
// What a caller may rely on:
// - The window starts ready: "Projekt auswählen" is enabled as soon as its views are open.
// - The chosen project is read with the no-wait lock; another workstation's lock is reported
//   ("Datensatz wird bearbeitet!") and the export stays disabled. The lock is released after
//   each export, when another project is chosen and when the window closes; an export takes it
//   again first.
// - While an export runs, settings and toolbar are disabled and closing is refused; the cancel
//   button stops the body at the next chain record.
// - Services absent: without ChooseProject no project can be chosen; "Daten" does nothing
//   without ShowProjectData.
// Main thread only.
#pragma once

#include <QDateTime>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "gaeb/core/GaebTables.h"
#include "gaeb/core/word/LvRtfBody.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class TForm_Controll;

struct TLvRtfFormServices {
  TForm_Controll* Controll = nullptr;
  // The project search; the chosen project's number, empty when none was chosen.
  std::function<QString(QWidget* parent)> ChooseProject;
  // The project explorer, view only, on the project record's physical position.
  std::function<void(QWidget* parent, uint32_t position)> ShowProjectData;
  // The save dialog (folder, proposed name); absent: Qt's. Empty: cancelled.
  std::function<QString(QWidget* parent, const QString& folder, const QString& proposed)> SaveFile;
  // Opens the written file; absent: the desktop's program for it.
  std::function<void(const QString& path)> OpenFile;
  // The record-lock switch: 0 reads the project without a lock.
  uint16_t LockBias = 200;
};

class TLvRtf_Form : public QWidget {
  Q_OBJECT

 public:
  inline static const QString kWindowName = QStringLiteral("LvRtf_Form");
  inline static const QString kCaption = QStringLiteral("Microsoft Word Übergabe");

  explicit TLvRtf_Form(TLvRtfFormServices services, QWidget* parent = nullptr);
  ~TLvRtf_Form() override;

  bool InitTables();
  void ChooseProject();  // butProjektClick
  void StartExport();    // butExportClick
  void RequestCancel();  // butAbbruchClick
  void ShowStatus(const QString& text);
  void StepProgress();

  gaeb::word::LvRtfOptions Options() const;
  bool Running() const { return running_; }
  QString ProjectNo() const { return projectNo_; }
  gaeb::TGaebTables& Tables() { return tables_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildExportPage(QWidget* page);
  void BuildSettingsPage(QWidget* page);
  void ClearProjectInfo();
  void SetRunning(bool on);
  bool TakeLock(const QString& projectNo);
  void ReleaseLock();
  void Message(int kind, const QString& text);
  void RestoreFolder() const;
  QLineEdit* Info(const char* name) const;

  TLvRtfFormServices services_;
  gaeb::TGaebTables tables_;
  bool opened_ = false;
  bool running_ = false;
  bool cancel_ = false;
  bool locked_ = false;
  QString projectNo_;
  int level_ = 1;
  QDateTime start_;
  QTabWidget* pages_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QPushButton* butProjekt_ = nullptr;
  QPushButton* butExport_ = nullptr;
  QPushButton* butBeenden_ = nullptr;
  QPushButton* butAbbruch_ = nullptr;
  QPushButton* butEinstellungen_ = nullptr;
  QPushButton* butDaten_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* dauer_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLineEdit* cuEdit_ = nullptr;
  QLabel* cuLabel_ = nullptr;
  QWidget* settings_ = nullptr;
  QRadioButton* levels_[3] = {};
};
