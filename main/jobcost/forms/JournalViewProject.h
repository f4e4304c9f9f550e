// The project page's bookings: the grid `ProjektDBGrid` of one project's journal rows under the
// filter bar of ranges (positions, cost centres, dates, vouchers) and kind buttons with their
// account range, and the booked totals of what the filter lets through. The filter text is the
// core's (ProjectFilter); the rows are read once per filter.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "jobcost/core/CostFilters.h"
#include "jobcost/core/CostTable.h"

class QComboBox;
class QLineEdit;
class QToolButton;
class QTreeView;
class TBTRVTable;
class MessageService;

namespace jobcost {

class TCostGridModel;

class TProjectBookings : public QWidget {
  Q_OBJECT

 public:
  // journal: a table view of the journal of its own; project: the project's number now.
  TProjectBookings(TBTRVTable& journal, std::function<QString()> project, MessageService& messages,
                   QWidget* parent = nullptr);

  // `ApplyProjectFilter`: with refreshKind the kind button's account lists start again.
  void ApplyFilter(bool refreshKind);
  TProjectFilterState State() const;

  QToolButton* Button(const char* name) const;
  QLineEdit* Field(const char* name) const;
  QComboBox* List(const char* name) const;
  const std::vector<TCostRow>& Rows() const { return rows_; }
  const TBookedValues& Totals() const { return totals_; }
  QString LastFilter() const { return QString::fromStdString(filter_); }

 private:
  TBTRVTable& journal_;
  std::function<QString()> project_;
  MessageService& messages_;
  std::vector<TCostRow> rows_;
  std::string filter_;
  TBookedValues totals_;
  int kind_ = -1;
  TCostGridModel* model_ = nullptr;
  QTreeView* grid_ = nullptr;
  QWidget* accountPanel_ = nullptr;
  std::array<QLineEdit*, 7> totalFields_{};
};

}  // namespace jobcost
