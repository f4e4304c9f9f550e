/*
 * Shows the progress of one update step and carries the user's wish to cancel back to it. Transfer
 * builds the hooks that the step calls while it works; they move the bars, set the status and
 * report cancel_. The hooks and the button meet in SetStatus, which lets pending events run, so a
 * click can arrive in the middle of a step. SetLayout and SetTotal are called before the step
 * starts.
 */
#include "maintenance/forms/WerkmainUpdateReceive.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TUpdateReceive_Form::TUpdateReceive_Form(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("UpdateReceive_Form"));
  setWindowTitle(QStringLiteral("Download"));
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(8);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("Status"));
  status_->setMinimumWidth(320);
  fileLabel_ = new QLabel(QStringLiteral("Datei"), this);
  fileBar_ = new QProgressBar(this);
  fileBar_->setObjectName(QStringLiteral("Datei"));
  totalLabel_ = new QLabel(QStringLiteral("Gesamt"), this);
  totalBar_ = new QProgressBar(this);
  totalBar_->setObjectName(QStringLiteral("Gesamt"));
  abbrechen_ = new QPushButton(QStringLiteral("Abbrechen"), this);
  abbrechen_->setObjectName(QStringLiteral("Abbrechen"));
  // There is nothing to cancel until Transfer enables the button.
  abbrechen_->setEnabled(false);
  connect(abbrechen_, &QPushButton::clicked, this, &TUpdateReceive_Form::Abbrechen);
  for (QWidget* w :
       std::initializer_list<QWidget*>{status_, fileLabel_, fileBar_, totalLabel_, totalBar_})
    layout->addWidget(w);
  layout->addStretch();
  layout->addWidget(abbrechen_, 0, Qt::AlignHCenter);
  // Must follow the creation of the labels and bars, which it hides.
  SetLayout(0);
}

void TUpdateReceive_Form::SetLayout(int layout) {
  for (QWidget* w : std::initializer_list<QWidget*>{fileLabel_, fileBar_, totalLabel_, totalBar_})
    w->setVisible(layout == 1);
  adjustSize();
}

// Without a known size the bar gets 20 steps. 500 bytes give a maximum of 1 rather than 0, since a
// range of 0 to 0 would show a busy bar; 5242880 bytes give 5120.
void TUpdateReceive_Form::SetTotal(qint64 bytes) {
  // The bar counts in kilobytes so that a large update stays within its int range.
  totalBar_->setRange(0, bytes > 0 ? int(std::max<qint64>(1, bytes / 1024)) : 20);
  totalBar_->setValue(0);
}

void TUpdateReceive_Form::SetStatus(const QString& text) {
  status_->setText(text);
  QCoreApplication::processEvents();
}

// Only raises the flag; the step ends when it next asks Cancelled. Until then the window stays
// open.
void TUpdateReceive_Form::Abbrechen() {
  cancel_ = true;
  abbrechen_->setEnabled(false);
  SetStatus(QStringLiteral("Abbruch signalisiert, bitte warten..."));
}

// The hooks capture this window, so the transfer must not outlive it.
maintenance::TUpdateTransfer TUpdateReceive_Form::Transfer() {
  cancel_ = false;
  abbrechen_->setEnabled(true);
  SetStatus(QStringLiteral("Downloadanfrage senden..."));
  maintenance::TUpdateTransfer transfer;
  transfer.Cancelled = [this] { return cancel_; };
  transfer.Status = [this](const QString& text) {
    // Keeps later status texts from covering the cancel notice.
    if (!cancel_) SetStatus(text);
  };
  transfer.FileStarted = [this](int number, int count, const maintenance::TUpdateFileEntry& e) {
    SetCaption(QStringLiteral("Update - Datei %1/%2").arg(number).arg(count));
    fileBar_->setRange(0, 20);
    fileBar_->setValue(0);
    SetStatus(QStringLiteral("Download, Bitte warten... ") + e.Name);
  };
  transfer.FileChecked = [this](qint64 total) {
    fileBar_->setValue(fileBar_->maximum());
    // Capped at the maximum: with no known size, a total of 1500000 bytes is 1464 KB but the bar
    // stops at 20.
    totalBar_->setValue(std::min<qint64>(totalBar_->maximum(), total / 1024));
    SetStatus(QStringLiteral("Datei erfolgreich heruntergeladen."));
  };
  return transfer;
}
