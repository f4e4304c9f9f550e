/*
 * Runs the modal warranty window, entered either with one order position as a new record or with a
 * search over the stored ones. A search reads through garS_ into listed_, a chosen row is copied
 * into current_, and ShowRecord spreads it over the fields. Saving collects the fields again and
 * writes through gar_, while deleting works on current_ itself. SetState decides which buttons
 * each state offers, and a read-only window is held in the browse state. OpenNew or OpenSearch has
 * to prepare the window before it is executed.
 */
#include "purchase/forms/Warranty.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Controll.h"
#include "MessageService.h"
#include "TableIds.h"
#include "purchase/core/OrderTables.h"
#include "purchase/forms/OrderSearch.h"

namespace {

// The date edits show blank for "no date".
const QDate kNoDate(1900, 1, 1);

// Qt shows the special text while the date equals the minimum, so kNoDate must stay both the
// minimum and the value for a missing date.
QDateEdit* DateEdit(QWidget* parent) {
  auto* e = new QDateEdit(parent);
  e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  e->setCalendarPopup(true);
  e->setMinimumDate(kNoDate);
  e->setSpecialValueText(QStringLiteral(" "));
  e->setDate(kNoDate);
  return e;
}

// Turns the blank value back into a null date, so 01.01.1900 does not leave the window as a
// delivery date; ShowRecord does the reverse.
QDate DateOf(const QDateEdit* e) {
  return e->date() == kNoDate ? QDate() : e->date();
}

// The limit also cuts text set by code: with a length of 10, a 12-character value is shown and
// read back with its first 10 characters.
QLineEdit* TextEdit(QWidget* parent, int length) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(length);
  return e;
}

// Without both tables open the window is not shown. It can still be prepared before this check,
// because OpenNew touches no table and Search returns at once.
void ShowModal(TGarantie& window, TForm_Controll& controll) {
  if (window.Opened()) purchase::ExecPlaced(window, controll, QStringLiteral("Garantie"));
}

}  // namespace

namespace purchase {

void ShowWarrantyForPosition(QWidget* parent, TForm_Controll& controll,
                             const TWarrantyRecord& fromPosition, bool readOnly) {
  TGarantie window(controll, readOnly, parent);
  window.OpenNew(fromPosition);
  ShowModal(window, controll);
}

void ShowWarrantySearch(QWidget* parent, TForm_Controll& controll, bool readOnly) {
  TGarantie window(controll, readOnly, parent);
  window.OpenSearch();
  ShowModal(window, controll);
}

}  // namespace purchase

