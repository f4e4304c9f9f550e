// What the grid module windows (cost centres, stock locations, wage kinds) share: the row model
// with the row marked red while its deletion awaits confirmation, the read-only row grid, the
// bottom toolbar from a table of buttons, the placement, the yellow search panel and the entry
// fields.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <map>

class QAction;
class QEvent;
class QFrame;
class QLineEdit;
class QMainWindow;
class QTableView;
class QToolBar;
class QWidget;
class TFormPosition;

namespace masterdata {

// The docked bottom toolbar "Steuerung ...": never floating or moved, text buttons only.
QToolBar* AddControlToolbar(QMainWindow* window, const QString& title);
// A disabled, expanding filler: the buttons added after it stand at the right.
void AddToolbarFiller(QToolBar* toolbar, const QString& name);

// The colour of a row awaiting its deletion.
inline const QColor kDeleteMarkColour{255, 136, 136};

// A grid model with fixed header texts, row numbers in the vertical header and one row (from 1)
// that may be shown red; the subclass gives the rows and their texts.
class TMarkedRowModel : public QAbstractTableModel {
 public:
  TMarkedRowModel(QStringList heads, QObject* parent);

  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The row (from 1) shown red while its deletion awaits confirmation; 0 for none.
  void SetMarkedRow(int row);

 protected:
  // The text of a cell; row from 1.
  virtual QVariant Cell(int row, int column) const = 0;

 private:
  QStringList heads_;
  int marked_ = 0;
};

// One toolbar button: its object name, caption and (may be empty) hint.
template <class Button>
struct TToolbarButton {
  Button button;
  const char* name;
  const char* caption;
  const char* hint = "";
};

// A text button with its hint as tool and status tip.
QAction* AddToolbarButton(QToolBar* toolbar, const char* name, const char* caption,
                          const char* hint);

// The bottom toolbar "Steuerung <caption>" with the buttons in order; the filler stands before
// the last one.
template <class Button, std::size_t N>
QToolBar* BuildButtonToolbar(QMainWindow* window, const QString& caption,
                             const TToolbarButton<Button> (&buttons)[N],
                             std::map<Button, QAction*>& actions);
QToolBar* NewButtonToolbar(QMainWindow* window, const QString& caption);
void AddButtonFiller(QToolBar* toolbar);

// The action of a button; nullptr for one the toolbar does not hold.
template <class Button>
QAction* FindAction(const std::map<Button, QAction*>& actions, Button button) {
  const auto it = actions.find(button);
  return it == actions.end() ? nullptr : it->second;
}

// The read-only rights as the opener hands them in; unset: none.
inline bool RightsSet(const std::function<bool()>& rights) {
  return rights && rights();
}

// The window's own placement in the settings file; none (nullptr) without a file.
TFormPosition* NewPlacement(QWidget* window, const QString& iniFile, const QString& section);

// The content of a module subwindow, not a window of its own: its name, caption and least size.
void SetUpModuleWindow(QMainWindow* window, const QString& name, const QString& caption,
                       QSize least);

// A read-only grid of whole rows over the model, one selected at a time, the last column
// stretching; the window filters its events, hears of the current row changing and opens the row
// on a double click.
void SetUpRowGrid(QTableView* grid, QAbstractItemModel* model,
                  std::initializer_list<int> columnWidths, QObject* window,
                  std::function<void()> rowChanged, std::function<void()> doubleClicked);
// The current grid row from 1 (0: none), and making a row (from 1) current and seen.
int CurrentGridRow(const QTableView* grid);
void SelectGridRow(QTableView* grid, int row);

// The yellow search panel with its label; the caller adds the fields to its layout.
QFrame* NewSearchPanel(QWidget* parent);
// The two search fields: typing and Return go to the window (byKey for the key field); the
// window, as their event filter, empties a field when it gets the focus.
void WireSearchFields(QObject* window, QLineEdit* number, QLineEdit* key,
                      std::function<void(bool byKey, const QString& text)> changed,
                      std::function<void(bool byKey)> enter);
void ClearSearchFieldOnFocus(QObject* watched, const QEvent* event, QLineEdit* number,
                             QLineEdit* key);
// A key press of Return or Enter.
bool IsEnterKeyPress(const QEvent* event);

// An entry field with its object name and length.
QLineEdit* NewEntryField(QWidget* parent, const char* name, int maxLength);
// A field wide enough for twelve digits.
void FitTwelveDigits(QLineEdit* edit);

template <class Button, std::size_t N>
QToolBar* BuildButtonToolbar(QMainWindow* window, const QString& caption,
                             const TToolbarButton<Button> (&buttons)[N],
                             std::map<Button, QAction*>& actions) {
  QToolBar* toolbar = NewButtonToolbar(window, caption);
  for (std::size_t i = 0; i < N; ++i) {
    if (i + 1 == N) AddButtonFiller(toolbar);
    actions[buttons[i].button] =
        AddToolbarButton(toolbar, buttons[i].name, buttons[i].caption, buttons[i].hint);
  }
  return toolbar;
}

}  // namespace masterdata
