// The position calculation (F3, F4), the measurement (F8), measurement text dropped on a position
// band, the catalogue search (F2) and the service look-up by number, from the editor.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "Controll.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "calc/core/MeasurementLines.h"
#include "documents/core/DocPrintRun.h"
#include "editor/core/DocumentOpen.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

const QString kConfirmCaption = QStringLiteral("Bestätigung");

}  // namespace

void TPageEditor::ConnectCalculationCommands() {
  const auto bind = [this](const char* name, int key, void (TPageEditor::*handler)()) {
    connect(Button(QString::fromLatin1(name)), &QToolButton::clicked, this,
            [this, handler] { (this->*handler)(); });
    SetKeyCommand(key, [this, handler] { (this->*handler)(); });
    MarkCommandBuilt(QString::fromLatin1(name));
  };
  if (services_.Controll && services_.OpenCalculation) {
    bind("TButtonKalk", int(Qt::Key_F3), &TPageEditor::TButtonKalkClick);
    bind("TButtonStkl", int(Qt::Key_F4), &TPageEditor::TButtonStklClick);
  }
  if (services_.Controll && services_.OpenMeasurement)
    bind("TButtonAufmass", int(Qt::Key_F8), &TPageEditor::TButtonAufmassClick);
  Button(QStringLiteral("TButtonSearch"))
      ->setToolTip(QStringLiteral("Stammdaten durchsuchen und als Position übernehmen."));
  if (services_.SearchCatalogue)
    bind("TButtonSearch", int(Qt::Key_F2), &TPageEditor::TButtonSearchClick);
  dropMenu_ = new QMenu(this);
  dropMenu_->setObjectName(QStringLiteral("DropMenu"));
  connect(dropMenu_->addAction(QStringLiteral("Anhängen")), &QAction::triggered, this,
          [this] { MeasureDroppedText(true); });
  connect(dropMenu_->addAction(QStringLiteral("Überschreiben")), &QAction::triggered, this,
          [this] { MeasureDroppedText(false); });
}

void TPageEditor::HookPositionBandTools(TWKPosBand* band) {
  if (!band) return;
  band->OnLeiSearch = [this](QObject* sender, const QString& number) {
    LookUpService(dynamic_cast<TWKPosBand*>(sender), number);
  };
  band->OnTextDrop = [this](TWKPosBand* target, const QString& text, bool control,
                            const QPoint& at) { DropTextTarget1Drop(target, text, control, at); };
  // The drop target follows the position band entered last.
  band->OnActive = [this, band, before = band->OnActive](QObject* sender) {
    if (before) before(sender);
    dropBand_ = band;
  };
  band->OnDeActive = [this, band, before = band->OnDeActive](QObject* sender) {
    if (before) before(sender);
    if (dropBand_ == band) dropBand_.clear();
  };
}

TWKPosBand* TPageEditor::DropBand() const {
  return dropBand_;
}

TWKPosBand* TPageEditor::CommandPositionBand() {
  if (!HasDocument() || !services_.Controll || !bandsToolbar_->isEnabled()) return nullptr;
  return dynamic_cast<TWKPosBand*>(GetActiveBand(false));
}

// ---- The head record around a window that writes it

bool TPageEditor::ReleaseHeadRecord() {
  if (const int status = StoreHeadRecord(); status != 0) {
    LastStatus = status;
    ShowError(ProjectStoreFailedText(status));
    return false;
  }
  ProjectPos = FKT_Erf().Position();
  FKT_Erf().Unlock();
  return true;
}

void TPageEditor::RetakeHeadRecord() {
  TVAccess& fkt = FKT_Erf();
  fkt.SetPosition(ProjectPos);
  if (const int16_t status = fkt.GetDirect(kHeadLockBias); status != 0) {
    LastStatus = status;
    ShowError(print::ProjectReadFailedMessage(status));
  }
}

// ---- Calculation and parts list

void TPageEditor::TButtonKalkClick() {
  TWKPosBand* band = CommandPositionBand();
  if (!band || band->UnitField()->text().trimmed() == QLatin1String("%")) return;
  OpenCalculation(band, false);
}

void TPageEditor::TButtonStklClick() {
  TWKPosBand* band = CommandPositionBand();
  if (!band || band->UnitField()->text().trimmed() == QLatin1String("%")) return;
  const QChar kind = band->Values().kind;
  if (kind != u'S' && kind != u'X') return;
  OpenCalculation(band, true);
}

void TPageEditor::OpenCalculation(TWKPosBand* band, bool fullForm) {
  QPointer<TWKPosBand> target = band;
  calcBand_ = band;
  LeaveBand(band);
  if (fullForm) {
    FocusBand(band);
    QCoreApplication::processEvents();
    if (target) LeaveBand(target);
  }
  InsertNewProject();
  // A band that could not store its record has nothing to calculate.
  if (!target || target->Selbst == 0 || !ReleaseHeadRecord()) {
    if (target) FocusBand(target);
    return;
  }
  TVAccess& fkt = FKT_Erf();
  bool valuesChanged = false;
  calc::TPositionCalculationInput input;
  input.head = &fkt;
  input.position = uint32_t(target->Selbst);
  input.partsList = fullForm;
  input.callerName = objectName();
  input.firstPosition = uint32_t(projects::fields::Whole(fkt, "ERSTEPOS"));
  input.PriceChanged = [this, &valuesChanged](const QString& field, TVAccess& pos, double price) {
    valuesChanged = true;
    CalculationResult(nullptr, field, &pos, price);
  };
  const calc::TPositionCalculationResult result = services_.OpenCalculation(this, input);
  const bool sumsWritten = result.headSumsWritten;
  valuesChanged = valuesChanged || result.positionsRecalculated || fullForm;
  RetakeHeadRecord();
  if (sumsWritten && activePage_) activePage_->LayoutBands();
  if (valuesChanged || sumsWritten) RestartLayout();
  if (target) {
    FocusBand(target);
    dropBand_ = target;
  }
  QCoreApplication::processEvents();
}

