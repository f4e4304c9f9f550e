/*
 * Checks the RTF reader, the writer, the direct byte-to-byte writers and the rich text copy
 * against each other and against fixed expectations. A test usually reads RTF into a
 * QTextDocument, flattens it to a string that can be compared, writes it and reads the result
 * again; after the first write, further trips must give the same bytes. Helpers at the top turn
 * documents and tables into text, and those further down build pictures in memory. Random inputs
 * come from fixed seeds, so a failure can be repeated.
 */
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QtEndian>

#include <gtest/gtest.h>

#include "RtfPictures.h"
#include "RtfProperties.h"
#include "RtfReader.h"
#include "RtfText.h"
#include "RtfWriter.h"
#include "corpus_dir.h"

namespace rtf {
namespace {

// One line per paragraph: its formats, then each run of equally formatted characters.
QString Describe(const QTextDocument& doc) {
  QString out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QTextBlockFormat bf = b.blockFormat();
    // The alignment is printed as the number of its Qt flag: 1 left, 2 right, 4 centred, 8
    // justified. Margins and indent are pixels, so \li720 shows as l48 at 15 twips a pixel.
    out += QString("[a%1 l%2 r%3 f%4%5]")
               .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask))
               .arg(bf.leftMargin())
               .arg(bf.rightMargin())
               .arg(bf.textIndent())
               .arg(b.textList() ? " list" : "");
    // Starts afresh for each paragraph, so the first run of a paragraph always shows its format.
    // An empty paragraph has no fragments and prints its brackets alone.
    QString last;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      // A part that is not set leaves its place empty or zero but keeps the blanks, so "<  8 >"
      // reads as no style, no face, 8 points and no colour.
      const QString fmt =
          QString("<%1%2%3 %4 %5 %6>")
              .arg(f.fontWeight() >= QFont::Bold ? "b" : "")
              .arg(f.fontItalic() ? "i" : "")
              .arg(f.fontUnderline() ? "u" : "")
              .arg(f.fontFamilies().toStringList().join(','))
              .arg(f.fontPointSize())
              .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name()
                                                               : QString());
      // Qt also splits fragments on properties not printed here, such as links or protection.
      // Comparing the printed format joins those pieces, so the description does not depend on
      // such splits.
      if (fmt != last) out += fmt;
      last = fmt;
      out += it.fragment().text();
    }
    out += '\n';
  }
  return out;
}

// The tables of the document, one line each: rows x columns, border, fixed widths, then each
// cell's text (paragraphs joined by "/") and, where not left, its first paragraph's alignment.
QString Tables(const QTextDocument& doc) {
  QString out;
  // childFrames lists the direct children of the root frame, so a table nested in a cell gets no
  // line of its own. Frames that are not tables are passed over.
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (table == nullptr) continue;
    const QTextTableFormat tf = table->format();
    out += QString("%1x%2 b%3 w").arg(table->rows()).arg(table->columns()).arg(tf.border());
    // A column without a fixed width has the raw value 0, and a table without constraints prints
    // nothing after the "w".
    for (const QTextLength& l : tf.columnWidthConstraints())
      out += QString(" %1").arg(l.rawValue());
    for (int r = 0; r < table->rows(); ++r) {
      out += "\n";
      for (int c = 0; c < table->columns(); ++c) {
        // For a merged cell cellAt returns the same cell at every position it covers, so its text
        // would appear once for each of them.
        const QTextTableCell cell = table->cellAt(r, c);
        QStringList paragraphs;
        // Walks the blocks from the one holding the cell's first position up to its last position.
        // An empty cell still owns one block, so it adds an empty string and the bars stay in step
        // with the columns.
        for (QTextBlock b = doc.findBlock(cell.firstPosition());
             b.isValid() && b.position() <= cell.lastPosition(); b = b.next())
          paragraphs << b.text();
        out += "|" + paragraphs.join('/');
        const Qt::Alignment a = doc.findBlock(cell.firstPosition()).blockFormat().alignment() &
                                Qt::AlignHorizontal_Mask;
        // Right alignment alone gets a mark; a centred or justified cell looks like a left one
        // here.
        if (a & Qt::AlignRight) out += "@r";
      }
    }
    out += "\n";
  }
  return out;
}

QByteArray Corpus(const QString& name) {
  QFile f(QString(RTF_CORPUS_DIR) + "/" + name);
  // An ASSERT cannot be used in a function that returns a value, so a file that does not open
  // marks the test as failed and the caller goes on with empty bytes.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
  return f.readAll();
}

QStringList CorpusFiles() {
  // QDir sorts by name unless told otherwise, so the tests that draw random numbers while walking
  // the files meet them in a steady order and their seeds stay meaningful.
  return QDir(RTF_CORPUS_DIR).entryList({"*.rtf"}, QDir::Files);
}

QString Read(const QByteArray& rtf) {
  QTextDocument doc;
  // No options are passed, so pictures and objects are skipped, as the plain texts are read.
  ReadRtf(doc, rtf);
  return Describe(doc);
}

QString Text(const QByteArray& rtf) {
  QTextDocument doc;
  ReadRtf(doc, rtf);
  // toPlainText puts a line feed both between paragraphs and for a line break inside one, so the
  // expectations built on this cannot tell the two apart. Use Describe where that matters.
  return doc.toPlainText();
}

TEST(RtfCorpus, RoundTripKeepsTextAndFormats) {
  const QStringList files = CorpusFiles();
  // Without this bound a wrong or empty corpus directory would let the loop run zero times and the
  // test pass.
  ASSERT_GE(files.size(), 9);
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    QTextDocument first;
    ReadRtf(first, Corpus(name));
    const QByteArray written = WriteRtf(first);
    // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
    // pass the comparison.
    for (char c : written) ASSERT_TRUE(uchar(c) < 0x80) << "writer output is ASCII";
    QTextDocument second;
    ReadRtf(second, written);
    EXPECT_EQ(Describe(first).toStdString(), Describe(second).toStdString());
    // The bytes are compared with the first written form, not with the corpus file: another
    // program's RTF may spell the same content differently, but the writer must agree with itself.
    EXPECT_EQ(WriteRtf(second), written) << "writing is stable";
  }
}

