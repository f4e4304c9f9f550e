/*
 * Keeps the payment term rows of one project in a Btrieve table and lets a caller list, add,
 * change and delete them. Open comes first: it filters the table to the project and reads the
 * highest row number into counter_, from which NewRecord numbers the next row. NewRow and EditRow
 * leave the table in insert or edit state until PostRow stores the row or CancelRow drops it.
 * Table errors are caught and mostly shown through messages, and the caller gets a status, false
 * or an empty result.
 */
#include "documents/core/DocPaymentTerms.h"

#include <exception>

#include "BTRVTables.h"
#include "DM_Btrieve.h"
#include "ExactFilter.h"
#include "btrieve_api.h"
#include "projectdata/core/ProjectRecords.h"

namespace print {

namespace {

namespace st = btrieve::status;

// Goes together with kAboveLastNumber: a seek at or below 41 reaches every number up to 40, so a
// higher limit needs a higher start too.
constexpr int kMaxPartialInvoices = 40;
// The look-up of the highest number starts above the last one allowed.
constexpr int kAboveLastNumber = 41;

QString StoreFailed(int16_t status) {
  return QStringLiteral("Daten konnten nicht gespeichert werden (%1).").arg(status);
}

}  // namespace

// The table's handlers capture this, so the object must stay at its address while they are set.
// The parameter hides the member messages, hence the this-> in the body.
TDocPaymentTerms::TDocPaymentTerms(TDocPaymentTermsAccess access, MessageService& messages)
    : access_(std::move(access)), table_(std::make_unique<TBTRVTable>()) {
  this->messages.Service = &messages;
  table_->OnNewRecord = [this](TDataSet*) { NewRecord(); };
  table_->AfterInsert = [this](TDataSet*) { RowDone(); };
  table_->AfterCancel = [this](TDataSet*) { RowDone(); };
}

// The handlers go first, so that closing the table cannot call back into an object being
// destroyed. An exception from Close is swallowed because it must not leave a destructor.
TDocPaymentTerms::~TDocPaymentTerms() {
  table_->OnNewRecord = nullptr;
  table_->AfterInsert = nullptr;
  table_->AfterCancel = nullptr;
  try {
    if (table_->Active()) table_->Close();
  } catch (const std::exception&) {
  }
}

TBTRVTable& TDocPaymentTerms::Table() {
  return *table_;
}

bool TDocPaymentTerms::IsOpen() const {
  return table_->Active();
}

// Covers a changed row as well as a new one; the methods that move the table ask this first.
bool TDocPaymentTerms::Pending() const {
  const TDataSetState state = table_->State();
  return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
}

bool TDocPaymentTerms::Inserting() const {
  return table_->State() == TDataSetState::dsInsert;
}

// An exception can arrive while the table's status is still 0. It then becomes -1, so a caller
// that takes 0 for success still sees the failure. The text needs a %1 for the status.
int16_t TDocPaymentTerms::Failed(const QString& text) {
  const int16_t status = table_->Status() != 0 ? table_->Status() : int16_t(-1);
  messages.ShowError(text.arg(status));
  return status;
}

bool TDocPaymentTerms::Open(const QString& projectKey, const QString& account) {
  key_ = projectKey.trimmed();
  account_ = account.trimmed();
  TBTRVTable& table = *table_;
  // A table already open is kept; only the filter and the counter are set again for the project.
  if (!table.Active()) {
    if (!access_.DataModule || !access_.DefineTable) {
      messages.ShowError(
          QStringLiteral("Die projektbezogenen Skontowerte können nicht geöffnet werden."));
      return false;
    }
    try {
      if (table.FieldDefs().Count() == 0) access_.DefineTable("ZBD_Table", table);
      table.SetTableName("WR_ZBD_1.DAT");
      // Its texts are stored as written, without code-page conversion.
      table.SetConvertStrings(TConvertStrings::csNoConvert);
      if (!access_.DataModule->OpenTable(kTablePaymentTerms, table)) return false;
      // This order of fields is what the seek below relies on: the project first, then the number
      // within it.
      table.SetIndexFieldNames("KommNr;TRNummer");
    } catch (const std::exception& e) {
      messages.ShowError(QString::fromUtf8(e.what()));
      return false;
    }
  }
  try {
    // The key is data: quoted as a value, never part of the filter's language.
    ApplyExactFilter(table, ExactFilter("KommNr", key_.toStdString()));
    // The seek takes the highest row at or below 41 for the project. With rows 1 to 3 it lands on
    // 3, counter_ becomes 3 and the next new row gets 4.
    const std::string key = projects::ProjectKey(key_).toStdString();
    if (table.SeekKey(btrieve::op::kGetLessOrEqual, {key, int64_t(kAboveLastNumber)}, 1))
      counter_ = table.FieldByName("TRNummer")->AsInteger();
    else if (table.Status() != st::kSuccess && table.Status() != st::kKeyNotFound &&
             table.Status() != st::kEndOfFile)
      counter_ = -1;
  } catch (const std::exception&) {
    counter_ = -1;
  }
  return true;
}

void TDocPaymentTerms::Close() {
  counter_ = -1;
  TBTRVTable& table = *table_;
  try {
    // A row still being entered is dropped here, not stored; call PostRow before Close to keep it.
    if (Pending()) table.Cancel();
    table.SetFiltered(false);
    table.SetFilter(std::string());
    if (table.Active()) table.Close();
  } catch (const std::exception& e) {
    messages.ShowError(QString::fromUtf8(e.what()));
  }
}

std::vector<TDocPaymentTermRow> TDocPaymentTerms::Rows() {
  std::vector<TDocPaymentTermRow> rows;
  TBTRVTable& table = *table_;
  // Walking the table would move it off the row being entered, so a pending row gives an empty
  // list.
  if (!table.Active() || Pending()) return rows;
  try {
    for (table.First(); !table.Eof(); table.Next())
      rows.push_back(projects::ReadPaymentTermRow(table));
  } catch (const std::exception&) {
    // The rows read before the failure are still returned.
    Failed(QStringLiteral("Die Skontowerte konnten nicht gelesen werden (%1)."));
  }
  return rows;
}

// Called from within Append. With counter_ at 39 the row becomes 40; at 40 it is refused, and the
// EAbort stops Append before a row exists.
void TDocPaymentTerms::NewRecord() {
  if (counter_ + 1 > kMaxPartialInvoices) {
    messages.ShowError(kMaxPartialInvoicesMessage);
    throw EAbort();
  }
  TBTRVTable& table = *table_;
  table.FieldByName("KommNr")->SetAsString(key_.toStdString());
  table.FieldByName("Konto")->SetAsString(account_.toStdString());
  table.FieldByName("TRNummer")->SetAsInteger(counter_ + 1);
}

void TDocPaymentTerms::RowDone() {
  TBTRVTable& table = *table_;
  // TRNummer can be read only from a row. An empty table is Eof and Bof at once, but while
  // inserting it does have the new row, hence the extra test.
  if (!table.Active() || (table.Eof() && table.Bof() && !Inserting())) return;
  counter_ = table.FieldByName("TRNummer")->AsInteger();
}

// The result carries only the new number; the other values are the row type's defaults. The caller
// fills them and hands them to PostRow, which writes them into the still open row.
std::optional<TDocPaymentTermRow> TDocPaymentTerms::NewRow() {
  TBTRVTable& table = *table_;
  if (!table.Active()) return std::nullopt;
  try {
    if (Pending()) table.Cancel();
    // OnNewRecord numbers and fills the row, or refuses it.
    table.Append();
  } catch (const EAbort&) {
    // NewRecord has already shown its message, so the refusal passes without a second one.
    return std::nullopt;
  } catch (const std::exception&) {
    Failed(QStringLiteral("Der Datensatz konnte nicht angelegt werden (%1)."));
    return std::nullopt;
  }
  TDocPaymentTermRow row;
  row.trNummer = table.FieldByName("TRNummer")->AsInteger();
  return row;
}

// An unposted row is dropped before the move to position. On success the table stays in edit state
// for PostRow.
bool TDocPaymentTerms::EditRow(uint32_t position) {
  TBTRVTable& table = *table_;
  if (!table.Active()) return false;
  try {
    if (Pending()) table.Cancel();
    if (!table.GetDirect(position)) {
      Failed(QStringLiteral("Der Datensatz konnte nicht gelesen werden (%1)."));
      return false;
    }
    table.Edit();
  } catch (const std::exception&) {
    Failed(QStringLiteral("Der Datensatz konnte nicht gelesen werden (%1)."));
    return false;
  }
  return true;
}

int16_t TDocPaymentTerms::PostRow(const TDocPaymentTermRow& values) {
  // With no row open there is nothing to store, and the call counts as success.
  if (!Pending()) return 0;
  TBTRVTable& table = *table_;
  try {
    projects::WritePaymentTermRow(table, values);
    table.Post();
  } catch (const std::exception&) {
    // A failed store does not cancel the row here; CancelRow drops it.
    const int16_t status = table.Status() != 0 ? table.Status() : int16_t(-1);
    messages.ShowError(StoreFailed(status));
    return status;
  }
  // Reached only after a successful Post, so lastStored_ keeps the earlier position when a store
  // fails.
  lastStored_ = table.GetPositionBookmark();
  return 0;
}

void TDocPaymentTerms::CancelRow() {
  if (!Pending()) return;
  try {
    table_->Cancel();
  } catch (const std::exception& e) {
    messages.ShowError(QString::fromUtf8(e.what()));
  }
}

// Returns 0 for a closed table as well as for a deleted row. A pending row is cancelled first,
// since GetDirect moves the table to another record.
int16_t TDocPaymentTerms::DeleteRow(uint32_t position) {
  TBTRVTable& table = *table_;
  if (!table.Active()) return 0;
  CancelRow();
  try {
    if (!table.GetDirect(position))
      return Failed(QStringLiteral("Der Datensatz konnte nicht gelesen werden (%1)."));
    table.Delete();
  } catch (const std::exception&) {
    return Failed(QStringLiteral("Der Datensatz konnte nicht gelöscht werden (%1)."));
  }
  return 0;
}

}  // namespace print
