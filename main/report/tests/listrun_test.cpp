// List prints run under the layout chooser's report events, through the report engine, over data
// files made from the schemas: customers in key order with running totals, repeats, key ranges,
// selection letters, turnover ranges and remark filters; open items with a sum band per account;
// services with their parts lists; article pictures; the computed fields' totals and formula
// variables; and the hand-over of the finished pages to the output it is given.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ControllSettings.h"
#include "CurrentMessages.h"
#include "MessageService.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportOutput.h"
#include "report/core/WKGetReport.h"

namespace print {
namespace {

// Open items of a test ledger, by account.
constexpr char kOpenItemsSchema[] = R"(
table OP_Test
file OPTEST.DAT
field Konto   lstring 0  11
field BelegNr lstring 11 11
field Betrag  real48  22 6
key 0 Konto_Beleg: Konto, BelegNr
)";

// Services with five net prices, and their parts lists.
constexpr char kServicesSchema[] = R"(
table LST_Test
file LSTTEST.DAT
field L_Konto lstring 0  16
field NETTO1  real48  16 6
field NETTO2  real48  22 6
field NETTO3  real48  28 6
field NETTO4  real48  34 6
field NETTO5  real48  40 6
field EP      real48  46 6
key 0 LKey: L_Konto
)";

// Each field row gives name, type, offset and length, and the offsets follow on without gaps: 17 +
// 4 = 21 for Bezeichn, 21 + 31 = 52 for Preis1_1. Changing one length means moving the offsets
// after it. The key sorts by kind, then service, then line number, so the lines of one service lie
// together.
constexpr char kPartsSchema[] = R"(
table STL_Test
file STLTEST.DAT
field Kennung   string  0  1
field POS_Konto lstring 1  16
field NAECHST   integer 17 4
field Bezeichn  lstring 21 31
field Preis1_1  real48  52 6
field Preis2_1  real48  58 6
field Preis3_1  real48  64 6
field Preis4_1  real48  70 6
field Preis5_1  real48  76 6
key 0 StlKey: Kennung, POS_Konto, NAECHST
)";

struct TestSettings : TControllSettings {};

// Each row of the pages: its texts from left to right, trimmed, joined by " | ".
QStringList Rows(const TReportPages& pages) {
  // The lines are gathered anew for each page, so rows of equal height on two pages stay apart.
  // Within a page the rounded top is the key: 11.6 and 12.4 both fall on 12 and join in one row,
  // and the map then yields the rows from top to bottom.
  QStringList rows;
  for (const TReportPage& page : pages.pages) {
    std::map<long, std::vector<std::pair<double, QString>>> lines;
    for (const TPageItem& item : page.items) {
      // Blank texts are dropped, so an empty field shortens its row instead of leaving an empty
      // cell. Expected rows must leave out the separator as well.
      if (item.kind != TPageItemKind::Text || item.text.trimmed().isEmpty()) continue;
      lines[std::lround(item.rect.top())].emplace_back(item.rect.left(), item.text.trimmed());
    }
    for (auto& [top, cells] : lines) {
      std::sort(cells.begin(), cells.end());
      QStringList texts;
      for (const auto& cell : cells) texts << cell.second;
      rows << texts.join(QStringLiteral(" | "));
    }
  }
  return rows;
}

// A row without a separator comes back whole.
QStringList FirstColumn(const QStringList& rows) {
  QStringList first;
  for (const QString& row : rows) first << row.section(QStringLiteral(" | "), 0, 0);
  return first;
}

// The role goes into Hint, apart from the band's name. The position band and the account sum band
// of the open items have the same BandType, so besides the name only the Hint sets them apart.
TQRBand& Band(TWKLayoutForm& form, TWKQuickRep& report, const char* name, const char* role,
              TQRBandType type) {
  TQRBand& band = form.AddBand<TQRBand>(report, QString::fromUtf8(name));
  band.Hint = QString::fromUtf8(role);
  band.BandType = type;
  band.size.height = 6;
  return band;
}

template <class T>
T& Put(TWKLayoutForm& form, TQRBand& band, const char* name, double left) {
  // Elements differ only in left among their size values, so those of one band come out as one
  // row, in the order of their left positions.
  T& element = form.AddElement<T>(band, QString::fromUtf8(name));
  element.size = TQRSize{4, left, 1, 35};
  return element;
}

// VarName takes the field's name too, so a numeric label adds what it prints to the total of that
// name, and a computed field can refer to it. Only pftDouble gets a number mask here.
TWKDBLabel& Field(TWKLayoutForm& form, TQRBand& band, const char* name, const char* field,
                  double left, TPictureDataType type = pftString) {
  TWKDBLabel& label = Put<TWKDBLabel>(form, band, name, left);
  label.VAFieldName = QString::fromUtf8(field);
  label.VarName = QString::fromUtf8(field);
  label.Datatype = type;
  if (type == pftDouble) label.Format = QStringLiteral("#,###,###.##");
  return label;
}

// The element's own name becomes VarName, the name under which an "@" formula sums its results.
// The formula picks the kind of field: a plain name prints that total, "!" in front also resets it
// after printing, and "@" calculates an expression. The literal is the field's own text, which
// stays when there is no total to print.
TWKExpr& Computed(TWKLayoutForm& form, TQRBand& band, const char* name, const char* formula,
                  double left, const char* literal = "") {
  TWKExpr& expr = Put<TWKExpr>(form, band, name, left);
  expr.Formel = QString::fromUtf8(formula);
  expr.VarName = QString::fromUtf8(name);
  expr.Datatype = pftDouble;
  expr.Format = QStringLiteral("#,###,###.##");
  expr.Expression = QString::fromUtf8(literal);
  return expr;
}

