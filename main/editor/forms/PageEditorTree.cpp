// The position tree beside the page, the zoom and page field, the wheel, the move to a record and
// the toolbar states by active band.
#include <QApplication>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWheelEvent>
#include <initializer_list>

#include "Controll.h"
#include "IniFile.h"
#include "VAccess.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/PosTreeModel.h"
#include "editor/forms/SubtotalBand.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/PositionTreeRows.h"
#include "report/core/WKFormController.h"

namespace editor {

namespace {

constexpr int kWheelDelay = 70;  // ms: the wheel turns within it make one step
constexpr int kZoom = 250;

// Calls back on the resize of the widget it watches.
class ResizeWatcher : public QObject {
 public:
  ResizeWatcher(QObject* parent, std::function<void()> resized)
      : QObject(parent), resized_(std::move(resized)) {}

 protected:
  // The filter runs before the widget handles the event, but its new size is already set.
  // Returning false lets the event go on to the widget.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) resized_();
    return false;
  }

 private:
  std::function<void()> resized_;
};

// The buttons a closing-text or grand-total band switches, and those of a long-text piece.
const std::initializer_list<const char*> kClosingTextCommands = {
    "TButtonPosition", "TButtonTitel", "TButtonLos",    "TButtonPicture", "TButtonZWSumme",
    "miZwischentext",  "TButtonCopy",  "TButtonSearch", "butPosImport",   "TButtonDel"};
const std::initializer_list<const char*> kLongTextCommands = {
    "TButtonDel",      "TButtonZWSumme",      "TButtonPosition", "TButtonText",
    "TButtonAbTextZw", "TButtonTitel",        "TButtonLos",      "TButtonPicture",
    "TButtonCopy",     "TButtonSearch",       "butPosImport",    "TButtonKalk",
    "TButtonStkl",     "TButtonKalkAbgleich", "TButtonAufmass",  "TButtonRenumber"};

}  // namespace

void TPageEditor::ConnectTreeCommands() {
  // 0 reaches the page field's check, which shows the current page again.
  actPageCount_->setRange(0, 9999);
  connect(Button("ZoomWorkSize"), &QToolButton::clicked, this, [this] { ZoomWorkSizeClick(); });
  connect(actPageCount_, &QSpinBox::editingFinished, this, [this] { TButtonPageClick(); });

  QToolButton* explorer = Button("TButtonExplorer");
  explorer->setCheckable(true);
  // The slot hangs on clicked, not on toggled, so the setChecked calls in RestoreTreePane set the
  // button without running it.
  connect(explorer, &QToolButton::clicked, this, [this] { TButtonExplorerClick(); });
  QToolButton* values = Button("TButtonExplorerWert");
  values->setCheckable(true);
  // Through its action: showing the toolbar's buttons gives them their action's state.
  actions_.value(QStringLiteral("TButtonExplorerWert"))->setEnabled(false);
  connect(values, &QToolButton::clicked, this, [this] { TButtonExplorerWertClick(); });

  treeModel_ = new TPosTreeModel(this);
  posTree_->setModel(treeModel_);
  posTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  posTree_->setSelectionMode(QAbstractItemView::SingleSelection);
  posTree_->setColumnHidden(TPosTreeModel::kQuantityColumn, true);
  posTree_->setColumnHidden(TPosTreeModel::kTotalColumn, true);
  posTree_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(posTree_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PosTreeListMouseDown(at); });
  connect(posTree_, &QAbstractItemView::doubleClicked, this, [this] { PosTreeListDblClick(); });
  posTree_->installEventFilter(new ResizeWatcher(this, [this] { PageSplitterResize(); }));
  // The splitter's size changes also while the editor closes; the flag keeps the stored position
  // from being applied then.
  splitter_->installEventFilter(new ResizeWatcher(this, [this] {
    if (!Closing) PlaceSplitter();
  }));
  // Sets the tree's font for its present width without waiting for a first resize.
  PageSplitterResize();

  treeMenu_ = new QMenu(this);
  treeMenu_->setObjectName(QStringLiteral("PopupTree"));
  QAction* open = treeMenu_->addAction(QStringLiteral("Baumansicht öffnen"));
  open->setObjectName(QStringLiteral("miTreeOpen"));
  connect(open, &QAction::triggered, this, [this] {
    posTree_->expandAll();
    const QModelIndex first = treeModel_->index(0, 0);
    // An empty tree has no first row, so the index is tested before it becomes current.
    if (first.isValid()) posTree_->setCurrentIndex(first);
  });
  QAction* close = treeMenu_->addAction(QStringLiteral("Baumansicht schließen"));
  close->setObjectName(QStringLiteral("miTreeClose"));
  connect(close, &QAction::triggered, this, [this] { posTree_->collapseAll(); });

  timerWheel_ = new QTimer(this);
  timerWheel_->setObjectName(QStringLiteral("TimerWheel"));
  timerWheel_->setInterval(kWheelDelay);
  timerWheel_->setSingleShot(true);
  connect(timerWheel_, &QTimer::timeout, this, [this] { TimerWheelTimer(); });
}

