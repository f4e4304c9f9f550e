/*
 * Runs the calculation window: it opens one project, has the data module `dm_` load its rows, and
 * shows the current row on one of seven pages beside a tree of those rows. Control comes back from
 * `dm_` through signals: a finished load builds the tree, finished totals refresh the page on
 * show. A click in the tree or on a page tab first commits the page being left, then ends in
 * `ShowRow` or `ShowPage`. `current_`, `currentIndex_`, `pageCode_` and `level_` are the shared
 * state, and the attached sheets and parts list are reached through hooks that may be unset.
 * Closing waits, by a timer, until running totals have ended.
 */
#include "calc/forms/KalkForm.h"

#include <dlfcn.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Controll.h"
#include "ControllKeys.h"
#include "ControllTables.h"
#include "FieldMessages.h"
#include "FieldNumbers.h"
#include "FormPosi.h"
#include "MessageService.h"
#include "OvcFields.h"
#include "SharedLibrary.h"
#include "VAccess.h"
#include "WKNotifyPanel.h"
#include "WKPageControl.h"
#include "WKSplitter.h"
#include "WKStringEdit.h"
#include "WaitCursor.h"
#include "calc/core/DMKalk.h"
#include "calc/core/TimeUnits.h"
#include "calc/forms/CalcPageWidgets.h"
#include "calc/forms/CalcViews.h"
#include "calc/forms/KlkPrint.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/FieldReads.h"

namespace {

const QString kCaption = QStringLiteral("Kalkulation");
constexpr int kFixedHeight = 415;  // the pages "Titel", "Los" and "Endpreis"
// Besides limiting the window, this is the height used while none is remembered, and the smallest
// height `resizeEvent` will remember.
constexpr int kMinimumHeight = 520;
constexpr int kMinimumWidth = 560;
constexpr int kDefaultWidth = 1000;  // the sheets (splitter at 556) and the tree
constexpr int16_t kStatusLocked = 84;
constexpr int kProjectKeyByNumber = 6;
// A tree item carries two numbers: its record position under `Qt::UserRole`, and under this role
// its index in `nodes_`, from which the row number is worked out.
constexpr int kAbsoluteIndexRole = Qt::UserRole + 1;

using projects::fields::Text;
using projects::fields::Trimmed;

// "Aus&gabe" without an opener of the caller's: the calculation print, shown modally.
void OpenCalculationPrint(TForm_Controll* controll, const TFirmSettings& firm,
                          print::TPrinters* printers, print::TReportOutput* output, QWidget* parent,
                          uint32_t projectPos, int level, int partialCount) {
  TKlkPrintServices services;
  services.Controll = controll;
  services.Firm = firm;
  services.Printers = printers;
  services.Output = output;
  TKlkPrint print(std::move(services), parent);
  // The project has to be opened before `exec`, which blocks until the dialog is closed; the
  // dialog lives on the stack and ends with this function.
  print.OpenProject(projectPos, level, partialCount);
  print.exec();
}

}  // namespace

// `ownState_` is built from the member `services_`, not from the parameter, which has been moved
// from by then. The class must therefore declare `services_` ahead of `ownState_`, since members
// are initialised in declaration order.
TKalkForm::TKalkForm(TKalkFormServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      ownState_(calc::CalcState::FromFirm(services_.Firm)) {
  setObjectName(QStringLiteral("KalkForm"));
  setWindowTitle(kCaption);
  // `state_` points either to the caller's shared state or to the window's own copy, so the rest
  // of the code uses it without a null check. A shared state has to outlive the window.
  state_ = services_.State ? services_.State : &ownState_;
  // The default print opener must be in place before `BuildForm`, because `BuildToolbar` enables
  // "Aus&gabe" by testing this hook. The lambda holds copies of what it needs and does not touch
  // the window's members. Without a controller the hook stays unset and the button disabled.
  if (!services_.PrintCalculation && services_.Controll) {
    services_.PrintCalculation = [controll = services_.Controll, firm = services_.Firm,
                                  printers = services_.Printers, output = services_.Output](
                                     QWidget* parent, uint32_t projectPos, int level, int count) {
      OpenCalculationPrint(controll, firm, printers, output, parent, projectPos, level, count);
    };
  }
  {
    WaitCursor wait;
    OpenViews();
  }
  // The head fields are bound to the project view, so the views come first.
  BuildForm();
  formPosition1_ = new TFormPosition(this);
  formPosition1_->setObjectName(QStringLiteral("FormPosition1"));
  formPosition1_->SetIniFileName(services_.SettingsIniFile);
  formPosition1_->SetBereich(QStringLiteral("Kalkges"));
  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(500);
  connect(timer1_, &QTimer::timeout, this, [this] { Timer1Timer(); });
  // The data module comes after the widgets because its signals end in handlers that use the tree,
  // the pages and the meter.
  dm_ = std::make_unique<calc::TDMKalk>(services_.Firm, CurrentMessageService());
  connect(dm_.get(), &calc::TDMKalk::CurrentRow, this, [this](int n) { ShowRow(n); });
  connect(dm_.get(), &calc::TDMKalk::Progress, this,
          [this](int count, int position) { Progress(count, position); });
  connect(dm_.get(), &calc::TDMKalk::LoadDone, this, [this] { RowsLoaded(); });
  connect(dm_.get(), &calc::TDMKalk::TotalsDone, this, [this] { TotalsDone(); });
  LoadBridge();
  UpdatePageTabs();
  // An empty `Parts` disables the grid area until a real parts list is attached. It needs the
  // widgets made by `BuildForm`.
  SetParts({});
}

TKalkForm::~TKalkForm() {
  // The fields' focus leaving must not reach the handlers once the views are gone.
  for (TOvcPictureField* f : fields_) {
    f->OnExit = nullptr;
    f->removeEventFilter(this);
  }
  // Timer and data module are stopped here, while the members their handlers use still exist. The
  // last step takes back a wait cursor this window may have set, which would otherwise stay on for
  // the whole application.
  timer1_->stop();
  dm_.reset();
  efb_ = nullptr;
  SetWaitCursor(false);
}

void TKalkForm::OpenViews() {
  TForm_Controll* controll = services_.Controll;
  fkt_ = calc::OpenTableView(controll, kTableProject, "FKT_Klk");
  los_ = calc::OpenTableView(controll, kTableLot, "LOSKLK");
  titel_ = calc::OpenTableView(controll, kTableTitle, "TITELKLK");
  pos_ = calc::OpenTableView(controll, kTablePosition, "POSKLK");
  // A second view on the position table: `OpenProject` walks the record chain with it and hands it
  // to `dm_`, instead of using `pos_` for that.
  posTth_ = calc::OpenTableView(controll, kTablePosition, "POSKLK_TTH");
  pstk_ = calc::OpenTableView(controll, kTablePositionParts, "PSTK");
  // The group and material views are merely named here; `GRP_K` and `ART_KLK` open them at first
  // use.
  grp_ = std::make_unique<TVAccess>("GRP_K");
  grp_->SetTableName("GRP_Table");
  art_ = std::make_unique<TVAccess>("ART_KLK");
  art_->SetTableName("MAT_Table");
}

// Opens the table at the first call. A failed opening leaves `grpOpen_` false, so the next call
// tries again; the view is returned in either case and may therefore be closed. `ART_KLK` works
// the same way.
TVAccess& TKalkForm::GRP_K() {
  if (!grpOpen_ && services_.Controll)
    grpOpen_ = services_.Controll->OpenTable(kTableCalcGroup, *grp_);
  return *grp_;
}

TVAccess& TKalkForm::ART_KLK() {
  if (!artOpen_ && services_.Controll)
    artOpen_ = services_.Controll->OpenTable(kTableMaterial, *art_);
  return *art_;
}

void TKalkForm::LoadBridge() {
  // The library stays loaded in the process; each creation looks its entry up again.
  const QString file = services_.RootDir.isEmpty()
                           ? QString()
                           : FindLibraryFile(services_.RootDir, QStringLiteral("wkefb91.dll"));
  if (!file.isEmpty()) {
    // `RTLD_NOW` resolves the library's symbols at loading, so one that cannot be resolved fails
    // here and not in the middle of a call. A library without the entry gives a null pointer from
    // `dlsym`, which hides the button just as a missing file does.
    if (void* library = ::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL))
      efb_ = reinterpret_cast<TDisplayModalFormEFB>(::dlsym(library, "DisplayModalFormEFB"));
  }
  bEFB_->setVisible(efb_ != nullptr);
}

