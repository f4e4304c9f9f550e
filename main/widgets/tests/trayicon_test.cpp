// The tray icon: what reaches the notification area, the mouse events, the popup menu and
// hiding and showing the application.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <memory>

#include "WKTrayIcon.h"

namespace {

// The notification area as a record of what was sent to it.
struct ShellLog {
  // Read through the fake's pointer on each call, so a test can take the notification area away or
  // give it back while the icon exists.
  bool available = true;
  int adds = 0, modifies = 0, deletes = 0;
  QString tip;
  QIcon icon;
};

// Keeps only a pointer to the log, which must outlive the fake. The icon owns its shell, yet the
// test can read the counters after the icon is gone. Two fakes on one log add up in the same
// counters.
class FakeShell : public TTrayShell {
 public:
  explicit FakeShell(ShellLog* log) : log_(log) {}
  bool Available() const override { return log_->available; }
  bool Add(const QIcon& icon, const QString& tip) override {
    // A refused add leaves the record untouched, so adds counts only the icons that were accepted.
    if (!log_->available) return false;
    ++log_->adds;
    log_->icon = icon;
    log_->tip = tip;
    return true;
  }
  void Modify(const QIcon& icon, const QString& tip) override {
    ++log_->modifies;
    log_->icon = icon;
    log_->tip = tip;
  }
  void Delete() override { ++log_->deletes; }
  void SetReceiver(TWKTrayIcon*) override {}

 private:
  ShellLog* log_;
};

QIcon ColourIcon(Qt::GlobalColor colour) {
  QPixmap pixmap(16, 16);
  pixmap.fill(colour);
  return QIcon(pixmap);
}

class TrayIconTest : public ::testing::Test {
 protected:
  // The shown state is set while no form is registered, then the form is shown and registered, so
  // every test starts with a visible main form.
  void SetUp() override {
    app_.SetMainForm(nullptr);
    app_.SetShowApplication(true);
    main_.show();
    app_.SetMainForm(&main_);
    tray_ = std::make_unique<TWKTrayIcon>(app_, nullptr, std::make_unique<FakeShell>(&log_));
  }
  void TearDown() override {
    // The icon goes first: a visible one still calls Delete on its shell, which writes to log_.
    // The form is unregistered before main_ dies, so app_ keeps no pointer to a dead window.
    tray_.reset();
    app_.SetMainForm(nullptr);
  }

