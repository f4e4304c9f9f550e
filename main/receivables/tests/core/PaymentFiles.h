// The project, invoice-line and payment files of a test's data directory, with the invoice lines
// and payments the payment statement's tests write into them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "projectdata/core/ProjectRecords.h"
#include "receivables/core/InvoiceParts.h"
#include "receivables/core/PaymentList.h"

namespace receivables_test {

using Fields = std::vector<std::pair<std::string, TFieldValue>>;

class PaymentFiles : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    project_ = Opened(kTableProject, "FKT_Table");
    lines_ = Opened(kTableInvoiceLine, "ZAHL_Table");
    payments_ = Opened(kTablePaymentReceived, "ZAD_Table");
  }

  void TearDown() override {
    project_.reset();
    lines_.reset();
    payments_.reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Opened(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  static void Insert(TVAccess& view, const Fields& fields) {
    view.Clear();
    for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
    ASSERT_EQ(view.Insert(), 0);
  }

  void AddProject(const QString& number, const Fields& more = {}) {
    Fields f = {{"KEY", projects::ProjectKey(number).toStdString()},
                {"KONTO", std::string("10000")},
                {"BEZEICHN", std::string("Bäckerei Korn")}};
    f.insert(f.end(), more.begin(), more.end());
    Insert(*project_, f);
  }

  // Invoice line n of the project: kind, invoice number, gross, VAT and its percentage.
  void AddLine(const QString& project, int n, const char* kind, const char* invoice, double gross,
               double vat, const Fields& more = {}) {
    const QString number = QString::number(n);
    Fields f = {{"KZ", std::string("Z")},
                {"KOMMNR", projects::ProjectKey(project).toStdString()},
                {"LOSNR", number.rightJustified(2).toStdString()},
                {"TITELNR", number.rightJustified(10).toStdString()},
                {"ART", int64_t(0)},
                {"R_ART", std::string(kind)},
                {"RECHNNR", std::string(invoice)},
                {"REDATUM", std::string("02.03.26")},
                {"TEILBETRAG", gross},
                {"MWSTBETRAG", vat},
                {"MWSTPRO", 19.0}};
    f.insert(f.end(), more.begin(), more.end());
    Insert(*lines_, f);
  }

  void AddPayment(const QString& project, const QString& invoice, int refNr, double paid,
                  double discount = 0) {
    receivables::TPayment payment;
    payment.RefNr = refNr;
    payment.KommNr = project;
    payment.RechnNr = invoice;
    payment.Datum = QStringLiteral("1%1.04.2026").arg(refNr);
    payment.Gezahlt = paid;
    payment.Skonto = discount;
    payment.SkontoProz = discount != 0 ? 2 : 0;
    payment.Brutto = paid + discount;
    ASSERT_EQ(receivables::InsertPayment(*payments_, payment), 0);
  }

  std::unique_ptr<TVAccess> project_, lines_, payments_;
};

}  // namespace receivables_test
