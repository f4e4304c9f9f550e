// What the address module writes besides the edited fields, on real files: values set on saving,
// the e-mail record made from the old fields, the customer number at a supplier, and the delete
// of an address with its companion records.
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "DataDirFixture.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/core/AddressFile.h"

namespace {

using masterdata::AddressKind;
using masterdata::DeleteStep;

class AddressFileTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    customers_ = Open(kTableCustomer, "DEB_Table");
    suppliers_ = Open(kTableSupplier, "KRE_Table");
    staff_ = Open(kTableStaff, "PER_Table");
    extended_ = Open(kTableAddress, "ADR_Table");
    accessData_ = Open(kTableAccessData, "ADD_Table");
  }

  std::unique_ptr<TVAccess> Open(TableId table, const std::string& layout) {
    auto view = View(layout);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  TVAccess& ViewOf(AddressKind kind) {
    switch (kind) {
      case AddressKind::Customer:
        return *customers_;
      case AddressKind::Supplier:
        return *suppliers_;
      case AddressKind::Staff:
        break;
    }
    return *staff_;
  }

  // A new address in the kind's view, not stored yet.
  TVAccess& Blank(AddressKind kind, const std::string& account) {
    TVAccess& view = ViewOf(kind);
    view.Clear();
    view.SetFieldValue("KZ", std::string(1, static_cast<char>(kind)));
    view.SetFieldValue("Konto", account);
    view.SetFieldValue("Extension", int64_t(0));
    return view;
  }

  void Insert(TVAccess& view) { ASSERT_EQ(view.Insert(), 0) << view.Name(); }

  // Positions the kind's view on the address, as the window does before it acts.
  TVAccess& Find(AddressKind kind, const std::string& account) {
    TVAccess& view = Blank(kind, account);
    view.SetIndexNumber(0);
    EXPECT_EQ(view.GetEqual(), 0) << account;
    return view;
  }

  void AddExtended(const std::string& account, const char* kz, int64_t index,
                   const std::string& name = "x") {
    extended_->Clear();
    extended_->SetFieldValue("Konto", account);
    extended_->SetFieldValue("KZ", std::string(kz));
    extended_->SetFieldValue("Index", index);
    extended_->SetFieldValue("Name1", name);
    ASSERT_EQ(extended_->Insert(), 0) << account << kz << index;
  }

  void AddAccessData(const std::string& account) {
    accessData_->Clear();
    accessData_->SetFieldValue("Konto", account);
    ASSERT_EQ(accessData_->Insert(), 0) << account;
  }

  // Every record of a view's file in key 0 order, as "field1/field2/..." texts.
  static QStringList Records(TVAccess& view, const std::vector<const char*>& fields) {
    QStringList rows;
    view.SetIndexNumber(0);
    for (int16_t s = view.GetFirst(); s == 0; s = view.GetNext()) {
      QStringList row;
      for (const char* f : fields) row << QString::fromStdString(view.FieldText(f));
      rows << row.join(u'/');
    }
    return rows;
  }

  std::unique_ptr<TVAccess> customers_, suppliers_, staff_, extended_, accessData_;
};

