// The reconciliation of stored positions with the master data on the real engine's files: the
// costs a position of each kind takes, the parts list's rows and sums, the wage rate weighted by
// the rows' times, the copy with both switches off, the lines for missing catalogue records and
// for writes that failed.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "calc/tests/ReconcileFixture.h"

using namespace std::string_literals;

namespace reconcile_test {
namespace {

// The project's offer wage rate on level 1 (the fixture's project).
constexpr double kOfferWage = 50;

// A test stores catalogue records, rows and a position, calls Reconcile or ReconcileWith, and then
// checks the view's buffer with Number and the file with StoredPosition and StoredRow. The two are
// checked apart because some positions are changed in the buffer only, while others are written as
// well.
class ReconcileTest : public ReconcileFixture {
 protected:
  // The prices these records lead to: service L100 gives 3, 4, 5 and 6 for cost kinds 2 to 5,
  // material KAB 10 / 2 = 5, equipment BAG 61, external work FR1 7.5, and the wage types 40 (MONT)
  // and 28 (HELF). L100 sets no wage price here. The expected sums in the tests below are built on
  // these numbers, so a change here changes them too.
  void AddCatalogue() {
    Insert(
        *lei_,
        {{"L_Konto", "L100"s}, {"Netto2", 3.0}, {"Netto3", 4.0}, {"Netto4", 5.0}, {"Netto5", 6.0}});
    Insert(*mat_, {{"M_Konto", "KAB"s}, {"Einkauf", 10.0}, {"KalkFaktor", 2.0}});
    Insert(*ger_, {{"G_Konto", "BAG"s}, {"StdSatz", 61.0}});
    Insert(*frm_, {{"F_Konto", "FR1"s}, {"Preis", 7.5}});
    Insert(*lha_, {{"Konto", "MONT"s}, {"Gesamt", 40.0}});
    Insert(*lha_, {{"Konto", "HELF"s}, {"Gesamt", 28.0}});
  }
};

// ---- Positions without a parts list

TEST_F(ReconcileTest, PositionsTakeTheirCostFromTheMasterData) {
  // KAB has no price unit, so its cost is purchase price over factor, 10 / 2 = 5, whichever way
  // Mit_PreisEinh stands in its cases.
  Insert(*mat_, {{"M_Konto", "KAB"s}, {"Einkauf", 10.0}, {"KalkFaktor", 2.0}});
  Insert(*mat_, {{"M_Konto", "NULLF"s}, {"Einkauf", 10.0}});  // KalkFaktor 0 counts 1
  // The price of 250 holds for 100 units: 2.5 each when Mit_PreisEinh is on, the full 250 when it
  // is off.
  Insert(*mat_, {{"M_Konto", "ROLLE"s}, {"Einkauf", 250.0}, {"PreisEinheit", 100.0}});
  // 10 + 50 * (quote - 150) / 100 / 100 per price unit 100: the project's quote 250, not DEL1.
  Insert(*mat_, {{"M_Konto", "CU"s},
                 {"Einkauf", 10.0},
                 {"PreisEinheit", 100.0},
                 {"Werks_Gewicht2", 50.0},
                 {"Werks_Basis2", 150.0},
                 {"Werks_PreisEinh2", 100.0}});
  Insert(*ger_, {{"G_Konto", "BAG"s}, {"StdSatz", 61.0}});
  Insert(*frm_, {{"F_Konto", "FR1"s}, {"Preis", 7.5}});
  Insert(*lha_, {{"Konto", "MONT"s}, {"Gesamt", 44.5}});
  struct Case {
    const char* kennung;
    const char* konto;
    bool mitPreisEinh, geraetMin, kupferinkl;
    int level;
    const char* field;
    double expected;
  };
  // The field names end in the level, and so do the expected results: level 2 writes NETTO22 or
  // STDLOHN2, level 3 NETTO43. The settings are set anew for each case, so no case depends on the
  // one before.
  const Case cases[] = {
      {"M", "KAB", false, false, false, 1, "NETTO21", 5},  // KalkEK / KalkFaktor
      {"M", "NULLF", false, false, false, 1, "NETTO21", 10},
      {"M", "ROLLE", true, false, false, 1, "NETTO21", 2.5},  // per price unit
      {"M", "ROLLE", false, false, false, 1, "NETTO21", 250},
      {"M", "CU", true, false, true, 1, "NETTO21", 0.6},
      {"M", "KAB", false, false, false, 2, "NETTO22", 5},
      {"G", "BAG", false, false, false, 1, "NETTO41", 61},
      {"G", "BAG", false, true, false, 1, "NETTO41", 1.02},  // 61 / 60, 2 decimals
      {"G", "BAG", false, true, false, 3, "NETTO43", 1.02},
      {"F", "FR1", false, false, false, 1, "NETTO31", 7.5},
      {"L", "MONT", false, false, false, 1, "STDLOHN1", 44.5},
      {"L", "MONT", false, false, false, 2, "STDLOHN2", 44.5},
  };
  int n = 0;
  for (const Case& c : cases) {
    settings_.Mit_PreisEinh = c.mitPreisEinh;
    settings_.Geraet_Min = c.geraetMin;
    settings_.Kupferinkl = c.kupferinkl;
    // A quote that must lose against the project's 250. With 250 the metal adds 50 * (250 - 150) /
    // 100 = 50, so CU costs 60 / 100 = 0.6; with 450 it would be 160 / 100 = 1.6.
    settings_.DEL1 = 450;
    // A number of its own for each case keeps the stored positions from sharing a key.
    const std::string posNr = std::to_string(++n);
    // 99 is no expected result, so it tells both sides apart: the buffer has to lose it and the
    // stored record has to keep it.
    AddPosition("4711", posNr.c_str(), c.kennung, c.konto, {{c.field, 99.0}});
    EXPECT_TRUE(Reconcile(true, true, c.level).isEmpty());
    EXPECT_NEAR(Number(*pos_, c.field), c.expected, 1e-9) << c.kennung << " " << c.konto;
    // A position without a parts list is written into the buffer only: the caller posts it.
    EXPECT_NEAR(StoredPosition("4711", posNr.c_str(), c.field), 99, 1e-9) << c.konto;
  }
}

TEST_F(ReconcileTest, MissingCatalogueRecordsGiveOneLineEachAndLeaveTheCost) {
  struct Case {
    const char* kennung;
    const char* konto;
    const char* line;
  };
  // The line names the kind of record looked for, the project and position number, and the account
  // without the blanks around it: " WEG " is reported as "WEG".
  const Case cases[] = {
      {"M", " WEG ", "- Kommnr./Pos. 4711/1: Material \"WEG\" existiert nicht in den Stammdaten."},
      {"G", "WEG", "- Kommnr./Pos. 4711/2: Gerät \"WEG\" existiert nicht in den Stammdaten."},
      {"F", "WEG",
       "- Kommnr./Pos. 4711/3: Fremdleistung \"WEG\" existiert nicht in den Stammdaten."},
      {"L", "WEG", "- Kommnr./Pos. 4711/4: Lohnart \"WEG\" existiert nicht in den Stammdaten."},
      {"S", "WEG",
       "- Kommnr./Pos. 4711/5: Leistung ohne Sütckliste \"WEG\" existiert nicht in den "
       "Stammdaten."},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string posNr = std::to_string(++n);
    // The four cost fields start at 9, so the loop below also notices a cost that was cleared or
    // written under the wrong kind.
    AddPosition("4711", posNr.c_str(), c.kennung, c.konto,
                {{"NETTO21", 9.0}, {"NETTO31", 9.0}, {"NETTO41", 9.0}, {"STDLOHN1", 9.0}});
    EXPECT_EQ(Reconcile(true, true), QStringList{QString::fromUtf8(c.line)});
    for (const char* field : {"NETTO21", "NETTO31", "NETTO41", "STDLOHN1"})
      EXPECT_NEAR(Number(*pos_, field), 9, 1e-9) << c.kennung << " " << field;
  }
}

// Guards against judging a kind by its first letter. "MM" would then be material KAB with cost 10,
// and with both switches off it would take the project's wage rate of 50; the 9s show that neither
// happens. The empty kind is the other end of the same rule.
TEST_F(ReconcileTest, CostKindLettersOtherThanOneCharacterAreLeftAlone) {
  Insert(*mat_, {{"M_Konto", "KAB"s}, {"Einkauf", 10.0}});
  auto wide = View("PosWide_Test");
  Insert(*wide, {{"KOMMNR", Left("4711", 10)},
                 {"POSNR", Key("1", 10)},
                 {"KENNUNG", "MM"s},
                 {"POS_KONTO", "KAB"s},
                 {"NETTO21", 9.0},
                 {"STDLOHN1", 9.0},
                 {"ZEIT11", 60.0}});
  AddPosition("4711", "2", "", "KAB", {{"NETTO21", 9.0}, {"STDLOHN1", 9.0}});
  for (TVAccess* view : {wide.get(), pos_.get()}) {
    for (bool on : {true, false}) {
      calc::ReconcileViews views = Views();
      // Source and target are the same view here, so the position is not treated as a copy of
      // another one.
      views.pos = views.sourcePos = view;
      EXPECT_TRUE(ReconcileWith(views, "4711", "01", "1", "1", on, on).isEmpty());
      EXPECT_NEAR(Number(*view, "NETTO21"), 9, 1e-9) << view->FieldText("KENNUNG");
      EXPECT_NEAR(Number(*view, "STDLOHN1"), 9, 1e-9) << view->FieldText("KENNUNG");
    }
  }
}

// ---- Parts lists with both switches on

TEST_F(ReconcileTest, PartsListRowsArePricedSummedAndPosted) {
  // One row for each kind plus a second wage row, so that each cost sum draws on known rows. The
  // rows are stored without catalogue prices; those have to be filled in before the sums are
  // built.
  AddCatalogue();
  AddPosition("4711", "20", "X", "", {{"ZEIT11", 33.0}, {"STDLOHN1", 1.0}, {"NETTO21", 1.0}});
  // Rows of the neighbouring numbers 19 and 21 mark the limits of the list. Their quantity of 100
  // would add 500 to the material cost if reading started too early or ran on too far.
  AddRow("4711", "19", 1, "M", "KAB", {{"Menge1", 100.0}, {"Fakt1", 1.0}});  // the position before
  // The service's prices count in four cost kinds at once, with quantity 2: 6, 8, 10 and 12. Its
  // wage price of 0.5 comes from the row itself, and its 30 minutes enter the time sum as they
  // are, not doubled by the quantity.
  AddRow("4711", "20", 1, "S", "L100",
         {{"Menge1", 2.0}, {"Fakt1", 1.0}, {"Zeit1", 30.0}, {"Preis1_1", 0.5}});
  AddRow("4711", "20", 2, "M", "KAB", {{"Menge1", 4.0}, {"Fakt1", 1.5}});
  AddRow("4711", "20", 3, "G", "BAG", {{"Menge1", 2.0}, {"Fakt1", 1.0}});
  // Row 4 does not exist. The list must be read on to the last row of the position and not stop at
  // the first missing number.
  AddRow("4711", "20", 5, "F", "FR1", {{"Menge1", 3.0}, {"Fakt1", 1.0}});  // after a gap
  // For wage rows Menge1 is the time, and it is the weight of their rate in the wage rate of the
  // position.
  AddRow("4711", "20", 6, "L", "MONT", {{"Menge1", 2.0}});
  AddRow("4711", "20", 7, "L", "HELF", {{"Menge1", 1.0}});
  AddRow("4711", "21", 1, "M", "KAB", {{"Menge1", 100.0}, {"Fakt1", 1.0}});  // the next one
  // Without this setting the position would take the project's wage rate instead of the weighted
  // one.
  settings_.StlPreis_in_Pos = true;

  EXPECT_TRUE(Reconcile(true, true).isEmpty());

  // The rows' prices come from the catalogues and are stored.
  EXPECT_NEAR(StoredRow("4711", "20", 1, "Preis2_1"), 3, 1e-9);
  EXPECT_NEAR(StoredRow("4711", "20", 1, "Preis5_1"), 6, 1e-9);
  EXPECT_NEAR(StoredRow("4711", "20", 2, "Preis2_1"), 5, 1e-9);
  EXPECT_NEAR(StoredRow("4711", "20", 3, "Preis4_1"), 61, 1e-9);
  EXPECT_NEAR(StoredRow("4711", "20", 5, "Preis3_1"), 7.5, 1e-9);
  EXPECT_NEAR(StoredRow("4711", "20", 6, "Preis1_1"), 40, 1e-9);
  EXPECT_NEAR(StoredRow("4711", "20", 7, "Preis1_1"), 28, 1e-9);
  // The rows of the neighbours are not only left out of the sums, they are not priced either.
  EXPECT_NEAR(StoredRow("4711", "19", 1, "Preis2_1"), 0, 1e-9);
  EXPECT_NEAR(StoredRow("4711", "21", 1, "Preis2_1"), 0, 1e-9);

  // The sums of price x quantity x factor by kind, and the wage weighted by the rows' times:
  // (0,5 x 30 + 2 x 40 + 1 x 28) / (30 + 2 + 1).
  struct Expect {
    const char* field;
    double value;
  };
  // Material is 2 * 3 + 4 * 1.5 * 5 = 36, external work 2 * 4 + 3 * 7.5 = 30.5, equipment 2 * 5 +
  // 2 * 61 = 132. The wage rate is 123 / 33, about 3.73.
  const Expect expected[] = {{"NETTO21", 6 + 30}, {"NETTO31", 8 + 22.5}, {"NETTO41", 10 + 122},
                             {"NETTO51", 12},     {"ZEIT11", 33},        {"STDLOHN1", 123.0 / 33}};
  for (const Expect& e : expected) {
    EXPECT_NEAR(Number(*pos_, e.field), e.value, 1e-9) << e.field;
    EXPECT_NEAR(StoredPosition("4711", "20", e.field), e.value, 1e-9) << e.field;
  }
}

TEST_F(ReconcileTest, TheWageRateOfTheWageRows) {
  AddCatalogue();
  struct Case {
    bool stlPreisInPos;
    double montTime, helfTime;
    double expected;
  };
  // The weighted rates are 108 / 3 = 36 and 84 / 3 = 28. When the times add up to 0 there is
  // nothing to divide by, so the project's rate of 50 steps in.
  const Case cases[] = {
      {true, 2, 1, (2 * 40 + 1 * 28) / 3.0},  // weighted by the rows' times
      {true, 0, 3, 28},
      {false, 2, 1, kOfferWage},  // the project's rate when the rows' rate is not wanted
      {true, 0, 0, kOfferWage},   // rows without time
  };
  int n = 0;
  for (const Case& c : cases) {
    settings_.StlPreis_in_Pos = c.stlPreisInPos;
    const std::string posNr = std::to_string(++n);
    AddRow("4711", posNr.c_str(), 1, "L", "MONT", {{"Menge1", c.montTime}});
    AddRow("4711", posNr.c_str(), 2, "L", "HELF", {{"Menge1", c.helfTime}});
    // The position is a service, yet NETTO21 must stay 9 and not become L100's 3: as soon as rows
    // exist, they and not the service record decide the costs.
    AddPosition("4711", posNr.c_str(), "S", "L100", {{"STDLOHN1", 1.0}, {"NETTO21", 9.0}});
    EXPECT_TRUE(Reconcile(true, true).isEmpty());
    EXPECT_NEAR(StoredPosition("4711", posNr.c_str(), "STDLOHN1"), c.expected, 1e-9) << n;
    // No row of another kind: the other costs stay.
    EXPECT_NEAR(StoredPosition("4711", posNr.c_str(), "NETTO21"), 9, 1e-9) << n;
  }
}

// The counterpart to the service with rows: with no row under its number it takes the four costs
// from the service record. Unlike the positions priced straight from material, equipment or wage
// records, it is also written to the file, which is why the stored values are checked.
TEST_F(ReconcileTest, AServiceWithoutRowsTakesTheServicesCostsAndIsPosted) {
  AddCatalogue();
  // Belongs to the next number; if it were taken for a row of position 30, the costs would come
  // from it instead of from L100.
  AddRow("4711", "31", 1, "M", "KAB", {{"Menge1", 1.0}, {"Fakt1", 1.0}});  // another position's
  AddPosition("4711", "30", "S", "L100", {{"STDLOHN1", 44.0}, {"NETTO11", 7.0}});
  EXPECT_TRUE(Reconcile(true, true).isEmpty());
  const std::pair<const char*, double> expected[] = {
      {"NETTO21", 3},  {"NETTO31", 4}, {"NETTO41", 5},
      {"NETTO51", 6},  {"NETTO11", 7},  // the wage cost is left to the total
      {"STDLOHN1", 44}};
  for (const auto& [field, value] : expected)
    EXPECT_NEAR(StoredPosition("4711", "30", field), value, 1e-9) << field;
}

TEST_F(ReconcileTest, MissingRowRecordsGiveOneLineEachAndCountTheirStoredPrice) {
  AddCatalogue();
  AddPosition("4711", "40", "X", "", {{"STDLOHN1", 9.0}, {"NETTO41", 9.0}, {"NETTO31", 9.0}});
  // Its stored price of 100 is large on purpose: counted by mistake, it would lift the material
  // cost from 7.5 to 107.5.
  AddRow("4711", "40", 1, "S", "WEG1", {{"Menge1", 1.0}, {"Fakt1", 1.0}, {"Preis2_1", 100.0}});
  AddRow("4711", "40", 2, "M", "KAB", {{"Menge1", 1.0}, {"Fakt1", 1.0}});
  AddRow("4711", "40", 3, "M", "WEG2", {{"Menge1", 2.0}, {"Fakt1", 1.0}, {"Preis2_1", 1.25}});
  AddRow("4711", "40", 4, "G", "WEG3", {{"Menge1", 1.0}, {"Fakt1", 1.0}, {"Preis4_1", 3.0}});
  AddRow("4711", "40", 5, "F", " WEG4", {{"Menge1", 1.0}, {"Fakt1", 1.0}, {"Preis3_1", 3.0}});
  AddRow("4711", "40", 6, "L", "WEG5", {{"Menge1", 2.0}, {"Preis1_1", 30.0}});
  // The lines follow the order of the rows, and a missing record does not stop the rows after it
  // from being read.
  EXPECT_EQ(
      Reconcile(true, true),
      (QStringList{
          "- Kommnr./Pos. 4711/40: Stck.-Leistung \"WEG1\" existiert nicht in den Stammdaten.",
          "- Kommnr./Pos. 4711/40: Stck.-Material \"WEG2\" existiert nicht in den Stammdaten.",
          QString::fromUtf8("- Kommnr./Pos. 4711/40: Stck.-Gerät \"WEG3\" existiert nicht in den "
                            "Stammdaten."),
          "- Kommnr./Pos. 4711/40: Stck.-Fremdleistung \"WEG4\" existiert nicht in den "
          "Stammdaten.",
          "- Kommnr./Pos. 4711/40: Stck.-Lohnart \"WEG5\" existiert nicht in den "
          "Stammdaten."}));
  // The missing material's stored price counts beside the one found; a missing service counts
  // nothing; kinds with no row found keep their cost; the missing wage row is no wage row.
  EXPECT_NEAR(StoredPosition("4711", "40", "NETTO21"), 5 + 2 * 1.25, 1e-9);
  // Equipment and external work had only missing records, so their stored row prices of 3 do not
  // replace the 9. Material differs because row 2 was found, and then the old price of row 3
  // counts too.
  EXPECT_NEAR(StoredPosition("4711", "40", "NETTO41"), 9, 1e-9);
  EXPECT_NEAR(StoredPosition("4711", "40", "NETTO31"), 9, 1e-9);
  // With both switches on, the wage rate changes only when a wage row was found. The single one is
  // missing, so the position keeps 9 and takes neither the row's 30 nor the project's 50.
  EXPECT_NEAR(StoredPosition("4711", "40", "STDLOHN1"), 9, 1e-9);
  EXPECT_NEAR(StoredRow("4711", "40", 3, "Preis2_1"), 1.25, 1e-9);
  EXPECT_NEAR(StoredRow("4711", "40", 6, "Preis1_1"), 30, 1e-9);
}

// ---- Copies: the rows go to the target project

TEST_F(ReconcileTest, TakingPricesIntoACopyInsertsTheRowsUnderTheCopysProject) {
  AddCatalogue();
  AddRow("4711", "50", 1, "M", "KAB", {{"Menge1", 1.0}, {"Fakt1", 1.0}, {"Preis2_1", 1.0}});
  AddRow("4711", "50", 2, "G", "BAG", {{"Menge1", 1.0}, {"Fakt1", 1.0}, {"Preis4_1", 1.0}});
  AddPosition("4711", "50", "X", "");
  // The original needs a view of its own, because pos_ moves on to the copy under project 4712 and
  // the rows are looked up by the source position.
  auto source = View("POS_Table");
  SetPositionKey(*source, "4711", "50");
  ASSERT_EQ(source->GetEqual(), 0);
  AddPosition("4712", "50", "X", "");
  calc::ReconcileViews views = Views();
  views.sourcePos = source.get();
  // Prices on and the second switch off: the rows are read under the source, priced from the
  // catalogues and inserted under the key of the target.
  EXPECT_TRUE(ReconcileWith(views, {}, {}, {}, {}, true, false).isEmpty());
  EXPECT_NEAR(StoredRow("4712", "50", 1, "Preis2_1"), 5, 1e-9);
  EXPECT_NEAR(StoredRow("4712", "50", 2, "Preis4_1"), 61, 1e-9);
  // The original's rows keep their old price of 1, and its position stays without equipment cost;
  // only the copy is priced.
  EXPECT_NEAR(StoredRow("4711", "50", 1, "Preis2_1"), 1, 1e-9);
  EXPECT_NEAR(StoredRow("4711", "50", 2, "Preis4_1"), 1, 1e-9);
  EXPECT_NEAR(StoredPosition("4712", "50", "NETTO41"), 61, 1e-9);
  EXPECT_NEAR(StoredPosition("4711", "50", "NETTO41"), 0, 1e-9);
}

// ---- Both switches off: a copied position keeps its prices

TEST_F(ReconcileTest, BothSwitchesOffKeepThePricesAndTakeTheProjectsWageRate) {
  // The rate of 99 must not turn up anywhere below: with both switches off a wage position keeps
  // its own 40.
  Insert(*lha_, {{"Konto", "MONT"s}, {"Gesamt", 99.0}});
  struct Case {
    const char* kennung;
    double zeit;
    double stdLohn, netto11;  // expected
  };
  // Kinds M, G and F change their hourly rate to 50 and keep the wage cost. Kind L does the
  // reverse: 46 / 60 per minute gives 46 for 60 minutes, 69 for 90 and 0 for none. Kind T changes
  // in neither.
  const Case cases[] = {
      {"M", 60, kOfferWage, 1},
      {"G", 60, kOfferWage, 1},
      {"F", 60, kOfferWage, 1},
      // The wage kind keeps its hourly cost; its wage cost is (40 + 4 + 2) / 60 per minute.
      {"L", 60, 40, 46},
      {"L", 90, 40, 69},
      {"L", 0, 40, 0},
      {"T", 60, 40, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string posNr = std::to_string(++n);
    // The copy exists in the buffer only, so the call has to work without a stored position.
    pos_->Clear();
    SetPositionKey(*pos_, "4712", posNr.c_str());  // the copy, not stored yet
    Put(*pos_, {{"KENNUNG", std::string(c.kennung)},
                {"POS_KONTO", "MONT"s},
                {"STDLOHN1", 40.0},
                {"NETTO11", 1.0},
                {"NETTO21", 9.0},
                {"ZEIT11", c.zeit}});
    EXPECT_TRUE(ReconcileWith(Views(), "4712", "01", "1", posNr.c_str(), false, false).isEmpty());
    EXPECT_NEAR(Number(*pos_, "STDLOHN1"), c.stdLohn, 1e-9) << c.kennung << c.zeit;
    EXPECT_NEAR(Number(*pos_, "NETTO11"), c.netto11, 1e-9) << c.kennung << c.zeit;
    EXPECT_NEAR(Number(*pos_, "NETTO21"), 9, 1e-9) << c.kennung;
  }
}

TEST_F(ReconcileTest, BothSwitchesOffReadTheRowsOfTheNumbersGivenAndWriteNothing) {
  AddCatalogue();
  // The stored prices differ from the catalogue's on purpose (9 against 5, 30 against 40, 15
  // against 28), so a result shows which of the two was used.
  AddRow("4711", "60", 1, "M", "KAB", {{"Menge1", 2.0}, {"Fakt1", 1.0}, {"Preis2_1", 9.0}});
  AddRow("4711", "61", 1, "M", "KAB", {{"Menge1", 2.0}, {"Fakt1", 1.0}, {"Preis2_1", 9.0}});
  AddRow("4711", "61", 2, "L", "MONT", {{"Menge1", 2.0}, {"Preis1_1", 30.0}});
  AddRow("4711", "61", 3, "L", "HELF", {{"Menge1", 1.0}, {"Preis1_1", 15.0}});
  settings_.StlPreis_in_Pos = true;
  struct Case {
    const char* posNr;
    double stdLohn;
  };
  // A material-only list takes the project's rate; wage rows their stored prices, weighted.
  const Case cases[] = {{"60", kOfferWage}, {"61", 25}};
  for (const Case& c : cases) {
    pos_->Clear();
    SetPositionKey(*pos_, "4799", "70");  // the copy under another project and number
    Put(*pos_, {{"KENNUNG", "X"s}, {"NETTO21", 99.0}, {"STDLOHN1", 1.0}, {"ZEIT11", 12.0}});
    // The rows are looked up under the number passed in, 4711 with 60 or 61, and not under the key
    // 4799/70 in the buffer, which has no rows.
    EXPECT_TRUE(ReconcileWith(Views(), "4711", "01", "1", c.posNr, false, false).isEmpty());
    EXPECT_NEAR(Number(*pos_, "NETTO21"), 99, 1e-9) << c.posNr;
    EXPECT_NEAR(Number(*pos_, "STDLOHN1"), c.stdLohn, 1e-9) << c.posNr;
    EXPECT_NEAR(Number(*pos_, "ZEIT11"), 12, 1e-9) << c.posNr;
    EXPECT_NEAR(StoredRow("4711", c.posNr, 1, "Preis2_1"), 9, 1e-9) << c.posNr;
  }
  EXPECT_NEAR(StoredRow("4711", "61", 2, "Preis1_1"), 30, 1e-9);
  auto target = View("PMA_Table");
  // Nothing was inserted for the copy: copying the rows is not part of this call.
  EXPECT_FALSE(ReadRow("4799", "70", 1, *target));
}

// ---- Writes that fail

TEST_F(ReconcileTest, FailedWritesAreReportedAndTheWorkGoesOn) {
  AddCatalogue();
  AddRow("4711", "80", 1, "M", "KAB", {{"Menge1", 1.0}, {"Fakt1", 1.0}});
  AddRow("4711", "80", 2, "G", "BAG", {{"Menge1", 1.0}, {"Fakt1", 1.0}});
  AddPosition("4711", "80", "X", "", {{"NETTO41", 9.0}});
  // Inserting the rows under the same position meets the rows already there.
  EXPECT_EQ(Reconcile(true, false),
            (QStringList{"- Kommnr./Pos. 4711/80: nicht gespeichert (Status 5).",
                         "- Kommnr./Pos. 4711/80: nicht gespeichert (Status 5)."}));
  EXPECT_NEAR(StoredPosition("4711", "80", "NETTO21"), 5, 1e-9);
  EXPECT_NEAR(StoredPosition("4711", "80", "NETTO41"), 61, 1e-9);

  // A position the view does not stand on cannot be updated; its rows are.
  AddPosition("4711", "81", "X", "", {{"NETTO41", 9.0}});
  AddRow("4711", "81", 1, "G", "BAG", {{"Menge1", 1.0}, {"Fakt1", 1.0}});
  auto unread = View("POS_Table");
  // Only fills the key fields; without a read the view has no current record, though the rows can
  // still be found by that key.
  SetPositionKey(*unread, "4711", "81");
  Put(*unread, {{"KENNUNG", "X"s}});
  calc::ReconcileViews views = Views();
  views.pos = views.sourcePos = unread.get();
  const QStringList messages = ReconcileWith(views, {}, {}, {}, {}, true, true);
  // Status 8: no current record to update.
  EXPECT_EQ(messages, QStringList{"- Kommnr./Pos. 4711/81: nicht gespeichert (Status 8)."});
  // Three places, three outcomes: the buffer has the new cost, the stored position keeps 9, and
  // the row was written before the position failed.
  EXPECT_NEAR(Number(*unread, "NETTO41"), 61, 1e-9);
  EXPECT_NEAR(StoredPosition("4711", "81", "NETTO41"), 9, 1e-9);
  EXPECT_NEAR(StoredRow("4711", "81", 1, "Preis4_1"), 61, 1e-9);
}

// ---- One position on all levels with the catalogue records read once

TEST_F(ReconcileTest, LevelsSharingTheirCatalogueReadsGiveWhatEachLevelReadingGives) {
  AddCatalogue();
  Insert(*mat_, {{"M_Konto", "CU"s},
                 {"Einkauf", 10.0},
                 {"KalkFaktor", 2.0},
                 {"Werks_Gewicht2", 50.0},
                 {"Werks_Basis2", 150.0},
                 {"Werks_PreisEinh2", 100.0}});
  settings_.Kupferinkl = true;
  settings_.StlPreis_in_Pos = true;
  // Quantity and factor differ on each level, so a value taken from the wrong level changes the
  // sums.
  const Values row = {{"Menge1", 2.0}, {"Menge2", 3.0}, {"Menge3", 4.0},
                      {"Fakt1", 1.0},  {"Fakt2", 1.5},  {"Fakt3", 2.0}};
  // Without and with shared reads: a parts list naming one material twice and a missing one,
  // and a material whose calculated price the engine writes into the catalogue's buffer.
  const char* numbers[2][2] = {{"90", "92"}, {"91", "93"}};
  QStringList lines[2];
  for (int shared = 0; shared < 2; ++shared) {
    const char* list = numbers[shared][0];
    AddRow("4711", list, 1, "M", "CU", row);
    AddRow("4711", list, 2, "M", "CU", row);
    AddRow("4711", list, 3, "M", "WEG", row);
    AddRow("4711", list, 4, "G", "BAG", row);
    AddRow("4711", list, 5, "L", "MONT", row);
    for (const char* posNr : numbers[shared]) {
      AddPosition("4711", posNr, posNr == list ? "X" : "M", "CU");
      // Made anew for each position and declared outside the level loop, so it lives through the
      // three levels that share it.
      calc::CatalogueReads reads;
      calc::ReconcileViews views = Views();
      // The shared run must not take a price already worked out in the buffer for the purchase
      // price and work on it again, neither for the second CU row nor on the next level.
      if (shared) views.reads = &reads;
      for (int level = 1; level <= 3; ++level)
        lines[shared] += ReconcileWith(views, {}, {}, {}, {}, true, true, level);
      // The material position is changed in the buffer only, so its three levels are written here
      // in one go.
      ASSERT_EQ(pos_->Update(), 0) << posNr;
    }
    // The lines name the position, 90 or 91; a common name makes the two runs comparable.
    lines[shared].replaceInStrings("4711/" + QString(numbers[shared][0]) + ":", "4711/L:");
  }
  EXPECT_EQ(lines[1], lines[0]);
  // A record found missing once is still reported on each level, with shared reads as well, since
  // both lists were just found equal.
  EXPECT_EQ(lines[0].size(), 3);  // the missing material once per level
  for (int level = 1; level <= 3; ++level) {
    for (int k = 1; k <= 5; ++k) {
      const std::string field = "NETTO" + std::to_string(k) + std::to_string(level);
      // Compared exactly and not with a tolerance: both runs are to do the same arithmetic on the
      // same numbers.
      for (int n = 0; n < 2; ++n)
        EXPECT_EQ(StoredPosition("4711", numbers[1][n], field.c_str()),
                  StoredPosition("4711", numbers[0][n], field.c_str()))
            << field << " " << n;
    }
    const std::string wage = "STDLOHN" + std::to_string(level);
    EXPECT_EQ(StoredPosition("4711", "91", wage.c_str()),
              StoredPosition("4711", "90", wage.c_str()));
    for (int r = 1; r <= 5; ++r)
      for (int k = 1; k <= 4; ++k) {
        const std::string price = "Preis" + std::to_string(k) + "_" + std::to_string(level);
        EXPECT_EQ(StoredRow("4711", "91", r, price.c_str()),
                  StoredRow("4711", "90", r, price.c_str()))
            << price << " row " << r;
      }
  }
  // Equal results would also come from two runs that wrote nothing; this makes sure that the
  // material was priced, up to level 3.
  EXPECT_NE(StoredPosition("4711", "93", "NETTO23"), 0);
}

// The level becomes the last digit of field names such as NETTO21, and the tests know the levels 1
// to 3. Both neighbours of that range must throw instead of reaching a field.
TEST_F(ReconcileTest, ALevelOutsideOneToThreeIsRefused) {
  AddPosition("4711", "1", "M", "KAB");
  for (int level : {0, 4}) EXPECT_THROW(Reconcile(true, true, level), std::invalid_argument);
}

}  // namespace
}  // namespace reconcile_test
