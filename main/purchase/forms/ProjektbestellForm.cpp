/*
 * Runs the project order window: one order head record is locked while its positions are listed,
 * edited, taken over from the project's tree or parts list, booked as delivered and printed. The
 * grid's model changes its rows in memory and passes edits and drops to the window through
 * callbacks; the window stores them and brings rows and totals up to date. SideBarClick changes
 * the mode, and OpenOrder leads from the head's lock over the project tree and the positions to
 * the totals. headHeld_ tells whether the head is locked; PostHead writes the entry fields into it
 * and locks it again. Start has to open the tables before any of this, and showing the window
 * calls it.
 */
#include "purchase/forms/ProjektbestellForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIODevice>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "Controll.h"
#include "MessageService.h"
#include "RichTextEdit.h"
#include "RtfReader.h"
#include "TableIds.h"
#include "UserRegistry.h"
#include "VAccess.h"
#include "WKEditor.h"
#include "WindowFrame.h"
#include "btrieve_api.h"
#include "purchase/core/OrderTables.h"
#include "purchase/core/ProjectOrder.h"
#include "purchase/core/ProjectOrderBooking.h"
#include "purchase/core/ProjectOrderTexts.h"
#include "purchase/forms/BestellWert.h"
#include "purchase/forms/OrderSearch.h"
#include "purchase/forms/Warranty.h"

using purchase::TProjectOrderModel;
using purchase::TProjectOrderPosition;

namespace st = btrieve::status;

namespace {

// Heads the message boxes and, once Start has opened the tables, the window itself; until then the
// window title asks the user to wait.
const QString kCaption = QString::fromLatin1(purchase::kProjectOrderCaption);

// Splits 0xRRGGBB into its three bytes: 0xCCFFCC gives 204, 255, 204. Bits above the lower 24 are
// dropped, so the colour comes out opaque.
QColor Rgb(uint32_t rgb) {
  return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

}  // namespace

namespace purchase {

// ---- The grid's model

QString TProjectOrderModel::Field(int column) {
  // Indexed by the grid column, so the order has to stay that of the column constants and of the
  // titles in headerData. setData, the delegate and CommitCell compare with these names; an
  // editable column renamed here alone would end in setData's refusing branch. A column out of
  // range gives an empty name.
  static const char* const fields[kColumns] = {
      "Kz",    "StatDr", "ArtikelNr", "ArtBestellNr", "AMenge",    "BMenge", "Einheit",  "LMenge",
      "PosNr", "Bez",    "Bez2",      "EPreis",       "RabattPro", "GPreis", "bestellen"};
  return column >= 0 && column < kColumns ? QString::fromLatin1(fields[column]) : QString();
}

// Takes the rows by value, so the model's own rows may be passed in, as SetPreview does to force a
// new layout. The reset voids indexes, selection and current cell; AddOwnPosition therefore finds
// its row again by Counter.
void TProjectOrderModel::SetRows(std::vector<TProjectOrderPosition> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  // The cache is keyed by row number; an entry kept beyond this point could show another
  // position's text.
  previews_.clear();
  endResetModel();
}

// For a change in place that leaves the number of rows alone. The cached preview is dropped and
// read again when next needed, and selection and current cell survive, unlike after SetRows.
void TProjectOrderModel::RowChanged(int row) {
  previews_.erase(row);
  emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

// The list is flat: a valid parent has to give 0, or the tree view would look for rows below rows.
int TProjectOrderModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int TProjectOrderModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

// Reads the long text when it is first needed and keeps it, empty results included, because
// measuring and painting ask for the same row again and again. With previewLines at 0 the callback
// does not run, so switched-off previews cost no table reads.
QString TProjectOrderModel::PreviewText(int row) const {
  if (previewLines == 0 || row < 0 || row >= int(rows_.size()) || !previewText) return {};
  auto it = previews_.find(row);
  if (it == previews_.end()) it = previews_.emplace(row, previewText(rows_[size_t(row)])).first;
  return it->second;
}

QVariant TProjectOrderModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const TProjectOrderPosition& p = rows_[size_t(index.row())];
  const int c = index.column();
  if (role == Qt::DisplayRole) {
    switch (c) {
      case Kz:
        return p.Kz;
      case StatDr:
        // Codes 3, 5 and 7 get a short mark that the tooltip further down spells out, so both
        // switches have to cover the same codes. Any other code leaves the cell blank and is
        // explained as "Normal".
        switch (p.StatDr) {
          case 3:
            return QStringLiteral("A");
          case 5:
            return QStringLiteral("Pa");
          case 7:
            return QStringLiteral("E");
          default:
            return QString();
        }
      case Bestellen:
        // The value 1 gives the tick and any other the dash; a row that is no position stays
        // blank, so a dash there cannot be mistaken for a choice.
        return p.IsPosition() ? (p.bestellen == 1 ? QStringLiteral("✓") : QStringLiteral("–"))
                              : QString();
      default:
        return PositionCellText(p, Field(c), booking);
    }
  }
  if (role == Qt::EditRole) {
    const QString f = Field(c);
    if (f == QLatin1String("LMenge")) return 0.0;  // the quantity delivered now
    if (f == QLatin1String("BMenge")) return p.BMenge;
    if (f == QLatin1String("EPreis")) return p.EPreis;
    if (f == QLatin1String("RabattPro")) return p.RabattPro;
    return PositionCellText(p, f, booking);
  }
  if (role == Qt::ToolTipRole && c == StatDr) {
    switch (p.StatDr) {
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
  // Top alignment keeps the cell texts together in the upper line of a row that grows downwards
  // with its preview.
  if (role == Qt::TextAlignmentRole) {
    switch (c) {
      case AMenge:
      case BMenge:
      case LMenge:
      case EPreis:
      case RabattPro:
      case GPreis:
        return int(Qt::AlignRight | Qt::AlignTop);
      default:
        return int(Qt::AlignLeft | Qt::AlignTop);
    }
  }
  return {};
}

QVariant TProjectOrderModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // Same order as the names in Field. Columns 0, 1 and 14 hold marks and go without a title.
  static const char* const titles[kColumns] = {
      "",           "",         "Artikelnr.", "Bestellnr.", "Ang.-Me.",
      "Best.-Me.",  "Einh.",    "geliefert",  "Pos.-Nr.",   "Kurztext 1",
      "Kurztext 2", "E.-Preis", "Rab.%",      "G.-Preis",   ""};
  return section >= 0 && section < kColumns ? QString::fromUtf8(titles[section]) : QVariant();
}

// Outside the edit mode a row can be dragged but not typed into; in edit mode it is the other way
// round. While booking, the delivered quantity is the one column that may open an editor, and
// PositionCellEditable has to agree too. The invalid index, which is the empty area of the grid,
// still accepts drops, so entries can be dropped into an order that has no positions yet.
Qt::ItemFlags TProjectOrderModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsDropEnabled;
  if (!index.isValid()) return f;
  f |= Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const TProjectOrderPosition& p = rows_[size_t(index.row())];
  if (!editMode) return f | Qt::ItemIsDragEnabled;
  if (PositionCellEditable(p, Field(index.column()), booking) && index.column() != Kz &&
      index.column() != Bestellen && (!booking || index.column() == LMenge))
    f |= Qt::ItemIsEditable;
  return f;
}

// Changes the row in memory first, then has onCommit store it, and reports success when both went
// through. Input that cannot be read leaves the row as it was and is not committed.
bool TProjectOrderModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  TProjectOrderPosition& p = rows_[size_t(index.row())];
  const QString f = Field(index.column());
  const QString text = value.toString().trimmed();
  bool ok = true;
  // A value that is a double already is taken as it is; typed text is read by German rules, so
  // "1.234,5" gives 1234.5.
  const double number = value.typeId() == QMetaType::Double
                            ? value.toDouble()
                            : QLocale(QLocale::German).toDouble(text, &ok);
  // Empty text counts as 0, so clearing a price sets it to 0. Text that is no number, such as
  // "abc", is refused before the target is touched.
  const auto numeric = [&](double& target) {
    if (!ok && !text.isEmpty()) return false;
    target = text.isEmpty() && value.typeId() != QMetaType::Double ? 0 : number;
    return true;
  };
  bool taken = true;
  if (f == QLatin1String("LMenge")) {
    // Parsed into a local first: the position takes a delivery through EnterProjectDelivery, not
    // by an assignment to one of its fields.
    double delivered = 0;
    taken = numeric(delivered);
    if (taken) EnterProjectDelivery(p, delivered);
  } else if (f == QLatin1String("BMenge")) {
    taken = numeric(p.BMenge);
  } else if (f == QLatin1String("EPreis")) {
    taken = numeric(p.EPreis);
  } else if (f == QLatin1String("RabattPro")) {
    taken = numeric(p.RabattPro);
  } else if (f == QLatin1String("Bez")) {
    // Longer input is cut without a notice: of 90 characters typed here the first 82 stay. The
    // text fields below do the same with their own lengths.
    p.Bez = text.left(82);
  } else if (f == QLatin1String("Bez2")) {
    p.Bez2 = text.left(40);
  } else if (f == QLatin1String("ArtBestellNr")) {
    p.ArtBestellNr = text.left(15);
  } else if (f == QLatin1String("ArtikelNr")) {
    p.ArtikelNr = text.left(15);
  } else if (f == QLatin1String("PosNr")) {
    p.PosNr = text.left(10);
  } else if (f == QLatin1String("Einheit")) {
    p.Einheit = text.left(6);
  } else {
    // The marks, the offered quantity and the total price have no branch above, so an edit of them
    // is refused here whatever flags says.
    taken = false;
  }
  if (!taken) return false;
  // When storing fails, onCommit may reload the rows, which replaces the vector p refers to; p
  // must not be used after this call.
  if (onCommit && !onCommit(index.row(), f)) return false;
  RowChanged(index.row());
  return true;
}

// The view compares the formats of a drag with this list before it offers the data, so a new kind
// of drop has to be added here as well as in canDropMimeData and dropMimeData.
QStringList TProjectOrderModel::mimeTypes() const {
  return {QString::fromLatin1(projects::kProjectPositionsMime), QString::fromLatin1(kOrderRowMime),
          QString::fromLatin1(kPartsListMime)};
}

// Just the row of the first index travels, as its Counter in decimal digits: Counter 12 gives
// "12". The Counter still names the position when row numbers have shifted. A selection of several
// rows is turned down later, in MoveRow.
QMimeData* TProjectOrderModel::mimeData(const QModelIndexList& indexes) const {
  if (indexes.isEmpty()) return nullptr;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kOrderRowMime),
                QByteArray::number(rows_[size_t(indexes.front().row())].Counter));
  return data;
}

Qt::DropActions TProjectOrderModel::supportedDropActions() const {
  return Qt::CopyAction | Qt::MoveAction;
}

// Edit mode refuses drops; an unset canDrop lets them pass. A row of the grid needs a different
// row as its target, so dropping it on itself (same Counter) or on the empty area is refused,
// while entries from the tree or the parts list may land anywhere in the grid.
bool TProjectOrderModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                         const QModelIndex& parent) const {
  if (editMode || !data || (canDrop && !canDrop())) return false;
  if (data->hasFormat(QString::fromLatin1(kOrderRowMime)))
    return parent.isValid() && rows_[size_t(parent.row())].Counter !=
                                   data->data(QString::fromLatin1(kOrderRowMime)).toInt();
  return data->hasFormat(QString::fromLatin1(projects::kProjectPositionsMime)) ||
         data->hasFormat(QString::fromLatin1(kPartsListMime));
}

// The first matching format ends the drop: a row of the grid, then parts-list lines, then tree
// entries. The handlers the window installs put the work into the event queue, so no row changes
// before this method has returned and parent stays valid throughout.
bool TProjectOrderModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                      int column, const QModelIndex& parent) {
  if (!canDropMimeData(data, action, row, column, parent)) return false;
  if (data->hasFormat(QString::fromLatin1(kOrderRowMime))) {
    if (onMove)
      onMove(data->data(QString::fromLatin1(kOrderRowMime)).toInt(),
             rows_[size_t(parent.row())].Counter);
    return true;
  }
  if (data->hasFormat(QString::fromLatin1(kPartsListMime))) {
    if (onPartsDrop) onPartsDrop(data->data(QString::fromLatin1(kPartsListMime)));
    return true;
  }
  // Tree data that cannot be decoded gives no value; the drop then counts as refused and no
  // take-over starts.
  const auto dragged = projects::DecodeDraggedPositions(
      data->data(QString::fromLatin1(projects::kProjectPositionsMime)));
  if (dragged && onTreeDrop) onTreeDrop(dragged->selbst);
  return dragged.has_value();
}

// ---- Drawing

int TProjectOrderDelegate::PreviewHeight(const QFont& font) const {
  // Reckons with the full number of preview lines: 10 lines at a font height of 16 give 164
  // pixels. sizeHint instead counts the lines the text really has.
  return model_.previewLines == 0 ? 0 : QFontMetrics(font).height() * model_.previewLines + 4;
}

// A row grows by its preview: three lines at a font height of 16 add 3 * 16 + 4 = 52 pixels. paint
// and TProjectOrderGrid::drawRow use the same formula, so it has to change in all three together,
// or cells and preview overlap.
QSize TProjectOrderDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  const QString preview = model_.PreviewText(index.row());
  if (!preview.isEmpty()) {
    const int lines = std::min<int>(int(preview.count(u'\n')) + 1, model_.previewLines);
    size.setHeight(size.height() + QFontMetrics(option.font).height() * lines + 4);
  }
  return size;
}

