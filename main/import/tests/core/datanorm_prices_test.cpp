// The price formulas of the Datanorm take-over and the Z records on material and supplier-price
// files of the real engine: prices, copper brackets and weights, surcharge factors, the discount
// group of a copper change, a change meeting its article still assembled, and records of an
// article that is not the one in the buffer.
#include <gtest/gtest.h>

#include <QMap>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Controll.h"
#include "FieldNumbers.h"
#include "MessageService.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "import/core/datanorm/DatanormPrices.h"
#include "import/core/datanorm/DatanormPricesZ.h"

namespace dnorm {
namespace {

// ---- Price formulas

TEST(DatanormPriceFormulas, PreisBerechnen) {
  struct Case {
    PriceFrom from;
    double ek, vk, r1, r2;
    double expectedEk, expectedVk;
  };
  const Case cases[] = {
      // "E": the net price from the list price.
      {PriceFrom::List, 0, 100, 10, 5, 85.5, 100},
      {PriceFrom::List, 0, 100, 0, 5, 100, 100},  // without R1, R2 is not applied
      {PriceFrom::List, 0, 100, 10, 100, 0, 100},
      {PriceFrom::List, 0, 100, 100, 0, 0, 100},
      {PriceFrom::List, 7, 0, 10, 5, 0, 0},  // no list price: no net price
      {PriceFrom::List, 0, 100, 10, 0, 90, 100},
      // "V": the list price from the net price.
      {PriceFrom::Net, 85.5, 0, 10, 5, 85.5, 100},
      {PriceFrom::Net, 85.5, 0, 0, 5, 85.5, 90},
      {PriceFrom::Net, 85.5, 0, 0, 0, 85.5, 85.5},
      {PriceFrom::Net, 85.5, 0, 100, 5, 85.5, 0},
      {PriceFrom::Net, 85.5, 0, 10, 100, 85.5, 0},
      {PriceFrom::Net, 0, 50, 10, 5, 0, 0},  // no net price: no list price
  };
  for (const Case& c : cases) {
    double ek = c.ek, vk = c.vk;
    PreisBerechnen(c.from, ek, vk, c.r1, c.r2);
    SCOPED_TRACE(::testing::Message() << (c.from == PriceFrom::List ? "E" : "V") << " ek " << c.ek
                                      << " vk " << c.vk << " r1 " << c.r1 << " r2 " << c.r2);
    EXPECT_NEAR(ek, c.expectedEk, 1e-9);
    EXPECT_NEAR(vk, c.expectedVk, 1e-9);
  }
}

TEST(DatanormPriceFormulas, DiscountsAndGross) {
  EXPECT_EQ(RabattBerechnen(80, 60), 25);
  EXPECT_EQ(RabattBerechnen(0, 60), 0);
  EXPECT_EQ(RabattBerechnen(-10, 5), 0);
  EXPECT_NEAR(RabattBerechnen(3, 1), 66.67, 1e-9);  // rounded

  struct GroupCase {
    const char* kind;
    double multi, expected;
  };
  for (const GroupCase& c : {GroupCase{"1", 30, 30}, GroupCase{"2", 0.7, 30},
                             GroupCase{"2", 0.655, 34.5}, GroupCase{"3", 0.7, 0}}) {
    EXPECT_DOUBLE_EQ(GroupDiscountPercent({QString::fromLatin1(c.kind), c.multi}), c.expected)
        << c.kind << " " << c.multi;
  }

  // Gross prices carry the firm's first VAT rate, whatever it is.
  struct GrossCase {
    double gross, rate, expected;
  };
  for (const GrossCase& c :
       {GrossCase{116, 16, 100}, GrossCase{119, 19, 100}, GrossCase{123.40, 16, 106.38},
        GrossCase{123.40, 19, 103.70}, GrossCase{50, 0, 50}}) {
    EXPECT_NEAR(NetOfGross(c.gross, c.rate), c.expected, 1e-9) << c.gross << " at " << c.rate;
  }
}

// ---- Z records

class FakeHost : public DatanormZHost {
 public:
  std::optional<DatanormDiscountGroup> FindDiscountGroup(const QString& code) override {
    asked.push_back(code);
    if (!groups.contains(code)) return std::nullopt;
    return groups.value(code);
  }
  void ShowCopperValues(double basis, double weight, double priceUnit) override {
    shown.push_back({basis, weight, priceUnit});
  }
  void EngineRefused(const QString& table, const QString& articleNo, int16_t status) override {
    refused.push_back(table + " " + articleNo + " " + QString::number(status));
  }

