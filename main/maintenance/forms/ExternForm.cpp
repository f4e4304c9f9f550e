#include "maintenance/forms/ExternForm.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QStorageInfo>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

QString DesktopDefaultProgram(const QString& mimeType) {
  QProcess process;
  process.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), mimeType});
  if (!process.waitForFinished(3000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TExternForm::TExternForm(TExternFormServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("ExternForm"));
  setWindowTitle(QStringLiteral("Externe Programme / Daten"));
  if (!services_.DefaultProgram) services_.DefaultProgram = DesktopDefaultProgram;
  if (!services_.OpenFile)
    services_.OpenFile = [](const QString& path) {
      return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };

  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  run_ = new QPushButton(QStringLiteral("&Ausführen"), this);
  run_->setObjectName(QStringLiteral("SBRun"));
  run_->hide();
  auto* finish = new QPushButton(QStringLiteral("&Beenden"), this);
  finish->setObjectName(QStringLiteral("SBBeenden"));
  bar->addWidget(run_);
  bar->addStretch(1);
  bar->addWidget(finish);
  layout->addLayout(bar);

  drives_ = new QComboBox(this);
  drives_->setObjectName(QStringLiteral("DriveComboBox1"));
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady()) drives_->addItem(volume.rootPath());
  layout->addWidget(drives_);

  auto* splitter = new QSplitter(this);
  splitter->setObjectName(QStringLiteral("OvcSplitter1"));
  folderModel_ = new QFileSystemModel(this);
  folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  folderModel_->setRootPath(QStringLiteral("/"));
  folders_ = new QTreeView(splitter);
  folders_->setObjectName(QStringLiteral("DirectoryListBox1"));
  folders_->setModel(folderModel_);
  for (int c = 1; c < folderModel_->columnCount(); ++c) folders_->hideColumn(c);
  folders_->header()->hide();
  fileModel_ = new QFileSystemModel(this);
  fileModel_->setFilter(QDir::Files);
  files_ = new QListView(splitter);
  files_->setObjectName(QStringLiteral("FileListBox1"));
  files_->setModel(fileModel_);
  layout->addWidget(splitter, 1);

  connect(finish, &QPushButton::clicked, this, &QWidget::close);
  connect(run_, &QPushButton::clicked, this, &TExternForm::Run);
  connect(files_, &QListView::doubleClicked, this, &TExternForm::Run);
  connect(drives_, &QComboBox::textActivated, this, &TExternForm::ShowFolder);
  connect(folders_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) { ShowFolder(folderModel_->filePath(index)); });
  connect(files_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TExternForm::SelectionChanged);
  setAttribute(Qt::WA_DeleteOnClose);
  resize(640, 420);
  ShowFolder(QDir::currentPath());
}

void TExternForm::ShowFolder(const QString& folder) {
  const QString root = QStorageInfo(folder).rootPath();
  if (const int i = drives_->findText(root); i >= 0) drives_->setCurrentIndex(i);
  const QModelIndex folderIndex = folderModel_->index(folder);
  if (folders_->currentIndex() != folderIndex) {
    folders_->setCurrentIndex(folderIndex);
    folders_->scrollTo(folderIndex);
  }
  files_->setRootIndex(fileModel_->setRootPath(folder));
  run_->hide();
}

void TExternForm::SelectFile(const QString& path) {
  files_->setCurrentIndex(fileModel_->index(path));
}

QString TExternForm::SelectedFile() const {
  const QModelIndex index = files_->currentIndex();
  return index.isValid() ? fileModel_->filePath(index) : QString();
}

void TExternForm::SelectionChanged() {
  const QString path = SelectedFile();
  const bool known =
      !path.isEmpty() &&
      !services_.DefaultProgram(QMimeDatabase().mimeTypeForFile(path).name()).isEmpty();
  run_->setVisible(known);
}

void TExternForm::Run() {
  const QString path = SelectedFile();
  if (!path.isEmpty()) services_.OpenFile(path);
}