// What the corpus documents read as: text and the formats that matter in each.
TEST(RtfCorpus, ReadsExpectedContent) {
  EXPECT_EQ(Read(Corpus("styles.rtf")).toStdString(),
            "[a1 l0 r0 f0]< Arial 10 >Plain <b Arial 10 >bold< Arial 10 > <i Arial 10 >italic"
            "< Arial 10 > <u Arial 10 >under< Arial 10 > <bi Arial 10 >both\n"
            "[a1 l0 r0 f0]< Times New Roman 14 >Times 14 < Times New Roman 14 #ff0000>red"
            "< Times New Roman 14 #000080> navy< Times New Roman 14 > auto\n"
            "[a1 l0 r0 f0]<  8 >small {braces} and \\backslash\n");
  // Indents that do not divide evenly stay fractions of a pixel: a first line indent of 200 twips
  // is 200 / 15 = 13.3333. A line break shows as U+2028 within its paragraph, and a hanging indent
  // is a negative f.
  EXPECT_EQ(Read(Corpus("alignment.rtf")).toStdString(),
            "[a4 l0 r0 f0]< Arial 10 >Centered\n"
            "[a2 l0 r0 f0]< Arial 10 >Right\n"
            "[a8 l0 r0 f0]< Arial 10 >Justified text that is a little longer\n"
            "[a1 l48 r24 f0]< Arial 10 >Indented left and right\n"
            "[a1 l48 r0 f-24]< Arial 10 >Hanging indent\twith tab\n"
            "[a1 l0 r0 f13.3333]< Arial 10 >First line\u2028second line\n"
            "[a1 l0 r0 f0]\n"
            "[a1 l0 r0 f0]< Arial 10 >After an empty paragraph\n");
  const QString bullets = Read(Corpus("bullets.rtf"));
  EXPECT_EQ(bullets.count(" list]"), 3) << bullets.toStdString();
  EXPECT_TRUE(bullets.contains("list]< Arial 10 >First item\n"));
  EXPECT_TRUE(bullets.contains("[a1 l0 r0 f0]< Arial 10 >After the list\n"));
  EXPECT_FALSE(bullets.contains(QChar(0xB7))) << "bullet text is not content";
}

TEST(RtfCorpus, ReadsTables) {
  QTextDocument doc;
  ReadRtf(doc, Corpus("tables.rtf"));
  EXPECT_EQ(Tables(doc).toStdString(),
            "2x3 b1 w 60 50.6667 306.667\n"
            "|PosNr|Menge|Bezeichnung\n"
            "|01.0010/alternativ|1.250,00@r|Kabel NYM-J 3x1,5 f\u00fcr Unterputz\n");
  // Cells follow one another as paragraphs in the plain text, so the two paragraphs of the cell
  // "01.0010/alternativ" look just like two cells. That is why Tables is checked as well.
  EXPECT_EQ(doc.toPlainText().toStdString(),
            "Before the table\nPosNr\nMenge\nBezeichnung\n01.0010\nalternativ\n1.250,00\n"
            "Kabel NYM-J 3x1,5 f\u00fcr Unterputz\nAfter the table");
  // value(0) gives a null pointer when there are no frames and qobject_cast passes null on, so the
  // assertion below catches both a missing table and a frame of another kind.
  const QTextTable* table = qobject_cast<QTextTable*>(doc.rootFrame()->childFrames().value(0));
  ASSERT_NE(table, nullptr);
  const QTextCharFormat head =
      table->cellAt(0, 0).firstCursorPosition().block().begin().fragment().charFormat();
  EXPECT_GE(head.fontWeight(), QFont::Bold);
  EXPECT_EQ(head.fontFamilies().toStringList(), QStringList{"Times New Roman"});
  EXPECT_EQ(head.fontPointSize(), 8);
}

