#include "calc/forms/KalkEditorParts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "Controll.h"
#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "calc/core/DMKalk.h"
#include "calc/core/KalkRow.h"
#include "calc/forms/KalkGridModel.h"
#include "calc/forms/KalkPartsGrid.h"

namespace {

struct ButtonInfo {
  const char* Name;
  const char* Caption;
  const char* Hint;  // short|long
};

// In the order of the tool bar.
const ButtonInfo kButtons[] = {
    {"TButtonSearch", "&Suchen ",
     "Zuweisung suchen!|Material, Leistungen, Fremdleistungen, Loharten suchen!"},
    {"TButtonDelete", "&Löschen", "Stücklistenposition löschen!"},
    {"TButtonInsert", "Ein&fügen", "Stücklistenposition einfügen!"},
    {"SBAufloesen", "&Auflösen",
     "Leistung auflösen!|Leistung löschen und nur die Stückliste der Leistung in diese Stückliste "
     "übernehmen!"},
    {"SBDigis", "&DiGiS", "DIGIS - Daten übernehmen!|DIGIS - DAten übernehmen!"},
    {"TButtonMehrfach", "Mehrfach", "Mehrfachübernahme aus dem Container in die Stückliste!"},
};

bool HasPartsList(const calc::TKalkZeile& row) {
  return (row.Kennung == 'S' || row.Kennung == 'X') && !row.Einheit.startsWith(u'%');
}

}  // namespace

TKalkEditorParts::TKalkEditorParts(KalkEditorPartsHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
  setObjectName(QStringLiteral("KalkEditorParts"));
  auto view = [](const char* name, const char* table) {
    auto v = std::make_unique<TVAccess>(name);
    v->SetTableName(table);
    return v;
  };
  pma_ = view("PSTK", "PMA_Table");
  mat_ = view("ART_KLK", "MAT_Table");
  lei_ = view("LEI_KLK", "LEI_Table");
  lha_ = view("LHA_KLK", "LHA_Table");
  ger_ = view("GER_KLK", "GER_Table");
  frm_ = view("FRM_KLK", "FRM_Table");
  lma_ = view("LMA_K", "LMA_Table");
  if (host_.Controll) host_.Controll->OpenTable(kTablePositionParts, *pma_);

  listHost_.Options = calc::PartsListOptions::Editor();
  listHost_.ApplySums = [this](int level, char op, bool editStart,
                               const calc::CostKindTotals& sums) {
    ApplySums(level, op, editStart, sums);
  };
  listHost_.PositionKonto = [this] { return host_.Row ? host_.Row->Konto : QString(); };
  // After an insert and after deleting a row that was not free.
  listHost_.RecalcPosition = [this] {
    if (host_.ShowPosition) host_.ShowPosition();
  };
  listHost_.Changed = [this] { touched_ = true; };
  listHost_.ShowHint = [this](const QString& text) {
    if (host_.ShowHint) host_.ShowHint(text);
  };
  listHost_.Messages = &CurrentMessageService();
  list_ = std::make_unique<calc::PartsList>(listHost_);
  SyncListHost();
  BuildUi();
}

TKalkEditorParts::~TKalkEditorParts() {
  // The children go after this part of the object: no focus change may reach it then.
  disconnect(qApp, nullptr, this, nullptr);
  grid_->removeEventFilter(this);
  grid_->viewport()->removeEventFilter(this);
}

