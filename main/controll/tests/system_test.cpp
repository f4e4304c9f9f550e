// Folders, firm paths and the hand-over of a mail to the desktop's mail program.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "Controll.h"
#include "CurrentMessages.h"
#include "MessageService.h"
#include "WinPath.h"

namespace {

// Only kinds 2 and 3 give a folder, and just the first ends in a slash, so a caller that appends a
// file name has to tell them apart. The other numbers tried, also the negative one, give an empty
// text.
TEST(System, GetWinDir) {
  EXPECT_EQ(TForm_Controll::GetWinDir(2), QDir::tempPath() + "/");
  EXPECT_EQ(TForm_Controll::GetWinDir(3), QDir::currentPath());
  for (int kind : {0, 1, 4, -1}) EXPECT_TRUE(TForm_Controll::GetWinDir(kind).isEmpty()) << kind;
}

// The folders are made in lower case and set in upper case, so the lookup must find the spelling
// on disk. A path without a drive hangs below RootDir, and one with a drive letter goes through
// the drive map.
TEST(System, GetFirmPath) {
  QTemporaryDir root;
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("data/doc")));
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("docs")));
  SetDriveMap({{u'D', root.path()}});
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
  TControllEnvironment environment;
  environment.RootDir = root.path() + "/";
  controll.SetEnvironment(environment);
  TControllFirmSettings firm;
  firm.FirmPaths[0] = QStringLiteral("DATA\\DOC\\");
  firm.FirmPaths[1] = QStringLiteral("D:\\DOCS\\");
  firm.FirmPaths[2] = QStringLiteral("E:\\DOCS\\");
  firm.FirmPaths[3] = root.path() + "/DOCS/";
  firm.FirmPaths[10] = QStringLiteral("Formulare\\");
  controll.SetFirmSettings(firm);
  struct Case {
    int n;
    QString expected;
  };
  const QString r = root.path();
  // The number counts from one: 1 reads FirmPaths[0] and 11 reads FirmPaths[10]. Entry 5 was never
  // set and gives the root itself, 0 and 12 lie outside and give an empty text. Formulare does not
  // exist on disk and keeps its spelling.
  const Case cases[] = {
      {1, r + "/data/doc/"}, {2, r + "/docs/"}, {3, "E:/DOCS/"},  // no folder for E:
      {4, r + "/docs/"},     {5, r + "/"},      {11, r + "/Formulare/"}, {0, ""}, {12, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(controll.GetFirmPath(c.n), c.expected) << c.n;
  // The map outlives the test, so it is emptied for those that follow. A failed EXPECT above still
  // lets control reach this line.
  SetDriveMap({});
}

// Each test gets its own folder and a recorder in place of the message service. Send() runs a real
// child process, a script from FakeProgram(), whose arguments RecordedArguments() reads back from
// that folder.
class MailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto recorder = std::make_unique<RecordingMessageService>();
    // The plain pointer is taken before the move, which leaves recorder empty.
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
    // Blanks and a semicolon in the name would break it apart in a shell; it has to arrive as one
    // argument.
    attachment_ = dir_.filePath(QStringLiteral("Angebot 1; rm -rf.pdf"));
    QFile f(attachment_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF");
  }
  void TearDown() override { SetMessageService(nullptr); }

  // A mail program that records its arguments, one per NUL, and ends with exitCode.
  QString FakeProgram(int exitCode, bool linger = false) {
    // Exit code and linger are part of the name, so one test can hold several scripts: 4 without
    // linger gives fake-mail-40.
    const QString path = dir_.filePath(QStringLiteral("fake-mail-%1%2").arg(exitCode).arg(linger));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The script writes beside itself, found through $0, and so needs no path from the test. The
    // arguments are written before the sleep, so they are there even while the program still runs.
    f.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$(dirname \"$0\")/args\"\n");
    if (linger) f.write("sleep 2\n");
    f.write("exit " + QByteArray::number(exitCode) + "\n");
    // Closed before use: the text must be on disk, and Linux does not start a file that is open
    // for writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
  QStringList RecordedArguments() const {
    QFile f(dir_.filePath(QStringLiteral("args")));
    // A missing file means that no script ran, which FailuresAreReported relies on.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList args = QString::fromUtf8(f.readAll()).split(QChar(0));
    // The last argument also ends with a NUL, so the split leaves an empty piece behind it: a NUL
    // b NUL gives a, b and an empty text.
    args.removeLast();
    return args;
  }
  int Send(const QString& program, const QString& address, const QString& attachment2 = {},
           int waitMs = 5000) {
    CurrentMessages currentMessages;
    TForm_Controll controll{currentMessages};
    TControllEnvironment environment;
    environment.MailProgram = program;
    environment.MailWaitMs = waitMs;
    controll.SetEnvironment(environment);
    return controll.SendMapiMail(QStringLiteral("Angebot \"12\" $(id)"),
                                 QStringLiteral("Guten Tag,\nanbei das Angebot."),
                                 QStringLiteral("Firma"), QStringLiteral("info@firma.de"),
                                 QStringLiteral("Kunde"), address, attachment_, attachment2, true);
  }

  QTemporaryDir dir_;
  QString attachment_;
  // Borrowed from the message service, valid from SetUp() until TearDown() replaces the service.
  RecordingMessageService* messages_ = nullptr;
};

TEST_F(MailTest, ArgumentsGoAsAListWithoutShell) {
  EXPECT_EQ(Send(FakeProgram(0), QStringLiteral(" kunde@example.de ")), 0);
  EXPECT_EQ(RecordedArguments(), (QStringList{"--utf8", "--subject", "Angebot \"12\" $(id)",
                                              "--body", "Guten Tag,\nanbei das Angebot.",
                                              "--attach", attachment_, "kunde@example.de"}));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Information);
  EXPECT_EQ(messages_->Messages()[0].text,
            QString::fromUtf8("Erfolgreich übergeben! (überprüfen Sie den Postausgang!)"));
}

