// The news ticker: the feed reader, the channel list file, the update runs against a feed
// served on loopback (due channels, errors, skipping, a malformed feed), and the ticker
// commands of the main window (headline click and its link, pause, show and hide).
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include "FeedDialogs.h"
#include "FeedParser.h"
#include "FolderTest.h"
#include "IniFile.h"
#include "LoopbackHttpServer.h"
#include "MessageService.h"
#include "ScrollText.h"
#include "TickerPanel.h"
#include "WKRSSFeedClass.h"
#include "WKRSSFeedsControl.h"
#include "WKRSSFeedsUpdate.h"

namespace {

using ticker_test::LoopbackHttpServer;

// Builds a small complete feed, one item per title and all with the same link. Titles and link go
// in unescaped, so a caller must pass text that is valid inside XML. The rss tag gets a line of
// its own because the reader looks for its start by lines.
QByteArray Feed(const QStringList& titles,
                const QString& link = QStringLiteral("https://x.example/a")) {
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\">\n<channel>\n";
  for (const QString& t : titles)
    xml += "<item><title>" + t.toUtf8() + "</title><link>" + link.toUtf8() +
           "</link><description>Text zu " + t.toUtf8() + "</description></item>\n";
  return xml + "</channel>\n</rss>\n";
}

TEST(FeedReader, ItemsTitlesAndTheirCleaning) {
  const QString doc = FeedDocumentText(QStringLiteral(
      "<?xml version=\"1.0\"?>\n"
      "<rss version=\"2.0\"><channel><title>Kanal</title>\n"
      "<item><title>Erste   Meldung &amp; mehr</title><link> https://a.example/1 </link>\n"
      "\t<description><![CDATA[Beschreibung <b>fett</b>]]></description></item>\n"
      "<ITEM><TVN:PROGRAMM>Tagesschau</TVN:PROGRAMM><Title>20 Uhr</Title></ITEM>\n"
      "<item rdf:about=\"x\"><title>Dritte</title></item>\n"
      "<item><title>ohne Ende</title>\n"
      "</channel></rss>"));
  // Of the four items two remain. The last one has no end tag, so it is dropped and does not
  // swallow the rest of the document.
  const auto items = ParseFeedItems(doc);
  ASSERT_EQ(items.size(), 2u);  // the third has only "<item " and the first search finds "<item>"
  // Runs of blanks shrink to one and entities are resolved. The link loses its outer blanks, while
  // tags inside CDATA stay in the description.
  EXPECT_EQ(items[0].Title, QStringLiteral("Erste Meldung & mehr"));
  EXPECT_EQ(items[0].Link, QStringLiteral("https://a.example/1"));
  EXPECT_EQ(items[0].Description, QStringLiteral("Beschreibung <b>fett</b>"));
  // Tag names match in any case, and a TVN:PROGRAMM entry is put before the title with a colon.
  EXPECT_EQ(items[1].Title, QStringLiteral("Tagesschau: 20 Uhr"));

  // Without any "<item>" in the document the reader falls back to items with attributes. This is
  // the counterpart of the mixed feed above, where such an item is passed over.
  const auto rdf = ParseFeedItems(
      FeedDocumentText(QStringLiteral("<rdf:RDF>\n<item rdf:about=\"a\"><title>A</title></item>\n"
                                      "<item rdf:about=\"b\"><title>B</title></item></rdf:RDF>")));
  ASSERT_EQ(rdf.size(), 2u);
  EXPECT_EQ(rdf[1].Title, QStringLiteral("B"));
}

TEST(FeedReader, OnlyTheTextFromTheLastMarkerLineCounts) {
  // An item alone does not make a feed: without an rss or RDF marker the text is empty and nothing
  // is parsed from it.
  EXPECT_TRUE(
      FeedDocumentText(QStringLiteral("<html><item><title>x</title></item></html>")).isEmpty());
  const QString doc = FeedDocumentText(QStringLiteral(
      "<item><title>vorher</title></item>\n<rss>\n\t<item><title>nachher</title></item>\n</rss>"));
  // What stands before the marker is thrown away, even if it looks like an item.
  EXPECT_FALSE(doc.contains(QStringLiteral("vorher")));
  EXPECT_TRUE(doc.contains(QStringLiteral("\r\n<item>")));  // lines trimmed, joined by CR LF
  ASSERT_EQ(ParseFeedItems(doc).size(), 1u);
}

TEST(FeedReader, AWholeFeedIsTellableFromOtherAnswers) {
  struct Case {
    QByteArray body;
    bool whole;
  };
  // The cut at 80 bytes falls inside the first item: declaration, rss line and channel line take
  // 39 + 20 + 10 = 69, and the remaining 11 are "<item><titl". The closing tag is missing, so the
  // answer is not whole. A feed without items, as in the last case, still is, and a byte order
  // mark before it does no harm.
  const Case cases[] = {
      {Feed({QStringLiteral("a")}), true},
      {Feed({QStringLiteral("a")}).left(80), false},  // cut off
      {"<html><body>Wartungsarbeiten</body></html>", false},
      {"", false},
      {"<rdf:RDF><item><title>x</title></item></rdf:RDF>", true},
      {"\xEF\xBB\xBF<rss>\xC3\xA4</rss>", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsCompleteFeed(c.body), c.whole) << c.body.constData();
  // The declared encoding is honoured.
  EXPECT_EQ(DecodeFeedBytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><rss>\xE4</rss>"),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><rss>ä</rss>"));
}

TEST(FeedReader, HostileInputParsesWithoutHarm) {
  // A fixed seed gives the same 500 texts on each run, so a failure can be repeated.
  QRandomGenerator random(77);
  // Opening and closing tags, broken entities and half CDATA sections in random order produce the
  // nestings and missing ends a search for tag pairs could stumble over.
  const QStringList pieces = {"<item>", "<item ",        "</item>", "<title>",     "</title>",
                              "<link>", "&amp;",         "&#x;",    "&#99999999;", "<![CDATA[",
                              "]]>",    "<rss",          "\n",      "\t",          "x",
                              " ",      "<description>", ">"};
  for (int round = 0; round < 500; ++round) {
    QString text;
    // A text has 0 to 59 pieces, so the empty input is among the possible ones.
    for (int i = 0, n = int(random.bounded(60)); i < n; ++i)
      text += pieces[int(random.bounded(pieces.size()))];
    const auto items = ParseFeedItems(FeedDocumentText(text));
    // An item uses up characters of the text, so there cannot be more items than characters. A
    // reader that stops advancing would break this bound or not return.
    EXPECT_LE(items.size(), size_t(text.size()));
  }
}

// The program's windows of the feed object, with the update question answered by the test.
class AnsweringDialogs : public TFeedDialogs {
 public:
  // Passes the question on to Answer, which must be set before the first update; calling an empty
  // std::function throws.
  TUpdateAnswer AskUpdate(const QString&) override { return Answer(); }
  std::function<TUpdateAnswer()> Answer;
};

// A feed folder, the feed object on it with a bound ticker, and the maker's channel.
class FeedFolder : public comms_test::FolderTest {
 protected:
  // Sets up everything except the feed folder's content. SetFeedDir is left to the tests, because
  // the channel, the configuration and the cache files must be in place before it loads them.
  void SetUp() override {
    FolderTest::SetUp();
    if (HasFatalFailure()) return;
    QDir().mkpath(FeedDir());
    // The clock is a member of the fixture, so due times and written dates can be compared
    // exactly.
    feed_.Now = [this] { return now_; };
    // Counts the questions, which lets a test tell a refused update from one that was not asked
    // about.
    dialogs_.Answer = [this] {
      ++asked_;
      return answer_;
    };
    feed_.SetWindows(&dialogs_);
    feed_.SetTicker(&ticker_);
  }

