// The DA 2000 import on real engine files: a hand-written p83 with a contract text, a lot over
// two lines, a title, positions by shares and lump sum, a note and a surcharge position becomes a
// project; then the refusals that write nothing, the failures that remove what was written, the
// currency and the second Vergabe.
#include <gtest/gtest.h>

#include <algorithm>

#include <QTextBlock>
#include <QTextDocument>

#include "GaebFixture.h"
#include "TextStore.h"
#include "gaeb/core/da2000/Da2000Reader.h"

namespace {

using gaeb::da2000::ReaderFirm;
using gaeb::da2000::ReaderOptions;
using gaeb::da2000::TDa2000Reader;
using gaeb_test::GaebFixture;
using gaeb_test::Text;
using gaeb_test::Trimmed;
using projects::fields::Real;
using projects::fields::Whole;

// Unpadded. Key fields in the tables are ten characters wide, so lookups justify it first.
const QString kNo = QStringLiteral("P83");

// The order of the pairs is the order of the levels in the number. The type also serves as the
// level's name, since %1 stands in both elements.
QString Glieder(const QList<std::pair<const char*, int>>& glieder) {
  QString out;
  for (const auto& [typ, len] : glieder)
    out += QStringLiteral(
               "#begin[LVGlied]\n[Typ]%1[end]\n[Bez]%1[end]\n[Laenge]%2[end]\n"
               "#end[LVGlied]\n")
               .arg(QString::fromLatin1(typ))
               .arg(len);
  return out;
}

// Widths 2, 2, 4 and 1 make nine characters, enough for 01020030A. The two dots would bring it to
// eleven.
const QList<std::pair<const char*, int>> k2241{
    {"LVStufe", 2}, {"LVStufe", 2}, {"Position", 4}, {"Index", 1}};

// A file: GAEB, GAEBInfo, PrjInfo, one Vergabe with the LV head and the body, the trailer.
QByteArray File(const QString& body, const QString& glieder = Glieder(k2241),
                const char* phase = "83", const char* wae = "EUR", const QString& after = {}) {
  // The mixed case of #BEGIN is deliberate input: tags must be found whatever their case. The
  // counts in the trailer stay 14|40 for every body, so an import that succeeds here does not
  // depend on their being right.
  QString text = QStringLiteral(
                     "##   Kommentar\n#BEGIN[GAEB]\n #begin[GAEBInfo]\n  [VersJahr]2001[end]\n"
                     "  [ProgName]Test[end]\n  [Zeichensatz]ANSI[end]\n #end[GAEBInfo]\n"
                     " #begin[PrjInfo]\n  [Name]HALLE[end]\n  [Bez]Halle Nord[end]\n"
                     "  [Wae]%1[end]\n #end[PrjInfo]\n #begin[Vergabe]\n  [DP]%2[end]\n"
                     "  #begin[AG]\n[VergNr]V-1[end]\n[DVNr]DV7[end]\n[DebitorNr]12[end]\n"
                     "#end[AG]\n  #begin[LV]\n   #begin[LVInfo]\n    [Name]LV1[end]\n"
                     "    [Bez]Rohbau[end]\n    [KurzLang]1[end]\n")
                     .arg(QString::fromLatin1(wae), QString::fromLatin1(phase)) +
                 glieder +
                 QStringLiteral(
                     "[AnzEPAnteile]2[end]\n[BezEPAnteil1]Lohn[end]\n"
                     "[BezEPAnteil2]Material[end]\n   #end[LVInfo]\n") +
                 body + QStringLiteral("  #end[LV]\n #end[Vergabe]\n") + after +
                 QStringLiteral("#end[GAEB]14|40\n");
  // The pieces are written with plain line feeds and converted once at the end, the raw string of
  // kBody included. Latin-1 then matches the ANSI character set that the header declares.
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return text.toLatin1();
}

// The numbers are chosen to be traced in the checks: shares 10 and 5 add up to a price of 15, the
// quantity 1.125 needs three decimals, and the lump sum 1000,00 over 4 gives 250. The references
// in the texts must arrive as plain characters.
const char* const kBody = R"(#begin[Positionstext]
[Kurztext]Vertrag[end]
[Langtext]Es gilt die VOB &#35;B.[end]
#end[Positionstext]
#begin[LVBereich]
[OZ]01[end]
[Bez]Erdarbeiten
Baugrube[end]
#begin[LVBereich]
[OZ]0102[end]
[BezTx]Aushub[end]
#begin[Position]
[OZ]01020030A[end]
[ME]m3[end]
[Menge]1.125[end]
[EPAnteil1]10[end]
[EPAnteil2]5[end]
#begin[Beschreibung]
[Kurztext]Rohr &#91;DN 50&#93; &#38; Bogen &#35;2[end]
[Langtext]Zeile 1[end]
#end[Beschreibung]
#end[Position]
#begin[Hinweis]
#begin[Beschreibung]
[Langtext]Hinweis zur Position[end]
#end[Beschreibung]
#end[Hinweis]
#begin[ZuschlPosition]
[OZ]01020040[end]
[ME]psch[end]
[Menge]4[end]
[GB]1000,00[end]
#begin[Beschreibung]
[Kurztext]Baustelle einrichten[end]
#end[Beschreibung]
#end[ZuschlPosition]
#end[LVBereich]
#end[LVBereich]
)";

