/*
 * Shows the measured quantities of one project as a tree and as a table, with a panel below for
 * the measurement lines of the selected position. OpenProject reads and locks the project record,
 * LadeProjekt fills the rows, and tree and grid both hand the selected row to the panel through
 * HandToPanel. Changed lines go back through WKMasEdit1Exit and changed rows through
 * NEWorUPDATE_Pos, usually when the selection or the focus moves. Table rows count from 1, model
 * rows from 0, and row 0 stands for the project or for none.
 */
#include "calc/forms/Aufmass.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "Controll.h"
#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "FormPosi.h"
#include "MessageService.h"
#include "VAccess.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "calc/forms/CalcPageWidgets.h"
#include "calc/forms/CalcViews.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/FieldReads.h"

namespace {

const QString kCaption = QStringLiteral("Aufmass");
const QString kSection = QStringLiteral("Aufmass");
constexpr int kProjectKeyByNumber = 6;
constexpr int16_t kStatusLocked = 84;
constexpr int kRowRole = Qt::UserRole + 1;     // the node's row, 0 for the project node
constexpr int kSelbstRole = Qt::UserRole + 2;  // the node's record position

using projects::fields::Trimmed;

void Inform(MessageKind kind, const QString& text) {
  CurrentMessageService().Show(kind, kCaption, text);
}

QString SaveFailed(int16_t status) {
  return QStringLiteral("Änderungen konnten nicht gespeichert werden (Status %1).").arg(status);
}

}  // namespace

TAufmass::TAufmass(TAufmassServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("Aufmass"));
  setWindowTitle(kCaption);
  setMinimumSize(635, 505);
  // The order of the next steps matters: the table is given pointers to the views and a reference
  // to the engine, and the grid's model built in BuildPages is given a reference to the table.
  OpenViews();
  engine_ = std::make_unique<TPos_Kalk>(calc::KalkSettings::FromFirm(services_.Firm));
  table_ = std::make_unique<calc::AufmassTable>(
      calc::AufmassViews{fkt_.get(), los_.get(), titel_.get(), pos_.get()}, *engine_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(BuildToolbar());
  layout->addWidget(BuildHead());
  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setObjectName(QStringLiteral("Splitter"));
  splitter_->setChildrenCollapsible(false);
  splitter_->addWidget(BuildPages());
  berPanel_ = new QWidget(splitter_);
  berPanel_->setObjectName(QStringLiteral("BerPanel"));
  auto* ber = new QVBoxLayout(berPanel_);
  ber->setContentsMargins(0, 0, 0, 0);
  TWKMasEditServices panel = services_.MasEdit;
  // A controller set in the panel's own services wins; the form's is only the fallback.
  if (!panel.Controll) panel.Controll = services_.Controll;
  masEdit_ = new TWKMasEdit(std::move(panel), berPanel_);
  masEdit_->setObjectName(QStringLiteral("WKMasEdit1"));
  masEdit_->SetTVAccessMAS(mas_.get());
  // The panel works on its own position view, so moving pos_ while rows are read or written does
  // not shift the record whose lines are being edited.
  masEdit_->SetTVAccessPOS(posPanel_.get());
  ber->addWidget(masEdit_);
  splitter_->addWidget(berPanel_);
  splitter_->setStretchFactor(1, 1);
  layout->addWidget(splitter_, 1);

  connect(masEdit_, &TWKMasEdit::Entered, this, [this] { WKMasEdit1Enter(); });
  connect(masEdit_, &TWKMasEdit::Exited, this, [this] { WKMasEdit1Exit(); });
  table_->OnProgress = [this](int value) { masEdit_->ProgressBar()->setValue(value); };

  formPosition1_ = new TFormPosition(this);
  formPosition1_->setObjectName(QStringLiteral("FormPosition1"));
  formPosition1_->SetIniFileName(services_.SettingsIniFile);
  formPosition1_->SetBereich(kSection);
  // Button looks the buttons up among the toolbar's children, so the mode can be set only after
  // BuildToolbar has run.
  changeToolbar(1);
}

TAufmass::~TAufmass() {
  // The panel's focus leaving must not reach the handlers once the rows are gone.
  disconnect(masEdit_, nullptr, this, nullptr);
  // The project's lock is released through fkt_, which therefore must still be open; the views are
  // closed afterwards.
  if (projectOpen_) Release();
  for (TVAccess* view :
       {fkt_.get(), mas_.get(), los_.get(), titel_.get(), pos_.get(), posPanel_.get()})
    view->Close();
}

