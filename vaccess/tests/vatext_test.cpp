// The bound text control on the offscreen platform: it shows its field whenever the access control
// positions or clears, writes what the user types back into the record buffer (not what code
// sets), hands values over as QVariant, and outlives its access control safely.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <memory>

#include "BTRVAPI32.h"
#include "VAText.h"
#include "VAccessTestData.h"

namespace {

class VATextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineForTesting(nullptr, nullptr);
    dir_.CreateDataFile("Artikel");
    access_ = std::make_unique<TVAccess>("ART");
    access_->SetDdfPath(dir_.Path());
    access_->SetTableName("Artikel");
    ASSERT_EQ(access_->Open(), 0);
    for (int nr : {1, 2}) {
      access_->Clear();
      access_->SetFieldValue("Nr", int64_t(nr));
      access_->SetFieldValue("Name", std::string(nr == 1 ? "Schütz" : "Relais"));
      access_->SetFieldValue("Preis", 12.5 * nr);
      ASSERT_EQ(access_->Insert(), 0);
    }
  }

  static void Type(QWidget& widget, const QString& text) {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(&widget, &press);
    }
  }

  VAccessTestDir dir_{{kArtikelSchema}};
  std::unique_ptr<TVAccess> access_;
};

TEST_F(VATextTest, ShowsTheFieldOnEveryPositioningAndClear) {
  TVAText name, preis;
  name.SetVAccessName(access_.get());
  name.SetVAFieldName("name");
  preis.SetVAccessName(access_.get());
  preis.SetVAFieldName("PREIS");
  ASSERT_EQ(access_->GetFirst(), 0);
  EXPECT_EQ(name.text(), QString("Schütz"));
  EXPECT_EQ(preis.text(), QString("12,5"));
  ASSERT_EQ(access_->GetNext(), 0);
  EXPECT_EQ(name.text(), QString("Relais"));
  EXPECT_EQ(preis.text(), QString("25"));
  access_->Clear();
  EXPECT_EQ(name.text(), QString());
  EXPECT_EQ(preis.text(), QString("0"));

  // The form's own event handler stays free for the form.
  int repositioned = 0;
  access_->OnReposition = [&](TVAccess&) { ++repositioned; };
  access_->GetFirst();
  EXPECT_EQ(repositioned, 1);
  EXPECT_EQ(name.text(), QString("Schütz"));
}

TEST_F(VATextTest, WritesWhatTheUserTypesBack) {
  TVAText preis;
  preis.SetVAccessName(access_.get());
  preis.SetVAFieldName("Preis");
  ASSERT_EQ(access_->GetFirst(), 0);
  preis.selectAll();
  Type(preis, "19,75");
  EXPECT_EQ(preis.text(), QString("19,75"));
  EXPECT_EQ(access_->FieldValue("Preis"), TFieldValue(19.75));

  // Text set in code is only shown.
  preis.setText("1");
  EXPECT_EQ(access_->FieldValue("Preis"), TFieldValue(19.75));
  preis.StoreToRecord();
  EXPECT_EQ(access_->FieldValue("Preis"), TFieldValue(1.0));

  // The record reaches the file only when the form stores it.
  ASSERT_EQ(access_->Update(), 0);
  access_->GetLast();
  access_->GetFirst();
  EXPECT_EQ(preis.text(), QString("1"));
}

TEST_F(VATextTest, ValuesAsQVariant) {
  TVAText datum;
  EXPECT_FALSE(datum.Value().isValid());
  datum.SetVAccessName(access_.get());
  datum.SetVAFieldName("Datum");
  datum.SetVAFormat("Fixed");
  EXPECT_EQ(datum.VAFormat(), QString("Fixed"));
  ASSERT_EQ(access_->GetFirst(), 0);
  EXPECT_FALSE(datum.Value().isValid());  // no date yet
  datum.SetValue(QDate(2025, 12, 24));
  EXPECT_EQ(datum.text(), QString("24.12.2025"));
  EXPECT_EQ(datum.Value(), QVariant(QDate(2025, 12, 24)));

  struct Case {
    TFieldValue value;
    TFieldType type;
    QVariant variant;
  };
  const Case cases[] = {
      {std::string("Schütz"), TFieldType::ftString, QString("Schütz")},
      {int64_t(42), TFieldType::ftInteger, qlonglong(42)},
      {2.5, TFieldType::ftFloat, 2.5},
      {true, TFieldType::ftBoolean, true},
      {int64_t(1), TFieldType::ftDate, QDate(1899, 12, 31)},
      {int64_t(45015000), TFieldType::ftTime, QTime(12, 30, 15)},
      {1.25, TFieldType::ftDateTime, QDateTime(QDate(1899, 12, 31), QTime(6, 0))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VAValueToVariant(c.value, c.type), c.variant) << c.variant.toString().toStdString();
    EXPECT_EQ(VAVariantToValue(c.variant), c.value) << c.variant.toString().toStdString();
  }
  EXPECT_TRUE(IsNull(VAVariantToValue(QVariant())));
}

TEST_F(VATextTest, BindingEndsWithEitherSide) {
  auto name = std::make_unique<TVAText>();
  name->SetVAccessName(access_.get());
  name->SetVAFieldName("Name");
  name.reset();  // detaches: the next positioning tells nobody
  EXPECT_EQ(access_->GetFirst(), 0);

  TVAText preis;
  preis.SetVAccessName(access_.get());
  preis.SetVAFieldName("Preis");
  access_.reset();
  EXPECT_EQ(preis.VAccessName(), nullptr);
  EXPECT_FALSE(preis.Bound());
  Type(preis, "7");  // nothing to write into
  EXPECT_EQ(preis.text(), QString("7"));
}

}  // namespace