// Font and colours are set on the style option, which the base class uses for measuring as well as
// for painting, so bold text is also measured as bold.
void TProjectOrderDelegate::initStyleOption(QStyleOptionViewItem* option,
                                            const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const TProjectOrderPosition& p = model_.Rows()[size_t(index.row())];
  const QString field = TProjectOrderModel::Field(index.column());
  if ((p.Kz == QLatin1String("L") || p.Kz == QLatin1String("T")) &&
      (field == QLatin1String("Bez") || field == QLatin1String("Bez2")))
    option->font.setBold(true);
  if (field == QLatin1String("PosNr")) {
    option->font.setBold(true);
    if (p.Kz == QLatin1String("X")) {
      option->font.setItalic(true);
      option->palette.setColor(QPalette::Text, Qt::blue);
    }
  }
  // Row colours go to unselected cells; selected ones keep the style's highlight, and drawRow
  // makes the same distinction for the preview strip.
  if (!(option->state & QStyle::State_Selected))
    option->backgroundBrush = Rgb(PositionRowColour(p, index.row()));
}

// The cells get the upper part of the row, its height less the preview's share: 72 pixels with a
// 52 pixel preview leave 20. The strip below is painted by drawRow.
void TProjectOrderDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  const QString preview = model_.PreviewText(index.row());
  if (!preview.isEmpty()) {
    const int lines = std::min<int>(int(preview.count(u'\n')) + 1, model_.previewLines);
    cell.rect.setHeight(option.rect.height() - QFontMetrics(option.font).height() * lines - 4);
  }
  QStyledItemDelegate::paint(painter, cell, index);
}

// Without this the editor would fill the whole row and cover the long text; one text line plus 6
// pixels is enough.
void TProjectOrderDelegate::updateEditorGeometry(QWidget* editor,
                                                 const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  cell.rect.setHeight(QFontMetrics(option.font).height() + 6);
  QStyledItemDelegate::updateEditorGeometry(editor, cell, index);
}

// For a double in the edit role the base class would create a spin box. The plain line edit hands
// its text to setData instead, which does the reading and the refusing.
QWidget* TProjectOrderDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
  // Numbers are typed as the user writes them (decimal comma), text fields as text.
  auto* edit = new QLineEdit(parent);
  // Makes the open editor findable by its field, for example cell_BMenge.
  edit->setObjectName(QStringLiteral("cell_") + TProjectOrderModel::Field(index.column()));
  (void)option;
  return edit;
}

// Paints the preview once across the row after the base class has drawn the cells, so the long
// text is not cut off at the column borders.
void TProjectOrderGrid::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QTreeView::drawRow(painter, option, index);
  const auto* m = static_cast<const TProjectOrderModel*>(model());
  const QString preview = m->PreviewText(index.row());
  if (preview.isEmpty()) return;
  const int lines = std::min<int>(int(preview.count(u'\n')) + 1, m->previewLines);
  const int h = option.fontMetrics.height() * lines + 4;
  QRect r = option.rect;
  // QRect::bottom is top + height - 1, hence the + 1. For a row from 100 to 171 and h = 52 the
  // strip starts at 120, right below the 20 pixels the delegate has used.
  r.setTop(r.bottom() - h + 1);
  painter->save();
  const bool selected = selectionModel() && selectionModel()->isRowSelected(index.row(), {});
  painter->fillRect(r, selected
                           ? palette().highlight().color()
                           : Rgb(PositionRowColour(m->Rows()[size_t(index.row())], index.row())));
  QFont font = option.font;
  // A leading tab turns the whole preview italic. Tabs are taken out of the text before it is
  // drawn, so the mark itself does not show.
  if (preview.startsWith(u'\t')) font.setItalic(true);
  painter->setFont(font);
  painter->setPen(selected ? palette().highlightedText().color() : QColor(0x40, 0x40, 0x40));
  const QStringList shown = preview.split(u'\n').mid(0, lines);
  painter->drawText(r.adjusted(21, 1, -4, 0), Qt::AlignLeft | Qt::AlignTop,
                    shown.join(u'\n').replace(u'\t', QString()));
  painter->restore();
}

// Drives the delivery tip: hovered over a row, left over the empty area. Nothing is sent during a
// drag, so the tip does not come up over the drop target. Moves without a pressed button arrive
// because BuildWork switches mouse tracking on.
void TProjectOrderGrid::mouseMoveEvent(QMouseEvent* event) {
  QTreeView::mouseMoveEvent(event);
  if (state() == DraggingState) return;
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid())
    emit hovered(index, event->position().toPoint());
  else
    emit left();
}

// Once the pointer is outside, no further move event would hide the tip.
void TProjectOrderGrid::leaveEvent(QEvent* event) {
  QTreeView::leaveEvent(event);
  emit left();
}

// ---- The parts-list tab

void TPartsListModel::SetLines(std::vector<TPartsListLine> lines) {
  beginResetModel();
  lines_ = std::move(lines);
  endResetModel();
}

int TPartsListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(lines_.size());
}

int TPartsListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 10;
}

QVariant TPartsListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const TPartsListLine& l = lines_[size_t(index.row())];
  const QLocale german(QLocale::German);
  switch (index.column()) {
    case 0:
      return l.row.losNr.trimmed();
    case 1:
      return l.row.titelNr.trimmed();
    case 2:
      return l.row.posNr.trimmed();
    case 3:
      return l.konto;
    case 4:
      // A negative ordered quantity is not shown; the line falls back to menge1. 0 counts as a
      // quantity and reads "0,000".
      return l.ordered < 0 ? german.toString(l.menge1, 'f', 3) : german.toString(l.ordered, 'f', 3);
    case 5:
      return l.bez1;
    case 6:
      return l.bez2;
    case 7:
      return l.lief1;
    case 8:
      return l.lager;
    case 9:
      return german.toString(l.preis, 'f', 2);
    default:
      return {};
  }
}

QVariant TPartsListModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // Ten titles for the ten columns that columnCount reports and data fills; the three have to
  // change together.
  static const char* const titles[] = {"Los",   "Titel", "Pos.",      "Konto", "Menge",
                                       "Bez 1", "Bez 2", "Lieferant", "Lager", "E.-Preis"};
  return section >= 0 && section < 10 ? QString::fromLatin1(titles[section]) : QVariant();
}

Qt::ItemFlags TPartsListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
                         : Qt::NoItemFlags;
}

QStringList TPartsListModel::mimeTypes() const {
  return {QString::fromLatin1(kPartsListMime)};
}

// Writes the number of rows, then three strings and a 32-bit number per row. Decode reads in this
// very order, so the two have to change together. An empty list still gives four bytes, the count
// 0.
QByteArray TPartsListModel::Encode(const std::vector<TPartsListRow>& rows) {
  QByteArray data;
  QDataStream out(&data, QIODevice::WriteOnly);
  out << quint32(rows.size());
  for (const TPartsListRow& r : rows) out << r.losNr << r.titelNr << r.posNr << qint32(r.naechst);
  return data;
}

// Copes with damaged data: reading ends at the first stream error, at the announced count or after
// 100000 rows, whichever comes first, and a row read in part is dropped. Empty data gives no rows.
std::vector<TPartsListRow> TPartsListModel::Decode(const QByteArray& data) {
  QDataStream in(data);
  quint32 count = 0;
  in >> count;
  std::vector<TPartsListRow> rows;
  for (quint32 i = 0; i < count && in.status() == QDataStream::Ok && i < 100000; ++i) {
    TPartsListRow r;
    qint32 naechst = 0;
    in >> r.losNr >> r.titelNr >> r.posNr >> naechst;
    r.naechst = naechst;
    if (in.status() == QDataStream::Ok) rows.push_back(r);
  }
  return rows;
}

// The view passes one index per selected cell, ten for a full row, so row numbers seen before are
// skipped and a line is sent once. The lines keep the order in which the selection first names
// them.
QMimeData* TPartsListModel::mimeData(const QModelIndexList& indexes) const {
  std::vector<TPartsListRow> rows;
  std::vector<int> seen;
  for (const QModelIndex& i : indexes) {
    if (std::find(seen.begin(), seen.end(), i.row()) != seen.end()) continue;
    seen.push_back(i.row());
    rows.push_back(lines_[size_t(i.row())].row);
  }
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kPartsListMime), Encode(rows));
  return data;
}

}  // namespace purchase

// ---- The window's views

struct TProjektbestellForm::Views {
  // Some tables are opened twice because a view carries its own buffer and position. check looks
  // for a used order number without disturbing the head in heads; projectRead looks up projects
  // beside the one the tree has loaded; the tree works on chain2 while the take-overs use chain.
  TVAccess heads{"vBKO"}, check{"vBKO2"}, positions{"vBPO"}, texts{"vBXN"}, project{"vFKT"},
      projectRead{"vFKT2"}, chain{"vPOS"}, chain2{"vPOS2"}, lots{"vLOS"}, titles{"vTTL"},
      firm{"vFIR"}, suppliers{"vKRE"}, customers{"vDEB"}, materials{"vMAT"}, stock{"vLAG"},
      supplierPrices{"vLIP"}, costs{"vBEL"}, parts{"vPMA"}, ptx{"vPTX"}, pxn{"vPXN"}, ltx{"vLTX"},
      lxn{"vLXN"};
  // Keeps pointers to views above, so it has to stay declared after them: they are then built
  // before it and destroyed after it.
  projects::ProjectTreeLoader tree{
      projects::PositionTreeViews{&project, &chain2, &lots, &titles, true},
      projects::PositionTreeOptions::Order()};
  // Null until Open has succeeded. The booking methods dereference it without a test, so they
  // depend on Start having gone through.
  std::unique_ptr<purchase::TBelCostJournal> journal;

  // Stops at the first table that cannot be opened. The journal then stays unset, and Start puts
  // the window into its failed state. A view needs its table name before OpenTable is called.
  bool Open(TForm_Controll& controll) {
    const std::pair<TVAccess*, std::pair<TableId, const char*>> tables[] = {
        {&heads, {kTableOrderHead, "BKO_Table"}},
        {&check, {kTableOrderHead, "BKO_Table"}},
        {&positions, {kTableOrderPosition, "BPO_Table"}},
        {&texts, {kTableBxn, "BXN_Table"}},
        {&project, {kTableProject, "FKT_Table"}},
        {&projectRead, {kTableProject, "FKT_Table"}},
        {&chain, {kTablePosition, "POS_Table"}},
        {&chain2, {kTablePosition, "POS_Table"}},
        {&lots, {kTableLot, "LOS_Table"}},
        {&titles, {kTableTitle, "Titel_Table"}},
        {&firm, {kTableFirm, "FIR_Table"}},
        {&suppliers, {kTableSupplier, "KRE_Table"}},
        {&customers, {kTableCustomer, "DEB_Table"}},
        {&materials, {kTableMaterial, "MAT_Table"}},
        {&stock, {kTableStock, "LAG_Table"}},
        {&supplierPrices, {kTableSupplierPrice, "LIP_Table"}},
        {&costs, {kTableCostBooking, "BEL_Table"}},
        {&parts, {kTablePositionParts, "PMA_Table"}},
        {&ptx, {kTablePositionText, "PTX_Table"}},
        {&pxn, {kTablePositionTextRich, "PTX_Neu_Table"}},
        {&ltx, {kTableLongText, "LTX_Table"}},
        {&lxn, {kTableLongTextRich, "LTX_Neu_Table"}}};
    for (const auto& [view, table] : tables) {
      view->SetTableName(table.second);
      if (!controll.OpenTable(table.first, *view)) return false;
    }
    journal = std::make_unique<purchase::TBelCostJournal>(costs);
    return true;
  }
};

// ---- The window

TProjektbestellForm::TProjektbestellForm(TProjektbestellServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), views_(std::make_unique<Views>()) {
  // The constructor puts the widgets together; the window's tables are opened later, in Start,
  // hence the waiting title.
  setObjectName(QStringLiteral("ProjektbestellForm"));
  setWindowTitle(QStringLiteral("Projektbestellung - Bitte warten..."));
  setMinimumSize(670, 500);
  resize(1150, 760);
  // Without presets in the services presets_ stays null; the booking options then keep their
  // defaults, their labels stay empty and the options dialog does not open.
  if (services_.Presets) presets_ = std::make_unique<TBESVorEinForm>(*services_.Presets);

  sideBar_ = new projects::ModeSideBar(this);
  sideBar_->setObjectName(QStringLiteral("dxSideBar1"));
  const int order = sideBar_->AddGroup(QStringLiteral("Projektbestellung"));
  sideBar_->AddItem(order, kNeu, QStringLiteral("Neue Bestellung"),
                    QStringLiteral("Neue Bestellung erstellen"));
  sideBar_->AddItem(order, kOeffnen, QStringLiteral("Bestellung öffnen"),
                    QStringLiteral("Vorhandene Bestellung öffnen"));
  sideBar_->AddItem(order, kItemVerbuchen, QStringLiteral("Verbuchen"),
                    QStringLiteral("Liefereingang verbuchen"));
  sideBar_->AddItem(order, kItemDrucken, QStringLiteral("Drucken"),
                    QStringLiteral("Bestellung drucken"));
  const int service = sideBar_->AddGroup(QStringLiteral("Service"));
  sideBar_->AddItem(service, kItemLoeschen, QStringLiteral("Löschen"),
                    QStringLiteral("Bestellungen löschen"));
  sideBar_->AddItem(service, kItemOptionen, QStringLiteral("Optionen"),
                    QStringLiteral("Buchungsoptionen einstellen"));
  sideBar_->OpenGroup(order);
  sideBar_->setFixedWidth(150);
  connect(sideBar_, &projects::ModeSideBar::itemClicked, this,
          [this](int id) { SideBarClick(id); });
  recent_ = new projects::RecentListMenu(QStringLiteral("Zuletzt geöffnet"), this);
  // The order that is open already is passed over; opening it again would store, release and lock
  // the same record for nothing.
  connect(recent_, &projects::RecentListMenu::chosen, this, [this](const QString& number) {
    if (number != order_) OpenOrder(number);
  });
  connect(sideBar_, &projects::ModeSideBar::itemContextMenu, this,
          [this](int id, const QPoint& global) {
            if (id == kOeffnen) recent_->popup(global);
          });

  // All three have to run before the layout below, which takes up the widgets they create.
  // BuildWork comes before the lower toolbar exists, so the height callback it gives to the tree
  // tests for that.
  BuildHead();
  BuildWork();
  BuildToolbars();

  auto* right = new QVBoxLayout;
  right->setContentsMargins(0, 0, 0, 0);
  right->addWidget(headPanel_);
  right->addWidget(splitter_, 1);
  right->addWidget(LowerToolbar);
  right->addWidget(busy_);
  auto* body = new QHBoxLayout(this);
  body->setContentsMargins(2, 2, 2, 2);
  body->addWidget(sideBar_);
  body->addLayout(right, 1);
  busy_->SetLowerToolbar(LowerToolbar);
  busy_->SetAreas({sideBar_, headPanel_, splitter_});
  busy_->hide();
  ShowBookingOptions();
}

