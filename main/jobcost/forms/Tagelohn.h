// TTagelohn: the day-wage orders window, module 41 "Tagelohn/Regieauftrag". The side bar's pages:
// "Erfassen" records material, staff hours and wage kinds day by day into the customer's open
// order (order editor in a scroll area); "Bearbeiten" makes delivery notes and invoices of a date
// range and hands them to the print; "Std-Erfassen" books a staff member's hours straight into the
// open order; "Archiv" shows and deletes the archived invoice lines; "Verwalten" lists, reprints
// and deletes printed documents.
#pragma once

#include <QDate>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "jobcost/core/DayWageArchive.h"
#include "jobcost/core/DayWageInvoicing.h"
#include "jobcost/core/DayWageOrder.h"

class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBTR_ListBox;
class TCustomOutBar;
class TForm_Controll;
class TModuleRegistry;
class TVAccess;
class MessageService;

namespace jobcost {

class TFaktController;

struct TTagelohnServices {
  TForm_Controll* Controll = nullptr;
  std::array<QString, 10> Units;
  double FirstVatRate = 0;
  std::function<QDate()> Today;
  // The print dialogs: a delivery note or invoice head (mode "RE" or "LI"), the day list of an
  // open order, the archive list, and the preview of a printed document. Absent: "Drucken" and
  // the double click of the management tree stay without effect.
  std::function<void(QWidget* parent, uint32_t head, const QString& mode)> PrintDocument;
  std::function<void(QWidget* parent, uint32_t head)> PrintDayList;
  std::function<void(QWidget* parent)> PrintArchiveList;
  std::function<void(QWidget* parent, uint32_t head, const QString& layout, const QString& status)>
      PreviewDocument;
  // Why an invoice number is taken elsewhere; absent: only the day-wage heads are looked at.
  std::function<QString(const QString& number)> InvoiceNumberInUse;
};

class TTagelohn : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kPlacementSection = "Tagelohn";

  explicit TTagelohn(TTagelohnServices services, QWidget* parent = nullptr);
  ~TTagelohn() override;

  void ShowPage(const QString& caption);
  // Recording: the customer at the address position, its open order opened.
  void ChooseCustomerAt(uint32_t addressPosition);
  // The catalogue search of kind 'M', 'P' or 'L' (F5, F6, F7); 0 closes it.
  void SetSearchKind(char kind);
  // The catalogue record at position becomes a row of the open order.
  void TakeCatalogueRecord(uint32_t position);
  // "M" buttons: a row typed in by hand.
  void AddManualRow(QChar kind);
  void DeleteRow();
  void Save();
  void Discard();
  bool HandleKey(int key);
  // Invoicing.
  void FillTree();
  void SelectNode(QTreeWidgetItem* item);
  void OpenEditPanel();
  void DrawNumber();
  void ConfirmDocument();
  void Print();
  // Standard hours.
  void TakeStdCustomer(uint32_t position);
  void TakeStdStaff(uint32_t position);
  void BookStandardHours();
  // Archive and management.
  void ShowArchive(const QString& customer);
  void SortArchive(int column);
  void DeleteArchive();
  void FillManagementTree();
  void DeletePrinted();

