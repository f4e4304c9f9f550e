// The call monitor as the main window shows it: the state panel for the main status bar
// ("Capi", "(Capi)", "kein Capi"), the call bar that announces a call in four panels and blinks
// the caller's panel, and the call popup menu. TCallMonitorController owns the monitor, the
// lookup and these widgets and runs the call display; the main window only places the widgets
// and fills in the hooks of TCallMonitorHost.
//
// What the main window does (main thread):
//   - after the login: InitCallMonitor(UserSettingsDir); put StatePanel() into its status bar as
//     the third panel (80 pixels; the second 200, the first the rest) and CallBar() below it;
//   - menu "&Capi-Einstellungen": opens module 58 (TCapiConfig; the module opener asks first while
//     the monitor is on) and gives that window StartCallMonitor + ShowCallMonitorState as its
//     after-save hook;
//   - on destruction: nothing (the controller frees monitor and data with itself).
#pragma once

#include <QDateTime>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "CapiData.h"
#include "CapiLibrary.h"
#include "CapiMonitor.h"

class QAction;
class QMenu;
class QTimer;

// The main window's side of the call display; unset hooks are skipped.
struct TCallMonitorHost {
  // Brings the open settings window ("CapiConfig") to the front; false when none is open.
  std::function<bool()> ActivateSettingsWindow;
  // Whether the main menu's "&Capi-Einstellungen" is usable, and running it.
  std::function<bool()> SettingsEntryEnabled;
  std::function<void()> OpenSettings;
  // Opens the address module (module 1), which takes the pending caller key.
  std::function<void()> OpenAddressModule;
  std::function<void(const QString& title)> SetApplicationTitle;
  // The title after the login, restored when the blinking ends.
  std::function<QString()> StartTitle;
  // Brings a main window hidden in the notification area back.
  std::function<void()> RestoreFromTray;
};

// The second status bar: four panels of 140, 150, 200 and 150 pixels; the fourth can be drawn
// empty (the blinking).
class TCallBar : public QWidget {
  Q_OBJECT

 public:
  explicit TCallBar(QWidget* parent = nullptr);
  void SetPanelText(int panel, const QString& text);
  QString PanelText(int panel) const { return texts_.at(size_t(panel)); }
  void SetFourthPanelDrawn(bool drawn);
  bool FourthPanelDrawn() const { return fourthDrawn_; }
  // The bar's status text (" Status: " + the monitor's error text), shown as its tooltip.
  void SetSimpleText(const QString& text);
  QString SimpleText() const { return simpleText_; }
  static constexpr std::array<int, 4> kPanelWidths = {140, 150, 200, 150};
  QSize sizeHint() const override;

 signals:
  // A mouse button was released at x (widget coordinates).
  void Released(int x);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::array<QString, 4> texts_;
  bool fourthDrawn_ = true;
  QString simpleText_;
};

// The main status bar's call-monitor panel; a released mouse button opens the call menu.
class TCallStatePanel : public QLabel {
  Q_OBJECT

 public:
  explicit TCallStatePanel(QWidget* parent = nullptr);

 signals:
  void Released(const QPoint& globalPos);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class TCallMonitorController : public QObject {
  Q_OBJECT

 public:
  // addressSource gives the caller lookup its addresses (see TCapiData).
  TCallMonitorController(TCallMonitorHost host, TCapiData::TSourceFactory addressSource,
                         TCapiLibrary& library = DefaultCapiLibrary(), QObject* parent = nullptr);
  ~TCallMonitorController() override;

  // The settings record: InitCallMonitor reads it from the file, the settings window edits it.
  TCapiConfigData& Config() { return config_; }

  TCapiMonitor& Monitor() { return monitor_; }
  TCallStatePanel* StatePanel() const { return statePanel_; }
  TCallBar* CallBar() const { return callBar_; }
  QMenu* CallMenu() const { return menu_; }
  QAction* RejectAction() const { return rejectAction_; }
  QAction* DoNotShowAction() const { return doNotShowAction_; }
  QAction* SettingsAction() const { return settingsAction_; }
  QTimer* BlinkTimer() const { return blinkTimer_; }
  int BlinkCount() const { return blinkCount_; }
  const QString& LastCallTitle() const { return lastCallTitle_; }

  // The deferred start: running and enabled off, the settings loaded from settingsDir, the
  // reject entry disabled, then StartCallMonitor and ShowCallMonitorState.
  void InitCallMonitor(const QString& settingsDir);
  void StartCallMonitor();
  void ShowCallMonitorState();

  // The monitor's events (connected to it; public for the host's own use and for tests).
  void IncomingCall(const QString& callingNumber, const QString& calledNumber);
  void StateChange(bool userCanReject);
  void DoResetCapi();
  void BlinkTick();
  // A mouse release on the call bar at x.
  void CallBarReleased(int x);

  // The clock of the call display; tests set their own.
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

 private:
  TCallMonitorHost host_;
  TCapiConfigData config_;
  TCapiData data_;
  TCapiMonitor monitor_;
  TCallStatePanel* statePanel_ = nullptr;
  TCallBar* callBar_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction* rejectAction_ = nullptr;
  QAction* doNotShowAction_ = nullptr;
  QAction* activeAction_ = nullptr;
  QAction* settingsAction_ = nullptr;
  QTimer* blinkTimer_ = nullptr;
  int blinkCount_ = 0;
  QString lastCallTitle_;
};

// Whether a call to calledNumber is announced: the trimmed MSN list is empty, or the number is
// one whole line of it.
bool CallIsAnnounced(const QString& msnList, const QString& calledNumber);
