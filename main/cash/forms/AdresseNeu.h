// TWKAdresseNeu: the quick customer entry "Kundendaten anlegen" of the cash register. The cashier
// types a customer who is not in the address file yet and either only takes it into the sale
// ("&Übernehmen", the account then "000000") or stores it as a new customer first
// ("Stammdaten"). The cash register reads the eleven values after the dialog closed.
//
// A proposal of a used-up range and an account already taken are refused with a message and
// store nothing. Main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <memory>

#include "MessageService.h"
#include "cash/core/QuickCustomer.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TForm_Controll;
class TVAccess;

class TWKAdresseNeu : public QDialog {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Kundendaten anlegen");

  // addressBox: the cash register's address box, filled by "&Übernehmen".
  TWKAdresseNeu(TForm_Controll& controll, QPlainTextEdit* addressBox, QWidget* parent = nullptr);
  ~TWKAdresseNeu() override;

  void TakeOverCustomer();  // "&Übernehmen"
  bool StoreCustomer();     // "Stammdaten"; true when stored

  // The values handed back; Used: one of the two buttons handed them over.
  const cash::QuickCustomerValues& Values() const { return values_; }
  bool Used() const { return used_; }
  bool Stored() const { return stored_; }

  // The fields by their record field name (Konto, Key, Anrede, ...), for tests.
  QLineEdit* Field(const char* name) const;
  QSpinBox* VatKey() const { return vatKey_; }

 private:
  void HandOver(const QString& account);
  QString Text(const char* name) const;
  void Show(MessageKind kind, const QString& text);

  TForm_Controll& controll_;
  QPlainTextEdit* addressBox_;
  std::unique_ptr<TVAccess> customers_;
  cash::QuickCustomerValues values_;
  bool used_ = false;
  bool stored_ = false;
  QSpinBox* vatKey_ = nullptr;
};
