/*
 * Tests the desktop helpers mostly against real files and real programs. Text and name rules come
 * first and need little or no disk. The DesktopTest fixture then points the XDG variables at
 * folders of its own, where the tests write desktop entries and defaults for the code to find.
 * Started programs are judged by the files they leave, the recent list by asking xmllint, and
 * messages by what RecordingMessageService collected. The last tests let the animation run on the
 * event loop and click through the wait window.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "AnimatedSymbol.h"
#include "DesktopEntries.h"
#include "DesktopFileManager.h"
#include "DesktopFiles.h"
#include "DocumentCheck.h"
#include "FileIcon.h"
#include "MessageService.h"
#include "OpenWithDialog.h"
#include "RecentDocuments.h"
#include "WaitForm.h"

namespace {

using desktop::DocumentOpening;

// Creates missing parent folders and replaces an existing file. The default content is neither
// empty nor a script start, so such a file passes as a plain document.
bool WriteFile(const QString& path, const QByteArray& data = "Inhalt") {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The marker tells a missing file from an empty one: comparing with "" succeeds only when the file
// exists and holds nothing.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<fehlt>");
}

// ---- text and name rules

TEST(DesktopFields, ExtractFieldCountsFromOneAndGivesEmptyBeyondTheLast) {
  // Field 2 of "a?b?c" is "b", while 0 and 4 lie outside its three fields and give an empty text.
  // Each row goes through both functions, which must agree.
  const struct {
    const char* text;
    int n;
    const char* field;
  } cases[] = {
      {"a?b?c", 2, "b"}, {"a?b?c", 1, "a"}, {"a?b?c", 3, "c"},
      {"a?b?c", 4, ""},  {"a?b?c", 0, ""},  {"", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.n));
    EXPECT_EQ(desktop::ExtractField(c.text, u'?', c.n), c.field);
    EXPECT_EQ(desktop::ExtractPart(c.text, u'?', c.n), c.field);
  }
}

TEST(DesktopFields, AddDefaultExtAddsDocForNoneOrAnOverlongExtension) {
  // ".abcde" is short enough to count as an extension, ".entwurf" is not and gets ".doc" after it.
  // In the folder rows the only dot stands before the last separator, slash or backslash, and so
  // belongs to the folder.
  const std::pair<const char*, const char*> cases[] = {
      {"brief", "brief.doc"},
      {"brief.xlsx", "brief.xlsx"},
      {"brief.entwurf", "brief.entwurf.doc"},  // 8 characters with the dot
      {"brief.abcde", "brief.abcde"},          // 6 with the dot
      {"ordner.alt/brief", "ordner.alt/brief.doc"},
      {"ordner.alt\\Brief", "ordner.alt\\Brief.doc"},
  };
  for (const auto& [name, result] : cases) EXPECT_EQ(desktop::AddDefaultExt(name), result) << name;
}

TEST(DesktopNames, ExpandAndStripKeepCaseAndTakeBothSeparators) {
  // No such folder is expected on disk, so no spelling found there can replace the one given.
  const QString root = QStringLiteral("/werkora-fehlt/Prog/");
  // A relative pfad5 is put below the root, an absolute one takes the root's place, and an empty
  // one falls back to DATA/DOC. A name that is absolute itself, with a drive letter too, ignores
  // both. The results use forward slashes throughout.
  const struct {
    const char* name;
    const char* pfad5;
    const char* expanded;
  } expand[] = {
      {"Brief.doc", "Dokumente\\", "/werkora-fehlt/Prog/Dokumente/Brief.doc"},
      {"Brief.doc", "/werkora-fehlt/Dok/", "/werkora-fehlt/Dok/Brief.doc"},
      {"Brief.doc", "/werkora-fehlt/Dok", "/werkora-fehlt/Dok/Brief.doc"},
      {"Brief.doc", "", "/werkora-fehlt/Prog/DATA/DOC/Brief.doc"},
      {"Briefe\\Mai.doc", "Dokumente/", "/werkora-fehlt/Prog/Dokumente/Briefe/Mai.doc"},
      {"/werkora-fehlt/Ablage/X.doc", "Dokumente\\", "/werkora-fehlt/Ablage/X.doc"},
      {"E:\\Ablage\\X.doc", "Dokumente\\", "E:/Ablage/X.doc"},
  };
  for (const auto& c : expand) {
    SCOPED_TRACE(std::string(c.name) + " | " + c.pfad5);
    EXPECT_EQ(desktop::ExpandDocFileName(c.name, root, c.pfad5), c.expanded);
  }
  // The folder is matched whatever its case and with or without its closing slash, but only up to
  // a folder boundary. A name outside the folder comes back whole, and so does one compared with
  // an empty folder.
  const struct {
    const char* name;
    const char* pfad5;
    const char* stripped;
  } strip[] = {
      {"/SRV/Dok/Briefe/A.doc", "/srv/dok/", "Briefe/A.doc"},
      {"/srv/dok/Briefe/A.doc", "/srv/dok", "Briefe/A.doc"},
      {"D:\\Dok\\Briefe\\A.doc", "D:\\DOK\\", "Briefe/A.doc"},
      {"/ablage/A.doc", "/srv/dok/", "/ablage/A.doc"},
      {"/srv/dokumente/A.doc", "/srv/dok/", "/srv/dokumente/A.doc"},  // a prefix, not a folder
      {"Briefe/A.doc", "", "Briefe/A.doc"},
  };
  for (const auto& c : strip) {
    SCOPED_TRACE(std::string(c.name) + " | " + c.pfad5);
    EXPECT_EQ(desktop::StripDocFileName(c.name, c.pfad5), c.stripped);
  }
}

TEST(DesktopNames, ExpandFindsTheFileWhateverTheCaseOfItsNameOnDisk) {
  QTemporaryDir dir;
  // Only the lower-case data/doc exists, so the default DATA/DOC has to be matched step by step as
  // well: "briefe\brief.doc" must come back as data/doc/Briefe/Brief.DOC.
  ASSERT_TRUE(WriteFile(dir.path() + "/data/doc/Briefe/Brief.DOC"));
  EXPECT_EQ(desktop::ExpandDocFileName("briefe\\brief.doc", dir.path(), ""),
            dir.path() + "/data/doc/Briefe/Brief.DOC");
  // A file about to be created keeps its name below the folders found.
  EXPECT_EQ(desktop::ExpandDocFileName("BRIEFE/Neu.doc", dir.path() + "/", "DATA\\doc\\"),
            dir.path() + "/data/doc/Briefe/Neu.doc");
}

TEST(DesktopFileTable, LookupAndCopyUseTheColumnsOfTheTable) {
  // The column numbers of the lookup differ from the order in the line. A line holds extension,
  // entry id, description and command, while column 2 means the command, 3 the description and 4
  // the entry id. Changing the order of one side without the other breaks these cases.
  const QStringList list = {
      ".doc?writer.desktop?Word-Dokument?writer %U",
      ".pdf?viewer.desktop?PDF-Dokument?viewer %f",
  };
  // Keys are compared without regard to case, as ".DOC" and "VIEWER.desktop" show, and any column
  // can serve as the key: 4 to 1 leads from the entry id back to the extension.
  const struct {
    int key, value;
    const char* lookup;
    const char* result;
  } cases[] = {
      {1, 2, ".DOC", "writer %U"},
      {1, 3, ".pdf", "PDF-Dokument"},
      {1, 4, ".pdf", "viewer.desktop"},
      {4, 1, "VIEWER.desktop", ".pdf"},
      {1, 2, ".txt", "(Zugehörige Applikation unbekannt)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lookup);
    EXPECT_EQ(desktop::LookupFileType(list, c.key, c.value, QString::fromUtf8(c.lookup)),
              QString::fromUtf8(c.result));
  }
  EXPECT_EQ(desktop::LookupFileType({}, 1, 2, ".doc"), "(Zugehörige Applikation unbekannt)");

  // The column is appended to what the target already holds, and the ".txt" line adds nothing
  // because its description is empty.
  QStringList target = {"vorher"};
  desktop::CopyFileTypeColumn(list + QStringList{".txt???"}, target, 3);
  EXPECT_EQ(target, (QStringList{"vorher", "Word-Dokument", "PDF-Dokument"}));
}

TEST(DesktopDocumentCheck, OnlyPlainDocumentsAreOpened) {
  QTemporaryDir dir;
  const QString d = dir.path() + u'/';
  // The odd spellings "Link.Desktop" and "Treiber.INF" make sure that the extension is compared in
  // any case. Programm.pdf is made executable further down.
  for (const char* name :
       {"Brief.doc", "Start.sh", "Link.Desktop", "setup.exe", "Treiber.INF", "Programm.pdf"})
    ASSERT_TRUE(WriteFile(d + name));
  // Has neither an extension nor execute permission, so only its first two bytes can get it
  // refused.
  ASSERT_TRUE(WriteFile(d + "Skript", "#!/bin/sh\necho x\n"));
  // Shares just the "#" with a script start and must still open.
  ASSERT_TRUE(WriteFile(d + "Notiz.txt", "#?kein Skript\n"));
  // A document's extension does not help once the execute permission is set.
  QFile(d + "Programm.pdf")
      .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // A folder counts as missing even when its name looks like a document.
  ASSERT_TRUE(QDir().mkpath(d + "Ordner.doc"));
  const std::pair<const char*, DocumentOpening> cases[] = {
      {"Brief.doc", DocumentOpening::Open},       {"Notiz.txt", DocumentOpening::Open},
      {"Start.sh", DocumentOpening::Refused},     {"Link.Desktop", DocumentOpening::Refused},
      {"setup.exe", DocumentOpening::Refused},    {"Treiber.INF", DocumentOpening::Refused},
      {"Programm.pdf", DocumentOpening::Refused}, {"Skript", DocumentOpening::Refused},
      {"Fehlt.doc", DocumentOpening::Missing},    {"Ordner.doc", DocumentOpening::Missing},
  };
  for (const auto& [name, decision] : cases) {
    SCOPED_TRACE(name);
    const desktop::DocumentOpenCheck check = desktop::CheckDocumentToOpen(d + name);
    EXPECT_EQ(check.decision, decision);
    // The message is empty exactly when the document may be opened, so callers can show it for
    // both other decisions.
    EXPECT_EQ(check.message.isEmpty(), decision == DocumentOpening::Open);
  }
  EXPECT_EQ(desktop::CheckDocumentToOpen(d + "Fehlt.doc").message,
            "Datei \"" + d + "Fehlt.doc\" existiert nicht!");
  EXPECT_EQ(desktop::CheckDocumentToOpen(d + "Start.sh").message,
            "Die Datei \"" + d + "Start.sh\" ist ein Programm und wird nicht geöffnet.");
}

// ---- the desktop: XDG folders of the test's own

class DesktopTest : public ::testing::Test {
 protected:
  // Sends the lookups to folders below dir_, so that the results do not hang on the programs and
  // defaults of the machine. The old values are saved before the first change, because TearDown()
  // restores from saved_ alone.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS",
                             "XDG_CURRENT_DESKTOP"})
      saved_.emplace_back(name, qgetenv(name));
    qputenv("XDG_DATA_HOME", QFile::encodeName(Data()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config()));
    // The system's programs stay out of sight; its MIME database stays in.
    const QString system = dir_.path() + "/system";
    QDir().mkpath(system + "/config");
    QFile::link("/usr/share/mime", system + "/mime");
    qputenv("XDG_DATA_DIRS", QFile::encodeName(system));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(system + "/config"));
    qunsetenv("XDG_CURRENT_DESKTOP");  // xdg-mime's generic lookup: the files written here
    QDir().mkpath(Data() + "/applications");
    QDir().mkpath(Config());
    QDir().mkpath(Docs());
  }
  void TearDown() override {
    // qgetenv() gives a null array for a variable that was not set; such a variable is removed
    // again instead of being left set but empty.
    for (const auto& [name, value] : saved_) {
      if (value.isNull())
        qunsetenv(name);
      else
        qputenv(name, value);
    }
  }

  QString Data() const { return dir_.path() + "/data"; }
  QString Config() const { return dir_.path() + "/config"; }
  QString Docs() const { return dir_.path() + "/Dokumente"; }
  // Goes by the extension alone, so no file has to exist. The answer is whatever the MIME database
  // at hand calls the type, which keeps the tests free of fixed names for it.
  static QString TypeOf(const QString& ext) {
    return QMimeDatabase().mimeTypeForFile("x" + ext, QMimeDatabase::MatchExtension).name();
  }

  // Takes a path below the applications folder, subfolders included, and the lines after Type. A
  // failed ASSERT leaves only this helper; the calling test goes on.
  void Entry(const QString& relative, const QString& body) {
    ASSERT_TRUE(WriteFile(Data() + "/applications/" + relative,
                          ("[Desktop Entry]\nType=Application\n" + body).toUtf8()));
  }
  // Replaces the whole file, so a single call has to name every default the test needs.
  void Defaults(const QStringList& lines) {
    ASSERT_TRUE(WriteFile(Config() + "/mimeapps.list",
                          ("[Default Applications]\n" + lines.join(u'\n') + u'\n').toUtf8()));
  }
  // A program that copies the document it is given to `copy`.
  void CopyEntry(const QString& id, const QString& name, const QString& type, const QString& copy) {
    // With cp as the program, the file at copy shows both that it ran and which document it was
    // given. The target is quoted since the temporary folder's path could hold blanks.
    Entry(id, "Name=" + name + "\nExec=/bin/cp %f \"" + copy + "\"\nMimeType=" + type + ";\n");
  }

  // gtest builds a new fixture object for each test, so every test starts with empty folders and
  // an empty message list.
  QTemporaryDir dir_;
  std::vector<std::pair<const char*, QByteArray>> saved_;
  RecordingMessageService messages_;
};

TEST_F(DesktopTest, FileTypeTableHasALinePerTypeWithADefaultProgramAndCommand) {
  // Three entries, of which only the first is complete and allowed: the second has no command, and
  // the third belongs to an excluded extension.
  Entry("werkora-text.desktop", "Name=Textanzeige\nExec=/bin/cat %f\nMimeType=text/plain;\n");
  Entry("werkora-ohne.desktop", "Name=Ohne Befehl\nMimeType=application/pdf;\n");
  Entry("werkora-exe.desktop", "Name=Starter\nExec=/bin/true %f\n");
  Defaults({"text/plain=werkora-text.desktop", "application/pdf=werkora-ohne.desktop",
            TypeOf(".rtf") + "=werkora-fehlt.desktop", TypeOf(".exe") + "=werkora-exe.desktop"});

  // One line is left of six extensions. ".TXT" and ".txt" fall together in lower case, the entry
  // for ".pdf" has no Exec, the one for ".rtf" does not exist, ".exe" is excluded and
  // ".gibtsnicht" has no default.
  const QStringList list = desktop::BuildFileTypeList("|.TXT|.pdf|.rtf|.exe|.txt|.gibtsnicht|",
                                                      desktop::kExcludedExtensions);
  // Asked for instead of written out, because the description depends on the language of the
  // session.
  const QString comment = QMimeDatabase().mimeTypeForName("text/plain").comment();
  EXPECT_EQ(list, QStringList{".txt?werkora-text.desktop?" + comment + "?/bin/cat %f"});
  EXPECT_EQ(desktop::LookupFileType(list, 1, 2, ".Txt"), "/bin/cat %f");
  EXPECT_EQ(desktop::LookupFileType(list, 1, 2, ".pdf"), "(Zugehörige Applikation unbekannt)");
  // Without the exclude list the program would be offered.
  EXPECT_EQ(desktop::BuildFileTypeList("|.exe|", {}).size(), 1);
}

TEST_F(DesktopTest, DefaultProgramAndEntriesAreFoundInTheDataFolders) {
  // The subfolder becomes part of the id, joined with a hyphen: applications/werkora/sub.desktop
  // is known as "werkora-sub.desktop".
  Entry("werkora/sub.desktop", "Name=Unterordner\nName[de]=Im Unterordner\nExec=cat %u\n");
  Defaults({"text/plain=werkora-sub.desktop"});
  EXPECT_EQ(desktop::DefaultEntryId("text/plain"), "werkora-sub.desktop");
  EXPECT_EQ(desktop::DefaultEntryId("application/x-werkora-nichts"), "");
  // The answer has one place for each type asked for, in the same order, with an empty text where
  // there is no default.
  EXPECT_EQ(desktop::DefaultEntryIds({"application/x-werkora-nichts", "text/plain"}),
            (QStringList{"", "werkora-sub.desktop"}));
  const QLocale before;
  // German is set so that Name[de] must win over the plain Name.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const std::optional<desktop::DesktopEntry> entry =
      desktop::FindDesktopEntry("werkora-sub.desktop");
  // Put back before ASSERT_TRUE(), which leaves the test on failure and would otherwise keep
  // German for the tests after it.
  QLocale::setDefault(before);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->exec, "cat %u");
  EXPECT_EQ(entry->name, "Im Unterordner");
  EXPECT_FALSE(desktop::FindDesktopEntry("werkora-fehlt.desktop"));
  // An entry marked Hidden counts as not there, although its file exists and is complete.
  Entry("werkora-versteckt.desktop", "Name=X\nExec=x\nHidden=true\n");
  EXPECT_FALSE(desktop::FindDesktopEntry("werkora-versteckt.desktop"));
}

TEST_F(DesktopTest, ChooserListsTheTypesProgramsDefaultFirst) {
  const QString type = "application/x-werkora-test";
  // Zeta is the default and must come first even though "alpha" sorts before it. The entry for
  // alpha names the type only second in its MimeType list, beta is hidden, and anders serves
  // another type, so two names remain.
  Entry("werkora-zeta.desktop", "Name=Zeta\nExec=true %f\nMimeType=" + type + ";\n");
  Entry("werkora-alpha.desktop",
        "Name=alpha\nExec=alpha %f\nMimeType=text/x-werkora;" + type + ";\n");
  Entry("werkora-beta.desktop", "Name=Beta\nExec=beta %f\nMimeType=" + type + ";\nHidden=true\n");
  Entry("werkora-anders.desktop", "Name=Anders\nExec=anders %f\nMimeType=text/x-werkora;\n");
  // xdg-mime takes a default only when its program exists.
  Defaults({type + "=werkora-zeta.desktop"});
  QStringList names;
  for (const desktop::DesktopEntry& e : desktop::EntriesForType(type)) names << e.name;
  EXPECT_EQ(names, (QStringList{"Zeta", "alpha"}));
}

TEST_F(DesktopTest, ExecLinesBecomeArgumentListsWithTheFile) {
  // Blanks, a semicolon and $(...) must stay inside one argument; a command line split again after
  // the file was filled in would tear this name apart.
  const QString file = "/tmp/Mein Brief; rm -rf x $(id).txt";
  const QString url = QUrl::fromLocalFile(file).toString();
  // %f and %F give the path, %u and %U the URL, also in the middle of a word as in --open=%u. A
  // line without a file code gets the path appended, so "viewer" becomes viewer and the file. %c
  // gives the entry's name, %% a percent sign, %i and %k leave nothing here, and "" stays as an
  // empty argument. An empty line gives an empty list.
  const struct {
    const char* exec;
    QStringList args;
  } cases[] = {
      {"/bin/cp %f /ziel", {"/bin/cp", file, "/ziel"}},
      {"viewer --open=%u", {"viewer", "--open=" + url}},
      {"viewer %U", {"viewer", url}},
      {"\"/opt/mein programm/bin\" %F", {"/opt/mein programm/bin", file}},
      {"viewer \"a \\\"b\\\"\" %f", {"viewer", "a \"b\"", file}},
      {"viewer", {"viewer", file}},
      {"viewer %i --titel=%c %f", {"viewer", "--titel=Anzeige", file}},
      {"viewer 100%% %k \"\"", {"viewer", "100%", "", file}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exec);
    desktop::DesktopEntry entry;
    entry.name = "Anzeige";
    entry.exec = c.exec;
    EXPECT_EQ(desktop::ExecArguments(entry, file), c.args);
  }
}

TEST_F(DesktopTest, OpenDocumentStartsTheDefaultProgramAndWaitsWithoutAShell) {
  const QString copy = dir_.path() + "/kopie.txt";
  CopyEntry("werkora-kopie.desktop", "Kopierer", "text/plain", copy);
  Defaults({"text/plain=werkora-kopie.desktop"});
  // The name holds blanks, a semicolon and $(...), and cp can only find the file when all of it
  // arrives as one argument.
  const QString file = Docs() + "/Mein Brief; touch $(echo boese).txt";
  ASSERT_TRUE(WriteFile(file, "Hallo"));
  EXPECT_TRUE(desktop::OpenDocument(file, messages_));
  EXPECT_EQ(ReadFile(copy), "Hallo");  // there when the call returns
  EXPECT_FALSE(QFileInfo::exists("boese"));
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(DesktopTest, OpenDocumentRefusesScriptsAndLaunchersAndNamesMissingPrograms) {
  // Both types get a working default program on purpose: if the refusal were dropped, cp would run
  // and leave a file at this path. Its absence after the loop shows that nothing was started.
  const QString copy = dir_.path() + "/kopie";
  CopyEntry("werkora-kopie.desktop", "Kopierer", "application/x-shellscript", copy);
  CopyEntry("werkora-start.desktop", "Starter", "application/x-desktop", copy);
  Defaults({"application/x-shellscript=werkora-kopie.desktop",
            "application/x-desktop=werkora-start.desktop"});
  ASSERT_TRUE(WriteFile(Docs() + "/Start.sh", "#!/bin/sh\n"));
  ASSERT_TRUE(WriteFile(Docs() + "/Programm.desktop", "[Desktop Entry]\nExec=x\n"));
  // The length is given because the content holds a zero byte, at which a plain C string would
  // end.
  ASSERT_TRUE(WriteFile(Docs() + "/Bild.werkora-unbekannt", QByteArray("\x01\x02\x00", 3)));
  for (const char* name : {"Start.sh", "Programm.desktop"}) {
    SCOPED_TRACE(name);
    // Emptied for each file, so that the count of one message below refers to this file alone.
    messages_.Clear();
    EXPECT_FALSE(desktop::OpenDocument(Docs() + "/" + name, messages_));
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(messages_.Messages()[0].text, "Die Datei \"" + Docs() + "/" + name +
                                                "\" ist ein Programm und wird nicht geöffnet.");
  }
  EXPECT_FALSE(QFileInfo::exists(copy));
  messages_.Clear();
  // This file passes the document check; it fails only because its type has no default program,
  // and so it brings the other message.
  EXPECT_FALSE(desktop::OpenDocument(Docs() + "/Bild.werkora-unbekannt", messages_));
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_TRUE(messages_.Messages()[0].text.endsWith("(Zugehörige Applikation unbekannt)"));
}

TEST_F(DesktopTest, AProgramThatDoesNotStartIsReported) {
  desktop::DesktopEntry entry;
  entry.name = "Fehlt";
  // Names a program in the temporary folder that nobody created. The message quotes the first
  // argument only, without the %f.
  entry.exec = dir_.path() + "/gibt-es-nicht %f";
  EXPECT_FALSE(desktop::StartAndWait(entry, "/tmp/x.txt", messages_));
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text,
            "Das Programm \"" + dir_.path() + "/gibt-es-nicht\" konnte nicht gestartet werden.");
}

TEST_F(DesktopTest, ChooserStartsTheChosenProgram) {
  const QString type = TypeOf(".txt");
  CopyEntry("werkora-a.desktop", "Anton", type, dir_.path() + "/von-anton");
  CopyEntry("werkora-b.desktop", "Berta", type, dir_.path() + "/von-berta");
  // Makes Berta the default, so she stands first and is preselected although Anton comes earlier
  // in the alphabet.
  Defaults({type + "=werkora-b.desktop"});
  ASSERT_TRUE(WriteFile(Docs() + "/Brief.txt", "Text"));
  TOpenWithDialog dialog(Docs() + "/Brief.txt", messages_);
  ASSERT_GE(dialog.List()->count(), 2);
  EXPECT_EQ(dialog.List()->item(0)->text(), "Berta");
  EXPECT_EQ(dialog.List()->currentRow(), 0);
  const QList<QListWidgetItem*> anton = dialog.List()->findItems("Anton", Qt::MatchExactly);
  ASSERT_EQ(anton.size(), 1);
  // Choosing the entry that is not the default shows that StartChosen() follows the current row:
  // only Anton's copy may appear afterwards.
  dialog.List()->setCurrentItem(anton[0]);
  EXPECT_TRUE(dialog.StartChosen());
  EXPECT_EQ(ReadFile(dir_.path() + "/von-anton"), "Text");
  EXPECT_FALSE(QFileInfo::exists(dir_.path() + "/von-berta"));

  ASSERT_TRUE(WriteFile(Docs() + "/Start.sh", "#!/bin/sh\n"));
  // The refusal comes before the dialog is built, so the call returns without waiting for a user
  // in exec().
  EXPECT_FALSE(desktop::OpenWithDialog(Docs() + "/Start.sh", nullptr, messages_));
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_TRUE(messages_.Messages()[0].text.endsWith("ist ein Programm und wird nicht geöffnet."));
}

// xmllint's answer for the list: well-formed, and the value of the XPath expression.
QString XmlLint(const QString& file, const QString& xpath = {}) {
  QProcess lint;
  QStringList args = {"--noout"};
  // Replaces --noout, since the value has to be printed. Without an XPath a well-formed file gives
  // an empty answer.
  if (!xpath.isEmpty()) args = {"--xpath", xpath};
  lint.start("xmllint", args << file);
  // Also false when xmllint could not be started at all. The text comes back as the answer, so the
  // failing comparison names the reason.
  if (!lint.waitForFinished(30000)) return "xmllint läuft nicht";
  if (lint.exitCode() != 0) return "Fehler: " + QString::fromUtf8(lint.readAllStandardError());
  return QString::fromUtf8(lint.readAllStandardOutput()).trimmed();
}

TEST_F(DesktopTest, RecentDocumentsGoIntoTheSharedListOnceEach) {
  const QString list = desktop::RecentDocumentsFile();
  EXPECT_EQ(list, Data() + "/recently-used.xbel");
  ASSERT_TRUE(WriteFile(Docs() + "/Brief Mai.txt"));
  ASSERT_TRUE(WriteFile(Docs() + "/Angebot.pdf"));
  // Fixed times are passed in, so that the stamps in the list can be compared as exact text.
  const QDateTime first(QDate(2026, 3, 5), QTime(8, 0), Qt::UTC);
  EXPECT_TRUE(desktop::AddToRecentDocs(Docs() + "/Brief Mai.txt", first));
  EXPECT_EQ(XmlLint(list), "");
  EXPECT_TRUE(desktop::AddToRecentDocs(Docs() + "/Angebot.pdf", first));
  // The same document a day later must change its bookmark and not add one: two bookmarks stay,
  // added keeps the first day, visited moves to the second, and the application's count goes from
  // 1 to 2.
  EXPECT_TRUE(desktop::AddToRecentDocs(Docs() + "/Brief Mai.txt", first.addDays(1)));
  EXPECT_EQ(XmlLint(list), "");
  EXPECT_EQ(XmlLint(list, "count(/xbel/bookmark)"), "2");
  // Built the way AddToRecentDocs() builds it, with the blank as %20; the plain path would match
  // no bookmark.
  const QString href =
      QString::fromUtf8(QUrl::fromLocalFile(Docs() + "/Brief Mai.txt").toEncoded());
  const QString mine = "/xbel/bookmark[@href='" + href + "']";
  EXPECT_EQ(XmlLint(list, "string(" + mine + "/@added)"), "2026-03-05T08:00:00.000Z");
  EXPECT_EQ(XmlLint(list, "string(" + mine + "/@visited)"), "2026-03-06T08:00:00.000Z");
  // local-name() finds the elements without their namespaces, as no prefixes are registered with
  // xmllint for the expression.
  EXPECT_EQ(
      XmlLint(list, "string(" + mine + "/info/metadata/*[local-name()='applications']/*/@count)"),
      "2");
  EXPECT_EQ(XmlLint(list, "string(" + mine + "/info/metadata/*[local-name()='mime-type']/@type)"),
            "text/plain");
  EXPECT_FALSE(desktop::AddToRecentDocs(Docs() + "/Fehlt.txt"));
}

