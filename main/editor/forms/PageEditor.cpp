#include "editor/forms/PageEditor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "Controll.h"
#include "ControllKeys.h"
#include "LockFiles.h"
#include "MessageService.h"
#include "VAccess.h"
#include "editor/core/RecentDocuments.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/GrandTotalBand.h"
#include "editor/forms/LangtextBand.h"
#include "editor/forms/LotBand.h"
#include "editor/forms/PictureBand.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/PosTreeModel.h"
#include "editor/forms/SubtotalBand.h"
#include "editor/forms/TextBand.h"
#include "editor/forms/TitleBand.h"
#include "projectdata/core/EditorState.h"
#include "report/core/WKFormController.h"

namespace editor {

namespace {

const QString kCaption = QStringLiteral("Dokumenten-Editor");

// The views of the window: name, catalogue table, use.
struct ViewSpec {
  const char* name;
  TableId table;
  const char* dictionary;
};
constexpr ViewSpec kViews[] = {
    {"FKT_Erf", kTableProject, "FKT_Table"},
    {"POSLOS_Erf", kTableLot, "LOS_Table"},
    {"POSTITEL", kTableTitle, "Titel_Table"},
    {"Ttl_Erf", kTableTitle, "Titel_Table"},
    {"POS_Erf", kTablePosition, "POS_Table"},
    {"ThreadPOS", kTablePosition, "POS_Table"},
    {"POSTXT_Erf", kTablePositionLines, "POS_TXT_Table"},
    {"Zahl_Erf", kTableInvoiceLine, "ZAHL_Table"},
    {"DTX_MPos", kTableDatanormText, "DTX_Table"},
    {"PTX_ERF", kTablePositionText, "PTX_Table"},
    {"POSTXTRTF", kTablePositionTextRich, "PTX_Neu_Table"},
    {"KRE_Erf", kTableSupplier, "KRE_Table"},
    {"PMA_Erf", kTablePositionParts, "PMA_Table"},
    {"POSMAS_Erf", kTableMeasurement, "MAS_Table"},
};

}  // namespace

// ---- TTextForm

TTextForm::TTextForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("TextForm"));
  setWindowTitle(QStringLiteral("Schrifttype u. Größe"));
  setGeometry(30, 275, 200, 55);
  fonts_ = new QComboBox(this);
  fonts_->setGeometry(2, 2, 150, 22);
  fonts_->setFocusPolicy(Qt::NoFocus);
  QStringList names = QFontDatabase::families();
  names.sort(Qt::CaseInsensitive);
  fonts_->addItems(names);
  if (fonts_->count() > 8) fonts_->setCurrentIndex(8);
  FontName = fonts_->currentText();
  size_ = new QSpinBox(this);
  size_->setGeometry(155, 2, 40, 22);
  size_->setFocusPolicy(Qt::NoFocus);
  size_->setRange(1, 200);
  size_->setValue(10);
  connect(fonts_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    if (!eventsEnabled_) return;
    FontName = name;
    if (OnFontChange) OnFontChange(this);
  });
  connect(size_, &QSpinBox::valueChanged, this, [this](int value) {
    if (!eventsEnabled_) return;
    FontSize = value;
    if (OnFontChange) OnFontChange(this);
  });
}

// ---- TPageEditor: creation

