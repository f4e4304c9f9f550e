#include "projects/forms/AbschlagProzent.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "OvcFields.h"
#include "projects/core/DownPayment.h"

namespace {

TOvcPictureField* AmountField(const char* name, const char* mask, bool readOnly, QWidget* parent) {
  auto* field = new TOvcPictureField(parent);
  field->setObjectName(QLatin1String(name));
  field->SetDataType(pftDouble);
  field->SetPictureMask(QLatin1String(mask));
  field->SetRightJustify(true);
  field->setReadOnly(readOnly);
  if (readOnly) field->setFocusPolicy(Qt::NoFocus);
  return field;
}

}  // namespace

TFormAuftragProz::TFormAuftragProz(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      orderEdit_(AmountField("Auftragswert", "#######.##", true, this)),
      percentEdit_(AmountField("Prozent", "###.##", false, this)),
      amountEdit_(AmountField("Betrag", "#######.##", true, this)) {
  setObjectName(QStringLiteral("FormAuftragProz"));
  setWindowTitle(QStringLiteral("Abschlag auf Auftragswert"));
  // Without a border the dialog draws its own edge.
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Box);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Gesamt Auftrag (Angebot):"), frame), 0, 0);
  grid->addWidget(orderEdit_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Abschlag in % vom Auftragswert:"), frame), 1, 0);
  grid->addWidget(percentEdit_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Betrag Abschlagsrechnung:"), frame), 2, 0);
  grid->addWidget(amountEdit_, 2, 1);
  auto* takeOver = new QPushButton(QStringLiteral("&Übernehmen"), frame);
  takeOver->setObjectName(QStringLiteral("UebernehmenButton"));
  auto* close = new QPushButton(QStringLiteral("&Beenden"), frame);
  close->setObjectName(QStringLiteral("BeendenButton"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(takeOver);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* inner = new QVBoxLayout(frame);
  inner->addLayout(grid);
  inner->addLayout(buttons);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);

  orderEdit_->SetAsFloat(0);
  amountEdit_->SetAsFloat(0);
  connect(percentEdit_, &QLineEdit::textChanged, this, &TFormAuftragProz::PercentChanged);
  connect(takeOver, &QPushButton::clicked, this, &TFormAuftragProz::TakeOver);
  connect(close, &QPushButton::clicked, this, &TFormAuftragProz::reject);
}

void TFormAuftragProz::SetOrderValue(double value) {
  orderValue_ = value;
  orderEdit_->SetAsFloat(value);
}

void TFormAuftragProz::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  percentEdit_->setFocus();
}

void TFormAuftragProz::PercentChanged() {
  const std::optional<double> amount =
      projects::DownPaymentAmount(orderValue_, percentEdit_->AsFloat());
  if (!amount) return;
  amount_ = *amount;
  amountEdit_->SetAsFloat(amount_);
}

void TFormAuftragProz::TakeOver() {
  if (OnTakeOver) OnTakeOver(*this);
  accept();
}