// Runs the reader against the fixture's real tables. Read() prepares the project record and state
// as the import expects them, and the tests then look at the tables, the recorded messages and the
// status.
class Da2000ImportTest : public GaebFixture {
 public:
  // The fixture's surface, refusing the questions that begin with refuse_.
  class Refusing : public gaeb::TGaebSurface {
   public:
    // Both arguments are kept by reference. They are members of the test fixture, while this
    // object lives only for one Read(), so they outlast it.
    Refusing(gaeb_test::RecordingSurface& s, const QString& refuse) : s_(s), refuse_(refuse) {}
    void ClearTree() override { s_.ClearTree(); }
    gaeb::NodeId AddRootNode(const QString& t) override { return s_.AddRootNode(t); }
    gaeb::NodeId AddChildNode(const QString& k, gaeb::NodeId p, uint32_t pos,
                              const QString& t) override {
      return s_.AddChildNode(k, p, pos, t);
    }
    void ExpandNode(gaeb::NodeId n) override { s_.ExpandNode(n); }
    void ShowExchangeKind(const QString& t) override { s_.ShowExchangeKind(t); }
    void ShowProjectField(const QString& f, const QString& v) override {
      s_.ShowProjectField(f, v);
    }
    void SetInfoText(const QStringList& l) override { s_.SetInfoText(l); }
    void ShowDetails(const gaeb::DetailFields& f) override { s_.ShowDetails(f); }
    void ShowLongText(const QStringList& l) override { s_.ShowLongText(l); }
    void ShowPositionsPage() override {}
    void UntickOption(const QString& n) override { s_.UntickOption(n); }
    void SetProgress(int) override {}
    void ProcessEvents() override { s_.ProcessEvents(); }
    void Information(const QString& t) override { s_.Information(t); }
    void Warning(const QString& t) override { s_.Warning(t); }
    void Error(const QString& t) override { s_.Error(t); }
    bool AskYesNo(const QString& t) override { return Answer(t); }
    bool WarnYesNo(const QString& t) override { return Answer(t); }
    QString ChooseSaveFile(const QString& a, const QString& b, const QString& c,
                           const QString& d) override {
      return s_.ChooseSaveFile(a, b, c, d);
    }
    void AddHintLine(const QString& l) override { s_.AddHintLine(l); }
    void ShowHints() override {}

   private:
    // The recording surface is asked first, even when the answer will be No, so a refused question
    // still appears among the recorded ones. The isEmpty test is needed because every text starts
    // with an empty string: without it, an unset refuse_ would refuse everything.
    bool Answer(const QString& t) {
      const bool yes = s_.Answer(t);
      return yes && (refuse_.isEmpty() || !t.startsWith(refuse_));
    }
    gaeb_test::RecordingSurface& s_;
    const QString& refuse_;
  };

  // The base class has to set up first. By default the firm keeps its books in euro, like the
  // file, so nothing is converted unless a test changes euroKonv. The rate is DM for one euro.
  void SetUp() override {
    GaebFixture::SetUp();
    firm_.euroKonv = true;
    firm_.euroKurs = 1.95583;
    firm_.today = QStringLiteral("46000");
    firm_.documentFolder = dir_.path();
  }

