/*
 * Shows the invoices of one project in an editable grid, keeps the order values and the sums in
 * step with them, and saves them row by row. ShowProject loads the rows into TInvoicePartsModel; a
 * typed cell runs through setData and OnEdited to Edited, which recalculates the row, and Post
 * writes it. One row at a time can be in edit: dirty_, editRow_, newPartPending_ and original_
 * describe it together. Navigation, search, payments, printing and closing call Post first and
 * stop when it fails. Paid sums come back from the modal TZahlliste, and PaymentsChanged puts them
 * into the current row and posts it.
 */
#include "receivables/forms/Zahlungen.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

#include "Controll.h"
#include "ControllKeys.h"
#include "GridColumnBox.h"
#include "IniFile.h"
#include "MessageService.h"
#include "RecordNavigator.h"
#include "VAccessText.h"
#include "receivables/core/InvoiceParts.h"
#include "receivables/core/PaymentArithmetic.h"
#include "receivables/forms/Zahlliste.h"

using receivables::TInvoicePart;
using receivables::TInvoicePartsModel;
using receivables::TPaymentsWindowStore;

namespace {

const QString kMessageCaption = QStringLiteral("Werkora");
const QString kGridHint =
    QStringLiteral("Doppelklick/F2 = Zahlungsfenster öffnen; STRG+Entf= Rechnung/Zahlung löschen!");
const QString kNotReleasedMessage = QStringLiteral("Auftrag nicht freigegeben.");
const QString kDeleteQuestion = QStringLiteral("Datensatz löschen?");
const QString kPaymentsHint =
    QStringLiteral("Zahlungen bearbeiten!|Zahlungen eingeben oder ändern!");

QString Money(double value) {
  return QString::fromStdString(vaccess_text::FormatFloat(",0.00;-,0.00", value));
}

// A picture of digit places ("#######.##"): as many decimals as it has places after the point,
// no thousands separator.
QString Masked(const char* mask, double value) {
  // The places are counted after the mask's point, whatever the output's decimal sign: "##.##"
  // gives two, so 7.5 becomes "7,50". A mask without a point gives whole numbers. The places
  // before the point are not used.
  const char* point = std::strchr(mask, '.');
  const int decimals = point ? int(std::strlen(point + 1)) : 0;
  double rounded = TControllKeys::Round2(value);
  // Rounding -0.004 leaves a negative zero, which compares equal to 0; assigning 0 drops the sign.
  if (rounded == 0) rounded = 0;  // no "-0,00"
  QLocale locale(QLocale::German);
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(rounded, 'f', decimals);
}

void Show(MessageKind kind, const QString& text) {
  CurrentMessageService().Show(kind, kMessageCaption, text);
}

// A money cell's typed text; the German comma and the thousands dots as shown.
std::optional<double> MoneyOf(const QVariant& value) {
  // A number from an editor passes as it is. Sent through the text path below, its decimal point
  // would be taken for a thousands dot.
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int)
    return value.toDouble();
  QString text = value.toString().trimmed();
  if (text.isEmpty()) return 0.0;
  // The dots must go before the comma becomes a point, or the decimal point would be removed too:
  // "1.234,56" becomes "1234,56", then "1234.56". Text that is still no number gives nullopt, and
  // setData then leaves the cell as it was.
  text.remove(u'.').replace(u',', u'.');
  bool ok = false;
  const double d = text.toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

// The grid, telling whether a cell editor is open.
class PartsGrid : public QTableView {
 public:
  using QTableView::QTableView;
  // state() is protected in the Qt class, hence this subclass. eventFilter casts grid_ to it,
  // which holds because BuildGrid creates the grid as a PartsGrid.
  bool Editing() const { return state() == EditingState; }
};

// Translates a grid column into the column names of the invoice arithmetic. Columns without a
// case, such as date, invoice number and Sicherh., arrive there as kOther.
receivables::TInvoicePartColumn ArithmeticColumn(int column) {
  using C = receivables::TInvoicePartColumn;
  switch (column) {
    case TInvoicePartsModel::kArt:
      return C::kKindLetter;
    case TInvoicePartsModel::kNetto:
      return C::kNet;
    case TInvoicePartsModel::kProz:
      return C::kVatPercentage;
    case TInvoicePartsModel::kBrutto:
      return C::kGross;
    default:
      return C::kOther;
  }
}

}  // namespace

