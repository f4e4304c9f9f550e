// The order proposal on a project built in the data files: which chosen positions give rows and
// with what, composite positions walking their materials (quantities multiplied, "M_" articles,
// services resolved or not), supplier, price and order number from the materials and supplier
// prices, service parts lists on two levels, catalogue materials and the order-number message,
// a material list taken over, free rows reused, and 1,500 positions taken and saved whole.
#include <gtest/gtest.h>

#include <QDate>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "purchase/core/OrderProposal.h"
#include "purchase/core/OrderSave.h"
#include "purchase/core/OrderTables.h"
#include "search/core/MaterialList.h"
#include "search/tests/DocSearchFixture.h"

namespace {

using docsearch_test::Fields;
using purchase::TOrderProposal;
using purchase::TOrderRow;
using purchase::TOrderRows;

// Number of the project that SetUp creates and chooses. Every position added through Position
// belongs to it.
constexpr const char* kNo = "2001";

// Tests store positions, materials and parts lists in the data files, let proposal_ turn them into
// rows and then inspect rows_, which the proposal fills by reference. Single() holds the rows one
// by one, Collected() the rows merged by article, supplier and order number. The proposal is
// already open with project 2001 and customer 10001 chosen when a test body starts.
class OrderProposalTest : public docsearch_test::DocSearchFixture {
 protected:
  void SetUp() override {
    DocSearchFixture::SetUp();
    mat_ = Opened(kTableMaterial, "MAT_Table");
    lip_ = Opened(kTableSupplierPrice, "LIP_Table");
    lma_ = Opened(kTableServiceParts, "LMA_Table");
    // The customer number is stored with blanks around it, and rows are expected to carry the
    // trimmed "10001".
    project_ = AddProject(kNo, {{"KONTO", std::string("  10001  ")}, {"AUFEBENE", int64_t(1)}});
    // Prices are taken whole unless a test switches price units on.
    SetPriceUnits(false);
    proposal_ = std::make_unique<TOrderProposal>(rows_, controll_);
    ASSERT_TRUE(proposal_->Open()) << AllMessages().toStdString();
    proposal_->ChooseProject(KeyOf(kNo), QStringLiteral(" 10001 "));
    // Drops whatever the setup reported, so that a test sees the messages of its own calls.
    messages_->Clear();
  }
  void TearDown() override {
    // The proposal goes first, then the tables opened here, and the base fixture last, the reverse
    // of SetUp.
    proposal_.reset();
    mat_.reset(), lip_.reset(), lma_.reset();
    DocSearchFixture::TearDown();
  }

  // The settings are fetched as a copy, so the change takes effect through SetFirmSettings.
  // SupplierPriceAndOrderNumberOfARow calls this on a proposal that is already open and expects
  // the next price to follow it.
  void SetPriceUnits(bool on) {
    TControllFirmSettings firm = controll_.FirmSettings();
    firm.Mit_PreisEinh = on;
    controll_.SetFirmSettings(firm);
  }

  // The returned value is the record's position in the file, which Chosen, Link and AddPartFields
  // use to refer to it. It is not the position number n, which the rows show in PosNr.
  uint32_t Position(int n, const Fields& fields) {
    return AddRecord(kNo, 'P', QStringLiteral("1"), QStringLiteral("1"), QString::number(n),
                     fields);
  }
  // A material position is marked by KENNUNG "M", with its article in POS_KONTO and its quantity
  // in MENGE01. These three are appended after the caller's fields, so more should not contain
  // them.
  uint32_t MaterialPosition(int n, const std::string& article, double menge, Fields more = {}) {
    more.push_back({"KENNUNG", std::string("M")});
    more.push_back({"POS_KONTO", article});
    more.push_back({"MENGE01", menge});
    return Position(n, more);
  }

  // Builds entries in the form TakeProjectPositions expects: the record kind, a semicolon and the
  // record position, for example "P;42".
  static QStringList Chosen(const std::vector<uint32_t>& positions) {
    QStringList chosen;
    for (uint32_t p : positions) chosen << QStringLiteral("P;%1").arg(p);
    return chosen;
  }

