// The automatic update without windows: the version file's checks, the version comparison as
// numbers, the addresses, the query, the maker's signature, and whole runs against a loopback
// server in which every fault leaves nothing to start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrlQuery>

#include "LoopbackHttpServer.h"
#include "UpdateTestFiles.h"
#include "maintenance/core/UpdateClient.h"
#include "maintenance/core/UpdateSignature.h"
#include "maintenance/core/UpdateVersionFile.h"

namespace {

using namespace maintenance;
using update_test::File;
using update_test::VersionFile;

// Goes through a real file, because LoadVersionFile takes a path. The folder is deleted on return,
// so a caller can use nothing but what info holds. False means a refused file or a failed write;
// the "as made" case shows that the write itself works.
bool Load(const VersionFile& file, TUpdateVersionInfo& info) {
  QTemporaryDir dir;
  const QString name = dir.filePath("v.ini");
  return update_test::WriteAll(name, file.Text()) && LoadVersionFile(name, info);
}

// The baseline that the tests change in one place at a time, so everything not changed must pass
// the checks. Both bodies are 10 bytes long, which gives the total of 20 expected further down.
VersionFile Usable() {
  VersionFile v;
  v.downloadUrl = "https://update.example/get";
  v.files = {{"setup.sh", "#!/bin/sh\n", -1, {}}, {"data.bin", "0123456789", -1, {}}};
  return v;
}

TEST(UpdateVersionFile, UnsafeOrIncompleteFilesAreUnusable) {
  // Each row breaks one rule of an otherwise usable file. "SETUP.sh" counts as a repeat of
  // "setup.sh", so names are compared without regard to case, and "a\\b" is refused even where a
  // backslash is an ordinary character in a file name.
  struct Case {
    const char* what;
    std::function<void(VersionFile&)> change;
    bool usable;
  } cases[] = {
      {"as made", [](VersionFile&) {}, true},
      {"parent", [](VersionFile& v) { v.files[1].name = "../x"; }, false},
      {"absolute", [](VersionFile& v) { v.files[1].name = "/tmp/x"; }, false},
      {"backslash", [](VersionFile& v) { v.files[1].name = "a\\b"; }, false},
      {"dot dot", [](VersionFile& v) { v.files[1].name = ".."; }, false},
      {"setup not listed", [](VersionFile& v) { v.fileToRun = "other.sh"; }, false},
      {"setup listed with size 0", [](VersionFile& v) { v.files[0].size = 0; }, false},
      {"no hash", [](VersionFile& v) { v.files[1].sha = "-"; }, false},
      {"twice", [](VersionFile& v) { v.files[1].name = "SETUP.sh"; }, false},
      {"no download address", [](VersionFile& v) { v.downloadUrl.clear(); }, false},
      {"no main version", [](VersionFile& v) { v.main.clear(); }, false},
      {"huge note count",
       [](VersionFile& v) {
         // The lines are one character each, so it is their number and not their length that makes
         // the file unusable.
         for (int i = 0; i < 10001; ++i) v.notes << "x";
       },
       false},
  };
  for (const Case& c : cases) {
    // A fresh copy for each row; otherwise the first broken field would make the rows after it
    // unusable too.
    VersionFile v = Usable();
    c.change(v);
    TUpdateVersionInfo info;
    EXPECT_EQ(Load(v, info), c.usable) << c.what;
  }
}

TEST(UpdateVersionFile, EntryOfSizeZeroIsLeftOutOfListAndTotal) {
  VersionFile v = Usable();
  // Placed between the two real files, so that an entry wrongly kept would show up as Files[1],
  // where data.bin is expected.
  v.files.insert(v.files.begin() + 1, File{"empty.txt", "", 0, {}});
  v.notes = {"Erste Zeile", "Zweite Zeile"};
  TUpdateVersionInfo info;
  ASSERT_TRUE(Load(v, info));
  ASSERT_EQ(info.Files.size(), 2u);
  EXPECT_EQ(info.Files[1].Name, "data.bin");
  // 10 bytes of setup.sh plus 10 of data.bin; the empty entry adds nothing.
  EXPECT_EQ(info.TotalSize, 20);
  EXPECT_EQ(info.TextLines, QStringList({"Erste Zeile", "Zweite Zeile"}));
  // 20 bytes are far below a hundredth of a megabyte and still read "0.00 MB". The wording in
  // bytes is expected for a size of exactly 0.
  EXPECT_EQ(UpdateSizeText(info.TotalSize), "0.00 MB");
  // 3 * 1048576 / 2 is 1572864 without a remainder, which is one and a half times 1048576.
  EXPECT_EQ(UpdateSizeText(3 * 1048576 / 2), "1.50 MB");
  EXPECT_EQ(UpdateSizeText(0), "0 Bytes");
}

TEST(UpdateVersionFile, VersionsCompareAsNumbers) {
  struct Case {
    const char *running, *offered, *from, *main;
    TUpdateVerdict verdict;
  } cases[] = {
      {"9.1.5.0", "9.1.6.0", "9.1.0.0", "9.1", TUpdateVerdict::Newer},
      {"9.1.5.0", "9.1.6.0", "9.1.6.0", "9.1", TUpdateVerdict::NotFromThisOne},
      {"9.1.9.0", "9.1.10.0", "9.1.0.0", "9.1", TUpdateVerdict::Newer},
      {"9.1.9.0", "9.1.9.0", "9.1.0.0", "9.2", TUpdateVerdict::OtherMainVersion},
      {"9.1.9.0", "9.1.9.0", "9.1.0.0", "9.1", TUpdateVerdict::NotNewer},
      {"9.1.10.0", "9.1.9.0", "9.1.0.0", "9.1", TUpdateVerdict::NotNewer},
      // FROMVERSION's missing fields are the offered version's: "9.1" from 9.1.6.0 is 9.1.6.0.
      {"9.1.5.0", "9.1.6.0", "9.1", "9.1", TUpdateVerdict::NotFromThisOne},
      {"9.1.5.0", "9.1.x.0", "9.1.0.0", "9.1", TUpdateVerdict::NotNewer},
  };
  for (const Case& c : cases) {
    TUpdateVersionInfo info;
    info.Version = c.offered;
    info.FromVersion = c.from;
    info.MainVersion = c.main;
    // The last argument is the main version of the running program; the row's main is the one the
    // version file names.
    EXPECT_EQ(JudgeUpdate(info, c.running, "9.1"), c.verdict) << c.running << " " << c.offered;
  }
}

TEST(UpdateVersionFile, OnlyHttpsOrLoopback) {
  // Plain http passes for the loopback addresses of IPv4 and IPv6. "localhost.example" merely
  // begins like a loopback name and is another host, so the whole host has to be compared. A bare
  // file name has no scheme and is refused.
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://update.example/v.ini", true}, {"http://127.0.0.1:8080/v.ini", true},
      {"http://[::1]/v.ini", true},           {"http://update.example/v.ini", false},
      {"http://localhost.example/v", false},  {"ftp://update.example/v.ini", false},
      {"file:///etc/passwd", false},          {"v.ini", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAllowedUpdateAddress(c.url), c.allowed) << c.url;
}

TEST(UpdateVersionFile, QueryValuesAreEncodedAndScrambled) {
  // The name holds a blank, an umlaut and an "&", which unencoded would end the value early. The
  // version has blanks at both ends, to show that they are trimmed.
  const QString url = DownloadLocationUrl("https://u.example/get.php", "Müller & Söhne", "a+b@x.de",
                                          " 9.1.5.0 ", "Divuzuvu");
  // Taken fully encoded, so that the split into items sees the real separators and not the "&"
  // inside the name, which is decoded when its value is read.
  const QUrlQuery query(QUrl(url).query(QUrl::FullyEncoded));
  EXPECT_EQ(query.queryItemValue("Name", QUrl::FullyDecoded), "Müller & Söhne");
  EXPECT_EQ(query.queryItemValue("Email", QUrl::FullyDecoded), "a+b@x.de");
  // The expected value is made from the version without blanks. Scrambling leaves blanks as they
  // are, so a version that was not trimmed would differ here.
  EXPECT_EQ(query.queryItemValue("Dversion"), ScrambleUpdateParameter("9.1.5.0"));
  EXPECT_EQ(query.queryItemValue("From"), ScrambleUpdateParameter("Divuzuvu"));

  // One to one over letters and digits, onto letters and digits; the rest unchanged.
  const QString all = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const QString scrambled = ScrambleUpdateParameter(all);
  EXPECT_NE(scrambled, all);
  // Each of the 62 characters turning up exactly once means that no two of them share a result, so
  // different values stay different.
  for (QChar c : all) EXPECT_EQ(scrambled.count(c), 1) << QString(c).toStdString();
  // The dot is among the unchanged characters, so a scrambled version number keeps its four
  // fields.
  EXPECT_EQ(ScrambleUpdateParameter(".-ä "), ".-ä ");
}

TEST(UpdateSignature, OnlyTheMakersSignatureOverTheSameBytesHolds) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir().mkpath(dir.filePath("a")) && QDir().mkpath(dir.filePath("b")));
  // Two complete keys: b is as valid as a but did not sign, so a refusal with b comes from the key
  // not matching and not from a broken one.
  update_test::MakerKey a(dir.filePath("a")), b(dir.filePath("b"));
  ASSERT_TRUE(a.Ok() && b.Ok());
  const QByteArray data = "[MAIN]\r\nVERSION=9.1.6.0\r\n";
  const QByteArray sig = a.Sign(data);
  // Asserted first because left(63) below is meant to be exactly one byte short.
  ASSERT_EQ(sig.size(), 64);
  EXPECT_TRUE(IsUpdatePublicKey(a.PublicPem()));
  // The PEM frame is right but holds no key, so the check has to read the content and not just the
  // BEGIN and END lines.
  EXPECT_FALSE(IsUpdatePublicKey("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"));
  EXPECT_TRUE(VerifyUpdateSignature(data, sig, a.PublicPem()));
  // One blank at the end is enough: the signature covers the exact bytes, and a text that means
  // the same does not pass.
  EXPECT_FALSE(VerifyUpdateSignature(data + " ", sig, a.PublicPem()));
  EXPECT_FALSE(VerifyUpdateSignature(data, sig, b.PublicPem()));
  EXPECT_FALSE(VerifyUpdateSignature(data, sig.left(63), a.PublicPem()));
  EXPECT_FALSE(VerifyUpdateSignature(data, {}, a.PublicPem()));
}

