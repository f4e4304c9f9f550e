#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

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
    out += QString("[a%1 l%2 r%3 f%4%5]")
               .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask))
               .arg(bf.leftMargin())
               .arg(bf.rightMargin())
               .arg(bf.textIndent())
               .arg(b.textList() ? " list" : "");
    QString last;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      const QString fmt =
          QString("<%1%2%3 %4 %5 %6>")
              .arg(f.fontWeight() >= QFont::Bold ? "b" : "")
              .arg(f.fontItalic() ? "i" : "")
              .arg(f.fontUnderline() ? "u" : "")
              .arg(f.fontFamilies().toStringList().join(','))
              .arg(f.fontPointSize())
              .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name()
                                                               : QString());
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
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (table == nullptr) continue;
    const QTextTableFormat tf = table->format();
    out += QString("%1x%2 b%3 w").arg(table->rows()).arg(table->columns()).arg(tf.border());
    for (const QTextLength& l : tf.columnWidthConstraints())
      out += QString(" %1").arg(l.rawValue());
    for (int r = 0; r < table->rows(); ++r) {
      out += "\n";
      for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        QStringList paragraphs;
        for (QTextBlock b = doc.findBlock(cell.firstPosition());
             b.isValid() && b.position() <= cell.lastPosition(); b = b.next())
          paragraphs << b.text();
        out += "|" + paragraphs.join('/');
        const Qt::Alignment a = doc.findBlock(cell.firstPosition()).blockFormat().alignment() &
                                Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignRight) out += "@r";
      }
    }
    out += "\n";
  }
  return out;
}

QByteArray Corpus(const QString& name) {
  QFile f(QString(RTF_CORPUS_DIR) + "/" + name);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
  return f.readAll();
}

QStringList CorpusFiles() {
  return QDir(RTF_CORPUS_DIR).entryList({"*.rtf"}, QDir::Files);
}

QString Read(const QByteArray& rtf) {
  QTextDocument doc;
  ReadRtf(doc, rtf);
  return Describe(doc);
}

QString Text(const QByteArray& rtf) {
  QTextDocument doc;
  ReadRtf(doc, rtf);
  return doc.toPlainText();
}

TEST(RtfCorpus, RoundTripKeepsTextAndFormats) {
  const QStringList files = CorpusFiles();
  ASSERT_GE(files.size(), 9);
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    QTextDocument first;
    ReadRtf(first, Corpus(name));
    const QByteArray written = WriteRtf(first);
    for (char c : written) ASSERT_TRUE(uchar(c) < 0x80) << "writer output is ASCII";
    QTextDocument second;
    ReadRtf(second, written);
    EXPECT_EQ(Describe(first).toStdString(), Describe(second).toStdString());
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
  EXPECT_EQ(doc.toPlainText().toStdString(),
            "Before the table\nPosNr\nMenge\nBezeichnung\n01.0010\nalternativ\n1.250,00\n"
            "Kabel NYM-J 3x1,5 f\u00fcr Unterputz\nAfter the table");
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
  const QByteArray row = "\\trowd\\cellx1500\\cellx3000 \\pard\\intbl ";
  QByteArray wide = "{\\rtf1\\trowd\\pard\\intbl ";
  for (int i = 0; i < 70; ++i) wide += QByteArray::number(i) + "\\cell ";
  wide += "\\row}";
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
  EXPECT_EQ(WriteRtf(back), WriteRtf(back)) << "stable";
  QTextDocument again;
  ReadRtf(again, WriteRtf(back));
  EXPECT_EQ(WriteRtf(again), WriteRtf(back));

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
  EXPECT_TRUE(rtf.contains("a\\{b\\}c\\\\d\\tab \\'e9\\'80\\u937?\\line x\\par")) << rtf.data();
  EXPECT_EQ(Text(rtf), doc.toPlainText());
}

TEST(RtfWriter, EmptyAndTrailingEmptyParagraphsSurvive) {
  for (const char* text : {"", "\n", "a\n", "\na", "a\n\nb"}) {
    SCOPED_TRACE(text);
    QTextDocument doc;
    doc.setPlainText(text);
    EXPECT_EQ(Text(WriteRtf(doc)), doc.toPlainText());
  }
}

TEST(RtfText, PlainTextLinesEndInCrLf) {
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

class CopyRichTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReadRtf(*source.document(), "{\\rtf1 plain {\\b bold} end\\par \\qc second\\par}");
    destination.setPlainText("keep REPLACE keep");
  }
  void SelectInDestination(const QString& word) {
    QTextCursor c = destination.document()->find(word);
    destination.setTextCursor(c);
  }
  QTextEdit source;
  QTextEdit destination;
};

TEST_F(CopyRichTextTest, WholeSourceReplacesDestinationSelection) {
  SelectInDestination("REPLACE");
  CopyRichText(source, destination);
  EXPECT_EQ(destination.toPlainText().toStdString(), "keep plain bold end\nsecond keep");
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
  QTextCursor c = destination.document()->find("bold");
  EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(CopyRichTextTest, EmptySourceChangesNothing) {
  source.clear();
  SelectInDestination("REPLACE");
  CopyRichText(source, destination);
  EXPECT_EQ(destination.toPlainText().toStdString(), "keep REPLACE keep");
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
            data.insert(at, data.mid(rng.bounded(int(data.size())), rng.bounded(64)));
            break;
          case 4:
            data.truncate(at);
            break;
        }
      }
      QTextDocument doc;
      ReadRtf(doc, data);
      const QByteArray written = WriteRtf(doc);
      QTextDocument again;
      ReadRtf(again, written);
      ASSERT_EQ(WriteRtf(again), written) << data.toStdString();
      (void)RtfToPlainText(data);
      ++inputs;
    }
  }
  EXPECT_GE(inputs, 4000);
  EXPECT_LT(timer.elapsed(), 60000);
}

}  // namespace
}  // namespace rtf