  QMap<QString, DatanormDiscountGroup> groups;
  std::vector<QString> asked;
  std::vector<std::vector<double>> shown;
  std::vector<QString> refused;
};

struct Material {
  Material(std::string n, double list = 0, double net = 0, double d1 = 0, double d2 = 0,
           std::string group = {}, double unit = 1)
      : number(std::move(n)),
        vk(list),
        ek(net),
        r1(d1),
        r2(d2),
        discountGroup(std::move(group)),
        priceUnit(unit) {}
  std::string number;
  double vk, ek, r1, r2;
  std::string discountGroup;
  double priceUnit;
};

DatanormZRecord Z(const char* layout, std::vector<const char*> fields,
                  const char* number = "4711") {
  DatanormZRecord z;
  z.ArtikelNr = QString::fromLatin1(number);
  z.ZArt = QString::fromLatin1(layout);
  QString* fieldsOf[] = {&z.Z6, &z.Z7, &z.Z8, &z.Z9, &z.Z10, &z.Z11, &z.Z12, &z.Z13, &z.Z14};
  for (size_t i = 0; i < fields.size() && i < 9; ++i) *fieldsOf[i] = QString::fromLatin1(fields[i]);
  return z;
}

// A copper surcharge record: Z7 add/take off, Z8 list/net price, Z9 amount, bracket, Z13, Z14.
DatanormZRecord Copper(const char* z7, const char* z8, const char* z9, const char* from = "100",
                       const char* to = "500", const char* kg = "000100",
                       const char* factor = "001000") {
  return Z("6", {"CU", z7, z8, z9, from, to, "", kg, factor});
}

class DatanormZTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* table : {"MAT_Table", "LIP_Table"}) dir_.CreateDataFile(table);
    mat_ = Control("MAT_Table");
    lip_ = Control("LIP_Table");
    check_ = Control("MAT_Table");
    TControllFirmSettings firm;
    firm.Kupferinkl = false;
    controll_.SetFirmSettings(firm);
    settings_.LiefNr = QStringLiteral("70001");
    settings_.CopperQuote = 150;
  }

  std::unique_ptr<TVAccess> Control(const std::string& table) {
    auto a = std::make_unique<TVAccess>("VA_" + table);
    a->SetDdfPath(dir_.Path());
    a->SetTableName(table);
    EXPECT_EQ(a->Open(), 0) << table;
    a->Clear();
    return a;
  }

  TDatanormZRecords Records(bool withLip = true) {
    return TDatanormZRecords(*mat_, withLip ? lip_.get() : nullptr, controll_, host_, settings_);
  }

  // The material in the buffer as the take-over assembled it.
  void Assemble(const Material& m) {
    mat_->Clear();
    Put(*mat_, m);
    lip_->Clear();
    lip_->SetFieldValue("P_Konto", m.number);
    lip_->SetFieldValue("LifNr", std::string("70001"));
  }

  void Store(const Material& m) {
    check_->Clear();
    Put(*check_, m);
    check_->SetFieldValue("LiefNr", std::string("70001"));
    ASSERT_EQ(check_->Insert(), 0) << m.number;
  }

  void StoreLip(const std::string& number, const std::string& orderNo, double vk, double ek) {
    lip_->Clear();
    lip_->SetFieldValue("P_Konto", number);
    lip_->SetFieldValue("LifNr", std::string("70001"));
    lip_->SetFieldValue("Bestell", orderNo);
    lip_->SetFieldValue("VK", vk);
    lip_->SetFieldValue("EK", ek);
    ASSERT_EQ(lip_->Insert(), 0) << number;
    lip_->Clear();
  }

  static void Put(TVAccess& a, const Material& m) {
    a.SetFieldValue("M_Konto", m.number);
    a.SetFieldValue("Verkauf", m.vk);
    a.SetFieldValue("Einkauf", m.ek);
    a.SetFieldValue("Rabatt1", m.r1);
    a.SetFieldValue("Rabatt2", m.r2);
    a.SetFieldValue("Rabattgr", m.discountGroup);
    a.SetFieldValue("Preiseinheit", m.priceUnit);
  }

  // The stored material; false when there is none.
  bool Stored(const std::string& number) {
    check_->Clear();
    check_->SetFieldValue("M_Konto", number);
    return check_->GetEqual() == 0;
  }

  // The stored supplier price row (key 0: material, supplier).
  bool StoredLip(const std::string& number) {
    lip_->Clear();
    lip_->SetFieldValue("P_Konto", number);
    lip_->SetFieldValue("LifNr", std::string("70001"));
    lip_->SetIndexNumber(0);
    return lip_->GetEqual() == 0;
  }

  static double N(const TVAccess& a, const char* field) { return controll::NumberOf(a, field); }
  static std::string T(const TVAccess& a, const char* field) {
    return QString::fromStdString(a.FieldText(field)).trimmed().toStdString();
  }

  VAccessTestDir dir_{std::vector<std::string>{}};
  std::unique_ptr<TVAccess> mat_, lip_, check_;
  RecordingMessageService messages_;
  TForm_Controll controll_{messages_};
  FakeHost host_;
  DatanormZSettings settings_;
  DatanormZFlags flags_;
};

