/*
 * Runs the open items window: a sorted tree with two roots, the record of the selected item,
 * totals, and further tabs for dunning and history. The constructor builds the widgets and opens
 * four tables; the first show event runs FormShow and then, through the event loop, FormActivate,
 * which imports and builds the tree. Model indexes carry the node number, which leads from a
 * selection to the node and on through its stored position to the record. closing_ marks a start
 * or refresh that failed, busy_ a refresh that is running, and the toolbar mode decides which
 * buttons show.
 */
#include "receivables/forms/OPForm.h"
#include "receivables/forms/OPDunningPages.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "Controll.h"
#include "MessageService.h"
#include "UserRegistry.h"
#include "VAccess.h"
#include "WaitCursor.h"
#include "btrieve_api.h"

using receivables::OpenItem;
using receivables::OpenItemNode;
using receivables::OpenItemTree;
using receivables::TOpenItemTreeModel;

namespace {

namespace st = btrieve::status;

const QString kMessageCaption = QStringLiteral("Werkora");

const QString kReminder = QStringLiteral(
    "Bevor Sie die Offenen Posten verwenden können, müssen\n"
    "Sie eine Reorganisation dieser Daten durchführen.\n"
    "Ansonsten kann keine korrekte Funktionalität der Offenen Posten\n"
    "garantiert werden.\n"
    "\n"
    "Soll diese Meldung beim nächsten Start erneut angezeigt werden?");

const QString kTreeHint = QStringLiteral(
    "Doppelklick = buchen! Rechte Maustaste = Baum öffen/schließen! Datenaustausch makieren = "
    "Shift und linke Maustaste!");
const QString kTreeHintReadOnly = QStringLiteral("Rechte Maustaste = Baum öffen/schließen!");

using Button = TOP_Form::Button;

// The name is plain Latin-1 and becomes the action's object name; the caption may hold umlauts and
// is read as UTF-8.
struct ButtonInfo {
  Button button;
  const char* name;
  const char* caption;
};

// In toolbar order; the filler stands before "Beenden".
const ButtonInfo kButtons[] = {
    {Button::Count, "TBAnzahl", "AR:"},
    {Button::NeuAnlegen, "TBNeu", "Neu anlegen"},
    {Button::Aendern, "TBAendern", "Ändern"},
    {Button::Loeschen, "TBLoeschen", "Löschen"},
    {Button::LoeschenConfirm, "TBLoeschenJa", "Löschen"},
    {Button::NichtLoeschen, "TBNichtLoeschen", "Nicht löschen"},
    {Button::Speichern, "TBSpeichern", "Speichern"},
    {Button::NichtSpeichern, "TBNichtSpeichern", "Nicht speichern"},
    {Button::Buchen, "TBBuchen", "Buchen"},
    {Button::DTAustausch, "TBDTAustausch", "DTAustausch"},
    {Button::Ausgabe, "TBAusgabe", "Ausgabe"},
    {Button::Beenden, "TBEnde", "Beenden"},
};

// The buttons whose work is not there yet.
bool NotYetThere(Button b) {
  // A button listed here starts disabled in BuildToolbar. "Ausgabe" is enabled again there when a
  // PrintList service exists, and by PageChanged on the page "Mahnen", which needs no such
  // service.
  switch (b) {
    case Button::Ausgabe:
      return true;
    default:
      return false;
  }
}

// The fields of the record panel: label, the record's field name, and where it stands: the row,
// the left or right half, or the whole width.
struct PanelField {
  const char* label;
  // Object name of the edit and its key in fields_. ShowRecord looks its fields up by these names.
  const char* name;
  int row;
  int half;  // 0 left, 1 right, -1 the whole width
};
// Every name ShowRecord sets must have an entry here, since it uses fields_.at, which throws for a
// missing key. A row may hold one left and one right entry, or a single one over the whole width.
const PanelField kPanelFields[] = {
    {"Deb.-Konto:", "Konto", 1, 0},
    {"Belegdatum:", "Belegdatum", 1, 1},
    {"Name:", "Name", 2, -1},
    {"Beleg-Nr.:", "BelegNr", 3, 0},
    {"Projekt:", "KommNr", 3, 1},
    {"Text:", "Buchtext", 4, -1},
    {"", "Buchtext2", 5, -1},
    {"Fällig (Tage):", "Faellig", 6, 0},
    {"Zieldatum:", "Zieldatum", 6, 1},
    {"Zlg. erwartet:", "ZlGerWartet", 7, 0},
    {"Skonto bis:", "SkontoDatum", 7, 1},
    {"Skonto %:", "SkontoProz", 8, 0},
    {"Skontowert:", "SkontoWert", 8, 1},
    {"Brutto:", "Brutto1", 9, 0},
    {"noch offen:", "Nochoffen", 9, 1},
    {"MwSt 1:", "Mwst1", 10, 0},
    {"bezahlt:", "Bezahlt", 10, 1},
    {"Steuer 1:", "Steuer1", 11, 0},
    {"bez. Skonto:", "BezahltSkonto", 11, 1},
    {"Netto 1:", "Netto1", 12, 0},
    {"Mahnstufe:", "Mahnstufe", 12, 1},
    {"1. Mahnung:", "Mahndate1", 13, 0},
    {"2. Mahnung:", "Mahndate2", 13, 1},
    {"3. Mahnung:", "Mahndate3", 14, 0},
};
// Counts rows 0 (direction and dunning button) to 14. The right half of row 14 takes the
// "Datenaustausch" box, row 15 the VAT note, and row 16 stretches to take up spare height, so a
// new field row means raising this number.
constexpr int kPanelRows = 15;

// A date field: empty for no date.
QString DateField(double day) {
  // Day 0 stands for "no date", so it must not reach DateText as if it were a real day.
  return day == 0 ? QString() : receivables::DateText(day);
}

// Two decimals in the default locale without thousands separators, so 19 shows as "19,00" under a
// German locale.
QString Percent(double value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'f', 2);
}