namespace receivables {

TInvoicePartsModel::TInvoicePartsModel(QObject* parent) : QAbstractTableModel(parent) {}

// The reset makes the view forget its current cell and selection. Whoever calls this and wants a
// row current calls SetCurrentRow afterwards, as Cancel, Insert and DeleteCurrent do.
void TInvoicePartsModel::SetRows(std::vector<TInvoicePart> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

// Redraws the whole row, because recalculating one cell can change its neighbours. Code that
// writes into a row through Rows() has to call this, or the grid keeps the old figures. A row out
// of range is ignored.
void TInvoicePartsModel::RowChanged(int row) {
  if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

// A cell has no children: a valid parent gets 0 here and in columnCount, as Qt expects of a table.
int TInvoicePartsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int TInvoicePartsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant TInvoicePartsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TInvoicePart& r = rows_[size_t(index.row())];
  const auto date = [](const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
  };
  // An editor gets the plain number, the display the formatted text. Dates go out as text in both
  // roles, in the form setData reads back.
  const auto amount = [role](double v) -> QVariant {
    return role == Qt::EditRole ? QVariant(v) : QVariant(Money(v));
  };
  // The range relies on the order of the columns: Netto to Skonto stand side by side, so the
  // columns between them are right-aligned as well.
  if (role == Qt::TextAlignmentRole)
    return index.column() >= kNetto && index.column() <= kSkonto
               ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
               : QVariant();
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  switch (index.column()) {
    case kArt:
      return r.R_Art;
    case kNr:
      return r.LosNrI;
    case kDatum:
      return date(r.ReDatum);
    case kRechnNr:
      return r.RechnNr;
    case kNetto:
      return amount(r.NettoBetrag);
    case kMwSt:
      return amount(r.MwStBetrag);
    case kProz:
      return amount(r.MwStPro);
    case kBrutto:
      return amount(r.TeilBetrag);
    case kSich:
      return amount(r.SichWert);
    case kGezahlt:
      return amount(r.ZahlBetrag);
    case kSkonto:
      return amount(r.SkontoBtr);
    case kRowId:
      return index.row() + 1;
    case kZahlDatum:
      return date(r.Zahldatum);
    case kSkontoProz:
      return amount(r.SkontoPrz);
    default:
      return {};
  }
}

QVariant TInvoicePartsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // Indexed by the column number, so the order here must follow the column constants of the model.
  static const char* const kHeads[kColumns] = {"Art",    "Nr.", "Datum",     "Rechn.Nr.", "Netto",
                                               "MwSt",   "%",   "Brutto",    "Sicherh.",  "gezahlt",
                                               "Skonto", "ID",  "Zahldatum", "Skonto %"};
  return section >= 0 && section < kColumns ? QString::fromUtf8(kHeads[section]) : QVariant();
}

// Decides which cells can be typed into; setData asks it again, and the double click in BuildGrid
// opens the payments where it says no. Nr., MwSt, gezahlt and Skonto therefore cannot be typed
// over.
Qt::ItemFlags TInvoicePartsModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (readOnly_) return f;
  switch (index.column()) {
    case kArt:
    case kDatum:
    case kRechnNr:
    case kNetto:
    case kProz:
    case kBrutto:
    case kSich:
      return f | Qt::ItemIsEditable;
    default:
      return f;
  }
}

// Takes a typed cell into the row and tells OnEdited. Text that cannot be read returns false
// before anything is written, so the old value stays.
bool TInvoicePartsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
    return false;
  TInvoicePart& r = rows_[size_t(index.row())];
  // The copy serves twice: to notice that nothing changed, and as the state OnEdited hands on for
  // undoing the edit.
  const TInvoicePart before = r;
  const int column = index.column();
  if (column == kArt) {
    r.R_Art = value.toString().left(1);
  } else if (column == kRechnNr) {
    r.RechnNr = value.toString().trimmed().left(10);
  } else if (column == kDatum) {
    const QString text = value.toString().trimmed();
    QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    // The second pattern accepts day and month without a leading zero. Empty text passes the check
    // below with an invalid date, which clears the cell.
    if (!d.isValid()) d = QDate::fromString(text, QStringLiteral("d.M.yyyy"));
    if (!text.isEmpty() && !d.isValid()) return false;
    r.ReDatum = d;
  } else {
    const std::optional<double> amount = MoneyOf(value);
    if (!amount) return false;
    // The last choice is safe only because flags lets no other column through: with Art, Rechn.Nr.
    // and Datum handled above, Netto, %, Brutto and Sicherh. remain. A further editable column
    // needs its own branch, or its amount would land in SichWert.
    double* target = column == kNetto    ? &r.NettoBetrag
                     : column == kProz   ? &r.MwStPro
                     : column == kBrutto ? &r.TeilBetrag
                                         : &r.SichWert;
    *target = *amount;
  }
  // Entering a cell and leaving it unchanged counts as accepted but does not put the row into
  // edit, so nothing is written for it later.
  if (r == before) return true;
  RowChanged(index.row());
  if (OnEdited) OnEdited(index.row(), column, before);
  return true;
}

}  // namespace receivables

// ---------------------------------------------------------------- the window

