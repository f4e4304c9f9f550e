// The stock, cost and statistics bookings of printed invoices: the collected items (one entry per
// kind and account, in print order), what a real print collects from positions and parts lists,
// and the planned writes into the cost journal, the stock and material records, the statistics and
// the project, on engine files made from the schemas.
#include <gtest/gtest.h>

#include <QDate>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "documents/core/DocBookingPlan.h"
#include "documents/core/DocPrintRun.h"
#include "documents/core/DocStockBooking.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/DefaultLayouts.h"

namespace print {
namespace {

using projects::fields::Real;
using Fields = std::map<std::string, TFieldValue>;

// Trimmed because Records uses the result as a map key and the tests look records up by the bare
// account.
QString Text(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

// ---- The item list

TEST(DocStockItems, OneEntryPerKeyInFirstPrintOrderBeyondAThousand) {
  TDocStockItems items;
  // Account and price are both derived from n, so each entry tells by its own values where in the
  // list it belongs.
  const auto item = [](int n, double quantity) {
    TStockItem i;
    i.kind = u'M';
    i.account = QStringLiteral("MAT-%1").arg(n);
    i.quantity = quantity;
    i.unitPrice = n;
    return i;
  };
  constexpr int kItems = 1500;
  for (int n = 0; n < kItems; ++n) items.Add(QStringLiteral("M") + item(n, 1).account, item(n, 1));
  // Seen again: the quantity grows, the first entry's other values stay.
  for (int n = 0; n < kItems; n += 2) {
    TStockItem again = item(n, 2.5);
    // A price no first entry has: if a repeated key overwrote the entry instead of only adding to
    // its quantity, the price check below would meet -1.
    again.unitPrice = -1;
    items.Add(QStringLiteral("M") + again.account, again);
  }
  // Another kind with the same account is an entry of its own.
  TStockItem service = item(7, 4);
  // The key is the kind's letter followed by the account, so this item goes in under SMAT-7 beside
  // MMAT-7 and must not raise that one's quantity.
  service.kind = u'S';
  items.Add(QStringLiteral("S") + service.account, service);

  ASSERT_EQ(items.Items().size(), size_t(kItems + 1));
  for (int n = 0; n < kItems; ++n) {
    const TStockItem& i = items.Items()[size_t(n)];
    ASSERT_EQ(i.account, QStringLiteral("MAT-%1").arg(n));
    // Even numbers were added twice, 1 + 2.5 = 3.5; odd ones once, so they stay at 1.
    EXPECT_DOUBLE_EQ(i.quantity, n % 2 == 0 ? 3.5 : 1) << n;
    EXPECT_DOUBLE_EQ(i.unitPrice, n);
  }
  EXPECT_EQ(items.Items().back().kind, u'S');
  ASSERT_NE(items.Find(QStringLiteral("MMAT-1499")), nullptr);
  EXPECT_DOUBLE_EQ(items.Find(QStringLiteral("SMAT-7"))->quantity, 4);
  // MMAT-8 is in the list, but the service was added for account 7 only: the kind is part of the
  // key, and an unknown key gives null.
  EXPECT_EQ(items.Find(QStringLiteral("SMAT-8")), nullptr);
  items.Clear();
  EXPECT_TRUE(items.Items().empty());
  // Clear has to empty the lookup by key together with the list, or Find would still return an
  // entry that is gone.
  EXPECT_EQ(items.Find(QStringLiteral("MMAT-1")), nullptr);
}

// ---- On engine files

constexpr const char* kKey = "S1";
constexpr const char* kInvoice = "R-S1";
constexpr const char* kCustomer = "10001";

// Base of the tests on engine files. SetUp makes a dictionary, the default layouts and one open
// view per table used; the helpers then insert records, Print runs the document print on them, and
// Mat, Lag and Records read back what a plan wrote. AddProject has to come before Chain, Print and
// PrintedPrice, which go by project_.
class DocStockBookingTest : public controll_test::DataFilesTest {
 protected:
  bool WithDictionary() const override { return false; }
  // A derived fixture names tables here that the dictionary shall not know. SetUp asks for them
  // when the object is complete, so the override takes effect.
  virtual std::vector<std::string> TablesLeftOut() const { return {}; }

  void SetUp() override {
    DataFilesTest::SetUp();
    // A fatal assertion leaves only the function it stands in. Without this check the set-up would
    // go on after the base class has failed.
    if (HasFatalFailure()) return;
    controll_test::WriteTestDictionary(DataPath(), TablesLeftOut());
    layouts_ = Root() + QStringLiteral("layouts/");
    ASSERT_TRUE(WriteDefaultLayouts(layouts_).Ok());
    // Only these tables can be reached through V, whose at() throws for any other. The statistics
    // table is not among them, so the set-up also passes with a dictionary that leaves it out;
    // Records opens its own view of it.
    for (TableId table : {kTableProject, kTablePosition, kTablePositionParts, kTableMaterial,
                          kTableStock, kTableCostBooking}) {
      views_[table] = OpenView(table);
      ASSERT_TRUE(views_[table]) << int(table);
    }
    messages_->Clear();
  }

  // The print run was built on controll_ and the views were opened through it, so both are
  // released before the base class tears down.
  void TearDown() override {
    run_.reset();
    views_.clear();
    DataFilesTest::TearDown();
  }

  // Each call gives a view of its own with its own current record, which lets a test hold a lock
  // beside the view that a plan works with. The result is null when the table does not open; the
  // callers check for it.
  std::unique_ptr<TVAccess> OpenView(TableId table) {
    auto view = std::make_unique<TVAccess>("T" + std::to_string(table));
    view->SetTableName(TControllTables::TableDef(table)->DdfTable);
    if (!controll_.OpenTable(table, *view)) return nullptr;
    return view;
  }
  TVAccess& V(TableId table) { return *views_.at(table); }

  uint32_t Insert(TableId table, const Fields& fields) {
    TVAccess& view = V(table);
    // Cleared first, because the view is shared: fields not named here would otherwise keep the
    // values of the record handled before.
    view.Clear();
    for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
    EXPECT_EQ(view.Insert(), 0) << int(table);
    // The record's position in the file. Chain links the positions by it, and project_ holds it
    // for reading the project directly.
    return view.Position();
  }

  uint32_t AddProject() {
    // The project's date lies in February, while Print sets a booking date in March. A booking
    // that takes the wrong one of the two therefore shows.
    Fields f = {{"KEY", std::string(kKey)},
                {"KONTO", std::string(kCustomer)},
                {"RECHNNR", std::string(kInvoice)},
                {"AUFEBENE", int64_t(1)},
                {"DATUM", std::string("05.02.2026")},
                {"MWST", 19.0},
                {"STATISTIK", false}};
    // The running digit comes before the fixed 1: MULTIPL11, MULTIPL21 and so on to MULTIPL51.
    for (int k = 1; k <= 5; ++k) f["MULTIPL" + std::to_string(k) + "1"] = 1.0;
    return project_ = Insert(kTableProject, f);
  }

  // Positions and parts-list lines both build their title and position numbers with this, so that
  // a line is found under its position; a number written in another form would not match.
  static std::string J(const char* number) {
    return TControllKeys::JustifyKey(QString::fromLatin1(number), 10).toStdString();
  }

  // A position of lot 01, title 01; more overrides the defaults.
  Fields Position(const char* posNr, const char* kennung, const char* account, double quantity,
                  Fields more = {}) {
    Fields f = {{"KZ", std::string("P")},
                {"KOMMNR", TControllKeys::LeftJustify(kKey, 10).toStdString()},
                {"LOSNR", std::string("01")},
                {"TITELNR", J("01")},
                {"POSNR", J(posNr)},
                {"KENNUNG", std::string(kennung)},
                {"POS_KONTO", std::string(account)},
                {"POSBEZ1", "Pos " + std::string(posNr)},
                {"POSBEZ2", std::string("zweite Zeile")},
                {"EM", std::string("Stk")},
                {"MENGE01", quantity},
                {"NETTO21", 3.0},
                {"FAKTOR21", 1.0}};
    // Assigned through the index so that a given value replaces a default, as the unit "%" does
    // with "Stk"; insert() would keep the default.
    for (auto& [name, value] : more) f[name] = value;
    return f;
  }

  // The positions inserted and linked in that order as the project's chain.
  void Chain(const std::vector<Fields>& records) {
    // Two passes, since a link to the next record needs a position that exists only once that
    // record is inserted. The list must hold at least one record, as the project is pointed at the
    // first.
    std::vector<uint32_t> positions;
    for (const Fields& f : records) positions.push_back(Insert(kTablePosition, f));
    TVAccess& pos = V(kTablePosition);
    for (size_t i = 0; i < positions.size(); ++i) {
      pos.SetPosition(positions[i]);
      // The record is read before it is changed, because Update writes the whole buffer back: only
      // the chain head differs afterwards.
      ASSERT_EQ(pos.GetDirect(), 0);
      projects::ChainHead head;
      head.kz = 'P';
      // Zero marks both ends of the chain. With three records the first has vor 0, the second
      // points to the first and the third, and the last has naechst 0.
      head.vor = i == 0 ? 0 : int32_t(positions[i - 1]);
      head.selbst = int32_t(positions[i]);
      head.naechst = i + 1 < positions.size() ? int32_t(positions[i + 1]) : 0;
      head.ToRecord(pos.RecordBuffer());
      ASSERT_EQ(pos.Update(), 0);
    }
    TVAccess& fkt = V(kTableProject);
    fkt.SetPosition(project_);
    ASSERT_EQ(fkt.GetDirect(), 0);
    // The print enters the chain here; without it the project would have no first position.
    fkt.SetFieldValue("ERSTEPOS", int64_t(positions.front()));
    ASSERT_EQ(fkt.Update(), 0);
  }

  void PartsLine(const char* posNr, int number, const char* art, const char* konto, double menge,
                 double price) {
    // Project, lot, title and position number repeat the key of the position the line belongs to;
    // number counts the lines within that position.
    Insert(kTablePositionParts, {{"KommNr", TControllKeys::LeftJustify(kKey, 10).toStdString()},
                                 {"Losnr", std::string("01")},
                                 {"Titel", J("01")},
                                 {"PosNR", J(posNr)},
                                 {"Naechst", int64_t(number)},
                                 {"Art1", std::string(art)},
                                 {"Konto", std::string(konto)},
                                 {"Bez1", "Teil " + std::string(konto)},
                                 {"Menge1", menge},
                                 {"Fakt1", 1.0},
                                 {"Preis2_1", price}});
  }

  void Material(const char* konto, const char* storage, double stock) {
    // The turnover starts at 100 and not at zero, so that a booking which overwrites it can be
    // told from one which adds to it.
    Insert(kTableMaterial, {{"M_Konto", std::string(konto)},
                            {"LagerPlatz", std::string(storage)},
                            {"Bezeichn", "Artikel " + std::string(konto)},
                            {"Bez2", std::string("Katalogtext")},
                            {"Lagermenge", stock},
                            {"UmsatzJ3", 100.0}});
  }
  void Stock(const char* konto, const char* number, double stock) {
    // The combined key is the stock number brought to ten characters, followed by the account:
    // "L1", eight blanks, "MAT-1".
    const QString lagerKey =
        TControllKeys::LeftJustify(QString::fromLatin1(number), 10) + QString::fromLatin1(konto);
    Insert(kTableStock, {{"L_KONTO", std::string(konto)},
                         {"LAGERNR", std::string(number)},
                         {"LAGERKEY", lagerKey.toStdString()},
                         {"LAGERMENGE", stock},
                         {"VERBESTAND", stock},
                         {"ABGANG", 1.0}});
  }

  // The material record of the account (read afresh).
  TVAccess& Mat(const char* konto) {
    // Returns the shared view, not a copy: the next call for another account replaces the values
    // behind a reference obtained earlier, so finish with one record before asking for the next.
    // An account that is not found fails the test without stopping it.
    TVAccess& mat = V(kTableMaterial);
    mat.Clear();
    mat.SetIndexNumber(0);
    mat.SetFieldValue("M_Konto", std::string(konto));
    EXPECT_EQ(mat.GetEqual(), 0) << konto;
    return mat;
  }
  TVAccess& Lag(const char* konto, const char* number) {
    TVAccess& lag = V(kTableStock);
    lag.Clear();
    // This key is searched by account and stock number together, so both fields are set before the
    // read.
    lag.SetIndexNumber(3);
    lag.SetFieldValue("L_KONTO", std::string(konto));
    lag.SetFieldValue("LAGERNR", std::string(number));
    EXPECT_EQ(lag.GetEqual(), 0) << konto << " " << number;
    return lag;
  }

  // Every record of a table by a text field, read along key 0.
  std::map<QString, Fields> Records(TableId table, const char* by) {
    // A separate view leaves the current records of the shared ones alone and also reaches tables
    // SetUp did not open.
    auto view = OpenView(table);
    std::map<QString, Fields> out;
    if (!view) return out;
    view->SetIndexNumber(0);
    for (int16_t s = view->GetFirst(); s == 0; s = view->GetNext()) {
      Fields f;
      for (int i = 0; i < view->FieldCount(); ++i) {
        // FieldName() goes by the field chosen here, while FieldValue takes the index itself;
        // without this line the values would be filed under the wrong names.
        view->SetFieldIndex(i);
        f[view->FieldName()] = view->FieldValue(i);
      }
      const QString key = Text(*view, by);
      // A second record with the same key would vanish in the map. Reporting it here is what lets
      // the tests take the map's size as the number of records.
      EXPECT_EQ(out.count(key), 0u) << "twice: " << key.toStdString();
      out[key] = f;
    }
    return out;
  }

  // A real print of the invoice with material booking ticked, on 15.03.2026.
  TDocPrintRun& Print(const TDocFirmSettings& firm, bool bookMaterial = true) {
    // Replaces the run of an earlier call, so a reference returned by that call must not be used
    // any more.
    run_ = std::make_unique<TDocPrintRun>(controll_, CurrentMessageService(), firm);
    TDocPrintRun& run = *run_;
    run.SetLayoutFile(layouts_ + QStringLiteral("Rechnung.FDC"));
    run.SetOutputPdf(Root() + QStringLiteral("out.pdf"));
    run.SetDocument(project_, QStringLiteral("Rechnung"), 0, 0);
    run.PrepareKind(run.State().Kind);
    // Date and ticks are set after PrepareKind, so the values given here are the last ones set
    // before the print.
    run.Fields().BucDate = QDate(2026, 3, 15);
    run.Options().SetChecked("MaterialBox", bookMaterial);
    run.Options().SetChecked("CBAlternativ", true);
    run.Options().SetChecked("CBEventual", true);
    // "Werte verbuchen?" No: the print collects, and the tests run the plans themselves.
    messages_->QueueAnswer(MessageAnswer::No);
    EXPECT_EQ(run.PrintClick(), TDocRunOutcome::Done) << AllMessages().toStdString();
    return run;
  }

  // The unit price the position band prints on level 1.
  double PrintedPrice(const Fields& position) {
    TVAccess& fkt = V(kTableProject);
    fkt.SetPosition(project_);
    EXPECT_EQ(fkt.GetDirect(), 0);
    TVAccess& pos = V(kTablePosition);
    // Only the buffer of the position view is filled and nothing is written, so the file keeps its
    // records. The price comes from the calculation itself instead of a number fixed in the test,
    // rounded to cents.
    pos.Clear();
    for (const auto& [name, value] : position) pos.SetFieldValue(name, value);
    TPos_Kalk kalk(calc::KalkSettings::FromFirm(controll_.Firm().Settings));
    kalk.CalcPosTotal(fkt, pos, 1);
    return TControllKeys::Round2(Real(pos, "PREIS1"));
  }

  // The invoice of the print tests: one material on two positions, a service with a parts list of
  // two materials, a wage position, and positions that collect nothing.
  void InvoiceWithMaterials() {
    AddProject();
    // Two positions with one account: they are collected as a single item of 2 + 3 = 5 that keeps
    // the text of the first, "Pos 10".
    m1a_ = Position("10", "M", "MAT-1", 2);
    m1b_ = Position("20", "M", "MAT-1", 3);
    service_ = Position("30", "S", "LEI-1", 4);
    std::vector<Fields> chain = {m1a_,
                                 m1b_,
                                 service_,
                                 Position("40", "L", "LOHN-1", 1),
                                 Position("50", "T", "TXT-1", 1),
                                 Position("60", "M", "", 1),
                                 Position("70", "M", "MAT-P", 5,
                                          {{"EM", std::string("%")},
                                           {"VP_LOSNR", std::string("01")},
                                           {"VP_TITELNR", std::string("01")},
                                           {"VP_POSNR", std::string("10")},
                                           {"BP_LOSNR", std::string("01")},
                                           {"BP_TITELNR", std::string("01")},
                                           {"BP_POSNR", std::string("20")},
                                           {"VON_BIS_ART", std::string(" ")}})};
    // Positions 80 to 85, one per status. The accounts MAT-D1 to MAT-D9 carry the status, so an
    // entry booked by mistake names the case that let it through.
    int n = 80;
    for (int status : {1, 3, 5, 7, 8, 9}) {
      const std::string nr = std::to_string(n++);
      chain.push_back(Position(nr.c_str(), "M", ("MAT-D" + std::to_string(status)).c_str(), 1,
                               {{"STATDR", int64_t(status)}}));
    }
    Chain(chain);
    PartsLine("30", 1, "M", "MAT-2", 1.5, 2.0);
    PartsLine("30", 2, "M", "MAT-3", 0.5, 8.0);
    // A line without an account is not collected, just like position 60 above.
    PartsLine("30", 3, "M", "", 1, 1);
  }

  QString layouts_;
  std::map<TableId, std::unique_ptr<TVAccess>> views_;
  std::unique_ptr<TDocPrintRun> run_;
  uint32_t project_ = 0;
  // Kept so that a test can work out the price expected for an item from the position that was
  // printed first with it.
  Fields m1a_, m1b_, service_;
};

TEST_F(DocStockBookingTest, PrintedInvoiceBooksOneStatisticsRecordPerItemAndMarksTheProject) {
  InvoiceWithMaterials();
  TDocFirmSettings firm;
  firm.Stat_MAT = firm.Stat_LEI = true;
  TDocPrintRun& run = Print(firm);
  // Printed again: the run collects anew and does not add to the first print.
  messages_->QueueAnswer(MessageAnswer::No);
  // The same run object prints twice. If it kept the items of the first print, MAT-1 would come
  // out at 10 instead of 5.
  ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << AllMessages().toStdString();
  ASSERT_TRUE(run.State().BookStatistics);

  TDocBookingPlan plan;
  run.Steps().PlanSalesStatistics(plan);
  QString error;
  ASSERT_TRUE(plan.Execute(&error)) << error.toStdString();

  struct Expected {
    const char* konto;
    const char* art;
    double menge, ep;
    QString bez1;
  };
  // The parts list hangs on position 30 with quantity 4: 1.5 * 4 = 6 for MAT-2 and 0.5 * 4 = 2 for
  // MAT-3. The prices are those of one unit of the position: 1.5 * 2.00 = 3.00 and 0.5 * 8.00 =
  // 4.00.
  const Expected expected[] = {
      {"MAT-1", "M", 5, PrintedPrice(m1a_), QStringLiteral("Pos 10")},
      {"LEI-1", "S", 4, PrintedPrice(service_), QStringLiteral("Pos 30")},
      // Parts-list lines: the quantity per unit times the position's, the price the line prints.
      {"MAT-2", "M", 6, 3.0, QStringLiteral("Teil MAT-2")},
      {"MAT-3", "M", 2, 4.0, QStringLiteral("Teil MAT-3")},
  };
  TVAccess& fkt = V(kTableProject);
  fkt.SetPosition(project_);
  ASSERT_EQ(fkt.GetDirect(), 0);
  const double invoiceDate = Real(fkt, "RechDate");
  // Dates are stored as days counted from 30.12.1899, which makes 15.03.2026 day 46096. The
  // booking date counts here, not the project's date.
  EXPECT_EQ(invoiceDate, double(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 15))));
  EXPECT_TRUE(std::get<bool>(fkt.FieldValue("STATISTIK")));

