/*
 * Runs the report designer's window: it opens or creates a layout, lets the user edit it on a
 * drawing surface, and saves it or tries it out on real data. container_ owns the report and its
 * elements, while report_, the surface and hints_ only point into it, so the surface is detached
 * before the container is emptied. The report's DBName names the data area, and ChooseArea derives
 * from it the visible bars, the menus, the page, the zoom and the table used for the try-out.
 * Edits reach MarkChanged from the surface's signals and from the dialogs, and closeEvent asks
 * about saving when that flag is set. File dialogs, the preview and the element tools can be
 * supplied from outside as callbacks.
 */
#include "report/forms/ListDesigner.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

#include "Controll.h"
#include "ControllTables.h"
#include "FormPosi.h"
#include "MessageService.h"
#include "VAccess.h"
#include "report/core/BandCopy.h"
#include "report/core/LayoutCodec.h"
#include "report/core/LayoutFile.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportOutput.h"
#include "report/forms/DesignSurface.h"
#include "report/forms/ElementDialogs.h"
#include "report/forms/ReportSetupDialog.h"
#include "report/forms/WKCopyForm.h"
#include "report/forms/WKFormDesOpt.h"

namespace print {
namespace {

constexpr size_t kFormDirectory = 8;     // firm path 9
constexpr size_t kPictureDirectory = 7;  // firm path 8

const QString kCaption = QStringLiteral("Designer");
const QString kOpenFailed = QStringLiteral("Der Report wurde nicht gefunden oder ist fehlerhaft.");
const QString kChangedQuestion = QStringLiteral("Der Report wurde geändert. Änderungen speichern?");
// Written as text and pattern separated by a bar; QtFileFilter converts it before it goes to a Qt
// file dialog.
const QString kPictureFilter = QStringLiteral("Bilder (*.BMP; *.JPG; *.WMF)|*.BMP;*.JPG;*.WMF");

using Entries = std::vector<std::pair<QString, QString>>;  // menu text, role

// The first string is only the menu text; the second is the role that AddBand passes on. Two menu
// texts may share a role, as the two entries for \"Text\" do here. The list is built once, on
// first use.
const Entries& TextMenu() {
  static const Entries e = {{QStringLiteral("Einleitungstext"), QStringLiteral("Vortext")},
                            {QStringLiteral("Textzeilen /Schlußtext"), QStringLiteral("Text")},
                            {QStringLiteral("&Abschlußtext"), QStringLiteral("Text")},
                            {QStringLiteral("Langtext"), QStringLiteral("Langtext")}};
  return e;
}
// Replaces the usual text menu in the area \"Vergabe\". Here the closing text has the role
// \"Endtext\", while \"Text\" stands for the position text.
const Entries& AwardTextMenu() {
  static const Entries e = {{QStringLiteral("Einleitungstext"), QStringLiteral("Vortext")},
                            {QStringLiteral("Langtext"), QStringLiteral("Langtext")},
                            {QStringLiteral("Positionstext"), QStringLiteral("Text")},
                            {QStringLiteral("Abschlusstext"), QStringLiteral("Endtext")}};
  return e;
}
const Entries& PositionMenu() {
  static const Entries e = {
      {QStringLiteral("Position"), QStringLiteral("Position")},
      {QStringLiteral("Position 2 (nach Langtext)"), QStringLiteral("Position2")},
      {QStringLiteral("Stücklistenzeile"), QStringLiteral("STKPosition")},
      {QStringLiteral("Massenzeile"), QStringLiteral("MASPosition")},
      {QStringLiteral("Lohn-Mat. Zeile"), QStringLiteral("LMPosition")}};
  return e;
}
// Used twice: by the subtotal button, and as the sums menu of the areas \"Projektübersicht\" and
// \"Kalklisten\".
const Entries& SubtotalMenu() {
  static const Entries e = {{QStringLiteral("Zwischensumme"), QStringLiteral("ZwSummary")},
                            {QStringLiteral("Titel-Los-Summe"), QStringLiteral("TitelLosSummary")}};
  return e;
}
const Entries& SumsMenu() {
  static const Entries e = {
      {QStringLiteral("Editorsumme"), QStringLiteral("DocSummary")},
      {QStringLiteral("Editorsumme7"), QStringLiteral("DocSummary7")},
      {QStringLiteral("Nettosumme"), QStringLiteral("NettoSummary")},
      {QStringLiteral("Nettosumme7"), QStringLiteral("NettoSummary7")},
      {QStringLiteral("Rabattsumme"), QStringLiteral("DiscountSummary")},
      {QStringLiteral("R-Zwischensumme"), QStringLiteral("DZSummary")},
      {QStringLiteral("Sicherheitsumme"), QStringLiteral("SaveSummary")},
      {QStringLiteral("Sicherheitstext"), QStringLiteral("SaveText")},
      {QStringLiteral("S-Zwischensumme"), QStringLiteral("SZSummary")},
      {QStringLiteral("Nettoabzug"), QStringLiteral("NettoSubstract")},
      {QStringLiteral("Nettoabzugssumme"), QStringLiteral("NettoSubstractSummary")},
      {QStringLiteral("NettosummeMwSt"), QStringLiteral("NettoSummaryTax")},
      {QStringLiteral("MwSt-Summe"), QStringLiteral("TaxSummary")},
      {QStringLiteral("Bruttobetrag"), QStringLiteral("BruttoSummaryTax")},
      {QStringLiteral("NettosummeMwSt7"), QStringLiteral("NettoSummaryTax7")},
      {QStringLiteral("MwSt-Summe7"), QStringLiteral("TaxSummary7")},
      {QStringLiteral("Bruttobetrag7"), QStringLiteral("BruttoSummaryTax7")},
      {QStringLiteral("Bruttosumme"), QStringLiteral("BruttoSummary")},
      {QStringLiteral("Teilrechnungssumme"), QStringLiteral("PartSummary")},
      {QStringLiteral("T-Zwischensumme"), QStringLiteral("PZSummary")},
      {QStringLiteral("T-Zwischensumme Netto"), QStringLiteral("PZSummaryNetto")},
      {QStringLiteral("Zahlungssumme"), QStringLiteral("BillSummary")},
      {QStringLiteral("Zahlungssumme brutto"), QStringLiteral("BillSummarySichBrutto")},
      {QStringLiteral("Teilrechn.MwSt-Summe"), QStringLiteral("PartTaxSummary")},
      {QStringLiteral("Zahlsumme MwSt."), QStringLiteral("EndTaxSummary")},
      {QStringLiteral("Wertstoff"), QStringLiteral("MetalSummary")},
      {QStringLiteral("Skontozeile"), QStringLiteral("Skonto")},
      {QStringLiteral("LMFGS Summe"), QStringLiteral("LMFGSSumme")}};
  return e;
}
const Entries& SettlementMenu() {
  static const Entries e = {{QStringLiteral("Abrechnungkopf"), QStringLiteral("AbrHead")},
                            {QStringLiteral("Teilrechnungen"), QStringLiteral("AbrBill")},
                            {QStringLiteral("Nettorechnungen"), QStringLiteral("AbrBillNetto")},
                            {QStringLiteral("Rechnungssumme"), QStringLiteral("AbrBillSummary")},
                            {QStringLiteral("Zahlungen"), QStringLiteral("AbrPayment")},
                            {QStringLiteral("Zahlungssumme"), QStringLiteral("AbrPaySummary")},
                            {QStringLiteral("Abzugszeile"), QStringLiteral("AbrSubstract")},
                            {QStringLiteral("Endsumme"), QStringLiteral("AbrEndSummary")}};
  return e;
}
const Entries& RecapMenu() {
  static const Entries e = {{QStringLiteral("Kopf Zus."), QStringLiteral("ZusHeader")},
                            {QStringLiteral("Zeile Zus."), QStringLiteral("ZusDetail")}};
  return e;
}
const Entries& MeasurementSumsMenu() {
  static const Entries e = {{QStringLiteral("Berechnungssumme"), QStringLiteral("MasSummary")},
                            {QStringLiteral("Positionssumme"), QStringLiteral("MasPosSummary")},
                            {QStringLiteral("Zusammenstellung"), QStringLiteral("MasRepSummary")}};
  return e;
}

// The default answer is No, and whatever is not an explicit Yes counts as a refusal. AddBand hands
// this function to AddDesignerBand as its question callback.
bool AskYes(const QString& text) {
  return CurrentMessageService().Ask(MessageKind::Warning, QString(), text, MessageButtons::YesNo,
                                     MessageAnswer::No) == MessageAnswer::Yes;
}

// The design pixels the status shows for a position in millimetres.
QString DesignPixels(double mm) {
  // 25.4 mm are 96 pixels, whatever the report's zoom: 10 mm give 37.8 and show as 38.
  return QString::number(qRound(mm * 96.0 / 25.4));
}

// True when the data dictionary describes the table: an area whose table has no schema yet has
// nothing to try out.
bool HasSchema(TForm_Controll& controll, int table) {
  const TTableDef* def = TControllTables::TableDef(static_cast<TableId>(table));
  if (!def) return false;
  TVAccess probe("DesignerProbe");
  probe.SetTableName(def->DdfTable);
  probe.SetDdfPath(controll.ResolveTableFile(otNormal, {}, def->No, QString::fromLatin1(def->Stem))
                       .DdfPath.toStdString());
  try {
    // Init throws when the definition cannot be loaded, and that counts as no schema, just like a
    // definition without fields. The probe is never opened as a table.
    probe.Init();
  } catch (const std::exception&) {
    return false;
  }
  return probe.FieldCount() > 0;
}

}  // namespace

// Call this before the services are given to the designer: the constructor takes its own copy, and
// BuildWidgets reads LayoutOptions once to decide whether \"Ausrichten\" is enabled. Without
// EditElement a double-click opens only the picture choice, and without both copy functions
// \"Kopieren\" stays disabled.
void AddDesignerTools(TListDesignerServices& services) {
  services.EditElement = EditLayoutElement;
  services.CopyBands = RunBandCopy;
  services.CopyMask = BandCopyMask;
  services.LayoutOptions = RunLayoutOptions;
}

// Keeps a pointer to controll, which must therefore outlive the designer. Only the directories are
// read here; Output and the tool callbacks keep their defaults until the caller sets them.
TListDesignerServices TListDesignerServices::FromControll(TForm_Controll& controll) {
  TListDesignerServices s;
  s.Controll = &controll;
  s.RootDir = controll.Environment().RootDir;
  s.FormDir = controll.FirmSettings().FirmPaths[kFormDirectory];
  s.PictureDir = controll.FirmSettings().FirmPaths[kPictureDirectory];
  s.SettingsDir = controll.Environment().UserSettingsDir;
  return s;
}

TListDesigner::TListDesigner(TListDesignerServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("ListDesigner"));
  setWindowTitle(QStringLiteral("Report - Designer"));
  // An accepted close deletes the designer, so it has to be created with new and must not be used
  // after close().
  setAttribute(Qt::WA_DeleteOnClose);
  position_ = new TFormPosition(this);
  position_->setObjectName(QStringLiteral("FormPosition1"));
  position_->SetIniFileName(UserSettingsIniFile(services_.SettingsDir));
  position_->SetBereich(QStringLiteral("ListDesigner"));
  // The connections and mode calls below use the surface, the bars and the bottom buttons, so the
  // widgets have to exist first.
  BuildWidgets();
  connect(surface_, &TDesignSurface::elementSelected, this, &TListDesigner::ElementSelected);
  // The same handler serves a drag, which keeps the position in the status panel up to date while
  // the element moves.
  connect(surface_, &TDesignSurface::elementGeometryChanged, this, &TListDesigner::ElementSelected);
  connect(surface_, &TDesignSurface::bandSelected, this, [this] { status_->clear(); });
  // The surface sends this before it selects the new element, so the hint and the double-click
  // handler are in place by the time ElementSelected runs.
  connect(surface_, &TDesignSurface::elementCreated, this,
          [this](TQRPrintable* element) { WireElement(*element, false); });
  connect(surface_, &TDesignSurface::changed, this, &TListDesigner::MarkChanged);
  ResetAreaBars();
  EnableTools(false);
  SetEditMode(false);
  resize(900, 640);
}

