// TVergabe_Form: the module window of tenders (module 52, placement section "Vergabe"). It creates
// a tender for a project, opens and deletes tenders, keeps the tender head with its opening and
// closing text files and switches between the modes of its side bar; in "Bearbeiten" the project's
// entries are dragged from the tree into the tender's positions.
//
// What a caller may rely on:
// - The window opens its views when it is first shown and closes them with itself. An open tender's
//   head and project are held with single-record no-wait locks until another tender is opened,
//   "Neue Ausschreibung" is chosen or the window closes.
// - The bidders and their GAEB exchange are the bidder page's (TVergabeBidders, modes "Drucken",
//   "Gaeb-Export", "Gaeb-Import"), which fills the price-line deletions of TVergabeServices::Award.
//   The prices, comparison and printing come in through that struct's other hooks; until then
//   their side-bar items and buttons stay disabled.
// - The project tree is the project windows' position tree, made through
//   TVergabeServices::ProjectTree; without it no tree is shown and nothing can be taken over.
//   Its drags (projects::kProjectPositionsMime) of the open tender's project are taken over.
// - Messages go through the message service; main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "awards/core/AwardExchange.h"
#include "awards/core/AwardServices.h"
#include "awards/core/TenderChain.h"
#include "awards/forms/PreviewRows.h"
#include "projects/core/ProjectPositionTree.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolBox;
class QToolButton;
class TBTRVTable;
class TForm_Controll;
class TVAccess;
class TVergabeBidders;

namespace print {
class TReportOutput;
}  // namespace print
namespace awards {
class TVergabePricePages;
}  // namespace awards

namespace awards {

// MIME type of a drag inside the position grid: the dragged row's SELBST.
inline constexpr char kTenderRowMime[] = "application/x-werkora-tender-row";

// One row of the position grid as the grid shows it.
struct TenderGridRow {
  TenderRow chain;
  QString bez1;
  QString bez2;
  QString einheit;
  double menge = 0;
  double ep = 0;
  double gesamt = 0;
  int statDr = 0;
  QString kennung;
};

// The tender's positions in chain order for the grid; drops of the project's positions hand them
// to onDrop.
class TTenderPositionsModel : public QAbstractTableModel {
 public:
  enum Col { Kind, PosNr, Bez1, Bez2, Art, Menge, Einheit, EP, Gesamt, kColumns };
  using QAbstractTableModel::QAbstractTableModel;

  void SetRows(std::vector<TenderGridRow> rows);
  // In edit mode the grid ends with a new-item row (after the records): a manual position there
  // goes to the end.
  bool NewItemRow(int row) const { return editMode && row == int(rows_.size()); }
  void SetEditMode(bool on);
  // A manual position not yet stored (SELBST 0), shown at row until its number is typed.
  void InsertPending(int row);
  const std::vector<TenderGridRow>& Rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  Qt::DropActions supportedDropActions() const override;
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;

  std::function<bool()> canDrop;
  // The project whose positions are taken (the open tender's).
  QString project;
  std::function<void(const std::vector<uint32_t>&)> onDrop;
  // A row of the grid dropped onto another (in front of which it is to go).
  std::function<void(uint32_t source, uint32_t target)> onMove;
  // A cell typed in; whether it was taken.
  std::function<bool(uint32_t selbst, Column column, const QString& text)> onEdit;
  bool editMode = false;

  // The preview row under each record: its long text's lines shown (0: none). A changed count
  // lays the rows out anew.
  int PreviewLines() const { return previewLines_; }
  void SetPreviewLines(int lines);
  // The long text of a row, trimmed; empty when it has none. Read once per row and loading.
  std::function<QString(const TenderGridRow& row)> longText;
  QString PreviewText(int row) const;

