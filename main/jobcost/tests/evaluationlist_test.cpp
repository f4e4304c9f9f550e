// The evaluation lists through their default layouts on real files: the target/actual list of the
// fixture project into a PDF read back with pdftotext, and the journal grouped by account with
// its subtotal bands; the journal records each table kind walks; the cost evaluation over grid
// rows with its group headers, running total and closed-up address.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "core/TargetActualFixture.h"
#include "jobcost/core/EvaluationPrint.h"
#include "jobcost/core/KostPrint.h"
#include "report/core/DefaultLayoutSets.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportPainter.h"

namespace jobcost_test {
namespace {

// A default layout of the lists built into a form of the test's, its data labels reading view.
std::unique_ptr<print::TWKLayoutForm> ListLayout(const char* name, TVAccess* view) {
  auto form = std::make_unique<print::TWKLayoutForm>();
  print::JobcostLayouts().build(QString::fromLatin1(name), *form);
  for (const auto& component : form->Components())
    if (auto* label = dynamic_cast<print::TWKDBLabel*>(component.get())) label->VAccess = view;
  return form;
}

// The pages as pdftotext reads them from the PDF written of them.
QString PdfText(const print::TReportPages& pages) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("list.pdf"));
  QString error;
  EXPECT_TRUE(print::WriteReportPdf(pages, file, &error)) << error.toStdString();
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), file, QStringLiteral("-")});
  EXPECT_TRUE(pdftotext.waitForFinished(30000));
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The target/actual list through its default layout into a PDF: the page header's address and
// subject, each position's values in the layout's own format, the summary with the bookings
// without a position.
TEST_F(TargetActualTest, TargetActualListPrintsThroughItsLayout) {
  Book("L", "P100", "1", 400, 8);
  Book("F", "P100", "", 30);
  Project(4, false, chain_[0]);
  fkt_->SetFieldValue("BEZEICHN", std::string("Bauherr Meier"));
  fkt_->SetFieldValue("BETR1", std::string("Neubau Halle"));
  ASSERT_EQ(fkt_->Update(), 0);
  const TBookingLoad load = LoadProjectBookings(*bel_, QStringLiteral("P100"));
  TPos_Kalk engine{calc::KalkSettings{}};
  TListSource source;
  source.kind = TListKind::kTargetActual;
  source.address = PrintAddressOf(*fkt_);
  source.positions = pos_.get();
  source.targetActual = BuildTargetActualList({*fkt_, *pos_, *mat_, *pma_}, engine, firm_,
                                              RunProjectOf(*fkt_, false, false, false, false),
                                              load.index, Summarize(kOffered, load.booked));
  auto form = ListLayout("SollIst.FRB", pos_.get());
  TEvaluationListRun run(*form->Report(), std::move(source));
  print::TReportEngine report;
  const QString text = PdfText(report.Run(*form->Report()));
  EXPECT_TRUE(run.Error().isEmpty());
  EXPECT_EQ(run.PrintedBands().size(), 6);
  for (const char* want : {"Soll-Ist-Vergleich", "P100", "Bauherr Meier", "Neubau Halle", "195,00",
                           "-205,00", "19,50", "414,50", "-355,00", "30,00"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
}

// Grouped by account, the journal prints each account's records and closes it with its subtotal;
// the layout's unnamed detail band is the "Detail".
TEST_F(TargetActualTest, JournalGroupedByAccount) {
  for (const char* account : {"B", "A", "A"}) {
    masterdata::TCostRecord r;
    r.Datum = QDate(2026, 2, 3);
    r.Kennung = QStringLiteral("M");
    r.KontoNr = QString::fromLatin1(account);
    r.ProjektNr = QStringLiteral("P100");
    r.GesamtPreis = 10;
    ASSERT_EQ(masterdata::WriteCostRecord(*bel_, r), 0);
  }
  int16_t status = -1;
  std::vector<TJournalLine> lines = JournalLines(*bel_, TListKind::kJournal, {}, true, &status);
  EXPECT_EQ(status, 0);
  QStringList accounts;
  for (const TJournalLine& l : lines) accounts << l.account;
  ASSERT_EQ(accounts, (QStringList{"A", "A", "B"}));

  auto form = ListLayout("Kost.FRB", bel_.get());
  for (print::TQRBand* band : form->Report()->Bands())
    if (band->Hint == u"Detail") band->Hint.clear();
  TListSource source;
  source.kind = TListKind::kJournal;
  source.journal = bel_.get();
  source.records = std::move(lines);
  source.byAccount = true;
  TEvaluationListRun run(*form->Report(), std::move(source));
  print::TReportEngine report;
  const QString text = PdfText(report.Run(*form->Report()));
  EXPECT_EQ(run.PrintedBands(), GroupedJournalBands(accounts));
  EXPECT_EQ(text.count(QStringLiteral("Summe Konto")), 2);
  EXPECT_EQ(text.count(QStringLiteral("03.02.2026")), 3);

  // Not grouped, the project table prints the project's records only, without subtotals.
  masterdata::TCostRecord other;
  other.Datum = QDate(2026, 2, 4);
  other.ProjektNr = QStringLiteral("P200");
  ASSERT_EQ(masterdata::WriteCostRecord(*bel_, other), 0);
  EXPECT_EQ(JournalLines(*bel_, TListKind::kProject, QStringLiteral("P100"), false).size(), 3u);
  EXPECT_EQ(JournalLines(*bel_, TListKind::kJournal, {}, false).size(), 4u);
}

// The disposition lists print the rows the list kind accepts with their values by name; the
// external services leave out a row ordered 0 when "ohne 0-Mengen drucken" is ticked.
TEST_F(TargetActualTest, DispositionListsPrintTheirRows) {
  std::vector<TDispoRow> rows = {
      {"M", "KAB-1", "Kabel", "", "m", 0, 0, 4, 1.5, "70001"},
      {"F", "FR-0", "Gerüst", "", "Tag", 0, 0, 0, 80, ""},
      {"F", "FR-2", "Kran", "", "Std", 2, 1, 1, 95, ""},
  };
  struct Case {
    TListKind kind;
    bool withoutZero;
    QStringList printed, absent;
  } const cases[] = {
      {TListKind::kDispoMat, false, {"KAB-1", "Kabel", "4,00", "1,50"}, {"FR-2"}},
      {TListKind::kDispoFrm, false, {"FR-0", "FR-2", "190,00"}, {"KAB-1"}},
      {TListKind::kDispoFrm, true, {"FR-2"}, {"FR-0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ListKindInfo(c.kind).caption + std::string(c.withoutZero ? " ohne 0" : ""));
    auto form = ListLayout(c.kind == TListKind::kDispoMat ? "Dispo.FRB" : "FRMDispo.FRB", nullptr);
    TListSource source;
    source.kind = c.kind;
    source.dispoRows = rows;
    source.withoutZero = c.withoutZero;
    TEvaluationListRun run(*form->Report(), std::move(source));
    print::TReportEngine report;
    const QString text = PdfText(report.Run(*form->Report()));
    for (const QString& want : c.printed) EXPECT_TRUE(text.contains(want)) << want.toStdString();
    for (const QString& not_ : c.absent) EXPECT_FALSE(text.contains(not_)) << not_.toStdString();
  }
}

// Rows as the cost grid gives them: column texts by field, grouped by Kennung and KontoNr.
class GridRows final : public TKostRows {
 public:
  std::vector<QHash<QString, QString>> rows;
  QStringList groups{QStringLiteral("Kennung"), QStringLiteral("KontoNr")};
  int Count() const override { return int(rows.size()); }
  QString Text(int row, const QString& field) const override { return rows[size_t(row)][field]; }
  QStringList GroupFields() const override { return groups; }
};

print::TWKDBLabel* LabelNamed(const print::TWKLayoutForm& form, const char* varName) {
  for (const auto& component : form.Components())
    if (auto* label = dynamic_cast<print::TWKDBLabel*>(component.get());
        label && label->VarName == QLatin1String(varName) && label->Band() &&
        label->Band()->Hint == u"PageHeader")
      return label;
  return nullptr;
}

// The cost evaluation through its default layout into a PDF: a header per changed grouping level
// only (kind "M" keeps account 200, so no account header repeats), each row's booking fields, the
// summary's total of the amounts; the address closes up over the missing salutation and trade.
TEST_F(TargetActualTest, CostEvaluationPrintsGridRows) {
  fkt_->Clear();
  for (auto [field, value] : {std::pair{"KEY", "P100"}, std::pair{"BEZEICHN", "Bauherr Meier"},
                              std::pair{"POSTFACH", "Postfach 12"},
                              std::pair{"STRASSE", "Hauptstr. 1"}, std::pair{"ORT", "Ulm"}})
    fkt_->SetFieldValue(field, std::string(value));
  ASSERT_EQ(fkt_->Insert(), 0);
  GridRows rows;
  const char* const data[][5] = {{"L", "100", "Lohn Geselle", "2,00", "80,00"},
                                 {"L", "200", "Lohn Meister", "1,00", "55,50"},
                                 {"M", "200", "Kabel", "1.000,00", "1.200,00"}};
  for (const auto& d : data)
    rows.rows.push_back({{"Kennung", d[0]},
                         {"KontoNr", d[1]},
                         {"KtoBez1", d[2]},
                         {"Menge", d[3]},
                         {"Gesamtpreis", d[4]},
                         {"Datum", "03.02.2026"}});
  auto form = ListLayout("Nachkalk.FRN", nullptr);
  print::TWKDBLabel* name1 = LabelNamed(*form, "AdrName1");
  print::TWKDBLabel* name2 = LabelNamed(*form, "AdrName2");
  print::TWKDBLabel* name4 = LabelNamed(*form, "AdrName4");
  ASSERT_TRUE(name1 && name2 && name4);
  const double top1 = name1->size.top;
  form->Report()->FirstPageHeader = true;
  TKostReport run(*form, rows, *fkt_, 0, {});
  print::TReportEngine report;
  const QString text = PdfText(report.Run(*form->Report()));
  const QStringList header{"Gruppenkopf"}, pos{"NachkalkPos"};
  EXPECT_EQ(run.PrintedBands(),
            header + header + pos + header + pos + header + pos + QStringList{"NachkalkSumme"});
  for (const char* want : {"Kennung: L", "KontoNr: 100", "KontoNr: 200", "Kennung: M",
                           "Lohn Meister", "1.000,00", "1.335,50", "Bauherr Meier", "Postfach 12"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
  EXPECT_EQ(text.count(QStringLiteral("KontoNr: 200")), 1);
  EXPECT_FALSE(name1->Visible);
  EXPECT_DOUBLE_EQ(name2->size.top, top1);
  // The post-office box closes up under the name.
  EXPECT_DOUBLE_EQ(name4->size.top, name2->size.top + name2->size.height);

  // No row: no report.
  GridRows none;
  auto empty = ListLayout("Nachkalk.FRN", nullptr);
  TKostReport nothing(*empty, none, *fkt_, 0, {});
  print::TReportEngine engine;
  EXPECT_TRUE(engine.Run(*empty->Report()).pages.empty());
}

// The cost table prints the grid's rows; a compressed row prints its own quantity and total
// over the record's.
TEST_F(TargetActualTest, CostTablePrintsCompressedRows) {
  masterdata::TCostRecord r;
  r.Datum = QDate(2026, 2, 3);
  r.Kennung = QStringLiteral("M");
  r.KontoNr = QStringLiteral("A");
  r.ProjektNr = QStringLiteral("P100");
  r.Menge = 1;
  r.GesamtPreis = 10;
  ASSERT_EQ(masterdata::WriteCostRecord(*bel_, r), 0);
  const std::vector<TJournalLine> lines = JournalLines(*bel_, TListKind::kCost, {}, false);
  ASSERT_EQ(lines.size(), 1u);
  const uint32_t position = lines[0].position;
  auto form = ListLayout("Kost.FRB", bel_.get());
  TListSource source;
  source.kind = TListKind::kCost;
  source.journal = bel_.get();
  source.records = {{position, QStringLiteral("A"), true, 3, 987.5}};
  TEvaluationListRun run(*form->Report(), std::move(source));
  print::TReportEngine report;
  const QString text = PdfText(report.Run(*form->Report()));
  EXPECT_TRUE(run.Error().isEmpty());
  EXPECT_TRUE(text.contains(QStringLiteral("987,50"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("10,00"))) << text.toStdString();
}

}  // namespace
}  // namespace jobcost_test