// Tables as other writers leave them: no borders, rows of other widths, cells past the bound,
// text after the last \cell, a \cell outside a table, an unterminated row at the end.
TEST(RtfReader, TableEdgeCases) {
  // \cellx gives the right edge of a cell, not its width: edges at 1500 and 3000 twips make two
  // cells of 1500 twips, 100 pixels each.
  const QByteArray row = "\\trowd\\cellx1500\\cellx3000 \\pard\\intbl ";
  QByteArray wide = "{\\rtf1\\trowd\\pard\\intbl ";
  for (int i = 0; i < 70; ++i) wide += QByteArray::number(i) + "\\cell ";
  wide += "\\row}";
  // The expected texts begin with a line feed because Qt keeps an empty paragraph before a table
  // at the start of a document, and one follows every table. Rows with different numbers of cells
  // become separate tables, hence the empty line between "b" and "c" in the second case. A row
  // with fewer cells than edges has as many columns as cells.
  struct Case {
    QByteArray rtf;
    const char* tables;
    const char* text;
  } const cases[] = {
      {"{\\rtf1 " + row + "a\\cell b\\cell\\row\\pard c\\par}", "1x2 b0 w 100 100\n|a|b\n",
       "\na\nb\nc"},
      {"{\\rtf1 " + row + "a\\cell b\\cell\\row" + row + "c\\cell\\row}",
       "1x2 b0 w 100 100\n|a|b\n1x1 b0 w 100\n|c\n", "\na\nb\n\nc\n"},
      {"{\\rtf1 " + row + "a\\cell b\\row}", "1x2 b0 w 100 100\n|a|b\n", "\na\nb\n"},
      {"{\\rtf1 " + row + "a\\cell b}", "1x2 b0 w 100 100\n|a|b\n", "\na\nb\n"},
      {"{\\rtf1 x\\cell y\\par}", "1x1 b0 w\n|x\n", "\nx\ny"},
      {"{\\rtf1 \\trowd\\clbrdrb\\brdrnone\\cellx900\\pard\\intbl a\\cell\\row}",
       "1x1 b0 w 60\n|a\n", "\na\n"},
      {"{\\rtf1 \\trowd\\clbrdrb\\brdrs\\cellx900\\pard\\intbl a\\par b\\nestcell c\\cell\\row}",
       "1x1 b1 w 60\n|a/b/c\n", "\na\nb\nc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf.toStdString());
    QTextDocument doc;
    ReadRtf(doc, c.rtf);
    EXPECT_EQ(Tables(doc).toStdString(), c.tables);
    EXPECT_EQ(doc.toPlainText().toStdString(), c.text);
  }
  QTextDocument doc;
  ReadRtf(doc, wide);
  const QString tables = Tables(doc);
  // A table takes at most 64 columns. Cells 0 to 62 get their own, and cells 63 to 69 become
  // paragraphs of the last one.
  EXPECT_TRUE(tables.startsWith("1x64 b0 w\n|0|1|")) << tables.toStdString();
  EXPECT_TRUE(tables.endsWith("|62|63/64/65/66/67/68/69\n")) << "nothing is lost";
}

TEST(RtfWriter, TablesRoundTrip) {
  QTextDocument doc;
  QTextCursor cursor(&doc);
  cursor.insertText("Vorher");
  QTextTableFormat tf;
  tf.setBorder(1);
  tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  // The middle column has no width on purpose. A third of 17 cm is 3212 whole twips, which reads
  // back as 3212 / 15 = 214.133 pixels; 81.3333 pixels are 1220 twips and come back unchanged.
  tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 60), QTextLength(),
                                QTextLength(QTextLength::FixedLength, 81.3333)});
  QTextTable* table = cursor.insertTable(2, 3, tf);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  table->cellAt(0, 0).firstCursorPosition().insertText("Kopf", bold);
  QTextCursor multi = table->cellAt(1, 0).firstCursorPosition();
  multi.insertText("1.10");
  multi.insertBlock();
  multi.insertText("eventual");
  QTextCursor right = table->cellAt(1, 2).firstCursorPosition();
  QTextBlockFormat bf;
  bf.setAlignment(Qt::AlignRight);
  right.setBlockFormat(bf);
  right.insertText("1.234,50 {x}");
  // Merges columns 1 and 2 of the first row. RTF gets a row of three plain cells, so after reading
  // the text stands in the first of them and the other is empty.
  table->mergeCells(0, 1, 1, 2);
  table->cellAt(0, 1).firstCursorPosition().insertText("gespannt");

  const QByteArray rtf = WriteRtf(doc);
  EXPECT_TRUE(rtf.contains("\\clbrdrt\\brdrs")) << rtf.data();
  QTextDocument back;
  ReadRtf(back, rtf);
  EXPECT_EQ(Tables(back).toStdString(),
            "2x3 b1 w 60 214.133 81.3333\n|Kopf|gespannt|\n|1.10/eventual||1.234,50 {x}@r\n")
      << "a spanned cell's text is written once, a column without a width gets a third of 17 cm";
  EXPECT_TRUE(back.toPlainText().startsWith("Vorher\nKopf"));
  // Writing one document twice must not depend on anything the first write left behind; the trip
  // through a new document below checks the reader's side as well.
  EXPECT_EQ(WriteRtf(back), WriteRtf(back)) << "stable";
  QTextDocument again;
  ReadRtf(again, WriteRtf(back));
  EXPECT_EQ(WriteRtf(again), WriteRtf(back));

  // The border decides about the lines of all cells. The search for "brdr" covers both the cell
  // border words and the line style words, so neither may remain.
  tf.setBorder(0);
  table->setFormat(tf);
  EXPECT_FALSE(WriteRtf(doc).contains("brdr")) << "a table without border has no lines";
  EXPECT_TRUE(WriteRtf(doc, RtfPage{std::array<int, 4>{1400, 1120, 1400, 1120}})
                  .contains("\\margl1400\\margr1120\\margt1400\\margb1120"));
}