  QString FeedDir() const { return dir_.path() + QStringLiteral("/feeds/"); }
  // Has to run before SetFeedDir, which merges this channel into the list it reads. User and
  // computer matter too: the first is compared with a channel's Benutzer, the second with the
  // computers allowed to update.
  void SetChannel(const QString& address = QStringLiteral("https://news.example/feed"),
                  const QString& user = QStringLiteral("anna"),
                  const QString& computer = QStringLiteral("pc1")) {
    TFeedItem channel;
    channel.Name = TTickerController::DefaultChannelName();
    feed_.SetChannel(channel, true, QStringLiteral("K-4711"), address, user, computer, true);
  }
  // The file is closed when the function returns, so its content is on disk before the feed object
  // reads it. A failed ASSERT leaves only this helper.
  void WriteConfig(const QString& text) {
    QFile file(FeedDir() + QStringLiteral("feedconfig.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
  }
  // The file name is the plain channel name, without an extension, just as the feed object looks
  // for it.
  void WriteCache(const QString& name, const QByteArray& body) {
    QFile file(FeedDir() + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body);
  }
  QStringList Titles() const {
    QStringList titles;
    for (const TItem& item : feed_.Headlines()) titles << item.Title;
    return titles;
  }
  // Slots count from 1, and the first one without a name ends the list. A channel behind a gap
  // would not be seen here.
  QStringList SlotNames() const {
    QStringList names;
    for (int n = 1; n <= 50 && !feed_.Slot(n).Name.isEmpty(); ++n) names << feed_.Slot(n).Name;
    return names;
  }
  // Reads the file anew on each call, so a test sees what was saved and not an earlier state.
  IniFile Config() { return IniFile(FeedDir() + QStringLiteral("feedconfig.ini")); }
  // Null when no update is running or when the window is of another type, so it is used only from
  // within OnProgress.
  TWKRSSFeedsUpdate* Progress() const {
    return dynamic_cast<TWKRSSFeedsUpdate*>(feed_.ProgressWindow());
  }

  // The ticker and the dialogs stand before feed_, which keeps pointers to them, so they outlive
  // it.
  TScrollText ticker_;
  AnsweringDialogs dialogs_;
  TWKRSSFeedClass feed_;
  QDateTime now_{QDate(2024, 6, 1), QTime(12, 0)};
  int asked_ = 0;
  TUpdateAnswer answer_ = TUpdateAnswer::Yes;
};

TEST_F(FeedFolder, AFirstRunMakesTheDefaultChannelAndShowsNoTicker) {
  // No configuration file exists yet, so the list comes only from this channel and the built-in
  // defaults.
  SetChannel();
  feed_.SetFeedDir(FeedDir());
  EXPECT_EQ(SlotNames(), QStringList{TTickerController::DefaultChannelName()});
  EXPECT_EQ(feed_.ChannelCount(), 1);
  EXPECT_FALSE(feed_.Global().ShowTicker);
  EXPECT_EQ(feed_.Global().UpdateInterval, 240);
  // Without a cache file a request to update takes the place of the headlines. It counts as one
  // headline.
  ASSERT_EQ(feed_.Headlines().size(), 1u);
  EXPECT_EQ(feed_.Headlines()[0].Title,
            QStringLiteral("Bitte aktualisieren Sie die Kanalinformationen ..."));
  // The ticker is filled although it is hidden, so it has its text at once when it is switched on.
  EXPECT_TRUE(ticker_.isHidden());
  // The lines begin with the headline's number in four digits; the text shown to the user leaves
  // it out.
  EXPECT_EQ(ticker_.Lines(), QStringList{QStringLiteral("0001Bitte aktualisieren Sie die "
                                                        "Kanalinformationen ...")});
  EXPECT_EQ(ticker_.CurrentText(),
            QStringLiteral("Bitte aktualisieren Sie die Kanalinformationen ..."));
}

TEST_F(FeedFolder, TheChannelListIsReadWithItsRules) {
  SetChannel();
  WriteCache(QStringLiteral("Eins"), Feed({QStringLiteral("E1"), QStringLiteral("E2")}));
  WriteCache(QStringLiteral("Zwei"), Feed({QStringLiteral("Z1")}));
  WriteCache(QStringLiteral("Drei"), Feed({QStringLiteral("D1")}));
  // The entries are chosen to touch one rule each: a channel limited to certain users, one with a
  // blank address, one switched off, and the default channel in the wrong place with an old
  // address. The interval of 100 is below what is accepted.
  WriteConfig(QStringLiteral(
      "[Main]\nFeedCount=4\nShowTicker=1\nZufall=0\nShowFeednameInTitle=1\nUpdateInterval=100\n"
      "LastUpdate=20240601 100000\n"
      "[Feed0]\nName=Eins\nurl=http://a.example/\nActive=1\nAutoupdate=1\nBenutzer=anna;bernd\n"
      "[Feed1]\nName=Zwei\nurl=  \nActive=1\nAutoupdate=1\nBenutzer=annabell\n"
      "[Feed2]\nName=Drei\nurl=http://c.example/\nActive=0\nAutoupdate=1\n"
      "[Feed3]\nName=Werkora® Divuzuvu\nurl=http://old.example/\nActive=0\n"));
  feed_.SetFeedDir(FeedDir());
  // The default channel moves into slot 1, the former first channel to the end.
  EXPECT_EQ(SlotNames(), (QStringList{"Werkora® Divuzuvu", "Zwei", "Drei", "Eins"}));
  EXPECT_EQ(feed_.Slot(1).url, QStringLiteral("https://news.example/feed"));
  EXPECT_TRUE(feed_.Slot(1).Active);
  EXPECT_FALSE(feed_.Slot(2).Autoupdate);  // no address
  // The 100 minutes of the file are replaced by 240.
  EXPECT_EQ(feed_.Global().UpdateInterval, 240);
  // "Eins" names anna; "annabell" is not anna; "Drei" is inactive.
  EXPECT_EQ(Titles(), (QStringList{"E1", "E2"}));
  // ShowFeednameInTitle puts the channel into the ticker's line only; the title of the headline
  // itself stays "E1".
  EXPECT_EQ(ticker_.Lines().first(), QStringLiteral("0001[Eins] E1"));
  // The last update at 10:00 plus 240 minutes gives 14:00.
  EXPECT_EQ(feed_.Global().NextUpdate, QDateTime(QDate(2024, 6, 1), QTime(14, 0)));
  TItem item;
  // Numbers count from 1 and there are two headlines, so 0 and 3 are outside, as are 101 and -1.
  // Text that is no number is refused in the same way.
  for (const char* bad : {"0", "101", "-1", "abc", "3", ""})
    EXPECT_FALSE(feed_.GetItem(bad, item)) << bad;
  // Leading zeros are accepted, because this is the form in which the ticker's lines carry the
  // number.
  ASSERT_TRUE(feed_.GetItem(QStringLiteral("0002"), item));
  EXPECT_EQ(item.Title, QStringLiteral("E2"));
  EXPECT_EQ(item.Channel, QStringLiteral("Eins"));
}

TEST_F(FeedFolder, SavingWritesTheSlotsInOrderAndTheUsersAndDates) {
  SetChannel();
  feed_.SetFeedDir(FeedDir());
  TFeedItem extra;
  extra.Name = QStringLiteral("Extra");
  extra.url = QStringLiteral("https://e.example/rss");
  extra.Benutzer = QStringLiteral("anna");
  extra.Active = true;
  extra.LastUpdate = QDateTime(QDate(2024, 5, 2), QTime(3, 4, 5));
  feed_.Slot(3) = extra;  // slot 2 empty: saving closes the gap
  feed_.Slot(2) = extra;
  feed_.Slot(2).Name = QStringLiteral("Zweiter");
  // The general date and the one of a channel are stored separately; both are checked below.
  feed_.Global().LastUpdate = QDateTime(QDate(2024, 6, 1), QTime(8, 0));
  ASSERT_TRUE(feed_.SaveConfig());
  IniFile ini = Config();
  // Default channel, "Zweiter" and "Extra" make three.
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Main"), QStringLiteral("FeedCount"), 0), 3);
  EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("LastUpdate")),
            QStringLiteral("20240601 080000"));
  // Sections count from 0 and slots from 1, so slot 3 is found under Feed2.
  EXPECT_EQ(ini.ReadString(QStringLiteral("Feed2"), QStringLiteral("Name")),
            QStringLiteral("Extra"));
  // Dates are written as year, month, day, a blank, then hour, minute and second, all padded: 2
  // May 2024, 3:04:05 becomes "20240502 030405".
  EXPECT_EQ(ini.ReadString(QStringLiteral("Feed2"), QStringLiteral("LastUpdate")),
            QStringLiteral("20240502 030405"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Feed2"), QStringLiteral("Benutzer")),
            QStringLiteral("anna"));
  // A channel that was not fetched yet gets no date at all, which keeps it apart from one with an
  // old date.
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("Feed0"), QStringLiteral("LastUpdate")));
}

