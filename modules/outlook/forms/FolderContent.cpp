#include "outlook/forms/FolderContent.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "outlook/core/uOutlook.h"

namespace outlook {

TFolderContent::TFolderContent(QWidget* parent, TOutlookClass* outlook)
    : QDialog(parent), outlook_(outlook) {
  setObjectName("FolderContent");
  setWindowTitle(QStringLiteral("Elemente auwählen"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  auto* layout = new QVBoxLayout(this);
  auto* folderBox = new QGroupBox(QStringLiteral("Ordner"), this);
  auto* folderLayout = new QVBoxLayout(folderBox);
  labFolder = new QLabel(folderBox);
  labFolder->setObjectName("labFolder");
  labCount = new QLabel(folderBox);
  labCount->setObjectName("labCount");
  folderLayout->addWidget(labFolder);
  folderLayout->addWidget(labCount);
  layout->addWidget(folderBox);

  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    return b;
  };
  auto list = [this](const char* name) {
    auto* l = new QListWidget(this);
    l->setObjectName(name);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return l;
  };
  auto* lists = new QHBoxLayout;
  auto* left = new QGroupBox(QStringLiteral("Verfügbare Elemente"), this);
  auto* leftLayout = new QGridLayout(left);
  ListBox1 = list("ListBox1");
  butSelRight = button("butSelRight", QStringLiteral("Selekt. >"));
  butAllRight = button("butAllRight", QStringLiteral("Allle >>"));
  butShow1 = button("butShow1", QStringLiteral("Outlook"));
  leftLayout->addWidget(ListBox1, 0, 0, 1, 3);
  leftLayout->addWidget(butSelRight, 1, 0);
  leftLayout->addWidget(butAllRight, 1, 1);
  leftLayout->addWidget(butShow1, 1, 2);
  auto* right = new QGroupBox(QStringLiteral("Ausgewählte Elemente"), this);
  auto* rightLayout = new QGridLayout(right);
  ListBox2 = list("ListBox2");
  butSelLeft = button("butSelLeft", QStringLiteral("< Selekt."));
  butAllLeft = button("butAllLeft", QStringLiteral("<< Alle"));
  butShow2 = button("butShow2", QStringLiteral("Outlook"));
  rightLayout->addWidget(ListBox2, 0, 0, 1, 3);
  rightLayout->addWidget(butSelLeft, 1, 0);
  rightLayout->addWidget(butAllLeft, 1, 1);
  rightLayout->addWidget(butShow2, 1, 2);
  lists->addWidget(left);
  lists->addWidget(right);
  layout->addLayout(lists);
  auto* bottom = new QHBoxLayout;
  butSwap = button("butSwap", QStringLiteral("<< Tauschen >>"));
  butOk = button("butOk", QStringLiteral("Übernehmen"));
  butCancel = button("butCancel", QStringLiteral("Abbrechen"));
  bottom->addWidget(butSwap);
  bottom->addStretch();
  bottom->addWidget(butOk);
  bottom->addWidget(butCancel);
  layout->addLayout(bottom);

  connect(butSelRight, &QPushButton::clicked, this,
          [this] { MoveSelected(ListBox1, ids1_, ListBox2, ids2_); });
  connect(butSelLeft, &QPushButton::clicked, this,
          [this] { MoveSelected(ListBox2, ids2_, ListBox1, ids1_); });
  connect(butAllRight, &QPushButton::clicked, this,
          [this] { MoveAll(ListBox1, ids1_, ListBox2, ids2_); });
  connect(butAllLeft, &QPushButton::clicked, this,
          [this] { MoveAll(ListBox2, ids2_, ListBox1, ids1_); });
  connect(butSwap, &QPushButton::clicked, this, &TFolderContent::Swap);
  connect(butShow1, &QPushButton::clicked, this, [this] { Show(ListBox1, ids1_); });
  connect(butShow2, &QPushButton::clicked, this, [this] { Show(ListBox2, ids2_); });
  connect(butOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(620, 420);
}

void TFolderContent::SetAvailable(const QStringList& names, const QStringList& ids) {
  ListBox1->clear();
  ListBox1->addItems(names);
  ids1_ = ids;
  ListBox2->clear();
  ids2_.clear();
}

void TFolderContent::MoveSelected(QListWidget* from, QStringList& fromIds, QListWidget* to,
                                  QStringList& toIds) {
  // From the last line up, so that the places of the lines still to move stay.
  for (int row = from->count() - 1; row >= 0; --row) {
    if (!from->item(row)->isSelected()) continue;
    QListWidgetItem* item = from->takeItem(row);
    to->addItem(item->text());
    delete item;
    toIds << (row < fromIds.size() ? fromIds.takeAt(row) : QString());
  }
  UpdateCount();
}

void TFolderContent::MoveAll(QListWidget* from, QStringList& fromIds, QListWidget* to,
                             QStringList& toIds) {
  for (int row = 0; row < from->count(); ++row) to->addItem(from->item(row)->text());
  from->clear();
  toIds += fromIds;
  fromIds.clear();
  UpdateCount();
}

void TFolderContent::Swap() {
  QStringList left, right;
  for (int row = 0; row < ListBox1->count(); ++row) left << ListBox1->item(row)->text();
  for (int row = 0; row < ListBox2->count(); ++row) right << ListBox2->item(row)->text();
  ListBox1->clear();
  ListBox1->addItems(right);
  ListBox2->clear();
  ListBox2->addItems(left);
  std::swap(ids1_, ids2_);
  UpdateCount();
}

void TFolderContent::Show(QListWidget* list, const QStringList& ids) {
  const int row = list->currentRow();
  if (!outlook_ || row < 0 || row >= ids.size()) return;
  outlook_->DisplayItem(labFolder->text(), {}, ids[row], false);
}

void TFolderContent::UpdateCount() {
  labCount->setText(QStringLiteral("Gewähle Elemente: %1 von %2")
                        .arg(ListBox2->count())
                        .arg(ListBox1->count() + ListBox2->count()));
}

}  // namespace outlook
