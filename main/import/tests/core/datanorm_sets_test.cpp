// The sets of a Datanorm file on a data directory: the set file filled and emptied, and the set
// pass turning sets into services with parts lists (markers, quantities, the set's own material,
// a set replacing a service with its texts, called and missing sets, 200 components, a set that
// is neither material nor service, a refused write, and two passes alike).
#include <gtest/gtest.h>

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "DataDirFixture.h"
#include "FieldNumbers.h"
#include "TableIds.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "import/core/datanorm/DatanormReader.h"
#include "import/core/datanorm/DatanormSets.h"
#include "masterdata/core/WKLMA_RWK.h"

namespace {

using dnorm::TDatanormJ;

// One part as the parts file holds it.
struct Part {
  // The order of these members matters, because Parts() and the expected lists fill them by
  // position: Konto, ST_Art, Bez1, Menge1.
  std::string konto, art, bez1;
  double menge = 0;
  // Compares the quantity exactly, without a tolerance, so expected values should be ones a double
  // holds exactly, such as 1.5.
  bool operator==(const Part&) const = default;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Part; a
// failing list then shows readable parts instead of raw bytes.
void PrintTo(const Part& p, std::ostream* os) {
  *os << '{' << p.konto << ' ' << p.art << ' ' << p.bez1 << ' ' << p.menge << '}';
}

// Builds a set record from its file texts. The quantity stays text here and counts thousandths:
// "1500" is stored by SET_Speichern as 1.5.
TDatanormJ J(const char* set, const char* merker, const char* aufruf, const char* article,
             const char* menge) {
  TDatanormJ j;
  j.VerarbKz = QStringLiteral("N");
  j.SetNr = QString::fromLatin1(set);
  j.SetMerker = QString::fromLatin1(merker);
  j.AufrufMerker = QString::fromLatin1(aufruf);
  j.ArtikelNr = QString::fromLatin1(article);
  j.Menge = QString::fromLatin1(menge);
  return j;
}

class DatanormSetsTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    set_ = Open(kTableSet, "SET_Table");
    mat_ = Open(kTableMaterial, "MAT_Table");
    lei_ = Open(kTableService, "LEI_Table");
    // A second view on the service table, so the pass gets two independent record positions in the
    // same file.
    leiDst_ = Open(kTableService, "LEI_Table");
    lma_ = Open(kTableServiceParts, "LMA_Table");
    ltx_ = Open(kTableLongText, "LTX_Table");
    // Fixes the price of a material to its Einkauf field, which makes the expected material share
    // plain arithmetic: quantity times Einkauf, summed over the parts.
    parts_.Services().MaterialPrice = [](TVAccess& m) { return controll::NumberOf(m, "Einkauf"); };
  }
  void TearDown() override {
    // The views go before the base fixture takes down what they were opened on.
    for (auto* view : {&set_, &mat_, &lei_, &leiDst_, &lma_, &ltx_}) view->reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Open(TableId table, const std::string& name) {
    auto view = View(name);
    // EXPECT and not ASSERT, since ASSERT can only be used in a function returning void.
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  void Material(const char* number, const char* text, double einkauf = 2) {
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", std::string(number));
    mat_->SetFieldValue("Key", std::string(text));
    mat_->SetFieldValue("Bezeichn", std::string(text));
    mat_->SetFieldValue("Einheit", std::string("St"));
    mat_->SetFieldValue("Einkauf", einkauf);
    ASSERT_EQ(mat_->Insert(), 0);
  }
  // Leaves lei_ on the new record, so a test can set further fields and call Update() right after
  // it.
  void Service(const char* number, const char* text) {
    lei_->Clear();
    lei_->SetFieldValue("L_Konto", std::string(number));
    lei_->SetFieldValue("Bezeichn", std::string(text));
    ASSERT_EQ(lei_->Insert(), 0);
  }
  void LongText(const char* service, const char* line) {
    ltx_->Clear();
    ltx_->SetFieldValue("kennung", std::string("S"));
    ltx_->SetFieldValue("Pos_konto", std::string(service));
    ltx_->SetFieldValue("Naechst", int64_t(1));
    ltx_->SetFieldValue("Line1", std::string(line));
    ASSERT_EQ(ltx_->Insert(), 0);
  }
  // Adds to what the set file already holds; nothing is emptied between calls or passes.
  void Sets(const std::vector<TDatanormJ>& records) {
    for (const TDatanormJ& j : records) ASSERT_EQ(dnorm::SET_Speichern(*set_, j), 0);
  }
  // Each pass gets a new TDatanormSets, but the views, parts_ and notices_ are shared, so notices
  // of several passes in one test add up.
  void Pass(bool hauptartikel = false) {
    dnorm::TDatanormSets sets(
        {set_.get(), mat_.get(), lei_.get(), leiDst_.get(), lma_.get(), ltx_.get()}, parts_,
        hauptartikel, [this](const QString& line) { notices_ << line; });
    sets.Set_Uebernahme();
  }

  // Positions on the first entry at or after the service's key and reads on in index order, so the
  // result also checks the order of the list. An unknown service gives an empty vector.
  std::vector<Part> Parts(const char* service) {
    std::vector<Part> parts;
    lma_->SetIndexNumber(0);
    lma_->Clear();
    lma_->SetFieldValue("Kennung", std::string("S"));
    lma_->SetFieldValue("Pos_konto", std::string(service));
    for (int16_t s = lma_->GetGreaterOrEqual(); s == 0; s = lma_->GetNext()) {
      // The search may land on, or run into, the list of another service; that ends the walk.
      if (lma_->FieldText("Pos_konto") != service) break;
      parts.push_back({lma_->FieldText("Konto"), lma_->FieldText("ST_Art"), lma_->FieldText("Bez1"),
                       controll::NumberOf(*lma_, "Menge1")});
    }
    return parts;
  }
  // On success lei_ stands on the service found, and the tests read its fields from there.
  bool ServiceExists(const char* number) {
    lei_->SetIndexNumber(0);
    lei_->Clear();
    lei_->SetFieldValue("L_Konto", std::string(number));
    return lei_->GetEqual() == 0;
  }
  // Walks the whole file and so moves the view off its record; call ServiceExists() again before
  // reading service fields afterwards.
  int Count(TVAccess& view) {
    int n = 0;
    view.SetIndexNumber(0);
    for (int16_t s = view.GetFirst(); s == 0; s = view.GetNext()) ++n;
    return n;
  }

  std::unique_ptr<TVAccess> set_, mat_, lei_, leiDst_, lma_, ltx_;
  masterdata::TWKLMA_RWK parts_;
  QStringList notices_;
};

TEST_F(DatanormSetsTest, TheSetFileIsFilledAndEmptiedOnlyOnYes) {
  Sets(
      {J("S1", "1", "1", "M1", "1500"), J("S1", "1", "2", "M2", ""), J("S2", "1", "1", "M1", "x")});
  set_->SetIndexNumber(0);
  ASSERT_EQ(set_->GetFirst(), 0);
  // The stored number is not the bare "S1": it is filled up with blanks and ends in a marker.
  EXPECT_EQ(set_->FieldText("Set_Nummer"), "S1             1");
  EXPECT_EQ(set_->FieldText("Art_Nummer"), "M1");
  EXPECT_EQ(set_->FieldText("AufRufMerker"), "1");
  EXPECT_DOUBLE_EQ(controll::NumberOf(*set_, "Menge"), 1.5);
  ASSERT_EQ(set_->GetNext(), 0);
  // The second record was given an empty quantity, which is stored as 0.
  EXPECT_DOUBLE_EQ(controll::NumberOf(*set_, "Menge"), 0);

  // The refusal has to come first, as the yes empties the file. Both answers return 0, so only the
  // count tells them apart.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    QStringList asked;
    EXPECT_EQ(dnorm::SET_Leeren(*set_,
                                [&](const QString& text) {
                                  asked << text;
                                  return yes;
                                }),
              0);
    EXPECT_EQ(asked, QStringList{dnorm::kSetDateiAngelegt});
    EXPECT_EQ(Count(*set_), yes ? 0 : 3);
  }
  // An empty file asks nothing.
  bool asked = false;
  EXPECT_EQ(dnorm::SET_Leeren(*set_, [&](const QString&) { return asked = true; }), 0);
  EXPECT_FALSE(asked);
}

TEST_F(DatanormSetsTest, ASetOfAMaterialBecomesAServiceWithItsParts) {
  Material("S1", "Set Eins");
  Material("M1", "Teil Eins", 2);
  Material("M2", "Teil Zwei", 3);
  // A service of the set's number goes with its long texts.
  Service("S1", "Alte Leistung");
  LongText("S1", "Alter Text");
  Sets({J("S1", "1", "1", "M1", "1500"), J("S1", "1", "2", "M2", "2000"),
        J("S1", "1", "1", "M2", "1000"), J("S1", "1", "1", "FEHLT", "1000")});
  Pass();
  EXPECT_TRUE(notices_.isEmpty()) << notices_.join('\n').toStdString();
  // Markers 1, 2, 1: three entries, the second with quantity 0; a component that is no material
  // adds nothing.
  EXPECT_EQ(Parts("S1"), (std::vector<Part>{{"M1", "M", "Teil Eins", 1.5},
                                            {"M2", "M", "Teil Zwei", 0},
                                            {"M2", "M", "Teil Zwei", 1}}));
  ASSERT_TRUE(ServiceExists("S1"));
  // Text and unit come from material S1, not from the service that stood there before.
  EXPECT_EQ(lei_->FieldText("Bezeichn"), "Set Eins");
  EXPECT_EQ(lei_->FieldText("Einheit"), "St");
  // Material share 1.5 x 2 + 1 x 3; EP holds it.
  EXPECT_DOUBLE_EQ(controll::NumberOf(*lei_, "Netto2"), 6);
  EXPECT_DOUBLE_EQ(controll::NumberOf(*lei_, "EP"), 6);
  EXPECT_EQ(Count(*ltx_), 0);
  EXPECT_EQ(Count(*set_), 4);  // the set file is kept

  // A second pass gives the same.
  Pass();
  EXPECT_EQ(Parts("S1").size(), 3u);
  // Counts the entries of the whole file: the second pass replaced the list and did not append to
  // it.
  EXPECT_EQ(Count(*lma_), 3);
  EXPECT_EQ(Count(*lei_), 1);
  ASSERT_TRUE(ServiceExists("S1"));
  EXPECT_DOUBLE_EQ(controll::NumberOf(*lei_, "EP"), 6);
}

TEST_F(DatanormSetsTest, TheSetsOwnMaterialWithHauptartikelInStueckliste) {
  // Both rounds work on the same files, hence different numbers in each. Both use set marker 3, so
  // the extra entry depends on the flag alone.
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    Material(on ? "S1" : "S2", "Set");
    Material(on ? "M1" : "M2", "Teil");
    const char* set = on ? "S1" : "S2";
    Sets({J(set, "3", "1", on ? "M1" : "M2", "1000")});
    Pass(on);
    std::vector<Part> expected;
    if (on) expected.push_back({set, "M", "Set", 1});
    expected.push_back({on ? "M1" : "M2", "M", "Teil", 1});
    EXPECT_EQ(Parts(set), expected);
  }
}

