#include "report/forms/WKGetReportPanel.h"

#include <QFileIconProvider>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "MessageService.h"

namespace print {

TWKGetReportPanel::TWKGetReportPanel(const TControllSettings* settings, TReportOutput* output,
                                     QWidget* parent)
    : QWidget(parent), chooser_(CurrentMessageService(), settings, output) {
  resize(150, 250);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("FileList"));
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("InfoMemo"));
  memo_->setReadOnly(true);
  memo_->setFixedHeight(35);
  layout->addWidget(list_, 1);
  layout->addWidget(memo_);

  TWKFileList& files = chooser_.FileList();
  files.OnChange = [this] { ShowFiles(); };
  files.OnFocus = [this] {
    if (list_->isVisible() && list_->isEnabled() && list_->focusPolicy() != Qt::NoFocus)
      list_->setFocus();
  };
  chooser_.OnInfoMemoChanged = [this] { memo_->setPlainText(chooser_.InfoMemo()); };
  chooser_.SetFileListShown(true);
  connect(list_, &QListWidget::itemClicked, this, &TWKGetReportPanel::Clicked);
  ShowFiles();
}

TWKGetReportPanel::~TWKGetReportPanel() {
  // The list goes before the chooser: it must not be told any more.
  TWKFileList& files = chooser_.FileList();
  files.OnChange = nullptr;
  files.OnFocus = nullptr;
  chooser_.OnInfoMemoChanged = nullptr;
}

void TWKGetReportPanel::ShowFiles() {
  const TWKFileList& files = chooser_.FileList();
  showing_ = true;
  const QStringList& items = files.Items();
  bool same = list_->count() == items.size();
  for (int i = 0; same && i < items.size(); ++i) same = list_->item(i)->text() == items[i];
  if (!same) {
    list_->clear();
    static const QFileIconProvider icons;
    const QIcon icon = icons.icon(QFileIconProvider::File);
    for (const QString& name : items) list_->addItem(new QListWidgetItem(icon, name));
  }
  list_->setCurrentRow(files.ItemIndex());
  showing_ = false;
}

void TWKGetReportPanel::Clicked(QListWidgetItem* item) {
  if (showing_) return;
  chooser_.FileList().SetItemIndex(list_->row(item));
  chooser_.LoadSelectedLayout(list_);
}

}  // namespace print
