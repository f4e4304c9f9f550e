// The bidder comparison ("Lieferantenvergleich"): one row per bidder of the tender, sorted by
// rank, with his total, share of the own total and rank (the cost shares on demand) and under each
// row a preview of four lines across the whole width: the address, the bar of his share and the
// icons of the best and the awarded bidder, drawn into one pixmap and copied in one step.
#pragma once

#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "awards/core/ComparisonTexts.h"

class TBTRVTable;

namespace awards {

// What a bidder row carries beside its cells.
struct BidderRow {
  QString account;
  BidderAddress address;
  double share = 0;
  bool best = false;
  bool awarded = false;
};

class TBidderComparisonModel : public QStandardItemModel {
 public:
  // One column per BidderColumn, in its order.
  static constexpr int kColumns = int(BidderColumn::Sonstiges) + 1;
  explicit TBidderComparisonModel(QObject* parent = nullptr);
  // The tender's bidders of the table (filtered to it) by rank.
  void Load(TBTRVTable& bidders, const QStringList& best, const QString& awarded);
  const BidderRow& Row(int row) const { return rows_.at(size_t(row)); }
  int Rows() const { return int(rows_.size()); }

 private:
  std::vector<BidderRow> rows_;
};

// The comparison grid: each row's cells in its top line, its preview below them.
class TBidderComparisonView : public QTableView {
 public:
  explicit TBidderComparisonView(QWidget* parent = nullptr);
  TBidderComparisonModel* Bidders() const { return model_; }
  double maxShare = 100;
  // The pixmap of a row's preview of size (the awarded bidder's marked, the best ones too).
  QPixmap Preview(int row, QSize size, bool selected) const;
  int CellHeight() const;
  int PreviewHeight() const;
  void ShowShares(bool on);

 private:
  class Delegate;
  TBidderComparisonModel* model_;
};

}  // namespace awards
