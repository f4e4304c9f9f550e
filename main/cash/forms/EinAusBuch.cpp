/*
 * Shows the book of incoming and outgoing receipts in a banded grid and lets the user filter,
 * edit, import, delete, export and print it. The rows are a snapshot: Reload filters the table and
 * copies its records into the model together with their bookmarks, and edits return to the table
 * through those bookmarks. Period, direction and number range are collected in view_; a change to
 * them ends in ApplyView, which refreshes captions and buttons and then reloads. The constructor
 * builds the widgets, while Open opens the table, builds the counters and takes the lock after the
 * first show.
 */
#include "cash/forms/EinAusBuch.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "BTRVTables.h"
#include "BandedGrid.h"
#include "Controll.h"
#include "GetFir_Para.h"
#include "GroupedGrid.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "cash/core/ReceiptsBookTakeOver.h"
#include "masterdata/core/ListExport.h"
#include "report/core/GridReport.h"
#include "report/core/ReportOutput.h"

namespace cash {

namespace {

const QString kCaption = QStringLiteral("Werkora");
// Window title before a view is applied, and again when the lock could not be taken.
const QString kBlockedCaption = QStringLiteral("Rechnungs - Eingangs-/Ausgangsbuch");
// Dates are stored as day numbers counted from this day: 1 is 31.12.1899, 2 is 01.01.1900 and
// 36526 is 01.01.2000.
const QDate kDayZero(1899, 12, 30);
constexpr int16_t kStatusRecordLocked = 84;

// Day 0 means "no date" and becomes an invalid QDate, so the zero day itself cannot be expressed
// as a date.
QDate DateOf(int64_t day) {
  return day == 0 ? QDate() : kDayZero.addDays(day);
}

// A missing date gives an empty cell, not 30.12.1899.
QString DateText(int64_t day) {
  return day == 0 ? QString() : DateOf(day).toString(QStringLiteral("dd.MM.yyyy"));
}

int64_t DayOf(const QDate& date) {
  return kDayZero.daysTo(date);
}

// Strips the mnemonic marks, so that "Jahr &löschen" and "Jahr löschen" compare as equal when a
// button or action is looked up by its text.
QString Plain(QString text) {
  return text.remove(u'&');
}

// Rounds instead of truncating, because amounts are binary fractions: 19.99 * 100 comes out just
// below 1999 and a plain cast would give 1998. Halves round away from zero, also for negative
// amounts.
int64_t Cents(double value) {
  return std::llround(value * 100);
}

// The pointers refer to string literals, so a spec can be returned by value with nothing to free.
// Filter and title are decoded as UTF-8, the suffix as Latin-1.
struct ExportSpec {
  const char* suffix;
  const char* filter;
  const char* title;
};

ExportSpec SpecOf(TEinAusBuch_Form::ExportKind kind) {
  switch (kind) {
    case TEinAusBuch_Form::ExportKind::Excel:
      return {"xls", "Excel-Tabelle (*.xls);;Alle Dateien (*.*)", "Nach Excel exportieren"};
    case TEinAusBuch_Form::ExportKind::Html:
      return {"html", "HTML-Dateien (*.html *.htm);;Alle Dateien (*.*)", "Nach HTML exportieren"};
    case TEinAusBuch_Form::ExportKind::Xml:
      return {"xml", "XML-Dateien (*.xml);;Alle Dateien (*.*)", "Nach XML exportieren"};
    // Text leaves the switch and shares the return below it, so a value is returned on every path.
    // There is no default label, which lets the compiler warn when a new kind is not handled.
    case TEinAusBuch_Form::ExportKind::Text:
      break;
  }
  return {"txt", "Textdateien (*.txt);;Alle Dateien (*.*)", "Nach Text exportieren"};
}

// The period menu: the month codes 1..12, then the current month and the years.
struct PeriodItem {
  const char* text;
  int code;
  // Works through the window while the menu is closed; BuildMenus registers it there.
  QKeyCombination key;
};
// The order is the order in the menu. BuildMenus sets a separator before the current month, so the
// months have to stay in front of that entry.
const PeriodItem kPeriods[] = {
    {"Januar", 1, Qt::CTRL | Qt::SHIFT | Qt::Key_1},
    {"Februar", 2, Qt::CTRL | Qt::SHIFT | Qt::Key_2},
    {"März", 3, Qt::CTRL | Qt::SHIFT | Qt::Key_3},
    {"April", 4, Qt::CTRL | Qt::SHIFT | Qt::Key_4},
    {"Mai", 5, Qt::CTRL | Qt::SHIFT | Qt::Key_5},
    {"Juni", 6, Qt::CTRL | Qt::SHIFT | Qt::Key_6},
    {"Juli", 7, Qt::CTRL | Qt::SHIFT | Qt::Key_7},
    {"August", 8, Qt::CTRL | Qt::SHIFT | Qt::Key_8},
    {"September", 9, Qt::CTRL | Qt::SHIFT | Qt::Key_9},
    {"Oktober", 10, Qt::CTRL | Qt::SHIFT | Qt::Key_0},
    // The keys right of 0 and of P on the German layout.
    {"November", 11, Qt::CTRL | Qt::SHIFT | Qt::Key_ssharp},
    {"Dezember", 12, Qt::CTRL | Qt::SHIFT | Qt::Key_Udiaeresis},
    {"Aktueller Monat", kPeriodCurrentMonth, Qt::CTRL | Qt::SHIFT | Qt::Key_M},
    {"Aktuelles Jahr", kPeriodCurrentYear, Qt::CTRL | Qt::SHIFT | Qt::Key_J},
    {"<<< Vorheriges Jahr", kPeriodPreviousYear, Qt::CTRL | Qt::SHIFT | Qt::Key_F11},
    {"Nächstes Jahr >>>", kPeriodNextYear, Qt::CTRL | Qt::SHIFT | Qt::Key_F12},
};

struct ColumnSpec {
  const char* field;
  const char* caption;
  int width;
  // Visibility before a saved layout is loaded and before ApplyView hides one of the two number
  // columns.
  bool visible;
  bool customizable;
};
// The position in this table is the column number: headerData indexes it by section and Build
// hands the rules to the grid in the same order. A new column therefore needs its kCol constant,
// its line here and its case in the model's data() at matching places. The captions of "Konto" and
// "Name" are replaced by the ones ApplyView gives the model.
const ColumnSpec kColumns[kReceiptsBookColumns] = {
    {"lfdNrE", "Nr.", 50, true, false},
    {"lfdNrA", "Nr.", 50, true, false},
    {"EA", "EA", 30, false, false},
    {"Datum", "Datum", 80, true, true},
    {"BelegNr", "BelegNr", 100, true, true},
    {"Projektnr", "Projektnr", 90, false, true},
    {"Konto", "Kunden-Nr.", 80, true, true},
    {"Name", "Kunden-Name", 180, true, true},
    {"Suchbegriff", "Suchbegriff", 120, true, true},
    {"Netto", "Netto", 85, true, true},
    {"Mwst", "MwSt.", 75, true, true},
    {"MwStProz", "MwSt. %", 60, true, true},
    {"Brutto", "Betrag", 85, true, true},
    {"Sachkonto", "Sachkonto", 70, true, true},
    {"MwStNachforderung", "MwSt. NF", 70, true, true},
    {"SachkontoMwStNF", "Sachkonto NF", 80, true, true},
    {"Gesamtsumme", "Gesamtsumme", 90, true, true},
    {"SkontoDatum", "Sk.-Datum", 80, true, true},
    {"SkontoProz", "Sk.-Prozent", 70, true, true},
    {"SkontoWert", "Sk.-Wert", 70, true, true},
    {"ZielDatum", "Zahlungsziel", 80, true, true},
};

// Decides the alignment and nothing else. The discount percentage is in the list because it is
// shown as a bare number; the VAT percentage is added by Alignment.
bool IsMoney(int column) {
  switch (column) {
    case kColNetto:
    case kColMwst:
    case kColBrutto:
    case kColMwStNF:
    case kColGesamtsumme:
    case kColSkontoProz:
    case kColSkontoWert:
      return true;
    default:
      return false;
  }
}

// The comparison with kColNrA covers both running number columns and relies on them being the
// leftmost two. Account numbers stay left-aligned, as they are identifiers and not amounts. The
// grid and the printed report share this rule.
Qt::Alignment Alignment(int column) {
  return IsMoney(column) || column == kColMwStProz || column <= kColNrA
             ? Qt::AlignRight | Qt::AlignVCenter
             : Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

// ---- The rows

void TReceiptsBookModel::SetRows(std::vector<Row> rows, bool outgoing) {
  // The reset brackets replace all rows at once. Views lose their current index through it, which
  // is why Reload saves the position before and restores it afterwards.
  beginResetModel();
  rows_ = std::move(rows);
  outgoing_ = outgoing;
  // Incoming and outgoing receipts have separate running numbers; the direction picks the one to
  // sort by.
  const auto number = [outgoing](const Row& r) {
    return outgoing ? r.entry.lfdNrA : r.entry.lfdNrE;
  };
  // Stable, so entries with the same number keep the order in which they were read from the table.
  std::stable_sort(rows_.begin(), rows_.end(),
                   [&](const Row& a, const Row& b) { return number(a) < number(b); });
  endResetModel();
}

// German notation with grouping and two decimals: 1234.5 becomes "1.234,50". setData parses with
// the same locale, so a text made here can be read back.
QString TReceiptsBookModel::Money(double value) {
  return QLocale(QLocale::German, QLocale::Germany).toString(value, 'f', 2);
}

// Text under a column: the number of rows for the two number columns, a total for four amount
// columns, otherwise nothing. The totals cover the rows in the model, and the printed report takes
// its footer from here too.
QString TReceiptsBookModel::FooterText(int column) const {
  const auto sum = [this](double receivables::ReceiptsBookEntry::*field) {
    // Adds whole cents, so that binary fractions do not pile up over many rows. Each amount is
    // rounded before it is added: 10.10 and 20.20 are summed as 1010 + 2020 = 3030 and shown as
    // "30,30".
    int64_t cents = 0;
    for (const Row& r : rows_) cents += Cents(r.entry.*field);
    return Money(double(cents) / 100);
  };
  switch (column) {
    case kColNrE:
    case kColNrA:
      return QString::number(rows_.size());
    case kColNetto:
      return sum(&receivables::ReceiptsBookEntry::Netto);
    case kColMwst:
      return sum(&receivables::ReceiptsBookEntry::Mwst);
    case kColBrutto:
      return sum(&receivables::ReceiptsBookEntry::Brutto);
    case kColSkontoWert:
      return sum(&receivables::ReceiptsBookEntry::SkontoWert);
    default:
      return {};
  }
}

int TReceiptsBookModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and a cell has no children.
  return parent.isValid() ? 0 : int(rows_.size());
}

int TReceiptsBookModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kReceiptsBookColumns;
}

QVariant TReceiptsBookModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const receivables::ReceiptsBookEntry& e = rows_[size_t(index.row())].entry;
  const int column = index.column();
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Alignment(column));
  // The cell editor starts with the text setData can parse. A claim of zero is thus displayed as
  // "0" but edited as "0,00".
  if (role == Qt::EditRole && column == kColBrutto) return Money(e.Brutto);
  if (role == Qt::EditRole && column == kColMwStNF) return Money(e.MwStNachforderung);
  // Roles other than display end here. Colours come from the grid's row colour callback in Build.
  if (role != Qt::DisplayRole) return {};
  switch (column) {
    case kColNrE:
      return QString::number(e.lfdNrE);
    case kColNrA:
      return QString::number(e.lfdNrA);
    case kColEA:
      return e.EA;
    case kColDatum:
      return DateText(e.Datum);
    case kColBelegNr:
      return e.BelegNr;
    case kColProjektnr:
      return e.Projektnr;
    case kColKonto:
      return e.Konto;
    case kColName:
      return e.Name;
    case kColSuchbegriff:
      return e.Suchbegriff;
    case kColNetto:
      return Money(e.Netto);
    case kColMwst:
      return Money(e.Mwst);
    case kColMwStProz:
      return Money(e.MwStProz) + QStringLiteral(" %");
    case kColBrutto:
      return Money(e.Brutto);
    case kColSachkonto:
      return QString::number(e.Sachkonto);
    // A claim of nothing shows "0", which the grid draws grey.
    case kColMwStNF:
      return e.MwStNachforderung == 0 ? QStringLiteral("0") : Money(e.MwStNachforderung);
    case kColSachkontoNF:
      return QString::number(e.SachkontoMwStNF);
    case kColGesamtsumme:
      return Money(e.Gesamtsumme);
    case kColSkontoDatum:
      return DateText(e.SkontoDatum);
    case kColSkontoProz:
      return Money(e.SkontoProz);
    case kColSkontoWert:
      return Money(e.SkontoWert);
    case kColZielDatum:
      return DateText(e.ZielDatum);
    default:
      return {};
  }
}

