#include "outlook/forms/Kategorien.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "outlook/forms/OutlookDialogs.h"

namespace outlook {

TKategorien::TKategorien(QWidget* parent, TOutlookDialogs& dialogs)
    : QDialog(parent), dialogs_(dialogs) {
  setObjectName("Kategorien");
  setWindowTitle(QStringLiteral("Kategorien"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Verfügbare Kategorien"), this), 0, 0);
  clbxKategorien = new QListWidget(this);
  clbxKategorien->setObjectName("clbxKategorien");
  clbxKategorien->setSortingEnabled(true);
  layout->addWidget(clbxKategorien, 1, 0, 5, 1);
  auto button = [&](const char* name, const QString& caption, int row) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    layout->addWidget(b, row, 1);
    return b;
  };
  Button1 = button("Button1", QStringLiteral("Ok"), 1);
  Button2 = button("Button2", QStringLiteral("Abbrechen"), 2);
  Button3 = button("Button3", QStringLiteral("Hinzufügen"), 3);
  Button4 = button("Button4", QStringLiteral("Löschen"), 4);
  layout->setRowStretch(5, 1);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &TKategorien::reject);
  connect(Button3, &QPushButton::clicked, this, &TKategorien::Add);
  connect(Button4, &QPushButton::clicked, this, &TKategorien::Delete);
  connect(clbxKategorien, &QListWidget::itemChanged, this, [this] { Changed = true; });
  resize(360, 300);
}

void TKategorien::SetCategories(const QStringList& categories, const QStringList& checked) {
  const QSignalBlocker block(clbxKategorien);
  clbxKategorien->clear();
  for (const QString& name : categories) {
    auto* item = new QListWidgetItem(name, clbxKategorien);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked.contains(name, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
  }
  givenAll_ = categories;
  givenChecked_ = checked;
  Changed = false;
}

QStringList TKategorien::Categories() const {
  QStringList names;
  for (int i = 0; i < clbxKategorien->count(); ++i) names << clbxKategorien->item(i)->text();
  return names;
}

QStringList TKategorien::CheckedCategories() const {
  QStringList names;
  for (int i = 0; i < clbxKategorien->count(); ++i)
    if (clbxKategorien->item(i)->checkState() == Qt::Checked)
      names << clbxKategorien->item(i)->text();
  return names;
}

void TKategorien::Add() {
  const auto name = dialogs_.InputQuery(this, QStringLiteral("Neue Kategorie"),
                                        QStringLiteral("Geben Sie einen Namen ein."),
                                        QStringLiteral("(Neue Kategorie)"));
  if (!name || name->isEmpty()) return;
  if (Categories().contains(*name, Qt::CaseInsensitive)) return;
  const QSignalBlocker block(clbxKategorien);
  auto* item = new QListWidgetItem(*name, clbxKategorien);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
  Changed = true;
}

void TKategorien::Delete() {
  QListWidgetItem* item = clbxKategorien->currentItem();
  if (!item || !item->isSelected()) return;
  delete item;
  Changed = true;
}

void TKategorien::reject() {
  // What was changed here is given up: the caller sees the list as it handed it in.
  SetCategories(givenAll_, givenChecked_);
  QDialog::reject();
}

}  // namespace outlook
