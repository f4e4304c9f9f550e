// The internal mail: file names and folders of stored memos (hostile senders included), the
// mail file, the arrival of a memo, and the mail dialog's flows on the offscreen platform.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include "FolderTest.h"
#include "MailController.h"
#include "MailFile.h"
#include "MailMessenger.h"
#include "MessageService.h"
#include "NewMailDialog.h"

namespace {

// The bar turns into a blank, and with the blanks around it three stand in the name. Dots, slashes
// and colons of the time become underscores, while its blanks stay: "5/3/24 2:07:09 PM" gives
// "5_3_24 2_07_09 PM". Both date styles must work because the time arrives as text in the sender's
// format.
TEST(MailFileName, TheTimeAndTheBarBecomeUnderscoresAndBlanks) {
  EXPECT_EQ(MailFileName(QStringLiteral("anna | PC-BUERO"), QStringLiteral("05.03.2024 14:07:09")),
            QStringLiteral("anna   PC-BUERO 05_03_2024 14_07_09.WRM"));
  EXPECT_EQ(MailFileName(QStringLiteral("Jürgen | Werkstatt"), QStringLiteral("5/3/24 2:07:09 PM")),
            QStringLiteral("Jürgen   Werkstatt 5_3_24 2_07_09 PM.WRM"));
}

TEST(MailFileName, NothingASenderSendsCanNameAPath) {
  // The NUL is joined in as a QChar so that it really sits in the middle of the string and does
  // not end it.
  const QString nul = QStringLiteral("x") + QChar(0) + QStringLiteral("y");
  // The origins cover both kinds of path separator, a drive-independent absolute path, control
  // characters, a name far over the length limit, names made only of dots and an empty one.
  const QString hostile[] = {
      QStringLiteral("../../../etc/cron.d/evil"),
      QStringLiteral("..\\..\\windows"),
      QStringLiteral("/etc/passwd"),
      nul,
      QStringLiteral("a\r\nb"),
      QString(5000, u'A'),
      QStringLiteral(".."),
      QString(),
      QStringLiteral("~root"),
      QStringLiteral("$(rm -rf)"),
  };
  for (const QString& origin : hostile) {
    // The time is unusable as well, so neither half of the name can be relied on to supply
    // harmless characters.
    const QString name = MailFileName(origin, QStringLiteral("../.."));
    SCOPED_TRACE(name.left(60).toStdString());
    EXPECT_TRUE(name.endsWith(QStringLiteral(".WRM")));
    // The 4 is the length of ".WRM"; the limit itself applies to the base name without the
    // extension.
    EXPECT_LE(name.size(), kMaxMailBaseName + 4);
    const QString base = name.chopped(4);
    EXPECT_FALSE(base.contains(u'/'));
    EXPECT_FALSE(base.contains(u'\\'));
    EXPECT_FALSE(base.contains(u'.'));
    EXPECT_FALSE(base.contains(QChar(0)));
    EXPECT_FALSE(base.contains(u'\n'));
    // Replacing characters must not leave a blank base, not even for the empty origin.
    EXPECT_FALSE(base.trimmed().isEmpty());
  }
}

// A dot inside a user name is kept, as in "M.Meier", and a missing slash after the exchange folder
// is added. Only names that would change the folder level are altered.
TEST(MailFolder, TheUserNameIsOneFolder) {
  EXPECT_EQ(MailFolder(QStringLiteral("X:/AUSTAUSCH/"), QStringLiteral("anna")),
            QStringLiteral("X:/AUSTAUSCH/MAIL/anna/"));
  EXPECT_EQ(MailFolder(QStringLiteral("/srv/tausch"), QStringLiteral("M.Meier")),
            QStringLiteral("/srv/tausch/MAIL/M.Meier/"));
  for (const char* user : {"..", "../x", "a/b", "", "."}) {
    const QString folder = MailFolder(QStringLiteral("/srv/t/"), QString::fromLatin1(user));
    EXPECT_TRUE(folder.startsWith(QStringLiteral("/srv/t/MAIL/"))) << user;
    // "/srv/t/MAIL/" has 12 characters, so mid(12) leaves the user's part and chopped(1) drops the
    // closing slash. For "../x" the remainder must hold no further slash, which keeps it one
    // folder deep.
    const QString rest = folder.mid(12).chopped(1);
    EXPECT_FALSE(rest.contains(u'/')) << user;
    EXPECT_NE(rest, QStringLiteral("..")) << user;
    EXPECT_NE(rest, QStringLiteral(".")) << user;
  }
}

// A messenger with stations the test names; memos sent are kept.
class FakeMessenger : public TMailMessenger {
 public:
  // Stations have the form "user | computer", the same form a memo carries as its sender;
  // answering depends on the two being comparable.
  QStringList stations = {QStringLiteral("anna | PC1"), QStringLiteral("bernd | PC2")};
  // Station and lines of each memo in sending order; the first line is the subject.
  std::vector<std::pair<QString, QStringList>> sent;
  // Kept so that a test can announce a changed station list by calling it. An empty function means
  // that nobody is registered at the moment.
  std::function<void()> handler;
  QStringList OnlineStations() const override { return stations; }
  void SendMemo(const QString& station, const QStringList& lines) override {
    sent.push_back({station, lines});
  }
  void SetUserListChanged(std::function<void()> h) override { handler = std::move(h); }
};

class Mail : public comms_test::FolderTest {
 protected:
  // A failed ASSERT in the base SetUp only returns from that function, so it has to be checked
  // here before dir_ is used.
  void SetUp() override {
    FolderTest::SetUp();
    if (HasFatalFailure()) return;
    controller_.Settings.IntMail = true;
    // The folder is only named, not made. Storing the first memo creates tausch/MAIL/carla/, and
    // one test puts a file in its place to make that fail.
    controller_.Settings.Pfad23 = dir_.path() + QStringLiteral("/tausch/");
    controller_.Settings.Pfad22 = dir_.path() + QStringLiteral("/sound/");
    controller_.Settings.UserName = QStringLiteral("carla");
  }
  // Returns paths relative to root, which must end with a slash or the results would begin with
  // one. They are sorted because the directory iterator promises no order.
  QStringList FilesBelow(const QString& root) const {
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next().mid(root.size());
    files.sort();
    return files;
  }

