// TMasPrint ("Massen drucken"): prints the measurement sheets of one project through a layout of
// the area "Aufmass" ("*.FDM" in the form folder): "Positionsliste" (the positions),
// "Massenliste" (the positions with their measurement lines and sums, list kind "Aufmassliste")
// or "Zusammenstellung" (positions that recur in several lots, each group once with the lines of
// all its members and one sum). The measurement editor and the print selection "Aufmaße drucken"
// create it, call SetProject and show it modally.
//
// What a caller may rely on:
// - The window owns its record views (opened on creation, closed when it goes) and the run
//   (calc::MasPrintRun), which decides row by row which band prints; it writes no record.
// - Page "Formular": the output type, the partial measurements, the line options, the date and
//   the position tree; page "Drucker": the print options panel. The line options are kept per
//   user and list kind in "_WRDruck.ini" beside SettingsIniFile (a double click on
//   "Druck-Optionen" saves them).
// - With a form-printer assignment for "Massenberechnung" the printer set-up takes its printer,
//   paper, trays and copies.
// - Messages go through the message service. Main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "GetFir_Para.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TForm_Controll;
class TPrintOptionsPanel;
class TVAccess;
class TWKDateEdit;
class TWKSpinEdit;

namespace masterdata {
class TGetFormularPrinter;
class TPrinterCapabilities;
}  // namespace masterdata

namespace calc {
class MasPrintRun;
}

namespace print {
class TWKGetReport;
class TWKGetReportPanel;
struct TPrinters;
class TReportOutput;
class TWKQuickRep;
struct TReportPages;
}  // namespace print

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TMasPrintServices {
  TForm_Controll* Controll = nullptr;  // opens the views; the form folder and the root folder
  TFirmSettings Firm;                  // the firm settings read at start
  // The user's "_Werkora.ini"; the options file "_WRDruck.ini" lies beside it. Empty: the
  // service object's per-user settings folder.
  QString SettingsIniFile;
  // The workstation's printers for the panel; unset: the print system's.
  const masterdata::TPrinterCapabilities* Printers = nullptr;
  // The printer list and current printer the panel shares; unset: its own, of the print system.
  print::TPrinters* PrinterList = nullptr;
  // Where the previews and prints go; unset: nowhere.
  print::TReportOutput* Output = nullptr;
  // The form-printer assignment of the workstation; unset: no automatic printer control.
  masterdata::TGetFormularPrinter* FormPrinters = nullptr;
  // The position tree of the project at projectPos: the user marks lots, titles and positions,
  // and selection (kept between calls) then holds them as "L;", "T;", "P;" or "X;" + record
  // position. Unset: "Positionsbaum anzeigen" is disabled.
  std::function<void(QWidget* parent, uint32_t projectPos, QStringList& selection)> ChoosePositions;
  // The logged-in user: the section of the options file. Unset: the section of no user.
  std::function<QString()> LoginUserName;
};

class TMasPrint : public QDialog {  // modal
  Q_OBJECT

 public:
  explicit TMasPrint(TMasPrintServices services, QWidget* parent = nullptr);
  ~TMasPrint() override;

  // Reads ErstePos and TRechNr of the project record at projectPos; kind empty: the choice
  // "Ausgabetyp wählen" is shown; from/to := partial (0 = preliminary measurement).
  void SetProject(uint32_t projectPos, const QString& kind, int partial);

  // The chosen layout made ready for a run; nullptr when no layout with a report is chosen.
  print::TWKQuickRep* PrepareReport();
  // "&Anzeigen": the report in the preview titled "Massen"; "&Drucken": on the chosen printer.
  void Anzeigen();
  void Drucken();
  // Writes the line options of the list kind into the options file (the double click on
  // "Druck-Optionen").
  void SaveOptions();

