// The parts-list engine of services: the calculation of the cost kinds from the entries, the
// filling of entries from each catalogue, the own-share split around an edit of the list, and
// reading, writing and deleting lists in a real parts file.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "BTRVDatabase.h"
#include "DataDirFixture.h"
#include "FieldNumbers.h"
#include "RunViewSpec.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/core/WKLMA_RWK.h"

namespace {

using masterdata::PartEntry;
using masterdata::TWKLMA_RWK;
using masterdata::TWKLMAFirmValues;

// The quantity counts in the unit of the kind: minutes for a wage kind, pieces or the like for the
// others. Fields not set here keep the defaults of PartEntry.
PartEntry Part(const char* kind, double menge, double fakt = 1) {
  PartEntry e;
  e.ST_Art = kind;
  e.Menge1 = menge;
  e.Fakt1 = fakt;
  return e;
}

// The five prices stand for wage, material, outside service, device and other costs, in the order
// in which KalkParts returns its sums. The entry comes in by value, so the caller's own one is not
// altered.
PartEntry WithPrices(PartEntry e, double p1, double p2, double p3, double p4, double p5,
                     double zeit = 0) {
  e.Preis1_1 = p1, e.Preis2_1 = p2, e.Preis3_1 = p3, e.Preis4_1 = p4, e.Preis5_1 = p5;
  e.Zeit1 = zeit;
  return e;
}

// The rate is per hour although the quantity is in minutes: 60 for 30 minutes costs 30.
PartEntry Wage(double rate, double minutes, bool withoutOverheads) {
  PartEntry e = WithPrices(Part("L", minutes), rate, 0, 0, 0, 0);
  e.Ohne_Kalk = withoutOverheads;
  return e;
}

// BM_Lohn 60: 40 + 40 x 25 / 100 + 10.
const TWKLMAFirmValues kFirm{40, 25, 10, false};

// The callback captures the firm values by copy, since the parameter is gone once the engine is
// returned. No material price service is set here; tests that fill material entries add one
// through Services().
TWKLMA_RWK Engine(TWKLMAFirmValues firm) {
  masterdata::TWKLMA_RWKServices s;
  s.FirmValues = [firm] { return firm; };
  s.Messages = &CurrentMessageService();
  return TWKLMA_RWK(s);
}

TEST(WKLMA_RWKKalkParts, CostKindsAndTimeFromTheEntries) {
  struct Case {
    const char* name;
    std::vector<PartEntry> parts;
    std::array<double, 5> netto;
    double zeit;
    bool hasWage;
  };
  // Time multiplies by the quantity but not by the factor: 2 x 5 minutes stay 10, while the
  // material is 2 x 10 x 1.2 = 24. Without a wage price of its own, a material's time is paid at
  // the firm's rate, so 30 minutes at 60 give 30; with one, 3 x 2.5 = 7.5 replaces that. A service
  // likewise takes its wage without the factor, 2 x 5 = 10, and only if it has time. Prices in a
  // slot that a kind does not use, such as the 9 of the device, are ignored.
  const Case cases[] = {
      {"no parts", {}, {0, 0, 0, 0, 0}, 0, false},
      {"two wage kinds without overheads",
       {Wage(60, 30, true), Wage(60, 30, true)},
       {60, 0, 0, 0, 0},
       60,
       true},
      // 60 + 60 x 25 / 100 + 10 = 85 per hour.
      {"wage kind with overheads", {Wage(60, 30, false)}, {42.5, 0, 0, 0, 0}, 30, true},
      {"wage kind without rate or minutes", {Wage(0, 30, true), Wage(60, 0, true)}, {}, 0, false},
      {"material time at the firm's wage rate",
       {WithPrices(Part("M", 3), 0, 0, 0, 0, 0, 10)},
       {30, 0, 0, 0, 0},
       30,
       false},
      {"material with its own wage",
       {WithPrices(Part("M", 3), 2.5, 0, 0, 0, 0, 10)},
       {7.5, 0, 0, 0, 0},
       30,
       false},
      {"factor on the material, not on the time",
       {WithPrices(Part("H", 2, 1.2), 0, 10, 0, 0, 0, 5)},
       {10, 24, 0, 0, 0},
       10,
       false},
      {"service: factor on four kinds, wage from its own price",
       {WithPrices(Part("S", 2, 1.5), 5, 10, 4, 2, 1, 20)},
       {10, 30, 12, 6, 3},
       40,
       false},
      {"service without time adds no wage",
       {WithPrices(Part("S", 2), 5, 1, 0, 0, 0)},
       {0, 2, 0, 0, 0},
       0,
       false},
      // Each entry is rounded on its own: 0.33 twice, not 0.67.
      {"outside service, device, other rounded per entry",
       {WithPrices(Part("F", 1), 0, 0, 0.333, 0, 0), WithPrices(Part("F", 1), 0, 0, 0.333, 0, 0),
        WithPrices(Part("G", 3, 2), 9, 0, 0, 0.125, 0),
        WithPrices(Part("X", 1), 0, 7, 0, 0, 2.345)},
       {0, 0, 0.66, 0.75, 2.35},
       0,
       false},
      {"unknown kinds and empty rows add nothing",
       {WithPrices(Part("Q", 1), 1, 1, 1, 1, 1, 1), WithPrices(Part("", 1), 1, 1, 1, 1, 1, 1)},
       {},
       0,
       false},
  };
  // The entries are laid from the last row, index 198, backwards, so all rows before them are
  // empty. The calculation must not stop at the first empty row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWKLMA_RWK engine = Engine(kFirm);
    // The last row counts too.
    for (size_t i = 0; i < c.parts.size(); ++i) engine.Items()[198 - i] = c.parts[i];
    // The flag and the time start with wrong values, so a result that KalkParts forgets to write
    // fails the check. This matters most for an empty list, where it has nothing to add up.
    bool hasWage = !c.hasWage;
    double zeit = -1;
    std::array<double, 5> netto{};
    engine.KalkParts(hasWage, zeit, netto);
    for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(netto[k], c.netto[k], 1e-9) << "kind " << k + 1;
    EXPECT_NEAR(zeit, c.zeit, 1e-9);
    EXPECT_EQ(hasWage, c.hasWage);
  }
}

