/*
 * Shows a project's nodes as a tree, lets the user mark them and passes the selection on through
 * controll_.CopyList. StartBuild empties the tree and starts the worker, whose batches travel
 * through a locked mailbox to ServeBatches; BuildEnd takes the remainder and makes the view usable
 * again. The model reads tree_ directly and keeps just lookup tables beside it, so a change of
 * nodes must be followed by Reset or Appended, and a change of marks by MarksChanged. While busy_
 * is set, the panel does not act on clicks and keys. The copy options panel works separately, on
 * the current copy options.
 */
#include "search/forms/PositionTreePanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "Controll.h"
#include "MessageService.h"
#include "ThreadComp.h"
#include "projectdata/core/EditorState.h"
#include "search/core/CopyOptions.h"

// Lets the worker hand node batches to the panel for as long as the panel lives.
struct TPositionTreeMailbox {
  std::mutex mutex;
  // Read and cleared under the mutex. Null once the panel is gone; batches posted after that are
  // dropped.
  TPositionTreePanel* panel = nullptr;
  std::deque<std::vector<TTreeBuildNode>> batches;

  // Only a batch that finds the queue empty requests a ServeBatches call, since one call drains
  // everything: three batches posted before it runs cost one call. The request is made under the
  // lock so that the panel cannot be destroyed between the test and the call.
  void Post(std::vector<TTreeBuildNode>&& batch) {
    std::lock_guard lock(mutex);
    if (!panel) return;
    batches.push_back(std::move(batch));
    if (batches.size() == 1) QMetaObject::invokeMethod(panel, "ServeBatches", Qt::QueuedConnection);
  }
};

// ---- Model ------------------------------------------------------------------------------------

TPositionTreeModel::TPositionTreeModel(TPositionTree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree) {}

// An index carries its node number as internal id. The invalid parent stands for the number
// Count(), whose list holds the nodes without a parent: with 5 nodes that is children_[5]. After
// nodes are added and until Reset runs, this number lies past the end, so the top level reads as
// empty.
QModelIndex TPositionTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const int p = parent.isValid() ? int(parent.internalId()) : tree_.Count();
  if (column != 0 || p < 0 || size_t(p) >= children_.size() || row < 0 ||
      size_t(row) >= children_[size_t(p)].size())
    return {};
  return createIndex(row, 0, quintptr(children_[size_t(p)][size_t(row)]));
}

// row_ gives the parent's own place among its siblings, which Qt needs to treat this index as
// equal to the one index() returns.
QModelIndex TPositionTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  const int p = tree_.Node(int(child.internalId())).Parent;
  return p < 0 ? QModelIndex() : createIndex(row_[size_t(p)], 0, quintptr(p));
}

int TPositionTreeModel::rowCount(const QModelIndex& parent) const {
  const size_t p = parent.isValid() ? size_t(parent.internalId()) : size_t(tree_.Count());
  return p < children_.size() ? int(children_[p].size()) : 0;
}

int TPositionTreeModel::columnCount(const QModelIndex&) const {
  return 1;
}

QVariant TPositionTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const TTreeNode& node = tree_.Node(int(index.internalId()));
  if (role == Qt::DisplayRole) return node.Text;
  if (role == Qt::FontRole && node.Marked) {
    QFont font;
    font.setBold(true);
    return font;
  }
  // The box merely displays the mark. flags() and setData() are not overridden, so Qt does not
  // toggle it; marks change in the tree, followed by MarksChanged.
  if (role == Qt::CheckStateRole && node.Kind != TTreeNodeKind::Root)
    return node.Marked ? Qt::Checked : Qt::Unchecked;
  return {};
}

int TPositionTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? int(index.internalId()) : -1;
}

QModelIndex TPositionTreeModel::IndexOf(int node) const {
  if (node < 0 || node >= tree_.Count()) return {};
  return createIndex(row_[size_t(node)], 0, quintptr(node));
}

// Rebuilds everything, whatever the starting node. A model reset also makes the view forget its
// current index and its expanded nodes.
void TPositionTreeModel::Appended(int) {
  Reset();
}

