// The direct document print on a whole project of real engine files with the default layouts:
// text modes, quantity columns of partial and final invoices, the position arithmetic at the
// editor's level, the chain's end with a closing text, the first record of a down-payment
// invoice, the page footers and the address block, and layouts that cannot be used.
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "ControllTables.h"
#include "DocPrintFixture.h"
#include "VAccess.h"
#include "documents/core/DocPrintRun.h"
#include "documents/core/DocViewDirect.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportOutput.h"

namespace print {
namespace {

using print_test::DocPrintProject;
using print_test::DocProjectShape;

using Views = print_test::DirectViews;

// Only text items count. The newline between items keeps a search string without a newline from
// matching across two neighbouring items.
QString PageText(const TReportPage& page) {
  QStringList texts;
  for (const TPageItem& item : page.items)
    if (item.kind == TPageItemKind::Text) texts << item.text;
  return texts.join(u'\n');
}

// Pages are joined like items, so a count over the result covers the whole document, and an index
// compares the order in which items were put on the pages.
QString AllText(const TReportPages& pages) {
  QStringList texts;
  for (const TReportPage& page : pages.pages) texts << PageText(page);
  return texts.join(u'\n');
}

// Takes the first element that has both the wanted type and the wanted VarName; one with the right
// name but another type is passed over. A null band gives nullptr, so the result of FetchBand can
// go straight in.
template <class Element>
Element* FindElement(TQRBand* band, const QString& varName) {
  if (!band) return nullptr;
  for (TQRPrintable* e : band->Elements())
    if (auto* element = dynamic_cast<Element*>(e); element && element->VarName == varName)
      return element;
  return nullptr;
}

// Records what the preview was given.
class CountingOutput : public TReportOutput {
 public:
  // The counter belongs to the test and is held by reference, so it has to outlive this output.
  explicit CountingOutput(int& previews) : previews_(previews) {}
  void Preview(const TReportPages&, const TPreviewOptions&) override { ++previews_; }
  void Print(const TReportPages&) override {}

 private:
  int& previews_;
};

// Make comes first in a test. Afterwards the test changes records through views_, builds a print
// with Direct and runs it. The print works on the same set of views, so the tests can read its
// results from there.
class DirectPrintTest : public ::testing::Test {
 protected:
  // Scope and views are built from the project, so it comes first. Before a second call in the
  // same test, direct_, views_ and scope_ have to be reset: the assignment here destroys the old
  // project while they would still be using it.
  void Make(const DocProjectShape& shape = DocProjectShape::Offer()) {
    project_ = std::make_unique<DocPrintProject>(shape);
    scope_ = std::make_unique<DocPrintProject::Scope>(*project_);
    views_ = std::make_unique<Views>(*project_);
  }
  // The reverse of the order in Make. The print was given references from the project and the
  // views, so it goes before both.
  void TearDown() override {
    direct_.reset();
    views_.reset();
    scope_.reset();
    project_.reset();
  }

  // The returned reference is good until the next call, which replaces direct_. Records, layout
  // files and output_ must be prepared before: output_ is read here, at construction.
  TDocViewDirect& Direct(const QString& kind, QChar mode = u'B', int partialNo = 0,
                         int level = DocPrintProject::kLevel) {
    TDirectOptions options;
    options.documentName = kind;
    options.partialNo = partialNo;
    options.level = level;
    options.firm.Steuernummer = QStringLiteral("12/345/67890");
    TDocViewDirect::ApplyTextMode(options, mode);
    direct_ = std::make_unique<TDocViewDirect>(project_->Controll(), project_->ProjectPosition(),
                                               views_->Direct(), options, CurrentMessageService(),
                                               output_);
    return *direct_;
  }

  // The chain's position records in chain order.
  std::vector<uint32_t> PositionRecords() {
    // Starts at the project's ERSTEPOS and keeps the "P" records whose KENNUNG is not "T". The
    // tests pair entry i with Rows()[i], so the order of the chain matters and several of them
    // check that the sizes agree.
    TVAccess& pos = (*views_)[kTablePosition];
    TVAccess& fkt = (*views_)[kTableProject];
    fkt.SetPosition(project_->ProjectPosition());
    EXPECT_EQ(fkt.GetDirect(), 0);
    projects::VAccessChainSource source(pos);
    std::vector<uint32_t> result;
    // The source reads through pos, so after a successful Next the field reads in the loop see the
    // record the walker has just reached.
    projects::ChainWalker chain(source, uint32_t(projects::fields::Whole(fkt, "ERSTEPOS")));
    while (chain.Next())
      if (pos.FieldText("KZ") == "P" && pos.FieldText("KENNUNG") != "T")
        result.push_back(chain.Current().position);
    return result;
  }
  // The record is read before the fields are set, so the fields not named in the map keep their
  // values. A failed ASSERT leaves just this helper; the calling test is marked as failed but goes
  // on.
  void Update(uint32_t position, const std::map<std::string, TFieldValue>& values) {
    TVAccess& pos = (*views_)[kTablePosition];
    pos.SetPosition(position);
    ASSERT_EQ(pos.GetDirect(), 0);
    for (const auto& [field, value] : values) pos.SetFieldValue(field, value);
    ASSERT_EQ(pos.Update(), 0);
  }
  // Takes the field from the project view as it stands, without a fetch of its own, so it is meant
  // for use right after a run.
  double Summe14() { return projects::fields::Real((*views_)[kTableProject], "SUMME14"); }

