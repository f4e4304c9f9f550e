// The day-wage tables of a test's data directory (heads, rows, archive, firm record 1 and the
// customers), opened through the catalogue, and the few records the cases start from.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "jobcost/core/DayWageRecords.h"
#include "projectdata/core/FieldReads.h"

namespace jobcost_test {

class DayWageFiles : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    tgh_ = Opened(kTableTglh, "TGLH_Table");
    tgp_ = Opened(kTableTglp, "TGLP_Table");
    tga_ = Opened(kTableTgla, "TGLA_Table");
    fir_ = Opened(kTableFirm, "FIR_Table");
    messages_->Clear();
  }
  void TearDown() override {
    for (auto* view : {&tgh_, &tgp_, &tga_, &fir_}) view->reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Opened(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    view->Clear();
    return view;
  }

  // The counters of firm record 1 (there or made).
  void Firm(const char* liefNr, const char* rechnNr, const char* vertragNr) {
    fir_->Clear();
    fir_->SetIndexNumber(0);
    fir_->SetFieldValue("FirNr", std::string("1"));
    const bool there = fir_->GetEqual() == 0;
    fir_->SetFieldValue("LiefNr", std::string(liefNr));
    fir_->SetFieldValue("RechnNr", std::string(rechnNr));
    fir_->SetFieldValue("W_VertragNr", std::string(vertragNr));
    ASSERT_EQ(there ? fir_->Update() : fir_->Insert(), 0);
  }
  QString FirmField(const char* field) {
    fir_->Clear();
    fir_->SetIndexNumber(0);
    fir_->SetFieldValue("FirNr", std::string("1"));
    EXPECT_EQ(fir_->GetEqual(), 0);
    return projects::fields::Trimmed(*fir_, field);
  }

  // A head of the customer in the state, answering its record position.
  uint32_t Head(const char* customer, const char* status, const char* belegNr = "",
                double datum = 1012021) {
    tgh_->Clear();
    tgh_->SetFieldValue("KundenKonto", std::string(customer));
    tgh_->SetFieldValue("Status", std::string(status));
    tgh_->SetFieldValue("BelegNr", std::string(belegNr));
    tgh_->SetFieldValue("Datum", datum);
    tgh_->SetFieldValue("Name2", std::string("Kunde ") + customer);
    tgh_->SetFieldValue("MwStPro1", 19.0);
    EXPECT_EQ(tgh_->Insert(), 0);
    return tgh_->Position();
  }

  struct Row {
    const char* kind;
    const char* date;  // "dd.mm.yyyy"
    const char* account = "";
    double quantity = 0, price = 0;
    const char* text1 = "";
  };
  // Stores rows of the document numbered from first on.
  void Rows(const char* customer, const char* belegNr, const std::vector<Row>& rows,
            int first = 1) {
    int n = first;
    for (const Row& r : rows) {
      tgp_->Clear();
      tgp_->SetFieldValue("KundenNr", std::string(customer));
      tgp_->SetFieldValue("BelegNr", std::string(belegNr));
      tgp_->SetFieldValue("LfdNr", int64_t(n++));
      tgp_->SetFieldValue("PosTyp", std::string(r.kind));
      tgp_->SetFieldValue("KZ", std::string(r.kind));
      tgp_->SetFieldValue("Datum", jobcost::daywage::DateNumber(QString::fromLatin1(r.date)));
      tgp_->SetFieldValue("PrintDatum", std::string(r.date));
      tgp_->SetFieldValue("Konto", std::string(r.account));
      tgp_->SetFieldValue("Bezeichnung1", std::string(r.text1));
      tgp_->SetFieldValue("Menge", r.quantity);
      tgp_->SetFieldValue("Einzelpreis", r.price);
      ASSERT_EQ(tgp_->Insert(), 0);
    }
  }

  // The stored rows of a document on key 2, as "kind date account #number" texts.
  std::vector<std::string> StoredRows(const char* customer, const char* belegNr) {
    std::vector<std::string> out;
    tgp_->Clear();
    tgp_->SetFieldValue("KundenNr", std::string(customer));
    tgp_->SetFieldValue("BelegNr", std::string(belegNr));
    tgp_->SetFieldValue("Datum", jobcost::daywage::kFirstDateNumber);
    tgp_->SetIndexNumber(2);
    for (int16_t s = tgp_->GetGreaterOrEqual(); s == 0; s = tgp_->GetNext()) {
      if (projects::fields::Trimmed(*tgp_, "KundenNr") != QLatin1String(customer) ||
          projects::fields::Trimmed(*tgp_, "BelegNr") != QLatin1String(belegNr))
        break;
      QString line = projects::fields::Trimmed(*tgp_, "PosTyp") + u' ' +
                     jobcost::daywage::DateText(projects::fields::Real(*tgp_, "Datum"));
      const QString account = projects::fields::Trimmed(*tgp_, "Konto");
      if (!account.isEmpty()) line += u' ' + account;
      line += QStringLiteral(" #") + QString::number(projects::fields::Whole(*tgp_, "LfdNr"));
      out.push_back(line.toStdString());
    }
    return out;
  }

  std::unique_ptr<TVAccess> tgh_, tgp_, tga_, fir_;
};

}  // namespace jobcost_test
