// Currency controls: amounts shown plainly, in euro from the old currency, and with thousands
// separators, and typed amounts taken back into the record.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <memory>

#include "Controll.h"
#include "CurrentMessages.h"

namespace {

// A record held in memory. A field that was never set reads as empty text, and fields_ is public
// so that tests can prepare and inspect it without going through the code under test.
class FakeRecord : public TCurrencyRecord {
 public:
  explicit FakeRecord(QString name) : name_(std::move(name)) {}
  QString VAccessName() const override { return name_; }
  QString FieldValue(const QString& field) const override { return fields_.value(field); }
  void SetFieldValue(const QString& field, const QString& value) override {
    fields_[field] = value;
  }
  QMap<QString, QString> fields_;

 private:
  QString name_;
};

// Sets up a controller with a conversion rate, a form and one record. The expected texts need a
// default QLocale with a decimal comma and dots between thousands.
class CurrencyTest : public ::testing::Test {
 protected:
  CurrencyTest() {
    TControllFirmSettings firm;
    // The converted amounts below follow from this rate: 100 * 1.95583 = 195.583, stored as
    // "195,58".
    firm.EuroKurs = 1.95583;
    controll_.SetFirmSettings(firm);
  }

  // A kit text control of record "Artikel".
  QLineEdit* Edit(const QString& name, const QString& field, int maxLength = 12,
                  const QString& access = QStringLiteral("Artikel"),
                  const QString& format = QStringLiteral("Fixed")) {
    // The form is the parent and deletes the edit, so tests never free one.
    auto* edit = new QLineEdit(&form_);
    edit->setObjectName(name);
    edit->setProperty("VAFormat", format);
    // This property is what makes a line edit count as a kit control; its value decides which
    // record the edit belongs to.
    edit->setProperty("VAccessName", access);
    edit->setProperty("VAFieldName", field);
    // This is the kit's dynamic property and not the line edit's own maxLength, which stays at its
    // default.
    edit->setProperty("MaxLength", maxLength);
    return edit;
  }

  // Declared before controll_, because members are built in this order and controll_ is
  // constructed from it.
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  QWidget form_;
  FakeRecord record_{QStringLiteral("Artikel")};
};

TEST_F(CurrencyTest, FormatCurrencyText) {
  struct Case {
    const char* name;
    const char* stored;
    bool convert;
    int maxLength;
    const char* shown;
  };
  // The W case with conversion computes 195.58 / 1.95583 = 99.998, which rounds to 100,00. The
  // case -12,345 shows a half rounded away from zero, and -0,001 shows that a result of zero loses
  // its sign.
  const Case cases[] = {
      {"PPreis", "1234,5", false, 12, "1234,50"},
      {"PPreis", "-12,345", false, 12, "-12,35"},
      {"PPreis", "", false, 12, "0,00"},
      {"PPreis", "12345,678", false, 5, "12346,00"},     // five significant digits
      {"PPreis", "1234567,89", false, 5, "1234568,00"},  // more integer digits: all shown
      {"PPreis", "3,14159", false, 0, "3,14"},           // no limit given: 15 digits
      {"WPreis", "195,58", true, 12, "100,00"},
      {"WPreis", "195,58", false, 12, "195,58"},
      {"ZPreis", "1234567,891", false, 15, "1.234.567,89"},
      {"ZPreis", "-0,001", false, 15, "0,00"},
      {"XPreis", "1.234,5 EUR", false, 12, "1.234,5 EUR"},  // other kinds show the field as is
  };
  for (const Case& c : cases) {
    record_.fields_[QStringLiteral("Preis")] = QString::fromUtf8(c.stored);
    // A new edit for each case, since the name's first letter selects the treatment.
    QLineEdit* edit = Edit(c.name, QStringLiteral("Preis"), c.maxLength);
    controll_.FormatCurrencyText(record_, c.convert, edit);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown)) << c.name << " " << c.stored;
  }
}

// Without the kit's length property the edit's own limit counts (a line edit's default: none).
TEST_F(CurrencyTest, AnEditWithoutTheKitsLengthUsesItsOwn) {
  record_.fields_[QStringLiteral("Preis")] = QStringLiteral("12345,678");
  QLineEdit* edit = Edit(QStringLiteral("PPreis"), QStringLiteral("Preis"));
  // Setting an invalid QVariant removes a dynamic property. The edit's default limit lies outside
  // 1 to 15, so 15 digits apply: 5 before the comma leave 10, clamped to 2 decimals.
  edit->setProperty("MaxLength", QVariant());
  controll_.FormatCurrencyText(record_, false, edit);
  EXPECT_EQ(edit->text(), QStringLiteral("12345,68"));
}

TEST_F(CurrencyTest, OnlyFixedKitControlsChange) {
  record_.fields_[QStringLiteral("Preis")] = QStringLiteral("5");
  // Bound like a kit control, but its format is not "Fixed".
  QLineEdit* text = Edit(QStringLiteral("PName"), QStringLiteral("Preis"), 12,
                         QStringLiteral("Artikel"), QStringLiteral("Text"));
  text->setText(QStringLiteral("unchanged"));
  auto* plain = new QLineEdit(&form_);  // no kit control: no binding properties
  plain->setObjectName(QStringLiteral("PPlain"));
  plain->setText(QStringLiteral("unchanged"));
  for (QLineEdit* edit : {text, plain}) {
    controll_.FormatCurrencyText(record_, true, edit);
    controll_.StoreCurrencyText(record_, true, edit);
    EXPECT_EQ(edit->text(), QStringLiteral("unchanged"));
  }
  // StoreCurrencyText must not have written to the field either.
  EXPECT_EQ(record_.fields_.value(QStringLiteral("Preis")), QStringLiteral("5"));
  // A null control is ignored.
  controll_.FormatCurrencyText(record_, true, nullptr);
}

