/*
 * Compares a project's offered, invoiced and booked costs, as a panel of sums on one page and as
 * statistics, key figures and charts on another. Activate takes the project from fkt_ and calls
 * StartRun, which lets a worker value the project over separate views while the bookings are
 * loaded on the calling thread. RunEnd then brings both results together in the panel, the
 * statistics and the chart shown. busy_ keeps the two sides apart: while it is set no new run
 * starts and no chart is filled, because the position chart walks the same views and engine as the
 * worker.
 */
#include "jobcost/forms/EvaluationPages.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDate>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "ControllKeys.h"
#include "MessageService.h"
#include "TableIds.h"
#include "ThreadComp.h"
#include "VAccess.h"
#include "calc/core/PosKalk.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/GridReport.h"
#include "report/core/ReportOutput.h"

namespace jobcost {

namespace fields = projects::fields;

namespace {

const QString kCaption = QStringLiteral("Nachkalkulation");
const char* const kPanelRows[] = {"Ang", "Ber", "Geb", "Diff"};
const char* const kPanelColumns[] = {"Lohn", "Mat", "FRM", "Ger", "Son", "Ges", "Zeit"};
// In the order of the cost kinds, so that label k belongs to sales[k] and booked.amount[k].
// "Geräte" is not plain ASCII, which is why these go through fromUtf8 and not fromLatin1.
const char* const kKindLabels[] = {"Lohn", "Material", "Fremdl.", "Geräte", "Sonstiges"};

// The locale is fixed to German whatever the system uses: 1234.5 becomes "1.234,50". The red
// marking of the differences parses this text back, so both places must keep the same locale.
QString Amount(double value) {
  return QLocale(QLocale::German).toString(value, 'f', 2);
}

// The object name is the field's handle for PanelField. The field has no parent yet; the layout it
// is added to gives it one.
QLineEdit* ValueField(const QString& name) {
  auto* field = new QLineEdit;
  field->setObjectName(name);
  field->setReadOnly(true);
  field->setAlignment(Qt::AlignRight);
  field->setMinimumWidth(90);
  return field;
}

void SetAmount(QLineEdit* field, double value) {
  field->setText(Amount(value));
}

}  // namespace

// ---------------------------------------------------------------- TStatisticsModel

void TStatisticsModel::SetRows(std::vector<TStatRow> rows, bool discount) {
  // The rows and the discount flag change inside one reset, because data() works out the special
  // rows from both. A view that saw the one without the other would mark the wrong rows as totals.
  beginResetModel();
  rows_ = std::move(rows);
  discount_ = discount;
  endResetModel();
}

// The table is flat: a valid parent is a cell, and cells have no children, so rows and columns are
// counted for the root only.
int TStatisticsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int TStatisticsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 6;
}

QVariant TStatisticsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char* const kHeaders[] = {"Bezeichnung", "Angeboten",       "Aufgemessen",
                                         "Gebucht",     "Diff: Ang.-Geb.", "Diff: Aufg.-Geb."};
  if (orientation != Qt::Horizontal || section < 0 || section >= 6) return {};
  if (role == Qt::DisplayRole) return QString::fromUtf8(kHeaders[section]);
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

QVariant TStatisticsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || size_t(index.row()) >= rows_.size()) return {};
  // The special rows are found by counting from the end. Without a discount the last three are two
  // totals and a closing row; with one, a discount row stands before the closing row. For n = 11
  // with a discount the totals are rows 7 and 8, the discount row is 9 and the closing row 10; for
  // n = 10 without one they are 7, 8 and 9. Rows added at the end by StatisticsRows need a change
  // here.
  const int n = int(rows_.size()), i = index.row(), column = index.column();
  const TStatRow& row = rows_[size_t(i)];
  const int totals = discount_ ? n - 4 : n - 3;
  const bool total = i == totals || i == totals + 1;
  const bool discountRow = discount_ && i == n - 2;
  switch (role) {
    case Qt::DisplayRole: {
      if (column == 0) return row.typ;
      // The discount row uses its "Gebucht" cell for a caption, so a booked value in that row
      // would not be seen.
      if (discountRow && column == 3) return QStringLiteral("Ergebnis:");
      // Column 0 has returned above, so column - 1 runs from 0 to 4. A value that is not set shows
      // as an empty cell, not as 0,00.
      const std::optional<double> cells[] = {row.angeboten, row.aufgemessen, row.gebucht,
                                             row.diffAng, row.diffAufg};
      const std::optional<double>& cell = cells[column - 1];
      return cell ? Amount(*cell) : QString();
    }
    case Qt::TextAlignmentRole:
      return int(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                             : Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
      if (total) return QColor(211, 211, 211);
      if (i == n - 1 || discountRow) return QColor(227, 227, 227);
      // The stripes are two rows high and shifted by one: row 0 is dark, 1 and 2 light, 3 and 4
      // dark, 5 and 6 light. The tests for the totals and closing rows come first and win over the
      // stripes.
      if (i % 4 == 1 || i % 4 == 2) return QColor(255, 255, 220);
      return QColor(255, 255, 143);
    case Qt::ForegroundRole:
      return total ? QColor(0, 0, 128) : QColor(Qt::black);
    case Qt::FontRole:
      if (total || discountRow || i == n - 1) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    default:
      return {};
  }
}

// ---------------------------------------------------------------- TEvaluationPages

