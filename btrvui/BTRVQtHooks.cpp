/*
 * Routes the table layer's messages and analysis reports to windows by filling its two
 * process-wide hooks. Each hook packs its arguments into a callable, and OnMainThread runs that at
 * once or queues it. Queued calls run only when the main thread processes its events.
 */
#include "BTRVQtHooks.h"

#include <QCoreApplication>
#include <QThread>
#include <memory>
#include <utility>

#include "AnalysisWindow.h"
#include "BTRVCreate.h"
#include "BTRVMessages.h"
#include "MessageBoxService.h"

namespace {

MessageKind KindOf(TBTRVMessageKind kind) {
  switch (kind) {
    case TBTRVMessageKind::mkInformation:
      return MessageKind::Information;
    case TBTRVMessageKind::mkWarning:
      return MessageKind::Warning;
    case TBTRVMessageKind::mkError:
      return MessageKind::Error;
  }
  return MessageKind::Error;
}

// Runs show now on the main thread, or queues it there from any other thread. Without an
// application there is no other thread to go to.
template <typename Fn>
void OnMainThread(Fn show) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    show();
  } else {
    QMetaObject::invokeMethod(app, std::move(show), Qt::QueuedConnection);
  }
}

}  // namespace

void InstallBTRVQtHooks() {
  SetDefaultMessageService(std::make_unique<MessageBoxService>());
  BTRVMessageHook = [](TBTRVMessageKind kind, const std::string& caption, const std::string& text) {
    // The captures are copies because a queued call runs after the caller's strings may be gone.
    OnMainThread(
        [kind, caption = QString::fromStdString(caption), text = QString::fromStdString(text)] {
          // The service is looked up when the message is shown, not when it is raised, so a queued
          // message goes to whichever service is current then.
          CurrentMessageService().Show(KindOf(kind), caption, text);
        });
  };
  BTRVAnalysisDisplayHook = [](const std::string& caption, const std::vector<std::string>& lines) {
    OnMainThread([caption, lines] { ShowAnalysisWindow(caption, lines); });
  };
}

// Calls already queued are not withdrawn; they still run when the main thread reaches them.
void RemoveBTRVQtHooks() {
  SetDefaultMessageService(nullptr);
  BTRVMessageHook = nullptr;
  BTRVAnalysisDisplayHook = nullptr;
}
