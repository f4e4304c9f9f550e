// Field arithmetic on a record buffer of the real engine's files, made from the table schemas:
// every operation of CalcFields with constants and fields, its rounding and result texts, the
// price per price unit, and the errors: texts that are no numbers, firm settings not read.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "Controll.h"
#include "CurrentMessages.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "VAccessTestData.h"

namespace {

using controll::Stored;

class ArithTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineForTesting(nullptr, nullptr);
    dir_.CreateDataFile("MAT_Table");
    material_ = std::make_unique<TVAccess>("VA_MAT_Table");
    material_->SetDdfPath(dir_.Path());
    material_->SetTableName("MAT_Table");
    ASSERT_EQ(material_->Open(), 0);
    material_->Clear();
    SetMitPreisEinh(true);
  }

  void SetMitPreisEinh(std::optional<bool> mitPreisEinh) {
    TControllFirmSettings firm;
    firm.Mit_PreisEinh = mitPreisEinh;
    controll_.SetFirmSettings(firm);
  }

  double Real(const std::string& field) const {
    return std::get<double>(material_->FieldValue(field));
  }

  VAccessTestDir dir_{std::vector<std::string>{}};
  std::unique_ptr<TVAccess> material_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
};

// ---- CalcFields

TEST_F(ArithTest, CalcFieldsOperationsOnConstants) {
  struct Case {
    char op;
    double a, b;
    int decimals;
    double expected;
  };
  const Case cases[] = {
      {'+', 1.25, 2.5, 2, 3.75},  {'-', 1.25, 2.5, 2, -1.25},
      {'*', 1.5, 2.25, 2, 3.38},                      // 3.375 rounds up
      {'/', 10, 4, 2, 2.5},       {'/', 7, 0, 2, 7},  // unchanged against 0
      {'%', 200, 19, 2, 38},      {'P', 80, 100, 2, 20},
      {'P', 80, 0, 2, 80},        {'P', 1, 3, 3, 66.667},
      {'D', 110, 100, 2, 10},     {'D', 90, 100, 2, -10},
      {'D', 100, 100, 2, 0},      {'D', 5, 0, 2, 100},
      {'D', -5, 0, 2, -100},      {'D', 0, 0, 2, 0},
      {'R', 2.345, 0, 2, 2.35},   {'R', 2.345, 0, 3, 2.35},  // Round2 first, then three places
      {'x', 12.5, 99, 2, 12.5},                              // unknown operation: A itself
      {'+', 1.005, 0, 2, 1.01},  // two places: the decimal the stored value stands for
      {'+', -1.005, 0, 2, -1.01}, {'+', 2.5, 0, 0, 3},  // exact halves away from zero
      {'+', -2.5, 0, 0, -3},      {'+', 1.23456, 0, 4, 1.2346},
      {'+', 1.23456, 0, -1, 1},  // decimals below 0 count as 0
  };
  for (const Case& c : cases) {
    const double result =
        TForm_Controll::CalcFields(*material_, {}, {}, c.a, {}, c.b, c.decimals, c.op);
    EXPECT_NEAR(result, c.expected, 1e-9) << c.op << " " << c.a << " " << c.b;
    EXPECT_EQ(result, Stored(result)) << "a 6-byte real";
  }
}

TEST_F(ArithTest, CalcFieldsWithoutNudgeBelowTwoOrAboveTwoDecimals) {
  // 2.0005 is stored as 2.00049999...: three places round it down, where two places take the
  // decimal the stored value stands for (1.005 is stored as 1.00499999...).
  ASSERT_LT(Stored(2.0005), 2.0005);
  EXPECT_NEAR(TForm_Controll::CalcFields(*material_, {}, {}, 2.0005, {}, 0, 3, '+'), 2.000, 1e-9);
  ASSERT_LT(Stored(1.005), 1.005);
  EXPECT_NEAR(TForm_Controll::CalcFields(*material_, {}, {}, 1.005, {}, 0, 2, '+'), 1.01, 1e-9);
  // An exact half rounds away from zero at any count, and a carry reaches the integer digits.
  ASSERT_EQ(Stored(0.0625), 0.0625);
  EXPECT_NEAR(TForm_Controll::CalcFields(*material_, {}, {}, 0.0625, {}, 0, 3, '+'), 0.063, 1e-9);
  EXPECT_NEAR(TForm_Controll::CalcFields(*material_, {}, {}, 9.9996, {}, 0, 3, '+'), 10.0, 1e-9);
}