  // The members are declared in the order they depend on each other, so their own destruction
  // would also run from the print back to the project.
  std::unique_ptr<DocPrintProject> project_;
  std::unique_ptr<DocPrintProject::Scope> scope_;
  std::unique_ptr<Views> views_;
  std::unique_ptr<TDocViewDirect> direct_;
  // Where the prints made by Direct show their pages (nullptr: nowhere).
  TReportOutput* output_ = nullptr;
};

TEST_F(DirectPrintTest, TextModesSetThePositionTextsOrKeepTheLayouts) {
  Make();
  struct Case {
    QChar mode;
    bool shortText, longText;
  } const cases[] = {{u'K', true, false}, {u'L', false, true}, {u'B', true, true}};
  for (const Case& c : cases) {
    TDocViewDirect& direct = Direct(QStringLiteral("Angebot"), c.mode);
    const TReportPages pages = direct.RunToPages();
    ASSERT_FALSE(pages.pages.empty()) << project_->AllMessages().toStdString();
    // The band is fetched after the run, so its elements show the flags as the print left them.
    TQRBand* band = direct.Bands().FetchBand(QStringLiteral("Position"), false);
    ASSERT_TRUE(band);
    for (TQRPrintable* e : band->Elements())
      if (auto* text = dynamic_cast<TWKRichText*>(e)) {
        EXPECT_EQ(text->KurzText, c.shortText) << c.mode.toLatin1();
        EXPECT_EQ(text->LangText, c.longText) << c.mode.toLatin1();
      }
    // The flags alone would not prove that the pages follow them, so the printed text is checked
    // for the long text as well.
    EXPECT_EQ(AllText(pages).contains(u"Langtext"), c.longText) << c.mode.toLatin1();
  }

  // Another character: the rich texts as the layout has them.
  TWKLayoutForm layout;
  ASSERT_TRUE(ReadLayoutFile(project_->LayoutFile(QStringLiteral("Angebot.FDC")), layout));
  // One pair for each rich text in element order. Comparing the two vectors therefore checks the
  // number of texts, their order and both flags.
  std::vector<std::pair<bool, bool>> designed;
  for (TQRBand* band : layout.Report()->Bands())
    if (band->Hint == u"Position")
      for (TQRPrintable* e : band->Elements())
        if (auto* text = dynamic_cast<TWKRichText*>(e))
          designed.emplace_back(text->KurzText, text->LangText);
  // 'x' is none of the three modes above, so the print has to leave the flags of the layout file
  // alone.
  TDocViewDirect& direct = Direct(QStringLiteral("Angebot"), u'x');
  ASSERT_FALSE(direct.RunToPages().pages.empty());
  std::vector<std::pair<bool, bool>> printed;
  for (TQRPrintable* e : direct.Bands().FetchBand(QStringLiteral("Position"), false)->Elements())
    if (auto* text = dynamic_cast<TWKRichText*>(e))
      printed.emplace_back(text->KurzText, text->LangText);
  EXPECT_EQ(printed, designed);
}

TEST_F(DirectPrintTest, PositionsAtTheEditorsLevelWithStatusesAndUnits) {
  Make();
  const std::vector<uint32_t> records = PositionRecords();
  const auto& rows = project_->Rows();
  ASSERT_EQ(records.size(), rows.size());
  // One kg position spelled "KG": two decimals then.
  size_t kgRow = 0, bigKgRow = 0;
  // The first kg row goes to kgRow and every later one overwrites bigKgRow, so with kg rows 4, 9
  // and 14 the result is 4 and 14. Zero stands for "not found", which works as long as row 0 is
  // not the kg row being looked for.
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].unit == u"kg") (kgRow ? bigKgRow : kgRow) = i;
  ASSERT_TRUE(kgRow && bigKgRow);
  // Just the spelling of the unit changes. The quantity stays, so any difference in decimals comes
  // from the "KG".
  Update(records[bigKgRow], {{"EM", std::string("KG")}});

  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    TDocViewDirect& direct = Direct(QStringLiteral("Angebot"), u'B', 0, level);
    const TReportPages pages = direct.RunToPages();
    ASSERT_FALSE(pages.pages.empty()) << project_->AllMessages().toStdString();
    const QString text = AllText(pages);