TEST_F(DatanormZTest, CopperBracketHoldsItsBounds) {
  struct Case {
    double quote;
    bool taken;
  };
  for (const Case& c : {Case{149, false}, Case{150, true}, Case{199, true}, Case{200, false}}) {
    SCOPED_TRACE(c.quote);
    settings_.CopperQuote = c.quote;
    const std::string number = "CU" + std::to_string(int(c.quote));
    Store({number, 50, 40});
    const DatanormZRecord z = Copper("3", "2", "1250", "150", "199", "000100", "001000");
    DatanormZRecord change = z;
    change.ArtikelNr = QString::fromStdString(number);
    Records().ZSatz_Aendern(change, flags_);
    ASSERT_TRUE(Stored(number));
    if (c.taken) {
      EXPECT_EQ(T(*check_, "Zus_FBez2"), "KUPFER 0001.00");
      EXPECT_NEAR(N(*check_, "Zus_Faktor2"), 1.31, 1e-9);  // (40 + 12.5) / 40
    } else {
      EXPECT_EQ(T(*check_, "Zus_FBez2"), "");
      EXPECT_NEAR(N(*check_, "Zus_Faktor2"), 0, 1e-9);  // not written at all
    }
  }
}

TEST_F(DatanormZTest, CopperWeightDesignationAndFactor) {
  struct Case {
    const char *kg, *factor;
    const char* designation;  // trimmed, cut to the field's 15 characters
    double expected;
  };
  const Case cases[] = {
      {"000150", "001000", "KUPFER 0001.50", 1.5},
      {"000150", "000500", "KUPFER 0001.50", 0.75},
      {"000150", "000000", "KUPFER 0001.50", 0},  // no weight factor: no factor
      {"12345678", "001000", "KUPFER 123456.7", 123456.78},
      {"5", "001000", "KUPFER .5 kg", 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kg);
    Assemble({"4711", 50, 40});
    const std::optional<double> f =
        Records().Kupfer_Pruefen(Copper("3", "1", "1000", "100", "200", c.kg, c.factor), false);
    ASSERT_TRUE(f.has_value());
    EXPECT_NEAR(*f, c.expected, 1e-9);
    EXPECT_EQ(T(*mat_, "Zus_FBez2"), c.designation);
  }
}

