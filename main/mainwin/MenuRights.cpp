#include "MenuRights.h"

namespace menu_rights {

namespace {

constexpr int kRightsLength = 255;

// The read-only flag that value 200 at an entry's position sets; -1 for none.
int ReadOnlyFlagOfEntry(int position) {
  switch (position) {
    case 62:
      return 0;
    case 63:
      return 1;
    case 61:
      return 2;
    case 64:
      return 3;
    case 65:
      return 6;
    case 66:
      return 7;
    case 67:
      return 12;
    case 28:
      return 20;
    case 68:
      return 21;
    case 70:
      return 22;
    default:
      return -1;
  }
}

// The buttons that follow an entry whose value is 100.
std::vector<int> ButtonsOfEntry(int position) {
  switch (position) {
    case 16:
      return {btnErfassen};
    case 17:
      return {btnKalkulation};
    case 19:
      return {btnAufmass};
    case 21:
      return {btnUebersicht};
    case 22:
      return {btnNachkalk};
    case 62:
      return {btnAdressen};
    case 63:
      return {btnMaterialien};
    case 64:
      return {btnLeistungen};
    case 83:
      return {btnDokumente};
    default:
      return {};
  }
}

constexpr int kTickerPosition = 169;
constexpr int kProgramEndPosition = 5;

void Set(QByteArray& rights, int position, uint8_t value) {
  if (position < 1 || position > kRightsLength) return;
  rights[position - 1] = char(value);
}

}  // namespace

uint8_t At(const QByteArray& rights, int position) {
  if (position < 1 || position > rights.size()) return 0;
  return uint8_t(rights[position - 1]);
}

TRightsPlan PlanUserRights(const QByteArray& rights, const TMenuEntries& entries) {
  TRightsPlan plan;
  for (int i = 0; i < kMainMenus; ++i) {
    const uint8_t v = i <= 1 ? kFull : At(rights, MenuPosition(i));
    if (v == kNone) {
      plan.Menus[i] = false;
      if (i == 4) plan.DisabledButtons.insert({btnAdressen, btnMaterialien, btnLeistungen});
    } else if (v == kRead) {
      if (i == 2) plan.ReadOnly[1] = true;
      if (i == 6) plan.ReadOnly[19] = true;
    } else if (v == kFull) {
      plan.Menus[i] = true;
    }
    for (int j : entries(i)) {
      const int position = ItemPosition(i, j);
      const uint8_t e = At(rights, position);
      if (e == kNone) {
        plan.Entries[{i, j}] = false;
        for (int b : ButtonsOfEntry(position)) plan.DisabledButtons.insert(b);
        if (position == kProgramEndPosition) plan.CallMonitorSettingsDisabled = true;
      } else if (e == kRead) {
        if (const int flag = ReadOnlyFlagOfEntry(position); flag >= 0) plan.ReadOnly[flag] = true;
        if (position == kTickerPosition) plan.TickerSettingsDisabled = true;
      } else if (e == kFull) {
        plan.Entries[{i, j}] = true;
      }
    }
  }
  return plan;
}

void BuildDefaultRights(QByteArray& t, const TMenuEntries& entries) {
  if (t.size() < kRightsLength) t.append(QByteArray(kRightsLength - t.size(), char(kFull)));
  for (int i = 0; i < kMainMenus; ++i) {
    Set(t, MenuPosition(i), i == 6 ? kRead : i == 9 ? kNone : kFull);
    for (int j : entries(i)) {
      const int position = ItemPosition(i, j);
      switch (i) {
        case 0:
          Set(t, position, j <= 1 ? kFull : kNone);
          break;
        case 1:
          if (j == 12) Set(t, position, kRead);
          break;
        case 4:
        case 8:
          Set(t, position, kRead);
          break;
        case 9:
          Set(t, position, kNone);
          break;
        case 10:
          if (j == 7 || j == 8 || j == 10 || j == 11 || j == 12 || j == 13 || j == 17)
            Set(t, position, kFull);
          else if (j == 18)
            Set(t, position, kRead);
          else
            Set(t, position, kNone);
          break;
        default:
          break;
      }
    }
  }
}

}  // namespace menu_rights
