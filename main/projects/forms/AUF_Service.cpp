/*
 * Lets the user copy, export, import or delete whole projects picked from a list. EnterMode sets
 * mode_, fills the directory fields and shows a page; PageChanged has LoadList read the source
 * file into the model, and the grid shows it through a filter proxy. Picks gather in selection_ by
 * project number, and StartRun hands them to the transfer or the deletion. Both report through
 * sinks that pump events, so a disabled toolbar marks a run in progress and blocks closing.
 * listSource_ names the directory the rows came from; clearing it forces the next load.
 */
#include "projects/forms/AUF_Service.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "BTRVTables.h"
#include "Controll.h"
#include "DM_Btrieve.h"
#include "DataDirFiles.h"
#include "FormPosi.h"
#include "GetFir_Para.h"
#include "GridWindowParts.h"
#include "Hinweis.h"
#include "IniFile.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WinPath.h"
#include "calc/core/KalkSettings.h"
#include "projectdata/core/FirmCounter.h"
#include "projects/core/ProjectDeletion.h"
#include "projects/core/ProjectTransferEngine.h"
#include "projects/core/ServiceRules.h"
#include "projects/forms/WKDocExplorer.h"

namespace {

using projects::TransferMode;
using projects::TServiceListModel;

// Tab indexes, fixed by the order of the two addTab calls in BuildPages. Swapping the tabs there
// without changing these would make PageChanged load the list on the wrong page.
constexpr int kListPage = 0;
constexpr int kSettingsPage = 1;

// The keys of the six stored paths, in the order of paths_.
const std::array<QString, 6> kPathKeys{"KOP_von",  "KOP_nach", "IMP_von",
                                       "IMP_nach", "EXP_von",  "EXP_nach"};

// The fields a list row keeps.
const char* const kRowFields[] = {
    "KEY",     "KONTO",   "DATUM",      "ANREDE",     "BEZEICHN",  "BRANCHE",   "POSTFACH",
    "STRASSE", "ORT",     "BETR1",      "BETR2",      "BETR3",     "BETR4",     "BETR5",
    "KENNZ",   "RECHNNR", "ANGEBOTSNR", "AUFTRAGSNR", "GUTSCHRNR", "KUNDENKEY", "I_ZCHN"};

// Read in parallel with kColumnFields by column number, so an entry added to one needs its partner
// at the same place in the other. Column 4, for example, is headed "Name" and shows ANREDE.
const char* const kColumnCaptions[] = {"Projektnr.", "Kundennr.", "Typ",    "Datum",   "Name",
                                       "Name1",      "Name2",     "Name3",  "Strasse", "PLZ/Ort",
                                       "Betr.1",     "Betr.2",    "Betr.3", "Betr.4",  "Betr.5"};
// The empty third entry holds the place of the kind column, which data() computes from several
// fields; without it the later columns would show their left neighbour's field. Each name must
// also stand in kRowFields, or its column stays blank.
const char* const kColumnFields[] = {"KEY",      "KONTO",   "",         "DATUM",   "ANREDE",
                                     "BEZEICHN", "BRANCHE", "POSTFACH", "STRASSE", "ORT",
                                     "BETR1",    "BETR2",   "BETR3",    "BETR4",   "BETR5"};

const QString kFileSystemError = QStringLiteral(
    "AUFTRAGSSERVICE: Dateisystem-/Verzeichnisfehler!\r\nBitte überprüfen Sie die "
    "Laufwerkseinstellungen.\r\nSollte der Fehler wiederholt auftreten, wenden\r\nSie sich bitte "
    "an Ihren Werkora® Betreuer.");
const QString kSourceMissing = QStringLiteral("Quelldatei nicht gefunden! Bitte überprüfen!");
const QString kFilterFailed = QStringLiteral(
    "Achtung: Wenn diese Meldung erscheint ist möglicher Weise ein Projekt fehlerhaft\r\nund kann "
    "nicht korrekt gelesen werden. Sie sollten den Modus \"Filtern und Sortieren\"\r\nausschalten, "
    "damit die Projekte korrekt angezeigt werden können. Sollte dies fehlschlagen,\r\nstarten Sie "
    "den Auftragsservice erneut. Bei Problemen wenden Sie sich an den Support.");

// Asks for the current service on each call instead of keeping a reference, so a service exchanged
// while the window lives is used from the next message on.
MessageService& Messages() {
  return CurrentMessageService();
}
void Show(MessageKind kind, const QString& text) {
  Messages().Show(kind, TAUF_Service::kCaption, text);
}

// The number is that of the last record read without error, as Reload returns it, so the damaged
// one comes after it. It is empty when the very first record fails.
QString CorruptRecordMessage(const QString& number) {
  return QStringList{QStringLiteral("Projekt: ") + number,
                     QString(),
                     QStringLiteral("Es wurde ein korrupter Datensatz gefunden."),
                     QStringLiteral("Dadurch kann nicht sichergestellt werden, dass"),
                     QStringLiteral("der Auftragsservice fehlerfrei funktioniert."),
                     QString(),
                     QStringLiteral("Bitte machen Sie eine Datensicherung und"),
                     QStringLiteral("führen dann eine Reorganisation der Daten durch,"),
                     QStringLiteral("um Fehler zu beheben."),
                     QString(),
                     QStringLiteral("Sollte der Fehler wiederholt auftreten, wenden"),
                     QStringLiteral("Sie sich bitte an Ihren Werkora® Betreuer.")}
      .join(QStringLiteral("\r\n"));
}

// Filled by position, and all members come from strings, so the compiler would not notice a swap.
// The order differs from kRowFields: here AUFTRAGSNR comes before ANGEBOTSNR.
projects::ProjectKindFields KindFields(const TServiceListModel::Row& row) {
  return {row.Field("KENNZ"),      row.Field("RECHNNR"),   row.Field("AUFTRAGSNR"),
          row.Field("ANGEBOTSNR"), row.Field("GUTSCHRNR"), row.Field("DATUM")};
}

// The list's filter in filter mode: a fixed text (no pattern characters) in any column but the
// kind.
class ServiceFilterProxy : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  // The expression set by the filter line serves only as a carrier for the typed text: it is never
  // matched as a pattern. Typing "1.2" therefore finds "1.2" but not "1x2", and a lone "[" is
  // searched for like any other character.
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const QString text = filterRegularExpression().pattern();
    // An empty filter accepts each row, including those whose cells are all blank.
    if (text.isEmpty()) return true;
    for (int c = 0; c < sourceModel()->columnCount(); ++c) {
      if (c == TServiceListModel::kTyp) continue;
      const QString cell = sourceModel()->index(row, c, parent).data().toString();
      if (cell.contains(text, Qt::CaseInsensitive)) return true;
    }
    return false;
  }
};

// Projects chosen for processing are drawn in red, in the highlighted row in yellow.
class SelectionDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // The base class turns the model's ForegroundRole into the normal text colour, but a highlighted
  // row is painted with HighlightedText instead. That colour has to be set here as well, or a
  // chosen project would look like any other while it has the focus.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // The model returns a foreground colour only for chosen projects, so a valid value here means
    // "chosen".
    if (!index.data(Qt::ForegroundRole).isValid()) return;
    option->palette.setColor(QPalette::HighlightedText, Qt::yellow);
  }
};

// The questions of a transfer run, through the message service.
class TransferQuestions : public projects::ProjectTransferQuestions {
 public:
  // No is the preset answer, so confirming the box without reading it keeps the numbers.
  bool ResetNumbers(const QString& text) override {
    return Messages().Ask(MessageKind::Warning, TAUF_Service::kCaption, text, MessageButtons::YesNo,
                          MessageAnswer::No) == MessageAnswer::Yes;
  }
};

