/*
 * Runs one dialog that switches between a list of invoice addresses and an edit view, both working
 * on the same open table. The current row is remembered in selected_; editing, deleting or taking
 * over first reloads that record through ReloadSelected, which checks that it is still the one the
 * user saw. Text travels from the record into the lines in ShowEditView and back only in
 * Speichern, so an edit stays pending in the table until it is posted or cancelled. InitForAccount
 * must succeed before anything else, as it opens the table and fills the list. Saving, discarding
 * and a confirmed delete whose record could be reloaded end in ShowListView, which filters and
 * reads the table again.
 */
#include "masterdata/forms/ADRRechnung.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "BTRVTables.h"
#include "ExactFilter.h"
#include "FormPosi.h"

using namespace masterdata;

namespace {

// The edit view's lines: field, label, shown.
struct Line {
  // Serves both as the record's field name and as the key for fetching the input line with
  // lines_.Edit.
  const char* field;
  const char* label;
  // False hides the line and its label, but the line still exists: it is filled by lines_.Read and
  // written by lines_.Write like the shown ones.
  bool shown;
};
// The order here is the order of the grid rows. The star in a label marks the three fields that
// Speichern insists on: Name2, Strasse and Ort.
const Line kLines[] = {
    {"Name1", "Name 1:", true},
    {"Name2", "Name 2: *", true},
    {"Name3", "Name 3:", true},
    {"Name4", "Name 4:", true},
    {"Strasse", "Anschrift: *", true},
    {"Ort", "PLZ und Ort: *", true},
    {"Telefon", "Telefon:", true},
    {"Fax", "Faxnummer:", true},
    {"Mobiltelefon", "Mobiltelefon:", true},
    {"Ansprechpartner", "Ansprechpartner:", true},
    {"Konto", "Konto:", false},
    {"Email", "Email-Adresse:", false},
    {"Homepage", "Homepage URL:", false},
};

// What the customer list copies: from the customer's extended address the same fields, from the
// address record these (its field, then the invoice address's).
const char* const kFromExtended[] = {"Name1",   "Name2",       "Name3",           "Name4",
                                     "Strasse", "Ort",         "Ansprechpartner", "Telefon",
                                     "Fax",     "Mobiltelefon"};
// Read as source, then target: the customer's Bezeichn, for example, lands in the line Name2 and
// Telefax in Fax. Each target must be a field of kLines, because Kundenliste looks the line up by
// that name.
const std::pair<const char*, const char*> kFromCustomer[] = {
    {"Anrede", "Name1"},
    {"Bezeichn", "Name2"},
    {"Branche", "Name3"},
    {"Postfach", "Name4"},
    {"Strasse", "Strasse"},
    {"Ort", "Ort"},
    {"Ansprech", "Ansprechpartner"},
    {"Telefon", "Telefon"},
    {"Telefax", "Fax"},
    {"AutoTelefon", "Mobiltelefon"},
};

const QString kNotLoaded = QStringLiteral("Adresse konnte nicht geladen werden.");
const QString kUnavailable =
    QStringLiteral("Es ist ein Fehler aufgetreten, die Rechnungsadressen sind nicht verfügbar.");
const QString kCustomersUnavailable =
    QStringLiteral("Es ist ein Fehler aufgetreten, die Kundendaten sind nicht verfügbar.");

// Front has to end inside an open parenthesis, which is closed here: a front ending in "(1/" with
// status 5 gives "(1/5).". The digit before the slash tells which write step failed.
QString StatusText(const QString& front, int status) {
  return front + QString::number(status) + QStringLiteral(").");
}

}  // namespace

// ---------------------------------------------------------------- the list

int TInvoiceAddressModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent is a cell, and cells have no children, so Qt must get 0 for
  // it.
  return parent.isValid() ? 0 : int(rows_.size());
}

int TInvoiceAddressModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 3;
}