TEvaluationPages::TEvaluationPages(TForm_Controll& controll, TVAccess& fkt, TVAccess& bel,
                                   print::TReportOutput* output, QWidget* parent)
    : QWidget(parent), controll_(controll), fkt_(fkt), bel_(bel), output_(output) {
  hide();
  // The four run views go to the worker; zahl_ and listFkt_ are read by the window itself. runFkt_
  // and listFkt_ stand on the same table, so the prefix keeps their names apart: "NK_FKT_Table"
  // and "NKL_FKT_Table".
  const std::pair<std::unique_ptr<TVAccess>*, std::pair<TableId, const char*>> views[] = {
      {&runFkt_, {kTableProject, "FKT_Table"}},    {&runPos_, {kTablePosition, "POS_Table"}},
      {&runMat_, {kTableMaterial, "MAT_Table"}},   {&runPma_, {kTablePositionParts, "PMA_Table"}},
      {&zahl_, {kTableInvoiceLine, "ZAHL_Table"}}, {&listFkt_, {kTableProject, "FKT_Table"}},
  };
  // The worker's views are its own: the window's stay usable while it runs.
  for (const auto& [view, table] : views) {
    *view =
        std::make_unique<TVAccess>(std::string(view == &listFkt_ ? "NKL_" : "NK_") + table.second);
    (*view)->SetTableName(table.second);
    controll_.OpenTable(table.first, **view);
  }
  // One engine serves both the worker's runs and FillPositionChart, so the two must not overlap;
  // busy_ sees to that.
  engine_ = std::make_unique<TPos_Kalk>(calc::KalkSettings::FromFirm(controll_.Firm().Settings));
  worker_ = std::make_unique<TThreadComp>(controll_.Messages(), this);
  // Runs on the worker's side: it may touch the run views, the engine, runProject_, result_ and
  // cancel_, but no widget. RunEnd is the step that carries result_ into the window.
  worker_->OnExecute = [this](TThreadComp*) {
    result_ = RunTargetActual({*runFkt_, *runPos_, *runMat_, *runPma_}, *engine_,
                              controll_.FirmSettings(), runProject_, &cancel_);
  };
  worker_->OnTerminating = [this](TThreadComp*) { RunEnd(); };
  // Built last, because the project page fills its list from listFkt_ at once and the chart page
  // draws a first, empty chart. Neither page gets a parent here; whoever shows them has to place
  // them.
  projectPage_ = BuildProjectPage();
  statisticsPage_ = BuildStatisticsPage();
}

TEvaluationPages::~TEvaluationPages() {
  // The run ends at its next record; its end must not fill pages that are going away.
  cancel_ = true;
  worker_->OnTerminating = {};
  // Dropped here and not left to the order of the members, so that the views, the engine and
  // result_ used by OnExecute are still there while the worker goes away.
  worker_.reset();
}

bool TEvaluationPages::InvoicedBasis() const {
  return invoicedBasis_->isChecked();
}

// The names are put together in BuildProjectPage as "PA", column, row, so "PALohnDiff" is the wage
// difference. An unknown name gives nullptr.
QLineEdit* TEvaluationPages::PanelField(const char* name) const {
  return projectPage_->findChild<QLineEdit*>(QString::fromLatin1(name));
}

