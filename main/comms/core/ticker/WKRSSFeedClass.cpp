/*
 * Keeps the ticker's channels and headlines in step with a list file and cache files that several
 * workstations share. Reload empties the slots, reads the list, parses the caches into headlines
 * and hands them to the ticker; UpdateChannels downloads into the caches, saves the list and
 * reloads. Headlines are gathered only while a ticker is bound, and the default channel takes part
 * only after SetChannel, so both calls belong before SetFeedDir, which loads at once. Downloads
 * and the dialog let events run, so tickEnabled_ keeps the timer from starting another run inside
 * them.
 */
#include "WKRSSFeedClass.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

#include "FeedParser.h"
#include "IniFile.h"

namespace {

const QString kConfigFile = QStringLiteral("feedconfig.ini");
const QString kMain = QStringLiteral("Main");
const QString kCaption = QStringLiteral("Newsticker");
constexpr int kMinInterval = 240;

QString Section(int n) {
  return QStringLiteral("Feed") + QString::number(n);
}

}  // namespace

// Picks the digits by position: "20240309 140507" gives 9 March 2024, 14:05:07. The character at
// index 8 is skipped and text after the 15th character is ignored.
QDateTime FeedDateFromText(const QString& text) {
  if (text.size() < 15) return {};
  bool ok[6];
  const int y = text.mid(0, 4).toInt(&ok[0]), mo = text.mid(4, 2).toInt(&ok[1]),
            d = text.mid(6, 2).toInt(&ok[2]), h = text.mid(9, 2).toInt(&ok[3]),
            mi = text.mid(11, 2).toInt(&ok[4]), s = text.mid(13, 2).toInt(&ok[5]);
  for (bool b : ok)
    if (!b) return {};
  const QDate date(y, mo, d);
  const QTime time(h, mi, s);
  if (!date.isValid() || !time.isValid()) return {};
  return QDateTime(date, time);
}

QString FeedDateToText(const QDateTime& time) {
  return time.toString(QStringLiteral("yyyyMMdd HHmmss"));
}

TWKRSSFeedClass::TWKRSSFeedClass(std::unique_ptr<TFeedHttpClient> http, QObject* parent)
    : QObject(parent), http_(std::move(http)) {
  timer_ = new QTimer(this);
  // bounded(40) gives 0 to 39, hence 20 to 59 seconds, drawn once per object, so that workstations
  // started together tend to check at different moments.
  timer_->setInterval(20000 + int(QRandomGenerator::global()->bounded(40)) * 1000);
  connect(timer_, &QTimer::timeout, this, [this] {
    if (tickEnabled_) AutoUpdate();
  });
  timer_->start();
}

TWKRSSFeedClass::~TWKRSSFeedClass() = default;

void TWKRSSFeedClass::SetTicker(TFeedTicker* ticker) {
  ticker_ = ticker;
  if (ticker_) ticker_->BindFeed();
}

void TWKRSSFeedClass::ShowError(const QString& text) {
  if (windows_)
    windows_->ShowError(text);
  else
    qWarning().noquote() << kCaption << text;
}

void TWKRSSFeedClass::ShowWarning(const QString& text) {
  if (windows_)
    windows_->ShowWarning(text);
  else
    qWarning().noquote() << kCaption << text;
}

// Only stores the values; they reach the slots and headlines with the next Reload. The code here
// uses just the name of channel and takes the address from defaultFeedAddress.
void TWKRSSFeedClass::SetChannel(const TFeedItem& channel, bool editAllowed,
                                 const QString& customerId, const QString& defaultFeedAddress,
                                 const QString& userName, const QString& computerName,
                                 bool usersField) {
  defaultChannel_ = channel;
  global_.EditAllowed = editAllowed;
  global_.CustomerId = customerId;
  global_.DefaultFeedAddress = defaultFeedAddress;
  global_.UserName = userName;
  global_.ComputerName = computerName;
  global_.UsersField = usersField;
  defaultSet_ = true;
}

