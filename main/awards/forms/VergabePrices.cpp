/*
 * Fills the price grid and the bidder comparison from the tender's tables, takes typed prices back
 * into them, prints the view shown and carries out the award. Open must succeed first; Follow then
 * names the tender and EnterPriceGrid rebuilds the comparison, switches the price rules on and
 * loads the grid. The comparison and the grid work on the same price-line table, so a filter set
 * through the comparison decides which lines the model loads. A typed cell travels from the
 * model's change signal through the rules into the table, and a queued reload brings the result
 * back. AwardedBidder steers the marking in both views and is read before they are loaded.
 */
#include "awards/forms/VergabePrices.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <map>

#include "BTRVTables.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "awards/core/AwardTables.h"
#include "awards/forms/AwardDialog.h"
#include "awards/forms/VergabeComparison.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"
#include "report/core/GridReport.h"
#include "report/core/ReportOutput.h"

namespace awards {

namespace {

using C = PriceGridColumn;
const QString kCaption = QStringLiteral("Ausschreibung");
// Index of the bidder table keyed by tender number and then account; both lookups pass the two
// parts in that order.
constexpr char kBidderByTender[] = "0";

MessageService& Messages() {
  return CurrentMessageService();
}

// Keeps "no value" apart from zero: a missing or null field gives nullopt, a stored 0 gives 0. The
// sums in Load turn nullopt into 0 themselves.
std::optional<double> Number(const TBTRVTable& t, const char* field) {
  const TField* f = t.FindField(field);
  if (!f || f->IsNull()) return std::nullopt;
  return f->AsFloat();
}

// The field a typed column writes, and its rule's column.
struct EntryColumn {
  const char* field;
  PriceColumn rule;
};
// Decides which columns can take input at all. Load uses it to set the editable flag and
// CellEdited to find the field to write, so a column added here becomes typable in both places;
// nullopt means read-only.
std::optional<EntryColumn> EntryOf(C column) {
  switch (column) {
    case C::Lohn:
      return EntryColumn{"Lohn", PriceColumn::Lohn};
    case C::Material:
      return EntryColumn{"Material", PriceColumn::Material};
    case C::Fremdlei:
      return EntryColumn{"Fremdlei", PriceColumn::Fremdlei};
    case C::Geraet:
      return EntryColumn{"Geraet", PriceColumn::Geraet};
    case C::Sonstiges:
      return EntryColumn{"Sonstiges", PriceColumn::Sonstiges};
    case C::Festpreis:
      return EntryColumn{"Festpreis", PriceColumn::Festpreis};
    default:
      return std::nullopt;
  }
}

// Relies on the order of the enum: the shares, Festpreis, EP and Gesamt lie between Lohn and
// Gesamt. A column inserted in that range would get a footer text, even though Load adds nothing
// up for it.
bool Summed(C column) {
  return (column >= C::Lohn && column <= C::Gesamt);
}

// Splits a 0xRRGGBB value: 0x88FF88 gives red 136, green 255, blue 136. The shift binds tighter
// than the mask, so no further brackets are needed.
QColor Rgb(uint32_t rgb) {
  return QColor(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF));
}

// The take-over's questions as message boxes.
class BoxQuestions : public AwardQuestions {
 public:
  Answer Overwrite(const QString& text) override {
    return AskForAll(MessageKind::Question, kCaption, text);
  }
  void Error(const QString& text) override { Messages().Show(MessageKind::Error, kCaption, text); }
  void Inform(const QString& text) override {
    Messages().Show(MessageKind::Information, kCaption, text);
  }
};

}  // namespace

// Reduces the message box's answers to the four the take-over knows. Anything but Yes and the two
// for-all answers comes back as No, so a caller cannot tell a cancelled box from a plain No.
TakeOverQuestions::Answer AskForAll(MessageKind kind, const QString& caption, const QString& text) {
  using Answer = TakeOverQuestions::Answer;
  switch (Messages().Ask(kind, caption, text, MessageButtons::YesNoCancelAll, MessageAnswer::Yes)) {
    case MessageAnswer::Yes:
      return Answer::Yes;
    case MessageAnswer::NoToAll:
      return Answer::NoToAll;
    case MessageAnswer::YesToAll:
      return Answer::YesToAll;
    default:
      return Answer::No;
  }
}