TListDesigner::~TListDesigner() {
  // The surface is a child widget, which the QWidget base destroys only after container_ has gone,
  // so it has to let go of the report here.
  surface_->Detach();
  // The data fields point at the area controls, which go first.
  for (const auto& component : container_.Components())
    if (auto* field = dynamic_cast<TWKDBCustomLabel*>(component.get())) field->VAccess = nullptr;
}

// ---- Widgets

QToolBar* TListDesigner::MakeBar(const char* name, const QString& caption) {
  // The object name is the key by which Bar finds the bar later; the caption is only shown.
  auto* bar = new QToolBar(caption, this);
  bar->setObjectName(QLatin1String(name));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->setToolTip(caption);
  bars_.push_back(bar);
  return bar;
}

// The role matters for TBandControl::Role; the other buttons leave it at its default and are told
// apart by control alone.
QToolButton* TListDesigner::BandButton(QToolBar* bar, const QString& text, TBandControl control,
                                       const QString& role) {
  auto* button = new QToolButton(bar);
  button->setText(text);
  bar->addWidget(button);
  connect(button, &QToolButton::clicked, this, [this, control, role] { AddBand(control, role); });
  return button;
}

QToolButton* TListDesigner::MenuButton(QToolBar* bar, const QString& text) {
  auto* button = new QToolButton(bar);
  button->setText(text);
  // The button has no click action of its own and opens its menu at once. The text and sums
  // buttons are created without a menu here, since ChooseArea decides which of theirs applies.
  button->setPopupMode(QToolButton::InstantPopup);
  bar->addWidget(button);
  return button;
}

void TListDesigner::FillMenu(QMenu* menu, const Entries& entries) {
  for (const auto& [text, role] : entries) {
    QAction* action = menu->addAction(text);
    // The role is copied into the handler because the entries may be a temporary list, as for the
    // footer menu, that is gone when the menu is used.
    connect(action, &QAction::triggered, this,
            [this, role = role] { AddBand(TBandControl::Role, role); });
  }
}

