// The material list of a project for purchase orders on data files made from the schemas: which
// positions and parts-list lines give rows and with what, the purchase prices from the materials
// and supplier prices, the project-own articles at the project's calculation level, the services
// inside parts lists, the lowest price per article, a cyclic chain, and the list's page with its
// two take-overs.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>
#include <memory>
#include <string>
#include <vector>

#include "search/core/MaterialList.h"
#include "search/forms/MaterialListPanel.h"
#include "search/tests/DocSearchFixture.h"

namespace {

using docsearch_test::Fields;
using search::TMatListe;
using search::TMatListeOptions;
using search::TMatListeRow;

// The single project number of this file. SetUp makes the project under it and the position
// helpers add their records under it, so MaterialPositionRow can compare a row's KommNr with
// KeyOf(kNo).
constexpr const char* kNo = "2001";

// Gives a test real data files with one project and a way to run the list over a chain of its
// positions. A test adds position records, hands their record positions to Build in chain order
// and checks the returned rows or, for row lookup and later price changes, list_ itself.
class MaterialListTest : public docsearch_test::DocSearchFixture {
 protected:
  // The base's SetUp has to run first, since Opened and AddProject work on the data files it
  // prepares.
  void SetUp() override {
    DocSearchFixture::SetUp();
    mat_ = Opened(kTableMaterial, "MAT_Table");
    lip_ = Opened(kTableSupplierPrice, "LIP_Table");
    lma_ = Opened(kTableServiceParts, "LMA_Table");
    // KONTO is stored with blanks around it because MaterialPositionRow expects the bare "10001"
    // in DebNr. AUFEBENE 1 is the starting calculation level; the test of project-own articles
    // overwrites it.
    project_ = AddProject(kNo, {{"KONTO", std::string("  10001  ")}, {"AUFEBENE", int64_t(1)}});
  }
  // The three table accesses are released before the base tears its files down. Left to the
  // destructor they would outlive that step, as gtest destroys the fixture object only after
  // TearDown.
  void TearDown() override {
    mat_.reset(), lip_.reset(), lma_.reset();
    DocSearchFixture::TearDown();
  }

  // A position of kind "P" with the fields, numbered n.
  uint32_t Position(int n, const Fields& fields) {
    // Lot and title are both fixed at "1", so n alone tells two positions apart. Tests that build
    // several times count n on instead of starting again at 1, because records of earlier builds
    // stay in the file.
    return AddRecord(kNo, 'P', QStringLiteral("1"), QStringLiteral("1"), QString::number(n),
                     fields);
  }
  // A material position of article with quantity and the position's material price.
  uint32_t MaterialPosition(int n, const std::string& article, double menge, double netto21,
                            Fields more = {}) {
    // The parameter is taken by value, so the caller's list stays as it was while the four
    // standard fields are added behind the extra ones.
    more.push_back({"KENNUNG", std::string("M")});
    more.push_back({"POS_KONTO", article});
    more.push_back({"MENGE01", menge});
    more.push_back({"NETTO21", netto21});
    return Position(n, more);
  }

  // Runs the list over the given positions, in the given order, and returns its rows. It can be
  // called repeatedly in one test: each call links the project to the new chain, and positions of
  // an earlier chain remain in the file without being reached.
  std::vector<TMatListeRow> Build(const std::vector<uint32_t>& chain, TMatListeOptions options = {},
                                  uint32_t lastNext = 0) {
    Link(project_, chain);
    // With lastNext the last position points to that record instead of ending the chain. This has
    // to follow Link, which sets the links of the chain. 0 leaves the end as Link made it.
    if (lastNext) Change(chain.back(), {{"NAECHST", int64_t(lastNext)}});
    // The project is read again after linking, so that fkt_ holds the record with the current link
    // when the list starts from it.
    fkt_->SetPosition(project_);
    EXPECT_EQ(fkt_->GetDirect(), 0);
    // EXPECT and not ASSERT, since gtest's ASSERT macros need a function returning void. After a
    // failure the rows are still returned and the caller's own checks go on.
    EXPECT_TRUE(list_.BuildMaterialList(controll_, *fkt_, *pos_, *pma_, options));
    // The return type makes this a copy, so rows kept from one Build stay unchanged when list_ is
    // built again or its prices are lowered.
    return list_.Rows();
  }