QVariant TInvoiceAddressModel::data(const QModelIndex& index, int role) const {
  // Only display text is supplied. Other roles and rows beyond the list get an empty QVariant,
  // which lets the view use its defaults.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= int(rows_.size())) return {};
  const Row& row = rows_[size_t(index.row())];
  switch (index.column()) {
    case 0:
      // The column headed "Name" shows Name2, the name field that has to be filled, and not Name1,
      // which may be empty.
      return row.Name2;
    case 1:
      return row.Strasse;
    case 2:
      return row.Ort;
  }
  return {};
}

QVariant TInvoiceAddressModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  static const char* const kHeads[] = {"Name", "Strasse", "Ort"};
  return section >= 0 && section < 3 ? QString::fromLatin1(kHeads[section]) : QVariant();
}

// Walks the table from first to last record and copies what the grid and a later reload need, so
// painting never touches the file. The position bookmark is stored with each row because GetDirect
// uses it to get back to the record.
void TInvoiceAddressModel::Fill(TBTRVTable& table) {
  // The reset makes the attached view drop its current row and selection, which is why Refresh has
  // to mark the selected row again afterwards.
  beginResetModel();
  rows_.clear();
  for (table.First(); !table.Eof(); table.Next()) {
    // Konto and KZ are trimmed because they are later compared with trimmed values; with padding
    // left on, no row would match the selection.
    rows_.push_back({FieldText(table, "Konto").trimmed(), FieldText(table, "KZ").trimmed(),
                     table.FieldByName("Index")->AsInteger(), table.GetPositionBookmark(),
                     FieldText(table, "Name2"), FieldText(table, "Strasse"),
                     FieldText(table, "Ort")});
  }
  endResetModel();
}

// ---------------------------------------------------------------- the dialog