TPageEditor::TPageEditor(TPageEditorServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("PageEditor"));
  setWindowTitle(kCaption);
  setMinimumSize(kMinWidth, kMinHeight);
  // The grand total's module is linked only through this call; a band set already stays.
  if (!BandRegistry().Has(btGrandTotal)) RegisterGrandTotalBand();
  if (!BandRegistry().Has(btPosition)) RegisterPosBand();
  if (!BandRegistry().Has(btLot)) RegisterLotBand();
  if (!BandRegistry().Has(btSubtotal)) RegisterSubtotalBand();
  if (!BandRegistry().Has(btTitle)) RegisterTitleBand();
  if (!BandRegistry().Has(btPrefaceText)) RegisterTextBands();
  if (!BandRegistry().Has(btTextContinued)) RegisterLangtextBands();
  if (!BandRegistry().Has(btPicture)) RegisterPictureBand();
  BuildWindow();
  ConnectInsertCommands();
  ConnectDeleteCommands();
  ConnectPrintCommand();
  ConnectNewDocumentCommands();
  ConnectViewCommands();
  ConnectTreeCommands();
  ConnectNumberingCommands();
  ConnectCopyCommands();
  ConnectSearchTools();
  ConnectCalculationCommands();
  ConnectReconcileCommand();
  ConnectCatalogueInCommands();
  ConnectPropertiesCommands();
  OpenViews();
  positionContr_.SetMessages(CurrentMessageService());
  positionContr_.SetFKTBase(View("FKT_Erf"));
  positionContr_.SetPositionBase(View("POS_Erf"));
  positionContr_.SetLangtextBase(View("PTX_ERF"));
  positionContr_.SetRTFBase(View("POSTXTRTF"));
  positionContr_.SetPartsBase(View("PMA_Erf"));
  positionContr_.SetMassenBase(View("POSMAS_Erf"));
  // The position bands open their dialogs' views through the window's foundation; the windows
  // behind their other services are not built, so those entries stay empty.
  if (services_.Controll && services_.BandSet) {
    posBandControllBefore_ = services_.BandSet->PosBands.Controll;
    services_.BandSet->PosBands.Controll = services_.Controll;
  }
  worker_ = std::make_unique<TWKPositionController>(CurrentMessageService());
  connect(worker_.get(), &TWKPositionController::Finished, this, [this] { RunEnded(); });
  textForm_ = new TTextForm(this);
  textForm_->hide();
  EnableLeftToolbar(false);
  SetShown(QStringLiteral("FontPanel"), false);
  qApp->installEventFilter(this);
  changeToolbar(1);
  RestoreTreePane();
}

TPageEditor::~TPageEditor() {
  qApp->removeEventFilter(this);
  StoreTreePane();
  Closing = true;
  // The worker stops before the views and the stream it reads go.
  if (worker_) {
    disconnect(worker_.get(), nullptr, this, nullptr);
    worker_->Stop();
    worker_.reset();
  }
  delete activePage_.data();
  pageSizes_.reset();
  layout_.reset();
  for (auto& view : ownedViews_) view->Close();
  DisconnectCatalogueInCommands();
  if (services_.Controll && services_.BandSet &&
      services_.BandSet->PosBands.Controll == services_.Controll)
    services_.BandSet->PosBands.Controll = posBandControllBefore_;
}

QToolButton* TPageEditor::AddButton(QToolBar* bar, const QString& name, const QString& caption,
                                    const QString& hint) {
  auto* button = new QToolButton(bar);
  button->setObjectName(name);
  button->setText(caption);
  // The part before "|" is the short hint, the rest the status line's.
  const QString tip =
      hint.section(u'|', 0, 0).isEmpty() ? hint.section(u'|', 1) : hint.section(u'|', 0, 0);
  if (!tip.isEmpty()) button->setToolTip(tip);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  actions_.insert(name, bar->addWidget(button));
  buttons_.insert(name, button);
  return button;
}