TEST_F(DatanormSetsTest, CalledAndMissingSets) {
  Material("S1", "Set Eins");
  Material("M1", "Teil Eins");
  Material("M2", "Teil Zwei");
  Service("L1", "Montage");
  Sets({// S0 is called: its own quantities count, its marker 2 gives 0.
        J("S0", "1", "1", "M2", "3000"), J("S0", "1", "2", "M1", "5000"),
        J("S0", "1", "1", "L1", "2000"), J("S0", "1", "1", "WEG", "1000"),
        J("S1", "1", "1", "M1", "1000"), J("S1", "1", "3", "S0", "7000"),
        J("S1", "1", "4", "NIX", "1000")});
  Pass();
  // S0 is put in where S1 calls it. The calling quantity 7000 does not multiply: M2 stays 3, not
  // 21. WEG, missing inside the called set, and the missing set NIX each leave an entry with
  // quantity 0 and a remark as text.
  EXPECT_EQ(Parts("S1"), (std::vector<Part>{{"M1", "M", "Teil Eins", 1},
                                            {"M2", "M", "Teil Zwei", 3},
                                            {"M1", "M", "Teil Eins", 0},
                                            {"L1", "S", "Montage", 2},
                                            {"WEG", "M", "Artikel nicht angelegt!!!", 0},
                                            {"NIX", "M", "Set nicht angelegt!!!", 0}}));
  // S0 is neither material nor service: skipped and named.
  EXPECT_TRUE(Parts("S0").empty());
  // The missing numbers WEG and NIX are marked in the list only and give no notice.
  EXPECT_EQ(notices_, QStringList{"Set S0: weder Material noch Leistung, nicht übernommen."});
}

