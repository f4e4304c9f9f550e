// The hand-over of a project to an order or an invoice on real engine files: the header's rules and
// refusals, the invoice question, the repair invoice, numbers drawn from firm record 1 (also while
// another workstation holds it), the uniqueness test, what "&Speichern" and "Be&enden" write and
// what a failing update leaves, the field mapping, the dates and the customer take-over.
#include <gtest/gtest.h>

#include "projectdata/core/FirmCounter.h"
#include "projects/core/HeadData.h"
#include "projects/tests/HandOverFixture.h"

namespace handover_test {
namespace {

using projects::HandOverMode;
using projects::HandOverPanel;
using projects::HandOverState;

// The refusal a repair record gives when offer, order or invoice is clicked. As in the other
// expected texts, the part before the bar is the caption and the rest is the message.
const QString kRepairRefusal =
    QStringLiteral("HINWEIS|Eine Reparaturrechnung kann keinen anderen Status annehmen!");

// Walks the header through pairs of loaded and clicked state. Invoice mode is used throughout, so
// a changed state comes from the header's own rules and not from an answer to a question.
TEST_F(HandOverTest, HeaderClicksFollowTheRecordsState) {
  struct Case {
    const char* name;
    const char* auftragsNr;
    const char* rechnNr;
    const char* kennz;
    HandOverState loaded;
    HandOverState clicked;
    // The state after the click. A refused click leaves it at the loaded state, so order/offer
    // shows Order again.
    HandOverState shown;
    // The panel the click opens. Clicking the state already loaded opens none for offer, order and
    // invoice, but repair/repair opens the invoice panel again.
    HandOverPanel panel;
    QString message;
  };
  const Case cases[] = {
      {"offer/offer",
       "",
       "",
       "A",
       HandOverState::Offer,
       HandOverState::Offer,
       HandOverState::Offer,
       HandOverPanel::None,
       {}},
      {"offer/order",
       "",
       "",
       "A",
       HandOverState::Offer,
       HandOverState::Order,
       HandOverState::Order,
       HandOverPanel::Order,
       {}},
      {"offer/invoice",
       "",
       "",
       "A",
       HandOverState::Offer,
       HandOverState::Invoice,
       HandOverState::Invoice,
       HandOverPanel::Invoice,
       {}},
      {"offer/repair",
       "",
       "",
       "A",
       HandOverState::Offer,
       HandOverState::Repair,
       HandOverState::Repair,
       HandOverPanel::Invoice,
       {}},
      {"order/offer", "U-1", "", "U", HandOverState::Order, HandOverState::Offer,
       HandOverState::Order, HandOverPanel::None,
       QStringLiteral(
           "HINWEIS|Eine Rückübergabe eines Auftrages zu einem Angebot ist nicht möglich!")},
      {"order/order",
       "U-1",
       "",
       "U",
       HandOverState::Order,
       HandOverState::Order,
       HandOverState::Order,
       HandOverPanel::None,
       {}},
      {"order/invoice",
       "U-1",
       "",
       "U",
       HandOverState::Order,
       HandOverState::Invoice,
       HandOverState::Invoice,
       HandOverPanel::Invoice,
       {}},
      {"invoice/offer", "U-1", "R-1", "R", HandOverState::Invoice, HandOverState::Offer,
       HandOverState::Invoice, HandOverPanel::None,
       QStringLiteral(
           "HINWEIS|Eine Rückübergabe einer Rechnung zu einem Angebot ist nicht möglich!")},
      {"invoice/order", "U-1", "R-1", "R", HandOverState::Invoice, HandOverState::Order,
       HandOverState::Invoice, HandOverPanel::None,
       QStringLiteral("HINWEIS|Eine Rückübergabe einer Rechnung zu einem Auftrag nur unter "
                      "\"Service\" möglich!")},
      {"invoice without order/invoice",
       "",
       "R-1",
       "R",
       HandOverState::Invoice,
       HandOverState::Invoice,
       HandOverState::Invoice,
       HandOverPanel::None,
       {}},
      {"repair/offer", "R-1", "R-1", "r", HandOverState::Repair, HandOverState::Offer,
       HandOverState::Repair, HandOverPanel::None, kRepairRefusal},
      {"repair/order", "R-1", "R-1", "r", HandOverState::Repair, HandOverState::Order,
       HandOverState::Repair, HandOverPanel::None, kRepairRefusal},
      {"repair/invoice", "R-1", "R-1", "r", HandOverState::Repair, HandOverState::Invoice,
       HandOverState::Repair, HandOverPanel::None, kRepairRefusal},
      {"repair/repair",
       "R-1",
       "R-1",
       "r",
       HandOverState::Repair,
       HandOverState::Repair,
       HandOverState::Repair,
       HandOverPanel::Invoice,
       {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Mode 3 asks no question. The numbers are unique keys: one set per case.
    const auto numbered = [&n](const char* number) {
      return *number ? std::string(number) + '.' + std::to_string(n) : std::string();
    };
    // This must come before Load(), because the lambda holds n by reference and key and numbers
    // have to share one suffix. The eighth case gets U-1.8 and R-1.8 under key P8. An empty number
    // stays empty, as a bare suffix would give an offer a number.
    ++n;
    Load(QStringLiteral("P%1").arg(n),
         {{"AUFTRAGSNR", numbered(c.auftragsNr)},
          {"RECHNNR", numbered(c.rechnNr)},
          {"KENNZ", std::string(c.kennz)}},
         HandOverMode::Invoice);
    EXPECT_EQ(hand_->loadedState, c.loaded);
    const projects::HeaderOutcome outcome = hand_->HeaderClick(c.clicked);
    // The outcome returned to the window and the state kept in the object have to agree, also
    // after a refusal.
    EXPECT_EQ(outcome.state, c.shown);
    EXPECT_EQ(hand_->state, c.shown);
    EXPECT_EQ(outcome.panel, c.panel);
    EXPECT_EQ(Shown(), c.message.isEmpty() ? QStringList() : QStringList(c.message));
    // An opened panel comes with its date set to today; for the invoice panel this holds for
    // repair as well as invoice.
    if (c.panel == HandOverPanel::Order) {
      EXPECT_EQ(hand_->dates.orderDate, QDate::currentDate());
    }
    if (c.panel == HandOverPanel::Invoice) {
      EXPECT_EQ(hand_->dates.invoiceDate, QDate::currentDate());
    }
    // A refusal writes nothing.
    EXPECT_EQ(Stored(QStringLiteral("P%1").arg(n), "KENNZ"), QString::fromLatin1(c.kennz));
  }
}

// Starts from a record with an invoice number and checks that the repair click takes effect in the
// caller's view without any Save() in between.
TEST_F(HandOverTest, RepairWritesItsLetterAtOnceAndRefusesEveryOtherStateAfterwards) {
  Load(QStringLiteral("P1"), {{"RECHNNR", std::string("R-3")}}, HandOverMode::Invoice);
  const projects::HeaderOutcome outcome = hand_->HeaderClick(HandOverState::Repair);
  // The click fills the order number itself with "0", and the flag reports that it did. When a
  // repair invoice is saved with a number, the order field receives the invoice number instead.
  EXPECT_TRUE(outcome.orderNumberSet);
  EXPECT_EQ(hand_->orderNumber, QStringLiteral("0"));
  EXPECT_TRUE(hand_->SaveVisible());
  // The letter is read from the caller's view here. The stored record is not changed by the click:
  // the offer/repair case above still finds "A" in the file.
  EXPECT_EQ(QString::fromStdString(caller_->FieldText("KENNZ")), QStringLiteral("r"));
  // The refusal applies to the state just clicked, without a save or a reload of the record.
  EXPECT_EQ(hand_->HeaderClick(HandOverState::Order).state, HandOverState::Repair);
  EXPECT_EQ(Shown(), QStringList(kRepairRefusal));
}

// In order mode the step to an invoice needs a confirmation. Cancel and Ok are both tried on the
// same loaded record, once as offer and once as order.
TEST_F(HandOverTest, TheInvoiceQuestionOfTheOrderPrintingReturnsToTheLoadedStateOnCancel) {
  struct Case {
    const char* auftragsNr;
    HandOverState loaded;
  };
  // Only the order number is passed, not the letter: U-4 alone is enough for the record to load as
  // an order, and an empty number loads as an offer.
  const Case cases[] = {{"", HandOverState::Offer}, {"U-4", HandOverState::Order}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.auftragsNr);
    Load(QStringLiteral("P%1").arg(++n), {{"AUFTRAGSNR", std::string(c.auftragsNr)}},
         HandOverMode::Order);
    // Another state chosen first: Cancel goes back to the loaded one, not to that.
    hand_->HeaderClick(HandOverState::Repair);
    // The answer has to be queued before the click, because HeaderClick() asks the question and
    // uses the answer within the same call.
    messages_->QueueAnswer(MessageAnswer::Cancel);
    projects::HeaderOutcome outcome = hand_->HeaderClick(HandOverState::Invoice);
    EXPECT_EQ(outcome.state, c.loaded);
    EXPECT_EQ(hand_->state, c.loaded);
    EXPECT_EQ(outcome.panel, HandOverPanel::None);
    // An assertion, because the next line reads the first message. The count of one also shows
    // that the repair click before it raised no message.
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_TRUE(messages_->Messages()[0].question);
    EXPECT_EQ(Shown(), QStringList(QStringLiteral(
                           "ACHTUNG|Soll das Dokument hier zur Rechnung übergeben werden?")));

    // The cancelled question leaves nothing behind: the same click asks again, and Ok now leads to
    // the invoice and its panel.
    messages_->QueueAnswer(MessageAnswer::Ok);
    outcome = hand_->HeaderClick(HandOverState::Invoice);
    EXPECT_EQ(outcome.state, HandOverState::Invoice);
    EXPECT_EQ(outcome.panel, HandOverPanel::Invoice);
  }
}

// Follows a repair from the click through the draw to the stored record. It uses the invoice
// counter only, although the record receives an order number too.
TEST_F(HandOverTest, ARepairInvoiceStoresItsNumberAsOrderAndInvoiceNumber) {
  SetFirm({{"RechnNr", std::string("R-16")}, {"AuftrNr", std::string("U-3")}});
  Load(QStringLiteral("P1"), {}, HandOverMode::Invoice);
  hand_->HeaderClick(HandOverState::Repair);
  // The draw counts R-16 up to R-17 and puts the result into the invoice number field, from where
  // Save() takes it.
  EXPECT_EQ(hand_->DrawInvoiceNumber().number, QStringLiteral("R-17"));
  EXPECT_EQ(hand_->invoiceNumber, QStringLiteral("R-17"));
  EXPECT_TRUE(hand_->Save().close);
  EXPECT_EQ(Shown(), QStringList());
  EXPECT_EQ(Stored(QStringLiteral("P1"), "KENNZ"), QStringLiteral("r"));
  EXPECT_EQ(Stored(QStringLiteral("P1"), "RECHNNR"), QStringLiteral("R-17"));
  EXPECT_EQ(Stored(QStringLiteral("P1"), "AUFTRAGSNR"), QStringLiteral("R-17"));
  // This field holds a day number, unlike BAUBEGIN or TERMIN, which are stored as date text.
  EXPECT_EQ(Stored(QStringLiteral("P1"), "RechDate"),
            QString::number(projects::DayNumber(QDate::currentDate())));
  EXPECT_EQ(StoredFirm("RechnNr"), QStringLiteral("R-17"));
  // The order field was written with R-17, yet the order counter stays at U-3, since that number
  // did not come from it.
  EXPECT_EQ(StoredFirm("AuftrNr"), QStringLiteral("U-3"));
}

// Sets the counter anew for each row, draws once and compares the number shown with the one
// stored. After that it checks which counter the key draws from.
TEST_F(HandOverTest, NumbersAreDrawnFromTheCounterAndWrittenAtOnce) {
  struct Case {
    const char* counter;
    const char* number;
    // Kept apart from the drawn number because the two differ when the counter has no digits to
    // count, as in the last row.
    const char* stored;
  };
  // The digits at the end are counted up and keep their leading zeros, so 0099 becomes 0100. They
  // grow by a digit on overflow, as 999 becomes 1000, while a prefix such as A- stays. An empty
  // counter starts at 99/0001. With "2024/" no digits follow the slash: 99/0000 is drawn and the
  // counter remains as it was.
  const Case cases[] = {
      {"0099", "0100", "0100"},
      {"999", "1000", "1000"},
      {"0999", "1000", "1000"},
      {"A-0099", "A-0100", "A-0100"},
      {"99/9999", "99/10000", "99/10000"},
      {"A/999", "A/1000", "A/1000"},
      {"", "99/0001", "99/0001"},
      {"2024/", "99/0000", "2024/"},
  };
  Load(QStringLiteral("P1"), {}, HandOverMode::Order);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    SetFirm({{"AuftrNr", std::string(c.counter)}});
    const projects::FirmCounterDraw draw = hand_->DrawOrderNumber();
    EXPECT_EQ(draw.status, 0);
    EXPECT_EQ(hand_->orderNumber, QString::fromLatin1(c.number));
    EXPECT_EQ(StoredFirm("AuftrNr"), QString::fromLatin1(c.stored));
    // The lock is gone with the draw.
    EXPECT_EQ(HoldFirmRecord(), 0);
    // The test's own lock has to go before the next round, which sets and draws from the same firm
    // record.
    firm_->Unlock();
  }
  // F7 follows the mode.
  SetFirm({{"AuftrNr", std::string("U-1")}, {"RechnNr", std::string("R-1")}});
  // In order mode the key counts the order counter, U-1 to U-2, and leaves the invoice counter at
  // R-1 for the next step.
  EXPECT_EQ(hand_->DrawByKey().number, QStringLiteral("U-2"));
  // The mode is changed on the live object without a new Load(), so DrawByKey() has to look at it
  // on each call.
  hand_->mode = HandOverMode::Invoice;
  EXPECT_EQ(hand_->DrawByKey().number, QStringLiteral("R-2"));
  EXPECT_EQ(hand_->invoiceNumber, QStringLiteral("R-2"));
  EXPECT_EQ(Shown(), QStringList());
}

// Holds the firm record through a second view and checks that both ways of writing the counter,
// the draw and the save, stop without touching either file.
TEST_F(HandOverTest, NothingIsDrawnOrSavedWhileAnotherWorkstationHoldsTheFirmRecord) {
  SetFirm({{"RechnNr", std::string("R-0007")}});
  Load(QStringLiteral("P1"), {}, HandOverMode::Invoice);
  hand_->HeaderClick(HandOverState::Invoice);
  // A value is put in beforehand so that the clearing by the failed draw can be seen.
  hand_->invoiceNumber = QStringLiteral("typed");
  ASSERT_EQ(HoldFirmRecord(), 0);

  // Status 84 is the engine's answer for a record locked by someone else. The draw passes it on
  // and empties the number field, so no stale number is left standing.
  EXPECT_EQ(hand_->DrawInvoiceNumber().status, 84);
  EXPECT_EQ(hand_->invoiceNumber, QString());
  hand_->invoiceNumber = QStringLiteral("R-0100");
  // Save() needs the firm record as well, because it stores the number as the new counter. It
  // gives up before the project record is written.
  EXPECT_FALSE(hand_->Save().close);
  const QString busy = QStringLiteral("Dokumentendaten|") + projects::FirmRecordBusyMessage();
  // The same text twice: one message from the draw and one from the save.
  EXPECT_EQ(Shown(), QStringList({busy, busy}));

  firm_->Unlock();
  EXPECT_EQ(StoredFirm("RechnNr"), QStringLiteral("R-0007"));
  EXPECT_EQ(Stored(QStringLiteral("P1"), "RECHNNR"), QString());
  // Released, the same dialog saves.
  EXPECT_TRUE(hand_->Save().close);
  // The number entered becomes the counter as it stands; nothing is counted on from R-0007.
  EXPECT_EQ(StoredFirm("RechnNr"), QStringLiteral("R-0100"));
  EXPECT_EQ(Stored(QStringLiteral("P1"), "RECHNNR"), QStringLiteral("R-0100"));
}

// Runs the duplicate test for orders and invoices alike, each against its own field and counter,
// then shows that a project does not collide with itself.
TEST_F(HandOverTest, ANumberAnotherProjectHoldsIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    HandOverMode mode;
    HandOverState state;
    const char* field;
    const char* counter;
    const char* message;
  };
  const Case cases[] = {
      {HandOverMode::Order, HandOverState::Order, "AUFTRAGSNR", "AuftrNr",
       "Dokumentendaten|Ein Auftrag mit der Nr. \"N-5\" existiert bereits.\n"
       "Bitte vergeben Sie eine andere Nummer."},
      {HandOverMode::Invoice, HandOverState::Invoice, "RECHNNR", "RechnNr",
       "Dokumentendaten|Ein Rechnung mit der Nr. \"N-5\" existiert bereits.\n"
       "Bitte vergeben Sie eine andere Nummer."},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // Two projects per round, O1 and M1, then O2 and M2: the first holds the number, the second
    // tries to take it.
    const QString other = QStringLiteral("O%1").arg(++n);
    const QString mine = QStringLiteral("M%1").arg(n);
    AddProject(other, {{c.field, std::string("N-5")}, {"KENNZ", std::string("U")}});
    // The counter stands one below the disputed number, so a save that got as far as the firm
    // record would show as N-5.
    SetFirm({{c.counter, std::string("N-4")}});
    Load(mine, {}, c.mode);
    hand_->HeaderClick(c.state);
    (c.state == HandOverState::Order ? hand_->orderNumber : hand_->invoiceNumber) =
        QStringLiteral("N-5");
    EXPECT_FALSE(hand_->Save().close);
    // Called directly, the check gives the same refusal as within Save(), which is why the message
    // is expected twice.
    EXPECT_FALSE(hand_->CheckNumberUnique());
    EXPECT_EQ(Shown(), QStringList({QString::fromUtf8(c.message), QString::fromUtf8(c.message)}));
    // The letter, the number and the counter are all still the old ones, so the check comes before
    // the first write.
    EXPECT_EQ(Stored(mine, "KENNZ"), QStringLiteral("A"));
    EXPECT_EQ(Stored(mine, c.field), QString());
    EXPECT_EQ(StoredFirm(c.counter), QStringLiteral("N-4"));
  }
  // The project's own number is no duplicate.
  messages_->Clear();
  // N-9 is found in the files, but in the very record being saved. Without that exception an order
  // could not be saved a second time under its number.
  Load(QStringLiteral("M3"), {{"AUFTRAGSNR", std::string("N-9")}}, HandOverMode::Invoice);
  hand_->HeaderClick(HandOverState::Order);
  EXPECT_TRUE(hand_->CheckNumberUnique());
  EXPECT_TRUE(hand_->Save().close);
  EXPECT_EQ(Shown(), QStringList());
}

// Takes an offer through the whole order path: click, number, completion date, save, then both
// records read back.
TEST_F(HandOverTest, SavingAnOrderWritesTheRecordTheKeyAndOnlyItsOwnCounter) {
  // Both counters are filled so that a write to the wrong one would be noticed.
  SetFirm({{"AuftrNr", std::string("U-6")}, {"RechnNr", std::string("R-9")}});
  // Stored with a key that is not blank-filled.
  Load(QStringLiteral("P1"), {{"BAUBEGIN", std::string("01.03.26")}}, HandOverMode::Order);
  // A freshly loaded offer has nothing to hand over, so the save button is hidden until later
  // steps change that.
  EXPECT_FALSE(hand_->SaveVisible());
  const projects::HeaderOutcome outcome = hand_->HeaderClick(HandOverState::Order);
  EXPECT_EQ(outcome.panel, HandOverPanel::Order);
  hand_->orderNumber = QStringLiteral("U-7");
  EXPECT_TRUE(hand_->SaveVisible());
  // The start was loaded as 1 March 2026, so completion on 11 March gives 10 construction days,
  // and the new date is stored as TERMIN.
  hand_->CompletionChanged(QDate(2026, 3, 11));
  EXPECT_EQ(hand_->dates.constructionDays, 10);
  EXPECT_TRUE(hand_->Save().close);
  EXPECT_EQ(Shown(), QStringList());
  EXPECT_EQ(Stored(QStringLiteral("P1"), "KENNZ"), QStringLiteral("U"));
  EXPECT_EQ(Stored(QStringLiteral("P1"), "AUFTRAGSNR"), QStringLiteral("U-7"));
  EXPECT_EQ(Stored(QStringLiteral("P1"), "AuftrDate"),
            QString::number(projects::DayNumber(QDate::currentDate())));
  // Compared with its trailing blanks: the save fills the key up to ten characters, here P1 and
  // eight blanks.
  EXPECT_EQ(Stored(QStringLiteral("P1"), "KEY", true), QStringLiteral("P1        "));
  EXPECT_EQ(Stored(QStringLiteral("P1"), "BAUBEGIN"), QStringLiteral("01.03.26"));
  EXPECT_EQ(Stored(QStringLiteral("P1"), "TERMIN"), QStringLiteral("11.03.26"));
  EXPECT_EQ(StoredFirm("AuftrNr"), QStringLiteral("U-7"));
  EXPECT_EQ(StoredFirm("RechnNr"), QStringLiteral("R-9"));
}

// Two saves that must leave a counter alone: one in a state that differs from the mode, and one
// with an empty number.
TEST_F(HandOverTest, SavingWithoutANumberOrAsOfferClearsNoCounter) {
  SetFirm({{"AuftrNr", std::string("U-6")}, {"RechnNr", std::string("R-9")}});
  Load(QStringLiteral("P1"), {}, HandOverMode::Order);
  // The order printing hands over to an invoice: the order counter is not cleared.
  messages_->QueueAnswer(MessageAnswer::Ok);
  hand_->HeaderClick(HandOverState::Invoice);
  hand_->invoiceNumber = QStringLiteral("R-10");
  // Save() chooses the counter by the state, not by the mode. In order mode with an invoice
  // chosen, RechnNr moves to R-10 and AuftrNr stays at U-6. DrawByKey() goes by the mode instead.
  EXPECT_TRUE(hand_->Save().close);
  EXPECT_EQ(StoredFirm("AuftrNr"), QStringLiteral("U-6"));
  EXPECT_EQ(StoredFirm("RechnNr"), QStringLiteral("R-10"));

  Load(QStringLiteral("P2"), {}, HandOverMode::Invoice);
  hand_->HeaderClick(HandOverState::Invoice);
  // An empty invoice number does not stop the save. The letter R is written, but the counter keeps
  // R-10 instead of being overwritten with nothing.
  EXPECT_TRUE(hand_->Save().close);
  EXPECT_EQ(StoredFirm("RechnNr"), QStringLiteral("R-10"));
  EXPECT_EQ(Stored(QStringLiteral("P2"), "KENNZ"), QStringLiteral("R"));
}

// Sets Finish() against Save(): both write the project record, but only Save() moves the counter,
// so U-8 stays although the project now has U-9.
TEST_F(HandOverTest, FinishWritesTheRecordButLeavesTheCounter) {
  SetFirm({{"AuftrNr", std::string("U-8")}});
  Load(QStringLiteral("P1"), {}, HandOverMode::Order);
  hand_->HeaderClick(HandOverState::Order);
  hand_->orderNumber = QStringLiteral("U-9");
  EXPECT_TRUE(hand_->Finish().close);
  EXPECT_EQ(Stored(QStringLiteral("P1"), "KENNZ"), QStringLiteral("U"));
  EXPECT_EQ(Stored(QStringLiteral("P1"), "AUFTRAGSNR"), QStringLiteral("U-9"));
  EXPECT_EQ(StoredFirm("AuftrNr"), QStringLiteral("U-8"));
}

// Makes the engine refuse updates to see at which record each of the two ways out stops, what
// remains stored and whether a later save succeeds.
TEST_F(HandOverTest, AFailingUpdateIsShownAndKeepsTheDialogOpen) {
  SetFirm({{"AuftrNr", std::string("U-8")}});
  Load(QStringLiteral("P1"), {}, HandOverMode::Order);
  hand_->HeaderClick(HandOverState::Order);
  hand_->orderNumber = QStringLiteral("U-9");
  {
    // The tap answers each update with the file-locked status, 85, and lets other operations
    // through by returning no value. It ends with the enclosing block, so the save further down
    // reaches the engine again.
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kUpdate) return btrieve::status::kFileLocked;
      return std::nullopt;
    });
    // Save() updates the firm record first and stops there, while Finish() skips that record and
    // fails at the project. The two different messages below show this order.
    EXPECT_FALSE(hand_->Save().close);
    EXPECT_FALSE(hand_->Finish().close);
  }
  EXPECT_EQ(Shown(),
            QStringList({QStringLiteral("Dokumentendaten|Die Firmenstammdaten konnten nicht "
                                        "gespeichert werden (Status: 85)."),
                         QStringLiteral("Dokumentendaten|Die Projektdaten konnten nicht "
                                        "gespeichert werden (Status: 85).")}));
  // Since the counter comes first and its failure ends the save, no project can hold U-9 while the
  // counter knows nothing of it.
  EXPECT_EQ(StoredFirm("AuftrNr"), QStringLiteral("U-8"));
  EXPECT_EQ(Stored(QStringLiteral("P1"), "AUFTRAGSNR"), QString());
  // The firm record's lock went with the failure.
  EXPECT_EQ(HoldFirmRecord(), 0);
  firm_->Unlock();
  EXPECT_TRUE(hand_->Save().close);
  EXPECT_EQ(Stored(QStringLiteral("P1"), "AUFTRAGSNR"), QStringLiteral("U-9"));
}