void TPageEditor::BuildWindow() {
  workToolbar_ = new QToolBar(QStringLiteral("Steuerung Auftragsbearbeitung"), this);
  workToolbar_->setObjectName(QStringLiteral("WorkToolbar"));
  workToolbar_->setFloatable(false);
  workToolbar_->setMovable(false);
  addToolBar(Qt::BottomToolBarArea, workToolbar_);
  QToolBar* w = workToolbar_;
  AddButton(w, "TButtonBearbeiten", "&Bearbeiten", "|Angebote, Aufträge u. Rechnungen ändern");
  AddButton(w, "TButtonNeuanlegen", "Ne&u", "|Neues Projekt anlegen");
  AddButton(w, "TButtonSpeichern", "&Schließen",
            "Linksklick = Dokument speichern; Rechtsklick = Speichern und Dokumentenliste für "
            "akt. Projekt zeigen");
  AddButton(w, "TButtonDrucken", "Aus&gabe", "Dieses Dokument drucken.");
  AddButton(w, "ZoomWorkSize", "F5", "Seite aktualisieren (F5)");
  AddButton(w, "TButtonExplorer", "Explo&rer", "Dokumentenexplorer anzeigen!");
  AddButton(w, "TButtonProjekt", "Pro&jekt", "Projekteigenschaften und -vorgaben bearbeiten");
  AddButton(w, "TButtonExplorerWert", "+Wert",
            "Zeigt zusätzlich Einzelpreis + Menge im Explorer an!");
  AddButton(w, "TButtonLastDoc", "...", "|Zuletzt verwendete Projekte anzeigen");
  AddButton(w, "TButtonDoc", "Dokumente", "Projektbezogene Dokumente (Bauakte)");
  auto* filler = new QWidget(w);
  filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  w->addWidget(filler);
  AddButton(w, "TButtonBeenden", "Be&enden");

  lastDocMenu_ = new QMenu(this);
  lastDocMenu_->setObjectName(QStringLiteral("PopupLastDoc"));
  for (int i = 1; i <= RecentDocuments::kCount; ++i) {
    QAction* entry = lastDocMenu_->addAction(QStringLiteral("..."));
    entry->setObjectName(QStringLiteral("LDN%1").arg(i));
    connect(entry, &QAction::triggered, this, [this, entry] { GetDirectDoc(entry->text()); });
  }
  Button("TButtonLastDoc")->setMenu(lastDocMenu_);
  Button("TButtonLastDoc")->setPopupMode(QToolButton::InstantPopup);

  bandsToolbar_ = new QToolBar(QString(), this);
  bandsToolbar_->setObjectName(QStringLiteral("BandsToolbar"));
  bandsToolbar_->setFloatable(false);
  bandsToolbar_->setAllowedAreas(Qt::LeftToolBarArea | Qt::RightToolBarArea);
  bandsToolbar_->setOrientation(Qt::Vertical);
  addToolBar(Qt::LeftToolBarArea, bandsToolbar_);
  QToolBar* b = bandsToolbar_;
  AddButton(b, "TButtonPosition", "&Position", "Position / F12 ; Suchen = rechte Maustaste!");
  AddButton(b, "TButtonText", "Te&xt");
  AddButton(b, "TButtonTitel", "&Titel", "Titel / F11");
  AddButton(b, "TButtonNext", "n&ächste Seite");
  AddButton(b, "TButtonPrev", "&vorh. Seite");
  AddButton(b, "TButtonDel", "&Löschen");
  AddButton(b, "TButtonPicture", "&Bild");
  AddButton(b, "TButtonLos", "L&os", "Los / F10");
  AddButton(b, "TButtonStkl", "Stü&ckliste", "Positionsstückliste = F4");
  AddButton(b, "TButtonFirstPage", "&1. Seite");
  AddButton(b, "TButtonLastPage", "let&zte Seite");
  AddButton(b, "TButtonFont", "Schrift");
  AddButton(b, "TButtonSearch", "S&uchen F2");
  AddButton(b, "TButtonKalk", "&Kalkulation", "Positionskalkulation, Endpreiskalkulation = F3");
  AddButton(b, "TButtonZWSumme", "Zwischensumme");
  AddButton(b, "TButtonAufmass", "&Aufmaß", "Positionsaufmass= F8");
  AddButton(b, "TButtonShortLong", "K&urztext")->setCheckable(true);
  AddButton(b, "TButtonCopy", "Kopiere&n");
  AddButton(b, "TButtonSumme", "Summe", "|Endsumme");
  AddButton(b, "TButtonRenumber", "Nr. autom.")->setCheckable(true);
  AddButton(b, "butPosImport", "Pos-Import");
  AddButton(b, "TButtonAbTextZw", "Abschlußtext", "Abschlußtext aus der Zwischenablage laden");
  AddButton(b, "TButtonKalkAbgleich", "Abgleich");
  Button("TButtonShortLong")->setChecked(true);
  b->addSeparator();
  auto* pagePanel = new QWidget(b);
  pagePanel->setObjectName(QStringLiteral("Panel1"));
  auto* pageLabel = new QLabel(QStringLiteral("Seite:"), pagePanel);
  pageLabel->move(2, 2);
  actPageCount_ = new QSpinBox(pagePanel);
  actPageCount_->setObjectName(QStringLiteral("ActPageCount"));
  actPageCount_->setGeometry(40, 0, 50, 22);
  actPageCount_->setRange(1, 9999);
  progress_ = new QProgressBar(pagePanel);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setGeometry(2, 24, 88, 8);
  progress_->setRange(0, 100);
  progress_->setTextVisible(false);
  progress_->hide();
  pagePanel->setFixedSize(92, 34);
  b->addWidget(pagePanel);
  fontPanel_ = new QWidget(b);
  fontPanel_->setObjectName(QStringLiteral("FontPanel"));
  actions_.insert(QStringLiteral("FontPanel"), b->addWidget(fontPanel_));

  splitter_ = new QSplitter(this);
  splitter_->setObjectName(QStringLiteral("PageSplitter"));
  scrollBox_ = new QScrollArea(splitter_);
  scrollBox_->setObjectName(QStringLiteral("ScrollBox1"));
  // The dark role shows around the sheet only: the sheet, its pages and bands set their own.
  scrollBox_->setBackgroundRole(QPalette::Dark);
  workPage_ = new TWKWorkPage;
  workPage_->setObjectName(QStringLiteral("WKWorkPage1"));
  workPage_->PageFormat = TWKPaperSize::A4;
  workPage_->resize(568, 830);
  scrollBox_->setWidget(workPage_);
  posTree_ = new QTreeView(splitter_);
  posTree_->setObjectName(QStringLiteral("PosTreeList"));
  posTree_->hide();
  setCentralWidget(splitter_);

  connect(Button("TButtonSpeichern"), &QToolButton::clicked, this, [this] { SaveProject(false); });
  connect(Button("TButtonBearbeiten"), &QToolButton::clicked, this,
          [this] { ChooseAndOpenProject(); });
  // The right button stores and shows the project's documents again; on "Be&enden" too while a
  // document is open.
  for (const char* name : {"TButtonSpeichern", "TButtonBeenden"}) {
    QToolButton* button = Button(name);
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this, [this] {
      if (HasDocument()) SaveProject(true);
    });
  }
  connect(Button("TButtonBeenden"), &QToolButton::clicked, this, [this] {
    if (HasDocument())
      SaveProject(false);
    else
      close();
  });
}

