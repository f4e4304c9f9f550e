/*
 * Lets the user load a project by number, choose a layout and set list options, then previews or
 * prints the metal list. The constructor opens the record views and hands them, with a calculation
 * engine, to one run object that lives as long as the window. OpenProject has to succeed first: it
 * positions the project view, which the head fields, the layout chooser and the run share, and
 * enables the two output buttons. Each output then passes through PrepareReport, which copies
 * check boxes into the run's options before the chooser previews or prints.
 */
#include "calc/forms/MetallPrint.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "Controll.h"
#include "ControllKeys.h"
#include "ControllTables.h"
#include "FieldMessages.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKNotifyPanel.h"
#include "WKStringEdit.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "calc/forms/CalcPageWidgets.h"
#include "calc/forms/CalcPrintWindowParts.h"
#include "calc/forms/CalcViews.h"
#include "calc/print/MetalListRun.h"
#include "documents/core/DocPrintHooks.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/WKGetReport.h"
#include "report/core/WKLabel.h"
#include "report/forms/WKGetReportPanel.h"

namespace {

const QString kCaption = QStringLiteral("Metall - Liste");
// The project file's key by project number.
constexpr int kProjectKeyByNumber = 6;

using projects::fields::Trimmed;

// The caption is decoded as UTF-8 because texts such as "Stückliste ausgeben" contain umlauts; the
// object name is plain ASCII, so Latin-1 is enough. The parent owns the box.
QCheckBox* Check(const char* name, const char* caption, bool checked, QWidget* parent) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(checked);
  return box;
}

}  // namespace

TMetallPrint::TMetallPrint(TMetallPrintServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("MetallPrint"));
  setWindowTitle(kCaption);
  // Closing also deletes the window, so it must be created on the heap, and a pointer to it is
  // invalid after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  // The views have to come first: the run receives raw pointers to them, and the head and the
  // layout chooser are built on the project view.
  OpenViews();
  engine_ = std::make_unique<TPos_Kalk>(calc::KalkSettings::FromFirm(services_.Firm));
  const calc::MetalListViews views{fkt_.get(), los_.get(), titel_.get(), pos_.get(), postxt_.get(),
                                   stk_.get(), lma_.get(), mat_.get(),   ptx_.get(), pxn_.get()};
  run_ = std::make_unique<calc::MetalListRun>(views, *engine_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(BuildHead());
  auto* middle = new QHBoxLayout;
  chooserPanel_ = calc::NewLayoutChooser(services_.Controll, services_.Output, this, {260, 220},
                                         fkt_.get(), pos_.get());
  middle->addWidget(chooserPanel_, 1);
  middle->addWidget(BuildOptions());
  layout->addLayout(middle, 1);
  layout->addWidget(BuildToolbar());

  // Chooser() goes through chooserPanel_, so it may be called only once the panel has been built
  // above.
  print::TWKGetReport& chooser = Chooser();
  chooser.SetDBName(QStringLiteral("Metall"));
  chooser.OnItemClick = [this](QObject*) { LayoutChosen(); };
  run_->OnProgress = [this](int percent) { meter_->setValue(percent); };
}

// Takes the window apart against the direction of its dependencies: the loaded layout and the head
// fields are detached first, the run goes before the engine it was given, and the views are closed
// last.
TMetallPrint::~TMetallPrint() {
  calc::DetachLoadedLayout(Chooser());
  // The fields are child widgets, which the QWidget destructor deletes after the members, views
  // included, are already gone. Without the detaching they would outlive the view they are bound
  // to.
  for (TWKStringEdit* field : headFields_) field->SetVAccess(nullptr);
  run_.reset();
  engine_.reset();
  for (TVAccess* view : {fkt_.get(), los_.get(), titel_.get(), pos_.get(), postxt_.get(),
                         stk_.get(), lma_.get(), mat_.get(), ptx_.get(), pxn_.get()})
    view->Close();
  // Repeats the step from closeEvent for a window that is destroyed without being closed, for
  // example together with its parent. The current directory belongs to the whole process, so it
  // matters beyond this window.
  if (const QString root = RootDir(); !root.isEmpty()) QDir::setCurrent(root);
}

void TMetallPrint::OpenViews() {
  auto open = [this](std::unique_ptr<TVAccess>& view, const char* name, TableId number) {
    view = calc::OpenTableView(services_.Controll, number, name);
  };
  open(fkt_, "FKT_ML", kTableProject);
  open(los_, "LOS_ML", kTableLot);
  open(titel_, "TITEL_ML", kTableTitle);
  open(pos_, "POS_ML", kTablePosition);
  open(postxt_, "POSTXT_ML", kTablePositionLines);
  open(stk_, "STK_ML", kTablePositionParts);
  open(lma_, "LMA_ML", kTableServiceParts);
  open(mat_, "MAT_ML", kTableMaterial);
  open(ptx_, "PTX_ML", kTablePositionText);
  open(pxn_, "PXN_ML", kTablePositionTextRich);
}

