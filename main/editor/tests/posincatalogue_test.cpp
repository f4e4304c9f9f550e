// Taking a position into the catalogue, on engine files made from the schemas: the material price
// rules, the service total and the wage price; the new article's record, long text and parts
// list; the two dialogs' save button, refusals and saves; the editor's Ctrl+F2 / Ctrl+F3 entries.
#include <gtest/gtest.h>

#include <QTextDocument>
#include <QToolButton>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "ControllTables.h"
#include "DataDirFixture.h"
#include "LongTextStore.h"
#include "OvcFields.h"
#include "RichTextEdit.h"
#include "TextStore.h"
#include "VAccess.h"
#include "WKComboBox.h"
#include "WKCtrls.h"
#include "WKEditor.h"
#include "WKRichEdit.h"
#include "editor/core/PosInCatalogue.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/PosInLeistung.h"
#include "editor/forms/PosInMaterial.h"
#include "editor/tests/EditorWindowFixture.h"
#include "projectdata/core/FieldReads.h"

namespace editor_test {
namespace {

using namespace editor;
namespace pf = projects::fields;
using Fields = std::map<std::string, TFieldValue>;
// Amounts as the 6-byte reals and the cent rounding give them back.
constexpr double kNear = 1e-6;

// ---------------------------------------------------------------- price rules

TEST(PosInCataloguePrices, MaterialPriceRules) {
  // One price calculation: the four prices and discounts before, the step, and all four after. The
  // values stand in the order ek, vk, r1, r2.
  struct Case {
    const char* name;
    TMaterialPrices in;
    // A plain function pointer, so SalePriceLeft fits directly and the lambdas must stay without
    // captures.
    void (*step)(TMaterialPrices&);
    TMaterialPrices out;
  };
  // The discounts apply one after the other, not added up: 100 less 10 % is 90, less 5 % is 85.5,
  // where 15 % at once would give 85. The way back divides, 85.5 / 0.95 / 0.9 = 100. A discount of
  // 100 % would make that a division by zero, so the sale price stays at 0 there.
  const Case cases[] = {
      {"discounts give the purchase price",
       {0, 100, 10, 5},
       [](TMaterialPrices& p) { CalcPrice(p, 'E'); },
       {85.5, 100, 10, 5}},
      {"and back to the sale price",
       {85.5, 0, 10, 5},
       [](TMaterialPrices& p) { CalcPrice(p, 'V'); },
       {85.5, 100, 10, 5}},
      {"sale price left: discount 1 from the prices",
       {80, 100, 0, 0},
       SalePriceLeft,
       {80, 100, 20, 0}},
      {"sale price left with a discount: purchase price",
       {80, 100, 10, 0},
       SalePriceLeft,
       {90, 100, 10, 0}},
      {"changed purchase price with a discount: sale price",
       {45, 100, 10, 0},
       PurchasePriceChanged,
       {45, 50, 10, 0}},
      {"no discount: purchase equals sale",
       {0, 100, 0, 0},
       [](TMaterialPrices& p) { CalcPrice(p, 'E'); },
       {100, 100, 0, 0}},
      {"100 % discount: nothing to pay",
       {0, 100, 100, 0},
       [](TMaterialPrices& p) { CalcPrice(p, 'E'); },
       {0, 100, 100, 0}},
      {"100 % discount: no sale price from it",
       {50, 0, 0, 100},
       [](TMaterialPrices& p) { CalcPrice(p, 'V'); },
       {50, 0, 0, 100}},
      {"no sale price: no purchase price",
       {30, 0, 10, 0},
       [](TMaterialPrices& p) { CalcPrice(p, 'E'); },
       {0, 0, 10, 0}},
  };
  // All four values are compared, so a step that also changed one of its inputs would be noticed.
  // Nothing here has passed through a table's 6-byte reals, which is why the tighter double
  // comparison is enough.
  for (const Case& c : cases) {
    TMaterialPrices p = c.in;
    c.step(p);
    EXPECT_DOUBLE_EQ(p.ek, c.out.ek) << c.name;
    EXPECT_DOUBLE_EQ(p.vk, c.out.vk) << c.name;
    EXPECT_DOUBLE_EQ(p.r1, c.out.r1) << c.name;
    EXPECT_DOUBLE_EQ(p.r2, c.out.r2) << c.name;
  }
}

TEST(PosInCataloguePrices, WageTotalAndSaveButton) {
  // The time is in minutes and the rate per hour: 30 / 60 * 48 = 24. Without a rate the wage is 0.
  EXPECT_NEAR(WagePrice(30, 48), 24, kNear);
  EXPECT_NEAR(WagePrice(30, 0), 0, kNear);
  // The sum is 10.304 and comes back rounded to the cent as 10.3.
  EXPECT_NEAR(ServiceTotal({0.1, 0.2, 0.004, 10, 0}), 10.3, kNear);
  EXPECT_FALSE(ArticleSaveAllowed(QStringLiteral("4711"), QString()));
  // A number made only of blanks counts as empty, even when the search term is filled.
  EXPECT_FALSE(ArticleSaveAllowed(QStringLiteral(" "), QStringLiteral("ROHR")));
  EXPECT_TRUE(ArticleSaveAllowed(QStringLiteral("4711"), QStringLiteral("ROHR")));
}

// ---------------------------------------------------------------- on the data files

const QString kProject = QStringLiteral("4711");

// Gives each test the eight tables that taking over a position reads or writes, opened through the
// base fixture's controll_. The helpers put rows in, run a save and read the result back from the
// tables.
class PosInCatalogueTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so its failure is checked
    // here before any table is opened.
    if (HasFatalFailure()) return;
    lei_ = Open(kTableService);
    mat_ = Open(kTableMaterial);
    ltx_ = Open(kTableLongText);
    lxn_ = Open(kTableLongTextRich);
    lma_ = Open(kTableServiceParts);
    pma_ = Open(kTablePositionParts);
    ptx_ = Open(kTablePositionText);
    pxn_ = Open(kTablePositionTextRich);
  }

