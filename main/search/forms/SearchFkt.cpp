/*
 * Runs the project search window, whose widgets are built once and shown or hidden by SetView for
 * five views: key list, project fragments, position fragments, position tree and material list. A
 * choice positions fkt_ and goes through SelectProject, which closes the window in plain search
 * and opens the position tree in the copy and selection modes. The position fragment search runs
 * on posThread_ with a view of its own and hands its hits through a locked shared object to the
 * main thread. The caller sets the mode members before showing, because showEvent reads them to
 * open the tables and prepare the window. done stops a running search, releases the project lock
 * and closes the tables that showEvent opened.
 */
#include "search/forms/SearchFkt.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <mutex>
#include <variant>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "ControllKeys.h"
#include "FormPosi.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "SearchReader.h"
#include "TabStopDelegate.h"
#include "ThreadComp.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "projectdata/core/DocSearchInfo.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/FieldReads.h"
#include "search/core/FragmentHitModel.h"
#include "search/core/MaterialList.h"
#include "search/forms/FragSearch.h"
#include "search/forms/MaterialListPanel.h"
#include "search/forms/PositionTreePanel.h"

namespace {

const QString kNotFound =
    QStringLiteral("Datensatz nicht gefunden! Fragmentdatei bitte aktualisieren.");
// The status OpenTree takes as "record being edited elsewhere".
constexpr int16_t kLocked = 84;
// Key numbers of the project file, used both for ShowList and SetIndexNumber. They belong to the
// fields KEY, KUNDENKEY and BAUSTELLE in that order, as SelectProject maps them.
constexpr int kKeyNumber = 6, kKeyCustomer = 5, kKeySite = 7;

// Gives the record position of the list's current row, or 0 when the line is negative or past the
// loaded rows. Position 0 stands for "none" throughout this window.
uint32_t RowPosition(const TBTR_ListBox& list) {
  const int line = list.CurrentLine();
  const std::vector<TListRow>& rows = list.Rows();
  if (line < 0 || line >= int(rows.size())) return 0;
  return rows[size_t(line)].Position;
}

using projects::fields::Text;

// Reads a record position from a field that may arrive as integer, floating point number or text.
// Zero, negative values and unreadable text all become 0: " 17 " gives 17 and "abc" gives 0.
uint32_t PositionOf(const TVAccess& view, const char* field) {
  const TFieldValue value = view.FieldValue(field);
  if (const int64_t* i = std::get_if<int64_t>(&value)) return *i > 0 ? uint32_t(*i) : 0;
  if (const double* d = std::get_if<double>(&value)) return *d > 0 ? uint32_t(*d) : 0;
  bool ok = false;
  const uint32_t n = Text(view, field).trimmed().toUInt(&ok);
  return ok ? n : 0;
}

// Only names the view and its table; showEvent opens it when the mode needs it.
std::unique_ptr<TVAccess> Control(const char* name, const char* table) {
  auto view = std::make_unique<TVAccess>(name);
  view->SetTableName(table);
  return view;
}

// A view of the source's file for the calling thread; nullptr when it does not open.
std::unique_ptr<TVAccess> OpenView(const TSearchViewSource& source) {
  if (source.Closed) return nullptr;
  // The view is a separate object with the source's table, paths and character conversion, so the
  // worker reads the same file with the same text conversion without using the window's own pos_.
  auto view = std::make_unique<TVAccess>(source.Name + "_PosFrag");
  view->SetTableName(source.TableName);
  view->SetDdfPath(source.DdfPath);
  view->SetLocation(source.Location);
  view->SetRefreshLocations(source.RefreshLocations);
  view->Converter().SetConvertStrings(source.ConvertStrings);
  view->Converter().SetCPData(source.CPData);
  view->Converter().SetCPPresentation(source.CPPresentation);
  // A failed opening can come back as a status or as an exception. Both end as nullptr, so the
  // caller has a single case to handle.
  try {
    if (view->Open() != 0) return nullptr;
  } catch (const EVAccessError&) {
    return nullptr;
  }
  return view;
}

}  // namespace

// What the position search's worker hands to the main thread, under the lock.
struct TPositionSearchShared {
  std::mutex lock;
  // Hits not yet fetched. The worker appends and PositionSearchReport swaps the whole vector out,
  // so each hit reaches the model once.
  std::vector<docsearch::TPositionHit> hits;
  // The number of positions walked so far; the closing report sets -1, which leaves the progress
  // bar alone.
  int walked = 0;
  bool ended = false;
  // Atomic because the main thread sets it without taking the lock while the worker is walking.
  std::atomic<bool> stop{false};
};

// ---- Hit model

int TPositionHitModel::rowCount(const QModelIndex& parent) const {
  // The model is a flat table, so a valid parent has no rows of its own.
  return parent.isValid() ? 0 : int(hits_.size());
}
int TPositionHitModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 5;
}
// Supplies display text only. Column 4, the price, is reached through the default branch and is
// formatted with two decimals.
QVariant TPositionHitModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  const docsearch::TPositionHit& hit = hits_[size_t(index.row())];
  switch (index.column()) {
    case 0:
      return hit.KommNr;
    case 1:
      return hit.PosNr;
    case 2:
      return hit.Bez1;
    case 3:
      return hit.Bez2;
    default:
      return QString::fromStdString(vaccess_text::FormatFloat(",0.00;-,0.00", hit.Preis));
  }
}
// The array has one name for each of the five columns, so section has to stay in step with
// columnCount.
QVariant TPositionHitModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* names[] = {"KommNr", "PosNr", "Bez1", "Bez2", "Preis"};
  return QString::fromLatin1(names[section]);
}
void TPositionHitModel::Clear() {
  beginResetModel();
  hits_.clear();
  endResetModel();
}
// Adds a batch at the end and leaves the present rows and the selection untouched. With 3 rows
// present and 2 new ones, the announced range is 3 to 4.
void TPositionHitModel::Append(std::vector<docsearch::TPositionHit>&& hits) {
  // An empty batch would announce a last row before the first, which beginInsertRows does not
  // allow. Reports without new hits do arrive here.
  if (hits.empty()) return;
  beginInsertRows({}, int(hits_.size()), int(hits_.size() + hits.size()) - 1);
  for (auto& hit : hits) hits_.push_back(std::move(hit));
  endInsertRows();
}

// ---- Window