// Paints a tree icon of 16 by 16 pixels in code, so no image files are needed. An image number
// without a case yields a fully transparent pixmap, which keeps the text aligned with the other
// rows.
QPixmap Picture(int image) {
  using namespace receivables;
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Frames sit on half pixels so that a pen one pixel wide covers whole pixels instead of blurring
  // over two. An open folder differs from a closed one just by its lighter fill.
  const auto folder = [&](QColor colour, bool open) {
    painter.setPen(colour.darker(150));
    painter.setBrush(open ? colour.lighter(130) : colour);
    painter.drawRect(QRectF(1.5, 3.5, 13, 10));
    painter.drawRect(QRectF(1.5, 1.5, 6, 2));
  };
  const auto sheet = [&](QColor colour) {
    painter.setPen(colour.darker(130));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(2.5, 0.5, 11, 15));
    painter.setPen(colour);
    // Draws three text lines, at y = 4, 7 and 10; the next step, 13, is past the limit.
    for (int y = 4; y <= 12; y += 3) painter.drawLine(5, y, 11, y);
  };
  switch (image) {
    case kImageOutgoingRoot:
    case kImageOutgoingRootSelected:
      folder(QColor(0x1f, 0x4e, 0x9a), image == kImageOutgoingRootSelected);
      break;
    case kImageIncomingRoot:
    case kImageIncomingRootSelected:
      folder(QColor(0xa0, 0x30, 0x20), image == kImageIncomingRootSelected);
      break;
    case kImageGroup:
      folder(QColor(0xd8, 0xb0, 0x30), false);
      break;
    case kImageSelected:
      sheet(QColor(0x00, 0x00, 0x80));
      painter.fillRect(QRectF(4, 2, 8, 12), QColor(0x00, 0x00, 0x80, 60));
      break;
    case kImageOutgoingItem:
      sheet(QColor(0x2e, 0x8b, 0x57));
      break;
    case kImageIncomingItem:
      sheet(QColor(0xc0, 0x70, 0x00));
      break;
    // A marked item keeps the sheet colour of its direction and gets a red tick on top, so the
    // direction can still be told from the icon.
    case kImageOutgoingMarked:
    case kImageIncomingMarked:
      sheet(image == kImageOutgoingMarked ? QColor(0x2e, 0x8b, 0x57) : QColor(0xc0, 0x70, 0x00));
      painter.setPen(QPen(QColor(0xc0, 0x00, 0x00), 2));
      painter.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(7, 12), QPointF(13, 3)}));
      break;
    default:
      break;
  }
  // Ended by hand because the painter must no longer be active on the pixmap when it is handed
  // out.
  painter.end();
  return pixmap;
}

}  // namespace

// ---------------------------------------------------------------- the tree's model

namespace receivables {

TOpenItemTreeModel::TOpenItemTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

// Replaces the whole tree as a model reset. Indexes taken before are void afterwards, since their
// node numbers refer to the old tree, and the view forgets what was expanded and selected.
void TOpenItemTreeModel::SetTree(OpenItemTree tree) {
  beginResetModel();
  tree_ = std::move(tree);
  endResetModel();
}

// Announces a change of the decoration on one index, so the view repaints that row and keeps its
// expansion, selection and scroll position. A node number outside the tree must not be passed, as
// SetImage runs before the index is checked.
void TOpenItemTreeModel::SetNodeImage(int node, int image) {
  tree_.SetImage(node, image);
  const QModelIndex index = IndexOf(node);
  if (index.isValid()) emit dataChanged(index, index, {Qt::DecorationRole});
}

QIcon TOpenItemTreeModel::Image(int image) {
  return QIcon(Picture(image));
}

// Turns a node number into an index, with the number as internal id and the place among its
// siblings as row: node 7 as third child of its parent gives row 2. A number outside the tree,
// such as the -1 of "no parent", gives the invalid index, and parent() relies on that for the
// roots.
QModelIndex TOpenItemTreeModel::IndexOf(int node) const {
  if (node < 0 || node >= int(tree_.Nodes().size())) return {};
  const OpenItemNode& n = tree_.Node(node);
  int row = node;  // the roots are nodes 0 and 1
  if (n.parent >= 0) {
    const std::vector<int>& siblings = tree_.Node(n.parent).children;
    // The position is searched, not stored, so the cost grows with the number of siblings.
    row = int(std::find(siblings.begin(), siblings.end(), node) - siblings.begin());
  }
  return createIndex(row, 0, quintptr(node));
}

// The reverse of IndexOf; -1 stands for "no node" and is what NodeChanged receives when nothing is
// current.
int TOpenItemTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? int(index.internalId()) : -1;
}

// Without a parent, rows 0 and 1 are the two roots, whose row equals their node number. Below them
// the row picks an entry of the parent's child list, and that entry is the node number put into
// the index.
QModelIndex TOpenItemTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  if (!parent.isValid()) return row < 2 ? createIndex(row, 0, quintptr(row)) : QModelIndex();
  const std::vector<int>& children = tree_.Node(NodeOf(parent)).children;
  if (row >= int(children.size())) return {};
  return createIndex(row, 0, quintptr(children[size_t(row)]));
}

QModelIndex TOpenItemTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  return IndexOf(tree_.Node(NodeOf(child)).parent);
}

int TOpenItemTreeModel::rowCount(const QModelIndex& parent) const {
  // The two roots are reported without asking the tree, so a tree shown here has to hold them as
  // nodes 0 and 1.
  if (!parent.isValid()) return 2;
  // By Qt's convention children hang on the first column alone.
  if (parent.column() != 0) return 0;
  return int(tree_.Node(NodeOf(parent)).children.size());
}

int TOpenItemTreeModel::columnCount(const QModelIndex&) const {
  return 1;
}

// Gives the text and an icon with two pictures; Qt takes the second one by itself while the row is
// selected, so selecting needs no change in the tree.
QVariant TOpenItemTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const OpenItemNode& node = tree_.Node(NodeOf(index));
  if (role == Qt::DisplayRole) return node.text;
  if (role == Qt::DecorationRole) {
    QIcon icon(Picture(node.image));
    icon.addPixmap(Picture(node.selectedImage), QIcon::Selected);
    return icon;
  }
  return {};
}

}  // namespace receivables

// ---------------------------------------------------------------- the window

