#include "report/forms/WKShapeDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "report/core/DesignerLists.h"
#include "report/core/ReportFonts.h"
#include "report/forms/ElementDialogs.h"

namespace print {

namespace {

struct TKindButton {
  const char16_t* text;
  const char16_t* name;
  TQRShapeType shape;
};
constexpr TKindButton kKinds[] = {
    {u"Viereck", u"RectangleButton", TQRShapeType::qrsRectangle},
    {u"Kreis", u"CircleButton", TQRShapeType::qrsCircle},
    {u"Strich waagerecht", u"HorLineButton", TQRShapeType::qrsHorLine},
    {u"Strich senkrecht", u"VertLineButton", TQRShapeType::qrsVertLine},
};

void PaintColorButton(QPushButton& button, int32_t color) {
  button.setStyleSheet(QStringLiteral("QPushButton { border: 1px solid gray; background: %1; }")
                           .arg(ReportColor(color).name()));
}

}  // namespace

TWKShapeDialog::TWKShapeDialog(TWKShape& element, QWidget* parent)
    : QDialog(parent),
      element_(element),
      penColor_(element.penColor),
      brushColor_(element.brushColor) {
  setObjectName(QStringLiteral("WKShapeDialog"));
  setWindowTitle(QStringLiteral("Figur"));

  auto* grid = new QGridLayout(this);
  auto* kindRow = new QHBoxLayout;
  kinds_ = ChoiceButtons(this, *kindRow, kKinds);
  for (size_t i = 0; i < std::size(kKinds); ++i)
    if (kKinds[i].shape == element.Shape) kinds_->button(int(i))->setChecked(true);
  grid->addLayout(kindRow, 0, 0, 1, 4);

  lineStyles_ = new QComboBox(this);
  lineStyles_->setObjectName(QStringLiteral("LineStyleBox"));
  for (const TLineStyleEntry& entry : LineStyles()) lineStyles_->addItem(entry.text);
  lineStyles_->setCurrentText(TextOfPenStyle(element.penStyle));
  width_ = new QSpinBox(this);
  width_->setObjectName(QStringLiteral("WidthBox"));
  width_->setRange(1, 20);
  width_->setValue(element.penWidth);
  penColorButton_ = new QPushButton(this);
  penColorButton_->setObjectName(QStringLiteral("PenColorButton"));
  penColorButton_->setToolTip(QStringLiteral("Strich - Farbe"));
  penColorButton_->setFixedSize(48, 22);
  brushColorButton_ = new QPushButton(this);
  brushColorButton_->setObjectName(QStringLiteral("BrushColorButton"));
  brushColorButton_->setToolTip(QStringLiteral("Hintergrund - Farbe"));
  brushColorButton_->setFixedSize(48, 22);
  fillStyles_ = new QComboBox(this);
  fillStyles_->setObjectName(QStringLiteral("FillStyleBox"));
  for (const TFillStyleEntry& entry : FillStyles()) fillStyles_->addItem(entry.text);
  fillStyles_->setCurrentText(TextOfBrushStyle(element.brushStyle));

  grid->addWidget(new QLabel(QStringLiteral("Stift:"), this), 1, 0);
  grid->addWidget(lineStyles_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Dicke:"), this), 1, 2);
  grid->addWidget(width_, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Strich - Farbe"), this), 2, 0);
  grid->addWidget(penColorButton_, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Farbe:"), this), 3, 0);
  grid->addWidget(brushColorButton_, 3, 1);
  grid->addWidget(fillStyles_, 3, 2, 1, 2);

  const TDialogButtons buttons = DialogButtons(this);
  grid->addLayout(buttons.Row(), 4, 0, 1, 4);
  ShowColors();

  connect(buttons.take, &QPushButton::clicked, this, &TWKShapeDialog::Take);
  connect(penColorButton_, &QPushButton::clicked, this, [this] {
    if (TFontControls::ChooseColor(this, penColor_)) ShowColors();
  });
  connect(brushColorButton_, &QPushButton::clicked, this, [this] {
    if (TFontControls::ChooseColor(this, brushColor_)) ShowColors();
  });
}

void TWKShapeDialog::ShowColors() {
  PaintColorButton(*penColorButton_, penColor_);
  PaintColorButton(*brushColorButton_, brushColor_);
}

void TWKShapeDialog::Take() {
  if (const int kind = kinds_->checkedId(); kind >= 0) element_.Shape = kKinds[kind].shape;
  element_.penStyle = PenStyleOfText(lineStyles_->currentText());
  element_.penWidth = width_->value();
  element_.penColor = penColor_;
  element_.brushColor = brushColor_;
  element_.brushStyle = BrushStyleOfText(fillStyles_->currentText());
  accept();
}

}  // namespace print