// The deletion's confirmation, worded as the window words every run's.
class DeletionQuestions : public projects::ProjectDeletionQuestions {
 public:
  // Called from within the deletion's Run, unlike a transfer, where the window asks through its
  // own ConfirmSelection before starting. An empty selection is reported and answered with false,
  // just as there.
  bool ConfirmSelection(const QStringList& numbers) override {
    if (numbers.isEmpty()) {
      Show(MessageKind::Error, projects::EmptySelectionMessage());
      return false;
    }
    // The 4 is the number of Mode::Delete, the same index that yields "Löschen" in EnterMode's
    // status table. It is written out because this class has no access to the window's mode_.
    return Messages().Ask(MessageKind::Question, TAUF_Service::kCaption,
                          projects::SelectionConfirmation(projects::ServiceVerb(4), numbers),
                          MessageButtons::YesCancel, MessageAnswer::Cancel) == MessageAnswer::Yes;
  }
};

}  // namespace

// ---- The list model

namespace projects {

// An unknown name gives an empty string, which can't be told from a blank field. A misspelt name
// therefore shows up as an empty cell and not as an error.
QString TServiceListModel::Row::Field(const char* name) const {
  const auto it = fields.find(QString::fromLatin1(name));
  return it == fields.end() ? QString() : it->second;
}

TServiceListModel::TServiceListModel(const QStringList& selection, QObject* parent)
    : QAbstractTableModel(parent), selection_(selection) {}

// A valid parent has no children: the model is a flat table, and Qt expects 0 here for any cell
// used as parent.
int TServiceListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int TServiceListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

// Serves two roles: the red text of chosen projects and the cell text. Kind and date are computed
// for display from the stored fields, the other columns show their field as read. The proxy
// filters and sorts on this same display text.
QVariant TServiceListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const Row& row = rows_[size_t(index.row())];
  if (role == Qt::ForegroundRole) {
    // The colour is looked up at each paint by project number and not by row, so it stays with the
    // project when the list is sorted, filtered or read again.
    if (selection_.contains(row.Field("KEY"))) return QColor(Qt::red);
    return {};
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kTyp:
      return ProjectKindColumn(KindFields(row));
    case kDatum:
      return ServiceDateDisplay(row.Field("DATUM"));
    default:
      return row.Field(kColumnFields[index.column()]);
  }
}

QVariant TServiceListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kColumns)
    return {};
  return QString::fromUtf8(kColumnCaptions[section]);
}

// Reads the table from its first record to the end in the order of the active index, keeping the
// kRowFields as trimmed text. Returns nothing when all went well. On an exception the rows read so
// far stay in the model and the result is the KEY of the last good one: if the third of five
// records fails, two rows remain and the second's number comes back.
std::optional<QString> TServiceListModel::Reload(TBTRVTable& table) {
  beginResetModel();
  rows_.clear();
  std::optional<QString> failed;
  QString last;
  try {
    for (table.First(); !table.Eof(); table.Next()) {
      Row row;
      for (const char* name : kRowFields) {
        TField* field = table.FieldByName(name);
        // A field the table doesn't have becomes an empty string, so a file lacking one of the
        // fields still loads.
        row.fields[QString::fromLatin1(name)] =
            field ? QString::fromStdString(field->AsString()).trimmed() : QString();
      }
      // Must come before the push_back, which moves the row away and leaves its fields unusable.
      last = row.Field("KEY");
      rows_.push_back(std::move(row));
    }
  } catch (const std::exception&) {
    failed = last;
  }
  // Outside the try block so that each beginResetModel gets its partner; after a failed read the
  // views would otherwise wait for an end that never comes.
  endResetModel();
  return failed;
}

void TServiceListModel::Clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

// Announces a colour change only. The rows stay as they are, so focus and scroll position survive,
// which a model reset would lose. The guard is needed because an empty model has no last row to
// name.
void TServiceListModel::SelectionChanged() {
  if (!rows_.empty())
    emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, kColumns - 1), {Qt::ForegroundRole});
}

}  // namespace projects

// ---- The window

TAUF_Service::TAUF_Service(TAUF_ServiceServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  // The order matters below: the transfer hooks must be complete before BuildPages, which enables
  // option boxes by them, and the model comes after BuildPages, which creates the grid and the
  // filter line.
  masterdata::SetUpModuleWindow(this, QStringLiteral("AUF_Service"), kCaption, QSize(535, 430));
  list_ = std::make_unique<TBTRVTable>();
  if (services_.Controll) {
    transfer_ = std::make_unique<projects::ProjectTransfer>(*services_.Controll);
    projects::ProjectTransferServices& hooks = services_.Transfer;
    // The calculation engine is created only if the caller supplied neither of the two hooks. With
    // just one of them given, the other stays empty and its option box is disabled. hooks refers
    // into services_, so what Fill sets is kept and goes to the transfer at each run.
    if (!hooks.ReconcilePosition && !hooks.CalcPosTotal) {
      engine_ = std::make_unique<projects::ProjectTransferEngine>(
          *services_.Controll, calc::KalkSettings::FromFirm(services_.Controll->Firm().Settings));
      engine_->Fill(hooks);
    }
    if (!hooks.ShowExplorer)
      hooks.ShowExplorer = [this](TVAccess& project) { return ShowExplorerOnTarget(project); };
  }
  log_ = new TInfo(this);
  log_->setObjectName(QStringLiteral("Info"));
  position_ = masterdata::NewPlacement(this, services_.SettingsIniFile, kPlacementSection);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* title = new QFrame(central);
  title->setObjectName(QStringLiteral("TitlePanel"));
  title->setAutoFillBackground(true);
  title->setStyleSheet(QStringLiteral("#TitlePanel { background: white; }"));
  auto* titleLayout = new QHBoxLayout(title);
  status_ = new QLabel(kStart, title);
  status_->setObjectName(QStringLiteral("StatusLabel"));
  count_ = new QLabel(title);
  count_->setObjectName(QStringLiteral("CountLabel"));
  count_->hide();
  auto* heading = new QLabel(kCaption, title);
  QFont bold = heading->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 4);
  heading->setFont(bold);
  titleLayout->addWidget(status_, 1);
  titleLayout->addWidget(count_);
  titleLayout->addWidget(heading);
  layout->addWidget(title);

  BuildHead(central);
  layout->addWidget(head_);
  BuildStartPanel(central);
  layout->addWidget(startPanel_, 1);
  BuildProgressPanel(central);
  layout->addWidget(progressPanel_);
  BuildPages(central);
  layout->addWidget(pages_, 1);
  setCentralWidget(central);
  BuildToolbar();

  // From here on the grid's rows are proxy rows. Code that needs a record must go through
  // mapToSource first, as FocusedNumber, RowChanged and SelectByDate do.
  model_ = new TServiceListModel(selection_, this);
  proxy_ = new ServiceFilterProxy(this);
  proxy_->setSourceModel(model_);
  grid_->setModel(proxy_);
  grid_->setItemDelegate(new SelectionDelegate(grid_));
  grid_->setColumnHidden(TServiceListModel::kName,
                         services_.Controll->Firm().Settings.Anschrift_1_2 == 2);
  // Must follow setModel, which gives the grid a new selection model; a connection made earlier
  // would hang on the old one. Listening to the row alone spares a refill of the head when only
  // the column changes.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { RowChanged(); });
  connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Changing the expression makes the proxy filter again at once, so the count taken right after
    // it is already the new one.
    proxy_->setFilterRegularExpression(QRegularExpression(text));
    UpdateCount();
  });
}

// The transfer goes before the engine because its services hold hooks that the engine may have
// filled in. Closing the list is wrapped in a try since an exception leaving a destructor would
// end the program.
TAUF_Service::~TAUF_Service() {
  deletion_.reset();
  transfer_.reset();
  engine_.reset();
  try {
    if (list_ && list_->Active()) list_->Close();
  } catch (const std::exception&) {
    // The window goes; the engine closes the file with the process.
  }
}

