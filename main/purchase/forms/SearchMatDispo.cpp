/*
 * Shows a project's material as one row per article, with the offered and the booked quantity side
 * by side, and passes the chosen articles to a callback. The constructor opens six views, builds
 * the widgets and ends in BuildList, which a click on the parts list box runs again. BuildList
 * fills rows_ and the grid in the same order. SBUebernahmeClick relies on that order to get from a
 * selected grid line back to its calculated row, so neither may be sorted or filtered alone.
 */
#include "purchase/forms/SearchMatDispo.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Controll.h"
#include "TableIds.h"

namespace {

// Three decimals in German notation, so 1234.5 becomes "1.234,500".
QString Quantity(double value) {
  return QLocale(QLocale::German).toString(value, 'f', 3);
}

}  // namespace

// Takes the project and the callback by value and moves them into members, so the caller's own
// objects need not outlive the dialog.
TSearchMatDispo::TSearchMatDispo(TForm_Controll& controll, QString project, THandOver handOver,
                                 QWidget* parent)
    : QDialog(parent), project_(std::move(project)), handOver_(std::move(handOver)) {
  setWindowTitle(kCaption);
  setMinimumSize(665, 203);
  resize(760, 420);
  for (auto [view, table] : {std::pair{&projects_, "FKT_Table"}, std::pair{&chain_, "POS_Table"},
                             std::pair{&pma_, "PMA_Table"}, std::pair{&lma_, "LMA_Table"},
                             std::pair{&bel_, "BEL_Table"}, std::pair{&mat_, "MAT_Table"}})
    view->SetTableName(table);
  // The chain stops at the first table that fails, so later views may stay unopened. BuildList
  // reads opened_ and then leaves the list empty instead of working on part of the tables.
  opened_ = controll.OpenTable(kTableProject, projects_) &&
            controll.OpenTable(kTablePosition, chain_) &&
            controll.OpenTable(kTablePositionParts, pma_) &&
            controll.OpenTable(kTableServiceParts, lma_) &&
            controll.OpenTable(kTableCostBooking, bel_) && controll.OpenTable(kTableMaterial, mat_);

  PSGrid = new QTreeWidget(this);
  PSGrid->setObjectName(QStringLiteral("PSGrid"));
  PSGrid->setRootIsDecorated(false);
  PSGrid->setToolTip(QStringLiteral("Doppelcklick = Übernahme"));
  PSGrid->setHeaderLabels({QStringLiteral("Artikel-Nr"), QStringLiteral("Bezeichnung 1"),
                           QStringLiteral("Bezeichnung 2"), QStringLiteral("angeboten"),
                           QStringLiteral("gebucht")});
  PSGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  PSGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  PSGrid->header()->setSectionResizeMode(1, QHeaderView::Stretch);
  CB2Stk = new QCheckBox(QStringLiteral("Stückliste 2 stufig auslösen"), this);
  Status = new QLabel(this);
  SBUebernahme = new QPushButton(QStringLiteral("Über&nahme"), this);
  SBBeenden = new QPushButton(QStringLiteral("&Abbruch"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CB2Stk);
  buttons->addWidget(Status, 1);
  buttons->addWidget(SBUebernahme);
  buttons->addWidget(SBBeenden);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PSGrid, 1);
  layout->addLayout(buttons);

  connect(CB2Stk, &QCheckBox::clicked, this, [this] { BuildList(); });
  connect(SBUebernahme, &QPushButton::clicked, this, [this] { SBUebernahmeClick(); });
  connect(SBBeenden, &QPushButton::clicked, this, [this] {
    handedOver_ = false;
    reject();
  });
  connect(PSGrid, &QTreeWidget::itemClicked, this,
          [this] { SBUebernahme->setEnabled(PSGrid->currentItem() != nullptr); });
  // Reduces the selection to the double-clicked line, so other lines selected before are not
  // handed over with it.
  connect(PSGrid, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    PSGrid->clearSelection();
    item->setSelected(true);
    SBUebernahmeClick();
  });
  // Comes last because BuildList uses the grid, the check box, the status label and the button
  // created above.
  BuildList();
}

void TSearchMatDispo::BuildList() {
  PSGrid->clear();
  rows_.clear();
  SBUebernahme->setEnabled(false);
  // A blank project or a failed open ends here, with the list already emptied and the hand-over
  // button disabled.
  if (!opened_ || project_.trimmed().isEmpty()) return;
  // Override cursors are stacked, so each one set needs its restore. Any return added between here
  // and the end must restore it too.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const purchase::TProjectMaterialViews views{&projects_, &chain_, &pma_, &lma_, &mat_};
  rows_ = purchase::MaterialRows(purchase::ProjectMaterial(views, project_, CB2Stk->isChecked()),
                                 purchase::BookedMaterial(bel_, project_));
  for (const purchase::TMaterialRow& row : rows_) {
    auto* item = new QTreeWidgetItem(PSGrid, {row.ArtikelNr, row.Bez1, row.Bez2,
                                              Quantity(row.angeboten), Quantity(row.gebucht)});
    item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
  }
  Status->setText(QStringLiteral("%1 Artikel").arg(rows_.size()));
  QApplication::restoreOverrideCursor();
}

// Adds a row to the selection or takes it out and leaves the other rows as they are, because
// NoUpdate moves the current item without selecting. A row outside the list does nothing.
void TSearchMatDispo::SelectRow(int row, bool on) {
  if (QTreeWidgetItem* item = PSGrid->topLevelItem(row)) {
    item->setSelected(on);
    PSGrid->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    SBUebernahme->setEnabled(true);
  }
}

void TSearchMatDispo::SBUebernahmeClick() {
  if (!SBUebernahme->isEnabled() && PSGrid->selectedItems().isEmpty()) return;
  for (QTreeWidgetItem* item : PSGrid->selectedItems()) {
    // The line's index in the grid is its index in rows_, and the test below skips a line without
    // a calculated row.
    const int row = PSGrid->indexOfTopLevelItem(item);
    if (row < 0 || row >= int(rows_.size())) continue;
    if (handOver_) handOver_(rows_[size_t(row)].Open(), rows_[size_t(row)].ArtikelNr);
  }
  PSGrid->clearSelection();
  // Set before accept, so a caller that continues after the dialog closes already reads the
  // result.
  handedOver_ = true;
  accept();
}