TADRRechnung::TADRRechnung(TAddressFormServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("ADRRechnung"));
  setWindowTitle(QStringLiteral("Verwaltung für Rechnungsanschriften"));
  position_ = new TFormPosition(this);
  position_->SetIniFileName(services_.SettingsIniFile);
  position_->SetBereich(QStringLiteral("Rechnungsanschriften"));

  auto* layout = new QVBoxLayout(this);
  listBox_ = new QGroupBox(this);
  listBox_->setObjectName(QStringLiteral("gbSuchen"));
  auto* listLayout = new QVBoxLayout(listBox_);
  listHeading_ = MakeHeading(listBox_);
  listHeading_->setObjectName(QStringLiteral("PanelSuchen"));
  listLayout->addWidget(listHeading_);
  grid_ = new QTableView(listBox_);
  grid_->setObjectName(QStringLiteral("Grid"));
  model_ = new TInvoiceAddressModel(grid_);
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  grid_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  grid_->setMinimumSize(520, 240);
  connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) { SelectRow(i.row()); });
  connect(grid_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& i) { ActivateRow(i.row()); });
  listLayout->addWidget(grid_);
  layout->addWidget(listBox_);

  editBox_ = new QGroupBox(this);
  editBox_->setObjectName(QStringLiteral("gbDaten"));
  auto* editLayout = new QVBoxLayout(editBox_);
  editHeading_ = MakeHeading(editBox_);
  editHeading_->setObjectName(QStringLiteral("PanelDaten"));
  editLayout->addWidget(editHeading_);
  auto* fields = new QGridLayout;
  editLayout->addLayout(fields);
  for (const Line& line : kLines) {
    QLineEdit* edit =
        lines_.Add(editBox_, line.field, QString::fromUtf8(line.label), kAddressLineWidth);
    const int row = fields->rowCount();
    fields->addWidget(lines_.labels.value(edit->objectName()), row, 0);
    fields->addWidget(edit, row, 1);
    // Label and input are hidden together; the input keeps its text, so Konto, Email and Homepage
    // survive a save unchanged.
    if (!line.shown) {
      edit->hide();
      lines_.labels.value(edit->objectName())->hide();
    }
  }
  // QLineEdit cuts text set by code to its maximum length as well. These two fields can hold more
  // than an address line, and a shorter limit would truncate the stored value on the next save
  // although the user never sees the field.
  lines_.Edit("Email")->setMaxLength(255);
  lines_.Edit("Homepage")->setMaxLength(255);
  lines_.Edit("Konto")->setMaxLength(15);
  layout->addWidget(editBox_);

  bar_ = MakeControlBar(this);
  loeschen_ = AddToolButton(bar_, "tbutLoeschen", QStringLiteral("&Löschen"),
                            QStringLiteral("Gewähle Rechnungsanschrift löschen"));
  beenden_ = AddToolButton(bar_, "B_Beenden", QStringLiteral("Been&den"),
                           QStringLiteral("Verwaltung der Rechnungsanschriften beenden"));
  neu_ = AddToolButton(bar_, "tbutNeu", QStringLiteral("&Erstellen"),
                       QStringLiteral("Neue Rechnungsanschrift erstellen"));
  speichern_ = AddToolButton(bar_, "tbutSpeichern", QStringLiteral("&Speichern"),
                             QStringLiteral("Geänderte Daten speichern"));
  nichtSpeichern_ = AddToolButton(bar_, "tbutNSpeichern", QStringLiteral("&Nicht speichern"),
                                  QStringLiteral("Geänderte Daten verwerfen"));
  AddFiller(bar_);
  bearbeiten_ = AddToolButton(bar_, "tbutBearbeiten", QStringLiteral("&Bearbeiten"),
                              QStringLiteral("Gewählte Rechnungsanschrift bearbeiten"));
  kundeSuchen_ = AddToolButton(
      bar_, "tbutKundeSuchen", QStringLiteral("&Kundenliste"),
      QStringLiteral("Übernahme einer bestehenden Kundenadresse als Rechnungsanschrift"));
  uebernehmen_ = AddToolButton(bar_, "tbutUebernehmen", QStringLiteral("&Anschrift übernehmen"),
                               QStringLiteral("Gewählte Rechnungsanschrift übernehmen"));
  layout->addWidget(bar_);
  // Nothing is selected yet; SelectRow enables both buttons once a row has been chosen outside
  // pick mode.
  SetToolButtonEnabled(bar_, loeschen_, false);
  SetToolButtonEnabled(bar_, bearbeiten_, false);
  SetToolButtonEnabled(bar_, kundeSuchen_, services_.CustomerSearch != nullptr);

  connect(loeschen_, &QToolButton::clicked, this, &TADRRechnung::Loeschen);
  connect(beenden_, &QToolButton::clicked, this, &QDialog::reject);
  connect(neu_, &QToolButton::clicked, this, &TADRRechnung::Erstellen);
  connect(speichern_, &QToolButton::clicked, this, &TADRRechnung::Speichern);
  connect(nichtSpeichern_, &QToolButton::clicked, this, &TADRRechnung::NichtSpeichern);
  connect(bearbeiten_, &QToolButton::clicked, this, &TADRRechnung::Bearbeiten);
  connect(kundeSuchen_, &QToolButton::clicked, this, &TADRRechnung::Kundenliste);
  connect(uebernehmen_, &QToolButton::clicked, this, &TADRRechnung::Uebernehmen);
  // List and editor share the window, and only one of them is meant to be visible at a time.
  editBox_->hide();
}

TADRRechnung::~TADRRechnung() {
  DiscardPending();
}