// ---- Layout

void TKalkForm::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(BuildHead());

  splitter_ = new TWKSplitter(this);
  splitter_->setObjectName(QStringLiteral("WKSplitter1"));
  splitter_->SetPosition(556);
  auto* panelKalk = new QWidget(splitter_->Section(1));
  panelKalk->setObjectName(QStringLiteral("PanelKalk"));
  (new QVBoxLayout(splitter_->Section(1)))->addWidget(panelKalk);
  splitter_->Section(1)->layout()->setContentsMargins(0, 0, 0, 0);
  auto* kalk = new QVBoxLayout(panelKalk);
  kalk->setContentsMargins(0, 0, 0, 0);
  kalk->setSpacing(1);
  pages_ = new TWKPageControl(panelKalk);
  pages_->setObjectName(QStringLiteral("WKPageControl1"));
  // Both tables are indexed by page code 1 to 7, so slot 0 is a filler. Tab indexes start at 0,
  // which makes the tab of a page its code minus 1: "Endpreis" has code 4 and tab index 3.
  const char* const names[] = {"",           "TSPos",     "TSTitel",   "TSLos",
                               "TSEndpreis", "TSGruppen", "TSDeckung", "TSZuschlag"};
  const char* const captions[] = {"",         "Position", "Titel",   "Los",
                                  "Endpreis", "Gruppen",  "Deckung", "Zuschlag"};
  for (int code = 1; code <= 7; ++code) {
    QWidget* page = code == kPagePosition ? BuildPositionPage()
                    : code == kPageTitel  ? BuildTitlePage()
                    : code == kPageLos    ? BuildLotPage()
                                          : new QWidget;
    page->setObjectName(QString::fromLatin1(names[code]));
    // Pages without a layout of their own get a vertical one with a closing stretch. `SetSheets`
    // and `PlaceOn` cast a page's layout to `QVBoxLayout` unchecked, so a page that receives
    // panels must keep this layout type.
    if (!page->layout()) {
      auto* l = new QVBoxLayout(page);
      l->setContentsMargins(2, 2, 2, 2);
      l->addStretch(1);
    }
    page_[size_t(code)] = page;
    pages_->addTab(page, QString::fromLatin1(captions[code]));
  }
  kalk->addWidget(pages_, 1);
  toolBarPanel_ = new QWidget(panelKalk);
  toolBarPanel_->setObjectName(QStringLiteral("ToolBarPanel"));
  toolBarPanel_->setLayout(new QVBoxLayout);
  toolBarPanel_->layout()->setContentsMargins(0, 0, 0, 0);
  toolBarPanel_->hide();
  kalk->addWidget(toolBarPanel_);

  // One level tab bar serves the title, lot and end price pages. It waits hidden on the window
  // until `ShowPage` moves it to the page being shown.
  tabSetEP_ = calc::LevelTabs(this, QStringLiteral("TabSetEP"));
  tabSetEP_->hide();
  connect(tabSetEP_, &QTabBar::currentChanged, this, [this](int i) { TabSetEPChange(i); });

  auto* panelTree = new QWidget(splitter_->Section(2));
  panelTree->setObjectName(QStringLiteral("PanelTree"));
  (new QVBoxLayout(splitter_->Section(2)))->addWidget(panelTree);
  splitter_->Section(2)->layout()->setContentsMargins(0, 0, 0, 0);
  auto* treeLayout = new QVBoxLayout(panelTree);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  tree_ = new QTreeView(panelTree);
  tree_->setObjectName(QStringLiteral("TreeView1"));
  tree_->setHeaderHidden(true);
  tree_->setIndentation(19);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  treeModel_ = new QStandardItemModel(tree_);
  tree_->setModel(treeModel_);
  treeLayout->addWidget(tree_);
  // `setModel` gives the tree a new selection model, so this connection must be made after it.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) { TreeView1Change(index); });
  // `treeMenu_` does not exist yet at this point; the lambda reads the member when the menu is
  // asked for, after `BuildMenus` has run.
  connect(tree_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { treeMenu_->popup(tree_->viewport()->mapToGlobal(at)); });
  layout->addWidget(splitter_, 1);
  layout->addWidget(BuildToolbar());
  BuildMenus();
  ConnectPositionFields();
  // Connected last because `QTabWidget` already emits `currentChanged` when its first tab is
  // added; `PageChanged` would then run on a half-built window.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int i) { PageChanged(i); });
}

QWidget* TKalkForm::BuildHead() {
  calc::ProjectHead head = calc::BuildProjectHead(this, fkt_.get());
  head_ = head.panel;
  headFields_ = std::move(head.fields);
  infoButton_ = head.info;
  infoButton_->setEnabled(bool(services_.ShowProjectInfo));
  connect(infoButton_, &QToolButton::clicked, this, [this] { InfoButtonClick(); });
  return head_;
}

QWidget* TKalkForm::BuildToolbar() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("Toolbar971"));
  bar->setWindowTitle(kCaption);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(2, 1, 10, 1);
  row->setSpacing(2);
  bBearbeiten_ = calc::ToolbarButton(bar, "TButtonBearbeiten", QStringLiteral("&Projekt"),
                                     QStringLiteral("Projekt auswählen"));
  bEnde_ = calc::ToolbarButton(bar, "TButtonEnde", QStringLiteral("Be&enden"),
                               QStringLiteral("Programm beenden!"));
  bDrucken_ = calc::ToolbarButton(bar, "TButtonDrucken", QStringLiteral("Aus&gabe"),
                                  QStringLiteral("Kalkulationsauswertung!"));
  bEFB_ = calc::ToolbarButton(bar, "TButtonEFB", QStringLiteral("EFB - Blätter"),
                              QStringLiteral("EFB Blätter bearbeiten / ausgeben!"));
  bLeer_ = calc::ToolbarSpacer(bar);
  meter_ = calc::ToolbarMeter(bar, 140);
  // The spacer takes what the shown buttons leave, so "Be&enden" keeps to the right edge.
  row->addWidget(bBearbeiten_);
  row->addWidget(bDrucken_);
  row->addWidget(bEFB_);
  row->addWidget(meter_);
  row->addWidget(bLeer_, 1);
  row->addWidget(bEnde_);
  // The hooks are tested once, here. One that is set after construction would leave its button
  // disabled.
  bBearbeiten_->setEnabled(bool(services_.ChooseProject));
  bDrucken_->setEnabled(bool(services_.PrintCalculation));
  connect(bBearbeiten_, &QToolButton::clicked, this, [this] { TButtonBearbeitenClick(); });
  connect(bEnde_, &QToolButton::clicked, this, [this] { TButtonEndeClick(); });
  connect(bDrucken_, &QToolButton::clicked, this, [this] { TButtonDruckenClick(); });
  connect(bEFB_, &QToolButton::clicked, this, [this] { TButtonEFBClick(); });
  return bar;
}

