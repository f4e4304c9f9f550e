/*
 * Runs the purchase order window, in which order rows live in rows_, the order head in the record
 * buffer of heads_, and the grid and the head edits show both. The work mode and the toolbar set
 * together decide which columns, buttons and side bar commands can be used. SelectOrder locks a
 * head and loads its positions, CellEdited changes rows and passes them to the booking hook, and
 * SumReleasedValue writes the new total into the head buffer. The head lock is tracked in
 * headLocked_ and given back before another order is chosen, before printing and on closing. Code
 * that changes the row lists resets the model afterwards, because the grid does not notice such
 * changes itself.
 */
#include "purchase/forms/WKBestellung.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "FieldMessages.h"
#include "MainWindowHost.h"
#include "SuiteLibraries.h"
#include "TableIds.h"
#include "VAccess.h"
#include "WKCheckBox.h"
#include "WKStringEdit.h"
#include "btrieve_api.h"
#include "foundation/DocumentPaths.h"
#include "masterdata/core/CatalogueDialogTypes.h"
#include "projectdata/core/DocJournal.h"
#include "purchase/core/GoodsReceipt.h"
#include "purchase/core/OrderCounter.h"
#include "purchase/core/OrderProposal.h"
#include "purchase/core/OrderSave.h"
#include "purchase/core/OrderTables.h"

namespace purchase {
// Takes the column numbering of the specification, where 0 stands for the row header and 1 to
// kColumnCount for the data columns. The constructor asks for both.
int ColumnWidth(int specColumn);
}

using namespace purchase;

namespace {

namespace st = btrieve::status;

const QString kCaptionText = QStringLiteral("Bestellung");

// The buttons of the bottom toolbar besides "Be&enden", in their order.
const char* const kButtons[] = {
    "&Nicht speichern",    "&Speichern", "UGL-Übergabe",    "Dispo abbrechen",
    "Artikel &sammeln",    "&Lieferant", "&Hauptlieferant", "&Bestellung erstellen",
    "Abgleich Projekt(e)", "Optionen",   "&Ausgabe"};

// The buttons of each toolbar set.
QStringList SetButtons(int set) {
  // The captions contain umlauts, so they are read as UTF-8.
  auto list = [](std::initializer_list<const char*> names) {
    QStringList l;
    for (const char* n : names) l << QString::fromUtf8(n);
    return l;
  };
  // These texts must equal the entries of kButtons including the ampersands, because
  // ShowToolbarSet compares them with the button text. A caption that differs in one character
  // keeps its button hidden.
  switch (set) {
    case 2:
      return list({"&Nicht speichern", "&Speichern", "UGL-Übergabe", "Dispo abbrechen"});
    case 3:
      return list({"Artikel &sammeln", "&Lieferant", "&Hauptlieferant", "&Bestellung erstellen",
                   "UGL-Übergabe", "Dispo abbrechen"});
    case 4:
      return list({"UGL-Übergabe", "&Nicht speichern", "&Speichern", "Artikel &sammeln",
                   "&Hauptlieferant", "Abgleich Projekt(e)"});
    case 6:
      return list({"Artikel &sammeln", "Optionen"});
    case 7:
      return list({"&Ausgabe"});
    case 8:
      return list({"&Nicht speichern", "&Speichern"});
    // Set 1 ends here too: with no caption listed, just the button "Be&enden" stays on the
    // toolbar, since it is not part of the switched buttons.
    default:
      return {};
  }
}

// The texts are also the command keys. A click passes the item's text on and ItemAvailable
// compares against the same words, so a renamed item must be renamed there as well.
const char* const kEditItems[] = {"Disposition", "Änderung",        "Verbuchung",
                                  "Löschen",     "Löschen von bis", "Kopieren"};
const char* const kOutputItems[] = {"Bestellung", "Preisvergleich", "Rückstand", "Preisanfrage",
                                    "Übersicht"};

// A lookup field: its list, key (-1 the search tree) and longest text.
struct TLookupSpec {
  // Becomes the object name of the edit, by which LookupOf and LookupField find it again.
  const char* name;
  const char* label;
  // 'A' belongs to the project list, 'M' to the material list and 'S' to the service list.
  // makePanel picks its fields by this letter and ListOf its list.
  char kind;
  int key;
  int length;
};
constexpr TLookupSpec kLookupFields[] = {
    {"Fkt_Nr", "Projekt-Nr.:", 'A', 6, 10},      {"FKT_Kunde", "Kunde:", 'A', 5, 10},
    {"FKT_Baustelle", "Baustelle:", 'A', 7, 20}, {"Mat_Nr", "Nummer:", 'M', 0, 15},
    {"Mat_Key", "Suchbegriff:", 'M', 1, 30},     {"Mat_Lager", "Lagerplatz:", 'M', 2, 10},
    {"MAT_EAN", "EAN - Nr.:", 'M', 3, 15},       {"MAT_Suchbaum", "Suchbaum:", 'M', -1, 70},
    {"LEI_Nr", "Nummer:", 'S', 0, 15},           {"LEI_KEY", "Suchbegriff:", 'S', 1, 30},
    {"LEI_Suchbaum", "Suchbaum:", 'S', -1, 70},
};

// Recognises a lookup field by its object name and answers null for any other object, which lets
// eventFilter serve lookup fields, the grid and the text fields in one place.
const TLookupSpec* LookupOf(const QObject* object) {
  if (!object) return nullptr;
  for (const TLookupSpec& f : kLookupFields)
    if (object->objectName() == QLatin1String(f.name)) return &f;
  return nullptr;
}

// The head edit controls: field, caption, length.
struct HeadField {
  const char* field;
  int length;
};
// Has as many entries as kDeliveryFields, because BuildHead fills both columns of the head in one
// loop with one index.
constexpr HeadField kSupplierFields[] = {{"LiefNr", 10}, {"Anrede", 30},  {"Name1", 30},
                                         {"Name2", 30},  {"Strasse", 30}, {"Ort", 30}};
// The order is that of the address values in BuildHead: account, salutation, two name lines,
// street, town. Moving an entry here alone would write an address part into the wrong field.
constexpr HeadField kDeliveryFields[] = {{"LieferNr", 10},      {"LieferAnrede", 30},
                                         {"Liefername1", 30},   {"LieferName2", 30},
                                         {"LieferStrasse", 30}, {"LieferOrt", 30}};

// The bottom toolbar: the buttons left to right, wrapping into a further row where the window is
// too narrow for one, so that none is cut off; the last one ("Be&enden") keeps to the right end of
// the last row.
class TWrappingButtonRow : public QLayout {
 public:
  explicit TWrappingButtonRow(QWidget* parent) : QLayout(parent) {}
  // The layout owns its items, and takeAt answers null once none is left, which ends the loop. The
  // buttons themselves belong to their parent widget and are not deleted with the items.
  ~TWrappingButtonRow() override {
    while (QLayoutItem* item = TWrappingButtonRow::takeAt(0)) delete item;
  }

  void addItem(QLayoutItem* item) override { items_.push_back(item); }
  int count() const override { return int(items_.size()); }
  // Qt walks a layout by counting up until it gets null, so an index outside the list must answer
  // null.
  QLayoutItem* itemAt(int i) const override {
    return i >= 0 && i < count() ? items_[size_t(i)] : nullptr;
  }
  QLayoutItem* takeAt(int i) override {
    if (i < 0 || i >= count()) return nullptr;
    QLayoutItem* item = items_[size_t(i)];
    items_.erase(items_.begin() + i);
    return item;
  }
  Qt::Orientations expandingDirections() const override { return {}; }
  // Tells Qt that the height depends on the width, since a narrow window needs more rows.
  // heightForWidth then measures with the routine that also places the buttons, so both agree on
  // the breaks.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
  // The wish is one single row. Three buttons of 100 pixels with a gap of 6 ask for 312 pixels and
  // the height of the tallest, plus the margins. Hidden buttons do not count.
  QSize sizeHint() const override {
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : items_) {
      if (item->isEmpty()) continue;
      width += (width ? Spacing() : 0) + item->sizeHint().width();
      height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
  }
  // The window may shrink until just the widest button fits, and the height is then what the rows
  // take at that width.
  QSize minimumSize() const override {
    int width = 0;
    for (QLayoutItem* item : items_)
      if (!item->isEmpty()) width = std::max(width, item->sizeHint().width());
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), heightForWidth(width + m.left() + m.right())};
  }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
  }

 private:
  // A spacing set on the layout wins. A negative value means none is set, and then the style of
  // the parent decides, or 6 pixels without a parent.
  int Spacing() const {
    if (spacing() >= 0) return spacing();
    QWidget* parent = parentWidget();
    return parent
               ? parent->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, parent)
               : 6;
  }
  // Places the items into rect (when place) and answers the height the rows take.
  int Arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    // Hidden buttons are dropped first, so the remaining ones close up without holes when the
    // toolbar set changes.
    std::vector<QLayoutItem*> shown;
    for (QLayoutItem* item : items_)
      if (!item->isEmpty()) shown.push_back(item);
    const int gap = Spacing();
    int y = area.y();
    size_t first = 0;
    while (first < shown.size()) {
      // The row: as many items as fit, at least one.
      size_t end = first;
      int width = 0;
      int height = 0;
      while (end < shown.size()) {
        const QSize hint = shown[end]->sizeHint();
        const int needed = width + (end > first ? gap : 0) + hint.width();
        // The first item of a row is taken even if it is too wide, otherwise the outer loop would
        // never advance. With a width of 250, a gap of 6 and three buttons of 100 the sums are
        // 100, 206 and 312, so two fit and the third starts the next row.
        if (end > first && needed > area.width()) break;
        width = needed;
        height = std::max(height, hint.height());
        ++end;
      }
      if (place) {
        int x = area.x();
        for (size_t i = first; i < end; ++i) {
          const QSize hint = shown[i]->sizeHint();
          const bool last = i + 1 == shown.size();
          // QRect::right is the last pixel inside, hence the + 1. In an area from 0 with width
          // 250, a last button of 80 starts at 170. The maximum with x keeps it from covering its
          // neighbour when the row is nearly full.
          const int left = last ? std::max(x, area.right() + 1 - hint.width()) : x;
          shown[i]->setGeometry(
              QRect(QPoint(left, y), QSize(std::min(hint.width(), area.width()), height)));
          x = left + hint.width() + gap;
        }
      }
      // The gap stands between two rows and is not added after the last one.
      y += height + (end < shown.size() ? gap : 0);
      first = end;
    }
    // The margins were taken off the rectangle at the start and are added again here, so the
    // answer is the full height that Qt expects.
    return y - area.y() + contentsMargins().top() + contentsMargins().bottom();
  }

  // In display order. The last visible entry is the one Arrange moves to the right end, so a
  // button added after "Be&enden" would take its place.
  std::vector<QLayoutItem*> items_;
};

}  // namespace

