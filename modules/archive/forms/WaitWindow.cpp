#include "archive/forms/WaitWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

namespace archive {

TWaitWindow::TWaitWindow(QWidget* window, const Texts& texts, bool disable, bool withCancel)
    : window_(window), disabled_(disable && window != nullptr) {
  form_.setWindowFlag(Qt::WindowStaysOnTopHint, false);
  form_.setWindowTitle(texts.caption);
  form_.setLabelText(texts.label);
  form_.PlayCommonAvi(TWaitForm::FindFile);
  if (withCancel) form_.ShowCancelButton();
  if (window_ != nullptr) {
    hint_ = window_->toolTip();
    window_->setToolTip(texts.hint);
    if (disabled_) window_->setEnabled(false);
  }
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  form_.show();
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
