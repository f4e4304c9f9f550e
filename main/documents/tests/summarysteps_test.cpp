// The sums block after the last position: the bands it prints, data event by data event, for the
// kinds and options of a run, on a layout whose bands stand in the band store and a real project
// record buffer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "CurrentMessages.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "calc/core/PosKalk.h"
#include "documents/core/DocDataLoop.h"
#include "documents/core/DocPositionBands.h"
#include "documents/core/DocPrintBinders.h"

namespace print {
namespace {

// Steps through the sums block as a report's data events would and compares the bands printed, in
// order, with an expected list. The fixture builds a layout with one band per role, puts the bands
// into the store and binds the steps to a shared run context. A test sets kind, options, totals
// and record fields by hand; Run then calls PrintSummaryStep until it reports the end and notes
// the bands that are detail bands after each call. Before another block can be printed, the state
// has to be reset or restored for a recap. Lists are compared as one joined string, so a mismatch
// shows the whole sequence.
std::string Join(const QStringList& list) {
  return list.join(QStringLiteral(" | ")).toStdString();
}

// The hints by which the bands are told apart. Their order is not the printing order:
// NettoSubstract stands before BillSummary here, yet a gross deduction prints it after that band.
const char* const kRoles[] = {"LMFGSSumme",     "NettoSummary",   "DiscountSummary",
                              "DZSummary",      "NettoSubstract", "NettoSubstractSummary",
                              "SaveSummary",    "SZSummary",      "TaxSummary",
                              "BruttoSummary",  "PartSummary",    "BillSummary",
                              "PZSummary",      "PZSummaryNetto", "BillSummarySichBrutto",
                              "PartTaxSummary", "EndTaxSummary",  "Skonto",
                              "MetalSummary"};

// Member order matters: look_ takes the options, hooks and messages, breaks_ takes look_, and
// prep_ takes breaks_ and the store, so each has to be declared after what it is built from.
class SummaryStepsTest : public ::testing::Test {
 public:
  void SetUp() override {
    messages_.Service = &CurrentMessageService();
    dir_.CreateDataFile("FKT_Table");
    fkt_.SetDdfPath(dir_.Path());
    fkt_.SetTableName("FKT_Table");
    ASSERT_EQ(fkt_.Open(), 0);
    fkt_.Clear();
    views_.DBFKT = &fkt_;
    report_ = &layout_.AddReport();
    for (const char* role : kRoles) {
      TQRBand& band = layout_.AddBand<TQRBand>(*report_);
      // Run takes a band of this type as printed. Once stored, a band must therefore lose the type
      // until a step brings it back; the case that expects no bands at all depends on it.
      band.BandType = TQRBandType::rbDetail;
      band.Hint = QString::fromLatin1(role);
      for (const char* name : {"KalkartBez", "KalkartBetrag", "NettoAbzugBez", "NettoAbzug",
                               "NettoAbzugProz", "NettoAbzugSumme", "NettoAbzugSummeBez"})
        layout_.AddElement<TWKLabel>(band).VarName = QString::fromLatin1(name);
      // This label has no VarName, so Label cannot find it; the pointer is kept to read and
      // restore its caption.
      if (band.Hint == u"DZSummary") dzCaption_ = &layout_.AddElement<TWKLabel>(band);
    }
    store_.Reset(report_);
    // Walks a copy of the band list, so the loop stays valid even if storing a band changes the
    // report's own list.
    std::vector<TQRBand*> bands(report_->Bands().begin(), report_->Bands().end());
    for (TQRBand* band : bands) store_.Store(*band);

    // Context, bands and loop are made in this order because each needs the ones before it.
    context_ = std::make_unique<TDocRunContext>(TDocRunContext{
        controll_, views_, options_, hooks_, steps_, run_, firm_, groups_, store_, look_,
        prep_.Prepared(), memo_, progress_, messages_, shared_, totals_, calc_, nullptr});
    bands_ = std::make_unique<TDocPositionBands>(*context_);
    loop_ = std::make_unique<TDocDataLoop>(*context_, *bands_);
    TDocBindTarget target{*context_, steps_, hooks_, *loop_, keep_};
    // Binding fills in the steps, so it has to come before the first call of one.
    BindDocumentTotals(target);
    steps_.ResetPageAndTotals();
    // The reset comes before the mark below, so that it cannot undo it.
    totals_.Reset();
    // The totals of these cases are set by hand.
    totals_.computed = true;
  }

