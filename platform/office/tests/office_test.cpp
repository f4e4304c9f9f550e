/*
 * Checks the office layer and the letter component end to end: documents are written into a
 * temporary folder, read back and compared by their texts, runs and alignment. The desktop and the
 * printer are replaced by callbacks that note the paths they get, and messages go to a recording
 * service, so nothing is opened or printed. Checks that need the real office program are skipped
 * where none is found; the others run everywhere, with empty tools where the program must not be
 * used.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>

#include "MessageService.h"
#include "OfficeDocument.h"
#include "OfficeText.h"
#include "WKWinWord.h"

namespace {

using office::OfficeDocument;
using office::TfOptions;
using office::TWinWord;

// A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
// failed but runs on. The file is closed, and so flushed, when the QFile goes out of scope.
void WriteFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(data);
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<fehlt>");
}

// The non-empty paragraphs of a document in order.
QStringList Texts(const QTextDocument& doc) {
  // Trimming only decides whether a paragraph counts; its text is listed untouched, so "Rechts "
  // keeps its last blank. A test that cares about empty paragraphs has to count blocks itself.
  QStringList out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    if (!b.text().trimmed().isEmpty()) out << b.text();
  return out;
}

// The words of a PDF's text in order, as pdftotext reads the page.
QString PdfText(const QString& pdf) {
  QProcess p;
  // The last "-" sends the text to standard output. If pdftotext cannot be started the result is
  // an empty string, and the search for the expected texts then fails.
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  p.waitForFinished(60000);
  // The layout's runs of blanks and its line breaks shrink to single blanks, so a phrase is found
  // wherever the page put it.
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

bool HaveOffice() {
  return !office::DefaultOfficeTools().program.isEmpty();
}

struct Recorded {
  QStringList opened;
  QStringList printed;
};

// The callbacks hold references to r and the service keeps a pointer to messages, so both must
// outlive the TWinWord built from them.
office::WinWordServices Services(Recorded& r, MessageService& messages) {
  office::WinWordServices s;
  s.OpenFile = [&r](const QString& f) {
    r.opened << f;
    return true;
  };
  s.PrintFile = [&r](const QString& pdf) {
    // The size has to be taken during the call, since OpenDocument removes the folder with the PDF
    // before it returns. An empty file gets a suffix that makes a later check of the name's ending
    // fail.
    r.printed << pdf + (QFileInfo(pdf).size() > 0 ? "" : " (leer)");
    return true;
  };
  s.messages = &messages;
  return s;
}

// Each test gets a fixture of its own, thus a fresh folder, deleted at its end, and a message
// recorder that starts out empty.
class OfficeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Path(const QString& name) const { return dir_.filePath(name); }

  // The letter of the firm: header and footer as files or typed, the address, salutation and a
  // body with bold, italic and underlined words.
  void Letter(TWinWord& word, bool partsAsFiles) {
    if (partsAsFiles) {
      // The escape 'df is the ß of the ANSI code page, and the two \par make two paragraphs. That
      // is why the header read back has two texts here but only one in the typed variant.
      WriteFile(Path("kopf.rtf"),
                "{\\rtf1\\ansi {\\b Malerbetrieb Kopf GmbH}\\par Hauptstra\\'dfe 1\\par}");
      WriteFile(Path("fuss.txt"), "Bank Fuss IBAN DE00\r\n");
      word.SetKopfzeile(Path("kopf.rtf"));
      word.SetFusszeile(Path("fuss.txt"));
    } else {
      word.SetKopfzeile("Malerbetrieb Kopf GmbH");
      word.SetFusszeile("Bank Fuss IBAN DE00");
    }
    // The body is a file in both variants, since typed text could not carry the bold, italic and
    // underlined words.
    WriteFile(Path("text.rtf"),
              "{\\rtf1\\ansi wir danken f\\'fcr {\\b fett} {\\i kursiv} {\\ul unten}.\\par "
              "\\qc Mitte\\par}");
    // The first entry is only the name for filing and must not turn up in the letter; kBody
    // therefore begins with the second.
    word.SetAdresse({"Mustermann", "Herrn Max Mustermann", "Lindenweg 7", "12345 Musterstadt"});
    word.SetAnrede("Sehr geehrter Herr Mustermann,");
    word.SetTextname(Path("text.rtf"));
  }

  QTemporaryDir dir_;
  RecordingMessageService messages_;
};

const QStringList kBody{"Herrn Max Mustermann",
                        "Lindenweg 7",
                        "12345 Musterstadt",
                        "Sehr geehrter Herr Mustermann,",
                        "wir danken für fett kursiv unten.",
                        "Mitte"};

// The letter in each format, with its parts as files and as texts, read back by our readers in
// order with the run and paragraph formats, and printed by the office program with header and
// footer on the page.
TEST_F(OfficeTest, LetterInEveryFormatReadsBackAndPrints) {
  // Three formats times two kinds of parts give six letters; the trace names the one that failed.
  for (const char* ext : {"odt", "docx", "rtf"}) {
    for (const bool files : {true, false}) {
      SCOPED_TRACE(std::string(ext) + (files ? " parts as files" : " parts as texts"));
      Recorded rec;
      TWinWord word(Services(rec, messages_));
      Letter(word, files);
      OfficeDocument doc;
      word.Fill(doc);
      // The flag becomes 1 or 0 in the name, as in brief_1.odt and brief_0.odt, so the two
      // variants don't overwrite each other.
      const QString file = Path(QStringLiteral("brief_%1.%2").arg(files).arg(ext));
      office::WriteOfficeFile(office::DefaultOfficeTools(), file, doc);

      OfficeDocument back;
      office::ReadOfficeFile({}, file, back);
      // Texts leaves the empty paragraphs out, so this holds however many lines separate the
      // parts; the next check pins the address to its block.
      EXPECT_EQ(Texts(back.body), kBody);
      // Five empty paragraphs come before the address.
      EXPECT_EQ(back.body.findBlockByNumber(5).text(), "Herrn Max Mustermann");
      // Plain runs are not listed, but they still count: if the blank after "fett" were bold as
      // well, the entry would read "b:fett " and the comparison would fail.
      const QList<office::Paragraph> paragraphs = office::Paragraphs(back.body);
      QStringList formatted;
      for (const auto& p : paragraphs) {
        for (const auto& r : p.runs) {
          if (r.format.bold) formatted << "b:" + r.text;
          if (r.format.italic) formatted << "i:" + r.text;
          if (r.format.underline) formatted << "u:" + r.text;
        }
        // value(0) gives an empty run for a paragraph without any, where an index would be out of
        // range. A centred empty paragraph would thus show up as a bare "center:".
        if (p.alignment & Qt::AlignHCenter) formatted << "center:" + p.runs.value(0).text;
      }
      EXPECT_EQ(formatted, (QStringList{"b:fett", "i:kursiv", "u:unten", "center:Mitte"}));
      if (QString(ext) != "rtf") {  // RTF readers of texts leave the page's parts out
        EXPECT_EQ(Texts(back.header).join('|'),
                  files ? "Malerbetrieb Kopf GmbH|Hauptstraße 1" : "Malerbetrieb Kopf GmbH");
        EXPECT_EQ(Texts(back.footer).join('|'), "Bank Fuss IBAN DE00");
      }

      // Leaves out only the PDF part of this round; the remaining formats are still read back and
      // checked.
      if (!HaveOffice()) continue;
      const QString pdf =
          office::ConvertWithOffice(office::DefaultOfficeTools(), file, "pdf", dir_.path());
      const QString text = PdfText(pdf);
      const QStringList order{"Malerbetrieb Kopf GmbH", "Herrn Max Mustermann",
                              "12345 Musterstadt",      "Sehr geehrter Herr Mustermann,",
                              "wir danken für fett",    "Mitte",
                              "Bank Fuss IBAN DE00"};
      // The search for each text starts behind the one found before, so the order on the page is
      // checked along with the presence. After a miss the position stays, and the later texts can
      // still be found.
      qsizetype at = 0;
      for (const QString& t : order) {
        const qsizetype found = text.indexOf(t, at);
        EXPECT_GE(found, 0) << t.toStdString() << " in " << text.toStdString();
        if (found >= 0) at = found + t.size();
      }
    }
  }
  // Stands after the loops so that the checks without the office program have already run; the
  // test is then reported as skipped instead of passed.
  if (!HaveOffice()) GTEST_SKIP() << "no office program: the PDF checks were left out";
}

// A zip's local header has 30 bytes, followed by the entry's name and then its data. With the 8
// characters of "mimetype" the data begins at 38, provided there is no extra field, and the type
// is 39 characters long. It can be read there as plain text only because the entry is stored
// uncompressed.
TEST_F(OfficeTest, OdtPackageStartsWithItsStoredMimetype) {
  OfficeDocument doc;
  doc.body.setPlainText("x");
  const QByteArray odt = office::WriteOdt(doc);
  EXPECT_EQ(odt.mid(30, 8), "mimetype");
  EXPECT_EQ(odt.at(8), 0);  // compression method: stored
  EXPECT_EQ(odt.mid(38, 39), "application/vnd.oasis.opendocument.text");
}

// Parts of every kind the letter takes; a file's kind is told by its content.
TEST_F(OfficeTest, ReadsPartsOfEveryKind) {
  struct Case {
    const char* name;
    QByteArray data;
    QStringList texts;
  };
  // In ansi.txt the bytes FC and DF are no valid UTF-8, so the reader has to fall back to a
  // one-byte encoding. The literal is split before the "e" because the hex escape would otherwise
  // swallow it as another digit. falsch.odt holds RTF and shows that the extension does not
  // decide.
  const Case cases[] = {
      {"utf8.txt", "Grüße\r\nzweite Zeile\n", {"Grüße", "zweite Zeile"}},
      {"ansi.txt",
       "Gr\xFC\xDF"
       "e",
       {"Grüße"}},
      {"text.rtf", "{\\rtf1\\ansi eins\\par zwei\\par}", {"eins", "zwei"}},
      {"falsch.odt", "{\\rtf1\\ansi RTF unter anderem Namen}", {"RTF unter anderem Namen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Path(c.name), c.data);
    OfficeDocument doc;
    office::ReadOfficeFile({}, Path(c.name), doc);
    EXPECT_EQ(Texts(doc.body), c.texts);
  }
  // A package that is neither kind is refused, and so is a missing file.
  WriteFile(Path("leer.docx"), office::WriteZip({{"x.txt", "x"}}, false));
  // leer.docx opens as a zip but holds only x.txt, so the refusal comes from its missing content
  // and not from a broken container.
  OfficeDocument doc;
  EXPECT_THROW(office::ReadOfficeFile({}, Path("leer.docx"), doc), office::EOfficeError);
  EXPECT_THROW(office::ReadOfficeFile({}, Path("fehlt.odt"), doc), office::EOfficeError);
}

// Documents of other writers: styles through their parents, collapsed blanks, runs split over
// several elements, tracked deletions left out.
TEST_F(OfficeTest, ReadsForeignPackages) {
  // P9 sets no alignment itself and gets it only through its parent in the other file. The blanks
  // before "a" are dropped, the two behind it collapse to one, and text:s adds two more, which
  // makes the three blanks of the expected "a   bc". The paragraph inside tracked-changes must not
  // appear.
  const QByteArray content =
      "<office:document-content xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0' "
      "xmlns:style='urn:oasis:names:tc:opendocument:xmlns:style:1.0' "
      "xmlns:text='urn:oasis:names:tc:opendocument:xmlns:text:1.0' "
      "xmlns:fo='urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0'>"
      "<office:automatic-styles><style:style style:name='P9' style:family='paragraph' "
      "style:parent-style-name='Zentriert'/></office:automatic-styles>"
      "<office:body><office:text><text:p text:style-name='P9'>  a  <text:s text:c='2'/>b"
      "<text:span text:style-name='Fett'>c</text:span><text:tab/>d</text:p>"
      "<text:list><text:list-item><text:p>Punkt</text:p></text:list-item></text:list>"
      "<text:tracked-changes><text:p>weg</text:p></text:tracked-changes>"
      "</office:text></office:body></office:document-content>";
  // Bold is given as the number 700 here, so the reader has to understand weights as well as
  // words.
  const QByteArray styles =
      "<office:document-styles xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0' "
      "xmlns:style='urn:oasis:names:tc:opendocument:xmlns:style:1.0' "
      "xmlns:text='urn:oasis:names:tc:opendocument:xmlns:text:1.0' "
      "xmlns:fo='urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0'><office:styles>"
      "<style:style style:name='Zentriert' style:family='paragraph'>"
      "<style:paragraph-properties fo:text-align='center'/></style:style>"
      "<style:style style:name='Fett' style:family='text'>"
      "<style:text-properties fo:font-weight='700'/></style:style></office:styles>"
      "</office:document-styles>";
  OfficeDocument odt;
  // The package has neither a mimetype nor a manifest entry; the reader must manage with these
  // two.
  office::ReadOdt(office::WriteZip({{"content.xml", content}, {"styles.xml", styles}}, false), odt);
  EXPECT_EQ(Texts(odt.body), (QStringList{"a   bc\td", "Punkt"}));
  const auto p = office::Paragraphs(odt.body);
  // This counts empty paragraphs too, which Texts would hide: the deleted one must not even leave
  // a blank line behind.
  ASSERT_EQ(p.size(), 2);
  EXPECT_EQ(p[0].alignment, Qt::AlignHCenter);
  // The runs are "a   b", the bold "c", and the tab with "d". ASSERT ends the test on a wrong
  // count, before an index could run past the list.
  ASSERT_EQ(p[0].runs.size(), 3);
  EXPECT_TRUE(p[0].runs[1].format.bold);

  // The bold in pPr belongs to the paragraph mark alone. Inserted text counts and deleted text
  // does not, a b element with val 0 means not bold, and a table cell becomes a paragraph of its
  // own.
  const QByteArray document =
      "<w:document xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main'>"
      "<w:body><w:p><w:pPr><w:jc w:val='right'/><w:rPr><w:b/></w:rPr></w:pPr>"
      "<w:r><w:t>Re</w:t></w:r><w:ins><w:r><w:rPr><w:b w:val='0'/><w:i/></w:rPr>"
      "<w:t xml:space='preserve'>chts </w:t></w:r></w:ins>"
      "<w:del><w:r><w:delText>weg</w:delText></w:r></w:del></w:p>"
      "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>Zelle</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
      "</w:body></w:document>";
  OfficeDocument docx;
  office::ReadDocx(office::WriteZip({{"word/document.xml", document}}, false), docx);
  // "Re" and "chts " come from separate elements and must join without a gap, while xml:space
  // keeps the blank at the end.
  EXPECT_EQ(Texts(docx.body), (QStringList{"Rechts ", "Zelle"}));
  const auto q = office::Paragraphs(docx.body);
  EXPECT_EQ(q[0].alignment, Qt::AlignRight);
  ASSERT_EQ(q[0].runs.size(), 2);
  EXPECT_FALSE(q[0].runs[0].format.bold);  // the paragraph mark's bold is not the text's
  EXPECT_TRUE(q[0].runs[1].format.italic);
}

TEST_F(OfficeTest, OpenKeepsAnExtensionAndAddsDocOnlyWithoutOne) {
  // The content doesn't matter: fOpen only checks that the file exists and passes its path on.
  for (const char* f : {"Angebot.doc", "Plan.PDF", "Brief.docx"}) WriteFile(Path(f), "x");
  struct Case {
    QString name;
    QString opened;  // empty: not opened
    QString returned;
  };
  // "Angebot" is the only name that gets ".doc" added. "Fehlt.doc" does not exist, so it must come
  // back unchanged, with one message and nothing opened.
  const Case cases[] = {
      {"Angebot", "Angebot.doc", "Angebot.doc"},
      {"Plan.PDF", "Plan.PDF", "Plan.PDF"},
      {"Brief.docx", "Brief.docx", "Brief.docx"},
      {"Fehlt.doc", "", "Fehlt.doc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    Recorded rec;
    // A recorder for each case, because the one of the fixture would carry the message of an
    // earlier case into the next.
    RecordingMessageService messages;
    TWinWord word(Services(rec, messages));
    word.SetPfad(dir_.path());  // without its separator
    QString name = c.name;
    EXPECT_EQ(word.OpenDocument(name, TfOptions::fOpen), !c.opened.isEmpty());
    EXPECT_EQ(name, c.returned);
    if (c.opened.isEmpty()) {
      ASSERT_EQ(messages.Messages().size(), 1u);
      EXPECT_EQ(messages.Messages()[0].text,
                "Dokument:" + Path(c.name) + "\rkann nicht geöffnet werden!");
    } else {
      EXPECT_EQ(rec.opened, QStringList{Path(c.opened)});
      EXPECT_TRUE(messages.Messages().empty());
    }
  }
}

TEST_F(OfficeTest, NewFromTemplateLeavesTheTemplateAndWritesAFileOfItsOwn) {
  Recorded rec;
  TWinWord word(Services(rec, messages_));
  word.SetPfad(dir_.path() + "/");
  word.SetAdresse({"Nur der Suchname"});  // one line: no address is typed
  // With no leading lines and no address, the two blocks Fill adds before the body text are all
  // that separates "Neuer Text" from the template's "Vorlage".
  word.SetAbZeile(0);
  word.SetTextname("Neuer Text");
  OfficeDocument tpl;
  tpl.header.setPlainText("Kopf der Vorlage");
  tpl.body.setPlainText("Vorlage");
  WriteFile(Path("vorlage.odt"), office::WriteOdt(tpl));
  const QByteArray before = ReadFile(Path("vorlage.odt"));

  QString name = "vorlage.odt";
  ASSERT_TRUE(word.OpenDocument(name, TfOptions::fNew));
  EXPECT_EQ(ReadFile(Path("vorlage.odt")), before);
  ASSERT_EQ(rec.opened.size(), 1);
  const QString made = rec.opened[0];
  // A template other than a .dot gives a document in the system's temporary folder, outside the
  // fixture's own. It is not deleted with the fixture, hence the removal by hand below.
  EXPECT_EQ(QFileInfo(made).absolutePath(), QDir::tempPath());
  EXPECT_EQ(name, QFileInfo(made).fileName());
  OfficeDocument back;
  office::ReadOfficeFile({}, made, back);
  EXPECT_EQ(Texts(back.body), (QStringList{"Vorlage", "Neuer Text"}));
  EXPECT_EQ(Texts(back.header), QStringList{"Kopf der Vorlage"});
  QFile::remove(made);

  // A new name of its own: the letter written under it; fInsert adds to it without opening.
  name = "neu.docx";
  // neu.docx does not exist yet, so it is no template: the letter starts empty and is written
  // under this very name.
  ASSERT_TRUE(word.OpenDocument(name, TfOptions::fNew));
  EXPECT_EQ(rec.opened.last(), Path("neu.docx"));
  word.SetTextname("Nachtrag");
  name = "neu.docx";
  ASSERT_TRUE(word.OpenDocument(name, TfOptions::fInsert));
  // Still the two from before, the copy of the template and neu.docx: fInsert writes without
  // opening.
  EXPECT_EQ(rec.opened.size(), 2);
  // back still holds the template's letter. The expected two texts come out only if reading
  // replaces the old content instead of adding to it.
  office::ReadOfficeFile({}, Path("neu.docx"), back);
  EXPECT_EQ(Texts(back.body), (QStringList{"Neuer Text", "Nachtrag"}));
  EXPECT_TRUE(messages_.Messages().empty());
}

// Binary Word files only through the office program: without it a clear message and nothing
// written; with it a .dot template gives a .doc beside it and stays unchanged; printing goes
// through a PDF.
TEST_F(OfficeTest, BinaryWordFilesNeedTheOfficeProgram) {
  OfficeDocument doc;
  doc.body.setPlainText("Binär");
  try {
    // Empty tools stand for a machine without the office program, so this part runs even where one
    // is installed.
    office::WriteOfficeFile({}, Path("brief.doc"), doc);
    ADD_FAILURE() << "written without an office program";
  } catch (const office::EOfficeNotFound& e) {
    EXPECT_EQ(e.Message(), "Word / Office nicht gefunden!");
  }
  EXPECT_FALSE(QFileInfo::exists(Path("brief.doc")));

  if (!HaveOffice()) GTEST_SKIP() << "no office program";
  const office::OfficeTools tools = office::DefaultOfficeTools();
  office::WriteOfficeFile(tools, Path("brief.doc"), doc);
  // The content itself must be binary Word, not another format under a .doc name.
  EXPECT_TRUE(ReadFile(Path("brief.doc")).startsWith("\xD0\xCF\x11\xE0"));
  OfficeDocument back;
  office::ReadOfficeFile(tools, Path("brief.doc"), back);
  EXPECT_EQ(Texts(back.body), QStringList{"Binär"});

  QFile::copy(Path("brief.doc"), Path("muster.dot"));
  const QByteArray dot = ReadFile(Path("muster.dot"));
  Recorded rec;
  TWinWord word(Services(rec, messages_));
  word.SetPfad(dir_.path());
  word.SetAbZeile(1);
  word.SetTextname("Aus der Vorlage");
  QString name = "muster.dot";
  ASSERT_TRUE(word.OpenDocument(name, TfOptions::fNew));
  // The caller's name changes from the template's to that of the new document, which lies in the
  // same folder.
  EXPECT_EQ(name, "muster.doc");
  EXPECT_EQ(ReadFile(Path("muster.dot")), dot);
  office::ReadOfficeFile(tools, Path("muster.doc"), back);
  EXPECT_EQ(Texts(back.body), (QStringList{"Binär", "Aus der Vorlage"}));

  name = "muster.doc";
  ASSERT_TRUE(word.OpenDocument(name, TfOptions::fPrint));
  ASSERT_EQ(rec.printed.size(), 1);
  // The PDF takes its base name from the document. An empty one would have been noted with "
  // (leer)" behind it and fail here.
  EXPECT_TRUE(rec.printed[0].endsWith("muster.pdf")) << rec.printed[0].toStdString();

  // Without the program the failure reaches the caller.
  TWinWord none([&] {
    // Only the tools are taken away. The callbacks still work, so the exception can come from
    // nothing but the missing program.
    auto s = Services(rec, messages_);
    s.tools = {};
    return s;
  }());
  none.SetPfad(dir_.path());
  name = "muster.dot";
  // Reading the .dot already needs the program. OpenDocument passes this exception on and shows no
  // message of its own, which the last check confirms.
  EXPECT_THROW(none.OpenDocument(name, TfOptions::fNew), office::EOfficeNotFound);
  EXPECT_TRUE(messages_.Messages().empty());
}

// A converter that hangs is ended at the time limit, with its whole process group.
TEST_F(OfficeTest, ConversionEndsAtTheTimeLimit) {
  const QString program = Path("haengt");
  // One sleep runs in the background and one in the foreground, so the shell has a child that
  // ending the shell alone would leave running.
  WriteFile(program, "#!/bin/sh\nsleep 60 &\nsleep 60\n");
  // WriteFile creates a plain file; without the right to execute it the converter would not start,
  // and the time limit would never be reached.
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  WriteFile(Path("a.odt"), "x");
  try {
    // The script ignores its arguments, so the content of a.odt plays no part. The limit runs out
    // long before the script's 60 seconds.
    office::ConvertWithOffice({program, 300}, Path("a.odt"), "pdf", dir_.path());
    ADD_FAILURE() << "no time limit";
  } catch (const office::EOfficeError& e) {
    // The text tells the time limit from other EOfficeErrors, such as that of a program that
    // failed to start.
    EXPECT_TRUE(e.Message().contains("zu lange")) << e.what();
  }
}

}  // namespace
