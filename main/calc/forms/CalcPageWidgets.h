// The pieces the calculation windows build their pages of: captions, the level tabs, number
// fields, the time menus and the position head.
#pragma once

#include <QString>
#include <Qt>
#include <functional>
#include <initializer_list>
#include <vector>

#include "calc/core/TimeUnits.h"

class QHBoxLayout;
class QLabel;
class QMenu;
class QObject;
class QProgressBar;
class QTabBar;
class QToolButton;
class QWidget;
class TOvcPictureField;
class TVAccess;
class TWKNotifyPanel;
class TWKStringEdit;

namespace calc {

// The end-price sums' column headings and row captions (rows 1 to 9; 0 is empty).
extern const char* const kEndPriceHeadings[8];
extern const char* const kEndPriceRows[10];

QLabel* Caption(QWidget* parent, const QString& text, const QString& name = {});

// The tabs "Ebene 1" to "Ebene 3" below a page.
QTabBar* LevelTabs(QWidget* parent, const QString& name);

// A number field under mask, right-justified, of a fixed row height (a short window cuts its
// grid, never the fields). keys: the editable field's key filter; none: read-only, no focus.
TOvcPictureField* NumberField(QWidget* parent, const QString& name, const QString& mask,
                              int minWidth, QObject* keys);

// A menu of the time items, a separator where an item is one; choose gets the item's index.
QMenu* TimeMenu(QWidget* parent, const QString& name, const std::vector<TimeMenuItem>& items,
                const std::function<void(int index)>& choose);

struct HeadLabel {
  const char* Name;
  int MinWidth;
  Qt::Alignment Align;
};

// The position head in row: the number, the two texts stacked (the first bold, the two taking
// the stretch) of textWidth at least, then the rest; each label in that order into labels. cut:
// a long text is cut at its place instead of running into its neighbours.
void AddPositionHead(QWidget* head, QHBoxLayout* row, const HeadLabel& number, int textWidth,
                     std::initializer_list<HeadLabel> rest, bool cut, std::vector<QLabel*>& labels);

// A flat button of a window's toolbar, its hint shown as tip and in the status line.
// The project head of the calculation windows: customer, "Betr.:" lines, project number, date
// and customer number read only from the project view, and "&Info    " (unconnected; enabled
// by the caller).
struct ProjectHead {
  TWKNotifyPanel* panel = nullptr;
  std::vector<TWKStringEdit*> fields;
  QToolButton* info = nullptr;
};
ProjectHead BuildProjectHead(QWidget* parent, TVAccess* project);

QToolButton* ToolbarButton(QWidget* bar, const char* name, const QString& text,
                           const QString& hint);
// The disabled "TButtonLeer" that takes the toolbar's free width.
QWidget* ToolbarSpacer(QWidget* bar);
// The progress meter "OvcMeter1" (0 to 100, at 0) of the given width.
QProgressBar* ToolbarMeter(QWidget* bar, int width);

}  // namespace calc
