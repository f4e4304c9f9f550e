// The material price rules on record buffers of the real engine's files, made from the table
// schemas, called on the service object as the windows call them: the calculated purchase price
// with factors, overhead and copper, the copper surcharge, the copper of material and parts-list
// positions, and the errors: texts that are no numbers, firm settings not read, failed reads.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "BTRVAPI32.h"
#include "BTRVFieldData.h"
#include "Controll.h"
#include "CurrentMessages.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "calc/core/MaterialPrices.h"

namespace {

// The copper quote source: a project with its own quote.
constexpr char kProjectSchema[] = R"(
table Projekt_Test
file PROJEKT.DAT
field KommNr     lstring 0  11
field KupferWert real48  11 6
field Notiz      lstring 17 21
key 0 KommNr: KommNr
)";

double Stored(double value) {
  uint8_t bytes[6];
  DoubleToReal48(value, bytes);
  return Real48ToDouble(bytes);
}

double Real(const TVAccess& a, const std::string& field) {
  return std::get<double>(a.FieldValue(field));
}

struct Copper {
  double weight = 0, base = 0, unit = 0, priceUnit = 0;
};

class PricesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineForTesting(nullptr, nullptr);
    for (const char* table : {"MAT_Table", "POS_Table", "PMA_Table", "Projekt_Test"})
      dir_.CreateDataFile(table);
    material_ = Control("MAT_Table");
    position_ = Control("POS_Table");
    parts_ = Control("PMA_Table");
    project_ = Control("Projekt_Test");
    SetFirm(true, true, 450.0);
  }

  std::unique_ptr<TVAccess> Control(const std::string& table) {
    auto a = std::make_unique<TVAccess>("VA_" + table);
    a->SetDdfPath(dir_.Path());
    a->SetTableName(table);
    EXPECT_EQ(a->Open(), 0) << table;
    a->Clear();
    return a;
  }

  void SetFirm(std::optional<bool> kupferinkl, std::optional<bool> mitPreisEinh,
               std::optional<double> del1) {
    TControllFirmSettings firm;
    firm.Kupferinkl = kupferinkl;
    firm.Mit_PreisEinh = mitPreisEinh;
    firm.DEL1 = del1;
    controll_.SetFirmSettings(firm);
  }

  void PutCopper(const Copper& c) {
    material_->SetFieldValue("Werks_Gewicht2", c.weight);
    material_->SetFieldValue("Werks_Basis2", c.base);
    material_->SetFieldValue("Werks_PreisEinh2", c.unit);
    material_->SetFieldValue("PreisEinheit", c.priceUnit);
  }

  void AddMaterial(const std::string& number, const Copper& c) {
    material_->Clear();
    material_->SetFieldValue("M_Konto", number);
    PutCopper(c);
    ASSERT_EQ(material_->Insert(), 0) << number;
  }

  // A parts-list row as the positions write them: the numbers justified as keys.
  void AddPart(const std::string& posNr, int row, const std::string& kind,
               const std::string& account, double m1, double m2 = 0) {
    parts_->Clear();
    parts_->SetFieldValue("KommNr", std::string("4711      "));
    parts_->SetFieldValue("Losnr", std::string("01"));
    parts_->SetFieldValue("Titel", std::string("         1"));
    parts_->SetFieldValue(
        "PosNR", TForm_Controll::JustifyKey(QString::fromStdString(posNr), 10).toStdString());
    parts_->SetFieldValue("Naechst", int64_t(row));
    parts_->SetFieldValue("Art1", kind);
    parts_->SetFieldValue("Konto", account);
    parts_->SetFieldValue("Menge1", m1);
    parts_->SetFieldValue("Menge2", m2);
    ASSERT_EQ(parts_->Insert(), 0) << posNr << "/" << row;
  }

  // The position record in the buffer, its numbers as a user typed them (not justified).
  void SetPosition(const std::string& kind, const std::string& account,
                   const std::string& posNr = "10") {
    position_->Clear();
    position_->SetFieldValue("KZ", std::string("P"));
    position_->SetFieldValue("Kennung", kind);
    position_->SetFieldValue("Pos_Konto", account);
    position_->SetFieldValue("KommNr", std::string("4711"));
    position_->SetFieldValue("LosNr", std::string("01"));
    position_->SetFieldValue("TitelNr", std::string("1"));
    position_->SetFieldValue("PosNr", posNr);
  }

  VAccessTestDir dir_{{kProjectSchema}};
  std::unique_ptr<TVAccess> material_, position_, parts_, project_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
};

