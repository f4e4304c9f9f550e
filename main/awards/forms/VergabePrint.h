// TVergabePrint: "Ausschreibung drucken", the print window of one tender for one bidder over a
// TenderPrintRun. Tab "Formular": the options ("Druck-Optionen", saved per user by a double
// click), the layout chooser of the area "Vergabe" and the document date; tab "Drucker": the
// printer page the opener hands in with the workstation's assignment "Vergabe".
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "report/core/ReportPages.h"
#include "report/core/WKLabel.h"

class TForm_Controll;

namespace print {
class TReportOutput;
}

namespace awards {

class TenderPrintRun;

// The printer tab of a print window: the page, filled when the window shows; it writes the
// choices into the settings at once and prints the pages.
struct TPrinterPageHandle {
  QWidget* Page = nullptr;
  std::function<void()> Fill;
  std::function<bool(const print::TReportPages& pages, QString& error)> Print;
};

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TVergabePrintServices {
  TForm_Controll* Controll = nullptr;  // opens the views; the folders and messages
  print::TReportOutput* Output = nullptr;
  // The tab "Drucker" with the assignment of the name it is given, over the settings. Unset: no
  // printer tab, and "&Drucken" goes to the output.
  std::function<TPrinterPageHandle(QWidget* parent, const QString& assignment,
                                   print::TQRPrinterSettings& settings)>
      PrinterPage;
  std::function<QString()> LoginUserName;
  std::function<QString()> TaxNumber;
  // The firm's copper-surcharge setting; off unticks "CU im Preis".
  std::function<bool()> CopperSurcharge;
};

class TVergabePrint : public QDialog {
 public:
  explicit TVergabePrint(TVergabePrintServices services, QWidget* parent = nullptr);
  ~TVergabePrint() override;

  // The head at its record position, the bidder, the area (unused), the start page (1: the tab
  // "Drucker") and the opening and closing text files.
  void Prepare(uint32_t headPosition, const QString& bidder, const QString& area, int startPage,
               const QString& openingText, const QString& closingText);

  TenderPrintRun& Run();

  // The buttons' and the panel's work, also for tests.
  void TButtonPrintClick();
  void TButtonPreviewClick();
  void Panel1DblClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// Creates the window for the tender and bidder, shows it modally and frees it.
void ShowVergabePrint(QWidget* parent, const TVergabePrintServices& services, uint32_t headPosition,
                      const QString& bidder, const QString& area, int startPage,
                      const QString& openingText, const QString& closingText);

}  // namespace awards
