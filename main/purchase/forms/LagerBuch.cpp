/*
 * Runs stock booking in one window with two pages: the materials with their stores, and the count
 * list of the stock records. The tables open on first show, and until then ready_ holds back page
 * changes, typed searches and filter lists. Choosing a material puts mat_ on its record, refills
 * the store grid and puts lag_ on the chosen store; the entry fields start from these records.
 * eventFilter passes Return to the ReturnIn methods, which hand the figures to booking_ and then
 * reload the display. While loading_ is true, the grids' signals are ignored, so refilling them
 * books nothing. Long runs are enclosed by BeginLongRun and EndLongRun.
 */
#include "purchase/forms/LagerBuch.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSet>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Controll.h"
#include "DurationEstimate.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "TableIds.h"
#include "btrieve_api.h"
#include "purchase/core/OrderTables.h"
#include "purchase/forms/LipSuche.h"

namespace {

namespace st = btrieve::status;

// Display text with two decimals and German grouping, 1234.5 as "1.234,50". The filters compare
// these texts, so a change of format also changes what counts as equal.
QString Money(double value) {
  return QLocale(QLocale::German, QLocale::Germany).toString(value, 'f', 2);
}

// An entry field's text: no thousands separators, so that it reads back as typed.
QString EntryText(double value) {
  QLocale locale(QLocale::German, QLocale::Germany);
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'f', 2);
}

QTableWidget* Grid(const QStringList& headers, QWidget* parent) {
  auto* grid = new QTableWidget(0, int(headers.size()), parent);
  grid->setHorizontalHeaderLabels(headers);
  grid->verticalHeader()->hide();
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->horizontalHeader()->setStretchLastSection(true);
  return grid;
}

// The item gets no editable flag, so it stays read-only even in the count grid, whose edit
// triggers are switched on.
QTableWidgetItem* Cell(const QString& text, bool number = false) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// The count list's columns; only "Neuer Bestand" can be edited.
const QStringList kCountHeads{QStringLiteral("Mat.Nr."),
                              QStringLiteral("Suchbegriff"),
                              QStringLiteral("Lagernr."),
                              QStringLiteral("Lagermenge"),
                              QStringLiteral("Bestand (Inventuranlage)"),
                              QStringLiteral("Neuer Bestand")};
// Index of "Neuer Bestand" in kCountHeads and in the list CountCells returns; the three must keep
// the same order.
constexpr int kCountColumn = 5;
const QStringList kMaterialHeads{QStringLiteral("M_Konto"), QStringLiteral("Gruppe"),
                                 QStringLiteral("W.Grp."), QStringLiteral("AWS%")};
// In both filtered grids the columns hold numbers from the fourth on ("Lagermenge", "AWS%"), and
// their filter values are sorted as such.
constexpr int kFirstNumberColumn = 3;

// A click on a head opens its filter; it selects no column, and only a filter makes a head bold.
void MakeFilterHeads(QTableWidget* grid) {
  grid->horizontalHeader()->setSectionsClickable(true);
  grid->horizontalHeader()->setHighlightSections(false);
  grid->horizontalHeader()->disconnect(SIGNAL(sectionPressed(int)), grid, SLOT(selectColumn(int)));
}

QLineEdit* Entry(const QString& hint, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setToolTip(hint);
  edit->setMaximumWidth(90);
  return edit;
}

}  // namespace

