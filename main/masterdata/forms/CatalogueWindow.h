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
#pragma once

#include <QMainWindow>
#include <QString>
#include <map>
#include <memory>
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

namespace masterdata {

struct CatalogueWindowSetup {
  QString catalogue;         // "Geräte": the toolbar is "Steuerung Geräte"
  char listKind = 0;         // the search list's kind letter
  int splitterOpen = 199;    // record area height while the list is open
  int splitterClosed = 800;  // and while it is closed
  QStringList searchLabels;  // one search field per key, by key number
  // Kopieren and Ausgabe: the catalogue handles them (HandleButton); else they stay disabled.
  bool offersCopy = false;
  bool offersListPrint = false;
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

  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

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
  QMdiSubWindow* connectedSubWindow_ = nullptr;  // whose activation the window follows
};

}  // namespace masterdata