void TAufmass::OpenViews() {
  TForm_Controll* controll = services_.Controll;
  fkt_ = calc::OpenTableView(controll, kTableProject, "FKT_AM");
  mas_ = calc::OpenTableView(controll, kTableMeasurement, "MAS_AM");
  los_ = calc::OpenTableView(controll, kTableLot, "LOS_AM");
  titel_ = calc::OpenTableView(controll, kTableTitle, "TITEL_AM");
  pos_ = calc::OpenTableView(controll, kTablePosition, "POS_AM");
  // The panel's position stands on the position handed to it, whatever the rows read meanwhile.
  posPanel_ = calc::OpenTableView(controll, kTablePosition, "POSMAS_AM");
}

// ---- Layout

QWidget* TAufmass::BuildToolbar() {
  toolbar_ = new QWidget(this);
  toolbar_->setObjectName(QStringLiteral("ToolBar1"));
  // The toolbar itself must accept focus: the handlers move the focus here to make the panel or a
  // cell editor finish its edit before they go on.
  toolbar_->setFocusPolicy(Qt::StrongFocus);
  auto* row = new QHBoxLayout(toolbar_);
  row->setContentsMargins(2, 1, 2, 1);
  row->setSpacing(2);
  struct Entry {
    const char* name;
    QString text, hint;
    void (TAufmass::*click)();
  };
  const Entry entries[] = {
      {"TButtonBearbeiten", QStringLiteral("&Bearbeiten"), QStringLiteral("Projekt auswählen"),
       &TAufmass::TButtonBearbeitenClick},
      {"TButtonSpeichern", QStringLiteral("&Speichern"), QStringLiteral("Aufmaß speichern"),
       &TAufmass::TButtonSpeichernClick},
      {"TButtonNichtSpeichern", QStringLiteral("&Nicht speichern"),
       QStringLiteral("Änderungen verwerfen"), &TAufmass::TButtonNichtSpeichernClick},
      {"TButtonAusgabe", QStringLiteral("Aus&gabe"), QStringLiteral("Aufmaß drucken"),
       &TAufmass::TButtonAusgabeClick},
      {"TButtonZoom", QStringLiteral("&Zoom"), QStringLiteral("Masseneditor an-/abschalten!"),
       &TAufmass::TButtonZoomClick},
      {"TButtonInfo", QStringLiteral("&Info    "),
       QStringLiteral("Kunden und Kalkulationsinfo anzeigen!"), &TAufmass::TButtonInfoClick},
      {"TButtonBeenden", QStringLiteral("Be&enden"), QStringLiteral("Programm beenden!"),
       &TAufmass::TButtonBeendenClick},
  };
  for (const Entry& e : entries) {
    QToolButton* b = calc::ToolbarButton(toolbar_, e.name, e.text, e.hint);
    b->setFocusPolicy(Qt::StrongFocus);
    // The member pointer is copied into the lambda, because the entries array is gone once this
    // method returns.
    connect(b, &QToolButton::clicked, this, [this, click = e.click] {
      // The click takes the focus first, as the toolbar does: a pending edit ends.
      (this->*click)();
    });
    row->addWidget(b);
  }
  row->addWidget(calc::ToolbarSpacer(toolbar_), 1);
  // A button whose work is done by a service stays disabled when the caller did not supply that
  // service.
  Button("TButtonBearbeiten")->setEnabled(bool(services_.ChooseProject));
  Button("TButtonAusgabe")->setEnabled(bool(services_.PrintMeasurement));
  Button("TButtonInfo")->setEnabled(bool(services_.ShowProjectInfo));
  return toolbar_;
}