TGarantie::TGarantie(TForm_Controll& controll, bool readOnly, QWidget* parent)
    : QDialog(parent), readOnly_(readOnly) {
  setWindowTitle(kCaption);
  setMinimumSize(496, 360);
  resize(640, 560);
  gar_.SetTableName("GAR_Table");
  garS_.SetTableName("GAR_Table");
  // If the first open fails, the second is not tried. Two views on one table let a search move
  // through the records without shifting the view that saves and deletes.
  opened_ = controll.OpenTable(kTableWarranty, gar_) && controll.OpenTable(kTableWarranty, garS_);

  B_Neu = new QPushButton(QStringLiteral("&Anlegen"), this);
  B_speichern = new QPushButton(QStringLiteral("&Speichern"), this);
  B_Loeschen = new QPushButton(QStringLiteral("&Löschen"), this);
  B_LoeschNein = new QPushButton(QStringLiteral("&Nicht löschen"), this);
  B_Nspeichern = new QPushButton(QStringLiteral("&Nicht speichern"), this);
  B_Suchen = new QPushButton(QStringLiteral("S&uchen"), this);
  B_Beenden = new QPushButton(QStringLiteral("Be&enden"), this);
  auto* bar = new QHBoxLayout;
  for (QPushButton* b : {B_Neu, B_speichern, B_Loeschen, B_LoeschNein, B_Nspeichern, B_Suchen})
    bar->addWidget(b);
  bar->addStretch(1);  // keeps "Be&enden" at the right
  bar->addWidget(B_Beenden);

  DataPanel = new QWidget(this);
  Artikelnr = TextEdit(DataPanel, 15);
  Seriennummer = TextEdit(DataPanel, 30);
  Bez1 = TextEdit(DataPanel, 40);
  Bez2 = TextEdit(DataPanel, 40);
  Bestellnr = TextEdit(DataPanel, 10);
  LiefDatum = DateEdit(DataPanel);
  auto* data = new QFormLayout(DataPanel);
  data->addRow(QStringLiteral("Artikel-Nr.:"), Artikelnr);
  data->addRow(QStringLiteral("Seriennr.:"), Seriennummer);
  data->addRow(QStringLiteral("Bezeichn.:"), Bez1);
  data->addRow(QString(), Bez2);
  data->addRow(QStringLiteral("BestellNr.:"), Bestellnr);
  data->addRow(QStringLiteral("Lieferdatum:"), LiefDatum);

  SearchPanel = new QWidget(this);
  // A child widget leaves its background to its parent unless this is set, and the yellow palette
  // would not be painted.
  SearchPanel->setAutoFillBackground(true);
  QPalette yellow = SearchPanel->palette();
  yellow.setColor(QPalette::Window, QColor(255, 255, 153));
  SearchPanel->setPalette(yellow);
  SuchArtikel = TextEdit(SearchPanel, 10);
  SuchSerie = TextEdit(SearchPanel, 30);
  SuchHersteller = TextEdit(SearchPanel, 15);
  SuchBez = TextEdit(SearchPanel, 40);
  SuchDatum = DateEdit(SearchPanel);
  auto* search = new QFormLayout(SearchPanel);
  search->addRow(QStringLiteral("Artikelnr.:"), SuchArtikel);
  search->addRow(QStringLiteral("Seriennr.:"), SuchSerie);
  search->addRow(QStringLiteral("Herstell.Nr.:"), SuchHersteller);
  search->addRow(QStringLiteral("Bezeichn.:"), SuchBez);
  search->addRow(QStringLiteral("Lieferdatum:"), SuchDatum);

  auto* detail = new QGridLayout;
  LiefNr = TextEdit(this, 10);
  LiefName = TextEdit(this, 30);
  Herstellernr = TextEdit(this, 20);
  Hersteller = TextEdit(this, 40);
  Type = TextEdit(this, 30);
  Monate = new QSpinBox(this);
  Monate->setRange(-999, 999);
  BisDatum = new QLineEdit(this);
  BisDatum->setReadOnly(true);
  Abwicklung = new QComboBox(this);
  // The index in this list is the number held in the record's Abwicklung, so reordering the
  // entries would change what stored numbers mean.
  Abwicklung->addItems(purchase::kWarrantyHandlers);
  detail->addWidget(new QLabel(QStringLiteral("Lieferant:"), this), 0, 0);
  detail->addWidget(LiefNr, 0, 1);
  detail->addWidget(LiefName, 0, 2, 1, 2);
  detail->addWidget(new QLabel(QStringLiteral("Hersteller:"), this), 1, 0);
  detail->addWidget(Herstellernr, 1, 1);
  detail->addWidget(Hersteller, 1, 2, 1, 2);
  detail->addWidget(new QLabel(QStringLiteral("Type:"), this), 2, 0);
  detail->addWidget(Type, 2, 1, 1, 3);
  detail->addWidget(new QLabel(QStringLiteral("Dauer / Monate:"), this), 3, 0);
  detail->addWidget(Monate, 3, 1);
  detail->addWidget(new QLabel(QStringLiteral("bis Datum:"), this), 3, 2);
  detail->addWidget(BisDatum, 3, 3);
  detail->addWidget(new QLabel(QStringLiteral("Abwicklung:"), this), 4, 0);
  detail->addWidget(Abwicklung, 4, 1);

  List = new QTreeWidget(this);
  List->setRootIsDecorated(false);
  List->setHeaderLabels({QStringLiteral("Artikelnr."), QStringLiteral("Seriennr."),
                         QStringLiteral("Bezeichnung"), QStringLiteral("Lieferdatum"),
                         QStringLiteral("Herstell.Nr.")});

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(DataPanel);
  layout->addWidget(SearchPanel);
  layout->addLayout(detail);
  // While the list is out of view the stretch below keeps the fields at the top.
  layout->addWidget(List, 100);
  layout->addStretch(1);
  DataPanel->hide();
  SearchPanel->hide();

  connect(B_Neu, &QPushButton::clicked, this, &TGarantie::B_NeuClick);
  connect(B_speichern, &QPushButton::clicked, this, &TGarantie::B_speichernClick);
  connect(B_Loeschen, &QPushButton::clicked, this, &TGarantie::B_LoeschenClick);
  connect(B_LoeschNein, &QPushButton::clicked, this, &TGarantie::B_LoeschNeinClick);
  connect(B_Nspeichern, &QPushButton::clicked, this, &TGarantie::B_NspeichernClick);
  connect(B_Suchen, &QPushButton::clicked, this, &TGarantie::B_SuchenClick);
  connect(B_Beenden, &QPushButton::clicked, this, &QDialog::accept);
  connect(Monate, &QSpinBox::valueChanged, this, &TGarantie::MonateChange);
  connect(LiefDatum, &QDateEdit::dateChanged, this, &TGarantie::MonateChange);

  const std::pair<QLineEdit*, purchase::TWarrantySearch> searches[] = {
      {SuchArtikel, purchase::TWarrantySearch::Article},
      {SuchSerie, purchase::TWarrantySearch::Serial},
      {SuchHersteller, purchase::TWarrantySearch::Maker},
      {SuchBez, purchase::TWarrantySearch::Designation}};
  for (const auto& [field, by] : searches) {
    connect(field, &QLineEdit::textEdited, this,
            [this, by = by](const QString& text) { Search(by, text); });
    // Enter takes the current row. With an empty list there is no current item, its index is -1
    // and TakeRow ignores it.
    connect(field, &QLineEdit::returnPressed, this,
            [this] { TakeRow(List->indexOfTopLevelItem(List->currentItem())); });
    field->installEventFilter(this);
  }
  connect(SuchDatum, &QDateEdit::dateChanged, this,
          [this] { Search(purchase::TWarrantySearch::Date, {}); });
  connect(List, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { TakeRow(List->indexOfTopLevelItem(item)); });
  connect(List, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    TakeRow(List->indexOfTopLevelItem(item));
    SearchPanel->hide();
    DataPanel->show();
  });

  // BisDatum is left out because it is read-only in any case. The cast holds for line edits alone,
  // so the date, the months and the combo box follow separately.
  for (QWidget* w :
       std::initializer_list<QWidget*>{Artikelnr, Seriennummer, Bez1, Bez2, Bestellnr, LiefNr,
                                       LiefName, Herstellernr, Hersteller, Type})
    static_cast<QLineEdit*>(w)->setReadOnly(readOnly_);
  LiefDatum->setReadOnly(readOnly_);
  Monate->setReadOnly(readOnly_);
  Abwicklung->setEnabled(!readOnly_);
  SetState(kBrowse);
}

