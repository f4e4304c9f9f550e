// TFormAuftragProz: the borderless dialog that turns a percentage of the order value into the
// amount of a down-payment invoice. The caller sets the order value, places the dialog
// (projects::DownPaymentPlacement), assigns OnTakeOver and shows it modally.
//
// Every change of the percentage recomputes the amount (projects::DownPaymentAmount) while the
// order value is not 0; with 0 the amount keeps what it shows. "&Übernehmen" calls OnTakeOver,
// when assigned, and closes the dialog accepted; "&Beenden" closes it without calling it.
#pragma once

#include <QDialog>
#include <functional>

class TOvcPictureField;

class TFormAuftragProz : public QDialog {
  Q_OBJECT

 public:
  explicit TFormAuftragProz(QWidget* parent = nullptr);

  double OrderValue() const { return orderValue_; }
  void SetOrderValue(double value);
  // The down-payment amount the dialog shows.
  double Amount() const { return amount_; }

  // Raised by "&Übernehmen" before the dialog closes; the handler reads Amount().
  std::function<void(TFormAuftragProz& sender)> OnTakeOver;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void PercentChanged();
  void TakeOver();

  TOvcPictureField* orderEdit_;
  TOvcPictureField* percentEdit_;
  TOvcPictureField* amountEdit_;
  double orderValue_ = 0;
  double amount_ = 0;
};
