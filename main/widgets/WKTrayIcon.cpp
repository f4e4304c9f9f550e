#include "WKTrayIcon.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

std::vector<TWKTrayIcon*>& Instances() {
  static std::vector<TWKTrayIcon*> instances;
  return instances;
}

bool& ShowApplicationFlag() {
  static bool show = true;
  return show;
}

QPointer<QWidget>& MainFormPointer() {
  static QPointer<QWidget> form;
  return form;
}

class SystemTrayShell : public TTrayShell {
 public:
  bool Available() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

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

TWKTrayIcon::TWKTrayIcon(QObject* owner, std::unique_ptr<TTrayShell> shell)
    : QObject(owner), shell_(std::move(shell)) {
  if (!shell_) shell_ = std::make_unique<SystemTrayShell>();
  shell_->SetReceiver(this);
  Instances().push_back(this);
}

TWKTrayIcon::~TWKTrayIcon() {
  if (visible_) shell_->Delete();
  visible_ = false;
  auto& instances = Instances();
  instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end());
  // Without an icon nothing could bring a hidden application back.
  if (!ShowApplicationFlag() && !AnyIconShown()) SetShowApplication(true);
}

void TWKTrayIcon::SetHint(const QString& hint) {
  const QString cut = hint.left(kMaxHintLength);
  if (cut == hint_) return;
  hint_ = cut;
  if (visible_) shell_->Modify(ShownIcon(), hint_);
}

void TWKTrayIcon::SetIcon(const QIcon& icon) {
  icon_ = icon;
  if (visible_) shell_->Modify(ShownIcon(), hint_);
}

QIcon TWKTrayIcon::ShownIcon() const {
  return icon_.isNull() ? QApplication::windowIcon() : icon_;
}

void TWKTrayIcon::SetVisible(bool visible) {
  if (visible == visible_) return;
  if (visible) {
    visible_ = shell_->Add(ShownIcon(), hint_);
    return;
  }
  shell_->Delete();
  visible_ = false;
  if (!ShowApplicationFlag() && !AnyIconShown()) SetShowApplication(true);
}

bool TWKTrayIcon::AnyIconShown() {
  const auto& instances = Instances();
  return std::any_of(instances.begin(), instances.end(),
                     [](const TWKTrayIcon* icon) { return icon->visible_; });
}

bool TWKTrayIcon::ShowApplication() {
  return ShowApplicationFlag();
}

void TWKTrayIcon::SetShowApplication(bool show) {
  // Hidden without an icon in the notification area, the program could not be reached again.
  if (!show && !AnyIconShown()) show = true;
  ShowApplicationFlag() = show;
  QWidget* form = MainFormPointer();
  if (!form) return;
  form->setVisible(show);
  if (show) {
    form->raise();
    form->activateWindow();
  }
}

void TWKTrayIcon::SetMainForm(QWidget* form) {
  MainFormPointer() = form;
}

QWidget* TWKTrayIcon::MainForm() {
  return MainFormPointer();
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
  if (button != Qt::RightButton || !defaultAction || !popupMenu_) return;
  // Right-aligned and raised by its height: the menu opens above and left of the cursor.
  const QSize size = popupMenu_->sizeHint();
  popupMenu_->popup(QCursor::pos() - QPoint(size.width(), size.height()));
}

void TWKTrayIcon::DoubleClick(Qt::MouseButton button) {
  bool defaultAction = true;
  if (OnDoubleClick) OnDoubleClick(this, button, defaultAction);
  if (button == Qt::LeftButton && defaultAction) SetShowApplication(true);
}