// ---------------------------------------------------------------- creation

TWKBestellung::TWKBestellung(TWKBestellungServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("WKBestellung"));
  setWindowTitle(kCaption);
  setMinimumSize(kMinWidth, kMinHeight);
  resize(1000, 660);
  // Must run before BuildHead and BuildLookup, which pass the plain pointers of the opened views
  // to the edits and lists. Without services_.Controll the views stay null and the widgets are
  // bound to nothing.
  OpenViews();
  if (services_.Controll) {
    // Works on the same rows_ as the grid, so rows it adds belong to this window at once and need
    // a model reset to be seen.
    proposal_ = std::make_unique<TOrderProposal>(rows_, *services_.Controll);
    proposal_->Open();
    // Reads the account from the project record current at the time of the call, not from the one
    // current now.
    proposal_->ListCustomer = [this] { return purchase::FieldString(*projects_, "Konto"); };
  }
  if (services_.Presets) presets_ = std::make_unique<TBESVorEinForm>(*services_.Presets, this);

  auto* layout = new QHBoxLayout(this);
  BuildOutBar();
  layout->addWidget(outBar_);

  auto* main = new QVBoxLayout;
  headPanel_ = new QWidget(this);
  headPanel_->setObjectName(QStringLiteral("KopfPanel"));
  BuildHead(headPanel_);
  main->addWidget(headPanel_);

  splitter_ = new QSplitter(Qt::Vertical, this);
  lookupArea_ = new QWidget(splitter_);
  BuildLookup(lookupArea_);
  splitter_->addWidget(lookupArea_);
  table_ = new QTableView(splitter_);
  table_->setObjectName(QStringLiteral("OvcTable1"));
  model_ = new TOrderRowModel(*this, table_);
  table_->setModel(model_);
  // The column constants count as the specification does, so they are converted with ModelColumn
  // before Qt sees them. SpecColumn converts back in the handlers below.
  table_->setItemDelegateForColumn(TOrderRowModel::ModelColumn(kColBez), new TMemoDelegate(table_));
  table_->setItemDelegateForColumn(TOrderRowModel::ModelColumn(kColBestellen),
                                   new TReleaseDelegate(table_));
  table_->verticalHeader()->setDefaultSectionSize(22);
  table_->verticalHeader()->setFixedWidth(ColumnWidth(0));
  for (int c = 1; c <= kColumnCount; ++c)
    table_->setColumnWidth(TOrderRowModel::ModelColumn(c), ColumnWidth(c));
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The filter sees keys before the grid does. With AnyKeyPressed among the triggers, Delete or a
  // function key would otherwise reach the grid's own editing first.
  table_->installEventFilter(this);
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Connected after setModel, because setting a model gives the view a new selection model and a
  // connection to the former one would stay silent.
  connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid())
              ActiveCellChanged(current.row(), TOrderRowModel::SpecColumn(current.column()));
          });
  connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    const QModelIndex index = table_->indexAt(pos);
    // Modes from kAusgabeBestellung upwards are the output modes, and there the rows are for
    // display and get no menu.
    if (!index.isValid() || workMode_ >= kAusgabeBestellung) return;
    const int column = TOrderRowModel::SpecColumn(index.column());
    // The menu commands ask the grid for its current row, so the clicked row has to become current
    // first.
    table_->setCurrentIndex(index);
    // Tested before the columns, so in booking mode the booking menu opens on any cell, also on
    // unit, supplier and project.
    if (workMode_ == kVerbuchung) {
      BookingMenu(table_->viewport()->mapToGlobal(pos));
    } else if (column == kColEinheit) {
      QMenu menu(this);
      for (const QString& unit : Controll().Firm().Settings.EM)
        if (!unit.trimmed().isEmpty()) menu.addAction(unit.trimmed());
      // The unit goes through CellEdited like a typed one, so cutting, booking and the spread to
      // single rows also happen here. Leaving the menu without a choice gives null and changes
      // nothing.
      if (QAction* a = menu.exec(table_->viewport()->mapToGlobal(pos) - QPoint(0, 185)))
        CellEdited(index.row(), kColEinheit, a->text());
    } else if (column == kColLiefNr) {
      if (workMode_ == kKopieren)
        Show(MessageKind::Information,
             QStringLiteral("Speichern Sie erst die Kopie\r\nund ändern dann den Hauptlieferant!"));
      else if (manualEntry_)
        ChooseSupplier(false);
      else
        ChooseSupplierPrice();
    } else if (column == kColProjekt && services_.Hooks.ProjektSuchen) {
      const QString project = services_.Hooks.ProjektSuchen(this).trimmed();
      // An empty answer of the project search leaves the row's present project alone.
      if (!project.isEmpty()) CellEdited(index.row(), kColProjekt, project);
    } else {
      TableMenu(table_->viewport()->mapToGlobal(pos));
    }
    model_->RowChanged(index.row());
  });
  splitter_->addWidget(table_);
  main->addWidget(splitter_, 1);
  auto* options = new QHBoxLayout;
  for (QLabel*& label : bookingLabels_) {
    label = new QLabel(this);
    options->addWidget(label);
  }
  options->addStretch(1);
  const char* const boxes[] = {"Rab", "VK", "EK"};
  // Hidden until ShowBookingOptions decides about "EK". The object name is what PriceBox searches
  // for.
  for (size_t i = 0; i < priceBoxes_.size(); ++i) {
    priceBoxes_[i] = new QCheckBox(QString::fromLatin1(boxes[i]), this);
    priceBoxes_[i]->setObjectName(QString::fromLatin1(boxes[i]));
    priceBoxes_[i]->hide();
    options->addWidget(priceBoxes_[i]);
  }
  main->addLayout(options);

  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("Steuerung"));
  BuildToolbar(bar);
  main->addWidget(bar);
  layout->addLayout(main, 1);

  // Without the wholesaler exchange the hand-over is never offered.
  if (!UGLUsable()) {
    ugl_->setChecked(false);
    ugl_->setEnabled(false);
  }
  ShowColumnsOfMode();
  // Needs the toolbar and the side bar already built, because it shows the buttons and sets the
  // flags of the side bar items.
  ShowToolbarSet(1);
}

// Covers a window destroyed without a close event. ReleaseHeadLock does nothing when the lock is
// already gone, and heads_ still exists while this body runs.
TWKBestellung::~TWKBestellung() {
  ReleaseHeadLock();
}

void TWKBestellung::OpenViews() {
  if (!services_.Controll) return;
  TForm_Controll& c = *services_.Controll;
  struct Open {
    std::unique_ptr<TVAccess>* view;
    TableId table;
    const char* name;
  };
  const Open opens[] = {
      {&firm_, kTableFirm, "BES_FIR"},          {&projects_, kTableProject, "BES_FKT"},
      {&materials_, kTableMaterial, "BES_MAT"}, {&supplierPrices_, kTableSupplierPrice, "BES_LIP"},
      {&services2_, kTableService, "BES_LEI"},  {&serviceParts_, kTableServiceParts, "BES_LMA"},
      {&chain_, kTablePosition, "BES_POS"},     {&positionParts_, kTablePositionParts, "BES_PMA"},
      {&heads_, kTableOrderHead, "BES_BKO"},    {&positions_, kTableOrderPosition, "BES_BPO"},
      {&suppliers_, kTableSupplier, "BES_KRE"},
  };
  // One failed table turns the flag off, but the loop goes on, so each view object exists
  // afterwards and the pointers handed to the edits are valid.
  viewsOpen_ = true;
  for (const Open& o : opens) {
    *o.view = std::make_unique<TVAccess>(o.name);
    if (!print::OpenCatalogueView(c, o.table, **o.view)) viewsOpen_ = false;
  }
  // The second head view of the save's number test.
  checkHeads_ = std::make_unique<TVAccess>("tmpBKO");
  if (!print::OpenCatalogueView(c, kTableOrderHead, *checkHeads_)) viewsOpen_ = false;
  // The head edits then start on an empty record.
  heads_->Clear();
}

// Finds a view by the name given in OpenViews, for example "BES_BKO". Views not yet created are
// passed over and an unknown name gives null. The second head view is not in the list.
TVAccess* TWKBestellung::View(const char* name) const {
  for (TVAccess* v : {firm_.get(), projects_.get(), materials_.get(), supplierPrices_.get(),
                      services2_.get(), serviceParts_.get(), chain_.get(), positionParts_.get(),
                      heads_.get(), positions_.get(), suppliers_.get()})
    if (v && v->Name() == name) return v;
  return nullptr;
}

void TWKBestellung::BuildOutBar() {
  outBar_ = new QToolBox(this);
  outBar_->setObjectName(QStringLiteral("OutBar1"));
  outBar_->setFixedWidth(120);
  // Page 0 holds the editing commands and page 1 the output commands. ItemAvailable, EnableOutbar
  // and OutBarItemEnabled use the same numbers.
  for (int p = 0; p < 2; ++p) {
    auto* list = new QListWidget(outBar_);
    pages_[size_t(p)] = list;
    if (p == 0)
      for (const char* item : kEditItems) list->addItem(QString::fromUtf8(item));
    else
      for (const char* item : kOutputItems) list->addItem(QString::fromUtf8(item));
    outBar_->addItem(list, p == 0 ? QStringLiteral("Bearbeiten") : QStringLiteral("Ausgabe"));
    connect(list, &QListWidget::itemClicked, this, [this, p](QListWidgetItem* item) {
      // EnableOutbar switches items off through their flags, and a click on such an item must not
      // start its command.
      if (item->flags() & Qt::ItemIsEnabled) OutBarItemClicked(p, item->text());
    });
  }
}

