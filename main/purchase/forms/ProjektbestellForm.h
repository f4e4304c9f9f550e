// TProjektbestellForm: the module window "Projektbestellung" (module 55, placement section
// "Projektbestell"). It creates an order head for a project and a supplier, takes lots, titles and
// positions from the project tree and material lines from the parts lists into the order with
// their long texts, edits them, prints the order as a project order, books what arrives and
// deletes orders.
//
// What a caller may rely on:
// - The window opens its views when it is first shown. An open order's head is held with a
//   single-record no-wait lock, and its project through the project tree's loader, until another
//   order is opened, "Neue Bestellung" or "Löschen" is chosen, or the window closes.
// - Other subsystems' windows come in through TProjektbestellServices: the project tree, the
//   project search, the address search, the project explorer, the order print. Absent, their
//   entries do nothing (the print's side-bar item stays disabled). Absent open items count as
//   "OP buchen" off; an absent conversion of the order heads converts nothing and writes no marker.
// - Messages go through the message service; main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "projects/core/ProjectPositionTree.h"
#include "purchase/core/OpenItems.h"
#include "purchase/core/ProjectOrderBooking.h"
#include "purchase/core/ProjectOrderPositions.h"
#include "purchase/forms/BESVorEin.h"
#include "purchase/forms/WKBestellung.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolButton;
class TEditorControl;
class TForm_Controll;
class TVAccess;

namespace projects {
class BusyPanel;
class ModeSideBar;
class RecentListMenu;
class TextFileMenu;
}  // namespace projects

namespace purchase {

// MIME types of drags onto the order grid besides the project tree's: a row of the grid itself
// (its Counter) and parts-list lines.
inline constexpr char kOrderRowMime[] = "application/x-werkora-project-order-row";
inline constexpr char kPartsListMime[] = "application/x-werkora-parts-list";

// The order's rows for the grid "Positionen der Bestellung".
class TProjectOrderModel : public QAbstractTableModel {
 public:
  enum Col {
    Kz,
    StatDr,
    ArtikelNr,
    ArtBestellNr,
    AMenge,
    BMenge,
    Einheit,
    LMenge,
    PosNr,
    Bez,
    Bez2,
    EPreis,
    RabattPro,
    GPreis,
    Bestellen,
    kColumns
  };
  static QString Field(int column);

  using QAbstractTableModel::QAbstractTableModel;
  void SetRows(std::vector<TProjectOrderPosition> rows);
  const std::vector<TProjectOrderPosition>& Rows() const { return rows_; }
  std::vector<TProjectOrderPosition>& MutableRows() { return rows_; }
  void RowChanged(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDropActions() const override;
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

  bool editMode = false;
  bool booking = false;
  int previewLines = 0;  // 0: "Kein Langtext"
  std::function<bool()> canDrop;
  std::function<void(const std::vector<uint32_t>& selbst)> onTreeDrop;
  std::function<void(const QByteArray& lines)> onPartsDrop;
  std::function<void(int from, int to)> onMove;
  // A committed cell: the row as edited, the field; whether it was taken.
  std::function<bool(int row, const QString& field)> onCommit;
  std::function<QString(const TProjectOrderPosition& row)> previewText;
  QString PreviewText(int row) const;
  void ForgetPreviews() { previews_.clear(); }

 private:
  std::vector<TProjectOrderPosition> rows_;
  mutable std::map<int, QString> previews_;
};

// Colours, bold lots and titles, the blue "Positionstext" and the preview line of a row.
class TProjectOrderDelegate : public QStyledItemDelegate {
 public:
  TProjectOrderDelegate(const TProjectOrderModel& model, QObject* parent)
      : QStyledItemDelegate(parent), model_(model) {}
  int PreviewHeight(const QFont& font) const;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  const TProjectOrderModel& model_;
};

// The grid: the preview line across the whole row below its cells; the delivery tip under the
// mouse.
class TProjectOrderGrid : public QTreeView {
  Q_OBJECT
 public:
  using QTreeView::QTreeView;
  TProjectOrderDelegate* rowDelegate = nullptr;