    // Alternative and eventual positions add nothing (no copper here); the rest their total at
    // the level, percentage positions on bases of that level.
    double expected = 0;
    for (const auto& row : rows)
      if (row.statDr != 3 && row.statDr != 7) expected += row.Total(level);
    // Half a cent of tolerance: enough for the floating-point sum, too little to hide a wrong
    // cent.
    EXPECT_NEAR(Summe14(), expected, 0.005);

    EXPECT_TRUE(text.contains(
        FormatNumberByMask(QStringLiteral("#,###,###.###"), rows[kgRow].quantity).trimmed()));
    EXPECT_TRUE(text.contains(
        FormatNumberByMask(QStringLiteral("#,###,###.##"), rows[bigKgRow].quantity).trimmed()));
    // The check before this one is not enough. If the third decimal is a zero, the two-decimal
    // form is the beginning of the three-decimal form and would be found in it too. This needs a
    // quantity whose three-decimal form turns up nowhere else on the pages.
    EXPECT_FALSE(text.contains(
        FormatNumberByMask(QStringLiteral("#,###,###.###"), rows[bigKgRow].quantity).trimmed()));

    // The positions after the alternative show their totals again.
    TQRBand* band = direct.Bands().FetchBand(QStringLiteral("Position"), false);
    // Read after the run, the element has the state the last position left. Had the alternative
    // position hidden the total for good, it would still be hidden here.
    auto* total = FindElement<TWKDBLabel>(band, QStringLiteral("PosGesamtpreis"));
    ASSERT_TRUE(total);
    EXPECT_TRUE(total->Visible);
  }
}

TEST_F(DirectPrintTest, AnAlternativePositionAddsOnlyItsCopper) {
  Make();
  TControllFirmSettings firm = project_->Controll().FirmSettings();
  firm.Mit_PreisEinh = false;
  project_->Controll().SetFirmSettings(firm);
  // A material with 2 kg of copper per unit, noted at 150 and quoted at 650: 10.00 a unit.
  TVAccess& material = (*views_)[kTableMaterial];
  // The copper value per unit is 2 kg times the difference of 650 and 150, divided by 100: 2 * 500
  // / 100 = 10.00.
  material.Clear();
  material.SetFieldValue("M_Konto", std::string("CU-1"));
  material.SetFieldValue("Werks_Gewicht2", 2.0);
  material.SetFieldValue("Werks_Basis2", 150.0);
  ASSERT_EQ(material.Insert(), 0);
  TVAccess& fkt = (*views_)[kTableProject];
  fkt.SetPosition(project_->ProjectPosition());
  ASSERT_EQ(fkt.GetDirect(), 0);
  fkt.SetFieldValue("KUPFERWERT", 650.0);
  ASSERT_EQ(fkt.Update(), 0);

  const std::vector<uint32_t> records = PositionRecords();
  const auto& rows = project_->Rows();
  // rows.size() stands for "not found" and is caught by the ASSERT below. If several rows had the
  // status 3, the last one would be taken.
  size_t alternative = rows.size();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].statDr == 3) alternative = i;
  ASSERT_LT(alternative, rows.size());
  // POS_KONTO carries the account of the material inserted above, which ties the position to its
  // copper.
  Update(records[alternative], {{"KENNUNG", std::string("M")}, {"POS_KONTO", std::string("CU-1")}});

  // The options are put together here because Direct offers no way to set mitCU.
  TDirectOptions options;
  options.documentName = QStringLiteral("Angebot");
  options.level = DocPrintProject::kLevel;
  options.firm.mitCU = true;
  TDocViewDirect::ApplyTextMode(options, u'K');
  direct_ =
      std::make_unique<TDocViewDirect>(project_->Controll(), project_->ProjectPosition(),
                                       views_->Direct(), options, CurrentMessageService(), output_);
  ASSERT_FALSE(direct_->RunToPages().pages.empty()) << project_->AllMessages().toStdString();
  // The alternative's own price stays out and its copper goes in, rounded to cents. A quantity of
  // 3 would add 30.00.
  double expected = TControllKeys::Round2(10 * rows[alternative].quantity);
  for (const auto& row : rows)
    if (row.statDr != 3 && row.statDr != 7) expected += row.Total(DocPrintProject::kLevel);
  EXPECT_NEAR(Summe14(), expected, 0.005);
  // The run state is compared with the unrounded products, hence the much tighter tolerance than
  // for SUMME14. The weight is 2 kg per unit, so a quantity of 3 gives 6 kg.
  EXPECT_NEAR(direct_->State().copperValueSum, 10 * rows[alternative].quantity, 1e-9);
  EXPECT_NEAR(direct_->State().copperWeightSum, 2 * rows[alternative].quantity, 1e-9);
}

