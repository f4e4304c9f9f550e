// The GAEB 90 reader on real engine files: a hand-written D83 with lots, groups as lots and
// titles, names over two lines, A/E/H positions, hint, short, long and quantity texts, a text
// block and the end record; then one file per edge case. After every failed reading the project,
// chain and text files hold what they held before.
#include <gtest/gtest.h>

#include "Gaeb90Lines.h"
#include "GaebFixture.h"
#include "gaeb/core/gaeb90/Gaeb90Reader.h"

namespace {

using gaeb::gaeb90::ReaderFirm;
using gaeb::gaeb90::ReaderOptions;
using gaeb::gaeb90::TGaeb90Reader;
using gaeb_test::Gaeb90Lines;
using gaeb_test::GaebFixture;
using gaeb_test::Text;
using gaeb_test::Trimmed;
using projects::fields::Real;
using projects::fields::Whole;

// The number of the project each reading creates. Read, FindPosition and Hold must use the same
// one, and it also appears in the root of the tree.
const QString kNo = QStringLiteral("G83");
// The question's exact wording. It serves as the key for a prepared answer and for counting how
// often it was asked, so it must match the reader's text to the letter.
const QString kTakeOver = QStringLiteral("GAEB - Daten übernehmen!?");
// The recorded messages start with their kind, W or I. Looking one up in the list compares whole
// entries, so this finds the message without a status; the failing store's message has one
// appended.
const QString kNotPossible =
    QStringLiteral("W:Übernahme nicht möglich!\rbitte GAEB - Datei überprüfen!");

// Runs the reader on engine files that already hold a foreign project, ALT. Read fills the
// head-data buffer and feeds the bytes; the outcome is then found in state_, in the files and in
// what surface_ recorded. Counting records before and after shows whether a failed reading left
// something behind or took something of ALT's with it.
class Gaeb90ReaderTest : public GaebFixture {
 public:
  void SetUp() override {
    GaebFixture::SetUp();
    // Another project with a text, which no reading may touch.
    InsertProject(QStringLiteral("ALT"));
    TVAccess& ptx = tables_.ptx;
    ptx.Clear();
    // The number is padded to ten characters, the same form FindPosition uses for its key.
    ptx.SetFieldValue("KommNr", TControllKeys::LeftJustify("ALT", 10).toStdString());
    ptx.SetFieldValue("Naechst", int64_t(1));
    ptx.SetFieldValue("Line1", std::string("alt"));
    ASSERT_EQ(ptx.Insert(), 0);
  }

  // The head-data dialog's buffer of the new project.
  void PrepareProject() {
    // Fills the record buffer without inserting it: the project comes into the file through the
    // reading, which is why a failed one must leave the record count as it was.
    TVAccess& fkt = tables_.fkt;
    fkt.Clear();
    fkt.SetFieldValue("KEY", kNo.toStdString());
    fkt.SetFieldValue("BEZEICHN", std::string("Halle Nord"));
    fkt.SetFieldValue("DRSTAT", int64_t(0));
    // The wage comes back in the positions: the large test expects 48.5 in STDLOHN1.
    fkt.SetFieldValue("ANGEBLOHN1", 48.5);
    fkt.SetFieldValue("FAKTOR51", 1.2);
    // Resetting the state first keeps the result of an earlier reading from passing as that of the
    // next.
    state_ = {};
    state_.ProjectNo = kNo;
    state_.DataKind = gaeb::kImport8183;
  }

  void Read(const QByteArray& bytes) {
    PrepareProject();
    ReaderOptions& o = options_;
    // The reader is handed the function that removes a project, which the edge cases also use to
    // clean up after a successful reading.
    TGaeb90Reader reader(state_, tables_, surface_, o, firm_, {RemoveProject(), nullptr});
    reader.Read(bytes);
  }

  // The record counts of the project, chain and text files.
  std::vector<int32_t> Files() {
    // Titles and lots are not counted here. The numbers are meant for comparing before with after,
    // not for judging one reading alone.
    return {tables_.fkt.RecordCount(), tables_.pos.RecordCount(), tables_.ptx.RecordCount()};
  }