QWidget* TAufmass::BuildHead() {
  head_ = new QFrame(this);
  head_->setObjectName(QStringLiteral("PanelKopf"));
  static_cast<QFrame*>(head_)->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(head_);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(1);
  // HeadField finds these labels again by object name, so the names here and in AnzKunde must
  // agree.
  auto field = [this](const char* name, int width) {
    auto* l = new QLabel(head_);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(width);
    l->setFixedHeight(20);
    return l;
  };
  grid->addWidget(field("K_Name", 220), 0, 0);
  grid->addWidget(field("K_Betr1", 220), 1, 0);
  grid->addWidget(new QLabel(QStringLiteral("Projektnummer:"), head_), 0, 1, Qt::AlignRight);
  grid->addWidget(field("K_Key", 90), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Kundennummer:"), head_), 1, 1, Qt::AlignRight);
  grid->addWidget(field("K_Konto", 90), 1, 2);
  grid->setColumnStretch(0, 1);
  return head_;
}

QWidget* TAufmass::BuildPages() {
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));

  tree_ = new QTreeView(pages_);
  tree_->setObjectName(QStringLiteral("TreeView1"));
  tree_->setHeaderHidden(true);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  treeModel_ = new QStandardItemModel(tree_);
  tree_->setModel(treeModel_);
  tree_->installEventFilter(this);
  // The selection model comes into being with setModel, so the connection has to follow it;
  // setting another model later would leave this connection on the old selection model.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { TreeChange(current); });
  connect(tree_, &QTreeView::doubleClicked, this, [this] {
    berPanel_->show();
    masEdit_->setFocus();
  });
  // The right mouse button with Shift reaches the viewport's filter before the tree's menu.
  tree_->viewport()->installEventFilter(this);
  connect(tree_, &QTreeView::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(tree_);
    menu.addAction(QStringLiteral("Baumansicht schließen"), tree_, &QTreeView::collapseAll);
    menu.addAction(QStringLiteral("Baumansicht öffnen"), tree_, &QTreeView::expandAll);
    menu.exec(tree_->viewport()->mapToGlobal(at));
  });
  pages_->addTab(tree_, QStringLiteral("Auftragsbaum"));

  grid_ = new calc_forms_detail::AufmassGrid(pages_);
  grid_->setObjectName(QStringLiteral("TRTable"));
  gridModel_ = new calc_forms_detail::AufmassTableModel(*table_, grid_);
  grid_->setModel(gridModel_);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(20);
  grid_->horizontalHeader()->setDefaultSectionSize(80);
  grid_->horizontalHeader()->setSectionsClickable(true);
  grid_->horizontalHeader()->setStyleSheet(QStringLiteral(
      "QHeaderView::section { background-color: rgb(0, 64, 128); color: white; padding: 2px; }"));
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  grid_->installEventFilter(this);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            if (!current.isValid()) return;
            // Moving sideways in a row reports only the cell; the row step is taken when the row
            // differs. An invalid previous index has row -1, so the first selection counts as a
            // new row.
            if (current.row() != previous.row()) TableRowEntered(current.row() + 1);
            TableCellChanged(current.row() + 1, current.column());
          });
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { HeaderClick(column); });
  pages_->addTab(grid_, QStringLiteral("Teilmengen"));
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) { ShowPage(page); });
  return pages_;
}

// Gives null for a name that is not in the toolbar, and the callers use the result unchecked, so
// their names must match the entries of BuildToolbar.
QToolButton* TAufmass::Button(const char* name) const {
  return toolbar_->findChild<QToolButton*>(QString::fromLatin1(name));
}

QLabel* TAufmass::HeadField(const char* name) const {
  return head_->findChild<QLabel*>(QString::fromLatin1(name));
}

void TAufmass::changeToolbar(int mode) {
  // Kept so that showEvent can apply the same mode again. Mode 1 is browsing without a project,
  // and other values mean that one is open; the Info button is in neither list and stays visible
  // in both.
  toolbarMode_ = mode;
  const bool browse = mode == 1;
  for (const char* name : {"TButtonBearbeiten", "TButtonBeenden"}) Button(name)->setVisible(browse);
  for (const char* name :
       {"TButtonZoom", "TButtonSpeichern", "TButtonNichtSpeichern", "TButtonAusgabe"})
    Button(name)->setVisible(!browse);
}

void TAufmass::Hint(const QString& text) {
  if (services_.SetStatusHint) services_.SetStatusHint(text);
}

void TAufmass::AnzKunde() {
  // The project number decides between filled and blank fields, so callers set or clear projectNo_
  // before they call this.
  const bool open = !projectNo_.isEmpty();
  const TVAccess& fkt = *fkt_;
  auto show = [&](const char* name, const char* dbField, int width) {
    HeadField(name)->setText(open ? Trimmed(fkt, dbField).left(width) : QString());
  };
  show("K_Name", services_.Firm.Anschrift_1_2 == 1 ? "ANREDE" : "BEZEICHN", 30);
  show("K_Betr1", "BETR1", 30);
  show("K_Key", "KEY", 10);
  show("K_Konto", "KONTO", 8);
}

bool TAufmass::CheckKomm() {
  if (!projectNo_.isEmpty()) return true;
  Inform(MessageKind::Warning, QStringLiteral("Massenberechnung auswählen!"));
  toolbar_->setFocus();
  return false;
}

int TAufmass::Level() const {
  const int level = int(controll::NumberOf(*fkt_, "AUFEBENE"));
  // A project without a usable level, for example 0, is calculated on level 1.
  return level >= 1 && level <= 3 ? level : 1;
}

// ---- Window

void TAufmass::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimized window
  // returns; they must not reset the splitter or take the focus.
  if (event->spontaneous()) return;
  const bool placement = !services_.SettingsIniFile.isEmpty();
  if (placement) formPosition1_->RestorePosition();
  // Without a settings file there is nothing to restore, and the upper part gets the default
  // height of 200.
  const int height =
      placement ? formPosition1_->ReadInteger(kSection, QStringLiteral("Splitter"), 200) : 200;
  // The lower size is kept at 1 or more, since a saved height can exceed that of the present
  // window.
  splitter_->setSizes({height, std::max(1, splitter_->height() - height)});
  berPanel_->show();
  changeToolbar(toolbarMode_);
  if (!projectOpen_) {
    table_->Clear();
    gridModel_->Reload();
  }
  toolbar_->setFocus();
}