TEST_F(DesktopTest, RecentDocumentsKeepOtherProgramsEntriesAndLeaveABrokenListAlone) {
  const QString list = desktop::RecentDocumentsFile();
  // A list as another program could have left it, with its own application entry and a count of 3.
  // After the new document is added, its stamps and count must read as before.
  const QByteArray other =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/"
      "desktop-bookmarks\" xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <bookmark href=\"file:///home/x/Bild.png\" added=\"2025-01-01T00:00:00Z\" "
      "modified=\"2025-01-01T00:00:00Z\" visited=\"2025-01-01T00:00:00Z\">\n"
      "    <info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"image/png\"/>"
      "<bookmark:applications><bookmark:application name=\"Bilder\" exec=\"'bilder %u'\" "
      "modified=\"2025-01-01T00:00:00Z\" count=\"3\"/></bookmark:applications>"
      "</metadata></info>\n  </bookmark>\n</xbel>\n";
  ASSERT_TRUE(WriteFile(list, other));
  ASSERT_TRUE(WriteFile(Docs() + "/Brief.txt"));
  EXPECT_TRUE(desktop::AddToRecentDocs(Docs() + "/Brief.txt"));
  EXPECT_EQ(XmlLint(list), "");
  EXPECT_EQ(XmlLint(list, "count(/xbel/bookmark)"), "2");
  const QString theirs = "/xbel/bookmark[@href='file:///home/x/Bild.png']";
  EXPECT_EQ(XmlLint(list, "string(" + theirs + "/@visited)"), "2025-01-01T00:00:00Z");
  EXPECT_EQ(XmlLint(list, "string(" + theirs + "//*[local-name()='application']/@count)"), "3");

  // Ends inside an attribute, so the parser reports an error and AddToRecentDocs() returns before
  // it opens the list for writing. The comparison afterwards is byte for byte.
  const QByteArray broken = "<xbel version=\"1.0\"><bookmark href=";
  ASSERT_TRUE(WriteFile(list, broken));
  EXPECT_FALSE(desktop::AddToRecentDocs(Docs() + "/Brief.txt"));
  EXPECT_EQ(ReadFile(list), broken);
}