TZahlungen::TZahlungen(TZahlungenServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("Zahlungen"));
  setWindowTitle(kCaption);
  setMinimumSize(kMinWidth, kMinHeight);
  // Without a Controll there is no store; store_ stays null, and the methods that read a project
  // check for it.
  if (services_.Controll) store_ = std::make_unique<TPaymentsWindowStore>(*services_.Controll);

  auto* layout = new QVBoxLayout(this);
  auto* head = new QGridLayout;
  BuildHead(head);
  layout->addLayout(head);
  BuildGrid(layout);

  auto* buttons = new QHBoxLayout;
  suchen_ = new QPushButton(QStringLiteral("&Suchen"), this);
  suchen_->setObjectName(QStringLiteral("SBSuchen"));
  suchen_->setToolTip(kPaymentsHint);
  drucken_ = new QPushButton(QStringLiteral("&Drucken"), this);
  drucken_->setObjectName(QStringLiteral("SBDrucken"));
  drucken_->setToolTip(QStringLiteral("Zahlungsübersicht drucken!"));
  zahlungen_ = new QPushButton(QStringLiteral("&Zahlungen"), this);
  zahlungen_->setObjectName(QStringLiteral("SBZahlungen"));
  zahlungen_->setToolTip(kPaymentsHint);
  beenden_ = new QPushButton(QStringLiteral("Beenden"), this);
  beenden_->setObjectName(QStringLiteral("SBBeenden"));
  beenden_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  for (QPushButton* b : {suchen_, drucken_, zahlungen_}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(beenden_);
  layout->addLayout(buttons);

  connect(suchen_, &QPushButton::clicked, this, &TZahlungen::SuchenClick);
  connect(drucken_, &QPushButton::clicked, this, &TZahlungen::DruckenClick);
  connect(zahlungen_, &QPushButton::clicked, this, &TZahlungen::OpenPaymentList);
  connect(beenden_, &QPushButton::clicked, this, &TZahlungen::BeendenClick);

  // A failed open leaves the window usable but empty: storeOpen_ stays false, and ShowProject and
  // FormActivate stop on it before reading.
  if (store_ && !(storeOpen_ = store_->Open()))
    Show(MessageKind::Error, QStringLiteral("Die Zahlungsdateien konnten nicht geöffnet werden."));
  // Has to come last, because it reaches into the model, the grid, the navigator and the buttons
  // built above.
  EnableEditing(false);
}

// The grid is a child and is destroyed by the QWidget base only after this body has run and the
// members are gone. Taking the filters off first keeps its last events from being sent here.
TZahlungen::~TZahlungen() {
  grid_->removeEventFilter(this);
  grid_->viewport()->removeEventFilter(this);
}

void TZahlungen::BuildHead(QGridLayout* head) {
  // The object name is the key of a field: Field() finds it by name, and ShowHead and
  // ShowOrderValues use the result unchecked. A name changed here must be changed there too.
  const auto field = [this](const char* name, int width) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    // Cuts longer text when it is set. An amount of seven places with two decimals, such as
    // "1234567,89", just fits.
    edit->setMaxLength(10);
    edit->setFocusPolicy(Qt::NoFocus);
    if (width) edit->setFixedWidth(width);
    return edit;
  };
  const struct {
    const char* label;
    const char* name;
  } heads[] = {{"Projektnummer:", "Projektnummer"},
               {"Kundennummer:", "Kundennummer"},
               {"Auftragsnummer:", "Auftragsnummer"},
               {"Auftragsdatum:", "Auftragsdatum"}};
  auto* ids = new QGridLayout;
  for (int i = 0; i < 4; ++i) {
    ids->addWidget(new QLabel(QString::fromUtf8(heads[i].label), this), i, 0);
    ids->addWidget(field(heads[i].name, 90), i, 1);
  }
  head->addLayout(ids, 0, 0);

  address_ = new QLabel(this);
  address_->setObjectName(QStringLiteral("Adresse"));
  address_->setFrameShape(QFrame::StyledPanel);
  address_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  address_->setMinimumWidth(180);
  head->addWidget(address_, 0, 1);
  site_ = new QLabel(this);
  site_->setObjectName(QStringLiteral("Baustelle"));
  site_->setFrameShape(QFrame::StyledPanel);
  site_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  site_->setMinimumWidth(180);
  head->addWidget(site_, 0, 2);

  auto* values = new QGroupBox(QStringLiteral("Auftragswerte:"), this);
  values->setObjectName(QStringLiteral("Auftragswerte"));
  auto* grid = new QGridLayout(values);
  const struct {
    const char* label;
    const char* name;
    const char* percent;  // the name of its percentage field, or none
  } rows[] = {
      {"Netto", "Netto", nullptr},           {"Nachlass", "Nachlass", "NachlassProz"},
      {"Zw.-Summe", "ZwSumme", nullptr},     {"MwSt", "MwSt", "MwStProz"},
      {"Gesamtwert", "Gesamtwert", nullptr}, {"Sicherheit", "Sicherheit", "SicherheitProz"}};
  for (int i = 0; i < 6; ++i) {
    grid->addWidget(new QLabel(QString::fromUtf8(rows[i].label), values), i, 0);
    QLineEdit* edit = field(rows[i].name, 90);
    edit->setParent(values);
    edit->setAlignment(Qt::AlignRight);
    grid->addWidget(edit, i, 1);
    if (rows[i].percent) {
      QLineEdit* percent = field(rows[i].percent, 50);
      percent->setParent(values);
      percent->setAlignment(Qt::AlignRight);
      grid->addWidget(percent, i, 2);
      grid->addWidget(new QLabel(QStringLiteral("%"), values), i, 3);
    }
  }
  head->addWidget(values, 0, 3);
  // A wide window widens the two boxes; the labels stay beside their fields.
  head->setColumnStretch(1, 1);
  head->setColumnStretch(2, 1);
}

