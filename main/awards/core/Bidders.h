// The bidders of a tender (FVA, catalogue table 89) and their price lines (FVL, 88): adding a
// supplier of the address file as a bidder, deleting one with his lines, his reference "Ihr
// Zeichen", the dates of the exchanges with him, the contact line under him in the bidder grid and
// the deletions of price lines that the removal of tenders and tender rows needs. Nothing here
// shows a message: each step answers the text the window shows.
//
// Tender numbers and accounts reach the views as key values or through ExactFilter, never as
// filter text of their own.
#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <vector>

#include "awards/core/AwardServices.h"
#include "awards/core/TenderHead.h"

class TBTRVTable;
class TVAccess;

namespace awards {

// Index names of FVA and FVL.
inline constexpr char kBidderByTender[] = "0";  // FVA: AusNr, LKonto
inline constexpr char kLinesOfBidder[] = "0";   // FVL: AusNr, LiefNr
inline constexpr char kLineByNumbers[] = "1";   // FVL: LiefNr, AusNr, KZ, LosNr, TitelNr, PosNr

// The exchange that runs with a bidder; its number picks the date it stamps.
enum class ExchangeKind : int {
  None = 0,
  Gaeb90Export = 1,
  Gaeb2000Export = 2,
  PrintedRequest = 3,
  Gaeb90Import = 4,
  Gaeb2000Import = 5,
  ManualEntry = 6,
};
inline bool IsImport(ExchangeKind kind) {
  return int(kind) >= 4;
}
// The FVA date field of the kind; nullptr for None.
const char* ExchangeDateField(ExchangeKind kind);

// The six exchange dates of a bidder, null when unset.
struct BidderDates {
  QDate gaeb90Export, gaeb2000Export, printed;
  QDate gaeb90Import, gaeb2000Import, manual;
};

struct BidderRow {
  QString account;
  std::array<QString, 4> names;
  QString street;
  QString postcode;
  QString town;
  QString reference;  // IZeichen
  int rank = 32000;
  BidderDates dates;
};

// The two-line text under a bidder in the grid: the award, no contact yet, or what went out and
// came back (lines separated by "\r\n", each led by ten blanks).
QString BidderPreviewText(const QString& account, const QString& awarded, const BidderDates& dates);

// The grid's band caption for count bidders.
QString BidderCountText(int count);

struct BidderViews {
  TBTRVTable* bidders = nullptr;  // FVA
  TBTRVTable* lines = nullptr;    // FVL
  TVAccess* suppliers = nullptr;  // KRE, the supplier addresses
};

// Whether the step changed the bidder list, and what to say.
struct BidderChange {
  bool changed = false;
  Notice notice;
};

class TBidders {
 public:
  explicit TBidders(BidderViews views) : v_(views) {}

  // Filters the bidder view to the tender (nothing for an empty number).
  void ShowTender(const QString& tender);
  // The tender's bidders by account.
  std::vector<BidderRow> Rows(const QString& tender);
  int Count(const QString& tender);

  // Adds the supplier of that account as a bidder of the tender of project.
  BidderChange Add(const QString& tender, const QString& project, const QString& account);
  // Deletes the bidder and his price lines of the tender; the awarded one is refused.
  BidderChange Delete(const QString& tender, const QString& account, const QString& awarded);
  // Stores the bidder's "Ihr Zeichen"; an empty notice when stored.
  Notice SetReference(const QString& tender, const QString& account, const QString& reference);
  // Writes day into the date of kind; an empty notice when stored.
  Notice Stamp(const QString& tender, const QString& account, ExchangeKind kind, const QDate& day);

  // The price-line deletions; false when one line or bidder could not be deleted.
  bool DeleteBidderPriceLines(const QString& tender, const QString& account);
  bool DeleteTenderPriceLines(const QString& tender);
  bool DeleteTenderBidders(const QString& tender);
  bool DeletePositionPriceLines(const QString& tender, const RowNumbers& row);

  // Fills the window's deletion hooks with this object's (which must outlive them).
  void FillServices(AwardServices& services);

 private:
  bool FindBidder(const QString& tender, const QString& account);
  std::vector<QString> Accounts(const QString& tender);

  BidderViews v_;
};

}  // namespace awards
