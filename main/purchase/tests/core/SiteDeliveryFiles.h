// The site delivery note tables in a test's data directory, each opened through the catalogue:
// firm record 1 (the LiefNr counter), the projects, the note heads and positions, the materials
// and the job-costing journal.
#pragma once

#include <gtest/gtest.h>

#include "OrderFiles.h"
#include "purchase/core/SiteDelivery.h"

namespace purchase_test {

// Sets up what a delivery note needs on real files: the number counter in firm record 1, projects,
// note heads and materials. The Add methods insert one starting record per call through the open
// views, and LiefNr reads the counter back from the file. The views are opened after the base
// fixture is ready and released before it is torn down.
class SiteDeliveryFiles : public OrderFiles {
 protected:
  void SetUp() override {
    OrderFiles::SetUp();
    projects_ = Opened(kTableProject, "FKT_Table");
    lbh_ = Opened(kTableSiteDelivery, "LBH_Table");
    lbp_ = Opened(kTableLbp, "LBP_Table");
    mat_ = Opened(kTableMaterial, "MAT_Table");
    bel_ = Opened(kTableCostBooking, "BEL_Table");
  }
  void TearDown() override {
    for (auto* view : {&projects_, &lbh_, &lbp_, &mat_, &bel_}) view->reset();
    OrderFiles::TearDown();
  }

  void SetLiefNr(const std::string& value) {
    firm_->SetIndexNumber(0);
    firm_->SetFieldValue("FirNr", std::string("1"));
    // The record must be read first: Update writes back the current record, and the ASSERT returns
    // before that when firm record 1 is missing.
    ASSERT_EQ(firm_->GetEqual(), 0);
    firm_->SetFieldValue("LiefNr", value);
    ASSERT_EQ(firm_->Update(), 0);
  }
  QString LiefNr() {
    firm_->SetIndexNumber(0);
    firm_->SetFieldValue("FirNr", std::string("1"));
    EXPECT_EQ(firm_->GetEqual(), 0);
    // Trimmed, so a test can compare with the bare number whatever blanks the field is padded
    // with.
    return QString::fromStdString(firm_->FieldText("LiefNr")).trimmed();
  }
  void AddProject(const char* key, const char* deliveryNo = "") {
    projects_->Clear();
    projects_->SetFieldValue("KEY", std::string(key));
    projects_->SetFieldValue("KONTO", std::string("D1000"));
    projects_->SetFieldValue("ANREDE", std::string("Firma"));
    projects_->SetFieldValue("LIEFNR", std::string(deliveryNo));
    ASSERT_EQ(projects_->Insert(), 0) << key;
  }
  void AddNote(const QString& project, const QString& number) {
    purchase::TDeliveryNoteHead head;
    head.Kommnr = project;
    head.Lieferscheinnr = number;
    lbh_->Clear();
    // The head is written by the program's own WriteHead, so the fields not set here get what a
    // new TDeliveryNoteHead holds.
    purchase::WriteHead(head, *lbh_);
    ASSERT_EQ(lbh_->Insert(), 0);
  }
  void AddMaterial(const char* article, double ek, double factor, double unit = 0,
                   const char* store = "") {
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", std::string(article));
    mat_->SetFieldValue("Bezeichn", std::string("Rohr ") + article);
    mat_->SetFieldValue("Einheit", std::string("m"));
    mat_->SetFieldValue("KalkEk", ek);
    mat_->SetFieldValue("KalkFaktor", factor);
    mat_->SetFieldValue("Preiseinheit", unit);
    mat_->SetFieldValue("LagerPlatz", std::string(store));
    ASSERT_EQ(mat_->Insert(), 0) << article;
  }

  std::unique_ptr<TVAccess> projects_, lbh_, lbp_, mat_, bel_;
};

}  // namespace purchase_test
