/*
 * Runs a dialog that ties suppliers to one project position: the left grid shows the stored
 * assignments, the right side searches the supplier file. Typing in a search field refills the
 * supplier list, which reads through llkre_; a double click there leads to AssignSupplier, which
 * writes through paf_. After a change the assignments are read again, so entries_ and the grid
 * rows keep the same order and a row number indexes both. The position's four strings must be set
 * before the dialog is shown, because showEvent does the first load.
 */
#include "editor/forms/WKLiefListe.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "ControllTables.h"
#include "FormPosi.h"
#include "MessageService.h"
#include "VAccess.h"
#include "projectdata/core/FieldReads.h"

namespace editor {
namespace {

namespace pf = projects::fields;

// Returns a view in any case, open or not, so callers test Active() before they read through it.
// Without a table definition the view keeps no table name from here.
std::unique_ptr<TVAccess> OpenView(TForm_Controll& controll, TableId table, const char* name) {
  auto view = std::make_unique<TVAccess>(name);
  if (const TTableDef* def = TControllTables::TableDef(table)) view->SetTableName(def->DdfTable);
  // A file that cannot be opened is reported by the catalogue; the dialog then stays empty.
  controll.OpenTable(table, *view);
  return view;
}

}  // namespace

// controll must outlive the dialog: the reference is kept, and the supplier list holds a pointer
// to its firm settings. Nothing is read from the assignments yet, since the position's strings are
// set after construction.
TWKLiefListe::TWKLiefListe(TForm_Controll& controll, QWidget* parent)
    : QDialog(parent),
      controll_(controll),
      llkre_(OpenView(controll, kTableSupplier, "LLKRE")),
      paf_(OpenView(controll, kTablePriceEnquiry, "LiefListTable")) {
  setObjectName(QStringLiteral("WKLiefListe"));
  setWindowTitle(QStringLiteral("Lieferantenzuordnung"));
  resize(640, 360);
  const QString ini = UserSettingsIniFile(controll_.Environment().UserSettingsDir);
  // Without a settings file placement_ stays null; showEvent and done then skip restoring and
  // saving, and the size set above applies.
  if (!ini.isEmpty()) {
    placement_ = new TFormPosition(this);
    placement_->SetIniFileName(ini);
    placement_->SetBereich(QStringLiteral("WKLiefListe"));
  }

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);

  // ---- Left: the assignments of the position
  auto* left = new QVBoxLayout;
  grid_ = new QTableWidget(0, 2, this);
  grid_->setObjectName(QStringLiteral("LiefGrid"));
  grid_->setHorizontalHeaderLabels({QStringLiteral("LieferantNr"), QStringLiteral("LiefName")});
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setColumnWidth(0, 80);
  left->addWidget(grid_, 1);
  auto* navigator = new QHBoxLayout;
  delete_ = new QToolButton(this);
  delete_->setObjectName(QStringLiteral("NavDelete"));
  delete_->setText(QStringLiteral("–"));
  delete_->setToolTip(QStringLiteral("Datensatz löschen"));
  delete_->setFixedSize(25, 25);
  // currentRow() is -1 while no row is current; DeleteAssignment turns that away before asking.
  connect(delete_, &QToolButton::clicked, this, [this] { DeleteAssignment(grid_->currentRow()); });
  navigator->addWidget(delete_);
  navigator->addStretch();
  left->addLayout(navigator);
  layout->addLayout(left, 1);

