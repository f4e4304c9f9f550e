/*
 * Shows a read-only sum over a stretch of the project chain and carries it in the band's own
 * record. Loading reads the range, computes the sum and puts it into the record's buffer; focus
 * and save compute it again. The chain view is shared and the computation moves it, so a stored
 * record is read again at Selbst before it is written. Selbst is 0 until the band has a record.
 */
#include "editor/forms/SubtotalBand.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>
#include <exception>

#include "VAccess.h"
#include "WKCtrls.h"
#include "editor/core/WKStreamController.h"
#include "editor/forms/BandLook.h"
#include "editor/forms/BandRecords.h"
#include "editor/forms/BandRegistry.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/ReportFonts.h"
#include "report/core/WKFormController.h"

namespace editor {

namespace {

const QString kRole = QStringLiteral("ZwSummary");
const QString kHint = QStringLiteral("|Rechte Mousetaste: Auswahl von - bis");

// Sets all three palette groups, because the number field is disabled and Qt then draws it with
// the Disabled group.
void SetTextColour(QWidget* field, const QColor& colour) {
  QPalette colours = field->palette();
  colours.setColor(QPalette::Disabled, QPalette::Text, colour);
  colours.setColor(QPalette::Active, QPalette::Text, colour);
  colours.setColor(QPalette::Inactive, QPalette::Text, colour);
  field->setPalette(colours);
}

}  // namespace

TWKZwischenSumBand::TWKZwischenSumBand(QWidget* page, print::TWKPageSizeController* pageSizes)
    : TWKCustomBand(page, pageSizes, nullptr) {
  Kind = u'Z';
  Renumbering = false;
  setObjectName(QStringLiteral("ZwSumBand"));
  move(0, 2000);

  // Keeps the keyboard while the band is active; its keys go to the band's key handling.
  focusEdit_ = new QLineEdit(this);
  focusEdit_->setObjectName(QStringLiteral("ZwSumFocus"));
  // Takes the focus without being seen, since the disabled number field cannot take it.
  focusEdit_->setGeometry(0, 0, 0, 0);
  SetHint(*focusEdit_, kHint);
  WatchKeys(focusEdit_);

  // Without page sizes number_ stays null, and the sum methods then return 0.
  if (!pageSizes) return;
  const print::TWKFormController& layout = pageSizes->Controller();
  if (const print::TQRBand* band = layout.Bands().subtotal) {
    SetBandColour(*this, band);
    SetUnitHeight(LayoutBandHeight(band));
  }
  TWKCopyRule rule{kRole, 100, 0, kMaxShapes, kMaxLabels};
  copies_ = CopyLayoutElements(*this, layout, rule);

  const print::ElementRecord* at = LayoutElement(layout, kRole, QStringLiteral("Zwischensumme"));
  if (!at) return;
  number_ = new TWKNumEdit(this);
  number_->setObjectName(QStringLiteral("Zwischensumme"));
  number_->SetDataType(pftDouble);
  if (!at->mask.isEmpty()) number_->SetPictureMask(at->mask);
  number_->SetRightJustify(true);
  number_->setEnabled(false);
  SetTextColour(number_, Qt::black);
  PlaceChild(number_, RoundedElementBounds(*at), BandFont(*at));
}

// The range and the supplement flag change only when the record is read with status 0; position 0
// leaves them as they are.
void TWKZwischenSumBand::LoadSubtotal(TVAccess* chain, int chainPosition, int endMarker,
                                      const QString& projectNo, TVAccess* project) {
  AssignRecord(chain, chainPosition, projectNo);
  project_ = project;
  if (chain && chainPosition != 0) {
    chain->SetPosition(uint32_t(chainPosition));
    Status = chain->GetDirect();
    if (Status == 0) {
      range_ = SubtotalRange::Read(*chain);
      supplement_ = chain->FieldText("NACHTRAG") == "True";
    }
  }
  if (chainStart_ == 0 && project_)
    chainStart_ = uint32_t(projects::fields::Whole(*project_, "ERSTEPOS"));
  // Only the first call sets the marker, so a reload keeps it. A negative value becomes 0, as the
  // unsigned cast would turn -1 into 4294967295.
  if (!endMarkerSet_) {
    endMarker_ = uint32_t(std::max(0, endMarker));
    endMarkerSet_ = true;
  }
  PutSumIntoRecord(ShowSubtotal());
}

double TWKZwischenSumBand::ComputeSubtotal() {
  if (!number_ || !Access) return 0;
  QString key = KommNr;
  // With a head record, key and chain start are fetched anew for each computation, so a changed
  // ERSTEPOS takes effect at once.
  if (project_) {
    key = projects::fields::Text(*project_, "KEY");
    chainStart_ = uint32_t(projects::fields::Whole(*project_, "ERSTEPOS"));
  }
  lastWalk_ =
      editor::ComputeSubtotal(*Access, key, chainStart_, range_, uint32_t(Selbst), endMarker_);
  return lastWalk_.sum;
}

double TWKZwischenSumBand::ShowSubtotal() {
  if (!number_) return 0;
  // The sum is shown in fuchsia while it is computed.
  SetTextColour(number_, Qt::magenta);
  double sum = 0;
  try {
    sum = ComputeSubtotal();
  } catch (const std::exception&) {
    sum = 0;
  }
  number_->SetAsFloat(sum);
  SetTextColour(number_, Qt::black);
  number_->update();
  return sum;
}

// Changes the buffer only; nothing is stored until an Update follows.
void TWKZwischenSumBand::PutSumIntoRecord(double sum) {
  if (!Access || Selbst == 0) return;
  Access->SetPosition(uint32_t(Selbst));
  if (Access->GetDirect() == 0) Access->SetFieldValue("GESAMT", sum);
}

void TWKZwischenSumBand::SetFocus() {
  SetHint(*this, kHint);
  focusEdit_->setFocus();
  if (number_) {
    const double sum = ComputeSubtotal();
    number_->SetAsFloat(sum);
    PutSumIntoRecord(sum);
  }
}

void TWKZwischenSumBand::mousePressEvent(QMouseEvent* event) {
  TWKCustomBand::mousePressEvent(event);
  SetFocus();
}

void TWKZwischenSumBand::FillRecord(TVAccess& access) {
  // Keeps fields of the record last read through the shared view out of the new one.
  access.Clear();
  access.SetFieldValue("KZ", std::string("P"));
  access.SetFieldValue("KENNUNG", std::string("Z"));
  access.SetFieldValue("ART", int64_t(0));
  access.SetFieldValue("TDATUM", int64_t(TodayDayNumber()));
  range_.Write(access);
}

void TWKZwischenSumBand::SaveBand() {
  TWKCustomBand::SaveBand();
  if (!Access) return;
  // Has to run before the record is read below: computed later, the sum could leave the view on
  // another record, and Update would write that one.
  const double sum = ShowSubtotal();
  if (Selbst == 0) {
    LinkNewRecord();
    return;
  }
  // The computation has moved the view.
  Access->SetPosition(uint32_t(Selbst));
  Status = Access->GetDirect();
  if (Status != 0) return;
  range_.Write(*Access);
  Access->SetFieldValue("GESAMT", sum);
  Status = Access->Update();
}

namespace {

TWKCustomBand* BuildSubtotalBand(const TWKBandContext& context, const TWKLayoutRecord& record) {
  auto* band = new TWKZwischenSumBand(context.page, context.pageSizes);
  band->KeyHandler = context.keyHandler;
  // VOR, the record the subtotal stands behind, becomes the end marker; it stays 0 for position 0
  // or a failed read.
  int before = 0;
  if (TVAccess* chain = context.POS_Erf; chain && record.chainPosition > 0) {
    chain->SetPosition(uint32_t(record.chainPosition));
    if (chain->GetDirect() == 0) before = int(projects::fields::Whole(*chain, "VOR"));
  }
  band->LoadSubtotal(context.POS_Erf, record.chainPosition, before, context.DocKey,
                     context.FKT_Erf);
  return band;
}

}  // namespace

void RegisterSubtotalBand() {
  BandRegistry().Register(btSubtotal, BuildSubtotalBand);
}

}  // namespace editor
