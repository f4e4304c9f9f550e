// The measurement table (MAS), the position view of the chain file (LTP) and the formula file
// (WRS) on a fresh data directory made from the schemas by the real engine, each with an open
// view. Helpers put a position of project 4711 into the position view's buffer, read a position's
// stored MAS records back as they lie in the file and store formula records.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "calc/core/MeasurementLanguage.h"
#include "calc/core/MeasurementLines.h"

namespace calc_test {

class MeasurementFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* table : {"MAS_Table", "POS_Table", "FOR_Table"}) dir_.CreateDataFile(table);
    mas_ = Open("MAS_Table");
    pos_ = Open("POS_Table");
    wrs_ = Open("FOR_Table");
  }

  std::unique_ptr<TVAccess> Open(const std::string& table) {
    auto a = std::make_unique<TVAccess>("VA_" + table);
    a->SetDdfPath(dir_.Path());
    a->SetTableName(table);
    EXPECT_EQ(a->Open(), 0) << table;
    a->Clear();
    return a;
  }

  // Position posNr of project 4711, lot 01, title 1 in the position view's buffer (not stored).
  void SetPosition(const std::string& posNr, const std::string& unit,
                   const std::string& kennung = "N") {
    TVAccess& p = *pos_;
    p.Clear();
    p.SetFieldValue("KZ", std::string("P"));
    p.SetFieldValue("KOMMNR", TControllKeys::LeftJustify("4711", 10).toStdString());
    p.SetFieldValue("LOSNR", std::string("01"));
    p.SetFieldValue("TITELNR", TControllKeys::JustifyKey("1", 10).toStdString());
    p.SetFieldValue("POSNR",
                    TControllKeys::JustifyKey(QString::fromStdString(posNr), 10).toStdString());
    p.SetFieldValue("KENNUNG", kennung);
    p.SetFieldValue("EM", unit);
  }

  calc::MeasurementKey Key(const std::string& posNr) {
    SetPosition(posNr, "m2");
    return calc::MeasurementKey::FromPosition(*pos_);
  }

  // One MAS record as it lies in the file: the six line fields as bytes of the data code page.
  struct StoredRecord {
    int lfdNr = 0;
    std::string kennung;
    std::vector<std::string> lines;  // POSBER_1..6, raw bytes
    std::vector<double> results;     // POSERG_1..6
  };

  // Every MAS record of position posNr in key order.
  std::vector<StoredRecord> Stored(const std::string& posNr) {
    std::vector<StoredRecord> records;
    TVAccess& m = *mas_;
    m.Clear();
    m.SetIndexNumber(0);
    for (int16_t s = m.GetFirst(); s == 0; s = m.GetNext()) {
      if (QString::fromStdString(m.FieldText("POSNR")).trimmed().toStdString() != posNr) continue;
      StoredRecord r;
      r.lfdNr = int(controll::NumberOf(m, "LFDNR"));
      r.kennung = m.FieldText("K_KENNUNG");
      for (int n = 1; n <= 6; ++n) {
        // POSBER_n is an lstring at 61 + 72 (n - 1): a length byte, then the text.
        const uint8_t* field = m.RecordBuffer() + 61 + 72 * (n - 1);
        r.lines.emplace_back(reinterpret_cast<const char*>(field + 1), field[0]);
        r.results.push_back(controll::NumberOf(m, "POSERG_" + std::to_string(n)));
      }
      records.push_back(r);
    }
    return records;
  }

  // The raw lines of position posNr's records, in order, empty slots left out.
  std::vector<std::string> StoredLines(const std::string& posNr) {
    std::vector<std::string> lines;
    for (const StoredRecord& r : Stored(posNr))
      for (const std::string& line : r.lines)
        if (!line.empty()) lines.push_back(line);
    return lines;
  }

  // Stores display lines for position posNr through MeasurementLines (unit m2).
  void StoreLines(const std::string& posNr, const QStringList& lines,
                  const std::string& unit = "m2") {
    SetPosition(posNr, unit);
    calc::MeasurementLines m;
    m.SetPosition(QString::fromStdString(unit), 1);
    const auto result =
        m.Store(*mas_, calc::MeasurementKey::FromPosition(*pos_), lines.join(u'\n'));
    ASSERT_TRUE(result.stored) << result.message.toStdString();
  }

  VAccessTestDir dir_{std::vector<std::string>{}};
  std::unique_ptr<TVAccess> mas_, pos_, wrs_;
};

}  // namespace calc_test