// A maker's server on the loopback interface with a version file, its signature, the script's
// answer and the update's files.
class UpdateRunTest : public ::testing::Test {
 public:
  // Lays out the chain that a run follows: the version file names /get, the answer of /get names
  // /files/, and the files lie below that in autoupdate/. A fatal failure here keeps the test body
  // from running, so the tests may use maker_ and client_ unchecked.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("maker")));
    maker_ = std::make_unique<update_test::MakerKey>(dir_.filePath("maker"));
    ASSERT_TRUE(maker_->Ok());
    setup_.VersionUrl = server_.Url("/v.ini");
    setup_.DownloadPage = server_.Url("/page");
    setup_.PublicKeyPem = maker_->PublicPem();
    version_ = Usable();
    version_.downloadUrl = server_.Url("/get");
    server_.Set("/get", 200, "[WRUPDATE]\r\nURL=" + server_.Url("/files/") + "\r\n");
    http_ = MakeCurlFeedClient();
    client_ = std::make_unique<TUpdateClient>(*http_, setup_, UpdateFolderOf(dir_.path()));
  }
  // Publishes the version file, signed, and the files with their bodies.
  void Publish() {
    // Made once and used twice, so the bytes served are the bytes signed. A test that changes
    // version_ has to publish again before the server shows it.
    const QByteArray text = version_.Text();
    server_.Set("/v.ini", 200, text);
    server_.Set("/v.ini.sig", 200, maker_->Sign(text));
    for (const File& f : version_.files)
      server_.Set(("/files/autoupdate/" + f.name).toStdString(), 200, f.body);
  }
  // The whole run up to the named setup; the step that ended it.
  TUpdateStep Run(QString& setupPath, const TUpdateTransfer& transfer = {}) {
    // The three requests depend on each other: the version file gives the address to ask, the
    // answer gives the base address, and the download needs both. Each step but Ok ends the run at
    // once.
    TUpdateVersionInfo info;
    TUpdateStep step = client_->FetchVersionInfo(transfer, info);
    if (step != TUpdateStep::Ok) return step;
    QString base;
    step = client_->RequestDownloadLocation(
        transfer, DownloadLocationUrl(info.DownloadUrl, "Firma", "a@b.de", "9.1.5.0", "Divuzuvu"),
        base);
    if (step != TUpdateStep::Ok) return step;
    step = client_->DownloadFiles(transfer, info, base);
    if (step != TUpdateStep::Ok) return step;
    // Reached after three Ok steps. On each earlier return setupPath stays as the caller passed
    // it, which is why the fault tests can check that it is empty.
    setupPath = client_->PrepareSetup(info);
    return step;
  }
  // Lists folders as well as files, so a leftover of either kind is seen. The names come sorted,
  // and a folder that does not exist gives an empty list, just as an emptied one does.
  QStringList UpdateFolderFiles() const {
    return QDir(UpdateFolderOf(dir_.path()))
        .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
  }

  QTemporaryDir dir_;
  ticker_test::LoopbackHttpServer server_;
  std::unique_ptr<update_test::MakerKey> maker_;
  TUpdateSetup setup_;
  VersionFile version_;
  // Declared before client_, so that on destruction the client goes first, while the HTTP client
  // it was given still exists.
  std::unique_ptr<TFeedHttpClient> http_;
  std::unique_ptr<TUpdateClient> client_;
};