// Creates the read-only head and enters each field in headFields_ under its table field name.
// RowChanged fills the fields from that map, so a new one needs only a name that occurs in
// kRowFields.
void TAUF_Service::BuildHead(QWidget* parent) {
  head_ = new QFrame(parent);
  head_->setObjectName(QStringLiteral("ProjectHead"));
  auto* grid = new QGridLayout(head_);
  const auto field = [this](const char* name) {
    auto* edit = new QLineEdit(head_);
    edit->setReadOnly(true);
    edit->setObjectName(QString::fromLatin1(name));
    headFields_[QString::fromLatin1(name)] = edit;
    return edit;
  };
  grid->addWidget(new QLabel(QStringLiteral("Adresse:"), head_), 0, 0);
  int row = 0;
  for (const char* name : {"ANREDE", "BEZEICHN", "BRANCHE", "POSTFACH", "STRASSE", "ORT"})
    grid->addWidget(field(name), row++, 1);
  const std::pair<const char*, const char*> right[] = {{"Projekt-Nr.:", "KEY"},
                                                       {"Kunde:", "KUNDENKEY"},
                                                       {"Datum:", "DATUM"},
                                                       {"Ihr Zeichen:", "I_ZCHN"}};
  // The right-hand block starts again at the top beside the address. Its four entries take rows 0
  // to 3, which leaves row at 4 for the kind label below them.
  row = 0;
  for (const auto& [caption, name] : right) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption), head_), row, 2);
    grid->addWidget(field(name), row++, 3);
  }
  headFields_.at(QStringLiteral("KEY"))
      ->setToolTip(QStringLiteral("Direkteingabe seit Version 6.5 in der Liste."));
  kind_ = new QLabel(head_);
  kind_->setObjectName(QStringLiteral("KindLabel"));
  grid->addWidget(kind_, row, 3);
}

// Offers the same four modes as the toolbar, through the same EnterMode. The object names carry
// the mode's number, so they depend on the order of the Mode values: the import button, first in
// the panel, is "Start3".
void TAUF_Service::BuildStartPanel(QWidget* parent) {
  startPanel_ = new QFrame(parent);
  startPanel_->setObjectName(QStringLiteral("StartPanel"));
  auto* layout = new QGridLayout(startPanel_);
  layout->addWidget(new QLabel(QStringLiteral("Was möchten Sie tun ?"), startPanel_), 0, 0, 1, 2);
  const struct {
    const char* caption;
    const char* text;
    Mode mode;
  } buttons[] = {
      {"Projekte importieren", "Importieren Sie komplette Projekte inkl. Aufmaße und Zahlungen.",
       Mode::Import},
      {"Projekte exportieren",
       "Exportieren Sie komplette Projekte, um sie zum Beispiel auf dem Laptop zu bearbeiten.",
       Mode::Export},
      {"Projekte kopieren", "Kopieren Sie Projekte in einen anderen Mandanten.", Mode::Copy},
      {"Projekte löschen", "Löschen Sie nicht mehr benötigte Projekte aus dem aktuellen Datenpfad.",
       Mode::Delete},
  };
  int row = 1;
  for (const auto& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.caption), startPanel_);
    button->setObjectName(QStringLiteral("Start%1").arg(int(b.mode)));
    button->setMinimumHeight(40);
    // Copied so that the lambda captures a value of its own; the button table is a local that is
    // gone when the click arrives.
    const Mode mode = b.mode;
    connect(button, &QPushButton::clicked, this, [this, mode] { EnterMode(mode); });
    auto* text = new QLabel(QString::fromUtf8(b.text), startPanel_);
    text->setWordWrap(true);
    layout->addWidget(button, row, 0);
    layout->addWidget(text, row++, 1);
  }
  // After the loop row is the first free row. Giving it the stretch keeps the buttons together at
  // the top.
  layout->setRowStretch(row, 1);
}

// Stays hidden until RunTransfer or RunDeletion shows it; the run's sinks then write to the label
// and the bar.
void TAUF_Service::BuildProgressPanel(QWidget* parent) {
  progressPanel_ = new QFrame(parent);
  progressPanel_->setObjectName(QStringLiteral("ProgressPanel"));
  auto* layout = new QVBoxLayout(progressPanel_);
  layout->addWidget(new QLabel(
      QStringLiteral("Bitte warten Sie, bis der Vorgang abgeschlossen ist..."), progressPanel_));
  actionLabel_ = new QLabel(progressPanel_);
  actionLabel_->setObjectName(QStringLiteral("ActionLabel"));
  progress_ = new QProgressBar(progressPanel_);
  progress_->setObjectName(QStringLiteral("ProgressBar"));
  layout->addWidget(actionLabel_);
  layout->addWidget(progress_);
  progressPanel_->hide();
}