// Keeps the head fields in headFields_ so that the destructor can detach them from the project
// view.
QWidget* TMetallPrint::BuildHead() {
  calc::ProjectHead head = calc::BuildProjectHead(this, fkt_.get());
  head_ = head.panel;
  headFields_ = std::move(head.fields);
  infoButton_ = head.info;
  infoButton_->setEnabled(bool(services_.ShowProjectInfo));
  connect(infoButton_, &QToolButton::clicked, this, [this] {
    // The button's state depends only on the callback, so it can be clicked before a project is
    // loaded; position 0 means none, and the click then does nothing.
    if (services_.ShowProjectInfo && projectPos_ != 0) services_.ShowProjectInfo(this, projectPos_);
  });
  return head_;
}

QWidget* TMetallPrint::BuildOptions() {
  auto* panel = new QGroupBox(QStringLiteral("Optionen"), this);
  panel->setObjectName(QStringLiteral("PanelMAT"));
  auto* column = new QVBoxLayout(panel);
  cbMatAltEv_ = Check("CBMat_AltEv", "Alternativ-/Eventualpositionen ausgeben", false, panel);
  cbNullMenge_ = Check("CBnullMenge", "Positionen mit 0 Menge ausgeben", false, panel);
  cbStk_ = Check("CBStk", "Stückliste ausgeben", true, panel);
  cbLT1_ = Check("CBLT1", "Langtext drucken", false, panel);
  cb2St_ = Check("CB2St", "2stufig auflösen", false, panel);
  cbLosTitel_ = Check("CBLosTitel", "Los / Titel ausgeben", true, panel);
  cbPosBez_ = Check("CBPosBez", "Positionsbezeichnung ausgeben", true, panel);
  for (QCheckBox* box : {cbMatAltEv_, cbNullMenge_, cbStk_, cbLT1_, cb2St_, cbLosTitel_, cbPosBez_})
    column->addWidget(box);
  column->addStretch();
  // Until a layout is chosen only the switches of the headers and texts show.
  for (QCheckBox* box : {cbMatAltEv_, cbNullMenge_, cbStk_, cbLT1_, cb2St_}) box->hide();
  connect(cbStk_, &QCheckBox::clicked, this, [this] { StkClicked(); });
  return panel;
}

QWidget* TMetallPrint::BuildToolbar() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("Toolbar971"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(2, 1, 2, 1);
  row->setSpacing(2);
  // The project search is not offered here: the number is typed beside "&Projekt".
  numberEdit_ = new QLineEdit(bar);
  numberEdit_->setObjectName(QStringLiteral("ProjektNrEdit"));
  numberEdit_->setMaxLength(10);
  numberEdit_->setFixedWidth(110);
  numberEdit_->setPlaceholderText(QStringLiteral("Projektnr."));
  bProjekt_ = calc::ToolbarButton(bar, "TButtonProjekt", QStringLiteral("&Projekt"),
                                  QStringLiteral("Projekt auswählen"));
  bEnde_ = calc::ToolbarButton(bar, "TButtonEnde", QStringLiteral("Be&enden"),
                               QStringLiteral("Programm beenden!"));
  bLeer_ = calc::ToolbarSpacer(bar);
  bDrucken_ = calc::ToolbarButton(bar, "TButtonDrucken", QStringLiteral("&Drucken"),
                                  QStringLiteral("Metallliste drucken!"));
  bAnzeigen_ = calc::ToolbarButton(bar, "TButtonAnzeigen", QStringLiteral("&Anzeigen"),
                                   QStringLiteral("Metallliste anzeigen!"));
  meter_ = calc::ToolbarMeter(bar, 120);
  row->addWidget(numberEdit_);
  row->addWidget(bProjekt_);
  row->addWidget(bEnde_);
  row->addWidget(bLeer_, 1);
  row->addWidget(meter_);
  row->addWidget(bDrucken_);
  row->addWidget(bAnzeigen_);
  // No project is loaded yet; OpenProject enables the buttons, and showEvent sets them again from
  // the project number.
  SetPrintEnabled(false);
  connect(bProjekt_, &QToolButton::clicked, this, [this] { OpenProject(numberEdit_->text()); });
  connect(numberEdit_, &QLineEdit::returnPressed, this,
          [this] { OpenProject(numberEdit_->text()); });
  connect(bEnde_, &QToolButton::clicked, this, &QWidget::close);
  connect(bDrucken_, &QToolButton::clicked, this, [this] { Drucken(); });
  connect(bAnzeigen_, &QToolButton::clicked, this, [this] { Anzeigen(); });
  return bar;
}

print::TWKGetReport& TMetallPrint::Chooser() const {
  return chooserPanel_->Chooser();
}

QString TMetallPrint::RootDir() const {
  return services_.Controll ? services_.Controll->Environment().RootDir : QString();
}

void TMetallPrint::Hint(const QString& text) const {
  if (services_.SetStatusHint) services_.SetStatusHint(text);
}

void TMetallPrint::SetPrintEnabled(bool enabled) {
  bDrucken_->setEnabled(enabled);
  bAnzeigen_->setEnabled(enabled);
}