  // Can be called several times in a test. Tables, messages and refuse_ stay as they are between
  // calls; only the project record buffer and the state are set up afresh.
  void Read(const QByteArray& bytes) {
    TVAccess& fkt = tables_.fkt;
    fkt.Clear();
    fkt.SetFieldValue("KEY", kNo.toStdString());
    fkt.SetFieldValue("BEZEICHN", std::string("Halle Nord"));
    fkt.SetFieldValue("FAKTOR51", 1.0);
    // The currency mode alone survives the reset, so a second import starts with what the first
    // one left. This lets a test check that the reader sets the mode anew for each file.
    const uint8_t currency = state_.CurrencyMode;
    state_ = {};
    state_.CurrencyMode = currency;
    state_.ProjectNo = kNo;
    state_.DataKind = gaeb::kImport8183;
    Refusing surface(surface_, refuse_);
    // The reader gets the fixture's function for removing a project, which it needs to take back a
    // failed import.
    TDa2000Reader reader(state_, tables_, surface, options_, firm_, {RemoveProject(), nullptr});
    reader.Read(bytes);
    // The reader ends with this function, so its status text is kept for the checks.
    status_ = reader.Status();
  }

  // Leaves the found record in tables_.pos; the tests read its fields from there straight
  // afterwards. Call it again before checking another position.
  bool FindPosition(const QString& posNr) {
    TVAccess& pos = tables_.pos;
    pos.SetIndexNumber(1);
    pos.Clear();
    pos.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(kNo, 10).toStdString());
    pos.SetFieldValue("KZ", std::string("P"));
    pos.SetFieldValue("POSNR", TControllKeys::JustifyKey(posNr, 10).toStdString());
    // The search returns the next record when the wanted one is missing, perhaps one of another
    // position or project. Number and project are therefore compared before it counts as found.
    return pos.GetGreaterOrEqual() == 0 && Trimmed(pos, "POSNR") == posNr &&
           Trimmed(pos, "KOMMNR") == kNo;
  }

  std::string Messages() const { return surface_.messages.join("\n").toStdString(); }

  QTemporaryDir dir_;
  ReaderOptions options_;
  ReaderFirm firm_;
  QString status_;
  QString refuse_;
};

