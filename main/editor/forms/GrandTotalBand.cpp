/*
 * Builds the closing band with the document's totals from the layout's summary section and keeps
 * its figures current. BuildFromLayout makes the controls once, Init attaches the record views and
 * reads the rates, and Refresh finds the net, computes totals_ and shows them. For a down-payment
 * invoice the net can be typed or taken from a percentage dialog; both ways end in StoreNet, which
 * stores it and computes the totals again. Controls may be missing, depending on the layout, so
 * they are looked up by element name and tested for null.
 */
#include "editor/forms/GrandTotalBand.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <optional>
#include <utility>

#include "ControllKeys.h"
#include "MessageService.h"
#include "OvcFields.h"
#include "VAccess.h"
#include "editor/core/WKStreamController.h"
#include "editor/forms/BandLook.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/EditorBandSet.h"
#include "editor/forms/HeadBands.h"
#include "projectdata/core/FieldReads.h"
#include "projects/core/DownPayment.h"
#include "report/core/ReportFonts.h"
#include "report/core/WKFormController.h"
#include "report/forms/WKBandShape.h"

namespace editor {

namespace {

const QString kRole = QStringLiteral("DocSummary");
const QString kAmountMask = QStringLiteral("##,###,###.##");
const QString kRateMask = QStringLiteral("##.##");
const QString kNetHint = QStringLiteral("|Bitte den Nettopreis eingeben");
const QString kPercentHint = QStringLiteral(
    "rechte Maustaste = berechnung Prozentwert!|rechte Maustaste = berechnung Prozentwert!");

// The named elements: the control each becomes and how far it moves right of the element.
struct Named {
  const char* name;
  double shift;
};
constexpr Named kNamed[] = {
    {"SumNettoPreis", 18},  {"SumMwStProz", 0},        {"SumMwSt", 15},     {"SumBruttoSum", 15},
    {"SumNettoPreis7", 15}, {"SumMwStProz7", 0},       {"SumMwSt7", 15},    {"SumBruttoSum7", 15},
    {"SumBruttoPreis", 15}, {"SumBruttoPreisEUR", 15}, {"NachlassProz", 0}, {"NachlassWert", 15},
    {"SumZwischen1", 15},
};

// The layout's elements are looked up without regard to case, as the controller does; the band
// reads them through the page-size controller's constant view of it.
const print::ElementRecord* FindElement(const print::TWKFormController& layout,
                                        const QString& name) {
  // Names in the layout carry the section as a prefix, for example DocSummary/SumMwSt. The name
  // list and the element list run in parallel, so the index found in one serves for the other. The
  // pointer returned belongs to the layout.
  const QString key = kRole + u'/' + name;
  const QStringList& names = layout.ElementNames();
  for (qsizetype i = 0; i < names.size(); ++i)
    if (names[i].compare(key, Qt::CaseInsensitive) == 0) return &layout.Elements()[size_t(i)];
  return nullptr;
}

QString Formatted(const QString& mask, double value) {
  return print::FormatNumberByMask(mask, value).trimmed();
}

}  // namespace

TWKGSumBand::TWKGSumBand(QWidget* page, print::TWKPageSizeController* pageSizes,
                         double conversionRate)
    : TWKCustomBand(page, pageSizes, nullptr) {
  Kind = u'G';
  // Set before Init, which takes the rate from here when it reads the others from the project.
  rates_.conversionRate = conversionRate;
  setObjectName(QStringLiteral("GSumBand"));

  // Keeps the keyboard while the band is active; its keys go to the band's key handling.
  focusEdit_ = new QLineEdit(this);
  focusEdit_->setObjectName(QStringLiteral("GSumFocus"));
  // A size of 0 x 0 keeps the edit out of sight while it can still take the focus, which a hidden
  // widget could not.
  focusEdit_->setGeometry(0, 0, 0, 0);
  WatchKeys(focusEdit_);

  BuildFromLayout();
  // A provisional place; the page's LayoutBands moves the band once it is in the list.
  move(0, kParkedTop);
}

TWKGSumBand::~TWKGSumBand() = default;

void TWKGSumBand::BuildFromLayout() {
  // Without page sizes the band has no controls but the focus edit: netEdit_ stays null and
  // Control finds nothing.
  if (!PageSizes()) return;
  const print::TWKFormController& layout = PageSizes()->Controller();
  const print::TQRBand* band = layout.Bands().docSummary;
  if (band) {
    SetUnitHeight(print::MillimetresToPoints(band->size.height));
    SetBandColour(*this, band);
    setAutoFillBackground(true);
  }

  // Elements are found by number, and gaps in the numbering do no harm. The order in which shapes_
  // is filled matters, since ShowDiscountLine picks shapes by their index. Shapes or labels beyond
  // the two maximum counts are left out.
  for (int i = 1; i <= 500; ++i) {
    if (print::TWKShape* shape = layout.FindShape(kRole, i);
        shape && int(shapes_.size()) < kMaxShapes) {
      auto* control = new print::TWKBandShape(this);
      control->setObjectName(shape->Name());
      control->SetShape(shape->Shape);
      control->SetBrush(QBrush(print::ReportColor(shape->brushColor)));
      control->SetPen(QPen(print::ReportColor(shape->penColor), shape->penWidth));
      // Shapes are held in millimetres and converted here; the label records below go in with
      // their Left and Top as they are.
      PlaceChild(control, QRectF(print::MillimetresToPoints(shape->size.left),
                                 print::MillimetresToPoints(shape->size.top),
                                 print::MillimetresToPoints(shape->size.width),
                                 print::MillimetresToPoints(shape->size.height)));
      // Clicks on a shape go through to the band beneath it.
      control->setAttribute(Qt::WA_TransparentForMouseEvents);
      shapes_.push_back(control);
    }
    if (const print::ElementRecord* label = layout.FindLabel(kRole, i);
        label && int(labels_.size()) < kMaxLabels) {
      auto* control = new QLabel(this);
      control->setObjectName(label->element->Name());
      if (auto* text = dynamic_cast<const print::TWKCustomLabel*>(label->element))
        control->setText(text->Caption);
      control->setFocusPolicy(Qt::NoFocus);
      // Kept for ShiftDown, which has to hand the font to PlaceChild again when it moves the
      // control.
      fonts_[control] = BandFont(label->font);
      // The caption is not cut: the label is as wide as its text needs at the band's font.
      const double width = std::max(
          label->Width, QFontMetricsF(fonts_[control]).horizontalAdvance(control->text()) + 2);
      PlaceChild(control, QRectF(label->Left, label->Top, width, label->Height), fonts_[control]);
      labels_.push_back(control);
    }
  }

  for (const Named& named : kNamed) {
    const QString name = QLatin1String(named.name);
    const print::ElementRecord* element = FindElement(layout, name);
    // Without the discount percentage in the layout the whole discount line is off:
    // ShowDiscountLine does nothing, and ComputeGrandTotals is told so.
    if (name == u"NachlassProz" && !element) hasDiscountLine_ = false;
    // The entry is kept with a null control, so SetText passes over an element the layout does not
    // have.
    if (!element) {
      values_.push_back({name, nullptr});
      continue;
    }
    QWidget* control = nullptr;
    QRectF units(element->Left + named.shift, element->Top, element->Width, element->Height);
    // Only this element becomes an edit, because a down-payment invoice lets the net be typed; the
    // others are labels.
    if (name == u"SumNettoPreis") {
      netEdit_ = new TOvcPictureField(this);
      netEdit_->SetDataType(pftDouble);
      netEdit_->SetPictureMask(element->mask.isEmpty() ? kAmountMask : element->mask);
      netEdit_->SetRightJustify(true);
      // Disabled until Init knows the kind of document. The black text colour set below keeps the
      // amount from being drawn grey in that state.
      netEdit_->setEnabled(false);
      QPalette colours = netEdit_->palette();
      colours.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
      netEdit_->setPalette(colours);
      SetHint(*netEdit_, kNetHint);
      netEdit_->OnExit = [this] { StoreNet(); };
      // The right button opens the percentage dialog in eventFilter, so no context menu may take
      // it.
      netEdit_->setContextMenuPolicy(Qt::PreventContextMenu);
      netEdit_->installEventFilter(this);
      WatchKeys(netEdit_);
      units.translate(0, 2);
      control = netEdit_;
    } else {
      auto* text = new QLabel(this);
      text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      text->setFocusPolicy(Qt::NoFocus);
      control = text;
    }
    control->setObjectName(name);
    fonts_[control] = BandFont(element->font);
    PlaceChild(control, units, fonts_[control]);
    values_.push_back({name, control});
  }

  const print::ElementRecord* discount = FindElement(layout, QStringLiteral("NachlassWert"));
  const print::ElementRecord* vat = FindElement(layout, QStringLiteral("SumMwSt"));
  // The distance by which the lines below close up when the discount line is hidden. With the
  // discount at 40 and the VAT at 70 it is 30.
  if (discount && vat) discountLineOffset_ = vat->Top - discount->Top;
}

// Gives null both for an unknown name and for an element the layout lacks.
QWidget* TWKGSumBand::Control(const QString& element) const {
  for (const Value& value : values_)
    if (value.element.compare(element, Qt::CaseInsensitive) == 0) return value.control;
  return nullptr;
}

// DocType has to be set before this call, as it decides whether the net can be typed, and
// TeilRecNr before Refresh. The views are borrowed and must outlive their use by the band.
void TWKGSumBand::Init(TVAccess* chain, TVAccess* text, TVAccess* project,
                       uint32_t firstChainPosition) {
  chain_ = chain;
  text_ = text;
  project_ = project;
  firstChainPosition_ = firstChainPosition;
  if (project_) {
    const double conversionRate = rates_.conversionRate;
    // The whole structure is replaced, so the conversion rate given to the constructor is passed
    // along.
    rates_ = ReadGrandTotalRates(*project_, conversionRate);
  }
  if (TWKBandPage* page = Page()) page->AddBand(this);
  // A credit note's typed net was never kept anywhere: only a down-payment invoice types its net.
  netEditable_ = DocType == projects::kDownPaymentInvoice;
  if (netEdit_) netEdit_->setEnabled(netEditable_);
  // Closes the gap at once when the project has no discount, before any totals are computed.
  if (rates_.discountPercent == 0) ShowDiscountLine(false);
}

void TWKGSumBand::SetText(const QString& element, double value, const QString& mask) {
  // The cast passes only labels: a null control and the net edit are skipped silently. The net is
  // written by ShowTotals itself.
  if (auto* label = qobject_cast<QLabel*>(Control(element))) label->setText(Formatted(mask, value));
}

// The net has three sources: a down-payment invoice's stored amount, the position chain while a
// run is under way, and otherwise the stream's sums. The results are then shown and written to the
// project as order values.
void TWKGSumBand::Refresh() {
  double net = 0;
  double reducedNet = 0;
  if (DocType == projects::kDownPaymentInvoice) {
    if (text_ && project_)
      net = StoredDownPaymentNet(*text_, projects::fields::Trimmed(*project_, "KEY"), TeilRecNr);
  } else if (stream_) {
    int level = project_ ? int(projects::fields::Whole(*project_, "AUFEBENE")) : 1;
    // The level picks one of three sums, so any other value counts as 1. Level 2 reads index 1 of
    // the chain sums.
    if (level < 1 || level > 3) level = 1;
    if (stream_->Running() && chain_ && project_) {
      // A run is laying the document out: the stream sums only what it has reached.
      const int64_t first = projects::fields::Whole(*project_, "ERSTEPOS");
      const TWKChainSums sums =
          ChainSums(*chain_, uint32_t(std::max<int64_t>(0, first)), TeilRecNr);
      net = sums.totals[size_t(level - 1)];
      reducedNet = sums.reducedTotals[size_t(level - 1)];
    } else {
      net = stream_->SumTotals(level);
      reducedNet = stream_->SumReducedTotals(level);
    }
  }
  totals_ = ComputeGrandTotals(net, reducedNet, rates_, hasDiscountLine_);

  ShowTotals(true);
  if (project_) WriteOrderValues(*project_, DocType, totals_);
}

// The sums of totals_ in the band's fields; those of the reduced rate only when they were summed.
void TWKGSumBand::ShowTotals(bool reducedRate) {
  if (netEdit_) netEdit_->SetAsFloat(totals_.net);
  // The line is unfolded or folded before its three fields are filled; without one in the layout
  // all of this is skipped.
  if (hasDiscountLine_) {
    ShowDiscountLine(totals_.discountShown);
    SetText(QStringLiteral("NachlassProz"), rates_.discountPercent, kRateMask);
    SetText(QStringLiteral("NachlassWert"), totals_.discount, kAmountMask);
    SetText(QStringLiteral("SumZwischen1"), totals_.netAfterDiscount, kAmountMask);
  }
  SetText(QStringLiteral("SumMwStProz"), rates_.vatRate, kRateMask);
  SetText(QStringLiteral("SumMwSt"), totals_.vat, kAmountMask);
  SetText(QStringLiteral("SumBruttoSum"), totals_.gross, kAmountMask);
  SetText(QStringLiteral("SumBruttoPreis"), totals_.totalGross, kAmountMask);
  SetText(QStringLiteral("SumBruttoPreisEUR"), totals_.totalGrossSecond, kAmountMask);
  // StoreNet passes false because a typed net has no reduced-rate part; those fields then keep
  // what they showed.
  if (reducedRate) {
    SetText(QStringLiteral("SumNettoPreis7"), totals_.reducedNet, kAmountMask);
    SetText(QStringLiteral("SumMwStProz7"), rates_.reducedVatRate, kRateMask);
    SetText(QStringLiteral("SumMwSt7"), totals_.reducedVat, kAmountMask);
    SetText(QStringLiteral("SumBruttoSum7"), totals_.reducedGross, kAmountMask);
  }
}

// Runs when the net edit is left and after the percentage dialog has delivered an amount.
void TWKGSumBand::StoreNet() {
  if (!netEdit_) return;
  // Nothing is stored for another kind: the edit shows the net of the sums again.
  if (!netEditable_ || !text_ || !project_) {
    netEdit_->SetAsFloat(totals_.net);
    return;
  }
  double net = totals_.net;
  const TWKNetStore stored = StoreDownPaymentNet(
      *text_, projects::fields::Trimmed(*project_, "KEY"), TeilRecNr, netEdit_->AsFloat());
  // Say 500 is typed over 300. Found and stored, 500 counts; found with an error status, the
  // message appears and 300 stays; not found, 300 stays without a message. ShowTotals below writes
  // the resulting net back into the edit in all three cases.
  if (stored.found && stored.status != 0)
    CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"),
                                 QStringLiteral("Speicherfehler"));
  // Only a stored net is shown: a failed update leaves the one the invoice still holds.
  else if (stored.found)
    net = netEdit_->AsFloat();
  // The same sums as after reopening, the discount included.
  totals_ = ComputeGrandTotals(net, 0, rates_, hasDiscountLine_);
  ShowTotals(false);
  QPalette colours = netEdit_->palette();
  colours.setColor(QPalette::Base, Qt::white);
  netEdit_->setPalette(colours);
}