  // Reduces rows to their article numbers, so one comparison covers which rows exist, their order
  // and that there are no extra ones.
  static std::vector<std::string> Articles(const std::vector<TMatListeRow>& rows) {
    std::vector<std::string> articles;
    for (const TMatListeRow& row : rows) articles.push_back(row.ArtikelNr.toStdString());
    return articles;
  }

  // Accesses for inserting test records into the materials, the supplier prices and the parts of
  // services. Tests that insert nothing into them check the prices and rows without such records.
  std::unique_ptr<TVAccess> mat_, lip_, lma_;
  // Record position of the project, not its number; it is what SetPosition and Link take.
  uint32_t project_ = 0;
  // The same list serves all builds of a test. That a second Build returns just its own rows
  // therefore also shows that BuildMaterialList starts from an empty list.
  TMatListe list_;
};

TEST_F(MaterialListTest, PositionsByPrintStatusAndKind) {
  // StatDr 3 (alternative) and 7 (eventual) are left out, a lump sum (5) counts; only material
  // positions, and services and free positions through their parts lists, give rows.
  std::vector<uint32_t> chain;
  // The article number carries the case: "S" plus the print status for material positions, "K"
  // plus the kind for the others. A wrong row in the result thus names its own cause.
  int n = 0;
  for (int statDr : {0, 2, 3, 4, 5, 6, 7})
    chain.push_back(
        MaterialPosition(++n, "S" + std::to_string(statDr), 1, 1, {{"STATDR", int64_t(statDr)}}));
  // All four positions get the same parts list with one material line, so the position's kind
  // alone decides. "S" and "X" lead to KS and KX, while "Z" and the empty kind give nothing.
  for (const char* kennung : {"S", "X", "Z", ""}) {
    const uint32_t position = Position(++n, {{"KENNUNG", std::string(kennung)}});
    AddPartFields(position, 1, {{"Art1", std::string("M")}, {"Konto", std::string("K") + kennung}});
    chain.push_back(position);
  }
  // A record of kind 'X' stays out although its KENNUNG says "M". If it were taken for a position,
  // an eighth row with an empty article would follow KX.
  chain.push_back(AddRecord(kNo, 'X', QStringLiteral("1"), QStringLiteral("1"),
                            QStringLiteral("T1"), {{"KENNUNG", std::string("M")}}));
  const auto rows = Build(chain);
  EXPECT_EQ(Articles(rows), (std::vector<std::string>{"S0", "S2", "S4", "S5", "S6", "KS", "KX"}));
  // Numbers run over the rows, not over the positions: S4 is the fourth position of the chain but
  // has lfdNr 3, because S3 gave no row.
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].lfdNr, int(i + 1));
    EXPECT_EQ(list_.Row(int(i + 1))->ArtikelNr.toStdString(), rows[i].ArtikelNr.toStdString());
  }
  // Row takes the 1-based lfdNr, so 0 and, with seven rows, 8 lie outside and give a null pointer.
  EXPECT_EQ(list_.Row(0), nullptr);
  EXPECT_EQ(list_.Row(int(rows.size() + 1)), nullptr);
  EXPECT_EQ(list_.Outcome(), projects::ChainOutcome::kEnd);
}

