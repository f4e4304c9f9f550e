// The direct download against a loopback server: the check in tag and line form, a second check
// that marks nothing, a newer file marked, 404, an unavailable server and unusable answers; the
// take-over with duplicate names, "x.zip.js", the discount placeholder, a program that is no
// archive, a self-extracting one read as an archive, a first download that fails; and archives
// whose entries would leave the folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "DirectTestFiles.h"
#include "EventWait.h"
#include "LoopbackHttpServer.h"
#include "MessageService.h"
#include "import/core/direct/DirectDownload.h"
#include "import/core/direct/DirectUnpack.h"

namespace {

using direct::TDirectDownload;
using direct_test::Entry;
using ticker_test::LoopbackHttpServer;

// Drives one TDirectDownload against the loopback server. Its signals are collected in ends_,
// unpacked_ and statuses_, so a test can start an operation, wait for its end and then look at
// messages, files and requests.
class DirectDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The trailing slash matters, because tests append file names directly. The folder is not
    // created here; FolderFiles() gives an empty list as long as it does not exist.
    folder_ = dir_.path() + QStringLiteral("/DatanormDirekt1/");
    download_ = std::make_unique<TDirectDownload>(messages_, folder_);
    // Both end signals raise the same counter, so one wait serves checks and take-overs. The bool
    // is ignored; tests judge the result by messages and files.
    QObject::connect(download_.get(), &TDirectDownload::CheckEnded, [this](bool) { ++ends_; });
    QObject::connect(download_.get(), &TDirectDownload::TakenOver,
                     [this](const QStringList& files) {
                       ++ends_;
                       unpacked_ = files;
                     });
    QObject::connect(download_.get(), &TDirectDownload::StatusChanged,
                     [this](const QString& text) { statuses_ << text; });
    Supplier(server_.Url("/update"));
  }

  // May be called again within a test to replace the supplier, for instance with an empty link.
  void Supplier(const QByteArray& link) {
    direct::TDirectSupplier supplier;
    supplier.konto = QStringLiteral("70001");
    supplier.access.Downloadlink = QString::fromLatin1(link);
    supplier.access.Benutzer = QStringLiteral("kunde");
    supplier.password = QStringLiteral("Geheim9");
    download_->SetSupplier(supplier);
  }

  // Runs a check or take-over and waits for its end.
  bool Ended(bool started) {
    // The argument was evaluated before this line, so the operation is already under way when the
    // counter is read. The wait relies on the end signal arriving through the event loop; one sent
    // inside Check() or TakeOver() would already be in `before`, and the wait would run out.
    const int before = ends_;
    if (!started) return false;
    // Waits for the signal and for Busy() to drop, so the next step of a test does not meet an
    // operation still finishing.
    return ServeEventsUntil([&] { return ends_ > before && !download_->Busy(); }, 20000, 10);
  }
  // True means started and ended, not successful: a check answered with 404 returns true as well.
  // False means it did not start or the wait ran out.
  bool Check() { return Ended(download_->Check()); }
  bool TakeOver() { return Ended(download_->TakeOver()); }

  QStringList Texts() const {
    QStringList texts;
    for (const auto& m : messages_.Messages()) texts << m.text;
    return texts;
  }
  bool Said(const QString& part) const {
    for (const QString& t : Texts())
      if (t.contains(part)) return true;
    return false;
  }
  // Lists plain files by name and leaves out subfolders, so unpacked files in a folder of their
  // own do not appear.
  QStringList FolderFiles() const {
    return QDir(folder_).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
  }
  // Builds an answer in tag form from pairs of text and path, with one date for all links.
  // Changing just the date simulates newer files under the same names.
  QByteArray Tags(const QList<std::pair<QByteArray, QByteArray>>& links,
                  const QByteArray& date = "15.03.2026") {
    QByteArray answer = "<TITLE>Datanorm</TITLE>";
    for (const auto& [text, path] : links)
      answer += "<LINK><TEXT>" + text + "</TEXT><URL>" + server_.Url(path.constData()) +
                "</URL><DATUM>" + date + "</DATUM></LINK>";
    return answer;
  }
  // Needs a check beforehand, since that fills Files(); with an empty list it marks nothing.
  void MarkAll() {
    for (size_t i = 0; i < download_->Files().size(); ++i) download_->SetMarked(int(i), true);
  }
  int RequestsOf(const QByteArray& path) {
    int n = 0;
    for (const auto& r : server_.Requests()) n += r.path == path;
    return n;
  }

  LoopbackHttpServer server_;
  QTemporaryDir dir_;
  QString folder_;
  RecordingMessageService messages_;
  // Declared after messages_, which is handed to its constructor, and so destroyed before it.
  std::unique_ptr<TDirectDownload> download_;
  int ends_ = 0;
  QStringList unpacked_;
  QStringList statuses_;
};

