// Datanorm mixed texts: "#" lines replaced by the text blocks of the Datanorm table (and left when
// the block is missing, ended when blocks name each other), placeholders filled from value lines,
// by the long-text control's rules and the prints', and both on an editor's document, where the
// lines not touched keep their format.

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

// The prints look at every line a block brings, its first too; a key met again inside its own
// expansion stays, so that blocks naming themselves or each other end.
TEST_F(MixedTextTest, PrintsLookAtEveryBroughtLineAndEndRings) {
  PutBlock("K100", 1, {"Kabel verlegen"});
  PutBlock("K200", 1, {"#K100", "Rest"});
  PutBlock("SELF", 1, {"#SELF", "zweite Zeile"});
  PutBlock("RINGA", 1, {"#RINGB", "aus A"});
  PutBlock("RINGB", 1, {"aus B", "#RINGA"});
  PutBlock("RINGC", 1, {"aus C", "#RINGD"});
  PutBlock("RINGD", 1, {"aus D", "#RINGC"});
  PutBlock("TWICE", 1, {"#K100", "#K100"});
  struct Case {
    const char* what;
    MixedTextRules rules;
    QStringList lines;
    QStringList resolved;
  };
  const Case cases[] = {
      {"the first line too", MixedTextRules::Print, {"#K200"}, {"Kabel verlegen", "Rest"}},
      {"the control skips the first line",
       MixedTextRules::LongTextControl,
       {"#K200"},
       {"#K100", "Rest"}},
      {"a block naming itself first", MixedTextRules::Print, {"#SELF"}, {"#SELF", "zweite Zeile"}},
      {"a ring of two", MixedTextRules::Print, {"#RINGA"}, {"aus B", "#RINGA", "aus A"}},
      {"a ring of two for the control",
       MixedTextRules::LongTextControl,
       {"#RINGC"},
       {"aus C", "aus D", "#RINGC"}},
      {"a block used twice side by side is no ring",
       MixedTextRules::Print,
       {"#TWICE"},
       {"Kabel verlegen", "Kabel verlegen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList lines = c.lines;
    StringListLines text(lines);
    ResolveTextBlocks(text, *dtx_, c.rules);
    EXPECT_EQ(lines, c.resolved);
  }
}

TEST(Placeholders, PrintsLeaveTheLastLineAndTakeValueLinesWithTheAmpersandFirst) {
  struct Case {
    const char* what;
    QStringList lines;
    QStringList filled;
  };
  const Case cases[] = {
      {"a run on the only line stays", {"Preis $$$ Euro"}, {"Preis $$$ Euro"}},
      {"the line left last keeps its run",
       {"Menge $ Stück", "Preis $$$ Euro", "&250$"},
       {"Menge 250 Stück", "Preis $$$ Euro"}},
      {"the last line still gives its value", {"Preis $$$ Euro", "&250$"}, {"Preis 250 Euro"}},
      // "x $ &1$" has its first "$" before the "&": no value line for the prints.
      {"a value line starts with its ampersand",
       {"Wert $", "x $ &1$", "&2$", "Ende"},
       {"Wert 2", "x 1 ", "Ende"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList lines = c.lines;
    StringListLines text(lines);
    FillPlaceholders(text, MixedTextRules::Print);
    EXPECT_EQ(lines, c.filled);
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
