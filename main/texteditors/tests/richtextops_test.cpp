// The band text control's window-free operations: font zoom, resolving of catalogue references,
// text files (RTF or OEM lines), the DOS texts of a job, date and contact insertion, line index and
// trimming.

#include "RichTextOps.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "RtfReader.h"
#include "RtfWriter.h"
#include "TextTablesFixture.h"

namespace {

using namespace richtextops;
using namespace texteditors_test;

// A fragment without a size of its own reports 0, so a 0 in an expected list means text that
// follows the document's default font. Qt joins neighbouring runs of equal format into one
// fragment, so two runs of the same size count separately here when something else, such as bold,
// tells them apart.
QList<qreal> FragmentSizes(const QTextDocument& doc) {
  QList<qreal> sizes;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
      sizes << it.fragment().charFormat().fontPointSize();
  return sizes;
}

// With points at 0 the size property stays unset instead of becoming zero. That is how the tests
// make text that takes its size from the default font.
void Append(QTextCursor& cursor, const QString& text, qreal points, bool bold = false) {
  QTextCharFormat format;
  if (points > 0) format.setFontPointSize(points);
  if (bold) format.setFontWeight(QFont::Bold);
  cursor.insertText(text, format);
}

// A file that cannot be opened reads as an empty array, so the caller's check of the content is
// what fails.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE leaves just this helper on failure and the calling test goes on. The QFile closes as
// it goes out of scope, so the data is on disk before the caller loads it.
void WriteAll(const QString& path, const QByteArray& data) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(data);
}

// The expected values follow (halfPoints + 2) * a / b - correction, where the added 2 is fixed and
// does not come from the correction. For 9 pt that is 20 * 300 / 250 - 2 = 22; with a correction
// of 4 and an even scale, 26 - 4 = 22.
TEST(RichTextOps, ScaledSizesRoundHalvesToEvenAndLeaveTheTwoDigitRange) {
  struct Case {
    const char* what;
    int halfPoints, a, b, correction, scaled;
  };
  // The two rounding rows land exactly on a half: 10 / 4 = 2.5 becomes 2 and 14 / 4 = 3.5 becomes
  // 4. The last row comes out below zero, 4 / 250 - 2, and is raised to 1.
  const Case cases[] = {
      {"9 pt in the position band at 300", 18, 300, 250, 2, 22},
      {"b 0 is 250", 18, 300, 0, 2, 22},
      {"the long-text band's correction", 24, 250, 250, 4, 22},
      {"the print layer", 18, 10, 9, 0, 22},
      {"a half rounds down to even", 8, 1, 4, 0, 2},
      {"a half rounds up to even", 12, 1, 4, 0, 4},
      {"a single-digit size is scaled too", 4, 300, 250, 2, 5},
      {"a result of three digits is written whole", 98, 300, 250, 2, 118},
      {"never below one half-point", 2, 1, 250, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ScaledHalfPoints(c.halfPoints, c.a, c.b, c.correction), c.scaled);
  }
}

// The third run has no size of its own, so it must be scaled from the 12 pt set as default font
// here. It ends with an explicit 14.5 pt, which is 29 half-points.
TEST(RichTextOps, ScaleFontSizesScalesEveryFragmentUnlessZoomIsOff) {
  QTextDocument doc;
  QFont font = doc.defaultFont();
  font.setPointSize(12);
  doc.setDefaultFont(font);
  QTextCursor cursor(&doc);
  Append(cursor, "neun ", 9);
  Append(cursor, "fett ", 9, true);
  Append(cursor, "ohne Größe ", 0);
  Append(cursor, "groß", 50);

  // With zoom off the unsized run must still report 0: the call may not even write the default
  // size into it.
  ScaleFontSizes(doc, 300, 250, 2, /*ltNoZoom=*/true);
  EXPECT_EQ(FragmentSizes(doc), (QList<qreal>{9, 9, 0, 50}));

  ScaleFontSizes(doc, 300, 250, 2, /*ltNoZoom=*/false);
  // 12 pt is 24 half-points: 26 * 1.2 - 2 = 29.2; 50 pt gives 120 half-points.
  EXPECT_EQ(FragmentSizes(doc), (QList<qreal>{11, 11, 14.5, 60}));
  // RTF counts font sizes in half-points, so 11 pt is written as 22 and 60 pt as 120. The second
  // value also shows that three digits pass through the writer.
  const QByteArray rtf = rtf::WriteRtf(doc);
  EXPECT_TRUE(rtf.contains("\\fs22 ")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains("\\fs120 ")) << rtf.toStdString();
  EXPECT_EQ(doc.toPlainText(), "neun fett ohne Größe groß");
  QTextCursor at(&doc);
  // charFormat() describes the character before the position. Position 7 lies inside "fett ",
  // which covers 5 to 10, so this shows that scaling kept the bold.
  at.setPosition(7);
  EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
}

