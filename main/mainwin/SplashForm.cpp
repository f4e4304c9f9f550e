#include "SplashForm.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include "MainState.h"
#include "Pictures.h"
#include "SystemUtils.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 280;

QLabel* GreyLabel(QWidget* parent, Qt::Alignment alignment) {
  auto* label = new QLabel(parent);
  label->setAlignment(alignment | Qt::AlignTop);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(190, 190, 190));
  label->setPalette(palette);
  return label;
}

}  // namespace

TSplashForm::TSplashForm(TEngineVersionQuery query, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      query_(query ? std::move(query) : TEngineVersionQuery(&QueryEngineVersion)) {
  setObjectName(QStringLiteral("SplashForm"));
  setFixedSize(kWidth, kHeight);
  picture_ = new QLabel(this);
  picture_->setGeometry(rect());
  picture_->setPixmap(SplashPicture(size()));

  versionLabel_ = GreyLabel(this, Qt::AlignLeft);
  versionLabel_->setGeometry(5, 4, 220, 40);
  engineLabel_ = GreyLabel(this, Qt::AlignRight);
  engineLabel_->setGeometry(240, 4, kWidth - 240 - 5, 20);

  stepLabel_ = new QLabel(QStringLiteral("Das Programm wird gestartet..."), this);
  stepLabel_->setAlignment(Qt::AlignCenter);
  QPalette white = stepLabel_->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  stepLabel_->setPalette(white);
  stepLabel_->setGeometry(0, kHeight - 62, kWidth, 22);

  progress_ = new QProgressBar(this);
  progress_->setRange(0, 8);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  progress_->setGeometry(20, kHeight - 32, kWidth - 40, 14);

  ReadFileVersionInfo(QCoreApplication::applicationFilePath(), programVersion_);
  QString version = QStringLiteral("Version 9.1");
  if (!programVersion_.FileVersion.isEmpty())
    version += QStringLiteral("\nBuild: ") + programVersion_.FileVersion;
  versionLabel_->setText(version);

  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TSplashForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (versionRead_) return;
  versionRead_ = true;
  ReadEngineVersion();
}

void TSplashForm::ReadEngineVersion() {
  TEngineVersionBuffer answer{};
  const int16_t status = query_(answer);
  engineVersionText_ = EngineVersionTextOf(status, answer);
  engineMajorVersion_ = EngineMajorVersionOf(engineVersionText_);
  engineLabel_->setText(QStringLiteral("DB-Version: ") + engineVersionText_);
}

void TSplashForm::StepProgress() {
  progress_->setValue(qMin(progress_->value() + 1, progress_->maximum()));
  QApplication::processEvents();
}

void TSplashForm::SetStepText(const QString& text) {
  stepLabel_->setText(text);
}

void TSplashForm::SetProgressToEnd() {
  progress_->setValue(progress_->maximum());
}
