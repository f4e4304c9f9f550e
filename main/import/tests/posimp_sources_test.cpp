// The position import window's other sources into an open offer: the clipboard's article list
// and its three messages, an LTZ file of lots, titles, materials and services with a material
// that is missing, and the partner's XML catalogue with its parts lists.

#include <QPlainTextEdit>

#include "import/tests/PosImpFixture.h"

namespace {

using posimp::TPosImpForm;
using posimp_test::Real;
using posimp_test::Trimmed;

// Adds nothing to the fixture. The tests feed the window through the clipboard function in the
// services, through opens_, which holds the paths the open dialog returns in turn, or through
// DEFAULT.PIM.
class PosImpSourcesTest : public posimp_test::PosImpFixture {};

TEST_F(PosImpSourcesTest, TheClipboardGivesPositionsOrOneOfItsThreeMessages) {
  // A preset whose file goes after a take-over: the clipboard's take-over leaves it.
  const QString source = Files() + QStringLiteral("liste.csv");
  Write(source, "A1;Erster\r\n");
  posimp::TPimPreset preset;
  preset.savedPath = PresetDir() + QStringLiteral("LISTE.PIM");
  preset.source = source;
  preset.deleteSource = true;
  preset.connections = {QStringLiteral("01 | A1 > Nummer")};
  Write(PresetDir() + QStringLiteral("DEFAULT.PIM"), posimp::WritePimPreset(preset));
  editor::TPageEditor& editor = OpenEditor();
  struct Case {
    const char* text;
    const char* message;
  };
  // One case for each message: no text at all, a heading line that lacks required columns, and a
  // correct heading whose quantity "viele" is not a number.
  const Case cases[] = {
      {"", posimp::kNoClipboardText},
      {"Artikel;Menge\r\nSchraube;1", posimp::kWrongClipboard},
      {"ARTIKEL;MENGE;PREIS;ARTIKELNUMMER;LAGERSTELLPLATZ\r\nSchraube;viele;1;S1;R1",
       posimp::kBrokenClipboard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    messages_->Clear();
    posimp::TPosImpServices services = ImportServices();
    // The function refers to the loop's current case. That holds because Run() finishes within the
    // same pass.
    services.ClipboardText = [&c] { return QString::fromUtf8(c.text); };
    const int taken = Run(
        editor,
        [&c](TPosImpForm& form) {
          // The window has already read liste.csv through the preset, so the count is taken before
          // the click to compare with.
          const size_t before = form.Records().size();
          form.ClipboardClick();
          // Without clipboard text the positions read before stay; a wrong text drops them.
          EXPECT_EQ(form.Records().size(), *c.text ? 0u : before);
        },
        services);
    EXPECT_EQ(taken, 0);
    EXPECT_TRUE(AllMessages().contains(QString::fromUtf8(c.message)))
        << AllMessages().toStdString();
  }
  // After three failed attempts the offer still holds only its two original positions.
  EXPECT_EQ(Chain().size(), 2u);

  posimp::TPosImpServices services = ImportServices();
  // The heading has no column for a unit, so the positions must get "Stück" by themselves. Prices
  // use a decimal comma.
  services.ClipboardText = [] {
    return QStringLiteral(
        "ARTIKEL;MENGE;PREIS;ARTIKELNUMMER;LAGERSTELLPLATZ\r\nSchraube 4x40;100;0,05;S-440;R1\r\n"
        "Dübel 6 mm;50;0,10;D6;R2\r\n");
  };
  const int taken = Run(
      editor,
      [](TPosImpForm& form) {
        form.ClipboardClick();
        // The list shows the clipboard text as it came, with its heading line, while the records
        // count only the two lines below it.
        EXPECT_TRUE(form.ListMemo()->toPlainText().startsWith(QStringLiteral("ARTIKEL;")));
        ASSERT_EQ(form.Records().size(), 2u);
        form.TakeOver();
      },
      services);
  EXPECT_EQ(taken, 2) << AllMessages().toStdString();
  EXPECT_TRUE(QFile::exists(source)) << "the preset's file was not what was taken";
  const std::vector<Stored> chain = Chain();
  ASSERT_EQ(chain.size(), 4u);
  EXPECT_EQ(chain[2].bez1, u"Schraube 4x40");
  EXPECT_EQ(chain[2].konto, u"S-440");
  EXPECT_EQ(chain[2].em, u"Stück");
  EXPECT_EQ(chain[2].menge, 100);
  EXPECT_EQ(chain[3].bez1, u"Dübel 6 mm");
}

TEST_F(PosImpSourcesTest, AnLtzFileBecomesLotsTitlesAndPositions) {
  // M1 and L1 are put into the catalogue. M9 and L9 are left out on purpose, to see what becomes
  // of unknown numbers.
  AddMaterial("M1", "Kabel NYM");
  AddService("L1", "Schlitz stemmen");
  const QString ltz = Files() + QStringLiteral("bau.txt");
  // The umlaut is written as the single byte FC, so the import has to read an 8-bit text and not
  // UTF-8. The literal is split after it because "c" is a hex digit and would otherwise be taken
  // into the escape. Quantities and prices occur with a point as well as with a comma.
  Write(ltz,
        "L;Erdgeschoss;;\r\nT;K\xfc"
        "che;;\r\nM;M1;2.5;12\r\nM;M9;1;0\r\nS;L1;3;1,5\r\n"
        "S;L9;1\r\n");
  editor::TPageEditor& editor = OpenEditor();
  opens_ = {ltz};
  // The import asks whether to delete the file when it is through, so the answer must be queued
  // before Run().
  messages_->QueueAnswer(MessageAnswer::No);
  const int taken = Run(editor, [](TPosImpForm& form) { form.LtzImport(); });
  // All six lines count, the lot and the title as well as the two unknown numbers.
  EXPECT_EQ(taken, 6) << AllMessages().toStdString();
  EXPECT_TRUE(Texts(MessageKind::Question)
                  .contains(QStringLiteral("Datei ") + ltz + QStringLiteral(" löschen?")));
  EXPECT_TRUE(QFile::exists(ltz)) << "answered No";

  QStringList texts;
  // Identifier, number and text are joined into one line per position, so one search checks that
  // the three belong together. An unknown number still becomes a position, with a text saying that
  // it was not found.
  for (const Stored& s : Chain()) texts << s.kennung + u'|' + s.konto + u'|' + s.bez1;
  const QString all = texts.join(u'\n');
  EXPECT_TRUE(all.contains(QStringLiteral("M|M1|Kabel NYM"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("M|M9|M9 nicht gefunden"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("S|L1|Schlitz stemmen"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("S|L9|L9 nicht gefunden"))) << all.toStdString();
  for (const Stored& s : Chain()) {
    if (s.konto == u"M1") {
      EXPECT_EQ(s.menge, 2.5);
    }
  }
  // The lot and the title carry their texts.
  TVAccess& lots = *editor.View(QStringLiteral("POSLOS_Erf"));
  TVAccess& titles = *editor.View(QStringLiteral("POSTITEL"));
  bool lot = false, title = false;
  for (const Stored& s : Chain()) {
    // Lots and titles are kept in views of their own. Each position in the chain is tried in both
    // by its record position, and only a successful read with the expected text counts.
    lots.SetPosition(s.position);
    if (lots.GetDirect() == 0 && Trimmed(lots, "L_BEZ1") == u"Erdgeschoss") lot = true;
    titles.SetPosition(s.position);
    if (titles.GetDirect() == 0 && Trimmed(titles, "T_BEZ1") == u"Küche") title = true;
  }
  EXPECT_TRUE(lot);
  EXPECT_TRUE(title);

  // The same file is imported once more into the same offer. Only the answer differs, and so does
  // the file's fate.
  opens_ = {ltz};
  messages_->QueueAnswer(MessageAnswer::Yes);
  Run(editor, [](TPosImpForm& form) { form.LtzImport(); });
  EXPECT_FALSE(QFile::exists(ltz)) << "answered Yes";
}

// The first position has a parts list and the second has none, so both paths are taken. Both items
// cost 250 but on different bases: 250 / 100 gives 2.5 and 250 / 1 gives 250. The first name is
// longer than 40 characters and has to be split over two text lines.
const char kPartnerXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Katalog>
  <Position Name="Dachrinne halbrund 333 mm aus Titanzink mit Rinnenhaltern und Endstücken">
    <LeistungenDachArtikel>DR-333</LeistungenDachArtikel>
    <LeistungenDachRTF>{\rtf1\ansi Rinne montieren}</LeistungenDachRTF>
    <Menge>12</Menge><Mengeneinheit>m</Mengeneinheit>
    <Baustellenzeit>30</Baustellenzeit><VKPreis>48,90</VKPreis>
    <Stueckliste>
      <Item Name="Rinnenhalter"><Artikelnummer>RH-1</Artikelnummer><Menge>3</Menge>
        <Mengeneinheit>St</Mengeneinheit><Preis>250</Preis><Preisbasis>100</Preisbasis></Item>
      <Item Name="Rinne"><Artikelnummer>R-333</Artikelnummer><Menge>1</Menge>
        <Preis>250</Preis><Preisbasis>1</Preisbasis></Item>
    </Stueckliste>
  </Position>
  <Position Name="Fallrohr"><LeistungenDachArtikel>FR-100</LeistungenDachArtikel>
    <Menge>4</Menge><VKPreis>20</VKPreis></Position>
</Katalog>
)";

TEST_F(PosImpSourcesTest, ThePartnerCatalogueGivesPositionsWithTheirPartsLists) {
  const QString xml = Files() + QStringLiteral("katalog.xml");
  Write(xml, kPartnerXml);
  editor::TPageEditor& editor = OpenEditor();
  opens_ = {xml};
  std::vector<int> steps;
  bool partsChanged = false;
  const int taken = Run(editor, [&](TPosImpForm& form) {
    form.ChoosePartnerFile();
    EXPECT_TRUE(form.PartnerMode());
    ASSERT_EQ(form.Catalogue().positions.size(), 2u) << AllMessages().toStdString();
    const QStringList lines = form.ListMemo()->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("S  FR-100         ")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("     20,00")));
    // The original handler is copied before it is replaced, and the new one calls the copy. The
    // steps are recorded while the editor still receives everything. Holding a reference instead
    // would make the handler call itself.
    const auto forward = form.OnImportPosition;
    form.OnImportPosition = [&steps, forward](int step, const editor::TImportArticle& a) {
      steps.push_back(step);
      forward(step, a);
    };
    form.TakeOver();
    partsChanged = form.PartsChanged;
  });
  // Each position gives steps 0 and 1, then one step 2 for each item of its parts list, then step
  // 3. The first position has two items, the second none.
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 2, 3, 0, 1, 3}));
  EXPECT_TRUE(partsChanged);
  EXPECT_GE(taken, 2) << AllMessages().toStdString();
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();

  const std::vector<Stored> chain = Chain();
  ASSERT_EQ(chain.size(), 4u);
  EXPECT_EQ(chain[2].konto, u"DR-333");
  EXPECT_LE(chain[2].bez1.size(), 40);
  EXPECT_FALSE(chain[2].bez2.isEmpty());
  EXPECT_EQ(chain[2].menge, 12);
  EXPECT_EQ(chain[3].konto, u"FR-100");
  // The first position's parts list holds both items, the price divided by its basis.
  std::vector<std::pair<QString, double>> parts;
  pma_->Clear();
  pma_->SetIndexNumber(0);
  pma_->SetFieldValue("KommNr", Key().toStdString());
  // Starts at the first row for the offer's key and goes on while KommNr stays the same, so rows
  // of another offer would end the loop. The items come in the order of the catalogue.
  for (int16_t s = pma_->GetGreaterOrEqual(); s == 0 && Trimmed(*pma_, "KommNr") == u"4711";
       s = pma_->GetNext())
    parts.emplace_back(Trimmed(*pma_, "Konto"), Real(*pma_, "Preis2_1"));
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].first, u"RH-1");
  EXPECT_EQ(parts[0].second, 2.5);
  EXPECT_EQ(parts[1].first, u"R-333");
  EXPECT_EQ(parts[1].second, 250);
}