  // Wage (its switch is off), text, percentage and status positions book nothing.
  const auto records = Records(kTableSalesStatistics, "Konto");
  ASSERT_EQ(records.size(), std::size(expected));
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.konto);
    // Checked fatally first, since at() throws for an account that has no record.
    ASSERT_EQ(records.count(QString::fromLatin1(e.konto)), 1u);
    const Fields& r = records.at(QString::fromLatin1(e.konto));
    EXPECT_EQ(std::get<std::string>(r.at("Art")), e.art);
    EXPECT_DOUBLE_EQ(std::get<double>(r.at("Menge")), e.menge);
    EXPECT_DOUBLE_EQ(std::get<double>(r.at("EP")), e.ep);
    EXPECT_EQ(QString::fromStdString(std::get<std::string>(r.at("Bez1"))).trimmed(), e.bez1);
    EXPECT_EQ(QString::fromStdString(std::get<std::string>(r.at("DebKonto"))).trimmed(),
              QString::fromLatin1(kCustomer));
    EXPECT_EQ(QString::fromStdString(std::get<std::string>(r.at("KommNr"))).trimmed(),
              QString::fromLatin1(kKey));
    EXPECT_EQ(std::get<int64_t>(r.at("TRNummer")), 0);
    EXPECT_DOUBLE_EQ(std::get<double>(r.at("Datum")), invoiceDate);
  }

  // A plan run again finds its records and writes no second one.
  TDocBookingPlan again;
  run.Steps().PlanSalesStatistics(again);
  ASSERT_TRUE(again.Execute(&error)) << error.toStdString();
  EXPECT_EQ(Records(kTableSalesStatistics, "Konto").size(), std::size(expected));
}