// ---- Purchase price

TEST_F(PricesTest, PurchasePriceWithFactorsAndOverhead) {
  struct Case {
    double purchase;
    double factors[4];  // 0: not set
    double calcFactor;
    double overhead;
    bool withOverhead;
    double expected;
  };
  const Case cases[] = {
      {10, {1.1, 1.2, 0, 0}, 0, 0, true, 13.00},       // surcharges do not compound
      {10, {0, 0, 0, 0}, 0, 0, true, 10.00},           // no factors: the purchase price
      {10, {1.1, 1.2, 1.5, 2}, 3, 0, true, 28.00},     // KalkFaktor does not enter
      {10, {1.1, 1.2, 0, 0}, 1, 10, true, 14.30},      // overhead percent on top, rounded
      {10, {1.1, 1.2, 0, 0}, 1, 10, false, 13.00},     // not asked for
      {1000, {1.0005, 0, 0, 0}, 1, 0, true, 1001.00},  // factors count to 3 decimals
      {33.33, {1.15, 0, 0, 0}, 1, 12.5, true, 43.12},  // 38.3295 -> 38.33, + 4.79125 -> 43.12
      {10, {0.9, 0, 0, 0}, 1, 0, true, 9.00},          // a factor below 1 takes off
  };
  for (const Case& c : cases) {
    material_->Clear();
    material_->SetFieldValue("Einkauf", c.purchase);
    for (int i = 0; i < 4; ++i)
      material_->SetFieldValue("Zus_Faktor" + std::to_string(i + 1), c.factors[i]);
    material_->SetFieldValue("KalkFaktor", c.calcFactor);
    material_->SetFieldValue("M_GemKosten", c.overhead);
    controll_.CalcMaterialPurchasePrice(nullptr, *material_, c.withOverhead, false);
    EXPECT_DOUBLE_EQ(Real(*material_, "KalkEK"), Stored(c.expected)) << c.purchase;
    // Factors that were not set are written back as 1, the others stay.
    for (int i = 0; i < 4; ++i)
      EXPECT_DOUBLE_EQ(Real(*material_, "Zus_Faktor" + std::to_string(i + 1)),
                       c.factors[i] == 0 ? 1.0 : Stored(c.factors[i]));
    EXPECT_DOUBLE_EQ(Real(*material_, "KalkFaktor"),
                     c.calcFactor == 0 ? 1.0 : Stored(c.calcFactor));
  }
}

TEST_F(PricesTest, PurchasePriceWithCopper) {
  const Copper cable{50, 150, 100, 100};
  struct Case {
    std::optional<bool> kupferinkl;
    std::optional<double> del1;
    bool withCopper;
    std::optional<double> projectQuote;  // a quote source with this KupferWert
    double expected;
  };
  const Case cases[] = {
      {true, 450.0, true, std::nullopt, 160},  // 10 + 50 * 300 / 100 / 100 * 100
      {true, 450.0, true, 250.0, 60},          // the project's quote before the firm's
      {true, std::nullopt, true, 250.0, 60},   // so the firm's is not needed
      {true, 450.0, true, 100.0, -15},         // a quote below the base takes off
      {false, 450.0, true, std::nullopt, 10},  // the firm's prices exclude copper
      {true, 450.0, false, std::nullopt, 10},  // not asked for
      {std::nullopt, std::nullopt, false, std::nullopt, 10},  // no firm setting needed
  };
  for (const Case& c : cases) {
    SetFirm(c.kupferinkl, true, c.del1);
    material_->Clear();
    material_->SetFieldValue("Einkauf", 10.0);
    PutCopper(cable);
    project_->SetFieldValue("KupferWert", c.projectQuote.value_or(0));
    controll_.CalcMaterialPurchasePrice(c.projectQuote ? project_.get() : nullptr, *material_, true,
                                        c.withCopper);
    EXPECT_DOUBLE_EQ(Real(*material_, "KalkEK"), Stored(c.expected)) << c.expected;
  }
}

