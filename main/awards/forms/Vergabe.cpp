/*
 * Runs the tender window around one open tender: its head, its positions and the bidder and price
 * pages. OpenTender locks the head, loads the project's tree and builds chain_, through which
 * position changes go; the grid is then read anew from the chain. The side bar, toolbar and pages
 * derive what they show from mode_, currentTender_ and currentProject_. Reloads that start inside
 * a drop or a cell editor are posted with a zero timer. Three flags track the locks, which are
 * given back before another tender, a new head, a deletion or the close.
 */
#include "awards/forms/Vergabe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <set>

#include "BTRVTables.h"
#include "Controll.h"
#include "DocumentPaths.h"
#include "MessageService.h"
#include "TableIds.h"
#include "TextStore.h"
#include "VAccess.h"
#include "awards/core/AwardTables.h"
#include "awards/core/TenderDeletion.h"
#include "awards/core/TenderHead.h"
#include "awards/forms/AwardMessages.h"
#include "awards/forms/VergabeBidders.h"
#include "awards/forms/VergabePrices.h"
#include "awards/forms/VergabeSearch.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"

namespace fr = projects::fields;

namespace {

const QString kCaption = QStringLiteral("Ausschreibung");
constexpr int kHeadHeight = 147;
constexpr int kHeadHeightNew = 300;

// The lower toolbar per mode; the bidder, price and comparison modes come with their parts.
const std::map<int, QStringList>& ModeButtons() {
  // The captions are also the keys of toolButtons_, so a changed caption must be changed in each
  // ToolButton call too. A caption listed under several modes, such as "Ausgabe", is one shared
  // button, and its handlers must look at mode_.
  static const std::map<int, QStringList> buttons = {
      {TVergabe_Form::kErstellen, {QStringLiteral("Ausschreibung jetzt erstellen")}},
      {TVergabe_Form::kBearbeiten,
       {QStringLiteral("Editiermodus"), QStringLiteral("Kompaktansicht"),
        QStringLiteral("Positionen löschen"), QStringLiteral("Kein Langtext"),
        QStringLiteral("Einträge hinzufügen")}},
      {TVergabe_Form::kDrucken,
       {QStringLiteral("Kompaktansicht"), QStringLiteral("Lieferant löschen"),
        QStringLiteral("Neuer Lieferant"), QStringLiteral("Ausgabe")}},
      {TVergabe_Form::kGaebExport,
       {QStringLiteral("Kompaktansicht"), QStringLiteral("Export starten"),
        QStringLiteral("Lieferant löschen"), QStringLiteral("Neuer Lieferant")}},
      {TVergabe_Form::kGaebImport,
       {QStringLiteral("Kompaktansicht"), QStringLiteral("Lieferant löschen"),
        QStringLiteral("Neuer Lieferant"), QStringLiteral("Import starten")}},
      {TVergabe_Form::kPreisspiegel,
       {QStringLiteral("Gesamtvergleich"), QStringLiteral("Gruppierung"),
        QStringLiteral("Angebot annehmen"), QStringLiteral("Ausgabe"),
        QStringLiteral("Ansichtsoptionen")}},
      {TVergabe_Form::kLieferantenvergleich,
       {QStringLiteral("Gesamtvergleich"), QStringLiteral("Angebot annehmen"),
        QStringLiteral("Kompaktansicht"), QStringLiteral("EP-Anteile anzeigen"),
        QStringLiteral("Ausgabe")}},
      {TVergabe_Form::kLoeschen, {QStringLiteral("Ausschreibung löschen")}}};
  return buttons;
}

struct SideItem {
  const char* caption;
  const char* hint;
};
// The index is the item number that dxSideBar1ItemClick receives, so the order must match the item
// constants of the window class.
constexpr SideItem kSideItems[TVergabe_Form::kItems] = {
    {"Neue Ausschreibung", "Neue Ausschreibung erstellen"},
    {"Ausschreibung öffnen", "Vorhandene Ausschreibung öffnen"},
    {"Bearbeiten", "Ausschreibung bearbeiten - Positionen aus Projekt übernehmen"},
    {"Drucken", "Ausschreibung drucken"},
    {"Gaeb-Export", "Ausschreibung per Gaeb90 / Gaeb2000 exportieren"},
    {"Gaeb-Import", "Ausschreibung von Gaeb90 / Gaeb2000 importieren"},
    {"Preisspiegel", "Preisvergleich und Lieferantenvergleich"},
    {"Löschen", "Die aktuelle Ausschreibung löschen"}};

using awards::Messages;
using awards::Tell;

// German separators with two decimals: 1234.5 becomes "1.234,50".
QString Money(double value) {
  return QLocale(QLocale::German).toString(value, 'f', 2);
}

// The take-over's questions as message boxes.
class BoxQuestions : public awards::TakeOverQuestions {
 public:
  void Inform(const QString& text) override {
    Messages().Show(MessageKind::Information, kCaption, text);
  }
  // True for "Ignore" alone; "Yes" and "No" both come back as false.
  bool Duplicate(const QString& text) override {
    return Messages().Ask(MessageKind::Error, kCaption, text, MessageButtons::YesNoIgnore,
                          MessageAnswer::Yes) == MessageAnswer::Ignore;
  }
  Answer Supplement(const QString& text) override {
    return awards::AskForAll(MessageKind::Information, kCaption, text);
  }
  void Error(const QString& text) override { Messages().Show(MessageKind::Error, kCaption, text); }
};

}  // namespace

// ---------------------------------------------------------------- the position grid

namespace awards {

// Replaces all rows within a model reset. The preview cache goes with them, because it is keyed by
// row index and would otherwise show texts of earlier rows.
void TTenderPositionsModel::SetRows(std::vector<TenderGridRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  previewTexts_.clear();
  endResetModel();
}

// The delegate's size hint depends on the line count, so the change is announced as a layout
// change to make the view measure its rows again.
void TTenderPositionsModel::SetPreviewLines(int lines) {
  if (lines == previewLines_) return;
  emit layoutAboutToBeChanged();
  previewLines_ = lines;
  emit layoutChanged();
}

// Gives a row's long text, loaded at the first request and then kept until the rows change. An
// empty result is kept as well, so a row without text is not looked up again at each repaint. The
// new-item row lies past rows_ and gives an empty text.
QString TTenderPositionsModel::PreviewText(int row) const {
  if (row < 0 || size_t(row) >= rows_.size()) return {};
  const auto found = previewTexts_.find(row);
  if (found != previewTexts_.end()) return found->second;
  const TenderGridRow& r = rows_[size_t(row)];
  QString text;
  // A row without a kennung, or one not stored yet (selbst 0), has nothing to load.
  if (longText && !r.kennung.isEmpty() && r.chain.selbst != 0) text = longText(r).trimmed();
  previewTexts_.emplace(row, text);
  return text;
}

// Puts a placeholder row into the grid while its number is typed; nothing is stored yet. The
// window knows it by selbst 0 and drops it with the next reload. A row index outside the grid is
// moved to its nearest end.
void TTenderPositionsModel::InsertPending(int row) {
  row = std::clamp(row, 0, int(rows_.size()));
  TenderGridRow pending;
  pending.chain.kz = QStringLiteral("P");
  pending.chain.position = QStringLiteral("???");
  pending.menge = 1;
  pending.einheit = QStringLiteral("Stck.");
  beginInsertRows({}, row, row);
  previewTexts_.clear();  // kept by row index
  rows_.insert(rows_.begin() + row, pending);
  endInsertRows();
}

// In edit mode the grid has one row more than rows_, the new-item row at index rows_.size(). Code
// that turns a row index into a record must therefore check it against rows_.size(), not
// rowCount().
int TTenderPositionsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size()) + (editMode ? 1 : 0);
}

// The flag changes between the begin and end calls, because rowCount() depends on it and Qt
// expects the count to change exactly there. With 5 rows, the row added or removed is index 5.
void TTenderPositionsModel::SetEditMode(bool on) {
  if (on == editMode) return;
  const int end = int(rows_.size());
  if (on) {
    beginInsertRows({}, end, end);
    editMode = true;
    endInsertRows();
  } else {
    beginRemoveRows({}, end, end);
    editMode = false;
    endRemoveRows();
  }
}

int TTenderPositionsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant TTenderPositionsModel::headerData(int section, Qt::Orientation o, int role) const {
  static const QStringList headers = {QString(),
                                      QStringLiteral("Pos.-Nr."),
                                      QStringLiteral("Kurztext 1"),
                                      QStringLiteral("Kurztext 2"),
                                      QStringLiteral("Art"),
                                      QStringLiteral("Menge"),
                                      QStringLiteral("Einh."),
                                      QStringLiteral("E.-Preis"),
                                      QStringLiteral("Gesamt")};
  if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // value() gives an empty text for a section outside the list.
  return headers.value(section);
}

QVariant TTenderPositionsModel::data(const QModelIndex& index, int role) const {
  // The new-item row ends here for each role, so it shows empty cells.
  if (!index.isValid() || size_t(index.row()) >= rows_.size()) return {};
  const TenderGridRow& r = rows_[size_t(index.row())];
  const QString kz = r.chain.kz;
  const bool position = kz == u"P";
  // Any cell of a row gives the record's selbst under this role, whatever its column.
  if (role == Qt::UserRole) return qulonglong(r.chain.selbst);
  if (role == Qt::ToolTipRole && index.column() == Art && position) {
    switch (r.statDr) {
      case 3:
        return QStringLiteral("Alternativposition");
      case 5:
        return QStringLiteral("Pauschalposition");
      case 7:
        return QStringLiteral("Eventualposition");
      default:
        return QStringLiteral("Normal");
    }
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case Kind:
      return kz;
    case PosNr:
      if (kz == u"L") return r.chain.lot;
      if (kz == u"T") return r.chain.title;
      if (kz == u"P") return r.chain.position;
      if (kz == u"X") return QStringLiteral("Positionstext");
      return QString();
    case Bez1:
      return r.bez1;
    case Bez2:
      return r.bez2;
    case Art:
      // The kind number shows for positions when it is not 0; the tool tip above spells it out,
      // with "Normal" for a number that has no name of its own.
      return position && r.statDr != 0 ? QString::number(r.statDr) : QString();
    case Menge:
      return position ? Money(r.menge) : QString();
    case Einheit:
      return position ? r.einheit : QString();
    case EP:
      if (!position) return QString();
      // Kinds 3, 5 and 7 show one of the two amounts. With statDr 5 the unit price stays blank and
      // the total shows; with 3 or 7 the unit price shows and the total reads "- EP -".
      return r.statDr == 5 ? QStringLiteral("  ") : Money(r.ep);
    case Gesamt:
      if (!position) return QString();
      return r.statDr == 3 || r.statDr == 7 ? QStringLiteral("- EP -") : Money(r.gesamt);
  }
  return {};
}

namespace {

// The grid's columns a cell edit may change; none for the kind icon and "Art".
std::optional<Column> EditedColumn(int column) {
  switch (column) {
    case TTenderPositionsModel::PosNr:
      return Column::PosNr;
    case TTenderPositionsModel::Bez1:
      return Column::Bez1;
    case TTenderPositionsModel::Bez2:
      return Column::Bez2;
    case TTenderPositionsModel::Menge:
      return Column::Menge;
    case TTenderPositionsModel::Einheit:
      return Column::Einheit;
    case TTenderPositionsModel::EP:
      return Column::EP;
    case TTenderPositionsModel::Gesamt:
      return Column::Gesamt;
  }
  return std::nullopt;
}

}  // namespace

// Edit mode and dragging exclude each other: outside edit mode rows can be dragged and no cell is
// editable, in edit mode it is the reverse. The drop flag is also set for an invalid index, so the
// empty area below the rows can take project positions.
Qt::ItemFlags TTenderPositionsModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index) | Qt::ItemIsDropEnabled;
  if (!index.isValid() || size_t(index.row()) >= rows_.size()) return f;
  const TenderGridRow& r = rows_[size_t(index.row())];
  if (!editMode) return f | Qt::ItemIsDragEnabled;
  // Positions only; a project row takes its two short texts, a manual one also its numbers.
  const std::optional<Column> column = EditedColumn(index.column());
  if (r.chain.kz == u"P" && column &&
      (r.chain.Manual() || *column == Column::Bez1 || *column == Column::Bez2))
    f |= Qt::ItemIsEditable;
  return f;
}

// Stores nothing in the model. The text goes to onEdit together with the record's selbst, and the
// window reloads the rows from the chain afterwards, so the grid shows what was really stored. The
// flags() check also keeps the new-item row out, so the row access below stays in range.
bool TTenderPositionsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !onEdit) return false;
  const std::optional<Column> column = EditedColumn(index.column());
  return column && onEdit(rows_[size_t(index.row())].chain.selbst, *column, value.toString());
}

// Carries the selbst of the first index's row, so a drag moves one row even when several are
// selected. A null result for the new-item row means that no drag starts.
QMimeData* TTenderPositionsModel::mimeData(const QModelIndexList& indexes) const {
  if (indexes.isEmpty() || size_t(indexes.first().row()) >= rows_.size()) return nullptr;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kTenderRowMime),
                QByteArray::number(rows_[size_t(indexes.first().row())].chain.selbst));
  return data;
}

QStringList TTenderPositionsModel::mimeTypes() const {
  return {QString::fromLatin1(projects::kProjectPositionsMime),
          QString::fromLatin1(kTenderRowMime)};
}

Qt::DropActions TTenderPositionsModel::supportedDropActions() const {
  return Qt::CopyAction | Qt::MoveAction;
}

