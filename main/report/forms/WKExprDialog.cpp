#include "report/forms/WKExprDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "TableIds.h"
#include "report/core/DesignerLists.h"

namespace print {

namespace {

const QString kDocumentSet = QStringLiteral("Dokument");
const QString kPositionSet = QStringLiteral("Position");

// The names other formulas can use: numeric data fields and every computed field of the layout.
QStringList NamedValues(const TWKLayoutForm* container) {
  QStringList names;
  if (!container) return names;
  for (const auto& component : container->Components()) {
    if (auto* data = dynamic_cast<const TWKDBLabel*>(component.get())) {
      if ((data->Datatype == pftDouble || data->Datatype == pftLongInt) && !data->VarName.isEmpty())
        names << data->VarName;
    } else if (auto* expr = dynamic_cast<const TWKExpr*>(component.get())) {
      if (!expr->VarName.isEmpty()) names << expr->VarName;
    }
  }
  names.sort(Qt::CaseInsensitive);
  return names;
}

}  // namespace

TWKExprDialog::TWKExprDialog(TWKExpr& element, const QString& areaCaption, TVAccess* areaAccess,
                             TWKLayoutForm* container, TForm_Controll* controll, QWidget* parent)
    : QDialog(parent),
      element_(element),
      areaAccess_(areaAccess),
      tables_(controll),
      datatype_(element.Datatype) {
  setObjectName(QStringLiteral("WKExprDialog"));
  setWindowTitle(QStringLiteral("Rechenfeld"));
  tables_.Table(kTablePosition);

  font_ = new TFontControls(this, [this] {
    ShowSampleLook(*sample_, font_->Font(), background_, align_.right->isChecked());
  });
  sample_ = new QLineEdit(QStringLiteral("Rechenfeld"), this);
  sample_->setObjectName(QStringLiteral("SampleEdit"));
  sample_->setReadOnly(true);
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("VarNameEdit"));
  dataSets_ = new QComboBox(this);
  dataSets_->setObjectName(QStringLiteral("DataSetBox"));
  fields_ = new QListWidget(this);
  fields_->setObjectName(QStringLiteral("FieldList"));
  values_ = new QListWidget(this);
  values_->setObjectName(QStringLiteral("ValueList"));
  formats_ = FormatBox(this, false);
  formula_ = new QPlainTextEdit(this);
  formula_->setObjectName(QStringLiteral("FormulaEdit"));
  align_ = AlignButtons(this);
  auto* fontColor = FontColorButton(this);
  auto* backColor = BackColorButton(this);
  transparent_ = TransparentBox(this);
  const TDialogButtons buttons = DialogButtons(this);

  auto* grid = new QGridLayout(this);
  auto* fontRow = FontRow(this, *font_, {align_.left, align_.right, fontColor, backColor});
  grid->addLayout(fontRow, 0, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Feldbezeichnung:"), this), 1, 0);
  grid->addWidget(name_, 1, 1);
  grid->addWidget(sample_, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Datenmenge"), this), 2, 0);
  grid->addWidget(dataSets_, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Summenfelder"), this), 2, 2);
  grid->addWidget(fields_, 3, 0, 1, 2);
  grid->addWidget(values_, 3, 2);
  grid->addWidget(new QLabel(QStringLiteral("Formel:"), this), 4, 0);
  grid->addWidget(formula_, 5, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Format"), this), 6, 0);
  grid->addWidget(formats_, 6, 1);
  grid->addWidget(transparent_, 6, 2);
  grid->addLayout(buttons.Row(), 7, 0, 1, 3);

  // Show the element.
  if (areaCaption == u"Positionen") {
    dataSets_->addItems({kDocumentSet, kPositionSet});
  } else {
    dataSets_->addItem(areaCaption);
  }
  if (!element_.BaseName.isEmpty()) {
    if (dataSets_->findText(element_.BaseName) < 0) dataSets_->addItem(element_.BaseName);
    dataSets_->setCurrentText(element_.BaseName);
  }
  values_->addItems(NamedValues(container));
  name_->setText(element_.VarName);
  font_->SetFont(element_.look.Font);
  background_ = element_.look.Color;
  align_.Show(element_.look.Alignment);
  formats_->setCurrentText(element_.Format);
  formula_->setPlainText(element_.Formel);
  transparent_->setChecked(element_.look.Transparent);
  ShowSampleLook(*sample_, font_->Font(), background_, align_.right->isChecked());
  FillFields();

  connect(buttons.take, &QPushButton::clicked, this, &TWKExprDialog::Take);
  connect(dataSets_, &QComboBox::currentTextChanged, this, [this] { FillFields(); });
  connect(fields_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    const QString prefix =
        dataSets_->currentText() == kPositionSet ? QStringLiteral("DB2_") : QStringLiteral("DB_");
    AppendLine(prefix + item->text());
  });
  connect(values_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { AppendLine(item->text()); });
  connect(formats_, &QComboBox::textActivated, this, [this](const QString& text) {
    if (const std::optional<TPictureDataType> type = FormatDataType(text, false)) datatype_ = *type;
  });
  connect(fontColor, &QPushButton::clicked, this, [this] {
    if (font_->ChooseFontColor(this))
      ShowSampleLook(*sample_, font_->Font(), background_, align_.right->isChecked());
  });
  connect(backColor, &QPushButton::clicked, this, [this] {
    if (TFontControls::ChooseColor(this, background_))
      ShowSampleLook(*sample_, font_->Font(), background_, align_.right->isChecked());
  });
  connect(align_.right, &QToolButton::toggled, this,
          [this](bool on) { ShowSampleLook(*sample_, font_->Font(), background_, on); });
}

TWKExprDialog::~TWKExprDialog() = default;

void TWKExprDialog::FillFields() {
  TVAccess* table =
      dataSets_->currentText() == kPositionSet ? tables_.Table(kTablePosition) : areaAccess_;
  fields_->clear();
  fields_->addItems(RecordFieldNames(table, true));
}

void TWKExprDialog::AppendLine(const QString& line) {
  formula_->appendPlainText(line);
}

void TWKExprDialog::Take() {
  TLabelLook& look = element_.look;
  look.Font = font_->Font();
  look.Color = background_;
  look.Alignment = align_.Alignment();
  look.Transparent = transparent_->isChecked();
  element_.Format = formats_->currentText();
  element_.Datatype = datatype_;
  // A computed field stores no caption of its own: the designer shows its name.
  element_.VarName = name_->text();
  element_.Formel = formula_->toPlainText();
  element_.BaseName = dataSets_->currentText();
  accept();
}

}  // namespace print
