// The cost page "Kosten" of the post-calculation window: the three filter rows and the kind
// buttons over the journal, the booked totals per kind, and the cost table with its modes (plain
// list, filtering/sorting/grouping), its compression by account or wage kind, its deletions and
// the payroll export of its wage rows. The journal is read into rows once per filter; the grid
// shows those rows (or their compression) and never writes except by a confirmed deletion.
//
// The pick lists of customers, vouchers and general-ledger accounts are filled by a worker over a
// view of its own; its values reach the lists on the main thread when it ends.
#pragma once

#include <QPointer>

#include <QAbstractItemModel>
#include <QDate>
#include <QHash>
#include <QWidget>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "GridLayout.h"
#include "GroupTree.h"
#include "jobcost/core/CostFilters.h"
#include "jobcost/core/CostTable.h"
#include "jobcost/core/KostPrint.h"
#include "jobcost/core/Payroll.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QDialog;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeView;
class TBTRVTable;
class TForm_Controll;
class TThreadComp;
class TVAccess;
namespace print {
class TReportOutput;
struct TGridPrintSource;
struct TReportPages;
}  // namespace print

namespace jobcost {

// The cost table's rows under groups by one or more of its columns, each group closed by a
// footer row whose text (in column 0, spanned by the view) carries the group's sum and targets;
// sorting by a column.
class TCostGridModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  // A footer's text for the group of field with the group's rows; sum is the group's own text.
  using FooterText = std::function<QString(const QString& field, const std::vector<int>& rows,
                                           const QString& sum, bool* red)>;

  using QAbstractItemModel::QAbstractItemModel;
  void SetRows(std::vector<TCostRow> rows);
  const std::vector<TCostRow>& Rows() const { return rows_; }
  void SetGrouping(const QStringList& fields);
  const QStringList& Grouping() const { return grouping_; }
  void SetFooterText(FooterText text) { footerText_ = std::move(text); }
  // Shows or hides the groups' footer rows ("Fußzeilenberechnung ein-/ausschalten").
  void SetFootersShown(bool shown);
  bool FootersShown() const { return footersShown_; }
  // The data rows in display order.
  std::vector<int> DisplayOrder() const;
  // The row of a data index; -1 for a group or footer row.
  int RowOf(const QModelIndex& index) const;
  bool IsFooter(const QModelIndex& index) const;
  double Sum() const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 private:
  void Rebuild();
  void Collect(int node, std::vector<int>& rows) const;
  // Ids: tree nodes as node + 1, the footer of group node g as the node count + g + 1.
  quintptr FooterId(int group) const { return quintptr(tree_.Count() + group + 1); }

  std::vector<TCostRow> rows_;
  std::vector<int> order_;
  QStringList grouping_;
  TGroupTree tree_;
  FooterText footerText_;
  mutable QHash<int, std::pair<QString, bool>> footers_;
  bool footersShown_ = true;
};

// The rows of the grid as the cost print reads them.
class TCostGridRows : public TKostRows {
 public:
  explicit TCostGridRows(const TCostGridModel& model) : model_(model) {}
  int Count() const override;
  QString Text(int row, const QString& field) const override;
  QStringList GroupFields() const override;

 private:
  const TCostGridModel& model_;
};

// A file dialog: title, the file or folder it starts at, the filter ("text|pattern"); the file
// chosen, empty when cancelled.
using TFileDialog = std::function<QString(QWidget* parent, const QString& title,
                                          const QString& start, const QString& filter)>;

struct TCostPageServices {
  TForm_Controll* Controll = nullptr;
  TBTRVTable* Journal = nullptr;  // the journal's table view (`BelegDB`), open
  TVAccess* Bel = nullptr;        // the journal's record view: deletions by position
  // The project search: the chosen project's number; absent: the project fields take typing.
  std::function<QString(QWidget* parent)> PickProject;
  // The project's targets for its group footers: 0, or the engine's status (4 not found).
  std::function<int(const QString& project, TTargetTable& targets, TProjectTargets* out)>
      ProjectTargets;
  // The cost print of one project over the grid's rows; absent: " &Ausgabe" stays hidden.
  std::function<void(QWidget* parent, const TKostRows& rows, const QString& project)> KostPrint;
  // The payroll file's name chosen in the save dialog; empty when cancelled.
  std::function<QString(QWidget* parent, const QString& folder)> PayrollFileName;
  QString PayrollFolder;
  std::function<void(const QString& folder)> OpenFolder;
  std::function<void(const QString& text)> Hint;  // the status line
  // The print's preview; absent: "Kostentabelle ausgeben" stays disabled.
  print::TReportOutput* Output = nullptr;
  // A save dialog (its default file); absent: the exports stay disabled.
  TFileDialog SaveFileName;
  // An open dialog (its folder); absent, or without SaveFileName: the layouts stay hidden.
  TFileDialog OpenFileName;
  QString LayoutFolder;  // where the layout dialogs start
};

