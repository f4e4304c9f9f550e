/*
 * Builds three modal dialogs in code and links them into one path: the group list works on a
 * TGroupStore, asks its CreateGroup callback for a new group, and the dialog behind that callback
 * takes its supplier from the supplier list. The dialogs reach each other through std::function
 * members, so an unset callback switches that step off. A choice is kept in the member chosen_
 * before the dialog closes and is read after the modal call returns. The store does the checking
 * and writing; the dialogs show its answers and refill themselves from it.
 */
#include "wholesale/forms/GroupDialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "MessageService.h"
#include "common/forms/LibMessageBoxes.h"
#include "wholesale/core/UGLDatabase.h"

namespace wholesale {

namespace {

// Auto-default is off so that Return in a line edit does not press a button. The supplier list
// depends on this: there Return starts the search, and an auto-default button would be clicked
// along with it.
QPushButton* Button(QWidget* owner, const char* name, const QString& text) {
  auto* b = new QPushButton(text, owner);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}

QLineEdit* Edit(QWidget* owner, const char* name) {
  auto* e = new QLineEdit(owner);
  e->setObjectName(QLatin1String(name));
  return e;
}

void ShowError(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Fehler"), text);
}

// Single border, help button only, no close box.
void FixedDialog(QDialog* d) {
  // CustomizeWindowHint switches off the default title bar, so just the hints named here appear.
  // Escape still rejects the dialog, as QDialog handles that key itself.
  d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                    Qt::WindowContextHelpButtonHint);
}

}  // namespace

// The hooks keep the bare database pointer, so the database must outlive them. Without a database
// FindSupplier stays unset, and whoever uses it has to test it first.
TGroupHooks LibraryGroupHooks(TUGLDatabase* database) {
  TGroupHooks h;
  h.Info = [](const QString& t) { libframe::ShowInfo(t, 0); };
  h.Error = ShowError;
  h.AskYesNo = [](const QString& t) { return libframe::AskYesNo(t); };
  if (database)
    h.FindSupplier = [database](const QString& account) { return database->FindSupplier(account); };
  return h;
}

// ---------------------------------------------------------------- TF_Liefer

