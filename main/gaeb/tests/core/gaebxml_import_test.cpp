// The GAEB XML take-over on real engine files: the hand-written x83 becomes a project (project
// record, OZ breakdown, lot, title, remark and positions with prices and long texts, the two
// contract texts in one RTF file); then the refusals that write nothing, the phases, the
// currency of a second file, the unit price components and the short-text wrap.
#include <gtest/gtest.h>

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>

#include "GaebFixture.h"
#include "GaebXmlFiles.h"
#include "RtfReader.h"
#include "TextStore.h"
#include "gaeb/core/xml/GaebXmlImport.h"

namespace {

using gaeb::xml::ImportFirm;
using gaeb::xml::ImportOptions;
using gaeb::xml::TDM_XML;
using gaeb::xml::TGaebXmlImport;
using gaeb_test::GaebFixture;
using gaeb_test::Text;
using gaeb_test::Trimmed;
using gaeb_test::XmlFixture;
using gaeb_test::XmlVariant;
using projects::fields::Real;
using projects::fields::Whole;

// The project number that TakeOver hands to the import and that the tests search by afterwards.
// Keys in the tables are padded, so a search first runs it through LeftJustify to ten characters.
const QString kNo = QStringLiteral("X83");
// The opening of the question whether the dots may be dropped. The line break after "nur" belongs
// to it: the error for a number that is too long starts with the same words but breaks the line
// later, after "bis zu".
const QString kDotsQuestion = QStringLiteral("Werkora kann Ordnungszahlen (OZ) nur\r\nbis");

// Fixture for a complete import. TakeOver reads the bytes and runs the import on the fixture's
// tables; the outcome is left in state_, status_ and surface_, and the tests then read the stored
// records back. What a test wants to vary (firm_, options_, lohn_, answers, save file) has to be
// set before TakeOver, which hands these values on when it runs.
class GaebXmlImportTest : public GaebFixture {
 protected:
  void SetUp() override {
    GaebFixture::SetUp();
    firm_.euroKonv = true;
    firm_.euroKurs = 1.95583;
    firm_.today = QStringLiteral("46000");
    firm_.documentFolder = dir_.path();
  }

  // Runs one import from start to end and may be called repeatedly in one test. Stored records
  // stay, so a test that imports the same number again removes the project first.
  void TakeOver(const QByteArray& bytes, uint8_t kind = gaeb::kImport8183) {
    TVAccess& fkt = tables_.fkt;
    fkt.Clear();
    fkt.SetFieldValue("KEY", kNo.toStdString());
    fkt.SetFieldValue("BEZEICHN", std::string("Halle Nord"));
    // The factor shows up again in NETTO51: a unit price of 12.50 divided by 1.2 gives 10.41666.
    fkt.SetFieldValue("FAKTOR51", 1.2);
    fkt.SetFieldValue("ANGEBLOHN1", lohn_);
    fkt.SetFieldValue("GEMKOSTEN", 20.0);
    // The reset has to come before the assignments below, because it would wipe the currency mode,
    // project number and data kind again.
    state_ = {};
    // An earlier take-over's conversion must not carry over.
    state_.CurrencyMode = gaeb::kCurrencyToDm;
    state_.ProjectNo = kNo;
    state_.DataKind = kind;
    // Messages and questions start empty, so a check sees what this run produced. The prepared
    // answers and the save file name are left alone, since tests set them before the call.
    surface_.messages.clear();
    surface_.questions.clear();
    TDM_XML reader;
    QStringList messages;
    reader.SetMessages(&messages);
    const bool loaded = reader.LoadBytes(bytes);
    for (const QString& m : messages) surface_.AddHintLine(m);
    // The reader is passed in after loading, so the import works on its tables and has to run
    // while the reader still exists.
    TGaebXmlImport takeOver(state_, tables_, surface_, options_, firm_, {RemoveProject(), nullptr},
                            reader);
    // Called even when loading failed: the import itself reports the refusal and sets the result,
    // which the case "a refused file" relies on.
    takeOver.TakeOver(loaded);
    status_ = takeOver.Status();
  }

