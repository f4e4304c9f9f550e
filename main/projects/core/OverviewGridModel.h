// The item model of a result grid of the project overview: the rows of the result table under
// groups by one or more fields (nested in the order given, groups ascending), sorted by one
// column, with the sums of the footer and of the groups, the grid's alternating row colours and
// its editable columns.
//
// What a caller may rely on:
// - Column 0 is the group column: empty on data rows, on a group row the group's text
//   ("Dokumentstatus: Auftrag", followed by the group sums); a view shows it first and spans it
//   over a group row. Columns 1.. are the grid's columns in the definition's order; their order on
//   the screen, their widths and visibility belong to the view (OverviewGridLayout).
// - Sorting orders the data rows of every group by the column's values (texts by the locale's
//   collation), equal values in the order the rows were appended; groups stay ascending.
// - The model follows its result table: a refill or clearing resets it, an edit updates the row
//   and the sums. The table is borrowed and must outlive the model or be unset first.
// - RowColourRole answers the background of a data row's cell (0xRRGGBB) by the row's index in
//   its group, except in a grouping column; nothing for group rows.
#pragma once

#include <QAbstractItemModel>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "GroupTree.h"
#include "projects/core/OverviewEvaluationTable.h"

namespace projects {

struct OverviewGridColumn {
  OverviewField field = OverviewField::RecId;
  QString caption;  // the field's display label or name where empty
  bool footerSum = false;
  bool groupSum = false;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  bool editable = false;
  bool customizable = true;  // offered in the column editor and for grouping
  bool visible = true;       // by default
  int width = 80;            // pixels, by default

  QString Caption() const;
};

// A grid's columns and its defaults.
struct OverviewGridDefinition {
  QString name;   // the grid's component name
  QString title;  // the report's title
  std::vector<OverviewGridColumn> columns;
  std::vector<OverviewField> grouping;
  OverviewField sortField = OverviewField::RecId;
  bool sortDescending = false;
  uint32_t oddColour = 0;  // 0xRRGGBB
  uint32_t evenColour = 0;
  bool centredHeaders = false;

  const OverviewGridColumn* Column(OverviewField field) const;

  // "AuswertGrid" and "AbgrenzGrid".
  static const OverviewGridDefinition& Evaluation();
  static const OverviewGridDefinition& Accrual();
};

class OverviewGridModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Role { RowColourRole = Qt::UserRole + 1, GroupRowRole };

  explicit OverviewGridModel(const OverviewGridDefinition& definition, QObject* parent = nullptr);
  ~OverviewGridModel() override;

  const OverviewGridDefinition& Definition() const { return definition_; }
  void SetResults(OverviewResults* results);
  OverviewResults* Results() const { return results_; }

  // The model column of a field (from 1), -1 when the grid has none.
  int ColumnOf(OverviewField field) const;
  const OverviewGridColumn& ColumnAt(int column) const;  // column >= 1

  // Fields that are not the grid's, or not customizable, are left out.
  void SetGrouping(const std::vector<OverviewField>& fields);
  const std::vector<OverviewField>& Grouping() const { return grouping_; }
  bool IsGrouping(OverviewField field) const;

  // Column 0 unsorts: the rows in the order they were appended.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  void SortBy(std::optional<OverviewField> field, bool descending);
  std::optional<OverviewField> SortField() const { return sortField_; }
  bool SortDescending() const { return sortDescending_; }

  // The footer's text of a column: its sum where the grid sums it, else "".
  QString FooterText(int column) const;
  // The sum of the column over the rows of the group (all rows for an invalid index).
  double Sum(int column, const QModelIndex& group = {}) const;

  bool IsGroup(const QModelIndex& index) const;
  // The row of a data index, nullptr for a group row or an invalid index.
  const OverviewRow* Row(const QModelIndex& index) const;
  // The text a cell shows.
  QString Text(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  // The footer's sums changed (a refill or an edit).
  void footerChanged();
  // After a reset: the view spans and expands anew.
  void regrouped();

 private:
  void Rebuild();
  void TableAboutToChange();
  void TableChanged();
  void RowEdited(int i);
  void AddGroupSums();
  QString GroupText(int node) const;
  int NodeOf(const QModelIndex& index) const;

  OverviewGridDefinition definition_;
  QPointer<OverviewResults> results_;
  std::vector<OverviewField> grouping_;
  std::optional<OverviewField> sortField_;
  bool sortDescending_ = false;
  TGroupTree tree_;
  std::vector<std::vector<double>> sums_;  // a group node's sums by model column
  bool resetting_ = false;
};

}  // namespace projects