// One pass in node order fills both tables. Parents -1, 0, 0, 1 give children_[4] = {0},
// children_[0] = {1, 2}, children_[1] = {3} and row_ = {0, 0, 1, 0}.
void TPositionTreeModel::Reset() {
  beginResetModel();
  const size_t n = size_t(tree_.Count());
  children_.assign(n + 1, {});
  row_.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const int p = tree_.Node(int(i)).Parent;
    std::vector<int>& list = children_[p < 0 ? n : size_t(p)];
    row_[i] = int(list.size());
    list.push_back(int(i));
  }
  endResetModel();
}

// A dataChanged range must lie under one parent, so each node is reported as a range of its own.
void TPositionTreeModel::MarksChanged() {
  for (int i = 0; i < tree_.Count(); ++i)
    emit dataChanged(IndexOf(i), IndexOf(i), {Qt::FontRole, Qt::CheckStateRole});
}

// ---- Copy options ----------------------------------------------------------------------------

TCopyOptionsPanel::TCopyOptionsPanel(QWidget* parent)
    : QWidget(parent),
      cbxMitAufmass(new QCheckBox(QStringLiteral("Aufmaßdaten übernehmen"), this)),
      cbxMitStundenlohn(
          new QCheckBox(QStringLiteral("Stundenlohn des Zielprojektes verwenden"), this)),
      cbxNewFestpreis(new QCheckBox(QStringLiteral("Neuen Festpreis übernehmen"), this)) {
  cbxMitAufmass->setObjectName(QStringLiteral("cbxMitAufmass"));
  cbxMitStundenlohn->setObjectName(QStringLiteral("cbxMitStundenlohn"));
  cbxNewFestpreis->setObjectName(QStringLiteral("cbxNewFestpreis"));
  auto* group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("RG_KopiePosFakt"));
  auto* groupLayout = new QVBoxLayout(group);
  const QString captions[3] = {QStringLiteral("Faktoren des Zielprojektes verwenden"),
                               QStringLiteral("Faktoren des Quellprojektes verwenden"),
                               QStringLiteral("Einzelpreis übernehmen / Faktoren zurückrechnen ")};
  for (int i = 0; i < 3; ++i) {
    RG_KopiePosFakt[i] = new QRadioButton(captions[i], group);
    groupLayout->addWidget(RG_KopiePosFakt[i]);
    // Changing the choice toggles two buttons, one off and one on. Reacting to the one switched on
    // stores the options once, when the new choice is already set.
    connect(RG_KopiePosFakt[i], &QRadioButton::toggled, this, [this](bool on) {
      if (on) Take();
    });
  }
  // The boxes beside the factor choice, so that the tree keeps the height.
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(cbxMitAufmass, 0, 0);
  layout->addWidget(cbxMitStundenlohn, 1, 0);
  layout->addWidget(cbxNewFestpreis, 2, 0);
  layout->addWidget(group, 0, 1, 4, 1);
  layout->setRowStretch(3, 1);
  layout->setColumnStretch(1, 1);
  for (QCheckBox* box : {cbxMitAufmass, cbxMitStundenlohn, cbxNewFestpreis})
    connect(box, &QCheckBox::toggled, this, [this] { Take(); });
  ShowCurrent();
}

void TCopyOptionsPanel::Load(const QString& iniFile) {
  TCopyOptions options = CurrentCopyOptions();
  if (LoadCopyOptions(iniFile, options)) SetCurrentCopyOptions(options);
  ShowCurrent();
}

// setChecked() fires the toggled signals connected to Take. showing_ holds Take back, which would
// otherwise store a mix of new and old control states.
void TCopyOptionsPanel::ShowCurrent() {
  const TCopyOptions options = CurrentCopyOptions();
  showing_ = true;
  cbxMitAufmass->setChecked(options.KopieMitAufmass);
  cbxMitStundenlohn->setChecked(options.StdLohnAusZielProjekt);
  // A value outside 0 to 2 is shown as the first choice, for example 3 as button 0. The stored
  // value stays as it is until the user changes a control.
  RG_KopiePosFakt[options.KopiePosFakt >= 0 && options.KopiePosFakt < 3 ? options.KopiePosFakt : 0]
      ->setChecked(true);
  cbxNewFestpreis->setChecked(options.KopieNewFestpreis);
  showing_ = false;
}

