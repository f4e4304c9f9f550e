#include "UserRights.h"

namespace user_rights {

int MenuPosition(int menu) {
  return menu >= 2 && menu < kMainMenus ? menu + 1 : 0;
}

int ItemPosition(int menu, int item) {
  return menu * kItemsPerMenu + item + 1;
}

QByteArray Filled(uint8_t value, int count) {
  return QByteArray(count, char(value));
}

uint8_t At(const QByteArray& rights, int position) {
  return position >= 1 && position <= rights.size() ? uint8_t(rights[position - 1]) : 0;
}

void Set(QByteArray& rights, int position, uint8_t value) {
  if (position < 1 || position > kLength) return;
  if (rights.size() < position) rights.append(QByteArray(position - rights.size(), char(kNone)));
  rights[position - 1] = char(value);
}

QByteArray LoginRights(const QByteArray& stored, bool* corrupt) {
  const auto isComplement = [](uint8_t b) {
    return b == uint8_t(~kFull) || b == uint8_t(~kRead) || b == uint8_t(~kNone);
  };
  const QByteArray part = stored.left(kLength);
  bool bad = part.isEmpty() || isComplement(uint8_t(part.size()));
  for (char c : part) bad = bad || isComplement(uint8_t(c));
  if (corrupt) *corrupt = bad;
  QByteArray rights = Filled(kNone);
  if (!bad) rights.replace(0, part.size(), part);
  return rights;
}

QString RightText(uint8_t value) {
  switch (value) {
    case kNone:
      return QStringLiteral("Kein Zugriff");
    case kRead:
      return QStringLiteral("nur Lesezugriff");
    case kFull:
      return QStringLiteral("Lese & Schreibzugriff");
    default:
      return {};
  }
}

}  // namespace user_rights

namespace user_rights {

uint8_t ApplyTemplate(uint8_t templateValue, uint8_t value) {
  switch (templateValue) {
    case kTemplateAlways:
      return kFull;
    case kTemplateNever:
      return kNone;
    case kTemplateNoRead:
      return value == kRead ? kFull : value;
    default:
      return value;
  }
}

}  // namespace user_rights
