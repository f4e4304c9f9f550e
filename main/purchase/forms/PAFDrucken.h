// The price enquiry print: one document per supplier, addressed to the supplier and listing the
// project positions assigned to it, each optionally followed by its long text.
//
// TEnquiryPrintRun is the print without a window: the suppliers the list offers, the report of one
// supplier made ready (the supplier's address in the project's record buffer, the address block
// closed up, the elements bound, the role bands parked), the report's data steps, and the
// collective print, one run per supplier. TPAFDrucken ("Drucken") is the window over it.
//
// What a caller may rely on:
// - The enquiry list is borrowed; nothing is written to any table (the address goes into the
//   project view's buffer only).
// - The collective print offers every supplier of the list, however many; an entry whose
//   position cannot be read is passed over; a supplier missing from the addresses gets no
//   enquiry, and the end notice names each one.
// - The report takes the copies and the page range the printer page gives.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "calc/print/CalcPrintBands.h"
#include "report/core/ReportPages.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TForm_Controll;
class TSortList;
class TVAccess;

namespace print {
class TReportOutput;
class TWKGetReport;
class TWKGetReportPanel;
class TWKLayoutForm;
class TWKQuickRep;
struct TPrinters;
}  // namespace print

namespace purchase {

struct TEnquiryPrintViews {
  TVAccess* fkt = nullptr;  // projects (17): the project, its buffer carries the address
  TVAccess* pos = nullptr;  // the chain's positions (20)
  TVAccess* adr = nullptr;  // addresses, supplier view (4)
  TVAccess* ptx = nullptr;  // plain long texts (23)
  TVAccess* pxn = nullptr;  // rich-text long texts (24)
};

// Copies and page range as the printer page sets them; toPage 9999 for "Alle".
struct TEnquiryPrintSettings {
  int copies = 1;
  bool collate = false;
  int fromPage = 1;
  int toPage = 9999;
};

// One supplier offered by "&Anzeigen": the entry text and the index of its first entry.
struct TOfferedSupplier {
  QString text;
  int first = 0;
};

class TEnquiryPrintRun {
 public:
  // Views open and outliving the run; list borrowed.
  TEnquiryPrintRun(const TEnquiryPrintViews& views, const TSortList& list);

  uint32_t ProjectPosition = 0;  // of the project's FKT record
  bool WithLongText = false;     // "mit Langtext ausgeben"
  TEnquiryPrintSettings Settings;

  // The suppliers of the list in its order, each at its first entry; "Kein Lieferant" left out.
  std::vector<TOfferedSupplier> Suppliers() const;

  // Looks the supplier (the number of the entry) up in the addresses; false when it is missing.
  bool FindSupplier(const QString& number);

  // Makes layout ready for the supplier of entry `start`: the walk starts there (collective) or at
  // the list's last entry (single). nullptr when the layout holds no report or the supplier is
  // missing.
  print::TWKQuickRep* Prepare(print::TWKLayoutForm& layout, int start, bool collective);

  // The report's events.
  bool NeedData();
  void StartPage(int page) { bands_.StartOfPage(page); }
  void EndPage(int page) { bands_.EndOfPage(page); }
  // The role of the band the last data step installed (empty: none).
  QString InstalledRole() const { return bands_.InstalledRole(); }
  const QString& Supplier() const { return supplier_; }

  // The collective print: from the list's last entry to its first, one report per supplier,
  // handed to print with the report's pages. layout gives the freshly loaded layout per run.
  // The numbers of the suppliers not printed, each once.
  QStringList PrintAll(
      const std::function<print::TWKLayoutForm*()>& layout,
      const std::function<void(print::TWKQuickRep&, const print::TReportPages&)>& print);

  std::function<void(int step)> OnProgress;

 private:
  bool ReadEntry(int index);
  void PutAddress();
  void CloseUpAddress(print::TWKLayoutForm& layout) const;
  void Bind(print::TWKLayoutForm& layout) const;

