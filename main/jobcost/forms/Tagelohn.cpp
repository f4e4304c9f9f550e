/*
 * Runs the day-wage window with its five pages: recording an order, turning it into a delivery
 * note or invoice, booking standard hours, showing the archive, and managing printed documents. A
 * customer chosen on the first page opens an order in recorder_; catalogue or manual rows go into
 * it, and a successful Save or a Discard ends it and builds a fresh recorder. The pages share the
 * table views, with a second view on customers and staff so that one use does not move the other's
 * record. ShowPage settles an open order before it switches pages. Printing and previews leave
 * through callbacks in the services.
 */
#include "jobcost/forms/Tagelohn.h"
#include "jobcost/core/Frame.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "ControllKeys.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "WKOutBar.h"
#include "jobcost/core/DayWageOrder.h"
#include "jobcost/core/DayWageRecords.h"
#include "jobcost/forms/TagelohnRows.h"
#include "projectdata/core/FieldReads.h"

namespace jobcost {

namespace fields = projects::fields;
using namespace daywage;

namespace {

const QString kCaption = QStringLiteral("Tagelohn/Regieauftrag");
// Means "no date" in the date fields: DateField shows it as blank and DateOfField reads it back as
// a null QDate.
const QDate kNoDate(1900, 1, 1);
// The items of both trees carry the record position of their head and its status under these two
// roles; the root item carries neither.
constexpr int kPositionRole = Qt::UserRole;
constexpr int kStatusRole = Qt::UserRole + 1;

QLabel* Header(const QString& text) {
  auto* l = new QLabel(text);
  QFont f = l->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  l->setFont(f);
  return l;
}

// A limit of 0 leaves the length at Qt's default.
QLineEdit* Field(const char* name, int limit = 0) {
  auto* e = new QLineEdit;
  e->setObjectName(QString::fromLatin1(name));
  if (limit > 0) e->setMaxLength(limit);
  return e;
}

// The field looks empty while it holds kNoDate, because Qt shows the special value text, here a
// blank, only when the date equals the minimum. Minimum and start value must therefore stay the
// same date.
QDateEdit* DateField(const char* name) {
  auto* d = new QDateEdit;
  d->setObjectName(QString::fromLatin1(name));
  d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  d->setCalendarPopup(true);
  d->setMinimumDate(kNoDate);
  d->setSpecialValueText(QStringLiteral(" "));
  d->setDate(kNoDate);
  return d;
}

// Turns the blank state into a null QDate, so that code behind the page does not take 1 January
// 1900 for an entered date.
QDate DateOfField(const QDateEdit* d) {
  return d->date() == kNoDate ? QDate() : d->date();
}

// German notation whatever the system's locale is: 1234.5 becomes "1.234,50".
QString Money(double value) {
  return QLocale(QLocale::German).toString(value, 'f', 2);
}

TBTR_ListBox* List(const char* name) {
  auto* l = new TBTR_ListBox;
  l->setObjectName(QString::fromLatin1(name));
  l->SetAutoRead(true);
  return l;
}

}  // namespace

TTagelohn::TTagelohn(TTagelohnServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setWindowTitle(kCaption);
  setObjectName(QStringLiteral("Tagelohn"));
  setMinimumSize(680, 520);
  // Tables and overheads come first: the pages build a controller on the order views, and
  // NewRecorder copies the overheads.
  OpenTables();
  ReadOverheads();

  auto* outer = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  outer->addLayout(body, 1);
  outBar_ = new TCustomOutBar(this);
  outBar_->setFixedWidth(130);
  outBar_->SetStyle(osSmallIcon);
  TOutBarImages pictures{QSize(16, 16), {}};
  TOutPage* page = outBar_->Pages().AddPage();
  page->SetCaption(QStringLiteral("Regieauftrag"));
  // The captions double as page names. A click hands the item's caption to ShowPage, whose list
  // must hold the same texts in the order of the stacked pages.
  const std::pair<const char*, QStyle::StandardPixmap> items[] = {
      {"Erfassen", QStyle::SP_FileDialogNewFolder},
      {"Bearbeiten", QStyle::SP_FileDialogDetailedView},
      {"Std-Erfassen", QStyle::SP_FileDialogListView},
      {"Archiv", QStyle::SP_DriveHDIcon},
      {"Verwalten", QStyle::SP_DirIcon}};
  for (const auto& [caption, picture] : items) {
    TOutItem* item = page->AddItem();
    item->SetCaption(QString::fromUtf8(caption));
    // The index is taken before the picture is appended, so the first item gets 0 and items and
    // pictures stay in step.
    item->SetImageIndex(int(pictures.images.size()));
    pictures.images << style()->standardIcon(picture).pixmap(pictures.size);
  }
  outBar_->SetSmallImages(pictures);
  outBar_->OnClick = [this](TCustomOutBar* bar) {
    if (TOutItem* item = bar->GetSelectedItem()) ShowPage(item->Caption());
  };
  body->addWidget(outBar_);
  pages_ = new QStackedWidget;
  // The order of these calls gives the page indexes 0 to 4 that ShowPage, Print and HandleKey
  // compare with; a page put in between shifts them.
  pages_->addWidget(BuildRecordingPage());
  pages_->addWidget(BuildInvoicingPage());
  pages_->addWidget(BuildStandardHoursPage());
  pages_->addWidget(BuildArchivePage());
  pages_->addWidget(BuildManagementPage());
  body->addWidget(pages_, 1);

  auto* tools = new QHBoxLayout;
  const auto button = [tools](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(QString::fromLatin1(name));
    tools->addWidget(b);
    return b;
  };
  close_ = button("BeendenBt", "Be&enden");
  save_ = button("SpeichernBt", "Speichern");
  tools->addStretch(1);
  edit_ = button("BearbeitenBt", "Bearbeiten");
  print_ = button("DruckenBt", "Drucken");
  discard_ = button("NichtSpeichernBt", "Nicht speichern");
  outer->addLayout(tools);
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  connect(save_, &QPushButton::clicked, this, [this] { Save(); });
  connect(discard_, &QPushButton::clicked, this, [this] { Discard(); });
  connect(edit_, &QPushButton::clicked, this, [this] { OpenEditPanel(); });
  connect(print_, &QPushButton::clicked, this, [this] { Print(); });

  // Lets eventFilter see the keys and focus changes of the widgets built so far. The recorder is
  // created after this line and reports its keys through OnKeyDown instead; a widget added later
  // needs the filter installed separately.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  NewRecorder();
  ResetRecording();
  outBar_->SetActivePageIndex(0);
  ShowPage(QStringLiteral("Erfassen"));
}

// Both controllers hold references to the order views. Left to Qt they would be deleted with the
// QWidget base, after the members that own the views are gone, so they are deleted here and the
// views closed afterwards.
TTagelohn::~TTagelohn() {
  delete recorder_;
  delete display_;
  recorder_ = display_ = nullptr;
  for (auto* view : {&fir_, &deb_, &mat_, &lha_, &per_, &tgh_, &tgp_, &tga_, &deb2_, &per2_})
    if (*view && (*view)->Active()) (*view)->Close();
}

QDate TTagelohn::Today() const {
  return services_.Today ? services_.Today() : QDate::currentDate();
}

MessageService& TTagelohn::Messages() const {
  return CurrentMessageService();
}

// A view has one current record, so customers and staff are opened twice: deb_ feeds the customer
// lists while deb2_ reads the chosen customer, and per_ serves the recording page while per2_
// serves the standard hours.
void TTagelohn::OpenTables() {
  OpenNamedViews(*services_.Controll, "TGL_",
                 {
                     {&fir_, kTableFirm, "FIR_Table"},
                     {&deb_, kTableCustomer, "DEB_Table"},
                     {&deb2_, kTableCustomer, "DEB_Table"},
                     {&mat_, kTableMaterial, "MAT_Table"},
                     {&lha_, kTableWageKind, "LHA_Table"},
                     {&per_, kTableStaff, "PER_Table"},
                     {&per2_, kTableStaff, "PER_Table"},
                     {&tgh_, kTableTglh, "TGLH_Table"},
                     {&tgp_, kTableTglp, "TGLP_Table"},
                     {&tga_, kTableTgla, "TGLA_Table"},
                 });
}

// Reads the two overheads once, when the window is built: a percentage on the wage and a flat
// amount added to the hourly rate. Recorder and rate calculations use these copies, so a change in
// the firm record counts from the next window on.
void TTagelohn::ReadOverheads() {
  fir_->Clear();
  fir_->SetIndexNumber(0);
  fir_->SetFieldValue("FirNr", std::string("1"));
  if (fir_->GetEqual() == 0) {
    wageOverhead_ = fields::Real(*fir_, "NK_P_Direkt");
    flatOverhead_ = fields::Real(*fir_, "NK_DM_Allgem");
    return;
  }
  // Without the firm record the rows are priced without overheads, and the user knows it.
  wageOverhead_ = flatOverhead_ = 0;
  Messages().Show(MessageKind::Warning, kCaption,
                  QStringLiteral("Die Firmenstammdaten können nicht gelesen werden!\nLohn- und "
                                 "Gemeinkosten werden mit 0 angesetzt."));
}

// ---- Recording

QWidget* TTagelohn::BuildRecordingPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("ErfassenPanel"));
  auto* v = new QVBoxLayout(page);
  auto* head = new QGridLayout;
  addressMemo_ = new QPlainTextEdit;
  addressMemo_->setObjectName(QStringLiteral("AdressMemo"));
  addressMemo_->setReadOnly(true);
  addressMemo_->setFixedHeight(110);
  head->addWidget(addressMemo_, 0, 0, 5, 1);
  tglDatum_ = Field("TGLDatum", 10);
  tglKunde_ = Field("TGLKunde", 8);
  tglKunde_->setReadOnly(true);
  uZchn_ = Field("TGLUZchn", 10);
  iZchn_ = Field("TGLIZchn", 10);
  int r = 0;
  for (auto [label, field] : {std::pair{"Datum:", tglDatum_}, std::pair{"Kunden-Nr.:", tglKunde_},
                              std::pair{"Unser Zchn.", uZchn_}, std::pair{"Ihr Zchn.", iZchn_}}) {
    head->addWidget(new QLabel(QString::fromUtf8(label)), r, 1);
    head->addWidget(field, r++, 2);
  }
  head->addWidget(new QLabel(QStringLiteral("Betrifft:")), 0, 3);
  for (int i = 0; i < 3; ++i) {
    betr_[size_t(i)] = Field(i == 0 ? "TGLBetr1" : i == 1 ? "TGLBetr2" : "TGLBetr3", 50);
    head->addWidget(betr_[size_t(i)], i, 4);
  }
  auto* introduction = new QToolButton;
  introduction->setObjectName(QStringLiteral("EinleitungBt"));
  introduction->setText(QStringLiteral("Einleitungstext"));
  introduction->setCheckable(true);
  head->addWidget(introduction, 3, 4);
  v->addLayout(head);
  text_ = new QTextEdit;
  text_->setObjectName(QStringLiteral("TextEdit"));
  text_->setAcceptRichText(true);
  text_->setFixedHeight(70);
  text_->hide();
  v->addWidget(new QLabel(QStringLiteral("Rechnungstext:")));
  v->itemAt(v->count() - 1)->widget()->hide();
  // The label just added is the last item of the layout; it is fetched back from there so that the
  // button can show and hide it together with the text field.
  QLabel* textLabel = static_cast<QLabel*>(v->itemAt(v->count() - 1)->widget());
  v->addWidget(text_);
  connect(introduction, &QToolButton::toggled, this, [this, textLabel](bool on) {
    text_->setVisible(on);
    textLabel->setVisible(on);
    if (on) text_->setFocus();
  });
  connect(text_, &QTextEdit::textChanged, this, [this] {
    // The limit counts the plain text without formatting. Deleting a character raises textChanged
    // again, so the excess of a paste goes one character at a time from in front of the cursor.
    if (text_->toPlainText().size() > 254) {
      QTextCursor c = text_->textCursor();
      c.deletePreviousChar();
    }
  });

  auto* search = new QHBoxLayout;
  search->addWidget(new QLabel(QStringLiteral("Kunden-Nummer           Name")));
  customerNr_ = Field("TGLKundenNr");
  customerName_ = Field("TGLKundenName");
  search->addWidget(customerNr_);
  search->addWidget(customerName_);
  search->addWidget(new QLabel(QStringLiteral(" F4 Datum:")));
  rowDate_ = Field("TglDate", 10);
  search->addWidget(rowDate_);
  v->addLayout(search);
  customerList_ = List("KundenListBox");
  customerList_->setFixedHeight(160);
  customerList_->SetListKind('D');
  customerList_->hide();
  customerList_->OnDblClick = [this](TBTR_ListBox& l) { ChooseCustomerAt(l.SelPosition()); };
  v->addWidget(customerList_);
  // textEdited answers typing only, so the setText and clear calls elsewhere on this page do not
  // open the list.
  connect(customerNr_, &QLineEdit::textEdited, this, [this] { ShowCustomerList(customerNr_); });
  connect(customerName_, &QLineEdit::textEdited, this, [this] { ShowCustomerList(customerName_); });

  auto* catalogue = new QHBoxLayout;
  const char* captions[] = {"F5  Material", "F6   Personal", "F7      Lohnart"};
  // M is material, P staff and L wage kinds. SetSearchKind repeats this order to find the button
  // of a kind in catalogue_, so the two arrays must be changed together.
  const char kinds[] = {'M', 'P', 'L'};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QToolButton;
    b->setObjectName(QStringLiteral("Katalog%1").arg(QChar(kinds[i])));
    b->setText(QString::fromLatin1(captions[i]));
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    // clicked carries the new state, so pressing the active kind again gives false and ends the
    // search. SetSearchKind changes the buttons with setChecked, which does not raise clicked, and
    // so does not call itself.
    connect(b, &QToolButton::clicked, this,
            [this, kind = kinds[i]](bool on) { SetSearchKind(on ? kind : 0); });
    catalogue_[size_t(i)] = b;
    catalogue->addWidget(b);
  }
  auto* manualM = new QToolButton;
  manualM->setObjectName(QStringLiteral("MaterialButtonM"));
  manualM->setText(QStringLiteral("M"));
  manualM->setFocusPolicy(Qt::NoFocus);
  connect(manualM, &QToolButton::clicked, this, [this] { AddManualRow(kMaterialRow); });
  auto* manualP = new QToolButton;
  manualP->setObjectName(QStringLiteral("LohnButtonM"));
  manualP->setText(QStringLiteral("M"));
  manualP->setFocusPolicy(Qt::NoFocus);
  connect(manualP, &QToolButton::clicked, this, [this] { AddManualRow(kStaffRow); });
  // The layout holds M, P, L at this point. Inserting at 1 puts the first manual button behind M,
  // which moves P to 2; inserting at 3 then puts the second one behind P.
  catalogue->insertWidget(1, manualM);
  catalogue->insertWidget(3, manualP);
  auto* del = new QToolButton;
  del->setObjectName(QStringLiteral("LoeschenBt"));
  del->setText(QStringLiteral("F9  Löschen"));
  del->setFocusPolicy(Qt::NoFocus);
  connect(del, &QToolButton::clicked, this, [this] { DeleteRow(); });
  catalogue->addStretch(1);
  catalogue->addWidget(del);
  v->addLayout(catalogue);

  auto* split = new QSplitter;
  recordArea_ = new QScrollArea;
  recordArea_->setObjectName(QStringLiteral("RecordScrollBox"));
  recordArea_->setWidgetResizable(true);
  split->addWidget(recordArea_);
  auto* searchPanel = new QWidget;
  auto* sv = new QVBoxLayout(searchPanel);
  auto* sf = new QHBoxLayout;
  searchNr_ = Field("TGLNr");
  searchName_ = Field("TGLBez");
  sf->addWidget(searchNr_);
  sf->addWidget(searchName_);
  sv->addLayout(sf);
  searchList_ = List("SearchListe");
  searchList_->OnDblClick = [this](TBTR_ListBox& l) { TakeCatalogueRecord(l.SelPosition()); };
  sv->addWidget(searchList_, 1);
  split->addWidget(searchPanel);
  // The rows are 570 pixels wide; the search list takes what is left.
  recordArea_->setMinimumWidth(600);
  searchPanel->setMaximumWidth(360);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 0);
  v->addWidget(split, 1);
  // Searches while the user types; key is 0 for the number field and 1 for the name field and is
  // passed on as the list's index. The list is bound anew only when its view or kind no longer
  // fits the chosen catalogue.
  const auto searchTyped = [this](int key) {
    if (!searchKind_) return;
    TVAccess* view = searchKind_ == 'M' ? mat_.get() : searchKind_ == 'P' ? per_.get() : lha_.get();
    if (searchList_->BTR_Access() != view || searchList_->ListKind() != searchKind_) {
      searchList_->SetBTR_Access(nullptr);
      searchList_->SetListKind(searchKind_);
      searchList_->SetBTR_Access(view);
    }
    searchList_->ShowList(0, key == 0 ? searchNr_->text() : searchName_->text(), int16_t(key));
  };
  connect(searchNr_, &QLineEdit::textEdited, this, [searchTyped] { searchTyped(0); });
  connect(searchName_, &QLineEdit::textEdited, this, [searchTyped] { searchTyped(1); });
  searchPanel->setEnabled(false);
  return page;
}