TSearchFkt::TSearchFkt(TForm_Controll& controll, QWidget* parent)
    : QDialog(parent), controll_(controll) {
  setObjectName(QStringLiteral("SearchFkt"));
  setWindowTitle(QStringLiteral("Projekte suchen..."));
  setMinimumSize(kMinWidth, kMinHeight);
  resize(780, 460);
  position_ = new TFormPosition(this);
  position_->SetIniFileName(UserSettingsIniFile(controll_.Environment().UserSettingsDir));
  position_->SetBereich(QStringLiteral("SearchFkt"));
  fkt_ = std::make_unique<TVAccess>("FKTSuch");
  fkt_->SetTableName("FKT_Table");
  // The project table is opened once here and is not among the tables done closes, so it stays
  // open between showings.
  controll_.OpenTable(kTableProject, *fkt_);
  // These six views are only prepared here. showEvent opens the ones its mode needs and done
  // closes them again.
  pos_ = Control("tPOSSuch", "POS_Table");
  lot_ = Control("tLOSSuch", "LOS_Table");
  title_ = Control("tTTLSuch", "Titel_Table");
  rtf_ = Control("tRTFSuch", "PTX_Neu_Table");
  ptx_ = Control("tPTXSuch", "PTX_Table");
  pma_ = Control("tPMASuch", "PMA_Table");
  BuildWidgets();
  frag_ = new TFragSearch(this);
  posThread_ = new TThreadComp(CurrentMessageService(), this);
  // The worker goes back to tsStop when its job has ended, so that the next search can start.
  posThread_->SetFreeOnTerminate(true);
  // Makes posShared_ valid from the start; SearchPositions replaces it with a fresh object for
  // each search.
  posShared_ = std::make_shared<TPositionSearchShared>();
  SetView(TView::KeySearch);
}

// The stop flag is raised before the thread object is deleted, so that a walk still going on is
// told to end.
TSearchFkt::~TSearchFkt() {
  CancelPositionSearch();
  delete posThread_;
  // PositionSearchRunning tests this pointer, so it is cleared along with the object.
  posThread_ = nullptr;
  delete frag_;
  frag_ = nullptr;
  // The list is a child widget and is deleted in the base class destructor, after fkt_ has already
  // gone as a member. It has to let go of the view before that.
  if (list_) list_->SetBTR_Access(nullptr);
}

TSearchFkt* CreateSearchFkt(TForm_Controll& controll, QWidget* parent) {
  return new TSearchFkt(controll, parent);
}

// Bundles creating, showing and reading the window into three callables. The mode 'P' and the
// preselected project are set in Create, so they are in place when Show runs the dialog and
// showEvent reads them.
search::TPositionTreeAccess PositionTreeAccess() {
  search::TPositionTreeAccess access;
  access.Create = [](TForm_Controll& controll, QWidget* parent, uint32_t projectPosition) {
    auto* tree = new TSearchFkt(controll, parent);
    tree->Modus = 'P';
    tree->AuswahlBehalten = true;
    tree->VorwahlPos = projectPosition;
    return tree;
  };
  access.Show = [](TSearchFkt& tree) { tree.exec(); };
  access.Chosen = [](const TSearchFkt& tree) { return tree.Auswahl; };
  return access;
}

