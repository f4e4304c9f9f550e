// The head data of a new project on real engine files: drawing numbers from firm record 1 (both
// empty bases, a record held by another workstation, a failing update), the project number's
// test and reservation, the uniqueness of document numbers, the customer take-over, and "Weiter"
// with its messages, its writes and what a refusal leaves behind.
#include <gtest/gtest.h>

#include <QDate>

#include "LockFiles.h"
#include "projectdata/core/FirmCounter.h"
#include "projects/tests/HeadDataFixture.h"

namespace headdata_test {
namespace {

using projects::FirmCounterDraw;
using projects::HeadDataFocus;
using projects::HeadDocumentKind;

// Each round sets the counter, draws once and checks three things: the number handed out, the
// counter left in the firm record, and that the record's lock has gone again.
TEST_F(HeadDataTest, DrawsFromTheCounterWithBothEmptyBases) {
  struct Case {
    const char* counter;
    const char* base;
    const char* number;
    // What the firm record holds after the draw. It differs from the number handed out only in the
    // two rows for R-.
    const char* stored;
  };
  // The digits at the end are counted up, the text before them stays and so does their width:
  // 2024-0999 gives 2024-1000 and 0099 gives 0100. When the digits run over, the number grows, so
  // 99 gives 100. R- ends in no digit, so there is nothing to count: the draw hands out the
  // caller's base as it stands, 00/0000 or 99/0000, and leaves R- stored.
  const Case cases[] = {
      {"00/0000", projects::kHeadDataEmptyBase, "00/0001", "00/0001"},
      {"2024-0999", projects::kHeadDataEmptyBase, "2024-1000", "2024-1000"},
      {"99", projects::kHeadDataEmptyBase, "100", "100"},
      {"0099", projects::kChooserEmptyBase, "0100", "0100"},
      {"R-", projects::kHeadDataEmptyBase, "00/0000", "R-"},
      {"R-", projects::kChooserEmptyBase, "99/0000", "R-"},
      {"", projects::kHeadDataEmptyBase, "00/0001", "00/0001"},
      {"", projects::kChooserEmptyBase, "99/0001", "99/0001"},
  };
  for (const Case& c : cases) {
    // The same counter occurs with either base, so the trace needs both to name the row that
    // failed.
    SCOPED_TRACE(std::string(c.counter) + " " + c.base);
    SetFirm({{"AngebNr", std::string(c.counter)}});
    const FirmCounterDraw draw = projects::DrawFirmCounter(head_->Firm(), "AngebNr", c.base);
    EXPECT_EQ(draw.status, 0);
    EXPECT_EQ(draw.number, QString::fromLatin1(c.number));
    EXPECT_EQ(StoredFirm("AngebNr"), QString::fromLatin1(c.stored));
    // The lock is gone: another workstation gets the record at once.
    EXPECT_EQ(HoldFirmRecord(), 0);
    // HoldFirmRecord has just taken the lock itself. Without this release the next round's draw
    // would meet a held record and end with a status other than 0.
    firm_->Unlock();
  }
}

// While the record is held, a draw returns 84, empties the field it was to fill and tells the user
// to wait or to type a number. The counters must stay as they were, since no number was handed
// out.
TEST_F(HeadDataTest, NothingIsDrawnWhileAnotherWorkstationHoldsTheFirmRecord) {
  SetFirm({{"ProjNr", std::string("P-0041")}, {"RechnNr", std::string("R-0007")}});
  // A value stands in the field beforehand, so that the check after the draw can tell a field that
  // was emptied from one that was never filled.
  SetP("KEY", std::string("typed"));
  ASSERT_EQ(HoldFirmRecord(), 0);

  EXPECT_EQ(head_->DrawProjectNumber().status, 84);
  EXPECT_EQ(P("KEY"), QString());
  head_->kind = HeadDocumentKind::Invoice;
  head_->documentNumber = QStringLiteral("typed");
  EXPECT_EQ(head_->DrawDocumentNumber().status, 84);
  EXPECT_EQ(head_->documentNumber, QString());
  // One message for each of the two draws, with the same text for the project number and the
  // document number.
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList({projects::FirmRecordBusyMessage(), projects::FirmRecordBusyMessage()}));
  EXPECT_EQ(projects::FirmRecordBusyMessage(),
            QStringLiteral("Firmenstammdaten werden bearbeitet!\n"
                           "Auf Freigabe warten oder Nummer manuell vergeben!"));