// A data directory with the parts file and the catalogues the entries are filled from.
class WKLMA_RWKFiles : public controll_test::DataFilesTest {
 protected:
  // service_ holds only a number in its fields; the fixture inserts no service record. The engine
  // takes the number of the list's owner from these fields.
  void SetUp() override {
    DataFilesTest::SetUp();
    parts_ = Opened(kTableServiceParts, "LMA_Table");
    service_ = Opened(kTableService, "LEI_Table");
    SetService("12");
  }

  // Each call opens another view. A test can so hold a second view on the service table as
  // catalogue, and moving that one does not disturb the number held in service_.
  std::unique_ptr<TVAccess> Opened(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // Clearing first also drops the cost kinds and the time that an earlier step may have left in
  // the service's fields.
  void SetService(const std::string& number) {
    service_->Clear();
    service_->SetFieldValue("L_Konto", number);
  }

  // Inserts a catalogue record of those fields and answers its position.
  static uint32_t Add(TVAccess& view, const std::vector<std::pair<const char*, TFieldValue>>& f) {
    // Starts from an empty record, so a field not listed is not inherited from the record added
    // before. The returned position is what FillParts uses to find the entry again.
    view.Clear();
    for (const auto& [name, value] : f) view.SetFieldValue(name, value);
    EXPECT_EQ(view.Insert(), 0);
    return view.Position();
  }

  // The stored parts of the service: their Naechst and Konto, in key order.
  std::vector<std::pair<int, std::string>> Stored(const std::string& number) {
    // Walks the whole parts file and picks by number, without the engine's own lookup, so records
    // that the engine might overlook are still counted. The service number is compared trimmed,
    // but Konto is returned as stored.
    std::vector<std::pair<int, std::string>> found;
    parts_->Clear();
    // Any status other than 0 ends the walk, the end of the file included. Afterwards parts_ no
    // longer stands on a record of the service, so the engine has to position it itself.
    for (int16_t st = parts_->GetFirst(); st == 0; st = parts_->GetNext())
      if (QString::fromStdString(parts_->FieldText("Pos_konto")).trimmed().toStdString() == number)
        found.emplace_back(int(controll::NumberOf(*parts_, "Naechst")), parts_->FieldText("Konto"));
    return found;
  }

  std::unique_ptr<TVAccess> parts_, service_;
};

TEST_F(WKLMA_RWKFiles, FillPartsTakesEachKindFromItsCatalogue) {
  auto mat = Opened(kTableMaterial, "MAT_Table");
  auto lei = Opened(kTableService, "LEI_Table");
  auto ger = Opened(kTableDevice, "GER_Table");
  auto frm = Opened(kTableOutsideService, "FRM_Table");
  auto lha = Opened(kTableWageKind, "LHA_Table");
  // The record holds the wage price 3 and the time 12 but no material price. That one comes from
  // the MaterialPrice service, 8.5, and both together make the unit price 11.5.
  const uint32_t m = Add(*mat, {{"M_Konto", std::string("4711")},
                                {"Bezeichn", std::string("Kupferrohr 15 mm")},
                                {"Bez2", std::string("hart")},
                                {"Einheit", std::string("m")},
                                {"Mwst", int64_t(1)},
                                {"PreisZeit", 3.0},
                                {"Zeit", 12.0},
                                {"LiefNr", std::string("70001")}});
  // The unit price is the sum of the first five, 20 + 15.5 + 4 + 2 + 1 = 42.5. Netto9 stays out of
  // it and goes into the entry's AkkordPreis.
  const uint32_t s = Add(*lei, {{"L_Konto", std::string("30")},
                                {"Bezeichn", std::string("Heizkörper montieren")},
                                {"Einheit", std::string("Stck")},
                                {"MwSt", int64_t(2)},
                                {"Netto1", 20.0},
                                {"Netto2", 15.5},
                                {"Netto3", 4.0},
                                {"Netto4", 2.0},
                                {"Netto5", 1.0},
                                {"Netto9", 33.0},
                                {"Zeit1", 25.0},
                                {"Tab_Art", std::string("3")}});
  const uint32_t g = Add(*ger, {{"G_Konto", std::string("G1")},
                                {"Bezeichn", std::string("Bohrhammer")},
                                {"Einheit", std::string("Std")},
                                {"StdSatz", 45.0}});
  const uint32_t f = Add(*frm, {{"F_Konto", std::string("F1")},
                                {"Bezeichn", std::string("Kernbohrung")},
                                {"Einheit", std::string("Stck")},
                                {"Preis", 120.0}});
  // Gesamt becomes the hourly rate in all three wage prices of the entry, and K_L_a becomes
  // Ohne_Kalk.
  const uint32_t l = Add(*lha, {{"Konto", std::string("L1")},
                                {"Bezeichn", std::string("Geselle")},
                                {"Gesamt", 48.0},
                                {"K_L_a", true}});

  struct Case {
    const char* name;
    TVAccess* catalogue;
    uint32_t position;
    char kind;
    double quantity;
    bool geraetMin;
    PartEntry expected;  // ST_Art, Konto, Einheit, MwSt, prices, Zeit1, EP, GP
  };
  // Builds only the fields that are compared for every kind. The quantity comes from the case and
  // the factor has to be 1, so neither is an argument.
  auto expect = [](const char* kind, const char* konto, const char* einheit, int mwst,
                   std::array<double, 5> prices, double zeit, double ep, double gp) {
    PartEntry e =
        WithPrices(Part(kind, 0), prices[0], prices[1], prices[2], prices[3], prices[4], zeit);
    e.Konto = konto, e.Einheit = einheit, e.MwSt = mwst, e.EP = ep, e.GP = gp;
    return e;
  };
  // The rate of a device is divided by 60 when the firm counts devices in minutes: 45 / 60 = 0.75,
  // twice that is 1.5. A wage kind always gets the unit "Min.", the VAT code 1 and the time 60,
  // none of which its record supplies; 30 minutes at 48 cost 24. The time 7 for device and outside
  // service is the row's old value, which those kinds leave alone.
  const Case cases[] = {
      {"material", mat.get(), m, 'M', 2, false,
       expect("M", "4711", "m", 1, {3, 8.5, 0, 0, 0}, 12, 11.5, 23)},
      {"service", lei.get(), s, 'S', 2, false,
       expect("S", "30", "Stck", 2, {20, 15.5, 4, 2, 1}, 25, 42.5, 85)},
      {"device per hour", ger.get(), g, 'G', 2, false,
       expect("G", "G1", "Std", 0, {0, 0, 0, 45, 0}, 7, 45, 90)},
      {"device per minute", ger.get(), g, 'G', 2, true,
       expect("G", "G1", "Std", 0, {0, 0, 0, 0.75, 0}, 7, 0.75, 1.5)},
      {"outside service", frm.get(), f, 'F', 1, false,
       expect("F", "F1", "Stck", 0, {0, 0, 120, 0, 0}, 7, 120, 120)},
      {"wage kind", lha.get(), l, 'L', 30, false,
       expect("L", "L1", "Min.", 1, {48, 0, 0, 0, 0}, 60, 48, 24)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWKLMA_RWK engine = Engine({0, 0, 0, c.geraetMin});
    engine.Services().MaterialPrice = [](TVAccess& material) {
      // The price service must receive the material view already standing on the chosen record, as
      // it has no other way to know the article.
      EXPECT_EQ(material.FieldText("M_Konto"), "4711");
      return 8.5;
    };
    // What the row held before: kinds that do not name a field leave it.
    PartEntry& row = engine.Items()[4];
    // Three leftovers with different fates: the time stays unless the kind supplies one, the text
    // is replaced because texts are asked for, and only a service overwrites the Akkord_T_Art.
    row.Zeit1 = 7;
    row.Bez1 = "alt";
    row.Akkord_T_Art = "9";
    // Rows are numbered from 1 here, so row 5 is Items()[4], and the same 5 lands in Naechst.
    ASSERT_TRUE(engine.FillParts(*service_, *c.catalogue, 5, c.kind, c.position, c.quantity, true));
    const PartEntry& e = engine.Items()[4];
    EXPECT_EQ(e.Naechst, 5);
    EXPECT_EQ(e.Pos_konto, "12");
    EXPECT_EQ(e.ST_Art, c.expected.ST_Art);
    EXPECT_EQ(e.Konto, c.expected.Konto);
    EXPECT_EQ(e.Einheit, c.expected.Einheit);
    EXPECT_EQ(e.MwSt, c.expected.MwSt);
    EXPECT_EQ(e.Menge1, c.quantity);
    EXPECT_EQ(e.Fakt1, 1);
    EXPECT_NE(e.Bez1, "alt");
    const double got[] = {e.Preis1_1, e.Preis2_1, e.Preis3_1, e.Preis4_1, e.Preis5_1};
    const double want[] = {c.expected.Preis1_1, c.expected.Preis2_1, c.expected.Preis3_1,
                           c.expected.Preis4_1, c.expected.Preis5_1};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << "price " << k + 1;
    EXPECT_NEAR(e.Zeit1, c.expected.Zeit1, 1e-9);
    EXPECT_NEAR(e.EP, c.expected.EP, 1e-9);
    EXPECT_NEAR(e.GP, c.expected.GP, 1e-9);
    if (c.kind == 'M') {
      EXPECT_EQ(e.Lief1, "70001");
    }
    if (c.kind == 'S') {
      EXPECT_EQ(e.Akkord_T_Art, "3");
      EXPECT_EQ(e.AkkordPreis, 33);
    } else {
      EXPECT_EQ(e.Akkord_T_Art, "9");
    }
    if (c.kind == 'L') {
      EXPECT_EQ(e.Preis1_2, 48);
      EXPECT_EQ(e.Preis1_3, 48);
      EXPECT_TRUE(e.Ohne_Kalk);
    }
  }

  // Without texts the row keeps its own, and a factor it has stays.
  TWKLMA_RWK engine = Engine({});
  engine.Items()[0].Bez1 = "eigener Text";
  engine.Items()[0].Fakt1 = 1.25;
  ASSERT_TRUE(engine.FillParts(*service_, *frm, 1, 'F', f, 2, false));
  EXPECT_EQ(engine.Items()[0].Bez1, "eigener Text");
  EXPECT_EQ(engine.Items()[0].Fakt1, 1.25);
  // 120 x 2 x 1.25 = 300; the factor that was kept enters the total.
  EXPECT_NEAR(engine.Items()[0].GP, 300, 1e-9);
  // Filling a row does not count it. In these tests the count comes from Read_Parts.
  EXPECT_EQ(engine.Count(), 0);
}

TEST_F(WKLMA_RWKFiles, FillPartsRefusesWithoutChangingTheRow) {
  auto lei = Opened(kTableService, "LEI_Table");
  auto mat = Opened(kTableMaterial, "MAT_Table");
  // Carries the number of the service being edited. Taking it as a part would make the service a
  // component of itself.
  const uint32_t own = Add(*lei, {{"L_Konto", std::string("12")}, {"Netto1", 5.0}});
  const uint32_t material = Add(*mat, {{"M_Konto", std::string("4711")}});
  struct Case {
    const char* name;
    TVAccess* catalogue;
    int row;
    char kind;
    uint32_t position;
    bool withMaterialPrice;
    bool message;
  };
  // Valid rows are 1 to 199, so 0 and 200 lie just outside. Kind H counts in the calculation but
  // has no catalogue to be filled from. Only the assignment of the service to itself tells the
  // user; the other refusals just answer false.
  const Case cases[] = {
      {"the service itself", lei.get(), 1, 'S', own, true, true},
      {"row 0", lei.get(), 0, 'S', own, true, false},
      {"row 200", lei.get(), 200, 'S', own, true, false},
      {"kind not filled", mat.get(), 1, 'H', material, true, false},
      {"no such record", mat.get(), 1, 'M', material + 1000, true, false},
      {"material without its price", mat.get(), 1, 'M', material, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_->Clear();
    TWKLMA_RWK engine = Engine({});
    if (c.withMaterialPrice) engine.Services().MaterialPrice = [](TVAccess&) { return 1.0; };
    // A recognisable entry in the first row. It has to survive every refusal, which means that the
    // engine checks everything before it writes to the row.
    engine.Items()[0] = WithPrices(Part("X", 3), 0, 0, 0, 0, 9);
    EXPECT_FALSE(engine.FillParts(*service_, *c.catalogue, c.row, c.kind, c.position, 1, true));
    EXPECT_EQ(engine.Items()[0].ST_Art, "X");
    EXPECT_EQ(engine.Items()[0].Menge1, 3);
    EXPECT_EQ(engine.Items()[0].Preis5_1, 9);
    EXPECT_EQ(Texts(MessageKind::Error),
              c.message
                  ? QStringList{QStringLiteral("Zuweisung der eigenen Leistung nicht möglich!!!")}
                  : QStringList{});
  }
}

// The service's stored cost kinds are parts share plus own share: editing the list between the
// split and the sum changes only the parts share.
TEST_F(WKLMA_RWKFiles, OwnShareSurvivesAnEditOfTheList) {
  struct Case {
    const char* name;
    std::array<double, 6> before;  // Netto1..5, Zeit1 of the service
    std::vector<PartEntry> parts;  // the list when the grid is entered
    double newQuantity;            // of the first part while the grid is edited
    std::array<double, 6> after;
  };
  // At quantity 2 this gives 24 of material and 2 x 5 = 10 minutes, which cost 10 at the rate of
  // 60.
  const PartEntry material = WithPrices(Part("M", 2), 0, 12, 0, 0, 0, 5);
  // In the second case 12 / 30 / 15 less the parts' 10 / 24 / 10 leaves 2 / 6 / 5 as own share.
  // Quantity 3 gives 15 / 36 / 15, together 17 / 42 / 20. A saved 0 stays 0 and does not become
  // -24. A saved 20 below the parts' 24 does leave an own share of -4, so quantity 1 ends at 12 -
  // 4 = 8.
  const Case cases[] = {
      {"no parts: the own share comes back exactly",
       {10.5, 20.25, 3, 4, 5, 17.5},
       {},
       0,
       {10.5, 20.25, 3, 4, 5, 17.5}},
      // Parts give wage 10, material 24, time 10; own share wage 2, material 6, time 5.
      {"more of a material", {12, 30, 0, 0, 0, 15}, {material}, 3, {17, 42, 0, 0, 0, 20}},
      {"a cost kind saved as 0 is not split off",
       {12, 0, 0, 0, 0, 0},
       {material},
       3,
       {17, 36, 0, 0, 0, 15}},
      {"a part share above the saved value",
       {12, 20, 0, 0, 0, 15},
       {material},
       1,
       {7, 8, 0, 0, 0, 10}},
  };
  const char* fields[] = {"Netto1", "Netto2", "Netto3", "Netto4", "Netto5", "Zeit1"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWKLMA_RWK engine = Engine({30, 0, 30, false});  // BM_Lohn 60
    for (size_t i = 0; i < c.parts.size(); ++i) engine.Items()[i] = c.parts[i];
    for (int k = 0; k < 6; ++k) service_->SetFieldValue(fields[k], c.before[size_t(k)]);

    // Has to run while the list is still the old one, because it works out the old parts share
    // from it. It also empties the service's fields, so the sum must follow before the record is
    // used.
    engine.Kalk_LeiWithOutLMA(*service_);
    for (const char* field : fields) EXPECT_EQ(controll::NumberOf(*service_, field), 0) << field;
    // SavedNetto keeps the values from before the split, not the own share.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(engine.SavedNetto()[size_t(k)], c.before[size_t(k)]);

    if (!c.parts.empty()) engine.Items()[0].Menge1 = c.newQuantity;
    // Adds the share of the list as it is now to the own share remembered by the first call. Both
    // calls must therefore go to the same engine.
    engine.Kalk_LeiWithLMA(*service_);
    for (int k = 0; k < 6; ++k)
      EXPECT_NEAR(controll::NumberOf(*service_, fields[k]), c.after[size_t(k)], 1e-9) << fields[k];
  }
}

TEST_F(WKLMA_RWKFiles, AListWrittenReadsBackInItsOrder) {
  TWKLMA_RWK engine = Engine({});
  // Row 1 empty: the stored numbers start at 2 and keep the gap.
  PartEntry wage = Wage(48, 30, true);
  wage.Konto = "L1";
  wage.Bez1 = "Geselle";
  wage.Einheit = "Min.";
  wage.MwSt = 1;
  wage.Akkord_T_Art = "3";
  wage.AkkordPreis = 12.5;
  wage.Preis1_2 = wage.Preis1_3 = 48;
  PartEntry pipe = WithPrices(Part("M", 2.5, 1.2), 3, 8.333, 0, 0, 0, 12);
  // The blanks around the number are not stored: the file must hold "4711".
  pipe.Konto = " 4711 ";
  pipe.Lief1 = "70001";
  pipe.Bez2 = "hart";
  engine.Items()[1] = wage;
  engine.Items()[4] = pipe;
  ASSERT_TRUE(engine.Write_Parts(*parts_, *service_));
  EXPECT_EQ(Stored("12"), (std::vector<std::pair<int, std::string>>{{2, "L1"}, {5, "4711"}}));

  TWKLMA_RWK reader = Engine({});
  // Reading has to empty the rows first. Otherwise this entry would stay behind the two that are
  // read and count in the next calculation.
  reader.Items()[7] = pipe;  // what an earlier list left
  bool hasWage = false;
  ASSERT_TRUE(reader.Read_Parts(hasWage, *parts_, *service_));
  EXPECT_TRUE(hasWage);
  EXPECT_EQ(reader.Count(), 2);
  const PartEntry& w = reader.Items()[0];
  // Reading closes the gap: the entries lie in rows 1 and 2, while Naechst still tells their
  // stored numbers 2 and 5.
  EXPECT_EQ(w.Naechst, 2);
  EXPECT_EQ(w.Pos_konto, "12");
  EXPECT_EQ(w.ST_Art, "L");
  EXPECT_EQ(w.Bez1, "Geselle");
  EXPECT_EQ(w.Einheit, "Min.");
  EXPECT_EQ(w.MwSt, 1);
  EXPECT_TRUE(w.Ohne_Kalk);
  EXPECT_EQ(w.Akkord_T_Art, "3");
  EXPECT_EQ(w.AkkordPreis, 12.5);
  EXPECT_EQ(w.Preis1_3, 48);
  // EP and GP are worked out when reading: 48 per hour for 30 minutes is 24.
  EXPECT_NEAR(w.GP, 24, 1e-9);
  const PartEntry& m = reader.Items()[1];
  EXPECT_EQ(m.Naechst, 5);
  EXPECT_EQ(m.Konto, "4711");
  EXPECT_EQ(m.Lief1, "70001");
  EXPECT_EQ(m.Bez2, "hart");
  EXPECT_FALSE(m.Ohne_Kalk);
  EXPECT_NEAR(m.EP, 11.333, 1e-9);
  EXPECT_NEAR(m.GP, 34.0, 1e-9);  // 11.333 x 1.2 x 2.5 = 33.999
  EXPECT_NEAR(m.Zeit1, 12, 1e-9);
  EXPECT_TRUE(reader.Items()[2].ST_Art.empty());
  EXPECT_TRUE(reader.Items()[7].ST_Art.empty());

  // Writing again replaces the list: fewer rows leave no old record behind.
  reader.ClearItems();
  reader.Items()[0] = pipe;
  ASSERT_TRUE(reader.Write_Parts(*parts_, *service_));
  // The number follows the row that the entry lies in, so the pipe, formerly 5, is now stored as
  // 1.
  EXPECT_EQ(Stored("12"), (std::vector<std::pair<int, std::string>>{{1, "4711"}}));
  ASSERT_TRUE(reader.Read_Parts(hasWage, *parts_, *service_));
  EXPECT_FALSE(hasWage);
  EXPECT_EQ(reader.Count(), 1);

  // An empty list writes nothing and answers so.
  reader.ClearItems();
  // The old list is deleted although the answer is false. A caller who needs to know whether
  // writing failed has to look at WriteStatus as well.
  EXPECT_FALSE(reader.Write_Parts(*parts_, *service_));
  EXPECT_TRUE(Stored("12").empty());
  EXPECT_FALSE(reader.Read_Parts(hasWage, *parts_, *service_));
  EXPECT_EQ(reader.Count(), 0);
}

// Neighbouring numbers in key order ("1", "12", "120") keep their lists when one is written or
// deleted; a service number held right-justified in the service record finds its list too.
TEST_F(WKLMA_RWKFiles, EachServiceKeepsItsOwnList) {
  TWKLMA_RWK engine = Engine({});
  // Konto is built from the service and the row, for example "12-3", so a part read for the wrong
  // service is recognised. The ASSERT inside leaves only this lambda, not the test.
  auto listOf = [&](const std::string& number, int parts) {
    SetService(number);
    engine.ClearItems();
    for (int i = 0; i < parts; ++i) {
      engine.Items()[size_t(i)] = Part("X", 1);
      engine.Items()[size_t(i)].Konto = number + "-" + std::to_string(i + 1);
    }
    ASSERT_TRUE(engine.Write_Parts(*parts_, *service_));
  };
  // Written out of key order, with "12" after both of its neighbours. Each write first removes the
  // old list of its service and must not reach into lists whose numbers begin alike.
  listOf("1", 2);
  listOf("120", 1);
  listOf("12", 3);
  listOf("13", 1);

  SetService("      12");
  // Starts as true so that reading a list without a wage kind has to reset it.
  bool hasWage = true;
  ASSERT_TRUE(engine.Read_Parts(hasWage, *parts_, *service_));
  EXPECT_FALSE(hasWage);
  EXPECT_EQ(engine.Count(), 3);
  EXPECT_EQ(engine.Items()[2].Konto, "12-3");

  engine.DeleteParts(*parts_, *service_);
  EXPECT_TRUE(Stored("12").empty());
  EXPECT_EQ(Stored("1").size(), 2u);
  EXPECT_EQ(Stored("120").size(), 1u);
  EXPECT_EQ(Stored("13").size(), 1u);
  EXPECT_FALSE(engine.Read_Parts(hasWage, *parts_, *service_));
}

TEST_F(WKLMA_RWKFiles, AStoredListLongerThanTheEntriesIsMarkedAndNeverReplaced) {
  // Inserts directly through the view, because the engine has only 199 rows and could not write a
  // longer list itself.
  const auto store = [&](int from, int to) {
    for (int i = from; i <= to; ++i) {
      parts_->Clear();
      parts_->SetFieldValue("Kennung", std::string("S"));
      parts_->SetFieldValue("Pos_konto", std::string("12"));
      parts_->SetFieldValue("Naechst", int64_t(i));
      parts_->SetFieldValue("ST_Art", std::string("X"));
      ASSERT_EQ(parts_->Insert(), 0) << i;
    }
  };
  TWKLMA_RWK engine = Engine({});
  bool hasWage = false;
  // Exactly as many records as there are rows: this list is complete and must not be marked.
  store(1, 199);
  ASSERT_TRUE(engine.Read_Parts(hasWage, *parts_, *service_));
  EXPECT_EQ(engine.Count(), 199);
  EXPECT_FALSE(engine.TooManyParts());

  store(200, 201);
  ASSERT_TRUE(engine.Read_Parts(hasWage, *parts_, *service_));
  EXPECT_EQ(engine.Count(), 199);
  EXPECT_EQ(engine.Items()[198].Naechst, 199);
  EXPECT_TRUE(engine.TooManyParts());
  // The engine holds only the first 199 entries, so replacing the list would lose 200 and 201. It
  // refuses before deleting anything and reports a status of its own; all 201 records remain.
  EXPECT_FALSE(engine.Write_Parts(*parts_, *service_));
  EXPECT_EQ(engine.WriteStatus(), TWKLMA_RWK::kTooManyPartsStatus);
  EXPECT_EQ(Stored("12").size(), 201u);
  // Deleting takes all of them, also those beyond the list.
  engine.DeleteParts(*parts_, *service_);
  EXPECT_TRUE(Stored("12").empty());
}

// The list is replaced in one transaction of the client its views work under: a refused insert
// leaves the stored list as it was and the answer false with the engine's status, also on views
// of a worker's own client.
TEST_F(WKLMA_RWKFiles, AFailedInsertKeepsTheStoredList) {
  // A second client beside the fixture's default one. A transaction belongs to a client, so one
  // begun for the wrong client would not cover the work of these views.
  TBTRVDatabase client("WKLMA_RWKTest");
  int16_t status = -1;
  const std::unique_ptr<TVAccess> workerParts =
      TRunViewSpec::Of(parts_.get()).Open(client, "Worker_", status);
  ASSERT_EQ(status, 0);
  const std::unique_ptr<TVAccess> workerService =
      TRunViewSpec::Of(service_.get()).Open(client, "Worker_", status);
  ASSERT_EQ(status, 0);
  // The worker's service view needs the number set itself; SetUp put it only into the fields of
  // service_.
  workerService->SetFieldValue("L_Konto", std::string("12"));
  for (const bool worker : {false, true}) {
    // At the first insert only the old list has been deleted. At the third, two new records are in
    // the file already and have to disappear again, while the old one comes back.
    for (int refused : {1, 3}) {
      SCOPED_TRACE(testing::Message()
                   << (worker ? "worker's client" : "default client") << ", insert " << refused);
      TVAccess& parts = worker ? *workerParts : *parts_;
      TVAccess& service = worker ? *workerService : *service_;
      TWKLMA_RWK engine = Engine({});
      engine.Items()[0] = Part("X", 1);
      engine.Items()[0].Konto = "alt";
      // Stores the list that must survive. It also replaces what the previous round left, so every
      // round starts from the same single record.
      ASSERT_TRUE(engine.Write_Parts(parts, service));
      EXPECT_EQ(engine.WriteStatus(), 0);
      engine.ClearItems();
      const char* numbers[] = {"A", "B", "C", "D"};
      for (size_t i = 0; i < 4; ++i) {
        engine.Items()[i] = Part("X", 1);
        engine.Items()[i].Konto = numbers[i];
      }
      int inserts = 0;
      {
        // Counts the inserts and answers the chosen one with a full disk; returning nullopt lets
        // every other call through to the engine. The tap lives only in this block, so the reading
        // afterwards is not affected.
        controll_test::EngineTap tap([&](uint16_t op, const char*) -> std::optional<int16_t> {
          if (op == btrieve::op::kInsert && ++inserts == refused) return btrieve::status::kDiskFull;
          return std::nullopt;
        });
        EXPECT_FALSE(engine.Write_Parts(parts, service));
      }
      EXPECT_EQ(engine.WriteStatus(), btrieve::status::kDiskFull);
      // The engine stops at the refused insert and does not try the remaining entries.
      EXPECT_EQ(inserts, refused);
      const std::vector<std::pair<int, std::string>> old = {{1, "alt"}};
      // Reads through parts_, which works under the default client. In the worker rounds this
      // shows that the old list is back for other clients too.
      EXPECT_EQ(Stored("12"), old);
    }
  }
}

}  // namespace
