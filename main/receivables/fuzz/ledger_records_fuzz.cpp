// libFuzzer target: any bytes as the accounting library's open-item and personal-account records
// unpack within the fields' widths, without a zero in a text, and with finite numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "receivables/core/LedgerRecords.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckText(const QString& text, int most) {
  Check(text.size() <= most && !text.contains(QChar(0)));
}

void CheckNumber(const std::optional<double>& value) {
  if (value) Check(std::isfinite(*value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace receivables;
  TOFCKOpenItem item;
  std::memcpy(item.Data(), data, std::min<size_t>(size, TOFCKOpenItem::kSize));
  const LedgerOpenItem o = ReadLedgerOpenItem(item);
  CheckText(o.number, 10);
  CheckText(o.date, 10);
  CheckText(o.dueDate, 10);
  CheckText(o.text, 35);
  CheckText(o.currency, 3);
  CheckText(o.dunningDate, 10);
  CheckNumber(o.gross);
  CheckNumber(o.outstanding);

  TOFCKPersonalAccount person;
  std::memcpy(person.Data(), data, std::min<size_t>(size, TOFCKPersonalAccount::kSize));
  const LedgerPersonalAccount p = ReadLedgerPersonalAccount(person);
  CheckText(p.account, 8);
  CheckText(p.shortName, 9);
  for (const QString* text : {&p.name1, &p.name2, &p.bank, &p.contactName, &p.email, &p.remark})
    CheckText(*text, 41);
  CheckText(p.postcode, 7);
  CheckText(p.city, 31);
  CheckText(p.street, 31);

  // A number text of the whole input: none or finite.
  CheckNumber(LedgerNumber(QString::fromLatin1(reinterpret_cast<const char*>(data),
                                               qsizetype(std::min<size_t>(size, 64)))));
  return 0;
}