TEST_F(FeedFolder, ChannelNamesNeverLeaveTheFeedFolder) {
  feed_.SetFeedDir(FeedDir());
  // Names can also come from the configuration file, where no dialog has checked them, so building
  // the path must itself keep them inside the folder.
  for (const char* name : {"../../etc/passwd", "..", "a\\b", "c:d"}) {
    const QString file = feed_.CacheFileOf(QString::fromLatin1(name));
    EXPECT_TRUE(file.startsWith(FeedDir()));
    EXPECT_FALSE(file.mid(FeedDir().size()).contains(u'/')) << name;
    EXPECT_NE(file.mid(FeedDir().size()), QStringLiteral(".."));
  }
  // This stricter check is for names as the user types them. It rejects them, whereas CacheFileOf
  // still has to produce a usable path.
  EXPECT_FALSE(TWKRSSFeedClass::ValidChannelName(QStringLiteral("a/b")));
  EXPECT_FALSE(TWKRSSFeedClass::ValidChannelName(QStringLiteral("x^")));
  EXPECT_TRUE(TWKRSSFeedClass::ValidChannelName(QStringLiteral("Feed 2")));
}

// The feed object and its channels against a loopback server.
class FeedUpdate : public FeedFolder {
 protected:
  // Writes a configuration with the default channel as Feed0 and the given names after it, so
  // names[0] is Feed1. Each name is also the path on the server: "a" is asked at /a. The names go
  // through chained arg calls and so must not contain a percent sign with a digit.
  void Channels(const QStringList& names, bool autoupdate = true) {
    QString ini =
        QStringLiteral("[Main]\nFeedCount=%1\nShowTicker=1\nZufall=0\n").arg(names.size() + 1);
    ini += QStringLiteral("[Feed0]\nName=Werkora® Divuzuvu\nActive=1\n");
    for (int i = 0; i < names.size(); ++i)
      ini += QStringLiteral("[Feed%1]\nName=%2\nurl=%3\nActive=1\nAutoupdate=%4\n")
                 .arg(i + 1)
                 .arg(names[i])
                 .arg(QString::fromLatin1(server_.Url(("/" + names[i]).toLatin1().constData())))
                 .arg(autoupdate ? 1 : 0);
    WriteConfig(ini);
    // Registered before the folder is set, since loading the list puts this address into slot 1.
    SetChannel(QString::fromLatin1(server_.Url("/werkora")));
    feed_.SetFeedDir(FeedDir());
  }

