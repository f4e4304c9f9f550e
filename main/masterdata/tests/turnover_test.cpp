// The reconciliation of the customers' turnover with the invoice journal on real files: the
// answers to its two questions, the month sums of this and the previous year, the booked marks,
// and the customers named when a record or entry could not be written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DataModuleFixture.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/core/CustomerTurnover.h"

namespace {

using masterdata::ReconcileTurnover;
using masterdata::TurnoverRun;

// A record another workstation holds is waited for this long.
const bool kLockWait = setenv("WERKORA_LOCK_WAIT_MS", "2000", 0) == 0;

const QDate kToday(2026, 6, 15);
constexpr double kOld = 999.5;  // the turnover the customers carry before the run

int32_t DateNumber(int year, int month, int day) {
  return year * 65536 + month * 256 + day;
}

class TurnoverTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    customers_ = View("DEB_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableCustomer, *customers_)) << AllMessages().toStdString();
    journal_ = Table("JOU_TableNeu", "WR_JOU_1.DAT");
    ASSERT_TRUE(dm_.OpenTable(kTableJournal, *journal_)) << AllMessages().toStdString();
    // "1000" is a prefix of "10001" and "1000*" would match both as a pattern.
    for (const char* account : {"1000", "1000*", "10001", "10002", "10003"})
      AddAddress("D", account);
    AddAddress("K", "10001");  // a supplier of the same account is no customer
    AddEntry("10001", DateNumber(2026, 3, 10), 100.0);
    AddEntry("10001", DateNumber(2026, 3, 28), 0.25);
    AddEntry("10001", DateNumber(2025, 3, 2), 50.0);
    AddEntry("10001", DateNumber(2025, 12, 31), 7.5);
    AddEntry("10001", DateNumber(2024, 3, 1), 1000.0);  // two years ago: marked, not counted
    AddEntry("1000", DateNumber(2026, 1, 5), 20.0);
    AddEntry("10002", DateNumber(2024, 11, 20), 300.0);
    AddEntry("99999", DateNumber(2026, 2, 1), 40.0);  // no such customer: stays unmarked
    messages_->Clear();
  }

  void AddAddress(const char* kz, const std::string& account) {
    customers_->Clear();
    customers_->SetFieldValue("KZ", std::string(kz));
    customers_->SetFieldValue("Konto", account);
    customers_->SetFieldValue("Extension", int64_t(0));
    for (int m = 1; m <= 12; ++m) {
      customers_->SetFieldValue("Umsatzmo" + std::to_string(m), kOld);
      customers_->SetFieldValue("UmsatzVjMo" + std::to_string(m), kOld);
    }
    customers_->SetFieldValue("Umsatz", kOld);
    customers_->SetFieldValue("UmsatzVJ", kOld);
    ASSERT_EQ(customers_->Insert(), 0) << account;
  }

  void AddEntry(const std::string& account, int32_t date, double value) {
    journal_->Append();
    journal_->FieldByName("DebKonto")->SetAsString(account);
    journal_->FieldByName("DruckDatum")->SetAsInteger(date);
    journal_->FieldByName("DatumKey")->SetAsInteger(date);
    journal_->FieldByName("Warenwert")->SetAsFloat(value);
    journal_->Post();
  }

  // The turnover of the address: the twelve months, then the total; this year or the previous.
  std::vector<double> Turnover(const char* kz, const std::string& account, bool previous) {
    auto view = View("DEB_Table");
    EXPECT_TRUE(controll_.OpenTable(kTableCustomer, *view));
    view->SetFieldValue("KZ", std::string(kz));
    view->SetFieldValue("Konto", account);
    view->SetFieldValue("Extension", int64_t(0));
    EXPECT_EQ(view->GetEqual(), 0) << account;
    std::vector<double> values;
    for (int m = 1; m <= 12; ++m)
      values.push_back(std::get<double>(
          view->FieldValue((previous ? "UmsatzVjMo" : "Umsatzmo") + std::to_string(m))));
    values.push_back(std::get<double>(view->FieldValue(previous ? "UmsatzVJ" : "Umsatz")));
    return values;
  }