bool TReceiptsBookModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Without a store callback nothing is editable; flags() applies the same column rule, and both
  // have to be changed together.
  if (role != Qt::EditRole || !index.isValid() || !edit_ ||
      (index.column() != kColBrutto && index.column() != kColMwStNF))
    return false;
  bool ok = false;
  // Expects German notation: "1.234,50" gives 1234.5. Text that is not a number is refused and the
  // row keeps its old amount.
  const double amount =
      QLocale(QLocale::German, QLocale::Germany).toDouble(value.toString().trimmed(), &ok);
  if (!ok) return false;
  Row& row = rows_[size_t(index.row())];
  // Works on a copy. The row in the model changes only after the callback has stored the entry, so
  // a failed write leaves the display as it was.
  receivables::ReceiptsBookEntry entry = row.entry;
  const GridEditColumn column =
      index.column() == kColBrutto ? GridEditColumn::Betrag : GridEditColumn::MwStNF;
  (column == GridEditColumn::Betrag ? entry.Brutto : entry.MwStNachforderung) = amount;
  if (!edit_(index.row(), entry, column)) return false;
  row.entry = entry;
  // Reports the whole row and not just the edited cell, since the callback receives the entry by
  // reference and can change other fields with it.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kReceiptsBookColumns - 1));
  return true;
}

