/*
 * Connects the feed object with the ticker widget, the menus and the message dialogs. The panel
 * only reports clicks and menu requests as signals; the controller acts on them and feeds the
 * results back to the ticker. Three states work together: the check mark of showAction_ mirrors
 * the panel's visibility, paused_ records the user's stop, and dialogOpen_ holds back updates
 * while a headline is on display. StartNewsTicker hands the ticker and the channel to the feed, so
 * the panel should be in its window by then.
 */
#include "TickerPanel.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include "MessageService.h"
#include "ScrollText.h"

namespace {
const QString kCaption = QStringLiteral("Newsticker");
}

QString HeadlineMessage(const TItem& item) {
  QString text = item.Title.trimmed();
  if (!item.Channel.isEmpty()) text += QStringLiteral(" (Kanal: ") + item.Channel + u')';
  if (!item.Description.isEmpty()) text += QStringLiteral("\r\n\r\n") + item.Description;
  return text;
}

TTickerPanel::TTickerPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TickerPanel"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 1, 2, 1);
  label_ = new QLabel(QStringLiteral("Ticker >"));
  label_->setCursor(Qt::PointingHandCursor);
  label_->setStyleSheet(QStringLiteral("color: black"));
  // A QLabel has no click signal, so its mouse releases are caught here and turned into
  // LabelClicked.
  label_->installEventFilter(this);
  ticker_ = new TScrollText;
  layout->addWidget(label_);
  layout->addWidget(ticker_, 1);
}

bool TTickerPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    emit LabelClicked();
  return QWidget::eventFilter(watched, event);
}

void TTickerPanel::contextMenuEvent(QContextMenuEvent* event) {
  emit ContextMenuWanted(event->globalPos());
}

TTickerController::TTickerController(std::unique_ptr<TFeedHttpClient> http, QObject* parent)
    : QObject(parent), feed_(std::make_unique<TWKRSSFeedClass>(std::move(http))) {
  panel_ = new TTickerPanel;
  OpenLink = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  showAction_ = new QAction(QStringLiteral("Anzeigen"), this);
  showAction_->setCheckable(true);
  settingsAction_ = new QAction(QStringLiteral("Einstellungen"), this);
  popup_ = new QMenu;
  QAction* settings = popup_->addAction(QStringLiteral("Einstellungen"));
  QAction* init = popup_->addAction(QStringLiteral("Initialisieren"));
  QAction* update = popup_->addAction(QStringLiteral("Kanäle jetzt aktualisieren"));
  QAction* next = popup_->addAction(QStringLiteral("Nächste Schlagzeile"));
  popup_->addSeparator();
  QAction* hide = popup_->addAction(QStringLiteral("Ausblenden"));

  // The check mark is set by ToggleShow, not by the click itself.
  connect(showAction_, &QAction::triggered, this, [this] {
    // Qt has already flipped the checkable action when triggered arrives. It is flipped back
    // because ToggleShow negates the check mark: from off, Qt sets on, this line restores off, and
    // ToggleShow then shows the panel. Without it, the click would have no effect.
    showAction_->setChecked(!showAction_->isChecked());
    ToggleShow(true);
  });
  connect(settingsAction_, &QAction::triggered, this, &TTickerController::Settings);
  connect(settings, &QAction::triggered, this, &TTickerController::Settings);
  connect(init, &QAction::triggered, this, &TTickerController::Initialise);
  connect(update, &QAction::triggered, this, &TTickerController::UpdateNow);
  connect(next, &QAction::triggered, this, &TTickerController::NextHeadline);
  connect(hide, &QAction::triggered, this, [this] { ToggleShow(false); });
  connect(panel_, &TTickerPanel::LabelClicked, this, &TTickerController::LabelClicked);
  connect(panel_->Ticker(), &TScrollText::Clicked, this, &TTickerController::HeadlineClicked);
  connect(panel_, &TTickerPanel::ContextMenuWanted, this, [this](const QPoint& at) {
    if (!paused_) popup_->popup(at);
  });
  // Combined with the value passed in, so this handler can withdraw permission for an update but
  // cannot grant one that was already refused.
  feed_->MayUpdate = [this](bool& may) { may = may && MayUpdate(); };
  feed_->SetWindows(&dialogs_);
}

TTickerController::~TTickerController() {
  // The feed goes first, while the ticker and the windows it was given still exist.
  feed_.reset();
  // A panel placed in a window belongs to that window and is left to it. The pointer is read here,
  // so the panel must still exist when the controller is destroyed.
  if (!panel_->parent()) delete panel_;
  delete popup_;
}