  TEnquiryPrintViews v_;
  const TSortList& list_;
  calc::CalcBandExchange bands_;
  QString supplier_;
  int walk_ = 0;
  int index_ = -1;
  int page_ = 0;
  bool first_ = true;
  bool collective_ = false;
  bool longTextPending_ = false;
};

// The end notice of the collective print.
QString EnquiryPrintEndNotice(const QStringList& missing);

// A text-only tool button of the enquiry windows' bars, with its hint.
QToolButton* NewTextButton(QWidget* parent, const char* text, const char* hint);

}  // namespace purchase

// What the print window stands on; the referenced objects outlive it.
struct TPAFDruckenServices {
  TForm_Controll* Controll = nullptr;      // views, form folder, root folder
  print::TReportOutput* Output = nullptr;  // preview and printer; unset: nowhere
  print::TPrinters* Printers = nullptr;    // the printer list; unset: the window's own
  QString PdfPrinter;                      // the PDF printer's name
  // The PDF printer's file of one run, the suggested path given; empty: that run is not written.
  std::function<QString(const QString& suggested)> AskPdfFile;
  // The notices (the end notice of the collective print); unset: none.
  std::function<void(const QString& text)> Notify;
};

class TPAFDrucken : public QDialog {
 public:
  // list: the enquiry list, borrowed until the window closes.
  TPAFDrucken(TPAFDruckenServices services, const TSortList& list, uint32_t projectPosition,
              QWidget* parent = nullptr);
  ~TPAFDrucken() override;

  // "&Drucken": the collective print.
  void PrintAll();
  // "&Anzeigen": the supplier list.
  void ListSuppliers();
  // The double click on a supplier of the list: its enquiry in the preview.
  void PreviewSupplier(int row);

  purchase::TEnquiryPrintRun& Run() const { return *run_; }
  print::TWKGetReport& Chooser() const;
  QListWidget* SupplierList() const { return suppliers_; }
  QWidget* SupplierPanel() const { return supplierPanel_; }
  QLabel* Notice() const { return notice_; }
  QCheckBox* LongTextBox() const { return longText_; }
  QComboBox* PrintersBox() const { return printersBox_; }
  QSpinBox* Copies() const { return copies_; }
  QRadioButton* AllPages() const { return allPages_; }
  QRadioButton* PageRange() const { return fromTo_; }
  QSpinBox* FromPage() const { return fromPage_; }
  QSpinBox* ToPage() const { return toPage_; }
  QToolButton* PrintButton() const { return bPrint_; }
  QToolButton* PreviewButton() const { return bPreview_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  QWidget* BuildForm();
  QWidget* BuildPrinter();
  void TakeSettings();
  bool PdfChosen() const;
  void Emit(print::TWKQuickRep& report, const print::TReportPages& pages);
  QString RootDir() const;

  TPAFDruckenServices services_;
  const TSortList& list_;
  std::unique_ptr<print::TPrinters> ownPrinters_;
  std::unique_ptr<TVAccess> fkt_, pos_, adr_, ptx_, pxn_;
  std::unique_ptr<purchase::TEnquiryPrintRun> run_;
  std::vector<purchase::TOfferedSupplier> offered_;
  std::vector<bool> pdfPrinters_;

  QTabWidget* tabs_ = nullptr;
  print::TWKGetReportPanel* chooserPanel_ = nullptr;
  QLabel* notice_ = nullptr;
  QWidget* supplierPanel_ = nullptr;
  QListWidget* suppliers_ = nullptr;
  QCheckBox* longText_ = nullptr;
  QComboBox* printersBox_ = nullptr;
  QSpinBox* copies_ = nullptr;
  QCheckBox* collate_ = nullptr;
  QRadioButton* allPages_ = nullptr;
  QRadioButton* fromTo_ = nullptr;
  QSpinBox* fromPage_ = nullptr;
  QSpinBox* toPage_ = nullptr;
  QToolButton* bPrint_ = nullptr;
  QToolButton* bPreview_ = nullptr;
  QToolButton* bEnd_ = nullptr;
  QProgressBar* meter_ = nullptr;
};