// The first position fills the fields a row takes over, the second leaves most of them out to show
// the defaults. No material record is inserted, so NETTO21 is the one possible source of a price.
TEST_F(MaterialListTest, MaterialPositionRow) {
  const auto rows = Build({MaterialPosition(1, "A1", 4, 2.5,
                                            {{"POSBEZ1", std::string("Kabel")},
                                             {"POSBEZ2", std::string("NYM 3x1,5")},
                                             {"EM", std::string("m")},
                                             {"MATLAGERNR", std::string("L7")},
                                             {"LIEFERNR", std::string("70001")}}),
                           MaterialPosition(2, "A2", 2, 0,
                                            {{"POSBEZ1", std::string("Dose")},
                                             {"POSBEZ2", std::string("   ")},
                                             {"MWST", int64_t(2)}})});
  ASSERT_EQ(rows.size(), 2u);
  const TMatListeRow& a = rows[0];
  EXPECT_EQ((a.SE).toStdString(), "E");
  EXPECT_EQ((a.KZ).toStdString(), "P");
  EXPECT_EQ((a.Kennung).toStdString(), "M");
  // The customer number comes from the project's KONTO, stored as "  10001  ", and arrives without
  // its blanks.
  EXPECT_EQ((a.DebNr).toStdString(), "10001");
  EXPECT_EQ(a.KommNr.toStdString(), KeyOf(kNo).toStdString());
  EXPECT_EQ((a.PosNr.trimmed()).toStdString(), "1");
  // The two name fields are joined by CR and LF. A second name of blanks adds no line break, which
  // is why the other row reads just "Dose".
  EXPECT_EQ((a.Bezeichnung).toStdString(), "Kabel\r\nNYM 3x1,5");
  EXPECT_EQ((a.Einheit).toStdString(), "m");
  EXPECT_EQ((a.LagerNr).toStdString(), "L7");
  EXPECT_EQ((a.LieferantNr).toStdString(), "70001");
  // This position sets no MWST and gets code 1; the second one sets 2 and keeps it.
  EXPECT_EQ(a.MwStSchl, 1);
  EXPECT_EQ(a.Preiseinheit, 1);
  // No catalogue record: the position's material price.
  EXPECT_NEAR(a.EPreis, 2.5, 1e-9);
  // Quantity 4 times 2.5.
  EXPECT_NEAR(a.GPreis, 10, 1e-9);
  // Neither a catalogue record nor a material price: no price, no total.
  const TMatListeRow& b = rows[1];
  EXPECT_EQ((b.Bezeichnung).toStdString(), "Dose");
  EXPECT_EQ(b.MwStSchl, 2);
  EXPECT_EQ(b.EPreis, 0);
  EXPECT_EQ(b.GPreis, 0);
}

