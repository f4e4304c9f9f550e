// The project routine of the reorganisation on real files: the chain followed with its dependent
// texts, parts lists, measurements, payments and GAEB head; an "X" text with its own new number;
// the faults of a chain (a self link, a cycle, a missing title, no first position) with and
// without the chain check; "R" records with their follower; and a refused chain record that keeps
// the whole set.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "maintenance/core/Reorg.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace {

using namespace maintenance;
namespace fields = projects::fields;

// Brace lists fill these fields by position, so their order is fixed. The last three have
// defaults, so most records stop after the position number, while {"P", "01", "1", "1", "", "%",
// 3} goes on to EM "%" and ART 3.
struct Rec {
  std::string kz, lot, title, pos, kennung = "", em = "";
  int art = 0;
};

// Keeps the project view and the position view open for a whole test; every other table is opened
// for one step and closed again. The helpers are public because the lambdas in ChainFaults reach
// them through a ReorgProjectsTest&, which protected access from the derived test class would not
// allow.
class ReorgProjectsTest : public controll_test::DataFilesTest {
 public:
  // The base class comes first, because Opened works on its controll_.
  void SetUp() override {
    DataFilesTest::SetUp();
    fkt_ = Opened(kTableProject, "FKT_Table");
    ltp_ = Opened(kTablePosition, "POS_Table");
  }
  // The views go before the base class takes down what they were opened with.
  void TearDown() override {
    fkt_.reset();
    ltp_.reset();
    DataFilesTest::TearDown();
  }
  // EXPECT instead of ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value. The view comes back with a cleared record.
  std::unique_ptr<TVAccess> Opened(TableId n, const std::string& ddf) {
    auto view = View(ddf);
    EXPECT_TRUE(controll_.OpenTable(n, *view)) << AllMessages().toStdString();
    view->Clear();
    return view;
  }
  // The chain records inserted and linked in this order; their positions.
  std::vector<uint32_t> AddChain(const std::string& key, const std::vector<Rec>& recs) {
    // Two passes, because a record's position is known only after its insert and each record must
    // name the one after it. Three records at a, b and c get VOR/NAECHST 0/b, a/c and b/0. Each
    // call makes a chain of its own: a second call for the same project is not linked to the
    // first.
    std::vector<uint32_t> at;
    for (const Rec& r : recs) {
      ltp_->Clear();
      ltp_->SetFieldValue("KZ", r.kz);
      ltp_->SetFieldValue("KOMMNR", key);
      ltp_->SetFieldValue("LOSNR", r.lot);
      ltp_->SetFieldValue("TITELNR", r.title);
      ltp_->SetFieldValue("POSNR", r.pos);
      ltp_->SetFieldValue("KENNUNG", r.kennung);
      ltp_->SetFieldValue("EM", r.em);
      ltp_->SetFieldValue("ART", int64_t(r.art));
      EXPECT_EQ(ltp_->Insert(), 0) << r.kz << r.pos;
      at.push_back(ltp_->Position());
    }
    for (size_t i = 0; i < at.size(); ++i)
      Link(at[i], i ? at[i - 1] : 0, i + 1 < at.size() ? at[i + 1] : 0);
    return at;
  }
  // Reads the record at its position before changing it, so that the update keeps all other
  // fields. Tests call it again after AddChain to bend a link and so build a fault. A failed
  // ASSERT leaves only this helper, not the calling test.
  void Link(uint32_t at, uint32_t vor, uint32_t naechst) {
    ltp_->SetPosition(at);
    ASSERT_EQ(ltp_->GetDirect(), 0);
    ltp_->SetFieldValue("VOR", int64_t(vor));
    ltp_->SetFieldValue("SELBST", int64_t(at));
    ltp_->SetFieldValue("NAECHST", int64_t(naechst));
    ASSERT_EQ(ltp_->Update(), 0);
  }
  // Needed for numbers that depend on the record's own position, which does not exist yet when
  // AddChain writes POSNR.
  void SetPosnr(uint32_t at, const std::string& posnr) {
    ltp_->SetPosition(at);
    ASSERT_EQ(ltp_->GetDirect(), 0);
    ltp_->SetFieldValue("POSNR", posnr);
    ASSERT_EQ(ltp_->Update(), 0);
  }
  // `first` is the position of the record at the head of the chain; 0 makes a project without
  // positions.
  void AddProject(const std::string& key, uint32_t first) {
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", key);
    fkt_->SetFieldValue("KENNZ", std::string("A"));
    fkt_->SetFieldValue("ERSTEPOS", int64_t(first));
    ASSERT_EQ(fkt_->Insert(), 0);
  }
  void AddDependant(TableId n, const std::string& ddf,
                    const std::vector<std::pair<std::string, std::string>>& values) {
    auto view = Opened(n, ddf);
    for (auto& [f, v] : values) {
      // These two field names are written as integers, every other one as text. A further numeric
      // field has to be added here, and std::stoi throws if its value is no number.
      if (f == "Naechst" || f == "LFDNR")
        view->SetFieldValue(f, int64_t(std::stoi(v)));
      else
        view->SetFieldValue(f, v);
    }
    ASSERT_EQ(view->Insert(), 0);
  }
  void Run(bool chainCheck, std::function<void(TReorgRun&)> switches = {}) {
    // The answer must be queued before the run, which asks whether to check the chains.
    messages_->QueueAnswer(chainCheck ? MessageAnswer::Yes : MessageAnswer::No);
    // Both views are closed during the run because it replaces their files. They are opened again
    // below, so whatever a test reads afterwards comes from the files then in place.
    fkt_->Close();
    ltp_->Close();
    TReorgServices services;
    services.Controll = &controll_;
    TReorgRun run(services, {}, protocol_);
    if (switches) switches(run);
    run.Run({kEntryProjects}, false);
    ASSERT_EQ(fkt_->Open(), 0);
    ASSERT_EQ(ltp_->Open(), 0);
  }
  // The copied chain of a project: kind + trimmed POSNR per record, links checked on the way.
  std::vector<std::string> Chain(const std::string& key) {
    // Finds the project by its key and starts the walk at its ERSTEPOS. The walker reads through
    // ltp_, so the fields of the current record can be taken from there, and after the loop ltp_
    // still stands on the last record of the chain.
    fkt_->Clear();
    fkt_->SetIndexNumber(6);
    fkt_->SetFieldValue("KEY", key);
    EXPECT_EQ(fkt_->GetEqual(), 0) << key;
    projects::VAccessChainSource source(*ltp_);
    projects::ChainWalker walker(source, uint32_t(fields::Whole(*fkt_, "ERSTEPOS")));
    walker.SetCheckLinks(true);
    std::vector<std::string> kinds;
    while (walker.Next()) {
      EXPECT_FALSE(walker.Current().selbstDisagrees);
      EXPECT_FALSE(walker.Current().vorDisagrees);
      // A position "10" gives "P10"; a lot or title gives just "L" or "T", as its POSNR is blank.
      kinds.push_back(fields::Text(*ltp_, "KZ").toStdString() +
                      fields::Trimmed(*ltp_, "POSNR").toStdString());
    }
    // The walk has to finish regularly; a list that merely looks right is not enough. An empty
    // chain counts as a regular end too.
    EXPECT_EQ(walker.Outcome(), projects::ChainOutcome::kEnd);
    return kinds;
  }
  bool ProtocolHas(const QString& part) const {
    for (const QString& line : protocol_.Lines())
      if (line.contains(part)) return true;
    return false;
  }
  std::string ProtocolText() const { return protocol_.Lines().join(u'\n').toStdString(); }
  // Counts the whole file, not one project, so records outside the chain are included.
  int Count(TableId n, const std::string& ddf) {
    auto view = Opened(n, ddf);
    return view->RecordCount();
  }