  LoopbackHttpServer server_;
};

TEST_F(FeedUpdate, UpdatingNowFetchesTheDueChannelsAndShowsTheirHeadlines) {
  server_.Set("/werkora", 200, Feed({QStringLiteral("Neu bei uns")}));
  server_.Set("/a", 200, Feed({QStringLiteral("A1"), QStringLiteral("A2")}));
  server_.Set("/b", 200, Feed({QStringLiteral("B1")}));
  Channels({QStringLiteral("a"), QStringLiteral("b")});
  std::vector<QString> steps;
  // Records what the progress window shows at each step, not the step itself. It relies on the
  // window being open for as long as progress is reported.
  feed_.OnProgress = [&](const QString& step) { steps.push_back(Progress()->Action()); };
  feed_.UpdateNow();
  EXPECT_EQ(asked_, 0);  // forced: no question
  // The default channel is fetched first, as the first step shows, but its headline is listed
  // after those of the other channels.
  EXPECT_EQ(Titles(), (QStringList{"A1", "A2", "B1", "Neu bei uns"}));
  // Three channels and the closing step make at least four, and the check protects the access to
  // steps[0].
  ASSERT_GE(steps.size(), 4u);
  EXPECT_EQ(steps[0], QStringLiteral("Aktualisiere: \"Werkora® Divuzuvu\""));
  EXPECT_EQ(steps.back(), QStringLiteral("Konfiguration der Daten abschließen..."));
  EXPECT_EQ(feed_.ProgressWindow(), nullptr);
  EXPECT_TRUE(QFile::exists(FeedDir() + QStringLiteral("a")));
  // The download goes through a temporary file, which must be gone once it has become the cache
  // file.
  EXPECT_FALSE(QFile::exists(FeedDir() + QStringLiteral("a_tmp")));
  IniFile ini = Config();
  // The date is that of the fixture's clock, so it is exactly noon.
  EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("LastUpdate")),
            QStringLiteral("20240601 120000"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Feed1"), QStringLiteral("LastUpdate")),
            QStringLiteral("20240601 120000"));
  // The maker's channel is asked by POST with the installation's data.
  const auto requests = server_.Requests();
  // The expectations inside the loop run only for a POST, so without this flag a run with none
  // would pass unnoticed.
  bool posted = false;
  for (const auto& r : requests)
    if (r.method == "POST") {
      posted = true;
      // The channel name goes into the address percent-encoded as UTF-8: ® becomes %C2%AE and the
      // blank %20.
      EXPECT_TRUE(r.path.startsWith("/werkora?id=Werkora%C2%AE%20Divuzuvu"));
      // The code K-4711 handed to SetChannel travels in the body, not in the address.
      EXPECT_EQ(r.body, "l=K-4711&i=240&d=0000000000");
    }
  EXPECT_TRUE(posted);
  // Every http address was asked over https first.
  EXPECT_EQ(server_.TlsAttempts(), int(requests.size()));
}