void TPageEditor::OpenViews() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (const ViewSpec& spec : kViews) {
    auto view = std::make_unique<TVAccess>(spec.name);
    view->SetTableName(spec.dictionary);
    // A failed open is reported by the catalogue; the window is made all the same.
    if (services_.Controll) services_.Controll->OpenTable(spec.table, *view);
    views_.insert(QString::fromLatin1(spec.name), view.get());
    ownedViews_.push_back(std::move(view));
  }
  QApplication::restoreOverrideCursor();
}

void TPageEditor::ShowError(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, kCaption, text);
}

// ---- Toolbars

void TPageEditor::changeToolbar(int state) {
  ToolbarState = state;
  if (state != 1 && state != 2) return;
  const bool open = state == 2;
  Button("ZoomWorkSize")->setEnabled(open);
  for (const char* name : {"TButtonSpeichern", "TButtonDrucken", "TButtonExplorer", "TButtonDoc",
                           "TButtonExplorerWert", "TButtonProjekt"})
    SetShown(name, open);
  for (const char* name : {"TButtonBearbeiten", "TButtonLastDoc", "TButtonNeuanlegen"})
    SetShown(name, !open);
  SetShown("TButtonBeenden", true);
  // A command whose window is not handed in stays disabled.
  Button("TButtonDrucken")->setEnabled(open && CommandBuilt(QStringLiteral("TButtonDrucken")));
  for (const char* name : {"TButtonDoc", "TButtonProjekt"})
    Button(name)->setEnabled(open && CommandBuilt(name));
  if (open) {
    ShowExtendedAddress();
    ShowInvoiceAddress();
  } else {
    ClearPanel4();
  }
  Button("TButtonBearbeiten")->setEnabled(bool(services_.ChooseProject));
  Button("TButtonNeuanlegen")->setEnabled(NewDocumentAvailable());
}

void TPageEditor::EnableLeftToolbar(bool on) {
  SetShown("TButtonSumme", false);
  for (const char* name :
       {"TButtonFirstPage", "TButtonNext", "TButtonPrev", "TButtonLastPage", "TButtonShortLong"})
    Button(name)->setEnabled(on);
  actPageCount_->setEnabled(on);
  Button("ZoomWorkSize")->setEnabled(on);
  // A band command whose window or tool is not built stays disabled.
  for (const char* name :
       {"TButtonZWSumme", "TButtonPosition", "TButtonText", "TButtonTitel", "TButtonLos",
        "TButtonPicture", "TButtonCopy", "TButtonDel", "TButtonSearch", "butPosImport",
        "TButtonKalk", "TButtonStkl", "TButtonAufmass", "TButtonRenumber", "TButtonKalkAbgleich",
        "TButtonAbTextZw", "TButtonFont"})
    Button(name)->setEnabled(on && CommandBuilt(name));
}

