// The calculation editor's parts list on a fresh data directory: project "4711" in the project
// file, parts-list records of its positions (lot 01, title 1), the widget on a current row of kind
// "S" (position 10) and a row store that prices a row by the calculated rule (Wert = Round2(Faktor
// x Netto), Preis = their sum) and logs each pricing. The editor's callbacks are counted; messages
// are recorded.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "calc/core/DMKalk.h"
#include "calc/core/KalkRow.h"
#include "calc/forms/KalkEditorParts.h"
#include "calc/tests/CalcTestHelpers.h"
#include "calc/tests/RowListStore.h"

namespace kalkeditor_test {

using calc_testing::F;
using calc_testing::Fields;

// Rows in a vector, priced on every level.
class TestRowStore : public calc_testing::RowListStore {
 public:
  struct Pricing {
    int index;
    bool startTotals;
  };

  std::vector<Pricing> pricings;

  void CalcRow(calc::TKalkZeile& row, int index, bool startTotals) override {
    pricings.push_back({index, startTotals});
    for (int l = 1; l <= 3; ++l) {
      row.Preis[l] = 0;
      for (int k = 1; k <= 5; ++k) {
        row.Wert[k][l] = TControllKeys::Round2(row.Faktor[k][l] * row.Netto[k][l]);
        row.Preis[l] += row.Wert[k][l];
      }
    }
  }
  void WriteRow(int) override {}
  void StartTotals(bool, bool) override {}
  void SetLevel(int level) override { level_ = level; }
  int Level() const override { return level_; }
  calc::TKalkTotals Totals() const override { return {}; }
  double Multipl(int, int) const override { return 1; }
  void SetMultipl(int, int, double) override {}

 private:
  int level_ = 1;
};

class KalkEditorPartsTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    fkt_ = OpenView("TestFKT", "FKT_Table", kTableProject);
    pma_ = OpenView("TestPMA", "PMA_Table", kTablePositionParts);
    TVAccess& p = *fkt_;
    p.Clear();
    p.SetFieldValue("KENNZ", std::string("A"));
    p.SetFieldValue("KEY", TControllKeys::LeftJustify("4711", 10).toStdString());
    ASSERT_EQ(p.Insert(), 0);
    row_.Art = 'P';
    row_.Kennung = 'S';
    row_.LosNr = QStringLiteral("01");
    row_.TitelNr = QStringLiteral("1");
    row_.PosNr = QStringLiteral("10");
    row_.Konto = QStringLiteral("LEI-10");
    row_.Einheit = QStringLiteral("Stk");
    for (int l = 1; l <= 3; ++l)
      for (int k = 1; k <= 5; ++k) row_.Faktor[k][l] = 1;
    store_.rows.assign(3, calc::TKalkZeile{});
  }

  void TearDown() override {
    parts_.reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> OpenView(const char* name, const char* table, TableId number) {
    return calc_testing::OpenView(controll_, name, table, number);
  }

  // A parts-list record numbered naechst of position posNr, then fields.
  void AddPart(const std::string& posNr, int naechst, const Fields& fields) {
    TVAccess& r = *pma_;
    calc_testing::ClearPartsRecord(r, posNr);
    r.SetFieldValue("Naechst", int64_t(naechst));
    for (const auto& [name, value] : fields) r.SetFieldValue(name, value);
    ASSERT_EQ(r.Insert(), 0) << posNr << " " << naechst;
  }

  // A record of kind art with the same quantity, factor, price of kind priceKind and time on
  // every level.
  void AddPart(const std::string& posNr, int naechst, const char* art, double menge, double fakt,
               int priceKind, double price, double zeit = 0, const Fields& more = {}) {
    Fields f{{"Art1", std::string(art)}, {"Konto", std::string("K-") + art}};
    for (int l = 1; l <= 3; ++l) {
      f.push_back({F("Menge", l), menge});
      f.push_back({F("Fakt", l), fakt});
      f.push_back({F("Zeit", l), zeit});
      f.push_back({"Preis" + std::to_string(priceKind) + "_" + std::to_string(l), price});
    }
    f.insert(f.end(), more.begin(), more.end());
    AddPart(posNr, naechst, f);
  }

  // The stored records of position posNr in key order: the texts of the named fields.
  std::vector<std::vector<std::string>> Stored(const std::string& posNr,
                                               const std::vector<std::string>& fields) {
    std::vector<std::vector<std::string>> result;
    TVAccess& p = *pma_;
    for (int16_t s = p.GetFirst(); s == 0; s = p.GetNext()) {
      if (QString::fromStdString(p.FieldText("PosNR")).trimmed() != QString::fromStdString(posNr))
        continue;
      std::vector<std::string> row;
      for (const auto& f : fields) row.push_back(p.FieldText(f));
      result.push_back(row);
    }
    return result;
  }

  KalkEditorPartsHost Host() {
    KalkEditorPartsHost h;
    h.Controll = &controll_;
    h.Store = &store_;
    h.Row = &row_;
    h.Index = &index_;
    h.Fkt = fkt_.get();
    h.KommNr = QStringLiteral("4711");
    h.AngebLohn[1] = 40;
    h.AngebLohn[2] = 45;
    h.AngebLohn[3] = 50;
    h.Firm = firm_;
    h.ShowPosition = [this] { ++shown_; };
    h.ShowSumsPanel = [this](bool visible) { sumsPanel_.push_back(visible); };
    h.FocusFactors = [this] { ++focusFactors_; };
    return h;
  }

  // The widget on the current row, shown, its list read on level.
  TKalkEditorParts& Open(int level = 1) {
    parts_ = std::make_unique<TKalkEditorParts>(Host());
    parts_->resize(900, 300);
    parts_->show();
    QApplication::processEvents();
    parts_->Load(level);
    return *parts_;
  }

  QStringList Messages() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }

  std::unique_ptr<TVAccess> fkt_, pma_;
  TFirmSettings firm_;
  TestRowStore store_;
  calc::TKalkZeile row_;
  int index_ = 1;
  std::unique_ptr<TKalkEditorParts> parts_;
  int shown_ = 0;
  int focusFactors_ = 0;
  std::vector<bool> sumsPanel_;
};

}  // namespace kalkeditor_test