// Creates the widgets of all views side by side in one layout and connects them. Nothing here
// decides what is visible; that is left to SetView and showEvent.
void TSearchFkt::BuildWidgets() {
  auto* layout = new QVBoxLayout(this);
  auto* viewButtons = new QHBoxLayout;
  const auto tool = [this, viewButtons](const char* name, const QString& text) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    viewButtons->addWidget(b);
    return b;
  };
  sbKey_ = tool("SB_Key", QStringLiteral("&Keysuche"));
  sbProjFrag_ = tool("SB_ProjFrag", QStringLiteral("Projekt-Fragmente"));
  sbPosFrag_ = tool("SB_PosFrag", QStringLiteral("P&os-Fragmentsuche"));
  sortBox_ = new QCheckBox(QStringLiteral("Sortierung absteigend"), this);
  sortBox_->setObjectName(QStringLiteral("CB_Sort"));
  viewButtons->addWidget(sortBox_);
  viewButtons->addStretch();
  layout->addLayout(viewButtons);
  connect(sbKey_, &QToolButton::clicked, this, [this] { ShowKeySearch(); });
  connect(sbProjFrag_, &QToolButton::clicked, this, [this] { ShowProjectFragments(); });
  connect(sbPosFrag_, &QToolButton::clicked, this, [this] { ShowPositionFragments(); });
  // clicked reports the user's action only, so restoring the check box from the settings starts no
  // list.
  connect(sortBox_, &QCheckBox::clicked, this, [this] { SortClicked(); });

  keyPanel_ = new QWidget(this);
  auto* keyRow = new QHBoxLayout(keyPanel_);
  keyRow->setContentsMargins(0, 0, 0, 0);
  const auto field = [this, keyRow](const char* name, int length, int key) {
    auto* e = new QLineEdit(keyPanel_);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(length);
    e->installEventFilter(this);
    // textEdited fires for typing but not for setText, so filling a field from the program does
    // not search.
    connect(e, &QLineEdit::textEdited, this, [this, key] { KeyFieldChanged(key); });
    keyRow->addWidget(e);
    return e;
  };
  kommNrField_ = field("SFKTKommNr", 10, kKeyNumber);
  nameField_ = field("SFKTName", 30, kKeyCustomer);
  siteField_ = field("SFKTBaustelle", 30, kKeySite);
  layout->addWidget(keyPanel_);

  fragPanel_ = new QWidget(this);
  auto* fragLayout = new QVBoxLayout(fragPanel_);
  fragLayout->setContentsMargins(0, 0, 0, 0);
  fragCaption_ = new QLabel(fragPanel_);
  fragCaption_->setObjectName(QStringLiteral("FragCaption"));
  fragLayout->addWidget(fragCaption_);
  auto* fragRow = new QHBoxLayout;
  fragField_ = new QLineEdit(fragPanel_);
  fragField_->setObjectName(QStringLiteral("FragSuch"));
  fragField_->installEventFilter(this);
  caseBox_ = new QCheckBox(QStringLiteral("keine Unterscheidung Groß- / Kleinschrift"), fragPanel_);
  caseBox_->setObjectName(QStringLiteral("CB_GrossKlein"));
  fragUpdate_ = new QPushButton(QStringLiteral("&Fragmentdatei aktualisieren"), fragPanel_);
  fragUpdate_->setObjectName(QStringLiteral("BFragUpdate"));
  fragUpdate_->setAutoDefault(false);
  fragRow->addWidget(fragField_, 1);
  fragRow->addWidget(caseBox_);
  fragRow->addWidget(fragUpdate_);
  fragLayout->addLayout(fragRow);
  layout->addWidget(fragPanel_);
  // The button stays disabled until OnMakeEnd, set in showEvent, enables it again. This keeps a
  // second index run from being started during the first.
  connect(fragUpdate_, &QPushButton::clicked, this, [this] {
    fragUpdate_->setEnabled(false);
    frag_->MakeIndex();
  });

  auto* middle = new QHBoxLayout;
  list_ = new TBTR_ListBox(this);
  list_->Firm = &controll_.Firm().Settings;
  list_->setObjectName(QStringLiteral("FKTListe"));
  list_->SetListKind('A');
  // The list works on fkt_, the same view that the other methods position on single projects.
  list_->SetBTR_Access(fkt_.get());
  list_->OnClick = [this](TBTR_ListBox&) { ListClicked(); };
  list_->OnDblClick = [this](TBTR_ListBox&) { ListChosen(); };
  list_->OnKeyDown = [this](QWidget*, int& key, Qt::KeyboardModifiers) {
    // Putting the focus on the number field also lists again from the number in it, through
    // KeyFieldEntered.
    if (key == Qt::Key_Escape) kommNrField_->setFocus();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) ListChosen();
  };
  middle->addWidget(list_, 3);
  fragHits_ = new TFragmentHitModel(this);
  fragList_ = new QListView(this);
  fragList_->setObjectName(QStringLiteral("ListBoxFrag"));
  fragList_->setModel(fragHits_);
  fragDelegate_ = new TTabStopDelegate(fragList_);
  fragDelegate_->SetTabStops(std::vector<int>{49, 138, 252, 350});
  fragList_->setItemDelegate(fragDelegate_);
  fragList_->installEventFilter(this);
  connect(fragList_, &QListView::clicked, this, [this] { FragHitClicked(); });
  connect(fragList_, &QListView::doubleClicked, this, [this] { FragHitChosen(); });
  middle->addWidget(fragList_, 3);
  posHits_ = new TPositionHitModel(this);
  posGrid_ = new QTableView(this);
  posGrid_->setObjectName(QStringLiteral("GridPosFrag"));
  posGrid_->setModel(posHits_);
  posGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  posGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
  posGrid_->verticalHeader()->hide();
  connect(posGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    // While the user is still in the search field, a change of the current row shows nothing.
    // PositionSearchEnded calls ShowPositionHit itself for the first hit.
    if (!fragField_->hasFocus()) ShowPositionHit();
  });
  connect(posGrid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    const docsearch::TPositionHit& hit = posHits_->Hit(index.row());
    // The project is found by its number over the key index, with the number brought to ten
    // characters, the length of the number field.
    const QString key = TControllKeys::LeftJustify(hit.KommNr, 10);
    fkt_->SetIndexNumber(kKeyNumber);
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", key.toStdString());
    // The project of this hit is not found under its number, so the window stays as it is.
    if (fkt_->GetEqual() != 0) return;
    fragPanel_->hide();
    posGrid_->hide();
    // Has to be set before SelectProject, which checks it to see that the choice came from a
    // position hit. view_ is still PositionFragments then, although the widgets are already
    // hidden.
    ZielPos = hit.Selbst;
    ProjektPos = fkt_->Position();
    SelectProject(ProjektPos);
  });
  middle->addWidget(posGrid_, 3);
  treeSlot_ = new QWidget(this);
  treeSlot_->setObjectName(QStringLiteral("TreeSlot"));
  auto* treeLayout = new QVBoxLayout(treeSlot_);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  tree_ = new TPositionTreePanel(controll_, treeSlot_);
  treeLayout->addWidget(tree_);
  middle->addWidget(treeSlot_, 3);
  matSlot_ = new QWidget(this);
  matSlot_->setObjectName(QStringLiteral("MaterialListSlot"));
  auto* matLayout = new QVBoxLayout(matSlot_);
  matLayout->setContentsMargins(0, 0, 0, 0);
  matList_ = new TMaterialListPanel(matSlot_);
  matLayout->addWidget(matList_, 1);
  dispoHint_ = new QLabel(QStringLiteral("Shift/Strg + Klick = Einträge markieren."), matSlot_);
  dispoHint_->setObjectName(QStringLiteral("DispoHint"));
  matLayout->addWidget(dispoHint_);
  // The list's many columns get the most of the width.
  middle->addWidget(matSlot_, 5);
  info_ = new QTextEdit(this);
  info_->setObjectName(QStringLiteral("InfoEdit"));
  info_->setReadOnly(true);
  middle->addWidget(info_, 2);
  layout->addLayout(middle, 1);

  optionsSlot_ = new QWidget(this);
  optionsSlot_->setObjectName(QStringLiteral("CopyOptionsSlot"));
  auto* optionsLayout = new QVBoxLayout(optionsSlot_);
  optionsLayout->setContentsMargins(0, 0, 0, 0);
  options_ = new TCopyOptionsPanel(optionsSlot_);
  optionsLayout->addWidget(options_);
  optionsLayout->addWidget(new QLabel(
      QStringLiteral("Achtung! Endpreismultiplikatoren werden nicht kopiert"), optionsSlot_));
  layout->addWidget(optionsSlot_);

  auto* buttons = new QHBoxLayout;
  back_ = new QPushButton(QStringLiteral("< Projektauswahl"), this);
  back_->setObjectName(QStringLiteral("BProjektauswahl"));
  kopieren_ = new QPushButton(QStringLiteral("&Kopieren"), this);
  kopieren_->setObjectName(QStringLiteral("BKopieren"));
  uebernahme_ = new QPushButton(QStringLiteral("Übernahme"), this);
  uebernahme_->setObjectName(QStringLiteral("BUebernahme"));
  beenden_ = new QPushButton(QStringLiteral("Beenden"), this);
  beenden_->setObjectName(QStringLiteral("BBeenden"));
  dispo_ = new QPushButton(QStringLiteral("Selektion Dispoliste"), this);
  dispo_->setObjectName(QStringLiteral("BDispoliste"));
  // Without this, Enter in a dialog would press one of the buttons, while the fields and lists
  // give Enter a meaning of their own.
  for (QPushButton* b : {back_, dispo_, kopieren_, uebernahme_, beenden_}) b->setAutoDefault(false);
  buttons->addWidget(back_);
  buttons->addWidget(dispo_);
  buttons->addStretch();
  buttons->addWidget(kopieren_);
  buttons->addWidget(uebernahme_);
  buttons->addWidget(beenden_);
  layout->addLayout(buttons);
  connect(back_, &QPushButton::clicked, this, [this] { BackToProjects(); });
  connect(uebernahme_, &QPushButton::clicked, this, [this] { Uebernahme(); });
  connect(beenden_, &QPushButton::clicked, this, [this] { Beenden(); });
  connect(kopieren_, &QPushButton::clicked, this, [this] { Kopieren(); });
  connect(dispo_, &QPushButton::clicked, this, [this] { SwitchDispoList(); });

  // The tree panel reports the end of its build, changes of selection and requests for copying
  // through signals; the window reacts to them in the methods connected here.
  connect(tree_, &TPositionTreePanel::BuildEnded, this, [this] { TreeBuilt(); });
  connect(tree_, &TPositionTreePanel::SelectionChanged, this, [this] { TreeSelectionChanged(); });
  connect(tree_, &TPositionTreePanel::CopyRequested, this, [this] { Kopieren(); });
  // The context menu's parts-list take-over has filled the hand-over list itself.
  connect(tree_, &TPositionTreePanel::CloseRequested, this, [this] {
    // The selection is copied before accept, so the caller finds it in Auswahl after the window
    // has closed.
    Auswahl = tree_->Tree().Auswahl();
    accept();
  });
  auto* takeOver = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_N), tree_->View());
  // The shortcut works only while the tree itself has the focus, so a capital N typed into a field
  // stays a letter.
  takeOver->setContext(Qt::WidgetShortcut);
  connect(takeOver, &QShortcut::activated, this, [this] {
    // The shortcut obeys the same conditions as the button, which may be hidden or disabled in the
    // current mode.
    if (uebernahme_->isVisible() && uebernahme_->isEnabled()) Uebernahme();
  });
  matList_->Build = [this](search::TMatListe& list, bool matPreis) {
    BuildMaterialList(list, matPreis);
  };
  // Clicking the price box discards the selection in both places where it is held, the window and
  // the tree.
  matList_->OnMatPreisClick = [this] {
    Auswahl.clear();
    tree_->Tree().ClearAuswahl();
  };
  matList_->OnSelectionChanged = [this](bool any) {
    // The tree also controls this button, so the material list may touch it only while its own
    // view is showing.
    if (view_ == TView::MaterialList) uebernahme_->setEnabled(any);
  };
  matList_->OnDispoUebernahme = [this](const TMaterialListPanel::Rows&) {
    // The flag is raised before the caller's event, so the handler already sees the take-over as
    // done.
    UebernahmeErfolgt = true;
    if (OnDispoUebernahme) OnDispoUebernahme(*this);
  };
  matList_->OnPreisUebernahme = [this](const TMaterialListPanel::Rows&) {
    UebernahmeErfolgt = true;
    if (OnPreisUebernahme) OnPreisUebernahme(*this);
  };

  status_ = new QStatusBar(this);
  for (int i = 0; i < 3; ++i) {
    panels_[i] = new QLabel(status_);
    panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
    status_->addWidget(panels_[i], 1);
  }
  meter_ = new QProgressBar(status_);
  meter_->setRange(0, 100);
  status_->addPermanentWidget(meter_);
  layout->addWidget(status_);
}

