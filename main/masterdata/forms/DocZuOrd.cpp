/*
 * Implements the dialog that lists the documents and folders assigned to an account or a project
 * and lets the user add, change, delete, open and export them. Init sets the owner and opens two
 * tables, one for the assignments and one for project data, and must have succeeded before
 * anything reads or writes them. Reload copies the records into entries_ and rebuilds the tree
 * model from there; the first cell of a row carries the index into entries_, which links view and
 * data. Changes run inside Write on the table record, found by its stored position where it
 * already exists, and a fresh Reload then shows the result. done keeps the layout for the next
 * time and closes the tables.
 */
#include "masterdata/forms/DocZuOrd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "BTRVTables.h"
#include "ControllKeys.h"
#include "DM_Btrieve.h"
#include "FormPosi.h"
#include "IniFile.h"
#include "MessageService.h"
#include "masterdata/core/AddressLinks.h"
#include "masterdata/core/ListExport.h"

namespace {

using masterdata::AssignedFile;

const QString kSection = QStringLiteral("DocZuOrd");
const QString kGridSection = QStringLiteral("DokZuordnungGRID");
const QString kFolderType = QStringLiteral("Dateiordner");
constexpr int kEntryRole = Qt::UserRole + 1;  // index into the entries; -1 on group rows

// The position in this array is the column number that CellText, the grouping box and the export
// also use, so a new column needs the same place here and in the column enumeration.
const char* const kHeaders[] = {"Anlage", "Dokument", "Bemerkung", "Dateityp",  "letzteAenderung",
                                "lfdNr",  "Konto",    "Projekt",   "Kategorie", "istVerzeichnis"};

// The captions pass through QLatin1String and must stay plain ASCII; an umlaut stored as UTF-8
// would show as two wrong characters.
QStringList Headers() {
  QStringList headers;
  for (const char* h : kHeaders) headers << QLatin1String(h);
  return headers;
}

// An invalid date gives an empty text, which a grouping by that column then collects under
// "(leer)".
QString DateText(const QDate& date) {
  return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Also supplies the group keys, so entries with the same text here fall into the same group. The
// document column yields the bare name, "plan.pdf" for "C:/Docs/plan.pdf"; Export bypasses it
// there to write the full path.
QString CellText(const AssignedFile& e, int column) {
  switch (column) {
    case TDocZuOrd::Anlage:
      return DateText(e.Anlage);
    case TDocZuOrd::Dokument:
      return QFileInfo(e.Dokument).fileName();
    case TDocZuOrd::Bemerkung:
      return e.Bemerkung;
    case TDocZuOrd::Dateityp:
      return e.Dateitype;
    case TDocZuOrd::LetzteAenderung:
      return DateText(e.letzteAenderung);
    case TDocZuOrd::LfdNr:
      return QString::number(e.lfdNr);
    case TDocZuOrd::Konto:
      return e.Konto;
    case TDocZuOrd::Projekt:
      return e.KommNr;
    case TDocZuOrd::Kategorie:
      return e.Kategorie;
    case TDocZuOrd::IstVerzeichnis:
      return e.istVerzeichnis ? QStringLiteral("1") : QStringLiteral("0");
  }
  return {};
}

}  // namespace

// Builds the widgets and connections only and opens no table, so table_ and projects_ stay null
// until Init. The date, the desktop folder, the recycle bin and the file choosers are held as
// members, and the later methods go through these instead of asking the system themselves.
TDocZuOrd::TDocZuOrd(TAddressFormServices services, TFileManager* files, QWidget* parent)
    : QDialog(parent),
      services_(std::move(services)),
      files_(files),
      today_(QDate::currentDate()),
      desktop_(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)),
      trash_([](const QString& path) { return QFile::moveToTrash(path); }) {
  setObjectName(QStringLiteral("DocZuOrd"));
  setWindowTitle(QStringLiteral("Dokumentenzuordnung"));
  setMinimumSize(660, 400);
  setAcceptDrops(true);
  // Both choosers return an empty string when the user cancels, and Suchen and Export stop on
  // that.
  openChooser_ = [](QWidget* parent, const QString& folder) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral(" Datei suchen"), folder,
                                        QStringLiteral("*.*"));
  };
  saveChooser_ = [](QWidget* parent, const QString& folder, const QString& name,
                    const QString& filter) {
    return QFileDialog::getSaveFileName(parent, {}, folder + u'/' + name, filter);
  };
  position_ = new TFormPosition(this);
  position_->SetIniFileName(services_.SettingsIniFile);
  position_->SetBereich(kSection);

  auto* head = new QGridLayout;
  // Puts the caption at the given column and its value one further right: "Betreff:" at column 2
  // has its text in column 3. That is why columns 1 and 3 get the stretch below.
  auto label = [this, head](const QString& caption, int row, int column, const char* name) {
    head->addWidget(new QLabel(caption, this), row, column, Qt::AlignTop);
    auto* value = new QLabel(this);
    value->setObjectName(QLatin1String(name));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    head->addWidget(value, row, column + 1, Qt::AlignTop);
    return value;
  };
  konto_ = label(QStringLiteral("Konto:"), 0, 0, "Konto");
  suchbegriff_ = label(QStringLiteral("Suchbegriff:"), 1, 0, "Suchbegriff");
  anschrift_ = label(QStringLiteral("Anschrift:"), 2, 0, "Anschrift");
  projekt_ = label(QStringLiteral("ProjektNr.:"), 0, 2, "ProjektNr");
  betreff_ = label(QStringLiteral("Betreff:"), 2, 2, "Betreff");
  head->setColumnStretch(1, 1);
  head->setColumnStretch(3, 1);

  auto* groupRow = new QHBoxLayout;
  groupRow->addWidget(new QLabel(QStringLiteral("Gruppieren nach:"), this));
  grouping_ = new QComboBox(this);
  grouping_->setObjectName(QStringLiteral("Gruppierung"));
  grouping_->addItem(QStringLiteral("(keine)"), -1);
  // Each item carries its column number as data, because leaving out the document column shifts
  // the item indexes against the column numbers. The item "(keine)" carries -1 for no grouping.
  for (int c = 0; c < ColumnCount; ++c)
    if (c != Dokument) grouping_->addItem(QLatin1String(kHeaders[c]), c);
  groupRow->addWidget(grouping_);
  groupRow->addStretch();
  // The signal activated comes only from a choice by the user, so SetGroupColumn can set the
  // current item itself without being called again from here.
  connect(grouping_, &QComboBox::activated, this,
          [this](int i) { SetGroupColumn(grouping_->itemData(i).toInt()); });

  model_ = new QStandardItemModel(this);
  list_ = new QTreeView(this);
  list_->setObjectName(QStringLiteral("Liste"));
  // The labels also create the model's columns. Without them the view would have no columns to
  // hide or size in the following lines.
  model_->setHorizontalHeaderLabels(Headers());
  list_->setModel(model_);
  for (int c = LfdNr; c < ColumnCount; ++c) list_->setColumnHidden(c, true);
  // setModel gives the view a new selection model, so this connection has to come after it.
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { ShowProjectOfEntry(); });
  list_->setColumnWidth(Anlage, 90);
  list_->setColumnWidth(Dokument, 240);
  list_->setColumnWidth(Bemerkung, 180);
  list_->setColumnWidth(Dateityp, 160);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // A double click is left out of the edit triggers because it opens the document; editing starts
  // with a click on a selected cell or the edit key.
  list_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  list_->setToolTip(
      QStringLiteral("Klick auf Dokument zeigt kompletten Pfad!\nKlick auf Pfad "
                     "öffnet Dokument!\nRechte Maustaste = weitere Funktionen"));
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->header()->setContextMenuPolicy(Qt::CustomContextMenu);
  // An item view receives its drag and drop events on the viewport, so the filter has to sit there
  // and not on the view.
  list_->viewport()->installEventFilter(this);
  list_->viewport()->setAcceptDrops(true);
  connect(list_->header(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowColumnMenu(list_->header()->mapToGlobal(at)); });
  connect(list_, &QTreeView::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->popup(list_->viewport()->mapToGlobal(at)); });
  connect(list_, &QTreeView::doubleClicked, this, [this](const QModelIndex&) {
    const int entry = CurrentEntry();
    if (entry < 0 || entries_[entry].Dokument.isEmpty() || !services_.Links) return;
    services_.Links->Open(QUrl::fromLocalFile(entries_[entry].Dokument));
  });
  // Turns an edit in a cell into a write to the table. The flag filling_ holds back the changes
  // FillModel makes itself. The entry index is read from column 0 under the same parent, since the
  // edited cell doesn't carry it, and group rows with their -1 drop out.
  connect(model_, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
    if (filling_) return;
    const int entry =
        model_->index(item->row(), 0, item->index().parent()).data(kEntryRole).toInt();
    if (entry >= 0) CellChanged(entry, item->column(), item->data(Qt::EditRole).toString());
  });

  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("Popup"));
  popup_->addAction(QStringLiteral("Datei suchen"), this, &TDocZuOrd::Suchen);
  popup_->addAction(QStringLiteral("&Datensatz löschen "), this, &TDocZuOrd::DeleteCurrent);
  popup_->addSeparator();
  popup_->addAction(QStringLiteral("Gruppierung &öffnen"), list_, &QTreeView::expandAll);
  popup_->addAction(QStringLiteral("Gruppierung &schliessen"), list_, &QTreeView::collapseAll);
  popup_->addAction(QStringLiteral("&Spalteneditor"), this,
                    [this] { ShowColumnMenu(QCursor::pos()); });
  popup_->addSeparator();
  popup_->addAction(QStringLiteral("Speichern als"))->setEnabled(false);
  popup_->addAction(QStringLiteral("HTML selektiert"), this, [this] { Export(false, true); });
  popup_->addAction(QStringLiteral("HTML alle"), this, [this] { Export(false, false); });
  popup_->addAction(QStringLiteral("Excel selektiert"), this, [this] { Export(true, true); });
  popup_->addAction(QStringLiteral("Excel alle"), this, [this] { Export(true, false); });
  popup_->addAction(QStringLiteral("Text selektiert"))->setEnabled(false);
  popup_->addAction(QStringLiteral("Text alle"))->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  auto button = [this, buttons](const QString& text, const QString& hint, const char* name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    // In a QDialog push buttons are auto default, so Enter in the list would press one of them;
    // this turns that off.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  connect(
      button(QStringLiteral("E&xplorer"),
             QStringLiteral("Explorer starten und Datei oder Verzeichnis in die Tabelle ziehen!"),
             "Explorer"),
      &QPushButton::clicked, this, &TDocZuOrd::Explorer);
  dateiinfo_ = button(QStringLiteral("Datei&info"), QStringLiteral("Dateiinformationen anzeigen!"),
                      "Dateiinfo");
  connect(dateiinfo_, &QPushButton::clicked, this, &TDocZuOrd::Dateiinfo);
  connect(button(QStringLiteral("&Suchen"), QStringLiteral("Zuordnung einer Datei!"), "Suchen"),
          &QPushButton::clicked, this, &TDocZuOrd::Suchen);
  projektButton_ = button(QStringLiteral("Projekt"), QStringLiteral("Projekt zuweisen"), "Projekt");
  // The chooser is optional; AssignProject checks for it again before calling it.
  projektButton_->setEnabled(bool(services_.ChooseProject));
  connect(projektButton_, &QPushButton::clicked, this, &TDocZuOrd::AssignProject);
  autoHeight_ = new QCheckBox(QStringLiteral("Autom. &Zeilenhöhe"), this);
  autoHeight_->setObjectName(QStringLiteral("AutoZeilenhoehe"));
  autoHeight_->setToolTip(QStringLiteral("Zeilenhöhe automatisch anpassen!"));
  connect(autoHeight_, &QCheckBox::toggled, list_, &QTreeView::setWordWrap);
  connect(autoHeight_, &QCheckBox::toggled, list_, &QTreeView::setUniformRowHeights);
  buttons->addWidget(autoHeight_);
  buttons->addStretch();
  connect(button(QStringLiteral("Be&enden"), QStringLiteral("Programm beenden!"), "Beenden"),
          &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addLayout(groupRow);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  resize(820, 520);
}

