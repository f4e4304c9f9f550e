// TWKCashBox: the module window "Direktfaktura - Kasse" (module 37, placement section "Kasse"). A
// sale at the counter is entered here: optionally a customer (chosen from the customers, typed in
// through the quick customer entry, or none), then positions taken from the material, wage-kind
// and service catalogues or scanned, each with quantity, price, discount and VAT key. The window
// keeps the running totals in cents of the rounded rows and hands the sale to the payment dialog,
// which saves and prints it; a second section shows the cash book.
//
// The payment dialog and the cash book are other windows' work, reached through the services;
// unset, "&Kassieren", "Kassenbuch" and "Aus&gabe" stay disabled. Messages go through the message
// service. Main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "MessageService.h"
#include "cash/core/CashSale.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QToolButton;
class TBTR_ListBox;
class TForm_Controll;
class TVAccess;
class TWKCashBox;

// The sale as the payment dialog takes it. The pointers live as long as the window.
struct TCashSale {
  const std::vector<cash::SaleRow>* rows = nullptr;
  cash::SaleTotals totals;
  std::optional<cash::SaleCustomer> customer;  // set exactly when the address box holds text
  // The payment terms of the customer: the manual customer's, else the customer record's Zahlung.
  QString paymentTerms;
  QString costCentre;  // the firm field EKto6 as a whole number
  cash::SaleViews* views = nullptr;
  const cash::SaleFirm* firm = nullptr;
  cash::JournalEntryHook enterInJournal;
};

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TWKCashBoxServices {
  TForm_Controll* Controll = nullptr;
  // The payment dialog: saves and prints the sale; true when it was saved (the window then starts
  // a new sale). Unset: "&Kassieren" stays disabled.
  std::function<bool(QWidget* parent, const TCashSale& sale)> Pay;
  // The sale's journal entry, made by the save once the head is stored. Unset: none.
  cash::JournalEntryHook EnterInJournal;
  // The cash book section, made once on first use, and its reload on each showing. Unset: the
  // out-bar's "Kassenbuch" stays disabled.
  std::function<QWidget*(QWidget* parent)> CreateCashBook;
  std::function<void(QWidget* cashBook)> ShowCashBook;
  // "Aus&gabe": the cash book print. Unset: the button stays disabled.
  std::function<void(QWidget* parent, QWidget* cashBook)> PrintCashBook;
};

namespace cash {

// The position grid's rows. Columns: Anzahl, Einheit, Bezeichnung, Preis, Rabatt, VK inkl. MwSt.
class TCashPositionModel : public QAbstractTableModel {
 public:
  enum Column { kAnzahl, kEinheit, kBezeichnung, kPreis, kRabatt, kGesamt, kColumns };
  explicit TCashPositionModel(SaleTable& table, QObject* parent = nullptr)
      : QAbstractTableModel(parent), table_(table) {}
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  // The row coloured red by a first Entf (-1: none).
  void SetMarkedRow(int row);
  int MarkedRow() const { return marked_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  SaleTable& table_;
  int marked_ = -1;
};

// Amounts as the window shows them ("1.234,50") and reads them ("1234,5", "1234.5").
QString MoneyText(double value);
double NumberOf(const QString& text);

}  // namespace cash

class TWKCashBox : public QWidget {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Direktfaktura - Kasse");
  inline static const QString kPlacementSection = QStringLiteral("Kasse");
  static constexpr int kMinWidth = 670;
  static constexpr int kMinHeight = 480;
  enum Tab { kArticles, kWageKinds, kServices };

  explicit TWKCashBox(TWKCashBoxServices services, QWidget* parent = nullptr);
  ~TWKCashBox() override;