TEST_F(DirectDownloadTest, ChecksInTagFormAndASecondCheckMarksNothing) {
  server_.Set("/update", 200, Tags({{"Artikel", "/A.ZIP"}, {"Setup", "/S.EXE"}}));
  ASSERT_TRUE(Check());
  EXPECT_TRUE(Said(QStringLiteral("Es wurden neue Datanormdaten gefunden!!!")));
  ASSERT_EQ(download_->Files().size(), 2u);
  // The first check reports new data but marks no file; marking is left to the user or, in these
  // tests, to MarkAll().
  EXPECT_EQ(download_->Files()[0].Update + download_->Files()[1].Update, 0);
  EXPECT_EQ(download_->Files()[1].DateiName, QStringLiteral("S.EXE"));
  EXPECT_TRUE(statuses_.last().startsWith(QStringLiteral("Empfangen: ")));
  // The temporary file is gone; the list is kept.
  EXPECT_EQ(FolderFiles(), QStringList{QStringLiteral("70001_LastUpdate.DAT")});

  // Without this the message of the first check would remain, and the exact comparison of all
  // texts would fail.
  messages_.Clear();
  ASSERT_TRUE(Check());
  EXPECT_EQ(Texts(),
            QStringList{QStringLiteral(
                "Es wurden keine neuen Datanormdaten auf dem Lieferantenserver gefunden.")});

  // Names and addresses stay the same and the date moves from 15.03. to 16.03.2026; that alone
  // must mark the file.
  server_.Set("/update", 200, Tags({{"Artikel", "/A.ZIP"}, {"Setup", "/S.EXE"}}, "16.03.2026"));
  ASSERT_TRUE(Check());
  EXPECT_EQ(download_->Files()[0].Update, 1);
}

TEST_F(DirectDownloadTest, ChecksInLineFormWithTheVersion) {
  // In line form the second line carries the version and a file line reads text;address;date, with
  // the date as eight digits: 15032026 is 15.03.2026.
  server_.Set(
      "/update", 200,
      "Datanorm\r\nStand 03/2026\r\n\r\n\r\nArtikel;" + server_.Url("/A.ZIP") + ";15032026\r\n");
  ASSERT_TRUE(Check());
  ASSERT_EQ(download_->Files().size(), 1u);
  // The version is shown in capitals, although the server sent "Stand".
  EXPECT_TRUE(Said(QStringLiteral("Version: STAND 03/2026")));
}

TEST_F(DirectDownloadTest, FailedChecks) {
  const struct {
    int status;
    QByteArray body;
    const char* message;
  } cases[] = {
      {404, "", "Updatedatei nicht gefunden!"},
      {500, "", "Zurzeit steht Datanorm DIREKT nicht zur Verfügung!"},
      {200, "<TITLE>Login fehlerhaft</TITLE>", "Die Updateinformationen können nicht verarbeitet"},
      {200, "irgendwas", "Die Updateinformationen können nicht verarbeitet"},
  };
  for (const auto& c : cases) {
    messages_.Clear();
    server_.Set("/update", c.status, c.body);
    // A failed check still runs to its end, so this holds in every case; the failure shows in the
    // message below.
    ASSERT_TRUE(Check());
    EXPECT_TRUE(Said(QString::fromUtf8(c.message))) << c.status << Texts().join('|').toStdString();
    // A failed check leaves neither the temporary file nor a list. The cases share one folder, so
    // a leftover from one would also show up in the next.
    EXPECT_TRUE(FolderFiles().isEmpty()) << FolderFiles().join(',').toStdString();
    EXPECT_TRUE(download_->Files().empty());
  }
  // statuses_ is not cleared between the cases, so the text of the first one is still there.
  EXPECT_TRUE(statuses_.contains(QStringLiteral("Gescheitert: 404 X")));

  Supplier({});
  EXPECT_FALSE(download_->Check());  // no Downloadlink: nothing happens
}

