// What was ordered for one document position: the single positions of the project's orders
// booked the normal way (no drop shipment), narrowed to the position, its title or its lot, and
// the head of the order a row belongs to. Only reads.
//
// Every value reaches the filter as data (ExactFilter), never as filter language. Position and
// title numbers are looked for as the positions store them: a number with a point as it is,
// any other right-justified to 10 characters.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class TBTRVTable;

namespace purchase {

enum class TOverviewScope { Lot, Title, Position };

// The document position the overview is asked for.
struct TOverviewTarget {
  QString project;
  QString lot;
  QString title;
  QString position;
};

// A position or title number as the order positions store it.
QString OverviewNumber(const QString& number);

// The filter of the scope: single positions ("E") of the project with booking kind "1", and the
// position, title or lot number.
std::string OverviewFilter(const TOverviewTarget& target, TOverviewScope scope);

// The grid's columns: the shown ones first, in their order, then every other field of the
// positions, hidden.
struct TOverviewColumn {
  std::string field;
  QString caption;
  bool quantity = false;  // shown as ",0.00;-,0.00"
  bool shown = false;
};
std::vector<TOverviewColumn> OverviewColumns(const TBTRVTable& positions);

// A quantity as the grid shows it: thousands grouped, two decimals, German separators.
QString OverviewQuantity(double value);

// The texts of the records the filter lets through, one list per record in the columns' order.
// The filter is applied to positions (whole-value comparison) and stays on.
std::vector<QStringList> ReadOverviewRows(TBTRVTable& positions, const std::string& filter,
                                          const std::vector<TOverviewColumn>& columns);

// The memo text of the order head (key 0 of heads) of a row's order number; "Keine Infos" for an
// empty number, a group row's text (it has a colon) or an order not found.
QString OrderHeadMemo(TBTRVTable& heads, const QString& orderNumber);

inline constexpr char kOverviewNoInfo[] = "Keine Infos";

}  // namespace purchase