TEST_F(DatanormZTest, MetalSurchargeOnListOrNetPrice) {
  struct Case {
    const char *z7, *z8;
    Material m;
    double factor, vk, ek;  // afterwards in the buffer
  };
  const Case cases[] = {
      {"3", "1", {"4711", 50, 40}, 1.25, 50, 40},
      {"4", "1", {"4711", 50, 40}, 0.75, 50, 40},
      {"3", "2", {"4711", 50, 40}, 1.31, 50, 40},  // (40 + 12.5) / 40, 2 decimals
      {"4", "2", {"4711", 50, 50}, 0.75, 50, 50},
      {"5", "1", {"4711", 50, 40}, 1, 50, 40},  // neither added nor taken off
      // Without the price the amount becomes the price, the other one follows the discounts.
      {"3", "1", {"4711", 0, 0, 10, 5}, 1, 12.5, 10.69},
      {"4", "1", {"4711", 0, 7, 10, 5}, 1, 12.5, 10.69},
      {"3", "2", {"4711", 0, 0, 10, 5}, 1, 14.62, 12.5},
      {"5", "1", {"4711", 0, 0, 10, 5}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.z7 << "/" << c.z8 << " vk " << c.m.vk);
    Assemble(c.m);
    Records().Metallzuschlag_Anwenden(Copper(c.z7, c.z8, "1250"), 12.5);
    EXPECT_NEAR(N(*mat_, "Zus_Faktor2"), c.factor, 1e-9);
    EXPECT_NEAR(N(*mat_, "Verkauf"), c.vk, 1e-9);
    EXPECT_NEAR(N(*mat_, "Einkauf"), c.ek, 1e-9);
    // The supplier's price row follows a price the surcharge set.
    if (c.m.vk == 0 && c.vk != 0) {
      EXPECT_NEAR(N(*lip_, "VK"), c.vk, 1e-9);
      EXPECT_NEAR(N(*lip_, "EK"), c.ek, 1e-9);
      EXPECT_NEAR(N(*lip_, "Rab1"), 10, 1e-9);
    }
  }
}

TEST_F(DatanormZTest, NewMaterialPrice) {
  struct Case {
    const char *z6, *z8, *z10;
    double vk, ek;                  // assembled before
    double expectedVk, expectedEk;  // afterwards
  };
  const Case cases[] = {
      {"1", "1", "1", 0, 0, 12.34, 12.34},
      {"1", "1", "1", 0, 9, 12.34, 9},      // a purchase price stays
      {"1", "1", "1", 20, 0, 20, 0},        // a list price stays, and then nothing happens
      {"1", "2", "1", 0, 0, 12.34, 12.34},  // net price
      {"1", "2", "1", 20, 0, 20, 12.34},
      {"1", "2", "1", 0, 9, 0, 9},
      {"1", "0", "1", 0, 0, 0, 0},  // price kind 0 changes no price
      {"1", "x", "1", 0, 0, 0, 0},
      {"2", "1", "1", 0, 0, 0, 0},  // only with Z6 and Z10 "1"
      {"1", "1", "0", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.z6 << c.z8 << c.z10 << " " << c.vk << "/" << c.ek);
    Assemble({"4711", c.vk, c.ek});
    flags_ = {true, false, false};
    Records().ZSatz_Neu(Z("1", {c.z6, "", c.z8, "1234", c.z10}), flags_);
    EXPECT_NEAR(N(*mat_, "Verkauf"), c.expectedVk, 1e-9);
    EXPECT_NEAR(N(*mat_, "Einkauf"), c.expectedEk, 1e-9);
    EXPECT_NEAR(N(*lip_, "VK"), c.z6[0] == '1' && c.z10[0] == '1' ? c.expectedVk : 0, 1e-9);
    EXPECT_FALSE(flags_.SatzGelesen);
    EXPECT_TRUE(flags_.SatzOffen);
    EXPECT_FALSE(Stored("4711"));  // only the buffer: the take-over writes it
  }
}

