// The module opener of the main window: module windows by number, each at most once.
//
// The registry (ModuleRegistry.h) holds a factory per module number whose window exists; the main
// window's entries of a number without one stay disabled. TModuleOpener creates a registered window
// as a subwindow of the main window's MDI area (window name = the module's, freed when closed),
// restores its placement from its form-position section when it opens and stores it when it closes
// (unless the window does so itself), and finds an open window by its window name.
//
// OpenModule follows the module table: an open window of the number is brought to the front,
// restored and focused; otherwise the window is created and captioned, with the refusals of the
// users window (another client than the standard one), the open items and the receipts book
// (never both), and the call-monitor settings (a question while the monitor is on). Refusals go
// through the message service. The hourglass shows while it works and is taken back whatever
// happens; an error of a factory reaches the caller. Main thread only.
#pragma once

#include <QList>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "FormPosi.h"
#include "foundation/modules/ModuleRegistry.h"

class QMdiArea;

// The MDI subwindow around one module window. The module window frees itself when it is closed,
// through the subwindow or by itself; either way the subwindow stores the placement, counts as
// closed from then on and goes too (a little later).
class TModuleSubWindow : public QMdiSubWindow {
  Q_OBJECT

 public:
  explicit TModuleSubWindow(QWidget* window);
  void SetPlacement(TFormPosition* placement) { placement_ = placement; }
  bool Closed() const { return closed_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Ended();

  QPointer<TFormPosition> placement_;
  bool closed_ = false;
};

class TModuleOpener {
 public:
  TModuleOpener(QMdiArea& area, const TModuleRegistry& registry);

  // The client of the login; the users window opens only for the standard client.
  std::function<QString()> ClientName;
  // Whether the call monitor is switched on; its settings window then asks first.
  std::function<bool()> CallMonitorEnabled;
  // The per-user settings file of the form positions; empty: placements are not kept.
  std::function<QString()> SettingsIniFile;
  // Called after a module window was added or has closed.
  std::function<void()> OnWindowsChanged;

  // Opens or activates module n as the module table says; nullptr when nothing was opened or
  // activated.
  QMdiSubWindow* OpenModule(int n, const QString& caption);
  // Creates module n's window without looking for an open one (the first configuration of the firm
  // data); nullptr when the number has no window.
  QMdiSubWindow* CreateModuleWindow(int n, const QString& caption);
  // Makes window a module window under windowName (a window of another kind, such as the external
  // programs window) and shows it.
  QMdiSubWindow* AddWindow(QWidget* window, const QString& windowName, const QString& section,
                           bool ownPlacement);

  // Brings the last module window of that name (any letter case) to the front, restores it when
  // minimised and focuses it; false when there is none.
  bool ActivateChild(const QString& windowName);
  QMdiSubWindow* FindChild(const QString& windowName) const;
  // The open module windows in the order they were created.
  QList<QMdiSubWindow*> ModuleWindows() const;

 private:
  QMdiSubWindow* Create(int n, const QString& caption);

  QMdiArea& area_;
  const TModuleRegistry& registry_;
  // Context of the connections to the windows: they end with the opener.
  QObject guard_;
};
