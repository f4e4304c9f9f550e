/*
 * Checks the text helpers on strings and temporary files, then drives the main window through its
 * actions, dialogs and editors. The window tests hand in fake dialogs, a recording message service
 * and callbacks that note what was asked, so no step waits for a user. Answers and file names must
 * be queued before the step that asks for them. The window fixture builds on the file fixture, so
 * its tests find the same prepared folder.
 */
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QUrl>

#include <gtest/gtest.h>

#include "FakeDialogs.h"
#include "IniFile.h"
#include "MessageService.h"
#include "RtfProperties.h"
#include "RtfReader.h"
#include "WKMDITextMain.h"
#include "WKTextCore.h"
#include "WKTextEditor.h"
#include "WKTextFindDialog.h"

namespace {

using texteditors_test::FakeDialogs;
using wktext::LinkTarget;

// ASSERT_TRUE leaves only this helper, so after a failed open the calling test runs on with the
// failure recorded. The file is closed on return, so it can be read at once.
void WriteFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(data);
}

// A file that cannot be opened reads as empty, so a contains check on it fails.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(WKTextCore, Arguments) {
  // The rows cover missing arguments, which become empty strings, and "?" standing for a blank in
  // the settings folder. The file name is joined with exactly one slash, whether the folder ends
  // in one or not; without a folder it stays bare.
  struct Case {
    QStringList arguments;
    wktext::TWKTextArguments expected;
    const char* settings;
  } const cases[] = {
      {{}, {}, "WKText.ini"},
      {{"/daten/start", "/daten/bilder", "/home/Max?Muster/Werkora?Einstellungen/"},
       {"/daten/start", "/daten/bilder", "/home/Max Muster/Werkora Einstellungen/"},
       "/home/Max Muster/Werkora Einstellungen/WKText.ini"},
      {{"/nur/start"}, {"/nur/start", "", ""}, "WKText.ini"},
      {{"", "", "/etc"}, {"", "", "/etc"}, "/etc/WKText.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(',').toStdString());
    const wktext::TWKTextArguments a = wktext::ParseArguments(c.arguments);
    EXPECT_EQ(a.StartPfad, c.expected.StartPfad);
    EXPECT_EQ(a.BildPfad, c.expected.BildPfad);
    EXPECT_EQ(a.IniPfad.toStdString(), c.expected.IniPfad.toStdString());
    EXPECT_EQ(wktext::SettingsFileName(a.IniPfad).toStdString(), c.settings);
  }
}

class WKTextFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // When this fails, gtest does not run the test body.
    ASSERT_TRUE(dir.isValid());
    start = dir.filePath("start");
    QDir().mkpath(start);
    // An ordinary document, a shell script and a desktop entry: LinkRules expects the first to be
    // opened and the other two to be refused although they exist.
    WriteFile(start + "/Angebot.doc", "Angebot");
    WriteFile(start + "/lauf.sh", "#!/bin/sh\necho\n");
    WriteFile(start + "/Programm.desktop", "[Desktop Entry]\nExec=rm\n");
    // A path below a plain file, such as blocker/doc.rtf, cannot be created whatever rights the
    // user has, which makes a save fail reliably.
    WriteFile(dir.filePath("blocker"), "a file where a folder is wanted");
  }
  // Deletes the folder and its contents together with the fixture.
  QTemporaryDir dir;
  QString start;
};

