// The project overview's data on a fresh data directory: the project file and the invoice lines
// of the chain file through the catalogue, with writers for a project (number, customer and the
// fields a test names) and for an invoice line of a project.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "DataModuleFixture.h"
#include "VAccess.h"
#include "projectdata/core/ProjectRecords.h"

// Readable texts in failures.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace projects_test {

class OverviewData : public datamodule_test::DataModuleTest {
 protected:
  using Fields = std::vector<std::pair<const char*, TFieldValue>>;

  void SetUp() override {
    DataModuleTest::SetUp();
    projects_ = Open(kTableProject, "FKT_Table");
    lines_ = Open(kTableInvoiceLine, "ZAHL_Table");
  }

  std::unique_ptr<TVAccess> Open(TableId number, const std::string& table) {
    auto view = View(table);
    EXPECT_TRUE(controll_.OpenTable(number, *view)) << table;
    return view;
  }

  // A project; answers its record position.
  uint32_t AddProject(const QString& number, const Fields& fields = {}) {
    projects_->Clear();
    projects_->SetFieldValue("KEY", projects::ProjectKey(number).toStdString());
    for (const auto& [name, value] : fields) projects_->SetFieldValue(name, value);
    EXPECT_EQ(projects_->Insert(), 0) << number.toStdString();
    return projects_->Position();
  }

  // A project of a customer: Konto, KundenKey and the name lines, state letter "K" (the customer
  // key leaves out records with a blank state letter).
  uint32_t AddCustomerProject(const QString& number, const char* konto, const char* kundenKey,
                              const char* name = "Name") {
    return AddProject(number, {{"KONTO", std::string(konto)},
                               {"KUNDENKEY", std::string(kundenKey)},
                               {"ANREDE", std::string("Firma")},
                               {"BEZEICHN", std::string(name)},
                               {"BRANCHE", std::string("Bau")},
                               {"KENNZ", std::string("K")}});
  }

  // An invoice line (kind "Z") of the project.
  void AddLine(const QString& number, const char* losnr, const char* art, const char* rechnnr,
               const char* redatum = "03.03.26") {
    lines_->Clear();
    lines_->SetFieldValue("KOMMNR", projects::ProjectKey(number).toStdString());
    lines_->SetFieldValue("KZ", std::string("Z"));
    lines_->SetFieldValue("LOSNR", std::string(losnr));
    lines_->SetFieldValue("R_ART", std::string(art));
    lines_->SetFieldValue("RECHNNR", std::string(rechnnr));
    lines_->SetFieldValue("REDATUM", std::string(redatum));
    ASSERT_EQ(lines_->Insert(), 0) << losnr;
  }

  std::unique_ptr<TVAccess> projects_, lines_;
};

}  // namespace projects_test