// Festpreis and the five cost shares exclude each other: with fixedPrices on the shares go and
// Festpreis shows, otherwise the reverse. Menge and Einheit need showQuantity and grouping by
// supplier; with byPosition they stay hidden even if showQuantity is on. Columns not named here
// are not hidden by this function, though ConfigurePriceGrid also hides PosNr when grouped by
// position.
bool PriceColumnHidden(PriceGridColumn column, const PriceGridOptions& o) {
  switch (column) {
    case C::Lohn:
    case C::Material:
    case C::Fremdlei:
    case C::Geraet:
    case C::Sonstiges:
      return o.fixedPrices;
    case C::Festpreis:
      return !o.fixedPrices;
    case C::Bez1:
    case C::Bez2:
      return !o.showTexts;
    case C::Menge:
    case C::Einheit:
      return !o.showQuantity || o.byPosition;
    case C::LVPreis:
      return o.byPosition;
    default:
      return false;
  }
}

// ---------------------------------------------------------------- the price grid's model

TPriceGridModel::TPriceGridModel(QObject* parent) : QStandardItemModel(parent) {
  QStringList heads;
  for (int c = 0; c < int(C::kCount); ++c) heads << PriceGridCaption(C(c));
  setHorizontalHeaderLabels(heads);
}

// Works in two passes: the table is first read into groups in memory, then the items are built
// from them. An edit of the table's cursor or index by the bidder callback therefore cannot
// disturb the read, which is over by then.
void TPriceGridModel::Load(
    TBTRVTable& lines, const PriceGridOptions& options, const QString& awarded,
    const std::function<std::optional<BidderAddress>(const QString&)>& bidder) {
  struct Line {
    uint32_t position;
    int idx;
    PriceLineCells cells;
  };
  // The map sorts by key, so this list remembers in which order the keys first appeared. If the
  // table delivers 30, 10, 30, the groups show as 30, then 10.
  std::vector<QString> order;
  std::map<QString, std::vector<Line>> groups;
  // Cleared on each load, or a reload would add the new sums to the old ones.
  sums_ = {};
  for (lines.First(); !lines.Eof(); lines.Next()) {
    Line l;
    // The record position is the only way back from a cell to its table record; CellEdited uses it
    // to fetch the line again.
    l.position = CurrentRecordPosition(lines);
    l.idx = Integer(lines, "IDX");
    PriceLineCells& c = l.cells;
    c.liefNr = Text(lines, "LiefNr");
    c.kz = Text(lines, "KZ");
    c.lot = Text(lines, "LosNr");
    c.title = Text(lines, "TitelNr");
    c.posNr = Text(lines, "PosNr");
    c.bez1 = Text(lines, "Bez1");
    c.bez2 = Text(lines, "Bez2");
    c.unit = Text(lines, "Einheit");
    c.statDr = Integer(lines, "StatDr");
    c.menge = Number(lines, "Menge");
    for (int k = 0; k < 5; ++k) c.shares[k] = Number(lines, kShareFields[k]);
    c.festpreis = Number(lines, "Festpreis");
    c.ep = Number(lines, "EP");
    c.gesamt = Number(lines, "Gesamt");
    c.posGPreis = Number(lines, "PosGPreis");
    c.posProz = Number(lines, "PosProz");
    // Only lines of kind "P" count towards the footer; the others are shown but not added. With a
    // P line of 100, another kind of 150 and a P line of 50, Gesamt is 150. Empty values count as
    // 0.
    if (c.kz == u"P") {
      // The shares go to five consecutive columns from Lohn on, so kShareFields and the enum must
      // keep the same order; k = 2 adds to the column two after Lohn.
      for (int k = 0; k < 5; ++k) sums_[size_t(int(C::Lohn) + k)] += c.shares[k].value_or(0);
      sums_[size_t(C::Festpreis)] += c.festpreis.value_or(0);
      sums_[size_t(C::EP)] += c.ep.value_or(0);
      sums_[size_t(C::Gesamt)] += c.gesamt.value_or(0);
    }
    // A copy, since the line that owns the text is moved into its group below.
    const QString key = options.byPosition ? c.posNr : c.liefNr;
    if (!groups.count(key)) order.push_back(key);
    groups[key].push_back(std::move(l));
  }
  // Removes the rows only; clear() would also drop the header labels set in the constructor.
  removeRows(0, rowCount());
  for (const QString& key : order) {
    std::vector<Line>& members = groups[key];
    // Stable, so lines with the same IDX keep the order in which the table delivered them.
    std::stable_sort(members.begin(), members.end(),
                     [](const Line& a, const Line& b) { return a.idx < b.idx; });
    QString text;
    if (options.byPosition) {
      // A group exists only once a line was put in it, so front() is valid. After the sort it is
      // the line with the lowest IDX, whose Bez1 names the position.
      text = PositionGroupText(key, &members.front().cells.bez1);
    } else {
      // Without a callback, or when it finds nobody, the text is made from the account alone and a
      // null address.
      const std::optional<BidderAddress> address = bidder ? bidder(key) : std::nullopt;
      text = SupplierGroupText(key, address ? &*address : nullptr);
    }
    auto* group = new QStandardItem(text);
    QFont bold;
    bold.setBold(true);
    group->setFont(bold);
    group->setEditable(false);
    // The group row gets an item in each column because QStandardItemModel treats a cell without
    // an item as editable; the fillers switch that off.
    QList<QStandardItem*> groupRow{group};
    for (int c = 1; c < int(C::kCount); ++c) {
      auto* filler = new QStandardItem;
      filler->setEditable(false);
      groupRow << filler;
    }
    appendRow(groupRow);
    // Counts within the group, so the row colouring starts afresh under each heading.
    int row = 0;
    for (const Line& l : members) {
      QList<QStandardItem*> cells;
      for (int c = 0; c < int(C::kCount); ++c) {
        const CellText t = PriceCellText(l.cells, C(c));
        auto* item = new QStandardItem(t.text);
        QFont f;
        f.setBold(t.bold);
        f.setItalic(t.italic);
        item->setFont(f);
        if (t.red) item->setForeground(Qt::red);
        // The contractor's lines are marked in two cells only. The test for an empty account
        // matters: without it, lines with no supplier would count as awarded while nothing has
        // been awarded.
        const bool awardedCell = !awarded.isEmpty() && l.cells.liefNr == awarded &&
                                 (C(c) == C::Lieferant || C(c) == C::PosNr);
        item->setBackground(Rgb(PriceRowBackground(row, awardedCell)));
        if (C(c) >= C::Menge && C(c) != C::Einheit)
          item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const std::optional<EntryColumn> entry = EntryOf(C(c));
        // Two conditions must hold: the column is one that takes input, and the rules allow it for
        // this line's kind and unit.
        const bool editable = entry && CellEditable(l.cells.kz, l.cells.unit, entry->rule);
        item->setEditable(editable);
        // Replaces the row colour set above, so it has to come after it. A hidden column keeps its
        // editable flag and only goes without the input colour.
        if (editable && !PriceColumnHidden(C(c), options))
          item->setBackground(QColor(255, 255, 147));
        // Stored in each cell of the line, since the change signal hands over just the edited
        // item. Group rows carry no position, which reads as 0.
        item->setData(qulonglong(l.position), kLineRole);
        cells << item;
      }
      group->appendRow(cells);
      ++row;
    }
  }
}

