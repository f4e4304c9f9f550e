#include "maintenance/forms/RecordCheckForm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "Controll.h"

TRecordCheckForm::TRecordCheckForm(TForm_Controll& controll, QWidget* parent)
    : QDialog(parent), controll_(controll) {
  setObjectName(QStringLiteral("RecordCheck"));
  setWindowTitle(QStringLiteral("Dateiüberprüfung"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Datei:"), this));
  label2_ = new QLabel(this);
  label2_->setObjectName(QStringLiteral("Label2"));
  top->addWidget(label2_, 1);
  layout->addLayout(top);
  meter_ = new QProgressBar(this);
  meter_->setObjectName(QStringLiteral("OvcMeter1"));
  meter_->setRange(0, 100);
  layout->addWidget(meter_);
  label3_ = new QLabel(QString::fromUtf8(maintenance::kRecordCheckRunning), this);
  label3_->setObjectName(QStringLiteral("Label3"));
  layout->addWidget(label3_);
  sbBeenden_ = new QPushButton(QStringLiteral("Dateiüberprüfung beenden"), this);
  sbBeenden_->setObjectName(QStringLiteral("SBbeenden"));
  sbBeenden_->hide();
  layout->addWidget(sbBeenden_);
  connect(sbBeenden_, &QPushButton::clicked, this, &QDialog::accept);
  resize(460, 160);
  flags_ = maintenance::DetectRecordCheck(controll_);
}

bool TRecordCheckForm::CheckDue() {
  flags_ = maintenance::DetectRecordCheck(controll_);
  return flags_.Any();
}

bool TRecordCheckForm::RunConversion() {
  maintenance::TReorgServices services;
  services.Controll = &controll_;
  maintenance::TRecordCheckView view;
  view.FileLabel = [this](const QString& file) { label2_->setText(file); };
  view.Status = [this](const QString& text) { label3_->setText(text); };
  view.Meter = [this](int percent) { meter_->setValue(percent); };
  view.Pump = [] { QCoreApplication::processEvents(); };
  maintenance::TRecordCheckRun run(services, view);
  const bool done = run.Run(flags_);
  sbBeenden_->show();
  return done;
}

bool TRecordCheckForm::ShowModal() {
  setModal(true);
  show();
  const bool done = RunConversion();
  exec();
  return done;
}

std::unique_ptr<TRecordCheck> CreateRecordCheckWindow(TForm_Controll& controll, QWidget* owner) {
  return std::make_unique<TRecordCheckForm>(controll, owner);
}
