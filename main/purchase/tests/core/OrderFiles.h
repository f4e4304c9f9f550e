// The order tables in a test's data directory, each opened through the catalogue: firm record 1
// (the counter and the VAT rates), the heads twice (the editor's view and the second view of the
// number test), the positions and the long texts; and a holder process beside the test binary that
// keeps a data file or firm record 1 as another workstation does.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <memory>
#include <string>
#include <vector>

#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "purchase/core/OrderRows.h"
#include "purchase/core/OrderTables.h"

namespace purchase_test {

// Another workstation holding a data file: opened (normal or exclusive), or with its first
// record locked. Released when destroyed.
class Holder {
 public:
  Holder(const QString& file, const char* how) {
    QStringList args{file};
    if (how) args << QString::fromLatin1(how);
    process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/purchase_file_holder"),
                   args);
    EXPECT_TRUE(process_.waitForStarted(10000));
    lines_ = how && std::string(how) == "lockfirst" ? 2 : 1;
    while (statuses_.size() < size_t(lines_)) {
      if (!process_.canReadLine() && !process_.waitForReadyRead(10000)) break;
      while (process_.canReadLine()) statuses_.push_back(process_.readLine().trimmed().toInt());
    }
  }
  ~Holder() {
    process_.closeWriteChannel();
    process_.waitForFinished(10000);
  }
  // The statuses the holder printed: the open, then the lock.
  const std::vector<int>& Statuses() const { return statuses_; }

 private:
  QProcess process_;
  int lines_ = 1;
  std::vector<int> statuses_;
};

class OrderFiles : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    firm_ = Opened(kTableFirm, "FIR_Table");
    heads_ = Opened(kTableOrderHead, "BKO_Table");
    check_ = Opened(kTableOrderHead, "BKO_Table");
    positions_ = Opened(kTableOrderPosition, "BPO_Table");
    texts_ = Opened(kTableBxn, "BXN_Table");
    messages_->Clear();
  }
  void TearDown() override {
    for (auto* view : {&firm_, &heads_, &check_, &positions_, &texts_}) view->reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Opened(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  QString File(const char* name) const { return DataPath() + QString::fromLatin1(name); }

  void SetCounter(const std::string& value) {
    firm_->SetIndexNumber(0);
    firm_->SetFieldValue("FirNr", std::string("1"));
    ASSERT_EQ(firm_->GetEqual(), 0);
    firm_->SetFieldValue("BestellNr", value);
    ASSERT_EQ(firm_->Update(), 0);
  }
  QString Counter() {
    firm_->SetIndexNumber(0);
    firm_->SetFieldValue("FirNr", std::string("1"));
    EXPECT_EQ(firm_->GetEqual(), 0);
    return purchase::FieldString(*firm_, "BestellNr");
  }

  void AddHead(const QString& number, const QString& supplier = QStringLiteral("K1")) {
    heads_->Clear();
    heads_->SetFieldValue("BestellNr", number.toStdString());
    heads_->SetFieldValue("LiefNr", supplier.toStdString());
    ASSERT_EQ(heads_->Insert(), 0) << number.toStdString();
  }
  // Positions of an order in one view, counters 1..count.
  void AddPositions(const QString& number, const char* view, int count) {
    for (int i = 1; i <= count; ++i) {
      purchase::TOrderRow row;
      row.SE = QString::fromLatin1(view);
      row.ArtikelNr = QStringLiteral("A%1").arg(i);
      row.LieferantNr = QStringLiteral("K1");
      row.BMenge = i;
      purchase::RowToRecord(row, i, {number, 0, false}, *positions_);
      ASSERT_EQ(positions_->Insert(), 0);
    }
  }
  void AddText(const QString& number, int counter) {
    texts_->Clear();
    texts_->SetFieldValue("BANummer", number.toStdString());
    texts_->SetFieldValue("Counter", int64_t(counter));
    ASSERT_EQ(texts_->Insert(), 0);
  }

  // The counters of one view of an order, in key order.
  std::vector<int> Counters(const QString& number, const char* view) {
    std::vector<int> counters;
    EXPECT_EQ(purchase::ForEachOrderPosition(*positions_, number, view,
                                             [&](TVAccess& p) {
                                               counters.push_back(
                                                   int(purchase::FieldNumber(p, "Counter")));
                                               return true;
                                             }),
              0);
    return counters;
  }
  int Count(TVAccess& view) {
    const int32_t count = view.RecordCount();
    EXPECT_GE(count, 0);
    return count;
  }

  std::unique_ptr<TVAccess> firm_;
  std::unique_ptr<TVAccess> heads_;
  std::unique_ptr<TVAccess> check_;
  std::unique_ptr<TVAccess> positions_;
  std::unique_ptr<TVAccess> texts_;
};

}  // namespace purchase_test
