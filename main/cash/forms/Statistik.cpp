/*
 * Shows the sales statistics as a filtered, sortable table from which records can be deleted,
 * printed, or followed to their catalogue entry, customer or project. ReadList fills rows_ from
 * the view, and the table model displays that same list. Deleting takes two steps: the first call
 * marks the cell and switches the toolbar to its confirm buttons, the second removes the record.
 * Since each model reset clears the table's current cell, the methods that mark, unmark or delete
 * save it first and set it again afterwards.
 */
#include "cash/forms/Statistik.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Controll.h"
#include "ConvertError.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "WKDateEdit.h"
#include "WaitCursor.h"
#include "foundation/modules/ModuleIds.h"
#include "projectdata/core/DocJournal.h"

namespace {

const QString kCaption = QStringLiteral("Werkora");

// Days since 30 December 1899, the count the date fields work with: 1 January 2024 is 45292.
double DayOf(const QDate& date) {
  return double(QDate(1899, 12, 30).daysTo(date));
}

struct TButtonDef {
  const char* name;
  const char* text;
  const char* hint;
};

// The order here is the order in the toolbar. The names are keys: Button and ApplyMode find the
// buttons by them, so a renamed entry must be changed there as well.
const TButtonDef kButtons[] = {
    {"T_Button_Loeschen", "&Löschen", "Aktuellen Datensatz löschen"},
    {"T_Button_Ausgabe", "&Ausgabe", "Drucken"},
    {"T_Button_Suchen", "&Suchen", "Liste mit den eingestellten Kriterien aktualisieren"},
    {"T_Button_MatLei", "K&onto", "Hinterlegten Stammdatentyp detailliert anzeigen"},
    {"T_Button_Kunde", "&Kunde", "Im Datensatz hinterlegten Kunden anzeigen"},
    {"T_Button_Projekt", "&Projekt", "Dazugehöriges Projekt zum Datensatz anzeigen"},
    {"T_Button_LoeschenOK", "&Löschen", "Datensatz definitiv löschen"},
    {"T_Button_NichtLoeschen", "&Nicht löschen", "Datensatz nicht löschen"},
    {"T_Button_Beenden", "Be&enden", nullptr},
};

}  // namespace

// Maps a row's kind letter to the window that manages its master data. Any other letter, or an
// empty one, yields nothing, and Konto then does nothing.
std::optional<TStatCatalogueWindow> StatCatalogueWindow(const QString& art) {
  using namespace module_ids;
  if (art == u"F")
    return TStatCatalogueWindow{FRM_Notebook, "Fremdleistungsverwaltung", "FRM_Notebook"};
  if (art == u"G") return TStatCatalogueWindow{GER_Notebook, "Geräteverwaltung", "GER_Notebook"};
  if (art == u"L") return TStatCatalogueWindow{LHA_Notebook, "Lohnartenverwaltung", "LHA_Notebook"};
  if (art == u"M")
    return TStatCatalogueWindow{MaterialVerwaltung, "Materialverwaltung", "Material"};
  if (art == u"S") return TStatCatalogueWindow{Lei_Notebook, "Leistungen", "Leistungen"};
  return std::nullopt;
}

// ---- The table

int TStatTableModel::rowCount(const QModelIndex&) const {
  // Short lists are filled up with blank rows to kStatMinRows, so a valid index may lie past the
  // end of rows_. Code that takes a row from an index has to check it against rows_.size() first.
  return std::max(int(rows_.size()), cash::kStatMinRows);
}

QVariant TStatTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const cash::StatColumn column = ColumnAt(index.column());
  // Compares the whole cell, so only the marked cell turns red and not its row.
  if (role == Qt::BackgroundRole && marked_ && *marked_ == index) return QColor(Qt::red);
  if (role == Qt::TextAlignmentRole &&
      (column == cash::StatColumn::Menge || column == cash::StatColumn::EP ||
       column == cash::StatColumn::TR))
    return int(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  if (index.row() >= int(rows_.size())) return {};
  return cash::StatCellText(rows_[size_t(index.row())], column);
}

QVariant TStatTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return cash::StatColumnTitle(ColumnAt(section));
}