TEST_F(MailTest, FailuresAreReported) {
  struct Case {
    QString program;
    QString address;
    QString attachment2;
    int result;
    const char* messageStart;
  };
  // The results tell the stages apart: 2 the program ended with an error code, 1 it could not be
  // started, 11 an attachment is missing, 21 the address is refused. An address with leading
  // dashes would look like an option to the mail program.
  const Case cases[] = {
      {FakeProgram(4), "a@b.de", "", 2, "Das E-Mail-Programm"},
      {dir_.filePath("no-such-program"), "a@b.de", "", 1, "Das E-Mail-Programm"},
      {FakeProgram(0), "a@b.de", dir_.filePath("missing.pdf"), 11,
       "Datei zum versenden nicht gefunden"},
      {FakeProgram(0), "", "", 21, "Emailadresse nicht angegeben!)"},
      {FakeProgram(0), "--attach=/etc/passwd", "", 21, "Emailadresse"},
      {FakeProgram(0), "a b@c.de", "", 21, "Emailadresse"},
      {FakeProgram(0), "kein-at", "", 21, "Emailadresse"},
  };
  for (const Case& c : cases) {
    // Both traces of the case before must go: the message count is per case, and the scripts share
    // one args file.
    messages_->Clear();
    QFile::remove(dir_.filePath(QStringLiteral("args")));
    EXPECT_EQ(Send(c.program, c.address, c.attachment2), c.result) << c.address.toStdString();
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
    EXPECT_TRUE(messages_->Messages()[0].text.startsWith(QString::fromUtf8(c.messageStart)))
        << messages_->Messages()[0].text.toStdString();
    if (c.result != 2) {
      EXPECT_TRUE(RecordedArguments().isEmpty()) << "nothing was started";
    }
  }
}

TEST_F(MailTest, WithoutAMailProgramNothingPretendsSuccess) {
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", dir_.path().toLocal8Bit());  // no xdg-email there
  EXPECT_EQ(Send(QString(), QStringLiteral("a@b.de")), 1);
  // Put back before the ASSERT, which would leave the function on failure and keep the changed
  // PATH for the whole process.
  qputenv("PATH", path);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].text.contains(QLatin1String("xdg-email")));
}

// The script sleeps two seconds but the wait is 200 ms, so its exit code is not known when Send()
// returns 0.
TEST_F(MailTest, AComposerStillOpenCountsAsHandedOver) {
  EXPECT_EQ(Send(FakeProgram(0, /*linger*/ true), QStringLiteral("a@b.de"), {}, 200), 0);
  EXPECT_EQ(messages_->Messages().at(0).kind, MessageKind::Information);
}

}  // namespace
