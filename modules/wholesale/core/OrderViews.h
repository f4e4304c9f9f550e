// TOrderTables over the purchase views of the library's data module: headers on BKO key 0,
// positions on BPO key 0 (view, order, counter) and key 2 (view, supplier, order, supplier's
// article number). Every record is reached by a key seek on the values handed in, never through a
// filter text, and compared whole, so that a number out of a wholesaler's file reaches no other
// order. A failing engine call reads as "not found" or a failed write.
#pragma once

#include "wholesale/core/OrderAccess.h"

class TBTRVTable;

namespace wholesale {

class TOrderViews : public TOrderTables {
 public:
  // Both views open; they stay the caller's.
  TOrderViews(TBTRVTable& heads, TBTRVTable& positions) : heads_(heads), positions_(positions) {}

  std::optional<TOrderHead> FindHead(const QString& orderNo) override;
  bool PostHead(const TOrderHead& head, bool isNew) override;
  std::vector<TOrderLine> Lines(const QString& se, const QString& orderNo, const QString& supplier,
                                const std::optional<QString>& article = {}) override;
  std::vector<TOrderLine> OrderLines(const QString& se, const QString& orderNo) override;
  std::optional<TOrderLine> FindLine(const QString& se, const QString& orderNo,
                                     int counter) override;
  std::optional<TOrderLine> FindLineByArticle(const QString& se, const QString& supplier,
                                              const QString& orderNo,
                                              const QString& article) override;
  bool PostLine(TOrderLine& line) override;

 private:
  TBTRVTable& heads_;
  TBTRVTable& positions_;
};

// Day numbers of the purchase tables (counted from 30.12.1899) and back; 0 and below: no date.
QDate DateOfDay(double day);
double DayOf(const QDate& date);

}  // namespace wholesale
