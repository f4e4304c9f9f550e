// TProjektview: the project overview "Projektübersicht" (module 18), a module subwindow that exists
// at most once. The page "Projekte" finds projects by project, offer, order, invoice and site
// number (five record lists in project mode on the one project view FKTP, each setting its key
// number when it reads) and by customer, lists every invoice in detail, and shows the chosen
// project (or all projects of the chosen customer) as the tree of its documents on the right. The
// pages "Auswertung" and "Abgrenzung" host the evaluation and the accrual, which their opener puts
// into the host widgets.
//
// What a caller may rely on:
// - The window opens its record views when it is created and closes them when it goes; it reads the
//   customer list and the detailed invoice list in slices through a project view of its own
//   (projects/core/OverviewLists.h), so the key lists and the tree never move a reading.
// - A close is refused while the customer list is read; during the invoice scan it asks the scan to
//   stop and is refused, and the window closes itself when the scan has stopped.
// - " Ausgabe" calls the service of the page shown; an unset service disables the button there.
// - The placement is kept in section "Projektview" of the services' settings file.
// Messages go through the message service; main thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "WaitCursor.h"
#include "documents/core/DocPrintWindowTypes.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QStandardItemModel;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeView;
class TBTR_ListBox;
class TBTRVTable;
class TDM_Btrieve;
class TForm_Controll;
class TFormPosition;
class TProjectTreeView;
class TVAccess;

namespace print {
struct TPrinters;
class TReportOutput;
}  // namespace print

namespace projects {
class ProjectTreeBuilder;
struct ProjectTreeSettings;
struct ProjectTreeViews;
class TCustomerListModel;
class TInvoiceListModel;
}  // namespace projects

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TProjektviewServices {
  TForm_Controll* Controll = nullptr;
  // The data module and the table definitions of the award heads the tree shows; unset: the tree
  // has no award nodes.
  TDM_Btrieve* DataModule = nullptr;
  std::function<void(const std::string& table, TBTRVTable& view)> DefineTable;
  // "_Werkora.ini" in the per-user settings folder; empty: the placement is not kept.
  QString SettingsIniFile;
  // " Ausgabe" on "Projekte": the project list print, shown modally over the window.
  std::function<void(QWidget& window)> ProjectListPrint;
  // " Ausgabe" on "Auswertung" and "Abgrenzung": the output of the results the host shows.
  std::function<void(QWidget& host)> EvaluationOutput;
  std::function<void(QWidget& host)> AccrualOutput;
  // A double click on a project document in the tree: the document print form. Unset: nothing
  // opens.
  print::TOpenDocPrint OpenDocPrint;
  // A double click on an order in the tree: the order print (order number, mode). Unset: nothing
  // opens.
  std::function<void(QWidget* owner, const QString& bestellNr, int mode)> ShowPurchaseOrder;
  // A double click on a tender in the tree: the tender print for its winner, else its first
  // bidder (head position, bidder, opening and closing text files). Unset: nothing opens.
  std::function<void(QWidget* owner, uint32_t head, const QString& bidder, const QString& opening,
                     const QString& closing)>
      ShowTenderPrint;
  // The printer list and current printer of the print dialogs; unset: each keeps its own.
  print::TPrinters* Printers = nullptr;
  // Where the print dialogs' and the document view's previews and prints go; unset: nowhere.
  print::TReportOutput* Output = nullptr;
  // A double click on a day-wage document of the tab "Regieauftrag": its print preview (the head's
  // record position). Unset: nothing opens.
  std::function<void(QWidget* owner, uint32_t headPosition)> ShowDayWageDocument;
};

class TProjektview : public QWidget {
  Q_OBJECT

 public:
  inline static const QString kPlacementSection = QStringLiteral("Projektview");
  static constexpr int kHelpContext = 2450;
  // The tabs of PageControl1, in their order.
  enum Tab { kProjekte, kAngebote, kAuftraege, kRechnungen, kBaustellen, kKunden, kRegie };
  // The pages of pcPages.
  enum Page { kPageProjekte, kPageAuswertung, kPageAbgrenzung };

  explicit TProjektview(TProjektviewServices services, QWidget* parent = nullptr);
  ~TProjektview() override;

  // False when the record views could not be opened (the lists then stay empty).
  bool Opened() const { return opened_; }

  // ---- The window's events, for the subwindow, the keys and tests
  void FormShow();
  void PageControl1Change(int tab);
  void CBnurANGClick();
  void CBnurAUFClick();
  // A row of a key list became current.
  void KeyListClick(TBTR_ListBox& list);
  void DruckButtonClick();
  void TButtonESCClick();
  // The customer list: reading it (empty text: all customers) and a row chosen.
  void LeseVirListBox(const QString& search);
  void OvcVirtualListbox1Click(int row);
  // The invoices: the toggle, the search, Enter in "Rg.-Nr.:" and a row chosen.
  void sbutRechDetailClick(bool down);
  void Label8Click();
  void EditRECEnter();
  void lvRechnungenClick(int row);
  // The day-wage orders: the open orders listed, and a line chosen (its customer's documents).
  void FillDayWageList();
  void DayWageLineClick(int row);
  QListView* DayWageList() const { return dayWageList_; }

  // ---- The state between events
  bool ReadingCustomers() const;
  bool ScanningInvoices() const { return scanningInvoices_; }
  bool InvoiceListBuilt() const { return invoiceListBuilt_; }
  bool StopRequested() const;
  bool CustomerListReady() const { return customerListReady_; }
  bool DayWageMode() const { return dayWageMode_; }
  QString LastInvoiceProject() const { return lastInvoiceProject_; }
  bool DetailedInvoicesShown() const { return detailedShown_; }