 signals:
  void hovered(const QModelIndex& index, const QPoint& position);
  void left();

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
};

// The parts-list tab's lines; dragged as kPartsListMime.
class TPartsListModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void SetLines(std::vector<TPartsListLine> lines);
  const std::vector<TPartsListLine>& Lines() const { return lines_; }
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  static QByteArray Encode(const std::vector<TPartsListRow>& rows);
  static std::vector<TPartsListRow> Decode(const QByteArray& data);

 private:
  std::vector<TPartsListLine> lines_;
};

}  // namespace purchase

struct TProjektbestellServices {
  TForm_Controll* Controll = nullptr;
  QString UserName;
  // The project search: the chosen number, empty when none.
  std::function<QString(QWidget* parent)> ChooseProject;
  // The address search for 'K' suppliers or 'D' customers.
  std::function<std::optional<purchase::TChosenAddress>(QWidget* parent, char kind)> ChooseAddress;
  std::function<void(QWidget* parent, const QString& project)> ShowProjectExplorer;
  // The project position tree in the window.
  std::function<projects::PositionTreeHandle(QWidget* window, std::function<void()> addSelected,
                                             std::function<int()> toolbarHeight)>
      ProjectTree;
  // The order print of the project order (mode 7).
  std::function<void(QWidget* parent, const QString& number)> PrintOrder;
  // The order chooser ("P"); in delete mode it deletes what the user chose. Absent: the
  // purchase order chooser over Controll's tables.
  std::function<QString(QWidget* parent, bool deleteMode)> ChooseOrder;
  // The booking presets file of the logged-in user.
  std::optional<TBESVorEinServices> Presets;
  // How the presets dialog and the "Bestellwerte" dialog are shown; unset: modally.
  std::function<void(TBESVorEinForm& dialog)> ShowPresetsDialog;
  std::function<void(TBestellwerte& dialog)> ShowInvoiceValues;
  // The open items of the receivables side; absent until it hands one in.
  purchase::TOpenItems* OpenItems = nullptr;
  // The one-time conversion of the order heads; true when it ran through. Absent: nothing.
  std::function<bool()> ConvertOrderHeads;
  std::function<void(const QString& path)> OpenFile;
};

class TProjektbestellForm : public QWidget {
  Q_OBJECT

 public:
  inline static const QString kPlacementSection = QStringLiteral("Projektbestell");
  enum Mode : int { kErstellen = 0, kBearbeiten = 1, kLoeschen = 2, kVerbuchen = 3, kDrucken = 7 };
  enum Item : int { kNeu, kOeffnen, kItemVerbuchen, kItemDrucken, kItemLoeschen, kItemOptionen };

  explicit TProjektbestellForm(TProjektbestellServices services, QWidget* parent = nullptr);
  ~TProjektbestellForm() override;

  // Opens the views and enters mode 0; false (the window then only closes) on failure.
  bool Start();

  // ---- The operations
  void SideBarClick(int item);
  void NewOrder();
  void DrawNumber();
  // Leaving the number field: false when the number is taken (emptied, with the error).
  bool NumberExit();
  void ChooseProject();
  bool SetProject(const QString& number);
  void CreateOrder();
  void ChooseSupplier();
  void ChooseDelivery();
  bool OpenOrder(const QString& number);
  void ComputeTotals();
  // Takes the dragged or selected rows (SELBST) whose parents come along too.
  void TakeOverTree(const std::vector<uint32_t>& dragged);
  void AddSelectedEntries();
  void TakeOverParts(const std::vector<purchase::TPartsListRow>& rows);
  void ShowPartsList();
  void DeleteSelected();
  void MoveRow(int from, int to);
  void SetEditMode(bool on);
  void AddOwnPosition();
  void SetPreview(bool on);
  void OpenTextEditor();
  void EditorExit();
  void DeliverAll();
  void DeliverPosition();
  void PositionDone();
  void Print();
  void DeleteOrders();
  void Options();
  void ShowBookingOptions();
  bool CommitCell(int row, const QString& field);
  bool SetDate(const char* field, const QString& text);