void TAufmass::closeEvent(QCloseEvent* event) {
  // Rows that cannot be written keep the window open; "&Nicht speichern" lets them go.
  if (projectOpen_ && !CommitPending()) {
    event->ignore();
    return;
  }
  if (projectOpen_) Release();
  if (!services_.SettingsIniFile.isEmpty()) {
    formPosition1_->SavePosition();
    formPosition1_->WriteInteger(kSection, QStringLiteral("Splitter"), splitter_->sizes().value(0));
  }
  projects::OpenProjectValues().MeasureProjectNo.clear();
  table_->Clear();
  gridModel_->Reload();
  QWidget::closeEvent(event);
}

bool TAufmass::eventFilter(QObject* watched, QEvent* event) {
  // With Shift the service user checks the open project's chain instead.
  if (tree_ && watched == tree_->viewport() && event->type() == QEvent::ContextMenu &&
      (static_cast<QContextMenuEvent*>(event)->modifiers() & Qt::ShiftModifier) &&
      services_.CheckChain && projectPos_ != 0) {
    services_.CheckChain(this, projectPos_, projectNo_.trimmed());
    // Returning true ends the event here, so the tree's normal menu does not open as well.
    return true;
  }
  if (watched == tree_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      berPanel_->show();
      masEdit_->setFocus();
      return true;
    }
  }
  if (watched == grid_) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F8) {
      masEdit_->setFocus();
      return true;
    }
    // Opening a cell editor also takes the focus from the grid. The Editing test keeps that from
    // being treated as leaving the table, which would write the row before anything is typed.
    if (event->type() == QEvent::FocusOut && !grid_->Editing()) TableLeft();
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Opening a project

void TAufmass::TButtonBearbeitenClick() {
  projects::OpenProjectValues().MeasureProjectNo.clear();
  toolbar_->setFocus();
  if (!services_.ChooseProject) return;
  const QString number = services_.ChooseProject(this);
  if (number.trimmed().isEmpty()) return;
  OpenProject(number);
}

void TAufmass::OpenProject(const QString& chosen) {
  projects::TOpenProjectValues& open = projects::OpenProjectValues();
  const QString number = chosen.trimmed();
  // One project at a time: while one is open the call does nothing, so its lock and pending rows
  // are not lost.
  if (number.isEmpty() || projectOpen_) return;
  // The check is made before the record is read, so a project held by the editor or the
  // calculation is refused without trying for a lock.
  if (number == open.EditorProjectNo.trimmed() || number == open.CalcProjectNo.trimmed()) {
    const QString text = QStringLiteral("Projekt: ") + number + QStringLiteral(" wird bearbeitet!");
    Hint(text);
    Inform(MessageKind::Information, text);
    changeToolbar(1);
    return;
  }
  TVAccess& fkt = *fkt_;
  fkt.Clear();
  fkt.SetIndexNumber(kProjectKeyByNumber);
  // The key is padded to the 10 characters of its field, so that the exact read finds a shorter
  // number.
  fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(number, 10).toStdString());
  // An inactive view is not read at all; it gets a status other than 0 and so ends in the general
  // failure message below.
  const int16_t status = fkt.Active() ? fkt.GetEqual(services_.LockBias) : int16_t(3);
  if (status == kStatusLocked) {
    Hint(QStringLiteral("Datensatz wird bearbeitet!!!"));
    Inform(MessageKind::Information, QStringLiteral("Datensatz wird zur Zeit bearbeitet!!!"));
    changeToolbar(1);
    return;
  }
  if (status != 0) {
    Inform(MessageKind::Error,
           QStringLiteral("Projekt: ") + number +
               QStringLiteral(" konnte nicht gelesen werden (Status %1).").arg(status));
    changeToolbar(1);
    return;
  }

  // From here on the project counts as open, and each way out has to go through Release to drop
  // the lock and clear this number.
  open.MeasureProjectNo = number;
  projectOpen_ = true;
  changeToolbar(2);
  projectNo_ = Trimmed(fkt, "KEY");
  projectPos_ = fkt.Position();
  AnzKunde();
  // Held between 1 and kQuantityIndexes, so an empty field, read as 0, selects the first quantity.
  currentIndex_ = std::clamp(int(controll::NumberOf(fkt, "TRECHNR")), 1, calc::kQuantityIndexes);

  QString notes;
  if (controll::NumberOf(fkt, "Ausgeschrieben") > 0)
    notes += QStringLiteral("- Zu diesem Projekt wurde eine Ausschreibung erstellt.\r\n");
  if (controll::NumberOf(fkt, "AufmassMobil") == 1)
    notes += QStringLiteral("- Dieses Projekt wurde in das Mobile Aufmaß übertragen.\r\n");
  if (!notes.isEmpty()) {
    Inform(MessageKind::Information, QStringLiteral("Informationen zum Projekt \"") + projectNo_ +
                                         QStringLiteral("\"\r\n\r\n") + notes.trimmed());
  }

  const int kind = int(controll::NumberOf(fkt, "MASSENART"));
  // Only kinds 0 and 3 are loaded. For the others the record has already been locked and the
  // toolbar switched, so the end of the method undoes both.
  if (kind == 0 || kind == 3) {
    LadeProjekt();
    HeaderClick(1);
    return;
  }
  if (kind == 1)
    Inform(MessageKind::Warning,
           QStringLiteral("Massenberechnung nicht mit diesem Programm erstellt! a5"));
  else if (kind == 2)
    Inform(MessageKind::Warning,
           QStringLiteral("Massenberechnung nicht mit diesem Programm erstellt! m5"));
  Release();
  Zuruecksetzen();
}