  // ---- The parts
  QTabWidget* Pages() const { return pcPages_; }
  QTabWidget* PageControl() const { return pageControl_; }
  QProgressBar* ProgressBar() const { return progress_; }
  // The document tree; its opener sets the services of the prints it opens (Services()).
  TProjectTreeView* Tree() const { return tree_; }
  QSplitter* Splitter() const { return splitter_; }
  TBTR_ListBox* KeyList(Tab tab) const;
  QLineEdit* Edit(Tab tab) const;
  QCheckBox* OnlyOffers() const { return onlyOffers_; }
  QCheckBox* OnlyOrders() const { return onlyOrders_; }
  QToolButton* DetailToggle() const { return detailToggle_; }
  QLabel* SearchLabel() const { return label8_; }
  QListView* CustomerList() const { return customerList_; }
  QTreeView* InvoiceList() const { return invoiceList_; }
  QWidget* InvoiceWaitPanel() const { return waitPanel_; }
  QPushButton* DruckButton() const { return druckButton_; }
  QPushButton* CloseButton() const { return closeButton_; }
  projects::TCustomerListModel* Customers() const { return customers_; }
  projects::TInvoiceListModel* Invoices() const { return invoices_; }
  // The pages' host widgets, empty until their opener fills them.
  QWidget* EvaluationHost() const { return evaluationHost_; }
  QWidget* AccrualHost() const { return accrualHost_; }
  // The record views, for what the pages and the tree need of them.
  TVAccess& FKTP() const { return *fktp_; }
  TVAccess& POSP() const { return *posp_; }
  TVAccess& TEXTPOSP() const { return *textposp_; }
  TVAccess& ZAHLP() const { return *zahlp_; }
  TVAccess& DOCP() const { return *docp_; }
  TVAccess& BKOP() const { return *bkop_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Building (ProjektviewPages.cpp).
  void BuildLayout();
  QWidget* BuildProjectsPage();
  QWidget* BuildSearchPanel(QWidget* page, const char* caption, QLineEdit*& edit, int maxLength,
                            const char* editName);
  QWidget* BuildKeyTab(Tab tab, const char* label, const char* editName, int maxLength,
                       const char* listName, QCheckBox** check, const char* checkName,
                       const char* checkCaption);
  QWidget* BuildInvoiceTab();
  QWidget* BuildCustomerTab();
  QWidget* BuildBottomBar();
  int LeftWidth() const;

  bool OpenViews();
  projects::ProjectTreeViews TreeViews();
  projects::ProjectTreeSettings TreeSettings() const;
  void SearchKeyList(Tab tab);
  void ShowKeyList(Tab tab, const QString& startKey);
  char FilterOf(Tab tab) const;
  int KeyOf(Tab tab) const;
  void PagesChange(int page);
  void CustomerProgress(int read);
  void CustomerEarlyRows();
  void CustomerFinished();
  void SelectFirstCustomer();
  void ShowInvoiceList(bool detailed);
  void ScanInvoices();
  void InvoiceProgress(int read);
  void InvoiceScanEnded(bool stopped);
  void ClearTree();
  projects::ProjectTreeBuilder TreeBuilder();
  // The tree of the project at the record position, read through that key number.
  void ShowProjectTree(int keyNumber, uint32_t position);

  TProjektviewServices services_;
  std::unique_ptr<TVAccess> fktp_, posp_, textposp_, zahlp_, docp_, bkop_;
  // The project view the slice readings move.
  std::unique_ptr<TVAccess> scanView_;
  // The award heads (file number 86), defined when the services can, opened on first use.
  std::unique_ptr<TBTRVTable> awards_;
  bool awardsDefined_ = false;
  bool opened_ = false;
  bool shownOnce_ = false;

  bool scanningInvoices_ = false;
  bool invoiceListBuilt_ = false;
  bool customerListReady_ = false;
  bool customerClicks_ = true;
  bool dayWageMode_ = false;
  bool detailedShown_ = false;
  QString lastInvoiceProject_;
  std::optional<WaitCursor> scanCursor_;

  TFormPosition* position_ = nullptr;
  QTabWidget* pcPages_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QTabWidget* pageControl_ = nullptr;
  QProgressBar* progress_ = nullptr;
  TProjectTreeView* tree_ = nullptr;
  TBTR_ListBox* keyLists_[5] = {};
  QLineEdit* edits_[6] = {};
  QCheckBox* onlyOffers_ = nullptr;
  QCheckBox* onlyOrders_ = nullptr;
  QToolButton* detailToggle_ = nullptr;
  QLabel* label8_ = nullptr;
  QStackedWidget* invoiceStack_ = nullptr;
  QTreeView* invoiceList_ = nullptr;
  QWidget* waitPanel_ = nullptr;
  QListView* customerList_ = nullptr;
  QListView* dayWageList_ = nullptr;
  QStandardItemModel* dayWageLines_ = nullptr;
  // The day-wage heads (catalogue table 49); not open when the table is missing.
  std::unique_ptr<TVAccess> tghp_;
  QWidget* evaluationHost_ = nullptr;
  QWidget* accrualHost_ = nullptr;
  QPushButton* druckButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  projects::TCustomerListModel* customers_ = nullptr;
  projects::TInvoiceListModel* invoices_ = nullptr;
};