  // Keeps the order of the rows, so comparing with an expected list also checks the sequence in
  // which positions and parts were walked.
  std::vector<std::string> Articles() const {
    std::vector<std::string> articles;
    for (const TOrderRow& row : rows_.Single()) articles.push_back(row.ArtikelNr.toStdString());
    return articles;
  }
  std::vector<double> Quantities() const {
    std::vector<double> quantities;
    for (const TOrderRow& row : rows_.Single()) quantities.push_back(row.BMenge);
    return quantities;
  }

  std::unique_ptr<TVAccess> mat_, lip_, lma_;
  uint32_t project_ = 0;
  // The proposal holds a reference to these rows. They are declared before it so that they outlive
  // it even without the reset in TearDown.
  TOrderRows rows_;
  std::unique_ptr<TOrderProposal> proposal_;
};

// Of the print statuses 0 to 7 the positions with 0, 2, 4, 5 and 6 give rows, and those with 1, 3
// and 7 are left out. The article name carries the status, so a wrong row shows which one slipped
// through. A position of kind Z gives no row either.
TEST_F(OrderProposalTest, ChosenPositionsByPrintStatusAndKind) {
  std::vector<uint32_t> chosen;
  int n = 0;
  for (int statDr : {0, 1, 2, 3, 4, 5, 6, 7})
    chosen.push_back(
        MaterialPosition(++n, "S" + std::to_string(statDr), 1, {{"STATDR", int64_t(statDr)}}));
  chosen.push_back(Position(++n, {{"KENNUNG", std::string("Z")}, {"POS_KONTO", std::string("Z")}}));
  // A title record, although marked "M". Chosen lists it as "P;", so the record itself has to show
  // that it is not a position.
  chosen.push_back(AddRecord(kNo, 'T', QStringLiteral("1"), QStringLiteral("2"), {},
                             {{"KENNUNG", std::string("M")}}));
  QStringList entries = Chosen(chosen);
  // An entry pointing to no record and one without a number give no row, and the count stays at 5.
  entries << QStringLiteral("P;999999") << QStringLiteral("P;");
  EXPECT_EQ(proposal_->TakeProjectPositions(entries), 5);
  EXPECT_EQ(Articles(), (std::vector<std::string>{"S0", "S2", "S4", "S5", "S6"}));
  // The five articles differ, so nothing is merged and the collected list is as long as the single
  // one.
  EXPECT_EQ(rows_.Collected().size(), 5u);
}

// Takes one position with all its fields and checks where each arrives. The ordered, proposed and
// outstanding quantities start from MENGE01, and the total is 3 * 2.5 = 7.5.
TEST_F(OrderProposalTest, AMaterialPositionGivesARowOfItsOwn) {
  const uint32_t p = MaterialPosition(4, "A1", 3,
                                      {{"POSBEZ1", std::string("Kabel")},
                                       {"POSBEZ2", std::string("NYM 3x1,5")},
                                       {"EM", std::string("m")},
                                       {"MATLAGERNR", std::string("L7")},
                                       {"LIEFERNR", std::string("70001")},
                                       {"NETTO21", 2.5},
                                       {"MWST", int64_t(0)}});
  ASSERT_EQ(proposal_->TakeProjectPositions(Chosen({p})), 1);
  const TOrderRow& row = rows_.Single()[0];
  EXPECT_EQ(row.SE, QStringLiteral("E"));
  EXPECT_EQ(row.KZ, QStringLiteral("P"));
  EXPECT_EQ(row.Kennung, QStringLiteral("M"));
  EXPECT_EQ(row.DebNr, QStringLiteral("10001"));
  EXPECT_EQ(row.KommNr.trimmed(), QLatin1String(kNo));
  EXPECT_EQ(row.PosNr.trimmed(), QStringLiteral("4"));
  EXPECT_EQ(row.Bez, QStringLiteral("Kabel\r\nNYM 3x1,5"));
  EXPECT_EQ(row.Einheit, QStringLiteral("m"));
  EXPECT_EQ(row.Lagernr, QStringLiteral("L7"));
  EXPECT_EQ(row.LieferantNr, QStringLiteral("70001"));
  // Taking a row also makes its supplier the current one, which later stands in for materials that
  // have none.
  EXPECT_EQ(proposal_->CurrentSupplier, QStringLiteral("70001"));
  // The stored VAT key 0 arrives in the row as 1. The composite test below shows that a stored 2
  // stays 2.
  EXPECT_EQ(row.MwStSchl, 1);
  EXPECT_TRUE(row.AusAuftrag);
  EXPECT_EQ(row.bestellen, 1);
  EXPECT_EQ(row.AMenge, 3);
  EXPECT_EQ(row.Rueckstand, 3);
  EXPECT_DOUBLE_EQ(row.EPreis, 2.5);  // no catalogue record: the position's material price
  EXPECT_DOUBLE_EQ(row.GPreis, 7.5);
  EXPECT_TRUE(proposal_->ProjectTaken(QLatin1String(kNo)));
  EXPECT_FALSE(proposal_->ProjectTaken(QStringLiteral("2002")));
}

// Quantities multiply down the levels. The position has 3 units, so K1 with 2 per unit gives 6 and
// M_7 gives 3. Service SVC with 2 per unit contains 4 of D1, which gives 3 * 2 * 4 = 24. Without
// TwoLevel the service is not resolved and leaves no row at all.
TEST_F(OrderProposalTest, ACompositePositionWalksItsMaterials) {
  AddServicePart(*lma_, "SVC", 1,
                 {{"ST_Art", std::string("M")}, {"Konto", std::string("D1")}, {"Menge1", 4.0}});
  // A service inside a service. Even with TwoLevel its material "NO" must not appear, because
  // resolving ends after one service level.
  AddServicePart(*lma_, "SVC", 2, {{"ST_Art", std::string("S")}, {"Konto", std::string("DEEP")}});
  AddServicePart(*lma_, "DEEP", 1, {{"ST_Art", std::string("M")}, {"Konto", std::string("NO")}});
  struct Case {
    bool twoLevel;
    std::vector<std::string> articles;
    std::vector<double> quantities;
  };
  const Case cases[] = {
      {true, {"K1", "M_7", "D1"}, {6, 3, 24}},
      {false, {"K1", "M_7"}, {6, 3}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.twoLevel);
    rows_.Clear();
    // Each case stores a position of its own through ++n, so the parts of the previous case do not
    // mix in. PosNr is compared with n further down.
    const uint32_t p = Position(++n, {{"KENNUNG", std::string("X")}, {"MENGE01", 3.0}});
    AddPartFields(p, 1,
                  {{"Art1", std::string("M")},
                   {"Konto", std::string("K1")},
                   {"Menge1", 2.0},
                   {"Preis2_1", 1.5},
                   {"Lief1", std::string("70001")},
                   {"Bez1", std::string("Rohr")},
                   {"Bez2", std::string("DN 20")},
                   {"Mwst", int64_t(2)}});
    // An article beginning with "M_" keeps its full name in the row. Ref_Nr provides its order
    // number.
    AddPartFields(p, 2,
                  {{"Art1", std::string("M")},
                   {"Konto", std::string("M_7")},
                   {"Menge1", 1.0},
                   {"Ref_Nr", std::string("REF-7")}});
    AddPartFields(p, 3,
                  {{"Art1", std::string("S")}, {"Konto", std::string("SVC")}, {"Menge1", 2.0}});
    // Slot 4 is left empty on purpose: the walk ends at the first gap, so the part in slot 5 must
    // not give a row.
    AddPartFields(p, 5, {{"Art1", std::string("M")}, {"Konto", std::string("AFTER_GAP")}});
    proposal_->TwoLevel = c.twoLevel;
    proposal_->TakeProjectPositions(Chosen({p}));
    EXPECT_EQ(Articles(), c.articles);
    EXPECT_EQ(Quantities(), c.quantities);
    const TOrderRow& first = rows_.Single()[0];
    EXPECT_EQ(first.Kennung, QStringLiteral("M"));
    EXPECT_EQ(first.KZ, QStringLiteral("P"));
    EXPECT_EQ(first.Rueckstand, 6);
    // 6 pieces at the part's own price of 1.5.
    EXPECT_DOUBLE_EQ(first.GPreis, 9);
    EXPECT_EQ(first.MwStSchl, 2);
    EXPECT_EQ(first.Bez, QStringLiteral("Rohr\r\nDN 20"));
    EXPECT_EQ(first.PosNr.trimmed(), QString::number(n));
    EXPECT_EQ(rows_.Single()[1].ArtBestellNr, QStringLiteral("REF-7"));
    if (c.twoLevel) {
      // A material that comes from a resolved service is marked "S", has an empty KZ and does not
      // count as taken from the job, unlike the parts named directly in the position.
      const TOrderRow& resolved = rows_.Single()[2];
      EXPECT_EQ(resolved.Kennung, QStringLiteral("S"));
      EXPECT_EQ(resolved.KZ, QString());
      EXPECT_FALSE(resolved.AusAuftrag);
    }
  }
}

// A price stored for the wanted supplier wins over the material's own price. With price units on,
// the result is divided by Preiseinheit: 625 / 100 = 6.25 and 700 / 100 = 7. The order number has
// to belong to the supplier of the row, so 70003, who has no price record, gets the material's
// price but an empty number.
TEST_F(OrderProposalTest, SupplierPriceAndOrderNumberOfARow) {
  InsertRecord(*mat_, {{"M_Konto", std::string("A1")},
                       {"Einkauf", 700.0},
                       {"Preiseinheit", 100.0},
                       {"LiefNr", std::string("70001")},
                       {"Bestell_Nr", std::string(" MAT-77 ")}});
  InsertRecord(*lip_, {{"P_Konto", std::string("A1")},
                       {"LifNr", std::string("70002")},
                       {"Bestell", std::string(" LIP-2 ")},
                       {"EK", 625.0}});
  struct Case {
    const char* name;
    const char* article;
    const char* supplier;
    bool priceUnits;
    bool supplierPrices;
    double price;
    double unit;
    const char* orderNumber;
    const char* rowSupplier;
  };
  // Points that are easy to miss: PreisEinheit is 100 even when the price is taken whole, the
  // material's order number is left out for its own supplier when supplier prices are not in use,
  // and an empty supplier is replaced by the material's.
  const Case cases[] = {
      {"supplier price, per price unit", "A1", "70002", true, true, 6.25, 100, "LIP-2", "70002"},
      {"supplier price, whole price", "A1", "70002", false, true, 625, 100, "LIP-2", "70002"},
      {"material's supplier, prices in use", "A1", "70001", false, true, 700, 100, "MAT-77",
       "70001"},
      {"material's supplier, prices not in use", "A1", "70001", false, false, 700, 100, "",
       "70001"},
      {"no supplier: the material's", "A1", "", true, true, 7, 100, "MAT-77", "70001"},
      {"another supplier", "A1", "70003", true, true, 7, 100, "", "70003"},
      {"no material", "ZZ", "70003", true, true, 9.99, 1, "", "70003"},
  };
  mat_->SetIndexNumber(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPriceUnits(c.priceUnits);
    controll_.Firm().Settings.MitLip = c.supplierPrices;
    TOrderRow row;
    // The last argument is the fallback price. It is expected in the "no material" case, together
    // with a price unit of 1. A new row per case keeps earlier values out of the result.
    proposal_->SetRowArticlePrice(row, QLatin1String(c.article), QLatin1String(c.supplier), 9.99);
    EXPECT_DOUBLE_EQ(row.EPreis, c.price);
    EXPECT_EQ(row.PreisEinheit, c.unit);
    EXPECT_EQ(row.ArtBestellNr, QLatin1String(c.orderNumber));
    EXPECT_EQ(row.LieferantNr, QLatin1String(c.rowSupplier));
  }
}

// The materials of a service take the service's place in the list: A, then C from L2, then B. C
// gets 3 * 5 = 15. L2 refers on to L3, whose material lies one level too deep and must not appear.
TEST_F(OrderProposalTest, AServicePartsListOnOneOrTwoLevels) {
  AddServicePart(*lma_, "L1", 1,
                 {{"ST_Art", std::string("M")}, {"Konto", std::string("A")}, {"Menge1", 2.0}});
  AddServicePart(*lma_, "L1", 2,
                 {{"ST_Art", std::string("S")}, {"Konto", std::string("L2")}, {"Menge1", 3.0}});
  AddServicePart(*lma_, "L1", 3,
                 {{"ST_Art", std::string("M")},
                  {"Konto", std::string("B")},
                  {"Menge1", 1.0},
                  {"Preis2_1", 4.0}});
  AddServicePart(*lma_, "L2", 1,
                 {{"ST_Art", std::string("M")}, {"Konto", std::string("C")}, {"Menge1", 5.0}});
  AddServicePart(*lma_, "L2", 2,
                 {{"ST_Art", std::string("S")}, {"Konto", std::string("L3")}, {"Menge1", 1.0}});
  AddServicePart(*lma_, "L3", 1,
                 {{"ST_Art", std::string("M")}, {"Konto", std::string("TOO_DEEP")}});
  // A record of another list in the same table. Reading has to stop when the service number
  // changes, otherwise OTHER would turn up.
  AddServicePart(*lma_, "L4", 1, {{"ST_Art", std::string("M")}, {"Konto", std::string("OTHER")}});
  struct Case {
    bool twoLevel;
    std::vector<std::string> articles;
    std::vector<double> quantities;
  };
  const Case cases[] = {{true, {"A", "C", "B"}, {2, 15, 1}}, {false, {"A", "B"}, {2, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.twoLevel);
    rows_.Clear();
    proposal_->TwoLevel = c.twoLevel;
    // The return value counts the rows added, including those from the resolved service.
    EXPECT_EQ(proposal_->AddServicePartsList(QStringLiteral("L1")), int(c.articles.size()));
    EXPECT_EQ(Articles(), c.articles);
    EXPECT_EQ(Quantities(), c.quantities);
    // B comes last with and without the second level, so the same checks apply to both cases: 1 *
    // 4.0 gives 4.
    const TOrderRow& b = rows_.Single().back();
    EXPECT_EQ(b.KommNr, QLatin1String(kNo));
    EXPECT_EQ(b.DebNr, QStringLiteral("10001"));
    EXPECT_DOUBLE_EQ(b.GPreis, 4);
  }
}

TEST_F(OrderProposalTest, ACatalogueMaterialAsksForAMissingOrderNumber) {
  InsertRecord(*mat_, {{"M_Konto", std::string("WITH")},
                       {"LiefNr", std::string("70001")},
                       {"Bestell_Nr", std::string("B-1")},
                       {"Bezeichn", std::string("Schalter")},
                       {"Einkauf", 3.0},
                       {"Mwst", int64_t(0)}});
  // Has no supplier, order number or VAT key, so the row has to fall back to the current supplier
  // and to VAT key 1, and the message about the missing order number is due.
  InsertRecord(*mat_, {{"M_Konto", std::string("WITHOUT")}, {"Bezeichn", std::string("Dose")}});
  struct Case {
    const char* article;
    const char* orderNumber;
    bool message;
    const char* supplier;
  };
  // The second material has no supplier of its own: the current one stands in.
  const Case cases[] = {{"WITH", "B-1", false, "70001"}, {"WITHOUT", "", true, "70009"}};
  // Supplier prices are off, and "WITH" still gets its number B-1. SetRowArticlePrice alone leaves
  // the number empty under this setting, so here it comes from the material record.
  controll_.Firm().Settings.MitLip = false;
  proposal_->CurrentSupplier = QStringLiteral("70009");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.article);
    messages_->Clear();
    mat_->SetIndexNumber(0);
    // Clears the buffer before the key is set. GetEqual then makes the material the current record
    // of mat_, which is the one AddMaterialRow turns into a row.
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", std::string(c.article));
    ASSERT_EQ(mat_->GetEqual(), 0);
    ASSERT_TRUE(proposal_->AddMaterialRow(*mat_));
    const TOrderRow& row = rows_.Single().back();
    EXPECT_EQ(row.ArtikelNr, QLatin1String(c.article));
    EXPECT_EQ(row.ArtBestellNr, QLatin1String(c.orderNumber));
    EXPECT_EQ(row.LieferantNr, QLatin1String(c.supplier));
    EXPECT_EQ(row.BMenge, 1);
    EXPECT_EQ(row.MwStSchl, 1);
    EXPECT_FALSE(row.AusAuftrag);
    EXPECT_EQ(AllMessages().contains(TOrderProposal::kMissingOrderNumber), c.message)
        << AllMessages().toStdString();
  }
  EXPECT_DOUBLE_EQ(rows_.Single()[0].GPreis, 3);
}

