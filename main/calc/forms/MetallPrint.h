// TMetallPrint: the metal list ("Metall - Liste", module 49). For one project it prints the
// materials its positions consist of, with weights and areas, through a layout of the area
// "Metall" ("*.FRM" in the form folder) that the user picks; the rows are the run's
// (calc/print/MetalListRun.h), the window wires it to the report and offers preview and print.
//
// What a caller may rely on:
// - A project is opened by its number (OpenProject; "&Projekt" takes the number typed beside it).
//   A project open in the document editor or the measurement editor is refused with "Projekt: "
//   + number + " wird bearbeitet!", an unknown number with "Projekt nicht gefunden!"; until a
//   project is open "&Anzeigen" and "&Drucken" stay disabled.
// - The window owns its views and its engine; it never writes a record.
// - It frees itself when it is closed; closing sets the current folder back to the program's root
//   folder.
// - "&Info    " needs ShowProjectInfo (unset: disabled). Messages go through the message service.
//   Main thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "GetFir_Para.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QToolButton;
class TForm_Controll;
class TPos_Kalk;
class TVAccess;
class TWKNotifyPanel;
class TWKStringEdit;

namespace calc {
class MetalListRun;
}

namespace print {
class TReportOutput;
class TWKGetReport;
class TWKGetReportPanel;
class TWKQuickRep;
}  // namespace print

// What the window stands on, handed in by its opener; the referenced objects outlive the window.
struct TMetallPrintServices {
  TForm_Controll* Controll = nullptr;  // opens the views, the form folder and the root folder
  TFirmSettings Firm;                  // the firm settings the engine works with
  // The project explorer, read-only, on the project record at projectPos. Unset: "&Info    " is
  // disabled.
  std::function<void(QWidget* parent, uint32_t projectPos)> ShowProjectInfo;
  // The main window's status line (the application hint).
  std::function<void(const QString& text)> SetStatusHint;
  // Where the previews and prints go; unset: nowhere.
  print::TReportOutput* Output = nullptr;
};

class TMetallPrint : public QWidget {
  Q_OBJECT

 public:
  explicit TMetallPrint(TMetallPrintServices services, QWidget* parent = nullptr);
  ~TMetallPrint() override;

  // Opens the project of that number (trimmed); an empty number changes nothing.
  void OpenProject(const QString& number);
  // The number of the open project, empty when none.
  const QString& ProjectNumber() const { return projectNumber_; }

  void Anzeigen();
  void Drucken();

  // ---- Parts, also for tests
  print::TWKGetReport& Chooser() const;
  print::TWKGetReportPanel* ChooserPanel() const { return chooserPanel_; }
  calc::MetalListRun& Run() const { return *run_; }
  TVAccess& ProjectView() const { return *fkt_; }
  QLineEdit* ProjectNumberEdit() const { return numberEdit_; }
  QToolButton* ProjektButton() const { return bProjekt_; }
  QToolButton* AnzeigenButton() const { return bAnzeigen_; }
  QToolButton* DruckenButton() const { return bDrucken_; }
  QToolButton* BeendenButton() const { return bEnde_; }
  QToolButton* InfoButton() const { return infoButton_; }
  QProgressBar* Meter() const { return meter_; }
  QCheckBox* CBMat_AltEv() const { return cbMatAltEv_; }
  QCheckBox* CBnullMenge() const { return cbNullMenge_; }
  QCheckBox* CBStk() const { return cbStk_; }
  QCheckBox* CBLT1() const { return cbLT1_; }
  QCheckBox* CB2St() const { return cb2St_; }
  QCheckBox* CBLosTitel() const { return cbLosTitel_; }
  QCheckBox* CBPosBez() const { return cbPosBez_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void OpenViews();
  QWidget* BuildHead();
  QWidget* BuildOptions();
  QWidget* BuildToolbar();
  void LayoutChosen();
  void StkClicked();
  void SetPrintEnabled(bool enabled);
  // The chosen layout made ready for a run; nullptr when there is none.
  print::TWKQuickRep* PrepareReport();
  // After a run: a chain that led back was cut there.
  void ReportBrokenChain() const;
  void Hint(const QString& text) const;
  QString RootDir() const;

  TMetallPrintServices services_;
  std::unique_ptr<TVAccess> fkt_, los_, titel_, pos_, postxt_, stk_, lma_, mat_, ptx_, pxn_;
  std::unique_ptr<TPos_Kalk> engine_;
  std::unique_ptr<calc::MetalListRun> run_;
  QString projectNumber_;
  uint32_t projectPos_ = 0;

  TWKNotifyPanel* head_ = nullptr;
  std::vector<TWKStringEdit*> headFields_;
  QToolButton* infoButton_ = nullptr;
  print::TWKGetReportPanel* chooserPanel_ = nullptr;
  QCheckBox* cbMatAltEv_ = nullptr;
  QCheckBox* cbNullMenge_ = nullptr;
  QCheckBox* cbStk_ = nullptr;
  QCheckBox* cbLT1_ = nullptr;
  QCheckBox* cb2St_ = nullptr;
  QCheckBox* cbLosTitel_ = nullptr;
  QCheckBox* cbPosBez_ = nullptr;
  QLineEdit* numberEdit_ = nullptr;
  QToolButton* bProjekt_ = nullptr;
  QToolButton* bEnde_ = nullptr;
  QWidget* bLeer_ = nullptr;
  QToolButton* bDrucken_ = nullptr;
  QToolButton* bAnzeigen_ = nullptr;
  QProgressBar* meter_ = nullptr;
};
