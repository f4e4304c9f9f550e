// The parts list of the position calculation form: the list's host, the grid over it, the
// toolbar's row operations and the grid's keys and mouse.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

#include "MessageService.h"
#include "OvcFields.h"
#include "VAccess.h"
#include "calc/core/PartsList.h"
#include "calc/forms/KalkGridModel.h"
#include "calc/forms/KalkPartsGrid.h"
#include "calc/forms/Kalkulation.h"

// Connects the form with the parts list and its grid, and passes toolbar clicks, keys and mouse
// events on to them. The list reaches back through host_, whose callbacks recalculate and
// redisplay the position and whose pointers name the current data objects. CreatePartsList needs
// the finished grid view and must run before ConnectGrid, which uses the objects it makes.
// SyncPartsHost refreshes the plain values and pointers in host_. Entering the grid shows the net
// panel and the row actions; leaving it commits the edit, sums the list and recalculates.
void TKalkulation::CreatePartsList() {
  host_.AdjustProjectTotals = [this](bool withTime, char op, double quantity, int level, int kind) {
    AdjustProjectTotals(withTime, op, quantity, level, kind);
  };
  host_.RecalcPosition = [this] { RecalcPosition(); };
  host_.ShowPartsListNet = [this] { ShowPartsListNet(); };
  host_.ShowProjectTotals = [this] { ShowProjectTotals(); };
  host_.ShowTotalTime = [this] { ShowTotalTime(); };
  host_.Changed = [this] { partsListChanged_ = true; };
  host_.ShowMinLohn = [this](int level, double minLohn) {
    // The field shows one level at a time, so a value for level 2 is ignored while level_ is 1.
    if (level == level_) klkMinLohn_->SetAsFloat(minLohn);
  };
  host_.ChooseSupplierPrice = services_.ChooseSupplierPrice;
  host_.ChooseSupplierSign = services_.ChooseSupplierSign;
  host_.ChooseDigisFile = services_.ChooseDigisFile;
  host_.ShowHint = [this](const QString& text) { Hint(text); };
  host_.Messages = &CurrentMessageService();
  parts_ = std::make_unique<calc::PartsList>(host_);
  // This runs after parts_ is set, because it also writes the list's key.
  SyncPartsHost();

  partsGrid_ = std::make_unique<calc::PartsGrid>(grid_, *parts_, this,
                                                 [this](bool ended) { EnableToolbar(ended); });
  gridModel_ = partsGrid_->Model();
}

// Copies the form's current state into host_. The pointers are borrowed and the form's members
// remain the owners, so this must run again whenever one of those objects is replaced or the
// level, wages or position change.
void TKalkulation::SyncPartsHost() {
  host_.Fkt = fkt_;
  host_.Pos = posklk_.get();
  host_.Engine = engine_.get();
  host_.Pma = pstk_.get();
  host_.Mat = mat_.get();
  host_.Lei = lei_.get();
  host_.Lma = lma_.get();
  host_.Ger = ger_.get();
  host_.Frm = frm_.get();
  host_.Lha = lha_.get();
  // Wage levels count from 1 to 3; element 0 is not copied.
  for (int l = 1; l <= 3; ++l) host_.AngebLohn[l] = angebLohn_[l];
  host_.GemKosten = gemKosten_;
  host_.GemKostenDM = gemKostenDM_;
  host_.Firm = services_.Firm;
  host_.Level = level_;
  // The check allows a call before the parts list exists, when there is no key to set.
  if (parts_) parts_->Key = {kommNr_, losNr_, titelNr_, posNr_};
}