  void TearDown() override {
    // The views were opened through controll_, so they are released before the base fixture takes
    // down what it set up.
    for (auto* view : {&lei_, &mat_, &ltx_, &lxn_, &lma_, &pma_, &ptx_, &pxn_}) view->reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Open(TableId table) {
    auto view = std::make_unique<TVAccess>("T" + std::to_string(table));
    view->SetTableName(TControllTables::TableDef(table)->DdfTable);
    // A fatal assertion can't be used in a function that returns a value. A failed open is
    // recorded together with the messages shown, and the view is still returned.
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // A parts-list row of the position (project, lot, title, position) numbered naechst.
  void AddPart(const QString& posNr, int naechst, const Fields& fields) {
    // Empties the record buffer, so a field set for the previous row does not slip into this one.
    pma_->Clear();
    // The key parts are padded to fixed widths: project and lot with LeftJustify, title and
    // position with JustifyKey. ReadPartsList is later given the bare values and has to arrive at
    // the same padded key.
    pma_->SetFieldValue("KOMMNR", TControllKeys::LeftJustify(kProject, 10).toStdString());
    pma_->SetFieldValue("LOSNR", TControllKeys::LeftJustify(QStringLiteral("1"), 2).toStdString());
    pma_->SetFieldValue("TITEL", TControllKeys::JustifyKey(QStringLiteral("2"), 10).toStdString());
    pma_->SetFieldValue("POSNR", TControllKeys::JustifyKey(posNr, 10).toStdString());
    pma_->SetFieldValue("NAECHST", int64_t(naechst));
    // Set after the key fields, so a caller could also replace one of those.
    for (const auto& [name, value] : fields) pma_->SetFieldValue(name, value);
    // Ends only this helper when it fails; the calling test carries on with the failure recorded.
    ASSERT_EQ(pma_->Insert(), 0);
  }

  // The records of the text (kind, number) in a long-text table: the field's value of each.
  std::vector<int64_t> TextRecords(TVAccess& table, const char* kind, const char* number,
                                   const char* field) {
    // Goes to the first record of the text by key and walks on in index order until the engine
    // reports an error or end, or until number or kind changes. No match gives an empty vector,
    // which the tests use to show that nothing was written.
    std::vector<int64_t> values;
    table.Clear();
    table.SetIndexNumber(0);
    table.SetFieldValue("KENNUNG", std::string(kind));
    table.SetFieldValue("POS_KONTO", std::string(number));
    // Running number 0 starts the search at or before the first record of the text, so the walk
    // misses none.
    table.SetFieldValue("NAECHST", int64_t(0));
    for (int16_t s = table.GetGreaterOrEqual();
         s == 0 && pf::Trimmed(table, "POS_KONTO") == QLatin1String(number) &&
         pf::Trimmed(table, "KENNUNG") == QLatin1String(kind);
         s = table.GetNext())
      values.push_back(pf::Whole(table, field));
    return values;
  }

  // Looks up an exact key in index 0. On success the record stays current in the view, so a test
  // can read its fields straight afterwards.
  bool Find(TVAccess& table, const char* field, const char* value) {
    table.Clear();
    table.SetIndexNumber(0);
    table.SetFieldValue(field, std::string(value));
    return table.GetEqual() == 0;
  }

  // Saves a service the way a dialog would, but without one: fills the record in lei_, then writes
  // article, long text (kind S) and, when parts is given, the parts list. The small maxBytes of
  // one test forces the refusal of a text.
  TArticleSaveResult SaveService(const char* number, const TArticleText& text,
                                 qsizetype maxBytes = LongTextStore::kDefaultMaxBytes,
                                 const std::vector<TPartsRow>* parts = nullptr) {
    TServiceFields fields;
    fields.number = QLatin1String(number);
    fields.searchTerm = QStringLiteral("SUCH");
    FillServiceRecord(*lei_, fields);
    return SaveArticle(*lei_, "L_KONTO", *lxn_, *ltx_, u'S', text, maxBytes, lma_.get(), parts);
  }

  // Builds a text of count numbered lines. With 0 the document is empty, which stands for an
  // article without long text.
  static TArticleText Lines(int count) {
    QStringList lines;
    for (int n = 1; n <= count; ++n) lines << QStringLiteral("Zeile %1").arg(n);
    QTextDocument doc;
    doc.setPlainText(lines.join(u'\n'));
    return TArticleText::Of(doc);
  }

  // Helpers and saves move the current record of these shared views, so a test has to position a
  // view again before it reads from it.
  std::unique_ptr<TVAccess> lei_, mat_, ltx_, lxn_, lma_, pma_, ptx_, pxn_;
};

TEST_F(PosInCatalogueTest, LongTextRecordsOfTheNewArticle) {
  // An empty text still saves the article but leaves no record in either text table, not even an
  // empty one.
  ASSERT_TRUE(SaveService("L1", Lines(0)).Ok());
  EXPECT_TRUE(Find(*lei_, "L_KONTO", "L1"));
  EXPECT_TRUE(TextRecords(*ltx_, "S", "L1", "GUELTIGEANZ").empty());
  EXPECT_TRUE(TextRecords(*lxn_, "S", "L1", "T_LEN").empty());

  ASSERT_TRUE(SaveService("L23", Lines(23)).Ok());
  // A plain-text record holds up to 11 lines and GUELTIGEANZ says how many are used: 23 lines make
  // 11 + 11 + 1.
  EXPECT_EQ(TextRecords(*ltx_, "S", "L23", "GUELTIGEANZ"), (std::vector<int64_t>{11, 11, 1}));

  // Filled by hand instead of from a document, so the byte count is exact. The content need not be
  // real RTF because only the splitting matters.
  TArticleText rtf;
  rtf.rtf = QByteArray(8000, 'x');
  rtf.lines = {QStringLiteral("x")};
  ASSERT_TRUE(SaveService("L8000", rtf).Ok());
  // The rich text is cut into pieces of at most 3900 bytes, with T_LEN as the length of each: 8000
  // = 3900 + 3900 + 200.
  EXPECT_EQ(TextRecords(*lxn_, "S", "L8000", "T_LEN"), (std::vector<int64_t>{3900, 3900, 200}));
}

TEST_F(PosInCatalogueTest, LongTextIsStoredWholeAndRefusedWhenTooLong) {
  QString big;
  for (int n = 0; big.size() < 100 * 1024; ++n)
    big += QStringLiteral("Absatz %1 des Langtexts\n").arg(n);
  QTextDocument doc;
  doc.setPlainText(big);
  const TArticleText text = TArticleText::Of(doc);
  // Makes sure the text really needs many pieces; otherwise the round trip below would prove
  // little.
  ASSERT_GT(text.rtf.size(), 100 * 1024);
  TArticleSaveResult saved = SaveService("BIG", text);
  ASSERT_TRUE(saved.Ok());
  QTextDocument back;
  ASSERT_TRUE(
      LongTextStore::Load(*lxn_, ltx_.get(), QStringLiteral("BIG"), QStringLiteral("S"), back));
  // Compared as plain text and without outer white space, so only the content has to survive, not
  // a trailing empty paragraph.
  EXPECT_EQ(back.toPlainText().trimmed(), doc.toPlainText().trimmed());

  // More than the store takes: neither the article nor a piece of its text is written.
  const TArticleSaveResult refused = SaveService("TOOBIG", text, 1000);
  // The size is checked before the article is inserted. The result carries the text's actual size
  // in bytes, not the limit it exceeded.
  EXPECT_EQ(refused.outcome, TArticleSaveResult::TextTooLong);
  EXPECT_EQ(refused.bytes, text.rtf.size());
  EXPECT_FALSE(Find(*lei_, "L_KONTO", "TOOBIG"));
  EXPECT_TRUE(TextRecords(*lxn_, "S", "TOOBIG", "T_LEN").empty());
}

TEST_F(PosInCatalogueTest, DuplicateNumberWritesNothing) {
  ASSERT_TRUE(SaveService("D1", Lines(2)).Ok());
  // The second text is longer on purpose: 15 lines would show up as records of 11 and 4 if any of
  // it replaced the first text.
  const TArticleSaveResult again = SaveService("D1", Lines(15));
  EXPECT_EQ(again.outcome, TArticleSaveResult::InsertFailed);
  // The engine's status for the duplicate key is handed through unchanged.
  EXPECT_EQ(again.status, 5);
  // The first article's text stays as it was.
  EXPECT_EQ(TextRecords(*ltx_, "S", "D1", "GUELTIGEANZ"), (std::vector<int64_t>{2}));
}

TEST_F(PosInCatalogueTest, FailedTextWriteLeavesNoArticle) {
  {
    // The article's insert goes through; the first insert of its text fails.
    int inserts = 0;
    // The tap sees each engine operation. Returning nothing lets it run; returning a status makes
    // it fail with that status. Counting inserts relies on the order in SaveArticle, where the
    // article goes first and its text second, so another insert before the text would move the
    // failure.
    controll_test::EngineTap tap([&](uint16_t operation, const char*) -> std::optional<int16_t> {
      if (operation == 2 && ++inserts == 2) return int16_t(18);
      return std::nullopt;
    });
    const TArticleSaveResult failed = SaveService("T1", Lines(3));
    EXPECT_EQ(failed.outcome, TArticleSaveResult::TextFailed);
    EXPECT_EQ(failed.status, 18);
  }
  // The article had already been inserted when its text failed, so the save must take it out
  // again. The lookup runs after the tap's block has ended and so reaches the engine undisturbed.
  EXPECT_FALSE(Find(*lei_, "L_KONTO", "T1"));
  EXPECT_TRUE(TextRecords(*lxn_, "S", "T1", "T_LEN").empty());
  EXPECT_TRUE(TextRecords(*ltx_, "S", "T1", "GUELTIGEANZ").empty());
}

TEST_F(PosInCatalogueTest, PartsListReadByKeyAndCopied) {
  // A wage row with time 0.1 and quantity 2.5. The two differ so that the copy shows which one
  // became the time.
  AddPart(QStringLiteral("3"), 1,
          {{"ART1", std::string("L")},
           {"KONTO", std::string("LOHN1")},
           {"MENGE1", 2.5},
           {"ZEIT1", 0.1},
           {"PREIS1_1", 40.0},
           {"PREIS5_3", 7.0},
           {"LIEF2", std::string("K100")},
           {"FAKT1", 1.5},
           {"AKKORD_T_ART", int64_t(2)},
           {"AKKORDPREIS", 3.25}});
  // A material row, whose time must stay its own, and an article number with a quote that has to
  // come through unchanged.
  AddPart(QStringLiteral("3"), 2,
          {{"ART1", std::string("M")},
           {"KONTO", std::string("MAT'1")},
           {"MENGE1", 4.0},
           {"ZEIT1", 0.7},
           {"BEZ1", std::string("Rohr")}});
  // A neighbour, and a position whose number carries a quote, stay out.
  AddPart(QStringLiteral("4"), 1, {{"KONTO", std::string("OTHER")}});
  // Position 3' differs from 3 only by the quote. It must neither match nor disturb the read for
  // position 3.
  AddPart(QStringLiteral("3'"), 1, {{"KONTO", std::string("QUOTE")}});

  // Starts at a value other than 0, so the check below passes only if ReadPartsList really sets
  // it.
  int16_t status = -1;
  const std::vector<TPartsRow> rows = ReadPartsList(
      *pma_, {kProject, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, &status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].konto, QStringLiteral("LOHN1"));
  EXPECT_EQ(rows[1].konto, QStringLiteral("MAT'1"));

  const TArticleSaveResult saved =
      SaveService("S1", Lines(1), LongTextStore::kDefaultMaxBytes, &rows);
  ASSERT_TRUE(saved.Ok());
  EXPECT_EQ(saved.partsCopied, 2);
  EXPECT_EQ(saved.partsStatus, 0);
  // The copied rows are found by kind, article number and running number; the exact hit on row 1
  // also sets the position for the GetNext below.
  lma_->Clear();
  lma_->SetIndexNumber(0);
  lma_->SetFieldValue("KENNUNG", std::string("S"));
  lma_->SetFieldValue("POS_KONTO", std::string("S1"));
  lma_->SetFieldValue("NAECHST", int64_t(1));
  ASSERT_EQ(lma_->GetEqual(), 0);
  EXPECT_EQ(pf::Trimmed(*lma_, "KONTO"), QStringLiteral("LOHN1"));
  EXPECT_EQ(pf::Trimmed(*lma_, "ST_ART"), QStringLiteral("L"));
  EXPECT_NEAR(pf::Real(*lma_, "ZEIT1"), 2.5, kNear);  // a wage row's time is its quantity
  EXPECT_NEAR(pf::Real(*lma_, "PREIS1_1"), 40, kNear);
  EXPECT_NEAR(pf::Real(*lma_, "PREIS5_3"), 7, kNear);
  EXPECT_EQ(pf::Trimmed(*lma_, "LIEF2"), QStringLiteral("K100"));
  EXPECT_NEAR(pf::Real(*lma_, "FAKT1"), 1.5, kNear);
  EXPECT_EQ(pf::Whole(*lma_, "AKKORD_T_ART"), 2);
  EXPECT_NEAR(pf::Real(*lma_, "AKKORDPREIS"), 3.25, kNear);
  EXPECT_FALSE(pf::Flag(*lma_, "OHNE_KALK"));
  // The copy belongs to the article, so the project number of the position's row is not carried
  // over.
  EXPECT_TRUE(pf::Trimmed(*lma_, "KOMMNR").isEmpty());
  ASSERT_EQ(lma_->GetNext(), 0);
  EXPECT_EQ(pf::Whole(*lma_, "NAECHST"), 2);
  // The material row keeps its time of 0.7 and its quantity of 4, unlike the wage row, where 2.5
  // replaced 0.1.
  EXPECT_NEAR(pf::Real(*lma_, "ZEIT1"), 0.7, kNear);
  EXPECT_NEAR(pf::Real(*lma_, "MENGE1"), 4, kNear);

  // A parts-list insert that fails ends the copy and is answered.
  lma_->Close();
  const TArticleSaveResult closed =
      SaveService("S3", Lines(1), LongTextStore::kDefaultMaxBytes, &rows);
  // Ok() covers the article and its text only. A caller that cares about the parts list has to
  // look at partsStatus and partsCopied as well.
  EXPECT_TRUE(closed.Ok());
  EXPECT_EQ(closed.partsCopied, 0);
  EXPECT_NE(closed.partsStatus, 0);
}

// ---------------------------------------------------------------- the dialogs

TEST_F(PosInCatalogueTest, ServiceDialogSaves) {
  // The position's text and parts list under its key.
  QTextDocument text;
  text.setPlainText(QStringLiteral("Rohr verlegen\nmit Schellen"));
  // The text is stored with the project number already padded, while the dialog further down gets
  // the bare number and must find the same text.
  ASSERT_TRUE(TextStore().SavePlainText(false, *ptx_, QStringLiteral("T"), QStringLiteral("1"),
                                        QStringLiteral("2"), QStringLiteral("3"),
                                        TControllKeys::LeftJustify(kProject, 10), text));
  AddPart(QStringLiteral("3"), 1, {{"ART1", std::string("L")}, {"MENGE1", 2.5}});

  TPosInLeistung dialog(controll_);
  dialog.SetBez1(QStringLiteral("Rohr"));
  dialog.SetBez2(QStringLiteral("DN 20"));
  dialog.SetEinheit(QStringLiteral("m"));
  dialog.LoadPositionText(*pxn_, *ptx_, QStringLiteral("T"), QStringLiteral("1"),
                          QStringLiteral("2"), QStringLiteral("3"), kProject);
  dialog.SetZeit(12);
  dialog.SetLohn(10.005);
  dialog.SetMaterial(20);
  dialog.SetFremdl(1);
  dialog.SetGeraet(2);
  dialog.SetSonst(3);
  // The time of 12 is not part of the total: 10.005 + 20 + 1 + 2 + 3 = 36.005, rounded to 36.01.
  EXPECT_NEAR(dialog.TotalField()->AsFloat(), 36.01, kNear);
  EXPECT_EQ(dialog.LongText()->toPlainText(), text.toPlainText());
  // Only the two text tables were handed to the dialog; the parts list row is found under the same
  // position key.
  ASSERT_EQ(dialog.PartsList().size(), 1u);

  // A number without a search term keeps the button disabled.
  EXPECT_FALSE(dialog.SaveButton()->isEnabled());
  dialog.NumberField()->setText(QStringLiteral("L-100"));
  // The exit handler is called directly, because setText moves no focus. It checks number and
  // search term again and sets the button.
  dialog.NumberExit();
  EXPECT_FALSE(dialog.SaveButton()->isEnabled());
  dialog.SearchField()->setText(QStringLiteral("ROHR"));
  dialog.NumberExit();
  EXPECT_TRUE(dialog.SaveButton()->isEnabled());
  // The sale price is entered on its own and stored in VK; it neither follows nor changes the
  // total in EP.
  dialog.SaleField()->SetAsFloat(55);
  dialog.Save();

  ASSERT_TRUE(Find(*lei_, "L_KONTO", "L-100")) << AllMessages().toStdString();
  EXPECT_EQ(pf::Trimmed(*lei_, "KEY"), QStringLiteral("ROHR"));
  EXPECT_EQ(pf::Trimmed(*lei_, "BEZEICHN"), QStringLiteral("Rohr"));
  EXPECT_EQ(pf::Trimmed(*lei_, "BEZ2"), QStringLiteral("DN 20"));
  EXPECT_EQ(pf::Trimmed(*lei_, "EINHEIT"), QStringLiteral("m"));
  EXPECT_EQ(pf::Whole(*lei_, "MWST"), 1);
  EXPECT_NEAR(pf::Real(*lei_, "ZEIT1"), 12, kNear);
  // The half cent is rounded up when stored: 10.005 becomes 10.01.
  EXPECT_NEAR(pf::Real(*lei_, "NETTO1"), 10.01, kNear);
  EXPECT_NEAR(pf::Real(*lei_, "NETTO5"), 3, kNear);
  EXPECT_NEAR(pf::Real(*lei_, "EP"), 36.01, kNear);
  EXPECT_NEAR(pf::Real(*lei_, "VK"), 55, kNear);
  // Both lines fit into one plain-text record, so there is a single record with a count of 2.
  EXPECT_EQ(TextRecords(*ltx_, "S", "L-100", "GUELTIGEANZ"), (std::vector<int64_t>{2}));
  EXPECT_EQ(TextRecords(*lxn_, "S", "L-100", "T_LEN").size(), 1u);
  EXPECT_EQ(TextRecords(*lma_, "S", "L-100", "NAECHST"), (std::vector<int64_t>{1}));
  ASSERT_EQ(Texts(MessageKind::Information).size(), 1);
  // Only the start is compared; the wording of the hint that follows is left open.
  EXPECT_TRUE(Texts(MessageKind::Information)[0].startsWith(
      QStringLiteral("Die Leistung wurde gespeichert.\r\nLeistungsnr.: L-100\r\n\r\nHinweis:")));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);

  // The same number again: the message, the number emptied, the dialog open.
  TPosInLeistung again(controll_);
  again.NumberField()->setText(QStringLiteral("L-100"));
  again.SearchField()->setText(QStringLiteral("X"));
  again.NumberExit();
  again.Save();
  // The whole list is compared, so this also shows that the first, successful save raised no
  // error.
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Die Leistung konnte nicht gespeichert werden.\r\nEs "
                                       "existiert bereits eine Leistung mit dieser Nummer.")});
  EXPECT_TRUE(again.NumberField()->text().isEmpty());
  // Emptying the number after the refusal disables the button too, so the user has to enter a new
  // number before saving again.
  EXPECT_FALSE(again.SaveButton()->isEnabled());
  EXPECT_NE(again.result(), QDialog::Accepted);
}