  // From here on the record is free. The stored counters are read before the next draw, which
  // moves ProjNr on from P-0041 to P-0042.
  firm_->Unlock();
  EXPECT_EQ(StoredFirm("ProjNr"), QStringLiteral("P-0041"));
  EXPECT_EQ(StoredFirm("RechnNr"), QStringLiteral("R-0007"));
  EXPECT_EQ(head_->DrawProjectNumber().number, QStringLiteral("P-0042"));
  EXPECT_EQ(P("KEY"), QStringLiteral("P-0042"));
}

// The counter's new value has to be written before its number may be used. When the update fails,
// the draw returns the engine's status with an empty number, so two workstations can't end up with
// the same one.
TEST_F(HeadDataTest, AFailedUpdateHandsOutNothing) {
  SetFirm({{"AuftrNr", std::string("U-0100")}});
  head_->kind = HeadDocumentKind::Order;
  // Declared outside the block because the result is checked after the tap has gone. The later
  // reads, the lock test and the second draw need the engine without it.
  FirmCounterDraw draw;
  {
    // The tap sees the engine calls by operation code. A returned status takes the place of the
    // call's result, while nullopt lets the call through, so reading and locking still work and
    // only the update fails.
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kUpdate) return btrieve::status::kFileLocked;
      return std::nullopt;
    });
    draw = head_->DrawDocumentNumber();
  }
  EXPECT_EQ(draw.status, btrieve::status::kFileLocked);
  EXPECT_EQ(draw.number, QString());
  EXPECT_EQ(head_->documentNumber, QString());
  // The message carries the raw engine status, here the 85 of kFileLocked.
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList(QStringLiteral("Es kann keine neue Nummer vergeben werden (Status: 85).")));
  EXPECT_EQ(StoredFirm("AuftrNr"), QStringLiteral("U-0100"));
  // The lock was released with the failure.
  EXPECT_EQ(HoldFirmRecord(), 0);
  firm_->Unlock();
  // The failed attempt used up nothing: the counter still holds U-0100, so this draw gives U-0101.
  EXPECT_EQ(head_->DrawDocumentNumber().number, QStringLiteral("U-0101"));
}

// The kind picks the counter, and maintenance mode overrides that choice for a credit note and for
// no kind at all: both then draw an invoice number.
TEST_F(HeadDataTest, DocumentNumbersComeFromTheKindsCounter) {
  SetFirm({{"AngebNr", std::string("A-1")},
           {"AuftrNr", std::string("U-1")},
           {"RechnNr", std::string("R-1")},
           {"GutschrNr", std::string("G-1")}});
  struct Case {
    HeadDocumentKind kind;
    bool maintenance;
    const char* number;
  };
  // The rows share the counters set above and depend on their order. Four of them draw from
  // RechnNr one after the other, from R-2 to R-5, so a row moved or added there shifts the numbers
  // that follow. The credit note takes G-2 from GutschrNr only outside maintenance mode.
  const Case cases[] = {
      {HeadDocumentKind::Offer, false, "A-2"},      {HeadDocumentKind::Order, false, "U-2"},
      {HeadDocumentKind::Invoice, false, "R-2"},    {HeadDocumentKind::RepairInvoice, false, "R-3"},
      {HeadDocumentKind::CreditNote, false, "G-2"}, {HeadDocumentKind::CreditNote, true, "R-4"},
      {HeadDocumentKind::None, true, "R-5"},
  };
  for (const Case& c : cases) {
    head_->kind = c.kind;
    head_->maintenanceMode = c.maintenance;
    EXPECT_EQ(head_->DrawDocumentNumber().number, QString::fromLatin1(c.number));
  }
  // With neither a kind nor maintenance mode there is no counter to choose. The draw then returns
  // a status of its own and asks for a kind to be marked.
  head_->kind = HeadDocumentKind::None;
  head_->maintenanceMode = false;
  EXPECT_EQ(head_->DrawDocumentNumber().status, projects::HeadData::kNoDocumentKind);
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList(QStringLiteral("Angebot, Auftrag oder Rechnung müssen markiert sein.")));
}

// A number is refused both when a stored project has it and when another dialog has merely
// reserved it. A successful test makes the reservation, and each dialog holds one at a time.
TEST_F(HeadDataTest, AProjectNumberInUseOrReservedIsRefused) {
  AddProject("4711");
  const QString taken = QStringLiteral(
      "Ein Projekt mit der Nr. \"%1\" existiert bereits.\n"
      "Bitte vergeben Sie eine andere Projektnummer.");

  SetP("KEY", projects::ProjectKey("4711").toStdString());
  EXPECT_FALSE(head_->TestProjectNumber());
  EXPECT_EQ(P("KEY"), QString());

  // Another dialog tested 4712 first and holds it.
  auto other = NewHead();
  // This value goes into the other dialog's own project. SetP and P work on the dialog in head_.
  other->Project().SetFieldValue("KEY", std::string("4712"));
  EXPECT_TRUE(other->TestProjectNumber());
  SetP("KEY", std::string("4712"));
  EXPECT_FALSE(head_->TestProjectNumber());
  EXPECT_EQ(P("KEY"), QString());
  // Both refusals use the same text, so the user isn't told whether the number is stored already
  // or only reserved by someone else.
  EXPECT_EQ(Texts(MessageKind::Error), QStringList({taken.arg("4711"), taken.arg("4712")}));

  // A free number is reserved until it is replaced, released or the dialog goes.
  SetP("KEY", std::string("4713"));
  EXPECT_TRUE(head_->TestProjectNumber());
  EXPECT_TRUE(Reserved("4713"));
  // Testing 4714 gives up 4713 in the same step. If the old reservation stayed, a user trying
  // several numbers would block each of them for the other dialogs.
  SetP("KEY", std::string("4714"));
  EXPECT_TRUE(head_->TestProjectNumber());
  EXPECT_FALSE(Reserved("4713"));
  EXPECT_TRUE(Reserved("4714"));
  // Destroying a dialog frees its number even though Finish was not called on it.
  other.reset();
  EXPECT_FALSE(Reserved("4712"));
  // Finish releases the number while the dialog object lives on, and the dialog still counts as
  // cancelled because no head data was accepted.
  head_->Finish();
  EXPECT_FALSE(Reserved("4714"));
  EXPECT_TRUE(head_->cancelled);

  // The dialog can reserve again after Finish. This time its destructor has to do the release.
  SetP("KEY", std::string("4715"));
  EXPECT_TRUE(head_->TestProjectNumber());
  head_.reset();
  EXPECT_FALSE(Reserved("4715"));
}

