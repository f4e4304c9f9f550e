#include "CallMonitorPanel.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>

#include "CapiConfigData.h"
#include "MessageService.h"

namespace {
// No CAPI to use: the library is missing (0x9002), or it is there without a driver or device to
// answer (0x9003: not installed).
constexpr uint32_t kLibraryMissing = 0x9002;
constexpr uint32_t kCapiNotInstalled = 0x9003;
constexpr int kBlinkIntervalMs = 500;
constexpr int kBlinkTicks = 10;
const QString kCrLf = QStringLiteral("\r\n");
}  // namespace

bool CallIsAnnounced(const QString& msnList, const QString& calledNumber) {
  if (msnList.trimmed().isEmpty()) return true;
  return (kCrLf + msnList + kCrLf).contains(kCrLf + calledNumber + kCrLf);
}

// ---- TCallBar

TCallBar::TCallBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CallBar"));
  setMinimumHeight(fontMetrics().height() + 8);
}

QSize TCallBar::sizeHint() const {
  int width = 0;
  for (int w : kPanelWidths) width += w;
  return {width, fontMetrics().height() + 8};
}

void TCallBar::SetPanelText(int panel, const QString& text) {
  texts_.at(size_t(panel)) = text;
  update();
}

void TCallBar::SetFourthPanelDrawn(bool drawn) {
  fourthDrawn_ = drawn;
  update();
}

void TCallBar::SetSimpleText(const QString& text) {
  simpleText_ = text;
  setToolTip(text.trimmed());
}

void TCallBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  int x = 0;
  for (size_t i = 0; i < texts_.size(); ++i) {
    // The last panel takes the rest of the bar.
    const int w = i + 1 == texts_.size() ? std::max(kPanelWidths[i], width() - x) : kPanelWidths[i];
    const QRect r(x + 1, 1, w - 2, height() - 2);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = r;
    frame.lineWidth = 1;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
    if (i != 3 || fourthDrawn_)
      painter.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, texts_[i]);
    x += w;
  }
}

void TCallBar::mouseReleaseEvent(QMouseEvent* event) {
  emit Released(int(event->position().x()));
  QWidget::mouseReleaseEvent(event);
}

// ---- TCallStatePanel

TCallStatePanel::TCallStatePanel(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("CallStatePanel"));
  setFixedWidth(80);
  setAlignment(Qt::AlignCenter);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void TCallStatePanel::mouseReleaseEvent(QMouseEvent* event) {
  emit Released(event->globalPosition().toPoint());
  QLabel::mouseReleaseEvent(event);
}

// ---- TCallMonitorController

TCallMonitorController::TCallMonitorController(TCallMonitorHost host,
                                               TCapiData::TSourceFactory addressSource,
                                               TCapiLibrary& library, QObject* parent)
    : QObject(parent),
      host_(std::move(host)),
      data_(std::move(addressSource), config_),
      monitor_(library) {
  statePanel_ = new TCallStatePanel;
  callBar_ = new TCallBar;
  callBar_->hide();
  menu_ = new QMenu;
  rejectAction_ = menu_->addAction(QStringLiteral("Aktuell ankommenden Ruf ablehnen"));
  doNotShowAction_ = menu_->addAction(QStringLiteral("Anrufe vorübergehend nicht anzeigen"));
  doNotShowAction_->setCheckable(true);
  menu_->addSeparator();
  activeAction_ = menu_->addAction(QStringLiteral("Anrufmonitor aktiv"));
  activeAction_->setVisible(false);
  settingsAction_ = menu_->addAction(QStringLiteral("Einstellungen"));
  blinkTimer_ = new QTimer(this);
  blinkTimer_->setInterval(kBlinkIntervalMs);

  connect(rejectAction_, &QAction::triggered, this, [this] { monitor_.AnswerCall(0); });
  connect(settingsAction_, &QAction::triggered, this, [this] {
    if (host_.SettingsEntryEnabled && host_.SettingsEntryEnabled() && host_.OpenSettings)
      host_.OpenSettings();
  });
  connect(blinkTimer_, &QTimer::timeout, this, &TCallMonitorController::BlinkTick);
  connect(statePanel_, &TCallStatePanel::Released, this,
          [this](const QPoint& at) { menu_->popup(at); });
  connect(callBar_, &TCallBar::Released, this, &TCallMonitorController::CallBarReleased);

  monitor_.OnIncomingCall = [this](TCapiMonitor*, const QString& calling, const QString& called,
                                   uint16_t, const QString&) { IncomingCall(calling, called); };
  monitor_.OnStateChange = [this](TCapiMonitor*, bool canReject, bool) { StateChange(canReject); };
  monitor_.OnDoResetCapi = [this](TCapiMonitor*) { DoResetCapi(); };
}

TCallMonitorController::~TCallMonitorController() {
  // The widgets the main window did not take are ours.
  if (!statePanel_->parent()) delete statePanel_;
  if (!callBar_->parent()) delete callBar_;
  delete menu_;
}

void TCallMonitorController::InitCallMonitor(const QString& settingsDir) {
  config_.Running = false;
  config_.Enabled = false;
  LoadCapiConfig(settingsDir, config_);
  rejectAction_->setEnabled(false);
  StartCallMonitor();
  ShowCallMonitorState();
}