  // The position record of the chain with that number.
  bool FindPosition(const QString& posNr) {
    TVAccess& pos = tables_.pos;
    pos.SetIndexNumber(1);
    pos.Clear();
    pos.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(kNo, 10).toStdString());
    pos.SetFieldValue("KZ", std::string("P"));
    pos.SetFieldValue("POSNR", TControllKeys::JustifyKey(posNr, 10).toStdString());
    // The search stops at the next higher key when the exact one is missing, so the number and the
    // project are compared afterwards. Otherwise a neighbouring position would pass for the one
    // sought.
    return pos.GetGreaterOrEqual() == 0 && Trimmed(pos, "POSNR") == posNr &&
           Trimmed(pos, "KOMMNR") == kNo;
  }

  // Members rather than locals so that an edge case's prepare step can change them before Read
  // uses them.
  ReaderOptions options_;
  ReaderFirm firm_;
  using GaebFixture::Hold;
  using GaebFixture::surface_;
  using GaebFixture::tables_;
};

// Builds the full D83 of the large test and of the failing store. Its mask 1122PPPPI makes
// 01020010 group 01, group 02 within it and position 0010; the ninth place, the index, stays
// blank. The first level is read as a lot and the second as a title.
Gaeb90Lines D83() {
  Gaeb90Lines f;
  // Quantities are in thousandths and prices in hundredths: 00000012500 is 12.5 m3 and 0000001250
  // is 12.50, which together give the 156.25 in the total field. The hint in record 20 stands
  // before the first group and so belongs to no lot or title.
  f.Header(QStringLiteral("83"), QStringLiteral("1122PPPPI"))
      .Text("01", QStringLiteral("Neubau Halle Nord"))
      .Text("02", QStringLiteral("Info zum Projekt"))
      .Text("03", QStringLiteral("Stadtwerke"))
      .Add("08", {{3, QStringLiteral("EUR")}, {9, QStringLiteral("Euro")}})
      .Add("20", {})
      .Text("26", QStringLiteral("Vorbemerkung"))
      .Add("11", {{3, QStringLiteral("01")}})
      .Text("12", QStringLiteral("Rohbau"))
      .Text("12", QStringLiteral("Los eins"))
      .Add("11", {{3, QStringLiteral("0102")}})
      .Text("12", QStringLiteral("Erdarbeiten"))
      .Text("12", QStringLiteral("Gräben und Gruben"))
      .Position(QStringLiteral("01020010 "), QStringLiteral("00000012500"), QStringLiteral("m3"))
      .Price(QStringLiteral("01020010 "), QStringLiteral("0000001250"),
             QStringLiteral("000000015625"))
      .Text("25", QStringLiteral("Aushub Baugrube"))
      .Text("26", QStringLiteral("Boden lösen und laden"))
      .Text("26", QStringLiteral("Klasse 3-5"))
      .Position(QStringLiteral("01020020 "), QStringLiteral("00000001000"), QStringLiteral("St"),
                QStringLiteral("A  "))
      .Text("25", QStringLiteral("Alternative"))
      .Position(QStringLiteral("01020030 "), QStringLiteral("00000002000"), QStringLiteral("h"),
                QStringLiteral(" E "))
      .Text("25", QStringLiteral("Stundenlohn"))
      .Position(QStringLiteral("01020040 "), QStringLiteral("00000000000"), QStringLiteral(""),
                QStringLiteral("  H"))
      .Text("26", QStringLiteral("Hinweis zur Position"))
      .Position(QStringLiteral("01020050 "), QStringLiteral("00000003000"), QStringLiteral("m"))
      .Text("25", QStringLiteral("Rohr"))
      .Add("24", {{6, QStringLiteral("00000001500")}, {17, QStringLiteral("m")}})
      .Add("31", {})
      .Add("33", {})
      .Raw(QStringLiteral("T1Vertragsbedingungen"))
      .Raw(QStringLiteral("T9"))
      .End();
  return f;
}

