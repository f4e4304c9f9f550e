// The settlement of partial and final invoices, driven by the real data loop after the end of an
// empty chain: the project's payment lines on a real chain file, the project head's sums written
// into the head's record buffer as the totals would leave them, and a layout of the settlement
// bands with their labels. Each data event is recorded with the band it prints and the captions
// of its labels.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "ControllTables.h"
#include "CurrentMessages.h"
#include "DataDirFixture.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "calc/core/PosKalk.h"
#include "documents/core/DocDataLoop.h"
#include "documents/core/DocPrintBinders.h"
#include "documents/core/DocPrintRun.h"
#include "documents/core/SettlementSteps.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/DefaultLayouts.h"

static void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace print {
namespace {

struct NoMessages : TDocPrintMessages {
  NoMessages() {
    Error = Warning = [this](const QString& text) { shown << text; };
  }
  QStringList shown;
};

// One payment line of the project.
struct Line {
  const char* losNr;
  const char* art;
  double teilbetrag = 0, mwstBetrag = 0, mwstPro = 19;
  double zahlBetrag = 0, skonto = 0, sicherheit = 0, zahlNetto = 0, zahlMwSt = 0;
  const char* project = "P1";
};

// What one data event printed.
struct Event {
  QString role;
  std::map<QString, QString> labels;  // visible labels: caption
  QStringList hidden;                 // hidden labels and data labels
  bool forceNewPage = false;
  double height = 0;
  double zahlNetto = 0, zahlMwSt = 0;  // the payment line's buffer
};

// The bands of the settlement and the labels the steps fill ("db:" marks a data label).
const std::vector<std::pair<const char*, std::vector<const char*>>> kBands = {
    {"AbrHead",
     {"db:SumMwStProz", "db:SumNettoPreis7", "db:SumMwStProz7", "db:SumMwSt7", "db:SumBruttoTax7",
      "db:SumNettoPreis"}},
    {"AbrBillNetto",
     {"AbrNetto1", "AbrNetto2", "AbrBrutto1", "AbrBrutto2", "AbrMwStPro1", "AbrMwStPro2",
      "AbrMwStWert1", "AbrMwStWert2"}},
    {"AbrBill", {"AbrReNetto", "AbrTeilrechBez", "Zaehler", "AbrReBrutto", "AbrMwStSatz"}},
    {"AbrBillSummary",
     {"AbrReNettoSumme", "AbrReMwStSumme", "AbrReBruttoSumme", "AbrReDifNetto", "AbrReDifMwSt",
      "AbrReDifBrutto", "AbrNachforderungUmsatzsteuerBez", "AbrReMwStNachforderungProz",
      "AbrReMwStNachforderung", "AbrReMwStNachforderungBrutto"}},
    {"AbrPayment", {"Zaehler"}},
    {"AbrPaySummary",
     {"db:AbrZahlSicherheit", "AbrZahlNettoSumme", "AbrZahlMwStSumme", "AbrZahlBruttoSumme",
      "AbrSkonto", "AbrSkontoNetto", "AbrSkontoMwSt", "AbrSicherheit", "AbrZahlbetrag",
      "AbrZahlbetragNetto", "AbrZahlbetragMwSt", "AbrSicherheitNetto", "AbrSicherheitMwSt",
      "AbrgezSicherheitNetto", "AbrgezSicherheitMwSt", "AbrZahlbetragDM", "AbrTextSicherheit",
      "AbrTextSicherheit1"}},
    {"AbrSubstract", {"AbrAbzug", "AbrAbzugMwSt", "AbrAbzugBezeichnung"}},
    {"AbrEndSummary", {"AbrEndSummeNetto", "AbrEndSumme", "AbrEndSummeMwSt", "AbrEndSummeDM"}},
};

class SettlementStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The payment lines live in the chain file.
    for (const char* table : {"POS_Table", "FKT_Table"}) dir_.CreateDataFile(table);
    Open(pos_, "POS_Table");
    Open(fkt_, "FKT_Table");
    Open(zahl_, "ZAHL_Table");
    views_.DBFKT = &fkt_;
    views_.DBPOS = &pos_;
    views_.DBZAHL = &zahl_;
    context_ = std::make_unique<TDocRunContext>(TDocRunContext{
        controll_, views_, options_, hooks_, steps_, run_, firm_, groups_, store_, look_,
        prep_.Prepared(), memo_, progress_, messages_, shared_, totals_, calc_, nullptr});
    bands_ = std::make_unique<TDocPositionBands>(*context_);
    loop_ = std::make_unique<TDocDataLoop>(*context_, *bands_);
    TDocBindTarget target{*context_, steps_, hooks_, *loop_, keep_};
    BindSettlement(target);
    Defaults();
  }

  // A fresh start for a case: no payment lines, no layout, the head and state below.
  void Defaults() {
    zahl_.SetIndexNumber(0);
    while (zahl_.GetFirst() == 0) ASSERT_EQ(zahl_.Delete(), 0);
    store_.Reset(nullptr);
    layout_.reset();
    report_ = nullptr;
    options_.Reset();
    run_ = {};
    firm_ = {};
    totals_.Reset();
    fkt_.Clear();
    // A third partial invoice of a VOB project at 19 %: the head as the totals leave it.
    run_.Kind = QStringLiteral("TeilRechnung");
    run_.PartialNo = 3;
    run_.Cumulative = true;
    Head({{"KEY", "P1"},
          {"SUMME03", 5000.0},
          {"SUMME06", 950.0},
          {"SUMME07", 5950.0},
          {"SUMME13", 5000.0},
          {"MWST", 19.0}});
    options_.SetChecked("AbrechnBox", true);
  }

  void Open(TVAccess& view, const char* table) {
    view.SetDdfPath(dir_.Path());
    view.SetTableName(table);
    ASSERT_EQ(view.Open(), 0) << table;
    view.Clear();
  }

  using HeadValue = std::variant<double, int64_t, bool, const char*>;
  void Head(const std::vector<std::pair<const char*, HeadValue>>& values) {
    for (const auto& [field, value] : values)
      std::visit(
          [&, f = field](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, const char*>)
              fkt_.SetFieldValue(f, std::string(v));
            else
              fkt_.SetFieldValue(f, v);
          },
          value);
  }

  void Lines(const std::vector<Line>& lines) {
    for (const Line& l : lines) {
      zahl_.Clear();
      zahl_.SetFieldValue("KZ", std::string("Z"));
      zahl_.SetFieldValue(
          "KOMMNR", TControllKeys::LeftJustify(QString::fromLatin1(l.project), 10).toStdString());
      zahl_.SetFieldValue("LOSNR", std::string(l.losNr));
      zahl_.SetFieldValue("R_ART", std::string(l.art));
      zahl_.SetFieldValue("TEILBETRAG", l.teilbetrag);
      zahl_.SetFieldValue("MWSTBETRAG", l.mwstBetrag);
      zahl_.SetFieldValue("MWSTPRO", l.mwstPro);
      zahl_.SetFieldValue("ZAHLBETRAG", l.zahlBetrag);
      zahl_.SetFieldValue("SKONTOBTR", l.skonto);
      zahl_.SetFieldValue("SICHERHEIT", l.sicherheit);
      zahl_.SetFieldValue("ZAHLNETTO", l.zahlNetto);
      zahl_.SetFieldValue("ZAHLMWST", l.zahlMwSt);
      ASSERT_EQ(zahl_.Insert(), 0);
    }
  }

  // The settlement bands (all but those left out) and a column header; a "SaveText" band when
  // asked for.
  void Layout(bool saveText = false, const QStringList& without = {}) {
    layout_ = std::make_unique<TWKLayoutForm>();
    TWKQuickRep& report = layout_->AddReport(QStringLiteral("Dokumente"));
    TQRBand& columns = layout_->AddBand<TQRBand>(report);
    columns.BandType = TQRBandType::rbColumnHeader;
    auto band = [&](const QString& role) -> TQRBand& {
      TQRBand& b = layout_->AddBand<TQRBand>(report);
      b.BandType = TQRBandType::rbDetail;
      b.Hint = role;
      b.size.height = 40;
      return b;
    };
    for (const auto& [role, labels] : kBands) {
      if (without.contains(QString::fromLatin1(role))) continue;
      TQRBand& b = band(QString::fromLatin1(role));
      for (const char* name : labels) {
        QString var = QString::fromLatin1(name);
        TWKCustomLabel* label = nullptr;
        if (var.startsWith(u"db:")) {
          var = var.mid(3);
          label = &layout_->AddElement<TWKDBLabel>(b);
        } else {
          label = &layout_->AddElement<TWKLabel>(b);
        }
        label->VarName = var;
        label->Caption = QStringLiteral("?");
      }
    }
    if (saveText) band(QStringLiteral("SaveText"));
    ASSERT_TRUE(prep_.PrepareReport(layout_.get()));
    report_ = layout_->Report();
    columnHeader_ = &columns;
  }

  // Runs the loop from the end of an empty chain to its last call; the events that print a band.
  std::vector<Event> Run() {
    if (!layout_) Layout();
    if (steps_.ResetPageAndTotals) steps_.ResetPageAndTotals();
    loop_->Reset(0, false);
    std::vector<Event> events;
    bool more = true;
    int calls = 0;
    for (; more && calls < 100; ++calls) {
      loop_->NeedData(*report_, more);
      const TQRBand* active = nullptr;
      for (const TQRBand* b : report_->Bands())
        if (b->BandType == TQRBandType::rbDetail) active = b;
      if (!more || !active) continue;
      Event e;
      e.role = active->Hint;
      e.forceNewPage = active->ForceNewPage;
      e.height = active->size.height;
      for (TQRPrintable* element : active->Elements())
        if (auto* label = dynamic_cast<TWKCustomLabel*>(element)) {
          if (!label->Visible)
            e.hidden << label->VarName;
          else if (dynamic_cast<TWKLabel*>(label))
            e.labels[label->VarName] = label->Caption;
        }
      if (e.role == u"AbrPayment") {
        e.zahlNetto = projects::fields::Real(zahl_, "ZAHLNETTO");
        e.zahlMwSt = projects::fields::Real(zahl_, "ZAHLMWST");
      }
      events.push_back(e);
    }
    EXPECT_LT(calls, 100) << "the settlement did not end";
    EXPECT_EQ(loop_->SettlementStep(), 10);
    return events;
  }

  static QStringList Roles(const std::vector<Event>& events) {
    QStringList roles;
    for (const Event& e : events) roles << e.role;
    return roles;
  }

  // The n-th event printing that band.
  static const Event& Of(const std::vector<Event>& events, const char* role, int n = 0) {
    for (const Event& e : events)
      if (e.role == QLatin1String(role) && n-- == 0) return e;
    static const Event none;
    ADD_FAILURE() << "no " << role;
    return none;
  }

  // The caption as it prints (the mask pads, a printed label trims).
  static std::string Label(const Event& e, const char* var) {
    const auto it = e.labels.find(QString::fromLatin1(var));
    return it == e.labels.end() ? "<hidden>" : it->second.trimmed().toStdString();
  }

  VAccessTestDir dir_{{}};
  TVAccess pos_{"DBPOS"}, fkt_{"DBFKT"}, zahl_{"DBZAHL"};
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
  NoMessages messages_;
  TDocLookAhead look_{pos_, options_, hooks_, messages_};
  TDocPageBreaks breaks_{look_, pos_, pos_, options_, hooks_};
  TDocReportPrep prep_{views_, options_, hooks_, store_, breaks_};
  PercentMemo memo_;
  PercentProgress progress_;
  TDocWalkShared shared_;
  TDocTotals totals_;
  calc::KalkSettings kalkSettings_;
  TPos_Kalk calc_{kalkSettings_};
  std::unique_ptr<TDocRunContext> context_;
  std::unique_ptr<TDocPositionBands> bands_;
  std::unique_ptr<TDocDataLoop> loop_;
  std::vector<std::shared_ptr<void>> keep_;
  std::unique_ptr<TWKLayoutForm> layout_;
  TWKQuickRep* report_ = nullptr;
  TQRBand* columnHeader_ = nullptr;
};