// Builds the list page and the settings page. It needs services_.Transfer in its final state,
// because the option boxes are enabled by its hooks. The grid gets its model only later, in the
// constructor.
void TAUF_Service::BuildPages(QWidget* parent) {
  pages_ = new QTabWidget(parent);
  pages_->setObjectName(QStringLiteral("Pages"));
  pages_->setTabPosition(QTabWidget::South);

  auto* listPage = new QWidget(pages_);
  auto* listLayout = new QVBoxLayout(listPage);
  filter_ = new QLineEdit(listPage);
  filter_->setObjectName(QStringLiteral("Filter"));
  filter_->setPlaceholderText(QStringLiteral("Filtern"));
  filter_->hide();
  grid_ = new QTableView(listPage);
  grid_->setObjectName(QStringLiteral("ProjectGrid"));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  // F5, F6 and F8 are caught in eventFilter, so they work while the grid has the focus. The two
  // directory fields use the same filter for their check on leaving.
  grid_->installEventFilter(this);
  // The context menu consists of the actions added to the grid, in the order added, leaving out
  // the invisible ones.
  grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
  const auto entry = [this](const QString& caption, std::function<void()> run) {
    auto* action = new QAction(caption, grid_);
    connect(action, &QAction::triggered, this, std::move(run));
    grid_->addAction(action);
    return action;
  };
  entry(QStringLiteral("Auswählen"), [this] { Auswaehlen(); });
  entry(QStringLiteral("Abwählen"), [this] { Abwaehlen(); });
  entry(QStringLiteral("Alle Abwählen"), [this] { AlleAbwaehlen(); });
  entry(QStringLiteral("Ansicht aktualisieren"), [this] {
    // The view row is noted first because LoadList puts the focus on row 0. If the list has become
    // shorter and the old row no longer exists, FocusRow ignores it and the first row keeps the
    // focus.
    const int row = FocusedRow();
    listSource_.clear();
    LoadList();
    FocusRow(row);
  });
  // Menu entry and button for the date selection appear only in filter mode; SetFilterMode
  // switches the two together.
  dateEntry_ = entry(QStringLiteral("Datum/Zeitraum selektieren"), [this] { SelectByDate(); });
  dateEntry_->setVisible(false);
  QAction* addAll = entry(QStringLiteral("Alle zur Auswahlliste hinzufügen"), [] {});
  addAll->setVisible(false);
  addAll->setEnabled(false);
  listLayout->addWidget(filter_);
  listLayout->addWidget(grid_, 1);
  auto* buttons = new QHBoxLayout;
  const auto button = [&](const QString& caption, const char* name, std::function<void()> run) {
    auto* b = new QPushButton(caption, listPage);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, std::move(run));
    buttons->addWidget(b);
    return b;
  };
  button(QStringLiteral("Auswählen (F5)"), "BtnAuswaehlen", [this] { Auswaehlen(); });
  button(QStringLiteral("Abwählen (F6)"), "BtnAbwaehlen", [this] { Abwaehlen(); });
  button(QStringLiteral("Alle abwählen (F8)"), "BtnAlleAbwaehlen", [this] { AlleAbwaehlen(); });
  dateButton_ =
      button(QStringLiteral("Datum/Zeitraum selektieren"), "BtnDatum", [this] { SelectByDate(); });
  dateButton_->hide();
  button(QStringLiteral("Alle hinzufügen"), "BtnAlleHinzu", [] {})->hide();
  buttons->addStretch(1);
  listLayout->addLayout(buttons);
  pages_->addTab(listPage, QStringLiteral("Projektauswahl"));

  auto* settings = new QWidget(pages_);
  auto* form = new QGridLayout(settings);
  // Takes the member pointers by reference and fills them, so the fields can be connected only
  // after both calls have been made.
  const auto directoryRow = [&](int row, const QString& caption, QLineEdit*& edit,
                                QToolButton*& search, const char* name, const QString& hint) {
    form->addWidget(new QLabel(caption, settings), row, 0);
    edit = new QLineEdit(settings);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(64);
    edit->installEventFilter(this);
    form->addWidget(edit, row, 1);
    search = new QToolButton(settings);
    search->setText(QStringLiteral("&Suchen"));
    search->setToolTip(hint);
    search->setObjectName(QStringLiteral("Suchen_") + QString::fromLatin1(name));
    // Without a directory chooser the button is dead and the path has to be typed.
    search->setEnabled(bool(services_.ChooseDirectory));
    form->addWidget(search, row, 2);
  };
  directoryRow(0, QStringLiteral("von Laufwerk:"), vonDat_, suchenVon_, "VonDat",
               QStringLiteral("Quellverzeichnis auswählen"));
  directoryRow(1, QStringLiteral("nach Laufwerk:"), nachDat_, suchenNach_, "nachDat",
               QStringLiteral("Zielverzeichnis auswählen"));
  connect(suchenVon_, &QToolButton::clicked, this, [this] { SuchenVon(); });
  connect(suchenNach_, &QToolButton::clicked, this, [this] { SuchenNach(); });
  optionsHeading_ = new QLabel(settings);
  optionsHeading_->setObjectName(QStringLiteral("OptionsHeading"));
  form->addWidget(optionsHeading_, 2, 0, 1, 3);

  copyOptions_ = new QFrame(settings);
  copyOptions_->setObjectName(QStringLiteral("CopyOptions"));
  auto* options = new QGridLayout(copyOptions_);
  // Enters each box in options_ under its Option, which is how RunTransfer reads them and
  // OptionBox finds them.
  const auto box = [&](Option option, const char* name, const QString& caption, const QString& hint,
                       int row) {
    auto* b = new QCheckBox(caption, copyOptions_);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    options->addWidget(b, row, 0);
    options_[option] = b;
    return b;
  };
  QCheckBox* newNumber = box(Option::NewNumber, "CBnewKommNr", QStringLiteral("neue Projektnummer"),
                             QStringLiteral("Neue Projektnummer vergeben"), 0);
  docNr_ = new QLineEdit(copyOptions_);
  docNr_->setObjectName(QStringLiteral("DocNr"));
  docNr_->setMaxLength(10);
  sbDocNr_ = new QToolButton(copyOptions_);
  sbDocNr_->setObjectName(QStringLiteral("SBDocNr"));
  sbDocNr_->setText(QStringLiteral("+"));
  sbDocNr_->setToolTip(QStringLiteral("Projekt-Nr. automatisch erhöhen."));
  options->addWidget(docNr_, 0, 1);
  options->addWidget(sbDocNr_, 0, 2);
  connect(sbDocNr_, &QToolButton::clicked, this, [this] { DrawNewNumber(); });
  // The number is emptied on ticking as well as on unticking, so one drawn or typed earlier
  // doesn't return unseen in a later copy.
  connect(newNumber, &QCheckBox::toggled, this, [this](bool on) {
    docNr_->clear();
    docNr_->setVisible(on);
    sbDocNr_->setVisible(on);
  });
  box(Option::EuroKonv, "CBEuroKonv", QStringLiteral("EURO Konvertierung"),
      QStringLiteral("Kopierte Daten nach EURO konvertieren"), 1);
  box(Option::Kalkwerte, "CBKalkwerte", QStringLiteral("neue Voreinstellungen"),
      QStringLiteral("neuen Kunden oder Kalkulationsgrundwerte einstellen"), 2);
  // The one option ticked from the start: a copy takes the quantities along unless the user
  // decides otherwise.
  box(Option::Massen, "CBMassen", QStringLiteral("Massen kopieren"),
      QStringLiteral("Massenberechnung kopieren?"), 3)
      ->setChecked(true);
  box(Option::EndPreis, "CBEndPreis", QStringLiteral("Endpreismultiplikator auf \"1\" setzen"),
      QString(), 4);
  box(Option::AufRec, "CBAufRec", QStringLiteral("Angebot, Auftrag, Rechnung zurücksetzen"),
      QStringLiteral("Angebot, Auftrag & Rechnung zurücksetzen? (WICHTIG BEI KOPIE IN DIE GLEICHE "
                     "DATEI! sonst keine Kopie möglich!)"),
      5);
  box(Option::Stammdaten, "cbxStammdatenabgleich", QStringLiteral("Abgleich mit Stammdaten"),
      QStringLiteral("Führt einen Stammdatenabgleich durch"), 6);
  // These act through the calculation engine and the project explorer only.
  options_[Option::EuroKonv]->setEnabled(bool(services_.Transfer.CalcPosTotal));
  // With a Controll present this box is enabled, since the constructor then provides ShowExplorer
  // itself if the caller did not.
  options_[Option::Kalkwerte]->setEnabled(bool(services_.Transfer.ShowExplorer));
  options_[Option::Stammdaten]->setEnabled(bool(services_.Transfer.ReconcilePosition));
  form->addWidget(copyOptions_, 3, 0, 1, 3);
  form->setRowStretch(4, 1);
  pages_->addTab(settings, QStringLiteral("Voreinstellung"));
  // Connected only after both tabs exist. The first addTab already changes the current page, and
  // PageChanged would then run before the model is there.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) { PageChanged(page); });
}

// Creates the actions in the order of the table, which is their order on screen, and lets
// SetToolbarState decide which are visible. The expanding filler in front pushes them to the right
// edge.
void TAUF_Service::BuildToolbar() {
  toolbar_ = new QToolBar(QStringLiteral("Steuerung Auftragsservice"), this);
  toolbar_->setObjectName(QStringLiteral("Toolbar"));
  toolbar_->setMovable(false);
  addToolBar(Qt::BottomToolBarArea, toolbar_);
  auto* filler = new QWidget(toolbar_);
  filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  filler->setEnabled(false);
  filler_ = toolbar_->addWidget(filler);
  const std::pair<Button, const char*> buttons[] = {
      {Button::Kopieren, "&Kopieren"},
      {Button::Import, "&Import"},
      {Button::Export, "&Export"},
      {Button::Loeschen, "&Löschen"},
      {Button::Zoom, "&Zoom"},
      {Button::Filtern, "&Filtern u. Sortieren"},
      {Button::Abbruch, "&Abbruch"},
      {Button::LoeschStart, "&Löschvorgang starten"},
      {Button::KopierStart, "&Kopiervorgang starten"},
      {Button::ExportStart, "&Export starten"},
      {Button::ImportStart, "&Import starten"},
      {Button::Beenden, "Be&enden"},
  };
  for (const auto& [button, caption] : buttons)
    actions_[button] = toolbar_->addAction(QString::fromUtf8(caption));
  actions_[Button::Filtern]->setCheckable(true);
  connect(actions_[Button::Kopieren], &QAction::triggered, this, [this] { EnterMode(Mode::Copy); });
  connect(actions_[Button::Import], &QAction::triggered, this, [this] { EnterMode(Mode::Import); });
  connect(actions_[Button::Export], &QAction::triggered, this, [this] { EnterMode(Mode::Export); });
  connect(actions_[Button::Loeschen], &QAction::triggered, this,
          [this] { EnterMode(Mode::Delete); });
  connect(actions_[Button::Zoom], &QAction::triggered, this, [this] { Zoom(); });
  // Uses toggled and not triggered, so the filter mode also follows when the check mark is set by
  // code. SetFilterMode blocks the signal where it sets the mark itself.
  connect(actions_[Button::Filtern], &QAction::toggled, this,
          [this](bool on) { SetFilterMode(on); });
  connect(actions_[Button::Abbruch], &QAction::triggered, this, [this] { Abbruch(); });
  // The four start buttons share one handler. Which run begins depends on mode_ and not on the
  // button pressed; SetToolbarState shows just the one that fits.
  for (Button b :
       {Button::LoeschStart, Button::KopierStart, Button::ExportStart, Button::ImportStart})
    connect(actions_[b], &QAction::triggered, this, [this] { StartRun(); });
  connect(actions_[Button::Beenden], &QAction::triggered, this, [this] { close(); });
  SetToolbarState(ToolbarState::Start);
}

