/*
 * Runs the modal dialog that shows the stock records of one article and lets the user create,
 * book, delete or take over one. The constructor builds the widgets; the tables are opened and the
 * booking object is created at the first show, so Init has to run before that. Button, list and
 * key handlers pass the request to the booking object, then call ReadFields to reload the bound
 * fields and Sync to derive visibility, colours and edit rights from its mode. While no booking
 * object exists, because the dialog was not shown or a table did not open, the handlers do nothing
 * and Result echoes the input.
 */
#include "masterdata/forms/Lager.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "Controll.h"
#include "EventTypes.h"
#include "FormPosi.h"
#include "MessageService.h"
#include "PictureMask.h"
#include "VAccess.h"
#include "WKNumericEdit.h"
#include "WKStringEdit.h"

using masterdata::TStockMode;
using masterdata::TStockSave;

namespace {

constexpr int kNumberWidth = 10;
// The mask is ten characters long, the same as the maxLength of 10 given to the numeric entries in
// kDetails.
const QString kQuantityMask = QStringLiteral("######.###");
const QColor kDeleteColour(255, 136, 136);

// One bound detail field. The field text becomes the widget's object name, and FormShow passes
// that name on as the database field, so a changed spelling here changes the binding too.
struct Detail {
  const char* label;
  const char* field;
  bool number;
  int maxLength;
};

// Two columns of label and field, in reading order.
const Detail kDetails[] = {
    {"Lager:", "LAGERNR", false, 10},     {"Name:", "LAGERNAME", false, 30},
    {"Ort:", "LAGERORT", false, 30},      {"Menge:", "BESTELLTEMENGE", true, 10},
    {"Datum:", "BESTELLDATUM", false, 8}, {"Zugang:", "ZUGANG", true, 10},
    {"Abgang:", "ABGANG", true, 10},      {"Min.", "MINMENGE", true, 10},
    {"Max.", "MAXMENGE", true, 10},       {"Reserv.:", "RESBESTAND", true, 10},
    {"Verf.:", "VERBESTAND", true, 10},   {"Melde.:", "MELDEBESTAND", true, 10},
    {"Rückst.:", "RUECKSTAND", true, 10}, {"aktuelle Lagermenge:", "LAGERMENGE", true, 10},
};

// One entry of the button bar. Caption and hint hold umlauts and are therefore read as UTF-8; the
// name is plain Latin-1 and serves as object name.
struct ButtonText {
  TLager::Button button;
  const char* name;
  const char* caption;
  const char* hint;
};

// The order here is the order on the bar. Both "&Nicht" captions share a shortcut letter, as do
// "&Beenden"-like ones only where the ampersand sits on the same letter.
const ButtonText kButtons[] = {
    {TLager::Button::Anlegen, "B_Anlegen", "&Anlegen", "Neues Lager für den Artikel anlegen"},
    {TLager::Button::Buchen, "B_Buchen", "&Buchen", "Zu- / Abgang buchen"},
    {TLager::Button::Speichern, "B_Speichern", "&Speichern", ""},
    {TLager::Button::NichtSpeichern, "B_NSpeichern", "&Nicht speichern", ""},
    {TLager::Button::Loeschen, "B_Loeschen", "&Löschen", ""},
    {TLager::Button::NichtLoeschen, "B_NLoeschen", "&Nicht löschen", ""},
    {TLager::Button::Uebernehmen, "B_Uebernehmen", "&Übernehmen", "Als Hauptlager übernehmen!"},
    {TLager::Button::Beenden, "B_Beenden", "Be&enden", ""},
};

// Makes an unbound number field for values the dialog reads itself with AsFloat: price, receipt
// and issue. The bound quantities in BuildDetails use TWKNumericEdit instead.
TOvcPictureField* NumberField(QWidget* parent, const char* name) {
  auto* field = new TOvcPictureField(parent);
  field->setObjectName(QLatin1String(name));
  field->SetDataType(pftDouble);
  field->SetPictureMask(QStringLiteral("######.##"));
  field->SetRightJustify(true);
  field->setMaxLength(kNumberWidth);
  return field;
}

// Works on a copy of the widget's palette and replaces the Base role alone, so text and selection
// colours stay as they were.
void Colour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, colour);
  widget->setPalette(palette);
}

