/*
 * Holds a fixed table of the three address list kinds and maps key numbers to range edits and
 * back. A caller finds its kind by letter and gets a pointer into the table; the key number then
 * ties the parts together, since it indexes both the kind's keys and kRangeEdits. The table is
 * built on first use and never changes afterwards, so these pointers stay valid.
 */
#include "search/core/AddressListPrint.h"

#include <array>

namespace search {

namespace {

const std::array<TAddressListKind, 3>& Kinds() {
  static const std::array<TAddressListKind, 3> kinds = [] {
    const QStringList keys = {QStringLiteral("Konto"), QStringLiteral("Key"),
                              QStringLiteral("Strasse"), QStringLiteral("Ort")};
    TAddressListKind customers;
    customers.letter = u'D';
    customers.area = QStringLiteral("Kunden");
    customers.catalogue = kTableCustomer;
    customers.accountFrom = QStringLiteral("10000");
    customers.accountTo = QStringLiteral("69999");
    customers.customer = true;
    customers.keys = keys;
    // These follow the four shared keys, so "Umsatz" is key 5 and "UmsatzVJ" key 6, both beyond
    // the range of kRangeEdits.
    customers.keys << QStringLiteral("-") << QStringLiteral("Umsatz") << QStringLiteral("UmsatzVJ");
    customers.streetItem = QStringLiteral("nach Straße");
    customers.streetLabel = QStringLiteral("Staße");
    customers.accountLength = 8;
    customers.textLength = 30;
    customers.townLength = 7;

    TAddressListKind suppliers;
    suppliers.letter = u'K';
    suppliers.area = QStringLiteral("Lieferanten");
    suppliers.catalogue = kTableSupplier;
    suppliers.accountFrom = QStringLiteral("70000");
    suppliers.accountTo = QStringLiteral("99999");
    suppliers.keys = keys;
    suppliers.streetItem = QStringLiteral("nach Strasse");
    suppliers.streetLabel = QStringLiteral("Straße");

    // Starts as a copy of the suppliers, so keys and street texts are shared; a later change to
    // those fields of suppliers reaches the staff too.
    TAddressListKind staff = suppliers;
    staff.letter = u'P';
    staff.area = QStringLiteral("Personal");
    staff.catalogue = kTableStaff;
    staff.accountFrom = QStringLiteral("0000");
    staff.accountTo = QStringLiteral("9999");
    staff.accountLength = 8;
    staff.textLength = 30;
    staff.townLength = 7;
    return std::array<TAddressListKind, 3>{customers, suppliers, staff};
  }();
  return kinds;
}

// Indexed by key number in the order of the keys list, which is why 7/8 (Strasse) stands before
// 5/6 (Ort).
constexpr std::array<TRangeEdits, 4> kRangeEdits = {{{1, 2}, {3, 4}, {7, 8}, {5, 6}}};

}  // namespace

const TAddressListKind* AddressListKind(QChar letter) {
  for (const TAddressListKind& kind : Kinds())
    if (kind.letter == letter) return &kind;
  return nullptr;
}

TRangeEdits RangeEditsOfKey(int key) {
  return key >= 0 && key < int(kRangeEdits.size()) ? kRangeEdits[size_t(key)] : TRangeEdits{};
}

int KeyOfRangeEdit(int edit) {
  // The turnover edits are not in the table, so without this line they would give -1. Edit 8, for
  // example, is found as the upper edit of entry 2 and gives key 2.
  if (edit == kTurnoverFrom || edit == kTurnoverTo) return 0;
  for (size_t key = 0; key < kRangeEdits.size(); ++key)
    if (kRangeEdits[key].from == edit || kRangeEdits[key].to == edit) return int(key);
  return -1;
}

}  // namespace search
