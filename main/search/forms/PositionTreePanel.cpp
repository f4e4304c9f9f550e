#include "search/forms/PositionTreePanel.h"

#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include "Controll.h"
#include "MessageService.h"
#include "ThreadComp.h"
#include "projects/core/EditorState.h"
#include "search/core/CopyOptions.h"

// Lets the worker hand node batches to the panel for as long as the panel lives.
struct TPositionTreeMailbox {
  std::mutex mutex;
  TPositionTreePanel* panel = nullptr;
  std::deque<std::vector<TTreeBuildNode>> batches;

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

QModelIndex TPositionTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const int p = parent.isValid() ? int(parent.internalId()) : tree_.Count();
  if (column != 0 || p < 0 || size_t(p) >= children_.size() || row < 0 ||
      size_t(row) >= children_[size_t(p)].size())
    return {};
  return createIndex(row, 0, quintptr(children_[size_t(p)][size_t(row)]));
}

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

void TPositionTreeModel::Appended(int) {
  Reset();
}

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

void TPositionTreeModel::MarksChanged() {
  for (int i = 0; i < tree_.Count(); ++i)
    emit dataChanged(IndexOf(i), IndexOf(i), {Qt::FontRole, Qt::CheckStateRole});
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
      worker_(new TThreadComp(this)),
      mailbox_(std::make_shared<TPositionTreeMailbox>()) {
  mailbox_->panel = this;
  view_->setObjectName(QStringLiteral("TreeView"));
  view_->setHeaderHidden(true);
  view_->setModel(model_);
  waiting_->hide();
  hint_->setObjectName(QStringLiteral("MarkHint"));
  memo1_->setObjectName(QStringLiteral("Memo1"));
  memo1_->setReadOnly(true);
  auto* parts = new QGroupBox(QStringLiteral("Stückliste"), this);
  (new QVBoxLayout(parts))->addWidget(memo1_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(waiting_);
  layout->addWidget(view_, 1);
  layout->addWidget(hint_);
  layout->addWidget(parts);
  worker_->SetFreeOnTerminate(true);
  worker_->OnTerminating = [this](TThreadComp*) { BuildEnd(); };
}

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
  QApplication::setOverrideCursor(Qt::WaitCursor);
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
  if (tree_.Count() > 0) view_->expand(model_->IndexOf(0));
  emit BuildEnded();
}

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
  const TMarkOutcome outcome = tree_.Click(model_->NodeOf(view_->currentIndex()));
  if (outcome == TMarkOutcome::LotRefused)
    CurrentMessageService().Show(MessageKind::Information, QString(),
                                 QString::fromUtf8(TPositionTree::kSecondLotRefused));
  if (outcome != TMarkOutcome::Ignored) {
    model_->MarksChanged();
    emit SelectionChanged();
  }
  return outcome;
}

void TPositionTreePanel::SetPartsListViews(TVAccess* positions, TVAccess* pma) {
  partsPositions_ = positions;
  pma_ = pma;
}

void TPositionTreePanel::ShowPartsList(uint32_t selbst) {
  memo1_->clear();
  if (!partsPositions_ || !pma_) return;
  memo1_->setPlainText(ReadPartsList(*partsPositions_, *pma_, selbst).join(u'\n'));
}

void TPositionTreePanel::HandOver(const QString& kommNr, const QString& iniFile) {
  controll_.CopyList = tree_.Auswahl();
  SaveCopyOptions(iniFile, CurrentCopyOptions());
  projects::Editor().LetzteQuellKommNr = kommNr.trimmed();
}