QString TPriceGridModel::FooterText(int column) const {
  // The range is checked before the cast and the array access. An empty result means "no sum
  // here", which ReloadPrices uses to leave the column out of the footer.
  if (column < 0 || column >= int(C::kCount) || !Summed(C(column))) return {};
  return QString::fromStdString(vaccess_text::FormatFloat("#,##0.00", sums_[size_t(column)]));
}

// ---------------------------------------------------------------- the pages

TVergabePricePages::TVergabePricePages(QWidget* window, PricePagesContext context)
    : QObject(window), window_(window), c_(std::move(context)) {
  // The tables must exist before the comparison, which receives plain pointers to them. They are
  // also declared before it in the class, so it is destroyed first and its pointers never outlive
  // the tables.
  bidders_ = std::make_unique<TBTRVTable>();
  lines_ = std::make_unique<TBTRVTable>();
  projectTable_ = std::make_unique<TBTRVTable>();
  projectPositions_ = std::make_unique<TBTRVTable>();
  addresses_ = std::make_unique<TBTRVTable>();
  comparison_ = std::make_unique<Comparison>(
      ComparisonTables{c_.heads, c_.positions, bidders_.get(), lines_.get()},
      ComparisonHooks{
          [](const QString& text) { Messages().Show(MessageKind::Error, kCaption, text); },
          c_.busy,
          c_.status,
          {}});

  PricePage = new QWidget(window);
  auto* outer = new QVBoxLayout(PricePage);
  outer->setContentsMargins(0, 0, 0, 0);
  labZuschlag = new QLabel(PricePage);
  labZuschlag->setStyleSheet(QStringLiteral("QLabel { background: #88FF88; padding: 3px; }"));
  labZuschlag->hide();
  outer->addWidget(labZuschlag);
  auto* stack = new QStackedWidget(PricePage);
  outer->addWidget(stack, 1);

  auto* grid = new QWidget(stack);
  auto* g = new QVBoxLayout(grid);
  g->setContentsMargins(0, 0, 0, 0);
  FVLGrid = new QTreeView(grid);
  Prices = new TPriceGridModel(this);
  FVLGrid->setModel(Prices);
  FVLGrid->setAlternatingRowColors(false);
  FVLGrid->setUniformRowHeights(true);
  FVLGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  FVLGrid->setColumnWidth(int(C::Lieferant), 120);
  FVLGrid->setColumnWidth(int(C::PosNr), 120);
  FVLGrid->setColumnWidth(int(C::StatDr), 110);
  for (int c = int(C::Menge); c < int(C::kCount); ++c) FVLGrid->setColumnWidth(c, 80);
  footer_ = new QLabel(grid);
  footer_->setStyleSheet(QStringLiteral("QLabel { background: #EEEEEE; padding: 3px; }"));
  g->addWidget(FVLGrid, 1);
  g->addWidget(footer_);
  // First page of the stack; tbutVergleichClick returns to it by index 0.
  stack->addWidget(grid);

  ComparisonPage = new QWidget(stack);
  auto* v = new QVBoxLayout(ComparisonPage);
  v->setContentsMargins(0, 0, 0, 0);
  LVglBand = new QLabel(ComparisonPage);
  LVglBand->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; padding: 3px; }"));
  LVglGrid = new TBidderComparisonView(ComparisonPage);
  v->addWidget(LVglBand);
  v->addWidget(LVglGrid, 1);
  stack->addWidget(ComparisonPage);

  ViewMenu = new QMenu(window);
  // Makes a checkable menu entry bound to one bool of Options through a member pointer. Each
  // toggle writes the option and lays the grid out again. The entries start unchecked, which
  // matches the false defaults of PriceGridOptions.
  const auto option = [this](const QString& caption, bool PriceGridOptions::*member) {
    QAction* a = ViewMenu->addAction(caption);
    a->setCheckable(true);
    connect(a, &QAction::toggled, this, [this, member](bool on) {
      Options.*member = on;
      ConfigurePriceGrid();
    });
    return a;
  };
  // The order of these four calls is fixed: ConfigurePriceGrid addresses the second and fourth
  // entry by index 1 and 3.
  option(QStringLiteral("Bezeichnung anzeigen"), &PriceGridOptions::showTexts);
  option(QStringLiteral("Menge und Einheit anzeigen"), &PriceGridOptions::showQuantity);
  option(QStringLiteral("Festpreise statt EP-Anteile zeigen"), &PriceGridOptions::fixedPrices);
  option(QStringLiteral("Nur Positionen anzeigen"), &PriceGridOptions::onlyPositions);

  connect(Prices, &QStandardItemModel::itemChanged, this,
          [this](QStandardItem* item) { CellEdited(item); });
}