void TWKRSSFeedClass::SetFeedDir(const QString& folder) {
  if (folder.trimmed().isEmpty()) return;
  feedDir_ = QDir::fromNativeSeparators(folder);
  if (!feedDir_.endsWith(u'/')) feedDir_ += u'/';
  Reload();
}

// Refuses the printable characters that CacheFileOf turns into "_"; otherwise "a:b" and "a_b"
// would share one cache file.
bool TWKRSSFeedClass::ValidChannelName(const QString& name) {
  if (name.trimmed().isEmpty()) return false;
  for (QChar c : {u'\\', u':', u'^', u'/'})
    if (name.contains(c)) return false;
  return true;
}

QString TWKRSSFeedClass::CacheFileOf(const QString& name) const {
  // The list file is shared and could have been written by anyone: its names never leave the
  // feed folder.
  QString file = name;
  for (QChar& c : file)
    if (c == u'/' || c == u'\\' || c == u':' || c == u'^' || c.unicode() < 32) c = u'_';
  if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String(".."))
    file = QStringLiteral("_") + file;
  return feedDir_ + file;
}

// An empty Name marks a free slot, so clearing the names empties the table. The order matters: the
// permission depends on the computer list just loaded, and the next update on the loaded time and
// interval.
void TWKRSSFeedClass::Reload() {
  for (TFeedItem& slot : slots_) slot.Name.clear();
  channelCount_ = 0;
  LoadConfig(true);
  CheckUpdatePermission();
  ComputeNextUpdate();
  tickEnabled_ = true;
}

// Both sides are wrapped in semicolons so that only whole names match: in "anna;bob", "bob" is
// found and "bo" is not. Case counts here, unlike for computer names.
bool TWKRSSFeedClass::IsChannelAllowed(const QString& users) const {
  if (users.isEmpty() || !global_.UsersField) return true;
  return (u';' + users + u';').contains(u';' + global_.UserName + u';');
}

void TWKRSSFeedClass::CheckUpdatePermission() {
  global_.NoUpdateHere =
      noAutoUpdateUntilEnd_ || (!global_.UpdateExklusivPC.isEmpty() &&
                                !(u';' + global_.UpdateExklusivPC.toLower() + u';')
                                     .contains(u';' + global_.ComputerName.toLower() + u';'));
}

// Without a valid LastUpdate the update is due at once. An interval of 240 minutes adds 14400
// seconds; qint64 keeps the product from overflowing int.
void TWKRSSFeedClass::ComputeNextUpdate() {
  global_.NextUpdate = global_.LastUpdate.isValid()
                           ? global_.LastUpdate.addSecs(qint64(global_.UpdateInterval) * 60)
                           : Now();
}

