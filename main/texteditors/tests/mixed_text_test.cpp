// Datanorm mixed texts: "#" lines replaced by the text blocks of the Datanorm table (and left when
// the block is missing, ended when blocks name each other), placeholders filled from value lines,
// and both on an editor's document, where the lines not touched keep their format.

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "MixedText.h"
#include "TextTablesFixture.h"

namespace {

using namespace texteditors_test;

class MixedTextTest : public TextTablesTest {};

TEST_F(MixedTextTest, HashLinesBecomeTheBlocksTheyName) {
  PutBlock("K100", 1, {"Kabel verlegen", "", "in Rohr"});
  PutBlock("K100", 2, {"und befestigen"});
  PutBlock("K200", 1, {"#K100", "Rest"});
  PutBlock("SELF", 1, {"erste Zeile", "#SELF"});
  PutBlock("LEER", 1, {"", ""});
  struct Case {
    const char* what;
    QStringList lines;
    QStringList resolved;
  };
  const Case cases[] = {
      {"a block",
       {"Vorher", "  #K100  ", "Nachher"},
       {"Vorher", "Kabel verlegen", "in Rohr", "und befestigen", "Nachher"}},
      {"a missing block stays", {"#K999", "Text # mitten"}, {"#K999", "Text # mitten"}},
      {"a lone hash stays", {"#"}, {"#"}},
      // The first line a block brings is not looked at again, the following ones are.
      {"blocks in blocks", {"#K200"}, {"#K100", "Rest"}},
      {"blocks in blocks from the second line", {"#SELF"}, {"erste Zeile", "#SELF"}},
      {"a block without lines", {"a", "#LEER", "b"}, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList lines = c.lines;
    StringListLines text(lines);
    ResolveTextBlocks(text, *dtx_);
    EXPECT_EQ(lines, c.resolved);
  }
}

TEST(Placeholders, DollarRunsTakeTheValuesOfAmpersandLines) {
  struct Case {
    const char* what;
    QStringList lines;
    QStringList filled;
  };
  const Case cases[] = {
      {"a value line", {"Preis $$$ Euro", "&250$"}, {"Preis 250 Euro"}},
      // What is left of a value line is a line like any other: its "$" is a placeholder too.
      {"the rest of a value line stays",
       {"Länge $$ m", "Breite &3$ und &4$"},
       {"Länge 3 m", "Breite  und &4"}},
      {"without a value the run goes", {"Preis $$$ Euro"}, {"Preis  Euro"}},
      {"one placeholder per line and pass", {"$ und $", "&1$", "&2$"}, {"1 und $", "&2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList lines = c.lines;
    StringListLines text(lines);
    FillPlaceholders(text);
    EXPECT_EQ(lines, c.filled);
  }
}

TEST_F(MixedTextTest, ADocumentKeepsTheFormatOfItsOtherLines) {
  PutBlock("K100", 1, {"Kabel", "verlegen"});
  QTextDocument doc;
  QTextCursor cursor(&doc);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  cursor.insertText("Titel", bold);
  cursor.insertBlock();
  cursor.insertText("#K100", QTextCharFormat());
  cursor.insertBlock();
  cursor.insertText("Preis $$$ Euro");
  cursor.insertBlock();
  cursor.insertText("&250$");
  DocumentLines lines(doc);
  ResolveTextBlocks(lines, *dtx_);
  FillPlaceholders(lines);
  EXPECT_EQ(doc.toPlainText(), "Titel\nKabel\nverlegen\nPreis 250 Euro");
  EXPECT_EQ(doc.begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);

  // The only line removed leaves an empty document.
  QTextDocument single;
  single.setPlainText("&1$");
  DocumentLines one(single);
  one.Remove(0);
  EXPECT_TRUE(single.isEmpty());
}

}  // namespace
