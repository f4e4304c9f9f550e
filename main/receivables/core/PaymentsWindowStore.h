// What the payments window reads and writes: the project record, the invoice lines (kind "Z") of
// its chain as invoice-part rows, and the payments (ZAD) of an invoice. The store owns its three
// views, opened through the table catalogue, and answers statuses; it shows no message.
//
// One invoice's payments are reached by key range on ZAD key 0 (KommNr, RechnNr), never through a
// filter text, so that a number holding "'" reaches exactly its own records. Every change of an
// invoice line or of the project record is read again by key before it is written.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "receivables/core/InvoicePart.h"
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

  // Opens the project, invoice-line and payment views; false when one cannot be opened.
  bool Open();
  void Close();

  // The project by number (key 6) or by record position; 0, or the engine's status.
  int16_t ReadProject(const QString& number, TPaymentsProject& project);
  int16_t ReadProjectAt(uint32_t position, TPaymentsProject& project);

  // The project's invoice lines as rows, sorted by LosNrI, with a payment held only in a line
  // carried into ZAD as payment 1 (MigrateLinePayment). 0, or the status of the read or insert
  // that failed; rows holds what was read before it.
  int16_t LoadInvoiceParts(const QString& projectNo, bool flatVat, std::vector<TInvoicePart>& rows);

  enum class Outcome {
    kDone,
    kNotFound,  // the invoice line of the row is not there (or is another's): nothing written
    kFailed,    // status says why
  };
  struct Result {
    Outcome outcome = Outcome::kDone;
    int16_t status = 0;
  };

  // A row added by hand, inserted as a new invoice line; only after the insert the project gets
  // TRechNr = the row's number + 1 and SchlussRechn "False".
  Result InsertPart(const QString& projectNo, const TInvoicePart& row);
  // The row written into its invoice line, read again by key.
  Result UpdatePart(const QString& projectNo, const TInvoicePart& row);
  // Deletes the invoice of row with its payments; the caller has checked that it is the last.
  // Unless the line is of kind "N", the project's TRechNr f drops to f - 1 when f > 1, with
  // SchlussRechn "False" and, when f >= 3, RechnNr = the row's invoice number.
  Result DeletePart(const QString& projectNo, const TInvoicePart& row);

 private:
  int16_t ReadProjectRecord(TPaymentsProject& project);
  int16_t FindLine(const QString& projectNo, const TInvoicePart& row);
  int16_t MigrateLinePayment(const TInvoicePart& row);
  int16_t DeletePayments(const QString& kommNr, const QString& rechnNr);
  int16_t UpdateProject(const QString& projectNo, int tRechNr, const QString* rechnNr);

  TForm_Controll& controll_;
  std::unique_ptr<TVAccess> project_, lines_, payments_;
};

}  // namespace receivables