// With no customer given for the project, the row gets the one from ListCustomer, trimmed to
// "20002". When "several projects" is chosen, that choice is not a project number itself, so the
// next row takes over P1 from the row before it and gets the customer passed with the choice.
TEST_F(OrderProposalTest, RowsOfSeveralProjectsAndACustomerFromTheProjectList) {
  InsertRecord(*mat_, {{"M_Konto", std::string("A")}, {"Bestell_Nr", std::string("1")}});
  // The empty customer makes the proposal ask ListCustomer, which is set on the next line, before
  // the first row is added.
  proposal_->ChooseProject(QStringLiteral("P1"), {});
  proposal_->ListCustomer = [] { return QStringLiteral(" 20002 "); };
  mat_->SetIndexNumber(0);
  mat_->SetFieldValue("M_Konto", std::string("A"));
  ASSERT_EQ(mat_->GetEqual(), 0);
  ASSERT_TRUE(proposal_->AddMaterialRow(*mat_));
  proposal_->ChooseProject(TOrderProposal::kSeveralProjects, QStringLiteral("30003"));
  ASSERT_TRUE(proposal_->AddMaterialRow(*mat_));
  ASSERT_EQ(rows_.Count(), 2);
  EXPECT_EQ(rows_.Single()[0].DebNr, QStringLiteral("20002"));
  EXPECT_EQ(rows_.Single()[1].KommNr, QStringLiteral("P1"));
  EXPECT_EQ(rows_.Single()[1].DebNr, QStringLiteral("30003"));
  // Same article, supplier and order number: one collected row of quantity 2.
  ASSERT_EQ(rows_.Collected().size(), 1u);
  // The two rows have different customers and are merged all the same, since the customer is not
  // part of what is compared.
  EXPECT_EQ(rows_.Collected()[0].BMenge, 2);
}