  std::unique_ptr<TVAccess> fkt_, ltp_;
  // Collects the lines of all runs within a test, so a test with several runs must clear it in
  // between.
  TReorgProtocol protocol_;
};

TEST_F(ReorgProjectsTest, ChainIsFollowedWithItsDependants) {
  const std::vector<uint32_t> at = AddChain("P1", {{"L", "01", "", ""},
                                                   {"T", "01", "1", ""},
                                                   {"P", "01", "1", "10"},
                                                   {"X", "01", "1", "", "T"}});
  // A separate chain: the walk from the first position never reaches this record, yet the
  // reorganisation has to keep it.
  AddChain("P1", {{"Z", "", "", "9"}});
  // The text record carries its own position as its number; the position points at it.
  SetPosnr(at[3], std::to_string(at[3]));
  AddProject("P1", at[0]);
  const std::string p = "P1";
  // Title and position number are right-justified to ten characters in the dependent tables, while
  // the chain records above are given the bare "1" and "10".
  AddDependant(kTablePositionText, "PTX_Table",
               {{"KommNr", p},
                {"Losnr", "01"},
                {"Titel", "         1"},
                {"PosNR", "        10"},
                {"kennung", ""},
                {"Naechst", "1"}});
  AddDependant(kTablePositionParts, "PMA_Table",
               {{"KommNr", p},
                {"Losnr", "01"},
                {"Titel", "         1"},
                {"PosNR", "        10"},
                {"Naechst", "1"},
                {"Konto", "M1"}});
  AddDependant(kTableMeasurement, "MAS_Table",
               {{"KOMMNR", p},
                {"LOSNR", "01"},
                {"TITELNR", "         1"},
                {"POSNR", "        10"},
                {"LFDNR", "1"}});
  // Belongs to the "X" record: lot and title are blank, the number is that record's old position,
  // and the kennung "T" is the same as in the chain. When the copy gives the text a new position,
  // this number has to change with it.
  AddDependant(kTablePositionTextRich, "PTX_Neu_Table",
               {{"KommNr", p},
                {"Losnr", "  "},
                {"TitelNr", std::string(10, ' ')},
                {"PosNr", controll_.JustifyKey(QString::number(at[3]), 10).toStdString()},
                {"kennung", "T"},
                {"Naechst", "1"}});
  // Payments and GAEB heads are tied to the project by its number alone, without lot, title or
  // position.
  AddDependant(kTablePaymentReceived, "ZAD_Table", {{"KommNr", p}, {"RechnNr", "R1"}});
  AddDependant(kTableGaeb, "GAE_Table", {{"KommNr", p}, {"OZ", "1.1"}});

  Run(false);
  const std::vector<std::string> chain = Chain("P1");
  // ASSERT, since the lines below index up to chain[3]. The "Z" record is not among the four.
  ASSERT_EQ(chain.size(), 4u) << ProtocolText();
  EXPECT_EQ(chain[0], "L");
  EXPECT_EQ(chain[2], "P10");
  // The "X" text has its new position as its number, and its rich text follows under it.
  ASSERT_EQ(chain[3].substr(0, 1), "X");
  // Taken from the copied chain and not written as a constant, because the engine decides where a
  // record lands.
  const std::string xNumber = chain[3].substr(1);
  auto pxn = Opened(kTablePositionTextRich, "PTX_Neu_Table");
  ASSERT_EQ(pxn->GetFirst(), 0);
  EXPECT_EQ(fields::Trimmed(*pxn, "PosNr").toStdString(), xNumber);
  // One record in and one out for each table: no dependant was lost and none was copied twice.
  EXPECT_EQ(Count(kTablePositionText, "PTX_Table"), 1);
  EXPECT_EQ(Count(kTablePositionParts, "PMA_Table"), 1);
  EXPECT_EQ(Count(kTableMeasurement, "MAS_Table"), 1);
  EXPECT_EQ(Count(kTablePaymentReceived, "ZAD_Table"), 1);
  EXPECT_EQ(Count(kTableGaeb, "GAE_Table"), 1);
  // Chain four, the payment line beside it.
  EXPECT_EQ(Count(kTablePosition, "POS_Table"), 5);
  // One success line per file of the set: projects, positions and the six dependent tables make
  // eight. Each true condition adds 1.
  int replaced = 0;
  for (const QString& line : protocol_.Lines())
    replaced += line.startsWith(u"Projekt: ") && line.endsWith(u" erfolgreich reorganisiert!");
  EXPECT_EQ(replaced, 8) << ProtocolText();
}