// Panels are counted from 1 to 3 here and in SetStatus, while the array starts at 0; there is no
// range check.
QString TSearchFkt::StatusPanel(int n) const {
  return panels_[n - 1]->text();
}

void TSearchFkt::SetStatus(int panel, const QString& text) {
  panels_[panel - 1]->setText(text);
}

// The one place that switches views. Visibility is worked out anew from the view and the mode
// members each time, so a new widget belonging to a view needs its line here.
void TSearchFkt::SetView(TView view) {
  view_ = view;
  const bool keys = view == TView::KeySearch;
  const bool frag = view == TView::ProjectFragments || view == TView::PositionFragments;
  keyPanel_->setVisible(keys);
  list_->setVisible(keys);
  fragPanel_->setVisible(frag);
  fragList_->setVisible(view == TView::ProjectFragments);
  posGrid_->setVisible(view == TView::PositionFragments);
  treeSlot_->setVisible(view == TView::Tree);
  matSlot_->setVisible(view == TView::MaterialList);
  sortBox_->setVisible(keys || frag);
  for (QToolButton* b : {sbKey_, sbProjFrag_, sbPosFrag_}) b->setVisible(keys || frag);
  // The copy options and the way back to the project list belong to plain copying only. With
  // StkKopie or a Modus such as 'P' both stay hidden, even in the tree view.
  const bool pureCopy = Kopiermodus && !StkKopie && Modus == 0;
  optionsSlot_->setVisible(view == TView::Tree && pureCopy);
  back_->setVisible(view == TView::Tree && pureCopy);
  dispo_->setVisible(DispoModus && (view == TView::Tree || view == TView::MaterialList));
}

QString TSearchFkt::SettingsFile() const {
  return UserSettingsIniFile(controll_.Environment().UserSettingsDir);
}

// Restores the placement, the two check boxes and the column layout of the hit table. The boxes
// are read only when the settings file exists; otherwise they keep their state.
void TSearchFkt::ReadSettings() {
  const QString file = SettingsFile();
  position_->RestorePosition();
  if (QFileInfo::exists(file)) {
    QSettings ini(file, QSettings::IniFormat);
    // Setting the boxes must not look like a click or change to the code connected to them.
    const QSignalBlocker block(sortBox_);
    sortBox_->setChecked(ini.value(QStringLiteral("FKT_Sort/Sort"), false).toBool());
    const QSignalBlocker blockPrice(matList_->cb_MatPreis);
    matList_->cb_MatPreis->setChecked(
        ini.value(QStringLiteral("BES_Dispo/MatPreis"), false).toBool());
  }
  // The column layout is kept in a file of its own beside the general settings.
  const QString grid = controll_.Environment().UserSettingsDir + QStringLiteral("/_WRSearch.ini");
  QSettings layout(grid, QSettings::IniFormat);
  const QByteArray state = layout.value(QStringLiteral("GridPosFrag/Header")).toByteArray();
  // No stored layout exists before the first closing, and the header then keeps its default.
  if (!state.isEmpty()) posGrid_->horizontalHeader()->restoreState(state);
}

void TSearchFkt::WriteSettings() {
  const QString file = SettingsFile();
  position_->SavePosition();
  // The check boxes are stored only if the file is there, which mirrors the test in ReadSettings.
  if (QFileInfo::exists(file)) {
    QSettings ini(file, QSettings::IniFormat);
    ini.setValue(QStringLiteral("FKT_Sort/Sort"), sortBox_->isChecked());
    ini.setValue(QStringLiteral("BES_Dispo/MatPreis"), matList_->cb_MatPreis->isChecked());
  }
  const QString grid = controll_.Environment().UserSettingsDir + QStringLiteral("/_WRSearch.ini");
  QSettings layout(grid, QSettings::IniFormat);
  layout.setValue(QStringLiteral("GridPosFrag/Header"), posGrid_->horizontalHeader()->saveState());
}