// Defined here because the header only forward-declares TBTRVTable, and unique_ptr needs the
// complete type to delete it.
TVergabePricePages::~TVergabePricePages() = default;

bool TVergabePricePages::Open() {
  if (!c_.OpenTable) return false;
  // The bidder table is opened twice. Address lookups change index and record on addresses_ and
  // leave the cursor of bidders_, which the comparison reads, where it was. The chain stops at the
  // first failure, and opened_ then keeps the pages' actions from touching the tables.
  opened_ = c_.OpenTable(kTableFva, "FVA_Table", *bidders_) &&
            c_.OpenTable(kTableFvl, "FVL_Table", *lines_) &&
            c_.OpenTable(kTableFva, "FVA_Table", *addresses_) &&
            c_.OpenTable(kTableProject, "FKT_Table", *projectTable_) &&
            c_.OpenTable(kTablePosition, "POS_Table", *projectPositions_);
  return opened_;
}

void TVergabePricePages::Follow(const QString& tender) {
  // The same tender again changes nothing, so repeated calls do not throw away a comparison that
  // is still good. For a new one the price rules stay off until EnterPriceGrid.
  if (!opened_ || tender == tender_) return;
  tender_ = tender;
  comparison_->SetTender(tender);
  comparison_->SetPriceRulesActive(false);
}