// Replaces the recorder by an empty one and gives it what it needs before rows can be priced: VAT
// rate, current day, units and the two overheads. The old one is deleted, so pointers to its rows
// must not be kept across this call.
void TTagelohn::NewRecorder() {
  delete recorder_;
  recorder_ = new TFaktController(*tgh_, *tgp_, Messages(), true);
  recorder_->Order().SetFirstVatRate(services_.FirstVatRate);
  recorder_->Order().SetToday([this] { return Today(); });
  recorder_->SetUnits(services_.Units);
  recorder_->Lohnkosten = wageOverhead_;
  recorder_->Gemeinkosten = flatOverhead_;
  // The recorder's own fields pass their keys to the same handler as the rest of the window.
  // Setting the key to 0 marks it as used.
  recorder_->OnKeyDown = [this](QWidget*, int& key, Qt::KeyboardModifiers) {
    if (HandleKey(key)) key = 0;
  };
  recordArea_->takeWidget();
  recordArea_->setWidget(recorder_);
}

// Brings the recording page back to its start state, after a successful save, after a discard and
// at construction. openResult_ is 99 while no order is open; Save, TakeCatalogueRecord and
// AddManualRow return at once on that value.
void TTagelohn::ResetRecording() {
  if (recorder_) recorder_->Clear();
  // takeWidget passes the ownership from the scroll area to the caller, so the delete in
  // NewRecorder is the only one.
  recordArea_->takeWidget();
  NewRecorder();
  openResult_ = 99;
  customerList_->hide();
  for (QToolButton* b : catalogue_) {
    b->setEnabled(true);
    b->setChecked(false);
  }
  SetSearchKind(0);
  addressMemo_->clear();
  for (QLineEdit* e : {uZchn_, iZchn_, betr_[0], betr_[1], betr_[2], tglKunde_, tglDatum_})
    e->clear();
  text_->clear();
  customerNr_->setEnabled(true);
  customerName_->setEnabled(true);
  save_->setEnabled(false);
  discard_->setEnabled(false);
  // New rows take their date from this field, so it starts with the current day.
  rowDate_->setText(TodayText(Today()));
  customerNr_->setFocus();
}