void TPageEditor::EnableWorkControls(bool on) {
  workPage_->setEnabled(on);
  bandsToolbar_->setEnabled(on);
  workToolbar_->setEnabled(on);
  for (const char* name : {"TButtonBeenden", "TButtonSpeichern", "TButtonDrucken"})
    Button(name)->setEnabled(
        on && (QLatin1String(name) != "TButtonDrucken" || CommandBuilt(QString::fromLatin1(name))));
}

void TPageEditor::DiscardPendingKeys() {
  droppingKeys_ = true;
  QCoreApplication::removePostedEvents(nullptr, QEvent::KeyPress);
  QCoreApplication::processEvents();
  droppingKeys_ = false;
}

void TPageEditor::ReduceLeftToolbar() {
  ShowInvoiceTextItems(true);
  SetShown("TButtonZWSumme", false);
  SetShown("TButtonSumme", true);
  for (const char* name : {"TButtonPosition", "TButtonTitel", "TButtonLos", "TButtonPicture",
                           "TButtonCopy", "TButtonShortLong", "TButtonSearch", "butPosImport",
                           "TButtonKalk", "TButtonKalkAbgleich", "TButtonStkl", "TButtonAufmass"})
    SetShown(name, false);
}

void TPageEditor::EnlageLeftToolbar() {
  ShowInvoiceTextItems(false);
  SetShown("TButtonZWSumme", true);
  SetShown("TButtonSumme", false);
  for (const char* name : {"TButtonPosition", "TButtonTitel", "TButtonLos", "TButtonPicture",
                           "TButtonCopy", "TButtonShortLong", "TButtonSearch", "butPosImport",
                           "TButtonKalk", "TButtonKalkAbgleich", "TButtonStkl", "TButtonAufmass"})
    SetShown(name, true);
}

void TPageEditor::SetShown(const QString& name, bool on) {
  // A toolbar shows and hides its widgets through their actions. A changed action hands its own
  // enabled state to its widget, so the widget's is kept across the change.
  QAction* action = actions_.value(name);
  if (!action) return;
  QWidget* widget = buttons_.value(name);
  if (!widget) widget = findChild<QWidget*>(name);
  const bool enabled = widget ? widget->isEnabled() : true;
  action->setVisible(on);
  if (widget) widget->setEnabled(enabled);
}

bool TPageEditor::Shown(const QString& name) const {
  const QAction* action = actions_.value(name);
  return action && action->isVisible();
}

void TPageEditor::SetToolbarsBuilding(bool building) {
  building_ = building;
  workToolbar_->setEnabled(!building);
  bandsToolbar_->setEnabled(!building);
}

// ---- Opening

void TPageEditor::ChooseAndOpenProject() {
  if (!services_.ChooseProject) return;
  OldZoom = 250;
  const TPageEditorServices::TProjectChoice choice = services_.ChooseProject(*this);
  ProjectKey = choice.key;
  ProjectPos = choice.position;
  SelectPos = choice.selectPos;
  OpenProject();
  if (SelectPos == 0 || !HasDocument()) {
    SelectPos = 0;
    return;
  }
  // The position found is shown once the layout run has ended and handed its list over.
  setWindowTitle(QStringLiteral("... bitte warten Position wird angewählt!"));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  workPage_->setEnabled(false);
  WaitFor([this] { return runHandedOver_; });
  QApplication::restoreOverrideCursor();
  workPage_->setEnabled(true);
  GoToRecord(int(SelectPos));
  SelectPos = 0;
  setWindowTitle(kCaption);
}