  // Declared before the controller, which holds a pointer to it, so it is built first and
  // destroyed last.
  FakeMessenger messenger_;
  TMailController controller_{&messenger_, nullptr};
};

TEST_F(Mail, AnArrivingMemoIsAnnouncedAndStoredInTheUsersFolder) {
  QDir().mkpath(controller_.Settings.Pfad22);
  // An empty file is enough: PlaySound is replaced below, so only the presence and path of the
  // wave file matter.
  QFile wave(controller_.Settings.Pfad22 + QStringLiteral("IMail.wav"));
  ASSERT_TRUE(wave.open(QIODevice::WriteOnly));
  wave.close();
  QStringList played;
  controller_.PlaySound = [&](const QString& f) { played << f; };
  ASSERT_TRUE(controller_.NewMemo(QStringLiteral("anna | PC1"),
                                  QStringLiteral("05.03.2024 14:07:09"),
                                  {QStringLiteral("Termin"), QStringLiteral("Morgen 8 Uhr"),
                                   QStringLiteral("Baustelle Nord")}));
  EXPECT_EQ(played, QStringList{wave.fileName()});
  EXPECT_EQ(controller_.Panel()->toPlainText(),
            QStringLiteral("Nachricht!\nanna | PC1\n05.03.2024 14:07:09"));
  const QString file =
      controller_.MailFolder() + QStringLiteral("anna   PC1 05_03_2024 14_07_09.WRM");
  QFile stored(file);
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  // This is the stored format: sender, time, subject, then the text, one entry per line, each
  // ended by CR LF. The bar survives here although the file name loses it, so the sender can be
  // read back unchanged.
  EXPECT_EQ(stored.readAll(),
            "anna | PC1\r\n05.03.2024 14:07:09\r\nTermin\r\nMorgen 8 Uhr\r\nBaustelle Nord\r\n");
  TMailFile mail;
  ASSERT_TRUE(ReadMailFile(file, mail));
  EXPECT_EQ(mail.Subject, QStringLiteral("Termin"));
  // ReadMailFile takes the third line as the subject and the lines from the fourth on as the text.
  EXPECT_EQ(mail.Text, (QStringList{"Morgen 8 Uhr", "Baustelle Nord"}));
}

TEST_F(Mail, AHostileSenderWritesOnlyIntoTheMailFolder) {
  const QString root = dir_.path() + u'/';
  // The origins climb out of the folder, name an absolute path, hide a path behind a NUL or exceed
  // the name length. The time used with them holds a line break and a path of its own.
  const QString origins[] = {QStringLiteral("../../evil | x"), QStringLiteral("/tmp/evil"),
                             QStringLiteral("a") + QChar(0) + QStringLiteral("/../b"),
                             QString(1000, u'z')};
  for (const QString& origin : origins)
    ASSERT_TRUE(controller_.NewMemo(origin, QStringLiteral("1.1.2024 1:00:00\n../x"),
                                    {QStringLiteral("s"), QStringLiteral("t")}));
  const QStringList files = FilesBelow(root);
  // Four memos must give four files anywhere below the temporary folder. Searching from its root,
  // and not from the mail folder, is what would reveal a file written elsewhere inside it.
  ASSERT_EQ(files.size(), 4);
  for (const QString& f : files) {
    EXPECT_TRUE(f.startsWith(QStringLiteral("tausch/MAIL/carla/"))) << f.toStdString();
    // Three slashes are those of "tausch/MAIL/carla/"; a fourth would mean that a sender had made
    // a subfolder.
    EXPECT_EQ(f.count(u'/'), 3) << f.toStdString();
  }
  // The time's line break does not shift the subject.
  TMailFile mail;
  // Any of the four files would do, since they share subject and text. Had the break in the time
  // been stored, "../x" would be the third line and be read as the subject.
  ASSERT_TRUE(ReadMailFile(root + files[0], mail));
  EXPECT_EQ(mail.Subject, QStringLiteral("s"));
}

TEST_F(Mail, AFolderThatCannotBeMadeIsReported) {
  // A plain file named like the exchange folder makes creating the folders below it fail on any
  // platform, without touching permissions.
  QFile blocker(dir_.path() + QStringLiteral("/tausch"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
  blocker.close();
  // NewMemo reports the failure by its result and by one message that names the folder it could
  // not make.
  EXPECT_FALSE(controller_.NewMemo(QStringLiteral("anna | PC1"), QStringLiteral("t"),
                                   {QStringLiteral("s")}));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, QStringLiteral("MAIL - Verzeichnis: ") +
                                               controller_.MailFolder() +
                                               QStringLiteral(" kann nicht erstellt werden!"));
}

TEST_F(Mail, TheInboxListsNewestNamesFirstAndShowsTheSelectedMail) {
  controller_.NewMemo(QStringLiteral("anna | PC1"), QStringLiteral("01.03.2024 10:00:00"),
                      {QStringLiteral("Alt"), QStringLiteral("alter Text")});
  controller_.NewMemo(QStringLiteral("bernd | PC2"), QStringLiteral("02.03.2024 10:00:00"),
                      {QStringLiteral("Nur Betreff")});
  // The capital B is deliberate: the inbox has to sort without regard to case. By character code
  // "B" comes before "a", and this newest mail would land at the bottom.
  controller_.NewMemo(
      QStringLiteral("Bernd | PC2"), QStringLiteral("03.03.2024 10:00:00"),
      {QStringLiteral("Neu"), QStringLiteral("Zeile 1"), QStringLiteral("Zeile 2")});
  // The expectations sit in a callback, so without this flag the test would pass even if the
  // dialog were not opened.
  bool ran = false;
  // Replaces the modal run of the dialog. An ASSERT failing in here leaves only the callback, not
  // the test.
  controller_.ExecDialog = [&](TNewMailDialog& d) {
    ran = true;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Internes Mail schreiben"));
    EXPECT_EQ(d.Mode(), 'R');
    ASSERT_EQ(d.InboxBox()->count(), 3);
    // The order is by file name, descending: the sender decides first and the time only among
    // mails of one sender. That puts both mails of bernd before the one of anna, the later of them
    // on top.
    EXPECT_EQ(d.InboxBox()->itemText(0), QStringLiteral("Bernd   PC2 03_03_2024 10_00_00.WRM"));
    EXPECT_EQ(d.InboxBox()->itemText(1), QStringLiteral("bernd   PC2 02_03_2024 10_00_00.WRM"));
    EXPECT_EQ(d.InboxBox()->itemText(2), QStringLiteral("anna   PC1 01_03_2024 10_00_00.WRM"));
    // The sender comes from the file's first line and so still has its bar, unlike the name in the
    // list.
    EXPECT_EQ(d.SenderEdit()->text(), QStringLiteral("Bernd | PC2"));
    EXPECT_EQ(d.ReceivedSubjectEdit()->text(), QStringLiteral("Neu"));
    EXPECT_EQ(d.ReceivedText()->toPlainText(), QStringLiteral("Zeile 1\nZeile 2"));
    EXPECT_EQ(d.ReceivedEdit()->text(), QStringLiteral("03.03.2024 10:00:00"));
    EXPECT_FALSE(d.AnswerButton()->isHidden());
    EXPECT_FALSE(d.DeleteButton()->isHidden());
    // Three lines only: subject and no text, no answer, no delete.
    d.InboxBox()->setCurrentIndex(1);
    EXPECT_EQ(d.ReceivedSubjectEdit()->text(), QStringLiteral("Nur Betreff"));
    EXPECT_TRUE(d.ReceivedText()->toPlainText().isEmpty());
    EXPECT_TRUE(d.AnswerButton()->isHidden());
    EXPECT_TRUE(d.DeleteButton()->isHidden());
    // A memo arriving meanwhile keeps the selection.
    controller_.NewMemo(QStringLiteral("anna | PC1"), QStringLiteral("04.03.2024 10:00:00"),
                        {QStringLiteral("Noch eins"), QStringLiteral("x")});
    // The new mail of anna sorts in below the selected one. The selection has to be kept by name
    // and not merely left alone, because the list is filled again.
    EXPECT_EQ(d.InboxBox()->count(), 4);
    EXPECT_EQ(d.InboxBox()->currentText(), QStringLiteral("bernd   PC2 02_03_2024 10_00_00.WRM"));
    EXPECT_EQ(d.ReceivedSubjectEdit()->text(), QStringLiteral("Nur Betreff"));
    d.accept();
  };
  controller_.ReadMessages();
  EXPECT_TRUE(ran);
  // The controller must forget the dialog after the run, or a later memo would try to refresh a
  // window that is gone.
  EXPECT_EQ(controller_.Dialog(), nullptr);
  EXPECT_FALSE(messenger_.handler);  // released when the dialog closed
}

TEST_F(Mail, SendingGoesToTheRecipientAndADifferentCopyRecipient) {
  struct Case {
    const char* to;
    const char* copy;
    std::vector<QString> stations;
  };
  // Copy and recipient naming the same station yield one memo, not two. A copy recipient alone is
  // enough to send, and with both empty nothing goes out.
  const Case cases[] = {
      {"anna | PC1", "bernd | PC2", {"anna | PC1", "bernd | PC2"}},
      {"anna | PC1", "anna | PC1", {"anna | PC1"}},
      {"", "bernd | PC2", {"bernd | PC2"}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.to) + " / " + c.copy);
    messenger_.sent.clear();
    // A dialog per case starts with empty fields and a disabled send button, so no case inherits
    // the state of the one before.
    TNewMailDialog dialog(&messenger_, controller_.MailFolder());
    dialog.ShowPage('W');
    EXPECT_EQ(dialog.Pages()->currentIndex(), 1);
    EXPECT_FALSE(dialog.SendButton()->isEnabled());
    dialog.RecipientBox()->setEditText(QString::fromLatin1(c.to));
    dialog.CopyRecipientBox()->setEditText(QString::fromLatin1(c.copy));
    dialog.SubjectEdit()->setText(QStringLiteral("Material"));
    dialog.SendText()->setPlainText(QStringLiteral("Bitte 10 m Kabel\nmitbringen"));
    // Entering a message enables the button even if no station is named; the last case relies on
    // this to click and send nothing.
    EXPECT_TRUE(dialog.SendButton()->isEnabled());
    dialog.SendButton()->click();
    // Stops the test on a wrong count, because the loop below indexes sent by the expected
    // stations.
    ASSERT_EQ(messenger_.sent.size(), c.stations.size());
    for (size_t i = 0; i < c.stations.size(); ++i) {
      EXPECT_EQ(messenger_.sent[i].first, c.stations[i]);
      // The subject goes first and each line of the text becomes an entry of its own, the same
      // order NewMemo takes on the receiving side.
      EXPECT_EQ(messenger_.sent[i].second,
                (QStringList{"Material", "Bitte 10 m Kabel", "mitbringen"}));
    }
    EXPECT_EQ(dialog.SendText()->toPlainText(), QStringLiteral("Bitte 10 m Kabel\nmitbringen"));
    // The text stays in the field in any case, but the button is disabled only after a memo really
    // went out, which prevents sending it twice by a second click.
    if (!c.stations.empty()) {
      EXPECT_FALSE(dialog.SendButton()->isEnabled());
    }
  }
}

TEST_F(Mail, AnsweringNeedsTheSenderOnline) {
  controller_.NewMemo(QStringLiteral("anna | PC1"), QStringLiteral("01.03.2024 10:00:00"),
                      {QStringLiteral("Frage"), QStringLiteral("Wann?")});
  // PC9 is missing from the messenger's stations. Its mail still sorts first, so the dialog opens
  // on the sender that cannot be answered.
  controller_.NewMemo(QStringLiteral("zora | PC9"), QStringLiteral("02.03.2024 10:00:00"),
                      {QStringLiteral("Hallo"), QStringLiteral("Text")});
  TNewMailDialog dialog(&messenger_, controller_.MailFolder());
  ASSERT_EQ(dialog.SenderEdit()->text(), QStringLiteral("zora | PC9"));
  dialog.AnswerButton()->click();
  // The refused answer must leave the reading page in front.
  EXPECT_EQ(dialog.Pages()->currentIndex(), 0);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Benutzer: zora | PC9 ist nicht angemeldet!\rAntwort zur Zeit nicht "
                           "möglich!"));
  // Index 1 is the mail of anna, who is online.
  dialog.InboxBox()->setCurrentIndex(1);
  dialog.AnswerButton()->click();
  EXPECT_EQ(dialog.Pages()->currentIndex(), 1);
  // Answering fills the send page from the mail: its sender becomes the recipient, "AW:" goes
  // before the subject without a blank, and the text is taken over.
  EXPECT_EQ(dialog.RecipientBox()->currentText(), QStringLiteral("anna | PC1"));
  EXPECT_EQ(dialog.SubjectEdit()->text(), QStringLiteral("AW:Frage"));
  EXPECT_EQ(dialog.SendText()->toPlainText(), QStringLiteral("Wann?"));
  EXPECT_TRUE(dialog.AnswerButton()->isHidden());
  // The stations the messenger reports later fill the recipient boxes.
  messenger_.stations << QStringLiteral("zora | PC9");
  ASSERT_TRUE(messenger_.handler);
  // Called the way the messenger would after a change of its station list.
  messenger_.handler();
  // Three stations now, and refilling the box must not lose the recipient already chosen for the
  // answer.
  EXPECT_EQ(dialog.RecipientBox()->count(), 3);
  EXPECT_EQ(dialog.RecipientBox()->currentText(), QStringLiteral("anna | PC1"));
}