void TSearchFkt::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Restoring a minimized window also sends a show event. Without this test it would reset the
  // choice and the search.
  if (event->spontaneous()) return;
  // Comes before the list is prepared, because the sort direction further down is taken from the
  // restored check box.
  ReadSettings();
  // The results of an earlier showing are cleared, so that a window used again does not report an
  // old choice.
  Auswahl.clear();
  kommNr_.clear();
  ZielPos = 0;
  Uebernommen = UebernahmeErfolgt = false;
  fromPositionHit_ = dispoSwitched_ = false;
  kopieren_->hide();
  // The parts table is needed only for parts-list copying and the dispo list; other modes leave
  // pma_ closed.
  const bool parts = StkKopie || DispoModus;
  if (parts) controll_.OpenTable(kTablePositionParts, *pma_);
  if (DispoModus) uebernahme_->setEnabled(false);
  // Opened in every mode, because the position search and the details of its hits read this table.
  controll_.OpenTable(kTablePosition, *pos_);
  // Copying or any Modus leads to the position tree, which needs the lot, title and text tables as
  // well.
  const bool tree = Kopiermodus || Modus != 0;
  tree_->SetModes({Modus, Kopiermodus, StkKopie, DispoModus, AuswahlBehalten});
  tree_->SetPartsListViews(parts ? pos_.get() : nullptr, parts ? pma_.get() : nullptr);
  tree_->PartsListBox()->setVisible(StkKopie);
  if (tree) {
    // The old tree is emptied before its model is reset, so no nodes of an earlier project remain
    // visible.
    tree_->Tree().Clear();
    tree_->Model().Reset();
    controll_.OpenTable(kTableLot, *lot_);
    controll_.OpenTable(kTableTitle, *title_);
    controll_.OpenTable(kTablePositionTextRich, *rtf_);
    controll_.OpenTable(kTablePositionText, *ptx_);
  }
  // In the tree modes the copy button does the take-over. This button is left for plain search and
  // the dispo list.
  uebernahme_->setVisible(!tree || DispoModus);
  if (Modus == 'M')
    setWindowTitle(QStringLiteral("Selektion für Aufmaßdruck"));
  else if (Modus == 'P')
    setWindowTitle(QStringLiteral("Selektion für Positionsauswahl"));
  else if (Kopiermodus && StkKopie)
    setWindowTitle(QStringLiteral("Projekt/Stücklistenkopie"));
  else if (Kopiermodus)
    setWindowTitle(QStringLiteral("Projekt/Positionskopie"));
  else
    setWindowTitle(QStringLiteral("Projekte suchen..."));
  list_->SetListKind('A');
  list_->SetDirection(sortBox_->isChecked() ? '-' : '+');
  // The fragment search is wired to this window on each showing: it reads projects through fkt_,
  // puts its hits into fragHits_ and reports to the status bar.
  frag_->KZ = 'P';
  frag_->Access = fkt_.get();
  frag_->LTAccess = nullptr;
  frag_->Controll = &controll_;
  frag_->ResultList = fragHits_;
  frag_->OnRecAnz = [this](TFragSearch&, int n) {
    SetStatus(1, QStringLiteral("Dateieinträge: %1").arg(n));
    SetStatus(2, QString());
  };
  frag_->OnRecFound = [this](TFragSearch&, int n) {
    SetStatus(2, QStringLiteral("gefunden: %1").arg(n));
  };
  frag_->OnRecProz = [this](TFragSearch&, int p) { meter_->setValue(p); };
  frag_->OnStatus = [this](TFragSearch&, const QString& s) {
    SetStatus(3, QStringLiteral("Status: ") + s);
  };
  // Counterpart to the click handler in BuildWidgets, which disabled the button.
  frag_->OnMakeEnd = [this](TFragSearch&) { fragUpdate_->setEnabled(true); };
  if (Modus != 0) {
    kopieren_->setText(QStringLiteral("Über&nahme"));
    kopieren_->setToolTip(
        FuerBestellung ? QStringLiteral("Lose, Titel, Positionen für die Bestellung übernehmen")
                       : QStringLiteral("Lose, Titel, Positionen für den Druck übernehmen"));
    // The selection modes skip the search and go straight to the caller's project. With a
    // VorwahlPos of 0 SelectProject returns without doing anything.
    SelectProject(VorwahlPos);
    return;
  }
  SetView(TView::KeySearch);
  if (Kopiermodus) {
    kopieren_->setText(QStringLiteral("&Kopieren"));
    kopieren_->setToolTip(QStringLiteral("Lose, Titel, Positionen kopieren"));
  }
  const projects::EditorState& state = projects::Editor();
  const QString source = state.LetzteQuellKommNr.trimmed();
  // In copy mode the last copy source is offered first; if that is blank, or in the other case,
  // the last chosen project number is used.
  const QString prefill = Kopiermodus && !source.isEmpty() ? source : state.LetzteKommNr;
  {
    const QSignalBlocker block(kommNrField_);
    kommNrField_->setText(prefill);
  }
  kommNrField_->selectAll();
  // Nothing is chosen yet. A click on a row or a position hit enables the button.
  uebernahme_->setEnabled(false);
  // Stored by hand because ShowList is called directly here. SortClicked, SelectProject and
  // BackToProjects rely on both values.
  lastKey_ = kKeyNumber;
  lastText_ = prefill;
  list_->ShowList(0, prefill, kKeyNumber);
  kommNrField_->setFocus();
}

void TSearchFkt::done(int result) {
  // When the tree panel refuses, the whole closing is dropped and the window stays open with its
  // lock and tables intact.
  if (!MayClose()) return;
  // The search is told to stop, and the lock released, before the views are closed below.
  CancelPositionSearch();
  ReleaseLock();
  WriteSettings();
  // fkt_ is left out on purpose of reuse: it was opened in the constructor and the list remains
  // bound to it.
  for (TVAccess* view : {pos_.get(), lot_.get(), title_.get(), rtf_.get(), ptx_.get(), pma_.get()})
    if (view->Active()) view->Close();
  QDialog::done(result);
}

bool TSearchFkt::MayClose() {
  return tree_->CloseRequest();
}

void TSearchFkt::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
}