// Loads the fields that the dialog converts itself, changes some of them and checks the stored
// form after Finish().
TEST_F(HandOverTest, TheUnboundFieldsAreLoadedAndStoredAsMapped) {
  struct Case {
    const char* shBrNe;
    int security;
    const char* drStat;
    bool apart;
  };
  // Values outside the mapping are brought into it: SH_BR_NE "7" loads as 0 and is stored as "0".
  // DRSTAT "3" and "4" both mean apart, and "3" comes back as "4".
  const Case cases[] = {{"2", 2, "0", false}, {"1", 1, "4", true}, {"7", 0, "3", true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shBrNe);
    const QString key = QStringLiteral("P%1").arg(++n);
    Load(key,
         {{"SH_BR_NE", std::string(c.shBrNe)},
          {"DRSTAT", std::string(c.drStat)},
          {"VOB_RECHN", true},
          {"FESTON2", true},
          {"BETR1", std::string("Neubau")},
          {"BETR3", std::string("Halle 2")}},
         HandOverMode::Order);
    EXPECT_EQ(hand_->securityBase, c.security);
    EXPECT_EQ(hand_->pricesApart, c.apart);
    EXPECT_TRUE(hand_->cumulativeBilling);
    // The three flags follow the field numbers, so FESTON2 sets the element at index 1.
    EXPECT_EQ(hand_->fixedPrice, (std::array<bool, 3>{false, true, false}));
    // The second subject field was not set and still takes its line. Dropping it would move "Halle
    // 2" up a line and into another field on saving.
    EXPECT_EQ(hand_->SubjectText(), QStringLiteral("Neubau\n\nHalle 2"));
    hand_->cumulativeBilling = false;
    hand_->fixedPrice = {true, false, true};
    // Six lines are given on purpose: the fifth goes into BETR5 as "e" alone, and the sixth is not
    // appended to it.
    hand_->SetSubjectText(QStringLiteral("a\nb\nc\nd\ne\nf"));
    EXPECT_TRUE(hand_->Finish().close);
    EXPECT_EQ(Stored(key, "SH_BR_NE"), QString::number(c.security));
    EXPECT_EQ(Stored(key, "DRSTAT"), c.apart ? QStringLiteral("4") : QStringLiteral("0"));
    EXPECT_EQ(Stored(key, "VOB_RECHN"), QStringLiteral("False"));
    // Joined into one text so that a single comparison covers all three flags and their order.
    EXPECT_EQ(Stored(key, "FESTON1") + Stored(key, "FESTON2") + Stored(key, "FESTON3"),
              QStringLiteral("TrueFalseTrue"));
    EXPECT_EQ(Stored(key, "BETR1") + Stored(key, "BETR5"), QStringLiteral("ae"));
    // Offer state: no letter written.
    EXPECT_EQ(Stored(key, "KENNZ"), QStringLiteral("A"));
  }
}

