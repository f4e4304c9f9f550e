// A project chain for the percentage positions: the chain file and the project file made from the
// schemas, a project in the project view's buffer and a chain of position records written in the
// order given, linked through VOR, SELBST and NAECHST from the project's ERSTEPOS.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVBytes.h"
#include "BTRVFieldData.h"
#include "Controll.h"
#include "CurrentMessages.h"
#include "VAccess.h"
#include "VAccessTestData.h"

namespace percent_test {

// A chain record. Prices are those of level 1 unless fields say otherwise; with a fixed price
// (FESTON1) the calculation keeps PREIS1 and its total is PREIS1 x MENGE01.
struct Row {
  std::string posNr;
  double preis = 0;
  double menge = 0;
  std::map<std::string, TFieldValue> fields = {};  // further fields, by name
  std::string losNr = "01";
  std::string titelNr = "1";
  std::string kz = "P";
};

// The 6-byte real a value is stored as.
inline double Stored(double value) {
  uint8_t bytes[6];
  DoubleToReal48(value, bytes);
  return Real48ToDouble(bytes);
}

class PercentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineForTesting(nullptr, nullptr);
    for (const char* table : {"FKT_Table", "POS_Table"}) dir_.CreateDataFile(table);
    fkt_ = Open("FKT_Table");
    pos_ = Open("POS_Table");
    fkt_->SetFieldValue("KEY", std::string("4711"));
  }

  std::unique_ptr<TVAccess> Open(const std::string& table) {
    auto a = std::make_unique<TVAccess>("VA_" + table);
    a->SetDdfPath(dir_.Path());
    a->SetTableName(table);
    EXPECT_EQ(a->Open(), 0) << table;
    a->Clear();
    return a;
  }

  // Writes the rows as the project's chain in this order; answers their positions.
  std::vector<uint32_t> WriteChain(const std::vector<Row>& rows) {
    std::vector<uint32_t> positions;
    for (const Row& row : rows) {
      pos_->Clear();
      pos_->SetFieldValue("KZ", row.kz);
      pos_->SetFieldValue("KOMMNR", std::string("4711      "));
      pos_->SetFieldValue("LOSNR", row.losNr);
      pos_->SetFieldValue("TITELNR", row.titelNr);
      pos_->SetFieldValue("POSNR", row.posNr);
      pos_->SetFieldValue("ART", int64_t(art_++ % 256));  // keeps equal numbers apart in key 0
      pos_->SetFieldValue("EM", std::string("Stk"));
      pos_->SetFieldValue("FESTON1", std::string("True"));
      pos_->SetFieldValue("PREIS1", row.preis);
      pos_->SetFieldValue("MENGE01", row.menge);
      pos_->SetFieldValue("GESAMT", row.preis * row.menge);
      for (const auto& [name, value] : row.fields) pos_->SetFieldValue(name, value);
      EXPECT_EQ(pos_->Insert(), 0) << row.posNr;
      positions.push_back(pos_->Position());
    }
    for (size_t i = 0; i < positions.size(); ++i) {
      pos_->SetPosition(positions[i]);
      EXPECT_EQ(pos_->GetDirect(), 0);
      uint8_t* record = pos_->RecordBuffer();
      btrv_bytes::StoreLE32(record + 1, i == 0 ? 0 : positions[i - 1]);
      btrv_bytes::StoreLE32(record + 5, positions[i]);
      btrv_bytes::StoreLE32(record + 9, i + 1 == positions.size() ? 0 : positions[i + 1]);
      EXPECT_EQ(pos_->Update(), 0);
    }
    fkt_->SetFieldValue("ERSTEPOS", int64_t(positions.empty() ? 0 : positions.front()));
    return positions;
  }

  // Reads the record at position into the position view.
  void ReadAt(uint32_t position) {
    pos_->SetPosition(position);
    ASSERT_EQ(pos_->GetDirect(), 0);
  }

  double Real(const std::string& field) const { return std::get<double>(pos_->FieldValue(field)); }

  VAccessTestDir dir_{std::vector<std::string>{}};
  std::unique_ptr<TVAccess> fkt_, pos_;
  int art_ = 0;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
};

}  // namespace percent_test