QString Shown(double value) {
  return FormatGermanNumber(value, 2, false);
}

void Show(MessageKind kind, const QString& text) {
  CurrentMessageService().Show(kind, TLager::kCaption, text);
}

}  // namespace

// Builds the widgets only and touches no table. The order matters in one place: the outer layout
// must exist before BuildButtons, which fetches it back through layout() to append the bar.
TLager::TLager(TLagerServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("Lager"));
  setWindowTitle(kCaption);
  setMinimumSize(kMinWidth, kMinHeight);
  // Room for the detail fields until a stored placement says otherwise.
  resize(760, 460);
  // Without a settings file position_ stays null, which is why showEvent and done test it before
  // use.
  if (!services_.SettingsIniFile.isEmpty()) {
    position_ = new TFormPosition(this);
    position_->setObjectName(QStringLiteral("FormPosition1"));
    position_->SetIniFileName(services_.SettingsIniFile);
    position_->SetBereich(QStringLiteral("Lager"));
  }

  auto* layout = new QVBoxLayout(this);
  BuildArticlePanel();
  layout->addWidget(articlePanel_);

  auto* middle = new QHBoxLayout;
  list_ = new QTableView(this);
  list_->setObjectName(QStringLiteral("LagerListe"));
  list_->setToolTip(
      QStringLiteral("Klick = Lager auswählen, Doppelklick = als Hauptlager übernehmen!"));
  rows_ = new QStandardItemModel(0, 3, list_);
  rows_->setHorizontalHeaderLabels(
      {QStringLiteral("Lagername"), QStringLiteral("Lager"), QStringLiteral("Artikel")});
  list_->setModel(rows_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The cells are a display only. Changes go through the detail fields and the booking, so typing
  // in the list must not open an editor.
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  list_->setWordWrap(false);
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->setMinimumWidth(200);
  // The filter sees keys before the view does, which lets eventFilter give Enter, Esc and the
  // arrow keys their own meaning in the list.
  list_->installEventFilter(this);
  connect(list_, &QTableView::clicked, this,
          [this](const QModelIndex& i) { ListClicked(i.row()); });
  // The row is selected in the booking first, because Uebernehmen takes no row and acts on
  // whatever record the booking holds at that moment.
  connect(list_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    ListClicked(i.row());
    Uebernehmen();
  });
  middle->addWidget(list_, 2);
  auto* details = new QWidget(this);
  BuildDetails(details);
  middle->addWidget(details, 3);
  layout->addLayout(middle, 1);
  BuildButtons();
}

TLager::~TLager() {
  // The fields outlive the booking: a focus lost while they go must not reach it.
  number_->disconnect(this);
}

// Fills the upper panel with labels that Init sets once, the total that Sync refreshes, and the
// purchase price, which Sync opens for typing in booking mode only.
void TLager::BuildArticlePanel() {
  articlePanel_ = new QGroupBox(this);
  articlePanel_->setObjectName(QStringLiteral("ArtikelPanel"));
  auto* grid = new QGridLayout(articlePanel_);
  const auto value = [this](const char* name) {
    auto* label = new QLabel(articlePanel_);
    label->setObjectName(QLatin1String(name));
    return label;
  };
  article_ = value("ArtikelNr");
  searchKey_ = value("Suchbegriff");
  description1_ = value("Bezeichn1");
  description2_ = value("Bezeichn2");
  total_ = value("GesMenge");
  total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont bold = total_->font();
  bold.setBold(true);
  total_->setFont(bold);
  price_ = NumberField(articlePanel_, "EK");
  price_->setToolTip(QStringLiteral("Neuen EK - Preis eingeben!"));
  price_->setMaximumWidth(120);
  total_->setMinimumWidth(100);
  grid->addWidget(new QLabel(QStringLiteral("Artikel-Nr.:"), articlePanel_), 0, 0);
  grid->addWidget(article_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Suchbegriff:"), articlePanel_), 0, 2);
  grid->addWidget(searchKey_, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("Bezeichn.:"), articlePanel_), 1, 0);
  grid->addWidget(description1_, 1, 1, 1, 3);
  grid->addWidget(description2_, 2, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("ges.verfügbare Menge"), articlePanel_), 3, 0);
  grid->addWidget(total_, 3, 1, Qt::AlignLeft);
  grid->addWidget(new QLabel(QStringLiteral("EK:"), articlePanel_), 3, 2);
  grid->addWidget(price_, 3, 3, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 2);
}

