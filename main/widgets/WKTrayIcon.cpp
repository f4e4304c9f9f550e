/*
 * Puts an icon into the notification area through a shell and turns the shell's mouse messages
 * into events, a popup menu and the return of a hidden main window. Texts and icons go down
 * through SetHint, SetIcon and SetVisible; clicks come up through HandleNotification, which hands
 * them to Click and DoubleClick. visible_ keeps what the shell's Add answered. The icons of one
 * TTrayApplication share its show_ flag, which is checked again when an icon is taken away or
 * destroyed.
 */
#include "WKTrayIcon.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

class SystemTrayShell : public TTrayShell {
 public:
  bool Available() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

  // The answer becomes the component's visible_, so it has to tell whether the icon really stands
  // there: without a tray nothing is shown, and otherwise the icon's own state after show()
  // decides.
  bool Add(const QIcon& icon, const QString& tip) override {
    if (!Available()) return false;
    icon_.setIcon(icon);
    icon_.setToolTip(tip);
    icon_.show();
    return icon_.isVisible();
  }

  void Modify(const QIcon& icon, const QString& tip) override {
    icon_.setIcon(icon);
    icon_.setToolTip(tip);
  }

  void Delete() override { icon_.hide(); }

  void SetReceiver(TWKTrayIcon* receiver) override {
    // The receiver is also the context object of the connection, so Qt cuts it when the receiver
    // is destroyed and the captured pointer is not used afterwards.
    QObject::connect(&icon_, &QSystemTrayIcon::activated, receiver,
                     [receiver](QSystemTrayIcon::ActivationReason reason) {
                       // The tray reports finished clicks; they become the press and the
                       // release the component expects.
                       switch (reason) {
                         case QSystemTrayIcon::Trigger:
                           receiver->HandleNotification(TTrayMouseMessage::LeftDown);
                           receiver->HandleNotification(TTrayMouseMessage::LeftUp);
                           break;
                         case QSystemTrayIcon::Context:
                           receiver->HandleNotification(TTrayMouseMessage::RightDown);
                           receiver->HandleNotification(TTrayMouseMessage::RightUp);
                           break;
                         case QSystemTrayIcon::MiddleClick:
                           receiver->HandleNotification(TTrayMouseMessage::MiddleDown);
                           receiver->HandleNotification(TTrayMouseMessage::MiddleUp);
                           break;
                         case QSystemTrayIcon::DoubleClick:
                           receiver->HandleNotification(TTrayMouseMessage::LeftDoubleClick);
                           break;
                         case QSystemTrayIcon::Unknown:
                           break;
                       }
                     });
  }

 private:
  QSystemTrayIcon icon_;
};

}  // namespace

TWKTrayIcon::TWKTrayIcon(TTrayApplication& application, QObject* owner,
                         std::unique_ptr<TTrayShell> shell)
    : QObject(owner), application_(application), shell_(std::move(shell)) {
  if (!shell_) shell_ = std::make_unique<SystemTrayShell>();
  shell_->SetReceiver(this);
  // The application keeps a plain pointer, which the destructor takes out again.
  application_.icons_.push_back(this);
}

TWKTrayIcon::~TWKTrayIcon() {
  if (visible_) shell_->Delete();
  // Cleared, and the icon unregistered, before AnyIconShown is asked below; otherwise this icon
  // would still count as a way back to a hidden application.
  visible_ = false;
  auto& icons = application_.icons_;
  icons.erase(std::remove(icons.begin(), icons.end(), this), icons.end());
  // Without an icon nothing could bring a hidden application back.
  if (!application_.show_ && !application_.AnyIconShown()) application_.SetShowApplication(true);
}

void TWKTrayIcon::SetHint(const QString& hint) {
  const QString cut = hint.left(kMaxHintLength);
  // Compares the cut text: a hint of 70 characters is kept as its first 63, and setting the same
  // 70 again sends nothing to the shell.
  if (cut == hint_) return;
  hint_ = cut;
  if (visible_) shell_->Modify(ShownIcon(), hint_);
}

void TWKTrayIcon::SetIcon(const QIcon& icon) {
  icon_ = icon;
  if (visible_) shell_->Modify(ShownIcon(), hint_);
}

