// The payment statement's tests on the files of the payments module's tests: a project with the
// fields its head shows, and invoice lines of a kind and amount.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "receivables/tests/core/InvoicePartFiles.h"

namespace receivables_test {

using Fields = std::map<std::string, TFieldValue>;

class PaymentFiles : public InvoicePartFiles {
 protected:
  // The project with the customer "10000" and further fields by name.
  void AddProject(const QString& number, const Fields& more = {}) {
    Project(number, 1);
    ASSERT_EQ(projects::ReadProject(*project_, number), 0);
    project_->SetFieldValue("KONTO", std::string("10000"));
    project_->SetFieldValue("BEZEICHN", std::string("Bäckerei Korn"));
    for (const auto& [name, value] : more) project_->SetFieldValue(name, value);
    ASSERT_EQ(project_->Update(), 0);
  }

  // Invoice line n of the project: kind, invoice number, gross and VAT, invoice date 15.03.26.
  void AddLine(const QString& project, int n, const char* kind, const char* invoice, double gross,
               double vat, Fields more = {}) {
    more.insert({{"R_ART", std::string(kind)}, {"TEILBETRAG", gross}, {"MWSTBETRAG", vat}});
    Line(project, n, invoice, more);
  }
};

}  // namespace receivables_test
