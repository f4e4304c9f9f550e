/*
 * Draws the white sheet and stacks the bands on the pages that lie on it. A page's constructor
 * makes its top and foot bands through the shared PageBandFactories(); AssignData then lends the
 * page its record views and loads the address or head band, and body bands arrive through AddBand
 * or InsertBand. LayoutBands asks the virtual TopHeight to place the top bands and gets back the
 * height at which the body starts. The band list holds plain pointers, and Track keeps it in step
 * when a band is destroyed or changes its height.
 */
#include "editor/forms/EditorPage.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <cmath>

#include <QLineEdit>
#include "VAccess.h"
#include "WKCtrls.h"
#include "editor/forms/AddressBand.h"
#include "editor/forms/HeadBands.h"

namespace editor {

namespace {

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
int RoundHalfUp(double value) {
  return int(std::floor(value + 0.5));
}

// A missing or hidden band counts as 0, so whatever follows moves up into its place.
int BandHeightOf(const QWidget* band) {
  return band && !band->isHidden() ? band->height() : 0;
}

}  // namespace

// ---- TWKWorkPage

TWKWorkPage::TWKWorkPage(QWidget* parent) : QWidget(parent) {
  // Letter: 215.9 mm x 279.4 mm at 0.01 x zoom.
  setGeometry(20, 0, RoundHalfUp(215.9 * 0.01 * zoom_), RoundHalfUp(279.4 * 0.01 * zoom_));
  // White paper inside the scroll box, whose dark role would reach the sheet and its pages.
  setBackgroundRole(QPalette::Window);
  setForegroundRole(QPalette::WindowText);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  setFont(QFont(QStringLiteral("Arial"), 10));
}

// The ratio is taken from BaseZoom, the scale of the last pass, and not from a fixed size;
// BaseZoom is therefore updated last. From 250 to 500 the ratio is 2: a page of 536 x 696 becomes
// 1072 x 1392, and a sheet of 540 x 699 becomes 1090 x 1398.
void TWKWorkPage::SetZoom(int value) {
  if (value < 2 || value > 2000) return;
  zoom_ = value;
  const double ratio = double(value) / BaseZoom;
  for (QObject* child : children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget) continue;
    // A page keeps its position on the sheet and is only resized; LayoutBands then stacks its
    // bands by the heights they have at that moment. Other children are scaled in position as
    // well.
    if (auto* page = dynamic_cast<TWKCustomPage*>(widget)) {
      page->resize(RoundHalfUp(page->width() * ratio), RoundHalfUp(page->height() * ratio));
      page->LayoutBands();
    } else {
      widget->setGeometry(RoundHalfUp(widget->x() * ratio), RoundHalfUp(widget->y() * ratio),
                          RoundHalfUp(widget->width() * ratio),
                          RoundHalfUp(widget->height() * ratio));
    }
  }
  resize(RoundHalfUp(ratio * (width() + 5)), RoundHalfUp(ratio * height()));
  BaseZoom = zoom_;
}

void TWKWorkPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  const int w = width(), h = height();
  // The outline stops 3 pixels short of the right and bottom edges; the two black strips fill the
  // last 2 pixels there and start 2 pixels in, which makes them look like a shadow.
  painter.drawPolyline(QPolygon({{0, 0}, {0, h - 3}, {w - 3, h - 3}, {w - 3, 0}, {0, 0}}));
  painter.fillRect(QRect(QPoint(w - 2, 2), QPoint(w, h)), Qt::black);
  painter.fillRect(QRect(QPoint(2, h - 2), QPoint(w, h)), Qt::black);
}

// ---- Band factories of the top and foot bands

namespace {

// The loaders and the saver cast to the editor's own band types and skip a band of another type
// without a word. A caller that replaces address or head must replace the matching load and save
// functions too.
TWKPageBandFactories EditorBands() {
  TWKPageBandFactories f;
  f.address = [](QWidget* page, int teilRecNr, print::TWKPageSizeController* sizes) {
    return new TWKAdressBand(page, sizes, teilRecNr);
  };
  f.foot = [](QWidget* page, int, print::TWKPageSizeController* sizes) {
    return new TWKFoodBand(page, sizes);
  };
  f.head = [](QWidget* page, int teilRecNr, print::TWKPageSizeController* sizes) {
    return new TWKHeadBand(page, teilRecNr, sizes);
  };
  f.columnHeader = [](QWidget* page, int, print::TWKPageSizeController* sizes) {
    return new TWKPosHeadBand(page, sizes);
  };
  f.loadAddress = [](TWKCustomBand* band, TVAccess& fkt) {
    if (auto* address = dynamic_cast<TWKAdressBand*>(band)) address->LoadFromProject(fkt);
  };
  f.loadHead = [](TWKCustomBand* band, TVAccess& fkt, int) {
    if (auto* head = dynamic_cast<TWKHeadBand*>(band)) head->LoadFields(fkt);
  };
  f.saveAddress = [](TWKCustomBand* band, TVAccess& fkt) {
    if (auto* address = dynamic_cast<TWKAdressBand*>(band)) address->SaveToProject(fkt);
  };
  return f;
}

}  // namespace