void TListDesigner::BuildWidgets() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Two rows: the report and element bars, below them the band bars.
  auto* barRow = new QWidget(this);
  auto* bars = new QHBoxLayout(barRow);
  bars->setContentsMargins(2, 2, 2, 0);
  auto* bandRow = new QWidget(this);
  auto* bandBars = new QHBoxLayout(bandRow);
  bandBars->setContentsMargins(2, 0, 2, 2);

  // Report bar.
  QToolBar* report = MakeBar("ReportBar", QStringLiteral("Report"));
  report->addAction(QStringLiteral("Einstellungen"), this, &TListDesigner::TButtonSetupClick);
  // This must stay the second action of the bar: ResetAreaBars and ChooseArea reach it as
  // actions().at(1) to switch it on and off.
  report->addAction(QStringLiteral("Kopieren"), this, &TListDesigner::TButtonCopyClick);
  report->addWidget(new QLabel(QStringLiteral(" Datenbank: "), report));
  dbBox_ = new QComboBox(report);
  dbBox_->setObjectName(QStringLiteral("DBBox"));
  for (const TDataArea& area : DataAreas()) dbBox_->addItem(area.caption);
  // The first item added becomes current, so the choice is cleared to show that no area has been
  // picked.
  dbBox_->setCurrentIndex(-1);
  report->addWidget(dbBox_);
  // textActivated is sent for a choice by the user only. The setCurrentIndex calls in NewReport,
  // OpenLayout and ChooseArea therefore do not come back through DBBoxChange.
  connect(dbBox_, &QComboBox::textActivated, this, &TListDesigner::DBBoxChange);
  // The area list never folds into the bar's overflow: the element bar gives way instead.
  report->setMinimumWidth(report->sizeHint().width());
  bars->addWidget(report);

  // Standard band bar.
  QToolBar* standard = MakeBar("BandBar", QStringLiteral("Steuerung Bänder"));
  BandButton(standard, QStringLiteral("Formularkopf"), TBandControl::StandardPageHeader);
  BandButton(standard, QStringLiteral("Formularfuß"), TBandControl::PageFooter);
  detailButton_ = BandButton(standard, QStringLiteral("Detailband"), TBandControl::DetailBand);
  BandButton(standard, QStringLiteral("Zeilenkopf"), TBandControl::StandardColumnHeader);
  BandButton(standard, QStringLiteral("Gruppenkopf"), TBandControl::GroupHeader);
  BandButton(standard, QStringLiteral("Summe"), TBandControl::Summary);
  // This button and the detail button are kept as members because ChooseArea gives them other
  // texts in some areas.
  groupFooterButton_ =
      BandButton(standard, QStringLiteral("Gruppenfuß "), TBandControl::GroupFooter);
  bandBars->addWidget(standard);

  // Document bar.
  QToolBar* doc = MakeBar("DocumentBar", QStringLiteral("Steuerung Dokumente"));
  BandButton(doc, QStringLiteral("Formularkopf"), TBandControl::Role, QStringLiteral("PageHeader"));
  BandButton(doc, QStringLiteral("Kopf 2. Seite"), TBandControl::Role,
             QStringLiteral("2.PageHeader"));
  QToolButton* footer = MenuButton(doc, QStringLiteral("Formularfuß"));
  auto* footerMenu = new QMenu(footer);
  FillMenu(footerMenu, {{QStringLiteral("&Standardfuss"), QStringLiteral("PageFooter")},
                        {QStringLiteral("&Übertragfuss"), QStringLiteral("PageUebFooter")}});
  footer->setMenu(footerMenu);
  BandButton(doc, QStringLiteral("Zeilenkopf"), TBandControl::Role, QStringLiteral("PosHeader"));
  textButton_ = MenuButton(doc, QStringLiteral("Textzeilen"));
  // Both text menus are filled once and stay children of the button; ChooseArea only swaps which
  // one is attached. The three sums menus below work the same way.
  textMenu_ = new QMenu(textButton_);
  FillMenu(textMenu_, TextMenu());
  awardTextMenu_ = new QMenu(textButton_);
  FillMenu(awardTextMenu_, AwardTextMenu());
  BandButton(doc, QStringLiteral("Los"), TBandControl::Role, QStringLiteral("Los"));
  BandButton(doc, QStringLiteral("Titel"), TBandControl::Role, QStringLiteral("Titel"));
  QToolButton* position = MenuButton(doc, QStringLiteral("Position"));
  auto* positionMenu = new QMenu(position);
  FillMenu(positionMenu, PositionMenu());
  position->setMenu(positionMenu);
  BandButton(doc, QStringLiteral("Bild"), TBandControl::Role, QStringLiteral("Picture"));
  QToolButton* subtotal = MenuButton(doc, QStringLiteral("Zwischens"));
  auto* subtotalMenu = new QMenu(subtotal);
  FillMenu(subtotalMenu, SubtotalMenu());
  subtotal->setMenu(subtotalMenu);
  sumsButton_ = MenuButton(doc, QStringLiteral("Summe"));
  sumsMenu_ = new QMenu(sumsButton_);
  FillMenu(sumsMenu_, SumsMenu());
  listSumsMenu_ = new QMenu(sumsButton_);
  FillMenu(listSumsMenu_, SubtotalMenu());
  metalMenu_ = new QMenu(sumsButton_);
  FillMenu(metalMenu_, {{QStringLiteral("Stücklistensumme"), QStringLiteral("ZwSummary")}});
  // This entry has a band control of its own instead of a role, so FillMenu cannot create it.
  connect(metalMenu_->addAction(QStringLiteral("Gesamtsumme")), &QAction::triggered, this,
          [this] { AddBand(TBandControl::MetalTotal); });
  QToolButton* settlement = MenuButton(doc, QStringLiteral("Abrechnung"));
  auto* settlementMenu = new QMenu(settlement);
  FillMenu(settlementMenu, SettlementMenu());
  settlement->setMenu(settlementMenu);
  QToolButton* recap = MenuButton(doc, QStringLiteral("Los- Titelzus."));
  auto* recapMenu = new QMenu(recap);
  FillMenu(recapMenu, RecapMenu());
  recap->setMenu(recapMenu);
  bandBars->addWidget(doc);

  // Measurement bar.
  QToolBar* mas = MakeBar("MeasurementBar", QStringLiteral("Steuerung Massnberechnung"));
  BandButton(mas, QStringLiteral("Formularkopf"), TBandControl::Role, QStringLiteral("PageHeader"));
  BandButton(mas, QStringLiteral("Position"), TBandControl::Role, QStringLiteral("Position"));
  BandButton(mas, QStringLiteral("Massenzeile"), TBandControl::Role, QStringLiteral("MasBand"));
  QToolButton* masSums = MenuButton(mas, QStringLiteral("Summe"));
  auto* masSumsMenu = new QMenu(masSums);
  FillMenu(masSumsMenu, MeasurementSumsMenu());
  masSums->setMenu(masSumsMenu);
  bandBars->addWidget(mas);

  // Open items, orders and site delivery.
  QToolBar* op = MakeBar("OpenItemsBar", QStringLiteral("Steuerung OP´s"));
  BandButton(op, QStringLiteral("Formularkopf"), TBandControl::Role, QStringLiteral("PageHeader"));
  BandButton(op, QStringLiteral("Zeilenkopf"), TBandControl::Role, QStringLiteral("OPPosHeader"));
  BandButton(op, QStringLiteral("Position"), TBandControl::Role, QStringLiteral("Position"));
  BandButton(op, QStringLiteral("Summe"), TBandControl::Role, QStringLiteral("OPSummary"));
  BandButton(op, QStringLiteral("Formularfuß"), TBandControl::PageFooter);
  bandBars->addWidget(op);
  QToolBar* order = MakeBar("OrderBar", QStringLiteral("Steuerung OP´s"));
  BandButton(order, QStringLiteral("Formularkopf"), TBandControl::Role,
             QStringLiteral("PageHeader"));
  BandButton(order, QStringLiteral("Zeilenkopf"), TBandControl::OrderColumnHeader);
  BandButton(order, QStringLiteral("Position"), TBandControl::Role, QStringLiteral("Position"));
  BandButton(order, QStringLiteral("Lief.-Preise"), TBandControl::Role,
             QStringLiteral("LIPPosition"));
  BandButton(order, QStringLiteral("Summe"), TBandControl::Role, QStringLiteral("OPSummary"));
  BandButton(order, QStringLiteral("Formularfuß"), TBandControl::PageFooter);
  bandBars->addWidget(order);
  QToolBar* site = MakeBar("SiteDeliveryBar", QStringLiteral("Steuerung Baustellenlieferschein"));
  BandButton(site, QStringLiteral("Formularkopf"), TBandControl::Role,
             QStringLiteral("PageHeader"));
  BandButton(site, QStringLiteral("Zeilenkopf"), TBandControl::StandardColumnHeader);
  BandButton(site, QStringLiteral("Position"), TBandControl::Role, QStringLiteral("Position"));
  BandButton(site, QStringLiteral("Langtext"), TBandControl::Role, QStringLiteral("Langtext"));
  BandButton(site, QStringLiteral("Summe"), TBandControl::Role, QStringLiteral("BLSummary"));
  BandButton(site, QStringLiteral("Formularfuß"), TBandControl::PageFooter);
  bandBars->addWidget(site);

  // Element bar.
  QToolBar* elements = MakeBar("ElementBar", QStringLiteral("Steuerung Beschriftung"));
  // Pairs a button text with the class name that the surface is armed with. The handlers keep only
  // the pointer to the class name, which is a string literal and so outlives this local array.
  const std::pair<const char*, const char*> elementButtons[] = {
      {"Beschriftung", "TWKLabel"},    {"Figur", "TWKShape"},          {"Bild", "TWKImage"},
      {"Datenbankfeld", "TWKDBLabel"}, {"Datum / Zeit", "TWKSysData"}, {"Rechenfeld", "TWKExpr"},
      {"Fließtext", "TWKRichText"},    {"Strichcode", "TWKBarcode"}};
  for (const auto& [text, className] : elementButtons) {
    auto* button = new QToolButton(elements);
    button->setText(QString::fromUtf8(text));
    elements->addWidget(button);
    connect(button, &QToolButton::clicked, this,
            [this, className = className] { ArmElement(className); });
  }
  bars->addWidget(elements);
  bars->addStretch(1);
  bandBars->addStretch(1);
  layout->addWidget(barRow);
  layout->addWidget(bandRow);

  // Edit area: the surface while a report is edited, the template while none is.
  surface_ = new TDesignSurface(this);
  layout->addWidget(surface_, 1);
  template_ = new QWidget(this);
  template_->setObjectName(QStringLiteral("TemplateReport"));
  layout->addWidget(template_, 1);

  // Bottom bar.
  auto* bottom = new QWidget(this);
  auto* row = new QHBoxLayout(bottom);
  row->setContentsMargins(2, 2, 2, 2);
  // Creates, connects and records a bottom button. Its text, including the ampersand, is also the
  // key for BottomButton, so a changed text has to be changed in every lookup as well.
  const auto add = [&](const QString& text, auto handler) {
    auto* button = new QPushButton(text, bottom);
    row->addWidget(button);
    connect(button, &QPushButton::clicked, this, handler);
    bottom_.push_back(button);
    return button;
  };
  add(QStringLiteral("Ne&u"), [this] { TButtonNeuanlegenClick(); });
  add(QStringLiteral("&Bearbeiten"), [this] { TButtonBearbeitenClick(); });
  add(QStringLiteral("&Speichern"), [this] { TButtonSpeichernClick(false); });
  add(QStringLiteral("Speichern &unter"), [this] { TButtonSpeichernClick(true); });
  add(QStringLiteral("Aus&gabe"), [this] { TButtonDruckenClick(); });
  add(QStringLiteral("&Nicht speichern"), [this] { TButtonSpeichernEndeClick(); });
  add(QStringLiteral("&Formular-Ordner"), [this] { TButtonExplorerClick(); });
  add(QStringLiteral("Ausrichten"), [this] {
    TButtonAusrichtenClick();
  })->setEnabled(bool(services_.LayoutOptions));
  // An empty, disabled button that only fills space; resizeEvent sets its width. It is not
  // recorded in bottom_, so BottomButton never finds it.
  filler_ = new QPushButton(bottom);
  filler_->setEnabled(false);
  row->addWidget(filler_);
  status_ = new QLabel(bottom);
  status_->setObjectName(QStringLiteral("StatusPanel"));
  status_->setMinimumWidth(120);
  row->addWidget(status_);
  row->addStretch(1);
  QPushButton* end = add(QStringLiteral("Be&enden"), [this] { TButtonBeendenClick(); });
  end->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  layout->addWidget(bottom);
}