bool TADRRechnung::InitForAccount(QChar kind, const QString& account, TADRLongRecord address) {
  if (kind != u'R') return false;
  account_ = account.trimmed();
  kind_ = QString(kind);
  const QString letter = address.Reference.trimmed();
  QString heading;
  if (letter == u"D") {
    heading = QStringLiteral("Rechnungsanschrift (Debitor ") + account_ + u')';
  } else if (letter == u"K") {
    heading = QStringLiteral("Rechnungsanschrift (Kreditor ") + account_ + u')';
  } else if (letter == u"P") {
    heading = QStringLiteral("Rechnungsanschrift (Personal ") + account_ + u')';
    // For staff these lines stay visible where they were visible, but take no input; their stored
    // text is still read and written.
    for (const char* field : {"Name3", "Name4", "Homepage"}) lines_.Edit(field)->setEnabled(false);
  } else if (letter == u"R") {
    heading = QStringLiteral("Rechnungsanschrift für Projekt (Debitor ") + account_ + u')';
  }
  // Letters other than "K" and "P" fall back to the debtor label, including "R" for a project.
  const char* kontoLabel = letter == u"K"   ? "Kreditornr.:"
                           : letter == u"P" ? "Personalnr.:"
                                            : "Debitornr.:";
  lines_.Label("Konto")->setText(QString::fromLatin1(kontoLabel));
  listHeading_->setText(heading);
  editHeading_->setText(heading);

  // A second call reuses the open table. That works because Refresh sets the filter for the
  // current account each time.
  if (!table_) {
    table_ = OpenAddressView(
        services_, kExtendedAddressFile,
        QStringLiteral("Achtung: Es wurde festgestellt, dass die vorliegende Datenbankdatei für\r\n"
                       "die Rechnungsanschriften nicht verwendet werden kann.\r\n"
                       "Bitte führen Sie eine Reorganisation der Adressen durch.\r\n"
                       "Anschließend können Sie die Rechnungsanschriften verwenden."),
        kUnavailable);
    if (!table_) return false;
  }
  return ShowListView();
}

// Filters the table to the records of this kind and account, reloads the model and finds the
// remembered address again by Konto, KZ and Index. May throw; ShowListView catches that.
void TADRRechnung::Refresh() {
  ApplyExactFilter(*table_, "(" + ExactFilter("KZ", kind_.toStdString()) + ") AND (" +
                                ExactFilter("Konto", account_.toStdString()) + ")");
  model_->Fill(*table_);
  for (int row = 0; row < int(model_->Rows().size()); ++row) {
    const TInvoiceAddressModel::Row& r = model_->Rows()[size_t(row)];
    if (!selected_.Empty() && r.Konto == selected_.Konto && r.KZ == selected_.KZ &&
        r.Index == selected_.Index) {
      // Takes the position just read, so the next ReloadSelected starts from fresh data. selectRow
      // only marks the row; it does not emit clicked and so does not run SelectRow.
      selected_.Position = r.Position;
      grid_->selectRow(row);
    }
  }
}

// Hides both views and most buttons first and shows the list only after a successful read, so a
// failure leaves no outdated rows on screen.
bool TADRRechnung::ShowListView() {
  new_ = false;
  listBox_->hide();
  editBox_->hide();
  for (QToolButton* b : {loeschen_, neu_, nichtSpeichern_, speichern_, bearbeiten_, kundeSuchen_})
    SetToolButtonVisible(bar_, b, false);
  try {
    Refresh();
  } catch (const std::exception&) {
    Show(MessageKind::Error, kUnavailable);
    return false;
  }
  // Pick mode is for choosing only, so the buttons that change data stay hidden. With take-over
  // offered but no pick mode, both these and "Anschrift übernehmen" appear.
  for (QToolButton* b : {neu_, bearbeiten_, loeschen_}) SetToolButtonVisible(bar_, b, !pickMode_);
  SetToolButtonVisible(bar_, uebernehmen_, pickMode_ || takeOver_);
  listBox_->show();
  grid_->setFocus();
  return true;
}

// Expects the table to be on the wanted record and already in edit or insert state, since the
// lines are filled from it and Speichern refuses to work without a pending edit.
void TADRRechnung::ShowEditView() {
  listBox_->hide();
  for (QToolButton* b : {loeschen_, neu_, bearbeiten_, uebernehmen_})
    SetToolButtonVisible(bar_, b, false);
  for (QToolButton* b : {kundeSuchen_, nichtSpeichern_, speichern_})
    SetToolButtonVisible(bar_, b, true);
  lines_.Read(*table_);
  editBox_->show();
  lines_.Edit("Name1")->setFocus();
}