// With full false only LastUpdate is refreshed; slots, headlines and settings stay. A full load
// expects empty slots, as Reload leaves them, because AddChannel only adds.
void TWKRSSFeedClass::LoadConfig(bool full) {
  if (feedDir_.isEmpty() || !QFileInfo(feedDir_).isDir()) return;
  // A workstation barred from updating keeps its time in memory. Elsewhere the time is reset
  // first, so a missing or unreadable file counts as never updated.
  if (!global_.NoUpdateHere) global_.LastUpdate = QDateTime();
  const QString path = feedDir_ + kConfigFile;
  if (!QFileInfo(path).isFile()) {
    if (full) {
      headlines_.clear();
      channelCount_ = 0;
      EnsureDefaultChannel();
    }
    return;
  }
  IniFile ini(path);
  if (!ini.ErrorText().isEmpty()) return;  // unreadable: the load stops quietly
  if (full) {
    headlines_.clear();
    channelCount_ = 0;
  }
  if (!global_.NoUpdateHere)
    global_.LastUpdate = FeedDateFromText(ini.ReadString(kMain, QStringLiteral("LastUpdate")));
  if (!full) return;

  const int count =
      std::clamp(ini.ReadInteger(kMain, QStringLiteral("FeedCount"), 0), 0, kChannelSlots);
  global_.ShowTicker = ini.ReadBool(kMain, QStringLiteral("ShowTicker"), true);
  global_.Zufall = ini.ReadBool(kMain, QStringLiteral("Zufall"), true);
  global_.ShowFeednameInTitle = ini.ReadBool(kMain, QStringLiteral("ShowFeednameInTitle"), false);
  global_.UpdateWithoutPrompt = ini.ReadBool(kMain, QStringLiteral("UpdateWithoutPrompt"), false);
  global_.UpdateInterval = std::max(
      kMinInterval, ini.ReadInteger(kMain, QStringLiteral("UpdateInterval"), kMinInterval));
  global_.UpdateExklusivPC = ini.ReadString(kMain, QStringLiteral("UpdateExklusivPC"));
  global_.ProxyServer = ini.ReadString(kMain, QStringLiteral("ProxyServer"));
  global_.ProxyPort = ini.ReadString(kMain, QStringLiteral("ProxyPort"));

  for (int i = 0; i < count; ++i) {
    const QString section = Section(i);
    TFeedItem item;
    item.Name = ini.ReadString(section, QStringLiteral("Name"),
                               QStringLiteral("Feed") + QString::number(i + 1));
    item.Datafile = CacheFileOf(item.Name);
    item.url = ini.ReadString(section, QStringLiteral("url")).trimmed();
    if (global_.UsersField) item.Benutzer = ini.ReadString(section, QStringLiteral("Benutzer"));
    item.Active = ini.ReadBool(section, QStringLiteral("Active"), false);
    item.Autoupdate =
        !item.url.isEmpty() && ini.ReadBool(section, QStringLiteral("Autoupdate"), false);
    item.LastUpdate = FeedDateFromText(ini.ReadString(section, QStringLiteral("LastUpdate")));
    // The default channel is parsed after the loop, once its fields are set; parsing it here too
    // would double its headlines.
    const bool isDefault = defaultSet_ && item.Name == defaultChannel_.Name;
    if (item.Active && IsChannelAllowed(item.Benutzer) && !isDefault)
      ParseFeedFile(item.Datafile, item.Name);
    AddChannel(item);
    ++channelCount_;
  }

  if (defaultSet_) {
    int found = 0;
    int at = 0;
    for (int n = 1; n <= kChannelSlots && !Slot(n).Name.isEmpty(); ++n)
      if (Slot(n).Name == defaultChannel_.Name) {
        ++found;
        at = n;
      }
    // When exactly one slot bears the default name, its address, user list and flags are
    // overruled, so the list file cannot redirect it, hide it or switch it off.
    if (found == 1) {
      TFeedItem& d = Slot(at);
      d.url = global_.DefaultFeedAddress;
      d.Datafile = CacheFileOf(d.Name);
      d.Benutzer.clear();
      d.Active = true;
      d.Autoupdate = true;
      d.LastUpdate = QDateTime();
      ParseFeedFile(d.Datafile, d.Name);
    }
  }
  EnsureDefaultChannel();
  ShowHeadlines();
}

// Takes the first free slot and drops the item when none is left. The default channel belongs in
// slot 1: if it arrives third, the channel in slot 1 moves to slot 3 and the default takes its
// place. Callers keep channelCount_ themselves.
void TWKRSSFeedClass::AddChannel(const TFeedItem& item) {
  int empty = 0;
  for (int n = 1; n <= kChannelSlots; ++n)
    if (Slot(n).Name.isEmpty()) {
      empty = n;
      break;
    }
  if (empty == 0) return;
  const bool isDefault = defaultSet_ && item.Name == defaultChannel_.Name;
  if (isDefault && empty > 1 && Slot(1).Name != item.Name) {
    Slot(empty) = Slot(1);
    Slot(1) = item;
  } else {
    Slot(empty) = item;
  }
}