Qt::ItemFlags TStatTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only the description can be edited, and only in the list.
  if (ColumnAt(index.column()) == cash::StatColumn::Bezeichnung && index.row() < int(rows_.size()))
    flags |= Qt::ItemIsEditable;
  return flags;
}

bool TStatTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  auto& rows = const_cast<std::vector<cash::StatRow>&>(rows_);
  // Longer input is cut: of 90 characters typed, the first 82 are kept. The flags check above has
  // already ruled out the blank filler rows.
  rows[size_t(index.row())].Bezeichnung = value.toString().left(82);
  emit dataChanged(index, index);
  return true;
}

// order[i] names the field shown in column i. Only the display changes; the rows keep their
// sequence until they are read again.
void TStatTableModel::SetOrder(const std::array<cash::StatColumn, cash::kStatColumns>& order) {
  order_ = order;
  emit headerDataChanged(Qt::Horizontal, 0, cash::kStatColumns - 1);
  Refresh();
}

void TStatTableModel::SetMarked(std::optional<QModelIndex> cell) {
  marked_ = cell;
  Refresh();
}

// A full reset also covers a changed row count, but the view loses its current cell and any open
// editor. Callers that need the current cell must restore it.
void TStatTableModel::Refresh() {
  beginResetModel();
  endResetModel();
}

// ---- The window

TStatistikForm::TStatistikForm(TStatistikServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("StatistikForm"));
  setWindowTitle(QStringLiteral("Statistik"));
  setMinimumSize(685, 368);
  setMaximumWidth(685);
  // Asked once, here. It has to be known before BuildToolbar, which enables the delete buttons by
  // it.
  readOnly_ = services_.ReadOnly && services_.ReadOnly();

  auto* layout = new QVBoxLayout(this);
  BuildToolbar();
  auto* bar = new QHBoxLayout;
  bar->setSpacing(0);
  for (QPushButton* button : buttons_) bar->addWidget(button);
  bar->addStretch();
  layout->addLayout(bar);
  // BuildSelection adds its box to the window's layout, so that layout must exist by now, and the
  // call's place puts the box between toolbar and table.
  BuildSelection();

  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("STATable"));
  model_ = new TStatTableModel(rows_, table_);
  table_->setModel(model_);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  table_->installEventFilter(this);
  // One width per column in the order of the date sort, 630 pixels together. SortChanged uses the
  // copy in openingWidths_ to find a field's width again.
  const int widths[] = {78, 62, 70, 80, 170, 55, 55, 30, 30};
  for (int i = 0; i < cash::kStatColumns; ++i) {
    table_->setColumnWidth(i, widths[i]);
    openingWidths_[size_t(i)] = widths[i];
  }
  if (readOnly_) {
    QPalette palette = table_->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    table_->setPalette(palette);
  }
  layout->addWidget(table_, 1);

  // setModel gives the table a new selection model, so this connection can only be made after it.
  connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { CurrentChanged(current); });
  connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (model_->ColumnAt(index.column()) == cash::StatColumn::Komm) Projekt();
  });

  // Without a Controll, or when the file cannot be opened, view_ stays empty. The window still
  // works then: the list is blank and DeleteRow reports status -1.
  view_ = std::make_unique<TVAccess>("STA_Statistik");
  if (services_.Controll &&
      !print::OpenCatalogueView(*services_.Controll, kTableSalesStatistics, *view_))
    view_.reset();
  if (!services_.Controll) view_.reset();

  ApplyMode(Mode::Normal);
  ReadList();
}

TStatistikForm::~TStatistikForm() {
  // The table reads the rows while it goes; it goes before them.
  delete table_;
}

