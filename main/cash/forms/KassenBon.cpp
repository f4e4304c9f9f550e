/*
 * Runs the payment dialog that closes a sale as an invoice or as a receipt. Build() creates the
 * widgets, connects them and shows opening figures taken from values_, which stays unchanged as
 * the basis of later calculations. A new discount percentage goes through Recalculate() and a new
 * paid amount through PaidChanged(); both work on figures_, the current amounts. Confirm() copies
 * figures_ and the fields into result_ and accepts the dialog, while leaving it by the end button
 * rejects it and does not fill result_.
 */
#include "cash/forms/KassenBon.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include "report/core/WKGetReport.h"
#include "report/forms/WKGetReportPanel.h"

namespace cash {

namespace {

// The net row's usual caption; Confirm() replaces it with the busy text through the label kept in
// nettoCaption_.
const QString kNettoCaption = QStringLiteral("Netto:");
const QString kBusyCaption = QStringLiteral("Berechnung läuft! Bitte warten....");

// The highest receipt discount the dialog takes.
constexpr double kMaxReceiptDiscount = 99.99;

// Formats with German separators and two decimals: 1234.5 becomes "1.234,50". The result is for
// display; calculations use the doubles in figures_ and values_, so rounding here never flows
// back.
QString Money(double value) {
  return QLocale(QLocale::German).toString(value, 'f', 2);
}

// A display field that Tab and the mouse skip, so the focus moves only between fields the user can
// fill. The parent owns the returned widget.
QLineEdit* ReadOnly(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setReadOnly(true);
  field->setFocusPolicy(Qt::NoFocus);
  field->setAlignment(Qt::AlignRight);
  return field;
}

// The box limits its value to 0 to maximum, so negative percentages or payments cannot be entered.
// It reports valueChanged while the user types, not only on leaving the field, so connected
// handlers see intermediate amounts.
QDoubleSpinBox* Number(const char* name, double maximum, QWidget* parent) {
  auto* field = new QDoubleSpinBox(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setLocale(QLocale(QLocale::German));
  field->setDecimals(2);
  field->setRange(0, maximum);
  field->setButtonSymbols(QAbstractSpinBox::NoButtons);
  field->setAlignment(Qt::AlignRight);
  return field;
}

}  // namespace

// services_, invoice_ and values_ must be set before Build() runs, because it reads all three for
// the layout panel, the visible groups and the opening figures.
TKassenBon::TKassenBon(TKassenBonServices services, bool invoiceMode,
                       const TKassenBonValues& values, QWidget* parent)
    : QDialog(parent), services_(services), invoice_(invoiceMode), values_(values) {
  setObjectName(QStringLiteral("KassenBon"));
  setWindowTitle(QStringLiteral("Zahlung"));
  Build();
}

TKassenBon::~TKassenBon() = default;

print::TWKGetReport& TKassenBon::Chooser() {
  return layouts_->Chooser();
}

void TKassenBon::Build() {
  auto* main = new QVBoxLayout(this);
  betrag_ = ReadOnly("BONBetrag", this);
  QFont large = betrag_->font();
  large.setPointSize(large.pointSize() * 2);
  large.setBold(true);
  betrag_->setFont(large);
  main->addWidget(betrag_);

  auto* body = new QHBoxLayout;
  auto* amounts = new QGridLayout;
  int row = 0;
  // Appends one row to the amounts grid and returns its caption label, for rows whose caption
  // changes later. It captures row by reference, so each call moves the next one down.
  const auto add = [&](const QString& caption, QWidget* field, QWidget* extra = nullptr) {
    auto* label = new QLabel(caption, this);
    amounts->addWidget(label, row, 0);
    amounts->addWidget(field, row, 1);
    if (extra) amounts->addWidget(extra, row, 2);
    ++row;
    return label;
  };
  netto_ = ReadOnly("BonNetto", this);
  nettoCaption_ = add(kNettoCaption, netto_);
  mwSt1_ = ReadOnly("BonMwSt1", this);
  mwStPro1_ = new QLabel(this);
  mwStPro1_->setObjectName(QStringLiteral("BonMwStPro1"));
  add(QStringLiteral("MwSt:"), mwSt1_, mwStPro1_);
  mwSt2_ = ReadOnly("BonMwSt2", this);
  mwStPro2_ = new QLabel(this);
  mwStPro2_->setObjectName(QStringLiteral("BonMwStPro2"));
  add(QString(), mwSt2_, mwStPro2_);
  brutto_ = ReadOnly("BonBrutto", this);
  add(QStringLiteral("Brutto:"), brutto_);
  rabatt_ = Number("BonRabatt", kMaxReceiptDiscount, this);
  rabBetr_ = ReadOnly("BonRabBetr", this);
  add(QStringLiteral("Rabatt %:"), rabatt_, rabBetr_);
  gezahlt_ = Number("Bongezahlt", 9999999.99, this);
  add(QStringLiteral("gezahlt:"), gezahlt_);
  rueckgeld_ = ReadOnly("BonRueckgeld", this);
  add(QStringLiteral("Rückgeld:"), rueckgeld_);

  // The cash discount only counts for an invoice: a receipt keeps the fields covered.
  discountCover_ = new QWidget(this);
  discountCover_->setObjectName(QStringLiteral("SkontoPanel"));
  auto* discount = new QGridLayout(discountCover_);
  discount->setContentsMargins(0, 0, 0, 0);
  skontoTg_ = new QLineEdit(discountCover_);
  skontoTg_->setObjectName(QStringLiteral("BonSkontoTg"));
  // The limit also cuts a preset set by setText(): of a longer text only the first three
  // characters remain, and Confirm() returns what is left. The cost centre field works the same
  // way with eight.
  skontoTg_->setMaxLength(3);
  skontoPro_ = Number("BonSkontoPro", 99.99, discountCover_);
  skontoBetr_ = ReadOnly("BonSkontoBetr", discountCover_);
  discount->addWidget(new QLabel(QStringLiteral("Skonto Tg:"), discountCover_), 0, 0);
  discount->addWidget(skontoTg_, 0, 1);
  discount->addWidget(skontoPro_, 0, 2);
  discount->addWidget(new QLabel(QStringLiteral("%"), discountCover_), 0, 3);
  discount->addWidget(new QLabel(QStringLiteral("--Betrag:"), discountCover_), 1, 0);
  discount->addWidget(skontoBetr_, 1, 1, 1, 2);
  // Rows spanning all three columns bypass add(), so row is advanced by hand here; otherwise the
  // next row would land in the same cells.
  amounts->addWidget(discountCover_, row++, 0, 1, 3);
  kostenstelle_ = new QLineEdit(this);
  kostenstelle_->setObjectName(QStringLiteral("BonKostenstelle"));
  kostenstelle_->setMaxLength(8);
  add(QStringLiteral("Kostenstelle:"), kostenstelle_);

  ustIdGroup_ = new QGroupBox(QStringLiteral("UmsatzSteuer-Id."), this);
  auto* ustLayout = new QVBoxLayout(ustIdGroup_);
  ustId_ = new QLineEdit(ustIdGroup_);
  ustId_->setObjectName(QStringLiteral("BonUStId"));
  ustId_->setMaxLength(17);
  ustLayout->addWidget(ustId_);
  amounts->addWidget(ustIdGroup_, row++, 0, 1, 3);
  body->addLayout(amounts);

  auto* side = new QVBoxLayout;
  auto* kinds = new QGroupBox(this);
  kinds->setObjectName(QStringLiteral("ZahlungsArt"));
  auto* kindLayout = new QHBoxLayout(kinds);
  zahlungsArt_ = new QButtonGroup(this);
  const char* const kindNames[] = {"&Rechn.", "&Karte", "&Scheck", "&bar"};
  for (int i = 0; i < 4; ++i) {
    auto* kind = new QRadioButton(QString::fromUtf8(kindNames[i]), kinds);
    // Button ids run from 1 to 4 in the order of kindNames and leave the dialog as zArt, so
    // reordering the names changes the stored payment kind. kPayCash must be one of these ids,
    // since button() returns null for others.
    zahlungsArt_->addButton(kind, i + 1);
    kindLayout->addWidget(kind);
  }
  zahlungsArt_->button(kPayCash)->setChecked(true);
  side->addWidget(kinds);
  layouts_ = new print::TWKGetReportPanel(services_.Settings, services_.Output, this);
  layouts_->setObjectName(QStringLiteral("WKGetReport1"));
  side->addWidget(layouts_, 1);
  printerGroup_ = new QGroupBox(QStringLiteral("Drucker"), this);
  auto* printer = new QHBoxLayout(printerGroup_);
  printer->addWidget(new QLabel(QStringLiteral("Anzahl Kopien:"), printerGroup_));
  kopien_ = new QSpinBox(printerGroup_);
  kopien_->setObjectName(QStringLiteral("sedKopien"));
  kopien_->setRange(1, 100);
  printer->addWidget(kopien_);
  side->addWidget(printerGroup_);
  body->addLayout(side, 1);
  main->addLayout(body);

  auto* bottom = new QHBoxLayout;
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar"));
  progress_->setFixedWidth(150);
  progress_->setRange(0, 60);
  progress_->setValue(0);
  bottom->addWidget(progress_);
  bottom->addStretch();
  kasse_ = new QPushButton(QStringLiteral("Kasse F8"), this);
  kasse_->setObjectName(QStringLiteral("BtnKasse"));
  beenden_ = new QPushButton(QStringLiteral("Be&enden"), this);
  beenden_->setObjectName(QStringLiteral("BtnBeenden"));
  bottom->addWidget(kasse_);
  bottom->addWidget(beenden_);
  main->addLayout(bottom);

  connect(rabatt_, &QDoubleSpinBox::valueChanged, this, [this] { Recalculate(); });
  connect(skontoPro_, &QDoubleSpinBox::valueChanged, this, [this] { Recalculate(); });
  connect(gezahlt_, &QDoubleSpinBox::valueChanged, this, [this] { PaidChanged(); });
  connect(kasse_, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(beenden_, &QPushButton::clicked, this, &QDialog::reject);
  auto* f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
  // Confirm() does not check whether closing is allowed. The button blocks clicks while disabled,
  // but the shortcut and the double click on a layout bypass it and must ask for its state
  // themselves.
  connect(f8, &QShortcut::activated, this, [this] {
    if (kasse_->isEnabled()) Confirm();
  });
  connect(layouts_->FileList(), &QListWidget::itemDoubleClicked, this, [this] {
    if (kasse_->isEnabled()) Confirm();
  });

  // The opening state.
  // As the dialog opens the cash discount is not rounded yet.
  figures_.toPay = values_.brutto;
  // With a gross of 119.00, VAT of 19.00 and 0.00 and a cash discount of 2 %, the net opens at
  // 100.00 and the cash discount at 2.38.
  figures_.vat1 = values_.mwSt1;
  figures_.vat2 = values_.mwSt2;
  figures_.net = values_.brutto - (values_.mwSt1 + values_.mwSt2);
  figures_.cashDiscount = values_.brutto * values_.skontoPro / 100;
  discountCover_->setVisible(invoice_);
  mwStPro1_->setText(Money(values_.mwStPro1) + QStringLiteral(" %"));
  mwStPro2_->setText(Money(values_.mwStPro2) + QStringLiteral(" %"));
  brutto_->setText(Money(values_.brutto));
  {
    // The signal is already connected, so an unblocked preset would start Recalculate() and
    // replace the unrounded opening figures just set.
    const QSignalBlocker block(skontoPro_);
    skontoPro_->setValue(values_.skontoPro);
  }
  skontoTg_->setText(values_.skontoTg);
  kostenstelle_->setText(values_.kostenstelle);
  ShowFigures();
  rueckgeld_->setText(Money(0));
  // The VAT id is asked for only when both VAT amounts are exactly zero.
  const bool withoutVat = values_.mwSt1 == 0 && values_.mwSt2 == 0;
  ustIdGroup_->setVisible(withoutVat);
  // An invoice can be closed at once; a receipt waits until PaidChanged() sees an amount.
  kasse_->setEnabled(invoice_);

  print::TWKGetReport& chooser = layouts_->Chooser();
  chooser.SetDBName(QStringLiteral("Kasse"));
  chooser.SetDocName(invoice_ ? QStringLiteral("Rechnung") : QStringLiteral("KassenBon"));
  // The firm's form folder; without it the list stays empty and no layout can be chosen.
  chooser.SetDirectory(QString());
  chooser.ShowFirstLayout();
}

// The focus is chosen here because isVisible() of a child stays false while the dialog is hidden,
// so Build() could not ask. shown_ limits this to the first showing; a later one leaves the focus
// where the user put it.
void TKassenBon::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  if (ustIdGroup_->isVisible())
    ustId_->setFocus();
  else
    gezahlt_->setFocus();
}

// The copies box limits the number to 1 to 100, so 0 becomes 1, and Confirm() returns the limited
// value.
void TKassenBon::SetPrinter(const QString& name, int copies) {
  printerGroup_->setTitle(name);
  kopien_->setValue(copies);
}

void TKassenBon::ShowFigures() {
  betrag_->setText(Money(figures_.toPay));
  rabBetr_->setText(Money(figures_.discount));
  mwSt1_->setText(Money(figures_.vat1));
  mwSt2_->setText(Money(figures_.vat2));
  netto_->setText(Money(figures_.net));
  skontoBetr_->setText(Money(figures_.cashDiscount));
}

// Starts from the original amounts in values_, not from figures_, so discounts do not pile up:
// with a gross of 100.00, changing 10 % to 20 % calculates from 100.00 again, not from 90.00.
void TKassenBon::Recalculate() {
  figures_ = ApplyReceiptDiscount(values_.brutto, values_.mwSt1, values_.mwSt2, rabatt_->value(),
                                  skontoPro_->value());
  ShowFigures();
}

double TKassenBon::Paid() const {
  return gezahlt_->value();
}

double TKassenBon::ToPay() const {
  return figures_.toPay;
}

// Runs on each change while typing: with 10.00 to pay, entering 12 shows -9.00 after the first
// digit and 2.00 after the second. Because each change selects cash again, another payment kind
// has to be chosen after the amount. Clearing the amount to 0 disables closing a receipt again.
void TKassenBon::PaidChanged() {
  // Not rounded, as the amount paid is typed.
  rueckgeld_->setText(Money(Paid() - ToPay()));
  figures_.cashDiscount = 0;
  skontoBetr_->setText(Money(0));
  // A receipt closes only with money handed over; an invoice also without.
  kasse_->setEnabled(invoice_ || Paid() != 0);
  // Money handed over is paid cash.
  zahlungsArt_->button(kPayCash)->setChecked(true);
}

// Fills result_ completely before accept(), as the caller may read it once the dialog closes.
// brutto is the amount before the receipt discount, verkauf the amount to pay after it. The sale
// kind follows from the mode, the amount paid and the amount to pay, while zArt is the chosen
// radio button.
void TKassenBon::Confirm() {
  nettoCaption_->setText(kBusyCaption);
  TKassenBonResult& r = result_;
  r.confirmed = true;
  r.netto = figures_.net;
  r.brutto = values_.brutto;
  r.rabattPro = rabatt_->value();
  r.rabatt = figures_.discount;
  r.mwSt1 = figures_.vat1;
  r.mwSt2 = figures_.vat2;
  r.mwStPro1 = values_.mwStPro1;
  r.mwStPro2 = values_.mwStPro2;
  r.skontoPro = skontoPro_->value();
  r.skonto = figures_.cashDiscount;
  r.skontoTg = skontoTg_->text();
  r.verkauf = figures_.toPay;
  r.ustId = ustId_->text();
  r.kostenstelle = kostenstelle_->text();
  r.cash = SaleKindOf(invoice_, Paid(), ToPay());
  r.zArt = zahlungsArt_->checkedId();
  r.layout = layouts_->Chooser().FileList().Selected();
  r.copies = kopien_->value();
  accept();
}

}  // namespace cash
