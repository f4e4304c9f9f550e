// Copying lots, titles and positions into the open document: the copy button (the project search
// in copy mode, then the insertion of its copy buffer), the copy of marked positions to the
// clipboard and the paste of such lines as new bands.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>

#include "Controll.h"
#include "ControllKeys.h"
#include "ControllTables.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "editor/core/CopyRecords.h"
#include "editor/core/PosClipboard.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/LotBand.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/TextBand.h"
#include "editor/forms/TitleBand.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/WKFormController.h"

namespace editor {

namespace {

const QString kCaption = QStringLiteral("Dokumenten-Editor");

MessageService& Messages() {
  return CurrentMessageService();
}
void Information(const QString& text) {
  Messages().Show(MessageKind::Information, kCaption, text);
}

}  // namespace

// The views and the engine of one insertion run; the extra views are opened for the run.
struct TPageEditor::CopyRun {
  std::vector<std::unique_ptr<TVAccess>> views;
  std::unique_ptr<TPos_Kalk> kalk;
  std::unique_ptr<CopyRecords> records;
};

void TPageEditor::ConnectCopyCommands() {
  connect(Button("TButtonCopy"), &QToolButton::clicked, this, [this] { TButtonCopyClick(); });
  Button("TButtonCopy")->setToolTip(QStringLiteral("Kopieren aus einem anderem Dokument."));
  // Without the project search the copy button stays disabled.
  if (services_.ShowProjectCopySearch) MarkCommandBuilt(QStringLiteral("TButtonCopy"));
}

std::unique_ptr<TPageEditor::CopyRun> TPageEditor::PrepareCopyRun() {
  auto run = std::make_unique<CopyRun>();
  const auto open = [&](TableId table) -> TVAccess* {
    const TTableDef* def = TControllTables::TableDef(table);
    if (!services_.Controll || !def) return nullptr;
    auto view = std::make_unique<TVAccess>("Copy" + std::to_string(table));
    view->SetTableName(def->DdfTable);
    if (!services_.Controll->OpenTable(table, *view)) return nullptr;
    run->views.push_back(std::move(view));
    return run->views.back().get();
  };
  CopyViews views;
  views.messages = &CurrentMessageService();
  views.chain = &POS_Erf();
  views.probe = View("ThreadPOS");
  views.head = &FKT_Erf();
  views.source = open(kTableProject);
  views.material = open(kTableMaterial);
  views.service = open(kTableService);
  views.plainText = View("PTX_ERF");
  views.richText = View("POSTXTRTF");
  views.second = open(kTablePosition);
  views.dependents = &positionContr_;
  views.reconcile.pma = View("PMA_Erf");
  views.reconcile.mat = views.material;
  views.reconcile.lei = views.service;
  views.reconcile.ger = open(kTableDevice);
  views.reconcile.lha = open(kTableWageKind);
  views.reconcile.frm = open(kTableOutsideService);
  if (services_.Controll) {
    views.arithmetic = services_.Controll;
    run->kalk = std::make_unique<TPos_Kalk>(
        calc::KalkSettings::FromFirm(services_.Controll->Firm().Settings));
    views.kalk = run->kalk.get();
  }
  run->records = std::make_unique<CopyRecords>(views);
  CopyRecords& r = *run->records;
  r.ProjectNo = TControllKeys::LeftJustify(DocKey, 10);
  const projects::EditorState& state = projects::Editor();
  r.SourceProject =
      (state.LetzteQuellKommNr.isEmpty() ? state.LetzteKommNr : state.LetzteQuellKommNr).trimmed();
  r.AutomaticNumbering = AutomaticNumbering();
  r.PositionStep = std::max(1, OpenProjectValues().PositionStep);
  r.CalcLevel = std::clamp(OpenProjectValues().CalcLevel, 1, 3);
  r.Options = CopyOptions::FromProgram();
  return run;
}

// ---- The copy button

void TPageEditor::TButtonCopyClick() {
  if (!HasDocument() || !services_.ShowProjectCopySearch) return;
  TreeRefreshPending = true;
  StoreAddressOfFirstPage();
  StoreHeadRecord();
  const auto search = [this](TWKCustomBand* band) {
    services_.ShowProjectCopySearch(band ? static_cast<QWidget*>(band) : this);
    ClipboardAction(2);
  };
  TWKCustomBand* active = GetActiveBand(false);
  if (active) {
    active->Deactivate(active);
    active->Activate(active);
  }
  auto* first = FirstPage();
  if (!active) {
    // Only from the address band of the first page: the copy goes to the document's start.
    if (first && activePage_ == first && first->AdressBand && first->AdressBand->Selected) {
      TWKCustomBand* next = GetBand(1);
      if (next && dynamic_cast<TWKTextBand*>(next)) {
        if (Messages().Ask(MessageKind::Question, kCaption,
                           QStringLiteral("Position nach dem Text einfügen?"),
                           MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes) {
          next->SetFocus();
          if (next->Inactive) next->Activate(next);
          search(next);
        }
      } else {
        InsertNewProject();
        search(nullptr);
      }
    }
  } else if (auto* position = dynamic_cast<TWKPosBand*>(active);
             position && position->NumberField() &&
             position->NumberField()->text().contains(u'?')) {
    Messages().Show(MessageKind::Error, kCaption,
                    QStringLiteral("Kopiervorgang nicht möglich, bitte die Eingabe prüfen."));
    return;
  } else if (QStringLiteral("PLTXV").contains(active->Kind) || dynamic_cast<TWKTextBand*>(active)) {
    search(active);
  }
  InsertNewProject();
  StoreHeadRecord();
}

// ---- The clipboard actions

void TPageEditor::ClipboardAction(int action) {
  if (!HasDocument()) return;
  switch (action) {
    case 0:
      CopyMarkedToClipboard();
      break;
    case 1:
      PasteFromClipboard();
      break;
    case 2:
      InsertCopyBuffer();
      break;
    default:
      break;
  }
}

void TPageEditor::CopyMarkedToClipboard() {
  QStringList lines;
  if (activePage_)
    for (TWKCustomBand* band : std::as_const(activePage_->Bands)) {
      auto* position = dynamic_cast<TWKPosBand*>(band);
      if (!position || !position->Marked()) continue;
      lines << position->ClipboardText();
      position->hide();
      position->ToggleMark();
      position->show();
    }
  if (lines.isEmpty()) {
    Information(QStringLiteral(
        "Es wurden keine Positionen markiert. Um eine Position\r\nzu markieren, klicken Sie mit "
        "gedrückter [Strg]-Taste\r\nin den freien Bereich vor der Positionsnummer."));
    return;
  }
  QGuiApplication::clipboard()->setMimeData(ClipboardData(lines).release());
}

void TPageEditor::PasteFromClipboard() {
  if (!AutomaticNumbering()) {
    Information(
        QStringLiteral("Einfügen bei manueller Nummernvergabe nicht möglich.\r\n"
                       "Tipp: Deaktivieren Sie die \"Manuelle Nummernvergabe\"."));
    return;
  }
  StoreAddressOfFirstPage();
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!HasPositionsFormat(clipboard->mimeData())) {
    Information(QStringLiteral("Es wurden keine Positionen zum Einfügen gefunden."));
    return;
  }
  const QStringList lines = ClipboardLines(clipboard->mimeData()->text());
  clipboard->clear();

  progress_->setRange(0, int(lines.size()));
  progress_->setValue(0);
  progress_->show();
  // The pasted bands store themselves without a relayout each; one follows at the end.
  std::vector<QPointer<TWKCustomBand>> pasted;
  int firstPasted = 0;
  auto end = qScopeGuard([&] {
    if (TWKCustomBand* active = GetActiveBand(false)) LeaveBand(active);
    for (const QPointer<TWKCustomBand>& band : pasted)
      if (band)
        band->OnBandChanged = [this](QObject*) {
          RestartPending = true;
          RestartLayout();
        };
    RestartLayout();
    if (PageOKTerminate() && firstPasted != 0) SetActiveBandOfs(firstPasted);
    progress_->hide();
  });
  const QString project = TControllKeys::LeftJustify(DocKey, 10);
  TVAccess& probe = *View("ThreadPOS");
  const auto found = [&](QChar kind, const QString& number, const char* field) {
    probe.SetIndexNumber(0);
    probe.Clear();
    probe.SetFieldValue("KOMMNR", project.toStdString());
    probe.SetFieldValue("KZ", QString(kind).toStdString());
    probe.SetFieldValue(kind == u'L' ? "LOSNR" : "TITELNR",
                        (kind == u'L' ? TControllKeys::LeftJustify(number, 2)
                                      : TControllKeys::JustifyKey(number, 10))
                            .toStdString());
    return probe.GetGreaterOrEqual() == 0 &&
           projects::fields::Trimmed(probe, "KOMMNR") == project.trimmed() &&
           projects::fields::Trimmed(probe, "KZ") == QString(kind) &&
           projects::fields::Trimmed(probe, field) == number.trimmed();
  };

  for (int i = 0; i < lines.size(); ++i) {
    QCoreApplication::processEvents();
    // The active band stays marked until the insertion leaves it (which stores it): it is the
    // place the next band goes behind.
    const QPointer<TWKCustomBand> previous = GetActiveBand(false);
    if (!previous && i > 0) {
      Messages().Show(MessageKind::Error, kCaption,
                      QStringLiteral("ACHTUNG: Kopierfehler, Bitte die Positionen überprüfen."));
    }
    const QString& line = lines[i];
    const QChar kind = ClipboardLineKind(line);
    const QString number = ClipboardLineNumber(line);
    bool withMark = false;
    if (kind == u'L' && found(u'L', number, "LOSNR")) {
      Messages().Show(MessageKind::Warning, kCaption,
                      QStringLiteral("Die Losnummer \"") + number +
                          QStringLiteral("\" ist bereits vorhanden."));
      return;
    }
    if (kind == u'T' && found(u'T', number, "TITELNR")) {
      if (Messages().Ask(MessageKind::Question, kCaption,
                         QStringLiteral("Die Titelnummer \"") + number +
                             QStringLiteral("\" ist bereits vorhanden!\r\n"
                                            "Titel mit Zwischennummer übernehmen?"),
                         MessageButtons::YesNo, MessageAnswer::Yes) != MessageAnswer::Yes)
        return;
      withMark = true;
    }
    if (kind != u'L' && kind != u'T' && kind != u'P') continue;
    InsertChainBand(kind);
    if (i == 1 && previous) firstPasted = previous->Selbst;
    TWKCustomBand* band = GetActiveBand(false);
    if (!band) continue;
    band->OnBandChanged = [this](QObject*) { RestartPending = true; };
    pasted.emplace_back(band);
    if (auto* lot = dynamic_cast<TWKLosBand*>(band))
      lot->FillFromClipboardLine(line);
    else if (auto* title = dynamic_cast<TWKTitelBand*>(band))
      title->FillFromClipboardLine(line, withMark);
    else if (auto* position = dynamic_cast<TWKPosBand*>(band))
      position->PasteFromClipboard(line);
    band->MarkModified();
    if (i == 0 && lines.size() == 1) {
      LeaveBand(band);
      firstPasted = band->Selbst;
    }
    progress_->setValue(i + 1);
    if (i == 15) activePage_->repaint();
  }
}

void TPageEditor::InsertCopyBuffer() {
  if (!services_.Controll || services_.Controll->CopyList.isEmpty()) return;
  const QStringList entries = services_.Controll->CopyList;
  services_.Controll->CopyList.clear();

  EnableWorkControls(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  uint32_t insertionPoint = 0;
  TWKCustomBand* active = GetActiveBand(false);
  if (active) {
    const bool isNew = active->Selbst == 0;
    LeaveBand(active);
    // A new band's record is the page's insertion anchor once it has stored itself.
    insertionPoint =
        uint32_t(std::max(0, isNew && activePage_ ? activePage_->ErstePos : active->Selbst));
  }
  std::unique_ptr<CopyRun> run = PrepareCopyRun();
  CopyRecords::RunResult result;
  result.insertionPoint = insertionPoint;
  auto end = qScopeGuard([&] {
    QApplication::restoreOverrideCursor();
    progress_->hide();
    RestartLayout();
    EnableWorkControls(true);
    EnableLeftToolbar(true);
    if (PageOKTerminate() && result.insertionPoint != 0 &&
        !GoToRecord(int(result.insertionPoint))) {
      recordToShow_ = int(result.insertionPoint);
      timerKTLT_->start();
    }
  });

  // "p" and "s" onto the active position take over its source's parts list and calculation.
  const QChar first = CopyRecords::EntryKind(entries.front());
  auto* position = dynamic_cast<TWKPosBand*>(active);
  if ((first == u'p' || first == u's') && position && position->Selbst != 0) {
    position->Activate(position);
    if (position->UnitPriceField() && position->UnitPriceField()->AsFloat() != 0 &&
        Messages().Ask(MessageKind::Question, kCaption,
                       QStringLiteral("Die Position wurde schon kalkuliert!\r"
                                      "Kalkulation trotzdem übernehmen?"),
                       MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
      return;
    if (run->records->TakeOverPartsList(CopyRecords::EntryPosition(entries.front()),
                                        uint32_t(position->Selbst), first == u's')) {
      TVAccess& pos = POS_Erf();
      pos.SetPosition(uint32_t(position->Selbst));
      if (pos.GetDirect() == 0) position->LoadFromRecord(pos, QString());
      position->Activate(position);
    }
    return;
  }

  progress_->setRange(0, int(entries.size()));
  progress_->setValue(0);
  progress_->show();
  result = run->records->InsertBuffer(entries, insertionPoint,
                                      [this](int done) { progress_->setValue(done); });
}

}  // namespace editor