// Gives up the lock and the project registration only; rows, tree and panel stay until
// Zuruecksetzen clears them.
void TAufmass::Release() {
  fkt_->Unlock();
  projectOpen_ = false;
  projects::OpenProjectValues().MeasureProjectNo.clear();
}

void TAufmass::LadeProjekt() {
  QProgressBar* progress = masEdit_->ProgressBar();
  progress->setValue(0);
  progress->show();
  const auto erstePos = uint32_t(controll::NumberOf(*fkt_, "ERSTEPOS"));
  table_->Load(erstePos);
  // Tree and grid model are both built from the rows that Load has just put in the table, so
  // neither may come earlier.
  BaueBaum();
  gridModel_->Reload();
  lastTableRow_ = 0;
  if (table_->RowCount() > 0) {
    // Setting the first cell must not run TableCellChanged, which would write rows and fill the
    // panel during loading. As lastTableRow_ stays 0, the first row handled later counts as new.
    const QSignalBlocker block(grid_->selectionModel());
    grid_->setCurrentIndex(gridModel_->index(0, 1));
  }
  progress->setValue(0);
  progress->hide();
}

void TAufmass::BaueBaum() {
  // Clearing and filling the model moves the current index; without the blocker each move would
  // reach TreeChange.
  const QSignalBlocker block(tree_->selectionModel());
  tree_->setUpdatesEnabled(false);
  treeModel_->clear();
  nodes_.clear();
  QStyle* style = this->style();
  const QIcon open = style->standardIcon(QStyle::SP_DirOpenIcon);
  auto icon = [&open](const QIcon& normal) {
    QIcon i;
    for (const QSize& size : {QSize(16, 16)}) {
      i.addPixmap(normal.pixmap(size), QIcon::Normal);
      i.addPixmap(open.pixmap(size), QIcon::Selected);
    }
    return i;
  };
  const QIcon project = icon(style->standardIcon(QStyle::SP_DriveHDIcon));
  const QIcon lotIcon = icon(style->standardIcon(QStyle::SP_DirClosedIcon));
  const QIcon titleIcon = icon(style->standardIcon(QStyle::SP_DirIcon));
  const QIcon positionIcon = icon(style->standardIcon(QStyle::SP_FileIcon));
  auto node = [this](const QString& text, int row, int32_t selbst, const QIcon& image) {
    auto* item = new QStandardItem(image, text);
    item->setEditable(false);
    item->setData(row, kRowRole);
    item->setData(selbst, kSelbstRole);
    // The place in nodes_ equals the table row, with the project node at 0. SelectNode depends on
    // this, so the loop below has to create exactly one node per row, in row order.
    nodes_.push_back(item);
    return item;
  };
  QStandardItem* root = node(projectNo_ + u' ' + Trimmed(*fkt_, "BEZEICHN"), 0, 0, project);
  treeModel_->appendRow(root);
  QStandardItem* lot = nullptr;
  QStandardItem* title = nullptr;
  bool underTitle = false;  // the last lot or title met was a title
  for (int r = 1; r <= table_->RowCount(); ++r) {
    const calc::AufmassZeile& row = table_->Row(r);
    switch (row.Kind) {
      case 'L':
        lot = node((row.Number + u' ' + row.Bez1).left(43), r, row.Selbst, lotIcon);
        root->appendRow(lot);
        // A new lot ends the title before it, so positions that follow directly hang under the
        // lot.
        title = nullptr;
        underTitle = false;
        break;
      case 'T':
        // A title belongs to the lot opened last; the nodes still come in row order.
        title = node((row.Number + u' ' + row.Bez1).left(51), r, row.Selbst, titleIcon);
        (lot ? lot : root)->appendRow(title);
        underTitle = true;
        break;
      default: {
        // The parent is the heading met last. For the rows lot, position, title, position the
        // first position goes under the lot and the second under the title; without a heading a
        // position goes under the project.
        QStandardItem* parent = underTitle ? title : lot ? lot : root;
        const QString text = (row.Number + u' ' + row.Bez1 + u' ' + row.Bez2).left(92);
        parent->appendRow(node(text.trimmed(), r, row.Selbst, positionIcon));
        break;
      }
    }
  }
  tree_->expandAll();
  tree_->scrollTo(root->index());
  tree_->setUpdatesEnabled(true);
}