  // ---- Right: the supplier search
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("Konto-Nr.        Name"), this));
  auto* fields = new QHBoxLayout;
  sAdrKonto_ = new QLineEdit(this);
  sAdrKonto_->setObjectName(QStringLiteral("SAdrKonto"));
  sAdrKonto_->setFixedWidth(80);
  sAdrKonto_->setToolTip(QStringLiteral("Suchen nach Kundennummer   RETURN = Auswahlliste  "));
  sAdrName_ = new QLineEdit(this);
  sAdrName_->setObjectName(QStringLiteral("SAdrName"));
  sAdrName_->setToolTip(QStringLiteral("Suchen nach Kundenname   RETURN = Auswahlliste"));
  fields->addWidget(sAdrKonto_);
  fields->addWidget(sAdrName_, 1);
  right->addLayout(fields);
  for (QLineEdit* field : {sAdrKonto_, sAdrName_}) {
    field->installEventFilter(this);
    // One handler serves both fields; the last argument of ShowList is 0 for the account field and
    // 1 for the name field. adrListe_ is created further down, which works because it is looked up
    // when the signal fires, not when it is connected.
    connect(field, &QLineEdit::textChanged, this, [this, field](const QString& text) {
      if (!emptying_) adrListe_->ShowList(0, text, field == sAdrKonto_ ? 0 : 1);
    });
  }
  adrListe_ = new TBTR_ListBox(this);
  adrListe_->Firm = &controll_.Firm().Settings;
  adrListe_->setObjectName(QStringLiteral("AdrListe"));
  adrListe_->SetListKind('K');
  if (llkre_->Active()) adrListe_->SetBTR_Access(llkre_.get());
  adrListe_->OnDblClick = [this](TBTR_ListBox& list) { AssignSupplier(list.SelPosition()); };
  adrListe_->OnKeyDown = [this](QWidget*, int& key, Qt::KeyboardModifiers) {
    // Escape steps back to the account field, and the focus change empties that field through
    // FieldEntered, so the search starts afresh.
    if (key == Qt::Key_Escape) {
      sAdrKonto_->setFocus();
      key = 0;
    }
  };
  // The list chooses a row on Return; here Return only closes.
  adrListe_->ListBox()->installEventFilter(this);
  right->addWidget(adrListe_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  uebernehmen_ = new QPushButton(QStringLiteral("&Übernehmen"), this);
  uebernehmen_->setObjectName(QStringLiteral("BUebernehmen"));
  // Push buttons in a QDialog are auto-default, so Return could otherwise click this one; Return
  // has its own meaning in the fields and in the list.
  uebernehmen_->setAutoDefault(false);
  connect(uebernehmen_, &QPushButton::clicked, this, [this] { accept(); });
  buttons->addWidget(uebernehmen_);
  right->addLayout(buttons);
  layout->addLayout(right, 1);
}

TWKLiefListe::~TWKLiefListe() {
  // The list is a child widget and is destroyed by the base class, after the members. It has to
  // let go of llkre_ here, or it would still point to a view that is already gone.
  adrListe_->SetBTR_Access(nullptr);
  for (TVAccess* view : {llkre_.get(), paf_.get()})
    if (view->Active()) view->Close();
}

void TWKLiefListe::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for instance after minimising; reloading then
  // would drop the selection and the search text.
  if (event->spontaneous()) return;
  if (placement_) placement_->RestorePosition();
  LoadAssignments();
  sAdrKonto_->setFocus();
  // Called directly because the focus may arrive with the window's activation, a reason
  // eventFilter ignores; the supplier list would then stay unfilled.
  FieldEntered(sAdrKonto_);
}

// accept, reject and closing the window all end here, so the placement is saved on each of these
// ways out, while the window is still visible.
void TWKLiefListe::done(int result) {
  if (placement_) placement_->SavePosition();
  QDialog::done(result);
}