// An empty project number marks the record as new and brings default dates. A record with a number
// has its intervals worked out from the stored dates instead.
TEST_F(HandOverTest, ARecordWithoutProjectNumberGetsTheNewRecordDates) {
  const QDate today = QDate::currentDate();
  Load(QString(), {}, HandOverMode::Order);
  EXPECT_TRUE(hand_->newRecord);
  const projects::HandOverDates& d = hand_->dates;
  EXPECT_EQ(d.creation, today);
  EXPECT_EQ(d.resubmissionDays, 14);
  EXPECT_EQ(d.resubmission, today.addDays(14));
  EXPECT_EQ(d.constructionStart, today);
  EXPECT_EQ(d.constructionDays, 5);
  EXPECT_EQ(d.completion, today.addDays(5));
  // The guarantee runs from the completion date and not from today, hence the five construction
  // days in the sum.
  EXPECT_EQ(d.guaranteeDue, today.addDays(5 + 1095));

  Load(QStringLiteral("P1"),
       {{"DATUM", std::string("01.02.2026")},
        {"FAELLIG", std::string("11.02.26")},
        {"BAUBEGIN", std::string("01.03.26")},
        {"TERMIN", std::string("20.02.26")}},
       HandOverMode::Order);
  EXPECT_FALSE(hand_->newRecord);
  // The creation date is stored with a four-digit year and the others with two; both forms are
  // read. From 1 to 11 February gives the 10 days below.
  EXPECT_EQ(hand_->dates.creation, QDate(2026, 2, 1));
  EXPECT_EQ(hand_->dates.resubmissionDays, 10);
  // A completion before the start: 0 days.
  EXPECT_EQ(hand_->dates.constructionDays, 0);
}

