// Parts-list and measurement lines of a printed position over real data files made from the
// schemas: the lines read in turn and priced for the run (wage, overheads, material with copper,
// euro, the run's quantity), the measurement text by partial measurement, and the catalogue long
// texts of the parts-list items appended to the position's long text.
#include <gtest/gtest.h>

#include <QTextDocument>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "calc/core/MeasurementLanguage.h"
#include "documents/core/DocPrintParts.h"
#include "texteditors/TextStore.h"

namespace {

using Fields = std::map<std::string, TFieldValue>;

// Real data files in a temporary folder back this fixture. A test fills them through the helpers,
// sets run_ and then asks Parts() for the reader under test. The position itself is never
// inserted: pos_ and fkt_ hold their values only in the current record, and the reader takes them
// from there.
class DocPrintPartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineForTesting(nullptr, nullptr);
    // The data files must exist before the views below open them.
    for (const char* table : {"FKT_Table", "POS_Table", "PMA_Table", "MAS_Table", "MAT_Table",
                              "LTX_Table", "LTX_Neu_Table"})
      dir_.CreateDataFile(table);
    fkt_ = Open("FKT_Table");
    pos_ = Open("POS_Table");
    pma_ = Open("PMA_Table");
    mas_ = Open("MAS_Table");
    mat_ = Open("MAT_Table");
    ltx_ = Open("LTX_Table");
    lxn_ = Open("LTX_Neu_Table");
    // Factors of 1 leave the prices as entered, so the expected amounts can be worked out from the
    // line fields alone.
    for (int k = 1; k <= 5; ++k) {
      fkt_->SetFieldValue("MULTIPL" + std::to_string(k) + "1", 1.0);
      pos_->SetFieldValue("FAKTOR" + std::to_string(k) + "1", 1.0);
    }
    // The position holds its key unpadded, while PartsLine and Measurement store the same key
    // padded to ten characters: the order number filled on the right, title and position number on
    // the left. The lines are found only if the reader pads the key the same way.
    pos_->SetFieldValue("KOMMNR", std::string("4711"));
    pos_->SetFieldValue("LOSNR", std::string("01"));
    pos_->SetFieldValue("TITELNR", std::string("1"));
    pos_->SetFieldValue("POSNR", std::string("10"));
    pos_->SetFieldValue("POS_KONTO", std::string("P-1"));
    pos_->SetFieldValue("EM", std::string("Stk"));
    pos_->SetFieldValue("MENGE01", 3.0);
    pos_->SetFieldValue("MENGE02", 1.0);
    pos_->SetFieldValue("MENGE03", 4.0);
    // Errors and warnings end up in the same list, so a test can check the exact texts or that
    // none came.
    messages_.Error = messages_.Warning = [this](const QString& text) { messages << text; };
  }

  // Opens a view on one of the created files and clears its record, so that tests start from empty
  // fields. The check is an EXPECT because ASSERT returns without a value and cannot be used in a
  // function that returns one.
  std::unique_ptr<TVAccess> Open(const std::string& table) {
    auto a = std::make_unique<TVAccess>("VA_" + table);
    a->SetDdfPath(dir_.Path());
    a->SetTableName(table);
    EXPECT_EQ(a->Open(), 0) << table;
    a->Clear();
    return a;
  }

  // Parts-list line number of position 10 of title 1, keyed as the print looks for it.
  void PartsLine(int number, const Fields& fields) {
    // Without the clear, a field set for the previous line, such as a price, would carry over into
    // this one.
    pma_->Clear();
    pma_->SetFieldValue("KommNr", std::string("4711      "));
    pma_->SetFieldValue("Losnr", std::string("01"));
    pma_->SetFieldValue("Titel", std::string("         1"));
    pma_->SetFieldValue("PosNR", std::string("        10"));
    pma_->SetFieldValue("Naechst", int64_t(number));
    // Set before the caller's fields, so a line can bring its own factor, as the material case
    // does with 2.
    pma_->SetFieldValue("Fakt1", 1.0);
    for (const auto& [name, value] : fields) pma_->SetFieldValue(name, value);
    ASSERT_EQ(pma_->Insert(), 0);
  }

  // Measurement record lfdNr of position 10 with up to six lines (stored text) and results.
  void Measurement(int lfdNr, const std::vector<std::string>& lines,
                   const std::vector<double>& results = {}) {
    mas_->Clear();
    mas_->SetFieldValue("KOMMNR", std::string("4711      "));
    mas_->SetFieldValue("LOSNR", std::string("01"));
    mas_->SetFieldValue("TITELNR", std::string("         1"));
    mas_->SetFieldValue("POSNR", std::string("        10"));
    mas_->SetFieldValue("LFDNR", int64_t(lfdNr));
    // Field names count from 1: lines[0] goes to POSBER_1 and results[0] to POSERG_1. Lines left
    // out stay empty in the record.
    for (size_t i = 0; i < lines.size(); ++i)
      mas_->SetFieldValue("POSBER_" + std::to_string(i + 1), lines[i]);
    for (size_t i = 0; i < results.size(); ++i)
      mas_->SetFieldValue("POSERG_" + std::to_string(i + 1), results[i]);
    ASSERT_EQ(mas_->Insert(), 0);
  }

  // Builds a new reader over the shared views with each call. Tests set run_ before calling it,
  // and the reader moves the same pma_ and mas_ the tests hold.
  print::DocPrintParts Parts() {
    print::PartsViews views{*pos_, *fkt_, *pma_, *mas_, mat_.get(), lxn_.get(), ltx_.get()};
    return print::DocPrintParts(views, run_, messages_);
  }

  // Declared before the views so that it is destroyed after them: the files are closed before
  // their folder goes.
  VAccessTestDir dir_{std::vector<std::string>{}};
  std::unique_ptr<TVAccess> fkt_, pos_, pma_, mas_, mat_, ltx_, lxn_;
  print::PartsRun run_;
  print::TDocPrintMessages messages_;
  QStringList messages;
};