 private:
  std::vector<TenderGridRow> rows_;
  int previewLines_ = 0;
  mutable std::map<int, QString> previewTexts_;
};

// Backgrounds by row index and origin: project rows light green, own rows light red; lots and
// titles bold, a position text's "Positionstext" blue italics.
class TTenderRowDelegate : public TPreviewRowDelegate {
 public:
  explicit TTenderRowDelegate(const TTenderPositionsModel& model, QObject* parent = nullptr)
      : TPreviewRowDelegate(parent), model_(model) {}
  static QColor Background(int row, bool fromProject);
  int PreviewHeight(const QFont& font) const override;
  // Draws row's preview into rect: its text wrapped from (21, 1), an ellipsis where it is cut,
  // "[Kein Text vorhanden]" in italics when it has none.
  void PaintPreview(QPainter* painter, const QRect& rect, const QFont& font, int row, bool selected,
                    const QPalette& palette) const;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  const TTenderPositionsModel& model_;
};

// The cost shares of a position's unit price as the information panel shows them.
QString CostShareText(const TenderRow& row);

// The position grid: each record's cells, its preview row across the whole width below them.
class TTenderGrid : public QTreeView {
 public:
  using QTreeView::QTreeView;
  TTenderRowDelegate* rowDelegate = nullptr;
  bool Dragging() const { return state() == DraggingState; }

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace awards

struct TVergabeServices {
  TForm_Controll* Controll = nullptr;
  // Gives a table of the table layer its schema's fields and keys (schema such as "FVK_Table") and
  // the data code page the record views read texts in, and opens it through the data module by its
  // catalogue number; false when it could not be opened.
  std::function<bool(int number, const std::string& schema, TBTRVTable& table)> OpenTable;
  // The project search: the chosen number, empty when none.
  std::function<QString(QWidget* parent)> ChooseProject;
  // The project explorer, read-only, on a project.
  std::function<void(QWidget* parent, const QString& project)> ShowProjectExplorer;
  // The project position tree in the window (which holds its information panel); F5 and Ctrl+F5
  // call addSelected, toolbarHeight is the lower toolbar's height.
  std::function<projects::PositionTreeHandle(QWidget* window, std::function<void()> addSelected,
                                             std::function<int()> toolbarHeight)>
      ProjectTree;
  // Opens a file with the desktop's program for it ("Bearbeiten" of a text file).
  std::function<void(const QString& path)> OpenFile;
  awards::AwardServices Award;
  // The bidders: the supplier search (the chosen account, empty for none) and the GAEB 90 / DA
  // 2000 windows in award mode; a window kind without its hook is not offered.
  std::function<QString(QWidget* parent)> ChooseSupplier;
  std::function<awards::GaebOpening(const awards::GaebRequest& request)> OpenGaeb90;
  std::function<awards::GaebOpening(const awards::GaebRequest& request)> OpenGaeb2000;
  // Where the price pages' list prints are shown; without it they print nothing.
  print::TReportOutput* Output = nullptr;
};

class TVergabe_Form : public QWidget {
  Q_OBJECT

 public:
  inline static const QString kPlacementSection = QStringLiteral("Vergabe");
  enum Mode : int {
    kErstellen = 0,
    kBearbeiten = 1,
    kDrucken = 3,
    kGaebExport = 4,
    kGaebImport = 5,
    kPreisspiegel = 6,
    kLieferantenvergleich = 7,
    kLoeschen = 8
  };
  // Side-bar items: group 0 items 0..6, group 1 item 0 ("Löschen") as 7.
  enum Item : int {
    kNeu,
    kOeffnen,
    kItemBearbeiten,
    kItemDrucken,
    kItemExport,
    kItemImport,
    kItemPreisspiegel,
    kItemLoeschen,
    kItems
  };

  explicit TVergabe_Form(TVergabeServices services, QWidget* parent = nullptr);
  ~TVergabe_Form() override;

  // Opens the views and starts a new tender; false (the window then only closes) on failure.
  bool Start();

  // ---- The operations
  void dxSideBar1ItemClick(int item);
  void ChooseTender();
  bool OpenTender(const QString& number);
  void SetProject(const QString& number);
  void DrawTenderNumber();
  void tbutNeuOkClick();
  void SetTextFile(int kind, const QString& name);
  void Button1Click();
  void tbutAusschreibungLoeschenClick();
  void TakeOverEntries(const std::vector<uint32_t>& entries);
  // Deletes the selected rows; a lot or title takes its rows along.
  void tbutPositionenLoeschenClick();
  // Edit mode: cells of positions editable, no dragging.
  void SetPositionEditMode(bool on);
  bool EditMode() const { return Positions->editMode; }
  // Starts a manual position in front of the current row (at the end of an empty tender): a row
  // "???" whose number is typed first; it is stored once the number passes.
  void StartManualPosition();
  // The mouse over the grid's viewport at pos: a position taken from the project shows its cost
  // shares in the tree's information panel, anything else hides it.
  void FVPGridHotTrackNode(const QPoint& pos);
  // Stores the started manual position with number; false (after the message) when refused.
  bool InsertManualPosition(const QString& number);
  void MoveTenderPosition(uint32_t source, uint32_t target);
  void ShowBusy(bool on);
  void ShowStatusText(const QString& text);
  void UpdateSideBar();
  void ShowModeToolbar();
  void StartNewTender();
  void ReloadPositions();
  // A row's long text from PTX, opened at the first preview; empty when it cannot be read.
  QString LongText(const awards::TenderGridRow& row);
  // The tree's chosen entries with their parents, in tree order.
  std::vector<uint32_t> SelectedTreeEntries() const;
  // "Einträge hinzufügen" (and F5 in the tree): the tree's chosen entries into the tender.
  void AddSelectedEntries();
  QMenu* RecentMenu();