TEST_F(DirectPrintTest, PartialAndFinalInvoicesReadTheirQuantityColumns) {
  Make();
  const std::vector<uint32_t> records = PositionRecords();
  const auto& rows = project_->Rows();
  // Partial invoices 1 to 3 and 9 and 40 bill a quantity of the positions of the first lot only.
  double cumulative = 0, ninth = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Percentage rows and the rows of other lots are not updated and add nothing to the expected
    // sums.
    if (rows[i].lotNo != u"01" || rows[i].percent) continue;
    // The column number is the invoice number plus one: invoice 1 has MENGE02, invoice 9 has
    // MENGE10 and invoice 40 has MENGE41. The quantities all differ, so reading a wrong column
    // shows up in the sum.
    Update(
        records[i],
        {{"MENGE02", 1.0}, {"MENGE03", 2.0}, {"MENGE04", 0.5}, {"MENGE10", 3.0}, {"MENGE41", 4.0}});
    // Alternative and eventual positions do get quantities, but they must not count in the sums.
    if (rows[i].statDr == 3 || rows[i].statDr == 7) continue;
    // Invoices 1 to 3 together bill 1.0 + 2.0 + 0.5 = 3.5. The amount is rounded for each position
    // before it is added, since rounding just the total could differ by cents.
    cumulative += TControllKeys::Round2(3.5 * rows[i].price[2]);
    ninth += TControllKeys::Round2(3.0 * rows[i].price[2]);
  }
  // The final invoice shows its quantity through Menge41, the column that invoice 40 uses, yet its
  // sum has to come from the 3.5 of invoices 1 to 3 and not from the 4.0 stored there. A negative
  // sum means that the total is not checked.
  struct Case {
    const char* kind;
    int partialNo;
    const char* column;
    double sum;  // without the percentage positions
  } const cases[] = {{"TeilRechnung", 9, "MENGE10", ninth},
                     {"TeilRechnung", 40, "Menge41", -1},
                     // "SchlussRech.FDC" on disk.
                     {"Schlussrech", 3, "Menge41", cumulative}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + std::to_string(c.partialNo));
    TDocViewDirect& direct = Direct(QLatin1String(c.kind), u'K', c.partialNo);
    const TReportPages pages = direct.RunToPages();
    ASSERT_FALSE(pages.pages.empty()) << project_->AllMessages().toStdString();
    auto* quantity = FindElement<TWKDBLabel>(
        direct.Bands().FetchBand(QStringLiteral("Position"), false), QStringLiteral("PosMenge"));
    ASSERT_TRUE(quantity);
    // Both names are put in upper case because the expected ones are spelled in two ways, MENGE10
    // and Menge41.
    EXPECT_EQ(quantity->VAFieldName.toUpper(), QString::fromLatin1(c.column).toUpper());
    const QString text = AllText(pages);
    // The second lot has nothing to bill: no lot band.
    EXPECT_TRUE(text.contains(u"Rohbau"));
    EXPECT_FALSE(text.contains(u"Ausbau"));
    if (c.sum >= 0) {
      EXPECT_NEAR(Summe14(), c.sum, 0.005);
    }
  }
}

TEST_F(DirectPrintTest, AClosingTextAtTheEndPrintsAfterTheSums) {
  Make();
  TDocViewDirect& direct = Direct(QStringLiteral("Angebot"));
  int steps = 0;
  // Replaces the step that picks the summary bands with a fixed sequence. The first call activates
  // the net sum, the second leaves the detail band parked without ending the summary, and the
  // third ends it. The lambda holds direct and steps by reference, so both must live until the run
  // is over.
  direct.Steps.NextSummaryBand = [&] {
    TDirectRunState& s = direct.State();
    s.summaryDone = false;
    s.summaryRunning = s.summaryBegun = true;
    direct.Bands().ParkBand(TQRBandType::rbDetail);
    if (++steps == 1) direct.Bands().ActivateDetail(QStringLiteral("NettoSummary"));
    if (steps == 3) s.summaryDone = true;
  };
  const QString text = AllText(direct.RunToPages());
  // Three calls show that a call without a band did not end the summary early and that none
  // followed once summaryDone was set.
  EXPECT_EQ(steps, 3);
  // indexOf gives -1 for a missing text, which would pass as "before" the closing text. That is
  // why both positions are checked before they are compared.
  const qsizetype sums = text.indexOf(u"Nettobetrag");
  const qsizetype closing = text.indexOf(u"Wir danken für Ihre Anfrage.");
  ASSERT_GE(sums, 0) << text.toStdString();
  ASSERT_GE(closing, 0);
  EXPECT_LT(sums, closing);
  EXPECT_EQ(text.count(u"Wir danken für Ihre Anfrage."), 1);
}