void TCallMonitorController::StartCallMonitor() {
  if (!config_.Enabled) return;
  monitor_.Start(1, 10);
  if (monitor_.Error() == kLibraryMissing || monitor_.Error() == kCapiNotInstalled) {
    config_.Running = false;
    config_.Enabled = false;
    doNotShowAction_->setEnabled(false);
  } else {
    config_.Running = true;
  }
}

void TCallMonitorController::ShowCallMonitorState() {
  const bool running = config_.Running;
  const bool enabled = config_.Enabled;
  if (running && enabled)
    statePanel_->setText(QStringLiteral("Capi"));
  else if (running)
    statePanel_->setText(QStringLiteral("(Capi)"));
  else
    statePanel_->setText(QStringLiteral("kein Capi"));
  if (!(running && enabled)) callBar_->hide();
}

void TCallMonitorController::StateChange(bool userCanReject) {
  rejectAction_->setEnabled(userCanReject);
  callBar_->SetSimpleText(QStringLiteral(" Status: ") + monitor_.ErrorString());
}

void TCallMonitorController::DoResetCapi() {
  if (!config_.CapiResetAfterCall) return;
  if (monitor_.ResetCapi()) {
    monitor_.Start(1, 10);
    callBar_->SetSimpleText(QStringLiteral(" Status: ") + monitor_.ErrorString());
  } else {
    CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Anrufmonitor"),
                                 QStringLiteral("Error während Rücksetzung."));
  }
}

void TCallMonitorController::IncomingCall(const QString& callingNumber,
                                          const QString& calledNumber) {
  if (host_.ActivateSettingsWindow && host_.ActivateSettingsWindow()) return;
  lastCallTitle_.clear();
  bool show = config_.Enabled && config_.Running && CallIsAnnounced(config_.MSNList, calledNumber);
  if (show) {
    const QDateTime now = Now();
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));
    config_.PendingCallerKey.clear();
    callBar_->SetPanelText(0, QStringLiteral(" Ankommender Ruf"));
    callBar_->SetPanelText(
        1, QStringLiteral(" ") + now.toString(QStringLiteral("dd.MM.yy   HH:mm:ss")));
    callBar_->SetPanelText(2, QStringLiteral(" Ziel: ") + calledNumber);
    QString number = callingNumber;
    QString name;
    if (config_.CheckName) {
      callBar_->SetPanelText(3, QStringLiteral("Anruferinformationen werden ermittelt..."));
      QString details;
      const bool found = data_.LookupCaller(number, name, details);
      if (found && !name.isEmpty()) {
        callBar_->SetPanelText(3, QStringLiteral(" Anrufer: ") + name + QStringLiteral("       (") +
                                      details + QStringLiteral(", ") + number +
                                      QStringLiteral(")"));
        config_.PendingCallerKey = details;
        lastCallTitle_ = QStringLiteral("Anruf von ") + name + QStringLiteral(" (") + time;
      } else if (found && !number.isEmpty()) {
        callBar_->SetPanelText(3, QStringLiteral(" Anrufer Tel.: ") + number);
        lastCallTitle_ = QStringLiteral("Anruf von ") + number + QStringLiteral(" (") + time;
      } else if (found) {
        callBar_->SetPanelText(3, QStringLiteral(" Keine Anruferinformationen vorhanden."));
        lastCallTitle_ = QStringLiteral("Anruf (") + time;
      } else {
        callBar_->SetPanelText(3, QStringLiteral(" Achtung: Datenbankfehler, Adressen können "
                                                 "nicht durchsucht werden."));
        lastCallTitle_ = QStringLiteral("Anruf (") + time + QStringLiteral(" ... Datenfehler");
      }
    } else {
      callBar_->SetPanelText(3, QString());
    }
    // A log that cannot be written ends nothing but the logging.
    data_.LogCall(number, name, now);
    if (doNotShowAction_->isChecked()) show = false;
  }
  callBar_->setVisible(show);
  blinkTimer_->start();
  BlinkTick();
  if (!doNotShowAction_->isChecked() && host_.RestoreFromTray) host_.RestoreFromTray();
}

void TCallMonitorController::BlinkTick() {
  ++blinkCount_;
  if (!lastCallTitle_.isEmpty() && host_.SetApplicationTitle)
    host_.SetApplicationTitle(lastCallTitle_);
  callBar_->SetFourthPanelDrawn(blinkCount_ % 2 == 1);
  if (blinkCount_ > kBlinkTicks) {
    blinkCount_ = 0;
    if (host_.SetApplicationTitle && host_.StartTitle)
      host_.SetApplicationTitle(host_.StartTitle());
    blinkTimer_->stop();
  }
}

void TCallMonitorController::CallBarReleased(int x) {
  const int fourthStart =
      TCallBar::kPanelWidths[0] + TCallBar::kPanelWidths[1] + TCallBar::kPanelWidths[2];
  if (x >= fourthStart && !config_.PendingCallerKey.isEmpty() && host_.OpenAddressModule)
    host_.OpenAddressModule();
}