// ---- The position tree

void TPageEditor::TButtonExplorerClick() {
  // The remembered node, the scroll position and the current index are all cleared, so the
  // RefreshTree below finds no focused node and shows the tree from a fresh state.
  treeNodeId_ = -1;
  treeTopIndex_ = -1;
  posTree_->setCurrentIndex({});
  ExplorerShown = Button("TButtonExplorer")->isChecked();
  // Inside the main window the editor is a subwindow: its frame is widened and narrowed.
  auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (ExplorerShown) {
    HookTreeRefresh();
    splitter_->setHandleWidth(3);
    posTree_->show();
    if (HasDocument()) RefreshTree();
    QWidget* area = frame ? frame->parentWidget() : nullptr;
    // A frame is widened only if it is not maximized and the area has more than 23 pixels to
    // spare. With an area of 1200, a frame at x 100 and a work page of 600, a frame 710 wide and a
    // firstWidth_ of 707, the second case applies, as 710 is below 728: the frame becomes 1200 -
    // 100 - 23 = 1077 wide.
    if (area && !frame->isMaximized() && frame->width() < area->width() - 23) {
      if (frame->width() < firstWidth_)
        frame->resize(firstWidth_, frame->height());
      else if (frame->width() < workPage_->width() + 128)
        frame->resize(area->width() - frame->x() - 23, frame->height());
    }
    // The page keeps its width plus 28 pixels and the tree gets the rest. A 600 pixel page in a
    // splitter of 1070 gives 628 and 442.
    const QList<int> sizes = splitter_->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int at = workPage_->width() + 28;
    if (sizes.value(0) > at) splitter_->setSizes({at, std::max(0, total - at)});
  } else {
    splitter_->setHandleWidth(0);
    posTree_->hide();
    if (frame && frame->width() != firstWidth_) frame->resize(firstWidth_, frame->height());
  }
  actions_.value(QStringLiteral("TButtonExplorerWert"))->setEnabled(ExplorerShown);
  PlaceSplitter();
}

void TPageEditor::PlaceSplitter() {
  const QList<int> sizes = splitter_->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  if (ExplorerShown) {
    // Only positions from 1 to 599 are applied; outside that range the splitter stays as it is. A
    // total of 0 means the panes have no size to share out yet.
    if (splitterPos_ > 0 && splitterPos_ < 600 && total > 0 && sizes.value(0) != splitterPos_)
      splitter_->setSizes({splitterPos_, std::max(0, total - splitterPos_)});
  } else if (total > 0 && sizes.value(1) != 0) {
    // With the tree switched off the page takes the whole width. The test for 0 avoids setting
    // sizes that already hold.
    splitter_->setSizes({total, 0});
  }
  auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
  firstWidth_ = frame ? frame->width() : width();
}

namespace {
const QString kTreeSection = QStringLiteral("PageExplorer");
}  // namespace

