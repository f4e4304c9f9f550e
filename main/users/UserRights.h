// The rights string of users and groups: one byte per entry of the main window's menu and the
// three address-kind rights. Item j of main menu i sits at position i * 15 + j + 1, the top-level
// entry of main menu i (i >= 2) at position i + 1 (1-based positions; the two rules share bytes on
// purpose, so item i of menu 0 is the top-level byte of menu i). Main menus 0 and 1 have no
// top-level byte and are always usable.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "foundation/modules/MenuPositions.h"

namespace user_rights {

inline constexpr uint8_t kNone = 100;  // "Kein Zugriff"
inline constexpr uint8_t kRead = 200;  // "nur Lesezugriff"
inline constexpr uint8_t kFull = 255;  // "Lese & Schreibzugriff"
inline constexpr int kLength = 255;    // bytes of a rights string
inline constexpr int kMainMenus = 11;
inline constexpr int kItemsPerMenu = 15;

// Template values (the users window's RightsTemplate): what a position may hold.
inline constexpr uint8_t kTemplateAlways = 100;  // forced usable
inline constexpr uint8_t kTemplateNever = 101;   // forced not usable
inline constexpr uint8_t kTemplateAny = 200;     // all three values
inline constexpr uint8_t kTemplateNoRead = 255;  // usable or not usable, never read-only

// 0 for main menus 0 and 1, which have no byte of their own.
int MenuPosition(int menu);
int ItemPosition(int menu, int item);
constexpr int ItemPosition(menu_positions::TMenuPos entry) {
  return entry.menu * kItemsPerMenu + entry.item + 1;
}
// The byte of "Hauptsteuerung an/aus" (position 165): 100 also forbids choosing the client at
// login.
inline constexpr int kClientChoicePosition = ItemPosition(menu_positions::kHauptsteuerung);

// count bytes of value.
QByteArray Filled(uint8_t value, int count = kLength);

// The byte at a 1-based position; 0 outside the string.
uint8_t At(const QByteArray& rights, int position);
// Sets a 1-based position inside the 255 bytes, growing the string with kNone where needed.
void Set(QByteArray& rights, int position, uint8_t value);

// A stored rights string turned into the rights of a login: 255 bytes of kNone with the stored
// bytes written over the start. A stored string that is empty or holds a byte that is the
// complement of a right (0, 55, 155) is corrupt: *corrupt is set and the result is all kNone.
QByteArray LoginRights(const QByteArray& stored, bool* corrupt);

// The text of a right value ("Kein Zugriff", ...); empty for other values.
QString RightText(uint8_t value);

}  // namespace user_rights

namespace user_rights {

// A right value as the rights template lets it stand: template 100 makes it kFull, 101 kNone,
// 255 turns kRead into kFull; other templates leave it.
uint8_t ApplyTemplate(uint8_t templateValue, uint8_t value);

}  // namespace user_rights