void TZahlungen::BuildGrid(QVBoxLayout* layout) {
  model_ = new TInvoicePartsModel(this);
  model_->OnEdited = [this](int row, int column, const TInvoicePart& before) {
    Edited(row, column, before);
  };
  grid_ = new PartsGrid(this);
  grid_->setObjectName(QStringLiteral("RechnGrid"));
  // Must come before the connect to selectionModel() below: setting a model gives the view a new
  // selection model, and a connection to the former one would no longer report the grid's moves.
  grid_->setModel(model_);
  grid_->setToolTip(kGridHint);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                         QAbstractItemView::AnyKeyPressed);
  grid_->verticalHeader()->setDefaultSectionSize(22);
  // These columns exist in the model but are not shown at first. LoadGridLayout may later replace
  // this choice and the widths below with the user's saved ones.
  for (int c : {TInvoicePartsModel::kRowId, TInvoicePartsModel::kZahlDatum,
                TInvoicePartsModel::kSkontoProz})
    grid_->setColumnHidden(c, true);
  // Wide enough for the amounts of a craftsman's invoices, all eleven at the least size.
  for (int c = TInvoicePartsModel::kNetto; c <= TInvoicePartsModel::kSkonto; ++c)
    grid_->setColumnWidth(c, 72);
  grid_->setColumnWidth(TInvoicePartsModel::kArt, 32);
  grid_->setColumnWidth(TInvoicePartsModel::kNr, 32);
  grid_->setColumnWidth(TInvoicePartsModel::kDatum, 78);
  grid_->setColumnWidth(TInvoicePartsModel::kRechnNr, 80);
  grid_->setColumnWidth(TInvoicePartsModel::kProz, 44);
  grid_->installEventFilter(this);
  grid_->viewport()->installEventFilter(this);
  InstallGridColumnMenu(*grid_, columnBox_);
  // Holds the grid on the row in edit: with row 2 unsaved, a click on row 5 makes row 2 current
  // again, in the column left. moving_ marks the moves the window makes itself, so that the
  // handler does not answer its own call.
  connect(
      grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
      [this](const QModelIndex& current, const QModelIndex& previous) {
        if (moving_ || !dirty_ || !current.isValid() || current.row() == editRow_) return;
        // The row being edited keeps the grid until it is posted or cancelled.
        moving_ = true;
        grid_->setCurrentIndex(model_->index(editRow_, previous.isValid() ? previous.column() : 0));
        moving_ = false;
      });
  // A double click on an editable cell starts the editor through the edit triggers; on a cell such
  // as gezahlt or MwSt it opens the payment list instead.
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (!(model_->flags(index) & Qt::ItemIsEditable) && zahlungen_->isEnabled()) OpenPaymentList();
  });
  layout->addWidget(grid_, 1);

  auto* footer = new QHBoxLayout;
  footer->addStretch(1);
  // The order is fixed by ShowFooter and FooterText, which address the labels by position: 0 is
  // MwSt, 1 gezahlt, 2 Skonto.
  for (const char* name : {"MwSt", "gezahlt", "Skonto"}) {
    footer->addWidget(new QLabel(QString::fromUtf8(name) + QStringLiteral(":"), this));
    auto* sum = new QLabel(this);
    sum->setObjectName(QStringLiteral("Summe") + QString::fromLatin1(name));
    sum->setMinimumWidth(80);
    sum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sum->setFrameShape(QFrame::StyledPanel);
    footer->addWidget(sum);
    footer_.push_back(sum);
  }
  layout->addLayout(footer);

  auto* bar = new QHBoxLayout;
  bar->setSpacing(1);
  // The position in this list is cast to Nav on a click and back to an index in NavButton, so the
  // list and the enum must keep the same order.
  navigator_ = AddRecordNavigator(
      bar, this,
      {TNavButton::First, TNavButton::Prior, TNavButton::Next, TNavButton::Last, TNavButton::Insert,
       TNavButton::Delete, TNavButton::Post, TNavButton::Cancel});
  for (size_t i = 0; i < navigator_.size(); ++i)
    connect(navigator_[i], &QToolButton::clicked, this, [this, i] { Navigate(Nav(i)); });
  layout->addLayout(bar);
}

QToolButton* TZahlungen::NavButton(Nav button) const {
  return navigator_[size_t(button)];
}

QLineEdit* TZahlungen::Field(const QString& name) const {
  return findChild<QLineEdit*>(name);
}

QString TZahlungen::FooterText(int column) const {
  return column >= 0 && column < int(footer_.size()) ? footer_[size_t(column)]->text() : QString();
}

// Empty means there is no place for settings; LoadGridLayout and SaveGridLayout then do nothing.
QString TZahlungen::GridIniFile() const {
  if (!services_.Controll || services_.Controll->Environment().UserSettingsDir.isEmpty()) return {};
  return services_.Controll->Environment().UserSettingsDir + kGridFile;
}