TEST_F(PricesTest, PurchasePriceWithoutTheFirmSettingsItNeedsChangesNothing) {
  struct Case {
    std::optional<bool> kupferinkl;
    std::optional<double> del1;
    const char* missing;
  };
  const Case cases[] = {{std::nullopt, 450.0, "Kupferinkl"}, {true, std::nullopt, "DEL1"}};
  for (const Case& c : cases) {
    SetFirm(c.kupferinkl, true, c.del1);
    material_->Clear();
    material_->SetFieldValue("Einkauf", 10.0);
    PutCopper({50, 150, 100, 100});
    try {
      controll_.CalcMaterialPurchasePrice(nullptr, *material_, true, true);
      ADD_FAILURE() << "nothing raised";
    } catch (const EFirmSettingMissing& e) {
      EXPECT_EQ(e.Setting(), QLatin1String(c.missing));
      EXPECT_EQ(std::string(e.what()),
                std::string("Der Firmenparameter ") + c.missing + " ist noch nicht gelesen.");
    }
    EXPECT_EQ(Real(*material_, "KalkEK"), 0.0);
    EXPECT_EQ(Real(*material_, "Zus_Faktor1"), 0.0);
    EXPECT_EQ(Real(*material_, "KalkFaktor"), 0.0);
  }
}

// ---- Copper surcharge

TEST_F(PricesTest, CopperSurchargeOfAMaterial) {
  struct Case {
    Copper copper;
    bool withPriceUnit;
    double quote;
    double expected;
  };
  const Case cases[] = {
      {{50, 150, 100, 100}, true, 450, 150},
      {{50, 150, 100, 100}, false, 450, 1.5},
      {{0, 150, 100, 100}, true, 450, 0},           // no copper weight
      {{50, 150, 0, 1}, true, 450, 150},            // quantity per unit 0 counts as 1
      {{50, 150, 100, 0}, true, 450, 1.5},          // price unit 0 counts as 1
      {{50, 150, 100, 100}, true, 100, -25},        // quote below the base
      {{1, 0, 3, 1}, true, 1, 0},                   // 0.0033 rounds to 0
      {{0.5, 0, 1, 1}, true, 1, 0.01},              // 0.005 rounds up
      {{12.5, 100, 1000, 50}, true, 487.25, 2.42},  // 2.4203125
  };
  for (const Case& c : cases) {
    material_->Clear();
    PutCopper(c.copper);
    EXPECT_NEAR(TForm_Controll::CopperSurcharge(*material_, c.withPriceUnit, c.quote), c.expected,
                1e-9)
        << c.copper.weight << " " << c.quote;
  }
}

// ---- Copper of a project position

TEST_F(PricesTest, CopperOfAMaterialPosition) {
  AddMaterial("KABEL1", {50, 150, 100, 100});
  AddMaterial("SCHRAUBE", {0, 0, 0, 1});
  struct Case {
    const char* kind;
    const char* account;
    bool mitPreisEinh;
    double surcharge, weight;
  };
  const Case cases[] = {
      {"M", "KABEL1", true, 1.5, 0.5},   // per unit when prices are per price unit
      {"M", "KABEL1", false, 150, 0.5},  // per price unit otherwise
      {"M", "SCHRAUBE", true, 0, 0},    {"M", "FEHLT", true, 0, 0},  // no such material
      {"T", "KABEL1", true, 0, 0},                                   // other kinds carry no copper
      {"", "KABEL1", true, 0, 0},
  };
  for (const Case& c : cases) {
    SetFirm(true, c.mitPreisEinh, 450.0);
    SetPosition(c.kind, c.account);
    double surcharge = -1, weight = -1;
    controll_.PositionCopperValue(*position_, *material_, *parts_, 1, 450, surcharge, weight);
    EXPECT_NEAR(surcharge, c.surcharge, 1e-9) << c.kind << " " << c.account;
    EXPECT_NEAR(weight, c.weight, 1e-9) << c.kind << " " << c.account;
  }
  // The material control stays on the material read.
  SetPosition("M", "KABEL1");
  double surcharge = 0, weight = 0;
  controll_.PositionCopperValue(*position_, *material_, *parts_, 1, 450, surcharge, weight);
  EXPECT_EQ(material_->FieldText("M_Konto"), "KABEL1");
}