void TKalkEditorParts::BuildUi() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  // The tool bar belongs to the editor's layout; it is parented here until the editor places it.
  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName(QStringLiteral("ToolBarPanel"));
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const ButtonInfo& b : kButtons) {
    QAction* a = toolbar_->addAction(QString::fromUtf8(b.Caption));
    a->setObjectName(QString::fromLatin1(b.Name));
    const QString hint = QString::fromUtf8(b.Hint);
    a->setToolTip(hint.section(u'|', 0, 0));
    a->setStatusTip(hint.section(u'|', -1));
  }
  Action("TButtonMehrfach")->setCheckable(true);
  connect(Action("TButtonSearch"), &QAction::triggered, this, [this] { TButtonSearchClick(); });
  connect(Action("TButtonDelete"), &QAction::triggered, this, [this] { TButtonDeleteClick(); });
  connect(Action("TButtonInsert"), &QAction::triggered, this, [this] { TButtonInsertClick(); });
  connect(Action("SBAufloesen"), &QAction::triggered, this, [this] { SBAufloesenClick(); });
  connect(Action("SBDigis"), &QAction::triggered, this, [this] { SBDigisClick(); });

  grid_ = calc::PartsGrid::NewView(this, this);
  grid_->setWordWrap(true);
  partsGrid_ = std::make_unique<calc::PartsGrid>(
      grid_, *list_, this, [this](bool ended) { toolbar_->setEnabled(ended); });
  model_ = partsGrid_->Model();
  grid_->setEnabled(false);
  layout->addWidget(grid_, 1);

  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& now, const QModelIndex& before) {
            ActiveCellChanged(now.row() + 1, now.column(), before.isValid() ? before.row() + 1 : 0);
          });
  // Entering and leaving: the cell editor counts as the grid; a focus that goes to another
  // window (a dialog, a message) does not leave it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
    auto inGrid = [this](QWidget* w) { return w && (w == grid_ || grid_->isAncestorOf(w)); };
    if (!inGrid(from) && inGrid(to)) OvcTable1Enter();
    if (inGrid(from) && !inGrid(to) && to && to->window() == window()) OvcTable1Exit();
  });

  unitsMenu_ = partsGrid_->CreateUnitsMenu(this, host_.Firm);
  ShowToolBar(false);
}

QAction* TKalkEditorParts::Action(const char* objectName) const {
  return toolbar_->findChild<QAction*>(QString::fromLatin1(objectName));
}

void TKalkEditorParts::SyncListHost() {
  listHost_.Fkt = host_.Fkt;
  listHost_.Pos = host_.Pos;
  listHost_.Pma = pma_.get();
  listHost_.Mat = mat_.get();
  listHost_.Lei = lei_.get();
  listHost_.Lma = lma_.get();
  listHost_.Ger = ger_.get();
  listHost_.Frm = frm_.get();
  listHost_.Lha = lha_.get();
  for (int l = 1; l <= 3; ++l) listHost_.AngebLohn[l] = host_.AngebLohn[l];
  listHost_.GemKosten = host_.GemKosten;
  listHost_.GemKostenDM = host_.GemKostenDM;
  listHost_.Firm = host_.Firm;
  listHost_.Level = level_;
  listHost_.ChooseSupplierPrice = host_.ChooseSupplierPrice;
  listHost_.ChooseSupplierSign = host_.ChooseSupplierSign;
  listHost_.ChooseDigisFile = host_.ChooseDigisFile;
}

void TKalkEditorParts::OpenCatalogues() {
  if (!host_.Controll) return;
  if (!materialsOpen_) {
    host_.Controll->OpenTable(kTableMaterial, *mat_);
    materialsOpen_ = true;
  }
  if (!cataloguesOpen_ && loaded_) {
    host_.Controll->OpenTable(kTableWageKind, *lha_);
    host_.Controll->OpenTable(kTableService, *lei_);
    host_.Controll->OpenTable(kTableDevice, *ger_);
    host_.Controll->OpenTable(kTableOutsideService, *frm_);
    host_.Controll->OpenTable(kTableServiceParts, *lma_);
    cataloguesOpen_ = true;
  }
}

// ---- The protocol on the current row

