// The disposition list over one fixture project on real files: a title, the same article in two
// positions, an external service, a service with a parts list holding a cable and a service of
// its own, a device and a position without account; bookings of this and another project. The
// invoiced quantity by the project's partial invoices, the repeated build, a chain that comes
// back to a position, many accounts, and the take-over into the panels.
#include <gtest/gtest.h>

#include "JobcostFiles.h"
#include "jobcost/core/Disposition.h"
#include "masterdata/core/CostRecord.h"

namespace jobcost_test {
namespace {

using namespace jobcost;

// One record of the position chain. The first quantity is the ordered one, and those after it
// belong to the partial invoices: {5, 1, 2} means 5 ordered, then 1 and 2.
struct Pos {
  char kz;
  const char* kennung;
  const char* konto;
  std::vector<double> mengen;  // MENGE01, MENGE02, ...
  double netto = 0;            // NETTO2<level> (NETTO3<level> for "F")
  const char* posNr = "";
};

// Builds project P100 with its positions, parts and bookings. The project record itself is left to
// the tests: each must call Project before Build, because that record says where the chain starts
// and how invoiced quantities are counted.
class DispositionTest : public JobcostFiles {
 protected:
  void SetUp() override {
    JobcostFiles::SetUp();
    // K1 stands in two positions, so its ordered quantity must add up to 5 + 3 = 8. The positions
    // are returned in chain order, with the title at index 0.
    chain_ = AddChain({
        {'T', "", "", {}},
        {'P', "M", "K1", {5, 1, 2}, 3.5, "1"},
        {'P', "M", "K1", {3, 0.5, 1}, 3.5, "2"},
        {'P', "F", "S1", {2}, 40, "3"},
        {'P', "S", "L10", {10, 1, 1}, 0, "4"},
        {'P', "G", "BAG", {4}, 60, "5"},
        {'P', "M", "", {9}, 1, "6"},
    });
    // The parts hang on position 4, the service L10 with quantity 10. CABLE therefore comes to 2 x
    // 10 = 20.
    AddPart("4", 1, "M", "CABLE", 2, 1.2);
    AddPart("4", 2, "S", "SVC", 1, 0);
    // SVC is itself a part with quantity 1, so its own parts multiply through both levels: DOSE 3
    // x 1 x 10 = 30 and MONT 1 x 1 x 10 = 10.
    AddServicePart("SVC", 1, "M", "DOSE", 3, 0.8);
    AddServicePart("SVC", 2, "F", "MONT", 1, 15);
    // Belongs to a service the project does not use and must not show up in the list.
    AddServicePart("OTHER", 1, "M", "NOTME", 1, 1);
    Book("M", "K1", "P100", 2);
    // Same account but another project: these 7 must not count as booked for P100.
    Book("M", "K1", "P200", 7);
    Book("M", "CABLE", "P100", 5);
  }

