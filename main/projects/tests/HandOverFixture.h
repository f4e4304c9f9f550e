// The hand-over on a fresh data directory: the firm file with its default records, a caller's view
// of the projects positioned on the project handed over, a HandOver opened on the directory, and
// views of a second client on the firm record, the projects and the customers through which the
// tests set up and read back the files.
#pragma once

#include <QDate>
#include <QStringList>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/HandOver.h"
#include "projects/forms/DocDaten.h"
#include "projects/tests/FirmRecordAccess.h"

static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
static void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[' << list.join(QStringLiteral("] [")).toStdString() << ']';
}

namespace handover_test {

using Fields = projects_test::FirmFields;

class HandOverTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    firm_ = Opened(kTableFirm, "FIR_Table");
    caller_ = Opened(kTableProject, "FKT_Table");
    projects_ = Opened(kTableProject, "FKT_Table");
    customers_ = Opened(kTableCustomer, "DEB_Table");
    hand_ = std::make_unique<projects::HandOver>(controll_, CurrentMessageService());
    EXPECT_TRUE(hand_->Open()) << AllMessages().toStdString();
    // The new firm file's notice is not the tests'.
    messages_->Clear();
  }

  void TearDown() override {
    hand_.reset();
    for (auto* view : {&firm_, &caller_, &projects_, &customers_}) view->reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Opened(TableId n, const std::string& table) {
    auto view = View(table);
    EXPECT_TRUE(controll_.OpenTable(n, *view)) << table;
    return view;
  }

  // Firm record 1 as the second client stores it.
  void SetFirm(const Fields& fields) { projects_test::SetFirmFields(*firm_, fields); }
  QString StoredFirm(const char* field) { return projects_test::StoredFirmField(*firm_, field); }
  // The second client locks firm record 1 as another workstation does; 0 when it got it.
  int16_t HoldFirmRecord() { return projects_test::HoldFirmRecord(*firm_); }

  // A project stored under key (as given, not left-justified).
  void AddProject(const QString& key, const Fields& fields = {}) {
    TVAccess& p = *projects_;
    p.Clear();
    p.SetFieldValue("KEY", key.toStdString());
    p.SetFieldValue("KENNZ", std::string("A"));
    for (const auto& [name, value] : fields) p.SetFieldValue(name, value);
    ASSERT_EQ(p.Insert(), 0) << key.toStdString();
  }
  // Stores the project and positions the caller's view on it.
  void AddAndPosition(const QString& key, const Fields& fields = {}) {
    AddProject(key, fields);
    TVAccess& c = *caller_;
    c.Clear();
    c.SetIndexNumber(6);
    c.SetFieldValue("KEY", key.toStdString());
    ASSERT_EQ(c.GetEqual(), 0);
  }
  // The hand-over dialog on the fixture's program root, no project loaded yet.
  std::unique_ptr<TDocDaten> NewDocDaten() {
    TDocDatenServices services;
    services.Controll = &controll_;
    services.SettingsIniFile = Root() + QStringLiteral("_Werkora.ini");
    services.UserSign = QStringLiteral("KS");
    return std::make_unique<TDocDaten>(std::move(services));
  }
  // Stores the project, positions the caller's view on it, loads it and shows the dialog's core.
  void Load(const QString& key, const Fields& fields, projects::HandOverMode mode) {
    AddAndPosition(key, fields);
    if (HasFatalFailure()) return;
    hand_->LoadProject(*caller_, mode);
    ASSERT_TRUE(hand_->Prepare());
    messages_->Clear();
  }
  // A field of the stored project with number (trimmed unless raw).
  QString Stored(const QString& number, const char* field, bool raw = false) {
    TVAccess& p = *projects_;
    p.Clear();
    p.SetIndexNumber(6);
    p.SetFieldValue("KEY", projects::ProjectKey(number).toStdString());
    if (p.GetEqual() != 0) {
      p.SetFieldValue("KEY", number.toStdString());
      EXPECT_EQ(p.GetEqual(), 0) << number.toStdString();
    }
    const QString text = QString::fromStdString(p.FieldText(field));
    return raw ? text : text.trimmed();
  }

  // A customer record in the second client's view, which the take-over functions read.
  TVAccess& Customer(const Fields& fields) {
    TVAccess& c = *customers_;
    c.Clear();
    c.SetFieldValue("KZ", std::string("D"));
    c.SetFieldValue("Konto", std::string("10001"));
    for (const auto& [name, value] : fields) c.SetFieldValue(name, value);
    return c;
  }

  // Every message as "caption|text".
  QStringList Shown() const {
    QStringList rows;
    for (const auto& m : messages_->Messages()) rows << m.caption + u'|' + m.text;
    return rows;
  }

  std::unique_ptr<TVAccess> firm_, caller_, projects_, customers_;
  std::unique_ptr<projects::HandOver> hand_;
};

}  // namespace handover_test