TEST(RtfCorpus, CodePagesAndUnicode) {
  struct Case {
    const char* file;
    const char16_t* text;
  } const cases[] = {
      {"cp850.rtf", u"Grüße aus Köln, ÄRGER"},
      {"cp1250.rtf", u"Příliš žluťoučký kůň"},
      {"cp437.rtf", u"Box ╔═╗ and äöü"},
      {"unicode.rtf",
       u"Euro € and € again, Greek Ωα, Cyrillic Ж\n"
       u"two fallbacks … donenone ☃end\n"
       u"negative \uF020 and —dash"},
      {"groups.rtf",
       u"Outer bold in group and italic back to plain\nPicture gone\nlink text\ndeep level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Text(Corpus(c.file)).toStdString(), QString::fromUtf16(c.text).toStdString());
  }
}

TEST(RtfReader, EdgeCases) {
  struct Case {
    const char* rtf;
    const char* text;
  } const cases[] = {
      {"", ""},
      {"not rtf at all", ""},
      {"{\\rtf1 a}trailing {\\rtf1 b} bytes", "a"},
      {"{\\rtf1 a}}}}", "a"},
      {"{\\rtf1 unclosed {\\b group", "unclosed group"},
      {"{\\rtf1 a\\par}", "a"},
      {"{\\rtf1 a\\par\\par}", "a\n"},
      {"{\\rtf1 x\\u", "x"},
      {"{\\rtf1 x\\'", "x"},
      {"{\\rtf1 x\\'4g\\'2", "xg"},  // one hex digit is a byte too; controls are dropped
      {"{\\rtf1 \\'41\\'4a}", "AJ"},
      {"{\\rtf1 \\fs99999999999999999999 big\\li-99999999999 x}", "bigx"},
      {"{\\rtf1 \\bin5 {}}\\x after}", " after"},
      {"{\\rtf1 \\bin999999 gone}", ""},
      {"{\\rtf1 \\uc5\\u65 BCDEFG}", "AG"},
      {"{\\rtf1 \\uc1\\u65{B}C}", "ABC"},  // a group ends the fallback
      {"{\\rtf1 \\u-1? \\u70000?}", "\xEF\xBF\xBF "},
      {"{\\rtf1 a\\\r\nb}", "a\nb"},
      {"{\\rtf1 {\\*\\x {\\y hidden}} {\\*\\pn shown?} ok}", "  ok"},
      {"{\\rtf1{\\fonttbl{\\f0 A;}{\\f1{\\*\\panose 0}B\\'e4;}}\\f1 t}", "t"},
      {"{\\rtf1\\ansicpg9999 \\'e4}", "\xC3\xA4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    EXPECT_EQ(Text(c.rtf).toStdString(), c.text);
  }
}

TEST(RtfReader, FontFaceFromTableEntryWithNestedGroups) {
  QTextDocument doc;
  // The nested \* group must not end or spoil the entry it stands in, and the escaped byte belongs
  // to the name. \f7 has no entry, so the second run must not keep the face of the first.
  ReadRtf(doc, "{\\rtf1{\\fonttbl{\\f0 A;}{\\f1{\\*\\panose 0}B\\'e4;}}\\f1 t\\f7 u}");
  const QTextBlock b = doc.begin();
  auto it = b.begin();
  EXPECT_EQ(it.fragment().charFormat().fontFamilies().toStringList(), QStringList{"B\u00e4"});
  ++it;
  ASSERT_FALSE(it.atEnd());
  EXPECT_TRUE(it.fragment().charFormat().fontFamilies().toStringList().isEmpty())
      << "an unknown font number names no face";

  // \u in a face name skips its fallback; control characters have no place in a name.
  ReadRtf(doc, "{\\rtf1{\\fonttbl{\\f0 A\\u9?\\u66?;}}\\f0 t}");
  EXPECT_EQ(doc.begin().begin().fragment().charFormat().fontFamilies().toStringList(),
            QStringList{"AB"});
}

TEST(RtfReader, DeepNestingIsBounded) {
  QByteArray deep = "{\\rtf1 a";
  // The "b" after the closing braces proves that skipping counts braces and returns to the right
  // level. With the 200 levels below, which must still be read, the two cases place the bound
  // between 200 and 100000.
  deep += QByteArray(100000, '{') + "hidden" + QByteArray(100000, '}') + "b}";
  EXPECT_EQ(Text(deep).toStdString(), "ab") << "groups past the bound are skipped as a whole";
  QByteArray fits = "{\\rtf1 a" + QByteArray(200, '{') + "x" + QByteArray(200, '}') + "b}";
  EXPECT_EQ(Text(fits).toStdString(), "axb");
}

TEST(RtfWriter, EscapesAndEncodes) {
  QTextDocument doc;
  doc.setPlainText(QString::fromUtf16(u"a{b}c\\d\té€Ω\u2028x"));
  const QByteArray rtf = WriteRtf(doc);
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
  // Three ways to write a character: é and € exist in code page 1252 as bytes E9 and 80, while Ω
  // does not and becomes its decimal number 937 with "?" as the fallback. Braces and backslashes
  // are escaped, as they would otherwise be read as groups and control words.
  EXPECT_TRUE(rtf.contains("a\\{b\\}c\\\\d\\tab \\'e9\\'80\\u937?\\line x\\par")) << rtf.data();
  EXPECT_EQ(Text(rtf), doc.toPlainText());
}

TEST(RtfWriter, EmptyAndTrailingEmptyParagraphsSurvive) {
  // The reader takes the last \par as the end of the last paragraph, not as the start of a new
  // one. The writer therefore has to end every paragraph with \par: "a\n" needs two, or its empty
  // second paragraph is lost.
  for (const char* text : {"", "\n", "a\n", "\na", "a\n\nb"}) {
    SCOPED_TRACE(text);
    QTextDocument doc;
    doc.setPlainText(text);
    EXPECT_EQ(Text(WriteRtf(doc)), doc.toPlainText());
  }
}

// The direct writer of plain texts must give the document path's bytes: line ends of every kind,
// empty lines, escapes, code-page and other characters, control bytes, and random mixes of them.
TEST(RtfWriter, PlainTextRtfMatchesTheDocumentPath) {
  // Besides the usual line ends, Qt starts a new paragraph at U+2029 and at U+FDD0 and U+FDD1,
  // which it uses inside a document to mark frames. The last text holds a character outside the
  // 16-bit range, which a QString stores as two units.
  std::vector<QString> texts = {QString(),
                                u"a"_qs,
                                u"\n"_qs,
                                u"\n\n"_qs,
                                u"a\n"_qs,
                                u"\na"_qs,
                                u"a\n\nb"_qs,
                                u"a\r\nb"_qs,
                                u"a\rb"_qs,
                                u"a\r\r\nb\n\r"_qs,
                                u"\r\n"_qs,
                                u"a\u2029b"_qs,
                                u"a\ufdd0b\ufdd1c"_qs,
                                u"a{b}c\\d\t\u00e9\u20ac\u03a9\u2028x"_qs,
                                u"\x01\x0b\x1f"_qs,
                                u"  blanks  \n"_qs,
                                QString::fromUtf16(u"\U0001F600 \u00df\u00fc\u00c4")};
  // Line ends and characters that need escaping make up much of this alphabet, so short texts
  // already bring neighbours such as \r\n, \n\r or a brace beside a break.
  const QString alphabet =
      QString::fromUtf16(u"ab \t\n\r{}\\\u00e4\u20ac\u0152\u2028\u2029\x02\u4e2d");
  QRandomGenerator random(7);
  for (int n = 0; n < 200; ++n) {
    QString t;
    for (int k = int(random.bounded(40)); k > 0; --k)
      t += alphabet[random.bounded(alphabet.size())];
    texts.push_back(t);
  }
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 8));
    doc.setPlainText(text);
    EXPECT_EQ(PlainTextRtf(text), WriteRtf(doc));
  }
}

