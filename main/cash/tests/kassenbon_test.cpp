// The payment dialog "Zahlung": when a receipt and an invoice may be confirmed and what they
// hand back (Cash, ZArt, the amounts), the receipt discount on the fields, the cash discount of
// an invoice cleared by an amount paid, and the VAT identification of a sale without VAT.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "cash/forms/KassenBon.h"
#include "cash/forms/SaleCheckout.h"

namespace {

using cash::TKassenBon;
using cash::TKassenBonValues;

TKassenBonValues Values(double brutto, double mwSt1) {
  TKassenBonValues v;
  v.brutto = brutto;
  v.mwSt1 = mwSt1;
  v.brutto1 = brutto;
  v.mwStPro1 = 19;
  v.mwStPro2 = 7;
  v.kostenstelle = QStringLiteral("12");
  return v;
}

// EXPECT_NE is used because ASSERT_NE cannot stand in a function that returns a value. An unknown
// name or a wrong widget type is recorded with its name, and null comes back.
template <typename T>
T* Child(TKassenBon& dialog, const char* name) {
  T* child = dialog.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// A missing field reads as an empty text, so the comparison fails as well and the test carries on.
QString Text(TKassenBon& dialog, const char* name) {
  QLineEdit* field = Child<QLineEdit>(dialog, name);
  return field ? field->text() : QString();
}

TEST(KassenBonTest, WhatAConfirmationHandsBack) {
  struct Case {
    const char* name;
    bool invoice;
    double paid;  // < 0: nothing entered
    bool confirmable;
    const char* cash;
    const char* change;
    // The cash discount expected in money, not rounded: 2 % of 32.13 is 0.6426.
    double skonto;
  };
  // The change is the amount paid less the gross, so 50 gives 17,87 and 20 gives -12,13. A part
  // payment leaves the invoice at "R" but already clears its cash discount; the full amount turns
  // it into "K".
  const Case cases[] = {
      {"receipt, nothing paid", false, -1, false, "", "0,00", 0},
      {"receipt paid with change", false, 50, true, "K", "17,87", 0},
      {"invoice without payment", true, -1, true, "R", "0,00", 0.6426},
      {"invoice paid in part", true, 20, true, "R", "-12,13", 0},
      {"invoice paid in full", true, 32.13, true, "K", "0,00", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKassenBonValues values = Values(32.13, 5.13);
    // The terms are set for the receipts too, where the panel stays hidden and the result must
    // still carry a discount of 0.
    values.skontoPro = 2;
    values.skontoTg = QStringLiteral("14");
    TKassenBon dialog({}, c.invoice, values);
    dialog.show();
    // F8 is a shortcut of the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(Child<QWidget>(dialog, "SkontoPanel")->isVisible(), c.invoice);
    if (c.paid >= 0) Child<QDoubleSpinBox>(dialog, "Bongezahlt")->setValue(c.paid);
    EXPECT_EQ(Text(dialog, "BonRueckgeld"), QString::fromLatin1(c.change));
    QPushButton* kasse = Child<QPushButton>(dialog, "BtnKasse");
    EXPECT_EQ(kasse->isEnabled(), c.confirmable);
    // A sale that cannot be confirmed has no result to compare; the disabled button is the whole
    // check.
    if (!c.confirmable) continue;
    QTest::keyClick(&dialog, Qt::Key_F8);
    const cash::TKassenBonResult r = dialog.Result();
    ASSERT_TRUE(r.confirmed);
    EXPECT_EQ(r.cash, QString::fromLatin1(c.cash));
    EXPECT_EQ(r.zArt, int(cash::kPayCash));
    EXPECT_DOUBLE_EQ(r.verkauf, 32.13);
    EXPECT_NEAR(r.skonto, c.skonto, 1e-9);
    EXPECT_DOUBLE_EQ(r.mwSt1, 5.13);
    // 32.13 - 5.13 is not exact in binary, hence the tolerance.
    EXPECT_NEAR(r.netto, 27.0, 1e-9);
    EXPECT_EQ(r.skontoTg, u"14");
    EXPECT_EQ(r.kostenstelle, u"12");
  }
}

TEST(KassenBonTest, AReceiptDiscountRecalculatesTheFieldsFromTheValuesHandedOver) {
  TKassenBon dialog({}, true, Values(119.0, 19.0));
  dialog.show();
  auto* rabatt = Child<QDoubleSpinBox>(dialog, "BonRabatt");
  // Two rates in a row show that the second replaces the first: 10 % of 119.00 leaves 107.10,
  // whereas 10 % on top of the halved 59.50 would leave 53.55.
  rabatt->setValue(50);
  rabatt->setValue(10);
  EXPECT_EQ(Text(dialog, "BonRabBetr"), u"11,90");
  EXPECT_EQ(Text(dialog, "BONBetrag"), u"107,10");
  // The discount lowers the VAT at the same rate, 19.00 to 17.10, and the net is what remains of
  // 107.10.
  EXPECT_EQ(Text(dialog, "BonMwSt1"), u"17,10");
  EXPECT_EQ(Text(dialog, "BonNetto"), u"90,00");
  EXPECT_EQ(rabatt->maximum(), 99.99);
  Child<QDoubleSpinBox>(dialog, "BonSkontoPro")->setValue(3);
  // 3 % of 107.10 is 3.213. The result below must hold the rounded 3.21, unlike the rate handed
  // over in the first test, whose 0.6426 stays unrounded.
  EXPECT_EQ(Text(dialog, "BonSkontoBetr"), u"3,21");
  Child<QPushButton>(dialog, "BtnKasse")->click();
  const cash::TKassenBonResult r = dialog.Result();
  EXPECT_DOUBLE_EQ(r.rabattPro, 10);
  EXPECT_NEAR(r.rabatt, 11.90, 1e-9);
  EXPECT_NEAR(r.verkauf, 107.10, 1e-9);
  EXPECT_NEAR(r.skonto, 3.21, 1e-9);
  EXPECT_EQ(r.cash, u"R");
}

TEST(KassenBonTest, ASaleWithoutVatAsksForTheVatIdentification) {
  for (const double vat : {0.0, 19.0}) {
    SCOPED_TRACE(vat);
    TKassenBon dialog({}, false, Values(119.0, vat));
    dialog.show();
    const bool asked = vat == 0;
    // Each field is compared in both passes, so the focus has to be on the expected one and also
    // not on the other.
    EXPECT_EQ(dialog.focusWidget() == Child<QLineEdit>(dialog, "BonUStId"), asked);
    EXPECT_EQ(dialog.focusWidget() == Child<QDoubleSpinBox>(dialog, "Bongezahlt"), !asked);
  }
}

TEST(KassenBonTest, BeendenDiscardsTheSale) {
  TKassenBon dialog({}, true, Values(119.0, 19.0));
  dialog.show();
  Child<QPushButton>(dialog, "BtnBeenden")->click();
  EXPECT_FALSE(dialog.Result().confirmed);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The close of a sale saves only a confirmed payment, with the dialog's values; a sale saved
// without a layout chosen is not printed.
TEST(KassenBonTest, OnlyAConfirmedPaymentIsSaved) {
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "Kasse F8" : "Beenden");
    QList<cash::TKassenBonResult> saved;
    cash::TSaleCheckoutServices services;
    services.Save = [&saved](const cash::TKassenBonResult& r) -> std::optional<uint32_t> {
      saved << r;
      return 1;
    };
    // Takes the place of the modal run, which would wait for a user. The 20 is entered before
    // "Beenden" too, so a payment that would have covered the 11.90 is still not saved.
    services.Exec = [confirm](TKassenBon& dialog) {
      dialog.findChild<QDoubleSpinBox*>(QStringLiteral("Bongezahlt"))->setValue(20);
      dialog
          .findChild<QPushButton*>(confirm ? QStringLiteral("BtnKasse")
                                           : QStringLiteral("BtnBeenden"))
          ->click();
      return dialog.result();
    };
    const cash::TKassenBonResult r = cash::CheckOutSale(services, false, Values(11.9, 1.9));
    EXPECT_EQ(r.confirmed, confirm);
    // Has to be an ASSERT, because saved[0] is read below.
    ASSERT_EQ(saved.size(), confirm ? 1 : 0);
    if (!confirm) continue;
    EXPECT_EQ(saved[0].cash, u"K");
    EXPECT_NEAR(saved[0].verkauf, 11.9, 1e-9);
    EXPECT_TRUE(saved[0].layout.isEmpty());
  }
}

}  // namespace