TEST_F(DatanormZTest, NewMaterialCopperSurcharge) {
  struct Case {
    bool netPlusDiscount;
    Material m;
    double vk, ek, factor;
  };
  const Case cases[] = {
      // Without list price: the amount, the net price less the discounts.
      {false, {"4711", 0, 0, 10, 5}, 12.5, 10.69, 1},
      // A list price is emptied first...
      {false, {"4711", 50, 40, 10, 5}, 12.5, 10.69, 1},
      // ...unless "Nettopreis + Rabatt" keeps it: then a factor.
      {true, {"4711", 50, 40}, 50, 40, 1.25},
      {true, {"4711", 0, 0, 10, 5}, 12.5, 10.69, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.netPlusDiscount << " vk " << c.m.vk);
    settings_.CBReiss = c.netPlusDiscount;
    Assemble(c.m);
    Records().ZSatz_Neu(Copper("3", "1", "1250"), flags_);
    EXPECT_NEAR(N(*mat_, "Verkauf"), c.vk, 1e-9);
    EXPECT_NEAR(N(*mat_, "Einkauf"), c.ek, 1e-9);
    EXPECT_NEAR(N(*mat_, "Zus_Faktor2"), c.factor, 1e-9);
    EXPECT_EQ(T(*mat_, "Zus_FBez2"), "KUPFER 0001.00");
    // The calculated purchase price includes the factor.
    EXPECT_NEAR(N(*mat_, "KalkEK"), TForm_Controll::Round2(c.ek * c.factor), 1e-9);
  }

  // Outside the bracket, or without an amount, nothing but the flags changes.
  settings_.CBReiss = false;
  for (const DatanormZRecord& z :
       {Copper("3", "1", "1250", "151", "199"), Copper("3", "1", "0"), Copper("3", "1", "")}) {
    Assemble({"4711", 50, 40});
    Records().ZSatz_Neu(z, flags_);
    EXPECT_NEAR(N(*mat_, "Verkauf"), 50, 1e-9);
    EXPECT_NEAR(N(*mat_, "Zus_Faktor2"), 1, 1e-9);
  }
}