// The document path the direct one stands for: read, the face merged over the whole text, written.
QByteArray InFaceViaDocument(const QByteArray& rtf) {
  QTextDocument doc;
  ReadRtf(doc, rtf);
  QTextCursor cursor(&doc);
  cursor.select(QTextCursor::Document);
  QTextCharFormat face;
  face.setFontFamilies({QStringLiteral("Arial")});
  face.setFontPointSize(10);
  // Merging overwrites face and size alone; setting the format would also drop bold, colour and
  // protection, which the direct path has to keep.
  cursor.mergeCharFormat(face);
  return WriteRtf(doc);
}

// The direct face change must give the document path's bytes for every text of paragraphs: runs
// that differ only in their face stay apart as the document keeps them, colours, sizes, indents,
// code pages, escapes, empty and unbalanced texts, the corpus and random mixes of control words.
// Texts with tables, lists, links or paragraph marks inside a run are left to the document.
TEST(RtfWriter, RtfInFaceMatchesTheDocumentPath) {
  // The tables repeat themselves on purpose: \f1 and \f2 name the same face, \cf1 and \cf4 the
  // same red. A change of number is thus not always a change of format. Colour 3 is an empty entry
  // like colour 0, and \f9 and \cf9 used below do not exist.
  const QByteArray head =
      "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Times;}{\\f2 Times;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;;\\red255\\green0\\blue0;}";
  std::vector<QByteArray> texts = {
      "",
      "plain bytes",
      "{\\rtf1}",
      "{\\rtf1 a",
      "{\\rtf1 a}}}x",
      head + "\\f0 a\\f1 b\\f2 c\\f9 d\\par}",
      head + "\\fs20 a\\fs24 b\\fs0 c\\b d\\b0 e\\i\\ul f\\ulnone\\i0 g\\protect h\\protect0 i}",
      head + "\\cf1 r\\cf4 r\\cf2 b\\cf3 auto\\cf0 none\\cf9 out\\par\\cf2 b}",
      head + "\\pard\\qc a\\par\\qr b\\par\\qj c\\par\\pard\\li7\\ri-8\\fi-22 d\\par\\par}",
      head +
          "{\\b a{\\i b}c}\\plain d\\~e\\_f\\-g\\tab h\\line i\\'e4\\'80\\u937?\\u-4?\\{\\}\\\\}",
      head + "\\par\\par}",
      head + "{\\*\\unknown x}{\\stylesheet y}z}",
      "{\\rtf1\\ansi\\ansicpg850 \\'84\\'e1}"};
  for (const QString& name : CorpusFiles()) texts.push_back(Corpus(name));
  // Single braces are among the words, so many mixes close a group too early or leave one open.
  // The values 17 and 300 add an odd half-point size and an indent.
  const char* const words[] = {"\\b ",     "\\b0 ",      "\\i ",        "\\ul ",   "\\ulnone ",
                               "\\f0 ",    "\\f1 ",      "\\f2 ",       "\\fs20 ", "\\fs17 ",
                               "\\cf1 ",   "\\cf2 ",     "\\cf3 ",      "\\cf4 ",  "\\par ",
                               "\\pard ",  "\\qc ",      "\\li300 ",    "{",       "}",
                               "abc ",     "\\'e4",      "\\u937?",     "\\tab ",  "\\line ",
                               "\\plain ", "\\protect ", "\\protect0 ", "x"};
  QRandomGenerator random(11);
  for (int n = 0; n < 300; ++n) {
    QByteArray rtf = head;
    for (int k = int(random.bounded(30)); k > 0; --k)
      rtf += words[random.bounded(int(std::size(words)))];
    texts.push_back(rtf + "}");
  }
  int direct = 0;
  for (const QByteArray& rtf : texts) {
    SCOPED_TRACE(rtf.left(300).toStdString());
    const std::optional<QByteArray> fast = RtfInFace(rtf, QStringLiteral("Arial"), 10);
    // An empty result means the text is left to the document path, so there are no bytes to
    // compare.
    if (!fast) continue;
    ++direct;
    EXPECT_EQ(fast->toStdString(), InFaceViaDocument(rtf).toStdString());
  }
  // Keeps the skip above from hiding a direct path that gives up too often: the 300 random mixes
  // alone cannot reach this count, so some of the fixed texts or corpus files must be handled
  // directly too.
  EXPECT_GT(direct, 300);
  for (const QByteArray& rtf :
       {head + "\\trowd\\cellx1000 a\\cell\\row}", head + "{\\pntext\\'95\\tab}a\\par}",
        head + "{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt x}}}",
        head + "a\\u8233?b}"}) {
    SCOPED_TRACE(rtf.toStdString());
    EXPECT_FALSE(RtfInFace(rtf, QStringLiteral("Arial"), 10));
  }
}