TLagerBuchForm::TLagerBuchForm(TLagerBuchServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("LagerBuchForm"));
  setWindowTitle(kCaption);
  // Closing frees the window, so it has to be created with new and not touched after it closes.
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumSize(695, 465);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  infoPanels_ = BuildInfoPanels();
  layout->addWidget(infoPanels_);

  auto* searchBar = new QHBoxLayout;
  searchBar->addWidget(new QLabel(QStringLiteral("Materialnummer suchen:"), central));
  search_ = new QLineEdit(central);
  search_->setToolTip(QStringLiteral("Return = Anwahl Materialtabelle"));
  searchBar->addWidget(search_);
  auto* find = new QToolButton(central);
  find->setText(QStringLiteral("Suchen"));
  find->setToolTip(QStringLiteral("Klick = erweiterte Suche!"));
  // Calling an empty std::function throws, so the button works just when a chooser was handed in.
  find->setEnabled(bool(services_.ChooseMaterial));
  searchBar->addWidget(find);
  auto* orderSearch = new QToolButton(central);
  orderSearch->setText(QStringLiteral("Bestellnr. suchen"));
  orderSearch->setToolTip(QStringLiteral("Klick = erweiterte Suche!"));
  searchBar->addWidget(orderSearch);
  searchBar->addStretch();
  layout->addLayout(searchBar);

  pages_ = new QTabWidget(central);
  pages_->setTabPosition(QTabWidget::South);
  auto* splitter = new QSplitter(pages_);
  matGrid_ = Grid(kMaterialHeads, splitter);
  matGrid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  MakeFilterHeads(matGrid_);
  matGrid_->setToolTip(QStringLiteral(
      "Gruppenänderung AWS = Makieren der Materialien durch  Shift/STRG + Klick\rRETURN / "
      "Doppelklick = AWS eingeben!\rF2 = Material suchen\rF3 = Bestellnummer suchen\rAlt+F2 = "
      "Mat.-nummer suchen"));
  lagGrid_ =
      Grid({QStringLiteral("Lagernr."), QStringLiteral("Menge"), QStringLiteral("Zugang"),
            QStringLiteral("Abgang"), QStringLiteral("Inv.Preis"), QStringLiteral("Bestandswert")},
           splitter);
  lagGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
  lagGrid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  splitter->addWidget(matGrid_);
  splitter->addWidget(lagGrid_);
  // The tab index is cast to Page in the signal handler, so the order of the tabs has to match the
  // values of that enum.
  pages_->addTab(splitter, QStringLiteral("Material/Lager"));
  countGrid_ = Grid(kCountHeads, pages_);
  MakeFilterHeads(countGrid_);
  // Single cells instead of rows, because the last column is edited in place.
  countGrid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  countGrid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
  countGrid_->setToolTip(QStringLiteral(
      "F2 = Material suchen,\rF3 = Bestellnummer suchen,\rAlt+F2 = Mat.-nummer suchen,\rSTRG + "
      "Entf = Lager löschen!"));
  pages_->addTab(countGrid_, QStringLiteral("Zählliste"));
  layout->addWidget(pages_, 1);
  bookingPanel_ = BuildBookingPanel();
  layout->addWidget(bookingPanel_);
  setCentralWidget(central);
  BuildToolbar();

  // eventFilter compares against exactly these widgets; a new entry field that should react to
  // Return has to be added here too. The list stands after the panels are built, as the fields are
  // created there.
  for (QWidget* w : {static_cast<QWidget*>(matGrid_), static_cast<QWidget*>(lagGrid_),
                     static_cast<QWidget*>(countGrid_), static_cast<QWidget*>(search_),
                     static_cast<QWidget*>(receipt_), static_cast<QWidget*>(issue_),
                     static_cast<QWidget*>(available_), static_cast<QWidget*>(writeDown_),
                     static_cast<QWidget*>(newPrice_)})
    w->installEventFilter(this);

  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) { SetPage(Page(page)); });
  connect(matGrid_, &QTableWidget::currentCellChanged, this, [this] {
    if (!loading_) MaterialChanged();
  });
  // A click in the grid withdraws any entry that was opened, since the fields belong to the row
  // chosen before. A click on the number itself also takes part in the transfer or recalculation.
  connect(matGrid_, &QTableWidget::cellClicked, this, [this](int, int column) {
    EnableBookingFields(false);
    if (column == 0) ClickMaterialNumber();
  });
  connect(matGrid_, &QTableWidget::cellDoubleClicked, this, [this] { OpenWriteDown(); });
  connect(lagGrid_, &QTableWidget::currentCellChanged, this, [this] {
    if (!loading_) ShowStoreInfo();
  });
  connect(lagGrid_, &QTableWidget::cellClicked, this, [this](int, int column) {
    EnableBookingFields(false);
    const char* hints[] = {"", "RETURN / Doppelklick = verfügbar eingeben",
                           "RETURN / Doppelklick = Zugang eingeben",
                           "RETURN / Doppelklick = Abgang eingeben"};
    // The range check comes first, because hints has entries just for the columns 0 to 3 and the
    // grid has six columns.
    lagGrid_->setToolTip(column >= 1 && column <= 3 ? QString::fromUtf8(hints[column]) : QString());
    if (column == kColLagerNr) ClickStoreNumber();
  });
  connect(lagGrid_, &QTableWidget::cellDoubleClicked, this,
          [this](int, int column) { OpenStockColumn(column); });
  // The information panels follow the count list's row.
  connect(countGrid_, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (!loading_) ShowCountRow(row);
  });
  for (QTableWidget* grid : {matGrid_, countGrid_})
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, grid](int column) { ShowFilterList(grid, column); });
  // Fires for changes made in code as well as typed ones, hence the loading_ test. A typed "12,5"
  // is turned into 12.5; text that is no number is not booked.
  connect(countGrid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (loading_ || item->column() != kCountColumn) return;
    bool ok = false;
    const double counted = QString(item->text()).replace(u',', u'.').toDouble(&ok);
    if (ok) EnterCount(item->row(), counted);
  });
  // textEdited reports typing but not setText, so the list follows the search with each key the
  // user presses.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (ready_) Position(text);
  });
  connect(find, &QToolButton::clicked, this, [this] {
    const QString article = services_.ChooseMaterial(this);
    if (!article.trimmed().isEmpty()) Position(article.trimmed());
  });
  connect(orderSearch, &QToolButton::clicked, this, [this] { SearchOrderNumber(); });
  // Leaving the field with a quantity in it books like Return. Return itself is consumed by
  // eventFilter and does not get here; a zero or a disabled field books nothing.
  connect(issue_, &QLineEdit::editingFinished, this, [this] {
    if (issue_->isEnabled() && Number(issue_) != 0) ReturnInIssue();
  });
  // Switching the price transfer on preselects "VK"; switching it off clears both dependent boxes
  // and hides them.
  connect(cbPrice_, &QCheckBox::toggled, this, [this](bool on) {
    cbDiscount_->setVisible(on);
    cbList_->setVisible(on);
    cbDiscount_->setChecked(false);
    cbList_->setChecked(on);
  });
  // The two boxes exclude each other. They listen to clicked, which setChecked does not send, so
  // setting the partner does not bounce back.
  connect(cbDiscount_, &QCheckBox::clicked, this, [this](bool on) {
    cbList_->setChecked(!on);
    receipt_->setFocus();
  });
  connect(cbList_, &QCheckBox::clicked, this, [this](bool on) {
    cbDiscount_->setChecked(!on);
    receipt_->setFocus();
  });
  connect(transfer_, &QToolButton::clicked, this, [this] { TransferClick(); });

  estimateTimer_ = new QTimer(this);
  // The timer fires while Progress lets events through, and reads the counters that Progress
  // stored last.
  connect(estimateTimer_, &QTimer::timeout, this, [this] {
    ShowEstimatedDuration(runDone_, runTotal_, estimateTimer_, runStart_, waitDuration_);
  });

  ShowReceiptFields(false);
  EnableBookingFields(false);
}

TLagerBuchForm::~TLagerBuchForm() {
  // The wait window has no parent, so Qt does not free it together with this window.
  delete wait_;
}

QWidget* TLagerBuchForm::BuildInfoPanels() {
  auto* panels = new QWidget(this);
  auto* row = new QHBoxLayout(panels);
  row->setContentsMargins(0, 0, 0, 0);
  // Builds one titled box and collects its value labels in caption order. That order is the
  // contract with ShowMaterialInfo and ShowStoreFields, which fill the labels by index.
  const auto panel = [&](const QString& title, const QStringList& captions, QList<QLabel*>& into) {
    auto* box = new QGroupBox(title, panels);
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
      // Seven captions to a column, caption and value side by side: index 8, "Gruppe:", goes to
      // row 1, columns 2 and 3.
      grid->addWidget(new QLabel(captions[i], box), i % 7, (i / 7) * 2);
      auto* value = new QLabel(box);
      value->setMinimumWidth(110);
      value->setTextInteractionFlags(Qt::TextSelectableByMouse);
      grid->addWidget(value, i % 7, (i / 7) * 2 + 1);
      into << value;
    }
    row->addWidget(box);
  };
  panel(QStringLiteral("Material"),
        {QStringLiteral("Nr./Such:"), QStringLiteral("Bez. 1:"), QStringLiteral("Bez. 2:"),
         QStringLiteral("Hauptlager:"), QStringLiteral("Bestell.Nr.:"),
         QStringLiteral("Lieferant:"), QStringLiteral("Warengr.:"), QStringLiteral("Rabattgr.:"),
         QStringLiteral("Gruppe:"), QStringLiteral("EK:"), QStringLiteral("VK:"),
         QStringLiteral("EK ø:"), QStringLiteral("ges. Lager:")},
        materialLabels_);
  panel(QStringLiteral("Lager"),
        {QStringLiteral("Name:"), QStringLiteral("Ort:"), QStringLiteral("letzter Zug.:"),
         QStringLiteral("letzter Abg.:"), QStringLiteral("min. :"), QStringLiteral("max.:"),
         QStringLiteral("Melde:"), QStringLiteral("reserviert:"), QStringLiteral("verfügbar:"),
         QStringLiteral("Rückstand:")},
        storeLabels_);
  return panels;
}

