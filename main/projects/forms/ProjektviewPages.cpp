// The overview's widgets: the outer pages, the search tabs with their lists, the tree and the
// bottom bar.
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "RecordListKinds.h"
#include "TabStopDelegate.h"
#include "projects/core/OverviewLists.h"
#include "projects/forms/ProjectTreeView.h"
#include "projects/forms/Projektview.h"
#include "report/forms/ListPrintDialog.h"

namespace {

constexpr int kLeftWidth = 461;
constexpr int kSplitterWidth = 2;
constexpr int kCustomerTabStop = 90;
constexpr char kProjectMode = 'A';

// Gives the widget a vertical layout without margins or gaps and returns it for more widgets to be
// added. Call it once per widget: Qt refuses a second layout on a widget that already has one, and
// what is added to that second one is not laid out.
QVBoxLayout* TightColumn(QWidget* widget) {
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

// The search panels have the info background.
QFrame* InfoPanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setFrameShape(QFrame::StyledPanel);
  // Without auto fill a child widget lets its parent's background show through, and the Window
  // colour set below would not be painted.
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
  // The labels in the panel inherit this palette, so the text colour changes together with the
  // background and stays readable on it.
  palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
  panel->setPalette(palette);
  return panel;
}

// The text is read as UTF-8, so umlauts in the literals survive. Without a name the label keeps an
// empty object name.
QLabel* Label(QWidget* parent, const char* text, const char* name = nullptr) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  if (name) label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

// pcPages_ has to exist before BuildProjectsPage, which uses it as parent. The second and third
// page are empty hosts with a layout in place; their pointers are kept in members so that content
// can be added later. The bar below has no stretch, so extra height goes to the pages.
void TProjektview::BuildLayout() {
  auto* column = TightColumn(this);
  pcPages_ = new QTabWidget(this);
  pcPages_->setObjectName(QStringLiteral("pcPages"));
  pcPages_->addTab(BuildProjectsPage(), QStringLiteral("Projekte"));
  evaluationHost_ = new QWidget(pcPages_);
  evaluationHost_->setObjectName(QStringLiteral("tsAuswertung"));
  TightColumn(evaluationHost_);
  pcPages_->addTab(evaluationHost_, QStringLiteral("Auswertung"));
  accrualHost_ = new QWidget(pcPages_);
  accrualHost_->setObjectName(QStringLiteral("tsAbgrenzung"));
  TightColumn(accrualHost_);
  pcPages_->addTab(accrualHost_, QStringLiteral("Abgrenzung"));
  column->addWidget(pcPages_, 1);
  column->addWidget(BuildBottomBar());
}

// Builds the search tabs with the progress bar on the left and the tree on the right. The splitter
// sizes come last because LeftWidth measures widgets that have to be built by then.
QWidget* TProjektview::BuildProjectsPage() {
  auto* page = new QWidget(pcPages_);
  page->setObjectName(QStringLiteral("tsProjekte"));
  auto* column = TightColumn(page);
  splitter_ = new QSplitter(Qt::Horizontal, page);
  splitter_->setObjectName(QStringLiteral("OvcSplitter1"));
  splitter_->setHandleWidth(kSplitterWidth);
  splitter_->setChildrenCollapsible(false);
  column->addWidget(splitter_);

  auto* left = new QWidget(splitter_);
  auto* leftColumn = TightColumn(left);
  pageControl_ = new QTabWidget(left);
  pageControl_->setObjectName(QStringLiteral("PageControl1"));
  pageControl_->tabBar()->setMouseTracking(true);
  struct TabText {
    const char* name;
    const char* caption;
    const char* hint;
    const char* longHint;
  };
  // Positions count: entry i describes tabs[i], and the loop below uses the same i as the tab's
  // index. The Tab values index the tabs as well, so a new tab needs the same place in this table,
  // in tabs and in Tab.
  static const TabText kTabs[] = {
      {"TS_Projekt", "Projekte", "Projektanzeige sortiert nach Projektnummern!", nullptr},
      {"TS_Angebot", "Angebote", "Projektanzeige sortiert nach Angebotsnummern!", nullptr},
      {"TS_Auftrag", "Aufträge", "Projektanzeige sortiert nach Auftragsnummern!", nullptr},
      {"TS_Rechnung", "Rechnungen", "Projektanzeige sortiert nach Rechnungsnummer!", nullptr},
      {"TS_Baustelle", "Baustellen", "Projektanzeige sortiert nach Baustellenschlüssel!", nullptr},
      {"TS_Kunde", "Kunden", "Projektanzeige sortiert nach Kundenschlüssel",
       "Projektanzeige sortiert nach Kundenschlüssel und Anzeige aller "
       "Projekte für diesen "
       "Kunden! "},
      {"TS_Regie", "Regieauftrag", nullptr, nullptr},
  };
  // The builders run in the order written and fill edits_ and keyLists_ as they go. The last place
  // stays null until the day-wage page is stored under kRegie; if kRegie were not 6, the loop
  // below would call setObjectName on a null page.
  QWidget* tabs[] = {
      BuildKeyTab(kProjekte, "Projektnummer:", "EditProjekt", 10, "PROListe", nullptr, nullptr,
                  nullptr),
      BuildKeyTab(kAngebote, "Angebotsnummer:", "EditAGB", 10, "AGBListe", &onlyOffers_, "CBnurANG",
                  "nur Angebote"),
      BuildKeyTab(kAuftraege, "Auftragsnummer:", "EditAUF", 10, "AUFListe", &onlyOrders_,
                  "CBnurAUF", "nur Aufträge"),
      BuildInvoiceTab(),
      BuildKeyTab(kBaustellen, "Baustelle:", "EditBAU", 20, "BAUListe", nullptr, nullptr, nullptr),
      BuildCustomerTab(),
      nullptr,
  };
  // The open day-wage orders; a line shows its customer's documents in the tree.
  auto* regie = new QWidget(pageControl_);
  dayWageList_ = new QListView(regie);
  dayWageList_->setObjectName(QStringLiteral("OvcSearchList1"));
  dayWageList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dayWageLines_ = new QStandardItemModel(dayWageList_);
  dayWageList_->setModel(dayWageLines_);
  // A mouse click raises clicked, Enter raises activated, and a double click raises both.
  // DayWageLineClick can therefore run twice for the same row.
  connect(dayWageList_, &QListView::clicked, this,
          [this](const QModelIndex& index) { DayWageLineClick(index.row()); });
  connect(dayWageList_, &QListView::activated, this,
          [this](const QModelIndex& index) { DayWageLineClick(index.row()); });
  TightColumn(regie)->addWidget(dayWageList_);
  tabs[kRegie] = regie;
  for (int i = 0; i < 7; ++i) {
    const TabText& t = kTabs[i];
    tabs[i]->setObjectName(QString::fromLatin1(t.name));
    pageControl_->addTab(tabs[i], QString::fromUtf8(t.caption));
    if (t.hint) pageControl_->setTabToolTip(i, QString::fromUtf8(t.hint));
    // Without a long hint the short one is used. TS_Regie has neither, and fromUtf8 turns the null
    // pointer into a null string, so no check is needed here.
    pageControl_->setTabWhatsThis(i, QString::fromUtf8(t.longHint ? t.longHint : t.hint));
  }
  // Read while the page is built: tghp_ has to be set and active by then, or the day-wage tab
  // starts disabled.
  pageControl_->setTabEnabled(kRegie, tghp_ && tghp_->Active());
  leftColumn->addWidget(pageControl_, 1);
  progress_ = print::NewPrintProgressBar(left);
  progress_->setMaximumHeight(12);
  leftColumn->addWidget(progress_);

  tree_ = new TProjectTreeView(projects::ProjectTreeVariant::kOverview, splitter_);
  // Long node texts scroll instead of being cut.
  tree_->header()->setStretchLastSection(false);
  tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  // This order makes the search side index 0 and the tree index 1, the index that gets the stretch
  // factor below. The tree thus takes the extra width when the window grows.
  splitter_->addWidget(left);
  splitter_->addWidget(tree_);
  splitter_->setStretchFactor(1, 1);
  const int leftWidth = LeftWidth();
  // QSplitter treats the two numbers as weights when they do not add up to its width, so equal
  // numbers ask for two halves.
  splitter_->setSizes({leftWidth, leftWidth});
  return page;
}

// The left section is as wide as its tabs and as a key list's row with its state column, at least
// 461 pixels.
int TProjektview::LeftWidth() const {
  // Taken without a check, so the key tab for kProjekte and the tab bar have to be built before
  // this is called.
  TBTR_ListBox* list = keyLists_[kProjekte];
  const QFont font = list->ListBox()->font();
  TTabStopDelegate stops;
  stops.SetTabStops(TRecordListKind::TabStops(kProjectMode, int16_t(KeyOf(kProjekte))));
  const QString state = QStringLiteral("W.-Rechnung");
  // The sample row has three tabs before the state text, so the last start is the x position of
  // the state column.
  const std::vector<int> starts =
      stops.ColumnStarts(QStringLiteral("2024-0000\tName\tStrasse\t") + state, font);
  // The check for empty matters because back() on an empty vector is undefined. Without starts the
  // row counts as the state text alone.
  const int row =
      (starts.empty() ? 0 : starts.back()) + QFontMetrics(font).horizontalAdvance(state);
  const int frames = 4 * list->frameWidth() + list->ScrollBar()->sizeHint().width() + 12;
  // With a last start of 380, a state text of 70 and frames of 32 the row needs 482. A tab bar of
  // 440 needs 448, so the result is 482; with a row of 400 and the same frames it would be 461.
  return std::max({kLeftWidth, row + frames, pageControl_->tabBar()->sizeHint().width() + 8});
}

// Creates the edit field and hands it back through the reference, so the caller's edits_ entry is
// filled here. The returned panel has a QHBoxLayout; callers cast to that type to append a
// checkbox or label, so the layout class may not change without them.
QWidget* TProjektview::BuildSearchPanel(QWidget* page, const char* caption, QLineEdit*& edit,
                                        int maxLength, const char* editName) {
  QFrame* panel = InfoPanel(page);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(6, 4, 6, 4);
  row->addWidget(Label(panel, caption));
  edit = new QLineEdit(panel);
  edit->setObjectName(QString::fromLatin1(editName));
  edit->setMaxLength(maxLength);
  row->addWidget(edit, 1);
  return panel;
}

// Builds a tab with search field and key list, and stores both under the tab's index. With a null
// check the row ends in the label "SUCHEN" and the two checkbox texts are unused; otherwise the
// new checkbox is written to *check.
QWidget* TProjektview::BuildKeyTab(Tab tab, const char* label, const char* editName, int maxLength,
                                   const char* listName, QCheckBox** check, const char* checkName,
                                   const char* checkCaption) {
  auto* page = new QWidget(pageControl_);
  auto* column = TightColumn(page);
  QWidget* panel = BuildSearchPanel(page, label, edits_[tab], maxLength, editName);
  auto* row = static_cast<QHBoxLayout*>(panel->layout());
  if (check) {
    *check = new QCheckBox(QString::fromUtf8(checkCaption), panel);
    (*check)->setObjectName(QString::fromLatin1(checkName));
    row->addWidget(*check);
  } else {
    row->addWidget(Label(panel, "SUCHEN"));
  }
  column->addWidget(panel);
  auto* list = new TBTR_ListBox(page);
  // The list gets the address of the firm's settings, not a copy, and null when there is no
  // controller.
  list->Firm = services_.Controll ? &services_.Controll->Firm().Settings : nullptr;
  list->setObjectName(QString::fromLatin1(listName));
  keyLists_[tab] = list;
  column->addWidget(list, 1);
  return page;
}

QWidget* TProjektview::BuildInvoiceTab() {
  auto* page = new QWidget(pageControl_);
  auto* column = TightColumn(page);
  QWidget* panel = BuildSearchPanel(page, "Rg.-Nr.:", edits_[kRechnungen], 10, "EditREC");
  auto* row = static_cast<QHBoxLayout*>(panel->layout());
  label8_ = Label(panel, "SUCHEN", "Label8");
  label8_->setCursor(Qt::PointingHandCursor);
  // QLabel has no clicked signal, so mouse clicks on it have to be picked out of its events in
  // this window's event filter.
  label8_->installEventFilter(this);
  row->addWidget(label8_);
  detailToggle_ = new QToolButton(panel);
  detailToggle_->setObjectName(QStringLiteral("sbutRechDetail"));
  detailToggle_->setText(QStringLiteral("Detailliert anzeigen"));
  detailToggle_->setCheckable(true);
  row->addWidget(detailToggle_);
  column->addWidget(panel);

  // Three pages share one place: the key list, the detailed list and the wait notice, at index 0,
  // 1 and 2 in the order they are added. A QStackedWidget shows the page added first until another
  // one is chosen.
  invoiceStack_ = new QStackedWidget(page);
  auto* list = new TBTR_ListBox(invoiceStack_);
  list->Firm = services_.Controll ? &services_.Controll->Firm().Settings : nullptr;
  list->setObjectName(QStringLiteral("RECListe"));
  keyLists_[kRechnungen] = list;
  invoiceStack_->addWidget(list);

  invoiceList_ = new QTreeView(invoiceStack_);
  invoiceList_->setObjectName(QStringLiteral("lvRechnungen"));
  // The model has to be set before the columns are hidden or sized: QTreeView ignores hiding a
  // column its header does not have. invoices_ must therefore exist before the layout is built.
  invoiceList_->setModel(invoices_);
  invoiceList_->setRootIsDecorated(false);
  invoiceList_->setItemsExpandable(false);
  invoiceList_->setUniformRowHeights(true);
  invoiceList_->setHeaderHidden(true);
  invoiceList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  invoiceList_->setSelectionMode(QAbstractItemView::SingleSelection);
  invoiceList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  invoiceList_->header()->setSectionsClickable(false);
  invoiceList_->setColumnHidden(projects::TInvoiceListModel::kIdx, true);
  // Indexed by column. Entry 0 is a filler, as the loop starts at 1. There are eight entries, so a
  // larger kColumns needs more of them, or the loop reads past the end.
  const int widths[] = {0, 80, 100, 80, 80, 100, 160, 120};
  for (int c = 1; c < projects::TInvoiceListModel::kColumns; ++c)
    invoiceList_->setColumnWidth(c, widths[c]);
  invoiceStack_->addWidget(invoiceList_);

  auto* wait = new QLabel(
      QStringLiteral("Bitte warten Sie, die Rechnungsdaten werden durchsucht..."), invoiceStack_);
  wait->setObjectName(QStringLiteral("panRechnungPrepare"));
  wait->setAlignment(Qt::AlignCenter);
  wait->setFrameShape(QFrame::Panel);
  // Kept as a member so the notice can be brought to the front while the invoices are searched.
  waitPanel_ = wait;
  invoiceStack_->addWidget(wait);
  column->addWidget(invoiceStack_, 1);
  return page;
}

QWidget* TProjektview::BuildCustomerTab() {
  auto* page = new QWidget(pageControl_);
  auto* column = TightColumn(page);
  QWidget* panel = BuildSearchPanel(page, "Kundensuchbegriff:", edits_[kKunden], 30, "EditDEB");
  static_cast<QHBoxLayout*>(panel->layout())->addWidget(Label(panel, "SUCHEN"));
  column->addWidget(panel);
  customerList_ = new QListView(page);
  customerList_->setObjectName(QStringLiteral("OvcVirtualListbox1"));
  customerList_->setModel(customers_);
  customerList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  customerList_->setSelectionMode(QAbstractItemView::SingleSelection);
  customerList_->setUniformItemSizes(true);
  // A view does not take ownership of its delegate, so the list is made its parent and deletes it.
  auto* delegate = new TTabStopDelegate(customerList_);
  delegate->SetTabStops(std::vector<int>{kCustomerTabStop});
  customerList_->setItemDelegate(delegate);
  column->addWidget(customerList_, 1);
  return page;
}

QWidget* TProjektview::BuildBottomBar() {
  auto* bar = new QFrame(this);
  bar->setObjectName(QStringLiteral("BottomBar"));
  bar->setFrameShape(QFrame::StyledPanel);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 3, 4, 3);
  druckButton_ = new QPushButton(QStringLiteral(" Ausgabe"), bar);
  druckButton_->setObjectName(QStringLiteral("DruckButton"));
  // In a dialog an auto-default button is pressed by Enter, which would start the output from
  // within a search field.
  druckButton_->setAutoDefault(false);
  row->addWidget(druckButton_);
  row->addStretch(1);
  closeButton_ = new QPushButton(QStringLiteral(" Beenden"), bar);
  closeButton_->setObjectName(QStringLiteral("TButtonESC"));
  closeButton_->setAutoDefault(false);
  row->addWidget(closeButton_);
  return bar;
}