// NextFreeRow returns a zero-based index and adds a row when the last one is in use. The first
// call creates row 0, and the second returns it again because nothing has been entered.
TEST_F(OrderProposalTest, AFreeLastRowIsFilledAndATextRowIsNot) {
  EXPECT_EQ(proposal_->NextFreeRow(), 0);
  EXPECT_EQ(rows_.Single()[0].KommNr, KeyOf(kNo));
  EXPECT_EQ(proposal_->NextFreeRow(), 0);
  // Kind "T" is enough to make the row count as used, even without an article or quantity. The
  // next call therefore adds row 1, filled with project and customer.
  rows_.Single()[0].Kennung = QStringLiteral("T");
  EXPECT_EQ(proposal_->NextFreeRow(), 1);
  EXPECT_EQ(rows_.Single()[1].KommNr, QLatin1String(kNo));
  EXPECT_EQ(rows_.Single()[1].DebNr, QStringLiteral("10001"));
  // A quantity alone also marks a row as used, which leads to row 2.
  rows_.Single()[1].BMenge = 1;
  EXPECT_EQ(proposal_->NextFreeRow(), 2);
}

TEST_F(OrderProposalTest, AMaterialListIsTakenOverLineByLine) {
  const uint32_t a = MaterialPosition(
      1, "A1", 4,
      {{"LIEFERNR", std::string("70001")}, {"NETTO21", 2.5}, {"POSBEZ1", std::string("Kabel")}});
  const uint32_t b = MaterialPosition(2, "A2", 2, {{"LIEFERNR", std::string("70002")}});
  // The list is built from the positions linked to the project, so without this step it would find
  // neither of the two.
  Link(project_, {a, b});
  // GetDirect reads the record at the position set just before. BuildMaterialList starts from the
  // project that is current in fkt_.
  fkt_->SetPosition(project_);
  ASSERT_EQ(fkt_->GetDirect(), 0);
  search::TMatListe list;
  ASSERT_TRUE(list.BuildMaterialList(controll_, *fkt_, *pos_, *pma_, {}));
  ASSERT_EQ(list.Rows().size(), 2u);
  // The list has two lines and one is passed, so exactly one row may appear. It has to match a row
  // taken directly from the position: 4 pieces at 2.5 give 10.
  EXPECT_EQ(proposal_->TakeMaterialList({list.Rows()[0]}), 1);
  ASSERT_EQ(rows_.Count(), 1);
  const TOrderRow& row = rows_.Single()[0];
  EXPECT_EQ(row.ArtikelNr, QStringLiteral("A1"));
  EXPECT_EQ(row.LieferantNr, QStringLiteral("70001"));
  EXPECT_EQ(row.SE, QStringLiteral("E"));
  EXPECT_EQ(row.KZ, QStringLiteral("P"));
  EXPECT_EQ(row.Bez, QStringLiteral("Kabel"));
  EXPECT_EQ(row.AMenge, 4);
  EXPECT_EQ(row.BMenge, 4);
  EXPECT_EQ(row.Rueckstand, 4);
  EXPECT_DOUBLE_EQ(row.EPreis, 2.5);
  EXPECT_DOUBLE_EQ(row.GPreis, 10);
  EXPECT_EQ(row.bestellen, 1);
  EXPECT_EQ(rows_.Collected().size(), 1u);
}