// Checks the day count on its own first, then the change handlers in sequence, each building on
// the dates left by the one before.
TEST_F(HandOverTest, TheDateRulesKeepTheIntervalsAndTheirDatesTogether) {
  struct Case {
    QDate from, to;
    int days;
  };
  const QDate day(2026, 1, 10);
  // The count never goes below 0 and is cut off at 30001, so 40000 days give 30001. If either date
  // is missing the result is 0.
  const Case cases[] = {{day, day, 0},
                        {day, day.addDays(-3), 0},
                        {day, day.addDays(30), 30},
                        {day, day.addDays(40000), 30001},
                        {QDate(), day, 0},
                        {day, QDate(), 0}};
  for (const Case& c : cases) EXPECT_EQ(projects::DaysUntil(c.from, c.to), c.days);

  Load(QStringLiteral("P1"), {}, HandOverMode::Order);
  hand_->CreationDateChanged(day);
  // The days lead to the date, 10 January plus 7 being the 17th, and the date leads back to the
  // days, the 30th giving 20.
  hand_->ResubmissionDaysChanged(7);
  EXPECT_EQ(hand_->dates.resubmission, QDate(2026, 1, 17));
  hand_->ResubmissionDateChanged(QDate(2026, 1, 30));
  EXPECT_EQ(hand_->dates.resubmissionDays, 20);
  // A new creation date keeps the interval and moves the resubmission: 1 January plus 20 days is
  // the 21st.
  hand_->CreationDateChanged(QDate(2026, 1, 1));
  EXPECT_EQ(hand_->dates.resubmission, QDate(2026, 1, 21));
  hand_->ConstructionStartChanged(day);
  hand_->ConstructionDaysChanged(12);
  EXPECT_EQ(hand_->dates.completion, QDate(2026, 1, 22));
  // Construction works the other way round. Moving the start keeps the completion on the 22nd and
  // shortens the interval to 2 days.
  hand_->ConstructionStartChanged(QDate(2026, 1, 20));
  EXPECT_EQ(hand_->dates.constructionDays, 2);

  // Two-digit years up to 39 belong to the 2000s and those from 40 to the 1900s.
  EXPECT_EQ(projects::ParseStoredDate(QStringLiteral("05.06.39")), QDate(2039, 6, 5));
  EXPECT_EQ(projects::ParseStoredDate(QStringLiteral("05.06.40")), QDate(1940, 6, 5));
  // A day that does not exist gives an invalid date and does not roll over into March.
  EXPECT_FALSE(projects::ParseStoredDate(QStringLiteral("31.02.26")).isValid());
  EXPECT_FALSE(projects::ParseStoredDate(QStringLiteral("")).isValid());

  // Stored: the creation date with four digits, the others with two.
  hand_->ResubmissionDateChanged(QDate());
  EXPECT_TRUE(hand_->Finish().close);
  EXPECT_EQ(Stored(QStringLiteral("P1"), "DATUM"), QStringLiteral("01.01.2026"));
  EXPECT_EQ(Stored(QStringLiteral("P1"), "BAUBEGIN"), QStringLiteral("20.01.26"));
  EXPECT_EQ(Stored(QStringLiteral("P1"), "TERMIN"), QStringLiteral("22.01.26"));
  EXPECT_EQ(Stored(QStringLiteral("P1"), "FAELLIG"), QString());
}

