// TZahlungen: the module window "Rechnungs-/Zahlungsaufstellung" (module 15, form name Zahlungen)
// of one project: its head, address and site, the order values, and a grid of its invoices (one
// row per invoice line of kind "Z", printed ones and those added here by hand) with a navigator.
// Every change is written at once to the project's invoice lines; the payments of an invoice are
// entered in the payment list, whose totals come back into the row and its line.
//
// A row being edited or added keeps the grid on it until it is posted or cancelled. Only the last
// invoice may be deleted, together with its payments. A row whose line cannot be read or written
// keeps its values and the window says why; a project whose invoices cannot all be read stays
// read-only. Messages go through the message service. Main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "receivables/core/InvoicePart.h"
#include "receivables/core/PaymentList.h"
#include "receivables/core/PaymentsWindowStore.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TForm_Controll;

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TZahlungenServices {
  TForm_Controll* Controll = nullptr;
  // The firm setting MwStPauschal, read each time the window is shown. Unset: the firm settings
  // read at the start.
  std::function<bool()> MwStPauschal;
  // The project search ("Projekte suchen..."): the chosen number, empty when none. Unset: "&Suchen"
  // stays disabled.
  std::function<QString(QWidget* parent)> SearchProject;
  // The payment statement of the project in the report preview. Unset: "&Drucken" stays disabled.
  std::function<void(QWidget* parent, const QString& projectNo)> PrintStatement;
  // The program-wide PendingProjectPosition, taken and cleared (0: none).
  std::function<uint32_t()> TakePendingProject;
};

namespace receivables {

// The grid's rows. Columns in their first order; the last three are hidden.
class TInvoicePartsModel : public QAbstractTableModel {
 public:
  enum Column {
    kArt,
    kNr,
    kDatum,
    kRechnNr,
    kNetto,
    kMwSt,
    kProz,
    kBrutto,
    kSich,
    kGezahlt,
    kSkonto,
    kRowId,
    kZahlDatum,
    kSkontoProz,
    kColumns
  };

  explicit TInvoicePartsModel(QObject* parent = nullptr);

  std::vector<TInvoicePart>& Rows() { return rows_; }
  void SetRows(std::vector<TInvoicePart> rows);
  void RowChanged(int row);
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // An edit that changed a cell: row and column; the window recalculates and may put the old
  // row back.
  std::function<void(int row, int column, const TInvoicePart& before)> OnEdited;

 private:
  std::vector<TInvoicePart> rows_;
  bool readOnly_ = true;
};

}  // namespace receivables

class TZahlungen : public QWidget {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Rechnungs-/Zahlungsaufstellung");
  inline static const QString kPlacementSection = QStringLiteral("Zahlung");
  inline static const QString kGridFile = QStringLiteral("_WRGRID.INI");
  inline static const QString kGridSection = QStringLiteral("RechnGrid");
  static constexpr int kMinWidth = 615;
  static constexpr int kMinHeight = 465;

  // The navigator's buttons, in their order.
  enum class Nav { First, Prior, Next, Last, Insert, Delete, Post, Cancel };

  explicit TZahlungen(TZahlungenServices services, QWidget* parent = nullptr);
  ~TZahlungen() override;

  // The window's events, for the subwindow and tests.
  void FormShow();
  // Takes a pending project (TakePendingProject) and shows it.
  void FormActivate();
  void SuchenClick();
  void ShowProject(const QString& number);
  // The navigator; Post and Cancel work on the row being edited or added.
  void Navigate(Nav button);
  // Ctrl+Del: the current row's invoice, after the confirmation.
  void DeleteCurrent();
  // "&Zahlungen": the payment list of the current row.
  void OpenPaymentList();
  // The totals of the payment list into the current row, saved into its invoice line.
  void PaymentsChanged(const receivables::TPaymentTotals& totals);
  void DruckenClick();
  void BeendenClick();

  const QString& ProjectNo() const { return projectNo_; }
  bool EditingEnabled() const { return editingEnabled_; }
  bool NewPartPending() const { return newPartPending_; }
  bool RowDirty() const { return dirty_; }
  int CurrentRow() const;
  void SetCurrentRow(int row);
  receivables::TInvoicePartsModel* Model() const { return model_; }
  QTableView* Grid() const { return grid_; }
  QToolButton* NavButton(Nav button) const;
  QPushButton* ZahlungenButton() const { return zahlungen_; }
  QPushButton* DruckenButton() const { return drucken_; }
  QPushButton* SuchenButton() const { return suchen_; }
  // A head or order-value field by object name ("Projektnummer", "Netto", "Gesamtwert", ...).
  QLineEdit* Field(const QString& name) const;
  // The footer sums "MwSt", "gezahlt" and "Skonto" as shown.
  QString FooterText(int column) const;
  QString GridIniFile() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildHead(class QGridLayout* layout);
  void BuildGrid(class QVBoxLayout* layout);
  void EnableEditing(bool on);
  void UpdateButtons();
  void ClearProject();
  void ShowHead(const receivables::TPaymentsProject& project);
  void ShowOrderValues();
  void ShowFooter();
  void Edited(int row, int column, const receivables::TInvoicePart& before);
  void BeginEdit(int row);
  // Posts the row being edited; false when it stays pending (a message said why).
  bool Post();
  void Cancel();
  void Insert();
  bool SaveCurrentIfChanged();
  void LoadGridLayout();
  void SaveGridLayout();
  std::optional<receivables::TPaymentTotals> RunPaymentList(const receivables::TInvoicePart& part);
  bool MwStPauschal() const;

  TZahlungenServices services_;
  std::unique_ptr<receivables::TPaymentsWindowStore> store_;
  bool storeOpen_ = false;
  receivables::TPaymentsProject project_;
  QString projectNo_;
  bool flatVat_ = false;
  bool editingEnabled_ = false;
  bool newPartPending_ = false;
  bool dirty_ = false;
  int editRow_ = -1;
  receivables::TInvoicePart original_;
  bool shown_ = false;
  bool mdiConnected_ = false;
  bool moving_ = false;

  receivables::TInvoicePartsModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  std::vector<QToolButton*> navigator_;
  std::vector<QLabel*> footer_;
  QPushButton* suchen_ = nullptr;
  QPushButton* drucken_ = nullptr;
  QPushButton* zahlungen_ = nullptr;
  QPushButton* beenden_ = nullptr;
  QLabel* address_ = nullptr;
  QLabel* site_ = nullptr;
  QPointer<QDialog> columnBox_;
};
