// TZVEH96_Form: the module window "ZVEH 01/96" (module 46, form name ZVEH96_Form) that reads the
// files of a ZVEH 01/96 delivery into the services, their long texts and parts lists: base
// services or calculation aids first, then the reference file, then the parts lists. Pages
// "Einstellungen" (the header of the file shown and the run's settings), "Datenansicht" (the file
// as text) and "Importvorgang" (progress, remaining time and the service written).
//
// What a caller may rely on:
// - "Datei wählen" shows a file and its header and writes nothing; "Daten übernehmen" runs the
//   take-over in a worker (zveh::TZvehRun). While it works, every other action and closing the
//   window are refused with "Datenübernahme in Arbeit!"; the cancel asks first, holding the
//   worker meanwhile, and the run ends (FinishRun) only once the worker has returned.
// - The reference list lives as long as the window: a parts-list file is refused until a
//   reference file has been read in it.
// - The run's notices appear in the window's TInfo at its end.
// Main thread only.
#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "import/core/zveh/ZvehRun.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class TForm_Controll;
class TInfo;
class TVAccess;

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TZVEH96FormServices {
  TForm_Controll* Controll = nullptr;
  // The open dialog over parent: a file under title, starting in folder, with filter; empty when
  // cancelled. Unset: the standard open dialog.
  std::function<QString(QWidget* parent, const QString& title, const QString& folder,
                        const QString& filter)>
      ChooseFile;
};

class TZVEH96_Form : public QMainWindow {
  Q_OBJECT

 public:
  enum Page { Einstellungen, Datenansicht, Importvorgang };

  inline static const QString kPlacementSection = QStringLiteral("ZVEH96");
  inline static const QString kCaption = QStringLiteral("ZVEH 01/96");
  inline static const QString kInArbeit = QStringLiteral("Datenübernahme in Arbeit!");
  inline static const QString kAbbrechen = QStringLiteral("Datenübernahme abbrechen!?");
  // The file names of a delivery in either case: the folder may come from a DOS disk.
  inline static const QString kFilter =
      QStringLiteral("ZVEHNORM (ZVEHNORM.* zvehnorm.* Zvehnorm.*);;Alle Dateien (*.*)");
  inline static const QString kLaeuft = QStringLiteral(
      "Die Datenübernahme läuft. Dieser Vorgang kann je nach Datenmenge einige Zeit in Anspruch "
      "nehmen.");
  inline static const QString kAbgeschlossen =
      QStringLiteral("Die Datenübernahme ist abgeschlossen.");
  inline static const QString kAbgebrochen =
      QStringLiteral("Die Datenübernahme wurde durch den Anwender abgebrochen.");
  static constexpr int kMinWidth = 497;
  static constexpr int kMinHeight = 382;
  static constexpr int kWidth = 680;
  static constexpr int kHeight = 480;

  explicit TZVEH96_Form(TZVEH96FormServices services, QWidget* parent = nullptr);
  ~TZVEH96_Form() override;

  // ---- The window's events
  void T_Button_BeendenClick();
  // "Datei wählen": the file shown with its header.
  void T_Button_NeuClick();
  // "Daten übernehmen": the take-over of the file shown.
  void T_Button_BearbeitenClick();
  void AbbruchButtonClick();
  void cbVaralsKurzClick();
  void cbLangtextalsKurzClick();

  // ---- Operations
  bool LoadFileView(const QString& fileName);
  zveh::TZvehOptions ReadOptions() const;
  void ShowHeader(const zveh::TZvehHeader& header);
  void ShowService(const zveh::TZvehShownService& service);
  void FinishRun(bool cancelled);

  // ---- For tests
  zveh::TZvehRun& Run() { return *run_; }
  QTabWidget* Pages() const { return pages_; }
  QPushButton* Button(const QString& name) const;
  QCheckBox* Option(const QString& name) const;
  QRadioButton* Radio(const QString& name) const;
  QLineEdit* Field(const QString& name) const;
  QLabel* Label(const QString& name) const;
  QPlainTextEdit* DataView() const { return dataView_; }
  QProgressBar* ProgressBar() const { return progress_; }
  TInfo* Info() const { return info_; }
  const QString& FileName() const { return fileName_; }
  bool Opened() const { return opened_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* BuildSettingsPage();
  QWidget* BuildDataPage();
  QWidget* BuildImportPage();
  QCheckBox* AddOption(QWidget* parent, const QString& name, const QString& caption, bool checked,
                       const QString& hint = {});
  QLineEdit* AddField(QWidget* parent, const QString& name);
  QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text = {});
  void OpenViews();
  bool Refused();
  void FormActivate();
  void SizeEmptyButton();
  void RestoreFolder() const;
  zveh::TZvehFirm ReadFirm() const;
  void Timer1Timer();
  MessageService& Messages() const;

  TZVEH96FormServices services_;
  std::map<int, std::unique_ptr<TVAccess>> views_;
  std::unique_ptr<zveh::TZvehRun> run_;
  bool opened_ = false;
  bool activated_ = false;
  bool takeOver_ = false;  // the run is a take-over (not a display run)
  QString fileName_;
  QString currency_;
  QDateTime estimateStart_;
  int32_t estimateCount_ = 0;

  QTabWidget* pages_ = nullptr;
  QWidget* toolBar_ = nullptr;
  std::map<QString, QPushButton*> buttons_;
  std::map<QString, QCheckBox*> options_;
  std::map<QString, QRadioButton*> radios_;
  std::map<QString, QLineEdit*> fields_;
  std::map<QString, QLabel*> labels_;
  QPlainTextEdit* dataView_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTimer* timer_ = nullptr;
  TInfo* info_ = nullptr;
};