QWidget* TLagerBuchForm::BuildBookingPanel() {
  auto* panel = new QWidget(this);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  transfer_ = new QToolButton(panel);
  transfer_->setText(QStringLiteral("..."));
  transfer_->setEnabled(false);
  row->addWidget(transfer_);
  const auto add = [&](const QString& caption, QLineEdit* edit) {
    auto* label = new QLabel(caption, panel);
    label->setBuddy(edit);
    row->addWidget(label);
    row->addWidget(edit);
    return label;
  };
  writeDown_ = Entry(QStringLiteral("RETURN = AWS übernehmen!"), panel);
  available_ = Entry(QStringLiteral("RETURN = \"verfügbar\" übernehmen!"), panel);
  receipt_ = Entry(QStringLiteral("RETURN = Zugang übernehmen!"), panel);
  issue_ = Entry(QStringLiteral("RETURN = Abgang übernehmen!"), panel);
  newPrice_ = Entry(QStringLiteral("RETURN = buchen!"), panel);
  add(QStringLiteral("AWS %"), writeDown_);
  add(QStringLiteral("verfügbar"), available_);
  add(QStringLiteral("Zugang"), receipt_);
  add(QStringLiteral("Abgang"), issue_);
  newPriceLabel_ = add(QStringLiteral("neuer EK"), newPrice_);
  cbPrice_ = new QCheckBox(QStringLiteral("EK"), panel);
  cbPrice_->setToolTip(QStringLiteral("Neuen EK in Material übernehmen?!"));
  cbPrice_->setChecked(true);
  cbDiscount_ = new QCheckBox(QStringLiteral("Rab"), panel);
  cbDiscount_->setToolTip(QStringLiteral("Rabatt1 neu berechnen?"));
  cbList_ = new QCheckBox(QStringLiteral("VK"), panel);
  cbList_->setToolTip(QStringLiteral("VK neu berechnen?"));
  // Matches what the toggled handler sets for a checked "EK" box; that handler is connected later
  // and does not run for these starting values.
  cbList_->setChecked(true);
  row->addWidget(cbPrice_);
  row->addWidget(cbDiscount_);
  row->addWidget(cbList_);
  row->addStretch();
  return panel;
}

void TLagerBuchForm::BuildToolbar() {
  auto* bar = new QToolBar(QStringLiteral("Steuerung"), this);
  toolbar_ = bar;
  bar->setObjectName(QStringLiteral("Steuerung"));
  bar->setMovable(false);
  addToolBar(Qt::BottomToolBarArea, bar);
  printAction_ = bar->addAction(QStringLiteral("&Ausgabe"));
  printAction_->setToolTip(QStringLiteral("Listen drucken"));
  printAction_->setEnabled(bool(services_.ShowStockList));
  bookAction_ = bar->addAction(QStringLiteral("&Verbuchen"));
  bookAction_->setToolTip(QStringLiteral("Neuer Bestand der aktuelle Tabelle verbuchen!"));
  inventoryAction_ = bar->addAction(QStringLiteral("Inventur anlegen"));
  auto* spacer = new QWidget(bar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  bar->addWidget(spacer);
  QAction* quit = bar->addAction(QStringLiteral("Be&enden"));
  quit->setToolTip(QStringLiteral("Lagerbuchung beenden!"));
  connect(quit, &QAction::triggered, this, &QWidget::close);
  connect(printAction_, &QAction::triggered, this, [this] { services_.ShowStockList(this); });
  connect(bookAction_, &QAction::triggered, this, [this] { BookCounts(); });
  connect(inventoryAction_, &QAction::triggered, this, [this] { CreateInventory(); });
}

// Opens the four views and creates booking_ only when every one of them is open. False leaves
// booking_ unset, and ready_ stays false in showEvent.
bool TLagerBuchForm::OpenTables() {
  TForm_Controll& controll = *services_.Controll;
  mat_.SetTableName("MAT_Table");
  // A second view on the material table with a position of its own, so that CountCells can look up
  // articles without moving mat_.
  matTmp_.SetTableName("MAT_Table");
  lag_.SetTableName("LAG_Table");
  lip_.SetTableName("LIP_Table");
  if (!controll.OpenTable(kTableMaterial, mat_) || !controll.OpenTable(kTableMaterial, matTmp_) ||
      !controll.OpenTable(kTableStock, lag_) || !controll.OpenTable(kTableSupplierPrice, lip_))
    return false;
  // The booking works on this window's own views and may move them, so records have to be read
  // again after each booking.
  booking_.emplace(purchase::TStockViews{mat_, lag_, lip_}, controll.Messages(),
                   !controll.Firm().Settings.MitLip);
  return true;
}

void TLagerBuchForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Runs once per opening; later show events find ready_ set. If opening the tables failed, the
  // next show tries again.
  if (ready_ || !services_.Controll) return;
  if (!OpenTables()) return;
  ready_ = true;
  SetPage(kMaterialPage);
}

void TLagerBuchForm::closeEvent(QCloseEvent* event) {
  // Closes all four views, including those left open when OpenTables stopped half way.
  for (TVAccess* view : {&mat_, &matTmp_, &lag_, &lip_}) view->Close();
  ready_ = false;
  QMainWindow::closeEvent(event);
}

// Empty when no row is current, which callers treat as no material. The text comes from the grid,
// not from mat_, so it holds wherever mat_ stands.
QString TLagerBuchForm::CurrentMaterial() const {
  const int row = matGrid_->currentRow();
  return row < 0 ? QString() : matGrid_->item(row, 0)->text();
}

QString TLagerBuchForm::CurrentStore() const {
  const int row = lagGrid_->currentRow();
  return row < 0 ? QString() : lagGrid_->item(row, kColLagerNr)->text();
}

// Reads "1234,50" as 1234.5, and empty or unreadable text as 0. A grouped "1.234,50" would turn
// into "1.234.50" and also give 0, which is why the fields are filled through EntryText.
double TLagerBuchForm::Number(const QLineEdit* field) const {
  return QString(field->text()).replace(u',', u'.').toDouble();
}

// Mode 2 is the count list and shows the booking and inventory actions; any other mode hides them.
// The booking action is usable just while countPending_ says that counts are waiting.
void TLagerBuchForm::SetToolbarMode(int mode) {
  bookAction_->setVisible(mode == 2);
  inventoryAction_->setVisible(mode == 2);
  bookAction_->setEnabled(countPending_);
}

void TLagerBuchForm::EnableBookingFields(bool on) {
  for (QWidget* w : {static_cast<QWidget*>(writeDown_), static_cast<QWidget*>(available_),
                     static_cast<QWidget*>(receipt_), static_cast<QWidget*>(issue_),
                     static_cast<QWidget*>(newPrice_), static_cast<QWidget*>(cbPrice_),
                     static_cast<QWidget*>(cbDiscount_), static_cast<QWidget*>(cbList_)})
    w->setEnabled(on);
}

void TLagerBuchForm::ShowReceiptFields(bool on) {
  newPrice_->setVisible(on);
  newPriceLabel_->setVisible(on);
  cbPrice_->setVisible(on);
  // The two choices depend on "EK" as well, so showing the receipt fields does not bring them back
  // while that box is off.
  cbDiscount_->setVisible(on && cbPrice_->isChecked());
  cbList_->setVisible(on && cbPrice_->isChecked());
}

void TLagerBuchForm::SetPage(Page page) {
  if (!ready_) return;
  // setCurrentIndex sends currentChanged, which calls this method again with the index already
  // matching. Returning here keeps the page from being loaded twice.
  if (pages_->currentIndex() != page) {
    pages_->setCurrentIndex(page);  // comes back here
    return;
  }
  bookingPanel_->setVisible(page == kMaterialPage);
  infoPanels_->setEnabled(page == kMaterialPage);
  if (page == kMaterialPage) {
    SetToolbarMode(1);
    LoadMaterials(CurrentMaterial());
    matGrid_->setFocus();
  } else {
    SetToolbarMode(2);
    LoadCounts();
    countGrid_->setFocus();
  }
}