QVariant TReceiptsBookModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kReceiptsBookColumns)
    return {};
  // These two captions depend on the direction of the book, so they live in the model and not in
  // the column table.
  if (section == kColKonto) return accountCaption_;
  if (section == kColName) return nameCaption_;
  return QString::fromUtf8(kColumns[section].caption);
}

// Accepts the two variable captions; for other sections it returns false and the fixed text stays.
bool TReceiptsBookModel::setHeaderData(int section, Qt::Orientation orientation,
                                       const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || role != Qt::EditRole) return false;
  if (section == kColKonto)
    accountCaption_ = value.toString();
  else if (section == kColName)
    nameCaption_ = value.toString();
  else
    return false;
  emit headerDataChanged(orientation, section, section);
  return true;
}

Qt::ItemFlags TReceiptsBookModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  // The cells become read-only as soon as the callback is empty, which is how ApplyReadOnly
  // switches off editing in the grid.
  if (edit_ && (index.column() == kColBrutto || index.column() == kColMwStNF))
    f |= Qt::ItemIsEditable;
  return f;
}

// ---- The window

TEinAusBuch_Form::TEinAusBuch_Form(TEinAusBuchServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), book_(std::make_unique<TBTRVTable>()) {
  setObjectName(QStringLiteral("EinAusBuch_Form"));
  setWindowTitle(kBlockedCaption);
  setMinimumSize(825, 520);
  // The order matters: BuildMenus fills the export menu made by Build, and the date pickers set
  // next already run ApplyView, which looks up buttons and actions by text and uses the result
  // without a null test.
  Build();
  BuildMenus();
  // Fires StartChanged and so ApplyView. Reload returns at once there, because the book is not
  // open yet.
  startPicker_->setDate(Today());
  endPicker_->setDate(Today());
  view_.from = view_.to = Today();
  layoutFile_ = QDir(FirmPath(9)).filePath(QString::fromLatin1(kLayoutFile));
  QString error;
  // Only kFailed is reported; other results of loading pass without a message.
  if (grid_->LoadLayout(layoutFile_, QString::fromLatin1(kLayoutSection), &error) ==
      GridLayoutLoad::kFailed)
    Messages().Show(MessageKind::Error, kCaption, error);
  // Needs the buttons, the actions and the model, so it comes after building them.
  ApplyReadOnly();
}

// closeEvent releases the lock as well; this call covers a window that is destroyed without having
// been closed.
TEinAusBuch_Form::~TEinAusBuch_Form() {
  lock_.Release();
  if (services_.Datev && services_.ForgetDatev) services_.ForgetDatev();
}

// A write the lock handler swallowed ends with EAbort: the user was told already.
void TEinAusBuch_Form::ShowFailure(const std::exception& e) const {
  // Both conditions are needed: an EAbort without a blocked book has not been explained to the
  // user and is still shown.
  if (dynamic_cast<const EAbort*>(&e) && blocked_) return;
  Messages().Show(MessageKind::Error, kCaption, QString::fromUtf8(e.what()));
}

// Needs services_.Controll to be set, unlike FirmPath, which returns an empty path without it.
MessageService& TEinAusBuch_Form::Messages() const {
  return services_.Controll->Messages();
}

// A supplied clock takes precedence over the system date, so the period calculations can run
// against a fixed day.
QDate TEinAusBuch_Form::Today() const {
  return services_.Today ? services_.Today() : QDate::currentDate();
}

QString TEinAusBuch_Form::FirmPath(int n) const {
  return services_.Controll ? services_.Controll->GetFirmPath(n) : QString();
}

// Without a rights callback the window is writable. The callback is asked on each call, so the
// functions that test it follow its current answer.
bool TEinAusBuch_Form::ReadOnly() const {
  return services_.ReadOnlyRights && services_.ReadOnlyRights();
}

// A supplied callback wins; otherwise the account is read from the firm parameters anew on each
// call.
int32_t TEinAusBuch_Form::VatClaimAccount() const {
  if (services_.VatClaimAccount) return services_.VatClaimAccount();
  TGetFir_Para firm(*services_.Controll);
  return firm.GetKtoMwstNach();
}

QDate TEinAusBuch_Form::StartDate() const {
  return startPicker_->date();
}

QDate TEinAusBuch_Form::EndDate() const {
  return endPicker_->date();
}