TWKLabel& Text(TWKLayoutForm& form, TQRBand& band, const char* name, const char* caption,
               double left) {
  TWKLabel& label = Put<TWKLabel>(form, band, name, left);
  label.Caption = QString::fromUtf8(caption);
  return label;
}

// Expected amounts go through the same mask as the layouts' number fields. Trimming removes the
// padding on the left, as Rows does for the printed texts.
QString Money(double value) {
  return FormatNumberByMask(QStringLiteral("#,###,###.##"), value).trimmed();
}

class ListRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(forms_.isValid());
    auto messages = std::make_unique<RecordingMessageService>();
    // The pointer is taken before the ownership moves away. It serves only to read the recorded
    // messages and must not be used once TearDown has replaced the service.
    messages_ = messages.get();
    SetMessageService(std::move(messages));
    dir_ = std::make_unique<VAccessTestDir>(
        std::vector<std::string>{kOpenItemsSchema, kServicesSchema, kPartsSchema});
  }
  void TearDown() override { SetMessageService(nullptr); }

  // The data file is created before the table is opened, so a test starts on a file of its own.
  // The check is an EXPECT because a fatal gtest assertion cannot stand in a function that returns
  // a value.
  std::unique_ptr<TVAccess> Open(const std::string& table) {
    dir_->CreateDataFile(table);
    auto access = std::make_unique<TVAccess>(table);
    access->SetTableName(table);
    access->SetDdfPath(dir_->Path());
    EXPECT_EQ(access->Open(), 0) << table;
    return access;
  }
  static void Set(TVAccess& access, const char* field, TFieldValue value) {
    access.SetFieldValue(field, value);
  }
  // The fatal assertion leaves only this function; the caller goes on with its next record.
  static void Insert(TVAccess& access) { ASSERT_EQ(access.Insert(), 0) << access.Name(); }

  // The layout is built in memory and then written to a file, so what a test prints has passed
  // through the layout codec on its way to the chooser.
  void Write(const QString& name, const std::function<void(TWKLayoutForm&, TWKQuickRep&)>& build) {
    TWKLayoutForm form;
    TWKQuickRep& report = form.AddReport(QStringLiteral("QuickRep1"));
    build(form, report);
    QString error;
    ASSERT_TRUE(WriteLayoutFile(forms_.path() + u'/' + name, form, &error)) << error.toStdString();
  }
  // The chooser of an area with the layout of that name loaded as a click loads it.
  void Load(TWKGetReport& chooser, const QString& area, const QString& name) {
    // Directory and area come first because the file list is looked up right after them. A name
    // the chooser does not list for the area gives -1 and ends here, before an index is set.
    chooser.SetDirectory(forms_.path());
    chooser.SetDBName(area);
    const int row = int(chooser.FileList().Items().indexOf(name));
    ASSERT_GE(row, 0) << name.toStdString();
    chooser.FileList().SetItemIndex(row);
    chooser.LoadSelectedLayout();
    ASSERT_NE(chooser.Report(), nullptr);
  }
  // The engine is new for each call but the chooser is the caller's, so calling this twice shows
  // whether state left in the chooser or its report leaks into the next run. A run without pages
  // is not asked whether its data ended.
  QStringList RunRows(TWKGetReport& chooser) {
    TReportEngine engine;
    const TReportPages pages = engine.Run(*chooser.Report());
    EXPECT_TRUE(pages.pages.empty() || engine.DataEnded());
    return Rows(pages);
  }

  QTemporaryDir forms_;
  std::unique_ptr<VAccessTestDir> dir_;
  RecordingMessageService* messages_ = nullptr;
};

// ---- Customers

struct CustomerData {
  QString konto;
  double umsatz;
  QString bemerkung, bemerkung1, mail;
  bool marked = false;  // "R" in the field Diverse
};