// Drawing a project number runs the same test as typing one: a number that passes is reserved, one
// that is in use is cleared from the field. The returned draw still names the number in either
// case.
TEST_F(HeadDataTest, F7DrawsTheProjectNumberAndTestsIt) {
  AddProject("P-0042");
  SetFirm({{"ProjNr", std::string("P-0041")}});
  // The number drawn is taken by a project typed in by hand: the field is emptied.
  EXPECT_EQ(head_->DrawProjectNumber().number, QStringLiteral("P-0042"));
  EXPECT_EQ(P("KEY"), QString());
  EXPECT_EQ(Texts(MessageKind::Error).size(), 1);
  // The refused draw had already moved the counter to P-0042, so drawing again gets past the taken
  // number instead of meeting it a second time.
  EXPECT_EQ(head_->DrawProjectNumber().number, QStringLiteral("P-0043"));
  EXPECT_EQ(P("KEY"), QStringLiteral("P-0043"));
  EXPECT_TRUE(Reserved("P-0043"));
  // A further draw replaces the reservation as well: P-0044 is held now and P-0043 is free for
  // others.
  EXPECT_EQ(head_->DrawProjectNumber().number, QStringLiteral("P-0044"));
  EXPECT_FALSE(Reserved("P-0043"));
  EXPECT_TRUE(Reserved("P-0044"));
}

// Each letter is compared with its own number field only. The same text may therefore stand as an
// offer number and be free as an invoice number.
TEST_F(HeadDataTest, DocumentNumbersAreUniqueOnKeysOneToThree) {
  AddProject("1", {{"ANGEBOTSNR", std::string("A-1")},
                   {"AUFTRAGSNR", std::string("U-1")},
                   {"RECHNNR", std::string("R-1")},
                   {"GUTSCHRNR", std::string("G-1")}});
  struct Case {
    const char* letter;
    const char* number;
    bool unique;
    const char* noun;
  };
  // U with R-1 is unique although R-1 exists, because it stands in RECHNNR and not in AUFTRAGSNR.
  // G with G-1 passes although that very credit note number is stored.
  const Case cases[] = {
      {"A", "A-1", false, "Angebot"},  {"A", "U-1", true, nullptr},
      {"U", "U-1", false, "Auftrag"},  {"U", "R-1", true, nullptr},
      {"R", "R-1", false, "Rechnung"}, {"R", "A-1", true, nullptr},
      {"R", "R-2", true, nullptr},     {"G", "G-1", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.letter) + c.number);
    // Without this, errors from earlier rows would still be in the list that is compared with this
    // row's message.
    messages_->Clear();
    EXPECT_EQ(head_->CheckNumberUnique(c.letter, c.number), c.unique);
    const QStringList expected =
        c.unique ? QStringList()
                 : QStringList(QStringLiteral("Ein %1 mit der Nr. \"%2\" existiert bereits.\n"
                                              "Bitte vergeben Sie eine andere Nummer.")
                                   .arg(c.noun, c.number));
    EXPECT_EQ(Texts(MessageKind::Error), expected);
  }
  // A credit note is never tested.
  head_->kind = HeadDocumentKind::CreditNote;
  head_->documentNumber = QStringLiteral("G-1");
  // G-1 is already stored with project 1, yet the kind is applied and the number written with the
  // letter G.
  EXPECT_TRUE(head_->ApplyDocumentKind());
  EXPECT_EQ(P("GUTSCHRNR"), QStringLiteral("G-1"));
  EXPECT_EQ(P("KENNZ"), QStringLiteral("G"));
}