// Decides for both kinds of drag whether a drop is possible; dropMimeData asks it again before
// acting. Nothing can be dropped in edit mode or while the window's canDrop says no.
bool TTenderPositionsModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                            const QModelIndex& parent) const {
  if (!data || editMode || (canDrop && !canDrop())) return false;
  const QString positions = QString::fromLatin1(projects::kProjectPositionsMime);
  if (data->hasFormat(positions)) {
    // Project positions are accepted if they decode, are not empty and come from the open tender's
    // own project, compared without outer blanks. The place of the drop does not matter for them.
    const std::optional<projects::DraggedPositions> dragged =
        projects::DecodeDraggedPositions(data->data(positions));
    return dragged && !dragged->selbst.empty() && dragged->project.trimmed() == project.trimmed();
  }
  // A row of the grid: onto another row.
  if (!data->hasFormat(QString::fromLatin1(kTenderRowMime))) return false;
  // A drop on a row arrives with that row as parent, one between rows with its index in row. On
  // the empty area both are missing and row is -1, which is refused, as is a row dropped on
  // itself.
  const int target = parent.isValid() ? parent.row() : row;
  return target >= 0 && size_t(target) < rows_.size() &&
         rows_[size_t(target)].chain.selbst !=
             data->data(QString::fromLatin1(kTenderRowMime)).toULongLong();
}

bool TTenderPositionsModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                         int column, const QModelIndex& parent) {
  // The later code depends on this check: it ensures that the target index is in range and that
  // the dragged positions decode, so their result is used below without a test.
  if (!canDropMimeData(data, action, row, column, parent)) return false;
  if (data->hasFormat(QString::fromLatin1(kTenderRowMime))) {
    const uint32_t source = uint32_t(data->data(QString::fromLatin1(kTenderRowMime)).toULongLong());
    const uint32_t target = rows_[size_t(parent.isValid() ? parent.row() : row)].chain.selbst;
    // Posted, because the move reloads the grid and would reset the model while the view is still
    // handling the drop.
    if (onMove) QTimer::singleShot(0, this, [this, source, target] { onMove(source, target); });
    // The row stays where the chain puts it: nothing for the view to remove.
    return false;
  }
  if (!onDrop) return false;
  const std::vector<uint32_t> entries =
      projects::DecodeDraggedPositions(
          data->data(QString::fromLatin1(projects::kProjectPositionsMime)))
          ->selbst;
  // After the drag has ended: the take-over asks its questions in boxes of its own.
  QTimer::singleShot(0, this, [this, entries] { onDrop(entries); });
  return true;
}

// The order of shares is fixed by the labels: wages, material, external service, equipment, other.
QString CostShareText(const TenderRow& row) {
  const double* s = row.shares;
  return QStringLiteral(
             "=Einzelpreis-Anteile=\nLohn  : \t%1\nMater.: \t%2\nFremd.: \t%3\n"
             "Geräte: \t%4\nSonst.: \t%5")
      .arg(Money(s[0]), Money(s[1]), Money(s[2]), Money(s[3]), Money(s[4]));
}

// Even rows take the stronger tint and odd rows the paler one: row 0 from the project is CCFFCC,
// row 1 EEFFEE. The legend below the grid asks for row 0.
QColor TTenderRowDelegate::Background(int row, bool fromProject) {
  // $BBGGRR: $CCFFCC/$EEFFEE light green, $CCCCFF/$EEEEFF light red.
  if (fromProject) return row % 2 ? QColor(0xEE, 0xFF, 0xEE) : QColor(0xCC, 0xFF, 0xCC);
  return row % 2 ? QColor(0xFF, 0xEE, 0xEE) : QColor(0xFF, 0xCC, 0xCC);
}

// The two extra pixels are the margin PaintPreview takes off above and below. Two lines at a
// spacing of 15 give 32, and 32 - 2 leaves room for exactly two lines again.
int TTenderRowDelegate::PreviewHeight(const QFont& font) const {
  const int lines = model_.PreviewLines();
  return lines > 0 ? lines * QFontMetrics(font).lineSpacing() + 2 : 0;
}

// Paints a row's long text across the full width, broken into as many lines as the rectangle
// holds. A row without text gets a placeholder in italics, and the new-item row gets nothing.
void TTenderRowDelegate::PaintPreview(QPainter* painter, const QRect& rect, const QFont& font,
                                      int row, bool selected, const QPalette& palette) const {
  if (size_t(row) >= model_.Rows().size()) return;
  painter->save();
  painter->fillRect(rect, selected ? palette.color(QPalette::Highlight)
                                   : Background(row, !model_.Rows()[size_t(row)].chain.Manual()));
  painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
  QString text = model_.PreviewText(row);
  QFont f(font);
  if (text.isEmpty()) {
    text = QStringLiteral("[Kein Text vorhanden]");
    f.setItalic(true);
  }
  // Done before the layout is made, because the line positions it returns are offsets into this
  // text and each line is cut out of it with mid().
  text.replace(u'\t', QStringLiteral("        "));
  painter->setFont(f);
  const QFontMetrics fm(f);
  const QRect area = rect.adjusted(21, 1, -1, -1);
  const int lines = std::max(1, area.height() / fm.lineSpacing());
  // Used for finding the line breaks alone; the text itself is drawn with drawText, so that the
  // last line can be shortened.
  QTextLayout layout(text, f);
  QTextOption wrap;
  wrap.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(wrap);
  layout.beginLayout();
  int y = area.top() + fm.ascent();
  for (int i = 0; i < lines; ++i) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(area.width());
    QString shown = text.mid(line.textStart(), line.textLength());
    // True on the last line that fits if text is left over. With two lines, a second line from 40
    // to 78 and 120 characters in all, the rest from 40 on is joined into one line, given an
    // ellipsis and cut to the width.
    const bool cut = i == lines - 1 && line.textStart() + line.textLength() < text.size();
    if (cut)
      shown = fm.elidedText(text.mid(line.textStart()).simplified() + QStringLiteral(" …"),
                            Qt::ElideRight, area.width());
    // A line may hold a newline of the text, which is drawn as a blank.
    painter->drawText(area.left(), y, shown.trimmed().replace(u'\n', u' '));
    y += fm.lineSpacing();
  }
  layout.endLayout();
  painter->restore();
}

// The base class paints the cells first, which the delegate keeps in the upper part of the row;
// the preview then covers the lower part over all columns. Without preview lines the rectangle is
// empty and the row is finished.
void TTenderGrid::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
  QTreeView::drawRow(painter, option, index);
  if (!rowDelegate) return;
  const QRect rect = rowDelegate->PreviewRect(option.rect, option.font);
  if (rect.isEmpty()) return;
  rowDelegate->PaintPreview(painter, rect, option.font, index.row(),
                            selectionModel() && selectionModel()->isRowSelected(index.row(), {}),
                            palette());
}

// Sets each cell's colours and font: lots and titles bold in number and texts, the number of other
// rows bold, text rows italic and blue. Qt calls this on its own copy of the option for measuring
// and painting, so the preview's height is still taken from the unchanged font.
void TTenderRowDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (size_t(index.row()) >= model_.Rows().size()) return;
  const TenderGridRow& r = model_.Rows()[size_t(index.row())];
  option->backgroundBrush = Background(index.row(), !r.chain.Manual());
  const QString& kz = r.chain.kz;
  if (index.column() == TTenderPositionsModel::PosNr ||
      ((kz == u"L" || kz == u"T") && (index.column() == TTenderPositionsModel::Bez1 ||
                                      index.column() == TTenderPositionsModel::Bez2)))
    option->font.setBold(true);
  if (kz == u"X" && index.column() == TTenderPositionsModel::PosNr) {
    option->font.setItalic(true);
    option->palette.setColor(QPalette::Text, Qt::blue);
  }
}

}  // namespace awards

// ---------------------------------------------------------------- the views

struct TVergabe_Form::Views {
  // Each file is opened twice. heads stays on the open tender's locked record, while lookup serves
  // the number checks and the search dialogs. positions2 is moved freely by the grid's reload and
  // the price pages.
  TBTRVTable heads;       // FVK
  TBTRVTable lookup;      // FVK2
  TBTRVTable positions;   // FVP
  TBTRVTable positions2;  // FVP2
  // project belongs to the open tender and is filled by the tree loader. project2 holds the
  // project chosen for a new tender, under a lock of its own, and is lent to the deletion.
  TVAccess project{"vFKT"};
  TVAccess project2{"vFKT2"};
  TVAccess chain{"vPOS"};
  TVAccess chain2{"vPOS2"};
  TVAccess lots{"vLOS"};
  TVAccess titles{"vTTL"};
  TVAccess firm{"vFIR"};

  // Holds the open tender's project locked while its chain is in the tree.
  projects::ProjectTreeLoader tree{
      projects::PositionTreeViews{&project, &chain2, &lots, &titles, true},
      projects::PositionTreeOptions::Tender()};

  // Hands out pointers into this struct, so a TenderChain built on them must be gone before the
  // views are.
  awards::TenderViews Tender() {
    return {&heads, &positions, &positions2, &chain, &chain2, &lots, &titles, &project};
  }
};

// The order of the Build calls matters: the toolbar connects its shortcuts and buttons to the grid
// made by BuildWork, and the bidder page looks up toolbar buttons and is added to Work. No table
// is opened here; that happens in Start when the window is first shown.
TVergabe_Form::TVergabe_Form(TVergabeServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), views_(std::make_unique<Views>()) {
  setWindowTitle(QStringLiteral("Ausschreibung - Bitte warten..."));
  setMinimumSize(600, 500);
  resize(1100, 720);
  BuildSideBar();
  BuildHead();
  BuildWork();
  BuildToolbars();
  BuildBidderPage();

  auto* right = new QVBoxLayout;
  right->setContentsMargins(0, 0, 0, 0);
  right->addWidget(panKopf);
  right->addWidget(Work, 1);
  right->addWidget(LowerToolbar);
  right->addWidget(panStatus);
  auto* body = new QHBoxLayout;
  body->addWidget(dxSideBar1);
  body->addLayout(right, 1);
  auto* upper = new QHBoxLayout;
  upper->addStretch(1);
  upper->addWidget(tbutKopfdaten);
  upper->addWidget(tbutBeenden);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(upper);
  layout->addLayout(body, 1);
  panStatus->hide();
  // closeEvent refuses to close while this button is disabled, so the window cannot be closed
  // before Start has finished.
  tbutBeenden->setEnabled(false);
}

TVergabe_Form::~TVergabe_Form() {
  // A window destroyed without closing still stores the project's pending mark.
  ReleaseLocks();
  // The chain works on pointers into views_, so it is dropped here while the views still exist.
  chain_.reset();
}

// Builds two pages of buttons from kSideItems: the items from kNeu up to kItemLoeschen, then the
// rest. Each button's first slot is dxSideBar1ItemClick; HookUpPricePages connects more slots
// later, and since Qt runs slots in the order of connection, those find the mode already changed.
void TVergabe_Form::BuildSideBar() {
  dxSideBar1 = new QToolBox(this);
  dxSideBar1->setFixedWidth(170);
  auto page = [this](const QString& title, int from, int to) {
    auto* w = new QWidget(dxSideBar1);
    auto* v = new QVBoxLayout(w);
    for (int i = from; i < to; ++i) {
      auto* b = new QToolButton(w);
      b->setText(QString::fromUtf8(kSideItems[i].caption));
      b->setToolTip(QString::fromUtf8(kSideItems[i].hint));
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      b->setMinimumHeight(34);
      connect(b, &QToolButton::clicked, this, [this, i] { dxSideBar1ItemClick(i); });
      v->addWidget(b);
      SideItems[size_t(i)] = b;
    }
    v->addStretch(1);
    dxSideBar1->addItem(w, title);
  };
  page(QStringLiteral("Ausschreibung"), kNeu, kItemLoeschen);
  page(QStringLiteral("Service"), kItemLoeschen, kItems);
  // The recent tenders: the item menu of "Ausschreibung öffnen", on a right click.
  recentMenu_ = new QMenu(this);
  SideItems[kOeffnen]->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(SideItems[kOeffnen], &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { RecentMenu()->exec(SideItems[kOeffnen]->mapToGlobal(at)); });
}

// Filled anew at each call, so it shows the recent tenders as they are stored at that moment. The
// heading is a disabled action.
QMenu* TVergabe_Form::RecentMenu() {
  recentMenu_->clear();
  QAction* heading = recentMenu_->addAction(QStringLiteral("Zuletzt bearbeitete Ausschreibungen"));
  heading->setEnabled(false);
  recentMenu_->addSeparator();
  for (const awards::RecentTender& r : awards::LoadRecentTenders()) {
    const QString number = r.number;
    recentMenu_->addAction(number + QStringLiteral("  (") + r.project + u')', this, [this, number] {
      // Choosing the tender that is open already does nothing, which keeps its locks and the state
      // of the grid.
      if (number == currentTender_) return;
      // OpenTender switches the mode itself but does not hide the number and project buttons of
      // the new head, so that mode is left here first.
      if (mode_ == kErstellen) LeaveNewMode();
      OpenTender(number);
    });
  }
  return recentMenu_;
}

