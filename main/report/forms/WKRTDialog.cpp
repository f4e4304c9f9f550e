#include "report/forms/WKRTDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "report/core/DesignerLists.h"

namespace print {

TWKRTDialog::TWKRTDialog(TWKRichText& element, const QString& areaCaption, TVAccess* areaAccess,
                         TForm_Controll* controll, QWidget* parent)
    : QDialog(parent), element_(element), tables_(controll) {
  setObjectName(QStringLiteral("WKRTDialog"));
  setWindowTitle(QStringLiteral("TextBox"));

  font_ = new TFontControls(this, [this] { ShowLook(); });
  font_->underline->hide();
  designations_ = new QComboBox(this);
  designations_->setObjectName(QStringLiteral("VarNameBox"));
  designations_->setEditable(true);
  designations_->setMaxVisibleItems(20);
  sample_ = new QLineEdit(QStringLiteral("Fließtext"), this);
  sample_->setObjectName(QStringLiteral("SampleEdit"));
  sample_->setReadOnly(true);
  kinds_ = new QComboBox(this);
  kinds_->setObjectName(QStringLiteral("KindBox"));
  fields_ = new QComboBox(this);
  fields_->setObjectName(QStringLiteral("FieldBox"));
  fields_->setEditable(true);
  fields_->setMaxVisibleItems(20);
  stretch_ = new QCheckBox(QStringLiteral("autom.Länge"), this);
  stretch_->setObjectName(QStringLiteral("StretchBox"));
  auto* fontColor = FontColorButton(this);
  auto* backColor = BackColorButton(this);
  const TDialogButtons buttons = DialogButtons(this);

  auto* grid = new QGridLayout(this);
  auto* fontRow = FontRow(this, *font_, {fontColor, backColor});
  grid->addLayout(fontRow, 0, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Feldbezeichnung:"), this), 1, 0);
  grid->addWidget(designations_, 1, 1);
  grid->addWidget(sample_, 2, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Datenmenge"), this), 3, 0);
  grid->addWidget(kinds_, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("Feld"), this), 4, 0);
  grid->addWidget(fields_, 4, 1);
  grid->addWidget(stretch_, 5, 1);
  grid->addLayout(buttons.Row(), 6, 0, 1, 2);

  // Show the element.
  designations_->addItems(RichTextDesignations(areaCaption));
  font_->SetFont(element_.look.Font);
  background_ = element_.look.Color;
  fields_->setEditText(element_.VAFieldName);
  designations_->setCurrentText(element_.VarName);
  stretch_->setChecked(element_.look.AutoStretch);
  if (areaCaption == u"Bestellung") {
    kindMode_ = true;
    kinds_->addItem(areaCaption);
    kinds_->setEnabled(false);
    fields_->setEnabled(false);
  } else if (IsRichTextKindArea(areaCaption)) {
    kindMode_ = true;
    kinds_->addItems(RichTextKinds());
    if (kinds_->findText(element_.DocBaseName) < 0) kinds_->setCurrentIndex(-1);
    kinds_->setCurrentText(element_.DocBaseName);
    FillKindFields();
    connect(kinds_, &QComboBox::currentTextChanged, this, [this] { FillKindFields(); });
  } else {
    kinds_->addItem(areaCaption);
    kinds_->setEnabled(false);
    fields_->addItems(RecordFieldNames(areaAccess, true));
    fields_->setEditText(element_.VAFieldName);
  }
  ShowLook();

  connect(buttons.take, &QPushButton::clicked, this, &TWKRTDialog::Take);
  connect(fontColor, &QPushButton::clicked, this, [this] {
    if (font_->ChooseFontColor(this)) ShowLook();
  });
  connect(backColor, &QPushButton::clicked, this, [this] {
    if (TFontControls::ChooseColor(this, background_)) ShowLook();
  });
}

TWKRTDialog::~TWKRTDialog() = default;

void TWKRTDialog::FillKindFields() {
  const QString field = fields_->currentText();
  const int table = RichTextKindTable(kinds_->currentText());
  fields_->clear();
  fields_->setEnabled(table != kAreaTable);
  if (table != kAreaTable) fields_->addItems(RecordFieldNames(tables_.Table(table), true));
  fields_->setEditText(field);
}

void TWKRTDialog::ShowLook() {
  ShowSampleLook(*sample_, font_->Font(), background_, false);
}

void TWKRTDialog::Take() {
  TWKFont font = element_.look.Font;
  const TWKFont& chosen = font_->Font();
  font.name = chosen.name;
  font.height = chosen.height;
  font.color = chosen.color;
  // Underline is not offered here: the element keeps its own.
  font.style = uint8_t((chosen.style & (fsBold | fsItalic)) |
                       (element_.look.Font.style & ~(fsBold | fsItalic)));
  element_.look.Font = font;
  element_.look.Color = background_;
  element_.VAFieldName = fields_->currentText();
  element_.VarName = designations_->currentText();
  element_.look.AutoStretch = stretch_->isChecked();
  if (kindMode_)
    element_.DocBaseName = kinds_->currentText();
  else
    element_.BaseName = kinds_->currentText();
  accept();
}

}  // namespace print