// Rebuilds the grid from the whole table in key order and makes the row of select current, or the
// first row if select is empty, gone or filtered out.
void TLagerBuchForm::LoadMaterials(const QString& select) {
  // Clearing the grid changes the current cell; without the flag the handler would read a material
  // in the middle of the reload.
  loading_ = true;
  matGrid_->setRowCount(0);
  mat_.Clear();
  mat_.SetIndexNumber(0);
  matFilters_.cells.clear();
  int selectRow = 0;
  for (int16_t s = mat_.GetFirst(); s == st::kSuccess; s = mat_.GetNext()) {
    const QStringList cells{
        purchase::FieldString(mat_, "M_Konto"), purchase::FieldString(mat_, "Gruppe"),
        purchase::FieldString(mat_, "Warengr"), Money(purchase::FieldNumber(mat_, "AWS"))};
    // Stored before the filter is applied, so the filter list can also offer values of rows that
    // are hidden now.
    matFilters_.cells.push_back(cells);
    if (!matFilters_.Passes(cells)) continue;
    const int row = matGrid_->rowCount();
    matGrid_->insertRow(row);
    if (!select.isEmpty() && cells[0].compare(select, Qt::CaseInsensitive) == 0) selectRow = row;
    for (int c = 0; c < int(cells.size()); ++c)
      matGrid_->setItem(row, c, Cell(cells[c], c >= kFirstNumberColumn));
  }
  MarkFilteredHeads(matGrid_, kMaterialHeads);
  loading_ = false;
  if (matGrid_->rowCount() > 0) matGrid_->setCurrentCell(selectRow, 0);
  // Needed for an empty list, where no cell change is signalled and the panels and stores still
  // have to be cleared.
  MaterialChanged();
}

// Puts mat_ on the article's record. OpenWriteDown and OpenStockColumn take their starting figures
// from there, so code that moves mat_ has to call this again.
bool TLagerBuchForm::ReadMaterial(const QString& article) {
  mat_.Clear();
  mat_.SetIndexNumber(0);
  mat_.SetFieldValue("M_Konto", article.toStdString());
  return mat_.GetEqual() == st::kSuccess;
}

void TLagerBuchForm::MaterialChanged() {
  const QString article = CurrentMaterial();
  // A row without a number cannot be looked up. It is reported, and the panels and stores stay as
  // they were; no row at all is no error and clears them below.
  if (matGrid_->currentRow() >= 0 && article.isEmpty()) {
    services_.Controll->Messages().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Es ist ein Fehler aufgetreten. Ein Materialeintrag kann nicht\r\n"
                       "ausgewertet werden. Bitte kontrollieren Sie Ihre Materialliste auf\r\n"
                       "Vollständigkeit."));
    return;
  }
  ShowMaterialInfo(!article.isEmpty() && ReadMaterial(article));
  LoadStores();
}

QStringList TLagerBuchForm::MaterialInfo() const {
  QStringList texts;
  for (const QLabel* label : materialLabels_) texts << label->text();
  return texts;
}

QStringList TLagerBuchForm::StoreInfo() const {
  QStringList texts;
  for (const QLabel* label : storeLabels_) texts << label->text();
  return texts;
}

void TLagerBuchForm::ShowMaterialInfo(bool there) {
  const auto text = [&](const char* field) {
    return there ? purchase::FieldString(mat_, field) : QString();
  };
  const auto money = [&](const char* field) {
    return there ? Money(purchase::FieldNumber(mat_, field)) : QString();
  };
  // The order has to match the captions in BuildInfoPanels, thirteen on both sides, since the
  // texts are assigned by position.
  const QStringList values{text("M_Konto") + QStringLiteral("  ") + text("Key"),
                           text("Bezeichn"),
                           text("Bez2"),
                           text("LagerPlatz"),
                           text("Bestell_Nr"),
                           text("LiefNr") + QStringLiteral("  ") + text("LiefName"),
                           text("Warengr"),
                           text("Rabattgr"),
                           text("Gruppe"),
                           money("Einkauf"),
                           money("Verkauf"),
                           money("EinkaufD"),
                           money("Lagermenge")};
  for (int i = 0; i < materialLabels_.size(); ++i) materialLabels_[i]->setText(values[i]);
}

void TLagerBuchForm::LoadStores() {
  loading_ = true;
  // Read before the grid is emptied. The store stays chosen across a reload, and also across a
  // change of material if the new one has a store of that number; otherwise the first row is
  // taken.
  const QString keep = CurrentStore();
  lagGrid_->setRowCount(0);
  const QString article = CurrentMaterial();
  if (!article.isEmpty()) {
    lag_.Clear();
    lag_.SetIndexNumber(1);
    lag_.SetFieldValue("L_KONTO", article.toStdString());
    // Starts at the first record not below the article and stops at the first of another article.
    // For a material without stores that is the very first record read, and the grid stays empty.
    for (int16_t s = lag_.GetGreaterOrEqual();
         s == st::kSuccess &&
         purchase::FieldString(lag_, "L_KONTO").compare(article, Qt::CaseInsensitive) == 0;
         s = lag_.GetNext()) {
      const int row = lagGrid_->rowCount();
      lagGrid_->insertRow(row);
      lagGrid_->setItem(row, kColLagerNr, Cell(purchase::FieldString(lag_, "LAGERNR")));
      lagGrid_->setItem(row, kColMenge,
                        Cell(Money(purchase::FieldNumber(lag_, "LAGERMENGE")), true));
      lagGrid_->setItem(row, kColZugang, Cell(Money(purchase::FieldNumber(lag_, "ZUGANG")), true));
      lagGrid_->setItem(row, kColAbgang, Cell(Money(purchase::FieldNumber(lag_, "ABGANG")), true));
      lagGrid_->setItem(row, kColInvPreis,
                        Cell(Money(purchase::FieldNumber(lag_, "INVPREIS")), true));
      lagGrid_->setItem(row, kColWert,
                        Cell(Money(purchase::FieldNumber(lag_, "BESTANDSWERT")), true));
    }
  }
  loading_ = false;
  lagGrid_->resizeColumnsToContents();
  // A disabled store grid means the material has no stores; AfterBooking checks this before giving
  // it the focus.
  lagGrid_->setEnabled(lagGrid_->rowCount() > 0);
  int row = 0;
  for (int r = 0; r < lagGrid_->rowCount(); ++r)
    if (lagGrid_->item(r, kColLagerNr)->text() == keep) row = r;
  if (lagGrid_->rowCount() > 0) lagGrid_->setCurrentCell(row, kColLagerNr);
  // The loop above left lag_ behind the last store, so it is put back on the chosen one; with no
  // store the panel is cleared.
  ShowStoreInfo();
}

void TLagerBuchForm::ShowStoreInfo() {
  const QString store = CurrentStore();
  bool there = false;
  if (!store.isEmpty()) {
    lag_.Clear();
    // Index 3 is searched with article and store number together, while LoadStores walks index 1
    // by the article.
    lag_.SetIndexNumber(3);
    lag_.SetFieldValue("L_KONTO", CurrentMaterial().toStdString());
    lag_.SetFieldValue("LAGERNR", store.toStdString());
    there = lag_.GetEqual() == st::kSuccess;
  }
  ShowStoreFields(there);
}

