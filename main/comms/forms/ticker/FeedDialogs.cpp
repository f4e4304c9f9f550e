/*
 * Answers the feed object's requests for user interaction by passing questions and messages to the
 * message service and by creating windows over Parent. Parent is read at each call, so it can be
 * set after construction.
 */
#include "FeedDialogs.h"

#include "MessageService.h"
#include "WKRSSFeedsControl.h"
#include "WKRSSFeedsUpdate.h"

namespace {
const QString kCaption = QStringLiteral("Newsticker");
}

TUpdateAnswer TFeedDialogs::AskUpdate(const QString& text) {
  switch (CurrentMessageService().Ask(MessageKind::Question, kCaption, text,
                                      MessageButtons::YesCancelIgnore, MessageAnswer::Yes)) {
    case MessageAnswer::Yes:
      return TUpdateAnswer::Yes;
    case MessageAnswer::Ignore:
      return TUpdateAnswer::Ignore;
    // Any answer other than Yes or Ignore counts as Cancel.
    default:
      return TUpdateAnswer::Cancel;
  }
}

bool TFeedDialogs::Confirm(const QString& text) {
  return CurrentMessageService().Ask(MessageKind::Question, kCaption, text, MessageButtons::YesNo,
                                     MessageAnswer::Yes) == MessageAnswer::Yes;
}

void TFeedDialogs::ShowError(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, kCaption, text);
}

void TFeedDialogs::ShowWarning(const QString& text) {
  CurrentMessageService().Show(MessageKind::Warning, kCaption, text);
}

std::unique_ptr<TFeedProgress> TFeedDialogs::OpenProgress() {
  return std::make_unique<TWKRSSFeedsUpdate>(Parent);
}

bool TFeedDialogs::EditChannels(TWKRSSFeedClass& feed) {
  // The dialog works on the feed object itself through a reference, so edits are already in place
  // when it closes; the result only tells whether there were some.
  TWKRSSFeedsControl dialog(feed, Parent);
  if (ExecDialog)
    ExecDialog(dialog);
  else
    dialog.exec();
  return dialog.Changed();
}