// Levels 1 to 3 are taken as they are; anything else becomes 1, so 2 stays 2 while 0 and 4 both
// give 1. The range is tested on the 64-bit value, before it is narrowed. No project record also
// means level 1.
int TVergabePricePages::CalcLevel() const {
  if (!c_.project) return 1;
  const int64_t level = projects::fields::Whole(*c_.project, "AUFEBENE");
  return level >= 1 && level <= 3 ? int(level) : 1;
}

// ShowAwardInfo has to run before ConfigurePriceGrid, because the reload in the latter marks the
// lines of AwardedBidder.
void TVergabePricePages::EnterPriceGrid() {
  if (!opened_) return;
  comparison_->RebuildComparison();
  comparison_->SetPriceRulesActive(true);
  ShowAwardInfo();
  ConfigurePriceGrid();
}

void TVergabePricePages::ConfigurePriceGrid() {
  if (!opened_) return;
  // Grouping by position implies the "P" filter, whatever onlyPositions says. The filter acts on
  // the table itself, so it must be set before ReloadPrices reads it.
  comparison_->ApplyPriceLineFilter(
      Options.onlyPositions || Options.byPosition ? QStringLiteral("KZ='P' ") : QString());
  for (int c = 0; c < int(C::kCount); ++c)
    // Grouped by position the number shows in the group rows (the first column holds them).
    FVLGrid->setColumnHidden(
        c, PriceColumnHidden(C(c), Options) || (Options.byPosition && C(c) == C::PosNr));
  // The footer sums the columns shown.
  ReloadPrices();
  const QList<QAction*> actions = ViewMenu->actions();
  // "Nur Positionen anzeigen" and "Menge und Einheit anzeigen" only while grouped by supplier.
  actions.at(1)->setVisible(!Options.byPosition);
  actions.at(3)->setVisible(!Options.byPosition);
}