class ResolveTest : public TextTablesTest {};

// The hash line gives way to the lines of both K100 blocks in order, without the empty one. The
// 250 from "&250$" fills the "$$$" and its own line disappears. The unknown "#K999" stays as it
// is, and the blank paragraphs at the end go.
TEST_F(ResolveTest, AufloesenReplacesHashLinesFillsPlaceholdersAndTrims) {
  PutBlock("K100", 1, {"Kabel verlegen", "", "in Rohr"});
  PutBlock("K100", 2, {"Preis $$$ Euro"});
  QTextDocument doc;
  QTextCursor cursor(&doc);
  Append(cursor, "Angebot", 0, true);
  cursor.insertBlock();
  cursor.insertText("  #K100 ");
  cursor.insertBlock();
  cursor.insertText("&250$");
  cursor.insertBlock();
  cursor.insertText("#K999");
  cursor.insertBlock();
  cursor.insertText("   ");
  cursor.insertBlock();

  QString error;
  EXPECT_TRUE(ResolveReferences(doc, dtx_.get(), &error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(doc.toPlainText(), "Angebot\nKabel verlegen\nin Rohr\nPreis 250 Euro\n#K999");
  EXPECT_EQ(doc.begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);

  // One undo takes it all back.
  doc.undo();
  // The resolving has to form a single undo step, and it must not be merged with the inserts that
  // built the document, or one undo would leave too much or take away too much. The empty last
  // paragraph returns as well.
  EXPECT_EQ(doc.toPlainText(), "Angebot\n  #K100 \n&250$\n#K999\n   \n");

  // The list overload changes the strings in place by the same rules, including the loss of the
  // blank entries at the end.
  QStringList lines{"#K100", "&7$", "", ""};
  ResolveReferences(lines, *dtx_);
  EXPECT_EQ(lines, (QStringList{"Kabel verlegen", "in Rohr", "Preis 7 Euro"}));
}

// False means that nothing was resolved: once because the document is empty although the table is
// there, once because there is no table. In the second case the reference must remain in the text.
TEST_F(ResolveTest, AufloesenNeedsTheViewAndAText) {
  PutBlock("K100", 1, {"Kabel"});
  QTextDocument empty;
  EXPECT_FALSE(ResolveReferences(empty, dtx_.get()));
  QTextDocument doc;
  doc.setPlainText("#K100");
  EXPECT_FALSE(ResolveReferences(doc, nullptr));
  EXPECT_EQ(doc.toPlainText(), "#K100");
}

// Every test gets its own temporary folder, which is deleted with the fixture, so file names can
// repeat from test to test.
class TextFileTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return folder_.filePath(name); }
  QTemporaryDir folder_;
};