// Builds the detail grid from kDetails plus the hidden location choice above it and the hidden
// booking panel below. Which of the two is visible depends on the booking's mode.
void TLager::BuildDetails(QWidget* parent) {
  auto* layout = new QVBoxLayout(parent);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* grid = new QGridLayout;
  choice_ = new QComboBox(parent);
  choice_->setObjectName(QStringLiteral("LagerAuswahl"));
  choice_->hide();
  // The activated signal comes from a choice by the user, not from setCurrentIndex.
  // ShowLocationChoice therefore has to call ChooseLocation itself for the preselected entry.
  connect(choice_, &QComboBox::activated, this, [this](int index) {
    if (!booking_) return;
    booking_->ChooseLocation(index);
    ReadFields();
  });
  grid->addWidget(choice_, 0, 0, 1, 4);
  int i = 0;
  for (const Detail& d : kDetails) {
    QLineEdit* edit = nullptr;
    if (d.number) {
      auto* number = new TWKNumericEdit(parent);
      number->SetPictureMask(kQuantityMask);
      number->SetCurrencyBase(curNone);
      edit = number;
    } else {
      edit = new TWKStringEdit(parent);
    }
    edit->setObjectName(QLatin1String(d.field));
    edit->setMaxLength(d.maxLength);
    details_.push_back(edit);
    // Row 0 belongs to the location choice, so fields start at row 1, two to a row, each taking a
    // label and an edit column. Entry 9 (RESBESTAND) gets row 1 + 9 / 2 = 5 and column (9 % 2) * 2
    // = 2, with its edit in column 3.
    const int row = 1 + i / 2;
    const int column = (i % 2) * 2;
    grid->addWidget(new QLabel(QString::fromUtf8(d.label), parent), row, column);
    grid->addWidget(edit, row, column + 1);
    ++i;
  }
  // These three picks depend on the order of kDetails: entry 0 is LAGERNR, entry 9 is RESBESTAND
  // and the last is LAGERMENGE. The static casts hold because entry 9 and the last are marked as
  // numbers; inserting or moving a row there means adjusting the indexes here.
  number_ = details_[0];
  quantity_ = static_cast<TWKNumericEdit*>(details_.back());
  reserved_ = static_cast<TWKNumericEdit*>(details_[9]);
  number_->installEventFilter(this);
  reserved_->installEventFilter(this);
  // Fires on Enter and on loss of focus, in every mode. The mode test limits the lookup to a new
  // record, the one case in which the number can be typed; afterwards the fields are reread
  // because the booking may have changed the record.
  connect(number_, &QLineEdit::editingFinished, this, [this] {
    if (!booking_ || booking_->Mode() != TStockMode::New) return;
    booking_->LocationNumberLeft(number_->text());
    ReadFields();
  });
  layout->addLayout(grid);

  bookingPanel_ = new QGroupBox(QStringLiteral("Zu- / Abgang buchen"), parent);
  bookingPanel_->setObjectName(QStringLiteral("BuchungPanel"));
  auto* booking = new QHBoxLayout(bookingPanel_);
  receipt_ = NumberField(bookingPanel_, "BuchZugang");
  issue_ = NumberField(bookingPanel_, "BuchAbgang");
  issue_->installEventFilter(this);
  booking->addWidget(new QLabel(QStringLiteral("Zugang:"), bookingPanel_));
  booking->addWidget(receipt_);
  booking->addWidget(new QLabel(QStringLiteral("Abgang:"), bookingPanel_));
  booking->addWidget(issue_);
  bookingPanel_->hide();
  layout->addWidget(bookingPanel_);
  layout->addStretch(1);
}

