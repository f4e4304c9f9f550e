/*
 * Prints, previews and exports the evaluation lists of one project. SetProject fixes the project
 * and builds the disposition rows, a list button prepares the layout chooser, and "Anzeige" or
 * "Drucken" then take the same path: BusyState, PreparePrint with SourceOf for the data, RunReport
 * for the pages, IdleState. The page opens table views of its own and moves them freely, so each
 * step positions them anew. The run sits on the loaded layout and points into these views, and
 * therefore has to be dropped before either of them goes.
 */
#include "jobcost/forms/ListsPage.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Controll.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "calc/core/PosKalk.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/ReportEngine.h"
#include "report/core/WKGetReport.h"
#include "report/forms/ListPrintDialog.h"
#include "report/forms/PrintSettingsPanel.h"
#include "report/forms/WKGetReportPanel.h"

namespace jobcost {

namespace {

const QString kCaption = QStringLiteral("Nachkalkulation");

// The buttons of the list kinds, in the order of TListKind.
const char* const kButtonNames[] = {"JournalDruckButton", "ProjDruckButton", "KostDruckButton",
                                    "SollIstDruckButton", "DispoDruckMat",   "DispoDruckFrm",
                                    "MatDispoButton"};

}  // namespace

// controll_ is taken from the member services_, as the parameter has already been moved from;
// services_ must therefore stay declared before controll_. services.Controll must be set, while
// the other services are tested before use.
TListsPage::TListsPage(TListsPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), controll_(*services_.Controll) {
  setObjectName(QStringLiteral("ListenPage"));
  // Each entry ties a member to its table, so that one loop can create, name and open all six. The
  // destructor has a matching list for closing them.
  const std::pair<std::unique_ptr<TVAccess>*, std::pair<TableId, const char*>> views[] = {
      {&fkt_, {kTableProject, "FKT_Table"}},      {&pos_, {kTablePosition, "POS_Table"}},
      {&mat_, {kTableMaterial, "MAT_Table"}},     {&pma_, {kTablePositionParts, "PMA_Table"}},
      {&lma_, {kTableServiceParts, "LMA_Table"}}, {&bel_, {kTableCostBooking, "BEL_Table"}},
  };
  // The lists walk views of their own: the window's stay where the user left them.
  for (const auto& [view, table] : views) {
    *view = std::make_unique<TVAccess>(std::string("NL_") + table.second);
    (*view)->SetTableName(table.second);
    controll_.OpenTable(table.first, **view);
  }
  // The calculation engine is made once here, whereas SourceOf asks for the firm's settings again
  // at each run.
  engine_ = std::make_unique<TPos_Kalk>(calc::KalkSettings::FromFirm(controll_.Firm().Settings));

  auto* h = new QHBoxLayout(this);
  auto* tabs = new QTabWidget;
  tabs->setObjectName(QStringLiteral("PrintPageControl"));
  tabs->setMinimumWidth(300);
  tabs->setMaximumWidth(460);
  auto* choice = new QWidget;
  auto* v = new QVBoxLayout(choice);
  for (const TListKindInfo& info : ListKinds()) {
    auto* button = new QToolButton;
    // TListKind serves as the index into kButtonNames and buttons_, so a new kind needs an entry
    // at its place in both.
    button->setObjectName(QLatin1String(kButtonNames[size_t(info.kind)]));
    button->setText(QString::fromUtf8(info.caption));
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The buttons start disabled; EnablePrintChoices releases them once SetProject has run.
    button->setEnabled(false);
    const TListKind kind = info.kind;
    connect(button, &QToolButton::clicked, this, [this, kind] { ListButtonClick(kind); });
    buttons_[size_t(kind)] = button;
    v->addWidget(button);
  }
  kontoSort_ = new QToolButton;
  kontoSort_->setObjectName(QStringLiteral("SBKontoSort"));
  kontoSort_->setText(QStringLiteral("nach Konten gruppiert"));
  kontoSort_->setCheckable(true);
  kontoSort_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  v->addWidget(kontoSort_);
  paramPanel_ = new QWidget;
  paramPanel_->setObjectName(QStringLiteral("ParamPanel"));
  auto* pv = new QVBoxLayout(paramPanel_);
  pv->setContentsMargins(0, 0, 0, 0);
  withoutZero_ = new QCheckBox(QStringLiteral("ohne 0-Mengen drucken"));
  withoutZero_->setObjectName(QStringLiteral("cbOhneNullMengen"));
  pv->addWidget(withoutZero_);
  paramPanel_->hide();
  v->addWidget(paramPanel_);
  chooserPanel_ = new print::TWKGetReportPanel(&controll_, services_.Output);
  chooserPanel_->setObjectName(QStringLiteral("WKGetReport1"));
  chooserPanel_->setEnabled(false);
  v->addWidget(chooserPanel_, 1);
  auto* runRow = new QHBoxLayout;
  view_ = new QPushButton(QStringLiteral("Anzeige"));
  view_->setObjectName(QStringLiteral("ViewBt"));
  print_ = new QPushButton(QStringLiteral("&Drucken"));
  print_->setObjectName(QStringLiteral("PrintBt"));
  export_ = new QPushButton(QStringLiteral("Exportieren"));
  export_->setObjectName(QStringLiteral("ExportBT"));
  for (QPushButton* b : {view_, print_, export_}) {
    b->setEnabled(false);
    runRow->addWidget(b);
  }
  connect(view_, &QPushButton::clicked, this, &TListsPage::ViewBtClick);
  connect(print_, &QPushButton::clicked, this, &TListsPage::PrintClick);
  connect(export_, &QPushButton::clicked, this, &TListsPage::ExportBTClick);
  v->addLayout(runRow);
  auto* previewRow = new QHBoxLayout;
  zoom_ = new QToolButton;
  zoom_->setObjectName(QStringLiteral("ADZoomButton1"));
  zoom_->setText(QStringLiteral("Zoom"));
  zoom_->setCheckable(true);
  prev_ = new QToolButton;
  prev_->setObjectName(QStringLiteral("ADPrvButton"));
  prev_->setText(QStringLiteral("<"));
  next_ = new QToolButton;
  next_->setObjectName(QStringLiteral("ADNextButton"));
  next_->setText(QStringLiteral(">"));
  for (QToolButton* b : {zoom_, prev_, next_}) {
    b->setEnabled(false);
    previewRow->addWidget(b);
  }
  previewRow->addStretch(1);
  connect(zoom_, &QToolButton::clicked, this, &TListsPage::ZoomClick);
  connect(prev_, &QToolButton::clicked, this, [this] { PageClick(-1); });
  connect(next_, &QToolButton::clicked, this, [this] { PageClick(1); });
  v->addLayout(previewRow);
  progress_ = print::NewPrintProgressBar(choice);
  v->addWidget(progress_);
  druckLabel_ = new QLabel;
  druckLabel_->setObjectName(QStringLiteral("DruckLabel"));
  v->addWidget(druckLabel_);
  tabs->addTab(choice, QStringLiteral("Auswahl"));
  // addTab makes the panel a child of the tabs, so it is destroyed with this page. Without a panel
  // the page still previews, but PrintClick reports that no printer is set up.
  if (services_.PrintPanel) tabs->addTab(services_.PrintPanel, QStringLiteral("Drucker"));
  h->addWidget(tabs);

  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("QRPreview1"));
  previewHost_ = new QVBoxLayout(host);
  previewHost_->setContentsMargins(0, 0, 0, 0);
  h->addWidget(host, 1);
}

