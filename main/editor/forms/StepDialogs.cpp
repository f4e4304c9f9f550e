/*
 * Implements two modal dialogs: one returns a choice of renumbering step, the other lists a
 * project's supplement positions and releases the marked ones. TStepsDlg changes no data; its
 * outcome is the number left in result_. TSetNachtrag keeps one chain view open for its whole
 * life, which FillTable() walks to collect the rows and Beenden() uses again to write them. The
 * first chain position has to be set before the dialog is shown, because showing it fills the
 * table.
 */
#include "editor/forms/StepDialogs.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Controll.h"
#include "ControllTables.h"
#include "MessageService.h"
#include "VAccess.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/WKLabel.h"

namespace editor {
namespace {

namespace pf = projects::fields;

const QString kSupplementCaption = QStringLiteral("Nachtrag zur Normalposition freigeben");

// The order must match the header labels set in the TSetNachtrag constructor; kColumns is their
// count and sizes the table.
enum Column { kTakeOver, kPosNr, kQuantity, kUnit, kDescription, kUnitPrice, kTotal, kColumns };

// Leaving out Qt::ItemIsEditable is what blocks editing; the cell can still be selected. The item
// belongs to the caller until setItem() hands it to the table.
QTableWidgetItem* ReadOnly(const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setTextAlignment(alignment | Qt::AlignVCenter);
  return item;
}

QPushButton* SupplementButton(const QString& text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  button->setToolTip(QStringLiteral("Dokumentenauswahl beenden!"));
  // Otherwise Return could press a button in this dialog, and one of them writes records.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// ---- TStepsDlg

TStepsDlg::TStepsDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("StepsDlg"));
  setWindowTitle(QStringLiteral("Umnummerieren"));
  choices_ = new QButtonGroup(this);
  auto* layout = new QVBoxLayout(this);
  const struct {
    int result;
    const char* text;
    const char* name;
  } choices[] = {{kOnes, "Einerschritte +", "Einerschritte"},
                 {kOnesFromNumber, "Einerschritte ab Nr.", "EinerschritteAbNr"},
                 {kTens, "Zehnerschritte 10+", "Zehnerschritte"}};
  for (const auto& c : choices) {
    auto* button = new QRadioButton(QString::fromUtf8(c.text), this);
    button->setObjectName(QLatin1String(c.name));
    // The button's ID in the group is the result value itself, so checkedId() needs no
    // translation. IDs must not be -1, which Qt uses for "none".
    choices_->addButton(button, c.result);
    layout->addWidget(button);
  }
  choices_->button(kOnes)->setChecked(true);

  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("OK"));
  // With autoDefault off, a focused button doesn't take Return as a click, so the key reaches
  // keyPressEvent().
  ok->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &TStepsDlg::Ok);
  auto* cancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
  cancel->setObjectName(QStringLiteral("Abbrechen"));
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &TStepsDlg::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
}

// Null for a value that has no button, such as kCancelled. The cast holds because only radio
// buttons are added to the group.
QRadioButton* TStepsDlg::Choice(int result) const {
  return static_cast<QRadioButton*>(choices_->button(result));
}

void TStepsDlg::Ok() {
  result_ = choices_->checkedId() < 0 ? kOnes : choices_->checkedId();
  accept();
}

// Both the cancel button and Esc, which QDialog passes on to reject(), end here. result_ starts as
// kOnes, so without this step a cancelled dialog would read as a choice of single steps.
void TStepsDlg::reject() {
  result_ = kCancelled;
  QDialog::reject();
}

void TStepsDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Ok();
    return;
  }
  QDialog::keyPressEvent(event);
}

// ---- TSetNachtrag

TSetNachtrag::TSetNachtrag(TForm_Controll& controll, QWidget* parent)
    : QDialog(parent, Qt::Tool), chain_(std::make_unique<TVAccess>("POSNT")) {
  setObjectName(QStringLiteral("SetNachtrag"));
  setWindowTitle(kSupplementCaption);
  // The table name is set before the view is opened. If the view isn't active afterwards,
  // FillTable() leaves the list empty.
  if (const TTableDef* def = TControllTables::TableDef(kTablePosition))
    chain_->SetTableName(def->DdfTable);
  controll.OpenTable(kTablePosition, *chain_);

  table_ = new QTableWidget(0, kColumns, this);
  table_->setObjectName(QStringLiteral("NachtragGrid"));
  table_->setHorizontalHeaderLabels(
      {QString(), QStringLiteral("Positions-Nr."), QStringLiteral("Menge"), QStringLiteral("Einh."),
       QStringLiteral("Bezeichnung"), QStringLiteral("Einzelpreis"), QStringLiteral("Gesamt")});
  table_->verticalHeader()->hide();
  table_->setWordWrap(true);
  table_->horizontalHeader()->setSectionResizeMode(kDescription, QHeaderView::Stretch);
  table_->setColumnWidth(kTakeOver, 24);
  table_->setColumnWidth(kPosNr, 90);
  table_->setColumnWidth(kUnit, 50);

  auto* all = SupplementButton(QStringLiteral("Alle übernehmen"), "AlleUebernehmen", this);
  connect(all, &QPushButton::clicked, this, &TSetNachtrag::MarkAll);
  auto* beenden = SupplementButton(QStringLiteral("Be&enden  "), "Beenden", this);
  connect(beenden, &QPushButton::clicked, this, &TSetNachtrag::Beenden);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(all);
  buttons->addStretch();
  buttons->addWidget(beenden);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_, 1);
  layout->addLayout(buttons);
  resize(720, 420);
}