// Carries a large order through the whole path: taking the positions, saving them and loading them
// again. The last article is checked as well as the count, so a list cut short or out of order
// would show.
TEST_F(OrderProposalTest, FifteenHundredPositionsAreTakenAndSavedWhole) {
  constexpr int kCount = 1500;
  std::vector<uint32_t> chosen;
  for (int n = 1; n <= kCount; ++n)
    chosen.push_back(MaterialPosition(n, "A" + std::to_string(n), 1,
                                      {{"LIEFERNR", std::string("70001")}, {"NETTO21", 1.0}}));
  std::vector<std::pair<int, int>> progress;
  proposal_->Progress = [&](int done, int total) { progress.emplace_back(done, total); };
  ASSERT_EQ(proposal_->TakeProjectPositions(Chosen(chosen)), kCount);
  // One report per position plus a closing one. The report at index 1499 is (1500, 1500), and the
  // last is (0, 1500), which sets the display back. The size is asserted first because the next
  // lines index into the list.
  ASSERT_EQ(progress.size(), size_t(kCount + 1));
  EXPECT_EQ(progress[kCount - 1], std::make_pair(kCount, kCount));
  EXPECT_EQ(progress.back(), std::make_pair(0, kCount));
  EXPECT_EQ(rows_.Single().back().ArtikelNr, QStringLiteral("A1500"));
  // Each position has an article of its own, so nothing is merged and both lists hold 1500 rows.
  EXPECT_EQ(rows_.Collected().size(), size_t(kCount));

  auto heads = Opened(kTableOrderHead, "BKO_Table");
  auto check = Opened(kTableOrderHead, "BKO_Table");
  auto positions = Opened(kTableOrderPosition, "BPO_Table");
  // Saving works on three views: two on the order heads and one on the positions.
  purchase::TOrderSave save({*heads, *check, *positions}, *messages_);
  purchase::TOrderSaveInput input;
  input.number = QStringLiteral("00/0001");
  input.supplier = QStringLiteral("70001");
  input.created = QDate(2025, 3, 3);
  input.deadline = QDate(2025, 3, 10);
  input.clerk = QStringLiteral("Meier");
  input.rates = {19, 7, 0, 0, 0};
  heads->Clear();
  // The new head is prepared in the buffer of heads before Save is called, starting from a cleared
  // record.
  heads->SetFieldValue("LiefNr", std::string("70001"));
  ASSERT_TRUE(save.Save(input, rows_).saved) << AllMessages().toStdString();
  // A separate set of rows, so the comparison sees what was read from the file and not what rows_
  // still holds.
  TOrderRows loaded;
  ASSERT_EQ(purchase::LoadOrderPositions(*positions, input.number, loaded), 0);
  ASSERT_EQ(loaded.Count(), kCount);
  EXPECT_EQ(loaded.Single().back().ArtikelNr, QStringLiteral("A1500"));
}

}  // namespace