TEST_F(DocStockBookingTest, PrintedInvoiceWithdrawsMaterialAndBooksItsCost) {
  InvoiceWithMaterials();
  Material("MAT-1", "L1", 100);
  Stock("MAT-1", "L1", 80);
  Material("MAT-2", "L2", 50);  // no stock record
  // MAT-3 is not in the catalogue.
  TDocFirmSettings firm;
  firm.DirectMatNKalk = true;
  TDocPrintRun& unticked = Print(firm, false);
  TDocBookingPlan nothing;
  unticked.Steps().PlanMaterialStock(nothing);
  EXPECT_TRUE(nothing.Empty()) << "Material verbuchen not ticked";

  // From here on the earlier run is gone and unticked refers to nothing; its empty plan was
  // checked before.
  TDocPrintRun& run = Print(firm);
  TDocBookingPlan plan;
  run.Steps().PlanMaterialStock(plan);
  QString error;
  ASSERT_TRUE(plan.Execute(&error)) << error.toStdString();

  // March is the booking date's month; the turnover is quantity times net cost.
  TVAccess& m1 = Mat("MAT-1");
  // MAT-1 with quantity 5 at net cost 3 * 1 = 3: turnover 100 + 15 = 115 and stock 100 - 5 = 95.
  // In the stock record the withdrawals go from 1 to 6 and the quantities from 80 to 75.
  EXPECT_DOUBLE_EQ(Real(m1, "Umsatzmenge"), 5);
  EXPECT_DOUBLE_EQ(Real(m1, "UmsatzJ3"), 115);
  EXPECT_DOUBLE_EQ(Real(m1, "Lagermenge"), 95);
  TVAccess& l1 = Lag("MAT-1", "L1");
  EXPECT_DOUBLE_EQ(Real(l1, "ABGANG"), 6);
  EXPECT_DOUBLE_EQ(Real(l1, "VERBESTAND"), 75);
  EXPECT_DOUBLE_EQ(Real(l1, "LAGERMENGE"), 75);
  TVAccess& m2 = Mat("MAT-2");
  // MAT-2 with quantity 6 at 2.00: turnover 100 + 12 = 112, stock 50 - 6 = 44. That it has no
  // stock record does not fail the plan.
  EXPECT_DOUBLE_EQ(Real(m2, "Umsatzmenge"), 6);
  EXPECT_DOUBLE_EQ(Real(m2, "UmsatzJ3"), 112);
  EXPECT_DOUBLE_EQ(Real(m2, "Lagermenge"), 44);

  const auto costs = Records(kTableCostBooking, "KontoNr");
  // Neither MAT-3, which has no material record, nor the service LEI-1 gets a cost record.
  ASSERT_EQ(costs.size(), 2u);
  const Fields& c1 = costs.at(QStringLiteral("MAT-1"));
  const auto text = [&c1](const char* field) {
    return QString::fromStdString(std::get<std::string>(c1.at(field))).trimmed();
  };
  EXPECT_EQ(text("KundenNr"), QString::fromLatin1(kCustomer));
  EXPECT_EQ(text("ProjektNr"), QString::fromLatin1(kKey));
  EXPECT_EQ(text("BelegNr"), QString::fromLatin1(kInvoice));
  // The cost journal goes by the project's date, 05.02.2026, although the turnover above was
  // booked in March.
  EXPECT_EQ(text("Monat"), QStringLiteral("02"));
  EXPECT_EQ(text("Kennung"), QStringLiteral("M"));
  // The account's texts come from the material record, the position's text from both designation
  // lines of the first position, joined by a blank.
  EXPECT_EQ(text("KtoBez1"), QStringLiteral("Artikel MAT-1"));
  EXPECT_EQ(text("KtoBez2"), QStringLiteral("Katalogtext"));
  EXPECT_EQ(text("PosBez"), QStringLiteral("Pos 10 zweite Zeile"));
  const int64_t day = QDate(1899, 12, 30).daysTo(QDate(2026, 2, 5));
  // All three dates are day 46058, stored as whole numbers; std::get would throw on a field of
  // another type, such as the floating-point date of the statistics.
  for (const char* field : {"Datum", "BuchDatum", "AnlageDatum"})
    EXPECT_EQ(std::get<int64_t>(c1.at(field)), day) << field;
  EXPECT_EQ(std::get<int64_t>(c1.at("Zeitgebucht")), 1);
  EXPECT_DOUBLE_EQ(std::get<double>(c1.at("Menge")), 5);
  EXPECT_DOUBLE_EQ(std::get<double>(c1.at("EinzelPreis")), 3);
  EXPECT_DOUBLE_EQ(std::get<double>(c1.at("GesamtPreis")), 15);
  EXPECT_DOUBLE_EQ(std::get<double>(costs.at(QStringLiteral("MAT-2")).at("GesamtPreis")), 12);
}

