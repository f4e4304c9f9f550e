/*
 * Prints a batch of invoices from a list of project records. On first showing, the window opens
 * the project table with a filter and copies its records into TStapeldruckModel, which the grid
 * shows through a sorting proxy; rows are tied back to the table by their KEY text. A run collects
 * the keys of the marked rows and prints one per timer call, through ScheduleNext, PrintNext and
 * PrintRow, until EndRun restores the window, reads the list again and reports. busy_ guards the
 * run, and cancel_ carries the wish to stop into the next check between two invoices. The table's
 * current record is shared by reading, storing subject lines and printing, so each of them
 * positions it anew.
 */
#include "projects/forms/Stapeldruck.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "BTRVTables.h"
#include "Controll.h"
#include "DM_Btrieve.h"
#include "FormPosi.h"
#include "GetFir_Para.h"
#include "GridWindowParts.h"
#include "MessageService.h"
#include "PathLookup.h"
#include "documents/core/DocPrintRunState.h"
#include "documents/forms/DocPrint.h"

namespace {

using projects::TStapeldruckModel;

// Number of the index that OpenList selects on the table; the FindKey calls with a project key
// search through it.
constexpr int kProjectKeyIndex = 6;
constexpr int kInvoiceGapMs = 10;

// What Reload copies from each record. KEY and BETR1 to BETR5 have no visible column of their own
// purpose here beyond the key, but are read with at(), which throws if an entry is removed from
// this list.
const char* const kRowFields[] = {"KONTO",  "KEY",     "ANGEBOTSNR", "RECHNNR", "BEZEICHN", "DATUM",
                                  "ANREDE", "BRANCHE", "POSTFACH",   "STRASSE", "ORT",      "BETR1",
                                  "BETR2",  "BETR3",   "BETR4",      "BETR5"};
// The columns' fields and captions, in the order of TStapeldruckModel::Column.
const char* const kColumnFields[] = {"KONTO",    "KEY",     "ANGEBOTSNR", "RECHNNR",
                                     "BEZEICHN", "DATUM",   "ANREDE",     "BRANCHE",
                                     "POSTFACH", "STRASSE", "ORT"};
// Indexed by column number like kColumnFields, so both need an entry for each column below
// kColumns and must keep the same order.
const char* const kColumnCaptions[] = {"Kunde",       "Projekt-Nr.", "Angebotsnr.", "Rechnungs-Nr.",
                                       "Bezeichnung", "Datum",       "Anrede",      "Branche",
                                       "Postfach",    "Strasse",     "Ort"};

// The ampersand marks the letter used with Alt. The next two captions take turns on the same
// toolbar action, depending on whether a run is active.
const QString kPrintCaption = QStringLiteral("Stapel drucken");
const QString kCloseCaption = QStringLiteral("Be&enden");
const QString kCancelCaption = QStringLiteral("Abbr&echen");
const QString kListFailed =
    QStringLiteral("Die Projektdatei konnte nicht geöffnet werden.\nStapeldruck nicht möglich.");

void Show(MessageKind kind, const QString& text) {
  CurrentMessageService().Show(kind, projects::kBatchCaption, text);
}

// Any answer other than Yes, including a dismissed box, counts as a refusal.
bool Ask(const QString& text) {
  return CurrentMessageService().Ask(MessageKind::Question, projects::kBatchCaption, text,
                                     MessageButtons::YesNo,
                                     MessageAnswer::No) == MessageAnswer::Yes;
}

// A field the table does not have gives an empty text instead of an error. The blanks are cut off
// as well, so a key read this way has to be padded again before a search.
QString FieldText(TBTRVTable& table, const char* name) {
  TField* field = table.FieldByName(name);
  return field ? QString::fromStdString(field->AsString()).trimmed() : QString();
}

// Sorts by the model's sort role; the date column's sort text is its date.
class BatchSortProxy : public QSortFilterProxyModel {
 public:
  explicit BatchSortProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(TStapeldruckModel::kSortRole);
    setSortCaseSensitivity(Qt::CaseInsensitive);
  }
};

}  // namespace

// ---- The list model

