/*
 * Shows a tender's bidders in a grid with a preview block under each record, edits them and runs
 * the GAEB exchange for the focused one. The model holds the rows, the delegate draws the preview
 * and the grid places it; the page reads and writes records through bidders_, which exists once
 * Open() has succeeded. Tender, project, mode and busy display come from the surrounding window
 * through the hooks in host_. After a change the page calls Reload(), which refills the model and
 * finds the focus again by account, since row numbers do not survive a reload. An exchange begins
 * in StartExchange(), leaves the page waiting and ends in RecordExchangeResult(), called later
 * from the event loop.
 */
#include "awards/forms/VergabeBidders.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "BTRVTables.h"
#include "Controll.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "awards/forms/AwardMessages.h"

namespace {

const QString kCaption = QStringLiteral("Ausschreibung");
const QChar Q = u'"';
// The same numbers as in TVergabe_Form::Mode. They are compared as plain ints with host_.Mode()
// and the argument of ShowMode(), so the two lists have to change together.
constexpr int kDrucken = 3, kGaebExport = 4, kGaebImport = 5;

using awards::Messages;
using awards::Tell;

void Error(const QString& text) {
  Messages().Show(MessageKind::Error, kCaption, text);
}

// The two icons of the contact line: the cheapest bidder (a green disc with "1") and the award
// (a golden disc with a tick), on transparent ground.
QPixmap Icon(bool award) {
  // A QPixmap needs the GUI application to exist, so this must not be called from a static
  // initialiser; the delegate's constructor calls it.
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(60, 60, 60), 1));
  g.setBrush(award ? QColor(240, 190, 30) : QColor(60, 170, 80));
  // The circle runs from 0.5 to 15.5 and the pen adds half a pixel on either side, so the outline
  // just fills the 16 pixels without being cut.
  g.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  g.setPen(QPen(Qt::white, 2));
  if (award) {
    g.drawPolyline(QPolygonF({QPointF(4, 8.5), QPointF(7, 11.5), QPointF(12, 5)}));
  } else {
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(11);
    g.setFont(f);
    g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("1"));
  }
  return p;
}

// A header of sections, one checked: the buttons in a row.
QButtonGroup* Sections(QWidget* parent, QBoxLayout* into, const QStringList& captions) {
  auto* group = new QButtonGroup(parent);
  group->setExclusive(true);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  for (int i = 0; i < captions.size(); ++i) {
    auto* b = new QPushButton(captions[i], parent);
    b->setCheckable(true);
    // The id is the caption's position, so button(i) and checkedId() address sections by index.
    // Nothing is checked here: checkedId() is -1 until a caller checks a section.
    group->addButton(b, i);
    row->addWidget(b, 1);
  }
  into->addLayout(row);
  return group;
}

QString StartText(const QString& button) {
  return QStringLiteral("Klicken Sie auf ") + Q + button + Q +
         QStringLiteral(
             ", um zur Gaeb-Schnittstelle zu gelangen und optional weitere "
             "spezifische Einstellungen vorzunehmen.");
}

}  // namespace

namespace awards {

// ---------------------------------------------------------------- the grid

void TBidderModel::SetRows(std::vector<BidderRow> rows, const QString& awarded) {
  // The reset makes the view drop its current row, so a caller that wants to keep the focus has to
  // remember the account beforehand, as Reload() does. The awarded number is trimmed because the
  // delegate compares it with the accounts character by character.
  beginResetModel();
  rows_ = std::move(rows);
  awarded_ = awarded.trimmed();
  endResetModel();
}

// The text is put together anew on each call, so it follows the rows and the awarded bidder
// without a cache to clear. A row out of range gives an empty text.
QString TBidderModel::PreviewText(int row) const {
  if (row < 0 || size_t(row) >= rows_.size()) return {};
  const BidderRow& r = rows_[size_t(row)];
  return BidderPreviewText(r.account, awarded_, r.dates);
}

// The line count changes the height of the rows, which the view has already measured; the reset
// makes it measure again. An unchanged count returns early and so leaves the current row alone.
void TBidderModel::SetPreviewLines(int lines) {
  if (lines == previewLines_) return;
  beginResetModel();
  previewLines_ = lines;
  endResetModel();
}

// Records have no children: answering 0 for a valid parent keeps the tree view a flat list.
int TBidderModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int TBidderModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant TBidderModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || size_t(index.row()) >= rows_.size()) return {};
  const BidderRow& r = rows_[size_t(index.row())];
  // The tool tip gives the same text as the cell, so a value cut off by a narrow column can still
  // be read.
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  switch (index.column()) {
    case Account:
      return r.account;
    case Name1:
    case Name2:
    case Name3:
    case Name4:
      // Relies on Name1 to Name4 being adjacent in the column enum: the distance from Name1 is the
      // index, so Name3 reads names[2].
      return r.names[size_t(index.column() - Name1)];
    case Street:
      return r.street;
    case Postcode:
      return r.postcode;
    case Town:
      return r.town;
    case Reference:
      return r.reference;
    default:
      return {};
  }
}