  // Moves the position table to the record with this number. On success that record stays the
  // current one, and the tests read its fields straight from tables_.pos, so another search in
  // that table must not come in between.
  bool FindPosition(const QString& posNr) {
    TVAccess& pos = tables_.pos;
    pos.SetIndexNumber(1);
    pos.Clear();
    pos.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(kNo, 10).toStdString());
    pos.SetFieldValue("KZ", std::string("P"));
    pos.SetFieldValue("POSNR", TControllKeys::JustifyKey(posNr, 10).toStdString());
    // GetGreaterOrEqual also succeeds on the next larger key. Without the two comparisons a
    // missing number would be reported as found, with a neighbour's fields.
    return pos.GetGreaterOrEqual() == 0 && Trimmed(pos, "POSNR") == posNr &&
           Trimmed(pos, "KOMMNR") == kNo;
  }

  // Loads a stored long text for the record the view stands on; project and position number are
  // taken from that record, lot and title from the caller. The result is the shared doc_, so a
  // second call overwrites what an earlier pointer shows.
  QTextDocument* StoredText(const QString& kind, TVAccess& view, const QString& losNr,
                            const QString& titelNr) {
    // Emptied first, so that after a failed load the caller compares against an empty document and
    // not against the text of the previous call.
    doc_.clear();
    EXPECT_TRUE(TextStore().LoadRTFText(tables_.ptxn, kind, losNr, titelNr, Text(view, "POSNR"),
                                        Text(view, "KOMMNR"), doc_));
    return &doc_;
  }

  std::string Messages() const { return surface_.messages.join("\n").toStdString(); }

  // Holds the saved contract texts and serves as the firm's document folder. The directory is
  // deleted together with the fixture, so each test starts with a fresh one.
  QTemporaryDir dir_;
  ImportOptions options_;
  ImportFirm firm_;
  QString status_;
  // Wage for the project record. TakeOver copies it into ANGEBLOHN1, so a change takes effect with
  // the next run.
  double lohn_ = 0;
  QTextDocument doc_;
};

// Collects the pieces of text that are bold, italic or underlined. A fragment is a run of
// characters in one format, so "Hinweis zur Baugrube" with its last word in italics yields the
// single entry "Baugrube". An empty list means that no such formatting survived.
QStringList Styled(const QTextDocument& doc) {
  QStringList out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (f.font().bold() || f.font().italic() || f.font().underline())
        out << it.fragment().text().trimmed();
    }
  return out;
}