// Defined here because Views is a complete type in this file; its unique_ptr could not be
// destroyed where the type is just declared.
TProjektbestellForm::~TProjektbestellForm() = default;

void TProjektbestellForm::BuildHead() {
  headPanel_ = new QWidget(this);
  headPanel_->setObjectName(QStringLiteral("panKopf"));
  auto* layout = new QVBoxLayout(headPanel_);
  layout->setContentsMargins(0, 0, 0, 0);
  labVorgang = new QLabel(QStringLiteral("Bitte Bestellung wählen"), headPanel_);
  labVorgang->setObjectName(QStringLiteral("labVorgang"));
  QFont big = labVorgang->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 2);
  labVorgang->setFont(big);
  layout->addWidget(labVorgang);
  dxPageControl1 = new QTabWidget(headPanel_);
  dxPageControl1->setObjectName(QStringLiteral("dxPageControl1"));
  layout->addWidget(dxPageControl1);

  // The name serves as object name and as the field name in the order head. ShowHead, PostHead and
  // CreateOrder walk through HeadFields and use the record field of that name, so an entry made
  // here takes part in loading and storing without further code.
  const auto field = [this](const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    HeadFields[name] = edit;
    return edit;
  };
  const auto button = [this](const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    return b;
  };

  // "Bestellung"
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(4, 4, 4, 4);
  auto* numberButton =
      button(QStringLiteral("ToolbarButton973"), QStringLiteral("Bestellnr:"), page);
  connect(numberButton, &QToolButton::clicked, this, [this] { SideBarClick(kOeffnen); });
  grid->addWidget(numberButton, 0, 0);
  DBEdit14 = field(QStringLiteral("BestellNr"), page);
  DBEdit14->setMaxLength(10);
  // The filter lets the window check the number when the field loses the focus during creation.
  DBEdit14->installEventFilter(this);
  grid->addWidget(DBEdit14, 0, 1);
  auto* autoNr = button(QStringLiteral("tbutAutoNr"), QStringLiteral("#"), page);
  autoNr->setToolTip(QStringLiteral("Bestellnummer automatisch vergeben"));
  connect(autoNr, &QToolButton::clicked, this, [this] { DrawNumber(); });
  toolButtons_[QStringLiteral("tbutAutoNr")] = autoNr;
  grid->addWidget(autoNr, 0, 2);
  auto* projectButton =
      button(QStringLiteral("ToolbarButton974"), QStringLiteral("Projekt:"), page);
  connect(projectButton, &QToolButton::clicked, this, [this] {
    if (!DBEditKey->text().trimmed().isEmpty() && services_.ShowProjectExplorer)
      services_.ShowProjectExplorer(this, DBEditKey->text().trimmed());
  });
  grid->addWidget(projectButton, 1, 0);
  DBEditKey = field(QStringLiteral("KommNr"), page);
  DBEditKey->installEventFilter(this);
  grid->addWidget(DBEditKey, 1, 1);
  auto* search = button(QStringLiteral("tButSuchProjekt"), QStringLiteral("..."), page);
  connect(search, &QToolButton::clicked, this, [this] { ChooseProject(); });
  toolButtons_[QStringLiteral("tButSuchProjekt")] = search;
  grid->addWidget(search, 1, 2);
  auto* supplier = button(QStringLiteral("ToolbarButton975"), QStringLiteral("Lieferant:"), page);
  supplier->setToolTip(QStringLiteral("Lieferantenauswahl!"));
  connect(supplier, &QToolButton::clicked, this, [this] { ChooseSupplier(); });
  grid->addWidget(supplier, 2, 0);
  grid->addWidget(field(QStringLiteral("LiefNr"), page), 2, 1);
  int row = 3;
  // Each name is label and head field in one. The rows continue below the three with buttons, so
  // Anrede stands in row 3 and Ort in row 7.
  for (const char* name : {"Anrede", "Name1", "Name2", "Strasse", "Ort"}) {
    grid->addWidget(new QLabel(QString::fromLatin1(name) + u':', page), row, 0);
    grid->addWidget(field(QString::fromLatin1(name), page), row++, 1, 1, 2);
  }
  grid->addWidget(new QLabel(QStringLiteral("Betreff 1:"), page), 0, 3);
  grid->addWidget(field(QStringLiteral("BEZ1"), page), 0, 4, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Betreff 2:"), page), 1, 3);
  grid->addWidget(field(QStringLiteral("BEZ2"), page), 1, 4, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("u. Zeichen"), page), 2, 3);
  grid->addWidget(field(QStringLiteral("UnserZeichen"), page), 2, 4);
  grid->addWidget(new QLabel(QStringLiteral("Sachbearbeiter.:"), page), 3, 3);
  Zustaendig = field(QStringLiteral("Zustaendig"), page);
  grid->addWidget(Zustaendig, 3, 4);
  grid->addWidget(new QLabel(QStringLiteral("Anlage:"), page), 4, 3);
  Anlage = field(QStringLiteral("BAnlage"), page);
  // Checked when the field is left: SetDate tidies the text or puts the earlier date back. The
  // date reaches the record later, with PostHead or CreateOrder.
  connect(Anlage, &QLineEdit::editingFinished, this,
          [this] { SetDate("BAnlage", Anlage->text()); });
  grid->addWidget(Anlage, 4, 4);
  grid->addWidget(new QLabel(QStringLiteral("Termin:"), page), 5, 3);
  Termin = field(QStringLiteral("BTermin"), page);
  connect(Termin, &QLineEdit::editingFinished, this,
          [this] { SetDate("BTermin", Termin->text()); });
  grid->addWidget(Termin, 5, 4);
  Streckenlieferung = new QCheckBox(QStringLiteral("Streckenlief.:"), page);
  Streckenlieferung->setObjectName(QStringLiteral("Streckenlieferung"));
  grid->addWidget(Streckenlieferung, 6, 3, 1, 2);
  labStatus = new QLabel(page);
  labStatus->setObjectName(QStringLiteral("Status"));
  grid->addWidget(new QLabel(QStringLiteral("Status:"), page), 7, 3);
  grid->addWidget(labStatus, 7, 4);

  projects::TextFileHooks hooks;
  hooks.FileName = [this](projects::TextFileKind kind) {
    return kind == projects::TextFileKind::kOpening ? einText_ : ausText_;
  };
  // An empty return means success. With a head locked, the file name goes into the record at once,
  // and a failed write returns the message to show; without one it is just remembered and
  // displayed.
  hooks.SetTextFile = [this](projects::TextFileKind kind, const QString& name) -> QString {
    (kind == projects::TextFileKind::kOpening ? einText_ : ausText_) = name;
    if (headHeld_) {
      views_->heads.SetFieldValue(kind == projects::TextFileKind::kOpening ? "EinText" : "AusText",
                                  name.toStdString());
      if (!PostHead()) return QStringLiteral("Fehler beim Speichern von Vor/Abschlußtext!");
    }
    ShowTextFiles();
    return {};
  };
  hooks.DocumentDirectory = [this] {
    return services_.Controll ? services_.Controll->GetFirmPath(5) : QString();
  };
  // An absolute name, or a missing document directory, leaves the name as it is. Otherwise the two
  // are joined: "D:/Texte" and "vor.rtf" give "D:/Texte/vor.rtf".
  hooks.Expand = [this](const QString& name) {
    const QString dir = services_.Controll ? services_.Controll->GetFirmPath(5) : QString();
    return QFileInfo(name).isAbsolute() || dir.isEmpty() ? name : QDir(dir).filePath(name);
  };
  hooks.Open = services_.OpenFile;
  hooks.Information = [this](const QString& text) { Info(text); };
  hooks.Error = [this](const QString& text) { Error(text); };
  textMenu_ = new projects::TextFileMenu(hooks, this);
  int textRow = 0;
  for (const auto kind : {projects::TextFileKind::kOpening, projects::TextFileKind::kClosing}) {
    const bool opening = kind == projects::TextFileKind::kOpening;
    auto* b =
        button(opening ? QStringLiteral("ToolbarButton972") : QStringLiteral("ToolbarButton971"),
               opening ? QStringLiteral("Vortext:") : QStringLiteral("Endtext:"), page);
    b->setPopupMode(QToolButton::InstantPopup);
    connect(b, &QToolButton::pressed, this, [this, kind] { textMenu_->PrepareFor(kind); });
    b->setMenu(textMenu_);
    auto* name = new QLineEdit(page);
    name->setReadOnly(true);
    name->setObjectName(opening ? QStringLiteral("edVortextFilename")
                                : QStringLiteral("edAustextFilename"));
    (opening ? edVortextFilename : edAustextFilename) = name;
    grid->addWidget(b, textRow, 7);
    grid->addWidget(name, textRow++, 8);
  }
  // "Buchungsoptionen"
  auto* options = new QWidget(page);
  options->setObjectName(QStringLiteral("PanelBuchOptionen"));
  auto* optionLayout = new QVBoxLayout(options);
  optionLayout->setContentsMargins(0, 0, 0, 0);
  optionLayout->addWidget(new QLabel(QStringLiteral("Buchungsoptionen"), options));
  for (QLabel** label : {&labBuchNachkalk, &labBuchLager, &labBuchOP}) {
    *label = new QLabel(options);
    optionLayout->addWidget(*label);
  }
  labBuchNachkalk->setObjectName(QStringLiteral("labBuchNachkalk"));
  labBuchLager->setObjectName(QStringLiteral("labBuchLager"));
  labBuchOP->setObjectName(QStringLiteral("labBuchOP"));
  grid->addWidget(options, 2, 7, 5, 2);
  auto* create =
      button(QStringLiteral("tbutNeuOk"), QStringLiteral("Bestellung jetzt erstellen"), page);
  create->setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(create, &QToolButton::clicked, this, [this] { CreateOrder(); });
  toolButtons_[QStringLiteral("Bestellung jetzt erstellen")] = create;
  grid->addWidget(create, 7, 7, 1, 2);
  dxPageControl1->addTab(page, QStringLiteral("Bestellung"));

  // "Lieferadresse"
  auto* delivery = new QWidget;
  auto* form = new QGridLayout(delivery);
  auto* customer = button(QStringLiteral("DEBSuch"), QStringLiteral("Kunde:"), delivery);
  customer->setToolTip(QStringLiteral("Kundenauswahl (Lieferadresse)"));
  connect(customer, &QToolButton::clicked, this, [this] { ChooseDelivery(); });
  form->addWidget(customer, 0, 0);
  form->addWidget(field(QStringLiteral("LieferNr"), delivery), 0, 1);
  row = 1;
  for (const char* name :
       {"LieferAnrede", "Liefername1", "LieferName2", "LieferStrasse", "LieferOrt"}) {
    // Cuts the six letters of "Liefer" off the field name to get the label: "LieferStrasse"
    // becomes "Strasse:".
    form->addWidget(new QLabel(QString::fromLatin1(name).mid(6) + u':', delivery), row, 0);
    form->addWidget(field(QString::fromLatin1(name), delivery), row++, 1);
  }
  dxPageControl1->addTab(delivery, QStringLiteral("Lieferadresse"));

  // "Projekt"
  auto* projectPage = new QWidget;
  auto* projectForm = new QFormLayout(projectPage);
  for (const char* name : {"KONTO", "BEZEICHN", "STRASSE", "ORT", "BETR1", "BETR2"}) {
    auto* edit = new QLineEdit(projectPage);
    edit->setReadOnly(true);
    edit->setObjectName(QStringLiteral("FKT_") + QString::fromLatin1(name));
    // The prefix FKT_ marks fields filled from the project record. The loops that load and store
    // the head skip names beginning with it, so project data shown on this page does not end up as
    // fields of the order.
    HeadFields[QStringLiteral("FKT_") + QString::fromLatin1(name)] = edit;
    projectForm->addRow(QString::fromLatin1(name) + u':', edit);
  }
  dxPageControl1->addTab(projectPage, QStringLiteral("Projekt"));
  // Both account numbers are set by choosing an address, which also fills the name and address
  // lines; typing a number alone would leave the two apart.
  for (QLineEdit* edit :
       {HeadFields[QStringLiteral("LiefNr")], HeadFields[QStringLiteral("LieferNr")]})
    edit->setReadOnly(true);
  headPanel_->setFixedHeight(230);
}