// Gives nullptr for an unknown name. Most callers use the result directly, so the name has to
// match the one given to MakeBar exactly.
QToolBar* TListDesigner::Bar(const QString& name) const {
  for (QToolBar* bar : bars_)
    if (bar->objectName() == name) return bar;
  return nullptr;
}

QPushButton* TListDesigner::BottomButton(const QString& text) const {
  for (QPushButton* button : bottom_)
    if (button->text() == text) return button;
  return nullptr;
}

QToolButton* TListDesigner::BarButton(const QString& bar, const QString& text) const {
  QToolBar* b = Bar(bar);
  if (!b) return nullptr;
  for (QToolButton* button : b->findChildren<QToolButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

// ---- Modes

void TListDesigner::SetEditMode(bool edit) {
  // Remembered so that ChooseArea can apply the current mode again after it has changed
  // outputHidden_.
  editMode_ = edit;
  BottomButton(QStringLiteral("Ne&u"))->setVisible(!edit);
  BottomButton(QStringLiteral("&Bearbeiten"))->setVisible(!edit);
  for (const char* text : {"&Speichern", "Speichern &unter", "Aus&gabe", "&Nicht speichern",
                           "&Formular-Ordner", "Ausrichten"})
    BottomButton(QString::fromUtf8(text))->setVisible(edit);
  // Comes after the loop, which has just shown all editing buttons. Some areas remove the output
  // button altogether, while others only disable it.
  if (edit && outputHidden_) BottomButton(QStringLiteral("Aus&gabe"))->setVisible(false);
  if (!edit) {
    setWindowTitle(kCaption);
    status_->clear();
  }
  // Edit mode alone is not enough: without a report the template stays visible.
  surface_->setVisible(edit && report_);
  template_->setVisible(!(edit && report_));
}

void TListDesigner::EnableTools(bool enabled) {
  Bar(QStringLiteral("ReportBar"))->setEnabled(enabled);
  for (QToolBar* bar : bars_)
    if (bar->objectName() != u"ReportBar") bar->setEnabled(enabled);
}

// Restores the state that every area starts from: standard bands and elements visible, area bars
// hidden, copying off. ChooseArea calls it first and then makes its exceptions, so nothing is left
// over from the previous area.
void TListDesigner::ResetAreaBars() {
  for (const char* name :
       {"DocumentBar", "MeasurementBar", "OpenItemsBar", "OrderBar", "SiteDeliveryBar"})
    Bar(QString::fromLatin1(name))->setVisible(false);
  Bar(QStringLiteral("BandBar"))->setVisible(true);
  Bar(QStringLiteral("ElementBar"))->setVisible(true);
  Bar(QStringLiteral("ReportBar"))->actions().at(1)->setEnabled(false);
}

void TListDesigner::UpdateCaption() {
  setWindowTitle(fileName_.isEmpty()
                     ? kCaption
                     : kCaption + QStringLiteral(": ") + QFileInfo(fileName_).fileName());
}

bool TListDesigner::IsFrameMaximized() const {
  // Inside an MDI area it is the surrounding sub-window that gets maximized, not this widget, so
  // its state is the one to ask for.
  const QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
  return frame->isMaximized();
}

void TListDesigner::ShowMainToolBar(bool show) {
  if (services_.ShowMainToolBar) services_.ShowMainToolBar(show);
}

QString TListDesigner::ResolvedDir(const QString& dir) const {
  return ResolveLayoutPath(dir, services_.RootDir);
}

void TListDesigner::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first showing places the window; showing it again after it was hidden keeps its size
  // and the current report.
  if (shown_) return;
  shown_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // In the main window's area the frame takes the bars' height only; a first opening without a
  // stored placement gets room for the page.
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
    frame->resize(frame->size().expandedTo(QSize(900, 640)));
  // Runs after the enlargement above so that a stored placement has the last word over the default
  // size.
  position_->RestorePosition();
  if (IsFrameMaximized()) ShowMainToolBar(false);
  // A report may have been opened before the window was first shown; its bars and mode are then
  // left alone.
  if (!report_) {
    ResetAreaBars();
    EnableTools(false);
    SetEditMode(false);
  }
  QApplication::restoreOverrideCursor();
}

void TListDesigner::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The shown_ test keeps the resize that comes with the first showing from switching the main
  // window's tool bar; showEvent handles that case itself.
  if (shown_) ShowMainToolBar(!IsFrameMaximized());
  QPushButton* end = BottomButton(QStringLiteral("Be&enden"));
  // The filler takes what is left beside the end button and a margin of 30, up to 200. With a
  // width of 900, the filler at 500 and a button of 80, 290 remain and 200 are used; at a width of
  // 640 it gets 30. When nothing remains, the old width stays.
  const int width = this->width() - filler_->x() - end->width() - 30;
  if (width > 0) filler_->setFixedWidth(std::min(width, 200));
}

