/*
 * Sets save values, makes companion records and deletes an address with what hangs on its account,
 * on views the caller opened. RequireLayout comes first wherever an address record is handled: it
 * takes the kind from the buffer's KZ and compares it with the view's table, so that field names
 * are looked up in the matching layout. SetExtendedKey prepares the buffer of the extended-address
 * file before each read or insert there. DeleteAddress runs DeleteEach inside one transaction and
 * turns its early return into an undo of the whole.
 */
#include "masterdata/core/AddressFile.h"

#include <stdexcept>
#include <string>

#include "BTRVFields.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace masterdata {

namespace st = btrieve::status;

namespace {

AddressKind RequireLayout(const TVAccess& address) {
  const std::optional<AddressKind> kind = KindOfRecord(address);
  // The buffer has to hold a record, or at least its KZ, before a function here is called; an
  // emptied view ends in this exception.
  if (!kind)
    throw std::invalid_argument(address.Name() + ": the record holds no address kind letter");
  if (!BTRVSameText(address.TableName(), AddressLayout(*kind)))
    throw std::invalid_argument(address.Name() + ": a record of kind " +
                                std::string(1, static_cast<char>(*kind)) + " needs a view of " +
                                AddressLayout(*kind) + ", not " + address.TableName());
  return *kind;
}

std::string Account(const TVAccess& address) {
  return address.FieldText("Konto");
}

bool IsEmpty(const std::string& text) {
  // A text of blanks counts as empty, as does one without characters; a tab would count as
  // content.
  return text.find_first_not_of(' ') == std::string::npos;
}

// Puts (Konto, KZ, Index) of the extended-address file into its buffer.
void SetExtendedKey(TVAccess& extended, const std::string& account, const char* kz, int64_t index) {
  // The clear drops the fields of the record read before, so that an insert stores nothing but
  // what is set afterwards.
  extended.Clear();
  extended.SetIndexNumber(0);
  extended.SetFieldValue("Konto", account);
  extended.SetFieldValue("KZ", std::string(kz));
  extended.SetFieldValue("Index", index);
}

// Deletes the record with that key when there is one; 0 also when there is none.
int16_t DeleteIfFound(TVAccess& view) {
  // The read does more than test: it positions the view on the record that Delete then removes.
  const int16_t status = view.GetEqual();
  if (status == st::kKeyNotFound) return st::kSuccess;
  if (status != st::kSuccess) return status;
  return view.Delete();
}

}  // namespace

const char* AddressLayout(AddressKind kind) {
  switch (kind) {
    case AddressKind::Customer:
      return "DEB_Table";
    case AddressKind::Supplier:
      return "KRE_Table";
    case AddressKind::Staff:
      break;
  }
  return "PER_Table";
}

TableId AddressTable(AddressKind kind) {
  switch (kind) {
    case AddressKind::Customer:
      return kTableCustomer;
    case AddressKind::Supplier:
      return kTableSupplier;
    case AddressKind::Staff:
      break;
  }
  return kTableStaff;
}

std::optional<AddressKind> KindOfRecord(const TVAccess& address) {
  const std::string kz = address.FieldText("KZ");
  if (kz == "D") return AddressKind::Customer;
  if (kz == "K") return AddressKind::Supplier;
  if (kz == "P") return AddressKind::Staff;
  return std::nullopt;
}

QString PrgruppeWarning() {
  return QStringLiteral(
      "Der Eintrag \"Festpreis\" enthält einen ungültigen Wert und wird auf \"0\" gesetzt.");
}

QString ApplySaveValues(TVAccess& address, bool isNew, const QDate& today,
                        const std::optional<QString>& typedPrgruppe) {
  const AddressKind kind = RequireLayout(address);
  address.SetFieldValue("ADRWaehrung", int64_t(1));
  address.SetFieldValue("EuroKonv", int64_t(1));
  if (isNew && kind != AddressKind::Staff)
    address.SetFieldValue("Anlage", today.toString(QStringLiteral("dd.MM.yy")).toStdString());

  QString warning;
  if (kind == AddressKind::Customer) {
    const std::string text =
        typedPrgruppe ? typedPrgruppe->toStdString() : address.FieldText("Prgruppe");
    const std::optional<int64_t> group = AccountValue(text);
    // 0 and 10 are kept. 11 and -1 fall outside, and a text without a whole number gives no value;
    // these cases store 0 and answer the warning.
    if (group && *group >= 0 && *group <= 10) {
      address.SetFieldValue("Prgruppe", *group);
    } else {
      address.SetFieldValue("Prgruppe", int64_t(0));
      warning = PrgruppeWarning();
    }
    if (isNew) address.SetFieldValue("Mwst", int64_t(1));
  } else if (kind == AddressKind::Supplier) {
    // A new supplier gets the "1" even when the field already holds something, an existing one
    // just when it is blank.
    if (isNew || IsEmpty(address.FieldText("MwStKz")))
      address.SetFieldValue("MwStKz", std::string("1"));
  }
  return warning;
}

