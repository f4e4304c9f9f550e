// The contract of gaeb::TAwardExchange as the exchange windows use it, a typed test suite that
// every implementation runs: instantiate it with a Files type (an AwardContractFiles made from
// the fixture's service object, data module and data directory):
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Mine, AwardExchangeContract, MyAwardFiles);
//
// The price import runs the GAEB 90 reader in award mode over the implementation: the five key
// forms of a price record's OZ, zeros as blanks, prices of positions the award lacks named in the
// hint window, nothing written but the bidder's price lines, and ImportResult per outcome. The
// export side (81, 83, 86) adds its cases in its own suite over the same Files.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "Gaeb90Lines.h"
#include "GaebFixture.h"
#include "gaeb/core/AwardExchange.h"
#include "gaeb/core/gaeb90/Gaeb90Reader.h"

class TDM_Btrieve;

namespace gaeb_test {

// What the suite needs of an implementation's files besides the interface itself.
class AwardContractFiles {
 public:
  virtual ~AwardContractFiles() = default;
  virtual gaeb::TAwardExchange& Exchange() = 0;
  virtual void AddHead(const gaeb::AwardHead& head) = 0;
  // Appends a position to the chain of award ausNr (its head's ErstePos/LetztePos follow);
  // answers its record position.
  virtual uint32_t AddPosition(const QString& ausNr, const gaeb::AwardPosition& position) = 0;
  virtual void AddBidderLine(const gaeb::BidderLine& line) = 0;
  // Every bidder line as stored, in key order.
  virtual std::vector<gaeb::BidderLine> BidderLines() = 0;
  // Record counts of the heads, positions and bidder lines.
  virtual std::vector<int> Counts() = 0;
  // The result the last close handed over; none before.
  virtual std::optional<uint8_t> ClosedWith() = 0;
};

// Records the lookups and writes on the way to the implementation.
class AwardSpy : public gaeb::TAwardExchange {
 public:
  explicit AwardSpy(gaeb::TAwardExchange& inner) : inner_(inner) {}
  std::optional<gaeb::AwardHead> FindHead(const QString& ausNr) override {
    return inner_.FindHead(ausNr);
  }
  int16_t WalkPositions(uint32_t first,
                        const std::function<bool(const gaeb::AwardPosition&)>& visit) override {
    return inner_.WalkPositions(first, visit);
  }
  std::optional<gaeb::BidderLine> FindBidderLine(const gaeb::BidderLineKey& key) override {
    lookups.push_back(key);
    return inner_.FindBidderLine(key);
  }
  int16_t WriteBidderPrices(const gaeb::BidderLine& line) override {
    ++writes;
    return failWrites ? int16_t(84) : inner_.WriteBidderPrices(line);
  }
  void Closed(uint8_t importResult) override { inner_.Closed(importResult); }

  std::vector<gaeb::BidderLineKey> lookups;
  int writes = 0;
  bool failWrites = false;

 private:
  gaeb::TAwardExchange& inner_;
};

template <class Files>
class AwardExchangeContract : public GaebFixture {
 protected:
  static inline const QString kAward = QStringLiteral("A-2026-01");
  static inline const QString kBidder = QStringLiteral("70001");

  void SetUp() override {
    GaebFixture::SetUp();
    files_ = std::make_unique<Files>(controll_, dm_, DataPath());
    gaeb::AwardHead head;
    head.ausNr = kAward;
    head.kommNr = QStringLiteral("P100");
    head.name1 = QStringLiteral("Elektro Süd");
    files_->AddHead(head);
  }
  void TearDown() override {
    files_.reset();
    GaebFixture::TearDown();
  }

  gaeb::BidderLine Line(const QString& lot, const QString& title, const QString& pos,
                        double menge = 2) {
    gaeb::BidderLine line;
    line.key = {kBidder, kAward, QStringLiteral("P"), lot, title, pos};
    line.kommNr = QStringLiteral("P100");
    line.menge = menge;
    line.einheit = QStringLiteral("St");
    line.lohn = 9;  // a price import clears the cost kinds
    return line;
  }

