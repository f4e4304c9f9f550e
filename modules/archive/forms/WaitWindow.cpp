#include "archive/forms/WaitWindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace archive {
namespace {

// Ends the loop once the window is on the screen.
class ExposeWatch : public QObject {
 public:
  ExposeWatch(QWindow* window, QEventLoop& loop) : window_(window), loop_(loop) {
    window_->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Expose && window_->isExposed()) loop_.quit();
    return false;
  }

 private:
  QWindow* window_;
  QEventLoop& loop_;
};

}  // namespace

TWaitWindow::TWaitWindow(QWidget* window, const Texts& texts, bool disable, bool withCancel)
    : window_(window), disabled_(disable && window != nullptr) {
  form_.setWindowFlag(Qt::WindowStaysOnTopHint, false);
  form_.setWindowTitle(texts.caption);
  form_.setLabelText(texts.label);
  form_.PlayCommonAvi(TWaitForm::FindFile);
  if (withCancel) form_.ShowCancelButton();
  if (window_ != nullptr) {
    // Stacked above the window it waits for, but no child of it: a disabled window would
    // disable its cancel button too.
    form_.winId();
    if (QWidget* top = window_->window(); top->windowHandle() != nullptr)
      form_.windowHandle()->setTransientParent(top->windowHandle());
    hint_ = window_->toolTip();
    window_->setToolTip(texts.hint);
    if (disabled_) window_->setEnabled(false);
  }
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  form_.show();
  // On the screen and painted before the caller blocks (the mail program's hand-over does),
  // but never longer than a second when the display does not answer.
  QWindow* handle = form_.windowHandle();
  if (!handle->isExposed()) {
    QEventLoop loop;
    ExposeWatch watch(handle, loop);
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
  }
  form_.repaint();
  QCoreApplication::processEvents();
}

TWaitWindow::~TWaitWindow() {
  Close();
}

void TWaitWindow::Close() {
  if (!open_) return;
  open_ = false;
  QGuiApplication::restoreOverrideCursor();
  form_.hide();
  if (window_ == nullptr) return;
  if (disabled_) window_->setEnabled(true);
  window_->setToolTip(hint_);
  window_->activateWindow();
  window_->raise();
}

TSendMail SendBehindWaitWindow(QWidget* window, TSendMail send) {
  if (!send) return send;
  return [window, send = std::move(send)](const QString& recipient, const QString& subject,
                                          const QString& body, const QStringList& attachments) {
    TWaitWindow wait(window,
                     {QStringLiteral("Email-Anwendung aktiv"),
                      QStringLiteral("Schließen Sie bitte zuerst die Emailaktion ab."),
                      QStringLiteral("Bitte beenden Sie den Email-Vorgang...")},
                     false, false);
    return send(recipient, subject, body, attachments);
  };
}

}  // namespace archive
