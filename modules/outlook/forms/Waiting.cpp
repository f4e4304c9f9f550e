#include "outlook/forms/Waiting.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace outlook {

TWaiting::TWaiting(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("Waiting");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(this);
  frame->setStyleSheet(
      QStringLiteral("QFrame#WaitFrame { border: 2px solid palette(highlight); }"));
  frame->setObjectName("WaitFrame");
  outer->addWidget(frame);
  auto* layout = new QVBoxLayout(frame);
  labText = new QLabel(frame);
  labText->setObjectName("labText");
  labText->setAlignment(Qt::AlignCenter);
  labText->setWordWrap(true);
  layout->addWidget(labText);
  Gauge = new QProgressBar(frame);
  Gauge->setObjectName("Gauge");
  Gauge->setRange(0, 10);
  Gauge->setTextVisible(false);
  layout->addWidget(Gauge);
  butAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), frame);
  butAbbrechen->setObjectName("butAbbrechen");
  layout->addWidget(butAbbrechen, 0, Qt::AlignCenter);
  connect(butAbbrechen, &QPushButton::clicked, this, [this] { Cancelled = true; });
  Timer1 = new QTimer(this);
  Timer1->setInterval(200);
  connect(Timer1, &QTimer::timeout, this,
          [this] { Gauge->setValue(Gauge->value() >= 10 ? 0 : Gauge->value() + 1); });
  Timer1->start();
  setCursor(Qt::WaitCursor);
  resize(320, 110);
}

void TWaiting::SetText(const QString& text) {
  labText->setText(text);
  labText->repaint();
}

void TWaiting::Finish() {
  Timer1->stop();
  Gauge->setValue(Gauge->maximum());
  unsetCursor();
}

void TWaiting::showEvent(QShowEvent* event) {
  Cancelled = false;
  QWidget::showEvent(event);
}

}  // namespace outlook
