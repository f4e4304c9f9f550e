// The sheets of the calculation editor over a small row list: TestRowStore keeps the rows in a
// vector and prices a position by the calculated rule (value = Round2(factor x multiplier x cost),
// price = the sum, a fixed price kept), and records what the sheets ask of it (rows written, totals
// passes, level changes). FakePartsLists stands in for the editor's parts lists of the surcharge
// sheet. SheetsFixture installs a recording message service.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "CurrentMessages.h"
#include "MessageService.h"
#include "calc/core/KalkSheets.h"
#include "calc/core/PosKalkRules.h"
#include "calc/tests/RowListStore.h"

namespace calc_test {

class TestRowStore : public calc_testing::RowListStore {
 public:
  struct Start {
    bool recalcRows, writeBack;
    bool operator==(const Start&) const = default;
  };

  TestRowStore() {
    for (int r = 1; r <= calc::kTotalsRows; ++r)
      for (int l = 1; l <= calc::kCalcLevels; ++l) multipl[r][l] = 1;
  }

  void CalcRow(calc::TKalkZeile& row, int index, bool startTotals) override {
    Price(row, level, multipl);
    if (index < 0 || index >= RowCount()) return;
    row.Geaendert = true;
    rows[size_t(index)] = row;
    if (startTotals) starts.push_back({false, false});
  }
  void WriteRow(int index) override {
    written.push_back(index);
    if (index >= 0 && index < RowCount()) rows[size_t(index)].Geaendert = false;
  }
  void StartTotals(bool recalcRows, bool writeBack) override {
    starts.push_back({recalcRows, writeBack});
  }
  void SetLevel(int l) override {
    level = l;
    levels.push_back(l);
    starts.push_back({true, false});
  }
  int Level() const override { return level; }
  calc::TKalkTotals Totals() const override { return totals; }
  double Multipl(int kind, int l) const override { return multipl[kind][l]; }
  void SetMultipl(int kind, int l, double value) override { multipl[kind][l] = value; }

  // The calculated rule on level l; a fixed price stays.
  static void Price(calc::TKalkZeile& row, int l, const calc::KalkMultipliers& m) {
    if (!row.Priced()) return;
    const double fixed = row.Preis[l];
    double price = 0;
    for (int k = 1; k <= calc::kCostKinds; ++k) {
      row.Wert[k][l] = calc::Round2(row.Faktor[k][l] * m[k][l] * row.Netto[k][l]);
      price += row.Wert[k][l];
    }
    row.Preis[l] = row.StatDr == 6 ? row.Wert[2][l] : price;
    if (row.FestOn[l]) {
      row.Preis[l] = fixed;
      row.Wert[6][l] = fixed;
    }
    row.Gesamt = calc::Round2(row.Preis[l] * row.Menge);
  }

