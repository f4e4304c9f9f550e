/*
 * Drives two pages, groups and coverage, that share one panel of figures. groups_ and coverage_ do
 * the calculating; this code copies the panel of the page chosen by page_ into the fields and
 * hands edited factors back when a field is left. Whenever code itself changes a grid, list or
 * tab, filling_ is raised so that the resulting signals are not taken for user input. The group
 * table, panel and coverage list are built without parents for the host to place, and each may be
 * deleted by its new parent before this object.
 */
#include "calc/forms/KalkGroupPanel.h"

#include <QAbstractTableModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <exception>

#include "MessageService.h"
#include "OvcFields.h"
#include "PictureMask.h"
#include "VAccess.h"
#include "calc/forms/CalcPageWidgets.h"
#include "projectdata/core/FieldReads.h"

namespace calc {

namespace {

// Rows 1 to kTotalsRows are the cost rows and this index follows them; the arrays are used from 1,
// with slot 0 left alone.
constexpr int kTotal = kTotalsRows + 1;  // the "GESAMT" line's index among the fields
constexpr const char* kMoneyMask = "###,###.##";
const QString kFNgesHint = QStringLiteral("Weitere Deckungsbeiträge anzeigen = rechte Maustaste!");

using projects::fields::Trimmed;

}  // namespace

// ---- GRPTable's rows: "Nr", "Gruppe", "Bezeichnung" and the sums of the seven cost rows.

class KalkGroupModel : public QAbstractTableModel {
 public:
  // Keeps a reference to the sheet, so the model must go before it; the panel's destructor deletes
  // the grid, and the model with it, while groups_ still lives.
  explicit KalkGroupModel(const KalkGroupSheet& sheet, QObject* parent)
      : QAbstractTableModel(parent), sheet_(sheet) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(sheet_.Rows().size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : 6;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
      return column >= 3 ? int(Qt::AlignRight | Qt::AlignVCenter)
                         : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    const TGrpZeile& g = sheet_.Rows()[size_t(index.row())];
    // Adds the cost rows 1 to kTotalsRows of one group and formats the sum; index 0 does not take
    // part.
    const auto sum = [](const double(&values)[kTotalsRows + 1]) {
      double s = 0;
      for (int r = 1; r <= kTotalsRows; ++r) s += values[r];
      return TPictureMask(QLatin1String(kMoneyMask)).FormatNumber(s);
    };
    switch (column) {
      case 0:
        return index.row() + 1;
      case 1:
        return g.Gruppe;
      case 2:
        return g.Bez;
      case 3:
        return sum(g.Netto);
      case 4:
        return sum(g.Brutto);
      case 5:
        return sum(g.Gewinn);
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const char* const captions[] = {"Nr",    "Gruppe", "Bezeichnung",
                                           "Netto", "Brutto", "Kalk.Gewinn"};
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= 6)
      return {};
    return QString::fromLatin1(captions[section]);
  }

  Qt::ItemFlags flags(const QModelIndex&) const override {
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }

