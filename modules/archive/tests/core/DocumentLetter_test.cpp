// The letter of a new register entry in the layouts of the word processor's versions.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>

#include "archive/core/DocumentLetter.h"

namespace {

// The block number of the first paragraph holding text.
int LineOf(const QTextDocument& doc, const QString& text) {
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    if (b.text() == text) return b.blockNumber();
  return -1;
}

TEST(DocumentLetterTest, AddressBlockAndPaddingFollowTheVersion) {
  archive::TLetterFields f;
  f.name1 = "Firma";
  f.name2 = "Meier GmbH";
  f.strasse = "Am Markt 1";
  f.ort = "12345 Musterstadt";
  f.betr1 = "Angebot 4711";
  f.anrede = "Sehr geehrte Damen und Herren,";
  f.standardtext = "vielen Dank.";
  struct Case {
    int version;
    int name1Line;  // where the address starts
    int subjectLine;
  };
  // Address lines: 3 typed + " " + Ort (counts 2) = 5 lines of the counter, 5 paragraphs.
  const Case cases[] = {{11, 8, 18}, {14, 0, 10}, {15, 0, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    office::OfficeDocument doc;
    archive::FillWordLetter(doc, f, c.version, {});
    EXPECT_EQ(LineOf(doc.body, "Firma"), c.name1Line);
    EXPECT_EQ(LineOf(doc.body, "12345 Musterstadt"), c.name1Line + 4);
    EXPECT_EQ(LineOf(doc.body, "Angebot 4711"), c.subjectLine);
    EXPECT_EQ(LineOf(doc.body, "Sehr geehrte Damen und Herren,"), c.subjectLine + 3);
    EXPECT_EQ(LineOf(doc.body, "vielen Dank."), c.subjectLine + 6);
  }
  EXPECT_EQ(archive::DetectWordVersion(), 15);
}

TEST(DocumentLetterTest, FormsNamingAFileAreInsertedOthersTyped) {
  QTemporaryDir dir;
  const QString head = dir.filePath("kopf.rtf");
  QFile file(head);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{\\rtf1\\ansi Kopf aus Datei\\par}");
  file.close();
  archive::TLetterFields f;
  f.kopfzeile = head;
  f.fusszeile = "Fuss als Text";
  office::OfficeDocument doc;
  archive::FillWordLetter(doc, f, 15, {});
  EXPECT_TRUE(doc.header.toPlainText().startsWith("Kopf aus Datei"));
  EXPECT_EQ(doc.footer.toPlainText(), "Fuss als Text");
}

}  // namespace