TEST_F(Gaeb90ReaderTest, AD83BecomesAProjectWithItsChainTextsAndTree) {
  Read(D83().Bytes());
  EXPECT_EQ(state_.ImportResult, gaeb::kResultDone) << surface_.messages.join("\n").toStdString();
  // The question comes up once for the whole file, not again for each group or position.
  EXPECT_EQ(surface_.questions.count(kTakeOver), 1);
  EXPECT_TRUE(surface_.messages.contains(QStringLiteral("I:Übernahme beendet!")));
  EXPECT_EQ(surface_.exchangeKind, QStringLiteral("Angebotsanforderung mit Langtext"));

  const auto h = GaebFixture::Hold(kNo);
  ASSERT_TRUE(h.project);
  // One hint, one lot, one title, four positions and the H position, which is stored as a hint.
  ASSERT_EQ(h.chain.size(), 8) << h.chain.join("\n").toStdString();
  EXPECT_TRUE(h.chain[0].startsWith(QStringLiteral("X|||")));  // the hint before the chain
  // An entry is kind, lot, title and number, separated by bars. The reader puts dots between the
  // levels, so 0102 from the file becomes 01.02 and position 01020010 becomes 01.02.0010.
  EXPECT_EQ(h.chain.mid(1, 5), (QStringList{QStringLiteral("L|01||"), QStringLiteral("T|01|01.02|"),
                                            QStringLiteral("P|01|01.02|01.02.0010"),
                                            QStringLiteral("P|01|01.02|01.02.0020"),
                                            QStringLiteral("P|01|01.02|01.02.0030")}));
  EXPECT_TRUE(h.chain[6].startsWith(QStringLiteral("X|01|01.02|")));  // the H position
  EXPECT_EQ(h.chain[7], QStringLiteral("P|01|01.02|01.02.0050"));
  // As many records exist as the chain reaches, so none was stored without being linked.
  EXPECT_EQ(h.chainRecords, 8);
  // The file gives no number for the first hint, so the number is taken from the chain entry and
  // then used to find its text. The same is done for the H position.
  const QString hintNr = h.chain[0].section(u'|', 3);
  const QString hNr = h.chain[6].section(u'|', 3);
  // Long texts keep one entry per line. The last entry comes from record 24: 00000001500 with unit
  // m is turned into the text "1,500 m", with a decimal comma. Short texts are not here; they are
  // fields of the position.
  EXPECT_EQ(h.texts, (QStringList{hintNr + QStringLiteral(":Vorbemerkung"),
                                  hNr + QStringLiteral(":Hinweis zur Position"),
                                  QStringLiteral("01.02.0010:Boden lösen und laden"),
                                  QStringLiteral("01.02.0010:Klasse 3-5"),
                                  QStringLiteral("01.02.0050:1,500 m")}))
      << h.texts.join("\n").toStdString();

  TVAccess& fkt = tables_.fkt;
  // No search comes before these checks. They read the project record that the calls above left in
  // the buffer, so nothing that moves fkt may be put in between.
  EXPECT_EQ(Trimmed(fkt, "BTEL"), QStringLiteral("V-2026-17"));
  EXPECT_EQ(Trimmed(fkt, "ATEL"), QStringLiteral("DV000001 007"));
  EXPECT_EQ(Trimmed(fkt, "GAEB_OS"), QStringLiteral("1122PPPPI"));
  EXPECT_EQ(Trimmed(fkt, "GAEBLOSPUNKT"), QStringLiteral("Ja3"));
  EXPECT_EQ(Trimmed(fkt, "BETR1"), QStringLiteral("Neubau Halle Nord"));
  // Record 03 goes to the fourth line. That fits the writer, which joins the second and third
  // lines in record 02.
  EXPECT_EQ(Trimmed(fkt, "BETR4"), QStringLiteral("Stadtwerke"));

  ASSERT_TRUE(FindPosition(QStringLiteral("01.02.0010")));
  TVAccess& pos = tables_.pos;
  EXPECT_DOUBLE_EQ(Real(pos, "MENGE01"), 12.5);
  EXPECT_EQ(Trimmed(pos, "EM"), QStringLiteral("m3"));
  EXPECT_EQ(Trimmed(pos, "POSBEZ1"), QStringLiteral("Aushub Baugrube"));
  EXPECT_EQ(Trimmed(pos, "KENNUNG"), QStringLiteral("X"));
  EXPECT_DOUBLE_EQ(Real(pos, "PREIS1"), 12.5);
  // 12.5 x 12.50, the same as the file's own total.
  EXPECT_DOUBLE_EQ(Real(pos, "GESAMT"), 156.25);
  EXPECT_DOUBLE_EQ(Real(pos, "STDLOHN1"), 48.5);
  ASSERT_TRUE(FindPosition(QStringLiteral("01.02.0020")));
  // The mark A gives 3 and the mark E gives 7; a plain position is neither.
  EXPECT_EQ(Whole(pos, "STATDR"), 3);
  ASSERT_TRUE(FindPosition(QStringLiteral("01.02.0030")));
  EXPECT_EQ(Whole(pos, "STATDR"), 7);

  // Tree: the root, one title node with its first name, the positions with short texts.
  QStringList tree;
  // Blanks are folded because the node texts may be padded. The lot and the hints have no node of
  // their own, so the tree is shorter than the chain.
  for (const auto& n : surface_.nodes) tree << n.kind + u':' + n.text.simplified();
  EXPECT_EQ(tree,
            (QStringList{QStringLiteral(":G83 | Halle Nord"), QStringLiteral("T:01.02 Erdarbeiten"),
                         QStringLiteral("P:01.02.0010 Aushub Baugrube"),
                         QStringLiteral("P:01.02.0020 Alternative"),
                         QStringLiteral("P:01.02.0030 Stundenlohn"),
                         QStringLiteral("P:01.02.0050 Rohr")}));
  // The lines between the T records form the text block. They reach the surface as information
  // text and are offered for saving.
  EXPECT_EQ(surface_.infoText, QStringList{QStringLiteral("Vertragsbedingungen")});
  EXPECT_TRUE(surface_.questions.contains(QStringLiteral("Vertragstext speichern!?")));

  // The title keeps both names.
  TVAccess& ttl = tables_.ttl;
  // Node 1 is the title, after the root at 0. A node carries the position of its record in the
  // file, so the record can be read without a key.
  ASSERT_EQ(editor::chainrecords::ReadAt(ttl, surface_.nodes[1].position), 0);
  EXPECT_EQ(Trimmed(ttl, "T_BEZ1"), QStringLiteral("Erdarbeiten"));
  EXPECT_EQ(Trimmed(ttl, "T_BEZ2"), QStringLiteral("Gräben und Gruben"));
  // The lot taken from the group keeps its two names.
  TVAccess& los = tables_.los;
  // VOR of the title leads back to the lot before it. It is read from the title still in the
  // buffer, so this has to follow the reading of that title.
  ASSERT_EQ(editor::chainrecords::ReadAt(los, editor::chainrecords::PositionField(ttl, "VOR")), 0);
  EXPECT_EQ(Trimmed(los, "L_BEZ1"), QStringLiteral("Rohbau"));
  EXPECT_EQ(Trimmed(los, "L_BEZ2"), QStringLiteral("Los eins"));
}