TEST_F(Da2000ImportTest, AP83BecomesAProject) {
  // The contract text in front of the first lot is saved to a file of its own, and this is the
  // name the save dialog returns.
  surface_.saveFile = dir_.filePath(QStringLiteral("P83.RTF"));
  // 01.02.0030A would not fit ten characters: no dots.
  refuse_ = QStringLiteral("Werkora kann Ordnungszahlen (OZ) nur\r\nbis");
  Read(File(QString::fromUtf8(kBody)));
  ASSERT_EQ(state_.ImportResult, gaeb::kResultDone) << Messages();
  EXPECT_EQ(status_, QStringLiteral("Übernahme beendet."));
  EXPECT_TRUE(surface_.unticked.contains(QStringLiteral("CBDosWin")));
  const auto held = Hold(kNo);
  // Lot, title, position, the text record made from the note, then the second position. The record
  // order matters: the note has to stay directly behind 01020030A.
  EXPECT_EQ(held.chain.join(u' ').toStdString(),
            "L|01|| T|01|0102| P|01|0102|01020030A X|01|0102|4 P|01|0102|01020040")
      << "the note became a text record behind its position";

  TVAccess& fkt = tables_.fkt;
  fkt.SetIndexNumber(6);
  fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(kNo, 10).toStdString());
  ASSERT_EQ(fkt.GetEqual(), 0);
  // The mask follows from the file's structure: two places for the lot, two for the title, four
  // for the position and one for the index.
  EXPECT_EQ(Trimmed(fkt, "GAEB_OS"), QStringLiteral("1122PPPPI"));
  EXPECT_EQ(Whole(fkt, "GAEB_MITPUNKT"), 1);
  // Four names that are easily mixed up: the project's description goes to BETR1, its short name
  // to BETR3 and the name of the LV to BETR4. DV number and debtor number share ATEL, with a blank
  // between them.
  EXPECT_EQ(Trimmed(fkt, "BETR1"), QStringLiteral("Halle Nord"));
  EXPECT_EQ(Trimmed(fkt, "BETR3"), QStringLiteral("HALLE"));
  EXPECT_EQ(Trimmed(fkt, "BETR4"), QStringLiteral("LV1"));
  EXPECT_EQ(Trimmed(fkt, "BTEL"), QStringLiteral("V-1"));
  EXPECT_EQ(Trimmed(fkt, "ATEL"), QStringLiteral("DV7 12"));
  EXPECT_EQ(tables_.gae.RecordCount(), 1);

  ASSERT_TRUE(FindPosition(QStringLiteral("01020030A")));
  TVAccess& pos = tables_.pos;
  EXPECT_DOUBLE_EQ(Real(pos, "PREIS1"), 15) << "the shares 10 and 5";
  // Text keeps the leading blank, which Trimmed would remove; that blank is what carries the three
  // decimals of 1.125.
  EXPECT_EQ(Text(pos, "EM"), QStringLiteral(" m3")) << "three decimals in the quantity";
  EXPECT_EQ(Trimmed(pos, "POSBEZ1"), QStringLiteral("Rohr [DN 50] & Bogen #2"));
  // With the default options the whole price lands in this one cost field. SharesByCostKind reads
  // the same file and finds it split up.
  EXPECT_DOUBLE_EQ(Real(pos, "NETTO51"), 15);
  ASSERT_TRUE(FindPosition(QStringLiteral("01020040")));
  EXPECT_EQ(Whole(pos, "STATDR"), 5);
  // The file gives only the amount for a lump sum, so the unit price is worked out backwards, and
  // price times quantity gives the 1000 again.
  EXPECT_DOUBLE_EQ(Real(pos, "PREIS1"), 250) << "PSCH 1000 over the quantity 4";
  EXPECT_DOUBLE_EQ(Real(pos, "GESAMT"), 1000);

  QFile contract(surface_.saveFile);
  ASSERT_TRUE(contract.open(QIODevice::ReadOnly));
  // The reference &#35; is decoded and the line closed with CR LF; the text goes out plain,
  // although the chosen name ends in RTF.
  EXPECT_EQ(contract.readAll(), QByteArray("Es gilt die VOB #B.\r\n"));
  EXPECT_GT(tables_.ptxn.RecordCount(), 0);
}

TEST_F(Da2000ImportTest, RefusalsWriteNothing) {
  // A foreign project keeps the project table from being empty during the refusals.
  InsertProject(QStringLiteral("ALT"));
  // Taken before the first case and compared after each one, so a record left behind by any
  // refusal would show up.
  const auto before = Hold(kNo);
  struct Case {
    QByteArray file;
    const char* question;  // answered No; nullptr: none
    const char* message;
  };
  const QString body = QString::fromUtf8(kBody);
  // One level more than the seven the import accepts.
  QList<std::pair<const char*, int>> eight(8, {"LVStufe", 1});
  // The cases follow the checks of the import: no GAEB section at all, data kind 85 where 83 was
  // expected, widths of 2, 3 and 6 that add up to eleven, no levels, too many levels. The last two
  // files are readable, and the import ends only because the user says No.
  const Case cases[] = {
      {"[OZ]01[end]\r\n", nullptr, "W:Falsches Format."},
      {File(body, Glieder(k2241), "85"), nullptr, "W:Die Datenkennung entspricht nicht"},
      {File(body, Glieder({{"LVStufe", 2}, {"LVStufe", 3}, {"Position", 6}})), nullptr,
       "E:Werkora kann Ordnungszahlen (OZ) nur bis zu"},
      {File(body, QString()), nullptr, "E:Es konnten keine Hierarchien ermittelt werden."},
      {File(body, Glieder(eight)), nullptr, "E:Die GAEB2000-Datei hat mehr als sieben OZ-Stufen."},
      {File(body, Glieder({{"LVStufe", 1}, {"LVStufe", 1}, {"LVStufe", 1}, {"Position", 3}})),
       "Diese Gaeb2000-Datei", nullptr},
      {File(body), "GAEB2000 - Daten übernehmen!?", nullptr},
  };
  for (const Case& c : cases) {
    surface_.messages.clear();
    // Has to be set before Read, which hands it to the surface. A case without a question clears
    // it, so a refusal from an earlier case cannot carry over.
    refuse_ = c.question ? QString::fromUtf8(c.question) : QString();
    Read(c.file);
    if (c.question) {
      // Without this check a case could pass although its question never came up and the import
      // stopped for some other reason.
      EXPECT_TRUE(std::any_of(surface_.questions.cbegin(), surface_.questions.cend(),
                              [&](const QString& q) { return q.startsWith(refuse_); }))
          << c.question;
    }
    if (c.message) {
      EXPECT_TRUE(surface_.messages.join(u'\n').contains(QString::fromUtf8(c.message)))
          << Messages();
    }
    EXPECT_EQ(Hold(kNo), before) << (c.message ? c.message : c.question);
    EXPECT_EQ(tables_.gae.RecordCount(), 0);
    // A text that is no GAEB file at all is turned away before an import begins, so the result
    // stays None. The other refusals count as failed imports.
    const bool wrongFormat = c.file.startsWith("[OZ]");
    EXPECT_EQ(state_.ImportResult, wrongFormat ? gaeb::kResultNone : gaeb::kResultFailed)
        << (c.message ? c.message : c.question);
  }
}

