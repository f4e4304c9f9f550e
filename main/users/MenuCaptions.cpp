/*
 * Turns a menu bar into plain caption lists. ReadMenuCaptions walks the bar and the direct items
 * of its menus and passes each action through MenuCaptionOf; deeper submenus are not followed.
 */
#include "MenuCaptions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "UserRights.h"

namespace {

QString WithoutMnemonics(const QString& text) {
  QString result;
  // A pair is skipped as a unit: "A&&&B" gives "A&B", the first two yielding one "&" and the third
  // being dropped.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') {
      result += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == u'&') {
      result += u'&';
      ++i;
    }
  }
  return result;
}

}  // namespace

TMenuCaption MenuCaptionOf(const QAction& action) {
  TMenuCaption caption;
  caption.Caption = WithoutMnemonics(action.text());
  if (action.isSeparator() || !action.isVisible() ||
      caption.Caption == QLatin1String("Benutzerrechte") ||
      caption.Caption == QLatin1String("Programmende")) {
    caption.Caption = QStringLiteral("-");
    caption.Fixed = true;
  }
  return caption;
}

std::vector<TMainMenuCaptions> ReadMenuCaptions(const QMenuBar* bar) {
  std::vector<TMainMenuCaptions> menus;
  if (!bar) return menus;
  for (const QAction* action : bar->actions()) {
    if (int(menus.size()) == user_rights::kMainMenus) break;
    TMainMenuCaptions menu;
    menu.Entry = MenuCaptionOf(*action);
    if (const QMenu* sub = action->menu())
      for (const QAction* item : sub->actions()) menu.Items.push_back(MenuCaptionOf(*item));
    // Separators and hidden entries are added too, so an index here equals the position in the
    // menu bar.
    menus.push_back(std::move(menu));
  }
  return menus;
}