void TAufmass::Zuruecksetzen() {
  {
    // With both selections silent, emptying the models cannot call handlers that would still look
    // for rows in the table.
    const QSignalBlocker tree(tree_->selectionModel());
    const QSignalBlocker grid(grid_->selectionModel());
    tree_->collapseAll();
    treeModel_->clear();
    nodes_.clear();
    table_->Clear();
    gridModel_->Reload();
  }
  toolbar_->setFocus();
  changeToolbar(1);
  // Cleared before AnzKunde, which then blanks the head fields.
  projectNo_.clear();
  projectPos_ = 0;
  AnzKunde();
  // The project view is left out, because when changes are discarded Release comes after this
  // method and unlocks through it.
  for (TVAccess* view : {los_.get(), titel_.get(), pos_.get()}) view->Clear();
  ClearPanel(true);
  selKind_ = 0;
  selLosNr_.clear();
  selTitelNr_.clear();
  selPosNr_.clear();
  lastTableRow_ = enteredRow_ = 0;
  linesStored_ = false;
}

// ---- The two pages

void TAufmass::ShowPage(int page) {
  if (pages_->currentIndex() != page) {
    pages_->setCurrentIndex(page);  // comes back here through the tab's signal
    // The second call finds the page already current and does the work, so it is done once.
    return;
  }
  berPanel_->show();
  if (page == 0) {
    tree_->setFocus();
    // The row is matched through its record position, not its text; row 0, the project node, is
    // passed over.
    const int row = ActiveTableRow();
    if (table_->IsRow(row)) {
      for (QStandardItem* n : nodes_)
        if (n->data(kRowRole).toInt() > 0 &&
            n->data(kSelbstRole).toInt() == table_->Row(row).Selbst) {
          SelectNode(n->data(kRowRole).toInt());
          break;
        }
    }
  } else {
    grid_->viewport()->update();
    // The grid follows the tree only when the tree was the page shown before. Column 0 is avoided,
    // so the cell made current is in column 1 or beyond.
    if (treeShownLast_ && table_->RowCount() > 0) {
      const int row = ZeileVonKnoten();
      const QModelIndex at =
          gridModel_->index(row - 1, std::max(1, grid_->currentIndex().column()));
      grid_->scrollTo(at, QAbstractItemView::PositionAtTop);
      grid_->setCurrentIndex(at);
    }
  }
  treeShownLast_ = page == 0;
}

int TAufmass::ZeileVonKnoten() const {
  const QModelIndex current = tree_->currentIndex();
  // Falls back to row 1 for no node, the project node or a record that is not in the table;
  // ShowPage asks only when there are rows.
  if (!current.isValid() || current.data(kRowRole).toInt() == 0) return 1;
  const int row = table_->RowOf(current.data(kSelbstRole).toInt());
  return row > 0 ? row : 1;
}

void TAufmass::SelectNode(int row) {
  // An empty tree or a row without a node leaves the selection as it was.
  if (row < 0 || row >= int(nodes_.size())) return;
  tree_->setCurrentIndex(nodes_[size_t(row)]->index());
}

void TAufmass::SetActiveCell(int row, int column) {
  grid_->setCurrentIndex(gridModel_->index(row - 1, column));
}

int TAufmass::ActiveTableRow() const {
  const QModelIndex current = grid_->currentIndex();
  return current.isValid() ? current.row() + 1 : 0;
}

void TAufmass::TreeChange(const QModelIndex& index) {
  tree_->setFocus();
  // What the panel holds reaches its row before another is shown.
  if (masEdit_->Modified()) WKMasEdit1Exit();
  // If the lines are still marked modified after the exit, storing them failed. The panel then
  // keeps them, and the new node's position is not loaded over them.
  if (masEdit_->Modified() || pages_->currentIndex() != 0 || !index.isValid()) return;
  selKind_ = 0;
  selLosNr_.clear();
  selTitelNr_.clear();
  selPosNr_.clear();
  const int row = index.data(kRowRole).toInt();
  if (row == 0) {
    // The project node has no lines of its own, so the panel is emptied but its totals are left.
    ClearPanel(false);
    return;
  }
  HandToPanel(row, true);
}

void TAufmass::TableRowEntered(int row) {
  if (!table_->IsRow(row)) return;
  const calc::AufmassZeile& r = table_->Row(row);
  grid_->setToolTip(r.Bez1 + u' ' + r.Bez2);
}