TEST_F(DesktopTest, NewFilesComeFromTheTemplatesFolderElseEmptyAndNeverOverwrite) {
  EXPECT_EQ(desktop::TemplatesFolder(), "");
  // Until this file exists no templates folder is known. The path is given without a closing
  // slash, and TemplatesFolder() adds one.
  ASSERT_TRUE(WriteFile(Config() + "/user-dirs.dirs",
                        "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_TEMPLATES_DIR=\"" +
                            QFile::encodeName(dir_.path()) + "/Vorlagen\"\n"));
  EXPECT_EQ(desktop::TemplatesFolder(), dir_.path() + "/Vorlagen/");
  // Only the extension ties the template to the new file, in any case: ".ODT" serves "Neu.odt".
  ASSERT_TRUE(WriteFile(dir_.path() + "/Vorlagen/Leeres Dokument.ODT", "Vorlage"));

  EXPECT_TRUE(desktop::CreateEmptyFile(Docs() + "/Neu.odt", messages_));
  EXPECT_EQ(ReadFile(Docs() + "/Neu.odt"), "Vorlage");
  // Blanks around the name are dropped. There is no template for ".txt", so the file is made
  // empty; ReadFile() would give its marker if it were missing.
  EXPECT_TRUE(desktop::CreateEmptyFile("  " + Docs() + "/Neu.txt ", messages_));
  EXPECT_EQ(ReadFile(Docs() + "/Neu.txt"), "");
  EXPECT_TRUE(messages_.Messages().empty());

  // One name has a template and one has none, so that both ways of creating a file are shown to
  // leave existing content alone. The third name in the loop fails because its folder does not
  // exist and is not created.
  ASSERT_TRUE(WriteFile(Docs() + "/Alt.odt", "Alt"));
  ASSERT_TRUE(WriteFile(Docs() + "/Alt.txt", "Alt"));
  for (const char* name : {"/Alt.odt", "/Alt.txt", "/fehlt/Neu.txt"}) {
    SCOPED_TRACE(name);
    messages_.Clear();
    EXPECT_FALSE(desktop::CreateEmptyFile(Docs() + name, messages_));
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].text,
              "Datei konnte nicht angelegt werden!\nDateiname: " + Docs() + name);
  }
  EXPECT_EQ(ReadFile(Docs() + "/Alt.odt"), "Alt");
  EXPECT_EQ(ReadFile(Docs() + "/Alt.txt"), "Alt");
  // A name of nothing but blanks is refused as well.
  EXPECT_FALSE(desktop::CreateEmptyFile("  ", messages_));

  // A templates folder that is the home folder itself counts as none, so files lying in the home
  // folder are not taken for templates.
  ASSERT_TRUE(WriteFile(Config() + "/user-dirs.dirs", "XDG_TEMPLATES_DIR=\"$HOME/\"\n"));
  EXPECT_EQ(desktop::TemplatesFolder(), "");
}