void TPageEditor::CalculationResult(QObject*, const QString& kind, TVAccess* view,
                                    double quantity) {
  TWKPosBand* band = calcBand_;
  if (!band) return;
  if (kind == QLatin1String("MAS")) {
    band->QuantityField()->SetAsFloat(quantity);
    band->Recalculate();
  } else if (view) {
    band->LoadFromRecord(*view, QString());
  }
  band->MarkModified();
}

// ---- Measurement

calc::TPositionMeasurementInput TPageEditor::MeasurementOf(const TWKPosBand& band) {
  calc::TPositionMeasurementInput input;
  input.position = uint32_t(band.Selbst);
  input.firstPosition = uint32_t(projects::fields::Whole(FKT_Erf(), "ERSTEPOS"));
  input.projectNo = ProjectKey;
  input.index = TeilRecNr + 1;
  input.PositionChanged = [this](const QString& kind, TVAccess* table, double quantity) {
    CalculationResult(nullptr, kind, table, quantity);
  };
  return input;
}

void TPageEditor::TButtonAufmassClick() {
  QPointer<TWKPosBand> band = CommandPositionBand();
  if (!band) return;
  calcBand_ = band;
  LeaveBand(band);
  if (band && band->Selbst != 0 && services_.OpenMeasurement)
    services_.OpenMeasurement(this, MeasurementOf(*band));
  if (band) {
    FocusBand(band);
    dropBand_ = band;
  }
}

void TPageEditor::DropTextTarget1Drop(TWKPosBand* band, const QString& text, bool control,
                                      const QPoint& at) {
  if (!band || band != dropBand_) return;
  droppedText_ = text.trimmed();
  if (droppedText_.isEmpty()) return;
  if (control)
    dropMenu_->popup(at);
  else
    MeasureDroppedText(true);
}

void TPageEditor::MeasureDroppedText(bool append) {
  QPointer<TWKPosBand> band = CommandPositionBand();
  if (!band || droppedText_.isEmpty()) return;
  calcBand_ = band;
  LeaveBand(band);
  if (band && band->Selbst != 0 && services_.OpenMeasurement) {
    calc::TPositionMeasurementInput input = MeasurementOf(*band);
    input.dropped = calc::TPositionMeasurementInput::TDropped{
        droppedText_, append, services_.Controll->Firm().Settings.DragShowMassEdit};
    input.CorrectError = [this](int code) { return MeasurementError(code); };
    services_.OpenMeasurement(this, input);
  }
  RestartLayout();
  if (band) {
    FocusBand(band);
    if (band->QuantityField()) band->QuantityField()->setFocus();
    dropBand_ = band;
  }
}

bool TPageEditor::MeasurementError(int code) {
  const QString text = calc::MeasurementErrorText(code);
  if (text.isEmpty()) return false;
  return CurrentMessageService().Ask(MessageKind::Question, kConfirmCaption,
                                     QStringLiteral("In der Massenberechnung ist ein Fehler "
                                                    "aufgetreten!\r") +
                                         text + QStringLiteral("\r\rMassenberechnung korrigieren?"),
                                     MessageButtons::YesNo,
                                     MessageAnswer::Yes) == MessageAnswer::Yes;
}

// ---- Catalogue search and the service look-up

void TPageEditor::TButtonSearchClick() {
  if (!HasDocument() || !services_.SearchCatalogue || !bandsToolbar_->isEnabled()) return;
  FirstInsertedRecord = 0;
  int noted = GetActiveBandNr();
  QPointer<TWKCustomBand> active = GetActiveBand(false);
  bool emptyPosition = false;
  if (auto* position = dynamic_cast<TWKPosBand*>(active.data()))
    emptyPosition =
        position->QuantityField()->AsFloat() == 0 && position->UnitPriceField()->AsFloat() == 0;
  if (active) {
    LeaveBand(active);
    if (active) FocusBand(active);
  }
  const TPageEditorServices::TSearchPick pick = services_.SearchCatalogue(*this, emptyPosition);
  if (pick.taken <= 0) return;
  if (emptyPosition && pick.recordPosition != 0) {
    TakeOverIntoActivePosition(pick.kind, pick.recordPosition, pick.numberFromService);
    return;
  }
  if (PageToShow == 1 && FirstPage()) StoreAddressOfFirstPage();
  noted = GetActiveBandNr() > 0 ? GetActiveBandNr() : noted;
  LeaveBand(GetActiveBand(false));
  RestartLayout();
  workPage_->setEnabled(false);
  const uint32_t first = FirstInsertedRecord;
  if (first != 0) {
    PageOK();
    if (!GoToRecord(int(first))) SetActiveBand(noted);
  } else {
    SetActiveBand(noted);
  }
  workPage_->setEnabled(true);
}

void TPageEditor::LookUpService(TWKPosBand* band, const QString& serviceNo) {
  if (!band) return;
  TVAccess* lei = OpenServiceView();
  if (!lei) return;
  lei->Clear();
  lei->SetIndexNumber(0);
  lei->SetFieldValue("L_Konto", serviceNo.trimmed().toStdString());
  if (lei->GetEqual() != 0) return;
  TakeOverIntoActivePosition(u'S', lei->Position(), false);
}

}  // namespace editor