void TStatistikForm::BuildToolbar() {
  for (const TButtonDef& def : kButtons) {
    auto* button = new QPushButton(QString::fromUtf8(def.text), this);
    button->setObjectName(QLatin1String(def.name));
    if (def.hint) button->setToolTip(QString::fromUtf8(def.hint));
    // Without a focus of their own, the buttons leave it in the table or field where the user was
    // working.
    button->setFocusPolicy(Qt::NoFocus);
    buttons_.push_back(button);
  }
  connect(Button("T_Button_Loeschen"), &QPushButton::clicked, this, &TStatistikForm::Loeschen);
  connect(Button("T_Button_LoeschenOK"), &QPushButton::clicked, this, &TStatistikForm::Loeschen);
  connect(Button("T_Button_NichtLoeschen"), &QPushButton::clicked, this,
          &TStatistikForm::NichtLoeschen);
  connect(Button("T_Button_Ausgabe"), &QPushButton::clicked, this, &TStatistikForm::Ausgabe);
  connect(Button("T_Button_Suchen"), &QPushButton::clicked, this, &TStatistikForm::ReadList);
  connect(Button("T_Button_MatLei"), &QPushButton::clicked, this, &TStatistikForm::Konto);
  connect(Button("T_Button_Kunde"), &QPushButton::clicked, this, &TStatistikForm::Kunde);
  connect(Button("T_Button_Projekt"), &QPushButton::clicked, this, &TStatistikForm::Projekt);
  connect(Button("T_Button_Beenden"), &QPushButton::clicked, this, [this] { close(); });
  for (const char* name : {"T_Button_Loeschen", "T_Button_LoeschenOK"})
    Button(name)->setEnabled(!readOnly_);
}

void TStatistikForm::BuildSelection() {
  auto* box = new QGroupBox(QStringLiteral("Selektionskriterien"), this);
  auto* grid = new QGridLayout(box);
  const TStatSelectionControls c =
      AddStatSelection(*box, *grid, QStringLiteral("Buchungs-KZ (Art):"));
  sort_ = c.sort;
  kind_ = c.kind;
  from_ = c.from;
  to_ = c.to;
  edits_ = c.edits;
  static_cast<QVBoxLayout*>(layout())->addWidget(box);

  const QDate today = QDate::currentDate();
  // The window opens on the last month up to today. addMonths picks the last valid day where
  // needed: from 31 March it goes back to the end of February.
  from_->SetDate(DayOf(today.addMonths(-1)));
  to_->SetDate(DayOf(today));
  for (QLineEdit* edit : edits_) edit->installEventFilter(this);
  connect(sort_, &QComboBox::currentIndexChanged, this, [this] { SortChanged(); });
}

// Returns null for an unknown name, and so does Button below.
QLineEdit* TStatistikForm::Edit(const char* name) const {
  for (QLineEdit* edit : edits_)
    if (edit->objectName() == QLatin1String(name)) return edit;
  return nullptr;
}

QPushButton* TStatistikForm::Button(const char* name) const {
  for (QPushButton* button : buttons_)
    if (button->objectName() == QLatin1String(name)) return button;
  return nullptr;
}

cash::StatSelection TStatistikForm::Selection() const {
  TStatSelectionControls c{sort_, kind_, from_, to_, edits_};
  return ReadStatSelection(c);
}

void TStatistikForm::ReadList() {
  // The mark is a row number and would point to another record in the new list, so it is dropped
  // before the rows change.
  NichtLoeschen();
  rows_.clear();
  if (view_) {
    WaitCursor wait;
    // Status 0 is success. Any other value is shown to the user, and the table is refreshed
    // afterwards in both cases.
    if (const int16_t status = cash::ReadStatRows(*view_, Selection(), rows_))
      CurrentMessageService().Show(
          MessageKind::Error, kCaption,
          QStringLiteral("Die Statistik konnte nicht gelesen werden (Status %1).").arg(status));
  }
  model_->Refresh();
}

void TStatistikForm::SortChanged() {
  // A combo box without a selection reports -1, which is treated as the first sort order.
  const cash::StatSort sort = cash::StatSort(std::max(sort_->currentIndex(), 0));
  const auto order = cash::StatColumnOrder(sort);
  model_->SetOrder(order);
  // The opening widths move with their fields.
  const auto opening = cash::StatColumnOrder(cash::StatSort::Datum);
  for (int i = 0; i < cash::kStatColumns; ++i) {
    // Looks up where the field stood at opening and takes that width. A field that opened in
    // column 4 and now stands in column 0 makes column 0 170 wide. The search relies on both
    // orders holding the same fields, as its result is not checked.
    const auto at = std::find(opening.begin(), opening.end(), order[size_t(i)]);
    table_->setColumnWidth(i, openingWidths_[size_t(at - opening.begin())]);
  }
  ReadList();
}