TEST_F(DatanormZTest, NewMaterialCopperBasisAndSurcharge) {
  Assemble({"4711", 50, 40, 0, 0, "", 100});
  Records().ZSatz_Neu(Z("4", {"CU", "150", "", "1250", "0500"}), flags_);
  EXPECT_NEAR(N(*mat_, "Werks_Basis2"), 150, 1e-9);
  EXPECT_NEAR(N(*mat_, "Werks_Gewicht2"), 6.25, 1e-9);  // 12.50 x 0.5
  EXPECT_NEAR(N(*mat_, "Werks_PreisEinh2"), 100, 1e-9);
  ASSERT_EQ(host_.shown.size(), 1u);
  EXPECT_EQ(host_.shown[0], (std::vector<double>{150, 6.25, 100}));

  // No factor in Z10: the weight as it is; another metal is not taken; all zero shows nothing.
  Assemble({"4711", 50, 40});
  Records().ZSatz_Neu(Z("4", {"CU", "150", "", "1250", "0"}), flags_);
  EXPECT_NEAR(N(*mat_, "Werks_Gewicht2"), 12.5, 1e-9);
  Assemble({"4711", 50, 40});
  Records().ZSatz_Neu(Z("4", {"AL", "150", "", "1250"}), flags_);
  EXPECT_NEAR(N(*mat_, "Werks_Basis2"), 0, 1e-9);
  Assemble({"4711", 50, 40, 0, 0, "", 0});
  Records().ZSatz_Neu(Z("4", {"CU", "0", "", "0"}), flags_);
  EXPECT_EQ(host_.shown.size(), 2u);

  // Layout 5: a factor on the purchase price; an empty designation keeps the one before.
  Assemble({"4711", 50, 40});
  Records().ZSatz_Neu(Z("5", {"Legierung", "3", "1000"}), flags_);
  EXPECT_EQ(T(*mat_, "Zus_FBez1"), "Legierung");
  EXPECT_NEAR(N(*mat_, "Zus_Faktor1"), 1.25, 1e-9);
  EXPECT_NEAR(N(*mat_, "KalkEK"), 50, 1e-9);
  Records().ZSatz_Neu(Z("5", {"", "3", "2000"}), flags_);
  EXPECT_EQ(T(*mat_, "Zus_FBez1"), "Legierung");
  EXPECT_NEAR(N(*mat_, "Zus_Faktor1"), 1.25, 1e-9);
  Assemble({"4711", 50, 40});
  Records().ZSatz_Neu(Z("5", {"Fracht", "2", "1000"}), flags_);  // not on the purchase price
  EXPECT_NEAR(N(*mat_, "Zus_Faktor1"), 1, 1e-9);
}

TEST_F(DatanormZTest, NewRecordOfAnotherArticleChangesNothing) {
  // The product-group filter skipped 4712: its Z records meet 4711 in the buffer.
  for (const DatanormZRecord& z :
       {Z("1", {"1", "", "1", "9999", "1"}, "4712"), Copper("3", "1", "1250"),
        Z("4", {"CU", "150", "", "1250"}, "4712"), Z("5", {"X", "3", "1000"}, "4712")}) {
    DatanormZRecord other = z;
    other.ArtikelNr = QStringLiteral("4712");
    Assemble({"4711", 0, 0});
    flags_ = {true, true, false};
    Records().ZSatz_Neu(other, flags_);
    EXPECT_EQ(T(*mat_, "M_Konto"), "4711");
    EXPECT_NEAR(N(*mat_, "Verkauf"), 0, 1e-9);
    EXPECT_NEAR(N(*mat_, "Werks_Basis2"), 0, 1e-9);
    EXPECT_EQ(T(*mat_, "Zus_FBez1"), "");
    EXPECT_EQ(T(*mat_, "Zus_FBez2"), "");
    EXPECT_NEAR(N(*mat_, "KalkEK"), 0, 1e-9);
    EXPECT_FALSE(flags_.SatzGelesen);  // consumed
    EXPECT_TRUE(flags_.SatzOffen);     // 4711 still to be written
  }
}

TEST_F(DatanormZTest, ChangedPrice) {
  struct Case {
    const char* kind;
    const char* price;
    double vk, ek;
  };
  const Case cases[] = {
      {"1", "20000", 200, 171},   // list price, net price less 10 % and 5 %
      {"2", "8550", 100, 85.5},   // net price, list price back
      {"0", "20000", 100, 85.5},  // no price kind: no price
      {"1", "", 0, 0},            // an empty price counts as 0
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.kind << " " << c.price);
    const std::string own = "471" + std::to_string(++n);
    const std::string number = "X" + own;  // with the supplier's prefix
    Store({number, 100, 85.5, 10, 5});
    StoreLip(number, own, 100, 85.5);  // the supplier's own number, without the prefix
    DatanormZRecord z = Z("1", {"1", "", c.kind, c.price, "1"}, number.c_str());
    z.OrigArtikelNr = QString::fromStdString(own);
    flags_ = {true, false, true};
    Records().ZSatz_Aendern(z, flags_);
    EXPECT_FALSE(flags_.SatzGelesen || flags_.SatzOffen || flags_.NeuAusAenderung);
    ASSERT_TRUE(Stored(number));
    EXPECT_NEAR(N(*check_, "Verkauf"), c.vk, 1e-9);
    EXPECT_NEAR(N(*check_, "Einkauf"), c.ek, 1e-9);
    EXPECT_NEAR(N(*check_, "Rabatt1"), 10, 1e-9);
    EXPECT_NEAR(N(*check_, "KalkEK"), c.ek, 1e-9);
    ASSERT_TRUE(StoredLip(number));
    EXPECT_NEAR(N(*lip_, "VK"), c.vk, 1e-9);
    EXPECT_NEAR(N(*lip_, "EK"), c.ek, 1e-9);
    EXPECT_NEAR(N(*lip_, "Rab1"), c.kind[0] == '0' ? 0 : 10, 1e-9);
  }
  EXPECT_TRUE(host_.refused.empty());
}