// Creates the widgets from top to bottom: grid, status panel, header, toolbar. The context menu
// handlers use popup_, which BuildMenus creates later; that works because they read the member
// when the user clicks.
void TEinAusBuch_Form::Build() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // In-grid edits are given to the model by ApplyReadOnly.
  model_ = new TReceiptsBookModel(this);
  grid_ = new TBandedGrid(this);
  grid_->setObjectName(QStringLiteral("REAGrid"));
  TGridColumnRules rules;
  for (const ColumnSpec& c : kColumns)
    rules.push_back({QString::fromLatin1(c.field), c.width, c.visible, c.customizable});
  grid_->SetModel(model_, rules);
  // The position of a band is used elsewhere: ApplyView sets the caption of band 0 and the
  // discount button shows or hides band 3. Inserting a band in between shifts these numbers.
  grid_->SetBands(
      {{QString(),
        {kColNrE, kColNrA, kColEA, kColDatum, kColBelegNr, kColProjektnr, kColKonto, kColName,
         kColSuchbegriff}},
       {QStringLiteral("Beträge"), {kColNetto, kColMwst, kColMwStProz, kColBrutto, kColSachkonto}},
       {QStringLiteral("MwSt.-Nachforderung"), {kColMwStNF, kColSachkontoNF}},
       {QStringLiteral("Skonto + Zahlungsziel"),
        {kColGesamtsumme, kColSkontoDatum, kColSkontoProz, kColSkontoWert, kColZielDatum}}});
  grid_->SetFooter([this](int column) { return model_->FooterText(column); });
  // The background follows the line as shown, so the striping stays regular after sorting or
  // grouping. The grey of an empty claim is decided from the displayed text of the source cell.
  grid_->Grouping()->SetRowColours([this](const QModelIndex& source, int shownRow, int role) {
    if (role == Qt::BackgroundRole) {
      const RowColour c = BookRowColour(model_->Outgoing(), shownRow);
      return QVariant(QColor(c.red, c.green, c.blue));
    }
    if (role == Qt::ForegroundRole && source.column() == kColMwStNF &&
        GreyVatClaimCell(source.data().toString()))
      return QVariant(QColor(Qt::gray));
    return QVariant();
  });
  QTreeView* view = grid_->View();
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  // F2 opens the editor; "Betrag" and "MwSt. NF" are edited in place by a click on the selection.
  view->setEditTriggers(QAbstractItemView::SelectedClicked);
  view->installEventFilter(this);
  connect(view, &QTreeView::customContextMenuRequested, this,
          [this, view](const QPoint& at) { popup_->popup(view->viewport()->mapToGlobal(at)); });
  connect(view, &QTreeView::doubleClicked, this, [this] { OpenEditor(false); });
  layout->addWidget(grid_, 1);

  statusPanel_ = new QFrame(this);
  statusPanel_->setObjectName(QStringLiteral("StatusPanel"));
  statusPanel_->setFrameShape(QFrame::StyledPanel);
  auto* status = new QHBoxLayout(statusPanel_);
  statusLabel_ = new QLabel(statusPanel_);
  progress_ = new QProgressBar(statusPanel_);
  // A range of 0 to 0 makes the bar a busy indicator without a percentage.
  progress_->setRange(0, 0);
  status->addWidget(statusLabel_, 1);
  status->addWidget(progress_, 1);
  statusPanel_->hide();
  layout->addWidget(statusPanel_);

  header_ = new QFrame(this);
  header_->setObjectName(QStringLiteral("HeaderPanel"));
  header_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->popup(header_->mapToGlobal(at)); });
  auto* head = new QHBoxLayout(header_);
  const auto picker = [this](const QString& name) {
    auto* p = new QDateEdit(header_);
    p->setObjectName(name);
    p->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    p->setCalendarPopup(true);
    p->setToolTip(QStringLiteral("Zeitraum (rechte Maustaste: Zeitraum-Menü)"));
    p->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(p, &QWidget::customContextMenuRequested, this,
            [this, p](const QPoint& at) { popup_->popup(p->mapToGlobal(at)); });
    return p;
  };
  startPicker_ = picker(QStringLiteral("DatumVon"));
  endPicker_ = picker(QStringLiteral("DatumBis"));
  // Connected once both pickers exist, because each handler reads both dates.
  connect(startPicker_, &QDateEdit::dateChanged, this, &TEinAusBuch_Form::StartChanged);
  connect(endPicker_, &QDateEdit::dateChanged, this, &TEinAusBuch_Form::EndChanged);
  head->addWidget(new QLabel(QStringLiteral("Zeitraum von"), header_));
  head->addWidget(startPicker_);
  head->addWidget(new QLabel(QStringLiteral("bis"), header_));
  head->addWidget(endPicker_);
  head->addSpacing(16);
  numberFrom_ = new QLineEdit(header_);
  numberFrom_->setObjectName(QStringLiteral("RechnrVon"));
  numberTo_ = new QLineEdit(header_);
  numberTo_->setObjectName(QStringLiteral("RechnrBis"));
  numberToggle_ = new QToolButton(header_);
  numberToggle_->setText(QStringLiteral("Rechnr."));
  numberToggle_->setCheckable(true);
  // Typing in a number field also passes through here while the toggle is off; the texts are then
  // kept in view_ with the filter switched off.
  const auto numbersChanged = [this] {
    SetNumberFilter(numberToggle_->isChecked(), numberFrom_->text(), numberTo_->text());
  };
  // textEdited reports typing but not setText, so the texts SetNumberFilter writes into the fields
  // do not call it again.
  connect(numberFrom_, &QLineEdit::textEdited, this, numbersChanged);
  connect(numberTo_, &QLineEdit::textEdited, this, numbersChanged);
  connect(numberToggle_, &QToolButton::toggled, this, numbersChanged);
  head->addWidget(new QLabel(QStringLiteral("von"), header_));
  head->addWidget(numberFrom_);
  head->addWidget(new QLabel(QStringLiteral("bis"), header_));
  head->addWidget(numberTo_);
  head->addWidget(numberToggle_);
  head->addStretch(1);
  incoming_ = new QToolButton(header_);
  incoming_->setText(QStringLiteral("Eingänge"));
  outgoing_ = new QToolButton(header_);
  outgoing_->setText(QStringLiteral("Ausgänge"));
  // The group is exclusive: checking one direction unchecks the other.
  auto* directions = new QButtonGroup(header_);
  for (QToolButton* b : {incoming_, outgoing_}) {
    b->setCheckable(true);
    directions->addButton(b);
    head->addWidget(b);
    buttons_.push_back(b);
  }
  incoming_->setChecked(true);
  // One signal is enough for both directions: choosing the incoming side unchecks this button and
  // delivers false.
  connect(outgoing_, &QToolButton::toggled, this, [this](bool on) { SetOutgoing(on); });
  layout->addWidget(header_);

  toolbar_ = new QFrame(this);
  toolbar_->setObjectName(QStringLiteral("Steuerung"));
  auto* tools = new QHBoxLayout(toolbar_);
  tools->addStretch(1);
  // Registers the button in buttons_ too, where Button() finds it by its text. Changing a text
  // here means changing it at the lookups as well.
  const auto button = [this, tools](const QString& text, auto slot) {
    auto* b = new QToolButton(toolbar_);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(b, &QToolButton::clicked, this, slot);
    tools->addWidget(b);
    buttons_.push_back(b);
    return b;
  };
  button(QStringLiteral("Be&enden"), [this] { close(); });
  // The empty slot is intended: with InstantPopup a click opens the menu.
  QToolButton* exportButton = button(QStringLiteral("E&xport"), [] {});
  exportMenu_ = new QMenu(exportButton);
  exportButton->setMenu(exportMenu_);
  exportButton->setPopupMode(QToolButton::InstantPopup);
  button(QStringLiteral("&Drucken"), [this] { PrintView(); });
  button(QStringLiteral("&Journal-Import"), [this] { ImportJournal(); });
  button(QStringLiteral("Jahr &löschen"), [this] { DeleteYear(); });
  discount_ = button(QStringLiteral("&Skontodaten anzeigen"), [] {});
  discount_->setCheckable(true);
  // Checked before the connection is made, so this initial state does not touch the band's
  // visibility.
  discount_->setChecked(true);
  connect(discount_, &QToolButton::toggled, this,
          [this](bool on) { grid_->SetBandVisible(3, on); });
  button(QStringLiteral("Neu (Einfg)"), [this] { OpenEditor(true); });
  button(QStringLiteral("Bearbeiten (Enter)"), [this] { OpenEditor(false); });
  layout->addWidget(toolbar_);
}