// Moves by layout units from the bounds last placed, and a negative value moves up. A control
// whose bounds have no width or no height stays where it is. Shapes have no entry in fonts_ and
// are placed without a font.
void TWKGSumBand::ShiftDown(QWidget* control, double units) {
  if (!control) return;
  QRectF bounds = PlacedBounds(control);
  if (bounds.isEmpty()) return;
  bounds.translate(0, units);
  const auto font = fonts_.find(control);
  PlaceChild(control, bounds,
             font == fonts_.end() ? std::optional<QFont>() : std::optional<QFont>(font->second));
}

void TWKGSumBand::ShowDiscountLine(bool show) {
  // The moves below are relative, so a second call with the same state must do nothing: hiding
  // twice with an offset of 30 would lift the lines by 60.
  if (!hasDiscountLine_ || show == discountShown_) return;
  discountShown_ = show;
  const double offset = show ? discountLineOffset_ : -discountLineOffset_;
  for (QLabel* label : labels_) {
    // The label names steer this: a leading underscore marks a label that is shown and hidden with
    // the line, an underscore in second place one that moves. A name starting with two underscores
    // does both.
    const QString name = label->objectName();
    if (name.startsWith(u'_')) label->setVisible(show);
    if (name.size() > 1 && name[1] == u'_') ShiftDown(label, offset);
  }
  // The fourth shape belongs to the discount line and is shown or hidden with it; the first three
  // move, in the loop at the end. The order comes from the element numbers in the layout.
  if (shapes_.size() >= 4) shapes_[3]->setVisible(show);
  for (const char* name : {"NachlassProz", "NachlassWert", "SumZwischen1"})
    if (QWidget* control = Control(QLatin1String(name))) control->setVisible(show);
  for (const char* name : {"SumMwStProz", "SumMwSt", "SumBruttoPreis"})
    ShiftDown(Control(QLatin1String(name)), offset);
  for (size_t i = 0; i < shapes_.size() && i < 3; ++i) ShiftDown(shapes_[i], offset);
}