TEST_F(PosInCatalogueTest, MaterialDialogPricesAndSave) {
  TPosInMaterial dialog(controll_);
  // Replaces the source of the hourly rate with a fixed 48, which the wage computed from the time
  // depends on.
  dialog.HourlyRate = [] { return 48.0; };
  dialog.SetLohn(7);
  dialog.SetEK(12.5);
  // The purchase price is offered as the sale price too.
  EXPECT_NEAR(dialog.Field("NE_VK")->AsFloat(), 12.5, kNear);

  dialog.Field("NE_EK")->SetAsFloat(0);
  dialog.Field("NE_VK")->SetAsFloat(100);
  dialog.Field("NE_Rab1")->SetAsFloat(10);
  dialog.Field("NE_Rab2")->SetAsFloat(5);
  // Leaving a discount field computes the purchase price from the sale price, 100 * 0.9 * 0.95.
  // The field shows it with a decimal comma and two places.
  dialog.RabattExit();
  EXPECT_EQ(dialog.Field("NE_EK")->text().trimmed(), QStringLiteral("85,50"));
  dialog.Field("NE_VK")->SetAsFloat(0);
  // EKEnter remembers the purchase price and EKExit compares with it. Merely passing through the
  // field must not overwrite the sale price.
  dialog.EKEnter();
  dialog.EKExit();  // unchanged: nothing computed
  EXPECT_NEAR(dialog.Field("NE_VK")->AsFloat(), 0, kNear);
  // Remembered as 1 and then changed to 85.5, so the exit sees a change and computes 85.5 / 0.95 /
  // 0.9 = 100.
  dialog.Field("NE_EK")->SetAsFloat(1);
  dialog.EKEnter();
  dialog.Field("NE_EK")->SetAsFloat(85.5);
  dialog.EKExit();
  EXPECT_NEAR(dialog.Field("NE_VK")->AsFloat(), 100, kNear);

  dialog.Field("NE_Rab1")->SetAsFloat(0);
  dialog.Field("NE_Rab2")->SetAsFloat(0);
  dialog.Field("NE_EK")->SetAsFloat(80);
  // With both discounts at 0, leaving the sale price derives discount 1 from the two prices: 80 of
  // 100 is 20 % off. Had a discount been left in, the purchase price would have been recomputed
  // instead.
  dialog.VKExit();
  EXPECT_NEAR(dialog.Field("NE_Rab1")->AsFloat(), 20, kNear);

  dialog.Field("NE_Zeit")->SetAsFloat(30);
  // 30 minutes at the rate of 48 give 24, which replaces the wage of 7 set at the start.
  dialog.ZeitExit();
  EXPECT_NEAR(dialog.Field("NE_Lohn")->AsFloat(), 24, kNear);

  dialog.NumberField()->setText(QStringLiteral("M-1"));
  dialog.SearchField()->setText(QStringLiteral("MUFFE"));
  dialog.NumberExit();
  dialog.Editor()->SetValue({QStringLiteral("Muffe")});
  dialog.Save();
  ASSERT_TRUE(Find(*mat_, "M_KONTO", "M-1")) << AllMessages().toStdString();
  EXPECT_NEAR(pf::Real(*mat_, "EINKAUF"), 80, kNear);
  EXPECT_NEAR(pf::Real(*mat_, "VERKAUF"), 100, kNear);
  EXPECT_NEAR(pf::Real(*mat_, "RABATT1"), 20, kNear);
  EXPECT_NEAR(pf::Real(*mat_, "ZEIT"), 30, kNear);
  EXPECT_NEAR(pf::Real(*mat_, "PREISZEIT"), 24, kNear);
  // Price unit and calculation factor are never entered in this test; the save fills both with 1.
  EXPECT_NEAR(pf::Real(*mat_, "PREISEINHEIT"), 1, kNear);
  EXPECT_NEAR(pf::Real(*mat_, "KALKFAKTOR"), 1, kNear);
  EXPECT_EQ(pf::Trimmed(*mat_, "ALTDATUM"),
            QDate::currentDate().toString(QStringLiteral("dd.MM.yy")));
  EXPECT_EQ(TextRecords(*ltx_, "M", "M-1", "GUELTIGEANZ"), (std::vector<int64_t>{1}));
  ASSERT_EQ(Texts(MessageKind::Information).size(), 1);
  EXPECT_TRUE(Texts(MessageKind::Information)[0].startsWith(
      QStringLiteral("Das Material wurde gespeichert.\r\nMaterialnr.: M-1")));

  TPosInMaterial again(controll_);
  again.NumberField()->setText(QStringLiteral("M-1"));
  again.SearchField()->setText(QStringLiteral("X"));
  // Save is called without NumberExit before it, so the refusal comes from the insert and not from
  // the state of the button.
  again.Save();
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Das Material konnte nicht gespeichert werden.\r\nEs "
                                       "existiert bereits eine Material mit dieser Nummer.")});
}