// Handles the keys of the three key fields, the fragment field and the fragment list. Returning
// true ends the key here, so that the dialog does not act on it as well.
bool TSearchFkt::eventFilter(QObject* watched, QEvent* event) {
  // Stays 0 for events that are not key presses, so none of the key comparisons below can match
  // them.
  const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  QLineEdit* fields[] = {kommNrField_, nameField_, siteField_};
  const int keys[] = {kKeyNumber, kKeyCustomer, kKeySite};
  for (int i = 0; i < 3; ++i) {
    if (watched != fields[i]) continue;
    if (event->type() == QEvent::FocusIn) {
      // Coming back from another window or a popup menu is no new entry, and neither is the focus
      // set by BackToProjects, which raises restoring_. Without these tests the field would be
      // emptied.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !restoring_)
        KeyFieldEntered(keys[i]);
    } else if (enter) {
      // Enter only moves the focus to the list; the project is chosen by Enter or a double click
      // there.
      list_->SetFocus();
      return true;
    } else if (key == Qt::Key_Escape && i == 0) {
      Beenden();
      return true;
    }
  }
  if (watched == fragField_) {
    if (key == Qt::Key_Escape) {
      // Escape first stops a running position search. Without one it leaves the window in the
      // project view, while in the position view it is swallowed and the window stays open.
      if (PositionSearchRunning())
        CancelPositionSearch();
      else if (view_ == TView::ProjectFragments)
        Beenden();
      return true;
    }
    // Tab goes straight to the result list of the current view and passes over the check box and
    // the button beside the field.
    if (key == Qt::Key_Tab) {
      (view_ == TView::PositionFragments ? static_cast<QWidget*>(posGrid_) : fragList_)->setFocus();
      return true;
    }
    if (enter) {
      if (view_ == TView::PositionFragments) {
        SearchPositions();
      } else {
        // Word and case option have to be set before StartSearch, which takes no arguments.
        frag_->SuchWort = fragField_->text().trimmed();
        frag_->GrossKlein = caseBox_->isChecked();
        frag_->StartSearch();
      }
      return true;
    }
  }
  if (watched == fragList_) {
    if (key == Qt::Key_Escape) {
      fragField_->setFocus();
      return true;
    }
    if (enter) {
      FragHitChosen();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---- Key search

void TSearchFkt::ShowListFrom(int key, const QString& text) {
  // Remembers the key, so that sorting and the way back from the tree use the one last searched.
  lastKey_ = key;
  list_->ShowList(0, text, int16_t(key));
}

// The number field keeps its text and lists from it. The customer and site fields start empty, so
// their list begins at the start of the key.
void TSearchFkt::KeyFieldEntered(int key) {
  if (key == kKeyNumber) {
    ShowListFrom(key, kommNrField_->text());
    return;
  }
  QLineEdit* field = key == kKeyCustomer ? nameField_ : siteField_;
  {
    const QSignalBlocker block(field);
    field->clear();
  }
  lastText_.clear();
  ShowListFrom(key, QString());
}

void TSearchFkt::KeyFieldChanged(int key) {
  QLineEdit* field = key == kKeyNumber     ? kommNrField_
                     : key == kKeyCustomer ? nameField_
                                           : siteField_;
  // The text is remembered as typed, while the list gets it trimmed; BackToProjects restores the
  // typed form.
  lastText_ = field->text();
  ShowListFrom(key, field->text().trimmed());
}

// The new direction applies from an empty start text on the last used key, not from the row shown
// before.
void TSearchFkt::SortClicked() {
  list_->SetDirection(sortBox_->isChecked() ? '-' : '+');
  ShowListFrom(lastKey_, QString());
}

void TSearchFkt::ListClicked() {
  const uint32_t position = RowPosition(*list_);
  if (position == 0) return;
  fkt_->SetPosition(position);
  // A row whose record no longer reads changes nothing, and the details of the former one stay
  // visible.
  if (fkt_->GetDirect() != 0) return;
  ShowProjectInfo();
  // In dispo mode the button belongs to the material list and is not enabled by a project row.
  uebernahme_->setEnabled(!DispoModus);
}

void TSearchFkt::ListChosen() {
  const uint32_t position = RowPosition(*list_);
  if (position != 0) SelectProject(position);
}

void TSearchFkt::ShowProjectInfo() {
  info_->clear();
  // No record has been read yet, so the info field stays empty.
  if (fkt_->Position() == 0) return;
  info_->setPlainText(docsearch::ProjectInfoLines(*fkt_).join(u'\n'));
}

// ---- Choice

void TSearchFkt::SelectProject(uint32_t position) {
  // Callers pass 0 on when there was no row, so this test covers all of them.
  if (position == 0) return;
  fkt_->SetPosition(position);
  if (fkt_->GetDirect() != 0) return;
  ProjektPos = position;
  kommNr_ = Text(*fkt_, "KEY");
  RechDatum = docsearch::InvoiceDay(*fkt_);
  // Plain search ends here: the number is remembered as the next start text, and the caller finds
  // the project in ProjektPos.
  if (!Kopiermodus && Modus == 0) {
    projects::Editor().LetzteKommNr = kommNr_.trimmed();
    accept();
    return;
  }
  // Has to be worked out before OpenTree, because SetView replaces view_ there.
  fromPositionHit_ = view_ == TView::PositionFragments && ZielPos != 0;
  if (Kopiermodus) options_->Load(SettingsFile());
  // Picks the project field that matches the key last searched, so BackToProjects can fill that
  // field with the chosen project's value.
  const char* field = lastKey_ == kKeyCustomer ? "KUNDENKEY"
                      : lastKey_ == kKeySite   ? "BAUSTELLE"
                                               : "KEY";
  lastText_ = Text(*fkt_, field);
  OpenTree();
}

// Reads the project again, this time with the caller's LockBias, and starts building its tree. If
// the record is locked, a message appears and the key search returns; with another failure no
// build is started.
void TSearchFkt::OpenTree() {
  SetView(TView::Tree);
  fkt_->SetPosition(ProjektPos);
  const int16_t status = fkt_->GetDirect(LockBias);
  if (status == kLocked) {
    setStatusTip(QStringLiteral("Datensatz wird bearbeitet!! nur lesen möglich!"));
    CurrentMessageService().Show(MessageKind::Information, windowTitle(),
                                 QStringLiteral("Datensatz wird bearbeitet!!\nnur lesen möglich!"));
    SetView(TView::KeySearch);
  } else if (status == 0) {
    // Set only when a lock was really asked for, so ReleaseLock never unlocks a record that was
    // read without one.
    locked_ = LockBias != 0;
    kommNr_ = Text(*fkt_, "KEY");
    kopieren_->setVisible(!StkKopie && !DispoModus);
    // Enabled by TreeSelectionChanged once something is selected.
    kopieren_->setEnabled(false);
    // Blocked while the tree is being built; TreeBuilt opens the way back again.
    back_->setEnabled(false);
    Auswahl.clear();
    // After a position hit a press on a position shows no parts list.
    const bool parts = (StkKopie || DispoModus) && !fromPositionHit_;
    tree_->SetPartsListViews(parts ? pos_.get() : nullptr, parts ? pma_.get() : nullptr);
    // The job carries descriptions of the views along with the project data, so the build is not
    // handed the window's view objects themselves.
    TTreeBuildJob job;
    job.Positions = TTreeViewSpec::Of(*pos_);
    job.Lots = TTreeViewSpec::Of(*lot_);
    job.Titles = TTreeViewSpec::Of(*title_);
    job.Pxn = TTreeViewSpec::Of(*rtf_);
    job.Ptx = TTreeViewSpec::Of(*ptx_);
    job.Project = {kommNr_, Text(*fkt_, "BEZEICHN"), PositionOf(*fkt_, "ERSTEPOS")};
    tree_->StartBuild(job);
  }
  ShowProjectInfo();
}

// Called when the tree is complete. Only now can the node of a position hit be looked up and the
// dispo list be built.
void TSearchFkt::TreeBuilt() {
  back_->setEnabled(true);
  if (fromPositionHit_) {
    const int node = tree_->Tree().FindBySelbst(ZielPos);
    // A negative result means that the position is not in this tree; it is then shown without a
    // selected node.
    if (node >= 0) {
      QTreeView* view = tree_->View();
      const QModelIndex index = tree_->Model().IndexOf(node);
      // Opens every level above the node, from its parent up to the root, so that the node can be
      // seen and scrolled to.
      for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) view->expand(up);
      view->setCurrentIndex(index);
      view->expand(index);
      view->scrollTo(index);
      view->setFocus();
    }
  }
  // Switches to the material list by itself once per showing. The flag lets the user go back to
  // the tree without being sent away again after a later build.
  if (DispoModus && !dispoSwitched_ && view_ == TView::Tree) {
    dispoSwitched_ = true;
    SwitchDispoList();
  }
}

void TSearchFkt::TreeSelectionChanged() {
  // The window keeps its own copy of the selection for the caller, and it is renewed with each
  // change.
  Auswahl = tree_->Tree().Auswahl();
  kopieren_->setEnabled(!Auswahl.isEmpty());
  // In the material list the button depends on the marked rows, so a change in the tree must not
  // enable it.
  if (view_ != TView::MaterialList) uebernahme_->setEnabled(true);
}

void TSearchFkt::Kopieren() {
  setStatusTip(QString());
  Auswahl = tree_->Tree().Auswahl();
  // Only copying hands the selection over through the panel, together with the source number. In
  // the other modes the caller reads Auswahl.
  if (Kopiermodus) tree_->HandOver(kommNr_, SettingsFile());
  accept();
}

// Changes between the position tree and the material list; in any other view it does nothing.
void TSearchFkt::SwitchDispoList() {
  if (view_ == TView::Tree) {
    // The view changes first, so that the TreeSelectionChanged call below finds the material list
    // current and leaves the take-over button alone.
    SetView(TView::MaterialList);
    // "Alle abwählen" over the whole tree.
    tree_->Tree().SelectNone(0);
    // The marks were changed directly in the tree, so the model has to be told to repaint them.
    tree_->Model().MarksChanged();
    TreeSelectionChanged();
    uebernahme_->setEnabled(false);
    matList_->Rebuild();
    dispo_->setText(QStringLiteral("Selektion Positionsliste"));
    setWindowTitle(QStringLiteral("Selektion für Dispoliste"));
  } else if (view_ == TView::MaterialList) {
    // Marked rows are dropped when leaving, so that none of them is still selected while the tree
    // is showing.
    matList_->ClearSelection();
    SetView(TView::Tree);
    dispo_->setText(QStringLiteral("Selektion Dispoliste"));
    setWindowTitle(QStringLiteral("Selektion für Positionsauswahl"));
  }
}

// Fills the list for the panel, which calls this through its Build callback. The switch button is
// disabled for the duration and is enabled again on both ways out.
void TSearchFkt::BuildMaterialList(search::TMatListe& list, bool matPreis) {
  dispo_->setEnabled(false);
  // The list reads the project from FKTSuch's buffer; a read without lock keeps the tree's.
  if (fkt_->Position() != ProjektPos) {
    fkt_->SetPosition(ProjektPos);
    if (fkt_->GetDirect() != 0) {
      // When the project no longer reads, the list is left empty and does not keep rows from an
      // earlier build.
      list.Clear();
      dispo_->setEnabled(true);
      return;
    }
  }
  search::TMatListeOptions options;
  options.MatPreis = matPreis;
  options.Stk2Stufig = Stk2Stufig;
  options.MitLip = controll_.Firm().Settings.MitLip;
  list.BuildMaterialList(controll_, *fkt_, *pos_, *pma_, options);
  dispo_->setEnabled(true);
}

// Can be called repeatedly: the flag makes a second call, as from done after BackToProjects, do
// nothing.
void TSearchFkt::ReleaseLock() {
  if (!locked_) return;
  fkt_->Unlock();
  locked_ = false;
}

void TSearchFkt::BackToProjects() {
  // The worker still fills the tree.
  if (tree_->Busy()) return;
  // The lock is given up before another project can be chosen, since OpenTree may set a new one on
  // the same view.
  ReleaseLock();
  kopieren_->hide();
  SetView(TView::KeySearch);
  list_->ShowList(0, kommNr_.trimmed(), kKeyNumber);
  // The text goes back into the field that was searched last; an unknown key falls to the number
  // field.
  QLineEdit* field = lastKey_ == kKeyCustomer ? nameField_
                     : lastKey_ == kKeySite   ? siteField_
                                              : kommNrField_;
  {
    const QSignalBlocker block(field);
    field->setText(lastText_);
  }
  // Entering the field would empty it.
  restoring_ = true;
  field->setFocus();
  restoring_ = false;
  // The suppressed focus entry started no list, so it is started here with the restored text. This
  // also sets the list back to the last used key after the listing by number above.
  ShowListFrom(lastKey_, lastText_.trimmed());
}

// ---- Fragment searches

void TSearchFkt::ShowKeySearch() {
  info_->clear();
  SetStatus(2, QString());
  // The details have just been cleared and nothing is chosen in this view yet.
  uebernahme_->setEnabled(false);
  SetView(TView::KeySearch);
}

void TSearchFkt::ShowProjectFragments() {
  info_->clear();
  SetStatus(2, QString());
  uebernahme_->setEnabled(false);
  // The message does not stop the change of view, because the button that builds the index is on
  // that view.
  if (!frag_->IndexExists())
    CurrentMessageService().Show(
        MessageKind::Information, windowTitle(),
        QStringLiteral("Fragmentdatei für Projekte nicht angelegt! Bitte erstellen..."));
  SetView(TView::ProjectFragments);
  // ShowPositionFragments hides the button, so it has to be shown again here.
  fragUpdate_->show();
  fragCaption_->setText(QStringLiteral("Projekt - Fragmentsuche"));
  meter_->setValue(0);
  frag_->LoadIndex();
  fragField_->setFocus();
}

void TSearchFkt::ShowPositionFragments() {
  info_->clear();
  SetStatus(2, QString());
  uebernahme_->setEnabled(false);
  SetView(TView::PositionFragments);
  // The position search walks the table itself and uses no fragment index, so there is nothing to
  // update.
  fragUpdate_->hide();
  fragCaption_->setText(QStringLiteral("Positions - Fragmentsuche"));
  if (pos_->Active()) SetStatus(1, QStringLiteral("Dateieinträge: %1").arg(pos_->RecordCount()));
  fragField_->setFocus();
}

// Reads the project of a fragment hit and makes sure it is still the one the hit names.
bool TSearchFkt::ReadFragHit(uint32_t position, const QString& kommNr) {
  fkt_->SetPosition(position);
  // The index can be older than the file, so a position may now hold another project. A hit for
  // 4711 whose record says 4712 is refused with the same message as a missing record.
  if (position == 0 || fkt_->GetDirect() != 0 || Text(*fkt_, "KEY").trimmed() != kommNr) {
    CurrentMessageService().Show(MessageKind::Warning, windowTitle(), kNotFound);
    return false;
  }
  return true;
}

namespace {
// The project number a hit line begins with.
QString HitNumber(const QString& line) {
  // Splits at white space and skips empty parts, so leading blanks do not matter: "  4711  Bau"
  // gives "4711".
  return line.section(QRegularExpression(QStringLiteral("[\\s]")), 0, 0, QString::SectionSkipEmpty);
}
}  // namespace

void TSearchFkt::FragHitClicked() {
  const int row = fragList_->currentIndex().row();
  if (row < 0) return;
  if (!ReadFragHit(uint32_t(fragHits_->Position(row)), HitNumber(fragHits_->Text(row)))) return;
  kommNr_ = Text(*fkt_, "KEY");
  // Uebernahme takes the project from here when the fragment view is showing.
  ProjektPos = fkt_->Position();
  ShowProjectInfo();
}

void TSearchFkt::FragHitChosen() {
  const int row = fragList_->currentIndex().row();
  if (row < 0) return;
  // The hit is checked here as well, because Enter can choose a row that was never clicked.
  if (!ReadFragHit(uint32_t(fragHits_->Position(row)), HitNumber(fragHits_->Text(row)))) return;
  SelectProject(fkt_->Position());
}

// ---- Position search

bool TSearchFkt::PositionSearchRunning() const {
  // Two ends have to be reached: posRunning_ falls when the main thread has handled the last
  // report, and the thread state when the worker itself has finished. Looking at one alone could
  // start a search while the other half is still busy.
  return posRunning_ || (posThread_ && posThread_->State() != TThreadState::tsStop);
}

// Only asks the worker to stop and does not wait. The end appears later through the ordinary last
// report, which then shows "abgebrochen!".
void TSearchFkt::CancelPositionSearch() {
  if (!PositionSearchRunning()) return;
  posCancelled_ = true;
  posShared_->stop = true;
}

// Starts the search on the worker. Words, case option and the description of the table are copied
// first, so the worker does not read them from the widgets.
void TSearchFkt::SearchPositions() {
  if (PositionSearchRunning()) return;
  // The table stays disabled while hits are coming in; PositionSearchEnded enables it.
  posGrid_->setEnabled(false);
  posHits_->Clear();
  SetStatus(3, QStringLiteral("ESC = Abbruch!"));
  SetStatus(2, QString());
  meter_->setValue(0);
  const QStringList words = docsearch::SplitSearchWords(fragField_->text(), caseBox_->isChecked());
  const bool upper = caseBox_->isChecked();
  // A fresh object per search, so that neither an old stop request nor old hits carry over.
  posShared_ = std::make_shared<TPositionSearchShared>();
  posCancelled_ = false;
  posRunning_ = true;
  const TSearchViewSource source = TSearchViewSource::Of(*pos_);
  const int total = pos_->RecordCount();
  // The worker's function holds its own share of the object, which therefore lives as long as
  // either side needs it.
  std::shared_ptr<TPositionSearchShared> shared = posShared_;
  QPointer<TSearchFkt> self(this);
  posThread_->OnExecute = [shared, source, words, upper, self](TThreadComp*) {
    // Hands a batch to the main thread: it stores the hits under the lock, then queues a call of
    // PositionSearchReport. The lock is released before the call is queued.
    const auto hand = [&](std::vector<docsearch::TPositionHit>&& hits, int walked, bool ended) {
      {
        std::lock_guard<std::mutex> guard(shared->lock);
        for (auto& hit : hits) shared->hits.push_back(std::move(hit));
        shared->walked = walked;
        // Once set, the end mark stays set, whatever a later call passes.
        shared->ended = shared->ended || ended;
      }
      if (self)
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
              if (self) self->PositionSearchReport();
            },
            Qt::QueuedConnection);
    };
    std::unique_ptr<TVAccess> chain = OpenView(source);
    if (!chain) {
      // If the table does not open, the search still reports its end, without hits. Otherwise
      // posRunning_ would stay set and no new search could start.
      hand({}, 0, true);
      return;
    }
    docsearch::WalkPositions(*chain, words, upper, shared->stop,
                             [&](std::vector<docsearch::TPositionHit>&& hits, int walked) {
                               hand(std::move(hits), walked, false);
                             });
    // Sent after the walk whether it ran through or was stopped; the main thread tells the two
    // apart by posCancelled_.
    hand({}, -1, true);
  };
  // The job function has to be in place before the thread is set running.
  posThread_->SetState(TThreadState::tsRun);
  if (words.isEmpty()) SetStatus(1, QStringLiteral("Dateieinträge: %1").arg(total));
}