// Two earlier partial invoices, both paid (the first with a discount), this invoice's own line
// and a line of another project after them.
const std::vector<Line> kThirdInvoice = {
    {" 1", "T", 1190, 190, 19, 1000, 23.8, 0, 840.34, 159.66},
    {" 2", "T", 2380, 380, 19, 2380, 0, 0, 2000, 380},
    {" 3", "T", 3570, 570, 19, 0},
    {" 1", "T", 999, 99, 19, 999, 0, 0, 900, 99, "P2"},
};

TEST_F(SettlementStepsTest, ThirdPartialInvoiceListsEarlierInvoicesAndPayments) {
  Lines(kThirdInvoice);
  const std::vector<Event> events = Run();
  EXPECT_EQ(Roles(events),
            QStringList({"AbrHead", "AbrBill", "AbrBill", "AbrBillSummary", "AbrPayment",
                         "AbrPayment", "AbrPaySummary", "AbrEndSummary"}));
  // The column header stays out of the settlement.
  for (const TQRBand* b : report_->Bands()) EXPECT_NE(b, columnHeader_);

  struct Expect {
    const char* role;
    int n;
    const char* label;
    const char* caption;
  };
  const Expect expected[] = {
      {"AbrBill", 0, "Zaehler", "1."},
      {"AbrBill", 0, "AbrTeilrechBez", "Teilrechnung"},
      {"AbrBill", 0, "AbrReBrutto", "1.190,00"},
      {"AbrBill", 0, "AbrReNetto", "1.000,00"},
      {"AbrBill", 0, "AbrMwStSatz", "19,00"},
      {"AbrBill", 1, "Zaehler", "2."},
      {"AbrBill", 1, "AbrReNetto", "2.000,00"},
      {"AbrBillSummary", 0, "AbrReNettoSumme", "3.000,00"},
      {"AbrBillSummary", 0, "AbrReMwStSumme", "570,00"},
      {"AbrBillSummary", 0, "AbrReBruttoSumme", "3.570,00"},
      {"AbrBillSummary", 0, "AbrReDifNetto", "2.000,00"},
      {"AbrBillSummary", 0, "AbrReDifMwSt", "380,00"},
      {"AbrBillSummary", 0, "AbrReDifBrutto", "2.380,00"},
      {"AbrBillSummary", 0, "AbrReMwStNachforderung", "<hidden>"},
      {"AbrPayment", 0, "Zaehler", "1."},
      {"AbrPayment", 1, "Zaehler", "2."},
      {"AbrPaySummary", 0, "AbrZahlNettoSumme", "2.840,34"},
      {"AbrPaySummary", 0, "AbrZahlMwStSumme", "539,66"},
      {"AbrPaySummary", 0, "AbrZahlBruttoSumme", "3.380,00"},
      {"AbrPaySummary", 0, "AbrSkonto", "23,80"},
      {"AbrPaySummary", 0, "AbrSkontoNetto", "20,00"},
      {"AbrPaySummary", 0, "AbrSkontoMwSt", "3,80"},
      {"AbrPaySummary", 0, "AbrZahlbetrag", "2.546,20"},
      {"AbrPaySummary", 0, "AbrZahlbetragNetto", "2.139,66"},
      {"AbrPaySummary", 0, "AbrZahlbetragMwSt", "406,54"},
      {"AbrPaySummary", 0, "AbrZahlbetragDM", "4.979,93"},
      {"AbrPaySummary", 0, "AbrSicherheit", "<hidden>"},
      {"AbrPaySummary", 0, "AbrTextSicherheit1", "<hidden>"},
      {"AbrEndSummary", 0, "AbrEndSumme", "2.546,20"},
      {"AbrEndSummary", 0, "AbrEndSummeNetto", "2.139,66"},
      {"AbrEndSummary", 0, "AbrEndSummeMwSt", "406,54"},
  };
  for (const Expect& x : expected)
    EXPECT_EQ(Label(Of(events, x.role, x.n), x.label), x.caption)
        << x.role << ' ' << x.n << ' ' << x.label;
}

