// TWKTrayIcon: an icon with a tooltip in the desktop's notification area (system tray). It reports
// mouse actions on the icon, shows PopupMenu on a right click and can hide and show the whole
// application (ShowApplication).
//
// The component talks to the notification area through a TTrayShell (add, modify, delete the
// icon); the default shell is a QSystemTrayIcon, which reports clicks back through
// HandleNotification. Many desktops have no notification area: then Visible stays false, and the
// main window is never hidden, because nothing could bring it back.
//
// ShowApplication is one flag for the whole program, kept by the TTrayApplication that all its
// icons are made with. It starts true: the main window is always shown at start. Setting it false
// hides the main form (SetMainForm) only while one of those icons is in the notification area;
// otherwise the flag stays true.
//
// Owned by its QObject parent; destroying it deletes the icon. Main thread only.
#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TWKTrayIcon;

// What the tray icons of one program share: the main window they hide and show, and whether it is
// shown. Outlives its icons.
class TTrayApplication {
 public:
  bool ShowApplication() const { return show_; }
  void SetShowApplication(bool show);
  // The window ShowApplication shows and hides: the program's main window.
  void SetMainForm(QWidget* form) { mainForm_ = form; }
  QWidget* MainForm() const { return mainForm_; }

 private:
  friend class TWKTrayIcon;
  bool AnyIconShown() const;

  std::vector<TWKTrayIcon*> icons_;
  bool show_ = true;
  QPointer<QWidget> mainForm_;
};

// The notification area as the component sees it; each call sends the whole icon record.
class TTrayShell {
 public:
  virtual ~TTrayShell() = default;
  // Whether the desktop has a notification area at all.
  virtual bool Available() const = 0;
  // False when the icon could not be added.
  virtual bool Add(const QIcon& icon, const QString& tip) = 0;
  virtual void Modify(const QIcon& icon, const QString& tip) = 0;
  virtual void Delete() = 0;
  // The component to which the shell reports mouse actions.
  virtual void SetReceiver(TWKTrayIcon* receiver) = 0;
};

// The mouse messages the notification area reports for the icon.
enum class TTrayMouseMessage {
  Move,
  LeftDown,
  LeftUp,
  LeftDoubleClick,
  RightDown,
  RightUp,
  RightDoubleClick,
  MiddleDown,
  MiddleUp,
  MiddleDoubleClick
};

class TWKTrayIcon : public QObject {
  Q_OBJECT

 public:
  using TkbTrayClickEvent =
      std::function<void(TWKTrayIcon* Sender, Qt::MouseButton Button, bool& DefaultAction)>;
  using TkbTrayMouseButtonEvent = std::function<void(TWKTrayIcon* Sender, Qt::MouseButton Button)>;
  using TNotifyEvent = std::function<void(TWKTrayIcon* Sender)>;

  static constexpr int kMaxHintLength = 63;

  // shell null: the desktop's notification area through QSystemTrayIcon.
  explicit TWKTrayIcon(TTrayApplication& application, QObject* owner = nullptr,
                       std::unique_ptr<TTrayShell> shell = nullptr);
  ~TWKTrayIcon() override;

  QString Hint() const { return hint_; }
  // Keeps at most the first 63 characters, all that the notification area shows.
  void SetHint(const QString& hint);
  QIcon Icon() const { return icon_; }
  // An empty icon shows the application's window icon.
  void SetIcon(const QIcon& icon);
  QMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
  // There is no design time here; the flag is only kept.
  bool ShowAtDesignTime() const { return showAtDesignTime_; }
  void SetShowAtDesignTime(bool show) { showAtDesignTime_ = show; }
  // True while the icon is in the notification area.
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  TTrayApplication& Application() const { return application_; }

  TkbTrayClickEvent OnClick;
  TkbTrayClickEvent OnDoubleClick;
  TkbTrayMouseButtonEvent OnMouseDown;
  TNotifyEvent OnMouseMove;
  TkbTrayMouseButtonEvent OnMouseUp;

  // What the notification area reports for the icon.
  void HandleNotification(TTrayMouseMessage message);

 private:
  friend class TTrayApplication;
  QIcon ShownIcon() const;
  void Click(Qt::MouseButton button);
  void DoubleClick(Qt::MouseButton button);

  TTrayApplication& application_;
  std::unique_ptr<TTrayShell> shell_;
  QString hint_;
  QIcon icon_;
  QPointer<QMenu> popupMenu_;
  bool showAtDesignTime_ = false;
  bool visible_ = false;
};