TEST_F(DirectPrintTest, AChainLeadingBackEndsTheFeedWithTheMessage) {
  Make();
  // The closing text leads back to the first position.
  const std::vector<uint32_t> records = PositionRecords();
  TVAccess& pos = (*views_)[kTablePosition];
  TVAccess& fkt = (*views_)[kTableProject];
  fkt.SetPosition(project_->ProjectPosition());
  ASSERT_EQ(fkt.GetDirect(), 0);
  projects::VAccessChainSource source(pos);
  // The chain is walked again without a filter, because PositionRecords leaves out the records
  // that are not positions and the last record of the chain may be one of those.
  projects::ChainWalker walker(source, uint32_t(projects::fields::Whole(fkt, "ERSTEPOS")));
  uint32_t last = 0;
  while (walker.Next()) last = walker.Current().position;
  pos.SetPosition(last);
  ASSERT_EQ(pos.GetDirect(), 0);
  // The head is taken from the record just read, so its other links stay as they are and naechst
  // alone changes.
  projects::ChainHead head = projects::ChainHead::FromRecord(pos.RecordBuffer());
  head.naechst = int32_t(records.front());
  head.ToRecord(pos.RecordBuffer());
  ASSERT_EQ(pos.Update(), 0);

  const TReportPages pages = Direct(QStringLiteral("Angebot")).RunToPages();
  EXPECT_FALSE(pages.pages.empty());
  EXPECT_TRUE(project_->Messages().contains(kBrokenChainMessage))
      << project_->AllMessages().toStdString();
  // A second round through the chain would print the positions again. If five rows had this short
  // text, it would then appear ten times instead of five.
  EXPECT_EQ(AllText(pages).count(u"Schalter setzen"),
            std::count_if(project_->Rows().begin(), project_->Rows().end(),
                          [](const auto& row) { return row.shortText == u"Schalter setzen"; }));
}

TEST_F(DirectPrintTest, ADownPaymentInvoiceStartsAtItsOwnLine) {
  Make(DocProjectShape::Invoice(8));
  TVAccess& fkt = (*views_)[kTableProject];
  fkt.SetPosition(project_->ProjectPosition());
  ASSERT_EQ(fkt.GetDirect(), 0);
  TVAccess& pos = (*views_)[kTablePosition];
  // The record is keyed by the project's number, padded to the field width, and by the partial
  // number in LOSNR. It has number 2, so the run with 2 finds it and the run with 3 does not.
  pos.Clear();
  pos.SetFieldValue("KZ", std::string("R"));
  pos.SetFieldValue(
      "KOMMNR",
      TControllKeys::LeftJustify(projects::fields::Trimmed(fkt, "KEY"), 10).toStdString());
  pos.SetFieldValue("LOSNR", TControllKeys::RightJustify(QStringLiteral("2"), 2).toStdString());
  pos.SetFieldValue("TITELNR", std::string("00000"));
  ASSERT_EQ(pos.Insert(), 0);
  for (int partialNo : {2, 3}) {
    SCOPED_TRACE(partialNo);
    const QString text =
        AllText(Direct(QStringLiteral("Abschlrech"), u'K', partialNo).RunToPages());
    // Its own line has no successor; without one the chain from the first record prints, down
    // to its closing text.
    EXPECT_EQ(text.contains(u"Wir danken für Ihren Auftrag."), partialNo == 3)
        << project_->AllMessages().toStdString();
  }
}

// The top of the footer's firm data on the page: the carry-over footer sets them lower, under
// its carry-over line.
double FooterDataTop(const TReportPage& page) {
  // Stays at -1 when the page has no "Telefon:" text. If there are several, the lowest on the page
  // counts, since top grows downwards.
  double top = -1;
  for (const TPageItem& item : page.items)
    if (item.kind == TPageItemKind::Text && item.text == u"Telefon:")
      top = std::max(top, item.rect.top());
  return top;
}