TEST_F(PosImpSourcesTest, ThePartnerPresetReadsItsCatalogueWhenTheWindowOpens) {
  const QString xml = Files() + QStringLiteral("dach.xml");
  Write(xml,
        "<Katalog><Position Name=\"Fallrohr\"><LeistungenDachArtikel>FR-100"
        "</LeistungenDachArtikel><Menge>4</Menge><VKPreis>20</VKPreis></Position></Katalog>");
  // This preset has only two lines, a preset path and the path of the catalogue. It is enough to
  // open the window in partner mode with the catalogue read, without ChoosePartnerFile().
  Write(
      PresetDir() + QStringLiteral("DEFAULT.PIM"),
      (QStringLiteral("C:\\WR\\SYSTEM\\Pallund.pim\r\n") + xml + QStringLiteral("\r\n")).toUtf8());
  editor::TPageEditor& editor = OpenEditor();
  std::vector<int> steps;
  // Starts as true so that the later check for false proves the value was really read from the
  // window.
  bool partsChanged = true;
  const int taken = Run(editor, [&](TPosImpForm& form) {
    EXPECT_TRUE(form.PartnerMode());
    ASSERT_EQ(form.Catalogue().positions.size(), 1u) << AllMessages().toStdString();
    const auto forward = form.OnImportPosition;
    form.OnImportPosition = [&steps, forward](int step, const editor::TImportArticle& a) {
      steps.push_back(step);
      forward(step, a);
    };
    form.TakeOver();
    partsChanged = form.PartsChanged;
  });
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 3})) << "steps 1 and 3 around no step 2";
  EXPECT_FALSE(partsChanged);
  ASSERT_EQ(Chain().size(), 3u);
  EXPECT_EQ(Chain()[2].konto, u"FR-100");
}