TEST_F(HandOverTest, GrossWageOfALevel) {
  // The overhead is a percentage on the wage and the fixed amount comes on top: 40 plus 20 percent
  // is 48, plus 2 is 50.
  EXPECT_DOUBLE_EQ(projects::HandOver::GrossWageOf(40, 20, 2), 50);
  Load(QStringLiteral("P1"),
       {{"ANGEBLOHN2", 40.0}, {"GEMKOSTEN", 20.0}, {"GEMKOSTENDM", 2.0}, {"ANGEBLOHN1", 30.0}},
       HandOverMode::Order);
  EXPECT_DOUBLE_EQ(hand_->CalcGrossWage(2), 50);
  // The level selects the wage field, while both surcharges are shared: 30 plus 20 percent is 36,
  // plus 2 is 38.
  EXPECT_DOUBLE_EQ(hand_->CalcGrossWage(1), 38);
}

// The customer's VAT code is a position in the firm's five rates, and the 12.5 passed in is the
// rate to fall back on.
TEST_F(HandOverTest, TheCustomerTakeOverUsesTheFirmsVatRates) {
  SetFirm({{"MwStS1", 19.0},
           {"MwStS2", 7.0},
           {"MwStS3", 16.0},
           {"MwStS4", 5.0},
           {"MwStS5", 0.0},
           {"Erloeskonto", int64_t(8400)}});
  Load(QStringLiteral("P1"), {}, HandOverMode::Order);
  struct Case {
    TFieldValue code;
    double vat;
  };
  // No code counts as 1 and gives 19. Code 5 gives a true rate of 0, which must not be taken for a
  // missing one. Codes 6 and -1 are outside the five and keep the 12.5.
  const Case cases[] = {{std::monostate{}, 19}, {int64_t(1), 19},   {int64_t(3), 16},
                        {int64_t(5), 0},        {int64_t(6), 12.5}, {int64_t(-1), 12.5}};
  for (const Case& c : cases) {
    TVAccess& customer = Customer(
        {{"Rabatt1", 3.0}, {"Rabatt2", 2.5}, {"Rabatt3", 10.0}, {"Konto", std::string(" 10007")}});
    // Without a code the field is left untouched, so the take-over meets a customer whose Mwst was
    // never set.
    if (!std::holds_alternative<std::monostate>(c.code)) customer.SetFieldValue("Mwst", c.code);
    const projects::CustomerValues values = hand_->TakeOverCustomer(customer, 12.5);
    EXPECT_DOUBLE_EQ(values.vat, c.vat);
    // The account is stored with a leading blank and handed over without it.
    EXPECT_EQ(values.account, QStringLiteral("10007"));
    EXPECT_EQ(values.discounts, (std::array<double, 3>{3, 2.5, 10}));
  }
  EXPECT_EQ(hand_->FirmRevenueAccount(), 8400);
}