TDocZuOrd::~TDocZuOrd() = default;

// Returns false when a table can't be opened, with a message only if an exception was the cause.
// The project is kept in the owner only for kind F; for other kinds input.Project is ignored.
bool TDocZuOrd::Init(const TDocZuOrdInput& input) {
  owner_ = masterdata::FileOwner{input.Kind, input.Account,
                                 input.Kind == u'F' ? input.Project.trimmed() : QString()};
  defaultFolder_ = input.DefaultFolder;
  konto_->setText(input.Account);
  suchbegriff_->setText(input.SearchTerm);
  QStringList lines;
  for (const QString& line : input.AddressLines)
    if (!line.trimmed().isEmpty()) lines << line.trimmed();
  anschrift_->setText(lines.join(u'\n'));
  // These texts last only while no entry is current. As soon as one is selected,
  // ShowProjectOfEntry replaces them with the project of that entry.
  if (owner_.IsProject()) {
    projekt_->setText(input.Project.trimmed() + u'\n' + input.Site);
    betreff_->setText(input.Subject.join(u'\n'));
  }
  table_ = std::make_unique<TBTRVTable>();
  try {
    services_.DefineTable("BAZ_Table", *table_);
    table_->SetTableName("WR_BAZ_1.DAT");
    table_->SetIndexName("KZ_Konto_lfdNr");
    if (!services_.DataModule->OpenTable(kTableAttachment, *table_)) return false;
    // The project table has to be open before the first entry is selected, because selecting it at
    // once looks up its project there.
    projects_ = std::make_unique<TBTRVTable>();
    services_.DefineTable("FKT_Table", *projects_);
    projects_->SetTableName("WR_FKT_1.DAT");
    projects_->SetIndexName("ProjektKey");
    if (!services_.DataModule->OpenTable(kTableProject, *projects_)) return false;
    Reload();
    if (!entries_.empty()) SelectEntry(0);
  } catch (const std::exception& e) {
    CurrentMessageService().Show(MessageKind::Error, windowTitle(), QString::fromUtf8(e.what()));
    return false;
  }
  // A stored header state replaces the widths and the hidden columns set in the constructor; with
  // no stored state those defaults remain.
  IniFile grid(GridIniFile());
  const QByteArray state =
      QByteArray::fromBase64(grid.ReadString(kGridSection, QStringLiteral("Header")).toLatin1());
  if (!state.isEmpty()) list_->header()->restoreState(state);
  const int group = grid.ReadInteger(kGridSection, QStringLiteral("Gruppe"), -1);
  // The number from the file indexes the header list in FillModel, so a value outside -1 to
  // ColumnCount - 1 is ignored and the list stays ungrouped.
  if (group >= -1 && group < ColumnCount) SetGroupColumn(group);
  list_->setFocus();
  return true;
}