// Serves the customer search of three pages: the field that was typed in decides which list is
// shown and whether it searches by number (index 0) or by name (index 1).
void TTagelohn::ShowCustomerList(QLineEdit* field) {
  TBTR_ListBox* list = field == customerNr_ || field == customerName_ ? customerList_
                       : field == archiveNr_ || field == archiveName_ ? archiveList_
                                                                      : stdCustomerList_;
  // The lists share deb_ and are bound to it on first use; later calls only move them to the typed
  // text.
  if (list->BTR_Access() != deb_.get()) {
    list->SetListKind('D');
    list->SetBTR_Access(deb_.get());
  }
  list->show();
  const bool byName = field == customerName_ || field == archiveName_ || field == stdCustomerName_;
  list->ShowList(0, field->text(), byName ? 1 : 0);
}

// Opens the order of the customer at this position and fills the page from its head. Position 0
// means that the list had no selection. The record is read through deb2_, so the view behind the
// list stays where it is.
void TTagelohn::ChooseCustomerAt(uint32_t addressPosition) {
  if (addressPosition == 0) return;
  customerList_->hide();
  addressMemo_->clear();
  deb2_->SetPosition(addressPosition);
  if (deb2_->GetDirect() != 0) return;
  const TCustomerAddress customer = CustomerAddressOf(*deb2_);
  openResult_ = recorder_->OpenOrder(customer, false);
  const TDayWageHead& h = recorder_->Order().Head();
  uZchn_->setText(h.uZchn);
  iZchn_->setText(h.iZchn);
  betr_[0]->setText(h.betr1);
  betr_[1]->setText(h.betr2);
  betr_[2]->setText(h.betr3);
  text_->setPlainText(h.text);
  // After a declined opening the customer fields stay enabled, so that another customer can be
  // chosen, and the focus returns to the number.
  if (openResult_ == TDayWageOrder::kDeclined) {
    customerNr_->setFocus();
    return;
  }
  save_->setEnabled(true);
  discard_->setEnabled(true);
  // From here on the order belongs to this customer; ResetRecording enables the fields again.
  customerNr_->setEnabled(false);
  customerName_->setEnabled(false);
  // Disabling moved the focus through the name field, which opens the list again.
  customerList_->hide();
  tglDatum_->setText(TodayText(Today()));
  tglKunde_->setText(customer.konto);
  // anrede, branche and postfach take a line only when they are filled. Street and town are always
  // added after an empty line, which keeps the shape of an address.
  QStringList lines;
  if (!customer.anrede.isEmpty()) lines << customer.anrede;
  lines << customer.bezeichn;
  if (!customer.branche.isEmpty()) lines << customer.branche;
  if (!customer.postfach.isEmpty()) lines << customer.postfach;
  lines << QString() << customer.strasse << customer.ort;
  addressMemo_->setPlainText(lines.join(u'\n'));
  rowDate_->setFocus();
}

// Switches the catalogue search to a kind, or off with 0. When it is switched off the list keeps
// its contents and view; only the panel is disabled and the buttons are released.
void TTagelohn::SetSearchKind(char kind) {
  searchKind_ = kind;
  const char kinds[] = {'M', 'P', 'L'};
  for (int i = 0; i < 3; ++i) catalogue_[size_t(i)]->setChecked(kinds[i] == kind);
  // Reaches the whole search panel through the list, so the list has to remain a direct child of
  // that panel.
  QWidget* panel = searchList_->parentWidget();
  panel->setEnabled(kind != 0);
  if (kind == 0) return;
  TVAccess* view = kind == 'M' ? mat_.get() : kind == 'P' ? per_.get() : lha_.get();
  // The old view is detached before the kind changes, so that the list does not meet the records
  // of one table with the kind of another.
  searchList_->SetBTR_Access(nullptr);
  searchList_->SetListKind(kind);
  searchList_->SetBTR_Access(view);
  searchList_->ShowList(0, QString(), 0);
  searchNr_->setFocus();
}

// Turns the chosen catalogue record into a row of the open order. It needs a selected record, an
// active search kind and an open order, otherwise it does nothing. Afterwards the search is closed
// and the rows are arranged anew.
void TTagelohn::TakeCatalogueRecord(uint32_t position) {
  if (position == 0 || searchKind_ == 0 || openResult_ == 99) return;
  const char kind = searchKind_;
  TVAccess& view = kind == 'M' ? *mat_ : kind == 'P' ? *per_ : *lha_;
  view.SetPosition(position);
  if (view.GetDirect() != 0) return;
  const QString date = rowDate_->text().trimmed();
  if (kind == 'M') {
    recorder_->AddRow(date, kMaterialRow, fields::Trimmed(view, "M_Konto"),
                      fields::Trimmed(view, "Einheit"), fields::Trimmed(view, "Bezeichn"),
                      fields::Trimmed(view, "Bez2"), fields::Real(view, "Verkauf"));
  } else if (kind == 'P') {
    // Staff rows are counted in hours. The price is not the bare wage: StaffRate gets the hourly
    // wage together with both overheads.
    recorder_->AddRow(date, kStaffRow, fields::Trimmed(view, "Konto"), QStringLiteral("Std."),
                      fields::Trimmed(view, "Bezeichn"), QString(),
                      StaffRate(fields::Real(view, "StdLohn"), wageOverhead_, flatOverhead_));
  } else {
    // The flag counts as set when its text is "True" in any spelling of case or when its number is
    // not 0. WageKindRate takes it as an argument beside the two overheads.
    const bool inclusive =
        fields::Trimmed(view, "K_L_a").compare(u"True", Qt::CaseInsensitive) == 0 ||
        fields::Real(view, "K_L_a") != 0;
    recorder_->AddRow(
        date, kWageKindRow, fields::Trimmed(view, "Konto"), QStringLiteral("Std."),
        fields::Trimmed(view, "Bezeichn"), fields::Trimmed(view, "Bez2"),
        WageKindRate(fields::Real(view, "Gesamt"), inclusive, wageOverhead_, flatOverhead_));
  }
  SetSearchKind(0);
  recorder_->ArrangeRows();
}

