// Catalogue items into positions: the catalogue views of the editor, the filling of a position
// band from an item, the take-over into the active position and the catalogue search's pick.
#include <QCoreApplication>
#include <QToolButton>

#include "Controll.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "editor/core/InsertRules.h"
#include "editor/core/ItemTakeOver.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/TitleBand.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

const QString kCaption = QStringLiteral("Dokumenten-Editor");

void Error(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, kCaption, text);
}

}  // namespace

// ---- Catalogue views

TVAccess* TPageEditor::CatalogueView(const char* name, TableId table, const char* dictionary) {
  // Views are kept by name alone. A second call with a known name returns the first view and
  // ignores its table and dictionary, so a name must stay bound to one table.
  const auto found = catalogueViews_.find(name);
  if (found != catalogueViews_.end()) return found->second.get();
  if (!services_.Controll) return nullptr;
  auto view = std::make_unique<TVAccess>(name);
  view->SetTableName(dictionary);
  // A file that cannot be opened is reported by the catalogue; the take-over then finds nothing.
  if (!services_.Controll->OpenTable(table, *view)) return nullptr;
  // The map owns the view and callers get a plain pointer, which they must not delete.
  return (catalogueViews_[name] = std::move(view)).get();
}

TVAccess* TPageEditor::OpenMaterialView() {
  return CatalogueView("MATE", kTableMaterial, "MAT_Table");
}
TVAccess* TPageEditor::OpenServiceView() {
  return CatalogueView("LEIE", kTableService, "LEI_Table");
}
TVAccess* TPageEditor::OpenOutsideServiceView() {
  return CatalogueView("FRME", kTableOutsideService, "FRM_Table");
}
TVAccess* TPageEditor::OpenDeviceView() {
  return CatalogueView("GERE", kTableDevice, "GER_Table");
}
TVAccess* TPageEditor::OpenWageKindView() {
  return CatalogueView("LHAE", kTableWageKind, "LHA_Table");
}

// The calculation object is built on first use from the firm's settings and then reused while
// kalk_ is set. The first call needs services_.Controll, which is not checked here.
TPos_Kalk& TPageEditor::PositionCalc() {
  if (!kalk_)
    kalk_ = std::make_shared<TPos_Kalk>(
        calc::KalkSettings::FromFirm(services_.Controll->Firm().Settings));
  return *kalk_;
}

// Gathers the document's own views and, of the catalogues, just those the item kind needs: 'M'
// opens the material table alone, 'S' the services and their parts. A catalogue that fails to open
// leaves its entry null. Any other character, such as the blank FillPositionFromItem uses for a
// missing kind, opens no catalogue.
TTakeOverViews TPageEditor::TakeOverViews(QChar kind) {
  TTakeOverViews views;
  views.messages = &CurrentMessageService();
  views.fkt = &FKT_Erf();
  views.pos = &POS_Erf();
  views.ptx = View("PTX_ERF");
  views.pma = View("PMA_Erf");
  switch (kind.unicode()) {
    case u'M':
      views.mat = OpenMaterialView();
      break;
    case u'S':
      views.lei = OpenServiceView();
      views.lma = CatalogueView("LEISTK", kTableServiceParts, "LMA_Table");
      break;
    case u'F':
      views.frm = OpenOutsideServiceView();
      break;
    case u'G':
      views.ger = OpenDeviceView();
      break;
    case u'L':
      views.lha = OpenWageKindView();
      break;
    default:
      break;
  }
  return views;
}

int TPageEditor::CopyServicePartsList(QChar kind, const QString& serviceNo) {
  // The views are those of a service whatever kind was passed, since the parts list belongs to a
  // service. The caller's kind goes on to the copy unchanged.
  TTakeOverViews views = TakeOverViews(u'S');
  // The qualification is needed: without it the name would find this member function and not the
  // free function of the namespace.
  const int16_t status = editor::CopyServicePartsList(
      views, kind, serviceNo, services_.Controll->Firm().Settings.StlPreis_in_Pos);
  if (status != 0)
    Error(QStringLiteral("Die Stückliste der Leistung konnte nicht übernommen werden.\r\n\r\n"
                         "Status: ") +
          QString::number(status));
  return status;
}

