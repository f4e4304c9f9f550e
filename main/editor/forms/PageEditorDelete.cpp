// "&Löschen": deleting the active band with its chain record.
#include <QApplication>
#include <QMenu>
#include <QToolButton>

#include "Controll.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "editor/core/BandDeletion.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/LotBand.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/SubtotalBand.h"
#include "editor/forms/TextBand.h"
#include "editor/forms/TitleBand.h"
#include "projectdata/core/ChainEdit.h"
#include "report/core/WKFormController.h"

namespace editor {

namespace {

// The page hears of a new first chain record, as it does from a band's own chain edits.
class PageHooks final : public ChainEditHooks {
 public:
  explicit PageHooks(TWKBandPage* page) : page_(page) {}
  void FirstRecordChanged(uint32_t position) override {
    if (page_) page_->SetErstePos(int(position));
  }

 private:
  TWKBandPage* page_;
};

QString FailedText(int status) {
  return QStringLiteral("Der Datensatz konnte nicht gelöscht werden.\r\n\r\nStatus: ") +
         QString::number(status);
}

}  // namespace

void TPageEditor::ConnectDeleteCommands() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("TPopupDel"));
  QAction* keep = menu->addAction(QStringLiteral("&nicht Löschen"));
  keep->setObjectName(QStringLiteral("miNotDelete"));
  QAction* remove = menu->addAction(QStringLiteral("&Löschen"));
  remove->setObjectName(QStringLiteral("miDelete"));
  connect(remove, &QAction::triggered, this, [this] { TButtonDelOKClick(); });
  QToolButton* button = Button(QStringLiteral("TButtonDel"));
  button->setToolTip(QStringLiteral("Position löschen"));
  button->setMenu(menu);
  button->setPopupMode(QToolButton::InstantPopup);
  MarkCommandBuilt(QStringLiteral("TButtonDel"));
}

void TPageEditor::TButtonDelOKClick() {
  QToolButton* button = Button(QStringLiteral("TButtonDel"));
  if (!button->isEnabled()) return;
  button->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    if (TWKCustomBand* band = GetActiveBand(false)) {
      band->Deactivate(band);
      int focusNumber = 0;
      bool ending = false;
      if (band->Selbst == 0) {
        // Nothing stored behind the band: it only leaves the page.
        focusNumber = band->BandNo;
        band->RemoveFromPage();
        delete band;
        ending = true;
      } else if (dynamic_cast<TWKLosBand*>(band)) {
        ending = DeleteLotBand(band, focusNumber);
      } else if (dynamic_cast<TWKTitelBand*>(band)) {
        ending = DeleteTitleBand(band, focusNumber);
      } else {
        ending = DeleteOtherBand(band, focusNumber);
      }
      if (ending) {
        TreeRefreshPending = true;
        FocusAfterDeletion(focusNumber);
      }
    }
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
  }
  button->setEnabled(true);
  RestartPending = true;
  // The switch follows the button again, whatever the question answered.
  if (pageSizes_) pageSizes_->AutoNumber = !Button(QStringLiteral("TButtonRenumber"))->isChecked();
  if (DocKind == dtAbschlagsrechnung) ZoomWorkSizeClick();
  QApplication::restoreOverrideCursor();
  if (activePage_ && PageToShow >= LastPage()) RestartLayout();
}

bool TPageEditor::DeleteLotBand(TWKCustomBand* band, int& focusNumber) {
  TVAccess& lots = *View(QStringLiteral("POSLOS_Erf"));
  const LotDeletionCheck check = CheckLotDeletion(lots, uint32_t(band->Selbst));
  focusNumber = band->BandNo;
  if (check.status != 0) {
    ShowError(FailedText(check.status));
    return true;
  }
  if (!check.allowed) {
    CurrentMessageService().Show(
        MessageKind::Information, windowTitle(),
        QStringLiteral("Los kann nur gelöscht werden, wenn keine weiteren\rTitel oder Positionen "
                       "diesem Los zugeordnet sind!"));
    return true;
  }
  const int status = band->DeleteRecord(lots);
  if (status != 0) {
    DeletionFailed(status);
    return true;
  }
  band->RemoveFromPage();
  delete band;
  focusNumber = 0;
  return true;
}

