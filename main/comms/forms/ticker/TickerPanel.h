// The news ticker as the main window shows it: the panel at the bottom edge with the label
// "Ticker >" and the scrolling headlines, its popup menu, and the ticker commands of the main
// window's "Newsticker (RSS)" submenu. TTickerController owns the feed object and the panel and
// carries out the commands; the main window places Panel() at its bottom edge, puts ShowAction()
// ("Anzeigen") and SettingsAction() ("Einstellungen") into its submenu, and calls
// StartNewsTicker after the login when that submenu is usable (HidePanel otherwise).
//
// A headline's link is opened only when it is an http or https address, through OpenLink
// (QDesktopServices by default). Main thread only; messages through the message service.
#pragma once

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

#include "FeedDialogs.h"
#include "WKRSSFeedClass.h"

class QAction;
class QLabel;
class QMenu;
class TScrollText;

class TTickerPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TTickerPanel(QWidget* parent = nullptr);
  QLabel* Label() const { return label_; }
  TScrollText* Ticker() const { return ticker_; }

 signals:
  void LabelClicked();
  void ContextMenuWanted(const QPoint& globalPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QLabel* label_ = nullptr;
  TScrollText* ticker_ = nullptr;
};

// What the main window tells the ticker at its start.
struct TTickerStart {
  bool EditAllowed = true;  // the submenu's "Einstellungen" is usable
  QString CustomerId;       // the installation's customer identification
  QString FeedAddress;      // the address of the maker's channel (a setting)
  QString UserName;
  QString ComputerName;  // the messenger's
  QString ProgramDir;    // the program folder, ending in "/"; the feeds lie in "feeds/" below
};

class TTickerController : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSpeed = 5;
  // The maker's channel.
  static QString DefaultChannelName() { return QStringLiteral("Werkora® Divuzuvu"); }

  explicit TTickerController(std::unique_ptr<TFeedHttpClient> http = MakeCurlFeedClient(),
                             QObject* parent = nullptr);
  ~TTickerController() override;

  TTickerPanel* Panel() const { return panel_; }
  TWKRSSFeedClass& Feed() { return *feed_; }
  // The feed object's questions, progress window and configuration dialog.
  TFeedDialogs& Dialogs() { return dialogs_; }
  QAction* ShowAction() const { return showAction_; }
  QAction* SettingsAction() const { return settingsAction_; }
  QMenu* PopupMenu() const { return popup_; }
  bool Paused() const { return paused_; }
  bool DialogOpen() const { return dialogOpen_; }

  // The main window's state the may-update question needs.
  std::function<bool()> AnyModuleWindowOpen;
  std::function<bool()> MainWindowEnabled;
  // Opens an http or https address in the browser; tests set their own.
  std::function<bool(const QUrl& url)> OpenLink;

  // The start after the login; errors leave the ticker away.
  void StartNewsTicker(const TTickerStart& start);
  void HidePanel();
  bool MayUpdate() const;

  // The commands.
  void HeadlineClicked();
  void LabelClicked();
  // "Anzeigen" of the submenu (fromMenu) or "Ausblenden" of the popup.
  void ToggleShow(bool fromMenu);
  void Settings();
  void NextHeadline();
  void UpdateNow() { feed_->UpdateNow(); }
  void Initialise() { feed_->Reload(); }

 private:
  void SetShown(bool shown);
  void Resume();

  TFeedDialogs dialogs_;
  std::unique_ptr<TWKRSSFeedClass> feed_;
  TTickerPanel* panel_ = nullptr;
  QAction* showAction_ = nullptr;
  QAction* settingsAction_ = nullptr;
  QMenu* popup_ = nullptr;
  bool paused_ = false;
  bool dialogOpen_ = false;
  int speed_ = kSpeed;
};

// The message of a headline click: the trimmed title, the channel, and the description after a
// blank line.
QString HeadlineMessage(const TItem& item);