// ---- Filling a position

void TPageEditor::FillPositionFromItem(TWKPosBand* band, const TTakeOverItem& item) {
  // The band is held by a QPointer because the events processed below can delete it. The pointer
  // then turns null and the method ends.
  QPointer<TWKPosBand> target = band;
  if (!target) return;
  // An active band with Selbst 0 has no stored record yet; leaving it is what links one. This may
  // be the target itself, which then passes the check for 0 further down.
  if (QPointer<TWKCustomBand> active = GetActiveBand(false); active && active->Selbst == 0) {
    LeaveBand(active);
    QCoreApplication::processEvents();
    if (active) FocusBand(active);
  }
  // Without a record there is nothing the item could be written into, either because the band is
  // gone or because leaving it gave it no number.
  if (!target || target->Selbst == 0) return;
  target->Reposition();
  const QChar kind = item.kind.isNull() ? QChar(u' ') : item.kind;
  const TTakeOverResult result =
      WriteItemIntoPosition(PositionCalc(), TakeOverViews(kind), item,
                            {services_.Controll->Firm().Settings.StlPreis_in_Pos, TeilRecNr});
  // The status is kept before the outcome is tested, so it can be read from LastStatus even when
  // nothing was written.
  LastStatus = result.status;
  if (result.outcome != TTakeOverResult::Written) return;
  // A failed parts list is reported but does not end the take-over: the position itself was
  // written and is still shown and stored.
  if (result.partsListCopied && result.partsListStatus != 0)
    Error(QStringLiteral("Die Stückliste der Leistung konnte nicht übernommen werden.\r\n\r\n"
                         "Status: ") +
          QString::number(result.partsListStatus));

  target->SetShortText(result.line1, result.line2);
  // The long text comes from one of two sources. A catalogue text has a rich and a plain table, an
  // outside service carries its text in its own table, so the first argument is null there. With
  // any other value of longText no text is loaded.
  if (result.longText == TTakeOverResult::CatalogueLongText)
    target->TransferText(CatalogueView("LTXTN_Erf", kTableLongTextRich, "LTX_Neu_Table"),
                         CatalogueView("LTXT_Erf", kTableLongText, "LTX_Table"), TWKPosBand::kLoad,
                         result.textKey, QString(), QString(), result.textKind);
  else if (result.longText == TTakeOverResult::OutsideServiceLongText)
    target->TransferText(nullptr, OpenOutsideServiceView(), TWKPosBand::kLoad, result.textKey,
                         QString(), QString(), result.textKind);
  target->SetShortMode(Button("TButtonShortLong")->isChecked());
  if (target->QuantityField()) target->QuantityField()->SetAsFloat(result.quantity);
  // The text loads read other tables only; the position buffer still holds the item.
  TVAccess& pos = POS_Erf();
  // The band first takes over the record, then writes its own state back into the same buffer, and
  // Update stores that buffer. Another read through POS_Erf between these steps would replace the
  // item.
  target->LoadFromRecord(pos, result.number);
  // Stored at once: the shared view's buffer would not keep the item until the band is left.
  target->WriteToRecord(pos);
  if (const int16_t status = pos.Update(); status != 0) {
    // The band stays marked as modified, since its contents are not in the table. The worker's
    // list and the totals are left as they were.
    target->MarkModified();
    Error(QStringLiteral("Die Position konnte nicht gespeichert werden.\r\n\r\nStatus: ") +
          QString::number(status));
    return;
  }
  // From here on the record is stored, so the worker may list it and the totals may be read again.
  worker_->AppendPositionRecord(uint32_t(target->Selbst));
  RestartPending = true;
  TotalChanged();
}