// Notes the paths it is asked to show and reports success, without opening a window. Folders and
// properties go into the same list, which therefore does not tell the two calls apart.
class RecordingFileManager : public TFileManager {
 public:
  bool ShowFolder(const QString& folder) override {
    shown << folder;
    return true;
  }
  bool ShowProperties(const QString& path) override {
    shown << path;
    return true;
  }
  QStringList shown;
};

TEST_F(DesktopTest, PropertiesAreShownForExistingFilesOnly) {
  RecordingFileManager files;
  ASSERT_TRUE(WriteFile(Docs() + "/Brief.txt"));
  EXPECT_TRUE(desktop::ShowFileProperties(Docs() + "/Brief.txt", files));
  // The missing file must be stopped before it reaches the file manager, so shown holds the first
  // path only.
  EXPECT_FALSE(desktop::ShowFileProperties(Docs() + "/Fehlt.txt", files));
  EXPECT_EQ(files.shown, QStringList{Docs() + "/Brief.txt"});
}

TEST_F(DesktopTest, FilesThatExistHaveAnIcon) {
  ASSERT_TRUE(WriteFile(Docs() + "/Brief.txt"));
  EXPECT_FALSE(desktop::GetFileIcon(Docs() + "/Brief.txt").isNull());
  // Folders have an icon too, unlike in the document check, where they count as missing.
  EXPECT_FALSE(desktop::GetFileIcon(Docs()).isNull());
  EXPECT_TRUE(desktop::GetFileIcon(Docs() + "/Fehlt.txt").isNull());
  EXPECT_TRUE(desktop::GetFileIcon("").isNull());
}

