// TPageEditor's page building: one page object per shown page, a band per layout record of the
// page, and the waits for the layout worker.
#include "editor/forms/PageBuilder.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "Controll.h"
#include "MessageService.h"
#include "VAccess.h"
#include "editor/forms/AddressBand.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/GrandTotalBand.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "report/core/WKFormController.h"

namespace editor {

TWKFirstPage* TPageEditor::FirstPage() const {
  return dynamic_cast<TWKFirstPage*>(activePage_.data());
}

TWKBandContext TPageEditor::BandContext() {
  TWKBandContext context;
  context.page = activePage_;
  context.pageSizes = pageSizes_.get();
  context.positionContr = &positionContr_;
  context.keyHandler = this;
  context.FKT_Erf = View("FKT_Erf");
  context.POS_Erf = View("POS_Erf");
  context.POSTXT_Erf = View("POSTXT_Erf");
  context.POSLOS_Erf = View("POSLOS_Erf");
  context.POSTITEL = View("POSTITEL");
  context.ThreadPOS = View("ThreadPOS");
  context.KRE_Erf = View("KRE_Erf");
  context.DTX_MPos = View("DTX_MPos");
  context.POSTXTRTF = View("POSTXTRTF");
  context.PTX_ERF = View("PTX_ERF");
  context.DocKey = DocKey;
  context.DocKind = DocKind;
  context.TeilRecNr = TeilRecNr;
  context.LongText = !Button("TButtonShortLong")->isChecked();
  context.ErstePos = TrimmedField(FKT_Erf(), "ERSTEPOS").toInt();
  if (services_.Controll) context.ConversionRate = services_.Controll->FirmSettings().EuroKurs;
  return context;
}

void TPageEditor::MakePage(int pageNo, bool restart) {
  SetToolbarsBuilding(true);
  QCoreApplication::processEvents();
  try {
    if (restart) worker_->Stop();
    progress_->setValue(0);
    progress_->show();
    QPointer<TWKCustomPage> old = activePage_;
    if (!old) pageNo = 1;
    UnhookInvoiceNo();
    TWKCustomPage* page = nullptr;
    if (pageNo <= 1) {
      pageNo = 1;
      auto* first = new TWKFirstPage(workPage_, TeilRecNr, pageSizes_.get());
      first->BandSet = services_.BandSet;
      first->SetPageSize(workPage_->height(), workPage_->width());
      if (TrimmedField(FKT_Erf(), "KEY") != DocKey.trimmed())
        CurrentMessageService().Show(MessageKind::Warning, windowTitle(),
                                     QStringLiteral("Abweichende Komm-Nr"));
      first->AssignData(&FKT_Erf(), &stream_, &POS_Erf());
      if (auto* address = dynamic_cast<TWKAdressBand*>(first->AdressBand))
        address->ShowMeetingNotes = [this](const QString& file, const QString& filter) {
          ShowMeetingNotes(file, filter);
        };
      // The page takes the colour of its top band.
      if (first->AdressBand) first->Colour = first->AdressBand->palette().color(QPalette::Window);
      page = first;
      FirstPageFresh = true;
    } else {
      auto* next = new TWKNextPage(workPage_, TeilRecNr, pageSizes_.get());
      next->BandSet = services_.BandSet;
      next->SetPageSize(workPage_->height(), workPage_->width());
      next->AssignData(&FKT_Erf(), &stream_, &POS_Erf(), pageNo);
      if (next->PosHeadBand) next->Colour = next->PosHeadBand->palette().color(QPalette::Window);
      page = next;
      FirstPageFresh = false;
    }
    progress_->setValue(20);
    activePage_ = page;
    bandTypes_.clear();
    BuiltPositions(pageNo);
    page->LayoutBands();
    page->show();
    UndoActiveBandState();
    delete old.data();
    progress_->hide();
    page->PageNo = pageNo;
    PageToShow = pageNo;
    actPageCount_->setValue(pageNo);

    if (BandToActivate == 1) {
      const int firstType = BandTypeOf(GetBand(1));
      if (pageNo > 1 || firstType == btPrefaceText || firstType == btFreeText) {
        SetActiveBand(1);
      } else if (TrimmedField(FKT_Erf(), "ERSTEPOS").toInt() == 0 && FirstPage() &&
                 FirstPage()->AdressBand) {
        FirstPage()->FocusAddress();
      } else {
        SetActiveBand(2);
      }
      scrollBox_->verticalScrollBar()->setValue(0);
    } else {
      SetActiveBand(BandCount);
    }
    if (pageNo == 1) HookInvoiceNo();
    if (restart) {
      RestartLayout();
      PageReady = true;
    }
    QCoreApplication::processEvents();
  } catch (const std::exception& error) {
    CurrentMessageService().Show(MessageKind::Error, windowTitle(),
                                 QString::fromUtf8(error.what()));
  }
  SetToolbarsBuilding(false);
  progress_->hide();
  emit PageShown(PageToShow);
}

void TPageEditor::BuiltPositions(int pageNo) {
  TWKLayoutRecord record = stream_.ReadFirstRecordOfPage(pageNo);
  int32_t k = stream_.FirstRecordOfPage(pageNo);
  int nr = 1;
  while (record.page != 0 && record.page == pageNo) {
    progress_->setValue(std::min(100, progress_->value() + 5));
    BuiltPosition(record, nr);
    record = stream_.ReadRecord(++k);
    ++nr;
  }
  BandCount = nr - 1;
}

void TPageEditor::BuiltPosition(const TWKLayoutRecord& record, int& nr) {
  const int type = record.bandType;
  if ((type == btPositionContinued || type == btTextContinued) && record.height < kMinPieceHeight) {
    --nr;
    return;
  }
  if (type == btGrandTotal && FirstPageFresh) {
    --nr;
    return;
  }
  if (type == btFreeText || type == btLot || type == btTitle || type == btPosition ||
      type == btPicture)
    FirstPageFresh = false;
  TWKCustomBand* band = BandRegistry().Build(BandContext(), record);
  if (!band) {
    // A band not built takes no number.
    --nr;
    return;
  }
  band->BandNo = nr;
  band->KeyHandler = this;
  if (type != btColumnHeader && type != btGrandTotal)
    band->OnBandChanged = [this](QObject*) {
      RestartPending = true;
      RestartLayout();
    };
  band->OnTextSelection = [this](int, QWidget* edit) { ShowTextAttributes(edit); };
  if (band->parentWidget() != activePage_) band->setParent(activePage_);
  bandTypes_.insert(band, type);
  SetBandActivationHandlers(band, type);
  HookTitleBand(band);
  if (auto* sum = dynamic_cast<TWKGSumBand*>(band)) {
    sum->SetStream(&stream_);
    sum->Refresh();
  }
  if (auto* position = dynamic_cast<TWKPosBand*>(band)) {
    position->OnPosGehoertZuAlternativTitel = [this](int ofs) {
      return ResetAlternativeTitleOf(ofs);
    };
    position->OnCheckGSumBand = [this](QObject*) { CheckGrandTotal(); };
  }
  activePage_->AddBand(band);
  band->show();
}

void TPageEditor::CheckGrandTotal() {
  if (!activePage_) return;
  const int last = LastPage();
  if (last != 0 && last != PageToShow) return;
  int positions = 0;
  for (TWKCustomBand* band : std::as_const(activePage_->Bands)) {
    if (dynamic_cast<TWKGSumBand*>(band)) return;
    if (dynamic_cast<TWKPosBand*>(band) && ++positions == 2) return;
  }
  TButtonSummeClick(nullptr);
}

void TPageEditor::ShowMeetingNotes(const QString& file, const QString& filter) {
  if (!services_.Controll) return;
  QString folder = services_.Controll->GetFirmPath(5);
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  const QString rootDir = services_.Controll->Environment().RootDir;
  if (services_.ShowNote) {
    services_.ShowNote(folder, file, filter);
  } else {
    if (!notes_) {
      notes_ = std::make_unique<TNotizForm>(this);
      notes_->SetRootDir(rootDir);
    }
    notes_->ShowNote(folder, file, filter);
  }
  if (!rootDir.isEmpty()) QDir::setCurrent(rootDir);
}

int TPageEditor::ResetBands(int pageNo) {
  if (!activePage_) return 0;
  int32_t k = stream_.FirstRecordOfPage(pageNo);
  TWKLayoutRecord record = stream_.ReadFirstRecordOfPage(pageNo);
  int c = 0;
  while (record.page != 0 && record.page == pageNo) {
    TWKCustomBand* found = nullptr;
    for (TWKCustomBand* band : std::as_const(activePage_->Bands))
      if (band->Selbst == record.chainPosition) {
        found = band;
        break;
      }
    if (found) {
      found->BandNo = ++c;
    } else if (record.bandType != btPositionContinued) {
      ++c;
      BuiltPosition(record, c);
    }
    record = stream_.ReadRecord(++k);
  }
  BandCount = c;
  activePage_->LayoutBands();
  return c;
}

int TPageEditor::BandTypeOf(const TWKCustomBand* band) const {
  return band ? bandTypes_.value(band, -1) : -1;
}

TWKCustomBand* TPageEditor::GetBand(int number) const {
  if (!activePage_) return nullptr;
  for (TWKCustomBand* band : std::as_const(activePage_->Bands))
    if (band->BandNo == number) return band;
  return nullptr;
}

int TPageEditor::GetActiveBandNr() const {
  if (!activePage_) return 0;
  for (TWKCustomBand* band : std::as_const(activePage_->Bands))
    if (band->Selected) return band->BandNo;
  return 0;
}

TWKCustomBand* TPageEditor::GetActiveBand(bool fallback) {
  if (!activePage_ || activePage_->Bands.isEmpty()) return nullptr;
  for (TWKCustomBand* band : std::as_const(activePage_->Bands))
    if (band->Selected) return band;
  if (!fallback) return nullptr;
  TWKCustomBand* chosen = activePage_->Bands.first();
  for (auto it = activePage_->Bands.crbegin(); it != activePage_->Bands.crend(); ++it)
    if (QStringLiteral("LPTVX").contains((*it)->Kind)) {
      chosen = *it;
      break;
    }
  SetActiveBand(chosen->BandNo);
  return chosen;
}

void TPageEditor::SetActiveBand(int number) {
  if (!activePage_) return;
  for (TWKCustomBand* band : std::as_const(activePage_->Bands))
    // Hidden bands are skipped; a window not shown yet still has its active band.
    if (band->BandNo == number && !band->isHidden() && band->isEnabled()) {
      band->SetFocus();
      return;
    }
}

void TPageEditor::SetActiveBandOfs(int chainPosition) {
  if (!activePage_) return;
  for (TWKCustomBand* band : std::as_const(activePage_->Bands))
    if (band->Selbst == chainPosition && band->isEnabled()) {
      band->SetFocus();
      return;
    }
}

bool TPageEditor::CheckBand() const {
  return activePage_ && !activePage_->Bands.isEmpty();
}

int TPageEditor::LastPage() const {
  return stream_.ReadLastRecord().page;
}

void TPageEditor::ShowPage(int pageNo) {
  if (!activePage_) return;
  PageToShow = pageNo;
  PageOK();
  MakePage(PageToShow, false);
}

// ---- Waiting for the layout

bool TPageEditor::WaitFor(const std::function<bool()>& ready) {
  if (ready()) return true;
  QEventLoop loop;
  const auto check = [&] {
    if (ready()) loop.quit();
  };
  auto c1 = connect(worker_.get(), &TWKPositionController::PageLaidOut, &loop, check);
  auto c2 = connect(worker_.get(), &TWKPositionController::Finished, &loop, check);
  // A run stopped by another Restart ends without Finished: the flag is looked at now and then.
  QTimer poll;
  connect(&poll, &QTimer::timeout, &loop, check);
  poll.start(250);
  const bool wasBuilding = building_;
  SetToolbarsBuilding(true);
  loop.exec();
  SetToolbarsBuilding(wasBuilding);
  disconnect(c1);
  disconnect(c2);
  return true;
}

bool TPageEditor::PageOK() {
  if (RestartPending) RestartLayout();
  PageReady = false;
  // The stream holds the pages of the current run.
  WaitFor([this] { return PageLaidOut(PageToShow, stream_.PageCount(), worker_->Done()); });
  PageReady = true;
  PageToShow = PageAfterWait(PageToShow, stream_.PageCount());
  return true;
}

bool TPageEditor::PageOKTerminate() {
  PageReady = false;
  WaitFor([this] { return worker_->Done(); });
  PageReady = true;
  PageToShow = PageAfterWait(PageToShow, stream_.PageCount());
  return true;
}

void TPageEditor::RestartLayout() {
  if (Closing || !layout_) return;
  PageReady = false;
  QToolButton* last = Button("TButtonLastPage");
  last->setToolTip(QStringLiteral("...gehe zur letzten Seite"));
  last->setEnabled(false);
  RestartPending = false;
  runHandedOver_ = false;
  worker_->Restart(Button("TButtonShortLong")->isChecked(), WithGrandTotal);
  // A chain without a start runs nothing: the run's end is now.
  if (worker_->Done()) QTimer::singleShot(0, this, [this] { RunEnded(); });
}

void TPageEditor::RunEnded() {
  if (!worker_->Done()) return;
  runHandedOver_ = true;
  QToolButton* last = Button("TButtonLastPage");
  last->setToolTip(QStringLiteral("Seiten gesamt: ") + QString::number(LastPage()));
  if (HasDocument()) {
    Button("TButtonShortLong")->setEnabled(true);
    last->setEnabled(true);
  }
  if (!building_) SetToolbarsBuilding(false);
  // The grand total shows the sums of the run just ended.
  if (activePage_)
    for (TWKCustomBand* band : std::as_const(activePage_->Bands))
      if (auto* sum = dynamic_cast<TWKGSumBand*>(band)) sum->Refresh();
}

// ---- The invoice number of the first page

void TPageEditor::HookInvoiceNo() {
  TWKFirstPage* first = FirstPage();
  if (!first || !first->AdressBand) return;
  invoiceEdit_ = first->InvoiceNumberEdit();
  if (invoiceEdit_) invoiceEdit_->installEventFilter(this);
}

void TPageEditor::UnhookInvoiceNo() {
  if (invoiceEdit_) invoiceEdit_->removeEventFilter(this);
  invoiceEdit_.clear();
}

void TPageEditor::RememberInvoiceNo() {
  invoiceOnEnter_ = invoiceEdit_ ? invoiceEdit_->text().trimmed() : QString();
}

void TPageEditor::ConfirmInvoiceNo() {
  QLineEdit* edit = invoiceEdit_;
  if (!edit || !edit->isModified() || edit->text() == invoiceOnEnter_) return;
  QCoreApplication::processEvents();
  const QString text = edit->text().trimmed();
  if (text != edit->text()) edit->setText(text);
  if (text == invoiceOnEnter_) return;
  MessageService& messages = CurrentMessageService();
  const QString question = QStringLiteral(
                               "Achtung: Möchten Sie die Rechnungsnummer wirklich ändern?\r\n\r\n"
                               "Alte Rechnungsnr.: ") +
                           invoiceOnEnter_ + QStringLiteral("\r\nNeue Rechnungsnr.: ") + text;
  bool accepted = false;
  if (messages.Ask(MessageKind::Question, windowTitle(), question, MessageButtons::YesCancel,
                   MessageAnswer::Yes) == MessageAnswer::Yes) {
    const QString other = InvoiceNumberOwner(*services_.Controll, text);
    if (other.isNull() || other == DocKey.trimmed()) {
      accepted = true;
    } else {
      messages.Show(MessageKind::Error, windowTitle(),
                    QStringLiteral("Die Rechnungsnummer ist bereits im Projekt \"") + other +
                        QStringLiteral("\" vergeben!"));
    }
  }
  if (!accepted) edit->setText(invoiceOnEnter_);
  edit->setModified(false);
  messages.Show(MessageKind::Information, windowTitle(),
                accepted ? QStringLiteral("Die Rechnungsnummer wurde geändert.")
                         : QStringLiteral("Die Rechnungsnummer wurde NICHT geändert."));
}

}  // namespace editor