// Adds the default channel when the list lacks it, and a notice when no cache gave a headline.
// Without SetChannel it only shows what is there.
void TWKRSSFeedClass::EnsureDefaultChannel() {
  if (defaultSet_) {
    if (channelCount_ == 0) {
      global_.ShowTicker = false;
      global_.Zufall = true;
      global_.ShowFeednameInTitle = false;
      global_.UpdateWithoutPrompt = false;
      global_.UpdateInterval = kMinInterval;
    }
    bool present = false;
    for (int n = 1; n <= kChannelSlots && !Slot(n).Name.isEmpty(); ++n)
      present |= Slot(n).Name == defaultChannel_.Name;
    if (!present) {
      TFeedItem d;
      d.Name = defaultChannel_.Name;
      d.url = global_.DefaultFeedAddress;
      d.Datafile = CacheFileOf(d.Name);
      d.Active = true;
      d.Autoupdate = true;
      ParseFeedFile(d.Datafile, d.Name);
      AddChannel(d);
      ++channelCount_;
    }
    if (headlines_.empty()) {
      headlines_.push_back(
          {defaultChannel_.Name,
           QStringLiteral("Bitte aktualisieren Sie die Kanalinformationen ..."),
           QStringLiteral("Diese Meldung erscheint, wenn keine Kanalinformationen verfügbar "
                          "sind.\r\nWählen Sie \"Kanäle jetzt aktualisieren\", um aktuelle "
                          "Informationen zu erhalten.\r\nBeachten Sie bitte, dass für die "
                          "Aktualisierung eine Internetverbindung benötigt wird."),
           QString()});
    }
  }
  ShowHeadlines();
}

// A cache file that cannot be opened adds nothing, as before a channel's first download.
// parsingChannel_ passes the name on to AddHeadline.
void TWKRSSFeedClass::ParseFeedFile(const QString& file, const QString& channel) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return;
  parsingChannel_ = channel;
  const QString document = FeedDocumentText(DecodeFeedBytes(f.readAll()));
  for (const TRSSTempItem& item : ParseFeedItems(document))
    AddHeadline(item.Title, item.Description, item.Link);
}

void TWKRSSFeedClass::AddHeadline(const QString& title, const QString& description,
                                  const QString& link) {
  if (int(headlines_.size()) >= kHeadlineSlots || title.isEmpty() || !ticker_) return;
  headlines_.push_back({parsingChannel_, title, description, link});
}

void TWKRSSFeedClass::ShowHeadlines() {
  if (!ticker_) return;
  QStringList lines;
  for (size_t i = 0; i < headlines_.size(); ++i) {
    // The number is the index plus one in four digits: the first headline reads "0001Title", or
    // "0001[Channel] Title" with the name shown. GetItem turns it back into the index.
    QString line = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
    if (global_.ShowFeednameInTitle) line += u'[' + headlines_[i].Channel + QStringLiteral("] ");
    lines << line + headlines_[i].Title;
  }
  if (global_.Zufall) {
    // Only the lines are shuffled, not headlines_; each line keeps its number and so still finds
    // its headline.
    for (qsizetype j = 0; j < lines.size(); ++j)
      lines.swapItemsAt(j, QRandomGenerator::global()->bounded(lines.size()));
  }
  // The number in front stays hidden; "0000" names no headline.
  if (lines.isEmpty()) lines << QStringLiteral("0000(Es sind keine Daten vorhanden...)");
  ticker_->ShowFeedLines(lines, global_.ShowTicker);
}

bool TWKRSSFeedClass::GetItem(const QString& number, TItem& item) const {
  bool ok = false;
  const int n = number.trimmed().toInt(&ok);
  if (!ok || n < 1 || n > kHeadlineSlots || n > int(headlines_.size())) return false;
  item = headlines_[size_t(n - 1)];
  return true;
}