void TGarantie::SetState(TState state) {
  // Without the right to change the catalogue the window only browses.
  if (readOnly_) state = kBrowse;
  state_ = state;
  // In kDeleteQuestion only the two delete buttons and "Be&enden" remain, in kNewRecord only the
  // two save buttons and "Be&enden". In kBrowse save, search, delete and new are offered; of these
  // a read-only window keeps just the search.
  B_speichern->setVisible(state != kDeleteQuestion && !readOnly_);
  B_Suchen->setVisible(state == kBrowse);
  B_Loeschen->setVisible((state == kBrowse || state == kDeleteQuestion) && !readOnly_);
  B_Neu->setVisible(state == kBrowse && !readOnly_);
  B_LoeschNein->setVisible(state == kDeleteQuestion);
  B_Nspeichern->setVisible(state == kNewRecord);
}

// An empty style sheet takes the red off again. The colour is part of the question itself, since
// the first press of delete opens no message.
void TGarantie::ColourFields(bool deleting) {
  const QString style =
      deleting ? QStringLiteral("background-color: rgb(255, 136, 136);") : QString();
  for (QWidget* w : std::initializer_list<QWidget*>{LiefNr, LiefName, Herstellernr, Hersteller,
                                                    Type, Monate, BisDatum, LiefDatum, SuchDatum})
    w->setStyleSheet(style);
  B_Loeschen->setStyleSheet(style);
}