QWidget* TEvaluationPages::BuildProjectPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  auto* choice = new QVBoxLayout;
  sortSearchNr_ = new QLineEdit;
  sortSearchNr_->setObjectName(QStringLiteral("SortSearchNr"));
  sortSearchNr_->setPlaceholderText(QStringLiteral("Projekt suchen"));
  choice->addWidget(sortSearchNr_);
  projectList_ = new TBTR_ListBox;
  projectList_->setObjectName(QStringLiteral("ProjektListBox"));
  // The list keeps a pointer into the settings of controll_, so controll_ has to outlive it.
  projectList_->Firm = &controll_.Firm().Settings;
  projectList_->SetAutoRead(true);
  projectList_->SetListKind('A');
  projectList_->SetBTR_Access(listFkt_.get());
  projectList_->setMinimumHeight(120);
  // A click only shows the project; a double click also activates it, which starts a run. Showing
  // must come first, since ActivateListProject works on the position that ShowListProject stored.
  projectList_->OnClick = [this](TBTR_ListBox& list) { ShowListProject(list.SelPosition()); };
  projectList_->OnDblClick = [this](TBTR_ListBox& list) {
    ShowListProject(list.SelPosition());
    ActivateListProject();
  };
  choice->addWidget(projectList_, 1);
  projectList_->ShowList(0, {}, 6);
  // textEdited fires for typing only. ShowProject writes the number into this field too, and with
  // textChanged that would make the list search again each time a project is shown.
  connect(sortSearchNr_, &QLineEdit::textEdited, this,
          [this](const QString& text) { projectList_->ShowList(0, text, 6); });
  // Enter activates the project of the number typed, else the list's.
  connect(sortSearchNr_, &QLineEdit::returnPressed, this, [this] {
    // The exact lookup runs over the list's own view, so the window's current project in fkt_ does
    // not move. Blanks around the typed number are trimmed before the key is brought to its form
    // of width 10.
    listFkt_->Clear();
    listFkt_->SetIndexNumber(6);
    listFkt_->SetFieldValue(
        "KEY", TControllKeys::LeftJustify(sortSearchNr_->text().trimmed(), 10).toStdString());
    if (listFkt_->GetEqual() == 0)
      ShowListProject(listFkt_->Position());
    else if (projectList_->SelPosition() != 0)
      ShowListProject(projectList_->SelPosition());
    ActivateListProject();
  });
  top->addLayout(choice, 1);
  auto* shown = new QVBoxLayout;
  address_ = new QLabel;
  address_->setObjectName(QStringLiteral("ProjMemo"));
  address_->setMinimumHeight(80);
  address_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  shown->addWidget(address_);
  properties_ = new QPushButton(QStringLiteral("Projekt-Eigenschaften"));
  properties_->setObjectName(QStringLiteral("Button1"));
  properties_->setEnabled(false);
  connect(properties_, &QPushButton::clicked, this, &TEvaluationPages::ShowProperties);
  shown->addWidget(properties_, 0, Qt::AlignLeft);
  shown->addStretch(1);
  top->addLayout(shown, 1);
  v->addLayout(top, 1);
  hint_ = new QLabel;
  hint_->setObjectName(QStringLiteral("labEnterOrDblClick"));
  v->addWidget(hint_);
  auto* grid = new QGridLayout;
  static const char* const kHeads[] = {"Lohn",   "Material", "Fremdleistung", "Geräte",
                                       "Sonst.", "Gesamt",   "Zeit"};
  for (int c = 0; c < 7; ++c) {
    auto* head = new QLabel(QString::fromUtf8(kHeads[c]));
    head->setAlignment(Qt::AlignCenter);
    grid->addWidget(head, 0, c + 1);
  }
  offeredBasis_ = new QToolButton;
  offeredBasis_->setObjectName(QStringLiteral("SpeedButton3"));
  offeredBasis_->setText(QStringLiteral("angeboten:"));
  invoicedBasis_ = new QToolButton;
  invoicedBasis_->setObjectName(QStringLiteral("SpeedButton12"));
  invoicedBasis_->setText(QStringLiteral("berechnet:"));
  for (QToolButton* b : {offeredBasis_, invoicedBasis_}) {
    b->setCheckable(true);
    // Exclusive among buttons of the same parent, which the layout provides once it belongs to the
    // page. One of the two is therefore always down, and InvoicedBasis needs to ask only one.
    b->setAutoExclusive(true);
    b->setMinimumWidth(90);
  }
  offeredBasis_->setChecked(true);
  // clicked, unlike toggled, stays silent when code sets the check. RunEnd can thus reset the
  // basis with setChecked and call FillPanel itself just once.
  connect(offeredBasis_, &QToolButton::clicked, this, [this] { FillPanel(false); });
  connect(invoicedBasis_, &QToolButton::clicked, this, [this] { FillPanel(true); });
  grid->addWidget(offeredBasis_, 1, 0);
  grid->addWidget(invoicedBasis_, 2, 0);
  grid->addWidget(new QLabel(QStringLiteral("gebucht:")), 3, 0);
  grid->addWidget(new QLabel(QStringLiteral("Differenz:")), 4, 0);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 7; ++c) {
      // Column before row: r = 0, c = 5 gives "PAGesAng". Rows 0 to 3 are offered, invoiced,
      // booked and difference; columns 0 to 4 are the cost kinds, 5 the sum and 6 the hours.
      // FillPanel relies on these indexes.
      QLineEdit* field = ValueField(QStringLiteral("PA%1%2").arg(
          QString::fromLatin1(kPanelColumns[c]), QString::fromLatin1(kPanelRows[r])));
      panel_[size_t(r)][size_t(c)] = field;
      grid->addWidget(field, r + 1, c + 1);
    }
  // The differences show a loss in red.
  for (QLineEdit* diff : panel_[3])
    connect(diff, &QLineEdit::textChanged, diff, [diff](const QString& text) {
      // The shown text decides, not the exact value: "-12,50" turns red, while "-0,00" parses to a
      // zero that is not below 0 and stays white. Text that is no number counts as 0 as well.
      const bool negative = QLocale(QLocale::German).toDouble(text) < 0;
      diff->setStyleSheet(negative ? QStringLiteral("background: rgb(255,0,0)")
                                   : QStringLiteral("background: white"));
    });
  grid->addWidget(new QLabel(QStringLiteral("+ Festpreise:")), 5, 5);
  festpreise_ = ValueField(QStringLiteral("PAFestpreise"));
  grid->addWidget(festpreise_, 5, 6);
  grid->addWidget(new QLabel(QStringLiteral("=   Summe:")), 6, 5);
  gesamt_ = ValueField(QStringLiteral("PAGesamt"));
  grid->addWidget(gesamt_, 6, 6);
  v->addLayout(grid);
  runState_ = new QLabel;
  v->addWidget(runState_);
  v->addStretch(1);
  return page;
}