  std::vector<uint32_t> AddChain(const std::vector<Pos>& records) {
    std::vector<uint32_t> at;
    // All records are inserted first and linked afterwards, since a record's position is known
    // only once it is stored and a link needs the position of its successor.
    for (const Pos& p : records) {
      pos_->Clear();
      pos_->SetFieldValue("KZ", std::string(1, p.kz));
      pos_->SetFieldValue("KOMMNR", std::string("P100"));
      pos_->SetFieldValue("TITELNR", std::string("1"));
      pos_->SetFieldValue("POSNR", std::string(p.posNr));
      pos_->SetFieldValue("KENNUNG", std::string(p.kennung));
      pos_->SetFieldValue("POS_KONTO", std::string(p.konto));
      pos_->SetFieldValue("POSBEZ1", std::string("Text ") + p.konto);
      pos_->SetFieldValue("EM", std::string("Stk"));
      pos_->SetFieldValue("LIEFERNR", std::string("L1"));
      // The field number is padded to two digits, so index 0 fills MENGE01 and index 2 fills
      // MENGE03.
      for (size_t k = 0; k < p.mengen.size(); ++k)
        pos_->SetFieldValue(QStringLiteral("MENGE%1").arg(k + 1, 2, 10, QChar('0')).toStdString(),
                            p.mengen[k]);
      // The last digit matches the level 2 that Project writes to AUFEBENE. External services take
      // their price from the NETTO3 group, other kinds from NETTO2.
      pos_->SetFieldValue(std::string(p.kennung) == "F" ? "NETTO32" : "NETTO22", p.netto);
      EXPECT_EQ(pos_->Insert(), 0);
      at.push_back(pos_->Position());
    }
    Link(at);
    return at;
  }
  void AddPart(const char* posNr, int next, const char* art, const char* konto, double menge,
               double price) {
    pma_->Clear();
    // Project, title and position number together tie the part to its position, so posNr has to
    // equal the one given in the chain.
    pma_->SetFieldValue("KommNr", std::string("P100"));
    pma_->SetFieldValue("Titel", std::string("1"));
    pma_->SetFieldValue("PosNR", std::string(posNr));
    pma_->SetFieldValue("Naechst", int64_t(next));
    pma_->SetFieldValue("Art1", std::string(art));
    pma_->SetFieldValue("Konto", std::string(konto));
    pma_->SetFieldValue("Bez1", std::string("Teil ") + konto);
    pma_->SetFieldValue("Einheit", std::string("m"));
    pma_->SetFieldValue("Menge1", menge);
    pma_->SetFieldValue("Preis2_1", price);
    pma_->SetFieldValue("Lief1", std::string("L2"));
    ASSERT_EQ(pma_->Insert(), 0);
  }
  void AddServicePart(const char* service, int next, const char* art, const char* konto,
                      double menge, double price) {
    lma_->Clear();
    // These parts are keyed by the service account alone, without a project, unlike the parts of a
    // position.
    lma_->SetFieldValue("Kennung", std::string("S"));
    lma_->SetFieldValue("Pos_konto", std::string(service));
    lma_->SetFieldValue("Naechst", int64_t(next));
    lma_->SetFieldValue("ST_Art", std::string(art));
    lma_->SetFieldValue("Konto", std::string(konto));
    lma_->SetFieldValue("Bez1", std::string("Leistungsteil ") + konto);
    lma_->SetFieldValue("Menge1", menge);
    // As with positions, the price field depends on the kind: Preis3_1 for "F", Preis2_1
    // otherwise.
    lma_->SetFieldValue(std::string(art) == "F" ? "Preis3_1" : "Preis2_1", price);
    lma_->SetFieldValue("Lief1", std::string("L3"));
    ASSERT_EQ(lma_->Insert(), 0);
  }
  void Book(const char* kennung, const char* konto, const char* project, double menge) {
    masterdata::TCostRecord r;
    r.Datum = QDate(2026, 2, 1);
    r.Kennung = QString::fromLatin1(kennung);
    r.KontoNr = QString::fromLatin1(konto);
    r.ProjektNr = QString::fromLatin1(project);
    r.Menge = menge;
    ASSERT_EQ(masterdata::WriteCostRecord(*bel_, r), 0);
  }
  // The project record, the view left on it.
  void Project(int trechnr, bool cumulative, const char* rechnNr = "", uint32_t first = 0) {
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", std::string("P100"));
    fkt_->SetFieldValue("KONTO", std::string("D1"));
    fkt_->SetFieldValue("RECHNNR", std::string(rechnNr));
    fkt_->SetFieldValue("TRECHNR", int64_t(trechnr));
    fkt_->SetFieldValue("VOB_RECHN", cumulative);
    fkt_->SetFieldValue("AUFEBENE", int64_t(2));
    // A first position of 0 means the fixture's own chain; a test with another chain passes the
    // position of its first record.
    fkt_->SetFieldValue("ERSTEPOS", int64_t(first ? first : chain_[0]));
    ASSERT_EQ(fkt_->Insert(), 0);
  }
  TDispoViews Views() { return {*fkt_, *pos_, *pma_, *lma_, *bel_}; }
  // Returns the first row with this kind and account, or null. The pointer leads into the list's
  // own rows, so it must not be used after a further Build.
  static const TDispoRow* Find(const TDispositionList& list, const char* kind, const char* konto) {
    for (const TDispoRow& row : list.Rows())
      if (row.kind == QLatin1String(kind) && row.account == QLatin1String(konto)) return &row;
    return nullptr;
  }

