#pragma once
// TKassenBon: the payment dialog "Zahlung" of the cash register. It shows the amount to pay with
// its VAT, takes the amount paid (and shows the change), a receipt discount, the cash discount
// of an invoice, the payment kind, the layout and the copies, and hands the values back. The
// window saves and prints the sale after a confirmation; "Be&enden" discards it.

#include <QDialog>
#include <QString>

#include "cash/core/CashSale.h"

class QButtonGroup;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QWidget;
class TControllSettings;

namespace print {
class TReportOutput;
class TWKGetReport;
class TWKGetReportPanel;
}  // namespace print

namespace cash {

// What the window hands the dialog.
struct TKassenBonValues {
  double brutto = 0;
  double mwSt1 = 0, mwSt2 = 0;
  double brutto1 = 0, brutto2 = 0;  // gross of VAT key 1 and of the other keys
  double mwStPro1 = 0, mwStPro2 = 0;
  double skontoPro = 0;
  QString skontoTg = QStringLiteral("0");
  QString kostenstelle;
};

// What the dialog hands back.
struct TKassenBonResult {
  bool confirmed = false;
  double netto = 0, brutto = 0;
  double rabattPro = 0, rabatt = 0;
  double mwSt1 = 0, mwSt2 = 0, mwStPro1 = 0, mwStPro2 = 0;
  double skontoPro = 0, skonto = 0;
  QString skontoTg;
  double verkauf = 0;  // the amount to pay
  QString ustId;       // taken over, not stored
  QString kostenstelle;
  QString cash;  // "K" or "R"
  int zArt = kPayCash;
  QString layout;  // the chosen layout file; empty: nothing is printed
  int copies = 1;
};

struct TKassenBonServices {
  const TControllSettings* Settings = nullptr;
  print::TReportOutput* Output = nullptr;
};

class TKassenBon : public QDialog {
 public:
  // invoiceMode: the sale has a customer (an invoice "Kassenrechnung"), else a receipt.
  TKassenBon(TKassenBonServices services, bool invoiceMode, const TKassenBonValues& values,
             QWidget* parent = nullptr);
  ~TKassenBon() override;

  // The printer of the workstation's assignment for the layout name and its copies.
  void SetPrinter(const QString& name, int copies);

  TKassenBonResult Result() const { return result_; }
  print::TWKGetReport& Chooser();
  QProgressBar* Progress() const { return progress_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Build();
  void Recalculate();
  void PaidChanged();
  void Confirm();
  double Paid() const;
  double ToPay() const;
  void ShowFigures();

  TKassenBonServices services_;
  bool invoice_;
  TKassenBonValues values_;
  TKassenBonResult result_;
  bool shown_ = false;
  // The amounts as calculated; the fields show them to two decimals.
  ReceiptAmounts figures_;

  QLineEdit* betrag_ = nullptr;
  QLabel* nettoCaption_ = nullptr;
  QLineEdit* netto_ = nullptr;
  QLineEdit* mwSt1_ = nullptr;
  QLineEdit* mwSt2_ = nullptr;
  QLabel* mwStPro1_ = nullptr;
  QLabel* mwStPro2_ = nullptr;
  QLineEdit* brutto_ = nullptr;
  QDoubleSpinBox* rabatt_ = nullptr;
  QLineEdit* rabBetr_ = nullptr;
  QDoubleSpinBox* gezahlt_ = nullptr;
  QLineEdit* rueckgeld_ = nullptr;
  QWidget* discountCover_ = nullptr;
  QLineEdit* skontoTg_ = nullptr;
  QDoubleSpinBox* skontoPro_ = nullptr;
  QLineEdit* skontoBetr_ = nullptr;
  QLineEdit* kostenstelle_ = nullptr;
  QGroupBox* ustIdGroup_ = nullptr;
  QLineEdit* ustId_ = nullptr;
  QButtonGroup* zahlungsArt_ = nullptr;
  print::TWKGetReportPanel* layouts_ = nullptr;
  QGroupBox* printerGroup_ = nullptr;
  QSpinBox* kopien_ = nullptr;
  QPushButton* kasse_ = nullptr;
  QPushButton* beenden_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

}  // namespace cash