TEST_F(UpdateRunTest, CompleteDownloadNamesTheExecutableSetupAndEmptiedTheFolderFirst) {
  // A folder and a file are planted, since removing files alone would leave the folder in the
  // listing at the end.
  ASSERT_TRUE(QDir().mkpath(dir_.filePath("update/old")));
  ASSERT_TRUE(update_test::WriteAll(dir_.filePath("update/stale.exe"), "x"));
  Publish();
  QString setup;
  std::vector<int> numbers;
  TUpdateTransfer transfer;
  transfer.FileStarted = [&](int n, int count, const TUpdateFileEntry&) {
    // Packs both numbers into one: file 1 of 2 becomes 12 and file 2 of 2 becomes 22. The expected
    // list thus checks the count, the order and that numbering starts at 1.
    numbers.push_back(n * 10 + count);
  };
  ASSERT_EQ(Run(setup, transfer), TUpdateStep::Ok);
  EXPECT_EQ(setup, UpdateFolderOf(dir_.path()) + "setup.sh");
  // An HTTP answer carries no file permissions, so the right to execute must have been set after
  // the download.
  EXPECT_TRUE(QFileInfo(setup).isExecutable());
  EXPECT_EQ(numbers, std::vector<int>({12, 22}));
  EXPECT_EQ(UpdateFolderFiles(), QStringList({"data.bin", "setup.sh"}));
  // The script got the query, encoded.
  bool asked = false;
  // The comparison stops after "Dversion=", because what follows is scrambled. The "@" has to
  // arrive as %40.
  for (const auto& r : server_.Requests())
    if (r.path.startsWith("/get?Name=Firma&Email=a%40b.de&Dversion=")) asked = true;
  EXPECT_TRUE(asked);
}

