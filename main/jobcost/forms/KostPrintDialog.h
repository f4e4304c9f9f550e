// TKostPrint ("Kostenauswertung drucken"): prints the rows the cost grid shows for one project
// through a layout of the area "Nachkalk" that the user picks, on the current printer or into the
// preview (its save button exports). The run over the rows is TKostReport; the dialog loads the
// chosen layout afresh for every print and preview.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "jobcost/core/KostPrint.h"
#include "report/forms/ListPrintDialog.h"

class QProgressBar;
class TForm_Controll;
class TVAccess;

namespace jobcost {

struct TKostPrintServices {
  TForm_Controll* Controll = nullptr;
  // The current printer the dialog shows; unset: the system's default.
  const print::TPrinters* Printers = nullptr;
  // Where previews and prints go; unset: nowhere.
  print::TReportOutput* Output = nullptr;
};

class TKostPrint : public print::TListPrintDialog {
  Q_OBJECT

 public:
  // rows: the grid's rows, borrowed while the dialog lives; projectPosition: the project's record.
  TKostPrint(TKostPrintServices services, const TKostRows& rows, uint32_t projectPosition,
             QWidget* parent = nullptr);
  ~TKostPrint() override;

  // The chosen layout loaded and bound to the rows; nullptr (after the message) when none.
  print::TWKQuickRep* PrepareReport();
  // "&Drucken" and "&Anzeigen"; false when nothing went out.
  bool Drucken();
  bool Anzeigen();

  const TKostReport* LastRun() const { return run_.get(); }
  QProgressBar* Progress() const { return progress_; }

 protected:
  void Shown() override;

 private:
  bool Output(bool preview);

  TKostPrintServices services_;
  const TKostRows& rows_;
  uint32_t projectPosition_ = 0;
  TVAccess* fkt_ = nullptr;
  std::unique_ptr<TKostReport> run_;
  QProgressBar* progress_ = nullptr;
};

// " &Ausgabe" of the cost page: reads the project of that number and, when it is found, shows
// the dialog over rows modally.
void ShowKostPrint(const TKostPrintServices& services, QWidget* parent, const TKostRows& rows,
                   const QString& project);

}  // namespace jobcost