// ---- the animation and the wait window

// Two frames of one white or black pixel, 20 ms each, looping.
const char kTwoFrameGif[] =
    "\x47\x49\x46\x38\x39\x61\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff\x21\xff\x0b\x4e"
    "\x45\x54\x53\x43\x41\x50\x45\x32\x2e\x30\x03\x01\x00\x00\x00\x21\xf9\x04\x00\x02\x00\x00\x00"
    "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x21\xf9\x04\x00\x02\x00\x00\x00"
    "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x4c\x01\x00\x3b";

TEST(AnimatedSymbol, PlaysWhatQMovieReadsForItsCyclesAndRefusesAvi) {
  QTemporaryDir dir;
  const QString gif = dir.path() + "/suche.gif";
  // The size is passed because the data contains zero bytes; one is taken off for the zero that
  // ends the literal.
  ASSERT_TRUE(WriteFile(gif, QByteArray(kTwoFrameGif, sizeof kTwoFrameGif - 1)));
  TAnimatedSymbol symbol;
  EXPECT_EQ(symbol.size(), QSize(32, 32));
  EXPECT_EQ(symbol.State(), TAnimatedSymbol::Stopped);
  // Cycles and spy are in place before the file is loaded, because loading starts the animation by
  // itself. Three cycles of two 20 ms frames take about 120 ms, far below the 5 s limit.
  symbol.SetCycles(3);
  QSignalSpy stopped(&symbol, &TAnimatedSymbol::PlayStopped);
  ASSERT_TRUE(symbol.SetAVIName(gif)) << symbol.ErrorText().toStdString();
  EXPECT_EQ(symbol.FrameCount(), 2);
  EXPECT_EQ(symbol.State(), TAnimatedSymbol::Playing);  // auto-play
  ASSERT_TRUE(stopped.wait(5000));
  EXPECT_EQ(symbol.State(), TAnimatedSymbol::Stopped);
  // The animation comes to rest on its last frame and does not go back to the first.
  EXPECT_EQ(symbol.CurrentFrame(), 1);

  // Sixteen bytes: four letters, four zeros and eight more characters. The refused file also takes
  // the place of the GIF loaded before, so the frame count drops to 0.
  ASSERT_TRUE(WriteFile(dir.path() + "/film.avi", QByteArray("RIFF\0\0\0\0AVI LIST", 16)));
  EXPECT_FALSE(symbol.SetAVIName(dir.path() + "/film.avi"));
  EXPECT_EQ(symbol.ErrorText(), "Could not open AVI \"" + dir.path() +
                                    "/film.avi\"\r\rIt must be a silent AVI file/resource.");
  EXPECT_EQ(symbol.State(), TAnimatedSymbol::Stopped);
  EXPECT_EQ(symbol.FrameCount(), 0);
}