// Without a security mode the payment summary loses its retention line and that line's height;
// a layout without the line keeps the band as designed.
TEST_F(SettlementStepsTest, PaymentSummaryLosesOnlyItsSecurityLine) {
  struct Case {
    int mode;
    bool securityLine;
    double height;
  };
  for (const Case& c : {Case{0, true, 10}, Case{1, true, 40}, Case{0, false, 40}}) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.securityLine ? " with the line" : " without"));
    Defaults();
    Head({{"SH_BR_NE", int64_t(c.mode)}});
    Lines(kThirdInvoice);
    Layout();
    if (!c.securityLine)
      for (TQRPrintable* element :
           store_.FetchBand(QStringLiteral("AbrPaySummary"), false)->Elements())
        if (auto* label = dynamic_cast<TWKDBLabel*>(element))
          label->VarName = QStringLiteral("Andere");
    const Event summary = Of(Run(), "AbrPaySummary");
    EXPECT_DOUBLE_EQ(summary.height, c.height);
    EXPECT_EQ(summary.hidden.contains(u"AbrZahlSicherheit"), c.securityLine && c.mode == 0);
  }
}

TEST_F(SettlementStepsTest, MissingBandsAreSkippedAndTheirLinesLeftUnsummed) {
  Lines(kThirdInvoice);
  Layout(false, {"AbrHead", "AbrBill", "AbrPayment"});
  const std::vector<Event> events = Run();
  EXPECT_EQ(Roles(events), QStringList({"AbrBillSummary", "AbrPaySummary", "AbrEndSummary"}));
  EXPECT_EQ(Label(Of(events, "AbrBillSummary"), "AbrReBruttoSumme"), "0,00");
  EXPECT_EQ(Label(Of(events, "AbrPaySummary"), "AbrZahlbetrag"), "5.950,00");
}