TEST_F(Mail, DeletingRemovesTheFileAndRefreshes) {
  controller_.NewMemo(QStringLiteral("anna | PC1"), QStringLiteral("01.03.2024 10:00:00"),
                      {QStringLiteral("Weg"), QStringLiteral("damit")});
  controller_.NewMemo(QStringLiteral("anna | PC1"), QStringLiteral("02.03.2024 10:00:00"),
                      {QStringLiteral("Bleibt"), QStringLiteral("hier")});
  TNewMailDialog dialog(&messenger_, controller_.MailFolder());
  // The mail of the first of March is second in the list, since the later one of the same sender
  // sorts above it.
  dialog.InboxBox()->setCurrentIndex(1);
  ASSERT_EQ(dialog.ReceivedSubjectEdit()->text(), QStringLiteral("Weg"));
  dialog.DeleteButton()->click();
  // The list and the folder are checked separately: a refreshed list alone would not prove that
  // the file is gone.
  EXPECT_EQ(dialog.InboxBox()->count(), 1);
  EXPECT_EQ(InboxFiles(controller_.MailFolder()).size(), 1);
  // A file that cannot be opened stays, with the warning.
  const QString kept = controller_.MailFolder() + InboxFiles(controller_.MailFolder())[0];
  dialog.InboxBox()->setCurrentIndex(0);
  // On POSIX systems the folder's permissions decide whether a file can be removed, so a read-only
  // file alone would not stop the removal. The refusal has to come from trying to open the file
  // first.
  QFile::setPermissions(kept, QFileDevice::ReadOwner);
  // Whoever may open every file (root) cannot see the refusal.
  if (QFile(kept).open(QIODevice::ReadWrite)) return;
  dialog.DeleteButton()->click();
  EXPECT_TRUE(QFile::exists(kept));
  ASSERT_FALSE(messages_->Messages().empty());
  EXPECT_TRUE(
      messages_->Messages().back().text.contains(QStringLiteral(" kann nicht gelöscht werden!")));
}

}  // namespace