TEST_F(Da2000ImportTest, FailuresRemoveWhatWasWritten) {
  // An element without OZ ends the import as failed.
  Read(
      File(QStringLiteral("#begin[LVBereich]\n[OZ]01[end]\n#end[LVBereich]\n"
                          "#begin[Position]\n[ME]m[end]\n#end[Position]\n")));
  EXPECT_EQ(state_.ImportResult, gaeb::kResultFailed);
  EXPECT_EQ(status_, QStringLiteral("Übernahme abgebrochen."));
  EXPECT_TRUE(surface_.messages.contains(QStringLiteral("E:Ordnungszahl nicht angegeben.")));
  // The project, its chain and the stored structure must all be gone, as each lives in a table of
  // its own.
  EXPECT_FALSE(Hold(kNo).project);
  EXPECT_EQ(Hold(kNo).chainRecords, 0);
  EXPECT_EQ(tables_.gae.RecordCount(), 0);

  // A project of that number exists: its insert fails before any chain record.
  InsertProject(kNo);
  surface_.messages.clear();
  Read(File(QString::fromUtf8(kBody)));
  EXPECT_EQ(state_.ImportResult, gaeb::kResultFailed);
  // The message ends with the database status, which is left out of the comparison.
  EXPECT_TRUE(surface_.messages.join(u'\n').contains(
      QStringLiteral("E:Projekt konnte nicht angelegt werden (Status ")))
      << Messages();
  EXPECT_EQ(Hold(kNo).chainRecords, 0);
}

TEST_F(Da2000ImportTest, CurrencyAndSecondVergabe) {
  // The price stands in EP itself here and not in shares: quantity 2 at 10 each.
  const QString body = QStringLiteral(
      "#begin[LVBereich]\n[OZ]01[end]\n[Bez]Los[end]\n#begin[Position]\n[OZ]010001[end]\n"
      "[ME]m[end]\n[Menge]2[end]\n[EP]10[end]\n#begin[Beschreibung]\n[Kurztext]Rohr[end]\n"
      "#end[Beschreibung]\n#end[Position]\n#end[LVBereich]\n");
  // Widths 2 and 4 with one dot make seven characters, so the dots are kept and the position is
  // found as 01.0001.
  const QString glieder = Glieder({{"LVStufe", 2}, {"Position", 4}});
  // A DM firm reads a euro file: times the rate.
  firm_.euroKonv = false;
  // The second Vergabe sits behind the first one and carries another data kind, 84. It must be
  // skipped with a hint and must not fail the import.
  Read(File(body, glieder, "83", "EUR",
            QStringLiteral(" #begin[Vergabe]\n  [DP]84[end]\n #end[Vergabe]\n")));
  ASSERT_EQ(state_.ImportResult, gaeb::kResultDone) << Messages();
  EXPECT_EQ(state_.CurrencyMode, gaeb::kCurrencyToDm);
  ASSERT_TRUE(FindPosition(QStringLiteral("01.0001")));
  // 10 euro times 1.95583 is 19.5583, rounded to 19.56; twice that is the total of 39.12.
  EXPECT_NEAR(Real(tables_.pos, "PREIS1"), 19.56, 1e-6);
  EXPECT_NEAR(Real(tables_.pos, "GESAMT"), 39.12, 1e-6);
  ASSERT_EQ(surface_.hints.size(), 1);
  EXPECT_TRUE(surface_.hints[0].startsWith(QStringLiteral("Vergabe 2 (DP 84) nicht übernommen")));

  // The next file, in the firm's currency, converts nothing.
  ASSERT_TRUE(RemoveProject()(kNo));
  firm_.euroKonv = true;
  Read(File(body, glieder));
  ASSERT_EQ(state_.ImportResult, gaeb::kResultDone) << Messages();
  // Read() carried the DM mode over from the first file. The reader must set it back itself, or
  // the price below would come out as 19.56 instead of 10.
  EXPECT_EQ(state_.CurrencyMode, gaeb::kCurrencyAsIs);
  ASSERT_TRUE(FindPosition(QStringLiteral("01.0001")));
  EXPECT_DOUBLE_EQ(Real(tables_.pos, "PREIS1"), 10);
}

