// The position import's two callbacks: items as new positions and article runs into parts lists
// (ImportItem), lots, titles, materials and services as new bands (InsertImportedBand).
#include <QCoreApplication>

#include "Controll.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKRichEdit.h"
#include "calc/core/PosKalk.h"
#include "editor/core/ItemTakeOver.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/LotBand.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/TitleBand.h"

namespace editor {

void TPageEditor::ImportItem(TPosImportCounters* caller, int type, const TImportArticle& article) {
  TPosImportCounters* counters = caller ? caller : ImportCounters;
  switch (type) {
    case 0: {
      if (!activePage_) return;
      TWKPosBand* band = NewItemPositionBand();
      if (!band) return;
      FillPositionFromItem(band, article.item);
      ItemBandTaken(band, counters);
      return;
    }
    case 1: {
      if (!importPos_) {
        importPos_ = std::make_shared<TVAccess>("ImportPOS");
        importPos_->SetTableName("POS_Table");
        if (services_.Controll) services_.Controll->OpenTable(kTablePosition, *importPos_);
      }
      const int level = OpenProjectValues().CalcLevel;
      TImportViews views{&FKT_Erf(), importPos_.get(), View("PMA_Erf"), OpenMaterialView(),
                         &CurrentMessageService()};
      import_ = std::make_shared<TPartsListImport>(
          PositionCalc(), views, level, services_.Controll->Firm().Settings.StlPreis_in_Pos);
      const uint32_t band = lastItemBand_ ? uint32_t(lastItemBand_->Selbst) : 0;
      import_->Start(article.item.kind.isNull() ? QChar(u' ') : article.item.kind, band,
                     TrimmedField(FKT_Erf(), "ERSTEPOS").toUInt());
      QCoreApplication::processEvents();
      return;
    }
    case 2:
      if (import_) import_->Article(article, counters);
      return;
    case 3: {
      if (!import_) return;
      const QChar kind = article.item.kind.isNull() ? QChar(u' ') : article.item.kind;
      const uint32_t record = import_->PositionRecord();
      import_->End();
      import_.reset();
      // The imported article's band takes the position's new costs and factors and stores them.
      if (kind == u'I' && lastItemBand_ && record != 0 &&
          uint32_t(lastItemBand_->Selbst) == record) {
        QPointer<TWKPosBand> band = lastItemBand_;
        band->Reposition();
        band->LoadFromRecord(POS_Erf(), QString());
        band->MarkModified();
        if (band->Inactive) band->Activate(band);
        band->Deactivate(band);
      }
      RestartPending = true;
      return;
    }
    default:
      return;
  }
}

void TPageEditor::InsertImportedBand(double time, double quantity, const QString& text,
                                     const QString& account, const QString& kind) {
  if (!activePage_) {
    RestartPending = true;
    return;
  }
  if (kind.isEmpty() && account.isEmpty()) return;
  const QChar k = kind.isEmpty() ? QChar(u' ') : kind.front();
  if (k != u'L' && k != u'T' && k != u'M' && k != u'S') {
    RestartPending = true;
    return;
  }
  TWKCustomBand* inserted = nullptr;
  if (k == u'M' || k == u'S') {
    TWKPosBand* band = NewItemPositionBand();
    if (!band) return;
    TTakeOverItem item;
    item.kind = k;
    item.time = time;
    item.quantity = quantity;
    item.text = text;
    item.account = account;
    FillPositionFromItem(band, item);
    lastItemBand_ = band;
    inserted = band;
  } else {
    QPointer<TWKCustomBand> p = GetActiveBand(false);
    if (!p) p = GetActiveBand(true);
    LeaveBand(p);
    if (p) MarkInsertionPoint(p);
    TWKCustomBand* band = nullptr;
    if (k == u'L') {
      auto* lot = new TWKLosBand(activePage_, &positionContr_, pageSizes_.get());
      lot->move(0, activePage_->InsertTop + activePage_->InsertHeight);
      lot->AssignRecord(View("POSLOS_Erf"), 0, DocKey);
      TakeInsertedBand(lot, btLot);
      band = lot;
    } else {
      auto* title = new TWKTitelBand(activePage_, &positionContr_, pageSizes_.get());
      title->move(0, activePage_->InsertTop + activePage_->InsertHeight);
      title->AssignRecord(View("POSTITEL"), 0, DocKey);
      TakeInsertedBand(title, btTitle);
      band = title;
    }
    band->ApplyScale();
    activePage_->Renumber();
    activePage_->LayoutBands();
    BandCount = activePage_->BandCount();
    QPointer<TWKCustomBand> alive = band;
    band->Deactivate(band);
    if (!alive || alive->Selbst == 0) return;
    // The text goes in through the band's record view, which the band left on its new record.
    TVAccess* view = View(k == u'L' ? QStringLiteral("POSLOS_Erf") : QStringLiteral("POSTITEL"));
    view->SetPosition(uint32_t(alive->Selbst));
    int16_t status = view->GetDirect();
    if (status == 0) {
      view->SetFieldValue(k == u'L' ? "L_Bez1" : "T_Bez1", text.toStdString());
      status = view->Update();
    }
    if (status != 0) {
      CurrentMessageService().Show(
          MessageKind::Error, QStringLiteral("Dokumenten-Editor"),
          (k == u'L' ? QStringLiteral("Das Los") : QStringLiteral("Der Titel")) +
              QStringLiteral(" konnte nicht gespeichert werden.\r\n\r\nStatus: ") +
              QString::number(status));
    } else if (TWKRichEdit* field = k == u'L'
                                        ? static_cast<TWKLosBand*>(alive.data())->TextField()
                                        : static_cast<TWKTitelBand*>(alive.data())->TextField()) {
      field->setPlainText(text);
      field->document()->setModified(false);
    }
    FocusBand(alive);
    inserted = alive;
  }
  if (!inserted) return;
  if (FirstInsertedRecord == 0) FirstInsertedRecord = uint32_t(inserted->Selbst);
  inserted->Selected = true;
  FocusBand(inserted);
  if (ImportCounters) {
    ++ImportCounters->taken;
    ImportCounters->inserted = true;
  }
  RestartPending = true;
}

}  // namespace editor