  // A bidder's D84 of price records (OZ, unit price, total), or without its end record.
  static QByteArray D84(const std::vector<std::array<QString, 3>>& prices, bool end = true,
                        const QString& kind = QStringLiteral("84")) {
    Gaeb90Lines f;
    f.Header(kind, QStringLiteral("1122PPPPI"));
    for (const auto& [oz, unit, total] : prices) {
      f.Position(oz, QStringLiteral("00000002000"), QStringLiteral("St"));
      f.Price(oz, unit, total);
    }
    if (end) f.End();
    return f.Bytes();
  }

  // The price import of the window in award mode over the files.
  uint8_t Import(const QByteArray& file, bool zerosAsBlanks = false, bool failWrites = false) {
    spy_ = std::make_unique<AwardSpy>(files_->Exchange());
    spy_->failWrites = failWrites;
    state_ = {};
    state_.AwardMode = true;
    state_.DataKind = gaeb::kAwardPriceImport;
    state_.AwardNumber = kAward;
    state_.BidderAccount = kBidder;
    state_.ProjectNo = kAward.left(10);
    gaeb::gaeb90::ReaderOptions options;
    options.nullenLeerzeichen = zerosAsBlanks;
    gaeb::gaeb90::TGaeb90Reader reader(state_, tables_, surface_, options, {},
                                       {RemoveProject(), spy_.get()});
    reader.Read(file);
    spy_->Closed(state_.ImportResult);
    return state_.ImportResult;
  }

  std::vector<int32_t> ProjectFiles() {
    return {tables_.fkt.RecordCount(), tables_.pos.RecordCount(), tables_.ptx.RecordCount()};
  }

  std::unique_ptr<AwardContractFiles> files_;
  std::unique_ptr<AwardSpy> spy_;
};

TYPED_TEST_SUITE_P(AwardExchangeContract);

// Each of the five forms of a price record's key finds a line stored under it; 01020010 of the
// mask 1122PPPPI is the award position 01.02.0010.
TYPED_TEST_P(AwardExchangeContract, EachKeyFormFindsItsLine) {
  struct Form {
    const char* name;
    QString title, pos;
  };
  const Form forms[] = {
      {"1: plain title, OZ left-justified", QStringLiteral("      0102"),
       QStringLiteral("01020010  ")},
      {"2, 3: plain title and position key", QStringLiteral("      0102"),
       QStringLiteral("  01020010")},
      {"4, 5: dotted title and position key", QStringLiteral("01.02     "),
       QStringLiteral("01.02.0010")},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    this->files_ = std::make_unique<TypeParam>(
        this->controll_, this->dm_, this->DataPath() + QStringLiteral("%1/").arg(&f - forms));
    gaeb::AwardHead head;
    head.ausNr = this->kAward;
    this->files_->AddHead(head);
    this->files_->AddBidderLine(this->Line(QStringLiteral("01"), f.title, f.pos));
    this->surface_ = {};
    EXPECT_EQ(this->Import(this->D84({{QStringLiteral("01020010 "), QStringLiteral("0000001250"),
                                       QStringLiteral("000000002500")}})),
              gaeb::kResultDone);
    const auto lines = this->files_->BidderLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].ep, 12.5);
    EXPECT_DOUBLE_EQ(lines[0].gesamt, 25);
    EXPECT_DOUBLE_EQ(lines[0].lohn, 0);
    EXPECT_DOUBLE_EQ(lines[0].menge, 2);
    EXPECT_EQ(lines[0].einheit, QStringLiteral("St"));
    EXPECT_TRUE(this->surface_.hints.isEmpty()) << this->surface_.hints.join("\n").toStdString();
    EXPECT_EQ(this->files_->ClosedWith(), std::optional<uint8_t>(gaeb::kResultDone));
  }
}