void TProjektbestellForm::BuildWork() {
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName(QStringLiteral("Splitter1"));
  dxPageControl2 = new QTabWidget(splitter_);
  dxPageControl2->setObjectName(QStringLiteral("dxPageControl2"));
  // The tree is provided from outside. Without that service an empty widget stands on the tab, and
  // the functions in tree_ stay unset, which is why they are tested before use.
  if (services_.ProjectTree)
    tree_ = services_.ProjectTree(
        this, [this] { AddSelectedEntries(); },
        [this] { return LowerToolbar ? LowerToolbar->height() : 0; });
  auto* treePage = new QWidget;
  auto* treeLayout = new QVBoxLayout(treePage);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  labKeinProjekt = new QLabel(QStringLiteral("Kein Projekt angegeben!"), treePage);
  labKeinProjekt->setObjectName(QStringLiteral("labKeinProjekt"));
  labKeinProjekt->hide();
  treeLayout->addWidget(labKeinProjekt);
  treeLayout->addWidget(tree_.widget ? tree_.widget : new QWidget(treePage), 1);
  dxPageControl2->addTab(treePage, QStringLiteral("Projekt"));
  DispoGrid = new QTreeView;
  DispoGrid->setObjectName(QStringLiteral("DispoGrid"));
  DispoGrid->setRootIsDecorated(false);
  DispoGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DispoGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  DispoGrid->setDragEnabled(true);
  DispoGrid->setDragDropMode(QAbstractItemView::DragOnly);
  parts_ = new purchase::TPartsListModel(this);
  DispoGrid->setModel(parts_);
  dxPageControl2->addTab(DispoGrid, QStringLiteral("Stückliste"));
  // The parts list is read when its tab comes to the front. OpenOrder goes back to tab 0 first, so
  // the next visit reads the list for the order then open.
  connect(dxPageControl2, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 1) ShowPartsList();
  });

  auto* right = new QWidget(splitter_);
  auto* layout = new QVBoxLayout(right);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* caption = new QLabel(QStringLiteral("Positionen der Bestellung"), right);
  layout->addWidget(caption);
  model_ = new TProjectOrderModel(this);
  BPOGrid = new purchase::TProjectOrderGrid(right);
  BPOGrid->setObjectName(QStringLiteral("BPOGrid"));
  BPOGrid->setModel(model_);
  BPOGrid->rowDelegate = new purchase::TProjectOrderDelegate(*model_, BPOGrid);
  BPOGrid->setItemDelegate(BPOGrid->rowDelegate);
  BPOGrid->setRootIsDecorated(false);
  // Rows differ in height as soon as previews are shown; with uniform heights the view would
  // measure one row and use its height for the others.
  BPOGrid->setUniformRowHeights(false);
  BPOGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  BPOGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  BPOGrid->setDragDropMode(QAbstractItemView::DragDrop);
  BPOGrid->setDragEnabled(true);
  BPOGrid->setAcceptDrops(true);
  BPOGrid->setDropIndicatorShown(true);
  BPOGrid->setMouseTracking(true);
  BPOGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  BPOGrid->header()->setSectionResizeMode(QHeaderView::Interactive);
  BPOGrid->setColumnWidth(TProjectOrderModel::Kz, 24);
  BPOGrid->setColumnWidth(TProjectOrderModel::StatDr, 24);
  BPOGrid->setColumnWidth(TProjectOrderModel::Bez, 220);
  // Booking shows this column; SideBarClick hides it again when another mode is chosen.
  BPOGrid->setColumnHidden(TProjectOrderModel::LMenge, true);
  BPOGrid->installEventFilter(this);
  BPOGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(BPOGrid, 1);
  // Without an order or its project there is nothing to take over into or from. Moving a row
  // within the grid passes the same test.
  model_->canDrop = [this] { return !project_.isEmpty() && !order_.isEmpty(); };
  // Queued so that the drop event is finished before the take-over resets the model or shows
  // messages. The numbers are captured by copy, because the reference is gone by the time the call
  // runs.
  model_->onTreeDrop = [this](const std::vector<uint32_t>& selbst) {
    QMetaObject::invokeMethod(
        this, [this, selbst] { TakeOverTree(selbst); }, Qt::QueuedConnection);
  };
  // Decoded at once, while the drop's data still exists; the rows then travel by copy into the
  // queued call.
  model_->onPartsDrop = [this](const QByteArray& data) {
    const auto rows = purchase::TPartsListModel::Decode(data);
    QMetaObject::invokeMethod(
        this, [this, rows] { TakeOverParts(rows); }, Qt::QueuedConnection);
  };
  // from and to are Counter values of positions, not row numbers. MoveRow reloads the model, so it
  // too has to wait for the end of the drop.
  model_->onMove = [this](int from, int to) {
    QMetaObject::invokeMethod(
        this, [this, from, to] { MoveRow(from, to); }, Qt::QueuedConnection);
  };
  // Runs directly, unlike the drops, because setData needs the answer to accept or refuse the
  // edit.
  model_->onCommit = [this](int row, const QString& field) { return CommitCell(row, field); };
  model_->previewText = [this](const TProjectOrderPosition& p) {
    return purchase::OrderTextPreview(views_->texts, order_, p.Counter, p.Kz);
  };
  connect(BPOGrid, &purchase::TProjectOrderGrid::hovered, this,
          [this](const QModelIndex& index, const QPoint& pos) { ShowTip(index, pos); });
  connect(BPOGrid, &purchase::TProjectOrderGrid::left, this, [this] { tip_->hide(); });

  // The legend and the booking's check boxes.
  auto* legend = new QWidget(right);
  legend->setObjectName(QStringLiteral("Panel3"));
  auto* legendLayout = new QHBoxLayout(legend);
  legendLayout->setContentsMargins(2, 2, 2, 2);
  const auto sample = [legend](uint32_t rgb) {
    auto* box = new QLabel(legend);
    box->setFixedSize(14, 14);
    box->setStyleSheet(QStringLiteral("background:%1;border:1px solid gray").arg(Rgb(rgb).name()));
    return box;
  };
  legendLayout->addWidget(sample(0xCCFFCC));
  legendLayout->addWidget(sample(0xEEFFEE));
  legendLayout->addWidget(new QLabel(QStringLiteral("Aus Projekt übernommen"), legend));
  legendLayout->addWidget(sample(0xFFCCCC));
  legendLayout->addWidget(sample(0xFFEEEE));
  legendLayout->addWidget(new QLabel(QStringLiteral("Eigene Positionen"), legend));
  auto* editLabel = new QLabel(QStringLiteral("Editiermodus"), legend);
  editLabel->setObjectName(QStringLiteral("labEditiermodus"));
  editLabel->setStyleSheet(QStringLiteral("color:red;font-weight:bold"));
  editLabel->hide();
  legendLayout->addWidget(editLabel);
  legendLayout->addStretch(1);
  auto* ek = new QWidget(legend);
  ek->setObjectName(QStringLiteral("PanelEKbuch"));
  auto* ekLayout = new QHBoxLayout(ek);
  ekLayout->setContentsMargins(0, 0, 0, 0);
  CBneuEK = new QCheckBox(QStringLiteral("EK"), ek);
  CBneuEK->setObjectName(QStringLiteral("CBneuEK"));
  CBneuEK->setToolTip(
      QStringLiteral("neuen EK in Material übernehmen? (EK eintragen dann die Liefermenge!!!)"));
  CBRab = new QCheckBox(QStringLiteral("Rab"), ek);
  CBRab->setObjectName(QStringLiteral("CBRab"));
  CBRab->setToolTip(QStringLiteral("Rabatt1 neu berechnen?"));
  CBVk = new QCheckBox(QStringLiteral("VK"), ek);
  CBVk->setObjectName(QStringLiteral("CBVk"));
  CBVk->setToolTip(QStringLiteral("VK neu berechnen?"));
  CBVk->setChecked(true);
  CBRab->hide();
  CBVk->hide();
  for (QCheckBox* box : {CBneuEK, CBRab, CBVk}) ekLayout->addWidget(box);
  // Switching EK on starts with VK chosen and Rab not. Switching it off hides the two boxes but
  // leaves their state, and BookingOptions reads all three boxes regardless of visibility.
  connect(CBneuEK, &QCheckBox::toggled, this, [this](bool on) {
    CBRab->setVisible(on);
    CBVk->setVisible(on);
    if (on) {
      CBVk->setChecked(true);
      CBRab->setChecked(false);
    }
  });
  // The two boxes exclude each other like radio buttons. clicked is used because setChecked does
  // not emit it, so one box cannot set off the other in turn.
  connect(CBRab, &QCheckBox::clicked, this, [this](bool on) { CBVk->setChecked(!on); });
  connect(CBVk, &QCheckBox::clicked, this, [this](bool on) { CBRab->setChecked(!on); });
  ek->hide();
  legendLayout->addWidget(ek);
  layout->addWidget(legend);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({330, 800});

  // The tip is a child of the window and not of the grid, so ShowTip can place it in window
  // coordinates and let it reach beyond the grid.
  tip_ = new QLabel(this);
  tip_->setObjectName(QStringLiteral("panLieferTip"));
  tip_->setAutoFillBackground(true);
  tip_->setFrameShape(QFrame::Box);
  QPalette tipPalette = tip_->palette();
  tipPalette.setColor(QPalette::Window, tipPalette.color(QPalette::ToolTipBase));
  tipPalette.setColor(QPalette::WindowText, tipPalette.color(QPalette::ToolTipText));
  tip_->setPalette(tipPalette);
  tip_->setFont(QFont(QStringLiteral("Courier New"), 9));
  tip_->hide();

  // Shares its parent with the grid, so OpenTextEditor can lay it over the rows. It stays hidden
  // until then, and leaving it stores the text through EditorExit.
  editor_ = new TEditorControl(right);
  editor_->setObjectName(QStringLiteral("EditorControl1"));
  editor_->hide();
  editor_->OnExit = [this](QObject*) { EditorExit(); };

  // The booking menu and the grid's own menu.
  bookingMenu_ = new QMenu(this);
  bookingMenu_->setObjectName(QStringLiteral("Buchmenue"));
  bookingMenu_->addAction(QStringLiteral("Bestellverbuchung"))->setEnabled(false);
  bookingMenu_->addSeparator();
  bookingMenu_->addAction(QStringLiteral("Bestellung komplett geliefert"), this,
                          [this] { DeliverAll(); });
  bookingMenu_->addAction(QStringLiteral("Positionsmenge geliefert"), this,
                          [this] { DeliverPosition(); });
  bookingMenu_->addAction(QStringLiteral("Position erledigt"), this, [this] { PositionDone(); });
  bookingMenu_->addSeparator();
  bookingMenu_->addAction(QStringLiteral("Position nach Garantieverwaltung"), this, [this] {
    const int row = CurrentRow();
    if (row < 0 || !services_.Controll) return;
    const TProjectOrderPosition& p = model_->Rows()[size_t(row)];
    views_->suppliers.Clear();
    views_->suppliers.SetIndexNumber(0);
    views_->suppliers.SetFieldValue("KZ", std::string("K"));
    views_->suppliers.SetFieldValue("Konto", p.LieferantNr.toStdString());
    views_->suppliers.SetFieldValue("Extension", std::string("0"));
    QString name;
    // The warranty entry opens even when the supplier is not found, then with an empty name. The
    // firm's setting decides which field carries the name: 2 means Bezeichn, any other value
    // Anrede.
    if (views_->suppliers.GetEqual() == 0)
      name = purchase::FieldString(
          views_->suppliers,
          services_.Controll->Firm().Settings.Anschrift_1_2 == 2 ? "Bezeichn" : "Anrede");
    purchase::ShowWarrantyForPosition(
        this, *services_.Controll,
        purchase::WarrantyFromPosition(p.ArtikelNr, p.BestellNr, p.LieferantNr, name,
                                       p.Bez + QStringLiteral("\r\n") + p.Bez2,
                                       QDate::currentDate()));
  });
  bookingMenu_->addAction(QStringLiteral("Garantieverwaltung"), this, [this] {
    if (services_.Controll) purchase::ShowWarrantySearch(this, *services_.Controll);
  });
  bookingMenu_->addSeparator();
  bookingMenu_->addAction(QStringLiteral("Optionen"), this, [this] { Options(); });

  gridMenu_ = new QMenu(this);
  gridMenu_->setObjectName(QStringLiteral("PopupMenu2"));
  connect(BPOGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    const QPoint global = BPOGrid->viewport()->mapToGlobal(pos);
    // The current cell decides here, not the place of the click: in booking mode the booking menu
    // belongs to the delivered quantity, and the grid's own menu opens for the other columns.
    if (mode_ == kVerbuchen && BPOGrid->currentIndex().column() == TProjectOrderModel::LMenge) {
      const int row = CurrentRow();
      const bool position = row >= 0 && model_->Rows()[size_t(row)].IsPosition();
      const QList<QAction*> actions = bookingMenu_->actions();
      for (int i : {4, 5, 7, 8}) actions[i]->setEnabled(position);
      const bool serials = presets_ && presets_->Presets().serialNumbers;
      for (int i : {6, 7, 8}) actions[i]->setVisible(serials);
      const bool options =
          (presets_ && presets_->Presets().jobCosting == 2) || Streckenlieferung->isChecked();
      for (int i : {9, 10}) actions[i]->setVisible(options);
      bookingMenu_->popup(global);
      return;
    }
    gridMenu_->popup(global);
  });
}