// Throws std::out_of_range for a button that BuildToolbar didn't create; OptionBox does the same
// for an option without a box.
QAction* TAUF_Service::Action(Button button) const {
  return actions_.at(button);
}

QCheckBox* TAUF_Service::OptionBox(Option option) const {
  return options_.at(option);
}

// The start state shows the four mode buttons; each other state shows zoom, filter, cancel and its
// own start button. "Beenden" is not touched and so stays visible throughout.
void TAUF_Service::SetToolbarState(ToolbarState state) {
  const bool start = state == ToolbarState::Start;
  for (Button b : {Button::Kopieren, Button::Import, Button::Export, Button::Loeschen})
    actions_[b]->setVisible(start);
  for (Button b : {Button::Zoom, Button::Filtern, Button::Abbruch}) actions_[b]->setVisible(!start);
  actions_[Button::LoeschStart]->setVisible(state == ToolbarState::Delete);
  actions_[Button::KopierStart]->setVisible(state == ToolbarState::Copy);
  actions_[Button::ExportStart]->setVisible(state == ToolbarState::Export);
  actions_[Button::ImportStart]->setVisible(state == ToolbarState::Import);
}

void TAUF_Service::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Spontaneous events come from the window system, for instance when a minimised window is
  // restored. Together with shown_ this makes FormShow run once, at the first real showing, and
  // keeps a later show from throwing the user back to the start panel.
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  FormShow();
}

// First-time setup: refuses to work beside other module windows, restores the placement, reads the
// stored paths and ends in the start state through Abbruch. The project table is not opened here
// but when a mode is first entered.
void TAUF_Service::FormShow() {
  if (services_.OtherModuleWindows && services_.OtherModuleWindows() > 0) {
    Show(MessageKind::Error, kAlone);
    CloseLater();
    return;
  }
  if (position_) position_->RestorePosition();
  ReadPaths();
  pages_->hide();
  docNr_->hide();
  sbDocNr_->hide();
  // EnterMode shows the frame again for copying only.
  copyOptions_->hide();
  options_[Option::EuroKonv]->setChecked(false);
  options_[Option::EuroKonv]->setVisible(services_.Controll->Firm().Settings.EuroKonv);
  Abbruch();
  grid_->sortByColumn(TServiceListModel::kProjektnr, Qt::AscendingOrder);
}

void TAUF_Service::CloseLater() {
  // A timer of zero milliseconds fires from the event loop, so the window closes only after the
  // show event that asked for it has been handled.
  QTimer::singleShot(0, this, [this] { close(); });
}

// A disabled toolbar means a run is in progress. Its sinks process events, so a click on the close
// box can arrive in the middle of it; closing then would pull log, labels and tables from under
// the running work. It is answered with a beep and refused.
void TAUF_Service::closeEvent(QCloseEvent* event) {
  if (!toolbar_->isEnabled()) {
    QApplication::beep();
    event->ignore();
    return;
  }
  // The paths first: the placement creates a missing settings file.
  WritePaths();
  // A window that was never shown has no position of its own and must not overwrite the stored
  // one.
  if (shown_ && position_) position_->SavePosition();
  QMainWindow::closeEvent(event);
}

// ---- Stored paths

void TAUF_Service::ReadPaths() {
  // The directory of the current project table stands in for a path in two cases: there is no
  // settings file, or the file lacks that key.
  const QString fallback =
      services_.Controll ? services_.Controll->TableDirectory(kTableProject) : QString();
  for (size_t i = 0; i < paths_.size(); ++i) paths_[i] = fallback;
  if (services_.SettingsIniFile.isEmpty() || !QFileInfo::exists(services_.SettingsIniFile)) return;
  IniFile ini(services_.SettingsIniFile);
  for (size_t i = 0; i < paths_.size(); ++i)
    paths_[i] = ini.ReadString(kPathSection, kPathKeys[i], fallback);
}

// Writes only to a settings file that exists already and creates none. A failed save is reported
// but doesn't stop the window from closing.
void TAUF_Service::WritePaths() {
  if (services_.SettingsIniFile.isEmpty() || !QFileInfo::exists(services_.SettingsIniFile)) return;
  IniFile ini(services_.SettingsIniFile);
  for (size_t i = 0; i < paths_.size(); ++i) ini.WriteString(kPathSection, kPathKeys[i], paths_[i]);
  if (!ini.Save()) Show(MessageKind::Error, ini.ErrorText());
}

QString TAUF_Service::StoredPath(const QString& key) const {
  for (size_t i = 0; i < kPathKeys.size(); ++i)
    if (kPathKeys[i] == key) return paths_[i];
  return {};
}

// Picks the stored path of the current mode: copying starts at 0, importing at 2, exporting at 4,
// and the target follows its source. Exporting with target true gives 4 + 1 = 5, the path kept as
// EXP_nach. Because it returns a reference, assigning to the result changes the stored path. mode_
// has to be set before the call.
QString& TAUF_Service::PathOf(bool target) {
  const size_t base = mode_ == Mode::Import ? 2 : mode_ == Mode::Export ? 4 : 0;
  return paths_[base + (target ? 1 : 0)];
}

// ---- Modes

bool TAUF_Service::OpenProjectList() {
  // Opens the project table once per window; later calls return at once. A failure is not
  // remembered, but toolbar and pages are hidden, so the user can only try again from the start
  // panel.
  if (listOpened_) return true;
  bool ok = false;
  try {
    if (services_.DataModule && services_.DefineTable) {
      // The definition is loaded only while the table has none, so a second attempt after a failed
      // opening doesn't define the fields twice.
      if (list_->FieldDefs().Count() == 0) services_.DefineTable("FKT_Table", *list_);
      list_->SetTableName("WR_FKT_1.DAT");
      list_->SetConvertStrings(TConvertStrings::csConvertOEM);
      ok = services_.DataModule->OpenTable(kTableProject, *list_);
      if (ok) list_->SetIndexFieldNames("KEY");
    }
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    Show(MessageKind::Error, kFileSystemError);
    toolbar_->hide();
    pages_->hide();
    return false;
  }
  // The name the open table now carries is kept as the way back to the current data set, since
  // LoadList points the same table object at other files. From "D:/x/WR_FKT_1.DAT" the directory
  // becomes "D:/x/".
  currentFile_ = QString::fromStdString(list_->TableName());
  currentDir_ = QFileInfo(currentFile_).absolutePath() + u'/';
  listOpened_ = true;
  return true;
}