void TPageEditor::RestoreTreePane() {
  if (services_.SettingsIniFile.isEmpty()) return;
  const IniFile ini(services_.SettingsIniFile);
  // Without a stored "Anz" entry the fields keep their values and treePaneRestored_ is not set.
  if (!ini.ValueExists(kTreeSection, QStringLiteral("Anz"))) return;
  ExplorerShown = ini.ReadBool(kTreeSection, QStringLiteral("Anz"), false);
  explorerValues_ = ini.ReadBool(kTreeSection, QStringLiteral("Preis"), false);
  firstWidth_ = ini.ReadInteger(kTreeSection, QStringLiteral("FirstWidth"), 707);
  // The default builds on the width read just before, so the order matters: with no entries it is
  // 707 - 3 = 704, which PlaceSplitter does not apply because it is not below 600.
  splitterPos_ = ini.ReadInteger(kTreeSection, QStringLiteral("SplitterPos"), firstWidth_ - 3);
  Button("TButtonExplorer")->setChecked(ExplorerShown);
  Button("TButtonExplorerWert")->setChecked(explorerValues_);
  treePaneRestored_ = true;
}

void TPageEditor::StoreTreePane() {
  if (services_.SettingsIniFile.isEmpty()) return;
  IniFile ini(services_.SettingsIniFile);
  ini.WriteBool(kTreeSection, QStringLiteral("Anz"), ExplorerShown);
  ini.WriteBool(kTreeSection, QStringLiteral("Preis"), explorerValues_);
  ini.WriteInteger(kTreeSection, QStringLiteral("FirstWidth"), firstWidth_);
  ini.WriteInteger(kTreeSection, QStringLiteral("SplitterPos"), splitterPos_);
  ini.Save();
}

void TPageEditor::PageSplitterResize() {
  const TreeFont wanted = TreeFontForWidth(posTree_->width());
  const QFont font(wanted.family, wanted.pointSize);
  // The font is set only if its family or size differs, so dragging the splitter does not set the
  // same font at each step.
  if (treeModel_->Font().family() != font.family() ||
      treeModel_->Font().pointSize() != font.pointSize()) {
    posTree_->setFont(font);
    treeModel_->SetFont(font);
  }
  // The position is remembered only while the tree is shown. Otherwise the full width of the page,
  // with the tree at 0, would replace the user's position.
  if (ExplorerShown && !posTree_->isHidden()) splitterPos_ = splitter_->sizes().value(0);
}

bool TPageEditor::OpenTreeViews() {
  // The tree needs all three views. If one failed to open last time, the ones before it are kept,
  // but the next call opens all three anew.
  if (treePos_ && treeLos_ && treeTtl_) return true;
  if (!services_.Controll) return false;
  struct Spec {
    // A reference to the member, so that the assignment at the end of the loop fills treePos_,
    // treeLos_ or treeTtl_ itself.
    std::unique_ptr<TVAccess>& view;
    const char* name;
    const char* dictionary;
    TableId table;
  };
  for (const Spec& spec : {Spec{treePos_, "TreePos", "POS_Table", kTablePosition},
                           Spec{treeLos_, "TreeLos", "LOS_Table", kTableLot},
                           Spec{treeTtl_, "TreeTTL", "Titel_Table", kTableTitle}}) {
    auto view = std::make_unique<TVAccess>(spec.name);
    view->SetTableName(spec.dictionary);
    // A failed open is reported by the catalogue.
    if (!services_.Controll->OpenTable(spec.table, *view)) return false;
    // The member takes the view only once it is open, so a view that is set can be read.
    spec.view = std::move(view);
  }
  return true;
}

// Joins key, kind and part number into one text, for example "4711/2/0". RefreshTree keeps it, and
// the handler in HookTreeRefresh compares it to see whether the tree still shows the open
// document.
QString TPageEditor::OpenDocumentName() const {
  return DocKey.trimmed() + u'/' + QString::number(int(DocKind)) + u'/' +
         QString::number(TeilRecNr);
}