TEST_F(PricesTest, CopperOfAPartsListPosition) {
  AddMaterial("KABEL1", {50, 150, 100, 100});  // 0.5 per unit, 1.50 surcharge
  AddMaterial("KABEL2", {10, 150, 1, 1});      // 10 per unit, 30.00 surcharge
  AddMaterial("SCHALTER", {0, 0, 0, 1});
  AddPart("9", 1, "M", "KABEL2", 100);  // the position before
  AddPart("10", 1, "M", "KABEL1", 2, 20);
  AddPart("10", 2, "L", "KABEL2", 7, 7);  // not a material
  AddPart("10", 3, "M", "SCHALTER", 4, 4);
  AddPart("10", 4, "M", "KABEL2", 3, 30);
  AddPart("10", 5, "M", "FEHLT", 5, 5);         // a material that is not in the catalogue
  AddPart("11", 1, "M", "KABEL1", 1000, 1000);  // the next position: the sum stops before it
  struct Case {
    const char* kind;
    const char* posNr;
    int level;
    double surcharge, weight;
  };
  const Case cases[] = {
      {"S", "10", 1, 2 * 1.5 + 3 * 30, 2 * 0.5 + 3 * 10},
      {"X", "10", 1, 2 * 1.5 + 3 * 30, 2 * 0.5 + 3 * 10},
      {"S", "10", 2, 20 * 1.5 + 30 * 30, 20 * 0.5 + 30 * 10},
      {"S", "10", 3, 0, 0},  // no quantities on level 3
      {"S", "12", 1, 0, 0},  // a position without a parts list
  };
  for (const Case& c : cases) {
    SetPosition(c.kind, "LEIST", c.posNr);
    double surcharge = -1, weight = -1;
    controll_.PositionCopperValue(*position_, *material_, *parts_, c.level, 450, surcharge, weight);
    EXPECT_NEAR(surcharge, c.surcharge, 1e-9) << c.kind << c.posNr << " level " << c.level;
    EXPECT_NEAR(weight, c.weight, 1e-9) << c.kind << c.posNr << " level " << c.level;
  }
}

TEST_F(PricesTest, PartsSurchargesAreRoundedOneByOne) {
  AddMaterial("DRAHT", {1, 0, 3, 1});  // 0.0033 per unit at quote 1: rounds to 0.00
  AddPart("10", 1, "M", "DRAHT", 2);
  AddPart("10", 2, "M", "DRAHT", 2);
  SetPosition("S", "LEIST");
  double surcharge = -1, weight = -1;
  controll_.PositionCopperValue(*position_, *material_, *parts_, 1, 1, surcharge, weight);
  EXPECT_NEAR(surcharge, 0, 1e-9);
  EXPECT_NEAR(weight, 4.0 / 3.0, 1e-9);
}

TEST_F(PricesTest, PositionCopperErrors) {
  SetPosition("M", "KABEL1");
  double surcharge = -1, weight = -1;
  for (int level : {0, 4}) {
    EXPECT_THROW(controll_.PositionCopperValue(*position_, *material_, *parts_, level, 450,
                                               surcharge, weight),
                 std::invalid_argument);
  }

  // The firm setting is needed for positions that can carry copper, and only for them.
  SetFirm(true, std::nullopt, 450.0);
  EXPECT_THROW(
      controll_.PositionCopperValue(*position_, *material_, *parts_, 1, 450, surcharge, weight),
      EFirmSettingMissing);
  SetPosition("T", "KABEL1");
  EXPECT_NO_THROW(
      controll_.PositionCopperValue(*position_, *material_, *parts_, 1, 450, surcharge, weight));

  // A material file that is missing is a failed read, not a position without copper.
  SetFirm(true, true, 450.0);
  TVAccess missing("VA_Fehlt");
  missing.SetDdfPath(dir_.Path());
  missing.SetTableName("MAT_Table");
  missing.SetRefreshLocations(false);
  missing.SetLocation(dir_.Path() + "FEHLT.DAT");
  SetPosition("M", "KABEL1");
  surcharge = weight = -1;
  try {
    controll_.PositionCopperValue(*position_, missing, *parts_, 1, 450, surcharge, weight);
    ADD_FAILURE() << "nothing raised";
  } catch (const ERecordReadError& e) {
    EXPECT_EQ(e.Status(), 12);
    EXPECT_STREQ(e.what(), "Fehler beim Lesen von VA_Fehlt: Btrieve-Status 12");
  }
  EXPECT_EQ(surcharge, 0);
  EXPECT_EQ(weight, 0);
}

}  // namespace
