/*
 * Lets the user confirm or correct an order's invoice values in a modal dialog and hands them back
 * if they were booked. AskInvoiceValues drives it: Fill writes the offered values into the
 * controls, the dialog runs, and Values reads the controls again once Booked() is true. The net
 * value and the VAT percentage feed WWChange, which refreshes the two read-only amounts through
 * the same Values call that the booking uses, so the display and the result come from one
 * calculation. The flag booked_ is cleared at each non-spontaneous show and set just before the
 * dialog is accepted.
 */
#include "purchase/forms/BestellWert.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ConvertError.h"
#include "DateText.h"
#include "MessageService.h"
#include "OvcFields.h"
#include "WKDateEdit.h"
#include "purchase/core/InvoiceBooking.h"

using purchase::TInvoiceValues;

namespace {

TOvcPictureField* Number(const char* name, TPictureFieldType type, const char* mask,
                         QWidget* parent) {
  auto* field = new TOvcPictureField(parent);
  field->setObjectName(QLatin1String(name));
  field->SetDataType(type);
  field->SetPictureMask(QLatin1String(mask));
  field->SetRightJustify(true);
  return field;
}

// Takes the field out of the focus chain as well, so Tab passes over the calculated amounts.
// Returning the same pointer lets it wrap the creating call.
TOvcPictureField* ReadOnly(TOvcPictureField* field) {
  field->setReadOnly(true);
  field->setFocusPolicy(Qt::NoFocus);
  return field;
}

QPushButton* Button(const char* name, const QString& text, const QString& hint, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  button->setToolTip(hint);
  button->setStatusTip(hint);
  // In a QDialog, Return would otherwise press an auto-default button, and a Return typed in a
  // field could book the invoice.
  button->setAutoDefault(false);
  return button;
}

// The date the field shows; invalid when it shows none.
QDate ShownDate(const TWKDateEdit& edit) {
  // The field holds a day count from kDateValueEpoch, the reverse of what Fill writes; a value of
  // 3.0 is the epoch plus three days. Text that cannot be converted raises EConvertError and
  // counts as no date.
  try {
    if (!edit.HasDate()) return {};
    return kDateValueEpoch.addDays(qint64(edit.GetDate()));
  } catch (const EConvertError&) {
    return {};
  }
}

}  // namespace

TBestellwerte::TBestellwerte(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Bestellwerte"));
  setWindowTitle(kCaption);
  setModal(true);
  setWindowFlag(Qt::WindowStaysOnTopHint);

  KNr = new QLabel(this);
  KNr->setObjectName(QStringLiteral("KNr"));
  // No tab order is set, so Tab follows the order in which the fields are created here, not their
  // place in the grid.
  Rechnr = new TOvcSimpleField(this);
  Rechnr->setObjectName(QStringLiteral("Rechnr"));
  Rechnr->SetHeldLength(kInvoiceNumberLength);
  RechnDatum = new TWKDateEdit(this);
  RechnDatum->setObjectName(QStringLiteral("RechnDatum"));
  FaelligTage = Number("FaelligTage", pftInteger, "###", this);
  WW = Number("WW", pftDouble, "#######.##", this);
  MwStProz = Number("MwStProz", pftDouble, "##.##", this);
  MwstWert = ReadOnly(Number("MwstWert", pftDouble, "#######.##", this));
  GES = ReadOnly(Number("GES", pftDouble, "#######.##", this));
  SKSkonto = Number("SKSkonto", pftDouble, "##.##", this);
  SKTage = Number("SKTage", pftInteger, "###", this);
  SBBuch =
      Button("SBBuch", QStringLiteral("&Buchen"), QStringLiteral("Rechnungswerte buchen!"), this);
  SBBuchstop = Button("SBBuchstop", QStringLiteral("&Abbrechen"),
                      QStringLiteral("Eingabe Rechnungswerte abbrechen!"), this);

  auto* project = new QHBoxLayout;
  project->addWidget(new QLabel(QStringLiteral("Bestellwert der Kommision: "), this));
  project->addWidget(KNr);
  project->addStretch();
  auto* fields = new QGridLayout;
  const std::pair<const char*, QWidget*> left[] = {{"Rechnungsnummer:", Rechnr},
                                                   {"Rechnungsdatum", RechnDatum},
                                                   {"Fällig Tage:", FaelligTage},
                                                   {"Skonto %:", SKSkonto},
                                                   {"Skonto Tage:", SKTage}};
  const std::pair<const char*, QWidget*> right[] = {
      {"Netto:", WW}, {"MwSt:", MwStProz}, {"", MwstWert}, {"Brutto:", GES}};
  int row = 0;
  for (const auto& [label, field] : left) {
    fields->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
    fields->addWidget(field, row++, 1);
  }
  row = 0;
  for (const auto& [label, field] : right) {
    fields->addWidget(new QLabel(QString::fromUtf8(label), this), row, 2);
    fields->addWidget(field, row++, 3);
  }
  fields->setColumnMinimumWidth(1, 110);
  fields->setColumnMinimumWidth(3, 110);
  fields->setHorizontalSpacing(10);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SBBuch);
  buttons->addStretch();
  buttons->addWidget(SBBuchstop);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(project);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  // Connected after all fields exist, because the handler reads every one of them. The handler
  // writes just MwstWert and GES, which are not connected, so it does not trigger itself.
  connect(WW, &QLineEdit::textChanged, this, &TBestellwerte::WWChange);
  connect(MwStProz, &QLineEdit::textChanged, this, &TBestellwerte::MwStProzChange);
  connect(SBBuch, &QPushButton::clicked, this, &TBestellwerte::SBBuchClick);
  connect(SBBuchstop, &QPushButton::clicked, this, &TBestellwerte::SBBuchstopClick);
}

