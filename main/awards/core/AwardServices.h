// What the bidders, price lines and comparison of a tender add to its window once they exist: the
// window's calls into them. Each is left empty until that part is built; an empty call is skipped
// (no bidder or price line can exist before it).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace awards {

// The numbers of one tender row, as its price lines carry them.
struct RowNumbers {
  QString kz;
  QString lot;
  QString title;
  QString position;
};

struct AwardServices {
  // Deletes every price line / bidder of the tender; false when one could not be deleted.
  std::function<bool(const QString& tender)> DeleteTenderPriceLines;
  std::function<bool(const QString& tender)> DeleteTenderBidders;
  // Deletes the price lines of one tender row, one per bidder.
  std::function<bool(const QString& tender, const RowNumbers& row)> DeletePositionPriceLines;
  std::function<void()> RebuildComparison;
  std::function<void()> UpdateOwnTotals;
  std::function<int(const QString& tender)> CountBidders;
  std::function<void()> ShowAwardInfo;
  // The tender print for one bidder (head's record position, bidder, layout area, start page,
  // opening and closing text files); without it "Ausgabe" of the print mode stays disabled.
  std::function<void(uint32_t head, const QString& bidder, const QString& area, int startPage,
                     const QString& opening, const QString& closing)>
      PrepareTenderPrint;
  // The bidder of the focused row of the bidder grid; empty when there is none.
  std::function<QString()> FocusedBidder;
};

}  // namespace awards
