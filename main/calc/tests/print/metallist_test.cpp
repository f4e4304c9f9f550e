// The metal list's run on real engine files with the built-in "Metallliste.FRM": per need-data
// step the role band the run puts into the report's detail place and the values it writes, for
// the options of the list, layouts that lack a band, and chains that lead back.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "calc/print/MetalListRun.h"
#include "calc/tests/MetalListFixture.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/WKLabel.h"

namespace metal_test {
namespace {

using calc::MetalListOptions;
using Rows = std::vector<std::string>;

std::string Text(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed().toStdString();
}

template <class Element>
Element* Find(const print::TQRBand& band, const char* varName) {
  for (print::TQRPrintable* element : band.Elements()) {
    auto* e = dynamic_cast<Element*>(element);
    if (e && e->VarName == QLatin1String(varName)) return e;
  }
  return nullptr;
}

class MetalListTest : public MetalListData {
 protected:
  void SetUp() override {
    MetalListData::SetUp();
    if (HasFatalFailure()) return;
    engine_ = std::make_unique<TPos_Kalk>(calc::KalkSettings{});
    const calc::MetalListViews views{fkt_.get(),    los_.get(), titel_.get(), pos_.get(),
                                     postxt_.get(), stk_.get(), lma_.get(),   mat_.get(),
                                     ptx_.get(),    pxn_.get()};
    run_ = std::make_unique<calc::MetalListRun>(views, *engine_);
  }

  // The built-in layout, loaded afresh as the window loads it for each run, without the band of
  // that role when one is named, prepared.
  void Prepare(const char* missingBand = nullptr) {
    print::TWKLayoutForm fresh;
    ASSERT_TRUE(print::BuildDefaultLayout(QStringLiteral("Metallliste.FRM"), fresh));
    layout_.Swap(fresh);
    if (missingBand) DropBand(missingBand);
    ASSERT_NE(run_->Prepare(layout_), nullptr);
  }

  void DropBand(const char* role) {
    for (print::TQRBand* band : layout_.Report()->Bands())
      if (band->Hint == QLatin1String(role)) {
        layout_.Report()->RemoveBand(*band);
        return;
      }
    FAIL() << role;
  }

  std::string Caption(const char* varName) const {
    const print::TWKDBLabel* label = Find<print::TWKDBLabel>(*run_->InstalledBand(), varName);
    return label ? label->Caption.trimmed().toStdString() : "(none)";
  }

  // The row the run has just made ready: its role and what it shows.
  std::string Describe() const {
    const QString role = run_->InstalledRole();
    if (role.isEmpty()) return "-";
    if (role == u"Los") return "Los " + Text(*los_, "LOSNR");
    if (role == u"Titel") return "Titel " + Text(*titel_, "TITELNR");
    if (role == u"Position") return "Position " + Text(*pos_, "POSNR");
    if (role == u"STKPosition")
      return "STKPosition " + Text(*stk_, "Konto") + " " + Caption("StkGESMenge");
    if (role == u"ZwSummary") return "ZwSummary " + Caption("StkGESKG") + " " + Caption("StkGESQM");
    return role.toStdString();
  }

  // One whole run; each row is described when it is made ready, then inspect is called.
  Rows Run(const std::function<void()>& inspect = {}) {
    Rows rows;
    bool print = false;
    run_->StartRun(print);
    EXPECT_TRUE(print);
    while (run_->NextRow()) {
      rows.push_back(Describe());
      if (inspect) inspect();
      if (rows.size() > 200) {
        ADD_FAILURE() << "the run does not end";
        break;
      }
    }
    return rows;
  }

