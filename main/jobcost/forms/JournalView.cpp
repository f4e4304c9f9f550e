/*
 * Fills a table with the bookings of one month and writes edited cells straight back to the
 * booking records. Load walks the month index and FillRow turns the record just read into a row,
 * keeping the record's position in the first cell; Changed uses that position to read the record
 * again before altering it. Both share the buffer of bel_, so FillRow shows whichever record was
 * read last. filling_ tells the code's own cell changes from the user's, and sorting_ makes the
 * grid read-only.
 */
#include "jobcost/forms/JournalView.h"

#include <QDate>
#include <QHeaderView>
#include <QLocale>
#include <QTableWidget>
#include <optional>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "jobcost/core/JournalEdit.h"
#include "projectdata/core/FieldReads.h"

namespace fields = projects::fields;

namespace jobcost {

namespace {

const QString kCaption = QStringLiteral("Nachkalkulation");
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

struct ColumnDef {
  const char* caption;
  const char* field;
  bool amount;
  bool editable;
};

// Indexed by grid column, so the order must match the column constants of TJournalView. amount
// selects two-decimal text and right alignment; editable decides which cells Changed accepts.
const ColumnDef kColumnDefs[TJournalView::kColumns] = {
    {"Kunde", "KundenNr", false, false},
    {"Projekt-Nr", "ProjektNr", false, false},
    {"Beleg-Nr", "BelegNr", false, false},
    {"Datum", "Datum", false, true},
    {"K", "Kennung", false, false},
    {"Konto-Nr", "KontoNr", false, false},
    {"Bezeichnung", "KtoBez1", false, true},
    {"Fibu-Konto", "FibuKonto", false, true},
    {"Kostenstelle", "Kostenstelle", false, true},
    {"Position", "PositionsNr", false, false},
    {"Menge", "Menge", true, true},
    {"gebucht", "Zeitgebucht", false, false},
    {"Einzelpreis", "EinzelPreis", true, true},
    {"Gesamtpreis", "GesamtPreis", true, false},
    {"Zul. %", "ZulProz", true, true},
    {"Zulage", "Zulage", true, true},
    {"gebucht", "gebucht", false, false},
    {"UKonto-Nr", "UKontoNr", false, true},
    {"Beleg-Bez.", "BelegBez", false, true},
};

QString AmountText(double v) {
  return QLocale(QLocale::German).toString(v, 'f', 2);
}

// Reads German notation first, then plain C notation: "1.234,56" gives 1234.56, and "12.5", whose
// dot is no valid German grouping, gives 12.5 in the second try. "1.234" is already valid German
// and means 1234. Empty or unreadable text gives nullopt.
std::optional<double> Number(const QString& text) {
  bool ok = false;
  const double v = QLocale(QLocale::German).toDouble(text.trimmed(), &ok);
  if (ok) return v;
  const double c = text.trimmed().toDouble(&ok);
  return ok ? std::optional<double>(c) : std::nullopt;
}

// The editable amounts, whose change goes through RecalcEdit. Gesamtpreis is an amount too but is
// missing here because it is computed, not typed.
bool IsValueColumn(int c) {
  return c == TJournalView::kMenge || c == TJournalView::kEinzelPreis ||
         c == TJournalView::kZulProz || c == TJournalView::kZulage;
}

}  // namespace

// The tables are held by reference and must outlive the view. The stock table comes from a
// callback that is asked only when a correction is due.
TJournalView::TJournalView(QTableWidget* grid, TVAccess& bel, TVAccess& mat,
                           std::function<TVAccess*()> stock, MessageService& messages,
                           QObject* parent)
    : QObject(parent),
      grid_(grid),
      bel_(bel),
      mat_(mat),
      stock_(std::move(stock)),
      messages_(messages) {
  grid_->setObjectName(QStringLiteral("JournalTable"));
  grid_->setColumnCount(kColumns);
  QStringList captions;
  for (const ColumnDef& c : kColumnDefs) captions << QString::fromUtf8(c.caption);
  grid_->setHorizontalHeaderLabels(captions);
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  connect(grid_, &QTableWidget::itemChanged, this, &TJournalView::Changed);
}

// Reads the position from the row's first cell, so it stays right after sorting has moved rows.
// Gives 0 if the cell has no item.
uint32_t TJournalView::PositionOf(int row) const {
  const QTableWidgetItem* item = grid_->item(row, 0);
  return item ? item->data(Qt::UserRole).toUInt() : 0;
}

// Writes the record in bel_'s buffer into row r, reusing items that exist. Callers set filling_
// first, since setText raises itemChanged and would otherwise land in Changed.
void TJournalView::FillRow(int r) {
  for (int c = 0; c < kColumns; ++c) {
    const ColumnDef& def = kColumnDefs[c];
    QString text;
    if (def.amount)
      text = AmountText(fields::Real(bel_, def.field));
    else if (c == kZeitgebucht)
      text = fields::Real(bel_, def.field) == 2 ? QStringLiteral("gebucht")
                                                : QStringLiteral("nicht gebucht");
    else if (c == kGebucht)
      text = fields::Real(bel_, def.field) != 0 ? QStringLiteral("ja") : QStringLiteral("nein");
    else
      text = fields::Trimmed(bel_, def.field);
    QTableWidgetItem* item = grid_->item(r, c);
    if (!item) {
      item = new QTableWidgetItem;
      grid_->setItem(r, c, item);
    }
    item->setText(text);
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (def.editable && !sorting_) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    if (def.amount) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  grid_->item(r, 0)->setData(Qt::UserRole, bel_.Position());
}

// Shows the given month of the given year and returns the row count. Load(3, 2024) searches the
// key "03" and keeps days from 01.03.2024 to 31.12.2024, which the month key narrows to March.
int TJournalView::Load(int month, int year) {
  month_ = month;
  year_ = year;
  filling_ = true;
  // Sorting must be off while rows are filled: a sorted grid moves a row as soon as its sort cell
  // is set, and r would then point at another booking.
  grid_->setSortingEnabled(false);
  grid_->setRowCount(0);
  const QDate from(year, month, 1), to(year, 12, 31);
  const std::string mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')).toStdString();
  bel_.Clear();
  bel_.SetIndexNumber(kBelKeyMonth);
  bel_.SetFieldValue("Monat", mm);
  for (int16_t s = bel_.GetGreaterOrEqual(); s == 0; s = bel_.GetNext()) {
    if (bel_.FieldText("Monat") != mm) break;
    const QDate day =
        QDate::fromString(QString::fromStdString(bel_.FieldText("Datum")), kDateFormat);
    // Skips instead of stopping, because the month key holds no year and bookings of other years
    // lie in the same range. An unreadable date is invalid, compares below from and is skipped
    // too.
    if (day < from || day > to) continue;
    const int r = grid_->rowCount();
    grid_->insertRow(r);
    FillRow(r);
  }
  grid_->setSortingEnabled(sorting_);
  grid_->resizeColumnsToContents();
  filling_ = false;
  emit RowsChanged();
  return grid_->rowCount();
}

// Reloads because FillRow sets each cell's editable flag from sorting_ and Load switches the
// grid's sorting at its end.
void TJournalView::SetFieldSorting(bool on) {
  sorting_ = on;
  grid_->setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                            : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
  Load(month_, year_);
}

// Adds the totals as displayed, so each is already rounded to two decimals; a cell that cannot be
// read counts as 0.
double TJournalView::Sum() const {
  double s = 0;
  for (int r = 0; r < grid_->rowCount(); ++r)
    if (const QTableWidgetItem* i = grid_->item(r, kGesamtPreis))
      s += Number(i->text()).value_or(0);
  return s;
}

// Loads the booking's month within the year already shown and selects its quantity cell. *month is
// set before the search, so it can change even when false is returned.
bool TJournalView::JumpTo(const TBookingRecord& last, int* month) {
  const masterdata::TCostRecord& b = last.record;
  if (!b.Datum.isValid() || last.position == 0) return false;
  *month = b.Datum.month();
  Load(b.Datum.month(), year_);
  const QString date = b.Datum.toString(kDateFormat);
  for (int r = 0; r < grid_->rowCount(); ++r) {
    const auto text = [&](int c) { return grid_->item(r, c)->text().trimmed(); };
    // The cells hold trimmed, formatted text, so the record is brought to the same form: a
    // quantity of 2.504 is shown as "2,50" and has to be compared as 2.5.
    if (text(kProjekt) == b.ProjektNr.trimmed() && text(kDatum) == date &&
        text(kKonto) == b.KontoNr.trimmed() && text(kKennung) == b.Kennung.trimmed() &&
        Number(text(kMenge)).value_or(0) == TControllKeys::Round2(b.Menge)) {
      grid_->setCurrentCell(r, kMenge);
      return true;
    }
  }
  return false;
}

void TJournalView::Show(const QString& text) {
  messages_.Show(MessageKind::Information, kCaption, text);
}

// Handles one cell edit: read the record, check or recalculate, update, then redraw the row from
// the buffer. Edits raised by filling or made while sorting are ignored.
void TJournalView::Changed(QTableWidgetItem* item) {
  if (filling_ || sorting_) return;
  const int r = item->row(), c = item->column();
  const ColumnDef& def = kColumnDefs[c];
  if (!def.editable) return;
  bel_.SetPosition(PositionOf(r));
  if (const int16_t s = bel_.GetDirect(); s != 0) {
    Show(QStringLiteral("Die Buchung kann nicht gelesen werden (Status %1)!").arg(s));
    return;
  }
  // Redraws the whole row, as one edit can change other columns too, and emits RowsChanged so that
  // listeners can follow. On a refused input nothing has been put into the buffer yet, so the
  // stored values reappear.
  const auto restore = [&] {
    filling_ = true;
    FillRow(r);
    filling_ = false;
    emit RowsChanged();
  };
  const auto write = [&] {
    if (const int16_t s = bel_.Update(); s != 0)
      Show(QStringLiteral("Die Änderung kann nicht gespeichert werden (Status %1)!").arg(s));
    restore();
  };
  if (c == kDatum) {
    const QDate day = QDate::fromString(item->text().trimmed(), kDateFormat);
    if (!day.isValid()) {
      Show(QString::fromUtf8(kDateMissing));
      return restore();
    }
    bel_.SetFieldValue("Datum", day.toString(kDateFormat).toStdString());
    // Monat has to follow the date, because Load finds bookings by it. A row moved to another
    // month stays visible until the next Load.
    bel_.SetFieldValue("Monat", masterdata::MonthText(day).toStdString());
    return write();
  }
  if (!IsValueColumn(c)) {
    bel_.SetFieldValue(def.field, item->text().trimmed().toStdString());
    return write();
  }
  // old and now differ only in the edited column. With a stored Menge of 5, typing "8" gives 5
  // against 8, while typing "abc" gives 5 against 5.
  const TEditValues old{fields::Real(bel_, "Menge"), fields::Real(bel_, "EinzelPreis"),
                        fields::Real(bel_, "ZulProz"), fields::Real(bel_, "Zulage"),
                        fields::Real(bel_, "GesamtPreis")};
  TEditValues now = old;
  // A value that cannot be read counts as the old one.
  const double typed = Number(item->text())
                           .value_or(c == kMenge         ? old.menge
                                     : c == kEinzelPreis ? old.einzelPreis
                                     : c == kZulProz     ? old.zulProz
                                                         : old.zulage);
  (c == kMenge         ? now.menge
   : c == kEinzelPreis ? now.einzelPreis
   : c == kZulProz     ? now.zulProz
                       : now.zulage) = typed;
  const TEditRow row{fields::Trimmed(bel_, "Kennung"), fields::Trimmed(bel_, "Einheit"),
                     int(fields::Real(bel_, "Zeitgebucht"))};
  const TEditOutcome out = RecalcEdit(old, now, row);
  if (out.kind == TEditOutcome::kRefusedQuantity || out.kind == TEditOutcome::kRefusedPrice) {
    Show(out.message);
    return restore();
  }
  bel_.SetFieldValue(def.field, typed);
  // The total, and the time if RecalcEdit supplies one, go into the same update as the typed
  // value. For other accepted outcomes only the typed field is set.
  if (out.kind == TEditOutcome::kRecalculated) {
    bel_.SetFieldValue("GesamtPreis", out.gesamtPreis);
    if (out.zeit) bel_.SetFieldValue("Zeit", *out.zeit);
  }
  const QString konto = fields::Trimmed(bel_, "KontoNr");
  write();
  if (!out.correctStock) return;
  // Without a stock table the booking stays changed and no stock is corrected. Otherwise
  // CorrectStock gets the old and new quantity and a callback that puts the yes/no question to the
  // user.
  TVAccess* stock = stock_ ? stock_() : nullptr;
  if (!stock) return;
  const TStockCorrection corrected =
      CorrectStock(mat_, *stock, konto, old.menge, now.menge, [this] {
        return messages_.Ask(MessageKind::Question, kCaption, QString::fromUtf8(kStockQuestion),
                             MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes;
      });
  if (corrected.status != 0)
    Show(QStringLiteral("Lagerbuchung nicht möglich! Status: ") +
         QString::number(corrected.status));
}

}  // namespace jobcost
