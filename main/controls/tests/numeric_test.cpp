// The numeric edit: loading by data type, the currency switch there and back, what the user types
// in either currency reaching the field in the base currency, and bad field texts.

#include "ControlsFixture.h"
#include "FieldMessages.h"
#include "WKNumericEdit.h"

namespace controls_test {
namespace {

constexpr double kEuroRate = 1.95583;

class NumericEditTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Add(*mat_, {{"M_Konto", "100"},
                {"Verkauf", 12.5},
                {"Katalogseite", int64_t(42)},
                {"Bezeichn", "Kabel"}});
    ASSERT_EQ(mat_->GetFirst(), 0);
    edit_ = new TWKNumericEdit(form_.get());
    edit_->SetDataType(pftReal);
    edit_->SetCurrency(curDM);
    Bind(edit_, "Verkauf");
  }
  void Bind(TWKNumericEdit* edit, const char* field) {
    edit->SetVAccess(mat_.get());
    edit->SetVAccessField(field);
  }
  void Switch(TCurrency shown, double factor = kEuroRate) {
    SendCurrencyChange(form_.get(), {factor, curDM, shown});
  }
  void Retype(const QString& text) {
    edit_->selectAll();
    QTest::keyClick(edit_, Qt::Key_Delete);
    QTest::keyClicks(edit_, text);
  }

  TWKNumericEdit* edit_ = nullptr;
};

TEST_F(NumericEditTest, SwitchesToTheSecondCurrencyAndBack) {
  SendReadFields(form_.get());
  EXPECT_EQ(edit_->AsString(), "12,50");
  Switch(curEuro);
  EXPECT_EQ(edit_->AsString(), "6,39");
  EXPECT_EQ(edit_->Currency(), curEuro);
  EXPECT_FLOAT_EQ(edit_->CurrencyFact(), float(kEuroRate));
  Switch(curDM);
  EXPECT_EQ(edit_->AsString(), "12,50");
  // Switching shows; the record keeps its amount.
  EXPECT_EQ(Text(*mat_, "Verkauf"), "12,5");

  // The next record in euro display is shown converted.
  Switch(curEuro);
  mat_->SetFieldValue("Verkauf", 19.5583);
  SendReadFields(form_.get());
  EXPECT_EQ(edit_->AsString(), "10,00");
}

TEST_F(NumericEditTest, WhatTheUserTypesIsStoredInTheBaseCurrency) {
  SendReadFields(form_.get());
  Switch(curEuro);
  Retype("10");
  EXPECT_EQ(edit_->AsString(), "10");
  EXPECT_EQ(Text(*mat_, "Verkauf"), "19,56");
  Switch(curDM);
  EXPECT_EQ(edit_->AsString(), "19,56");

  // Removing digits is an edit too: the record follows what is shown.
  Switch(curEuro);
  QTest::keyClick(edit_, Qt::Key_End);
  QTest::keyClick(edit_, Qt::Key_Backspace);
  QTest::keyClick(edit_, Qt::Key_Backspace);
  EXPECT_EQ(edit_->AsString(), "10,");
  QTest::keyClick(edit_, Qt::Key_Backspace);
  QTest::keyClick(edit_, Qt::Key_Backspace);
  EXPECT_EQ(edit_->AsString(), "1");
  EXPECT_EQ(Text(*mat_, "Verkauf"), "1,96");

  // In the base currency the typed amount goes as it is.
  Switch(curDM);
  Retype("7,255");
  EXPECT_EQ(edit_->AsString(), "7,25");
  EXPECT_EQ(Text(*mat_, "Verkauf"), "7,25");
}

TEST_F(NumericEditTest, SwitchCases) {
  const struct {
    double stored;
    TCurrency base;
    double factor;
    const char* shown;
    TCurrency currency;
  } cases[] = {
      {-12.5, curDM, kEuroRate, "-6,39", curEuro},  // negative amounts convert as well
      {0, curDM, kEuroRate, "0,00", curEuro},
      {12.5, curDM, 0, "12,50", curEuro},          // a factor 0 counts as 1
      {12.5, curNone, kEuroRate, "12,50", curDM},  // kept out of every switch
  };
  for (const auto& c : cases) {
    edit_->SetCurrency(curDM);
    edit_->SetCurrencyBase(c.base);
    mat_->SetFieldValue("Verkauf", c.stored);
    SendReadFields(form_.get());
    Switch(curEuro, c.factor);
    EXPECT_EQ(edit_->AsString(), c.shown) << c.stored << " " << c.factor;
    EXPECT_EQ(edit_->Currency(), c.currency);
    Switch(curDM);
  }

  // Typed under a factor 0, the amount shown is the base amount, never 0.
  edit_->SetCurrencyBase(curDM);
  SendReadFields(form_.get());
  Switch(curEuro, 0);
  Retype("8,5");
  EXPECT_EQ(Text(*mat_, "Verkauf"), "8,5");
  Switch(curDM);
}

TEST_F(NumericEditTest, LoadsAndWritesIntegersAsIntegers) {
  auto* pages = new TWKNumericEdit(form_.get());
  pages->SetDataType(pftLongInt);
  pages->SetPictureMask("#####");
  Bind(pages, "Katalogseite");
  SendReadFields(form_.get());
  EXPECT_EQ(pages->AsString(), "42");
  QTest::keyClick(pages, Qt::Key_End);
  QTest::keyClick(pages, Qt::Key_7);
  QTest::keyClick(pages, Qt::Key_Comma);  // no decimals in an integer edit
  EXPECT_EQ(pages->AsString(), "427");
  EXPECT_EQ(Text(*mat_, "Katalogseite"), "427");
  Switch(curEuro);
  EXPECT_EQ(pages->AsString(), "427");
}

TEST_F(NumericEditTest, AFieldTextThatIsNoNumberKeepsTheValue) {
  auto* name = new TWKNumericEdit(form_.get());
  Bind(name, "Bezeichn");
  name->SetAsFloat(3);
  SendReadFields(form_.get());
  EXPECT_EQ(name->AsString(), "3,00");
  ASSERT_EQ(MessageTexts().size(), 1);
  EXPECT_TRUE(MessageTexts()[0].contains("\"Kabel\" ist keine gültige Zahl.")) << MessageTexts()[0];
  // An empty field text leaves a real edit as it was.
  mat_->SetFieldValue("Bezeichn", std::string());
  SendReadFields(form_.get());
  EXPECT_EQ(name->AsString(), "3,00");
}

TEST_F(NumericEditTest, TypingKeepsToTheMask) {
  SendReadFields(form_.get());
  Retype("-1.5,678");
  EXPECT_EQ(edit_->AsString(), "-15,67");
  EXPECT_EQ(Text(*mat_, "Verkauf"), "-15,67");
  ShowForm();
  edit_->setFocus();
  edit_->clearFocus();
  EXPECT_EQ(edit_->AsString(), "-15,67");
  Retype("1234");
  edit_->setFocus();
  edit_->clearFocus();
  EXPECT_EQ(edit_->AsString(), "1.234,00");
  EXPECT_EQ(Text(*mat_, "Verkauf"), "1234");
}

}  // namespace
}  // namespace controls_test