  // To be called whenever the sheet's rows were rebuilt, as the model reads them live and cannot
  // notice a changed count itself.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  const KalkGroupSheet& sheet_;
};

// ---- Building

TKalkGroupPanel::TKalkGroupPanel(KalkSheetHost host, QObject* parent)
    : QObject(parent),
      host_(std::move(host)),
      groups_(*host_.Store, host_.EndMult ? *host_.EndMult : noEndMult_,
              host_.Groups ? KalkGroupSheet::GroupLookup(
                                 [this](const QString& gruppe) -> std::optional<QString> {
                                   // The view is fetched anew for each lookup, so the host may
                                   // open or replace it later. No view, a closed view, a missing
                                   // key or an exception all count as "group not found".
                                   TVAccess* grp = host_.Groups();
                                   if (!grp || !grp->Active()) return std::nullopt;
                                   try {
                                     grp->SetIndexNumber(0);
                                     // The record is cleared before the key is set, so that values
                                     // left from an earlier read stay out of the search.
                                     grp->Clear();
                                     grp->SetFieldValue("Konto", gruppe.toStdString());
                                     if (grp->GetEqual() != 0) return std::nullopt;
                                     return QString::fromStdString(grp->FieldText("Bez1"));
                                   } catch (const std::exception&) {
                                     return std::nullopt;
                                   }
                                 })
                           : KalkGroupSheet::GroupLookup(),
              CurrentMessageService()),
      coverage_(*host_.Store, CurrentMessageService()) {
  // The order matters: SetPage sets the tooltip of a field that BuildPanel creates.
  BuildGroupTable();
  BuildPanel();
  BuildCoverageList();
  SetPage(kPageGroups);
}

// fields_ holds plain pointers to children of panel_. If a parent has already deleted the panel
// they dangle, which is why panel_ is tested before a field is touched.
TKalkGroupPanel::~TKalkGroupPanel() {
  // A focused field is left while it is torn down; its exit must not reach this object.
  for (auto& column : fields_)
    for (TOvcPictureField* field : column)
      if (field && panel_) field->OnExit = nullptr;
  // The QPointers turn null when a parent has deleted the widget, and deleting null does nothing,
  // so no widget is freed twice.
  for (QPointer<QWidget>* w : {&groupTable_, &panel_, &coverageList_}) delete w->data();
}

void TKalkGroupPanel::BuildGroupTable() {
  groupTable_ = new QWidget;
  groupTable_->setObjectName(QStringLiteral("GroupTableArea"));
  grid_ = new QTableView(groupTable_);
  grid_->setObjectName(QStringLiteral("GRPTable"));
  model_ = new KalkGroupModel(groups_, grid_);
  grid_->setModel(model_);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  const int widths[] = {36, 90, 260, 90, 90, 90};
  for (int c = 0; c < 6; ++c) grid_->setColumnWidth(c, widths[c]);
  grid_->horizontalHeader()->setStretchLastSection(true);
  // Connected after setModel, because setModel gives the view a new selection model. An invalid
  // index is passed on as row -1.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            GroupRowChanged(current.isValid() ? current.row() : -1,
                            previous.isValid() ? previous.row() : -1);
          });
  tabSetGRP_ = LevelTabs(groupTable_, QStringLiteral("TabSetGRP"));
  connect(tabSetGRP_, &QTabBar::currentChanged, this, &TKalkGroupPanel::GroupLevelChanged);
  auto* layout = new QVBoxLayout(groupTable_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(grid_, 1);
  layout->addWidget(tabSetGRP_, 0, Qt::AlignLeft);
}

// Needs panel_ to exist, as the field becomes its child. A field that is not editable also takes
// no focus, so tabbing goes through the entry fields only.
TOvcPictureField* TKalkGroupPanel::Field(const QString& name, const char* mask, bool editable) {
  auto* field = new TOvcPictureField(panel_);
  field->setObjectName(name);
  field->SetDataType(pftDouble);
  field->SetPictureMask(QLatin1String(mask));
  field->SetRightJustify(true);
  field->setReadOnly(!editable);
  if (!editable) {
    // The results read as such: drawn on the window's colour.
    field->setFocusPolicy(Qt::NoFocus);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    field->setPalette(palette);
  }
  return field;
}

