// The bank forms of the payment panels: the shown item, the supplier's address and the panel's
// amount go to the transfer-slip window. Printing a slip books nothing.
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "Controll.h"
#include "receivables/forms/OPForm.h"

using namespace receivables;

void TOP_Form::ConnectSlipButtons() {
  const bool sepa = services_.Controll && services_.Controll->Firm().Settings.SepaBankData;
  const std::pair<QGroupBox*, std::pair<const char*, char>> buttons[] = {
      {debPanel_, {"SBZahlschein", 'Z'}},
      {krePanel_, {"SBUeberweisung", 'U'}},
      {krePanel_, {"SBScheck", 'S'}},
  };
  for (const auto& [panel, entry] : buttons) {
    auto* button = panel->findChild<QPushButton*>(QString::fromLatin1(entry.first));
    button->setEnabled(bool(services_.PrintSlip));
    const QChar kind = QChar::fromLatin1(entry.second);
    connect(button, &QPushButton::clicked, this, [this, kind] { PrintSlip(kind); });
  }
  // With SEPA bank data customers pay by their own transfer: no payment slip.
  if (sepa) debPanel_->findChild<QPushButton*>(QStringLiteral("SBZahlschein"))->hide();
}

void TOP_Form::PrintSlip(QChar kind) {
  if (!services_.PrintSlip || !item_) return;
  TSlipOrder order;
  order.item = *item_;
  const auto amount = [this](const char* field) {
    return AmountOf(PaymentField(QString::fromLatin1(field))->text()).value_or(0);
  };
  if (kind == u'Z') {
    PaymentFieldLeft(QStringLiteral("DebSkProz"));
    order.kind = kind;
    order.amount = amount("DEBZahlbetrag");
  } else {
    const bool sepa = services_.Controll && services_.Controll->Firm().Settings.SepaBankData;
    order.kind = kind == u'U' && sepa ? QChar(u'P') : kind;
    order.address =
        ReadSlipAddress(*suppliers_, QStringLiteral("K"), Field(QStringLiteral("Konto"))->text());
    order.amount = amount("KREZahlbetrag");
  }
  services_.PrintSlip(this, order);
}