QVariant TBidderModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // The headings stand in the order of the columns. A new column needs its heading at the same
  // place, otherwise the index would run past the end of the array.
  static const char* const kHeads[] = {"Lieferant", "Name 1", "Name 2", "Name 3",     "Name 4",
                                       "Straße",    "PLZ",    "Ort",    "Ihr Zeichen"};
  return section >= 0 && section < kColumns ? QString::fromUtf8(kHeads[section]) : QVariant();
}

TBidderDelegate::TBidderDelegate(const TBidderModel& model, QObject* parent)
    : TPreviewRowDelegate(parent), model_(model), cheapest_(Icon(false)), award_(Icon(true)) {}

// Cells and preview both take their colour from here, so a record and the block below it read as
// one band. Row 0 gets the lighter grey.
QColor TBidderDelegate::Background(int row) {
  return row % 2 ? QColor(221, 221, 221) : QColor(238, 238, 238);
}

// Two lines at a line spacing of 15 give 2 * 15 + 4 = 34 pixels; Preview() insets the text by one
// pixel at top and bottom, which leaves 32 for the 30 needed. The result is 0 with the preview
// switched off or without records.
int TBidderDelegate::PreviewHeight(const QFont& font) const {
  const int lines = model_.PreviewLines();
  return lines > 0 && !model_.Rows().empty() ? lines * QFontMetrics(font).lineSpacing() + 4 : 0;
}

void TBidderDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  option->backgroundBrush = Background(index.row());
  if (index.column() == TBidderModel::Account) option->font.setBold(true);
}

// Draws the block into a pixmap of its own: the ground first, then the wrapped text, the icons
// last. A row that is no longer in the model gets only the ground.
QPixmap TBidderDelegate::Preview(const QSize& size, const QFont& font, int row, bool selected,
                                 const QPalette& palette) const {
  QPixmap pixmap(size);
  pixmap.fill(selected ? palette.color(QPalette::Highlight) : Background(row));
  if (size_t(row) >= model_.Rows().size()) return pixmap;
  QPainter g(&pixmap);
  g.setFont(font);
  g.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
  const QFontMetrics fm(font);
  const QRect area = QRect(QPoint(0, 0), size).adjusted(21, 1, -1, -1);
  QString text = model_.PreviewText(row);
  // Done before the layout, so that lines are broken by the width of the same characters that are
  // drawn later.
  text.replace(u'\t', QStringLiteral("        "));
  // Word break and an ellipsis where the lines end before the text.
  const QStringList paragraphs = text.split(QStringLiteral("\r\n"));
  // Runs on through the paragraphs: each one starts where the previous one stopped.
  int y = area.top();
  for (const QString& paragraph : paragraphs) {
    QTextLayout layout(paragraph, font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrap);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // The width has to be set before textLength() is asked for, as the layout only then finds
      // where the line breaks.
      line.setLineWidth(area.width());
      // True when no further line fits below this one. With a spacing of 15 and a height of 34,
      // area.bottom() is 32: at y = 1 the sum is 31 and not above 33, so a second line follows; at
      // y = 16 it is 46, so that line is the last.
      const bool last = y + 2 * fm.lineSpacing() > area.bottom() + 1;
      QString shown = paragraph.mid(line.textStart(), line.textLength());
      // The whole rest of the paragraph is elided, not just the wrapped line, so the last line is
      // filled up to the right edge before the ellipsis comes.
      if (last && line.textStart() + line.textLength() < paragraph.size())
        shown = fm.elidedText(paragraph.mid(line.textStart()), Qt::ElideRight, area.width());
      // Leaves only the current paragraph. As y no longer moves, the following paragraphs stop
      // here at their first line too.
      if (y + fm.lineSpacing() > area.bottom() + 1) break;
      g.drawText(area.left(), y + fm.ascent(), shown);
      y += fm.lineSpacing();
    }
    layout.endLayout();
  }
  const BidderRow& r = model_.Rows()[size_t(row)];
  const bool first = r.rank == 1;
  // Without an award the awarded number is empty; the first test keeps a record with an empty
  // account from matching it.
  const bool awarded = !model_.Awarded().isEmpty() && r.account == model_.Awarded();
  if (first) g.drawPixmap(1, 1, cheapest_);
  if (awarded) g.drawPixmap(first ? 18 : 1, 1, award_);
  return pixmap;
}