  // "account:DMerk" of every journal entry in the order of entry.
  std::vector<std::string> Marks() {
    std::vector<std::string> marks;
    journal_->SetFiltered(false);
    journal_->SetIndexName("");
    for (journal_->First(); !journal_->Eof(); journal_->Next())
      marks.push_back(journal_->FieldByName("DebKonto")->AsString() + ":" +
                      std::to_string(journal_->FieldByName("DMerk")->AsInteger()));
    return marks;
  }

  masterdata::TurnoverResult Run(std::vector<MessageAnswer> answers) {
    for (MessageAnswer a : answers) messages_->QueueAnswer(a);
    return ReconcileTurnover(*customers_, *journal_, *messages_, {}, kToday);
  }

  std::unique_ptr<TVAccess> customers_;
  std::unique_ptr<TBTRVTable> journal_;
};

std::vector<double> Months(std::initializer_list<std::pair<int, double>> set, double total) {
  std::vector<double> v(13, 0.0);
  for (const auto& [m, value] : set) v[size_t(m - 1)] = value;
  v[12] = total;
  return v;
}

const std::vector<double> kUntouched(13, kOld);
const std::vector<double> kZero(13, 0.0);
const std::vector<std::string> kUnmarked = {"10001:0", "10001:0", "10001:0", "10001:0",
                                            "10001:0", "1000:0",  "10002:0", "99999:0"};
const std::vector<std::string> kMarked = {"10001:255", "10001:255", "10001:255", "10001:255",
                                          "10001:255", "1000:255",  "10002:255", "99999:0"};

struct AnswerCase {
  const char* name;
  std::vector<MessageAnswer> answers;
  TurnoverRun run;
  int questions;
  std::vector<double> onlyOld;  // 10002, whose entries are two years old
  std::vector<double> none;     // 10003 and "1000*", without entries
  std::vector<std::string> marks;
};