// The callback in the services, when set, wins over the firm's setting. Without callback and
// Controll the answer is false.
bool TZahlungen::MwStPauschal() const {
  if (services_.MwStPauschal) return services_.MwStPauschal();
  return services_.Controll && services_.Controll->Firm().Settings.MwStPauschal;
}

int TZahlungen::CurrentRow() const {
  const QModelIndex current = grid_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

// Ignores a row out of range, so callers may pass -1 for an empty grid, as min(row, rowCount() -
// 1) gives after the last row was removed.
void TZahlungen::SetCurrentRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  grid_->setCurrentIndex(model_->index(row, TInvoicePartsModel::kArt));
  grid_->selectRow(row);
}

// ---------------------------------------------------------------- showing and projects

void TZahlungen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The sub-window is known only once the window has been put into it, so the activation is
  // connected here and not in the constructor. mdiConnected_ keeps later showings from connecting
  // again, which would run FormActivate several times per activation.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !mdiConnected_) {
    mdiConnected_ = true;
    if (QMdiArea* area = sub->mdiArea())
      connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
        if (active == sub) FormActivate();
      });
  }
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

// Runs at the first showing. It ends with an empty window, so a project set by ShowProject before
// that is cleared again. flatVat_ is read once here, so that loading the rows and computing the
// order values work with the same setting.
void TZahlungen::FormShow() {
  LoadGridLayout();
  flatVat_ = MwStPauschal();
  ClearProject();
}

void TZahlungen::FormActivate() {
  if (!services_.TakePendingProject || !store_ || !storeOpen_) return;
  // A row that cannot be saved keeps the window on it; the project waits for the next activation.
  if (dirty_ && !Post()) return;
  const uint32_t position = services_.TakePendingProject();
  // Position 0 stands for no project waiting. The record read by position serves only for its key;
  // ShowProject reads the project again by that.
  if (position == 0) return;
  receivables::TPaymentsProject project;
  if (store_->ReadProjectAt(position, project) != 0) return;
  ShowProject(project.Key);
}

void TZahlungen::SuchenClick() {
  if (!services_.SearchProject) return;
  if (dirty_ && !Post()) return;
  // A blank number leaves the project on show untouched.
  const QString number = services_.SearchProject(this).left(10);
  if (!number.trimmed().isEmpty()) ShowProject(number);
}

// Empties the window and drops an edit without saving it. FormActivate and SuchenClick therefore
// post before they get here by way of ShowProject; a new caller has to do the same.
void TZahlungen::ClearProject() {
  project_ = {};
  projectNo_.clear();
  model_->SetRows({});
  dirty_ = newPartPending_ = false;
  editRow_ = -1;
  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->clear();
  address_->clear();
  site_->clear();
  EnableEditing(false);
  ShowFooter();
}

void TZahlungen::ShowHead(const receivables::TPaymentsProject& p) {
  Field(QStringLiteral("Projektnummer"))->setText(p.Key.trimmed());
  Field(QStringLiteral("Kundennummer"))->setText(p.Konto);
  Field(QStringLiteral("Auftragsnummer"))->setText(p.AuftragsNr);
  // The date is stored as a count of days from the base below, so 2 is the first day of 1900. 0
  // means no date and leaves the field empty.
  Field(QStringLiteral("Auftragsdatum"))
      ->setText(p.AuftrDate == 0 ? QString()
                                 : QDate(1899, 12, 30)
                                       .addDays(qint64(p.AuftrDate))
                                       .toString(QStringLiteral("dd.MM.yyyy")));
  address_->setText(QStringList{p.Anrede, p.Bezeichn, p.Branche, p.Strasse, p.Ort}.join(u'\n'));
  QStringList site{QStringLiteral("Baustelle: ") + p.Baustelle, QStringLiteral("Betreff:")};
  for (const QString& line : p.Betr) site << line;
  site_->setText(site.join(u'\n'));
}

// Clears first and switches editing on last, so each early return leaves a locked window: empty
// when the project cannot be read, with only the head when the order has no number, with the rows
// found when loading them failed.
void TZahlungen::ShowProject(const QString& number) {
  ClearProject();
  if (!store_ || !storeOpen_) return;
  receivables::TPaymentsProject project;
  if (store_->ReadProject(number.trimmed(), project) != 0) return;
  project_ = project;
  projectNo_ = project.Key.left(10);
  ShowHead(project);
  if (project.AuftragsNr.isEmpty()) {
    Show(MessageKind::Information, kNotReleasedMessage);
    return;
  }
  receivables::TInvoicePartsLoad load =
      receivables::LoadInvoiceParts(store_->Views(), projectNo_, flatVat_, CurrentMessageService());
  // The rows must be in the model before the two calls below, because both calculate from
  // model_->Rows().
  model_->SetRows(std::move(load.parts));
  ShowOrderValues();
  ShowFooter();
  // "Only the last may go" would be judged on a short list: the project stays read-only.
  if (load.status != 0) return;
  EnableEditing(true);
  if (model_->rowCount() > 0) SetCurrentRow(0);
}