TEST_F(DocPrintPartsTest, LinesAreReadInTurnUntilOneIsMissing) {
  PartsLine(1, {{"Art1", std::string("M")}});
  PartsLine(2, {{"Art1", std::string("L")}});
  PartsLine(4, {{"Art1", std::string("S")}});
  print::DocPrintParts parts = Parts();
  QStringList kinds;
  // The line found becomes the current record of pma_, which is why its fields are read from there
  // and not from the reader.
  for (bool found = parts.NextPartsListLine(u'F'); found; found = parts.NextPartsListLine(u'N'))
    kinds << QString::fromStdString(pma_->FieldText("Art1"));
  EXPECT_EQ(kinds, QStringList({"M", "L"}));
  // "F" starts again at line 1.
  EXPECT_TRUE(parts.NextPartsListLine(u'F'));
  EXPECT_EQ(pma_->FieldText("Art1"), "M");
}

// The unit price is rounded to cents before the position quantity is applied: with overheads
// 2,3666... becomes 2,37, and 3 x 2,37 gives 7,11, not 7,10. Euro conversion comes between: 189 /
// 2 = 94,50, times 3 is 283,50. Partial invoice 2 alone bills 2 x 4 = 8, the summing kinds 2 x (1
// + 4) = 10.
TEST_F(DocPrintPartsTest, LinePrices) {
  // Position quantities: 3 for the project, 1 and 4 for partial invoices 1 and 2.
  struct Case {
    const char* label;
    Fields line;
    QString kind;
    int partialNo;
    bool cumulative, euro;
    double overheadPercent, overheadAmount;
    double unitPrice, total;
    bool zero;
  };
  // A wage price is per hour and the quantity in minutes, hence the division by 60.
  const Fields wage = {{"Art1", std::string("L")}, {"Preis1_1", 60.0}, {"Menge1", 2.0}};
  Fields wageWithoutOverheads = wage;
  wageWithoutOverheads["Ohne_Kalk"] = std::string("True");
  const Fields material = {{"Art1", std::string("M")},
                           {"Preis2_1", 3.0},
                           {"Fakt1", 2.0},
                           {"Menge1", 1.5},
                           {"Preis1_1", 60.0}};  // no wage line: not per hour
  const Case cases[] = {
      {"wage 60 / 60 x 2", wage, "Angebot", 0, false, false, 0, 0, 2.00, 6.00, false},
      // (60 x 10 % + 60 + 5) / 60 x 2 = 2,3666...
      {"wage with overheads", wage, "Angebot", 0, false, false, 10, 5, 2.37, 7.11, false},
      {"wage without overheads", wageWithoutOverheads, "Angebot", 0, false, false, 10, 5, 2.00,
       6.00, false},
      // (60 x 2 + 3 x 2) x 1,5 = 189: the factor applies to every cost kind
      {"material", material, "Angebot", 0, false, false, 0, 0, 189, 567, false},
      {"euro after rounding", material, "Angebot", 0, false, true, 0, 0, 94.5, 283.5, false},
      {"invoice sums the partials", wage, "Rechnung", 2, false, false, 0, 0, 2, 10, false},
      {"partial invoice alone", wage, "TeilRechnung", 2, false, false, 0, 0, 2, 8, false},
      {"cumulative final invoice", wage, "SchlussRech", 2, true, false, 0, 0, 2, 10, false},
      {"no quantity",
       {{"Art1", std::string("L")}, {"Preis1_1", 60.0}},
       "Angebot",
       0,
       false,
       false,
       0,
       0,
       0,
       0,
       true},
      {"invoice 3 bills nothing", wage, "TeilRechnung", 3, false, false, 0, 0, 2, 0, true},
  };
  int number = 0;
  for (const Case& c : cases) {
    PartsLine(++number, c.line);
    run_.kind = c.kind;
    run_.partialNo = c.partialNo;
    run_.cumulative = c.cumulative;
    run_.euro = c.euro;
    // Set for all cases, but it takes effect only where euro is on.
    run_.euroRate = 2;
    run_.overheadPercent = c.overheadPercent;
    run_.overheadAmount = c.overheadAmount;
    print::DocPrintParts parts = Parts();
    ASSERT_TRUE(parts.NextPartsListLine(u'F'));
    for (int i = 1; i < number; ++i) ASSERT_TRUE(parts.NextPartsListLine(u'N'));
    // No case expects -1, so a result that was not written shows up as a failure.
    double unitPrice = -1, total = -1;
    // The return value reports a line that comes to nothing. It follows the total, not the unit
    // price: for invoice 3 the unit price is still 2, but no quantity is billed.
    EXPECT_EQ(parts.PartsListLinePrice(unitPrice, total), c.zero) << c.label;
    EXPECT_NEAR(unitPrice, c.unitPrice, 1e-9) << c.label;
    EXPECT_NEAR(total, c.total, 1e-9) << c.label;
  }
}

