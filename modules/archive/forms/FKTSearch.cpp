/*
 * Fills a grid with one row per record of the open view and keeps each record's position bookmark
 * beside it, so a grid row leads back to its record. Moving through the grid jumps the view to
 * that record and rewrites the information pane from it; after the dialog is accepted, the same
 * jump yields the project number. The view is shared with the caller, so browsing moves the
 * caller's cursor too.
 */
#include "archive/forms/FKTSearch.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "BTRVTables.h"
#include "archive/core/ProjectChooser.h"

namespace archive {
namespace {

// Caption and field name of each column, in display order. The header and the cell loop both walk
// this array, so a new entry extends both; its field must exist in the view.
const std::pair<const char*, const char*> kColumns[] = {{"Projekt", "KEY"},
                                                        {"Kundennr.", "KONTO"},
                                                        {"Rechnnr.", "RECHNNR"},
                                                        {"Angebotsnr.", "ANGEBOTSNR"},
                                                        {"Auftragsnr.", "AUFTRAGSNR"},
                                                        {"Bezeichn.", "BEZEICHN"},
                                                        {"Branche", "BRANCHE"},
                                                        {"Postfach", "POSTFACH"},
                                                        {"Strasse", "STRASSE"},
                                                        {"Ort", "ORT"},
                                                        {"Unser Zeichen", "U_ZCHN"},
                                                        {"Ihr Zeichen", "I_ZCHN"},
                                                        {"Datum", "DATUM"},
                                                        {"Betreff 1", "BETR1"},
                                                        {"Betreff 2", "BETR2"},
                                                        {"Betreff 3", "BETR3"},
                                                        {"Betreff 4", "BETR4"},
                                                        {"Betreff 5", "BETR5"},
                                                        {"Text1", "TEXTNAME1"},
                                                        {"Text 2", "TEXTNAME2"},
                                                        {"Anrede", "ANREDE"}};

}  // namespace

TFKTSearch_Form::TFKTSearch_Form(QWidget* parent, TBTRVTable& fkt) : QDialog(parent), fkt_(fkt) {
  setObjectName(QStringLiteral("FKTSearch_Form"));
  setWindowTitle(QStringLiteral("Projekt wählen..."));
  setMinimumSize(497, 382);
  grid_ = new QTableWidget(this);
  grid_->setObjectName(QStringLiteral("FKTSuchGrid"));
  grid_->setColumnCount(int(std::size(kColumns)));
  QStringList headers;
  for (const auto& [caption, field] : kColumns) headers << QString::fromUtf8(caption);
  grid_->setHorizontalHeaderLabels(headers);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setAlternatingRowColors(true);
  grid_->setStyleSheet(
      QStringLiteral("QTableWidget { background: #FFFFEE; alternate-background-color: #FFFFCC; }"));
  // Reads the view once from first to last record, which leaves it at the end; selecting the first
  // row below positions it on a record again.
  for (fkt_.First(); !fkt_.Eof(); fkt_.Next()) {
    const int row = grid_->rowCount();
    grid_->insertRow(row);
    int column = 0;
    for (const auto& [caption, field] : kColumns) {
      const TField* f = fkt_.FieldByName(field);
      grid_->setItem(
          row, column++,
          new QTableWidgetItem(f->IsNull() ? QString() : QString::fromStdString(f->AsString())));
    }
    // Row n of the grid belongs to positions_[n]. This holds only while rows stay in insertion
    // order, so sorting the grid or removing rows would pair them with the wrong records.
    positions_.push_back(fkt_.GetPositionBookmark());
  }
  info_ = new QTextEdit(this);
  info_->setObjectName(QStringLiteral("InfoEdit"));
  info_->setReadOnly(true);
  auto* split = new QSplitter(this);
  split->addWidget(grid_);
  split->addWidget(info_);
  auto* cancel = new QPushButton(QStringLiteral("Abbruch"), this);
  cancel->setObjectName(QStringLiteral("Abbruch"));
  auto* take = new QPushButton(QStringLiteral("Übernehmen"), this);
  take->setObjectName(QStringLiteral("Uebernahme"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cancel);
  buttons->addStretch();
  buttons->addWidget(take);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(split, 1);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(take, &QPushButton::clicked, this, &QDialog::accept);
  connect(grid_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
  // Connected before the first row is selected and after info_ exists, so that selection already
  // fills the pane.
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) { ShowInfo(row); });
  // With an empty view no row becomes current, and accepting the dialog then gives an empty
  // project number.
  if (grid_->rowCount() > 0) grid_->setCurrentCell(0, 0);
}

void TFKTSearch_Form::ShowInfo(int row) {
  info_->clear();
  // The pane is already cleared, so a row without a record, such as -1 for no current cell, leaves
  // it empty.
  if (row < 0 || size_t(row) >= positions_.size()) return;
  fkt_.GetDirect(positions_[size_t(row)]);
  info_->setPlainText(ProjectInfoLines(fkt_).join('\n'));
}

QString TFKTSearch_Form::GetSelectedProject() const {
  // result() is also not Accepted before the dialog has finished, so a highlighted row alone never
  // counts as a choice.
  if (result() != QDialog::Accepted) return {};
  const int row = grid_->currentRow();
  if (row < 0 || size_t(row) >= positions_.size()) return {};
  // Reads the number from the record, not from the grid cell, and so leaves the view on the chosen
  // project. Any padding in the key is not trimmed here.
  fkt_.GetDirect(positions_[size_t(row)]);
  const TField* key = fkt_.FieldByName("KEY");
  return key->IsNull() ? QString() : QString::fromStdString(key->AsString());
}

}  // namespace archive
