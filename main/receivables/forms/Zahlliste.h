// TZahlliste: the modal dialog "Zahlungen bearbeiten" over the single payments of one invoice of
// one project (PaymentList.h): number, date, paid amount, discount percentage, discount and
// gross of each, with sums under the amounts. F2 or Insert starts a new payment (numbered after
// the highest), Ctrl+Del deletes one and renumbers the later ones, an edited cell recalculates
// the payment (RecalcPayment) and posts it: every payment is in the payment file as soon as a
// cell of it was entered.
//
// Every way out (the button "Beenden (Shift + Enter)", Shift+Enter, the close box, Escape) posts
// the cell being edited and reports the invoice's totals through OnPaymentsClosed, so that the
// invoice line always agrees with the payment file.
//
// The quick-payment mode of the open items' booking: SetQuickPayment(amount) before Exec makes
// the amount a new payment (highest + 1) as the dialog opens, dated from the invoice, with gross
// and discount from the default discount percentage. Messages go through the message service.
// Main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "receivables/core/InvoicePart.h"
#include "receivables/core/PaymentList.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TFormPosition;
class TForm_Controll;
class TVAccess;

namespace receivables {

// The payments of one invoice for the grid, in number order, and after them at most one new
// payment that is not in the file yet (pending). Columns Nr (read-only), Datum, Gezahlt, Skonto%,
// Skonto, Gesamt; money shown as ",0.00;-,0.00".
class TPaymentListModel : public QAbstractTableModel {
 public:
  enum Column { kNr, kDatum, kGezahlt, kSkontoProz, kSkonto, kGesamt, kColumnCount };

  explicit TPaymentListModel(QObject* parent = nullptr);

  // The edit of a cell: the payment as the edit left it, before any recalculation. The handler
  // recalculates, posts and puts the result in with SetPayment; false puts the cell back.
  std::function<bool(int row, const TPayment& edited, Column column)> OnEdited;

  void SetPayments(std::vector<TPayment> payments);
  const std::vector<TPayment>& Payments() const { return payments_; }
  void SetPayment(int row, const TPayment& payment);
  void AppendPending(const TPayment& payment);
  // The row of the new payment not in the file; -1 for none.
  int PendingRow() const { return pending_ ? int(payments_.size()) - 1 : -1; }
  // The pending payment is in the file now (posted) or dropped.
  void PendingPosted() { pending_ = false; }
  void DropPending();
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
  bool pending_ = false;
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

  // Called once on every way out: (dialog, Datum of the highest-numbered payment or empty, sum
  // of Gezahlt, sum of Skonto). Not called when the payments cannot be read then (the error is
  // shown), so that no wrong totals reach the invoice line.
  std::function<void(TZahlliste& sender, const QString& dateText, double paid, double discount)>
      OnPaymentsClosed;

  // Opens the payment file and reads the invoice's payments; false when the file cannot be
  // opened or read (reported). Exec does it; a caller that shows the dialog itself calls it first.
  bool Prepare();
  // Prepare, then shows the dialog modally; QDialog::Rejected without showing when Prepare fails.
  int Exec();

  // The payments as the grid shows them (a pending new payment last), and the grid.
  const std::vector<receivables::TPayment>& Payments() const;
  QTableView* Grid() const { return grid_; }

  // The grid's actions, as the keys and the navigator run them.
  void NewPayment();
  void DeleteCurrentPayment();
  // Reports the totals and closes the dialog (accepted).
  void Leave();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Reload(int refNrToShow);
  bool OnEdited(int row, const receivables::TPayment& edited,
                receivables::TPaymentListModel::Column column);
  void ShowAt(int row, int column);
  void UpdateSums();
  void ReportPaymentTotals();
  receivables::TInvoiceRef Invoice() const { return {projectNo_, invoiceNo_}; }

  TZahllisteServices services_;
  std::unique_ptr<TVAccess> payments_;
  receivables::TPaymentListModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QPointer<QDialog> columnBox_;
  TFormPosition* placement_ = nullptr;
  QLineEdit* invoiceField_ = nullptr;
  QLineEdit* dateField_ = nullptr;
  std::vector<QLineEdit*> valueFields_;
  QWidget* footer_ = nullptr;
  std::vector<QLabel*> sumLabels_;
  std::function<void()> placeSums_;
  QPushButton* leaveButton_ = nullptr;

  QString projectNo_;
  QString invoiceNo_;
  QString invoiceDateText_;
  double defaultDiscountPercent_ = 0;
  double values_[5] = {};  // net, VAT, VAT %, gross, retention
  bool quickPayment_ = false;
  double quickPaymentAmount_ = 0;
  bool firstPaymentPending_ = true;
  bool prepared_ = false;
  bool reported_ = false;
};