// The copper surcharge is (450 - 150) x 10 / 100 = 30 per unit.
TEST_F(DocPrintPartsTest, CopperOfAMaterialLine) {
  // 10 kg per price unit at base 150 and quote 450: 30,00 copper per unit of the material.
  mat_->SetFieldValue("M_Konto", std::string("CU-1"));
  mat_->SetFieldValue("Werks_Gewicht2", 10.0);
  mat_->SetFieldValue("Werks_Basis2", 150.0);
  mat_->SetFieldValue("Werks_Preiseinh2", 1.0);
  ASSERT_EQ(mat_->Insert(), 0);
  PartsLine(1, {{"Art1", std::string("M")},
                {"Konto", std::string("CU-1")},
                {"Preis2_1", 5.0},
                {"Menge1", 2.0}});
  run_.kind = QStringLiteral("Angebot");
  run_.copperQuote = 450;
  run_.mitPreisEinh = true;
  struct Case {
    const char* label;
    bool mitCU, kupferinkl, inPrice;
    double unitPrice, weight, copper;
  };
  // With a line quantity of 2 the weight is 20 and the copper 60; the position quantity of 3 is
  // not in either. Copper in the price raises the unit price from 10 to 70, and weight and copper
  // are still reported. Without copper, or with it already included, both are 0.
  const Case cases[] = {
      {"in the price, before the quantity", true, false, true, (5 + 30) * 2, 20, 60},
      {"beside the price", true, false, false, 10, 20, 60},
      {"firm without copper", false, false, true, 10, 0, 0},
      {"copper already in the prices", true, true, true, 10, 0, 0},
  };
  for (const Case& c : cases) {
    run_.mitCU = c.mitCU;
    run_.kupferinkl = c.kupferinkl;
    run_.copperInPrice = c.inPrice;
    print::DocPrintParts parts = Parts();
    ASSERT_TRUE(parts.NextPartsListLine(u'F'));
    double unitPrice = 0, total = 0;
    parts.PartsListLinePrice(unitPrice, total);
    EXPECT_NEAR(unitPrice, c.unitPrice, 1e-9) << c.label;
    EXPECT_NEAR(parts.CopperWeight(), c.weight, 1e-9) << c.label;
    EXPECT_NEAR(parts.CopperTotal(), c.copper, 1e-9) << c.label;
  }
}