// Starts from a default TCopyOptions, not from the current one, so an option not read from a
// control here would fall back to its default.
void TCopyOptionsPanel::Take() {
  if (showing_) return;
  TCopyOptions options;
  options.KopieMitAufmass = cbxMitAufmass->isChecked();
  options.StdLohnAusZielProjekt = cbxMitStundenlohn->isChecked();
  for (int i = 0; i < 3; ++i)
    if (RG_KopiePosFakt[i]->isChecked()) options.KopiePosFakt = i;
  options.KopieNewFestpreis = cbxNewFestpreis->isChecked();
  SetCurrentCopyOptions(options);
}

// ---- Panel ------------------------------------------------------------------------------------

TPositionTreePanel::TPositionTreePanel(TForm_Controll& controll, QWidget* parent)
    : QWidget(parent),
      controll_(controll),
      model_(new TPositionTreeModel(tree_, this)),
      view_(new QTreeView(this)),
      waiting_(new QLabel(QString::fromUtf8(kWaiting), this)),
      hint_(new QLabel(this)),
      memo1_(new QPlainTextEdit(this)),
      parts_(new QGroupBox(QStringLiteral("Stückliste"), this)),
      menu_(new QMenu(this)),
      worker_(new TThreadComp(CurrentMessageService(), this)),
      mailbox_(std::make_shared<TPositionTreeMailbox>()) {
  mailbox_->panel = this;
  view_->setObjectName(QStringLiteral("TreeView"));
  view_->setHeaderHidden(true);
  view_->setModel(model_);
  waiting_->hide();
  hint_->setObjectName(QStringLiteral("MarkHint"));
  memo1_->setObjectName(QStringLiteral("Memo1"));
  memo1_->setReadOnly(true);
  memo1_->setMaximumHeight(memo1_->fontMetrics().lineSpacing() * 6);
  parts_->setObjectName(QStringLiteral("PartsListBox"));
  (new QVBoxLayout(parts_))->addWidget(memo1_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(waiting_);
  layout->addWidget(view_, 1);
  layout->addWidget(hint_);
  layout->addWidget(parts_);
  worker_->SetFreeOnTerminate(true);
  worker_->OnTerminating = [this](TThreadComp*) { BuildEnd(); };

  entries_[meOpen] =
      menu_->addAction(QStringLiteral("Baumansicht öffnen"), view_, &QTreeView::expandAll);
  entries_[meClose] =
      menu_->addAction(QStringLiteral("Baumansicht schließen"), view_, &QTreeView::collapseAll);
  entries_[mePartsList] = menu_->addAction(QStringLiteral("Stückliste + Kalk übernehmen"), this,
                                           [this] { TakePartsList(false); });
  entries_[mePartsListWage] =
      menu_->addAction(QStringLiteral("Stückliste + Kalk + neuen Std.-Lohn übernehmen"), this,
                       [this] { TakePartsList(true); });
  separator_ = menu_->addSeparator();
  entries_[meAll] = menu_->addAction(QStringLiteral("Alle auswählen"), this,
                                     [this] { Walk(&TPositionTree::SelectAll); });
  entries_[meNone] = menu_->addAction(QStringLiteral("Alle abwählen"), this,
                                      [this] { Walk(&TPositionTree::SelectNone); });
  entries_[meInvert] = menu_->addAction(QStringLiteral("Auswahl umkehren"), this,
                                        [this] { Walk(&TPositionTree::InvertSelection); });
  // The custom menu signal comes only under CustomContextMenu, which BuildEnd sets, so there is no
  // menu before a tree has been built.
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { ContextMenu()->popup(view_->viewport()->mapToGlobal(pos)); });
  // Both are needed: a scroll area receives mouse presses on its viewport, but key presses on the
  // view itself.
  view_->installEventFilter(this);
  view_->viewport()->installEventFilter(this);
  ShowNodeHint(-1);
}