// Netto and the percentages come straight from the project; the other amounts are computed from
// its values, the VAT setting and the rows. It runs after loading, posting and deleting, so during
// an edit these fields still show the state before it.
void TZahlungen::ShowOrderValues() {
  const receivables::TOrderValues v =
      receivables::PaymentsWindowOrderValues(project_.Values, flatVat_, model_->Rows());
  const receivables::TProjectValues& p = project_.Values;
  const std::pair<const char*, QString> texts[] = {
      {"Netto", Masked("#######.##", p.N)},      {"Nachlass", Masked("######.##", v.P)},
      {"NachlassProz", Masked("##.##", p.R)},    {"ZwSumme", Masked("######.##", v.Z)},
      {"MwSt", Masked("######.##", v.V)},        {"MwStProz", Masked("##.##", p.M).left(5)},
      {"Gesamtwert", Masked("#######.##", v.G)}, {"Sicherheit", Masked("#######.##", v.Retention)},
      {"SicherheitProz", Masked("##.##", p.S)},
  };
  for (const auto& [name, text] : texts) Field(QString::fromLatin1(name))->setText(text);
}

// Sums the rows as the grid holds them, a row in edit and a new one included, so the sums follow
// typing before anything is saved.
void TZahlungen::ShowFooter() {
  double vat = 0, paid = 0, discount = 0;
  for (const TInvoicePart& r : model_->Rows()) {
    vat += r.MwStBetrag;
    paid += r.ZahlBetrag;
    discount += r.SkontoBtr;
  }
  footer_[0]->setText(Money(vat));
  footer_[1]->setText(Money(paid));
  footer_[2]->setText(Money(discount));
}

// The one switch for working on the project: model, grid, navigator and buttons change together.
// Navigate, DeleteCurrent and DruckenClick also ask editingEnabled_ themselves, because keys and
// calls can reach them without a button.
void TZahlungen::EnableEditing(bool on) {
  editingEnabled_ = on;
  model_->SetReadOnly(!on);
  grid_->setEnabled(on);
  for (QToolButton* b : navigator_) b->setEnabled(on);
  UpdateButtons();
}

void TZahlungen::UpdateButtons() {
  suchen_->setEnabled(bool(services_.SearchProject));
  drucken_->setEnabled(editingEnabled_ && bool(services_.PrintStatement));
  // Locked while a new invoice is not saved yet. OpenPaymentList and the keys ask this button's
  // state, so the condition holds for them too.
  zahlungen_->setEnabled(editingEnabled_ && !newPartPending_ && model_->rowCount() > 0);
}

// ---------------------------------------------------------------- editing rows

void TZahlungen::BeginEdit(int row) {
  // Further cells of the same row join the edit already begun. While dirty_ is set, editRow_ is a
  // row of the model; Post and Cancel index with it unchecked.
  if (dirty_) return;
  dirty_ = true;
  editRow_ = row;
}

void TZahlungen::Edited(int row, int column, const TInvoicePart& before) {
  // Only the first change of an edit sets original_, and it must do so before BeginEdit sets
  // dirty_. After Netto and then % were typed, Cancel thus returns to the row before Netto.
  if (!dirty_) original_ = before;
  BeginEdit(row);
  TInvoicePart& part = model_->Rows()[size_t(row)];
  const double firstRate = services_.Controll ? services_.Controll->Firm().Settings.MwStS[0] : 0;
  // The arithmetic refuses a percentage it cannot divide by: the cell gets its old value back.
  if (!receivables::RecalcInvoicePart(part, ArithmeticColumn(column), project_.Values, firstRate,
                                      CurrentMessageService()))
    part = before;
  model_->RowChanged(row);
  ShowFooter();
}

// Writes the row in edit and answers whether the caller may go on: true also when there was
// nothing to write. A new row is checked and inserted, an existing one saved over. On false the
// edit stays open with its values.
bool TZahlungen::Post() {
  if (!dirty_) {
    newPartPending_ = false;
    return true;
  }
  const TInvoicePart& row = model_->Rows()[size_t(editRow_)];
  MessageService& messages = CurrentMessageService();
  if (newPartPending_ && !receivables::CheckNewInvoicePart(row, messages)) return false;
  // A failure was reported; the row keeps its values to be saved again.
  const int16_t status = newPartPending_
                             ? receivables::InsertInvoicePart(store_->Views(), row, messages)
                             : receivables::SaveInvoicePart(store_->Views(), row, messages);
  if (status != 0) return false;
  // Cleared only after the file took the row; clearing earlier would lose the mark that it still
  // has to be saved. UpdateButtons below then frees the payments button for a row just inserted.
  dirty_ = newPartPending_ = false;
  editRow_ = -1;
  ShowOrderValues();
  ShowFooter();
  UpdateButtons();
  return true;
}

// Ends the edit without writing: a new row leaves the grid, an existing one gets original_ back.
// The file was not touched during the edit, so nothing has to be undone there.
void TZahlungen::Cancel() {
  if (!dirty_) return;
  const int row = editRow_;
  if (newPartPending_) {
    std::vector<TInvoicePart> rows = model_->Rows();
    rows.erase(rows.begin() + row);
    model_->SetRows(std::move(rows));
  } else {
    model_->Rows()[size_t(row)] = original_;
    model_->RowChanged(row);
  }
  dirty_ = newPartPending_ = false;
  editRow_ = -1;
  ShowFooter();
  UpdateButtons();
  SetCurrentRow(std::min(row, model_->rowCount() - 1));
}

