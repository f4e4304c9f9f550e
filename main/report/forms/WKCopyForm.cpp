#include "report/forms/WKCopyForm.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "MessageService.h"
#include "report/core/LayoutFile.h"

namespace print {

TWKCopyForm::TWKCopyForm(TWKQuickRep& report, TWKLayoutForm& container, const QString& mask,
                         const QString& formDir, const QString& rootDir, QWidget* parent)
    : QDialog(parent),
      report_(report),
      container_(container),
      mask_(mask),
      dir_(ResolveLayoutPath(formDir, rootDir)) {
  setObjectName(QStringLiteral("WKCopyForm"));
  setWindowTitle(QStringLiteral("Bänder kopieren"));
  fileList_ = new QListWidget(this);
  fileList_->setObjectName(QStringLiteral("FileListBox1"));
  fileList_->installEventFilter(this);
  bandBox_ = new QListWidget(this);
  bandBox_->setObjectName(QStringLiteral("BandBox"));
  close_ = new QPushButton(QStringLiteral("Be&enden"), this);
  close_->setObjectName(QStringLiteral("TButtonEsc"));
  close_->setAutoDefault(false);

  auto* lists = new QHBoxLayout;
  lists->addWidget(fileList_, 1);
  lists->addWidget(bandBox_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);
  resize(520, 360);

  connect(fileList_, &QListWidget::itemDoubleClicked, this, [this] { FileListBox1DblClick(); });
  connect(bandBox_, &QListWidget::itemDoubleClicked, this, [this] { BandBoxDblClick(); });
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

TWKCopyForm::~TWKCopyForm() = default;

void TWKCopyForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) RefreshFiles();
}

bool TWKCopyForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fileList_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_F8) {
    mask_ = kBandCopyWideMask;
    RefreshFiles();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TWKCopyForm::RefreshFiles() {
  fileList_->clear();
  fileList_->addItems(BandCopyFiles(dir_, mask_));
}

void TWKCopyForm::FileListBox1DblClick() {
  bandBox_->clear();
  source_.Clear();
  const QListWidgetItem* item = fileList_->currentItem();
  if (!item) return;
  QString error;
  if (!source_.Read(QDir(dir_).filePath(item->text()), &error)) {
    CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Fehler"), error);
    return;
  }
  bandBox_->addItems(source_.BandLines());
}

void TWKCopyForm::BandBoxDblClick() {
  const TQRBand* band = source_.BandAt(bandBox_->currentRow());
  if (!band) return;
  if (!CopyBand(container_, report_, *band)) {
    CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Fehler"),
                                 QStringLiteral("Dieses Formularband ist schon vorhanden.\r"
                                                "Bitte zuerst löschen."));
    return;
  }
  copied_ = true;
}

bool RunBandCopy(QWidget* parent, QPoint topLeft, TWKQuickRep& report, TWKLayoutForm& container,
                 const QString& mask, const QString& formDir, const QString& rootDir) {
  TWKCopyForm dialog(report, container, mask, formDir, rootDir, parent);
  dialog.move(topLeft);
  dialog.exec();
  return dialog.Copied();
}

}  // namespace print
