// The catalogue files the Datanorm number changes, price changes, reference file and group price
// maintenance work on, in a test's data directory: records put in by field texts, files read
// back as rows of the fields a test looks at, and another workstation holding a record.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Controll.h"
#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"

namespace datanorm_test {

using Fields = std::vector<std::pair<const char*, QString>>;

class DatanormChangeFiles : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    mat_ = Open(kTableMaterial, "MAT_Table");
    lookup_ = Open(kTableMaterial, "MAT_Table");
    lag_ = Open(kTableStock, "LAG_Table");
    lip_ = Open(kTableSupplierPrice, "LIP_Table");
    ltx_ = Open(kTableLongText, "LTX_Table");
    lxn_ = Open(kTableLongTextRich, "LTX_Neu_Table");
    ref_ = Open(kTableRef, "REF_Table");
    lei_ = Open(kTableService, "LEI_Table");
    lma_ = Open(kTableServiceParts, "LMA_Table");
    war_ = Open(kTableWar, "WAR_Table");
    rab_ = Open(kTableRab, "RAB_Table");
  }
  void TearDown() override {
    for (auto* v : {&mat_, &lookup_, &lag_, &lip_, &ltx_, &lxn_, &ref_, &lei_, &lma_, &war_, &rab_})
      v->reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Open(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // A record of these field texts, every other field cleared.
  static void Put(TVAccess& v, const Fields& fields) {
    v.Clear();
    for (const auto& [name, text] : fields) v.SetFieldValue(name, text.toStdString());
    ASSERT_EQ(v.Insert(), 0) << v.TableName() << " " << fields.front().second.toStdString();
  }

  // Every record of the view in the order of the key, as the trimmed texts of the fields joined
  // by "|".
  static QStringList Rows(TVAccess& v, std::initializer_list<const char*> fields, int key = 0) {
    QStringList rows;
    v.SetIndexNumber(key);
    for (int16_t s = v.GetFirst(); s == 0; s = v.GetNext()) {
      QStringList row;
      for (const char* f : fields) row << QString::fromStdString(v.FieldText(f)).trimmed();
      rows << row.join(u'|');
    }
    return rows;
  }

  // Every record of every file, as bytes: what a failed or refused step must leave.
  std::map<std::string, std::vector<std::string>> Snapshot() {
    std::map<std::string, std::vector<std::string>> files;
    for (TVAccess* v : {lookup_.get(), lag_.get(), lip_.get(), ltx_.get(), lxn_.get(), ref_.get(),
                        lei_.get(), lma_.get()}) {
      std::vector<std::string>& records = files[v->TableName()];
      v->SetIndexNumber(0);
      for (int16_t s = v->GetFirst(); s == 0; s = v->GetNext())
        records.emplace_back(reinterpret_cast<const char*>(v->RecordBuffer()), v->RecordLength());
    }
    return files;
  }

  std::unique_ptr<TVAccess> mat_, lookup_, lag_, lip_, ltx_, lxn_, ref_, lei_, lma_, war_, rab_;
};

// Another workstation holding the record of that value of `field` on `key` under the single
// no-wait lock, until it is destroyed.
class LockHolder {
 public:
  LockHolder(const TVAccess& view, const QString& value, const char* field, int key) {
    process_.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/masterdata_lock_holder"),
        {QString::fromStdString(view.DdfPath()), QString::fromStdString(view.Location()), value,
         QString::fromStdString(view.TableName()), QString::fromLatin1(field),
         QString::number(key)});
    if (process_.waitForStarted(10000) && process_.waitForReadyRead(10000))
      status = process_.readLine().trimmed().toInt();
  }
  ~LockHolder() {
    process_.closeWriteChannel();
    process_.waitForFinished(10000);
  }
  int status = -1;  // the lock's status: 0 when held

 private:
  QProcess process_;
};

}  // namespace datanorm_test