// Starts a mode with an empty selection. Deletion goes straight to the list of the current data
// set; the other modes begin on the settings page with their stored paths, and the list is read
// when the user turns to it.
void TAUF_Service::EnterMode(Mode mode) {
  if (!OpenProjectList()) return;
  // Indexed by the mode's number, so the entries must follow the order of the Mode values: none,
  // copy, export, import, delete.
  static const char* const kStatus[] = {"", "Kopieren", "Exportieren", "Importieren", "Löschen"};
  status_->setText(QString::fromUtf8(kStatus[int(mode)]));
  mode_ = mode;
  // An empty source makes PageChanged read the list anew even if the directory is the same as in
  // the previous mode.
  listSource_.clear();
  selection_.clear();
  // -1 names no row, so only colours and window title are brought up to date.
  SelectionChanged(-1);
  startPanel_->hide();
  pages_->show();
  pages_->setTabVisible(kSettingsPage, mode != Mode::Delete);
  copyOptions_->setVisible(mode == Mode::Copy);
  switch (mode) {
    case Mode::Copy:
      optionsHeading_->setText(QStringLiteral("Kopieroptionen"));
      break;
    case Mode::Export:
      optionsHeading_->setText(QStringLiteral("Exportoptionen"));
      // RunTransfer reads the boxes whatever the mode, although they are visible only for copying.
      // Clearing them here lets an export run with all options off, including the quantities box
      // that is ticked at the start.
      for (auto& [option, box] : options_) box->setChecked(false);
      break;
    case Mode::Import:
      optionsHeading_->setText(QStringLiteral("Importoptionen"));
      break;
    default:
      break;
  }
  if (mode == Mode::Delete) {
    // The deletion is kept for the life of the window once Open has succeeded. After a failure the
    // next entry into this mode builds a new one and tries again.
    if (!deletionOpened_ && services_.Controll && services_.DataModule) {
      deletion_ = std::make_unique<projects::ProjectDeletion>(
          *services_.Controll, *services_.DataModule, services_.DefineTable);
      deletionOpened_ = deletion_->Open();
    }
    // Deletion works on the current data set only, so its directory is entered here; the settings
    // page, where it could be changed, is hidden in this mode. LoadList takes its source from this
    // field.
    vonDat_->setText(currentDir_);
    grid_->setToolTip(QStringLiteral(
        "Benutzen Sie bitte das Kontextmenü dieser Liste zur Verarbeitung der Projekte."));
    SetToolbarState(ToolbarState::Delete);
    if (pages_->currentIndex() == kListPage)
      PageChanged(kListPage);
    else
      ShowPage(kListPage);
    return;
  }
  grid_->setToolTip(QString());
  vonDat_->setText(PathOf(false));
  nachDat_->setText(PathOf(true));
  SetToolbarState(mode == Mode::Copy     ? ToolbarState::Copy
                  : mode == Mode::Export ? ToolbarState::Export
                                         : ToolbarState::Import);
  ShowPage(kSettingsPage);
}

// Returns to the start panel without touching selection, list or options; EnterMode resets what
// the next mode needs.
void TAUF_Service::Abbruch() {
  status_->setText(kStart);
  mode_ = Mode::None;
  pages_->hide();
  count_->hide();
  startPanel_->show();
  SetToolbarState(ToolbarState::Start);
}

// setCurrentIndex reports a change only when the page really changes. Calling PageChanged directly
// for the page already in front makes its work happen in both cases.
void TAUF_Service::ShowPage(int page) {
  if (pages_->currentIndex() == page)
    PageChanged(page);
  else
    pages_->setCurrentIndex(page);
}

void TAUF_Service::PageChanged(int page) {
  if (page == kSettingsPage) {
    count_->hide();
    return;
  }
  count_->setVisible(filterMode_);
  // Coming back to the list with the same source keeps the rows and the focus. Only another
  // directory, or a cleared listSource_, costs a new read.
  if (vonDat_->text() != listSource_) LoadList();
}

// Points the one list table at the project file of the source directory and reads it into the
// model. A missing file empties the list, warns and sends the user to the source field; a file
// that can't be opened empties it and shows the engine's text. A damaged record still leaves the
// rows read before it.
void TAUF_Service::LoadList() {
  if (!listOpened_) return;
  const QString source = vonDat_->text();
  const QString file =
      projects::ProjectFileOf(source, FirmDigit(), services_.Controll->Firm().DDF.NewDataFormat);
  // On disk in any letter case, or as the engine keeps it on a server.
  if (!projects::ProjectFileExists(source, FirmDigit(),
                                   services_.Controll->Firm().DDF.NewDataFormat)) {
    model_->Clear();
    Show(MessageKind::Warning, kSourceMissing);
    pages_->setCurrentIndex(kSettingsPage);
    vonDat_->setFocus();
    return;
  }
  grid_->hide();
  try {
    list_->Close();
    // Uses the spelling found on disk, since the check above also accepts the file in another
    // letter case.
    list_->SetTableName(FindExistingPath(file).toStdString());
    list_->Open();
    // Sets the order in which Reload meets the records, by project number. It is also the order
    // the grid returns to when the proxy's sorting is switched off.
    list_->SetIndexFieldNames("KEY");
  } catch (const std::exception& e) {
    model_->Clear();
    Show(MessageKind::Error, QString::fromUtf8(e.what()));
    grid_->show();
    return;
  }
  // Noted only once the file is open: after a failed attempt on a new directory the source still
  // differs, and the next page change tries again.
  listSource_ = source;
  if (const auto failed = model_->Reload(*list_))
    Show(MessageKind::Error, CorruptRecordMessage(*failed));
  grid_->show();
  FocusRow(0);
  UpdateCount();
}

// After a copy or an import the list table may still point at a foreign source directory. This
// brings it back to the file opened first, and the emptied source makes the list be read again
// when it is next shown.
void TAUF_Service::PointListAtCurrentDataSet() {
  try {
    list_->Close();
    list_->SetTableName(currentFile_.toStdString());
    list_->Open();
    list_->SetIndexFieldNames("KEY");
  } catch (const std::exception& e) {
    Show(MessageKind::Error, QString::fromUtf8(e.what()));
  }
  listSource_.clear();
}

// A firm without a number counts as firm 1.
QString TAUF_Service::FirmDigit() const {
  const QString firm = services_.Controll->Firm().FirmNo.trimmed();
  return firm.isEmpty() ? QStringLiteral("1") : firm;
}

// ---- The list and the selection

int TAUF_Service::FocusedRow() const {
  // Returns a row of the grid, that is of the proxy, as FocusRow expects it; -1 stands for no
  // focus. It is not an index into the model's Rows().
  const QModelIndex current = grid_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

QString TAUF_Service::FocusedNumber() const {
  const QModelIndex current = grid_->currentIndex();
  if (!current.isValid()) return {};
  // With a filter active the first grid row may be, say, the 58th record. Without the mapping the
  // wrong project would be chosen or dropped.
  const QModelIndex source = proxy_->mapToSource(current);
  return model_->Rows()[size_t(source.row())].Field("KEY");
}

void TAUF_Service::FocusRow(int row) {
  // Rows outside the visible range are ignored, so callers may pass -1 or a row that a filter or
  // reload has removed.
  if (row < 0 || row >= proxy_->rowCount()) return;
  grid_->setCurrentIndex(proxy_->index(row, 0));
}

// Copies the focused record into the head. Without a focused row, or on a record without a number,
// the head keeps what it showed last.
void TAUF_Service::RowChanged() {
  const QModelIndex current = grid_->currentIndex();
  if (!current.isValid()) return;
  const auto& row = model_->Rows()[size_t(proxy_->mapToSource(current).row())];
  if (row.Field("KEY").isEmpty()) return;
  for (auto& [name, edit] : headFields_) edit->setText(row.Field(name.toLatin1().constData()));
  kind_->setText(projects::ProjectKindLabel(KindFields(row)));
}

// To be called after each change to selection_: it repaints the rows and puts the number of chosen
// projects in the window title. In filter mode it also sets the focus to the given grid row.
void TAUF_Service::SelectionChanged(int focusedRow) {
  model_->SelectionChanged();
  if (filterMode_) FocusRow(focusedRow);
  setWindowTitle(selection_.isEmpty()
                     ? kCaption
                     : kCaption + QStringLiteral(" - %1 Einträge gewählt").arg(selection_.size()));
}

void TAUF_Service::Auswaehlen() {
  const QString number = FocusedNumber();
  // A number is entered once only, so pressing F5 twice on the same project neither counts nor
  // processes it twice.
  if (!number.isEmpty() && !selection_.contains(number)) selection_ << number;
  SelectionChanged(FocusedRow());
}

void TAUF_Service::Abwaehlen() {
  selection_.removeAll(FocusedNumber());
  SelectionChanged(FocusedRow());
}

void TAUF_Service::AlleAbwaehlen() {
  selection_.clear();
  SelectionChanged(FocusedRow());
}

bool TAUF_Service::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_F5:
        Auswaehlen();
        // Returning true consumes the key, so the grid doesn't see it. FocusOut below is passed
        // on, because the line edit needs it for its own handling.
        return true;
      case Qt::Key_F6:
        Abwaehlen();
        return true;
      case Qt::Key_F8:
        AlleAbwaehlen();
        return true;
      default:
        break;
    }
  }
  if (event->type() == QEvent::FocusOut) {
    if (watched == vonDat_) LeaveVonDat();
    if (watched == nachDat_) LeaveNachDat();
  }
  return QMainWindow::eventFilter(watched, event);
}