  // Members die in reverse order, so tray_ must stay last, after the application and the log it
  // works with.
  TTrayApplication app_;
  ShellLog log_;
  QMainWindow main_;
  std::unique_ptr<TWKTrayIcon> tray_;
};

TEST_F(TrayIconTest, WhatReachesTheNotificationArea) {
  // The hint is cut to 63 characters: 70 go in, 63 come back. While the icon is not visible
  // nothing is sent, so adds stays 0.
  tray_->SetHint(QString(70, u'x'));
  EXPECT_EQ(tray_->Hint(), QString(63, u'x'));
  EXPECT_EQ(log_.adds, 0);

  const QIcon appIcon = ColourIcon(Qt::red);
  QApplication::setWindowIcon(appIcon);
  tray_->SetVisible(true);
  // Asking again for the state already reached must not add a second icon.
  tray_->SetVisible(true);
  EXPECT_TRUE(tray_->Visible());
  EXPECT_EQ(log_.adds, 1);
  EXPECT_EQ(log_.tip, QString(63, u'x'));
  // Without an icon of its own the application's icon is shown.
  EXPECT_EQ(log_.icon.cacheKey(), QApplication::windowIcon().cacheKey());

  tray_->SetHint(QString(80, u'x'));  // cut to the same text: no change
  EXPECT_EQ(log_.modifies, 0);
  tray_->SetHint("Werkora");
  EXPECT_EQ(log_.modifies, 1);
  EXPECT_EQ(log_.tip, "Werkora");
  const QIcon own = ColourIcon(Qt::blue);
  // Copies of one QIcon share their cache key, so equal keys prove which icon arrived.
  tray_->SetIcon(own);
  EXPECT_EQ(log_.modifies, 2);
  EXPECT_EQ(log_.icon.cacheKey(), own.cacheKey());

  tray_->SetVisible(false);
  tray_->SetVisible(false);
  EXPECT_EQ(log_.deletes, 1);
  tray_->SetVisible(true);
  // Destroying a visible icon also removes it from the area, which is the second delete.
  tray_.reset();
  EXPECT_EQ(log_.deletes, 2);
  // The window icon belongs to the whole process and would otherwise carry over into later tests.
  QApplication::setWindowIcon(QIcon());
}

// The numbers are Qt's button values, 4 for middle and 2 for right. On release the click comes
// before the up event, and a double click reports no separate down.
TEST_F(TrayIconTest, MouseEventsInOrder) {
  QStringList seen;
  tray_->OnMouseDown = [&](TWKTrayIcon* sender, Qt::MouseButton b) {
    EXPECT_EQ(sender, tray_.get());
    seen << QStringLiteral("down %1").arg(b);
  };
  tray_->OnClick = [&](TWKTrayIcon*, Qt::MouseButton b, bool&) {
    seen << QStringLiteral("click %1").arg(b);
  };
  tray_->OnMouseUp = [&](TWKTrayIcon*, Qt::MouseButton b) {
    seen << QStringLiteral("up %1").arg(b);
  };
  tray_->OnDoubleClick = [&](TWKTrayIcon*, Qt::MouseButton b, bool&) {
    seen << QStringLiteral("double %1").arg(b);
  };
  tray_->OnMouseMove = [&](TWKTrayIcon*) { seen << "move"; };
  for (TTrayMouseMessage m : {TTrayMouseMessage::Move, TTrayMouseMessage::MiddleDown,
                              TTrayMouseMessage::MiddleUp, TTrayMouseMessage::RightDoubleClick})
    tray_->HandleNotification(m);
  EXPECT_EQ(seen, (QStringList{"move", "down 4", "click 4", "up 4", "double 2"}));
}

TEST_F(TrayIconTest, RightClickShowsThePopupMenuUnlessTheHandlerSaysNo) {
  // No menu assigned: nothing happens.
  tray_->HandleNotification(TTrayMouseMessage::RightUp);

  auto* menu = new QMenu;
  menu->addAction("Öffnen");
  menu->addAction("Beenden");
  tray_->SetPopupMenu(menu);
  // Captured by reference, so the one handler first refuses and later permits the menu.
  bool allow = false;
  tray_->OnClick = [&](TWKTrayIcon*, Qt::MouseButton, bool& defaultAction) {
    defaultAction = allow;
  };
  tray_->HandleNotification(TTrayMouseMessage::RightDown);
  tray_->HandleNotification(TTrayMouseMessage::RightUp);
  EXPECT_FALSE(menu->isVisible());

  allow = true;
  tray_->HandleNotification(TTrayMouseMessage::LeftUp);  // only the right button opens it
  EXPECT_FALSE(menu->isVisible());
  tray_->HandleNotification(TTrayMouseMessage::RightUp);
  EXPECT_TRUE(menu->isVisible());
  menu->hide();

  // The menu has no parent and is deleted here; PopupMenu must then read null, and the last right
  // click must do nothing.
  delete menu;
  EXPECT_EQ(tray_->PopupMenu(), nullptr);
  tray_->HandleNotification(TTrayMouseMessage::RightUp);
}

TEST_F(TrayIconTest, DoubleClickBringsTheHiddenApplicationBack) {
  tray_->SetVisible(true);
  // This icon is never made visible itself; the fixture's visible one is what allows the
  // application to be hidden.
  TWKTrayIcon second(app_, nullptr, std::make_unique<FakeShell>(&log_));
  app_.SetShowApplication(false);
  EXPECT_FALSE(main_.isVisible());
  EXPECT_FALSE(app_.ShowApplication());

  bool allow = false;
  second.OnDoubleClick = [&](TWKTrayIcon*, Qt::MouseButton, bool& defaultAction) {
    defaultAction = allow;
  };
  second.HandleNotification(TTrayMouseMessage::LeftDoubleClick);
  EXPECT_FALSE(main_.isVisible());
  second.HandleNotification(TTrayMouseMessage::RightDoubleClick);
  EXPECT_FALSE(main_.isVisible());
  allow = true;
  // Any instance shows the one application.
  second.HandleNotification(TTrayMouseMessage::LeftDoubleClick);
  EXPECT_TRUE(main_.isVisible());
  EXPECT_TRUE(app_.ShowApplication());
}

TEST_F(TrayIconTest, TheApplicationIsNeverHiddenWithoutAnIconToBringItBack) {
  // A desktop without a notification area.
  log_.available = false;
  // Add returns false, so the icon stays invisible and the request to hide the application is
  // refused.
  tray_->SetVisible(true);
  EXPECT_FALSE(tray_->Visible());
  app_.SetShowApplication(false);
  EXPECT_TRUE(main_.isVisible());
  EXPECT_TRUE(app_.ShowApplication());

  // The icon removed while the application is hidden brings it back.
  log_.available = true;
  tray_->SetVisible(true);
  app_.SetShowApplication(false);
  EXPECT_FALSE(main_.isVisible());
  tray_->SetVisible(false);
  EXPECT_TRUE(main_.isVisible());

  tray_->SetVisible(true);
  app_.SetShowApplication(false);
  // Destroying the icon counts as removing it, so the hidden form has to come back here too.
  tray_.reset();
  EXPECT_TRUE(main_.isVisible());
}

}  // namespace