// The four signs are given by position: square root, pi, diameter and W. Each partial mark
// replaced wraps the whole line in three more underscores per side, so two marks give six.
TEST(MeasurementLineText, MarksAndSigns) {
  const QString signs[4] = {QStringLiteral("\u2563"), QStringLiteral("\u00CA"),
                            QStringLiteral("\u00CB"), QStringLiteral("\u0131")};
  struct Case {
    QString stored, shown;
  };
  const Case cases[] = {
      {"2*3", "2*3"},
      {"!1", "___Teilaufmaß: 1___"},
      {"!1 !2", "______Teilaufmaß: 1 Teilaufmaß: 2______"},
      {"!1 \"Wand!\" !2", "___Teilaufmaß: 1 \"Wand!\" !2___"},  // a quoted remark stops it
      {QStringLiteral("\u2563(4)*\u00CA+\u00CB-\u0131"), "SQRT(4)*Pi+D-W"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(print::MeasurementLineText(c.stored, signs), c.shown) << c.stored.toStdString();
}

// Lines before the first header belong to the project, and a header holds until the next one, even
// within a record. Partial measurement 3 starts at the third line of record 2 and takes in its two
// unused lines, hence the two empty lines at the end.
TEST_F(DocPrintPartsTest, MeasurementTextByPartialMeasurement) {
  // Record 1: a project line, partial measurement 1; record 2: partial measurements 2 and 3;
  // record 4 (after a gap) never prints.
  Measurement(1, {"Projekt", "!1", "a1", "", "b1"});
  Measurement(2, {"!2", "a2", "!3", "a3"});
  Measurement(4, {"lost"});
  const QString h1 = QStringLiteral("___Teilaufmaß: 1___");
  const QString h3 = QStringLiteral("___Teilaufmaß: 3___");
  const QString h2 = QStringLiteral("___Teilaufmaß: 2___");
  struct Case {
    int partialNo;
    bool cumulative;
    QStringList lines;
  };
  // Without "Massen kumul." a header still takes its place as an empty line; with it, every line
  // up to the invoice's partial measurement is taken, the emptied project lines too.
  const Case cases[] = {
      {0, false, {"Projekt"}},
      {0, true, {"Projekt"}},
      {1, false, {"", "a1", "", "b1", ""}},
      {3, false, {"", "a3", "", ""}},
      {3, true, {"", h1, "a1", "", "b1", "", h2, "a2", h3, "a3", "", ""}},
      {4, false, {}},
  };
  ASSERT_TRUE(Parts().PositionHasMeasurement());
  for (const Case& c : cases) {
    run_.partialNo = c.partialNo;
    run_.measuresCumulative = c.cumulative;
    const QString text = Parts().BuildMeasurementText();
    // Splitting leaves an empty piece after the last break. An empty text also gives one empty
    // piece, so the case without lines passes the same check.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.takeLast(), QString()) << "every line ends with a break";
    EXPECT_EQ(lines, c.lines) << c.partialNo << " " << c.cumulative << ": " << text.toStdString();
  }
  EXPECT_TRUE(messages.isEmpty());
}

// Header 41 exceeds the limit of 40 and raises the message; its line "x" and the result 1,5 are
// left out. The sum is right-aligned in 11 characters after the 60 of the text, with the decimals
// chosen by unit: two for "Stk", three for "kg".
TEST_F(DocPrintPartsTest, MeasurementLineSumsAndTooManyPartials) {
  EXPECT_FALSE(Parts().PositionHasMeasurement());
  Measurement(1, {"2*3", "!41", "x"}, {6, 0, 1.5});
  run_.measurementLineSums = true;
  const QString text = Parts().BuildMeasurementText();
  // "Stk" shows two decimals; the header of 41 is taken as no partial invoice's.
  EXPECT_EQ(text, QStringLiteral("2*3").leftJustified(60) + QStringLiteral("       6,00\r\n"));
  EXPECT_EQ(messages, QStringList{QStringLiteral("Max. 40 Teilrechnungen sind möglich!!!")});
  pos_->SetFieldValue("EM", std::string("kg"));
  EXPECT_TRUE(Parts().BuildMeasurementText().endsWith(QStringLiteral("      6,000\r\n")));
}

// The signs are stored as single bytes that the text conversion cannot tell from "?".
TEST_F(DocPrintPartsTest, MeasurementSignsPrintSpelledAndAQuestionMarkStays) {
  // The record is inserted with a placeholder first; the raw bytes then go into the emptied field
  // and are saved by the update, past the text conversion.
  Measurement(1, {"x"});
  mas_->SetFieldValue("POSBER_1", std::string());
  calc::SetLStringBytes(*mas_, "POSBER_1", "\xB9(16)*2\xD5 \"?\" \xD2*\xD3");
  ASSERT_EQ(mas_->Update(), 0);
  // The five unused lines of the record add no breaks here, unlike empty lines within a partial
  // measurement.
  EXPECT_EQ(Parts().BuildMeasurementText(), QStringLiteral("SQRT(16)*2W \"?\" Pi*D\r\n"));
}

// The material text is stored as rich text in one table and the wage text as plain lines in the
// other, so both sources are covered. Control characters inside the plain lines are dropped and
// its empty line is skipped.
TEST_F(DocPrintPartsTest, PartsListLongTextsAreAppended) {
  QTextDocument rich;
  rich.setPlainText(QStringLiteral("Kabel NYM"));
  TextOwner richOwner{TextTable::Lxn, "M", {}, {}, "CU-1", {}};
  ASSERT_EQ(TextStore::WriteChunks(*lxn_, richOwner, TextStore::RtfSource(rich)), 0);
  TextOwner plainOwner{TextTable::Ltx, "L", {}, {}, "MONT", {}};
  ASSERT_EQ(TextStore::WriteLines(
                *ltx_, plainOwner,
                {QStringLiteral("Mon\x1ftage"), QString(), QStringLiteral("inkl.\x06 Anfahrt")}),
            0);

  QTextDocument element;
  element.setPlainText(QStringLiteral("Eigener Text"));
  // Without parts-list lines not even the separating line may be added.
  Parts().AppendPartsListLongTexts(element);
  EXPECT_EQ(element.toPlainText(), QStringLiteral("Eigener Text")) << "no parts list";

  PartsLine(1, {{"Art1", std::string("M")}, {"Konto", std::string("CU-1")}});
  PartsLine(2, {{"Art1", std::string("")}, {"Konto", std::string("CU-1")}});   // no kind
  PartsLine(3, {{"Art1", std::string(" ")}, {"Konto", std::string("CU-1")}});  // no kind
  PartsLine(4, {{"Art1", std::string("L")}, {"Konto", std::string("MONT")}});
  PartsLine(5, {{"Art1", std::string("M")}, {"Konto", std::string("NONE")}});
  Parts().AppendPartsListLongTexts(element);
  // A line holding a single space separates the position's own text from the appended ones;
  // between the appended texts there is none.
  EXPECT_EQ(element.toPlainText(),
            QStringLiteral("Eigener Text\n \nKabel NYM\nMontage\ninkl. Anfahrt"));
}

}  // namespace