TEST_F(DirectDownloadTest, TakesOverArchivesAndStartsNoProgram) {
  const QByteArray zip = direct_test::Zip(
      dir_.path() + "/a.zip", {{"DATANORM.001", "V 281226"}, {"sub/DATANORM.WRG", "S;1"}});
  server_.Set("/A.ZIP", 200, zip);
  // The name ends in .EXE but the content holds an archive, so it must be unpacked like A.ZIP
  // instead of being run.
  server_.Set("/SETUP.EXE", 200,
              direct_test::SelfExtracting(
                  direct_test::Zip(dir_.path() + "/s.zip", {{"DATANORM.002", "V 2"}})));
  // Starts like a program and holds no archive: it is downloaded, but neither unpacked nor
  // started.
  server_.Set("/BAD.EXE", 200, "MZ kein Archiv");
  server_.Set("/x.zip.js", 200, "alert(1)");
  // Fixes the order used by the index checks below: 0 is A.ZIP, 1 SETUP.EXE, 2 BAD.EXE, 3 the
  // script. The discount entry has "-" instead of an address, so it can only lead to a hint.
  server_.Set("/update", 200,
              Tags({{"Artikel", "/A.ZIP"},
                    {"Setup", "/SETUP.EXE"},
                    {"Programm", "/BAD.EXE"},
                    {"Skript", "/x.zip.js"}}) +
                  "<LINK><TEXT>Rabattdaten</TEXT><URL>-</URL><DATUM>01.03.2026</DATUM></LINK>");
  ASSERT_TRUE(Check());
  MarkAll();
  messages_.Clear();
  ASSERT_TRUE(TakeOver());

  // The server would have answered with 200, so zero requests prove the file was turned down by
  // its name before any transfer.
  EXPECT_EQ(RequestsOf("/x.zip.js"), 0);
  EXPECT_TRUE(Said(QStringLiteral("Die Datei: x.zip.js konnte nicht geladen werden!")));
  EXPECT_TRUE(Said(QStringLiteral("Bitte laden Sie die Rabattdatei im Onlinesystem herunter")));
  EXPECT_TRUE(Said(QStringLiteral("Das Setup kann nicht gestartet werden!")));
  EXPECT_TRUE(Said(QStringLiteral("HINWEIS!\rDie Datei:\rA.ZIP\r")));
  EXPECT_TRUE(Said(download_->UnpackFolder()));
  const QString target = download_->UnpackFolder();
  // The order follows the file list and, within an archive, its entries: two files from A.ZIP,
  // then one from SETUP.EXE. Subfolders such as sub/ are kept.
  EXPECT_EQ(unpacked_, (QStringList{target + "DATANORM.001", target + "sub/DATANORM.WRG",
                                    target + "DATANORM.002"}));
  for (const QString& file : unpacked_) EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
  // The downloads themselves are gone, programs included.
  EXPECT_EQ(FolderFiles(), QStringList{QStringLiteral("70001_LastUpdate.DAT")});

  const auto& files = download_->Files();
  EXPECT_TRUE(files[0].Importiert.isValid());
  // MarkAll() had set the mark; a successful take-over clears it and sets the import date.
  EXPECT_EQ(files[0].Update, 0);
  EXPECT_TRUE(files[1].Importiert.isValid());
  EXPECT_FALSE(files[2].Importiert.isValid());
  // Reads the list back from disk, since a date kept just in memory would be lost for the next
  // check.
  const auto last = direct::ReadLastUpdate(folder_ + "70001_LastUpdate.DAT");
  ASSERT_TRUE(last);
  EXPECT_TRUE((*last)[0].Importiert.isValid());
  EXPECT_FALSE(Texts().join(u'|').contains(QStringLiteral("Geheim9")));
  EXPECT_FALSE(statuses_.join(u'|').contains(QStringLiteral("Geheim9")));

  // Only what this take-over unpacked is deleted.
  QFile other(target + "fremd.txt");
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  // Returns the number of files removed: the three unpacked above, while the foreign file beside
  // them stays.
  EXPECT_EQ(TDirectDownload::DeleteFiles(unpacked_), 3);
  EXPECT_TRUE(other.exists());
}

TEST_F(DirectDownloadTest, DuplicateNamesStopBeforeAnyTransfer) {
  // The names differ in case and come from different paths, yet they count as the same name.
  server_.Set("/update", 200, Tags({{"Artikel", "/d1/A.ZIP"}, {"Artikel neu", "/d2/a.zip"}}));
  ASSERT_TRUE(Check());
  MarkAll();
  const size_t before = server_.Requests().size();
  // Called directly and not through the helper, because a refused take-over has no end to wait
  // for.
  EXPECT_FALSE(download_->TakeOver());
  EXPECT_TRUE(Said(QStringLiteral(
      "Es ist schon eine Datei mit dem Dateinamen >a.zip< zur Übernahme gekennzeichnet!\r"
      "Gleichzeitige Übernahme nicht möglich!")));
  EXPECT_EQ(server_.Requests().size(), before);
}