TYPED_TEST_P(AwardExchangeContract, ZerosAsBlanksLookUpTheLotWithABlank) {
  this->files_->AddBidderLine(
      this->Line(QStringLiteral(" 1"), QStringLiteral("1. 2"), QStringLiteral("1. 2.  10")));
  EXPECT_EQ(this->Import(this->D84({{QStringLiteral("01020010 "), QStringLiteral("0000000500"),
                                     QStringLiteral("000000001000")}}),
                         true),
            gaeb::kResultDone);
  ASSERT_FALSE(this->spy_->lookups.empty());
  EXPECT_EQ(this->spy_->lookups.front().losNr, QStringLiteral(" 1"));
  EXPECT_EQ(this->files_->BidderLines().at(0).ep, 5);
}

// A price of a position the award lacks is named; the other prices are taken; nothing but price
// lines is written, no project, chain or text record, no head or position of the award.
TYPED_TEST_P(AwardExchangeContract, OnlyPriceLinesOfTheAwardAreWritten) {
  this->files_->AddBidderLine(
      this->Line(QStringLiteral("01"), QStringLiteral("01.02"), QStringLiteral("01.02.0010")));
  this->files_->AddBidderLine(
      this->Line(QStringLiteral("01"), QStringLiteral("01.02"), QStringLiteral("01.02.0030"), 4));
  const auto counts = this->files_->Counts();
  const auto project = this->ProjectFiles();
  EXPECT_EQ(this->Import(this->D84({{QStringLiteral("01020010 "), QStringLiteral("0000000100"),
                                     QStringLiteral("000000000200")},
                                    {QStringLiteral("01020020 "), QStringLiteral("0000000100"),
                                     QStringLiteral("000000000100")},
                                    {QStringLiteral("01020030 "), QStringLiteral("0000000000"),
                                     QStringLiteral("000000001000")}})),
            gaeb::kResultDone);
  EXPECT_EQ(
      this->surface_.hints,
      QStringList{QStringLiteral("Position nicht in Ausschreibung, L:01 T:01.02 P:01.02.0020")});
  EXPECT_EQ(this->spy_->writes, 2);
  EXPECT_EQ(this->files_->Counts(), counts);
  EXPECT_EQ(this->ProjectFiles(), project);
  EXPECT_TRUE(this->surface_.nodes.empty());
  EXPECT_TRUE(
      this->surface_.messages.contains(QStringLiteral("I:Übernahme in Ausschreibung beendet!")));
  const auto lines = this->files_->BidderLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_DOUBLE_EQ(lines[0].ep, 1);
  EXPECT_DOUBLE_EQ(lines[1].gesamt, 10);
}

TYPED_TEST_P(AwardExchangeContract, ImportResultPerOutcome) {
  const std::array<QString, 3> price = {QStringLiteral("01020010 "), QStringLiteral("0000000100"),
                                        QStringLiteral("000000000200")};
  this->files_->AddBidderLine(
      this->Line(QStringLiteral("01"), QStringLiteral("01.02"), QStringLiteral("01.02.0010")));
  struct Case {
    const char* name;
    QByteArray file;
    bool refuse = false;
    bool failWrite = false;
    uint8_t result;
  };
  const Case cases[] = {
      {"done", this->D84({price}), false, false, gaeb::kResultDone},
      {"no end record", this->D84({price}, false), false, false, gaeb::kResultFailed},
      {"wrong data kind", this->D84({price}, true, QStringLiteral("85")), false, false,
       gaeb::kResultFailed},
      {"take-over refused", this->D84({price}), true, false, gaeb::kResultNone},
      {"price line not stored", this->D84({price}), false, true, gaeb::kResultFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    this->surface_ = {};
    if (c.refuse) this->surface_.answers[QStringLiteral("GAEB - Daten übernehmen!?")] = false;
    EXPECT_EQ(this->Import(c.file, false, c.failWrite), c.result);
    EXPECT_EQ(this->files_->ClosedWith(), std::optional<uint8_t>(c.result));
  }
}

REGISTER_TYPED_TEST_SUITE_P(AwardExchangeContract, EachKeyFormFindsItsLine,
                            ZerosAsBlanksLookUpTheLotWithABlank, OnlyPriceLinesOfTheAwardAreWritten,
                            ImportResultPerOutcome);

}  // namespace gaeb_test