TEST_F(DatanormZTest, ChangeOfNoMaterialIsSkipped) {
  for (const DatanormZRecord& z : {Z("1", {"1", "", "1", "9999", "1"}), Copper("3", "1", "1250"),
                                   Z("4", {"CU", "150", "", "1250"}), Z("5", {"X", "3", "1000"})}) {
    flags_ = {true, false, false};
    Records().ZSatz_Aendern(z, flags_);
    EXPECT_FALSE(flags_.SatzGelesen);
    EXPECT_FALSE(Stored("4711"));
  }
  EXPECT_TRUE(host_.refused.empty());
}

TEST_F(DatanormZTest, ChangedCopperTakesTheDiscountGroup) {
  host_.groups.insert(QStringLiteral("R7"), {QStringLiteral("2"), 0.7});
  host_.groups.insert(QStringLiteral("R8"), {QStringLiteral("1"), 25});
  struct Case {
    bool cbRab;
    Material m;
    double r1, ek;  // stored afterwards; the list price is always the amount
  };
  const Case cases[] = {
      {true, {"A1", 80, 60, 0, 0, "R7"}, 30, 8.75},  // 12.5 less 30 %
      {true, {"A2", 80, 60, 0, 0, "R8"}, 25, 9.38},
      {true, {"A3", 80, 60, 10, 0, "R7"}, 10, 11.25},  // a discount of its own stays
      {false, {"A4", 80, 60, 0, 0, "R7"}, 0, 12.5},
      {true, {"A5", 80, 60, 0, 0, "R9"}, 0, 12.5},  // unknown group
      {true, {"A6", 80, 60, 0, 0, ""}, 0, 12.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m.number);
    settings_.CBRab = c.cbRab;
    Store(c.m);
    DatanormZRecord z = Copper("3", "1", "1250");
    z.ArtikelNr = QString::fromStdString(c.m.number);
    Records().ZSatz_Aendern(z, flags_);
    ASSERT_TRUE(Stored(c.m.number));
    EXPECT_NEAR(N(*check_, "Verkauf"), 12.5, 1e-9);
    EXPECT_NEAR(N(*check_, "Rabatt1"), c.r1, 1e-9);
    EXPECT_NEAR(N(*check_, "Einkauf"), c.ek, 1e-9);
    EXPECT_EQ(T(*check_, "Zus_FBez2"), "KUPFER 0001.00");
  }

  // Without an amount only the designation is stored.
  Store({"A7", 80, 60});
  DatanormZRecord z = Copper("3", "1", "0");
  z.ArtikelNr = QStringLiteral("A7");
  Records().ZSatz_Aendern(z, flags_);
  ASSERT_TRUE(Stored("A7"));
  EXPECT_NEAR(N(*check_, "Verkauf"), 80, 1e-9);
  EXPECT_EQ(T(*check_, "Zus_FBez2"), "KUPFER 0001.00");
}