  // Every flag clear but those given.
  void Flags(std::initializer_list<int> set) {
    // In the cases below, 2 goes with the discount lines, 4 with a retention from the net, 7 (8 in
    // mode 2) with PartSummary and 11 with a retention from the gross.
    totals_.present.fill(false);
    for (int i : set) totals_.present[size_t(i)] = true;
  }

  // Gives the trimmed caption of the first label with this name. A missing label and a blank
  // caption both come back empty, so "NettoSubstract:" in an expected list means that no
  // percentage is shown.
  static QString Label(const TQRBand& band, const char* varName) {
    for (const TQRPrintable* element : band.Elements())
      if (auto* label = dynamic_cast<const TWKLabel*>(element))
        if (label->VarName == QLatin1String(varName)) return label->Caption.trimmed();
    return {};
  }

  // The bands printed until the block is complete, each with what tells it apart.
  QStringList Run(int maxCalls = 60) {
    // The call limit turns a block that never ends into a test failure instead of a hang. One call
    // may print several bands; they are noted in the report's band order.
    QStringList printed;
    for (int call = 0; call < maxCalls; ++call) {
      bool end = false, stay = false;
      steps_.PrintSummaryStep(end, stay);
      EXPECT_TRUE(stay);
      for (const TQRBand* band : report_->Bands()) {
        if (band->BandType != TQRBandType::rbDetail) continue;
        QString what = band->Hint;
        if (band->Hint == u"LMFGSSumme") what += u':' + Label(*band, "KalkartBez");
        if (band->Hint == u"NettoSubstract") what += u':' + Label(*band, "NettoAbzugProz");
        if (band->Hint == u"NettoSubstractSummary")
          what += u':' + Label(*band, "NettoAbzugSummeBez");
        if (band->Hint == u"DZSummary") what += u':' + dzCaption_->Caption;
        // The rate and amount are read from the record right after the step, because mode 2 prints
        // this band twice and changes the fields in between.
        if (band->Hint == u"TaxSummary")
          what += u':' + QString::fromStdString(fkt_.FieldText("MWST")) + u'/' +
                  QString::fromStdString(fkt_.FieldText("SUMME06"));
        printed << what;
      }
      // Checked after the bands are gathered, so those printed by the last call still count.
      if (end) return printed;
    }
    ADD_FAILURE() << "the sums block did not end";
    return printed;
  }