// Finds a label of the title or lot page by object name, null when there is none. The head methods
// use the result unchecked, so the names given in `BuildTitlePage` and `BuildLotPage` must stay in
// step with those in `ShowTitleHead` and `ShowLotHead`.
QLabel* TKalkForm::Label(const char* name) const {
  for (QLabel* l : headLabels_)
    if (l->objectName() == QLatin1String(name)) return l;
  return nullptr;
}

namespace {

// A head of the title and lot pages: number and two text lines under a caption.
QGridLayout* HeadGrid(QWidget* page) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->setSpacing(2);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(1);
  outer->addLayout(grid);
  return grid;
}

}  // namespace

QWidget* TKalkForm::BuildTitlePage() {
  auto* page = new QWidget;
  QGridLayout* grid = HeadGrid(page);
  auto label = [&](const char* name, int row, int column, bool bold) {
    auto* l = new QLabel(page);
    l->setObjectName(QString::fromLatin1(name));
    if (bold) {
      QFont f = l->font();
      f.setBold(true);
      l->setFont(f);
    }
    grid->addWidget(l, row, column);
    // Registering the label makes it visible to `Label`. Both pages show a lot, and the prefixes
    // "t" and "l" keep their names apart in the common list.
    headLabels_.push_back(l);
  };
  grid->addWidget(new QLabel(QStringLiteral("Los:"), page), 0, 0);
  label("tLosNr", 0, 1, false);
  label("tLosBez1", 0, 2, false);
  label("tLosBez2", 1, 2, false);
  grid->addWidget(new QLabel(QStringLiteral("Titel:"), page), 2, 0);
  label("tTitelNr", 2, 1, true);
  label("tTitelBez1", 2, 2, true);
  label("tTitelBez2", 3, 2, false);
  grid->setColumnStretch(2, 1);
  return page;
}

QWidget* TKalkForm::BuildLotPage() {
  auto* page = new QWidget;
  QGridLayout* grid = HeadGrid(page);
  auto label = [&](const char* name, int row, int column) {
    auto* l = new QLabel(page);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    grid->addWidget(l, row, column);
    headLabels_.push_back(l);
  };
  grid->addWidget(new QLabel(QStringLiteral("Los:"), page), 0, 0);
  label("lLosNr", 0, 1);
  label("lLosBez1", 0, 2);
  label("lLosBez2", 1, 2);
  grid->setColumnStretch(2, 1);
  return page;
}

void TKalkForm::BuildMenus() {
  treeMenu_ = new QMenu(this);
  treeMenu_->setObjectName(QStringLiteral("TreeMenu"));
  treeMenu_->addAction(QStringLiteral("Baumansicht schließen"), this,
                       [this] { tree_->collapseAll(); });
  treeMenu_->addAction(QStringLiteral("Baumansicht öffnen"), this, [this] { tree_->expandAll(); });
  timeDisplayMenu_ = calc::TimeMenu(this, QStringLiteral("TimeDisplayMenu"), calc::ManualTimeMenu(),
                                    [this](int index) { TimeDisplayMenuClick(index); });
  timeEntryMenu_ = calc::TimeMenu(this, QStringLiteral("TimeEntryMenu"), calc::EntryUnitMenu(),
                                  [this](int index) { TimeEntryMenuClick(index); });
}

void TKalkForm::SetSheets(Sheets sheets) {
  sheets_ = std::move(sheets);
  // The window owns the panels from here on; they come onto a page when it is shown.
  for (QWidget* w :
       {sheets_.PanelGES, sheets_.PanelGRP, sheets_.GroupTable, sheets_.CoverageList}) {
    if (!w) continue;
    w->setParent(this);
    w->hide();
  }
  // The surcharge sheet belongs to one page and is placed for good, ahead of the closing stretch.
  // The other panels wait hidden because `ShowPage` places them when their page comes up.
  if (sheets_.SurchargeSheet)
    static_cast<QVBoxLayout*>(page_[kPageZuschlag]->layout())
        ->insertWidget(0, sheets_.SurchargeSheet);
  UpdatePageTabs();
}

void TKalkForm::SetParts(Parts parts) {
  parts_ = std::move(parts);
  // `Load` stands for the whole parts list here: without it the grid area is disabled, whatever
  // other hooks are set.
  partsGridArea_->setEnabled(bool(parts_.Load));
}

void TKalkForm::UpdatePageTabs() {
  // Indexed by page code like the page names, with slot 0 unused. A page can be chosen once the
  // hook that fills it is set; the position page needs none.
  const bool enabled[] = {false,
                          true,
                          bool(sheets_.ShowTitleSums),
                          bool(sheets_.ShowLotSums),
                          bool(sheets_.ShowEndPrice),
                          bool(sheets_.LoadGroupList),
                          bool(sheets_.FillCoverage),
                          bool(sheets_.LoadSurcharges)};
  for (int code = 1; code <= 7; ++code) pages_->setTabEnabled(code - 1, enabled[code]);
}

// ---- Showing and the tool bar

void TKalkForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. They must not reach `FormShow`, which would reset the level and the current row of
  // an open project.
  if (!event->spontaneous()) FormShow();
}

void TKalkForm::FormShow() {
  // Wide enough for the tree beside the sheets until a stored placement says otherwise.
  if (OuterWindow()->width() < kDefaultWidth)
    OuterWindow()->resize(kDefaultWidth, OuterWindow()->height());
  // Restoring after the default width lets a stored placement win over it; `ApplySizeLimits` at
  // the end then applies the limits of the page on show.
  if (!services_.SettingsIniFile.isEmpty()) formPosition1_->RestorePosition();
  level_ = 1;
  timeDisplayMode_ = 1;
  SetToolbarMode(1);
  splitter_->setEnabled(false);
  SetPartsToolbarVisible(false);
  ShowNetPanel(false);
  {
    // Without the blockers, setting the tab back to level 1 would run the change handlers, which
    // commit sheets and show sums although no project is open.
    const QSignalBlocker a(tabSetPOS_), b(tabSetEP_);
    tabSetPOS_->setCurrentIndex(0);
    tabSetEP_->setCurrentIndex(0);
  }
  currentIndex_ = -1;
  if (sheets_.ClearMarks) sheets_.ClearMarks();
  ShowTimeEntry();
  SetMeter(0);
  // With a VAT that is not flat-rate, the gross field cannot serve as an entry, so it is made
  // read-only and its tool tip gives the reason.
  if (sheets_.PanelGES && !services_.Firm.MwStPauschal) {
    if (auto* gross = sheets_.PanelGES->findChild<QLineEdit*>(QStringLiteral("EPKBruttoNG_Mwst"))) {
      gross->setReadOnly(true);
      gross->setToolTip(QStringLiteral("Endpreiskalk inkl. MwSt nur bei pauschaler MwSt möglich!"));
    }
  }
  ApplySizeLimits();
  bBearbeiten_->setFocus();
}

