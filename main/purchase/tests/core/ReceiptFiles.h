// The tables a goods receipt and an invoice booking touch, beside the order tables: materials,
// stock, supplier prices, projects, project positions and the job-costing records, each opened
// through the catalogue; and the records the cases start from.
#pragma once

#include "ControllKeys.h"
#include "OrderFiles.h"
#include "purchase/core/CostJournal.h"

namespace purchase_test {

// A journal that refuses every record with one status, or counts what it got.
class FakeJournal : public purchase::TCostJournal {
 public:
  // A refused record is kept as well, so records counts the attempts, not the successes.
  int16_t Book(const purchase::TCostRecord& record) override {
    records.push_back(record);
    return status;
  }
  int16_t status = 0;
  std::vector<purchase::TCostRecord> records;
};

// Adds the receipt and booking tables to the order fixture, with writers that insert a starting
// record and readers that fetch one field. The field readers look the record up by key again at
// each call, so they give what the file holds now, including changes made through other views. A
// lookup that fails is reported with EXPECT and does not stop the test; the value returned then
// means nothing, so the first failure in the output is the one to follow.
class ReceiptFiles : public OrderFiles {
 protected:
  void SetUp() override {
    OrderFiles::SetUp();
    mat_ = Opened(kTableMaterial, "MAT_Table");
    lag_ = Opened(kTableStock, "LAG_Table");
    lip_ = Opened(kTableSupplierPrice, "LIP_Table");
    fkt_ = Opened(kTableProject, "FKT_Table");
    ltp_ = Opened(kTablePosition, "POS_Table");
    bel_ = Opened(kTableCostBooking, "BEL_Table");
    messages_->Clear();
  }
  void TearDown() override {
    for (auto* view : {&mat_, &lag_, &lip_, &fkt_, &ltp_, &bel_}) view->reset();
    OrderFiles::TearDown();
  }

  // Fields left out keep their defaults: {"A1", 2.5, 2.0, 10} sets einkauf 2.5, einkaufD 2.0 and
  // stock 10, leaves verkauf and both discounts at 0 and kalkFaktor at 1.
  struct Material {
    const char* article;
    double einkauf = 0;
    double einkaufD = 0;
    double stock = 0;  // Lagermenge, and the main store's record when not negative
    double verkauf = 0;
    double rabatt1 = 0;
    double rabatt2 = 0;
    double kalkFaktor = 1;
  };
  void AddMaterial(const Material& m, bool withStore = true) {
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", std::string(m.article));
    mat_->SetFieldValue("LagerPlatz", std::string("H1"));
    mat_->SetFieldValue("LiefNr", std::string("K1"));
    mat_->SetFieldValue("Einkauf", m.einkauf);
    mat_->SetFieldValue("EinkaufD", m.einkaufD);
    mat_->SetFieldValue("Lagermenge", m.stock);
    mat_->SetFieldValue("Verkauf", m.verkauf);
    mat_->SetFieldValue("Rabatt1", m.rabatt1);
    mat_->SetFieldValue("Rabatt2", m.rabatt2);
    mat_->SetFieldValue("KalkFaktor", m.kalkFaktor);
    ASSERT_EQ(mat_->Insert(), 0);
    // withStore alone decides whether a store record follows; the sign of m.stock plays no part.
    // Without one, StoreField finds nothing for the article.
    if (!withStore) return;
    lag_->Clear();
    lag_->SetFieldValue("L_KONTO", std::string(m.article));
    lag_->SetFieldValue("LAGERNR", std::string("H1"));
    // LAGERKEY joins article and store without padding: "A1" and "H1" give "A1H1".
    lag_->SetFieldValue("LAGERKEY", std::string(m.article) + "H1");
    lag_->SetFieldValue("LAGERMENGE", m.stock);
    lag_->SetFieldValue("VERBESTAND", m.stock);
    ASSERT_EQ(lag_->Insert(), 0);
  }
  void AddSupplierPrice(const char* article, const char* supplier) {
    lip_->Clear();
    lip_->SetFieldValue("P_Konto", std::string(article));
    lip_->SetFieldValue("LifNr", std::string(supplier));
    ASSERT_EQ(lip_->Insert(), 0);
  }
  void AddProject(const QString& key, const char* customer = "D1") {
    fkt_->Clear();
    fkt_->SetFieldValue("KENNZ", std::string("P"));
    // DeleteProject has to build KEY with the same justification to width 10, or its lookup would
    // miss this record.
    fkt_->SetFieldValue("KEY", TControllKeys::LeftJustify(key, 10).toStdString());
    fkt_->SetFieldValue("KONTO", std::string(customer));
    ASSERT_EQ(fkt_->Insert(), 0);
  }
  bool DeleteProject(const QString& key) {
    fkt_->SetIndexNumber(6);
    fkt_->SetFieldValue("KEY", TControllKeys::LeftJustify(key, 10).toStdString());
    // Delete works on the current record, so it runs only after a successful lookup; an unknown
    // key gives false.
    return fkt_->GetEqual() == 0 && fkt_->Delete() == 0;
  }

  double MaterialField(const char* article, const char* field) {
    mat_->Clear();
    mat_->SetIndexNumber(0);
    mat_->SetFieldValue("M_Konto", std::string(article));
    EXPECT_EQ(mat_->GetEqual(), 0) << article;
    return purchase::FieldNumber(*mat_, field);
  }
  double StoreField(const char* article, const char* field) {
    lag_->Clear();
    // Key 3 is searched with article and store; the store is the "H1" that AddMaterial writes.
    lag_->SetIndexNumber(3);
    lag_->SetFieldValue("L_KONTO", std::string(article));
    lag_->SetFieldValue("LAGERNR", std::string("H1"));
    EXPECT_EQ(lag_->GetEqual(), 0) << article;
    return purchase::FieldNumber(*lag_, field);
  }
  double SupplierField(const char* article, const char* supplier, const char* field) {
    lip_->Clear();
    lip_->SetIndexNumber(0);
    lip_->SetFieldValue("P_Konto", std::string(article));
    lip_->SetFieldValue("LifNr", std::string(supplier));
    EXPECT_EQ(lip_->GetEqual(), 0) << article;
    return purchase::FieldNumber(*lip_, field);
  }

  // Every job-costing record, in file order.
  std::vector<std::pair<QString, double>> CostRecords(const char* field = "GesamtPreis") {
    std::vector<std::pair<QString, double>> out;
    bel_->SetIndexNumber(2);
    // The records come in the order of key 2. A nonzero status ends the walk, so an empty table
    // gives an empty list.
    for (int16_t s = bel_->GetFirst(); s == 0; s = bel_->GetNext())
      out.emplace_back(purchase::FieldString(*bel_, "ProjektNr"),
                       purchase::FieldNumber(*bel_, field));
    return out;
  }

  std::unique_ptr<TVAccess> mat_;
  std::unique_ptr<TVAccess> lag_;
  std::unique_ptr<TVAccess> lip_;
  std::unique_ptr<TVAccess> fkt_;
  std::unique_ptr<TVAccess> ltp_;
  std::unique_ptr<TVAccess> bel_;
};

}  // namespace purchase_test