TOP_Form::TOP_Form(TOP_FormServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("OP_Form"));
  setWindowTitle(kCaption);
  setMinimumSize(kMinWidth, kMinHeight);
  resize(760, 600);
  // The toolbar comes first because later steps of the constructor, such as EnableRecordButtons
  // and SetToolbarMode, look up its actions.
  BuildToolbar();
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("WKPageControl1"));
  pages_->addTab(BuildBookingPage(), QStringLiteral("Buchen"));
  dunningPage_ = new TOPDunningPage(services_.Controll, pages_);
  historyPage_ = new TOPHistoryPage(services_.Controll, pages_);
  pages_->addTab(dunningPage_, QStringLiteral("Mahnen"));
  pages_->addTab(historyPage_, QStringLiteral("Historie"));
  dunningPage_->SetReadOnly(ReadOnly());
  historyPage_->SetReadOnly(ReadOnly());
  // Connected after the tabs are in, because adding the first tab already emits currentChanged and
  // PageChanged would run on a half-built window.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) { PageChanged(page); });
  setCentralWidget(pages_);
  ConnectRecordPanel();
  EnableRecordButtons();

  // With read-only rights the page "Mahnen" cannot be reached and the record panel takes no input;
  // browsing the tree and the history remain.
  if (ReadOnly()) {
    pages_->setTabVisible(1, false);
    recordPanel_->setEnabled(false);
  }
  treeView_->setStatusTip(ReadOnly() ? kTreeHintReadOnly : kTreeHint);
  // Until the first tree is built.
  actions_[Button::Beenden]->setEnabled(false);
  // SetBusy(false) at the end of the first RefreshOpenItems enables the tree and "Beenden" again.
  treeView_->setEnabled(false);
  OpenViews();
  // The service is a factory: it hands back the Prepare, Import and Close steps. None of them runs
  // here; FormActivate starts with Prepare. Each step may be absent and is tested before use.
  if (services_.Import) import_ = services_.Import();
  SetToolbarMode(1);
}

TOP_Form::~TOP_Form() {
  // Covers a window destroyed without a close event. closeEvent clears prepared_ before it calls
  // Close, so the import is closed once whichever way the window ends.
  if (prepared_ && import_.Close) import_.Close();
}

// Creates an action for each entry of kButtons and keeps it in actions_, where the rest of the
// window finds it. Which of them are visible is left to SetToolbarMode.
void TOP_Form::BuildToolbar() {
  toolbar_ = new QToolBar(QStringLiteral("Steuerung Betriebsdaten"), this);
  toolbar_->setObjectName(QStringLiteral("Steuerung Betriebsdaten"));
  toolbar_->setMovable(false);
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  addToolBar(Qt::BottomToolBarArea, toolbar_);
  for (const ButtonInfo& info : kButtons) {
    if (info.button == Button::Beenden) {
      // The spacer: the rest of the bar.
      auto* filler = new QWidget(toolbar_);
      filler->setObjectName(QStringLiteral("TBSpacer"));
      filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
      toolbar_->addWidget(filler);
    }
    QAction* action = toolbar_->addAction(QString::fromUtf8(info.caption));
    action->setObjectName(QString::fromLatin1(info.name));
    actions_[info.button] = action;
    if (NotYetThere(info.button)) action->setEnabled(false);
  }
  actions_[Button::Ausgabe]->setToolTip(QStringLiteral("OP - Listen drucken"));
  if (services_.PrintList) {
    actions_[Button::Ausgabe]->setEnabled(true);
    // "Ausgabe" has two handlers with opposite page tests: this one serves the lists ('H' on the
    // page "Historie", 'O' on "Buchen"), the one below the letters on "Mahnen". One click
    // therefore starts one print at most.
    connect(actions_[Button::Ausgabe], &QAction::triggered, this, [this] {
      // "Mahnen" prints its letters instead.
      if (pages_->currentIndex() != 1)
        services_.PrintList(this, pages_->currentIndex() == 2 ? u'H' : u'O');
    });
  }
  // Goes through close() so that closeEvent can refuse and can close the import.
  connect(actions_[Button::Beenden], &QAction::triggered, this, [this] { close(); });
  actions_[Button::DTAustausch]->setEnabled(false);
  connect(actions_[Button::DTAustausch], &QAction::triggered, this, [this] { TBDTAClick(); });
  connect(actions_[Button::Ausgabe], &QAction::triggered, this, [this] {
    if (pages_->currentIndex() == 1) PrintDunningLetters();
  });
}

QWidget* TOP_Form::BuildBookingPage() {
  auto* page = new QWidget(this);
  auto* pageLayout = new QVBoxLayout(page);
  auto* layout = new QHBoxLayout;
  pageLayout->addLayout(layout, 1);

  auto* left = new QVBoxLayout;
  auto* sortBox = new QGroupBox(QStringLiteral("Sortierung"), page);
  sortBox->setObjectName(QStringLiteral("RGSort"));
  auto* sortLayout = new QGridLayout(sortBox);
  sorts_ = new QButtonGroup(sortBox);
  // The button id is the sort number itself, so RGSortClick can use it without a table.
  for (int i = 0; i < receivables::kOpenItemSortCount; ++i) {
    auto* radio = new QRadioButton(receivables::SortCaption(i), sortBox);
    sorts_->addButton(radio, i);
    sortLayout->addWidget(radio, i, 0);
  }
  sorts_->button(0)->setChecked(true);
  // idClicked comes from a click by the user, not from setChecked. Checking the first radio above,
  // or one inside RGSortClick, thus starts no rebuild.
  connect(sorts_, &QButtonGroup::idClicked, this, [this](int id) { RGSortClick(id); });
  left->addWidget(sortBox);

  treeView_ = new QTreeView(page);
  treeView_->setObjectName(QStringLiteral("OPTreeView"));
  treeView_->setHeaderHidden(true);
  treeView_->setUniformRowHeights(true);
  // Long texts scroll rather than end in "...".
  treeView_->setTextElideMode(Qt::ElideNone);
  // With the column as wide as its longest text and not stretched to the view, the horizontal
  // scroll bar can reach the end of each text.
  treeView_->header()->setStretchLastSection(false);
  treeView_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  treeView_->setContextMenuPolicy(Qt::CustomContextMenu);
  model_ = new TOpenItemTreeModel(treeView_);
  treeView_->setModel(model_);
  // The selection model comes into being with setModel, so this connection has to follow it;
  // setting another model later would leave it on the old selection model.
  connect(treeView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { NodeChanged(model_->NodeOf(current)); });
  // Booking starts on items alone; on a root or group a double click just does what the tree does
  // by itself.
  connect(treeView_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    const int node = model_->NodeOf(index);
    if (!ReadOnly() && node >= 0 && model_->Tree().Node(node).kind == OpenItemNode::Kind::Item)
      TBBuchenClick();
  });
  connect(treeView_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu()->popup(treeView_->viewport()->mapToGlobal(at)); });
  // Two filters are needed because key presses arrive at the tree itself, mouse presses at its
  // viewport. eventFilter tells them apart by the watched object.
  treeView_->installEventFilter(this);
  treeView_->viewport()->installEventFilter(this);
  left->addWidget(treeView_, 1);
  // The payment panels below the tree, which scrolls, so that the record keeps its height.
  left->addWidget(BuildPaymentPanels(page));
  layout->addLayout(left, 1);
  layout->addWidget(BuildRecordPanel(page), 0);
  pageLayout->addWidget(BuildTotals(page));
  return page;
}