class TurnoverAnswerTest : public TurnoverTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(TurnoverAnswerTest, TheAnswersDecideWhatIsOverwritten) {
  const AnswerCase& c = GetParam();
  const masterdata::TurnoverResult result = Run(c.answers);
  EXPECT_EQ(result.run, c.run);
  const auto& shown = messages_->Messages();
  ASSERT_EQ(int(shown.size()), c.questions + (c.run == TurnoverRun::Done ? 1 : 0));
  EXPECT_TRUE(shown[0].text.startsWith("Hierdurch wird der Kundenumsatz"));
  if (c.run == TurnoverRun::Done) {
    EXPECT_EQ(result.customers, 5);
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(shown.back().text, "Abgleich beendet!");
    EXPECT_EQ(Turnover("D", "10001", false), Months({{3, 100.25}}, 100.25));
    EXPECT_EQ(Turnover("D", "10001", true), Months({{3, 50.0}, {12, 7.5}}, 57.5));
    EXPECT_EQ(Turnover("D", "1000", false), Months({{1, 20.0}}, 20.0));
    EXPECT_EQ(Turnover("D", "1000", true), kZero);
    // The customer view stands on the first customer again.
    EXPECT_EQ(customers_->FieldText("Konto"), "1000");
  } else {
    EXPECT_EQ(Turnover("D", "10001", false), kUntouched);
  }
  EXPECT_EQ(Turnover("D", "10002", false), c.onlyOld);
  EXPECT_EQ(Turnover("D", "10002", true), c.onlyOld);
  EXPECT_EQ(Turnover("D", "10003", false), c.none);
  EXPECT_EQ(Turnover("D", "1000*", true), c.none);
  EXPECT_EQ(Turnover("K", "10001", false), kUntouched);
  EXPECT_EQ(Marks(), c.marks);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TurnoverAnswerTest,
    ::testing::Values(
        AnswerCase{
            "No", {MessageAnswer::No}, TurnoverRun::Declined, 1, kUntouched, kUntouched, kUnmarked},
        AnswerCase{"Cancel",
                   {MessageAnswer::Yes, MessageAnswer::Cancel},
                   TurnoverRun::Cancelled,
                   2,
                   kUntouched,
                   kUntouched,
                   kUnmarked},
        AnswerCase{"OverwriteAll",
                   {MessageAnswer::Yes, MessageAnswer::Yes},
                   TurnoverRun::Done,
                   2,
                   kZero,
                   kZero,
                   kMarked},
        AnswerCase{"OnlyWithInvoices",
                   {MessageAnswer::Yes, MessageAnswer::No},
                   TurnoverRun::Done,
                   2,
                   kUntouched,
                   kUntouched,
                   kMarked}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// A customer and a journal entry another workstation holds: both customers are named after the
// closing text, every other customer and entry is written.
TEST_F(TurnoverTest, CustomersThatCouldNotBeWrittenAreNamed) {
  ASSERT_TRUE(kLockWait);
  auto holder = View("DEB_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableCustomer, *holder));
  holder->SetFieldValue("KZ", std::string("D"));
  holder->SetFieldValue("Konto", std::string("10003"));
  holder->SetFieldValue("Extension", int64_t(0));
  ASSERT_EQ(holder->GetEqual(btrieve::op::kBiasSingleNoWait), 0);

  auto entryHolder = View("JOU_TableNeu");
  ASSERT_TRUE(controll_.OpenTable(kTableJournal, *entryHolder));
  entryHolder->SetIndexNumber(0);
  entryHolder->SetFieldValue("DebKonto", std::string("1000"));
  ASSERT_EQ(entryHolder->GetGreaterOrEqual(btrieve::op::kBiasSingleNoWait), 0);
  ASSERT_EQ(entryHolder->FieldText("DebKonto"), "1000");

  const masterdata::TurnoverResult result = Run({MessageAnswer::Yes, MessageAnswer::Yes});
  ASSERT_EQ(result.failures.size(), 2u);
  EXPECT_EQ(messages_->Messages().back().text,
            "Abgleich beendet!\r\rDie Umsätze folgender Kunden konnten nicht gespeichert "
            "werden:\r1000 (84)\r10003 (84)");
  holder.reset();
  entryHolder.reset();
  EXPECT_EQ(Turnover("D", "10003", false), kUntouched);
  EXPECT_EQ(Turnover("D", "10002", false), kZero);
  EXPECT_EQ(Turnover("D", "10001", false), Months({{3, 100.25}}, 100.25));
  std::vector<std::string> marks = kMarked;
  marks[5] = "1000:0";
  EXPECT_EQ(Marks(), marks);
}

// The journal on the customer view's own client, so that a customer's entries and its record are
// written in one engine transaction: a customer record that cannot be written leaves its entries
// marked all the same.
TEST_F(TurnoverTest, EntriesStayMarkedWhenTheCustomerCannotBeWritten) {
  ASSERT_TRUE(kLockWait);
  journal_->SetDatabase(&TBTRVDatabase::DefaultDatabase());
  journal_->Open();
  ASSERT_TRUE(journal_->Active());
  auto holder = View("DEB_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableCustomer, *holder));
  holder->SetFieldValue("KZ", std::string("D"));
  holder->SetFieldValue("Konto", std::string("10001"));
  holder->SetFieldValue("Extension", int64_t(0));
  ASSERT_EQ(holder->GetEqual(btrieve::op::kBiasSingleNoWait), 0);

  const masterdata::TurnoverResult result = Run({MessageAnswer::Yes, MessageAnswer::No});
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].account, "10001");
  EXPECT_EQ(result.failures[0].status, 84);
  holder.reset();
  EXPECT_EQ(Turnover("D", "10001", false), kUntouched);
  EXPECT_EQ(Turnover("D", "1000", false), Months({{1, 20.0}}, 20.0));
  EXPECT_EQ(Marks(), kMarked);
}

}  // namespace