TEST_F(DirectDownloadTest, AFirstFailedDownloadEndsTheTakeOver) {
  server_.Set("/update", 200, Tags({{"Artikel", "/A.ZIP"}, {"Setup", "/B.ZIP"}}));
  server_.Set("/A.ZIP", 403, "verboten");
  // This archive would load without trouble, so the missing request for it shows that the failure
  // of A.ZIP stopped the rest.
  server_.Set("/B.ZIP", 200, direct_test::Zip(dir_.path() + "/b.zip", {{"B", "b"}}));
  ASSERT_TRUE(Check());
  MarkAll();
  // The take-over still signals its end after the failure, with an empty file list.
  ASSERT_TRUE(TakeOver());
  EXPECT_TRUE(Said(QStringLiteral("Beim Download ist ein Fehler aufgetreten.")));
  EXPECT_EQ(RequestsOf("/B.ZIP"), 0);
  EXPECT_TRUE(unpacked_.isEmpty());
  EXPECT_TRUE(statuses_.contains(QStringLiteral("  Übertragung gescheitert: 403 X")));
  EXPECT_EQ(FolderFiles(), QStringList{QStringLiteral("70001_LastUpdate.DAT")});
}

TEST_F(DirectDownloadTest, AnAbortedCheckEndsAtOnceAndLeavesNothing) {
  server_.Set("/update", 200, Tags({{"Artikel", "/A.ZIP"}}), 3000);
  ASSERT_TRUE(download_->Check());
  // Waits until the request has reached the server, so Abort() hits a check in progress and not
  // one still to be sent.
  ASSERT_TRUE(ServeEventsUntil([this] { return !server_.Requests().empty(); }, 10000, 10));
  // Read before Abort(), so an end signalled inside that call is counted too.
  const int before = ends_;
  download_->Abort();
  ASSERT_TRUE(ServeEventsUntil([&] { return ends_ > before && !download_->Busy(); }, 2000, 10));
  EXPECT_TRUE(download_->Files().empty());
  EXPECT_TRUE(FolderFiles().isEmpty());
  // An abort is no error: unlike a failed check it shows no message.
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(DirectDownloadTest, NoTemporaryFileNoCheck) {
  // A plain file stands where a parent folder is needed, so the download folder cannot be created,
  // whatever rights the test runs with.
  QFile blocker(dir_.path() + "/Datei");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // A separate object with the unusable folder. It shares messages_, so Said() works, but its
  // signals are not connected to the fixture.
  TDirectDownload download(messages_, blocker.fileName() + "/DatanormDirekt1/");
  direct::TDirectSupplier supplier;
  supplier.konto = QStringLiteral("70001");
  supplier.access.Downloadlink = QString::fromLatin1(server_.Url("/update"));
  download.SetSupplier(supplier);
  EXPECT_FALSE(download.Check());
  EXPECT_TRUE(Said(QStringLiteral("Es konnte kein temporärer Dateiname reserviert")));
  // The temporary file is reserved before the network is used, so the server must not see a
  // request.
  EXPECT_TRUE(server_.Requests().empty());
}

TEST(DirectUnpack, NothingLeavesTheFolder) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/dl/Datanorm";
  ASSERT_TRUE(QDir().mkpath(folder));
  // A link already in the folder must not lead an entry out either.
  ASSERT_TRUE(QFile::link(dir.path(), folder + "/hinaus"));
  const QString zip = dir.path() + "/bad.zip";
  // Seven entries: six must be refused one by one, and "gut.txt" at the end shows that a refusal
  // does not stop the unpacking.
  direct_test::Zip(zip, {{"../x", "1"},
                         {"/etc/werkora-direct-test-x", "2"},
                         {"C:\\x", "3"},
                         {"sub/../../y", "4"},
                         {"verweis", dir.path().toUtf8(), true},
                         {"hinaus/z", "5"},
                         {"gut.txt", "6"}});
  const direct::TUnpackResult result = direct::UnpackArchive(zip, folder);
  // Refused entries do not make the file any less an archive; this flag just tells whether it
  // could be read as one.
  EXPECT_TRUE(result.archive);
  EXPECT_EQ(result.written, QStringList{folder + "/gut.txt"});
  EXPECT_EQ(result.refused.size(), 6);
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/dl/x"));
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/y"));
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/z"));
  EXPECT_FALSE(QFileInfo::exists("/etc/werkora-direct-test-x"));
  // exists() follows links, and the target dir.path() exists, so a link created under this name
  // would be noticed.
  EXPECT_FALSE(QFileInfo(folder + "/verweis").exists());

  const QString text = dir.path() + "/kein.zip";
  QFile plain(text);
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  // Begins with the signature of a ZIP entry but has no valid content after it, so the first bytes
  // alone must not pass for an archive.
  plain.write("PK\x03\x04 und dann nichts mehr");
  plain.close();
  EXPECT_FALSE(direct::UnpackArchive(text, folder).archive);
}

}  // namespace
