// A parts list over the calculation fixture's files: its host stands on position "10" of project
// 4711 (lot 01, title 1), with the service parts-list file (LMA) and a second position view
// added, a recording message service and a log of the project-total adjustments. Helpers store
// PMA records of a position and read them back in their order.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "MessageService.h"
#include "calc/core/PartsList.h"
#include "calc/tests/CalcFixture.h"

namespace calc_test {

struct Adjustment {
  char op;
  int level;
  int kind;
};

class PartsListFixture : public CalcFixture {
 protected:
  void SetUp() override {
    CalcFixture::SetUp();
    dir_.CreateDataFile("LMA_Table");
    lma_ = Open("LMA_Table");
    otherPos_ = Open("POS_Table");
    auto messages = std::make_unique<RecordingMessageService>();
    messages_ = messages.get();
    SetMessageService(std::move(messages));
    SetPosition("10", {});
    Connect();
  }

  void TearDown() override { SetMessageService(nullptr); }

  // Builds the engine and the list over the current settings (firm_ and settings_).
  void Connect() {
    settings_ = calc::KalkSettings::FromFirm(host_.Firm);
    engine_ = std::make_unique<TPos_Kalk>(settings_);
    host_.Fkt = fkt_.get();
    host_.Pos = pos_.get();
    host_.Engine = engine_.get();
    host_.Pma = pma_.get();
    host_.Mat = mat_.get();
    host_.Lei = lei_.get();
    host_.Lma = lma_.get();
    host_.Ger = ger_.get();
    host_.Frm = frm_.get();
    host_.Lha = lha_.get();
    host_.OtherPos = otherPos_.get();
    host_.AdjustProjectTotals = [this](bool, char op, double, int level, int kind) {
      adjustments_.push_back({op, level, kind});
    };
    host_.Changed = [this] { ++changed_; };
    host_.Messages = &CurrentMessageService();
    list_ = std::make_unique<calc::PartsList>(host_);
    list_->Key = {kProject, "01", "1", "10"};
  }

  // A PMA record of position posNr (project 4711, lot 01, title 1) numbered naechst.
  uint32_t AddPart(const std::string& posNr, int naechst, const Fields& fields) {
    TVAccess& p = *pma_;
    p.Clear();
    p.SetFieldValue("KommNr", TControllKeys::LeftJustify(kProject, 10).toStdString());
    p.SetFieldValue("Losnr", std::string("01"));
    p.SetFieldValue("Titel", TControllKeys::JustifyKey("1", 10).toStdString());
    p.SetFieldValue("PosNR",
                    TControllKeys::JustifyKey(QString::fromStdString(posNr), 10).toStdString());
    p.SetFieldValue("Naechst", int64_t(naechst));
    for (const auto& [name, value] : fields) p.SetFieldValue(name, value);
    EXPECT_EQ(p.Insert(), 0) << posNr << " " << naechst;
    return p.Position();
  }

  // The stored records of position posNr in key order: the texts of the named fields.
  std::vector<std::vector<std::string>> Stored(const std::string& posNr,
                                               const std::vector<std::string>& fields) {
    std::vector<std::vector<std::string>> result;
    TVAccess& p = *pma_;
    p.Clear();
    p.SetIndexNumber(0);
    p.SetFieldValue("KommNr", TControllKeys::LeftJustify(kProject, 10).toStdString());
    p.SetFieldValue("Losnr", std::string("01"));
    p.SetFieldValue("Titel", TControllKeys::JustifyKey("1", 10).toStdString());
    p.SetFieldValue("PosNR",
                    TControllKeys::JustifyKey(QString::fromStdString(posNr), 10).toStdString());
    p.SetFieldValue("Naechst", int64_t(0));
    for (int16_t s = p.GetGreaterOrEqual();
         s == 0 &&
         QString::fromStdString(p.FieldText("PosNR")).trimmed() == QString::fromStdString(posNr);
         s = p.GetNext()) {
      std::vector<std::string> row;
      for (const auto& f : fields) row.push_back(p.FieldText(f));
      result.push_back(row);
    }
    return result;
  }

  // A row of the given kind with the same values on all three levels.
  static calc::PartsListRow MakeRow(const char* kind, double menge, double fakt,
                                    std::array<double, 6> preis, double zeit = 0) {
    calc::PartsListRow r;
    r.Art1 = kind;
    r.Konto = QStringLiteral("K-") + kind;
    for (int l = 1; l <= 3; ++l) {
      r.Menge[l] = menge;
      r.Fakt[l] = fakt;
      r.Zeit[l] = zeit;
      for (int k = 1; k <= 5; ++k) r.Preis[k][l] = preis[size_t(k)];
    }
    return r;
  }

  double PosNumber(const std::string& field) { return Real(*pos_, field); }

  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& m : messages_->Messages()) t.push_back(m.text.toStdString());
    return t;
  }

  std::unique_ptr<TVAccess> lma_, otherPos_;
  RecordingMessageService* messages_ = nullptr;
  std::unique_ptr<TPos_Kalk> engine_;
  calc::PartsListHost host_;
  std::unique_ptr<calc::PartsList> list_;
  std::vector<Adjustment> adjustments_;
  int changed_ = 0;
};

}  // namespace calc_test