void TBidderGrid::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
  QTreeView::drawRow(painter, option, index);
  if (!rowDelegate) return;
  QRect rect = rowDelegate->PreviewRect(option.rect, option.font);
  if (rect.isEmpty()) return;
  // The block starts at the viewport's left edge and spans the wider of viewport and columns, so
  // it does not move with horizontal scrolling. setLeft() alters the width as well, hence the
  // width is set after it.
  rect.setLeft(0);
  rect.setWidth(std::max(viewport()->width(), header()->length()));
  const bool selected = selectionModel() && selectionModel()->isRowSelected(index.row(), {});
  painter->drawPixmap(rect.topLeft(), rowDelegate->Preview(rect.size(), option.font, index.row(),
                                                           selected, palette()));
}

}  // namespace awards

// ---------------------------------------------------------------- the page

struct TVergabeBidders::Views {
  // bidders_ is given the addresses of these three, so they have to stay in place for as long as
  // it is used.
  TBTRVTable bidders;  // FVA
  TBTRVTable lines;    // FVL
  TVAccess suppliers{"vKRE"};
};

// Only builds the widgets; no table is touched before Open(), and until then the list stays empty.
TVergabeBidders::TVergabeBidders(awards::TVergabeBiddersServices services,
                                 awards::TVergabeBiddersHost host, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      host_(std::move(host)),
      views_(std::make_unique<Views>()) {
  setObjectName(QStringLiteral("panModLieferanten"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout;
  auto* reference = new QHBoxLayout;
  CountLabel = new QLabel(this);
  CountLabel->setObjectName(QStringLiteral("FVAGridBand"));
  QFont bold = CountLabel->font();
  bold.setBold(true);
  CountLabel->setFont(bold);
  reference->addWidget(CountLabel, 1);
  Label64 = new QLabel(QStringLiteral("Unser Zeichen:"), this);
  Label64->hide();
  edIZFVA = new QLineEdit(this);
  edIZFVA->setObjectName(QStringLiteral("edIZFVA"));
  edIZFVA->setMaxLength(15);
  QPalette tip = edIZFVA->palette();
  tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
  edIZFVA->setPalette(tip);
  edIZFVA->hide();
  edIZFVA->installEventFilter(this);
  reference->addWidget(Label64);
  reference->addWidget(edIZFVA);
  left->addLayout(reference);

  Model = new awards::TBidderModel(this);
  FVAGrid = new awards::TBidderGrid(this);
  FVAGrid->setObjectName(QStringLiteral("FVAGrid"));
  FVAGrid->setModel(Model);
  FVAGrid->rowDelegate = new awards::TBidderDelegate(*Model, FVAGrid);
  FVAGrid->setItemDelegate(FVAGrid->rowDelegate);
  FVAGrid->setRootIsDecorated(false);
  // The view measures one row and takes its height for the others. That holds because
  // PreviewHeight() depends on the line count and the font, not on the text of a row.
  FVAGrid->setUniformRowHeights(true);
  FVAGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  FVAGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  FVAGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FVAGrid->header()->setStretchLastSection(true);
  left->addWidget(FVAGrid, 1);
  layout->addLayout(left, 1);
  // A click on the row that is already current sends no currentRowChanged, so the click is
  // connected as well. Both can arrive for one click.
  connect(FVAGrid, &QTreeView::clicked, this, [this] { FVAGridClick(); });
  // setModel() creates the selection model, so this connection has to come after it.
  connect(FVAGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { FVAGridClick(); });

  panModExport = BuildPanel(false);
  panModImport = BuildPanel(true);
  layout->addWidget(panModExport);
  layout->addWidget(panModImport);
  panModExport->hide();
  panModImport->hide();
}

TVergabeBidders::~TVergabeBidders() {
  exchange_.reset();
  for (TBTRVTable* t : {&views_->bidders, &views_->lines}) {
    // One try per table: if closing the first fails, the second is still closed, and the exception
    // does not leave the destructor, which would end the program.
    try {
      if (t->Active()) t->Close();
    } catch (const std::exception&) {
    }
  }
}

// Besides the panel this sets members: the export run fills bhExpSchnittstelle,
// bhExportAustauschphase and PhaseInfo, the import run bhImpSchnittstelle. Open(), ShowPhases()
// and the selection methods use them without a null test, so both runs belong in the constructor.
QWidget* TVergabeBidders::BuildPanel(bool import) {
  auto* panel = new QWidget(this);
  panel->setObjectName(import ? QStringLiteral("panModImport") : QStringLiteral("panModExport"));
  panel->setFixedWidth(300);
  auto* v = new QVBoxLayout(panel);
  v->addWidget(new QLabel(import ? QStringLiteral("<b>Import - Schnittstelle wählen</b>")
                                 : QStringLiteral("<b>Export - Schnittstelle wählen</b>"),
                          panel));
  QButtonGroup* interfaces =
      Sections(panel, v, {QStringLiteral("Gaeb 1990"), QStringLiteral("Gaeb 2000")});
  v->addSpacing(8);
  v->addWidget(new QLabel(import ? QStringLiteral("<b>Informationen zur Austauschphase</b>")
                                 : QStringLiteral("<b>Information zur Austauschphase</b>"),
                          panel));
  auto* info = new QLabel(panel);
  info->setWordWrap(true);
  if (import) {
    bhImpSchnittstelle = interfaces;
    // The import has this one phase, so its group is not kept; tbutImportStartenClick() passes
    // "84" itself.
    Sections(panel, v, {QStringLiteral("- d84 - Preisabgabe")})->button(0)->setChecked(true);
    info->setText(
        QStringLiteral("Für den Import steht Ihnen nur die Austauschphase d84 "
                       "(Preisabgabe) zur Verfügung."));
  } else {
    bhExpSchnittstelle = interfaces;
    bhExportAustauschphase =
        Sections(panel, v,
                 {QStringLiteral("- d81 -"), QStringLiteral("- d83 -"), QStringLiteral("- d86 -")});
    // Stays without text here because the wording depends on whether the tender is awarded;
    // ShowPhases() fills it in.
    PhaseInfo = info;
  }
  v->addWidget(info);
  auto* start = new QLabel(
      StartText(import ? QStringLiteral("Import starten") : QStringLiteral("Export starten")),
      panel);
  start->setWordWrap(true);
  v->addWidget(start);
  v->addStretch(1);
  return panel;
}

// A call after a success returns true at once. On false bidders_ stays null, and the methods that
// need it then return early or show an empty list.
bool TVergabeBidders::Open() {
  if (opened_) return true;
  Views& v = *views_;
  // opened_ also carries the interim result: both hooks must be present, and the first table that
  // fails or throws ends the loop, so the supplier view is not tried then.
  opened_ = services_.Controll && services_.OpenTable;
  const std::tuple<TBTRVTable*, int, const char*, const char*> tables[] = {
      {&v.bidders, kTableFva, "FVA_Table", "WR_FVA_1.DAT"},
      {&v.lines, kTableFvl, "FVL_Table", "WR_FVL_1.DAT"}};
  for (const auto& [table, number, schema, file] : tables) {
    if (!opened_) break;
    table->SetTableName(file);
    try {
      opened_ = services_.OpenTable(number, schema, *table);
    } catch (const std::exception&) {
      opened_ = false;
    }
  }
  if (opened_) {
    v.suppliers.SetTableName("KRE_Table");
    opened_ = services_.Controll->OpenTable(kTableSupplier, v.suppliers);
  }
  if (!opened_) return false;
  bidders_ =
      std::make_unique<awards::TBidders>(awards::BidderViews{&v.bidders, &v.lines, &v.suppliers});
  if (host_.Award) bidders_->FillServices(*host_.Award);
  // A kind whose window is not offered has its section disabled; the other one is chosen.
  for (QButtonGroup* g : {bhExpSchnittstelle, bhImpSchnittstelle}) {
    g->button(0)->setEnabled(bool(services_.OpenGaeb90));
    g->button(1)->setEnabled(bool(services_.OpenGaeb2000));
    // The condition is (2000 offered or 90 not offered) ? 1 : 0. With both or only GAEB 2000
    // section 1 is checked, with only GAEB 90 section 0; with neither section 1 is checked
    // although it is disabled, so checkedId() is always valid from here on.
    g->button(services_.OpenGaeb2000 || !services_.OpenGaeb90 ? 1 : 0)->setChecked(true);
  }
  return true;
}

int TVergabeBidders::Count() const {
  return int(Model->Rows().size());
}

QString TVergabeBidders::CountText() const {
  return awards::BidderCountText(Count());
}

// The focused account is fetched before SetRows() clears the current row and is looked up again
// afterwards. Without an open tender or open tables the list becomes empty.
void TVergabeBidders::Reload() {
  const QString focused = FocusedAccount();
  const QString tender = host_.Tender ? host_.Tender() : QString();
  std::vector<awards::BidderRow> rows;
  if (bidders_ && !tender.isEmpty()) rows = bidders_->Rows(tender);
  Model->SetRows(std::move(rows), host_.AwardedBidder ? host_.AwardedBidder() : QString());
  CountLabel->setText(CountText());
  Focus(focused);
  // With an empty list Focus() returns without a signal; the direct call makes sure the reference
  // field is hidden then.
  FVAGridClick();
}

// Empty when no row is current, which the callers take as "no bidder chosen".
QString TVergabeBidders::FocusedAccount() const {
  const QModelIndex current = FVAGrid->currentIndex();
  if (!current.isValid() || size_t(current.row()) >= Model->Rows().size()) return {};
  return Model->Rows()[size_t(current.row())].account;
}

// An account that is not in the list, or an empty one, leads to the first row; if one were listed
// twice, the last would win. A changed row sends currentRowChanged and thereby runs
// FVAGridClick().
void TVergabeBidders::Focus(const QString& account) {
  const auto& rows = Model->Rows();
  int row = rows.empty() ? -1 : 0;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].account == account) row = int(i);
  if (row < 0) return;
  FVAGrid->setCurrentIndex(Model->index(row, 0));
}

void TVergabeBidders::SetCompact(bool down) {
  Model->SetPreviewLines(down ? 0 : 2);
}

void TVergabeBidders::ShowMode(int mode) {
  panModExport->setVisible(mode == kGaebExport);
  panModImport->setVisible(mode == kGaebImport);
  if (mode == kGaebExport) {
    ShowPhases();
    // Each entry into the export mode starts with d83, whatever was chosen before.
    SelectPhase(1);
  }
  Reload();
}

// The button for d86 is shown only once a bidder has the award. Hiding a button does not uncheck
// it, so a caller that may hide it has to choose a phase afterwards, as ShowMode() does.
void TVergabeBidders::ShowPhases() {
  const bool awarded = host_.AwardedBidder && !host_.AwardedBidder().trimmed().isEmpty();
  bhExportAustauschphase->button(2)->setVisible(awarded);
  PhaseInfo->setText(
      awarded ? QStringLiteral("Für den Export der Ausschreibung stehen Ihnen die Austauschphasen "
                               "d81 (LV-Übergabe), d83 (Angebotsaufforderung) und d86 "
                               "(Auftragsvergabe) zur Verfügung.")
              : QStringLiteral("Für den Export der Ausschreibung stehen Ihnen die Austauschphasen "
                               "d81 (LV-Übergabe) und d83 (Angebotsaufforderung) zur Verfügung."));
}

void TVergabeBidders::SelectExportInterface(int section) {
  // An unknown section is ignored. setChecked() also works on a disabled button, so a kind without
  // a window can be chosen here; StartExchange() then returns without doing anything.
  if (QAbstractButton* b = bhExpSchnittstelle->button(section)) b->setChecked(true);
}
void TVergabeBidders::SelectImportInterface(int section) {
  if (QAbstractButton* b = bhImpSchnittstelle->button(section)) b->setChecked(true);
}
void TVergabeBidders::SelectPhase(int section) {
  QAbstractButton* b = bhExportAustauschphase->button(section);
  // Section 2 can be chosen only while ShowPhases() shows it. isHidden() asks for the button's own
  // state; isVisible() would be false whenever the panel is hidden, as in "Drucken", where
  // FVAGridClick() also chooses the phase.
  if (b && (section != 2 || !b->isHidden())) b->setChecked(true);
}
int TVergabeBidders::ExportInterface() const {
  return bhExpSchnittstelle->checkedId();
}
int TVergabeBidders::ImportInterface() const {
  return bhImpSchnittstelle->checkedId();
}
// 0 is d81, 1 is d83, 2 is d86. Before the first SelectPhase() it is -1, which the export treats
// like d83.
int TVergabeBidders::Phase() const {
  return bhExportAustauschphase->checkedId();
}

// ---------------------------------------------------------------- bidders

void TVergabeBidders::tbutLieferantNeuClick() {
  if (!bidders_ || !services_.ChooseSupplier) return;
  const QString focused = FocusedAccount();
  const QString account = services_.ChooseSupplier(this).trimmed();
  if (!account.isEmpty()) {
    const awards::BidderChange change =
        bidders_->Add(host_.Tender(), host_.Project ? host_.Project() : QString(), account);
    Tell(change.notice);
    // Has to come before RebuildComparison() below: set afterwards, the mark would remain on a
    // comparison that had just been rebuilt.
    if (change.changed && host_.MarkComparisonStale) host_.MarkComparisonStale();
  }
  // Runs after a cancelled or refused choice as well, not only after an addition.
  if (host_.Award && host_.Award->RebuildComparison) host_.Award->RebuildComparison();
  Reload();
  // Reload() has kept the old focus, so the new bidder is focused explicitly; after a cancelled
  // search the focus returns to the bidder from before it.
  Focus(account.isEmpty() ? focused : account);
  if (host_.Award && host_.Award->CountBidders) host_.Award->CountBidders(host_.Tender());
  if (host_.UpdateSideBar) host_.UpdateSideBar();
  FVAGridClick();
}

void TVergabeBidders::tbutLieferantLoeschenClick() {
  if (!bidders_) return;
  const QString account = FocusedAccount();
  if (account.isEmpty()) {
    Messages().Show(MessageKind::Information, kCaption,
                    QStringLiteral("Kein Lieferant selektiert!"));
    return;
  }
  if (Messages().Ask(MessageKind::Question, kCaption,
                     QStringLiteral("Selektierten Lieferant löschen?"), MessageButtons::YesNo,
                     MessageAnswer::No) != MessageAnswer::Yes)
    return;
  // The row after the deleted one keeps the focus.
  const int row = FVAGrid->currentIndex().row();
  // Read while the old rows still stand. Of three rows, deleting row 0 gives the account of row 1,
  // deleting row 2 also that of row 1; with a single row the result is empty.
  const QString next = size_t(row + 1) < Model->Rows().size()
                           ? Model->Rows()[size_t(row + 1)].account
                           : (row > 0 ? Model->Rows()[size_t(row - 1)].account : QString());
  const awards::BidderChange change = bidders_->Delete(
      host_.Tender(), account, host_.AwardedBidder ? host_.AwardedBidder() : QString());
  Tell(change.notice);
  Reload();
  // After a refusal the bidder is still listed and Reload() has already kept the focus on it.
  if (change.changed) Focus(next);
  if (host_.Award && host_.Award->CountBidders) host_.Award->CountBidders(host_.Tender());
  if (host_.UpdateSideBar) host_.UpdateSideBar();
  FVAGridClick();
}

// Brings the reference field and the export phase into line with the current row. The field is
// shown only in "Drucken" with a bidder focused.
void TVergabeBidders::FVAGridClick() {
  const QString account = FocusedAccount();
  const bool printing = host_.Mode && host_.Mode() == kDrucken;
  if (printing && !account.isEmpty()) {
    const int row = FVAGrid->currentIndex().row();
    edIZFVA->setText(Model->Rows()[size_t(row)].reference);
    edIZFVA->setToolTip(Q + QStringLiteral("Ihr Zeichen") + Q + QStringLiteral(" für Lieferant ") +
                        account + QStringLiteral(" ändern"));
    edIZFVA->show();
    Label64->setText(QStringLiteral("Unser/Ihr Zeichen:"));
    Label64->show();
    // The export phase follows the bidder: the order to the awarded one.
    const QString awarded = host_.AwardedBidder ? host_.AwardedBidder().trimmed() : QString();
    if (!awarded.isEmpty()) {
      // ShowPhases() comes first because SelectPhase() refuses d86 while its button is hidden.
      // With an award to bidder A, a click on A chooses section 2 and a click on another bidder
      // section 1; without an award the phase stays as it was.
      ShowPhases();
      SelectPhase(account == awarded ? 2 : 1);
    }
  } else {
    edIZFVA->hide();
    Label64->setText(QStringLiteral("Unser Zeichen:"));
    Label64->hide();
  }
}

void TVergabeBidders::edIZFVAExit() {
  // A queued call can arrive after the grid has already hidden the field; there is nothing to take
  // from it then.
  if (!bidders_ || edIZFVA->isHidden()) return;
  const QString account = FocusedAccount();
  if (!account.isEmpty()) {
    const int row = FVAGrid->currentIndex().row();
    if (edIZFVA->text() != Model->Rows()[size_t(row)].reference)
      Tell(bidders_->SetReference(host_.Tender(), account, edIZFVA->text()));
  }
  edIZFVA->hide();
  Label64->setText(QStringLiteral("Unser Zeichen:"));
  Reload();
  Focus(account);
  FVAGridClick();
}

bool TVergabeBidders::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edIZFVA && event->type() == QEvent::FocusOut) {
    // Leaving the field stores it once the focus has settled (the grid click comes first).
    QTimer::singleShot(0, this, [this] { edIZFVAExit(); });
  }
  // The event is passed on and not consumed, as the line edit needs its own FocusOut handling.
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- exchange

