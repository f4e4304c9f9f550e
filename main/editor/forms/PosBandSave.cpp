// TWKPosBand: writing the band into its record, numbers (duplicates, the write-through of a
// changed number, supplements), saving, and what happens when the band is entered and left.
#include <QApplication>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "WKRichEdit.h"
#include "editor/core/DocumentOpen.h"
#include "editor/core/PosBandRules.h"
#include "editor/core/WKPositionContr.h"
#include "editor/core/WKStreamController.h"
#include "editor/forms/BandRecords.h"
#include "editor/forms/EditorBandSet.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/InputService.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/StepDialogs.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/WKFormController.h"

namespace editor {

namespace {

using projects::fields::Text;

void PutTextHeight(TVAccess& view, uint16_t height) {
  view.SetFieldValue("DUMMY1", int64_t(height & 0xFF));
  view.SetFieldValue("DUMMY2", int64_t(height >> 8));
}

}  // namespace

// ---- Writing the record

void TWKPosBand::WriteToRecord(TVAccess& view) {
  ReconcilePrice();
  const QString title = Text(view, "TITELNR").trimmed();
  PutText(view, "TITELNR", TControllKeys::JustifyKey(title, 10));
  PutText(view, "POSNR", TControllKeys::JustifyKey(number_->text(), 10));
  lastTitelNr_ = title;
  lastPosNr_ = number_->text();
  values_.unit = unit_->text().left(6);
  values_.quantity = quantity_->AsFloat();
  values_.textHeight = uint16_t(std::clamp(text_->RequestedRect().bottom(), 0, 0xFFFF));
  if (shortMode_)
    TakeTextFieldIntoShortText();
  else
    longText_ = text_->RTFText().toLatin1();
  const bool quantityValid = !quantity_->text().trimmed().isEmpty() && quantity_->HoldsNumber();
  values_.WriteTo(view, TeilRecNr, quantityValid);
  const ShortTextSplit split = SplitShortText(shortText_);
  shortText_ = split.lines;
  PutText(view, "POSBEZ1", split.posBez1);
  PutText(view, "POSBEZ2", split.posBez2);
  // A record being linked has no lot and title yet: its long text is stored once it is linked.
  const QString kind = values_.kind.isNull() ? QString() : QString(values_.kind).trimmed();
  if (!fillingRecord_ && !kind.isEmpty() && !longText_.isEmpty()) {
    TransferText(rich_, plain_, kSave, Text(view, "POSNR"), Text(view, "TITELNR"),
                 Text(view, "LOSNR"), kind);
    text_->TextChanged = false;
  }
}

int TWKPosBand::SaveAndNotify() {
  if (!ReadOwnRecord()) return Status = Access ? Access->Status() : 99;
  WriteToRecord(*Access);
  Status = Access->Update();
  if (Status != 0) {
    ShowSaveError(Status);
    return Status;
  }
  if (TWKStreamController* stream = Stream())
    stream->UpdatePositionRecord(*Access, Level(), TeilRecNr);
  return 0;
}

// ---- Numbers

bool TWKPosBand::CheckDuplicateNumber(bool retry) {
  if (!Access) return true;
  QCoreApplication::processEvents();
  // The lot and title are noted from the buffer: it must hold the band's record, not the last
  // record the layout or a neighbour read.
  ReadOwnRecord();
  DuplicateCheck check;
  check.projectNo = KommNr;
  check.ownPosition = uint32_t(Selbst);
  check.automaticNumbering = PageSizes() && PageSizes()->AutoNumber;
  check.ask = [this](const QString& caption, const QString& prompt, const QString& proposal) {
    const TWKEditorBandSet* set = BandSet();
    if (set && set->Input) return set->Input->Ask(this, caption, prompt, proposal);
    DialogInputService box;
    return box.Ask(this, caption, prompt, proposal);
  };
  check.messages = &CurrentMessageService();
  QString number = number_->text();
  const QString before = number;
  const bool unique = editor::CheckDuplicateNumber(*Access, check, number, numberAtEntry_, retry);
  if (number != before) {
    number_->setText(number);
    // The number the user settled on goes onto the stored record at once.
    writeThroughPending_ = true;
    WriteNumber();
  }
  if (!unique) number_->setFocus();
  return unique;
}

void TWKPosBand::WriteNumber() {
  if (Selbst == 0 || !writeThroughPending_ || !Access) return;
  if (!ReadOwnRecord()) return;
  const QString oldLot = Text(*Access, "LOSNR");
  const QString oldTitle = Text(*Access, "TITELNR");
  const QString oldNumber = Text(*Access, "POSNR");
  PutText(*Access, "POSNR", TControllKeys::LeftJustify(number_->text(), 10));
  if (!values_.pasteReset) {
    values_.tendered = Text(*Access, "AUSGESCHRIEBEN").trimmed().toInt();
    values_.mobile = Text(*Access, "AUFMASSMOBIL").trimmed().toInt();
  }
  Status = Access->Update();
  writeThroughPending_ = false;
  numberEdited_ = false;
  if (Status != 0) {
    // The record keeps its number, and so does the field.
    number_->setText(numberAtEntry_);
    ShowSaveError(Status);
    ReadOwnRecord();
    return;
  }
  if (oldNumber.trimmed() != number_->text().trimmed())
    Dependents()->MoveAllDependents(*Access, TWKPositionContr::kDirect, oldNumber, oldTitle,
                                    oldLot);
}

void TWKPosBand::NumberEnter() {
  if (PageSizes() && !PageSizes()->AutoNumber && Selbst == 0) {
    Deactivate(this);
    Activate(this);
  }
  numberAtEntry_ = number_->text();
  numberEdited_ = false;
}

void TWKPosBand::NumberExit() {
  if (number_->text() == numberAtEntry_) return;
  const bool unique = CheckDuplicateNumber(false);
  if (unique && PageSizes() && PageSizes()->AutoNumber) {
    TStepsDlg steps(this);
    steps.exec();
    const int result = steps.Result();
    if (result == TStepsDlg::kCancelled) {
      RenumberingUp = false;
    } else {
      RenumberingUp = true;
      OpenProjectValues().PositionStep = result == TStepsDlg::kTens             ? 100
                                         : result == TStepsDlg::kOnesFromNumber ? 99
                                                                                : 1;
    }
  }
  UnitChanged();
  WriteNumber();
}

void TWKPosBand::MarkSupplement() {
  if (!number_->text().startsWith(u'N')) {
    const SupplementNumber marked = SupplementedNumber(number_->text());
    if (marked.tooLong)
      CurrentMessageService().Show(MessageKind::Warning, QStringLiteral("Werkora"),
                                   kSupplementTooLongWarning);
    number_->setText(marked.number);
  }
  values_.supplement = true;
  supplementSet_ = true;
  // The mark is a field of the record: the band is stored when it is left.
  Modified = true;
  UnitChanged();
  writeThroughPending_ = true;
  WriteNumber();
}

void TWKPosBand::ClearSupplement() {
  const QString number = number_->text();
  const bool silver = number_->Color() == QColor(0xC0, 0xC0, 0xC0);
  if ((!number.isEmpty() && number.startsWith(u'N')) || supplementSet_ || silver) {
    values_.supplement = false;
    supplementSet_ = false;
    Modified = true;
    number_->SetColor(Qt::white);
    UnitChanged();
  }
}

// ---- Saving

void TWKPosBand::SaveBand() {
  // A short text that its two lines cannot hold is not cut: the band keeps it, unstored.
  if (Access && (Selbst == 0 || Modified) && shortMode_ && !SplitShortText(TextLines()).fits) {
    saveFailed_ = true;
    CurrentMessageService().Show(
        MessageKind::Error, QStringLiteral("Werkora"),
        QStringLiteral("Eingabelänge überschritten - nur 80 Zeichen möglich!"));
    return;
  }
  TWKCustomBand::SaveBand();
  if (!Access) return;
  if (Selbst == 0) {
    const int status = LinkNewRecord();
    if (status != 0) {
      saveFailed_ = true;
      ShowSaveError(status);
      return;
    }
    ChainChanged(*Access);
    ReadOwnRecord();
  } else if (Modified) {
    WriteToRecord(*Access);
    if (!shortMode_)
      values_.textHeight = uint16_t(std::clamp(text_->RequestedRect().bottom(), 0, 0xFFFF));
    PutTextHeight(*Access, values_.textHeight);
    Status = Access->Update();
    if (Status != 0) {
      // Nothing was stored: the band stays modified and the stream as it was.
      saveFailed_ = true;
      ShowSaveError(Status);
      return;
    }
    if (TWKStreamController* stream = Stream())
      stream->UpdatePositionRecord(*Access, Level(), TeilRecNr);
  }
  saveFailed_ = false;
  if (!Modified) return;
  RefreshDependents();
  ReadOwnRecord();
  if (values_.total != values_.lastReportedTotal) {
    values_.lastReportedTotal = values_.total;
    if (OnGPreisChanged) OnGPreisChanged(this);
  }
}

void TWKPosBand::FillRecord(TVAccess& access) {
  access.Clear();
  if (!shortMode_)
    values_.textHeight = uint16_t(std::clamp(text_->RequestedRect().bottom(), 0, 0xFFFF));
  PutTextHeight(access, values_.textHeight);
  access.SetFieldValue("KZ", std::string("P"));
  access.SetFieldValue("TDATUM", int64_t(TodayDayNumber()));
  fillingRecord_ = true;
  WriteToRecord(access);
  fillingRecord_ = false;
  Recalculate();
}

void TWKPosBand::PositionRenumbered(const QString& losNr, const QString& titelNr,
                                    const QString& posNr, TVAccess& access, int pass) {
  Dependents()->MoveAllDependents(
      access, pass == 0 ? TWKPositionContr::kFirstPass : TWKPositionContr::kSecondPass, posNr,
      titelNr, losNr);
}

void TWKPosBand::ChainChanged(TVAccess& access) {
  const TWKCustomPage* page = OwnerPage();
  if (!page) return;
  for (TWKCustomBand* band : page->Bands) {
    auto* position = dynamic_cast<TWKPosBand*>(band);
    if (!position || position->Selbst == 0) continue;
    access.SetPosition(uint32_t(position->Selbst));
    if (access.GetDirect() == 0) position->number_->setText(Text(access, "POSNR").trimmed());
  }
}

void TWKPosBand::FieldChanged(QWidget* control) {
  if (control == unit_) UnitChanged();
  // A total shown while the band is loaded is no edit.
  if ((control == number_ && numberEdited_) || (control == total_ && !loading_ && !Inactive))
    writeThroughPending_ = true;
  if (writeThroughPending_) TWKCustomBand::FieldChanged(control);
}

void TWKPosBand::TextSelectionChanged(int value) {
  if (OnTextSelection) OnTextSelection(value, text_);
}

// ---- Entering and leaving

void TWKPosBand::Activate(QObject* sender) {
  TWKCustomBand::Activate(sender);
  values_.priceReconciled = false;
  // A save that failed is tried again when the band is left next.
  if (saveFailed_) Modified = true;
  if (Access && Selbst != 0) {
    bool ok = false;
    const int current = Text(*Access, "SELBST").trimmed().toInt(&ok);
    if ((ok ? current : -1) != Selbst && !ReadOwnRecord()) {
      recordLost_ = true;
      QPalette colours = palette();
      colours.setColor(QPalette::Window, Qt::red);
      setPalette(colours);
    }
  }
  numberAtEntry_ = number_->text();
  numberEdited_ = false;
  const int requested = text_->RequestedRect().bottom();
  if (requested > height() + 4) {
    QRectF at = PlacedBounds(text_);
    at.setHeight(std::max(0.0, (height() - 4) / ScaleFactor() - at.top()));
    PlaceChild(text_, at);
    text_->ScrollMode = true;
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }
}

void TWKPosBand::Deactivate(QObject* sender) {
  if (number_->hasFocus()) NumberExit();
  ReconcilePrice();
  const bool hadRecord = Selbst != 0;
  if (OnCheckGSumBand) OnCheckGSumBand(sender);
  Renumbering = PageSizes() ? PageSizes()->AutoNumber : true;
  const QPointer<TWKPosBand> alive(this);
  TWKCustomBand::Deactivate(sender);
  if (!alive) return;
  if (fkt_)
    OpenProjectValues().PositionStep = std::max(1, Text(*fkt_, "POSABSTAND").trimmed().toInt());
  if (!number_->text().contains(u'?')) {
    if (number_->text() != numberAtEntry_) CheckDuplicateNumber(false);
    if (!hadRecord && Selbst != 0) RekeyNewTexts();
  } else {
    numberAtEntry_.clear();
    number_->setFocus();
  }
}

void TWKPosBand::EditKeyDown(QWidget* sender, int& key, Qt::KeyboardModifiers shift, bool leaving) {
  const bool ctrl = shift & Qt::ControlModifier;
  if (key == Qt::Key_B && ctrl) {
    key = 0;
    return;
  }
  if (shortMode_) {
    if (ctrl && (key == Qt::Key_F3 || key == Qt::Key_F2)) {
      const bool material = key == Qt::Key_F3;
      key = 0;
      TakeIntoCatalogue(material);
      return;
    }
    if (key == Qt::Key_F2 && !(shift & (Qt::ShiftModifier | Qt::AltModifier))) {
      key = 0;
      EditLongText();
      return;
    }
  } else if (key == Qt::Key_Escape) {
    key = 0;
    price_->setFocus();
    return;
  }
  TWKCustomBand::EditKeyDown(sender, key, shift, leaving);
}

}  // namespace editor
