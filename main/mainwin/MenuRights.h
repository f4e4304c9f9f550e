// The rights of a login on the main menu and the toolbar "Hauptsteuerung".
//
// A rights string holds one byte per position: 100 not usable, 200 read-only, 255 usable; any other
// value leaves the entry as the main window was built. Main menu i (0..10) has position i + 1,
// its entry j position i * 15 + j + 1 (separators count, a submenu is one entry), so that entry i
// of main menu 0 shares its byte with main menu i. Main menus 0 and 1 are never disabled as a
// whole. The main user is exempt: the caller does not plan rights for him.
//
// PlanUserRights turns a rights string into what the main window changes: menus and entries to
// enable or disable, toolbar buttons and other controls that follow an entry, and the read-only
// flags of the modules. BuildDefaultRights fills the rights template of the users window.
#pragma once

#include <QByteArray>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "MainState.h"
#include "foundation/modules/MenuPositions.h"

namespace menu_rights {

inline constexpr int kMainMenus = 11;
inline constexpr int kItemsPerMenu = 15;
inline constexpr uint8_t kNone = 100;
inline constexpr uint8_t kRead = 200;
inline constexpr uint8_t kFull = 255;

constexpr int MenuPosition(int menu) {
  return menu + 1;
}
constexpr int ItemPosition(int menu, int item) {
  return menu * kItemsPerMenu + item + 1;
}
constexpr int ItemPosition(menu_positions::TMenuPos entry) {
  return ItemPosition(entry.menu, entry.item);
}
// The byte at a 1-based position; 0 outside the string.
uint8_t At(const QByteArray& rights, int position);

// The buttons of the toolbar "Hauptsteuerung", in keyboard order.
enum TToolbarButton : int {
  btnErfassen = 1,
  btnKalkulation,
  btnAufmass,
  btnUebersicht,
  btnNachkalk,
  btnAdressen,
  btnMaterialien,
  btnLeistungen,
  btnDokumente,
  btnBeenden
};
inline constexpr int kToolbarButtons = 10;

// The entries j that exist in main menu i, in order.
using TMenuEntries = std::function<std::vector<int>(int menu)>;

struct TRightsPlan {
  std::map<int, bool> Menus;                    // main menu -> enabled
  std::map<std::pair<int, int>, bool> Entries;  // (main menu, entry) -> enabled
  std::set<int> DisabledButtons;                // TToolbarButton
  bool TickerSettingsDisabled = false;          // "Einstellungen" of the ticker menus
  bool CallMonitorSettingsDisabled = false;     // "Einstellungen" of the call-monitor popup
  std::array<bool, kReadOnlyFlagCount> ReadOnly{};
};

TRightsPlan PlanUserRights(const QByteArray& rights, const TMenuEntries& entries);

// Sets the template's positions for the main menus and their entries; the other positions keep
// what they hold. The template grows to 255 bytes of 255 where it is shorter.
void BuildDefaultRights(QByteArray& rightsTemplate, const TMenuEntries& entries);

}  // namespace menu_rights