TEST_F(DirectPrintTest, TheLastPageAloneTakesTheFullFooter) {
  // Two positions without long texts, parts or special cases fit on one page, and that single page
  // is also the last one.
  DocProjectShape small;
  small.positions = 2;
  small.lots = small.titles = 1;
  small.percent = 0;
  small.specials = false;
  small.longTextLines = 0;
  small.partsEvery = small.measureEvery = 0;
  double fullFooter = 0;
  // The order matters: the small document comes first and sets fullFooter, and the large one is
  // measured against it.
  for (const bool large : {false, true}) {
    SCOPED_TRACE(large);
    const DocProjectShape shape = large ? DocProjectShape::Invoice(60) : small;
    Make(shape);
    TDocViewDirect& direct = Direct(shape.kind, u'B');
    const TReportPages pages = direct.RunToPages();
    ASSERT_EQ(pages.pages.size() > 1, large);
    const double last = FooterDataTop(pages.pages.back());
    ASSERT_GT(last, 0);
    if (!large) fullFooter = last;
    // For the small document this compares the value with itself. The check that counts is the one
    // for the last page of the large document.
    EXPECT_DOUBLE_EQ(last, fullFooter);
    // Covers the pages before the last one, so the small document skips the loop.
    for (size_t i = 0; i + 1 < pages.pages.size(); ++i) {
      EXPECT_GT(FooterDataTop(pages.pages[i]), fullFooter) << i;
      // The carry-over shows while positions print.
      if (i == 0) {
        EXPECT_TRUE(PageText(pages.pages[i]).contains(u"Übertrag"));
      }
    }
    EXPECT_FALSE(PageText(pages.pages.back()).contains(u"Übertrag"));
    // Make replaces the project first, so everything built on the old one has to go before the
    // next round.
    direct_.reset();
    views_.reset();
    scope_.reset();
  }
}

TEST_F(DirectPrintTest, TheAddressBlockClosesUpAndReadsTheProjectsCustomer) {
  Make();
  // A label with a placeholder of the customer's telephone in the first page header.
  const QString file = project_->LayoutFile(QStringLiteral("Angebot.FDC"));
  {
    TWKLayoutForm layout;
    ASSERT_TRUE(ReadLayoutFile(file, layout));
    // The changed layout is written back to the same file before the print is built, so the print
    // finds the extra label in it.
    for (TQRBand* band : layout.Report()->Bands())
      if (band->Hint == u"PageHeader") {
        TWKLabel& label = layout.AddElement<TWKLabel>(*band, QStringLiteral("PlaceholderLabel"));
        // The placeholder goes together with its quotes and plus signs. The stored " 0815-4711 "
        // has blanks at both ends, and the expected "Tel. 0815-4711 ab 8 Uhr" has single ones, so
        // the value must be trimmed when it is put in.
        label.Caption = QStringLiteral("Tel. +\"Telefon\"+ ab 8 Uhr");
        label.size = TQRSize{4, 120, 20, 60};
      }
    ASSERT_TRUE(WriteLayoutFile(file, layout));
  }
  TVAccess& customers = (*views_)[kTableCustomer];
  // Two customers with different numbers. The test expects the one of 10020, so a print that used
  // whatever record the view stands on would show 111.
  for (const auto& [konto, telefon] : {std::pair{"10010", "111"}, {"10020", " 0815-4711 "}}) {
    customers.Clear();
    customers.SetFieldValue("KONTO", std::string(konto));
    customers.SetFieldValue("KZ", std::string("D"));
    customers.SetFieldValue("TELEFON", std::string(telefon));
    ASSERT_EQ(customers.Insert(), 0);
  }
  // The caller left the view on another customer.
  customers.Clear();
  customers.SetFieldValue("KONTO", std::string("10010"));
  customers.SetFieldValue("KZ", std::string("D"));
  customers.SetIndexNumber(0);
  ASSERT_EQ(customers.GetGreaterOrEqual(), 0);

  // The firm's letterhead and footer read the firm record.
  TVAccess firm("DIRECTTESTFIR");
  ASSERT_TRUE(OpenCatalogueView(project_->Controll(), kTableFirm, firm));
  firm.Clear();
  // The existing firm record is read by its number before Name1 is set, so the update changes that
  // record and keeps its other fields.
  firm.SetFieldValue("FirNr", int64_t(1));
  firm.SetIndexNumber(0);
  ASSERT_EQ(firm.GetEqual(), 0);
  firm.SetFieldValue("Name1", std::string("Elektro Blitz GmbH"));
  ASSERT_EQ(firm.Update(), 0);

  TDocViewDirect& direct = Direct(QStringLiteral("Angebot"));
  TWKLayoutForm designedForm;
  // A second copy of the layout that is never printed, for the designed positions. It owns the
  // band that designed points to and must stay alive until the comparisons below are done.
  ASSERT_TRUE(ReadLayoutFile(file, designedForm));
  TQRBand* designed = nullptr;
  for (TQRBand* band : designedForm.Report()->Bands())
    if (band->Hint == u"PageHeader") designed = band;
  const TReportPages pages = direct.RunToPages();
  ASSERT_FALSE(pages.pages.empty());
  EXPECT_TRUE(PageText(pages.pages[0]).contains(u"Tel. 0815-4711 ab 8 Uhr"));

  // Branche and Postfach are empty: their lines go and the town moves up by both.
  TQRBand* header = direct.Bands().FetchBand(QStringLiteral("PageHeader"), false);
  // A missing field gives -1. The ASSERT on the designed AdrOrt rules that out, since two missing
  // fields could otherwise look alike.
  const auto top = [](TQRBand* band, const char* var) {
    auto* field = FindElement<TWKDBLabel>(band, QLatin1String(var));
    return field ? field->size.top : -1;
  };
  const auto height = [](TQRBand* band, const char* var) {
    return FindElement<TWKDBLabel>(band, QLatin1String(var))->size.height;
  };
  ASSERT_GT(top(designed, "AdrOrt"), 0);
  EXPECT_FALSE(FindElement<TWKDBLabel>(header, QStringLiteral("AdrName3"))->Visible);
  EXPECT_FALSE(FindElement<TWKDBLabel>(header, QStringLiteral("AdrName4"))->Visible);
  // A town designed at 80 under two empty lines of 4 each would have to stand at 72. Hiding the
  // lines without moving the town leaves it at 80.
  EXPECT_DOUBLE_EQ(top(header, "AdrOrt"), top(designed, "AdrOrt") - height(designed, "AdrName3") -
                                              height(designed, "AdrName4"));
  EXPECT_TRUE(PageText(pages.pages[0]).contains(u"Muster Bau GmbH"));
  EXPECT_TRUE(PageText(pages.pages[0]).contains(u"Elektro Blitz GmbH"));
  EXPECT_FALSE(PageText(pages.pages[0]).contains(u"Name1"));
}