void TWKBestellung::BuildHead(QWidget* panel) {
  // Three columns: the supplier, the delivery address, the order's own fields.
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setVerticalSpacing(2);
  takeOverCaption_ = new QLabel(panel);
  takeOverCaption_->setObjectName(QStringLiteral("UebernahmeCaption"));
  QFont bold = takeOverCaption_->font();
  bold.setBold(true);
  takeOverCaption_->setFont(bold);
  grid->addWidget(takeOverCaption_, 0, 0);
  counterLabel_ = new QLabel(panel);
  counterLabel_->setObjectName(QStringLiteral("lfdNr"));
  grid->addWidget(counterLabel_, 0, 1);

  // The field name serves twice, as object name for HeadField and as the record field the edit is
  // bound to. The edit thus shows the buffer of heads_ after each SendReadFields.
  auto addEdit = [&](const char* field, int length, int row, int column, int span = 1) {
    auto* edit = new TWKStringEdit(panel);
    edit->setObjectName(QString::fromLatin1(field));
    edit->setMaxLength(length);
    edit->SetVAccess(heads_.get());
    edit->SetVAccessField(QString::fromLatin1(field));
    grid->addWidget(edit, row, column, 1, span);
    return edit;
  };
  auto addLabel = [&](const QString& text, int row, int column) {
    auto* label = new QLabel(text, panel);
    grid->addWidget(label, row, column);
    return label;
  };
  addLabel(QStringLiteral("Lieferant:"), 1, 0);
  deliveryAddressButton_ = new QPushButton(QStringLiteral("Lieferadresse:"), panel);
  deliveryAddressButton_->setObjectName(QStringLiteral("SBLieferADR"));
  grid->addWidget(deliveryAddressButton_, 1, 1, Qt::AlignLeft);
  connect(deliveryAddressButton_, &QPushButton::clicked, this, [this] {
    if (services_.ChooseAddress)
      if (auto a = services_.ChooseAddress(this, 'D')) {
        // Same sequence as kDeliveryFields, since the loop pairs both by index.
        const QString values[] = {a->Konto, a->Anrede, a->Bezeichn, a->Branche, a->Strasse, a->Ort};
        for (size_t i = 0; i < std::size(kDeliveryFields); ++i)
          heads_->SetFieldValue(kDeliveryFields[i].field, values[i].toStdString());
      }
    // The values went into the record buffer, not into the edits, so these have to read it again.
    // After a cancelled choice this shows the unchanged buffer.
    SendReadFields(headPanel_);
  });
  for (size_t i = 0; i < std::size(kSupplierFields); ++i) {
    addEdit(kSupplierFields[i].field, kSupplierFields[i].length, 2 + int(i), 0);
    addEdit(kDeliveryFields[i].field, kDeliveryFields[i].length, 2 + int(i), 1);
  }
  // The right column: label and field side by side.
  auto* right = new QGridLayout;
  right->setVerticalSpacing(2);
  // Spans rows 1 to 7, the height of the address labels and the six address lines beside it, and
  // counts its own rows from 0.
  grid->addLayout(right, 1, 2, 7, 1);
  int row = 0;
  auto rightEdit = [&](const QString& label, const char* field, int length) {
    right->addWidget(new QLabel(label, panel), row, 0);
    auto* edit = new TWKStringEdit(panel);
    edit->setObjectName(QString::fromLatin1(field));
    edit->setMaxLength(length);
    edit->SetVAccess(heads_.get());
    edit->SetVAccessField(QString::fromLatin1(field));
    right->addWidget(edit, row++, 1);
    return edit;
  };
  auto* number = rightEdit(QStringLiteral("Bestellnr."), "BestellNr", 10);
  // The number is not typed here. DrawOrderNumber sets it through the button beside it, or it
  // comes with an opened order.
  number->setEnabled(false);
  numberButton_ = new QToolButton(panel);
  numberButton_->setObjectName(QStringLiteral("SBNextNr"));
  numberButton_->setText(QStringLiteral("..."));
  right->addWidget(numberButton_, 0, 2);
  connect(numberButton_, &QToolButton::clicked, this, &TWKBestellung::DrawOrderNumber);
  rightEdit(QStringLiteral("Sachb.:"), "Zustaendig", 30);
  rightEdit(QStringLiteral("Betr.:"), "BEZ1", 50);
  rightEdit(QString(), "BEZ2", 50);
  right->addWidget(new QLabel(QStringLiteral("Anlage:"), panel), row, 0);
  // This edit and the one for the date are not bound to the record. ShowHeadState copies both
  // values by hand, so a changed buffer alone does not alter them.
  anlage_ = new QLineEdit(panel);
  anlage_->setObjectName(QStringLiteral("Anlage"));
  right->addWidget(anlage_, row++, 1);
  right->addWidget(new QLabel(QStringLiteral("Termin:"), panel), row, 0);
  termin_ = new QLineEdit(panel);
  termin_->setObjectName(QStringLiteral("Termin"));
  right->addWidget(termin_, row++, 1);
  auto* drop = new TWKCheckBox(panel);
  drop->setText(QStringLiteral("Streckenlieferung:"));
  drop->setObjectName(QStringLiteral("Streckenlieferung"));
  drop->SetVAccess(heads_.get());
  drop->SetVAccessField(QStringLiteral("Streckenlieferung"));
  right->addWidget(drop, row++, 0, 1, 2);
  // The order texts: a button with its menu and the file-name part of the name.
  const char* const textCaptions[] = {"Vortext", "Endtext"};
  const char* const textFields[] = {"edVortextFilename", "edAustextFilename"};
  // The kinds count from 1, so the arrays are indexed with kind - 1 here and in eventFilter.
  for (int kind = kPreText; kind <= kEndText; ++kind) {
    auto* button = new QPushButton(QString::fromLatin1(textCaptions[kind - 1]), panel);
    button->setObjectName(QStringLiteral("SB") + button->text());
    connect(button, &QPushButton::clicked, this, [this, button, kind] {
      OrderTextMenu(kind)->exec(button->mapToGlobal(QPoint(0, button->height())));
    });
    auto* field = new QLineEdit(panel);
    field->setObjectName(QString::fromLatin1(textFields[kind - 1]));
    field->setReadOnly(true);
    // The field is read-only, and the filter turns a double-click on it into the file choice.
    field->installEventFilter(this);
    right->addWidget(button, row, 0);
    right->addWidget(field, row++, 1);
    textButtons_[size_t(kind - 1)] = button;
    textFields_[size_t(kind - 1)] = field;
  }

  statusLabel_ = new QLabel(QStringLiteral("Status:"), panel);
  statusLabel_->setObjectName(QStringLiteral("Status"));
  grid->addWidget(statusLabel_, 8, 0);
  orderValueLabel_ = new QLabel(panel);
  orderValueLabel_->setObjectName(QStringLiteral("Bestellwert"));
  grid->addWidget(orderValueLabel_, 8, 1);
  minValueLabel_ = new QLabel(panel);
  minValueLabel_->setObjectName(QStringLiteral("MindestBw"));
  grid->addWidget(minValueLabel_, 8, 2);
  // Keeps the head at the height of its contents, so extra window height goes to the splitter with
  // lookups and grid.
  panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void TWKBestellung::BuildLookup(QWidget* area) {
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  projectMenu_ = new QWidget(area);
  projectMenu_->setObjectName(QStringLiteral("ProjektMenue"));
  auto* menu = new QHBoxLayout(projectMenu_);
  menu->setContentsMargins(0, 0, 0, 0);
  for (const char* caption : {"Projekte", "Artikel", "Leistungen", "Manuell"}) {
    auto* button = new QPushButton(QString::fromUtf8(caption), projectMenu_);
    button->setObjectName(QStringLiteral("PM_") + QString::fromUtf8(caption));
    menu->addWidget(button);
    // The caption is captured by value because the loop variable is gone when the button is
    // clicked. ProjektMenueButtonClick and LookupPanel compare against the same words.
    connect(button, &QPushButton::clicked, this,
            [this, c = QString::fromUtf8(caption)] { ProjektMenueButtonClick(c); });
  }
  twoLevel_ = new QCheckBox(QStringLiteral("Stückliste 2stufig auflösen!"), projectMenu_);
  twoLevel_->setObjectName(QStringLiteral("Stk2Stufig"));
  twoLevel_->setChecked(true);
  menu->addWidget(twoLevel_);
  menu->addStretch(1);
  layout->addWidget(projectMenu_);

  lookupPanels_ = new QStackedWidget(area);
  // Builds one page with the lookup fields of a kind on the left and their list on the right. The
  // list pointer is a reference to the member, so the member is set here and can be used right
  // after the calls below.
  auto makePanel = [&](const QString& name, char kind, TBTR_ListBox*& list, TVAccess* view) {
    auto* panel = new QWidget(lookupPanels_);
    panel->setObjectName(name);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* fields = new QGridLayout;
    int r = 0;
    for (const TLookupSpec& f : kLookupFields) {
      if (f.kind != kind) continue;
      fields->addWidget(new QLabel(QString::fromUtf8(f.label), panel), r, 0);
      auto* edit = new QLineEdit(panel);
      edit->setObjectName(QString::fromLatin1(f.name));
      edit->setMaxLength(f.length);
      edit->installEventFilter(this);
      // textEdited reports typing only. The clear() that eventFilter does on entering a field
      // therefore does not start a second search.
      connect(edit, &QLineEdit::textEdited, this, [this, edit] { LookupTyped(edit); });
      connect(edit, &QLineEdit::returnPressed, this, [this, edit] { LookupReturn(edit); });
      fields->addWidget(edit, r++, 1);
    }
    fields->setRowStretch(r, 1);
    row->addLayout(fields);
    list = new TBTR_ListBox(panel);
    list->setObjectName(name + QStringLiteral("_LB"));
    list->SetListKind(kind);
    list->SetBTR_Access(view);
    row->addWidget(list, 1);
    if (kind == 'A') {
      projectAddress_ = new QPlainTextEdit(panel);
      projectAddress_->setObjectName(QStringLiteral("ProjektAdresse"));
      projectAddress_->setReadOnly(true);
      projectAddress_->setMaximumWidth(220);
      row->addWidget(projectAddress_);
    }
    lookupPanels_->addWidget(panel);
  };
  // The order of these three calls fixes the page numbers 0, 1 and 2 that LookupPanel answers.
  makePanel(QStringLiteral("FKT"), 'A', projectList_, projects_.get());
  makePanel(QStringLiteral("MAT"), 'M', materialList_, materials_.get());
  makePanel(QStringLiteral("LEI"), 'S', serviceList_, services2_.get());
  projectList_->OnClick = [this](TBTR_ListBox& list) {
    // Position 0 means no record is selected. Otherwise the record is read by its position, and
    // the address changes only if that read succeeds.
    if (list.SelPosition() == 0) return;
    projects_->SetPosition(list.SelPosition());
    if (projects_->GetDirect() == 0) ShowProjectAddress(false);
  };
  projectList_->OnDblClick = [this](TBTR_ListBox&) {
    // A double-click takes positions only while "Projekte" is the chosen menu entry, and not in
    // deletion mode.
    if (workMode_ != kLoeschen && projectMenuChoice_ == QLatin1String("Projekte"))
      ChooseProjectPositions();
  };
  materialList_->OnDblClick = [this](TBTR_ListBox&) { AddMaterialRow(); };
  materialList_->installEventFilter(this);
  // The search-tree reader fills the lists in the background; a list being read takes no input.
  threadCheck_ = new QTimer(this);
  threadCheck_->setInterval(100);
  connect(threadCheck_, &QTimer::timeout, this, &TWKBestellung::tiThreadCheckTimer);
  threadCheck_->start();
  serviceList_->OnDblClick = [this](TBTR_ListBox&) { AddServicePartsList(); };
  layout->addWidget(lookupPanels_, 1);
}

void TWKBestellung::BuildToolbar(QWidget* bar) {
  auto* row = new TWrappingButtonRow(bar);
  row->setContentsMargins(0, 0, 0, 0);
  for (const char* caption : kButtons) {
    auto* button = new QPushButton(QString::fromUtf8(caption), bar);
    buttons_.push_back(button);
    row->addWidget(button);
  }
  // Button answers null for an unknown caption, and the result is used at once, so the captions in
  // this method must match kButtons exactly.
  ugl_ = Button(QStringLiteral("UGL-Übergabe"));
  ugl_->setObjectName(QStringLiteral("TB_BestellenUGL"));
  ugl_->setCheckable(true);
  ugl_->setToolTip(
      QStringLiteral("Bestellvorschläge nach Fertigstellung an die UGL-Schnittstelle übergeben"));
  sammeln_ = Button(QStringLiteral("Artikel &sammeln"));
  sammeln_->setCheckable(true);
  // Kept out of buttons_, so ShowToolbarSet never hides it. It is added last because the layout
  // moves the last button to the right end.
  beenden_ = new QPushButton(QStringLiteral("Be&enden"), bar);
  beenden_->setObjectName(QStringLiteral("TB_Beenden"));
  row->addWidget(beenden_);

  connect(beenden_, &QPushButton::clicked, this, &TWKBestellung::TB_BeendenClick);
  connect(Button(QStringLiteral("Dispo abbrechen")), &QPushButton::clicked, this,
          &TWKBestellung::TB_DispoEndClick);
  // toggled also fires when code changes the button, which is why ClearRows blocks the signal
  // while it resets the state.
  connect(sammeln_, &QPushButton::toggled, this, &TWKBestellung::TB_sammelnClick);
  connect(Button(QStringLiteral("&Ausgabe")), &QPushButton::clicked, this,
          &TWKBestellung::TB_PRINTClick);
  connect(Button(QStringLiteral("&Bestellung erstellen")), &QPushButton::clicked, this,
          &TWKBestellung::TB_BestellenClick);
  connect(Button(QStringLiteral("&Speichern")), &QPushButton::clicked, this,
          &TWKBestellung::TB_SpeichernClick);
  connect(Button(QStringLiteral("&Nicht speichern")), &QPushButton::clicked, this,
          &TWKBestellung::TB_NSpeichernClick);
  connect(Button(QStringLiteral("&Lieferant")), &QPushButton::clicked, this, [this] {
    // Manually entered rows choose a supplier, other rows choose among supplier prices. The
    // context menu on the supplier column makes the same distinction.
    if (manualEntry_)
      ChooseSupplier(false);
    else
      ChooseSupplierPrice();
  });
  connect(Button(QStringLiteral("Optionen")), &QPushButton::clicked, this, [this] {
    if (!presets_) return;
    // A supplied dialog function replaces the built-in dialog. In both cases the labels are
    // refreshed afterwards from the presets.
    if (services_.ShowPresetsDialog)
      services_.ShowPresetsDialog(*presets_);
    else
      presets_->exec();
    ShowBookingOptions();
  });
  connect(Button(QStringLiteral("&Hauptlieferant")), &QPushButton::clicked, this,
          &TWKBestellung::TB_HauptLiefClick);
  Button(QStringLiteral("&Hauptlieferant"))
      ->setToolTip(QStringLiteral("Lieferantenzuweisung in der gesamten Dispoliste ändern! "
                                  "(Bestellnummer prüfen!)"));
  QPushButton* reconcile = Button(QStringLiteral("Abgleich Projekt(e)"));
  connect(reconcile, &QPushButton::clicked, this, [this, reconcile] {
    QMenu menu(this);
    for (const char* caption : {"Preise", "Faktoren"})
      menu.addAction(QString::fromLatin1(caption), this,
                     [this, c = QString::fromLatin1(caption)] { ReconcileClick(c); });
    menu.exec(reconcile->mapToGlobal(QPoint(0, reconcile->height())));
  });
  // Enabled by the commands that open an order for changing or copying.
  Button(QStringLiteral("&Hauptlieferant"))->setEnabled(false);
  reconcile->setEnabled(false);
  Button(QStringLiteral("Optionen"))->setEnabled(bool(services_.Presets));
}

QPushButton* TWKBestellung::Button(const QString& caption) const {
  if (caption == QLatin1String("Be&enden")) return beenden_;
  for (QPushButton* b : buttons_)
    if (b->text() == caption) return b;
  return nullptr;
}

// Asks isHidden and not isVisible, because the latter is false for each button as long as the
// window itself is not on screen.
QList<QPushButton*> TWKBestellung::VisibleButtons() const {
  QList<QPushButton*> shown;
  for (QPushButton* b : buttons_)
    if (!b->isHidden()) shown << b;
  return shown;
}

// "Manuell" has no page and gives null, so ProjektMenueButtonClick handles it before it gets here.
QWidget* TWKBestellung::LookupPanel(const QString& caption) const {
  const int i = caption == QLatin1String("Projekte")     ? 0
                : caption == QLatin1String("Artikel")    ? 1
                : caption == QLatin1String("Leistungen") ? 2
                                                         : -1;
  return i < 0 ? nullptr : lookupPanels_->widget(i);
}

QLineEdit* TWKBestellung::LookupField(const char* name) const {
  return lookupArea_->findChild<QLineEdit*>(QString::fromLatin1(name));
}

QLineEdit* TWKBestellung::HeadField(const char* field) const {
  return headPanel_->findChild<QLineEdit*>(QString::fromLatin1(field));
}

// ---------------------------------------------------------------- window events

void TWKBestellung::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The start state is set up on the first show only. A window hidden and shown again keeps its
  // order and rows, but goes through FormActivate each time.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
  FormActivate();
}