namespace projects {

// The list is flat: a valid parent is a row, and rows have no children.
int TStapeldruckModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int TStapeldruckModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

// Serves two roles from the same text. For the date column the stored text is first made sortable;
// sorting gets that form and the display gets it converted by BatchDateDisplay, so both start from
// the same value. A field missing from the row shows as empty.
QVariant TStapeldruckModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  if (role != Qt::DisplayRole && role != kSortRole) return {};
  const Row& row = rows_[size_t(index.row())];
  const auto it = row.find(QString::fromLatin1(kColumnFields[index.column()]));
  const QString text = it == row.end() ? QString() : it->second;
  if (index.column() != kDatum) return text;
  const QString sortable = BatchSortableDate(text);
  return role == kSortRole ? sortable : BatchDateDisplay(sortable);
}

QVariant TStapeldruckModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kColumns)
    return {};
  return QString::fromUtf8(kColumnCaptions[section]);
}

// Replaces all rows with the table's filtered records. On an error the rows read so far stay and
// false is returned. The table ends up behind its last record, so callers must seek before they
// use its current record.
bool TStapeldruckModel::Reload(TBTRVTable& table) {
  beginResetModel();
  rows_.clear();
  bool ok = true;
  // An exception must not leave this method: endResetModel would be skipped and the views would
  // stay in the middle of a reset.
  try {
    for (table.First(); !table.Eof(); table.Next()) {
      Row row;
      for (const char* name : kRowFields) row[QString::fromLatin1(name)] = FieldText(table, name);
      rows_.push_back(std::move(row));
    }
  } catch (const std::exception&) {
    ok = false;
  }
  endResetModel();
  return ok;
}

// Changes the copy in memory, not the table; StoreSubject writes the table first. A row out of
// range is ignored.
void TStapeldruckModel::SetField(int row, const QString& field, const QString& text) {
  if (row < 0 || row >= int(rows_.size())) return;
  rows_[size_t(row)][field] = text;
  emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

}  // namespace projects

// ---- The window

TStapeldruck::TStapeldruck(TStapeldruckServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  masterdata::SetUpModuleWindow(this, QStringLiteral("Stapeldruck"), projects::kBatchCaption,
                                QSize(500, 300));
  // The table object is created empty; OpenList defines and opens it when the window is first
  // shown.
  list_ = std::make_unique<TBTRVTable>();
  position_ = masterdata::NewPlacement(this, services_.SettingsIniFile, kPlacementSection);

  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName(QStringLiteral("WKSplitter1"));
  splitter_->setChildrenCollapsible(false);
  BuildList(splitter_);
  BuildOptions(splitter_);
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 0);
  connect(splitter_, &QSplitter::splitterMoved, this, [this] { FormResize(); });
  setCentralWidget(splitter_);
  BuildToolbar();

  model_ = new TStapeldruckModel(this);
  proxy_ = new BatchSortProxy(this);
  proxy_->setSourceModel(model_);
  // Setting the model gives the grid a new selection model and its columns. Hiding, widths and the
  // connection to currentRowChanged below therefore have to come after it.
  grid_->setModel(proxy_);
  grid_->setColumnHidden(TStapeldruckModel::kAnrede, true);
  const std::pair<int, int> widths[] = {
      {TStapeldruckModel::kKunde, 70},        {TStapeldruckModel::kProjektNr, 90},
      {TStapeldruckModel::kBezeichnung, 170}, {TStapeldruckModel::kDatum, 85},
      {TStapeldruckModel::kBranche, 120},     {TStapeldruckModel::kStrasse, 140},
      {TStapeldruckModel::kOrt, 150}};
  for (const auto& [column, width] : widths) grid_->setColumnWidth(column, width);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { RowChanged(); });

  // Creation: no run, the list by project number, the booking rule applied.
  grid_->sortByColumn(TStapeldruckModel::kProjektNr, Qt::AscendingOrder);
  // Called directly because the checkbox's clicked signal comes from user input, and nobody has
  // clicked yet.
  CheckBox3Click();
  printAction_->setEnabled(bool(services_.CreatePrinter));
}

TStapeldruck::~TStapeldruck() {
  // The printer goes first, while the table and the window it was created with still exist.
  printer_.reset();
  try {
    // The table may still be open when the window is destroyed without a close event. An exception
    // leaving a destructor would end the program, hence the catch.
    if (list_ && list_->Active()) list_->Close();
  } catch (const std::exception&) {
    // The window goes; the engine closes the file with the process.
  }
}