TEST(AnimatedSymbol, DrawnAnimationPlaysItsRangeWithoutAutoPlayOnlyWhenAsked) {
  TAnimatedSymbol symbol;
  // With auto-play off, choosing the animation only puts it on the first frame of the range, 20,
  // and it stays stopped until SetState() is called.
  symbol.SetAutoPlay(false);
  symbol.SetPlayFrom(20);
  symbol.SetPlayTo(22);
  symbol.SetCycles(2);
  symbol.SetCommonAnimation(TAnimatedSymbol::CommonAnimation::FindFile);
  EXPECT_EQ(symbol.FrameCount(), 24);
  EXPECT_EQ(symbol.State(), TAnimatedSymbol::Stopped);
  EXPECT_EQ(symbol.CurrentFrame(), 20);
  std::vector<int> frames;
  QSignalSpy stopped(&symbol, &TAnimatedSymbol::PlayStopped);
  // Looks every 5 ms and keeps a frame only when it differs from the last one kept. A frame can
  // slip by between two looks, so the test checks that those seen lie in 20 to 22 and not that the
  // series is complete.
  QTimer probe;  // the frames seen, as the window paints them
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (frames.empty() || frames.back() != symbol.CurrentFrame())
      frames.push_back(symbol.CurrentFrame());
  });
  probe.start(5);
  symbol.SetState(TAnimatedSymbol::Playing);
  ASSERT_TRUE(stopped.wait(5000));
  EXPECT_EQ(symbol.CurrentFrame(), 22);
  for (int frame : frames) EXPECT_TRUE(frame >= 20 && frame <= 22) << frame;
  symbol.grab();  // paints without a file
}

