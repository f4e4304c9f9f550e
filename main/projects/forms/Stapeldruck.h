// TStapeldruck: the module window "Stapeldruck" (module 48) that prints the invoices of many
// projects in one run. The user marks projects of the list (every project without partial
// invoices, TRECHNR 1), picks a layout "Rechn*.FDC" of the form directory, the payment texts, the
// copies and whether each invoice is booked; the run hands one project after the other to the
// invoice printer of its services, which draws a missing invoice number, prints without a dialog
// and books.
//
// The run goes one invoice per turn of the event loop, so that "Abbr&echen" is heard between two
// invoices without pumping events inside a print; it only asks for the run to stop after the
// current invoice. While a run is going the list and "Stapel drucken" are disabled and the window
// refuses to close. The final report counts the invoices that were printed. Messages go through
// the message service; main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "documents/core/DocPrintWindowTypes.h"
#include "projects/core/BatchPrintRules.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QSortFilterProxyModel;
class QSpinBox;
class QSplitter;
class QTableView;
class QToolBar;
class TBTRVTable;
class TDM_Btrieve;
class TForm_Controll;
class TFormPosition;

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TStapeldruckServices {
  TForm_Controll* Controll = nullptr;
  TDM_Btrieve* DataModule = nullptr;
  // Gives a table of the table layer the fields and keys of a dictionary table ("FKT_Table").
  std::function<void(const std::string& table, TBTRVTable& view)> DefineTable;
  // "_Werkora.ini" in the per-user settings folder; empty: the placement is not stored.
  QString SettingsIniFile;
  // Makes the printer of one run (the program's: the document print dialog,
  // TDocPrintInvoicePrinter). Unset: "Stapel drucken" is disabled.
  std::function<std::unique_ptr<TBatchInvoicePrinter>(QWidget* parent)> CreatePrinter;
};

namespace projects {

// The list's rows: the project records read in key order, with the fields the columns and the
// subject lines show.
class TStapeldruckModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column {
    kKunde,
    kProjektNr,
    kAngebotsNr,
    kRechnungsNr,
    kBezeichnung,
    kDatum,
    kAnrede,  // hidden
    kBranche,
    kPostfach,
    kStrasse,
    kOrt,
    kColumns
  };
  // What the sort proxy sorts by: the date column's sortable text, the others' text.
  static constexpr int kSortRole = Qt::UserRole;

  using Row = std::map<QString, QString>;  // field name -> trimmed text

  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Reads every record of table from its first on; false when reading failed (the rows before
  // stay).
  bool Reload(TBTRVTable& table);
  const std::vector<Row>& Rows() const { return rows_; }
  void SetField(int row, const QString& field, const QString& text);

 private:
  std::vector<Row> rows_;
};

}  // namespace projects

class TStapeldruck : public QMainWindow {
  Q_OBJECT

 public:
  inline static const QString kPlacementSection = QStringLiteral("Stapeldruck");
  // The right side's width.
  static constexpr int kOptionsWidth = 180;

  explicit TStapeldruck(TStapeldruckServices services, QWidget* parent = nullptr);
  ~TStapeldruck() override;

  // ---- The window's events, for the subwindow and tests
  void FormShow();
  // "Stapel drucken": the checks, the question and the start of the run.
  void ButtonDruckenClick();
  // "Be&enden" closes; during a run, as "Abbr&echen", it asks the run to stop.
  void ButtonBeendenClick();
  // "automatisch Verbuchen" clicked.
  void CheckBox3Click();

  // ---- What the window shows
  bool Busy() const { return busy_; }
  bool CancelRequested() const { return cancel_; }
  QTableView* Grid() const { return grid_; }
  projects::TStapeldruckModel* Model() const { return model_; }
  QSortFilterProxyModel* Proxy() const { return proxy_; }
  QAction* PrintAction() const { return printAction_; }
  QAction* CloseAction() const { return closeAction_; }
  QFrame* StatusPanel() const { return statusPanel_; }
  QLabel* StatusLabel() const { return statusLabel_; }
  QProgressBar* Progress() const { return progress_; }
  QListWidget* Layouts() const { return layouts_; }
  QListWidget* SkontoTexts() const { return skonto_; }
  QCheckBox* ShortTexts() const { return shortTexts_; }
  QCheckBox* LongTexts() const { return longTexts_; }
  QCheckBox* AutoBook() const { return autoBook_; }
  QCheckBox* AbortQuestion() const { return abortQuestion_; }
  QSpinBox* Copies() const { return copies_; }
  QLineEdit* Subject(int line) const { return subjects_.at(size_t(line)); }  // 0..4
  QSplitter* Splitter() const { return splitter_; }
  // Marks the rows (in the grid's order, from 0); the others are unmarked.
  void MarkRows(const std::vector<int>& rows);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildList(QWidget* parent);
  void BuildOptions(QWidget* parent);
  void BuildToolbar();
  bool OpenList();
  void LoadList();
  void FillLayouts();
  void FillSkontoTexts();
  void RowChanged();
  void StoreSubject(int line);
  void FormResize();
  std::unique_ptr<TBatchInvoicePrinter> MakePrinter();

  // The run: its start, one invoice per call, its end.
  void ScheduleNext();
  void PrintNext();
  // One marked row; false when the run is to end.
  bool PrintRow(const QString& key);
  void EndRun();
  QString LayoutFile() const;
  std::array<uint8_t, 10> SkontoFlags() const;

  TStapeldruckServices services_;
  std::unique_ptr<TBTRVTable> list_;  // FKTTable
  TFormPosition* position_ = nullptr;
  bool shown_ = false;
  bool listOpened_ = false;

  // The run state: busy, the cancel request, the marked rows' keys in their order, the rows
  // handled (n) and the invoices printed.
  bool busy_ = false;
  bool cancel_ = false;
  QStringList runKeys_;
  int handled_ = 0;
  int printed_ = 0;
  int step_ = 0;
  projects::BatchPrintOptions runOptions_{};
  std::unique_ptr<TBatchInvoicePrinter> printer_;

  projects::TStapeldruckModel* model_ = nullptr;
  QSortFilterProxyModel* proxy_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QWidget* listSide_ = nullptr;
  QTableView* grid_ = nullptr;
  QFrame* statusPanel_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QListWidget* layouts_ = nullptr;
  QListWidget* skonto_ = nullptr;
  QCheckBox* shortTexts_ = nullptr;
  QCheckBox* longTexts_ = nullptr;
  QCheckBox* autoBook_ = nullptr;
  QCheckBox* abortQuestion_ = nullptr;
  QSpinBox* copies_ = nullptr;
  std::array<QLineEdit*, 5> subjects_{};
  QToolBar* toolbar_ = nullptr;
  QAction* printAction_ = nullptr;
  QAction* closeAction_ = nullptr;
};