void TPageEditor::OpenProject() {
  TOpenProjectValues& values = OpenProjectValues();
  values.EditorProjectNo.clear();
  try {
    const THeadLock lock = LockHeadRecord(FKT_Erf(), ProjectKey, ProjectPos, values);
    LastStatus = lock.status;
    switch (lock.outcome) {
      case THeadOpen::NoProject:
        SelectPos = 0;
        return;
      case THeadOpen::InUse:
        CurrentMessageService().Show(MessageKind::Information, kCaption, InUseText(ProjectKey));
        changeToolbar(1);
        ProjectKey.clear();
        SelectPos = 0;
        return;
      case THeadOpen::LockedElsewhere: {
        const MessageAnswer answer =
            CurrentMessageService().Ask(MessageKind::Question, kCaption, LockedQuestion(ProjectKey),
                                        MessageButtons::YesNo, MessageAnswer::Yes);
        if (answer == MessageAnswer::Yes) {
          TVAccess& fkt = FKT_Erf();
          fkt.SetIndexNumber(kHeadKeyByNumber);
          if (fkt.GetEqual() == 0 && services_.ShowExplorerReadOnly)
            services_.ShowExplorerReadOnly(*this, fkt.Position());
          LastStatus = 99;
        }
        changeToolbar(1);
        SelectPos = 0;
        FKT_Erf().Close();
        if (services_.Controll) services_.Controll->OpenTable(kTableProject, FKT_Erf());
        return;
      }
      case THeadOpen::Failed:
        SelectPos = 0;
        ShowError(OpenFailedText(ProjectKey, lock.status));
        return;
      case THeadOpen::Locked:
        break;
    }
    ProjectKey = lock.projectKey;
    IsNewProject = false;
    TakeOpenedProject(FKT_Erf(), values);
    TakeNumberingOfProject();
    ProjectPos = FKT_Erf().Position();
    projects::Editor().EditorCustomerAccount = values.ProjectAccount.trimmed();
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
    return;
  }
  GetAuswahl();
}

void TPageEditor::GetAuswahl() {
  TVAccess& fkt = FKT_Erf();
  DocKey = TrimmedField(fkt, "KEY");
  DocKind = dtAngebot;
  projects::Editor().EditorContactPerson.clear();
  TDocChoice choice;
  if (services_.ChooseDocument) choice = services_.ChooseDocument(*this);
  if (choice.cancelled) {
    SelectPos = 0;
    return;
  }
  DocKind = TDocType(choice.docKind);
  TeilRecNr = choice.partNo;
  if (TeilRecNr > 40) return;
  OpenProjectValues().DocType = DocKind;

  QApplication::setOverrideCursor(Qt::WaitCursor);
  changeToolbar(2);
  delete activePage_.data();
  pageSizes_.reset();
  layout_.reset();
  const int layoutKind = LayoutKindOf(DocKind);
  bool loaded = false;
  if (services_.Controll && layoutKind >= 0) {
    layout_ =
        std::make_unique<print::TWKFormController>(*services_.Controll, CurrentMessageService());
    loaded = layout_->LoadLayout(layoutKind);
  }
  if (!loaded) {
    // The lock goes with the document that could not be opened.
    fkt.Unlock();
    OpenProjectValues().EditorProjectNo.clear();
    layout_.reset();
    changeToolbar(1);
    QApplication::restoreOverrideCursor();
    return;
  }
  try {
    if (DocKind == dtAbschlagsrechnung || DocKind == dtTeilRechnung || DocKind == dtSchlussrechnung)
      TakeInvoiceLine(*View("Zahl_Erf"), fkt, TeilRecNr);
    pageSizes_ = std::make_unique<print::TWKPageSizeController>(*layout_);
    pageSizes_->BaseZoom = 250;
    TButtonRenumberClick();
    Button("TButtonShortLong")->setChecked(true);

    TWKWorkerTables tables;
    tables.ddfPath = POS_Erf().DdfPath();
    worker_->Init(stream_, *layout_, fkt, tables);
    worker_->SetQuantityIndex(TeilRecNr);
    worker_->SetCalcLevel(OpenProjectValues().CalcLevel);
    if (DocKind == dtAbschlagsrechnung) worker_->SetChainKind(TWKPositionController::ckPartialText);

    PageToShow = 1;
    BandToActivate = 1;
    TreeRefreshPending = ExplorerShown;
    RestartLayout();
    EnableLeftToolbar(true);
    if (DocKind == dtAbschlagsrechnung)
      ReduceLeftToolbar();
    else
      EnlageLeftToolbar();
    PageOK();
    MakePage(1, false);
    if (DocKind == dtAbschlagsrechnung)
      if (TWKFirstPage* first = FirstPage()) first->FocusAddress();
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
  }
  QApplication::restoreOverrideCursor();
}

int TPageEditor::StoreHeadRecord() {
  PutNumberingInHead();
  const int status = editor::StoreHeadRecord(FKT_Erf(), IsNewProject,
                                             OpenProjectValues().TenderedState, services_.DataPath);
  if (status == 0) IsNewProject = false;
  return status;
}