void TStapeldruck::BuildList(QWidget* parent) {
  listSide_ = new QWidget(parent);
  auto* layout = new QVBoxLayout(listSide_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* heading = new QLabel(projects::kBatchHeading, listSide_);
  heading->setObjectName(QStringLiteral("Heading"));
  heading->setAutoFillBackground(true);
  heading->setStyleSheet(QStringLiteral("#Heading { background: white; padding: 3px; }"));
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  // The heading must not hold the divider back.
  heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(heading);

  grid_ = new QTableView(listSide_);
  grid_->setObjectName(QStringLiteral("FKTDBGrid"));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Ctrl with the left mouse button marks a row and keeps the others.
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A click on a column header sorts the proxy; the model keeps the order of the table. Grid rows
  // and model rows thus differ and have to be mapped.
  grid_->setSortingEnabled(true);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(grid_, 1);

  statusPanel_ = new QFrame(listSide_);
  statusPanel_->setObjectName(QStringLiteral("StatusPanel"));
  statusPanel_->setFrameShape(QFrame::StyledPanel);
  auto* status = new QHBoxLayout(statusPanel_);
  statusLabel_ = new QLabel(projects::kBatchWait, statusPanel_);
  // The status text changes during a run; with an ignored width it cannot widen the window.
  statusLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusLabel_->setObjectName(QStringLiteral("StatusLabel"));
  progress_ = new QProgressBar(statusPanel_);
  progress_->setObjectName(QStringLiteral("ProgressBar"));
  progress_->setRange(0, 100);
  progress_->setValue(0);
  status->addWidget(statusLabel_, 1);
  status->addWidget(progress_, 1);
  statusPanel_->hide();
  layout->addWidget(statusPanel_);
}

void TStapeldruck::BuildOptions(QWidget* parent) {
  auto* side = new QWidget(parent);
  side->setObjectName(QStringLiteral("OptionsPanel"));
  side->setMinimumWidth(120);
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(3);
  const auto label = [side, layout](const QString& text) {
    auto* l = new QLabel(text, side);
    layout->addWidget(l);
    return l;
  };
  const auto check = [side, layout](const QString& text, const char* name) {
    auto* box = new QCheckBox(text, side);
    box->setObjectName(QLatin1String(name));
    layout->addWidget(box);
    return box;
  };

  label(QStringLiteral("Formularauswahl:"));
  layouts_ = new QListWidget(side);
  layouts_->setObjectName(QStringLiteral("FileListBox"));
  layout->addWidget(layouts_, 1);
  shortTexts_ = check(QStringLiteral("Kurztext"), "CheckBox1");
  longTexts_ = check(QStringLiteral("Langtext"), "CheckBox2");
  autoBook_ = check(QStringLiteral("automatisch Verbuchen"), "CheckBox3");
  abortQuestion_ = check(QStringLiteral("Abbruch-Abfrage"), "CheckBox4");
  // clicked is raised by the user's click and not by setChecked, so the rule can set boxes without
  // calling itself.
  connect(autoBook_, &QCheckBox::clicked, this, [this] { CheckBox3Click(); });

  auto* copiesRow = new QHBoxLayout;
  copiesRow->addWidget(new QLabel(QStringLiteral("Exemplare:"), side));
  copies_ = new QSpinBox(side);
  copies_->setObjectName(QStringLiteral("SpinEdit1"));
  copies_->setRange(1, 100);
  copies_->setValue(1);
  copiesRow->addWidget(copies_, 1);
  layout->addLayout(copiesRow);

  label(QStringLiteral("Skontotext:"));
  skonto_ = new QListWidget(side);
  skonto_->setObjectName(QStringLiteral("SkontoListBox"));
  // Each click switches one text on or off and leaves the others as they are.
  skonto_->setSelectionMode(QAbstractItemView::MultiSelection);
  layout->addWidget(skonto_, 1);

  label(QStringLiteral("Betr.:"));
  // Field i edits BETR(i+1), so index 0 belongs to BETR1. RowChanged reads the same names from the
  // rows, which hold BETR1 to BETR5; more fields than that would need more entries in kRowFields.
  for (size_t i = 0; i < subjects_.size(); ++i) {
    auto* edit = new QLineEdit(side);
    edit->setObjectName(QStringLiteral("BETR%1").arg(i + 1));
    edit->setMaxLength(50);
    edit->setEnabled(false);
    layout->addWidget(edit);
    subjects_[i] = edit;
    // editingFinished also comes on leaving the field without a change; StoreSubject sorts that
    // out. The index is captured by value because the loop variable is gone by then.
    connect(edit, &QLineEdit::editingFinished, this, [this, i] { StoreSubject(int(i)); });
  }
}

void TStapeldruck::BuildToolbar() {
  toolbar_ = addToolBar(QStringLiteral("Werkzeuge"));
  toolbar_->setObjectName(QStringLiteral("ToolBar"));
  toolbar_->setMovable(false);
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  printAction_ = toolbar_->addAction(kPrintCaption);
  printAction_->setObjectName(QStringLiteral("ButtonDrucken"));
  printAction_->setStatusTip(QStringLiteral("Diesen Report im Original anzeigen und drucken"));
  connect(printAction_, &QAction::triggered, this, [this] { ButtonDruckenClick(); });
  // The spacer keeps "Be&enden" at the right edge.
  auto* spacer = new QWidget(toolbar_);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  toolbar_->addWidget(spacer);
  closeAction_ = toolbar_->addAction(kCloseCaption);
  closeAction_->setObjectName(QStringLiteral("ButtonBeenden"));
  closeAction_->setStatusTip(QStringLiteral("Report - Designer schließen."));
  connect(closeAction_, &QAction::triggered, this, [this] { ButtonBeendenClick(); });
}

// ---- Showing, closing, resizing

void TStapeldruck::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Show events can come again, for example after the window was hidden. Opening the list and
  // restoring the position belong to the first one.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TStapeldruck::FormShow() {
  if (position_) position_->RestorePosition();
  statusPanel_->hide();
  FillSkontoTexts();
  FillLayouts();
  // LoadList runs after a successful opening; otherwise the grid stays empty and OpenList has
  // disabled printing.
  if (OpenList()) LoadList();
  FormResize();
}