class CustomerListTest : public ListRunTest {
 protected:
  void SetUp() override {
    ListRunTest::SetUp();
    deb_ = Open("DEB_Table");
    adr_ = Open("ADR_Table");
    // 30 customers: 28 from 10000 on and two whose first four digits differ only in the fourth.
    for (int i = 0; i < 28; ++i) {
      // The turnover rises by 12.5 per customer, so bounds of 300 and 400 fall exactly on
      // customers: i = 16 gives 300 and i = 24 gives 400. The remainders by 5, 3, 2 and 7 spread
      // remarks, mail and marks so that they overlap only partly.
      CustomerData c{QString::number(10000 + i), 100 + 12.5 * i, {}, {}, {}};
      if (i % 5 == 0) c.bemerkung = QStringLiteral("Goldkunde seit 1990");
      if (i % 3 == 0) c.bemerkung1 = QStringLiteral("stammkunde");
      if (i % 2 == 0) c.mail = QStringLiteral("k%1@example.org").arg(c.konto);
      c.marked = i % 7 == 3;
      customers_.push_back(c);
    }
    customers_.push_back({QStringLiteral("12349"), 1234.5, {}, {}, {}});
    customers_.push_back({QStringLiteral("12350"), 2000, {}, {}, {}});
    // Stored out of key order; suppliers share the file after them.
    for (auto it = customers_.rbegin(); it != customers_.rend(); ++it) {
      Customer(QStringLiteral("D"), *it);
      // Only the record of kind "e" carries the mail the list should show. The "A" record written
      // for each customer has another one, so a lookup that ignored the kind would show up in the
      // rows.
      if (!it->mail.isEmpty()) Address(it->konto, QStringLiteral("e"), it->mail);
      Address(it->konto, QStringLiteral("A"), QStringLiteral("nicht@diese.de"));
    }
    // This supplier has the number of an existing customer, so only the letter in KZ keeps the two
    // apart.
    Customer(QStringLiteral("K"), {QStringLiteral("10001"), 50, {}, {}, {}});
    Customer(QStringLiteral("K"), {QStringLiteral("20000"), 60, {}, {}, {}});

    Write(QStringLiteral("Kunden.FR1"), [](TWKLayoutForm& form, TWKQuickRep& report) {
      // Set to true so that the test can see the run clear it; starting from false, the later
      // check would prove nothing.
      report.LastPageFooter = true;
      TQRBand& detail = Band(form, report, "Detail", "Kunde", TQRBandType::rbDetail);
      Field(form, detail, "Konto", "Konto", 0);
      Field(form, detail, "Umsatz", "Umsatz", 40, pftDouble);
      // This prints the running total of the name "Umsatz", which the label beside it feeds, and
      // the current customer is already included: 100,00 in the first row, then 100 + 112.50 =
      // 212,50.
      Computed(form, detail, "Laufend", "Umsatz", 80);
      // The base name sends this one field to the address table bound as VAccess2, while the
      // others read the customer.
      Field(form, detail, "Mail", "Email", 120).BaseName = QStringLiteral("Adressen_erweitert");
      TQRBand& summary = Band(form, report, "Summe", "Summe", TQRBandType::rbSummary);
      Text(form, summary, "SummeText", "Summe", 0);
      // The same total as in the detail rows. No "!" is used in this layout, so it still holds the
      // sum over the customers when the summary prints.
      Computed(form, summary, "Gesamt", "Umsatz", 80);
    });
    chooser_.VAccess1 = deb_.get();
    chooser_.VAccess2 = adr_.get();
    chooser_.IndexNumber = 0;
    // The key field named here is the one that SetFrom and SetTo limit. VASelKey and VASelect add
    // the letter a record must carry, here "D" in KZ.
    chooser_.VAKeys = QStringList{QStringLiteral("Konto")};
    chooser_.VASelKey = QStringLiteral("KZ");
    chooser_.VASelect = u'D';
    Load(chooser_, QStringLiteral("Kunden"), QStringLiteral("Kunden.FR1"));
  }
  void Customer(const QString& kz, const CustomerData& c) {
    // The record buffer must be emptied first: Diverse is set only for marked customers, so
    // without Clear one customer's mark would carry over into those stored after it.
    deb_->Clear();
    Set(*deb_, "KZ", kz.toStdString());
    Set(*deb_, "Konto", c.konto.toStdString());
    Set(*deb_, "Bezeichn", ("Kunde " + c.konto).toStdString());
    Set(*deb_, "Umsatz", c.umsatz);
    Set(*deb_, "Bemerkung", c.bemerkung.toStdString());
    Set(*deb_, "Bemerkung1", c.bemerkung1.toStdString());
    if (c.marked) Set(*deb_, "Diverse", std::string("R"));
    Insert(*deb_);
  }
  void Address(const QString& konto, const QString& kz, const QString& mail) {
    adr_->Clear();
    Set(*adr_, "Konto", konto.toStdString());
    Set(*adr_, "KZ", kz.toStdString());
    Set(*adr_, "Email", mail.toStdString());
    Insert(*adr_);
  }

  // Members are destroyed in reverse order. The chooser is given plain pointers to both tables and
  // is built from current_, so it has to stay declared after them.
  std::unique_ptr<TVAccess> deb_, adr_;
  std::vector<CustomerData> customers_;
  CurrentMessages current_;
  TWKGetReport chooser_{current_};
};