// Adds a row without a catalogue record: the account is kManualAccount, unit and texts are empty
// and the price is 0, for the user to fill in. Without an open order nothing is added.
void TTagelohn::AddManualRow(QChar kind) {
  if (openResult_ == 99) return;
  recorder_->AddRow(rowDate_->text().trimmed(), kind, QString::fromLatin1(kManualAccount),
                    QString(), QString(), QString(), 0);
  if (kind == kStaffRow) SetSearchKind(0);
  recorder_->ArrangeRows();
}

void TTagelohn::DeleteRow() {
  if (Messages().Ask(MessageKind::Question, kCaption, QStringLiteral("Position löschen!"),
                     MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::Yes)
    recorder_->DeleteCurrentRow();
}

// Copies the page's fields into the head and lets the recorder store the order. The copy has to
// come first, because the head does not follow the fields while the user types. ResetRecording
// runs only after success.
void TTagelohn::Save() {
  if (openResult_ == 99) return;
  TDayWageHead& h = recorder_->Order().Head();
  h.uZchn = uZchn_->text().trimmed();
  h.iZchn = iZchn_->text().trimmed();
  h.betr1 = betr_[0]->text().trimmed();
  h.betr2 = betr_[1]->text().trimmed();
  h.betr3 = betr_[2]->text().trimmed();
  // Cut again here, so that the head gets at most 254 characters however the text came into the
  // field.
  h.text = text_->toPlainText().left(254);
  if (recorder_->SaveOrder(false) != 0) {
    // Nothing is lost: the order stays open to be saved again or discarded.
    Messages().Show(MessageKind::Error, kCaption, recorder_->Order().LastError());
    return;
  }
  ResetRecording();
}

void TTagelohn::Discard() {
  ResetRecording();
}

// Handles the function keys for both the event filter and the recorder. The result tells the
// caller whether the key was used up; false lets it go on to the widget.
bool TTagelohn::HandleKey(int key) {
  switch (key) {
    case Qt::Key_F2:
    case Qt::Key_F3:
      customerNr_->setFocus();
      return true;
    case Qt::Key_F4:
      rowDate_->setFocus();
      return true;
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7: {
      const char kind = key == Qt::Key_F5 ? 'M' : key == Qt::Key_F6 ? 'P' : 'L';
      // Each key works as a switch: F5 starts the material search, and F5 again ends it. Going
      // from F5 straight to F6 changes the kind without a stop in between.
      SetSearchKind(searchKind_ == kind ? 0 : kind);
      return true;
    }
    case Qt::Key_F9:
      // Rows can be deleted on the recording page only; elsewhere F9 is passed on.
      if (pages_->currentIndex() != 0) return false;
      DeleteRow();
      return true;
    default:
      return false;
  }
}

// Adds to the watched widgets what their own classes do not do: the function keys, Enter in the
// customer fields, and lists that open or close with the focus. Returning true swallows the event;
// focus events are always passed on.
bool TTagelohn::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() >= Qt::Key_F2 && key->key() <= Qt::Key_F9 && key->key() != Qt::Key_F8 &&
        HandleKey(key->key()))
      return true;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (watched == customerNr_ || watched == customerName_) {
        // A selection counts only while the list is visible, since a hidden list may still hold an
        // earlier one.
        uint32_t at = customerList_->isVisible() ? customerList_->SelPosition() : 0;
        if (at == 0) {
          // The list's first row before any was chosen: the customer the text leads to.
          deb2_->Clear();
          // Index 0 looks for the typed text in Konto, index 1 in Key; KZ is set to "D" for both.
          // The search goes through deb2_, so the view behind the list is not moved.
          deb2_->SetIndexNumber(watched == customerNr_ ? 0 : 1);
          deb2_->SetFieldValue("KZ", std::string("D"));
          deb2_->SetFieldValue(watched == customerNr_ ? "Konto" : "Key",
                               static_cast<QLineEdit*>(watched)->text().trimmed().toStdString());
          // A search for the next greater key can run past the last customer into records with
          // another KZ. Without this check such a record would be opened as a customer.
          if (deb2_->GetGreaterOrEqual() == 0 && fields::Trimmed(*deb2_, "KZ") == u"D")
            at = deb2_->Position();
        }
        if (at != 0) ChooseCustomerAt(at);
        return true;
      }
      if (watched == archiveNr_ || watched == archiveName_) {
        // Enter on the archive page needs a selection in the list; the typed text alone does not
        // lead to a customer here, unlike on the recording page.
        if (archiveList_->SelPosition() != 0) {
          deb2_->SetPosition(archiveList_->SelPosition());
          if (deb2_->GetDirect() == 0) ShowArchive(fields::Trimmed(*deb2_, "Konto"));
        }
        return true;
      }
    }
  }
  if (event->type() == QEvent::FocusIn) {
    // Going back to the row date ends a catalogue search. This covers F4 as well as the moment
    // after a customer was chosen, since both move the focus here.
    if (watched == rowDate_) SetSearchKind(0);
    if (watched == customerNr_ || watched == customerName_) {
      auto* field = static_cast<QLineEdit*>(watched);
      // While an order is open the fields are disabled, and the list must not open over it.
      if (field->isEnabled()) ShowCustomerList(field);
    }
    if (watched == stdCustomerNr_ || watched == stdCustomerName_) {
      // Both fields are emptied on entry, so that a number and a name from different searches do
      // not stand side by side; the list then starts with an empty search text.
      stdCustomerNr_->clear();
      stdCustomerName_->clear();
      ShowCustomerList(static_cast<QLineEdit*>(watched));
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Changes the page after an open order has been settled: Yes saves it, No discards it, and both
// end with openResult_ at 99. The question also comes when "Erfassen" is clicked again during a
// recording.
void TTagelohn::ShowPage(const QString& caption) {
  if (save_->isEnabled() && openResult_ != 99) {
    if (Messages().Ask(MessageKind::Question, kCaption, QStringLiteral("Buchungsdaten speichern?"),
                       MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes)
      Save();
    else
      Discard();
    // A save that failed keeps the order on its page.
    if (openResult_ != 99) return;
  }
  // The document panel closes on each change of page and its button is disabled, so a number drawn
  // earlier cannot be confirmed without drawing again.
  editPanel_->hide();
  confirm_->setEnabled(false);
  print_->setEnabled(false);
  const QStringList order{"Erfassen", "Bearbeiten", "Std-Erfassen", "Archiv", "Verwalten"};
  const int index = int(order.indexOf(caption));
  // A caption that is not in the list leaves the current page in place.
  if (index < 0) return;
  pages_->setCurrentIndex(index);
  const bool recording = index == 0;
  save_->setVisible(recording);
  discard_->setVisible(recording);
  edit_->setVisible(index == 1);
  // Both pages use the one print button: on page 1 it prints the selected document, on page 3 the
  // archive list. Print tells them apart by the page index.
  print_->setVisible(index == 1 || index == 3);
  switch (index) {
    case 0:
      customerNr_->setFocus();
      break;
    case 1:
      FillTree();
      break;
    case 2:
      stdDate_->setDate(Today());
      // The lists are bound and filled anew on each visit. The staff list uses per2_, because per_
      // belongs to the catalogue search of the recording page.
      stdCustomerList_->SetListKind('D');
      stdCustomerList_->SetBTR_Access(deb_.get());
      stdCustomerList_->ShowList(0, QString(), 0);
      stdStaffList_->SetListKind('P');
      stdStaffList_->SetBTR_Access(per2_.get());
      stdStaffList_->ShowList(0, QString(), 0);
      stdCustomerNr_->setFocus();
      break;
    case 3:
      // On this page printing depends only on the callback; no archive row has to be selected.
      print_->setEnabled(services_.PrintArchiveList != nullptr);
      archiveNr_->setFocus();
      break;
    case 4:
      FillManagementTree();
      manageTree_->setFocus();
      break;
  }
}

// ---- Invoicing

QWidget* TTagelohn::BuildInvoicingPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("BearbeitenPanel"));
  auto* v = new QVBoxLayout(page);
  v->addWidget(Header(QStringLiteral("Bearbeiten / Drucken")));
  auto* split = new QSplitter;
  tree_ = new QTreeWidget;
  tree_->setObjectName(QStringLiteral("RegieTreeView"));
  tree_->setHeaderHidden(true);
  connect(tree_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { SelectNode(item); });
  split->addWidget(tree_);
  displayArea_ = new QScrollArea;
  displayArea_->setObjectName(QStringLiteral("DisplayScrollBox"));
  displayArea_->setWidgetResizable(true);
  // A second controller on the same order tables. It is kept apart from recorder_, so that looking
  // at documents does not replace the rows of the recording page.
  display_ = new TFaktController(*tgh_, *tgp_, Messages(), false);
  displayArea_->setWidget(display_);
  displayArea_->setMinimumWidth(600);
  split->addWidget(displayArea_);
  split->setStretchFactor(1, 2);
  v->addWidget(split, 1);

  editPanel_ = new QWidget;
  editPanel_->setObjectName(QStringLiteral("EditPanel"));
  auto* g = new QGridLayout(editPanel_);
  g->addWidget(
      new QLabel(QStringLiteral("erstellen    von        bis Datum                                "
                                "   Beleg-Nr.")),
      0, 0, 1, 7);
  deliveryBt_ = new QToolButton;
  deliveryBt_->setObjectName(QStringLiteral("LieferscheinBt"));
  deliveryBt_->setText(QStringLiteral("Lieferschein"));
  deliveryBt_->setCheckable(true);
  // The two buttons exclude each other among the children of the panel, so one of them is down at
  // any time, the delivery note at first. DrawNumber and ConfirmDocument rely on this and ask only
  // one of them.
  deliveryBt_->setAutoExclusive(true);
  deliveryBt_->setChecked(true);
  invoiceBt_ = new QToolButton;
  invoiceBt_->setObjectName(QStringLiteral("RechnungBt"));
  invoiceBt_->setText(QStringLiteral("Rechnung"));
  invoiceBt_->setCheckable(true);
  invoiceBt_->setAutoExclusive(true);
  dateFrom_ = DateField("DateEditVon");
  dateTo_ = DateField("DateEditBis");
  auto* today = new QPushButton(QStringLiteral("heute"));
  today->setObjectName(QStringLiteral("BtMaketoday"));
  connect(today, &QPushButton::clicked, this, [this] {
    dateFrom_->setDate(Today());
    dateTo_->setDate(Today());
  });
  docNr_ = Field("DocNr", 10);
  auto* next = new QPushButton(QStringLiteral("..."));
  next->setObjectName(QStringLiteral("NaechsteNR"));
  next->setToolTip(QStringLiteral("Dokumenten-Nr automatisch erhöhen"));
  connect(next, &QPushButton::clicked, this, [this] { DrawNumber(); });
  confirm_ = new QPushButton(QStringLiteral("bestätigen"));
  confirm_->setObjectName(QStringLiteral("BtMakeRechnung"));
  confirm_->setEnabled(false);
  connect(confirm_, &QPushButton::clicked, this, [this] { ConfirmDocument(); });
  QWidget* row[] = {deliveryBt_, invoiceBt_, dateFrom_, dateTo_, today, docNr_, next, confirm_};
  for (int i = 0; i < 8; ++i) g->addWidget(row[i], 1, i);
  v->addWidget(editPanel_);
  editPanel_->hide();
  auto* valueBox = new QGroupBox(QStringLiteral("Wert erfasste Arbeiten: "));
  auto* vb = new QHBoxLayout(valueBox);
  value_ = Field("WertGesamt");
  value_->setReadOnly(true);
  value_->setAlignment(Qt::AlignRight);
  vb->addWidget(value_);
  v->addWidget(valueBox);
  return page;
}

// Rebuilds the tree from the order heads. Afterwards no head is selected, so the buttons stay
// disabled until SelectNode has read one.
void TTagelohn::FillTree() {
  tree_->clear();
  auto* root = new QTreeWidgetItem(tree_, QStringList{QStringLiteral("Regieaufträge")});
  std::vector<QTreeWidgetItem*> items;
  for (const TDocumentNode& n :
       DocumentTree(*tgh_, QString::fromLatin1(kDelivery), QString::fromLatin1(kInvoice))) {
    // n.parent is an index into the nodes already handled, and a negative value hangs the item
    // under the root. items must therefore get one entry per node, in the order of DocumentTree,
    // and a parent must come before its children.
    auto* item =
        new QTreeWidgetItem(n.parent < 0 ? root : items[size_t(n.parent)], QStringList{n.label});
    item->setData(0, kPositionRole, n.position);
    item->setData(0, kStatusRole, n.status);
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
    items.push_back(item);
  }
  root->setExpanded(true);
  selectedHead_ = 0;
  edit_->setEnabled(false);
  print_->setEnabled(false);
}

// Everything that belongs to the former selection is cleared first, so that each early return
// below leaves no head selected and the buttons disabled.
void TTagelohn::SelectNode(QTreeWidgetItem* item) {
  editPanel_->hide();
  confirm_->setEnabled(false);
  selectedHead_ = 0;
  selectedStatus_.clear();
  edit_->setEnabled(false);
  print_->setEnabled(false);
  // The root has no parent and stands for no document.
  if (!item || !item->parent()) return;
  const uint32_t position = item->data(0, kPositionRole).toUInt();
  tgh_->SetPosition(position);
  if (tgh_->GetDirect() != 0) return;
  selectedHead_ = position;
  // The status comes from the record just read, not from the item, so a change made since the tree
  // was filled is seen.
  selectedStatus_ = fields::Trimmed(*tgh_, "Status");
  display_->Clear();
  display_->ShowDocument(fields::Trimmed(*tgh_, "KundenKonto"), fields::Trimmed(*tgh_, "BelegNr"));
  value_->setText(Money(display_->Order().GesamtWert()));
  // A delivery note or invoice can be made from an open order only; printing is offered for every
  // document that could be read.
  edit_->setEnabled(selectedStatus_ == QLatin1String(kOpen));
  print_->setEnabled(true);
}

void TTagelohn::OpenEditPanel() {
  if (selectedStatus_ != QLatin1String(kOpen)) return;
  editPanel_->show();
}

// Draws the next number of the chosen document kind from the firm record, using "LiefNr" or
// "RechnNr". An empty result leaves the number field and the button as they were.
void TTagelohn::DrawNumber() {
  const QString number = DrawDocumentNumber(
      *fir_, deliveryBt_->isChecked() ? QStringLiteral("LiefNr") : QStringLiteral("RechnNr"),
      Messages());
  if (number.isEmpty()) return;
  docNr_->setText(number.trimmed());
  // This is the one place that enables the button, so a number must be drawn before a document can
  // be confirmed, even if the user overwrites it afterwards.
  confirm_->setEnabled(true);
}

// Makes a delivery note or invoice from the selected open order. The page only collects the
// request; the function of the same name in daywage does the work on the three views and reports
// to the user through Messages.
void TTagelohn::ConfirmDocument() {
  if (selectedStatus_ != QLatin1String(kOpen)) return;
  TConfirmRequest request;
  request.invoice = invoiceBt_->isChecked();
  // A blank date field goes into the request as a null QDate.
  request.from = DateOfField(dateFrom_);
  request.to = DateOfField(dateTo_);
  request.docNr = docNr_->text();
  request.today = Today();
  request.headPosition = selectedHead_;
  request.InvoiceNumberInUse = services_.InvoiceNumberInUse;
  const TConfirmResult result =
      daywage::ConfirmDocument({tgh_.get(), tgp_.get(), fir_.get()}, request, Messages());
  // If nothing was made, the panel stays open with its entries, so the user can correct them and
  // confirm again.
  if (!result.made) return;
  FillTree();
  dateFrom_->setDate(kNoDate);
  dateTo_->setDate(kNoDate);
  docNr_->clear();
  confirm_->setEnabled(false);
  editPanel_->hide();
}

void TTagelohn::Print() {
  if (pages_->currentIndex() == 3) {
    if (services_.PrintArchiveList) services_.PrintArchiveList(this);
    return;
  }
  if (selectedHead_ == 0) return;
  // For an open order the day list is printed. The tree is not filled again then, so the selection
  // stays.
  if (selectedStatus_ == QLatin1String(kOpen)) {
    if (services_.PrintDayList) services_.PrintDayList(this, selectedHead_);
    return;
  }
  if (!services_.PrintDocument) return;
  services_.PrintDocument(
      this, selectedHead_,
      selectedStatus_ == QLatin1String(kInvoice) ? QStringLiteral("RE") : QStringLiteral("LI"));
  // Printing can change the status of the document, and this tree is built for the unprinted
  // statuses only, so it is read anew.
  FillTree();
}

// ---- Standard hours

QWidget* TTagelohn::BuildStandardHoursPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("StdPanel"));
  auto* v = new QVBoxLayout(page);
  v->addWidget(Header(QStringLiteral("Stundenerfassung")));
  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* cf = new QHBoxLayout;
  stdCustomerNr_ = Field("StdEKundenNr");
  stdCustomerName_ = Field("StdEKundenName");
  cf->addWidget(new QLabel(QStringLiteral("Kunde:")));
  cf->addWidget(stdCustomerNr_);
  cf->addWidget(stdCustomerName_);
  left->addLayout(cf);
  stdCustomerList_ = List("StdKdnListBox");
  left->addWidget(stdCustomerList_, 1);
  auto* right = new QVBoxLayout;
  auto* pf = new QHBoxLayout;
  stdStaffNr_ = Field("StdEPersNr");
  stdStaffName_ = Field("StdEPersName");
  pf->addWidget(new QLabel(QStringLiteral("Personal:")));
  pf->addWidget(stdStaffNr_);
  pf->addWidget(stdStaffName_);
  right->addLayout(pf);
  stdStaffList_ = List("StdPerListBox");
  right->addWidget(stdStaffList_, 1);
  lists->addLayout(left);
  lists->addLayout(right);
  v->addLayout(lists, 1);
  // A single click takes the record; the double click gets a copy of the same handler.
  stdCustomerList_->OnClick = [this](TBTR_ListBox& l) { TakeStdCustomer(l.SelPosition()); };
  stdCustomerList_->OnDblClick = stdCustomerList_->OnClick;
  stdStaffList_->OnClick = [this](TBTR_ListBox& l) { TakeStdStaff(l.SelPosition()); };
  stdStaffList_->OnDblClick = stdStaffList_->OnClick;
  connect(stdCustomerNr_, &QLineEdit::textEdited, this,
          [this] { stdCustomerList_->ShowList(0, stdCustomerNr_->text(), 0); });
  connect(stdCustomerName_, &QLineEdit::textEdited, this,
          [this] { stdCustomerList_->ShowList(0, stdCustomerName_->text(), 1); });
  connect(stdStaffNr_, &QLineEdit::textEdited, this,
          [this] { stdStaffList_->ShowList(0, stdStaffNr_->text(), 0); });
  connect(stdStaffName_, &QLineEdit::textEdited, this,
          [this] { stdStaffList_->ShowList(0, stdStaffName_->text(), 1); });

  auto* g = new QGridLayout;
  stdKunde_ = Field("StdKunde", 25);
  stdPersonal_ = Field("StdPersonal", 25);
  stdKunde_->setReadOnly(true);
  stdPersonal_->setReadOnly(true);
  stdHours_ = new QDoubleSpinBox;
  stdHours_->setObjectName(QStringLiteral("StdStunden"));
  stdHours_->setDecimals(2);
  // Negative hours are accepted. They give a negative total, which enables the button as well
  // because it is not 0.
  stdHours_->setRange(-9999.99, 9999.99);
  stdLohn_ = Field("StdLohn");
  stdLohnkosten_ = Field("StdLohnkosten");
  stdGemeinkosten_ = Field("StdGemeinkosten");
  stdRate_ = Field("StdSatz");
  stdTotal_ = Field("StdGesamt");
  for (QLineEdit* e : {stdLohn_, stdLohnkosten_, stdGemeinkosten_, stdRate_, stdTotal_}) {
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
  }
  stdComment_ = Field("StdKomment", 40);
  stdDate_ = DateField("StdDateEdit");
  stdConfirm_ = new QPushButton(QStringLiteral("Bestätigen"));
  stdConfirm_->setObjectName(QStringLiteral("StdBestaetigen"));
  stdConfirm_->setEnabled(false);
  const std::pair<const char*, QWidget*> rows[] = {{"Kunde:", stdKunde_},
                                                   {"Personal:", stdPersonal_},
                                                   {"Stunden:", stdHours_},
                                                   {"Stundenlohn:", stdLohn_},
                                                   {"Lohnkosten:", stdLohnkosten_},
                                                   {"Gemeinkosten:", stdGemeinkosten_},
                                                   {"Satz:", stdRate_},
                                                   {"Gesamt:", stdTotal_},
                                                   {"Kommentar:", stdComment_},
                                                   {"Datum:", stdDate_}};
  int r = 0;
  for (const auto& [label, w] : rows) {
    // Places two pairs per grid row: entry 5, "Gemeinkosten:", goes to row 2 with its label in
    // column 2 and its field in column 3.
    g->addWidget(new QLabel(QString::fromUtf8(label)), r / 2, (r % 2) * 2);
    g->addWidget(w, r / 2, (r % 2) * 2 + 1);
    ++r;
  }
  g->addWidget(stdConfirm_, r / 2 + 1, 3);
  v->addLayout(g);
  // Shows hours times the full rate: 4 hours at 35.00 give "140,00". Before a staff member is
  // chosen the rate is 0 unless it was set earlier, and a total of 0 does not enable the button.
  connect(stdHours_, &QDoubleSpinBox::valueChanged, this, [this](double hours) {
    const double total = hours * stdRateValue_;
    stdTotal_->setText(Money(total));
    if (total != 0) stdConfirm_->setEnabled(true);
  });
  connect(stdConfirm_, &QPushButton::clicked, this, [this] { BookStandardHours(); });
  return page;
}

