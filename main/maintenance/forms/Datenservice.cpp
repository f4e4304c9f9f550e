/*
 * Shows the window for bulk maintenance and deletion of materials and services and runs the chosen
 * job on a worker. Each of the two pages has its own TRunState with worker, database client,
 * views, display fields and result. A start passes from Pflegestart through the page's checks to
 * StartWorker, which copies the inputs and opens the views before the worker runs; Ended takes the
 * result, closes the views and returns to the start mode. SetMode decides which buttons show and
 * whether the pages can be edited, while deletion_ tells the shared start code which job is meant.
 */
#include "maintenance/forms/Datenservice.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "BTRVDatabase.h"
#include "Controll.h"
#include "ControllTables.h"
#include "GetFir_Para.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "OvcFields.h"
#include "TableIds.h"
#include "ThreadComp.h"
#include "VAccess.h"
#include "masterdata/core/DataModuleLager.h"

using namespace maintenance;

namespace {

const QString kCaption = QStringLiteral("Datenservice");

TOvcSimpleField* Text(QWidget* parent, const char* name, int length) {
  auto* e = new TOvcSimpleField(parent);
  e->setObjectName(QLatin1String(name));
  e->setMaxLength(length);
  return e;
}

TOvcPictureField* Number(QWidget* parent, const QString& name, const char* mask) {
  auto* e = new TOvcPictureField(parent);
  e->setObjectName(name);
  e->SetDataType(pftDouble);
  e->SetPictureMask(QLatin1String(mask));
  e->SetRightJustify(true);
  return e;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(QLatin1String(name));
  return c;
}

QLabel* Label(QWidget* parent, const QString& caption, const char* name = nullptr) {
  auto* l = new QLabel(caption, parent);
  if (name) l->setObjectName(QLatin1String(name));
  return l;
}

// A radio group in a box; the buttons' ids are their indexes.
QButtonGroup* Radios(QGroupBox* box, const QStringList& items) {
  // The ids are later cast to enums or used as array indexes (MaterialSort, ServiceFixedMode, the
  // captions in SortChanged), so the order of the items is part of their meaning and must not be
  // changed here alone.
  auto* group = new QButtonGroup(box);
  auto* layout = new QVBoxLayout(box);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], box);
    group->addButton(b, i);
    layout->addWidget(b);
  }
  return group;
}

// An exclusive group does not let its checked button be switched off, so exclusivity is lifted for
// the loop. Switching the buttons by code emits no idClicked; callers that depend on the choice
// have to refresh the display themselves.
void UncheckAll(QButtonGroup* group) {
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(true);
}

// A from/to row of a grid.
void RangeRow(QGridLayout* grid, int row, const QString& caption, QWidget* from, QWidget* to,
              QLabel** label = nullptr) {
  // The labels get the widget that carries the grid as their parent. The caption is handed out
  // through label for the rows whose text changes with the sort order.
  QLabel* l = Label(grid->parentWidget(), caption);
  if (label) *label = l;
  grid->addWidget(l, row, 0);
  grid->addWidget(from, row, 1);
  grid->addWidget(Label(grid->parentWidget(), QStringLiteral("bis")), row, 2);
  grid->addWidget(to, row, 3);
}

// A page of two columns: the sort choice and the selection's box at the top of the left one.
struct TPageColumns {
  QWidget* page;
  QVBoxLayout* left;
  QVBoxLayout* right;
  QButtonGroup* sort;
  QGridLayout* selection;
};

TPageColumns PageColumns(QWidget* parent, const char* sortName, const QStringList& sortItems) {
  TPageColumns c;
  c.page = new QWidget(parent);
  auto* columns = new QHBoxLayout(c.page);
  c.left = new QVBoxLayout;
  c.right = new QVBoxLayout;
  columns->addLayout(c.left, 1);
  columns->addLayout(c.right, 1);
  auto* sortBox = new QGroupBox(QStringLiteral("Sortierung über:"), c.page);
  sortBox->setObjectName(QLatin1String(sortName));
  c.sort = Radios(sortBox, sortItems);
  // One sort order is chosen from the start, so checkedId gives 0 and not -1 until the user picks
  // another.
  c.sort->button(0)->setChecked(true);
  c.left->addWidget(sortBox);
  auto* selection = new QGroupBox(QStringLiteral("Auswahl"), c.page);
  c.selection = new QGridLayout(selection);
  c.left->addWidget(selection);
  return c;
}

QString Entered(const QLineEdit* e) {
  return e->text().trimmed();
}

}  // namespace

TDatenservice::TDatenservice(TDatenserviceServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("Datenservice"));
  setWindowTitle(kCaption);
  // The pages have to be set before the tabs are built: BuildDisplay and the worker loop below
  // take the object names from run.page.
  runs_[0].page = Page::Material;
  runs_[1].page = Page::Service;

  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  bar->setSpacing(0);
  auto button = [&](QPushButton*& b, const char* name, const QString& caption) {
    b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    bar->addWidget(b);
  };
  button(B_Pflege, "B_Pflege", QStringLiteral("&Datenpflege"));
  button(B_Loesch, "B_Loesch", QStringLiteral("&Datenlöschung"));
  button(B_Pflegestart, "B_Pflegestart", QStringLiteral("&Datenpflege starten"));
  button(B_Loeschstart, "B_Loeschstart", QStringLiteral("&Datenlöschung starten"));
  button(B_Abbruch, "B_Abbruch", QStringLiteral("Abbruch"));
  button(B_Leer, "B_Leer", QString());
  // This button is only a spacer. SizeSpacer gives it the width the visible buttons leave over.
  B_Leer->setEnabled(false);
  B_Leer->setFlat(true);
  button(B_Beenden, "B_Beenden", QStringLiteral("Beenden"));
  bar->addStretch(1);
  layout->addLayout(bar);

  PContr = new QTabWidget(this);
  PContr->setObjectName(QStringLiteral("PContr"));
  PContr->addTab(BuildMaterialPage(), QStringLiteral("Material"));
  PContr->addTab(BuildServicePage(), QStringLiteral("Leistung"));
  layout->addWidget(PContr);

  connect(B_Beenden, &QPushButton::clicked, this, &QWidget::close);
  connect(B_Pflege, &QPushButton::clicked, this, &TDatenservice::Pflege);
  connect(B_Loesch, &QPushButton::clicked, this, &TDatenservice::Loesch);
  connect(B_Pflegestart, &QPushButton::clicked, this, &TDatenservice::Pflegestart);
  connect(B_Loeschstart, &QPushButton::clicked, this, &TDatenservice::Loeschstart);
  connect(B_Abbruch, &QPushButton::clicked, this, &TDatenservice::Abbruch);
  connect(PContr, &QTabWidget::currentChanged, this, &TDatenservice::PageChanged);

  MessageService& messages = services_.Controll->Messages();
  for (TRunState& run : runs_) {
    run.worker = new TThreadComp(messages, nullptr);
    run.worker->setObjectName(run.page == Page::Material ? QStringLiteral("ThreadComp1")
                                                         : QStringLiteral("ThreadComp2"));
    run.worker->SetFreeOnTerminate(true);
    // The callback keeps a pointer to the run, so the elements of runs_ must stay where they are
    // as long as the worker exists.
    run.worker->OnTerminating = [this, r = &run](TThreadComp*) { Ended(*r); };
  }
  info_ = new TInfo(this);
  info_->setWindowTitle(QStringLiteral("Hinweis"));
  // With the conversion to the euro the amounts of the service page are in euro.
  if (services_.Controll->Firm().Settings.EuroKonv)
    for (QLabel* l : currencyLabels_) l->setText(QStringLiteral("EUR"));
  // No button is visible until FormShow sets the start mode on the first showing.
  for (QWidget* w : {static_cast<QWidget*>(B_Pflege), static_cast<QWidget*>(B_Loesch),
                     static_cast<QWidget*>(B_Pflegestart), static_cast<QWidget*>(B_Loeschstart),
                     static_cast<QWidget*>(B_Abbruch)})
    w->hide();
}