// Worked out at each call, so Icon() still answers the empty icon that was set. A window icon
// changed later appears with the next Add or Modify.
QIcon TWKTrayIcon::ShownIcon() const {
  return icon_.isNull() ? QApplication::windowIcon() : icon_;
}

void TWKTrayIcon::SetVisible(bool visible) {
  if (visible == visible_) return;
  if (visible) {
    // After a failed Add visible_ stays false, so a later SetVisible(true) passes the test above
    // and tries again.
    visible_ = shell_->Add(ShownIcon(), hint_);
    return;
  }
  shell_->Delete();
  // Must come before AnyIconShown. With two icons shown and the application hidden, removing the
  // first leaves it hidden; removing the second brings the main window back.
  visible_ = false;
  if (!application_.show_ && !application_.AnyIconShown()) application_.SetShowApplication(true);
}

bool TTrayApplication::AnyIconShown() const {
  return std::any_of(icons_.begin(), icons_.end(),
                     [](const TWKTrayIcon* icon) { return icon->visible_; });
}

void TTrayApplication::SetShowApplication(bool show) {
  // Hidden without an icon in the notification area, the program could not be reached again.
  if (!show && !AnyIconShown()) show = true;
  // Kept before the form is looked at: with no main form, or after its destruction has emptied the
  // QPointer, only the flag changes.
  show_ = show;
  QWidget* form = mainForm_;
  if (!form) return;
  form->setVisible(show);
  if (show) {
    form->raise();
    form->activateWindow();
  }
}

void TWKTrayIcon::HandleNotification(TTrayMouseMessage message) {
  switch (message) {
    case TTrayMouseMessage::Move:
      if (OnMouseMove) OnMouseMove(this);
      break;
    case TTrayMouseMessage::LeftDown:
    case TTrayMouseMessage::RightDown:
    case TTrayMouseMessage::MiddleDown: {
      const Qt::MouseButton button = message == TTrayMouseMessage::LeftDown    ? Qt::LeftButton
                                     : message == TTrayMouseMessage::RightDown ? Qt::RightButton
                                                                               : Qt::MiddleButton;
      if (OnMouseDown) OnMouseDown(this, button);
      break;
    }
    case TTrayMouseMessage::LeftUp:
    case TTrayMouseMessage::RightUp:
    case TTrayMouseMessage::MiddleUp: {
      const Qt::MouseButton button = message == TTrayMouseMessage::LeftUp    ? Qt::LeftButton
                                     : message == TTrayMouseMessage::RightUp ? Qt::RightButton
                                                                             : Qt::MiddleButton;
      // Click comes before OnMouseUp, so a full left click calls OnMouseDown, OnClick and
      // OnMouseUp in this order.
      Click(button);
      if (OnMouseUp) OnMouseUp(this, button);
      break;
    }
    case TTrayMouseMessage::LeftDoubleClick:
      DoubleClick(Qt::LeftButton);
      break;
    case TTrayMouseMessage::RightDoubleClick:
      DoubleClick(Qt::RightButton);
      break;
    case TTrayMouseMessage::MiddleDoubleClick:
      DoubleClick(Qt::MiddleButton);
      break;
  }
}

void TWKTrayIcon::Click(Qt::MouseButton button) {
  bool defaultAction = true;
  if (OnClick) OnClick(this, button, defaultAction);
  // Only the right button has a default action here; a handler prevents it by clearing
  // defaultAction.
  if (button != Qt::RightButton || !defaultAction || !popupMenu_) return;
  // Right-aligned and raised by its height: the menu opens above and left of the cursor.
  const QSize size = popupMenu_->sizeHint();
  // With the cursor at (1900, 1060) and a menu of 150 by 200, the menu starts at (1750, 860).
  popupMenu_->popup(QCursor::pos() - QPoint(size.width(), size.height()));
}

void TWKTrayIcon::DoubleClick(Qt::MouseButton button) {
  bool defaultAction = true;
  if (OnDoubleClick) OnDoubleClick(this, button, defaultAction);
  if (button == Qt::LeftButton && defaultAction) application_.SetShowApplication(true);
}