void TVergabePricePages::ReloadPrices() {
  // While set, CellEdited ignores the model's change signals, so filling the grid is not mistaken
  // for typing.
  loading_ = true;
  Prices->Load(*lines_, Options, AwardedBidder, [this](const QString& account) {
    // A bidder who is not found, or a read that throws, leaves the address empty and the group
    // falls back to its account; one bad record does not stop the grid from loading.
    std::optional<BidderAddress> a;
    try {
      addresses_->SetIndexName(kBidderByTender);
      if (addresses_->FindKey({tender_.toStdString(), account.toStdString()}))
        a = BidderAddress{Text(*addresses_, "Name1"), Text(*addresses_, "Name2"),
                          Text(*addresses_, "Name3"), Text(*addresses_, "Strasse"),
                          Text(*addresses_, "PLZ"),   Text(*addresses_, "Ort")};
    } catch (const std::exception&) {
    }
    return a;
  });
  // Rebuilt rows come in collapsed and unspanned, so both settings are made again after each load.
  FVLGrid->expandAll();
  for (int r = 0; r < Prices->rowCount(); ++r) FVLGrid->setFirstColumnSpanned(r, {}, true);
  QStringList sums;
  // Depends on the hidden state set by ConfigurePriceGrid: with fixed prices shown, the sums of
  // the cost shares are left out of the footer line.
  for (int c = 0; c < int(C::kCount); ++c)
    if (!Prices->FooterText(c).isEmpty() && !FVLGrid->isColumnHidden(c))
      sums << PriceGridCaption(C(c)) + QStringLiteral(": ") + Prices->FooterText(c);
  footer_->setText(sums.join(QStringLiteral("    ")));
  loading_ = false;
}

void TVergabePricePages::ReloadComparison() {
  // A plain field, so changing it tells the view nothing; the repaint is requested below. The
  // model holds copies of the bidders' data, and a new award shows only after another Load.
  LVglGrid->maxShare = comparison_->MaxShare();
  LVglGrid->Bidders()->Load(*bidders_, comparison_->BestBidders(), AwardedBidder);
  LVglGrid->viewport()->update();
}

// Writes one typed cell through the price rules. Whether the line was posted, cancelled or the
// text was no number, the grid is reloaded afterwards, so the cell again shows what the table
// holds.
void TVergabePricePages::CellEdited(QStandardItem* item) {
  if (loading_ || !item) return;
  const std::optional<EntryColumn> entry = EntryOf(C(item->column()));
  const uint32_t position = uint32_t(item->data(TPriceGridModel::kLineRole).toULongLong());
  // Position 0 stands for an item without a line, such as a group row.
  if (!entry || position == 0) return;
  bool ok = false;
  // German notation first, then the C notation as a fallback: "12,50" and "12.50" both give 12.5.
  // "1.234" is valid German and so becomes 1234, not 1.234.
  double value = QLocale(QLocale::German).toDouble(item->text().trimmed(), &ok);
  if (!ok) value = item->text().trimmed().toDouble(&ok);
  // The cursor may have moved since the load, so the line is fetched again by its record position
  // before it is edited.
  if (ok && lines_->GetDirect(position)) {
    comparison_->BeforeEdit();
    lines_->Edit();
    SetReal(*lines_, entry->field, value);
    // Called after the value is in the field: the comparison works on this same table, and the
    // rule column tells it which entry was typed.
    comparison_->CellChanged(entry->rule);
    QApplication::processEvents();
    if (comparison_->BeforePost())
      lines_->Post();
    else
      lines_->Cancel();
  } else if (!ok) {
    Messages().Show(MessageKind::Error, kCaption,
                    QStringLiteral("'%1' ist kein gültiger Wert.").arg(item->text()));
  }
  // The model is not changed inside its own signal.
  QTimer::singleShot(0, this, [this] { ReloadPrices(); });
}

void TVergabePricePages::tbutVergleichClick(bool down) {
  if (!opened_) return;
  // The cast holds because ComparisonPage was created with the stack as its parent and added to
  // it.
  auto* stack = static_cast<QStackedWidget*>(ComparisonPage->parentWidget());
  // ListPages and FocusedBidder also go by this flag, so it must agree with the page shown.
  ComparisonShown = down;
  if (!down) {
    stack->setCurrentIndex(0);
    return;
  }
  LVglBand->setText(QStringLiteral("Gesamt selbst (100%) = ") +
                    QString::fromStdString(
                        vaccess_text::FormatFloat("#,##0.00 \"EUR\"", comparison_->OwnTotal())));
  comparison_->RebuildComparison();
  ReloadComparison();
  stack->setCurrentWidget(ComparisonPage);
}