// Faults of a chain, with the chain check off (followed) and on (rebuilt by numbers).
TEST_F(ReorgProjectsTest, ChainFaults) {
  // `build` takes the fixture as a parameter because the lambdas capture nothing. `chain` is the
  // expected result of Chain, `line` a fragment the protocol must contain.
  struct Case {
    const char* name;
    bool chainCheck;
    std::function<void(ReorgProjectsTest&)> build;
    std::vector<std::string> chain;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"self link, followed",
       false,
       [](ReorgProjectsTest& t) {
         auto at =
             t.AddChain("P1", {{"L", "01", "", ""}, {"T", "01", "1", ""}, {"P", "01", "1", "1"}});
         // The last position names itself as its successor. The record must be copied once and the
         // walk must stop there.
         t.Link(at[2], at[1], at[2]);
         t.AddProject("P1", at[0]);
       },
       {"L", "T", "P1"},
       "zeigt auf sich selbst"},
      {"cycle, followed up to the return",
       false,
       [](ReorgProjectsTest& t) {
         auto at =
             t.AddChain("P1", {{"L", "01", "", ""}, {"T", "01", "1", ""}, {"P", "01", "1", "1"}});
         // The last position leads back to the lot. The three records are copied once each, and
         // the protocol uses the same wording as for a self link.
         t.Link(at[2], at[1], at[0]);
         t.AddProject("P1", at[0]);
       },
       {"L", "T", "P1"},
       "zeigt auf sich selbst"},
      {"cycle, rebuilt by numbers",
       true,
       [](ReorgProjectsTest& t) {
         // Position 2 is the first record of the chain, and the link below closes the other three
         // into a ring. Rebuilding by numbers ignores both, so position 2 ends up last.
         auto at = t.AddChain("P1", {{"P", "01", "1", "2"},
                                     {"L", "01", "", ""},
                                     {"T", "01", "1", ""},
                                     {"P", "01", "1", "1"}});
         t.Link(at[3], at[2], at[1]);
         t.AddProject("P1", at[0]);
       },
       {"L", "T", "P1", "P2"},
       "defekt (2)!"},
      {"missing title: its positions dropped",
       true,
       [](ReorgProjectsTest& t) {
         auto at = t.AddChain("P1", {{"L", "01", "", ""},
                                     {"T", "01", "1", ""},
                                     {"P", "01", "1", "1"},
                                     {"P", "01", "2", "5"}});
         // Cuts the chain after position 1, so the fourth record cannot be reached by links. It
         // names title 2, for which there is no "T" record, and therefore does not appear in the
         // rebuilt chain.
         t.Link(at[2], at[1], 0);
         t.AddProject("P1", at[0]);
       },
       {"L", "T", "P1"},
       "defekt (2)!"},
      {"no first position",
       false,
       [](ReorgProjectsTest& t) { t.AddProject("P1", 0); },
       {},
       "Es sind keine Positionen vorhanden/Leeres Projekt (1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts on empty files: the view is closed, its data file removed, and Opened
    // creates a new one. Only these two tables are filled in this test, so the others need no
    // reset.
    for (auto [n, ddf] :
         {std::pair{kTableProject, "FKT_Table"}, std::pair{kTablePosition, "POS_Table"}}) {
      (n == kTableProject ? fkt_ : ltp_)->Close();
      controll_test::RemoveDataFile(
          controll_.GetTableFileName(n, QString::fromLatin1(TForm_Controll::TableDef(n)->Stem)));
      (n == kTableProject ? fkt_ : ltp_) = Opened(n, ddf);
    }
    // Neighbouring cases expect the same fragment, such as "defekt (2)!" twice, so an old line
    // could make the next case pass wrongly.
    protocol_.Clear();
    c.build(*this);
    Run(c.chainCheck);
    EXPECT_EQ(Chain("P1"), c.chain) << ProtocolText();
    EXPECT_TRUE(ProtocolHas(QString::fromUtf8(c.line))) << ProtocolText();
  }
}