// Builds the head: the tender's fields on the left, the project's read-only fields on the right,
// both in a scroll area of changing height. The limits passed to edit() bound what can be typed;
// without one the edit keeps Qt's default length.
void TVergabe_Form::BuildHead() {
  panKopf = new QWidget(this);
  auto edit = [this](int maxLength = 0) {
    auto* e = new QLineEdit(panKopf);
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
  };
  DBEdit14 = edit(awards::kTenderNumberWidth);
  DBEdit14->setToolTip(QStringLiteral("Ausschreibungsnummer"));
  DBEdit14->setStyleSheet(QStringLiteral("QLineEdit { background: #ffff99; }"));
  tbutAutoNr = new QToolButton(panKopf);
  tbutAutoNr->setText(QStringLiteral("#"));
  tbutAutoNr->setToolTip(QStringLiteral("Ausschreibungsnummer automatisch vergeben"));
  connect(tbutAutoNr, &QToolButton::clicked, this, &TVergabe_Form::DrawTenderNumber);
  DBEdit16 = edit(10);
  for (auto& e : Names) e = edit(40);
  Street = edit(40);
  Postcode = edit(8);
  Town = edit(40);
  for (auto& e : Subjects) e = edit(50);
  DBEdit22 = edit(15);
  edVortextFilename = edit();
  edAustextFilename = edit();
  edVortextFilename->setReadOnly(true);
  edAustextFilename->setReadOnly(true);

  DBEdit15 = edit(10);
  DBEdit15->setToolTip(QStringLiteral("Projekt wählen - F2 = Dialog"));
  DBEdit15->setStyleSheet(QStringLiteral("QLineEdit { background: #ffff99; }"));
  // Not typed in, because a project counts as chosen once SetProject has found and locked it;
  // ShowProjectFields then fills this edit.
  DBEdit15->setReadOnly(true);
  tbutProjektWahl = new QToolButton(panKopf);
  tbutProjektWahl->setText(QStringLiteral("..."));
  tbutProjektWahl->setToolTip(QStringLiteral("Klick = Projektwahl-Dialog anzeigen"));
  connect(tbutProjektWahl, &QToolButton::clicked, this, [this] {
    if (!services_.ChooseProject) return;
    const QString number = services_.ChooseProject(this);
    // An empty answer means no choice was made and leaves the project chosen before, with its
    // lock, as it is.
    if (!number.trimmed().isEmpty()) SetProject(number);
  });
  tbutProjektWahl->setEnabled(bool(services_.ChooseProject));
  for (auto& e : ProjectFields) {
    e = edit();
    e->setReadOnly(true);
  }

  auto* left = new QGridLayout;
  // The last widget of each grid line advances the counter, so a new line must do the same or it
  // lands on the one before.
  int row = 0;
  auto* number = new QHBoxLayout;
  auto* ausNr = new QPushButton(QStringLiteral("AusNr:"), panKopf);
  connect(ausNr, &QPushButton::clicked, this, &TVergabe_Form::ChooseTender);
  number->addWidget(DBEdit14);
  number->addWidget(tbutAutoNr);
  left->addWidget(ausNr, row, 0);
  left->addLayout(number, row, 1);
  left->addWidget(new QLabel(QStringLiteral("Datum:"), panKopf), row, 2);
  left->addWidget(DBEdit16, row++, 3);
  for (int i = 0; i < 4; ++i) {
    left->addWidget(new QLabel(QStringLiteral("Name %1:").arg(i + 1), panKopf), row, 0);
    left->addWidget(Names[size_t(i)], row, 1);
    left->addWidget(new QLabel(QStringLiteral("Betreff %1:").arg(i + 1), panKopf), row, 2);
    left->addWidget(Subjects[size_t(i)], row++, 3);
  }
  left->addWidget(new QLabel(QStringLiteral("Straße:"), panKopf), row, 0);
  left->addWidget(Street, row, 1);
  left->addWidget(new QLabel(QStringLiteral("Betreff 5:"), panKopf), row, 2);
  left->addWidget(Subjects[4], row++, 3);
  auto* place = new QHBoxLayout;
  place->addWidget(Postcode);
  place->addWidget(Town, 1);
  left->addWidget(new QLabel(QStringLiteral("PLZ/Ort:"), panKopf), row, 0);
  left->addLayout(place, row, 1);
  left->addWidget(new QLabel(QStringLiteral("Unser Zeichen:"), panKopf), row, 2);
  left->addWidget(DBEdit22, row++, 3);
  left->setColumnStretch(1, 1);
  left->setColumnStretch(3, 1);
  // Makes the menu button of one text file: kind 1 is the opening text, any other value the
  // closing text. The same numbers are used by SetTextFile and TextFilePath.
  auto textMenu = [this](int kind, const QString& caption) {
    auto* b = new QToolButton(panKopf);
    b->setText(caption);
    b->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(b);
    // Rebuilt each time it opens, because which actions are enabled depends on the file name set
    // at that moment.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, kind] {
      menu->clear();
      const bool has = !(kind == 1 ? vortextFile_ : endtextFile_).isEmpty();
      const QString what = kind == 1 ? QStringLiteral("Vortext") : QStringLiteral("Abschlußtext");
      const QString filter = QStringLiteral("RTF-Dateien (*.rtf);;Textdateien (*.txt)");
      menu->addAction(QStringLiteral("Neu anlegen"), this, [this, kind, what, filter] {
        QString file = QFileDialog::getSaveFileName(this, what + QStringLiteral(" neu anlegen"),
                                                    DocumentDir(), filter);
        if (file.isEmpty()) return;
        // "Anfang" becomes "Anfang.rtf"; a name with a suffix is kept.
        if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".rtf");
        QFile out(file);
        // Writes an empty RTF document, so that the file can be opened as RTF straight away. If
        // opening or writing fails, the message is shown and the head keeps its former text file.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write("{\\rtf1\\ansi\\ansicpg1252\\uc1}\r\n") < 0) {
          Messages().Show(MessageKind::Error, kCaption, out.errorString());
          return;
        }
        out.close();
        SetTextFile(kind, file);
      });
      menu->addAction(QStringLiteral("Datei auswählen"), this, [this, kind, what, filter] {
        const QString file = QFileDialog::getOpenFileName(this, what + QStringLiteral(" auswählen"),
                                                          DocumentDir(), filter);
        if (!file.isEmpty() && QFileInfo::exists(file)) SetTextFile(kind, file);
      });
      // Needs both a chosen file and the OpenFile service; the action is disabled otherwise, so
      // the handler can call the service without a test.
      menu->addAction(QStringLiteral("Bearbeiten"), this,
                      [this, kind] { services_.OpenFile(TextFilePath(kind)); })
          ->setEnabled(has && bool(services_.OpenFile));
      menu->addAction(QStringLiteral("Nicht verwenden"), this,
                      [this, kind] { SetTextFile(kind, {}); })
          ->setEnabled(has);
      menu->addAction(QStringLiteral("Dateiinformation"), this,
                      [this, kind] {
                        const QFileInfo file(TextFilePath(kind));
                        const QString text =
                            (kind == 1 ? QStringLiteral("Information zum Vortext")
                                       : QStringLiteral("Information zum Abschlußtext")) +
                            QStringLiteral("\r\n\r\nDateiname: ") + file.fileName() +
                            QStringLiteral("\r\nVerzeichnis: ") + file.absolutePath() + u'/';
                        Messages().Show(MessageKind::Information, kCaption, text.left(255));
                      })
          ->setEnabled(has);
    });
    b->setMenu(menu);
    return b;
  };
  left->addWidget(textMenu(1, QStringLiteral("Vortext:")), row, 0);
  left->addWidget(edVortextFilename, row, 1);
  left->addWidget(textMenu(2, QStringLiteral("Endtext:")), row, 2);
  left->addWidget(edAustextFilename, row++, 3);

  auto* right = new QFormLayout;
  auto* project = new QHBoxLayout;
  project->addWidget(DBEdit15);
  project->addWidget(tbutProjektWahl);
  auto* projectButton = new QPushButton(QStringLiteral("Projekt:"), panKopf);
  connect(projectButton, &QPushButton::clicked, this, [this] {
    if (!DBEdit15->text().trimmed().isEmpty() && services_.ShowProjectExplorer)
      services_.ShowProjectExplorer(this, DBEdit15->text().trimmed());
  });
  right->addRow(projectButton, project);
  static const char* const kProjectLabels[] = {
      "Kunde:", "Bezeichnung:", "Straße:", "Ort:", "Betreff 1:", "Betreff 2:", "Betreff 3:"};
  for (size_t i = 0; i < ProjectFields.size(); ++i)
    right->addRow(QString::fromUtf8(kProjectLabels[i]), ProjectFields[i]);

  labVorgang = new QLabel(QStringLiteral("Bitte Ausschreibung wählen"), panKopf);
  QFont big = labVorgang->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 3);
  labVorgang->setFont(big);
  auto* sections = new QHBoxLayout;
  auto* tenderBox = new QVBoxLayout;
  auto* tenderTitle = new QLabel(QStringLiteral("<b>Ausschreibung</b>"), panKopf);
  tenderBox->addWidget(tenderTitle);
  tenderBox->addLayout(left);
  auto* projectBox = new QVBoxLayout;
  projectBox->addWidget(new QLabel(QStringLiteral("<b>Projekt</b>"), panKopf));
  projectBox->addLayout(right);
  projectBox->addStretch(1);
  sections->addLayout(tenderBox, 3);
  sections->addLayout(projectBox, 2);
  // The head's fields keep their height; a lower head scrolls them.
  auto* fields = new QWidget(panKopf);
  fields->setLayout(sections);
  auto* scroll = new QScrollArea(panKopf);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(fields);
  auto* head = new QVBoxLayout(panKopf);
  head->setContentsMargins(4, 2, 4, 2);
  head->addWidget(labVorgang);
  head->addWidget(scroll, 1);
  panKopf->setFixedHeight(kHeadHeight);
  panKopf->installEventFilter(this);
  // Outside "Erstellen" a head edit is stored once it is left.
  std::vector<QLineEdit*> stored(Names.begin(), Names.end());
  stored.insert(stored.end(), Subjects.begin(), Subjects.end());
  // The list holds the fields SaveHeadEdits writes. Number, date and project are not in it, so
  // leaving them stores nothing; a field added here must be added there too.
  stored.insert(stored.end(), {Street, Postcode, Town, DBEdit22});
  for (QLineEdit* e : stored)
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
      // editingFinished also comes when an edit is merely left. setText clears the modified mark,
      // so filling the head from the table does not count as a change, and the mark is cleared
      // after saving so that leaving the edit again does not post once more.
      if (e->isModified()) SaveHeadEdits();
      e->setModified(false);
    });
}

void TVergabe_Form::CycleHeadHeight() {
  // The new head needs all its fields; only an opened tender's head folds.
  if (mode_ == kErstellen) return;
  // The panel's height is fixed, so its maximum is the current height. The steps are 147, 300, 37
  // and back to 147; any other height also goes to 147.
  const int h = panKopf->maximumHeight();
  panKopf->setFixedHeight(h == kHeadHeight      ? kHeadHeightNew
                          : h == kHeadHeightNew ? 37
                                                : kHeadHeight);
}