// Applying the kind writes the letter, puts the document number into the field of that kind, and
// fills the defaults and the customer's key whatever the kind is.
TEST_F(HeadDataTest, ApplyDocumentKindSetsTheLetterAndTheOptions) {
  struct Case {
    HeadDocumentKind kind;
    bool maintenance;
    const char* kennz;
    // The field that receives the document number, or null where the kind has none.
    const char* field;
  };
  // The case of the letter carries meaning: R is an invoice and r a repair invoice, which becomes
  // w in maintenance mode. All three keep their number in RECHNNR.
  const Case cases[] = {
      {HeadDocumentKind::None, false, "K", nullptr},
      {HeadDocumentKind::Offer, false, "A", "ANGEBOTSNR"},
      {HeadDocumentKind::Order, false, "U", "AUFTRAGSNR"},
      {HeadDocumentKind::Invoice, false, "R", "RECHNNR"},
      {HeadDocumentKind::RepairInvoice, false, "r", "RECHNNR"},
      {HeadDocumentKind::RepairInvoice, true, "w", "RECHNNR"},
  };
  AddCustomer("10001", {{"Key", std::string("MEIER")}});
  // The customer has to be chosen first, since KUNDENKEY is expected to be the Key of the chosen
  // customer.
  ChooseCustomer("10001");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kennz);
    // Emptied for each row, otherwise a letter or number left by the row before could satisfy the
    // checks.
    head_->Project().Clear();
    head_->kind = c.kind;
    head_->maintenanceMode = c.maintenance;
    head_->documentNumber = QStringLiteral("N-1");
    EXPECT_TRUE(head_->ApplyDocumentKind());
    EXPECT_EQ(P("KENNZ"), QString::fromLatin1(c.kennz));
    if (c.field) {
      EXPECT_EQ(P(c.field), QStringLiteral("N-1"));
    }
    EXPECT_EQ(P("AUFEBENE"), QStringLiteral("1"));
    EXPECT_EQ(P("PosAbstand"), QStringLiteral("1"));
    EXPECT_EQ(P("KUNDENKEY"), QStringLiteral("MEIER"));
  }
  // The options are stored in different forms: securityFromGross as 1 in SH_BR_NE, pricesApart as
  // 4 in DRSTAT, the others as logicals. Entries 0 to 2 of fixedPrice go to FESTON1 to FESTON3.
  head_->securityFromGross = true;
  head_->cumulativeBilling = false;
  head_->pricesApart = true;
  head_->fixedPrice = {true, false, true};
  head_->ApplyDocumentKind();
  EXPECT_EQ(P("SH_BR_NE"), QStringLiteral("1"));
  EXPECT_EQ(std::get<bool>(head_->Project().FieldValue("VOB_RECHN")), false);
  EXPECT_EQ(P("DRSTAT"), QStringLiteral("4"));
  EXPECT_EQ(std::get<bool>(head_->Project().FieldValue("FESTON1")), true);
  EXPECT_EQ(std::get<bool>(head_->Project().FieldValue("FESTON2")), false);
  EXPECT_EQ(std::get<bool>(head_->Project().FieldValue("FESTON3")), true);
}

// Taking over a customer splits the payment code into discount and days, turns the VAT code into
// rates, sets the fixed price flags from the price group and copies the address into the project.
TEST_F(HeadDataTest, TakesOverTheCustomersTermsVatAndPriceGroup) {
  // The five rates differ, so an expected rate shows which of the firm's fields it was read from.
  SetFirm({{"MwStS1", 19.0}, {"MwStS2", 7.0}, {"MwStS3", 16.0}, {"MwStS4", 5.0}, {"MwStS5", 10.0}});
  ASSERT_TRUE(head_->Prepare(QString()));
  struct Case {
    const char* zahlung;
    int faellig;
    int mwst;
    int prgruppe;
    double skonto;
    int skontoTage;
    double rate, second;
  };
  // The first two characters of the payment code are the percentage and the rest the days: 0314 is
  // 3 % in 14 days. A lone 3 gives nothing, and a rest that isn't a number, as in 02x, gives 0
  // days. VAT codes 1 to 5 select the firm's rate of that number, 0 counts as 1, and codes
  // outside, here 6 and -1, give 0. Only codes 0 and 1 bring a second rate, the firm's third.
  const Case cases[] = {
      {"0314", 30, 1, 0, 3, 14, 19, 16}, {"3", 0, 0, 0, 0, 0, 19, 16},
      {"03", 10, 2, 2, 3, 0, 7, 0},      {"02x", 0, 3, 0, 2, 0, 16, 0},
      {"05ab", 0, 4, 0, 5, 0, 5, 0},     {"", 14, 5, 0, 0, 0, 10, 0},
      {"1014", 0, 6, 0, 10, 14, 0, 0},   {"0210", 0, -1, 0, 2, 10, 0, 0},
  };
  // Each row gets a customer of its own, from 10001 up, so no account is added twice.
  int konto = 10000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zahlung + std::string("/") + std::to_string(c.mwst));
    const QString account = QString::number(++konto);
    AddCustomer(account, {{"Zahlung", std::string(c.zahlung)},
                          {"Faellig", int64_t(c.faellig)},
                          {"Mwst", int64_t(c.mwst)},
                          {"Prgruppe", int64_t(c.prgruppe)},
                          {"Ansprech", std::string(" Frau Kunz ")},
                          {"Anrede", std::string("Firma")},
                          {"Bezeichn", std::string("Meier GmbH")},
                          {"Ort", std::string("12345 Dorf")},
                          {"Rabatt1", 2.5},
                          {"Rec_Kopie", int64_t(2)}});
    // The third row's price group sets all three flags and the fourth row expects none. The reset
    // keeps flags from passing from one row to the next.
    head_->fixedPrice = {};
    ChooseCustomer(account);
    head_->TakeOverCustomer();
    EXPECT_EQ(head_->terms.cashDiscountPercent, c.skonto);
    EXPECT_EQ(head_->terms.discountDays, c.skontoTage);
    EXPECT_EQ(head_->terms.dueDays, c.faellig);
    EXPECT_DOUBLE_EQ(std::get<double>(head_->Project().FieldValue("MWST")), c.rate);
    EXPECT_DOUBLE_EQ(std::get<double>(head_->Project().FieldValue("MwSt7")), c.second);
    // Any price group above 0 turns on all three flags together, and its number is then found in
    // FESTGR3.
    const bool fixed = c.prgruppe > 0;
    EXPECT_EQ(head_->fixedPrice, (std::array<bool, 3>{fixed, fixed, fixed}));
    if (fixed) {
      EXPECT_EQ(P("FESTGR3"), QString::number(c.prgruppe));
    }
    EXPECT_EQ(P("KONTO"), account);
    EXPECT_EQ(P("ANREDE"), QStringLiteral("Firma"));
    EXPECT_EQ(P("BEZEICHN"), QStringLiteral("Meier GmbH"));
    EXPECT_EQ(P("ORT"), QStringLiteral("12345 Dorf"));
    EXPECT_DOUBLE_EQ(std::get<double>(head_->Project().FieldValue("GRRABATT1")), 2.5);
    EXPECT_EQ(P("REC_KOPIE"), QStringLiteral("2"));
    // The contact person was stored with a blank on either side and arrives trimmed. It goes to
    // the editor's shared state and not into a project field.
    EXPECT_EQ(projects::Editor().EditorContactPerson, QStringLiteral("Frau Kunz"));
  }
}