bool TWKRSSFeedClass::SaveConfig() {
  if (feedDir_.isEmpty()) return false;
  QDir().mkpath(feedDir_);
  IniFile ini(feedDir_ + kConfigFile);
  // Read before the section is erased: a workstation barred from updating writes this time back
  // unchanged, so its own time in memory does not pass for an update in the shared file.
  const QString oldLastUpdate = ini.ReadString(kMain, QStringLiteral("LastUpdate"));
  ini.EraseSection(kMain);
  ini.WriteInteger(kMain, QStringLiteral("FeedCount"), 0);
  ini.WriteBool(kMain, QStringLiteral("ShowTicker"), global_.ShowTicker);
  ini.WriteBool(kMain, QStringLiteral("Zufall"), global_.Zufall);
  ini.WriteBool(kMain, QStringLiteral("ShowFeednameInTitle"), global_.ShowFeednameInTitle);
  ini.WriteBool(kMain, QStringLiteral("UpdateWithoutPrompt"), global_.UpdateWithoutPrompt);
  ini.WriteInteger(kMain, QStringLiteral("UpdateInterval"), global_.UpdateInterval);
  ini.WriteString(kMain, QStringLiteral("UpdateExklusivPC"), global_.UpdateExklusivPC);
  ini.WriteString(kMain, QStringLiteral("ProxyServer"), global_.ProxyServer);
  ini.WriteString(kMain, QStringLiteral("ProxyPort"), global_.ProxyPort);
  if (global_.NoUpdateHere) {
    if (!oldLastUpdate.isEmpty())
      ini.WriteString(kMain, QStringLiteral("LastUpdate"), oldLastUpdate);
  } else if (global_.LastUpdate.isValid()) {
    ini.WriteString(kMain, QStringLiteral("LastUpdate"), FeedDateToText(global_.LastUpdate));
  }
  for (int i = 0; i < kChannelSlots; ++i) ini.EraseSection(Section(i));
  int written = 0;
  for (int n = 1; n <= kChannelSlots; ++n) {
    const TFeedItem& item = Slot(n);
    if (item.Name.isEmpty()) continue;
    // Sections are numbered without gaps, as LoadConfig reads 0 to FeedCount - 1: with slots 1, 2
    // and 4 in use, slot 4 becomes "Feed2".
    const QString section = Section(written++);
    ini.WriteString(section, QStringLiteral("Name"), item.Name);
    ini.WriteString(section, QStringLiteral("Datafile"), QFileInfo(item.Datafile).fileName());
    ini.WriteString(section, QStringLiteral("url"), item.url);
    if (global_.UsersField) ini.WriteString(section, QStringLiteral("Benutzer"), item.Benutzer);
    ini.WriteBool(section, QStringLiteral("Active"), item.Active);
    ini.WriteBool(section, QStringLiteral("Autoupdate"), item.Autoupdate);
    if (item.LastUpdate.isValid())
      ini.WriteString(section, QStringLiteral("LastUpdate"), FeedDateToText(item.LastUpdate));
  }
  ini.WriteInteger(kMain, QStringLiteral("FeedCount"), written);
  channelCount_ = written;
  if (ini.Save()) return true;
  ShowError(QStringLiteral("Die Kanalkonfiguration konnte nicht gespeichert werden.\r\n") +
            ini.ErrorText());
  return false;
}

// Lets the window repaint and take clicks between stages. The timer's handler may run here too,
// which is why UpdateChannels clears tickEnabled_ first.
void TWKRSSFeedClass::Step(const QString& step) {
  QCoreApplication::processEvents();
  if (OnProgress) OnProgress(step);
}

