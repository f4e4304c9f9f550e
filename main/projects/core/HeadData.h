// The head data of a new project, everything of the head-data dialog that is not a widget: its
// views (the project being edited, a project test view that is never written, customers, extended
// addresses, firm record 1 and the payment-terms table), its state, the defaults of a new project,
// the customer take-over, the numbers and their tests, and the "Weiter" sequence.
//
// Messages: every message the dialog shows is shown here, through the message service (caption
// "Dokumentendaten"); the functions answer what the window must do next (a page to show, a field
// to focus, whether to close). The window only shows and binds.
//
// A typed project number is reserved by a lock file from its test until it is released, replaced
// or the HeadData goes (ProjectNumberReservation), so every way out of the dialog releases it.
//
// Where the core changes the project view's buffer itself (LoadProject, a customer taken over, a
// project number drawn or refused), it raises the view's OnReposition afterwards, so a window that
// rereads its bound controls there shows the change.
#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "projectdata/core/FirmCounter.h"
#include "projects/core/Surcharges.h"

class MessageService;
class TBTRVTable;
class TDM_Btrieve;
class TForm_Controll;
class TVAccess;

namespace projects {

// The document kinds of the dialog's toggle buttons.
enum class HeadDocumentKind : int {
  None = 0,
  Offer = 1,
  Order = 2,
  Invoice = 3,
  RepairInvoice = 4,
  CreditNote = 5,
};

// The payment terms taken from the customer.
struct HeadPaymentTerms {
  double cashDiscountPercent = 0;
  int discountDays = 0;
  int dueDays = 0;
  bool AnyValue() const { return cashDiscountPercent != 0 || discountDays != 0 || dueDays != 0; }
};

// The terms of a customer's Zahlung and Faellig texts: characters 1-2 the cash discount % (when
// the text is longer than 1), characters 3-4 the discount days (when longer than 3); a part that
// is no number counts 0.
HeadPaymentTerms TermsFromCustomer(const QString& zahlung, const QString& faellig);

// The VAT rates a customer's VAT code gives: code 1 (or empty, 0 here) rate MwStS1 and second
// rate MwStS3; codes 2-5 MwStS2..MwStS5 and second rate 0; any other code 0 and 0.
struct VatRates {
  double rate = 0;
  double second = 0;
};
VatRates VatRatesOfCode(int code, const std::array<double, 5>& firmRates);

// Gross hourly wage: net + net * 0.01 * overhead % + overhead amount.
double GrossWage(double net, double overheadPercent, double overheadAmount);

// The caption of the document-number field for a kind ("Angebots-Nr.:" ...); empty for none.
QString DocumentNumberCaption(HeadDocumentKind kind);

// The firm-record counter a kind draws from (maintenance mode: always RechnNr); empty for none.
QString DocumentCounterField(HeadDocumentKind kind, bool maintenanceMode);

// The KENNZ letter of a kind ("w" for a repair invoice in maintenance mode).
QString KindLetter(HeadDocumentKind kind, bool maintenanceMode);

// The required-fields message of "Weiter" for the firm's Anschrift_1_2 setting.
QString RequiredFieldsMessage(int anschrift12);

// Days since 1899-12-30, the document dates' day numbers.
int64_t DayNumber(const QDate& date);

// The lock-file reservation of one typed project number; released when replaced, on Release and
// when it goes.
class ProjectNumberReservation {
 public:
  explicit ProjectNumberReservation(QString dataPath) : dataPath_(std::move(dataPath)) {}
  ~ProjectNumberReservation() { Release(); }
  ProjectNumberReservation(const ProjectNumberReservation&) = delete;
  ProjectNumberReservation& operator=(const ProjectNumberReservation&) = delete;

  // Releases the one held, then reserves number (trimmed); false when another holds it or the
  // lock file cannot be made.
  bool Reserve(const QString& number);
  void Release();
  const QString& Held() const { return held_; }

 private:
  QString dataPath_;
  QString held_;
};

// What the window must do after "Weiter".
enum class HeadDataFocus { None, PositionStep, DocumentNumber };
struct WeiterOutcome {
  bool accepted = false;  // the head data is in the caller's view: close the dialog
  HeadDataFocus focus = HeadDataFocus::None;
  bool showDefaultsPage = false;  // show the "Vorgaben" page (the position step)
};

// The outcome of storing a new customer (step "Adresse speichern").
enum class NewCustomerOutcome { Stored, InsertFailed, OutOfRange };

class HeadData {
 public:
  // Gives a table of the table layer its fields and keys (by dictionary table name).
  using DefineTable = std::function<void(const std::string& table, TBTRVTable& view)>;

