// The parts list of the position calculation form: the list's host, the grid over it, the
// toolbar's row operations and the grid's keys and mouse.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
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
#include "calc/forms/Kalkulation.h"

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
    if (level == level_) klkMinLohn_->SetAsFloat(minLohn);
  };
  host_.ChooseSupplierPrice = services_.ChooseSupplierPrice;
  host_.ChooseSupplierSign = services_.ChooseSupplierSign;
  host_.ChooseDigisFile = services_.ChooseDigisFile;
  host_.ShowHint = [this](const QString& text) { Hint(text); };
  parts_ = std::make_unique<calc::PartsList>(host_);
  SyncPartsHost();

  gridModel_ = new calc::KalkGridModel(*parts_, this);
  delegate_ = new calc::KalkCellDelegate(*parts_, *gridModel_, this);
  delegate_->ShowMessage = [](const QString& text) {
    CurrentMessageService().Show(MessageKind::Information, QStringLiteral("Kalkulation"), text);
  };
  delegate_->EditState = [this](bool ended) { EnableToolbar(ended); };
  grid_->setModel(gridModel_);
  grid_->setItemDelegate(delegate_);
  const auto& columns = calc::PartsListColumns();
  for (int c = 0; c < calc::kPartsListColumns; ++c)
    grid_->setColumnWidth(c, columns[size_t(c)].Width);
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
}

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
  for (int l = 1; l <= 3; ++l) host_.AngebLohn[l] = angebLohn_[l];
  host_.GemKosten = gemKosten_;
  host_.GemKostenDM = gemKostenDM_;
  host_.Firm = services_.Firm;
  host_.Level = level_;
  if (parts_) parts_->Key = {kommNr_, losNr_, titelNr_, posNr_};
}

void TKalkulation::ConnectGrid() {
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
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& now, const QModelIndex& before) {
            ActiveCellChanged(now.row() + 1, now.column(), before.isValid() ? before.row() + 1 : 0);
          });
  unitsMenu_ = new QMenu(this);
  unitsMenu_->setObjectName(QStringLiteral("UnitsMenu"));
  for (int i = 1; i <= 10; ++i) {
    QAction* a = unitsMenu_->addAction(services_.Firm.EM[size_t(i - 1)].left(5));
    connect(a, &QAction::triggered, this, [this, i] { FillEinheit(i); });
  }
  SetPartsToolbarVisible(false);
}

// ---- The active cell

int TKalkulation::ActiveRow() const {
  const QModelIndex index = grid_->currentIndex();
  return index.isValid() ? index.row() + 1 : 1;
}

int TKalkulation::ActiveColumn() const {
  const QModelIndex index = grid_->currentIndex();
  return index.isValid() ? index.column() : 0;
}

void TKalkulation::SetActiveCell(int row, int column) {
  grid_->setCurrentIndex(gridModel_->index(row - 1, column));
}

void TKalkulation::ActiveCellChanged(int row, int column, int previousRow) {
  if (previousRow != row && parts_->ArmedRow() != 0) {
    parts_->Disarm();
    ShowArmed();
  }
  const QString hint = parts_->CellHint(row, column);
  const int bar = hint.indexOf(u'|');
  grid_->setToolTip(bar < 0 ? hint : hint.left(bar));
  if (bar >= 0) Hint(hint.mid(bar + 1));
  UpdateAufloesen();
}

void TKalkulation::UpdateAufloesen() {
  const bool shown = mode_ == kPartsListMode && Action(Button::Loeschen)->isVisible();
  Action(Button::Aufloesen)->setVisible(shown && parts_->CanDissolve(ActiveRow()));
}

void TKalkulation::SetPartsToolbarVisible(bool visible) {
  for (Button b : {Button::Suchen, Button::Mehrfach, Button::Loeschen, Button::Einfuegen,
                   Button::Digis, Button::Kopieren})
    Action(b)->setVisible(visible);
  Action(Button::Aufloesen)->setVisible(false);
  if (visible) UpdateAufloesen();
}

void TKalkulation::EnableToolbar(bool enabled) {
  toolbar_->setEnabled(enabled);
}

void TKalkulation::ShowArmed() {
  grid_->setSelectionBehavior(parts_->ArmedRow() != 0 ? QAbstractItemView::SelectRows
                                                      : QAbstractItemView::SelectItems);
  gridModel_->Refresh();
}