// ---------------------------------------------------------------- the editor's entries

class PosInCatalogueEditorTest : public EditorWindowFixture {};

TEST_F(PosInCatalogueEditorTest, BandEntriesReachTheLatestWindowWhileOneLives) {
  // The band entries are shared by the editor windows and stay empty until the first window is
  // created.
  ASSERT_FALSE(BandSet().PosBands.SaveAsService);
  TPageEditor& first = NewEditor(Services(), QSize(900, 900));
  ASSERT_TRUE(BandSet().PosBands.SaveAsService);
  ASSERT_TRUE(BandSet().PosBands.SaveAsMaterial);
  // Created last, so this window takes over the shared entries from the first.
  auto second = std::make_unique<TPageEditor>(Services());

  TWKCatalogueTakeOver position;
  position.bez1 = QStringLiteral("Rohr");
  position.unit = QStringLiteral("m");
  position.time = 5;
  // The five net prices add up to 15, the service dialog's total. The material dialog takes only
  // the second, 2, as its purchase price. The time of 5 enters neither.
  position.net = {1, 2, 3, 4, 5};
  QStringList shown;
  // Would put its own word into the list if the first window answered, and the comparison below
  // would then fail.
  first.CatalogueInDialogShown = [&](QDialog&) { shown << QStringLiteral("first"); };
  // Called with the dialog the entry opens. The title is recorded first, so the final list also
  // proves that the checks in here ran.
  second->CatalogueInDialogShown = [&](QDialog& dialog) {
    shown << dialog.windowTitle();
    if (auto* service = qobject_cast<TPosInLeistung*>(&dialog))
      EXPECT_NEAR(service->TotalField()->AsFloat(), 15, kNear);
    if (auto* material = qobject_cast<TPosInMaterial*>(&dialog))
      EXPECT_NEAR(material->Field("NE_EK")->AsFloat(), 2, kNear);
  };
  BandSet().PosBands.SaveAsService(second.get(), position);
  // The first window goes before the second: the entries stay with the second.
  editor_.reset();
  BandSet().PosBands.SaveAsMaterial(second.get(), position);
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Leistung speichern"),
                                QStringLiteral("Material speichern")}));
  second.reset();
  // The last window clears the entries when it goes, so the band holds no call into a destroyed
  // editor.
  EXPECT_FALSE(BandSet().PosBands.SaveAsService);
  EXPECT_FALSE(BandSet().PosBands.SaveAsMaterial);
}

}  // namespace
}  // namespace editor_test
