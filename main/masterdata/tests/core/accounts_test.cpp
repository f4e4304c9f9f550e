// Account proposal and range check: the proposal over real address files through the engine
// lookup, the full customer range and failing reads over a lookup of the test's own.
#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "DataDirFixture.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/core/AccountNumbers.h"

namespace {

using masterdata::AccountLookup;
using masterdata::AccountProposal;
using masterdata::AddressKind;
using masterdata::ProposeAccountNumber;
using O = AccountProposal::Outcome;

class AccountsTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    view_ = View("DEB_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableCustomer, *view_)) << AllMessages().toStdString();
  }

  void Add(char kind, const std::vector<std::string>& accounts) {
    for (const std::string& account : accounts) {
      view_->Clear();
      view_->SetFieldValue("KZ", std::string(1, kind));
      view_->SetFieldValue("Konto", account);
      view_->SetFieldValue("Extension", int64_t(0));
      ASSERT_EQ(view_->Insert(), 0) << kind << account;
    }
  }

  AccountProposal Propose(AddressKind kind, QStringList* captions = nullptr) {
    masterdata::TAddressAccountLookup lookup(*view_);
    return ProposeAccountNumber(kind, lookup, [captions](const QString& text) {
      if (captions) captions->push_back(text);
    });
  }

  std::unique_ptr<TVAccess> view_;
};

std::vector<std::string> Numbers(int from, int to) {
  std::vector<std::string> numbers;
  for (int n = from; n <= to; ++n) numbers.push_back(std::to_string(n));
  return numbers;
}

struct ProposalCase {
  const char* name;
  AddressKind kind;
  std::map<char, std::vector<std::string>> file;
  O outcome;
  QString account;
};

TEST_F(AccountsTest, ProposesFromTheHighestAccountOfTheKind) {
  const auto D = AddressKind::Customer;
  const auto K = AddressKind::Supplier;
  const auto P = AddressKind::Staff;
  const std::vector<std::string> gap = {"10000", "10001", "10002", "10004", "69999"};
  const ProposalCase cases[] = {
      {"customers 10000 to 10004", D, {{'D', Numbers(10000, 10004)}}, O::Proposed, "10005"},
      {"no customer, staff on file", D, {{'P', {"1"}}}, O::Proposed, "10000"},
      {"69999 taken, gap at 10003", D, {{'D', gap}}, O::Proposed, "10003"},
      {"highest customer below the range", D, {{'D', {"10004", "5000"}}}, O::NoNumber, ""},
      {"highest customer no number", D, {{'D', {"10000", "1x"}}}, O::NotANumber, ""},
      {"suppliers 70000 to 70002", K, {{'K', Numbers(70000, 70002)}}, O::Proposed, "70003"},
      {"no supplier, customers on file", K, {{'D', {"10000"}}}, O::Proposed, "70000"},
      {"99999 taken", K, {{'K', {"70000", "99999"}}}, O::Proposed, "70001"},
      {"no staff", P, {{'D', {"10000"}}}, O::Proposed, "1000"},
      {"staff 1 to 5", P, {{'P', Numbers(1, 5)}}, O::Proposed, "6"},
      {"staff 9999 taken", P, {{'P', {"1000", "1001", "9999"}}}, O::Proposed, "1002"},
      {"staff 5 and 1000, textual order", P, {{'P', {"5", "1000"}}}, O::Proposed, "6"},
  };
  for (const ProposalCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(view_->Close(), 0);
    ASSERT_TRUE(controll_.ResetTableFile(kTableCustomer, "ADR", *view_));
    ASSERT_TRUE(controll_.OpenTable(kTableCustomer, *view_));
    for (const auto& [kind, accounts] : c.file) Add(kind, accounts);
    const AccountProposal proposal = Propose(c.kind);
    EXPECT_EQ(proposal.outcome, c.outcome);
    EXPECT_EQ(proposal.account, c.account);
  }
}

TEST_F(AccountsTest, GapSearchShowsEachNumberInTheCaption) {
  Add('D', {"10000", "10001", "69999"});
  Add('P', {"1000", "9999"});
  QStringList captions;
  EXPECT_EQ(Propose(AddressKind::Customer, &captions).account, "10002");
  EXPECT_EQ(captions, QStringList({" (suche freie Kundennummer... 10000)",
                                   " (suche freie Kundennummer... 10001)",
                                   " (suche freie Kundennummer... 10002)"}));
  captions.clear();
  EXPECT_EQ(Propose(AddressKind::Staff, &captions).account, "1001");
  EXPECT_EQ(captions.value(0), " (suche freie Personalnummer... 1000)");
  captions.clear();
  Add('K', {"99999"});
  EXPECT_EQ(Propose(AddressKind::Supplier, &captions).account, "70000");
  EXPECT_EQ(captions, QStringList({" (suche freie Lieferantennummer... 70000)"}));
}

