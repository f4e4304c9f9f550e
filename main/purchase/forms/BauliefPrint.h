// TBauliefPrint: "Baustellenlieferschein drucken", the print window of one site delivery note over
// a TSiteDeliveryPrintRun. Tab "Formular": the options and the layout chooser of the area
// "Baustellenlieferschein"; tab "Drucker": the printer page with the workstation's assignment
// "Baustellenlieferschein". With "Material verbuchen" only a completed print books.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class TForm_Controll;

namespace masterdata {
class TGetFormularPrinter;
}

namespace print {
struct TPrinters;
class TReportOutput;
}  // namespace print

namespace purchase {

class TSiteDeliveryPrintRun;

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TBauliefPrintServices {
  TForm_Controll* Controll = nullptr;  // opens the views; the form and root folders, messages
  print::TPrinters* Printers = nullptr;
  print::TReportOutput* Output = nullptr;
  masterdata::TGetFormularPrinter* FormPrinters = nullptr;
  std::function<QString(const QString& suggested)> AskPdfFile;
};

class TBauliefPrint : public QDialog {
 public:
  TBauliefPrint(TBauliefPrintServices services, const QString& project, const QString& note,
                QWidget* parent = nullptr);
  ~TBauliefPrint() override;

  TSiteDeliveryPrintRun& Run();

  // The buttons' work, also for tests.
  void TButtonPrintClick();
  void TButtonPreviewClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// Creates the window for the note, shows it modally and frees it.
void ShowBauliefPrint(QWidget* parent, const TBauliefPrintServices& services,
                      const QString& project, const QString& note);

}  // namespace purchase