void TListDesigner::closeEvent(QCloseEvent* event) {
  // Only unsaved changes of an open report raise the question. The answer No goes straight on to
  // closing and drops them.
  if (report_ && modified_) {
    const MessageAnswer answer =
        CurrentMessageService().Ask(MessageKind::Question, windowTitle(), kChangedQuestion,
                                    MessageButtons::YesNoCancel, MessageAnswer::Yes);
    if (answer == MessageAnswer::Cancel) {
      event->ignore();
      return;
    }
    if (answer == MessageAnswer::Yes) {
      TButtonSpeichernClick(false);
      // A cancelled or failed save keeps the window and the changes.
      if (modified_) {
        event->ignore();
        return;
      }
    }
  }
  // Reached only when the window really closes, so a cancelled close neither stores the placement
  // nor brings back the main tool bar.
  position_->SavePosition();
  ShowMainToolBar(true);
  event->accept();
}

// ---- Reports

void TListDesigner::SetReport(TWKQuickRep& report) {
  // The report stays owned by container_. The two handlers below look up areaAccess_ when they run
  // rather than when they are set, so a later change of the area takes effect without setting them
  // again.
  report_ = &report;
  // The try-out run: one detail per record of the area's table in the order of its key.
  report.BeforePrint = [this](TWKQuickRep&, bool& printReport) {
    // GetFirst returns 0 when it has read a record. With an empty table or no open table the print
    // is refused.
    printReport = areaAccess_ && areaAccess_->GetFirst() == 0;
  };
  report.OnNeedData = [this](TWKQuickRep&, bool& moreData) {
    if (!areaAccess_) {
      moreData = false;
      return;
    }
    // The first record was read before the run began.
    if (!moreData) moreData = areaAccess_->GetNext() == 0;
  };
  surface_->Attach(container_, report);
  surface_->horizontalScrollBar()->setValue(0);
  surface_->verticalScrollBar()->setValue(0);
}

// The order matters: the surface and report_ let go before Clear frees the elements they point to.
// hints_ is keyed by element address and has to go too, since a new element could get an old
// address. Unsaved changes are dropped without a question.
void TListDesigner::CloseReport() {
  surface_->Detach();
  report_ = nullptr;
  container_.Clear();
  hints_.clear();
  fileName_.clear();
  modified_ = false;
}

void TListDesigner::NewReport() {
  CloseReport();
  TWKQuickRep& report = container_.AddReport(QStringLiteral("QuickRep1"));
  report.zoom = 85;
  // A new report has no area yet, so the box is emptied and the output button is no longer held
  // back by the previous area.
  dbBox_->setCurrentIndex(-1);
  outputHidden_ = false;
  SetReport(report);
}

// The current report is closed before the file is read, so after a failure no report is open. On
// success the tools are enabled, but edit mode is left to the caller, TButtonBearbeitenClick for
// instance.
bool TListDesigner::OpenLayout(const QString& fileName) {
  CloseReport();
  QString error;
  if (!ReadLayoutFile(fileName, container_, &error)) {
    CurrentMessageService().Show(MessageKind::Error, QString(), kOpenFailed);
    return false;
  }
  TWKQuickRep* found = nullptr;
  for (const auto& component : container_.Components()) {
    // If the file holds several reports, the last one found is edited.
    if (auto* report = dynamic_cast<TWKQuickRep*>(component.get())) found = report;
    if (auto* element = dynamic_cast<TQRPrintable*>(component.get())) {
      WireElement(*element, false);
      // On the surface a data field shows the name of its variable instead of a value.
      if (auto* field = dynamic_cast<TWKDBCustomLabel*>(element);
          field && !field->VarName.isEmpty())
        field->Caption = field->VarName;
    }
  }
  if (!found) {
    // Nothing to edit: the file is no layout of a report.
    container_.Clear();
    CurrentMessageService().Show(MessageKind::Error, QString(), kOpenFailed);
    return false;
  }
  fileName_ = fileName;
  ResetAreaBars();
  // findText gives -1 for an area name that is not in the list, and the box then shows no choice.
  const int index = dbBox_->findText(found->DBName);
  dbBox_->setCurrentIndex(index);
  // ChooseArea works on report_ and refreshes the surface, so the report has to be set first.
  SetReport(*found);
  ChooseArea(found->DBName);
  EnableTools(true);
  // Cleared last, because choosing the area may already have adjusted the report's page and zoom;
  // opening a file alone must not count as a change.
  modified_ = false;
  return true;
}

