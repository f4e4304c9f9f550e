// The head data of a project at its hand-over to an order or an invoice: everything of the
// hand-over dialog that is not a widget. It works on the caller's positioned project view (kept,
// never opened or closed here) and on views of its own of the customers (table 3), the firm record
// (table 0) and a project test view (table 17, never written).
//
// Messages go through the message service; the functions answer what the window must do next (the
// header index to show, a panel to show, whether to close). The bound controls of the window read
// and write their fields themselves: the window stores them first and then calls StoreHeadData,
// which writes the unbound state below over them. So the window keeps the two number entries, the
// unbound controls and every date (through the date rules) in step with the members below: what
// they hold is what is stored for those fields.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

#include "projectdata/core/FirmCounter.h"
#include "projectdata/core/HandOverMode.h"

class MessageService;
class TForm_Controll;
class TVAccess;

namespace projects {

// The items of the document kind header, in its order.
enum class HandOverState : int { Offer = 0, Order = 1, Invoice = 2, Repair = 3 };

// The hand-over panel a header click shows.
enum class HandOverPanel { None, Order, Invoice };

// What the window does after a click on the header.
struct HeaderOutcome {
  HandOverState state = HandOverState::Offer;  // the header index to show now
  HandOverPanel panel = HandOverPanel::None;   // the panel to show (its date is today), or none
  bool orderNumberSet = false;  // orderNumber changed ("Reparatur"): put it into its entry
};

// What the window does after "&Speichern" or "Be&enden".
struct CloseOutcome {
  bool close = false;   // the record (and the counter) are stored: close the dialog
  bool failed = false;  // a write failed: nothing of the hand-over is stored, the message is shown
};

// The dates of the dialog (invalid: no date) with the two intervals derived from them.
struct HandOverDates {
  QDate creation;            // Datum
  QDate orderDate;           // order panel, stored as AuftrDate
  QDate invoiceDate;         // invoice panel, stored as RechDate
  QDate resubmission;        // Faellig
  int resubmissionDays = 0;  // days from the creation date to the resubmission date
  QDate constructionStart;   // Baubegin
  QDate completion;          // Termin
  int constructionDays = 0;  // days from the construction start to the completion
  QDate guaranteeDue;        // shown only, never stored
};

// Whole days from `from` to `to` when `to` is later, at most 30001; else 0 (also for no date).
int DaysUntil(const QDate& from, const QDate& to);

// A stored date text ("dd.mm.yy" with the years 40..99 as 1940..1999, or "dd.mm.yyyy"); an
// invalid date for any other text.
QDate ParseStoredDate(const QString& text);

// The address lines a take-over builds from a customer record.
struct AddressLines {
  QString text;                    // the compiled address text
  std::array<QString, 4> names{};  // Anrede, Bezeichn, Branche, Postfach for their entries
  std::array<bool, 4> enabled{};   // each name entry enabled exactly when its box is ticked
  QString street;                  // Strasse for its entry
  QString town;                    // Ort for its entry
};

// The customer's values for the entries of "Kunden-Nr.:", the discounts and "MwSt.Satz %:".
struct CustomerValues {
  QString account;                    // Konto, trimmed
  std::array<double, 3> discounts{};  // Rabatt1..Rabatt3
  double vat = 0;                     // the VAT entry's new value (unchanged for an unknown code)
};

// The name boxes' initial ticks: only "Name2:".
inline constexpr std::array<bool, 4> kInitialNameTicks{false, true, false, false};

// The address text of "Adresse" from a customer record (address table): the ticked non-empty
// name lines, Strasse, an empty line and Ort, one a line. With the take-over the window copies the
// entries' values into its entries; a click on a name box rebuilds only the text.
AddressLines InitFirstAdresse(const TVAccess& address, const std::array<bool, 4>& ticked);

// The delivery or invoice address text: the non-empty name lines, Strasse, an empty line, Ort.
QString InitAdresse(const TVAccess& address);

// "Unser Zeichen" after a take-over: as it is, or the user's short sign when it is empty.
QString OurSign(const QString& current, const QString& userSign);

// The customer's account, discounts and VAT rate: the VAT code Mwst (0 counts as 1) selects
// firmRates[code - 1] for codes 1..5; any other code keeps currentVat.
CustomerValues CustomerValuesOf(const TVAccess& address, const std::array<double, 5>& firmRates,
                                double currentVat);

// The refusal of a hand-over whose project is open in a window of this program (which holds its
// record): the window and, for the document editor, the document named; empty when none has it.
// The markers are those of OpenProjectValues.
QString OpenProjectMessage(const QString& projectKey);

// The uniqueness test's message for an order ("Auftrag") or invoice ("Rechnung") number.
QString DuplicateNumberMessage(const QString& noun, const QString& number);

class HandOver {
 public:
  // Its refusals, notices and questions go to messages.
  HandOver(TForm_Controll& controll, MessageService& messages);
  ~HandOver();  // closes the views of its own
  HandOver(const HandOver&) = delete;
  HandOver& operator=(const HandOver&) = delete;

  // Opens the customer, firm and project test views; false (after the catalogue's message) when
  // one does not open.
  bool Open();
  TVAccess& Customers();  // DEBINFO, positioned only by the customer search
  TVAccess& Firm();       // FIRMA, firm record 1

  // Keeps the caller's positioned project view and the mode and loads the unbound state, the
  // document state and the dates; a record without project number gets the new-record defaults.
  void LoadProject(TVAccess& project, HandOverMode mode);
  TVAccess& Project();  // the caller's view (LoadProject first)