TEST_F(CurrencyTest, FormatCurrencyControlsOfOneRecord) {
  record_.fields_[QStringLiteral("EK")] = QStringLiteral("195,58");
  record_.fields_[QStringLiteral("VK")] = QStringLiteral("391,17");
  QLineEdit* ek = Edit(QStringLiteral("WEK"), QStringLiteral("EK"));
  // Bound to another record, so formatting "Artikel" must leave its text alone.
  QLineEdit* other = Edit(QStringLiteral("WVK"), QStringLiteral("VK"), 12, QStringLiteral("Lager"));
  other->setText(QStringLiteral("other record"));
  auto* currency = new QLabel(QStringLiteral("DM"), &form_);
  currency->setObjectName(QStringLiteral("WWaehrung"));
  auto* caption = new QLabel(QStringLiteral("Preis"), &form_);
  caption->setObjectName(QStringLiteral("LPreis"));
  // The null entry checks that gaps in the list are tolerated.
  const QList<QWidget*> controls{ek, other, currency, caption, nullptr};

  controll_.FormatCurrencyControls(record_, false, controls);
  EXPECT_EQ(ek->text(), QStringLiteral("195,58"));
  EXPECT_EQ(other->text(), QStringLiteral("other record"));
  // The label follows its leading W alone and changes even though no amount was converted; the
  // caption, with its L, stays.
  EXPECT_EQ(currency->text(), QStringLiteral("EUR"));
  EXPECT_EQ(caption->text(), QStringLiteral("Preis"));

  controll_.FormatCurrencyControls(record_, true, controls);
  EXPECT_EQ(ek->text(), QStringLiteral("100,00"));

  // The firm's Euro converts even when the caller does not ask for it.
  TControllFirmSettings firm = controll_.FirmSettings();
  // Changes a copy of the settings, so EuroKurs keeps its value when they are set again.
  firm.Euro = true;
  controll_.SetFirmSettings(firm);
  record_.fields_[QStringLiteral("EK")] = QStringLiteral("391,17");
  controll_.FormatCurrencyControls(record_, false, controls);
  // 391.17 / 1.95583 = 200.002, shown as 200,00.
  EXPECT_EQ(ek->text(), QStringLiteral("200,00"));
}

TEST_F(CurrencyTest, StoreCurrencyText) {
  struct Case {
    const char* name;
    const char* typed;  // the control's text ("W") or what the bound control put into the field
    bool convert;
    const char* shown;
    const char* stored;
  };
  // Only W with convert stores a different amount from the one shown: 1000.50 * 1.95583 = 1956.808
  // gives "1956,81". The Z case loses its thousands separator, since storing formats without them,
  // and a trailing minus makes the amount negative.
  const Case cases[] = {
      {"WPreis", "100", true, "100,00", "195,58"},
      {"WPreis", "100", false, "100,00", "100,00"},
      {"WPreis", "1.000,50", true, "1000,50", "1956,81"},
      {"PPreis", "12,345", true, "12,35", "12,35"},
      {"ZPreis", "1.234,5", false, "1234,50", "1234,50"},
      {"PPreis", "7,5-", false, "-7,50", "-7,50"},
  };
  for (const Case& c : cases) {
    QLineEdit* edit = Edit(c.name, QStringLiteral("Preis"));
    // A W amount is read from the edit, a P or Z amount from the field, so the input goes where
    // StoreCurrencyText looks for it. For P and Z the edit starts empty and gets its text from the
    // call.
    if (c.name[0] == 'W')
      edit->setText(QString::fromUtf8(c.typed));
    else
      record_.fields_[QStringLiteral("Preis")] = QString::fromUtf8(c.typed);
    controll_.StoreCurrencyText(record_, c.convert, edit);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown)) << c.name << " " << c.typed;
    EXPECT_EQ(record_.fields_.value(QStringLiteral("Preis")), QString::fromUtf8(c.stored))
        << c.name << " " << c.typed;
  }
}

TEST_F(CurrencyTest, NoRateNoConversion) {
  controll_.SetFirmSettings({});  // EuroKurs 0 until the firm parameters are read
  record_.fields_[QStringLiteral("Preis")] = QStringLiteral("195,58");
  QLineEdit* edit = Edit(QStringLiteral("WPreis"), QStringLiteral("Preis"));
  // A rate of 0 switches off conversion in both directions, so there is no division by zero here
  // and no amount multiplied to zero below.
  controll_.FormatCurrencyText(record_, true, edit);
  EXPECT_EQ(edit->text(), QStringLiteral("195,58"));
  edit->setText(QStringLiteral("10"));
  controll_.StoreCurrencyText(record_, true, edit);
  // The amount is still formatted to two decimals.
  EXPECT_EQ(record_.fields_.value(QStringLiteral("Preis")), QStringLiteral("10,00"));
}

TEST_F(CurrencyTest, TextThatIsNoNumberRaisesAndKeepsTheRecord) {
  QLineEdit* edit = Edit(QStringLiteral("WPreis"), QStringLiteral("Preis"));
  record_.fields_[QStringLiteral("Preis")] = QStringLiteral("5,00");
  // Each text is still not empty after filtering, which matters because an empty one would count
  // as 0. The first has a second separator; the other two have no digits.
  for (const char* typed : {"1,2,3", ",", "-"}) {
    edit->setText(QString::fromUtf8(typed));
    EXPECT_THROW(controll_.StoreCurrencyText(record_, true, edit), EConvertError) << typed;
    // The exception comes before the field is written, so the earlier amount survives.
    EXPECT_EQ(record_.fields_.value(QStringLiteral("Preis")), QStringLiteral("5,00"));
  }
}

}  // namespace