TEST_F(DirectPrintTest, ALayoutThatCannotServeOpensNoPreview) {
  Make();
  int previews = 0;
  CountingOutput output(previews);
  // Has to be set before the calls of Direct below, which hand it to the print.
  output_ = &output;
  struct Case {
    QByteArray bytes;  // empty: a layout without a report
    const char* message;
  } const cases[] = {{"kein Formular", "Fehler beim Öffnen des Formulars.\r\n"},
                     {{}, "Report nicht gefunden!\r\n"}};
  const QString file = project_->LayoutFile(QStringLiteral("Auftrag.FDC"));
  for (const Case& c : cases) {
    if (c.bytes.isEmpty()) {
      // An empty form is written as a proper layout file, so reading succeeds and the missing
      // report is what the run stumbles on. The other case fails earlier, at reading.
      ASSERT_TRUE(WriteLayoutFile(file, TWKLayoutForm()));
    } else {
      // The file object ends with this block, which flushes and closes it before the run reads the
      // layout.
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(c.bytes);
    }
    // The project collects its messages over the whole test. Remembering the count lets each case
    // look at the messages of its own run.
    const int before = int(project_->Messages().size());
    Direct(QStringLiteral("Auftrag")).Run();
    const QStringList messages = project_->Messages().mid(before);
    ASSERT_EQ(messages.size(), 1) << project_->AllMessages().toStdString();
    EXPECT_TRUE(messages[0].startsWith(QString::fromUtf8(c.message))) << messages[0].toStdString();
  }
  EXPECT_EQ(previews, 0);
  // A layout that serves shows its pages.
  Direct(QStringLiteral("Angebot")).Run();
  // Shows that the counter is really connected; without this the zero above would prove nothing.
  EXPECT_EQ(previews, 1);
  output_ = nullptr;
}

}  // namespace
}  // namespace print