void TSearchFkt::PositionSearchReport() {
  std::vector<docsearch::TPositionHit> hits;
  int walked = 0;
  bool ended = false;
  {
    // The lock covers only the swap and two copies, so the worker does not wait while the table
    // and status bar are updated.
    std::lock_guard<std::mutex> guard(posShared_->lock);
    hits.swap(posShared_->hits);
    walked = posShared_->walked;
    ended = posShared_->ended;
  }
  posHits_->Append(std::move(hits));
  SetStatus(2, QStringLiteral("gefunden: %1").arg(posHits_->Count()));
  // The last report carries -1 and has no progress of its own; PositionSearchEnded sets the bar to
  // 100 unless the search was cancelled.
  if (walked >= 0) meter_->setValue(docsearch::WalkPercent(walked, pos_->RecordCount()));
  // Reports queued before the end was seen may arrive after it: the end is shown once.
  if (ended && posRunning_) PositionSearchEnded();
}

// Closes the search in the window. Hits found before a cancellation stay in the table and can be
// used.
void TSearchFkt::PositionSearchEnded() {
  posRunning_ = false;
  if (posCancelled_) {
    SetStatus(3, QStringLiteral("abgebrochen!"));
  } else {
    SetStatus(3, QStringLiteral("beendet: %1").arg(posHits_->Count()));
    meter_->setValue(100);
  }
  posGrid_->setEnabled(true);
  if (posHits_->Count() > 0) {
    posGrid_->setCurrentIndex(posHits_->index(0, 0));
    // Called directly, because the row change just made shows nothing while the focus is still in
    // the search field.
    ShowPositionHit();
  }
}

