// What the feed object needs of the windows around it, so that its logic runs without them: the
// scrolling line it fills (TFeedTicker), the progress window of an update run (TFeedProgress),
// and the questions, messages and the configuration dialog (TFeedWindows). The forms side
// implements them; the feed object does not own the ticker or the windows object and owns each
// progress window it opens until the run ends.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TWKRSSFeedClass;

// The answer to the question whether to update now.
enum class TUpdateAnswer { Yes, Cancel, Ignore };

class TFeedTicker {
 public:
  virtual ~TFeedTicker() = default;
  // Bound to a feed object: emptied and disabled, the 4-digit headline number hidden, no
  // shuffling of its own.
  virtual void BindFeed() = 0;
  // The headlines to run; shown false hides and disables the line.
  virtual void ShowFeedLines(const QStringList& lines, bool shown) = 0;
  // Visible and enabled: only a running ticker updates by itself.
  virtual bool FeedTickerRunning() const = 0;
};

// Cancel ends the run and the automatic updates until the program ends; Skip only the channel
// being downloaded. The feed object polls both.
class TFeedProgress {
 public:
  virtual ~TFeedProgress() = default;
  virtual void SetAction(const QString& text) = 0;
  virtual void SetStatus(const QString& text) = 0;
  virtual void EnableButtons(bool on) = 0;
  virtual void HideButtons() = 0;
  virtual void ClearSkip() = 0;
  virtual bool Cancelled() const = 0;
  virtual bool Skipped() const = 0;
  virtual void Open() = 0;
};

class TFeedWindows {
 public:
  virtual ~TFeedWindows() = default;
  // The question before an automatic update (Yes, Cancel, or Ignore: none until the end).
  virtual TUpdateAnswer AskUpdate(const QString& text) = 0;
  // A question answered with yes (true) or no.
  virtual bool Confirm(const QString& text) = 0;
  virtual void ShowError(const QString& text) = 0;
  virtual void ShowWarning(const QString& text) = 0;
  // A shown progress window for a run; nullptr runs without one.
  virtual std::unique_ptr<TFeedProgress> OpenProgress() = 0;
  // Edits the channels of feed modally; true when anything changed.
  virtual bool EditChannels(TWKRSSFeedClass& feed) = 0;
};