// Built on the first call and shared from then on. Pages look the functions up at each use, so a
// changed load or save function also reaches existing pages, while a changed Create affects only
// pages built later.
TWKPageBandFactories& PageBandFactories() {
  static TWKPageBandFactories factories = EditorBands();
  return factories;
}

// ---- TWKCustomPage

TWKCustomPage::TWKCustomPage(QWidget* workPage, int teilRecNr,
                             print::TWKPageSizeController* pageSizes)
    : QWidget(workPage), TeilRecNr(teilRecNr), pageSizes_(pageSizes) {
  // A child hidden explicitly does not appear when its parent is shown; the page stays hidden
  // until it is shown itself.
  hide();
  setGeometry(1, 1, 536, 696);
  setBackgroundRole(QPalette::Window);
  setForegroundRole(QPalette::WindowText);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
}

TWKCustomPage::~TWKCustomPage() {
  // The bands are children and go after this part of the page: they must not reach the list.
  for (TWKCustomBand* band : std::as_const(Bands))
    QObject::disconnect(band, nullptr, this, nullptr);
  Bands.clear();
}

// The three pointers are borrowed and must stay valid while the page uses them. The function is
// not virtual: called through a TWKCustomPage pointer it skips the loading that the derived pages
// add.
void TWKCustomPage::AssignData(TVAccess* fkt, TWKStreamController* stream, TVAccess* pos) {
  FKTAccess = fkt;
  Stream = stream;
  PosAccess = pos;
}

// AddBand and InsertBand leave the numbers alone, as does the destruction of a band; only
// RemoveBand calls this itself. With three bands and the second removed, the others carry 1 and 2.
void TWKCustomPage::Renumber() {
  for (int i = 0; i < Bands.size(); ++i) Bands[i]->BandNo = i + 1;
  // Tab order follows the list.
  for (int i = 1; i < Bands.size(); ++i) setTabOrder(Bands[i - 1], Bands[i]);
}

// The height comes first, unlike in QWidget::resize.
void TWKCustomPage::SetPageSize(int height, int width) {
  resize(width - 3, height - 3);
}

void TWKCustomPage::LayoutBands() {
  // TopHeight also places the top bands, so it has to run before the body is stacked. With a
  // result of 120 and body bands of 30, 50 (hidden) and 20, the visible ones land at 120 and 150.
  int y = TopHeight();
  for (TWKCustomBand* band : std::as_const(Bands)) {
    if (band->isHidden()) continue;
    // The band gets its own height back; this call alone therefore never looks like a change of
    // height to eventFilter and queues no further pass.
    band->setGeometry(0, y, width(), band->height());
    y += band->height();
  }
  if (FoodBand)
    FoodBand->setGeometry(0, height() - FoodBand->height(), width(), FoodBand->height());
}

void TWKCustomPage::Track(TWKCustomBand* band) {
  // When destroyed is emitted the band's derived parts are already gone: the pointer may be
  // compared but not used.
  QObject::connect(band, &QObject::destroyed, this,
                   [this, band] { Bands.removeAll(static_cast<TWKCustomBand*>(band)); });
  band->installEventFilter(this);
}