TEST_F(ArithTest, CalcFieldsReadsFieldsAndWritesTheResultText) {
  material_->SetFieldValue("Einkauf", 80.0);
  material_->SetFieldValue("Verkauf", 100.0);
  material_->SetFieldValue("Bemerkung2", std::string(" 1.234,5 "));
  struct Case {
    const char *field1, *field2;
    double value1, value2;
    int decimals;
    char op;
    double expected;
    const char* text;  // the result field's text
  };
  const Case cases[] = {
      {"Einkauf", "Verkauf", 0, 0, 2, '+', 180, "180,00"},
      {"Einkauf", "", 0, 19, 2, '%', 15.2, "15,20"},
      {"", "Verkauf", 40, 0, 2, '-', -60, "-60,00"},
      {"Einkauf", "Verkauf", 0, 0, 3, 'P', 20, "20,000"},  // "P" writes its own decimals
      {"", "", 2, 3, 4, '/', 0.6667, "0,67"},
      {"Bemerkung2", "", 0, 2, 2, '*', 2469, "2469,00"},  // a German number text
      {"Notiz", "", 0, 5, 2, '+', 5, "5,00"},             // an empty text is 0
  };
  for (const Case& c : cases) {
    const double result = TForm_Controll::CalcFields(
        *material_, QStringLiteral("Bemerkung1"), QString::fromLatin1(c.field1), c.value1,
        QString::fromLatin1(c.field2), c.value2, c.decimals, c.op);
    EXPECT_NEAR(result, c.expected, 1e-9) << c.field1 << c.op << c.field2;
    EXPECT_EQ(material_->FieldText("Bemerkung1"), c.text) << c.field1 << c.op << c.field2;
  }
  // A numeric result field takes the text as its number; the record is not stored.
  TForm_Controll::CalcFields(*material_, QStringLiteral("KalkEK"), QStringLiteral("Einkauf"), 0, {},
                             1.005, 2, '+');
  EXPECT_DOUBLE_EQ(Real("KalkEK"), Stored(81.01));
}

TEST_F(ArithTest, CalcFieldsRefusesWhatIsNoNumber) {
  material_->SetFieldValue("Bemerkung1", std::string("unchanged"));
  struct Case {
    const char* field;
    std::string text;  // put into the field when not empty
  };
  const Case cases[] = {
      {"Bemerkung2", "12a"},   {"Bemerkung2", "1,2,3"}, {"Bemerkung2", "-"},
      {"Bemerkung2", "1e999"}, {"Halbzeug", ""},  // a flag is no number
  };
  for (const Case& c : cases) {
    if (!c.text.empty()) material_->SetFieldValue(c.field, c.text);
    EXPECT_THROW(TForm_Controll::CalcFields(*material_, QStringLiteral("Bemerkung1"),
                                            QString::fromLatin1(c.field), 0, {}, 1, 2, '+'),
                 EConvertError)
        << c.field << " " << c.text;
    EXPECT_EQ(material_->FieldText("Bemerkung1"), "unchanged");
  }
  try {
    material_->SetFieldValue("Bemerkung2", std::string("zwölf"));
    TForm_Controll::CalcFields(*material_, {}, {}, 0, QStringLiteral("Bemerkung2"), 1, 2, '+');
    ADD_FAILURE() << "nothing raised";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "\"zwölf\" im Feld Bemerkung2 von VA_MAT_Table ist keine gültige Zahl.");
  }
  EXPECT_THROW(
      TForm_Controll::CalcFields(*material_, {}, QStringLiteral("KeinFeld"), 0, {}, 1, 2, '+'),
      EVAccessError);
}

// ---- Price per price unit

TEST_F(ArithTest, PricePerPriceUnit) {
  struct Case {
    std::optional<bool> mitPreisEinh;
    double priceUnit;
    double price;
    double expected;
    double unitAfter;
  };
  const Case cases[] = {
      {true, 100, 150, 1.5, 100},
      {true, 0, 150, 150, 1},  // a price unit of 0 is written back as 1
      {true, 3, 10, 3.33, 3},
      {true, -2, 10, -5, -2},
      {false, 100, 150.125, 150.125, 100},  // the price as it is, not rounded
      {false, 0, 150, 150, 1},
  };
  for (const Case& c : cases) {
    SetMitPreisEinh(c.mitPreisEinh);
    material_->Clear();
    material_->SetFieldValue("PreisEinheit", c.priceUnit);
    EXPECT_NEAR(controll_.PricePerPriceUnit(*material_, c.price), c.expected, 1e-9)
        << c.priceUnit << " " << c.price;
    EXPECT_DOUBLE_EQ(Real("PreisEinheit"), c.unitAfter);
  }
  SetMitPreisEinh(std::nullopt);
  material_->SetFieldValue("PreisEinheit", 0.0);
  EXPECT_THROW(controll_.PricePerPriceUnit(*material_, 10), EFirmSettingMissing);
  EXPECT_EQ(Real("PreisEinheit"), 0.0);
}

}  // namespace
