#include "TipsDialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "Pictures.h"

TTipsBox::TTipsBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("TipsBox"));
  setWindowTitle(QStringLiteral("Herzlich Willkommen!"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* top = new QFrame(this);
  top->setAutoFillBackground(true);
  QPalette whitePalette = top->palette();
  whitePalette.setColor(QPalette::Window, Qt::white);
  top->setPalette(whitePalette);
  auto* topLayout = new QHBoxLayout(top);
  TopicLabel = new QLabel(top);
  QFont topicFont = TopicLabel->font();
  topicFont.setPointSize(topicFont.pointSize() + 4);
  topicFont.setBold(true);
  TopicLabel->setFont(topicFont);
  topLayout->addWidget(TopicLabel, 1);
  auto* logo = new QLabel(top);
  logo->setPixmap(LogoPicture(QSize(48, 48)));
  topLayout->addWidget(logo);
  layout->addWidget(top);

  auto* info = new QFrame(this);
  info->setAutoFillBackground(true);
  QPalette infoPalette = info->palette();
  infoPalette.setColor(QPalette::Window, infoPalette.color(QPalette::ToolTipBase));
  infoPalette.setColor(QPalette::WindowText, infoPalette.color(QPalette::ToolTipText));
  info->setPalette(infoPalette);
  auto* infoLayout = new QVBoxLayout(info);
  auto* heading = new QLabel(QStringLiteral("Wußten Sie schon..."), info);
  QFont headingFont = heading->font();
  headingFont.setBold(true);
  heading->setFont(headingFont);
  infoLayout->addWidget(heading);
  TipText = new QLabel(info);
  TipText->setWordWrap(true);
  TipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  TipText->setMinimumSize(380, 110);
  infoLayout->addWidget(TipText, 1);
  layout->addWidget(info, 1);

  ShowAtStartBox =
      new QCheckBox(QStringLiteral("&Dieses Dialogfeld bei jedem Start anzeigen"), this);
  auto* boxRow = new QHBoxLayout;
  boxRow->setContentsMargins(10, 6, 10, 0);
  boxRow->addWidget(ShowAtStartBox);
  layout->addLayout(boxRow);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(10, 6, 10, 10);
  buttons->addStretch(1);
  NextButton = new QPushButton(QStringLiteral(" &Nächster"), this);
  CloseButton = new QPushButton(QStringLiteral("&Beenden"), this);
  CloseButton->setToolTip(QStringLiteral("Abbrechen = keine Übernahme"));
  for (QPushButton* b : {NextButton, CloseButton}) {
    b->setFlat(true);
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  for (int k = 0; k < 3; ++k) {
    FreeButtons[k] = new QPushButton(this);
    FreeButtons[k]->setFlat(true);
    FreeButtons[k]->setAutoDefault(false);
    buttons->addWidget(FreeButtons[k]);
    connect(FreeButtons[k], &QPushButton::clicked, this, [this, k] {
      closingButton_ = k + 1;
      accept();
    });
  }
  layout->addLayout(buttons);
  connect(NextButton, &QPushButton::clicked, this, &TTipsBox::ShowNextTip);
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TTipsBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  closingButton_ = 0;
  if (Tips.isEmpty()) Tips << QStringLiteral("...");
  NextButton->setEnabled(Tips.size() != 1);
  ShowNextTip();
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TTipsBox::ShowNextTip() {
  if (Tips.isEmpty()) return;
  ++TipNumber;
  if (TipNumber > Tips.size() || TipNumber < 1) TipNumber = 1;
  TipText->setText(Tips.at(TipNumber - 1));
}

TTipsDialog::TTipsDialog(QObject* parent) : QObject(parent) {}

void TTipsDialog::SetCurrentTip(int value) {
  currentTip_ = value > TipCount() || value <= 0 ? 1 : value;
}

bool TTipsDialog::Execute() {
  TTipsBox box(DialogParent);
  box.ShowAtStartBox->setChecked(ShowAtStart);
  for (int k = 0; k < 3; ++k) {
    box.FreeButtons[k]->setText(BtnCaption[k]);
    box.FreeButtons[k]->setVisible(BtnVisible[k]);
  }
  box.TopicLabel->setText(Topic);
  box.Tips = tips_;
  box.TipNumber = currentTip_;
  const int result = ExecBox ? ExecBox(box) : box.exec();
  ShowAtStart = box.ShowAtStartBox->isChecked();
  SetCurrentTip(box.TipNumber);
  const int button = box.ClosingButton();
  if (button >= 1 && button <= 3 && OnBtnClick[button - 1]) OnBtnClick[button - 1](this);
  return result == QDialog::Accepted;
}
