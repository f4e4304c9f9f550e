/*
 * Builds the foot band, the head band of later pages and the column heads by copying bands of the
 * print layout. Each constructor sets the band's colour and height, then hands a TWKCopyRule to
 * CopyLayoutElements, which creates the child widgets and places them. The head band adds data
 * texts of its own, which show their layout captions until LoadFields puts in the values of a
 * record. Without a page size controller a band stays bare.
 */
#include "editor/forms/HeadBands.h"

#include <QPixmap>

#include "VAccess.h"
#include "editor/core/WKStreamController.h"
#include "editor/forms/BandRegistry.h"
#include "report/core/ReportFonts.h"
#include "report/core/WKFormController.h"
#include "report/forms/WKBandShape.h"
#include "report/forms/WKDBStaticText.h"

namespace editor {

namespace {

// Layout sizes are in millimetres and bands are placed in points, so 25.4 becomes 72. Pictures and
// shapes keep the fraction; labels take RoundedBounds instead.
QRectF UnitBounds(const print::TQRSize& size) {
  return {print::MillimetresToPoints(size.left), print::MillimetresToPoints(size.top),
          print::MillimetresToPoints(size.width), print::MillimetresToPoints(size.height)};
}

// Each value is rounded by itself, so the right edge can move: left 10.4 and width 20.4 give 10
// and 20, an edge at 30 where the exact one is 30.8.
QRectF RoundedBounds(const print::ElementRecord& e) {
  return {double(qRound(e.Left)), double(qRound(e.Top)), double(qRound(e.Width)),
          double(qRound(e.Height))};
}

// Colour and height may come from two different layout bands, as the column heads need. A missing
// colour band leaves the palette alone, while a missing height band gives height 0.
void SetBandLook(TWKCustomBand& band, const print::TQRBand* colourOf,
                 const print::TQRBand* heightOf) {
  if (colourOf) {
    QPalette colours = band.palette();
    colours.setColor(QPalette::Window, print::ReportColor(colourOf->color));
    band.setPalette(colours);
  }
  band.SetUnitHeight(heightOf ? qRound(print::MillimetresToPoints(heightOf->size.height)) : 0);
}

QString Caption(const print::ElementRecord& e) {
  auto* label = dynamic_cast<const print::TWKCustomLabel*>(e.element);
  return label ? label->Caption : QString();
}

bool IsNamed(const print::ElementRecord& e, const QString& name) {
  return e.VarName.compare(name, Qt::CaseInsensitive) == 0 ||
         (e.element && e.element->Name().compare(name, Qt::CaseInsensitive) == 0);
}

void SetTextColour(QWidget& widget, const print::ElementRecord& e) {
  if (!e.font) return;
  QPalette colours = widget.palette();
  colours.setColor(QPalette::WindowText, print::ReportColor(e.font->color));
  widget.setPalette(colours);
}

// Building the band also puts it into its page's list. The layout record is not used, because the
// band takes everything from the controller's layout.
const TWKBandRegistration kColumnHeader{
    btColumnHeader, [](const TWKBandContext& context, const TWKLayoutRecord&) -> TWKCustomBand* {
      auto* band = new TWKPosHeadBand(context.page, context.pageSizes);
      band->KeyHandler = context.keyHandler;
      band->AddToPage();
      return band;
    }};

}  // namespace

const print::ElementRecord* LayoutElement(const print::TWKFormController& layout,
                                          const QString& role, const QString& name) {
  // ElementNames and Elements run in parallel, so the index of a name finds its element; the first
  // match wins. The result points into the layout's list and must not outlive it.
  const QString key = role + u'/' + name;
  const QStringList& names = layout.ElementNames();
  for (qsizetype i = 0; i < names.size(); ++i)
    if (names[i].compare(key, Qt::CaseInsensitive) == 0) return &layout.Elements()[size_t(i)];
  return nullptr;
}

QFont BandFont(const print::ElementRecord& element) {
  return BandFont(element.font);
}

QFont BandFont(const print::TWKFont* font) {
  // Works on a copy, so the increase never reaches the layout's own font. A null font falls back
  // to a default TWKFont.
  print::TWKFont look = font ? *font : print::TWKFont{};
  look.height += 2;
  return print::ReportFont(look);
}

TWKLayoutCopies CopyLayoutElements(TWKCustomBand& band, const print::TWKFormController& layout,
                                   const TWKCopyRule& rule) {
  TWKLayoutCopies copies;
  // One number can yield a picture, a shape and a label. A kind that has reached its maximum is
  // skipped while the others go on, so the loop always runs to lastElement. Qt stacks a later
  // child above an earlier one, so the number order also decides what covers what.
  for (int n = 1; n <= rule.lastElement; ++n) {
    if (print::TWKImage* image = layout.FindImage(rule.role, n);
        image && int(copies.pictures.size()) < rule.maxPictures) {
      auto* picture = new QLabel(&band);
      QPixmap pixmap;
      pixmap.loadFromData(image->Picture.data);
      picture->setPixmap(pixmap);
      picture->setScaledContents(true);
      band.PlaceChild(picture, UnitBounds(image->size));
      copies.pictures.push_back(picture);
    }
    if (print::TWKShape* shape = layout.FindShape(rule.role, n);
        shape && int(copies.shapes.size()) < rule.maxShapes) {
      auto* copy = new print::TWKBandShape(&band);
      copy->SetShape(shape->Shape);
      copy->SetBrush(QBrush(print::ReportColor(shape->brushColor)));
      if (rule.withPen) copy->SetPen(QPen(print::ReportColor(shape->penColor), shape->penWidth));
      band.PlaceChild(copy, UnitBounds(shape->size));
      copies.shapes.push_back(copy);
    }
    const print::ElementRecord* label = layout.FindLabel(rule.role, n);
    if (label && (!rule.takeLabel || rule.takeLabel(*label)) &&
        int(copies.labels.size()) < rule.maxLabels) {
      auto* text = new QLabel(rule.caption ? rule.caption(*label) : Caption(*label), &band);
      SetTextColour(*text, *label);
      band.PlaceChild(text, RoundedBounds(*label), BandFont(*label));
      text->setFocusPolicy(Qt::NoFocus);
      copies.labels.push_back(text);
    }
  }
  return copies;
}

TWKFoodBand::TWKFoodBand(QWidget* parent, print::TWKPageSizeController* pageSizes)
    : TWKCustomBand(parent, pageSizes, nullptr) {
  Align = TWKBandAlign::Bottom;
  if (!pageSizes) return;
  const print::TWKFormController& layout = pageSizes->Controller();
  const print::TQRBand* footer = layout.Bands().pageFooter;
  SetBandLook(*this, footer, footer);
  if (!footer) return;
  // Tries the numbers 1 to 100 and takes at most 5 pictures, 20 shapes and 20 labels.
  TWKCopyRule rule{QStringLiteral("PageFooter"), 100, 5, 20, 20};
  rule.takeLabel = [](const print::ElementRecord& e) { return e.VarName != u"UebText"; };
  copies_ = CopyLayoutElements(*this, layout, rule);
}

TWKHeadBand::TWKHeadBand(QWidget* parent, int teilRecNr, print::TWKPageSizeController* pageSizes)
    : TWKCustomBand(parent, pageSizes, nullptr) {
  move(0, 2000);
  if (!pageSizes) return;
  const print::TWKFormController& layout = pageSizes->Controller();
  const print::TQRBand* head = layout.Bands().secondPageHeader;
  SetBandLook(*this, head, head);
  const QString role = QStringLiteral("2.PageHeader");
  TWKCopyRule rule{role, 50};
  rule.withPen = false;
  rule.takeLabel = [](const print::ElementRecord& e) { return e.VarName != u"UebText"; };
  rule.caption = [teilRecNr](const print::ElementRecord& e) {
    // Shows the number given to the constructor in place of the layout caption; every other label
    // keeps its own.
    return IsNamed(e, QStringLiteral("AdrTeilrechnung")) ? QString::number(teilRecNr) : Caption(e);
  };
  copies_ = CopyLayoutElements(*this, layout, rule);
  for (const char* name : {"AdrProjektNr", "AdrName1", "AdrName2", "AdrName3", "AdrName4",
                           "AdrStrasse", "AdrOrt", "AdrDatum"}) {
    const print::ElementRecord* e = LayoutElement(layout, role, QString::fromLatin1(name));
    // A layout may lack any of these elements; dataTexts_ is then shorter.
    if (!e) continue;
    auto* text = new print::WKDBStaticText(this);
    text->setText(Caption(*e));
    // Only a data label names a field. LoadFields empties a text whose DBFieldName is empty, so
    // its layout caption disappears there.
    if (auto* data = dynamic_cast<const print::TWKDBLabel*>(e->element))
      text->DBFieldName = data->VAFieldName;
    SetTextColour(*text, *e);
    PlaceChild(text, RoundedBounds(*e), BandFont(*e));
    dataTexts_.push_back(text);
  }
}

void TWKHeadBand::LoadFields(const TVAccess& fkt) {
  for (print::WKDBStaticText* text : dataTexts_) {
    if (text->DBFieldName.isEmpty()) {
      text->clear();
      continue;
    }
    text->setText(QString::fromStdString(fkt.FieldText(text->DBFieldName.toStdString())));
  }
}

TWKPosHeadBand::TWKPosHeadBand(QWidget* parent, print::TWKPageSizeController* pageSizes)
    : TWKCustomBand(parent, pageSizes, nullptr) {
  move(0, 2000);
  if (!pageSizes) return;
  const print::TWKFormController& layout = pageSizes->Controller();
  // The colour comes from the page header, the height from the column header.
  SetBandLook(*this, layout.Bands().pageHeader, layout.Bands().columnHeader);
  copies_ = CopyLayoutElements(*this, layout, TWKCopyRule{QStringLiteral("PosHeader"), 200});
}

void TWKPosHeadBand::AddToPage() {
  if (TWKBandPage* page = Page()) page->AddBand(this);
}

}  // namespace editor
