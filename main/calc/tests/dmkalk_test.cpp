// The background calculation on chains written through the real engine: the loading pass (rows in
// chain order, lot, title and title-group sums, the current row, a chain of another project), the
// pricing of fixed-price and percentage rows, the totals against a serial recomputation with the
// position engine, FindRow and indexes outside the list, CalcRow and WriteRow, start requests
// while the totals pass runs, and destroying the module while a pass runs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <map>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "calc/tests/DMKalkFixture.h"

namespace {

using dmkalk_test::Costs;
using dmkalk_test::DMKalkFixture;
using dmkalk_test::Event;
using dmkalk_test::F;
using dmkalk_test::Fields;
using dmkalk_test::Lot;
using dmkalk_test::Pos;
using dmkalk_test::Rec;
using dmkalk_test::Title;
using dmkalk_test::With;

constexpr double kEps = 1e-9;

// Two lots; lot 01 with titles 1 (positions 1, 2 and an invoice line between them) and 2
// (position 3), lot 02 with title 3 (position 4). Level 1 prices:
//   1: wage 10, material 20, factors 1.2, 2 pieces  -> 12 + 24 = 36, total 72
//   2: material 5, factor 1.5, 4 pieces             -> 7.5, total 30
//   3: wage 100, factor 1, 1 piece                  -> 100, total 100
//   4: outside service 50, factor 2, 3 pieces       -> 100, total 300
std::vector<Rec> TwoLots() {
  return {
      Lot("01", "Rohbau"),
      Title("01", "1", "Erdarbeiten"),
      Pos("01", "1", "1", Costs(1, {10, 20}, 1.2, 2)),
      {'X', "01", "1", "1a"},
      Pos("01", "1", "2", Costs(1, {0, 5}, 1.5, 4)),
      Title("01", "2", "Mauerwerk"),
      Pos("01", "2", "3", Costs(1, {100}, 1, 1)),
      Lot("02", "Ausbau"),
      Title("02", "3", "Putz"),
      Pos("02", "3", "4", Costs(1, {0, 0, 50}, 2, 3)),
  };
}

TEST_F(DMKalkFixture, LoadsTheChainInOrderWithLotAndTitleSums) {
  const std::vector<uint32_t> at = WriteChain(TwoLots());
  Load(1, at[0], at[4]);  // the cursor stands on position 2

  // The invoice line is no row.
  ASSERT_EQ(kalk_->RowCount(), 9);
  EXPECT_EQ(kalk_->LastIndex(), 8);
  EXPECT_TRUE(kalk_->Loaded());
  const std::string kinds = "LTPPTPLTP";
  const std::vector<uint32_t> satz = {at[0], at[1], at[2], at[4], at[5],
                                      at[6], at[7], at[8], at[9]};
  for (int i = 0; i < 9; ++i) {
    const calc::TKalkZeile r = Row(i);
    EXPECT_EQ(r.Art, kinds[size_t(i)]) << i;
    EXPECT_EQ(uint32_t(r.Satz), satz[size_t(i)]) << i;
  }
  EXPECT_EQ(Row(0).Bez, "Rohbau");
  EXPECT_EQ(Row(1).Bez, "Erdarbeiten");
  EXPECT_EQ(Row(8).LosNr.trimmed(), "02");
  EXPECT_EQ(Row(8).PosNr.trimmed(), "4");

  const calc::TKalkZeile p1 = Row(2);
  EXPECT_NEAR(p1.Wert[1][1], 12, kEps);
  EXPECT_NEAR(p1.Wert[2][1], 24, kEps);
  EXPECT_NEAR(p1.Preis[1], 36, kEps);
  EXPECT_NEAR(p1.Gesamt, 72, kEps);
  EXPECT_NEAR(p1.EPreis, 30, kEps);

  const calc::TKalkZeile lot1 = Row(0);
  EXPECT_NEAR(lot1.Netto[1][1], 10 * 2 + 100, kEps);
  EXPECT_NEAR(lot1.Netto[2][1], 20 * 2 + 5 * 4, kEps);
  EXPECT_NEAR(lot1.Wert[1][1], 12 * 2 + 100, kEps);
  EXPECT_NEAR(lot1.Wert[2][1], 24 * 2 + 7.5 * 4, kEps);
  EXPECT_NEAR(lot1.Faktor[1][1], 1.03333, kEps);  // 124 / 120 to five decimals
  EXPECT_NEAR(lot1.Faktor[2][1], 1.3, kEps);
  EXPECT_NEAR(lot1.Preis[1], 36 + 7.5 + 100, kEps);
  EXPECT_NEAR(lot1.EPreis, 30 + 5 + 100, kEps);
  EXPECT_NEAR(lot1.Gesamt, 72 + 30 + 100, kEps);
  EXPECT_NEAR(Row(1).Gesamt, 72 + 30, kEps);
  EXPECT_NEAR(Row(1).Wert[2][1], 78, kEps);
  EXPECT_NEAR(Row(4).Gesamt, 100, kEps);
  EXPECT_NEAR(Row(6).Gesamt, 300, kEps);
  EXPECT_NEAR(Row(6).Faktor[3][1], 2, kEps);
  EXPECT_NEAR(Row(7).Gesamt, 300, kEps);

  // The current position is announced once; the loading pass reports its rows with count 0 and
  // ends with 0, 0 before LoadDone; the totals pass follows and ends with 0, 0 and TotalsDone.
  EXPECT_EQ(Count('C'), 1);
  EXPECT_EQ(Count('L'), 1);
  EXPECT_EQ(Count('T'), 1);
  EXPECT_EQ(kalk_->CurrentIndex(), 3);
  size_t loaded = 0;
  for (size_t i = 0; i < events_.size(); ++i) {
    const Event& e = events_[i];
    if (e.kind == 'C') {
      EXPECT_EQ(e.a, 3);
    }
    if (e.kind == 'L') loaded = i;
    if (e.kind == 'P' && loaded == 0) {
      EXPECT_EQ(e.a, 0);
    }
  }
  ASSERT_GE(loaded, 1u);
  EXPECT_EQ(events_[loaded - 1].kind, 'P');
  EXPECT_EQ(events_[loaded - 1].a, 0);
  EXPECT_EQ(events_[loaded - 1].b, 0);
  ASSERT_GE(events_.size(), 2u);
  EXPECT_EQ(events_.back().kind, 'T');
  EXPECT_EQ(events_[events_.size() - 2].kind, 'P');
  EXPECT_EQ(events_[events_.size() - 2].a, 0);

  const calc::TKalkTotals t = kalk_->Totals();
  EXPECT_NEAR(t.Kosten[1][1], 120, kEps);
  EXPECT_NEAR(t.Kosten[2][1], 60, kEps);
  EXPECT_NEAR(t.Kosten[3][1], 150, kEps);
  EXPECT_NEAR(t.Verkauf[3][1], 300, kEps);
  EXPECT_NEAR(t.Spanne[3][1], 150, kEps);
  // No VAT key: the rate of key 1, 19 %.
  EXPECT_NEAR(t.Mwst[1], 0.19 * 330, 1e-6);
  EXPECT_NEAR(t.Mwst[3], 0.19 * (124 + 78 + 300), 1e-6);
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(DMKalkFixture, TitleGroupsFromTheTitleDepth) {
  struct Case {
    const char* gaebOs;
    int depth;
    double group;  // the total of title 01
  };
  const Case cases[] = {
      {"", 1, 10},          // no groups: 01 has its own position only
      {"2", 2, 10},         //
      {"123", 3, 10 + 20},  // 01 groups 01.1; its own position counts once
      {"3 4", 4, 10 + 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gaebOs);
    SetProject({{"GAEB_OS", std::string(c.gaebOs)}});
    art_ = 0;
    const std::vector<uint32_t> at = WriteChain({
        Title("01", "01", "Gruppe"),
        Pos("01", "01", "1", Costs(1, {10}, 1, 1)),
        Title("01", "01.1", "Untertitel"),
        Pos("01", "01.1", "2", Costs(1, {20}, 1, 1)),
        Title("01", "02", "Zweite Gruppe"),
        Pos("01", "02", "3", Costs(1, {40}, 1, 1)),
    });
    Load(1, at[0]);
    EXPECT_EQ(kalk_->TitleDepth(), c.depth);
    EXPECT_NEAR(Row(0).Gesamt, c.group, kEps);
    EXPECT_NEAR(Row(2).Gesamt, 20, kEps);
    EXPECT_NEAR(Row(4).Gesamt, 40, kEps);
    // The totals pass counts every position once.
    EXPECT_NEAR(kalk_->Totals().Verkauf[1][1], 70, kEps);
    kalk_.reset();
    for (uint32_t p : at) {
      pos_->SetPosition(p);
      ASSERT_EQ(pos_->GetDirect(), 0);
      ASSERT_EQ(pos_->Delete(), 0);
    }
  }
}

TEST_F(DMKalkFixture, TheTotalsPassSumsTheCountedPositionsAfresh) {
  const std::vector<uint32_t> at = WriteChain({
      Title("01", "1", "Gezählt"),
      Pos("01", "1", "1", With(Costs(1, {10}, 1, 2), {{"ZEIT12", 30.0}})),
      Pos("01", "1", "2", With(Costs(1, {50}, 1, 1), {{"STATDR", int64_t(3)}})),
      Title("01", "2", "Nur Nachtrag"),
      Pos("01", "2", "3", With(Costs(1, {70}, 1, 1), {{"NACHTRAG", std::string("True")}})),
  });
  Load(1, at[0]);
  // Twice more: the sums must not grow with every pass, on any level.
  for (int pass = 0; pass < 2; ++pass) {
    kalk_->StartTotals(false, false);
    WaitIdle();
    const calc::TKalkZeile counted = Row(0);
    EXPECT_NEAR(counted.Gesamt, 20, kEps) << pass;
    EXPECT_NEAR(counted.Netto[1][1], 20, kEps) << pass;
    EXPECT_NEAR(counted.Zeit1[2], 30, kEps) << pass;
    const calc::TKalkZeile supplement = Row(3);
    EXPECT_EQ(supplement.Gesamt, 0) << pass;
    EXPECT_EQ(supplement.Netto[1][1], 0) << pass;
  }
  EXPECT_NEAR(kalk_->Totals().Verkauf[1][1], 20, kEps);
}

TEST_F(DMKalkFixture, AChainThatIsNotTheProjectsGivesNoRows) {
  // The first record belongs to another project; a chain without a first record.
  const std::vector<uint32_t> at = WriteChain({
      {'P', "01", "1", "1", Costs(1, {10}, 1, 1), "0815"},
      Pos("01", "1", "2", Costs(1, {20}, 1, 1)),
  });
  for (const uint32_t start : {at[0], uint32_t(0)}) {
    SCOPED_TRACE(start);
    Load(1, start, at[1]);
    EXPECT_EQ(kalk_->RowCount(), 0);
    EXPECT_EQ(kalk_->LastIndex(), -1);
    EXPECT_EQ(kalk_->CurrentIndex(), -1);
    EXPECT_TRUE(kalk_->Loaded());
    EXPECT_EQ(Count('L'), 1);
    EXPECT_EQ(Count('T'), 1);
    EXPECT_EQ(Count('C'), 0);
    const calc::TKalkTotals t = kalk_->Totals();
    for (int k = 1; k <= 7; ++k)
      for (int l = 1; l <= 3; ++l) {
        EXPECT_EQ(t.Kosten[k][l], 0);
        EXPECT_EQ(t.Verkauf[k][l], 0);
        EXPECT_EQ(t.MitFaktor[k][l], 0);
      }
  }
}

TEST_F(DMKalkFixture, AChainEndsAtALinkBack) {
  std::vector<uint32_t> at = WriteChain({
      Pos("01", "1", "1", Costs(1, {10}, 1, 1)),
      Pos("01", "1", "2", Costs(1, {20}, 1, 1)),
  });
  // The second record leads back to the first.
  ReadAt(at[1]);
  btrv_bytes::StoreLE32(pos_->RecordBuffer() + 9, at[0]);
  ASSERT_EQ(pos_->Update(), 0);
  Load(1, at[0]);
  EXPECT_EQ(kalk_->RowCount(), 2);
  EXPECT_NEAR(kalk_->Totals().Kosten[1][1], 30, kEps);
}

TEST_F(DMKalkFixture, AFixedPriceCountsInKindSix) {
  const std::vector<uint32_t> at = WriteChain({
      Title("01", "1", "Titel"),
      Pos("01", "1", "1",
          With(Costs(1, {40, 30}, 1.5, 2),
               {{"FESTON1", std::string("True")}, {"PREIS1", 150.0}, {"MWST", int64_t(2)}})),
  });
  Load(1, at[0]);
  const calc::TKalkZeile p = Row(1);
  EXPECT_NEAR(p.Preis[1], 150, kEps);
  EXPECT_NEAR(p.Gesamt, 300, kEps);
  EXPECT_NEAR(p.Wert[6][1], 150, kEps);
  EXPECT_NEAR(p.Wert[1][1], 60, kEps);  // the calculated values stay beside the fixed price

  const calc::TKalkTotals t = kalk_->Totals();
  EXPECT_NEAR(t.Kosten[6][1], 140, kEps);
  EXPECT_NEAR(t.MitFaktor[6][1], 300, kEps);
  EXPECT_NEAR(t.Verkauf[6][1], 300, kEps);
  EXPECT_NEAR(t.Spanne[6][1], 160, kEps);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(t.Verkauf[k][1], 0) << k;
  EXPECT_NEAR(t.Mwst[1], 0.07 * 140, 1e-9);  // key 2: 7 %
  EXPECT_NEAR(t.Mwst[2], 0.07 * 300, 1e-9);
  EXPECT_NEAR(t.Mwst[3], 0.07 * 300, 1e-9);

  // The title takes the fixed price as its kind 6 value and the costs, not the values.
  const calc::TKalkZeile title = Row(0);
  EXPECT_NEAR(title.Wert[6][1], 300, kEps);
  EXPECT_NEAR(title.Wert[1][1], 0, kEps);
  EXPECT_NEAR(title.Netto[1][1], 80, kEps);
}

TEST_F(DMKalkFixture, APercentagePositionByItsKindOfBase) {
  struct Case {
    const char* kind;  // VON_BIS_ART
    double priceBase, costBase;
  };
  // Position 1: wage 10, material 20, factors 1.5, 2 pieces (values 15, 30; total 90); position
  // 2: wage 8, material 4, factors 1.25, 3 pieces (10, 5; total 45); a supplement between them.
  const Case cases[] = {
      {"", 135, 60 + 36},                    // the totals
      {"@", 135, 60 + 36},                   //
      {"L", 30 + 30, 20 + 24},               // Round2(Round2(net x factor) x quantity) of the wage
      {"M", 60 + 15, 40 + 12}, {"X", 0, 0},  // an unknown kind of base
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    art_ = 0;
    const std::vector<uint32_t> at = WriteChain({
        Title("01", "1", "Titel"),
        Pos("01", "1", "1", Costs(1, {10, 20}, 1.5, 2)),
        Pos("01", "1", "1b", With(Costs(1, {1000}, 1, 1), {{"NACHTRAG", std::string("True")}})),
        Pos("01", "1", "2", Costs(1, {8, 4}, 1.25, 3)),
        Pos("01", "1", "3",
            {{"EM", std::string("%")},
             {"MENGE01", 5.0},
             {"FESTON1", std::string("True")},
             {"VP_LOSNR", std::string("01")},
             {"VP_TITELNR", std::string("1")},
             {"VP_POSNR", std::string("1")},
             {"BP_LOSNR", std::string("01")},
             {"BP_TITELNR", std::string("1")},
             {"BP_POSNR", std::string("2")},
             {"VON_BIS_ART", std::string(c.kind)}}),
    });
    Load(1, at[0]);
    const calc::TKalkZeile p = Row(4);
    EXPECT_NEAR(p.Preis[1], c.priceBase, kEps);
    EXPECT_NEAR(p.Gesamt, TControllKeys::Round2(0.01 * c.priceBase * 5), kEps);
    EXPECT_NEAR(p.Wert[7][1], 0.01 * c.priceBase * 5, kEps);
    EXPECT_NEAR(p.Netto[7][1], 0.01 * c.costBase * 5, kEps);
    const calc::TKalkTotals t = kalk_->Totals();
    EXPECT_NEAR(t.MitFaktor[7][1], 0.01 * c.priceBase * 5, kEps);
    EXPECT_NEAR(t.Verkauf[7][1], 0.01 * c.priceBase * 5, kEps);
    // The title takes the percentage amount, not the supplement.
    EXPECT_NEAR(Row(0).Wert[7][1], 0.01 * c.priceBase * 5, kEps);
    kalk_.reset();
    for (uint32_t position : at) {
      pos_->SetPosition(position);
      ASSERT_EQ(pos_->GetDirect(), 0);
      ASSERT_EQ(pos_->Delete(), 0);
    }
  }
}

TEST_F(DMKalkFixture, FindRowAndIndexesOutsideTheList) {
  const std::vector<uint32_t> at = WriteChain(TwoLots());
  Load(1, at[0]);
  struct Case {
    char kind;
    const char *losNr, *titelNr, *posNr;
    int expected;
  };
  const Case cases[] = {
      {'L', "02", "", "", 6},   {'L', "03", "", "", 0},   {'T', "01", "2", "", 4},
      {'T', "01", "", "", 1},   {'T', "02", "9", "", 0},  {'P', "01", "", "3", 5},
      {'P', "02", "3", "4", 8}, {'P', "01", "1", "4", 0}, {'P', "01", "", "", 2},
  };
  for (const Case& c : cases) {
    calc::TKalkZeile key;
    key.LosNr = QString::fromLatin1(c.losNr);
    key.TitelNr = QString::fromLatin1(c.titelNr);
    key.PosNr = QString::fromLatin1(c.posNr);
    EXPECT_EQ(kalk_->FindRow(c.kind, key), c.expected)
        << c.kind << " " << c.losNr << "/" << c.titelNr << "/" << c.posNr;
  }

  const calc::TKalkZeile before = Row(8);
  calc::TKalkZeile row = before;
  row.Gesamt = 1;
  const int n = kalk_->RowCount();
  messages_->Clear();
  EXPECT_FALSE(kalk_->GetRow(-1, row));
  EXPECT_FALSE(kalk_->GetRow(n, row));
  EXPECT_FALSE(kalk_->SetRow(n, row));
  EXPECT_FALSE(kalk_->SetRow(-1, row));
  kalk_->WriteRow(n);
  kalk_->CalcRow(row, n, true);
  ASSERT_EQ(messages_->Messages().size(), 6u);
  for (const auto& m : messages_->Messages()) {
    EXPECT_EQ(m.kind, MessageKind::Information);
    EXPECT_EQ(m.caption, "Information");
    EXPECT_EQ(m.text, "Index außerhalb des zulässigen Bereichs.");
  }
  EXPECT_EQ(row.Gesamt, 1);  // nothing copied out
  EXPECT_EQ(kalk_->RowCount(), n);
  EXPECT_TRUE(Row(8) == before);
  EXPECT_FALSE(kalk_->TotalsRunning());
}

TEST_F(DMKalkFixture, RowsAddedWithoutAProjectAreTotalledAsTheyAre) {
  Make();
  calc::TKalkZeile lot;
  lot.Art = 'L';
  lot.LosNr = "01";
  calc::TKalkZeile pos;
  pos.Art = 'P';
  pos.LosNr = "01";
  pos.Menge = 2;
  pos.Netto[2][1] = 10;
  pos.Faktor[2][1] = 1.5;
  EXPECT_EQ(kalk_->AddRow(lot), 0);
  EXPECT_EQ(kalk_->AddRow(pos), 1);
  EXPECT_EQ(kalk_->Multipl(2, 1), 1);
  kalk_->StartTotals(true, true);
  WaitIdle();
  EXPECT_NEAR(Row(1).Gesamt, 30, kEps);
  EXPECT_NEAR(Row(0).Gesamt, 30, kEps);
  EXPECT_NEAR(kalk_->Totals().Verkauf[2][1], 30, kEps);
  EXPECT_NEAR(kalk_->Totals().Kosten[2][1], 20, kEps);
}

// ---- The totals against the position engine

struct Project {
  const char* name;
  int level;
  Fields project;
  std::vector<Rec> chain;
};

std::vector<Project> Projects() {
  const Fields wage1 = {{"STDLOHN1", 40.0}, {"ZEIT11", 90.0}, {"KALKON1", std::string("True")}};
  const Fields wage2 = {{"STDLOHN2", 48.0}, {"ZEIT12", 35.0}, {"KALKON2", std::string("True")}};
  return {
      {"wage by time, overheads, multipliers",
       1,
       {{"GEMKOSTEN", 10.0}, {"GEMKOSTENDM", 2.0}, {"MULTIPL11", 1.1}, {"MULTIPL31", 1.25}},
       {Lot("01", "Los"), Title("01", "1", "Titel"),
        Pos("01", "1", "1", With(Costs(1, {0, 12.34, 7}, 1.15, 2.345, "m"), wage1)),
        Pos("01", "1", "2", Costs(1, {3.33, 0, 0, 4.44, 5.55}, 1.333333, 7)),
        Pos("01", "1", "3",
            With(Costs(1, {20}, 1, 1), {{"STDLOHN1", 50.0}, {"KALKON1", std::string("False")}}))}},
      {"statuses, supplements, VAT keys, a fixed price",
       2,
       {{"MULTIPL12", 1.2}, {"MULTIPL22", 0.0}, {"MULTIPL32", 0.000005}},
       {Title("01", "1", "Titel"), Pos("01", "1", "1", With(Costs(2, {5, 10, 15}, 1.1, 3), wage2)),
        Pos("01", "1", "2",
            With(Costs(2, {5, 10}, 1.5, 4), {{"STATDR", int64_t(6)}, {"MWST", int64_t(2)}})),
        Pos("01", "1", "3", With(Costs(2, {100}, 1, 1), {{"STATDR", int64_t(3)}})),
        Pos("01", "1", "4", With(Costs(2, {100}, 1, 1), {{"NACHTRAG", std::string("True")}})),
        Pos("01", "1", "5",
            With(Costs(2, {9, 9}, 1, 2),
                 {{"FESTON2", std::string("True")}, {"PREIS2", 77.7}, {"MWST", int64_t(9)}})),
        Pos("01", "1", "6", With(Costs(2, {1, 2, 3, 4, 5}, 2, 1.5), {{"STATDR", int64_t(4)}}))}},
      {"a percentage position over the others",
       3,
       {{"MULTIPL23", 1.05}},
       {Lot("01", "Los"), Title("01", "1", "Titel"),
        Pos("01", "1", "1", Costs(3, {10, 20, 30}, 1.2, 2)),
        Pos("01", "1", "2", Costs(3, {0, 40}, 1.1, 3.5, "kg")),
        Pos("01", "1", "3",
            {{"EM", std::string("%")},
             {"MENGE01", 3.0},
             {"FESTON3", std::string("True")},
             {"VP_LOSNR", std::string("01")},
             {"VP_TITELNR", std::string("1")},
             {"VP_POSNR", std::string("1")},
             {"BP_LOSNR", std::string("01")},
             {"BP_TITELNR", std::string("1")},
             {"BP_POSNR", std::string("2")}}),
        Pos("01", "1", "4", Costs(3, {1, 1, 1, 1, 1}, 1, 10))}},
  };
}

class DMKalkEngine : public DMKalkFixture {
 protected:
  struct Priced {
    double preis = 0, gesamt = 0;
  };

  // The totals of the stored records worked out one after the other on the calling thread, each
  // position priced by the position engine on level; the engine's prices by record position.
  calc::TKalkTotals Serial(int l, const std::vector<uint32_t>& chain,
                           std::map<uint32_t, Priced>& prices) {
    calc::TKalkTotals t{};
    TPos_Kalk kalk{calc::KalkSettings{}};
    for (const uint32_t at : chain) {
      ReadAt(at);
      if (pos_->FieldText("KZ") != "P") continue;
      const int stat = int(Real("STATDR"));
      if (stat == 1 || stat > 9) continue;
      QString unit = QString::fromStdString(pos_->FieldText("EM"));
      if (unit.isEmpty()) unit = QStringLiteral(" ");
      const bool percent = unit.startsWith(u'%');
      if (percent) kalk.CalcPercentPosition(*fkt_, *pos_, l, false);
      kalk.CalcPosTotal(*fkt_, *pos_, l);
      prices[at] = {kalk.ErgPreis, kalk.ErgGesamt};
      const bool counted = stat != 3 && stat < 7 && pos_->FieldText("NACHTRAG") != "True";
      if (!counted) continue;

      const double q = TControllKeys::RoundQuantity(
          controll::FormattedNumberOf(*pos_, "MENGE01", "0.000"), unit);
      const int key = int(Real("MWST"));
      const double rate = 0.01 * firm_.MwStS[size_t(key >= 1 && key <= 5 ? key - 1 : 0)];
      const auto vat = [&](double cost, double withFactor, double selling) {
        t.Mwst[1] += rate * cost;
        t.Mwst[2] += rate * withFactor;
        t.Mwst[3] += rate * selling;
      };
      if (pos_->FieldText(F("KALKON", l)) == "True") t.LohnZeit[l] += Real(F("ZEIT1", l)) * q;
      if (pos_->FieldText(F("FESTON", l)) != "True") {
        for (int k = 1; k <= 5; ++k) {
          const double n = kalk.ErgNetto[k];
          t.Kosten[k][l] += n * q;
          t.MitFaktor[k][l] += TControllKeys::Round2(n * kalk.ErgFaktor[k]) * q;
          t.Verkauf[k][l] += kalk.ErgWert[k] * q;
          t.Spanne[k][l] = t.Verkauf[k][l] - t.Kosten[k][l];
          vat(n * q, TControllKeys::Round2(n * kalk.ErgFaktor[k]) * q, kalk.ErgWert[k] * q);
        }
        continue;
      }
      double n = 0;
      for (int k = 1; k <= 5; ++k) n += kalk.ErgNetto[k];
      const int row = percent ? 7 : 6;
      const double amount = (percent ? 0.01 : 1) * kalk.ErgPreis * q;
      t.Kosten[row][l] += n * q;
      t.MitFaktor[row][l] += amount;
      t.Verkauf[row][l] += amount;
      if (percent || n != 0) t.Spanne[row][l] = t.Verkauf[row][l] - t.Kosten[row][l];
      vat(n * q, amount, amount);
    }
    return t;
  }
};

TEST_F(DMKalkEngine, TotalsEqualASerialRecomputationWithTheEngine) {
  for (const Project& p : Projects()) {
    SCOPED_TRACE(p.name);
    SetProject(p.project);
    const std::vector<uint32_t> at = WriteChain(p.chain);
    Load(p.level, at[0]);
    std::map<uint32_t, Priced> prices;
    const calc::TKalkTotals expected = Serial(p.level, at, prices);
    const calc::TKalkTotals got = kalk_->Totals();
    const int l = p.level;
    for (int k = 1; k <= 7; ++k) {
      EXPECT_NEAR(got.Kosten[k][l], expected.Kosten[k][l], 1e-6) << k;
      EXPECT_NEAR(got.MitFaktor[k][l], expected.MitFaktor[k][l], 1e-6) << k;
      EXPECT_NEAR(got.Verkauf[k][l], expected.Verkauf[k][l], 1e-6) << k;
      EXPECT_NEAR(got.Spanne[k][l], expected.Spanne[k][l], 1e-6) << k;
    }
    EXPECT_NEAR(got.LohnZeit[l], expected.LohnZeit[l], 1e-6);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(got.Mwst[i], expected.Mwst[i], 1e-6) << i;
    double selling = 0;
    for (int k = 1; k <= 7; ++k) selling += got.Verkauf[k][l];
    EXPECT_GT(selling, 0);

    // Every priced row has the engine's price and total.
    int compared = 0;
    for (int i = 0; i < kalk_->RowCount(); ++i) {
      const calc::TKalkZeile r = Row(i);
      const auto found = prices.find(uint32_t(r.Satz));
      if (r.Art != 'P' || found == prices.end()) continue;
      EXPECT_NEAR(r.Preis[l], found->second.preis, 1e-9) << r.PosNr.toStdString();
      EXPECT_NEAR(r.Gesamt, found->second.gesamt, 1e-9) << r.PosNr.toStdString();
      ++compared;
    }
    EXPECT_EQ(size_t(compared), prices.size());
    // Multipliers of 0 and 0.00001 or less count 1, as in the engine; rows 6 and 7 always 1.
    for (int k = 1; k <= 7; ++k) EXPECT_GT(kalk_->Multipl(k, l), 0.5) << k;
    EXPECT_EQ(kalk_->Multipl(6, l), 1);
    EXPECT_EQ(kalk_->Multipl(7, l), 1);
  }
}

// ---- Changing rows

TEST_F(DMKalkFixture, CalcRowMarksAChangeAndWriteRowStoresIt) {
  const std::vector<uint32_t> at = WriteChain(TwoLots());
  Load(1, at[0]);
  messages_->Clear();

  calc::TKalkZeile row = Row(2);
  // Pricing an unchanged row changes nothing.
  kalk_->CalcRow(row, 2, true);
  EXPECT_FALSE(row.Geaendert);
  EXPECT_FALSE(Row(2).Geaendert);
  EXPECT_FALSE(kalk_->TotalsRunning());

  row.Faktor[1][1] = 2;
  kalk_->CalcRow(row, 2, false);
  EXPECT_TRUE(row.Geaendert);
  EXPECT_NEAR(row.Preis[1], 20 + 24, kEps);
  EXPECT_NEAR(row.Gesamt, 88, kEps);
  EXPECT_TRUE(Row(2) == row);
  EXPECT_FALSE(kalk_->TotalsRunning());  // not asked for

  // Index -1 prices the row given and stores nothing.
  calc::TKalkZeile copy = Row(3);
  copy.Faktor[2][1] = 3;
  kalk_->CalcRow(copy, -1, true);
  EXPECT_NEAR(copy.Preis[1], 15, kEps);
  EXPECT_NEAR(Row(3).Preis[1], 7.5, kEps);
  EXPECT_FALSE(kalk_->TotalsRunning());

  kalk_->WriteRow(2);
  EXPECT_FALSE(Row(2).Geaendert);
  ReadAt(at[2]);
  EXPECT_NEAR(Real("FAKTOR11"), 2, kEps);
  EXPECT_NEAR(Real("PREIS1"), 44, kEps);
  EXPECT_NEAR(Real("GESAMT"), 88, kEps);
  EXPECT_NEAR(Real("EPREIS"), 30, kEps);

  // A record that cannot be read keeps the row marked.
  row = Row(5);
  row.Faktor[1][1] = 4;
  kalk_->CalcRow(row, 5, false);
  ReadAt(at[6]);
  ASSERT_EQ(pos_->Delete(), 0);
  kalk_->WriteRow(5);
  EXPECT_TRUE(Row(5).Geaendert);
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(DMKalkFixture, AChangeWhileTheTotalsRunIsTotalledByTheRerun) {
  struct Case {
    const char* name;
    bool viaCalcRow;
  };
  for (const Case c : {Case{"SetRow and StartTotals", false}, Case{"CalcRow", true}}) {
    SCOPED_TRACE(c.name);
    art_ = 0;
    const std::vector<uint32_t> at = WriteChain(TwoLots());
    Load(1, at[0]);
    const double before = kalk_->Totals().Kosten[1][1];
    events_.clear();

    kalk_->StartTotals(false, false);
    // The pass counts as running until its end has reached this thread.
    ASSERT_TRUE(kalk_->TotalsRunning());
    calc::TKalkZeile row = Row(8);  // position 4, 3 pieces
    row.Netto[1][1] = 10;
    if (c.viaCalcRow) {
      kalk_->CalcRow(row, 8, true);
    } else {
      kalk_->SetRow(8, row);
      kalk_->StartTotals(false, false);
    }
    WaitIdle();
    EXPECT_NEAR(kalk_->Totals().Kosten[1][1], before + 30, kEps);
    EXPECT_NEAR(Row(6).Netto[1][1], 30, kEps);  // the lot's sums follow too
    EXPECT_EQ(Count('T'), 1);                   // one end for the pass and its rerun
    kalk_.reset();
    for (uint32_t p : at) {
      pos_->SetPosition(p);
      ASSERT_EQ(pos_->GetDirect(), 0);
      ASSERT_EQ(pos_->Delete(), 0);
    }
  }
}

TEST_F(DMKalkFixture, RequestsWhileTheTotalsRunKeepTheirWriteBackAndLevel) {
  const std::vector<uint32_t> at = WriteChain(TwoLots());
  Load(1, at[0]);
  events_.clear();

  kalk_->StartTotals(false, false);
  ASSERT_TRUE(kalk_->TotalsRunning());
  // A new wage multiplier, every position repriced and written back on level 1 ...
  kalk_->SetMultipl(1, 1, 2);
  kalk_->StartTotals(true, true);
  // ... then a request without write back, and a change to level 2, before the first pass ends.
  kalk_->StartTotals(false, false);
  kalk_->SetLevel(2);
  WaitIdle();

  EXPECT_EQ(kalk_->Level(), 2);
  // Position 3 (wage 100) was written with the new multiplier on level 1.
  ReadAt(at[6]);
  EXPECT_NEAR(Real("PREIS1"), 200, kEps);
  EXPECT_NEAR(Real("GESAMT"), 200, kEps);
  // The totals are those of level 2, where no position has costs.
  const calc::TKalkTotals t = kalk_->Totals();
  EXPECT_EQ(t.Kosten[1][1], 0);
  EXPECT_EQ(t.Kosten[1][2], 0);
  EXPECT_EQ(Count('T'), 1);
}

TEST_F(DMKalkFixture, AnAbortOnTheCallersThreadLeavesTheWriteBackStored) {
  const std::vector<uint32_t> at = WriteChain(TwoLots());
  Load(1, at[0]);

  TVAccessTransaction transaction;
  ASSERT_EQ(transaction.Begin(), 0);
  ASSERT_TRUE(transaction.Own());
  SetProject({{"BEZEICHN", std::string("verworfen")}});
  kalk_->SetMultipl(1, 1, 2);
  kalk_->StartTotals(true, true);
  WaitIdle();
  ASSERT_EQ(transaction.Abort(), 0);

  // The caller's change is undone, the pass's write-back of position 3 (wage 100) stays.
  fkt_->SetPosition(projectPos_);
  ASSERT_EQ(fkt_->GetDirect(), 0);
  EXPECT_EQ(fkt_->FieldText("BEZEICHN"), "");
  ReadAt(at[6]);
  EXPECT_NEAR(Real("PREIS1"), 200, kEps);
  EXPECT_NEAR(Real("GESAMT"), 200, kEps);
}

// ---- Destroying while a pass runs

class DMKalkLarge : public DMKalkFixture {
 protected:
  static constexpr int kPositions = 2000;

  std::vector<uint32_t> WriteLarge() {
    std::vector<Rec> recs = {Lot("01", "Los"), Title("01", "1", "Titel")};
    for (int i = 1; i <= kPositions; ++i)
      recs.push_back(Pos("01", "1", std::to_string(i), Costs(1, {10, 5}, 1, 1)));
    return WriteChain(recs);
  }

  // Serves the events until a Progress of a pass with rows has arrived.
  void WaitForTotalsProgress() {
    ASSERT_TRUE(ServeEventsUntil(
        [this] {
          for (const Event& e : events_)
            if (e.kind == 'P' && e.a > 0) return true;
          return false;
        },
        60000, 1));
  }
};

TEST_F(DMKalkLarge, DestroyingStopsARunningPass) {
  const std::vector<uint32_t> at = WriteLarge();
  QElapsedTimer load;
  load.start();
  Load(1, at[0]);
  const qint64 loadMs = load.elapsed();
  ASSERT_EQ(kalk_->RowCount(), kPositions + 2);
  // Progress is coalesced: far fewer reports than rows.
  EXPECT_LE(Count('P'), 2 * (loadMs / 20 + 2));

  // A totals pass that writes every position back with a new wage multiplier.
  events_.clear();
  kalk_->SetMultipl(1, 1, 3);
  kalk_->StartTotals(true, true);
  WaitForTotalsProgress();
  const size_t seen = events_.size();
  kalk_.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(events_.size(), seen);  // nothing arrives from a destroyed module

  int written = 0;
  for (size_t i = 2; i < at.size(); ++i) {
    ReadAt(at[i]);
    written += Real("PREIS1") == 35;
  }
  EXPECT_LT(written, kPositions);

  // Destroying while the rows load.
  Init(1, at[0]);
  kalk_->StartLoad();
  ASSERT_TRUE(ServeEventsUntil([this] { return !events_.empty(); }, 60000, 1));
  kalk_.reset();
  QCoreApplication::processEvents();
}

}  // namespace