// Reached from the toolbar button, but also works when called directly, since it brings the button
// into line itself. Leaving the mode empties the filter, which shows all rows again through
// textChanged, and returns to the order of the file.
void TAUF_Service::SetFilterMode(bool on) {
  filterMode_ = on;
  QAction* toggle = actions_[Button::Filtern];
  if (toggle->isChecked() != on) {
    // Without the blocker setChecked would emit toggled and enter this method a second time.
    const QSignalBlocker block(toggle);
    toggle->setChecked(on);
  }
  try {
    filter_->setVisible(on);
    if (!on) filter_->clear();
    grid_->setSortingEnabled(on);
    // Column -1 removes the proxy's sorting and gives back the order in which Reload read the
    // records.
    if (!on) proxy_->sort(-1);
  } catch (const std::exception&) {
    Show(MessageKind::Error, kFilterFailed);
  }
  // The count belongs to the list page. When the mode is switched while that page isn't in front,
  // the label stays hidden and PageChanged shows it later.
  count_->setVisible(on && pages_->isVisible() && pages_->currentIndex() == kListPage);
  dateButton_->setVisible(on);
  dateEntry_->setVisible(on);
  UpdateCount();
  FocusRow(0);
}

// Counts the rows the filter lets through, not the records of the file.
void TAUF_Service::UpdateCount() {
  count_->setText(QStringLiteral("Datensätze: %1").arg(proxy_->rowCount()));
}

void TAUF_Service::SelectByDate() {
  // Without an input hook the command does nothing; a cancelled input ends it below in the same
  // way.
  if (!services_.InputText) return;
  const std::optional<QString> input =
      services_.InputText(this, QStringLiteral("Nach Datum/Zeitraum selektieren"),
                          QStringLiteral("Maske: JJJJ-MM-TT, JJJJ-MM oder JJJJ"));
  if (!input) return;
  // The rows as the grid shows them, filtered and sorted.
  std::vector<projects::ServiceListRow> rows;
  for (int r = 0; r < proxy_->rowCount(); ++r) {
    const auto& row = model_->Rows()[size_t(proxy_->mapToSource(proxy_->index(r, 0)).row())];
    // The date goes in as the grid displays it, so the typed mask is compared with what the user
    // sees and not with the stored form.
    rows.push_back({row.Field("KEY"), projects::ServiceDateDisplay(row.Field("DATUM"))});
  }
  const int added = projects::SelectByDate(*input, rows, selection_);
  // A negative result ends the command without a message here. Zero is reported like any other
  // count.
  if (added < 0) return;
  SelectionChanged(FocusedRow());
  Show(MessageKind::Information, projects::DateSelectionMessage(added));
}

void TAUF_Service::Zoom() {
  zoomed_ = !zoomed_;
  head_->setVisible(!zoomed_);
}

// ---- Directories

bool TAUF_Service::LeaveVonDat() {
  // Checks the source field when it loses the focus or after a directory was chosen. The checked
  // text is written back even if the check fails, so the field shows what was judged.
  const projects::DirectoryExit exit = projects::LeaveDirectoryField(vonDat_->text(), false);
  vonDat_->setText(exit.text);
  if (exit.verdict == projects::DirectoryExit::Verdict::Ok) return true;
  Show(MessageKind::Error, exit.message);
  // Only a blank field takes the focus back; after other errors the user is free to go elsewhere,
  // for instance to the search button.
  if (exit.verdict == projects::DirectoryExit::Verdict::Blank) vonDat_->setFocus();
  return false;
}

// Like LeaveVonDat, but a target may be created after a question. True means the directory can be
// used, either as found or newly made; a refused or failed creation gives false and leaves the
// focus where it went.
bool TAUF_Service::LeaveNachDat() {
  const projects::DirectoryExit exit = projects::LeaveDirectoryField(nachDat_->text(), true);
  nachDat_->setText(exit.text);
  switch (exit.verdict) {
    case projects::DirectoryExit::Verdict::Ok:
      return true;
    case projects::DirectoryExit::Verdict::AskCreate: {
      if (Messages().Ask(MessageKind::Question, kCaption, exit.message, MessageButtons::YesNo,
                         MessageAnswer::Yes) != MessageAnswer::Yes)
        return false;
      const QString failure = projects::CreateTargetDirectory(exit.text);
      // An empty text from CreateTargetDirectory means success; anything else is the message to
      // show.
      if (failure.isEmpty()) return true;
      Show(MessageKind::Error, failure);
      return false;
    }
    default:
      Show(MessageKind::Error, exit.message);
      nachDat_->setFocus();
      return false;
  }
}

void TAUF_Service::SuchenVon() {
  ChooseDirectoryOf(false);
}

void TAUF_Service::SuchenNach() {
  ChooseDirectoryOf(true);
}

// Puts the chosen directory through the same check as a typed one. An empty result from the
// chooser means nothing was picked and leaves field and stored path alone.
void TAUF_Service::ChooseDirectoryOf(bool target) {
  if (!services_.ChooseDirectory) return;
  QLineEdit* field = target ? nachDat_ : vonDat_;
  // Only the target may be a new directory.
  const QString chosen = services_.ChooseDirectory(this, field->text(), target);
  if (!chosen.isEmpty()) {
    field->setText(chosen);
    if (target) {
      LeaveNachDat();
    } else {
      LeaveVonDat();
    }
    // Taken from the field after the check, which may have rewritten the text, and stored for the
    // current mode; WritePaths saves it when the window closes.
    PathOf(target) = field->text();
  }
  // Stands outside the condition, so the working directory is set to the program's root after a
  // cancelled choice too. Relative file names would otherwise depend on where a file dialog was
  // left.
  if (services_.Controll) QDir::setCurrent(services_.Controll->Environment().RootDir);
}

// Draws the next project number from the firm record and enters it in the number field. The firm
// table is opened for this one draw only, so the window doesn't hold it while the user thinks.
void TAUF_Service::DrawNewNumber() {
  if (!services_.Controll) return;
  TVAccess firm("VA_AUF_Service_FIR");
  firm.SetTableName("FIR_Table");
  if (!services_.Controll->OpenTable(kTableFirm, firm)) return;
  const projects::FirmCounterDraw draw = projects::DrawFirmCounterShown(
      firm, QStringLiteral("ProjNr"), QString::fromLatin1(projects::kHeadDataEmptyBase), Messages(),
      kCaption);
  // Only status 0 brings a number; otherwise the field keeps its text.
  if (draw.status == 0) docNr_->setText(draw.number);
  // Closing also releases a lock still held.
  firm.Close();
}

// ---- Runs

bool TAUF_Service::ConfirmSelection() {
  // Asks before a copy, export or import. Cancel is the preset answer, so only an explicit Yes
  // starts the run. The verb comes from mode_, which must still be that of the run.
  if (selection_.isEmpty()) {
    Show(MessageKind::Error, projects::EmptySelectionMessage());
    return false;
  }
  return Messages().Ask(
             MessageKind::Question, kCaption,
             projects::SelectionConfirmation(projects::ServiceVerb(int(mode_)), selection_),
             MessageButtons::YesCancel, MessageAnswer::Cancel) == MessageAnswer::Yes;
}