// Normal shows delete, print, search and close. Row adds the three jumps to account, customer and
// project. Confirm leaves just the two answers and close, so nothing else can be started from the
// toolbar while a record is marked.
void TStatistikForm::ApplyMode(Mode mode) {
  mode_ = mode;
  const bool confirm = mode == Mode::Confirm;
  for (QPushButton* button : buttons_) {
    const QString name = button->objectName();
    bool visible = false;
    if (name == u"T_Button_Beenden")
      visible = true;
    else if (name == u"T_Button_LoeschenOK" || name == u"T_Button_NichtLoeschen")
      visible = confirm;
    else if (name == u"T_Button_MatLei" || name == u"T_Button_Kunde" || name == u"T_Button_Projekt")
      visible = mode == Mode::Row;
    else
      visible = !confirm;
    button->setVisible(visible);
  }
}

void TStatistikForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ApplyMode(mode_);
}

void TStatistikForm::CurrentChanged(const QModelIndex& current) {
  // Moving to another row cancels the mark, while moving within the marked row keeps it.
  // NichtLoeschen sets the current cell again, which can call this method once more; marked_ is -1
  // by then, so it does not repeat.
  if (marked_ >= 0 && current.row() != marked_) NichtLoeschen();
  const std::optional<cash::StatRow> row = ActiveRow();
  table_->setToolTip(row && current.isValid()
                         ? cash::StatHint(*row, model_->ColumnAt(current.column()))
                         : QString());
  if (mode_ != Mode::Confirm) ApplyMode(Mode::Row);
}

// Empty when no cell is current (row -1) or when the current one is in a blank filler row. The row
// is returned as a copy and stays valid after the list is read again.
std::optional<cash::StatRow> TStatistikForm::ActiveRow() const {
  const int row = table_->currentIndex().row();
  if (row < 0 || row >= int(rows_.size())) return std::nullopt;
  return rows_[size_t(row)];
}

void TStatistikForm::Loeschen() {
  if (readOnly_) return;
  const QModelIndex current = table_->currentIndex();
  const int row = current.row();
  if (row < 0 || row >= int(rows_.size())) return;
  const cash::StatRow& r = rows_[size_t(row)];
  // The second call for the marked row is the confirmation, whether it comes from the button or
  // the Delete key. A row with neither account nor description is deleted at once, without asking.
  if (marked_ == row || (r.Konto.isEmpty() && r.Bezeichnung.trimmed().isEmpty())) {
    DeleteRow(row);
    return;
  }
  // marked_ must be set before the current cell is restored, or CurrentChanged would not recognise
  // the row as marked. ApplyMode comes last because CurrentChanged may have switched the toolbar
  // to Row in between.
  marked_ = row;
  model_->SetMarked(current);
  table_->setCurrentIndex(current);
  ApplyMode(Mode::Confirm);
}

void TStatistikForm::DeleteRow(int row) {
  // Saved before SetMarked, whose reset clears it. After a successful deletion the same cell is
  // set again, so with row 3 gone the former row 4 becomes current and can be worked on next.
  const QModelIndex current = table_->currentIndex();
  marked_ = -1;
  model_->SetMarked(std::nullopt);
  // The record is removed from the file first and from the list only on status 0, so the table
  // does not hide a record that still exists.
  const int16_t status = view_ ? cash::DeleteStatRecord(*view_, rows_[size_t(row)].position) : -1;
  if (status != 0) {
    // The record is still in the file: its row stays.
    CurrentMessageService().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Der Datensatz konnte nicht gelöscht werden (Status %1).").arg(status));
  } else {
    rows_.erase(rows_.begin() + row);
    model_->Refresh();
  }
  table_->setCurrentIndex(current);
  ApplyMode(Mode::Row);
}

void TStatistikForm::NichtLoeschen() {
  // This runs on nearly every key press in the table. Without the early return each of them would
  // reset the model and disturb the current cell.
  if (marked_ < 0) return;
  marked_ = -1;
  const QModelIndex current = table_->currentIndex();
  model_->SetMarked(std::nullopt);
  table_->setCurrentIndex(current);
  ApplyMode(Mode::Row);
}