// Keeps the address in stdCustomer_ for the booking; the field shows only the first 25 characters
// of number and name and is not read back.
void TTagelohn::TakeStdCustomer(uint32_t position) {
  if (position == 0) return;
  deb2_->SetPosition(position);
  if (deb2_->GetDirect() != 0) return;
  stdCustomer_ = CustomerAddressOf(*deb2_);
  stdKunde_->setText((stdCustomer_.konto + u' ' + stdCustomer_.bezeichn).left(25));
  // The focus goes to whatever is still needed: the hours when a staff member is already chosen,
  // otherwise the staff number.
  if (!stdStaffNr.isEmpty())
    stdHours_->setFocus();
  else
    stdStaffNr_->setFocus();
}

// Takes the staff member and works out the hourly rate from wage, wage overhead and flat amount.
// Number and name are kept in members, because the visible field is cut to 25 characters.
void TTagelohn::TakeStdStaff(uint32_t position) {
  if (position == 0) return;
  per2_->SetPosition(position);
  if (per2_->GetDirect() != 0) return;
  stdStaffNr = fields::Trimmed(*per2_, "Konto");
  stdStaffName = fields::Trimmed(*per2_, "Bezeichn");
  stdPersonal_->setText((stdStaffNr + u' ' + stdStaffName).left(25));
  const double wage = fields::Real(*per2_, "StdLohn");
  // With a wage of 20.00, a wage overhead of 50 % and a flat amount of 5.00 this gives 10.00, and
  // the rate below becomes 20.00 + 10.00 + 5.00 = 35.00.
  const double wageCosts = TControllKeys::Round2(wage * 0.01 * wageOverhead_);
  stdLohn_->setText(Money(wage));
  stdLohnkosten_->setText(Money(wageCosts));
  stdGemeinkosten_->setText(Money(flatOverhead_));
  stdRateValue_ = wage + wageCosts + flatOverhead_;
  stdRate_->setText(Money(stdRateValue_));
  stdHours_->setFocus();
}