// One article, one supplier price and four suppliers or settings on the position. The position's
// own 9.99 must not show in the four cases, because a catalogue record exists and MatPreis is off.
TEST_F(MaterialListTest, PurchasePriceFromMaterialsAndSupplierPrices) {
  // The catalogue names 70001 as supplier. The order number is stored with blanks on both sides
  // and expected without them.
  InsertRecord(*mat_, {{"M_Konto", std::string("A1")},
                       {"Einkauf", 7.0},
                       {"Preiseinheit", 100.0},
                       {"LiefNr", std::string("70001")},
                       {"Bestell_Nr", std::string(" MAT-77 ")}});
  // A price of supplier 70002 for the same article, so it applies when the position names that
  // supplier.
  InsertRecord(*lip_, {{"P_Konto", std::string("A1")},
                       {"LifNr", std::string("70002")},
                       {"Bestell", std::string(" LIP-2 ")},
                       {"EK", 6.25}});
  // The order number follows the supplier. A matching supplier price brings its own; the
  // catalogue's appears when the position names the catalogue supplier and MitLip is on; otherwise
  // it stays empty. The first case finds the supplier price with MitLip off, so that option does
  // not govern the lookup.
  struct Case {
    const char* name;
    const char* supplier;  // the position's Liefernr
    bool mitLip;
    double ePreis;
    const char* bestellNr;
    const char* lieferant;
  } const cases[] = {
      {"supplier price found", "70002", false, 6.25, "LIP-2", "70002"},
      {"catalogue supplier, supplier prices in use", "70001", true, 7.0, "MAT-77", "70001"},
      {"catalogue supplier, supplier prices not in use", "70001", false, 7.0, "", "70001"},
      {"another supplier", "70003", true, 7.0, "", "70003"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMatListeOptions options;
    options.MitLip = c.mitLip;
    const auto rows = Build(
        {MaterialPosition(++n, "A1", 2, 9.99, {{"LIEFERNR", std::string(c.supplier)}})}, options);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].EPreis, c.ePreis, 1e-9);
    // The total is quantity times price and is not divided by the price unit: 2 times 7.0 gives 14
    // although the unit is 100.
    EXPECT_NEAR(rows[0].GPreis, c.ePreis * 2, 1e-9);
    EXPECT_EQ(rows[0].ArtBestellNr.toStdString(), c.bestellNr);
    EXPECT_EQ(rows[0].LieferantNr.trimmed().toStdString(), c.lieferant);
    // The unit of 100 stands in the catalogue record and is kept even where the price comes from
    // the supplier.
    EXPECT_EQ(rows[0].Preiseinheit, 100);
  }
  // The box takes the position's material price over the catalogue's.
  TMatListeOptions lowest;
  // 9.99 is higher than the catalogue's 7.0 and still wins: for a single row the option replaces
  // the source of the price and does not pick the smaller of the two.
  lowest.MatPreis = true;
  const auto rows = Build({MaterialPosition(++n, "A1", 2, 9.99)}, lowest);
  EXPECT_NEAR(rows[0].EPreis, 9.99, 1e-9);
}

TEST_F(MaterialListTest, PartsListLines) {
  InsertRecord(*mat_, {{"M_Konto", std::string("A1")}, {"Einkauf", 4.0}});
  // The position's quantity multiplies that of its lines: 3 times the first line's 2 gives AMenge
  // 6.
  const uint32_t position = Position(1, {{"KENNUNG", std::string("S")}, {"MENGE01", 3.0}});
  AddPartFields(position, 1,
                {{"Art1", std::string("M")},
                 {"Konto", std::string("A1")},
                 {"Menge1", 2.0},
                 {"Ref_Nr", std::string("R-1")},
                 {"Bez1", std::string("Rohr")},
                 {"Bez2", std::string("DN 20")},
                 {"Einheit", std::string("m")},
                 {"MatLagerNr", std::string("L2")},
                 {"Preis2_1", 3.5}});
  AddPartFields(position, 2, {{"Art1", std::string("L")}, {"Konto", std::string("LOHN")}});
  AddPartFields(position, 3,
                {{"Art1", std::string("M")}, {"Konto", std::string("A9")}, {"Menge1", 1.0}});
  // A gap in the numbers ends the list.
  AddPartFields(position, 5, {{"Art1", std::string("M")}, {"Konto", std::string("A5")}});
  auto rows = Build({position});
  ASSERT_EQ(Articles(rows), (std::vector<std::string>{"A1", "A9"}));
  const TMatListeRow& a = rows[0];
  EXPECT_EQ((a.KZ).toStdString(), "P");
  EXPECT_EQ((a.Kennung).toStdString(), "M");
  EXPECT_NEAR(a.AMenge, 6, 1e-9);
  EXPECT_EQ((a.ArtBestellNr).toStdString(), "R-1");
  // Names from a parts list are joined by a lone CR, unlike those of a material position, which
  // get CR and LF.
  EXPECT_EQ((a.Bezeichnung).toStdString(), "Rohr\rDN 20");
  EXPECT_EQ((a.LagerNr).toStdString(), "L2");
  EXPECT_EQ((a.TitelNr.trimmed()).toStdString(), "1");
  // The catalogue's 4.0 wins over the line's Preis2_1 of 3.5 while MatPreis is off; the total is 6
  // times 4.
  EXPECT_NEAR(a.EPreis, 4, 1e-9);
  EXPECT_NEAR(a.GPreis, 24, 1e-9);
  // A line whose article is missing has no price unless the box gives one.
  EXPECT_EQ(rows[1].EPreis, 0);
  EXPECT_EQ(rows[1].GPreis, 0);

  // The same position is built again with the box set. Now the line's 3.5 counts, and 6 times 3.5
  // gives 21.
  TMatListeOptions lowest;
  lowest.MatPreis = true;
  rows = Build({position}, lowest);
  EXPECT_NEAR(rows[0].EPreis, 3.5, 1e-9);
  EXPECT_NEAR(rows[0].GPreis, 21, 1e-9);
}

