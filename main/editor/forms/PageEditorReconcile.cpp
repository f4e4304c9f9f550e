// "Abgleich": the document's positions brought up to the current catalogue prices, with the work
// controls disabled for the run and page 1 shown afterwards.
#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QToolButton>
#include <algorithm>

#include "MessageService.h"
#include "VAccess.h"
#include "editor/core/DocumentOpen.h"
#include "editor/core/PriceReconcile.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/PageEditor.h"
#include "projectdata/core/EditorState.h"

namespace editor {

namespace {

// The window stays open while the run lets the application process its messages: closing it
// would take the document's views from under the walk.
class CloseBlocker : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    event->ignore();
    return true;
  }
};

}  // namespace

void TPageEditor::ConnectReconcileCommand() {
  QToolButton* button = Button(QStringLiteral("TButtonKalkAbgleich"));
  button->setText(QStringLiteral("Abgleich      "));
  button->setToolTip(QStringLiteral("Abgleich geänderter Preise aus den Stammdaten"));
  connect(button, &QToolButton::clicked, this, [this] { TButtonKalkAbgleichClick(); });
  progressAbgleich_ = new QProgressBar(this);
  progressAbgleich_->setObjectName(QStringLiteral("ProgressBarAbgleich"));
  progressAbgleich_->setRange(0, 100);
  progressAbgleich_->setTextVisible(false);
  progressAbgleich_->hide();
  // The catalogues are opened through the foundation; without it there is nothing to compare.
  if (services_.Controll) MarkCommandBuilt(QStringLiteral("TButtonKalkAbgleich"));
}

void TPageEditor::TButtonKalkAbgleichClick() {
  if (!HasDocument() || !CommandBuilt(QStringLiteral("TButtonKalkAbgleich"))) return;
  const uint32_t first = TrimmedField(FKT_Erf(), "ERSTEPOS").toUInt();
  if (first == 0) return;
  if (CurrentMessageService().Ask(
          MessageKind::Question, windowTitle(),
          QStringLiteral("Achtung: \r\rHierdurch werden alle Preise des Projektes mit aktuellen "
                         "Preisen der Stammdaten aktualisiert!\r\rWollen Sie diese Änderung "
                         "durchführen?"),
          MessageButtons::YesCancel, MessageAnswer::Yes) != MessageAnswer::Yes)
    return;

  if (TWKCustomBand* band = GetActiveBand(false)) band->Deactivate(this);
  if (!GetBand(1))
    if (TWKFirstPage* firstPage = FirstPage()) firstPage->FocusAddress();
  QCoreApplication::processEvents();

  CloseBlocker blocker;
  installEventFilter(&blocker);
  progressAbgleich_->setValue(0);
  progressAbgleich_->setGeometry(0, height() - 16, width(), 16);
  progressAbgleich_->raise();
  progressAbgleich_->show();
  EnableWorkControls(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    TReconcileViews views;
    views.fkt = &FKT_Erf();
    views.pos = &POS_Erf();
    views.pma = View(QStringLiteral("PMA_Erf"));
    views.mat = OpenMaterialView();
    views.lei = OpenServiceView();
    views.ger = OpenDeviceView();
    views.frm = OpenOutsideServiceView();
    views.lha = OpenWageKindView();
    // A catalogue that cannot be opened was reported when it was opened; nothing is changed.
    if (views.pma && views.mat && views.lei && views.ger && views.frm && views.lha) {
      TReconcileHooks hooks;
      hooks.step = [this] {
        // Steps round as the bar has no end: the walk does not know the chain's length.
        progressAbgleich_->setValue((progressAbgleich_->value() + 1) % 101);
        QCoreApplication::processEvents();
      };
      hooks.stored = [this](TVAccess& pos) { stream_.UpdatePositionRecord(pos, 1, TeilRecNr); };
      const TReconcileResult result =
          ReconcileDocument(PositionCalc(), views, TrimmedField(FKT_Erf(), "KEY"), first,
                            std::clamp(OpenProjectValues().CalcLevel, 1, 3), hooks);
      if (result.storeFailed)
        ShowError(QStringLiteral("Die Position ") + result.failedPosNr +
                  QStringLiteral(" konnte nicht gespeichert werden.\r\n\r\nStatus: ") +
                  QString::number(result.status));
      else if (result.outcome == projects::ChainOutcome::kReadFailed)
        ShowError(QStringLiteral("Der Abgleich wurde abgebrochen: ein Satz des Projektes konnte "
                                 "nicht gelesen werden.\r\n\r\nStatus: ") +
                  QString::number(result.status));
    }
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
  }
  QApplication::restoreOverrideCursor();
  progressAbgleich_->hide();
  progressAbgleich_->setValue(0);
  EnableWorkControls(true);
  removeEventFilter(&blocker);
  RestartLayout();
  TButtonFirstPageClick(nullptr);
}

}  // namespace editor