void TZahlungen::Insert() {
  // Posting comes first because only one row can be in edit, and because the new row is derived
  // from the rows as they stand after it.
  if (dirty_ && !Post()) return;
  const TInvoicePart part =
      receivables::NewInvoicePart(model_->Rows(), projectNo_, QDate::currentDate());
  std::vector<TInvoicePart> rows = model_->Rows();
  rows.push_back(part);
  model_->SetRows(std::move(rows));
  original_ = part;
  newPartPending_ = true;
  // The new row counts as changed before anything is typed, so Post inserts it and Escape removes
  // it even when it was left as proposed.
  dirty_ = true;
  editRow_ = model_->rowCount() - 1;
  UpdateButtons();
  moving_ = true;
  SetCurrentRow(editRow_);
  moving_ = false;
  grid_->setFocus();
}

bool TZahlungen::SaveCurrentIfChanged() {
  return !dirty_ || Post();
}

void TZahlungen::Navigate(Nav button) {
  if (!editingEnabled_) return;
  // Moving posts the row being edited first; deleting may drop a row that cannot be posted.
  const bool moves = button != Nav::Insert && button != Nav::Post && button != Nav::Cancel &&
                     button != Nav::Delete;
  // Posts before the move, because the handler in BuildGrid would otherwise send the grid straight
  // back to the row in edit.
  if (moves && dirty_ && !Post()) return;
  const int rows = model_->rowCount();
  switch (button) {
    case Nav::First:
      SetCurrentRow(0);
      break;
    case Nav::Prior:
      SetCurrentRow(std::max(0, CurrentRow() - 1));
      break;
    case Nav::Next:
      // In an empty grid this gives -1, which SetCurrentRow ignores; with no current row it gives
      // 0, the first one.
      SetCurrentRow(std::min(rows - 1, CurrentRow() + 1));
      break;
    case Nav::Last:
      SetCurrentRow(rows - 1);
      break;
    case Nav::Insert:
      Insert();
      break;
    case Nav::Delete:
      DeleteCurrent();
      break;
    case Nav::Post:
      Post();
      break;
    case Nav::Cancel:
      Cancel();
      break;
  }
}

// Deletes the row in edit or else the current one, after a question. A new row only leaves the
// grid, since the file does not have it yet.
void TZahlungen::DeleteCurrent() {
  if (!editingEnabled_) return;
  const int row = dirty_ ? editRow_ : CurrentRow();
  if (row < 0) return;
  if (CurrentMessageService().Ask(MessageKind::Question, kMessageCaption, kDeleteQuestion,
                                  MessageButtons::YesNo, MessageAnswer::Yes) != MessageAnswer::Yes)
    return;
  if (newPartPending_) {
    Cancel();
    return;
  }
  // Puts the saved values back, so that the deletion below is judged on the row as it was loaded
  // or last posted and not on half-typed figures.
  if (dirty_) Cancel();
  const receivables::TInvoiceDeletion deletion = receivables::DeleteLastInvoicePart(
      store_->Views(), model_->Rows(), size_t(row), CurrentMessageService());
  // Refused or failed, the invoice stays in the grid; with any other result the row goes and the
  // values and sums are computed anew.
  if (deletion == receivables::TInvoiceDeletion::kRefused ||
      deletion == receivables::TInvoiceDeletion::kFailed)
    return;
  std::vector<TInvoicePart> rows = model_->Rows();
  rows.erase(rows.begin() + row);
  model_->SetRows(std::move(rows));
  ShowOrderValues();
  ShowFooter();
  UpdateButtons();
  SetCurrentRow(std::min(row, model_->rowCount() - 1));
}

// ---------------------------------------------------------------- payments, print, close

std::optional<receivables::TPaymentTotals> TZahlungen::RunPaymentList(const TInvoicePart& part) {
  // Stays empty when the dialog never calls OnPaymentsClosed, for instance because the payments
  // could not be read. OpenPaymentList then leaves the invoice as it is.
  std::optional<receivables::TPaymentTotals> totals;
  TZahlliste list(TZahllisteServices{services_.Controll}, this);
  list.SetProjectNo(part.KommNr.trimmed());
  list.SetInvoiceNo(part.RechnNr.trimmed());
  list.SetDefaultDiscountPercent(part.SkontoPrz);
  list.SetInvoiceValues(part.NettoBetrag, part.MwStBetrag, part.MwStPro, part.TeilBetrag,
                        part.SichWert);
  list.SetInvoiceDateText(
      part.ReDatum.isValid() ? part.ReDatum.toString(QStringLiteral("dd.MM.yyyy")) : QString());
  list.OnPaymentsClosed = [&totals](TZahlliste&, const QString& date, double paid,
                                    double discount) {
    totals = receivables::TPaymentTotals{date, paid, discount};
  };
  // Exec is modal, so the callback, which holds a reference to the local totals, runs before this
  // returns.
  list.Exec();
  return totals;
}