void TLagerBuchForm::ShowStoreFields(bool there) {
  const auto text = [&](const char* field) {
    return there ? purchase::FieldString(lag_, field) : QString();
  };
  const auto money = [&](const char* field) {
    return there ? Money(purchase::FieldNumber(lag_, field)) : QString();
  };
  // Ten values in the order of the ten "Lager" captions. They come from wherever lag_ stands, so
  // the caller positions it first.
  const QStringList values{text("LAGERNAME"),     text("LAGERORT"),    text("ZugDate"),
                           text("Abgdate"),       money("MINMENGE"),   money("MAXMENGE"),
                           money("MELDEBESTAND"), money("RESBESTAND"), money("VERBESTAND"),
                           money("RUECKSTAND")};
  for (int i = 0; i < storeLabels_.size(); ++i) storeLabels_[i]->setText(values[i]);
}

// Gives one row of the count list as display texts. LoadCounts fills the grid with it and
// BookCounts filters with it, so both judge a record by the same texts.
QStringList TLagerBuchForm::CountCells(const TVAccess& stock) {
  const QString article = purchase::FieldString(stock, "L_KONTO");
  // The lookup uses matTmp_, because mat_ may be in use by the booking or stand on the material
  // shown in the panels.
  matTmp_.Clear();
  matTmp_.SetIndexNumber(0);
  matTmp_.SetFieldValue("M_Konto", article.toStdString());
  QString key =
      matTmp_.GetEqual() == st::kSuccess ? purchase::FieldString(matTmp_, "Key") : QString();
  // Stands for a missing material as well as for an empty key, and can be chosen as a filter value
  // like any other.
  if (key.isEmpty()) key = QStringLiteral("---");
  return {article,
          key,
          purchase::FieldString(stock, "LAGERNR"),
          Money(purchase::FieldNumber(stock, "LAGERMENGE")),
          Money(purchase::FieldNumber(stock, "ALTBESTAND")),
          Money(purchase::FieldNumber(stock, "NEUBESTAND"))};
}

// Shows the material and stock record behind a count row. A row outside the list, such as -1 for
// an empty grid, clears both panels.
void TLagerBuchForm::ShowCountRow(int row) {
  const bool listed = row >= 0 && row < int(countPositions_.size());
  ShowMaterialInfo(listed && ReadMaterial(countGrid_->item(row, 0)->text()));
  if (listed) lag_.SetPosition(countPositions_[size_t(row)]);
  ShowStoreFields(listed && lag_.GetDirect() == st::kSuccess);
}

// Filters on several columns must all match, compared as exact text. Without filters every row
// passes.
bool TLagerBuchForm::TGridFilters::Passes(const QStringList& row) const {
  for (auto it = values.cbegin(); it != values.cend(); ++it)
    if (row.value(it.key()) != it.value()) return false;
  return true;
}

TLagerBuchForm::TGridFilters& TLagerBuchForm::Filters(const QTableWidget* grid) {
  return grid == matGrid_ ? matFilters_ : countFilters_;
}

// Called after the grid is filled, because the first count head shows the number of rows, for
// example "Mat.Nr. (57)". Setting a new item frees the previous one.
void TLagerBuchForm::MarkFilteredHeads(QTableWidget* grid, const QStringList& heads) {
  const TGridFilters& filters = Filters(grid);
  for (int c = 0; c < int(heads.size()); ++c) {
    // The count list's first head counts the rows shown.
    auto* head = new QTableWidgetItem(
        grid == countGrid_ && c == 0 ? QStringLiteral("%1 (%2)").arg(heads[c]).arg(grid->rowCount())
                                     : heads[c]);
    QFont font = grid->horizontalHeader()->font();
    font.setBold(filters.values.contains(c));
    head->setFont(font);
    grid->setHorizontalHeaderItem(c, head);
  }
}

void TLagerBuchForm::LoadCounts() {
  loading_ = true;
  // Taken before the grid is emptied, which would reset the current row to -1.
  const int keepRow = countGrid_->currentRow();
  const int keepColumn = std::max(countGrid_->currentColumn(), 0);
  countGrid_->setRowCount(0);
  countPositions_.clear();
  countFilters_.cells.clear();
  lag_.Clear();
  lag_.SetIndexNumber(1);
  for (int16_t s = lag_.GetFirst(); s == st::kSuccess; s = lag_.GetNext()) {
    const QStringList cells = CountCells(lag_);
    countFilters_.cells.push_back(cells);
    // Checked before the filter, so a count waiting in a hidden row also enables the booking. This
    // loop can raise the flag but does not lower it.
    if (purchase::FieldNumber(lag_, "NEUBESTAND") != 0) countPending_ = true;
    if (!countFilters_.Passes(cells)) continue;
    const int row = countGrid_->rowCount();
    countGrid_->insertRow(row);
    // One position per visible row, in step with the grid: countPositions_[row] is the record
    // behind that row. Editing, deleting and the panels depend on this, so the grid must not be
    // sorted by itself.
    countPositions_.push_back(lag_.Position());
    for (int c = 0; c < kCountColumn; ++c)
      countGrid_->setItem(row, c, Cell(cells[c], c >= kFirstNumberColumn));
    // Built without Cell, whose items cannot be edited.
    auto* counted = new QTableWidgetItem(cells[kCountColumn]);
    counted->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    countGrid_->setItem(row, kCountColumn, counted);
  }
  MarkFilteredHeads(countGrid_, kCountHeads);
  countGrid_->resizeColumnsToContents();
  // The list stands on the row it stood on, as far as it reaches, and the panels show that row.
  if (countGrid_->rowCount() > 0)
    countGrid_->setCurrentCell(std::clamp(keepRow, 0, countGrid_->rowCount() - 1), keepColumn);
  // Cleared after the current cell is set, so the record behind it is read once, by the call that
  // follows. A list cut from ten rows to five moves from row 9 to row 4.
  loading_ = false;
  ShowCountRow(countGrid_->currentRow());
  bookAction_->setEnabled(countPending_);
}

void TLagerBuchForm::SetCountFilter(int column, const std::optional<QString>& value) {
  SetFilter(countGrid_, column, value);
}

void TLagerBuchForm::SetMaterialFilter(int column, const std::optional<QString>& value) {
  SetFilter(matGrid_, column, value);
}

// An unset value removes the column's filter, while an empty text is a filter for empty cells. The
// grid is then read afresh from the table, and filters on other columns stay in force.
void TLagerBuchForm::SetFilter(QTableWidget* grid, int column,
                               const std::optional<QString>& value) {
  if (column < 0 || column >= grid->columnCount()) return;
  TGridFilters& filters = Filters(grid);
  if (value)
    filters.values[column] = *value;
  else
    filters.values.remove(column);
  if (grid == countGrid_)
    LoadCounts();
  else
    LoadMaterials(CurrentMaterial());
}