void TProjektbestellForm::BuildToolbars() {
  LowerToolbar = new QWidget(this);
  LowerToolbar->setObjectName(QStringLiteral("LowerToolbar"));
  auto* layout = new QHBoxLayout(LowerToolbar);
  layout->setContentsMargins(0, 0, 0, 0);
  // The caption is also the key in toolButtons_. ArrangeToolbar, SetEditMode and others find their
  // buttons by exactly this text, so a caption has to be changed in all those places together.
  const auto add = [&](const QString& caption, bool checkable, std::function<void(bool)> act) {
    auto* b = new QToolButton(LowerToolbar);
    b->setText(caption);
    b->setCheckable(checkable);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(b, &QToolButton::clicked, this, [act](bool on) { act(on); });
    layout->addWidget(b);
    toolButtons_[caption] = b;
    return b;
  };
  add(QStringLiteral("Editiermodus"), true, [this](bool on) { SetEditMode(on); });
  // A first size of 0 means that the tree pane is folded away; it then comes back at 330 to 800,
  // otherwise the grid gets the full width.
  add(QStringLiteral("Ansicht < | >"), false, [this](bool) {
    const QList<int> sizes = splitter_->sizes();
    splitter_->setSizes(sizes.value(0) == 0 ? QList<int>{330, 800} : QList<int>{0, 1130});
  });
  // Has no action of its own; TakeOverTree reads whether it is checked when entries are taken
  // over.
  add(QStringLiteral("Los/Titel übernehmen"), true, [](bool) {});
  add(QStringLiteral("Positionen löschen"), false, [this](bool) { DeleteSelected(); });
  // The sense is reversed: pressed means no long texts, so SetPreview gets the opposite.
  add(QStringLiteral("Kein Langtext"), true, [this](bool on) { SetPreview(!on); });
  add(QStringLiteral("Einträge hinzufügen"), false, [this](bool) {
    if (dxPageControl2->currentIndex() == 1) {
      std::vector<purchase::TPartsListRow> rows;
      // The chosen rows are collected before the take-over starts, since it reloads the order and
      // works from the copies.
      for (const QModelIndex& i : DispoGrid->selectionModel()->selectedRows())
        rows.push_back(parts_->Lines()[size_t(i.row())].row);
      if (!rows.empty()) TakeOverParts(rows);
    } else {
      AddSelectedEntries();
    }
  });
  add(QStringLiteral("Neue Position"), false, [this](bool) { AddOwnPosition(); });
  layout->addStretch(1);
  add(QStringLiteral("Kopfdaten"), false, [this](bool) {
    // Folds the head between 230 and 98 pixels. During creation it stays at full height, because
    // its fields have to be filled in then.
    if (mode_ != kErstellen) headPanel_->setFixedHeight(headPanel_->height() == 230 ? 98 : 230);
  });
  add(QStringLiteral("Beenden"), false, [this](bool) {
    close();
  })->setObjectName(QStringLiteral("tbutBeenden"));
  busy_ = new projects::BusyPanel(this);
  busy_->setObjectName(QStringLiteral("panStatus"));
}

// Returns nullptr for an unknown key. Besides the captions of the lower bar the map holds the
// creation buttons of the head, two of them under their object names.
QToolButton* TProjektbestellForm::ToolButton(const QString& caption) const {
  const auto it = toolButtons_.find(caption);
  return it == toolButtons_.end() ? nullptr : it->second;
}

QStringList TProjektbestellForm::ShownToolButtons() const {
  QStringList shown;
  // isHidden asks about the button itself, while isVisible would be false for all of them as long
  // as the window is not on screen.
  for (QObject* child : LowerToolbar->children())
    if (auto* b = qobject_cast<QToolButton*>(child); b && !b->isHidden()) shown << b->text();
  return shown;
}

QMenu* TProjektbestellForm::RecentMenu() const {
  return recent_;
}

// Works out visibility and enabling afresh from mode_, inserting_ and the edit mode and remembers
// nothing, so it can follow any change of the three. It has to be called after the change, not
// before.
void TProjektbestellForm::ArrangeToolbar() {
  const bool open = mode_ == kBearbeiten || mode_ == kVerbuchen || mode_ == kDrucken;
  const std::map<QString, bool> shown = {
      {QStringLiteral("Editiermodus"), open},
      {QStringLiteral("Ansicht < | >"), open},
      {QStringLiteral("Los/Titel übernehmen"), open || mode_ == kErstellen},
      {QStringLiteral("Positionen löschen"), open},
      {QStringLiteral("Kein Langtext"), open},
      {QStringLiteral("Einträge hinzufügen"), open},
      {QStringLiteral("Neue Position"), open},
      {QStringLiteral("Kopfdaten"), mode_ != kErstellen},
      {QStringLiteral("Beenden"), true}};
  for (const auto& [caption, on] : shown)
    if (QToolButton* b = ToolButton(caption)) b->setVisible(on);
  // These buttons belong to a new order that is not stored yet. LeaveCreateMode clears inserting_,
  // and the next call here hides them.
  const bool create = mode_ == kErstellen && inserting_;
  for (const char* name : {"Bestellung jetzt erstellen", "tbutAutoNr", "tButSuchProjekt"})
    if (QToolButton* b = ToolButton(QString::fromUtf8(name))) b->setVisible(create);
  // Booking turns the edit mode on itself. Were it switched off meanwhile, flags would no longer
  // let the delivered quantity be typed.
  ToolButton(QStringLiteral("Editiermodus"))->setEnabled(mode_ != kVerbuchen);
  ToolButton(QStringLiteral("Ansicht < | >"))->setEnabled(!model_->editMode);
  ToolButton(QStringLiteral("Einträge hinzufügen"))->setEnabled(!model_->editMode);
  // The same condition AddOwnPosition relies on, with booking excluded as well.
  ToolButton(QStringLiteral("Neue Position"))->setEnabled(model_->editMode && mode_ != kVerbuchen);
}

// Booking and printing need an order whose head this window has locked. Printing also needs at
// least one position and a print service.
void TProjektbestellForm::UpdateSideBar() {
  const bool open = !order_.isEmpty() && headHeld_;
  sideBar_->SetItemEnabled(kItemVerbuchen, open);
  sideBar_->SetItemEnabled(kItemDrucken,
                           open && !model_->Rows().empty() && bool(services_.PrintOrder));
}

void TProjektbestellForm::Error(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, kCaption, text);
}

void TProjektbestellForm::Info(const QString& text) {
  CurrentMessageService().Show(MessageKind::Information, kCaption, text);
}

// Any answer other than Yes counts as no, so a dismissed question neither deletes positions nor
// creates an order.
bool TProjektbestellForm::Confirm(const QString& text) {
  return CurrentMessageService().Ask(MessageKind::Question, kCaption, text, MessageButtons::YesNo,
                                     MessageAnswer::No) == MessageAnswer::Yes;
}

// Ends the use of the window without closing it: side bar, head and work area are disabled and
// failed_ stays set, so later calls of Start report the failure. The lower toolbar is not disabled
// here, which leaves "Beenden" within reach.
void TProjektbestellForm::Fail(const QString& text) {
  failed_ = true;
  Error(text);
  busy_->ShowFailure(
      QStringLiteral("Dateisystem-/Verzeichnis-/Datenbankfehler, Bestellung nicht möglich!"));
  busy_->show();
  sideBar_->setEnabled(false);
  headPanel_->setEnabled(false);
  splitter_->setEnabled(false);
}

// A second call opens nothing and repeats the first result. started_ is set before any work, so a
// show event arriving while a message is up cannot start the window twice.
bool TProjektbestellForm::Start() {
  if (started_) return !failed_;
  started_ = true;
  // The one-time conversion of the order heads; without it nothing is converted and the marker
  // stays unwritten, so that it runs once it is there.
  if (services_.ConvertOrderHeads && services_.Controll) {
    UserRegistry marks(QStringLiteral("konvertiert"));
    const QString name = QStringLiteral("BESTELL KZ ") + services_.Controll->Firm().FirmNo;
    // The marker's name ends in the firm number, so firms are converted separately. A conversion
    // that returns false leaves the marker unset and is tried again when the window is next
    // started.
    if (!marks.ReadBool(name, false) && services_.ConvertOrderHeads()) {
      marks.WriteBool(name, true);
      marks.Flush();
    }
  }
  if (!services_.Controll || !views_->Open(*services_.Controll)) {
    Fail(QStringLiteral(
        "PROJEKTBESTELLUNG: Dateisystem-/Verzeichnis-/Datenbankfehler!\r\nBitte überprüfen Sie "
        "die Datenbank- bzw. Laufwerkseinstellungen.\r\nSollte der Fehler wiederholt auftreten, "
        "wenden\r\nSie sich bitte an Ihren Werkora® Betreuer."));
    return false;
  }
  setWindowTitle(kCaption);
  // Gives the window its first mode, an empty new order. NewOrder fills the heads' buffer, so the
  // tables have to be open by now.
  SideBarClick(kNeu);
  ToolButton(QStringLiteral("Kein Langtext"))->setChecked(true);
  SetPreview(false);
  LoadRecent();
  if (presets_) presets_->EnsureUserPresets(services_.ShowPresetsDialog);
  // Shown again because EnsureUserPresets comes after the constructor's first display and may have
  // changed the presets.
  ShowBookingOptions();
  return true;
}

void TProjektbestellForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!started_) Start();
}

// Head entries typed since the last store are written here, then the head and the project are
// released. Paths that end the window with close() after a failed text write pass through here as
// well.
void TProjektbestellForm::closeEvent(QCloseEvent* event) {
  if (headHeld_) PostHead();
  Release();
  QWidget::closeEvent(event);
}