bool TWKCustomPage::eventFilter(QObject* watched, QEvent* event) {
  // Several bands may change height in one turn of the event loop; the flag lets the first queue
  // the pass and the others ride on it.
  if (event->type() == QEvent::Resize && !relayoutPending_) {
    const auto* resize = static_cast<QResizeEvent*>(event);
    auto* band = qobject_cast<QWidget*>(watched);
    // A change of width alone is ignored. The cast pointer is only compared with the list, which
    // also drops events of a band that RemoveBand took out but that still has this filter.
    if (band && resize->size().height() != resize->oldSize().height() &&
        Bands.contains(static_cast<TWKCustomBand*>(band))) {
      // Once, after the heights of this turn have settled.
      relayoutPending_ = true;
      // With the page as context object, Qt drops the call if the page is destroyed first.
      QTimer::singleShot(0, this, [this] {
        relayoutPending_ = false;
        LayoutBands();
      });
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TWKCustomPage::AddBand(TWKCustomBand* band) {
  // A band that put itself into the list already stays where it is.
  if (Bands.contains(band)) return;
  Bands.append(band);
  Track(band);
}

void TWKCustomPage::InsertBand(int index, TWKCustomBand* band) {
  // A band already in the list is moved. Its connections to the page are cut because Track
  // connects again. The index counts after the removal: with A, B, C, inserting A at 1 gives B, A,
  // C, and at 3, bounded to 2, gives B, C, A.
  if (Bands.contains(band)) {
    Bands.removeAll(band);
    QObject::disconnect(band, nullptr, this, nullptr);
  }
  Bands.insert(qBound(0, index, int(Bands.size())), band);
  Track(band);
}

// The band is neither deleted nor hidden, and the remaining bands keep their places until the next
// LayoutBands.
void TWKCustomPage::RemoveBand(TWKCustomBand* band) {
  if (!Bands.contains(band)) return;
  Bands.removeAll(band);
  Renumber();
}

// Checks the stored position by reading that record, so a chain start that cannot be read counts
// as none. On the way PosAccess is moved to the record. Text that is no number gives 0.
int TWKCustomPage::GetErstePos() {
  if (!FKTAccess || !PosAccess) return 0;
  const int n = QString::fromStdString(FKTAccess->FieldText("ERSTEPOS")).trimmed().toInt();
  if (n <= 0) return 0;
  PosAccess->SetPosition(uint32_t(n));
  return PosAccess->GetDirect() == 0 ? n : 0;
}

// Sets the field in the head record's view and the page's own copy; no store of the record follows
// here.
void TWKCustomPage::SetErstePos(int position) {
  if (FKTAccess) FKTAccess->SetFieldValue("ERSTEPOS", int64_t(position));
  ErstePos = position;
}

void TWKCustomPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Colour);
}

// ---- TWKFirstPage

TWKFirstPage::TWKFirstPage(QWidget* workPage, int teilRecNr,
                           print::TWKPageSizeController* pageSizes)
    : TWKCustomPage(workPage, teilRecNr, pageSizes) {
  PageNo = 1;
  // A factory may be empty or return null, so the band pointers are tested wherever they are used.
  const TWKPageBandFactories& factories = PageBandFactories();
  if (factories.address) AdressBand = factories.address(this, teilRecNr, pageSizes);
  if (AdressBand) AdressBand->BandNo = 0;
  if (factories.foot) FoodBand = factories.foot(this, teilRecNr, pageSizes);
}

TWKFirstPage::~TWKFirstPage() = default;

void TWKFirstPage::AssignData(TVAccess* fkt, TWKStreamController* stream, TVAccess* pos) {
  TWKCustomPage::AssignData(fkt, stream, pos);
  const TWKPageBandFactories& factories = PageBandFactories();
  if (AdressBand && fkt && factories.loadAddress) factories.loadAddress(AdressBand, *fkt);
}

void TWKFirstPage::FocusAddress() {
  if (AdressBand) AdressBand->SetFocus();
}

void TWKFirstPage::SaveAdress() {
  try {
    const TWKPageBandFactories& factories = PageBandFactories();
    if (AdressBand && FKTAccess && factories.saveAddress)
      factories.saveAddress(AdressBand, *FKTAccess);
  } catch (const std::exception&) {
    // A failed address store leaves the record buffer as it was; the head record store reports.
  }
}

QLineEdit* TWKFirstPage::InvoiceNumberEdit() const {
  if (!AdressBand) return nullptr;
  // A band of another type, set through the factories, is searched for a child edit with the
  // object name RechnungsNr.
  if (auto* address = dynamic_cast<TWKAdressBand*>(AdressBand)) return address->RechnungsNr();
  return AdressBand->findChild<QLineEdit*>(QStringLiteral("RechnungsNr"));
}

// Despite being const it sets the address band's geometry, stretching it to the page width at its
// present height.
int TWKFirstPage::TopHeight() const {
  if (AdressBand) AdressBand->setGeometry(0, 0, width(), AdressBand->height());
  return BandHeightOf(AdressBand);
}

// ---- TWKNextPage

TWKNextPage::TWKNextPage(QWidget* workPage, int teilRecNr, print::TWKPageSizeController* pageSizes)
    : TWKCustomPage(workPage, teilRecNr, pageSizes) {
  const TWKPageBandFactories& factories = PageBandFactories();
  if (factories.head) HeadBand = factories.head(this, teilRecNr, pageSizes);
  if (factories.columnHeader) PosHeadBand = factories.columnHeader(this, teilRecNr, pageSizes);
  if (factories.foot) FoodBand = factories.foot(this, teilRecNr, pageSizes);
  for (TWKCustomBand* band : {HeadBand, PosHeadBand})
    if (band) band->BandNo = 0;
}

TWKNextPage::~TWKNextPage() = default;

void TWKNextPage::AssignData(TVAccess* fkt, TWKStreamController* stream, TVAccess* pos,
                             int pageNo) {
  TWKCustomPage::AssignData(fkt, stream, pos);
  PageNo = pageNo;
  const TWKPageBandFactories& factories = PageBandFactories();
  if (HeadBand && fkt && factories.loadHead) factories.loadHead(HeadBand, *fkt, pageNo);
}

int TWKNextPage::TopHeight() const {
  // The column heads lie directly below the head band, whatever its height.
  const int head = BandHeightOf(HeadBand);
  if (HeadBand) HeadBand->setGeometry(0, 0, width(), head);
  if (PosHeadBand) PosHeadBand->setGeometry(0, head, width(), PosHeadBand->height());
  return head + BandHeightOf(PosHeadBand);
}

}  // namespace editor