QWidget* TEvaluationPages::BuildStatisticsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("NachKalkPanel"));
  auto* v = new QVBoxLayout(page);
  auto* head = new QHBoxLayout;
  nkProjekt_ = new QLabel;
  nkProjekt_->setObjectName(QStringLiteral("NKProjekt"));
  nkName_ = new QLabel;
  nkName_->setObjectName(QStringLiteral("NKName"));
  nkStrasse_ = new QLabel;
  nkStrasse_->setObjectName(QStringLiteral("NKStrasse"));
  for (QLabel* l : {nkProjekt_, nkName_, nkStrasse_}) head->addWidget(l);
  head->addStretch(1);
  statInfo_ = new QLabel;
  statInfo_->setObjectName(QStringLiteral("labStatistikData"));
  head->addWidget(statInfo_);
  mitKupfer_ = new QCheckBox(QStringLiteral("Berechnung mit Kupferzuschlag durchführen"));
  mitKupfer_->setObjectName(QStringLiteral("cbxMitKupfer"));
  // The choice is open only while the firm's Kupferinkl setting is off. StartRun passes both the
  // setting and the check mark to RunProjectOf.
  mitKupfer_->setEnabled(!controll_.Firm().Settings.Kupferinkl);
  head->addWidget(mitKupfer_);
  auto* refresh = new QPushButton(QStringLiteral("Aktualisieren"));
  refresh->setObjectName(QStringLiteral("Button4"));
  head->addWidget(refresh);
  v->addLayout(head);
  // Used by the button and the check box alike. Before the first Activate project_ is 0 and there
  // is nothing to compute.
  const auto recompute = [this] {
    changed_ = true;
    if (project_ != 0) StartRun();
  };
  connect(refresh, &QPushButton::clicked, this, recompute);
  connect(mitKupfer_, &QCheckBox::clicked, this, recompute);

  tabs_ = new QTabWidget;
  tabs_->setObjectName(QStringLiteral("WKPageControl2"));
  grid_ = new QTableView;
  grid_->setObjectName(QStringLiteral("dxPrjStatistikGrid"));
  model_ = new TStatisticsModel(grid_);
  grid_->setModel(model_);
  grid_->verticalHeader()->hide();
  // The first column takes the width the others leave, so resizeColumnsToContents in
  // FillStatistics settles the value columns only.
  grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  auto* detail = new QWidget;
  auto* dv = new QVBoxLayout(detail);
  dv->addWidget(grid_, 1);
  auto* gridButtons = new QHBoxLayout;
  gridButtons->addStretch(1);
  auto* printGrid = new QPushButton(QStringLiteral("Drucken"));
  printGrid->setObjectName(QStringLiteral("Button3"));
  auto* previewGrid = new QPushButton(QStringLiteral("Vorschau"));
  previewGrid->setObjectName(QStringLiteral("Button2"));
  for (QPushButton* b : {printGrid, previewGrid}) {
    b->setEnabled(output_ != nullptr);
    gridButtons->addWidget(b);
  }
  connect(printGrid, &QPushButton::clicked, this, &TEvaluationPages::PrintGrid);
  connect(previewGrid, &QPushButton::clicked, this, &TEvaluationPages::PreviewGrid);
  dv->addLayout(gridButtons);
  tabs_->addTab(detail, QStringLiteral("Detail"));

  auto* chef = new QWidget;
  auto* cg = new QGridLayout(chef);
  const char* const chefHeads[] = {"angeboten", "Diff. gemessen", "%", "Diff. gebucht", "%"};
  cg->addWidget(new QLabel(QStringLiteral("Einstandswerte")), 0, 0);
  for (int c = 0; c < 5; ++c) {
    auto* headLabel = new QLabel(QString::fromUtf8(chefHeads[c]));
    headLabel->setAlignment(Qt::AlignRight);
    cg->addWidget(headLabel, 0, c + 1);
  }
  const char* const chefRows[] = {"Lohnkosten:",   "Materialeinsatz:", "Fremdleistung:",
                                  "Gerätekosten:", "Sonstige Kosten:", "Gesamt:"};
  const char* const chefKinds[] = {"Zeit", "Mat", "Frm", "Ger", "Son", "Ges"};
  const char* const chefColumns[] = {"Ang", "Gem", "GemP", "Geb", "GebP"};
  // The order in which labels enter chefFields_ is a contract with FillStatistics, which fills
  // them by a running index. These loops add 6 rows of 5, indexes 0 to 29, and the invoice rows
  // below add 10 more, 30 to 39. Adding, dropping or moving a label here needs the same change
  // there, or values land in the wrong places.
  for (int r = 0; r < 6; ++r) {
    // "Gesamt:" stands under the fixed prices and surcharges.
    const int row = r < 5 ? r + 1 : 8;
    cg->addWidget(new QLabel(QString::fromUtf8(chefRows[r])), row, 0);
    for (int c = 0; c < 5; ++c) {
      auto* field = new QLabel;
      field->setObjectName(
          QStringLiteral("NKCI%1%2")
              .arg(QString::fromLatin1(chefColumns[c]), QString::fromLatin1(chefKinds[r])));
      field->setAlignment(Qt::AlignRight);
      chefFields_.push_back(field);
      cg->addWidget(field, row, c + 1);
    }
  }
  // Fixed prices and surcharges carry no cost differences.
  const std::pair<const char*, const char*> zeroRows[] = {{"Festpreise:", "Fest"},
                                                          {"Zuschläge:", "Zus"}};
  // These labels keep their 0,00 and are left out of chefFields_ on purpose of the index: pushing
  // them would shift every invoice value that FillStatistics writes after them. They fill grid
  // rows 6 and 7, between the kinds and "Gesamt:".
  for (int z = 0; z < 2; ++z) {
    cg->addWidget(new QLabel(QString::fromUtf8(zeroRows[z].first)), 6 + z, 0);
    for (int c = 0; c < 3; ++c) {
      auto* field = new QLabel(Amount(0));
      field->setObjectName(
          QStringLiteral("NKCI%1%2")
              .arg(QString::fromLatin1(chefColumns[c]), QString::fromLatin1(zeroRows[z].second)));
      field->setAlignment(Qt::AlignRight);
      cg->addWidget(field, 6 + z, c + 1);
    }
  }
  const char* const invoiceHeads[] = {"", "Kosten", "%", "Ertrag", "%"};
  for (int c = 0; c < 5; ++c) {
    auto* headLabel = new QLabel(QString::fromUtf8(invoiceHeads[c]));
    headLabel->setAlignment(Qt::AlignRight);
    cg->addWidget(headLabel, 9, c + 1);
  }
  const std::pair<const char*, std::vector<const char*>> invoiceRows[] = {
      {"Rechnungen:", {"NKCIRechnung", "NKCIKosten", "NKCIKostenP", "NKCIErtrag", "NKCIErtragP"}},
      {"gezahlt:", {"NKCIZahlung", "", "", "NKCIZErtrag", "NKCIZErtragP"}},
      {"Offene Posten:", {"NKCIOP", "NKCIOPP"}},
  };
  int r = 10;
  for (const auto& [caption, names] : invoiceRows) {
    cg->addWidget(new QLabel(QString::fromUtf8(caption)), r, 0);
    for (size_t c = 0; c < names.size(); ++c) {
      // An empty name leaves its cell free but still counts as a column, so for "gezahlt:" the
      // third name lands in grid column 4, under "Ertrag". No label is pushed for it, and
      // FillStatistics passes no value for it.
      if (!*names[c]) continue;
      auto* field = new QLabel;
      field->setObjectName(QString::fromLatin1(names[c]));
      field->setAlignment(Qt::AlignRight);
      chefFields_.push_back(field);
      cg->addWidget(field, r, int(c) + 1);
    }
    ++r;
  }
  chefChart_ = new QChartView;
  chefChart_->setObjectName(QStringLiteral("Chart4"));
  chefChart_->setMinimumHeight(220);
  // After the three invoice rows r is 13, so the chart stands below them across all six columns.
  cg->addWidget(chefChart_, r, 0, 1, 6);
  tabs_->addTab(chef, QStringLiteral("Chefinfo"));

  QWidget* chartPage = BuildChartPage();
  tabs_->addTab(chartPage, QStringLiteral("Grafische Darstellung"));
  // Connected after the tabs are added, since adding the first one already changes the current
  // tab. Entering the chart tab always starts with the project chart, whichever was shown before.
  connect(tabs_, &QTabWidget::currentChanged, this, [this, chartPage] {
    if (tabs_->currentWidget() == chartPage) ShowChart(TChart::kProject);
  });
  v->addWidget(tabs_, 1);
  return page;
}