// Mode 1 is the bar without a project, mode 3 the bar with one. Other values leave the mode as it
// is and just set the visibility again: a call with 2 after mode 3 still shows the print button.
void TKalkForm::SetToolbarMode(int mode) {
  if (mode == 1 || mode == 3) toolbarMode_ = mode;
  const bool open = toolbarMode_ == 3;
  bDrucken_->setVisible(open);
  // A missing bridge keeps its button hidden in every mode.
  bEFB_->setVisible(open && efb_);
}

// Inside an MDI area the sub-window is the frame the user sizes, so limits, heights and widths
// must be applied to it and not to the form within.
QWidget* TKalkForm::OuterWindow() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return this;
}

void TKalkForm::ApplySizeLimits() {
  QWidget* outer = OuterWindow();
  const bool fixed = pageCode_ == kPageTitel || pageCode_ == kPageLos || pageCode_ == kPageEndpreis;
  outer->setMinimumSize(kMinimumWidth, fixed ? kFixedHeight : kMinimumHeight);
  // On the title, lot and end price pages minimum and maximum height are both 415, which locks the
  // height but leaves the width free. Elsewhere the height runs from 520 upwards without a limit.
  outer->setMaximumSize(QWIDGETSIZE_MAX, fixed ? kFixedHeight : QWIDGETSIZE_MAX);
}

void TKalkForm::SetWindowHeight(int height) {
  // The limits must change before the size, because `resize` is held within them. Going from a
  // fixed page to a remembered height of 700, the old maximum of 415 would otherwise keep the
  // window at 415.
  ApplySizeLimits();
  QWidget* outer = OuterWindow();
  outer->resize(outer->width(), height);
}

int TKalkForm::RememberedHeight() const {
  return state_->KalkFormHeight > 0 ? state_->KalkFormHeight : kMinimumHeight;
}

void TKalkForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (pageCode_ == kPagePosition || pageCode_ == kPageDeckung || pageCode_ == kPageZuschlag) {
    const int h = OuterWindow()->height();
    // `ShowPage` sets `pageCode_` before it changes the height, so a resize event can arrive with
    // the new page code and the old height of 415. The comparison keeps such a value from being
    // remembered.
    if (h >= kMinimumHeight) state_->KalkFormHeight = h;
  }
}

void TKalkForm::SetMeter(int percent) {
  meter_->setValue(std::clamp(percent, 0, 100));
}

// With a known count the position becomes a percentage: 50 of 250 rows gives 100 / 250 * 50 = 20.
// With a count of 0 the position itself is shown and wraps above 100, so 100 fills the meter and
// 250 shows 50.
void TKalkForm::Progress(int count, int position) {
  if (count > 0)
    SetMeter(int(std::lround(100.0 / count * position)));
  else
    SetMeter(position > 100 ? position % 100 : position);
}

void TKalkForm::SetWaitCursor(bool on) {
  // Qt keeps override cursors on a stack. The flag lets one push through per pop, so repeated
  // calls with the same value, as in `OpenProject`, do not leave a wait cursor behind.
  if (on == waitCursor_) return;
  waitCursor_ = on;
  // Without a `QApplication` there is no cursor to set; the flag is kept all the same.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TKalkForm::SetBusy(bool on) {
  SetWaitCursor(on);
  // Pages and tree are locked while the tool bar stays usable, unlike the `setEnabled(false)` of
  // `OpenProject`, which blocks the whole window.
  pages_->setEnabled(!on);
  tree_->setEnabled(!on);
}

void TKalkForm::Hint(const QString& text) {
  if (services_.SetStatusHint) services_.SetStatusHint(text);
}

void TKalkForm::SetPartsToolbarVisible(bool visible) {
  // An attached list shows its own tool bar; the container then always stands ready for it.
  if (parts_.HideToolbar) {
    toolBarPanel_->show();
    if (!visible) parts_.HideToolbar();
    return;
  }
  toolBarPanel_->setVisible(visible);
}

// ---- Opening a project

void TKalkForm::TButtonBearbeitenClick() {
  if (!services_.ChooseProject) return;
  // What was typed into the project shown so far reaches its records first.
  if (rowsLoaded_) CommitPage();
  // From here on the previous project counts as released. When the choice is cancelled, the window
  // stays with an empty tree and a disabled splitter.
  projects::OpenProjectValues().CalcProjectNo.clear();
  splitter_->setEnabled(false);
  ClearTree();
  const QString number = services_.ChooseProject(this);
  if (number.trimmed().isEmpty()) return;
  OpenProject(number);
}

