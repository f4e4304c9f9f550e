/*
 * Runs the bookings collected for a print one after another, stops at the first that fails, and
 * words the message that tells the user what was written before it.
 */
#include "documents/core/DocBookingPlan.h"

#include <utility>

namespace print {

void TDocBookingPlan::Add(QString table, QString what, std::function<int16_t()> write) {
  writes_.push_back({std::move(table), std::move(what), std::move(write)});
}

bool TDocBookingPlan::Execute(QString* error) {
  // The list is moved out first, so the plan is empty while the writes run. After a failure the
  // writes not reached are dropped, and a second Execute does not repeat the ones that succeeded.
  std::vector<TBookingWrite> writes = std::move(writes_);
  writes_.clear();
  QStringList written;
  for (const TBookingWrite& w : writes) {
    const int16_t status = w.write ? w.write() : int16_t(0);
    if (status != 0) {
      if (error) *error = FailureMessage(w, status, written);
      return false;
    }
    written << w.table + QStringLiteral(": ") + w.what;
  }
  return true;
}

QString TDocBookingPlan::FailureMessage(const TBookingWrite& failed, int16_t status,
                                        const QStringList& written) {
  QString text = QStringLiteral("Die Verbuchung wurde abgebrochen.\nTabelle %1, Status %2: %3")
                     .arg(failed.table)
                     .arg(status)
                     .arg(failed.what);
  text += written.isEmpty() ? QStringLiteral("\nEs wurde nichts verbucht.")
                            : QStringLiteral("\nBereits verbucht:\n") + written.join(u'\n');
  return text;
}

}  // namespace print
