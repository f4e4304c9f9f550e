// Draws the ticker panel, the call display, the call monitor's settings window, the channel
// dialog and the mail dialog with sample data and saves each as a PNG into the folder given as
// the first argument (for looking at them; run inside an X server).
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "CallMonitorPanel.h"
#include "CapiConfig.h"
#include "CapiConfigData.h"
#include "MailController.h"
#include "MailFile.h"
#include "MailMessenger.h"
#include "NewMailDialog.h"
#include "RegionalGuard.h"
#include "ScrollText.h"
#include "Shots.h"
#include "TickerPanel.h"
#include "WKRSSFeedsControl.h"

namespace {

// Supplies two fixed stations for the recipient boxes. Sent memos are dropped and the change
// handler is not kept, since the stations stay the same while the pictures are made.
class Messenger : public TMailMessenger {
 public:
  QStringList OnlineStations() const override {
    return {QStringLiteral("anna | BUERO-1"), QStringLiteral("bernd | WERKSTATT")};
  }
  void SendMemo(const QString&, const QStringList&) override {}
  void SetUserListChanged(std::function<void()>) override {}
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Set before any widget exists, so that dates and numbers are formatted the German way from the
  // start.
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  // Holds the mail, the feeds and the call settings, and is removed when main returns. The
  // pictures go to the other folder, the one in out.
  QTemporaryDir dir;
  const QString root = dir.path() + u'/';

  // The main window's bottom: the ticker panel, the call bar and the status bar with "Capi".
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Werkora"));
  // Made without a parent; setCentralWidget further down hands it to the window, which then
  // deletes it.
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  // Works without a messenger here, because only the panel and the storing of an arriving memo are
  // needed.
  TMailController mail(nullptr, &window);
  layout->addWidget(mail.Panel());
  // The paths and the user must be set before NewMemo, which derives the mail folder from them.
  // The mail dialog at the end shows the memo stored here.
  mail.Settings.Pfad23 = root + QStringLiteral("tausch/");
  mail.Settings.UserName = QStringLiteral("carla");
  mail.NewMemo(QStringLiteral("anna | BUERO-1"), QStringLiteral("05.03.2024 14:07:09"),
               {QStringLiteral("Termin Baustelle Nord"), QStringLiteral("Morgen um 8 Uhr."),
                QStringLiteral("Gruß Anna")});
  layout->addStretch();

  QDir().mkpath(root + QStringLiteral("feeds"));
  // The cache file bears the channel's name, which is how the ticker finds headlines to show as
  // soon as it starts.
  QFile cache(root + QStringLiteral("feeds/") + TTickerController::DefaultChannelName());
  cache.open(QIODevice::WriteOnly);
  // Umlauts are written as UTF-8 bytes, C3 9F for ß and C3 A4 for ä, so the text does not depend
  // on how the source file is read.
  cache.write(
      "<rss><item><title>Neue Preislisten der Gro\xC3\x9Fh\xC3\xA4ndler sind da</title>"
      "<link>https://news.example/1</link></item>"
      "<item><title>Schulung: GAEB-Austausch am 12. M\xC3\xA4rz</title></item></rss>");
  cache.close();
  QFile ini(root + QStringLiteral("feeds/feedconfig.ini"));
  ini.open(QIODevice::WriteOnly);
  // ShowTicker=1 is needed because the ticker stays hidden without it, and the name must equal the
  // default channel's for the cache file to be used.
  ini.write(
      "[Main]\nFeedCount=1\nShowTicker=1\nZufall=0\n[Feed0]\nName=Werkora\xC2\xAE Divuzuvu\n");
  ini.close();
  TTickerController ticker(MakeCurlFeedClient());
  layout->addWidget(ticker.Panel());
  TTickerStart start;
  start.ProgramDir = root;
  start.FeedAddress = QStringLiteral("https://news.example/feed");
  ticker.StartNewsTicker(start);
  // The text stands still while the rest of the window is put together; it starts moving just
  // before the picture.
  ticker.Panel()->Ticker()->SetSpeed(0);

