/*
 * Shows a barcode element's settings in a dialog and writes them back when the user takes them.
 * The constructor builds the widgets, copies the element's values into them and connects the
 * signals last; FillFields lists the fields of the chosen source table. The font is edited in the
 * copy textFont_, and the element keeps its values until Take stores everything and accepts. Rows
 * of the combo boxes stand for tables and enumeration values, so the lists must keep their order.
 */
#include "report/forms/QRBarcodeDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

#include "report/core/ReportFonts.h"

namespace print {

namespace {

const QString kDefaultSource = QStringLiteral("Material");
const QString kDefaultField = QStringLiteral("M_Konto");

struct TSourceRow {
  const char16_t* name;
  int table;
};
// The source box is filled in this order and FillFields indexes the array with the box's row: row
// 1, "Projekt", reads table 17.
constexpr TSourceRow kSources[] = {{u"Material", 6}, {u"Projekt", 17}, {u"Position", 20}};

const QStringList& TextShows() {
  static const QStringList texts = {"Kein Text", "Nur Code", "Nur Typ", "Beides"};
  return texts;
}
// In the order of the text positions; "Open Mitte" is the list's own spelling.
const QStringList& TextPositions() {
  static const QStringList texts = {"Oben links",  "Oben rechts",  "Open Mitte",
                                    "Unten links", "Unten rechts", "Unten Mitte"};
  return texts;
}

// A stored font from the font dialog's choice, the colour kept.
TWKFont StoredFont(const QFont& font, int32_t color) {
  TWKFont stored;
  stored.name = font.family();
  // Points become pixels at 96 per inch, stored negative: 12 pt gives -16, and 10 pt, 13.33 before
  // rounding, gives -13.
  stored.height = -int(std::lround(font.pointSizeF() * 96.0 / 72.0));
  stored.style =
      uint8_t((font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
              (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0));
  stored.color = color;
  return stored;
}

}  // namespace

TQRBarcodeDialog::TQRBarcodeDialog(TWKBarcode& element, TForm_Controll* controll, QWidget* parent)
    : QDialog(parent), element_(element), tables_(controll), textFont_(element.TextFont) {
  setObjectName(QStringLiteral("QRBarcodeDialog"));
  setWindowTitle(QStringLiteral("Strichcode-Einstellungen"));
  for (const TSourceRow& row : kSources) tables_.Table(row.table);

  // Both names must be set to count as an old value; with a source but no field the label says
  // "(nicht gesetzt!)", while the source box still looks for the stored source.
  const bool set = !element.BaseName.isEmpty() && !element.VarName.isEmpty();
  oldValue_ = new QLabel(set ? element.BaseName + QStringLiteral(" / ") + element.VarName
                             : QStringLiteral("(nicht gesetzt!)"),
                         this);
  oldValue_->setObjectName(QStringLiteral("OldValueLabel"));
  sources_ = new QComboBox(this);
  sources_->setObjectName(QStringLiteral("DataSourceBox"));
  for (const TSourceRow& row : kSources) sources_->addItem(QString::fromUtf16(row.name));
  fields_ = new QComboBox(this);
  fields_->setObjectName(QStringLiteral("FieldBox"));
  fields_->setMaxVisibleItems(20);
  types_ = new QComboBox(this);
  types_->setObjectName(QStringLiteral("TypeBox"));
  // Rows follow the enumeration's identifiers, and Take casts a row back to TBarcodeType; that
  // holds as long as the values run from 0 without gaps.
  for (std::string_view name : EnumIdentifiers(TBarcodeType{}))
    types_->addItem(QString::fromLatin1(name.data(), qsizetype(name.size())));
  types_->setMaxVisibleItems(23);
  texts_ = new QComboBox(this);
  texts_->setObjectName(QStringLiteral("TextBox"));
  texts_->addItems(TextShows());
  positions_ = new QComboBox(this);
  positions_->setObjectName(QStringLiteral("PositionBox"));
  positions_->addItems(TextPositions());
  angle_ = new QSpinBox(this);
  angle_->setObjectName(QStringLiteral("AngleBox"));
  angle_->setRange(0, 359);
  width_ = new QDoubleSpinBox(this);
  width_->setObjectName(QStringLiteral("WidthBox"));
  // A new QDoubleSpinBox ends at 99.99, so the range is widened before the element's width is set.
  // It keeps two decimals by default: 3.14159 is shown, and later stored, as 3.14.
  width_->setRange(0, 1000);
  height_ = new QDoubleSpinBox(this);
  height_->setObjectName(QStringLiteral("HeightBox"));
  height_->setRange(0, 1000);
  checksum_ = new QCheckBox(QStringLiteral("Mit Checksumme"), this);
  checksum_->setObjectName(QStringLiteral("ChecksumBox"));
  auto* fontButton = new QPushButton(QStringLiteral("Schriftart..."), this);
  fontButton->setObjectName(QStringLiteral("FontButton"));
  const TDialogButtons buttons = DialogButtons(this);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Alter Wert"), this), 0, 0);
  grid->addWidget(oldValue_, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Datenmenge"), this), 1, 0);
  grid->addWidget(sources_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Feld"), this), 1, 2);
  grid->addWidget(fields_, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Typ"), this), 2, 0);
  grid->addWidget(types_, 2, 1);
  grid->addWidget(checksum_, 2, 2, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Text"), this), 3, 0);
  grid->addWidget(texts_, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("Position"), this), 3, 2);
  grid->addWidget(positions_, 3, 3);
  grid->addWidget(new QLabel(QStringLiteral("Winkel"), this), 4, 0);
  grid->addWidget(angle_, 4, 1);
  grid->addWidget(fontButton, 4, 3);
  grid->addWidget(new QLabel(QStringLiteral("Breite"), this), 5, 0);
  grid->addWidget(width_, 5, 1);
  grid->addWidget(new QLabel(QStringLiteral("Höhe"), this), 5, 2);
  grid->addWidget(height_, 5, 3);
  grid->addLayout(buttons.Row(), 6, 0, 1, 4);

  // Show the element: a barcode never set proposes the article number of the material.
  const QString source = element.BaseName.isEmpty() ? kDefaultSource : element.BaseName;
  const QString field = element.VarName.isEmpty() ? kDefaultField : element.VarName;
  // Rounds to whole degrees and brings the angle into the spin box's 0 to 359: -90 stays -90 after
  // the first remainder, then becomes 270; 725 becomes 5.
  angle_->setValue((int(std::lround(element.Angle)) % 360 + 360) % 360);
  width_->setValue(element.BarWidth);
  height_->setValue(element.BarHeight);
  checksum_->setChecked(element.Checksum);
  // Stored values outside the lists show their first entries.
  texts_->setCurrentIndex(int(element.ShowText));
  positions_->setCurrentIndex(int(element.TextPosition));
  types_->setCurrentIndex(int(element.BarcodeType));
  const int sourceIndex = sources_->findText(source);
  sources_->setCurrentIndex(sourceIndex < 0 ? 0 : sourceIndex);
  // Called by hand, since the source box's signal is not connected yet; the field list must be
  // there before the stored field is looked up in it.
  FillFields();
  // MatchFixedString ignores case, unlike the source lookup above. A field the table lacks falls
  // back to the first row, or to -1 in an empty list.
  const int fieldIndex = fields_->findText(field, Qt::MatchFixedString);
  fields_->setCurrentIndex(fieldIndex < 0 ? (fields_->count() > 0 ? 0 : -1) : fieldIndex);

  connect(sources_, &QComboBox::currentIndexChanged, this, [this] { FillFields(); });
  connect(fontButton, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, ReportFont(textFont_), this);
    // A cancelled font dialog leaves textFont_ as it was. The colour is passed along because a
    // QFont carries none.
    if (ok) textFont_ = StoredFont(font, textFont_.color);
  });
  connect(buttons.take, &QPushButton::clicked, this, &TQRBarcodeDialog::Take);
}

TQRBarcodeDialog::~TQRBarcodeDialog() = default;

void TQRBarcodeDialog::FillFields() {
  const int index = sources_->currentIndex();
  const TVAccess* table = index >= 0 ? tables_.Table(kSources[index].table) : nullptr;
  // Emptied first, so that fields of the previous source do not remain; the field chosen there is
  // lost and row 0 is taken.
  fields_->clear();
  fields_->addItems(RecordFieldNames(table, false));
  if (fields_->count() > 0) fields_->setCurrentIndex(0);
}

void TQRBarcodeDialog::Take() {
  const QString field = fields_->currentText();
  const QString source = sources_->currentText();
  // An empty box text is replaced by the default name, so neither name is stored empty.
  element_.BaseName = source.isEmpty() ? kDefaultSource : source;
  element_.VarName = field.isEmpty() ? kDefaultField : field;
  element_.TextFont = textFont_;
  element_.Angle = angle_->value();
  element_.BarWidth = width_->value();
  element_.BarHeight = height_->value();
  // A box without a selection reports -1; max turns that into 0 before the cast.
  element_.ShowText = TBarcodeTextShow(std::max(0, texts_->currentIndex()));
  element_.TextPosition = TBarcodeTextPosition(std::max(0, positions_->currentIndex()));
  element_.BarcodeType = TBarcodeType(std::max(0, types_->currentIndex()));
  element_.Checksum = checksum_->isChecked();
  accept();
}

}  // namespace print