  std::vector<uint32_t> chain_;
};

struct InvoicedCase {
  const char* name;
  int trechnr;
  bool cumulative;
  const char* rechnNr;
  bool cumulativeOff;
  double k1Invoiced;
  double cableInvoiced;  // parts: Menge1 x the partial invoices' sum, whatever the project says
};

// K1 has the partial quantities 1 and 2 in one position and 0.5 and 1 in the other. Cumulative
// counting adds all four to 4.5, otherwise only the last of each counts, 2 + 1 = 3. One partial
// invoice gives 0, and without count or number the ordered 5 + 3 = 8 is taken. CABLE is 2 x (1 +
// 1) = 4 throughout.
const InvoicedCase kInvoiced[] = {
    {"ThreePartialCumulative", 3, true, "", false, 1 + 2 + 0.5 + 1, 4},
    {"ThreePartialNotCumulative", 3, false, "", false, 2 + 1, 4},
    {"CumulativeSwitchedOffByTheFirm", 3, true, "", true, 2 + 1, 4},
    {"OnePartialInvoice", 1, true, "R1", false, 0, 4},
    {"NoInvoice", 0, false, "", false, 5 + 3, 4},
    {"InvoiceNumberCumulative", 0, true, "R1", false, 1 + 2 + 0.5 + 1, 4},
};

class DispositionInvoiced : public DispositionTest,
                            public ::testing::WithParamInterface<InvoicedCase> {};

TEST_P(DispositionInvoiced, Quantities) {
  const InvoicedCase& c = GetParam();
  Project(c.trechnr, c.cumulative, c.rechnNr);
  TDispositionList list;
  // The options are the kind filter, the firm's switch against cumulative counting and the step
  // callback. An empty QChar means no filter.
  const auto result = list.Build(Views(), {QChar(), c.cumulativeOff, {}});
  EXPECT_TRUE(result.rebuilt);
  EXPECT_TRUE(result.error.isEmpty());
  const TDispoRow* k1 = Find(list, "M", "K1");
  ASSERT_TRUE(k1);
  EXPECT_DOUBLE_EQ(k1->ordered, 8);
  EXPECT_DOUBLE_EQ(k1->invoiced, c.k1Invoiced);
  const TDispoRow* cable = Find(list, "M", "CABLE");
  ASSERT_TRUE(cable);
  EXPECT_DOUBLE_EQ(cable->invoiced, c.cableInvoiced);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Invoiced, DispositionInvoiced, ::testing::ValuesIn(kInvoiced),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DispositionTest, RowsOfTheProject) {
  Project(3, true);
  TDispositionList list;
  list.Build(Views(), {});
  struct Want {
    const char* kind;
    const char* konto;
    double ordered, booked, price;
    const char* supplier;
  };
  // Without a filter: material and external services, the device left out, the blank account
  // skipped; the service inside the parts list gives its parts whatever their kind.
  const Want want[] = {
      {"M", "K1", 8, 2, 3.5, "L1"},     {"F", "S1", 2, 0, 40, "L1"},
      {"M", "CABLE", 20, 5, 1.2, "L2"}, {"M", "DOSE", 30, 0, 0.8, "L3"},
      {"F", "MONT", 10, 0, 15, "L3"},
  };
  // An ASSERT, because the loop below indexes the rows by the length of the expected table.
  ASSERT_EQ(list.Rows().size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    // Compared by index, so the order counts as well: the positions' own accounts come first, then
    // those from the parts list.
    const TDispoRow& row = list.Rows()[i];
    SCOPED_TRACE(want[i].konto);
    EXPECT_EQ(row.kind, QLatin1String(want[i].kind));
    EXPECT_EQ(row.account, QLatin1String(want[i].konto));
    EXPECT_DOUBLE_EQ(row.ordered, want[i].ordered);
    EXPECT_DOUBLE_EQ(row.booked, want[i].booked);
    EXPECT_NEAR(row.price, want[i].price, 1e-9);
    EXPECT_EQ(row.supplier, QLatin1String(want[i].supplier));
  }
  EXPECT_EQ(list.Rows()[0].text1, QStringLiteral("Text K1"));
  EXPECT_EQ(list.Rows()[0].unit, QStringLiteral("Stk"));

  // The device BAG is left out above and appears only when its kind is asked for.
  TDispositionList devices;
  devices.Build(Views(), {QChar('G'), false, {}});
  ASSERT_EQ(devices.Rows().size(), 1u);
  EXPECT_EQ(devices.Rows()[0].account, QStringLiteral("BAG"));
  EXPECT_DOUBLE_EQ(devices.Rows()[0].price, 60);
}

TEST_F(DispositionTest, RepeatedBuildIsSkippedAlsoAfterABooking) {
  Project(0, false);
  TDispositionList list;
  const QChar m('M');
  EXPECT_TRUE(list.Build(Views(), {m, false, {}}).rebuilt);
  // Booked after the list was built. The next Build has the same filter and is skipped, so the
  // list goes on showing 2 until it is told to forget.
  Book("M", "K1", "P100", 4);
  EXPECT_FALSE(list.Build(Views(), {m, false, {}}).rebuilt);
  EXPECT_DOUBLE_EQ(Find(list, "M", "K1")->booked, 2);
  // Another filter, or the side bar's page chosen, builds again.
  list.Forget();
  EXPECT_TRUE(list.Build(Views(), {m, false, {}}).rebuilt);
  // Now both bookings for P100 are counted: 2 + 4 = 6.
  EXPECT_DOUBLE_EQ(Find(list, "M", "K1")->booked, 6);
  // A changed filter is enough for a new build, without Forget.
  EXPECT_TRUE(list.Build(Views(), {QChar('F'), false, {}}).rebuilt);
  EXPECT_EQ(list.Rows().size(), 2u);  // S1, and MONT of the service inside the parts list
}

TEST_F(DispositionTest, ChainComingBackEndsWithTheCheckMessageAndKeepsTheRows) {
  Link(chain_, chain_[2]);  // the last position leads back to the second article position
  Project(0, false);
  TDispositionList list;
  int steps = 0;
  const auto result = list.Build(Views(), {QChar(), false, [&] { ++steps; }});
  // The error is reported next to a usable result: the rows gathered up to the break stay in the
  // list.
  EXPECT_EQ(result.error, kBrokenChain);
  // The link goes back to the second K1 position. Reading it again would give 8 + 3 = 11.
  EXPECT_DOUBLE_EQ(Find(list, "M", "K1")->ordered, 8);  // each position read once
  EXPECT_EQ(list.Rows().size(), 5u);
  // A fixed number of steps shows that the walk stops and does not circle.
  EXPECT_EQ(steps, 6 + 1);
}

TEST_F(DispositionTest, ManyAccountsAreAllListed) {
  std::vector<Pos> many;
  std::vector<std::string> names;
  for (int i = 0; i < 2500; ++i) names.push_back("A" + std::to_string(i));
  // The names must all be in place before this loop: Pos keeps bare pointers to their characters,
  // and a growing vector would move the strings and leave those pointers dangling.
  for (const std::string& name : names)
    many.push_back({'P', "M", name.c_str(), {1}, 1, name.c_str()});
  const std::vector<uint32_t> at = AddChain(many);
  // The project starts at the new chain, so the fixture's positions, though stored under the same
  // project number, do not enter the list.
  Project(0, false, "", at[0]);
  TDispositionList list;
  list.Build(Views(), {});
  ASSERT_EQ(list.Rows().size(), 2500u);
  // Rows keep the order of the chain, so the last account is the last one added.
  EXPECT_EQ(list.Rows().back().account, QStringLiteral("A2499"));
}

TEST_F(DispositionTest, TakeOverIntoThePanels) {
  Project(0, false);
  AddMaterial("K1", 10, true);
  TDispositionList list;
  list.Build(Views(), {});
  // Forget only makes the next Build run again; the rows remain and are read below.
  list.Forget();
  // A second list for the devices, because building the first one with another filter would
  // replace the rows that k1 and s1 refer to.
  TDispositionList devices;
  devices.Build(Views(), {QChar('G'), false, {}});
  const TDispoRow& k1 = *Find(list, "M", "K1");
  const TDispoRow& s1 = *Find(list, "F", "S1");
  const TDispoRow& bag = devices.Rows()[0];

  TMaterialPanel material;
  // A row of the wrong kind is refused and the panel stays as it was.
  EXPECT_FALSE(TakeDispoRow(material, s1, *mat_));
  EXPECT_TRUE(material.matNr.isEmpty());
  ASSERT_TRUE(TakeDispoRow(material, k1, *mat_));
  EXPECT_EQ(material.matNr, QStringLiteral("K1"));
  EXPECT_DOUBLE_EQ(material.menge, 8);
  // Quantity times price: 8 x 3.5 = 28.
  EXPECT_DOUBLE_EQ(material.gesamt, 28);
  EXPECT_NE(material.articlePosition, 0u);  // found in the catalogue: stock applies
  const TDispoRow& dose = *Find(list, "M", "DOSE");
  // The panel still holds K1 with its catalogue position. DOSE is not in the catalogue, so the
  // position must go back to 0 and not remain that of K1.
  ASSERT_TRUE(TakeDispoRow(material, dose, *mat_));
  EXPECT_EQ(material.articlePosition, 0u);

  TExternalPanel external;
  EXPECT_FALSE(TakeDispoRowExternal(external, k1));
  ASSERT_TRUE(TakeDispoRowExternal(external, s1));
  // 2 x 40 = 80, with the price from the NETTO3 group.
  EXPECT_DOUBLE_EQ(external.gesamt, 80);

  TDevicePanel device;
  EXPECT_FALSE(TakeDispoRow(device, k1));
  ASSERT_TRUE(TakeDispoRow(device, bag));
  // For a device the ordered quantity is taken over as hours, and 4 x 60 gives 240.
  EXPECT_DOUBLE_EQ(device.stunden, 4);
  EXPECT_DOUBLE_EQ(device.gesamt, 240);
}

}  // namespace
}  // namespace jobcost_test
