/*
 * Edits one report element in a dialog: a data field when the element is a TWKDBLabel, otherwise a
 * plain text. The constructor builds the widgets and ShowElement fills them from the element.
 * After that the handlers work on the widgets and on datatype_, background_ and current_; the
 * element itself is written only in Take. dataField_ and documentLike_ are settled at construction
 * and decide which boxes are visible and how the sample is read. A chosen format must update
 * datatype_ before the sample's length and value are worked out, since both depend on it.
 */
#include "report/forms/QRTextDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <cmath>

#include "MessageService.h"
#include "PictureMask.h"
#include "VAccess.h"
#include "report/core/DesignerLists.h"

namespace print {

namespace {

const QString kNoDesignation =
    QStringLiteral("Die Feldbezeichnung muß bei einem Datenbankfeld ausgefüllt sein!");

bool IsWholeNumber(TPictureDataType type) {
  return IsIntegerPicture(type);
}
bool IsDecimalNumber(TPictureDataType type) {
  return IsRealPicture(type);
}

// The decimal text the platform writes for a number: German comma, up to 15 digits, no grouping.
QString DecimalText(double value) {
  // 'g' drops trailing zeros, so 1234.50 becomes "1234,5". QString::number ignores the locale,
  // which leaves the point as the one character to swap.
  return QString::number(value, 'g', 15).replace(u'.', u',');
}

// A text shown as the data type asks: numbers that do not read become 0.
QString ValueText(const QString& text, TPictureDataType type) {
  if (!IsWholeNumber(type) && !IsDecimalNumber(type)) return text;
  double value = 0;
  // The reset keeps a failed parse from leaving anything but 0 in the value.
  if (!ParseGermanNumber(text.trimmed(), &value)) value = 0;
  // llround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
  if (IsWholeNumber(type)) return QString::number(qint64(std::llround(value)));
  return DecimalText(value);
}

}  // namespace

TQRTextDialog::TQRTextDialog(TWKCustomLabel& element, const QString& areaCaption,
                             TVAccess* areaAccess, TForm_Controll* controll, QWidget* parent)
    : QDialog(parent),
      element_(element),
      dataField_(dynamic_cast<TWKDBLabel*>(&element)),
      area_(areaCaption),
      areaAccess_(areaAccess),
      tables_(controll),
      documentLike_(IsDocumentLikeArea(areaCaption)),
      datatype_(element.Datatype) {
  setObjectName(QStringLiteral("QRTextDialog"));
  setWindowTitle(QStringLiteral("DB/Text-Feld"));

  font_ = new TFontControls(this, [this] { SampleChanged(); });
  auto* area = new QLineEdit(this);
  area->setObjectName(QStringLiteral("AreaEdit"));
  area->setReadOnly(true);
  area->setMaxLength(19);
  // The limit set before cuts a longer caption in the box only; area_ keeps the full text for the
  // lookups and for BaseName.
  area->setText(area_);
  designationLabel_ = new QLabel(QStringLiteral("Feldbezeichnung:"), this);
  designations_ = new QComboBox(this);
  designations_->setObjectName(QStringLiteral("VarNameBox"));
  designations_->setEditable(true);
  designations_->setMaxVisibleItems(20);
  freeDesignation_ = new QLineEdit(this);
  freeDesignation_->setObjectName(QStringLiteral("VarNameEdit"));
  freeDesignation_->setMaxLength(kFreeDesignationLength);
  auto* textLabel = new QLabel(QStringLiteral("Text:"), this);
  sample_ = new QLineEdit(this);
  sample_->setObjectName(QStringLiteral("SampleEdit"));
  sample_->setMinimumWidth(320);
  auto* sourceLabel = new QLabel(QStringLiteral("Datenmenge"), this);
  sources_ = new QComboBox(this);
  sources_->setObjectName(QStringLiteral("DataSourceBox"));
  sources_->setEditable(true);
  sources_->addItems(DataSourceNames());
  sources_->setMaxVisibleItems(20);
  auto* fieldLabel = new QLabel(QStringLiteral("Feld"), this);
  fields_ = new QComboBox(this);
  fields_->setObjectName(QStringLiteral("FieldBox"));
  fields_->setMaxVisibleItems(20);
  auto* formatLabel = new QLabel(QStringLiteral("Format"), this);
  formats_ = FormatBox(this, true);
  align_ = AlignButtons(this);
  auto* fontColor = FontColorButton(this);
  auto* backColor = BackColorButton(this);
  wrap_ = new QCheckBox(QStringLiteral("autom. Zeilenumbruch"), this);
  wrap_->setObjectName(QStringLiteral("WrapBox"));
  transparent_ = TransparentBox(this);
  const TDialogButtons buttons = DialogButtons(this);

  auto* grid = new QGridLayout(this);
  auto* fontRow = FontRow(this, *font_, {align_.left, align_.right, fontColor, backColor});
  grid->addLayout(fontRow, 0, 0, 1, 4);
  // A plain text has no designation: "Text:" moves up into the designation's row.
  const bool noDesignation = !dataField_ && !documentLike_;
  const int textRow = noDesignation ? 1 : 2;
  grid->addWidget(designationLabel_, 1, 0);
  // Both designation boxes share these cells, because ShowElement leaves at most one of them
  // visible.
  grid->addWidget(designations_, 1, 1, 1, 2);
  grid->addWidget(freeDesignation_, 1, 1, 1, 2);
  grid->addWidget(area, 1, 3);
  grid->addWidget(textLabel, textRow, 0);
  grid->addWidget(sample_, textRow, 1, 1, 3);
  grid->addWidget(formatLabel, 3, 0);
  grid->addWidget(formats_, 3, 1);
  grid->addWidget(wrap_, 3, 2);
  grid->addWidget(transparent_, 3, 3);
  if (dataField_) {
    grid->addWidget(sourceLabel, 4, 0);
    grid->addWidget(sources_, 4, 1);
    grid->addWidget(fieldLabel, 4, 2);
    grid->addWidget(fields_, 4, 3);
  } else {
    // These widgets are children of the dialog but in no layout here; unless hidden they would
    // appear over its top left corner.
    sourceLabel->hide();
    sources_->hide();
    fieldLabel->hide();
    fields_->hide();
  }
  grid->addLayout(buttons.Row(), 5, 0, 1, 4);

  connect(buttons.take, &QPushButton::clicked, this, &TQRTextDialog::Take);
  connect(fontColor, &QPushButton::clicked, this, [this] {
    if (font_->ChooseFontColor(this)) SampleChanged();
  });
  connect(backColor, &QPushButton::clicked, this, [this] {
    if (TFontControls::ChooseColor(this, background_)) SampleChanged();
  });
  connect(align_.left, &QToolButton::toggled, this, [this] { SampleChanged(); });
  connect(align_.right, &QToolButton::toggled, this, [this] { SampleChanged(); });

  // Needs every widget from above: filling the alignment buttons can already fire their toggled
  // connections, and SampleChanged reads font_, align_ and sample_.
  ShowElement();

  connect(formats_, &QComboBox::textActivated, this, &TQRTextDialog::FormatChosen);
  // textActivated covers a pick from the list, this one a mask typed by hand. The box must be
  // editable, otherwise lineEdit() is null.
  connect(formats_->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { FormatChosen(formats_->currentText()); });
  connect(sources_, &QComboBox::textActivated, this, [this] { ApplyDataSource(); });
  connect(fields_, &QComboBox::textActivated, this, &TQRTextDialog::FieldChosen);
}

TQRTextDialog::~TQRTextDialog() = default;

void TQRTextDialog::ShowElement() {
  designations_->addItems(TextDesignations(area_));
  font_->SetFont(element_.look.Font);
  background_ = element_.look.Color;
  wrap_->setChecked(element_.look.AutoStretch);
  align_.Show(element_.look.Alignment);
  transparent_->setChecked(element_.look.Transparent);

  if (dataField_) {
    designations_->setVisible(documentLike_);
    freeDesignation_->setVisible(!documentLike_);
    if (documentLike_)
      designations_->setCurrentText(element_.VarName);
    else
      freeDesignation_->setText(element_.VarName.left(kFreeDesignationLength));
    // Without a stored source the box stays on its first entry.
    if (!dataField_->BaseName.isEmpty()) sources_->setCurrentText(dataField_->BaseName);
    // Only a document-like area resolves the source box on opening; elsewhere the field list
    // starts from the area's own control until a source is picked.
    current_ = areaAccess_;
    if (documentLike_) ApplyDataSource();
    fields_->clear();
    fields_->addItems(RecordFieldNames(current_, true));
    // The box is not editable, so setCurrentText can only select a name already in the list; it
    // has to follow the filling.
    fields_->setCurrentText(dataField_->VAFieldName);
    SetSampleMask(kNoFormatSampleMask);
  } else {
    freeDesignation_->hide();
    designations_->setVisible(documentLike_);
    designationLabel_->setVisible(documentLike_);
    if (documentLike_) designations_->setCurrentText(element_.VarName);
    SetSampleMask(element_.Format.isEmpty() ? kNoFormatSampleMask : element_.Format);
  }
  sample_->setText(dataField_ ? element_.Caption : ValueText(element_.Caption, datatype_));
  // An element without a format shows kTextFormatMask, and Take stores what the box shows, so
  // confirming the dialog gives such an element that mask.
  formats_->setCurrentText(element_.Format.isEmpty() ? kTextFormatMask : element_.Format);
  SampleChanged();
}

// Points current_ at the control whose fields are offered. The two special results are sorted out
// first because they are no tables to open. With kNoDialogTable current_ is null, and Take then
// leaves the field's source and name as they were.
void TQRTextDialog::ApplyDataSource() {
  const int table = DataSourceTable(sources_->currentText(), area_);
  if (table == kAreaTable)
    current_ = areaAccess_;
  else if (table == kNoDialogTable)
    current_ = nullptr;
  else
    current_ = tables_.Table(table);
  fields_->clear();
  fields_->addItems(RecordFieldNames(current_, true));
}

void TQRTextDialog::FormatChosen(const QString& text) {
  const std::optional<TPictureDataType> type = FormatDataType(text, true);
  // A format without a recognised type keeps the previous one. This comes before SetSampleMask and
  // ValueText, which both read datatype_.
  if (type) datatype_ = *type;
  if (dataField_) {
    // A data field's sample holds the field's name, not a value, so the chosen format must not
    // limit its length.
    SetSampleMask(kNoFormatSampleMask);
    if (!fields_->currentText().isEmpty()) sample_->setText(fields_->currentText());
    return;
  }
  SetSampleMask(text);
  // Rewrites the present text for the new type: under a whole-number format a text that does not
  // parse turns into "0".
  sample_->setText(ValueText(sample_->text(), datatype_));
}

void TQRTextDialog::FieldChosen(const QString& field) {
  // The name also becomes the element's Caption in Take unless the sample is edited afterwards.
  sample_->setText(field);
}

void TQRTextDialog::SampleChanged() {
  ShowSampleLook(*sample_, font_->Font(), background_, align_.right->isChecked());
}

// setMaxLength also cuts text already in the box: a mask of 5 characters turns "Rechnung" into
// "Rechn". The other branch restores QLineEdit's default limit, so an earlier, shorter mask has no
// further effect.
void TQRTextDialog::SetSampleMask(const QString& mask) {
  // A text no longer than its mask; numbers and dates keep their own length.
  if (!mask.isEmpty() && !IsWholeNumber(datatype_) && !IsDecimalNumber(datatype_) &&
      datatype_ != pftDate)
    sample_->setMaxLength(int(mask.size()));
  else
    sample_->setMaxLength(32767);
}

// A data field's sample is plain text (the field's name) whatever its data type.
QString TQRTextDialog::SampleValue() const {
  return dataField_ ? sample_->text() : ValueText(sample_->text(), datatype_);
}

void TQRTextDialog::Take() {
  // For a plain text outside a document-like area neither box is visible and freeDesignation_ was
  // never filled, so VarName is written empty.
  const QString designation =
      documentLike_ ? designations_->currentText() : freeDesignation_->text();
  if (dataField_ && designations_->currentText().isEmpty() && freeDesignation_->text().isEmpty()) {
    CurrentMessageService().Show(MessageKind::Information, QStringLiteral("Hinweis"),
                                 kNoDesignation);
    (documentLike_ ? static_cast<QWidget*>(designations_) : freeDesignation_)->setFocus();
    // Nothing has been written up to here, so the element is unchanged while the dialog stays
    // open.
    return;
  }
  TLabelLook& look = element_.look;
  look.Font = font_->Font();
  look.Color = background_;
  look.AutoStretch = wrap_->isChecked();
  look.Alignment = align_.Alignment();
  look.Transparent = transparent_->isChecked();
  element_.Format = formats_->currentText();
  element_.Datatype = datatype_;
  element_.VarName = designation;
  // Converted once more, because the sample may have been typed into since the last format choice.
  element_.Caption = SampleValue();
  // Without an open table the old field and source stay, while the look, format and caption above
  // are still taken over. An empty source box stands for the area itself.
  if (dataField_ && current_) {
    dataField_->VAFieldName = fields_->currentText();
    dataField_->BaseName = sources_->currentText().isEmpty() ? area_ : sources_->currentText();
  }
  accept();
}

}  // namespace print
