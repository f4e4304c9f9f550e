// The project, invoice-line and payment files of a test's data directory, with the few records
// the payments module's tests write into them and read back.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"
#include "receivables/core/InvoiceParts.h"
#include "receivables/core/PaymentList.h"

namespace receivables_test {

// Gives each test three open table views on its own data directory and short helpers that write
// records through them and read them back. SetUp opens the views, and every helper that touches
// the tables works on them, so a read or walk also moves the view that later calls use. Writers
// clear or build a whole record before inserting it and stop at a failed insert; readers note a
// failure and still return a value.
class InvoicePartFiles : public controll_test::DataFilesTest {
 protected:
  // The base set-up must run first, because Opened relies on the base's controll_ and View.
  void SetUp() override {
    DataFilesTest::SetUp();
    project_ = Opened(kTableProject, "FKT_Table");
    lines_ = Opened(kTableInvoiceLine, "ZAHL_Table");
    payments_ = Opened(kTablePaymentReceived, "ZAD_Table");
  }

  // A failed open is recorded with the collected messages, but the view is still returned: gtest's
  // ASSERT macros cannot be used in a function that returns a value.
  std::unique_ptr<TVAccess> Opened(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  receivables::TInvoicePartViews Views() { return {*project_, *lines_, *payments_}; }

  // The project document's invoice number, one per project (key 3 of the projects is unique).
  static QString DocumentNo(const QString& number) { return number + QStringLiteral("/R0"); }

  // The final-invoice flag is set whatever tRechNr is. A failed insert ends only this helper, not
  // the calling test.
  void Project(const QString& number, int tRechNr) {
    project_->Clear();
    project_->SetFieldValue("KEY", projects::ProjectKey(number).toStdString());
    project_->SetFieldValue("TRECHNR", int64_t(tRechNr));
    project_->SetFieldValue("SCHLUSSRECHN", true);
    project_->SetFieldValue("RECHNNR", DocumentNo(number).toStdString());
    ASSERT_EQ(project_->Insert(), 0) << number.toStdString();
  }

  // The project's TRECHNR, SCHLUSSRECHN (as "True"/"False") and RECHNNR.
  struct ProjectState {
    int64_t tRechNr = 0;
    QString schlussRechn;
    QString rechnNr;
    // Compares all three members, so a test can check a project's state before and after in one
    // expression.
    bool operator==(const ProjectState&) const = default;
  };
  ProjectState State(const QString& number) {
    EXPECT_EQ(projects::ReadProject(*project_, number), 0);
    return {projects::fields::Whole(*project_, "TRECHNR"),
            projects::fields::Flag(*project_, "SCHLUSSRECHN") ? "True" : "False",
            projects::fields::Trimmed(*project_, "RECHNNR")};
  }

  // An invoice line as printing writes it; fields overrides or adds fields by name.
  void Line(const QString& number, int n, const char* rechnNr,
            const std::map<std::string, TFieldValue>& fields = {}, const char* posNr = "") {
    // Drops the values of the line written or read before, which would otherwise carry over into
    // this one.
    lines_->Clear();
    lines_->SetFieldValue("KZ", std::string("Z"));
    lines_->SetFieldValue("KOMMNR", projects::ProjectKey(number).toStdString());
    lines_->SetFieldValue("LOSNR", TControllKeys::JustifyKey(QString::number(n), 2).toStdString());
    lines_->SetFieldValue("TITELNR",
                          TControllKeys::JustifyKey(QString::number(n), 10).toStdString());
    lines_->SetFieldValue("POSNR", std::string(posNr));
    lines_->SetFieldValue("ART", int64_t(0));
    lines_->SetFieldValue("R_ART", std::string("T"));
    lines_->SetFieldValue("RECHNNR", std::string(rechnNr));
    // The amounts grow with n and keep to 19 percent: n = 2 gives 238 gross with 38 VAT, so 200
    // net.
    lines_->SetFieldValue("TEILBETRAG", 119.0 * n);
    lines_->SetFieldValue("MWSTBETRAG", 19.0 * n);
    lines_->SetFieldValue("MWSTPRO", 19.0);
    lines_->SetFieldValue("REDATUM", std::string("15.03.26"));
    // Comes after the defaults so that a caller's value for the same field wins.
    for (const auto& [name, value] : fields) lines_->SetFieldValue(name, value);
    ASSERT_EQ(lines_->Insert(), 0) << rechnNr;
  }

  // The number of invoice lines of the project.
  int LineCount(const QString& number) {
    int n = 0;
    // The increment makes the comparison true on every call, so the callback never returns false
    // to the walk.
    projects::ForEachInvoiceLine(*lines_, number, [&](TVAccess&) { return ++n > 0; });
    return n;
  }

  void Payment(const QString& number, const QString& invoice, int refNr, double paid,
               double discount = 0) {
    receivables::TPayment payment;
    payment.RefNr = refNr;
    payment.KommNr = number;
    payment.RechnNr = invoice;
    // refNr becomes the day, so 3 gives 03.04.2026; only 1 to 9 make a well-formed date.
    payment.Datum = QStringLiteral("0%1.04.2026").arg(refNr);
    payment.Gezahlt = paid;
    payment.Skonto = discount;
    payment.Brutto = paid + discount;
    ASSERT_EQ(receivables::InsertPayment(*payments_, payment), 0);
  }

  std::vector<receivables::TPayment> Payments(const QString& number, const QString& invoice) {
    std::vector<receivables::TPayment> out;
    EXPECT_EQ(receivables::ReadPayments(*payments_, {number, invoice}, out), 0);
    return out;
  }

  // Keeps the order in which Payments returns the records, and any duplicates.
  std::vector<int> Numbers(const QString& number, const QString& invoice) {
    std::vector<int> numbers;
    for (const auto& p : Payments(number, invoice)) numbers.push_back(p.RefNr);
    return numbers;
  }

  // Null until SetUp has run, so Views and the helpers must not be called earlier.
  std::unique_ptr<TVAccess> project_, lines_, payments_;
};

}  // namespace receivables_test
