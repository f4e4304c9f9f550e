// The sums that close a document: the discount and both VAT groups, the order values they leave in
// the project head, the order value summed over a chain in a real chain file, and the typed net of
// a down-payment invoice kept in its head record.
#include <gtest/gtest.h>

#include <QLabel>
#include <QString>
#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ControllKeys.h"
#include "OvcFields.h"
#include "VAccess.h"
#include "editor/core/GrandTotal.h"
#include "editor/core/WKStreamController.h"
#include "editor/forms/GrandTotalBand.h"
#include "editor/tests/ChainFixture.h"
#include "projectdata/core/ProjectRecords.h"
#include "report/core/WKFormController.h"
#include "report/core/WKLabel.h"
#include "report/forms/WKBandShape.h"

namespace editor {
namespace {

using editor_test::ChainFixture;

// Amounts are stored as 6-byte reals, a few digits short of a double.
constexpr double kTolerance = 1e-6;

double Real(const TVAccess& view, const char* field) {
  return std::get<double>(view.FieldValue(field));
}

TEST(GrandTotalSums, DiscountVatGroupsAndSecondCurrency) {
  struct Case {
    const char* name;
    double net, reducedNet;
    TWKGrandTotalRates rates;
    bool hasDiscountLine;
    bool discountShown;
    double discount, netAfter, vat, gross, reducedVat, reducedGross, total, second;
  };
  const Case cases[] = {
      {"five percent of 1000 at 19",
       1000,
       0,
       {19, 7, 5, 0},
       true,
       true,
       50,
       950,
       180.5,
       1130.5,
       0,
       0,
       1130.5,
       1130.5},
      {"a net of 0 hides the discount", 0, 0, {19, 7, 5, 0}, true, false, 0, 0, 0, 0, 0, 0, 0, 0},
      {"no discount line, no discount",
       1000,
       0,
       {19, 7, 5, 0},
       false,
       false,
       0,
       1000,
       190,
       1190,
       0,
       0,
       1190,
       1190},
      {"no discount percent",
       1000,
       0,
       {19, 7, 0, 0},
       true,
       false,
       0,
       1000,
       190,
       1190,
       0,
       0,
       1190,
       1190},
      {"both groups",
       100,
       50,
       {19, 7, 0, 0},
       true,
       false,
       0,
       100,
       19,
       119,
       3.5,
       53.5,
       172.5,
       172.5},
      // 10.05 x 0.19 = 1.9095; 33.33 x 0.03 = 0.9999; the discount of 1.5 % of 33.33 is 0.49995.
      {"amounts rounded half away from zero",
       10.05,
       0,
       {19, 7, 0, 0},
       true,
       false,
       0,
       10.05,
       1.91,
       11.96,
       0,
       0,
       11.96,
       11.96},
      {"rounded discount",
       33.33,
       0,
       {0, 0, 1.5, 0},
       true,
       true,
       0.5,
       32.83,
       0,
       32.83,
       0,
       0,
       32.83,
       32.83},
      {"a negative net (credit)",
       -200,
       0,
       {19, 7, 5, 0},
       true,
       true,
       -10,
       -190,
       -36.1,
       -226.1,
       0,
       0,
       -226.1,
       -226.1},
      {"second currency", 100, 0, {0, 0, 0, 2}, true, false, 0, 100, 0, 100, 0, 0, 100, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TWKGrandTotals t = ComputeGrandTotals(c.net, c.reducedNet, c.rates, c.hasDiscountLine);
    EXPECT_NEAR(t.net, c.net, kTolerance);
    EXPECT_EQ(t.discountShown, c.discountShown);
    EXPECT_NEAR(t.discount, c.discount, kTolerance);
    EXPECT_NEAR(t.netAfterDiscount, c.netAfter, kTolerance);
    EXPECT_NEAR(t.vat, c.vat, kTolerance);
    EXPECT_NEAR(t.gross, c.gross, kTolerance);
    EXPECT_NEAR(t.reducedVat, c.reducedVat, kTolerance);
    EXPECT_NEAR(t.reducedGross, c.reducedGross, kTolerance);
    EXPECT_NEAR(t.totalGross, c.total, kTolerance);
    EXPECT_NEAR(t.totalGrossSecond, c.second, kTolerance);
  }
  // The second currency is not rounded.
  const TWKGrandTotals t = ComputeGrandTotals(100, 0, {0, 0, 0, 1.95583}, false);
  EXPECT_NEAR(t.totalGrossSecond, 100 / 1.95583, kTolerance);
}

class GrandTotalTest : public ChainFixture {
 protected:
  // The project head with an order number (or none), the order values preset to 1.
  void PresetHead(const char* auftragsNr) {
    project_->SetPosition(projectPosition_);
    ASSERT_EQ(project_->GetDirect(), 0);
    project_->SetFieldValue("AUFTRAGSNR", std::string(auftragsNr));
    for (const char* field :
         {"AUFWBRUTTO", "AUFWNETTO", "AufWNetto7", "AufWMwSt7", "AufWBrutto7", "GRRABATTDM"})
      project_->SetFieldValue(field, 1.0);
  }
};

TEST_F(GrandTotalTest, OrderValuesWrittenOnlyWithAnOrderNumber) {
  struct Case {
    const char* name;
    const char* auftragsNr;
    projects::EditorDocumentKind kind;
    double net;
    double brutto, netto, netto7, mwst7, brutto7, discountDm;
  };
  // 1000 at 19 % with 5 % discount, 100 at 7 %; untouched fields keep the preset 1.
  const Case cases[] = {
      {"offer", "A-1", projects::kOffer, 1000, 1130.5, 950, 100, 7, 107, 50},
      {"order", "A-1", projects::kOrder, 1000, 1130.5, 950, 100, 7, 107, 50},
      {"invoice: no net order value", "A-1", projects::kInvoice, 1000, 1130.5, 1, 100, 7, 107, 50},
      {"no order number", "", projects::kOrder, 1000, 1, 1, 1, 1, 1, 50},
      {"net 0: no discount written", "", projects::kOrder, 0, 1, 1, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PresetHead(c.auftragsNr);
    project_->SetFieldValue("MWST", 19.0);
    project_->SetFieldValue("MwSt7", 7.0);
    project_->SetFieldValue("GRRABATT1", 5.0);
    const TWKGrandTotalRates rates = ReadGrandTotalRates(*project_, 0);
    EXPECT_NEAR(rates.vatRate, 19, kTolerance);
    EXPECT_NEAR(rates.reducedVatRate, 7, kTolerance);
    EXPECT_NEAR(rates.discountPercent, 5, kTolerance);
    WriteOrderValues(*project_, c.kind, ComputeGrandTotals(c.net, 100, rates, true));
    EXPECT_NEAR(Real(*project_, "AUFWBRUTTO"), c.brutto, kTolerance);
    EXPECT_NEAR(Real(*project_, "AUFWNETTO"), c.netto, kTolerance);
    EXPECT_NEAR(Real(*project_, "AufWNetto7"), c.netto7, kTolerance);
    EXPECT_NEAR(Real(*project_, "AufWMwSt7"), c.mwst7, kTolerance);
    EXPECT_NEAR(Real(*project_, "AufWBrutto7"), c.brutto7, kTolerance);
    EXPECT_NEAR(Real(*project_, "GRRABATTDM"), c.discountDm, kTolerance);
  }
}

TEST_F(GrandTotalTest, OrderValueCountsPositionsOfTheChain) {
  // The lot view has no `GESAMT`: the bytes a position keeps there are written through the
  // position view, so that a lot carrying a value there shows it is not counted.
  const uint32_t lot = Add('L');
  Change(lot, {{"GESAMT", 500.0}});
  const uint32_t counted = Add('P', {{"GESAMT", 10.004}});
  const uint32_t roundedUp = Add('P', {{"GESAMT", 20.005}});
  const uint32_t quantityOnly = Add('P', {{"GESAMT", 1.0}, {"STATDR", int64_t(2)}});
  const uint32_t alternative = Add('P', {{"GESAMT", 100.0}, {"STATDR", int64_t(3)}});
  const uint32_t eventual = Add('P', {{"GESAMT", 100.0}, {"STATDR", int64_t(7)}});
  const uint32_t supplement = Add('P', {{"GESAMT", 100.0}, {"NACHTRAG", true}});
  const uint32_t text = Add('X', {{"GESAMT", 100.0}});
  Link({lot, counted, roundedUp, quantityOnly, alternative, eventual, supplement, text});
  EXPECT_NEAR(OrderValue(*pos_, lot), 31.01, kTolerance);

  // A chain that breaks off counts what was read before; a link back ends the walk.
  ResetChain();
  const uint32_t a = Add('P', {{"GESAMT", 5.0}});
  const uint32_t b = Add('P', {{"GESAMT", 7.0}});
  Link({a, b}, DeletedPosition());
  EXPECT_NEAR(OrderValue(*pos_, a), 12, kTolerance);
  Link({a, b}, a);
  EXPECT_NEAR(OrderValue(*pos_, a), 12, kTolerance);
  EXPECT_NEAR(OrderValue(*pos_, 0), 0, kTolerance);
}

// The net typed for a down-payment invoice is read again from a fresh view: it stays with the
// invoice, whatever its positions hold, and another invoice's record is never taken.
TEST_F(GrandTotalTest, DownPaymentNetSurvivesReopening) {
  const QString number = QString::fromLatin1(kProjectNo);
  ASSERT_EQ(projects::WriteDownPaymentMarker(*pic_, number, 2, 0), 0);
  ASSERT_EQ(projects::WriteDownPaymentMarker(*pic_, number, 12, 777), 0);

  const TWKNetStore stored = StoreDownPaymentNet(*pic_, number, 2, 1234.565);
  EXPECT_TRUE(stored.found);
  EXPECT_EQ(stored.status, 0);

  pic_.reset();
  pic_ = View("POS_TXT_Table");
  EXPECT_NEAR(StoredDownPaymentNet(*pic_, number, 2), 1234.57, kTolerance);
  EXPECT_NEAR(StoredDownPaymentNet(*pic_, number, 12), 777, kTolerance);
  EXPECT_NEAR(StoredDownPaymentNet(*pic_, number, 1), 0, kTolerance);
  EXPECT_NEAR(StoredDownPaymentNet(*pic_, QStringLiteral("4712"), 2), 0, kTolerance);

  // Without its head record nothing is stored, nor created.
  const TWKNetStore missing = StoreDownPaymentNet(*pic_, number, 3, 50);
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(missing.status, 0);
  EXPECT_FALSE(projects::FindDownPaymentMarker(*pic_, number, 3).found);
}

// ---- The band on a page of its own

// A "DocSummary" band with a discount line: its caption "_Rabatt", the tax caption "x_MwSt" that
// moves with it, four shapes (the fourth belongs to the discount line).
std::unique_ptr<print::TWKLayoutForm> DiscountLayout() {
  auto form = std::make_unique<print::TWKLayoutForm>();
  print::TWKQuickRep& report = form->AddReport(QStringLiteral("Report"));
  auto& band = form->AddBand<print::TQRBand>(report, QStringLiteral("DocSummaryBand"));
  band.Hint = QStringLiteral("DocSummary");
  band.BandType = print::TQRBandType::rbDetail;
  band.size = {20, 0, 0, 180};
  const auto value = [&](const char* name, double top) {
    auto& label = form->AddElement<print::TWKDBLabel>(band, QLatin1String(name));
    label.VarName = QLatin1String(name);
    label.size = {4, 150, top, 25};
  };
  value("SumNettoPreis", 1);
  value("NachlassProz", 5);
  value("NachlassWert", 5);
  value("SumZwischen1", 9);
  value("SumMwStProz", 13);
  value("SumMwSt", 13);
  value("SumBruttoPreis", 17);
  for (const char* name : {"_Rabatt", "x_MwSt", "Netto"}) {
    auto& label = form->AddElement<print::TWKLabel>(band, QLatin1String(name));
    label.Caption = QLatin1String(name);
    label.size = {4, 10, 13, 30};
  }
  for (int i = 0; i < 4; ++i) {
    auto& shape = form->AddElement<print::TWKShape>(band, QStringLiteral("Shape%1").arg(i + 1));
    shape.size = {1, 100, 12, 80};
  }
  return form;
}

class GrandTotalBandTest : public GrandTotalTest {
 protected:
  void SetUp() override {
    GrandTotalTest::SetUp();
    sizes_ = std::make_unique<print::TWKPageSizeController>(*layout_);
  }

  // A stream whose one position carries net totals of 1000 and reduced-rate totals of 100.
  void FillStream() {
    stream_.NewStream();
    TWKLayoutRecord record;
    record.pageKind = pkFirstPage;
    record.bandType = btPosition;
    record.page = 1;
    record.chainPosition = 1;
    record.totals = {1000, 2000, 3000};
    record.reducedTotals = {100, 200, 300};
    ASSERT_TRUE(stream_.AddRecord(record));
  }

  void Head(double discount, const char* auftragsNr = "") {
    PresetHead(auftragsNr);
    project_->SetFieldValue("MWST", 19.0);
    project_->SetFieldValue("MwSt7", 7.0);
    project_->SetFieldValue("GRRABATT1", discount);
  }

  std::unique_ptr<TWKGSumBand> Band(projects::EditorDocumentKind kind, int teilRecNr = 0,
                                    print::TWKPageSizeController* sizes = nullptr) {
    auto band = std::make_unique<TWKGSumBand>(nullptr, sizes ? sizes : sizes_.get(), 2);
    band->DocType = kind;
    band->TeilRecNr = teilRecNr;
    band->SetStream(&stream_);
    band->Init(pos_.get(), pic_.get(), project_.get(), 0);
    band->Refresh();
    return band;
  }

  static QString Text(const TWKGSumBand& band, const char* element) {
    auto* label = qobject_cast<QLabel*>(band.Control(QLatin1String(element)));
    return label ? label->text() : QStringLiteral("<none>");
  }

  TWKStreamController stream_;
  std::unique_ptr<print::TWKPageSizeController> sizes_;
};

// The default layout's grand total has no discount line: a discount never shows there.
TEST_F(GrandTotalBandTest, DefaultLayoutShowsBothRatesWithoutDiscount) {
  FillStream();
  Head(5, "A-1");
  auto band = Band(projects::kOrder);
  EXPECT_FALSE(band->HasDiscountLine());
  EXPECT_EQ(band->Kind, u'G');
  EXPECT_NEAR(band->NetEdit()->AsFloat(), 1000, kTolerance);
  EXPECT_FALSE(band->NetEdit()->isEnabled());
  EXPECT_EQ(Text(*band, "SumMwStProz"), QStringLiteral("19,00"));
  EXPECT_EQ(Text(*band, "SumMwSt"), QStringLiteral("190,00"));
  EXPECT_EQ(Text(*band, "SumBruttoPreis"), QStringLiteral("1.297,00"));
  EXPECT_EQ(band->Control(QStringLiteral("NachlassWert")), nullptr);
  // The order values went into the head, which the band never stores.
  EXPECT_NEAR(Real(*project_, "AUFWNETTO"), 1000, kTolerance);
  EXPECT_NEAR(Real(*project_, "AUFWBRUTTO"), 1190, kTolerance);
  EXPECT_NEAR(Real(*project_, "GRRABATTDM"), 1, kTolerance);
}

// The layout's captions keep their whole text at the band's font ("Gesamtbetrag" included).
TEST_F(GrandTotalBandTest, TheCaptionsAreNotCut) {
  Head(0);
  auto band = Band(projects::kOffer);
  ASSERT_FALSE(band->LayoutLabels().empty());
  for (QLabel* label : band->LayoutLabels()) {
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_GE(label->width() + 1, label->fontMetrics().horizontalAdvance(label->text()));
  }
}

TEST_F(GrandTotalBandTest, DiscountLineFollowsPercentAndNet) {
  print::TWKFormController layout(settings_, CurrentMessageService());
  ASSERT_TRUE(layout.UseLayout(DiscountLayout()));
  print::TWKPageSizeController sizes(layout);
  Head(0);
  auto band = Band(projects::kOffer, 0, &sizes);
  ASSERT_TRUE(band->HasDiscountLine());
  ASSERT_EQ(band->LayoutShapes().size(), 4u);
  QLabel* caption = band->LayoutLabels()[0];
  QLabel* taxCaption = band->LayoutLabels()[1];
  QWidget* vat = band->Control(QStringLiteral("SumMwSt"));
  // Where DiscountLayout puts them, the line shown: the band was hidden before it could be
  // measured. The line is the 8 mm from "NachlassWert" down to "SumMwSt".
  const double vatTop = print::MillimetresToPoints(13);
  const double taxCaptionTop = print::MillimetresToPoints(13);
  const double shapeTop = print::MillimetresToPoints(12);
  const double offset = print::MillimetresToPoints(13 - 5);

  // No percent: hidden at Init, the tax lines moved up into its place.
  EXPECT_FALSE(band->DiscountLineShown());
  EXPECT_TRUE(caption->isHidden());
  EXPECT_TRUE(band->LayoutShapes()[3]->isHidden());
  EXPECT_NEAR(band->PlacedBounds(vat).top(), vatTop - offset, kTolerance);
  EXPECT_NEAR(band->PlacedBounds(taxCaption).top(), taxCaptionTop - offset, kTolerance);
  EXPECT_NEAR(band->PlacedBounds(band->LayoutShapes()[0]).top(), shapeTop - offset, kTolerance);

  // 5 % of 1000.00 at 19 %.
  FillStream();
  band->SetDiscountPercent(5);
  band->Refresh();
  EXPECT_TRUE(band->DiscountLineShown());
  EXPECT_FALSE(caption->isHidden());
  EXPECT_NEAR(band->PlacedBounds(vat).top(), vatTop, kTolerance);
  EXPECT_NEAR(band->PlacedBounds(band->LayoutShapes()[0]).top(), shapeTop, kTolerance);
  EXPECT_EQ(Text(*band, "NachlassProz"), QStringLiteral("5,00"));
  EXPECT_EQ(Text(*band, "NachlassWert"), QStringLiteral("50,00"));
  EXPECT_EQ(Text(*band, "SumZwischen1"), QStringLiteral("950,00"));
  EXPECT_EQ(Text(*band, "SumMwSt"), QStringLiteral("180,50"));
  EXPECT_NEAR(band->Totals().gross, 1130.5, kTolerance);
  EXPECT_NEAR(band->NetEdit()->AsFloat(), 1000, kTolerance);
  EXPECT_NEAR(Real(*project_, "GRRABATTDM"), 50, kTolerance);

  // Net 0: the line goes again, moved once only, and the discount amount is not written.
  PresetHead("");
  stream_.NewStream();
  band->Refresh();
  EXPECT_FALSE(band->DiscountLineShown());
  EXPECT_NEAR(band->PlacedBounds(vat).top(), vatTop - offset, kTolerance);
  EXPECT_NEAR(Real(*project_, "GRRABATTDM"), 1, kTolerance);
}

// Only a down-payment invoice types its net; what it typed is shown again by a band built anew,
// whatever the positions sum to. Other kinds show the stream's net in a disabled edit.
TEST_F(GrandTotalBandTest, OnlyADownPaymentInvoiceKeepsATypedNet) {
  FillStream();
  Head(0);
  const QString number = QString::fromLatin1(kProjectNo);
  ASSERT_EQ(projects::WriteDownPaymentMarker(*pic_, number, 1, 0), 0);

  for (const auto kind : {projects::kOffer, projects::kOrder, projects::kPartialInvoice,
                          projects::kInvoice, projects::kFinalInvoice, projects::kCreditNote}) {
    SCOPED_TRACE(kind);
    auto band = Band(kind, 1);
    EXPECT_FALSE(band->NetEditable());
    EXPECT_FALSE(band->NetEdit()->isEnabled());
    band->NetEdit()->SetAsFloat(5);
    band->StoreNet();
    EXPECT_NEAR(band->NetEdit()->AsFloat(), 1000, kTolerance);
  }
  EXPECT_NEAR(StoredDownPaymentNet(*pic_, number, 1), 0, kTolerance);

  {
    auto band = Band(projects::kDownPaymentInvoice, 1);
    EXPECT_TRUE(band->NetEdit()->isEnabled());
    EXPECT_NEAR(band->NetEdit()->AsFloat(), 0, kTolerance);
    band->NetEdit()->SetAsFloat(400);
    band->StoreNet();
    EXPECT_EQ(Text(*band, "SumMwSt"), QStringLiteral("76,00"));
    EXPECT_EQ(Text(*band, "SumBruttoPreis"), QStringLiteral("476,00"));
  }
  pic_.reset();
  pic_ = View("POS_TXT_Table");
  auto reopened = Band(projects::kDownPaymentInvoice, 1);
  EXPECT_NEAR(reopened->NetEdit()->AsFloat(), 400, kTolerance);
  EXPECT_NEAR(reopened->Totals().totalGross, 476, kTolerance);

  // An invoice without its head record shows 0 and keeps nothing typed.
  auto missing = Band(projects::kDownPaymentInvoice, 2);
  EXPECT_NEAR(missing->NetEdit()->AsFloat(), 0, kTolerance);
  missing->NetEdit()->SetAsFloat(300);
  missing->StoreNet();
  EXPECT_NEAR(missing->NetEdit()->AsFloat(), 0, kTolerance);
  EXPECT_FALSE(projects::FindDownPaymentMarker(*pic_, number, 2).found);
  EXPECT_TRUE(messages_->Messages().empty());
}

}  // namespace
}  // namespace editor