TEST_F(SettlementStepsTest, WithoutPaymentLinesTheSummariesShowTheDocument) {
  Lines({{" 1", "T", 1190, 190, 19, 1190, 0, 0, 1000, 190, "P0"}});
  const std::vector<Event> events = Run();
  EXPECT_EQ(Roles(events),
            QStringList({"AbrHead", "AbrBillSummary", "AbrPaySummary", "AbrEndSummary"}));
  EXPECT_EQ(Label(Of(events, "AbrBillSummary"), "AbrReDifBrutto"), "5.950,00");
  EXPECT_EQ(Label(Of(events, "AbrEndSummary"), "AbrEndSumme"), "5.950,00");
}

// An additional claim after the first invoice: listed as an earlier invoice without net, it
// clears the document's additional VAT claim; paid, it shares the number of the payment before
// it and counts as VAT only.
TEST_F(SettlementStepsTest, AdditionalClaimLine) {
  run_.PartialNo = 2;
  totals_.correction = 57;
  totals_.correctionRate = 3;
  Lines({
      {" 1", "T", 1190, 190, 19, 1190, 0, 0, 1000, 190},
      {" 2", "N", 57, 57, 3, 57},
      {" 3", "T", 2380, 380, 19, 0},
  });
  const std::vector<Event> events = Run();
  EXPECT_EQ(Roles(events),
            QStringList({"AbrHead", "AbrBill", "AbrBill", "AbrBillSummary", "AbrPayment",
                         "AbrPayment", "AbrPaySummary", "AbrEndSummary"}));
  const Event& claim = Of(events, "AbrBill", 1);
  EXPECT_EQ(Label(claim, "AbrTeilrechBez"), "Nachforderung");
  EXPECT_EQ(Label(claim, "Zaehler"), "2.");
  EXPECT_TRUE(claim.hidden.contains(u"AbrReNetto"));
  EXPECT_EQ(totals_.correction, 0);
  EXPECT_EQ(Label(Of(events, "AbrBillSummary"), "AbrReMwStNachforderung"), "<hidden>");
  EXPECT_EQ(Label(Of(events, "AbrBillSummary"), "AbrReDifMwSt"), "703,00");

  EXPECT_EQ(Label(Of(events, "AbrPayment", 0), "Zaehler"), "1.");
  const Event& paid = Of(events, "AbrPayment", 1);
  EXPECT_EQ(Label(paid, "Zaehler"), "1.");
  EXPECT_EQ(paid.zahlNetto, 0);
  EXPECT_EQ(paid.zahlMwSt, 57);
  EXPECT_EQ(Label(Of(events, "AbrPaySummary"), "AbrZahlNettoSumme"), "1.000,00");
  EXPECT_EQ(Label(Of(events, "AbrPaySummary"), "AbrZahlMwStSumme"), "247,00");
}