void TKalkForm::OpenProject(const QString& chosen) {
  projects::TOpenProjectValues& open = projects::OpenProjectValues();
  open.CalcProjectNo.clear();
  splitter_->setEnabled(false);
  ClearTree();
  const QString number = chosen.trimmed();
  if (number.isEmpty()) return;
  // Project and measurement editor note their open project in the same shared record. A project
  // held by either is refused before any record is read or locked.
  if (number == open.EditorProjectNo.trimmed() || number == open.MeasureProjectNo.trimmed()) {
    Hint(QStringLiteral("Das Projekt \"") + number + QStringLiteral("\" wird zurzeit bearbeitet."));
    CurrentMessageService().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Projekt: ") + number + QStringLiteral(" wird bearbeitet!"));
    SetToolbarMode(1);
    projectNumber_.clear();
    return;
  }
  projectNumber_ = number.left(255);

  TVAccess& fkt = *fkt_;
  fkt.Clear();
  fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(number, 10).toStdString());
  fkt.SetIndexNumber(kProjectKeyByNumber);
  // A view that is not open is treated as status 3, which takes the same silent way out as any
  // failure other than a locked record.
  const int16_t status = fkt.Active() ? fkt.GetEqual(services_.LockBias) : int16_t(3);
  if (status == kStatusLocked) {
    Hint(QStringLiteral("Datensatz wird bearbeitet!"));
    CurrentMessageService().Show(MessageKind::Error, kCaption,
                                 QStringLiteral("Datensatz wird bearbeitet!"));
    SetToolbarMode(1);
    return;
  }
  if (status != 0) return;

  open.CalcProjectNo = number;
  // An order or invoice number, or `TRECHNR` above 1, brings a warning and nothing more; opening
  // goes on after it.
  if (!Trimmed(fkt, "AUFTRAGSNR").isEmpty() || !Trimmed(fkt, "RECHNNR").isEmpty() ||
      controll::NumberOf(fkt, "TRECHNR") > 1) {
    CurrentMessageService().Show(MessageKind::Warning, kCaption,
                                 QStringLiteral("ACHTUNG!\rDieses Projekt ist ein Auftrag oder "
                                                "Rechnung!\rDie Angebotswerte werden verändert!"));
  }
  QString notes;
  if (controll::NumberOf(fkt, "Ausgeschrieben") > 0)
    notes += QStringLiteral("- Zu diesem Projekt wurde eine Ausschreibung erstellt.\r\n");
  if (controll::NumberOf(fkt, "AufmassMobil") == 1)
    notes += QStringLiteral("- Dieses Projekt wurde in das Mobile Aufmaß übertragen.\r\n");
  if (!notes.isEmpty()) {
    CurrentMessageService().Show(MessageKind::Information, kCaption,
                                 QStringLiteral("Informationen zum Projekt \"") + number +
                                     QStringLiteral("\"\r\n\r\n") + notes);
  }

  SetToolbarMode(3);
  splitter_->setEnabled(true);
  SetWaitCursor(true);
  SendReadFields(this);

  level_ = int(controll::NumberOf(fkt, "AUFEBENE"));
  if (level_ < 1 || level_ > 3) level_ = 1;
  // `storedLevel_` takes the level after the correction to 1..3. A record with level 0 thus opens
  // on level 1, and closing does not ask about a change the user did not make.
  storedLevel_ = level_;
  levelAsked_ = false;
  SetMeter(0);
  for (int l = 1; l <= 3; ++l)
    angebLohn_[l] = controll::NumberOf(fkt, "ANGEBLOHN" + std::to_string(l));
  gemKosten_ = controll::NumberOf(fkt, "GEMKOSTEN");
  gemKostenDM_ = controll::NumberOf(fkt, "GEMKOSTENDM");
  if (sheets_.ClearMarks) sheets_.ClearMarks();
  erstePos_ = uint32_t(controll::NumberOf(fkt, "ERSTEPOS"));
  projectKey_ = Trimmed(fkt, "KEY");
  projectPos_ = fkt.Position();
  {
    // The record's level is already in `level_`. The blocked signals keep the tab handlers from
    // showing sums and positions of a project whose rows are not loaded yet.
    const QSignalBlocker a(tabSetPOS_), b(tabSetEP_);
    tabSetPOS_->setCurrentIndex(level_ - 1);
    tabSetEP_->setCurrentIndex(level_ - 1);
  }

  // The chain cursor stays on the first position record: its row becomes the current row.
  projects::VAccessChainSource source(*posTth_);
  projects::ChainWalker walker(source, erstePos_);
  // `found` is tested before `Next`, so the walk ends with the cursor still on the first "P"
  // record; lots and titles ahead of it are passed over. With a `Next` first, the cursor would
  // move one record too far.
  bool found = false;
  while (!found && walker.Next()) found = walker.Current().head.kz == 'P';
  if (!found) {
    CurrentMessageService().Show(MessageKind::Warning, kCaption,
                                 QStringLiteral("ACHTUNG!\rKeine Positionen in diesem Projekt "
                                                "gefunden!\rKalkulation nicht möglich!"));
    // Nothing is open, so the project is free for the other editors again.
    open.CalcProjectNo.clear();
    SetToolbarMode(1);
    splitter_->setEnabled(false);
    SetWaitCursor(false);
    return;
  }

  // Clearing the flag before the load makes `PageChanged` fall back to the position page until
  // `RowsLoaded` sets it again, so no page works on rows of the project before.
  rowsLoaded_ = false;
  currentIndex_ = -1;
  current_ = calc::TKalkZeile();
  dm_->Init(level_, fkt, *los_, *titel_, *posTth_, projectKey_, erstePos_);
  // The end multipliers start as a copy of those `dm_` reports for the project, which is why this
  // follows `Init`.
  for (int l = 1; l <= 3; ++l)
    for (int k = 1; k <= calc::kTotalsRows; ++k) dm_->EndMult[k][l] = dm_->Multipl(k, l);
  // The window stays disabled until `dm_` emits `LoadDone`; `RowsLoaded` then enables it and
  // finishes the opening. The wait cursor is already on, so this second request changes nothing.
  setEnabled(false);
  SetWaitCursor(true);
  dm_->StartLoad();
}

void TKalkForm::RowsLoaded() {
  setEnabled(true);
  SetWaitCursor(false);
  rowsLoaded_ = true;
  ShowProjectColumns();
  if (pageCode_ == kPageEndpreis) FocusEndPriceField();
  // The tree is empty after a project was opened, as `OpenProject` clears it. When rows are loaded
  // again for the same project, tree and shown row are left alone. The -1 shows the row already
  // held in `current_`.
  if (nodes_.empty()) {
    BuildTree();
    ShowRow(-1);
  }
}

void TKalkForm::TotalsDone() {
  SetWaitCursor(false);
  // Totals can finish while any page is up, so the page on show decides what is refreshed. Group,
  // coverage and surcharge pages get nothing here but the `EndSumDone` call below.
  switch (pageCode_) {
    case kPagePosition:
      ShowProjectColumns();
      break;
    case kPageTitel:
      if (sheets_.ShowTitleSums) sheets_.ShowTitleSums();
      break;
    case kPageLos:
      if (sheets_.ShowLotSums) sheets_.ShowLotSums();
      break;
    case kPageEndpreis:
      if (sheets_.ShowEndPrice) sheets_.ShowEndPrice();
      break;
    default:
      break;
  }
  if (sheets_.EndSumDone) sheets_.EndSumDone();
}

// ---- The tree

void TKalkForm::ClearTree() {
  // Clearing the model changes the current index, and without the blocker `TreeView1Change` would
  // commit a page in the middle of it. `nodes_` holds plain pointers to items the model owns, so
  // both must be emptied together.
  const QSignalBlocker block(tree_->selectionModel());
  treeModel_->clear();
  nodes_.clear();
}

void TKalkForm::BuildTree() {
  ClearTree();
  const QSignalBlocker block(tree_->selectionModel());
  // The index is read before the item is appended: the root gets 0 and row i gets i + 1.
  // `SelectNode(n + 1)` and `ShowRow(absolute - 1)` rely on this, so the loop below has to make
  // exactly one node per row.
  auto node = [this](const QString& text, int32_t satz) {
    auto* item = new QStandardItem(text);
    item->setData(satz, Qt::UserRole);
    item->setData(int(nodes_.size()), kAbsoluteIndexRole);
    item->setEditable(false);
    nodes_.push_back(item);
    return item;
  };
  QStandardItem* root = node(projectKey_ + u' ' + Trimmed(*fkt_, "BEZEICHN"), int32_t(projectPos_));
  treeModel_->appendRow(root);
  // Rows come in chain order, so the parent is the latest lot or title met so far. Titles go under
  // the lot, other rows under the title, or under the root while there is none yet.
  QStandardItem* lot = nullptr;
  QStandardItem* title = nullptr;
  const int count = dm_->RowCount();
  calc::TKalkZeile row;
  for (int i = 0; i < count; ++i) {
    // Stopping at a row that cannot be read keeps node and row numbers in step; skipping it would
    // shift the nodes after it by one.
    if (!dm_->GetRow(i, row)) break;
    if (row.Art == 'L') {
      // The number takes at most three characters including its blank, then the name follows: lot
      // "01" named "Rohbau" reads "01 Rohbau". The whole text is cut to 43 characters on the next
      // line. Titles and positions use 11 and 51 in the same way.
      QStandardItem* n = node((row.LosNr + u' ').left(3) + row.Bez, row.Satz);
      n->setText(n->text().left(43));
      root->appendRow(n);
      lot = n;
    } else if (row.Art == 'T') {
      QStandardItem* n = node(((row.TitelNr + u' ').left(11) + row.Bez).left(51), row.Satz);
      (lot ? lot : root)->appendRow(n);
      title = n;
    } else {
      QStandardItem* n = node(((row.PosNr + u' ').left(11) + row.Bez).left(51), row.Satz);
      (title ? title : root)->appendRow(n);
    }
  }
  tree_->expand(root->index());
}

void TKalkForm::SelectNode(int n) {
  if (n < 0 || n >= int(nodes_.size())) return;
  // `ShowRow` calls this to bring the tree into line with the row. The blocker stops the selection
  // from coming back through `TreeView1Change` into `ShowRow`.
  const QSignalBlocker block(tree_->selectionModel());
  const QModelIndex index = nodes_[size_t(n)]->index();
  tree_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  tree_->scrollTo(index);
}