void TWKBestellung::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The event comes for gaining and for losing activation, so the test lets only the gain through.
  // Before the first show nothing is activated.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && shown_) FormActivate();
}

void TWKBestellung::FormShow() {
  takeOverCaption_->clear();
  counterLabel_->hide();
  ShowToolbarSet(1);
  lookupArea_->hide();
  for (const char* caption : {"&Bestellung erstellen", "Artikel &sammeln", "&Lieferant"})
    Button(QString::fromUtf8(caption))->setEnabled(false);
  numberButton_->hide();
  ClearRows();
  currentSupplier_.clear();
  currentProject_.clear();
  currentCustomer_.clear();
  lastOrder_.clear();
  orderValueLabel_->hide();
  minValueLabel_->hide();
  // Has to follow ShowToolbarSet(1), which enables copying again. Without an order loaded there is
  // nothing to copy.
  SetCopyEnabled(false);
  table_->setEnabled(false);
  EnableOrderTexts(false);
  ShowOrderTextNames();
}

void TWKBestellung::FormActivate() {
  if (inActivate_ || !presets_) return;
  // The dialog's own closing activates the window again.
  inActivate_ = true;
  // May open the presets dialog when the user has none yet. The flag around it stops the
  // activation caused by closing that dialog from entering here again.
  presets_->EnsureUserPresets(services_.ShowPresetsDialog);
  inActivate_ = false;
  ShowBookingOptions();
}

QCheckBox* TWKBestellung::PriceBox(const char* caption) const {
  for (QCheckBox* box : priceBoxes_)
    if (box->objectName() == QLatin1String(caption)) return box;
  return nullptr;
}

void TWKBestellung::ShowBookingOptions() {
  if (!presets_) return;
  const TBookingPresets& p = presets_->Presets();
  static const char* const kJobCosting[] = {"Nachkalk nicht buchen", "Nachkalk Gesamt",
                                            "Nachkalk Positionen"};
  // A stored value outside 0 to 2 is pulled to the nearest text, so 5 shows "Nachkalk Positionen"
  // and does not read past the array.
  bookingLabels_[0]->setText(QString::fromLatin1(kJobCosting[std::clamp(p.jobCosting, 0, 2)]));
  QString stock;
  // With both options set the label reads "Lagerbuchung / EK-Preis ändern".
  if (p.stockBooking) stock = QStringLiteral("Lagerbuchung / ");
  if (p.changePurchasePrice) stock += QStringLiteral("EK-Preis ändern");
  bookingLabels_[1]->setText(stock);
  bookingLabels_[2]->setText(p.openItems ? QStringLiteral("OP-buchen") : QString());
  QCheckBox* ek = PriceBox("EK");
  // The box appears when either option is on, but it is ticked only for the changed purchase
  // price.
  ek->setVisible(p.stockBooking || p.changePurchasePrice);
  ek->setChecked(p.changePurchasePrice);
}

void TWKBestellung::closeEvent(QCloseEvent* event) {
  ReleaseHeadLock();
  QWidget::closeEvent(event);
}

void TWKBestellung::TB_BeendenClick() {
  // Taking the focus back ends an open cell edit, which the delegate then commits.
  table_->setFocus();
  ReleaseHeadLock();
  // Lets queued events be handled while the window still exists.
  QApplication::processEvents();
  close();
}

// ---------------------------------------------------------------- toolbar and side bar

void TWKBestellung::ShowToolbarSet(int set) {
  // 0 stands for the set shown last and applies it again.
  if (set == 0) set = toolbarSet_;
  toolbarSet_ = set;
  const QStringList shown = SetButtons(set);
  for (QPushButton* b : buttons_) b->setVisible(shown.contains(b->text()));
  EnableOutbar(true);
  // Sets 2 and 3 offer "Dispo abbrechen". While they are shown the side bar is off, so another
  // command cannot start over unfinished rows.
  if (set == 2 || set == 3) EnableOutbar(false);
  // Every change of the set enables "Kopieren" again.
  SetCopyEnabled(true);
}

// A command is offered only if the hooks it depends on are present, for example "Verbuchung" needs
// both ChooseOrder and BookPosition. An ItemHandler takes over the commands itself, so then each
// item is available.
bool TWKBestellung::ItemAvailable(int page, const QString& item) const {
  const TWKBestellungHooks& h = services_.Hooks;
  if (h.ItemHandler) return true;
  if (page == 0) {
    if (item == QLatin1String("Disposition")) return true;
    if (item == QStringLiteral("Änderung") || item == QStringLiteral("Löschen"))
      return bool(h.ChooseOrder);
    if (item == QLatin1String("Verbuchung")) return h.ChooseOrder && h.BookPosition;
    if (item == QStringLiteral("Löschen von bis")) return bool(h.DeleteOrderRange);
    return bool(h.ChooseOrder);  // "Kopieren": an order opened to copy
  }
  if (item == QStringLiteral("Übersicht")) return h.ProjektSuchen && h.PrintOrder;
  return h.ChooseOrder && h.PrintOrder;
}