void TPageEditor::SaveProject(bool openDocumentList) {
  if (!HasDocument()) {
    if (!progress_->isVisible() && !Closing) close();
    return;
  }
  try {
    worker_->Stop();
    QCoreApplication::processEvents();
    const QPointer<TWKCustomBand> active = GetActiveBand(false);
    if (QWidget* focus = QApplication::focusWidget();
        focus && activePage_ && activePage_->isAncestorOf(focus))
      workToolbar_->setFocus();
    if (active && !active->Inactive) active->Deactivate(active);
    // What the band could not store stays on it (its message was shown): the document stays open
    // so that nothing typed is lost.
    if (active && active->StoreFailed()) {
      RestartLayout();
      FocusBand(active);
      return;
    }
    if (PageToShow != 1 && activePage_) MakePage(1, false);
    bandsToolbar_->setEnabled(false);
    if (TWKFirstPage* first = FirstPage()) first->SaveAdress();

    TVAccess& fkt = FKT_Erf();
    fkt.SetFieldValue("AUSGESCHRIEBEN", int64_t(OpenProjectValues().TenderedState));
    PutNumberingInHead();
    const QString key = TrimmedField(fkt, "KEY");
    fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(key, 10).toStdString());
    const bool isNew = IsNewProject;
    const int16_t status = isNew ? fkt.Insert() : fkt.Update();
    LastStatus = status;
    if (status != 0) {
      // The document stays open: nothing of the head record is lost.
      ShowError(isNew ? NewProjectStoreFailedText(status) : ProjectStoreFailedText(status));
      bandsToolbar_->setEnabled(true);
      return;
    }
    if (isNew) DeleteLockFile(services_.DataPath, key);
    fkt.Unlock();
    IsNewProject = false;
    DocKey = key;
    if (OpenProjectValues().LastSavedProject.trimmed() != key)
      OpenProjectValues().LastSavedProject = key;
    ProjectPos = fkt.Position();
    ShowRecentDocuments(
        RecentDocuments::Add(key, QString::fromStdString(fkt.FieldText("BEZEICHN")).trimmed()));
    CloseDocumentState();
    if (openDocumentList) {
      ProjectKey = key;
      OpenProject();
    }
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
  }
}

void TPageEditor::CloseDocumentState() {
  OpenProjectValues().EditorProjectNo.clear();
  projects::Editor().EditorCustomerAccount.clear();
  UndoActiveBandState();
  delete activePage_.data();
  bandTypes_.clear();
  BandCount = 0;
  // The tree shows no rows of a closed document.
  if (treeModel_) treeModel_->SetTree({});
  treeDocument_.clear();
  changeToolbar(1);
  EnableLeftToolbar(false);
  textForm_->hide();
}

// ---- Closing

bool TPageEditor::CloseAllowed() {
  if (!HasDocument()) return true;
  // Wait until the layout has parked; the close then stores the document.
  WaitFor([this] { return worker_->Done(); });
  return true;
}

void TPageEditor::closeEvent(QCloseEvent* event) {
  if (!CloseAllowed()) {
    event->ignore();
    return;
  }
  if (HasDocument()) SaveProject(false);
  if (HasDocument()) {
    // The store failed: the document stays open.
    event->ignore();
    return;
  }
  Closing = true;
  worker_->Stop();
  OpenProjectValues().EditorProjectNo.clear();
  event->accept();
}

void TPageEditor::LoadRecentDocuments() {
  ShowRecentDocuments(RecentDocuments::Load());
}

void TPageEditor::ShowRecentDocuments(const QStringList& entries) {
  const QList<QAction*> actions = lastDocMenu_->actions();
  for (int i = 0; i < actions.size() && i < entries.size(); ++i) actions[i]->setText(entries[i]);
}

void TPageEditor::GetDirectDoc(const QString& entry) {
  if (HasDocument()) return;
  workPage_->SetZoom(250);
  ProjectKey = RecentDocuments::ProjectKeyOf(entry);
  ProjectPos = 0;
  OpenProject();
}

void TPageEditor::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  LoadRecentDocuments();
  textForm_->hide();
  progress_->hide();
  if (treePaneRestored_) {
    treePaneRestored_ = false;
    TButtonExplorerClick();
    if (explorerValues_) TButtonExplorerWertClick();
  }
}