void TKalkEditorParts::ApplySums(int a, char op, bool editStart, const calc::CostKindTotals& t) {
  if (!host_.Row) return;
  calc::TKalkZeile& row = *host_.Row;
  const int index = host_.Index ? *host_.Index : -1;
  auto price = [&](bool startTotals) {
    if (host_.Store) host_.Store->CalcRow(row, index, startTotals);
  };
  // The minus step at the start of a cell edit leaves pricing to the step that ends it.
  if (!editStart) price(false);
  if (op == '-') {
    for (int k = 1; k <= 5; ++k) row.Netto[k][a] -= t.T[k];
    if (t.T[0] != 0) row.Zeit1[a] -= t.T[0];
    if (!editStart) price(true);
    return;
  }
  double rate = row.Zeit1[a] != 0 ? host_.AngebLohn[a] : 0;
  for (int k = 1; k <= 5; ++k) row.Netto[k][a] += t.T[k];
  if (t.T[0] != 0) {
    row.Zeit1[a] += t.T[0];
    // The base wage that, loaded with the overheads, gives the position's wage per hour.
    if (host_.Firm.StlPreis_in_Pos && row.Netto[1][a] != 0 && row.Zeit1[a] != 0)
      rate = TControllKeys::Round2(row.Netto[1][a] * 60 / row.Zeit1[a] - host_.GemKostenDM) /
             (host_.GemKosten + 100) * 100;
    else
      rate = row.StdLohn[a];
  }
  if (row.Zeit1[a] == 0 && rate == 0) rate = host_.AngebLohn[a];
  row.StdLohn[a] = rate;
  price(true);
  if (a == level_ && (!host_.PositionShown || host_.PositionShown())) {
    if (host_.ShowFactorHints) host_.ShowFactorHints();
    if (host_.ShowPosition) host_.ShowPosition();
  }
}

// ---- Loading, sums, storing

void TKalkEditorParts::ReadList(const calc::TKalkZeile& row, int level) {
  level_ = level;
  SyncListHost();
  list_->Clear();
  list_->Key = {host_.KommNr, row.LosNr, row.TitelNr, row.PosNr};
  list_->LoadPartsList(host_.KommNr, row.LosNr, level, row.PosNr, row.TitelNr);
}

bool TKalkEditorParts::Load(int level) {
  CommitEdit();
  level_ = level;
  loaded_ = host_.Row && HasPartsList(*host_.Row);
  if (loaded_) {
    ReadList(*host_.Row, level);
  } else {
    SyncListHost();
    list_->Clear();
    ShowToolBar(false);
  }
  model_->Reset();
  grid_->setEnabled(loaded_);
  SetActiveCell(1, calc::ColKZ);
  return loaded_;
}

void TKalkEditorParts::Clear() {
  CommitEdit();
  list_->Clear();
  loaded_ = false;
  model_->Reset();
}

calc::CostKindTotals TKalkEditorParts::Sums(int level) const {
  return list_->Totals(level);
}

void TKalkEditorParts::Sum(int level) {
  list_->SumPartsList(level);
}

int TKalkEditorParts::LoadRow(const calc::TKalkZeile& row, int level) {
  CommitEdit();
  ReadList(row, level);
  model_->Reset();
  return list_->AppendPoint();
}

void TKalkEditorParts::MinusStep(int level) {
  list_->RechneStuecklistePlusMinus(level, '-');
}

void TKalkEditorParts::PlusStep(int level) {
  list_->RechneStuecklistePlusMinus(level, '+');
}

bool TKalkEditorParts::Save() {
  if (!list_->SavePartsList()) return false;
  touched_ = false;
  return true;
}

void TKalkEditorParts::CommitEdit() {
  if (partsGrid_) partsGrid_->CommitEdit();
}

void TKalkEditorParts::SetGridEnabled(bool enabled) {
  grid_->setEnabled(enabled);
}

// ---- Focus

void TKalkEditorParts::OvcTable1Enter() {
  // Coming back from a dialog or a message is no entering: the rows may hold unsaved changes.
  if (focused_ || !loaded_ || !host_.Row) return;
  focused_ = true;
  touched_ = true;
  if (host_.ShowSumsPanel) host_.ShowSumsPanel(true);
  // The list is read again: the sheet may have changed it meanwhile.
  const int row = ActiveRow(), column = ActiveColumn();
  ReadList(*host_.Row, level_);
  model_->Refresh();
  if (host_.ShowFactorHints) host_.ShowFactorHints();
  if (host_.ShowPosition) host_.ShowPosition();
  SetActiveCell(row, column);
  OpenCatalogues();
  ShowToolBar(true);
}