void TPageEditor::TakeOverIntoActivePosition(QChar kind, uint32_t recordPosition,
                                             bool numberFromService) {
  // With no active band, or with one that is not a position, such as a title, the cast gives null
  // and nothing is taken over.
  auto* band = dynamic_cast<TWKPosBand*>(GetActiveBand(false));
  if (!band) return;
  TTakeOverItem item;
  item.kind = kind;
  item.recordPosition = recordPosition;
  item.numberFromService = numberFromService;
  FillPositionFromItem(band, item);
}

void TPageEditor::PickFromSearch(QObject* search, const TTakeOverItem& item) {
  (void)search;
  ImportItem(nullptr, 0, TImportArticle{item, QString()});
}

// ---- A new position band for an item

TWKPosBand* TPageEditor::NewItemPositionBand() {
  QPointer<TWKCustomBand> p = GetActiveBand(false);
  // The first call looks for the band without the fallback, the second accepts what
  // GetActiveBand(true) finds. Both can give null, and then neither an insertion point is marked
  // nor an alternative title looked up.
  if (!p) p = GetActiveBand(true);
  // The old band is left before its Selbst is used below: a band that was new gets its number only
  // by being left. It can also vanish here, hence the QPointer.
  LeaveBand(p);
  bool alternative = false;
  if (p) {
    MarkInsertionPoint(p);
    // Just position and title bands are looked up in the title table; behind any other band the
    // new position counts as not alternative.
    if (dynamic_cast<TWKPosBand*>(p.data()) || dynamic_cast<TWKTitelBand*>(p.data()))
      alternative =
          InAlternativeTitle(*View("Ttl_Erf"), TrimmedField(FKT_Erf(), "ERSTEPOS").toUInt(),
                             uint32_t(p->Selbst), CurrentMessageService());
  }
  auto* band = new TWKPosBand(activePage_, &positionContr_, pageSizes_.get());
  band->TeilRecNr = TeilRecNr;
  band->move(0, activePage_->InsertTop + activePage_->InsertHeight);
  band->SetUnderAlternativeTitle(alternative);
  QCoreApplication::processEvents();
  // Bound with record number 0, the mark of a band not stored yet. The callbacks are set after
  // this and before the band is left, so they are in place when its record is linked.
  band->Bind(&POS_Erf(), 0, Button("TButtonShortLong")->isChecked(), View("KRE_Erf"),
             View("DTX_MPos"), View("POSTXTRTF"), View("PTX_ERF"), &FKT_Erf(), DocKey);
  band->OnPosGehoertZuAlternativTitel = [this](int ofs) { return ResetAlternativeTitleOf(ofs); };
  band->OnGPreisChanged = [this](QObject*) { TotalChanged(); };
  band->OnCheckGSumBand = [this](QObject*) { CheckGrandTotal(); };
  band->OnPreisBerechnung = [this](int ofs) { PriceRecalculated(ofs); };
  TakeInsertedBand(band, btPosition);
  band->ApplyScale();
  activePage_->Renumber();
  activePage_->LayoutBands();
  BandCount = activePage_->BandCount();
  // Leaving it links its new record behind the insertion point.
  QPointer<TWKPosBand> inserted = band;
  // Deactivate can delete the band, so the raw pointer is not used after this call, only the
  // guarded one.
  band->Deactivate(band);
  if (!inserted) return nullptr;
  if (inserted->Selbst == 0) {
    // The link failed (its message was shown): the empty band goes again.
    activePage_->RemoveBand(inserted);
    inserted->deleteLater();
    return nullptr;
  }
  FocusBand(inserted);
  return inserted;
}

void TPageEditor::ItemBandTaken(TWKPosBand* band, TPosImportCounters* caller) {
  // Only the first band of a run sets this: if records 51, 52 and 53 are taken in turn, it stays
  // 51. It has to be reset to 0 before the next run can record its own first.
  if (FirstInsertedRecord == 0) FirstInsertedRecord = uint32_t(band->Selbst);
  lastItemBand_ = band;
  band->Selected = true;
  // The counters are optional; a take-over outside an import passes null.
  if (caller) {
    ++caller->taken;
    caller->inserted = true;
  }
  RestartPending = true;
  QCoreApplication::processEvents();
}

}  // namespace editor