void TBestellwerte::Fill(const TInvoiceValues& values) {
  Rechnr->SetAsString(values.invoiceNumber);
  KNr->setText(values.project);
  // Without a valid date the one held so far stays, at first today's. It is kept in invoiceDate_
  // because FormShow writes the date once more.
  if (values.invoiceDate.isValid()) invoiceDate_ = values.invoiceDate;
  RechnDatum->SetDate(double(kDateValueEpoch.daysTo(invoiceDate_)));
  FaelligTage->SetAsInteger(values.dueDays);
  SKTage->SetAsInteger(values.discountDays);
  SKSkonto->SetAsFloat(values.discountPercent);
  MwStProz->SetAsFloat(values.vatPercent);
  WW->SetAsFloat(values.net);
  // Called directly so the amounts are right even if the setters above changed no text and sent no
  // signal.
  WWChange();
}

TInvoiceValues TBestellwerte::Values() const {
  TInvoiceValues v;
  v.project = KNr->text();
  v.invoiceNumber = Rechnr->AsString().trimmed();
  v.invoiceDate = ShownDate(*RechnDatum);
  v.dueDays = int(FaelligTage->AsInteger());
  v.net = WW->AsFloat();
  v.vatPercent = MwStProz->AsFloat();
  v.discountPercent = SKSkonto->AsFloat();
  v.discountDays = int(SKTage->AsInteger());
  // VAT and gross are recalculated from the figures just read; the texts of MwstWert and GES are
  // not used as input.
  purchase::RecalcInvoiceAmounts(v);
  return v;
}

void TBestellwerte::FormShow() {
  booked_ = false;
  RechnDatum->SetDate(double(kDateValueEpoch.daysTo(invoiceDate_)));
  Rechnr->setFocus();
}

void TBestellwerte::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window. FormShow would then overwrite a date the user has already typed.
  if (event->spontaneous()) return;
  // Half the dialog's size is taken off the screen's centre: with 1920x1040 available and a
  // 400x300 dialog, (959,519) minus (199,149) gives (760,370).
  if (const QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - rect().center());
  FormShow();
}

void TBestellwerte::WWChange() {
  const TInvoiceValues v = Values();
  MwstWert->SetAsFloat(v.vat);
  GES->SetAsFloat(v.gross);
}

void TBestellwerte::SBBuchClick() {
  const TInvoiceValues v = Values();
  // The refusal of the values is checked before the date, so with both at fault the user sees this
  // message first.
  if (const QString refusal = purchase::InvoiceValuesRefusal(v); !refusal.isEmpty()) {
    CurrentMessageService().Show(MessageKind::Information, kCaption, refusal);
    Rechnr->setFocus();
    return;
  }
  // The date goes into the job-costing record and the open item's due dates.
  if (!v.invoiceDate.isValid()) {
    CurrentMessageService().Show(MessageKind::Information, kCaption,
                                 QStringLiteral("Datum falsch!"));
    RechnDatum->Field()->setFocus();
    return;
  }
  // Set before accept, since the caller asks Booked() once the dialog has closed. Closing by
  // Escape or the title bar leaves the false from FormShow.
  booked_ = true;
  accept();
}

void TBestellwerte::SBBuchstopClick() {
  booked_ = false;
  reject();
}

bool AskInvoiceValues(QWidget* parent, TInvoiceValues& values,
                      const std::function<void(TBestellwerte& dialog)>& show) {
  TBestellwerte dialog(parent);
  dialog.Fill(values);
  if (show)
    show(dialog);
  else
    dialog.exec();
  // Booked() decides rather than the result of exec, because show returns nothing. After a cancel
  // the caller's values remain untouched.
  if (!dialog.Booked()) return false;
  values = dialog.Values();
  return true;
}