TDatenservice::~TDatenservice() {
  for (TRunState& run : runs_) {
    // The callback is removed before the worker is deleted, so that an ending worker can no longer
    // call Ended on a window that is being destroyed.
    run.worker->OnTerminating = nullptr;
    delete run.worker;
    run.worker = nullptr;
  }
}

// Builds the read-only fields that show the record being worked on, two to a row, and the progress
// bar below them. Field 3 goes to row 1 with its label in column 2 and its input in column 3; five
// fields fill rows 0 to 2 and the bar takes row 3. The order of run.display is the order in which
// StartWorker fills in the values, so fields must match what the run reports.
QWidget* TDatenservice::BuildDisplay(TRunState& run, const QStringList& fields, QWidget* parent) {
  auto* box = new QGroupBox(QStringLiteral("Bearbeitet:"), parent);
  auto* grid = new QGridLayout(box);
  for (int i = 0; i < fields.size(); ++i) {
    auto* e = new QLineEdit(box);
    e->setObjectName(QStringLiteral("Anz_") + fields[i]);
    e->setReadOnly(true);
    grid->addWidget(Label(box, fields[i] + u':'), i / 2, (i % 2) * 2);
    grid->addWidget(e, i / 2, (i % 2) * 2 + 1);
    run.display << e;
  }
  run.bar = new QProgressBar(box);
  run.bar->setObjectName(run.page == Page::Material ? QStringLiteral("ProgressBar1")
                                                    : QStringLiteral("ProgressBar2"));
  run.bar->setRange(0, 100);
  run.bar->setValue(0);
  grid->addWidget(run.bar, (int(fields.size()) + 1) / 2, 0, 1, 4);
  return box;
}