void TVergabeBidders::tbutExportStartenClick() {
  const QString account = FocusedAccount();
  if (account.isEmpty()) {
    Error(QStringLiteral("Kein Lieferant für den Export gewählt!"));
    return;
  }
  const awards::ExchangeKind kind = ExportInterface() == 0 ? awards::ExchangeKind::Gaeb90Export
                                                           : awards::ExchangeKind::Gaeb2000Export;
  // The phase letter's character code: "Q" 81, "V" 86, "S" 83; the set-up kinds 4, 7, 5.
  const int phase = Phase();
  // The letter's code is sent as decimal text and equals the phase number: section 2 gives V, sent
  // as "86" with set-up 7, and section 0 gives Q, "81" with 4. Other values, -1 included, end in
  // S, "83" with 5.
  const QChar letter = phase == 0 ? u'Q' : phase == 2 ? u'V' : u'S';
  const int setup = letter == u'Q' ? 4 : letter == u'V' ? 7 : 5;
  // If the head cannot be saved, the export stops before a window opens. A missing hook counts as
  // saved.
  if (host_.SaveHeadInterim && !host_.SaveHeadInterim()) return;
  StartExchange(kind, account, QString::number(letter.unicode()), setup);
}

void TVergabeBidders::tbutImportStartenClick() {
  const awards::ExchangeKind kind = ImportInterface() == 0 ? awards::ExchangeKind::Gaeb90Import
                                                           : awards::ExchangeKind::Gaeb2000Import;
  const QString account = FocusedAccount();
  if (account.isEmpty()) {
    Error(QStringLiteral("Kein Lieferant für den Import gewählt!"));
    return;
  }
  StartExchange(kind, account, QStringLiteral("84"), 2);
}