QMenu* TPositionTreePanel::ContextMenu() {
  const bool copy = tree_.Modes().Kopiermodus;
  entries_[mePartsList]->setVisible(copy);
  separator_->setVisible(!copy);
  entries_[meAll]->setVisible(!copy);
  entries_[meNone]->setVisible(!copy);
  entries_[meInvert]->setVisible(false);
  return menu_;
}

// Works on the current node, which a right click has already set in eventFilter. The source
// project and the list are stored before CloseRequested, so a receiver finds them complete.
void TPositionTreePanel::TakePartsList(bool newWage) {
  const int node = model_->NodeOf(view_->currentIndex());
  // The tree decides which nodes take the entry (positions and subtotals).
  if (node < 0 || !tree_.AddPartsListEntry(node, newWage)) return;
  projects::Editor().LetzteQuellKommNr = kommNr_.trimmed();
  controll_.CopyList = tree_.Auswahl();
  emit CloseRequested();
}

// Shared by the selection entries of the menu; walk is the TPositionTree method to run. With no
// node at the top of the view, it starts from node 0.
void TPositionTreePanel::Walk(void (TPositionTree::*walk)(int)) {
  // From the first child of the topmost node in sight.
  const int top = model_->NodeOf(view_->indexAt(QPoint(1, 1)));
  (tree_.*walk)(top < 0 ? 0 : top);
  model_->MarksChanged();
  emit SelectionChanged();
}

void TPositionTreePanel::ShowNodeHint(int node) {
  view_->setToolTip(
      node < 0
          ? QStringLiteral("|Lose, Titel oder Positionen kennzeichnen = Shift + Klick oder Enter")
          : QString(tree_.Node(node).Text).replace(u'|', u' '));
}