// Builds the address from four name lines, the street and the town, with a blank line before the
// town. Unset fields come back as empty names.
TEST_F(HandOverTest, AddressTextsFromTheCustomer) {
  TVAccess& customer = Customer({{"Anrede", std::string("Firma")},
                                 {"Bezeichn", std::string("Müller GmbH")},
                                 {"Postfach", std::string("z. Hd. Frau Kern")},
                                 {"Strasse", std::string("Weg 1")},
                                 {"Ort", std::string("12345 Au")}});
  // The initial ticks take only the second name line into the text, although all four names are
  // returned for the choice.
  projects::AddressLines lines = projects::InitFirstAdresse(customer, projects::kInitialNameTicks);
  EXPECT_EQ(lines.text, QStringLiteral("Müller GmbH\nWeg 1\n\n12345 Au"));
  EXPECT_EQ(lines.names,
            (std::array<QString, 4>{QStringLiteral("Firma"), QStringLiteral("Müller GmbH"),
                                    QString(), QStringLiteral("z. Hd. Frau Kern")}));
  EXPECT_EQ(lines.enabled, projects::kInitialNameTicks);
  EXPECT_EQ(lines.street, QStringLiteral("Weg 1"));
  EXPECT_EQ(lines.town, QStringLiteral("12345 Au"));
  // A ticked empty line adds nothing.
  lines = projects::InitFirstAdresse(customer, {true, false, true, true});
  EXPECT_EQ(lines.text, QStringLiteral("Firma\nz. Hd. Frau Kern\nWeg 1\n\n12345 Au"));
  // This variant takes no ticks: each name line that is filled goes into the text, and the empty
  // third one leaves no gap.
  EXPECT_EQ(projects::InitAdresse(customer),
            QStringLiteral("Firma\nMüller GmbH\nz. Hd. Frau Kern\nWeg 1\n\n12345 Au"));

  // The second sign stands in when the first is empty or only blanks; otherwise the first one
  // wins.
  EXPECT_EQ(projects::OurSign(QString(), QStringLiteral("ME")), QStringLiteral("ME"));
  EXPECT_EQ(projects::OurSign(QStringLiteral("  "), QStringLiteral("ME")), QStringLiteral("ME"));
  EXPECT_EQ(projects::OurSign(QStringLiteral("AB"), QStringLiteral("ME")), QStringLiteral("AB"));
}

}  // namespace
}  // namespace handover_test
