/*
 * Shows two text lines and two buttons while an update runs, and turns clicks into flags that the
 * running code has to poll, since nothing here stops the work itself. A click first disables both
 * buttons, so no second click counts until EnableButtons(true) arms them again. Escape and
 * reject() are routed into a click on the cancel button, so they end in the same flag.
 */
#include "WKRSSFeedsUpdate.h"

#include <QKeyEvent>

TWKRSSFeedsUpdate::TWKRSSFeedsUpdate(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("WKRSSFeedsUpdate"));
  setWindowTitle(QStringLiteral("Kanal-Aktualisierung, bitte warten..."));
  // With CustomizeWindowHint only the listed decorations are requested, so the title bar comes
  // without a close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* layout = new QVBoxLayout(this);
  action_ = new QLabel;
  status_ = new QLabel;
  layout->addWidget(action_);
  layout->addWidget(status_);
  auto* buttons = new QHBoxLayout;
  cancel_ = new QPushButton(QStringLiteral("Abbrechen"));
  cancel_->setToolTip(QStringLiteral(
      "Bricht den Aktualisierungsvorgang ab. Bis zum Ende des Programms wird keine automatische "
      "Aktualisierung mehr vorgenommen."));
  skip_ = new QPushButton(QStringLiteral("Überspringen"));
  skip_->setToolTip(QStringLiteral("Überspringt den momentan zu aktualisierenden Kanal."));
  buttons->addStretch();
  buttons->addWidget(cancel_);
  buttons->addWidget(skip_);
  layout->addLayout(buttons);
  setMinimumWidth(380);
  connect(cancel_, &QPushButton::clicked, this, [this] {
    EnableButtons(false);
    cancelled_ = true;
  });
  connect(skip_, &QPushButton::clicked, this, [this] {
    EnableButtons(false);
    skipped_ = true;
  });
}

void TWKRSSFeedsUpdate::SetAction(const QString& text) {
  action_->setText(text);
}
void TWKRSSFeedsUpdate::SetStatus(const QString& text) {
  status_->setText(text);
}
QString TWKRSSFeedsUpdate::Action() const {
  return action_->text();
}
QString TWKRSSFeedsUpdate::Status() const {
  return status_->text();
}

void TWKRSSFeedsUpdate::EnableButtons(bool on) {
  cancel_->setEnabled(on);
  skip_->setEnabled(on);
}

void TWKRSSFeedsUpdate::HideButtons() {
  cancel_->hide();
  skip_->hide();
}

void TWKRSSFeedsUpdate::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (cancel_->isEnabled()) cancel_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The window closes only when the run is over.
void TWKRSSFeedsUpdate::reject() {
  // QDialog::reject() is not called, so a close request leaves the window visible and merely
  // records the cancellation.
  if (cancel_->isEnabled()) cancel_->click();
}
