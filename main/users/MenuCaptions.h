// The main window's menus as the users window lists them: for each of the first 11 main menus of
// a menu bar its caption and its items' captions, in order, without "&". An entry that must not
// get rights of its own shows as "-" and is not meant to be changed: separators, invisible
// entries, and "Benutzerrechte" and "Programmende" (which nobody may take from the main user).
#pragma once

#include <QString>
#include <vector>

class QAction;
class QMenuBar;

struct TMenuCaption {
  QString Caption;
  bool Fixed = false;  // shown as "-"
};

struct TMainMenuCaptions {
  TMenuCaption Entry;
  std::vector<TMenuCaption> Items;
};

// Empty for no menu bar.
std::vector<TMainMenuCaptions> ReadMenuCaptions(const QMenuBar* bar);

// One entry's caption: "&Adressen" gives "Adressen", "A&&B" gives "A&B".
TMenuCaption MenuCaptionOf(const QAction& action);