// A new project takes its options from the caller's project and its rates and factors from the
// firm record. LoadProject brings the former and runs before Prepare.
TEST_F(HeadDataTest, NewProjectDefaultsComeFromTheFirm) {
  // Zeilenabst is 0 on purpose: it isn't usable as a position step, so PosAbstand is expected to
  // become 1.
  SetFirm({{"Mittellohn", 30.0},
           {"NK_P_Direkt", 20.0},
           {"NK_DM_Allgem", 2.5},
           {"Fakt23", 1.25},
           {"MwStS1", 19.0},
           {"MwStS2", 7.0},
           {"Zeilenabst", int64_t(0)},
           {"DEL1", 7.5}});
  controll_.Firm().Settings.mitCU = true;
  controll_.Firm().Settings.UserLogin = true;
  caller_->Clear();
  // The stored forms of the options, read back the opposite way to ApplyDocumentKind: 1 means
  // security from gross, 4 means prices apart. VOB_RECHN is left unset and gives cumulativeBilling
  // false.
  caller_->SetFieldValue("SH_BR_NE", int64_t(1));
  caller_->SetFieldValue("DRSTAT", int64_t(4));
  caller_->SetFieldValue("FESTON2", true);
  head_->LoadProject(*caller_);
  ASSERT_TRUE(head_->Prepare(QStringLiteral("ME")));
  EXPECT_TRUE(head_->securityFromGross);
  EXPECT_FALSE(head_->cumulativeBilling);
  EXPECT_TRUE(head_->pricesApart);
  EXPECT_EQ(head_->fixedPrice, (std::array<bool, 3>{false, true, false}));
  // The percentage applies to the wage before the fixed amount is added: 30 * 1.20 + 2.5 = 38.5.
  // Adding first would give 39. The three levels share the result here.
  for (double level : {1, 2, 3}) EXPECT_DOUBLE_EQ(head_->CalcGrossWage(int(level)), 38.5);
  EXPECT_DOUBLE_EQ(std::get<double>(head_->Project().FieldValue("FAKTOR23")), 1.25);
  // The firm record is given no value for this factor, and the project starts with 1.
  EXPECT_DOUBLE_EQ(std::get<double>(head_->Project().FieldValue("MULTIPL53")), 1);
  EXPECT_DOUBLE_EQ(std::get<double>(head_->Project().FieldValue("MwSt7")), 7);
  EXPECT_DOUBLE_EQ(std::get<double>(head_->Project().FieldValue("KUPFERWERT")), 7.5);
  EXPECT_EQ(P("PosAbstand"), QStringLiteral("1"));
  EXPECT_EQ(P("U_ZCHN"), QStringLiteral("ME"));
  EXPECT_EQ(P("DATUM"), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
  EXPECT_EQ(head_->kind, HeadDocumentKind::None);
  // A dialog counts as cancelled from the start. Only an accepted "Weiter" changes that, so
  // closing it in any other way needs no extra step.
  EXPECT_TRUE(head_->cancelled);
}

// Prepare does the whole opening here: it sets the kind and today's date and takes the customer
// over. The mode and the account therefore have to be set before it is called.
TEST_F(HeadDataTest, MaintenanceModeOpensARepairInvoiceForTheCallersCustomer) {
  AddCustomer("10007", {{"Bezeichn", std::string("Wartung KG")}});
  head_->maintenanceMode = true;
  head_->callerCustomerAccount = QStringLiteral("10007");
  ASSERT_TRUE(head_->Prepare(QString()));
  EXPECT_EQ(head_->kind, HeadDocumentKind::RepairInvoice);
  EXPECT_EQ(head_->documentDate, QDate::currentDate());
  EXPECT_EQ(P("KONTO"), QStringLiteral("10007"));
  EXPECT_EQ(P("BEZEICHN"), QStringLiteral("Wartung KG"));
  // An account without a customer takes nothing over.
  auto other = NewHead();
  other->maintenanceMode = true;
  other->callerCustomerAccount = QStringLiteral("10008");
  // An unknown account is no failure: Prepare still succeeds and the project's account stays
  // empty.
  ASSERT_TRUE(other->Prepare(QString()));
  EXPECT_EQ(Field(other->Project(), "KONTO"), QString());
}

// The dialog's from and percent are the opposite of the stored VomBrutto and ProzJN. Loading and
// storing both have to invert, or a round trip would flip the values.
TEST_F(HeadDataTest, SurchargeStatesAreTheInverseOfTheStoredLogicals) {
  SetP("BWV1_Bez", std::string("Umlage"));
  SetP("BWV1_VomBrutto", true);
  SetP("BWV1_ProzJN", false);
  SetP("BWV1_Wert", 12.5);
  SetP("BWV2_VomBrutto", false);
  SetP("BWV2_ProzJN", true);
  head_->LoadSurcharges();
  EXPECT_EQ(head_->surcharges[0].name, QStringLiteral("Umlage"));
  EXPECT_EQ(head_->surcharges[0].from, false);
  EXPECT_EQ(head_->surcharges[0].percent, true);
  EXPECT_DOUBLE_EQ(head_->surcharges[0].value, 12.5);
  EXPECT_EQ(head_->surcharges[1].from, true);
  EXPECT_EQ(head_->surcharges[1].percent, false);
  // Entry 3 belongs to the fields of BWV4, as the array counts from 0 and the fields from 1. Its
  // from is set and its percent is not, so VomBrutto becomes false and ProzJN true.
  head_->surcharges[3] = {QStringLiteral("Abzug"), 1, 3, 0};
  head_->StoreSurcharges();
  EXPECT_EQ(std::get<bool>(head_->Project().FieldValue("BWV4_VomBrutto")), false);
  EXPECT_EQ(std::get<bool>(head_->Project().FieldValue("BWV4_ProzJN")), true);
  // Entry 0 was loaded and not changed, so storing it gives back the logicals set at the start.
  EXPECT_EQ(std::get<bool>(head_->Project().FieldValue("BWV1_VomBrutto")), true);
  EXPECT_EQ(std::get<bool>(head_->Project().FieldValue("BWV1_ProzJN")), false);
  EXPECT_EQ(P("BWV4_Bez"), QStringLiteral("Abzug"));
}

// A dialog with everything "Weiter" needs: customer 10001 chosen and taken over (3 % in 14 days,
// an extended address), project number 4711 typed and tested.
class WeiterTest : public HeadDataTest {
 protected:
  void SetUp() override {
    HeadDataTest::SetUp();
    // Selects which name line is required: BEZEICHN with 2, ANREDE with 1.
    controll_.Firm().Settings.Anschrift_1_2 = 2;
    // This number comes back in the key of the project's address, as the 3 in 4711/P/3.
    controll_.Firm().Settings.FibuMandant = 3;
    AddCustomer("10001", {{"Zahlung", std::string("0314")},
                          {"Bezeichn", std::string("Meier GmbH")},
                          {"Ort", std::string("12345 Dorf")},
                          {"Key", std::string("MEIER")}});
    AddExtended("10001", "A", 0, "Meier Anschrift");
    // The caller's project starts empty, so a value found in it later can only have come from an
    // accepted "Weiter".
    caller_->Clear();
    head_->LoadProject(*caller_);
    ASSERT_TRUE(head_->Prepare(QString()));
    ChooseCustomer("10001");
    head_->TakeOverCustomer();
    SetP("KEY", projects::ProjectKey("4711").toStdString());
    // This also reserves 4711 for the dialog, the state a user reaches before pressing "Weiter".
    ASSERT_TRUE(head_->TestProjectNumber());
    head_->documentDate = QDate(2026, 12, 17);
  }
  QString Caller(const char* field) { return Field(*caller_, field); }
};

// Any missing required field gives the same message, which lists all of them. Only the name's
// number in it follows the address setting.
TEST_F(WeiterTest, RequiredFieldsAreNamedInTheMessage) {
  struct Case {
    int anschrift;
    const char* clear;
  };
  const Case cases[] = {{2, "KEY"}, {2, "ORT"}, {2, "KONTO"}, {2, "BEZEICHN"}, {1, "ANREDE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clear);
    messages_->Clear();
    controll_.Firm().Settings.Anschrift_1_2 = uint8_t(c.anschrift);
    // The value is put back at the end of the round, so exactly one field is missing each time.
    const std::string kept = head_->Project().FieldText(c.clear);
    SetP(c.clear, std::string());
    EXPECT_FALSE(head_->Weiter().accepted);
    EXPECT_EQ(Texts(MessageKind::Error),
              QStringList(QStringLiteral("Es sind nicht alle benötigten Angaben vorhanden.\n"
                                         "Erforderlich sind die Felder \"Projektnummer\", "
                                         "\"Kunden-Nr.\", \"Name%1\" und \"PLZ/Ort\".")
                              .arg(c.anschrift)));
    SetP(c.clear, kept);
  }
  EXPECT_TRUE(head_->cancelled);
  EXPECT_EQ(Caller("KEY"), QString());
}

// 0 and 51 are the first values outside the range on either side. The refusal also corrects the
// field to 1 and sends the user to the page and field concerned, so the next attempt can succeed.
TEST_F(WeiterTest, APositionStepOutsideOneToFiftyIsSetToOne) {
  for (int step : {0, 51}) {
    messages_->Clear();
    SetP("PosAbstand", int64_t(step));
    const projects::WeiterOutcome outcome = head_->Weiter();
    EXPECT_FALSE(outcome.accepted);
    EXPECT_EQ(outcome.focus, HeadDataFocus::PositionStep);
    EXPECT_TRUE(outcome.showDefaultsPage);
    EXPECT_EQ(P("PosAbstand"), QStringLiteral("1"));
    EXPECT_EQ(Texts(MessageKind::Error),
              QStringList(
                  QStringLiteral("Schrittabstand der Positionen muss zwischen 1 und 50 liegen!")));
  }
  // The upper limit itself is allowed.
  SetP("PosAbstand", int64_t(50));
  EXPECT_TRUE(head_->CheckPositionStep());
}

// A kind that carries a number can't go on without one. Maintenance mode asks for an invoice
// number even when no kind is marked, with a message of its own.
TEST_F(WeiterTest, AMissingDocumentNumberStops) {
  head_->kind = HeadDocumentKind::Order;
  EXPECT_EQ(head_->Weiter().focus, HeadDataFocus::DocumentNumber);
  head_->kind = HeadDocumentKind::None;
  head_->maintenanceMode = true;
  EXPECT_EQ(head_->Weiter().focus, HeadDataFocus::DocumentNumber);
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList({QStringLiteral("Sie müssen eine Nummer vergeben!"),
                         QStringLiteral("Sie müssen eine Rechnungsnummer vergeben!")}));
  EXPECT_TRUE(head_->cancelled);
  // The editor may allow a repair invoice without a number.
  head_->kind = HeadDocumentKind::RepairInvoice;
  // Lifts the requirement. Maintenance mode is still on from above, so the accepted project gets
  // the letter w and not r.
  head_->invoiceNumberOptional = true;
  EXPECT_TRUE(head_->Weiter().accepted);
  EXPECT_EQ(Caller("KENNZ"), QStringLiteral("w"));
}

// An accepted "Weiter" fills the caller's project, writes the payment terms and copies the
// customer's address for the project. Storing the project is left to the caller.
TEST_F(WeiterTest, AcceptedHeadDataReachesTheCallerWithTermsAndProjectAddress) {
  // Both records start with an account and values that differ from the dialog's, so it shows which
  // one was overwritten and which was left alone.
  AddTerms({"4711", "99999", 0, 9, 9, 9});
  AddTerms({"4711", "99999", 1, 8, 8, 8});
  head_->kind = HeadDocumentKind::Offer;
  head_->documentNumber = QStringLiteral("A-7");
  head_->settlementKind = 2;
  const projects::WeiterOutcome outcome = head_->Weiter();
  EXPECT_TRUE(outcome.accepted) << AllMessages().toStdString();
  EXPECT_FALSE(head_->cancelled);
  EXPECT_EQ(Caller("KEY"), QStringLiteral("4711"));
  EXPECT_EQ(Caller("KENNZ"), QStringLiteral("A"));
  EXPECT_EQ(Caller("ANGEBOTSNR"), QStringLiteral("A-7"));
  EXPECT_EQ(Caller("KONTO"), QStringLiteral("10001"));
  EXPECT_EQ(Caller("Netto_vor0104"), QStringLiteral("2"));
  // The date is stored as a count of days in a floating point field. 1 January 1900 is day 2,
  // which puts day 0 on 30 December 1899.
  EXPECT_DOUBLE_EQ(std::get<double>(caller_->FieldValue("AngDate")),
                   double(projects::DayNumber(QDate(2026, 12, 17))));
  EXPECT_EQ(projects::DayNumber(QDate(1900, 1, 1)), 2);
  // The project's record with TRNummer 0 is overwritten; the partial invoice's stays.
  const std::vector<StoredTerms> terms = Terms();
  ASSERT_EQ(terms.size(), 2u);
  // The record with number 0 takes the dialog's account as well as its terms: 99999 becomes 10001,
  // and 9 % becomes the customer's 3 % in 14 days.
  EXPECT_EQ(terms[0].konto, QStringLiteral("10001"));
  EXPECT_EQ(terms[0].trNummer, 0);
  EXPECT_DOUBLE_EQ(terms[0].skontoProz, 3);
  EXPECT_EQ(terms[0].skontoTage, 14);
  EXPECT_EQ(terms[0].faelligTage, 0);
  EXPECT_EQ(terms[1].trNummer, 1);
  EXPECT_DOUBLE_EQ(terms[1].skontoProz, 8);
  // The project's address is a copy under the project number with type P and the client number
  // from SetUp. The customer's own record stays as it was.
  EXPECT_EQ(Extended(), QStringList({"10001/A/0/Meier Anschrift", "4711/P/3/Meier Anschrift"}));
  // Nothing of the project itself is stored: that is the caller's.
  EXPECT_EQ(ProjectCount(), 0);
}

// With no discount and no days there is nothing to record, and "Weiter" succeeds without adding a
// terms record.
TEST_F(WeiterTest, PaymentTermsAreWrittenOnlyWithAValue) {
  head_->terms = {};
  EXPECT_TRUE(head_->Weiter().accepted);
  EXPECT_TRUE(Terms().empty());
}

// The number is checked before the first write. A refusal therefore leaves no terms, no project
// address and nothing in the caller's project, and the user can correct the number in the same
// dialog.
TEST_F(WeiterTest, ARefusedNumberLeavesNothingBehind) {
  AddProject("1", {{"RECHNNR", std::string("R-7")}});
  head_->kind = HeadDocumentKind::Invoice;
  head_->documentNumber = QStringLiteral("R-7");
  const projects::WeiterOutcome outcome = head_->Weiter();
  EXPECT_FALSE(outcome.accepted);
  EXPECT_EQ(outcome.focus, HeadDataFocus::DocumentNumber);
  EXPECT_TRUE(head_->cancelled);
  EXPECT_TRUE(Terms().empty());
  EXPECT_EQ(Extended(), QStringList({"10001/A/0/Meier Anschrift"}));
  EXPECT_EQ(Caller("KEY"), QString());
  // Another number goes through.
  head_->documentNumber = QStringLiteral("R-8");
  EXPECT_TRUE(head_->Weiter().accepted);
  EXPECT_EQ(Caller("RECHNNR"), QStringLiteral("R-8"));
  EXPECT_EQ(Terms().size(), 1u);
}

// Payment terms that can't be written don't hold the user up: the failure is shown with its status
// and "Weiter" is accepted all the same.
TEST_F(WeiterTest, AFailedPostOfThePaymentTermsShowsItsStatus) {
  {
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kInsert) return btrieve::status::kDiskFull;
      return std::nullopt;
    });
    EXPECT_TRUE(head_->Weiter().accepted);
  }
  const QStringList errors = Texts(MessageKind::Error);
  // The tap fails every insert while it lives, so more messages than this one may follow. Only the
  // first is compared, and it has to exist before it is read.
  ASSERT_FALSE(errors.isEmpty());
  EXPECT_EQ(errors[0],
            QStringLiteral("Zahlungsbedingungen konnten nicht gespeichert werden (Status: %1).")
                .arg(btrieve::status::kDiskFull));
  EXPECT_TRUE(Terms().empty());
}