void TListDesigner::ChooseLayout() {
  const QString dir = ResolvedDir(services_.FormDir);
  const QString filter = QtFileFilter(kDesignerOpenFilter);
  // A handler in Dialogs takes the place of the Qt dialog when it is set; the same pattern is used
  // for pictures, saving, the report setup and the preview.
  const QString name = Dialogs.OpenFile ? Dialogs.OpenFile(this, dir, filter)
                                        : QFileDialog::getOpenFileName(this, {}, dir, filter);
  // Cancelling leaves an open report untouched; only the title goes back to the plain caption.
  if (name.isEmpty()) {
    setWindowTitle(kCaption);
    return;
  }
  if (OpenLayout(name)) UpdateCaption();
}

// ---- Areas

const TDataArea* TListDesigner::Area() const {
  // Looked up from DBName on each call, so the result follows the report. It is nullptr without a
  // report and for a name that is not a known area.
  return report_ ? FindDataArea(report_->DBName) : nullptr;
}

void TListDesigner::OpenAreaTable(const TDataArea& area) {
  // Cleared first, so that each early return below leaves the designer without a table instead of
  // with the previous area's.
  areaAccess_ = nullptr;
  if (!services_.Controll) return;
  // Controls are kept per table number, so areas on the same table share one, and returning to an
  // area does not open it again. A failed opening leaves the entry empty and is tried again at the
  // next choice.
  auto& access = areaAccesses_[area.table];
  if (!access) {
    if (!HasSchema(*services_.Controll, area.table)) return;
    const TTableDef* def = TControllTables::TableDef(static_cast<TableId>(area.table));
    auto view = std::make_unique<TVAccess>("Designer" + std::to_string(area.table));
    view->SetTableName(def->DdfTable);
    if (!services_.Controll->OpenTable(static_cast<TableId>(area.table), *view)) return;
    access = std::move(view);
  }
  areaAccess_ = access.get();
}

void TListDesigner::DBBoxChange(const QString& text) {
  if (!report_) return;
  // Compared before ChooseArea, which overwrites DBName. Picking the same area again rebuilds the
  // bars but does not mark the report as changed.
  const bool changed = report_->DBName != text;
  ChooseArea(text);
  if (changed) MarkChanged();
}

// First puts every area-dependent button, menu and flag back to its default, then applies the
// exceptions of the chosen area. A new area needs only its own branch, provided that whatever it
// changes is also reset at the top.
void TListDesigner::ChooseArea(const QString& text) {
  if (!report_) return;
  QPushButton* output = BottomButton(QStringLiteral("Aus&gabe"));
  QAction* copy = Bar(QStringLiteral("ReportBar"))->actions().at(1);
  sumsButton_->setMenu(sumsMenu_);
  sumsButton_->setText(QStringLiteral("Summe"));
  output->setEnabled(true);
  outputHidden_ = false;
  copy->setEnabled(false);
  report_->DBName = text;
  if (dbBox_->currentText() != text) dbBox_->setCurrentIndex(dbBox_->findText(text));
  ResetAreaBars();
  textButton_->setMenu(textMenu_);
  groupFooterButton_->setText(QStringLiteral("Gruppenfuß "));
  detailButton_->setText(QStringLiteral("Detailband"));
  // Buttons an earlier area hid come back: each area shows what it names.
  for (QAction* action : Bar(QStringLiteral("DocumentBar"))->actions()) action->setVisible(true);

  const TDataArea* area = FindDataArea(text);
  // An unknown or empty area keeps the standard bars from the reset, with no table and so no
  // output. SetEditMode is still needed, because outputHidden_ may have changed.
  if (!area) {
    areaAccess_ = nullptr;
    output->setEnabled(false);
    SetEditMode(editMode_);
    surface_->Refresh();
    return;
  }
  OpenAreaTable(*area);
  // Gives the report the area's page for editing; SaveLayout applies other pages from the same
  // area entry when it writes the file.
  ApplyAreaPage(*report_, area->editPage);

  // An area bar takes the place of the standard band bar, so the user does not see two sets of
  // band buttons.
  const auto showBar = [this](const char* name) {
    Bar(QString::fromLatin1(name))->setVisible(true);
    Bar(QStringLiteral("BandBar"))->setVisible(false);
  };
  // Matches by the visible button text, so these names have to follow any change of a text in
  // BuildWidgets. The reset loop above shows the buttons again.
  const auto hideDoc = [this](std::initializer_list<const char*> texts) {
    QToolBar* bar = Bar(QStringLiteral("DocumentBar"));
    // A tool bar shows its widgets by their actions.
    for (const char* t : texts)
      for (QAction* action : bar->actions())
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            b && b->text() == QString::fromUtf8(t))
          action->setVisible(false);
  };
  const QString& c = area->caption;
  if (c == u"Leistungen") {
    groupFooterButton_->setText(QStringLiteral("Stückliste     "));
  } else if (c == u"Positionen") {
    showBar("DocumentBar");
    copy->setEnabled(true);
    hideDoc(
        {"Zeilenkopf", "Textzeilen", "Bild", "Zwischens", "Summe", "Abrechnung", "Los- Titelzus."});
    // Removes the output button through SetEditMode at the end of this method. The areas that call
    // setEnabled(false) instead keep it visible but grey.
    outputHidden_ = true;
  } else if (c == u"Dokumente" || c == u"Kasse" || c == u"Regieauftrag" || c == u"Vergabe") {
    showBar("DocumentBar");
    output->setEnabled(false);
    copy->setEnabled(true);
    report_->zoom = 75;
    if (c == u"Vergabe") textButton_->setMenu(awardTextMenu_);
  } else if (c == u"Aufmaß") {
    showBar("MeasurementBar");
    output->setEnabled(false);
    copy->setEnabled(true);
    report_->zoom = 75;
  } else if (c == u"Offene Posten" || c == u"OP - Historie") {
    // The open item areas keep the standard band bar and only rename two of its buttons.
    copy->setEnabled(true);
    groupFooterButton_->setText(QStringLiteral("Zw.-Summe "));
    detailButton_->setText(QStringLiteral("OP-Position"));
  } else if (c == u"Mahnungen") {
    showBar("OpenItemsBar");
    output->setEnabled(false);
    copy->setEnabled(true);
    report_->zoom = 75;
  } else if (c == u"Bestellung") {
    showBar("OrderBar");
    output->setEnabled(false);
    copy->setEnabled(true);
    report_->zoom = 75;
  } else if (c == u"Projektübersicht" || c == u"Kalklisten") {
    showBar("DocumentBar");
    copy->setEnabled(true);
    hideDoc({"Zeilenkopf", "Bild", "Zwischens", "Abrechnung", "Los- Titelzus."});
    sumsButton_->setMenu(listSumsMenu_);
    outputHidden_ = true;
  } else if (c == u"Metall") {
    // \"Metall\" shows how the parts combine: the sums button gets its own menu and text, the
    // document bar replaces the standard one, five of its buttons are hidden, and the output
    // button is removed.
    sumsButton_->setMenu(metalMenu_);
    sumsButton_->setText(QStringLiteral("Summe     "));
    showBar("DocumentBar");
    copy->setEnabled(true);
    hideDoc({"Zeilenkopf", "Textzeilen", "Bild", "Abrechnung", "Los- Titelzus."});
    outputHidden_ = true;
  } else if (c == u"Baustellenlieferschein") {
    showBar("SiteDeliveryBar");
    copy->setEnabled(true);
  } else if (c == u"Nachkalkulation") {
    copy->setEnabled(true);
    Bar(QStringLiteral("BandBar"))->setVisible(true);
  }
  // Nothing to try a list out on without the table.
  if (!areaAccess_) output->setEnabled(false);
  if (!services_.CopyBands || !services_.CopyMask) copy->setEnabled(false);
  SetEditMode(editMode_);
  surface_->Refresh();
}