TEST_F(CustomerListTest, ThirtyCustomersInKeyOrderWithTheRunningTotal) {
  QStringList expected;
  double total = 0;
  // The vector is in ascending account order although the records were inserted from its end, so
  // walking it forwards gives the order the key should produce.
  for (const CustomerData& c : customers_) {
    total += c.umsatz;
    QString row =
        c.konto + QStringLiteral(" | ") + Money(c.umsatz) + QStringLiteral(" | ") + Money(total);
    if (!c.mail.isEmpty()) row += QStringLiteral(" | ") + c.mail;
    expected << row;
  }
  // The sum is 28 * 100 + 12.5 * 378 = 7525 for the first 28 customers, plus 1234.5 and 2000,
  // which makes 10.759,50.
  expected << QStringLiteral("Summe | ") + Money(total);

  EXPECT_EQ(RunRows(chooser_), expected);
  // The walk ended on the first supplier: the last page's footer is not wanted in the list.
  EXPECT_FALSE(chooser_.Report()->LastPageFooter);
  // A second run starts its totals anew.
  EXPECT_EQ(RunRows(chooser_), expected);
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(CustomerListTest, RangesRepeatsLettersAndFiltersChooseTheCustomers) {
  // The expected accounts are picked from the test data by a condition, so they keep the key order
  // and follow changes to the data in SetUp.
  auto kontos = [&](auto keep) {
    QStringList list;
    for (const CustomerData& c : customers_)
      if (keep(c)) list << c.konto;
    return list;
  };
  const QStringList gold =
      kontos([](const CustomerData& c) { return c.bemerkung.contains(u"Gold"); });
  const QStringList goldStamm = kontos([](const CustomerData& c) {
    return c.bemerkung.contains(u"Gold") && c.bemerkung1.contains(u"stamm");
  });
  const QStringList turnover =
      kontos([](const CustomerData& c) { return c.umsatz >= 300 && c.umsatz <= 400; });
  // Of the accounts with the gold remark only 10020, with a turnover of 350, lies within 300 to
  // 400.
  const QStringList goldTurnover = kontos([](const CustomerData& c) {
    return c.bemerkung.contains(u"Gold") && c.umsatz >= 300 && c.umsatz <= 400;
  });
  const QStringList from300 = kontos([](const CustomerData& c) { return c.umsatz >= 300; });
  // "R" skips the marked records and checks nothing else: the suppliers follow.
  const QStringList unmarked =
      kontos([](const CustomerData& c) { return !c.marked; }) + QStringList{"10001", "20000"};
  // These checks make sure the data can tell the cases apart: 28 accounts of 32 are left after
  // skipping marks, 6 have the gold remark, 2 of them both remarks, and 9 lie in the turnover
  // range. If a change to the data made two of these lists equal, a filter that does nothing could
  // pass.
  ASSERT_LT(unmarked.size(), int(customers_.size()) + 2);
  ASSERT_GE(gold.size(), 2);
  ASSERT_LT(goldStamm.size(), gold.size());
  ASSERT_GE(turnover.size(), 2);
  ASSERT_EQ(goldTurnover.size(), 1);

  // bemFrom and bemTo are not the ends of a range but two separate filters, one for each remark
  // field, and a customer must pass both. from2 and to2 do form a range, over the turnover. selKey
  // comes last with a default so that just the row that changes it has to name it.
  struct Case {
    const char* what;
    QString from, to;
    int repeat;
    QChar letter;
    QString bemFrom, bemTo, from2, to2;
    QStringList kontos;
    QString selKey = QStringLiteral("KZ");
  };
  // An end value is compared over its own length: with "1234", account 12349 still matches in its
  // first four digits, while 12350 begins with 1235 and ends the walk. The start "12" skips the
  // accounts from 10000 to 10027. The remark filters are written in another case than the stored
  // remarks, so they also show that case does not matter.
  const Case cases[] = {
      {"each record three times",
       "10003",
       "10004",
       3,
       u'D',
       {},
       {},
       {},
       {},
       {"10003", "10003", "10003", "10004", "10004", "10004"}},
      {"12350 is past 1234, 12349 is not", "12", "1234", 1, u'D', {}, {}, {}, {}, {"12349"}},
      {"both within 1235", "12", "1235", 1, u'D', {}, {}, {}, {}, {"12349", "12350"}},
      {"a start past the end prints nothing", "10005", "10004", 1, u'D', {}, {}, {}, {}, {}},
      {"the letter positions the walk", "0", {}, 1, u'K', {}, {}, {}, {}, {"10001", "20000"}},
      {"one remark filter", {}, {}, 1, u'D', "gold", {}, {}, {}, gold},
      {"both remark filters", {}, {}, 1, u'D', "GOLD", "Stamm", {}, {}, goldStamm},
      {"no remark matches", {}, {}, 1, u'D', "Platin", {}, {}, {}, {}},
      // The remark filter steps over customers, but not out of the ranges.
      {"remark in a key range", "10000", "10004", 1, u'D', "gold", {}, {}, {}, {"10000"}},
      {"remark in a turnover range", {}, {}, 1, u'D', "gold", {}, "300", "400", goldTurnover},
      {"a turnover range", {}, {}, 1, u'D', {}, {}, "300", "400", turnover},
      {"an open turnover range", {}, {}, 1, u'D', {}, {}, "300", {}, from300},
      {"marked records skipped", {}, {}, 1, u'R', {}, {}, {}, {}, unmarked, "Diverse"},
  };
  // One chooser serves all cases, so each pass sets every criterion, the empty ones too; otherwise
  // a filter would stay in force for the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chooser_.SetFrom = c.from;
    chooser_.SetTo = c.to;
    chooser_.ItemRepeat = c.repeat;
    chooser_.VASelect = c.letter;
    chooser_.VASelKey = c.selKey;
    chooser_.SetBEMFrom = c.bemFrom;
    chooser_.SetBEMTo = c.bemTo;
    chooser_.SetFrom2 = c.from2;
    chooser_.SetTo2 = c.to2;
    QStringList rows = RunRows(chooser_);
    // The summary follows the last customer.
    if (!rows.isEmpty()) {
      // A run that finds no customer prints no summary either, so there is a last row to remove
      // only when rows exist.
      EXPECT_TRUE(rows.last().startsWith(u"Summe"));
      rows.removeLast();
    }
    EXPECT_EQ(FirstColumn(rows), c.kontos);
  }
}

// "stamm" alone would match ten customers. As no remark contains "Platin" and both filters must
// hold, nobody is left.
TEST_F(CustomerListTest, RemarkFiltersThatMatchNoCustomerPrintNothing) {
  chooser_.SetBEMFrom = QStringLiteral("Platin");
  chooser_.SetBEMTo = QStringLiteral("stamm");
  TReportEngine engine;
  // The pages themselves are checked, since an empty list of rows could also come from a page
  // without text.
  EXPECT_TRUE(engine.Run(*chooser_.Report()).pages.empty());
}

// ---- Open items