void TLagerBuchForm::ShowFilterList(QTableWidget* grid, int column) {
  if (column < 0 || column >= grid->columnCount() || !ready_) return;
  const TGridFilters& filters = Filters(grid);
  QSet<QString> seen;
  QStringList values;
  // Collects distinct texts from all rows read, hidden ones included, so one filter does not
  // narrow the choice for another column.
  for (const QStringList& cells : filters.cells)
    if (!seen.contains(cells[column])) {
      seen.insert(cells[column]);
      values << cells[column];
    }
  const QLocale german(QLocale::German, QLocale::Germany);
  std::sort(values.begin(), values.end(), [&](const QString& a, const QString& b) {
    // As text, "10,00" would come before "9,00"; the numeric columns are therefore compared by
    // value, with the German grouping understood.
    if (column >= kFirstNumberColumn) return german.toDouble(a) < german.toDouble(b);
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  // A list rather than a menu: a column may hold thousands of values.
  if (!filterList_) {
    filterList_ = new QListWidget(this);
    filterList_->setObjectName(QStringLiteral("CountFilterList"));
    filterList_->setWindowFlag(Qt::Popup);
    // The list is made once and used again, so the handler takes grid and column from the members
    // set at each opening and not from captured parameters.
    connect(filterList_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
      filterList_->hide();
      // The row decides and not the text, so a cell that happens to read "(Alle)" can still be
      // filtered for.
      SetFilter(filterGrid_, filterColumn_,
                filterList_->row(item) == 0 ? std::nullopt : std::optional(item->text()));
    });
    // Makes a single click choose the entry, just as Return does.
    connect(filterList_, &QListWidget::itemClicked, filterList_, &QListWidget::itemActivated);
  }
  filterGrid_ = grid;
  filterColumn_ = column;
  filterList_->clear();
  filterList_->addItem(QStringLiteral("(Alle)"));
  filterList_->addItems(values);
  // A value that no longer occurs gives -1, like no filter at all, and the mark goes to "(Alle)".
  // Otherwise it moves down by one for that first entry: value index 2 is row 3.
  const int current =
      filters.values.contains(column) ? int(values.indexOf(filters.values.value(column))) : -1;
  filterList_->setCurrentRow(current < 0 ? 0 : current + 1);
  QHeaderView* header = grid->horizontalHeader();
  // At least 160 wide and at most 300 high: with rows of 18, five entries take 98, while twenty
  // would need 368 and scroll.
  filterList_->resize(std::max(header->sectionSize(column), 160),
                      std::min(300, 8 + filterList_->sizeHintForRow(0) * filterList_->count()));
  filterList_->move(
      header->mapToGlobal(QPoint(header->sectionViewportPosition(column), header->height())));
  filterList_->show();
  filterList_->setFocus();
}

void TLagerBuchForm::Position(const QString& text) {
  const QString wanted = text.trimmed();
  QTableWidget* grid = pages_->currentIndex() == kMaterialPage ? matGrid_ : countGrid_;
  // Drops a group marked earlier, which the next AWS entry would otherwise still include.
  if (grid == matGrid_) matGrid_->clearSelection();
  // Goes to the first number not below the text, so the start of a number is enough: "A12" among
  // "A10", "A11" and "A125" finds "A125". This needs the rows in ascending order. If the text lies
  // beyond the last row, the current row stays.
  for (int row = 0; row < grid->rowCount(); ++row)
    if (grid->item(row, 0)->text().compare(wanted, Qt::CaseInsensitive) >= 0) {
      grid->setCurrentCell(row, 0);
      return;
    }
}

// Enables the fields and offers the AWS value of the record mat_ stands on; Return then passes it
// to ReturnInWriteDown for the marked rows.
void TLagerBuchForm::OpenWriteDown() {
  EnableBookingFields(true);
  writeDown_->setText(EntryText(purchase::FieldNumber(mat_, "AWS")));
  writeDown_->setFocus();
}

// Opens the entry that belongs to the clicked column, if a store is chosen. The fields are enabled
// first, since a disabled field cannot take the focus.
void TLagerBuchForm::OpenStockColumn(int column) {
  if (CurrentStore().isEmpty()) return;
  EnableBookingFields(true);
  if (column == kColZugang) {
    // The current purchase price is the starting value, so a receipt entered without touching it
    // is booked at that price.
    newPrice_->setText(EntryText(purchase::FieldNumber(mat_, "Einkauf")));
    ShowReceiptFields(true);
    receipt_->setText(QStringLiteral("0"));
    receipt_->setFocus();
  } else if (column == kColAbgang) {
    issue_->setText(QStringLiteral("0"));
    issue_->setFocus();
  } else if (column == kColLagerNr || column == kColMenge) {
    // Reads the store again, so the offered quantity comes from the record and not from an older
    // position of lag_.
    ShowStoreInfo();
    available_->setText(EntryText(purchase::FieldNumber(lag_, "LAGERMENGE")));
    available_->setFocus();
  }
}

// Brings the display back in line after a booking: it reads the material again, since the booking
// shares mat_, updates the AWS cell in place, reloads the stores and closes the entry fields. The
// material grid is not rebuilt, so its row and selection stay.
void TLagerBuchForm::AfterBooking() {
  const bool there = ReadMaterial(CurrentMaterial());
  const int row = matGrid_->currentRow();
  if (row >= 0) matGrid_->item(row, 3)->setText(Money(purchase::FieldNumber(mat_, "AWS")));
  ShowMaterialInfo(there);
  LoadStores();
  EnableBookingFields(false);
  if (lagGrid_->isEnabled()) lagGrid_->setFocus();
}

void TLagerBuchForm::ReturnInReceipt() {
  purchase::TReceiptPrices prices;
  prices.newPrice = Number(newPrice_);
  prices.purchasePrice = cbPrice_->isChecked();
  // Both options count just together with "EK"; BookReceipt gets the price choices as one set.
  prices.discount = cbPrice_->isChecked() && cbDiscount_->isChecked();
  prices.listPrice = cbPrice_->isChecked() && cbList_->isChecked();
  booking_->BookReceipt(CurrentMaterial(), CurrentStore(), Number(receipt_), prices,
                        QDate::currentDate());
  receipt_->setText(QStringLiteral("0"));
  ShowReceiptFields(false);
  AfterBooking();
}

void TLagerBuchForm::ReturnInIssue() {
  const double quantity = Number(issue_);
  // Emptied before the booking, with the quantity already held. If the field loses the focus
  // meanwhile, for instance to a message, editingFinished finds 0 and does not book the same issue
  // again.
  issue_->setText(QStringLiteral("0"));
  booking_->BookIssue(CurrentMaterial(), CurrentStore(), quantity, QDate::currentDate());
  AfterBooking();
}

void TLagerBuchForm::ReturnInAvailable() {
  booking_->CorrectAvailable(CurrentMaterial(), CurrentStore(), Number(available_));
  AfterBooking();
}

void TLagerBuchForm::ReturnInWriteDown() {
  // The numbers of the marked rows are collected first, because LoadMaterials empties the grid and
  // with it the selection.
  QStringList articles;
  for (const QModelIndex& index : matGrid_->selectionModel()->selectedRows())
    articles << matGrid_->item(index.row(), 0)->text();
  booking_->SetWriteDown(articles, Number(writeDown_));
  const QString keep = CurrentMaterial();
  LoadMaterials(keep);
  EnableBookingFields(false);
  matGrid_->setFocus();
}

// The first click on a number makes it the material for a transfer and discards stores picked so
// far. A second click on the same number recalculates its stock values.
void TLagerBuchForm::ClickMaterialNumber() {
  const QString article = CurrentMaterial();
  if (article != transferMaterial_) {
    transferMaterial_ = article;
    sourceStore_.clear();
    targetStore_.clear();
    transfer_->setText(QStringLiteral("..."));
    transfer_->setEnabled(false);
    return;
  }
  booking_->RecalcStockValues(article, &countPending_);
  AfterBooking();
}

// Picks source and target in turn. After a material was clicked, store 1 gives "Quelllager: 1",
// then store 2 gives "Umbuchen: 1 -> 2" and enables the button. A further click starts over with a
// new source; clicking the source again while the target is open changes nothing.
void TLagerBuchForm::ClickStoreNumber() {
  const QString store = CurrentStore();
  if (transferMaterial_.isEmpty()) {
    sourceStore_.clear();
    targetStore_.clear();
    transfer_->setText(QStringLiteral("..."));
    transfer_->setEnabled(false);
  } else if (sourceStore_.isEmpty() || !targetStore_.isEmpty()) {
    targetStore_.clear();
    sourceStore_ = store;
    transfer_->setText(QStringLiteral("Quelllager: ") + sourceStore_);
    transfer_->setEnabled(false);
  } else if (store != sourceStore_) {
    targetStore_ = store;
    transfer_->setText(QStringLiteral("Umbuchen: ") + sourceStore_ + QStringLiteral(" -> ") +
                       targetStore_);
    transfer_->setEnabled(true);
  }
}

void TLagerBuchForm::TransferClick() {
  if (transferMaterial_.isEmpty() || sourceStore_.isEmpty() || targetStore_.isEmpty()) return;
  // "No" is the default answer, because the whole stock is moved and the emptied store is deleted.
  const MessageAnswer answer = services_.Controll->Messages().Ask(
      MessageKind::Question, kCaption,
      QStringLiteral("Material: ") + transferMaterial_ + QStringLiteral(", Quelllager: ") +
          sourceStore_ + QStringLiteral(", Ziellager: ") + targetStore_ +
          QStringLiteral("\r\n\r\nDen gesamten Bestand übernehmen?\r\n\r\nAchtung: Anschließend "
                         "wird das leere Lager gelöscht!"),
      MessageButtons::YesNo, MessageAnswer::No);
  if (answer != MessageAnswer::Yes) return;
  booking_->Transfer(transferMaterial_, sourceStore_, targetStore_);
  AfterBooking();
}

void TLagerBuchForm::ShowNotice(const QStringList& lines) {
  auto* info = new TInfo(this);
  info->setAttribute(Qt::WA_DeleteOnClose);
  info->InfoBox->setPlainText(lines.join(u'\n'));
  // Modal: what follows waits until it is closed.
  info->setWindowModality(Qt::ApplicationModal);
  // The notice frees itself on closing, and its destroyed signal ends this local loop. The
  // connection is made before the window is shown, so the end cannot be missed.
  QEventLoop closed;
  connect(info, &QObject::destroyed, &closed, &QEventLoop::quit);
  info->show();
  closed.exec();
}

// Locks the window and puts up the wait window. EndLongRun has to follow on every way out, as the
// override cursor is stacked and the controls stay disabled until then; the callers use a scope
// guard for it.
void TLagerBuchForm::BeginLongRun(const QString& caption) {
  centralWidget()->setEnabled(false);
  toolbar_->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  delete wait_;
  // Owned by the application, so that it stands apart from the window it waits for.
  auto* wait = new QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  wait->setObjectName(QStringLiteral("WaitWindow"));
  wait->setWindowTitle(caption);
  // The run lets events through; nothing else may start meanwhile, nor close this window.
  wait->setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(wait);
  auto* animation = new QProgressBar(wait);
  animation->setObjectName(QStringLiteral("Animate"));
  // Equal limits make the bar a busy indicator without a percentage.
  animation->setRange(0, 0);
  animation->setTextVisible(false);
  layout->addWidget(animation);
  auto* text = new QLabel(QStringLiteral("Bitte haben Sie einen Moment Geduld..."), wait);
  text->setMinimumWidth(300);
  layout->addWidget(text);
  waitDuration_ = new QLabel(wait);
  waitDuration_->setObjectName(QStringLiteral("Dauer"));
  waitDuration_->hide();
  layout->addWidget(waitDuration_);
  wait_ = wait;
  wait->show();
  // Lets the wait window paint before the run blocks the thread, and leaves key and mouse input in
  // the queue.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The total may still be 0 here; the first call of Progress replaces it.
void TLagerBuchForm::StartEstimate(int total) {
  StartDurationEstimate(runDone_, runStart_, estimateTimer_, waitDuration_);
  runTotal_ = total;
}

void TLagerBuchForm::Progress(int done, int total) {
  runDone_ = done;
  runTotal_ = total;
  // Keeps the wait window alive and lets the estimate timer fire. The modal wait window keeps user
  // input away from the other windows.
  QCoreApplication::processEvents();
}

void TLagerBuchForm::EndLongRun() {
  delete wait_;
  // The label was a child of the wait window and is gone with it. For the same reason the estimate
  // is stopped below without a label.
  waitDuration_ = nullptr;
  // A run may end before StartEstimate was called, for instance during the check that precedes an
  // inventory.
  if (runStart_.isValid()) StopDurationEstimate(runDone_, runStart_, estimateTimer_, nullptr);
  runTotal_ = 0;
  centralWidget()->setEnabled(true);
  toolbar_->setEnabled(true);
  QApplication::restoreOverrideCursor();
}

void TLagerBuchForm::CreateInventory() {
  MessageService& messages = services_.Controll->Messages();
  if (messages.Ask(MessageKind::Question, kCaption,
                   QStringLiteral("Inventur jetzt anlegen ?\r\nNur möglich, wenn der Bestand "
                                  "(Inventuranlage) überall = 0 ist."),
                   MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
    return;
  // Declared outside the block so that the result outlives the scope guard. The guard removes the
  // wait window and cursor before the messages below appear.
  purchase::TInventoryRun run;
  {
    BeginLongRun(QStringLiteral("Prüfen, ob Inventuranlage erlaubt ist"));
    const auto end = qScopeGuard([this] { EndLongRun(); });
    // The first callback reports progress; the second changes the title from the checking phase to
    // the inventory and starts the time estimate.
    run = booking_->CreateInventory([this](int done, int total) { Progress(done, total); },
                                    [this](int total) {
                                      wait_->setWindowTitle(QStringLiteral("Inventur anlegen"));
                                      StartEstimate(total);
                                    });
  }
  LoadCounts();
  // Refusal reasons end the method here, without the closing message; the reasons are shown as a
  // list first, then the error.
  if (!run.refused.isEmpty()) {
    ShowNotice(run.refused + QStringList{QStringLiteral("Inventuranlage nicht möglich!")});
    messages.Show(MessageKind::Error, kCaption, QStringLiteral("Inventuranlage nicht möglich!"));
    return;
  }
  if (!run.held.isEmpty())
    ShowNotice(QStringList{QStringLiteral("Nicht angelegt, in Bearbeitung:")} + run.held);
  if (run.fault.Failed())
    messages.Show(MessageKind::Error, kCaption, purchase::StockFaultText(run.fault));
  QApplication::beep();
  messages.Show(MessageKind::Information, kCaption,
                QStringLiteral("\"Inventur anlegen\" beendet."));
}

void TLagerBuchForm::BookCounts() {
  MessageService& messages = services_.Controll->Messages();
  if (messages.Ask(MessageKind::Question, kCaption,
                   QStringLiteral("Alle geänderten Mengen in Spalte \"Neuer Bestand\" werden "
                                  "verbucht (auch Mengen=0)!\r\nLagerbuchung nun durchführen?"),
                   MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
    return;
  bookAction_->setEnabled(false);
  // Only what the count list shows is booked.
  std::function<bool(const TVAccess&)> filter;
  if (!countFilters_.values.isEmpty())
    filter = [this](const TVAccess& stock) { return countFilters_.Passes(CountCells(stock)); };
  purchase::TInventoryRun run;
  {
    BeginLongRun(QStringLiteral("Lagerbuchung wird durchgeführt"));
    const auto end = qScopeGuard([this] { EndLongRun(); });
    // The number of records is not known yet; Progress supplies it during the run.
    StartEstimate(0);
    run = booking_->BookCounts(filter, [this](int done, int total) { Progress(done, total); });
  }
  if (!run.held.isEmpty())
    ShowNotice(QStringList{QStringLiteral("Nicht verbucht, in Bearbeitung:")} + run.held);
  if (run.fault.Failed())
    messages.Show(MessageKind::Error, kCaption, purchase::StockFaultText(run.fault));
  QApplication::beep();
  // Has to be lowered before the reload, since LoadCounts sets it again just for records that
  // still hold a new count.
  if (run.processed > 0) countPending_ = false;
  LoadCounts();
  countPending_ = countPending_ && !run.held.isEmpty();
  bookAction_->setEnabled(countPending_);
  messages.Show(MessageKind::Information, kCaption,
                run.processed > 0 ? QStringLiteral("Lagerbestandsänderungen durchgeführt!")
                                  : QStringLiteral("Keine Lagerbestandsänderungen durchgeführt!"));
}

// Writes a typed count to the record behind the row; article and store number go along from the
// cells of that row.
void TLagerBuchForm::EnterCount(int row, double counted) {
  if (row < 0 || row >= int(countPositions_.size())) return;
  const purchase::TStockFault fault =
      booking_->EnterCount(countPositions_[size_t(row)], countGrid_->item(row, 0)->text(),
                           countGrid_->item(row, 2)->text(), counted);
  // Setting the cells would send itemChanged and book the count a second time. The stored values
  // are read back and shown whether or not the entry succeeded, so the grid does not keep a
  // rejected figure.
  loading_ = true;
  lag_.SetPosition(countPositions_[size_t(row)]);
  if (lag_.GetDirect() == st::kSuccess) {
    countGrid_->item(row, 4)->setText(Money(purchase::FieldNumber(lag_, "ALTBESTAND")));
    countGrid_->item(row, 5)->setText(Money(purchase::FieldNumber(lag_, "NEUBESTAND")));
  }
  loading_ = false;
  if (!fault.Failed() && counted != 0) {
    countPending_ = true;
    SetToolbarMode(2);
  }
}

// Deletes the stock record of the row after a confirmation that defaults to "No".
void TLagerBuchForm::DeleteCountRow(int row) {
  if (row < 0 || row >= int(countPositions_.size())) return;
  if (services_.Controll->Messages().Ask(
          MessageKind::Question, kCaption, QStringLiteral("Datensatz löschen?"),
          MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
    return;
  booking_->DeleteStore(countPositions_[size_t(row)], countGrid_->item(row, 0)->text(),
                        countGrid_->item(row, 2)->text());
  // A deletion shifts the rows, so grid and positions are rebuilt together; the list stays on the
  // same row number as far as it reaches.
  LoadCounts();
}

void TLagerBuchForm::SearchOrderNumber() {
  TLipSuche search(*services_.Controll, this);
  search.exec();
  const QString article = search.Result().article.trimmed();
  if (!article.isEmpty()) Position(article);
}

// Handles the keys of the grids and entry fields before the widgets see them; returning true
// consumes the key. The order of the tests matters, as the more specific combinations come first.
bool TLagerBuchForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  const bool grid = watched == matGrid_ || watched == countGrid_ || watched == lagGrid_;
  // Has to come before the next test, which swallows Alt keys in two of the three grids.
  if (grid && key->key() == Qt::Key_F2 && key->modifiers() & Qt::AltModifier) {
    search_->setFocus();
    return true;
  }
  // The material and count grids take no key pressed with Alt.
  if ((watched == matGrid_ || watched == countGrid_) && key->modifiers() & Qt::AltModifier)
    return true;
  // Tab leads from the search to the AWS entry and from the materials to their stores, instead of
  // along the normal focus chain. With a modifier it keeps its usual effect.
  if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
    if (watched == search_ && pages_->currentIndex() == kMaterialPage) {
      OpenWriteDown();
      return true;
    }
    if (watched == matGrid_) {
      lagGrid_->setFocus();
      return true;
    }
  }
  // Without a chooser the key is not consumed here and goes on to the default handling below.
  if ((grid || watched == search_) && key->key() == Qt::Key_F2 && services_.ChooseMaterial) {
    const QString article = services_.ChooseMaterial(this);
    if (!article.trimmed().isEmpty()) Position(article);
    return true;
  }
  if (watched == countGrid_ && key->key() == Qt::Key_Delete &&
      key->modifiers() & Qt::ControlModifier) {
    DeleteCountRow(countGrid_->currentRow());
    return true;
  }
  if (grid && key->key() == Qt::Key_F3) {
    SearchOrderNumber();
    return true;
  }
  if (!enter) return QMainWindow::eventFilter(watched, event);
  if (watched == receipt_ && receipt_->isEnabled()) {
    ReturnInReceipt();
  } else if (watched == newPrice_ && newPrice_->isEnabled()) {
    // Return in the price field books just when a receipt quantity was entered; with 0 it merely
    // closes the entry.
    if (Number(receipt_) != 0) ReturnInReceipt();
    EnableBookingFields(false);
  } else if (watched == issue_ && issue_->isEnabled()) {
    ReturnInIssue();
  } else if (watched == available_ && available_->isEnabled()) {
    ReturnInAvailable();
  } else if (watched == writeDown_ && writeDown_->isEnabled()) {
    ReturnInWriteDown();
  } else if (watched == lagGrid_) {
    OpenStockColumn(lagGrid_->currentColumn());
  } else if (watched == matGrid_) {
    OpenWriteDown();
  } else if (watched == search_ && pages_->currentIndex() == kMaterialPage) {
    Position(search_->text());
    matGrid_->setFocus();
  } else {
    // Return elsewhere, as in the count grid, goes on to the widget itself.
    return QMainWindow::eventFilter(watched, event);
  }
  return true;
}