void TKalkulation::ConnectGrid() {
  // An action whose service function is empty is disabled, so it cannot be triggered from the
  // toolbar.
  const bool search = bool(services_.SearchCatalogue);
  Action(Button::Suchen)->setEnabled(search);
  Action(Button::Mehrfach)->setEnabled(search);
  Action(Button::Kopieren)->setEnabled(bool(services_.ChoosePositions));
  Action(Button::Digis)->setEnabled(bool(services_.ChooseDigisFile));
  connect(Action(Button::Suchen), &QAction::triggered, this, [this] { TButtonSearchClick(); });
  connect(Action(Button::Loeschen), &QAction::triggered, this, [this] { TButtonDeleteClick(); });
  connect(Action(Button::Einfuegen), &QAction::triggered, this, [this] { TButtonInsertClick(); });
  connect(Action(Button::Digis), &QAction::triggered, this, [this] { SBDigisClick(); });
  connect(Action(Button::Aufloesen), &QAction::triggered, this, [this] { SBAufloesenClick(); });
  connect(Action(Button::Kopieren), &QAction::triggered, this, [this] { SBKopieClick(); });
  // Model rows count from 0, the form's rows from 1, while columns stay as they are. Moving from
  // model row 0 to row 2 reports row 3 with previous row 1; without a previous cell the previous
  // row is 0. A view gets a new selection model with setModel, so this connection holds only for
  // the model already set.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& now, const QModelIndex& before) {
            ActiveCellChanged(now.row() + 1, now.column(), before.isValid() ? before.row() + 1 : 0);
          });
  unitsMenu_ = partsGrid_->CreateUnitsMenu(this, services_.Firm);
  SetPartsToolbarVisible(false);
}

// ---- The active cell

int TKalkulation::ActiveRow() const {
  return partsGrid_->ActiveRow();
}

int TKalkulation::ActiveColumn() const {
  return partsGrid_->ActiveColumn();
}

void TKalkulation::SetActiveCell(int row, int column) {
  partsGrid_->SetActiveCell(row, column);
}

void TKalkulation::ActiveCellChanged(int row, int column, int previousRow) {
  // The row being left is dealt with first, so the hint is read from the list as it stands
  // afterwards.
  partsGrid_->RowLeft(row, previousRow);
  const QString hint = parts_->CellHint(row, column);
  // A hint may have two parts split by a bar. "A|B" gives bar = 1, so "A" becomes the tooltip and
  // "B" goes to Hint; without a bar the whole text is the tooltip and Hint is not called.
  const int bar = hint.indexOf(u'|');
  grid_->setToolTip(bar < 0 ? hint : hint.left(bar));
  if (bar >= 0) Hint(hint.mid(bar + 1));
  UpdateAufloesen();
}

void TKalkulation::UpdateAufloesen() {
  // The visibility of the delete action stands for that of the whole set of row actions.
  const bool shown = mode_ == kPartsListMode && Action(Button::Loeschen)->isVisible();
  Action(Button::Aufloesen)->setVisible(shown && parts_->CanDissolve(ActiveRow()));
}

void TKalkulation::SetPartsToolbarVisible(bool visible) {
  for (Button b : {Button::Suchen, Button::Mehrfach, Button::Loeschen, Button::Einfuegen,
                   Button::Digis, Button::Kopieren})
    Action(b)->setVisible(visible);
  // Dissolving depends on the active row, so it is left out of the loop. UpdateAufloesen reads the
  // delete action's visibility and must therefore come after the loop.
  Action(Button::Aufloesen)->setVisible(false);
  if (visible) UpdateAufloesen();
}

void TKalkulation::EnableToolbar(bool enabled) {
  toolbar_->setEnabled(enabled);
}

void TKalkulation::ShowArmed() {
  partsGrid_->ShowArmed();
}

void TKalkulation::CommitGridEdit() {
  if (partsGrid_) partsGrid_->CommitEdit();
}

// ---- Focus

void TKalkulation::GridEnter() {
  if (mode_ != kPartsListMode) return;
  OpenCatalogues();
  ShowNetPanel(true);
  SetPartsToolbarVisible(true);
}

void TKalkulation::GridExit() {
  // The open edit is committed first so the typed value is part of the sum, and the position is
  // recalculated only after the list has been summed.
  CommitGridEdit();
  ShowNetPanel(false);
  if (!loaded_) return;
  parts_->SumPartsList(level_);
  RecalcPosition();
  SetPartsToolbarVisible(false);
}

// ---- Row operations

void TKalkulation::TButtonInsertClick() {
  parts_->Disarm();
  // Refresh and recalculation happen only if a row was really inserted; ShowArmed follows in both
  // cases because Disarm has already changed that state.
  if (parts_->InsertRow(ActiveRow())) {
    gridModel_->Refresh();
    RecalcPosition();
  }
  ShowArmed();
}