// A forced run skips the time check, this computer's permission and the question, but still obeys
// MayUpdate.
void TWKRSSFeedClass::UpdateChannels(bool forced) {
  if (!forced) {
    if (!ticker_ || !ticker_->FeedTickerRunning()) return;
    if (!global_.NextUpdate.isValid() || global_.NextUpdate > Now()) return;
    // Another workstation may have updated meanwhile.
    LoadConfig(false);
    ComputeNextUpdate();
    // Say the last update was at 08:00, so the next is due at 12:00. If another computer has since
    // saved 12:01, the next falls at 16:01, and Reload just picks up the caches it wrote.
    if (global_.NextUpdate > Now()) {
      Reload();
      return;
    }
  }
  bool may = true;
  if (MayUpdate) MayUpdate(may);
  if (!may) return;
  tickEnabled_ = false;
  if (!forced && global_.NoUpdateHere) {
    tickEnabled_ = true;
    return;
  }

  int downloaded = 0;
  bool first = true;
  QStringList malformed;
  for (int n = 1; n <= kChannelSlots && !Slot(n).Name.isEmpty(); ++n) {
    TFeedItem& channel = Slot(n);
    const bool due = !channel.url.isEmpty() && !channel.Datafile.isEmpty() &&
                     (forced ? channel.Autoupdate : channel.Active);
    if (!due) continue;
    // The question and the progress window come once, at the first due channel, so a run with
    // nothing to do shows neither.
    if (first) {
      first = false;
      if (!forced && !global_.UpdateWithoutPrompt) {
        const QString question = QStringLiteral(
            "Kanalaktualisierung: Mindestens ein Kanal sollte aktualisiert werden.\r\nMöchten "
            "Sie dies jetzt tun und aktualisierte Daten empfangen?\r\n\r\nWählen Sie "
            "\"Ignorieren\", wenn bis zum Schließen der Anwendung kein Update erfolgen soll.");
        // Without windows nobody can answer: the automatic update waits.
        const TUpdateAnswer answer =
            windows_ ? windows_->AskUpdate(question) : TUpdateAnswer::Cancel;
        // Cancel changes no time, so the next timer check finds the update due again.
        if (answer == TUpdateAnswer::Cancel) break;
        if (answer == TUpdateAnswer::Ignore) {
          noAutoUpdateUntilEnd_ = true;
          CheckUpdatePermission();
          break;
        }
      }
      if (windows_) progress_ = windows_->OpenProgress();
      if (progress_) {
        progress_->SetAction(QStringLiteral("Aktualisierung wird initialisiert..."));
        progress_->SetStatus(QString());
      }
    }
    if (progress_) {
      progress_->SetAction(QStringLiteral("Aktualisiere: \"") + channel.Name + u'"');
      progress_->SetStatus(QStringLiteral("..."));
      progress_->Open();
    }
    Step(channel.Name);
    bool bad = false;
    // True also covers completed answers without a usable feed, such as a 404; they too renew the
    // times, and the next automatic update waits for the interval.
    if (DownloadChannel(channel, bad)) {
      channel.LastUpdate = Now();
      ++downloaded;
    }
    Step(QString());
    if (bad) malformed << channel.Name;
    if (progress_ && progress_->Cancelled()) {
      noAutoUpdateUntilEnd_ = true;
      CheckUpdatePermission();
      break;
    }
  }

  if (progress_) {
    progress_->SetAction(QStringLiteral("Konfiguration der Daten abschließen..."));
    progress_->SetStatus(QString());
    progress_->HideButtons();
    Step(QString());
  }
  // SaveConfig must come before Reload, which rebuilds slots and times from the file and would
  // otherwise lose the new ones.
  if (downloaded > 0) {
    global_.LastUpdate = Now();
    SaveConfig();
    Reload();
  } else if (global_.NoUpdateHere) {
    global_.LastUpdate = Now();
    ComputeNextUpdate();
    Reload();
  }
  tickEnabled_ = true;
  progress_.reset();
  if (!malformed.isEmpty()) {
    ShowWarning(QStringLiteral("Die empfangenen Daten folgender Kanäle sind keine lesbaren "
                               "Nachrichten:\r\n") +
                malformed.join(QStringLiteral("\r\n")) +
                QStringLiteral("\r\nDie bisherigen Schlagzeilen dieser Kanäle bleiben erhalten."));
  }
}

