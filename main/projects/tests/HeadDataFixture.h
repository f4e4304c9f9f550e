// The head data on a fresh data directory: the data module over it, a HeadData opened on it, the
// firm file with its default records, and views of a second client on the firm record, projects,
// customers and extended addresses through which the tests set up and read back the files.
#pragma once

#include <QFile>
#include <QHash>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BTRVTables.h"
#include "DataDirFiles.h"
#include "DataModuleFixture.h"
#include "GetFir_Para.h"
#include "SchemaTables.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/HeadData.h"
#include "projects/tests/FirmRecordAccess.h"

// Sets up a head and, beside it, separate views of the same files, so a test can store records,
// let the head work and read the outcome from the files instead of from the head's own buffers.
// The writers for projects, customers and extended addresses go through those views, while
// ChooseCustomer, P and SetP act on the views inside the head. Payment terms take a third way, a
// table of the data module that is opened anew for each call. TearDown puts back the firm settings
// that SetUp copied, and the editor state is emptied on both sides of a test.
static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace headdata_test {

using Fields = projects_test::FirmFields;

// One stored payment-terms record.
struct StoredTerms {
  // Terms() fills both trimmed, so compare them with texts that have no outer blanks.
  QString kommNr, konto;
  int trNummer = 0;
  double skontoProz = 0;
  int skontoTage = 0, faelligTage = 0;
};

class HeadDataTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    // Copied after the base set-up and before the head opens, so a test may change the settings
    // freely; TearDown writes this copy back.
    savedSettings_ = controll_.Firm().Settings;
    // Editor() hands out state that outlives the fixture; without the reset a test would start
    // with what an earlier one left there.
    projects::Editor() = {};
    firm_ = Opened(kTableFirm, "FIR_Table");
    caller_ = Opened(kTableProject, "FKT_Table");
    projects_ = Opened(kTableProject, "FKT_Table");
    customers_ = Opened(kTableCustomer, "DEB_Table");
    extended_ = Opened(kTableAddress, "ADR_Table");
    head_ = NewHead();
    // The new firm file's notice is not the tests'.
    messages_->Clear();
  }

  void TearDown() override {
    // The members would otherwise live until the fixture's destructor, which runs after the base
    // TearDown; the head and the views have to go while the base still stands.
    head_.reset();
    for (auto* view : {&firm_, &caller_, &projects_, &customers_, &extended_}) view->reset();
    controll_.Firm().Settings = savedSettings_;
    projects::Editor() = {};
    DataModuleTest::TearDown();
  }

  // Also usable for a second head beside head_. The callback captures this fixture, so a head must
  // not outlive it. A failed Open() is reported with the collected messages, but the head is
  // returned all the same.
  std::unique_ptr<projects::HeadData> NewHead() {
    auto head = std::make_unique<projects::HeadData>(
        controll_, dm_,
        [this](const std::string& table, TBTRVTable& view) {
          ::DefineTable(Schema(table.c_str()), view);
        },
        CurrentMessageService());
    EXPECT_TRUE(head->Open()) << AllMessages().toStdString();
    return head;
  }

  std::unique_ptr<TVAccess> Opened(TableId n, const std::string& table) {
    auto view = View(table);
    // EXPECT, since ASSERT cannot be used in a function that returns a value: on failure the test
    // goes on with a view that is not open.
    EXPECT_TRUE(controll_.OpenTable(n, *view)) << table;
    return view;
  }

  // Firm record 1 as the second client stores it.
  void SetFirm(const Fields& fields) { projects_test::SetFirmFields(*firm_, fields); }
  // Reads the record from the file again and so shows what another client stored, not what firm_
  // still had in its buffer.
  QString StoredFirm(const char* field) { return projects_test::StoredFirmField(*firm_, field); }
  // The second client locks firm record 1 as another workstation does; 0 when it got it.
  int16_t HoldFirmRecord() { return projects_test::HoldFirmRecord(*firm_); }

  void AddProject(const QString& number, const Fields& fields = {}) {
    TVAccess& p = *projects_;
    // Clears the buffer first, or fields of the project stored before would slip into this one.
    p.Clear();
    p.SetFieldValue("KEY", projects::ProjectKey(number).toStdString());
    p.SetFieldValue("KENNZ", std::string("K"));
    // Comes after the defaults so that the test's values win: {"KENNZ", "A"} replaces the K above.
    for (const auto& [name, value] : fields) p.SetFieldValue(name, value);
    ASSERT_EQ(p.Insert(), 0) << number.toStdString();
  }
  int32_t ProjectCount() { return projects_->RecordCount(); }

  void AddCustomer(const QString& konto, const Fields& fields = {}) {
    TVAccess& c = *customers_;
    c.Clear();
    c.SetFieldValue("KZ", std::string("D"));
    c.SetFieldValue("Konto", konto.toStdString());
    for (const auto& [name, value] : fields) c.SetFieldValue(name, value);
    // A failure here leaves only this helper; the test itself runs on unless it checks
    // HasFatalFailure().
    ASSERT_EQ(c.Insert(), 0) << konto.toStdString();
  }
  // The dialog's customer view on that customer.
  void ChooseCustomer(const QString& konto) {
    // This is the head's own view, not customers_: it stays positioned on the record found, which
    // AddCustomer must have stored under the same konto.
    TVAccess& c = head_->Customers();
    c.Clear();
    c.SetIndexNumber(0);
    c.SetFieldValue("KZ", std::string("D"));
    c.SetFieldValue("Konto", konto.toStdString());
    ASSERT_EQ(c.GetEqual(), 0) << konto.toStdString();
  }

  void AddExtended(const QString& konto, const QString& kz, int index, const QString& name1) {
    TVAccess& x = *extended_;
    x.Clear();
    x.SetFieldValue("Konto", konto.toStdString());
    x.SetFieldValue("KZ", kz.toStdString());
    x.SetFieldValue("Index", int64_t(index));
    x.SetFieldValue("Name1", name1.toStdString());
    ASSERT_EQ(x.Insert(), 0);
  }
  // Every extended address as "Konto/KZ/Index/Name1".
  QStringList Extended() {
    QStringList rows;
    TVAccess& x = *extended_;
    x.SetIndexNumber(0);
    // Rows come in the order of key 0. Any status other than 0 ends the walk, so a read error
    // shortens the list just as the end of the file does. The four texts are put in by one arg()
    // call, which keeps a % sign in a name from being taken for a placeholder.
    for (int16_t s = x.GetFirst(); s == 0; s = x.GetNext())
      rows << QStringLiteral("%1/%2/%3/%4")
                  .arg(QString::fromStdString(x.FieldText("Konto")).trimmed(),
                       QString::fromStdString(x.FieldText("KZ")),
                       QString::fromStdString(x.FieldText("Index")),
                       QString::fromStdString(x.FieldText("Name1")).trimmed());
    return rows;
  }

  std::unique_ptr<TBTRVTable> TermsTable() {
    auto table = Table("ZBD_Table", "WR_ZBD_1.DAT");
    // Chosen before the table is opened; it sets the order in which Terms() lists the records.
    table->SetIndexName("KommNr_TRNummer");
    EXPECT_TRUE(dm_.OpenTable(kTablePaymentTerms, *table));
    return table;
  }
  void AddTerms(const StoredTerms& t) {
    auto table = TermsTable();
    table->Append();
    table->FieldByName("KommNr")->SetAsString(t.kommNr.toStdString());
    table->FieldByName("Konto")->SetAsString(t.konto.toStdString());
    table->FieldByName("TRNummer")->SetAsInteger(t.trNummer);
    table->FieldByName("SkontoProz")->SetAsFloat(t.skontoProz);
    table->FieldByName("SkontoTage")->SetAsInteger(t.skontoTage);
    table->FieldByName("FaelligTage")->SetAsInteger(t.faelligTage);
    // Post() stores the appended record; until then the values are only in the table's buffer.
    table->Post();
  }
  // Walks a newly opened table, so it also finds records added since the last call; an empty file
  // gives an empty vector.
  std::vector<StoredTerms> Terms() {
    auto table = TermsTable();
    std::vector<StoredTerms> rows;
    for (table->First(); !table->Eof(); table->Next())
      rows.push_back({QString::fromStdString(table->FieldByName("KommNr")->AsString()).trimmed(),
                      QString::fromStdString(table->FieldByName("Konto")->AsString()).trimmed(),
                      table->FieldByName("TRNummer")->AsInteger(),
                      table->FieldByName("SkontoProz")->AsFloat(),
                      table->FieldByName("SkontoTage")->AsInteger(),
                      table->FieldByName("FaelligTage")->AsInteger()});
    return rows;
  }

  // Trims at both ends, so a right-justified value and a left-justified one read the same here.
  QString Field(TVAccess& view, const char* field) {
    return QString::fromStdString(view.FieldText(field)).trimmed();
  }
  QString P(const char* field) { return Field(head_->Project(), field); }
  // Changes only the record buffer of the head's project view. P() shows the value at once, but
  // nothing is written to the file.
  void SetP(const char* field, const TFieldValue& value) {
    head_->Project().SetFieldValue(field, value);
  }

  // Whether the lock file of a project number is there.
  bool Reserved(const QString& number) const {
    // The path is joined without a separator, so DataPath has to end in one. The number goes in as
    // given, not through ProjectKey: "12" looks for 12.TMP.
    return QFile::exists(controll_.Firm().DDF.DataPath + number + QStringLiteral(".TMP"));
  }

  std::unique_ptr<TVAccess> firm_, caller_, projects_, customers_, extended_;
  std::unique_ptr<projects::HeadData> head_;
  TFirmSettings savedSettings_;
};

}  // namespace headdata_test