// Shows project and position of the current hit and makes it the project that Uebernahme would
// take.
void TSearchFkt::ShowPositionHit() {
  const int row = posGrid_->currentIndex().row();
  if (row < 0 || row >= posHits_->Count()) return;
  const docsearch::TPositionHit& hit = posHits_->Hit(row);
  // Moving through the hits locks nothing.
  fkt_->SetIndexNumber(kKeyNumber);
  fkt_->Clear();
  fkt_->SetFieldValue("KEY", TControllKeys::LeftJustify(hit.KommNr, 10).toStdString());
  // Without the project the former details and ProjektPos stay as they were.
  if (fkt_->GetEqual() != 0) return;
  ProjektPos = fkt_->Position();
  uebernahme_->setEnabled(true);
  QStringList lines = docsearch::ProjectInfoLines(*fkt_);
  pos_->SetPosition(hit.Selbst);
  // The position's lines are added only if its record still reads; the project's lines are shown
  // in either case.
  if (pos_->GetDirect() == 0) lines << docsearch::PositionInfoLines(*pos_, true);
  info_->setPlainText(lines.join(u'\n'));
}

// ---- Take-over and leaving

void TSearchFkt::Uebernahme() {
  Uebernommen = true;
  // Reset before the panel runs, so that afterwards the flag tells whether a take-over really
  // happened.
  UebernahmeErfolgt = false;
  if (DispoModus) {
    // The panel's take-overs set UebernahmeErfolgt and invoke the caller's events.
    matList_->TakeOver(view_ == TView::MaterialList);
    accept();
    return;
  }
  // The selection modes already hold their result in Auswahl, so the window only has to close.
  if (Modus != 0) {
    accept();
    return;
  }
  const int row = posGrid_->currentIndex().row();
  if (view_ == TView::PositionFragments && row >= 0 && row < posHits_->Count()) {
    // ZielPos marks the choice as a position hit for SelectProject, and ProjektPos comes from the
    // ShowPositionHit call for the same row.
    ZielPos = posHits_->Hit(row).Selbst;
    SelectProject(ProjektPos);
    return;
  }
  ZielPos = 0;
  // The key view takes the row of the list, the fragment views the project last read by a click.
  // If neither gives a position, SelectProject ignores the 0.
  const uint32_t position = view_ == TView::KeySearch ? RowPosition(*list_) : ProjektPos;
  SelectProject(position);
}

void TSearchFkt::Beenden() {
  // Asked before anything is reset, so that a refusal leaves the choice untouched. reject leads to
  // done, which asks again.
  if (!MayClose()) return;
  Uebernommen = false;
  SetStatus(3, QString());
  kommNr_.clear();
  ZielPos = 0;
  reject();
}