TEST_F(MaterialListTest, PartsListsOfPositionsInOtherLotsAndTitles) {
  // The same position number in another lot and title: each position finds its own lines.
  struct Place {
    const char *los, *titel, *article;
  } const places[] = {{"1", "1", "K1"}, {"2", "1", "K2"}, {"2", "3", "K3"}, {"1", "1", "K4"}};
  std::vector<uint32_t> chain;
  for (const Place& p : places) {
    // K4 shares lot and title with K1 and differs by position number 2, so the number counts in
    // the lookup as well. Going through std::string compares the text; two plain character
    // pointers would compare addresses.
    const int posNr = p.article == std::string("K4") ? 2 : 1;
    chain.push_back(AddRecord(kNo, 'P', QString::fromLatin1(p.los), QString::fromLatin1(p.titel),
                              QString::number(posNr), {{"KENNUNG", std::string("S")}}));
    AddPartFields(chain.back(), 1, {{"Art1", std::string("M")}, {"Konto", std::string(p.article)}});
  }
  const auto rows = Build(chain);
  ASSERT_EQ(Articles(rows), (std::vector<std::string>{"K1", "K2", "K3", "K4"}));
  for (size_t i = 0; i < rows.size(); ++i) {
    // Rows come in chain order, so row i belongs to place i.
    EXPECT_EQ(rows[i].LosNr.trimmed().toStdString(), places[i].los);
    EXPECT_EQ(rows[i].TitelNr.trimmed().toStdString(), places[i].titel);
  }
}

TEST_F(MaterialListTest, ProjectOwnArticlesTakeThePriceOfTheCalculationLevel) {
  // Level 0 takes the first price just as level 1 does. Level 2 takes Preis2_2, rounded from 2.345
  // to 2.35, and level 3 takes Preis2_3.
  struct Case {
    int64_t level;
    double ePreis;
  } const cases[] = {{0, 1.11}, {1, 1.11}, {2, 2.35}, {3, 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The project must be the current record before the level is changed, as Update writes the
    // record fkt_ holds. Build reads it again afterwards.
    fkt_->SetPosition(project_);
    ASSERT_EQ(fkt_->GetDirect(), 0);
    fkt_->SetFieldValue("AUFEBENE", c.level);
    ASSERT_EQ(fkt_->Update(), 0);
    const uint32_t position =
        Position(int(c.level) + 1, {{"KENNUNG", std::string("X")}, {"MENGE01", 2.0}});
    AddPartFields(position, 1,
                  {{"Art1", std::string("M")},
                   {"Konto", std::string("M_1")},
                   {"Menge1", 1.0},
                   {"Ref_Nr", std::string("EIGEN")},
                   {"Preis2_1", 1.11},
                   {"Preis2_2", 2.345},
                   {"Preis2_3", 3.0}});
    const auto rows = Build({position});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].EPreis, c.ePreis, 1e-9);
    // The total is formed from the rounded price: at level 2 it is 2.35 times 2, so 4.70 and not
    // 4.69.
    EXPECT_NEAR(rows[0].GPreis, c.ePreis * 2, 1e-9);
    EXPECT_EQ((rows[0].ArtBestellNr).toStdString(), "EIGEN");
  }
}