// Only one exchange can run at a time, since its object, kind and bidder are single members; a
// further start while waiting returns silently. Kind and bidder are stored because the result
// arrives later, when the focus may be on another row.
void TVergabeBidders::StartExchange(awards::ExchangeKind kind, const QString& account,
                                    const QString& phase, int setup) {
  const bool gaeb90 =
      kind == awards::ExchangeKind::Gaeb90Export || kind == awards::ExchangeKind::Gaeb90Import;
  const auto& open = gaeb90 ? services_.OpenGaeb90 : services_.OpenGaeb2000;
  if (!open || waiting_) return;
  exchangeKind_ = kind;
  exchangeBidder_ = account;
  awards::GaebRequest request;
  request.import = awards::IsImport(kind);
  request.caption = (gaeb90 ? QStringLiteral("GAEB 90 ") : QStringLiteral("GAEB 2000 ")) +
                    (request.import ? QStringLiteral("Übernahme") : QStringLiteral("Übergabe"));
  request.phase = phase;
  request.tender = host_.Tender();
  request.bidder = account;
  // An import leaves first position and project at the request's defaults.
  if (!request.import) {
    request.firstPosition = host_.ProjectFirstPosition ? host_.ProjectFirstPosition() : 0;
    request.project = host_.Project ? host_.Project() : QString();
  }
  request.setup = setup;
  // The page owns the exchange and the request carries only a bare pointer, so the object has to
  // live until the result is in. RecordExchangeResult() destroys it; going through the timer keeps
  // that from happening inside the object's own callback.
  exchange_ =
      std::make_unique<awards::TTenderExchange>(services_.OpenTable, [this](uint8_t result) {
        // The window hands its result over while it closes; it is recorded once it has gone.
        QTimer::singleShot(0, this, [this, result] { RecordExchangeResult(result); });
      });
  request.exchange = exchange_.get();
  switch (open(request)) {
    case awards::GaebOpening::Opened:
      QApplication::processEvents();
      WaitForExchange();
      return;
    case awards::GaebOpening::AlreadyOpen:
      Error(gaeb90 ? QStringLiteral("Gaeb 90 bereits aktiv. Bitte zuerst beenden!")
                   : QStringLiteral("Gaeb2000 bereits aktiv. Bitte zuerst beenden!"));
      break;
    case awards::GaebOpening::Failed:
      Error(request.import ? QStringLiteral("Import fehlgeschlagen!")
                           : QStringLiteral("Export fehlgeschlagen!"));
      break;
  }
  // Reached when the window was already open or failed to open. waiting_ was not set, so only the
  // kind and the exchange object have to be cleared.
  exchangeKind_ = awards::ExchangeKind::None;
  exchange_.reset();
}