// The run goes first because its source holds plain pointers to bel_ or pos_, which are closed
// next.
TListsPage::~TListsPage() {
  run_.reset();
  for (TVAccess* view : {fkt_.get(), pos_.get(), mat_.get(), pma_.get(), lma_.get(), bel_.get()})
    view->Close();
}

print::TWKGetReport& TListsPage::Chooser() const {
  return chooserPanel_->Chooser();
}

void TListsPage::Error(const QString& text) const {
  controll_.Messages().Show(MessageKind::Error, kCaption, text);
}

// The old project and its disposition rows are dropped before the new record is read, so position
// 0 or a failed read leaves the page without a project. project_ is set only after a successful
// read and can be taken as "there is a project" elsewhere. A message from Build does not undo the
// choice.
void TListsPage::SetProject(uint32_t projectPosition) {
  project_ = 0;
  projectKey_.clear();
  dispo_.Forget();
  if (projectPosition != 0) {
    fkt_->SetPosition(projectPosition);
    if (fkt_->GetDirect() == 0) {
      project_ = projectPosition;
      projectKey_ = projects::fields::Trimmed(*fkt_, "KEY");
      const auto result = dispo_.Build({*fkt_, *pos_, *pma_, *lma_, *bel_}, {QChar(), false, {}});
      if (!result.error.isEmpty())
        controll_.Messages().Show(MessageKind::Warning, kCaption, result.error);
    }
  }
  EnablePrintChoices();
}