// Builds the material page: selection and new values on the left, options, fixed prices, stock and
// display on the right. Nothing is read from the tables here. The connections at the end keep
// inputs that exclude or need each other in step; the initial visibility is set later by FormShow.
QWidget* TDatenservice::BuildMaterialPage() {
  const TPageColumns c =
      PageColumns(this, "RGSort",
                  {QStringLiteral("Nummer"), QStringLiteral("Suchbegriff"),
                   QStringLiteral("Lagerplatz"), QStringLiteral("EAN - Nummer")});
  QWidget* page = c.page;
  QVBoxLayout* left = c.left;
  QVBoxLayout* right = c.right;
  RGSort = c.sort;
  QGridLayout* grid = c.selection;
  QWidget* selection = grid->parentWidget();
  OvcVonNr = Text(selection, "OvcVonNr", 15);
  OvcBisNr = Text(selection, "OvcBisNr", 15);
  RangeRow(grid, 0, QStringLiteral("Nummer:"), OvcVonNr, OvcBisNr, &Label7);
  OvcVonBestell = Text(selection, "OvcVonBestell", 15);
  OvcBisBestell = Text(selection, "OvcBisBestell", 15);
  RangeRow(grid, 1, QStringLiteral("Bestellnummer:"), OvcVonBestell, OvcBisBestell);
  OvcVonWG = Text(selection, "OvcVonWG", 6);
  OvcBisWG = Text(selection, "OvcBisWG", 6);
  RangeRow(grid, 2, QStringLiteral("Warengruppe:"), OvcVonWG, OvcBisWG);
  OvcVonRG = Text(selection, "OvcVonRG", 6);
  OvcBisRG = Text(selection, "OvcBisRG", 6);
  RangeRow(grid, 3, QStringLiteral("Rabattgruppe:"), OvcVonRG, OvcBisRG);
  OvcVonGruppe = Text(selection, "OvcVonGruppe", 10);
  OvcBisGruppe = Text(selection, "OvcBisGruppe", 10);
  RangeRow(grid, 4, QStringLiteral("Gruppe:"), OvcVonGruppe, OvcBisGruppe);
  OvcKre = Text(selection, "OvcKre", 10);
  // The filter lets a double click in the supplier field open the supplier choice.
  OvcKre->installEventFilter(this);
  grid->addWidget(Label(selection, QStringLiteral("Lieferant:")), 5, 0);
  grid->addWidget(OvcKre, 5, 1);
  OvcErloesKto = Text(selection, "OvcErloesKto", 4);
  grid->addWidget(Label(selection, QStringLiteral("Erlöskonto:")), 5, 2);
  grid->addWidget(OvcErloesKto, 5, 3);

  auto* values = new QGroupBox(QStringLiteral("Neue Werte"), page);
  auto* v = new QGridLayout(values);
  M_Mwst = Text(values, "M_Mwst", 1);
  M_ErloesKto = Text(values, "M_ErloesKto", 4);
  M_Gruppe = Text(values, "M_Gruppe", 10);
  M_Einheit = Text(values, "M_Einheit", 6);
  v->addWidget(Label(values, QStringLiteral("MwSt:")), 0, 0);
  v->addWidget(M_Mwst, 0, 1);
  v->addWidget(Label(values, QStringLiteral("Erlöskonto:")), 0, 2);
  v->addWidget(M_ErloesKto, 0, 3);
  v->addWidget(Label(values, QStringLiteral("Gruppe:")), 1, 0);
  v->addWidget(M_Gruppe, 1, 1);
  v->addWidget(Label(values, QStringLiteral("Einheit:")), 1, 2);
  v->addWidget(M_Einheit, 1, 3);
  // The four surcharges take the rows 2 to 5, which is why the overhead starts at row 6. Their
  // factor stands in column 3 and has no label of its own.
  for (size_t i = 0; i < 4; ++i) {
    const QString n = QString::number(i + 1);
    M_ZBez[i] = Text(values, ("M_ZBez" + std::to_string(i + 1)).c_str(), 15);
    M_ZuF[i] = Number(values, QStringLiteral("M_ZuF") + n, "##.###");
    v->addWidget(Label(values, QStringLiteral("Zuschlag ") + n + u':'), 2 + int(i), 0);
    v->addWidget(M_ZBez[i], 2 + int(i), 1);
    v->addWidget(M_ZuF[i], 2 + int(i), 3);
  }
  M_GemK = Number(values, QStringLiteral("M_GemK"), "##.###");
  // textEdited comes only from typing, not from values set by code. The flag therefore tells a 0
  // the user entered from the 0 of an untouched field, which MaterialStartChecks needs for its
  // question.
  connect(M_GemK, &QLineEdit::textEdited, this, [this] { overheadEdited_ = true; });
  M_KalkF = Number(values, QStringLiteral("M_KalkF"), "##.###");
  v->addWidget(Label(values, QStringLiteral("Gemeinkosten:")), 6, 0);
  v->addWidget(M_GemK, 6, 1);
  v->addWidget(Label(values, QStringLiteral("Kalk.-Faktor:")), 6, 2);
  v->addWidget(M_KalkF, 6, 3);
  M_EK = Number(values, QStringLiteral("M_EK"), "#######.##");
  EK_Fakt = Text(values, "EK_Fakt", kPriceFormulaLength);
  M_VK = Number(values, QStringLiteral("M_VK"), "#######.##");
  M_EKD = Number(values, QStringLiteral("M_EKD"), "#######.##");
  M_SEK = Number(values, QStringLiteral("M_SEK"), "#######.##");
  const std::pair<QString, QWidget*> prices[] = {{QStringLiteral("Einkauf:"), M_EK},
                                                 {QStringLiteral("EK-Faktor:"), EK_Fakt},
                                                 {QStringLiteral("Verkauf:"), M_VK},
                                                 {QStringLiteral("Einkauf ø:"), M_EKD},
                                                 {QStringLiteral("Sonder EK.:"), M_SEK}};
  // Two prices share a row: the fourth (i = 3) lands in row 8, with its label in column 2 and its
  // field in column 3. Labels and fields go into directPrices_, so that PriceRecalcClicked can
  // hide them together.
  for (int i = 0; i < 5; ++i) {
    QLabel* l = Label(values, prices[i].first);
    v->addWidget(l, 7 + i / 2, (i % 2) * 2);
    v->addWidget(prices[i].second, 7 + i / 2, (i % 2) * 2 + 1);
    directPrices_ << l << prices[i].second;
  }
  left->addWidget(values);
  left->addStretch(1);

  auto* options = new QGroupBox(QStringLiteral("Optionen"), page);
  auto* o = new QGridLayout(options);
  CBVKneu = Check(options, "CBVKneu", QStringLiteral("Verkauf neu berechnen:"));
  CBEKneu = Check(options, "CBEKneu", QStringLiteral("Einkauf neu berechnen:"));
  CBMatLohn = Check(options, "CBMatLohn", QStringLiteral("Lohnpreisberechnung:"));
  CBFestPreise = Check(options, "CBFestPreise", QStringLiteral("Festpreisepflege:"));
  CBZuschlag = Check(options, "CBZuschlag", QStringLiteral("EK Zuschlag"));
  Label113 = Label(options, QStringLiteral("Zuschlagsfaktor:"), "Label113");
  EKZu = Number(options, QStringLiteral("EKZu"), "##.###");
  cbLipinMat = Check(options, "cbLipinMat", QStringLiteral("Hauptlieferant eintragen:"));
  CBLagerabgleich = Check(options, "CBLagerabgleich", QStringLiteral("Lagerabgleich"));
  o->addWidget(CBVKneu, 0, 0);
  o->addWidget(CBEKneu, 0, 1);
  o->addWidget(CBMatLohn, 1, 0);
  o->addWidget(CBFestPreise, 1, 1);
  o->addWidget(CBZuschlag, 2, 0);
  auto* surcharge = new QHBoxLayout;
  surcharge->addWidget(Label113);
  surcharge->addWidget(EKZu);
  o->addLayout(surcharge, 2, 1);
  o->addWidget(cbLipinMat, 3, 0);
  o->addWidget(CBLagerabgleich, 3, 1);
  // Labour price and fixed prices also depend on prices entered directly, so they disappear with
  // them while a price is being recalculated.
  directPrices_ << CBMatLohn << CBFestPreise;
  right->addWidget(options);
  PanelFestPreise = BuildFixedPanel();
  right->addWidget(PanelFestPreise);

  auto* stock = new QGroupBox(QStringLiteral("Lager"), page);
  auto* s = new QGridLayout(stock);
  CBLager = new QComboBox(stock);
  CBLager->setObjectName(QStringLiteral("CBLager"));
  M_LagerNr = Text(stock, "M_LagerNr", 15);
  M_LagerName = Text(stock, "M_LagerName", 30);
  M_LagerOrt = Text(stock, "M_LagerOrt", 30);
  M_LagerMenge = Number(stock, QStringLiteral("M_LagerMenge"), "#######.##");
  CB_aenderLagerDaten = Check(stock, "CB_aenderLagerDaten", QStringLiteral("Lagerdaten ändern"));
  CBZuAbNull = Check(stock, "CBZuAbNull", QStringLiteral("Zu-/Abgang  0 setzen"));
  s->addWidget(Label(stock, QStringLiteral("Lager:")), 0, 0);
  s->addWidget(CBLager, 0, 1, 1, 3);
  s->addWidget(Label(stock, QStringLiteral("Nummer:")), 1, 0);
  s->addWidget(M_LagerNr, 1, 1);
  s->addWidget(Label(stock, QStringLiteral("Menge:")), 1, 2);
  s->addWidget(M_LagerMenge, 1, 3);
  s->addWidget(Label(stock, QStringLiteral("Name:")), 2, 0);
  s->addWidget(M_LagerName, 2, 1);
  s->addWidget(Label(stock, QStringLiteral("Ort:")), 2, 2);
  s->addWidget(M_LagerOrt, 2, 3);
  s->addWidget(CB_aenderLagerDaten, 3, 0, 1, 2);
  s->addWidget(CBZuAbNull, 3, 2, 1, 2);
  right->addWidget(stock);
  right->addWidget(BuildDisplay(runs_[0], MaterialDisplayFields(), page));
  right->addStretch(1);

  connect(RGSort, &QButtonGroup::idClicked, this, &TDatenservice::SortChanged);
  // clicked and not toggled is used, because the handler switches the other box off by code. With
  // toggled that change would call the handler again with the roles exchanged and show the direct
  // prices again.
  connect(CBVKneu, &QCheckBox::clicked, this, [this] { PriceRecalcClicked(CBVKneu, CBEKneu); });
  connect(CBEKneu, &QCheckBox::clicked, this, [this] { PriceRecalcClicked(CBEKneu, CBVKneu); });
  connect(CBFestPreise, &QCheckBox::toggled, PanelFestPreise, &QWidget::setVisible);
  connect(CBZuschlag, &QCheckBox::toggled, this, [this](bool on) {
    Label113->setVisible(on);
    EKZu->setVisible(on);
  });
  // Entering the main supplier excludes the purchase surcharge. Clearing CBZuschlag fires its own
  // toggled handler, which hides the factor field as well.
  connect(cbLipinMat, &QCheckBox::toggled, this, [this](bool on) {
    if (on) CBZuschlag->setChecked(false);
  });
  connect(CB_aenderLagerDaten, &QCheckBox::toggled, this, [this](bool on) {
    for (QWidget* w : {static_cast<QWidget*>(M_LagerNr), static_cast<QWidget*>(M_LagerName),
                       static_cast<QWidget*>(M_LagerOrt), static_cast<QWidget*>(M_LagerMenge)})
      w->setEnabled(on);
  });
  // activated reports only a choice by the user, so filling the list in FormShow does not write
  // stock data into the fields.
  connect(CBLager, &QComboBox::activated, this, &TDatenservice::StockChosen);
  return page;
}

// Builds the panel of ten fixed prices in two blocks of five. For i = 7 the row is 1 + 2 = 3 and
// the first column 3, so the number stands in column 3, the factor in 4 and the price in 5, under
// the headings set above.
QWidget* TDatenservice::BuildFixedPanel() {
  auto* panel = new QGroupBox(QStringLiteral("Festpreise"), this);
  panel->setObjectName(QStringLiteral("PanelFestPreise"));
  auto* grid = new QGridLayout(panel);
  grid->addWidget(Label(panel, QStringLiteral("Faktor")), 0, 1);
  grid->addWidget(Label(panel, QStringLiteral("Festpreis")), 0, 2);
  grid->addWidget(Label(panel, QStringLiteral("Faktor")), 0, 4);
  grid->addWidget(Label(panel, QStringLiteral("Festpreis")), 0, 5);
  for (size_t i = 0; i < 10; ++i) {
    const QString n = QString::number(i + 1);
    M_FF[i] = Number(panel, QStringLiteral("M_FF") + n, "##.###");
    M_FP[i] = Number(panel, QStringLiteral("M_FP") + n, "#######.##");
    const int row = 1 + int(i % 5), col = int(i / 5) * 3;
    grid->addWidget(Label(panel, n + u':'), row, col);
    grid->addWidget(M_FF[i], row, col + 1);
    grid->addWidget(M_FP[i], row, col + 2);
  }
  CBCUinFP = Check(panel, "CBCUinFP", QStringLiteral("Kupfer in Festpreis"));
  grid->addWidget(CBCUinFP, 6, 0, 1, 3);
  auto* take = new QPushButton(QStringLiteral("Festpreisfaktoren übernehmen!"), panel);
  take->setObjectName(QStringLiteral("SpeedButton1"));
  grid->addWidget(take, 6, 3, 1, 3);
  // The button only hides the panel. The factors stay in their fields, and MaterialOptions reads
  // them from there whether the panel is visible or not.
  connect(take, &QPushButton::clicked, panel, &QWidget::hide);
  return panel;
}

