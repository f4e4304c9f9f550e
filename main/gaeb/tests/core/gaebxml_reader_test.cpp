// The GAEB XML reader over hand-written files: its head tables, the OZ breakdown and the rows of
// the bill, the structure checks and refusals, the OZ parts, the long texts' lines and formats,
// and hostile files that must be refused without expanding or reading anything.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include "GaebXmlFiles.h"
#include "gaeb/core/xml/GaebXmlReader.h"
#include "gaeb/core/xml/LongText.h"

namespace {

using gaeb::xml::PosRow;
using gaeb::xml::TDM_XML;
using gaeb_test::XmlFixture;
using gaeb_test::XmlVariant;

// What one load produced: the return value, the title and the messages in the order reported.
struct Loaded {
  bool ok = false;
  QString title;
  QStringList messages;
};

// Loads bytes and gathers the outcome in one value. The reader itself stays filled, so a test can
// go on to look at its tables.
Loaded Load(TDM_XML& reader, const QByteArray& bytes) {
  Loaded l;
  reader.SetMessages(&l.messages);
  l.ok = reader.LoadBytes(bytes, &l.title);
  // The reader holds a pointer to the list inside l. It is taken back before l is returned, so
  // that the reader doesn't keep pointing at a local variable.
  reader.SetMessages(nullptr);
  return l;
}

// Finds a row by the ID from the file, or returns nullptr. The pointer leads into the reader's own
// rows, so it must not be kept beyond another load into the same reader.
const PosRow* Row(const TDM_XML& r, const char* id) {
  for (const PosRow& row : r.MD_Pos)
    if (row.ID == QLatin1String(id)) return &row;
  return nullptr;
}

// Reads the complete sample bill and checks the tables the import builds on: head data, levels and
// rows.
TEST(GaebXmlReader, HeadTablesLevelsAndRows) {
  TDM_XML r;
  const Loaded l = Load(r, XmlFixture("lv_halle.x83"));
  ASSERT_TRUE(l.ok) << l.messages.join(u'|').toStdString();
  EXPECT_TRUE(l.title.endsWith(QStringLiteral(" D83 Angebotsaufforderung")))
      << l.title.toStdString();
  EXPECT_TRUE(l.messages.isEmpty()) << l.messages.join(u'|').toStdString();
  EXPECT_EQ(r.Phase(), 83);

  // The head table has one entry per field, numbered from 1. NodeName is the element's name in the
  // file and Name its label, which is why the two spellings differ.
  ASSERT_EQ(r.MD_GAEBInfo.size(), 6u);
  EXPECT_EQ(r.MD_GAEBInfo[0].id, 1);
  EXPECT_EQ(r.MD_GAEBInfo[4].NodeName, u"ProgSystem");
  EXPECT_EQ(r.MD_GAEBInfo[4].Name, u"Progsystem");
  // The element in the file is called Version; the lookup finds it in lower case too.
  EXPECT_EQ(r.PRN_GAEBInfo.Text(QStringLiteral("version")), u"3.2");
  EXPECT_EQ(r.PRN_PrjInfo.Text(QStringLiteral("LblPrj")), u"Halle Nord");
  EXPECT_EQ(r.PRN_AwardInfo.Text(QStringLiteral("EvalEnd")), u"2026-04-15");
  EXPECT_EQ(r.PRN_OWN.Text(QStringLiteral("City")), u"Musterhausen");
  // The award number is added to the owner's table behind the address fields, as its last entry.
  EXPECT_EQ(r.PRN_OWN.Text(QStringLiteral("AwardNo")), u"V-2026-17");
  EXPECT_EQ(r.MD_OWN.back().NodeName, u"AwardNo");
  EXPECT_DOUBLE_EQ(r.PRN_BoQInfo.Real(QStringLiteral("Total")), 1234.5);
  EXPECT_EQ(r.PRN_BoQInfo.Text(QStringLiteral("OutlCompl")), u"AllTxt");

  // Levels are counted from 1: lot, title, item, index. The index counts as a level, so there are
  // four, while the item level is 3.
  ASSERT_EQ(r.LevelCount, 4);
  EXPECT_EQ(r.ItemLevel(), 3);
  EXPECT_EQ(r.Levels[1].Type, u"Lot");
  EXPECT_EQ(r.Levels[2].LblBoQBkdn, u"Titel");
  EXPECT_EQ(r.Levels[3].Length, 4);
  EXPECT_TRUE(r.Levels[3].Num);
  // The file says "left"; the level keeps the first letter.
  EXPECT_EQ(r.Levels[4].Alignment, u'l');

  // The expected row. Parent is the running number of the parent row, counted from 1, and 0 stands
  // for a row at the top.
  struct Expected {
    int kind;
    int parent;
    const char* posNr;
    const char* typ;
    const char* kText;
  };
  // Rows come in file order. The title is row 4 and hangs below the lot, row 3; the remark and the
  // three items name row 4 as their parent. The remark has no number. "(aKT)" marks a short text
  // taken from the long text: the last one is cut after 40 characters and gets three dots.
  const std::vector<Expected> expected{
      {7, 0, "", "", "Vorbemerkungen"},
      {7, 0, "", "", "Zahlungsbedingungen"},
      {0, 0, "01", "", "Erdarbeiten\r\n\r\nBaugrube"},
      {8, 3, "01.02", "", "Aushub"},
      {2, 4, "", "Hinweis(aKT)", "Hinweis zur"},
      {4, 4, "01.02.0010.A", "", "Rohr DN 50 & Bogen"},
      {4, 4, "01.02.0020", "", "Baustelleneinrichtung vorhalten und raeumen"},
      {4, 4, "01.02.0030", "(aKT)", "Kabelkanal aus Kunststoff mit Deckel, gr..."},
  };
  // ASSERT, since the loop uses the same index for both lists.
  ASSERT_EQ(r.MD_Pos.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const PosRow& row = r.MD_Pos[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(row.lfdNr, int(i + 1));
    EXPECT_EQ(row.ImageIdx, expected[i].kind);
    EXPECT_EQ(row.Parent, expected[i].parent);
    EXPECT_EQ(row.PosNr, QString::fromLatin1(expected[i].posNr));
    EXPECT_EQ(row.Typ, QString::fromLatin1(expected[i].typ));
    EXPECT_EQ(row.KText, QString::fromLatin1(expected[i].kText));
  }
  // I1, I2 and I3 are the three items, chosen for an index with price components, a lump sum and a
  // split quantity.
  const PosRow* item = Row(r, "I1");
  EXPECT_DOUBLE_EQ(item->Qty, 1.125);
  EXPECT_EQ(item->QU, u"m3");
  EXPECT_DOUBLE_EQ(item->UP, 12.5);
  EXPECT_DOUBLE_EQ(item->UPComp[1], 2.5);
  EXPECT_EQ(item->RNoIndex, u"A");
  // The pointer is a node number in the reader's tree, not a text. It is passed on together with
  // the tree when the long text is built.
  EXPECT_NE(item->LTextPointer, 0);
  EXPECT_EQ(r.Tree().Name(item->LTextPointer), u"DetailTxt");
  // For a lump sum the total is what counts; the import later divides this 1000 by the quantity 4
  // to get a unit price.
  EXPECT_TRUE(Row(r, "I2")->LumpSumItem);
  EXPECT_DOUBLE_EQ(Row(r, "I2")->IT, 1000);
  // The quantity inside the split does not count; the one after it does.
  EXPECT_DOUBLE_EQ(Row(r, "I3")->Qty, 1.5);
  EXPECT_TRUE(r.MD_Pos[2].LblTx);
  EXPECT_FALSE(r.MD_Pos[4].LblTx);
}

// Changes one detail of a good file per case and checks whether the reader refuses it, with which
// messages, and what the title says.
TEST(GaebXmlReader, StructureChecks) {
  // The messages are compared as a complete list, so an additional one fails the case too. A null
  // titleEnd leaves the title unchecked.
  struct Case {
    const char* name;
    QByteArray bytes;
    bool ok;
    QStringList messages;
    const char* titleEnd;
  };
  // The root has to be exactly GAEB, but elements below it are found in lower case as well. A
  // missing DP is tolerated as long as there is a BoQ; without both, both are reported. Phase 87
  // still loads and is flagged in the title. In the case of eight levels the four added ones have
  // length 0, so it is their number that is refused and not the length of the OZ.
  const Case cases[] = {
      {"root in other case",
       XmlVariant("lv_halle.x83", {{"<GAEB>", "<gaeb>"}, {"</GAEB>", "</gaeb>"}}),
       false,
       {QStringLiteral("Keine GAEB-XML Datei!")},
       nullptr},
      {"root with a namespace prefix",
       XmlVariant("lv_halle.x83",
                  {{"<GAEB>", "<g:GAEB xmlns:g=\"http://www.gaeb.de/GAEB_DA_XML/200407\">"},
                   {"</GAEB>", "</g:GAEB>"}}),
       false,
       {QStringLiteral("Keine GAEB-XML Datei!")},
       nullptr},
      {"award, DP and BoQ in lower case",
       XmlVariant("lot_items.x86", {{"<Award>", "<award>"},
                                    {"</Award>", "</award>"},
                                    {"<DP>86</DP>", "<dp>86</dp>"},
                                    {"<BoQ>", "<boq>"},
                                    {"</BoQ>", "</boq>"}}),
       true,
       {},
       " D86 Auftragsvergabe"},
      {"no DP", XmlVariant("lv_halle.x83", {{"<DP>83</DP>", ""}}), true, {}, "Kennung"},
      {"neither DP nor BoQ",
       XmlVariant("lv_halle.x83",
                  {{"<DP>83</DP>", ""}, {"<BoQ ID=\"B1\">", "<Box>"}, {"</BoQ>", "</Box>"}}),
       false,
       {QStringLiteral("GAEB-Datenaustauschphase nicht angegeben"),
        QStringLiteral("Leistungsverzeichnis (BoQ) nicht gefunden")},
       nullptr},
      {"phase 87",
       XmlVariant("lv_halle.x83", {{"<DP>83</DP>", "<DP>87</DP>"}}),
       true,
       {},
       "ausgewähltungültige GAEB - Kennung"},
      {"no Award",
       XmlVariant("lv_halle.x83", {{"<Award>", "<Vergabe>"}, {"</Award>", "</Vergabe>"}}),
       false,
       {QStringLiteral("GAEB-Datenaustausch (Award) nicht gefunden")},
       nullptr},
      {"eight levels",
       XmlVariant("lv_halle.x83",
                  {{"<NoUPComps>",
                    "<BoQBkdn><Type>BoQLevel</Type><Length>0</Length></BoQBkdn>"
                    "<BoQBkdn><Type>BoQLevel</Type><Length>0</Length></BoQBkdn>"
                    "<BoQBkdn><Type>BoQLevel</Type><Length>0</Length></BoQBkdn>"
                    "<BoQBkdn><Type>BoQLevel</Type><Length>0</Length></BoQBkdn><NoUPComps>"}}),
       false,
       {TDM_XML::kUnsupportedBreakdown},
       nullptr},
      {"no item level",
       XmlVariant("lv_halle.x83", {{"<Type>Item</Type>", "<Type>Ware</Type>"}}),
       false,
       {TDM_XML::kUnsupportedBreakdown},
       nullptr},
      {"a length that is no number",
       XmlVariant("lv_halle.x83", {{"<Length>4</Length>", "<Length>vier</Length>"}}),
       false,
       {QStringLiteral("\"vier\" ist kein gültiger Zahlenwert (Element Length).")},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new reader per case, so that nothing from an earlier file can influence the result.
    TDM_XML r;
    const Loaded l = Load(r, c.bytes);
    EXPECT_EQ(l.ok, c.ok);
    EXPECT_EQ(l.messages, c.messages);
    if (c.titleEnd)
      EXPECT_TRUE(l.title.endsWith(QString::fromUtf8(c.titleEnd))) << l.title.toStdString();
  }
}

// The length of an OZ is the sum of its parts plus the dots between them, and it may not exceed
// 14.
TEST(GaebXmlReader, OzLengthCheck) {
  // Builds a variant with other lengths. Lot and title share the length 2, so the text to be
  // replaced runs on to the type of the next level to tell them apart. The replacements a and b
  // must therefore close their level and open the next one themselves.
  auto lengths = [](const char* a, const char* b, const char* c, const char* d) {
    return XmlVariant("lv_halle.x83", {{"<Length>2</Length>\n          <Num>Yes</Num>\n        "
                                        "</BoQBkdn>\n        <BoQBkdn>\n          <Type>BoQLevel",
                                        a},
                                       {"<Length>2</Length>\n          <Num>Yes</Num>\n        "
                                        "</BoQBkdn>\n        <BoQBkdn>\n          <Type>Item",
                                        b},
                                       {"<Length>4</Length>", c},
                                       {"<Length>1</Length>", d}});
  };
  TDM_XML r;
  // 2 + 2 + 4 + 1 and three dots make 12, which is within the limit.
  const Loaded pass = Load(r, lengths("<Length>2</Length></BoQBkdn><BoQBkdn><Type>BoQLevel",
                                      "<Length>2</Length></BoQBkdn><BoQBkdn><Type>Item",
                                      "<Length>4</Length>", "<Length>1</Length>"));
  EXPECT_TRUE(pass.ok) << pass.messages.join(u'|').toStdString();
  // 4 + 4 + 4 + 3 and three dots make 18. The same reader is used again on purpose of the last
  // check: the rows of the good file must be gone after the refusal.
  const Loaded fail = Load(r, lengths("<Length>4</Length></BoQBkdn><BoQBkdn><Type>BoQLevel",
                                      "<Length>4</Length></BoQBkdn><BoQBkdn><Type>Item",
                                      "<Length>4</Length>", "<Length>3</Length>"));
  EXPECT_FALSE(fail.ok);
  ASSERT_EQ(fail.messages.size(), 1);
  // Just the start is compared; it covers the total, the limit and the first level of the list
  // that follows.
  EXPECT_TRUE(fail.messages[0].startsWith(QStringLiteral(
      "Die Gesamtlänge (18) der Ordnungszahl überschreitet die maximale Stellenanzahl(14)!\r\r"
      "Typ: Lot | Bezeichnung: Los | Ausrichtung:  | Länge: 4\r")))
      << fail.messages[0].toStdString();
  EXPECT_TRUE(r.MD_Pos.empty());
}

// Tests the padding of a single OZ part without a file: one level is set up by hand and BuildPosNr
// is called directly.
TEST(GaebXmlReader, OzParts) {
  struct Case {
    int length;
    bool num;
    QChar alignment;
    const char* part;
    const char* posNr;
    bool message;
  };
  // Numbers and right-aligned parts are filled with blanks in front, left-aligned ones behind, and
  // an empty part becomes blanks in full width. Two parts are reported but still used: "1A" in a
  // numeric level stays as it is, and "ABC" is cut to the two characters of its level.
  const Case cases[] = {
      {4, true, {}, "10", "  10", false}, {2, false, u'r', "A", " A", false},
      {2, false, u'l', "A", "A ", false}, {2, false, {}, "", "  ", false},
      {2, true, {}, "1A", "1A", true},    {2, false, u'l', "ABC", "AB", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    TDM_XML r;
    QStringList messages;
    r.SetMessages(&messages);
    r.Levels[1].Length = c.length;
    r.Levels[1].Num = c.num;
    r.Levels[1].Alignment = c.alignment;
    // BuildPosNr writes into the last row, so there has to be one before the call.
    r.MD_Pos.emplace_back();
    r.BuildPosNr(1, QString::fromLatin1(c.part), QString());
    EXPECT_EQ(r.MD_Pos.back().PosNr, QString::fromLatin1(c.posNr));
    EXPECT_EQ(!messages.isEmpty(), c.message) << messages.join(u'|').toStdString();
  }
}

// An item may hang directly below a lot. The title's part is then left blank but keeps its width
// of two and its dot, so "1.  .  5" lines up with "1. A.  6".
TEST(GaebXmlReader, ItemBelowALotGetsBlankTitlePart) {
  TDM_XML r;
  const Loaded l = Load(r, XmlFixture("lot_items.x86"));
  ASSERT_TRUE(l.ok);
  ASSERT_EQ(r.MD_Pos.size(), 4u);
  EXPECT_EQ(r.MD_Pos[0].ImageIdx, gaeb::xml::kTopCategory);
  EXPECT_EQ(r.MD_Pos[1].PosNr, u"1.  .  5");
  // A category without a label stays a category.
  EXPECT_EQ(r.MD_Pos[2].ImageIdx, gaeb::xml::kCategory);
  EXPECT_EQ(r.MD_Pos[2].PosNr, u"1. A");
  EXPECT_EQ(r.MD_Pos[3].PosNr, u"1. A.  6");
  // Parent numbers count from 1, so 3 is the row at index 2, the category "1. A".
  EXPECT_EQ(r.MD_Pos[3].Parent, 3);
  // A detail text shorter than the cut stands as it is.
  EXPECT_EQ(r.MD_Pos[1].KText, u"Tor");
  EXPECT_EQ(r.MD_Pos[1].Typ, u"(aKT)");
}

// Turns stored nodes into a document and checks lines and formats separately: breaks, table cells
// and the picture's placeholder in the plain text, then the formatted runs.
TEST(GaebXmlReader, LongTextLinesAndFormats) {
  TDM_XML r;
  ASSERT_TRUE(Load(r, XmlFixture("lv_halle.x83")).ok);
  QTextDocument doc;
  gaeb::xml::LongTextToDocument(r.Tree(), Row(r, "I1")->LTextPointer, doc);
  EXPECT_EQ(doc.toPlainText().split(u'\n'), (QStringList{"Rohr DN 50 liefern", "Zeile 2", "Zeile 3",
                                                         "Zelle A", "Zelle B", "[Bild]Anschluss"}));
  // Each formatted run is noted as its marks, a colon and its text, for example "b:Rohr DN 50".
  // Plain runs are skipped, so the list also shows that " liefern" isn't bold.
  QStringList formatted;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      QString marks;
      if (f.charFormat().fontWeight() == QFont::Bold) marks += u'b';
      if (f.charFormat().fontItalic()) marks += u'i';
      if (f.charFormat().fontUnderline()) marks += u'u';
      if (!marks.isEmpty()) formatted << marks + u':' + f.text();
    }
  EXPECT_EQ(formatted, (QStringList{"b:Rohr DN 50", "u:Anschluss"}));

  // The document still holds the previous text. The comparison below passes only if the function
  // replaces the content instead of adding to it.
  gaeb::xml::LongTextToDocument(r.Tree(), r.MD_Pos[4].LTextPointer, doc);
  EXPECT_EQ(doc.toPlainText(), u"Hinweis zur Baugrube");
  EXPECT_TRUE(doc.begin().begin().fragment().charFormat().fontItalic() == false);
  // The second run of the line is the italic word; the first one before it is plain.
  auto it = doc.begin().begin();
  ++it;
  EXPECT_TRUE(it.fragment().charFormat().fontItalic());
}

// Characters without a place in the code page are replaced by "¿", while "ä" and "€" are kept. The
// last character takes four bytes in UTF-8 and two units in a QString, yet yields a single "¿".
TEST(GaebXmlReader, CharactersOutsideTheCodePage) {
  TDM_XML r;
  ASSERT_TRUE(
      Load(r,
           XmlVariant(
               "lv_halle.x83",
               {{"<LblPrj>Halle Nord</LblPrj>",
                 "<LblPrj>Halle \xE2\x84\x96 1 \xC3\xA4 \xE2\x82\xAC \xF0\x9F\x98\x80</LblPrj>"}}))
          .ok);
  EXPECT_EQ(r.PRN_PrjInfo.Text(QStringLiteral("LblPrj")), QStringLiteral("Halle ¿ 1 ä € ¿"));
}

// Every file here has to be refused with exactly one message that names the reason, and must leave
// the reader empty.
TEST(GaebXmlReader, HostileFilesAreRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The elements are never closed. The expected message is nevertheless the one about depth, so
  // reading stops at the limit and doesn't run on to the end of the data.
  QByteArray nested = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><GAEB>";
  for (int i = 0; i < 100000; ++i) nested += "<a>";
  QByteArray external = XmlFixture("external_entity.x83");
  // The entity is pointed at a file that exists and can be read. The refusal is then owed to the
  // document type definition and not to a missing file.
  const QString secret = dir.filePath(QStringLiteral("geheim.txt"));
  {
    QFile f(secret);
    // The block ends the life of f, which closes the file and writes its content out before the
    // reader runs.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("GEHEIM");
  }
  external.replace("file:///etc/hostname", ("file://" + secret).toUtf8());
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* message;
  };
  const Case cases[] = {
      {"billion laughs", XmlFixture("billion_laughs.x83"), "Dokumenttypdefinition"},
      {"external entity on a local file", external, "Dokumenttypdefinition"},
      {"undeclared entity", XmlFixture("undeclared_entity.x83"), "nbsp"},
      {"100,000 nested elements", nested, "tiefer als 256 Ebenen"},
      {"bad UTF-8", XmlFixture("bad_utf8.x83"), "ungültige UTF-8-Zeichen"},
      {"truncated", XmlFixture("truncated.x83"), "endet vorzeitig"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDM_XML r;
    const Loaded l = Load(r, c.bytes);
    EXPECT_FALSE(l.ok);
    ASSERT_EQ(l.messages.size(), 1) << l.messages.join(u'|').toStdString();
    EXPECT_TRUE(l.messages[0].contains(QString::fromUtf8(c.message)))
        << l.messages[0].toStdString();
    // No nodes and no head data: what was parsed before the error has been discarded.
    EXPECT_EQ(r.Tree().NodeCount(), 0);
    EXPECT_TRUE(r.MD_PrjInfo.empty());
  }

  // A file beyond the limit is refused by its size, before it is read.
  const QString big = dir.filePath(QStringLiteral("gross.x83"));
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Sets the size without writing the content. One byte over kMaxBytes is the smallest size that
    // must be refused.
    ASSERT_TRUE(f.resize(gaeb::xml::TXmlTree::kMaxBytes + 1));
  }
  TDM_XML r;
  QStringList messages;
  r.SetMessages(&messages);
  // Goes through LoadFile, since the size of a file on disk is checked there; the cases above hand
  // over bytes.
  EXPECT_FALSE(r.LoadFile(big));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("größer als 512 MB")));
}

}  // namespace