bool TWKLiefListe::eventFilter(QObject* watched, QEvent* event) {
  if (watched == adrListe_->ListBox()) {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        accept();
        return true;
      }
    }
    return QDialog::eventFilter(watched, event);
  }
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (field != sAdrKonto_ && field != sAdrName_) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn) {
    // The window coming back to the front is no entering of the field.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      FieldEntered(field);
  } else if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      adrListe_->SetFocus();
      return true;
    }
    if (key == Qt::Key_Escape && field == sAdrKonto_) {
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TWKLiefListe::FieldEntered(QLineEdit* field) {
  // clear() emits textChanged when the field held text, but nothing when it was already empty. The
  // flag mutes the handler and the explicit ShowList below fills the list once in both cases.
  emptying_ = true;
  field->clear();
  emptying_ = false;
  if (llkre_->Active()) adrListe_->ShowList(0, QString(), field == sAdrKonto_ ? 0 : 1);
}

void TWKLiefListe::ShowError(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, windowTitle(), text);
}

void TWKLiefListe::LoadAssignments() {
  entries_.clear();
  grid_->setRowCount(0);
  if (!paf_->Active()) return;
  int16_t status = 0;
  // On a failing status the message appears first, then whatever entries were returned are still
  // shown.
  entries_ = ReadAssignments(*paf_, Position(), &status);
  if (status != 0)
    ShowError(QStringLiteral("Die Lieferantenzuordnung konnte nicht gelesen werden.\r\n\r\n"
                             "Status: ") +
              QString::number(status));
  grid_->setRowCount(int(entries_.size()));
  for (size_t i = 0; i < entries_.size(); ++i) {
    grid_->setItem(int(i), 0, new QTableWidgetItem(entries_[i].lieferantNr));
    grid_->setItem(int(i), 1, new QTableWidgetItem(entries_[i].liefName));
  }
}

void TWKLiefListe::AssignSupplier(uint32_t addressPosition) {
  // Position 0 stands for no record, so a double click without a chosen supplier does nothing.
  if (addressPosition == 0 || !paf_->Active() || !llkre_->Active()) return;
  llkre_->SetPosition(addressPosition);
  if (const int16_t s = llkre_->GetDirect(); s != 0) {
    ShowError(QStringLiteral("Der Lieferant konnte nicht gelesen werden.\r\n\r\nStatus: ") +
              QString::number(s));
    return;
  }
  const QString account = pf::Trimmed(*llkre_, "Konto");
  // The qualifier is needed: inside the class the plain name finds the member function, not the
  // one that writes the record. DeleteAssignment below does the same.
  const TPafAssignResult result =
      editor::AssignSupplier(*paf_, Position(), account, pf::Trimmed(*llkre_, "Bezeichn"));
  switch (result.result) {
    case TPafAssign::kAdded:
      break;
    case TPafAssign::kAlreadyAssigned:
      CurrentMessageService().Show(MessageKind::Information, windowTitle(),
                                   PafAlreadyAssignedText(account));
      break;
    case TPafAssign::kAccountTooLong:
      ShowError(PafAccountTooLongText(account));
      return;
    case TPafAssign::kFailed:
      ShowError(PafErrorText(false, result.status));
      return;
  }
  LoadAssignments();
  // The row is found by its record position, as its place in the reloaded list is not known
  // beforehand.
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].recordPosition == result.recordPosition) grid_->selectRow(int(i));
}

void TWKLiefListe::DeleteAssignment(int row) {
  if (row < 0 || row >= int(entries_.size())) return;
  if (CurrentMessageService().Ask(MessageKind::Question, windowTitle(),
                                  QStringLiteral("Datensatz löschen?"), MessageButtons::OkCancel,
                                  MessageAnswer::Ok) != MessageAnswer::Ok)
    return;
  if (const int16_t s = editor::DeleteAssignment(*paf_, entries_[size_t(row)].recordPosition);
      s != 0)
    ShowError(PafErrorText(true, s));
  // Reloads after a failed delete too, so the grid shows what the file holds.
  LoadAssignments();
  // Keeps the selection near the deleted row: deleting row 2 of three leaves two entries, and
  // min(2, 1) selects row 1; deleting row 0 selects the entry that moved up.
  if (!entries_.empty()) grid_->selectRow(std::min(row, int(entries_.size()) - 1));
}

}  // namespace editor