void TWKBestellung::EnableOutbar(bool on) {
  // Remembered so that SetCopyEnabled can apply the flags again without switching on a side bar
  // that was switched off.
  outbarEnabled_ = on;
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < pages_[size_t(p)]->count(); ++i) {
      QListWidgetItem* item = pages_[size_t(p)]->item(i);
      bool enabled = on && ItemAvailable(p, item->text());
      // Copying has an extra condition, since it also depends on whether an order with rows is
      // there.
      if (p == 0 && item->text() == QLatin1String("Kopieren")) enabled = enabled && copyEnabled_;
      item->setFlags(enabled ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags);
    }
  outBar_->setItemEnabled(1, on);
}

void TWKBestellung::SetCopyEnabled(bool on) {
  copyEnabled_ = on;
  EnableOutbar(outbarEnabled_);
}

// An item text that is not on the page counts as disabled.
bool TWKBestellung::OutBarItemEnabled(int page, const QString& item) const {
  for (int i = 0; i < pages_[size_t(page)]->count(); ++i)
    if (pages_[size_t(page)]->item(i)->text() == item)
      return pages_[size_t(page)]->item(i)->flags() & Qt::ItemIsEnabled;
  return false;
}

void TWKBestellung::SetWorkMode(int mode) {
  workMode_ = mode;
  ShowColumnsOfMode();
}

// Booked, delivered and outstanding quantity appear only for booking and deletion. The unit column
// gives way in booking mode alone.
void TWKBestellung::ShowColumnsOfMode() {
  const bool booking = workMode_ == kVerbuchung || workMode_ == kLoeschen;
  for (int c : {kColBuchMenge, kColLMenge, kColRueckstand})
    table_->setColumnHidden(TOrderRowModel::ModelColumn(c), !booking);
  table_->setColumnHidden(TOrderRowModel::ModelColumn(kColEinheit), workMode_ == kVerbuchung);
}

void TWKBestellung::StartDisposition() {
  SetWorkMode(kDisposition);
  // Comes before Clear, so an order opened earlier does not stay locked for others while a new
  // proposal is written.
  ReleaseHeadLock();
  ClearRows();
  // Follows ClearRows, which writes a total into the head buffer through SumReleasedValue. In the
  // other order the emptied head would carry that field again.
  heads_->Clear();
  RereadHead();
  currentSupplier_.clear();
  takeOverCaption_->setText(QStringLiteral("Disposition"));
  projectMenu_->setEnabled(true);
  lookupArea_->show();
  // Also resets the manual entry flag and puts the focus into the first project field, which fills
  // the project list.
  ProjektMenueButtonClick(QStringLiteral("Projekte"));
  table_->setEnabled(true);
  ShowToolbarSet(3);
}

void TWKBestellung::TB_DispoEndClick() {
  // The proposal rows are dropped from memory, and nothing is written to the order tables here.
  ClearRows();
  ShowToolbarSet(1);
  projectMenu_->setEnabled(false);
  projectList_->setEnabled(false);
  lookupArea_->hide();
  takeOver_ = false;
}

// ---------------------------------------------------------------- project menu and lookups

void TWKBestellung::ProjektMenueButtonClick(const QString& caption) {
  projectMenuChoice_ = caption;
  manualEntry_ = false;
  if (caption == QLatin1String("Manuell")) {
    manualEntry_ = true;
    lookupArea_->hide();
    NextFreeRow();
    auto& rows = rows_.Current();
    // The new row starts as released, so it counts in the order value without the user setting the
    // release column.
    if (!rows.empty()) rows.back().bestellen = 1;
    // A reset drops the grid's current cell, so the reset has to come before the new row is made
    // current below.
    model_->Reset();
    table_->setEnabled(true);
    table_->setFocus();
    if (!rows.empty())
      table_->setCurrentIndex(
          model_->index(int(rows.size()) - 1, TOrderRowModel::ModelColumn(kColProjekt)));
    return;
  }
  lookupArea_->show();
  QWidget* panel = LookupPanel(caption);
  lookupPanels_->setCurrentWidget(panel);
  const QList<int> sizes = splitter_->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  // Gives the lookups slightly more than half: 400 pixels become 203 and 197. Before the first
  // layout the sizes can be 0 and are left alone.
  if (total > 0) splitter_->setSizes({total / 2 + 3, total - total / 2 - 3});
  // The focus is enough to fill the list, because eventFilter reacts to it with ShowLookup.
  if (QLineEdit* first = panel->findChild<QLineEdit*>()) first->setFocus();
}

TBTR_ListBox* TWKBestellung::ListOf(char kind) const {
  return kind == 'A' ? projectList_ : kind == 'M' ? materialList_ : serviceList_;
}

// Positions the field's list at the given text. The key of the field selects the sort order, so
// "Mat_Nr" searches by key 0 and "Mat_Key" by key 1 in the same list. Widgets that are no lookup
// fields are ignored.
void TWKBestellung::ShowLookup(QLineEdit* field, const QString& start) {
  const TLookupSpec* f = LookupOf(field);
  if (!f) return;
  TBTR_ListBox* list = ListOf(f->kind);
  list->SetListKind(f->kind);
  if (f->key < 0) {
    // The search tree: its tables on first use, the list's reader fills it.
    if (!searchTreeKeys_) {
      // Kept for the life of the window after the first use, so later searches do not open the
      // tables again.
      searchTreeKeys_ = std::make_unique<TVAccess>("BES_SBK");
      searchTreeNumbers_ = std::make_unique<TVAccess>("BES_SBN");
      print::OpenCatalogueView(Controll(), kTableSearchLink, *searchTreeNumbers_);
      print::OpenCatalogueView(Controll(), kTableSearchKey, *searchTreeKeys_);
    }
    list->SetBTR_SUB_Key(searchTreeKeys_.get());
    list->SetBTR_SUB_Nr(searchTreeNumbers_.get());
    list->ShowList(0, start, TBTR_ListBox::kSearchVariant);
    return;
  }
  list->ShowList(0, start, int16_t(f->key));
}

// Returning true ends the event here, false or the base call lets it go on to the widget. Grid
// keys, Esc in the material list, double-clicks on the text fields and focus on lookup fields are
// handled in this order.
bool TWKBestellung::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & Qt::AltModifier) {
      if (key->key() == Qt::Key_M || key->key() == Qt::Key_Minus) {
        ProjektMenueButtonClick(QStringLiteral("Manuell"));
        return true;
      }
      // Other Alt combinations pass on, so the button shortcuts keep working while the grid has
      // the focus.
      return false;
    }
    switch (key->key()) {
      case Qt::Key_Delete:
        // Delete is consumed even when DeletePressed does nothing, so it never reaches the grid's
        // own key handling.
        DeletePressed();
        return true;
      case Qt::Key_F2:
        if (workMode_ == kKopieren)
          Show(MessageKind::Information,
               QStringLiteral("Speichern Sie erst die Kopie\r\nund ändern dann "
                              "den Hauptlieferant!"));
        else if (workMode_ < kAusgabeBestellung)
          ChooseSupplier(false);
        // The key is consumed in the output modes too, where nothing happens. F2 would otherwise
        // open the cell editor, as it is Qt's usual edit key.
        return true;
      case Qt::Key_F7:
        if (workMode_ != kKopieren) ChooseSupplierPrice();
        return true;
      default:
        return false;
    }
  }
  // Esc in the material list goes back to the article number.
  if (watched == materialList_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    if (QLineEdit* number = LookupField("Mat_Nr")) {
      number->clear();
      if (number->isEnabled() && number->isVisible()) number->setFocus();
    }
    return true;
  }
  if (event->type() == QEvent::MouseButtonDblClick)
    for (int kind = kPreText; kind <= kEndText; ++kind)
      if (watched == textFields_[size_t(kind - 1)] && textFields_[size_t(kind - 1)]->isEnabled()) {
        // Runs the same command as the menu entry of the text button.
        OrderTextCommand(kind, QStringLiteral("Datei auswählen"));
        return true;
      }
  // Entering a lookup field clears it and shows its list from the start.
  if (event->type() == QEvent::FocusIn && LookupOf(watched)) {
    auto* field = static_cast<QLineEdit*>(watched);
    // Clearing by code sends no textEdited, so the list is filled once, by the call below. The
    // event still goes on to the base class, and the field gets its focus normally.
    field->clear();
    ShowLookup(field, QString());
  }
  return QWidget::eventFilter(watched, event);
}

void TWKBestellung::LookupTyped(QLineEdit* field) {
  ShowLookup(field, field->text());
}

void TWKBestellung::LookupReturn(QLineEdit* field) {
  const TLookupSpec* f = LookupOf(field);
  if (!f) return;
  TBTR_ListBox* list = ListOf(f->kind);
  // A search-tree list still being read cannot take the focus.
  if (f->key < 0 && list->Reading()) return;
  list->SetFocus();
}

// Shows four address lines and, on request, the five subject lines. Empty fields keep their line,
// so the layout does not shift from project to project.
void TWKBestellung::ShowProjectAddress(bool withSubject) {
  QStringList lines;
  for (const char* f : {"Anrede", "Bezeichn", "Strasse", "Ort"})
    lines << purchase::FieldString(*projects_, f);
  if (withSubject)
    for (const char* f : {"Betr1", "Betr2", "Betr3", "Betr4", "Betr5"})
      lines << purchase::FieldString(*projects_, f);
  projectAddress_->setPlainText(lines.join(u'\n'));
}

// ---------------------------------------------------------------- head

void TWKBestellung::RereadHead() {
  // First the bound edits take the buffer, then the order texts, so the whole head matches the
  // current record.
  SendReadFields(headPanel_);
  TakeOrderTexts();
}

void TWKBestellung::ReleaseHeadLock() {
  // Makes repeated calls harmless: closing the window can pass here from TB_BeendenClick,
  // closeEvent and the destructor.
  if (!headLocked_) return;
  heads_->Unlock();
  headLocked_ = false;
}

// Reads the opened head once more by its position and takes the lock with that read, so the buffer
// is fresh as well. Position 0 means no order was opened. If another workstation got the record
// meanwhile, the call does not wait but warns and answers false.
bool TWKBestellung::RelockHead() {
  if (headPosition_ == 0) return false;
  heads_->SetPosition(headPosition_);
  const int16_t status = heads_->GetDirect(btrieve::op::kBiasSingleNoWait);
  headLocked_ = status == st::kSuccess;
  if (status != st::kSuccess)
    Show(MessageKind::Warning,
         OrderWriteFaultText(QStringLiteral("Die Bestellung konnte nicht wieder gesperrt werden."),
                             {QStringLiteral("BKO"), status}));
  return headLocked_;
}

QString TWKBestellung::StatusText() const {
  return statusLabel_->text();
}

void TWKBestellung::ShowHeadState() {
  anlage_->setText(QString::fromStdString(heads_->FieldText("BAnlage")).trimmed());
  termin_->setText(QString::fromStdString(heads_->FieldText("BTermin")).trimmed());
  RereadHead();
  statusLabel_->setText(QStringLiteral("Status: ") +
                        OrderStateText(int(purchase::FieldNumber(*heads_, "BStatus"))));
}