// Watches the grid for the hover panel and the head for a double click. The grid pointer is tested
// first, since the head's filter is installed before the grid is built.
bool TVergabe_Form::eventFilter(QObject* watched, QEvent* event) {
  if (FVPGrid && watched == FVPGrid->viewport()) {
    if (event->type() == QEvent::MouseMove)
      FVPGridHotTrackNode(static_cast<QMouseEvent*>(event)->position().toPoint());
    else if (event->type() == QEvent::Leave && tree_.HideInfo)
      tree_.HideInfo();
    // Seen but not consumed, so the grid still gets its mouse events; the head's double click
    // below is consumed.
    return false;
  }
  if (watched == panKopf && event->type() == QEvent::MouseButtonDblClick) {
    CycleHeadHeight();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Builds the position page (project tree beside the grid), the deletion page and the status bar,
// and connects the position model's callbacks to the window. The model holds no chain of its own:
// drops, moves and edits all come back here and go through chain_.
void TVergabe_Form::BuildWork() {
  Work = new QStackedWidget(this);
  panModErfassenBearbeiten = new QWidget(Work);
  // The tree comes from a service and calls back to add entries. The toolbar is built after this
  // page, so the height callback gives 0 until it exists. Without the service an empty widget
  // takes the tree's place, and calls through tree_ are tested before use.
  if (services_.ProjectTree)
    tree_ = services_.ProjectTree(
        this, [this] { AddSelectedEntries(); },
        [this] { return LowerToolbar ? LowerToolbar->height() : 0; });
  ProjectTree = tree_.widget ? tree_.widget : new QWidget(panModErfassenBearbeiten);
  Positions = new awards::TTenderPositionsModel(this);
  // Dropping needs the edit page, a project and an open chain; it is asked at each drag, so it
  // follows the current state.
  Positions->canDrop = [this] {
    return mode_ == kBearbeiten && !currentProject_.isEmpty() && chain_;
  };
  Positions->onDrop = [this](const std::vector<uint32_t>& entries) { TakeOverEntries(entries); };
  // LongText uses Controll without a test, so the callback is set when there is one; otherwise the
  // previews stay empty.
  if (services_.Controll)
    Positions->longText = [this](const awards::TenderGridRow& row) { return LongText(row); };
  auto* grid = new awards::TTenderGrid(panModErfassenBearbeiten);
  FVPGrid = grid;
  FVPGrid->setRootIsDecorated(false);
  FVPGrid->setModel(Positions);
  auto* delegate = new awards::TTenderRowDelegate(*Positions, FVPGrid);
  grid->rowDelegate = delegate;
  FVPGrid->setItemDelegate(delegate);
  // A row with selbst 0 still present when an editor closes is a placeholder that was not stored,
  // for example after Escape. The posted reload removes it once the editor is gone; one reload is
  // enough, so the loop stops there.
  connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this] {
    for (const awards::TenderGridRow& r : Positions->Rows())
      if (r.chain.selbst == 0) {
        QTimer::singleShot(0, this, [this] { ReloadPositions(); });
        break;
      }
  });
  // A double click on the new-item row starts a manual position at the end.
  connect(FVPGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (Positions->NewItemRow(index.row())) StartManualPosition();
  });
  // Without tracking, Qt reports mouse moves while a button is held down, and the hover panel
  // would not follow the mouse.
  FVPGrid->setMouseTracking(true);
  FVPGrid->viewport()->installEventFilter(this);
  FVPGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  FVPGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FVPGrid->setAcceptDrops(true);
  FVPGrid->setDragEnabled(true);
  FVPGrid->setDragDropMode(QAbstractItemView::DragDrop);
  FVPGrid->setDefaultDropAction(Qt::MoveAction);
  // No cell opens for editing until SetPositionEditMode sets the triggers.
  FVPGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Positions->onMove = [this](uint32_t source, uint32_t target) {
    MoveTenderPosition(source, target);
  };
  // Receives each cell edit from the model. The text goes to the chain, which accepts or refuses
  // it with a notice, and the totals follow when it was taken. The result tells the model whether
  // the value was accepted.
  Positions->onEdit = [this](uint32_t selbst, awards::Column column, const QString& text) {
    if (!chain_) return false;
    // The placeholder row takes a value in its number column alone: that number is what creates
    // the record, and the other fields can be edited afterwards.
    if (selbst == 0) return column == awards::Column::PosNr && InsertManualPosition(text);
    awards::Notice notice;
    const bool taken = chain_->EditCell(selbst, column, text, &notice);
    Tell(notice);
    // After the editor has closed: the row shows what the chain holds.
    QTimer::singleShot(0, this, [this] { ReloadPositions(); });
    if (taken && services_.Award.UpdateOwnTotals) services_.Award.UpdateOwnTotals();
    return taken;
  };
  FVPGrid->setDropIndicatorShown(true);
  FVPGrid->header()->resizeSection(awards::TTenderPositionsModel::Kind, 28);
  FVPGrid->header()->resizeSection(awards::TTenderPositionsModel::PosNr, 90);
  FVPGrid->header()->resizeSection(awards::TTenderPositionsModel::Bez1, 190);
  FVPGrid->header()->resizeSection(awards::TTenderPositionsModel::Bez2, 90);
  auto* legend = new QHBoxLayout;
  auto sample = [this](const QString& text, const QColor& colour) {
    auto* l = new QLabel(text, panModErfassenBearbeiten);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    return l;
  };
  legend->addWidget(sample(QStringLiteral(" Aus Projekt übernommen "),
                           awards::TTenderRowDelegate::Background(0, true)));
  legend->addWidget(sample(QStringLiteral(" Eigene Positionen "),
                           awards::TTenderRowDelegate::Background(0, false)));
  legend->addStretch(1);
  auto* gridSide = new QWidget(panModErfassenBearbeiten);
  auto* gridLayout = new QVBoxLayout(gridSide);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->addWidget(FVPGrid, 1);
  gridLayout->addLayout(legend);
  auto* split = new QSplitter(panModErfassenBearbeiten);
  split->addWidget(ProjectTree);
  split->addWidget(gridSide);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
  auto* v = new QVBoxLayout(panModErfassenBearbeiten);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(split);
  Work->addWidget(panModErfassenBearbeiten);

  panModLoeschen = new QWidget(Work);
  labAktAusschreibung = new QLabel(QStringLiteral("---"), panModLoeschen);
  labAktProjekt = new QLabel(QStringLiteral("---"), panModLoeschen);
  Button1 = new QPushButton(QStringLiteral("Mehrere Ausschreibungen löschen"), panModLoeschen);
  ButtonListeLoeschen = new QPushButton(QStringLiteral("Liste löschen"), panModLoeschen);
  lbxAusNr = new QListWidget(panModLoeschen);
  connect(Button1, &QPushButton::clicked, this, &TVergabe_Form::Button1Click);
  connect(ButtonListeLoeschen, &QPushButton::clicked, lbxAusNr, &QListWidget::clear);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Aktuelle Ausschreibung:"), labAktAusschreibung);
  form->addRow(QStringLiteral("Aktuelles Projekt:"), labAktProjekt);
  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(Button1);
  listButtons->addWidget(ButtonListeLoeschen);
  listButtons->addStretch(1);
  auto* d = new QVBoxLayout(panModLoeschen);
  d->addLayout(form);
  d->addLayout(listButtons);
  d->addWidget(lbxAusNr, 1);
  d->addStretch(1);
  Work->addWidget(panModLoeschen);

  panStatus = new QWidget(this);
  labStatus = new QLabel(panStatus);
  pbStatus = new QProgressBar(panStatus);
  auto* s = new QHBoxLayout(panStatus);
  s->addWidget(labStatus, 1);
  s->addWidget(pbStatus);
  s->setContentsMargins(8, 4, 8, 4);
}

// Creates one button for each distinct caption over all modes; ShowModeToolbar later shows those
// of the current mode. All start disabled, and the code responsible for a button enables it.
void TVergabe_Form::BuildToolbars() {
  LowerToolbar = new QWidget(this);
  auto* row = new QHBoxLayout(LowerToolbar);
  row->setContentsMargins(0, 0, 0, 0);
  // The shown buttons stand at the right edge.
  row->addStretch(1);
  QStringList all;
  for (const auto& [mode, buttons] : ModeButtons())
    for (const QString& b : buttons)
      if (!all.contains(b)) all << b;
  for (const QString& caption : all) {
    auto* b = new QToolButton(LowerToolbar);
    b->setText(caption);
    b->setEnabled(false);
    row->addWidget(b);
    toolButtons_[caption] = b;
  }
  // at() throws for a caption that is not in ModeButtons, so a caption that no longer matches
  // shows up as soon as the window is built.
  connect(toolButtons_.at(QStringLiteral("Ausschreibung jetzt erstellen")), &QToolButton::clicked,
          this, &TVergabe_Form::tbutNeuOkClick);
  connect(toolButtons_.at(QStringLiteral("Ausschreibung löschen")), &QToolButton::clicked, this,
          &TVergabe_Form::tbutAusschreibungLoeschenClick);
  QToolButton* add = toolButtons_.at(QStringLiteral("Einträge hinzufügen"));
  connect(add, &QToolButton::clicked, this, &TVergabe_Form::AddSelectedEntries);
  connect(toolButtons_.at(QStringLiteral("Positionen löschen")), &QToolButton::clicked, this,
          &TVergabe_Form::tbutPositionenLoeschenClick);
  // The widget context limits the key to the grid itself, so Delete inside an open cell editor
  // removes a character and not the row. The shortcut does not ask whether the button is enabled;
  // the handler checks the chain, the mode and the selection itself.
  auto* deleteKey =
      new QShortcut(QKeySequence::Delete, FVPGrid, nullptr, nullptr, Qt::WidgetShortcut);
  connect(deleteKey, &QShortcut::activated, this, &TVergabe_Form::tbutPositionenLoeschenClick);
  // Connected to the selection model the grid got with setModel; giving the grid another model
  // would replace it and lose this connection.
  connect(FVPGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    ToolButton(QStringLiteral("Positionen löschen"))
        ->setEnabled(chain_ && FVPGrid->selectionModel()->hasSelection());
  });
  QToolButton* editing = toolButtons_.at(QStringLiteral("Editiermodus"));
  editing->setCheckable(true);
  connect(editing, &QToolButton::toggled, this, &TVergabe_Form::SetPositionEditMode);
  auto* insertKey =
      new QShortcut(QKeySequence(Qt::Key_Insert), FVPGrid, nullptr, nullptr, Qt::WidgetShortcut);
  // Insert has an effect in edit mode alone, the state in which StartManualPosition accepts a new
  // row.
  connect(insertKey, &QShortcut::activated, this, [this] {
    if (EditMode()) StartManualPosition();
  });
  QToolButton* noLongText = toolButtons_.at(QStringLiteral("Kein Langtext"));
  noLongText->setCheckable(true);
  // Down hides the two preview lines of each record.
  connect(noLongText, &QToolButton::toggled, this,
          [this](bool down) { Positions->SetPreviewLines(down ? 0 : 2); });
  // Set after connecting, so the handler runs and the grid starts without preview lines.
  noLongText->setChecked(true);

  tbutKopfdaten = new QToolButton(this);
  tbutKopfdaten->setText(QStringLiteral("Kopfdaten"));
  connect(tbutKopfdaten, &QToolButton::clicked, this, &TVergabe_Form::CycleHeadHeight);
  tbutBeenden = new QToolButton(this);
  tbutBeenden->setText(QStringLiteral("Beenden"));
  connect(tbutBeenden, &QToolButton::clicked, this, &QWidget::close);
}

// Gives null for an unknown caption. The callers here pass captions that stand in ModeButtons and
// use the result without a test, so each new caption must be entered there first.
QToolButton* TVergabe_Form::ToolButton(const QString& caption) const {
  const auto it = toolButtons_.find(caption);
  return it == toolButtons_.end() ? nullptr : it->second;
}

// Lists the current mode's buttons in the order of the table. It asks isHidden and not isVisible,
// so the answer also holds while the window itself is not on screen.
QStringList TVergabe_Form::ShownToolButtons() const {
  QStringList shown;
  const auto it = ModeButtons().find(mode_);
  if (it == ModeButtons().end()) return shown;
  for (const QString& caption : it->second)
    if (!ToolButton(caption)->isHidden()) shown << caption;
  return shown;
}

// ---------------------------------------------------------------- lifecycle

void TVergabe_Form::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window can be shown many times, but its tables are opened at the first show.
  if (started_) return;
  Start();
}

// Opens the tables, the bidder page and the price pages, then begins a new tender. A second call
// does nothing but repeat the first result. A table that does not open and an exception thrown on
// the way end in the same handler, which shows the message and leaves the window locked.
bool TVergabe_Form::Start() {
  if (started_) return !failed_;
  // Set before the work, so a show event arriving meanwhile, for instance around the message box,
  // does not start it again.
  started_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    Views& v = *views_;
    const std::pair<TBTRVTable*, const char*> tables[] = {{&v.heads, "FVK_Table"},
                                                          {&v.lookup, "FVK_Table"},
                                                          {&v.positions, "FVP_Table"},
                                                          {&v.positions2, "FVP_Table"}};
    // Missing services count as a table that did not open. Once open is false both loops stop, and
    // the single test after them reports it.
    bool open = services_.Controll && services_.OpenTable;
    for (const auto& [table, schema] : tables) {
      if (!open) break;
      const bool head = std::string(schema) == "FVK_Table";
      table->SetTableName(head ? "WR_FVK_1.DAT" : "WR_FVP_1.DAT");
      open = services_.OpenTable(head ? kTableAwardHead : kTableAwardPosition, schema, *table);
    }
    const std::tuple<TVAccess*, TableId, const char*> catalogue[] = {
        {&v.project, kTableProject, "FKT_Table"}, {&v.project2, kTableProject, "FKT_Table"},
        {&v.chain, kTablePosition, "POS_Table"},  {&v.chain2, kTablePosition, "POS_Table"},
        {&v.lots, kTableLot, "LOS_Table"},        {&v.titles, kTableTitle, "Titel_Table"},
        {&v.firm, kTableFirm, "FIR_Table"}};
    for (const auto& [view, id, name] : catalogue) {
      if (!open) break;
      view->SetTableName(name);
      open = services_.Controll->OpenTable(id, *view);
    }
    if (!open) throw std::runtime_error("tables");
    v.heads.SetIndexName(awards::kHeadByNumber);
    // The price pages come before StartNewTender, because the new-tender item calls
    // services_.Award.ShowAwardInfo, which HookUpPricePages sets.
    panModLieferanten->Open();
    HookUpPricePages();
    StartNewTender();
  } catch (const std::exception&) {
    failed_ = true;
    Messages().Show(MessageKind::Error, kCaption,
                    QStringLiteral("AUSSCHREIBUNG: Dateisystem-/Verzeichnis-/Datenbankfehler!\r\n"
                                   "Bitte überprüfen Sie die Datenbank- bzw. "
                                   "Laufwerkseinstellungen.\r\nSollte der Fehler wiederholt "
                                   "auftreten, wenden\r\nSie sich bitte an Ihren Werkora® "
                                   "Betreuer."));
    // Not followed by ShowBusy(false): the side bar, head and work area stay disabled and the red
    // status line stays in view. Closing the window is what remains, so the close button is
    // enabled below in this case too.
    ShowBusy(true);
    panStatus->setStyleSheet(QStringLiteral("background: red; color: white;"));
    labStatus->setText(
        QStringLiteral("Dateisystem-/Verzeichnis-/Datenbankfehler, Vergabe nicht möglich!"));
    pbStatus->hide();
  }
  QApplication::restoreOverrideCursor();
  tbutBeenden->setEnabled(true);
  return !failed_;
}

void TVergabe_Form::closeEvent(QCloseEvent* event) {
  // The button stands for the permission to close: it is off until Start is done, and the bidder
  // page switches it through host.EnableClose.
  if (!tbutBeenden->isEnabled()) {
    event->ignore();
    return;
  }
  ReleaseLocks();
  chain_.reset();
  QWidget::closeEvent(event);
}