void TVergabePricePages::tbutMitEPAnteilenClick(bool down) {
  LVglGrid->ShowShares(down);
}

// Builds the print from the view as it stands: visible columns only, with their screen widths and
// captions. Without a head table the header texts stay empty.
print::TReportPages TVergabePricePages::ListPages() const {
  print::GridReportOptions options;
  TenderHeadTexts head;
  if (c_.heads) {
    const TBTRVTable& h = *c_.heads;
    head = {Text(h, "AusNr"), Text(h, "KommNr"),  Text(h, "Name1"),
            Text(h, "Name2"), Text(h, "Strasse"), Text(h, "Plz"),
            Text(h, "Ort"),   Text(h, "Betr1"),   Text(h, "Betr2")};
  }
  options.headerLeft = ListHeaderLeft(head).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  std::vector<print::TGridPrintColumn> columns;
  if (ComparisonShown) {
    options.title = ListTitle(ComparisonList::BidderComparison);
    const TBidderComparisonModel& m = *LVglGrid->Bidders();
    for (int c = 0; c < m.columnCount(); ++c)
      if (!LVglGrid->isColumnHidden(c))
        columns.push_back(
            {c, LVglGrid->columnWidth(c), m.headerData(c, Qt::Horizontal).toString(),
             c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter});
    print::TGridPrintSource source = print::ModelPrintSource(m, columns, {});
    // Each bidder's row, then his preview on a line of its own (the index of column 1 stands
    // for it).
    std::vector<QModelIndex> lines;
    // Two entries per bidder: for two bidders the list is (0,0), (0,1), (1,0), (1,1), which prints
    // four lines. Column 1 is just the marker isGroup tests for, whether or not that column is
    // visible.
    for (int r = 0; r < m.rowCount(); ++r) {
      lines.push_back(m.index(r, 0));
      lines.push_back(m.index(r, 1));
    }
    source.lines = lines;
    source.isGroup = [](const QModelIndex& line) { return line.column() == 1; };
    // The model is captured by reference; it belongs to the grid and the report is built before
    // this function returns.
    source.groupText = [&m](const QModelIndex& line) {
      const BidderRow& b = m.Row(line.row());
      return PreviewPrintText(b.address, b.awarded);
    };
    return print::BuildGridReport(source, options);
  }
  options.title = ListTitle(Options.byPosition ? ComparisonList::PriceGridByPosition
                                               : ComparisonList::PriceGridBySupplier);
  for (int c = 0; c < Prices->columnCount(); ++c)
    if (!FVLGrid->isColumnHidden(c))
      columns.push_back(
          {c, FVLGrid->columnWidth(c), Prices->headerData(c, Qt::Horizontal).toString(),
           C(c) >= C::Menge && C(c) != C::Einheit ? Qt::AlignRight | Qt::AlignVCenter
                                                  : Qt::AlignLeft | Qt::AlignVCenter});
  print::TGridPrintSource source = print::ModelPrintSource(*Prices, columns, {});
  source.footer = [this](int column) { return Prices->FooterText(column); };
  return print::BuildGridReport(source, options);
}

void TVergabePricePages::tbutDruckFromGridClick() {
  if (!opened_ || !c_.output) return;
  // Lets a reload still queued by CellEdited run first, so the print shows the price just typed.
  QApplication::processEvents();
  c_.output->Preview(ListPages(), {});
}

// Reads the account from the row's text, not from a stored key. On a group row of the price grid
// this is no account, which the caller has to sort out.
QString TVergabePricePages::FocusedBidder() const {
  if (ComparisonShown) {
    const QModelIndex i = LVglGrid->currentIndex();
    return i.isValid() ? LVglGrid->Bidders()->index(i.row(), 0).data().toString().trimmed()
                       : QString();
  }
  const QModelIndex i = FVLGrid->currentIndex();
  if (!i.isValid()) return {};
  return Prices->index(i.row(), int(C::Lieferant), i.parent()).data().toString().trimmed();
}

