// What the address module writes into the address file and its companions besides the fields the
// user edits: the values set on saving, the e-mail record ("e") made from the old fields, the
// firm's customer number at a supplier, and the delete of an address with everything that hangs
// on its account.
//
// Each function works on record views the caller opened: the address view of the kind's own
// layout (DEB_Table customers, KRE_Table suppliers, PER_Table staff; another one raises
// std::invalid_argument, since the layouts differ behind byte 741), the extended-address view
// (ADR_Table, file ADL) and for suppliers the access-data view (ADD_Table). Engine statuses are
// answered, never raised; no message is shown, the caller shows the texts answered here.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

#include "TableIds.h"
#include "masterdata/core/AccountNumbers.h"

class TVAccess;

namespace masterdata {

// The dictionary table of the address file's layout for kind.
const char* AddressLayout(AddressKind kind);
// The catalogue table of that layout (3 customers, 4 suppliers, 5 staff).
TableId AddressTable(AddressKind kind);

// The kind of the record in the address view's buffer, from its KZ; nullopt for another letter.
std::optional<AddressKind> KindOfRecord(const TVAccess& address);

// The warning when the fixed-price group is no whole number from 0 to 10.
QString PrgruppeWarning();

// Sets the values the address window stores with every save into the buffer of address (nothing
// is written to the file): ADRWaehrung and EuroKonv 1; customers a Prgruppe from 0 to 10, taken
// from typedPrgruppe when the window hands in its text, else from the field; suppliers MwStKz "1"
// when empty. A new customer or supplier gets Anlage today as "dd.mm.yy", a new customer Mwst 1,
// a new supplier MwStKz "1". Answers PrgruppeWarning() when Prgruppe was set to 0, else "".
QString ApplySaveValues(TVAccess& address, bool isNew, const QDate& today = QDate::currentDate(),
                        const std::optional<QString>& typedPrgruppe = std::nullopt);

// How making the e-mail record ended: created, or found (then nothing changed); status is 0, or
// the engine's status of the read or insert that failed.
struct MailRecordResult {
  bool created = false;
  int16_t status = 0;
};

// Makes the "e" record of the address in the address view's buffer when the extended-address file
// has none (Konto, "e", Index 0): Email from EMail and Homepage from URL, for staff Email from
// E-Mail and no homepage. The address view is not moved.
MailRecordResult EnsureMailRecord(const TVAccess& address, TVAccess& extended);

// How filling the customer number ended: filled and updated, or nothing to do; status is 0, or
// the engine's status of the update that failed (the buffer then holds the filled value).
struct CustomerNumberResult {
  bool filled = false;
  int16_t status = 0;
};

// For the supplier the view (KRE_Table) was last positioned on: when UnsKuNr is empty and KredKdNr
// is neither empty nor "0", UnsKuNr takes KredKdNr's text and the record is updated at once.
CustomerNumberResult FillCustomerNumber(TVAccess& supplier);

// The file a delete stopped at.
enum class DeleteStep {
  None,
  AccessData,
  Address,
  Extended,
  MailRecord,
  InvoiceAddress,
  Transaction
};

struct DeleteResult {
  DeleteStep failedAt = DeleteStep::None;
  int16_t status = 0;  // the engine's status at failedAt; 0 when everything was deleted

  bool Ok() const { return failedAt == DeleteStep::None; }
};

// Deletes the address the view was last positioned on, in this order: a supplier's ADD record,
// the address record, its "A" and "e" records, then its "R" records from Index 0 upward while the
// account and the kind letter stay the same. Missing companion records are skipped; records of
// other accounts and project addresses ("P") stay. All of it is one engine transaction: the first
// engine failure stops the delete, is answered with its step and leaves every record as it was.
// accessData may be null for customers and staff.
DeleteResult DeleteAddress(TVAccess& address, TVAccess& extended, TVAccess* accessData);

}  // namespace masterdata
