// The partner's XML catalogue: names split into two lines, the parts lists, the price basis,
// quantities of items and positions kept apart, code-page texts, and documents that are refused.

#include <gtest/gtest.h>

#include "import/core/posimport/PartnerCatalogue.h"

namespace {

const char kCatalogue[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Katalog>
  <Menge>99</Menge>
  <Position Name="Dachrinne aus Titanzink, halbrund, Größe 333 mm, inklusive Rinnenhalter">
    <LeistungenDachArtikel>DR-333</LeistungenDachArtikel>
    <LeistungenDachBild>bilder/dr333.png</LeistungenDachBild>
    <LeistungenDachRTF>{\rtf1 Rinne}   </LeistungenDachRTF>
    <Menge>12,5</Menge>
    <Mengeneinheit>m</Mengeneinheit>
    <Baustellenzeit>0,75</Baustellenzeit>
    <Werkstattzeit>0,1</Werkstattzeit>
    <VKPreis>48,90</VKPreis>
    <Langtext><Line_1>Zeile eins</Line_1><Line_2>Zeile zwei ☃</Line_2></Langtext>
    <Stueckliste>
      <Item Name="Rinnenhalter">
        <Artikelnummer>RH-1</Artikelnummer><Menge>3</Menge><Mengeneinheit>St</Mengeneinheit>
        <Verschnit>5</Verschnit><Preis>250</Preis><Preisbasis>100</Preisbasis>
      </Item>
      <Item Name="Rinne">
        <Preisbasis>1</Preisbasis><Preis>250</Preis><Artikelnummer>R-333</Artikelnummer>
      </Item>
      <Item Name="Endstück"><Preisbasis>0</Preisbasis><Preis>250</Preis></Item>
    </Stueckliste>
  </Position>
  <Position Name="Fallrohr&#13;&#10;mit Bogen"><Menge>1</Menge></Position>
</Katalog>
)";

TEST(PartnerCatalogueTest, PositionsAndTheirPartsListsAreRead) {
  const posimp::TPartnerCatalogue cat = posimp::ReadPartnerCatalogue(kCatalogue);
  ASSERT_TRUE(cat.Ok()) << cat.error.toStdString();
  ASSERT_EQ(cat.positions.size(), 2u);
  const posimp::TPartnerPosition& p = cat.positions[0];
  EXPECT_EQ(p.ai, 1);
  EXPECT_LE(p.bez1.size(), 40);
  EXPECT_EQ(p.bez1 + u' ' + p.bez2,
            u"Dachrinne aus Titanzink, halbrund, Größe 333 mm, inklusive Rinnenhalter");
  EXPECT_EQ(p.artikel, u"DR-333");
  EXPECT_EQ(p.bild, u"bilder/dr333.png");
  EXPECT_EQ(p.rtf, u"{\\rtf1 Rinne}");
  EXPECT_EQ(p.menge, 12.5) << "the item's Menge and the one outside stay apart";
  EXPECT_EQ(p.mengeneinheit, u"m");
  EXPECT_EQ(p.baustellenzeit, 0.75);
  EXPECT_EQ(p.werkstattzeit, 0.1);
  EXPECT_EQ(p.vkPreis, 48.9);
  EXPECT_EQ(p.langtext, QStringLiteral("Zeile eins\r\nZeile zwei \u00bf")) << "outside the page";

  ASSERT_EQ(cat.items.size(), 3u);
  EXPECT_EQ(cat.items[0].ai, 1);
  EXPECT_EQ(cat.items[0].bez1, u"Rinnenhalter");
  EXPECT_EQ(cat.items[0].artikelnummer, u"RH-1");
  EXPECT_EQ(cat.items[0].menge, 3);
  EXPECT_EQ(cat.items[0].mengeneinheit, u"St");
  EXPECT_EQ(cat.items[0].verschnitt, 5);
  EXPECT_EQ(cat.items[0].preis, 2.5);
  EXPECT_EQ(cat.items[1].preis, 250) << "basis 1";
  EXPECT_EQ(cat.items[2].preis, 250) << "basis 0";

  const posimp::TPartnerPosition& q = cat.positions[1];
  EXPECT_EQ(q.ai, 2);
  EXPECT_EQ(q.bez1, u"Fallrohr") << "a break within 40 characters ends the first line";
  EXPECT_TRUE(q.bez2.isEmpty());
  EXPECT_EQ(q.menge, 1);
}

TEST(PartnerCatalogueTest, NamesSplitAtFortyOrAtAnEarlyBreak) {
  QString bez1, bez2;
  const QString sixty = QStringLiteral("Traufblech ") + QString(49, u'x');
  posimp::SplitPartnerName(sixty, bez1, bez2);
  EXPECT_EQ(bez1, u"Traufblech");
  EXPECT_EQ(bez2, QString(49, u'x'));
  posimp::SplitPartnerName(QString(60, u'y'), bez1, bez2);
  EXPECT_EQ(bez1.size(), 40);
  EXPECT_EQ(bez2.size(), 20);
  posimp::SplitPartnerName(QStringLiteral("Zehn Zeich\r\nRest"), bez1, bez2);
  EXPECT_EQ(bez1, u"Zehn Zeich");
  EXPECT_TRUE(bez2.isEmpty());
  posimp::SplitPartnerName(QString(45, u'z') + QStringLiteral("\r\nweg"), bez1, bez2);
  EXPECT_EQ(bez1.size() + bez2.size(), 45) << "a late break cuts the name there";
}

TEST(PartnerCatalogueTest, DeclarationsEntitiesAndBrokenFilesAreRefused) {
  struct Case {
    const char* what;
    const char* xml;
  };
  const Case cases[] = {
      {"internal entity",
       "<?xml version=\"1.0\"?><!DOCTYPE k [<!ENTITY a \"AAAA\">]>"
       "<k><Position Name=\"&a;\"/></k>"},
      {"external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE k [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
       "<k><Position Name=\"x\"><VKPreis>&x;</VKPreis></Position></k>"},
      {"undeclared entity", "<k><Position Name=\"p\"><VKPreis>&x;</VKPreis></Position></k>"},
      {"not closed", "<k><Position Name=\"p\"><Menge>1</Menge>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const posimp::TPartnerCatalogue cat = posimp::ReadPartnerCatalogue(c.xml);
    EXPECT_FALSE(cat.Ok());
  }
  EXPECT_TRUE(posimp::ReadPartnerCatalogue("<k/>").positions.empty());
}

}  // namespace