TEST_F(WKTextFiles, LinkRules) {
  struct Case {
    QString link;
    LinkTarget::Kind kind;
    QString target;
  } const cases[] = {
      {"file:Angebot.doc", LinkTarget::Kind::File, start + "/Angebot.doc"},
      {"FILE:Angebot.doc", LinkTarget::Kind::File, start + "/Angebot.doc"},
      {"file:" + start + "/Angebot.doc", LinkTarget::Kind::File, start + "/Angebot.doc"},
      {"http://Example.org/Seite?A=B", LinkTarget::Kind::Url, "http://Example.org/Seite?A=B"},
      {"HTTPS://Example.org/X", LinkTarget::Kind::Url, "HTTPS://Example.org/X"},
      {"www.Example.org/Neu", LinkTarget::Kind::Url, "http://www.Example.org/Neu"},
      {"mailto:Info@Example.org", LinkTarget::Kind::Url, "mailto:Info@Example.org"},
      {"Info@Example.org", LinkTarget::Kind::Url, "mailto:Info@Example.org"},
      {"ftp://ftp.example.org/a", LinkTarget::Kind::Url, "ftp://ftp.example.org/a"},
      {"news:de.comp.misc", LinkTarget::Kind::Url, "news:de.comp.misc"},
      {"file:" + start + "/lauf.sh", LinkTarget::Kind::Refused, start + "/lauf.sh"},
      {"file:" + start + "/Programm.desktop", LinkTarget::Kind::Refused,
       start + "/Programm.desktop"},
      {"file:Fehlt.doc", LinkTarget::Kind::Refused, start + "/Fehlt.doc"},
      {"javascript:alert(1)", LinkTarget::Kind::Refused, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link.toStdString());
    const LinkTarget t = wktext::ResolveLink(c.link, start);
    EXPECT_EQ(int(t.kind), int(c.kind));
    EXPECT_EQ(t.target.toStdString(), c.target.toStdString());
    // A message comes with a refusal and with nothing else.
    EXPECT_EQ(t.message.isEmpty(), c.kind != LinkTarget::Kind::Refused);
  }
  // A missing file must be named as such, not merely refused.
  EXPECT_TRUE(wktext::ResolveLink("file:Fehlt.doc", start).message.contains("existiert nicht"));
}

TEST(WKTextCore, TypedLinks) {
  // The comma after the first link and the full stop after the second belong to the sentence, so
  // the ranges must end before them.
  const QString text = "Siehe www.example.org/a, schreib an info@example.org. Oder http://X.de";
  QStringList found;
  for (const wktext::TextRange& r : wktext::FindTypedLinks(text))
    found << text.mid(r.start, r.length);
  EXPECT_EQ(found, QStringList({"www.example.org/a", "info@example.org", "http://X.de"}));
}