  int WindowMode() const { return mode_; }
  const QString& CurrentTender() const { return currentTender_; }
  const QString& CurrentProject() const { return currentProject_; }
  const QString& VortextFile() const { return vortextFile_; }
  bool HeadLocked() const { return headLocked_; }
  awards::TenderChain* Chain() { return chain_.get(); }
  // The price grid and the bidder comparison (null until the window's tables are open).
  awards::TVergabePricePages* PricePages() { return prices_.get(); }
  // The lower toolbar's buttons by caption.
  QToolButton* ToolButton(const QString& caption) const;
  QStringList ShownToolButtons() const;

  QToolBox* dxSideBar1 = nullptr;
  std::array<QToolButton*, kItems> SideItems{};
  QWidget* panKopf = nullptr;
  QLabel* labVorgang = nullptr;
  QLineEdit* DBEdit14 = nullptr;  // AusNr
  QToolButton* tbutAutoNr = nullptr;
  QToolButton* tbutProjektWahl = nullptr;
  QLineEdit* DBEdit15 = nullptr;  // project number
  QLineEdit* DBEdit16 = nullptr;  // date
  std::array<QLineEdit*, 4> Names{};
  QLineEdit* Street = nullptr;
  QLineEdit* Postcode = nullptr;
  QLineEdit* Town = nullptr;
  std::array<QLineEdit*, 5> Subjects{};
  QLineEdit* DBEdit22 = nullptr;  // UZeichen
  QLineEdit* edVortextFilename = nullptr;
  QLineEdit* edAustextFilename = nullptr;
  std::array<QLineEdit*, 7> ProjectFields{};  // KONTO, BEZEICHN, STRASSE, ORT, BETR1..BETR3
  QStackedWidget* Work = nullptr;
  QWidget* panModErfassenBearbeiten = nullptr;
  QWidget* ProjectTree = nullptr;  // the position tree pane, an empty place without it
  QTreeView* FVPGrid = nullptr;
  awards::TTenderPositionsModel* Positions = nullptr;
  QWidget* panModLoeschen = nullptr;
  TVergabeBidders* panModLieferanten = nullptr;  // modes "Drucken", "Gaeb-Export", "Gaeb-Import"
  QLabel* labAktAusschreibung = nullptr;
  QLabel* labAktProjekt = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* ButtonListeLoeschen = nullptr;
  QListWidget* lbxAusNr = nullptr;
  QWidget* LowerToolbar = nullptr;
  QWidget* panStatus = nullptr;
  QLabel* labStatus = nullptr;
  QProgressBar* pbStatus = nullptr;
  QToolButton* tbutKopfdaten = nullptr;
  QToolButton* tbutBeenden = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Views;
  void BuildHead();
  void BuildSideBar();
  void BuildWork();
  void BuildToolbars();
  // The bidder page of the modes 3 to 5 and its buttons.
  void BuildBidderPage();
  void ShowBidderMode(int item);
  // "Kopfdaten" and a double click on the head: 147, 300, 37, 147 (not in "Erstellen").
  void CycleHeadHeight();
  void LeaveNewMode();
  void ClearHeadFields();
  void ShowHeadFromTable();
  void ShowProjectFields(const TVAccess* project);
  void SetHeadReadOnly(bool readOnly);
  // Writes change into the open head and takes its lock again (the engine ends a lock with the
  // write); a failed write shows failure. A head that cannot be found again returns the window to
  // "Neue Ausschreibung": false then.
  bool PostHead(const std::function<void(TBTRVTable& head)>& change, const QString& failure);
  void SaveHeadEdits();
  void ShowTextFiles();
  void ReleaseLocks();
  void ShowProjectTree(projects::ProjectPositionTree tree);
  void RefreshProjectTree();
  bool DeleteTenderAsked(const QString& number);
  // Deletes the tenders through the busy panel, then starts a new tender and names the outcome.
  bool RunDeletion(const QStringList& numbers, const QString& status);
  void RecordRecent();
  void CloseTender();
  QString DocumentDir() const;
  // The opening (1) or closing (2) text's file as a path to open.
  QString TextFilePath(int kind) const;
  // The price pages into the work area, their mode, buttons and the comparison's hooks.
  void HookUpPricePages();

  TVergabeServices services_;
  std::unique_ptr<Views> views_;
  std::unique_ptr<awards::TenderChain> chain_;
  std::unique_ptr<awards::TVergabePricePages> prices_;
  std::unique_ptr<TVAccess> longTexts_;
  projects::PositionTreeHandle tree_;
  uint32_t pendingBefore_ = 0;
  std::map<QString, QToolButton*> toolButtons_;
  QMenu* recentMenu_ = nullptr;
  int mode_ = kErstellen;
  QString currentTender_;
  QString currentProject_;
  QString vortextFile_;
  QString endtextFile_;
  bool headLocked_ = false;
  bool projectLocked_ = false;
  bool chosenProjectLocked_ = false;
  bool started_ = false;
  bool failed_ = false;
};
