#include "report/forms/WKFormDesOpt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "FormPosi.h"

namespace print {

namespace {

QSlider* NewTrackBar(Qt::Orientation orientation, const char* name, QWidget* parent) {
  auto* bar = new QSlider(orientation, parent);
  bar->setObjectName(QLatin1String(name));
  bar->setRange(0, kArrangeBarMax);
  bar->setValue(kArrangeBarMiddle);
  bar->setTickPosition(QSlider::TicksBelow);
  bar->setTickInterval(5);
  // Like the vertical bar of the designer's own platform: the top is 0, so moving the knob down
  // moves the elements down.
  if (orientation == Qt::Vertical) bar->setInvertedAppearance(true);
  return bar;
}

}  // namespace

TWKFormDesOpt::TWKFormDesOpt(TWKQuickRep& report, TWKLayoutForm& container,
                             const QString& settingsDir, QWidget* parent)
    : QDialog(parent), arranger_(report, container) {
  setObjectName(QStringLiteral("WKFormDesOpt"));
  setWindowTitle(QStringLiteral("Formular Optionen"));
  const QString ini = UserSettingsIniFile(settingsDir);
  if (!ini.isEmpty()) {
    position_ = new TFormPosition(this);
    position_->setObjectName(QStringLiteral("FormPosition1"));
    position_->SetIniFileName(ini);
    position_->SetBereich(QStringLiteral("DesOpt"));
    // A place that cannot be kept changes nothing here.
    position_->OnError = [](TFormPosition*, bool, const QString&) {};
  }

  // ---- "Komponenten verschieben"
  modeBox_ = new QGroupBox(QStringLiteral("Komponenten verschieben"), this);
  modeBox_->setObjectName(QStringLiteral("RG"));
  modeGroup_ = new QButtonGroup(this);
  auto* modeLayout = new QVBoxLayout(modeBox_);
  const char* modeTexts[] = {"alle nach rechts / links", "Adresse", "gekennzeichnete"};
  for (int i = 0; i < 3; ++i) {
    modeButtons_[i] = new QRadioButton(QString::fromUtf8(modeTexts[i]), modeBox_);
    modeGroup_->addButton(modeButtons_[i], i + 1);
    modeLayout->addWidget(modeButtons_[i]);
  }
  connect(modeGroup_, &QButtonGroup::idClicked, this,
          [this](int id) { RGClick(TArrangeMode(id)); });

  // ---- The track bars
  trackLR_ = NewTrackBar(Qt::Horizontal, "TrackBarLR", this);
  trackLR_->setMinimumWidth(200);
  trackOU_ = NewTrackBar(Qt::Vertical, "TrackBarOU", this);
  offsetLR_ = new QLabel(this);
  offsetLR_->setObjectName(QStringLiteral("LabelLR"));
  offsetOU_ = new QLabel(this);
  offsetOU_->setObjectName(QStringLiteral("LabelOU"));
  x10_ = new QCheckBox(QStringLiteral("x10"), this);
  x10_->setObjectName(QStringLiteral("CheckBoxX10"));
  connect(trackLR_, &QSlider::valueChanged, this, [this] { TrackBarChange(); });
  connect(trackOU_, &QSlider::valueChanged, this, [this] { TrackBarChange(); });

  // ---- "Ausrichtung"
  alignBox_ = new QGroupBox(QStringLiteral("Ausrichtung"), this);
  alignBox_->setObjectName(QStringLiteral("RGAusrichtung"));
  alignGroup_ = new QButtonGroup(this);
  auto* alignLayout = new QVBoxLayout(alignBox_);
  const char* alignTexts[] = {"links", "rechts", "zentriert", "oben"};
  for (int i = 0; i < 4; ++i) {
    alignButtons_[i] = new QRadioButton(QString::fromUtf8(alignTexts[i]), alignBox_);
    alignGroup_->addButton(alignButtons_[i], i);
    alignLayout->addWidget(alignButtons_[i]);
  }
  connect(alignGroup_, &QButtonGroup::idClicked, this,
          [this](int id) { RGAusrichtungClick(TMarkedAlign(id)); });

  // ---- "Breite:", "Höhe:", "Links:", "Top:"
  sizeBox_ = new QWidget(this);
  auto* sizeLayout = new QGridLayout(sizeBox_);
  sizeLayout->setContentsMargins(0, 0, 0, 0);
  const char* sizeTexts[] = {"Breite:", "Höhe:", "Links:", "Top:"};
  const char* sizeNames[] = {"mL", "mH", "mLeft", "mTop"};
  for (int i = 0; i < 4; ++i) {
    sizeChecks_[i] = new QCheckBox(QString::fromUtf8(sizeTexts[i]), sizeBox_);
    sizeFields_[i] = new QSpinBox(sizeBox_);
    sizeFields_[i]->setObjectName(QLatin1String(sizeNames[i]));
    sizeFields_[i]->setRange(0, 99999);
    sizeLayout->addWidget(sizeChecks_[i], i, 0);
    sizeLayout->addWidget(sizeFields_[i], i, 1);
    connect(sizeFields_[i], &QSpinBox::valueChanged, this, [this] { SizeFieldChange(); });
  }

  close_ = new QPushButton(QStringLiteral("&Beenden"), this);
  close_->setObjectName(QStringLiteral("SpeedButton2"));
  close_->setAutoDefault(false);
  connect(close_, &QPushButton::clicked, this, &TWKFormDesOpt::SpeedButton2Click);

  auto* lrRow = new QHBoxLayout;
  lrRow->addWidget(offsetLR_);
  lrRow->addWidget(trackLR_, 1);
  lrRow->addWidget(x10_);
  auto* ouColumn = new QVBoxLayout;
  ouColumn->addWidget(offsetOU_);
  ouColumn->addWidget(trackOU_, 1, Qt::AlignHCenter);
  auto* left = new QVBoxLayout;
  left->addWidget(modeBox_);
  left->addLayout(lrRow);
  left->addWidget(sizeBox_);
  left->addStretch();
  auto* top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addLayout(ouColumn);
  top->addWidget(alignBox_, 0, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);
  // The tools keep their room while hidden, so the window does not change size between modes.
  for (QWidget* tool : std::initializer_list<QWidget*>{alignBox_, sizeBox_, trackLR_, trackOU_,
                                                       offsetLR_, offsetOU_, x10_}) {
    QSizePolicy policy = tool->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    tool->setSizePolicy(policy);
  }
  HideTools();
}

TWKFormDesOpt::~TWKFormDesOpt() = default;

QRadioButton* TWKFormDesOpt::ModeButton(TArrangeMode mode) const {
  return mode == TArrangeMode::None ? nullptr : modeButtons_[int(mode) - 1];
}

QRadioButton* TWKFormDesOpt::AlignButton(TMarkedAlign align) const {
  return alignButtons_[int(align)];
}

void TWKFormDesOpt::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  if (position_) position_->RestorePosition();
  arranger_.Reset();
  HideTools();
}

