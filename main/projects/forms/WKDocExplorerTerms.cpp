/*
 * Serves the payment-terms rows through one shared table, whose cursor the calls move. Storing
 * takes two steps: NewRow or EditRow puts the table into insert or edit mode, then PostRow writes
 * the values and posts them, or CancelRow drops them. Exceptions caught from the table end here as
 * a status, nullopt or false.
 */
#include "projects/forms/WKDocExplorerTerms.h"

#include <exception>

#include "BTRVTables.h"

using projects::TPaymentTermRow;

// The engine's status of a store that raised (-1 when the table tells none), reported.
int16_t TExplorerPaymentTerms::Failed() {
  // PostRow and DeleteRow answer 0 for success, so a failure whose table status is 0 becomes -1
  // and cannot pass for one.
  const int16_t status = table_.Status() != 0 ? table_.Status() : int16_t(-1);
  if (OnStoreFailed) OnStoreFailed(status);
  return status;
}

bool TExplorerPaymentTerms::IsOpen() const {
  return table_.Active();
}

std::vector<TPaymentTermRow> TExplorerPaymentTerms::Rows() {
  std::vector<TPaymentTermRow> rows;
  if (table_.Active())
    for (table_.First(); !table_.Eof(); table_.Next())
      rows.push_back(projects::ReadPaymentTermRow(table_));
  return rows;
}

std::optional<TPaymentTermRow> TExplorerPaymentTerms::NewRow() {
  try {
    // The table's BeforeInsert and OnNewRecord number and fill the row.
    table_.Append();
  } catch (const std::exception&) {
    Failed();
    return std::nullopt;
  }
  TPaymentTermRow row;
  row.trNummer = table_.FieldByName("TRNummer")->AsInteger();
  return row;
}

bool TExplorerPaymentTerms::EditRow(uint32_t position) {
  try {
    if (!table_.GetDirect(position)) {
      Failed();
      return false;
    }
    table_.Edit();
  } catch (const std::exception&) {
    Failed();
    return false;
  }
  return true;
}

int16_t TExplorerPaymentTerms::PostRow(const TPaymentTermRow& values) {
  try {
    projects::WritePaymentTermRow(table_, values);
    table_.Post();
  } catch (const std::exception&) {
    return Failed();
  }
  // Reached only once Post has returned, so a failed store leaves the position of the previous
  // one.
  lastStored_ = table_.GetPositionBookmark();
  return 0;
}

void TExplorerPaymentTerms::CancelRow() {
  try {
    table_.Cancel();
  } catch (const std::exception&) {
  }
}

int16_t TExplorerPaymentTerms::DeleteRow(uint32_t position) {
  try {
    if (!table_.GetDirect(position)) return Failed();
    table_.Delete();
  } catch (const std::exception&) {
    return Failed();
  }
  return 0;
}
