// The award routine on real files: lots, titles and positions with their "X" texts in order, a
// position without logical number left out with its bidder's price, the head's first and last
// position, and a head without number dropped.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "maintenance/core/Reorg.h"
#include "projectdata/core/FieldReads.h"

namespace {

using namespace maintenance;
namespace fields = projects::fields;

class ReorgAwardsTest : public controll_test::DataFilesTest {
 protected:
  std::unique_ptr<TVAccess> Opened(TableId n, const std::string& ddf) {
    auto view = View(ddf);
    EXPECT_TRUE(controll_.OpenTable(n, *view)) << AllMessages().toStdString();
    view->Clear();
    return view;
  }
  struct Pos {
    std::string kz, lot, title, pos;
    int selbst, naechst;
  };
  void AddPositions(const std::string& award, const std::vector<Pos>& list) {
    auto fvp = Opened(kTableAwardPosition, "FVP_Table");
    for (const Pos& p : list) {
      fvp->Clear();
      fvp->SetFieldValue("AusNr", award);
      fvp->SetFieldValue("KZ", p.kz);
      fvp->SetFieldValue("LosNr", p.lot);
      fvp->SetFieldValue("Titelnr", p.title);
      fvp->SetFieldValue("PosNr", p.pos);
      fvp->SetFieldValue("SELBST", int64_t(p.selbst));
      fvp->SetFieldValue("NAECHST", int64_t(p.naechst));
      ASSERT_EQ(fvp->Insert(), 0);
    }
  }
  std::vector<std::string> Rows(TableId n, const std::string& ddf,
                                const std::vector<std::string>& names) {
    auto view = Opened(n, ddf);
    std::vector<std::string> rows;
    for (int16_t s = view->GetFirst(); s == 0; s = view->GetNext()) {
      std::string row;
      for (const std::string& f : names) row += fields::Trimmed(*view, f).toStdString() + "|";
      rows.push_back(row);
    }
    return rows;
  }
  TReorgProtocol protocol_;
};

TEST_F(ReorgAwardsTest, AwardIsCopiedInItsOrderWithThePricesOfCopiedPositions) {
  {
    auto fvk = Opened(kTableAwardHead, "FVK_Table");
    for (const char* n : {"A1", ""}) {
      fvk->Clear();
      fvk->SetFieldValue("AusNr", std::string(n));
      fvk->SetFieldValue("KommNr", std::string("P1"));
      ASSERT_EQ(fvk->Insert(), 0);
    }
    auto fva = Opened(kTableFva, "FVA_Table");
    fva->SetFieldValue("AusNr", std::string("A1"));
    fva->SetFieldValue("LKonto", std::string("B1"));
    ASSERT_EQ(fva->Insert(), 0);
    auto fvl = Opened(kTableFvl, "FVL_Table");
    for (const char* pos : {"1", "9"}) {
      fvl->Clear();
      fvl->SetFieldValue("AusNr", std::string("A1"));
      fvl->SetFieldValue("LiefNr", std::string("B1"));
      fvl->SetFieldValue("KZ", std::string("P"));
      fvl->SetFieldValue("LosNr", std::string("01"));
      fvl->SetFieldValue("TitelNr", std::string("1"));
      fvl->SetFieldValue("PosNr", std::string(pos));
      ASSERT_EQ(fvl->Insert(), 0);
    }
  }
  AddPositions("A1", {{"P", "01", "1", "1", 3, 0},
                      {"T", "01", "1", "", 2, 0},
                      {"L", "01", "", "", 1, 10},
                      {"X", "01", "", "", 10, 0},
                      {"P", "01", "1", "9", 0, 0}});
  TReorgServices services;
  services.Controll = &controll_;
  TReorgRun run(services, {}, protocol_);
  run.Run({kEntryAwards}, false);
  const std::string text = protocol_.Lines().join(u'\n').toStdString();
  int done = 0;
  for (const QString& line : protocol_.Lines())
    done += line.endsWith(u" erfolgreich reorganisiert!");
  EXPECT_EQ(done, 4) << text;
  // Key 0 order of the copy; the copy was appended lot, its text, title, position.
  EXPECT_EQ(Rows(kTableAwardPosition, "FVP_Table", {"KZ", "PosNr", "SELBST"}),
            (std::vector<std::string>{"L||1|", "P|1|3|", "T||2|", "X||10|"}))
      << text;
  EXPECT_EQ(Rows(kTableAwardHead, "FVK_Table", {"AusNr", "ErstePos", "LetztePos"}),
            (std::vector<std::string>{"A1|1|3|"}));
  EXPECT_EQ(Rows(kTableFva, "FVA_Table", {"LKonto"}), (std::vector<std::string>{"B1|"}));
  EXPECT_EQ(Rows(kTableFvl, "FVL_Table", {"PosNr"}), (std::vector<std::string>{"1|"}));
}

}  // namespace