  std::unique_ptr<TPos_Kalk> engine_;
  std::unique_ptr<calc::MetalListRun> run_;
  print::TWKLayoutForm layout_;
};

// The sample chain's rows by default: the material position prints without a subtotal, the
// service 20 with its two material lines (the wage line gives an empty row) and their weight and
// area (12 m × 0,8 + 2 × 2,5 kg, 12 m × 0,06 + 2 × 0,4 m²); 30 has no material line of its own,
// 40 is an alternative.
const Rows kSampleRows = {"Los 01",
                          "Titel 1",
                          "Position 10",
                          "-",
                          "Position 20",
                          "-",
                          "STKPosition CU-15 12,00",
                          "-",
                          "STKPosition FL-20 2,00",
                          "-",
                          "ZwSummary 14,600 1,520",
                          "-",
                          "-"};

Rows Replaced(Rows rows, size_t from, size_t count, const Rows& by) {
  rows.erase(rows.begin() + long(from), rows.begin() + long(from + count));
  rows.insert(rows.begin() + long(from), by.begin(), by.end());
  return rows;
}

TEST_F(MetalListTest, RowsFollowTheOptionsAndTheBandsOfTheLayout) {
  Sample();
  const struct {
    const char* name;
    std::function<void(MetalListOptions&)> options;
    const char* missingBand;
    Rows rows;
  } cases[] = {
      {"default", {}, nullptr, kSampleRows},
      {"without lot and title headers", [](MetalListOptions& o) { o.CBLosTitel = false; }, nullptr,
       Replaced(kSampleRows, 0, 2, {"-", "-"})},
      {"long texts", [](MetalListOptions& o) { o.CBLT1 = true; }, nullptr,
       Replaced(Replaced(kSampleRows, 3, 1, {"Langtext"}), 5, 1, {"Langtext"})},
      // The service line of 30 prints as its service's copper: 2 × 5 × 1,5 m.
      {"two-stage", [](MetalListOptions& o) { o.CB2St = true; }, nullptr,
       Replaced(kSampleRows, 11, 1,
                {"Position 30", "-", "-", "STKPosition CU-12 15,00", "-", "-", "-",
                 "ZwSummary 7,500 0,750"})},
      {"alternatives", [](MetalListOptions& o) { o.CBMat_AltEv = true; }, nullptr,
       Replaced(kSampleRows, 12, 1,
                {"Position 40", "-", "STKPosition CU-15 1,00", "-", "ZwSummary 0,800 0,060"})},
      {"without parts lists",
       [](MetalListOptions& o) { o.CBStk = false; },
       nullptr,
       {"Los 01", "Titel 1", "Position 10", "-", "-", "-", "-"}},
      // A row whose band the layout lacks is empty, never the band of the row before.
      {"layout without a subtotal band", {}, "ZwSummary", Replaced(kSampleRows, 10, 1, {"-"})},
      {"layout without a parts-list band", {}, "STKPosition", Replaced(kSampleRows, 6, 5, {"-"})},
      {"layout without a lot band", {}, "Los", Replaced(kSampleRows, 0, 1, {"-"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_->options = MetalListOptions();
    if (c.options) c.options(run_->options);
    Prepare(c.missingBand);
    EXPECT_EQ(Run(), c.rows);
    // A second run (print after preview) starts afresh.
    EXPECT_EQ(Run(), c.rows);
  }
}

TEST_F(MetalListTest, PositionRowsShowTheirOwnFiguresOnlyForMaterials) {
  Sample();
  struct Shown {
    bool text, figures, computed;
    std::string status;
    bool operator==(const Shown&) const = default;
  };
  const struct {
    bool posBez;
    std::vector<Shown> positions;  // 10, 20, 40
  } cases[] = {
      {true,
       {{true, true, true, ""},
        {true, false, false, " Festpreis"},
        {true, false, false, "altern. EP"}}},
      {false,
       {{true, true, true, ""},
        {false, false, false, " Festpreis"},
        {false, false, false, "altern. EP"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.posBez);
    run_->options.CBPosBez = c.posBez;
    run_->options.CBMat_AltEv = true;
    Prepare();
    std::vector<Shown> shown;
    Run([&] {
      if (run_->InstalledRole() != u"Position") return;
      const print::TQRBand& band = *run_->InstalledBand();
      const bool figures = Find<print::TWKDBLabel>(band, "MENGE")->Visible;
      EXPECT_EQ(Find<print::TWKDBLabel>(band, "PosGewicht")->Visible, figures);
      EXPECT_EQ(Find<print::TWKDBLabel>(band, "PosFlaeche")->Visible, figures);
      const bool computed = run_->ExprEnabled(*Find<print::TWKExpr>(band, "KG"));
      EXPECT_EQ(run_->ExprEnabled(*Find<print::TWKExpr>(band, "QM")), computed);
      shown.push_back({Find<print::TWKDBLabel>(band, "POSBEZ1")->Visible, figures, computed,
                       QString::fromStdString(pos_->FieldText("StatAnz")).toStdString()});
    });
    EXPECT_EQ(shown, c.positions);
  }
}

TEST_F(MetalListTest, AMaterialPositionWithAPartsListShowsItsOwnMaterial) {
  AddMaterial("CU-12", "Kupferrohr 12 mm", 0.5, 0.05);
  AddMaterial("FL-20", "Flansch DN 20", 2.5, 0.4);
  AddPosition("10", "M", "CU-12", "Kupferrohr mit Flansch", 2, "m");
  AddPart("10", "CU-12", 1, "M", "FL-20", "Flansch DN 20", 1, "Stk");
  ReadProject();
  Prepare();
  std::vector<std::string> materials;
  const Rows rows = Run([&] {
    if (run_->InstalledRole() == u"Position") materials.push_back(Text(*mat_, "M_Konto"));
  });
  EXPECT_EQ(rows,
            (Rows{"Position 10", "-", "STKPosition FL-20 2,00", "-", "ZwSummary 5,000 0,800"}));
  EXPECT_EQ(materials, std::vector<std::string>{"CU-12"});
}

TEST_F(MetalListTest, AChainThatLeadsBackEndsTheRun) {
  Sample();
  const uint32_t last = chain_.back();
  const struct {
    const char* name;
    uint32_t next;
    bool broken;
  } cases[] = {
      {"back to an earlier record", chain_[2], true},
      {"to itself", last, true},
      {"to a position without a record", last + 999, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetNext(last, c.next);
    ReadProject();
    Prepare();
    EXPECT_EQ(Run(), kSampleRows);
    EXPECT_EQ(run_->ChainBroken(), c.broken);
    EXPECT_FALSE(run_->NextRow());
  }
}

}  // namespace
}  // namespace metal_test