void TKalkForm::SelectTreeRoot() {
  if (nodes_.empty()) return;
  // The signals are not blocked here, in contrast to `SelectNode`: choosing the root runs
  // `TreeView1Change`, which commits the page.
  tree_->selectionModel()->setCurrentIndex(nodes_.front()->index(),
                                           QItemSelectionModel::ClearAndSelect);
}

void TKalkForm::TreeView1Change(const QModelIndex& index) {
  if (!index.isValid()) return;
  // The commit must come first, since `ShowRow` overwrites `current_` with the newly chosen row.
  // Node 0 is the project itself and has no row, so the page stays as it is.
  CommitPage();
  ShowNetPanel(false);
  const int absolute = index.data(kAbsoluteIndexRole).toInt();
  if (absolute > 0) ShowRow(absolute - 1);
  if (pageCode_ == kPagePosition)
    FocusFactor1();
  else if (pageCode_ == kPageTitel || pageCode_ == kPageLos)
    FocusEndPriceField();
}

// ---- Rows and pages

void TKalkForm::SetCurrentRow(const calc::TKalkZeile& row, int index) {
  current_ = row;
  currentIndex_ = index;
  // A negative index replaces the window's copy but leaves the index kept by `dm_` untouched.
  if (index >= 0) dm_->SetCurrentIndex(index);
}

void TKalkForm::ShowRow(int n) {
  // Shows a row on the page that fits its kind, without committing anything; a caller that leaves
  // an edited page has to call `CommitPage` before. With n below 0 the row in `current_` is shown
  // again and the tree selection is left as it is.
  SetPartsToolbarVisible(false);
  if (n >= 0) {
    if (!dm_->GetRow(n, current_)) return;
    dm_->SetCurrentIndex(n);
    currentIndex_ = n;
    SelectNode(n + 1);
  }
  // The parts belong to the row shown before, so they are emptied ahead of the new page;
  // `ShowPosition` starts with `partsLoaded_` false.
  if (parts_.Clear) parts_.Clear();
  partsLoaded_ = false;
  switch (current_.Art) {
    case 'L':
      ShowPage(kPageLos);
      ShowLotHead();
      if (sheets_.ShowLotSums) sheets_.ShowLotSums();
      FocusEndPriceField();
      break;
    case 'T':
      ShowPage(kPageTitel);
      ShowTitleHead();
      if (sheets_.ShowTitleSums) sheets_.ShowTitleSums();
      FocusEndPriceField();
      break;
    case 'P':
      ShowPage(kPagePosition);
      {
        const QSignalBlocker block(tabSetPOS_);
        tabSetPOS_->setCurrentIndex(level_ - 1);
      }
      ShowPosition(true);
      if (n >= 0) FocusFactor1();
      break;
    default:
      break;
  }
}

// Sets the page as the frame does it (no commit, no page logic): code, height, panels.
void TKalkForm::ShowPage(int code) {
  pageCode_ = code;
  switch (code) {
    case kPageTitel:
    case kPageLos:
    case kPageEndpreis:
      SetWindowHeight(kFixedHeight);
      PlaceOn(sheets_.PanelGES, page_[size_t(code)], -1);
      PlaceOn(tabSetEP_, page_[size_t(code)], -1);
      break;
    case kPagePosition:
      SetFixedPriceLook();
      SetWindowHeight(RememberedHeight());
      break;
    case kPageGruppen:
    case kPageDeckung:
      SetWindowHeight(RememberedHeight());
      // The group panel is shared by two pages in different places: below the table on "Gruppen",
      // above the list on "Deckung". The panel meant for place 0 goes in first, so that place 1
      // exists for the second.
      if (code == kPageGruppen) PlaceOn(sheets_.GroupTable, page_[size_t(code)], 0);
      PlaceOn(sheets_.PanelGRP, page_[size_t(code)], code == kPageGruppen ? 1 : 0);
      if (code == kPageDeckung) PlaceOn(sheets_.CoverageList, page_[size_t(code)], 1);
      break;
    default:
      SetWindowHeight(RememberedHeight());
      break;
  }
  if (pages_->currentIndex() != code - 1) {
    // The flag makes `PageChanged` return at once. Otherwise a tab set by the program would commit
    // and load the page a second time.
    changingPage_ = true;
    pages_->setCurrentIndex(code - 1);
    changingPage_ = false;
  }
}

// Moves panel onto page, at place at of its layout (-1: before the closing stretch).
void TKalkForm::PlaceOn(QWidget* panel, QWidget* page, int at) {
  if (!panel) return;
  auto* layout = static_cast<QVBoxLayout*>(page->layout());
  // A new parent takes the panel out of its former page's layout. A panel that is already on this
  // page keeps its place and is just shown.
  if (panel->parentWidget() != page) {
    panel->setParent(page);
    layout->insertWidget(at < 0 ? layout->count() - 1 : std::min(at, layout->count()), panel);
  }
  panel->show();
}

// The multipliers of title and lot belong to the one being shown, so each change to another title
// or lot starts them at 1 for the three levels. The hook lets the sheet do the same with its own
// fields.
void TKalkForm::ResetTitleLotMultipliers() {
  for (int k = 1; k <= calc::kTotalsRows; ++k)
    for (int l = 1; l <= 3; ++l) dm_->TitleMult[k][l] = dm_->LotMult[k][l] = 1;
  if (sheets_.ResetTitleLotMultipliers) sheets_.ResetTitleLotMultipliers();
}

void TKalkForm::ShowLotHead() {
  ResetTitleLotMultipliers();
  los_->SetPosition(uint32_t(current_.Satz));
  if (los_->GetDirect() != 0) return;
  Label("lLosNr")->setText(Trimmed(*los_, "LOSNR"));
  Label("lLosBez1")->setText(Trimmed(*los_, "L_BEZ1"));
  Label("lLosBez2")->setText(Trimmed(*los_, "L_BEZ2"));
}

void TKalkForm::ShowTitleHead() {
  ResetTitleLotMultipliers();
  titel_->SetPosition(uint32_t(current_.Satz));
  if (titel_->GetDirect() != 0) return;
  Label("tTitelNr")->setText(Trimmed(*titel_, "TITELNR"));
  Label("tTitelBez1")->setText(Trimmed(*titel_, "T_BEZ1"));
  Label("tTitelBez2")->setText(Trimmed(*titel_, "T_BEZ2"));
  const std::string losNr = titel_->FieldText("LOSNR");
  // The lot of a title is found by its full key: kind "L", project, lot number, and blanks for
  // title and position number. `LOSNR` is taken over untrimmed because it is part of that key.
  const std::string blanks(10, ' ');
  TVAccess& lot = *los_;
  lot.Clear();
  lot.SetFieldValue("KZ", std::string("L"));
  lot.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(projectKey_, 10).toStdString());
  lot.SetFieldValue("LOSNR", losNr);
  lot.SetFieldValue("TITELNR", blanks);
  lot.SetFieldValue("POSNR", blanks);
  lot.SetIndexNumber(0);
  const bool found = lot.GetEqual() == 0;
  // A title without a lot record gets empty labels, so no lot of a title shown earlier remains
  // standing.
  Label("tLosNr")->setText(found ? Trimmed(lot, "LOSNR") : QString());
  Label("tLosBez1")->setText(found ? Trimmed(lot, "L_BEZ1") : QString());
  Label("tLosBez2")->setText(found ? Trimmed(lot, "L_BEZ2") : QString());
}