TEST_F(AccountsTest, EngineFailureDuringTheSearchIsNoNumber) {
  Add('D', {"10000", "69999"});
  int reads = 0;
  controll_test::EngineTap tap([&](uint16_t op, const char*) -> std::optional<int16_t> {
    if (op == btrieve::op::kGetEqual && ++reads == 2) return btrieve::status::kIoError;
    return std::nullopt;
  });
  const AccountProposal proposal = Propose(AddressKind::Customer);
  EXPECT_EQ(proposal.outcome, O::ReadFailed);
  EXPECT_EQ(proposal.status, btrieve::status::kIoError);
  EXPECT_EQ(proposal.account, "");
}

// Every customer number taken, without 60,000 records on file.
class FullRange : public AccountLookup {
 public:
  int16_t AtOrBelow(char kind, const std::string& limit, char& foundKind,
                    std::string& foundAccount) override {
    if (atOrBelowStatus != 0) return atOrBelowStatus;
    foundKind = kind;
    foundAccount = limit;
    return 0;
  }
  int16_t Exists(char, const std::string& account) override {
    ++asked;
    highestAsked = std::max(highestAsked, std::stol(account));
    return highestAsked == failAt ? 2 : 0;
  }
  int16_t atOrBelowStatus = 0;
  long failAt = -1;
  int asked = 0;
  long highestAsked = 0;
};

TEST(AccountProposal, FullRangeGivesNoNumberAndStopsAtTheLimit) {
  FullRange lookup;
  int steps = 0;
  const AccountProposal proposal =
      ProposeAccountNumber(AddressKind::Customer, lookup, [&](const QString&) { ++steps; });
  EXPECT_EQ(proposal.outcome, O::NoNumber);
  EXPECT_EQ(proposal.account, "");
  EXPECT_EQ(proposal.Message(), "2 Automatische Nummernvergabe nicht möglich!");
  EXPECT_EQ(lookup.highestAsked, 69999);
  EXPECT_EQ(lookup.asked, 60000);
  EXPECT_EQ(steps, 60000);
}

TEST(AccountProposal, FailedReadIsReportedWithItsStatus) {
  FullRange onFirstRead;
  onFirstRead.atOrBelowStatus = btrieve::status::kFileNotOpen;
  FullRange duringSearch;
  duringSearch.failAt = 10003;
  for (FullRange* lookup : {&onFirstRead, &duringSearch}) {
    const AccountProposal proposal = ProposeAccountNumber(AddressKind::Customer, *lookup);
    EXPECT_FALSE(proposal.IsProposed());
    EXPECT_EQ(proposal.account, "");
    EXPECT_NE(proposal.Message(), "");
  }
  EXPECT_EQ(ProposeAccountNumber(AddressKind::Customer, onFirstRead).status, 3);
  EXPECT_EQ(ProposeAccountNumber(AddressKind::Customer, duringSearch).status, 2);
  EXPECT_EQ(duringSearch.highestAsked, 10003);
}

TEST(AccountProposal, MessagesOfTheOutcomes) {
  EXPECT_EQ((AccountProposal{O::Proposed, "10005", 0}.Message()), "");
  EXPECT_EQ((AccountProposal{O::NotANumber, {}, 0}.Message()),
            "1 Automatische Nummernvergabe nicht möglich!");
  EXPECT_EQ((AccountProposal{O::ReadFailed, {}, 2}.Message()),
            "Automatische Nummernvergabe nicht möglich!\rStatus: 2");
}

TEST(AccountRange, TypedAccountsAgainstTheirKindsRange) {
  const QString debitoren = "Nummernkreis Debitoren\rvon 10000 bis 69999!";
  const QString kreditoren = "Nummernkreis Kreditoren\rvon 70000 bis 99999!";
  const QString personal = "Nummernkreis Personal\rvon 0000 bis 9999!";
  const struct {
    AddressKind kind;
    QString typed;
    QString message;
  } cases[] = {
      {AddressKind::Customer, "10000", ""},
      {AddressKind::Customer, " 69999 ", ""},
      {AddressKind::Customer, "9999", debitoren},
      {AddressKind::Customer, "70000", debitoren},
      {AddressKind::Customer, "1x000", debitoren},
      {AddressKind::Supplier, "70000", ""},
      {AddressKind::Supplier, "99999", ""},
      {AddressKind::Supplier, "69999", kreditoren},
      {AddressKind::Supplier, "100000", kreditoren},
      {AddressKind::Staff, "0", ""},
      {AddressKind::Staff, "9999", ""},
      {AddressKind::Staff, "10000", personal},
      {AddressKind::Staff, "abc", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    EXPECT_EQ(masterdata::AccountRangeMessage(c.kind, c.typed), c.message);
  }
}

}  // namespace