  // The core of showing the dialog: firm record 1 read into Firm() (no lock). False when it
  // cannot be read.
  bool Prepare();

  // Document state of a record: by AuftragsNr, RechnNr and KennZ.
  static HandOverState StateOfRecord(const TVAccess& project);

  // A click on header item `clicked`: refusals ("HINWEIS") and the invoice question ("ACHTUNG")
  // are shown here; the state becomes what the outcome names.
  HeaderOutcome HeaderClick(HandOverState clicked);

  // "&Speichern" is visible: the order or the invoice number entry is not empty.
  bool SaveVisible() const;

  // The project is open in a window of this program: OpenProjectMessage is shown ("HINWEIS") and
  // true is answered; the hand-over is refused before anything is written.
  bool RefuseOpenProject();

  // Draws from the firm counter counterField ("AuftrNr", "RechnNr") with the empty base
  // "99/0000", written at once; 84 gives the busy message, any other failure its message; the
  // number is empty then.
  FirmCounterDraw DrawNumber(const QString& counterField);
  // The two below remember the number they put into the counter: "&Speichern" does not write it
  // again, GiveBackNumbers takes it back.
  // DOCButtonAufAuto: AuftrNr into orderNumber (emptied when nothing is drawn).
  FirmCounterDraw DrawOrderNumber();
  // DOCButtonRechnAuto: RechnNr into invoiceNumber (emptied when nothing is drawn).
  FirmCounterDraw DrawInvoiceNumber();
  // F7: the invoice number in mode 3, the order number in mode 1.
  FirmCounterDraw DrawByKey();

  // Gross hourly wage of level 1..3 from the given entries.
  static double GrossWageOf(double net, double overheadPercent, double overheadAmount);
  // Gross hourly wage of level 1..3 from the project view's fields.
  double CalcGrossWage(int level) const;

  // The date rules; each changes `dates` as its change handler does.
  void ResubmissionDaysChanged(int days);            // resubmission = creation + days
  void ResubmissionDateChanged(const QDate& date);   // days = DaysUntil(creation, date)
  void CreationDateChanged(const QDate& date);       // resubmission recomputed
  void PanelDateChanged();                           // resubmission recomputed
  void ConstructionStartChanged(const QDate& date);  // construction days recomputed
  void CompletionChanged(const QDate& date);         // construction days recomputed
  void ConstructionDaysChanged(int days);            // completion = start + days

  // The customer take-over from the customer view's current record (or a fixture's record):
  // the entries' values; "Unser Zeichen" and the address text are OurSign and InitFirstAdresse.
  CustomerValues TakeOverCustomer(const TVAccess& address, double currentVat) const;
  // The firm's VAT rates MwStS1..MwStS5 from Firm().
  std::array<double, 5> FirmVatRates() const;
  // SBKostenstelle: the firm's revenue account (Erloeskonto of firm record 1).
  int64_t FirmRevenueAccount() const;

  // Writes the unbound state into the project view's buffer: KennZ and the numbers by the state
  // (order "U"), SH_BR_NE, VOB_RECHN, DRSTAT, FESTON1..3, BETR1..5, AuftrDate / RechDate of a
  // shown panel, Datum, Baubegin, Termin, Faellig. Nothing reaches the file.
  void StoreHeadData();
  // True when the number of the state handed over (order: key 2, invoice/repair: key 3) is held
  // by no other project; else the message.
  bool CheckNumberUnique();
  // "&Speichern": the refusal of an open project, the number test, StoreHeadData, the counter of
  // the kind handed over from a non-empty entry (firm record updated; not for a number this
  // dialog put into the counter already, nor for one that would move the counter down), Key
  // left-justified to 10, the project updated. A refusal or a failed update is shown and keeps the
  // dialog open; a lock names what holds the record.
  CloseOutcome Save();
  // "Be&enden" / Escape: StoreHeadData and the project updated; no counter. A failed update is
  // shown and keeps the dialog open.
  CloseOutcome Finish();
  // Leaving without storing after a failed save: every number this dialog put into a counter is
  // given back while it is still that counter's last (GiveBackFirmCounter), newest first.
  void GiveBackNumbers();

  // State.
  HandOverMode mode = HandOverMode::Order;
  HandOverState state = HandOverState::Offer;        // the header index
  HandOverState loadedState = HandOverState::Offer;  // the state read by LoadProject
  bool newRecord = false;  // the record had no project number: the new-record defaults applied
  bool orderPanelShown = false;
  bool invoicePanelShown = false;

  // The unbound controls and the two number entries, as the window shows them.
  QString orderNumber;               // DOCEditAufNr
  QString invoiceNumber;             // DOCEditReNr
  int securityBase = 0;              // SH_BR_NE: 0 net, 1 gross, 2 bank guarantee
  bool cumulativeBilling = false;    // VOB_RECHN, "kummulierte Abrechnung"
  bool pricesApart = false;          // DRSTAT 4 "Lohn/Mat. getrennt", else 0 "Einheitpreise"
  std::array<bool, 3> fixedPrice{};  // FESTON1..3
  QStringList subject;               // BETR1..BETR5, one a line
  QString SubjectText() const;       // the "Betrifft:" text: the lines joined by '\n'
  void SetSubjectText(const QString& text);  // split into lines (the first five are stored)
  HandOverDates dates;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  MessageService& messages_;
};

}  // namespace projects