bool TPageEditor::DeleteTitleBand(TWKCustomBand* band, int& focusNumber) {
  MessageService& messages = CurrentMessageService();
  MessageAnswer answer =
      messages.Ask(MessageKind::Warning, windowTitle(),
                   QStringLiteral("Titel mit dazu gehörigen Positionen löschen?"),
                   MessageButtons::YesNoCancel, MessageAnswer::Yes);
  if (answer == MessageAnswer::Cancel) return false;
  if (answer == MessageAnswer::Yes) {
    answer = messages.Ask(
        MessageKind::Warning, windowTitle(),
        QStringLiteral("Sicherheitsabfrage!\rTitel mit allen dazu gehörigen Positionen löschen?"),
        MessageButtons::YesNoCancel, MessageAnswer::No);
    if (answer == MessageAnswer::Cancel) return false;
  }

  PageHooks hooks(activePage_);
  TitleDeletion deletion(POS_Erf(), FKT_Erf(), hooks, CurrentMessageService());
  deletion.SetDependents(&positionContr_);
  const uint32_t title = uint32_t(band->Selbst);
  const TitleDeletionResult result = answer == MessageAnswer::Yes
                                         ? deletion.DeleteWithPositions(title)
                                         : deletion.DeleteKeepingPositions(title);
  switch (result.outcome) {
    case TitleDeletionOutcome::kDuplicateNumbers:
      messages.Show(MessageKind::Error, windowTitle(),
                    QStringLiteral("Titellöschung nicht möglich! Doppelte Positionsnummern!\r"
                                   "Ändern Sie zuvor die nachfolgenden Positionsnummern!"));
      if (activePage_) activePage_->setFocus();
      FocusDeactivatedBand(band);
      return false;
    case TitleDeletionOutcome::kBrokenChain:
      ShowError(QStringLiteral("Die Positionen des Titels konnten nicht gelesen werden. Es wurde "
                               "nichts gelöscht.\r\n\r\nStatus: ") +
                QString::number(result.status));
      focusNumber = band->BandNo;
      return true;
    case TitleDeletionOutcome::kFailed:
      DeletionFailed(result.status);
      return true;
    case TitleDeletionOutcome::kDeleted:
      break;
  }
  band->RemoveFromPage();
  delete band;
  RestartLayout();
  if (PageOK()) MakePage(PageToShow, false);
  if (activePage_) activePage_->setFocus();
  focusNumber = 0;
  return true;
}

bool TPageEditor::DeleteOtherBand(TWKCustomBand* band, int& focusNumber) {
  TVAccess& positions = POS_Erf();
  const RecordDeletionFacts facts = ReadDeletionFacts(positions, uint32_t(band->Selbst));
  if (facts.status != 0) {
    ShowError(FailedText(facts.status));
    return false;
  }
  if (DocKind == dtAbschlagsrechnung && StartTextBlocksDeletion(facts)) {
    ShowError(QStringLiteral("Löschen Sie zunächst den Abschlußtext."));
    return false;
  }

  const bool automaticNumbering = !Button(QStringLiteral("TButtonRenumber"))->isChecked();
  bool renumber = false;
  switch (RenumberAfterDeletion(facts, automaticNumbering,
                                services_.Controll->Firm().Settings.AutoUmnum)) {
    case RenumberAnswer::kNo:
      break;
    case RenumberAnswer::kYes:
      renumber = true;
      break;
    case RenumberAnswer::kAsk: {
      const MessageAnswer answer = CurrentMessageService().Ask(
          MessageKind::Question, windowTitle(),
          QStringLiteral("Nachfolgende Positionen umnummerieren?\r\n\r\nHinweis: Diese Abfrage "
                         "können Sie in den Betriebsdaten\r\nunter dem Reiter "
                         "\"System->System\" deaktivieren."),
          MessageButtons::YesNoCancel, MessageAnswer::Yes);
      if (answer == MessageAnswer::Cancel) {
        FocusDeactivatedBand(band);
        return false;
      }
      renumber = answer == MessageAnswer::Yes;
      break;
    }
  }
  if (pageSizes_) pageSizes_->AutoNumber = renumber;
  focusNumber = band->BandNo;

  // The record is locked first, so that a record another workstation holds is not touched; its
  // dependents go only once the record itself is deleted.
  const auto lockRecord = [&](TVAccess& view) {
    view.SetPosition(uint32_t(band->Selbst));
    return view.GetDirect(btrieve::op::kBiasSingleNoWait);
  };
  TVAccess& texts = *View(QStringLiteral("POSTXT_Erf"));
  int status = 0;
  bool stored = true;
  if (dynamic_cast<TWKPosBand*>(band)) {
    status = lockRecord(positions);
    if (status == 0) {
      band->Renumbering = renumber;
      status = band->DeleteRecord(positions, &positionContr_);
    }
  } else if (dynamic_cast<TWKTextBand*>(band) || dynamic_cast<TWKFreeTextBand*>(band)) {
    status = lockRecord(texts);
    if (status == 0) status = band->DeleteRecord(texts, &positionContr_);
  } else if (band->Kind == u'B') {
    // A picture has no dependents; deleting it renumbers nothing.
    band->Renumbering = false;
    status = band->DeleteRecord(texts);
  } else if (dynamic_cast<TWKZwischenSumBand*>(band)) {
    status = band->DeleteRecord(positions);
  } else {
    stored = false;
  }
  if (stored && status != 0) {
    texts.Unlock();
    positions.Unlock();
    DeletionFailed(status);
    return true;
  }
  band->RemoveFromPage();
  delete band;
  return true;
}

void TPageEditor::FocusAfterDeletion(int number) {
  if (!activePage_) return;
  BandCount = activePage_->BandCount();
  TWKCustomBand* chosen = nullptr;
  for (int candidate : {number, number - 1, number + 1}) {
    TWKCustomBand* band = GetBand(candidate);
    if (band && BandTypeOf(band) != btColumnHeader) {
      chosen = band;
      break;
    }
  }
  activePage_->LayoutBands();
  if (chosen)
    FocusDeactivatedBand(chosen);
  else
    activePage_->setFocus();
}

void TPageEditor::FocusDeactivatedBand(TWKCustomBand* band) {
  if (QWidget* focus = QApplication::focusWidget(); focus && band->isAncestorOf(focus))
    focus->clearFocus();
  band->SetFocus();
}

void TPageEditor::DeletionFailed(int status) {
  ShowError(FailedText(status));
  // The band's record stays; the page shows the chain as it is.
  RestartLayout();
  if (PageOK()) MakePage(PageToShow, false);
}

}  // namespace editor