TEST_F(TextFileTest, PlainFilesAreWholeOemLinesBothWays) {
  // 290 letters and 11 more characters make 301, which is past 256, so a line buffer of that size
  // would cut off the umlauts at the end.
  const QString longLine = QString(290, u'x') + QStringLiteral("Größe ÄÖÜ ß");
  ASSERT_GT(longLine.size(), 256);
  QTextDocument doc;
  doc.setPlainText(QStringLiteral("Müller\n") + longLine + QStringLiteral("\n\nEnde"));
  EXPECT_EQ(SaveTextFile(doc, Path("text.txt")), "");
  const QByteArray bytes = ReadAll(Path("text.txt"));
  // Byte 81 is the OEM code of the ü in the first line; the bytes checked next are the Ü, the
  // blank and the ß that end the long line.
  EXPECT_TRUE(bytes.startsWith("M\x81ller\r\n")) << bytes.left(20).toStdString();
  // The empty paragraph is written as a line end of its own, and the last paragraph gets one too.
  // Loading must not turn that final line end into another paragraph, as the comparison below
  // requires.
  EXPECT_TRUE(bytes.endsWith("\x9A\x20\xE1\r\n\r\nEnde\r\n"));

  QTextDocument loaded;
  EXPECT_EQ(LoadTextFile(loaded, Path("text.txt")), "");
  EXPECT_EQ(loaded.toPlainText(), doc.toPlainText());

  // Whole strings through the code pages as well.
  EXPECT_EQ(OemToAnsi(AnsiToOem(longLine)), longLine);
  // The conversion gives one byte for one character, so the lengths agree.
  EXPECT_EQ(AnsiToOem(longLine).size(), longLine.size());
}