void TKalkulation::CommitGridEdit() {
  if (!delegate_ || !delegate_->Editing()) return;
  // The open editor is the view's focus proxy while it edits: hand its value over and close it.
  if (QWidget* editor = grid_->findChild<QWidget*>(QStringLiteral("CellEditor"))) {
    delegate_->setModelData(editor, gridModel_, grid_->currentIndex());
    emit delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

// ---- Focus

void TKalkulation::GridEnter() {
  if (mode_ != kPartsListMode) return;
  OpenCatalogues();
  ShowNetPanel(true);
  SetPartsToolbarVisible(true);
}

void TKalkulation::GridExit() {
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
  if (parts_->InsertRow(ActiveRow())) {
    gridModel_->Refresh();
    RecalcPosition();
  }
  ShowArmed();
}

void TKalkulation::TButtonDeleteClick() {
  const int row = ActiveRow();
  parts_->PressDelete(row);
  ShowArmed();
  SetActiveCell(row, ActiveColumn());
}

void TKalkulation::TButtonSearchClick() {
  if (!services_.SearchCatalogue) return;
  OpenCatalogues();
  parts_->Disarm();
  const bool multiple = Action(Button::Mehrfach)->isChecked();
  if (multiple) {
    int row = ActiveRow();
    parts_->MinusAllLevels();
    services_.SearchCatalogue(this, true, [this, &row](const QString& kind, uint32_t position) {
      parts_->TakeOverSearchItem(row, kind, position);
      gridModel_->Refresh();
    });
    parts_->PlusAllLevels();
    SetActiveCell(row, ActiveColumn());
  } else {
    QString kind;
    uint32_t position = 0;
    services_.SearchCatalogue(this, false, [&](const QString& k, uint32_t p) {
      kind = k;
      position = p;
    });
    parts_->TakeOverFromSearch(ActiveRow(), kind, position);
  }
  partsListChanged_ = true;
  ShowArmed();
  grid_->setFocus();
}

void TKalkulation::TakeOverCatalogueItem(const QString& kind, uint32_t position) {
  OpenCatalogues();
  parts_->Disarm();
  parts_->TakeOverFromSearch(ActiveRow(), kind, position);
  ShowArmed();
}

void TKalkulation::SBAufloesenClick() {
  OpenCatalogues();
  parts_->Disarm();
  parts_->DissolveService(ActiveRow());
  ShowArmed();
  UpdateAufloesen();
}

void TKalkulation::SBDigisClick() {
  OpenCatalogues();
  parts_->Disarm();
  int row = ActiveRow();
  parts_->ImportDigis(row);
  ShowArmed();
  SetActiveCell(row, ActiveColumn());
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
  const int row = ActiveRow();
  if (!parts_->CanAskSupplierPrice(row)) return;
  parts_->ApplySupplierPrice(row);
  gridModel_->Refresh();
}

void TKalkulation::InsertManualMaterialRow() {
  if (ActiveColumn() != calc::ColKZ) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  parts_->InsertManualRow(ActiveRow());
  QApplication::restoreOverrideCursor();
  ShowArmed();
}

void TKalkulation::FillEinheit(int index) {
  CommitGridEdit();
  parts_->FillEinheit(ActiveRow(), index);
  gridModel_->Refresh();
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
        if (services_.SearchCatalogue) TButtonSearchClick();
        return true;
      case Qt::Key_F3:
        LieferantenPreis();
        return true;
      case Qt::Key_F5:
        InsertManualMaterialRow();
        return true;
      case Qt::Key_Escape:
        (pages_->currentIndex() == kPageEndpreis ? epkMult_[1] : klkFaktor_[1])->setFocus();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        // Enter moves like Tab.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(grid_, &tab);
        return true;
      }
      default:
        break;
    }
    if (column == calc::ColEinheit && key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9 &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      const int digit = key->key() - Qt::Key_0;
      FillEinheit(digit == 0 ? 10 : digit);
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonPress && watched == grid_->viewport()) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = grid_->indexAt(mouse->position().toPoint());
    if (mouse->button() == Qt::RightButton && index.column() == calc::ColEinheit) {
      grid_->setCurrentIndex(index);
      unitsMenu_->popup(mouse->globalPosition().toPoint() - QPoint(0, 185));
      return true;
    }
    if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier)) {
      if (index.isValid()) grid_->setCurrentIndex(index);
      QApplication::clipboard()->setText(parts_->Row(ActiveRow()).Konto);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