TEST_F(MaterialListTest, ServicesInsidePartsListsOnlyTwoLevel) {
  // LEI1 has two material lines around a wage line. LEI2 is named by no parts list, so its C1 must
  // not turn up.
  AddServicePart(*lma_, "LEI1", 1,
                 {{"ST_Art", std::string("M")},
                  {"Konto", std::string("B1")},
                  {"Menge1", 2.0},
                  {"Bez1", std::string("Schelle")},
                  {"Preis2_1", 0.4}});
  AddServicePart(*lma_, "LEI1", 2, {{"ST_Art", std::string("L")}, {"Konto", std::string("LOHN")}});
  AddServicePart(*lma_, "LEI1", 3,
                 {{"ST_Art", std::string("M")}, {"Konto", std::string("B2")}, {"Menge1", 0.5}});
  AddServicePart(*lma_, "LEI2", 1, {{"ST_Art", std::string("M")}, {"Konto", std::string("C1")}});
  const uint32_t position = Position(1, {{"KENNUNG", std::string("S")}, {"MENGE01", 3.0}});
  AddPartFields(position, 1, {{"Art1", std::string("S")}, {"Konto", std::string("LEI1")}});
  AddPartFields(position, 2, {{"Art1", std::string("M")}, {"Konto", std::string("A1")}});

  // Without Stk2Stufig the service line is passed over and gives no row of its own.
  EXPECT_EQ(Articles(Build({position})), (std::vector<std::string>{"A1"}));

  TMatListeOptions options;
  options.Stk2Stufig = true;
  const auto rows = Build({position}, options);
  ASSERT_EQ(Articles(rows), (std::vector<std::string>{"B1", "B2", "A1"}));
  // KZ tells the source of a row: "M" for a material out of a service, "P" for a line of the
  // position's own parts list. ArtBestellNr carries the number of the service.
  EXPECT_EQ((rows[0].KZ).toStdString(), "M");
  EXPECT_EQ((rows[0].Kennung).toStdString(), "M");
  EXPECT_EQ((rows[0].ArtBestellNr).toStdString(), "LEI1");
  EXPECT_EQ((rows[0].Bezeichnung).toStdString(), "Schelle");
  // The position's 3 multiplies the service part's quantity: 3 times 2 is 6 and 3 times 0.5 is
  // 1.5.
  EXPECT_NEAR(rows[0].AMenge, 6, 1e-9);
  EXPECT_NEAR(rows[1].AMenge, 1.5, 1e-9);
  // The part's own Preis2_1 of 0.4 is not used: with no material record and the box off the price
  // stays 0.
  EXPECT_EQ(rows[0].EPreis, 0);
  EXPECT_EQ((rows[0].PosNr.trimmed()).toStdString(), "1");
  EXPECT_EQ((rows[2].KZ).toStdString(), "P");
}