TEST_F(PosImpSourcesTest, APartnerFileWithADeclarationOrMissingIsRefused) {
  const QString xml = Files() + QStringLiteral("boese.xml");
  // The document type declaration alone must lead to refusal. The element below it is a position
  // with a quantity, so an empty catalogue shows that the content was not used.
  Write(xml,
        "<?xml version=\"1.0\"?><!DOCTYPE k [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
        "<k><Position Name=\"&x;\"><Menge>1</Menge></Position></k>");
  editor::TPageEditor& editor = OpenEditor();
  // One path for each of the two ChoosePartnerFile() calls: first the refused document, then one
  // that does not exist.
  opens_ = {xml, Files() + QStringLiteral("fehlt.xml")};
  const int taken = Run(editor, [&](TPosImpForm& form) {
    form.ChoosePartnerFile();
    EXPECT_TRUE(form.Catalogue().positions.empty());
    EXPECT_TRUE(form.ListMemo()->toPlainText().isEmpty() ||
                form.ListMemo()->toPlainText().contains(QStringLiteral("kann nicht gelesen")));
    form.ChoosePartnerFile();
    // Taking over an empty catalogue must add nothing, which the count of 0 and the two remaining
    // positions confirm.
    form.TakeOver();
  });
  EXPECT_EQ(taken, 0);
  EXPECT_EQ(Chain().size(), 2u);
  EXPECT_TRUE(AllMessages().contains(QStringLiteral("Datei: ") + Files() +
                                     QStringLiteral("fehlt.xml nicht gefunden!")))
      << AllMessages().toStdString();
}

}  // namespace