TEST_F(GaebXmlImportTest, AnX83BecomesAProject) {
  surface_.saveFile = dir_.filePath(QStringLiteral("X83.RTF"));
  TakeOver(XmlFixture("lv_halle.x83"));
  // ASSERT, because the rest of the test reads records that exist after a completed import; the
  // messages tell why it stopped.
  ASSERT_EQ(state_.ImportResult, gaeb::kResultDone) << Messages();
  EXPECT_EQ(status_, QStringLiteral("Übernahme beendet."));
  // TakeOver had set the mode to kCurrencyToDm beforehand, so this value can't be a leftover: the
  // import worked it out anew.
  EXPECT_EQ(state_.CurrencyMode, gaeb::kCurrencyAsIs);
  EXPECT_EQ(surface_.exchangeKind, QStringLiteral("Angebotsanforderung mit Kurz+Langtext"));
  // 01.02.0010.A does not fit ten characters: the dots question, answered Yes, drops them.
  EXPECT_TRUE(std::any_of(surface_.questions.cbegin(), surface_.questions.cend(),
                          [](const QString& q) { return q.startsWith(kDotsQuestion); }));
  // Compared as a whole entry, down to the blank after "1.0": these lines are built from the
  // file's own head data.
  EXPECT_TRUE(surface_.questions.contains(QStringLiteral(
      "GAEBXML - Daten übernehmen!?\r\n\r\n===== INFORMATIONEN ZUM LEISTUNGSVERZEICHNIS "
      "=====\r\nErstellt mit: Testprogramm 1.0 \r\nModul: Ausschreibung\r\nDatum: 2026-03-02 "
      "10:15\r\nZeichensatz: UTF-8")));
  // One entry per record, in stored order: lot, title, remark and three positions. The position
  // numbers show the effect of the dots question: 01.02.0010.A has twelve characters, 01020010A
  // has nine.
  const auto held = Hold(kNo);
  EXPECT_EQ(held.chain.join(u' ').toStdString(),
            "L|01|| T|01|0102| X|01|0102|3 P|01|0102|01020010A P|01|0102|01020020 "
            "P|01|0102|01020030");

  // The project record is fetched again by its key, which proves that it was stored and not merely
  // filled in by TakeOver.
  TVAccess& fkt = tables_.fkt;
  fkt.SetIndexNumber(6);
  fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(kNo, 10).toStdString());
  ASSERT_EQ(fkt.GetEqual(), 0);
  // The mask spells out the lengths of the breakdown: two digits for the lot, two for the title,
  // four for the item and one for the index.
  EXPECT_EQ(Trimmed(fkt, "GAEB_OS"), QStringLiteral("1122PPPPI"));
  EXPECT_EQ(Whole(fkt, "GAEB_MITPUNKT"), 1);
  EXPECT_EQ(Trimmed(fkt, "BETR1"), QStringLiteral("Halle Nord"));
  EXPECT_EQ(Trimmed(fkt, "BETR2"), QStringLiteral("Rohbau"));
  EXPECT_EQ(Trimmed(fkt, "BETR3"), QStringLiteral("HALLE"));
  EXPECT_EQ(Trimmed(fkt, "BETR4"), QStringLiteral("LV1"));
  EXPECT_EQ(Trimmed(fkt, "BTEL"), QStringLiteral("V-2026-17"));
  // One record describes the whole breakdown. Its field names carry the level as a number: len3 is
  // the item's length of 4, ausrichtung4 the left alignment of the index.
  ASSERT_EQ(tables_.gae.RecordCount(), 1);
  TVAccess& gae = tables_.gae;
  ASSERT_EQ(gae.GetFirst(), 0);
  EXPECT_EQ(Trimmed(gae, "Typ1"), QStringLiteral("Lot"));
  EXPECT_EQ(Whole(gae, "len3"), 4);
  EXPECT_EQ(Trimmed(gae, "ausrichtung4"), QStringLiteral("l"));
  EXPECT_EQ(surface_.fields["AGInfo"],
            QStringLiteral("Stadt Musterhausen Bauamt Rathausplatz 1 12345 Musterhausen"));

  TVAccess& pos = tables_.pos;
  ASSERT_TRUE(FindPosition(QStringLiteral("01020010A")));
  // Euro file, euro firm, "Preise als Kalkart Sonstiges": 12.50 over the factor 1.2.
  EXPECT_DOUBLE_EQ(Real(pos, "PREIS1"), 12.5);
  EXPECT_DOUBLE_EQ(Real(pos, "PREIS3"), 12.5);
  EXPECT_NEAR(Real(pos, "NETTO51"), 10.416666, 1e-5);
  // Text keeps the blanks that Trimmed would remove, and the leading blank is the point here: it
  // appears with the quantity 1.125, while the position with 1.5 further down has a plain "m".
  EXPECT_EQ(Text(pos, "EM"), QStringLiteral(" m3")) << "1.125 keeps three decimals";
  EXPECT_EQ(Trimmed(pos, "POSBEZ1"), QStringLiteral("Rohr DN 50 & Bogen"));
  const QTextDocument* longText =
      StoredText(QStringLiteral("X"), pos, Text(pos, "LOSNR"), Text(pos, "TITELNR"));
  EXPECT_EQ(longText->toPlainText().split(u'\n'),
            (QStringList{"Rohr DN 50 liefern", "Zeile 2", "Zeile 3", "Zelle A", "Zelle B",
                         "[Bild]Anschluss"}))
      << "a picture width of 12.5 is no width; the take-over goes on";
  // The reader does deliver bold and underlined runs for this same text, so they are dropped on
  // the way into the table.
  EXPECT_TRUE(Styled(*longText).isEmpty()) << "a position's text is stored without its markup";

  ASSERT_TRUE(FindPosition(QStringLiteral("01020020")));
  EXPECT_EQ(Whole(pos, "STATDR"), 5);
  EXPECT_DOUBLE_EQ(Real(pos, "PREIS1"), 250) << "lump sum 1000 over the quantity 4";
  EXPECT_DOUBLE_EQ(Real(pos, "GESAMT"), 1000);
  // The short text has 43 characters and doesn't fit one line of 40. It is split at the last blank
  // before that limit, the 36th character, and "raeumen" moves to the second field.
  EXPECT_EQ(Trimmed(pos, "POSBEZ1"), QStringLiteral("Baustelleneinrichtung vorhalten und"));
  EXPECT_EQ(Trimmed(pos, "POSBEZ2"), QStringLiteral("raeumen"));
  ASSERT_TRUE(FindPosition(QStringLiteral("01020030")));
  EXPECT_EQ(Text(pos, "EM"), QStringLiteral("m")) << "1.5 leaves the unit";
  EXPECT_DOUBLE_EQ(Real(pos, "MENGE01"), 1.5);
  EXPECT_DOUBLE_EQ(Real(pos, "GESAMT"), 12);

  // The two contract texts, collected into one file.
  QFile contract(surface_.saveFile);
  ASSERT_TRUE(contract.open(QIODevice::ReadOnly));
  QTextDocument saved;
  rtf::ReadRtf(saved, contract.readAll());
  EXPECT_EQ(saved.toPlainText(),
            QStringLiteral("Es gilt die VOB/B.\n\n\nZahlung binnen 30 Tagen."));
  EXPECT_TRUE(Styled(saved).isEmpty()) << "without \"RTF-Formatierung übernehmen\"";
  // Six nodes for the six records of the chain above. Index 3 is therefore the first position,
  // after lot, title and remark; its text is number, short text and a closing blank.
  ASSERT_EQ(surface_.nodes.size(), 6u);
  EXPECT_EQ(surface_.nodes[3].text, QStringLiteral("01020010A Rohr DN 50 & Bogen "));
}