// filling_ holds back MonateChange while the fields change one by one; otherwise a new date would
// be combined with the previous record's months. The single call at the end computes the end date
// from the complete record.
void TGarantie::ShowRecord(const purchase::TWarrantyRecord& r) {
  filling_ = true;
  Artikelnr->setText(r.Artikelnr);
  Seriennummer->setText(r.Seriennummer);
  Bez1->setText(r.Bez1);
  Bez2->setText(r.Bez2);
  Bestellnr->setText(r.Bestellnr);
  LiefDatum->setDate(r.LiefDatum.isValid() ? r.LiefDatum : kNoDate);
  LiefNr->setText(r.LiefNr);
  LiefName->setText(r.LiefName);
  Herstellernr->setText(r.Herstellernr);
  Hersteller->setText(r.Hersteller);
  Type->setText(r.Type);
  Monate->setValue(r.Garantiedauer);
  Abwicklung->setCurrentIndex(r.Abwicklung);
  filling_ = false;
  MonateChange();
}

purchase::TWarrantyRecord TGarantie::FieldsRecord() const {
  purchase::TWarrantyRecord r;
  r.position = newRecord_ ? 0 : current_.position;
  r.Artikelnr = Artikelnr->text().trimmed();
  r.Seriennummer = Seriennummer->text().trimmed();
  r.Bez1 = Bez1->text().trimmed();
  r.Bez2 = Bez2->text().trimmed();
  r.Bestellnr = Bestellnr->text().trimmed();
  r.LiefDatum = DateOf(LiefDatum);
  r.LiefNr = LiefNr->text().trimmed();
  r.LiefName = LiefName->text().trimmed();
  r.Herstellernr = Herstellernr->text().trimmed();
  r.Hersteller = Hersteller->text().trimmed();
  r.Type = Type->text().trimmed();
  r.Garantiedauer = purchase::WarrantyMonths(Monate->value());
  // currentIndex() is -1 when nothing is chosen, as after a record whose number lies outside the
  // list; the result is then 0.
  r.Abwicklung = std::max(0, Abwicklung->currentIndex());
  return r;
}

void TGarantie::MonateChange() {
  if (filling_) return;
  // setValue emits valueChanged and so runs this method once more. For -5 the inner call already
  // works with 0, and the outer one continues with the same 0 and writes the same end date.
  if (Monate->value() < 0) Monate->setValue(0);
  const QDate end = purchase::WarrantyEnd(DateOf(LiefDatum), Monate->value());
  BisDatum->setText(end.isValid() ? end.toString(QStringLiteral("dd.MM.yyyy")) : QString());
}

void TGarantie::OpenNew(const purchase::TWarrantyRecord& record) {
  newRecord_ = true;
  browse_ = false;
  current_ = record;
  // A position that came with the caller's record is dropped; B_NspeichernClick recognises the
  // record as new by the 0.
  current_.position = 0;
  ShowRecord(current_);
  SetState(kNewRecord);
  DataPanel->show();
  SearchPanel->hide();
  List->hide();
  Seriennummer->setFocus();
}

void TGarantie::OpenSearch() {
  browse_ = true;
  newRecord_ = false;
  SetState(kBrowse);
  DataPanel->hide();
  SearchPanel->show();
  List->show();
  Search(purchase::TWarrantySearch::Article, Artikelnr->text());
  SuchArtikel->setFocus();
}

// The date of SuchDatum is passed along for each kind of search, text searches included. listed_
// is replaced as a whole and the list refilled at once, so that their rows keep matching.
void TGarantie::Search(purchase::TWarrantySearch by, const QString& text) {
  if (!opened_) return;
  listed_ = purchase::ListWarranties(garS_, by, text, DateOf(SuchDatum));
  FillList();
}

void TGarantie::FillList() {
  List->clear();
  for (const purchase::TWarrantyRecord& r : listed_) {
    List->addTopLevelItem(new QTreeWidgetItem(
        {r.Artikelnr, r.Seriennummer, r.Bez1,
         r.LiefDatum.isValid() ? r.LiefDatum.toString(QStringLiteral("dd.MM.yyyy")) : QString(),
         r.Herstellernr}));
  }
  if (!listed_.empty()) List->setCurrentItem(List->topLevelItem(0));
}

// Row n of the list is listed_[n], which holds only while the tree does no sorting of its own.
// With 3 records, rows 0 to 2 are taken; -1 and 3 are ignored. The record is copied, since the
// next search replaces listed_.
void TGarantie::TakeRow(int row) {
  if (row < 0 || size_t(row) >= listed_.size()) return;
  current_ = listed_[size_t(row)];
  newRecord_ = false;
  browse_ = true;
  ShowRecord(current_);
}