bool TADRRechnung::EditViewShown() const {
  // Asks isHidden and not isVisible, because a child widget counts as invisible while the dialog
  // itself is not on screen. The answer thus depends only on which view was switched on.
  return !editBox_->isHidden();
}

// Copies the row's key and position into selected_, so the choice outlives the next model reset.
// Rows out of range are ignored and keep the earlier selection.
void TADRRechnung::SelectRow(int row) {
  if (row < 0 || row >= int(model_->Rows().size())) return;
  const TInvoiceAddressModel::Row& r = model_->Rows()[size_t(row)];
  selected_ = {r.Konto, r.KZ, r.Index, r.Position};
  // The row is marked only if it is not current yet, which is the case when the call did not come
  // from a mouse click.
  if (grid_->currentIndex().row() != row) grid_->selectRow(row);
  const bool enable = !selected_.Empty() && !pickMode_;
  SetToolButtonEnabled(bar_, bearbeiten_, enable);
  SetToolButtonEnabled(bar_, loeschen_, enable);
}

void TADRRechnung::ActivateRow(int row) {
  if (pickMode_) return;
  SelectRow(row);
  Bearbeiten();
}

// Brings the table back to the selected record and, outside pick mode, opens it for editing. On
// false the message has already been shown, so callers just return.
bool TADRRechnung::ReloadSelected() {
  bool same = false;
  try {
    // A position alone does not prove identity: the record may have been deleted or replaced since
    // the list was read. Konto, KZ and Index must therefore match too. A row remembered with
    // position 57 whose record now carries another Konto is rejected.
    same = selected_.Position != 0 && table_->GetDirect(selected_.Position) &&
           FieldText(*table_, "Konto").trimmed() == selected_.Konto &&
           FieldText(*table_, "KZ").trimmed() == selected_.KZ &&
           table_->FieldByName("Index")->AsInteger() == selected_.Index;
    // Pick mode only reads the record, so no edit is opened there.
    if (same && !pickMode_) table_->Edit();
  } catch (const std::exception&) {
    same = false;
  }
  if (!same) Show(MessageKind::Error, kNotLoaded);
  return same;
}

void TADRRechnung::Bearbeiten() {
  if (pickMode_ || selected_.Empty() || !table_) return;
  if (!ReloadSelected()) return;
  new_ = false;
  ShowEditView();
}

// Prepares a pending insert; nothing is stored until Speichern. Account, kind and the temporary
// Index are set before ShowEditView, because the hidden Konto line is filled from the record there
// and written back on saving. KZ and Index have no line and stay in the record.
void TADRRechnung::Erstellen() {
  if (pickMode_ || !table_) return;
  table_->Insert();
  SetFieldText(*table_, "Konto", account_);
  SetFieldText(*table_, "KZ", kind_);
  table_->FieldByName("Index")->SetAsInteger(-1);
  new_ = true;
  ShowEditView();
}