void TAufmass::TableCellChanged(int row, int column) {
  Q_UNUSED(column);
  if (masEdit_->Modified()) WKMasEdit1Exit();
  // The current row is written at each cell change; when the row changes, the row left behind is
  // written too. NEWorUPDATE_Pos ignores a number that is no row, such as the starting value 0.
  NEWorUPDATE_Pos(row);
  if (row != lastTableRow_) {
    NEWorUPDATE_Pos(lastTableRow_);
    lastTableRow_ = row;
    selKind_ = 0;
    selLosNr_.clear();
    selTitelNr_.clear();
    selPosNr_.clear();
    if (table_->IsRow(row)) {
      const calc::AufmassZeile& r = table_->Row(row);
      if (r.IsPosition() && !r.Number.isEmpty())
        HandToPanel(row, true);
      else
        ClearPanel(!(r.Kind == 'L' || r.Kind == 'T'));
    } else {
      ClearPanel(true);
    }
  }
  grid_->viewport()->update();
}

void TAufmass::TableLeft() {
  if (projectOpen_) NEWorUPDATE_Pos(ActiveTableRow());
}

bool TAufmass::HandToPanel(int row, bool withTotals) {
  const calc::AufmassZeile& r = table_->Row(row);
  TVAccess& pos = *posPanel_;
  pos.SetPosition(uint32_t(r.Selbst));
  // The record is read by its stored position and could meanwhile belong elsewhere, so its project
  // number is compared before anything is shown from it.
  if (pos.GetDirect() != 0 || Trimmed(pos, "KOMMNR") != projectNo_) {
    ClearPanel(false);
    return false;
  }
  const QString kz = Trimmed(pos, "KZ");
  selKind_ = kz.isEmpty() ? 0 : kz.at(0).toLatin1();
  // The selection fields are filled before the kind is checked, so a lot or title is remembered
  // too, and WKMasEdit1Enter can tell that no position is selected.
  selLosNr_ = Trimmed(pos, "LOSNR");
  selTitelNr_ = Trimmed(pos, "TITELNR");
  selPosNr_ = Trimmed(pos, "POSNR");
  if (selKind_ != 'P') {
    // Lots and titles carry no measurement lines.
    ClearPanel(false);
    return false;
  }
  masEdit_->SetPosition(QString::fromStdString(pos.FieldText("EM")), currentIndex_);
  if (withTotals) {
    calc::MeasurementLines::TotalsArray& totals = masEdit_->Totals();
    // Index 0 is skipped; the quantities run from 1 to kQuantityIndexes on both sides.
    for (int k = 1; k <= calc::kQuantityIndexes; ++k) totals[size_t(k)] = r.Quantity(k);
  }
  masEdit_->LoadLines();
  loadedRow_ = row;
  // A snapshot belongs to the row it was taken from; once other lines are loaded it must not be
  // offered for restoring.
  snapshotRow_ = 0;
  return true;
}

void TAufmass::ClearPanel(bool zeroTotals) {
  masEdit_->Clear();
  if (zeroTotals) masEdit_->Totals().fill(0);
  loadedRow_ = 0;
  snapshotRow_ = 0;
}

void TAufmass::HeaderClick(int column) {
  if (column <= 0)
    markedColumn_ = 0;
  else
    markedColumn_ = column == markedColumn_ ? 0 : column;
  FaerbeSpalte();
}

void TAufmass::FaerbeSpalte() {
  gridModel_->SetColumns(markedColumn_, currentIndex_);
}

// ---- The panel

void TAufmass::WKMasEdit1Enter() {
  // Starts a new visit to the panel: nothing has been stored yet, and the row loaded now is the
  // one that WKMasEdit1Exit will write to.
  linesStored_ = false;
  enteredRow_ = loadedRow_;
  if (selKind_ != 'P' || selPosNr_.isEmpty()) {
    Inform(MessageKind::Information, QStringLiteral("Position auswählen!"));
    if (pages_->currentIndex() == 0)
      tree_->setFocus();
    else
      grid_->setFocus();
  }
  CheckKomm();
  // The text on entry is what TButtonNichtSpeichernClick can bring back, together with the row it
  // belongs to.
  snapshot_ = masEdit_->MemoMas()->toPlainText();
  snapshotRow_ = enteredRow_;
}

// Stores the panel's lines and carries their totals into the table row. Callers test Modified
// again afterwards: if it is still set, the lines were not stored and must not be replaced.
void TAufmass::WKMasEdit1Exit() {
  if (!masEdit_->Modified()) return;
  const int row = enteredRow_ != 0 ? enteredRow_ : loadedRow_;
  // Lines are stored only to the row they were loaded from; if the two rows differ, the panel
  // shows another position and nothing is written.
  if (!table_->IsRow(row) || row != loadedRow_ || !table_->Row(row).IsPosition()) return;
  // Set before the store is tried, so that the row stays marked as pending if the panel refuses.
  table_->Row(row).LinesFlag = true;
  // A refused store is shown by the panel; the lines stay changed and are not lost.
  if (!masEdit_->Recalculate()) return;
  masEdit_->SetModified(false);
  linesStored_ = true;
  // The totals must be in the row before the write below, which would otherwise save the old
  // quantities.
  table_->TakeTotals(row, masEdit_->Totals(), services_.Firm.MasOverwrite, currentIndex_);
  NEWorUPDATE_Pos(row);
}