void TStapeldruck::closeEvent(QCloseEvent* event) {
  // A run uses the table and the printer between timer calls, so closing is refused until it has
  // ended. The toolbar button asks for the cancellation instead.
  if (busy_) {
    QApplication::beep();
    event->ignore();
    return;
  }
  try {
    if (list_->Active()) list_->Close();
  } catch (const std::exception& e) {
    Show(MessageKind::Error, QString::fromUtf8(e.what()));
  }
  // Makes StoreSubject return early if a subject field loses the focus while the window closes,
  // since the table is no longer open.
  listOpened_ = false;
  if (shown_ && position_) position_->SavePosition();
  if (services_.Controll && !services_.Controll->Environment().RootDir.isEmpty())
    QDir::setCurrent(services_.Controll->Environment().RootDir);
  QMainWindow::closeEvent(event);
}

void TStapeldruck::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TStapeldruck::FormResize() {
  // The right side keeps its width; the divider never goes beyond width - 180.
  const int total = splitter_->width() - splitter_->handleWidth();
  if (total <= kOptionsWidth) return;
  const QList<int> sizes = splitter_->sizes();
  if (sizes.size() == 2 && sizes[1] == kOptionsWidth) return;
  splitter_->setSizes({total - kOptionsWidth, kOptionsWidth});
}

// ---- The list