void TAUF_Service::StartRun() {
  switch (mode_) {
    case Mode::Copy:
      RunTransfer(TransferMode::Copy);
      break;
    case Mode::Export:
      RunTransfer(TransferMode::Export);
      break;
    case Mode::Import:
      RunTransfer(TransferMode::Import);
      break;
    case Mode::Delete:
      RunDeletion();
      break;
    case Mode::None:
      break;
  }
}

// Checks, asks, collects the options and runs the transfer in one blocking call. Each early return
// has to hide the progress panel and enable the toolbar again, or the window could no longer be
// closed; after a run EndRun does both.
void TAUF_Service::RunTransfer(TransferMode mode) {
  if (!transfer_) return;
  // Indexed by the number of the transfer mode, with copy at 1, export at 2 and import at 3.
  static const char* const kInit[] = {"", "Kopiervorgang initialisieren...",
                                      "Exportvorgang initialisieren...",
                                      "Importvorgang initialisieren..."};
  toolbar_->setEnabled(false);
  progressPanel_->show();
  actionLabel_->setText(QString::fromUtf8(kInit[int(mode)]));
  const QString source = vonDat_->text();
  const QString target = nachDat_->text();
  const projects::RunCheck check =
      projects::CheckBeforeRun(mode, source, target, docNr_->text(), FirmDigit(),
                               services_.Controll->Firm().DDF.NewDataFormat);
  // The check comes before the question, so nobody confirms a run that can't start. On a warning
  // the settings page opens with the focus on the target.
  if (!check.warning.isEmpty()) {
    Show(MessageKind::Warning, check.warning);
    if (check.tickNewNumber) {
      options_[Option::NewNumber]->setChecked(true);
      // Ticking the box shows the two controls through its toggled signal, but a box already
      // ticked emits none, so they are shown here in any case.
      docNr_->show();
      sbDocNr_->show();
    }
    progressPanel_->hide();
    toolbar_->setEnabled(true);
    ShowPage(kSettingsPage);
    nachDat_->setFocus();
    return;
  }
  if (!ConfirmSelection()) {
    progressPanel_->hide();
    toolbar_->setEnabled(true);
    return;
  }
  // The run processes events while it works. With the pages hidden the user can't change selection
  // or options in the meantime.
  pages_->hide();
  projects::ProjectTransferOptions options;
  options.newNumber = options_[Option::NewNumber]->isChecked();
  options.newNumberText = docNr_->text().trimmed();
  options.copyQuantities = options_[Option::Massen]->isChecked();
  options.unitMultiplier = options_[Option::EndPreis]->isChecked();
  options.resetNumbers = options_[Option::AufRec]->isChecked();
  options.euroConversion = options_[Option::EuroKonv]->isChecked();
  options.newPresets = options_[Option::Kalkwerte]->isChecked();
  options.reconcile = options_[Option::Stammdaten]->isChecked();

  auto& sink = transfer_->sink;
  sink.ClearLog = [this] { log_->InfoBox->clear(); };
  sink.Log = [this](const QString& line) { log_->InfoBox->append(line); };
  sink.Action = [this](const QString& text) { actionLabel_->setText(text); };
  sink.Progress = [this](int value, int maximum) {
    // The maximum is set before the value, because a progress bar ignores a value outside its
    // range.
    progress_->setMaximum(maximum);
    progress_->setValue(value);
  };
  sink.Error = [](const QString& text) { Show(MessageKind::Error, text); };
  sink.ProcessEvents = [] { QCoreApplication::processEvents(); };
  // Assigned anew for each run, so the transfer works with the hooks as the window holds them at
  // that moment.
  transfer_->services = services_.Transfer;

  TransferQuestions questions;
  // ShowExplorerOnTarget is called from within Run and reads the target from here, so it has to be
  // set before and is cleared right after.
  runTarget_ = target;
  const projects::ProjectTransferResult result =
      transfer_->Run(mode, source, target, selection_, options, questions);
  runTarget_.clear();
  if (!result.refusal.isEmpty()) Show(MessageKind::Warning, result.refusal);
  if (mode != TransferMode::Export) PointListAtCurrentDataSet();
  EndRun();
}

// The counterpart of RunTransfer for deletion. There is no check of directories, and the question
// is put by the deletion itself through DeletionQuestions. The toolbar is disabled for the same
// reason as there.
void TAUF_Service::RunDeletion() {
  toolbar_->setEnabled(false);
  grid_->setEnabled(false);
  progressPanel_->show();
  if (!deletion_) {
    progressPanel_->hide();
    toolbar_->setEnabled(true);
    grid_->setEnabled(true);
    return;
  }
  auto& sink = deletion_->sink;
  sink.ClearLog = [this] { log_->InfoBox->clear(); };
  sink.Log = [this](const QString& line) { log_->InfoBox->append(line); };
  sink.Action = [this](const QString& text) { actionLabel_->setText(text); };
  sink.Progress = [this](int value, int maximum) {
    progress_->setMaximum(maximum);
    progress_->setValue(value);
  };
  sink.ProcessEvents = [] { QCoreApplication::processEvents(); };
  DeletionQuestions questions;
  pages_->hide();
  const projects::ProjectDeletionResult result = deletion_->Run(selection_, questions);
  Show(MessageKind::Information, result.summary);
  grid_->setEnabled(true);
  // The rows in the model may name projects that are gone now, so the next visit to the list must
  // read the file again.
  listSource_.clear();
  EndRun();
}

// Opens the explorer on the record just written in the target and waits until it is closed.
// Returns the explorer's own flag for changed calculation values, or false if it couldn't open. It
// may run only during a transfer, while runTarget_ is set.
bool TAUF_Service::ShowExplorerOnTarget(TVAccess& project) {
  TForm_Controll& controll = *services_.Controll;
  // The explorer opens the project tables where the firm keeps them: for its lifetime that is
  // the run's target, so that it edits the copy just written and not a record of the current
  // data set at the same place. The master data stay the current data set's.
  const TControllFirmSettings kept = controll.FirmSettings();
  TControllFirmSettings redirected = kept;
  redirected.FirmPaths[3] = runTarget_;
  controll.SetFirmSettings(redirected);
  // Puts the firm settings back on each way out, the early return and an exception included. It
  // must be declared before the explorer window: locals are destroyed in reverse order, so the
  // window is gone before the paths change back.
  struct Restore {
    TForm_Controll& controll;
    const TControllFirmSettings& kept;
    ~Restore() { controll.SetFirmSettings(kept); }
  } restore{controll, kept};

  TDocExplorerServices explorer;
  explorer.Controll = &controll;
  explorer.Forms = services_.ExplorerForms;
  explorer.Windows = services_.ExplorerWindows;
  // Forms handed over with a data module are taken as they are. Otherwise the explorer gets this
  // window's own data module, table definitions and settings file.
  if (!explorer.Forms.DataModule) {
    explorer.Forms.DataModule = services_.DataModule;
    explorer.Forms.DefineTable = services_.DefineTable;
    explorer.Forms.SettingsIniFile = services_.SettingsIniFile;
    explorer.Forms.Firm = &controll.Firm().Settings;
  }
  TDocExplorer window(explorer, this);
  if (!window.Opened()) return false;
  window.SetReadOnly(false);
  // Set before showing: it unlocks the wage overhead fields.
  window.SetCalcValuesChanged(true);
  window.ShowProject(project.Position());
  window.exec();
  return window.CalcValuesChanged();
}

// Common end of transfer and deletion: leaves the log open for reading, makes the window usable
// and closable again and returns to the start panel.
void TAUF_Service::EndRun() {
  // Must precede show(), because Qt applies a changed modality only when the window is next shown.
  log_->setWindowModality(Qt::ApplicationModal);
  log_->show();
  progressPanel_->hide();
  toolbar_->setEnabled(true);
  UpdateCount();
  Abbruch();
}