void TKalkEditorParts::OvcTable1Exit() {
  if (!focused_) return;
  CommitEdit();
  focused_ = false;
  if (touched_) Save();
  list_->SumPartsList(level_);
  if (host_.ShowSumsPanel) host_.ShowSumsPanel(false);
  if (host_.ShowPosition) host_.ShowPosition();
  ShowToolBar(false);
  if (host_.FocusFactors) host_.FocusFactors();
}

void TKalkEditorParts::ShowToolBar(bool visible) {
  // The hooks may be set after creation.
  const bool search = bool(host_.SearchCatalogue);
  Action("TButtonSearch")->setEnabled(search);
  Action("TButtonMehrfach")->setEnabled(search);
  Action("SBDigis")->setEnabled(bool(host_.ChooseDigisFile));
  toolBarShown_ = visible && loaded_;
  toolbar_->setVisible(toolBarShown_);
  UpdateAufloesen();
}

void TKalkEditorParts::UpdateAufloesen() {
  Action("SBAufloesen")->setVisible(toolBarShown_ && list_->CanDissolve(ActiveRow()));
}

// ---- The active cell

int TKalkEditorParts::ActiveRow() const {
  return partsGrid_->ActiveRow();
}

int TKalkEditorParts::ActiveColumn() const {
  return partsGrid_->ActiveColumn();
}

void TKalkEditorParts::SetActiveCell(int row, int column) {
  partsGrid_->SetActiveCell(row, column);
}

void TKalkEditorParts::ActiveCellChanged(int row, int column, int previousRow) {
  partsGrid_->RowLeft(row, previousRow);
  grid_->setToolTip(list_->CellHint(row, column));
  UpdateAufloesen();
}

void TKalkEditorParts::ShowArmed() {
  partsGrid_->ShowArmed();
}

// ---- Row operations

void TKalkEditorParts::TButtonInsertClick() {
  list_->Disarm();
  list_->InsertRow(ActiveRow());
  ShowArmed();
}

void TKalkEditorParts::TButtonDeleteClick() {
  partsGrid_->DeleteRow();
}

void TKalkEditorParts::TButtonSearchClick() {
  if (!host_.SearchCatalogue || !loaded_) return;
  OpenCatalogues();
  partsGrid_->SearchCatalogue(host_.SearchCatalogue, this, Action("TButtonMehrfach")->isChecked());
  touched_ = true;
  ShowArmed();
  grid_->setFocus();
}

void TKalkEditorParts::TakeOverCatalogueItem(const QString& kind, uint32_t recordPosition) {
  if (!loaded_) return;
  OpenCatalogues();
  partsGrid_->TakeOverCatalogueItem(kind, recordPosition);
}

void TKalkEditorParts::SBAufloesenClick() {
  OpenCatalogues();
  partsGrid_->Dissolve();
  UpdateAufloesen();
}

void TKalkEditorParts::SBDigisClick() {
  if (!host_.ChooseDigisFile) return;
  OpenCatalogues();
  partsGrid_->ImportDigis();
}

void TKalkEditorParts::LieferantenPreis() {
  partsGrid_->SupplierPrice();
}

void TKalkEditorParts::FillEinheit(int index) {
  partsGrid_->FillEinheit(index);
}

// ---- Keys and mouse of the grid

bool TKalkEditorParts::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched == grid_) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Insert:
        TButtonInsertClick();
        return true;
      case Qt::Key_Delete:
        TButtonDeleteClick();
        return true;
      case Qt::Key_F2:
        TButtonSearchClick();
        return true;
      case Qt::Key_F3:
        LieferantenPreis();
        return true;
      case Qt::Key_Escape:
        if (host_.FocusFactors) host_.FocusFactors();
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
  } else if (event->type() == QEvent::MouseButtonPress && watched == grid_->viewport()) {
    if (partsGrid_->UnitsMenuClick(event, unitsMenu_)) return true;
  }
  return QWidget::eventFilter(watched, event);
}