TEST_F(FeedUpdate, AMalformedFeedLeavesTheTickerAsItWasAndSaysSo) {
  WriteCache(QStringLiteral("a"), Feed({QStringLiteral("Alt")}));
  // Status 200 with a body that is no feed: the status alone must not be enough to replace the
  // cache.
  server_.Set("/a", 200, "<html><body>Wartung</body></html>");
  Channels({QStringLiteral("a")});
  // The old headline comes from the cache file as soon as the folder is set, before any update.
  ASSERT_EQ(Titles(), (QStringList{"Alt"}));
  feed_.UpdateNow();
  EXPECT_EQ(Titles(), (QStringList{"Alt"}));
  // The file is checked besides the ticker, because it is what the next start reads.
  QFile cache(FeedDir() + QStringLiteral("a"));
  ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
  EXPECT_TRUE(cache.readAll().contains("Alt"));
  ASSERT_FALSE(messages_->Messages().empty());
  EXPECT_EQ(messages_->Messages().back().kind, MessageKind::Warning);
  EXPECT_TRUE(
      messages_->Messages().back().text.contains(QStringLiteral("keine lesbaren Nachrichten")));
  // The warning lists the channels that failed, each on a line of its own, so the user can tell
  // which address to look at.
  EXPECT_TRUE(messages_->Messages().back().text.contains(QStringLiteral("\r\na\r\n")));
}

TEST_F(FeedUpdate, ErrorsAndOtherStatusesKeepTheCacheFile) {
  WriteCache(QStringLiteral("gone"), Feed({QStringLiteral("G")}));
  WriteCache(QStringLiteral("empty"), Feed({QStringLiteral("E")}));
  server_.Set("/gone", 404, "nicht da");
  // 204 is a success without a body. Writing it to the cache would empty the channel.
  server_.Set("/empty", 204, "");
  Channels({QStringLiteral("gone"), QStringLiteral("empty")});
  QStringList statuses;
  feed_.OnProgress = [&](const QString&) { statuses << Progress()->Status(); };
  feed_.UpdateNow();
  // Both channels still show their old headlines, one after an error and one after an empty
  // success.
  EXPECT_EQ(Titles(), (QStringList{"G", "E"}));
  EXPECT_TRUE(statuses.contains(QStringLiteral("Fehler: 404")));
  // 204 completed: its channel counts as downloaded, the 404 one does not.
  IniFile ini = Config();
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("Feed1"), QStringLiteral("LastUpdate")));
  EXPECT_TRUE(ini.ValueExists(QStringLiteral("Feed2"), QStringLiteral("LastUpdate")));
}