// The free number is one above the highest in use, starting at 10000 with no customers. Gaps are
// not filled: with 10000 and 10004 taken the result is 10005, not 10001.
TEST_F(HeadDataTest, ANewCustomerGetsTheNextFreeNumber) {
  EXPECT_EQ(head_->FindFreeCustomerNumber(), QStringLiteral("10000"));
  AddCustomer("10000");
  AddCustomer("10004");
  EXPECT_EQ(head_->FindFreeCustomerNumber(), QStringLiteral("10005"));
  SetP("KONTO", std::string("10005"));
  SetP("BEZEICHN", std::string("Neu GmbH"));
  SetP("ORT", std::string("Stadt"));
  head_->newCustomerMode = true;
  // The new customer is built from the project's account and address fields, with the argument as
  // its Key. Success also ends the new customer mode.
  EXPECT_EQ(head_->StoreNewCustomer(QStringLiteral("NEU")), projects::NewCustomerOutcome::Stored);
  EXPECT_FALSE(head_->newCustomerMode);
  ChooseCustomer("10005");
  EXPECT_EQ(Field(head_->Customers(), "Key"), QStringLiteral("NEU"));
  EXPECT_EQ(Field(head_->Customers(), "Bezeichn"), QStringLiteral("Neu GmbH"));
  EXPECT_EQ(Field(head_->Customers(), "Mwst"), QStringLiteral("1"));

  SetP("KONTO", std::string("70000"));
  EXPECT_EQ(head_->StoreNewCustomer(QStringLiteral("X")), projects::NewCustomerOutcome::OutOfRange);
  // This account was stored a few lines above, so the range check passes and the insert itself is
  // what fails.
  SetP("KONTO", std::string("10005"));
  EXPECT_EQ(head_->StoreNewCustomer(QStringLiteral("X")),
            projects::NewCustomerOutcome::InsertFailed);
  // The two refused attempts together leave exactly one error and one warning.
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList(QStringLiteral("Die neu erstellte Adresse wurde nicht gespeichert.")));
  EXPECT_EQ(Texts(MessageKind::Warning),
            QStringList(QStringLiteral("Kundendaten konnten nicht gespeichert werden!")));
}

}  // namespace
}  // namespace headdata_test