bool TAufmass::NEWorUPDATE_Pos(int row) {
  if (!table_->IsRow(row)) return true;
  // An open cell editor is closed first, so that the value being typed is in the row when it is
  // written.
  if (pages_->currentIndex() == 1) CloseTableEditor();
  const int16_t status = table_->WriteBack(row, linesStored_, Level());
  // The whole row is repainted even if the write failed. Model rows start at 0, hence row - 1.
  emit gridModel_->dataChanged(gridModel_->index(row - 1, 0),
                               gridModel_->index(row - 1, gridModel_->columnCount() - 1));
  if (status != 0) {
    Inform(MessageKind::Error, SaveFailed(status));
    return false;
  }
  return true;
}

void TAufmass::CloseTableEditor() {
  grid_->EndEdit();
}

bool TAufmass::CommitPending() {
  if (masEdit_->Modified()) WKMasEdit1Exit();
  // Lines that could not be stored stop the commit before any table row is written here.
  if (masEdit_->Modified()) return false;
  CloseTableEditor();
  int16_t failed = 0;
  for (int r = 1; r <= table_->RowCount(); ++r) {
    const calc::AufmassZeile& row = table_->Row(r);
    if (!row.LinesFlag && !row.TableFlag) continue;
    const int16_t status = table_->WriteBack(r, false, Level());
    // The loop goes on after a failure so that the other rows are still saved; the first bad
    // status is the one reported.
    if (status != 0 && failed == 0) failed = status;
  }
  if (failed != 0) {
    Inform(MessageKind::Error, SaveFailed(failed));
    return false;
  }
  return true;
}

// ---- The toolbar

void TAufmass::TButtonSpeichernClick() {
  // Moving the focus first lets the panel's exit handler run before the pending rows are
  // collected.
  toolbar_->setFocus();
  if (!projectOpen_) return;
  // Rows that could not be written keep the project open, so that nothing typed is lost.
  if (!CommitPending()) return;
  Release();
  Zuruecksetzen();
}

void TAufmass::TButtonNichtSpeichernClick() {
  toolbar_->setFocus();
  if (!projectOpen_) return;
  QPlainTextEdit* memo = masEdit_->MemoMas();
  // Only the lines of the position entered last can be put back.
  if (snapshotRow_ != 0 && snapshotRow_ == loadedRow_ && memo->toPlainText() != snapshot_) {
    const MessageAnswer answer = CurrentMessageService().Ask(
        MessageKind::Question, kCaption,
        QStringLiteral("Die Berechnung wurde geändert!\rWollen Sie die Änderung verwerfen?"),
        MessageButtons::YesNo, MessageAnswer::No);
    if (answer == MessageAnswer::Yes) {
      // Signals are held back so that setting the old text is not taken for typing; the modified
      // mark is then set by hand below.
      const QSignalBlocker blockMemo(memo);
      const QSignalBlocker blockDocument(memo->document());
      memo->setPlainText(snapshot_);
    }
    // The focus change above may already have stored the edited lines, so the text now in the
    // memo, restored or kept, is stored again. The exit handler needs the entered row and the
    // modified mark for that.
    enteredRow_ = snapshotRow_;
    masEdit_->SetModified(true);
    WKMasEdit1Exit();
    QApplication::processEvents();
  } else if (masEdit_->Modified()) {
    WKMasEdit1Exit();
  }
  if (pages_->currentIndex() == 1) TableLeft();
  Zuruecksetzen();
  Release();
}

void TAufmass::TButtonAusgabeClick() {
  // The print service is given only the project's record position, so lines still held in the
  // panel are stored first.
  if (masEdit_->Modified()) WKMasEdit1Exit();
  if (services_.PrintMeasurement && projectPos_ != 0)
    services_.PrintMeasurement(this, projectPos_, 0);
}

void TAufmass::TButtonInfoClick() {
  if (!services_.ShowProjectInfo || projectPos_ == 0) return;
  services_.ShowProjectInfo(this, projectPos_);
  AnzKunde();
}

void TAufmass::TButtonZoomClick() {
  // isHidden tells whether the panel itself was switched off, whereas isVisible would also be
  // false while a parent is not shown.
  berPanel_->setVisible(berPanel_->isHidden());
}

void TAufmass::TButtonBeendenClick() {
  toolbar_->setFocus();
  // Goes through closeEvent, which can keep the window open when rows cannot be written.
  close();
}
