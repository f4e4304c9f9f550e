// The payments window's three record views (project, invoice lines, payments), opened through
// the table catalogue and kept until the window closes, and the project head it shows. The
// invoice parts on these views are InvoiceParts.h's; nothing here shows a message.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "receivables/core/InvoiceParts.h"
#include "receivables/core/PaymentArithmetic.h"

class TForm_Controll;
class TVAccess;

namespace receivables {

// The head of the window: the project record's fields as texts.
struct TPaymentsProject {
  uint32_t Position = 0;
  QString Key;  // at most 10 characters, as the record holds it
  QString Konto, AuftragsNr, Anrede, Bezeichn, Branche, Strasse, Ort, Baustelle;
  double AuftrDate = 0;  // day number; 0: none
  QString Betr[5];
  TProjectValues Values;
};

class TPaymentsWindowStore {
 public:
  explicit TPaymentsWindowStore(TForm_Controll& controll);
  ~TPaymentsWindowStore();
  TPaymentsWindowStore(const TPaymentsWindowStore&) = delete;
  TPaymentsWindowStore& operator=(const TPaymentsWindowStore&) = delete;

  // Opens the three views; false when one cannot be opened.
  bool Open();
  void Close();
  TInvoicePartViews& Views() { return views_; }

  // The project by number (key 6) or by record position; 0, or the engine's status.
  int16_t ReadProject(const QString& number, TPaymentsProject& project);
  int16_t ReadProjectAt(uint32_t position, TPaymentsProject& project);

 private:
  void ReadProjectRecord(TPaymentsProject& project) const;

  TForm_Controll& controll_;
  std::unique_ptr<TVAccess> project_, lines_, payments_;
  TInvoicePartViews views_;
};

}  // namespace receivables