QWidget* TOP_Form::BuildTotals(QWidget* parent) {
  auto* box = new QGroupBox(parent);
  box->setObjectName(QStringLiteral("SummenPanel"));
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(6, 2, 6, 2);
  grid->setVerticalSpacing(1);
  const char* const columns[] = {"Anzahl", "Wert", "offen"};
  for (int c = 0; c < 3; ++c) {
    auto* header = new QLabel(QString::fromLatin1(columns[c]), box);
    header->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(header, 0, c + 1);
  }
  const char* const rows[] = {"Ausgangsrechnungen", "Eingangsrechnungen"};
  for (int r = 0; r < 2; ++r) {
    grid->addWidget(new QLabel(QString::fromLatin1(rows[r]), box), r + 1, 0);
    for (int c = 0; c < 3; ++c) {
      auto* value = new QLabel(box);
      value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      value->setFrameShape(QFrame::StyledPanel);
      // Row 0 is outgoing and row 1 incoming; columns 0 to 2 are count, gross and open amount.
      // ShowTotals and TotalText use the same indexes, so the order of the captions here is fixed.
      totals_[r][c] = value;
      grid->addWidget(value, r + 1, c + 1);
    }
  }
  grid->setColumnStretch(2, 1);
  grid->setColumnStretch(3, 1);
  return box;
}

// Creates the fields from kPanelFields, all read-only at first; SetToolbarMode later decides
// through SetPanelEditable whether they may be edited.
QWidget* TOP_Form::BuildRecordPanel(QWidget* parent) {
  auto* panel = new QGroupBox(parent);
  panel->setObjectName(QStringLiteral("RecordPanel"));
  recordPanel_ = panel;
  auto* grid = new QGridLayout(panel);
  directionLabel_ = new QLabel(panel);
  directionLabel_->setObjectName(QStringLiteral("DirectionLabel"));
  QFont bold = directionLabel_->font();
  bold.setBold(true);
  directionLabel_->setFont(bold);
  grid->setVerticalSpacing(2);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->addWidget(directionLabel_, 0, 0, 1, 3);
  for (const PanelField& f : kPanelFields) {
    auto* label = new QLabel(QString::fromUtf8(f.label), panel);
    auto* edit = new QLineEdit(panel);
    const QString name = QString::fromLatin1(f.name);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    fields_[name] = edit;
    // Kept because SetDirectionLabels renames it for debtors or creditors; the VAT label below is
    // kept because its colour changes with the VAT note.
    if (name == QLatin1String("Konto")) accountLabel_ = label;
    if (name == QLatin1String("Mwst1")) vatLabel_ = label;
    // Room for a date at least.
    if (f.half >= 0)
      edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("01.04.2026")) +
                            12);
    // Label and edit take grid columns 0 and 1 on the left, 2 and 3 on the right. A field of whole
    // width has its label in column 0 and its edit in column 1 over three columns.
    const int column = f.half == 1 ? 2 : 0;
    grid->addWidget(label, f.row, column);
    grid->addWidget(edit, f.row, column + 1, 1, f.half < 0 ? 3 : 1);
  }
  dta_ = new QCheckBox(QStringLiteral("Datenaustausch"), panel);
  dta_->setObjectName(QStringLiteral("DTA"));
  // Mouse and focus are both kept away, so the box shows the item's flag as ShowRecord set it and
  // cannot be toggled by the user.
  dta_->setAttribute(Qt::WA_TransparentForMouseEvents);
  dta_->setFocusPolicy(Qt::NoFocus);
  // Over the empty label column too: the field column is narrower than its text.
  grid->addWidget(dta_, kPanelRows - 1, 2, 1, 2, Qt::AlignRight);
  dunning_ = new QPushButton(QStringLiteral("&Mahnung"), panel);
  dunning_->setObjectName(QStringLiteral("SBMahnDaten"));
  dunning_->setToolTip(QStringLiteral("Mahndaten anzeigen!"));
  grid->addWidget(dunning_, 0, 3);
  // The dunning panel lies over the lower part of the record panel while it is shown.
  dunningPanel_ = new TOPDunningDataPanel(panel);
  dunningPanel_->setAutoFillBackground(true);
  dunningPanel_->setStyleSheet(
      QStringLiteral("#PanelMahnung { background-color: palette(window); border: 1px solid "
                     "palette(mid); padding-top: 14px; } #PanelMahnung::title { left: 6px; top: "
                     "2px; }"));
  dunningPanel_->hide();
  // The panel belongs to no layout, so each click fills it from the current item, gives it its
  // preferred size and puts it 6 pixels from the lower right corner. Doing so each time allows for
  // a record panel whose size has changed. raise() puts it above the fields it covers.
  connect(dunning_, &QPushButton::clicked, this, [this, panel] {
    dunningPanel_->ShowItem(item_ ? &*item_ : nullptr);
    dunningPanel_->resize(dunningPanel_->sizeHint());
    dunningPanel_->move(panel->width() - dunningPanel_->width() - 6,
                        panel->height() - dunningPanel_->height() - 6);
    dunningPanel_->show();
    dunningPanel_->raise();
  });
  vatNote_ = new QLabel(panel);
  vatNote_->setObjectName(QStringLiteral("MwStHinweis"));
  vatNote_->setWordWrap(true);
  vatNote_->setStyleSheet(QStringLiteral("color: navy"));
  vatNote_->hide();
  grid->addWidget(vatNote_, kPanelRows, 0, 1, 4);
  grid->setRowStretch(kPanelRows + 1, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  // Must stay behind the creation of the account label, the direction label and the dunning
  // button, all of which it changes.
  SetDirectionLabels(true);
  return panel;
}