void TPageEditor::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
}

// ---- Keys

void TPageEditor::SetKeyCommand(int key, std::function<void()> command) {
  keyCommands_.insert(key, std::move(command));
}

bool TPageEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == invoiceEdit_.data()) {
    if (event->type() == QEvent::FocusIn) RememberInvoiceNo();
    if (event->type() == QEvent::FocusOut) ConfirmInvoiceNo();
  }
  if (event->type() == QEvent::Wheel) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == window() && isAncestorOf(widget) &&
        HandleWheel(static_cast<QWheelEvent*>(event)))
      return true;
  }
  if (event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  if (droppingKeys_ && widget && widget->window() == window()) return true;
  // Only the keys of this window; a band passes its own keys on itself.
  if (!widget || widget->window() != window() || !isAncestorOf(widget)) return false;
  // Bands pass their keys on themselves; the toolbars' own fields keep theirs.
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (dynamic_cast<TWKCustomBand*>(w) || w == bandsToolbar_ || w == workToolbar_) return false;
  auto* keyEvent = static_cast<QKeyEvent*>(event);
  int key = keyEvent->key();
  FormKeyDown(watched, key, keyEvent->modifiers());
  return key == 0;
}

void TPageEditor::FormKeyDown(QObject*, int& key, Qt::KeyboardModifiers shift) {
  if (keyBusy_) return;
  keyBusy_ = true;
  struct Release {
    bool& flag;
    ~Release() { flag = false; }
  } release{keyBusy_};
  const auto run = [&](int command) {
    if (auto it = keyCommands_.find(command); it != keyCommands_.end() && *it) (*it)();
    key = 0;
  };
  if (!activePage_) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (Button("TButtonBearbeiten")->isEnabled()) Button("TButtonBearbeiten")->click();
      key = 0;
    }
    return;
  }
  if (key == Qt::Key_Down && (shift & Qt::AltModifier))
    return run(int(Qt::Key_Down) | int(Qt::AltModifier));
  if (key >= Qt::Key_F2 && key <= Qt::Key_F12) {
    TWKCustomBand* active = GetActiveBand(false);
    const int type = BandTypeOf(active);
    if (type == btFreeText) return;
    if (type == btGrandTotal && (key == Qt::Key_F2 || DocKind == dtAbschlagsrechnung)) return;
  }
  switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
      Navigate(key);
      key = 0;
      return;
    case Qt::Key_B:
      if (shift & Qt::ControlModifier) {
        if (BandTypeOf(GetActiveBand(false)) == btPosition)
          run(int(Qt::Key_B) | int(Qt::ControlModifier));
        key = 0;
      }
      return;
    case Qt::Key_F5:
      if (Button("ZoomWorkSize")->isEnabled() && Shown("ZoomWorkSize"))
        Button("ZoomWorkSize")->click();
      key = 0;
      return;
    case Qt::Key_F2:
      if ((shift & (Qt::ShiftModifier | Qt::AltModifier)) == Qt::ShiftModifier) return;
      return run(shift & Qt::AltModifier ? int(Qt::Key_F2) | int(Qt::AltModifier)
                                         : int(Qt::Key_F2));
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F6:
    case Qt::Key_F8:
    case Qt::Key_F10:
    case Qt::Key_F11:
    case Qt::Key_F12:
      return run(key);
    default:
      return;
  }
}

void TPageEditor::Navigate(int key) {
  if (key == Qt::Key_PageUp) return ShowPage(PageToShow - 1);
  if (key == Qt::Key_PageDown) return ShowPage(PageToShow + 1);
  const int n = GetActiveBandNr();
  if (key == Qt::Key_Up) {
    if (n < 2) {
      BandToActivate = 99;
      ShowPage(PageToShow - 1);
    } else {
      int target = n - 1;
      if (BandTypeOf(GetBand(n - 1)) == btColumnHeader) target = n == 3 ? 1 : n;
      SetActiveBand(target);
    }
  } else {
    if (n + 1 > BandCount) {
      BandToActivate = 1;
      ShowPage(PageToShow + 1);
    } else {
      SetActiveBand(BandTypeOf(GetBand(n + 1)) == btColumnHeader ? n + 2 : n + 1);
    }
  }
  QCoreApplication::processEvents();
}

}  // namespace editor