// "R" records: copied only with title "00000", their follower after them.
TEST_F(ReorgProjectsTest, RecordsOfKindRWithFollower) {
  auto chain = AddChain("P1", {{"L", "01", "", ""}});
  // AddChain links the two "R" records to each other; the first Link call below then points "A" to
  // the follower instead. None of the three can be reached from the project's first position.
  auto r = AddChain("P1", {{"R", "", "00000", "A"}, {"R", "", "00001", "B"}});
  auto follower = AddChain("P1", {{"X", "", "", "F"}});
  Link(r[0], 0, follower[0]);
  Link(follower[0], r[0], 0);
  AddProject("P1", chain[0]);
  Run(false);
  ltp_->Clear();
  ltp_->SetIndexNumber(0);
  ltp_->SetFieldValue("KOMMNR", std::string("P1"));
  ltp_->SetFieldValue("KZ", std::string("R"));
  // The search may stop at a later key when there is no "R" record, hence the check of KZ that
  // follows.
  ASSERT_EQ(ltp_->GetGreaterOrEqual(), 0) << ProtocolText();
  ASSERT_EQ(fields::Text(*ltp_, "KZ"), u"R");
  const uint32_t rPos = ltp_->Position();
  EXPECT_EQ(fields::Whole(*ltp_, "SELBST"), rPos);
  const uint32_t next = uint32_t(fields::Whole(*ltp_, "NAECHST"));
  ASSERT_NE(next, 0u);
  ltp_->SetPosition(next);
  ASSERT_EQ(ltp_->GetDirect(), 0);
  EXPECT_EQ(fields::Whole(*ltp_, "VOR"), rPos);
  // The follower went in with POSNR "F"; as an "X" record it gets its new position as its number.
  EXPECT_EQ(fields::Trimmed(*ltp_, "POSNR"), QString::number(next));
  // The L, one R and its follower.
  EXPECT_EQ(Count(kTablePosition, "POS_Table"), 3);
}