void TMetallPrint::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. They must not reset the chosen layout and the switches.
  if (event->spontaneous()) return;
  print::TWKGetReport& chooser = Chooser();
  if (services_.Controll) chooser.SetDirectory(services_.Controll->GetFirmPath(9));
  chooser.ShowFirstLayout();
  cbMatAltEv_->setChecked(false);
  cbNullMenge_->setChecked(false);
  SetPrintEnabled(!projectNumber_.isEmpty());
}

void TMetallPrint::closeEvent(QCloseEvent* event) {
  if (const QString root = RootDir(); !root.isEmpty()) QDir::setCurrent(root);
  QWidget::closeEvent(event);
}

void TMetallPrint::LayoutChosen() {
  for (QCheckBox* box : {cbLT1_, cbStk_, cbNullMenge_, cbMatAltEv_}) box->show();
  // The two-level switch refines the parts list, so it appears only while that list is ticked. As
  // cbStk_ starts ticked, choosing a layout at first shows both.
  cb2St_->setVisible(cbStk_->isChecked());
}

void TMetallPrint::StkClicked() {
  // PrepareReport reads the box even when it is hidden, so a tick left behind would still reach
  // the run. Every click on the parts list clears it, also when the list is switched on again.
  cb2St_->setChecked(false);
  cb2St_->setVisible(cbStk_->isChecked());
}

// ---- The project

void TMetallPrint::OpenProject(const QString& chosen) {
  const QString number = chosen.trimmed();
  if (number.isEmpty()) return;
  const projects::TOpenProjectValues& open = projects::OpenProjectValues();
  // A project open in the editor or the measurement window is refused before the view is touched,
  // so a project loaded earlier stays loaded and printable. Both sides are trimmed, so "4711 "
  // matches "4711".
  if (number == open.EditorProjectNo.trimmed() || number == open.MeasureProjectNo.trimmed()) {
    const QString text = QStringLiteral("Projekt: ") + number + QStringLiteral(" wird bearbeitet!");
    Hint(text);
    CurrentMessageService().Show(MessageKind::Information, kCaption, text);
    return;
  }
  TVAccess& fkt = *fkt_;
  fkt.Clear();
  fkt.SetIndexNumber(kProjectKeyByNumber);
  fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(number, 10).toStdString());
  // An inactive view is not read; the substitute status 3 is nonzero and leads into the same
  // branch as a failed search.
  const int16_t status = fkt.Active() ? fkt.GetEqual() : int16_t(3);
  if (status != 0) {
    // Unlike the refusal above, a failed search drops the previous project too, because the search
    // has already overwritten the view's record. Number, position and buttons are reset together
    // so that they agree.
    fkt.Clear();
    projectNumber_.clear();
    projectPos_ = 0;
    SetPrintEnabled(false);
    SendReadFields(this);
    CurrentMessageService().Show(MessageKind::Error, kCaption,
                                 QStringLiteral("Projekt nicht gefunden!\n\nProjekt: ") + number);
    return;
  }
  projectNumber_ = number.left(255);
  projectPos_ = fkt.Position();
  SetPrintEnabled(true);
  // Sent only after the record has been read, so that the head fields can take up the new project;
  // the failure branch sends it after clearing.
  SendReadFields(this);
}

// ---- Output

print::TWKQuickRep* TMetallPrint::PrepareReport() {
  // Returns null without a project or a layout, and both callers then skip the output.
  if (projectNumber_.isEmpty()) return nullptr;
  meter_->setValue(0);
  print::TWKLayoutForm* layout = Chooser().GetReportForm();
  if (!layout) return nullptr;
  // The options are copied anew for each output, so changes to these boxes between two runs take
  // effect without reloading the project.
  calc::MetalListOptions& options = run_->options;
  options.CBMat_AltEv = cbMatAltEv_->isChecked();
  options.CBStk = cbStk_->isChecked();
  options.CBLT1 = cbLT1_->isChecked();
  options.CB2St = cb2St_->isChecked();
  options.CBLosTitel = cbLosTitel_->isChecked();
  options.CBPosBez = cbPosBez_->isChecked();
  return run_->Prepare(*layout);
}

void TMetallPrint::ReportBrokenChain() const {
  // Asked only after the preview or print call has returned, since the run can notice a broken
  // chain only while it reads records. The message therefore follows the output instead of
  // preventing it.
  if (run_->ChainBroken())
    CurrentMessageService().Show(MessageKind::Error, kCaption, print::kBrokenChainMessage);
}

void TMetallPrint::Anzeigen() {
  if (print::TWKQuickRep* report = PrepareReport()) {
    // The title takes the number from the project record itself, so number "4711" gives
    // "Kalkulation 4711".
    report->reportTitle = QStringLiteral("Kalkulation ") + Trimmed(*fkt_, "KEY");
    report->Compression = true;
    Chooser().Preview(true, false);
    ReportBrokenChain();
  }
  meter_->setValue(0);
}

void TMetallPrint::Drucken() {
  if (PrepareReport()) {
    Chooser().Print();
    ReportBrokenChain();
  }
  // The meter goes back to 0 whether or not a report was produced, so no old percentage stays
  // visible.
  meter_->setValue(0);
}