void TKalkForm::FocusEndPriceField() {
  if (!sheets_.PanelGES) return;
  if (auto* f = sheets_.PanelGES->findChild<QWidget*>(QStringLiteral("EPKMult1"));
      f && f->isEnabled())
    f->setFocus();
}

void TKalkForm::FocusFactor1() {
  if (klkFaktor_[1]->isEnabled()) klkFaktor_[1]->setFocus();
}

void TKalkForm::SetLevel(int level) {
  // Levels outside 1..3 are pulled to the nearer end, so 0 becomes 1 and 5 becomes 3. While no
  // project has been opened, `projectPos_` is 0 and `dm_` is left out.
  level_ = std::clamp(level, 1, 3);
  // A sheet that changed the background calculation's level itself only lets the window follow.
  if (projectPos_ != 0 && dm_->Level() != level_) dm_->SetLevel(level_);
}

void TKalkForm::GoToPage(int code) {
  // Changes the tab as a click would, so `PageChanged` runs with its commit and loading;
  // `ShowPage` by contrast skips both. Codes outside 1..7 are ignored, and a page already current
  // gives no signal.
  if (code >= 1 && code <= 7) pages_->setCurrentIndex(code - 1);
}

void TKalkForm::CommitPage() {
  auto call = [](const std::function<void()>& f) {
    if (f) f();
  };
  // `pageCode_` names the page being left, not the tab just clicked, because `ShowPage` changes it
  // later. Calling this after `ShowPage` would commit the wrong page.
  switch (pageCode_) {
    case kPagePosition:
      if (currentIndex_ >= 0 && current_.Art == 'P' && current_.Geaendert) {
        dm_->WriteRow(currentIndex_);
        // After the write the row is read back, so the window's copy matches what `dm_` now holds.
        dm_->GetRow(currentIndex_, current_);
      }
      break;
    case kPageTitel:
      call(sheets_.CommitTitle);
      break;
    case kPageLos:
      call(sheets_.CommitLot);
      break;
    case kPageEndpreis:
      call(sheets_.CommitEndPrice);
      break;
    case kPageGruppen:
      call(sheets_.CommitGroups);
      break;
    case kPageDeckung:
      call(sheets_.CommitCoverage);
      break;
    case kPageZuschlag:
      call(sheets_.CommitSurcharges);
      break;
    default:
      break;
  }
}

namespace {

// The six factor fields of the group panel with their mask; the total field by itself.
void SetGroupFields(QWidget* panel, const QString& mask, bool totalEnabled) {
  if (!panel) return;
  for (int k = 1; k <= 5; ++k) {
    if (auto* f = panel->findChild<TOvcPictureField*>(QStringLiteral("GRP_FN%1").arg(k))) {
      f->SetPictureMask(mask);
      f->setEnabled(true);
    }
  }
  if (auto* f = panel->findChild<TOvcPictureField*>(QStringLiteral("GRP_FNges"))) {
    f->SetPictureMask(mask);
    f->setEnabled(totalEnabled);
    // Enabled but read-only, the total keeps its normal look on the coverage page, while its value
    // cannot be typed over.
    if (totalEnabled) f->setReadOnly(true);
  }
}

void SetCaption(QWidget* panel, const char* name, const QString& text) {
  if (!panel) return;
  if (auto* l = panel->findChild<QLabel*>(QString::fromLatin1(name))) l->setText(text);
}

void SetShown(QWidget* panel, const char* name, bool shown) {
  if (!panel) return;
  if (auto* w = panel->findChild<QWidget*>(QString::fromLatin1(name))) w->setVisible(shown);
}

}  // namespace

void TKalkForm::PageChanged(int index) {
  if (changingPage_) return;
  const int code = index + 1;
  CommitPage();
  SetPartsToolbarVisible(false);
  if (!rowsLoaded_) {
    // A tab clicked before the rows are loaded has already become current, so the position page is
    // put back.
    ShowPage(kPagePosition);
    return;
  }
  switch (code) {
    case kPagePosition:
      // The kind decides which row near the current one is looked for. If the index comes back
      // negative, `ShowRow` shows `current_` again on its own page, and the tab goes back with it.
      // Title and lot below work alike.
      ShowRow(dm_->FindRow('P', current_));
      break;
    case kPageTitel:
      ShowRow(dm_->FindRow('T', current_));
      break;
    case kPageLos:
      ShowRow(dm_->FindRow('L', current_));
      break;
    case kPageEndpreis: {
      ShowPage(kPageEndpreis);
      const QSignalBlocker block(tabSetEP_);
      tabSetEP_->setCurrentIndex(level_ - 1);
      if (sheets_.ShowEndPrice) sheets_.ShowEndPrice();
      break;
    }
    case kPageGruppen:
      SetCaption(sheets_.PanelGRP, "LabelFD", QStringLiteral("Faktor neu"));
      SetGroupFields(sheets_.PanelGRP, QStringLiteral("##.#####"), false);
      ShowPage(kPageGruppen);
      SetShown(sheets_.PanelGRP, "Label46", false);
      SetShown(sheets_.PanelGRP, "ZeitGD", false);
      if (sheets_.LoadGroupList) sheets_.LoadGroupList(currentIndex_);
      break;
    case kPageDeckung: {
      // Coverage needs a multiplier of exactly 1 for each cost kind on the current level. A single
      // 1.05 is enough to send the user to the end price page.
      bool allOne = true;
      for (int k = 1; k <= calc::kCostKinds; ++k)
        if (dm_->Multipl(k, level_) != 1) allOne = false;
      SetCaption(sheets_.PanelGRP, "LabelFD", QStringLiteral("Deckung"));
      SetGroupFields(sheets_.PanelGRP, QStringLiteral("#####.##"), true);
      ShowPage(kPageDeckung);
      SetShown(sheets_.PanelGRP, "Label46", true);
      SetShown(sheets_.PanelGRP, "ZeitGD", true);
      // The missing time is tested before the multipliers, so a project with neither condition met
      // gets one message, not two.
      if (dm_->Totals().LohnZeit[level_] == 0) {
        CurrentMessageService().Show(
            MessageKind::Information, kCaption,
            QStringLiteral("HINWEIS\r\rDas Projekt enthält keine Zeit!\r"
                           "Deckungsbeitragsrechnung nur mit Zeitanteil möglich!"));
        // `GoToPage` enters `PageChanged` again from inside it, with the coverage page still in
        // `pageCode_`. `CommitCoverage` is then called without `FillCoverage` having run for this
        // visit.
        GoToPage(kPagePosition);
      } else if (allOne) {
        if (sheets_.FillCoverage) sheets_.FillCoverage();
      } else {
        CurrentMessageService().Show(
            MessageKind::Information, kCaption,
            QStringLiteral("HINWEIS\r\rDer Endpreismultiplikator ist gesetzt!\r"
                           "Deckungsbeitrag nur bei Multiplikator = 1 möglich!\r"
                           "Bitte ändern Sie den Endpreismultiplikatior auf 1"));
        GoToPage(kPageEndpreis);
      }
      break;
    }
    case kPageZuschlag:
      ShowPage(kPageZuschlag);
      if (sheets_.LoadSurcharges) sheets_.LoadSurcharges();
      break;
    default:
      break;
  }
}

void TKalkForm::TabSetPOSChange(int index) {
  // Taking the focus first lets a field that is being edited run its exit handler while `level_`
  // still has the old value; after `SetLevel` the entry would count for the new level.
  tabSetPOS_->setFocus();
  SetLevel(index + 1);
  SetFixedPriceLook();
  // The parts are summed for the new level before the position is shown, so the sheet appears with
  // matching sums.
  if (parts_.Sum) parts_.Sum(level_);
  ShowPosition(true);
}