class OpenItemsTest : public ListRunTest {
 protected:
  void SetUp() override {
    ListRunTest::SetUp();
    op_ = Open("OP_Test");
    // The items are stored out of order, D2 even before D1, so the order in the list has to come
    // from the key. The two items of 10002 cancel out to give an account total of 0.
    const struct {
      const char* konto;
      const char* beleg;
      double betrag;
    } items[] = {{"10003", "D2", 5},  {"10000", "A1", 100}, {"10002", "C1", 20},
                 {"10000", "A2", 50}, {"10001", "B1", 25},  {"10002", "C2", -20},
                 {"10003", "D1", 10}};
    for (const auto& item : items) {
      op_->Clear();
      Set(*op_, "Konto", std::string(item.konto));
      Set(*op_, "BelegNr", std::string(item.beleg));
      Set(*op_, "Betrag", item.betrag);
      Insert(*op_);
    }
    Write(QStringLiteral("OP_Liste.FRO"), [](TWKLayoutForm& form, TWKQuickRep& report) {
      TQRBand& position = Band(form, report, "Position", "OPPosition", TQRBandType::rbDetail);
      Field(form, position, "Konto", "Konto", 0);
      Field(form, position, "Beleg", "BelegNr", 30);
      Field(form, position, "Betrag", "Betrag", 60, pftDouble);
      // "@" calculates the amount anew for each item, prints it and adds it to the total "Gesamt",
      // which is named after this element. It therefore prints the single amount here, while the
      // sum waits for the summary band.
      Computed(form, position, "Gesamt", "@DB_Betrag", 100);
      TQRBand& sum = Band(form, report, "Kontosumme", "OPZwSummary", TQRBandType::rbDetail);
      Text(form, sum, "KontoText", "Summe Konto", 0);
      // This prints the total the "Betrag" label has gathered since the last reset, then sets it
      // to 0 for the next account. The literal in quotes is what prints when the account balances.
      Computed(form, sum, "Kontobetrag", "!Betrag", 60, "'ausgeglichen'");
      TQRBand& summary = Band(form, report, "Summe", "Summe", TQRBandType::rbSummary);
      Text(form, summary, "SummeText", "Gesamt", 0);
      // A plain name prints the total that the "@" field has built up. As no "!" touches it, it
      // runs over all accounts: 150 + 25 + 0 + 15 = 190.
      Computed(form, summary, "Endsumme", "Gesamt", 60);
    });
    Bind(chooser_, QStringLiteral("OP_Liste.FRO"));
  }

  // The chooser walks the open items by account with the layout loaded.
  void Bind(TWKGetReport& chooser, const QString& layout) {
    // The chooser is a parameter because the tests with an output bind one of their own to the
    // same table.
    chooser.VAccess1 = op_.get();
    chooser.IndexNumber = 0;
    chooser.VAKeys = QStringList{QStringLiteral("Konto")};
    Load(chooser, QStringLiteral("OffenePosten"), layout);
  }

  std::unique_ptr<TVAccess> op_;
  CurrentMessages current_;
  TWKGetReport chooser_{current_};
};

TEST_F(OpenItemsTest, EachAccountsSumPrintsBeforeTheNextAccountAndAfterTheLast) {
  const QStringList expected = {
      "10000 | A1 | 100,00 | 100,00",
      "10000 | A2 | 50,00 | 50,00",
      "Summe Konto | 150,00",
      "10001 | B1 | 25,00 | 25,00",
      "Summe Konto | 25,00",
      "10002 | C1 | 20,00 | 20,00",
      "10002 | C2 | -20,00 | -20,00",
      // A total of 0 leaves the field's own text.
      "Summe Konto | ausgeglichen",
      "10003 | D1 | 10,00 | 10,00",
      "10003 | D2 | 5,00 | 5,00",
      "Summe Konto | 15,00",
      // "!" reset the account totals; the name alone kept summing.
      "Gesamt | 190,00",
  };
  // The run ends on the account sum band, so a second run gives the same rows only if the report
  // returns to the position band and the totals start from 0.
  EXPECT_EQ(RunRows(chooser_), expected);
  // The next run puts the position band back first.
  EXPECT_EQ(RunRows(chooser_), expected);
  EXPECT_TRUE(messages_->Messages().empty());
}

// ---- Services with parts lists

TEST_F(ListRunTest, ServicesPrintTheirNetPriceAndThenTheirPartsListLines) {
  std::unique_ptr<TVAccess> services = Open("LST_Test");
  std::unique_ptr<TVAccess> parts = Open("STL_Test");
  // S2 has no parts, so S3 must follow it directly; S3 has no net price but still has to show its
  // part.
  const struct {
    const char* konto;
    double netto[5];
  } rows[] = {{"S1", {1, 2, 3, 4, 5}}, {"S2", {10, 20, 0, 0, 0}}, {"S3", {0, 0, 0, 0, 0}}};
  for (const auto& r : rows) {
    services->Clear();
    Set(*services, "L_Konto", std::string(r.konto));
    for (int i = 0; i < 5; ++i)
      services->SetFieldValue("NETTO" + std::to_string(i + 1), r.netto[i]);
    Insert(*services);
  }
  const struct {
    const char* service;
    int line;
    const char* name;
    double price1, price2;
  } lines[] = {{"S1", 1, "Rohr", 1, 2}, {"S1", 2, "Muffe", 1.5, 0}, {"S3", 1, "Kappe", 7, 0.25}};
  for (const auto& l : lines) {
    parts->Clear();
    Set(*parts, "Kennung", std::string("S"));
    Set(*parts, "POS_Konto", std::string(l.service));
    Set(*parts, "NAECHST", int64_t(l.line));
    Set(*parts, "Bezeichn", std::string(l.name));
    Set(*parts, "Preis1_1", l.price1);
    Set(*parts, "Preis2_1", l.price2);
    Insert(*parts);
  }
  // A line of another kind between them is no part.
  parts->Clear();
  // It names S1 as well, so Kennung is what keeps this record out of the parts of S1.
  Set(*parts, "Kennung", std::string("T"));
  Set(*parts, "POS_Konto", std::string("S1"));
  Set(*parts, "NAECHST", int64_t(3));
  Insert(*parts);

  Write(QStringLiteral("Leistungen.FR5"), [](TWKLayoutForm& form, TWKQuickRep& report) {
    TQRBand& service = Band(form, report, "DetailBand1", "Leistung", TQRBandType::rbDetail);
    Field(form, service, "Konto", "L_Konto", 0);
    // EP is never filled in the stored records. The printed value is the sum of the five net
    // prices: 1 + 2 + 3 + 4 + 5 = 15 for S1 and 10 + 20 = 30 for S2.
    Field(form, service, "EP", "EP", 60, pftDouble);
    TQRBand& part = Band(form, report, "Stueckliste", "Stückliste", TQRBandType::rbDetail);
    Field(form, part, "Teil", "Bezeichn", 10).BaseName = QStringLiteral("Leistungstückliste");
    // This label names no table field. Its VarName, recognised despite the blanks around it,
    // yields the sum of the line's prices: 1 + 2 = 3,00 for the first part and 7 + 0.25 = 7,25 for
    // the last.
    TWKDBLabel& price = Field(form, part, "Preis", "", 60);
    price.VarName = QStringLiteral(" Preis ");
    price.BaseName = QStringLiteral("Leistungstückliste");
  });
  TWKGetReport chooser(CurrentMessageService());
  chooser.VAccess1 = services.get();
  // The parts go into VAccess4, the table that the base name of the part band's fields leads to;
  // the services stay in VAccess1 and drive the list.
  chooser.VAccess4 = parts.get();
  chooser.VAKeys = QStringList{QStringLiteral("L_Konto")};
  Load(chooser, QStringLiteral("Leistungen"), QStringLiteral("Leistungen.FR5"));

  const QStringList expected = {"S1 | 15,00", "Rohr | 3,00", "Muffe | 1,50",
                                "S2 | 30,00", "S3 | 0,00",   "Kappe | 7,25"};
  EXPECT_EQ(RunRows(chooser), expected);
  EXPECT_EQ(RunRows(chooser), expected);
}

