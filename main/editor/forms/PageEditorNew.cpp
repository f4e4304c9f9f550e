// "Ne&u": a new project with its first document, and the insert of its head record.
#include <QApplication>
#include <QFileInfo>
#include <QToolBar>
#include <QToolButton>

#include "Controll.h"
#include "ControllKeys.h"
#include "LockFiles.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WinPath.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/PageEditor.h"
#include "projectdata/core/EditorState.h"
#include "report/core/WKFormController.h"

namespace editor {

namespace {

// What the editor makes of a kind of the head-data dialog.
struct TNewKind {
  int layout;  // index of the layout list
  TDocType docKind;
  const char* preface;  // the preface text's file name without ".RTF"; nil for none
};
constexpr TNewKind kNewKinds[] = {
    {0, dtProjekt, nullptr},
    {1, dtAngebot, "_Angebot-Vortext"},
    {2, dtAuftrag, "_Auftrag-Vortext"},
    {3, dtRechnung, "_Rechnung-Vortext"},
    // A repair invoice is an invoice of its own layout.
    {5, dtRechnung, "_Direktrechnung-Vortext"},
    {8, dtGutschrift, "_Gutschrift-Vortext"},
};

}  // namespace

void TPageEditor::ConnectNewDocumentCommands() {
  connect(Button("TButtonNeuanlegen"), &QToolButton::clicked, this,
          [this] { TButtonNeuanlegenClick(); });
}

bool TPageEditor::NewDocumentAvailable() const {
  return bool(services_.NewDocumentData);
}

TPageEditorServices::TNewDocumentChoice TPageEditor::RunHeadDataDialog() {
  if (!NewDocumentAvailable()) return {};
  return services_.NewDocumentData(*this, FKT_Erf());
}

void TPageEditor::LeaveNewDocument() {
  CreationPending = false;
  changeToolbar(1);
  EnableLeftToolbar(false);
}

void TPageEditor::TButtonNeuanlegenClick() {
  if (HasDocument() || !NewDocumentAvailable()) return;
  TOpenProjectValues& values = OpenProjectValues();
  TVAccess& fkt = FKT_Erf();

  values.EditorProjectNo.clear();
  projects::Editor().EditorContactPerson.clear();
  OldZoom = 250;
  workPage_->SetZoom(250);
  IsNewProject = true;
  changeToolbar(2);
  EnlageLeftToolbar();
  EnableLeftToolbar(true);
  fkt.Clear();
  QToolButton* renumber = Button("TButtonRenumber");
  renumber->setChecked(false);
  renumber->setText(QStringLiteral("Nr. autom."));

  const QString caption = windowTitle();
  bandsToolbar_->setEnabled(false);
  workToolbar_->setEnabled(false);
  // Whatever happens below, both toolbars come back and the caption is the one before.
  struct Restore {
    TPageEditor& editor;
    QString caption;
    bool waiting = false;
    ~Restore() {
      editor.bandsToolbar_->setEnabled(true);
      editor.workToolbar_->setEnabled(true);
      editor.setWindowTitle(caption);
      if (waiting) QApplication::restoreOverrideCursor();
    }
  } restore{*this, caption};

  try {
    const TPageEditorServices::TNewDocumentChoice choice = RunHeadDataDialog();

    setWindowTitle(caption + QStringLiteral(" - bitte warten..."));
    fkt.SetFieldValue("EURO_JN", true);
    fkt.SetFieldValue("W_DBTYPE", int64_t(1));
    fkt.SetFieldValue("W_AGB", int64_t(1));
    fkt.SetFieldValue("ERSTEPOS", int64_t(0));
    int level = TrimmedField(fkt, "AUFEBENE").toInt();
    if (CalcLevelOf(level) != level) {
      level = 1;
      fkt.SetFieldValue("AUFEBENE", int64_t(1));
    }
    fkt.SetFieldValue("AUSGESCHRIEBEN", int64_t(0));
    fkt.SetFieldValue("AUFMASSMOBIL", int64_t(0));
    // The step of the open project is at least 1, as when a project is opened.
    values.PositionStep = std::max(1, TrimmedField(fkt, "POSABSTAND").toInt());
    values.CalcLevel = level;
    values.TenderedState = 0;
    TeilRecNr = 0;
    DocKind = dtAngebot;

    if (choice.cancelled || choice.kind < 0 || choice.kind >= int(std::size(kNewKinds))) {
      LeaveNewDocument();
      return;
    }
    const TNewKind& kind = kNewKinds[choice.kind];

    QApplication::setOverrideCursor(Qt::WaitCursor);
    restore.waiting = true;
    // The worker reads the layout: it stops before the layout of the previous document goes.
    worker_->Stop();
    delete activePage_.data();
    bandTypes_.clear();
    BandCount = 0;
    pageSizes_.reset();
    layout_.reset();
    if (services_.Controll) {
      layout_ =
          std::make_unique<print::TWKFormController>(*services_.Controll, CurrentMessageService());
      if (!layout_->LoadLayout(kind.layout)) layout_.reset();
    }
    DocKind = kind.docKind;
    values.DocType = DocKind;
    if (!layout_) {
      LeaveNewDocument();
      return;
    }
    pageSizes_ = std::make_unique<print::TWKPageSizeController>(*layout_);
    pageSizes_->Zoom = 250;
    pageSizes_->BaseZoom = 250;
    DocKey = TrimmedField(fkt, "KEY");
    CreationPending = true;

    TWKWorkerTables tables;
    tables.ddfPath = POS_Erf().DdfPath();
    worker_->Init(stream_, *layout_, fkt, tables);
    worker_->SetQuantityIndex(TeilRecNr);
    worker_->SetCalcLevel(values.CalcLevel);

    // Automatic numbering on and the short texts shown, whatever the document before had.
    if (renumber->isChecked()) renumber->click();
    QToolButton* shortLong = Button("TButtonShortLong");
    if (!shortLong->isChecked()) shortLong->setChecked(true);
    UpdateViewButton();
    worker_->SetChainKind(TWKPositionController::ckProject);
    SetShown(QStringLiteral("TButtonProjekt"), false);
    PageToShow = 1;
    BandToActivate = 1;
    RestartLayout();
    PageOK();
    MakePage(1, false);
    Button("ZoomWorkSize")->setEnabled(false);
    pageSizes_->AutoNumber = !renumber->isChecked();

    if (kind.preface && services_.Controll) {
      QString folder = services_.Controll->GetFirmPath(5);
      if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
      const QString name = QString::fromLatin1(kind.preface);
      // Preface files copied from elsewhere keep their own letter case.
      if (QFileInfo(FindExistingPath(folder + name + QStringLiteral(".RTF"))).isFile())
        LoadTextTemplate(u'V', name);
    }
    QApplication::restoreOverrideCursor();
    restore.waiting = false;
    InsertNewProject();
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
  }
}

void TPageEditor::InsertNewProject() {
  if (!CreationPending) return;
  // A store of the document inserted it already.
  if (!IsNewProject) {
    CreationPending = false;
    return;
  }
  if (TWKFirstPage* first = FirstPage()) first->SaveAdress();
  TVAccess& fkt = FKT_Erf();
  const QString key = TrimmedField(fkt, "KEY");
  fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(key, 10).toStdString());
  const int16_t inserted = fkt.Insert();
  LastStatus = inserted;
  if (inserted != 0) {
    // The project stays new with its number reserved: the next store inserts it again.
    ShowError(NewProjectStoreFailedText(inserted));
    return;
  }
  fkt.SetIndexNumber(kHeadKeyByNumber);
  const int16_t reread = fkt.GetEqual(kHeadLockBias);
  LastStatus = reread;
  DeleteLockFile(services_.DataPath, key);
  DocKey = key;
  // The record now exists and is held here: the hand-over and the other windows that refuse a
  // project open in the editor must see this one too.
  OpenProjectValues().EditorProjectNo = key;
  CreationPending = false;
  IsNewProject = false;
  changeToolbar(2);
  if (reread != 0) ShowError(OpenFailedText(key, reread));
}

}  // namespace editor