// ---- The plans on their own

class DocStockPlanTest : public DocStockBookingTest {
 protected:
  // No print here: the tests hand items and input straight to the planning functions. The input is
  // filled by hand to agree with the project record, and a test changes only the value it is
  // about.
  void SetUp() override {
    DocStockBookingTest::SetUp();
    if (HasFatalFailure()) return;
    AddProject();
    // Made once per test and handed to each of its plans, since the tables are still needed when
    // Execute runs the writes.
    tables_ = std::make_shared<TDocStockTables>(controll_);
    input_.kind = QStringLiteral("Rechnung");
    input_.customer = QString::fromLatin1(kCustomer);
    input_.projectKey = QString::fromLatin1(kKey);
    input_.invoiceNo = QString::fromLatin1(kInvoice);
    input_.projectDate = QStringLiteral("05.02.2026");
    input_.invoiceDate = 46000;
    input_.projectPosition = project_;
    input_.month = 3;
  }

  static TStockItem Item(QChar kind, const char* account, double quantity, double netCost = 2) {
    TStockItem i;
    i.kind = kind;
    i.account = QString::fromLatin1(account);
    i.designation1 = QStringLiteral("Text");
    i.quantity = quantity;
    i.netCost = netCost;
    i.unitPrice = 9;
    return i;
  }