// Books the hours as one staff row of the customer's order without using the recording page. Head
// first, then row: the order is opened and its head saved before AppendRow is called. Customer and
// staff member must both have been chosen.
void TTagelohn::BookStandardHours() {
  if (stdCustomer_.konto.isEmpty() || stdStaffNr.isEmpty()) return;
  // A controller of its own for this booking, so that recorder_ and its rows are left alone. It
  // needs the same VAT rate and current day as the recorder and goes away at the end of the
  // method.
  TFaktController booking(*tgh_, *tgp_, Messages(), true);
  booking.Order().SetFirstVatRate(services_.FirstVatRate);
  booking.Order().SetToday([this] { return Today(); });
  if (booking.OpenOrder(stdCustomer_, true) == TDayWageOrder::kDeclined) return;
  booking.SaveOrder(true);
  // The row is appended only when the head flag is 1 after saving; otherwise the order's last
  // error is shown and the entries stay.
  if (booking.Order().HeadFlag() != 1) {
    Messages().Show(MessageKind::Error, kCaption, booking.Order().LastError());
    return;
  }
  const int16_t status =
      booking.Order().AppendRow(TodayText(DateOfField(stdDate_)), kStaffRow, kStaffRow, stdStaffNr,
                                stdStaffName, stdComment_->text().trimmed(), QStringLiteral("Std."),
                                stdHours_->value(), stdRateValue_, 0, 0, 0, 0, 19);
  // On a failure the hours stay in the field, so the booking can be repeated without typing them
  // again.
  if (status != 0) {
    Messages().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Die Stunden konnten nicht gebucht werden (Status: %1).").arg(status));
    return;
  }
  // Only the hours are reset. Customer, staff member, rate, comment and date stay, so further
  // hours can be booked with few entries.
  stdHours_->setValue(0);
  stdConfirm_->setEnabled(false);
  stdCustomerNr_->setFocus();
}