QWidget* TEvaluationPages::BuildChartPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* choices = new QHBoxLayout;
  const std::pair<const char*, const char*> views[] = {{"cbxGrafGes", "Projekt"},
                                                       {"RadioButton2", "Detail"},
                                                       {"RadioButton3", "Kosten"},
                                                       {"cbxGrafKost", "Kosten für Monat"}};
  for (size_t i = 0; i < 4; ++i) {
    auto* choice = new QRadioButton(QString::fromUtf8(views[i].second));
    choice->setObjectName(QLatin1String(views[i].first));
    chartChoice_[i] = choice;
    choices->addWidget(choice);
    // The loop index is cast to TChart, so the order of these choices, of the chart names further
    // down and of the enumeration must agree.
    connect(choice, &QRadioButton::clicked, this, [this, i] { ShowChart(TChart(i)); });
  }
  chartChoice_[0]->setChecked(true);
  const QDate today = QDate::currentDate();
  monthSpin_ = new QSpinBox;
  monthSpin_->setObjectName(QStringLiteral("MonatSpin"));
  monthSpin_->setRange(1, 12);
  monthSpin_->setValue(today.month());
  yearSpin_ = new QSpinBox;
  yearSpin_->setObjectName(QStringLiteral("JahrSpin"));
  // The range has to come before the value: a spin box starts with 0 to 99 and would cut the year
  // down to 99.
  yearSpin_->setRange(1900, 2300);
  yearSpin_->setValue(today.year());
  for (QSpinBox* spin : {monthSpin_, yearSpin_}) {
    choices->addWidget(spin);
    // Connected after the start values are set, when no chart view exists yet. A change reads the
    // journal only while the month chart is shown; otherwise the new month is picked up when that
    // chart is chosen.
    connect(spin, &QSpinBox::valueChanged, this, [this] {
      if (shownChart_ == TChart::kMonthCosts) ShowChart(TChart::kMonthCosts);
    });
  }
  chartPrev_ = new QToolButton;
  chartPrev_->setObjectName(QStringLiteral("SpeedButton7"));
  chartPrev_->setText(QStringLiteral("<"));
  chartNext_ = new QToolButton;
  chartNext_->setObjectName(QStringLiteral("SpeedButton8"));
  chartNext_->setText(QStringLiteral(">"));
  connect(chartPrev_, &QToolButton::clicked, this, [this] { ChartPage(-1); });
  connect(chartNext_, &QToolButton::clicked, this, [this] { ChartPage(1); });
  choices->addWidget(chartPrev_);
  choices->addWidget(chartNext_);
  choices->addStretch(1);
  auto* print = new QPushButton(QStringLiteral("Drucken"));
  print->setObjectName(QStringLiteral("GrafPrintButton"));
  connect(print, &QPushButton::clicked, this, &TEvaluationPages::PrintChart);
  choices->addWidget(print);
  v->addLayout(choices);
  const char* const names[] = {"Chart1", "Chart2", "Chart5", "Chart3"};
  for (size_t i = 0; i < 4; ++i) {
    charts_[i] = new QChartView;
    charts_[i]->setObjectName(QLatin1String(names[i]));
    charts_[i]->setRenderHint(QPainter::Antialiasing);
    v->addWidget(charts_[i], 1);
  }
  projectChart_ = charts_[0];
  // Needs the charts, choices and paging buttons made above. No run has ended yet, so this draws
  // the project chart from the initial values.
  ShowChart(TChart::kProject);
  return page;
}

// Switches the view and refills the chosen chart on each call, so it also serves as the refresh
// after a run. Visibility and the paging buttons change even during a run; the contents then wait
// for FillStatistics, which calls this again with shownChart_.
void TEvaluationPages::ShowChart(TChart chart) {
  shownChart_ = chart;
  chartChoice_[size_t(chart)]->setChecked(true);
  for (size_t i = 0; i < charts_.size(); ++i) charts_[i]->setVisible(i == size_t(chart));
  chartPrev_->setVisible(chart == TChart::kPositions);
  chartNext_->setVisible(chart == TChart::kPositions);
  // Filled from a completed run only: a running one fills them at its end.
  if (busy_) return;
  switch (chart) {
    case TChart::kProject:
      FillProjectChart();
      break;
    case TChart::kPositions:
      FillPositionChart();
      break;
    case TChart::kCosts:
      FillCostChart(QStringLiteral("Kostenverteilung für Projekt: ") + projectKey_.trimmed(),
                    load_.booked.amount, charts_[size_t(TChart::kCosts)]);
      break;
    case TChart::kMonthCosts: {
      int16_t status = 0;
      const std::array<double, kCostKinds> costs =
          MonthCosts(bel_, monthSpin_->value(), yearSpin_->value(), &status);
      // An error is reported, but the chart is still drawn from the costs that came back, so the
      // title and the bars match the month chosen.
      if (status != 0)
        controll_.Messages().Show(
            MessageKind::Error, kCaption,
            QStringLiteral("Das Journal konnte nicht gelesen werden (Status %1).").arg(status));
      FillCostChart(QStringLiteral("Kostenverteilung für Monat: %1.%2")
                        .arg(monthSpin_->value())
                        .arg(yearSpin_->value()),
                    costs, charts_[size_t(TChart::kMonthCosts)]);
      break;
    }
  }
}