// Creates the buttons from kButtons and files them in buttons_, which Sync walks later. Beenden is
// wired apart from the others because it rejects the dialog and needs no booking.
void TLager::BuildButtons() {
  auto* bar = new QHBoxLayout;
  for (const ButtonText& b : kButtons) {
    // The stretch goes in just before Beenden and pushes it to the right edge, away from the
    // buttons that act on a record.
    if (b.button == Button::Beenden) bar->addStretch(1);
    auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
    button->setObjectName(QLatin1String(b.name));
    button->setToolTip(QString::fromUtf8(b.hint));
    // Enter belongs to the fields and the list, never to a default button.
    button->setAutoDefault(false);
    bar->addWidget(button);
    buttons_[b.button] = button;
  }
  static_cast<QVBoxLayout*>(layout())->addLayout(bar);
  const std::pair<Button, void (TLager::*)()> runs[] = {
      {Button::Anlegen, &TLager::Anlegen},
      {Button::Buchen, &TLager::Buchen},
      {Button::Speichern, &TLager::Speichern},
      {Button::NichtSpeichern, &TLager::NichtSpeichern},
      {Button::Loeschen, &TLager::Loeschen},
      {Button::NichtLoeschen, &TLager::NichtLoeschen},
      {Button::Uebernehmen, &TLager::Uebernehmen},
  };
  // The member pointer is copied into the lambda as r, since runs is a local array that is gone
  // when the button is clicked.
  for (const auto& [button, run] : runs)
    connect(buttons_[button], &QPushButton::clicked, this, [this, r = run] { (this->*r)(); });
  connect(buttons_[Button::Beenden], &QPushButton::clicked, this, [this] { reject(); });
}

// Uses find because the method is const and operator[] would insert a null entry for an unknown
// button.
QPushButton* TLager::ButtonOf(Button button) const {
  const auto it = buttons_.find(button);
  return it == buttons_.end() ? nullptr : it->second;
}

// The function is tested before the call, as calling an empty std::function throws. An unset one
// counts as no restriction.
bool TLager::ReadOnly() const {
  return services_.ReadOnlyRights && services_.ReadOnlyRights();
}

// Has to run before the dialog is shown: FormShow hands input_ to the booking object it creates,
// and a later Init would change the labels but not that booking.
void TLager::Init(const masterdata::TLagerInput& input) {
  input_ = input;
  article_->setText(input.articleNo);
  searchKey_->setText(input.searchKey);
  description1_->setText(input.description1);
  description2_->setText(input.description2);
  total_->setText(Shown(input.totalQuantity));
  price_->SetAsFloat(input.lastPurchasePrice);
}

// Once a booking exists it alone decides the result. Before that, the three figures of the input
// are handed back unchanged, so a dialog that could not open its tables leaves the caller's values
// as they were.
masterdata::TLagerResult TLager::Result() const {
  if (booking_) return booking_->Result();
  masterdata::TLagerResult r;
  r.totalQuantity = input_.totalQuantity;
  r.averagePurchasePrice = input_.averagePurchasePrice;
  r.lastPurchasePrice = input_.lastPurchasePrice;
  return r;
}

// ---- Showing

void TLager::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can receive further show events, for example after being hidden. The flag keeps the
  // tables from being opened twice and a running booking from being replaced.
  if (shown_) return;
  shown_ = true;
  if (position_) position_->RestorePosition();
  FormShow();
}

// Both accept and reject end here, so the placement is saved however the dialog closes. The shown_
// test keeps a dialog that never appeared from overwriting the stored placement.
void TLager::done(int result) {
  if (position_ && shown_) position_->SavePosition();
  QDialog::done(result);
}