void TEinAusBuch_Form::BuildMenus() {
  // Enters each action in actions_, the list Action() searches.
  const auto add = [this](QMenu* menu, const QString& text, auto slot) {
    QAction* a = menu->addAction(text);
    connect(a, &QAction::triggered, this, slot);
    actions_.push_back(a);
    return a;
  };
  add(exportMenu_, QStringLiteral("Excel"), [this] { Export(ExportKind::Excel); });
  add(exportMenu_, QStringLiteral("HTML"), [this] { Export(ExportKind::Html); });
  add(exportMenu_, QStringLiteral("XML"), [this] { Export(ExportKind::Xml); });
  add(exportMenu_, QStringLiteral("Text"), [this] { Export(ExportKind::Text); });
  // The entry is enabled or disabled once, according to whether transfer settings came with the
  // services.
  add(exportMenu_, QStringLiteral("Datev"), [this] {
    HandOverToDatev();
  })->setEnabled(services_.Datev.has_value());

  popup_ = new QMenu(this);
  add(popup_, QStringLiteral("Neuen Datensatz anlegen"), [this] { OpenEditor(true); });
  QAction* edit =
      add(popup_, QStringLiteral("Datensatz bearbeiten"), [this] { OpenEditor(false); });
  popup_->setDefaultAction(edit);
  QMenu* functions = popup_->addMenu(QStringLiteral("Funktionen"));
  add(functions, QStringLiteral("Journal-Import"), [this] { ImportJournal(); });
  add(functions, QStringLiteral("Drucken"), [this] { PrintView(); });
  add(functions, QStringLiteral("Jahr löschen"), [this] { DeleteYear(); });
  add(functions, QStringLiteral("Suchbegriffe aktualisieren"), [this] { UpdateSearchKeys(); });
  QMenu* look = popup_->addMenu(QStringLiteral("Ansicht"));
  add(look, QStringLiteral("Spalteneditor"), [this] { grid_->ToggleColumnEditor(); });
  add(look, QStringLiteral("Tabellendarstellung laden"), [this] { LoadLayoutClick(); });
  add(look, QStringLiteral("Tabellendarstellung speichern"), [this] { SaveLayoutClick(); });
  popup_->addSeparator();
  for (const PeriodItem& p : kPeriods) {
    if (p.code == kPeriodCurrentMonth) popup_->addSeparator();
    // The code is copied into the handler, which outlives the loop.
    QAction* a = add(popup_, QString::fromUtf8(p.text), [this, code = p.code] { SetPeriod(code); });
    a->setShortcut(QKeySequence(p.key));
    a->setShortcutContext(Qt::WindowShortcut);
    // An action that sits only in a context menu does not react to its shortcut while the menu is
    // closed; adding it to the window makes the keys work.
    addAction(a);
  }
  const bool print = services_.Output != nullptr;
  Action(QStringLiteral("Drucken"))->setEnabled(print);
  Button(QStringLiteral("&Drucken"))->setEnabled(print);
}

// Returns the first action with this text, or null. The callers in this window use the result
// directly, so the texts they pass must match those in BuildMenus.
QAction* TEinAusBuch_Form::Action(const QString& text) const {
  for (QAction* a : actions_)
    if (Plain(a->text()) == Plain(text)) return a;
  return nullptr;
}

// Finds the toolbar and direction buttons. The number toggle is not registered and cannot be found
// this way.
QToolButton* TEinAusBuch_Form::Button(const QString& text) const {
  for (QToolButton* b : buttons_)
    if (Plain(b->text()) == Plain(text)) return b;
  return nullptr;
}

// Separates two cases: missing rights hide the buttons that change the book, while a missing
// editor service only disables creating and editing. Editing amounts in the grid depends on the
// rights alone.
void TEinAusBuch_Form::ApplyReadOnly() {
  const bool readOnly = ReadOnly();
  const bool editor = bool(services_.EditEntry) && !readOnly;
  for (const char* text : {"Jahr &löschen", "&Journal-Import", "Neu (Einfg)", "Bearbeiten (Enter)"})
    Button(QString::fromUtf8(text))->setVisible(!readOnly);
  for (const char* text : {"Jahr löschen", "Journal-Import"})
    Action(QString::fromUtf8(text))->setVisible(!readOnly);
  Action(QStringLiteral("Neuen Datensatz anlegen"))->setEnabled(editor);
  Action(QStringLiteral("Datensatz bearbeiten"))->setEnabled(editor);
  Button(QStringLiteral("Neu (Einfg)"))->setEnabled(editor);
  Button(QStringLiteral("Bearbeiten (Enter)"))->setEnabled(editor);
  // An empty callback makes the model's cells read-only; the other one routes in-grid edits to
  // StoreGridEdit.
  model_->SetEditEntry(
      readOnly ? TReceiptsBookModel::EditEntry()
               : [this](int row, receivables::ReceiptsBookEntry& entry, GridEditColumn column) {
                   return StoreGridEdit(row, entry, column);
                 });
}

// ---- Opening and closing

void TEinAusBuch_Form::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window can be shown several times, for instance after being hidden; the book is opened at
  // the first show only.
  if (opened_) return;
  opened_ = true;
  // After the window is on the screen, so that the status panel shows what the steps do.
  QTimer::singleShot(0, this, [this] { Open(); });
}