  int level = 1;
  calc::KalkMultipliers multipl = {};
  calc::TKalkTotals totals;
  std::vector<int> written;
  std::vector<Start> starts;
  std::vector<int> levels;
};

// ---- Rows

inline calc::TKalkZeile LotRow(const QString& losNr, const QString& bez = {}) {
  calc::TKalkZeile r;
  r.Art = 'L';
  r.LosNr = losNr;
  r.Bez = bez;
  return r;
}

inline calc::TKalkZeile TitleRow(const QString& losNr, const QString& titelNr,
                                 const QString& bez = {}) {
  calc::TKalkZeile r = LotRow(losNr, bez);
  r.Art = 'T';
  r.TitelNr = titelNr;
  return r;
}

// A cost of one kind per unit on level 1, with its factor.
struct Cost {
  int kind;
  double netto, faktor;
};

// A position priced by the calculated rule on level 1 (multipliers 1); all factors 1 but those
// given.
inline calc::TKalkZeile PositionRow(const QString& losNr, const QString& titelNr, double menge,
                                    std::initializer_list<Cost> costs = {}) {
  calc::TKalkZeile r = TitleRow(losNr, titelNr);
  r.Art = 'P';
  r.Menge = menge;
  for (int k = 1; k <= calc::kCostKinds; ++k)
    for (int l = 1; l <= calc::kCalcLevels; ++l) r.Faktor[k][l] = 1;
  for (const Cost& c : costs) {
    r.Netto[c.kind][1] = c.netto;
    r.Faktor[c.kind][1] = c.faktor;
  }
  calc::KalkMultipliers ones = {};
  for (int k = 1; k <= calc::kTotalsRows; ++k) ones[k][1] = 1;
  TestRowStore::Price(r, 1, ones);
  return r;
}

// The surcharge sheet's positions of lot 01, title 1: a service with its surcharge number and
// material cost (factor 1.2), and the material "MAT1" ("Rohr"), 2 at 8 (factor 1.4).
inline calc::TKalkZeile ServiceRow(double menge, int32_t satz, double material = 0) {
  calc::TKalkZeile r = PositionRow("01", "1", menge, {{2, material, 1.2}});
  r.Kennung = 'S';
  r.Satz = satz;
  return r;
}
inline calc::TKalkZeile MaterialRow() {
  calc::TKalkZeile r = PositionRow("01", "1", 2, {{2, 8, 1.4}});
  r.Kennung = 'M';
  r.Konto = QStringLiteral("MAT1");
  r.Bez = QStringLiteral("Rohr");
  return r;
}

// ---- Parts lists of the surcharge sheet

inline calc::PartsListRow PartRow(const QString& art, const QString& konto, double menge,
                                  double preis, double fakt = 1, const QString& text = {}) {
  calc::PartsListRow p;
  p.Art1 = art;
  p.Konto = konto;
  p.Text = text.isEmpty() ? QStringLiteral("Teil ") + konto : text;
  const int k = calc::SurchargeCostKind(art.isEmpty() ? QChar() : art.at(0));
  for (int l = 1; l <= calc::kCalcLevels; ++l) {
    p.Menge[l] = menge;
    p.Fakt[l] = fakt;
    if (k != 0) p.Preis[k][l] = preis;
  }
  return p;
}

// The lists by row index. The minus and plus steps take the loaded list's cost of each kind
// (quantity x price) out of and back into the position's cost.
struct FakePartsLists {
  std::map<int, std::vector<calc::PartsListRow>> lists;
  std::vector<int> loads;
  std::map<int, std::vector<calc::PartsListRow>> saved;
  std::vector<std::pair<int, int>> minus, plus;  // (row index, level)
  bool failSave = false;
  int loadedIndex = -1;

  static void Step(calc::TKalkZeile& pos, const std::vector<calc::PartsListRow>& list, int level,
                   double sign) {
    for (const calc::PartsListRow& p : list) {
      const int k = calc::SurchargeCostKind(p.Art1.isEmpty() ? QChar() : p.Art1.at(0));
      if (k != 0) pos.Netto[k][level] += sign * p.Menge[level] * p.Preis[k][level];
    }
  }

  calc::SurchargeServices Services() {
    calc::SurchargeServices s;
    s.LoadPartsList = [this](int index, const calc::TKalkZeile&) {
      loads.push_back(index);
      loadedIndex = index;
      return lists[index];
    };
    s.MinusStep = [this](calc::TKalkZeile& pos, int level) {
      minus.push_back({loadedIndex, level});
      Step(pos, lists[loadedIndex], level, -1);
    };
    s.PlusStep = [this](calc::TKalkZeile& pos, int level) {
      plus.push_back({loadedIndex, level});
      Step(pos, lists[loadedIndex], level, 1);
    };
    s.SavePartsList = [this](int index, const calc::TKalkZeile&,
                             const std::vector<calc::PartsListRow>& rows) {
      if (failSave) return false;
      saved[index] = rows;
      lists[index] = rows;
      return true;
    };
    return s;
  }
};

// A sheet made with its fixture, before SetUp installs the recorder, still reaches the recorder.
using ::CurrentMessages;

class SheetsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto messages = std::make_unique<RecordingMessageService>();
    messages_ = messages.get();
    SetMessageService(std::move(messages));
  }
  void TearDown() override { SetMessageService(nullptr); }

  // Questions asked so far.
  int Questions() const {
    int n = 0;
    for (const auto& m : messages_->Messages()) n += m.question ? 1 : 0;
    return n;
  }

  CurrentMessages current_;
  TestRowStore store_;
  TFirmSettings firm_;
  RecordingMessageService* messages_ = nullptr;
};

}  // namespace calc_test