// Opens both tables, creates the booking, binds the fields and settles the first state. The order
// is binding: the module needs its views before the booking is built on it, and the fields must be
// bound before ReadFields sends them to the record.
void TLager::FormShow() {
  lag_ = std::make_unique<TVAccess>("LagerAccess");
  lag_->SetTableName("LAG_Table");
  lli_ = std::make_unique<TVAccess>("ListeAccess");
  lli_->SetTableName("LLI_Table");
  TForm_Controll* controll = services_.Controll;
  if (!controll || !controll->OpenTable(kTableStock, *lag_) ||
      !controll->OpenTable(kTableStockLocation, *lli_)) {
    // The close is queued because this runs inside the show event; rejecting at once would end the
    // dialog before its event loop has started. booking_ stays null, so the handlers do nothing
    // until then.
    QTimer::singleShot(0, this, [this] { reject(); });
    return;
  }
  module_.SetLagerAccess(lag_.get());
  module_.SetListeAccess(lli_.get());
  // The booking refers to lag_ and module_. Both are declared before booking_ in the class, so
  // they are destroyed after it; keep that order when adding members.
  booking_ = std::make_unique<masterdata::TStockBooking>(*lag_, module_, input_);
  booking_->SetReadOnlyRights(ReadOnly());
  // The widget type decides which binding calls are made, and the object name set in BuildDetails
  // supplies the field name.
  for (QLineEdit* edit : details_) {
    if (auto* s = dynamic_cast<TWKStringEdit*>(edit)) {
      s->SetVAccess(lag_.get());
      s->SetVAccessField(edit->objectName());
    } else if (auto* n = dynamic_cast<TWKNumericEdit*>(edit)) {
      n->SetVAccess(lag_.get());
      n->SetVAccessField(edit->objectName());
    }
  }

  // Three ways in: records exist and fill the list; none exist and the user agrees to create one;
  // or the dialog stays empty. Under read-only rights the question is skipped by the
  // short-circuit, so such a user lands in the empty state directly.
  if (booking_->Start()) {
    FillList();
  } else if (!ReadOnly() && CurrentMessageService().Ask(MessageKind::Information, kCaption,
                                                        kNoStockQuestion, MessageButtons::YesNo,
                                                        MessageAnswer::Yes) == MessageAnswer::Yes) {
    booking_->PrepareFirstRecord();
    ShowLocationChoice();
  } else {
    booking_->LeaveEmpty();
  }
  ReadFields();
  Sync();
  // Under read-only rights there is nothing to type, so the focus goes to the one button that is
  // enabled in any state.
  if (ReadOnly()) buttons_[Button::Beenden]->setFocus();
}

// Offers the known locations for a new record. If there are none, the new record is given up
// through NotSave, and the mode has changed by the time this returns; callers therefore run
// ReadFields and Sync afterwards.
void TLager::ShowLocationChoice() {
  choice_->clear();
  if (!booking_->LoadLocations()) {
    Show(MessageKind::Information, kNoLocations);
    booking_->NotSave();
    choice_->hide();
    return;
  }
  choice_->addItems(booking_->Locations());
  const int main = booking_->MainPlaceIndex();
  // addItems on an empty box makes entry 0 current. Setting the index explicitly corrects that: a
  // main index of -1 leaves the box without a choice, and then no location is passed to the
  // booking either.
  choice_->setCurrentIndex(main);
  if (main >= 0) booking_->ChooseLocation(main);
  choice_->show();
  choice_->setFocus();
}

// Rebuilds the list from the booking's rows and restores the highlight. Selecting a row from code
// sends no clicked signal, so this does not call back into ListClicked.
void TLager::FillList() {
  // removeRows keeps the column headings, which clear() would remove as well.
  rows_->removeRows(0, rows_->rowCount());
  int selected = -1;
  for (const masterdata::TStockRow& r : booking_->Rows()) {
    QList<QStandardItem*> items{new QStandardItem(r.name), new QStandardItem(r.number),
                                new QStandardItem(r.article)};
    // The record position travels in the first cell's UserRole. ListClicked reads it from there,
    // so the record is found by position and not by its row in the list.
    items[0]->setData(r.position, Qt::UserRole);
    // The count is taken before the append and so equals the index the row is about to get: with
    // two rows present, a match on the third gives 2.
    if (r.position == booking_->CurrentPosition()) selected = rows_->rowCount();
    rows_->appendRow(items);
  }
  if (selected >= 0) list_->selectRow(selected);
}