void TADRRechnung::Speichern() {
  if (!table_ || !Editing(*table_)) return;
  auto text = [this](const char* field) { return lines_.Edit(field)->text().trimmed(); };
  // Text made of blanks counts as empty. Returning here leaves the edit pending and the editor
  // open, so the user can complete the address without losing input.
  if (text("Name2").isEmpty() || text("Strasse").isEmpty() || text("Ort").isEmpty()) {
    Show(MessageKind::Error, QStringLiteral("Bitte füllen Sie mindestens die Felder \"Name2\", "
                                            "\"Anschrift\" und \"Ort\" aus."));
    return;
  }
  if (new_) {
    SaveNew();
  } else {
    try {
      lines_.Write(*table_);
      const uint32_t position = table_->GetPositionBookmark();
      // Brings Index into line with the record position if it differs: a record at position 120
      // with Index 0 is posted with 120. Position 0 means there is none to use, and the Index
      // stays as it is.
      if (position != 0 && table_->FieldByName("Index")->AsInteger() != int(position))
        table_->FieldByName("Index")->SetAsInteger(int(position));
      table_->Post();
      // The Index may just have changed; without the new value Refresh would not find the row to
      // mark it again.
      selected_.Index = table_->FieldByName("Index")->AsInteger();
    } catch (const std::exception&) {
      // Status 9 is the one failure passed over without a message, as also in SaveNew's first step
      // and in Loeschen.
      if (table_->Status() != 9)
        Show(MessageKind::Error,
             StatusText(QStringLiteral("Adresse konnte nicht gespeichert werden (1/"),
                        table_->Status()));
    }
  }
  // A failed post can leave the edit pending; it is dropped before the list filters and walks the
  // same table.
  DiscardPending();
  ShowListView();
}

void TADRRechnung::SaveNew() {
  // The Index is the record's own position, known only once the insert has placed it: the record
  // goes in with a stand-in and gets its position in a second write, or goes again. Positions are
  // positive, so the stand-in never meets a finished address of the account in the unique key.
  try {
    lines_.Write(*table_);
    table_->FieldByName("Index")->SetAsInteger(-1);
    table_->Post();
  } catch (const std::exception&) {
    if (table_->Status() != 9) {
      Show(MessageKind::Error,
           StatusText(QStringLiteral("Adresse konnte nicht gespeichert werden (1/"),
                      table_->Status()));
      return;
    }
  }
  int status = 0;
  try {
    const uint32_t position = table_->GetPositionBookmark();
    // Thrown on purpose to reach the same undo path as a failed second write, since 0 cannot serve
    // as an Index.
    if (position == 0) throw EBTRVException("no position");
    table_->Edit();
    table_->FieldByName("Index")->SetAsInteger(int(position));
    table_->Post();
    // Selects the new address, so the list shown next marks its row. A record placed at position
    // 812 ends up with both Index and Position 812.
    selected_ = {account_, kind_, int(position), position};
    return;
  } catch (const std::exception&) {
    // Kept now, because the cancel and delete below are further table operations and may change
    // the status the message has to report.
    status = table_->Status();
  }
  try {
    // The second write may still be pending, so it is cancelled first; Delete then removes the
    // record that the first step inserted.
    DiscardPending();
    table_->Delete();
  } catch (const std::exception&) {
    // The message below tells the user that the address was not stored.
  }
  Show(MessageKind::Error,
       StatusText(QStringLiteral("Adresse konnte nicht gespeichert werden (2/"), status));
}

void TADRRechnung::NichtSpeichern() {
  DiscardPending();
  ShowListView();
}

void TADRRechnung::Loeschen() {
  if (pickMode_ || selected_.Empty() || !table_) return;
  const MessageAnswer answer =
      Ask(QStringLiteral("Soll die markierte Rechnungsanschrift wirklich gelöscht werden?\r\n\r\n"
                         "Beachten Sie bitte, dass eine gelöschte Rechnungsanschrift auch\r\n"
                         "in verwendeten Projekten nicht mehr verfügbar ist."),
          MessageButtons::YesCancel, MessageAnswer::Cancel);
  if (answer != MessageAnswer::Yes) return;
  // Makes sure that the table stands on the address the user confirmed, as the list may have been
  // read long before.
  if (!ReloadSelected()) return;
  try {
    // ReloadSelected has opened the record for editing, and that edit has to be cancelled before
    // the record is deleted.
    DiscardPending();
    table_->Delete();
    // The remembered address no longer exists. Clearing it and disabling the buttons prevents a
    // second delete or an edit of a record that is gone.
    selected_ = {};
    SetToolButtonEnabled(bar_, bearbeiten_, false);
    SetToolButtonEnabled(bar_, loeschen_, false);
  } catch (const std::exception&) {
    if (table_->Status() != 9)
      Show(MessageKind::Error,
           StatusText(QStringLiteral("Adresse konnte nicht gelöscht werden ("), table_->Status()));
  }
  ShowListView();
}

