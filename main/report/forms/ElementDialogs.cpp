/*
 * Turns a double-clicked layout element into a modal dialog and supplies the pieces those dialogs
 * are built from. EditLayoutElement picks the dialog by the element's runtime type and hands on
 * the area control and the designer context; the dialog works on the element itself, and only an
 * accepted result comes back as true. TDialogTables opens and keeps tables by number for as long
 * as a dialog lives, and RecordFieldNames reads their field names without disturbing them.
 * TFontControls keeps a font and its widgets in step, with a filling flag that separates loading
 * from user input. The remaining functions create named widgets, which Qt frees with the owner
 * they are given.
 */
#include "report/forms/ElementDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "Controll.h"
#include "VAccess.h"
#include "report/core/DesignerLists.h"
#include "report/core/ReportEngineText.h"
#include "report/core/ReportFonts.h"
#include "report/forms/QRBarcodeDialog.h"
#include "report/forms/QRTextDialog.h"
#include "report/forms/WKExprDialog.h"
#include "report/forms/WKRTDialog.h"
#include "report/forms/WKShapeDialog.h"
#include "report/forms/WKSysDataDialog.h"

namespace print {

namespace {

// The data-field and computed-field dialogs treat measurement sheets as documents.
QString FieldDialogArea(const QString& area) {
  return area == u"Aufmaß" ? QStringLiteral("Dokumente") : area;
}

bool Run(QDialog& dialog) {
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

// The casts are tried from top to bottom and the first match wins, so a type derived from another
// one listed here has to be tested before its base. Each dialog lives on the stack for one modal
// run. An element that matches none of the casts returns false and stays as it was.
bool EditLayoutElement(QWidget* parent, TQRPrintable& element, const TDesignerElementContext& ctx) {
  if (auto* data = dynamic_cast<TWKDBLabel*>(&element)) {
    TQRTextDialog dialog(*data, FieldDialogArea(ctx.areaCaption), ctx.areaAccess, ctx.controll,
                         parent);
    return Run(dialog);
  }
  if (auto* text = dynamic_cast<TWKLabel*>(&element)) {
    // A plain text has no data field to choose, so it gets no area control, and its area caption
    // is passed on without the mapping used for data and computed fields.
    TQRTextDialog dialog(*text, ctx.areaCaption, nullptr, ctx.controll, parent);
    return Run(dialog);
  }
  if (auto* expr = dynamic_cast<TWKExpr*>(&element)) {
    TWKExprDialog dialog(*expr, FieldDialogArea(ctx.areaCaption), ctx.areaAccess, ctx.container,
                         ctx.controll, parent);
    return Run(dialog);
  }
  if (auto* rich = dynamic_cast<TWKRichText*>(&element)) {
    TWKRTDialog dialog(*rich, ctx.areaCaption, ctx.areaAccess, ctx.controll, parent);
    return Run(dialog);
  }
  if (auto* shape = dynamic_cast<TWKShape*>(&element)) {
    TWKShapeDialog dialog(*shape, parent);
    return Run(dialog);
  }
  if (auto* sysData = dynamic_cast<TWKSysData*>(&element)) {
    TWKSysDataDialog dialog(*sysData, parent);
    return Run(dialog);
  }
  if (auto* barcode = dynamic_cast<TWKBarcode*>(&element)) {
    TQRBarcodeDialog dialog(*barcode, ctx.controll, parent);
    return Run(dialog);
  }
  return false;
}

// ---- Tables

TDialogTables::~TDialogTables() {
  // Table leaves an empty entry for a number that could not be opened, hence the test of the
  // pointer before Active.
  for (auto& [number, view] : views_)
    if (view && view->Active()) view->Close();
}

// Opens a table on first use and returns the same control afterwards; it stays owned by this
// object. The empty entry is made before anything can fail, so a failure is remembered: for number
// 300 the range check leaves def at nullptr, the entry stays empty, and the next call returns
// nullptr from the lookup without another try.
TVAccess* TDialogTables::Table(int number) {
  if (auto found = views_.find(number); found != views_.end()) return found->second.get();
  std::unique_ptr<TVAccess>& view = views_[number];
  const TTableDef* def = number >= 0 && number <= 255
                             ? TControllTables::TableDef(static_cast<TableId>(number))
                             : nullptr;
  if (!controll_ || !def) return nullptr;
  auto opened =
      std::make_unique<TVAccess>("Dialog" + std::string(def->Stem) + std::to_string(number));
  opened->SetTableName(def->DdfTable);
  // A table the dictionary does not describe yet is left out quietly rather than reported.
  try {
    // Init reads the record definition and needs the path resolved here, so the path is set first;
    // OpenTable follows only once the definition has loaded.
    const auto file = controll_->ResolveTableFile(otNormal, {}, static_cast<TableId>(number),
                                                  QString::fromLatin1(def->Stem));
    opened->SetDdfPath(file.DdfPath.toStdString());
    opened->Init();
  } catch (const std::exception&) {
    return nullptr;
  }
  if (!controll_->OpenTable(static_cast<TableId>(number), *opened)) return nullptr;
  // The entry is filled only after the table is open. On the earlier returns the local pointer
  // destroys the control and the entry stays nullptr.
  view = std::move(opened);
  return view.get();
}

QStringList RecordFieldNames(const TVAccess* access, bool sorted) {
  QStringList names;
  if (!access || access->TableName().empty()) return names;
  // Names are read by index on a control of its own, so the caller's current field stays.
  TVAccess reader(access->Name());
  reader.SetTableName(access->TableName());
  reader.SetDdfPath(access->DdfPath());
  try {
    // Init loads the definition only; the table itself is not opened for reading the names.
    reader.Init();
    for (int i = 0; i < reader.FieldCount(); ++i) {
      reader.SetFieldIndex(i);
      names << QString::fromStdString(reader.FieldName());
    }
  } catch (const std::exception&) {
    // Names gathered before the exception are dropped as well, so a caller gets the full list or
    // none.
    return {};
  }
  if (sorted) names.sort(Qt::CaseInsensitive);
  return names;
}

// ---- Font controls

namespace {

int PointsOf(const TWKFont& font) {
  return int(std::lround(ReportFontPointSize(font.name, font.height)));
}

QToolButton* StyleButton(QWidget* owner, const QString& text, const QString& name) {
  auto* button = new QToolButton(owner);
  button->setObjectName(name);
  button->setText(text);
  button->setCheckable(true);
  return button;
}

}  // namespace

// The object and its widgets are all children of owner and go with it. The signals are connected
// last on purpose: addItems and setRange already change the current values (the size moves from 0
// to 8), and with the connections in place that would be written into font_ and reported as a
// change.
TFontControls::TFontControls(QWidget* owner, std::function<void()> changed)
    : QObject(owner), changed_(std::move(changed)) {
  faces = new QComboBox(owner);
  faces->setObjectName(QStringLiteral("FontBox"));
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  faces->addItems(families);
  faces->setEditable(true);
  size = new QSpinBox(owner);
  size->setObjectName(QStringLiteral("SizeBox"));
  size->setRange(8, 72);
  bold = StyleButton(owner, QStringLiteral("F"), QStringLiteral("BoldButton"));
  italic = StyleButton(owner, QStringLiteral("K"), QStringLiteral("ItalicButton"));
  underline = StyleButton(owner, QStringLiteral("U"), QStringLiteral("UnderlineButton"));
  QFont f = bold->font();
  f.setBold(true);
  bold->setFont(f);
  f = italic->font();
  f.setItalic(true);
  italic->setFont(f);
  f = underline->font();
  f.setUnderline(true);
  underline->setFont(f);

  // The box is editable, so this runs for typed text too, letter by letter. An emptied box keeps
  // the last name in font_.
  connect(faces, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    if (filling_ || name.isEmpty()) return;
    font_.name = name;
    if (changed_) changed_();
  });
  connect(size, &QSpinBox::valueChanged, this, [this](int points) {
    if (filling_) return;
    // Heights are stored as negative pixels at 96 dpi: 12 points give 12 * 96 / 72 = 16 and are
    // stored as -16, 10 points give 13.33 and are stored as -13.
    font_.height = -int(std::lround(points * 96.0 / 72.0));
    if (changed_) changed_();
  });
  connect(bold, &QToolButton::toggled, this, [this](bool on) { SetStyle(fsBold, on); });
  connect(italic, &QToolButton::toggled, this, [this](bool on) { SetStyle(fsItalic, on); });
  connect(underline, &QToolButton::toggled, this, [this](bool on) { SetStyle(fsUnderline, on); });
}

// Loads a font without running changed_: every setter below fires its signal, and filling_ makes
// the handlers return before they touch font_.
void TFontControls::SetFont(const TWKFont& font) {
  filling_ = true;
  font_ = font;
  // A face that is not installed here is added to the list, so the layout's own name can be shown
  // and is not replaced by another.
  if (faces->findText(font.name) < 0) faces->addItem(font.name);
  faces->setCurrentText(font.name);
  // The limits apply to the display only. A 6 point font shows as 8, while font_ keeps its stored
  // height until the user changes the box.
  size->setValue(std::clamp(PointsOf(font), 8, 72));
  bold->setChecked(font.style & fsBold);
  italic->setChecked(font.style & fsItalic);
  underline->setChecked(font.style & fsUnderline);
  filling_ = false;
}

void TFontControls::SetStyle(uint8_t bit, bool on) {
  if (filling_) return;
  font_.style = on ? uint8_t(font_.style | bit) : uint8_t(font_.style & ~bit);
  if (changed_) changed_();
}

bool TFontControls::ChooseColor(QWidget* parent, int32_t& color) {
  const QColor chosen = QColorDialog::getColor(ReportColor(color), parent);
  // A cancelled colour dialog returns an invalid colour; the caller's value is then left alone.
  if (!chosen.isValid()) return false;
  color = StoredColor(chosen);
  return true;
}

// Works on a copy, so a cancelled choice leaves font_ unchanged. The new colour comes in through
// SetFont, which does not run changed_; the caller learns of it from the result.
bool TFontControls::ChooseFontColor(QWidget* parent) {
  TWKFont font = font_;
  if (!ChooseColor(parent, font.color)) return false;
  SetFont(font);
  return true;
}

QHBoxLayout* FontRow(QWidget* owner, const TFontControls& font,
                     std::initializer_list<QWidget*> trailing) {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Schrift"), owner));
  row->addWidget(font.faces, 1);
  row->addWidget(new QLabel(QStringLiteral("Größe"), owner));
  row->addWidget(font.size);
  // isHidden is true only for a button that was hidden explicitly, whereas isVisible would be
  // false for all of them before the dialog is shown. A dialog therefore has to hide its unwanted
  // buttons before it calls this.
  for (QToolButton* style : {font.bold, font.italic, font.underline})
    if (!style->isHidden()) row->addWidget(style);
  for (QWidget* widget : trailing) row->addWidget(widget);
  return row;
}

// ---- Shared controls

namespace {

QToolButton* AlignButton(QWidget* owner, const QString& text, const QString& name) {
  auto* button = new QToolButton(owner);
  button->setObjectName(name);
  button->setText(text);
  button->setCheckable(true);
  // Qt applies this among auto-exclusive buttons with the same parent, so the pair needs no group,
  // and the font style buttons of the same owner can still be combined freely.
  button->setAutoExclusive(true);
  return button;
}

QPushButton* NamedButton(QWidget* owner, const QString& text, const QString& name) {
  auto* button = new QPushButton(text, owner);
  button->setObjectName(name);
  return button;
}

}  // namespace

QComboBox* FormatBox(QWidget* owner, bool withText) {
  auto* formats = new QComboBox(owner);
  formats->setObjectName(QStringLiteral("FormatBox"));
  formats->setEditable(true);
  for (const TFormatEntry& entry : FormatEntries(withText)) formats->addItem(entry.format);
  // Adding the first entry makes it current; without this reset the box would start with a format
  // chosen and the placeholder would not show.
  formats->setCurrentIndex(-1);
  formats->lineEdit()->setPlaceholderText(kNoFormatText);
  return formats;
}

TAlignButtons AlignButtons(QWidget* owner) {
  TAlignButtons buttons;
  buttons.left = AlignButton(owner, QStringLiteral("Links"), QStringLiteral("LeftButton"));
  buttons.right = AlignButton(owner, QStringLiteral("Rechts"), QStringLiteral("RightButton"));
  return buttons;
}

// Every alignment other than right is shown as left, and Alignment then returns taLeftJustify for
// it. Both calls are needed because Qt does not let the checked button of an exclusive pair be
// unchecked directly: going from right to left, the first call has no effect and the second one
// releases the right button.
void TAlignButtons::Show(TAlignment alignment) {
  const bool rightAligned = alignment == TAlignment::taRightJustify;
  right->setChecked(rightAligned);
  left->setChecked(!rightAligned);
}

TAlignment TAlignButtons::Alignment() const {
  return right->isChecked() ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
}

QPushButton* FontColorButton(QWidget* owner) {
  return NamedButton(owner, QStringLiteral("Schrift"), QStringLiteral("FontColorButton"));
}

QPushButton* BackColorButton(QWidget* owner) {
  return NamedButton(owner, QStringLiteral("Hintergrund"), QStringLiteral("BackColorButton"));
}

QCheckBox* TransparentBox(QWidget* owner) {
  auto* box = new QCheckBox(QStringLiteral("Transparent"), owner);
  box->setObjectName(QStringLiteral("TransparentBox"));
  return box;
}

// Only the closing button is connected here. The dialog connects the other one itself, so that it
// can write its element before it accepts.
TDialogButtons DialogButtons(QDialog* dialog) {
  TDialogButtons buttons;
  buttons.take = NamedButton(dialog, QStringLiteral("&Übernahme"), QStringLiteral("OkButton"));
  buttons.take->setDefault(true);
  buttons.close = NamedButton(dialog, QStringLiteral("Be&enden"), QStringLiteral("CloseButton"));
  QObject::connect(buttons.close, &QPushButton::clicked, dialog, &QDialog::reject);
  return buttons;
}

QHBoxLayout* TDialogButtons::Row() const {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(take);
  row->addWidget(close);
  return row;
}

QButtonGroup* ChoiceGroup(QWidget* owner) {
  auto* group = new QButtonGroup(owner);
  group->setExclusive(true);
  return group;
}

// The id is the entry's index counted by ChoiceButtons from 0, so the group's checkedId gives the
// row entry directly, and -1 while no button is down.
void AddChoiceButton(QWidget* owner, QButtonGroup& group, QHBoxLayout& row, const char16_t* text,
                     const char16_t* name, int id) {
  auto* button = new QToolButton(owner);
  button->setText(QString::fromUtf16(text));
  button->setObjectName(QString::fromUtf16(name));
  button->setCheckable(true);
  group.addButton(button, id);
  row.addWidget(button);
}

void ShowSampleLook(QLineEdit& sample, const TWKFont& font, int32_t background, bool rightAligned) {
  sample.setFont(ReportFont(font));
  // A changed copy of the sample's own palette keeps the other colour roles, such as those of the
  // selection.
  QPalette palette = sample.palette();
  palette.setColor(QPalette::Text, ReportColor(font.color));
  palette.setColor(QPalette::Base, ReportColor(background));
  sample.setPalette(palette);
  sample.setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

}  // namespace print