bool TEinAusBuch_Form::Open() {
  // Set here as well, so that calling Open directly before the window is shown does not lead to a
  // second opening.
  opened_ = true;
  SetBusy(true, QStringLiteral("Initialisiere Datenbank..."));
  try {
    // Any result but Ready ends the opening without a message from here; the failed_ branch
    // further down closes the window.
    if (receivables::OpenReceiptsBook(*book_, services_.OpenBook, Messages()) !=
        receivables::BookOpening::Ready) {
      failed_ = true;
    } else {
      // Selected before the counters read the table and before the first view is loaded.
      book_->SetIndexName(receivables::kReaKeyDate);
      // A record another workstation holds: told once, the window closes when next activated.
      book_->OnStatusError = [this](TBTRVTable*, int16_t status, bool& raise) {
        // Other status codes leave raise untouched and take their normal course. For a locked
        // record the message appears once, however many accesses fail after it.
        if (status != kStatusRecordLocked) return;
        raise = false;
        if (!blocked_) Messages().Show(MessageKind::Information, kCaption, ReceiptsBookInUseText());
        blocked_ = true;
      };
      SetBusy(true, QStringLiteral("Bereichsgrenzen ermitteln..."));
      // The editor, the journal import and the deletion of a year all receive these same counters.
      counters_.Build(*book_);
      const TReceiptsBookLock::Result lock = lock_.Take(*services_.Controll, Messages());
      if (lock != TReceiptsBookLock::Result::Taken) {
        failed_ = true;
        // Only a lock held elsewhere sets blocked_; other failures close the window through
        // failed_ alone.
        blocked_ = lock == TReceiptsBookLock::Result::HeldElsewhere;
        setWindowTitle(kBlockedCaption);
      }
    }
    // The first loading of the grid. Reload catches reading errors itself, so they do not count as
    // a failed opening.
    if (!failed_) SetPeriod(kPeriodCurrentYear);
  } catch (const std::exception& e) {
    Messages().Show(MessageKind::Error, kCaption,
                    QStringLiteral("Es ist ein Fehler aufgetreten, das Rechnungsbuch ist nicht "
                                   "verfügbar.\n") +
                        QString::fromUtf8(e.what()));
    failed_ = true;
  }
  // Placed after the try block, so the wait cursor and the disabled panels are undone on success
  // and on failure.
  SetBusy(false);
  if (failed_) {
    // Queued and not called directly, so that Open returns its false to the caller before the
    // window closes.
    QTimer::singleShot(0, this, &QWidget::close);
    return false;
  }
  // Reached only with the book open and the lock taken.
  if (services_.ConvertJournal && services_.Controll)
    receivables::ConvertJournalOnce(services_.Controll->Firm().FirmNo, services_.ConvertJournal,
                                    Messages());
  return true;
}

void TEinAusBuch_Form::closeEvent(QCloseEvent* event) {
  lock_.Release();
  // After this the Active tests in Reload, OpenEditor and the functions that change the book make
  // them return without touching the table.
  if (book_->Active()) book_->Close();
  QWidget::closeEvent(event);
}

void TEinAusBuch_Form::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The close is queued, so the window is not closed in the middle of handling its own activation
  // event.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && blocked_)
    QTimer::singleShot(0, this, &QWidget::close);
}

bool TEinAusBuch_Form::eventFilter(QObject* watched, QEvent* event) {
  // While a cell is edited its editor has the keys, not the view.
  if (watched == grid_->View() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) {
      OpenEditor(false);
      // Returning true consumes the key, so the tree view does not act on it as well.
      return true;
    }
    if (key == Qt::Key_Insert) {
      OpenEditor(true);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Can be called repeatedly with true to change the caption. The override cursor is a stack, so it
// is pushed only on the change to busy and popped only on the change back: Open calls true, true,
// false, which gives one push and one pop.
void TEinAusBuch_Form::SetBusy(bool on, const QString& caption) {
  const bool was = busy_;
  busy_ = on;
  statusLabel_->setText(caption);
  statusPanel_->setVisible(on);
  for (QWidget* w : {static_cast<QWidget*>(grid_), header_, toolbar_}) w->setEnabled(!on);
  if (on && !was) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!on && was) QApplication::restoreOverrideCursor();
}

// ---- Period and view

void TEinAusBuch_Form::SetPeriod(int code) {
  const DateRange range = PeriodRange(code, StartDate(), Today());
  // A code without a valid range leaves pickers and view as they are.
  if (!range.from.isValid()) return;
  ShowRange(range.from, range.to);
}

void TEinAusBuch_Form::StartChanged() {
  // The date the user picked is kept; only the other end is adapted, and both are then shown in
  // one step. EndChanged does the same in reverse.
  ShowRange(StartDate(), EndAfterStartChange(StartDate(), EndDate()));
}

void TEinAusBuch_Form::EndChanged() {
  ShowRange(StartAfterEndChange(StartDate(), EndDate()), EndDate());
}

// The pickers show the range without telling each other; the date filter is on.
void TEinAusBuch_Form::ShowRange(const QDate& from, const QDate& to) {
  {
    // Without the blockers the first setDate would run StartChanged with the old end date, which
    // reloads the grid for a range nobody asked for. The inner braces end the blocking before the
    // view is applied.
    const QSignalBlocker a(startPicker_);
    const QSignalBlocker b(endPicker_);
    startPicker_->setDate(from);
    endPicker_->setDate(to);
  }
  view_.from = from;
  view_.to = to;
  view_.dateFilter = true;
  ApplyView();
}

void TEinAusBuch_Form::SetStartDate(const QDate& date) {
  // Goes through the picker's signal and so takes the same path as a choice by the user. Setting
  // the date already shown changes nothing.
  startPicker_->setDate(date);
}

void TEinAusBuch_Form::SetEndDate(const QDate& date) {
  endPicker_->setDate(date);
}

void TEinAusBuch_Form::SetOutgoing(bool outgoing) {
  // The button leads and view_ follows. SetOutgoing(true) from code finds the button unchecked,
  // checks it and returns; its toggle calls in again with matching states, and that second call
  // changes the view.
  if (outgoing_->isChecked() != outgoing) {
    (outgoing ? outgoing_ : incoming_)->setChecked(true);
    return;  // the button's toggle comes back here
  }
  // The same direction is not loaded twice, except when the grid is empty.
  if (view_.outgoing == outgoing && model_->rowCount() > 0) return;
  view_.outgoing = outgoing;
  remembered_ = -1;
  ApplyView();
}

void TEinAusBuch_Form::SetNumberFilter(bool on, const QString& from, const QString& to) {
  view_.numberFilter = on;
  view_.numberFrom = from;
  view_.numberTo = to;
  if (numberToggle_->isChecked() != on) {
    // Keeps the toggle from calling numbersChanged, which would apply the view a second time.
    const QSignalBlocker b(numberToggle_);
    numberToggle_->setChecked(on);
  }
  // Writing only a different text keeps the cursor in place while the user types in the field.
  if (numberFrom_->text() != from) numberFrom_->setText(from);
  if (numberTo_->text() != to) numberTo_->setText(to);
  ApplyView();
}

void TEinAusBuch_Form::SetGridFilter(const std::string& condition) {
  view_.gridFilter = condition;
  ApplyView();
}

void TEinAusBuch_Form::ApplyView() {
  // Kept as a member because the HTML and XML exports use the caption as their title.
  texts_ = ViewTexts(view_);
  wholeYear_ = texts_.wholeYear;
  grid_->SetBandCaption(0, texts_.band);
  // A blocked window keeps its title until it closes.
  if (!blocked_) setWindowTitle(texts_.caption);
  model_->setHeaderData(kColKonto, Qt::Horizontal, texts_.accountColumn);
  model_->setHeaderData(kColName, Qt::Horizontal, texts_.nameColumn);
  // Shows the running number of the current direction and hides the other.
  grid_->SetColumnHidden(kColNrA, !view_.outgoing);
  grid_->SetColumnHidden(kColNrE, view_.outgoing);
  // The journal import exists for outgoing receipts only, and ImportJournal tests the same
  // conditions again.
  const bool import = view_.outgoing && !ReadOnly();
  Button(QStringLiteral("&Journal-Import"))->setEnabled(import);
  Action(QStringLiteral("Journal-Import"))->setEnabled(import);
  // A year can be deleted only while the view spans a whole one, because DeleteYear takes the year
  // from the start date.
  Button(QStringLiteral("Jahr &löschen"))->setEnabled(wholeYear_);
  Action(QStringLiteral("Jahr löschen"))->setEnabled(wholeYear_);
  Reload();
}

void TEinAusBuch_Form::SaveGridPosition() {
  const int row = grid_->CurrentSourceRow();
  // With no current row the number saved earlier is kept. A filter that matches nothing therefore
  // does not lose the position: once it is removed, the grid returns to the former entry.
  if (row >= 0 && row < int(model_->Rows().size()))
    remembered_ = model_->Rows()[size_t(row)].entry.RunningNumber();
}

// Looks for the entry by its running number, since its row can differ after a reload. If it is no
// longer in the view the first row becomes current; an empty grid gets none.
void TEinAusBuch_Form::RestoreGridPosition() {
  const std::vector<TReceiptsBookModel::Row>& rows = model_->Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].entry.RunningNumber() != remembered_) continue;
    const QModelIndex at = grid_->ViewIndexOfRow(int(i));
    grid_->View()->setCurrentIndex(at);
    grid_->View()->scrollTo(at);
    return;
  }
  if (!rows.empty()) grid_->View()->setCurrentIndex(grid_->ViewIndexOfRow(0));
}