// Does not block: it puts the window into its waiting state and returns. Closing stays disabled
// and waiting_ bars a second start until RecordExchangeResult() takes both back.
void TVergabeBidders::WaitForExchange() {
  waiting_ = true;
  if (host_.EnableClose) host_.EnableClose(false);
  if (host_.ShowStatusText)
    host_.ShowStatusText(QStringLiteral("Warten auf Beendigung der Schnittstelle..."));
  if (host_.ShowBusy) host_.ShowBusy(true);
}

void TVergabeBidders::RecordExchangeResult(uint8_t result) {
  // Copied before the members are cleared, as the message, the stamp and the focus below still
  // need them.
  const awards::ExchangeKind kind = exchangeKind_;
  const QString account = exchangeBidder_;
  exchange_.reset();
  exchangeKind_ = awards::ExchangeKind::None;
  const int mode = host_.Mode ? host_.Mode() : 0;
  if (!waiting_ || (mode != kGaebExport && mode != kGaebImport)) return;
  waiting_ = false;
  if (host_.ShowBusy) host_.ShowBusy(false);
  if (host_.EnableClose) host_.EnableClose(true);
  const bool import = awards::IsImport(kind);
  // Only 1 counts as success. With another value the bidder gets no stamp and the comparison is
  // not marked.
  if (result != 1) {
    Error(import ? QStringLiteral("Import fehlgeschlagen!")
                 : QStringLiteral("Export fehlgeschlagen!"));
    return;
  }
  // Stamped before the reload, so that the preview, which is built from the record's dates, is
  // made from the rows read afterwards.
  if (bidders_) Tell(bidders_->Stamp(host_.Tender(), account, kind, QDate::currentDate()));
  Reload();
  Focus(account);
  // The imported prices enter the comparison at its next rebuild.
  if (import && host_.MarkComparisonStale) host_.MarkComparisonStale();
}