// The journal, project and target/actual lists need a project, and the disposition lists also need
// at least one row. The cost list depends on the rows of the CostList service alone, which is
// asked anew at each call.
void TListsPage::EnablePrintChoices() {
  const bool project = project_ != 0;
  const bool dispo = project && !dispo_.Rows().empty();
  for (const TListKindInfo& info : ListKinds()) {
    bool enabled = false;
    switch (info.kind) {
      case TListKind::kJournal:
      case TListKind::kProject:
      case TListKind::kTargetActual:
        enabled = project;
        break;
      case TListKind::kCost:
        enabled = services_.CostList && !services_.CostList().rows.empty();
        break;
      default:
        enabled = dispo;
    }
    buttons_[size_t(info.kind)]->setEnabled(enabled);
  }
}

// At most one button is down after a click, as ListButtonClick releases the others. A disabled
// button still counts, which lets PreparePrint find the kind after BusyState.
std::optional<TListKind> TListsPage::Chosen() const {
  for (const TListKindInfo& info : ListKinds())
    if (buttons_[size_t(info.kind)]->isChecked()) return info.kind;
  return std::nullopt;
}

// The export button is left out: it depends on a preview being there, not on a chosen kind.
void TListsPage::SetRunButtons(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{view_, print_, zoom_, prev_, next_})
    w->setEnabled(enabled);
}

// Deleting the widget also takes it out of its layout. The pointer is set to null because the
// zoom, page and export handlers test it.
void TListsPage::ClearPreview() {
  if (!preview_) return;
  delete preview_;
  preview_ = nullptr;
  export_->setEnabled(false);
}

// clicked arrives after the button has toggled, so an unchecked button here means that the user
// released the current choice; the run buttons are then disabled. Either way the preview goes, as
// it shows the list chosen before.
void TListsPage::ListButtonClick(TListKind kind) {
  ClearPreview();
  QToolButton* button = buttons_[size_t(kind)];
  if (!button->isChecked()) {
    SetRunButtons(false);
    paramPanel_->hide();
    return;
  }
  // setChecked does not emit clicked, so this does not call the handler again for the others.
  for (QToolButton* other : buttons_)
    if (other != button) other->setChecked(false);
  const TListKindInfo& info = ListKindInfo(kind);
  print::TWKGetReport& chooser = Chooser();
  // Everything the chooser needs is set before ShowFirstLayout. For kTargetActual the views are
  // pos_ and none, for kDispoMat bel_ and fkt_, for kJournal bel_ and none; nullptr also removes
  // the project view left from an earlier choice.
  chooser.VASelect = QChar::fromLatin1(info.select);
  chooser.SetDirectory(controll_.GetFirmPath(9));
  chooser.SetDBName(QString::fromLatin1(info.dataArea));
  chooser.VAccess1 = kind == TListKind::kTargetActual ? pos_.get() : bel_.get();
  chooser.VAccess2 =
      kind == TListKind::kDispoMat || kind == TListKind::kDispoFrm || kind == TListKind::kMatDispo
          ? fkt_.get()
          : nullptr;
  paramPanel_->setVisible(kind == TListKind::kDispoMat || kind == TListKind::kDispoFrm);
  chooserPanel_->setEnabled(true);
  // The chooser loads its first layout here; the run loads the chosen one afresh.
  run_.reset();
  chooser.ShowFirstLayout();
  SetRunButtons(true);
}