void TZahlungen::OpenPaymentList() {
  if (!zahlungen_->isEnabled()) return;
  // The payment list works on the invoice's number and amounts, so they have to be saved before it
  // opens.
  if (dirty_ && !Post()) return;
  const int row = CurrentRow();
  if (row < 0) return;
  const TInvoicePart part = model_->Rows()[size_t(row)];
  // Project and invoice number together select the payments; without either there is nothing to
  // open.
  if (part.KommNr.trimmed().isEmpty() || part.RechnNr.trimmed().isEmpty()) return;
  const std::optional<receivables::TPaymentTotals> totals = RunPaymentList(part);
  if (totals) {
    // PaymentsChanged works on the current row, so the invoice whose payments were edited is made
    // current again first.
    SetCurrentRow(row);
    PaymentsChanged(*totals);
  }
}

void TZahlungen::PaymentsChanged(const receivables::TPaymentTotals& totals) {
  const int row = CurrentRow();
  if (row < 0) return;
  TInvoicePart& part = model_->Rows()[size_t(row)];
  // ApplyPaymentTotals writes straight into the model's row, so the copy for Cancel has to be
  // taken before it.
  const TInvoicePart before = part;
  if (!receivables::ApplyPaymentTotals(part, totals.lastDate, totals.paid, totals.discount,
                                       CurrentMessageService()))
    return;
  if (!dirty_) original_ = before;
  BeginEdit(row);
  model_->RowChanged(row);
  // Saved at once, because the payment file already holds the payments. If this fails, the row
  // stays in edit with the new sums and can be posted again.
  Post();
}

void TZahlungen::DruckenClick() {
  if (!services_.PrintStatement || !editingEnabled_) return;
  const int row = CurrentRow();
  if (!SaveCurrentIfChanged()) return;
  // Holds the grid's drawing back while the statement is made; the row that was current is set
  // again before drawing resumes.
  grid_->setUpdatesEnabled(false);
  services_.PrintStatement(this, projectNo_);
  SetCurrentRow(row);
  grid_->setUpdatesEnabled(true);
}

// Saves first, so a row that cannot be saved stops the closing here. The closeEvent that follows
// finds nothing left to post. Inside an MDI area the sub-window is closed, since closing only this
// widget would leave its frame behind.
void TZahlungen::BeendenClick() {
  if (!SaveCurrentIfChanged()) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}

void TZahlungen::closeEvent(QCloseEvent* event) {
  // A row that cannot be saved keeps the window open (the message said why); Escape drops it.
  if (!SaveCurrentIfChanged()) {
    event->ignore();
    return;
  }
  // Comes after the row is saved, so a refused close writes no layout and leaves the files open.
  SaveGridLayout();
  if (store_) store_->Close();
  // Makes ShowProject and FormActivate stop before they reach for the closed files.
  storeOpen_ = false;
  QWidget::closeEvent(event);
}

// Handles the keys pressed on the grid itself; while a cell editor has the focus, its keys go to
// the editor first. Returning true keeps the grid from acting on the key as well.
bool TZahlungen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
      DeleteCurrent();
      return true;
    }
    if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
      Navigate(Nav::Insert);
      return true;
    }
    if (key->key() == Qt::Key_Escape && dirty_) {
      Cancel();
      return true;
    }
    // Must stand before the next test, which also takes Enter: on a changed row the first Enter
    // posts, and the next one opens the payment list.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && dirty_ &&
        !static_cast<PartsGrid*>(grid_)->Editing()) {
      Post();
      return true;
    }
    if ((key->key() == Qt::Key_F2 || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        !static_cast<PartsGrid*>(grid_)->Editing()) {
      // The key is used up even when the button is locked, so F2 or Enter then does nothing.
      if (zahlungen_->isEnabled()) OpenPaymentList();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- grid layout and column box

void TZahlungen::LoadGridLayout() {
  const QString file = GridIniFile();
  if (file.isEmpty()) return;
  IniFile ini(file);
  // The header state is binary and is kept as Base64 text in the settings file. Without an entry
  // the widths and hidden columns set in BuildGrid stay.
  const QByteArray state =
      QByteArray::fromBase64(ini.ReadString(kGridSection, QStringLiteral("Header")).toLatin1());
  if (!state.isEmpty()) grid_->horizontalHeader()->restoreState(state);
}

void TZahlungen::SaveGridLayout() {
  const QString file = GridIniFile();
  // A window that was never shown has not loaded the user's layout; saving then would overwrite it
  // with the widths from BuildGrid.
  if (file.isEmpty() || !shown_) return;
  IniFile ini(file);
  ini.WriteString(kGridSection, QStringLiteral("Header"),
                  QString::fromLatin1(grid_->horizontalHeader()->saveState().toBase64()));
  if (!ini.Save())
    Show(MessageKind::Error, QStringLiteral("Die Spalteneinstellungen konnten nicht gespeichert "
                                            "werden:\n") +
                                 file);
}