// ---- Archive

QWidget* TTagelohn::BuildArchivePage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("ArchivPanel"));
  auto* v = new QVBoxLayout(page);
  v->addWidget(Header(QStringLiteral("Archiv")));
  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("Kunden-Nr.:")));
  archiveNr_ = Field("RGSearchNr");
  archiveName_ = Field("RGSearchName");
  bar->addWidget(archiveNr_);
  bar->addWidget(archiveName_);
  auto* show = new QPushButton(QStringLiteral("Anzeigen"));
  show->setObjectName(QStringLiteral("RGAnzeigen"));
  auto* del = new QPushButton(QStringLiteral("Löschen"));
  del->setObjectName(QStringLiteral("RGLoeschen"));
  bar->addWidget(show);
  bar->addWidget(del);
  archiveMemo_ = new QPlainTextEdit;
  archiveMemo_->setObjectName(QStringLiteral("AdressMemoA"));
  archiveMemo_->setReadOnly(true);
  archiveMemo_->setFixedHeight(70);
  bar->addWidget(archiveMemo_, 1);
  v->addLayout(bar);
  archiveDeletePanel_ = new QWidget;
  archiveDeletePanel_->setObjectName(QStringLiteral("RGDeletePanel"));
  auto* dp = new QHBoxLayout(archiveDeletePanel_);
  dp->addWidget(new QLabel(QStringLiteral("Archivdaten löschen:")));
  dp->addWidget(new QLabel(QStringLiteral("von Datum              bis Datum")));
  archiveFrom_ = DateField("RGDelVon");
  archiveTo_ = DateField("RGDelBis");
  dp->addWidget(archiveFrom_);
  dp->addWidget(archiveTo_);
  auto* doDelete = new QPushButton(QStringLiteral("Löschen"));
  doDelete->setObjectName(QStringLiteral("RGDelOk"));
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"));
  cancel->setObjectName(QStringLiteral("RGDelCancel"));
  dp->addWidget(doDelete);
  dp->addWidget(cancel);
  archiveDeletePanel_->hide();
  v->addWidget(archiveDeletePanel_);
  auto* split = new QSplitter;
  // The 11 columns, their titles and the cells array in ShowArchiveGrid must keep the same number
  // and order.
  archiveGrid_ = new QTableWidget(0, 11);
  archiveGrid_->setObjectName(QStringLiteral("ArchivTable"));
  archiveGrid_->setHorizontalHeaderLabels(
      {QStringLiteral("Kunde"), QStringLiteral("Rechn.-Nr."), QStringLiteral("Datum"),
       QStringLiteral("Typ"), QStringLiteral("Konto"), QStringLiteral("Bezeichnung"),
       QStringLiteral("Menge"), QStringLiteral("Einheit"), QStringLiteral("Preis"),
       QStringLiteral("Gesamt"), QStringLiteral("Lieferschein")});
  archiveGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  archiveGrid_->verticalHeader()->hide();
  connect(archiveGrid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { SortArchive(column); });
  split->addWidget(archiveGrid_);
  archiveList_ = List("RGArchivKdnListBox");
  // ShowArchive takes the address from the record deb2_ stands on, so the customer is read here
  // before the call. The button "Anzeigen" and the Enter key do the same.
  archiveList_->OnDblClick = [this](TBTR_ListBox& l) {
    deb2_->SetPosition(l.SelPosition());
    if (deb2_->GetDirect() == 0) ShowArchive(fields::Trimmed(*deb2_, "Konto"));
  };
  archiveList_->hide();
  split->addWidget(archiveList_);
  split->setStretchFactor(0, 3);
  v->addWidget(split, 1);
  connect(archiveNr_, &QLineEdit::textEdited, this, [this] { ShowCustomerList(archiveNr_); });
  connect(archiveName_, &QLineEdit::textEdited, this, [this] { ShowCustomerList(archiveName_); });
  connect(show, &QPushButton::clicked, this, [this] {
    if (archiveList_->SelPosition() == 0) return;
    deb2_->SetPosition(archiveList_->SelPosition());
    if (deb2_->GetDirect() == 0) ShowArchive(fields::Trimmed(*deb2_, "Konto"));
  });
  // This button only opens the panel with the date range; the deletion starts from the panel's own
  // button.
  connect(del, &QPushButton::clicked, this, [this] { archiveDeletePanel_->show(); });
  connect(cancel, &QPushButton::clicked, this, [this] { archiveDeletePanel_->hide(); });
  connect(doDelete, &QPushButton::clicked, this, [this] { DeleteArchive(); });
  return page;
}

// Loads the customer's archive rows into archive_ and shows them unsorted by any column. The rows
// stay in memory, so sorting by a column does not read the table again.
void TTagelohn::ShowArchive(const QString& customer) {
  archiveList_->hide();
  QStringList memo;
  // The address is shown only if deb2_ really stands on this customer; otherwise the memo is left
  // empty rather than showing someone else's address.
  if (deb2_->Active() && fields::Trimmed(*deb2_, "Konto") == customer) {
    const TCustomerAddress a = CustomerAddressOf(*deb2_);
    if (!a.anrede.isEmpty()) memo << a.anrede;
    memo << a.bezeichn << a.strasse << a.ort;
  }
  archiveMemo_->setPlainText(memo.join(u'\n'));
  archive_ = ArchiveLines(*tga_, customer);
  // No column has the number -1, so no cell is coloured until a title is clicked.
  sortColumn_ = -1;
  ShowArchiveGrid();
}

// Draws the grid from archive_ in its present order. The texts are cut for the display only, the
// customer to 8 characters for example; archive_ keeps them in full.
void TTagelohn::ShowArchiveGrid() {
  archiveGrid_->setRowCount(int(archive_.size()));
  for (int r = 0; r < int(archive_.size()); ++r) {
    const TArchiveLine& l = archive_[size_t(r)];
    const QString cells[] = {l.customer.left(8), l.invoiceNo.left(15), l.date.left(10),
                             l.kind.left(3),     l.account.left(15),   l.text1.left(40),
                             Money(l.quantity),  l.unit.left(5),       Money(l.price),
                             Money(l.total),     l.deliveryNo.left(15)};
    for (int c = 0; c < 11; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      // Quantity, price and total are the numeric columns and are aligned to the right.
      if (c == 6 || c == 8 || c == 9) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (c == sortColumn_) item->setBackground(Qt::yellow);
      archiveGrid_->setItem(r, c, item);
    }
  }
}