// More rows than this make the print ask first.
inline constexpr int kPrintQuestionRows = 1000;
// The question of a print of rows rows; empty when it needs none.
QString PrintQuestion(int rows);

// What the list kind "Kostentabelle" of the page "Listen" prints: the cost page's sort key ("4"
// Kennung, KontoNr, Datum, or "0" Monat, Datum), its rows as the grid shows them (compressed when
// the table is) and the booked totals.
struct TCostListData {
  QString key;
  std::vector<TCostRow> rows;
  TBookedValues totals;
  bool compressed = false;
};

class TCostPage : public QWidget {
  Q_OBJECT

 public:
  explicit TCostPage(TCostPageServices services, QWidget* parent = nullptr);
  ~TCostPage() override;

  // Entering the page: the modes released without a query.
  void Enter();
  // The pick-list worker, once per showing of the window.
  void StartPickLists();
  bool Busy() const { return busy_; }
  void StopPickLists() { stop_ = true; }

  // "Daten filtern".
  void ApplyFilter();
  // A kind button: 0 to 4 ("Lohn" ... "Kosten"), pressed or released.
  void KindAnalysis(int kind, bool down);
  void SetSortMode(bool down);
  void SetCompression(TCompression mode);
  void SetGroupingMode(bool down);
  void Group(const QStringList& fields);
  // "Löschen": every row shown; the number deleted.
  int DeleteShown();
  // Ctrl+Del on the current row.
  void DeleteCurrent();
  void ExportPayroll(TPayrollVariant variant);
  // "Kostentabelle ausgeben": the preview; false when refused or not asked for.
  bool PrintTable();
  // The grid as a report ("Kostenauswertung").
  print::TReportPages TableReport() const;
  // "HTML", "Excel" ("HTM", "XLS") and "Text" ("TXT") into file; false with the error shown.
  bool ExportTable(const QString& kind, const QString& file);
  // "Tabellendarstellung": the grid's columns, grouping and sort, in section "KostDBGrid" of a
  // ".WRT" file; false with the error shown.
  TGridLayout Layout() const;
  void ApplyLayout(const TGridLayout& layout);
  bool SaveLayout(const QString& file);
  bool LoadLayout(const QString& file);
  void PrintProject();

  // What the tests and the window look at.
  TCostFilterState State() const;
  TCostGridModel* Model() const { return model_; }
  QTreeView* Grid() const { return grid_; }
  const TBookedValues& Totals() const { return totals_; }
  QLineEdit* Field(const char* name) const;
  QComboBox* List(const char* name) const;
  QToolButton* Button(const char* name) const;
  QPushButton* PayrollButton() const { return payroll_; }
  const std::vector<TCostRow>& FilteredRows() const { return filtered_; }
  TCompression Compression() const { return compression_; }
  QString LastFilter() const { return QString::fromStdString(filter_); }
  TCostListData ListData() const;

 signals:
  void PickListsFilled();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildFilterRows();
  QWidget* BuildKindRow();
  QWidget* BuildTotals();
  QWidget* BuildToolbar();
  void ShowTotals();
  void ShowRows();
  void ReadRows(const std::string& filter);
  void FillThirdRow();
  void UpdateButtons();
  int Delete(const std::vector<int>& rows);
  print::TGridPrintSource PrintSource() const;
  void ExportAs(const QString& kind);
  QString FooterText(const QString& field, const std::vector<int>& rows, const QString& sum,
                     bool* red);
  void Message(const QString& text);
  bool Confirm(const QString& text, bool warning = false);

  TCostPageServices services_;
  std::vector<TCostRow> filtered_;
  std::string filter_;
  TBookedValues totals_;
  TCompression compression_ = TCompression::kNone;
  int kind_ = -1;
  bool entering_ = false;
  TTargetTable targets_;
  // The footers' project last computed.
  QString targetProject_;
  int targetStatus_ = 0;
  TProjectTargets projectTargets_;
  int targetReads_ = 0;

  std::unique_ptr<TVAccess> pickView_;
  std::unique_ptr<TThreadComp> worker_;
  std::array<QStringList, 3> picked_;
  std::atomic<bool> stop_{false};
  bool busy_ = false;

  TCostGridModel* model_ = nullptr;
  QTreeView* grid_ = nullptr;
  std::array<QLineEdit*, 7> totalFields_{};
  QWidget* thirdRow_ = nullptr;
  QWidget* wageKindPanel_ = nullptr;
  QWidget* voucherTextPanel_ = nullptr;
  QPushButton* payroll_ = nullptr;
  QMenu* popup_ = nullptr;
  std::array<QAction*, 2> layoutActions_{};
  QAction* footerAction_ = nullptr;
  QPointer<QDialog> columnBox_;
  QHash<int, int> hiddenWidths_;

 public:
  // The number of project records read for footers (a redraw reads none).
  int TargetReads() const { return targetReads_; }
};

}  // namespace jobcost