// The order value stored in the project wins; only when it is 0 is the position chain added up.
double TWKGSumBand::OrderValueForDialog() {
  const double stored = project_ ? projects::fields::Real(*project_, "AUFWNETTO") : 0;
  if (stored != 0 || !chain_) return stored;
  // The sum runs on a view of its own, opened on the same table, so that walking the chain does
  // not move the position of chain_. It is kept for later calls; after a failed open it is
  // dropped, the value is 0 and the next call tries again.
  if (!ownChain_) {
    ownChain_ = std::make_unique<TVAccess>("GSumChain");
    ownChain_->SetDdfPath(chain_->DdfPath());
    ownChain_->SetTableName(chain_->TableName());
    ownChain_->SetLocation(chain_->Location());
    if (ownChain_->Open() != 0) {
      ownChain_.reset();
      return 0;
    }
  }
  return OrderValue(*ownChain_, firstChainPosition_);
}

// Does nothing unless the net can be typed and the band set supplies the dialog. The field is
// passed in screen coordinates, so the dialog can be placed beside it.
void TWKGSumBand::ShowPercentDialog() {
  const TWKEditorBandSet* set = BandSet();
  if (!netEditable_ || !netEdit_ || !set || !set->Bands.DownPaymentPercent) return;
  const QRect field(netEdit_->mapToGlobal(QPoint(0, 0)), netEdit_->size());
  const QScreen* screen = netEdit_->screen();
  const QSize screenSize = screen ? screen->size() : QSize(1024, 768);
  set->Bands.DownPaymentPercent(this, OrderValueForDialog(), field, screenSize,
                                [this](double amount) {
                                  // The amount is put into the edit first, since StoreNet reads it
                                  // from there. The function captures the band and must not be
                                  // called after the band is gone.
                                  netEdit_->SetAsFloat(amount);
                                  StoreNet();
                                });
}

