// TKlkPrint ("Kalkulation drucken"): prints the calculation of one project through a layout of
// the area "Positionen" that the user picks: material, external-service and time lists, parts
// lists, the calculation summary and general position lists. The calculation editor creates it,
// calls OpenProject and shows it modally; it prints on the current printer.
//
// The window owns its ten record views (opened on creation, closed when it goes), the engine
// instance and the run (calc::CalcPrintRun): the run decides row by row which band of the layout
// prints; the window hands it the options, prepares the chosen layout before each preview and
// print and runs the report. The layout's file name picks the print mode and the options shown
// (calc::CalcPrintLayoutOf); hidden check boxes keep their state and still act.
//
// The position tree is reached through the services (unset: "Positionsbaum anzeigen" is
// disabled and everything prints); Run().selection holds its marked chain records.
// Messages go through the message service. Main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "GetFir_Para.h"
#include "calc/print/CalcPrintMode.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class TForm_Controll;
class TOvcPictureField;
class TPos_Kalk;
class TVAccess;

namespace print {
class TWKGetReport;
struct TPrinters;
class TReportOutput;
class TWKGetReportPanel;
class TWKQuickRep;
struct TReportPages;
}  // namespace print

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TKlkPrintServices {
  TForm_Controll* Controll = nullptr;  // opens the views; the form folder and the root folder
  TFirmSettings Firm;                  // the firm settings read at start
  // The position tree of the project at projectPos: the user marks lots, titles and positions,
  // and selection (kept between calls) then holds them as "L;", "T;", "P;" or "X;" + record
  // position. Unset: "Positionsbaum anzeigen" is disabled.
  std::function<void(QWidget* parent, uint32_t projectPos, QStringList& selection)> ChoosePositions;
  // The printer list and current printer the window shows; unset: the print system's default.
  print::TPrinters* Printers = nullptr;
  // Where the previews and prints go; unset: nowhere.
  print::TReportOutput* Output = nullptr;
};

class TKlkPrint : public QDialog {
  Q_OBJECT

 public:
  explicit TKlkPrint(TKlkPrintServices services, QWidget* parent = nullptr);
  ~TKlkPrint() override;

  // Reads the project record at fktPosition for the prints on level (1..3, else 1) with
  // partialCount partial quantities (0: the total quantity). False when it cannot be read: the
  // window then prints nothing.
  bool OpenProject(uint32_t fktPosition, int level, int partialCount);

  // The chosen layout made ready for a run (views bound, role bands parked, numbering set up,
  // events hooked); nullptr when no layout with a report is chosen.
  print::TWKQuickRep* PrepareReport();
  // "&Anzeigen": the report in the preview, titled "Kalkulation " + the project's key.
  void Anzeigen();
  // "&Drucken": the report on the current printer.
  void Drucken();
  // "Positionsbaum anzeigen".
  void BtPosBaumClick();

  calc::CalcPrintRun& Run() { return *run_; }
  print::TWKGetReport& Chooser() const;
  calc::CalcPrintMode Mode() const { return run_->mode; }
  QCheckBox* Option(calc::CalcPrintOption option) const;
  TOvcPictureField* TimeFakt() const { return timeFakt_; }
  TOvcPictureField* MinPreis() const { return minPreis_; }
  QToolButton* PosBaumButton() const { return posBaum_; }
  QLabel* PrinterName() const { return printerName_; }
  QProgressBar* Progress() const { return progress_; }
  QPushButton* DruckenButton() const { return drucken_; }
  QPushButton* AnzeigenButton() const { return anzeigen_; }
  QPushButton* BeendenButton() const { return beenden_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void BuildOptions(QWidget* group);
  QWidget* BuildToolbar();
  // A layout was loaded: its file name sets the mode and the options shown.
  void LayoutChosen();
  void ApplyOptions();
  // Runs the prepared report into pages (none: nothing to print); false when it failed (the
  // error shown).
  bool RunReport(print::TWKQuickRep& report, print::TReportPages& pages);
  void SetProgress(int value);

  TKlkPrintServices services_;
  TForm_Controll& controll_;
  std::unique_ptr<TVAccess> fkt_, los_, titel_, pos_, postxt_, stk_, lma_, mat_, ptx_, pxn_;
  std::unique_ptr<TPos_Kalk> engine_;
  std::unique_ptr<calc::CalcPrintRun> run_;
  // The run's long-text flag: what a click on "Langtext drucken" left.
  bool longText_ = false;
  // While a preparation reloads the layout, the options keep what the user set.
  bool preparing_ = false;

  print::TWKGetReportPanel* chooserPanel_ = nullptr;
  QCheckBox* options_[calc::kCalcPrintOptionCount] = {};
  QLabel* timeFaktLabel_ = nullptr;
  QLabel* minPreisLabel_ = nullptr;
  TOvcPictureField* timeFakt_ = nullptr;
  TOvcPictureField* minPreis_ = nullptr;
  QToolButton* posBaum_ = nullptr;
  QLabel* printerName_ = nullptr;
  QPushButton* drucken_ = nullptr;
  QPushButton* anzeigen_ = nullptr;
  QPushButton* beenden_ = nullptr;
  QProgressBar* progress_ = nullptr;
};