  // The window's operations, for its keys, buttons and tests.
  void FormShow();
  void ShowSale();                              // out-bar "Erfassen"
  void ShowCashBook();                          // out-bar "Kassenbuch"
  void CustomerButton(const QString& caption);  // "Kunde", "Suchen", "Manuell", "ohne Kunde"
  void ToggleCustomerArea();                    // F2
  bool CustomerAreaOpen() const { return customerAreaOpen_; }
  void ActivateTab(Tab tab);  // F3 to F5
  // Takes the record current in the customer view into the address box.
  void TakeCustomer();
  // Takes the record current in the active tab's catalogue view into the entry line.
  void TakeCatalogueRecord();
  // Return in a search field of the articles or services in EAN mode: looks the scanned code up.
  bool TakeScanned(QLineEdit* field);
  void ToggleEan();
  static bool EanMode();
  void PriceChanged();        // the price arithmetic of the entry line
  void ConfirmPosition();     // F6
  void DeletePressed();       // Entf in the grid
  void CurrentCellChanged();  // moving away cancels a pending deletion
  void Pay();                 // F8, "&Kassieren"
  void NewSale();
  // The manual customer's values, as the quick customer entry hands them back.
  void SetManualCustomer(const std::array<QString, 11>& values);
  void ClearManualCustomer();

  TCashSale Sale();
  const cash::SaleTable& Positions() const { return table_; }
  const cash::SaleFirm& SaleFirm() const { return firm_; }

  // The controls, for tests.
  QLineEdit* Field(const char* name) const;
  QPlainTextEdit* AddressBox() const { return addressMemo_; }
  QTableView* Grid() const { return grid_; }
  TBTR_ListBox* CustomerList() const { return customerList_; }
  TBTR_ListBox* SearchList() const { return searchList_; }
  QTabWidget* Tabs() const { return tabs_; }
  QPushButton* PayButton() const { return kassieren_; }
  QPushButton* PrintButton() const { return ausgabe_; }
  QPushButton* EanButton() const { return eanButton_; }
  QListWidget* OutBar() const { return outBar_; }
  QStackedWidget* Sections() const { return sections_; }
  QList<QPushButton*> CustomerButtons() const;
  TVAccess* CatalogueView(Tab tab) const;
  TVAccess* CustomerView() const { return customers_.get(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildSale(QWidget* page);
  void OpenViews();
  void ShowCustomerButtons(bool open);
  void ClearPositionEntry();
  void ShowTotals();
  void FillEntryLine(const cash::SaleRow& row);
  void SearchTyped(QLineEdit* field, bool fromStart);
  void ReturnIn(QLineEdit* field);
  bool IsCatalogueField(QLineEdit* field) const;
  void Show(MessageKind kind, const QString& text);

  TWKCashBoxServices services_;
  std::unique_ptr<TVAccess> firmView_, customers_, materials_, wageKinds_, serviceCatalogue_,
      heads_, positions_, stock_;
  bool viewsOpen_ = false;
  bool shown_ = false;
  bool stockTried_ = false;
  std::unique_ptr<cash::SaleViews> saleViews_;
  // The customer taken from the customer list, with its payment terms.
  std::optional<cash::SaleCustomer> listCustomer_;
  cash::SaleFirm firm_;
  QString costCentre_;
  cash::SaleTable table_;
  cash::TCashPositionModel* model_ = nullptr;
  // The entry line's row: what the catalogue gave, as edited.
  cash::SaleRow entry_;
  std::array<QString, 11> manual_;
  QString customerTerms_;
  bool customerAreaOpen_ = false;

  QListWidget* outBar_ = nullptr;
  QStackedWidget* sections_ = nullptr;
  QWidget* cashBook_ = nullptr;
  QPushButton* kassieren_ = nullptr;
  QPushButton* beenden_ = nullptr;
  QPushButton* ausgabe_ = nullptr;
  QWidget* customerArea_ = nullptr;
  QPlainTextEdit* addressMemo_ = nullptr;
  TBTR_ListBox* customerList_ = nullptr;
  std::array<QPushButton*, 4> customerButtons_{};
  QTabWidget* tabs_ = nullptr;
  QPushButton* eanButton_ = nullptr;
  TBTR_ListBox* searchList_ = nullptr;
  QComboBox* unit_ = nullptr;
  QTableView* grid_ = nullptr;
  QPushButton* positionButton_ = nullptr;
  QLabel* totals_[4] = {};
};