// Gives back the locks the flags say are held: the head, the open tender's project and the project
// chosen for a new one. All flags are cleared at the end, so calling it again is harmless, and
// each place that takes a lock must set its flag.
void TVergabe_Form::ReleaseLocks() {
  Views& v = *views_;
  if (headLocked_) awards::ReleaseHead(v.heads);
  if (projectLocked_) v.tree.Release();
  if (chosenProjectLocked_) v.project2.Unlock();
  headLocked_ = projectLocked_ = chosenProjectLocked_ = false;
}

QString TVergabe_Form::DocumentDir() const {
  return services_.Controll ? services_.Controll->GetFirmPath(5) : QString();
}

// Kind 1 gives the opening text, any other the closing text, expanded from the name stored in the
// head to a full path.
QString TVergabe_Form::TextFilePath(int kind) const {
  const QString root = services_.Controll ? services_.Controll->Environment().RootDir : QString();
  return ExpandDocumentPath(kind == 1 ? vortextFile_ : endtextFile_, root, DocumentDir());
}

// ---------------------------------------------------------------- modes

void TVergabe_Form::ShowBusy(bool on) {
  // Calls come in pairs: true disables the window and pushes a wait cursor, false undoes both. The
  // bar is shown anew each time because callers hide it after ShowBusy(true) when their work has
  // no steps to count.
  if (on) pbStatus->show();
  LowerToolbar->setVisible(!on);
  for (QWidget* w : {static_cast<QWidget*>(dxSideBar1), panKopf, static_cast<QWidget*>(Work),
                     static_cast<QWidget*>(tbutKopfdaten)})
    w->setEnabled(!on);
  panStatus->setVisible(on);
  pbStatus->setMinimum(0);
  pbStatus->setValue(0);
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else if (QApplication::overrideCursor())
    QApplication::restoreOverrideCursor();
  // Lets the status line and the disabled controls be painted before the caller starts work that
  // blocks the event loop.
  QApplication::processEvents();
}

void TVergabe_Form::ShowStatusText(const QString& text) {
  labStatus->setText(text);
}

// Derives the enabled items from the mode, the open tender and the rows in the grid. It must be
// called after any of these changes, and after ReloadPositions where the rows may have become
// empty or no longer are.
void TVergabe_Form::UpdateSideBar() {
  const bool open = !currentTender_.isEmpty();
  SideItems[kItemLoeschen]->setEnabled(true);
  SideItems[kNeu]->setEnabled(mode_ != kErstellen);
  SideItems[kItemBearbeiten]->setEnabled(open);
  // The bidder modes once the tender has rows; the comparison once its price pages are open.
  const bool rows = open && !Positions->Rows().empty() && panModLieferanten->Opened();
  for (int i : {kItemDrucken, kItemExport, kItemImport}) SideItems[size_t(i)]->setEnabled(rows);
  SideItems[kItemPreisspiegel]->setEnabled(open && prices_ && prices_->Opened());
}

// Hides all buttons and shows those of the current mode, so mode_ must be set before the call. It
// then sets the enabled state of the buttons that depend on mode and tender; the others are left
// to the code that owns them.
void TVergabe_Form::ShowModeToolbar() {
  for (auto& [caption, button] : toolButtons_) button->hide();
  if (const auto it = ModeButtons().find(mode_); it != ModeButtons().end())
    for (const QString& caption : it->second) ToolButton(caption)->show();
  tbutKopfdaten->setVisible(mode_ != kErstellen);
  const bool tender = !currentTender_.isEmpty();
  ToolButton(QStringLiteral("Ausschreibung jetzt erstellen"))->setEnabled(mode_ == kErstellen);
  ToolButton(QStringLiteral("Ausschreibung löschen"))->setEnabled(mode_ == kLoeschen);
  ToolButton(QStringLiteral("Einträge hinzufügen"))
      ->setEnabled(tender && !currentProject_.isEmpty() && tree_.Selected);
  ToolButton(QStringLiteral("Kein Langtext"))->setEnabled(tender);
  ToolButton(QStringLiteral("Editiermodus"))->setEnabled(tender);
  ToolButton(QStringLiteral("Kompaktansicht"))
      ->setEnabled(mode_ == kDrucken || mode_ == kGaebExport || mode_ == kGaebImport);
}

// The common way back to an empty window: after the start, a failed opening, a lost head and a
// deletion. It goes through the side bar's handler, so the state is the same as after a click on
// the item.
void TVergabe_Form::StartNewTender() {
  mode_ = kErstellen;
  UpdateSideBar();
  dxSideBar1->setCurrentIndex(0);
  dxSideBar1ItemClick(kNeu);
}

// Puts away the buttons and the project lock of a new head and makes its fields read-only until a
// tender is open. It does not change mode_; the caller or the next step does.
void TVergabe_Form::LeaveNewMode() {
  tbutAutoNr->hide();
  tbutProjektWahl->hide();
  if (chosenProjectLocked_) views_->project2.Unlock();
  chosenProjectLocked_ = false;
  SetHeadReadOnly(true);
}

// The number can be typed for a new tender alone, so mode_ must be set before this call. The
// project edit stays read-only in either case.
void TVergabe_Form::SetHeadReadOnly(bool readOnly) {
  DBEdit14->setReadOnly(readOnly || mode_ != kErstellen);
  DBEdit15->setReadOnly(true);  // chosen through the project search
  for (QLineEdit* e : Names) e->setReadOnly(readOnly);
  for (QLineEdit* e : Subjects) e->setReadOnly(readOnly);
  for (QLineEdit* e : {Street, Postcode, Town, DBEdit16, DBEdit22}) e->setReadOnly(readOnly);
}

// Switches the window to a side bar item: leaves the new-tender mode if needed, sets mode_ and the
// page, and shows the mode's toolbar at the end. It is also called directly by StartNewTender and
// OpenTender.
void TVergabe_Form::dxSideBar1ItemClick(int item) {
  // Leaves before anything is changed, so that a cancelled search dialog keeps the current mode
  // and what was typed.
  if (item == kOeffnen) {
    ChooseTender();
    return;
  }
  if (mode_ == kErstellen && item != kNeu) LeaveNewMode();
  panKopf->setFixedHeight(kHeadHeight);
  switch (item) {
    case kNeu:
      // Releasing, closing and clearing come first, because the calls below read the emptied
      // state: ShowAwardInfo asks currentTender_, ShowTextFiles the two file names, and
      // SetHeadReadOnly needs mode_ to be kErstellen.
      ReleaseLocks();
      CloseTender();
      labAktAusschreibung->setText(QStringLiteral("---"));
      labAktProjekt->setText(QStringLiteral("---"));
      labVorgang->setText(QStringLiteral("Erstellen"));
      mode_ = kErstellen;
      vortextFile_.clear();
      endtextFile_.clear();
      currentTender_.clear();
      currentProject_.clear();
      ShowTextFiles();
      if (services_.Award.ShowAwardInfo) services_.Award.ShowAwardInfo();
      ClearHeadFields();
      ShowProjectTree({});
      Positions->SetRows({});
      // Tree and grid stay disabled until a tender is open; the edit item enables them again.
      panModErfassenBearbeiten->setEnabled(false);
      UpdateSideBar();
      panKopf->setFixedHeight(kHeadHeightNew);
      Work->setCurrentWidget(panModErfassenBearbeiten);
      tbutAutoNr->show();
      tbutProjektWahl->show();
      DBEdit16->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
      SetHeadReadOnly(false);
      DBEdit14->setFocus();
      break;
    case kItemBearbeiten:
      labVorgang->setText(QStringLiteral("Bearbeiten"));
      mode_ = kBearbeiten;
      Work->setCurrentWidget(panModErfassenBearbeiten);
      panModErfassenBearbeiten->setEnabled(true);
      break;
    case kItemLoeschen:
      labVorgang->setText(QStringLiteral("Löschen"));
      mode_ = kLoeschen;
      Button1->setText(QStringLiteral("Mehrere Ausschreibungen löschen"));
      lbxAusNr->clear();
      // A hidden list means that the current tender is to be deleted, a visible one that its
      // entries are. tbutAusschreibungLoeschenClick decides by this, so each visit to the page
      // starts with the list hidden. The current tender is put in beforehand and appears once the
      // list is opened.
      lbxAusNr->hide();
      ButtonListeLoeschen->hide();
      if (!currentTender_.isEmpty()) lbxAusNr->addItem(currentTender_);
      labAktAusschreibung->setText(currentTender_.isEmpty() ? QStringLiteral("---")
                                                            : currentTender_);
      labAktProjekt->setText(currentProject_.isEmpty() ? QStringLiteral("---") : currentProject_);
      Work->setCurrentWidget(panModLoeschen);
      break;
    case kItemDrucken:
    case kItemExport:
    case kItemImport:
      ShowBidderMode(item);
      break;
    default:
      // The price and comparison modes come with their parts.
      return;
  }
  ShowModeToolbar();
}

// ---------------------------------------------------------------- the head

void TVergabe_Form::ClearHeadFields() {
  // Clears each edit inside the head, the project's fields included. The text file names are then
  // written back from their members, which this function does not touch.
  for (QLineEdit* e : panKopf->findChildren<QLineEdit*>()) e->clear();
  ShowTextFiles();
}

void TVergabe_Form::ShowTextFiles() {
  edVortextFilename->setText(awards::ShownTextFileName(vortextFile_));
  edAustextFilename->setText(awards::ShownTextFileName(endtextFile_));
}

// Reads the record heads stands on, so it must follow a successful lock or post of the open
// tender. Setting the texts also clears the edits' modified marks.
void TVergabe_Form::ShowHeadFromTable() {
  TBTRVTable& h = views_->heads;
  DBEdit14->setText(awards::Text(h, "AusNr"));
  const TField* date = h.FindField("Datum");
  DBEdit16->setText(
      date && !date->IsNull()
          ? awards::DaysDate(date->AsDateTime()).toString(QStringLiteral("dd.MM.yyyy"))
          : QString());
  static const char* const kNames[] = {"Name1", "Name2", "Name3", "Name4"};
  for (size_t i = 0; i < 4; ++i) Names[i]->setText(awards::Text(h, kNames[i]));
  static const char* const kSubjects[] = {"Betr1", "Betr2", "Betr3", "Betr4", "Betr5"};
  for (size_t i = 0; i < 5; ++i) Subjects[i]->setText(awards::Text(h, kSubjects[i]));
  Street->setText(awards::Text(h, "Strasse"));
  Postcode->setText(awards::Text(h, "Plz"));
  Town->setText(awards::Text(h, "Ort"));
  DBEdit22->setText(awards::Text(h, "UZeichen"));
}

// A null project empties the fields, which also makes tbutNeuOkClick ask for a project.
void TVergabe_Form::ShowProjectFields(const TVAccess* project) {
  static const char* const kFields[] = {"KONTO", "BEZEICHN", "STRASSE", "ORT",
                                        "BETR1", "BETR2",    "BETR3"};
  DBEdit15->setText(project ? fr::Trimmed(*project, "KEY") : QString());
  for (size_t i = 0; i < ProjectFields.size(); ++i)
    ProjectFields[i]->setText(project ? fr::Trimmed(*project, kFields[i]) : QString());
}

// Chooses the project for a new tender: gives up the one chosen before, then finds and locks the
// new one. If it is held elsewhere or not found, a message is shown and the fields are emptied,
// with no project chosen.
void TVergabe_Form::SetProject(const QString& number) {
  Views& v = *views_;
  const QString trimmed = number.trimmed();
  if (chosenProjectLocked_) v.project2.Unlock();
  chosenProjectLocked_ = false;
  v.project2.SetIndexNumber(6);
  v.project2.SetFieldValue("KEY", projects::ProjectKey(trimmed).toStdString());
  // Reads and locks the record in one call without waiting, so a project in use elsewhere comes
  // back at once as a status and the window does not hang.
  const int16_t status = v.project2.GetEqual(btrieve::op::kBiasSingleNoWait);
  if (awards::HeldElsewhere(status)) {
    Messages().Show(MessageKind::Error, kCaption,
                    QStringLiteral("Das Projekt \"") + trimmed +
                        QStringLiteral("\" ist bereits in Bearbeitung.\r\nBitte wählen Sie ein "
                                       "anderes Projekt."));
    ShowProjectFields(nullptr);
    return;
  }
  if (status != 0) {
    Messages().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Das Projekt ") + trimmed + QStringLiteral(" wurde nicht gefunden!"));
    ShowProjectFields(nullptr);
    return;
  }
  chosenProjectLocked_ = true;
  // A warning alone: a project with a tender already can still be chosen.
  Tell(awards::ProjectAlreadyTendered(v.project2, v.lookup));
  // Address, subjects and sign are overwritten with the project's values, so anything typed into
  // them before is replaced; changes made afterwards are kept.
  const awards::TenderHeadData data = awards::HeadFromProject(v.project2);
  for (size_t i = 0; i < 4; ++i) Names[i]->setText(data.names[i]);
  for (size_t i = 0; i < 5; ++i) Subjects[i]->setText(data.subjects[i]);
  Street->setText(data.street);
  Postcode->setText(data.postcode);
  Town->setText(data.town);
  DBEdit22->setText(data.ourSign);
  ShowProjectFields(&v.project2);
}