TSetNachtrag::~TSetNachtrag() {
  if (chain_->Active()) chain_->Close();
}

// The rows are read here and not in the constructor, since the caller sets the first position in
// between.
void TSetNachtrag::showEvent(QShowEvent* event) {
  FillTable();
  QDialog::showEvent(event);
}

// Builds rows_ first and then the table from it, so that table row r always shows rows_[r].
// TakeMarks() relies on this pairing, so the table must not be sorted by the user. Refilling drops
// all earlier marks.
void TSetNachtrag::FillTable() {
  rows_.clear();
  // The test for first_ > 0 also keeps a negative position from turning into a huge one in the
  // cast below.
  if (chain_->Active() && first_ > 0) {
    projects::VAccessChainSource source(*chain_);
    projects::ChainWalker walker(source, uint32_t(first_));
    while (walker.Next()) {
      // A reference to the view that the walker moves, not a copy: the fields read below belong to
      // the record of the latest Next().
      const TVAccess& record = *chain_;
      if (!pf::Flag(record, "NACHTRAG")) continue;
      Row row;
      row.posNr = pf::Text(record, "POSNR").left(15);
      row.quantity = pf::Real(record, "MENGE01");
      row.unit = pf::Text(record, "EM").left(5);
      // The cut comes after joining, so a long first part pushes out the second: 50 + 1 + 40
      // characters make 91, and the last 11 are lost.
      row.description = (pf::Text(record, "POSBEZ1") + u' ' + pf::Text(record, "POSBEZ2")).left(80);
      row.unitPrice = pf::Real(record, "EPREIS");
      row.total = pf::Real(record, "GESAMT");
      // Remembered so that Beenden() can go straight to the record without another walk.
      row.record = walker.Current().position;
      rows_.push_back(row);
    }
  }

  table_->setRowCount(int(rows_.size()));
  const Qt::Alignment right = Qt::AlignRight;
  for (int r = 0; r < int(rows_.size()); ++r) {
    const Row& row = rows_[size_t(r)];
    auto* mark = new QTableWidgetItem;
    mark->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Needed even for an empty box: Qt draws no checkbox until the item has a check state.
    mark->setCheckState(Qt::Unchecked);
    table_->setItem(r, kTakeOver, mark);
    table_->setItem(r, kPosNr, ReadOnly(row.posNr));
    table_->setItem(
        r, kQuantity,
        ReadOnly(print::FormatNumberByMask(QStringLiteral("#######.##"), row.quantity), right));
    table_->setItem(r, kUnit, ReadOnly(row.unit));
    table_->setItem(r, kDescription, ReadOnly(row.description));
    table_->setItem(
        r, kUnitPrice,
        ReadOnly(print::FormatNumberByMask(QStringLiteral("###,###.##"), row.unitPrice), right));
    table_->setItem(
        r, kTotal,
        ReadOnly(print::FormatNumberByMask(QStringLiteral("###,###.##"), row.total), right));
  }
  // Comes last because the heights depend on the wrapped descriptions already in the cells.
  table_->resizeRowsToContents();
}

// Copies the check boxes into rows_. Ticks live only in the table until this runs, so it has to
// come before any use of takeOver.
void TSetNachtrag::TakeMarks() {
  for (int r = 0; r < int(rows_.size()) && r < table_->rowCount(); ++r) {
    const QTableWidgetItem* mark = table_->item(r, kTakeOver);
    rows_[size_t(r)].takeOver = mark && mark->checkState() == Qt::Checked;
  }
}

// Only ticks the boxes; no record changes until Beenden() runs.
void TSetNachtrag::MarkAll() {
  for (int r = 0; r < table_->rowCount(); ++r) {
    table_->setCurrentCell(r, kTakeOver);
    if (QTableWidgetItem* mark = table_->item(r, kTakeOver)) mark->setCheckState(Qt::Checked);
  }
  TakeMarks();
  table_->viewport()->update();
}

// Each marked row is handled on its own: a failure is noted and the loop goes on, and rows already
// written stay written.
void TSetNachtrag::Beenden() {
  TakeMarks();
  QStringList failed;
  for (const Row& row : rows_) {
    if (!row.takeOver) continue;
    // The record is read again first, so the update changes one field of its present contents. If
    // the read fails, the update is skipped and the read's status is reported instead.
    chain_->SetPosition(row.record);
    int16_t status = chain_->GetDirect();
    if (status == 0) {
      chain_->SetFieldValue("NACHTRAG", std::string("False"));
      status = chain_->Update();
    }
    if (status != 0) {
      failed << QStringLiteral("Position %1: Status %2").arg(row.posNr.trimmed()).arg(status);
    }
  }
  if (!failed.isEmpty()) {
    CurrentMessageService().Show(
        MessageKind::Error, kSupplementCaption,
        QStringLiteral("Diese Nachträge konnten nicht freigegeben werden:\r\n\r\n") +
            failed.join(QStringLiteral("\r\n")));
  }
  // The dialog closes even after failures.
  accept();
}

// Returns once the dialog is closed; the dialog's destructor then closes the chain view.
void ShowSupplementDialog(TForm_Controll& controll, QWidget* owner, int erstePos) {
  TSetNachtrag dialog(controll, owner);
  dialog.SetFirstPosition(erstePos);
  dialog.exec();
}

}  // namespace editor
