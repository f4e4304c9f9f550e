// The print dialogs of the day-wage orders, each with the pages "Formular" (layout choice and the
// options of its print) and "Drucker" (the shared printer panel) and the buttons "&Drucken",
// "&Anzeigen" and "Be&enden": TTGLDrucken prints a delivery note or invoice and books a printed
// invoice; TTGLListen prints an open order's day list; TTGLArchivListe the archive rows from a
// start date or invoice number. The runs themselves are DayWagePrintRun.h.
#pragma once

#include <QDialog>
#include <memory>

#include "jobcost/core/DayWagePrintRun.h"
#include "report/forms/PrintSettingsPanel.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabWidget;
class QWidget;
class TForm_Controll;

namespace jobcost {

struct TTGLPrintServices {
  TForm_Controll* Controll = nullptr;
  print::TReportOutput* Output = nullptr;
  print::TPrintSettingsServices PrintPanel;  // without printers: no "Drucker" page
  std::function<QDate()> Today;
  // The invoice journal's writer; absent: printed invoices get no journal entry.
  std::function<int16_t(const daywage::TDayWageJournalEntry& entry)> BookJournal;
};

class TTGLPrintDialog : public QDialog {
  Q_OBJECT

 public:
  TTGLPrintDialog(TTGLPrintServices services, daywage::TDayWagePrintKind kind,
                  const QString& heading, const QString& mask, const QString& assignment,
                  QWidget* parent);
  ~TTGLPrintDialog() override;

  void SetHeadPosition(uint32_t position);
  daywage::TDayWagePrintOutcome PrintClick();
  daywage::TDayWagePrintOutcome PreviewClick();

  QListWidget* Layouts() const { return layouts_; }
  QWidget* FormPage() const { return formPage_; }

 protected:
  // The run's options from the dialog's fields, before every print and preview.
  virtual void TakeOptions(daywage::TDayWagePrintOptions&) {}
  virtual void AfterPrint() {}
  daywage::TDayWagePrintRun& Run() { return *run_; }
  TTGLPrintServices services_;
  QWidget* formPage_ = nullptr;

 private:
  daywage::TDayWagePrintOutcome Output(bool preview);
  QString ChosenLayout() const;

  std::unique_ptr<daywage::TDayWagePrintRun> run_;
  QTabWidget* tabs_ = nullptr;
  QListWidget* layouts_ = nullptr;
  print::TPrintSettingsPanel* printer_ = nullptr;
};

class TTGLDrucken : public TTGLPrintDialog {
  Q_OBJECT

 public:
  // mode "RE" an invoice, any other a delivery note.
  TTGLDrucken(TTGLPrintServices services, const QString& mode, QWidget* parent = nullptr);

  // The preview of a document without showing the dialog (management tree, project view).
  daywage::TDayWagePrintOutcome PrintProject(const QString& layoutFile, const QString& status);
  // PrintProject of the head at position: "Lieferschein.FDT" for a delivery note, else
  // "Regierechnung.FDT".
  static void PreviewDocument(const TTGLPrintServices& services, QWidget* parent, uint32_t head);

  QCheckBox* BookBox() const { return book_; }
  QCheckBox* MaterialBox() const { return material_; }
  QCheckBox* EuroBox() const { return euro_; }
  QDoubleSpinBox* DiscountPercent() const { return skontoPro_; }
  QSpinBox* DiscountDays() const { return days_; }
  void SetHeadPosition(uint32_t position);

 protected:
  void TakeOptions(daywage::TDayWagePrintOptions& options) override;

 private:
  void StoreDiscount();

  uint32_t head_ = 0;
  bool invoice_ = false;
  QDateEdit* bookingDate_ = nullptr;
  QCheckBox *book_ = nullptr, *material_ = nullptr, *euro_ = nullptr;
  QLineEdit *costCentre_ = nullptr, *revenue_ = nullptr;
  QDoubleSpinBox* skontoPro_ = nullptr;
  QSpinBox* days_ = nullptr;
};

class TTGLListen : public TTGLPrintDialog {
  Q_OBJECT

 public:
  explicit TTGLListen(TTGLPrintServices services, QWidget* parent = nullptr);
};

class TTGLArchivListe : public TTGLPrintDialog {
  Q_OBJECT

 public:
  explicit TTGLArchivListe(TTGLPrintServices services, QWidget* parent = nullptr);

  QDateEdit* StartDate() const { return from_; }
  QComboBox* InvoiceNumber() const { return invoice_; }
  QComboBox* Kind() const { return kind_; }

 protected:
  void TakeOptions(daywage::TDayWagePrintOptions& options) override;

 private:
  QDateEdit *from_ = nullptr, *to_ = nullptr;
  QComboBox *invoice_ = nullptr, *kind_ = nullptr;
};

}  // namespace jobcost