// A line of another kind after a partial invoice shows the caption the layout gives it, not the
// kind of the line before.
TEST_F(SettlementStepsTest, LineOfOtherKindKeepsTheDesignCaption) {
  Lines({{" 1", "T", 1190, 190}, {" 2", "", 2380, 380}, {" 3", "T", 3570, 570}});
  const std::vector<Event> events = Run();
  EXPECT_EQ(Label(Of(events, "AbrBill", 0), "AbrTeilrechBez"), "Teilrechnung");
  EXPECT_EQ(Label(Of(events, "AbrBill", 1), "AbrTeilrechBez"), "?");
}

// A payment of 0 prints no line but its discount and retained security still count.
TEST_F(SettlementStepsTest, PaymentOfZeroCountsItsDiscountAndSecurity) {
  options_.SetChecked("SicherheitBox", true);
  Head({{"SH_BR_NE", int64_t(1)}});
  Lines({
      {" 1", "T", 1190, 190, 19, 1000, 0, 0, 840.34, 159.66},
      {" 2", "T", 2380, 380, 19, 0, 11.9, 119},
      {" 3", "T", 3570, 570, 19, 0},
  });
  const std::vector<Event> events = Run();
  EXPECT_EQ(Roles(events).count(u"AbrPayment"), 1);
  const Event& summary = Of(events, "AbrPaySummary");
  EXPECT_EQ(Label(summary, "AbrSkonto"), "11,90");
  EXPECT_EQ(Label(summary, "AbrSicherheit"), "119,00");
  EXPECT_EQ(Label(summary, "AbrgezSicherheitNetto"), "100,00");
  EXPECT_EQ(Label(summary, "AbrgezSicherheitMwSt"), "19,00");
  EXPECT_EQ(Label(summary, "AbrZahlBruttoSumme"), "1.000,00");
}

// The securities retained on payments are left in the amount to pay when the layout prints the
// retention as a text of its own.
TEST_F(SettlementStepsTest, SaveTextLayoutKeepsRetainedSecurityInTheAmountToPay) {
  struct Case {
    bool saveText;
    const char* amount;
  };
  for (const Case& c : {Case{false, "4.831,00"}, Case{true, "4.950,00"}}) {
    SCOPED_TRACE(c.saveText);
    Defaults();
    options_.SetChecked("SicherheitBox", true);
    Head({{"SH_BR_NE", int64_t(1)}});
    Lines({{" 1", "T", 1190, 190, 19, 1000, 0, 119, 840.34, 159.66}, {" 3", "T", 3570, 570}});
    Layout(c.saveText);
    const std::vector<Event> events = Run();
    EXPECT_EQ(Label(Of(events, "AbrPaySummary"), "AbrZahlbetrag"), c.amount);
  }
}