  // Declared before fkt_, so the directory outlives the file opened in it.
  VAccessTestDir dir_{{}};
  TVAccess fkt_{"DBFKT"}, pos_{"DBPOS"};
  TWKLayoutForm layout_;
  // Points into layout_, which owns the report, its bands and their labels.
  TWKQuickRep* report_ = nullptr;
  TWKLabel* dzCaption_ = nullptr;  // the caption of the discount total's line
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  TDocPrintViews views_;
  TDocPrintOptions options_;
  TDocPrintHooks hooks_;
  TDocPrintSteps steps_;
  TDocRunState run_;
  TDocFirmSettings firm_;
  TDocGroupTables groups_;
  TDocBandStore store_;
  TDocPrintMessages messages_;
  TDocLookAhead look_{pos_, options_, hooks_, messages_};
  // pos_ fills both table places. It is never opened here, as the sums block is tested without
  // positions.
  TDocPageBreaks breaks_{look_, pos_, pos_, options_, hooks_};
  TDocReportPrep prep_{views_, options_, hooks_, store_, breaks_};
  PercentMemo memo_;
  PercentProgress progress_;
  TDocWalkShared shared_;
  TDocTotals totals_;
  calc::KalkSettings kalkSettings_;
  TPos_Kalk calc_{kalkSettings_};
  std::unique_ptr<TDocPositionBands> bands_;
  std::unique_ptr<TDocDataLoop> loop_;
  std::unique_ptr<TDocRunContext> context_;
  // Holds what the binder hands over for safekeeping, whatever its type, for as long as the
  // fixture lives.
  std::vector<std::shared_ptr<void>> keep_;
};

TEST_F(SummaryStepsTest, BandsPerDataEventForKindsAndOptions) {
  // One run of the block: kind, partial number, mode and ticked boxes, a function for the
  // remaining state, and the bands expected in printing order.
  struct Case {
    const char* name;
    const char* kind;
    int partialNo;
    int mode;
    std::vector<const char*> boxes;
    // Takes the fixture as a parameter, which is why its members are public: the derived test
    // class could not reach protected ones through a base reference.
    std::function<void(SummaryStepsTest&)> set;
    QStringList printed;
  };
  const Case cases[] = {
      {"cost kinds in their order, the zero ones left out",
       "Angebot",
       0,
       0,
       {"LMFGSCheckBox"},
       [](SummaryStepsTest& t) {
         t.Flags({});
         // Only three cost kinds get an amount; those in between stay zero in the cleared record
         // and must not print a line.
         t.fkt_.SetFieldValue("BRUTTO11", 10.0);
         t.fkt_.SetFieldValue("BRUTTO31", 5.0);
         t.fkt_.SetFieldValue("BRUTTO51", 2.0);
       },
       {QStringLiteral("LMFGSSumme:Gesamtsumme Lohn:"),
        QStringLiteral("LMFGSSumme:Gesamtsumme Fremdl.:"),
        QStringLiteral("LMFGSSumme:Gesamtsumme Sonstiges:"), QStringLiteral("NettoSummary"),
        QStringLiteral("TaxSummary:0/0"), QStringLiteral("BruttoSummary"),
        QStringLiteral("Skonto")}},
      {"without the box no cost kinds",
       "Angebot",
       0,
       0,
       {},
       [](SummaryStepsTest& t) {
         t.Flags({});
         // The same amount for wages as in the case before, but without LMFGSCheckBox it must not
         // show.
         t.fkt_.SetFieldValue("BRUTTO11", 10.0);
       },
       {QStringLiteral("NettoSummary"), QStringLiteral("TaxSummary:0/0"),
        QStringLiteral("BruttoSummary"), QStringLiteral("Skonto")}},
      {"two net deductions, their sum, then the retention",
       "TeilRechnung",
       1,
       0,
       {},
       [](SummaryStepsTest& t) {
         t.Flags({4});
         t.totals_.netAfterDiscount = 90;
         // Both percentages refer to the net after discount, not to a running rest: 9 of 90 is 10
         // %, 4.5 of 90 is 5 %. The zero entries print nothing, and 90 - 9 - 4.5 leaves the 76.5
         // below.
         t.totals_.netDeductions = {9, 0, 4.5, 0};
         t.totals_.netAfterDeductions2 = 76.5;
       },
       {QStringLiteral("NettoSummary"), QStringLiteral("NettoSubstract:10,00 %"),
        QStringLiteral("NettoSubstract:5,00 %"), QStringLiteral("NettoSubstractSummary:"),
        QStringLiteral("SaveSummary"), QStringLiteral("TaxSummary:0/0"),
        QStringLiteral("BruttoSummary"), QStringLiteral("Skonto")}},
      {"an invoice's deduction without a net: no percentage",
       "Rechnung",
       0,
       0,
       {},
       [](SummaryStepsTest& t) {
         t.Flags({});
         // A net of zero cannot serve as a divisor, so the deduction line appears with its
         // percentage left blank.
         t.totals_.netAfterDiscount = 0;
         t.totals_.netDeductions = {9, 0, 0, 0};
         t.totals_.netAfterDeductions = 81;
         t.fkt_.SetFieldValue("MWST", 19.0);
       },
       {QStringLiteral("NettoSummary"), QStringLiteral("NettoSubstract:"),
        QStringLiteral("NettoSubstractSummary:Zwischensumme:"), QStringLiteral("TaxSummary:19/0"),
        QStringLiteral("BruttoSummary"), QStringLiteral("Skonto")}},
      {"an offer's deductions without the box stay unprinted and end",
       "Angebot",
       0,
       0,
       {},
       [](SummaryStepsTest& t) {
         t.Flags({});
         // Neither a deduction line nor its sum may appear, and the block must still move on to
         // its end.
         t.totals_.netAfterDeductions = 81;
       },
       {QStringLiteral("NettoSummary"), QStringLiteral("TaxSummary:0/0"),
        QStringLiteral("BruttoSummary"), QStringLiteral("Skonto")}},
      {"mode 2 prints the tax line at both rates",
       "SchlussRech",
       3,
       2,
       {},
       [](SummaryStepsTest& t) {
         t.Flags({});
         t.totals_.flag16 = t.totals_.flag19 = true;
         // normalVat covers both rates: of 54, 16 belong to the 16 % line, which leaves 54 - 16 =
         // 38 for the 19 % line.
         t.totals_.vat16 = 16;
         t.totals_.normalVat = 54;
       },
       {QStringLiteral("NettoSummary"), QStringLiteral("TaxSummary:16/16"),
        QStringLiteral("TaxSummary:19/38"), QStringLiteral("BruttoSummary"),
        QStringLiteral("Skonto")}},
      {"mode 1 prints no tax line and no gross line",
       "Rechnung",
       0,
       1,
       {},
       [](SummaryStepsTest& t) { t.Flags({}); },
       {QStringLiteral("NettoSummary"), QStringLiteral("Skonto")}},
      {"a final invoice prints its bill summary once",
       "SchlussRech",
       3,
       0,
       {},
       [](SummaryStepsTest& t) {
         t.Flags({7});
         // A gross deduction uses the same NettoSubstract band as a net one, here without a
         // percentage. For this kind no second bill summary follows it.
         t.totals_.grossDeductions = {5, 0, 0, 0};
       },
       {QStringLiteral("NettoSummary"), QStringLiteral("TaxSummary:0/0"),
        QStringLiteral("BruttoSummary"), QStringLiteral("PartSummary"),
        QStringLiteral("BillSummary"), QStringLiteral("NettoSubstract:"),
        QStringLiteral("PartTaxSummary"), QStringLiteral("Skonto")}},
      {"an invoice prints it again after its gross deductions",
       "Rechnung",
       0,
       0,
       {},
       [](SummaryStepsTest& t) {
         t.Flags({7});
         // The same flags and amounts as in the final invoice above; the kind alone brings the
         // second BillSummary after the deduction.
         t.totals_.grossDeductions = {5, 0, 0, 0};
       },
       {QStringLiteral("NettoSummary"), QStringLiteral("TaxSummary:0/0"),
        QStringLiteral("BruttoSummary"), QStringLiteral("PartSummary"),
        QStringLiteral("BillSummary"), QStringLiteral("NettoSubstract:"),
        QStringLiteral("BillSummary"), QStringLiteral("PartTaxSummary"), QStringLiteral("Skonto")}},
      {"mode 1 cumulative: the discount total reads as the invoice amount when it is one",
       "SchlussRech",
       2,
       1,
       {},
       [](SummaryStepsTest& t) {
         t.Flags({2});
         t.run_.Cumulative = true;
         t.fkt_.SetFieldValue("SUMME03", 80.0);
         // SUMME12 equals SUMME03, 80 and 80, so the discount total already is the invoice amount
         // and its caption changes.
         t.fkt_.SetFieldValue("SUMME12", 80.0);
       },
       {QStringLiteral("NettoSummary"), QStringLiteral("DiscountSummary"),
        QStringLiteral("DZSummary:Rechnungsbetrag EUR:"), QStringLiteral("Skonto")}},
      {"mode 1 elsewhere keeps the caption",
       "SchlussRech",
       2,
       1,
       {},
       [](SummaryStepsTest& t) {
         t.Flags({2});
         t.run_.Cumulative = true;
         t.fkt_.SetFieldValue("SUMME03", 80.0);
         // Now 70 stands against 80: the discount total is not yet the invoice amount, and the
         // caption stays.
         t.fkt_.SetFieldValue("SUMME12", 70.0);
       },
       {QStringLiteral("NettoSummary"), QStringLiteral("DiscountSummary"),
        QStringLiteral("DZSummary:Zwischensumme EUR:"), QStringLiteral("Skonto")}},
      {"mode 1 retention: the gross line instead of the retention total, less the retention",
       "Rechnung",
       0,
       1,
       {"SicherheitBox"},
       [](SummaryStepsTest& t) {
         t.Flags({4});
         // 119 less the retention of 19 leaves 100 for the gross line, which mode 1 leaves out in
         // the plain invoice case above.
         t.fkt_.SetFieldValue("SUMME07", 119.0);
         t.fkt_.SetFieldValue("SUMME10", 19.0);
       },
       {QStringLiteral("NettoSummary"), QStringLiteral("SaveSummary"),
        QStringLiteral("BruttoSummary"), QStringLiteral("Skonto")}},
      {"a retention from the gross: the bill summary with the retention",
       "Rechnung",
       0,
       0,
       {},
       [](SummaryStepsTest& t) {
         // Compared with flag 7 alone, flag 11 puts PZSummary and SaveSummary between PartSummary
         // and BillSummary.
         t.Flags({7, 11});
       },
       {QStringLiteral("NettoSummary"), QStringLiteral("TaxSummary:0/0"),
        QStringLiteral("BruttoSummary"), QStringLiteral("PartSummary"), QStringLiteral("PZSummary"),
        QStringLiteral("SaveSummary"), QStringLiteral("BillSummary"),
        QStringLiteral("PartTaxSummary"), QStringLiteral("Skonto")}},
      {"the same in mode 2: its net form",
       "Rechnung",
       0,
       2,
       {},
       [](SummaryStepsTest& t) {
         t.Flags({8, 11});
       },
       {QStringLiteral("NettoSummary"), QStringLiteral("TaxSummary:0/0"),
        QStringLiteral("BruttoSummary"), QStringLiteral("PartSummary"),
        QStringLiteral("PZSummaryNetto"), QStringLiteral("SaveSummary"),
        QStringLiteral("BillSummary"), QStringLiteral("PartTaxSummary"), QStringLiteral("Skonto")}},
      {"a first partial invoice ends with the bill summary of the gross retention",
       "TeilRechnung",
       1,
       0,
       {},
       [](SummaryStepsTest& t) { t.Flags({11}); },
       {QStringLiteral("NettoSummary"), QStringLiteral("TaxSummary:0/0"),
        QStringLiteral("BruttoSummary"), QStringLiteral("SaveSummary"),
        QStringLiteral("BillSummarySichBrutto"), QStringLiteral("Skonto")}},
      {"a later partial invoice shows the tax of the amount due, copper its metal line",
       "TeilRechnung",
       3,
       0,
       {"CBKupfer"},
       [](SummaryStepsTest& t) {
         t.Flags({7, 15, 16});
         // The metal line is expected with both the firm setting and the CBKupfer box on; the loop
         // below clears the two again for the next case.
         t.firm_.mitCU = true;
       },
       {QStringLiteral("NettoSummary"), QStringLiteral("TaxSummary:0/0"),
        QStringLiteral("BruttoSummary"), QStringLiteral("PartSummary"),
        QStringLiteral("BillSummary"), QStringLiteral("PartTaxSummary"),
        QStringLiteral("EndTaxSummary"), QStringLiteral("Skonto"), QStringLiteral("MetalSummary")}},
      {"no summary box: nothing at all",
       "Rechnung",
       0,
       0,
       {"NoSummaryBox", "LMFGSCheckBox"},
       [](SummaryStepsTest& t) {
         // These flags and the amount would print discount, retention and cost lines; NoSummaryBox
         // has to win over all of them, LMFGSCheckBox included.
         t.Flags({2, 4, 7, 11});
         t.fkt_.SetFieldValue("BRUTTO11", 10.0);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so everything an earlier one may have changed is put back
    // first.
    fkt_.Clear();
    options_.Reset();
    for (const char* box : c.boxes) options_.SetChecked(box, true);
    run_.Kind = QString::fromLatin1(c.kind);
    run_.PartialNo = c.partialNo;
    run_.NetBeforeMode = c.mode;
    run_.Cumulative = false;
    firm_.mitCU = false;
    // A step may overwrite this caption: after the case that turns it into "Rechnungsbetrag EUR:",
    // the next one expects the old wording.
    dzCaption_->Caption = QStringLiteral("Zwischensumme EUR:");
    steps_.ResetPageAndTotals();
    totals_.Reset();
    totals_.computed = true;
    // Runs after the resets, which would otherwise wipe out what the case sets.
    c.set(*this);
    EXPECT_EQ(Join(Run()), Join(c.printed));
    // Holds for the case without bands too: the block counts as started even if it prints nothing.
    EXPECT_TRUE(totals_.summaryStarted);
  }
}

TEST_F(SummaryStepsTest, ARecapPrintsTheBlockAgainWithTheSavedDeductions) {
  run_.Kind = QStringLiteral("TeilRechnung");
  run_.PartialNo = 1;
  Flags({});
  totals_.netAfterDiscount = 90;
  // The saved copy gets the same amounts, so that the recap has a 9 to bring back; 9 of 90 gives
  // the 10,00 % looked for in both runs.
  totals_.netDeductions = totals_.netDeductionsSaved = {9, 0, 0, 0};
  const QStringList first = Run();
  EXPECT_EQ(first.count(QStringLiteral("NettoSubstract:10,00 %")), 1);
  // With a limit of one call, this also fails if a finished block does not report its end at once.
  EXPECT_EQ(Join(Run(1)), "");  // complete: nothing more
  // Without this step the block would stay complete, as the line above shows, and the second run
  // would come out empty.
  steps_.RestoreTotalsForRecap();
  EXPECT_EQ(Join(Run()), Join(first));
}

}  // namespace
}  // namespace print