// Inserted pictures by their extension: a bitmap of the file's image, or the empty picture.
TEST_F(WKTextFiles, InsertedPictures) {
  // The size of 12 by 8 and the plain red each tell the file's own picture from the 1 by 1
  // fallback.
  QImage image(12, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  // One red pixel (Qt writes no GIF).
  const QByteArray gif(
      "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,\x00\x00\x00"
      "\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
      43);
  struct Case {
    const char* file;
    const char* format;  // how the file is written; nullptr: the bytes
    QByteArray bytes;
    QSize size;
    // False expects the fallback. bild.png is a valid picture and still gets it, so the extension
    // decides; leer.bmp has an accepted extension but content that is no bitmap.
    bool picture;
  } const cases[] = {
      {"bild.bmp", "BMP", {}, {12, 8}, true},    {"BILD.ICO", "ICO", {}, {12, 8}, true},
      {"bild.gif", nullptr, gif, {1, 1}, true},  {"bild.jpg", "JPEG", {}, {12, 8}, true},
      {"bild.png", "PNG", {}, {1, 1}, false},    {"chart.tee", nullptr, "x", {1, 1}, false},
      {"bild.emf", nullptr, "x", {1, 1}, false}, {"leer.bmp", nullptr, "x", {1, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = dir.filePath(c.file);
    if (c.format)
      ASSERT_TRUE(image.save(path, c.format));
    else
      WriteFile(path, c.bytes);
    const QByteArray rtf = wktext::PictureRtf(path);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1 {\\pict\\dibitmap ")) << rtf.left(40).toStdString();
    QTextDocument doc;
    rtf::ReadRtf(doc, rtf, {.embedded = true});
    // Fatal, because the next line reaches into the first fragment, which has to be the picture.
    ASSERT_EQ(doc.toPlainText(), QString(QChar::ObjectReplacementCharacter));
    const QTextImageFormat f = doc.begin().begin().fragment().charFormat().toImageFormat();
    EXPECT_EQ(QSize(int(f.width()), int(f.height())), c.size);
    const QImage shown = doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
    // One pixel from the middle is enough for a plain picture, and the limits of 200 and 60 leave
    // room for the small colour shifts of JPEG.
    const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_EQ(centre.red() > 200 && centre.green() < 60, c.picture) << "a red picture";
  }
}

TEST_F(WKTextFiles, FailedSaveReportsAndKeepsTheOldFile) {
  QTextDocument doc;
  doc.setPlainText("neu");
  // SaveDocument returns the error text, so an empty string means success.
  EXPECT_FALSE(wktext::SaveDocument(doc, dir.filePath("blocker/doc.rtf")).isEmpty());
  // A folder already bearing the target's name must make the save fail and must itself survive.
  QDir().mkpath(dir.filePath("ordner.rtf"));
  EXPECT_FALSE(wktext::SaveDocument(doc, dir.filePath("ordner.rtf")).isEmpty());
  EXPECT_TRUE(QFileInfo(dir.filePath("ordner.rtf")).isDir());
  const QString good = dir.filePath("gut.rtf");
  EXPECT_EQ(wktext::SaveDocument(doc, good), QString());
  // A fresh document, so the text can only come from the file.
  QTextDocument back;
  EXPECT_EQ(wktext::LoadDocument(back, good), QString());
  EXPECT_EQ(back.toPlainText(), "neu");
  // The single byte E4 is "ä" in Latin-1 and not valid UTF-8 here, so the text file must be read
  // as single-byte text. CR LF has to become one line break.
  WriteFile(dir.filePath("plain.txt"), "Zeile \xE4\r\nzwei");
  EXPECT_EQ(wktext::LoadDocument(back, dir.filePath("plain.txt")), QString());
  EXPECT_EQ(back.toPlainText(), QString::fromUtf8("Zeile ä\nzwei"));
  EXPECT_FALSE(wktext::LoadDocument(back, dir.filePath("fehlt.rtf")).isEmpty());
}

// --- The windows ---

class WKTextWindow : public WKTextFiles {
 protected:
  void SetUp() override {
    WKTextFiles::SetUp();
    auto recorder = std::make_unique<RecordingMessageService>();
    // The service takes ownership below; this plain pointer stays good until TearDown replaces the
    // service.
    messages = recorder.get();
    SetMessageService(std::move(recorder));
    // The blank in the folder's name makes each window test use the "?" spelling that Make writes.
    settings = dir.filePath("mit blank");
    QDir().mkpath(settings);
    Make();
  }
  void TearDown() override {
    // The window goes before the message service it reports through.
    form.reset();
    SetMessageService(nullptr);
  }
  // Builds a window over the same folders. The settings test calls it a second time to stand for a
  // new program start; dialogs then points at the new fake, since the old one went with the old
  // window.
  void Make() {
    TWKTextServices services;
    auto fake = std::make_unique<FakeDialogs>();
    dialogs = fake.get();
    services.dialogs = std::move(fake);
    // Reads picture when the dialog is asked for, so a test can set it after the window exists.
    services.choosePicture = [this](QWidget*, const QString& folder) {
      pictureFolder = folder;
      return picture;
    };
    services.openExternal = [this](const QString& target) {
      opened << target;
      // Reports success, as if the desktop had opened the target.
      return true;
    };
    QString ini = settings;
    // ParseArguments turns "?" back into a blank.
    ini.replace(' ', '?');
    form = std::make_unique<TWKMDITextMainForm>(
        wktext::ParseArguments({start, dir.filePath("bilder"), ini}), std::move(services));
  }
  // Needs an open document, as the active child is used unchecked.
  TWKTextEditor* Editor() { return form->ActiveChild()->Editor(); }
  QStringList Texts() {
    QStringList out;
    for (const auto& m : messages->Messages()) out << m.caption + ": " + m.text;
    return out;
  }

  RecordingMessageService* messages = nullptr;
  FakeDialogs* dialogs = nullptr;
  std::unique_ptr<TWKMDITextMainForm> form;
  QString settings;
  // What the picture dialog returns; left empty, it acts as cancelled.
  QString picture;
  QString pictureFolder;
  // Targets handed to the desktop, in order.
  QStringList opened;
};

TEST_F(WKTextWindow, StatusPanelsAndDocumentControls) {
  // Without a document the controls that need one are off.
  EXPECT_FALSE(form->Action("dxBarButtonSaveAs")->isEnabled());
  EXPECT_FALSE(form->Action("dxBarButtonFind")->isEnabled());
  form->NewDocument();
  form->NewDocument();
  EXPECT_EQ(form->StatusText(2), "Dokument2");
  EXPECT_EQ(form->StatusText(1), "Zeile:   1   Spalte:   1");
  EXPECT_EQ(form->StatusText(3), "");
  EXPECT_TRUE(form->Action("dxBarButtonFind")->isEnabled());
  EXPECT_FALSE(form->Action("dxBarButtonSave")->isEnabled()) << "nothing to save yet";
  Editor()->setFocus();
  QTest::keyClicks(Editor(), "ab");
  QTest::keyClick(Editor(), Qt::Key_Return);
  QTest::keyClicks(Editor(), "cde");
  EXPECT_EQ(form->StatusText(1), "Zeile:   2   Spalte:   4");
  EXPECT_EQ(form->StatusText(3), "geändert");
  EXPECT_TRUE(form->Action("dxBarButtonSave")->isEnabled());
  // The document has no name yet, so saving asks the dialog, which takes its answer from this
  // queue.
  dialogs->saves.push_back(dir.filePath("neu.rtf"));
  form->Action("dxBarButtonSave")->trigger();
  // A successful save puts the full path in place of "Dokument2" and clears the modified panel.
  EXPECT_EQ(form->StatusText(2), dir.filePath("neu.rtf"));
  EXPECT_EQ(form->StatusText(3), "");
  EXPECT_EQ(dialogs->asked.back().folder, start);
  EXPECT_EQ(dialogs->asked.back().suffix, "RTF");
  EXPECT_TRUE(ReadFile(dir.filePath("neu.rtf")).contains("cde"));
  form->Area()->closeAllSubWindows();
  // Closed windows are deleted through posted events, and no event loop runs here, so these are
  // delivered by hand before the children are counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form->Children().isEmpty());
  EXPECT_EQ(form->StatusText(1) + form->StatusText(2) + form->StatusText(3), "");
  EXPECT_FALSE(form->Action("dxBarButtonClose")->isEnabled());
  // Saving under a new name is enough to enter the recent files; the file was never opened.
  EXPECT_EQ(form->RecentFiles(), QStringList{dir.filePath("neu.rtf")});
  form->NewDocument();
  EXPECT_EQ(form->StatusText(2), "Dokument3") << "numbers are never reused";
}

TEST_F(WKTextWindow, ReplaceAllWholeWordAndCase) {
  // Ignoring case, "haus" occurs four times, once inside "Hausboot", which whole word leaves out,
  // giving three. With case only the lower-case "haus" matches, and it is a whole word, so the
  // last two rows agree.
  struct Case {
    bool matchCase, wholeWord;
    const char* message;
    const char* text;
  } const cases[] = {
      {false, true, "Ersetzt 3 Vorkommen.", "Das X und X, X im Hausboot"},
      {false, false, "Ersetzt 4 Vorkommen.", "Das X und X, X im Xboot"},
      {true, true, "Ersetzt 1 Vorkommen.", "Das Haus und X, HAUS im Hausboot"},
      {true, false, "Ersetzt 1 Vorkommen.", "Das Haus und X, HAUS im Hausboot"},
  };
  form->NewDocument();
  form->ShowFind(true);
  TWKTextFindDialog* dialog = form->ReplaceDialog();
  ASSERT_NE(dialog, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    messages->Clear();
    // Puts the text back, as the previous row has replaced parts of it.
    Editor()->setPlainText("Das Haus und haus, HAUS im Hausboot");
    QTextCursor caret = Editor()->textCursor();
    // Inside "Das", before the first hit at 4, so no replacement shifts the place the caret must
    // return to.
    caret.setPosition(2);
    Editor()->setTextCursor(caret);
    dialog->FindEdit()->setText("haus");
    dialog->ReplaceEdit()->setText("X");
    dialog->MatchCaseBox()->setChecked(c.matchCase);
    dialog->WholeWordBox()->setChecked(c.wholeWord);
    // Clicking the button also tests that the dialog's signal reaches the window.
    QTest::mouseClick(dialog->findChild<QPushButton*>("ReplaceAll"), Qt::LeftButton);
    EXPECT_EQ(Editor()->toPlainText().toStdString(), c.text);
    EXPECT_EQ(Texts(), QStringList{QString("Information: ") + c.message});
    EXPECT_EQ(Editor()->textCursor().position(), 2) << "the caret goes back";
  }
  messages->Clear();
  // Without a hit the message says so instead of reporting zero replacements.
  dialog->FindEdit()->setText("fehlt");
  form->ReplaceOne(dialog, true);
  EXPECT_EQ(Texts(), QStringList{"Information: Suchtext nicht gefunden!"});

  // The find dialog selects the next hit; protected hits are found but never replaced.
  rtf::ReadRtf(*Editor()->document(), "{\\rtf1 eins {\\protect eins} eins}", {.embedded = true});
  Editor()->moveCursor(QTextCursor::Start);
  form->ShowFind(false);
  // The find dialog has its own options, and match case is off there, so capitals find "eins".
  form->FindDialog()->FindEdit()->setText("EINS");
  EXPECT_TRUE(form->FindOne(form->FindDialog()));
  EXPECT_EQ(Editor()->textCursor().selectionStart(), 0);
  // The search goes on behind the selected hit, so it moves from 0 to the guarded word at 5.
  EXPECT_TRUE(form->FindOne(form->FindDialog()));
  EXPECT_EQ(Editor()->textCursor().selectionStart(), 5);
  // Takes the caret off the hit selected last, so that all three words lie ahead of it.
  Editor()->moveCursor(QTextCursor::Start);
  messages->Clear();
  dialog->FindEdit()->setText("eins");
  form->ReplaceOne(dialog, true);
  // Of the three hits the guarded middle one stays, and the message counts only the two that were
  // written.
  EXPECT_EQ(Editor()->toPlainText().toStdString(), "X eins X");
  EXPECT_EQ(Texts(), QStringList{"Information: Ersetzt 2 Vorkommen."});
}

TEST_F(WKTextWindow, ProtectedTextRefusesEdits) {
  form->NewDocument();
  rtf::ReadRtf(*Editor()->document(), "{\\rtf1 frei {\\protect fest} frei}", {.embedded = true});
  Editor()->setFocus();
  // The guarded "fest" covers positions 5 to 8. Typing or Backspace at 7 and Delete at 5 would
  // touch it and are refused. Typing at 5 is allowed because the blank before it is free,
  // Backspace at 10 removes the blank at 9, and Delete at 2 takes the "e" of the first word.
  struct Case {
    int position;
    int key;  // 0: type "z"
    const char* text;
  } const cases[] = {
      {7, 0, "frei fest frei"},
      {7, Qt::Key_Backspace, "frei fest frei"},
      {5, Qt::Key_Delete, "frei fest frei"},
      {5, 0, "frei zfest frei"},
      {10, Qt::Key_Backspace, "frei festfrei"},
      {2, Qt::Key_Delete, "fri fest frei"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each row starts from the full text again, since accepted edits change it.
    rtf::ReadRtf(*Editor()->document(), "{\\rtf1 frei {\\protect fest} frei}", {.embedded = true});
    QTextCursor caret = Editor()->textCursor();
    caret.setPosition(c.position);
    Editor()->setTextCursor(caret);
    if (c.key == 0)
      QTest::keyClicks(Editor(), "z");
    else
      QTest::keyClick(Editor(), Qt::Key(c.key));
    EXPECT_EQ(Editor()->toPlainText().toStdString(), c.text);
  }
  // "Gesichert" protects the selection; the protection is saved.
  Editor()->setPlainText("alles frei");
  Editor()->selectAll();
  // Acts on the selection, hence selectAll first.
  form->Action("dxBarButtonProtected")->trigger();
  EXPECT_TRUE(Editor()->SelectionGuarded());
  dialogs->saves.push_back(dir.filePath("fest.rtf"));
  // Passing false asks for no new name, but this document has none yet, so the queued one is used.
  ASSERT_TRUE(form->SaveDocument(form->ActiveChild(), false));
  EXPECT_TRUE(ReadFile(dir.filePath("fest.rtf")).contains("\\protect alles frei"));
}

// "Datei einfügen": an RTF or a text file at the caret, in the start folder's dialog.
TEST_F(WKTextWindow, InsertFileAtCaret) {
  form->NewDocument();
  Editor()->setPlainText("vorher nachher");
  WriteFile(dir.filePath("teil.rtf"), "{\\rtf1 {\\b fett} }");
  // FC and DF are "ü" and "ß" as single Latin-1 bytes.
  WriteFile(dir.filePath("teil.txt"), "Gr\xFC\xDF ");
  for (const char* file : {"teil.rtf", "teil.txt"}) {
    QTextCursor caret = Editor()->textCursor();
    // Position 7 is just behind "vorher ". Both files go in there, so the second lands in front of
    // the first and the result reads "Grüß fett".
    caret.setPosition(7);
    Editor()->setTextCursor(caret);
    dialogs->opens.push_back(EditorDialogs::OpenChoice{dir.filePath(file)});
    form->Action("dxBarButtonDateiIns")->trigger();
    EXPECT_EQ(dialogs->asked.back().folder, start);
    EXPECT_EQ(dialogs->asked.back().filter, "RTF - Dateien|*.RTF|TXT - Dateien|*.TXT");
  }
  EXPECT_EQ(Editor()->toPlainText().toStdString(), "vorher Grüß fett nachher");
  // The bold of the RTF file must survive the insertion, not just its text.
  EXPECT_EQ(Editor()->document()->find("fett").charFormat().fontWeight(), QFont::Bold);
}

TEST_F(WKTextWindow, LinkClicks) {
  form->NewDocument();
  struct Case {
    QString link;
    // Empty when nothing may reach the desktop.
    QString opened;
    // A part of the expected message; nullptr when none may appear.
    const char* message;
  } const cases[] = {
      {"file:Angebot.doc", start + "/Angebot.doc", nullptr},
      {"http://Example.org/Seite?Id=A", "http://Example.org/Seite?Id=A", nullptr},
      {"file:" + start + "/lauf.sh", "", "lauf.sh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link.toStdString());
    opened.clear();
    messages->Clear();
    // Called directly, so the rules are tested without hitting a link with the mouse.
    form->EditorURLClick(c.link);
    EXPECT_EQ(opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened});
    if (c.message) {
      // Fatal, because the next line reads the first message.
      ASSERT_EQ(messages->Messages().size(), 1u);
      EXPECT_TRUE(messages->Messages()[0].text.contains(c.message));
    } else {
      EXPECT_TRUE(messages->Messages().empty());
    }
  }
  // The links of a document: a field's target and a typed link.
  rtf::ReadRtf(*Editor()->document(),
               "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"file:Angebot.doc\"}{\\fldrslt Angebot}}"
               " und www.Example.org}",
               {.embedded = true});
  EXPECT_EQ(Editor()->LinkAt(2), "file:Angebot.doc");
  EXPECT_EQ(Editor()->LinkAt(14), "www.Example.org");
  EXPECT_EQ(Editor()->LinkAt(9), "");
  EXPECT_EQ(Editor()->extraSelections().size(), 2) << "both shown as links";
}

TEST_F(WKTextWindow, ClosingModifiedDocumentWhoseSaveFails) {
  form->NewDocument();
  QTest::keyClicks(Editor(), "Inhalt");
  // The name offered lies below the plain file "blocker", so the write must fail after the user
  // has answered Yes.
  dialogs->saves.push_back(dir.filePath("blocker/neu.rtf"));
  messages->QueueAnswer(MessageAnswer::Yes);
  QMdiSubWindow* window = form->Area()->subWindowList().value(0);
  // A failed save has to keep the window open, or the text would be lost.
  EXPECT_FALSE(window->close());
  ASSERT_EQ(form->Children().size(), 1);
  EXPECT_TRUE(Editor()->document()->isModified());
  EXPECT_EQ(form->StatusText(3), "geändert");
  // First the question, then the error of the failed write.
  ASSERT_EQ(messages->Messages().size(), 2u);
  EXPECT_EQ(messages->Messages()[0].text.toStdString(),
            "Möchten Sie die Änderungen speichern in \"Dokument1\"?");
  EXPECT_EQ(messages->Messages()[1].kind, MessageKind::Error);
  EXPECT_EQ(form->ActiveChild()->FileName, "") << "the name is not taken";
  // Cancel keeps the window as well, this time without trying to save.
  messages->QueueAnswer(MessageAnswer::Cancel);
  EXPECT_FALSE(window->close());
  // No gives up the changes and lets the window close.
  messages->QueueAnswer(MessageAnswer::No);
  EXPECT_TRUE(window->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form->Children().isEmpty());
}

// Closing the main window asks for every modified document; Cancel keeps all, the settings are
// stored only when it closes.
TEST_F(WKTextWindow, ClosingTheMainWindowAsksForEachModifiedDocument) {
  form->NewDocument();
  form->NewDocument();
  // Goes into the second document, the active one, and leaves the first unmodified.
  QTest::keyClicks(Editor(), "neu");
  messages->QueueAnswer(MessageAnswer::Cancel);
  EXPECT_FALSE(form->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(form->Children().size(), 1) << "the unmodified one closed without a question";
  // Cancelling must not have written the settings file.
  EXPECT_FALSE(QFileInfo::exists(settings + "/WKText.ini"));
  messages->QueueAnswer(MessageAnswer::No);
  EXPECT_TRUE(form->close());
  // One question for each attempt to close, both about the one modified document.
  EXPECT_EQ(messages->Messages().size(), 2u);
  EXPECT_TRUE(QFileInfo::exists(settings + "/WKText.ini"));
}

TEST_F(WKTextWindow, OpenRecentPictureAndSettings) {
  // A missing recent file.
  const QString gone = dir.filePath("weg.rtf");
  form->OpenRecentFile(gone);
  // The message service's caption is "Open"; Texts puts it before the text with a colon.
  EXPECT_EQ(Texts(), QStringList{"Open: " + gone + "\n\rDatei nicht gefunden."});
  // A failed open leaves no empty document window behind.
  EXPECT_TRUE(form->Children().isEmpty());

  // A document with a picture and a link opens, takes an inserted picture and saves both.
  const QByteArray group = "{\\pict\\pngblip\\picwgoal150\\pichgoal150 89504e470d0a1a0a}";
  WriteFile(dir.filePath("bild.rtf"), "{\\rtf1 Bild " + group + " Ende}");
  dialogs->opens.push_back(EditorDialogs::OpenChoice{dir.filePath("bild.rtf")});
  form->OpenDocument();
  ASSERT_EQ(form->Children().size(), 1);
  EXPECT_EQ(form->StatusText(2), dir.filePath("bild.rtf"));
  EXPECT_EQ(form->StatusText(3), "");
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::blue);
  picture = dir.filePath("neu.bmp");
  ASSERT_TRUE(image.save(picture, "BMP"));
  // At the end, so the new picture joins the old one without touching it.
  Editor()->moveCursor(QTextCursor::End);
  form->InsertPicture();
  EXPECT_EQ(pictureFolder, dir.filePath("bilder"));
  // One character stands for each picture: the loaded one and the inserted one.
  EXPECT_EQ(Editor()->toPlainText().count(QChar::ObjectReplacementCharacter), 2);
  // The document was opened from a file, so it is saved there without asking for a name.
  ASSERT_TRUE(form->SaveDocument(form->ActiveChild(), false));
  const QByteArray saved = ReadFile(dir.filePath("bild.rtf"));
  // The picture that was loaded must be written back exactly as it was read.
  EXPECT_TRUE(saved.contains(group));
  // The inserted bitmap is stored in the document itself, as a dibitmap group.
  EXPECT_TRUE(saved.contains("{\\pict\\dibitmap 28000000040000000300000001001800"));

  // The look and "Im Vordergrund" go to WKText.ini in the settings folder (its blank a "?").
  form->SetBarStyle(TWKMDITextMainForm::BarStyle::XP);
  form->Action("b_OnTop")->trigger();
  ASSERT_TRUE(form->StoreSettings());
  IniFile ini(settings + "/WKText.ini");
  // The defaults are the opposite of the expected values, so a missing entry fails the test too.
  EXPECT_TRUE(ini.ReadBool("TWKMDITextMainForm", "b_XPStyle.Down", false));
  EXPECT_FALSE(ini.ReadBool("TWKMDITextMainForm", "b_StdStyle.Down", true));
  // The old window is gone before the new one is built, so the look can only come from the file.
  form.reset();
  Make();
  // This test never shows the window, so it asks for the settings itself.
  form->RestoreSettings();
  EXPECT_EQ(form->Style(), TWKMDITextMainForm::BarStyle::XP);
  EXPECT_TRUE(form->Action("b_OnTop")->isChecked());
  // The checked entry alone is not enough; the window itself must have taken the flag.
  EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
}

}  // namespace
