// TStatistikForm: the module window "Statistik" (module 40), the sales statistics. It lists the
// STA records of a selection in the order of a chosen key (the core's walk, at most 2000 rows,
// at least 40 rows shown), deletes single records in two steps, opens the related catalogue
// entry, customer and project, and starts the list print.
//
// Deleting: the first "&Löschen" or Entf marks the active row red and shows only the
// confirmation buttons; a second one deletes the record at the row's position; "&Nicht löschen",
// another key or another row cancels. A record the file does not delete keeps its row, and the
// window says why. With the statistics read-only nothing is deleted.
//
// The catalogue windows, the address window, the searches and the project tree belong to other
// subsystems and come through the services; unset, their buttons and double-clicks do nothing.
// Messages go through the message service. Main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "cash/core/SalesStatistics.h"
#include "cash/forms/StatistikPrint.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TForm_Controll;
class TVAccess;
class TWKDateEdit;

struct TStatistikServices {
  TForm_Controll* Controll = nullptr;
  // The read-only flag of the statistics; unset: writable.
  std::function<bool()> ReadOnly;
  // Whether the module window of that number is open.
  std::function<bool(int moduleNo)> ModuleOpen;
  // Opens (or brings forward) the module window of that number at the record of key, with
  // caption for a new window. Unset: "K&onto" and "&Kunde" do nothing.
  std::function<void(int moduleNo, const QString& caption, const QString& key)> OpenModuleAt;
  // The project tree of that number, modal over parent. Unset: "&Projekt" does nothing.
  std::function<void(QWidget* parent, const QString& projectNumber)> ShowProject;
  // The customer search (kind "D") and the project search: the chosen account or number, empty
  // when cancelled. Unset: the double-clicks do nothing.
  std::function<QString(QWidget* parent)> ChooseCustomer;
  std::function<QString(QWidget* parent)> ChooseProject;
  // What "&Ausgabe" hands its print.
  TStatistikPrintServices Print;
  // Runs the print modally; unset: exec().
  std::function<void(TStatistikPrint& print)> ExecPrint;
};

// The catalogue window "K&onto" opens for a kind: module, the name in the question, the caption
// of a new window; none for "X" and unknown kinds.
struct TStatCatalogueWindow {
  int moduleNo;
  const char* name;
  const char* caption;
};
std::optional<TStatCatalogueWindow> StatCatalogueWindow(const QString& art);

class TStatTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  TStatTableModel(const std::vector<cash::StatRow>& rows, QObject* parent = nullptr)
      : QAbstractTableModel(parent), rows_(rows) {}
  int rowCount(const QModelIndex& = {}) const override;
  int columnCount(const QModelIndex& = {}) const override { return cash::kStatColumns; }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  void SetOrder(const std::array<cash::StatColumn, cash::kStatColumns>& order);
  cash::StatColumn ColumnAt(int column) const { return order_[size_t(column)]; }
  void SetMarked(std::optional<QModelIndex> cell);
  void Refresh();

 private:
  const std::vector<cash::StatRow>& rows_;
  std::array<cash::StatColumn, cash::kStatColumns> order_ = cash::StatColumnOrder({});
  std::optional<QModelIndex> marked_;
};

class TStatistikForm : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kPlacementSection = "STATISTIK";
  explicit TStatistikForm(TStatistikServices services, QWidget* parent = nullptr);
  ~TStatistikForm() override;

  // The selection as the controls hold it.
  cash::StatSelection Selection() const;
  // Reads the list again ("&Suchen", a change of the sort).
  void ReadList();
  const std::vector<cash::StatRow>& Rows() const { return rows_; }
  bool ReadOnly() const { return readOnly_; }

  // The buttons' work.
  void Loeschen();
  void NichtLoeschen();
  void Ausgabe();
  void Konto();
  void Kunde();
  void Projekt();
  int MarkedRow() const { return marked_; }

  // ---- Controls, also for tests
  QComboBox* CBSort() const { return sort_; }
  QComboBox* CBKz() const { return kind_; }
  TWKDateEdit* DEvon() const { return from_; }
  TWKDateEdit* DEbis() const { return to_; }
  QLineEdit* Edit(const char* name) const;  // "KundeVon" ... "KontoBis"
  QTableView* Table() const { return table_; }
  TStatTableModel* Model() const { return model_; }
  QPushButton* Button(const char* name) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class Mode { Normal, Row, Confirm };
  void BuildToolbar();
  void BuildSelection();
  void ApplyMode(Mode mode);
  void SortChanged();
  void CurrentChanged(const QModelIndex& current);
  std::optional<cash::StatRow> ActiveRow() const;
  void DeleteRow(int row);
  void OpenCatalogueLike(int moduleNo, const QString& name, const QString& caption,
                         const QString& question, const QString& key);

  TStatistikServices services_;
  std::unique_ptr<TVAccess> view_;
  bool readOnly_ = false;
  std::vector<cash::StatRow> rows_;
  int marked_ = -1;
  Mode mode_ = Mode::Normal;
  std::array<int, cash::kStatColumns> openingWidths_{};

  QComboBox* sort_ = nullptr;
  QComboBox* kind_ = nullptr;
  TWKDateEdit* from_ = nullptr;
  TWKDateEdit* to_ = nullptr;
  std::vector<QLineEdit*> edits_;
  std::vector<QPushButton*> buttons_;
  QTableView* table_ = nullptr;
  TStatTableModel* model_ = nullptr;
};