  // Its refusals and notices go to messages.
  HeadData(TForm_Controll& controll, TDM_Btrieve& dataModule, DefineTable defineTable,
           MessageService& messages);
  ~HeadData();  // releases the reservation and closes the views
  HeadData(const HeadData&) = delete;
  HeadData& operator=(const HeadData&) = delete;

  // Opens the views and the payment-terms table; false (after the catalogue's message) when one
  // does not open.
  bool Open();

  TVAccess& Project();            // catalogue table 17: the head data being edited
  TVAccess& ProjectTest();        // table 17: uniqueness tests, never written
  TVAccess& Customers();          // table 3
  TVAccess& ExtendedAddresses();  // table 92
  TVAccess& Firm();               // table 0: firm record 1
  TBTRVTable& PaymentTerms();     // data-module file 59

  // State set by the caller before showing.
  bool maintenanceMode = false;
  bool invoiceNumberOptional = false;
  QString callerCustomerAccount;

  // Dialog state.
  HeadDocumentKind kind = HeadDocumentKind::None;
  bool cancelled = true;  // false only when "Weiter" succeeded
  bool newCustomerMode = false;
  bool projectNumberChanged = false;
  HeadPaymentTerms terms;

  // The unbound controls "Weiter" writes.
  QString documentNumber;
  QDate documentDate;
  bool securityFromGross = false;    // SH_BR_NE "1"
  bool cumulativeBilling = false;    // VOB_RECHN
  bool pricesApart = false;          // DRSTAT 4
  std::array<bool, 3> fixedPrice{};  // FESTON1..3
  int settlementKind = 0;            // Netto_vor0104: "Standard", "Netto", "MwSt getrennt"
  SurchargeTable surcharges{};

  // Remembers the caller's view and copies its record into the project view; sets the options
  // and the position step from it.
  void LoadProject(TVAccess& caller);
  // Every field of from into to, by index over from's field count.
  static void CopyRecord(const TVAccess& from, TVAccess& to);

  // The core of showing the dialog: firm record 1 read, the new-project defaults, the project
  // date today, kind none, the surcharge table loaded; "Unser Zchn.:" := userSign with the
  // UserLogin setting; in maintenance mode kind repair invoice, the document date today and the
  // caller's customer taken over when found. False when firm record 1 cannot be read.
  bool Prepare(const QString& userSign);
  void SetNewDocumentDefaults();
  // The gross hourly wage of level 1..3 from the project view.
  double CalcGrossWage(int level);
  void LoadSurcharges();
  void StoreSurcharges();
  // True for a position step of 1 to 50; else the message and the step := 1.
  bool CheckPositionStep();
  // "Weiter" may be pressed: project number and "Plz / Ort:" filled, new-customer mode off.
  bool WeiterEnabled();

  // Takes over the customer current in the customer view.
  void TakeOverCustomer();
  // Reads customer account (KZ "D") and takes it over; false when there is none.
  bool TakeOverCustomerAccount(const QString& account);
  // The proposal for a new customer number, "-1" when there is none; progress gets the caption
  // suffix of a running gap search.
  QString FindFreeCustomerNumber(const std::function<void(const QString&)>& progress = {});
  // Stores the new customer typed into the project view under searchKey (messages shown), then
  // ends new-customer mode and takes the customer over.
  NewCustomerOutcome StoreNewCustomer(const QString& searchKey);

  // Tests the project number in the view on leaving its field: free numbers are reserved; a
  // number that exists or cannot be reserved gives the message and an empty field (false).
  bool TestProjectNumber();
  // Releases the reservation of the number (entering the field, drawing a new one).
  void ReleaseProjectNumber();
  const ProjectNumberReservation& Reservation() const { return *reservation_; }
  // F7: releases the reservation, draws from ProjNr, puts the number into the field and tests it.
  FirmCounterDraw DrawProjectNumber();
  // The document-number button: draws from the kind's counter into documentNumber. Without a kind
  // the message, and status kNoDocumentKind.
  static constexpr int16_t kNoDocumentKind = -1;
  FirmCounterDraw DrawDocumentNumber();
  // A drawing from counterField with the head data's empty base; the messages of a refused one.
  FirmCounterDraw DrawNumber(const QString& counterField);

  // True when no project holds number as letter's number ("A", "U", "R"); else the message.
  bool CheckNumberUnique(const QString& letter, const QString& number);
  // KENNZ, the kind's number and the option fields; false when the number is taken.
  bool ApplyDocumentKind();

  // The whole "Weiter" sequence.
  WeiterOutcome Weiter();
  // "Be&enden".
  void Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  std::unique_ptr<ProjectNumberReservation> reservation_;
  MessageService& messages_;
};

}  // namespace projects