TEST_F(Da2000ImportTest, SharesByCostKind) {
  // "Werkora-Einzelpreisanteile": each share to its cost kind; without wage costs the time of
  // the wage share stays 0.
  options_.priceKind = ReaderOptions::PriceKind::kShares;
  refuse_ = QStringLiteral("Werkora kann Ordnungszahlen (OZ) nur\r\nbis");
  Read(File(QString::fromUtf8(kBody)));
  ASSERT_EQ(state_.ImportResult, gaeb::kResultDone) << Messages();
  ASSERT_TRUE(FindPosition(QStringLiteral("01020030A")));
  TVAccess& pos = tables_.pos;
  // The shares are assigned in the order of the file, wage 10 first and material 5 second, and
  // NETTO51 stays empty so that nothing is counted twice.
  EXPECT_DOUBLE_EQ(Real(pos, "NETTO11"), 10);
  EXPECT_DOUBLE_EQ(Real(pos, "NETTO21"), 5);
  EXPECT_DOUBLE_EQ(Real(pos, "NETTO51"), 0);
  EXPECT_DOUBLE_EQ(Real(pos, "ZEIT11"), 0);
  EXPECT_FALSE(projects::fields::Flag(pos, "FESTON1"));
}

TEST_F(Da2000ImportTest, RtfTextsStayRich) {
  // Both texts are RTF in the file. The long text also holds a reference, which must be decoded
  // without harming the RTF around it.
  Read(File(QStringLiteral(
                "#begin[LVBereich]\n[OZ]01[end]\n#begin[Position]\n[OZ]010001[end]\n[ME]m[end]\n"
                "[Menge]2[end]\n#begin[Beschreibung]\n[Kurztext]{\\rtf1\\ansi Rohr}[end]\n"
                "[Langtext]{\\rtf1\\ansi {\\b fett} und &#124; Strich}[end]\n#end[Beschreibung]\n"
                "#end[Position]\n#end[LVBereich]\n"),
            Glieder({{"LVStufe", 2}, {"Position", 4}})));
  ASSERT_EQ(state_.ImportResult, gaeb::kResultDone) << Messages();
  ASSERT_TRUE(FindPosition(QStringLiteral("01.0001")));
  // The short text goes into a plain field, so its RTF is reduced to the bare words.
  EXPECT_EQ(Trimmed(tables_.pos, "POSBEZ1"), QStringLiteral("Rohr"));
  QTextDocument doc;
  // The text is looked up by the keys of the position just found, so FindPosition has to come
  // first. Text passes the fields on with their padding, which Trimmed would cut.
  ASSERT_TRUE(TextStore().LoadRTFText(tables_.ptxn, QStringLiteral("X"), Text(tables_.pos, "LOSNR"),
                                      Text(tables_.pos, "TITELNR"), Text(tables_.pos, "POSNR"),
                                      Text(tables_.pos, "KOMMNR"), doc));
  EXPECT_EQ(doc.toPlainText().trimmed(), QStringLiteral("fett und | Strich"));
  // Bold type ends after the first word, so "fett" forms a fragment of its own at the start of the
  // first block, and that is the one examined.
  EXPECT_TRUE(doc.begin().begin().fragment().charFormat().font().bold()) << "formatting kept";
}

}  // namespace