bool TPositionTreePanel::eventFilter(QObject* watched, QEvent* event) {
  if (busy_) return QWidget::eventFilter(watched, event);
  if (watched == view_->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    memo1_->clear();
    const QModelIndex index = view_->indexAt(mouse->position().toPoint());
    const int node = model_->NodeOf(index);
    // MarkCurrent and the menu entry for the parts list go by the current index, so it has to move
    // to the clicked node first, for the right button too.
    if (node >= 0) view_->setCurrentIndex(index);
    ShowNodeHint(node);
    if (node >= 0 && mouse->button() == Qt::LeftButton) {
      // Returning true keeps the press from the view, which would otherwise apply its own Shift
      // handling. A plain click goes on to the view after the parts list is shown.
      if (mouse->modifiers() & Qt::ShiftModifier) {
        MarkCurrent();
        return true;
      }
      if (tree_.Node(node).Kind == TTreeNodeKind::Position) ShowPartsList(tree_.Node(node).Selbst);
    }
  } else if (watched == view_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      MarkCurrent();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The worker's job holds its own reference to the mailbox, so that object can outlive the panel.
// Clearing panel under the lock stops further posts, and clearing OnTerminating keeps BuildEnd
// from being called on a destroyed panel.
TPositionTreePanel::~TPositionTreePanel() {
  {
    std::lock_guard lock(mailbox_->mutex);
    mailbox_->panel = nullptr;
  }
  worker_->OnTerminating = nullptr;
}

void TPositionTreePanel::StartBuild(const TTreeBuildJob& job) {
  tree_.Clear();
  model_->Reset();
  memo1_->clear();
  waiting_->show();
  view_->hide();
  hint_->hide();
  busy_ = true;
  kommNr_ = job.Project.Key;
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  // Pushes one override cursor, which BuildEnd pops; the two calls must stay paired.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // job and the mailbox pointer are captured by value, so the job does not touch the panel's
  // members from the worker. The Terminated hook is how the build learns of a cancel.
  worker_->OnExecute = [job, mailbox = mailbox_](TThreadComp* sender) {
    TTreeBuildHooks hooks;
    hooks.Terminated = [sender] { return sender->Terminated(); };
    hooks.Batch = [&mailbox](std::vector<TTreeBuildNode>&& batch) {
      mailbox->Post(std::move(batch));
    };
    RunTreeBuild(job, hooks);
  };
  worker_->SetState(TThreadState::tsRun);
}

// The lock covers just the removal of a batch, so the worker can keep posting while nodes are
// added. Batches are taken in posting order because nodes name their parents by number. The model
// is rebuilt once at the end, and not at all when the queue was empty: a late queued call after
// BuildEnd thus leaves the expanded nodes alone.
void TPositionTreePanel::ServeBatches() {
  const int from = tree_.Count();
  for (;;) {
    std::vector<TTreeBuildNode> batch;
    {
      std::lock_guard lock(mailbox_->mutex);
      if (mailbox_->batches.empty()) break;
      batch = std::move(mailbox_->batches.front());
      mailbox_->batches.pop_front();
    }
    for (const TTreeBuildNode& n : batch)
      tree_.AddNode(n.Kind, n.Parent, n.Selbst, n.Text, n.Supplement);
  }
  if (tree_.Count() != from) model_->Appended(from);
}

void TPositionTreePanel::BuildEnd() {
  // The worker's last batch was posted before its job returned.
  ServeBatches();
  busy_ = false;
  waiting_->hide();
  view_->show();
  hint_->setText(tree_.Modes().StkKopie
                     ? QStringLiteral("Shift+Links oder Enter = Stücklistenübernahme")
                     : QStringLiteral("Shift+Links oder Enter = Einträge markieren."));
  hint_->show();
  QApplication::restoreOverrideCursor();
  // Has to come after the last ServeBatches, whose model reset would collapse the tree again.
  if (tree_.Count() > 0) view_->expand(model_->IndexOf(0));
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  emit BuildEnded();
}

// The worker rests while the question is open. Yes also returns false, because the build still has
// to wind down: busy_ falls in BuildEnd, and a close request made after BuildEnded succeeds.
bool TPositionTreePanel::CloseRequest() {
  if (!busy_) return true;
  worker_->SetState(TThreadState::tsSuspend);
  const MessageAnswer answer = CurrentMessageService().Ask(
      MessageKind::Warning, QString(), QString::fromUtf8(kCancelQuestion), MessageButtons::YesNo,
      MessageAnswer::No);
  if (answer == MessageAnswer::Yes) {
    worker_->SetState(TThreadState::tsTerminate);
  } else {
    worker_->SetState(TThreadState::tsRun);
  }
  return false;
}

TMarkOutcome TPositionTreePanel::MarkCurrent() {
  // Without a current node, -1 goes to Click. Any outcome but Ignored refreshes the marks, a
  // refused lot included, and CopyRequested comes last so that its receiver sees the updated
  // selection.
  const TMarkOutcome outcome = tree_.Click(model_->NodeOf(view_->currentIndex()));
  if (outcome == TMarkOutcome::LotRefused)
    CurrentMessageService().Show(MessageKind::Information, QString(),
                                 QString::fromUtf8(TPositionTree::kSecondLotRefused));
  if (outcome != TMarkOutcome::Ignored) {
    model_->MarksChanged();
    emit SelectionChanged();
  }
  if (outcome == TMarkOutcome::CopyNow) emit CopyRequested();
  return outcome;
}

// The panel keeps both pointers without owning them, so the views must stay valid while positions
// can be clicked. Passing null for either switches the parts list off.
void TPositionTreePanel::SetPartsListViews(TVAccess* positions, TVAccess* pma) {
  partsPositions_ = positions;
  pma_ = pma;
}

void TPositionTreePanel::ShowPartsList(uint32_t selbst) {
  // Cleared before the test, so no earlier position's list remains when a view is not set.
  memo1_->clear();
  if (!partsPositions_ || !pma_) return;
  memo1_->setPlainText(ReadPartsList(*partsPositions_, *pma_, selbst).join(u'\n'));
}

// Takes the project number from the caller, whereas TakePartsList uses the one kept by StartBuild.
void TPositionTreePanel::HandOver(const QString& kommNr, const QString& iniFile) {
  controll_.CopyList = tree_.Auswahl();
  SaveCopyOptions(iniFile, CurrentCopyOptions());
  projects::Editor().LetzteQuellKommNr = kommNr.trimmed();
}