bool TWKGSumBand::eventFilter(QObject* watched, QEvent* event) {
  if (watched == netEdit_ && event->type() == QEvent::MouseButtonPress && netEditable_ &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    ShowPercentDialog();
    // The press ends here, so the edit itself does not react to the right button.
    return true;
  }
  return TWKCustomBand::eventFilter(watched, event);
}

// One of the two edits has to hold the focus for the band to get its keys. A disabled net edit
// cannot take it, so for other kinds of document the invisible focus edit does.
void TWKGSumBand::Activate(QObject* sender) {
  TWKCustomBand::Activate(sender);
  if (!netEdit_) {
    focusEdit_->setFocus();
    return;
  }
  if (DocType == projects::kDownPaymentInvoice) {
    SetHint(*netEdit_, kPercentHint);
    netEdit_->setFocus();
  } else {
    SetHint(*netEdit_, kNetHint);
    focusEdit_->setFocus();
  }
}

void TWKGSumBand::SetFocus() {
  TWKCustomBand::SetFocus();
  if (netEdit_ && netEditable_)
    netEdit_->setFocus();
  else
    focusEdit_->setFocus();
}

namespace {

// The order matters: Init reads DocType, and Refresh needs the views from Init and TeilRecNr. The
// record view of a running thread is preferred to the editor's own chain view. The layout record
// is not used.
TWKCustomBand* BuildGrandTotalBand(const TWKBandContext& context, const TWKLayoutRecord&) {
  auto* band = new TWKGSumBand(context.page, context.pageSizes, context.ConversionRate);
  band->KeyHandler = context.keyHandler;
  band->DocType = projects::EditorDocumentKind(context.DocKind);
  band->TeilRecNr = context.TeilRecNr;
  band->Init(context.ThreadPOS ? context.ThreadPOS : context.POS_Erf, context.POSTXT_Erf,
             context.FKT_Erf, uint32_t(context.ErstePos));
  band->Refresh();
  return band;
}

// Registers the builder during static initialisation, as soon as this object file is part of the
// program.
const TWKBandRegistration kRegistration(btGrandTotal, BuildGrandTotalBand);

}  // namespace

// When the code sits in a static library, the linker takes an object file in only if something
// refers to it. A call to this function is such a reference, and it registers the same builder
// explicitly.
void RegisterGrandTotalBand() {
  BandRegistry().Register(btGrandTotal, BuildGrandTotalBand);
}

}  // namespace editor