void TWKFormDesOpt::SpeedButton2Click() {
  arranger_.UnmarkAll();
  accept();
}

void TWKFormDesOpt::done(int result) {
  if (position_ && isVisible()) position_->SavePosition();
  QDialog::done(result);
}

void TWKFormDesOpt::HideTools() {
  alignBox_->hide();
  sizeBox_->hide();
  trackLR_->hide();
  trackOU_->hide();
  offsetLR_->hide();
  offsetOU_->hide();
  x10_->hide();
  // The bars stand in the middle again: no offset.
  const QSignalBlocker lr(trackLR_), ou(trackOU_);
  trackLR_->setValue(kArrangeBarMiddle);
  trackOU_->setValue(kArrangeBarMiddle);
  ShowOffsets();
}

void TWKFormDesOpt::ShowOffsets() {
  offsetLR_->setText(QStringLiteral("links/rechts: %1").arg(arranger_.LeftRight()));
  offsetOU_->setText(QStringLiteral("oben / unten: %1").arg(arranger_.UpDown()));
}

void TWKFormDesOpt::RGClick(TArrangeMode mode) {
  HideTools();
  arranger_.ChooseMode(mode);
  ShowOffsets();
  trackLR_->show();
  offsetLR_->show();
  x10_->show();
  if (mode == TArrangeMode::All) return;
  trackOU_->show();
  offsetOU_->show();
  if (mode != TArrangeMode::Marked) return;
  const int values[] = {arranger_.LargestWidth(), arranger_.LargestHeight(),
                        arranger_.SmallestLeft(), arranger_.SmallestTop()};
  for (int i = 0; i < 4; ++i) {
    const QSignalBlocker blocker(sizeFields_[i]);
    sizeFields_[i]->setValue(values[i]);
  }
  alignBox_->show();
  sizeBox_->show();
}

void TWKFormDesOpt::TrackBarChange() {
  const bool times10 = x10_->isChecked();
  changed_ |= arranger_.Move(ArrangeBarOffset(trackLR_->value(), times10),
                             ArrangeBarOffset(trackOU_->value(), times10));
  ShowOffsets();
}

void TWKFormDesOpt::RGAusrichtungClick(TMarkedAlign align) {
  changed_ |= arranger_.Align(align, sizeChecks_[0]->isChecked());
  // No alignment stays chosen: the next click on the same one aligns again.
  alignGroup_->setExclusive(false);
  alignButtons_[int(align)]->setChecked(false);
  alignGroup_->setExclusive(true);
}

void TWKFormDesOpt::SizeFieldChange() {
  TMarkedSizing sizing;
  sizing.width = sizeChecks_[0]->isChecked();
  sizing.widthValue = sizeFields_[0]->value();
  sizing.height = sizeChecks_[1]->isChecked();
  sizing.heightValue = sizeFields_[1]->value();
  sizing.left = sizeChecks_[2]->isChecked();
  sizing.leftValue = sizeFields_[2]->value();
  sizing.top = sizeChecks_[3]->isChecked();
  sizing.topValue = sizeFields_[3]->value();
  changed_ |= arranger_.Size(sizing);
}

bool RunLayoutOptions(QWidget* parent, QPoint topLeft, TWKQuickRep& report,
                      TWKLayoutForm& container, const QString& settingsDir) {
  TWKFormDesOpt dialog(report, container, settingsDir, parent);
  dialog.move(topLeft);
  dialog.exec();
  return dialog.Changed();
}

}  // namespace print
