#include "HintController.h"

#include <QApplication>
#include <QEvent>

#include "EditN.h"

namespace {

// Hides the hint when the mouse comes over it.
class HintWindowWatch : public QObject {
 public:
  explicit HintWindowWatch(THintController* controller)
      : QObject(controller), controller_(controller) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) controller_->Cancel();
    return false;
  }

 private:
  THintController* controller_;
};

}  // namespace

THintController& THintController::Instance() {
  static QPointer<THintController> instance;
  if (!instance) instance = new THintController(QCoreApplication::instance());
  return *instance;
}

THintController::THintController(QObject* parent)
    : QObject(parent), window_(new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)) {
  window_->setTextFormat(Qt::PlainText);
  window_->setWordWrap(true);
  window_->setMargin(1);
  window_->setStyleSheet(
      QStringLiteral("QLabel { background: #00ffff; color: black; border: 1px solid black; }"));
  window_->setMouseTracking(true);
  window_->installEventFilter(new HintWindowWatch(this));
  connect(this, &QObject::destroyed, window_, [window = window_] { delete window; });
  timer_.setInterval(300);
  connect(&timer_, &QTimer::timeout, this, &THintController::Tick);
}

void THintController::Register(TEditN* edit) {
  if (!edits_.contains(edit)) edits_.append(edit);
}

void THintController::Unregister(TEditN* edit) {
  if (tracked_ == edit) Cancel(edit);
  edits_.removeAll(edit);
}

void THintController::Track(TEditN* edit) {
  if (tracked_ == edit) return;
  Cancel();
  tracked_ = edit;
  state_ = hsTracking;
  ticks_ = 0;
  timer_.start();
}

void THintController::Cancel(TEditN* edit) {
  if (edit && edit != tracked_) return;
  timer_.stop();
  timer_.setInterval(300);
  ticks_ = 0;
  if (state_ == hsShowing) window_->hide();
  tracked_ = nullptr;
  state_ = hsIdle;
}

void THintController::Tick() {
  if (!tracked_ || ++ticks_ < 2) return;
  timer_.stop();
  if (!tracked_->TextOverflows()) {
    Cancel();
    return;
  }
  const QPoint at = tracked_->mapToGlobal(QPoint(0, 0));
  const int width = tracked_->fontMetrics().horizontalAdvance(tracked_->text()) + 5;
  QRect rect(at, QSize(width, tracked_->height() - 4));
  if (tracked_->hasFrame()) rect.adjust(-1, -1, -1, 3);
  window_->setText(tracked_->text());
  window_->setGeometry(rect);
  window_->show();
  state_ = hsShowing;
}
