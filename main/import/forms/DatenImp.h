// TDatenImp: the module window "Datenimport" (module 36, form name DatenImp) that takes delimited
// text files of other systems into the suite's tables. The user describes the source, picks the
// target ("Datenart"), connects source columns and constants to the target's fields, saves and
// loads the description as a preset "*.IMP" and starts the run.
//
// What a caller may rely on:
// - The field picker (TACFieldsDialog) sits docked in the middle of the page
//   "Übernahmeparameter" and lists the current target's fields.
// - The target "Offene Posten" is in the list but cannot be chosen while the open-items import
//   waits for its table's owner; a preset naming it is refused like an unknown target.
// - A run works on the window's views on the main thread, letting events through every 50 ms;
//   closing the window during a run stops the run first. The run's complaints appear in the
//   window's TInfo when it ends.
// - File dialogs go through the services' chooser when one is set; the source dialog starts in
//   the home folder, the preset dialogs in the firm's preset path (Pfad23), else the home folder.
// Main thread only.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "TableIds.h"
#include "import/core/dataimport/DataImportRun.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TACFieldsDialog;
class TForm_Controll;
class TInfo;
class TVAccess;

struct TDatenImpServices {
  TForm_Controll* Controll = nullptr;
  // A file dialog: open (save false) or save; empty when cancelled. Unset: the platform's dialog.
  std::function<QString(QWidget* parent, const QString& title, const QString& folder,
                        const QString& filter, bool save)>
      ChooseFile;
};

class TDatenImp : public QMainWindow {
  Q_OBJECT

 public:
  enum Page { Uebernahmeparameter, Datenansicht };

  inline static const QString kPlacementSection = QStringLiteral("DatenImp");
  inline static const QString kCaption = QStringLiteral("Datenimport");
  inline static const QString kSourceFilter =
      QStringLiteral("Importdatei (*.TXT;*.CSV;*.*)|*.TXT;*.CSV;*.*");
  inline static const QString kPresetFilter = QStringLiteral("Voreinstellungen (*.IMP)|*.IMP|");
  inline static const QString kKonstanteHinweis =
      QStringLiteral("Welchen Wert wollen Sie der \"Konstante\" zuweisen?");
  inline static const QString kDatenartFalsch = QStringLiteral("Bitte prüfen Sie die Datenart!");
  inline static const QString kSpeicherFehlt =
      QStringLiteral("Arbeitsspeicher reicht nicht aus um alle Daten anzuzeigen!");
  inline static const QString kGeaendert =
      QStringLiteral("Daten wurden geändert!\r\nVoreinstellung speichern?");
  static constexpr int kShortViewLines = 51;

  explicit TDatenImp(TDatenImpServices services, QWidget* parent = nullptr);
  ~TDatenImp() override;

  // ---- The window's events
  void CBAccessChange(int index);
  void SBSucheQuelleClick();
  void DatenquelleChange();
  // "Zuweisen >", "Übernehmen", "Abbruch" of the constant panel, "<Löschen", "&Reihenfolge".
  void SBZuweisenClick();
  void SBUebernahmeClick();
  void SpBAbbruchClick();
  void SBLoeschenClick();
  void SBReihenfolgeClick();
  void WriteListClick();
  void UpdateAssignButton();
  void SBVoreinstellungClick();
  void WKTBB_SpeichernClick();
  void WKTBB_BeendenClick();
  void SBDatenlesenClick();
  void WKTBB_ImportClick();
  void WKTBBAbbruchClick();

  // ---- Operations
  void ReadColumns();
  void ShowData(bool all);
  // Applies a preset file; false when it cannot be read or is too short (after a message).
  bool LoadPreset(const QString& path);
  // Writes the window's settings to path; false (after a message) when it cannot be written.
  bool SavePreset(const QString& path);
  // The run's cut of a line with the window's separator and quoting.
  QString GetColumn(const QString& line, int n) const;

  // ---- State
  bool Changed() const { return changed_; }
  bool Running() const { return run_ != nullptr; }
  QStringList Connections() const;
  TInfo* Info() const { return info_; }
  TACFieldsDialog* FieldPicker() const { return fields_; }
  TVAccess* View(TableId table) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  class RunHost;

  void FormShow();
  void OpenViews();
  QWidget* BuildParameterPage();
  QWidget* BuildDataPage();
  dataimp::TDataImportOptions Options() const;
  std::optional<QChar> Separator() const;
  std::optional<dataimp::TTarget> Target() const;
  void AddConnection(const QString& pending);
  void MarkChanged() { changed_ = true; }
  QString Choose(const QString& title, const QString& folder, const QString& filter, bool save);
  QString PresetFolder() const;
  void RestoreFolder() const;

  TDatenImpServices services_;
  std::map<int, std::unique_ptr<TVAccess>> views_;
  std::unique_ptr<TVAccess> suppliers_;

  QTabWidget* pages_ = nullptr;
  QLineEdit* datenquelle_ = nullptr;
  QComboBox* trennzeichen_ = nullptr;
  QSpinBox* abZeile_ = nullptr;
  QCheckBox* cb1Zeile_ = nullptr;
  QCheckBox* cbDosWin_ = nullptr;
  QCheckBox* cbAN_ = nullptr;
  QComboBox* access_ = nullptr;
  QCheckBox* cbLohn_ = nullptr;
  QCheckBox* cbPflege_ = nullptr;
  QCheckBox* cbLKausSTD_ = nullptr;
  QCheckBox* cbGERausStam_ = nullptr;
  QLineEdit* voreinstellung_ = nullptr;
  QListWidget* vonList_ = nullptr;
  QListWidget* writeList_ = nullptr;
  TACFieldsDialog* fields_ = nullptr;
  QPushButton* zuweisen_ = nullptr;
  QPushButton* loeschen_ = nullptr;
  QPushButton* reihenfolge_ = nullptr;
  QWidget* konstantePanel_ = nullptr;
  QLineEdit* konstante_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* importieren_ = nullptr;
  QPushButton* speichern_ = nullptr;
  QPushButton* abbruch_ = nullptr;
  QPushButton* beenden_ = nullptr;
  TInfo* info_ = nullptr;

  bool changed_ = false;
  bool loading_ = false;
  bool closeAfterRun_ = false;
  QString pending_;
  std::array<double, 3> postCalc_{};
  dataimp::TDataImportRun* run_ = nullptr;
};