void TPageEditor::RefreshTree() {
  // Noted before any early return. A document without a tree, or one whose views fail to open, is
  // thus not tried again at the end of each worker run.
  treeDocument_ = OpenDocumentName();
  if (DocKind == dtAbschlagsrechnung) {
    // A down-payment invoice has no positions of its own to show.
    treeModel_->SetTree({});
    return;
  }
  if (!OpenTreeViews()) return;
  const QModelIndex focused = posTree_->currentIndex();
  // Node and scroll position must be read before SetTree, as the old model index no longer holds
  // afterwards. -1 stands for no focused node.
  treeNodeId_ = focused.isValid() ? focused.data(TPosTreeModel::IdRole).toInt() : -1;
  treeTopIndex_ = focused.isValid() ? posTree_->verticalScrollBar()->value() : -1;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The destructor gives the cursor back on every way out, including the return after an error.
  // Override cursors are stacked, so one missing restore would leave the wait cursor on.
  struct RestoreCursor {
    ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
  } restoreCursor;
  try {
    // A negative number is raised to 0 before the cast; -1 would otherwise become 4294967295.
    const auto first =
        uint32_t(std::max<int64_t>(0, projects::fields::Whole(FKT_Erf(), "ERSTEPOS")));
    treeModel_->SetTree(ReadPositionTree(*treePos_, *treeLos_, *treeTtl_, first));
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
    return;
  }
  posTree_->setColumnHidden(TPosTreeModel::kQuantityColumn, !explorerValues_);
  posTree_->setColumnHidden(TPosTreeModel::kTotalColumn, !explorerValues_);
  // The old scroll position comes first. scrollTo then moves the view only if the node is not
  // visible there, so the tree does not jump on a refresh.
  if (treeTopIndex_ >= 0) posTree_->verticalScrollBar()->setValue(treeTopIndex_);
  const QModelIndex node = treeModel_->IndexOfId(treeNodeId_);
  if (node.isValid()) {
    posTree_->scrollTo(node);
    posTree_->setCurrentIndex(node);
  }
}

void TPageEditor::HookTreeRefresh() {
  // The flag allows one connection only; a second would read the tree twice after each run.
  // Without a worker it stays unset, so a later call can still connect.
  if (treeRunHooked_ || !worker_) return;
  treeRunHooked_ = true;
  connect(worker_.get(), &TWKPositionController::Finished, this, [this] {
    if (!ExplorerShown || !HasDocument()) return;
    // A finished run reads the tree again only if a refresh was asked for or another document is
    // open.
    if (!TreeRefreshPending && treeDocument_ == OpenDocumentName()) return;
    TreeRefreshPending = false;
    RefreshTree();
  });
}

void TPageEditor::TButtonExplorerWertClick() {
  HookTreeRefresh();
  // The tree is not read here but when the layout run started below has finished, because the
  // handler from HookTreeRefresh finds this flag set.
  TreeRefreshPending = true;
  QToolButton* button = Button("TButtonExplorerWert");
  explorerValues_ = button->isChecked();
  posTree_->setColumnHidden(TPosTreeModel::kQuantityColumn, !explorerValues_);
  posTree_->setColumnHidden(TPosTreeModel::kTotalColumn, !explorerValues_);
  // The label names what the next click does: "-Wert" while the values are shown, "+Wert" while
  // they are hidden.
  button->setText(explorerValues_ ? QStringLiteral("-Wert") : QStringLiteral("+Wert"));
  worker_->SetListWithValues(explorerValues_);
  RestartLayout();
}

void TPageEditor::PosTreeListMouseDown(const QPoint& at) {
  treeMenu_->popup(posTree_->viewport()->mapToGlobal(at));
}

void TPageEditor::PosTreeListDblClick() {
  const QModelIndex node = posTree_->currentIndex();
  if (node.isValid()) GoToRecord(int(node.data(TPosTreeModel::SelbstRole).toULongLong()));
}

// Updates the subtotals of the page on show, then reads the whole tree again if it is visible.
// FillPositionFromItem calls it only after the record is stored, since the tree reads the tables
// and not the bands.
void TPageEditor::TotalChanged() {
  if (activePage_)
    for (TWKCustomBand* band : std::as_const(activePage_->Bands))
      if (auto* subtotal = dynamic_cast<TWKZwischenSumBand*>(band)) subtotal->ShowSubtotal();
  if (ExplorerShown) RefreshTree();
}

// ---- Moving to a record, the page field and the zoom

void TPageEditor::StoreAddressOfFirstPage() {
  if (TWKFirstPage* first = FirstPage()) first->SaveAdress();
}