print::TReportPages TEvaluationPages::GridReport() const {
  // The report takes the widths from the screen. A column with no width, such as a hidden one, is
  // printed with 80 so that it does not vanish.
  std::vector<print::TGridPrintColumn> columns;
  for (int c = 0; c < model_->columnCount(); ++c)
    columns.push_back(
        {c, grid_->columnWidth(c) > 0 ? grid_->columnWidth(c) : 80,
         model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
         c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter});
  const print::TGridPrintSource source = print::ModelPrintSource(*model_, columns, {});
  print::GridReportOptions options;
  options.title = QStringLiteral("Statistik für Projekt ") + nkProjekt_->text();
  options.headerLeft = QStringList{nkName_->text(), nkStrasse_->text()}.join(u'\n');
  return print::BuildGridReport(source, options);
}

void TEvaluationPages::PreviewGrid() {
  if (output_) output_->Preview(GridReport(), print::TPreviewOptions{});
}

void TEvaluationPages::PrintGrid() {
  if (output_) output_->Print(GridReport());
}

// Expects fkt_ to stand on the project to evaluate. project_, projectKey_ and discount_ must be
// set before StartRun, which reads the first two, and FillStatistics, which reads the others.
// Clearing shownPosition_ ends any browsing, so the properties button refers to the active project
// again.
void TEvaluationPages::Activate() {
  project_ = fkt_.Position();
  shownPosition_ = 0;
  projectKey_ = fields::Trimmed(fkt_, "KEY");
  discount_ = ProjectDiscount(fkt_);
  ShowProject(fkt_);
  projectList_->ShowList(0, projectKey_, 6);
  hint_->clear();
  changed_ = true;
  StartRun();
}

// Browsing only: the position is stored in shownPosition_, while project_ and the computed values
// stay with the active project. Position 0 means no selection; if the record cannot be read, the
// display and shownPosition_ stay as they were.
void TEvaluationPages::ShowListProject(uint32_t position) {
  if (position == 0) return;
  listFkt_->SetPosition(position);
  if (listFkt_->GetDirect() != 0) return;
  shownPosition_ = position;
  ShowProject(*listFkt_);
  hint_->setText(QStringLiteral("Enter oder Doppelklick aktiviert das Projekt."));
}

void TEvaluationPages::ActivateListProject() {
  if (shownPosition_ == 0 || busy_) return;
  // Copied first, because Activate sets shownPosition_ back to 0 and the callback may lead to it.
  const uint32_t position = shownPosition_;
  if (ProjectActivated) ProjectActivated(position);
  // fkt_ is shared with the window, so it is positioned after the callback: wherever the callback
  // left it, Activate then reads the chosen project.
  fkt_.SetPosition(position);
  if (fkt_.GetDirect() != 0) return;
  Activate();
}

void TEvaluationPages::SetShowProjectProperties(
    std::function<void(QWidget* parent, uint32_t position)> show) {
  showProperties_ = std::move(show);
  properties_->setEnabled(bool(showProperties_));
}

void TEvaluationPages::ShowProperties() {
  if (!showProperties_) return;
  // A project being browsed goes before the active one; after Activate shownPosition_ is 0 and
  // project_ is used.
  const uint32_t position = shownPosition_ != 0 ? shownPosition_ : project_;
  if (position == 0) {
    controll_.Messages().Show(MessageKind::Information, kCaption,
                              QStringLiteral("Es wurde kein Projekt gewählt."));
    return;
  }
  showProperties_(this, position);
}

void TEvaluationPages::ShowProject(const TVAccess& project) {
  const auto t = [&project](const char* field) { return fields::Trimmed(project, field); };
  // Left alone when it already holds this number, since setText would move the cursor to the end
  // and drop blanks just typed.
  if (sortSearchNr_->text().trimmed() != t("KEY")) sortSearchNr_->setText(t("KEY"));
  address_->setText(
      QStringList{t("KEY") + u' ' + t("KONTO"), t("ANREDE"), t("BEZEICHN"), t("STRASSE"), t("ORT")}
          .join(u'\n'));
  nkProjekt_->setText(t("KEY"));
  // Leaves out empty parts, so a street without a town gives "Ringweg 3" and not "Ringweg 3, ".
  // The address block above keeps its empty lines instead, so each entry stays on its own line.
  const auto joined = [](const QStringList& parts, const QString& separator) {
    QStringList filled;
    for (const QString& part : parts)
      if (!part.isEmpty()) filled << part;
    return filled.join(separator);
  };
  nkName_->setText(joined({t("ANREDE"), t("BEZEICHN")}, QStringLiteral(" ")));
  nkStrasse_->setText(joined({t("STRASSE"), t("ORT")}, QStringLiteral(", ")));
  statInfo_->setText(fields::Flag(project, "VOB_RECHN")
                         ? QStringLiteral("Kumulierte Abrechnung aktiv.")
                         : QStringLiteral("Keine kumulierte Abrechnung."));
}

// Starts at most one run at a time. The record is read before busy_ is set, so a project that
// cannot be read leaves the page usable and not stuck in the waiting state.
void TEvaluationPages::StartRun() {
  if (busy_) return;
  runFkt_->SetPosition(project_);
  if (runFkt_->GetDirect() != 0) return;
  const TFirmSettings& firm = controll_.Firm().Settings;
  // Taken here on the window's side: the worker gets the check mark and the firm's settings as
  // values in runProject_ and never has to ask a widget.
  runProject_ =
      RunProjectOf(*runFkt_, firm.mitCU, firm.Kupferinkl, mitKupfer_->isChecked(), firm.TR_Mengen);
  // Up before the worker starts, so that no wait can begin before it.
  busy_ = true;
  cancel_ = false;
  runState_->setText(QStringLiteral("Die Werte werden berechnet..."));
  setCursor(Qt::WaitCursor);
  // The worker runs from here on, so runProject_, cancel_ and the position of runFkt_ must be
  // final before this line. RunEnd shows load_ next to the run's values, so the bookings have to
  // be loaded before it is called.
  worker_->SetState(TThreadState::tsRun);
  // The bookings are read meanwhile: the worker touches neither the journal nor these values.
  load_ = LoadProjectBookings(bel_, projectKey_);
  if (!load_.error.isEmpty()) controll_.Messages().Show(MessageKind::Error, kCaption, load_.error);
}

