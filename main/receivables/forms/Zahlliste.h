// TZahlliste: the modal dialog "Zahlungen bearbeiten" over the single payments of one invoice of
// one project (PaymentList.h): number, date, paid amount, discount percentage, discount and
// gross of each, with sums under the amounts. F2 or Insert starts a new payment (numbered after
// the highest), Ctrl+Del deletes one and renumbers the later ones, an edited cell recalculates
// the payment (RecalcPayment), and every posted payment is in the payment file at once.
//
// Every way out (the button "Beenden (Shift + Enter)", Shift+Enter, the close box, Escape) posts
// the payment being edited and reports the invoice's totals through OnPaymentsClosed, so that the
// invoice line always agrees with the payment file.
//
// The quick-payment mode of the open items' booking: SetQuickPayment(amount) before Exec makes
// the amount payment (highest + 1) at once, dated from the invoice, with gross and discount from
// the default discount percentage. Messages go through the message service. Main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "receivables/core/InvoicePart.h"
#include "receivables/core/PaymentArithmetic.h"
#include "receivables/core/PaymentList.h"

class QLabel;
class QPushButton;
class QTableView;
class TForm_Controll;
class TVAccess;

namespace receivables {

// The payments of one invoice for the grid, with a pending row (a new payment not yet posted)
// after the stored ones. Columns: Nr, Datum, Gezahlt, Skonto%, Skonto, Gesamt; money shown as
// ",0.00;-,0.00".
class TPaymentListModel : public QAbstractTableModel {
 public:
  enum Column { kNr, kDatum, kGezahlt, kSkontoProz, kSkonto, kGesamt, kColumnCount };

  explicit TPaymentListModel(QObject* parent = nullptr);

  // Emits the edit of a cell: the payment after it, and the column edited. The handler posts
  // it (and answers false to put the cell back).
  std::function<bool(int row, const TPayment& payment, Column column)> OnEdited;

  void SetPayments(std::vector<TPayment> payments);
  const std::vector<TPayment>& Payments() const { return payments_; }
  // The row of payment refNr; -1 when there is none.
  int RowOf(int refNr) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 private:
  std::vector<TPayment> payments_;
};

}  // namespace receivables

// What the dialog stands on; the referenced objects outlive it.
struct TZahllisteServices {
  TForm_Controll* Controll = nullptr;  // opens the payment file (catalogue table 61)
};

class TZahlliste : public QDialog {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Zahlungen bearbeiten");
  inline static const QString kPlacementSection = QStringLiteral("Zahlliste");
  static constexpr int kMinWidth = 370;
  static constexpr int kMinHeight = 300;

  explicit TZahlliste(TZahllisteServices services, QWidget* parent = nullptr);
  ~TZahlliste() override;

  // The invoice, set before Exec.
  void SetProjectNo(const QString& value) { projectNo_ = value; }
  void SetInvoiceNo(const QString& value) { invoiceNo_ = value; }
  void SetInvoiceDateText(const QString& value) { invoiceDateText_ = value; }
  void SetDefaultDiscountPercent(double value) { defaultDiscountPercent_ = value; }
  void SetInvoiceValues(double net, double vat, double vatPercent, double gross, double retention);
  // Quick-payment mode: the amount becomes a new payment as the dialog opens.
  void SetQuickPayment(double amount);
  bool QuickPayment() const { return quickPayment_; }

  // Called on every way out: (dialog, Datum of the highest-numbered payment or empty, sum of
  // Gezahlt, sum of Skonto).
  std::function<void(TZahlliste& sender, const QString& dateText, double paid, double discount)>
      OnPaymentsClosed;

  // Shows the dialog modally; the payment file is opened as it shows. A file that cannot be
  // opened is reported and the dialog does not show (QDialog::Rejected).
  int Exec();

  // For tests and the caller: the payments as the grid shows them, and the grid.
  const std::vector<receivables::TPayment>& Payments() const;
  QTableView* Grid() const { return grid_; }

  // The grid's actions, as the keys and the navigator run them.
  void NewPayment();
  void DeleteCurrentPayment();
  // Posts the pending payment, reports the totals and accepts the dialog.
  void Leave();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool OpenPayments();
  void Reload(int refNrToShow);
  bool PostPending();
  bool OnEdited(int row, const receivables::TPayment& payment,
                receivables::TPaymentListModel::Column column);
  void UpdateSums();
  void ReportPaymentTotals();

  TZahllisteServices services_;
  std::unique_ptr<TVAccess> payments_;
  receivables::TPaymentListModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QLabel* invoiceLabel_ = nullptr;
  QLabel* dateLabel_ = nullptr;
  QLabel* sumsLabel_ = nullptr;
  QLabel* valuesLabel_ = nullptr;
  QPushButton* leaveButton_ = nullptr;

  QString projectNo_;
  QString invoiceNo_;
  QString invoiceDateText_;
  double defaultDiscountPercent_ = 0;
  double net_ = 0, vat_ = 0, vatPercent_ = 0, gross_ = 0, retention_ = 0;
  bool quickPayment_ = false;
  double quickPaymentAmount_ = 0;
  bool firstPaymentPending_ = true;
  bool reported_ = false;
};
