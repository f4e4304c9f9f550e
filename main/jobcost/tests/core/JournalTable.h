// The cost journal as the journal view's pages read it: a table of the table layer opened
// through the data module, beside the catalogue's record views, with bookings added by field.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <memory>

#include "DataModuleFixture.h"
#include "VAccess.h"
#include "masterdata/core/CostRecord.h"

namespace jobcost_test {

class JournalTableTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    bel_ = View("BEL_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableCostBooking, *bel_)) << AllMessages().toStdString();
    table_ = Table("BEL_Table", "WR_BEL_1.DAT");
    ASSERT_TRUE(dm_.OpenTable(kTableCostBooking, *table_)) << AllMessages().toStdString();
    messages_->Clear();
  }
  void TearDown() override {
    table_.reset();
    bel_.reset();
    DataModuleTest::TearDown();
  }

  // Inserts the booking; its physical position.
  uint32_t Add(masterdata::TCostRecord r) {
    if (r.Monat.isEmpty() && r.Datum.isValid()) r.Monat = masterdata::MonthText(r.Datum);
    EXPECT_EQ(masterdata::WriteCostRecord(*bel_, r), 0);
    return bel_->Position();
  }

  static masterdata::TCostRecord Booking(const char* project, const char* kennung,
                                         const char* konto, QDate datum, double menge = 1,
                                         double gesamt = 10) {
    masterdata::TCostRecord r;
    r.ProjektNr = QString::fromUtf8(project);
    r.Kennung = QString::fromUtf8(kennung);
    r.KontoNr = QString::fromUtf8(konto);
    r.Datum = datum;
    r.Menge = menge;
    r.GesamtPreis = gesamt;
    r.EinzelPreis = menge != 0 ? gesamt / menge : 0;
    return r;
  }

  std::unique_ptr<TVAccess> bel_;
  std::unique_ptr<TBTRVTable> table_;
};

}  // namespace jobcost_test