// The same file with formatting switched on and the contract texts kept apart: the remark's text
// and the handling of the second contract text differ from the default import.
TEST_F(GaebXmlImportTest, RtfFormattingKeepsTextRecordAndContractStyles) {
  options_.rtfFormat = true;
  surface_.saveFile = dir_.filePath(QStringLiteral("X83.RTF"));
  // Answers are found by the complete question text, so this key has to match it to the letter.
  // Questions without an entry are answered Yes.
  surface_
      .answers[QStringLiteral("Es sind weitere Vertragstext gespeichert?\r\n\r\nSolle die "
                              "einzelnen Texte zu einem Dokument gesammelt werden?")] = false;
  TakeOver(XmlFixture("lv_halle.x83"));
  ASSERT_EQ(state_.ImportResult, gaeb::kResultDone) << Messages();
  // Not collected, the second contract text is offered on its own: saved last.
  EXPECT_EQ(
      std::count(surface_.questions.cbegin(), surface_.questions.cend(),
                 surface_.questions.filter(QStringLiteral("Vertragstext speichern?")).value(0)),
      2);
  // Both texts are saved under the same file name, so the second replaces the first and the terms
  // of payment stand alone.
  QFile contract(surface_.saveFile);
  ASSERT_TRUE(contract.open(QIODevice::ReadOnly));
  QTextDocument saved;
  rtf::ReadRtf(saved, contract.readAll());
  EXPECT_EQ(saved.toPlainText(), QStringLiteral("Zahlung binnen 30 Tagen."));

  // FindPosition looks for records of kind "P", so the remark needs its own search. The position
  // number stays blank in the key, which leads to the first "X" record of the project.
  TVAccess& pos = tables_.pos;
  pos.SetIndexNumber(1);
  pos.Clear();
  pos.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(kNo, 10).toStdString());
  pos.SetFieldValue("KZ", std::string("X"));
  ASSERT_EQ(pos.GetGreaterOrEqual(), 0);
  // Had the project no remark, the search could have stopped at a record of another kind; this
  // check rules that out.
  ASSERT_EQ(Trimmed(pos, "KZ"), QStringLiteral("X"));
  // A remark's text is filed differently from a position's: under kind "T" with a blank lot and
  // title, where a position uses kind "X" with its own lot and title.
  const QTextDocument* remark =
      StoredText(QStringLiteral("T"), pos, QStringLiteral("  "), QString(10, u' '));
  EXPECT_EQ(remark->toPlainText(), QStringLiteral("Hinweis zur Baugrube"));
  EXPECT_EQ(Styled(*remark), QStringList{QStringLiteral("Baugrube")});
}