TEST(RtfText, PlainTextLinesEndInCrLf) {
  // Both \par and \line become CR LF. Bytes that are not RTF pass through as text here, with E4
  // read as ä and a line end added, whereas ReadRtf gives an empty document for them. Empty input
  // stays empty and gets no line end.
  struct Case {
    QByteArray rtf;
    const char* text;
  } const cases[] = {
      {"{\\rtf1 one\\par two\\line three\\par}", "one\r\ntwo\r\nthree\r\n"},
      {"{\\rtf1 }", ""},
      {"", ""},
      {"plain\r\nlines \xE4", "plain\r\nlines \xC3\xA4\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf.toStdString());
    EXPECT_EQ(RtfToPlainText(c.rtf).toStdString(), c.text);
  }
}

// Runs the copy between two real editors, because what is copied and what is replaced depend on
// their selections. Every test gets fresh editors: a source with a bold word and a centred second
// paragraph, and a destination with one word to replace.
class CopyRichTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReadRtf(*source.document(), "{\\rtf1 plain {\\b bold} end\\par \\qc second\\par}");
    destination.setPlainText("keep REPLACE keep");
  }
  void SelectInDestination(const QString& word) {
    QTextCursor c = destination.document()->find(word);
    // find returns a separate cursor with the word selected. Handing it to the editor is what
    // makes it the editor's selection.
    destination.setTextCursor(c);
  }
  QTextEdit source;
  QTextEdit destination;
};

TEST_F(CopyRichTextTest, WholeSourceReplacesDestinationSelection) {
  SelectInDestination("REPLACE");
  CopyRichText(source, destination);
  EXPECT_EQ(destination.toPlainText().toStdString(), "keep plain bold end\nsecond keep");
  // The text after the replaced word ends up in the last inserted paragraph and takes its
  // centring, so "second keep" is centred as a whole.
  EXPECT_EQ(
      destination.document()->lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
      Qt::AlignHCenter);
  EXPECT_TRUE(source.textCursor().hasSelection()) << "the source is left all selected";
}

TEST_F(CopyRichTextTest, SourceSelectionOnlyWithFormats) {
  source.setTextCursor(source.document()->find("bold"));
  SelectInDestination("REPLACE");
  CopyRichText(source, destination);
  EXPECT_EQ(destination.toPlainText().toStdString(), "keep bold keep");
  // The cursor stands at the end of the found word and charFormat describes the character before
  // it, here the "d" of "bold".
  QTextCursor c = destination.document()->find("bold");
  EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(CopyRichTextTest, EmptySourceChangesNothing) {
  // With nothing to copy, the selected word must stay; replacing it with empty text would delete
  // it.
  source.clear();
  SelectInDestination("REPLACE");
  CopyRichText(source, destination);
  EXPECT_EQ(destination.toPlainText().toStdString(), "keep REPLACE keep");
}

// --- Pictures, protected text, links and objects ---

constexpr RtfReadOptions kEmbedded{.embedded = true};

QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// One flat colour lets a test look at a single pixel in the middle, whatever scaling or lossy
// compression has done to the rest.
QImage Filled(int w, int h, QColor color) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// A placeable metafile of 40 x 20 units at 1440 units an inch that fills its area red.
QByteArray RedMetafile() {
  // The bounds of 600 x 300 units at 1440 an inch are 40 x 20 pixels at 96 dpi. The word and dword
  // helpers always append to m, so m is swapped out twice to collect the three parts apart: first
  // the placeable header, then the records, last the metafile header, which needs the size of the
  // records.
  QByteArray m;
  auto word = [&m](int v) {
    char b[2];
    qToLittleEndian<uint16_t>(uint16_t(v), b);
    m.append(b, 2);
  };
  auto dword = [&](uint32_t v) {
    word(int(v & 0xFFFF));
    word(int(v >> 16));
  };
  dword(0x9AC6CDD7);
  word(0);
  for (int v : {0, 0, 600, 300}) word(v);
  word(1440);
  dword(0);
  uint16_t sum = 0;
  // The checksum is the exclusive or of the ten words before it, which are the 20 bytes written so
  // far. It must be taken before anything else is appended.
  for (int i = 0; i < 20; i += 2) sum ^= qFromLittleEndian<uint16_t>(m.constData() + i);
  word(sum);
  // The first number of a row is the record's length in words, counting the two words of the
  // length itself; the function number and its parameters follow. Metafiles store parameters last
  // to first, so the height 300 stands before the width 600. The brush colour has its red in the
  // low byte, hence 0x00FF.
  const int records[][8] = {
      {5, 0x020B, 0, 0},             // SetWindowOrg
      {5, 0x020C, 300, 600},         // SetWindowExt
      {7, 0x02FC, 0, 0x00FF, 0, 0},  // CreateBrushIndirect: solid red
      {4, 0x012D, 0},                // SelectObject
      {7, 0x041B, 300, 600, 0, 0},   // Rectangle
      {3, 0x0000},                   // EOF
  };
  QByteArray body;
  std::swap(m, body);
  int maxRecord = 0;
  for (const auto& r : records) {
    dword(uint32_t(r[0]));
    // The length was written as two words, so length - 2 words remain. Rectangle has length 7 and
    // takes entries 1 to 5; the unused tail of the row is not written.
    for (int i = 1; i < r[0] - 1; ++i) word(r[i]);
    maxRecord = std::max(maxRecord, r[0]);
  }
  QByteArray recs;
  std::swap(m, recs);
  word(1);
  word(9);
  word(0x0300);
  // The size counts words, header included but without the placeable part: the records add up to 5
  // + 5 + 7 + 4 + 7 + 3 = 31 words, and with the 9 of the header that makes 40.
  dword(uint32_t(9 + recs.size() / 2));
  word(1);
  dword(uint32_t(maxRecord));
  word(0);
  return body + m + recs;
}

// The blank ends the last control word; without it hex digits that follow would be read as part of
// its name or number.
QByteArray Pict(const QByteArray& words, const QByteArray& data) {
  return "{\\pict" + words + " " + data.toHex() + "}";
}

struct ReadPicture {
  QSizeF size;
  QImage image;
  QByteArray group;
  int pictures = 0;
};

ReadPicture FirstPicture(const QTextDocument& doc) {
  ReadPicture out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (!f.isImageFormat()) continue;
      // Later pictures are counted but not kept, so a test can check that there is exactly one.
      if (out.pictures++ > 0) continue;
      const QTextImageFormat img = f.toImageFormat();
      // This is the size at which the picture is shown, which may differ from the pixels of the
      // image fetched below.
      out.size = QSizeF(img.width(), img.height());
      out.image = doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
      out.group = f.property(kPictureProperty).toByteArray();
    }
  }
  return out;
}