// Tells each bound field to reload from the record buffer. sendEvent works synchronously, which
// permits the event on the stack and ensures that the quantity set below is not overwritten by a
// later reload.
void TLager::ReadFields() {
  for (QLineEdit* edit : details_) {
    QEvent readFields(WM_READFIELDS);
    QCoreApplication::sendEvent(edit, &readFields);
  }
  // A stock record without its own quantity shows the available one; the record keeps its 0
  // until the user types a quantity.
  if (booking_) quantity_->SetAsFloat(booking_->ShownQuantity());
}

// Derives the whole appearance from the booking's mode and rights and changes nothing in the
// booking, so it can be called after any step. Handlers that change the mode must call it last, or
// buttons and fields keep showing the previous mode.
void TLager::Sync() {
  const bool ready = booking_ != nullptr;
  const TStockMode mode = ready ? booking_->Mode() : TStockMode::Normal;
  for (const auto& [button, widget] : buttons_) {
    const bool visible = button == Button::Beenden || (ready && booking_->ButtonVisible(button));
    widget->setVisible(visible);
    widget->setEnabled(button == Button::Beenden || (ready && booking_->ButtonEnabled(button)));
  }
  // A missing booking counts as read-only. That also protects the next expression, where booking_
  // is dereferenced only after !readOnly has held.
  const bool readOnly = !ready || booking_->ReadOnlyRights();
  const bool editable = !readOnly && mode != TStockMode::DeleteConfirmation &&
                        (mode == TStockMode::New || booking_->HasRecord());
  QColor base = Qt::white;
  // The read-only colour is assigned after the delete colour and wins if both apply.
  if (mode == TStockMode::DeleteConfirmation) base = kDeleteColour;
  if (ready && booking_->ReadOnlyRights())
    base = QApplication::palette().color(QPalette::ToolTipBase);
  for (QLineEdit* edit : details_) {
    bool fieldEditable = editable;
    // The number can be typed for a new record only, and the name not at all, whatever the mode.
    if (edit == number_) fieldEditable = editable && mode == TStockMode::New;
    if (edit->objectName() == QLatin1String("LAGERNAME")) fieldEditable = false;
    edit->setReadOnly(!fieldEditable);
    Colour(edit, base);
  }
  price_->setReadOnly(mode != TStockMode::Booking);
  Colour(price_, ready && booking_->ReadOnlyRights() ? base : QColor(Qt::white));
  bookingPanel_->setVisible(mode == TStockMode::Booking);
  if (mode != TStockMode::New) choice_->hide();
  // Outside normal mode the list is locked, so the record under edit, booking or deletion cannot
  // be exchanged by a click.
  list_->setEnabled(mode == TStockMode::Normal);
  if (ready) total_->setText(Shown(booking_->Total()));
}

// ---- The buttons

void TLager::Anlegen() {
  if (!booking_ || booking_->Mode() != TStockMode::Normal) return;
  booking_->BeginNew();
  // BeginNew may decline, which shows as an unchanged mode; the selection and the fields are then
  // left alone.
  if (booking_->Mode() != TStockMode::New) return;
  list_->clearSelection();
  ShowLocationChoice();
  ReadFields();
  Sync();
}

// Starts a receipt or issue. Both amounts are reset to 0 so that figures from an earlier booking
// cannot be posted again, and the price starts from the last one known to the booking.
void TLager::Buchen() {
  if (!booking_) return;
  booking_->BeginBooking();
  if (booking_->Mode() != TStockMode::Booking) return;
  receipt_->SetAsFloat(0);
  issue_->SetAsFloat(0);
  price_->SetAsFloat(booking_->LastPrice());
  Sync();
  receipt_->setFocus();
  receipt_->selectAll();
}

// Serves both a new record and a booking: the three amounts are always collected, and the
// booking's own mode decides what Save does with them. Each outcome other than Saved returns
// before the refresh, so the typed values and the mode stay on screen for another try.
void TLager::Speichern() {
  if (!booking_) return;
  masterdata::TStockMovement booking;
  booking.receipt = receipt_->AsFloat();
  booking.issue = issue_->AsFloat();
  booking.price = price_->AsFloat();
  switch (booking_->Save(booking)) {
    case TStockSave::Saved:
      break;
    case TStockSave::NoLocation:
      Show(MessageKind::Information, QStringLiteral("Bitte ein Lager auswählen!"));
      return;
    case TStockSave::Duplicate:
      Show(MessageKind::Warning,
           QStringLiteral("Lager für diesen Artikel schon vorhanden!\rspeichern nicht möglich!"));
      return;
    case TStockSave::Failed:
      Show(MessageKind::Error,
           QStringLiteral("Daten konnten nicht gespeichert werden (%1).").arg(booking_->Status()));
      return;
    case TStockSave::Refused:
      return;
  }
  // The price is read back from the booking, because the record just saved may have set a new last
  // price.
  price_->SetAsFloat(booking_->LastPrice());
  FillList();
  ReadFields();
  Sync();
}

