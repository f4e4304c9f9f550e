// TFeedDialogs: the feed object's windows as the program shows them: questions and messages
// through the message service (caption "Newsticker"), the progress window TWKRSSFeedsUpdate and
// the configuration dialog TWKRSSFeedsControl, both over Parent (the main window). Main thread
// only.
#pragma once

#include <QWidget>
#include <functional>

#include "FeedWindows.h"

class TFeedDialogs : public TFeedWindows {
 public:
  // The message service's Yes/No/Cancel stand for Yes/Ignore/Cancel.
  TUpdateAnswer AskUpdate(const QString& text) override;
  bool Confirm(const QString& text) override;
  void ShowError(const QString& text) override;
  void ShowWarning(const QString& text) override;
  std::unique_ptr<TFeedProgress> OpenProgress() override;
  bool EditChannels(TWKRSSFeedClass& feed) override;

  QWidget* Parent = nullptr;
  // Shows the configuration dialog modally; tests set their own.
  std::function<void(QWidget& dialog)> ExecDialog;
};