// Sets up the four table accesses and the book that works on items and history. The chain of opens
// stops at the first failure, and a missing controller counts as one.
void TOP_Form::OpenViews() {
  op_ = std::make_unique<TVAccess>("OPAccess");
  op_->SetTableName("OP_Table");
  customers_ = std::make_unique<TVAccess>("DEBAccess");
  customers_->SetTableName("DEB_Table");
  suppliers_ = std::make_unique<TVAccess>("KREAccess");
  suppliers_->SetTableName("KRE_Table");
  oph_ = std::make_unique<TVAccess>("OPHAccess");
  oph_->SetTableName("OPH_Table");
  TForm_Controll* controll = services_.Controll;
  opened_ = controll && controll->OpenTable(kTableOp, *op_) &&
            controll->OpenTable(kTableCustomer, *customers_) &&
            controll->OpenTable(kTableSupplier, *suppliers_) &&
            controll->OpenTable(kTableOph, *oph_);
  book_ = std::make_unique<receivables::TOpenItemBook>(*op_, *oph_);
  // Nothing is closed here, as the window is still being constructed; FormShow sees the flag and
  // closes it.
  if (!opened_) closing_ = true;
}

// Asked anew on every call, so SetToolbarMode follows a change of rights. Without the service the
// window is writable.
bool TOP_Form::ReadOnly() const {
  return services_.ReadOnlyRights && services_.ReadOnlyRights();
}

QAction* TOP_Form::Action(Button button) const {
  auto it = actions_.find(button);
  return it == actions_.end() ? nullptr : it->second;
}

// Null for an unknown name, whereas ShowRecord's own lookup throws.
QLineEdit* TOP_Form::Field(const QString& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

QString TOP_Form::TotalText(bool incoming, int column) const {
  if (column < 0 || column > 2) return {};
  return totals_[incoming ? 1 : 0][column]->text();
}

// ---- Showing and the first activation

void TOP_Form::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Spontaneous events come from the window system, for instance on restoring a minimised window,
  // and must not start the window again. shown_ is set before FormShow so that a show event
  // arriving during its reminder finds the start already made.
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  FormShow();
  // The activation follows the showing, as it does for a window the opener brings up.
  QTimer::singleShot(0, this, [this] { FormActivate(); });
}

// Puts the window into its starting state: page "Buchen", outgoing direction, no marks, no panels
// open. If the tables could not be opened it does nothing but arrange the closing.
void TOP_Form::FormShow() {
  if (closing_) {
    CloseLater();
    return;
  }
  outgoing_ = true;
  marked_ = 0;
  HidePaymentPanels();
  dunningPanel_->hide();
  SetDirectionLabels(true);
  SetToolbarMode(1);
  pages_->setCurrentIndex(0);
  ShowReorgReminder();
}

void TOP_Form::ShowReorgReminder() {
  UserRegistry registry;
  // Without the program's key (a user who never ran the program) nothing is asked.
  if (registry.ValueNames().isEmpty()) return;
  // The stored value means "do not ask again" and counts as false when absent, so the reminder
  // appears until the user answers No. Yes stores nothing.
  if (registry.ReadBool(kReminderValue, false)) return;
  const MessageAnswer answer = CurrentMessageService().Ask(
      MessageKind::Question, kMessageCaption, kReminder, MessageButtons::YesNo, MessageAnswer::Yes);
  if (answer == MessageAnswer::No) {
    registry.WriteBool(kReminderValue, true);
    registry.Flush();
  }
}

void TOP_Form::FormActivate() {
  // Runs once, and not at all when the tables failed to open.
  if (activated_ || closing_) return;
  activated_ = true;
  // When Prepare fails, prepared_ stays false and the import's Close is not called. Without a
  // Prepare step the import counts as prepared, and Close still runs at the end.
  if (import_.Prepare && !import_.Prepare()) {
    closing_ = true;
    CloseLater();
    return;
  }
  prepared_ = true;
  RefreshOpenItems(true, true);
}

// Ignored during a refresh and for numbers without a sort order. Before the activation the choice
// is just remembered and the first build uses it; afterwards the tree is rebuilt without a new
// import.
void TOP_Form::RGSortClick(int sort) {
  if (busy_ || sort < 0 || sort >= receivables::kOpenItemSortCount) return;
  sort_ = sort;
  // Brings the radio buttons into line when the call did not come from a click on them.
  if (QAbstractButton* radio = sorts_->button(sort); radio && !radio->isChecked())
    radio->setChecked(true);
  if (activated_ && !closing_) RefreshOpenItems(false, true);
}

// ---- Import and tree build under the waiting window

void TOP_Form::SetBusy(bool busy) {
  busy_ = busy;
  pages_->setEnabled(!busy);
  // The tree needs its own call: the constructor disabled it explicitly, and enabling the pages
  // around it does not undo that.
  treeView_->setEnabled(!busy);
  // Also locks closing, since closeEvent refuses while this action is disabled.
  actions_[Button::Beenden]->setEnabled(!busy);
  setStatusTip(busy ? QStringLiteral("Bitte warten") : QString());
  setToolTip(busy ? QStringLiteral("Bitte warten") : QString());
}