  TCapiConfigData settings;
  settings.Enabled = true;
  settings.Vorwahl = QStringLiteral("0711");
  // Has to be written before InitCallMonitor below, which is given the same folder.
  SaveCapiConfig(root, settings);
  TCallMonitorHost host;
  std::vector<TCallerAddress> addresses = {{QStringLiteral("D"),
                                            QStringLiteral("10001"),
                                            QStringLiteral("Bäckerei Huber"),
                                            {QStringLiteral("0711 556677"), {}, {}, {}}}};
  // Walks through the list once: Next copies the entry at the position and moves on, and returns
  // false at the end.
  struct Source : TCallerAddressSource {
    std::vector<TCallerAddress> list;
    size_t at = 0;
    bool Open() override { return true; }
    bool Next(TCallerAddress& a) override {
      if (at >= list.size()) return false;
      a = list[at++];
      return true;
    }
  };
  // The lookup receives a new source from this factory, with the position at 0 again. The
  // addresses are captured by value and do not depend on the local vector.
  TCallMonitorController calls(host, [addresses] {
    auto s = std::make_unique<Source>();
    s->list = addresses;
    return s;
  });
  calls.InitCallMonitor(root);
  // This machine has no CAPI: show a running monitor for the picture.
  calls.Config().Running = true;
  calls.Config().Enabled = true;
  // Must follow the changes to the configuration, since it draws the state from those flags.
  calls.ShowCallMonitorState();
  // The caller's number lacks the area code. It is found as "0711 556677" because the settings
  // name 0711 as the Vorwahl.
  calls.IncomingCall(QStringLiteral("556677"), QStringLiteral("4711"));
  // With the timer stopped and the panel drawn by hand, the picture does not depend on the moment
  // within the blinking.
  calls.BlinkTimer()->stop();
  calls.CallBar()->SetFourthPanelDrawn(true);
  layout->addWidget(calls.CallBar());
  window.setCentralWidget(central);
  window.statusBar()->addWidget(new QLabel(QStringLiteral(" Benutzer: carla")), 1);
  window.statusBar()->addPermanentWidget(calls.StatePanel());
  window.resize(900, 260);
  window.show();
  // Lets the pending layout and paint events run before the ticker starts, so it scrolls over its
  // final width.
  for (int i = 0; i < 40; ++i) QApplication::processEvents();
  ticker.Panel()->Ticker()->SetSpeed(5);
  // The timer is set before exec, which blocks until quit. The 600 ms in between let the headline
  // scroll into view.
  QTimer::singleShot(600, &app, &QApplication::quit);
  app.exec();
  window.grab().save(out + QStringLiteral("comms-mainwindow-panels.png"));

  // No CAPI: what this machine shows.
  calls.Config().Running = false;
  // Draws the state again after the flag changed. Only the status bar is saved this time.
  calls.ShowCallMonitorState();
  window.statusBar()->grab().save(out + QStringLiteral("comms-kein-capi.png"));

  // Switched back before the settings window is built, so that it shows a running monitor.
  calls.Config().Running = true;
  TCapiConfig config(calls.Config(), root, root);
  config.resize(640, 520);
  SaveShot(config, out + QStringLiteral("comms-capi-settings.png"));

  // Works on the feed object of the ticker above, where slot 1 holds the default channel.
  TWKRSSFeedsControl channels(ticker.Feed());
  channels.SelectSlot(1);
  SaveShot(channels, out + QStringLiteral("comms-ticker-channels.png"));

  Messenger messenger;
  // Opens on the folder the first memo was stored in, so the inbox has a mail to show.
  TNewMailDialog dialog(&messenger, mail.MailFolder());
  dialog.resize(600, 400);
  SaveShot(dialog, out + QStringLiteral("comms-mail-inbox.png"));
  // The same dialog turned to its send page, with the fields filled by hand for the second
  // picture.
  dialog.ShowPage('W');
  dialog.RecipientBox()->setEditText(QStringLiteral("bernd | WERKSTATT"));
  dialog.SubjectEdit()->setText(QStringLiteral("Material"));
  dialog.SendText()->setPlainText(QStringLiteral("Bitte 10 m NYM-J 3x1,5 mitbringen."));
  SaveShot(dialog, out + QStringLiteral("comms-mail-send.png"));
  return 0;
}