TEST_F(FeedUpdate, SkippingOneChannelStillFetchesTheNext) {
  server_.Set("/a", 200, Feed({QStringLiteral("A")}));
  // The delay of 1500 ms leaves time for the click, which comes 200 ms after the channel's step
  // begins.
  server_.Set("/b", 200, Feed({QStringLiteral("B")}), 1500);
  server_.Set("/c", 200, Feed({QStringLiteral("C")}));
  Channels({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  // The button is pressed while the slow channel is being fetched.
  feed_.OnProgress = [&](const QString& step) {
    // UpdateNow does not return before the run is over. The timer can fire only because events are
    // processed while the request is waiting.
    if (step == QStringLiteral("b"))
      QTimer::singleShot(200, [&] { Progress()->SkipButton()->click(); });
  };
  feed_.UpdateNow();
  // "b" had no cache file, so skipping it leaves no headline, and "c" was still fetched.
  EXPECT_EQ(Titles(), (QStringList{"A", "C"}));
  // Skipping concerns the one channel and must not turn off the automatic updates as cancelling
  // does.
  EXPECT_FALSE(feed_.NoAutoUpdateUntilEnd());
  // Cancelling ends the run and the automatic updates of this session.
  server_.Set("/a", 200, Feed({QStringLiteral("A neu")}), 1500);
  feed_.OnProgress = [&](const QString& step) {
    if (step == QStringLiteral("a"))
      QTimer::singleShot(200, [&] { Progress()->CancelButton()->click(); });
  };
  feed_.UpdateNow();
  EXPECT_TRUE(feed_.NoAutoUpdateUntilEnd());
  // The cancelled download is discarded; the "A" shown is the one from the first run.
  EXPECT_EQ(Titles(), (QStringList{"A", "C"}));
}

TEST_F(FeedUpdate, AutomaticUpdatesAskAndFollowThePermissionOfThisComputer) {
  server_.Set("/a", 200, Feed({QStringLiteral("A")}));
  Channels({QStringLiteral("a")});
  // Nothing is due before the next update time.
  feed_.Global().NextUpdate = now_.addSecs(60);
  feed_.AutoUpdate();
  EXPECT_EQ(asked_, 0);
  // Now a minute overdue by the fixture's clock.
  feed_.Global().NextUpdate = now_.addSecs(-60);
  answer_ = TUpdateAnswer::Cancel;
  feed_.AutoUpdate();
  EXPECT_EQ(asked_, 1);
  // The answer Cancel has to take effect before the first request goes out.
  EXPECT_TRUE(server_.Requests().empty());
  answer_ = TUpdateAnswer::Yes;
  // The refusal did not move the due time, so the next automatic run can go through without
  // setting it again.
  feed_.AutoUpdate();
  EXPECT_EQ(Titles().last(), QStringLiteral("A"));
  // The may-update callback can forbid.
  feed_.Global().NextUpdate = now_.addSecs(-60);
  // Proves that the callback was consulted; an unchanged number of requests could have other
  // reasons.
  bool asked = false;
  feed_.MayUpdate = [&](bool& may) {
    asked = true;
    may = false;
  };
  const size_t before = server_.Requests().size();
  // The callback stands above the user's command: even a forced run sends nothing when it forbids.
  feed_.UpdateNow();
  EXPECT_TRUE(asked);
  EXPECT_EQ(server_.Requests().size(), before);
}

TEST_F(FeedUpdate, OnlyTheNamedComputersUpdateAutomatically) {
  server_.Set("/a", 200, Feed({QStringLiteral("A")}));
  // The fixture's computer is pc1, which is not in the list PC7;Server. The old date makes an
  // update long overdue, so only this rule can hold it back.
  WriteConfig(QStringLiteral("[Main]\nFeedCount=2\nShowTicker=1\nUpdateExklusivPC=PC7;Server\n"
                             "LastUpdate=20240101 000000\n"
                             "[Feed0]\nName=Werkora® Divuzuvu\n"
                             "[Feed1]\nName=a\nurl=%1\nActive=1\nAutoupdate=1\n")
                  .arg(QString::fromLatin1(server_.Url("/a"))));
  SetChannel(QString::fromLatin1(server_.Url("/werkora")));
  feed_.SetFeedDir(FeedDir());
  EXPECT_TRUE(feed_.Global().NoUpdateHere);
  feed_.AutoUpdate();
  EXPECT_TRUE(server_.Requests().empty());
  // The limit applies to automatic runs. One started by hand still fetches.
  feed_.UpdateNow();
  EXPECT_FALSE(server_.Requests().empty());
  // The general date stays as it was, so an update from this computer does not postpone the one
  // due on the named computers.
  EXPECT_EQ(Config().ReadString(QStringLiteral("Main"), QStringLiteral("LastUpdate")),
            QStringLiteral("20240101 000000"));
}

TEST_F(FeedUpdate, WithoutWindowsNothingIsAskedAndAForcedRunNeedsNoProgressWindow) {
  server_.Set("/a", 200, Feed({QStringLiteral("A")}));
  server_.Set("/b", 200, "<html>Wartung</html>");
  Channels({QStringLiteral("a"), QStringLiteral("b")});
  feed_.SetWindows(nullptr);
  // Overdue on purpose, so that only the missing windows can prevent the run.
  feed_.Global().NextUpdate = now_.addSecs(-60);
  feed_.AutoUpdate();  // would have to ask: no update
  EXPECT_EQ(asked_, 0);
  EXPECT_TRUE(server_.Requests().empty());
  bool progressShown = false;
  // Progress is still reported without windows. The flag collects over all the steps whether a
  // window was there at any of them.
  feed_.OnProgress = [&](const QString&) { progressShown |= feed_.ProgressWindow() != nullptr; };
  feed_.UpdateNow();
  EXPECT_FALSE(progressShown);
  EXPECT_TRUE(Titles().contains(QStringLiteral("A")));
  // Without windows the warning about the malformed channel goes to the log, not into a box.
  EXPECT_TRUE(messages_->Messages().empty());
  // Nor is a configuration dialog opened.
  feed_.Configure();
  EXPECT_TRUE(messages_->Messages().empty());
}

// ---- The ticker commands

class TickerCommands : public FeedFolder {
 protected:
  // Links are collected in place of starting a browser, and the result true tells the controller
  // that opening worked.
  void SetUp() override {
    FeedFolder::SetUp();
    controller_.OpenLink = [this](const QUrl& url) {
      opened_ << url.toString();
      return true;
    };
  }
  // Starts the ticker on a feed folder holding one channel with one headline.
  void Start(const QString& link, const QString& description = QStringLiteral("Mehr dazu")) {
    // A program folder of its own, so the controller's feed object does not share files with feed_
    // of the base class.
    const QString dir = dir_.path() + QStringLiteral("/prog/");
    QDir().mkpath(dir + QStringLiteral("feeds"));
    // The bare "&" in the title is deliberate: real feeds contain it, and it has to reach the
    // message unchanged.
    QByteArray xml = "<rss><item><title>Meldung & Co</title><link>" + link.toUtf8() +
                     "</link><description>" + description.toUtf8() + "</description></item></rss>";
    QFile cache(dir + QStringLiteral("feeds/") + TTickerController::DefaultChannelName());
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write(xml);
    cache.close();
    QFile ini(dir + QStringLiteral("feeds/feedconfig.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // ShowTicker=1 makes the panel visible from the start, which the commands for hiding and
    // pausing depend on.
    ini.write("[Main]\nFeedCount=1\nShowTicker=1\n[Feed0]\nName=Werkora\xC2\xAE Divuzuvu\n");
    ini.close();
    TTickerStart start;
    start.FeedAddress = QStringLiteral("https://news.example/feed");
    start.ProgramDir = dir;
    start.UserName = QStringLiteral("anna");
    // May be called again in the same test; the cache file is overwritten and the ticker then runs
    // on the new link.
    controller_.StartNewsTicker(start);
  }
  TScrollText* Ticker() { return controller_.Panel()->Ticker(); }

  TTickerController controller_;
  QStringList opened_;
};

TEST_F(TickerCommands, AHeadlineWithAWebLinkOffersTheBrowser) {
  Start(QStringLiteral("https://news.example/artikel?id=1"));
  ASSERT_TRUE(controller_.ShowAction()->isChecked());
  EXPECT_EQ(Ticker()->Speed(), 5);
  // The answer is queued before the click, because the question is asked and answered within
  // HeadlineClicked.
  messages_->QueueAnswer(MessageAnswer::Yes);
  controller_.HeadlineClicked();
  ASSERT_EQ(messages_->Messages().size(), 1u);
  const auto& m = messages_->Messages()[0];
  EXPECT_TRUE(m.question);
  // The message joins title, channel and description and ends with the question, which appears
  // only for a link that can be opened.
  EXPECT_EQ(m.text,
            QStringLiteral("Meldung & Co (Kanal: Werkora® Divuzuvu)\r\n\r\nMehr dazu\r\n\r\n"
                           "Wollen Sie jetzt die komplette Meldung im Browser aufrufen?"));
  EXPECT_EQ(opened_, QStringList{QStringLiteral("https://news.example/artikel?id=1")});
  // The ticker runs on at its former speed after the box has closed.
  EXPECT_EQ(Ticker()->Speed(), 5);
  messages_->QueueAnswer(MessageAnswer::No);
  controller_.HeadlineClicked();
  // Still the one link from before: the answer No opens nothing.
  EXPECT_EQ(opened_.size(), 1);
}

TEST_F(TickerCommands, ALinkThatIsNoWebAddressIsNeverOpened) {
  // The list has other schemes, a bare path and an http address without a host. The last shows
  // that checking the scheme alone is not enough.
  for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "smb://server/share",
                           "/usr/bin/xterm", "http://"}) {
    SCOPED_TRACE(link);
    // The messages are cleared for each link, so the count below is that of a single click.
    messages_->Clear();
    Start(QString::fromLatin1(link));
    controller_.HeadlineClicked();
    ASSERT_EQ(messages_->Messages().size(), 1u);
    // A plain notice without a question, so the user gets no chance to agree to opening it.
    EXPECT_FALSE(messages_->Messages()[0].question);
    EXPECT_TRUE(messages_->Messages()[0].text.contains(QStringLiteral("wird nicht geöffnet")));
  }
  EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(TickerCommands, APausedTickerStaysPausedAfterAHeadline) {
  // With an empty link the message has only title and description, with neither a question nor a
  // notice about the link.
  Start(QString());
  controller_.LabelClicked();
  EXPECT_TRUE(controller_.Paused());
  EXPECT_EQ(Ticker()->Speed(), 0);
  EXPECT_TRUE(controller_.Panel()->Label()->styleSheet().contains(QStringLiteral("red")));
  controller_.HeadlineClicked();
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Meldung & Co (Kanal: Werkora® Divuzuvu)\r\n\r\nMehr dazu"));
  // The headline box stops the ticker and restores the speed it found, which is 0 here and not the
  // normal 5.
  EXPECT_EQ(Ticker()->Speed(), 0);
  controller_.LabelClicked();
  EXPECT_EQ(Ticker()->Speed(), 5);
  // While a headline box is open the feed may not update.
  bool mayDuring = true;
  messages_->Clear();
  SetMessageService(nullptr);
  // Asks MayUpdate from inside Show, that is, while the controller is still waiting for the box. A
  // check after HeadlineClicked would come too late.
  struct Probe : MessageService {
    TTickerController* c;
    bool* may;
    void Show(MessageKind, const QString&, const QString&) override { *may = c->MayUpdate(); }
    MessageAnswer Ask(MessageKind, const QString&, const QString&, MessageButtons,
                      MessageAnswer p) override {
      return p;
    }
  };
  auto probe = std::make_unique<Probe>();
  probe->c = &controller_;
  probe->may = &mayDuring;
  SetMessageService(std::move(probe));
  controller_.HeadlineClicked();
  EXPECT_FALSE(mayDuring);
  // The block ends with the box.
  EXPECT_TRUE(controller_.MayUpdate());
  // An open module window blocks updates as well, independently of any headline box.
  controller_.AnyModuleWindowOpen = [] { return true; };
  EXPECT_FALSE(controller_.MayUpdate());
}

TEST_F(TickerCommands, ShowingAndHidingFollowTheTickerSetting) {
  Start(QString());
  ASSERT_FALSE(controller_.Panel()->isHidden());
  controller_.ToggleShow(false);  // "Ausblenden"
  EXPECT_TRUE(controller_.Panel()->isHidden());
  EXPECT_FALSE(controller_.ShowAction()->isChecked());
  // Goes through the menu action, so its check mark and the panel must change together.
  controller_.ShowAction()->trigger();  // "Anzeigen"
  EXPECT_FALSE(controller_.Panel()->isHidden());
  EXPECT_TRUE(controller_.ShowAction()->isChecked());
  EXPECT_TRUE(messages_->Messages().empty());
  // With the ticker switched off in the settings, "Anzeigen" only says how to switch it on.
  controller_.ToggleShow(false);
  controller_.Feed().Global().ShowTicker = false;
  // The action does not change the setting on its own; the panel stays hidden and the user gets
  // the hint.
  controller_.ShowAction()->trigger();
  EXPECT_TRUE(controller_.Panel()->isHidden());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].text.startsWith(QStringLiteral(
      "Die Tickeranzeige ist deaktiviert. Um sie zu aktivieren, klicken Sie bitte\r\n")));
}

TEST_F(TickerCommands, TheSettingsDialogEditsAndSavesTheChannels) {
  Start(QString());
  // Takes the place of the modal run and works the dialog like a user would. The cast holds
  // because Settings opens this dialog type.
  controller_.Dialogs().ExecDialog = [&](QWidget& w) {
    auto& dialog = static_cast<TWKRSSFeedsControl&>(w);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kanal Konfiguration - Benutzer: anna"));
    // Only the default channel exists so far, and deleting is not offered for it.
    EXPECT_FALSE(dialog.DeleteButton()->isEnabled());
    dialog.NewChannel();
    // The suggested name carries the number of the new slot, the second one.
    EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("Feed 2"));
    dialog.NameEdit()->setText(QStringLiteral("Werkora® Divuzuvu"));
    // Called directly because leaving the field by focus needs an active window. It checks the
    // name and reports a problem at once.
    dialog.NameLeft();
    EXPECT_EQ(messages_->Messages().back().text, QStringLiteral("Feedname ist schon vergeben!"));
    dialog.NameEdit()->setText(QStringLiteral("../x"));
    dialog.NameLeft();
    EXPECT_EQ(messages_->Messages().back().text,
              QStringLiteral("Feedname enthält ungültige Zeichen!"));
    // After a rejected name the field returns to the last valid one, so a bad name cannot be saved
    // by simply going on.
    EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("Feed 2"));
    dialog.NameEdit()->setText(QStringLiteral("Lokal"));
    dialog.UrlEdit()->setText(QStringLiteral(" https://lokal.example/rss "));
    // Switching a channel off takes its automatic update with it, since the second box has no
    // meaning without the first.
    dialog.ActiveBox()->setChecked(false);
    EXPECT_FALSE(dialog.AutoupdateBox()->isChecked());
    // Puts the edited fields into the slot. The file is checked only after accept and the return
    // from Settings.
    dialog.SaveChannel();
    dialog.ShowTickerBox()->setChecked(false);
    dialog.accept();
  };
  controller_.Settings();
  IniFile ini(dir_.path() + QStringLiteral("/prog/feeds/feedconfig.ini"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Feed1"), QStringLiteral("Name")),
            QStringLiteral("Lokal"));
  // The blanks typed around the address are gone in the file.
  EXPECT_EQ(ini.ReadString(QStringLiteral("Feed1"), QStringLiteral("url")),
            QStringLiteral("https://lokal.example/rss"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Feed1"), QStringLiteral("Active")), QStringLiteral("0"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("ShowTicker")),
            QStringLiteral("0"));
  // The ticker switched off: the panel is hidden.
  EXPECT_TRUE(controller_.Panel()->isHidden());
  // Without the right to edit, the dialog does not open.
  controller_.Feed().Global().EditAllowed = false;
  // Fails the test if the dialog is opened in spite of the missing permission; the message below
  // is the only thing allowed to happen.
  controller_.Dialogs().ExecDialog = [](QWidget&) { ADD_FAILURE() << "opened"; };
  controller_.Settings();
  EXPECT_EQ(messages_->Messages().back().text,
            QStringLiteral("Keine Erlaubnis, die Feeddaten zu bearbeiten!"));
}

}  // namespace