// Builds the service page with its selection, the options, the four ways of setting fixed prices
// and the display. The fixed price panels are created hidden, and FixedModeChanged shows the one
// that belongs to the chosen radio button.
QWidget* TDatenservice::BuildServicePage() {
  const TPageColumns c =
      PageColumns(this, "RGLeiSort", {QStringLiteral("Nummer"), QStringLiteral("Suchbegriff")});
  QWidget* page = c.page;
  QVBoxLayout* left = c.left;
  QVBoxLayout* right = c.right;
  RGLeiSort = c.sort;
  QGridLayout* grid = c.selection;
  QWidget* selection = grid->parentWidget();
  OvcLeiVon = Text(selection, "OvcLeiVon", 15);
  ovcLeiBis = Text(selection, "ovcLeiBis", 15);
  RangeRow(grid, 0, QStringLiteral("Nummer:"), OvcLeiVon, ovcLeiBis, &Label65);
  OvcLeiGRPVon = Text(selection, "OvcLeiGRPVon", 10);
  OvcLeiGRPbis = Text(selection, "OvcLeiGRPbis", 10);
  RangeRow(grid, 1, QStringLiteral("Gruppe:"), OvcLeiGRPVon, OvcLeiGRPbis);

  auto* options = new QGroupBox(QStringLiteral("Optionen"), page);
  auto* o = new QVBoxLayout(options);
  CBFP = Check(options, "CBFP", QStringLiteral("Festpreise neu errechnen"));
  CBLohn = Check(options, "CBLohn", QStringLiteral("Lohn ändern/prüfen"));
  CBBez = Check(options, "CBBez", QStringLiteral("Geänd. Bezeichn. übernehmen"));
  CBNeuLeiPreis = Check(options, "CBNeuLeiPreis", QStringLiteral("LMFGS-Preise aus Stückliste"));
  cbxMatAusStckliste =
      Check(options, "cbxMatAusStckliste", QStringLiteral("Nur Materialpreis aus Stückliste"));
  CBLeiVK = Check(options, "CBLeiVK", QStringLiteral("VK Preis ändern"));
  for (QWidget* w : {CBFP, CBLohn, CBBez, CBNeuLeiPreis, cbxMatAusStckliste, CBLeiVK})
    o->addWidget(w);
  auto* sale = new QHBoxLayout;
  Label110 = Label(options, QStringLiteral("VK-Preisänderung"), "Label110");
  Label111 = Label(options, QStringLiteral("mit Gem.Kosten"), "Label111");
  OvcButtonHeader1 = new QWidget(options);
  OvcButtonHeader1->setObjectName(QStringLiteral("OvcButtonHeader1"));
  auto* levels = new QHBoxLayout(OvcButtonHeader1);
  levels->setContentsMargins(0, 0, 0, 0);
  // The ids are the levels 1 to 3. With no button pressed checkedId is -1, which ServiceOptions
  // turns into level 0.
  levelGroup_ = new QButtonGroup(OvcButtonHeader1);
  for (int level = 1; level <= 3; ++level) {
    auto* b = new QPushButton(QString::number(level), OvcButtonHeader1);
    b->setCheckable(true);
    levelGroup_->addButton(b, level);
    levels->addWidget(b);
  }
  Label112 = Label(options, QStringLiteral("Faktor:"), "Label112");
  VKFakt = Number(options, QStringLiteral("VKFakt"), "##.###");
  for (QWidget* w :
       {static_cast<QWidget*>(Label110), static_cast<QWidget*>(Label111), OvcButtonHeader1,
        static_cast<QWidget*>(Label112), static_cast<QWidget*>(VKFakt)})
    sale->addWidget(w);
  o->addLayout(sale);
  left->addWidget(options);
  left->addStretch(1);

  RGZuschlag = new QGroupBox(QStringLiteral("Festpreis - Zuschläge:"), page);
  RGZuschlag->setObjectName(QStringLiteral("RGZuschlag"));
  zuschlagGroup_ =
      Radios(RGZuschlag,
             {QStringLiteral("Faktor auf EP"), QStringLiteral("% - Zuschlag auf Festpreis"),
              QStringLiteral("Wert auf Festpreis"), QStringLiteral("man. Eintrag Festpreises")});
  right->addWidget(RGZuschlag);
  static const char* const panelNames[] = {"PanelFaktEP", "PanelProz", "PanelWert", "PanelPreis"};
  static const char* const entryNames[] = {"LeiFEP", "LeiF", "LeiFP", "LeiP"};
  static const char* const masks[] = {"##.###", "##.###", "#####.##", "#####.##"};
  // p is at once the id of the radio button, the index of the panel and the first index of
  // fixedEntries_. The names, masks and radio texts above must therefore stay in the same order.
  for (size_t p = 0; p < 4; ++p) {
    auto* panel = new QGroupBox(zuschlagGroup_->button(int(p))->text(), page);
    panel->setObjectName(QLatin1String(panelNames[p]));
    auto* g = new QGridLayout(panel);
    for (size_t i = 0; i < 10; ++i) {
      const QString n = QString::number(i + 1);
      fixedEntries_[p][i] = Number(panel, QLatin1String(entryNames[p]) + n, masks[p]);
      g->addWidget(Label(panel, QStringLiteral("Festpreis ") + n + u':'), int(i % 5),
                   int(i / 5) * 2);
      g->addWidget(fixedEntries_[p][i], int(i % 5), int(i / 5) * 2 + 1);
    }
    // Only the last two panels hold amounts of money, so only they get a currency label. The
    // constructor changes these labels after both pages are built.
    if (p >= 2) {
      currencyLabels_[p - 2] = Label(panel, QStringLiteral("DM"));
      g->addWidget(currencyLabels_[p - 2], 5, 3);
    }
    fixedPanels_[p] = panel;
    panel->hide();
    right->addWidget(panel);
  }
  right->addWidget(BuildDisplay(runs_[1], ServiceDisplayFields(), page));
  right->addStretch(1);

  connect(RGLeiSort, &QButtonGroup::idClicked, this, &TDatenservice::ServiceSortChanged);
  // Switching the fixed prices off also clears the way of calculating them, so that no hidden
  // choice remains. FixedModeChanged is called here directly, because clearing the group by code
  // emits no idClicked.
  connect(CBFP, &QCheckBox::toggled, this, [this](bool on) {
    RGZuschlag->setVisible(on);
    if (!on) UncheckAll(zuschlagGroup_);
    FixedModeChanged();
  });
  connect(zuschlagGroup_, &QButtonGroup::idClicked, this, &TDatenservice::FixedModeChanged);
  // The question comes only when the user switches the box on, and any answer but Yes switches it
  // off again. That change emits no second clicked, so the state of the other box is set from
  // isChecked afterwards and not from the parameter on.
  connect(CBNeuLeiPreis, &QCheckBox::clicked, this, [this](bool on) {
    if (on && services_.Controll->Messages().Ask(
                  MessageKind::Warning, kCaption,
                  QStringLiteral("Leistungspreis überschreiben\r\n\r\nDiese Funktion sollte nur "
                                 "genutzt werden, wenn\r\nin der Stückliste mit Lohnarten "
                                 "gearbeitet wird.\r\nWenn Zeiten in der Leistung hinterlegt "
                                 "wurden,\r\nwerden diese mit \"0\" überschrieben.\r\n\r\n"
                                 "Preispflege mit diesem Schalter fortsetzen?"),
                  MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
      CBNeuLeiPreis->setChecked(false);
    cbxMatAusStckliste->setEnabled(!CBNeuLeiPreis->isChecked());
  });
  // The lock works in the other direction too: the box for material prices alone and the box for
  // all prices from the parts list cannot both be switched on by the user.
  connect(cbxMatAusStckliste, &QCheckBox::toggled, this,
          [this](bool on) { CBNeuLeiPreis->setEnabled(!on); });
  connect(CBLeiVK, &QCheckBox::toggled, this, &TDatenservice::SaleControlsReset);
  return page;
}

void TDatenservice::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window can be shown several times, for instance after being minimised or hidden. The
  // preparation in FormShow belongs to the first time only.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

// Prepares the window when it is first shown: start mode, the firm's rates and factors, the stock
// list and the initial state of the inputs. The rates and factors are kept in rates_ and factors_,
// and Firm hands these stored values to later runs.
void TDatenservice::FormShow() {
  TForm_Controll& controll = *services_.Controll;
  PanelFestPreise->hide();
  RGZuschlag->hide();
  SetMode(Mode::Start);
  TGetFir_Para firm(controll);
  const auto rates = firm.GetPostCalcRates();
  rates_ = {rates[0], rates[1], rates[2], controll.Firm().Settings.Geraet_Min};
  factors_ = firm.GetFactorTable();
  // The height at the first showing is remembered; the start mode, Pflege and closeEvent go back
  // to it. SetMode above does not resize yet while height_ is still 0.
  height_ = height();
  Label113->hide();
  EKZu->hide();
  CBCUinFP->setVisible(controll.Firm().Settings.mitCU);

  lagView_ = std::make_unique<TVAccess>("LAG_Pflege");
  lagView_->SetTableName(TControllTables::TableDef(kTableStock)->DdfTable);
  lliView_ = std::make_unique<TVAccess>("LLI_Pflege");
  lliView_->SetTableName(TControllTables::TableDef(kTableStockLocation)->DdfTable);
  stock_ = std::make_unique<masterdata::TDataModuleLager>();
  // The second table is opened only when the first could be. If either fails, stock_ gets no views
  // and its list is not loaded, and an empty list leads to the message below.
  if (controll.OpenTable(kTableStock, *lagView_) &&
      controll.OpenTable(kTableStockLocation, *lliView_)) {
    stock_->SetLagerAccess(lagView_.get());
    stock_->SetListeAccess(lliView_.get());
    stock_->LoadStockList();
  }
  CBLager->clear();
  CBLager->addItems(stock_->LagerListe());
  // Adding items to an empty combo box selects the first one. The reset leaves the box without a
  // choice until the user makes one.
  CBLager->setCurrentIndex(-1);
  if (stock_->LagerListe().isEmpty())
    controll.Messages().Show(MessageKind::Error, kCaption,
                             QStringLiteral("\"Daten - Lagerliste\" überprüfen / eintragen!\r"
                                            "Sonst keine Neuanlage möglich!"));
  SaleControlsReset();
  // The stock fields stay locked until CB_aenderLagerDaten is switched on, and the main supplier
  // box until a supplier number has been entered.
  for (QWidget* w : {static_cast<QWidget*>(M_LagerNr), static_cast<QWidget*>(M_LagerName),
                     static_cast<QWidget*>(M_LagerOrt), static_cast<QWidget*>(M_LagerMenge),
                     static_cast<QWidget*>(cbLipinMat)})
    w->setEnabled(false);
}

// Hides the six action buttons and then shows only those of the new mode, so no mode has to know
// which one came before. The pages are enabled again for each mode except Running. SizeSpacer
// comes last, because the free width depends on the buttons shown.
void TDatenservice::SetMode(Mode mode) {
  for (QPushButton* b : {B_Pflege, B_Loesch, B_Pflegestart, B_Loeschstart, B_Abbruch, B_Beenden})
    b->hide();
  PContr->setEnabled(true);
  const bool services = mode != Mode::Deletion;
  // A deletion uses only the selection, so the service options that change values are taken away,
  // and the box of fixed price surcharges goes with them.
  for (QWidget* w : {CBFP, CBLohn, CBBez, CBLeiVK}) w->setVisible(services);
  if (!services) RGZuschlag->hide();
  switch (mode) {
    case Mode::Start:
      setWindowTitle(kCaption);
      B_Pflege->show();
      B_Loesch->show();
      B_Beenden->show();
      if (height_ > 0) resize(width(), height_);
      break;
    case Mode::Maintenance:
      setWindowTitle(QStringLiteral("Datenpflege"));
      B_Pflegestart->show();
      B_Abbruch->show();
      B_Beenden->show();
      break;
    case Mode::Deletion:
      setWindowTitle(QStringLiteral("Datenlöschung"));
      B_Loeschstart->show();
      B_Abbruch->show();
      B_Beenden->show();
      break;
    case Mode::Running:
      B_Abbruch->show();
      // While a run is under way the inputs are locked and Abbruch is the only action button left.
      PContr->setEnabled(false);
      break;
    case Mode::None:
      break;
  }
  mode_ = mode;
  SizeSpacer();
}

void TDatenservice::SizeSpacer() {
  int used = 0;
  // isHidden is asked and not isVisible, because a button inside a window that is not shown yet
  // counts as not visible although it will appear. With a width of 800 and buttons of 300 together
  // the spacer gets 800 - 300 - 28 = 472; in a narrow window it stops at 0.
  for (QPushButton* b : {B_Pflege, B_Loesch, B_Pflegestart, B_Loeschstart, B_Abbruch, B_Beenden})
    if (!b->isHidden()) used += b->sizeHint().width();
  B_Leer->setFixedWidth(std::max(0, width() - used - 28));
}

void TDatenservice::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (mode_ != Mode::None) SizeSpacer();
}

bool TDatenservice::eventFilter(QObject* watched, QEvent* event) {
  if (watched == OvcKre && event->type() == QEvent::MouseButtonDblClick) {
    ChooseSupplier();
    // The double click is used up here, so the field does not also select a word of its text.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Without the service, or when it returns no number, the field keeps its text. The box for the
// main supplier follows the content of the field, since it makes no sense without a number.
void TDatenservice::ChooseSupplier() {
  if (!services_.ChooseSupplier) return;
  if (const auto number = services_.ChooseSupplier(this)) OvcKre->setText(*number);
  cbLipinMat->setEnabled(!Entered(OvcKre).isEmpty());
}

TDatenservice::Page TDatenservice::ActivePage() const {
  return PContr->currentIndex() == 1 ? Page::Service : Page::Material;
}

void TDatenservice::SetActivePage(Page page) {
  // The value of the page is used as the tab index, so the enum has to keep the order in which the
  // constructor adds the tabs.
  PContr->setCurrentIndex(int(page));
}

bool TDatenservice::Running() const {
  for (const TRunState& run : runs_)
    if (run.worker && run.worker->State() != TThreadState::tsStop) return true;
  return false;
}

// Each change to the service page starts with the sale price change switched off. If the box was
// on, setChecked already resets the controls through toggled; the direct call covers the case in
// which it was off. During a deletion the options remain hidden.
void TDatenservice::PageChanged() {
  if (ActivePage() != Page::Service || deletion_) return;
  for (QWidget* w : {CBFP, CBLohn, CBBez, CBLeiVK}) w->show();
  CBLeiVK->setChecked(false);
  SaleControlsReset();
}

// The first range row serves the field that is sorted by, so its caption and length change with
// the order. setMaxLength also shortens what is already entered: 20 characters typed as a search
// key are cut to 10 when the order changes to the storage place.
void TDatenservice::SortChanged() {
  static const char* const captions[] = {"Nummer:", "Suchbegriff:", "Lagerplatz:", "EAN-Nummer:"};
  static const int lengths[] = {15, 30, 10, 15};
  const int i = std::max(0, RGSort->checkedId());
  Label7->setText(QString::fromUtf8(captions[i]));
  OvcVonNr->setMaxLength(lengths[i]);
  OvcBisNr->setMaxLength(lengths[i]);
}

void TDatenservice::ServiceSortChanged() {
  const bool key = RGLeiSort->checkedId() == 1;
  Label65->setText(key ? QStringLiteral("Suchbegriff:") : QStringLiteral("Nummer:"));
  // Here too, going back from the search key to the number cuts a longer entry to 15 characters.
  OvcLeiVon->setMaxLength(key ? 30 : 15);
  ovcLeiBis->setMaxLength(key ? 30 : 15);
}

// Recalculating the sale price and recalculating the purchase price exclude each other, and both
// replace prices entered by hand. Switching one on clears the other and hides directPrices_;
// switching it off shows them again. At most one of the two is on afterwards.
void TDatenservice::PriceRecalcClicked(QCheckBox* clicked, QCheckBox* other) {
  if (clicked->isChecked()) other->setChecked(false);
  for (QWidget* w : directPrices_) w->setVisible(!clicked->isChecked());
}

void TDatenservice::FixedModeChanged() {
  // With no choice the id is -1: it matches no panel, so all four are hidden and no field gets the
  // focus. Otherwise the focus goes to the first entry of the panel just shown.
  const int mode = zuschlagGroup_->checkedId();
  for (size_t p = 0; p < 4; ++p) fixedPanels_[p]->setVisible(int(p) == mode);
  if (mode >= 0) fixedEntries_[size_t(mode)][0]->setFocus();
}

// Puts level and factor back to "nothing chosen" each time the box changes, also when it is
// switched on, so a factor from an earlier change cannot slip into the next run unseen.
void TDatenservice::SaleControlsReset() {
  UncheckAll(levelGroup_);
  levelGroup_->setExclusive(true);
  VKFakt->SetAsFloat(0);
  const bool on = CBLeiVK->isChecked();
  for (QWidget* w :
       {static_cast<QWidget*>(Label110), static_cast<QWidget*>(Label111),
        static_cast<QWidget*>(Label112), OvcButtonHeader1, static_cast<QWidget*>(VKFakt)})
    w->setVisible(on);
}

void TDatenservice::StockChosen() {
  // The view exists only between the first showing and the closing of the window, and without it
  // there is nothing to look up.
  if (!lliView_) return;
  // The key for Konto is made from the list entry with LeftJustify to 10 places and then trimmed.
  // If no record has this key, the fields keep their contents.
  const QString number = TForm_Controll::LeftJustify(CBLager->currentText(), 10).trimmed();
  lliView_->Clear();
  lliView_->SetIndexNumber(0);
  lliView_->SetFieldValue("Konto", number.toStdString());
  if (lliView_->GetEqual() != 0) return;
  M_LagerNr->setText(QString::fromStdString(lliView_->FieldText("Konto")).trimmed());
  M_LagerName->setText(QString::fromStdString(lliView_->FieldText("Name")).trimmed());
  M_LagerOrt->setText(QString::fromStdString(lliView_->FieldText("ORT")).trimmed());
}

void TDatenservice::Pflege() {
  // The supplier may have been typed by hand since the last check, which ChooseSupplier does not
  // notice, so the box is brought up to date here.
  cbLipinMat->setEnabled(!Entered(OvcKre).isEmpty());
  deletion_ = false;
  if (height_ > 0) resize(width(), height_);
  SetMode(Mode::Maintenance);
}

void TDatenservice::Loesch() {
  // The flag is set before the mode and lasts until Pflege clears it. The questions, options and
  // checks of the start depend on it.
  deletion_ = true;
  SetMode(Mode::Deletion);
}

void TDatenservice::Loeschstart() {
  SetMode(Mode::Running);
  repaint();
  // A deletion uses the same start as the maintenance; there deletion_ alone makes the difference.
  Pflegestart();
}

// Starts the job of the active page after a question whose default answer is Cancel. The order is
// question, running mode, checks, worker. The checks reset the mode themselves when they refuse,
// so this method can simply return.
void TDatenservice::Pflegestart() {
  const Page page = ActivePage();
  const QString object =
      page == Page::Material ? QStringLiteral("Material") : QStringLiteral("Leistungen");
  const QString kind = deletion_ ? QStringLiteral("Datenlöschung") : QStringLiteral("Datenpflege");
  const QString text =
      QStringLiteral("Start der ") + kind + QStringLiteral(" für ") + object +
      QStringLiteral(
          ".\r\n\r\nAchtung: Bitte sorgen Sie dafür, dass kein Anwender auf die\r\n"
          "Daten zugreift. Anderenfalls kann ein Fehlverhalten der Software\r\n"
          "nicht ausgeschlossen werden.\r\n\r\nSoll die ") +
      kind + QStringLiteral(" jetzt durchgeführt werden?");
  MessageService& messages = services_.Controll->Messages();
  if (messages.Ask(MessageKind::Question, kCaption, text, MessageButtons::YesCancel,
                   MessageAnswer::Cancel) != MessageAnswer::Yes)
    return;
  SetMode(Mode::Running);
  TRunState& run = Run(page);
  // A worker that has not stopped still uses the views and the result of this run, and a second
  // start would replace them under it.
  if (run.worker->State() != TThreadState::tsStop) return;
  if (page == Page::Material) {
    TMaterialOptions options = MaterialOptions();
    if (!MaterialStartChecks(options)) return;
    StartWorker(run, &options);
  } else {
    if (!ServiceStartChecks()) return;
    StartWorker(run, nullptr);
  }
}

// Checks the material options and completes them with the answers to two questions, which is why
// options is changed here. A refusal is shown, the inputs are opened again and the field most
// likely meant gets the focus.
bool TDatenservice::MaterialStartChecks(TMaterialOptions& options) {
  MessageService& messages = services_.Controll->Messages();
  if (const QString refusal = CheckMaterialStart(options); !refusal.isEmpty()) {
    messages.Show(MessageKind::Error, kCaption, refusal);
    SetMode(Mode::Maintenance);
    // The focus is set after SetMode, because until then the page is disabled and a disabled field
    // takes no focus.
    if (options.changeStock || options.zeroInOut)
      CBLager->setFocus();
    else
      EK_Fakt->setFocus();
    return false;
  }
  // The questions below concern new values, which a deletion does not have.
  if (deletion_) return true;
  // A 0 typed on purpose and a field never touched look the same in the options. The question
  // comes only when the field was edited and now holds 0, and only Yes sets overheadAlways.
  options.overheadAlways =
      overheadEdited_ && M_GemK->AsFloat() == 0 &&
      messages.Ask(MessageKind::Warning, kCaption,
                   QStringLiteral("Der Gemeinkostenfaktor wurde auf \"0\" gesetzt!\r"
                                  "Gemeinkostenfaktor eintragen?!"),
                   MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::Yes;
  options.stockQuantityFlag = false;
  if (!options.stockNumber.isEmpty()) {
    // A quantity of 5 sets the flag without a question. A quantity of 0 may have been forgotten,
    // so it sets the flag only after a Yes. Without a stock number the flag stays false.
    options.stockQuantityFlag =
        options.stockQuantity != 0 ||
        messages.Ask(MessageKind::Warning, kCaption,
                     QStringLiteral("Eine Lageränderung wurde angewählt,\raber keine Lagermenge "
                                    "eintragen?!\rLagermenge auf \"0\" setzen?"),
                     MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::Yes;
  }
  return true;
}

bool TDatenservice::ServiceStartChecks() {
  MessageService& messages = services_.Controll->Messages();
  const bool selected = !Entered(OvcLeiVon).isEmpty() || !Entered(ovcLeiBis).isEmpty() ||
                        !Entered(OvcLeiGRPVon).isEmpty() || !Entered(OvcLeiGRPbis).isEmpty();
  // Changing the wage for only a part of the services needs a confirmation. An entry in one of the
  // four range fields is enough to count as a selection.
  if (!deletion_ && CBLohn->isChecked() && selected &&
      messages.Ask(MessageKind::Warning, kCaption,
                   QStringLiteral("Durch die Selektion wird nicht in allen\rLeistungen der "
                                  "Lohnwert gepflegt!!!\rDatenpflege trotzdem starten?!"),
                   MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes) {
    SetMode(Mode::Start);
    return false;
  }
  // The report window is emptied at the start of a service run, and Ended adds the outcome to the
  // same text. It is first shown there.
  info_->InfoBox->clear();
  info_->InfoBox->append(QStringLiteral("Leistungs - Preispflege gestartet um: ") +
                         Now().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
  return true;
}

// Gathers the inputs of the material page into one value, so that the worker never has to read a
// widget. Texts are trimmed, and an empty field means an empty string. Questions are not asked
// here; MaterialStartChecks adds their answers.
TMaterialOptions TDatenservice::MaterialOptions() const {
  TMaterialOptions o;
  o.deletion = deletion_;
  o.sort = MaterialSort(std::max(0, RGSort->checkedId()));
  o.number = {Entered(OvcVonNr), Entered(OvcBisNr)};
  o.order = {Entered(OvcVonBestell), Entered(OvcBisBestell)};
  o.goodsGroup = {Entered(OvcVonWG), Entered(OvcBisWG)};
  o.discountGroup = {Entered(OvcVonRG), Entered(OvcBisRG)};
  o.group = {Entered(OvcVonGruppe), Entered(OvcBisGruppe)};
  o.supplier = Entered(OvcKre);
  o.revenueAccount = Entered(OvcErloesKto);
  // A deletion takes only the selection. The new values keep the defaults of the struct, even if
  // something is still entered on the page.
  if (deletion_) return o;
  o.vat = Entered(M_Mwst);
  o.revenue = Entered(M_ErloesKto);
  o.newGroup = Entered(M_Gruppe);
  o.unit = Entered(M_Einheit);
  for (size_t i = 0; i < 4; ++i) {
    o.surchargeNames[i] = Entered(M_ZBez[i]);
    o.surchargeFactors[i] = M_ZuF[i]->AsFloat();
  }
  o.overhead = M_GemK->AsFloat();
  o.calcFactor = M_KalkF->AsFloat();
  o.recalcSale = CBVKneu->isChecked();
  o.recalcPurchase = CBEKneu->isChecked();
  // The direct price inputs are hidden while a price is recalculated.
  if (!o.recalcSale && !o.recalcPurchase) {
    o.salePrice = M_VK->AsFloat();
    o.purchasePrice = M_EK->AsFloat();
    o.averagePurchase = M_EKD->AsFloat();
    o.specialPurchase = M_SEK->AsFloat();
    o.priceFormula = Entered(EK_Fakt);
    o.fixedPrices = CBFestPreise->isChecked();
    o.labourPrice = CBMatLohn->isChecked();
  }
  for (size_t i = 0; i < 10; ++i) {
    o.fixedPanel.factors[i] = M_FF[i]->AsFloat();
    o.fixedPanel.prices[i] = M_FP[i]->AsFloat();
  }
  // isHidden tells whether the box itself was hidden, as FormShow does for firms without copper.
  // It does not matter that the panel around it may be hidden.
  o.copperInFixed = !CBCUinFP->isHidden() && CBCUinFP->isChecked();
  o.surcharge = CBZuschlag->isChecked();
  o.surchargeFactor = EKZu->AsFloat();
  o.changeStock = CB_aenderLagerDaten->isChecked();
  o.zeroInOut = CBZuAbNull->isChecked();
  o.stockNumber = Entered(M_LagerNr);
  o.stockName = Entered(M_LagerName);
  o.stockPlace = Entered(M_LagerOrt);
  o.stockQuantity = M_LagerMenge->AsFloat();
  o.stockReconcile = CBLagerabgleich->isChecked();
  o.mainSupplier = cbLipinMat->isEnabled() && cbLipinMat->isChecked();
  return o;
}

TServiceOptions TDatenservice::ServiceOptions() const {
  TServiceOptions o;
  o.deletion = deletion_;
  o.bySearchKey = RGLeiSort->checkedId() == 1;
  o.number = {Entered(OvcLeiVon), Entered(ovcLeiBis)};
  o.group = {Entered(OvcLeiGRPVon), Entered(OvcLeiGRPbis)};
  o.fixedPrices = CBFP->isChecked();
  // The id of the radio button becomes the enum directly, so the enum values must match the ids 0
  // to 3 and None the -1 of an empty choice. None has to be excluded before the value is used as
  // an index.
  o.fixedMode = ServiceFixedMode(zuschlagGroup_->checkedId());
  if (o.fixedMode != ServiceFixedMode::None)
    for (size_t i = 0; i < 10; ++i)
      o.fixedEntries[i] = fixedEntries_[size_t(o.fixedMode)][i]->AsFloat();
  o.wage = CBLohn->isChecked();
  o.takeTexts = CBBez->isChecked();
  o.pricesFromParts = CBNeuLeiPreis->isChecked();
  o.materialOnly = cbxMatAusStckliste->isChecked();
  o.salePrice = CBLeiVK->isChecked();
  o.saleLevel = std::max(0, levelGroup_->checkedId());
  o.saleFactor = VKFakt->AsFloat();
  return o;
}

// Collects the firm's values for a run as a copy: rates and factors as read at the first showing,
// the other settings as they are at the start of the run.
TDataServiceFirm TDatenservice::Firm() const {
  const TForm_Controll& controll = *services_.Controll;
  const TFirmSettings& s = controll.Firm().Settings;
  TDataServiceFirm firm;
  firm.calc = rates_;
  firm.factors = factors_;
  firm.supplierPrices = s.MitLip;
  firm.perPriceUnit = s.Mit_PreisEinh;
  firm.copperQuote = s.DEL1;
  firm.settings = controll.FirmSettings();
  return firm;
}

// Opens the tables a run needs on a database client of its own, apart from the views of the
// window. True only when all tables of the page could be opened. After a failure some views may be
// open, and StartWorker releases them.
bool TDatenservice::OpenRunViews(TRunState& run) {
  TForm_Controll& controll = *services_.Controll;
  const bool material = run.page == Page::Material;
  // The old views go before the client is replaced, because they hold a plain pointer to it.
  run.views.clear();
  run.access = {};
  run.client = std::make_unique<TBTRVDatabase>(material ? "Datenpflege_MAT" : "Datenpflege_LEI");
  auto open = [&](TableId table, const char* name) -> TVAccess* {
    auto view = std::make_unique<TVAccess>(name);
    view->SetTableName(TControllTables::TableDef(table)->DdfTable);
    view->SetClient(run.client.get());
    if (!controll.OpenTable(table, *view)) return nullptr;
    run.views.push_back(std::move(view));
    // The views are owned by run.views, and run.access holds only plain pointers to them. The
    // pointers are valid until views is cleared, which is why access is reset together with it.
    return run.views.back().get();
  };
  TDataServiceViews& v = run.access;
  v.mat = open(kTableMaterial, "MAT_Pflege");
  v.ltx = open(kTableLongText, "LTX_Pflege");
  v.lxn = open(kTableLongTextRich, "LTXN_Pflege");
  if (material) {
    v.lip = open(kTableSupplierPrice, "LIP_Pflege");
    v.lag = open(kTableStock, "LAG_Pflege");
    return v.mat && v.ltx && v.lxn && v.lip && v.lag;
  }
  v.lei = open(kTableService, "LEI_Pflege");
  // A second view on the service table has its own position, so reading a service through it does
  // not move the walk in the first.
  v.leiParts = open(kTableService, "LEII_Pflege");
  v.lma = open(kTableServiceParts, "LMA_Pflege");
  v.lha = open(kTableWageKind, "LHA_Pflege");
  v.frm = open(kTableOutsideService, "FRM_Pflege");
  v.ger = open(kTableDevice, "GER_Pflege");
  return v.mat && v.ltx && v.lxn && v.lei && v.leiParts && v.lma && v.lha && v.frm && v.ger;
}

// Takes over the inputs, opens the views and sets the worker going. If a table cannot be opened,
// everything is released and the window returns to the start mode. Everything the worker needs is
// copied or stored in run beforehand.
void TDatenservice::StartWorker(TRunState& run, const TMaterialOptions* material) {
  if (!OpenRunViews(run)) {
    run.views.clear();
    run.client.reset();
    SetMode(Mode::Start);
    return;
  }
  // The result and the display flag of the previous run are cleared, or an old refusal list would
  // show up again in Ended.
  run.result = {};
  run.displayPending = false;
  const TDataServiceFirm firm = Firm();
  std::optional<TMaterialOptions> materialOptions;
  // material points to a local variable of Pflegestart, which is gone before the worker has
  // finished, so the options are copied. An empty optional makes the worker run the services.
  if (material) materialOptions = *material;
  const TServiceOptions serviceOptions = ServiceOptions();
  const QDate today = Now().date();
  // The values are captured by copy and the widgets are not read any more. The run is captured as
  // a pointer, because the result and the progress have to come back through it.
  run.worker->OnExecute = [this, r = &run, firm, materialOptions, serviceOptions,
                           today](TThreadComp* worker) {
    TDataServiceHooks hooks;
    hooks.Stop = [worker] { return worker->Terminated(); };
    hooks.Pausing = [worker] { return worker->State() == TThreadState::tsSuspend; };
    hooks.Today = [today] { return today; };
    // One display and one progress value in the queue at a time: large ranges stay quick.
    hooks.Visit = [this, r](const QStringList& values) {
      // exchange returns the old value, so while one display is waiting all further ones are
      // dropped. If 1000 records pass before the window gets to draw, one update is queued and 999
      // cost almost nothing.
      if (r->displayPending.exchange(true)) return;
      QMetaObject::invokeMethod(
          this,
          [r, values] {
            // The flag is cleared before the fields are filled, so a record visited meanwhile can
            // already queue the next display. The texts are those of the queued record, but the
            // bar takes the newest counter.
            r->displayPending = false;
            for (int i = 0; i < r->display.size() && i < values.size(); ++i)
              r->display[i]->setText(values[i]);
            r->bar->setValue(r->progress);
          },
          Qt::QueuedConnection);
    };
    hooks.Progress = [r](int counter) { r->progress = counter; };
    r->result = materialOptions ? RunMaterials(r->access, *materialOptions, firm, hooks)
                                : RunServices(r->access, serviceOptions, firm, hooks);
  };
  // The state changes last, when the function, the views and the cleared result are ready for the
  // worker.
  run.worker->SetState(TThreadState::tsRun);
}

// Closes a run, whether it came to its end or was cancelled. The views are released first, then
// the result is reported: for materials in messages, for services in the report window. Finally
// the start mode returns.
void TDatenservice::Ended(TRunState& run) {
  run.bar->setValue(0);
  // Views, pointers and client are given up in this order, because the views use the client.
  run.views.clear();
  run.access = {};
  run.client.reset();
  const TDataServiceResult& r = run.result;
  MessageService& messages = services_.Controll->Messages();
  if (run.page == Page::Material) {
    // When the run reports loaded factors, they are put into the panel, where the user can change
    // them and the next start reads them.
    if (r.loadedFactors)
      for (size_t i = 0; i < 10; ++i) M_FF[i]->SetAsFloat((*r.loadedFactors)[i]);
  } else {
    for (const QString& line : r.report) info_->InfoBox->append(line);
  }
  if (!r.refused.isEmpty()) {
    // The list of refused records may become long. For services it goes into the report text; for
    // materials there is no report window, so it is shown as a message.
    const QString text =
        QStringLiteral("%1 Änderungen wurden nicht gespeichert:\r").arg(r.refused.size()) +
        r.refused.join(u'\r');
    if (run.page == Page::Service)
      info_->InfoBox->append(text);
    else
      messages.Show(MessageKind::Warning, kCaption, text);
  }
  // A status other than 0 means that the walk broke off at a read error, so the number of records
  // selected until then is named.
  if (r.readStatus != 0)
    messages.Show(MessageKind::Error, kCaption,
                  QStringLiteral("Die Datenpflege wurde nach %1 Datensätzen beendet: Lesefehler "
                                 "%2.")
                      .arg(r.selected)
                      .arg(r.readStatus));
  if (run.page == Page::Service) {
    if (!r.assignmentOK)
      info_->InfoBox->append(
          QStringLiteral("Fehler in der Zuweisung gefunden! Überprüfen Sie diese!"));
    info_->InfoBox->append(QStringLiteral("Preispflege beendet um: ") +
                           Now().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    info_->setWindowModality(Qt::ApplicationModal);
    info_->show();
    runs_[0].bar->setValue(0);
  }
  SetMode(Mode::Start);
  // The callback comes last, when the views are closed and the window is ready for another start.
  if (RunEnded) RunEnded(run.page, r);
}

bool TDatenservice::AskCancel(TRunState& run) {
  // The worker pauses while the question is open, so that no further records are changed before
  // the answer. Yes ends it, anything else lets it go on.
  run.worker->SetState(TThreadState::tsSuspend);
  const QString object =
      run.page == Page::Material ? QStringLiteral("Material") : QStringLiteral("Leistungs");
  const QString kind = deletion_ ? QStringLiteral("löschung") : QStringLiteral("pflege");
  const MessageAnswer answer = services_.Controll->Messages().Ask(
      MessageKind::Warning, kCaption, object + kind + QStringLiteral(" abbrechen!?"),
      MessageButtons::YesNo, MessageAnswer::No);
  if (answer == MessageAnswer::Yes) {
    run.worker->SetState(TThreadState::tsTerminate);
    return true;
  }
  run.worker->SetState(TThreadState::tsRun);
  return false;
}

// With a run under way this asks whether to cancel it, and the return to the start mode is left to
// Ended. Without one it leads straight back to the start mode.
void TDatenservice::Abbruch() {
  bool running = false;
  for (TRunState& run : runs_) {
    // Each worker that has not stopped gets its own question; running is set whatever the answer
    // is, since a refused cancel must leave the running mode in place.
    if (run.worker->State() == TThreadState::tsStop) continue;
    running = true;
    AskCancel(run);
  }
  if (running) return;
  runs_[1].bar->setValue(0);
  SetMode(Mode::Start);
}

void TDatenservice::closeEvent(QCloseEvent* event) {
  // Closing is refused while a worker is active, because it still uses this window and its run
  // data. The user has to cancel first.
  if (Running()) {
    event->ignore();
    return;
  }
  if (height_ > 0) resize(width(), height_);
  // The stock object was given pointers to the two views, so it is released before them.
  stock_.reset();
  lagView_.reset();
  lliView_.reset();
  event->accept();
}

QDateTime TDatenservice::Now() const {
  // The clock can be supplied from outside, which makes the times in the report and the date of a
  // run predictable; without one the system time is used.
  return services_.Now ? services_.Now() : QDateTime::currentDateTime();
}
