/*
 * Checks the report printing code from single number formatting up to whole layout trees, mostly
 * through tables of inputs and expected German-style texts. In the label tests a fixed record
 * takes the place of the database: a value goes into it, the label prints from it, and the
 * resulting caption is read back. Labels find the settings for dotted position numbers on the
 * report they stand on, so the fixture builds form, report, band and label in that order. Further
 * tests cover the preparation of those settings from a project record, the ownership of layout
 * parts, and the property tables with their defaults.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ConvertError.h"
#include "MessageService.h"
#include "VAccessText.h"
#include "report/core/WKLabel.h"
#include "report/core/WKLabelGaebMask.h"

namespace print {
namespace {

// A record of fixed values, read as the record-access kit reads its buffer.
class FixedRecord final : public TWKFieldSource {
 public:
  // The default name matters: the position number test relies on "DBPOS" being a record name for
  // which dots are set.
  explicit FixedRecord(QString name = QStringLiteral("DBPOS")) : name_(std::move(name)) {}
  // Names are upper-cased here and in Value, so a field set as "Feld" is also found as "FELD".
  // Setting a field again replaces its value, which lets one record serve a whole table of cases,
  // and the returned reference allows chained calls.
  FixedRecord& Set(const QString& field, TFieldValue value) {
    values_[field.toUpper()] = std::move(value);
    return *this;
  }
  QString Name() const override { return name_; }
  // An unknown field gives a default-constructed TFieldValue, the same value the caption cases
  // pass for a field without content, so a missing name does not fail by itself.
  TFieldValue Value(const QString& field) const override {
    const auto it = values_.find(field.toUpper());
    return it == values_.end() ? TFieldValue() : it->second;
  }
  // Strings are returned untrimmed, so any trimming seen in a caption was done by the label. A
  // value that is neither string, integer nor double, such as a bool, gives an empty text.
  QString Text(const QString& field) const override {
    const TFieldValue v = Value(field);
    if (const auto* s = std::get_if<std::string>(&v)) return QString::fromStdString(*s);
    if (std::holds_alternative<int64_t>(v))
      return QString::fromStdString(vaccess_text::FormatValue(v, TFieldType::ftInteger));
    if (std::holds_alternative<double>(v))
      return QString::fromStdString(vaccess_text::FormatValue(v, TFieldType::ftFloat));
    return {};
  }
  // The picture is applied to doubles only; an integer or a string comes back as its plain text.
  QString Formatted(const QString& field, const QString& picture) const override {
    const TFieldValue v = Value(field);
    if (const auto* d = std::get_if<double>(&v))
      return QString::fromStdString(vaccess_text::FormatFloat(picture.toStdString(), *d));
    return Text(field);
  }

 private:
  QString name_;
  std::map<QString, TFieldValue> values_;
};

// The mask's length is the minimum width: "#,###,###.##" has 12 characters, so "1.234,50" gets
// four leading blanks. A comma in the mask turns on the thousands dots, and the places after its
// point set the decimals. The case 1.005 pins the rounding: the nearest double lies slightly below
// 1.005, yet 1,01 is expected, so rounding the raw binary value would fail here.
TEST(FormatNumberByMask, WidthDecimalsAndSeparatorsComeFromTheMask) {
  const struct {
    const char* mask;
    double value;
    const char* text;
  } cases[] = {
      {"#,###,###.##", 1234.5, "    1.234,50"},
      {"##,###,###.##", 1234567.891, " 1.234.567,89"},
      {"#######.##", 1234.5, "   1234,50"},
      // No precision in the mask: the format's two decimals.
      {"9999999999", 1234.5, "   1234,50"},
      {"", 1234.5, "1234,50"},
      {"##.##", 19, "19,00"},
      {"#.#", 12345.67, "12345,7"},  // a wider number is never cut
      {"#,###,###.##", -0.005, "       -0,01"},
      {"#,###,###.##", 1.005, "        1,01"},
      {"#,###.###", 2.5, "    2,500"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatNumberByMask(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.text))
        << c.mask << " " << c.value;
}

// The stored numbers are nested: the title "0102" begins with the lot "01", and the position
// "01020010" begins with the title. Each level contributes only what remains after its parent's
// prefix, giving 01, 02 and 0010.
TEST(BuildPosOZ, OrdinalNumbersFromCombinedOrSeparateNumbers) {
  const struct {
    const char* combined;
    const char* lot;
    const char* title;
    const char* position;
    // Digits per level, in order. A zero entry is skipped and adds no dot: with {0, 2, 4} the
    // combined "01020010" is cut into "01" and "0200", and the remaining "10" is dropped. When the
    // text runs out early, no trailing dot is left. A remainder shorter than its level is padded
    // with blanks on the left.
    std::vector<int> digits;
    const char* result;
  } cases[] = {
      {"", "01", "0102", "01020010", {2, 2, 0, 0, 4, 0}, "01.02.0010"},
      // An index letter widens the position by one.
      {"", "01", "0102", "0102010A", {2, 2, 0, 0, 4, 0}, "01.02. 010A"},
      {"", "01", "0102", "010210", {2, 2, 0, 0, 4, 0}, "01.02.  10"},
      {"01.02.0010", "", "", "", {2, 2, 4}, "01.02.0010"},
      {"01.02.0010", "", "", "", {0, 2, 4}, "01.0200"},
      {"0102", "", "", "", {2, 2, 4}, "01.02"},
      // Dots and blanks of the stored numbers are dropped first.
      {"", " 01.", "01.02 ", "01.02.0010", {2, 2, 0, 0, 4, 0}, "01.02.0010"},
      // A title record: no position left.
      {"", "01", "0102", "0102", {2, 2, 0, 0, 4, 0}, "01.02"},
      {"", "", "001002", "0010020005", {3, 3, 0, 0, 4, 0}, "001.002.0005"},
      // No lot and two title digits: the title's first part leads.
      {"", "", "0102", "01020010", {2, 2, 0, 0, 4, 0}, "01.02.0010"},
      {"", "", "", "0010", {0, 0, 0, 0, 4, 0}, "0010"},
      {"", "", "", "", {}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BuildPosOZ(QString::fromUtf8(c.combined), QString::fromUtf8(c.lot),
                         QString::fromUtf8(c.title), QString::fromUtf8(c.position), c.digits),
              QString::fromUtf8(c.result))
        << c.combined << "|" << c.lot << "|" << c.title << "|" << c.position;
}

// A report with one detail band and a data label on it.
class LabelFixture : public ::testing::Test {
 protected:
  LabelFixture()
      : report(form.AddReport(QStringLiteral("QuickRep1"))),
        band(form.AddBand<TQRBand>(report, QStringLiteral("Detail"))),
        label(form.AddElement<TWKDBLabel>(band, QStringLiteral("WKDBLabel1"))) {
    label.VAFieldName = QStringLiteral("Feld");
  }
  // Sets type, format, start caption and value anew on each call, so table cases do not influence
  // one another. The start text "vorher" shows whether printing touched the caption at all; the
  // boolean case expects it to survive.
  QString Caption(TPictureDataType type, TFieldValue value, const QString& format = {}) {
    label.Datatype = type;
    label.Format = format;
    label.Caption = QStringLiteral("vorher");
    record.Set(QStringLiteral("Feld"), std::move(value));
    label.PrintFrom(&record);
    return label.Caption;
  }
  // Catches EConvertError only; another exception type would leave the helper and fail the test.
  std::string Error(TPictureDataType type, TFieldValue value) {
    try {
      Caption(type, std::move(value));
    } catch (const EConvertError& e) {
      return e.what();
    }
    return "no error";
  }

  TWKLayoutForm form;
  TWKQuickRep& report;
  TQRBand& band;
  TWKDBLabel& label;
  FixedRecord record;
};

// Day numbers count from 30.12.1899, so 46000 is 09.12.2025. A date value of "0" or no value
// prints as blank, while a missing real prints as 0,00. The long integer case needs more than 32
// bits. With "$EU" in front, the width comes from the rest of the mask: "$EU######" leaves six
// places, hence " 42,00". 0.125 must round up to 0,13, not to the even digit.
TEST_F(LabelFixture, CaptionByDataType) {
  using enum TPictureDataType;
  const struct {
    TPictureDataType type;
    TFieldValue value;
    const char* format;
    const char* caption;
  } cases[] = {
      {pftString, std::string("  Fliesen  "), "", "Fliesen"},
      {pftDate, std::string("0"), "", ""},
      {pftDate, TFieldValue(), "", ""},
      {pftDate, int64_t(46000), "", "09.12.2025"},
      {pftDate, std::string("01.02.26"), "", "01.02.2026"},
      // Under six characters a text is a day number.
      {pftDate, std::string("12345"), "", "18.10.1933"},
      // The label step trims what the data type made; a money mask pads again.
      {pftReal, 1234.5, "#,###,###.##", "1.234,50"},
      {pftReal, 1234.5, "$EU#,###,###.##", "    1.234,50"},
      {pftDouble, 0.125, "#.##", "0,13"},
      {pftReal, TFieldValue(), "##.##", "0,00"},
      {pftInteger, int64_t(42), "", "42"},
      {pftLongInt, int64_t(-12345678901), "", "-12345678901"},
      {pftLongInt, std::string(" 17 "), "", "17"},
      {pftInteger, int64_t(42), "$EU######", " 42,00"},
      {pftBoolean, true, "", "vorher"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Caption(c.type, c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.caption))
        << int(c.type) << " " << c.format;
}

TEST_F(LabelFixture, ValuesThatDoNotConvertEndThePrint) {
  using enum TPictureDataType;
  EXPECT_EQ(Error(pftDate, std::string("abc")), "'abc' ist kein gültiges Datum");
  // With five characters this text is taken as a day number, not as a short date, and fails as
  // such.
  EXPECT_EQ(Error(pftDate, std::string("1.2.5")), "'1.2.5' ist kein gültiges Datum");
  // Has as many characters as the accepted "01.02.26", but day and month lack their leading zeros.
  EXPECT_EQ(Error(pftDate, std::string("1.2.2026")), "'1.2.2026' ist kein gültiges Datum");
  EXPECT_EQ(Error(pftReal, std::string("zehn")), "'zehn' ist kein gültiger Gleitkommawert");
  EXPECT_EQ(Error(pftInteger, std::string("7a")), "'7a' ist kein gültiger Integerwert");
}

// Dots need both OZWithDots on the report and a record named exactly "DBPOS" or "DBTITEL". The
// label's own settings stay the same apart from the field name, so the record's name alone decides
// between the first and the later results.
TEST_F(LabelFixture, PositionNumbersWithDotsOnlyForThePositionAndTitleControls) {
  report.OZDigits = {2, 2, 0, 0, 4, 0};
  report.OZWithDots = true;
  label.VAFieldName = QStringLiteral("PosNr");
  record.Set(QStringLiteral("LOSNR"), std::string("01"))
      .Set(QStringLiteral("TITELNR"), std::string("0102"))
      .Set(QStringLiteral("POSNR"), std::string("01020010"));
  label.PrintFrom(&record);
  EXPECT_EQ(label.Caption, QStringLiteral("01.02.0010"));

  FixedRecord title(QStringLiteral("DBTITEL"));
  title.Set(QStringLiteral("LOSNR"), std::string("01"))
      .Set(QStringLiteral("TITELNR"), std::string("0102"));
  label.VAFieldName = QStringLiteral("TitelNr");
  label.PrintFrom(&title);
  EXPECT_EQ(label.Caption, QStringLiteral("01.02"));

  // Another control (the name is compared as spelt), or no dots asked: the stored number.
  label.VAFieldName = QStringLiteral("PosNr");
  FixedRecord lower(QStringLiteral("DBPos"));
  lower.Set(QStringLiteral("POSNR"), std::string("01020010"));
  label.PrintFrom(&lower);
  EXPECT_EQ(label.Caption, QStringLiteral("01020010"));
  FixedRecord other(QStringLiteral("DBBES"));
  other.Set(QStringLiteral("POSNR"), std::string("01020010"));
  label.PrintFrom(&other);
  EXPECT_EQ(label.Caption, QStringLiteral("01020010"));
  // Same record as in the first check, so only the switch on the report explains the undotted
  // result.
  report.OZWithDots = false;
  label.PrintFrom(&record);
  EXPECT_EQ(label.Caption, QStringLiteral("01020010"));
}

// Print without a record and PrintFrom without a field name both leave the designed text in place;
// the value "x" in the record must not reach the caption.
TEST_F(LabelFixture, WithoutRecordOrFieldTheCaptionIsOnlyTrimmed) {
  label.Caption = QStringLiteral("  fest ");
  EXPECT_TRUE(label.Print());
  EXPECT_EQ(label.Caption, QStringLiteral("fest"));
  label.VAFieldName.clear();
  label.Caption = QStringLiteral(" fest2 ");
  record.Set(QStringLiteral("Feld"), std::string("x"));
  label.PrintFrom(&record);
  EXPECT_EQ(label.Caption, QStringLiteral("fest2"));
}

TEST(TWKLabel, InvisibleLabelsAreStillTrimmedAndFormatted) {
  TWKLayoutForm form;
  TQRBand& band = form.AddBand<TQRBand>(form.AddReport());
  TWKLabel& label = form.AddElement<TWKLabel>(band);
  label.Format = QStringLiteral("$EU#,###,###.##");
  label.Visible = false;
  label.Caption = QStringLiteral(" 1.234,5 ");
  // Print returns whether the label is to appear, but the caption is processed regardless. "
  // 1.234,5 " is read as a German number, 1234.5, and padded to the 12 places after "$EU".
  EXPECT_FALSE(label.Print());
  EXPECT_EQ(label.Caption, QStringLiteral("    1.234,50"));
  // No number: trimmed only.
  label.Caption = QStringLiteral(" Summe ");
  label.Visible = true;
  EXPECT_TRUE(label.Print());
  EXPECT_EQ(label.Caption, QStringLiteral("Summe"));
  // "$" without "E" in second place is no money mask.
  label.Format = QStringLiteral("$U#,###.##");
  label.Caption = QStringLiteral("12");
  label.Print();
  EXPECT_EQ(label.Caption, QStringLiteral("12"));
}

// The barcode stands on no form or band here; PrintFrom needs only the record and VarName. The
// text is trimmed before it is tested, so a field of blanks counts as empty and also clears the
// text left by the previous print.
TEST(TWKBarcode, OnlyAFieldWithTextPrints) {
  TWKBarcode barcode;
  FixedRecord record;
  record.Set(QStringLiteral("EAN"), std::string("  4006381333931 "))
      .Set(QStringLiteral("Leer"), std::string("   "));
  barcode.VarName = QStringLiteral("EAN");
  EXPECT_TRUE(barcode.PrintFrom(&record));
  EXPECT_EQ(barcode.BarcodeText(), QStringLiteral("4006381333931"));
  barcode.VarName = QStringLiteral("Leer");
  EXPECT_FALSE(barcode.PrintFrom(&record));
  EXPECT_TRUE(barcode.BarcodeText().isEmpty());
  barcode.VarName = QStringLiteral("EAN");
  EXPECT_FALSE(barcode.PrintFrom(nullptr));
  EXPECT_FALSE(barcode.Print());  // no record-access control
}

// Lists keep the order of creation and hold the very objects the Add calls returned, so references
// taken earlier must stay valid while further parts are added.
TEST(LayoutForm, OwnsTheTreeAndListsHoldItsParts) {
  TWKLayoutForm form;
  TWKQuickRep& report = form.AddReport(QStringLiteral("QuickRep1"));
  TQRBand& header = form.AddBand<TQRBand>(report, QStringLiteral("Kopf"));
  TQRChildBand& child = form.AddBand<TQRChildBand>(report, QStringLiteral("Kind"));
  TQRGroup& group = form.AddBand<TQRGroup>(report);
  TQRSubDetail& sub = form.AddBand<TQRSubDetail>(report);
  TWKShape& shape = form.AddElement<TWKShape>(child);
  EXPECT_EQ(report.Bands(), (std::vector<TQRBand*>{&header, &child, &group, &sub}));
  EXPECT_EQ(child.Elements(), (std::vector<TQRPrintable*>{&shape}));
  EXPECT_EQ(shape.Report(), &report);
  EXPECT_EQ(shape.Band(), &child);
  EXPECT_EQ(form.Report(), &report);
  // One report, four bands and one shape; elements count as well as bands.
  EXPECT_EQ(form.Components().size(), 6u);
  EXPECT_EQ(child.BandType, TQRBandType::rbChild);
  EXPECT_EQ(group.BandType, TQRBandType::rbGroupHeader);
  EXPECT_EQ(sub.BandType, TQRBandType::rbSubDetail);
}

// Compares each freshly created object with the defaults in its class's table, so a changed
// initial value and its table entry must be changed together.
TEST(PropertyTables, EveryClassStartsAtItsTablesDefaults) {
  TWKLayoutForm form;
  TWKQuickRep& report = form.AddReport();
  TQRBand& band = form.AddBand<TQRBand>(report);
  const std::vector<TQRComponent*> components = {
      &report,
      &band,
      &form.AddBand<TQRChildBand>(report),
      &form.AddBand<TQRGroup>(report),
      &form.AddBand<TQRSubDetail>(report),
      &form.AddElement<TWKLabel>(band),
      &form.AddElement<TWKDBLabel>(band),
      &form.AddElement<TWKExpr>(band),
      &form.AddElement<TWKRichText>(band),
      &form.AddElement<TWKImage>(band),
      &form.AddElement<TWKShape>(band),
      &form.AddElement<TWKSysData>(band),
      &form.AddElement<TWKBarcode>(band),
  };
  for (const TQRComponent* c : components) {
    const std::span<const TPropertyInfo> table = PropertyTable(c->ClassName());
    // Stops the test here, since the loop below would pass without checking anything on an empty
    // table.
    ASSERT_FALSE(table.empty()) << c->ClassName();
    std::set<std::string_view> names;
    for (const TPropertyInfo& p : table) {
      // insert reports false for a name already present, which catches a property listed twice for
      // one class.
      EXPECT_TRUE(names.insert(p.name).second) << c->ClassName() << "." << p.name;
      const TPropertyValue value = p.get(*c);
      // A monostate default means the property has no default to compare with; its getter has
      // still been run once.
      if (std::holds_alternative<std::monostate>(p.defaultValue)) continue;
      EXPECT_TRUE(IsDefault(p, value)) << c->ClassName() << "." << p.name;
      // An enum travels as its identifier text, which has to be one of those the table lists for
      // it.
      if (p.kind == TPropertyKind::Enum) {
        const QString ident = std::get<QString>(value);
        bool known = false;
        for (std::string_view id : p.identifiers) known |= ident == QLatin1String(id);
        EXPECT_TRUE(known) << c->ClassName() << "." << p.name;
      }
    }
  }
  // Set by code only: neither stored nor anything but clear on creation.
  EXPECT_EQ(report.OZDigits, (std::array<int, 6>{}));
  EXPECT_FALSE(report.OZWithDots);
  EXPECT_FALSE(report.BreakPending);
  for (const TPropertyInfo& p : PropertyTable(TWKQuickRep::kClassName))
    EXPECT_FALSE(p.name.starts_with("OZ")) << p.name;
  EXPECT_TRUE(PropertyTable("TForm").empty());
}

// The counterpart to the defaults test: each changed member must be seen through its getter. A
// style set comes back as a list of identifiers, an enum as one identifier, and the size as four
// doubles in their stored order.
TEST(PropertyTables, ChangedValuesAreNoLongerDefaults) {
  TWKDBLabel label;
  label.Visible = false;
  label.look.Font.style = fsBold | fsItalic;
  label.Datatype = TPictureDataType::pftDate;
  label.size = {5, 10, 2.5, 40};
  for (const TPropertyInfo& p : PropertyTable(TWKDBLabel::kClassName)) {
    const TPropertyValue v = p.get(label);
    if (p.name == "Visible" || p.name == "Font.Style" || p.name == "Datatype") {
      EXPECT_FALSE(IsDefault(p, v)) << p.name;
    }
    if (p.name == "Font.Style") {
      EXPECT_EQ(std::get<QStringList>(v), (QStringList{"fsBold", "fsItalic"}));
    }
    if (p.name == "Datatype") {
      EXPECT_EQ(std::get<QString>(v), QStringLiteral("pftDate"));
    }
    if (p.name == "Size.Values") {
      EXPECT_EQ(std::get<std::vector<double>>(v), (std::vector<double>{5, 10, 2.5, 40}));
    }
  }
}

// The project record of a GAEB project and a report to print it with.
class GaebMaskFixture : public ::testing::Test {
 protected:
  // The nines and the true flag are deliberately wrong start values, so a test expecting zeros and
  // false proves that the call itself cleared them. An answer must be queued before this call,
  // because the question is asked during it.
  TGaebNumberMask Prepare(const char* scheme, const char* withoutDots) {
    project.Set(QStringLiteral("Gaeb_OS"), std::string(scheme))
        .Set(QStringLiteral("GAEB_mitPunkt"), std::string(withoutDots));
    report.OZDigits = {9, 9, 9, 9, 9, 9};
    report.OZWithDots = true;
    return PrepareGaebNumberMask(project, report, messages);
  }
  FixedRecord project{QStringLiteral("Projekt")};
  TWKQuickRep report;
  RecordingMessageService messages;
};

// Without a question the returned mask still reports its two levels, but the report's digits and
// dot switch are reset.
TEST_F(GaebMaskFixture, TwoLevelsWithDotsAskNothing) {
  const TGaebNumberMask mask = Prepare("1122PPPP", "0");
  EXPECT_EQ(mask.deepestLevel, 2);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(report.OZDigits, (std::array<int, 6>{}));
  EXPECT_FALSE(report.OZWithDots);
}

TEST_F(GaebMaskFixture, YesCountsTheDigitsOfEachLevel) {
  messages.QueueAnswer(MessageAnswer::Yes);
  const TGaebNumberMask mask = Prepare("11223344PPPI", "0");
  // An assertion rather than an expectation, because the next line reads the first message.
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text,
            QStringLiteral("Die GAEB-Datei wurde ohne Punkte eingelesen.\n"
                           "Sollen diese bei der Ausgabe wieder gesetzt werden?"));
  EXPECT_EQ(mask.deepestLevel, 4);
  EXPECT_EQ(mask.level3Digits, 2);
  // One entry per run of equal characters in "11223344PPPI": four levels of two digits, three for
  // P and one for I.
  EXPECT_EQ(report.OZDigits, (std::array<int, 6>{2, 2, 2, 2, 3, 1}));
  EXPECT_TRUE(report.OZWithDots);
}

// Answering no clears the returned mask too, unlike the case without a question, where
// deepestLevel keeps its value.
TEST_F(GaebMaskFixture, NoLeavesTheMaskCleared) {
  messages.QueueAnswer(MessageAnswer::No);
  // Read without dots: asked even for two levels.
  const TGaebNumberMask mask = Prepare("11PPPP", "1");
  EXPECT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(mask.deepestLevel, 0);
  EXPECT_EQ(mask.level3Digits, 0);
  EXPECT_EQ(report.OZDigits, (std::array<int, 6>{}));
  EXPECT_FALSE(report.OZWithDots);
}

}  // namespace
}  // namespace print