// Unlike OpenNew it starts from an empty record. current_ is emptied too, so giving up the entry
// leads back to empty fields and not to the record shown before.
void TGarantie::B_NeuClick() {
  newRecord_ = true;
  browse_ = false;
  current_ = {};
  ShowRecord(current_);
  SetState(kNewRecord);
  DataPanel->show();
  SearchPanel->hide();
  Artikelnr->setFocus();
}

void TGarantie::B_speichernClick() {
  if (readOnly_ || !opened_) return;
  // Moving the focus to the button ends editing in the spin box and the date edit, which then
  // settle a half-typed value before FieldsRecord reads it.
  B_speichern->setFocus();
  purchase::TWarrantyRecord record = FieldsRecord();
  if (const int16_t s = purchase::SaveWarranty(gar_, record); s != 0) {
    // The record stays in the fields, so nothing entered is lost.
    CurrentMessageService().Show(
        MessageKind::Error, kCaption,
        purchase::OrderWriteFaultText(QStringLiteral("Der Datensatz wurde nicht gespeichert."),
                                      {QStringLiteral("GAR"), s}));
    return;
  }
  // Takes the record as it stands after SaveWarranty, so anything the call has set in it is kept
  // for the next save or delete.
  current_ = record;
  newRecord_ = false;
  browse_ = true;
  SetState(kBrowse);
}

void TGarantie::B_LoeschenClick() {
  if (readOnly_ || !opened_) return;
  if (!deleteArmed_) {
    // The first press only asks, by colour.
    deleteArmed_ = true;
    ColourFields(true);
    SetState(kDeleteQuestion);
    return;
  }
  // Disarmed before the write, so after a refused delete two presses are needed again. In that
  // case current_ and the fields stay as they are.
  deleteArmed_ = false;
  if (const int16_t s = purchase::DeleteWarranty(gar_, current_); s != 0) {
    CurrentMessageService().Show(
        MessageKind::Error, kCaption,
        purchase::OrderWriteFaultText(QStringLiteral("Der Datensatz wurde nicht gelöscht."),
                                      {QStringLiteral("GAR"), s}));
  } else {
    current_ = {};
    ShowRecord(current_);
  }
  ColourFields(false);
  // Lists from the beginning whatever the outcome, so that after a delete listed_ is read anew and
  // does not keep the removed record.
  Search(purchase::TWarrantySearch::Article, {});
  SetState(kBrowse);
}

void TGarantie::B_LoeschNeinClick() {
  deleteArmed_ = false;
  ColourFields(false);
  SetState(kBrowse);
}

void TGarantie::B_NspeichernClick() {
  SetState(kBrowse);
  browse_ = true;
  newRecord_ = current_.position == 0;
  // Must run before ShowRecord: the list starts at the article number just entered, which
  // ShowRecord then overwrites with that of current_.
  Search(purchase::TWarrantySearch::Article, Artikelnr->text());
  ShowRecord(current_);
}

// Starts no search itself; the list keeps its rows until a search field is entered or changed.
void TGarantie::B_SuchenClick() {
  browse_ = true;
  SetState(kBrowse);
  SearchPanel->show();
  DataPanel->hide();
  List->show();
}

bool TGarantie::eventFilter(QObject* watched, QEvent* event) {
  // Entering a text search field empties the others and lists by that field's key.
  if (event->type() == QEvent::FocusIn) {
    const std::pair<QLineEdit*, purchase::TWarrantySearch> searches[] = {
        {SuchArtikel, purchase::TWarrantySearch::Article},
        {SuchSerie, purchase::TWarrantySearch::Serial},
        {SuchHersteller, purchase::TWarrantySearch::Maker},
        {SuchBez, purchase::TWarrantySearch::Designation}};
    for (const auto& [field, by] : searches) {
      if (watched != field) continue;
      // clear() does not emit textEdited, so emptying the four fields starts no searches of its
      // own; the one call below lists by the field entered. SuchDatum keeps its date.
      for (QLineEdit* f : {SuchArtikel, SuchSerie, SuchHersteller, SuchBez}) f->clear();
      Search(by, {});
    }
  } else if (event->type() == QEvent::KeyPress && watched == SuchArtikel &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // In the article field Escape closes the window as accepted, and returning true keeps QDialog
    // from handling the key too. In the other search fields the key goes on to the dialog, where
    // Escape rejects.
    accept();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
