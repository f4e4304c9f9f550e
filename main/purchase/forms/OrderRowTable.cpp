// The positions table of the purchase order window: its model over the window's rows and the
// delegates of the description memo and the release box.
#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "purchase/forms/WKBestellung.h"

namespace purchase {

namespace {

// Built at the first call and shared afterwards; NumberOf needs it for its fallback.
const QLocale& German() {
  static const QLocale locale(QLocale::German, QLocale::Germany);
  return locale;
}

QString Number(double value) {
  return OrderAmountText(value);
}

// Reads numbers typed with a decimal comma or a point. "1.234,5" contains a comma, so the points
// go and it gives 1234.5; "12.5" has none and stays 12.5. "1.234.567" fails the plain parse and is
// read by the German locale as 1234567. Text that neither reading accepts gives 0.
double NumberOf(const QVariant& value) {
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int)
    return value.toDouble();
  QString t = value.toString().trimmed();
  if (t.contains(u',')) {
    t.remove(u'.');
    t.replace(u',', u'.');
  }
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok ? v : German().toDouble(value.toString(), &ok);
}

// Indexed by the spec column, not by the model column; the table has one entry more than the model
// has columns.
constexpr int kWidths[kColumnCount + 1] = {30, 79, 95,  95, 40, 55, 55, 55,
                                           55, 58, 170, 65, 40, 65, 40, 50};

}  // namespace

// The picture "#######.##", with the decimal comma of the German locale.
QString OrderAmountText(double value) {
  // Two decimals and no thousands separator: 1234.5 becomes "1234,50", which NumberOf turns back
  // into 1234.5.
  return QString::number(value, 'f', 2).replace(u'.', u',');
}

int ColumnWidth(int specColumn) {
  // Reads the table directly, so specColumn must lie between 0 and kColumnCount.
  return kWidths[specColumn];
}

// The model holds no rows of its own. It reads them through the window reference on each call, so
// the window must outlive it.
TOrderRowModel::TOrderRowModel(TWKBestellung& window, QObject* parent)
    : QAbstractTableModel(parent), window_(window) {}

// Makes attached views read everything again; needed when rows were added, removed or exchanged,
// which RowChanged does not announce.
void TOrderRowModel::Reset() {
  beginResetModel();
  endResetModel();
}

// Reports the whole row because its colour depends on several fields. A row outside the table is
// ignored, so -1 does no harm.
void TOrderRowModel::RowChanged(int row) {
  if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

// The table is flat: a valid parent is a cell, and cells have no children.
int TOrderRowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(window_.Rows().Current().size());
}

int TOrderRowModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant TOrderRowModel::data(const QModelIndex& index, int role) const {
  const auto& rows = window_.Rows().Current();
  if (!index.isValid() || index.row() >= int(rows.size())) return {};
  const TOrderRow& row = rows[size_t(index.row())];
  // Everything below compares spec columns; the view's column number must not be mixed with the
  // kCol constants.
  const int column = SpecColumn(index.column());
  // The first match wins: marked row, finished row, overbooked row, then the current supplier's
  // row. With BMenge 10, a BuchMenge of 10 gives grey and 12 gives pale red.
  if (role == Qt::BackgroundRole) {
    if (index.row() == window_.MarkedRow()) return QBrush(QColor(255, 0, 0));
    // BMenge must be above 0, or a row with both quantities at 0 would count as finished. Status 4
    // greys a row only outside the collected view.
    if (row.BMenge > 0 &&
        (row.BMenge == row.BuchMenge || (!window_.CollectedView() && row.Status == 4)))
      return QBrush(QColor(214, 214, 214));
    if (row.BuchMenge > row.BMenge) return QBrush(QColor(255, 168, 168));
    // The test for an empty supplier keeps rows without a supplier number from matching when none
    // is chosen.
    if (window_.TakeOverActive() && !window_.CurrentSupplier().isEmpty() &&
        row.LieferantNr.trimmed() == window_.CurrentSupplier())
      return QBrush(QColor(255, 128, 128));
    return {};
  }
  if (role == Qt::TextAlignmentRole) {
    if (column == kColEinheit || column == kColBestellen) return int(Qt::AlignCenter);
    // Depends on the order of the column constants: the range runs from the first quantity to the
    // total price, with the description in the middle taken out.
    if (column >= kColAMenge && column <= kColGPreis && column != kColBez)
      return int(Qt::AlignRight | Qt::AlignVCenter);
    return int(Qt::AlignLeft | Qt::AlignVCenter);
  }
  // This column has no text, just a tick: 1 is ticked, 2 is grey and any other value is empty.
  if (column == kColBestellen) {
    if (role != Qt::CheckStateRole) return {};
    return row.bestellen == 1 ? Qt::Checked
                              : (row.bestellen == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  switch (column) {
    case kColProjekt:
      return row.KommNr;
    case kColArtikelNr:
      return row.ArtikelNr;
    case kColArtBestellNr:
      return row.ArtBestellNr;
    case kColLiefNr:
      return row.LieferantNr;
    case kColAMenge:
      return Number(row.AMenge);
    case kColBMenge:
      return Number(row.BMenge);
    case kColBuchMenge:
      return Number(row.BuchMenge);
    case kColLMenge:
      return Number(row.LMenge);
    case kColRueckstand:
      return Number(row.Rueckstand);
    case kColBez:
      // The editor gets the line breaks as stored, while the cell shows the text on a single line.
      return role == Qt::EditRole
                 ? row.Bez
                 : QString(row.Bez).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    case kColEPreis:
      return Number(row.EPreis);
    case kColRabatt:
      return Number(row.Rabatt);
    case kColGPreis:
      return Number(row.GPreis);
    case kColEinheit:
      return row.Einheit;
    default:
      return {};
  }
}

// CanEdit has the last word here, even where flags offers the cell for editing. The window stores
// the value through CellEdited; false means nothing was passed on.
bool TOrderRowModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= rowCount()) return false;
  const int column = SpecColumn(index.column());
  if (!window_.CanEdit(index.row(), column)) return false;
  QVariant v = value;
  if (column == kColBestellen) {
    if (role != Qt::CheckStateRole) return false;
    // The codes differ: Qt::Checked is 2, whereas a stored 2 means grey. Ticked is therefore
    // passed on as 1 and both other states as 0.
    v = value.toInt() == Qt::Checked ? 1 : 0;
  } else if (role != Qt::EditRole) {
    return false;
  } else if (column != kColBez && column != kColArtBestellNr && column != kColLiefNr &&
             column != kColEinheit) {
    // The text columns skip this step, so a supplier number such as "007" keeps its zeros.
    v = NumberOf(value);
  }
  window_.CellEdited(index.row(), column, v);
  return true;
}