TEST_F(UpdateRunTest, EveryFaultEndsBeforeTheSetupWithNothingLeft) {
  // Failed stands here for an answer that does not come or a file that does not match its entry,
  // Unusable for content that arrived but cannot be accepted. The bad signature case adds just a
  // line end to the text, and "0123456780" has the right length, so the hash alone can tell it
  // apart.
  struct Case {
    const char* what;
    // Gets the fixture by its own type, for which the members must be public: a test is a derived
    // class and could not reach protected ones through a reference to the base.
    std::function<void(UpdateRunTest&)> spoil;  // after publishing
    TUpdateStep step;
  } cases[] = {
      {"version file 404", [](UpdateRunTest& t) { t.server_.Set("/v.ini", 404, "no"); },
       TUpdateStep::Failed},
      {"no signature", [](UpdateRunTest& t) { t.server_.Set("/v.ini.sig", 404, "no"); },
       TUpdateStep::Failed},
      {"bad signature",
       [](UpdateRunTest& t) { t.server_.Set("/v.ini", 200, t.version_.Text() + "\r\n"); },
       TUpdateStep::Unusable},
      {"file one byte short",
       [](UpdateRunTest& t) { t.server_.Set("/files/autoupdate/data.bin", 200, "012345678"); },
       TUpdateStep::Failed},
      {"file changed, same size",
       [](UpdateRunTest& t) { t.server_.Set("/files/autoupdate/data.bin", 200, "0123456780"); },
       TUpdateStep::Failed},
      {"file missing",
       [](UpdateRunTest& t) { t.server_.Set("/files/autoupdate/data.bin", 404, "no"); },
       TUpdateStep::Failed},
      {"download address with a blank",
       [](UpdateRunTest& t) { t.server_.Set("/get", 200, "[WRUPDATE]\r\nURL=http://a b/\r\n"); },
       TUpdateStep::Refused},
      {"answer without URL", [](UpdateRunTest& t) { t.server_.Set("/get", 200, "[WRUPDATE]\r\n"); },
       TUpdateStep::Unusable},
      {"download folder over plain http",
       [](UpdateRunTest& t) {
         // A well-formed address, but neither https nor loopback: the rule for addresses holds for
         // the folder named in the answer too.
         t.server_.Set("/get", 200, "[WRUPDATE]\r\nURL=http://update.example/\r\n");
       },
       TUpdateStep::Unusable},
  };
  for (const Case& c : cases) {
    // Restores the version file, its signature and the files, but not /get, which SetUp alone
    // fills. The rows that change /get therefore stand last, and each sets it anew; a row added
    // after them must do the same.
    Publish();
    c.spoil(*this);
    QString setup;
    EXPECT_EQ(Run(setup), c.step) << c.what;
    EXPECT_TRUE(setup.isEmpty()) << c.what;
    // setup.sh comes first in the list and is already complete when data.bin fails, so an empty
    // folder shows that finished files are removed too.
    EXPECT_EQ(UpdateFolderFiles(), QStringList()) << c.what;
  }
}

TEST_F(UpdateRunTest, CancelledDownloadFails) {
  Publish();
  server_.Set("/files/autoupdate/data.bin", 200, "0123456789", 5000);
  bool cancel = false;
  TUpdateTransfer transfer;
  transfer.Cancelled = [&] { return cancel; };
  // Becomes true when file 2 starts. The next status message then sets cancel, and the "cancel ||"
  // keeps it set whatever is reported later.
  bool second = false;
  transfer.FileStarted = [&](int n, int, const TUpdateFileEntry&) { second = n == 2; };
  // Cancelled while the second file is being asked for, as "Abbrechen" would.
  transfer.Status = [&](const QString&) { cancel = cancel || second; };
  QString setup;
  // A cancelled run has no step of its own; the caller sees Failed, as with a broken download.
  EXPECT_EQ(Run(setup, transfer), TUpdateStep::Failed);
  EXPECT_TRUE(setup.isEmpty());
  EXPECT_EQ(UpdateFolderFiles(), QStringList());
}

}  // namespace