TEST_F(DatanormSetsTest, AnExistingServiceKeepsItsRecordAndGetsANewList) {
  Material("M1", "Teil Eins", 4);
  Service("L1", "Montage");
  lei_->SetFieldValue("Netto1", 10.0);
  // A stale material share that the pass must replace, while Netto1 has to survive.
  lei_->SetFieldValue("Netto2", 99.0);
  ASSERT_EQ(lei_->Update(), 0);
  LongText("L1", "Bleibt");
  Sets({J("L1", "1", "1", "M1", "2000")});
  Pass();
  Pass();
  EXPECT_EQ(Parts("L1"), (std::vector<Part>{{"M1", "M", "Teil Eins", 2}}));
  ASSERT_TRUE(ServiceExists("L1"));
  EXPECT_EQ(lei_->FieldText("Bezeichn"), "Montage");
  EXPECT_DOUBLE_EQ(controll::NumberOf(*lei_, "Netto1"), 10);
  // Two pieces of M1 at 4 give 8; with the untouched Netto1 of 10, EP becomes 18.
  EXPECT_DOUBLE_EQ(controll::NumberOf(*lei_, "Netto2"), 8);
  EXPECT_DOUBLE_EQ(controll::NumberOf(*lei_, "EP"), 18);
  EXPECT_EQ(Count(*ltx_), 1);
}