// Takes the next number from the firm's record and shows it. The number is then checked against
// the existing heads like a typed one, and a refused number is cleared from the edit.
void TVergabe_Form::DrawTenderNumber() {
  const awards::TenderNumberDraw draw = awards::DrawTenderNumber(views_->firm);
  Tell(draw.notice);
  if (draw.number.isEmpty()) return;
  DBEdit14->setText(draw.number);
  if (const awards::Notice refused = awards::CheckNewTenderNumber(views_->lookup, draw.number);
      refused.Shown()) {
    Tell(refused);
    DBEdit14->clear();
  }
}

// Creates the head from the chosen project and the edits and then opens the tender. Number,
// project and the number's check come before the question, so nothing is written until the user
// has agreed.
void TVergabe_Form::tbutNeuOkClick() {
  Views& v = *views_;
  const QString number = DBEdit14->text().trimmed();
  if (number.isEmpty()) {
    Messages().Show(MessageKind::Error, kCaption,
                    QStringLiteral("Bitte eine Ausschreibungsnummer vergeben!"));
    return;
  }
  if (!chosenProjectLocked_ || DBEdit15->text().trimmed().isEmpty()) {
    Messages().Show(MessageKind::Error, kCaption, QStringLiteral("Bitte ein Projekt auswählen!"));
    return;
  }
  if (const awards::Notice refused = awards::CheckNewTenderNumber(v.lookup, number);
      refused.Shown()) {
    Tell(refused);
    // An invalid number stays in the edit to be corrected; any other refusal clears it. The case
    // is recognised by the word in the notice, so that wording must stay.
    if (!refused.text.contains(QStringLiteral("ungültige"))) DBEdit14->clear();
    DBEdit14->setFocus();
    return;
  }
  if (Messages().Ask(MessageKind::Question, kCaption,
                     QStringLiteral("Die neue Ausschreibung erstellen?\r\n\r\nAusschreibung: ") +
                         number + QStringLiteral("\r\nProjekt: ") + DBEdit15->text().trimmed(),
                     MessageButtons::YesNo, MessageAnswer::Yes) != MessageAnswer::Yes)
    return;
  // Starts from the project again and lays the edits over it, so that values the head takes from
  // the project without showing them are filled as well.
  awards::TenderHeadData data = awards::HeadFromProject(v.project2);
  data.number = number;
  // What the user changed in the head's edits.
  for (size_t i = 0; i < 4; ++i) data.names[i] = Names[i]->text();
  for (size_t i = 0; i < 5; ++i) data.subjects[i] = Subjects[i]->text();
  data.street = Street->text();
  data.postcode = Postcode->text();
  data.town = Town->text();
  data.ourSign = DBEdit22->text();
  // Written while the project is still locked, so it has to stay before the unlock below.
  if (fr::Whole(v.project2, "ShowExpImp") == 1) {
    v.project2.SetFieldValue("ShowExpImp", int64_t(0));
    v.project2.Update();
  }
  // OpenTender has the tree loader take its own lock on this project, so the one from the choice
  // is given up first.
  if (chosenProjectLocked_) v.project2.Unlock();
  chosenProjectLocked_ = false;
  // The firm's first VAT rate; 0 when there is no Controll to ask.
  const double vat = services_.Controll ? services_.Controll->Firm().Settings.MwStS[0] : 0;
  const awards::Notice created =
      awards::CreateTenderHead(v.heads, v.lookup, data, vat, QDate::currentDate());
  if (created.Shown()) {
    Tell(created);
    return;
  }
  LeaveNewMode();
  Messages().Show(MessageKind::Information, kCaption,
                  QStringLiteral("Die Ausschreibung wurde erfolgreich erstellt\r\nund kann jetzt "
                                 "verwendet werden."));
  // The text files chosen before the head existed go into it once it is open.
  const QString vortext = vortextFile_;
  // Both names are copied because OpenTender replaces the members with what the new head holds.
  const QString endtext = endtextFile_;
  if (!OpenTender(number) || (vortext.isEmpty() && endtext.isEmpty())) return;
  vortextFile_ = vortext;
  endtextFile_ = endtext;
  if (PostHead(
          [&](TBTRVTable& h) {
            awards::SetText(h, "Eintext", vortext);
            awards::SetText(h, "Austext", endtext);
          },
          QStringLiteral("Fehler beim Speichern von Vor/Abschlußtext!")))
    ShowTextFiles();
}

// Sets or clears (empty name) a text file of the head. The name is first brought into the form the
// head stores; a notice means it was refused, and the former file stays. For a new tender the
// member alone keeps it, until tbutNeuOkClick writes it into the created head.
void TVergabe_Form::SetTextFile(int kind, const QString& name) {
  const awards::TextFileName stored = awards::StoredTextFileName(name, DocumentDir());
  if (stored.notice.Shown()) {
    Tell(stored.notice);
    return;
  }
  (kind == 1 ? vortextFile_ : endtextFile_) = stored.stored;
  // With an open, locked head the name is posted at once. A false result means the head was lost
  // and the window has gone over to a new tender, so there is nothing left to show.
  if (mode_ != kErstellen && headLocked_ &&
      !PostHead(
          [&](TBTRVTable& h) {
            awards::SetText(h, kind == 1 ? "Eintext" : "Austext", stored.stored);
          },
          QStringLiteral("Fehler beim Speichern von Vor/Abschlußtext!")))
    return;
  ShowTextFiles();
}

// Changes the open head in one edit and post, then locks it again. True means that the window
// still has its tender, even when storing failed and the message was shown; false means that it
// could not be locked again and a new tender was started. A caller must stop using the old tender
// after false.
bool TVergabe_Form::PostHead(const std::function<void(TBTRVTable& head)>& change,
                             const QString& failure) {
  TBTRVTable& h = views_->heads;
  try {
    h.Edit();
    change(h);
    h.Post();
  } catch (const std::exception&) {
    // An edit left open would keep the table out of browse state for the next caller.
    if (h.State() != TDataSetState::dsBrowse) h.Cancel();
    Messages().Show(MessageKind::Error, kCaption, failure);
    return true;
  }
  // Looked up by the tender's number, so currentTender_ must still hold it here and is cleared
  // further down.
  if (awards::LockTenderHead(h, currentTender_).Opened()) return true;
  // Cleared before StartNewTender, whose ReleaseLocks would otherwise try to release a head that
  // is not held.
  headLocked_ = false;
  Messages().Show(MessageKind::Error, kCaption,
                  QStringLiteral("Beim Zwischenspeichern der Ausschreibung ist ein\r\nFehler "
                                 "aufgetreten. Versuchen Sie die Ausschreibung\r\nerneut zu "
                                 "öffnen.\r\n\r\nSie befinden sich jetzt im Modus \"Neue "
                                 "Ausschreibung erstellen\"."));
  currentTender_.clear();
  currentProject_.clear();
  StartNewTender();
  return false;
}

// Writes all head fields at once, whichever edit was left. A new tender has no record yet, and
// without the lock nothing may be written. PostHead's result is not passed on, so callers that
// need to know test headLocked_ afterwards.
void TVergabe_Form::SaveHeadEdits() {
  if (mode_ == kErstellen || !headLocked_) return;
  PostHead(
      [this](TBTRVTable& h) {
        static const char* const kNames[] = {"Name1", "Name2", "Name3", "Name4"};
        for (size_t i = 0; i < 4; ++i) awards::SetText(h, kNames[i], Names[i]->text());
        static const char* const kSubjects[] = {"Betr1", "Betr2", "Betr3", "Betr4", "Betr5"};
        for (size_t i = 0; i < 5; ++i) awards::SetText(h, kSubjects[i], Subjects[i]->text());
        awards::SetText(h, "Strasse", Street->text());
        awards::SetText(h, "Plz", Postcode->text());
        awards::SetText(h, "Ort", Town->text());
        awards::SetText(h, "UZeichen", DBEdit22->text());
      },
      QStringLiteral("Die Kopfdaten der Ausschreibung konnten nicht gespeichert werden."));
}

// ---------------------------------------------------------------- opening

void TVergabe_Form::ChooseTender() {
  const QString ini = services_.Controll ? services_.Controll->UserSettingsFile() : QString();
  const QString number = awards::ChooseTender(this, views_->lookup, ini);
  // The new-tender mode is left after this test, so cancelling the search keeps the head being
  // typed and its project lock.
  if (number.isEmpty()) return;
  if (mode_ == kErstellen) LeaveNewMode();
  if (tree_.ClearSelection) tree_.ClearSelection();
  OpenTender(number);
}

// Ends the work on the positions: edit mode off, chain gone, grid empty. Locks, tender and project
// number are not touched; the callers handle those.
void TVergabe_Form::CloseTender() {
  SetPositionEditMode(false);
  chain_.reset();
  Positions->SetRows({});
}

// Opens a tender in steps that can each fail: lock the head, load and lock the project's tree,
// build the chain. The window is filled once all have succeeded; otherwise the locks are given
// back, a new tender is started and false is returned.
bool TVergabe_Form::OpenTender(const QString& number) {
  Views& v = *views_;
  mode_ = kBearbeiten;
  // The previous tender's locks go first, since the same views are about to hold the new head and
  // project.
  ReleaseLocks();
  CloseTender();
  ShowStatusText(QStringLiteral("Bitte warten, die Ausschreibung wird geöffnet..."));
  ShowBusy(true);
  pbStatus->hide();
  currentTender_.clear();
  currentProject_.clear();
  const QString trimmed = number.trimmed();
  bool opened = false;
  bool deleteAsked = false;
  projects::ProjectPositionTree loadedTree;
  if (!trimmed.isEmpty()) {
    const awards::HeadOpening head = awards::LockTenderHead(v.heads, trimmed);
    if (!head.Opened()) {
      Tell(head.notice);
    } else {
      headLocked_ = true;
      vortextFile_ = awards::Text(v.heads, "Eintext");
      endtextFile_ = awards::Text(v.heads, "Austext");
      const QString project = awards::Text(v.heads, "KommNr");
      // The head alone is enough to open a tender; the project's outcome below can still take it
      // back.
      opened = true;
      if (!project.isEmpty()) {
        projects::ProjectTreeLoad load = v.tree.Load(project);
        using Outcome = projects::ProjectTreeOutcome;
        if (load.outcome == Outcome::kLoaded) {
          projectLocked_ = true;
          currentProject_ = project;
          loadedTree = std::move(load.tree);
        } else if (load.outcome == Outcome::kMissing) {
          // The head names a project that is not there. The tender is not opened, but its deletion
          // is offered; the deletion itself waits until the busy state has ended.
          opened = false;
          deleteAsked =
              Messages().Ask(MessageKind::Question, kCaption,
                             projects::ProjectMissingQuestion(trimmed, project),
                             MessageButtons::OkCancel, MessageAnswer::Cancel) == MessageAnswer::Ok;
        } else {
          opened = false;
          Messages().Show(
              MessageKind::Error, kCaption,
              load.outcome == Outcome::kHeld
                  ? projects::ProjectHeldMessage(project, projects::PositionTreeOptions::Tender())
              : load.outcome == Outcome::kBrokenChain
                  ? QString::fromUtf8(awards::kBrokenChain)
                  : projects::ProjectLookupFailedMessage(project, load.status));
        }
      } else {
        // The tender opens without a project: the tree stays empty and currentProject_ is empty,
        // which keeps the take-over of entries disabled.
        Messages().Show(MessageKind::Information, kCaption,
                        QStringLiteral("Es ist kein Projekt hintelegt."));
      }
      if (opened) {
        currentTender_ = trimmed;
        chain_ = std::make_unique<awards::TenderChain>(v.Tender(), currentTender_, currentProject_,
                                                       services_.Award);
      }
    }
  }
  ShowBusy(false);
  if (!opened) {
    // The head is still locked here; RunDeletion gives the lock back before it deletes and then
    // starts a new tender itself.
    if (deleteAsked) {
      currentTender_ = trimmed;
      DeleteTenderAsked(trimmed);
      return false;
    }
    if (headLocked_) awards::ReleaseHead(v.heads);
    headLocked_ = false;
    currentTender_.clear();
    currentProject_.clear();
    StartNewTender();
    return false;
  }
  // The order matters: ShowProjectTree gives the position model the project its drops are checked
  // against, and the rows are loaded before UpdateSideBar, which enables the bidder items when
  // there are any.
  ShowHeadFromTable();
  ShowProjectFields(projectLocked_ ? &v.project : nullptr);
  ShowTextFiles();
  ShowProjectTree(std::move(loadedTree));
  ReloadPositions();
  dxSideBar1ItemClick(kItemBearbeiten);
  UpdateSideBar();
  if (services_.Award.CountBidders) services_.Award.CountBidders(currentTender_);
  if (services_.Award.ShowAwardInfo) services_.Award.ShowAwardInfo();
  if (services_.Award.UpdateOwnTotals) services_.Award.UpdateOwnTotals();
  awards::RecordRecentTender(currentTender_, currentProject_);
  // Opens the head's fields for editing. The tender number stays read-only, because the mode is no
  // longer kErstellen.
  SetHeadReadOnly(false);
  if (Positions->rowCount() > 0) FVPGrid->setCurrentIndex(Positions->index(0, 0));
  return true;
}

void TVergabe_Form::ShowProjectTree(projects::ProjectPositionTree tree) {
  // The model compares dragged positions with this number, so it is set even when no tree is there
  // to show.
  Positions->project = currentProject_;
  if (tree_.Show) tree_.Show(std::move(tree), currentProject_);
}