// Gathers the data for one run, in three branches: kinds fed from the journal or cost rows, the
// target/actual comparison, and the disposition lists. Read errors are reported here but do not
// stop the run, which prints what could be gathered.
TListSource TListsPage::SourceOf(TListKind kind) {
  TListSource source;
  source.kind = kind;
  // The read does more than supply the address: the target/actual branch hands fkt_ on and relies
  // on it standing on the project.
  fkt_->SetPosition(project_);
  if (project_ != 0 && fkt_->GetDirect() == 0) source.address = PrintAddressOf(*fkt_);
  if (TableKind(kind)) {
    source.journal = bel_.get();
    source.byAccount = kontoSort_->isChecked();
    // The cost list takes its rows and totals as the CostList service gives them and leaves before
    // the journal is read. Without the service it has no records.
    if (kind == TListKind::kCost) {
      const TCostListData data = services_.CostList ? services_.CostList() : TCostListData{};
      for (const TCostRow& row : data.rows)
        source.records.push_back(
            {row.position, row.KontoNr, data.compressed, row.Menge, row.GesamtPreis});
      source.tableTotals = data.totals;
      return source;
    }
    int16_t status = 0;
    source.records = JournalLines(*bel_, kind, projectKey_, source.byAccount, &status);
    if (status != 0)
      Error(QStringLiteral("Das Journal konnte nicht gelesen werden (Status %1).").arg(status));
    // Only the project list gets booked totals here. They are read after JournalLines is done,
    // because both work on the one view bel_.
    if (kind == TListKind::kProject)
      source.tableTotals = LoadProjectBookings(*bel_, projectKey_).booked;
  } else if (kind == TListKind::kTargetActual) {
    // One load serves twice: its index goes into the comparison of the positions, its booked
    // values into the summary of the panel.
    const TBookingLoad load = LoadProjectBookings(*bel_, projectKey_);
    if (!load.error.isEmpty()) Error(load.error);
    const TFirmSettings& firm = controll_.Firm().Settings;
    const bool copper = services_.WithCopper && services_.WithCopper();
    const TRunProject project =
        RunProjectOf(*fkt_, firm.mitCU, firm.Kupferinkl, copper, firm.TR_Mengen);
    source.positions = pos_.get();
    source.targetActual = BuildTargetActualList({*fkt_, *pos_, *mat_, *pma_}, *engine_,
                                                controll_.FirmSettings(), project, load.index, {});
    TTargetActualTotals& totals = source.targetActual.totals;
    // The booked values are set against the invoiced totals if the service says so, otherwise, and
    // also without the service, against the offered ones.
    const bool invoiced = services_.InvoicedBasis && services_.InvoicedBasis();
    totals.panel = Summarize(invoiced ? totals.invoiced : totals.offered, load.booked);
    // A broken chain: what was walked still prints.
    if (!source.targetActual.error.isEmpty())
      controll_.Messages().Show(MessageKind::Warning, kCaption, source.targetActual.error);
  } else {
    // These are the rows SetProject built; they are not read again for the print.
    source.dispoRows = dispo_.Rows();
    source.withoutZero = withoutZero_->isChecked();
  }
  return source;
}

// Gives nullptr when no kind is chosen or the layout has no report. The report belongs to the
// layout just loaded and is good only until the next load.
print::TWKQuickRep* TListsPage::PreparePrint() {
  const std::optional<TListKind> kind = Chosen();
  if (!kind) return nullptr;
  progress_->setValue(10);
  // The run's events go before the layout they sit on is freed by the next load.
  run_.reset();
  print::TWKGetReport& chooser = Chooser();
  print::TWKLayoutForm* form = chooser.GetReportForm();
  if (!form) {
    // A file that was read but holds no report has not been told yet; the chooser names every
    // other reason itself.
    if (chooser.BandStore())
      Error(QStringLiteral("Das Formular %1 enthält keinen Report.").arg(chooser.FileName));
    return nullptr;
  }
  print::TWKQuickRep* report = form->Report();
  // SourceOf may show messages of its own, so it is called only once the layout is known to hold a
  // report.
  run_ = std::make_unique<TEvaluationListRun>(*report, SourceOf(*kind));
  // Each load brings a fresh report, so the printer panel's settings have to be put on it every
  // time.
  if (services_.PrintPanel) services_.PrintPanel->ApplyPanelToReport(*report);
  progress_->setValue(30);
  return report;
}

// True only when there are pages to show or print; each failure has been told to the user by then.
// On false the caller must not use pages, which may already be filled.
bool TListsPage::RunReport(print::TWKQuickRep& report, print::TReportPages& pages) {
  try {
    print::TReportEngine engine;
    pages = engine.Run(report);
  } catch (const std::exception& e) {
    Error(QStringLiteral("Der Report konnte nicht erstellt werden:\r\n") +
          QString::fromUtf8(e.what()));
    return false;
  }
  progress_->setValue(90);
  // Looked at only after the engine is through, since the run's events work while the report is
  // being made. Its error discards the pages even if some were produced.
  if (run_ && !run_->Error().isEmpty()) {
    Error(run_->Error());
    return false;
  }
  if (pages.pages.empty()) {
    controll_.Messages().Show(MessageKind::Information, kCaption, print::kEmptyReportMessage);
    return false;
  }
  return true;
}

