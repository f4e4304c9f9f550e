/*
 * Builds two input dialogs entirely in code. Both take their button row from one helper, which is
 * handed a callback that records the result and closes the dialog, while the cancel button only
 * rejects. The surcharge dialog keeps its values in its controls and reads them there on request.
 * The line-range dialog keeps them in members, loads its fields from them when shown and copies
 * them back only on OK.
 */
#include "editor/forms/TitleDialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>

#include "OvcFields.h"
#include "WKCtrls.h"

namespace editor {
namespace {

// The OK button does nothing but run ok, so the callback has to call accept() itself. The returned
// row has no parent until the caller adds it to a layout.
QHBoxLayout* OkCancel(QDialog* dialog, const std::function<void()>& ok) {
  auto* okButton = new QPushButton(QStringLiteral("&OK"), dialog);
  okButton->setObjectName(QStringLiteral("OK"));
  okButton->setDefault(true);
  QObject::connect(okButton, &QPushButton::clicked, dialog, ok);
  auto* cancel = new QPushButton(QStringLiteral("&Abbrechen"), dialog);
  cancel->setObjectName(QStringLiteral("Abbrechen"));
  // A push button in a QDialog is auto-default and would take over Enter while focused; with this
  // off, Enter still goes to OK.
  cancel->setAutoDefault(false);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(okButton);
  row->addWidget(cancel);
  return row;
}

TOvcPictureField* LineField(const char* name, QWidget* parent) {
  auto* field = new TOvcPictureField(parent);
  field->setObjectName(QLatin1String(name));
  field->SetDataType(pftLongInt);
  // The mask has six places, matching the length limit below; change both together.
  field->SetPictureMask(QStringLiteral("iiiiii"));
  field->setMaxLength(6);
  return field;
}

}  // namespace

TTitelZuAb::TTitelZuAb(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("TitelZuAb"));
  setWindowTitle(QStringLiteral("Titel-Zu/Abschlag"));

  titelNr_ = new QLabel(this);
  titelNr_->setObjectName(QStringLiteral("TitelNrLabel"));
  value_ = new TWKNumEdit(this);
  value_->setObjectName(QStringLiteral("WKTitelzuschlag"));
  value_->setFrame(true);
  value_->setMaxLength(12);
  percent_ = new QRadioButton(QStringLiteral("Prozent"), this);
  percent_->setObjectName(QStringLiteral("Prozent"));
  percent_->setToolTip(QStringLiteral("Zu.-Abschlag in Prozent"));
  // Radio buttons with the same parent exclude each other, so one of the two kinds is checked from
  // here on.
  percent_->setChecked(true);
  amount_ = new QRadioButton(QStringLiteral("Wert"), this);
  amount_->setObjectName(QStringLiteral("Wert"));
  amount_->setToolTip(QStringLiteral("Zu.-Abschlag in DM oder EURO"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Titel-Nr.:"), titelNr_);
  auto* valueLabel = new QLabel(QStringLiteral("Zuschlag / Abschlag:"), this);
  valueLabel->setBuddy(value_);
  form->addRow(valueLabel, value_);
  auto* kinds = new QHBoxLayout;
  kinds->addWidget(percent_);
  kinds->addWidget(amount_);
  kinds->addStretch();
  form->addRow(QString(), kinds);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(OkCancel(this, [this] {
    saveOK_ = true;
    accept();
  }));
}

QString TTitelZuAb::TitelNr() const {
  return titelNr_->text();
}

void TTitelZuAb::SetTitelNr(const QString& number) {
  titelNr_->setText(number);
}

bool TTitelZuAb::AufAbProz() const {
  return percent_->isChecked();
}

// Checks the wanted button rather than unchecking the other: Qt clears the partner in an exclusive
// pair.
void TTitelZuAb::SetAufAbProz(bool percent) {
  (percent ? percent_ : amount_)->setChecked(true);
}

double TTitelZuAb::AAWert() const {
  return value_->AsFloat();
}

void TTitelZuAb::SetAAWert(double value) {
  value_->SetAsFloat(value);
}

void TTitelZuAb::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  value_->setFocus();
}

TZwSummeForm::TZwSummeForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ZwSummeForm"));
  setWindowTitle(QStringLiteral("Zwischensumme von bis"));
  fromEdit_ = LineField("_von", this);
  toEdit_ = LineField("_bis", this);
  auto* form = new QFormLayout;
  auto* fromLabel = new QLabel(QStringLiteral("von Zeile:"), this);
  fromLabel->setBuddy(fromEdit_);
  form->addRow(fromLabel, fromEdit_);
  auto* toLabel = new QLabel(QStringLiteral("bis Zeile:"), this);
  toLabel->setBuddy(toEdit_);
  form->addRow(toLabel, toEdit_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(OkCancel(this, [this] {
    from_ = int(fromEdit_->AsInteger());
    to_ = int(toEdit_->AsInteger());
    ok_ = true;
    accept();
  }));
}

// Values set while the dialog is already visible do not reach its fields. Clearing ok_ here keeps
// an earlier OK from being reported when the same dialog is shown again and cancelled.
void TZwSummeForm::showEvent(QShowEvent* event) {
  fromEdit_->SetAsInteger(from_);
  toEdit_->SetAsInteger(to_);
  ok_ = false;
  QDialog::showEvent(event);
}

}  // namespace editor