void TWKBestellung::DrawOrderNumber() {
  const TOrderNumberDraw draw =
      purchase::DrawOrderNumber(*firm_, &CurrentMessageService(), kCaptionText);
  // A failed or empty draw leaves head and rows with the number they had.
  if (draw.status != st::kSuccess || draw.number.isEmpty()) return;
  heads_->SetFieldValue("BestellNr", draw.number.toStdString());
  if (QLineEdit* number = HeadField("BestellNr")) number->setText(draw.number);
  // The rows of a copy carry the order number themselves, so they must follow the head or they
  // would still point to the copied order.
  if (workMode_ == kKopieren)
    for (TOrderRow& row : rows_.Single()) row.BestellNr = draw.number;
}

// ---------------------------------------------------------------- opening an order

bool TWKBestellung::SelectOrder(char modeLetter) {
  table_->setEnabled(true);
  // Done before the choice, so the order opened earlier is given back even if the user then
  // cancels the chooser.
  ReleaseHeadLock();
  lookupArea_->hide();
  if (!services_.Hooks.ChooseOrder) return false;
  const bool deletion = modeLetter == 'L';
  const std::optional<TOrderChoice> choice =
      services_.Hooks.ChooseOrder(this, TOrderChooserRequest{lastOrder_, deletion});
  // For deletion the chooser is shown and nothing is opened here, so the answer is false whatever
  // was chosen. A cancelled choice ends the same way.
  if (deletion || !choice) return false;

  heads_->Clear();
  heads_->SetPosition(choice->headPosition);
  // Lock and read are one step. A record held elsewhere comes back as a status at once and does
  // not block the window.
  const int16_t status = heads_->GetDirect(btrieve::op::kBiasSingleNoWait);
  if (status == st::kRecordLocked || status == st::kFileLocked) {
    SetHint(QStringLiteral("Datensatz wird bearbeitet!! nur lesen möglich!"));
    Show(MessageKind::Information,
         QStringLiteral("ACHTUNG!\r\nBestellung wird bearbeitet!!\r\nZugriff nicht möglich!"));
    heads_->Clear();
    RereadHead();
    ShowToolbarSet(1);
    return false;
  }
  // A head deleted or unreadable meanwhile opens nothing and says why.
  if (status != st::kSuccess ||
      purchase::FieldString(*heads_, "BestellNr") != choice->number.trimmed()) {
    Show(MessageKind::Error,
         OrderWriteFaultText(
             QStringLiteral("Die Bestellung ") + choice->number.trimmed() +
                 QStringLiteral(" kann nicht geöffnet werden."),
             {QStringLiteral("BKO"), status != st::kSuccess ? status : int16_t(st::kKeyNotFound)}));
    // The read succeeded but found a different number at this position, so the lock is already
    // taken while headLocked_ is still false. ReleaseHeadLock would skip it, hence the direct
    // Unlock.
    if (status == st::kSuccess) heads_->Unlock();
    heads_->Clear();
    RereadHead();
    ClearRows();
    ShowToolbarSet(1);
    table_->setEnabled(false);
    return false;
  }
  // From here on ReleaseHeadLock is responsible for the lock.
  headLocked_ = true;
  headPosition_ = choice->headPosition;
  ShowHeadState();
  const QString project = purchase::FieldString(*heads_, "KommNr");
  projects_->SetIndexNumber(6);
  projects_->Clear();
  // The key has a fixed width, so the project number is padded to ten characters before the
  // search.
  projects_->SetFieldValue("Key", TForm_Controll::LeftJustify(project, 10).toStdString());
  currentCustomer_ = projects_->GetEqual() == st::kSuccess
                         ? purchase::FieldString(*projects_, "Konto")
                         : QString();
  currentProject_ = project;
  // Runs before TakeOrderTexts, so the fields show the text names as they are after the
  // conversion.
  ConvertOldTexts();
  TakeOrderTexts();
  EnableOrderTexts(workMode_ == kAenderung);
  deliveryAddressButton_->show();
  if (QLineEdit* number = HeadField("BestellNr")) number->setEnabled(false);
  numberButton_->hide();
  counterLabel_->hide();
  currentSupplier_ = purchase::FieldString(*heads_, "LiefNr");
  // Leaves suppliers_ on the supplier's record, from which the minimum order value is read further
  // down.
  ReadSupplier(currentSupplier_);
  LoadOrderPositions(choice->number.trimmed());
  orderValueLabel_->show();
  minValueLabel_->show();
  minValueLabel_->setText(QStringLiteral("Min. Bestellwert: ") +
                          OrderAmountText(purchase::FieldNumber(*suppliers_, "MindestBw")));

  if (workMode_ == kAenderung) {
    takeOverCaption_->setText(QStringLiteral("Bestelländerung"));
    ShowToolbarSet(4);
    const int state = int(purchase::FieldNumber(*heads_, "BStatus"));
    // An order already placed or delivered needs a confirmation with "No" preset. Refusing leaves
    // the order on display, but the grid is disabled and the save buttons are gone.
    if (state == 1 || state == 3) {
      if (Ask(QStringLiteral("Bestellung wurde schon bestellt oder geliefert!\r\nÄnderungen "
                             "trotzdem durchführen?"),
              MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::No) {
        ShowToolbarSet(1);
        table_->setEnabled(false);
      }
    }
  } else if (workMode_ == kVerbuchung) {
    takeOverCaption_->setText(QStringLiteral("Bestellverbuchung"));
    ShowToolbarSet(6);
  } else if (workMode_ >= kAusgabeBestellung) {
    ShowToolbarSet(7);
    // In the output modes opening an order prints it right away, and the button stays for a
    // repeat.
    TB_PRINTClick();
  }
  // Passed to the chooser the next time.
  if (workMode_ != kLoeschen) lastOrder_ = purchase::FieldString(*heads_, "BestellNr");
  return true;
}

void TWKBestellung::ConvertOldTexts() {
  TDocumentFolder folder{Controll().Environment().RootDir, Controll().FirmSettings().FirmPaths[4]};
  purchase::ConvertOldTexts(
      *heads_, folder, CurrentMessageService(), [this]() -> std::optional<QString> {
        bool ok = false;
        const QString name = QInputDialog::getText(this, QStringLiteral("Dateiname bestimmen"),
                                                   QStringLiteral("Geben Sie einen Namen ein"),
                                                   QLineEdit::Normal, QString(), &ok);
        // A cancelled dialog gives no value, while OK with an empty field gives an empty string.
        // The conversion can thus tell the two apart.
        if (!ok) return std::nullopt;
        return name;
      });
}

// ---------------------------------------------------------------- printing

void TWKBestellung::TB_PRINTClick() {
  const bool haveOrder =
      headPosition_ != 0 && !purchase::FieldString(*heads_, "BestellNr").isEmpty();
  // The overview prints a project and needs no order, so it may pass without one.
  if (!haveOrder && workMode_ != kUebersicht) {
    Show(MessageKind::Information, QStringLiteral("Bestellung auswählen!"));
    return;
  }
  if (!services_.Hooks.PrintOrder) return;
  const QString subject =
      workMode_ == kUebersicht ? overviewProject_ : purchase::FieldString(*heads_, "BestellNr");
  // The print writes the head; only the locking cursor may write a locked record.
  const bool wasLocked = headLocked_;
  ReleaseHeadLock();
  services_.Hooks.PrintOrder(this, workMode_, subject);
  if (workMode_ == kUebersicht) return;
  if (wasLocked) {
    // Reads the head again along with the lock, so the buffer holds what printing wrote and a
    // later save does not start from old values.
    RelockHead();
  } else if (headPosition_ != 0) {
    // Without a lock before printing none is taken now, and the head is only read again.
    heads_->SetPosition(headPosition_);
    heads_->GetDirect();
  }
  // Only this output refreshes the displayed state of the order.
  if (workMode_ == kAusgabeBestellung) ShowHeadState();
}

// ---------------------------------------------------------------- rows

void TWKBestellung::ClearRows() {
  // Arms EnableTakeOverButtons, which enables the three buttons switched off here as soon as a
  // usable row appears.
  waitingForData_ = true;
  Button(QStringLiteral("&Bestellung erstellen"))->setEnabled(false);
  {
    // Without the blocker the change would run TB_sammelnClick, which moves the focus and rebuilds
    // rows that are about to be cleared. The view flag is therefore reset by hand below.
    const QSignalBlocker block(sammeln_);
    sammeln_->setChecked(false);
  }
  sammeln_->setEnabled(false);
  Button(QStringLiteral("&Lieferant"))->setEnabled(false);
  rows_.Clear();
  rows_.SetCollectedView(false);
  markedRow_ = -1;
  someDelivery_ = false;
  // The model comes after the lists, so the grid does not ask for rows that are gone. The sum then
  // falls to that of an empty list.
  model_->Reset();
  SumReleasedValue();
}

void TWKBestellung::LoadOrderPositions(const QString& number) {
  ClearRows();
  const int16_t status = purchase::LoadOrderPositions(*positions_, number, rows_, &someDelivery_);
  // A failed read is reported, and the rows that did arrive are shown all the same.
  if (status != st::kSuccess)
    Show(MessageKind::Error,
         OrderWriteFaultText(QStringLiteral("Die Positionen der Bestellung ") + number +
                                 QStringLiteral(" wurden nicht vollständig gelesen."),
                             {QStringLiteral("BPO"), status}));
  model_->Reset();
  SumReleasedValue();
  SetCopyEnabled(!rows_.Empty());
  EnableTakeOverButtons();
}

// Works once per filling of the list. After the first useful row the flag is off and later edits
// return at once, until ClearRows sets it again. A row with quantity 2 and no order number is
// enough.
void TWKBestellung::EnableTakeOverButtons() {
  // The first row with a supplier order number or a quantity enables the proposal's buttons.
  if (!waitingForData_) return;
  for (const TOrderRow& row : rows_.Single())
    if (!row.ArtBestellNr.isEmpty() || row.BMenge != 0) {
      Button(QStringLiteral("&Bestellung erstellen"))->setEnabled(true);
      sammeln_->setEnabled(true);
      Button(QStringLiteral("&Lieferant"))->setEnabled(true);
      waitingForData_ = false;
      return;
    }
}

// Refreshes sums, buttons and grid after rows were added from outside the grid. Without rows the
// buttons stay off and the wait for the first row goes on.
void TWKBestellung::RowsTakenOver() {
  BuildCollectedRows(true);
  const bool any = !rows_.Empty();
  Button(QStringLiteral("&Lieferant"))->setEnabled(any);
  Button(QStringLiteral("&Bestellung erstellen"))->setEnabled(any);
  sammeln_->setEnabled(any);
  Button(QStringLiteral("&Hauptlieferant"))->setEnabled(any && services_.ChooseAddress);
  waitingForData_ = !any;
  model_->Reset();
}

// While a proposal is taken over for a supplier, just that supplier's rows count, otherwise the
// released ones. The result goes into the head buffer as well as the label. heads_ is tested
// because it is null without a database.
void TWKBestellung::SumReleasedValue() {
  orderValue_ = takeOver_ && !currentSupplier_.isEmpty() ? rows_.SupplierValue(currentSupplier_)
                                                         : rows_.ReleasedValue();
  if (heads_) heads_->SetFieldValue("Warenwert", orderValue_);
  orderValueLabel_->setText(QStringLiteral("Bestellwert: ") + OrderAmountText(orderValue_));
}

void TWKBestellung::BuildCollectedRows(bool show) {
  SumReleasedValue();
  // In the single view a display call needs no grouping and only refreshes the grid. Called with
  // show false the groups are built regardless of the view, and without a message.
  if (show && !rows_.CollectedView()) {
    model_->Reset();
    return;
  }
  // False means that a group contains both released and unreleased rows, which the user must
  // settle, so it is reported when the groups are shown.
  const bool uniform = rows_.BuildCollected();
  if (show) {
    model_->Reset();
    if (!uniform) Show(MessageKind::Warning, MixedReleaseMessage());
  }
}

void TWKBestellung::TB_sammelnClick(bool down) {
  // Takes the focus from the grid, which ends an open cell edit before the rows under it are
  // exchanged.
  Button(QStringLiteral("&Bestellung erstellen"))->setFocus();
  // No rows can be added while the grid shows groups, so the lookups are off until the single view
  // is back.
  projectMenu_->setEnabled(!down);
  for (TBTR_ListBox* list : {projectList_, materialList_, serviceList_}) list->setEnabled(!down);
  // The mark is a row number of the former view and would point to another row in the new one.
  markedRow_ = -1;
  // Must come before BuildCollectedRows, which reads this flag to decide whether to group.
  rows_.SetCollectedView(down);
  BuildCollectedRows(true);
  model_->Reset();
}

bool TWKBestellung::CheckOneSupplier() {
  if (rows_.OneSupplier(currentSupplier_)) return true;
  Show(MessageKind::Information,
       QStringLiteral("In der Bestellung sind unterschiedliche Lieferanten zugewiesen.\r\nÄndern "
                      "Sie die Lieferantenzuweisung oder löschen Sie die Position."));
  return false;
}

void TWKBestellung::ApplyToSingleRows(TRowChange change, int collectedRow,
                                      const TRowChangeValue& value) {
  if (collectedRow < 0 || collectedRow >= int(rows_.Collected().size())) return;
  // A copy, because the collected rows are built again at the end and a reference into the list
  // would not survive that.
  const TOrderRow collected = rows_.Collected()[size_t(collectedRow)];
  // Stays empty without the booking hook, and then the rows change in memory only.
  std::function<void(int)> book;
  if (services_.Hooks.BookPosition)
    book = [this](int index) {
      TOrderRow& r = rows_.Single()[size_t(index)];
      // Enters the delivered quantity before the hook runs, so the hook finds the row already up
      // to date.
      EnterDelivered(r, r.LMenge);
      services_.Hooks.BookPosition(*this, index, kColLMenge);
    };
  rows_.ApplyToSingleRows(change, collected, value, book);
  // The groups are derived from the single rows, so they are built anew after each change to them.
  BuildCollectedRows(true);
}

// ---------------------------------------------------------------- editing

bool TWKBestellung::CanEdit(int row, int column) const {
  Q_UNUSED(row);
  // The row total is calculated and cannot be typed in any mode.
  if (column == kColGPreis) return false;
  if (workMode_ == kLoeschen || workMode_ == kKopieren || workMode_ >= kAusgabeBestellung) {
    SetHint(QStringLiteral("Änderung nur im Bearbeitungs/Verbuchungsmodus möglich!"));
    return false;
  }
  // Booking accepts the delivered quantity, price and discount, among others, but order number,
  // ordered quantity, text and release stay as they were ordered.
  if (workMode_ == kVerbuchung &&
      (column == kColArtBestellNr || column == kColBMenge || column == kColBuchMenge ||
       column == kColRueckstand || column == kColBez || column == kColBestellen))
    return false;
  // A group's quantity is a sum over several rows, and a new sum could not be divided among them.
  if (column == kColBMenge && CollectedView()) return false;
  return true;
}

void TWKBestellung::CellEdited(int row, int column, const QVariant& value) {
  auto& rows = rows_.Current();
  if (row < 0 || row >= int(rows.size())) return;
  TOrderRow& r = rows[size_t(row)];
  // A group has no record of its own, so the change is passed to the single rows behind it. Text,
  // number and integer forms are prepared together because each kind of change reads a different
  // one. ApplyToSingleRows rebuilds the groups, so r must not be used after it.
  if (CollectedView()) {
    TRowChangeValue v;
    v.text = value.toString();
    v.number = value.toDouble();
    v.value = value.toInt();
    switch (column) {
      case kColArtBestellNr:
        ApplyToSingleRows(TRowChange::OrderNumber, row, v);
        break;
      case kColLMenge:
        if (workMode_ == kVerbuchung) {
          // A group can only be delivered in full. With 10 outstanding, 10 is booked to the single
          // rows, while 8 is refused and the cell goes back to 0.
          if (v.number != r.Rueckstand) {
            Show(MessageKind::Information,
                 QStringLiteral("Im gesammelten Modus können nur die \r\nbestellten Mengen "
                                "ausgeglichen werden\r\nAbweichende Liefermengen bitte in "
                                "nicht\r\ngesammelten Modus buchen!"));
            r.LMenge = 0;
          } else {
            ApplyToSingleRows(TRowChange::Deliver, row, v);
            CheckDeliveryComplete();
          }
        }
        break;
      case kColBez:
        // Set before the call, because ApplyToSingleRows copies the collected row and passes the
        // copy on.
        r.Bez = v.text;
        ApplyToSingleRows(TRowChange::Description, row, v);
        break;
      case kColEPreis:
        ApplyToSingleRows(TRowChange::Price, row, v);
        break;
      case kColRabatt:
        ApplyToSingleRows(TRowChange::Discount, row, v);
        break;
      case kColEinheit:
        ApplyToSingleRows(TRowChange::Unit, row, v);
        break;
      case kColBestellen:
        ApplyToSingleRows(TRowChange::Release, row, v);
        break;
      case kColProjekt:
        ApplyToSingleRows(TRowChange::Project, row, v);
        break;
      case kColLiefNr:
        ApplyToSingleRows(TRowChange::Supplier, row, v);
        break;
      default:
        break;
    }
  } else {
    switch (column) {
      case kColProjekt:
        r.KommNr = value.toString().trimmed();
        break;
      case kColArtBestellNr:
        // Cut to 15 characters. The supplier number is cut to 10 and the unit to 5 in the same
        // way.
        r.ArtBestellNr = value.toString().trimmed().left(15);
        break;
      case kColLiefNr:
        r.LieferantNr = value.toString().trimmed().left(10);
        break;
      case kColBMenge:
        r.BMenge = value.toDouble();
        // With 10 ordered and 4 already booked, 6 remain outstanding.
        r.Rueckstand = r.BMenge - r.BuchMenge;
        break;
      case kColBuchMenge:
        r.BuchMenge = value.toDouble();
        break;
      case kColLMenge:
        // The same quantity committed again on a booked row is no new delivery.
        if (value.toDouble() != r.LMenge || !r.gebucht) EnterDelivered(r, value.toDouble());
        break;
      case kColRueckstand:
        r.Rueckstand = value.toDouble();
        break;
      case kColBez:
        r.Bez = value.toString();
        // A new manual row takes the supplier and its kind from what was entered.
        if ((workMode_ == kDisposition || workMode_ == kAenderung) && r.position == 0 &&
            r.Kennung.isEmpty()) {
          // When an order is changed, its own supplier replaces whatever stood in the row. In a
          // proposal it only fills an empty field.
          if (workMode_ == kAenderung || r.LieferantNr.isEmpty()) r.LieferantNr = currentSupplier_;
          if (!r.LieferantNr.isEmpty() && !SupplierExists(r.LieferantNr)) r.LieferantNr.clear();
          r.SE = QString::fromLatin1(kSingleView);
          // A row with neither price nor quantity becomes a text row with "T". Since the code is
          // then no longer empty, later edits of the text do not come through this branch again.
          r.Kennung = (r.EPreis != 0 || r.BMenge != 0) ? QString() : QStringLiteral("T");
        }
        break;
      case kColEPreis:
        r.EPreis = value.toDouble();
        break;
      case kColRabatt:
        r.Rabatt = value.toDouble();
        break;
      case kColEinheit:
        r.Einheit = value.toString().trimmed().left(5);
        break;
      case kColBestellen:
        r.bestellen = value.toInt() ? 1 : 0;
        break;
      default:
        break;
    }
    if (column == kColBMenge || column == kColLMenge || column == kColEPreis ||
        column == kColRabatt)
      RecalcRowTotal(r);
    // Changes to a stored order go to the booking hook at once, cell by cell. Proposal rows stay
    // in memory until the order is created or saved.
    if ((workMode_ == kAenderung || workMode_ == kVerbuchung) && services_.Hooks.BookPosition) {
      services_.Hooks.BookPosition(*this, row, column);
      CheckDeliveryComplete();
    }
  }
  // These columns enter into the order value, and this applies to the single and the collected
  // view alike.
  if (column == kColBMenge || column == kColLMenge || column == kColEPreis ||
      column == kColRabatt || column == kColBestellen)
    SumReleasedValue();
  EnableTakeOverButtons();
  model_->RowChanged(row);
}

void TWKBestellung::RecalcRowTotal(TOrderRow& row) {
  purchase::RecalcRowTotal(row);
}

// Builds the full key from the kind, extension "0" and the trimmed account. On success suppliers_
// stays on the found record, and callers read further fields from it.
int16_t TWKBestellung::ReadSupplier(const QString& supplier) {
  suppliers_->SetIndexNumber(0);
  suppliers_->Clear();
  suppliers_->SetFieldValue("KZ", std::string("K"));
  suppliers_->SetFieldValue("Extension", std::string("0"));
  suppliers_->SetFieldValue("Konto", supplier.trimmed().toStdString());
  return suppliers_->GetEqual();
}

bool TWKBestellung::SupplierExists(const QString& supplier) {
  // Only a missing key counts as missing; a busy file does not refuse the supplier.
  return ReadSupplier(supplier) != st::kKeyNotFound;
}

// Deletion takes two presses: the first marks the row, the second on the same row removes it.
// Groups and output modes are excluded.
void TWKBestellung::DeletePressed() {
  if (CollectedView() || workMode_ >= kAusgabeBestellung) return;
  const QModelIndex current = table_->currentIndex();
  if (!current.isValid()) return;
  const int row = current.row();
  if (markedRow_ != row) {
    // The row marked before is repainted along with the new one, so two rows never look marked.
    const int before = markedRow_;
    markedRow_ = row;
    model_->RowChanged(before);
    model_->RowChanged(row);
    return;
  }
  auto& rows = rows_.Single();
  if (row >= int(rows.size())) return;
  if (workMode_ == kAenderung) {
    // The stored position goes first. If that fails, the row stays in the grid and loses its mark,
    // so screen and file still agree.
    const int16_t status = DeleteStoredRow(*positions_, rows[size_t(row)]);
    if (status != st::kSuccess) {
      Show(MessageKind::Error,
           OrderWriteFaultText(QStringLiteral("Die Position konnte nicht gelöscht werden."),
                               {QStringLiteral("BPO"), status}));
      markedRow_ = -1;
      model_->RowChanged(row);
      return;
    }
  }
  markedRow_ = -1;
  rows_.RemoveSingle(row);
  model_->Reset();
  SumReleasedValue();
  // The reset lost the current cell. The row that moved up becomes current, or the last one: after
  // deleting index 4 of five rows, min(4, 3) selects index 3.
  if (!rows.empty())
    table_->setCurrentIndex(model_->index(std::min(row, int(rows.size()) - 1), current.column()));
}

void TWKBestellung::ActiveCellChanged(int row, int column) {
  if (workMode_ >= kAusgabeBestellung) return;
  // Moving to another row withdraws the deletion mark, so a later Delete only marks again. Moving
  // within the row keeps it.
  if (markedRow_ >= 0 && markedRow_ != row) {
    const int before = markedRow_;
    markedRow_ = -1;
    model_->RowChanged(before);
  }
  QString hint;
  switch (column) {
    case kColEinheit:
      hint = QStringLiteral("Einheit ändern = rechte Maustaste!");
      break;
    case kColProjekt:
      hint = QStringLiteral("Projekt zuordnen = rechte Maustaste!");
      break;
    case kColLiefNr:
      hint = QStringLiteral(
          "Lieferantenpreis = rechte Maustaste oder F7!; Lieferant zuweisen = F2 (Hinweis: "
          "Bestellnummer prüfen!)");
      break;
    case kColBMenge:
      hint = CollectedView() ? QStringLiteral(
                                   "Bestellmenge kann nur im \"nicht gesammelten\" Modus geändert "
                                   "werden!")
                             : QStringLiteral("Bestellmenge eintragen!");
      break;
    case kColBestellen:
      hint = CollectedView() ? QStringLiteral(
                                   "ACHTUNG! Die Positionen wurden unterschiedlich zum Druck "
                                   "freigegeben!\rÄndern Sie die Druckfreigabe!")
                             : QStringLiteral("Druckfreigabe festlegen!");
      break;
    default: {
      const auto& rows = rows_.Current();
      // Reads the database on each cell change, so it is limited to the three working modes. A
      // group can combine several positions and gets no hint.
      if (!CollectedView() && row >= 0 && row < int(rows.size()) &&
          (workMode_ == kDisposition || workMode_ == kAenderung || workMode_ == kVerbuchung))
        hint = ProjectPositionHint(rows[size_t(row)]);
      break;
    }
  }
  SetHint(hint);
}

// Looks up the project position a row came from and returns its text for the hint. A row without a
// project gives an empty hint, and a position that is not found gives the project number alone.
QString TWKBestellung::ProjectPositionHint(const TOrderRow& row) {
  const QString project = row.KommNr.trimmed();
  if (project.isEmpty()) return {};
  chain_->SetIndexNumber(0);
  chain_->Clear();
  chain_->SetFieldValue("KZ", std::string("P"));
  chain_->SetFieldValue("ART", int64_t(0));
  chain_->SetFieldValue("KOMMNR", TForm_Controll::LeftJustify(project, 10).toStdString());
  // The parts of the key have fixed widths: the project is left-justified to ten characters, the
  // numbers are right-justified to 2, 10 and 10. A lot number "1" would not match without this.
  chain_->SetFieldValue("LOSNR", TForm_Controll::RightJustify(row.LosNr, 2).toStdString());
  chain_->SetFieldValue("TITELNR", TForm_Controll::RightJustify(row.TitelNr, 10).toStdString());
  chain_->SetFieldValue("POSNR", TForm_Controll::RightJustify(row.PosNr, 10).toStdString());
  if (chain_->GetEqual() != st::kSuccess)
    return QStringLiteral("Komm.-Nr.: ") + project + QStringLiteral("|");
  QStringList lines{QStringLiteral("Komm.-Nr.: ") + project};
  const std::pair<const char*, QString> parts[] = {{"Los      :", row.LosNr.trimmed()},
                                                   {"Titel    :", row.TitelNr.trimmed()},
                                                   {"Position :", row.PosNr.trimmed()}};
  // Empty parts are left out, so a project without lots shows no bare label.
  for (const auto& [label, value] : parts)
    if (!value.isEmpty()) lines << QString::fromLatin1(label) + value;
  lines << purchase::FieldString(*chain_, "POSBEZ1") << purchase::FieldString(*chain_, "POSBEZ2");
  return lines.join(u'\r') + QStringLiteral("|");
}

// ---------------------------------------------------------------- booking commands

void TWKBestellung::Book(int singleRow, int column) {
  // Passes one single row to the booking hook and does nothing without it. The index always refers
  // to the single rows, and column -1 stands for a change that belongs to no cell.
  if (services_.Hooks.BookPosition) services_.Hooks.BookPosition(*this, singleRow, column);
}

void TWKBestellung::BookingMenu(const QPoint& globalPos) {
  QMenu menu(this);
  QAction* title = menu.addAction(QStringLiteral("Bestellverbuchung"));
  title->setEnabled(false);
  menu.addSeparator();
  menu.addAction(QStringLiteral("Bestellung komplett geliefert"), this,
                 &TWKBestellung::liefkomplettClick);
  menu.addAction(QStringLiteral("Positionsmenge geliefert"), this,
                 &TWKBestellung::liefPosMengeClick);
  menu.addAction(QStringLiteral("Position erledigt"), this, &TWKBestellung::Positionerledigt1Click);
  menu.addSeparator();
  // Clicks the toolbar button, so both ways run the same code.
  QAction* options = menu.addAction(QStringLiteral("Optionen"), this,
                                    [this] { Button(QStringLiteral("Optionen"))->click(); });
  options->setEnabled(bool(presets_));
  // Delivered items go to the warranty records from here.
  menu.addSeparator();
  // Off in the collected view, because the command needs one particular position.
  menu.addAction(QStringLiteral("Position nach Garantieverwaltung"), this,
                 &TWKBestellung::GARUeberClick)
      ->setEnabled(!CollectedView() && services_.Hooks.WarrantyForPosition);
  menu.addAction(QStringLiteral("Garantieverwaltung"), this, &TWKBestellung::GARVerwClick)
      ->setEnabled(bool(services_.Hooks.WarrantySearch));
  menu.exec(globalPos);
}

void TWKBestellung::liefkomplettClick() {
  auto& rows = rows_.Single();
  for (int i = 0; i < int(rows.size()); ++i) {
    // Position 0 marks a row that is not stored yet, so there is nothing to book a delivery on.
    if (rows[size_t(i)].position == 0) continue;
    // Delivers exactly the outstanding quantity: a row with 6 still open gets 6 delivered,
    // whatever was booked before.
    EnterDelivered(rows[size_t(i)], rows[size_t(i)].Rueckstand);
    Book(i, kColLMenge);
  }
  CheckDeliveryComplete();
  BuildCollectedRows(true);
  model_->Reset();
}

void TWKBestellung::liefPosMengeClick() {
  const int row = table_->currentIndex().row();
  // Without a current cell the row is -1 and the command ends.
  if (row < 0 || row >= int(rows_.Current().size())) return;
  if (CollectedView()) {
    ApplyToSingleRows(TRowChange::Deliver, row, {});
  } else {
    // In the single view the grid row and the index in the single rows are the same, which is what
    // Book expects.
    TOrderRow& r = rows_.Single()[size_t(row)];
    EnterDelivered(r, r.Rueckstand);
    Book(row, kColLMenge);
  }
  CheckDeliveryComplete();
  model_->Reset();
}

void TWKBestellung::Positionerledigt1Click() {
  const int row = table_->currentIndex().row();
  if (row < 0 || row >= int(rows_.Current().size())) return;
  if (CollectedView()) {
    // Every single row of the group is done and written.
    const TOrderRow group = rows_.Collected()[size_t(row)];
    auto& single = rows_.Single();
    for (int i = 0; i < int(single.size()); ++i) {
      TOrderRow& r = single[size_t(i)];
      // A row belongs to the group if supplier, order number and article number all agree.
      if (r.LieferantNr != group.LieferantNr || r.ArtBestellNr != group.ArtBestellNr ||
          r.ArtikelNr != group.ArtikelNr)
        continue;
      // Status 4 marks the position as done, with the quantities unchanged.
      r.Status = 4;
      Book(i, -1);
    }
    // The loop changed the single rows, so the groups have to be built from them again.
    BuildCollectedRows(true);
  } else {
    rows_.Single()[size_t(row)].Status = 4;
    Book(row, -1);
  }
  CheckDeliveryComplete();
  model_->Reset();
}

void TWKBestellung::CheckDeliveryComplete() {
  // Once per command: a command books several rows, and the order may be complete before its last.
  if (workMode_ == kVerbuchung && services_.Hooks.CheckDeliveryComplete)
    services_.Hooks.CheckDeliveryComplete(*this);
}

// ---------------------------------------------------------------- messages

void TWKBestellung::Show(MessageKind kind, const QString& text) {
  CurrentMessageService().Show(kind, kCaptionText, text);
}

// preset is the answer offered as default, so risky questions pass No.
MessageAnswer TWKBestellung::Ask(const QString& text, MessageButtons buttons,
                                 MessageAnswer preset) {
  return CurrentMessageService().Ask(MessageKind::Question, kCaptionText, text, buttons, preset);
}

// Callable from const methods such as CanEdit, which explains a refused edit this way.
void TWKBestellung::SetHint(const QString& text) const {
  hint_ = text;
  table_->setToolTip(text);
}

// True only if the main window and the libraries are present, the exchange library is loaded and
// its entry is usable. The pointers are tested first, so the later calls do not run on null.
bool TWKBestellung::UGLUsable() const {
  return services_.Host && services_.Libraries && services_.Libraries->UGLLoaded() &&
         services_.Host->EntryUsable(TMainEntry::UGL);
}
