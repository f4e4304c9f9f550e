/*
 * Builds the head data of a project document in a record buffer of its own and hands it to the
 * caller's view once the checks have passed. Open must succeed first; LoadProject then fills the
 * buffer from the caller's record, and Prepare fills it from firm record 1. The customer
 * take-over, the number draws and the surcharges go on changing that buffer, while flags such as
 * fixedPrice wait in members until ApplyDocumentKind writes them into it. Weiter checks the whole,
 * copies the buffer to the caller and stores the payment terms and the extended address; it
 * neither inserts nor updates the project record. Finish gives up instead and frees the reserved
 * project number.
 */
#include "projects/core/HeadData.h"

#include <exception>
#include <variant>

#include "BTRVTables.h"
#include "Controll.h"
#include "DM_Btrieve.h"
#include "DataDirFiles.h"
#include "GetFir_Para.h"
#include "LockFiles.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/core/AccountNumbers.h"
#include "masterdata/core/AddressFile.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"

namespace projects {

namespace {

namespace st = btrieve::status;

const QString kCaption = QStringLiteral("Dokumentendaten");
// Both bounds are inclusive. FindFreeCustomerNumber drops a proposal outside them, and
// StoreNewCustomer refuses to store such an account.
constexpr int kLowestCustomer = 10000;
constexpr int kHighestCustomer = 69999;

void Show(MessageService& messages, MessageKind kind, const QString& text) {
  messages.Show(kind, kCaption, text);
}

using fields::Flag;
using fields::Real;
using fields::Text;
using fields::Trimmed;
using fields::Whole;

void SetText(TVAccess& view, const std::string& field, const QString& text) {
  view.SetFieldValue(field, text.toStdString());
}
// The parameter type of these setters picks the SetFieldValue overload, so a plain literal reaches
// a field with the right type: SetReal with 1 passes the double 1.0, SetWhole the same literal as
// int64_t.
void SetReal(TVAccess& view, const std::string& field, double value) {
  view.SetFieldValue(field, value);
}
void SetWhole(TVAccess& view, const std::string& field, int64_t value) {
  view.SetFieldValue(field, value);
}
void SetFlag(TVAccess& view, const std::string& field, bool value) {
  view.SetFieldValue(field, value);
}
// Yields field names such as "FESTON2" from 2, or "FAKTOR23" from 23 where a caller packs two
// indexes as k * 10 + e.
std::string Numbered(const char* stem, int n) {
  return stem + std::to_string(n);
}

// Two characters from pos as a whole number; 0 when they are none.
int NumberAt(const QString& text, qsizetype pos) {
  // mid cuts at the end of the text, so a position past it gives an empty string, toInt fails and
  // the result is 0.
  bool ok = false;
  const int value = text.mid(pos, 2).trimmed().toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

// Zahlung packs two numbers of two characters each: "0214" with faellig "30" gives 2 percent cash
// discount within 14 days and 30 days until due. The days need all four characters, so "021"
// leaves discountDays at its default. A faellig that is no number counts as 0.
HeadPaymentTerms TermsFromCustomer(const QString& zahlung, const QString& faellig) {
  HeadPaymentTerms terms;
  if (zahlung.size() > 1) terms.cashDiscountPercent = NumberAt(zahlung, 0);
  if (zahlung.size() > 3) terms.discountDays = NumberAt(zahlung, 2);
  bool ok = false;
  const int due = faellig.trimmed().toInt(&ok);
  terms.dueDays = ok ? due : 0;
  return terms;
}

// The codes are 1-based and the array is 0-based, so code 2 reads firmRates[1]. The range tests
// also guard the index: a code such as 6 or -1 yields two zero rates instead of reading outside
// the array.
VatRates VatRatesOfCode(int code, const std::array<double, 5>& firmRates) {
  if (code == 0 || code == 1) return {firmRates[0], firmRates[2]};
  if (code >= 2 && code <= 5) return {firmRates[size_t(code - 1)], 0};
  return {0, 0};
}

// The percentage applies to the net wage alone and the fixed amount is added afterwards: net 40
// with 10 percent and an amount of 5 gives 40 + 4 + 5 = 49.
double GrossWage(double net, double overheadPercent, double overheadAmount) {
  return net + net * 0.01 * overheadPercent + overheadAmount;
}

QString DocumentNumberCaption(HeadDocumentKind kind) {
  switch (kind) {
    case HeadDocumentKind::Offer:
      return QStringLiteral("Angebots-Nr.:");
    case HeadDocumentKind::Order:
      return QStringLiteral("Auftrags-Nr.:");
    case HeadDocumentKind::Invoice:
    case HeadDocumentKind::RepairInvoice:
      return QStringLiteral("Rechnungs-Nr.:");
    case HeadDocumentKind::CreditNote:
      return QStringLiteral("Gutschrifts-Nr.:");
    case HeadDocumentKind::None:
      break;
  }
  return {};
}

// Maintenance mode is tested before the kind, so it yields "RechnNr" even for None.
// DrawDocumentNumber relies on this, because it lets None pass in that mode.
QString DocumentCounterField(HeadDocumentKind kind, bool maintenanceMode) {
  if (maintenanceMode) return QStringLiteral("RechnNr");
  switch (kind) {
    case HeadDocumentKind::Offer:
      return QStringLiteral("AngebNr");
    case HeadDocumentKind::Order:
      return QStringLiteral("AuftrNr");
    case HeadDocumentKind::Invoice:
    case HeadDocumentKind::RepairInvoice:
      return QStringLiteral("RechnNr");
    case HeadDocumentKind::CreditNote:
      return QStringLiteral("GutschrNr");
    case HeadDocumentKind::None:
      break;
  }
  return {};
}

// Case matters in these letters: "R" is an invoice, "r" a repair invoice, and "w" a repair invoice
// in maintenance mode. They are for KENNZ; CheckNumberUnique gets its own letter, since repair
// invoices share the "R" test there.
QString KindLetter(HeadDocumentKind kind, bool maintenanceMode) {
  switch (kind) {
    case HeadDocumentKind::Offer:
      return QStringLiteral("A");
    case HeadDocumentKind::Order:
      return QStringLiteral("U");
    case HeadDocumentKind::Invoice:
      return QStringLiteral("R");
    case HeadDocumentKind::RepairInvoice:
      return maintenanceMode ? QStringLiteral("w") : QStringLiteral("r");
    case HeadDocumentKind::CreditNote:
      return QStringLiteral("G");
    case HeadDocumentKind::None:
      break;
  }
  return QStringLiteral("K");
}

// The argument completes the field name in the text: 1 gives "Name1", for which Weiter tests
// ANREDE, and 2 gives "Name2", for which it tests BEZEICHN.
QString RequiredFieldsMessage(int anschrift12) {
  return QStringLiteral(
             "Es sind nicht alle benötigten Angaben vorhanden.\nErforderlich sind die Felder "
             "\"Projektnummer\", \"Kunden-Nr.\", \"Name%1\" und \"PLZ/Ort\".")
      .arg(anschrift12);
}

// Day zero is 30 December 1899, as in TDateTime, so 1 January 1900 gives 2. An invalid date gives
// 0, because daysTo answers 0 for it.
int64_t DayNumber(const QDate& date) {
  return QDate(1899, 12, 30).daysTo(date);
}

// At most one number is held. The old one is released before the new one is tried, so a failed
// call leaves nothing reserved. held_ is set only after the lock file was created; that way
// Release never deletes a lock file that belongs to another dialog.
bool ProjectNumberReservation::Reserve(const QString& number) {
  Release();
  const QString name = number.trimmed();
  if (!CreateLockFile(dataPath_, name)) return false;
  held_ = name;
  return true;
}

// May be called repeatedly: with nothing held it does nothing, which the destructor relies on
// after Finish has already released the number.
void ProjectNumberReservation::Release() {
  if (held_.isEmpty()) return;
  DeleteLockFile(dataPath_, held_);
  held_.clear();
}

// Two views work on the project table so that the duplicate searches, which clear and position
// projectTest, leave the record being edited in project alone.
struct HeadData::Impl {
  Impl(TForm_Controll& c, TDM_Btrieve& dm, DefineTable define)
      : controll(c), dataModule(dm), defineTable(std::move(define)) {}

  TForm_Controll& controll;
  TDM_Btrieve& dataModule;
  DefineTable defineTable;
  TVAccess project{"VA_DokDaten_FKT"};
  TVAccess projectTest{"VA_DokDaten_FKT_Test"};
  TVAccess customers{"VA_DokDaten_DEB"};
  TVAccess extended{"VA_DokDaten_ADR"};
  TVAccess firm{"VA_DokDaten_FIR"};
  TBTRVTable terms;
  // Not owned. It is null until LoadProject, and the view behind it must live until Weiter has
  // copied the result into it.
  TVAccess* caller = nullptr;
};

// reservation_ takes its data path through d_, so d_ must be declared before it in the class:
// members are initialised in order of declaration.
HeadData::HeadData(TForm_Controll& controll, TDM_Btrieve& dataModule, DefineTable defineTable,
                   MessageService& messages)
    : d_(std::make_unique<Impl>(controll, dataModule, std::move(defineTable))),
      reservation_(std::make_unique<ProjectNumberReservation>(d_->controll.Firm().DDF.DataPath)),
      messages_(messages) {
  d_->project.SetTableName("FKT_Table");
  d_->projectTest.SetTableName("FKT_Table");
  d_->customers.SetTableName("DEB_Table");
  d_->extended.SetTableName("ADR_Table");
  d_->firm.SetTableName("FIR_Table");
}

// The reservation goes first, so a dialog that is simply closed leaves no lock file behind. An
// exception from closing the terms table is swallowed, because one that left a destructor would
// end the program.
HeadData::~HeadData() {
  reservation_->Release();
  try {
    if (d_->terms.Active()) d_->terms.Close();
  } catch (const std::exception&) {
  }
  for (TVAccess* view : {&d_->project, &d_->projectTest, &d_->customers, &d_->extended, &d_->firm})
    if (view->Active()) view->Close();
}

// OpenTable stands to the left of "&& ok", so each view is tried even after an earlier failure,
// and one failure is enough for a false result.
bool HeadData::Open() {
  bool ok = d_->controll.OpenTable(kTableProject, d_->project);
  ok = d_->controll.OpenTable(kTableProject, d_->projectTest) && ok;
  ok = d_->controll.OpenTable(kTableCustomer, d_->customers) && ok;
  ok = d_->controll.OpenTable(kTableAddress, d_->extended) && ok;
  ok = d_->controll.OpenTable(kTableFirm, d_->firm) && ok;
  if (!d_->terms.Active()) {
    // The field definitions are made once: if the table was closed and Open runs again, the count
    // is no longer 0 and only the names are set anew.
    if (d_->terms.FieldDefs().Count() == 0) d_->defineTable("ZBD_Table", d_->terms);
    d_->terms.SetTableName("WR_ZBD_1.DAT");
    d_->terms.SetIndexName("KommNr_TRNummer");
    ok = d_->dataModule.OpenTable(kTablePaymentTerms, d_->terms) && ok;
  }
  return ok;
}

TVAccess& HeadData::Project() {
  return d_->project;
}
TVAccess& HeadData::ProjectTest() {
  return d_->projectTest;
}
TVAccess& HeadData::Customers() {
  return d_->customers;
}
TVAccess& HeadData::ExtendedAddresses() {
  return d_->extended;
}
TVAccess& HeadData::Firm() {
  return d_->firm;
}
TBTRVTable& HeadData::PaymentTerms() {
  return d_->terms;
}

// Fields are matched by index, not by name, so both views must have the same layout. It runs in
// both directions: caller to project in LoadProject and back in Weiter.
void HeadData::CopyRecord(const TVAccess& from, TVAccess& to) {
  for (int i = 0; i < from.FieldCount(); ++i) to.SetFieldValue(i, from.FieldValue(i));
}

void HeadData::LoadProject(TVAccess& caller) {
  d_->caller = &caller;
  TVAccess& p = d_->project;
  CopyRecord(caller, p);
  securityFromGross = Whole(p, "SH_BR_NE") == 1;
  cumulativeBilling = Flag(p, "VOB_RECHN");
  // Any value but 0 counts as set, while ApplyDocumentKind writes back 4 or 0. A stored 2 would
  // therefore become 4.
  pricesApart = Whole(p, "DRSTAT") != 0;
  for (int e = 1; e <= 3; ++e) fixedPrice[size_t(e - 1)] = Flag(p, Numbered("FESTON", e));
  settlementKind = int(Whole(p, "Netto_vor0104"));
  // A missing step is filled from the settings, or with 1 when these hold 0 too, because
  // CheckPositionStep refuses 0.
  if (Whole(p, "PosAbstand") == 0)
    SetWhole(
        p, "PosAbstand",
        d_->controll.Firm().Settings.Zeilenabst != 0 ? d_->controll.Firm().Settings.Zeilenabst : 1);
  // Called last, so that the handler sees the copied record with its step already filled in.
  if (p.OnReposition) p.OnReposition(p);
}

// The firm record must be read before anything else: the defaults, and the VAT rates of a customer
// take-over, come from its buffer. When it cannot be read, the project buffer stays untouched.
bool HeadData::Prepare(const QString& userSign) {
  TVAccess& f = d_->firm;
  f.SetFieldValue("FirNr", std::string("1"));
  if (f.GetEqual() != st::kSuccess) return false;
  SetNewDocumentDefaults();
  SetText(d_->project, "DATUM", QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
  kind = HeadDocumentKind::None;
  // Reads the project buffer, so it has to follow SetNewDocumentDefaults.
  LoadSurcharges();
  if (d_->controll.Firm().Settings.UserLogin) SetText(d_->project, "U_ZCHN", userSign);
  if (maintenanceMode) {
    kind = HeadDocumentKind::RepairInvoice;
    documentDate = QDate::currentDate();
    // The take-over comes after the defaults because it replaces their VAT rates with the
    // customer's. An account that is not found leaves the defaults standing, and Prepare still
    // answers true.
    if (!callerCustomerAccount.trimmed().isEmpty()) TakeOverCustomerAccount(callerCustomerAccount);
  }
  return true;
}

// Overwrites the listed fields whatever they held and reads the firm view as it stands, so firm
// record 1 must already be loaded.
void HeadData::SetNewDocumentDefaults() {
  TVAccess& p = d_->project;
  const TVAccess& f = d_->firm;
  const double wage = Real(f, "Mittellohn");
  for (int e = 1; e <= 3; ++e) SetReal(p, Numbered("ANGEBLOHN", e), wage);
  // The two digits of the field number are k and e: k = 2 and e = 3 copies Fakt23 to FAKTOR23 and
  // sets MULTIPL23 to 1. The loops cover 11..13 up to 51..53.
  for (int k = 1; k <= 5; ++k)
    for (int e = 1; e <= 3; ++e) {
      SetReal(p, Numbered("FAKTOR", k * 10 + e), Real(f, Numbered("Fakt", k * 10 + e)));
      SetReal(p, Numbered("MULTIPL", k * 10 + e), 1);
    }
  SetReal(p, "MWST", Real(f, "MwStS1"));
  SetReal(p, "MwSt7", Real(f, "MwStS2"));
  SetWhole(p, "AUFEBENE", 1);
  SetWhole(p, "TRECHNR", 1);
  SetFlag(p, "VOB_RECHN", true);
  SetFlag(p, "EURO_JN", true);
  SetWhole(p, "W_DBType", 1);
  SetWhole(p, "W_Agb", 1);
  if (d_->controll.Firm().Settings.mitCU) SetReal(p, "KUPFERWERT", Real(f, "DEL1"));
  const int64_t step = Whole(f, "Zeilenabst");
  SetWhole(p, "PosAbstand", step != 0 ? step : 1);
  SetReal(p, "GEMKOSTEN", Real(f, "NK_P_Direkt"));
  SetReal(p, "GEMKOSTENDM", Real(f, "NK_DM_Allgem"));
}

// level must be 1..3, the numbers of the ANGEBLOHN fields. All levels share the same percentage
// and amount.
double HeadData::CalcGrossWage(int level) {
  const TVAccess& p = d_->project;
  return GrossWage(Real(p, Numbered("ANGEBLOHN", level)), Real(p, "GEMKOSTEN"),
                   Real(p, "GEMKOSTENDM"));
}

// The qualifier is needed here and in StoreSurcharges: without it the name would find the member
// itself instead of the free function.
void HeadData::LoadSurcharges() {
  surcharges = projects::LoadSurcharges(d_->project);
}

void HeadData::StoreSurcharges() {
  projects::StoreSurcharges(d_->project, surcharges);
}

// 1 and 50 are both accepted. Any other value is replaced by 1 after the message, so the next
// attempt passes unless the step is changed again.
bool HeadData::CheckPositionStep() {
  const int64_t step = Whole(d_->project, "PosAbstand");
  if (step >= 1 && step <= 50) return true;
  Show(messages_, MessageKind::Error,
       QStringLiteral("Schrittabstand der Positionen muss zwischen 1 und 50 liegen!"));
  SetWhole(d_->project, "PosAbstand", 1);
  return false;
}

// Weaker than the test in Weiter, which also demands KONTO and the name line. While a new customer
// is being entered the answer is false; StoreNewCustomer ends that mode.
bool HeadData::WeiterEnabled() {
  return !Trimmed(d_->project, "KEY").isEmpty() && !Trimmed(d_->project, "ORT").isEmpty() &&
         !newCustomerMode;
}

// Works on the current record of the customer view and on the firm buffer, so both must be loaded.
// It overwrites the address, discounts and VAT rates in the project buffer.
void HeadData::TakeOverCustomer() {
  const TVAccess& c = d_->customers;
  TVAccess& p = d_->project;
  Editor().EditorContactPerson = Trimmed(c, "Ansprech");
  terms = TermsFromCustomer(Text(c, "Zahlung"), Text(c, "Faellig"));
  SetText(p, "KONTO", Trimmed(c, "Konto"));
  const char* const names[][2] = {{"ANREDE", "Anrede"},   {"BEZEICHN", "Bezeichn"},
                                  {"BRANCHE", "Branche"}, {"POSTFACH", "Postfach"},
                                  {"STRASSE", "Strasse"}, {"ORT", "Ort"}};
  for (const auto& name : names) SetText(p, name[0], Text(c, name[1]));
  for (int n = 1; n <= 3; ++n) SetReal(p, Numbered("GRRABATT", n), Real(c, Numbered("Rabatt", n)));
  const int64_t group = Whole(c, "Prgruppe");
  // A positive price group turns on all three fixed prices. FESTGR1..3 go into the buffer at once,
  // whereas fixedPrice reaches FESTON1..3 through ApplyDocumentKind.
  if (group > 0) {
    fixedPrice = {true, true, true};
    for (int e = 1; e <= 3; ++e) SetWhole(p, Numbered("FESTGR", e), group);
  }
  SetWhole(p, "REC_KOPIE", Whole(c, "Rec_Kopie"));
  std::array<double, 5> rates{};
  // Field numbers start at 1 and the array at 0, so MwStS3 lands in rates[2], as VatRatesOfCode
  // expects.
  for (int n = 1; n <= 5; ++n) rates[size_t(n - 1)] = Real(d_->firm, Numbered("MwStS", n));
  const VatRates vat = VatRatesOfCode(int(Whole(c, "Mwst")), rates);
  SetReal(p, "MWST", vat.rate);
  SetReal(p, "MwSt7", vat.second);
  if (p.OnReposition) p.OnReposition(p);
}

// Looks the account up through index 0 with KZ "D" and Konto. If it is not found, the project
// buffer keeps its values, though the customer view has lost its former record.
bool HeadData::TakeOverCustomerAccount(const QString& account) {
  TVAccess& c = d_->customers;
  c.Clear();
  c.SetIndexNumber(0);
  c.SetFieldValue("KZ", std::string("D"));
  SetText(c, "Konto", account.trimmed());
  if (c.GetEqual() != st::kSuccess) return false;
  TakeOverCustomer();
  return true;
}

// The search runs on the customer view itself, which is cleared before and after, so a customer
// selected there is gone afterwards.
QString HeadData::FindFreeCustomerNumber(const std::function<void(const QString&)>& progress) {
  TVAccess& c = d_->customers;
  c.Clear();
  masterdata::TAddressAccountLookup lookup(c);
  const masterdata::AccountProposal proposal =
      masterdata::ProposeAccountNumber(masterdata::AddressKind::Customer, lookup, progress);
  c.Clear();
  if (!proposal.IsProposed()) return QStringLiteral("-1");
  // A proposal that is no number becomes 0 here and fails the range test, so it too is answered
  // with "-1".
  const int number = proposal.account.toInt();
  if (number < kLowestCustomer || number > kHighestCustomer) return QStringLiteral("-1");
  return proposal.account;
}

// Copies the typed address from the project buffer into a fresh customer record. An account that
// is not a number, or lies outside 10000..69999, is refused before the customer view is touched.
NewCustomerOutcome HeadData::StoreNewCustomer(const QString& searchKey) {
  TVAccess& p = d_->project;
  TVAccess& c = d_->customers;
  const QString account = Trimmed(p, "KONTO");
  bool isNumber = false;
  const int number = account.toInt(&isNumber);
  NewCustomerOutcome outcome = NewCustomerOutcome::OutOfRange;
  if (isNumber && number >= kLowestCustomer && number <= kHighestCustomer) {
    c.Clear();
    c.SetIndexNumber(0);
    c.SetFieldValue("KZ", std::string("D"));
    SetText(c, "Konto", account);
    SetText(c, "Key", searchKey);
    const char* const names[][2] = {{"Anrede", "ANREDE"},   {"Bezeichn", "BEZEICHN"},
                                    {"Branche", "BRANCHE"}, {"Postfach", "POSTFACH"},
                                    {"Strasse", "STRASSE"}, {"Ort", "ORT"}};
    for (const auto& name : names) SetText(c, name[0], Text(p, name[1]));
    for (int n = 1; n <= 3; ++n) SetReal(c, Numbered("Rabatt", n), 0);
    SetWhole(c, "Rec_Kopie", 0);
    SetWhole(c, "Prgruppe", 0);
    masterdata::ApplySaveValues(c, true);
    // Set after ApplySaveValues, so that the 1 stands whatever that call leaves in the field.
    SetWhole(c, "Mwst", 1);
    if (c.Insert() == st::kSuccess) {
      outcome = NewCustomerOutcome::Stored;
    } else {
      outcome = NewCustomerOutcome::InsertFailed;
      Show(messages_, MessageKind::Warning,
           QStringLiteral("Kundendaten konnten nicht gespeichert werden!"));
    }
  } else {
    Show(messages_, MessageKind::Error,
         QStringLiteral("Die neu erstellte Adresse wurde nicht gespeichert."));
  }
  // The mode ends in all three outcomes, so a failed insert does not leave WeiterEnabled blocked.
  newCustomerMode = false;
  // Only a stored customer is taken over: otherwise the view does not hold the typed address.
  if (outcome == NewCustomerOutcome::Stored) TakeOverCustomer();
  return outcome;
}

// Checks the project table first and then reserves the number with a lock file, which also covers
// a number another dialog has chosen but not yet stored. An empty number frees the reservation and
// counts as passed, since Weiter demands KEY itself.
bool HeadData::TestProjectNumber() {
  TVAccess& p = d_->project;
  const QString number = Trimmed(p, "KEY");
  projectNumberChanged = false;
  if (number.isEmpty()) {
    ReleaseProjectNumber();
    return true;
  }
  // This dialog already holds the number, so it was checked when it was reserved.
  if (reservation_->Held() == number) return true;
  bool taken = ReadProject(d_->projectTest, number) == st::kSuccess;
  // A number another dialog reserved counts as taken.
  if (!taken) taken = !reservation_->Reserve(number);
  if (!taken) return true;
  Show(messages_, MessageKind::Error,
       QStringLiteral("Ein Projekt mit der Nr. \"%1\" existiert bereits.\n"
                      "Bitte vergeben Sie eine andere Projektnummer.")
           .arg(number));
  // The refused number is removed from the buffer, which also makes WeiterEnabled answer false.
  SetText(p, "KEY", QString());
  if (p.OnReposition) p.OnReposition(p);
  return false;
}

void HeadData::ReleaseProjectNumber() {
  reservation_->Release();
}

// The message service goes along with the call, so the callers show no failure themselves and just
// look at the status.
FirmCounterDraw HeadData::DrawNumber(const QString& counterField) {
  return DrawFirmCounterShown(d_->firm, counterField, QString::fromLatin1(kHeadDataEmptyBase),
                              messages_, kCaption);
}

// Gives up the former number before drawing. A failed draw leaves KEY empty.
FirmCounterDraw HeadData::DrawProjectNumber() {
  ReleaseProjectNumber();
  const FirmCounterDraw draw = DrawNumber(QStringLiteral("ProjNr"));
  TVAccess& p = d_->project;
  SetText(p, "KEY", draw.status == st::kSuccess ? ProjectKey(draw.number) : QString());
  projectNumberChanged = true;
  // Reserves the drawn number, or empties KEY when it is taken. The returned draw still carries
  // the number in that case, so KEY is what tells whether it was accepted.
  if (draw.status == st::kSuccess) TestProjectNumber();
  if (p.OnReposition) p.OnReposition(p);
  return draw;
}

FirmCounterDraw HeadData::DrawDocumentNumber() {
  // Refused before the counter is touched, so no number is used up.
  if (kind == HeadDocumentKind::None && !maintenanceMode) {
    Show(messages_, MessageKind::Error,
         QStringLiteral("Angebot, Auftrag oder Rechnung müssen markiert sein."));
    return {kNoDocumentKind, QString(), QString(), false};
  }
  const FirmCounterDraw draw = DrawNumber(DocumentCounterField(kind, maintenanceMode));
  documentNumber = draw.status == st::kSuccess ? draw.number : QString();
  return draw;
}

// Each letter has its own key of the project table: "U" searches key 2 by AUFTRAGSNR. A letter
// without an entry, such as "G", is answered with true and no search.
bool HeadData::CheckNumberUnique(const QString& letter, const QString& number) {
  struct Test {
    const char* letter;
    int key;
    const char* field;
    const char* noun;
  };
  static const Test kTests[] = {{"A", 1, "ANGEBOTSNR", "Angebot"},
                                {"U", 2, "AUFTRAGSNR", "Auftrag"},
                                {"R", 3, "RECHNNR", "Rechnung"}};
  for (const Test& t : kTests) {
    if (letter != QLatin1String(t.letter)) continue;
    TVAccess& v = d_->projectTest;
    v.Clear();
    v.SetIndexNumber(t.key);
    SetText(v, t.field, number.trimmed());
    if (v.GetEqual() != st::kSuccess) return true;
    Show(messages_, MessageKind::Error,
         QStringLiteral("Ein %1 mit der Nr. \"%2\" existiert bereits.\n"
                        "Bitte vergeben Sie eine andere Nummer.")
             .arg(QLatin1String(t.noun), number.trimmed()));
    return false;
  }
  return true;
}

// Writes the kind, the number and the member flags into the project buffer even when the number
// turns out to be taken; the result tells Weiter to stop before any table is written. Credit note
// numbers are not tested.
bool HeadData::ApplyDocumentKind() {
  TVAccess& p = d_->project;
  const QString number = documentNumber.trimmed();
  SetText(p, "KENNZ", KindLetter(kind, maintenanceMode));
  bool unique = true;
  switch (kind) {
    case HeadDocumentKind::Offer:
      SetText(p, "ANGEBOTSNR", number);
      unique = CheckNumberUnique(QStringLiteral("A"), number);
      break;
    case HeadDocumentKind::Order:
      SetText(p, "AUFTRAGSNR", number);
      unique = CheckNumberUnique(QStringLiteral("U"), number);
      break;
    case HeadDocumentKind::Invoice:
    case HeadDocumentKind::RepairInvoice:
      SetText(p, "RECHNNR", number);
      unique = CheckNumberUnique(QStringLiteral("R"), number);
      break;
    case HeadDocumentKind::CreditNote:
      SetText(p, "GUTSCHRNR", number);
      break;
    case HeadDocumentKind::None:
      break;
  }
  if (Whole(p, "AUFEBENE") == 0) SetWhole(p, "AUFEBENE", 1);
  // Taken from whatever record the customer view holds at this moment, so the view must still
  // stand on the chosen customer.
  SetText(p, "KUNDENKEY", Text(d_->customers, "Key"));
  SetWhole(p, "SH_BR_NE", securityFromGross ? 1 : 0);
  SetFlag(p, "VOB_RECHN", cumulativeBilling);
  SetWhole(p, "DRSTAT", pricesApart ? 4 : 0);
  for (int e = 1; e <= 3; ++e) SetFlag(p, Numbered("FESTON", e), fixedPrice[size_t(e - 1)]);
  if (Whole(p, "PosAbstand") == 0) SetWhole(p, "PosAbstand", 1);
  StoreSurcharges();
  return unique;
}

// The order matters: all refusals come first, then the buffer is completed, and only then are the
// payment terms, the caller's view and the extended address written. Failures in that last part
// are shown but do not stop the hand-over.
WeiterOutcome HeadData::Weiter() {
  TVAccess& p = d_->project;
  if (!CheckPositionStep()) return {false, HeadDataFocus::PositionStep, true};

  // A setting of 1 demands ANREDE; any other value demands BEZEICHN.
  const int anschrift = d_->controll.Firm().Settings.Anschrift_1_2 == 1 ? 1 : 2;
  const QString nameLine = Trimmed(p, anschrift == 1 ? "ANREDE" : "BEZEICHN");
  if (Trimmed(p, "KEY").isEmpty() || Trimmed(p, "ORT").isEmpty() || Trimmed(p, "KONTO").isEmpty() ||
      nameLine.isEmpty()) {
    Show(messages_, MessageKind::Error, RequiredFieldsMessage(anschrift));
    return {};
  }

  const QString number = documentNumber.trimmed();
  // An empty invoice number is allowed in maintenance mode only, and there only with
  // invoiceNumberOptional.
  const bool numberOptional = maintenanceMode && invoiceNumberOptional;
  if (maintenanceMode) {
    if (!invoiceNumberOptional && number.isEmpty()) {
      Show(messages_, MessageKind::Error,
           QStringLiteral("Sie müssen eine Rechnungsnummer vergeben!"));
      return {false, HeadDataFocus::DocumentNumber, false};
    }
  } else if (kind != HeadDocumentKind::None && number.isEmpty()) {
    Show(messages_, MessageKind::Error, QStringLiteral("Sie müssen eine Nummer vergeben!"));
    return {false, HeadDataFocus::DocumentNumber, false};
  }

  SetWhole(p, "Netto_vor0104", settlementKind);

  const double day = double(DayNumber(documentDate));
  // Orders and credit notes get just their date here; their number follows in ApplyDocumentKind.
  switch (kind) {
    case HeadDocumentKind::Offer:
      SetText(p, "ANGEBOTSNR", number);
      SetReal(p, "AngDate", day);
      break;
    case HeadDocumentKind::Invoice:
    case HeadDocumentKind::RepairInvoice:
      if (number.isEmpty() && !numberOptional) {
        Show(messages_, MessageKind::Warning, QStringLiteral("Rechnungsnummer vergeben!"));
        return {false, HeadDataFocus::DocumentNumber, false};
      }
      SetText(p, "RECHNNR", number);
      SetReal(p, "RechDate", day);
      break;
    case HeadDocumentKind::Order:
      SetReal(p, "AuftrDate", day);
      break;
    case HeadDocumentKind::CreditNote:
      SetReal(p, "GutschrDate", day);
      break;
    case HeadDocumentKind::None:
      break;
  }

  // Nothing is written before the number is accepted, so a refused one leaves nothing behind.
  if (!ApplyDocumentKind()) return {false, HeadDataFocus::DocumentNumber, false};

  const QString project = Trimmed(p, "KEY");
  const QString customer = Trimmed(p, "KONTO");
  // Without any value an existing terms record is left as it is, neither emptied nor deleted.
  if (terms.AnyValue()) {
    TBTRVTable& t = d_->terms;
    try {
      // The key is the project number with TRNummer 0. An existing record is edited and a missing
      // one appended, so repeating the step creates no second record.
      if (t.FindKey({project.toStdString(), int64_t(0)})) {
        t.Edit();
      } else {
        t.Append();
      }
      t.FieldByName("KommNr")->SetAsString(project.toStdString());
      t.FieldByName("Konto")->SetAsString(customer.toStdString());
      t.FieldByName("TRNummer")->SetAsInteger(0);
      t.FieldByName("SkontoProz")->SetAsFloat(terms.cashDiscountPercent);
      t.FieldByName("SkontoTage")->SetAsInteger(terms.discountDays);
      t.FieldByName("FaelligTage")->SetAsInteger(terms.dueDays);
      t.Post();
    } catch (const std::exception&) {
      // Read before Cancel, which could replace the status that the message has to name.
      const int16_t status = t.Status();
      try {
        t.Cancel();
      } catch (const std::exception&) {
      }
      Show(messages_, MessageKind::Error,
           QStringLiteral("Zahlungsbedingungen konnten nicht gespeichert werden (Status: %1).")
               .arg(status));
    }
  }

  // Comes after ApplyDocumentKind, so the caller also receives the kind, the number and the flags.
  if (d_->caller) CopyRecord(p, *d_->caller);

  TVAccess& x = d_->extended;
  x.Clear();
  x.SetIndexNumber(0);
  SetText(x, "Konto", customer);
  SetText(x, "KZ", QStringLiteral("A"));
  SetWhole(x, "Index", 0);
  // The customer's record stays in the buffer and, with KZ, Konto and Index changed, is inserted
  // as the project's own copy; the other fields carry over. A customer without such a record is
  // passed over without a message.
  if (x.GetEqual() == st::kSuccess) {
    SetText(x, "KZ", QStringLiteral("P"));
    SetText(x, "Konto", project);
    SetWhole(x, "Index",
             d_->controll.Firm().Settings.FibuMandant != 0
                 ? d_->controll.Firm().Settings.FibuMandant
                 : 1);
    if (x.Insert() != st::kSuccess)
      Show(messages_, MessageKind::Error,
           QStringLiteral("Erweiterte Projektadresse konnte nicht gespeichert werden."));
  }

  // The reservation stays held after success, until the destructor runs or another number replaces
  // it.
  cancelled = false;
  return {true, HeadDataFocus::None, false};
}

// Copies nothing to the caller, so the changes in the project buffer are dropped.
void HeadData::Finish() {
  cancelled = true;
  ReleaseProjectNumber();
}

}  // namespace projects