bool TStatistikForm::eventFilter(QObject* watched, QEvent* event) {
  // Delete is consumed here even when Loeschen does nothing, for instance in a read-only window.
  // Other keys are passed on, so the table still handles them.
  if (watched == table_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete) {
      Loeschen();
      return true;
    }
    // Any other key cancels a mark; moving keys then move.
    NichtLoeschen();
    return false;
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // The fields come in pairs: customer from and to, project from and to, account from and to.
    // Only the first two pairs have a chooser; a double click in an account field is left to the
    // field itself.
    if (edit && edits_.size() == 6) {
      const bool customer = edit == edits_[0] || edit == edits_[1];
      const bool project = edit == edits_[2] || edit == edits_[3];
      const auto& choose = customer ? services_.ChooseCustomer : services_.ChooseProject;
      if ((customer || project) && choose) {
        const QString chosen = choose(this);
        // An empty answer from the chooser keeps the old text. The double click counts as handled
        // either way, so the field does not also select a word.
        if (!chosen.isEmpty()) edit->setText(chosen);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Opens a module at a given key. If it is already open, the user is asked first, and any answer
// but Yes leaves it as it is. Without the ModuleOpen service there is no question.
void TStatistikForm::OpenCatalogueLike(int moduleNo, const QString& name, const QString& caption,
                                       const QString& question, const QString& key) {
  if (!services_.OpenModuleAt) return;
  if (services_.ModuleOpen && services_.ModuleOpen(moduleNo)) {
    const MessageAnswer answer = CurrentMessageService().Ask(
        MessageKind::Information, kCaption, name + QStringLiteral(" schon aktiv!\n") + question,
        MessageButtons::YesNo, MessageAnswer::Yes);
    if (answer != MessageAnswer::Yes) return;
  }
  services_.OpenModuleAt(moduleNo, caption, key);
}

void TStatistikForm::Konto() {
  const std::optional<cash::StatRow> row = ActiveRow();
  if (!row || row->Konto.isEmpty()) return;
  const std::optional<TStatCatalogueWindow> window = StatCatalogueWindow(row->Art);
  if (!window) return;
  OpenCatalogueLike(window->moduleNo, QString::fromUtf8(window->name),
                    QString::fromUtf8(window->caption),
                    QStringLiteral("Verwaltung mit diesem Konto starten?"), row->Konto);
}

void TStatistikForm::Kunde() {
  const std::optional<cash::StatRow> row = ActiveRow();
  if (!row || row->DebKonto.isEmpty()) return;
  // The address window is given the account with a leading "D": 10000 becomes "D10000".
  OpenCatalogueLike(module_ids::AdressNotebook, QStringLiteral("Adressenverwaltung"),
                    QStringLiteral("Adressen"),
                    QStringLiteral("Verwaltung mit diesem Personenkonto starten?"),
                    QStringLiteral("D") + row->DebKonto);
}

void TStatistikForm::Projekt() {
  const std::optional<cash::StatRow> row = ActiveRow();
  if (!row || !services_.ShowProject) return;
  services_.ShowProject(this, row->KommNr);
}

void TStatistikForm::Ausgabe() {
  if (!services_.Controll) return;
  TStatistikPrint print(*services_.Controll, services_.Print, this);
  TStatistikPrintInit init;
  init.sort = sort_->currentIndex();
  init.kind = kind_->currentIndex();
  const cash::StatSelection selection = Selection();
  // An open range end is passed as 0. The upper date is cut to its whole day, so 45292.99 goes
  // over as 45292.
  init.from = selection.from.value_or(0);
  init.to = selection.to ? std::floor(*selection.to) : 0;
  // The order must match that of edits_, because the texts are assigned purely by position.
  QString* texts[] = {&init.kundeVon,   &init.kundeBis, &init.projektVon,
                      &init.projektBis, &init.kontoVon, &init.kontoBis};
  for (size_t i = 0; i < edits_.size(); ++i) *texts[i] = edits_[i]->text();
  print.SetInit(init);
  if (services_.ExecPrint)
    services_.ExecPrint(print);
  else
    print.exec();
}