// The worker is done with result_ and the views at this point. The panel goes back to the offered
// basis after each run.
void TEvaluationPages::RunEnd() {
  offered_ = result_.offered;
  invoiced_ = result_.invoiced;
  offeredBasis_->setChecked(true);
  FillPanel(false);
  changed_ = false;
  // Must be cleared before FillStatistics, whose call of ShowChart would otherwise return without
  // filling the chart.
  busy_ = false;
  unsetCursor();
  runState_->clear();
  // An error does not stop the display: whatever values the run delivered are shown along with the
  // warning.
  if (!result_.error.isEmpty())
    controll_.Messages().Show(MessageKind::Warning, kCaption, result_.error);
  FillStatistics();
  emit RunEnded();
}

// The offered, invoiced and booked rows are the same for either basis; only the differences, the
// fixed prices and the total follow the choice. Setting a difference also sets its colour through
// textChanged.
void TEvaluationPages::FillPanel(bool invoiced) {
  const TValueSet& basis = invoiced ? invoiced_ : offered_;
  const TBookedValues& booked = load_.booked;
  const TSummary s = Summarize(basis, booked);
  const std::array<const TValueSet*, 2> sets = {&offered_, &invoiced_};
  for (size_t r = 0; r < 2; ++r) {
    for (size_t k = 0; k < size_t(kCostKinds); ++k) SetAmount(panel_[r][k], sets[r]->sales[k]);
    SetAmount(panel_[r][5], sets[r]->SalesSum());
    SetAmount(panel_[r][6], sets[r]->hours);
  }
  for (size_t k = 0; k < size_t(kCostKinds); ++k) {
    SetAmount(panel_[2][k], booked.amount[k]);
    SetAmount(panel_[3][k], s.diff[k]);
  }
  SetAmount(panel_[2][5], s.bookedSum);
  SetAmount(panel_[2][6], booked.hours);
  SetAmount(panel_[3][5], s.totalDiff);
  SetAmount(panel_[3][6], s.hoursDiff);
  SetAmount(festpreise_, s.fixed);
  SetAmount(gesamt_, s.total);
}

void TEvaluationPages::FillStatistics() {
  // discount_ is used twice, as an amount for the rows and as a flag for the model. The model
  // looks for the discount row only when the flag is set, so both must come from the same value.
  model_->SetRows(StatisticsRows(offered_, invoiced_, load_.booked, discount_), discount_ != 0);
  grid_->resizeColumnsToContents();
  int16_t status = 0;
  const TPaymentSums payments = ProjectPayments(*zahl_, projectKey_, &status);
  if (status != 0)
    controll_.Messages().Show(MessageKind::Error, kCaption,
                              QStringLiteral("Interner Fehler (7679): Status %1").arg(status));
  const TChefInfo c = ChefInfo(offered_, invoiced_, load_.booked, payments);
  // Walks chefFields_ in the order in which BuildStatisticsPage filled it. The loop runs one step
  // past the kinds to write the total as sixth row, giving 30 values; the list after it writes the
  // remaining 10.
  size_t f = 0;
  for (size_t k = 0; k <= size_t(kCostKinds); ++k) {
    const TChefCost& cost = k < size_t(kCostKinds) ? c.kinds[k] : c.total;
    for (double value : {cost.ang, cost.gem, cost.gemP, cost.geb, cost.gebP})
      chefFields_[f++]->setText(Amount(value));
  }
  for (double value : {c.rechnung, c.kosten, c.kostenP, c.ertrag, c.ertragP, c.zahlung, c.zErtrag,
                       c.zErtragP, c.op, c.opP})
    chefFields_[f++]->setText(Amount(value));

  auto* chart = new QChart;
  const std::pair<const char*, QColor> lines[] = {{"Angebot", QColor(255, 0, 0)},
                                                  {"gemessen", QColor(255, 255, 0)},
                                                  {"gebucht", QColor(0, 216, 221)}};
  for (size_t s = 0; s < 3; ++s) {
    auto* series = new QLineSeries;
    series->setName(QString::fromLatin1(lines[s].first));
    series->setColor(lines[s].second);
    for (size_t k = 0; k < size_t(kCostKinds); ++k) {
      const TChefCost& kind = c.kinds[k];
      series->append(double(k), s == 0 ? kind.ang : s == 1 ? kind.gem : kind.geb);
    }
    chart->addSeries(series);
  }
  // Works out the axes from the series present, so it has to follow the last addSeries.
  chart->createDefaultAxes();
  chart->legend()->setAlignment(Qt::AlignBottom);
  QChart* old = chefChart_->chart();
  chefChart_->setChart(chart);
  // setChart hands the previous chart back to the caller, so without the delete each run would
  // leave one behind.
  delete old;
  ShowChart(shownChart_);
}

namespace {

// A new chart in the view in place of the one it showed.
void Replace(QChartView* view, QChart* chart) {
  QChart* old = view->chart();
  view->setChart(chart);
  delete old;
}

// The bars of the series over the categories below, their values on the left.
QChart* BarChart(QChart* chart, QBarSeries* series, const QStringList& categories,
                 const QString& axisTitle, Qt::Alignment legend) {
  // The series must belong to the chart, and so must each axis, before attachAxis can join them;
  // keep this order when adding axes.
  chart->addSeries(series);
  auto* axis = new QBarCategoryAxis;
  axis->append(categories);
  axis->setTitleText(axisTitle);
  chart->addAxis(axis, Qt::AlignBottom);
  series->attachAxis(axis);
  auto* values = new QValueAxis;
  chart->addAxis(values, Qt::AlignLeft);
  series->attachAxis(values);
  chart->legend()->setAlignment(legend);
  return chart;
}

// "Angebot", "Berechnet" and "Gebucht" side by side per category.
QChart* ComparisonChart(const std::array<std::vector<double>, 3>& values,
                        const QStringList& categories, const QString& axisTitle) {
  auto* series = new QBarSeries;
  const std::pair<const char*, QColor> sets[] = {{"Angebot", QColor(255, 0, 0)},
                                                 {"Berechnet", QColor(255, 255, 0)},
                                                 {"Gebucht", QColor(0, 255, 0)}};
  for (size_t s = 0; s < 3; ++s) {
    auto* set = new QBarSet(QString::fromLatin1(sets[s].first));
    set->setColor(sets[s].second);
    for (double value : values[s]) *set << value;
    series->append(set);
  }
  return BarChart(new QChart, series, categories, axisTitle, Qt::AlignTop);
}

}  // namespace