// Takes a record position and not an entry index, because indexes shift between two readings:
// after entry 2 is deleted, the former entry 3 has index 2, but its position still finds it. When
// no entry has the position, no row is current afterwards.
void TDocZuOrd::Reload(uint32_t current) {
  entries_ = masterdata::ReadAssignedFiles(*table_, owner_);
  FillModel();
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].Position == current) SelectEntry(int(i));
}

// Rebuilds the rows from entries_ without reading the table, so a change of grouping needs no
// database access. The rebuild drops current row and selection; the callers restore the current
// row.
void TDocZuOrd::FillModel() {
  filling_ = true;
  // Rows only: the columns keep what the user hid and resized.
  model_->removeRows(0, model_->rowCount());
  const QStringList headers = Headers();
  // A group is made when its key first occurs, so the groups follow the order of the entries. Keys
  // A, B, A give two groups, the first holding entries 0 and 2.
  QHash<QString, QStandardItem*> groups;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const AssignedFile& e = entries_[i];
    QList<QStandardItem*> row;
    for (int c = 0; c < ColumnCount; ++c) {
      auto* item = new QStandardItem(CellText(e, c));
      item->setEditable(c == Bemerkung || c == Dokument);
      row << item;
    }
    // Only the first cell carries the index; code that has some other cell must go to column 0 of
    // the same row and parent.
    row[0]->setData(int(i), kEntryRole);
    QStandardItem* doc = row[Dokument];
    doc->setData(e.Dokument, Qt::EditRole);
    doc->setData(QFileInfo(e.Dokument).fileName(), Qt::DisplayRole);
    doc->setToolTip(e.Dokument);
    // Pale yellow marks a folder, whose existence isn't checked, and light red marks a file not
    // found on disk. The check runs on each rebuild for every entry that names a file.
    if (!e.Dokument.isEmpty()) {
      if (e.istVerzeichnis)
        doc->setBackground(QColor(255, 255, 202));
      else if (!QFileInfo::exists(e.Dokument))
        doc->setBackground(QColor(255, 170, 170));
    }
    if (groupColumn_ < 0) {
      model_->appendRow(row);
      continue;
    }
    const QString key = CellText(e, groupColumn_);
    // The hash inserts a null pointer for an unknown key, and the reference lets the assignment
    // below store the new group directly in the hash.
    QStandardItem*& group = groups[key];
    if (!group) {
      // Both texts go in with a single arg call, so a sequence such as "%1" inside a key is left
      // as it is.
      group = new QStandardItem(QStringLiteral("%1: %2").arg(
          headers[groupColumn_], key.isEmpty() ? QStringLiteral("(leer)") : key));
      group->setEditable(false);
      // The -1 has to be set explicitly: a missing value would read as 0 through toInt and look
      // like the first entry.
      group->setData(-1, kEntryRole);
      model_->appendRow(group);
    }
    group->appendRow(row);
  }
  list_->setRootIsDecorated(groupColumn_ >= 0);
  list_->expandAll();
  filling_ = false;
}