// One edge case: a file, the options, and what the reading must give.
struct EdgeCase {
  const char* name;
  std::function<Gaeb90Lines()> file;
  std::function<void(ReaderOptions&, ReaderFirm&, gaeb_test::RecordingSurface&)> prepare;
  uint8_t result;
  std::function<void(Gaeb90ReaderTest&)> check;
};

TEST_F(Gaeb90ReaderTest, EdgeCases) {
  // The smallest file with one position in a lot and a title. It has no end record: the case adds
  // End, further lines or nothing, depending on what it tests. The sign has its own field, so "-"
  // with 00000001500 is read as -1.5.
  auto one = [](const QString& quantity, const QString& sign, const QString& unitPrice,
                const QString& total, const QString& kind = QStringLiteral("83"),
                const QString& currency = QStringLiteral("EUR")) {
    Gaeb90Lines f;
    f.Header(kind, QStringLiteral("1122PPPPI"))
        .Add("08", {{3, currency}})
        .Add("11", {{3, QStringLiteral("01")}})
        .Add("11", {{3, QStringLiteral("0102")}})
        .Text("12", QStringLiteral("Titel"))
        .Position(QStringLiteral("01020010 "), quantity, QStringLiteral("St"),
                  QStringLiteral("   "), sign)
        .Price(QStringLiteral("01020010 "), unitPrice, total)
        .Text("25", QStringLiteral("Kurz"));
    return f;
  };
  // What a failed or declined reading must leave of the new project: no head, no chain record and
  // no text.
  const auto failed = [](Gaeb90ReaderTest& t) {
    EXPECT_FALSE(t.Hold(kNo).project);
    EXPECT_EQ(t.Hold(kNo).chainRecords, 0);
    EXPECT_TRUE(t.Hold(kNo).texts.isEmpty());
  };
  // Returns a check for one field of the position. It captures by value because the arguments are
  // gone by the time the check runs.
  const auto position = [](const char* field, double value) {
    return [=](Gaeb90ReaderTest& t) {
      ASSERT_TRUE(t.FindPosition(QStringLiteral("01.02.0010")));
      EXPECT_NEAR(Real(t.tables_.pos, field), value, 1e-9) << field;
    };
  };
  const EdgeCase cases[] = {
      {"data kind 85",
       [&] { return one("00000001000", " ", "0000000100", "000000000100", "85").End(); }, nullptr,
       gaeb::kResultFailed,
       [&](Gaeb90ReaderTest& t) {
         // 85 is refused under the import kind set in PrepareProject, while the cases with 83 and
         // 86 are read under the same setting.
         failed(t);
         EXPECT_TRUE(t.surface_.messages.contains(
             QStringLiteral("W:Die Datenkennung entspricht nicht\rder angewählten Übernahmeart!")));
       }},
      {"mask 1112 reads groups as titles",
       [] {
         // The first level has three digits here, and the group 001 is read as a title instead of
         // a lot.
         Gaeb90Lines f;
         return f.Header("83", "1112PPPP")
             .Add("11", {{3, QStringLiteral("001")}})
             .Text("12", QStringLiteral("Titel"))
             .Position(QStringLiteral("0010010  "), QStringLiteral("00000001000"), "St")
             .End();
       },
       nullptr, gaeb::kResultDone,
       [](Gaeb90ReaderTest& t) {
         // The reader also changes the surface: the tick for reading groups as lots is taken away.
         // The chain then holds a title with an empty lot and its position, two entries in all.
         EXPECT_TRUE(t.surface_.unticked.contains(QStringLiteral("CBLV_GruppeLos")));
         const auto h = t.Hold(kNo);
         ASSERT_EQ(h.chain.size(), 2) << h.chain.join(",").toStdString();
         EXPECT_TRUE(h.chain[0].startsWith(QStringLiteral("T||001")));
       }},
      {"duplicate OZ",
       [&] {
         // Repeats the number that the base file already contains.
         return one("00000001000", " ", "0000000100", "000000000100")
             .Position(QStringLiteral("01020010 "), QStringLiteral("00000001000"), "St")
             .End();
       },
       nullptr, gaeb::kResultFailed,
       [&](Gaeb90ReaderTest& t) {
         // The first of the two positions was correct, but it must not remain either: the reading
         // is kept whole or not at all.
         failed(t);
         EXPECT_EQ(t.surface_.hints,
                   (QStringList{QStringLiteral("Doppelte Positionsnummer! P- 01020010 "),
                                QStringLiteral("Übernahme nicht vollständig!")}));
       }},
      {"euro file read by a DM firm",
       [&] { return one("00000001000", " ", "0000012345", "000000000000").End(); },
       [](ReaderOptions&, ReaderFirm& f, gaeb_test::RecordingSurface&) {
         // The file is in EUR and the firm calculates without the euro, so prices are multiplied:
         // 123.45 x 1.95583 is 241.4472, stored as 241.45. The narrow tolerance of the check also
         // proves the rounding to two places.
         f.euroKonv = false;
         f.euroKurs = 1.95583;
       },
       gaeb::kResultDone, position("PREIS1", 241.45)},
      {"zero unit price",
       [&] { return one("00000001000", " ", "0000000000", "000000000000").End(); }, nullptr,
       gaeb::kResultDone, position("PREIS1", 0)},
      {"negative quantity",
       [&] { return one("00000001500", "-", "0000000100", "000000000100").End(); }, nullptr,
       gaeb::kResultDone, position("MENGE01", -1.5)},
      {"Menge eintragen",
       [&] { return one("00000001500", " ", "0000000100", "000000000100").End(); },
       [](ReaderOptions& o, ReaderFirm&, gaeb_test::RecordingSurface&) {
         // The file says 1.500, but with this option the quantity given here is stored instead.
         o.mengeEintragen = true;
         o.eintragMenge = 2;
       },
       gaeb::kResultDone, position("MENGE01", 2)},
      {"lump sum of an 86",
       [&] { return one("00000004000", " ", "0000000000", "000000010000", "86").End(); }, nullptr,
       gaeb::kResultDone,
       [&](Gaeb90ReaderTest& t) {
         // The unit price in the file is 0, so it is worked out from the total: 100.00 / 4 is 25.
         // Running this check first also loads the record that the next two lines read.
         position("PREIS1", 25)(t);
         EXPECT_EQ(Whole(t.tables_.pos, "STATDR"), 5);
         EXPECT_DOUBLE_EQ(Real(t.tables_.pos, "GESAMT"), 100);
       }},
      {"lines after 99 are not read",
       [&] {
         // A valid position with a new number after the end record; if it were read, a fourth
         // record would be in the chain.
         return one("00000001000", " ", "0000000100", "000000000100")
             .End()
             .Position(QStringLiteral("01020020 "), QStringLiteral("00000001000"), "St")
             .Raw(QString());
       },
       nullptr, gaeb::kResultDone,
       [](Gaeb90ReaderTest& t) {
         // Lot, title and one position. The message is counted because reading on might have
         // reported the end a second time.
         EXPECT_EQ(t.Hold(kNo).chainRecords, 3);
         EXPECT_EQ(t.surface_.messages.count(QStringLiteral("I:Übernahme beendet!")), 1);
       }},
      {"empty lines between records and after the end record",
       [&] {
         // One empty line and one of blanks stand between the records, two more after the end.
         // Neither kind may count as a faulty record.
         Gaeb90Lines f = one("00000001000", " ", "0000000100", "000000000100");
         return f.Raw(QString()).Raw(QStringLiteral("   ")).End().Raw(QString()).Raw(QString());
       },
       nullptr, gaeb::kResultDone,
       [](Gaeb90ReaderTest& t) {
         EXPECT_EQ(t.Hold(kNo).chainRecords, 3);
         EXPECT_EQ(t.surface_.messages.count(QStringLiteral("I:Übernahme beendet!")), 1);
         EXPECT_FALSE(t.surface_.messages.contains(kNotPossible));
       }},
      {"no end record", [&] { return one("00000001000", " ", "0000000100", "000000000100"); },
       nullptr, gaeb::kResultFailed,
       [&](Gaeb90ReaderTest& t) {
         // Without record 99 the file counts as incomplete, and what was read up to there is taken
         // back.
         failed(t);
         EXPECT_TRUE(t.surface_.messages.contains(kNotPossible));
       }},
      {"No at the take-over question",
       [&] { return one("00000001000", " ", "0000000100", "000000000100").End(); },
       [](ReaderOptions&, ReaderFirm&, gaeb_test::RecordingSurface& s) {
         // Declining is not a failure: the result is kResultNone, but nothing may be stored
         // either.
         s.answers[kTakeOver] = false;
       },
       gaeb::kResultNone, failed},
      {"three levels refused",
       [] {
         // Header and end record are enough, since the question depends on the mask: 11, 22 and 33
         // are three levels above the position.
         Gaeb90Lines f;
         return f.Header("83", "112233PPP").End();
       },
       [](ReaderOptions&, ReaderFirm&, gaeb_test::RecordingSurface& s) {
         // The key must repeat the question exactly, line breaks included, or the prepared answer
         // is not found.
         s.answers[QStringLiteral(
             "Die Ordnungszahl beinhaltet drei oder mehr Hierarchiestufen, diese können in\r"
             "Werkora durch die Los-/Titel-/Positionshierarchie nicht dargestellt werden!\r"
             "Eine Übernahme kann zu einer falschen Darstellung führen!\r"
             "Daten trotzdem übernehmen?")] = false;
       },
       gaeb::kResultFailed,
       [&](Gaeb90ReaderTest& t) {
         failed(t);
         // The user has just decided against it, so the message about a faulty file must not
         // follow.
         EXPECT_FALSE(t.surface_.messages.contains(kNotPossible));
       }},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Surface, options and firm start anew for each case; otherwise an answer or a rate from an
    // earlier case would carry over. prepare has to come after this.
    surface_ = {};
    options_ = {};
    firm_ = {};
    if (c.prepare) c.prepare(options_, firm_, surface_);
    // Taken after the clean-up of the previous case and right before the reading, so a difference
    // can come from this reading alone.
    const auto before = Files();
    Read(c.file().Bytes());
    EXPECT_EQ(state_.ImportResult, c.result) << surface_.messages.join("\n").toStdString();
    // This covers kResultNone as well as kResultFailed: a declined reading leaves the counts
    // unchanged too.
    if (c.result != gaeb::kResultDone) EXPECT_EQ(Files(), before);
    // Has to run before the project is removed below, since most checks look into the files.
    c.check(*this);
    // The next case reads a new project of the same number.
    if (Hold(kNo).project) ASSERT_TRUE(RemoveProject()(kNo));
  }
}

}  // namespace