MailRecordResult EnsureMailRecord(const TVAccess& address, TVAccess& extended) {
  const AddressKind kind = RequireLayout(address);
  const std::string account = Account(address);
  SetExtendedKey(extended, account, "e", 0);
  int16_t status = extended.GetEqual();
  // Success ends here too, with extended left on the record found; the window's mail view relies
  // on that. Other failures are answered without trying an insert.
  if (status != st::kKeyNotFound) return {false, status};

  // Key and buffer are set up afresh, so that the insert does not depend on what the unsuccessful
  // read left behind.
  SetExtendedKey(extended, account, "e", 0);
  if (kind == AddressKind::Staff) {
    extended.SetFieldValue("Email", address.FieldText("E-Mail"));
  } else {
    extended.SetFieldValue("Email", address.FieldText("EMail"));
    extended.SetFieldValue("Homepage", address.FieldText("URL"));
  }
  status = extended.Insert();
  return {status == st::kSuccess, status};
}

CustomerNumberResult FillCustomerNumber(TVAccess& supplier) {
  if (RequireLayout(supplier) != AddressKind::Supplier)
    throw std::invalid_argument(supplier.Name() + ": the customer number belongs to suppliers");
  if (!IsEmpty(supplier.FieldText("UnsKuNr"))) return {};
  const std::string former = supplier.FieldText("KredKdNr");
  if (IsEmpty(former) || former == "0") return {};
  supplier.SetFieldValue("UnsKuNr", former);
  // filled says that the field was set in the buffer; whether the file took it is told by status
  // alone.
  return {true, supplier.Update()};
}

namespace {

DeleteResult DeleteEach(TVAccess& address, TVAccess& extended, TVAccess* accessData) {
  const AddressKind kind = RequireLayout(address);
  // Kept as a copy, because the keys of the companion records need it after the address itself is
  // deleted.
  const std::string account = Account(address);
  int16_t status = st::kSuccess;

  if (kind == AddressKind::Supplier) {
    if (!accessData)
      throw std::invalid_argument(address.Name() + ": deleting a supplier needs its access data");
    accessData->Clear();
    accessData->SetIndexNumber(0);
    accessData->SetFieldValue("Konto", account);
    if ((status = DeleteIfFound(*accessData)) != st::kSuccess)
      return {DeleteStep::AccessData, status};
  }

  if ((status = address.Delete()) != st::kSuccess) return {DeleteStep::Address, status};

  SetExtendedKey(extended, account, "A", 0);
  if ((status = DeleteIfFound(extended)) != st::kSuccess) return {DeleteStep::Extended, status};
  SetExtendedKey(extended, account, "e", 0);
  if ((status = DeleteIfFound(extended)) != st::kSuccess) return {DeleteStep::MailRecord, status};

  // Each round starts over at Index 0: what it deleted is gone, so the next one is the first left.
  for (;;) {
    SetExtendedKey(extended, account, "R", 0);
    status = extended.GetGreaterOrEqual();
    if (status == st::kEndOfFile || status == st::kKeyNotFound) break;
    if (status != st::kSuccess) return {DeleteStep::InvoiceAddress, status};
    // The read takes the next key when no "R" record is left. With two of them for 10001, rounds
    // one and two delete them and round three may land on a record of 10002, which this test
    // leaves alone.
    if (extended.FieldText("Konto") != account || extended.FieldText("KZ") != "R") break;
    if ((status = extended.Delete()) != st::kSuccess) return {DeleteStep::InvoiceAddress, status};
  }
  return {};
}

}  // namespace

DeleteResult DeleteAddress(TVAccess& address, TVAccess& extended, TVAccess* accessData) {
  TVAccessTransaction transaction;
  if (const int16_t status = transaction.Begin(); status != st::kSuccess)
    return {DeleteStep::Transaction, status};
  const DeleteResult result = DeleteEach(address, extended, accessData);
  // Abort brings back the records deleted so far, but neither the position nor the lock of the
  // address view; a caller that goes on showing the address has to restore both.
  if (!result.Ok()) {
    transaction.Abort();
    return result;
  }
  if (const int16_t status = transaction.Commit(); status != st::kSuccess)
    return {DeleteStep::Transaction, status};
  return {};
}

}  // namespace masterdata