// Runs on every change of the current row. On a group row or without a row the labels keep their
// texts; for an entry they are cleared first, so one without a project, or with an unknown one,
// doesn't show the data of the row before.
void TDocZuOrd::ShowProjectOfEntry() {
  const int entry = CurrentEntry();
  if (entry < 0 || !projects_) return;
  projekt_->clear();
  betreff_->clear();
  const QString project = entries_[entry].KommNr.trimmed();
  if (project.isEmpty()) return;
  try {
    if (!projects_->FindKey({TControllKeys::LeftJustify(project, 10).toStdString()})) return;
  } catch (const std::exception& e) {
    CurrentMessageService().Show(MessageKind::Error, windowTitle(), QString::fromUtf8(e.what()));
    return;
  }
  auto text = [this](const char* field) {
    return QString::fromStdString(projects_->FieldByName(field)->AsString()).trimmed();
  };
  projekt_->setText(text("KEY") + u'\n' + text("BAUSTELLE"));
  QStringList subject;
  for (const char* field : {"BETR1", "BETR2", "BETR3", "BETR4", "BETR5"}) subject << text(field);
  betreff_->setText(subject.join(u'\n'));
}

// The current entry is noted before the rebuild, which loses it, and stays valid because entries_
// doesn't change here. A column the box doesn't offer leaves the box as it is.
void TDocZuOrd::SetGroupColumn(int column) {
  groupColumn_ = column;
  const int at = grouping_->findData(column);
  if (at >= 0) grouping_->setCurrentIndex(at);
  const int entry = CurrentEntry();
  FillModel();
  if (entry >= 0) SelectEntry(entry);
}