void TKalkForm::TabSetEPChange(int index) {
  // Entries on the end price page belong to the old level and are committed before `SetLevel`
  // changes it.
  if (pageCode_ == kPageEndpreis && sheets_.CommitEndPrice) sheets_.CommitEndPrice();
  SetLevel(index + 1);
  if (pageCode_ == kPageTitel && sheets_.ShowTitleSums) sheets_.ShowTitleSums();
  if (pageCode_ == kPageLos && sheets_.ShowLotSums) sheets_.ShowLotSums();
  if (pageCode_ == kPageEndpreis && sheets_.ShowEndPrice) sheets_.ShowEndPrice();
}

// ---- The time display

double TKalkForm::HoursPerDay() const {
  return calc::HoursPerDay(services_.Firm.Std_Pro_Tag);
}

QString TKalkForm::TimeText(double minutes) const {
  return calc::TotalTimeText(minutes, timeDisplayMode_, HoursPerDay());
}

void TKalkForm::ShowTotalTime() {
  // Before a project is open there are no totals to read, so the time shown is that of 0 minutes.
  const double minutes = projectPos_ != 0 ? dm_->Totals().LohnZeit[level_] : 0;
  gesamtZeit_->setText(TimeText(minutes));
}

void TKalkForm::TimeDisplayMenuClick(int index) {
  timeDisplayMode_ = calc::ValidTimeUnit(index);
  if (pageCode_ == kPageDeckung && sheets_.ShowCoverageTime)
    sheets_.ShowCoverageTime();
  else
    ShowTotalTime();
}

void TKalkForm::TimeEntryMenuClick(int index) {
  // The entry unit lives in `state_`, so it outlasts this window when the caller supplied a shared
  // state. The display unit above belongs to the window and goes back to 1 in `FormShow`.
  state_->TimeEntryUnit = calc::ValidTimeUnit(index);
  ShowTimeEntry();
}

// ---- The tool bar's functions

void TKalkForm::InfoButtonClick() {
  if (services_.ShowProjectInfo && projectPos_ != 0) services_.ShowProjectInfo(this, projectPos_);
}

void TKalkForm::TButtonDruckenClick() {
  if (services_.PrintCalculation && projectPos_ != 0)
    services_.PrintCalculation(this, projectPos_, level_, 0);
}

void TKalkForm::TButtonEFBClick() {
  if (!efb_) {
    CurrentMessageService().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Die EFB-Schnittstelle konnte nicht geladen werden."));
    return;
  }
  SetWaitCursor(true);
  setEnabled(false);
  // The copper values are computed before `SumsText` is asked for, so the text handed to the
  // bridge can take them into account.
  if (services_.Firm.mitCU && !services_.Firm.Kupferinkl && sheets_.ComputeCopper)
    sheets_.ComputeCopper();
  const TShortString firm =
      MakeShortString(services_.Controll->Firm().FirmNo.left(1).toUtf8().toStdString());
  const TShortString dataSet = MakeShortString(services_.DataSetName.toUtf8().toStdString());
  const TShortString caller = MakeShortString("H91");
  // `TLongString` just points into these byte arrays. They must stay named locals until `efb_` has
  // returned; a temporary in their place would leave the library with a dangling pointer.
  const QByteArray sums = sheets_.SumsText ? sheets_.SumsText().toUtf8() : QByteArray();
  const QByteArray key = projectKey_.toUtf8();
  const QByteArray name = Trimmed(*fkt_, "BEZEICHN").toUtf8();
  const auto text = [](const QByteArray& bytes) {
    return TLongString{bytes.constData(), size_t(bytes.size())};
  };
  const TLongString sumsText = text(sums), keyText = text(key), nameText = text(name);
  efb_(window(), &firm, &dataSet, &caller, &sumsText, &keyText, &nameText, int32_t(erstePos_),
       int32_t(level_));
  setEnabled(true);
  SetWaitCursor(false);
  // The working directory is common to the whole process, so a change made during the library call
  // is undone here.
  if (!services_.RootDir.isEmpty()) QDir::setCurrent(services_.RootDir);
}

// ---- Closing

void TKalkForm::TButtonEndeClick() {
  close();
}

bool TKalkForm::ClosePending() const {
  return timer1_->isActive();
}

void TKalkForm::closeEvent(QCloseEvent* event) {
  // An open cell edit is taken over before anything else, so its value is part of what gets
  // committed below.
  if (parts_.CommitEdit) parts_.CommitEdit();
  // The question comes once per opened project: `levelAsked_` stays set when closing is put off
  // and `closeEvent` runs again from the timer. `OpenProject` resets it.
  if (!levelAsked_ && projectPos_ != 0 && level_ != storedLevel_) {
    levelAsked_ = true;
    const MessageAnswer answer = CurrentMessageService().Ask(
        MessageKind::Question, kCaption,
        QStringLiteral("Die Ebene wurde geändert!\rAktuelle Ebene für das Projekt verwenden?\r\r"
                       "Achtung: Bei Ebenenwechsel werden\ralle Festpreise gelöscht!"),
        MessageButtons::YesNo, MessageAnswer::Yes);
    if (answer == MessageAnswer::Yes) {
      state_->CurrentCalcLevel = level_;
      fkt_->SetFieldValue("AUFEBENE", int64_t(level_));
      // A failed update shows the status and leaves `storedLevel_` as it was; closing continues
      // regardless.
      if (const int16_t status = fkt_->Update(); status != 0) {
        CurrentMessageService().Show(
            MessageKind::Error, kCaption,
            QStringLiteral("Das Projekt konnte nicht gespeichert werden (Status %1).").arg(status));
      } else {
        storedLevel_ = level_;
      }
    }
  }
  closing_ = true;
  CommitPage();
  // Moving the focus to a button makes a field that still has it run its exit handler while
  // `closing_` is set.
  bBearbeiten_->setFocus();
  closing_ = false;
  // Tested after the commit, so that totals set going by it are waited for as well. The window
  // then stays open and the timer tries again every 500 ms.
  const bool endSum = sheets_.EndSumRunning && sheets_.EndSumRunning();
  if (dm_->TotalsRunning() || endSum) {
    event->ignore();
    timer1_->start();
    return;
  }
  // The position page brings back the remembered height before the placement is stored; otherwise
  // the fixed 415 of the title, lot or end price page would be saved.
  if (pageCode_ != kPagePosition) ShowPage(kPagePosition);
  if (!services_.SettingsIniFile.isEmpty()) formPosition1_->SavePosition();
  // Releases the project number, and so the project for the other editors. An ignored close does
  // not get this far, and the project stays reserved while totals are running.
  projects::OpenProjectValues().CalcProjectNo.clear();
  SetWaitCursor(false);
  event->accept();
}

void TKalkForm::Timer1Timer() {
  const bool endSum = sheets_.EndSumRunning && sheets_.EndSumRunning();
  if (dm_->TotalsRunning() || endSum) return;
  // The timer is stopped before `close`, so `ClosePending` is false again and `closeEvent` can
  // start a new wait if it needs one.
  timer1_->stop();
  close();
}

void TKalkForm::keyPressEvent(QKeyEvent* event) {
  // Escape closes the window like "Be&enden", but it arrives here just when the widget with the
  // focus has not used the key itself.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}
