/*
 * Loads a form layout and makes its bands and elements findable by role and name, and derives the
 * editor's page measures from it. LoadLayout reads the file for a document kind and hands the
 * container to UseLayout, which sorts the bands into roles and then indexes the elements under
 * keys such as "Text/Label1". The container owns the elements, while bands and records only point
 * into it, so they are valid until the next Clear, load or UseLayout. TWKPageSizeController reads
 * the bands once, so it is created after a layout is in place.
 */
#include "report/core/WKFormController.h"

#include <array>
#include <cmath>

#include "ControllSettings.h"
#include "MessageService.h"
#include "report/core/LayoutCodec.h"
#include "report/core/LayoutFile.h"

namespace print {

namespace {

// The position in this list is the document kind that LayoutFileOfKind takes, so the order must
// not change.
constexpr std::array<const char*, 9> kLayoutFiles = {
    "Projekt.FDC",        "Angebot.FDC",    "Auftrag.FDC",     "Rechnung.FDC",   "Teilrechnung.FDC",
    "Direktrechnung.FDC", "AbschlRech.FDC", "SchlussRech.FDC", "Gutschrift.FDC",
};

// Entry Pfad9 of the firm paths: the form directory.
constexpr size_t kFormDirectory = 8;
constexpr int kMaxMask = 20;

// Halves to the even integer.
double NearestEven(double value) {
  // In the default rounding mode 12.5 gives 12 and 13.5 gives 14, where std::round would give 13
  // and 14.
  return std::nearbyint(value);
}

int HeightOf(const TQRBand* band) {
  return band ? int(NearestEven(MillimetresToPoints(band->size.height))) : 0;
}

QString MaskOf(const QString& format) {
  // A `$` anywhere in the format drops its first three characters: "ab$0.00" gives "0.00". The
  // length limit applies to what remains.
  const QString mask = format.contains(u'$') ? format.mid(3) : format;
  return mask.left(kMaxMask);
}

}  // namespace

QString LayoutFileOfKind(int kind) {
  if (kind < 0 || kind >= int(kLayoutFiles.size())) return {};
  return QString::fromLatin1(kLayoutFiles[size_t(kind)]);
}

TWKFormController::TWKFormController(const TControllSettings& settings, MessageService& messages)
    : settings_(settings), messages_(messages), container_(std::make_unique<TWKLayoutForm>()) {}

TWKFormController::~TWKFormController() = default;

void TWKFormController::Clear() {
  // lastElement_ points into elements_, and the records and bands point into the container, so all
  // of them are dropped before the container is replaced. A fresh empty form follows, so
  // container_ is not left null.
  lastElement_ = nullptr;
  elements_.clear();
  names_.clear();
  bands_ = {};
  report_ = nullptr;
  container_ = std::make_unique<TWKLayoutForm>();
}

bool TWKFormController::LoadLayout(int kind) {
  Clear();
  const QString fileName = LayoutFileOfKind(kind);
  // The form directory as stored, so that a relative one lies below RootDir; the joined name is
  // kept whole, however long the host path.
  const QString path =
      ResolveLayoutPath(settings_.FirmSettings().FirmPaths[kFormDirectory] + fileName,
                        settings_.Environment().RootDir);
  // The file is read into a container of its own, so a partly read layout never becomes the
  // current one. The previous layout is already gone by then: a failed load leaves the controller
  // empty.
  auto container = std::make_unique<TWKLayoutForm>();
  if (!fileName.isEmpty() && ReadLayoutFile(path, *container) && UseLayout(std::move(container)))
    return true;
  Clear();
  messages_.Show(MessageKind::Error, QStringLiteral("Fehler"), kLayoutLoadError + fileName);
  return false;
}

bool TWKFormController::UseLayout(std::unique_ptr<TWKLayoutForm> container) {
  // Clearing comes before the check, so a container that is null or has no report also discards
  // the current layout.
  Clear();
  if (!container || !container->Report()) return false;
  container_ = std::move(container);
  report_ = container_->Report();
  PickBands();
  IndexElements();
  return true;
}

void TWKFormController::PickBands() {
  // The first matching branch decides for a band, and of several bands with the same role the last
  // one stays. The footer and column header go by band type, so the order matters: a page footer
  // with the hint "Text" counts as text, one with "DocSummary" as the footer. Roles without a band
  // stay null.
  for (TQRBand* band : report_->Bands()) {
    const QString& role = band->Hint;
    if (role == u"PageHeader")
      bands_.pageHeader = band;
    else if (role == u"2.PageHeader")
      bands_.secondPageHeader = band;
    else if (role == u"Text")
      bands_.text = band;
    else if (role == u"Los")
      bands_.lot = band;
    else if (role == u"Titel")
      bands_.title = band;
    else if (role == u"Position")
      bands_.position = band;
    else if (band->BandType == TQRBandType::rbPageFooter && role != u"PageUebFooter")
      bands_.pageFooter = band;
    else if (band->BandType == TQRBandType::rbColumnHeader)
      bands_.columnHeader = band;
    else if (role == u"DocSummary")
      bands_.docSummary = band;
    else if (role == u"DocSummary7")
      bands_.secondDocSummary = band;
    else if (role == u"ZwSummary")
      bands_.subtotal = band;
    else if (role == u"Picture")
      bands_.picture = band;
  }
}

void TWKFormController::IndexElements() {
  int labels = 0;
  int images = 0;
  int shapes = 0;
  int barcodes = 0;
  // Every element of the container, in component order; the numbers run across all bands.
  for (const auto& component : container_->Components()) {
    auto* element = dynamic_cast<TQRPrintable*>(component.get());
    if (!element) continue;
    ElementRecord record;
    QString key;
    if (auto* label = dynamic_cast<TWKCustomLabel*>(element)) {  // TWKLabel, TWKDBLabel
      record.VarName = label->VarName;
      // Points at the element's own font instead of a copy, so it is valid only as long as the
      // container.
      record.font = &label->look.Font;
      record.color = label->look.Color;
      record.mask = MaskOf(label->Format);
      // Only labels that are not TWKDBLabel advance the counter. Two of them in "Text" and one in
      // "Titel" give "Text/Label1", "Text/Label2" and "Titel/Label3".
      key = dynamic_cast<TWKDBLabel*>(element) ? u'/' + label->VarName
                                               : QStringLiteral("/Label%1").arg(++labels);
    } else if (auto* rich = dynamic_cast<TWKRichText*>(element)) {
      record.font = &rich->look.Font;
      record.color = rich->look.Color;
      key = u'/' + rich->VarName;
    } else if (dynamic_cast<TWKImage*>(element)) {
      key = QStringLiteral("/Image%1").arg(++images);
    } else if (dynamic_cast<TWKShape*>(element)) {
      key = QStringLiteral("/Shape%1").arg(++shapes);
    } else if (dynamic_cast<TWKBarcode*>(element)) {
      key = QStringLiteral("/Barcode%1").arg(++barcodes);
    } else {
      continue;
    }
    record.element = element;
    record.bandRole = element->Band()->Hint;
    record.Left = MillimetresToPoints(element->size.left);
    record.Top = MillimetresToPoints(element->size.top);
    record.Height = MillimetresToPoints(element->size.height);
    record.Width = MillimetresToPoints(element->size.width);
    // names_ and elements_ grow together, since Find uses the index of a name to pick its record.
    // Skipped components must add to neither.
    names_.append(record.bandRole + key);
    elements_.push_back(std::move(record));
  }
}

const ElementRecord* TWKFormController::Find(const QString& key) const {
  // Keys compare without regard to case, as the name list of the layouts' readers always has: the
  // editor asks for designations in another spelling than the designer writes ("TxtTextZeile").
  for (qsizetype i = 0; i < names_.size(); ++i)
    if (names_[i].compare(key, Qt::CaseInsensitive) == 0) return &elements_[size_t(i)];
  return nullptr;
}

const ElementRecord* TWKFormController::FindElement(const QString& bandRole, const QString& name) {
  // A miss stores null here, so lastElement_ does not keep the previous hit; the numbered lookups
  // below leave it alone.
  lastElement_ = Find(bandRole + u'/' + name);
  return lastElement_;
}

const ElementRecord* TWKFormController::FindLabel(const QString& bandRole, int n) const {
  // n is the number within the whole layout, not within the band: the first label of a band may
  // well be number 3.
  return Find(bandRole + QStringLiteral("/Label%1").arg(n));
}

TWKImage* TWKFormController::FindImage(const QString& bandRole, int n) const {
  const ElementRecord* record = Find(bandRole + QStringLiteral("/Image%1").arg(n));
  // A rich text or data label whose VarName is "Image1" has the same form of key, so the cast
  // turns an element of another type into null.
  return record ? dynamic_cast<TWKImage*>(record->element) : nullptr;
}

TWKShape* TWKFormController::FindShape(const QString& bandRole, int n) const {
  const ElementRecord* record = Find(bandRole + QStringLiteral("/Shape%1").arg(n));
  return record ? dynamic_cast<TWKShape*>(record->element) : nullptr;
}

TWKPageSizeController::TWKPageSizeController(const TWKFormController& controller)
    : controller_(controller) {
  const TWKEditorBands& bands = controller.Bands();
  // Heights are whole points, 0 for a missing band, and are not refreshed when the controller
  // loads another layout.
  heights_.pageHeader = HeightOf(bands.pageHeader);
  heights_.secondPageHeader = HeightOf(bands.secondPageHeader);
  heights_.columnHeader = HeightOf(bands.columnHeader);
  heights_.text = HeightOf(bands.text);
  heights_.lot = HeightOf(bands.lot);
  heights_.title = HeightOf(bands.title);
  heights_.position = HeightOf(bands.position);
  heights_.docSummary = HeightOf(bands.docSummary);
  heights_.subtotal = HeightOf(bands.subtotal);
  heights_.pageFooter = HeightOf(bands.pageFooter);
}

int TWKPageSizeController::BodyHeight() const {
  // The body at BaseZoom (830 less the footer, times BaseZoom / 250), then at the current zoom.
  const double atBase = NearestEven(double(830 - heights_.pageFooter) * BaseZoom / 250.0);
  return int(NearestEven(atBase * Zoom / BaseZoom));
}

double TWKPageSizeController::ZoomFactor() const {
  // The inverse of the scale in BodyHeight: a Zoom of twice BaseZoom gives 0.5. The cast keeps the
  // division from being done in integers.
  return double(BaseZoom) / Zoom;
}

}  // namespace print
