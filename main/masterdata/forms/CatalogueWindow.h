// The widget side of the catalogue pattern: a main window of its own inside the module subwindow
// with the bottom toolbar "Steuerung ..." (docked, never floating, an expanding filler before its
// buttons), a splitter between the record area (top) and the search list (bottom), the yellow
// search panel with one field per key, key preview by an event filter, and the running caption.
// Every button and key goes to the CatalogueController; the window mirrors its state afterwards.
//
// The catalogue's own window puts its bound edit controls into RecordArea(); they read their fields
// on WM_READFIELDS, which the window sends after every operation. The record view is the caller's
// and must outlive the window. The hint line is a status-tip event to the top-level window, which
// the main window shows in its first status panel.
//
// As a module window it follows its activation (inside the main window's MDI area the subwindow's):
// the first show resets the form to the module's read-only rights and shows a pending OpenAtKey;
// each activation and each focus takes the rights again and shows a key that came meanwhile; a
// deactivation (another subwindow, minimising, another window outside the MDI area) asks about a
// pending edit. A member may extend FormShow and FormActivate.
#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "masterdata/core/CatalogueController.h"

class QAction;
class QFrame;
class QLineEdit;
class QMdiSubWindow;
class QSplitter;
class QTimer;
class QToolBar;
class TBTR_ListBox;
class TForm_Controll;

namespace masterdata {

// What every catalogue member window stands on, handed in by its opener as the base of the
// window's own services struct; the referenced objects outlive the window.
struct TCatalogueServices {
  TForm_Controll* Controll = nullptr;
  // The module's entry of ReadOnlyFlags.
  std::function<bool()> ReadOnlyRights;
  // A pending OpenAtKey, cleared by reading it.
  std::function<QString()> TakeOpenAtKey;
  // The catalogue's fragment picker (F2 while searching): the chosen record's position, or
  // nothing. Unset: F2 while searching does nothing.
  std::function<std::optional<uint32_t>(QWidget* parent)> FragmentSearch;
};

// One view a member window opens before the catalogue window binds the record view.
struct TCatalogueView {
  TVAccess* view;
  TableId table;
  const char* tableName;
};

// Opens the views in order, stopping at the first that fails, then the groups, which may fail:
// without them the group box only takes what is typed. False when a view could not be opened (or
// there is no controll); the member window then offers nothing.
bool OpenCatalogueViews(TForm_Controll* controll, std::initializer_list<TCatalogueView> views,
                        TVAccess& groups);

struct CatalogueWindowSetup {
  QString catalogue;         // "Geräte": the toolbar is "Steuerung Geräte"
  char listKind = 0;         // the search list's kind letter
  int splitterOpen = 199;    // record area height while the list is open
  int splitterClosed = 800;  // and while it is closed
  QStringList searchLabels;  // one search field per key, by key number
  // Kopieren and Ausgabe: the catalogue handles them (HandleButton); else they stay disabled.
  bool offersCopy = false;
  bool offersListPrint = false;
  // The opener's hooks: the read-only rights and a pending OpenAtKey, asked on showing and on
  // activation (unset: no rights, no key), and the fragment picker.
  TCatalogueServices services;
};

class CatalogueWindow : public QMainWindow, private CatalogueSurface {
 public:
  CatalogueWindow(TVAccess& view, CatalogueMember member, CatalogueWindowSetup setup,
                  QWidget* parent = nullptr);
  ~CatalogueWindow() override;

  CatalogueController& Controller() { return controller_; }
  QWidget* RecordArea() const { return recordArea_; }
  TBTR_ListBox* List() const { return list_; }
  QToolBar* Toolbar() const { return toolbar_; }
  // The yellow search panel; a catalogue without search labels fills it itself.
  QFrame* SearchPanel() const { return searchPanel_; }
  QAction* Action(CatalogueButton button) const;

  // The module's read-only rights, as the opener passes them in.
  void SetReadOnlyRights(bool on);

  // The form's events, for the subwindow and tests. FormShow runs once, on the first show.
  virtual void FormShow();
  virtual void FormActivate();
  // The window lost its activation (also the subwindow's in the MDI area).
  void FormDeactivate();
  // Mirrors the controller's state: caption and its timer, buttons, colours, splitter, panel,
  // list, bound controls. A catalogue mirrors its own parts after the pattern's.
  virtual void Sync();

 protected:
  // A toolbar button of the catalogue's own handling, before the pattern's: true when done.
  virtual bool HandleButton(CatalogueButton) { return false; }
  // The window's key preview: true when the key was used up.
  virtual bool PreviewKey(QObject* watched, int key);
  // While searching, the record chosen in the fragment picker opened as from the list (not yet
  // mirrored); false when there is no picker or nothing was opened.
  bool OpenFragment();
  // F2 while a record is only shown: the search with the list on the current key.
  void OpenListOnCurrentKey();

  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  bool AskWarning(const QString& text) override;
  void Warn(const QString& text) override;
  void Error(const QString& text) override;
  void Inform(const QString& text) override;
  void SetHint(const QString& text) override;
  void BringToFront() override;

  void BuildToolbar();
  void BuildSearchPanel(const QStringList& labels);
  void Run(void (CatalogueController::*operation)());
  void ShowPendingKey();
  bool Rights() const;
  // A deactivation that does not come again while its question is open.
  void Deactivated();

  CatalogueController controller_;
  CatalogueWindowSetup setup_;
  QToolBar* toolbar_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QWidget* recordArea_ = nullptr;
  QFrame* searchPanel_ = nullptr;
  std::vector<QLineEdit*> searchFields_;
  TBTR_ListBox* list_ = nullptr;
  QTimer* timer_ = nullptr;
  std::map<CatalogueButton, QAction*> actions_;
  bool splitterWasOpen_ = true;
  bool shown_ = false;
  bool asking_ = false;
  bool mdiConnected_ = false;  // following the first MDI subwindow's activation
};

}  // namespace masterdata