void TEvaluationPages::FillProjectChart() {
  std::array<std::vector<double>, 3> values;
  for (size_t k = 0; k < size_t(kCostKinds); ++k) {
    values[0].push_back(offered_.sales[k]);
    values[1].push_back(invoiced_.sales[k]);
    values[2].push_back(load_.booked.amount[k]);
  }
  QStringList kinds;
  for (const char* label : kKindLabels) kinds << QString::fromUtf8(label);
  Replace(projectChart_, ComparisonChart(values, kinds, QStringLiteral("Kostenarten")));
}

// Values the positions anew on the calling thread, over the worker's views and engine and with
// runProject_ of the last run. It may therefore be called only while no run is active, which
// ShowChart checks. Before the first project the chart is drawn empty.
void TEvaluationPages::FillPositionChart() {
  positionLines_.clear();
  chartPage_ = 0;
  if (project_ != 0) {
    // The list's own walk: chart, list and panel value the same positions alike.
    TTargetActualList list =
        BuildTargetActualList({*runFkt_, *runPos_, *runMat_, *runPma_}, *engine_,
                              controll_.FirmSettings(), runProject_, load_.index, {});
    positionLines_ = std::move(list.lines);
    if (!list.error.isEmpty())
      controll_.Messages().Show(MessageKind::Warning, kCaption, list.error);
  }
  DrawPositionPage();
}

void TEvaluationPages::ChartPage(int delta) {
  if (shownChart_ != TChart::kPositions) return;
  // Rounds up to pages of five: 10 positions give 14 / 5 = 2 pages, 11 give 3. Without positions
  // it still counts one page, because clamp needs an upper bound not below 0. Paging past either
  // end stays on that page.
  const int pages = std::max(1, int((positionLines_.size() + 4) / 5));
  chartPage_ = std::clamp(chartPage_ + delta, 0, pages - 1);
  DrawPositionPage();
}

void TEvaluationPages::DrawPositionPage() {
  const char* const names[] = {"BelSIAngGes", "BelSIRechGes", "BelSIGebGes"};
  std::array<std::vector<double>, 3> values;
  QStringList positions;
  const size_t first = size_t(chartPage_) * 5;
  // The last page may be short: with 12 positions page 2 starts at 10 and ends at min(12, 15) =
  // 12, so it shows two.
  const size_t last = std::min(positionLines_.size(), first + 5);
  // A position without a value gets a bar of 0 and is not skipped; a gap would move the later bars
  // of that set under the wrong position.
  for (size_t i = first; i < last; ++i) {
    for (size_t s = 0; s < 3; ++s)
      values[s].push_back(positionLines_[i].Value(QString::fromLatin1(names[s])).value_or(0));
    positions << positionLines_[i].posNr;
  }
  Replace(charts_[size_t(TChart::kPositions)],
          ComparisonChart(values, positions, QStringLiteral("Positionen")));
}

void TEvaluationPages::FillCostChart(const QString& title,
                                     const std::array<double, kCostKinds>& costs,
                                     QChartView* view) {
  auto* chart = new QChart;
  chart->setTitle(title);
  // One series of five bars, each kind in its own colour.
  auto* series = new QBarSeries;
  series->setName(QStringLiteral("Kosten"));
  const std::pair<const char*, QColor> kinds[] = {{"Lohn", QColor(255, 0, 0)},
                                                  {"Material", QColor(0, 0, 255)},
                                                  {"Fremdleistung", QColor(255, 255, 0)},
                                                  {"Geräte", QColor(0, 128, 0)},
                                                  {"Sonstiges", QColor(128, 128, 128)}};
  // Each kind is a set with a single value over the one category "Kosten", because a colour and a
  // legend entry belong to a set, not to a bar.
  for (size_t k = 0; k < size_t(kCostKinds); ++k) {
    auto* set = new QBarSet(QString::fromUtf8(kinds[k].first));
    set->setColor(kinds[k].second);
    *set << costs[k];
    series->append(set);
  }
  Replace(view, BarChart(chart, series, {QStringLiteral("Kosten")}, {}, Qt::AlignBottom));
}

void TEvaluationPages::PrintChart() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintPreviewDialog dialog(&printer, this);
  // The preview asks for the pages whenever it needs them, again after a change of paper or
  // orientation, so the painting hangs on the signal and is connected before the dialog opens.
  // Dialog and printer live on the stack: a ShowChartPreview handler must be finished with them
  // when it returns.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* target) { PaintChart(*target); });
  if (ShowChartPreview)
    ShowChartPreview(dialog);
  else
    dialog.exec();
}

// Scales without distortion from the top left corner: a view of 800 x 400 on a page of 3000 x 2000
// becomes 3000 x 1500, leaving the rest of the page blank. The proportions on paper thus follow
// the size of the window.
void TEvaluationPages::PaintChart(QPrinter& printer) const {
  QChartView* view = ShownChart();
  QPainter painter(&printer);
  const QRectF page = painter.viewport();
  // The chart as it stands on the screen, scaled to the page's width or height.
  const QSizeF size = QSizeF(view->size()).scaled(page.size(), Qt::KeepAspectRatio);
  view->render(&painter, QRectF(page.topLeft(), size), view->viewport()->rect());
}

}  // namespace jobcost