void TVergabePricePages::tbutAngebotAnnehmenClick() {
  if (!opened_ || tender_.isEmpty()) return;
  const QString bidder = FocusedBidder();
  if (bidder.isEmpty()) return;
  // A colon marks the caption of a group row; an account is expected to have none.
  if (bidder.contains(u':')) {
    Messages().Show(MessageKind::Error, kCaption, QString::fromUtf8(kGroupingRowChosen));
    return;
  }
  TVergabeUebernahme dialog(window_);
  dialog.Question = AwardQuestion(AwardedBidder, bidder);
  dialog.UpdateExplanation();
  dialog.exec();
  // The dialog's own flag decides, not the result of exec().
  if (!dialog.Accepted) return;
  BoxQuestions questions;
  AcceptOffer(bidder, dialog.Choice(), questions);
}

// Does the award without showing the dialog, with further questions going through the object
// passed in. Rules and filter are taken off for its duration, and both views are reloaded whether
// or not the award came about.
AwardOutcome TVergabePricePages::AcceptOffer(const QString& bidder, const AwardChoice& choice,
                                             AwardQuestions& questions) {
  AwardOutcome out;
  if (!opened_ || tender_.isEmpty()) return out;
  if (c_.status) c_.status(QStringLiteral("Preise ins Projekt eintragen..."));
  if (c_.busy) c_.busy(true);
  comparison_->SetPriceRulesActive(false);
  // Lifts the grid's extra condition, so the award is not limited to the lines the view options
  // leave. ConfigurePriceGrid sets it again below.
  comparison_->ApplyPriceLineFilter();
  const QString project = c_.heads ? Text(*c_.heads, "KommNr") : QString();
  try {
    projectTable_->SetIndexName("ProjektKey");
    projectTable_->FindKey({projects::ProjectKey(project).toStdString()});
  } catch (const std::exception&) {
  }
  TVAccess* projectView = nullptr;
  // The project view is passed on only if the record was read with status 0; otherwise the award
  // gets a null pointer.
  if (c_.project && projects::ReadProject(*c_.project, project) == 0) projectView = c_.project;
  AwardTables tables{
      c_.heads,    c_.positions, lines_.get(), projectTable_.get(), projectPositions_.get(),
      projectView, c_.chain};
  // Qualified because the member function of the same name would otherwise hide the free one.
  out = awards::AcceptOffer(tables, tender_, bidder, choice, CalcLevel(), questions);
  if (out.awarded) {
    AwardedBidder = bidder;
    if (c_.storeHead) c_.storeHead();
  }
  // The award is read from the head first, since both reloads below mark rows by it. The price
  // rules come back on only when the reloads are done.
  ShowAwardInfo();
  ConfigurePriceGrid();
  ReloadComparison();
  comparison_->SetPriceRulesActive(true);
  if (c_.busy) c_.busy(false);
  return out;
}

void TVergabePricePages::ShowAwardInfo(bool clear) {
  // Empty if clearing is asked for, no tender is open, there is no head or its Zuschlag field is
  // empty; each of these hides the label.
  AwardedBidder = clear || tender_.isEmpty() || !c_.heads ? QString() : Text(*c_.heads, "Zuschlag");
  if (AwardedBidder.isEmpty()) {
    labZuschlag->clear();
    labZuschlag->setToolTip({});
    labZuschlag->hide();
    return;
  }
  QString address;
  try {
    addresses_->SetIndexName(kBidderByTender);
    if (addresses_->FindKey({tender_.toStdString(), AwardedBidder.toStdString()})) {
      // Joins the parts with blanks for the tooltip. If the bidder is not found or the read fails,
      // the tooltip stays empty and the account is still shown.
      for (const char* f : {"Name1", "Name2", "Name3", "Strasse", "PLZ", "Ort"})
        address += Text(*addresses_, f) + u' ';
      address = address.trimmed();
    }
  } catch (const std::exception&) {
  }
  labZuschlag->setText(QStringLiteral("Auftragnehmer\nKreditor ") + AwardedBidder);
  labZuschlag->setToolTip(address);
  labZuschlag->show();
}

}  // namespace awards