namespace print {
namespace {

// The texts of the pages' bodies in reading order, between the column headings of the page
// header and the page footer (which carries the carry-over, "Übertrag", and the firm's
// "Telefon:"), so that where a page breaks does not count.
QStringList BodyLines(const TReportPages& pages) {
  QStringList lines;
  for (const TReportPage& page : pages.pages) {
    // Starts with the whole page, so a page with neither heading nor footer text is taken in full.
    double top = 0, bottom = page.height;
    for (const TPageItem& item : page.items) {
      if (item.kind != TPageItemKind::Text) continue;
      const QString text = item.text.simplified();
      // The lower edge of the lowest heading is where the body starts, and the highest footer text
      // is where it ends. With a heading ending at 300 and a carry-over line starting at 2500, the
      // items lying wholly between the two are kept.
      if (text == u"Gesamtpreis") top = std::max(top, item.rect.bottom());
      if (text == u"Übertrag" || text == u"Telefon:") bottom = std::min(bottom, item.rect.top());
    }
    std::vector<const TPageItem*> body;
    // A second pass is needed because the limits are known only after all items have been seen.
    // The pointers refer to the items of the page, which the caller keeps alive.
    for (const TPageItem& item : page.items)
      if (item.kind == TPageItemKind::Text && item.rect.top() >= top &&
          item.rect.bottom() <= bottom && !item.text.simplified().isEmpty())
        body.push_back(&item);
    std::stable_sort(body.begin(), body.end(), [](const TPageItem* a, const TPageItem* b) {
      if (std::abs(a->rect.top() - b->rect.top()) > 5) return a->rect.top() < b->rect.top();
      return a->rect.left() < b->rect.left();
    });
    for (const TPageItem* item : body) lines << item->text.simplified();
  }
  return lines;
}

// The body of the document as the dialog prints it with the options the direct print has fixed.
// What the two prints show differs where the direct print has its own rules: it
// shows supplement positions (the dialog only with "nur Nachträge"), and a percentage position's
// quantity with two decimals. The fixture's supplement is made an ordinary position for this.
TEST_F(DirectPrintTest, ShowsWhatTheDialogPrintsWithTheSameOptions) {
  Make();
  const std::vector<uint32_t> records = PositionRecords();
  const auto& rows = project_->Rows();
  ASSERT_EQ(records.size(), rows.size());
  // Done before either print runs, so both read the same changed records.
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].supplement) Update(records[i], {{"NACHTRAG", false}});
  // The dialog with the options the direct print has fixed.
  TDocPrintRun run(project_->Controll(), CurrentMessageService(), TDocFirmSettings{});
  run.SetLayoutFile(project_->LayoutFile(QStringLiteral("Angebot.FDC")));
  run.SetDocument(project_->ProjectPosition(), QStringLiteral("Angebot"), 0, 0);
  run.PrepareKind(QStringLiteral("Angebot"));
  // Must be the level that Direct uses by default, otherwise the two prints would show different
  // prices.
  run.State().PrintLevel = DocPrintProject::kLevel;
  // KurztextBox and LangtextBox together correspond to the text mode 'B' that Direct uses by
  // default.
  for (const char* box : {"VorTextBox", "EndTextBox", "TextPosBox", "KurztextBox", "LangtextBox",
                          "CBKupfer", "RabattBox", "SicherheitBox"})
    run.Options().SetChecked(box, true);
  for (const char* box :
       {"LosSummeBox", "TitelSummeBox", "LosVorschubBox", "TitelVorschubBox", "LosZusBox",
        "TitelZusBox", "NullMengeBox", "AbrechnBox", "LMFGSCheckBox", "NoSummaryBox", "NoMengeBox",
        "PauschalBox", "EuroBox", "CBNachtrag", "ReZahlBox"})
    run.Options().SetChecked(box, false);
  ASSERT_EQ(run.PreviewClick(), TDocRunOutcome::Done) << project_->AllMessages().toStdString();
  const QStringList dialog = BodyLines(run.LastPages());

  QStringList direct = BodyLines(Direct(QStringLiteral("Angebot")).RunToPages());
  ASSERT_FALSE(direct.isEmpty()) << project_->AllMessages().toStdString();
  // An ASSERT, because the loop below uses the same index for both lists.
  ASSERT_EQ(direct.size(), dialog.size());
  const QLocale german(QLocale::German);
  int percentages = 0;
  // A percentage quantity is recognised by the "%" that follows it in reading order, so the loop
  // stops one line before the end. Lines that already agree are left alone.
  for (qsizetype i = 0; i + 1 < direct.size(); ++i) {
    if (direct[i + 1] != u"%" || direct[i] == dialog[i]) continue;
    // The two may be written differently, such as "3,00" and "3", but have to be the same number
    // in German notation.
    EXPECT_EQ(german.toDouble(direct[i]), german.toDouble(dialog[i])) << direct[i].toStdString();
    // The part after the comma must have two characters: "3,00" gives "00".
    EXPECT_EQ(direct[i].section(u',', 1).size(), 2);
    // Once checked, the line takes the dialog's spelling, so the comparison of the whole text at
    // the end can be exact.
    direct[i] = dialog[i];
    ++percentages;
  }
  // At least one quantity must have differed in its spelling, otherwise the rule about the two
  // decimals was not tested at all.
  EXPECT_GT(percentages, 0);
  EXPECT_EQ(direct.join(u'\n').toStdString(), dialog.join(u'\n').toStdString());
}

}  // namespace
}  // namespace print