TEST_F(DatanormSetsTest, MoreThan199ComponentsAreCutAndTheSetNamed) {
  Material("S1", "Set Eins");
  Material("S2", "Set Zwei");
  Material("M1", "Teil");
  // Exactly one component over the limit.
  std::vector<TDatanormJ> records(200, J("S1", "1", "1", "M1", "1000"));
  records.push_back(J("S2", "1", "1", "M1", "1000"));
  Sets(records);
  Pass();
  EXPECT_EQ(Parts("S1").size(), 199u);
  // The pass goes on with the next set.
  EXPECT_EQ(Parts("S2").size(), 1u);
  EXPECT_EQ(notices_,
            QStringList{"Set S1: mehr als 199 Bestandteile, der Rest wurde nicht übernommen."});
}

TEST_F(DatanormSetsTest, ARefusedWriteLeavesTheSetAsItWasAndIsNamed) {
  Material("S1", "Set Eins");
  Material("S2", "Set Zwei");
  Material("M1", "Teil");
  Service("S1", "Alte Leistung");
  LongText("S1", "Alter Text");
  Sets({J("S1", "1", "1", "M1", "1000"), J("S2", "1", "1", "M1", "1000")});
  {
    // The first write of the pass, the new service S1, is refused.
    int inserts = 0;
    // The counter rises on inserts only, because && stops at other operations. An empty optional
    // lets the call through, so just the first insert fails. The tap ends with the block, before
    // the checks read the files.
    controll_test::EngineTap tap([&](uint16_t operation, const char*) {
      return operation == btrieve::op::kInsert && ++inserts == 1
                 ? std::optional<int16_t>(btrieve::status::kDiskFull)
                 : std::nullopt;
    });
    Pass();
  }
  // ASSERT, because the next check reads the first notice.
  ASSERT_EQ(notices_.size(), 1);
  EXPECT_EQ(notices_[0], "Set S1: Leistung konnte nicht angelegt werden (Status " +
                             QString::number(btrieve::status::kDiskFull) + ").");
  // The old service and its text are there as before; the next set is built.
  ASSERT_TRUE(ServiceExists("S1"));
  EXPECT_EQ(lei_->FieldText("Bezeichn"), "Alte Leistung");
  EXPECT_EQ(Count(*ltx_), 1);
  EXPECT_TRUE(Parts("S1").empty());
  EXPECT_EQ(Parts("S2").size(), 1u);
}

}  // namespace