void TEinAusBuch_Form::Reload() {
  // The pickers and filters can call this before the book is open.
  if (!book_->Active()) return;
  // Has to come before SetRows, whose model reset drops the current row.
  SaveGridPosition();
  std::vector<TReceiptsBookModel::Row> rows;
  try {
    ApplyBookFilter(*book_, view_);
    // The bookmark stored with each row is what StoreGridEdit and OpenEditor use to find the
    // record again.
    for (book_->First(); !book_->Eof(); book_->Next())
      rows.push_back({receivables::ReceiptsBookEntryFromTable(*book_), book_->GetBookmark()});
  } catch (const std::exception& e) {
    // After an error the rows read so far are still shown.
    ShowFailure(e);
  }
  model_->SetRows(std::move(rows), view_.outgoing);
  grid_->ExpandGroups();
  RestoreGridPosition();
}

// ---- Editing

bool TEinAusBuch_Form::StoreGridEdit(int row, receivables::ReceiptsBookEntry& entry,
                                     GridEditColumn column) {
  // Returning false makes the model keep the old values.
  if (ReadOnly() || row < 0 || row >= int(model_->Rows().size())) return false;
  try {
    // Reload leaves the table at its end, so it has to be moved to the edited record before Edit.
    book_->GotoBookmark(model_->Rows()[size_t(row)].mark);
    // Runs before the record is written, so the table and the model's row receive the same
    // completed entry.
    ApplyGridEdit(entry, column, VatClaimAccount());
    book_->Edit();
    receivables::ReceiptsBookEntryToTable(entry, *book_);
    book_->Post();
    return true;
  } catch (const std::exception& e) {
    // Ends the edit that could not be posted, before the message appears.
    book_->Cancel();
    ShowFailure(e);
    return false;
  }
}