// ---- Article pictures

TEST_F(ListRunTest, AnArticlePictureThatCannotBeLoadedEmptiesTheImage) {
  QTemporaryDir root;
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("bilder")));
  const QString pictures = root.path() + QStringLiteral("/bilder/");
  QImage red(4, 3, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(pictures + QStringLiteral("rot.png")));
  // A picture the image reader knows, under an extension that is none of an article picture.
  ASSERT_TRUE(
      QFile::copy(pictures + QStringLiteral("rot.png"), pictures + QStringLiteral("rot.gif")));
  // Both files exist and can be opened but hold plain text, so the failure lies in reading the
  // picture and not in finding the file.
  for (const char* name : {"alt.wmf", "kaputt.jpg"}) {
    QFile file(pictures + QString::fromUtf8(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keine Bilddaten");
  }
  TestSettings settings;
  TControllEnvironment environment;
  environment.RootDir = root.path() + u'/';
  settings.SetEnvironment(environment);
  TControllFirmSettings firm;
  // The array counts from 0, so index 7 is the eighth path. It is written in capitals and with a
  // backslash, while the directory on disk is "bilder", so the lookup has to cope with both
  // differences.
  firm.FirmPaths[7] = QStringLiteral("BILDER\\");  // Pfad8
  firm.FirmPaths[8] = forms_.path();               // Pfad9
  settings.SetFirmSettings(firm);

  Write(QStringLiteral("Artikel.FR4"), [](TWKLayoutForm& form, TWKQuickRep& report) {
    TQRBand& line = Band(form, report, "DetailBand1", "Artikel", TQRBandType::rbDetail);
    Field(form, line, "Nummer", "M_Konto", 0);
    Put<TWKImage>(form, line, "Bild", 60);
  });
  TVAccess articles("MAT_Table");
  articles.SetTableName("MAT_Table");
  articles.SetDdfPath(dir_->Path());
  // The table is set up but not opened: the picture depends on the current record alone, so
  // setting a field in the buffer is enough and no data file is needed.
  articles.Init();
  TWKGetReport chooser(CurrentMessageService(), &settings);
  chooser.VAccess1 = &articles;
  Load(chooser, QStringLiteral("Artikel"), QStringLiteral("Artikel.FR4"));

  const struct {
    const char* file;
    const char* format;  // "" for an empty image
  } cases[] = {
      {"ROT.PNG", "PNG"}, {"alt.wmf", ""},   {"rot.png", "PNG"}, {"kaputt.jpg", ""},
      {"rot.png", "PNG"}, {"fehlt.png", ""}, {"rot.png", "PNG"}, {"rot.gif", ""},
      {"rot.png", "PNG"}, {"", ""},
  };
  // The order of the cases matters. Each name that cannot be loaded comes after one that can, so
  // an empty image proves that the earlier picture was removed and not merely that nothing was
  // loaded.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    articles.SetFieldValue("Bilddatei", std::string(c.file));
    chooser.ShowArticlePicture();
    const std::vector<TQRBand*>& bands = chooser.Report()->Bands();
    ASSERT_EQ(bands.size(), 1u);
    ASSERT_EQ(bands[0]->Name(), QStringLiteral("DetailBand1"));
    // Elements keep the order in which the layout added them: 0 is the article number, 1 the
    // image.
    const auto* image = dynamic_cast<const TWKImage*>(bands[0]->Elements().at(1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Picture.format, QString::fromUtf8(c.format));
    EXPECT_EQ(image->Picture.IsEmpty(), c.format[0] == 0);
  }
}

// ---- Computed fields and formula variables

TEST(ComputedFieldTotals, TheTotalPrintsByTypeAndAResetFollowsOnlyASuccessfulPrint) {
  // "total" is what the name holds before printing and "after" what it must hold then. The masked
  // texts are padded to the mask's twelve characters, the integers to ten. The total 12.5 under an
  // integer type leaves the text and the total alone without a message, whereas 3e9, above
  // 2147483647, does the same but reports it.
  const struct {
    const char* what;
    const char* formula;
    TPictureDataType type;
    double total;
    const char* text;
    double after;
    bool message;
  } cases[] = {
      {"a real total by the mask", "Summe", pftDouble, 1234.5, "    1.234,50", 1234.5, false},
      {"\"!\" resets after printing", "!Summe", pftReal, 1234.5, "    1.234,50", 0, false},
      {"line breaks of the formula are dropped", "Sum\r\nme", pftDouble, 2, "        2,00", 2,
       false},
      {"integers right-aligned in ten", "Summe", pftLongInt, 42, "        42", 42, false},
      {"negative integers", "!Summe", pftInteger, -7, "        -7", 0, false},
      {"a total of 0 keeps the text", "!Summe", pftDouble, 0, "Text", 0, false},
      {"decimals under an integer type", "!Summe", pftLongInt, 12.5, "Text", 12.5, false},
      {"past the integer range", "!Summe", pftLongInt, 3e9, "Text", 3e9, true},
      {"a type without a number", "!Summe", pftString, 5, "Text", 5, false},
      {"no total of that name", "Fremd", pftDouble, 5, "Text", 5, false},
      {"no formula", "", pftDouble, 5, "Text", 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto messages = std::make_unique<RecordingMessageService>();
    RecordingMessageService& recorder = *messages;
    SetMessageService(std::move(messages));
    TWKGetReport chooser(CurrentMessageService());
    // Total names compare without regard to case.
    chooser.TotalNames = QStringList{QStringLiteral("Anderes"), QStringLiteral("summe")};
    // The position in TotalNames is the index in Totals. The other name in front makes the sum sit
    // at 1, so a lookup that took the first slot would fail.
    chooser.Totals[1] = c.total;
    TWKExpr expr;
    expr.Formel = QString::fromUtf8(c.formula);
    expr.Datatype = c.type;
    expr.Format = QStringLiteral("#,###,###.##");
    // The text passed in stands for the field's own text. ExprOnPrint overwrites it only when it
    // has something to print, so finding "Text" afterwards means that nothing was put in its
    // place.
    QString text = QStringLiteral("Text");
    chooser.ExprOnPrint(expr, text);
    EXPECT_EQ(text, QString::fromUtf8(c.text));
    EXPECT_EQ(chooser.Totals[1], c.after);
    if (c.message) {
      ASSERT_EQ(recorder.Messages().size(), 1u);
      EXPECT_EQ(recorder.Messages()[0].caption, QStringLiteral("Hinweis"));
      EXPECT_EQ(recorder.Messages()[0].text,
                QStringLiteral("Falscher Formelwert in einem Rechenfeld"));
      EXPECT_FALSE(recorder.Messages()[0].question);
    } else {
      EXPECT_TRUE(recorder.Messages().empty());
    }
    // These tests have no fixture whose TearDown would do this, so each pass takes its recorder
    // out again.
    SetMessageService(nullptr);
  }
}

TEST(ComputedFieldTotals, NumericLabelsSumTheirPrintedNumbersAndKeepTheRecordsValues) {
  TWKGetReport chooser(CurrentMessageService());
  chooser.TotalNames = QStringList{QStringLiteral("Umsatz")};
  TWKDBLabel label;
  label.VarName = QStringLiteral("UMSATZ");
  // Totals adds up while Values keeps the last number: 1234.5 - 34.5 = 1200, and -34.5 remains as
  // the value. The last two texts are no numbers and change neither. The name is entered once,
  // though four labels are printed.
  for (const char* text : {"1.234,50", "  -34,50", "kein Betrag", ""}) {
    QString value = QString::fromUtf8(text);
    chooser.AccumulateLabelTotal(label, value);
    EXPECT_EQ(value, QString::fromUtf8(text));
  }
  EXPECT_EQ(chooser.Totals[0], 1200);
  EXPECT_EQ(chooser.ValueNames, QStringList{QStringLiteral("UMSATZ")});
  EXPECT_EQ(chooser.Values[0], -34.5);

  // Past the hundredth name nothing is kept.
  chooser.ValueNames.clear();
  // The list is filled with other names, so the label's name has to be added behind the last slot
  // that Values offers.
  for (int i = 0; i < TWKGetReport::kMaxTotals; ++i) chooser.ValueNames << QString::number(i);
  QString value = QStringLiteral("5");
  chooser.AccumulateLabelTotal(label, value);
  // The name is still added, but no value is stored for it: Values[0] now belongs to the name "0"
  // and must stay as it was. The total is not affected by the limit and grows by 5 to 1205.
  EXPECT_EQ(chooser.ValueNames.size(), TWKGetReport::kMaxTotals + 1);
  EXPECT_EQ(chooser.Values[0], -34.5);
  EXPECT_EQ(chooser.Totals[0], 1205);
}

TEST_F(ListRunTest, FormulaVariablesReadFieldsAndTheRecordsValues) {
  TVAccess items("OP");
  items.SetTableName("OP_Test");
  items.SetDdfPath(dir_->Path());
  items.Init();
  Set(items, "Betrag", 12.5);
  Set(items, "Konto", std::string("4711"));
  TVAccess addresses("ADR");
  addresses.SetTableName("ADR_Table");
  addresses.SetDdfPath(dir_->Path());
  addresses.Init();
  Set(addresses, "Index", int64_t(3));

  TWKGetReport chooser(CurrentMessageService());
  chooser.VAccess1 = &items;
  chooser.VAccess2 = &addresses;
  chooser.ValueNames = QStringList{QStringLiteral("Menge")};
  chooser.Values[0] = 99;
  // "DB_" reads a field of VAccess1, "DB2_" one of VAccess2, and other names are looked up among
  // the record's values. The value starts at 7, so 7 in a row means it was left alone. "Unbekannt"
  // counts as found all the same, unlike a missing field behind a prefix.
  const struct {
    const char* name;
    bool found;
    long double value;
  } cases[] = {
      {"", false, 7},           {"DB_Betrag", true, 12.5}, {"DB_betrag", true, 12.5},
      {"DB_Konto", true, 4711}, {"DB_BelegNr", true, 7},  // an empty field leaves the value
      {"DB_Fehlt", false, 7},                             // no field of the table: not a variable
      {"DB2_Index", true, 3},   {"DB2_Fehlt", false, 7},   {"menge", true, 99},
      {"Unbekannt", true, 7},
  };
  TMathParser parser;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    long double value = 7;
    // Starting from the opposite of the expected answer makes sure that the call sets the flag
    // itself in both directions.
    bool found = !c.found;
    chooser.ParserGetVar(parser, QString::fromUtf8(c.name), value, found);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(double(value), double(c.value));
  }

  // "@" formulas print their result and add it to their own total.
  chooser.TotalNames = QStringList{QStringLiteral("Wert")};
  // The formulas share one total, so the order counts: 12.5 * 2 + 99 = 124, then (3 + 1) / 8 = 0.5
  // brings it to 124.5. The formula that fails prints 0,00 and adds nothing.
  const struct {
    const char* formula;
    const char* text;
    double total;
  } formulas[] = {
      {"@DB_Betrag * 2 + Menge", "      124,00", 124},
      {"@(DB2_Index + 1) / 8", "        0,50", 124.5},
      // An unknown field stops the formula as the parser reports it, without ending the print.
      {"@DB_Fehlt + 1", "        0,00", 124.5},
  };
  for (const auto& f : formulas) {
    SCOPED_TRACE(f.formula);
    TWKExpr expr;
    expr.Formel = QString::fromUtf8(f.formula);
    expr.VarName = QStringLiteral("wert");
    expr.Format = QStringLiteral("#,###,###.##");
    QString text = QStringLiteral("Text");
    chooser.ExprOnPrint(expr, text);
    EXPECT_EQ(text, QString::fromUtf8(f.text));
    EXPECT_EQ(chooser.Totals[0], f.total);
  }
  // The result is also kept as a value of the record under the field's VarName, so other formulas
  // can read it. Three prints made one entry, and it holds the last result, 0.
  EXPECT_EQ(chooser.ValueNames, (QStringList{QStringLiteral("Menge"), QStringLiteral("wert")}));
  EXPECT_EQ(chooser.Values[1], 0);
}

// ---- Preview and print

class RecordingOutput final : public TReportOutput {
 public:
  // The pages are stored by value, so they can be compared after the chooser has run again.
  struct Call {
    bool preview;
    TReportPages pages;
    TPreviewOptions options;
  };
  explicit RecordingOutput(std::vector<Call>& calls) : calls_(calls) {}
  void Preview(const TReportPages& pages, const TPreviewOptions& options) override {
    calls_.push_back({true, pages, options});
  }
  void Print(const TReportPages& pages) override { calls_.push_back({false, pages, {}}); }

 private:
  // The calls belong to the test, which must declare the vector before the output so that it
  // outlives it.
  std::vector<Call>& calls_;
};

TEST_F(OpenItemsTest, PreviewAndPrintRunTheReportAndHandThePagesToTheOutput) {
  chooser_.Totals[0] = 1000;  // what an earlier run left
  // Without an output nothing runs.
  chooser_.Preview(true, true);
  // chooser_ was built without an output, yet the old total is gone: the totals are cleared even
  // when no pages are made.
  EXPECT_EQ(chooser_.Totals[0], 0);

  std::vector<RecordingOutput::Call> calls;
  RecordingOutput output(calls);
  TWKGetReport chooser(current_, nullptr, &output);
  Bind(chooser, QStringLiteral("OP_Liste.FRO"));
  // The second argument is the only false one, and it comes back as showOpen being false.
  chooser.Preview(true, false, true, true);
  chooser.Print();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[0].preview);
  EXPECT_TRUE(calls[0].options.showSave);
  EXPECT_FALSE(calls[0].options.showOpen);
  EXPECT_TRUE(calls[0].options.printAllowed);
  EXPECT_FALSE(calls[1].preview);
  const QStringList rows = Rows(calls[0].pages);
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_EQ(rows.last(), QStringLiteral("Gesamt | 190,00"));
  // Preview and Print each run the report. Equal rows show that the second run did not add to the
  // first one's totals, which would have given 380 instead of 190.
  EXPECT_EQ(Rows(calls[1].pages), rows);

  // Without a loaded report neither does anything.
  calls.clear();
  TWKGetReport empty(CurrentMessageService(), nullptr, &output);
  empty.Preview(false, false);
  empty.Print();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(OpenItemsTest, AFieldThatDoesNotConvertEndsTheRunWithItsMessage) {
  Write(QStringLiteral("OP_Datum.FRO"), [](TWKLayoutForm& form, TWKQuickRep& report) {
    TQRBand& position = Band(form, report, "Position", "OPPosition", TQRBandType::rbDetail);
    // A document number such as "A1" cannot be read as a date, so the first item in key order
    // already fails.
    Field(form, position, "Beleg", "BelegNr", 0, pftDate);
  });
  std::vector<RecordingOutput::Call> calls;
  RecordingOutput output(calls);
  TWKGetReport chooser(current_, nullptr, &output);
  Bind(chooser, QStringLiteral("OP_Datum.FRO"));
  chooser.Preview(false, false);
  // No pages are handed over for a run that broke off. The single message, which names A1, shows
  // that it stopped at the first item and did not go on to report the others.
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_TRUE(messages_->Messages()[0].text.contains(u"A1"));
}

}  // namespace
}  // namespace print