TEST(WaitForm, CancelButtonSetsTheFlagTheRunPolls) {
  TWaitForm form;
  EXPECT_EQ(form.size(), QSize(330, 110));
  EXPECT_EQ(form.getLabelText(), "Kopiervorgang läuft!  Bitte warten");
  form.setLabelText("Suche läuft");
  EXPECT_EQ(form.getLabelText(), "Suche läuft");
  form.PlayCommonAvi(TWaitForm::FindFile);
  EXPECT_EQ(form.Symbol()->State(), TAnimatedSymbol::Playing);
  EXPECT_EQ(form.Symbol()->FrameCount(), 24);
  // A widget is visible only when its window is, so without show() the check below would pass even
  // for a button nobody had hidden.
  form.show();
  EXPECT_FALSE(form.CancelButton()->isVisible());
  form.ShowCancelButton();
  EXPECT_TRUE(form.CancelButton()->isVisible());
  EXPECT_EQ(form.size(), QSize(420, 110));
  EXPECT_FALSE(form.Cancelled());
  // click() runs the handler before it returns, so the flag can be read at once.
  form.CancelButton()->click();
  EXPECT_TRUE(form.Cancelled());
  // Calling it again clears the flag, so one window can serve several runs.
  form.ShowCancelButton();
  EXPECT_FALSE(form.Cancelled());
}

}  // namespace