// Gives what a column allows in general; whether a given row may change is decided in setData.
Qt::ItemFlags TOrderRowModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const int column = SpecColumn(index.column());
  switch (column) {
    case kColProjekt:
    case kColArtikelNr:
    case kColAMenge:
    case kColGPreis:
      return f;
    case kColBestellen:
      // Checkable but not editable, so no text editor opens over the box.
      return f | Qt::ItemIsUserCheckable;
    case kColBMenge:
      return window_.CollectedView() ? f : (f | Qt::ItemIsEditable);
    default:
      return f | Qt::ItemIsEditable;
  }
}

QVariant TOrderRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  // Listed in the order of the model's columns, which is also the order a new column has to follow
  // here.
  static const char* const kHeads[kColumnCount] = {
      "Projekt",     "Artikelnr.", "Art.Bestellnr.", "Lief.Nr.",  "Ang.Me.",
      "Best.Me.",    "Lief.Me.",   "geliefert",      "Rückstand", "Bezeichnung",
      "   E.-Preis", " Rab.%",     "   G.-Preis",    "   Einh.",  "bestell"};
  return QString::fromUtf8(kHeads[section]);
}

// ---------------------------------------------------------------- delegates

QWidget* TMemoDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                     const QModelIndex&) const {
  auto* editor = new QPlainTextEdit(parent);
  editor->setObjectName(QStringLiteral("BezEditor"));
  editor->setTabChangesFocus(true);
  // createEditor is const but a filter object must not be, hence the cast. The filter lets
  // eventFilter see the editor's key presses.
  editor->installEventFilter(const_cast<TMemoDelegate*>(this));
  return editor;
}

void TMemoDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* memo = static_cast<QPlainTextEdit*>(editor);
  // The text edit works with single line feeds; setModelData puts the CR LF pairs back.
  memo->setPlainText(
      index.data(Qt::EditRole).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TMemoDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                 const QModelIndex& index) const {
  // The row keeps its lines CR LF separated and at most 82 characters.
  QString text = static_cast<QPlainTextEdit*>(editor)->toPlainText();
  // Replaced before the cut, so each line break uses two of the 82 characters: two lines of 40
  // just fit.
  text.replace(u'\n', QStringLiteral("\r\n"));
  model->setData(index, text.left(82), Qt::EditRole);
}

void TMemoDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                         const QModelIndex&) const {
  const QRect cell = option.rect;
  // The editor is larger than its cell to show several lines: a cell of 170 by 20 gets an editor
  // of 255 by 40.
  editor->setGeometry(cell.x(), cell.y(), cell.width() * 3 / 2, cell.height() * 2);
}

bool TMemoDelegate::eventFilter(QObject* object, QEvent* event) {
  // Return makes a new line in the memo; Escape and Tab leave it as in any cell.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Returning false passes the key on to the editor, without the base class handling it.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return false;
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

bool TReleaseDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
  // The rectangle is that of the whole cell, so a click beside the box counts too.
  const bool click = event->type() == QEvent::MouseButtonRelease &&
                     static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                     option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint());
  const bool space =
      event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
  // Presses and double clicks are reported as handled without changing anything; the toggle waits
  // for the release.
  if (!click && !space)
    return event->type() == QEvent::MouseButtonPress ||
           event->type() == QEvent::MouseButtonDblClick;
  // A grey box becomes ticked; a ticked one unticked.
  const int state = index.data(Qt::CheckStateRole).toInt();
  // Goes through setData, so a row that CanEdit refuses stays unchanged and false is returned.
  return model->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                        Qt::CheckStateRole);
}

}  // namespace purchase