// With the VAT transition modes the earlier invoices are split into their share at the old rate
// and the rest at 19 %; the head leaves out its single rate.
TEST_F(SettlementStepsTest, RateSplitOfEarlierInvoices) {
  struct Case {
    int mode;
    QStringList roles;
    bool rateShown;
  };
  const Case cases[] = {
      {0, {"AbrHead", "AbrBill", "AbrBill"}, true},
      {1, {"AbrHead", "AbrBillNetto", "AbrBill", "AbrBill"}, false},
      {2, {"AbrHead", "AbrBillNetto", "AbrBill", "AbrBill"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Defaults();
    run_.NetBeforeMode = c.mode;
    Lines({{" 1", "T", 1160, 160, 16}, {" 2", "T", 2380, 380, 19}, {" 3", "T", 3570, 570}});
    const std::vector<Event> events = Run();
    EXPECT_EQ(Roles(events).mid(0, c.roles.size()), c.roles);
    EXPECT_EQ(!Of(events, "AbrHead").hidden.contains(u"SumMwStProz"), c.rateShown);
    if (c.mode == 0) continue;
    const Event& split = Of(events, "AbrBillNetto");
    const std::pair<const char*, const char*> expected[] = {
        {"AbrNetto1", "1.000,00"},  {"AbrBrutto1", "1.160,00"}, {"AbrMwStWert1", "160,00"},
        {"AbrMwStPro1", "16,00"},   {"AbrNetto2", "4.000,00"},  {"AbrBrutto2", "4.790,00"},
        {"AbrMwStWert2", "790,00"}, {"AbrMwStPro2", "19,00"},
    };
    for (const auto& [label, caption] : expected) EXPECT_EQ(Label(split, label), caption) << label;
  }
}

// Without amounts at the reduced rate the head hides its reduced-rate labels and, holding other
// data labels, starts a new page.
TEST_F(SettlementStepsTest, HeadWithoutReducedRate) {
  struct Case {
    double reduced;
    bool hidden;
  };
  for (const Case& c : {Case{0, true}, Case{100, false}}) {
    SCOPED_TRACE(c.reduced);
    Defaults();
    Lines(kThirdInvoice);
    Head({{"AUFWNETTO7", c.reduced}});
    const Event head = Of(Run(), "AbrHead");
    EXPECT_EQ(head.hidden.contains(u"SumMwSt7"), c.hidden);
    EXPECT_EQ(head.forceNewPage, c.hidden);
  }
}

// The document's own retention is split into net and VAT once for the settlement, however many
// payment lines there are.
TEST_F(SettlementStepsTest, DocumentSecurityCountsOnce) {
  options_.SetChecked("SicherheitBox", true);
  Head({{"SH_BR_NE", int64_t(1)}, {"SUMME04", 119.0}});
  Lines(kThirdInvoice);
  const Event summary = Of(Run(), "AbrPaySummary");
  EXPECT_EQ(Label(summary, "AbrSicherheitNetto"), "100,00");
  EXPECT_EQ(Label(summary, "AbrSicherheitMwSt"), "19,00");
  EXPECT_EQ(Label(summary, "AbrTextSicherheit1"), "?");
}

// A plain down payment settles the gross of all down payments: the earlier ones are added to the
// document's gross once, whether the payment summary prints or not.
TEST_F(SettlementStepsTest, PlainDownPaymentAddsEarlierGrossOnce) {
  struct Case {
    bool paySummary;
    QStringList roles;
  };
  for (const Case& c : {Case{true, {}}, Case{false, {"AbrPaySummary"}}}) {
    SCOPED_TRACE(c.paySummary);
    Defaults();
    run_.Kind = QStringLiteral("AbschlRech");
    run_.Cumulative = false;
    run_.PartialNo = 2;
    Head({{"SUMME07", 1190.0}, {"SUMME06", 190.0}});
    Lines({{" 1", "A", 1190, 190, 19, 1000, 0, 0, 840.34, 159.66}, {" 2", "A", 1190, 190}});
    Layout(false, c.roles);
    const std::vector<Event> events = Run();
    if (c.paySummary) {
      EXPECT_EQ(Label(Of(events, "AbrPaySummary"), "AbrZahlbetrag"), "1.380,00");
    }
    EXPECT_EQ(Label(Of(events, "AbrEndSummary"), "AbrEndSumme"), "1.380,00");
    EXPECT_EQ(projects::fields::Real(fkt_, "SUMME07"), 2380);
  }
}

// The final amount is split at the project's rate; nothing left to pay shows no net and no VAT.
TEST_F(SettlementStepsTest, FinalAmountSplitAtTheProjectRate) {
  struct Case {
    double rate, gross;
    const char *end, *net, *vat;
  };
  const Case cases[] = {
      {7, 3380 + 107, "107,00", "100,00", "7,00"},
      {19, 3380 + 119, "119,00", "100,00", "19,00"},
      {19, 3380, "0,00", "0,00", "0,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gross);
    Defaults();
    Head({{"MWST", c.rate}, {"SUMME07", c.gross}, {"SUMME03", 5000.0}});
    Lines({{" 1", "T", 1190, 190, 19, 1000, 0, 0, 840.34, 159.66},
           {" 2", "T", 2380, 380, 19, 2380, 0, 0, 2000, 380},
           {" 3", "T", 3570, 570}});
    const Event end = Of(Run(), "AbrEndSummary");
    EXPECT_EQ(Label(end, "AbrEndSumme"), c.end);
    EXPECT_EQ(Label(end, "AbrEndSummeNetto"), c.net);
    EXPECT_EQ(Label(end, "AbrEndSummeMwSt"), c.vat);
  }
}

// The deductions from the gross follow the payment summary, each a line of its own, and come
// off the final amount; the retention of a final invoice comes first.
TEST_F(SettlementStepsTest, DeductionsBeforeTheFinalAmount) {
  struct Case {
    const char* name;
    bool security;
    QStringList roles;
    QStringList captions;
    const char* end;
  };
  const Case cases[] = {
      {"none", false, {"AbrPaySummary", "AbrEndSummary"}, {}, "2.546,20"},
      {"two of four",
       false,
       {"AbrPaySummary", "AbrSubstract", "AbrSubstract", "AbrEndSummary"},
       {"Bauwesen", "Skonto fest"},
       "2.396,70"},
      {"retention and one",
       true,
       {"AbrPaySummary", "AbrSubstract", "AbrSubstract", "AbrEndSummary"},
       {"5 % Sicherheit:", "Bauwesen"},
       "2.129,70"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Defaults();
    run_.Kind = QStringLiteral("SchlussRech");
    Lines(kThirdInvoice);
    if (c.name != std::string("none"))
      Head({{"BWV1_VomBrutto", true},
            {"BWV1_ProzJN", true},
            {"BWV1_Wert", 2.0},
            {"BWV1_Bez", "Bauwesen"},
            {"BWV3_VomBrutto", true},
            {"BWV3_ProzJN", false},
            {"BWV3_Wert", 30.5},
            {"BWV3_Bez", "Skonto fest"}});
    if (c.security) {
      options_.SetChecked("SicherheitBox", true);
      Head({{"SICHERHEIT", 5.0}, {"BWV3_Wert", 0.0}});
    }
    const std::vector<Event> events = Run();
    const QStringList roles = Roles(events);
    EXPECT_EQ(roles.mid(roles.indexOf(u"AbrPaySummary")), c.roles);
    QStringList captions;
    for (const Event& e : events)
      if (e.role == u"AbrSubstract")
        captions << QString::fromStdString(Label(e, "AbrAbzugBezeichnung"));
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(Label(Of(events, "AbrEndSummary"), "AbrEndSumme"), c.end);
  }
}

// Each deduction from the gross is rounded to cents; deductions from the net keep their slot.
TEST(SettlementStepsGrossDeductions, RoundedIntoTheSettlementSlots) {
  VAccessTestDir dir{{}};
  dir.CreateDataFile("FKT_Table");
  TVAccess fkt("DBFKT");
  fkt.SetDdfPath(dir.Path());
  fkt.SetTableName("FKT_Table");
  ASSERT_EQ(fkt.Open(), 0);
  fkt.Clear();
  fkt.SetFieldValue("SUMME07", 1234.56);
  struct Deduction {
    bool fromGross, percent;
    double value;
  };
  const Deduction deductions[] = {
      {true, true, 2.5}, {true, false, 12.3456}, {false, true, 3}, {true, true, 0}};
  for (int j = 0; j < 4; ++j) {
    const std::string n = "BWV" + std::to_string(j + 1) + "_";
    fkt.SetFieldValue(n + "VomBrutto", deductions[j].fromGross);
    fkt.SetFieldValue(n + "ProzJN", deductions[j].percent);
    fkt.SetFieldValue(n + "Wert", deductions[j].value);
  }
  TDocTotals totals;
  totals.netDeductions = {1, 2, 44.44, 4};
  EXPECT_TRUE(CalcGrossDeductions(fkt, totals, 0));
  EXPECT_NEAR(totals.netDeductions[0], 30.86, 1e-9);
  EXPECT_NEAR(totals.netDeductions[1], 12.35, 1e-9);
  EXPECT_EQ(totals.netDeductions[2], 44.44);
  EXPECT_EQ(totals.netDeductions[3], 0);
  struct Answer {
    int k;
    bool any;
  };
  for (const Answer& a :
       {Answer{1, true}, Answer{3, true}, Answer{4, false}, Answer{5, false}, Answer{-1, false}})
    EXPECT_EQ(CalcGrossDeductions(fkt, totals, a.k), a.any) << a.k;

  for (int j = 1; j <= 4; ++j) fkt.SetFieldValue("BWV" + std::to_string(j) + "_VomBrutto", false);
  totals.netDeductions = {};
  EXPECT_FALSE(CalcGrossDeductions(fkt, totals, 0));
}

// A third partial invoice printed through the whole run on the default layout: the earlier
// invoices and the payments follow the document, each band showing its own payment line.
class SettlementStepsPdfTest : public controll_test::DataFilesTest {
 protected:
  std::unique_ptr<TVAccess> OpenView(TableId table) {
    auto view = std::make_unique<TVAccess>("T" + std::to_string(table));
    view->SetTableName(TControllTables::TableDef(table)->DdfTable);
    if (!controll_.OpenTable(table, *view)) return nullptr;
    return view;
  }
};

TEST_F(SettlementStepsPdfTest, EarlierInvoicesAndPaymentsFollowTheDocument) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "no pdftotext";
  const QString layouts = Root() + QStringLiteral("layouts/");
  ASSERT_TRUE(WriteDefaultLayouts(layouts).Ok());
  auto fkt = OpenView(kTableProject), pos = OpenView(kTablePosition),
       zahl = OpenView(kTableInvoiceLine);
  ASSERT_TRUE(fkt && pos && zahl);
  const QString key = TControllKeys::LeftJustify(QStringLiteral("S1"), 10);

  pos->Clear();
  pos->SetFieldValue("KZ", std::string("P"));
  pos->SetFieldValue("KOMMNR", key.toStdString());
  pos->SetFieldValue("LOSNR", std::string("1"));
  pos->SetFieldValue("TITELNR", std::string("01"));
  pos->SetFieldValue("MENGE01", 1.0);
  ASSERT_EQ(pos->Insert(), 0);
  const uint32_t first = pos->Position();
  projects::ChainHead head;
  head.kz = 'P';
  head.selbst = int32_t(first);
  head.ToRecord(pos->RecordBuffer());
  ASSERT_EQ(pos->Update(), 0);

  fkt->Clear();
  fkt->SetFieldValue("KEY", std::string("S1"));
  fkt->SetFieldValue("KENNZ", std::string("A"));
  fkt->SetFieldValue("KONTO", std::string("10001"));
  fkt->SetFieldValue("RECHNNR", std::string("R-3"));
  fkt->SetFieldValue("VOB_RECHN", true);
  fkt->SetFieldValue("MWST", 19.0);
  fkt->SetFieldValue("ERSTEPOS", int64_t(first));
  ASSERT_EQ(fkt->Insert(), 0);
  const uint32_t project = fkt->Position();

  struct Paid {
    const char *losNr, *number, *remark;
    double amount;
  };
  for (const Paid& p : {Paid{" 1", "R-1", "Zahlung eins", 1190},
                        Paid{" 2", "R-2", "Zahlung zwei", 2380}, Paid{" 3", "R-3", "", 0}}) {
    zahl->Clear();
    zahl->SetFieldValue("KZ", std::string("Z"));
    zahl->SetFieldValue("KOMMNR", key.toStdString());
    zahl->SetFieldValue("LOSNR", std::string(p.losNr));
    zahl->SetFieldValue("R_ART", std::string("T"));
    zahl->SetFieldValue("RECHNNR", std::string(p.number));
    zahl->SetFieldValue("TEILBETRAG", p.amount);
    zahl->SetFieldValue("MWSTPRO", 19.0);
    zahl->SetFieldValue("ZAHLBETRAG", p.amount);
    zahl->SetFieldValue("BEMERKUNG", std::string(p.remark));
    ASSERT_EQ(zahl->Insert(), 0);
  }

  const QString pdf = Root() + QStringLiteral("settlement.pdf");
  TDocPrintRun run(controll_, CurrentMessageService(), {});
  run.SetLayoutFile(layouts + QStringLiteral("Teilrechnung.FDC"));
  run.SetOutputPdf(pdf);
  run.SetDocument(project, QStringLiteral("TeilRechnung"), 3, 0);
  run.PrepareKind(run.State().Kind);
  run.Options().SetChecked("AbrechnBox", true);
  ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << AllMessages().toStdString();

  QProcess tool;
  tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(tool.waitForFinished(60000));
  const QString text = QString::fromUtf8(tool.readAllStandardOutput());
  // In this order, after the document's own lines.
  const QStringList expected = {"R-1",          "R-2",          "Summe Rechnungen",
                                "Zahlung eins", "Zahlung zwei", "Summe Zahlungen",
                                "Restbetrag"};
  qsizetype at = 0;
  for (const QString& piece : expected) {
    const qsizetype found = text.indexOf(piece, at);
    EXPECT_GE(found, at) << piece.toStdString() << "\n" << text.toStdString();
    if (found >= 0) at = found;
  }
  // The sum lines carry the settlement's amounts and its lines their numbers.
  const auto line = [&](const QString& caption) {
    const qsizetype from = text.indexOf(caption);
    return from < 0 ? QString() : text.mid(from, text.indexOf(u'\n', from) - from).simplified();
  };
  EXPECT_EQ(line(QStringLiteral("Summe Rechnungen")), QStringLiteral("Summe Rechnungen 3.570,00"));
  EXPECT_EQ(line(QStringLiteral("Summe Zahlungen")), QStringLiteral("Summe Zahlungen 3.570,00"));
  EXPECT_EQ(line(QStringLiteral("Restbetrag")), QStringLiteral("Restbetrag -3.570,00"));
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("1\\.\\s+R-1"))))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("2\\.\\s+Zahlung zwei"))))
      << text.toStdString();
}

}  // namespace
}  // namespace print