// ---- Bands and elements

void TListDesigner::AddBand(TBandControl control, const QString& role) {
  if (!report_) return;
  // Area() may be nullptr here, and for a layout that has not been saved the file name is empty.
  // Only a true result marks the report as changed, but the surface is redrawn either way.
  if (AddDesignerBand(container_, *report_, control, role, Area(), QFileInfo(fileName_).fileName(),
                      &AskYes))
    MarkChanged();
  surface_->Refresh();
}

void TListDesigner::ArmElement(const char* className) {
  if (!report_) return;
  // Creates nothing yet. The element comes from the next click into a band and returns through
  // elementCreated, where it is wired.
  surface_->Arm(className);
}

// Every element needs this once before it can be used in the designer, whether it was drawn, read
// from a file or copied. The hint is kept here under the element's address, so the entry is valid
// only as long as the element lives.
void TListDesigner::WireElement(TQRPrintable& element, bool afterCopy) {
  hints_[&element] = PrepareDesignElement(element, afterCopy);
  element.OnDblClick = [this](TQRPrintable& sender) { ElementDoubleClicked(sender); };
}

void TListDesigner::ElementSelected(TQRPrintable* element) {
  if (!element) {
    status_->clear();
    return;
  }
  status_->setText(QStringLiteral("L=") + DesignPixels(element->size.left) +
                   QStringLiteral(", T=") + DesignPixels(element->size.top));
  // The element's hint: tool-tip before the bar, status line after it.
  const QString hint = hints_.count(element) ? hints_[element] : QString();
  const int bar = hint.indexOf(u'|');
  // For \"Feld|Name des Feldes\" the tool-tip is \"Feld\" and the status line \"Name des Feldes\";
  // a hint without a bar appears in full in both.
  surface_->setToolTip(bar < 0 ? hint : hint.left(bar));
  QStatusTipEvent tip(bar < 0 ? hint : hint.mid(bar + 1));
  // Sent to the top-level window, whose status bar can show it, and delivered at once, so the
  // event may live on the stack.
  QCoreApplication::sendEvent(window(), &tip);
}

void TListDesigner::ElementDoubleClicked(TQRPrintable& element) {
  if (!report_) return;
  // Pictures are handled here and do not need the EditElement service; the other kinds go to it
  // below.
  if (auto* image = dynamic_cast<TWKImage*>(&element)) {
    if (AssignPicture(*image)) MarkChanged();
    surface_->Refresh();
    return;
  }
  if (!services_.EditElement) return;
  TDesignerElementContext ctx;
  ctx.areaCaption = report_->DBName;
  const bool dataDialog =
      dynamic_cast<TWKDBCustomLabel*>(&element) || dynamic_cast<TWKCustomExpr*>(&element);
  // Only the dialogs for data and computed fields see measurement sheets as documents. The
  // report's own DBName is not touched, and other elements get the real caption.
  if (dataDialog && ctx.areaCaption == u"Aufmaß") ctx.areaCaption = QStringLiteral("Dokumente");
  ctx.areaAccess = areaAccess_;
  ctx.container = &container_;
  ctx.report = report_;
  ctx.controll = services_.Controll;
  ctx.pictureDir = services_.PictureDir;
  // The dialog's result decides about the change mark; the redraw happens in any case.
  if (services_.EditElement(this, element, ctx)) MarkChanged();
  surface_->Refresh();
}

// Returns true only once the picture has been stored. Every earlier return leaves the element as
// it was.
bool TListDesigner::AssignPicture(TWKImage& image) {
  const QString dir = ResolvedDir(services_.PictureDir);
  const QString filter = QtFileFilter(kPictureFilter);
  const QString name = Dialogs.PictureFile ? Dialogs.PictureFile(this, dir, filter)
                                           : QFileDialog::getOpenFileName(this, {}, dir, filter);
  if (name.isEmpty()) return false;
  // Compares the last four characters, so \"foto.jpg\" passes, while \"foto.jpeg\" yields \"JPEG\"
  // without the dot and is refused.
  const QString ending = name.right(4).toUpper();
  if (ending != u".BMP" && ending != u".JPG" && ending != u".WMF") return false;
  QImageReader reader(name);
  // Decoded even for a BMP, whose bytes are then taken from the file, so that an unreadable file
  // is reported before anything is stored.
  const QImage picture = reader.read();
  if (picture.isNull()) {
    CurrentMessageService().Show(MessageKind::Error, QString(),
                                 QStringLiteral("Bild konnte nicht gelesen werden!"));
    return false;
  }
  QByteArray bytes;
  if (ending == u".BMP") {
    QFile file(name);
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
  }
  // Applies to everything that has no bytes yet, which includes WMF, and converts the decoded
  // image. The stored format is therefore BMP in every case.
  if (bytes.isEmpty()) {
    // A JPEG is kept as the picture's bitmap.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
  }
  image.Picture.format = QStringLiteral("BMP");
  image.Picture.data = bytes;
  // Ties the picture to the hint of the band it lies in; without a band the name is empty.
  image.VarName = image.Band() ? image.Band()->Hint : QString();
  image.Stretch = true;
  return true;
}

void TListDesigner::MarkChanged() {
  modified_ = true;
}

// ---- Bottom bar

void TListDesigner::TButtonNeuanlegenClick() {
  NewReport();
  ResetAreaBars();
  EnableTools(true);
  // Comes after NewReport, because SetEditMode shows the surface only when a report is set.
  SetEditMode(true);
  setWindowTitle(kCaption);
}