std::vector<uint32_t> TVergabe_Form::SelectedTreeEntries() const {
  return tree_.Selected ? tree_.Selected() : std::vector<uint32_t>{};
}

void TVergabe_Form::AddSelectedEntries() {
  FVPGrid->clearSelection();
  TakeOverEntries(SelectedTreeEntries());
}

void TVergabe_Form::RefreshProjectTree() {
  // The chain's start is read from the project record, which belongs to the open tender while the
  // project is locked.
  if (!tree_.Refresh || !projectLocked_) return;
  Views& v = *views_;
  // The tree holds the rows as read: the marks a take-over or deletion changed are read anew.
  projects::ProjectPositionTree tree = projects::ReadProjectPositionTree(
      v.chain2, v.lots, v.titles, uint32_t(fr::Whole(v.project, "ERSTEPOS")));
  // If the chain cannot be read to its end, the tree keeps the rows it has.
  if (!tree.Broken()) tree_.Refresh(std::move(tree));
}

// Loads a position's long text as plain text for the grid's preview. The text table is opened at
// the first request and kept for the window's life.
QString TVergabe_Form::LongText(const awards::TenderGridRow& row) {
  if (!longTexts_) {
    longTexts_ = std::make_unique<TVAccess>("vVergabePTX");
    longTexts_->SetTableName("PTX_Table");
    if (!services_.Controll->OpenTable(kTablePositionText, *longTexts_)) {
      // Dropped again, so the next request makes a new attempt and does not use a table that is
      // not open.
      longTexts_.reset();
      return {};
    }
  }
  QTextDocument doc;
  TextStore().LoadPlainText(*longTexts_, row.kennung, row.chain.lot, row.chain.title,
                            row.chain.position, row.chain.project, doc);
  return doc.toPlainText();
}

// Fills the grid anew: chain_ gives the rows and their order, positions2 the texts, amounts and
// prices of each record. Without a chain the grid becomes empty. It is called after each change,
// also a refused one, so the grid shows what is stored.
void TVergabe_Form::ReloadPositions() {
  std::vector<awards::TenderGridRow> rows;
  if (chain_) {
    const awards::TenderChain::Rows chainRows = chain_->ReadRows();
    // The message does not end the reload; the rows read up to the break are still shown.
    if (!chainRows.ok)
      Messages().Show(MessageKind::Error, kCaption, QString::fromUtf8(awards::kBrokenChain));
    TBTRVTable& look = views_->positions2;
    for (const awards::TenderRow& r : chainRows.rows) {
      awards::TenderGridRow g;
      g.chain = r;
      try {
        // Inside the try together with the lookup, so a failure costs the texts of this one row
        // and the rest is still filled.
        look.SetIndexName(awards::kPositionBySelbst);
        if (look.FindKey({int64_t(r.selbst)})) {
          g.bez1 = awards::Text(look, "Bez1");
          g.bez2 = awards::Text(look, "Bez2");
          g.einheit = awards::Text(look, "Einheit");
          g.menge = awards::Real(look, "Menge");
          g.ep = awards::Real(look, "EP");
          g.gesamt = awards::Real(look, "Gesamt");
          g.statDr = awards::Integer(look, "StatDr");
          g.kennung = awards::Text(look, "Kennung");
        }
      } catch (const std::exception&) {
        // The row shows its chain numbers only.
      }
      rows.push_back(std::move(g));
    }
  }
  Positions->SetRows(std::move(rows));
  // SetRows resets the model, which clears the selection without a selectionChanged signal, so the
  // button is switched off by hand.
  ToolButton(QStringLiteral("Positionen löschen"))->setEnabled(false);
  // The columns from "Art" on fit their content; number and short texts keep the widths they have,
  // which the user may have changed.
  for (int c = awards::TTenderPositionsModel::Art; c < awards::TTenderPositionsModel::kColumns; ++c)
    FVPGrid->resizeColumnToContents(c);
}

// Adds project entries to the tender, both for a drop on the grid and for the toolbar button. The
// drop arrives through a timer, so the chain, the entries and the mode are checked again here.
void TVergabe_Form::TakeOverEntries(const std::vector<uint32_t>& entries) {
  if (!chain_ || entries.empty() || mode_ != kBearbeiten) return;
  ShowStatusText(QStringLiteral("Einträge zur Ausschreibung hinzufügen..."));
  ShowBusy(true);
  pbStatus->setMaximum(int(entries.size()));
  BoxQuestions questions;
  const bool added = chain_->TakeOver(entries, questions);
  ShowBusy(false);
  if (tree_.ClearSelection) tree_.ClearSelection();
  // Totals and the tree's marks change when something was added; the grid is reloaded in either
  // case.
  if (added) {
    if (services_.Award.UpdateOwnTotals) services_.Award.UpdateOwnTotals();
    RefreshProjectTree();
  }
  ReloadPositions();
  UpdateSideBar();
  FVPGrid->setFocus();
}

// ---------------------------------------------------------------- editing

void TVergabe_Form::SetPositionEditMode(bool on) {
  // Without an open chain the request is turned into off, which is why CloseTender can call this
  // at any time.
  on = on && chain_;
  Positions->SetEditMode(on);
  QToolButton* editing = ToolButton(QStringLiteral("Editiermodus"));
  // The button may be out of step when the call did not come from it, or when on was refused. Its
  // signal is blocked, since toggled would call this function again.
  if (editing->isChecked() != on) {
    const QSignalBlocker block(editing);
    editing->setChecked(on);
  }
  FVPGrid->setEditTriggers(on ? QAbstractItemView::DoubleClicked |
                                    QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed
                              : QAbstractItemView::NoEditTriggers);
  // Editing needs single cells as the selection; otherwise whole rows are selected, as deleting
  // and dragging work on rows.
  FVPGrid->setSelectionBehavior(on ? QAbstractItemView::SelectItems
                                   : QAbstractItemView::SelectRows);
  // While cells are edited nothing comes in from the tree, neither by dragging nor by the button
  // below.
  if (tree_.SetDragEnabled) tree_.SetDragEnabled(!on);
  ToolButton(QStringLiteral("Einträge hinzufügen"))
      ->setEnabled(!on && chain_ && !currentProject_.isEmpty() && tree_.Selected);
}

// Shows the cost shares of the position under the mouse. The panel is hidden over empty space and
// the new-item row, over lots, titles and texts, over manual positions and during a drag.
void TVergabe_Form::FVPGridHotTrackNode(const QPoint& pos) {
  if (!tree_.ShowInfo || !tree_.HideInfo) return;
  const QModelIndex index = FVPGrid->indexAt(pos);
  const awards::TenderRow* row =
      chain_ && index.isValid() && size_t(index.row()) < Positions->Rows().size()
          ? &Positions->Rows()[size_t(index.row())].chain
          : nullptr;
  if (!row || static_cast<awards::TTenderGrid*>(FVPGrid)->Dragging() || row->kz != u"P" ||
      row->Manual()) {
    tree_.HideInfo();
    return;
  }
  // The panel stands in the window, below the mouse.
  const QPoint mouse = FVPGrid->viewport()->mapTo(this, pos);
  tree_.ShowInfo(awards::CostShareText(*row), QPoint(mouse.x(), mouse.y() + 10));
}

// Starts a manual position: finds the place, asks the chain whether one may stand there, then
// shows a placeholder row with its number open for input. The record is created when the number is
// committed.
void TVergabe_Form::StartManualPosition() {
  if (!chain_ || !EditMode()) return;
  const QModelIndex current = FVPGrid->currentIndex();
  const bool onRow = current.isValid() && size_t(current.row()) < Positions->Rows().size();
  // Keeps the record the new position goes before, 0 for the end. With 5 rows and the cursor on
  // index 2 it is that row's selbst and the placeholder takes index 2; from the new-item row
  // (index 5) it is 0 and the placeholder goes to the end.
  pendingBefore_ = onRow ? Positions->Rows()[size_t(current.row())].chain.selbst : 0;
  if (const awards::Notice refused = chain_->ManualInsertAllowed(pendingBefore_); refused.Shown()) {
    Tell(refused);
    return;
  }
  const int row = onRow ? current.row() : int(Positions->Rows().size());
  Positions->InsertPending(row);
  const QModelIndex number = Positions->index(row, awards::TTenderPositionsModel::PosNr);
  FVPGrid->setCurrentIndex(number);
  FVPGrid->edit(number);
}

// Stores the placeholder under the typed number, before the record noted by StartManualPosition. A
// refusal gives 0 as the new record, and the notice says why; the reload is posted either way,
// since the cell editor is still closing.
bool TVergabe_Form::InsertManualPosition(const QString& number) {
  if (!chain_) return false;
  awards::ManualPosition position;
  position.number = number;
  awards::Notice notice;
  const uint32_t at = chain_->InsertManual(pendingBefore_, position, &notice);
  Tell(notice);
  // The pending row goes; the stored one comes from the chain.
  QTimer::singleShot(0, this, [this, at] {
    ReloadPositions();
    // Finds the stored row by its selbst, because the reload may have put it at another index, and
    // moves the cursor to its first short text for the next input.
    for (size_t r = 0; r < Positions->Rows().size(); ++r)
      if (at != 0 && Positions->Rows()[r].chain.selbst == at)
        FVPGrid->setCurrentIndex(Positions->index(int(r), awards::TTenderPositionsModel::Bez1));
  });
  if (at != 0 && services_.Award.UpdateOwnTotals) services_.Award.UpdateOwnTotals();
  return at != 0;
}

// Called by a timer after the drop, so the state is checked again. The grid is reloaded even when
// the chain refuses the move.
void TVergabe_Form::MoveTenderPosition(uint32_t source, uint32_t target) {
  if (!chain_ || EditMode()) return;
  const awards::Notice notice = chain_->Move(source, target);
  Tell(notice);
  ReloadPositions();
  FVPGrid->clearSelection();
  UpdateSideBar();
}

// ---------------------------------------------------------------- deleting

