// Another workstation holding one record's lock: the record lock holder program beside the test
// binary reads the record with the single-record no-wait lock and keeps it until released (or
// until the holder goes out of scope).
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <cstdint>

#include "VAccess.h"

namespace receivables_test {

class RecordLockHolder {
 public:
  ~RecordLockHolder() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    process_.waitForFinished(10000);
  }

  // Locks the record at position of the file view is open on; the holder's answer is the lock's
  // status ("0" when it holds it).
  QByteArray Hold(const TVAccess& view, uint32_t position) {
    const QString helper =
        QCoreApplication::applicationDirPath() + QStringLiteral("/receivables_record_lock_holder");
    process_.start(
        helper, {QString::fromStdString(view.DdfPath()), QString::fromStdString(view.TableName()),
                 QString::fromStdString(view.Location()), QString::number(position)});
    if (!process_.waitForStarted(10000) || !process_.waitForReadyRead(10000)) return "not started";
    return process_.readLine().trimmed();
  }

  // Ends the holder; true when it ended.
  bool Release() {
    process_.closeWriteChannel();
    return process_.waitForFinished(10000);
  }

 private:
  QProcess process_;
};

}  // namespace receivables_test
