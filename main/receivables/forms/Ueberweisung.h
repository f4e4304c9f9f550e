// TUeberweisung: the bank form of one open item on screen and in print: the transfer order to a
// supplier ("U"), the SEPA transfer order ("P"), the cheque ("S") and the transfer order /
// payment slip a customer pays with ("Z"). "Formular" shows the kind's panel with its fields
// filled (editable; nothing is stored), "Druckeinstellung" the layout chooser (area
// "OffenePosten", the kind as selection letter) and the print settings panel of the transfer
// form. A click on the panel's header switches between the firm's two banks; PgUp / PgDn in a
// currency field (and a click on the cheque's currency label) switches DM and euro while the firm
// has not converted.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>

#include "receivables/core/TransferSlip.h"
#include "receivables/forms/FormPrint.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace print {
class TReportOutput;
class TWKGetReportPanel;
}  // namespace print

// The print settings panel is the transfer form's; unset: the page shows the chooser only.
struct TUeberweisungServices : receivables::TFormPrintServices {
  // The firm's bank n (1 or 2), town, euro setting and today; unset: the firm record's.
  std::function<receivables::TSlipContext(int bank)> Context;
};

class TUeberweisung : public QDialog {
  Q_OBJECT

 public:
  TUeberweisung(TUeberweisungServices services, receivables::TSlipOrder order,
                QWidget* parent = nullptr);
  ~TUeberweisung() override;

  void FormShow();
  // "&Drucken", "&Bearbeiten".
  void TBDruckenClick();
  void TBBearbeitenClick();
  // A click on Label15 / Label40: the firm's other bank, all fields filled again.
  void BankChange();
  // PgUp / PgDn in DM_Euro (transfer) or S_DM_EURO (cheque), a click on Label29 (cheque).
  void SwitchCurrency(bool cheque);

  int BankNumber() const { return bank_; }
  QTabWidget* Pages() const { return pages_; }
  print::TWKGetReportPanel* Chooser() const { return chooser_; }
  // A field of the panels by name ("Empfaenger", "s_IBAN", "S_WERT", ...).
  QLineEdit* Field(const QString& name) const;
  QLabel* Label(const QString& name) const;
  QWidget* Panel(QChar kind) const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  QWidget* BuildFormPage();
  QWidget* BuildTransferPanel(QWidget* parent);
  QWidget* BuildSepaPanel(QWidget* parent);
  QWidget* BuildChequePanel(QWidget* parent);
  QLineEdit* AddField(QWidget* panel, const char* name);
  QLabel* AddLabel(QWidget* panel, const char* name, const QString& caption);
  receivables::TSlipContext Context() const;
  void FillFields();
  void ShowAmount(bool cheque);
  void ChequeAmountLeft();
  bool ChequeArrow(QObject* watched, int key);

  TUeberweisungServices services_;
  receivables::TSlipOrder order_;
  receivables::TSlipContext context_;
  int bank_ = 1;
  bool transferSwitch_ = false;
  bool chequeSwitch_ = false;
  bool shown_ = false;
  std::map<QString, QPointer<QLineEdit>> fields_;
  std::map<QString, QPointer<QLabel>> labels_;
  QTabWidget* pages_ = nullptr;
  QWidget* transferPanel_ = nullptr;
  QWidget* sepaPanel_ = nullptr;
  QWidget* chequePanel_ = nullptr;
  print::TWKGetReportPanel* chooser_ = nullptr;
  print::TPrintSettingsPanel* printerPanel_ = nullptr;
};

namespace receivables {

// The bank form of the order over parent, shown modally.
void ShowTransferSlip(QWidget* parent, const TUeberweisungServices& services,
                      const TSlipOrder& order);

}  // namespace receivables
