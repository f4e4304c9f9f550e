// The measurement windows on the calculation editor's fixture (project "4711" and a chain added in
// order), with a second process that holds one record locked as another workstation does, and the
// stored lines of a position read back through the measurement table.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <memory>
#include <string>

#include "calc/core/MeasurementLines.h"
#include "calc/tests/forms/KalkFormFixture.h"

namespace aufmass_forms_test {

using calc_testing::F;
using calc_testing::Fields;

// Holds the record at position of table locked until it is destroyed.
class LockHolder {
 public:
  LockHolder(const TVAccess& view, const char* table, uint32_t position) {
    const QString helper = QCoreApplication::applicationDirPath() + "/calc_lock_holder";
    process_.start(helper,
                   {QString::fromStdString(view.DdfPath()), QString::fromStdString(view.Location()),
                    QString::fromLatin1(table), QString::number(position)});
    if (process_.waitForStarted() && process_.waitForReadyRead(10000))
      status_ = process_.readLine().trimmed();
  }
  ~LockHolder() {
    process_.closeWriteChannel();
    process_.waitForFinished(10000);
  }
  // What the holder's locked read answered: "0" when it holds the lock, "84" when another has it.
  const QByteArray& Status() const { return status_; }

 private:
  QProcess process_;
  QByteArray status_;
};

class AufmassFixture : public kalkeditor_test::KalkFormTest {
 protected:
  void SetUp() override {
    KalkFormTest::SetUp();
    mas_ = OpenView("TestMAS", "MAS_Table", kTableMeasurement);
  }

  // What a locked read of the project record answers from another process.
  QByteArray ProjectLockStatus() { return LockHolder(*fkt_, "FKT_Table", projectPos_).Status(); }

  // The stored lines of position posNr (lot 01, title 1), in display form.
  QString StoredLines(const std::string& posNr) {
    calc::MeasurementKey key;
    key.kommNr = QStringLiteral("4711");
    key.losNr = QStringLiteral("01");
    key.titelNr = QStringLiteral("1");
    key.posNr = QString::fromStdString(posNr);
    calc::MeasurementLines lines;
    return lines.Load(*mas_, key).text;
  }

  std::unique_ptr<TVAccess> mas_;
};

}  // namespace aufmass_forms_test