TEST_F(TextFileTest, LoadingTrimsAndTellsRtfByTheExtensionInAnyCase) {
  // A lone CR, a lone LF and the pair each count as one line break. The blanks after "Zeile 3" and
  // the blank lines behind it are trimmed on loading.
  WriteAll(Path("a.tx1"), "Zeile 1\rZeile 2\nZeile 3  \r\n\r\n  \r\n");
  QTextDocument rich;
  QTextCursor cursor(&rich);
  Append(cursor, "Reich", 0, true);
  // The line end after the closing brace of the RTF must not add a paragraph to the loaded text.
  WriteAll(Path("b.Rtf"), rtf::WriteRtf(rich) + "\r\n");

  QTextDocument doc;
  EXPECT_EQ(LoadTextFile(doc, Path("a.tx1")), "");
  EXPECT_EQ(doc.toPlainText(), "Zeile 1\nZeile 2\nZeile 3");
  EXPECT_EQ(LoadTextFile(doc, Path("b.Rtf")), "");
  EXPECT_EQ(doc.toPlainText(), "Reich");
  EXPECT_EQ(doc.begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

TEST_F(TextFileTest, SavingWithoutExtensionWritesRtf) {
  QTextDocument doc;
  QTextCursor cursor(&doc);
  Append(cursor, "Fett", 0, true);
  EXPECT_EQ(SaveFileName("/x/brief"), "/x/brief.RTF");
  EXPECT_EQ(SaveFileName("/x/brief.txt"), "/x/brief.txt");
  EXPECT_EQ(SaveTextFile(doc, Path("brief")), "");
  // SaveTextFile was given the name without an extension, so finding the file here shows that it
  // applies the rule of SaveFileName itself.
  EXPECT_TRUE(rtf::LooksLikeRtf(ReadAll(Path("brief.RTF"))));
  QTextDocument loaded;
  EXPECT_EQ(LoadTextFile(loaded, Path("brief.RTF")), "");
  EXPECT_EQ(loaded.toPlainText(), "Fett");
  EXPECT_EQ(loaded.begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);

  // The folder "fehlt" does not exist and is not created. The failure comes back as the returned
  // text, where an empty string stands for success.
  const QString failed = SaveTextFile(doc, Path("fehlt/brief.txt"));
  EXPECT_TRUE(failed.startsWith("Datei ")) << failed.toStdString();
}

TEST_F(TextFileTest, MergingInsertsOverTheSelection) {
  // The line ends at the end of the file have to go before the insertion, otherwise merging into
  // the middle of a line would split it.
  WriteAll(Path("mitte.txt"), "Mitte\x81\r\n\r\n");
  QTextDocument rich;
  QTextCursor richCursor(&rich);
  Append(richCursor, "Fett", 0, true);
  WriteAll(Path("fett.rtf"), rtf::WriteRtf(rich));

  QTextDocument doc;
  doc.setPlainText("Anfang Ende");
  QTextCursor cursor(&doc);
  cursor.setPosition(7);
  cursor.setPosition(11, QTextCursor::KeepAnchor);
  EXPECT_EQ(MergeTextFile(cursor, Path("mitte.txt")), "");
  EXPECT_EQ(doc.toPlainText(), "Anfang Mitteü");
  // Setting the position without KeepAnchor drops the selection, so this second merge inserts and
  // replaces nothing.
  cursor.setPosition(0);
  EXPECT_EQ(MergeTextFile(cursor, Path("fett.rtf")), "");
  EXPECT_EQ(doc.toPlainText(), "FettAnfang Mitteü");
  // The first fragment is exactly "Fett", so the bold of the merged file does not run on into
  // "Anfang".
  EXPECT_EQ(doc.begin().begin().fragment().text(), "Fett");
  EXPECT_EQ(doc.begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

TEST_F(TextFileTest, AFileThatCannotBeReadGivesTheMessageAndChangesNothing) {
  // A folder with the name of a text file exists but cannot be opened as one, so a mere test for
  // existence would not catch this case.
  ASSERT_TRUE(QDir(folder_.path()).mkdir("ordner.txt"));
  for (const QString& name : {Path("fehlt.txt"), Path("fehlt.rtf"), Path("ordner.txt")}) {
    SCOPED_TRACE(name.toStdString());
    QTextDocument doc;
    doc.setPlainText("bleibt");
    const QString loaded = LoadTextFile(doc, name);
    EXPECT_TRUE(loaded.startsWith("Fehler bei Textverarbeitung!\r\nDatei "))
        << loaded.toStdString();
    EXPECT_TRUE(loaded.contains(name)) << loaded.toStdString();
    QTextCursor cursor(&doc);
    const QString merged = MergeTextFile(cursor, name);
    EXPECT_EQ(merged, loaded);
    EXPECT_EQ(doc.toPlainText(), "bleibt");
  }
}

TEST_F(TextFileTest, TheDosTextIsFoundWhateverTheCaseOfItsName) {
  WriteAll(Path("4711.tx1"), "Vortext");
  WriteAll(Path("4711.TX2"), "Abschluss");
  WriteAll(Path("0815.Tx1"), "Vortext");
  struct Case {
    const char* what;
    QString kommNr;
    QChar typ;
    QString file;
  };
  // The number is trimmed before the search, and V looks for tx1, A for tx2. The answer carries
  // the name as it is spelled on disk, which matters where file names are case-sensitive.
  const Case cases[] = {
      {"a preface in small letters", "4711 ", u'V', Path("4711.tx1")},
      {"a closing text", " 4711", u'A', Path("4711.TX2")},
      {"mixed case", "0815", u'V', Path("0815.Tx1")},
      {"no closing text", "0815", u'A', ""},
      {"another kind", "4711", u'X', ""},
      {"a number of blanks", "   ", u'V', ""},
      {"no path out of the folder", "../4711", u'V', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DosTextFile(folder_.path(), c.kommNr, c.typ), c.file);
  }
  EXPECT_EQ(DosTextFile("", "4711", u'V'), "");
  // The hint is built from number and kind alone, with no folder passed, so its extension is in
  // capitals whatever the file is called. The two halves around the bar differ for V in the blanks
  // around the hyphen.
  EXPECT_EQ(DosTextHint(" 4711 ", u'A'),
            "Lade DOS-Abschlusstext: 4711.TX2|Lade DOS-Abschlusstext: 4711.TX2");
  EXPECT_EQ(DosTextHint("4711", u'V'), "Lade DOS-Vortext: 4711.TX1|Lade DOS - Vortext: 4711.TX1");
  EXPECT_EQ(kTextFileFilter, QStringLiteral("RTF-Dateien (*.RTF)|*.RTF|Textdateien (*.TX?)|"
                                            "*.TXT;*.TX1;*.TX2;*.TX3;*.TX4|Alle Dateien|*.*"));
}

TEST(RichTextOps, DateAndContactGoIntoTheCaretLineAtItsColumn) {
  struct Case {
    const char* what;
    int position;  // in "Erste\nHallo Welt"
    QString expected;
    int caret;
  };
  // The second line starts at position 6, after five letters and the break. The date has ten
  // characters, so a caret at 12 ends at 22, behind the inserted text.
  const Case cases[] = {
      {"column 0", 6, "Erste\n07.03.2011Hallo Welt", 16},
      {"inside the line", 12, "Erste\nHallo 07.03.2011Welt", 22},
      {"at the end", 16, "Erste\nHallo Welt07.03.2011", 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTextDocument doc;
    doc.setPlainText("Erste\nHallo Welt");
    QTextCursor caret(&doc);
    caret.setPosition(c.position);
    InsertDate(caret, QDate(2011, 3, 7));
    EXPECT_EQ(doc.toPlainText(), c.expected);
    EXPECT_EQ(caret.position(), c.caret);
  }
  QTextDocument doc;
  doc.setPlainText("Guten Tag ,");
  QTextCursor caret(&doc);
  caret.setPosition(10);
  // The comma is selected and yet survives: the contact goes in at the start of the selection and
  // does not replace it, unlike the merging of a file.
  caret.setPosition(11, QTextCursor::KeepAnchor);
  InsertContact(caret, "Frau Roth");
  EXPECT_EQ(doc.toPlainText(), "Guten Tag Frau Roth,");
  InsertContact(caret, "");
  EXPECT_EQ(doc.toPlainText(), "Guten Tag Frau Roth,");

  // A column outside the text is moved to the nearer end.
  EXPECT_EQ(InsertAtColumn("abc", -1, "X"), "Xabc");
  EXPECT_EQ(InsertAtColumn("abc", 9, "X"), "abcX");
}

TEST(RichTextOps, LineIndexCountsTheLineBreaksBeforeThePosition) {
  const QString text = "ab\r\ncd\r\nef";
  struct Case {
    int position, index;
  };
  // Position 2 is the CR that closes the first line and still belongs to it; position 4 is the
  // first character after the pair. A negative position counts as the first line.
  for (const Case c : {Case{0, 0}, Case{2, 0}, Case{4, 1}, Case{8, 2}, Case{10, 2}, Case{-1, 0}})
    EXPECT_EQ(LineIndex(text, c.position), c.index) << c.position;
  // An index past the last line gives the length of the text, here 10, and a negative one gives 0.
  for (const Case c : {Case{0, 0}, Case{4, 1}, Case{8, 2}, Case{10, 3}, Case{10, 9}, Case{0, -2}})
    EXPECT_EQ(LineIndexPosition(text, c.index), c.position) << c.index;

  QTextDocument doc;
  doc.setPlainText("ab\ncd\nef");
  // In a document a paragraph break takes one position where the string has two characters, so the
  // third line starts at 6 instead of 8.
  EXPECT_EQ(LineIndex(doc, 6), 2);
  EXPECT_EQ(LineIndex(doc, 2), 0);
  EXPECT_EQ(LineIndex(doc, 99), 2);
  EXPECT_EQ(LineIndexPosition(doc, 2), 6);
  EXPECT_EQ(LineIndexPosition(doc, 5), 8);
  EXPECT_EQ(LineIndexPosition(doc, 0), 0);
}

TEST(RichTextOps, TrimTrailingRemovesBlanksAndLineEnds) {
  // Blanks at the front are kept, and a text of nothing but blanks and line ends becomes empty.
  EXPECT_EQ(TrimTrailing(QStringLiteral("  a b \t\r\n\r\n ")), "  a b");
  EXPECT_EQ(TrimTrailing(QStringLiteral(" \r\n")), "");
  QTextDocument doc;
  QTextCursor cursor(&doc);
  Append(cursor, "fett", 0, true);
  cursor.insertText(" \n\n  \n");
  TrimTrailing(doc);
  EXPECT_EQ(doc.toPlainText(), "fett");
  EXPECT_EQ(doc.begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

}  // namespace