// Looks the record up in the worker's list and turns to its page. True means the record is listed,
// not that its page is shown: a page of 0 or one beyond the last leaves the display as it is.
bool TPageEditor::GoToRecord(int position) {
  if (position == 0 || !worker_) return false;
  // -1 means not found, 0 found but without a readable page, 1 and above a page number.
  int page = -1;
  for (const QString& line : worker_->PositionList()) {
    bool ok = false;
    // The lines have fixed columns: characters 1 to 12 hold the record number and 13 to 16 the
    // page, counted from 0. Blanks around "4711" or "3" are trimmed before the conversion.
    const int listed = line.mid(1, 12).trimmed().toInt(&ok);
    // A line that cannot be read ends the scan.
    if (!ok) return false;
    if (listed != position) continue;
    page = line.mid(13, 4).trimmed().toInt(&ok);
    if (!ok) page = 0;
    break;
  }
  if (page < 0) return false;
  if (activePage_ && page >= 1 && page <= LastPage()) {
    // The address of the first page is saved before MakePage builds the other page. The band can
    // be made active only after that, when the new page has its bands.
    StoreAddressOfFirstPage();
    PageToShow = page;
    PageOK();
    MakePage(PageToShow, false);
    SetActiveBandOfs(position);
  }
  return true;
}

void TPageEditor::TButtonPageClick() {
  if (!activePage_) return;
  const int wanted = actPageCount_->value();
  // editingFinished also comes when the field merely loses the focus, so an unchanged number must
  // not build the page again. On page 3, an entry of 0 or one past the last page puts the 3 back.
  if (wanted < 1 || wanted > LastPage() || wanted == PageToShow) {
    actPageCount_->setValue(PageToShow);
    return;
  }
  StoreAddressOfFirstPage();
  PageToShow = wanted;
  PageOK();
  MakePage(PageToShow, false);
}

void TPageEditor::ZoomWorkSizeClick() {
  if (!activePage_) return;
  activePage_->hide();
  QCoreApplication::processEvents();
  // The events processed above can take the page away, so it is tested a second time.
  if (!activePage_) return;
  StoreAddressOfFirstPage();
  PlaceSplitter();
  if (pageSizes_) pageSizes_->Zoom = pageSizes_->BaseZoom = kZoom;
  if (workPage_->Zoom() != kZoom) workPage_->SetZoom(kZoom);
  workPage_->BaseZoom = kZoom;
  workPage_->resize(568, 830);
  PageOK();
  MakePage(PageToShow, false);
}

// ---- The wheel

bool TPageEditor::HandleWheel(QWheelEvent* event) {
  // Only while a document is edited; the tree scrolls itself.
  if (Shown("TButtonBearbeiten") || !activePage_) return false;
  if (posTree_->isVisible() &&
      posTree_->rect().contains(posTree_->mapFromGlobal(event->globalPosition().toPoint())))
    return false;
  const int delta = event->angleDelta().y();
  if (delta == 0) return false;
  // Direction and Shift are noted for each turn, even while the timer runs, so the last turn
  // within the 70 ms decides the step. The timer is not started anew, so steady turning still
  // makes a step each time it runs out.
  wheelDirection_ = delta > 0 ? 1 : -1;
  wheelShift_ = event->modifiers() & Qt::ShiftModifier;
  // Turns that come while the timer runs make no step of their own.
  if (!timerWheel_->isActive()) timerWheel_->start();
  return true;
}

void TPageEditor::TimerWheelTimer() {
  timerWheel_->stop();
  // Turning down gives the Down key and turning up the Up key; with Shift they become PageDown and
  // PageUp. Shift is used up by this choice, so the key goes on without a modifier.
  int key = wheelDirection_ < 0 ? (wheelShift_ ? Qt::Key_PageDown : Qt::Key_Down)
                                : (wheelShift_ ? Qt::Key_PageUp : Qt::Key_Up);
  FormKeyDown(this, key, Qt::NoModifier);
}

// ---- Toolbar states by active band

void TPageEditor::EnableCommand(const QString& name, bool on) {
  // A command that is not built stays disabled even when a band asks for it, so switching a whole
  // list back on cannot enable it. The name is looked up first among the buttons, then among the
  // actions.
  const bool enabled = on && CommandBuilt(name);
  if (QToolButton* button = Button(name)) {
    button->setEnabled(enabled);
  } else if (auto* action = findChild<QAction*>(name)) {
    action->setEnabled(enabled);
  }
}

