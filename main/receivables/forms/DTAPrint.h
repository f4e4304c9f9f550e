// TDTAPrint: the window "Datenträgeraustausch" that prints the accompanying slip of a written
// payment file. "Vorauswahl" chooses the layout (data area "DTA", the kind as selection letter),
// "Druckereinstellung" holds the print settings panel of the slip. Each kind with payments gives
// two slips: the firm's copy first, then the bank's ("Ausfertigung für das Institut"). The preview
// shows the firm's copy of each kind. The layout's page header is left out of the slip.
#pragma once

#include <QDialog>

#include "receivables/core/PaymentFileSlip.h"
#include "receivables/forms/FormPrint.h"

class QProgressBar;
class QPushButton;
class QTabWidget;

namespace print {
class TReportOutput;
class TWKGetReportPanel;
class TWKLayoutForm;
}  // namespace print

// The print settings panel is the slip's on "Druckereinstellung"; unset: the page is disabled.
using TDTAPrintServices = receivables::TFormPrintServices;

class TDTAPrint : public QDialog {
  Q_OBJECT

 public:
  TDTAPrint(TDTAPrintServices services, receivables::TSlipData data, QWidget* parent = nullptr);
  ~TDTAPrint() override;

  void FormShow();
  void TButtonPrintClick();
  void TButtonPreviewClick();
  // Loads the chosen layout afresh and fills it for kind 1 or 2 with the copy text; the report
  // to print, nullptr without a layout.
  print::TWKQuickRep* BuildSlip(const QString& copyText, int kind);

  QTabWidget* Pages() const { return pages_; }
  print::TWKGetReportPanel* Chooser() const { return chooser_; }
  QProgressBar* Progress() const { return progress_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  bool PrintSlip(print::TWKQuickRep& report);

  TDTAPrintServices services_;
  receivables::TSlipData data_;
  QTabWidget* pages_ = nullptr;
  print::TWKGetReportPanel* chooser_ = nullptr;
  print::TPrintSettingsPanel* printerPanel_ = nullptr;
  QProgressBar* progress_ = nullptr;
  bool shown_ = false;
};

namespace receivables {

// The slip window of a written payment file over parent, shown modally.
void ShowPaymentFileSlip(QWidget* parent, const TDTAPrintServices& services, const TSlipData& data);

}  // namespace receivables