// Runs the import and then the tree build, either of which can be left out by its flag, on the
// calling thread beneath a small window. A failed import skips the build and closes the main
// window afterwards.
void TOP_Form::RefreshOpenItems(bool import, bool list) {
  WaitCursor hourglass;
  SetBusy(true);
  auto* wait = new QDialog(this, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  wait->setObjectName(QStringLiteral("WaitWindow"));
  wait->setWindowTitle(QStringLiteral("Bitte warten..."));
  auto* layout = new QVBoxLayout(wait);
  waitText_ = new QLabel(QStringLiteral("Bitte haben Sie einen Moment Geduld..."), wait);
  waitText_->setMinimumWidth(260);
  waitProgress_ = new QProgressBar(wait);
  // An empty range makes the bar run without an end, as the amount of work is not known
  // beforehand.
  waitProgress_->setRange(0, 0);
  layout->addWidget(waitText_);
  layout->addWidget(waitProgress_);
  wait_ = wait;
  // Shown without exec(), which would block here and keep the work below from starting.
  wait->show();
  const auto stage = [this](const char* caption, const char* text) {
    wait_->setWindowTitle(QString::fromUtf8(caption));
    waitText_->setText(QString::fromUtf8(text));
    // Lets the waiting window paint while the work holds the thread. User input is left out, so no
    // click or key can start another action in the middle of a refresh.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  bool failed = false;
  if (import && import_.Import) {
    stage("Rechnungen importieren...", "Rechnungen werden importiert");
    failed = !import_.Import([this](int done) {
      waitProgress_->setFormat(QString::number(done));
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
  }
  if (!failed && list) {
    stage("Erstellen der OP-Liste...", "OP-Liste wird aktualisiert");
    BuildTree();
  }
  // The members point at the dialog and its children, so they are cleared before these are
  // deleted.
  wait_ = nullptr;
  waitText_ = nullptr;
  waitProgress_ = nullptr;
  delete wait;
  SetBusy(false);
  if (failed) {
    // Set before the close is queued: closeEvent then lets the window go, and RGSortClick starts
    // no further build in the meantime.
    closing_ = true;
    CloseLater();
  }
}

void TOP_Form::BuildTree() {
  const int keep = sort_;
  TVAccess& customers = *customers_;
  TVAccess& suppliers = *suppliers_;
  // The tree build calls this for an account's search key; kind "K" reads the suppliers, any other
  // kind the customers.
  const receivables::AddressKeyLookup keys = [&customers, &suppliers](const QString& kind,
                                                                      const QString& konto) {
    return receivables::AddressSearchKey(kind == QLatin1String("K") ? suppliers : customers, kind,
                                         konto);
  };
  OpenItemTree tree = OpenItemTree::Build(*op_, keep, keys, CurrentMessageService());
  // The record is cleared by hand because a model reset drops the current index without a
  // currentChanged signal. NodeChanged would not run, and the panel would go on showing an item of
  // the old tree.
  ShowRecord(nullptr);
  model_->SetTree(std::move(tree));
  // A new tree carries no marks.
  marked_ = 0;
  ShowMarkCount();
  // The reset has collapsed everything; opening the two roots shows the groups, which stay closed.
  treeView_->expand(model_->IndexOf(OpenItemTree::kOutgoingRoot));
  treeView_->expand(model_->IndexOf(OpenItemTree::kIncomingRoot));
  ShowTotals();
}

void TOP_Form::ShowTotals() {
  for (int r = 0; r < 2; ++r) {
    const receivables::DirectionTotals& t = model_->Tree().Totals(r == 1);
    totals_[r][0]->setText(QString::number(t.count));
    totals_[r][1]->setText(receivables::AmountText(t.gross));
    totals_[r][2]->setText(receivables::AmountText(t.open));
  }
}

// ---- Selecting a node

int TOP_Form::CurrentNode() const {
  return model_->NodeOf(treeView_->currentIndex());
}

// Making the index current fires currentChanged, so NodeChanged loads the record as it does for a
// click. A node outside the tree leaves the selection as it is.
void TOP_Form::SelectNode(int node) {
  const QModelIndex index = model_->IndexOf(node);
  if (!index.isValid()) return;
  treeView_->setCurrentIndex(index);
  treeView_->scrollTo(index);
}

// Follows each change of the current node: ends an edit, returns to browsing mode, then shows the
// item or an empty record. Clearing the old VAT note comes first, as the paths for groups and read
// errors set no new one.
void TOP_Form::NodeChanged(int node) {
  LeaveEditing();
  SetToolbarMode(1);
  ResetVatNote();
  const OpenItemTree& tree = model_->Tree();
  if (node < 0) {
    ShowRecord(nullptr);
    return;
  }
  const OpenItemNode& n = tree.Node(node);
  if (n.kind != OpenItemNode::Kind::Item) {
    ShowRecord(nullptr);
    // A group belongs to the direction of its branch.
    SetDirectionLabels(tree.Outgoing(node));
    EnableRecordButtons();
    return;
  }
  // The item is read again from the table by the position kept in the node, so the panel shows it
  // as stored now and not as it was when the tree was built. The position has to be set before
  // GetDirect uses it. A record that can no longer be read leaves an empty panel and a message.
  op_->SetPosition(n.position);
  const int16_t status = op_->GetDirect();
  if (status != st::kSuccess) {
    ShowRecord(nullptr);
    CurrentMessageService().Show(
        MessageKind::Error, kMessageCaption,
        QStringLiteral("Fehler! Der offene Posten konnte nicht gelesen werden (Status %1).")
            .arg(status));
    EnableRecordButtons();
    return;
  }
  const OpenItem item = receivables::OpenItemFromBuffer(*op_);
  SetDirectionLabels(item.EinAus == receivables::kOutgoing);
  ShowRecord(&item);
  const QString note = receivables::VatNote(item);
  if (!note.isEmpty()) {
    vatLabel_->setStyleSheet(QStringLiteral("color: navy"));
    vatNote_->setText(note);
    vatNote_->show();
  }
  // Comes after ShowRecord, because the buttons depend on the item that was kept there.
  EnableRecordButtons();
}

// Fills the panel, or empties it for null, and keeps a copy in item_, so the caller's item may be
// a local one. The discount value is computed here: 2 percent on a gross of 1190.00 gives 23.80,
// and a rate or gross of 0 gives 0.
void TOP_Form::ShowRecord(const OpenItem* item) {
  if (!item) {
    item_.reset();
    for (auto& [name, edit] : fields_) edit->clear();
    dta_->setChecked(false);
    dunningPanel_->ShowItem(nullptr);
    return;
  }
  item_ = *item;
  const auto set = [this](const char* name, const QString& text) {
    fields_.at(QString::fromLatin1(name))->setText(text);
  };
  set("Konto", item->Konto);
  set("Name", item->Name);
  set("Belegdatum", DateField(item->Belegdatum));
  set("BelegNr", item->BelegNr);
  set("Buchtext", item->Buchtext);
  set("Buchtext2", item->Buchtext2);
  set("KommNr", item->KommNr);
  set("Faellig", QString::number(item->Faellig));
  set("Zieldatum", DateField(item->Zieldatum));
  set("ZlGerWartet", DateField(item->ZlGerWartet));
  set("SkontoDatum", DateField(item->SkontoDatum));
  set("SkontoProz", QString::number(item->SkontoProz));
  // The discount on the whole gross, whatever was paid.
  const double discount =
      item->SkontoProz != 0 && item->Brutto[0] != 0 ? item->SkontoProz * item->Brutto[0] / 100 : 0;
  set("SkontoWert", receivables::AmountText(discount));
  set("Brutto1", receivables::AmountText(item->Brutto[0]));
  set("Mwst1", Percent(item->MwSt[0]));
  set("Steuer1", receivables::AmountText(item->Steuer[0]));
  set("Netto1", receivables::AmountText(item->Netto[0]));
  set("Nochoffen", receivables::AmountText(item->Nochoffen));
  set("Bezahlt", receivables::AmountText(item->Bezahlt));
  set("BezahltSkonto", receivables::AmountText(item->BezahltSkonto));
  set("Mahnstufe", QString::number(item->Mahnstufe));
  set("Mahndate1", DateField(item->Mahndate[0]));
  set("Mahndate2", DateField(item->Mahndate[1]));
  set("Mahndate3", DateField(item->Mahndate[2]));
  dta_->setChecked(item->DTA);
  dunningPanel_->ShowItem(item);
}

void TOP_Form::SetDirectionLabels(bool outgoing) {
  // Also steers the pop-up menu's search: outgoing offers customers, incoming suppliers.
  outgoing_ = outgoing;
  accountLabel_->setText(outgoing ? QStringLiteral("Deb.-Konto:") : QStringLiteral("Kre.-Konto:"));
  directionLabel_->setText(outgoing ? QStringLiteral("Ausgangsrechnung")
                                    : QStringLiteral("Eingangsrechnung"));
  // The dunning panel is offered for outgoing items alone.
  dunning_->setVisible(outgoing);
  ShowMarkCount();
}

void TOP_Form::EnableRecordButtons() {
  // The record's buttons ("Ändern", "Löschen", "Buchen") need an item with an account.
  const bool withAccount = item_ && !item_->Konto.isEmpty();
  // This sets whether the buttons can be used, while SetToolbarMode sets whether they are seen;
  // the two do not affect each other.
  for (Button b : {Button::Aendern, Button::Loeschen, Button::Buchen})
    actions_[b]->setEnabled(withAccount && !NotYetThere(b));
}

void TOP_Form::ResetVatNote() {
  vatLabel_->setStyleSheet(QString());
  vatNote_->hide();
  vatNote_->clear();
}

// ---- The toolbar

std::vector<Button> TOP_Form::ModeButtons(int mode) {
  // Mode 1 is browsing, 2 and 4 offer saving or discarding, 3 asks to confirm a deletion, 5 allows
  // discarding alone. PageChanged uses 6 for "Historie" and 8 for "Mahnen". Any other number gives
  // an empty list, which SetToolbarMode takes as "unknown".
  switch (mode) {
    case 1:
      return {Button::Count,   Button::Aendern,  Button::Buchen, Button::NeuAnlegen,
              Button::Ausgabe, Button::Loeschen, Button::Beenden};
    case 2:
    case 4:
      return {Button::Count, Button::Speichern, Button::NichtSpeichern, Button::Beenden};
    case 3:
      return {Button::Count, Button::LoeschenConfirm, Button::NichtLoeschen, Button::Beenden};
    case 5:
      return {Button::Count, Button::NichtSpeichern, Button::Beenden};
    case 6:
    case 8:
      return {Button::Ausgabe, Button::Beenden};
    default:
      return {};
  }
}

void TOP_Form::SetToolbarMode(int mode) {
  // 99 repeats the last mode set, which resizeEvent uses. An unknown mode such as 7 returns below
  // before anything is stored, so it can neither empty the bar nor become the mode repeated.
  if (mode == 99) mode = lastMode_;
  const std::vector<Button> visible = ModeButtons(mode);
  if (visible.empty()) return;
  mode_ = mode;
  lastMode_ = mode;
  const bool readOnly = ReadOnly();
  for (const auto& [button, action] : actions_) {
    bool show = std::find(visible.begin(), visible.end(), button) != visible.end();
    // The payment run's button is no part of the modes; it shows while the items are browsed.
    if (button == Button::DTAustausch) show = mode == 1;
    // Stands last so that it overrides both the mode and the rule for "DTAustausch": with
    // read-only rights just the counter and "Beenden" are visible.
    if (readOnly) show = button == Button::Count || button == Button::Beenden;
    action->setVisible(show);
  }
  actions_[Button::Count]->setEnabled(!readOnly);
  // Fields can be edited in the two saving modes and never with read-only rights; every other mode
  // locks them again.
  SetPanelEditable(!readOnly && (mode == 2 || mode == 4));
}

void TOP_Form::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The filler follows the bar by itself; the mode is shown again as it was.
  SetToolbarMode(99);
}

// Switches toolbar mode, print hint and the state of "Ausgabe" to the new page. Dunning and
// history are read again on each visit, so changes made on the other pages show up.
void TOP_Form::PageChanged(int page) {
  QAction* output = actions_[Button::Ausgabe];
  // "Mahnen" prints its letters; the other pages their list when the program hands one in.
  output->setEnabled(page == 1 || bool(services_.PrintList));
  if (page == 1) {
    SetToolbarMode(8);
    output->setToolTip(QStringLiteral("Mahnungen drucken"));
    dunningPage_->Refresh();
  } else if (page == 2) {
    SetToolbarMode(6);
    output->setToolTip(QStringLiteral("Historie drucken"));
    historyPage_->Refresh();
  } else {
    SetToolbarMode(1);
    output->setToolTip(QStringLiteral("OP - Listen drucken"));
  }
}

void TOP_Form::PrintDunningLetters() {
  // Works on a copy, which is then moved into the print window; services_ keeps its own for the
  // next run. The controller is taken from this window, whatever the copy held.
  TMahnPrintServices services = services_.DunningPrint;
  services.Controll = services_.Controll;
  TMahnPrint window(std::move(services), this);
  window.SelectSort(0);
  // A service may run the window in place of the modal exec(). Either way the dunning page is read
  // again afterwards, however the print window was left.
  if (services_.ShowDunningPrint)
    services_.ShowDunningPrint(window);
  else
    window.exec();
  dunningPage_->Refresh();
}

// ---- Keys, pop-up menu and searches

bool TOP_Form::eventFilter(QObject* watched, QEvent* event) {
  // Not consumed: the tree still gets the key afterwards, so arrow keys go on moving the
  // selection.
  if (watched == treeView_ && event->type() == QEvent::KeyPress)
    TreeKey(static_cast<QKeyEvent*>(event));
  if (watched == directionLabel_ && event->type() == QEvent::MouseButtonPress) LabelEinAusClick();
  if (watched == treeView_->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Shift with the left button marks an item for the payment run. The press is consumed, even on
    // empty space, so the tree does not handle it as well; that is why the node is selected by
    // hand first.
    if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ShiftModifier)) {
      const int node = model_->NodeOf(treeView_->indexAt(mouse->position().toPoint()));
      if (node >= 0) {
        SelectNode(node);
        MarkClick(node);
      }
      return true;
    }
  }
  if (watched == Field(QStringLiteral("Konto")) && event->type() == QEvent::KeyPress)
    KontoKeyDown(static_cast<QKeyEvent*>(event));
  if (watched == Field(QStringLiteral("KommNr")) && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2)
    SearchProject();
  return QMainWindow::eventFilter(watched, event);
}

void TOP_Form::TreeKey(QKeyEvent* event) {
  // Any key removes the VAT note. The filter runs before the tree moves, so when an arrow key
  // leads to an item with a note, NodeChanged shows that one afterwards.
  ResetVatNote();
  if (event->key() != Qt::Key_F12) return;
  // Without a controller the text names the invoice journal, the same as with the setting off.
  const bool book = services_.Controll && services_.Controll->Firm().Settings.mitREBuch;
  QString text = book ? QStringLiteral("Offene Posten - Import aus Rechnungsbuch")
                      : QStringLiteral("Offene Posten - Import aus Rechnungsjournal");
  if (ReadOnly()) text += QStringLiteral("\nSchreibgeschützter Modus.");
  CurrentMessageService().Show(MessageKind::Information, kMessageCaption, text);
}

// Filled anew for each use, because the captions depend on the direction shown and on whether a
// payment run list exists. clear() deletes the old actions together with their connections, so
// none fires twice.
QMenu* TOP_Form::PopupMenu() {
  if (!popup_) popup_ = new QMenu(this);
  popup_->clear();
  connect(popup_->addAction(QStringLiteral("Baumansicht schließen")), &QAction::triggered, this,
          [this] { ExpandAll(false); });
  connect(popup_->addAction(QStringLiteral("Baumansicht öffnen")), &QAction::triggered, this,
          [this] { ExpandAll(true); });
  QAction* account = popup_->addAction(outgoing_ ? QStringLiteral("Kunde suchen")
                                                 : QStringLiteral("Lieferant suchen"));
  account->setEnabled(bool(services_.ChooseAddress));
  connect(account, &QAction::triggered, this, [this] { FindAccountNode(); });
  connect(popup_->addAction(QStringLiteral("Belegnummer suchen")), &QAction::triggered, this,
          [this] { FindDocumentNode(); });
  QAction* due = popup_->addAction(runList_.isEmpty() ? QStringLiteral("DTA fälligen OP´s makieren")
                                                      : QStringLiteral("DTA zurücksetzen"));
  due->setEnabled(!ReadOnly());
  connect(due, &QAction::triggered, this, [this] { MarkDueItems(); });
  return popup_;
}

void TOP_Form::ExpandAll(bool open) {
  if (open)
    treeView_->expandAll();
  else
    treeView_->collapseAll();
}

void TOP_Form::FindAccountNode() {
  if (!services_.ChooseAddress || busy_) return;
  const bool customers = outgoing_;
  // The chooser works on the table access itself; the account is then read from the record it
  // leaves there.
  TVAccess& target = customers ? *customers_ : *suppliers_;
  if (!services_.ChooseAddress(this, customers ? 'D' : 'K', target, QString())) return;
  const QString konto = QString::fromStdString(target.FieldText("Konto")).trimmed();
  if (konto.isEmpty()) return;
  // The blank after the number ends the account, so a search for 700 does not stop at a text
  // beginning with 7001. Without a match the selection stays and no message appears.
  const int node = model_->Tree().FindText(konto + u' ');
  if (node >= 0) SelectNode(node);
}

void TOP_Form::FindDocumentNode() {
  if (busy_) return;
  const QString caption = QStringLiteral("Belegnummernsuche");
  const QString prompt = QStringLiteral("Belegnummer eingeben");
  std::optional<QString> input;
  // An input service takes the place of the dialog; in both cases an empty optional means that the
  // user cancelled.
  if (services_.InputText) {
    input = services_.InputText(this, caption, prompt);
  } else {
    bool ok = false;
    const QString text = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, {}, &ok);
    if (ok) input = text;
  }
  // Nothing typed would find the first node of all.
  if (!input || input->trimmed().isEmpty()) return;
  const int node = model_->Tree().FindText(input->trimmed());
  if (node < 0) {
    CurrentMessageService().Show(
        MessageKind::Information, kMessageCaption,
        QStringLiteral("Belegnummer: ") + *input + QStringLiteral(" nicht gefunden!"));
    return;
  }
  const QModelIndex index = model_->IndexOf(node);
  // Making the node current loads its record through NodeChanged. Expanding it and scrolling it to
  // the top leaves room for its children below.
  treeView_->setCurrentIndex(index);
  treeView_->expand(index);
  treeView_->scrollTo(index, QAbstractItemView::PositionAtTop);
}

// ---- Closing

void TOP_Form::CloseLater() {
  // Queued so that the show event or refresh now running can return before the window closes. If
  // the window is destroyed first, the timer goes with it.
  QTimer::singleShot(0, this, [this] { close(); });
}

void TOP_Form::closeEvent(QCloseEvent* event) {
  // Not while "Beenden" is disabled (before the first tree, while an import or a build runs),
  // unless the window gave up after an error.
  if (!actions_[Button::Beenden]->isEnabled() && !closing_) {
    event->ignore();
    return;
  }
  if (prepared_ && import_.Close) {
    // Cleared before the call, so neither a second close event nor the destructor closes the
    // import again.
    prepared_ = false;
    import_.Close();
  }
  QMainWindow::closeEvent(event);
}