TEST_F(ReorgProjectsTest, PercentageCorrectionAndResetOfPositionKinds) {
  auto at = AddChain(
      "P1", {{"L", "01", "", ""}, {"T", "01", "1", ""}, {"P", "01", "1", "1", "", "%", 3}});
  ltp_->SetPosition(at[2]);
  ASSERT_EQ(ltp_->GetDirect(), 0);
  // Rec has no such field, so it is set by an update after the chain exists.
  ltp_->SetFieldValue("VP_POSNR", std::string("02.7.3"));
  ASSERT_EQ(ltp_->Update(), 0);
  AddProject("P1", at[0]);
  Run(false, [](TReorgRun& run) {
    run.percentageCorrection = true;
    run.resetPositionKinds = true;
  });
  // Besides counting, this call leaves ltp_ on the last record, the "P" position, which the next
  // lines read.
  ASSERT_EQ(Chain("P1").size(), 3u) << ProtocolText();
  // "02.7.3" was packed into the one number field; its first two parts are now the lot "02" and
  // the title "7".
  EXPECT_EQ(fields::Trimmed(*ltp_, "VP_LOSNR"), u"02");
  EXPECT_EQ(fields::Trimmed(*ltp_, "VP_TITELNR"), u"7");
  EXPECT_EQ(fields::Whole(*ltp_, "ART"), 0);
}

// Parts lists in the old layout are converted by the record check first: the set stays.
TEST_F(ReorgProjectsTest, OldPartsListsKeepTheSet) {
  auto at = AddChain("P1", {{"L", "01", "", ""}});
  AddProject("P1", at[0]);
  {
    // The inner block closes this view before the run starts.
    auto pma = Opened(kTablePositionParts526, "PMA_Table526");
    pma->SetFieldValue("KommNr", std::string("P1"));
    ASSERT_EQ(pma->Insert(), 0);
  }
  Run(false);
  EXPECT_TRUE(ProtocolHas(QStringLiteral("hat noch das alte Satzformat!"))) << ProtocolText();
  EXPECT_EQ(
      DataFileRecordLength(controll_.GetTableFileName(kTablePositionParts, QStringLiteral("PMA"))),
      526);
  EXPECT_EQ(Count(kTablePosition, "POS_Table"), 1);
}

// A chain record the copy refuses keeps all eight files and names the project.
TEST_F(ReorgProjectsTest, RefusedChainRecordKeepsTheSet) {
  // Two projects, so that the protocol has to name the one affected, P1, and not the other.
  auto at = AddChain("P1", {{"L", "01", "", ""}, {"T", "01", "1", ""}});
  AddProject("P1", at[0]);
  auto second = AddChain("P2", {{"L", "01", "", ""}});
  AddProject("P2", second[0]);
  int inserts = 0;
  std::optional<controll_test::EngineTap> tap;
  // Installed only after the test data is written, because it counts inserts: the second one of
  // the run itself is refused. An empty result lets the call through to the engine.
  tap.emplace([&](uint16_t operation, const char*) -> std::optional<int16_t> {
    if (operation == btrieve::op::kInsert && ++inserts == 2) return btrieve::status::kDuplicateKey;
    return std::nullopt;
  });
  Run(false);
  tap.reset();
  EXPECT_TRUE(ProtocolHas(QStringLiteral("Position schon angelegt!"))) << ProtocolText();
  EXPECT_TRUE(ProtocolHas(QStringLiteral("Projekte mit abgelehnten Positionen: P1")))
      << ProtocolText();
  EXPECT_FALSE(ProtocolHas(QStringLiteral("erfolgreich"))) << ProtocolText();
  // All three positions and both projects are still there, including P2, which had no refused
  // record.
  EXPECT_EQ(Count(kTablePosition, "POS_Table"), 3);
  EXPECT_EQ(Count(kTableProject, "FKT_Table"), 2);
}

}  // namespace