void TTickerController::StartNewsTicker(const TTickerStart& start) {
  try {
    // A widget without a parent is its own window(). In that case the dialogs get no parent
    // instead of the bare panel.
    dialogs_.Parent = panel_->window() != panel_ ? panel_->window() : nullptr;
    feed_->SetTicker(panel_->Ticker());
    TFeedItem channel;
    channel.Name = DefaultChannelName();
    channel.url = start.FeedAddress;
    feed_->SetChannel(channel, start.EditAllowed, start.CustomerId, start.FeedAddress,
                      start.UserName, start.ComputerName, true);
    feed_->SetFeedDir(start.ProgramDir + QStringLiteral("feeds/"));
    speed_ = kSpeed;
    TScrollText* ticker = panel_->Ticker();
    ticker->SetSpeed(speed_);
    // Taken from the ticker after the feed calls above, since the feed can show, hide or enable it
    // through ShowFeedLines. The panel then follows the check mark.
    showAction_->setChecked(!ticker->isHidden() && ticker->isEnabled());
    panel_->setVisible(showAction_->isChecked());
  } catch (...) {
    // Set-up errors leave the ticker away.
    HidePanel();
  }
}

void TTickerController::HidePanel() {
  showAction_->setChecked(false);
  panel_->hide();
}

// Refuses updates while a headline message is open, a module window is open or the main window is
// disabled. A callback that is not set imposes no restriction.
bool TTickerController::MayUpdate() const {
  if (dialogOpen_) return false;
  if (AnyModuleWindowOpen && AnyModuleWindowOpen()) return false;
  if (MainWindowEnabled && !MainWindowEnabled()) return false;
  return true;
}

void TTickerController::Resume() {
  if (!paused_) panel_->Ticker()->SetSpeed(speed_);
}

void TTickerController::HeadlineClicked() {
  TItem item;
  // The hidden prefix of the running line is the key to its item; if the feed does not find it,
  // the click has no effect.
  if (!feed_->GetItem(panel_->Ticker()->CurrentPrefix(), item)) return;
  QString text = HeadlineMessage(item);
  panel_->Ticker()->SetSpeed(0);
  // Set for as long as the message is up, because the event loop keeps running below it and
  // MayUpdate could be asked meanwhile.
  dialogOpen_ = true;
  const QString link = item.Link.trimmed();
  if (!link.isEmpty() && IsWebAddress(link)) {
    text += QStringLiteral("\r\n\r\nWollen Sie jetzt die komplette Meldung im Browser aufrufen?");
    if (CurrentMessageService().Ask(MessageKind::Information, kCaption, text, MessageButtons::YesNo,
                                    MessageAnswer::Yes) == MessageAnswer::Yes &&
        OpenLink)
      OpenLink(QUrl(link));
  } else {
    // A link of another kind (a file, a script) is never opened.
    if (!link.isEmpty())
      text += QStringLiteral(
          "\r\n\r\nDer Verweis der Meldung ist keine Internetadresse (http, "
          "https) und wird nicht geöffnet.");
    CurrentMessageService().Show(MessageKind::Information, kCaption, text);
  }
  dialogOpen_ = false;
  // Goes through Resume so that a ticker the user had paused by its label stays still after the
  // message.
  Resume();
}

void TTickerController::LabelClicked() {
  paused_ = !paused_;
  panel_->Label()->setStyleSheet(paused_ ? QStringLiteral("color: red")
                                         : QStringLiteral("color: black"));
  if (paused_)
    panel_->Ticker()->SetSpeed(0);
  else
    panel_->Ticker()->SetSpeed(speed_);
}

void TTickerController::SetShown(bool shown) {
  showAction_->setChecked(shown);
  panel_->setVisible(shown);
  TScrollText* ticker = panel_->Ticker();
  // The feed may have hidden or disabled the ticker itself, so showing the panel alone could leave
  // it empty or motionless.
  ticker->setVisible(shown);
  ticker->setEnabled(shown);
  if (shown) Resume();
}

void TTickerController::ToggleShow(bool fromMenu) {
  // Only the submenu command is refused while the setting is off, and only for showing; hiding
  // goes through. Settings and the popup pass false and skip this test.
  if (fromMenu && panel_->isHidden() && !feed_->Global().ShowTicker) {
    CurrentMessageService().Show(
        MessageKind::Information, kCaption,
        QStringLiteral("Die Tickeranzeige ist deaktiviert. Um sie zu aktivieren, klicken Sie "
                       "bitte\r\nim Menü auf \"Hilfe->Newsticker (RSS)->Einstellungen\"."));
    return;
  }
  SetShown(!showAction_->isChecked());
}

// Brings the panel into line with the ShowTicker setting after the configuration dialog. It
// toggles only when the two differ: setting off with the panel visible hides it, setting on with
// the panel hidden shows it. This relies on the check mark matching the visibility, which SetShown
// and HidePanel keep up.
void TTickerController::Settings() {
  feed_->Configure();
  if (!feed_->Global().ShowTicker) {
    if (!panel_->isHidden()) ToggleShow(false);
  } else if (panel_->isHidden()) {
    ToggleShow(false);
  }
}

void TTickerController::NextHeadline() {
  panel_->Ticker()->NextLine();
}
