// TBestellPrint: the order print window "Bestelldruck" over one TOrderPrintRun. It prints or
// previews an order (or, in mode 13, every order of a project) through a layout of the areas
// "Bestellung" or "ProjektBestellung"; with "verbuchen" a completed print marks the order and
// its positions as ordered.
//
// Callers create it through ShowOrderPrint: the order editor's "Ausgabe" items with the editor's
// work mode and the collect option, the project view (mode 15) and the project tree (mode 14)
// with the order number, the project order window with mode 7 and the project-order flag.
//
// Tab "Vorauswahl": the mode's option boxes and the layout chooser; tab "Druckereinstellung":
// the printer page (PDF printer, CUPS trays, the workstation's assignment "Bestellung").
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QCheckBox;
class QPushButton;
class QProgressBar;
class QTabWidget;
class QToolButton;
class TForm_Controll;

namespace masterdata {
class TGetFormularPrinter;
}

namespace print {
struct TPrinters;
class TReportOutput;
class TWKGetReportPanel;
}  // namespace print

namespace purchase {

class TOrderPrintRun;
class TPurchasePrinterPage;

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TBestellPrintServices {
  TForm_Controll* Controll = nullptr;  // opens the views; the form and root folders, messages
  // The printer list and current printer the printer page shares; unset: its own.
  print::TPrinters* Printers = nullptr;
  // Where the previews and prints go; unset: nowhere.
  print::TReportOutput* Output = nullptr;
  // The workstation's printer assignments; unset: no automatic printer control.
  masterdata::TGetFormularPrinter* FormPrinters = nullptr;
  // "Lieferant suchen" (mode 12): the supplier account chosen, empty for none. Unset: the
  // button is disabled.
  std::function<QString(QWidget* parent)> ChooseSupplier;
  // Asks for the PDF printer's file (suggested path); empty: cancelled. Unset: a save dialog.
  std::function<QString(const QString& suggested)> AskPdfFile;
};

class TBestellPrint : public QDialog {
 public:
  explicit TBestellPrint(TBestellPrintServices services, QWidget* parent = nullptr);
  ~TBestellPrint() override;

  // Number: the order number (mode 13: the project number); ShowCollect offers "Bestellpositionen
  // sammeln"; ProjectOrder prints from the area "ProjektBestellung". False (after its message)
  // when there is nothing to print: the caller does not show the window then.
  bool PrepareOrder(const QString& Number, bool ShowCollect, int Mode, bool ProjectOrder);

  TOrderPrintRun& Run();

  // The buttons' work, also for tests.
  void TButtonPrintClick();
  void TButtonPreviewClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// Creates the window, prepares it, shows it modally when there is something to print and frees
// it. True when it was shown.
bool ShowOrderPrint(QWidget* parent, const TBestellPrintServices& services, const QString& number,
                    int mode, bool showCollect = false, bool projectOrder = false);

}  // namespace purchase
