// TLagerBuchForm ("Lagerbuchung", module 45): the stock records of each material with their
// receipts, issues, corrections, write-downs and transfers on the page "Material/Lager", and the
// inventory's count list on the page "Zählliste". Every booking goes through the core
// (purchase/core/StockBooking.h); the grids are read again after it, so they show what the files
// hold. The catalogue search and the stock list print are other subsystems' windows and come as
// services; without one its button is disabled. The inventory creation and the count booking run
// under a waiting window with their duration estimate, the window's controls off; the count
// booking books only the records that the count list's column filters let through. The material
// grid has column filters of the same kind. On the count page the information panels show the
// material and the stock record of the count list's row. Main thread only.
#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "VAccess.h"
#include "purchase/core/StockBooking.h"

class QAction;
class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class TForm_Controll;

struct TLagerBuchServices {
  TForm_Controll* Controll = nullptr;
  // The catalogue search in pick mode for materials: the chosen article number, empty for none.
  // Unset: "Suchen" and F2 do nothing.
  std::function<QString(QWidget* parent)> ChooseMaterial;
  // The stock list print ("&Ausgabe"), modal. Unset: the button is disabled.
  std::function<void(QWidget* parent)> ShowStockList;
};

class TLagerBuchForm : public QMainWindow {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Lagerbuchung");
  inline static const QString kPlacementSection = QStringLiteral("LagerBuch");
  enum Page { kMaterialPage = 0, kCountPage = 1 };
  // The stock grid's columns.
  enum StockColumn { kColLagerNr, kColMenge, kColZugang, kColAbgang, kColInvPreis, kColWert };

  explicit TLagerBuchForm(TLagerBuchServices services, QWidget* parent = nullptr);
  ~TLagerBuchForm() override;

  bool Ready() const { return ready_; }

  // ---- Operations, as the controls start them (also for tests)
  void SetPage(Page page);
  // Positions the material grid (or, on the count page, the count list) at the first record at
  // or after the text.
  void Position(const QString& text);
  // Opens the entry field of a stock grid column for the current stock record.
  void OpenStockColumn(int column);
  void ReturnInReceipt();
  void ReturnInIssue();
  void ReturnInAvailable();
  void ReturnInWriteDown();
  void ClickMaterialNumber();
  void ClickStoreNumber();
  void TransferClick();
  void CreateInventory();
  void BookCounts();
  // Commits a count typed into "Neuer Bestand" of the count list's row.
  void EnterCount(int row, double counted);
  // Ctrl+Del in the count list: the row's stock record deleted after a question.
  void DeleteCountRow(int row);
  void SearchOrderNumber();
  // A column filter of the count list or the material grid: only rows whose cell shows the value
  // (an empty value: an empty cell); none for all. The count booking books only the records that
  // pass every filter of the count list.
  void SetCountFilter(int column, const std::optional<QString>& value);
  void SetMaterialFilter(int column, const std::optional<QString>& value);
  QString CountFilter(int column) const { return countFilters_.values.value(column); }
  QString MaterialFilter(int column) const { return matFilters_.values.value(column); }
  // A click on a column head of grid: "(Alle)" and the column's values as a pop-up list; choosing
  // one sets the column's filter.
  void ShowFilterList(QTableWidget* grid, int column);

