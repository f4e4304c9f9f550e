// The memory of orders sent: "bestIDbyWR.dat" in the UGL folder, one order number (the header's
// AnfrageNr) a line in the order added, each at most once; compared exactly (case, blanks). A
// missing file is an empty memory. The file is replaced atomically.
#pragma once

#include <QString>
#include <QStringList>

namespace wholesale {

class TOrderStore {
 public:
  explicit TOrderStore(const QString& uglFolder);

  // false with Error() when the file could not be written.
  bool RememberOrder(const QString& orderNo);
  bool IsOrderKnown(const QString& orderNo) const;
  bool ForgetOrder(const QString& orderNo);
  QString Error() const { return error_; }

 private:
  QStringList Load() const;
  bool Save(const QStringList& lines);

  QString path_;
  QString error_;
};

// The host's list of orders still to process holds an entry.
inline bool HasPendingOrders(const QStringList& orderList) {
  return !orderList.isEmpty();
}

}  // namespace wholesale