bool TStapeldruck::OpenList() {
  if (listOpened_) return true;
  bool ok = false;
  try {
    if (services_.DataModule && services_.DefineTable) {
      // The fields are defined once; a table opened again already has them.
      if (list_->FieldDefs().Count() == 0) services_.DefineTable("FKT_Table", *list_);
      list_->SetTableName("WR_FKT_1.DAT");
      list_->SetConvertStrings(TConvertStrings::csConvertOEM);
      ok = services_.DataModule->OpenTable(kTableProject, *list_);
      if (ok) {
        if (const TBTRVIndex* index = list_->IndexDefs().FindNumber(kProjectKeyIndex))
          list_->SetIndexName(index->Name());
        // The filter is set before First, so that the first record is already one that passes it.
        list_->SetFilter("TRechNr='1'");
        list_->SetFiltered(true);
        list_->First();
      }
    }
  } catch (const std::exception& e) {
    Show(MessageKind::Error, QString::fromUtf8(e.what()));
    ok = false;
  }
  // Printing is switched off for each kind of failure. The general message appears if both
  // services are set, after the exception's own text if there was one; without them the window
  // stays empty with no message.
  if (!ok) {
    printAction_->setEnabled(false);
    if (services_.DataModule && services_.DefineTable) Show(MessageKind::Error, kListFailed);
    return false;
  }
  listOpened_ = true;
  return true;
}

void TStapeldruck::LoadList() {
  if (!listOpened_) return;
  // A failed read still leaves the rows read before it in the grid.
  if (!model_->Reload(*list_))
    Show(MessageKind::Error,
         QStringLiteral("Die Projektliste konnte nicht vollständig gelesen werden."));
  if (proxy_->rowCount() > 0) grid_->setCurrentIndex(proxy_->index(0, 0));
  // A model reset drops the current row without raising currentRowChanged. For an empty list this
  // call is what clears and disables the subject fields.
  RowChanged();
}

void TStapeldruck::FillLayouts() {
  layouts_->clear();
  if (!services_.Controll) return;
  const QString folder = services_.Controll->GetFirmPath(9);
  if (folder.isEmpty()) return;
  const files::PathMatch match =
      files::FindPath(folder.toStdString(), files::EntryKind::kDirectory);
  // A value in missing means that the folder was not found; the list stays empty and LayoutFile
  // falls back to the default layout.
  if (match.missing != std::string::npos) return;
  const QStringList names = QDir(QString::fromStdString(match.path))
                                .entryList({projects::kBatchLayoutMask}, QDir::Files, QDir::Name);
  layouts_->addItems(names);
  if (layouts_->count() > 0) layouts_->setCurrentRow(0);
}

void TStapeldruck::FillSkontoTexts() {
  skonto_->clear();
  if (!services_.Controll) return;
  TGetFir_Para firm(*services_.Controll);
  // The order of the texts matters: a text's position in the list is its position in SkontoFlags.
  for (const QString& text : firm.GetFirmTexts()) {
    // The list is narrow: the whole text shows as the item's tip.
    auto* item = new QListWidgetItem(text, skonto_);
    item->setToolTip(text);
  }
}