// Fills the input lines from a chosen customer: the extended address comes first, the customer
// record is the fallback. Only the lines change, so the copy can still be corrected and reaches
// the file with Speichern alone. If neither record is found, the lines keep their text.
void TADRRechnung::Kundenliste() {
  if (!services_.CustomerSearch || !table_ || !Editing(*table_)) return;
  QString customer;
  if (!services_.CustomerSearch->ChooseCustomer(this, customer)) return;
  customer = customer.trimmed();
  auto set = [this](const char* field, const QString& value) {
    // Longer source texts are cut to the width of an address line.
    lines_.Edit(field)->setText(value.left(kAddressLineWidth));
  };
  // Both views are opened for this copy only.
  std::unique_ptr<TBTRVTable> extended =
      OpenAddressView(services_, kExtendedAddressFile, kUnavailable, kUnavailable);
  if (!extended) return;
  try {
    // Looks for the customer's own extended address, kind "A" with Index 0, not for one of the "R"
    // records this dialog manages. A separate table object is used, as table_ holds the pending
    // edit.
    if (extended->FindKey({customer.toStdString(), std::string("A"), int64_t{0}})) {
      for (const char* field : kFromExtended) set(field, FieldText(*extended, field));
      return;
    }
    // The first view is no longer needed and is closed before the second file is opened.
    extended.reset();
    std::unique_ptr<TBTRVTable> customers =
        OpenAddressView(services_, kCustomerFile, kCustomersUnavailable, kCustomersUnavailable);
    if (!customers) return;
    if (customers->FindKey({std::string("D"), customer.toStdString(), int64_t{0}})) {
      for (const auto& [from, to] : kFromCustomer) set(to, FieldText(*customers, from));
    }
  } catch (const std::exception&) {
    Show(MessageKind::Error, kCustomersUnavailable);
  }
}

// Takes the Index from the reloaded record rather than from the list. If the reload fails, the
// dialog stays open and chosenIndex_ keeps its value.
void TADRRechnung::Uebernehmen() {
  if (!(pickMode_ || takeOver_) || selected_.Empty() || !table_) return;
  if (!ReloadSelected()) return;
  chosenIndex_ = table_->FieldByName("Index")->AsInteger();
  accept();
}

// Swallows exceptions because the destructor and done() call it: an exception leaving a destructor
// would end the program, and one in done() would keep the dialog from closing.
void TADRRechnung::DiscardPending() {
  try {
    CancelPending(table_.get());
  } catch (const std::exception&) {
    // Closing goes on; the engine keeps nothing of an edit that was never posted.
  }
}

void TADRRechnung::showEvent(QShowEvent* event) {
  // A dialog can receive several show events; restoring on each would undo a move the user has
  // made meanwhile.
  if (!positionRestored_) {
    positionRestored_ = true;
    position_->RestorePosition();
  }
  QDialog::showEvent(event);
}

// Accepting, rejecting and closing the shown window all pass through here, so a pending edit is
// cancelled on each of these ways out.
void TADRRechnung::done(int result) {
  DiscardPending();
  // The position is saved only if it was restored before; a dialog that was never shown must not
  // overwrite the stored one.
  if (positionRestored_) position_->SavePosition();
  QDialog::done(result);
}

void TADRRechnung::keyPressEvent(QKeyEvent* event) {
  // Esc closes only the list; in the edit view it would drop the typed address unasked.
  if (event->key() == Qt::Key_Escape && EditViewShown()) {
    // Accepting the event ends its handling, so neither QDialog nor a parent widget reacts to the
    // key.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