// Gives -1 without a current row and on a group row, so callers must test for a negative value
// before they index entries_. It follows the current row, not the selection, which may span
// several rows.
int TDocZuOrd::CurrentEntry() const {
  const QModelIndex at = list_->currentIndex();
  if (!at.isValid()) return -1;
  const QVariant entry = model_->index(at.row(), 0, at.parent()).data(kEntryRole);
  return entry.isValid() ? entry.toInt() : -1;
}

// Searches depth first, so it finds the row both in the flat list and under a group. Making it
// current also refreshes the project labels through currentChanged. An index without a row changes
// nothing.
void TDocZuOrd::SelectEntry(int entry) {
  // The lambda calls itself for the child rows, which needs the named std::function with its
  // return type spelled out.
  std::function<QModelIndex(const QModelIndex&)> find = [&](const QModelIndex& parent) {
    for (int r = 0; r < model_->rowCount(parent); ++r) {
      const QModelIndex first = model_->index(r, 0, parent);
      if (first.data(kEntryRole).toInt() == entry && !model_->hasChildren(first)) return first;
      const QModelIndex inner = find(first);
      if (inner.isValid()) return inner;
    }
    return QModelIndex();
  };
  const QModelIndex at = find({});
  if (at.isValid())
    list_->selectionModel()->setCurrentIndex(
        at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Common frame for the table changes. An exception out of change abandons a record still being
// edited or inserted, so that the table isn't left in that state for the next operation, and is
// shown to the user; callers get false.
bool TDocZuOrd::Write(const std::function<void()>& change) {
  try {
    change();
    return true;
  } catch (const std::exception& e) {
    if (table_->State() == TDataSetState::dsEdit || table_->State() == TDataSetState::dsInsert)
      table_->Cancel();
    CurrentMessageService().Show(MessageKind::Error, windowTitle(), QString::fromUtf8(e.what()));
    return false;
  }
}

// Handles an edited cell. Only document and remark cells are editable, so every column other than
// the document's is written as the remark. A changed document name needs a confirmation, with No
// as the default.
void TDocZuOrd::CellChanged(int entry, int column, const QString& text) {
  const AssignedFile e = entries_[entry];
  if (column == Dokument) {
    if (text == e.Dokument) return;
    const MessageAnswer answer = CurrentMessageService().Ask(
        MessageKind::Question, windowTitle(),
        QStringLiteral("Der Dokumentenname wurde geändert!\nDie Zuweisung kann hierdurch verloren "
                       "gehen!\n\nWollen Sie das zulassen?!"),
        MessageButtons::YesNo, MessageAnswer::No);
    if (answer != MessageAnswer::Yes) {
      // The call comes from inside the model's itemChanged signal, and an immediate Reload would
      // delete the very item still being changed. Queued, it runs once control is back in the
      // event loop; here it brings back the stored name after a refusal.
      QMetaObject::invokeMethod(
          this, [this, e] { Reload(e.Position); }, Qt::QueuedConnection);
      return;
    }
  }
  Write([&] {
    if (!table_->GetDirect(e.Position)) table_->CheckStatus();
    table_->Edit();
    if (column == Dokument)
      masterdata::SetEntryPath(*table_, text);
    else
      table_->FieldByName("Bemerkung")->SetAsString(text.toStdString());
    table_->Post();
  });
  QMetaObject::invokeMethod(
      this, [this, e] { Reload(e.Position); }, Qt::QueuedConnection);
}

// Adds an entry that has no document yet; the user can give it one later with Suchen and the
// answer Ja.
void TDocZuOrd::NewEntry() {
  Write([&] {
    masterdata::BeginNewEntry(*table_, owner_, today_);
    table_->Post();
  });
  Reload(table_->GetPositionBookmark());
}

// Each path is written on its own, and the first failure ends the run without undoing earlier
// ones. With three paths of which the second fails, the first stays in the table and becomes
// current, and the third isn't tried.
void TDocZuOrd::DropPaths(const QStringList& paths) {
  uint32_t last = 0;
  for (const QString& path : paths) {
    const bool written = Write([&] {
      masterdata::BeginNewEntry(*table_, owner_, today_);
      masterdata::SetEntryPath(*table_, QDir::toNativeSeparators(path));
      table_->Post();
      last = table_->GetPositionBookmark();
    });
    if (!written) break;
  }
  Reload(last);
  const int entry = CurrentEntry();
  // The folder is taken from the entry that is current after reloading, so nothing is remembered
  // when no row was selected.
  if (entry >= 0) RememberFolder(entries_[entry].Dokument);
}

void TDocZuOrd::Suchen() {
  const QString path = openChooser_(this, LastFolder());
  if (path.isEmpty()) return;
  const int entry = CurrentEntry();
  // No is the starting value because without a current entry there is nothing to replace and the
  // file is simply appended. Yes can therefore only come from the question, which guarantees a
  // valid entry index further down.
  MessageAnswer answer = MessageAnswer::No;
  if (entry >= 0)
    answer = CurrentMessageService().Ask(
        MessageKind::Question, windowTitle(),
        QStringLiteral("Dokumentenzuordnung ersetzen/eintragen? = Ja\nDokumentenzuordnung in der "
                       "Tabelle anhängen = Nein!"),
        MessageButtons::YesNoCancel, MessageAnswer::Yes);
  if (answer == MessageAnswer::Cancel) return;
  if (answer == MessageAnswer::No) {
    DropPaths({path});
    return;
  }
  const uint32_t position = entries_[entry].Position;
  Write([&] {
    if (!table_->GetDirect(position)) table_->CheckStatus();
    table_->Edit();
    masterdata::SetEntryPath(*table_, QDir::toNativeSeparators(path));
    // Replacing a document also sets the change date to today_; editing the name in the cell
    // leaves that date alone.
    table_->FieldByName("letzteAenderung")->SetAsDateTime(masterdata::DateToDays(today_));
    table_->Post();
  });
  Reload(position);
}

// An empty key from the chooser counts as no choice and leaves the record untouched, so an
// assigned project can't be cleared this way.
void TDocZuOrd::AssignProject() {
  const int entry = CurrentEntry();
  if (entry < 0 || !services_.ChooseProject) return;
  const TAddressFormServices::TProjectChoice choice = services_.ChooseProject(this);
  const QString key = choice.key.trimmed();
  if (key.isEmpty()) return;
  // Only a list of kind D asks about a project of another account. Both account numbers are
  // trimmed, so that padding blanks don't count as a difference.
  if (owner_.Kind == u'D' && choice.konto.trimmed() != owner_.Account.trimmed() &&
      CurrentMessageService().Ask(MessageKind::Information, windowTitle(),
                                  QStringLiteral("Das ausgewählte Projekt gehört nicht zum "
                                                 "geöffneten Kunden!\nSoll das Projekt trotzdem "
                                                 "zugewiesen werden?"),
                                  MessageButtons::YesNo, MessageAnswer::Yes) != MessageAnswer::Yes)
    return;
  const uint32_t position = entries_[entry].Position;
  Write([&] {
    if (!table_->GetDirect(position)) table_->CheckStatus();
    table_->Edit();
    table_->FieldByName("KommNr")->SetAsString(key.toStdString());
    table_->Post();
  });
  Reload(position);
  ShowProjectOfEntry();
}

// Works in two stages with a question each: first the record, then the file or folder on disk. The
// second is offered only when the record is really gone, and declining it leaves the file where it
// is.
void TDocZuOrd::DeleteCurrent() {
  const int entry = CurrentEntry();
  if (entry < 0) return;
  if (CurrentMessageService().Ask(MessageKind::Question, windowTitle(),
                                  QStringLiteral("Datensatz löschen?"), MessageButtons::YesNo,
                                  MessageAnswer::No) != MessageAnswer::Yes)
    return;
  // This has to be a copy: Reload replaces entries_ before the path and the folder flag are needed
  // again.
  const AssignedFile e = entries_[entry];
  // The deleted entry's own owner closes its gap, also for an entry of the other kind.
  const masterdata::FileOwner owner{e.KZ.isEmpty() ? QChar() : e.KZ[0], e.Konto, e.KommNr};
  // Holds the position of the record the table stands on after renumbering, so the selection moves
  // there. It stays 0 when the table is at its end.
  uint32_t landing = 0;
  const bool deleted = Write([&] {
    if (!table_->GetDirect(e.Position)) table_->CheckStatus();
    table_->Delete();
    masterdata::Renumber(*table_, owner, e.lfdNr);
    if (!table_->Eof()) landing = table_->GetPositionBookmark();
  });
  Reload(landing);
  if (!deleted || e.Dokument.isEmpty()) return;

  const QString path = QDir::fromNativeSeparators(e.Dokument);
  QString what;
  // A folder gets this far without a look at the disk, while a file that no longer exists ends the
  // method without a second question.
  if (e.istVerzeichnis)
    what = QStringLiteral("Verzeichnis");
  else if (QFileInfo::exists(path))
    what = QStringLiteral("Originaldokument");
  else
    return;
  if (CurrentMessageService().Ask(MessageKind::Question, QStringLiteral("Bestätigen"),
                                  what + QStringLiteral("\n\n") + e.Dokument +
                                      QStringLiteral("\n\nvon der Platte löschen???"),
                                  MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
    return;
  // Checked once more because a folder hasn't been checked yet and a file may have vanished while
  // the question was open.
  if (!QFileInfo::exists(path)) return;
  // There is no fallback to permanent deletion: when the move to the recycle bin fails, the file
  // stays and the user is told.
  if (!trash_(path))
    CurrentMessageService().Show(MessageKind::Warning, windowTitle(),
                                 QStringLiteral("Es ist kein Papierkorb verfügbar!\n\n") +
                                     e.Dokument + QStringLiteral("\n\nwurde nicht gelöscht."));
}

void TDocZuOrd::Explorer() {
  if (!files_ || !files_->ShowFolder(LastFolder()))
    CurrentMessageService().Show(MessageKind::Warning, windowTitle(),
                                 QStringLiteral("Der Dateimanager konnte nicht gestartet werden!"));
}

// Paths are stored with native separators and are converted back before they go to the file
// manager. A missing file manager gives the same warning as a failed call.
void TDocZuOrd::Dateiinfo() {
  const int entry = CurrentEntry();
  if (entry < 0 || entries_[entry].Dokument.isEmpty()) return;
  if (!files_ || !files_->ShowProperties(QDir::fromNativeSeparators(entries_[entry].Dokument)))
    CurrentMessageService().Show(MessageKind::Warning, windowTitle(),
                                 QStringLiteral("Die Dateiinformationen konnten nicht angezeigt "
                                                "werden!"));
}

// Writes the visible columns, either for the selected entries or for all of them, as a BIFF4
// worksheet or as HTML. Grouping doesn't appear in the result, since the rows come from entries_.
void TDocZuOrd::Export(bool excel, bool selectedOnly) {
  masterdata::ExportTable table;
  std::vector<int> columns;
  for (int c = 0; c < ColumnCount; ++c)
    if (!list_->isColumnHidden(c)) {
      columns.push_back(c);
      table.Headers << model_->horizontalHeaderItem(c)->text();
    }
  std::vector<int> rows;
  if (selectedOnly) {
    for (const QModelIndex& at : list_->selectionModel()->selectedRows()) {
      const int entry = at.data(kEntryRole).toInt();
      if (entry >= 0) rows.push_back(entry);
    }
    // The selection comes in no dependable order, so sorting restores that of the list. Entries 4
    // and 1 selected together with a group heading give rows 1 and 4; the heading fell out above
    // through its -1.
    std::sort(rows.begin(), rows.end());
  } else {
    for (size_t i = 0; i < entries_.size(); ++i) rows.push_back(int(i));
  }
  for (int entry : rows) {
    QStringList cells;
    for (int c : columns)
      cells << (c == Dokument ? entries_[entry].Dokument : CellText(entries_[entry], c));
    table.Rows.push_back(cells);
  }
  const QString name =
      excel ? QStringLiteral("Dokumentenzuordnung.xls") : QStringLiteral("Dokumentenzuordnung.htm");
  QString path;
  if (CurrentMessageService().Ask(
          MessageKind::Information, windowTitle(),
          QStringLiteral("Datei: ") + name + QStringLiteral(" auf dem Desktop ablegen?"),
          MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes) {
    // Without a desktop folder nothing is written.
    if (desktop_.isEmpty() || !QFileInfo(desktop_).isDir()) return;
    path = desktop_ + u'/' + name;
  } else {
    const QString filter = excel ? QStringLiteral("Microsoft Excel 4.0 Worksheet (*.xls)")
                                 : QStringLiteral("HTML File (*.htm *.html)");
    path = saveChooser_(this, QDir::currentPath() + QStringLiteral("/DATA"), name, filter);
    if (path.isEmpty()) return;
  }
  const QByteArray bytes =
      excel ? masterdata::Biff4Export(table) : masterdata::HtmlExport(table, windowTitle());
  if (!masterdata::WriteExportFile(path, bytes))
    CurrentMessageService().Show(
        MessageKind::Error, windowTitle(),
        QStringLiteral("Die Datei ") + path + QStringLiteral(" konnte nicht geschrieben werden!"));
}

// Shared by the header's right click and the list's popup. Each tick takes effect at once; hidden
// columns are also left out of the export, and done saves them with the header state.
void TDocZuOrd::ShowColumnMenu(const QPoint& global) {
  QMenu menu(this);
  for (int c = 0; c < ColumnCount; ++c) {
    QAction* a = menu.addAction(model_->horizontalHeaderItem(c)->text());
    a->setCheckable(true);
    a->setChecked(!list_->isColumnHidden(c));
    connect(a, &QAction::toggled, this, [this, c](bool on) { list_->setColumnHidden(c, !on); });
  }
  menu.exec(global);
}

QString TDocZuOrd::LastFolder() const {
  IniFile ini(services_.SettingsIniFile);
  return ini.ReadString(kSection, QStringLiteral("lastExplorerPfad"), defaultFolder_);
}

// Stores the folder that contains the path, with a trailing separator: "C:/Docs/plan.pdf" gives
// "C:\Docs\" on Windows. A bare file name has "." as its folder and is skipped, and an unchanged
// folder isn't written again.
void TDocZuOrd::RememberFolder(const QString& path) {
  const QString folder = QFileInfo(QDir::fromNativeSeparators(path)).path();
  if (folder.isEmpty() || folder == u'.') return;
  const QString value = QDir::toNativeSeparators(folder + u'/');
  if (value == LastFolder()) return;
  IniFile ini(services_.SettingsIniFile);
  ini.WriteString(kSection, QStringLiteral("lastExplorerPfad"), value);
  ini.Save();
}

// The grid layout has a file of its own beside the settings file: "D:/App/Settings.ini" leads to
// "D:/App/WRDoczuordnung.INI".
QString TDocZuOrd::GridIniFile() const {
  return QFileInfo(services_.SettingsIniFile).absolutePath() +
         QStringLiteral("/WRDoczuordnung.INI");
}

// Without this acceptance Qt would send the window no drop at all.
void TDocZuOrd::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TDocZuOrd::dropEvent(QDropEvent* event) {
  QStringList paths;
  // Only local files and folders count. Web addresses dropped along with them are ignored, and a
  // drop of nothing else isn't accepted.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  DropPaths(paths);
}

void TDocZuOrd::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Insert || event->key() == Qt::Key_F2) {
    NewEntry();
    return;
  }
  // The comparison asks for Ctrl alone, so a plain Delete or one with further modifiers goes on to
  // the base class and deletes nothing.
  if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
    DeleteCurrent();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TDocZuOrd::eventFilter(QObject* watched, QEvent* event) {
  // Drops on the list land on the window.
  if (watched == list_->viewport() &&
      (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
    // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both types. Returning true
    // keeps the view from handling the drag itself and refusing it.
    auto* drag = static_cast<QDragMoveEvent*>(event);
    if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
    return true;
  }
  if (watched == list_->viewport() && event->type() == QEvent::Drop) {
    dropEvent(static_cast<QDropEvent*>(event));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TDocZuOrd::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first showing restores the saved position; if the dialog is shown again, it stays
  // where the user moved it.
  if (!positionRestored_) {
    positionRestored_ = true;
    position_->RestorePosition();
  }
}

// Accepting, rejecting and closing the window all end here, which makes it the one place for
// saving and closing. The table pointers may still be null when Init failed or never ran.
void TDocZuOrd::done(int result) {
  // A dialog that was never shown has no position from the user, and saving it would overwrite the
  // stored one.
  if (positionRestored_) position_->SavePosition();
  if (projects_) projects_->Close();
  IniFile grid(GridIniFile());
  grid.WriteString(kGridSection, QStringLiteral("Header"),
                   QString::fromLatin1(list_->header()->saveState().toBase64()));
  grid.WriteInteger(kGridSection, QStringLiteral("Gruppe"), groupColumn_);
  grid.Save();
  if (table_) table_->Close();
  QDialog::done(result);
}