// Builds a pair of functions for the band's type, one that sets the toolbar on activation and one
// that takes it back, and hangs them behind the band's own handlers. A second call for the same
// band would chain a second pair.
void TPageEditor::SetBandActivationHandlers(TWKCustomBand* band, int bandType) {
  if (!band) return;
  const auto switchAll = [this](std::initializer_list<const char*> names, bool on) {
    for (const char* name : names) EnableCommand(QString::fromLatin1(name), on);
  };
  std::function<void()> activated, deactivated;
  switch (bandType) {
    case btPositionText:
      activated = [this] {
        EnableCommand(QStringLiteral("miZwischentext"), false);
        EnableCommand(QStringLiteral("TButtonDel"), true);
      };
      deactivated = [this] { EnableCommand(QStringLiteral("miZwischentext"), true); };
      break;
    case btClosingText:
    case btGrandTotal: {
      // Closing text and grand total share the list. The text band also blocks the two text
      // buttons but may be deleted; the grand total blocks the font buttons, and TButtonDel stays
      // off.
      const bool text = bandType == btClosingText;
      activated = [this, switchAll, text] {
        switchAll(kClosingTextCommands, false);
        if (text) {
          switchAll({"TButtonText", "TButtonAbTextZw"}, false);
          // Must follow switchAll, because TButtonDel is in the list that was just switched off.
          EnableCommand(QStringLiteral("TButtonDel"), true);
        } else {
          EnableFontButtons(false);
        }
      };
      deactivated = [this, switchAll] {
        switchAll(kClosingTextCommands, true);
        switchAll({"TButtonText", "TButtonAbTextZw"}, true);
        EnableFontButtons(true);
      };
      break;
    }
    case btLot:
    case btTitle: {
      const QString own =
          bandType == btLot ? QStringLiteral("TButtonLos") : QStringLiteral("TButtonTitel");
      activated = [this, own] {
        EnableCommand(own, false);
        EnableCommand(QStringLiteral("TButtonDel"), true);
        EnableFontButtons(false);
      };
      deactivated = [this, own] {
        EnableCommand(own, true);
        EnableFontButtons(true);
      };
      break;
    }
    case btPosition:
      activated = [this, band] {
        // The short mode is asked at each activation, not once at setup, so a later change of mode
        // counts the next time the band is entered.
        if (auto* position = dynamic_cast<TWKPosBand*>(band); position && position->ShortMode())
          EnableFontButtons(false);
      };
      deactivated = [this] { EnableFontButtons(true); };
      if (auto* position = dynamic_cast<TWKPosBand*>(band)) {
        position->OnGPreisChanged = [this](QObject*) { TotalChanged(); };
        position->OnClipBoard = [this](QObject*, int mode) { ClipboardAction(mode); };
        HookPositionBandTools(position);
      }
      break;
    case btPositionContinued:
    case btTextContinued:
      activated = [switchAll] { switchAll(kLongTextCommands, false); };
      deactivated = [switchAll] { switchAll(kLongTextCommands, true); };
      break;
    default:
      // Other types keep their handlers untouched. Going on would wrap empty functions, and
      // calling an empty std::function throws.
      return;
  }
  // A band's own handlers run first.
  band->OnActive = [this, before = band->OnActive, activated, deactivated](QObject* sender) {
    if (before) before(sender);
    activated();
    activeBandStateUndo_ = deactivated;
  };
  band->OnDeActive = [this, before = band->OnDeActive, deactivated](QObject* sender) {
    if (before) before(sender);
    deactivated();
    // The state has been taken back by now, so UndoActiveBandState must find nothing left to do.
    activeBandStateUndo_ = nullptr;
  };
}

void TPageEditor::UndoActiveBandState() {
  // A band freed with its page is not left: its toolbar state goes with it.
  if (!activeBandStateUndo_) return;
  // The function is moved out and the member cleared before the call, so it runs once even if
  // UndoActiveBandState is entered again. The stored functions capture the editor and not the
  // band, so they can run after the band is freed.
  const std::function<void()> undo = std::move(activeBandStateUndo_);
  activeBandStateUndo_ = nullptr;
  undo();
}

}  // namespace editor