// Lays out a grid with headings in row 0 and row labels in column 0, so field column c sits in
// grid column c + 1 while row r keeps its number.
void TKalkGroupPanel::BuildPanel() {
  panel_ = new QWidget;
  panel_->setObjectName(QStringLiteral("PanelGRP"));
  auto* grid = new QGridLayout(panel_);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);

  labelFD_ = new QLabel(QStringLiteral("Faktor neu"), panel_);
  labelFD_->setObjectName(QStringLiteral("LabelFD"));
  const char* const heads[] = {"Netto", "Faktor", "Brutto", "Differenz", nullptr, "Brutto neu"};
  for (int c = 0; c < kColumns; ++c) {
    // The null heading stands for the new-factor column, whose label is kept as a member.
    QLabel* head = heads[c] ? new QLabel(QString::fromLatin1(heads[c]), panel_) : labelFD_;
    head->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(head, 0, c + 1);
  }

  struct ColumnLook {
    const char* stem;
    const char* mask;
    bool costKindsOnly;  // rows 1..5 and the total
  };
  const ColumnLook looks[kColumns] = {
      {"GRP_N", "#,###,###.##", false}, {"GRP_F", "##.#####", true},
      {"GRP_B", "#,###,###.##", false}, {"GRP_D", "###,###.##", false},
      {"GRP_FN", "##.#####", true},     {"GRP_BN", "##,###,###.##", false}};
  const char* const rows[] = {"Lohn:", "Material:", "Fremdleistung:", "Geräte:", "Sonstige",
                              "~:",    "%:",        "GESAMT"};
  for (int r = 1; r <= kTotal; ++r) {
    grid->addWidget(new QLabel(QString::fromUtf8(rows[r - 1]), panel_), r, 0);
    for (int c = 0; c < kColumns; ++c) {
      const ColumnLook& s = looks[c];
      // Rows 6 and 7 have no factor, so no field is made for them. Code that walks the factor
      // columns has to stop at kCostKinds and treat the total separately.
      if (s.costKindsOnly && r > kCostKinds && r != kTotal) continue;
      // Gives names such as GRP_N1 for the first row and GRP_Nges for the total.
      const QString name =
          QString::fromLatin1(s.stem) + (r == kTotal ? QStringLiteral("ges") : QString::number(r));
      const bool editable = c == kFN && r <= kCostKinds;
      TOvcPictureField* field = Field(name, s.mask, editable);
      // r is captured by value, so each field reports its own cost kind after the loop has ended.
      if (editable) field->OnExit = [this, r] { NewFactorLeft(r); };
      fields_[size_t(c)][size_t(r)] = field;
      grid->addWidget(field, r, c + 1);
    }
  }
  // GRP_FNges shows the pop-up of further coverages instead of an edit menu.
  TOvcPictureField* fnGes = fields_[kFN][kTotal];
  fnGes->setContextMenuPolicy(Qt::PreventContextMenu);
  // The filter sees the right click before the field does, so the menu still opens although the
  // field is disabled below.
  fnGes->installEventFilter(this);
  fnGes->setEnabled(false);
  fnGesMenu_ = new QMenu(panel_);
  fnGesMenu_->setObjectName(QStringLiteral("GRP_FNgesMenu"));

  label46_ = new QLabel(QStringLiteral("Zeit:"), panel_);
  label46_->setObjectName(QStringLiteral("Label46"));
  zeitGD_ = new QLabel(panel_);
  zeitGD_->setObjectName(QStringLiteral("ZeitGD"));
  zeitGD_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  zeitGD_->setFrameShape(QFrame::Panel);
  zeitGD_->setFrameShadow(QFrame::Sunken);
  // Matches the label's height to the entry fields above it.
  zeitGD_->setMinimumHeight(fields_[kBN][kTotal]->sizeHint().height());
  zeitGD_->setContextMenuPolicy(Qt::PreventContextMenu);
  zeitGD_->installEventFilter(this);
  label46_->hide();
  zeitGD_->hide();
  grid->addWidget(label46_, kTotal + 1, kBN, Qt::AlignRight);
  grid->addWidget(zeitGD_, kTotal + 1, kBN + 1);
  // The empty row below takes up spare height and keeps the others together at the top.
  grid->setRowStretch(kTotal + 2, 1);
}