bool TProjektbestellForm::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the number field during creation checks whether the number is taken. The event still
  // goes on to the field.
  if (watched == DBEdit14 && event->type() == QEvent::FocusOut && mode_ == kErstellen) NumberExit();
  if ((watched == DBEditKey || watched == DBEdit14) && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 && mode_ == kErstellen &&
      watched == DBEditKey) {
    ChooseProject();
    return true;
  }
  if (watched == BPOGrid && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Returning true consumes the key. In edit mode Delete is left to the grid, so it cannot
    // remove whole positions while cells are being edited.
    if (key->key() == Qt::Key_Delete && !model_->editMode) {
      DeleteSelected();
      return true;
    }
    // With exactly one row selected these keys lead into the edit mode; being consumed, the same
    // key press does not open a cell editor as well.
    if ((key->key() == Qt::Key_F2 || key->key() == Qt::Key_Insert) && !model_->editMode &&
        SelectedRows().size() == 1 && mode_ != kErstellen) {
      SetEditMode(true);
      return true;
    }
    if (key->key() == Qt::Key_L && key->modifiers() & Qt::AltModifier && model_->editMode &&
        model_->previewLines > 0) {
      OpenTextEditor();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Modes

void TProjektbestellForm::SideBarClick(int item) {
  // The options are a dialog over the present mode, so this returns before anything is reset.
  if (item == kItemOptionen) {
    Options();
    return;
  }
  // Whatever mode comes next starts from the same state: delivered quantity hidden, booking and
  // edit mode off. The cases below switch on what they need.
  BPOGrid->setColumnHidden(TProjectOrderModel::LMenge, true);
  model_->booking = false;
  // The tree collapsed for the booking comes back.
  if (splitter_->sizes().value(0) == 0) splitter_->setSizes(treeSizes_);
  if (QWidget* ek = findChild<QWidget*>(QStringLiteral("PanelEKbuch"))) ek->hide();
  // Tests the mode being left, so it has to come before the switch sets the new one.
  if (mode_ == kErstellen) LeaveCreateMode();
  headPanel_->setFixedHeight(230);
  SetEditMode(false);
  // A new order and deletion give up the present order, so its head is stored and unlocked first.
  // Opening leaves that to OpenOrder; a cancelled choice thus keeps an open order locked and on
  // show.
  if (item == kNeu || item == kItemLoeschen) {
    if (headHeld_) PostHead();
    Release();
  }
  switch (item) {
    case kNeu:
      NewOrder();
      break;
    case kOeffnen: {
      mode_ = kBearbeiten;
      labVorgang->setText(QStringLiteral("Bearbeiten"));
      QString number;
      if (services_.ChooseOrder)
        number = services_.ChooseOrder(this, false);
      else if (services_.Controll)
        if (const auto chosen = purchase::ChooseOrder(this, *services_.Controll,
                                                      {QStringLiteral("P"), false, order_}))
          number = chosen->number;
      // An empty number means that nothing was chosen.
      if (!number.isEmpty()) OpenOrder(number);
      break;
    }
    case kItemVerbuchen:
      if (order_.isEmpty()) break;
      mode_ = kVerbuchen;
      labVorgang->setText(QStringLiteral("Verbuchen"));
      BPOGrid->setColumnHidden(TProjectOrderModel::LMenge, false);
      model_->booking = true;
      // The sizes are kept before the tree is folded away, so the next change of mode can bring
      // them back. The grid gets the sum: 330 and 800 become 0 and 1130.
      treeSizes_ = splitter_->sizes();
      splitter_->setSizes({0, treeSizes_.value(0) + treeSizes_.value(1)});
      // Quantities are typed into cells, which flags allows in edit mode alone. With booking set
      // beforehand, the delivered quantity is the one column that opens.
      SetEditMode(true);
      if (QWidget* ek = findChild<QWidget*>(QStringLiteral("PanelEKbuch")))
        ek->setVisible(presets_ && presets_->Presets().stockBooking);
      CBneuEK->show();
      model_->RowChanged(0);
      BPOGrid->viewport()->update();
      break;
    case kItemDrucken:
      Print();
      break;
    case kItemLoeschen: {
      // Empties the window before the selection is opened for deleting, so no order that may be
      // deleted there is still shown here. Afterwards the window is set up for a new order once
      // more.
      NewOrder();
      if (services_.ChooseOrder)
        services_.ChooseOrder(this, true);
      else if (services_.Controll)
        purchase::ChooseOrder(this, *services_.Controll, {QStringLiteral("P"), true, {}});
      NewOrder();
      break;
    }
    default:
      break;
  }
  // SetEditMode has already arranged the toolbar, but while mode_ still had its old value; this
  // call applies the new one.
  ArrangeToolbar();
  UpdateSideBar();
}

// Expects the head to be released already, as SideBarClick and OpenOrder see to it: the heads'
// buffer is cleared here and from now on holds the new, unstored record.
void TProjektbestellForm::NewOrder() {
  mode_ = kErstellen;
  labVorgang->setText(QStringLiteral("Erstellen"));
  ToolButton(QStringLiteral("Kein Langtext"))->setChecked(true);
  SetPreview(false);
  order_.clear();
  project_.clear();
  customer_.clear();
  einText_.clear();
  ausText_.clear();
  model_->SetRows({});
  parts_->SetLines({});
  treeEntries_.clear();
  labKeinProjekt->hide();
  if (tree_.Show) tree_.Show({}, QString());
  views_->heads.Clear();
  // Today is preset as the order date. It is kept in the buffer, so CreateOrder can return to it
  // when the field is emptied.
  views_->heads.SetFieldValue(
      "BAnlage", QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString());
  inserting_ = true;
  // ShowHead passes over the FKT_ fields, so without ClearHead the project page would go on
  // showing the previous project.
  ClearHead();
  ShowHead();
  SetHeadEditable(true);
  // Tree and grid stay disabled until OpenOrder has an order they can work on.
  dxPageControl2->setEnabled(false);
  BPOGrid->setEnabled(false);
  ArrangeToolbar();
  UpdateSideBar();
  DBEdit14->setFocus();
}

// inserting_ has to be cleared first, because SetHeadEditable uses it to decide whether number and
// project stay open for typing.
void TProjektbestellForm::LeaveCreateMode() {
  inserting_ = false;
  SetHeadEditable(false);
}

void TProjektbestellForm::ClearHead() {
  for (auto& [name, edit] : HeadFields) edit->clear();
  Streckenlieferung->setChecked(false);
  labStatus->clear();
  ShowTextFiles();
}

// Copies the heads' buffer into the fields and overwrites what was typed meanwhile. A caller that
// wants typed input to survive puts it into the buffer first, as SetProject does with the number,
// or writes it back afterwards, as ChooseSupplier does.
void TProjektbestellForm::ShowHead() {
  TVAccess& h = views_->heads;
  for (auto& [name, edit] : HeadFields) {
    if (name.startsWith(QLatin1String("FKT_"))) continue;
    edit->setText(purchase::FieldString(h, name.toLatin1().constData()));
  }
  // The flag may read "True" in any spelling of capitals or "1"; other contents count as not set.
  Streckenlieferung->setChecked(purchase::FieldString(h, "Streckenlieferung")
                                        .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                                purchase::FieldString(h, "Streckenlieferung") ==
                                    QLatin1String("1"));
  const QString state = OrderStateText(int(purchase::FieldNumber(h, "BStatus")));
  if (!state.isEmpty()) labStatus->setText(state);
  ShowTextFiles();
  ShowBookingOptions();
}

// Order number and project can be typed during creation alone: they identify the order, and
// PostHead does not store changes to them. The two account numbers and the project page are
// skipped and stay read-only.
void TProjektbestellForm::SetHeadEditable(bool editable) {
  for (auto& [name, edit] : HeadFields) {
    if (name.startsWith(QLatin1String("FKT_")) || name == QLatin1String("LiefNr") ||
        name == QLatin1String("LieferNr"))
      continue;
    edit->setReadOnly(!editable);
  }
  const bool create = mode_ == kErstellen && inserting_;
  DBEdit14->setReadOnly(!create);
  DBEditKey->setReadOnly(!create);
  // These three stay open for typing even when the rest of the head is read-only.
  Zustaendig->setReadOnly(false);
  Anlage->setReadOnly(false);
  Termin->setReadOnly(false);
}

void TProjektbestellForm::ShowTextFiles() {
  edVortextFilename->setText(projects::TextFileMenu::FieldText(einText_));
  edAustextFilename->setText(projects::TextFileMenu::FieldText(ausText_));
}

// Unreadable text brings the notice and puts the date from the heads' buffer back into the field.
// A result without a valid date empties the field and still counts as success. Nothing is written
// to the record here.
bool TProjektbestellForm::SetDate(const char* field, const QString& text) {
  purchase::TOrderNotice notice;
  const std::optional<QDate> date = purchase::HeadDateOf(text, &notice);
  QLineEdit* edit = std::string(field) == "BAnlage" ? Anlage : Termin;
  if (!date) {
    Error(notice.text);
    edit->setText(purchase::FieldString(views_->heads, field));
    return false;
  }
  edit->setText(date->isValid() ? date->toString(QStringLiteral("dd.MM.yyyy")) : QString());
  return true;
}

// Writes the entry fields into the locked head, together with what callers have put into the
// buffer before, such as totals or text file names. Number and project are left out. True means
// that the write succeeded and the head is locked again; after a failed write the lock is taken
// anew as well, but the result is false.
bool TProjektbestellForm::PostHead() {
  if (!headHeld_) return false;
  TVAccess& h = views_->heads;
  // The position is noted before the fields are set and put back right before the update, so the
  // write goes to the record that was locked.
  const uint32_t position = h.Position();
  for (auto& [name, edit] : HeadFields) {
    if (name.startsWith(QLatin1String("FKT_")) || name == QLatin1String("BestellNr") ||
        name == QLatin1String("KommNr"))
      continue;
    h.SetFieldValue(name.toStdString(), edit->text().trimmed().toStdString());
  }
  h.SetFieldValue("Streckenlieferung", Streckenlieferung->isChecked());
  h.SetFieldValue("KZ", std::string(purchase::kProjectOrderKind));
  h.SetPosition(position);
  const int16_t s = h.Update();
  // The engine ends the record's lock with the write: the head is taken again.
  const purchase::TOrderOpening again = purchase::LockProjectOrder(h, order_);
  // Locking can fail if somebody else gets the record in between. headHeld_ then turns false, and
  // later stores return without writing.
  headHeld_ = again.Opened();
  if (s != st::kSuccess) {
    Error(purchase::OrderWriteFaultText(QStringLiteral("Die Bestellung wurde nicht gespeichert."),
                                        {QStringLiteral("BKO"), s}));
    return false;
  }
  return headHeld_;
}

// May be called with nothing held: the head is unlocked just when headHeld_ says so, and the tree
// gives up its project in either case. Unsaved head entries are lost here, so callers that want
// them run PostHead first.
void TProjektbestellForm::Release() {
  if (headHeld_) views_->heads.Unlock();
  headHeld_ = false;
  views_->tree.Release();
}

// ---- Number, project, addresses, creation

void TProjektbestellForm::DrawNumber() {
  // A notice can accompany the number or stand in its place. An empty number clears the field and
  // skips the check; a free one moves the focus on to the supplier.
  const purchase::TProjectOrderNumber draw = purchase::DrawProjectOrderNumber(views_->firm);
  if (draw.notice.Shown())
    CurrentMessageService().Show(draw.notice.kind == purchase::TOrderNotice::Kind::Error
                                     ? MessageKind::Error
                                     : MessageKind::Information,
                                 kCaption, draw.notice.text);
  DBEdit14->setText(draw.number);
  if (!draw.number.isEmpty() && NumberExit()) HeadFields[QStringLiteral("LiefNr")]->setFocus();
}

// Returns true when the number may be used, which outside creation is taken as given. The lookup
// runs on the check view, so the new head in the heads' buffer stays intact. A taken number is
// cleared and the focus goes back to the field.
bool TProjektbestellForm::NumberExit() {
  if (mode_ != kErstellen) return true;
  const purchase::TOrderNotice taken =
      purchase::ProjectOrderNumberTaken(views_->check, DBEdit14->text());
  if (!taken.Shown()) return true;
  Error(taken.text);
  DBEdit14->clear();
  DBEdit14->setFocus();
  return false;
}

// A project that is found leads straight into the creation; CreateOrder still checks the entries
// and asks before it stores anything.
void TProjektbestellForm::ChooseProject() {
  if (!services_.ChooseProject) return;
  const QString number = services_.ChooseProject(this);
  if (!number.isEmpty() && SetProject(number)) CreateOrder();
}

// Fills the new head from the project with this number. When the project is held or missing, the
// project field is emptied and the head's buffer stays as it was, so creation cannot go on with an
// unusable number.
bool TProjektbestellForm::SetProject(const QString& number) {
  TVAccess& fkt = views_->projectRead;
  fkt.Clear();
  fkt.SetIndexNumber(6);
  fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(number.trimmed(), 10).toStdString());
  const int16_t s = fkt.GetEqual();
  // Tested before the general failure, otherwise a project somebody is working on would be
  // reported as not found.
  if (purchase::HeldElsewhere(s)) {
    Error(QStringLiteral(
        "Das Projekt ist bereits in Bearbeitung.\r\nBitte wählen Sie ein anderes Projekt."));
    DBEditKey->clear();
    return false;
  }
  if (s != st::kSuccess) {
    Error(QStringLiteral("Das Projekt ") + number.trimmed() +
          QStringLiteral(" wurde nicht gefunden!"));
    DBEditKey->clear();
    return false;
  }
  // The heads' buffer is the new head; the number typed so far stays.
  views_->heads.SetFieldValue("BestellNr", DBEdit14->text().trimmed().toStdString());
  purchase::TakeProjectIntoHead(fkt, views_->heads);
  ShowHead();
  // ShowHead leaves out the FKT_ fields, so the project page is filled here from the project
  // record itself.
  for (const char* name : {"KONTO", "BEZEICHN", "STRASSE", "ORT", "BETR1", "BETR2"})
    HeadFields[QStringLiteral("FKT_") + QString::fromLatin1(name)]->setText(
        purchase::FieldString(fkt, name));
  return true;
}

void TProjektbestellForm::ChooseSupplier() {
  if (!services_.ChooseAddress) return;
  const auto chosen = services_.ChooseAddress(this, 'K');
  if (!chosen || chosen->Konto.trimmed().isEmpty()) return;
  TVAccess& kre = views_->suppliers;
  // The record is looked up by its complete key: kind, account and extension. Clear comes first so
  // that nothing of an earlier search stays in the key.
  kre.Clear();
  kre.SetIndexNumber(0);
  kre.SetFieldValue("KZ", std::string("K"));
  kre.SetFieldValue("Konto", chosen->Konto.trimmed().toStdString());
  kre.SetFieldValue("Extension", std::string("0"));
  if (kre.GetEqual() == st::kSuccess) {
    // For a new order the address goes into the heads' buffer, which ShowHead then displays. For
    // an open order it goes into the fields, and PostHead carries it into the record with the next
    // store.
    if (inserting_) {
      purchase::TakeSupplierIntoHead(kre, chosen->Konto, views_->heads);
    } else {
      HeadFields[QStringLiteral("LiefNr")]->setText(chosen->Konto.trimmed());
      const char* from[] = {"Anrede", "Bezeichn", "Branche", "Strasse", "Ort"};
      const char* to[] = {"Anrede", "Name1", "Name2", "Strasse", "Ort"};
      for (int i = 0; i < 5; ++i)
        HeadFields[QString::fromLatin1(to[i])]->setText(purchase::FieldString(kre, from[i]));
    }
  }
  if (inserting_) {
    // ShowHead fills the fields from the buffer, which may lack a number or project just typed, so
    // both are kept and written back.
    const QString number = DBEdit14->text();
    const QString project = DBEditKey->text();
    ShowHead();
    DBEdit14->setText(number);
    DBEditKey->setText(project);
  }
  UpdateSideBar();
}

// The address goes into the entry fields for new and open orders alike; CreateOrder or PostHead
// stores it. A cancelled choice or a customer that is not found leaves the fields as they were.
void TProjektbestellForm::ChooseDelivery() {
  if (!services_.ChooseAddress) return;
  const auto chosen = services_.ChooseAddress(this, 'D');
  if (!chosen || chosen->Konto.trimmed().isEmpty()) return;
  TVAccess& deb = views_->customers;
  deb.Clear();
  deb.SetIndexNumber(0);
  deb.SetFieldValue("KZ", std::string("D"));
  deb.SetFieldValue("Konto", chosen->Konto.trimmed().toStdString());
  deb.SetFieldValue("Extension", std::string("0"));
  if (deb.GetEqual() != st::kSuccess) return;
  HeadFields[QStringLiteral("LieferNr")]->setText(chosen->Konto.trimmed());
  // Entries pair by index: Bezeichn goes to Liefername1 and Branche to LieferName2. The target
  // names have to be spelt exactly as in BuildHead, capitals included, because they are the keys
  // of HeadFields.
  const char* from[] = {"Anrede", "Bezeichn", "Branche", "Strasse", "Ort"};
  const char* to[] = {"LieferAnrede", "Liefername1", "LieferName2", "LieferStrasse", "LieferOrt"};
  for (int i = 0; i < 5; ++i)
    HeadFields[QString::fromLatin1(to[i])]->setText(purchase::FieldString(deb, from[i]));
  UpdateSideBar();
}

// Checks, asks, stores, and then opens the stored order like any existing one. Each refusal on the
// way leaves the window in creation with the entries kept, except that a taken number is cleared.
void TProjektbestellForm::CreateOrder() {
  if (!inserting_) return;
  if (!DBEdit14->text().trimmed().isEmpty() && !NumberExit()) return;
  const QString number = DBEdit14->text().trimmed();
  const QString project = DBEditKey->text().trimmed();
  if (const purchase::TOrderNotice n = purchase::CheckNewProjectOrder(number, project); n.Shown()) {
    Error(n.text);
    return;
  }
  if (!Confirm(purchase::CreationQuestion(number, project))) return;
  TVAccess& h = views_->heads;
  // The preset date has to be read before the loop below writes the fields into the buffer; an
  // emptied date field would otherwise wipe it out. Further down it is put back for that case.
  const std::string created = purchase::FieldString(h, "BAnlage").toStdString();
  for (auto& [name, edit] : HeadFields) {
    if (name.startsWith(QLatin1String("FKT_"))) continue;
    h.SetFieldValue(name.toStdString(), edit->text().trimmed().toStdString());
  }
  if (Anlage->text().trimmed().isEmpty()) h.SetFieldValue("BAnlage", created);
  h.SetFieldValue("Streckenlieferung", Streckenlieferung->isChecked());
  views_->projectRead.Clear();
  views_->projectRead.SetIndexNumber(6);
  views_->projectRead.SetFieldValue("KEY", TControllKeys::LeftJustify(project, 10).toStdString());
  // The tax rate comes from the project; if the project cannot be read, 0 is handed on.
  const double vat =
      views_->projectRead.GetEqual() == 0 ? purchase::FieldNumber(views_->projectRead, "MWST") : 0;
  if (purchase::StoreNewProjectOrder(h, vat, QDate::currentDate()) != st::kSuccess) {
    Error(QStringLiteral(
        "Beim Erstellen der Bestellung ist ein Fehler aufgetreten!\r\nSollte der Fehler "
        "wiederholt auftreten, wenden Sie sich\r\nbitte an den Support (siehe Hilfe/Info). "));
    return;
  }
  // Creation ends before OpenOrder runs, so the number field is closed and leaving it no longer
  // checks the number, which by now exists.
  LeaveCreateMode();
  Info(QStringLiteral(
      "Die Bestellung wurde erfolgreich erstellt\r\nund kann jetzt verwendet werden."));
  OpenOrder(number);
}

// ---- Opening

bool TProjektbestellForm::OpenOrder(const QString& number) {
  // Returns true with the head locked, the positions loaded and the work area enabled. A failed
  // lock or a project that cannot be loaded ends in an empty new order; an empty number ends the
  // call with the previous order already stored and released.
  dxPageControl2->setCurrentIndex(0);
  mode_ = kBearbeiten;
  labVorgang->setText(QStringLiteral("Bearbeiten"));
  // The previous order is stored before its lock is given up; in the other order PostHead would
  // find no head to write.
  if (headHeld_) PostHead();
  Release();
  SetEditMode(false);
  const QString trimmed = number.trimmed();
  if (trimmed.isEmpty()) return false;
  labKeinProjekt->hide();
  busy_->ShowStatusText(QStringLiteral("Bitte warten, die Bestellung wird geöffnet..."));
  busy_->ShowBusy(true);
  const purchase::TOrderOpening opening = purchase::LockProjectOrder(views_->heads, trimmed);
  if (!opening.Opened()) {
    busy_->ShowBusy(false);
    Error(opening.notice.text);
    NewOrder();
    ArrangeToolbar();
    return false;
  }
  headHeld_ = true;
  inserting_ = false;
  // From here on the order counts as open. PostHead locks by order_, so it has to be set before
  // the first store.
  order_ = trimmed;
  TVAccess& h = views_->heads;
  einText_ = purchase::FieldString(h, "EinText");
  ausText_ = purchase::FieldString(h, "AusText");
  project_ = purchase::FieldString(h, "KommNr");
  // Has to come before ComputeTotals below: that ends in PostHead, which writes the entry fields
  // into the record, so they must hold this order's values by then.
  ShowHead();
  bool ok = true;
  if (!project_.isEmpty()) {
    projects::ProjectTreeLoad load = views_->tree.Load(project_);
    switch (load.outcome) {
      case projects::ProjectTreeOutcome::kLoaded:
        customer_ = purchase::FieldString(views_->project, "KONTO");
        for (const char* name : {"KONTO", "BEZEICHN", "STRASSE", "ORT", "BETR1", "BETR2"})
          HeadFields[QStringLiteral("FKT_") + QString::fromLatin1(name)]->setText(
              purchase::FieldString(views_->project, name));
        // The relations of the tree rows are copied before the tree itself is moved to the
        // display; TakeOverTree needs them to judge a selection.
        treeEntries_.clear();
        for (const projects::ProjectTreeRow& r : load.tree.rows)
          treeEntries_.push_back({r.id, r.parent, r.selbst});
        if (tree_.Show) tree_.Show(std::move(load.tree), project_);
        break;
      case projects::ProjectTreeOutcome::kHeld:
        Error(projects::ProjectHeldMessage(project_, projects::PositionTreeOptions::Order()));
        ok = false;
        break;
      case projects::ProjectTreeOutcome::kMissing:
        Error(projects::ProjectMissingMessage());
        ok = false;
        break;
      default:
        Error(projects::ProjectLookupFailedMessage(project_, load.status));
        ok = false;
        break;
    }
  } else {
    // An order without a project opens all the same, with an empty tree and a notice. Take-overs
    // stay closed to it, as they require a project.
    treeEntries_.clear();
    if (tree_.Show) tree_.Show({}, QString());
    labKeinProjekt->show();
    Info(QStringLiteral(
        "Es ist kein Projekt hintelegt.\r\nBitte ordnen Sie dem Projekt ein LV zu."));
  }
  busy_->ShowBusy(false);
  // The head is locked at this point although its project is not available, so it is released
  // before the window turns to a new order.
  if (!ok) {
    Release();
    NewOrder();
    return false;
  }
  Reload();
  RecordRecent();
  ComputeTotals();
  SetHeadEditable(true);
  dxPageControl2->setEnabled(true);
  BPOGrid->setEnabled(true);
  ArrangeToolbar();
  UpdateSideBar();
  if (model_->rowCount() > 0) BPOGrid->setCurrentIndex(model_->index(0, 0));
  return true;
}

// Replaces the rows by what the table holds, so changes in memory that were not stored disappear.
// Row numbers and indexes from before are no longer valid.
void TProjektbestellForm::Reload() {
  std::vector<TProjectOrderPosition> rows;
  purchase::LoadProjectOrderPositions(views_->positions, order_, rows);
  model_->SetRows(std::move(rows));
}

void TProjektbestellForm::RecordRecent() {
  purchase::RecordRecentOrder(order_, project_);
  LoadRecent();
}

void TProjektbestellForm::LoadRecent() {
  recent_->SetEntries(purchase::LoadRecentOrders());
}

// Does nothing without a locked head. The totals go into the heads' buffer first and reach the
// table through PostHead, which also stores whatever is typed in the head at that moment.
void TProjektbestellForm::ComputeTotals() {
  if (!headHeld_ || !services_.Controll) return;
  const purchase::TProjectOrderTotals totals =
      purchase::ProjectOrderTotals(model_->Rows(), services_.Controll->Firm().Settings.MwStS);
  purchase::TotalsIntoHead(totals, views_->heads);
  PostHead();
}

// ---- Take-overs

void TProjektbestellForm::AddSelectedEntries() {
  // Edit mode and a missing order are tested here too, so that the grid's selection is not cleared
  // for a take-over that would be refused anyway.
  if (!tree_.Selected || order_.isEmpty() || model_->editMode) return;
  BPOGrid->clearSelection();
  TakeOverTree(tree_.Selected());
}

void TProjektbestellForm::TakeOverTree(const std::vector<uint32_t>& dragged) {
  // Asked again although canDrop has tested the same: a drop reaches this method through the event
  // queue, and the state may have changed in between.
  if (order_.isEmpty() || project_.isEmpty() || model_->editMode || dragged.empty()) return;
  // Of the tree's rows only those whose parents come along too.
  std::vector<uint32_t> selbst = dragged;
  // The drag carries selbst numbers, while the relations use ids. With entries (id 1, parent 0,
  // selbst 500) and (id 2, parent 1, selbst 501), a drag of 501 gives the id list 2, and
  // TakeOverEntries judges it against the tree. Without known entries the dragged numbers are used
  // as they are.
  if (!treeEntries_.empty()) {
    std::vector<int> ids;
    for (const purchase::TTreeEntry& e : treeEntries_)
      if (std::find(dragged.begin(), dragged.end(), e.selbst) != dragged.end()) ids.push_back(e.id);
    selbst = purchase::TakeOverEntries(treeEntries_, ids);
  }
  if (selbst.empty()) return;
  busy_->ShowStatusText(QStringLiteral("Einträge vorbereiten..."));
  busy_->ShowBusy(true);
  busy_->ShowStatusText(QStringLiteral("Einträge zur Projektbestellung hinzufügen..."));
  purchase::TTakeOverContext context;
  context.order = order_;
  context.project = project_;
  context.customer = customer_;
  context.lotsAndTitles = ToolButton(QStringLiteral("Los/Titel übernehmen"))->isChecked();
  context.progress = [this](int done, int total) {
    busy_->Progress()->setMaximum(total);
    busy_->Progress()->setValue(done);
  };
  const Views& v = *views_;
  const purchase::TTakeOverResult r =
      purchase::TakeOverFromTree({views_->positions, views_->texts, views_->chain, views_->lots,
                                  views_->titles, views_->materials, views_->ptx, views_->pxn},
                                 context, selbst, CurrentMessageService());
  (void)v;
  busy_->ShowBusy(false);
  // A failed long text ends the window. The return has to follow at once, because the rest would
  // go on working with an order already released.
  if (r.textFailed) {
    close();
    return;
  }
  if (tree_.ClearSelection) tree_.ClearSelection();
  // Read again even when nothing changed, while totals and side bar follow just for real changes,
  // which spares a write of the head.
  Reload();
  if (r.Changed()) {
    ComputeTotals();
    UpdateSideBar();
  }
  BPOGrid->setFocus();
}

// Without a project the list is emptied and disabled; it is disabled as well when the project has
// no parts, so no empty drag can start.
void TProjektbestellForm::ShowPartsList() {
  if (project_.isEmpty()) {
    parts_->SetLines({});
    DispoGrid->setEnabled(false);
    return;
  }
  parts_->SetLines(purchase::LoadPartsList(views_->parts, views_->chain, project_));
  DispoGrid->setEnabled(!parts_->Lines().empty());
}

// Takes the same path as TakeOverTree but needs no check of parents, since a parts-list row names
// its lot, title and position itself. Totals are worked out and stored if at least one row was
// added.
void TProjektbestellForm::TakeOverParts(const std::vector<purchase::TPartsListRow>& rows) {
  if (order_.isEmpty() || project_.isEmpty() || model_->editMode || rows.empty()) return;
  busy_->ShowStatusText(QStringLiteral("Einträge zur Projektbestellung hinzufügen..."));
  busy_->ShowBusy(true);
  purchase::TTakeOverContext context;
  context.order = order_;
  context.project = project_;
  context.customer = customer_;
  context.progress = [this](int done, int total) {
    busy_->Progress()->setMaximum(total);
    busy_->Progress()->setValue(done);
  };
  const int added =
      purchase::TakeOverPartsList({views_->positions, views_->texts, views_->parts, views_->chain,
                                   views_->materials, views_->ltx, views_->lxn},
                                  context, rows, CurrentMessageService());
  busy_->ShowBusy(false);
  Reload();
  if (added > 0) {
    ComputeTotals();
    UpdateSideBar();
  }
  BPOGrid->setFocus();
}

// ---- Rows

int TProjektbestellForm::CurrentRow() const {
  // Returns -1 when the grid has no current cell; callers have to test for it before they use the
  // number as an index.
  const QModelIndex i = BPOGrid->currentIndex();
  return i.isValid() ? i.row() : -1;
}

// Lists rows that are selected as a whole, in ascending order. In edit mode single cells are
// selected, so a marked cell alone gives an empty list.
std::vector<int> TProjektbestellForm::SelectedRows() const {
  std::vector<int> rows;
  if (!BPOGrid->selectionModel()) return rows;
  for (const QModelIndex& i : BPOGrid->selectionModel()->selectedRows()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TProjektbestellForm::DeleteSelected() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) {
    Info(QStringLiteral("Keine Einträge selektiert!"));
    return;
  }
  if (!Confirm(QStringLiteral("Selektierte Einträge löschen?"))) return;
  // The Counters are collected while the rows are still the ones the user has marked; row numbers
  // would lose their meaning once positions are gone.
  std::vector<int> counters;
  for (int r : rows) counters.push_back(model_->Rows()[size_t(r)].Counter);
  busy_->ShowStatusText(QStringLiteral("Einträge werden gelöscht..."));
  busy_->ShowBusy(true);
  int deleted = 0;
  const int16_t s =
      purchase::DeletePositions(views_->positions, views_->texts, order_, counters, &deleted);
  busy_->ShowBusy(false);
  // A deletion can stop part of the way. The rows are therefore read again in any case, and the
  // totals follow the number of positions really deleted, not the success of the whole.
  if (s != st::kSuccess)
    Error(purchase::OrderWriteFaultText(QStringLiteral("Die Positionen wurden nicht gelöscht."),
                                        {QStringLiteral("BPO"), s}));
  Reload();
  if (deleted > 0) ComputeTotals();
  UpdateSideBar();
}

// from and to are the Counters of the moved and the target position. The drag carries a single
// row, so with several rows marked the move is refused instead of moving just one of them.
void TProjektbestellForm::MoveRow(int from, int to) {
  if (SelectedRows().size() > 1) {
    Error(QStringLiteral("Für diese Operation darf nur ein Element markiert sein!"));
    return;
  }
  if (from == to) return;
  if (const int16_t s = purchase::MovePosition(views_->positions, views_->texts, order_, from, to);
      s != st::kSuccess)
    Error(QStringLiteral("Datenfehler beim Verschieben!\r\n") +
          purchase::OrderWriteFaultText(QString(), {QStringLiteral("BPO"), s}).trimmed());
  // Read again after a failure too, so the grid shows the order the table really has.
  Reload();
  BPOGrid->clearSelection();
  ComputeTotals();
}

// Typing and dragging exclude each other: edit mode selects single cells and stops drags from grid
// and tree, and the model refuses drops by the same flag. The toolbar is arranged last, because it
// reads editMode.
void TProjektbestellForm::SetEditMode(bool on) {
  model_->editMode = on;
  BPOGrid->setSelectionBehavior(on ? QAbstractItemView::SelectItems
                                   : QAbstractItemView::SelectRows);
  BPOGrid->setDragEnabled(!on);
  if (tree_.SetDragEnabled) tree_.SetDragEnabled(!on);
  if (QToolButton* b = ToolButton(QStringLiteral("Editiermodus"))) b->setChecked(on);
  if (QLabel* label = findChild<QLabel*>(QStringLiteral("labEditiermodus"))) label->setVisible(on);
  ArrangeToolbar();
}

void TProjektbestellForm::AddOwnPosition() {
  if (!model_->editMode || order_.isEmpty()) return;
  const int row = CurrentRow();
  // The new position goes before the current row, named by its Counter; 0 is passed when no row is
  // current.
  const int before = row >= 0 ? model_->Rows()[size_t(row)].Counter : 0;
  TProjectOrderPosition p = purchase::NewOwnPosition(order_, project_);
  if (const int16_t s = purchase::StoreOwnPosition(views_->positions, views_->texts, p, before);
      s != st::kSuccess) {
    Error(purchase::OrderWriteFaultText(QStringLiteral("Die Position wurde nicht gespeichert."),
                                        {QStringLiteral("BPO"), s}));
    return;
  }
  Reload();
  UpdateSideBar();
  // The reload has reset the selection, so the new row is searched by its Counter and made current
  // in the first short text, ready for typing.
  for (int i = 0; i < model_->rowCount(); ++i)
    if (model_->Rows()[size_t(i)].Counter == p.Counter)
      BPOGrid->setCurrentIndex(model_->index(i, TProjectOrderModel::Bez));
}

// Called by setData after the row has changed in memory. A delivered quantity goes to the booking,
// any other field is priced, stored and added up. False makes setData refuse the edit.
bool TProjektbestellForm::CommitCell(int row, const QString& field) {
  TProjectOrderPosition& p = model_->MutableRows()[size_t(row)];
  if (field == QLatin1String("LMenge")) {
    // A quantity of 0 is accepted without booking anything.
    if (p.LMenge == 0) return true;
    return BookRow(row);
  }
  // The row's price has to be worked out before it is stored, and stored before the totals, so
  // that row and head agree in the table.
  purchase::RecalcPositionPrice(p);
  if (const int16_t s = purchase::UpdatePosition(views_->positions, p); s != st::kSuccess) {
    Error(purchase::OrderWriteFaultText(QStringLiteral("Die Position wurde nicht gespeichert."),
                                        {QStringLiteral("BPO"), s}));
    // The model already holds the refused value; reading the rows again brings back what is
    // stored.
    Reload();
    return false;
  }
  ComputeTotals();
  return true;
}

// Shows up to ten lines of long text per row, or none. Setting the model's own rows again resets
// the view, which makes it measure the row heights anew.
void TProjektbestellForm::SetPreview(bool on) {
  model_->previewLines = on ? 10 : 0;
  model_->ForgetPreviews();
  model_->SetRows(model_->Rows());
  if (QToolButton* b = ToolButton(QStringLiteral("Kein Langtext"))) b->setChecked(!on);
}

// ---- The text editor

void TProjektbestellForm::OpenTextEditor() {
  // Opens the editor on the long text of the current row. The grid and the side bar are disabled
  // meanwhile, so the row number kept in editorRow_ still fits when EditorExit uses it.
  const int row = CurrentRow();
  if (row < 0) return;
  editorRow_ = row;
  tip_->hide();
  const TProjectOrderPosition& p = model_->Rows()[size_t(row)];
  QTextDocument* doc = editor_->Langtext->document();
  doc->clear();
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(10);
  doc->setDefaultFont(font);
  bool found = false;
  const QByteArray rtf = purchase::ReadOrderText(views_->texts, order_, p.Counter, &found);
  // A position without a text leaves the cleared document empty, in Arial 10.
  if (found) rtf::ReadRtf(*doc, rtf);
  const QRect cell = BPOGrid->visualRect(model_->index(row, 0));
  // The cell's place is converted from the grid's viewport to the editor's parent, because
  // setGeometry counts from there. The 32 pixels move the editor down from the top of the row.
  const QPoint top = BPOGrid->viewport()->mapTo(editor_->parentWidget(), cell.topLeft());
  editor_->setGeometry(0, top.y() + 32, BPOGrid->width(), 200);
  editor_->SetModified(false);
  editor_->show();
  editor_->raise();
  editor_->Langtext->moveCursor(QTextCursor::End);
  editor_->Langtext->setFocus();
  BPOGrid->setEnabled(false);
  sideBar_->setEnabled(false);
}

// Stores the text and gives the window back. The first test makes a repeated call harmless in
// effect: with the editor hidden or no row noted it does nothing.
void TProjektbestellForm::EditorExit() {
  if (editor_->isHidden() || editorRow_ < 0) return;
  const TProjectOrderPosition p = model_->Rows()[size_t(editorRow_)];
  const purchase::TOrderTextKey key{p.Kz,    p.KommNr, p.BestellNr, p.LosNr,  p.TitelNr,
                                    p.PosNr, p.PosArt, p.ArtikelNr, p.Counter};
  // Modified has to be read before SetModified clears it below; StoreEditedOrderText is told by it
  // whether the user changed the text.
  const int16_t s = purchase::StoreEditedOrderText(
      views_->texts, key, *editor_->Langtext->document(), editor_->Modified());
  editor_->hide();
  editor_->SetModified(false);
  const int row = editorRow_;
  editorRow_ = -1;
  // Enabled again before the result is looked at, so the controls are usable on both paths.
  sideBar_->setEnabled(true);
  BPOGrid->setEnabled(true);
  if (s != st::kSuccess) {
    Error(QStringLiteral(
        "Achtung: Der Langtext/Positionstext konnte nicht\r\nübernommen werden. Bitte prüfen Sie "
        "die Projektbestellung\r\nund die Datenbankeinstellungen!\r\n\r\nDie Projektbestellung "
        "wird nun aus Sicherheitsgründen beendet.\r\n"));
    close();
    return;
  }
  // RowChanged drops the cached preview. The layout is then done anew, because the text may have
  // more or fewer lines and the row another height.
  model_->RowChanged(row);
  BPOGrid->doItemsLayout();
  BPOGrid->viewport()->update();
}

// ---- Booking

purchase::TProjectBookingOptions TProjektbestellForm::BookingOptions() const {
  // Gathers presets, check boxes and the firm's setting at the moment of booking. Without presets
  // the defaults of the options hold. The supplier prices are left out when the firm works without
  // them, which is asked just when the firm data is at hand.
  purchase::TProjectBookingOptions o;
  if (presets_) o.presets = presets_->Presets();
  o.dropShipment = Streckenlieferung->isChecked();
  o.newPurchasePrice = CBneuEK->isChecked();
  o.discount = CBRab->isChecked();
  o.listPrice = CBVk->isChecked();
  o.withoutSupplierPrices = services_.Controll && !services_.Controll->Firm().Settings.MitLip;
  o.today = QDate::currentDate();
  return o;
}

// Books the delivery already entered in the row; EnterProjectDelivery has to come first. The row
// is shown anew after a failure too, since the booking works on the model's own row and may have
// changed it.
bool TProjektbestellForm::BookRow(int row) {
  TProjectOrderPosition& p = model_->MutableRows()[size_t(row)];
  purchase::TProjectOrderBooking booking({views_->positions, views_->materials, views_->stock,
                                          views_->supplierPrices, views_->projectRead},
                                         *views_->journal, CurrentMessageService());
  const purchase::TOrderWriteFault fault = booking.BookDelivery(p, BookingOptions());
  model_->RowChanged(row);
  return !fault.Failed();
}

void TProjektbestellForm::AfterDeliveryEntry() {
  if (!headHeld_) return;
  // Stores the typed head fields first; the ShowHead at the end would otherwise replace them by
  // the older values.
  PostHead();
  purchase::TInvoiceSetup setup;
  if (presets_) setup.presets = presets_->Presets();
  if (services_.Controll) {
    const TFirmSettings& firm = services_.Controll->Firm().Settings;
    setup.firstVatRate = firm.MwStS[0];
    setup.nameLine = firm.Anschrift_1_2;
    setup.withInvoiceBook = firm.mitREBuch;
  }
  setup.orderValue = purchase::FieldNumber(views_->heads, "Warenwert");
  setup.today = QDate::currentDate();
  purchase::TInvoiceBooking invoice({views_->heads, views_->projectRead, *views_->journal,
                                     services_.OpenItems, CurrentMessageService(),
                                     [this](purchase::TInvoiceValues& values) {
                                       // Returning false means that the user did not book, and
                                       // values stay untouched. Otherwise the figures from the
                                       // dialog replace those passed in.
                                       TBestellwerte dialog(this);
                                       dialog.Fill(values);
                                       if (services_.ShowInvoiceValues)
                                         services_.ShowInvoiceValues(dialog);
                                       else
                                         dialog.exec();
                                       if (!dialog.Booked()) return false;
                                       values = dialog.Values();
                                       return true;
                                     }});
  purchase::RecomputeOrderState(views_->heads, model_->Rows(), invoice, setup,
                                services_.OpenItems != nullptr);
  // The run above gets the heads' view to work on, and a write there ends the lock. The head is
  // therefore locked again before the fields are filled from it.
  const purchase::TOrderOpening again = purchase::LockProjectOrder(views_->heads, order_);
  headHeld_ = again.Opened();
  ShowHead();
}

void TProjektbestellForm::DeliverAll() {
  // Books on the model's rows and then reads them from the table, so the grid shows what was
  // really stored. The order's state comes last, because it is derived from those rows.
  purchase::TProjectOrderBooking booking({views_->positions, views_->materials, views_->stock,
                                          views_->supplierPrices, views_->projectRead},
                                         *views_->journal, CurrentMessageService());
  booking.BookWholeOrder(model_->MutableRows(), BookingOptions());
  Reload();
  AfterDeliveryEntry();
}

void TProjektbestellForm::DeliverPosition() {
  const int row = CurrentRow();
  if (row < 0 || !model_->Rows()[size_t(row)].IsPosition()) return;
  TProjectOrderPosition& p = model_->MutableRows()[size_t(row)];
  // Enters RMenge as the delivered quantity and books it, the same two steps a typed quantity goes
  // through.
  purchase::EnterProjectDelivery(p, p.RMenge);
  BookRow(row);
  AfterDeliveryEntry();
}

void TProjektbestellForm::PositionDone() {
  const int row = CurrentRow();
  // Rows that are no position are passed over, as the menu can be open on one of them.
  if (row < 0 || !model_->Rows()[size_t(row)].IsPosition()) return;
  purchase::TProjectOrderBooking booking({views_->positions, views_->materials, views_->stock,
                                          views_->supplierPrices, views_->projectRead},
                                         *views_->journal, CurrentMessageService());
  booking.MarkDone(model_->MutableRows()[size_t(row)]);
  model_->RowChanged(row);
  AfterDeliveryEntry();
}

// Clears the three labels first, so without presets they end up empty instead of showing old
// settings.
void TProjektbestellForm::ShowBookingOptions() {
  labBuchNachkalk->clear();
  labBuchLager->clear();
  labBuchOP->clear();
  if (!presets_) return;
  const purchase::TBookingPresets& p = presets_->Presets();
  const char* const costs[] = {"Nachkalk nicht buchen", "Nachkalk Gesamt", "Nachkalk Positionen"};
  // The range test protects the array access: 0, 1 and 2 pick a text, for instance 2 "Nachkalk
  // Positionen", and any other value leaves the label empty.
  if (p.jobCosting >= 0 && p.jobCosting <= 2)
    labBuchNachkalk->setText(QString::fromLatin1(costs[p.jobCosting]));
  QString stock = p.stockBooking ? QStringLiteral("Lagerbuchung / ") : QString();
  if (p.changePurchasePrice) stock += QStringLiteral("\rEK-Preis ändern");
  labBuchLager->setText(stock);
  if (p.openItems) labBuchOP->setText(QStringLiteral("OP-buchen"));
}

void TProjektbestellForm::Options() {
  if (!presets_) return;
  // Read again before the dialog appears, so it starts from the user's stored presets and not from
  // what the window has held since its start.
  presets_->ReadUserPresets(services_.UserName);
  if (services_.ShowPresetsDialog)
    services_.ShowPresetsDialog(*presets_);
  else
    presets_->exec();
  ShowBookingOptions();
}

// ---- Printing

void TProjektbestellForm::Print() {
  if (order_.isEmpty()) {
    Info(QStringLiteral("Bestellung auswählen!"));
    return;
  }
  if (!services_.PrintOrder) return;
  // A copy of the number, so the order can be locked again under it whatever the print service
  // does to the window.
  const QString number = order_;
  // Stored first, so that the print finds the latest head entries, and then unlocked, so that the
  // record is free while the print service works on it.
  PostHead();
  views_->heads.Unlock();
  headHeld_ = false;
  services_.PrintOrder(this, number);
  // Takes the head back after printing. If that fails, headHeld_ stays false and the window stores
  // nothing more in this head.
  headHeld_ = purchase::LockProjectOrder(views_->heads, number).Opened();
  mode_ = kBearbeiten;
  labVorgang->setText(QStringLiteral("Bearbeiten"));
  // The fields are filled anew from the buffer, so changes made to the head during the print
  // become visible.
  ShowHead();
}

void TProjektbestellForm::DeleteOrders() {
  SideBarClick(kItemLoeschen);
}

// ---- The delivery tip

QString TProjektbestellForm::DeliveryTip() const {
  // Gives the text just while the tip is on screen; the label keeps its last text after it has
  // been hidden.
  return tip_->isVisible() ? tip_->text() : QString();
}

void TProjektbestellForm::ShowTip(const QModelIndex& index, const QPoint& position) {
  // The row may be gone by the time the signal is handled; a tip without a row is hidden.
  if (!index.isValid() || index.row() >= int(model_->Rows().size())) {
    tip_->hide();
    return;
  }
  // Line ends are reduced to a single character, since the width is measured and the lines are
  // counted by splitting at it.
  const QString text = purchase::DeliveryTipText(model_->Rows()[size_t(index.row())])
                           .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  tip_->setText(text);
  const QFontMetrics metrics(tip_->font());
  int widest = 0;
  for (const QString& line : text.split(u'\n'))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  const int lines = int(text.count(u'\n')) + 1;
  QRect r(BPOGrid->viewport()->mapTo(this, position) + QPoint(10, 10),
          QSize(widest + 20, lines * metrics.height() + 8));
  // Keeps the tip 5 pixels inside the window: with a width of 1150 and a right edge at 1200 it
  // moves left until that edge stands at 1145. The lower edge is treated alike.
  if (r.right() > width() - 5) r.moveRight(width() - 5);
  if (r.bottom() > height() - 5) r.moveBottom(height() - 5);
  tip_->setGeometry(r);
  tip_->show();
  tip_->raise();
}