// Runs the refusals one after another on the same tables. Another project is stored first and the
// state is recorded, so after each case the comparison shows whether a refused import left
// something behind.
TEST_F(GaebXmlImportTest, RefusalsWriteNothing) {
  InsertProject(QStringLiteral("ALT"));
  const auto before = Hold(kNo);
  // One refusal: the file, the import kind it is offered to, the start of the question to be
  // declined and a part of the expected message. A null message means that none is checked.
  struct Case {
    const char* name;
    QByteArray file;
    uint8_t kind;
    const char* refused;  // question answered No; nullptr: none
    const char* message;
  };
  // With seven digits for the item the number is 2 + 2 + 7 + 1 = 12 characters long even without
  // dots. Dropping them can't bring it down to ten, so this ends in an error and not in the dots
  // question.
  const QByteArray longOz =
      XmlVariant("lv_halle.x83", {{"<Length>4</Length>", "<Length>7</Length>"}});
  const Case cases[] = {
      {"version 3.3", XmlVariant("lv_halle.x83", {{"<Version>3.2", "<Version>3.3"}}),
       gaeb::kImport8183, nullptr, "W:Falsches Format.\rBitte GAEBXML-Datei überprüfen."},
      {"phase 85, import 81/83", XmlVariant("lv_halle.x83", {{"<DP>83", "<DP>85"}}),
       gaeb::kImport8183, nullptr, "W:Die Datenkennung entspricht nicht\rder angewählten"},
      {"phase 85, import 86", XmlVariant("lv_halle.x83", {{"<DP>83", "<DP>85"}}), gaeb::kImport86,
       nullptr, "W:Die Datenkennung entspricht nicht\rder angewählten"},
      {"a lot of three digits",
       XmlVariant("lv_halle.x83", {{"<LblBoQBkdn>Los</LblBoQBkdn>\n          <Length>2",
                                    "<LblBoQBkdn>Los</LblBoQBkdn>\n          <Length>3"}}),
       gaeb::kImport8183, nullptr, "W:Werkora kann nur zweistellige Lose verwalten."},
      {"OZ longer than ten", longOz, gaeb::kImport8183, nullptr,
       "E:Werkora kann Ordnungszahlen (OZ) nur bis zu\r\neiner max. Länge von 10 Stellen"},
      {"dots question cancelled", XmlFixture("lv_halle.x83"), gaeb::kImport8183,
       "Werkora kann Ordnungszahlen (OZ) nur\r\nbis", nullptr},
      {"confirmation No", XmlFixture("lv_halle.x83"), gaeb::kImport8183,
       "GAEBXML - Daten übernehmen!?", "E:Übernahme nicht erfolgreich."},
      {"a refused file", XmlFixture("billion_laughs.x83"), gaeb::kImport8183, nullptr,
       "E:Übernahme nicht erfolgreich."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // TakeOver keeps the answers, so a No from the previous case would otherwise decline the
    // question here as well.
    surface_.answers.clear();
    const QString refused = c.refused ? QString::fromUtf8(c.refused) : QString();
    // The table holds just the start of a question, but answers are looked up by the full text.
    // Both full texts are therefore listed, and the one with that start gets the No.
    if (c.refused) {
      // The question that begins so is answered No.
      for (const QString& q :
           {QStringLiteral("Werkora kann Ordnungszahlen (OZ) nur\r\nbis zu einer max. Länge von "
                           "10 Stellen\r\nverarbeiten. Wollen Sie, dass statt dessen keine "
                           "Punkte\r\nzwischen den Elementen eingefügt werden?\r\nOZ-Schema: "
                           "1122PPPPI"),
            QStringLiteral("GAEBXML - Daten übernehmen!?\r\n\r\n===== INFORMATIONEN ZUM "
                           "LEISTUNGSVERZEICHNIS =====\r\nErstellt mit: Testprogramm 1.0 "
                           "\r\nModul: Ausschreibung\r\nDatum: 2026-03-02 10:15\r\nZeichensatz: "
                           "UTF-8")})
        if (q.startsWith(refused)) surface_.answers[q] = false;
    }
    TakeOver(c.file, c.kind);
    // Makes sure that the question was really asked. Otherwise a file refused earlier for another
    // reason would pass this case too.
    if (c.refused)
      EXPECT_TRUE(std::any_of(surface_.questions.cbegin(), surface_.questions.cend(),
                              [&](const QString& q) { return q.startsWith(refused); }));
    if (c.message)
      EXPECT_TRUE(surface_.messages.join(u'\n').contains(QString::fromUtf8(c.message)))
          << Messages();
    // Wrapped in QByteArray so that the characters are compared and not the two pointers.
    if (QByteArray(c.name) == "version 3.3") {
      EXPECT_TRUE(surface_.questions.isEmpty()) << "the version is checked before any question";
      EXPECT_EQ(surface_.messages.size(), 1) << Messages();
    }
    EXPECT_EQ(Hold(kNo), before);
    EXPECT_EQ(tables_.gae.RecordCount(), 0);
    EXPECT_EQ(state_.ImportResult, gaeb::kResultFailed);
  }
}

// Phase 84 is accepted by both import kinds, in contrast to phase 85, which the refusals above
// show failing with both.
TEST_F(GaebXmlImportTest, Phase84TakenByBothImports) {
  for (const uint8_t kind : {gaeb::kImport8183, gaeb::kImport86}) {
    // Converted to int because a uint8_t would be printed as a character.
    SCOPED_TRACE(int(kind));
    TakeOver(XmlVariant("lv_halle.x83", {{"<DP>83", "<DP>84"}}), kind);
    ASSERT_EQ(state_.ImportResult, gaeb::kResultDone) << Messages();
    EXPECT_EQ(state_.ExchangePhase, QStringLiteral("84"));
    // The next round imports under the same project number and needs it free.
    ASSERT_TRUE(RemoveProject()(kNo));
  }
}

// Imports one euro file twice, first into a DM firm and then into a euro firm. The second run has
// to arrive at the unconverted price although the first one converted.
TEST_F(GaebXmlImportTest, MaskWithoutIndexAndCurrencyOfASecondFile) {
  // Lot 2, title 2, items 4: 1122PPPP fits with dots.
  const QByteArray noIndex = XmlVariant(
      "lv_halle.x83", {{"<BoQBkdn>\n          <Type>Index</Type>\n          <Length>1</Length>\n"
                        "          <Alignment>left</Alignment>\n        </BoQBkdn>",
                        ""}});
  firm_.euroKonv = false;
  TakeOver(noIndex);
  ASSERT_EQ(state_.ImportResult, gaeb::kResultDone) << Messages();
  EXPECT_EQ(state_.OZMask, QStringLiteral("1122PPPP"));
  EXPECT_EQ(state_.CurrencyMode, gaeb::kCurrencyToDm) << "a euro file in a DM firm";
  ASSERT_TRUE(FindPosition(QStringLiteral("01.02.0010")));
  // 12.50 times the rate 1.95583 is 24.447875; the stored price is rounded to two decimals, hence
  // 24.45.
  EXPECT_NEAR(Real(tables_.pos, "PREIS1"), 24.45, 1e-9);

  ASSERT_TRUE(RemoveProject()(kNo));
  firm_.euroKonv = true;
  TakeOver(noIndex);
  ASSERT_EQ(state_.ImportResult, gaeb::kResultDone) << Messages();
  EXPECT_EQ(state_.CurrencyMode, gaeb::kCurrencyAsIs);
  ASSERT_TRUE(FindPosition(QStringLiteral("01.02.0010")));
  EXPECT_DOUBLE_EQ(Real(tables_.pos, "PREIS1"), 12.5);
}

// Checks the price split into cost kinds. The unit price 12.50 arrives as shares of 10 and 2.50 in
// NETTO11 and NETTO21, and NETTO51, which takes the whole price under the default setting, stays
// 0.
TEST_F(GaebXmlImportTest, UnitPriceComponentsByCostKind) {
  options_.priceKind = ImportOptions::PriceKind::kShares;
  // The wage set in the project and the time expected for the wage share.
  struct Case {
    double lohn;
    double zeit;
  };
  // Without wage and overheads the wage share's time stays 0.
  for (const Case c : {Case{0, 0}, Case{50, 10}}) {
    SCOPED_TRACE(c.lohn);
    lohn_ = c.lohn;
    TakeOver(XmlFixture("lv_halle.x83"));
    ASSERT_EQ(state_.ImportResult, gaeb::kResultDone) << Messages();
    ASSERT_TRUE(FindPosition(QStringLiteral("01020010A")));
    TVAccess& pos = tables_.pos;
    EXPECT_DOUBLE_EQ(Real(pos, "NETTO11"), 10);
    EXPECT_DOUBLE_EQ(Real(pos, "NETTO21"), 2.5);
    EXPECT_DOUBLE_EQ(Real(pos, "NETTO51"), 0);
    // With a wage of 50 and 20 percent overheads an hour costs 60. The share of 10 is a sixth of
    // that, which makes ten minutes.
    EXPECT_NEAR(Real(pos, "ZEIT11"), c.zeit, 1e-9);
    ASSERT_TRUE(RemoveProject()(kNo));
  }
}

// Calls the wrap directly with a limit of 40. First keeps the character at which the text was
// split, and rest gets a closing blank if there is something left over.
TEST(GaebXmlWrapShortText, Cases) {
  // 45 characters with a single blank as the 30th, so the first line ends there and has 30
  // characters, the blank included.
  const QString blankAt30 = QString(29, u'a') + u' ' + QString(15, u'b');
  // Offers no place to split: 39 letters and an added hyphen fill the 40 characters, and six
  // letters remain.
  const QString word45(45, u'w');
  struct Case {
    QString text, first, rest;
  };
  // The first text fits and leaves rest empty. The last one has 41 characters and shows that a
  // slash is a place to split as well: it stays at the end of the first line, with no hyphen
  // added.
  const Case cases[] = {
      {QStringLiteral("kurz"), QStringLiteral("kurz"), QString()},
      {blankAt30, blankAt30.left(30), QString(15, u'b') + u' '},
      {word45, QString(39, u'w') + u'-', QString(6, u'w') + u' '},
      {QString(38, u'x') + QStringLiteral("/yy"), QString(38, u'x') + u'/', QStringLiteral("yy ")},
  };
  for (const Case& c : cases) {
    QString first, rest;
    TGaebXmlImport::WrapShortText(c.text, 40, first, rest);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(rest, c.rest);
  }
}

}  // namespace