TF_Liefer::TF_Liefer(QWidget* owner, TUGLDatabase& database)
    : QDialog(owner), database_(database), model_(new QStandardItemModel(this)) {
  setObjectName(QStringLiteral("F_Liefer"));
  setWindowTitle(QStringLiteral("Lierantenliste"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowMaximizeButtonHint);
  E_Name = Edit(this, "E_Name");
  E_Ort = Edit(this, "E_Ort");
  E_LiefNr = Edit(this, "E_LiefNr");
  E_Suchwort = Edit(this, "E_Suchwort");
  SB_such = Button(this, "SB_such", QStringLiteral("Suchen"));
  SB_delSuch = Button(this, "SB_delSuch", QStringLiteral("Suche löschen"));
  SB_Ok = Button(this, "SB_Ok", QStringLiteral("Übernehmen"));
  SB_Close = Button(this, "SB_Close", QStringLiteral("Abbrechen"));
  SB_Detail = Button(this, "SB_Detail", QStringLiteral("Details"));
  DB_Liefer = new QTableView(this);
  DB_Liefer->setObjectName(QStringLiteral("DB_Liefer"));
  DB_Liefer->setModel(model_);
  DB_Liefer->setSelectionBehavior(QAbstractItemView::SelectRows);
  DB_Liefer->setSelectionMode(QAbstractItemView::SingleSelection);
  DB_Liefer->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Sorting by a header click reorders the model's rows, after which a row number no longer
  // matches the place in rows_. Fill therefore stores that place in the items, and Current reads
  // it back.
  DB_Liefer->setSortingEnabled(true);
  DB_Liefer->verticalHeader()->hide();
  DB_Liefer->installEventFilter(this);
  // The eleven headings must stay in the order of the fields listed in Fill: LiefNr stands under
  // "Konto", Name1 under "Anrede", Suchbegriff under "Suchwort".
  model_->setHorizontalHeaderLabels({"Konto", "Anrede", "Bezeichn", "Branche", "Postfach",
                                     "Strasse", "Ort", "Telefon", "Ansprech", "Durchwahl",
                                     "Suchwort"});

  auto* search = new QFormLayout;
  search->addRow(QStringLiteral("Name :"), E_Name);
  search->addRow(QStringLiteral("PLZ/Ort :"), E_Ort);
  search->addRow(QStringLiteral("Lief.Nr. :"), E_LiefNr);
  search->addRow(QStringLiteral("Suchwort :"), E_Suchwort);
  auto* searchButtons = new QVBoxLayout;
  searchButtons->addWidget(SB_such);
  searchButtons->addWidget(SB_delSuch);
  searchButtons->addStretch();
  auto* top = new QHBoxLayout;
  top->addLayout(search);
  top->addLayout(searchButtons);
  top->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(SB_Detail);
  bottom->addStretch();
  bottom->addWidget(SB_Close);
  bottom->addWidget(SB_Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(DB_Liefer, 1);
  layout->addLayout(bottom);
  resize(820, 480);

  for (QLineEdit* e : {E_Name, E_Ort, E_LiefNr, E_Suchwort})
    connect(e, &QLineEdit::returnPressed, this, &TF_Liefer::ApplySearch);
  connect(SB_such, &QPushButton::clicked, this, &TF_Liefer::ApplySearch);
  connect(SB_delSuch, &QPushButton::clicked, this, &TF_Liefer::ClearSearch);
  connect(SB_Ok, &QPushButton::clicked, this, &TF_Liefer::TakeOver);
  // -1 marks the button; Escape ends with QDialog::Rejected, which is 0. ChooseSupplier treats
  // both as cancelled.
  connect(SB_Close, &QPushButton::clicked, this, [this] { done(-1); });
  connect(SB_Detail, &QPushButton::clicked, this, &TF_Liefer::ShowDetails);
  connect(DB_Liefer, &QTableView::doubleClicked, this, &TF_Liefer::TakeOver);
  // Opening: every supplier, compared as written.
  Fill(database_.Suppliers("KZ = 'K'", false));
}

void TF_Liefer::Fill(const std::vector<T_KRE_Data>& suppliers) {
  rows_ = suppliers;
  // Removing rows keeps the headings set by the constructor; clearing the model would drop them
  // too.
  model_->removeRows(0, model_->rowCount());
  for (size_t i = 0; i < rows_.size(); ++i) {
    const T_KRE_Data& k = rows_[i];
    QList<QStandardItem*> row;
    for (const QString& v : {k.LiefNr, k.Name1, k.Name2, k.Name3, k.Name4, k.Strasse, k.PlzOrt,
                             k.Telefon, k.Ansprech, k.Durchwahl, k.Suchbegriff}) {
      auto* item = new QStandardItem(v);
      item->setData(int(i), Qt::UserRole);
      row << item;
    }
    model_->appendRow(row);
  }
  DB_Liefer->resizeColumnsToContents();
  // Makes the first row current as well as selected, so "Übernehmen" works without a click. With
  // no rows there is no current index and Current returns none.
  if (!rows_.empty()) DB_Liefer->selectRow(0);
}

void TF_Liefer::ApplySearch() {
  Fill(database_.Suppliers(TUGLDatabase::SupplierFilter(E_Name->text(), E_Ort->text(),
                                                        E_LiefNr->text(), E_Suchwort->text()),
                           true));
}

void TF_Liefer::ClearSearch() {
  for (QLineEdit* e : {E_Name, E_Ort, E_LiefNr, E_Suchwort}) e->clear();
  ApplySearch();
}

// Leads from the current cell to a record in two steps: the cell's row, then the index stored in
// that row's first item. If sorting has moved rows_[7] to the top, row 0 yields 7 and with it the
// right supplier.
std::optional<T_KRE_Data> TF_Liefer::Current() const {
  const QModelIndex index = DB_Liefer->currentIndex();
  if (!index.isValid()) return std::nullopt;
  const int i = model_->item(index.row(), 0)->data(Qt::UserRole).toInt();
  if (i < 0 || size_t(i) >= rows_.size()) return std::nullopt;
  return rows_[size_t(i)];
}

// Sets chosen_ before closing, because ChooseSupplier reads it once exec returns. On an empty list
// chosen_ is none; the dialog still closes and the caller gets none.
void TF_Liefer::TakeOver() {
  chosen_ = Current();
  done(QDialog::Accepted);
}

void TF_Liefer::ShowDetails() {
  if (const std::optional<T_KRE_Data> k = Current()) libframe::ShowInfo(k->DetailText(), 0);
}

// With the table focused, Return shows the details and Ctrl+Return takes the supplier over; the
// keypad's Enter counts the same. Returning true ends the key's way here, everything else goes on
// to QDialog.
bool TF_Liefer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DB_Liefer && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (key->modifiers() & Qt::ControlModifier)
        TakeOver();
      else
        ShowDetails();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

std::optional<T_KRE_Data> TF_Liefer::ChooseSupplier() {
  chosen_.reset();
  const int result = exec();
  if (result == -1 || result == QDialog::Rejected) return std::nullopt;
  return chosen_;
}

// ---------------------------------------------------------------- TCreGrp

TCreGrp::TCreGrp(QWidget* owner, TGroupStore& store, const QString& helpFile)
    : QDialog(owner), store_(store) {
  setObjectName(QStringLiteral("CreGrp"));
  setWindowTitle(QStringLiteral("Neue Gruppe anlegen"));
  setProperty("helpFile", helpFile);
  FixedDialog(this);
  Edit_Name = Edit(this, "Edit_Name");
  Edit_Lieferant = Edit(this, "Edit_Lieferant");
  // Read-only because the account comes from a chosen supplier and not from typing; OkClick reads
  // it back from this field.
  Edit_Lieferant->setReadOnly(true);
  Edit_LiefNr = Edit(this, "Edit_LiefNr");
  Edit_KundenNr = Edit(this, "Edit_KundenNr");
  B_getLieferant = Button(this, "B_getLieferant", QStringLiteral("Lieferant &wählen"));
  B_OK = Button(this, "B_OK", QStringLiteral("&OK"));
  B_Cancel = Button(this, "B_Cancel", QStringLiteral("A&bbrechen"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Name der Gruppe:"), Edit_Name);
  auto* supplier = new QHBoxLayout;
  supplier->addWidget(Edit_Lieferant);
  supplier->addWidget(B_getLieferant);
  form->addRow(QStringLiteral("Lieferant Werkora:"), supplier);
  form->addRow(QStringLiteral("Lieferanten-Nr.:"), Edit_LiefNr);
  form->addRow(QStringLiteral("Kunden-Nr.: "), Edit_KundenNr);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(B_OK);
  buttons->addWidget(B_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  resize(420, 180);
  connect(B_getLieferant, &QPushButton::clicked, this, &TCreGrp::GetSupplierClick);
  connect(B_OK, &QPushButton::clicked, this, &TCreGrp::OkClick);
  connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TCreGrp::Fill(const T_KRE_Data& supplier) {
  supplier_ = supplier;
  const TNewGroupFields f = FieldsFromSupplier(supplier);
  Edit_Lieferant->setText(f.Account);
  Edit_LiefNr->setText(f.LiefNr);
  Edit_KundenNr->setText(f.KundenNr);
  Edit_Name->setText(f.Name);
}

void TCreGrp::GetSupplierClick() {
  const std::optional<T_KRE_Data> k = ChooseSupplier ? ChooseSupplier(this) : std::nullopt;
  // A cancelled list, an unset callback and a record without an account number end here alike.
  if (!k || k->LiefNr.isEmpty()) {
    ShowError(QStringLiteral("Der Lieferant konnte nicht ermittelt werden."));
    Edit_Lieferant->clear();
    return;
  }
  Fill(*k);
}

// An account that FindSupplier does not know returns false before the dialog ever opens. The
// supplier is fixed in this mode, hence the locked button.
bool TCreGrp::CreateForSupplier(const QString& account) {
  const std::optional<T_KRE_Data> k = FindSupplier ? FindSupplier(account) : std::nullopt;
  if (!k) return false;
  Fill(*k);
  B_getLieferant->setEnabled(false);
  return Run(*this) == QDialog::Accepted;
}

bool TCreGrp::CreateNew() {
  B_getLieferant->setEnabled(static_cast<bool>(ChooseSupplier));
  return Run(*this) == QDialog::Accepted;
}

// The account is taken from the field because a failed choice clears it there while supplier_
// still holds the old record. The dialog stays open when CheckNew returns a text or Create returns
// false, so the entries can be corrected.
void TCreGrp::OkClick() {
  T_KRE_Data supplier = supplier_;
  supplier.LiefNr = Edit_Lieferant->text();
  const QString error = store_.CheckNew(Edit_Name->text(), supplier.LiefNr, Edit_LiefNr->text(),
                                        Edit_KundenNr->text());
  if (!error.isEmpty()) {
    ShowError(error);
    return;
  }
  if (store_.Create(Edit_Name->text(), supplier, Edit_LiefNr->text(), Edit_KundenNr->text()))
    accept();
}

// ---------------------------------------------------------------- TGrpWahl

TGrpWahl::TGrpWahl(QWidget* owner, TGroupStore& store, const QString& helpFile)
    : QDialog(owner), store_(store) {
  setObjectName(QStringLiteral("GrpWahl"));
  setWindowTitle(QStringLiteral("Gruppenauswahl"));
  setProperty("helpFile", helpFile);
  FixedDialog(this);
  C_Gruppen = new QListWidget(this);
  C_Gruppen->setObjectName(QStringLiteral("C_Gruppen"));
  L_Info = new QLabel(this);
  L_Info->setObjectName(QStringLiteral("L_Info"));
  L_Info->setWordWrap(true);
  L_Info->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  L_Info->setMinimumWidth(240);
  L_Info->setFrameShape(QFrame::StyledPanel);
  B_Add = Button(this, "B_Add", QStringLiteral("&Neu"));
  B_del = Button(this, "B_del", QStringLiteral("&Löschen"));
  B_OK = Button(this, "B_OK", QStringLiteral("Üb&ernehmen"));
  Button1 = Button(this, "Button1", QStringLiteral("A&bbruch"));
  auto* lists = new QHBoxLayout;
  lists->addWidget(C_Gruppen, 1);
  lists->addWidget(L_Info, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(B_Add);
  buttons->addWidget(B_del);
  buttons->addStretch();
  buttons->addWidget(B_OK);
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Bitte wählen Sie eine Gruppe aus:"), this));
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);
  resize(520, 300);
  connect(C_Gruppen, &QListWidget::currentRowChanged, this, &TGrpWahl::ShowGroup);
  connect(C_Gruppen, &QListWidget::itemDoubleClicked, this, &TGrpWahl::OkClick);
  connect(B_Add, &QPushButton::clicked, this, &TGrpWahl::AddClick);
  connect(B_del, &QPushButton::clicked, this, &TGrpWahl::DeleteClick);
  connect(B_OK, &QPushButton::clicked, this, &TGrpWahl::OkClick);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

// A disabled list holds just the "(Keine Gruppen)" line, which must not pass for a group name.
QString TGrpWahl::Selected() const {
  const QListWidgetItem* item = C_Gruppen->currentItem();
  return item && C_Gruppen->isEnabled() ? item->text() : QString();
}

// A negative index selects nothing; one past the end falls back to the first group. With three
// names 2 selects the third and 5 the first.
void TGrpWahl::FillGroups(int index) {
  // Clearing and selecting would otherwise run ShowGroup on a half-filled list; it is called once
  // at the end instead. The empty case returns earlier, as ShowGroup would blank the hint text.
  const QSignalBlocker block(C_Gruppen);
  C_Gruppen->clear();
  const QStringList names = store_.Names();
  if (names.isEmpty()) {
    C_Gruppen->addItem(QStringLiteral("(Keine Gruppen)"));
    C_Gruppen->setEnabled(false);
    L_Info->setText(
        QStringLiteral("Es sind keine Gruppen vorhanden. Bitte legen Sie über den "
                       "Schalter \"Neu\" eine Gruppe an."));
    B_del->setEnabled(false);
    B_OK->setEnabled(false);
    return;
  }
  C_Gruppen->setEnabled(true);
  C_Gruppen->addItems(names);
  if (index >= 0) C_Gruppen->setCurrentRow(index < names.size() ? index : 0);
  ShowGroup();
}

void TGrpWahl::ShowGroup() {
  const QString group = Selected();
  B_del->setEnabled(!group.isEmpty());
  B_OK->setEnabled(!group.isEmpty());
  L_Info->setText(group.isEmpty() ? QString() : store_.InfoText(group));
}

void TGrpWahl::AddClick() {
  // The creation dialog opens over this one: hiding a dialog that runs modally would end it.
  const bool made = CreateGroup && CreateGroup(QString());
  if (made || !store_.Names().isEmpty()) FillGroups(0);
}

// Refills the list even when the store did not delete, so the list follows the store in either
// case. The return value is the store's answer.
bool TGrpWahl::DeleteSelected() {
  const QString group = Selected();
  if (group.isEmpty()) return false;
  if (!libframe::AskYesNo(QStringLiteral("Soll die Gruppe \"") + group +
                          QStringLiteral("\" wirklich gelöscht werden?\nAuch die gespeicherten "
                                         "UGL-Dateien dieser Gruppe werden dabei entfernt!")))
    return false;
  const bool deleted = store_.Delete(group);
  FillGroups(0);
  return deleted;
}

void TGrpWahl::DeleteClick() {
  DeleteSelected();
}

void TGrpWahl::OkClick() {
  const QString group = Selected();
  if (group.isEmpty()) return;
  // The store decides whether the group may be taken over. Its Delete answer leads to the same
  // question as the button, and the dialog then stays open.
  switch (store_.TakeOver(group)) {
    case TGroupStore::TTakeOver::Chosen:
      chosen_ = true;
      return accept();
    case TGroupStore::TTakeOver::NotChosen:
      return reject();
    case TGroupStore::TTakeOver::Delete:
      DeleteSelected();
      return;
    case TGroupStore::TTakeOver::StayOpen:
      return;
  }
}

// Ignores the result of Run: a group counts when OkClick has set chosen_. The name is read after
// the dialog has closed, since the list keeps its selection.
std::optional<TGrpData> TGrpWahl::Choose(int preselect) {
  chosen_ = false;
  FillGroups(preselect);
  Run(*this);
  const QString group = Selected();
  if (!chosen_ || group.isEmpty()) return std::nullopt;
  return TGrpData{group, store_.Value(group, QStringLiteral("LieferantNr"))};
}

// Does not show this dialog itself: a supplier with a group is answered at once, others go to
// CreateGroup. The last lookup decides the result, so a cancelled creation with other groups
// present still ends in none unless the supplier has one.
std::optional<TGrpData> TGrpWahl::ChooseForSupplier(const QString& account) {
  if (std::optional<TGrpData> g = store_.GroupOfSupplier(account)) return g;
  libframe::ShowInfo(QStringLiteral("Für den Lieferanten ") + account +
                         QStringLiteral("\nwurde noch keine UGL-Gruppe angelegt.\nBitte legen Sie "
                                        "eine Gruppe für den Lieferanten an!"),
                     0);
  const bool made = CreateGroup && CreateGroup(account);
  if (!made && store_.Names().isEmpty()) return std::nullopt;
  return store_.GroupOfSupplier(account);
}

}  // namespace wholesale