  std::shared_ptr<TDocStockTables> tables_;
  TStockBookingInput input_;
};

TEST_F(DocStockPlanTest, CostsOnlyForPlainInvoicesWithTheFirmSetting) {
  Material("MAT-1", "L1", 10);
  struct Case {
    const char* kind;
    bool setting;
    bool cost;
  };
  const Case cases[] = {
      {"Rechnung", true, true},    {"Rechnung", false, false},   {"TeilRechnung", true, false},
      {"AbschlRech", true, false}, {"SchlussRech", true, false}, {"Gutschrift", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.setting ? " with" : " without"));
    TDocFirmSettings firm;
    firm.DirectMatNKalk = c.setting;
    input_.kind = QString::fromLatin1(c.kind);
    TDocBookingPlan plan;
    // The service has the same account as the material, so a plan that went by the account alone
    // would list the writes twice. The plan is only read, not executed.
    PlanMaterialStock(plan, {Item(u'M', "MAT-1", 1), Item(u'S', "MAT-1", 1)}, input_, firm,
                      tables_);
    QStringList tables;
    for (const TBookingWrite& w : plan.Writes()) tables << w.table;
    // The stock write is planned although MAT-1 has no stock record in this test. The cost record
    // comes first and the material last, an order the test of the locked material relies on.
    EXPECT_EQ(tables.join(u' '),
              c.cost ? QStringLiteral("BEL LAG MAT") : QStringLiteral("LAG MAT"));
  }
}