// Each kind of picture shows its image (or the empty one) and is written back as it was read.
TEST(RtfEmbedded, PicturesRoundTripAsRead) {
  QImage dibImage = Filled(6, 4, Qt::blue);
  const QByteArray dib = DibitmapGroup(dibImage);
  // 2 x 2 red at 24 bits (blue, green, red), rows padded to 8 bytes.
  const QByteArray bits = QByteArray::fromHex(
      "0000ff0000ff0000"
      "0000ff0000ff0000");
  // Sizes come from the goals in twips where given: 300 x 150 are 20 x 10 pixels. Otherwise the
  // image's own pixels count, times the scale: 200 and 50 percent turn 6 x 4 into 12 x 2. Data
  // that cannot be shown gets a white image of the goal size, or 1 x 1 without one. mid(6) cuts
  // off "{\pict" so that the scale words can go in front.
  struct Case {
    const char* name;
    QByteArray group;
    QSizeF size;
    QRgb centre;
  } const cases[] = {
      {"png",
       Pict("\\pngblip\\picwgoal300\\pichgoal150", Encoded(Filled(8, 4, Qt::red), "PNG")),
       {20, 10},
       qRgb(255, 0, 0)},
      {"jpeg",
       Pict("\\jpegblip", Encoded(Filled(16, 16, Qt::green), "JPEG")),
       {16, 16},
       qRgb(0, 255, 0)},
      {"dib", dib, {6, 4}, qRgb(0, 0, 255)},
      {"scaled dib", "{\\pict\\picscalex200\\picscaley50" + dib.mid(6), {12, 2}, qRgb(0, 0, 255)},
      {"wbitmap",
       Pict("\\wbitmap0\\picw2\\pich2\\wbmbitspixel24\\wbmplanes1\\wbmwidthbytes8", bits),
       {2, 2},
       qRgb(255, 0, 0)},
      {"wmetafile",
       Pict("\\wmetafile8\\picw1058\\pich529\\picwgoal600\\pichgoal300", RedMetafile()),
       {40, 20},
       qRgb(255, 0, 0)},
      {"emf has no reader",
       Pict("\\emfblip\\picwgoal450\\pichgoal150", "data"),
       {30, 10},
       qRgb(255, 255, 255)},
      {"broken png",
       Pict("\\pngblip\\picwgoal150\\pichgoal150", "not a png"),
       {10, 10},
       qRgb(255, 255, 255)},
      {"binary data", "{\\pict\\pngblip\\bin3 {}}}", {1, 1}, qRgb(255, 255, 255)},
      {"with a nested group",
       "{\\pict{\\*\\blipuid 0123}\\pngblip " + Encoded(Filled(3, 3, Qt::red), "PNG").toHex() + "}",
       {3, 3},
       qRgb(255, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray rtf = "{\\rtf1 before " + c.group + " after\\par}";
    QTextDocument doc;
    ReadRtf(doc, rtf, kEmbedded);
    // A picture takes one character, U+FFFC, so text positions around it stay countable even when
    // its data cannot be shown.
    EXPECT_EQ(doc.toPlainText(), QString("before \uFFFC after"));
    const ReadPicture p = FirstPicture(doc);
    ASSERT_EQ(p.pictures, 1);
    EXPECT_EQ(p.size, c.size);
    ASSERT_FALSE(p.image.isNull());
    const QColor centre = p.image.pixelColor(p.image.width() / 2, p.image.height() / 2);
    // JPEG changes colours slightly, so a small distance is allowed.
    EXPECT_NEAR(centre.red(), qRed(c.centre), 8);
    EXPECT_NEAR(centre.green(), qGreen(c.centre), 8);
    EXPECT_NEAR(centre.blue(), qBlue(c.centre), 8);
    EXPECT_EQ(p.group, c.group);
    const QByteArray written = WriteRtf(doc);
    EXPECT_TRUE(written.contains(c.group)) << written.toStdString();
    QTextDocument again;
    ReadRtf(again, written, kEmbedded);
    EXPECT_EQ(again.toPlainText(), doc.toPlainText());
    EXPECT_EQ(WriteRtf(again), written);
    EXPECT_EQ(Text(rtf).toStdString(), "before  after") << "without embedded content: skipped";
  }
}

TEST(RtfEmbedded, UnclosedPictureIsSkipped) {
  QTextDocument doc;
  // The group never ends, so there is no complete group to keep and write back. The text before it
  // must survive.
  ReadRtf(doc, "{\\rtf1 a{\\pict\\pngblip 89504e", kEmbedded);
  EXPECT_EQ(doc.toPlainText().toStdString(), "a");
}

// Formats, bullets, protected text, links and an object together: read, written, read again.
TEST(RtfEmbedded, ProtectedLinksAndObjects) {
  const QByteArray object =
      "{\\object\\objemb{\\*\\objclass Paint.Picture}\\objw600\\objh300{\\*\\objdata "
      "0105000002000000}{\\result{\\pict\\pngblip " +
      Encoded(Filled(2, 2, Qt::red), "PNG").toHex() + "}{\\b shown\\par result}}}";
  const QByteArray rtf =
      "{\\rtf1{\\colortbl ;\\red0\\green0\\blue255;}"
      "\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt}{\\b fett} frei {\\protect gesperrt}\\par "
      "\\pard{\\field{\\*\\fldinst HYPERLINK \"http://Example.org/A\"}{\\fldrslt{\\ul\\cf1 Seite}}}"
      " und {\\field{\\*\\fldinst{HYPERLINK \\\\l \"Marke\"}}{\\fldrslt hier}} "
      "{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}\\par "
      "\\pard vor " +
      object + " nach {\\object\\objemb{\\*\\objdata 00}}\\par}";
  QTextDocument doc;
  ReadRtf(doc, rtf, kEmbedded);
  // The object's result appears in the text, while the second object has none and gets a bare
  // U+FFFC, so that there is a character to carry its group.
  EXPECT_EQ(doc.toPlainText().toStdString(),
            QString("fett frei gesperrt\nSeite und hier 7\nvor \uFFFCshown\nresult nach "
                    "\uFFFC")
                .toStdString());
  // The \par inside the result turns into a line break. A real paragraph end there would split the
  // object over two paragraphs.
  EXPECT_EQ(doc.blockCount(), 3) << "the result's paragraphs stay in one";
  EXPECT_NE(doc.begin().textList(), nullptr);
  auto formatAt = [&doc](const QString& text) {
    QTextCursor c = doc.find(text);
    return c.charFormat();
  };
  EXPECT_TRUE(formatAt("gesperrt").boolProperty(kProtectedProperty));
  EXPECT_TRUE(IsGuarded(formatAt("gesperrt")));
  EXPECT_FALSE(IsGuarded(formatAt("frei")));
  // The capital in the host name must survive: the address is kept as text, whereas a parsed URL
  // would have a lower-case host.
  EXPECT_EQ(formatAt("Seite").anchorHref().toStdString(), "http://Example.org/A");
  EXPECT_TRUE(formatAt("Seite").fontUnderline());
  // The \l switch names a bookmark in the same document, which is stored as a link starting with
  // "#".
  EXPECT_EQ(formatAt("hier").anchorHref().toStdString(), "#Marke");
  EXPECT_FALSE(formatAt("7").isAnchor()) << "other fields show their result as text";
  EXPECT_TRUE(IsGuarded(formatAt("shown"))) << "an object's result is not edited";
  EXPECT_EQ(formatAt("shown").property(kObjectProperty).toByteArray(), object);

  const QByteArray written = WriteRtf(doc);
  EXPECT_TRUE(written.contains(object)) << "the object is written byte for byte";
  EXPECT_TRUE(written.contains("{\\object\\objemb{\\*\\objdata 00}}"));
  // The picture and the text of the result are separate fragments of the same object, yet its
  // group may be written once only.
  EXPECT_EQ(written.count("Paint.Picture"), 1);
  EXPECT_TRUE(written.contains("\\protect gesperrt"));
  EXPECT_TRUE(
      written.contains("{\\field{\\*\\fldinst HYPERLINK \"http://Example.org/A\"}"
                       "{\\fldrslt \\plain\\ul\\cf1 Seite}}"))
      << written.toStdString();
  QTextDocument again;
  ReadRtf(again, written, kEmbedded);
  EXPECT_EQ(Describe(again).toStdString(), Describe(doc).toStdString());
  EXPECT_EQ(again.toPlainText(), doc.toPlainText());
  EXPECT_EQ(WriteRtf(again), written);

  // Two reads into one document keep their objects apart.
  QTextDocument twice;
  QTextCursor cursor(&twice);
  // The two groups are identical and lie side by side. If their bytes alone told objects apart,
  // the writer would take them for one and drop the second.
  InsertRtf(cursor, "{\\rtf1 " + object + "}", kEmbedded);
  InsertRtf(cursor, "{\\rtf1 " + object + "}", kEmbedded);
  EXPECT_EQ(WriteRtf(twice).count("Paint.Picture"), 2);
}

// Random damage to the corpus: the reader must neither crash nor take long on any of it.
TEST(RtfReader, SurvivesMutatedCorpus) {
  QRandomGenerator rng(20261217);
  static const char kTokens[][8] = {"{",     "}",      "\\", "\\'", "\\u", "\\*",  "\\par",
                                    "\\uc9", "\\bin9", "-",  "9",   ";",   "\\pn", "\\f"};
  QElapsedTimer timer;
  timer.start();
  int inputs = 0;
  for (const QString& name : CorpusFiles()) {
    const QByteArray original = Corpus(name);
    for (int round = 0; round < 500; ++round) {
      QByteArray data = original;
      const int edits = 1 + rng.bounded(8);
      // Stops once the data is empty, which a cut at position 0 can cause, because there is no
      // position left to draw.
      for (int e = 0; e < edits && !data.isEmpty(); ++e) {
        const int at = rng.bounded(int(data.size()));
        switch (rng.bounded(5)) {
          case 0:
            data[at] = char(rng.bounded(256));
            break;
          case 1:
            data.remove(at, 1 + rng.bounded(16));
            break;
          case 2:
            data.insert(at, kTokens[rng.bounded(int(std::size(kTokens)))]);
            break;
          case 3:
            // Repeats up to 63 bytes of the input at another place, which doubles groups and
            // tables or opens them without their ends.
            data.insert(at, data.mid(rng.bounded(int(data.size())), rng.bounded(64)));
            break;
          case 4:
            data.truncate(at);
            break;
        }
      }
      for (const bool embedded : {false, true}) {
        QTextDocument doc;
        ReadRtf(doc, data, {.embedded = embedded});
        const QByteArray written = WriteRtf(doc);
        QTextDocument again;
        ReadRtf(again, written, {.embedded = embedded});
        // The damaged input may read as anything, but once read, writing must be stable. An ASSERT
        // ends the test at the first failure and prints the input that caused it.
        ASSERT_EQ(WriteRtf(again).toStdString(), written.toStdString()) << data.toStdString();
        ASSERT_EQ(again.toPlainText(), doc.toPlainText()) << data.toStdString();
      }
      (void)RtfToPlainText(data);
      ++inputs;
    }
  }
  // With 500 rounds for each file, this needs at least eight corpus files, so an empty directory
  // cannot pass as a success.
  EXPECT_GE(inputs, 4000);
  EXPECT_LT(timer.elapsed(), 60000);
}

}  // namespace
}  // namespace rtf