  // What the tests look at.
  TFaktController* Recorder() const { return recorder_; }
  TFaktController* Display() const { return display_; }
  QStackedWidget* Pages() const { return pages_; }
  TCustomOutBar* OutBar() const { return outBar_; }
  QTreeWidget* Tree() const { return tree_; }
  QTreeWidget* ManagementTree() const { return manageTree_; }
  QTableWidget* ArchiveGrid() const { return archiveGrid_; }
  QLineEdit* DocNumber() const { return docNr_; }
  QDateEdit* DateFrom() const { return dateFrom_; }
  QDateEdit* DateTo() const { return dateTo_; }
  QPushButton* ConfirmButton() const { return confirm_; }
  QPushButton* SaveButton() const { return save_; }
  QToolButton* InvoiceToggle() const { return invoiceBt_; }
  QLineEdit* ValueField() const { return value_; }
  QLineEdit* RowDate() const { return rowDate_; }
  QDoubleSpinBox* StdHours() const { return stdHours_; }
  QLineEdit* StdRate() const { return stdRate_; }
  QPushButton* StdConfirm() const { return stdConfirm_; }
  double WageOverhead() const { return wageOverhead_; }
  double FlatOverhead() const { return flatOverhead_; }
  const std::vector<daywage::TArchiveLine>& ArchiveShown() const { return archive_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildRecordingPage();
  QWidget* BuildInvoicingPage();
  QWidget* BuildStandardHoursPage();
  QWidget* BuildArchivePage();
  QWidget* BuildManagementPage();
  void OpenTables();
  void ReadOverheads();
  void NewRecorder();
  void ResetRecording();
  void ShowArchiveGrid();
  void ShowCustomerList(QLineEdit* field);
  QDate Today() const;
  MessageService& Messages() const;

  TTagelohnServices services_;
  std::unique_ptr<TVAccess> fir_, deb_, mat_, lha_, per_, tgh_, tgp_, tga_, deb2_, per2_;
  double wageOverhead_ = 0, flatOverhead_ = 0;
  int openResult_ = 99;
  char searchKind_ = 0;

  TCustomOutBar* outBar_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  // Tool bar.
  QPushButton *close_ = nullptr, *save_ = nullptr, *edit_ = nullptr, *print_ = nullptr,
              *discard_ = nullptr;
  // Recording.
  QPlainTextEdit* addressMemo_ = nullptr;
  QLineEdit *tglDatum_ = nullptr, *tglKunde_ = nullptr, *uZchn_ = nullptr, *iZchn_ = nullptr;
  std::array<QLineEdit*, 3> betr_{};
  QTextEdit* text_ = nullptr;
  QLineEdit *customerNr_ = nullptr, *customerName_ = nullptr, *rowDate_ = nullptr;
  QLineEdit *searchNr_ = nullptr, *searchName_ = nullptr;
  TBTR_ListBox* customerList_ = nullptr;
  TBTR_ListBox* searchList_ = nullptr;
  std::array<QToolButton*, 3> catalogue_{};
  QScrollArea* recordArea_ = nullptr;
  TFaktController* recorder_ = nullptr;
  // Invoicing.
  QTreeWidget* tree_ = nullptr;
  QScrollArea* displayArea_ = nullptr;
  TFaktController* display_ = nullptr;
  QWidget* editPanel_ = nullptr;
  QToolButton *deliveryBt_ = nullptr, *invoiceBt_ = nullptr;
  QDateEdit *dateFrom_ = nullptr, *dateTo_ = nullptr;
  QLineEdit* docNr_ = nullptr;
  QPushButton* confirm_ = nullptr;
  QLineEdit* value_ = nullptr;
  uint32_t selectedHead_ = 0;
  QString selectedStatus_;
  // Standard hours.
  QLineEdit *stdCustomerNr_ = nullptr, *stdCustomerName_ = nullptr, *stdStaffNr_ = nullptr,
            *stdStaffName_ = nullptr, *stdKunde_ = nullptr, *stdPersonal_ = nullptr;
  TBTR_ListBox *stdCustomerList_ = nullptr, *stdStaffList_ = nullptr;
  QDoubleSpinBox* stdHours_ = nullptr;
  QLineEdit *stdLohn_ = nullptr, *stdLohnkosten_ = nullptr, *stdGemeinkosten_ = nullptr,
            *stdRate_ = nullptr, *stdTotal_ = nullptr, *stdComment_ = nullptr;
  QDateEdit* stdDate_ = nullptr;
  QPushButton* stdConfirm_ = nullptr;
  daywage::TCustomerAddress stdCustomer_;
  QString stdStaffNr, stdStaffName;
  double stdRateValue_ = 0;
  // Archive.
  QLineEdit *archiveNr_ = nullptr, *archiveName_ = nullptr;
  QPlainTextEdit* archiveMemo_ = nullptr;
  TBTR_ListBox* archiveList_ = nullptr;
  QWidget* archiveDeletePanel_ = nullptr;
  QDateEdit *archiveFrom_ = nullptr, *archiveTo_ = nullptr;
  QTableWidget* archiveGrid_ = nullptr;
  std::vector<daywage::TArchiveLine> archive_;
  int sortColumn_ = -1;
  // Management.
  QTreeWidget* manageTree_ = nullptr;
  QLabel* manageInfo_ = nullptr;
  QTabWidget* deleteTabs_ = nullptr;
  std::array<QDateEdit*, 4> deleteDates_{};
  QProgressBar* progress_ = nullptr;
};

// Registers the window as module 41; each opening creates a TTagelohn on the services `services`
// gives then.
void RegisterDayWageModule(TModuleRegistry& registry, std::function<TTagelohnServices()> services);

}  // namespace jobcost