TEST_F(MaterialListTest, LowestPricePerArticle) {
  TMatListeOptions lowest;
  lowest.MatPreis = true;
  // 12.50, 11.80 and a row without price: all three end at 11.80; an article without any price
  // stays at 0.
  const auto rows = Build({MaterialPosition(1, "A1", 2, 12.50), MaterialPosition(2, "N1", 1, 0),
                           MaterialPosition(3, "A1", 3, 11.80), MaterialPosition(4, "A1", 4, 0),
                           MaterialPosition(5, "N1", 2, 0)},
                          lowest);
  ASSERT_EQ(rows.size(), 5u);
  // The numbers are lfdNr and start at 1, hence n - 1 as index. The totals follow the lowered
  // price with each row's own quantity: 23.60, 35.40 and 47.20.
  for (int n : {1, 3, 4}) {
    SCOPED_TRACE(n);
    EXPECT_NEAR(rows[size_t(n - 1)].EPreis, 11.80, 1e-9);
    EXPECT_NEAR(rows[size_t(n - 1)].GPreis, 11.80 * rows[size_t(n - 1)].AMenge, 1e-9);
  }
  for (int n : {2, 5}) {
    EXPECT_EQ(rows[size_t(n - 1)].EPreis, 0);
    EXPECT_EQ(rows[size_t(n - 1)].GPreis, 0);
  }
  // ArticleRows gives the 1-based row numbers in ascending order, ready for Row.
  EXPECT_EQ(list_.ArticleRows(QStringLiteral("A1")), (std::vector<int>{1, 3, 4}));

  // Without the box every row keeps its own price.
  const auto own =
      Build({MaterialPosition(6, "A1", 2, 12.50), MaterialPosition(7, "A1", 3, 11.80)});
  EXPECT_NEAR(own[0].EPreis, 12.50, 1e-9);
  EXPECT_NEAR(own[1].EPreis, 11.80, 1e-9);

  // A lower price given later lowers all rows; a higher one changes none.
  list_.ApplyLowestPrice(QStringLiteral("A1"), 2, 10.0);
  // The price was given for row 2, yet row 1 falls with it. Row 2's total becomes 3 times 10. This
  // works although the list was built without the box.
  EXPECT_NEAR(list_.Row(1)->EPreis, 10.0, 1e-9);
  EXPECT_NEAR(list_.Row(2)->GPreis, 30.0, 1e-9);
  list_.ApplyLowestPrice(QStringLiteral("A1"), 1, 20.0);
  EXPECT_NEAR(list_.Row(1)->EPreis, 10.0, 1e-9);
}

TEST_F(MaterialListTest, CyclicChainEndsWithTheRowsBuilt) {
  const uint32_t first = MaterialPosition(1, "A1", 1, 1);
  const uint32_t second = MaterialPosition(2, "A2", 1, 1);
  // The last position points back to the first, giving 1, 2, 1 and so on. Build still expects
  // success, the rows made before the repeat are kept, and only the outcome tells this end from a
  // normal one.
  const auto rows = Build({first, second}, {}, first);
  EXPECT_EQ(Articles(rows), (std::vector<std::string>{"A1", "A2"}));
  EXPECT_EQ(list_.Outcome(), projects::ChainOutcome::kLinkBack);
}

// Puts the panel on the data of the list tests. Its callbacks write what they receive into the
// members below, so a test acts on the panel and then reads what was handed out.
class MaterialListPanelTest : public MaterialListTest {
 protected:
  void SetUp() override {
    MaterialListTest::SetUp();
    // A1 occurs at 12.50 and at 11.80, so the first row shows whether the lowest price was
    // applied. The chain is linked once here, as the panel builds without the fixture's Build.
    Link(project_, {MaterialPosition(1, "A1", 1, 12.50), MaterialPosition(2, "A2", 1, 3),
                    MaterialPosition(3, "A1", 1, 11.80)});
    panel_ = std::make_unique<TMaterialListPanel>();
    // Fills the list passed in by the panel, not list_, and counts the calls. The project is read
    // anew each time, because a build starts from the current record.
    panel_->Build = [this](TMatListe& list, bool matPreis) {
      ++builds_;
      TMatListeOptions options;
      options.MatPreis = matPreis;
      fkt_->SetPosition(project_);
      ASSERT_EQ(fkt_->GetDirect(), 0);
      list.BuildMaterialList(controll_, *fkt_, *pos_, *pma_, options);
    };
    // Keeps every report in order. Tests look at the last one, which needs at least one report
    // before it.
    panel_->OnSelectionChanged = [this](bool any) { selected_.push_back(any); };
    panel_->OnDispoUebernahme = [this](const TMaterialListPanel::Rows& rows) {
      dispo_.push_back(Numbers(rows));
    };
    panel_->OnPreisUebernahme = [this](const TMaterialListPanel::Rows& rows) {
      preis_.push_back(Numbers(rows));
      for (const TMatListeRow& row : rows) prices_.push_back(row.EPreis);
    };
  }
  void TearDown() override {
    // The panel goes first, since its callbacks use this fixture and the tables that the base's
    // TearDown puts away.
    panel_.reset();
    MaterialListTest::TearDown();
  }

