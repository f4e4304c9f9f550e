#include "MenuRights.h"

namespace menu_rights {

using namespace menu_positions;

namespace {

constexpr int kRightsLength = 255;

// The read-only flag that value 200 at an entry's position sets; -1 for none.
int ReadOnlyFlagOfEntry(int position) {
  switch (position) {
    case ItemPosition(kAdressen):
      return 0;
    case ItemPosition(kMaterialien):
      return 1;
    case ItemPosition(kBetriebsparameter):
      return 2;
    case ItemPosition(kLeistungen):
      return 3;
    case ItemPosition(kGeraete):
      return 6;
    case ItemPosition(kFremdleistungen):
      return 7;
    case ItemPosition(kLohnkonten):
      return 12;
    case ItemPosition(kEinAusgangsbuch):
      return 20;
    case ItemPosition(kKostenstellen):
      return 21;
    case ItemPosition(kLagerliste):
      return 22;
    default:
      return -1;
  }
}

// The buttons that follow an entry whose value is 100.
std::vector<int> ButtonsOfEntry(int position) {
  switch (position) {
    case ItemPosition(kErfassen):
      return {btnErfassen};
    case ItemPosition(kKalkulation):
      return {btnKalkulation};
    case ItemPosition(kMassenberechnung):
      return {btnAufmass};
    case ItemPosition(kUebersichtProjekte):
      return {btnUebersicht};
    case ItemPosition(kNachkalkulation):
      return {btnNachkalk};
    case ItemPosition(kAdressen):
      return {btnAdressen};
    case ItemPosition(kMaterialien):
      return {btnMaterialien};
    case ItemPosition(kLeistungen):
      return {btnLeistungen};
    case ItemPosition(kDokumente):
      return {btnDokumente};
    default:
      return {};
  }
}

constexpr int kTickerPosition = ItemPosition(kNewsticker);
constexpr int kProgramEndPosition = ItemPosition(kProgrammBeenden);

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
    const uint8_t v = i <= Projekte ? kFull : At(rights, MenuPosition(i));
    if (v == kNone) {
      plan.Menus[i] = false;
      if (i == Daten) plan.DisabledButtons.insert({btnAdressen, btnMaterialien, btnLeistungen});
    } else if (v == kRead) {
      if (i == Ausschreibung) plan.ReadOnly[1] = true;
      if (i == OffenePosten) plan.ReadOnly[19] = true;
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
    Set(t, MenuPosition(i), i == OffenePosten ? kRead : i == Fenster ? kNone : kFull);
    for (int j : entries(i)) {
      const int position = ItemPosition(i, j);
      const TMenuPos entry{TMainMenu(i), j};
      switch (i) {
        case Bearbeiten:
          Set(t, position,
              entry == kCapiEinstellungen || entry == kDruckerEinstellungen ? kFull : kNone);
          break;
        case Projekte:
          if (entry == kEinAusgangsbuch) Set(t, position, kRead);
          break;
        case Daten:
        case Kasse:
          Set(t, position, kRead);
          break;
        case Fenster:
          Set(t, position, kNone);
          break;
        case Hilfe:
          if (entry == kHilfeFrei2 || entry == kHilfeLinie3 || entry == kRechner ||
              entry == kStundenverrechnung || entry == kTexteditor || entry == kExterneProgramme ||
              entry == kAutomatischesUpdate)
            Set(t, position, kFull);
          else if (entry == kNewsticker)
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
