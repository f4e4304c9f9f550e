// A tender "A'1" (its number holds a quote, so every filter must take it as data) over a project
// chain, with the bidders (FVA) and price lines (FVL) beside the award tables: bidders added
// straight into FVA, price lines set by their running number, rows of the tender changed in place.
#pragma once

#include <memory>
#include <vector>

#include "awards/core/Comparison.h"
#include "awards/tests/core/AwardFixture.h"

namespace awards_test {

class PriceTest : public AwardTest {
 protected:
  void SetUp() override {
    AwardTest::SetUp();
    bidders_ = OpenTable(kTableFva, "FVA_Table", "WR_FVA_1.DAT");
    lines_ = OpenTable(kTableFvl, "FVL_Table", "WR_FVL_1.DAT");
    comparison_ = std::make_unique<awards::Comparison>(
        awards::ComparisonTables{heads_.get(), positionLookup_.get(), bidders_.get(), lines_.get()},
        awards::ComparisonHooks{[this](const QString& t) { errors_ << t; }, {}, {}, {}});
  }

  // The tender of the project's entries; rows_ its rows in chain order.
  void MakeTender(const std::vector<uint32_t>& entries, int calcLevel = 1) {
    NewTender(QString::fromUtf8(kTender));
    Answers answers;
    ASSERT_TRUE(tender_->TakeOver(entries, answers, calcLevel));
    rows_.clear();
    for (const awards::TenderRow& r : tender_->ReadRows().rows) rows_.push_back(r.selbst);
  }

  void SetRow(uint32_t selbst, const std::vector<std::pair<const char*, double>>& values) {
    ASSERT_TRUE(positions_->GetDirect(selbst));
    positions_->Edit();
    for (const auto& [field, value] : values)
      if (std::string(field) == "StatDr" || std::string(field) == "NAECHST")
        awards::SetInteger(*positions_, field, int32_t(value));
      else
        awards::SetReal(*positions_, field, value);
    positions_->Post();
  }

  void AddBidder(const QString& account, const QString& tender = QString::fromUtf8(kTender)) {
    bidders_->SetFiltered(false);
    bidders_->Append();
    awards::SetText(*bidders_, "AusNr", tender);
    awards::SetText(*bidders_, "LKonto", account);
    awards::SetText(*bidders_, "Name1", account + QStringLiteral(" GmbH"));
    awards::SetText(*bidders_, "Ort", QStringLiteral("Musterstadt"));
    bidders_->Post();
  }

  // Loads the tender and writes its price lines.
  void Rebuild() {
    comparison_->SetTender(QString::fromUtf8(kTender));
    comparison_->UpdateOwnTotals();
    comparison_->RebuildComparison();
  }

  // The bidder's price line of tender row i, current in lines_.
  void FindLine(const QString& account, int i) {
    lines_->SetFiltered(false);
    lines_->SetIndexName("2");
    ASSERT_TRUE(lines_->FindKey({account.toStdString(), std::string(kTender), int64_t(i + 1)}))
        << account.toStdString() << i;
  }
  void SetLine(const QString& account, int i, const char* field, double value) {
    FindLine(account, i);
    lines_->Edit();
    awards::SetReal(*lines_, field, value);
    lines_->Post();
    comparison_->MarkStale();
  }
  double Bidder(const QString& account, const char* field) {
    bidders_->SetFiltered(false);
    bidders_->SetIndexName("0");
    EXPECT_TRUE(bidders_->FindKey({std::string(kTender), account.toStdString()}));
    return awards::Real(*bidders_, field);
  }

  static constexpr char kTender[] = "A'1";
  std::unique_ptr<TBTRVTable> bidders_, lines_;
  std::unique_ptr<awards::Comparison> comparison_;
  std::vector<uint32_t> rows_;
  QStringList errors_;
};

}  // namespace awards_test