  // ---- Parts, also for tests
  calc::MasPrintRun& Run() const { return *run_; }
  print::TWKGetReport& Chooser() const;
  TPrintOptionsPanel* PrintOptions() const { return panel_; }
  const QString& ListKind() const { return kind_; }
  int MaxPartial() const { return maxPartial_; }
  QGroupBox* RGAusgabe() const { return rgAusgabe_; }
  QRadioButton* AusgabeItem(int index) const { return items_[index]; }
  TWKSpinEdit* SpEdTRNr_von() const { return von_; }
  TWKSpinEdit* SpEdTRNr_bis() const { return bis_; }
  QCheckBox* CBAlle() const { return cbAlle_; }
  QCheckBox* cbxOhneUeberschrift() const { return ohneUeberschrift_; }
  QCheckBox* ZeilSumBox() const { return zeilSum_; }
  QCheckBox* CBZeilenNr() const { return zeilenNr_; }
  QCheckBox* cbxSummeNurLetztesTeilaufmass() const { return nurLetztes_; }
  QCheckBox* cbxKeineLeerzeilen() const { return keineLeerzeilen_; }
  QCheckBox* MasRaumButton() const { return masRaum_; }
  TWKDateEdit* BucDate() const { return bucDate_; }
  QToolButton* PosBaumButton() const { return posBaum_; }
  QGroupBox* PositionenGroup() const { return posGroup_; }
  QLabel* OptionsPanel() const { return optionsPanel_; }
  QLabel* DruckerWarnung() const { return druckerWarnung_; }
  QProgressBar* Progress() const { return progress_; }
  QPushButton* DruckenButton() const { return drucken_; }
  QPushButton* AnzeigenButton() const { return anzeigen_; }
  QPushButton* BeendenButton() const { return beenden_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildFormPage();
  void ChooseLayout();
  void KindClicked(int index);
  void CBAlleClick();
  void LineOptionsClick();
  void SpinChange();
  void BtPosBaumClick();
  void LoadOptions();
  void ApplyOptions();
  void SetupPrinter(bool initial);
  QString OptionsFile() const;
  bool RunReport(print::TWKQuickRep& report, print::TReportPages& pages);

  TMasPrintServices services_;
  TForm_Controll& controll_;
  std::unique_ptr<print::TPrinters> ownPrinterList_;
  print::TPrinters* printerList_ = nullptr;
  std::unique_ptr<masterdata::TPrinterCapabilities> ownPrinters_;
  std::unique_ptr<TVAccess> fkt_, los_, titel_, pos_, ptx_, pxn_, mas_;
  std::unique_ptr<calc::MasPrintRun> run_;
  uint32_t projectPos_ = 0;
  QString kind_;
  int maxPartial_ = 40;
  bool kindGiven_ = false;
  bool updating_ = false;
  // Set while the printer controls are filled or preset, so that their changes are not the user's.
  bool settingUpPrinter_ = false;

  QTabWidget* pages_ = nullptr;
  print::TWKGetReportPanel* chooserPanel_ = nullptr;
  TPrintOptionsPanel* panel_ = nullptr;
  QGroupBox* rgAusgabe_ = nullptr;
  QRadioButton* items_[3] = {};
  TWKSpinEdit* von_ = nullptr;
  TWKSpinEdit* bis_ = nullptr;
  QCheckBox* cbAlle_ = nullptr;
  QCheckBox* ohneUeberschrift_ = nullptr;
  QCheckBox* zeilSum_ = nullptr;
  QCheckBox* zeilenNr_ = nullptr;
  QCheckBox* nurLetztes_ = nullptr;
  QCheckBox* keineLeerzeilen_ = nullptr;
  QCheckBox* masRaum_ = nullptr;
  TWKDateEdit* bucDate_ = nullptr;
  QToolButton* posBaum_ = nullptr;
  QGroupBox* posGroup_ = nullptr;
  QLabel* optionsPanel_ = nullptr;
  QLabel* druckerWarnung_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* drucken_ = nullptr;
  QPushButton* anzeigen_ = nullptr;
  QPushButton* beenden_ = nullptr;
};