void TKalkGroupPanel::BuildCoverageList() {
  coverageList_ = new QWidget;
  coverageList_->setObjectName(QStringLiteral("CoverageListArea"));
  listBox1_ = new QListWidget(coverageList_);
  listBox1_->setObjectName(QStringLiteral("ListBox1"));
  listBox1_->setToolTip(QStringLiteral("Klick = Kommision, Los, Titel auswählen!"));
  connect(listBox1_, &QListWidget::currentRowChanged, this, &TKalkGroupPanel::CoverageEntryChosen);
  tabSetDEK_ = LevelTabs(coverageList_, QStringLiteral("TabSetDEK"));
  connect(tabSetDEK_, &QTabBar::currentChanged, this, &TKalkGroupPanel::CoverageLevelChanged);
  auto* layout = new QVBoxLayout(coverageList_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(listBox1_, 1);
  layout->addWidget(tabSetDEK_, 0, Qt::AlignLeft);
}

// ---- The page and the panel

void TKalkGroupPanel::SetPage(int code) {
  // Any code other than kPageCoverage counts as the group page. The hint appears only on the
  // coverage page, the only one where the right click opens the menu.
  page_ = code == kPageCoverage ? kPageCoverage : kPageGroups;
  fields_[kFN][kTotal]->setToolTip(page_ == kPageCoverage ? kFNgesHint : QString());
}

const GroupPanel& TKalkGroupPanel::ShownPanel() const {
  return page_ == kPageCoverage ? coverage_.Panel() : groups_.Panel();
}

// No value shows as an empty field, which differs from a shown 0.
void TKalkGroupPanel::SetField(TOvcPictureField* field, std::optional<double> value) {
  if (value)
    field->SetAsFloat(*value);
  else
    field->setText(QString());
}

// Rewrites the whole panel from the page's sheet, overwriting what stands in the fields; an entry
// must have been handed to the sheet before.
void TKalkGroupPanel::FillPanel() {
  const GroupPanel& p = ShownPanel();
  for (int r = 1; r <= kTotalsRows; ++r) {
    SetField(fields_[kN][size_t(r)], p.N[r]);
    SetField(fields_[kB][size_t(r)], p.B[r]);
    SetField(fields_[kD][size_t(r)], p.D[r]);
    SetField(fields_[kBN][size_t(r)], p.BN[r]);
  }
  for (int k = 1; k <= kCostKinds; ++k) {
    SetField(fields_[kF][size_t(k)], p.F[k]);
    TOvcPictureField* fn = fields_[kFN][size_t(k)];
    SetField(fn, p.FN[k]);
    // Remembers the factor as the field gives it back. With the mask's five decimals 1/3 appears
    // as 0.33333, and NewFactorLeft has to compare with that, not with the sheet's value.
    shownFN_[size_t(k)] = p.FN[k] ? std::optional<double>(fn->AsFloat()) : std::nullopt;
  }
  SetField(fields_[kN][kTotal], p.Nges);
  SetField(fields_[kF][kTotal], p.Fges);
  SetField(fields_[kB][kTotal], p.Bges);
  SetField(fields_[kD][kTotal], p.Dges);
  SetField(fields_[kFN][kTotal], p.FNges);
  SetField(fields_[kBN][kTotal], p.BNges);
}

// Takes over a factor when its field is left. An emptied field yields no value, which counts as a
// change if a factor was shown before.
void TKalkGroupPanel::NewFactorLeft(int kind) {
  TOvcPictureField* field = fields_[kFN][size_t(kind)];
  std::optional<double> value;
  if (!field->text().trimmed().isEmpty()) value = field->AsFloat();
  // Compared with what the field showed, so that a value rounded by the mask is no change.
  const bool changed = value != shownFN_[size_t(kind)];
  if (page_ == kPageCoverage) {
    if (changed) coverage_.SetCoverage(kind, value);
  } else {
    // Unlike the coverage page, the group sheet is called even without a change; it then gets its
    // own exact value back instead of the rounded one on screen.
    groups_.SetNewFactor(kind, changed ? value : groups_.Panel().FN[kind]);
  }
  FillPanel();
}

// Levels count from 1 and tabs from 0, so level 3 selects tab 2. A level outside 1 to kCalcLevels
// leaves the tab as it is.
void TKalkGroupPanel::SetLevelTab(QTabBar* tabs) {
  const int level = host_.Store->Level();
  if (level < 1 || level > kCalcLevels || tabs->currentIndex() == level - 1) return;
  const bool was = filling_;
  filling_ = true;
  tabs->setCurrentIndex(level - 1);
  // The former value is restored rather than false, so a caller that is itself filling stays
  // protected.
  filling_ = was;
}

// Takes the focus only where the tabs can hold it.
void TKalkGroupPanel::FocusTabs(QTabBar* tabs) {
  if (tabs->isVisible() && tabs->isEnabled() && tabs->focusPolicy() != Qt::NoFocus)
    tabs->setFocus();
}

void TKalkGroupPanel::FollowLevel(int level) {
  if (host_.SetLevel) host_.SetLevel(level);
}

// ---- "Gruppen"

void TKalkGroupPanel::ShowGroupGrid() {
  // Resetting the model loses the current row, so the sheet's remembered row is selected again.
  // filling_ keeps that selection from running GroupRowChanged.
  const bool was = filling_;
  filling_ = true;
  model_->Reset();
  const int row = groups_.RememberedRow();
  if (row >= 0) grid_->setCurrentIndex(model_->index(row, 1));
  filling_ = was;
  FillPanel();
}

// The page is set first because FillPanel, reached through ShowGroupGrid, picks its sheet by
// page_.
void TKalkGroupPanel::LoadGroupList(int row) {
  SetPage(kPageGroups);
  groups_.LoadGroupList(row);
  // The rows are known only once the list is built; an index outside it enters the first.
  if (groups_.RememberedRow() < 0) groups_.EnterRow(0);
  SetLevelTab(tabSetGRP_);
  ShowGroupGrid();
}

// Applies factors still pending for the remembered row; without a change it does nothing, so it
// can be called freely.
void TKalkGroupPanel::CommitGroups() {
  if (!groups_.Changed()) return;
  groups_.ApplyGroupFactors(groups_.RememberedRow());
  ShowGroupGrid();
}

// Settles the old row before entering the new one. Going from row 2 to row 5 with a changed factor
// runs LeaveRow(2), redraws the grid and then EnterRow(5).
void TKalkGroupPanel::GroupRowChanged(int current, int previous) {
  if (filling_) return;
  if (groups_.Changed() && previous >= 0) {
    groups_.LeaveRow(previous);
    ShowGroupGrid();
    const bool was = filling_;
    filling_ = true;
    // ShowGroupGrid has put the selection on the sheet's remembered row, so the row the user chose
    // is selected again.
    if (current >= 0) grid_->setCurrentIndex(model_->index(current, 1));
    filling_ = was;
  }
  groups_.EnterRow(current);
  FillPanel();
}

void TKalkGroupPanel::GroupLevelChanged(int index) {
  if (filling_ || index < 0) return;
  // Moving the focus first makes a factor field that still holds it leave, so its entry reaches
  // the sheet at the old level.
  FocusTabs(tabSetGRP_);
  groups_.ChangeLevel(index + 1);
  // The host follows after the sheet has changed level, and the grid is redrawn after both.
  FollowLevel(index + 1);
  ShowGroupGrid();
  if (host_.ShowProjectColumns) host_.ShowProjectColumns();
}

// ---- "Deckung"

void TKalkGroupPanel::FillCoverage() {
  // Without an open project both the number and the heading stay empty. Otherwise head gets seven
  // entries in fixed order, blank ones included, so each position keeps its meaning.
  SetPage(kPageCoverage);
  QString kommNr;
  QStringList head;
  if (TVAccess* fkt = host_.Project ? host_.Project() : nullptr; fkt && fkt->Active()) {
    kommNr = Trimmed(*fkt, "KEY");
    for (const char* name : {"ANREDE", "BEZEICHN", "BRANCHE", "BETR1", "BETR2", "BETR3", "BETR4"})
      head << Trimmed(*fkt, name);
  }
  coverage_.FillCoverageList(kommNr, head);
  ShowCoverageList();
}

void TKalkGroupPanel::ShowCoverageList() {
  // Clearing and filling the list moves its current row; filling_ keeps these steps from calling
  // Select on the sheet.
  const bool was = filling_;
  filling_ = true;
  listBox1_->clear();
  for (const CoverageEntry& e : coverage_.Entries()) listBox1_->addItem(e.Text);
  listBox1_->setCurrentRow(coverage_.Selected() < 0 ? 0 : coverage_.Selected());
  filling_ = was;
  // Follows the store's level, which may have been changed on the other page.
  SetLevelTab(tabSetDEK_);
  FillPanel();
  ShowCoverageTime();
}

// The counterpart of CommitGroups: pending factors are applied, then the panel and the time are
// shown anew, as both come from the sheet.
void TKalkGroupPanel::CommitCoverage() {
  if (!coverage_.Changed()) return;
  coverage_.ApplyCoverageFactors();
  FillPanel();
  ShowCoverageTime();
}

// The host formats the time; without its callback the label is empty.
void TKalkGroupPanel::ShowCoverageTime() {
  zeitGD_->setText(host_.TimeText ? host_.TimeText(coverage_.Sums().Zeit) : QString());
}

// Entry -1, which Qt reports for a list without a current row, is ignored.
void TKalkGroupPanel::CoverageEntryChosen(int entry) {
  if (filling_ || entry < 0) return;
  coverage_.Select(entry);
  FillPanel();
  ShowCoverageTime();
}

void TKalkGroupPanel::CoverageLevelChanged(int index) {
  if (filling_ || index < 0) return;
  // As on the group page, the focus moves before the level does, so an open entry is finished
  // first.
  FocusTabs(tabSetDEK_);
  coverage_.ChangeLevel(index + 1);
  FollowLevel(index + 1);
  FillPanel();
  ShowCoverageTime();
}

void TKalkGroupPanel::ShowCoverageMenu(const QPoint& global) {
  // Read at each opening and the menu is rebuilt, so it shows the figures of the current selection
  // and level.
  const CoveragePopupValues values = coverage_.PopupValues();
  fnGesMenu_->clear();
  fnGesMenu_->addAction(QStringLiteral("Lohnumsatz + Materialgewinn / Montagestunden = ") +
                        values.First);
  fnGesMenu_->addAction(QStringLiteral("Lohngewinn + Materialgewinn / Montagestunden =") +
                        values.Second);
  // Right-aligned: the menu ends at the cursor.
  fnGesMenu_->popup(global - QPoint(fnGesMenu_->sizeHint().width(), 0));
}

// Answers right clicks on press. The time label works on both pages and consumes the click even
// without a host menu; the total factor reacts on the coverage page only and otherwise falls
// through to QObject.
bool TKalkGroupPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    if (watched == zeitGD_) {
      if (host_.TimeDisplayMenu) host_.TimeDisplayMenu(global);
      return true;
    }
    if (watched == fields_[kFN][kTotal] && page_ == kPageCoverage) {
      ShowCoverageMenu(global);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace calc