TEST_F(DatanormZTest, ChangedBasisAndSurcharge) {
  Store({"4711", 50, 40, 0, 0, "", 10});
  Records().ZSatz_Aendern(Z("4", {"CU", "150", "", "1250"}), flags_);
  Records().ZSatz_Aendern(Z("5", {"", "3", "1000"}), flags_);
  ASSERT_TRUE(Stored("4711"));
  EXPECT_NEAR(N(*check_, "Werks_Basis2"), 150, 1e-9);
  EXPECT_NEAR(N(*check_, "Werks_Gewicht2"), 12.5, 1e-9);
  EXPECT_NEAR(N(*check_, "Werks_PreisEinh2"), 10, 1e-9);
  EXPECT_EQ(T(*check_, "Zus_FBez1"), "");  // a change takes the designation, also an empty one
  EXPECT_NEAR(N(*check_, "Zus_Faktor1"), 1.25, 1e-9);
  EXPECT_NEAR(N(*check_, "KalkEK"), 50, 1e-9);
  EXPECT_EQ(host_.shown.size(), 1u);

  // A surcharge without amount changes nothing.
  Records().ZSatz_Aendern(Z("5", {"Neu", "3", ""}), flags_);
  ASSERT_TRUE(Stored("4711"));
  EXPECT_EQ(T(*check_, "Zus_FBez1"), "");
}

TEST_F(DatanormZTest, ChangeMeetingItsArticleStillAssembled) {
  // An A "N" record assembled 4711 (it exists already); the Z "A" record of the same article
  // applies to the buffer, which the take-over writes with all it holds.
  Store({"4711", 10, 10});
  Assemble({"4711", 100, 0, 10, 5});
  mat_->SetFieldValue("Bezeichn", std::string("Kabel NYM"));
  flags_ = {true, true, false};
  Records().ZSatz_Aendern(Z("1", {"1", "", "1", "20000", "1"}), flags_);
  EXPECT_TRUE(flags_.SatzOffen);
  EXPECT_FALSE(flags_.SatzGelesen);
  EXPECT_EQ(T(*mat_, "Bezeichn"), "Kabel NYM");
  EXPECT_NEAR(N(*mat_, "Verkauf"), 200, 1e-9);
  EXPECT_NEAR(N(*mat_, "Einkauf"), 171, 1e-9);
  EXPECT_NEAR(N(*lip_, "EK"), 171, 1e-9);  // the assembled price row follows
  ASSERT_TRUE(Stored("4711"));
  EXPECT_NEAR(N(*check_, "Verkauf"), 10, 1e-9);  // nothing written yet
}

TEST_F(DatanormZTest, RefusedWriteIsNamed) {
  Store({"4711", 100, 85.5, 10, 5});
  StoreLip("4711", "4711", 100, 85.5);
  mat_->OnValidate = [](TVAccess&) { return false; };
  lip_->OnValidate = [](TVAccess&) { return false; };
  flags_ = {true, false, false};
  Records().ZSatz_Aendern(Z("1", {"1", "", "1", "20000", "1"}), flags_);
  EXPECT_EQ(host_.refused, (std::vector<QString>{"MAT 4711 -1", "LIP 4711 -1"}));
  EXPECT_FALSE(flags_.SatzGelesen);  // the run goes on with the next record
  ASSERT_TRUE(Stored("4711"));
  EXPECT_NEAR(N(*check_, "Verkauf"), 100, 1e-9);
}

TEST_F(DatanormZTest, WithoutSupplierPrices) {
  Store({"4711", 100, 85.5, 10, 5});
  Records(false).ZSatz_Aendern(Z("1", {"1", "", "1", "20000", "1"}), flags_);
  ASSERT_TRUE(Stored("4711"));
  EXPECT_NEAR(N(*check_, "Einkauf"), 171, 1e-9);
  EXPECT_FALSE(StoredLip("4711"));
}

}  // namespace
}  // namespace dnorm