  int WindowMode() const { return mode_; }
  const QString& CurrentOrder() const { return order_; }
  const QString& CurrentProject() const { return project_; }
  purchase::TProjectOrderModel* Model() const { return model_; }
  purchase::TPartsListModel* PartsModel() const { return parts_; }
  TEditorControl* Editor() const { return editor_; }
  projects::ModeSideBar* SideBar() const { return sideBar_; }
  projects::BusyPanel* Busy() const { return busy_; }
  QMenu* RecentMenu() const;
  QMenu* BookingMenu() const { return bookingMenu_; }
  QToolButton* ToolButton(const QString& caption) const;
  QStringList ShownToolButtons() const;
  QString DeliveryTip() const;

  QLabel* labVorgang = nullptr;
  QLabel* labKeinProjekt = nullptr;  // above the empty tree of an order without a project
  QLabel* labStatus = nullptr;
  QLabel* labBuchNachkalk = nullptr;
  QLabel* labBuchLager = nullptr;
  QLabel* labBuchOP = nullptr;
  QLineEdit* DBEdit14 = nullptr;   // BestellNr
  QLineEdit* DBEditKey = nullptr;  // KommNr
  QLineEdit* edVortextFilename = nullptr;
  QLineEdit* edAustextFilename = nullptr;
  QLineEdit* Zustaendig = nullptr;
  QLineEdit* Anlage = nullptr;
  QLineEdit* Termin = nullptr;
  QCheckBox* Streckenlieferung = nullptr;
  QCheckBox* CBneuEK = nullptr;
  QCheckBox* CBRab = nullptr;
  QCheckBox* CBVk = nullptr;
  std::map<QString, QLineEdit*> HeadFields;  // by BKO field
  QTabWidget* dxPageControl1 = nullptr;
  QTabWidget* dxPageControl2 = nullptr;
  purchase::TProjectOrderGrid* BPOGrid = nullptr;
  QTreeView* DispoGrid = nullptr;
  QWidget* LowerToolbar = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Views;
  void BuildHead();
  void BuildWork();
  void BuildToolbars();
  void ArrangeToolbar();
  void UpdateSideBar();
  void LeaveCreateMode();
  void ShowHead();
  void ClearHead();
  void SetHeadEditable(bool editable);
  // Writes what the head's fields hold into the held head and stores it, holding it again.
  bool PostHead();
  void Release();
  void Reload();
  void ShowTextFiles();
  void ShowTip(const QModelIndex& index, const QPoint& position);
  bool BookRow(int row);
  void AfterDeliveryEntry();
  void RecordRecent();
  void LoadRecent();
  int CurrentRow() const;
  std::vector<int> SelectedRows() const;
  purchase::TProjectBookingOptions BookingOptions() const;
  void Fail(const QString& text);
  void Error(const QString& text);
  void Info(const QString& text);
  bool Confirm(const QString& text);

  TProjektbestellServices services_;
  std::unique_ptr<Views> views_;
  std::unique_ptr<TBESVorEinForm> presets_;
  projects::PositionTreeHandle tree_;
  std::vector<purchase::TTreeEntry> treeEntries_;  // the loaded project's rows
  projects::ModeSideBar* sideBar_ = nullptr;
  projects::BusyPanel* busy_ = nullptr;
  projects::TextFileMenu* textMenu_ = nullptr;
  projects::RecentListMenu* recent_ = nullptr;
  QMenu* bookingMenu_ = nullptr;
  QMenu* gridMenu_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QList<int> treeSizes_{330, 800};
  QWidget* headPanel_ = nullptr;
  QLabel* tip_ = nullptr;
  TEditorControl* editor_ = nullptr;
  purchase::TProjectOrderModel* model_ = nullptr;
  purchase::TPartsListModel* parts_ = nullptr;
  std::map<QString, QToolButton*> toolButtons_;
  int mode_ = kErstellen;
  QString order_;
  QString project_;
  QString customer_;
  QString einText_, ausText_;
  bool headHeld_ = false;
  bool started_ = false;
  bool failed_ = false;
  bool inserting_ = false;  // a new head in mode 0
  int editorRow_ = -1;
};