void TKalkulation::TButtonDeleteClick() {
  partsGrid_->DeleteRow();
}

void TKalkulation::TButtonSearchClick() {
  if (!services_.SearchCatalogue) return;
  OpenCatalogues();
  partsGrid_->SearchCatalogue(services_.SearchCatalogue, this,
                              Action(Button::Mehrfach)->isChecked());
  partsListChanged_ = true;
  ShowArmed();
  grid_->setFocus();
}

void TKalkulation::TakeOverCatalogueItem(const QString& kind, uint32_t position) {
  OpenCatalogues();
  partsGrid_->TakeOverCatalogueItem(kind, position);
}

void TKalkulation::SBAufloesenClick() {
  OpenCatalogues();
  partsGrid_->Dissolve();
  // Dissolving can change what stands in the active row, so the action's visibility is worked out
  // again.
  UpdateAufloesen();
}

void TKalkulation::SBDigisClick() {
  OpenCatalogues();
  partsGrid_->ImportDigis();
}

void TKalkulation::SBKopieClick() {
  if (!services_.ChoosePositions) return;
  const QStringList entries = services_.ChoosePositions(this);
  CopyFromPositions(entries);
  raise();
  activateWindow();
  grid_->setFocus();
}

void TKalkulation::CopyFromPositions(const QStringList& entries) {
  parts_->Disarm();
  parts_->CopyFromPositions(entries);
  ShowArmed();
}

void TKalkulation::LieferantenPreis() {
  partsGrid_->SupplierPrice();
}

void TKalkulation::InsertManualMaterialRow() {
  // The row is inserted only from the KZ column; F5 in another column does nothing.
  if (ActiveColumn() != calc::ColKZ) return;
  // Override cursors are stacked, so each set needs its restore; a return in between would leave
  // the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  parts_->InsertManualRow(ActiveRow());
  QApplication::restoreOverrideCursor();
  ShowArmed();
}

void TKalkulation::FillEinheit(int index) {
  partsGrid_->FillEinheit(index);
}

// ---- Keys and mouse of the grid

bool TKalkulation::GridEvent(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched == grid_) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int column = ActiveColumn();
    switch (key->key()) {
      case Qt::Key_Insert:
        TButtonInsertClick();
        return true;
      case Qt::Key_Delete:
        TButtonDeleteClick();
        return true;
      case Qt::Key_F2:
        // The key is consumed even without a catalogue, so the table does not take F2 as its own
        // edit key.
        if (services_.SearchCatalogue) TButtonSearchClick();
        return true;
      case Qt::Key_F3:
        LieferantenPreis();
        return true;
      case Qt::Key_F5:
        InsertManualMaterialRow();
        return true;
      // Escape goes to the first input field of the visible page. Consuming it also keeps the
      // dialog from closing, which is what QDialog does with this key.
      case Qt::Key_Escape:
        (pages_->currentIndex() == kPageEndpreis ? epkMult_[1] : klkFaktor_[1])->setFocus();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        // Enter moves like Tab.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // sendEvent delivers at once, so an event on the stack is enough. The Tab press matches no
        // case in this filter and goes on to the table.
        QApplication::sendEvent(grid_, &tab);
        return true;
      }
      default:
        break;
    }
    // In the unit column a digit picks an entry directly: 7 gives 7 and 0 gives 10. With Ctrl or
    // Alt held the key is left for shortcuts.
    if (column == calc::ColEinheit && key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9 &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      const int digit = key->key() - Qt::Key_0;
      FillEinheit(digit == 0 ? 10 : digit);
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonPress && watched == grid_->viewport()) {
    // Mouse events arrive at the viewport, key events at the view itself. The units menu gets the
    // first chance at the click.
    if (partsGrid_->UnitsMenuClick(event, unitsMenu_)) return true;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = grid_->indexAt(mouse->position().toPoint());
    if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier)) {
      // The clicked cell becomes current first, so ActiveRow names its row when Konto is copied. A
      // click beside the cells copies from the row that was already active.
      if (index.isValid()) grid_->setCurrentIndex(index);
      QApplication::clipboard()->setText(parts_->Row(ActiveRow()).Konto);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