void TVergabe_Form::tbutPositionenLoeschenClick() {
  // The Delete key reaches this without passing the button, so its enabled state does not count as
  // a check.
  if (!chain_ || mode_ != kBearbeiten) return;
  // Collects record numbers and not row indexes, which stay valid while the chain is being
  // changed.
  std::set<uint32_t> selected;
  for (const QModelIndex& index : FVPGrid->selectionModel()->selectedRows())
    if (size_t(index.row()) < Positions->Rows().size())  // not the new-item row
      selected.insert(Positions->Rows()[size_t(index.row())].chain.selbst);
  if (selected.empty()) {
    Messages().Show(MessageKind::Information, kCaption,
                    QStringLiteral("Keine Einträge selektiert!"));
    return;
  }
  if (Messages().Ask(MessageKind::Question, kCaption,
                     QStringLiteral("Selektierte Einträge löschen?\r\n\r\nHinweis: Bei "
                                    "Losen/Titeln werden die dazugehörigen\r\nPositionen "
                                    "automatisch mitgelöscht."),
                     MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
    return;
  ShowStatusText(QStringLiteral("Einträge werden gelöscht..."));
  ShowBusy(true);
  pbStatus->setMaximum(int(selected.size()));
  awards::Notice notice;
  const int deleted = chain_->DeleteSelected(selected, &notice);
  ShowBusy(false);
  Tell(notice);
  if (deleted > 0) {
    if (services_.Award.UpdateOwnTotals) services_.Award.UpdateOwnTotals();
    // The deletion changes marks in the project, which the tree shows as they were read before.
    RefreshProjectTree();
  }
  ReloadPositions();
  UpdateSideBar();
}

void TVergabe_Form::Button1Click() {
  // The first click opens the list and renames the button; each later click opens the search and
  // adds the chosen tenders.
  if (lbxAusNr->isHidden()) {
    lbxAusNr->show();
    ButtonListeLoeschen->show();
    Button1->setText(QStringLiteral("Ausschreibungen wählen..."));
    return;
  }
  const QString ini = services_.Controll ? services_.Controll->UserSettingsFile() : QString();
  QStringList list;
  for (int i = 0; i < lbxAusNr->count(); ++i) list << lbxAusNr->item(i)->text();
  // The list holds the entries already shown, so tenders chosen again are not added twice; the
  // function returns the new ones, and those alone are appended.
  const QStringList added =
      awards::AddToDeletionList(list, awards::ChooseTendersForDeletion(this, views_->lookup, ini));
  lbxAusNr->addItems(added);
}

// Deletes one tender without a question of its own, so the caller must have asked.
bool TVergabe_Form::DeleteTenderAsked(const QString& number) {
  return RunDeletion({number},
                     QStringLiteral("Ausschreibung löschen (") + number + QStringLiteral(") ..."));
}

// Deletes the given tenders and leaves the window with a new one, whatever the outcome. The result
// is true when none failed and none was held elsewhere; the message covers all of them.
bool TVergabe_Form::RunDeletion(const QStringList& numbers, const QString& status) {
  Views& v = *views_;
  ShowStatusText(status);
  ShowBusy(true);
  // Reckons with five progress calls for each tender, so three tenders make a bar of 15. The
  // callback below moves it by one for each step.
  pbStatus->setMaximum(int(numbers.size()) * 5);
  // The window's own locks go first: the deletion reads each head under its lock, so that one
  // open at another workstation is skipped and named.
  ReleaseLocks();
  CloseTender();
  const awards::TenderDeletion outcome = awards::DeleteTenders(
      numbers, v.Tender(), v.project2, services_.Award, [this](const QString& step) {
        ShowStatusText(step);
        pbStatus->setValue(pbStatus->value() + 1);
        QApplication::processEvents();
      });
  ShowBusy(false);
  // Done after the deletion: the open tender may have been among those deleted, so its number must
  // not be used again.
  currentTender_.clear();
  currentProject_.clear();
  StartNewTender();
  Messages().Show(MessageKind::Information, kCaption, outcome.message);
  return outcome.failed.isEmpty() && outcome.held.isEmpty();
}

void TVergabe_Form::tbutAusschreibungLoeschenClick() {
  // What is visible decides: an open list is deleted as it stands, otherwise the tender that is
  // open.
  const bool list = !lbxAusNr->isHidden();
  QStringList numbers;
  if (list) {
    for (int i = 0; i < lbxAusNr->count(); ++i) numbers << lbxAusNr->item(i)->text().trimmed();
  } else if (!currentTender_.isEmpty()) {
    numbers << currentTender_;
  }
  if (numbers.isEmpty()) {
    Messages().Show(MessageKind::Error, kCaption, QStringLiteral("Keine Ausschreibung gewählt."));
    return;
  }
  if (Messages().Ask(MessageKind::Question, kCaption,
                     list ? QStringLiteral("Ausschreibung(en) wirklich löschen?")
                          : QStringLiteral("Soll die aktuelle Ausschreibung wirklich gelöscht "
                                           "werden?"),
                     MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
    return;
  // Prevents a second start while the deletion handles events.
  ToolButton(QStringLiteral("Ausschreibung löschen"))->setEnabled(false);
  RunDeletion(numbers, list ? QStringLiteral("Ausschreibung(en)löschen ...")
                            : QStringLiteral("Ausschreibung löschen (") + numbers.first() +
                                  QStringLiteral(") ..."));
}

// ---------------------------------------------------------------- bidders

void TVergabe_Form::BuildBidderPage() {
  // Creates the page for printing and the GAEB exchange. It gets the outside services by value and
  // reaches this window through the host's callbacks, which read mode, tender and project at the
  // time of the call.
  awards::TVergabeBiddersServices bidders;
  bidders.Controll = services_.Controll;
  bidders.OpenTable = services_.OpenTable;
  bidders.ChooseSupplier = services_.ChooseSupplier;
  bidders.OpenGaeb90 = services_.OpenGaeb90;
  bidders.OpenGaeb2000 = services_.OpenGaeb2000;
  awards::TVergabeBiddersHost host;
  host.Mode = [this] { return mode_; };
  host.Tender = [this] { return currentTender_; };
  host.Project = [this] { return currentProject_; };
  host.AwardedBidder = [this] { return awards::Text(views_->heads, "Zuschlag"); };
  host.ProjectFirstPosition = [this] { return uint32_t(fr::Whole(views_->project, "ERSTEPOS")); };
  // The head's edits go into the file before the window reads it; a head that is gone returns
  // to a new tender.
  host.SaveHeadInterim = [this] {
    SaveHeadEdits();
    // Tests the state and not a result: after a lost head PostHead has cleared both, so the bidder
    // page learns that there is no tender to go on with.
    return headLocked_ && !currentTender_.isEmpty();
  };
  host.ShowBusy = [this](bool on) {
    ShowBusy(on);
    // The bidder page's work shows its status text without a progress bar.
    if (on) pbStatus->hide();
  };
  host.ShowStatusText = [this](const QString& text) { ShowStatusText(text); };
  host.EnableClose = [this](bool on) { tbutBeenden->setEnabled(on); };
  host.UpdateSideBar = [this] { UpdateSideBar(); };
  // A pointer to the window's own object, so the page also sees the callbacks that
  // HookUpPricePages puts into it later.
  host.Award = &services_.Award;
  host.MarkComparisonStale = [this] {
    // This page is built before the price pages exist, hence both tests.
    if (prices_ && prices_->Opened()) prices_->Data().MarkStale();
  };
  panModLieferanten = new TVergabeBidders(std::move(bidders), std::move(host), Work);
  Work->addWidget(panModLieferanten);
  // The tender print takes the bidder of the bidder grid's focused row.
  if (!services_.Award.FocusedBidder)
    services_.Award.FocusedBidder = [this] { return panModLieferanten->FocusedAccount(); };

  const auto connectButton = [this](const char* caption, void (TVergabeBidders::*slot)()) {
    QToolButton* b = ToolButton(QString::fromUtf8(caption));
    connect(b, &QToolButton::clicked, panModLieferanten, slot);
    return b;
  };
  connectButton("Neuer Lieferant", &TVergabeBidders::tbutLieferantNeuClick)
      ->setEnabled(bool(services_.ChooseSupplier));
  QToolButton* remove =
      connectButton("Lieferant löschen", &TVergabeBidders::tbutLieferantLoeschenClick);
  connectButton("Export starten", &TVergabeBidders::tbutExportStartenClick)
      ->setEnabled(services_.OpenGaeb90 || services_.OpenGaeb2000);
  connectButton("Import starten", &TVergabeBidders::tbutImportStartenClick)
      ->setEnabled(services_.OpenGaeb90 || services_.OpenGaeb2000);
  // Keeps "Lieferant löschen" in step with the focused bidder. It is connected to the model's
  // reset as well, because a reset can take the focused row away without a currentChanged signal.
  const auto focused = [this, remove] {
    remove->setEnabled(!panModLieferanten->FocusedAccount().isEmpty());
  };
  connect(panModLieferanten->Model, &QAbstractItemModel::modelReset, this, focused);
  connect(panModLieferanten->FVAGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          focused);
  QToolButton* compact = ToolButton(QStringLiteral("Kompaktansicht"));
  compact->setCheckable(true);
  connect(compact, &QToolButton::toggled, this, [this](bool down) {
    // The button is shared with other modes, where it must not change the bidder grid.
    if (mode_ == kDrucken || mode_ == kGaebExport || mode_ == kGaebImport)
      panModLieferanten->SetCompact(down);
  });
}

void TVergabe_Form::ShowBidderMode(int item) {
  // Indexed by the item's distance from kItemDrucken, so the three items must follow one another
  // in this order: printing is 0, export 1, import 2.
  const std::pair<int, const char*> modes[] = {
      {kDrucken, "Drucken"}, {kGaebExport, "Gaeb-Export"}, {kGaebImport, "Gaeb-Import"}};
  const auto& [mode, caption] = modes[item - kItemDrucken];
  labVorgang->setText(QString::fromUtf8(caption));
  mode_ = mode;
  // Brings the comparison up to date before the bidder page is shown.
  if (services_.Award.RebuildComparison) services_.Award.RebuildComparison();
  Work->setCurrentWidget(panModLieferanten);
  panModLieferanten->ShowMode(mode_);
}

// ---------------------------------------------------------------- the price pages

void TVergabe_Form::HookUpPricePages() {
  // Creates the price and comparison pages, points the award callbacks at them and connects their
  // toolbar buttons. It runs in Start, after the tables are open, since the pages are given the
  // window's views.
  Views& v = *views_;
  awards::PricePagesContext context;
  // Sets the file name before opening, as Start does for its own tables. A schema outside the four
  // listed throws.
  context.OpenTable = [this](int number, const std::string& schema, TBTRVTable& table) {
    static const std::map<std::string, std::string> kFiles = {{"FVA_Table", "WR_FVA_1.DAT"},
                                                              {"FVL_Table", "WR_FVL_1.DAT"},
                                                              {"FKT_Table", "WR_FKT_1.DAT"},
                                                              {"POS_Table", "WR_LTP_1.DAT"}};
    table.SetTableName(kFiles.at(schema));
    return services_.OpenTable(number, schema, table);
  };
  context.heads = &v.heads;
  // The pages share positions2 and chain2 with the window, so neither side may rely on the record
  // the other left current.
  context.positions = &v.positions2;
  context.project = &v.project;
  context.chain = &v.chain2;
  context.output = services_.Output;
  context.busy = [this](bool on) { ShowBusy(on); };
  context.status = [this](const QString& text) { ShowStatusText(text); };
  context.storeHead = [this] {
    // Runs PostHead without a change of its own; false tells the pages that the head could not be
    // locked again and the tender is closed.
    return PostHead([](TBTRVTable&) {},
                    QStringLiteral("Die Vergabe konnte nicht gespeichert werden."));
  };
  prices_ = std::make_unique<awards::TVergabePricePages>(this, std::move(context));
  // Without its tables the page is not added, the award callbacks keep their former values, and
  // the comparison item stays disabled.
  if (!prices_->Open()) return;
  Work->addWidget(prices_->PricePage);

  awards::AwardServices& a = services_.Award;
  awards::TVergabePricePages* p = prices_.get();
  // Tells the pages the current tender before each call, so opening and closing a tender need no
  // notice of their own. The raw pointer is valid as long as prices_ holds the pages.
  const auto follow = [this, p] { p->Follow(currentTender_); };
  a.UpdateOwnTotals = [follow, p] {
    follow();
    p->Data().UpdateOwnTotals();
  };
  a.RebuildComparison = [follow, p] {
    follow();
    p->Data().RebuildComparison();
  };
  // A counter handed in with the services is kept, while the other three callbacks are replaced in
  // any case.
  if (!a.CountBidders)
    a.CountBidders = [follow, p](const QString&) {
      follow();
      return p->Data().CountBidders();
    };
  a.ShowAwardInfo = [this, follow, p] {
    follow();
    p->ShowAwardInfo(currentTender_.isEmpty());
  };

  QToolButton* comparison = ToolButton(QStringLiteral("Gesamtvergleich"));
  QToolButton* grouping = ToolButton(QStringLiteral("Gruppierung"));
  QToolButton* shares = ToolButton(QStringLiteral("EP-Anteile anzeigen"));
  QToolButton* options = ToolButton(QStringLiteral("Ansichtsoptionen"));
  QToolButton* output = ToolButton(QStringLiteral("Ausgabe"));
  for (QToolButton* b : {comparison, grouping, shares}) b->setCheckable(true);
  options->setMenu(p->ViewMenu);
  options->setPopupMode(QToolButton::InstantPopup);
  for (QToolButton* b :
       {comparison, grouping, shares, options, ToolButton(QStringLiteral("Angebot annehmen"))})
    b->setEnabled(true);
  connect(comparison, &QToolButton::toggled, this, [this, p](bool down) {
    // Set before ShowModeToolbar, which picks the buttons by mode_. The toggle is how the window
    // moves between price list and bidder comparison.
    mode_ = down ? kLieferantenvergleich : kPreisspiegel;
    ShowModeToolbar();
    labVorgang->setText(down ? QStringLiteral("Lieferantenvergleich")
                             : QStringLiteral("Preisvergleich"));
    p->tbutVergleichClick(down);
  });
  connect(grouping, &QToolButton::toggled, this, [this, p](bool down) {
    p->Options.byPosition = down;
    p->ConfigurePriceGrid();
    ShowModeToolbar();
  });
  connect(shares, &QToolButton::toggled, this, [p](bool down) { p->tbutMitEPAnteilenClick(down); });
  connect(ToolButton(QStringLiteral("Angebot annehmen")), &QToolButton::clicked, this, [this, p] {
    p->tbutAngebotAnnehmenClick();
    UpdateSideBar();
  });
  // "Ausgabe" prints the list of a comparison view, and in the print mode the tender for the
  // focused bidder through the print window once that is there.
  connect(output, &QToolButton::clicked, this, [this, p] {
    // One button for three modes: in the two comparison modes it prints the grid, and only the
    // print mode goes past the test that follows.
    if (mode_ == kPreisspiegel || mode_ == kLieferantenvergleich) p->tbutDruckFromGridClick();
    const awards::AwardServices& a = services_.Award;
    if (mode_ != kDrucken || !a.PrepareTenderPrint) return;
    QApplication::processEvents();
    const QString bidder = a.FocusedBidder ? a.FocusedBidder().trimmed() : QString();
    if (bidder.isEmpty()) {
      Messages().Show(MessageKind::Error, kCaption,
                      QStringLiteral("Kein Lieferant für den Druck gewählt!"));
      return;
    }
    // The print is given the head's record position and not the edits, so pending changes are
    // stored first.
    SaveHeadEdits();
    a.PrepareTenderPrint(awards::CurrentRecordPosition(views_->heads), bidder,
                         QStringLiteral("Vergabe"), 0, TextFilePath(1), TextFilePath(2));
  });
  // Runs after dxSideBar1ItemClick, which was connected earlier, so mode_ is the new one for the
  // items that function handles.
  for (QToolButton* side : SideItems)
    connect(side, &QToolButton::clicked, this, [this, output] {
      output->setEnabled(
          ((mode_ == kPreisspiegel || mode_ == kLieferantenvergleich) && services_.Output) ||
          (mode_ == kDrucken && services_.Award.PrepareTenderPrint));
    });
  connect(SideItems[kItemPreisspiegel], &QToolButton::clicked, this, [this, p, comparison, output] {
    if (currentTender_.isEmpty()) return;
    mode_ = kPreisspiegel;
    labVorgang->setText(QStringLiteral("Preisvergleich"));
    Work->setCurrentWidget(p->PricePage);
    {
      // The toggled signal would switch mode, caption and view by itself; it is blocked here, and
      // the view is set by the calls below.
      const QSignalBlocker block(comparison);
      comparison->setChecked(false);
    }
    p->tbutVergleichClick(false);
    p->EnterPriceGrid();
    ShowModeToolbar();
    // Set again, because the slot connected to all side buttons ran before this one changed mode_.
    output->setEnabled(services_.Output != nullptr);
  });
}