// With customer 4711, interval 240 and a cache changed on 9 March 2024 at 14:05 the body is
// "l=4711&i=240&d=0903241405&". Without a cache file the stamp is ten zeros and the closing "&" is
// left out.
QByteArray TWKRSSFeedClass::BuildRequestBody(const TFeedItem& channel) const {
  const QFileInfo cache(channel.Datafile);
  const QByteArray stamp =
      cache.isFile() ? cache.lastModified().toString(QStringLiteral("ddMMyyHHmm")).toLatin1()
                     : QByteArray("0000000000");
  return "l=" + QUrl::toPercentEncoding(global_.CustomerId) + "&" +
         "i=" + QByteArray::number(global_.UpdateInterval) + "&" + "d=" + stamp +
         (cache.isFile() ? "&" : "");
}

bool TWKRSSFeedClass::DownloadChannel(TFeedItem& channel, bool& malformed) {
  malformed = false;
  TFeedRequest request;
  // Channels at the default address share one URL and are told apart by name: "Top News" is posted
  // to "?id=Top%20News". Others are fetched from their url as it stands.
  if (!global_.DefaultFeedAddress.isEmpty() && global_.DefaultFeedAddress == channel.url) {
    request.Url = global_.DefaultFeedAddress + QStringLiteral("?id=") +
                  QString::fromLatin1(QUrl::toPercentEncoding(channel.Name));
    request.Post = true;
    request.Body = BuildRequestBody(channel);
  } else {
    request.Url = channel.url;
  }
  bool portOk = false;
  const int port = global_.ProxyPort.trimmed().toInt(&portOk);
  request.ProxyServer = global_.ProxyServer;
  request.ProxyPort = portOk ? port : 0;

  // Null in a run without a window, hence the tests in both callbacks. The pointer holds during
  // Fetch because UpdateChannels drops progress_ only after its loop.
  TFeedProgress* window = progress_.get();
  if (window) {
    window->EnableButtons(true);
    // A Skip pressed for the previous channel must not carry over to this one.
    window->ClearSkip();
  }
  const QString temp = channel.Datafile + QStringLiteral("_tmp");
  const TFeedResponse response = http_->Fetch(
      request, temp, [window] { return window && (window->Cancelled() || window->Skipped()); },
      [window](const QString& text) {
        if (window) window->SetStatus(text);
      });
  bool downloaded = false;
  if (response.Aborted) {
    downloaded = false;
  } else if (!response.Completed) {
    if (window)
      window->SetStatus(QStringLiteral("Fehler: ") +
                        (response.Status ? QString::number(response.Status) : response.Error));
  } else {
    // A button may have been pressed although the body is complete. After Cancel the channel does
    // not count as downloaded; after Skip it counts, but its cache stays as it was.
    downloaded = !(window && window->Cancelled());
    const bool usedButton = window && (window->Cancelled() || window->Skipped());
    if (response.Status == 200 && !usedButton) {
      QFile body(temp);
      const bool whole = body.open(QIODevice::ReadOnly) && IsCompleteFeed(body.readAll());
      body.close();
      if (whole) {
        // QFile::copy does not overwrite an existing file, so the old cache has to go first.
        QFile::remove(channel.Datafile);
        QFile::copy(temp, channel.Datafile);
      } else {
        malformed = true;
      }
    }
  }
  QFile::remove(temp);
  return downloaded;
}

void TWKRSSFeedClass::Configure() {
  if (!global_.EditAllowed) {
    ShowError(QStringLiteral("Keine Erlaubnis, die Feeddaten zu bearbeiten!"));
    return;
  }
  if (!windows_) return;
  // Events run on under the modal dialog; a timer check could reload the slots while they are
  // being edited.
  tickEnabled_ = false;
  if (windows_->EditChannels(*this)) {
    // Comes before saving because the edit may have changed UpdateExklusivPC, and SaveConfig
    // chooses by NoUpdateHere which update time to write.
    CheckUpdatePermission();
    SaveConfig();
    if (channelCount_ > 0 && global_.ShowTicker &&
        windows_->Confirm(QStringLiteral("Wollen Sie jetzt alle Kanäle aktualisieren?")))
      UpdateNow();
    else
      Reload();
  }
  tickEnabled_ = true;
}
