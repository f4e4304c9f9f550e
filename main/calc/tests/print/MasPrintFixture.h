// The measurement print's data on a fresh program root: project "4711" (partial invoice 4, so
// partial measurements up to 3) with its chain and the measurement lines of its positions (MAS),
// stored as the lines panel stores them. The views are opened under the names
// the window gives them; the run's tests walk them. Contents() reads every record of the project,
// chain and measurement files, so that a test can tell the print changed none.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "VAccess.h"
#include "calc/core/MeasurementLines.h"
#include "calc/tests/ChainFileFixture.h"

namespace mas_test {

using calc_testing::Fields;
using calc_testing::kProject;

class MasPrintData : public calc_testing::ChainFileTest {
 protected:
  void SetUp() override {
    ChainFileTest::SetUp();
    if (HasFatalFailure()) return;
    fkt_ = Open("FKT_MP", kTableProject);
    los_ = Open("LOS_MP", kTableLot);
    titel_ = Open("TITEL_MP", kTableTitle);
    pos_ = Open("POS_MP", kTablePosition);
    ptx_ = Open("PTX_MP", kTablePositionText);
    pxn_ = Open("PXN_MP", kTablePositionTextRich);
    mas_ = Open("MAS_MP", kTableMeasurement);
    InsertProject({{"ANREDE", std::string("Gemeinde Lindau")},
                   {"BEZEICHN", std::string("Rathaus Nordflügel")},
                   {"STRASSE", std::string("Marktplatz 1")},
                   {"ORT", std::string("88131 Lindau")},
                   {"TRECHNR", int64_t(4)}});
  }

  // A position with its text, quantity, unit and measurement lines (display form, stored
  // through the lines' own storage).
  uint32_t AddPosition(const char* losNr, const char* titelNr, const char* posNr, const char* text,
                       double quantity, const char* unit, const QStringList& lines,
                       const Fields& more = {}) {
    Fields fields{{"KENNUNG", std::string("L")},
                  {"POSBEZ1", std::string(text)},
                  {"MENGE01", quantity},
                  {"EM", std::string(unit)},
                  {"EPREIS", 10.0}};
    fields.insert(fields.end(), more.begin(), more.end());
    const uint32_t at = AddRecord(*pos_, "P", losNr, titelNr, posNr, fields);
    if (!lines.isEmpty()) {
      pos_->SetPosition(at);
      EXPECT_EQ(pos_->GetDirect(), 0);
      calc::MeasurementLines m;
      m.SetPosition(QString::fromUtf8(unit), 1);
      const auto result =
          m.Store(*mas_, calc::MeasurementKey::FromPosition(*pos_), lines.join(u'\n'));
      EXPECT_TRUE(result.stored) << posNr << " " << result.message.toStdString();
    }
    return at;
  }

  // Every record of the project, chain and measurement files, in key order.
  std::vector<QByteArray> Contents() {
    std::vector<QByteArray> records;
    for (const TableId table : {kTableProject, kTablePosition, kTableMeasurement}) {
      std::unique_ptr<TVAccess> view = Open("Contents", table);
      view->SetIndexNumber(0);
      for (int16_t s = view->GetFirst(); s == 0; s = view->GetNext())
        records.emplace_back(reinterpret_cast<const char*>(view->RecordBuffer()),
                             view->RecordLength());
      view->Close();
    }
    return records;
  }

  std::unique_ptr<TVAccess> ptx_, pxn_, mas_;
};

}  // namespace mas_test