// Drops the new record or the booking. The price field is unbound, so ReadFields would not reset
// it and it is restored here by hand.
void TLager::NichtSpeichern() {
  if (!booking_) return;
  booking_->NotSave();
  price_->SetAsFloat(booking_->LastPrice());
  FillList();
  ReadFields();
  Sync();
}

// The first click switches to confirmation and recolours the fields, the second carries the
// deletion out. List, fields and buttons are refreshed even when the deletion reports a status, so
// that the display follows the booking's actual state.
void TLager::Loeschen() {
  if (!booking_) return;
  if (booking_->Mode() == TStockMode::Normal) {
    booking_->BeginDelete();
    Sync();
    return;
  }
  if (const int16_t status = booking_->ConfirmDelete(); status != 0)
    Show(MessageKind::Error,
         QStringLiteral("Daten konnten nicht gelöscht werden (%1).").arg(status));
  FillList();
  ReadFields();
  Sync();
}

void TLager::NichtLoeschen() {
  if (!booking_) return;
  booking_->CancelDelete();
  Sync();
}

// Closes the dialog with accept only if the booking agrees; otherwise it stays open without a
// message.
void TLager::Uebernehmen() {
  if (booking_ && booking_->TakeOver()) accept();
}

// Common route for clicks, Enter and the arrow keys. Rows outside the list are ignored, and the
// selection is moved only if it is not already on the row.
void TLager::ListClicked(int row) {
  if (!booking_ || row < 0 || row >= rows_->rowCount()) return;
  if (list_->currentIndex().row() != row) list_->selectRow(row);
  booking_->Select(rows_->item(row, 0)->data(Qt::UserRole).toUInt());
  ReadFields();
  Sync();
}

// ---- Keys

void TLager::keyPressEvent(QKeyEvent* event) {
  // Esc closes only while nothing is being typed, booked or deleted.
  if (event->key() == Qt::Key_Escape && booking_ && booking_->Mode() != TStockMode::Normal) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Handles keys of the list, the issue field and the reserved field; anything else passes on
// unchanged.
bool TLager::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (watched == list_) {
    if (enter) {
      if (list_->currentIndex().isValid()) ListClicked(list_->currentIndex().row());
      Uebernehmen();
      return true;
    }
    if (key == Qt::Key_Escape) {
      reject();
      return true;
    }
    // Moving in the list shows the record it reaches.
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      const bool handled = QDialog::eventFilter(watched, event);
      // The filter runs before the view moves its current row. Queued, the lambda runs after the
      // move: pressing Down on row 2 reads 2 here but 3 there.
      QTimer::singleShot(0, this, [this] {
        if (list_->currentIndex().isValid()) ListClicked(list_->currentIndex().row());
      });
      return handled;
    }
  }
  // Enter or Down in the last field of a group wraps to its start: from issue back to receipt,
  // from reserved back to the number. Returning true keeps Enter from reaching the dialog.
  if ((watched == issue_ || watched == reserved_) && (enter || key == Qt::Key_Down)) {
    (watched == issue_ ? static_cast<QWidget*>(receipt_) : number_)->setFocus();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ---- The caller's way in

masterdata::TLagerResult ShowStockDialog(QWidget* parent, const TLagerServices& services,
                                         const masterdata::TLagerInput& input) {
  // The dialog lives on the stack, so its result has to be taken before the function returns. The
  // return value of exec is not needed, as Result also covers a dialog that was cancelled.
  TLager dialog(services, parent);
  dialog.Init(input);
  dialog.exec();
  return dialog.Result();
}