  // ---- Controls, for tests
  QTableWidget* MatGrid() const { return matGrid_; }
  QTableWidget* LagGrid() const { return lagGrid_; }
  QTableWidget* ZaehlGrid() const { return countGrid_; }
  QTabWidget* Pages() const { return pages_; }
  QLineEdit* Such1() const { return search_; }
  QLineEdit* Zu() const { return receipt_; }
  QLineEdit* Ab() const { return issue_; }
  QLineEdit* Lagermenge() const { return available_; }
  QLineEdit* Aws() const { return writeDown_; }
  QLineEdit* NeuerEK() const { return newPrice_; }
  QCheckBox* CBEKUeb() const { return cbPrice_; }
  QCheckBox* CBRab() const { return cbDiscount_; }
  QCheckBox* CBVk() const { return cbList_; }
  QToolButton* TransferButton() const { return transfer_; }
  QAction* Verbuchen() const { return bookAction_; }
  QAction* InventurAnlegen() const { return inventoryAction_; }
  QAction* Ausgabe() const { return printAction_; }
  // The pop-up list of a column's filter values, null before the first.
  QListWidget* FilterList() const { return filterList_; }
  // The information panels' values, in the order of their captions.
  QStringList MaterialInfo() const;
  QStringList StoreInfo() const;
  // The waiting window of a long run (a top-level window), null while none runs.
  QDialog* WaitWindow() const { return wait_; }
  QTimer* EstimateTimer() const { return estimateTimer_; }
  bool CountPending() const { return countPending_; }
  QString CurrentMaterial() const;
  QString CurrentStore() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildInfoPanels();
  QWidget* BuildBookingPanel();
  void BuildToolbar();
  bool OpenTables();
  void LoadMaterials(const QString& select = {});
  void LoadStores();
  void LoadCounts();
  // A grid's column filters, and every record's cells, which the filters' value lists offer.
  struct TGridFilters {
    QMap<int, QString> values;
    std::vector<QStringList> cells;
    bool Passes(const QStringList& row) const;
  };
  void SetFilter(QTableWidget* grid, int column, const std::optional<QString>& value);
  TGridFilters& Filters(const QTableWidget* grid);
  // The heads of grid's columns, a filtered one in bold.
  void MarkFilteredHeads(QTableWidget* grid, const QStringList& heads);
  // The information panels from the buffers of MAT and LAG; there: the buffer holds the record.
  void ShowMaterialInfo(bool there);
  void ShowStoreFields(bool there);
  // The stock record of the stock grid's row.
  void ShowStoreInfo();
  // The material and the stock record of the count list's row; none for a row out of the list.
  void ShowCountRow(int row);
  void MaterialChanged();
  void SetToolbarMode(int mode);
  void EnableBookingFields(bool on);
  void ShowReceiptFields(bool on);
  void AfterBooking();
  double Number(const QLineEdit* field) const;
  void ShowNotice(const QStringList& lines);
  bool ReadMaterial(const QString& article);
  // The count list's cells of a stock record, as the grid shows them and its filters compare.
  QStringList CountCells(const TVAccess& stock);
  // The long runs: the window's controls off under a waiting window, and back.
  void BeginLongRun(const QString& caption);
  void EndLongRun();
  void StartEstimate(int total);
  void Progress(int done, int total);
  void OpenWriteDown();

  TLagerBuchServices services_;
  TVAccess mat_{"MAT_Buch"};
  TVAccess matTmp_{"MAT_TMP"};
  TVAccess lag_{"LAG_Buch"};
  TVAccess lip_{"LIP_Buch"};
  std::optional<purchase::TStockBooking> booking_;
  bool ready_ = false;
  bool countPending_ = false;
  bool loading_ = false;
  QString transferMaterial_, sourceStore_, targetStore_;
  std::vector<uint32_t> countPositions_;
  TGridFilters matFilters_, countFilters_;

  // The long run's waiting window and its duration estimate.
  QPointer<QDialog> wait_;
  QLabel* waitDuration_ = nullptr;
  QTimer* estimateTimer_ = nullptr;
  int32_t runDone_ = 0;
  int32_t runTotal_ = 0;
  QDateTime runStart_;

  QTabWidget* pages_ = nullptr;
  QTableWidget* matGrid_ = nullptr;
  QTableWidget* lagGrid_ = nullptr;
  QTableWidget* countGrid_ = nullptr;
  QLineEdit* search_ = nullptr;
  QWidget* bookingPanel_ = nullptr;
  QWidget* infoPanels_ = nullptr;
  QToolButton* transfer_ = nullptr;
  QLineEdit* writeDown_ = nullptr;
  QLineEdit* available_ = nullptr;
  QLineEdit* receipt_ = nullptr;
  QLineEdit* issue_ = nullptr;
  QLineEdit* newPrice_ = nullptr;
  QLabel* newPriceLabel_ = nullptr;
  QCheckBox* cbPrice_ = nullptr;
  QCheckBox* cbDiscount_ = nullptr;
  QCheckBox* cbList_ = nullptr;
  QAction* bookAction_ = nullptr;
  QAction* inventoryAction_ = nullptr;
  QAction* printAction_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QListWidget* filterList_ = nullptr;
  QTableWidget* filterGrid_ = nullptr;
  int filterColumn_ = -1;
  QList<QLabel*> materialLabels_;
  QList<QLabel*> storeLabels_;
};