// Disables what could change the choice or load another layout while a run is under way. The
// buttons stay checked. Each call needs a later IdleState, or the page remains locked.
void TListsPage::BusyState(const QString& label) {
  paramPanel_->hide();
  SetRunButtons(false);
  for (QToolButton* b : buttons_) b->setEnabled(false);
  chooserPanel_->setEnabled(false);
  progress_->setValue(0);
  druckLabel_->setText(label);
}

// Works out the controls' state from the project and the checked button instead of restoring a
// saved one. With no kind chosen the option panel stays hidden, as BusyState left it.
void TListsPage::IdleState() {
  druckLabel_->clear();
  progress_->setValue(0);
  EnablePrintChoices();
  const std::optional<TListKind> kind = Chosen();
  chooserPanel_->setEnabled(kind.has_value());
  SetRunButtons(kind.has_value());
  if (kind) paramPanel_->setVisible(*kind == TListKind::kDispoMat || *kind == TListKind::kDispoFrm);
}

// The old preview is deleted first, so a failed run leaves the preview area empty and the export
// disabled. The controls are released before the result is looked at, on success and failure
// alike.
void TListsPage::ViewBtClick() {
  ClearPreview();
  BusyState(QStringLiteral("Daten werden aufbereitet..."));
  previewRunning_ = true;
  print::TReportPages pages;
  print::TWKQuickRep* report = PreparePrint();
  const bool made = report && RunReport(*report, pages);
  previewRunning_ = false;
  IdleState();
  if (!made) return;
  print::TPreviewOptions options;
  options.showSave = true;
  preview_ = new print::TQRStandardPreview(controll_, printer_, pages, options, false, &mailFolder_,
                                           nullptr, services_.PreviewHooks, this);
  // Qt::Widget embeds the preview in the page instead of giving it a window of its own. Changing
  // the flags can hide a widget, so show() has to come after it.
  preview_->setWindowFlags(Qt::Widget);
  // Embedded, the preview is not closed on its own: the page replaces it.
  if (auto* exit = preview_->findChild<QToolButton*>(QStringLiteral("Exit"))) exit->hide();
  previewHost_->addWidget(preview_);
  preview_->show();
  export_->setEnabled(true);
}

void TListsPage::PrintClick() {
  ClearPreview();
  BusyState(QStringLiteral("Daten werden aufbereitet!"));
  print::TReportPages pages;
  print::TWKQuickRep* report = PreparePrint();
  if (report && RunReport(*report, pages)) {
    QString error;
    // Without a printer panel the comma expression sets the error text and yields false, which
    // leads to the same message as a failed print.
    const bool printed = services_.PrintPanel
                             ? services_.PrintPanel->Print(pages, services_.Output, &error)
                             : (error = QStringLiteral("Es ist kein Drucker eingerichtet."), false);
    // A false result with an empty text is passed over in silence.
    if (!printed && !error.isEmpty())
      Error(QStringLiteral("Der Druck ist fehlgeschlagen:\r\n") + error);
  }
  // A print ends the chosen table kind.
  for (TListKind table : {TListKind::kJournal, TListKind::kProject, TListKind::kCost})
    buttons_[size_t(table)]->setChecked(false);
  // Must follow the release above: after a journal list no kind is chosen any more and the run
  // buttons stay disabled, while a target/actual or disposition list remains chosen and can be
  // printed again. This holds for a failed print too.
  IdleState();
}

// One preview can be exported once from here, as the button is enabled again only by the next
// ViewBtClick. Afterwards the process's working directory is set to RootDir, unless that is empty.
void TListsPage::ExportBTClick() {
  if (preview_) preview_->SaveClick();
  export_->setEnabled(false);
  if (const QString root = controll_.Environment().RootDir; !root.isEmpty()) QDir::setCurrent(root);
}

// Passes the preview one of its own buttons, found by name, to tell it the mode: zoom pressed
// means "ZoomTo100", released "ZoomToFit". If the button is not found nothing happens.
void TListsPage::ZoomClick() {
  if (!preview_) return;
  const char* target = zoom_->isChecked() ? "ZoomTo100" : "ZoomToFit";
  if (auto* button = preview_->findChild<QToolButton*>(QLatin1String(target)))
    preview_->ZoomToFitClick(button);
}

// Only the sign of delta matters; each call moves a single page.
void TListsPage::PageClick(int delta) {
  if (!preview_) return;
  if (delta < 0)
    preview_->PrevPageClick();
  else
    preview_->NextPageClick();
}

}  // namespace jobcost