TEST_F(DocStockPlanTest, StockLocationChosenOrTheMaterialsOwn) {
  struct Case {
    const char* name;
    const char* location;
    bool standardStock;  // else: a stock record of location "02" exists
    const char* booked;  // the stock record that falls; "" none
  };
  // A location is the stock number filled up to ten characters and then its name: "02" is the
  // number in front of "Außenlager". No record exists for "07", so that case falls back to L1, the
  // storage place of the material.
  const Case cases[] = {
      {"standard stock", "Standardlager", true, "L1"},
      {"standard stock without its record", "Standardlager", false, ""},
      {"location of its own", "02        Außenlager", false, "02"},
      {"unknown location: the material's", "07        Halle", true, "L1"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An account of its own per case, so that the withdrawals of one case do not change the stock
    // of the next.
    const std::string konto = "MAT-L" + std::to_string(n++);
    Material(konto.c_str(), "L1", 20);
    if (c.standardStock) Stock(konto.c_str(), "L1", 20);
    Stock(konto.c_str(), "02", 20);
    input_.stockLocation = QString::fromUtf8(c.location);
    TDocBookingPlan plan;
    PlanMaterialStock(plan, {Item(u'M', konto.c_str(), 4)}, input_, {}, tables_);
    QString error;
    ASSERT_TRUE(plan.Execute(&error)) << error.toStdString();
    // The material's own quantity falls in every case, 20 - 4 = 16, even where no stock record is
    // booked.
    EXPECT_DOUBLE_EQ(Real(Mat(konto.c_str()), "Lagermenge"), 16);
    for (const char* number : {"L1", "02"}) {
      // Lag fails the test for a record that does not exist, so L1 is skipped where the case did
      // not create it.
      if (!c.standardStock && std::string(number) == "L1") continue;
      const bool booked = std::string(number) == c.booked;
      EXPECT_DOUBLE_EQ(Real(Lag(konto.c_str(), number), "LAGERMENGE"), booked ? 16 : 20) << number;
    }
  }
}

TEST_F(DocStockPlanTest, ALockedMaterialStopsThePlanAndSaysWhatWasWritten) {
  Material("MAT-1", "L1", 10);
  Stock("MAT-1", "L1", 10);
  Material("MAT-2", "L1", 10);
  auto other = OpenView(kTableMaterial);
  ASSERT_TRUE(other);
  other->Clear();
  other->SetFieldValue("M_Konto", std::string("MAT-1"));
  // Locks the record through a second view, without waiting. The plan works through views of its
  // own and so meets the lock as status 84, record in use.
  ASSERT_EQ(other->GetEqual(btrieve::op::kBiasSingleNoWait), 0);

  TDocFirmSettings firm;
  firm.DirectMatNKalk = true;
  TDocBookingPlan plan;
  PlanMaterialStock(plan, {Item(u'M', "MAT-1", 1), Item(u'M', "MAT-2", 1)}, input_, firm, tables_);
  QString error;
  EXPECT_FALSE(plan.Execute(&error));
  EXPECT_TRUE(error.contains(QStringLiteral("Tabelle MAT, Status 84: Material MAT-1")))
      << error.toStdString();
  // The message also names what was written before the stop; the stock record of MAT-1 comes just
  // ahead of the locked material.
  EXPECT_TRUE(error.contains(QStringLiteral("LAG: Lager MAT-1"))) << error.toStdString();
  other->Unlock();
  // The rest was not run.
  EXPECT_DOUBLE_EQ(Real(Mat("MAT-1"), "Lagermenge"), 10);
  EXPECT_DOUBLE_EQ(Real(Mat("MAT-2"), "Lagermenge"), 10);
  // The cost record of MAT-1 was written before the lock was met and stays: a plan that stops does
  // not take back its earlier writes.
  EXPECT_EQ(Records(kTableCostBooking, "KontoNr").size(), 1u);
}

TEST_F(DocStockPlanTest, StatisticsByTheSwitchOfEachKind) {
  TDocFirmSettings firm;
  firm.Stat_LOHN = firm.Stat_GER = firm.Stat_SON = true;
  // One item of each kind. S and M have their switches off, and F and Q must not slip in under the
  // switch that lets X through.
  const std::vector<TStockItem> items = {
      Item(u'S', "S1", 1), Item(u'M', "M1", 1), Item(u'L', "L1", 1), Item(u'F', "F1", 1),
      Item(u'G', "G1", 1), Item(u'X', "X1", 1), Item(u'Q', "Q1", 1)};
  TDocBookingPlan plan;
  PlanSalesStatistics(plan, items, input_, firm, tables_);
  QStringList what;
  for (const TBookingWrite& w : plan.Writes()) what << w.table + u' ' + w.what;
  // The project's mark is the last write, after the records of all items, so it is not reached
  // when one of them fails.
  EXPECT_EQ(what.join(u'|'), QStringLiteral("STA Statistik L L1|STA Statistik G G1|"
                                            "STA Statistik X X1|FKT Projekt S1: Statistik"));
}

class DocStockWithoutStatisticsTable : public DocStockPlanTest {
 protected:
  std::vector<std::string> TablesLeftOut() const override { return {"STA_Table"}; }
};

TEST_F(DocStockWithoutStatisticsTable, TheWriteFailsAndTheProjectStaysUnmarked) {
  TDocFirmSettings firm;
  firm.Stat_MAT = true;
  TDocBookingPlan plan;
  // Planning works without the table; the failure comes only when the write is executed.
  PlanSalesStatistics(plan, {Item(u'M', "M1", 1)}, input_, firm, tables_);
  QString error;
  EXPECT_FALSE(plan.Execute(&error));
  EXPECT_TRUE(error.contains(QStringLiteral("Tabelle STA"))) << error.toStdString();
  // The statistics record is the first write of the plan, so the message can say that nothing was
  // booked.
  EXPECT_TRUE(error.contains(QStringLiteral("Es wurde nichts verbucht."))) << error.toStdString();
  TVAccess& fkt = V(kTableProject);
  // Read afresh from the file, so the check sees what is stored and not what a buffer still holds.
  fkt.SetPosition(project_);
  ASSERT_EQ(fkt.GetDirect(), 0);
  EXPECT_FALSE(std::get<bool>(fkt.FieldValue("STATISTIK")));
}

}  // namespace
}  // namespace print