TEST_F(AddressFileTest, ValuesSetOnSaving) {
  const QDate today(2024, 3, 7);
  const QString warning = masterdata::PrgruppeWarning();
  const struct {
    const char* name;
    AddressKind kind;
    bool isNew;
    std::optional<QString> typed;  // Prgruppe as the window hands it in
    int64_t storedGroup;           // customers: Prgruppe before saving
    const char* mwstKz;            // suppliers: MwStKz before saving
    QString expectWarning;
    const char* anlage;
    const char* mwst;  // Mwst (customers) or MwStKz (suppliers) afterwards
    const char* prgruppe;
  } cases[] = {
      {"new customer", AddressKind::Customer, true, "10", 3, "", "", "07.03.24", "1", "10"},
      {"customer, group 11", AddressKind::Customer, false, "11", 3, "", warning, "01.01.20", "2",
       "0"},
      {"customer, group -1", AddressKind::Customer, false, "-1", 3, "", warning, "01.01.20", "2",
       "0"},
      {"customer, group no number", AddressKind::Customer, false, "1,5", 3, "", warning, "01.01.20",
       "2", "0"},
      {"customer, stored group 12", AddressKind::Customer, false, std::nullopt, 12, "", warning,
       "01.01.20", "2", "0"},
      {"customer, stored group 4", AddressKind::Customer, false, std::nullopt, 4, "", "",
       "01.01.20", "2", "4"},
      {"new supplier with a VAT key",
       AddressKind::Supplier,
       true,
       {},
       0,
       "2",
       "",
       "07.03.24",
       "1",
       ""},
      {"supplier without a VAT key",
       AddressKind::Supplier,
       false,
       {},
       0,
       "",
       "",
       "01.01.20",
       "1",
       ""},
      {"supplier with a VAT key",
       AddressKind::Supplier,
       false,
       {},
       0,
       "2",
       "",
       "01.01.20",
       "2",
       ""},
      {"new staff", AddressKind::Staff, true, {}, 0, "", "", "01.01.20", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TVAccess& view = Blank(c.kind, "1");
    view.SetFieldValue("Anlage", std::string("01.01.20"));
    if (c.kind == AddressKind::Customer) {
      view.SetFieldValue("Mwst", int64_t(2));
      view.SetFieldValue("Prgruppe", c.storedGroup);
    }
    if (c.kind == AddressKind::Supplier) view.SetFieldValue("MwStKz", std::string(c.mwstKz));
    EXPECT_EQ(masterdata::ApplySaveValues(view, c.isNew, today, c.typed), c.expectWarning);
    EXPECT_EQ(view.FieldText("ADRWaehrung"), "1");
    EXPECT_EQ(view.FieldText("EuroKonv"), "1");
    EXPECT_EQ(view.FieldText("Anlage"), c.anlage);
    if (c.kind == AddressKind::Customer) {
      EXPECT_EQ(view.FieldText("Mwst"), c.mwst);
      EXPECT_EQ(view.FieldText("Prgruppe"), c.prgruppe);
    }
    if (c.kind == AddressKind::Supplier) {
      EXPECT_EQ(view.FieldText("MwStKz"), c.mwst);
    }
  }
}

TEST_F(AddressFileTest, AViewOfAnotherLayoutIsRefused) {
  TVAccess& supplierInCustomerView = Blank(AddressKind::Customer, "70000");
  supplierInCustomerView.SetFieldValue("KZ", std::string("K"));
  EXPECT_THROW(masterdata::ApplySaveValues(supplierInCustomerView, true), std::invalid_argument);
  EXPECT_THROW(masterdata::EnsureMailRecord(supplierInCustomerView, *extended_),
               std::invalid_argument);
}

TEST_F(AddressFileTest, MailRecordIsMadeOnceFromTheOldFields) {
  const struct {
    AddressKind kind;
    const char* account;
    const char* mailField;
    bool withUrl;
    const char* expect;  // Email/Homepage of the new record
  } cases[] = {
      {AddressKind::Customer, "10000", "EMail", true, "k@kunde.de/www.kunde.de"},
      {AddressKind::Supplier, "70000", "EMail", true, "k@kunde.de/www.kunde.de"},
      {AddressKind::Staff, "1000", "E-Mail", false, "k@kunde.de/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    TVAccess& view = Blank(c.kind, c.account);
    view.SetFieldValue(c.mailField, std::string("k@kunde.de"));
    if (c.withUrl) view.SetFieldValue("URL", std::string("www.kunde.de"));
    Insert(view);

    const masterdata::MailRecordResult first = masterdata::EnsureMailRecord(view, *extended_);
    EXPECT_TRUE(first.created);
    EXPECT_EQ(first.status, 0);
    const QString row = QStringLiteral("%1/e/0/%2").arg(c.account, c.expect);
    EXPECT_EQ(Records(*extended_, {"Konto", "KZ", "Index", "Email", "Homepage"})
                  .filter(QString(c.account) + "/"),
              QStringList{row});

    // Shown again after the user changed the e-mail record: it stays as it is.
    extended_->Clear();
    extended_->SetFieldValue("Konto", std::string(c.account));
    extended_->SetFieldValue("KZ", std::string("e"));
    ASSERT_EQ(extended_->GetEqual(), 0);
    extended_->SetFieldValue("Email", std::string("neu@kunde.de"));
    ASSERT_EQ(extended_->Update(), 0);
    const masterdata::MailRecordResult again = masterdata::EnsureMailRecord(view, *extended_);
    EXPECT_FALSE(again.created);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(Records(*extended_, {"Konto", "Email"}).filter(QString(c.account) + "/"),
              QStringList{QString(c.account) + "/neu@kunde.de"});
  }
}

TEST_F(AddressFileTest, CustomerNumberAtASupplierFromTheFormerField) {
  const struct {
    const char* account;
    const char* unsKuNr;
    std::optional<double> kredKdNr;  // nullopt: null
    bool filled;
    const char* stored;
  } cases[] = {
      {"70000", "", 4711, true, "4711"},
      {"70001", "K-17", 4711, false, "K-17"},
      {"70002", "", 0, false, ""},
      {"70003", "", std::nullopt, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    TVAccess& view = Blank(AddressKind::Supplier, c.account);
    view.SetFieldValue("UnsKuNr", std::string(c.unsKuNr));
    if (c.kredKdNr)
      view.SetFieldValue("KredKdNr", *c.kredKdNr);
    else
      view.SetFieldValue("KredKdNr", std::monostate{});
    Insert(view);
    Find(AddressKind::Supplier, c.account);

    const masterdata::CustomerNumberResult result = masterdata::FillCustomerNumber(view);
    EXPECT_EQ(result.filled, c.filled);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Find(AddressKind::Supplier, c.account).FieldText("UnsKuNr"), c.stored);
  }
}

TEST_F(AddressFileTest, DeletingAnAddressTakesItsCompanionRecords) {
  for (const char* account : {"10000", "10001"}) Insert(Blank(AddressKind::Customer, account));
  for (const char* account : {"70000", "70001"}) {
    Insert(Blank(AddressKind::Supplier, account));
    AddAccessData(account);
  }
  Insert(Blank(AddressKind::Staff, "1000"));
  for (const char* account : {"10000", "10001"}) {
    AddExtended(account, "A", 0);
    AddExtended(account, "e", 0);
  }
  for (int64_t index : {5, 17, 40}) AddExtended("10000", "R", index);
  for (int64_t index : {2, 3}) AddExtended("10001", "R", index);
  AddExtended("10000", "P", 1);  // a project of that number
  AddExtended("70000", "R", 9);

  masterdata::DeleteResult result =
      masterdata::DeleteAddress(Find(AddressKind::Customer, "10000"), *extended_, nullptr);
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(result.status, 0);
  result = masterdata::DeleteAddress(Find(AddressKind::Supplier, "70000"), *extended_,
                                     accessData_.get());
  EXPECT_TRUE(result.Ok());
  // Nothing hangs on staff 1000: the missing records are skipped.
  EXPECT_TRUE(
      masterdata::DeleteAddress(Find(AddressKind::Staff, "1000"), *extended_, nullptr).Ok());

  EXPECT_EQ(Records(*customers_, {"KZ", "Konto"}), QStringList({"D/10001", "K/70001"}));
  EXPECT_EQ(Records(*extended_, {"Konto", "KZ", "Index"}),
            QStringList({"10000/P/1", "10001/A/0", "10001/e/0", "10001/R/2", "10001/R/3"}));
  EXPECT_EQ(Records(*accessData_, {"Konto"}), QStringList({"70001"}));
}

TEST_F(AddressFileTest, AFailedDeleteStopsAndSaysWhere) {
  const struct {
    int failingDelete;  // counted from 1 in the order of the delete
    DeleteStep step;
    QStringList left;  // the extended-address records afterwards
  } cases[] = {
      {1, DeleteStep::Address, {"10000/A/0", "10000/e/0", "10000/R/5", "10000/R/17"}},
      // What was deleted before the failure comes back.
      {4, DeleteStep::InvoiceAddress, {"10000/A/0", "10000/e/0", "10000/R/5", "10000/R/17"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failingDelete);
    Insert(Blank(AddressKind::Customer, "10000"));
    AddExtended("10000", "A", 0);
    AddExtended("10000", "e", 0);
    for (int64_t index : {5, 17}) AddExtended("10000", "R", index);
    TVAccess& address = Find(AddressKind::Customer, "10000");

    int deletes = 0;
    masterdata::DeleteResult result;
    {
      controll_test::EngineTap tap([&](uint16_t op, const char*) -> std::optional<int16_t> {
        if (op == btrieve::op::kDelete && ++deletes == c.failingDelete)
          return btrieve::status::kIoError;
        return std::nullopt;
      });
      result = masterdata::DeleteAddress(address, *extended_, nullptr);
    }
    EXPECT_EQ(result.failedAt, c.step);
    EXPECT_EQ(result.status, btrieve::status::kIoError);
    EXPECT_EQ(deletes, c.failingDelete);
    EXPECT_EQ(Records(*extended_, {"Konto", "KZ", "Index"}), c.left);
    EXPECT_EQ(Records(*customers_, {"KZ", "Konto"}), QStringList({"D/10000"}));

    // Clean up for the next case.
    for (TVAccess* view : {customers_.get(), extended_.get()}) {
      view->SetIndexNumber(0);
      while (view->GetFirst() == 0) ASSERT_EQ(view->Delete(), 0);
    }
  }
}

}  // namespace