  static std::vector<int> Numbers(const TMaterialListPanel::Rows& rows) {
    std::vector<int> numbers;
    for (const TMatListeRow& row : rows) numbers.push_back(row.lfdNr);
    return numbers;
  }
  void SelectRow(int row) {
    // Select without Clear adds the row to the selection, so several calls select several rows.
    panel_->GridDispo->selectionModel()->select(
        panel_->GridDispo->model()->index(row, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  std::unique_ptr<TMaterialListPanel> panel_;
  int builds_ = 0;
  std::vector<bool> selected_;
  // One entry for each take-over, holding the lfdNr of the rows handed over.
  std::vector<std::vector<int>> dispo_, preis_;
  std::vector<double> prices_;
};

TEST_F(MaterialListPanelTest, DispoTakeOverHandsTheSelectedRows) {
  panel_->Rebuild();
  ASSERT_EQ(panel_->GridDispo->model()->rowCount(), 3);
  // Column 6 shows the unit price with a decimal comma and two decimals. With the box off, row 1
  // has its own 12.50.
  EXPECT_EQ((panel_->GridDispo->model()->index(0, 6).data().toString()).toStdString(), "12,50");
  EXPECT_FALSE(panel_->TakeOver(true));  // nothing selected
  // Selected from the bottom up, but the take-over hands the rows in list order, so {1, 3} is
  // expected.
  SelectRow(2);
  SelectRow(0);
  EXPECT_EQ(selected_.back(), true);
  EXPECT_TRUE(panel_->TakeOver(true));
  // One entry after two attempts: the one without a selection did not reach the callback.
  ASSERT_EQ(dispo_.size(), 1u);
  EXPECT_EQ(dispo_[0], (std::vector<int>{1, 3}));
  EXPECT_TRUE(preis_.empty());

  panel_->actSelectNone->trigger();
  EXPECT_EQ(selected_.back(), false);
  panel_->actSelectAll->trigger();
  EXPECT_EQ(panel_->SelectedRows().size(), 3u);
  // A rebuild clears the selection.
  panel_->Rebuild();
  EXPECT_TRUE(panel_->SelectedRows().empty());
  EXPECT_EQ(selected_.back(), false);
}

TEST_F(MaterialListPanelTest, PriceTakeOverBuildsWithTheLowestPrice) {
  // Without the box and without the list nothing is taken over.
  EXPECT_FALSE(panel_->TakeOver(false));
  EXPECT_EQ(builds_, 0);

  int clicks = 0;
  panel_->OnMatPreisClick = [&] { ++clicks; };
  // A click on the box rebuilds the list at once and with the lowest price, so the first A1 row
  // changes from 12,50 to 11,80.
  panel_->cb_MatPreis->click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(builds_, 1);
  EXPECT_EQ((panel_->GridDispo->model()->index(0, 6).data().toString()).toStdString(), "11,80");

  // The price take-over builds the list once more itself and hands over all rows, although none is
  // selected. Both A1 rows carry 11.80.
  EXPECT_TRUE(panel_->TakeOver(false));
  EXPECT_EQ(builds_, 2);
  ASSERT_EQ(preis_.size(), 1u);
  EXPECT_EQ(preis_[0], (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(prices_.size(), 3u);
  EXPECT_NEAR(prices_[0], 11.80, 1e-9);
  EXPECT_NEAR(prices_[1], 3, 1e-9);
  EXPECT_NEAR(prices_[2], 11.80, 1e-9);
  EXPECT_TRUE(dispo_.empty());
}

}  // namespace
