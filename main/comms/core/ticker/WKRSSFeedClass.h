// TWKRSSFeedClass: the news ticker's feed object. It keeps up to 50 channels (slot 1 always the
// maker's default channel) and up to 100 headlines, reads and writes the channel list
// "feedconfig.ini" in the feed folder that the workstations of one installation share,
// downloads the due channels into one cache file per channel, parses them into headlines and
// puts the headlines into the scrolling text.
//
// Every workstation checks every 20 to 59 seconds whether the update interval (at least 240
// minutes) has passed since the last update that any of them wrote to the shared file; a due
// update asks first (unless the settings say otherwise) and runs only when the may-update
// callback allows it. A downloaded body replaces a channel's cache file only when it is a whole
// feed; otherwise the old headlines stay and the user is told.
//
// Main thread only: the downloads run on it and let events run while they wait. Questions,
// messages, the progress window and the configuration dialog go through the windows object
// (FeedWindows.h); without one an automatic update that would ask is not made and messages go to
// the log.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "FeedHttp.h"
#include "FeedWindows.h"

class QTimer;

// One channel.
struct TFeedItem {
  QString Name;      // unique; also the cache file's name
  QString Datafile;  // feed folder + Name
  QString url;
  QString Benutzer;  // users allowed to see it, separated by ";"; empty: everybody
  bool Autoupdate = false;
  bool Active = false;
  QDateTime LastUpdate;  // invalid: never downloaded
};

// One headline.
struct TItem {
  QString Channel, Title, Description, Link;
};

// The settings of all channels.
struct TFeedGlobal {
  bool EditAllowed = true;
  bool ShowTicker = true;
  bool Zufall = true;
  bool ShowFeednameInTitle = false;
  bool UpdateWithoutPrompt = false;
  bool UsersField = false;
  bool NoUpdateHere = false;  // derived: this workstation does no automatic updates
  QString ProxyServer, ProxyPort;
  QString CustomerId;
  QString DefaultFeedAddress;
  QString UserName;
  QString ComputerName;
  QString UpdateExklusivPC;  // computers allowed to update, separated by ";"; empty: all
  int UpdateInterval = 60;   // minutes
  QDateTime LastUpdate;      // invalid: none
  QDateTime NextUpdate;
};

class TWKRSSFeedClass : public QObject {
  Q_OBJECT

 public:
  static constexpr int kChannelSlots = 50;
  static constexpr int kHeadlineSlots = 100;

  explicit TWKRSSFeedClass(std::unique_ptr<TFeedHttpClient> http = MakeCurlFeedClient(),
                           QObject* parent = nullptr);
  ~TWKRSSFeedClass() override;

  // Binds the scrolling text: emptied, disabled, the 4-digit headline number hidden, no
  // shuffling of its own.
  void SetTicker(TFeedTicker* ticker);
  TFeedTicker* Ticker() const { return ticker_; }
  void SetWindows(TFeedWindows* windows) { windows_ = windows; }
  TFeedWindows* Windows() const { return windows_; }
  // The default channel (its name and address are used) and what the main window knows.
  void SetChannel(const TFeedItem& channel, bool editAllowed, const QString& customerId,
                  const QString& defaultFeedAddress, const QString& userName,
                  const QString& computerName, bool usersField);
  // Ignored when blank; otherwise the folder (a trailing "/" added) and Reload.
  void SetFeedDir(const QString& folder);
  const QString& FeedDir() const { return feedDir_; }
  void Reload();
  // The timer's check (unforced) and "Kanäle jetzt aktualisieren" (forced).
  void AutoUpdate() { UpdateChannels(false); }
  void UpdateNow() { UpdateChannels(true); }
  // The configuration dialog of the windows object; refused with an error when editing is not
  // allowed. A change is saved and may start an update.
  void Configure();
  // The headline whose number (1..100) the text gives; false for any other text.
  bool GetItem(const QString& number, TItem& item) const;

  // Receives true and may clear it to forbid an update now.
  std::function<void(bool& mayUpdate)> MayUpdate;
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

  TFeedGlobal& Global() { return global_; }
  const TFeedGlobal& Global() const { return global_; }
  // Slot n (1..50).
  TFeedItem& Slot(int n) { return slots_.at(size_t(n - 1)); }
  const TFeedItem& Slot(int n) const { return slots_.at(size_t(n - 1)); }
  int ChannelCount() const { return channelCount_; }
  void SetChannelCount(int count) { channelCount_ = count; }
  const std::vector<TItem>& Headlines() const { return headlines_; }
  bool NoAutoUpdateUntilEnd() const { return noAutoUpdateUntilEnd_; }
  bool TickEnabled() const { return tickEnabled_; }
  QTimer* CheckTimer() const { return timer_; }
  const TFeedItem& DefaultChannel() const { return defaultChannel_; }
  bool DefaultChannelSet() const { return defaultSet_; }
  // The progress window of the run under way; nullptr between runs.
  TFeedProgress* ProgressWindow() const { return progress_.get(); }
  // Called with the channel's name before each download, with an empty text after it and at
  // the end of the run, while the progress window is up.
  std::function<void(const QString& step)> OnProgress;

  // The steps, public for the dialog and for tests.
  void LoadConfig(bool full);
  bool SaveConfig();
  void CheckUpdatePermission();
  void ComputeNextUpdate();
  void UpdateChannels(bool forced);
  bool IsChannelAllowed(const QString& users) const;
  void AddChannel(const TFeedItem& item);
  void EnsureDefaultChannel();
  void ShowHeadlines();
  void ParseFeedFile(const QString& file, const QString& channel);
  // A channel name the cache file can bear: not empty, without "\", ":", "^" or "/".
  static bool ValidChannelName(const QString& name);
  // The cache file of a channel name (characters a file name cannot hold become "_").
  QString CacheFileOf(const QString& name) const;

 private:
  // True when the channel counts as downloaded; malformed notes a body that was no feed.
  bool DownloadChannel(TFeedItem& channel, bool& malformed);
  QByteArray BuildRequestBody(const TFeedItem& channel) const;
  void AddHeadline(const QString& title, const QString& description, const QString& link);
  void Step(const QString& step);
  void ShowError(const QString& text);
  void ShowWarning(const QString& text);

  std::unique_ptr<TFeedHttpClient> http_;
  TFeedTicker* ticker_ = nullptr;
  TFeedWindows* windows_ = nullptr;
  QString feedDir_;
  QString parsingChannel_;
  TFeedItem defaultChannel_;
  bool defaultSet_ = false;
  bool noAutoUpdateUntilEnd_ = false;
  bool tickEnabled_ = true;
  std::array<TFeedItem, kChannelSlots> slots_;
  int channelCount_ = 0;
  std::vector<TItem> headlines_;
  TFeedGlobal global_;
  QTimer* timer_ = nullptr;
  std::unique_ptr<TFeedProgress> progress_;
};

// "yyyymmdd hhnnss" of the channel list; an invalid date-time for a text that does not convert.
QDateTime FeedDateFromText(const QString& text);
QString FeedDateToText(const QDateTime& time);