namespace {

// A store that fails halfway (the position's insertion, then a text's) stops the reading with
// the status; the files hold what they held.
TEST_F(Gaeb90ReaderTest, AFailingStoreStopsTheReadingAndRemovesWhatItWrote) {
  // Two neighbouring points of failure, so that taking back is tried with different amounts
  // already stored.
  for (const int failingInsert : {4, 5}) {
    SCOPED_TRACE(failingInsert);
    surface_ = {};
    const auto before = Files();
    {
      // Declared before the tap that refers to it, so it outlives the tap, and inside the loop, so
      // each round counts from zero.
      int inserts = 0;
      controll_test::EngineTap tap([&](uint16_t operation, const char*) -> std::optional<int16_t> {
        // The counter moves on insertions alone, because the right side is not evaluated for other
        // operations. Just one insertion fails; those after it and the deletions of the clean-up
        // go through, since an empty result leaves the operation to the engine.
        if (operation == btrieve::op::kInsert && ++inserts == failingInsert)
          return int16_t(18);  // disk full
        return std::nullopt;
      });
      Read(D83().Bytes());
    }
    EXPECT_EQ(state_.ImportResult, gaeb::kResultFailed);
    // The engine's status is appended to the usual message, so the user sees why the reading
    // stopped.
    EXPECT_TRUE(surface_.messages.contains(kNotPossible + QStringLiteral("\rStatus: 18")))
        << surface_.messages.join("\n").toStdString();
    // Compared once the tap is gone. Equal counts mean that the new records were removed and that
    // ALT with its text is still there.
    EXPECT_EQ(Files(), before);
    EXPECT_FALSE(Hold(kNo).project);
  }
}

}  // namespace