void TListDesigner::TButtonBearbeitenClick() {
  ChooseLayout();
  // A failed opening leaves report_ at nullptr, and the designer then stays out of edit mode.
  if (report_) SetEditMode(true);
}

void TListDesigner::TButtonSpeichernClick(bool saveAs) {
  if (!report_) return;
  if (saveAs) {
    const QString remembered = fileName_;
    // An empty name is what makes SaveLayout ask for a file. If it is still empty afterwards, the
    // user gave none, and the old name is put back.
    fileName_.clear();
    SaveLayout();
    if (fileName_.isEmpty()) fileName_ = remembered;
  } else {
    SaveLayout();
  }
  UpdateCaption();
}

void TListDesigner::SaveLayout() {
  const TDataArea* area = Area();
  if (!fileName_.isEmpty()) {
    // The area defines separate pages for saving under the known name and for saving under a new
    // one; the page has to be set before the file is written.
    if (area) ApplyAreaPage(*report_, area->savePage);
    WriteLayout(fileName_);
  } else {
    if (area) ApplyAreaPage(*report_, area->saveAsPage);
    const QString filter = QtFileFilter(area ? area->saveFilter : kDesignerSaveFilter);
    const QString suffix = area ? area->extension : QString();
    const QString dir = ResolvedDir(services_.FormDir);
    QString name;
    if (Dialogs.SaveFile) {
      name = Dialogs.SaveFile(this, dir, filter, suffix);
    } else {
      QFileDialog dialog(this, {}, dir, filter);
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setDefaultSuffix(suffix);
      // The overwrite question is the designer's own.
      dialog.setOption(QFileDialog::DontConfirmOverwrite);
      if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        name = dialog.selectedFiles().first();
    }
    // Completes a name without an ending: with the suffix \"abc\", \"Liste\" becomes
    // \"Liste.abc\", while \"Liste.2\" already has one and stays. This comes before the check for
    // an existing file, so that the question is about the final name.
    if (!name.isEmpty() && !suffix.isEmpty() && QFileInfo(name).suffix().isEmpty())
      name += u'.' + suffix;
    // Without a name or without a Yes to overwriting nothing is written, and modified_ stays set,
    // which closeEvent takes as a reason to stay open.
    const bool write = !name.isEmpty() &&
                       (!QFileInfo::exists(name) ||
                        CurrentMessageService().Ask(
                            MessageKind::Question, QString(),
                            QStringLiteral("Datei existiert bereits. Überschreiben?\r\n") + name,
                            MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::Yes);
    if (write) WriteLayout(name);
  }
  // Some areas go on being edited on the long page after the save, so it replaces the page set for
  // the file.
  if (area && area->longAfterSave) ApplyAreaPage(*report_, TAreaPage::Long);
  surface_->Refresh();
}

bool TListDesigner::WriteLayout(const QString& fileName) {
  fileName_ = fileName;
  // The marks belong to the editing session and are removed before the file is written;
  // SaveLayout's refresh then takes them off the surface as well.
  for (const auto& component : container_.Components())
    if (auto* element = dynamic_cast<TQRPrintable*>(component.get())) element->Signed = false;
  QString error;
  if (!WriteLayoutFile(fileName, container_, &error)) {
    CurrentMessageService().Show(
        MessageKind::Error, QString(),
        QStringLiteral("Der Report konnte nicht gespeichert werden.\n") + error);
    return false;
  }
  // Cleared only after a successful write. The methods above return nothing, so this flag is how
  // closeEvent learns that the save worked.
  modified_ = false;
  return true;
}

void TListDesigner::TButtonDruckenClick() {
  if (!report_ || !areaAccess_) return;
  // Done before every run, because elements may have been added or the area changed since the last
  // one. The fields only borrow the control, which this designer owns.
  for (const auto& component : container_.Components())
    if (auto* field = dynamic_cast<TWKDBCustomLabel*>(component.get()))
      field->VAccess = areaAccess_;
  TReportEngine engine;
  const TReportPages pages = engine.Run(*report_);
  // A preview handler comes first, then the output service. If neither is set, the pages are
  // dropped.
  if (Dialogs.Preview)
    Dialogs.Preview(pages);
  else if (TReportOutput* out = services_.Output)
    out->Preview(pages, TPreviewOptions{});
  surface_->Refresh();
}

void TListDesigner::TButtonSpeichernEndeClick() {
  // Leaves the report without saving and without a question, then returns the window to its state
  // without a report.
  CloseReport();
  ResetAreaBars();
  dbBox_->setCurrentIndex(-1);
  EnableTools(false);
  SetEditMode(false);
}

void TListDesigner::TButtonExplorerClick() {
  const QString dir = fileName_.isEmpty() ? QString() : QFileInfo(fileName_).absolutePath();
  // A layout that has never been saved has no folder to show, and the saved folder may have gone
  // in the meantime; both end in the beep.
  if (!dir.isEmpty() && QFileInfo(dir).isDir()) {
    if (Dialogs.OpenFolder)
      Dialogs.OpenFolder(dir);
    else
      QDesktopServices::openUrl(QUrl::fromLocalFile(dir));
    return;
  }
  if (Dialogs.Beep)
    Dialogs.Beep();
  else
    QApplication::beep();
}

void TListDesigner::TButtonAusrichtenClick() {
  if (!report_ || !services_.LayoutOptions) return;
  // The options window opens at a fixed offset from the designer's top left corner, converted to
  // screen coordinates.
  const QPoint at = mapToGlobal(QPoint(200, 50));
  if (services_.LayoutOptions(this, at, *report_, container_, services_.SettingsDir)) MarkChanged();
  surface_->Refresh();
}

void TListDesigner::TButtonBeendenClick() {
  // close() goes through closeEvent, so the question about unsaved changes is asked on this path
  // too.
  ShowMainToolBar(true);
  close();
}

void TListDesigner::TButtonSetupClick() {
  if (!report_) return;
  const bool changed =
      Dialogs.ReportSetup ? Dialogs.ReportSetup(this, *report_) : RunReportSetup(this, *report_);
  if (changed) MarkChanged();
  surface_->Refresh();
}

void TListDesigner::TButtonCopyClick() {
  if (!report_ || !services_.CopyBands || !services_.CopyMask) return;
  // The mask depends on the area and on whether the measurement bar is in use.
  const QString mask =
      services_.CopyMask(report_->DBName, Bar(QStringLiteral("MeasurementBar"))->isVisible());
  const QPoint at = mapToGlobal(QPoint(200, 50));
  // The surface holds pointers to bands and elements, so it is detached while the copy may change
  // the container, and attached again below whether or not something was copied.
  surface_->Detach();
  const bool copied = services_.CopyBands(this, at, *report_, container_, mask, services_.FormDir,
                                          services_.RootDir);
  if (copied) {
    // Runs over all elements, since the copy does not report which ones are new. Wiring an element
    // again only replaces its hint and handler.
    for (const auto& component : container_.Components())
      if (auto* element = dynamic_cast<TQRPrintable*>(component.get())) WireElement(*element, true);
    MarkChanged();
  }
  surface_->Attach(container_, *report_);
}

}  // namespace print
