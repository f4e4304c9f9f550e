#pragma once
// The project's payment terms as the print dialog's grid edits them: the ZBD file (catalogue file
// 59) as a table of the table layer, opened through the data module and filtered to the project,
// one row per partial invoice (row 0: every partial invoice without a row of its own).
//
// New rows are numbered from a counter: the highest partial-invoice number of the project seen
// when the grid was opened, then the number of the row current after each insert or cancel. It
// starts at 0 with the dialog and is -1 once the grid was closed, so that a project without rows
// numbers its first row 1 the first time and 0 after closing and opening again. More than 40
// partial invoices are refused.
//
// The table's texts keep the bytes they were written with (no code-page conversion). Every store
// is checked; a failure is reported through `messages` with its status and leaves the row pending.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "documents/core/DocPrintHooks.h"
#include "projectdata/core/PaymentTermsModel.h"

class TBTRVTable;
class TDM_Btrieve;

namespace print {

inline const QString kMaxPartialInvoicesMessage =
    QStringLiteral("Maximal 40 Teilrechnungen möglich!");

// What opens the table: the data module, and the definition of a table's fields from its
// dictionary name ("ZBD_Table"). Both are the caller's and must outlive the terms.
struct TDocPaymentTermsAccess {
  TDM_Btrieve* DataModule = nullptr;
  std::function<void(const std::string& table, TBTRVTable& view)> DefineTable;
};

using TDocPaymentTermRow = projects::TPaymentTermRow;

class TDocPaymentTerms : public projects::TPaymentTermsStore {
 public:
  // messages is where store failures and the refusal go; it must outlive the object.
  TDocPaymentTerms(TDocPaymentTermsAccess access, MessageService& messages);
  ~TDocPaymentTerms() override;
  TDocPaymentTerms(const TDocPaymentTerms&) = delete;
  TDocPaymentTerms& operator=(const TDocPaymentTerms&) = delete;

  // Opens the table when it is not open and filters it to the project (trimmed key); new rows get
  // the project's key and account. The counter takes the highest partial-invoice number of the
  // project's rows up to 41; it stays as it was without such a row and becomes -1 when the
  // look-up fails. False, after a message, when the table cannot be opened.
  bool Open(const QString& projectKey, const QString& account);
  // Counter -1, filter removed, table closed; a pending row is dropped (the grid stores its
  // pending values first).
  void Close();
  bool IsOpen() const override;
  int Counter() const { return counter_; }

  // The rows the filter lets through, in key order (nothing while a row is pending).
  std::vector<TDocPaymentTermRow> Rows() override;

  // A new row numbered counter + 1, not stored until PostRow; nullopt when refused (more than 40,
  // with the message) or when the table refused it.
  std::optional<TDocPaymentTermRow> NewRow() override;
  // Reads the row at position for editing; false, after a message, when it cannot be read.
  bool EditRow(uint32_t position) override;
  // Writes the values into the pending row and stores it: 0, or the engine's status (reported).
  // Without a pending row: 0.
  int16_t PostRow(const TDocPaymentTermRow& values) override;
  void CancelRow() override;
  // 0, or the status of the failed read or delete (reported).
  int16_t DeleteRow(uint32_t position) override;
  bool Pending() const;
  bool Inserting() const;
  // The position of the row stored last.
  uint32_t LastStored() const override { return lastStored_; }

  // Where store failures and the refusal go (empty members: the service handed in).
  TDocPrintMessages messages;

  TBTRVTable& Table();

 private:
  void NewRecord();
  void RowDone();
  int16_t Failed(const QString& text);

  TDocPaymentTermsAccess access_;
  std::unique_ptr<TBTRVTable> table_;
  QString key_, account_;
  int counter_ = 0;
  uint32_t lastStored_ = 0;
};

}  // namespace print