void TEinAusBuch_Form::OpenEditor(bool isNew) {
  // Keys, double click, buttons and menu entries all lead here, so the conditions are tested here
  // and not only through disabled buttons.
  if (busy_ || ReadOnly() || !services_.EditEntry || !book_->Active()) return;
  if (!isNew) {
    const int row = grid_->CurrentSourceRow();
    if (row < 0) return;
    // The editor works on the table itself, which therefore has to stand on the chosen record
    // first.
    book_->GotoBookmark(model_->Rows()[size_t(row)].mark);
  }
  try {
    if (services_.EditEntry(this, *book_, isNew, view_.outgoing, StartDate(), counters_)) {
      // Read before ApplyView, since reloading runs through the table and moves it off the record
      // just stored.
      const int32_t stored = receivables::ReceiptsBookEntryFromTable(*book_).RunningNumber();
      ApplyView();
      // Set after ApplyView, because the reload inside it saves the old current row over
      // remembered_. The second restore then moves to the stored entry.
      remembered_ = stored;
      RestoreGridPosition();
      return;
    }
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
  // Cancelling or an error reloads as well and returns to the row that was current before.
  ApplyView();
}

// ---- Functions

void TEinAusBuch_Form::ImportJournal() {
  if (busy_ || !view_.outgoing || ReadOnly() || !book_->Active()) return;
  if (!AskJournalImport(Messages())) return;
  SetBusy(true, QStringLiteral("Journal wird vorüberprüft..."));
  delete hint_;
  ReceiptsBookStatus status;
  // The callbacks show the progress of the import in the status panel and the status tip.
  status.caption = [this](const QString& text) { statusLabel_->setText(text); };
  status.hint = [this](const QString& text) { setStatusTip(text); };
  TReceiptsBookTakeOver takeOver(*services_.Controll, *book_, counters_, Messages(),
                                 VatClaimAccount(), status);
  const TReceiptsBookTakeOver::Outcome outcome = takeOver.Run();
  SetBusy(false);
  if (outcome == TReceiptsBookTakeOver::Outcome::CheckFailed) {
    // The protocol is opened after the busy state has ended. show() does not wait, so the grid is
    // reloaded while the protocol stays open.
    hint_ = new TInfo(this);
    hint_->InfoBox->setPlainText(takeOver.Protocol());
    hint_->show();
  }
  setStatusTip(IdleReceiptsBookHint());
  ApplyView();
}

void TEinAusBuch_Form::DeleteYear() {
  if (busy_ || !wholeYear_ || ReadOnly() || !book_->Active()) return;
  // wholeYear_ makes this unambiguous: a view from 01.01.2024 to 31.12.2024 gives 2024.
  const int year = StartDate().year();
  if (!ConfirmYearDeletion(view_.outgoing, year, Messages())) return;
  try {
    // The namespace is needed: the bare name would find this member function and not the free one.
    cash::DeleteYear(*book_, view_.outgoing, year, counters_, Messages());
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
  // Runs after a failure too, so the grid shows what the table holds now.
  ApplyView();
}

void TEinAusBuch_Form::UpdateSearchKeys() {
  if (busy_ || ReadOnly() || !book_->Active()) return;
  if (!ConfirmSearchKeyUpdate(Messages())) return;
  try {
    // The keys are taken for the direction currently shown.
    cash::UpdateSearchKeys(*book_, AddressKeys(*services_.Controll, view_.outgoing), Messages());
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
  ApplyView();
}

void TEinAusBuch_Form::HandOverToDatev() {
  if (busy_ || !services_.Datev || !book_->Active()) return;
  SetBusy(true, QStringLiteral("Rechnungsbuch / Datev-Übergabe"));
  ReceiptsBookStatus status;
  status.hint = [this](const QString& text) { setStatusTip(text); };
  try {
    // Takes the period from the pickers. Errors are caught here, so the busy state below is ended
    // in either case.
    cash::HandOverToDatev(*book_, StartDate(), EndDate(), *services_.Datev, Messages(), status);
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
  SetBusy(false);
  setStatusTip(IdleReceiptsBookHint());
  ApplyView();
}

QByteArray TEinAusBuch_Form::ExportBytes(ExportKind kind) const {
  masterdata::ExportTable table;
  // Exports what the grid displays: the visible columns and rows, not the whole table.
  grid_->VisibleTable(table.Headers, table.Rows);
  switch (kind) {
    case ExportKind::Excel:
      return masterdata::Biff4Export(table);
    case ExportKind::Html:
      return masterdata::HtmlExport(table, texts_.caption);
    case ExportKind::Xml:
      return masterdata::XmlExport(table, texts_.caption);
    case ExportKind::Text:
      break;
  }
  return masterdata::QuotedTextExport(table);
}

void TEinAusBuch_Form::Export(ExportKind kind) {
  if (busy_) return;
  const ExportSpec spec = SpecOf(kind);
  const QString title = QString::fromUtf8(spec.title);
  const QString filter = QString::fromUtf8(spec.filter);
  const QString suffix = QString::fromLatin1(spec.suffix);
  const QString folder = FirmPath(5);
  // A supplied chooser replaces the Qt dialog. In both cases an empty name means the user
  // cancelled.
  const QString file = services_.ChooseSaveFile
                           ? services_.ChooseSaveFile(this, title, folder, filter, suffix)
                           : QFileDialog::getSaveFileName(this, title, folder, filter);
  if (file.isEmpty()) return;
  if (!masterdata::WriteExportFile(file, ExportBytes(kind))) {
    Messages().Show(MessageKind::Error, kCaption,
                    QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(file));
    return;
  }
  // Asked only once the file has been written. Any answer but No opens it.
  if (Messages().Ask(MessageKind::Question, kCaption,
                     QStringLiteral("Datei exportiert. Soll diese jetzt geöffnet werden?\n") + file,
                     MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::No)
    return;
  if (services_.OpenFile)
    services_.OpenFile(file);
  else
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

// The time of printing is a parameter, so the same view and time give the same report.
print::TReportPages TEinAusBuch_Form::PrintPages(const QDateTime& printed) const {
  const TGroupingModel& shown = *grid_->Grouping();
  print::TGridPrintSource source;
  QHeaderView* header = grid_->View()->header();
  // Takes the visible columns with their current widths on screen, so the report follows the
  // user's layout.
  for (int c : grid_->VisibleColumns())
    source.columns.push_back({c, header->sectionSize(c),
                              model_->headerData(c, Qt::Horizontal).toString(), Alignment(c)});
  source.lines = grid_->Lines();
  source.isGroup = [&shown](const QModelIndex& line) { return shown.IsGroup(line); };
  source.groupText = [](const QModelIndex& line) { return line.data().toString(); };
  // Reads through the grouping model, so the printed text is the one shown in the grid, in the
  // same order and grouping.
  source.cell = [&shown](const QModelIndex& line, int column) {
    return shown.sibling(line.row(), column, line).data().toString();
  };
  source.footer = [this](int column) { return model_->FooterText(column); };
  print::GridReportOptions options;
  options.title = view_.outgoing ? QStringLiteral("Rechnungs-Ausgangsbuch")
                                 : QStringLiteral("Rechnungs-Eingangsbuch");
  options.headerLeft = QStringLiteral("Rechnungsein-/Ausgangsbuch");
  options.printed = printed;
  return print::BuildGridReport(source, options);
}

void TEinAusBuch_Form::PrintView() {
  // Without an output service there is nothing to preview on; BuildMenus disables both print
  // commands in that case.
  if (busy_ || !services_.Output) return;
  services_.Output->Preview(PrintPages(QDateTime::currentDateTime()), print::TPreviewOptions{});
}

void TEinAusBuch_Form::LoadLayoutClick() {
  const QString title = QStringLiteral("Tabellendarstellung laden");
  const QString filter = QStringLiteral("Tabellenansicht (*.WRT)");
  const QString file = services_.ChooseOpenFile
                           ? services_.ChooseOpenFile(this, title, FirmPath(9), filter)
                           : QFileDialog::getOpenFileName(this, title, FirmPath(9), filter);
  if (file.isEmpty()) return;
  QString error;
  if (grid_->LoadLayout(file, QString::fromLatin1(kLayoutSection), &error) ==
      GridLayoutLoad::kFailed) {
    Messages().Show(MessageKind::Error, kCaption, error);
    return;
  }
  // Changed only after a successful load, so a failed one keeps the former file name.
  layoutFile_ = file;
}

void TEinAusBuch_Form::SaveLayoutClick() {
  const QString title = QStringLiteral("Tabellendarstellung speichern");
  const QString filter = QStringLiteral("Tabellenansicht (*.WRT)");
  const QString file = services_.ChooseSaveFile
                           ? services_.ChooseSaveFile(this, title, FirmPath(9), filter,
                                                      QString::fromLatin1(kGridLayoutExtension))
                           : QFileDialog::getSaveFileName(this, title, FirmPath(9), filter);
  if (file.isEmpty()) return;
  QString error;
  // As with loading, an error is shown and layoutFile_ stays on the former file.
  if (!grid_->SaveLayout(file, QString::fromLatin1(kLayoutSection), &error)) {
    Messages().Show(MessageKind::Error, kCaption, error);
    return;
  }
  layoutFile_ = file;
}

}  // namespace cash