// The numbers are rows as the grid shows them, not rows of the model. Earlier marks are replaced.
void TStapeldruck::MarkRows(const std::vector<int>& rows) {
  QItemSelection selection;
  for (int row : rows)
    selection.select(proxy_->index(row, 0), proxy_->index(row, TStapeldruckModel::kColumns - 1));
  grid_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TStapeldruck::RowChanged() {
  // The grid's index belongs to the proxy, while Rows() is in the model's order. Without the
  // mapping a sorted grid would show the subject lines of another project.
  const QModelIndex current = proxy_->mapToSource(grid_->currentIndex());
  const bool have = current.isValid();
  for (size_t i = 0; i < subjects_.size(); ++i) {
    QLineEdit* edit = subjects_[i];
    // Disabling a field that has the focus would raise editingFinished, and StoreSubject would run
    // while the grid is already on another row.
    const QSignalBlocker quiet(edit);
    edit->setEnabled(have);
    edit->setText(
        have ? model_->Rows()[size_t(current.row())].at(QStringLiteral("BETR%1").arg(i + 1))
             : QString());
    edit->setModified(false);
  }
}

void TStapeldruck::StoreSubject(int line) {
  QLineEdit* edit = subjects_[size_t(line)];
  if (!edit->isModified()) return;
  // Cleared before the write: a message box below takes the focus and raises editingFinished
  // again, which would start a second attempt. After a failure the text stays in the field but is
  // not tried again until it is edited.
  edit->setModified(false);
  const QModelIndex current = proxy_->mapToSource(grid_->currentIndex());
  if (!current.isValid() || !listOpened_) return;
  const QString field = QStringLiteral("BETR%1").arg(line + 1);
  const QString key = model_->Rows()[size_t(current.row())].at(QStringLiteral("KEY"));
  try {
    // Read afresh: the print of a run may have stored the record since the list read it.
    if (!list_->FindKey({TForm_Controll::LeftJustify(key, 10).toStdString()})) {
      Show(MessageKind::Error, QStringLiteral("Projekt %1 nicht gefunden.").arg(key));
      return;
    }
    list_->Edit();
    list_->FieldByName(field.toStdString())->SetAsString(edit->text().toStdString());
    list_->Post();
  } catch (const std::exception& e) {
    // A failed Edit or Post can leave the record in edit state; Cancel returns the table to
    // browsing, so the next search does not start from a half-changed record.
    if (list_->State() != TDataSetState::dsBrowse) list_->Cancel();
    Show(MessageKind::Error, QString::fromUtf8(e.what()));
    return;
  }
  // Reached after a successful Post, so the grid's copy follows the table. The text is trimmed as
  // Reload would trim it.
  model_->SetField(current.row(), field, edit->text().trimmed());
}

// ---- "automatisch Verbuchen"

void TStapeldruck::CheckBox3Click() {
  // The rule decides both whether the abort box is visible and whether it is checked. PrintRow
  // reads the check mark even when the box is hidden, so both results have to be applied.
  const projects::BatchAbortBox box =
      projects::ApplyAutoBookRule(autoBook_->isChecked(), abortQuestion_->isChecked());
  abortQuestion_->setVisible(box.visible);
  abortQuestion_->setChecked(box.checked);
}

// ---- The run

std::unique_ptr<TBatchInvoicePrinter> TStapeldruck::MakePrinter() {
  if (services_.CreatePrinter) return services_.CreatePrinter(this);
  return nullptr;
}

void TStapeldruck::ButtonDruckenClick() {
  // OpenList disables the action when the table cannot be opened, so this check also keeps a run
  // from starting without a table.
  if (busy_ || !printAction_->isEnabled()) return;
  // The marked rows in the order the grid shows them.
  QStringList keys;
  for (int row = 0; row < proxy_->rowCount(); ++row) {
    if (!grid_->selectionModel()->isRowSelected(row, {})) continue;
    const QModelIndex source = proxy_->mapToSource(proxy_->index(row, 0));
    // Keys are collected instead of row numbers, because they still name the same projects if rows
    // move.
    keys << model_->Rows()[size_t(source.row())].at(QStringLiteral("KEY"));
  }
  if (keys.isEmpty()) {
    Show(MessageKind::Error, projects::kBatchNoneMarked);
    return;
  }
  if (!Ask(projects::kBatchStartQuestion)) return;

  // These three options are fixed for the whole run. Copies, layout, discount texts and the abort
  // box are read again for each invoice, so changes to them during a run affect the invoices that
  // follow.
  runOptions_ = projects::MakeBatchPrintOptions(shortTexts_->isChecked(), longTexts_->isChecked(),
                                                autoBook_->isChecked());
  grid_->setEnabled(false);
  statusLabel_->setText(projects::kBatchWait);
  statusPanel_->show();
  // keys is not empty here, so the count passed is at least 1.
  step_ = projects::BatchProgressStep(int(keys.size()));
  progress_->setValue(0);
  try {
    printer_ = MakePrinter();
  } catch (const std::exception& e) {
    Show(MessageKind::Error, QString::fromUtf8(e.what()));
  }
  runKeys_ = keys;
  handled_ = 0;
  printed_ = 0;
  printAction_->setEnabled(false);
  closeAction_->setText(kCancelCaption);
  busy_ = true;
  cancel_ = false;
  // The state is set up completely before this check, so EndRun undoes the same things as after a
  // normal run and reports 0 printed.
  if (!printer_) {
    EndRun();
    return;
  }
  ScheduleNext();
}

void TStapeldruck::ButtonBeendenClick() {
  if (busy_) {
    // Sets a flag and returns at once. PrintRow looks at it after the current invoice and then
    // asks whether to stop.
    cancel_ = true;
    return;
  }
  close();
}

// The window is the timer's context object, so a pending call is dropped if the window is
// destroyed.
void TStapeldruck::ScheduleNext() {
  // One invoice per turn of the event loop, on a timer rather than a posted call: the input that
  // waited during a print ("Abbr&echen") is served before the next invoice starts.
  QTimer::singleShot(kInvoiceGapMs, this, [this] { PrintNext(); });
}

void TStapeldruck::PrintNext() {
  if (!busy_) return;
  bool more = false;
  try {
    // The count is compared first so that runKeys_ is not read past its end. PrintRow raises
    // handled_ itself; an exception from it ends the run.
    more = handled_ < int(runKeys_.size()) && PrintRow(runKeys_[handled_]);
  } catch (const std::exception& e) {
    Show(MessageKind::Error, QString::fromUtf8(e.what()));
    more = false;
  }
  // handled_ has moved on by now. After the last key the run ends here without waiting for another
  // timer call.
  if (more && handled_ < int(runKeys_.size())) {
    ScheduleNext();
    return;
  }
  EndRun();
}

// Returns true if the run may go on and false if it has to end. The search by key comes directly
// before SetDocument, which takes the table's current position.
bool TStapeldruck::PrintRow(const QString& key) {
  const int m = int(runKeys_.size());
  ++handled_;
  statusLabel_->setText(projects::BatchStatusText(handled_, m));
  // The steps may add up to more than 100: from 96 with a step of 10 the bar stops at 100.
  const auto advance = [this] { progress_->setValue(std::min(100, progress_->value() + step_)); };

  // A row without a project is passed over; it counts among the rows handled, not the printed.
  if (key.trimmed().isEmpty() ||
      !list_->FindKey({TForm_Controll::LeftJustify(key, 10).toStdString()})) {
    advance();
    return true;
  }
  printer_->SetDocument(list_->CurrentPosition(), QStringLiteral("RechnungExt"), 0, 0);
  if (printer_->NumberRangeFailed()) {
    // The row was counted at the start but not processed, so the count is taken back. Returning
    // false ends the whole run, not just this row.
    --handled_;
    Show(MessageKind::Error, projects::kBatchNumberRangeFailed);
    return false;
  }
  printer_->PrintDirect(LayoutFile(), runOptions_, copies_->value(), SkontoFlags());
  // Counted before the abort check, so an invoice that was printed still enters the report if the
  // run is aborted.
  if (printer_->Printed()) ++printed_;
  if (printer_->Aborted()) {
    cancel_ = true;
    return false;
  }
  // With five rows and a cancellation during the second, 2 is less than 5 and the question
  // appears; Yes leaves three rows unprinted. During the fifth nothing is left to stop, so no
  // question comes. No clears cancel_, but a checked abort box asks again after the next invoice.
  if ((cancel_ || abortQuestion_->isChecked()) && handled_ < m) {
    if (Ask(projects::BatchAbortQuestion(printer_->LastInvoiceText(), printer_->LastProjectText())))
      return false;
    cancel_ = false;
  }
  advance();
  return true;
}

void TStapeldruck::EndRun() {
  busy_ = false;
  closeAction_->setText(kCloseCaption);
  printAction_->setEnabled(true);
  grid_->setEnabled(true);
  printer_.reset();
  statusPanel_->hide();
  // The table is read again because printing may have changed records. This also drops the marks
  // of the run and makes the first row current.
  LoadList();
  // The total is the number of marked rows, so rows that were passed over or never reached count
  // as not printed.
  const projects::BatchReport report = projects::BatchFinalReport(printed_, int(runKeys_.size()));
  Show(report.complete ? MessageKind::Information : MessageKind::Warning, report.text);
}

QString TStapeldruck::LayoutFile() const {
  const QListWidgetItem* item = layouts_->currentItem();
  // An item can stay current after its selection is removed; the default layout is used then, as
  // for an empty list.
  return item && item->isSelected() ? item->text() : projects::kBatchDefaultLayout;
}

std::array<uint8_t, 10> TStapeldruck::SkontoFlags() const {
  std::array<uint8_t, 10> flags{};
  // Flags go by position and stop at ten; a text further down has no flag. With three texts and
  // the first and third marked the result is 1, 0, 1 and seven zeros.
  for (int i = 0; i < skonto_->count() && i < int(flags.size()); ++i)
    flags[size_t(i)] = skonto_->item(i)->isSelected() ? 1 : 0;
  return flags;
}
