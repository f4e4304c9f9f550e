// The invoice values dialog offscreen: "&Buchen" refuses an empty invoice number and a date that is
// none and stays open, the amounts follow the net value and the percentage, and what is confirmed
// is what the booking gets back ("&Abbrechen": nothing).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <memory>

#include "MessageService.h"
#include "OvcFields.h"
#include "WKDateEdit.h"
#include "purchase/forms/BestellWert.h"

namespace {

using purchase::TInvoiceValues;

// The fixture offers a complete invoice except for the VAT and gross amounts, which are left at
// their defaults.
class BestellwerteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto messages = std::make_unique<RecordingMessageService>();
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. The
    // message service owns the recorder, so messages_ must not be used after TearDown.
    messages_ = messages.get();
    SetMessageService(std::move(messages));
    offered_.project = QStringLiteral("P-4");
    offered_.invoiceNumber = QStringLiteral("R-1");
    offered_.invoiceDate = QDate(2026, 4, 20);
    offered_.dueDays = 30;
    offered_.net = 250;
    offered_.vatPercent = 19;
    offered_.discountPercent = 2;
    offered_.discountDays = 10;
  }
  void TearDown() override { SetMessageService(nullptr); }

  QStringList Texts() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }

  RecordingMessageService* messages_ = nullptr;
  TInvoiceValues offered_;
};

TEST_F(BestellwerteTest, BookingRefusesAnEmptyInvoiceNumberOrDateAndStaysOpen) {
  // An empty refusal marks the case that books: no message, Booked() true and the dialog hidden.
  // Any other text expects the opposite of all three.
  struct Case {
    const char* name;
    QString number;
    bool clearDate;
    QString refusal;
    bool toNumber;  // the refusal returns the focus to the number, else to the date
  };
  const Case cases[] = {
      {"empty number", {}, false, QStringLiteral("Bitte Eingangsrechnungsnummer eintragen!"), true},
      {"blank number", QStringLiteral("   "), false,
       QStringLiteral("Bitte Eingangsrechnungsnummer eintragen!"), true},
      {"no date", QStringLiteral("ER-5"), true, QStringLiteral("Datum falsch!"), false},
      {"booked", QStringLiteral("ER-5"), false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_->Clear();
    // Each case gets its own dialog, so a booked or edited state cannot carry over to the next.
    TBestellwerte dialog;
    dialog.Fill(offered_);
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isModal());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    dialog.Rechnr->setText(c.number);
    if (c.clearDate) dialog.RechnDatum->SetDate(0);
    // The focus is parked on the net value first, so the focus check below shows that the refusal
    // itself moved it.
    dialog.WW->setFocus();
    dialog.SBBuch->click();
    EXPECT_EQ(Texts(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
    EXPECT_EQ(dialog.Booked(), c.refusal.isEmpty());
    EXPECT_EQ(dialog.isVisible(), !c.refusal.isEmpty());
    if (!c.refusal.isEmpty())
      EXPECT_EQ(dialog.focusWidget(),
                c.toNumber ? static_cast<QWidget*>(dialog.Rechnr) : dialog.RechnDatum->Field());
  }
}

TEST_F(BestellwerteTest, TheConfirmedValuesGoBackWithTheirAmountsAndCancellingKeepsThem) {
  std::vector<TInvoiceValues> shown;
  // Builds the callback that plays the user. The flag is captured by value because the returned
  // lambda outlives this call, while the list of showings is shared by reference.
  const auto answer = [&](bool book) {
    return [&shown, book](TBestellwerte& dialog) {
      dialog.show();
      // Taken before the edits, so it holds what the dialog was filled with.
      shown.push_back(dialog.Values());
      dialog.Rechnr->setText(QStringLiteral("ER-5"));
      dialog.WW->setText(QStringLiteral("100"));
      dialog.SKTage->setText(QStringLiteral("14"));
      // The read-only amounts follow every change of the net value and the percentage.
      EXPECT_EQ(dialog.MwstWert->AsFloat(), 19);
      // 100 net at 19 percent gives 19 VAT and 119 gross; at 7 percent the gross drops to 107.
      EXPECT_EQ(dialog.GES->AsFloat(), 119);
      dialog.MwStProz->setText(QStringLiteral("7"));
      EXPECT_EQ(dialog.GES->AsFloat(), 107);
      (book ? dialog.SBBuch : dialog.SBBuchstop)->click();
      EXPECT_FALSE(dialog.isVisible());
    };
  };

  TInvoiceValues values = offered_;
  ASSERT_TRUE(AskInvoiceValues(nullptr, values, answer(true)));
  ASSERT_EQ(shown.size(), 1u);
  // What the booking offered is what the dialog showed.
  TInvoiceValues offered = offered_;
  // The offer has no amounts yet, but the dialog shows them, so the expected copy needs them
  // calculated before the comparison.
  purchase::RecalcInvoiceAmounts(offered);
  EXPECT_EQ(shown[0], offered);
  // Starting from the offer also checks that the fields nobody edited, such as project, due days
  // and discount percentage, come back as they were.
  TInvoiceValues confirmed = offered_;
  confirmed.invoiceNumber = QStringLiteral("ER-5");
  confirmed.net = 100;
  confirmed.vatPercent = 7;
  confirmed.vat = 7;
  confirmed.gross = 107;
  confirmed.discountDays = 14;
  EXPECT_EQ(values, confirmed);

  values = offered_;
  EXPECT_FALSE(AskInvoiceValues(nullptr, values, answer(false)));
  // The same edits were made before cancelling, yet not even the calculated VAT and gross may
  // reach the caller's values.
  EXPECT_EQ(values, offered_);
  EXPECT_TRUE(messages_->Messages().empty());
}

}  // namespace