// Sorting is offered for the first five columns, customer to account; a click on another title
// changes nothing. archive_ itself is sorted, and the grid is then drawn from it with the column
// in yellow.
void TTagelohn::SortArchive(int column) {
  if (column < 0 || column > 4) return;
  sortColumn_ = column;
  SortArchiveLines(archive_, column);
  ShowArchiveGrid();
}

// Deletes the archive rows of the date range once the user has agreed. Rows that could not be
// deleted are named in a message of their own, before the one with the number deleted. The panel
// closes in either case.
void TTagelohn::DeleteArchive() {
  if (Messages().Ask(MessageKind::Warning, kCaption, QStringLiteral("Archivdaten löschen?"),
                     MessageButtons::OkCancel, MessageAnswer::Cancel) == MessageAnswer::Ok) {
    const TDeleteResult r =
        DeleteArchiveRows(*tga_, DateOfField(archiveFrom_), DateOfField(archiveTo_));
    if (!r.failures.isEmpty())
      Messages().Show(MessageKind::Error, kCaption,
                      QStringLiteral("Nicht gelöscht:\n") + r.failures.join(u'\n'));
    Messages().Show(MessageKind::Information, kCaption,
                    QStringLiteral("Archivdaten wurden gelöscht! (%1 Zeilen)").arg(r.deleted));
  }
  archiveDeletePanel_->hide();
}

// ---- Management

QWidget* TTagelohn::BuildManagementPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("VerwaltenPanel"));
  auto* v = new QVBoxLayout(page);
  v->addWidget(Header(QStringLiteral("Regieprojekte")));
  auto* split = new QSplitter;
  manageTree_ = new QTreeWidget;
  manageTree_->setObjectName(QStringLiteral("ProjektTreeView"));
  manageTree_->setHeaderHidden(true);
  split->addWidget(manageTree_);
  auto* right = new QWidget;
  auto* rv = new QVBoxLayout(right);
  manageInfo_ = new QLabel;
  manageInfo_->setObjectName(QStringLiteral("RPInfoPanel"));
  rv->addWidget(manageInfo_);
  rv->addStretch(1);
  rv->addWidget(Header(QStringLiteral("Regiedokumente löschen")));
  deleteTabs_ = new QTabWidget;
  deleteTabs_->setObjectName(QStringLiteral("DeleteTabs"));
  for (int t = 0; t < 2; ++t) {
    auto* tab = new QWidget;
    auto* h = new QHBoxLayout(tab);
    h->addWidget(new QLabel(QStringLiteral("löschen                 von")));
    // Tab t uses the entries 2t and 2t + 1 for from and to: 0 and 1 belong to the delivery notes,
    // 2 and 3 to the invoices. DeletePrinted reads them by these numbers.
    deleteDates_[size_t(2 * t)] = DateField(t == 0 ? "LiefVon" : "RechVon");
    h->addWidget(deleteDates_[size_t(2 * t)]);
    h->addWidget(new QLabel(QStringLiteral("bis")));
    deleteDates_[size_t(2 * t + 1)] = DateField(t == 0 ? "LiefBis" : "RechBis");
    h->addWidget(deleteDates_[size_t(2 * t + 1)]);
    deleteTabs_->addTab(tab,
                        t == 0 ? QStringLiteral("Lieferscheine") : QStringLiteral("Rechnungen"));
  }
  rv->addWidget(deleteTabs_);
  auto* del = new QPushButton(QStringLiteral("Löschen"));
  del->setObjectName(QStringLiteral("RPLoeschen"));
  rv->addWidget(del);
  progress_ = new QProgressBar;
  progress_->setRange(0, 100);
  progress_->setValue(0);
  rv->addWidget(progress_);
  split->addWidget(right);
  v->addWidget(split, 1);
  connect(del, &QPushButton::clicked, this, [this] { DeletePrinted(); });
  // The hint about the double click appears for printed delivery notes and archived invoices; for
  // other items the label stays empty.
  connect(manageTree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    manageInfo_->clear();
    if (!item || !item->parent()) return;
    const QString status = item->data(0, kStatusRole).toString();
    if (status == QLatin1String(kDeliveryPrinted))
      manageInfo_->setText(QStringLiteral("Lieferschein anzeigen = Doppelklick"));
    else if (status == QLatin1String(kInvoiceArchived))
      manageInfo_->setText(QStringLiteral("Rechnung anzeigen = Doppelklick"));
  });
  connect(manageTree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (!item || !item->parent() || !services_.PreviewDocument) return;
    const QString status = item->data(0, kStatusRole).toString();
    // An open order has no document to preview yet. Of the remaining statuses, the printed
    // delivery note gets its own layout and the others get the invoice's.
    if (status == QLatin1String(kOpen)) return;
    services_.PreviewDocument(this, item->data(0, kPositionRole).toUInt(),
                              status == QLatin1String(kDeliveryPrinted)
                                  ? QStringLiteral("Lieferschein.FDT")
                                  : QStringLiteral("Regierechnung.FDT"),
                              status);
  });
  return page;
}

void TTagelohn::FillManagementTree() {
  manageTree_->clear();
  auto* root = new QTreeWidgetItem(manageTree_, QStringList{QStringLiteral("Regieaufträge")});
  std::vector<QTreeWidgetItem*> items;
  // The same build as in FillTree, but for the printed delivery notes and archived invoices. Here
  // too a parent has to come before its children in the list.
  for (const TDocumentNode& n : DocumentTree(*tgh_, QString::fromLatin1(kDeliveryPrinted),
                                             QString::fromLatin1(kInvoiceArchived))) {
    auto* item =
        new QTreeWidgetItem(n.parent < 0 ? root : items[size_t(n.parent)], QStringList{n.label});
    item->setData(0, kPositionRole, n.position);
    item->setData(0, kStatusRole, n.status);
    items.push_back(item);
  }
  root->setExpanded(true);
}

// Deletes the documents of the kind shown on the current tab whose dates were entered there.
// Nothing is touched unless the question is answered with Ok.
void TTagelohn::DeletePrinted() {
  progress_->setValue(0);
  const bool notes = deleteTabs_->currentIndex() == 0;
  const QString question =
      notes ? QStringLiteral("Die Lieferscheine im angebenen Datumsbereich löschen?")
            : QStringLiteral("Die Rechnungen im angebenen Datumsbereich löschen?");
  if (Messages().Ask(MessageKind::Warning, kCaption, question, MessageButtons::OkCancel,
                     MessageAnswer::Cancel) != MessageAnswer::Ok)
    return;
  const QDate from = DateOfField(deleteDates_[notes ? 0 : 2]);
  const QDate to = DateOfField(deleteDates_[notes ? 1 : 3]);
  // The callback moves the bar by 10 per call without knowing the total. After 100 it starts over:
  // (100 + 10) % 101 is 9, so the value stays within the bar's range of 0 to 100.
  const TDeleteResult r = DeletePrintedDocuments(
      *tgh_, *tgp_, QString::fromLatin1(notes ? kDeliveryPrinted : kInvoiceArchived), from, to,
      [this] { progress_->setValue((progress_->value() + 10) % 101); });
  if (!r.failures.isEmpty())
    Messages().Show(MessageKind::Error, kCaption,
                    QStringLiteral("Nicht gelöscht:\n") + r.failures.join(u'\n'));
  Messages().Show(
      MessageKind::Information, kCaption,
      (notes ? QStringLiteral("Lieferscheine im angegeben Datumsbereich wurden gelöscht")
             : QStringLiteral("Rechnungen im angegeben Datumsbereich wurden gelöscht")) +
          QStringLiteral(" (%1)").arg(r.deleted));
  progress_->setValue(0);
  // The tree still holds the positions of deleted heads, so it is read anew before the user can
  // double-click one.
  FillManagementTree();
  manageTree_->setFocus();
}

void TTagelohn::closeEvent(QCloseEvent* event) {
  // Asks under the same condition as ShowPage, but closing the window needs no new recorder, so No
  // simply goes on without calling Save or Discard.
  if (save_->isEnabled() && openResult_ != 99) {
    if (Messages().Ask(MessageKind::Question, kCaption, QStringLiteral("Buchungsdaten speichern?"),
                       MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes)
      Save();
  }
  QWidget::closeEvent(event);
}

}  // namespace jobcost
