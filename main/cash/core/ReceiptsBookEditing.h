// The rules of editing one receipts book entry, without a window: a new entry's preparation, the
// two amount input modes and what leaving each amount field computes, the typed marks, the
// cash discount, taking an account and its payment terms over, the checks of invoice and running
// numbers and of the project, the save and the post-calculation voucher of a new incoming
// invoice.
//
// The entry is edited in memory and written into the book only by Store, so that the checks can
// read the book meanwhile and a cancelled edit leaves nothing behind. Every amount the rules
// compute is rounded to cents (commercially) before it is kept.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

#include "VAccess.h"
#include "receivables/core/ReceiptsBook.h"

class MessageService;
class TBTRVTable;
class TForm_Controll;

namespace cash {

// ---- The post-calculation voucher

// A cost voucher of a project, as the cost booking journal keeps it.
struct TCostVoucher {
  QString KundenNr;  // the project's customer account
  QString ProjektNr;
  QString BelegNr;
  QString BelegBez;
  QString Monat;  // "01" to "12"
  int64_t Datum = 0;
  QString Kennung;  // "L", "M", "F", "G" or "S"
  QString KontoNr;
  QString KtoBez1;
  QString FibuKonto;
  QString Kostenstelle;
  double MwSt = 0;
  double GesamtPreis = 0;
  QString Buchungsart;
  int64_t AnlageDatum = 0;
  double MwStPro = 0;
  double SkontoPro = 0;

  bool operator==(const TCostVoucher&) const = default;
};

// Where the vouchers go. Job costing may put its own journal behind it.
class TCostVoucherWriter {
 public:
  virtual ~TCostVoucherWriter() = default;
  // The engine status of the insert; 0 is success.
  virtual int16_t Write(const TCostVoucher& voucher) = 0;
};

// The cost booking journal of the catalogue (table 43), opened on the first voucher.
class TBelVoucherWriter : public TCostVoucherWriter {
 public:
  explicit TBelVoucherWriter(TForm_Controll& controll) : controll_(controll) {}
  int16_t Write(const TCostVoucher& voucher) override;

 private:
  TForm_Controll& controll_;
  TVAccess bel_{"REA_EDIT_BEL"};
};

// The booking kinds of the list, in order, and the letter of one ("Lohn" "L", "Material" "M",
// "Fremdleistung" "F", "Geräte" "G", anything else "S"), compared without regard to case.
extern const QStringList kCostKinds;
QString CostKindLetter(const QString& kind);

// The voucher of an incoming invoice booked into the project whose customer account is
// projectCustomer: the entry's net value, VAT and discount, its date and month.
TCostVoucher VoucherOf(const receivables::ReceiptsBookEntry& entry, const QString& projectCustomer,
                       const QString& kind, const QString& costCentre, int64_t today);

// ---- The book and what the editor reads beside it

// The address's data an entry takes over.
struct TAccountData {
  QString bezeichn;
  QString key;      // the search key
  QString terms;    // Zahlung of a customer, KZahlung of a supplier, trimmed
  int dueDays = 0;  // Faellig; 0 when it is no number
};

// Views of the catalogue the editor reads: a second one of the book (so the window's own stays on
// its entry), the addresses and the projects, each opened on its first use and closed with the
// object. A view that does not open reads as "nothing found".
class TReceiptsBookViews {
 public:
  explicit TReceiptsBookViews(TForm_Controll& controll) : controll_(controll) {}

  // The main address of kind "D" (outgoing) or "K" (incoming) with that account, extension 0.
  std::optional<TAccountData> FindAccount(bool outgoing, const QString& konto);
  // The customer account of the project numbered projektnr (left-justified to 10 characters on
  // the project file's key); nullopt when there is no such project.
  std::optional<QString> ProjectCustomer(const QString& projektnr);
  // Whether an entry of the direction other than the one stored at ownPosition carries the
  // trimmed invoice number.
  bool InvoiceNumberUsed(bool outgoing, const QString& belegNr,
                         std::optional<uint32_t> ownPosition);
  // Whether an entry of the direction dated within year carries the running number.
  bool RunningNumberUsed(bool outgoing, int number, int year);

  // The address view of the direction, for the search dialog's target.
  TVAccess* Addresses(bool outgoing);

 private:
  TVAccess* Open(TVAccess& view, int table);

  TForm_Controll& controll_;
  TVAccess book_{"REA_EDIT_BOOK"};
  TVAccess customers_{"REA_EDIT_DEB"};
  TVAccess suppliers_{"REA_EDIT_KRE"};
  TVAccess projects_{"REA_EDIT_FKT"};
};

// ---- The editor

enum class TInputMode {
  PercentAndGross,  // MwStProz and Brutto typed, Netto follows
  NetAndGross,      // Netto and Brutto typed, MwStProz follows
};

enum class TAmountField { Netto, Brutto, MwStProz, MwStNachforderung, SkontoProz, SkontoWert };

// The calendar year of a day number.
int YearOf(int64_t day);

// Whether a key of that virtual-key code marks the amount field it is pressed in as typed:
// 43 to 46 (among them Insert and Delete), the digits 48 to 57 and 96 to 105, keypad plus 107
// and minus 109.
bool MarksTyped(int virtualKey);

class TReceiptsEntryEditor {
 public:
  struct TSetup {
    bool outgoing = true;
    bool isNew = false;
    int64_t startDate = 0;  // the window's start date
    int64_t today = 0;
    double firstVatRate = 0;  // the firm's MwStS1
  };

  // A new entry is prepared (direction, date, the first VAT rate); an existing one is stored.
  TReceiptsEntryEditor(const TSetup& setup, TReceiptsBookViews& views,
                       const receivables::ReceiptsBookEntry& existing = {},
                       std::optional<uint32_t> position = std::nullopt);

  const receivables::ReceiptsBookEntry& Entry() const { return entry_; }
  bool Outgoing() const { return setup_.outgoing; }
  bool IsNew() const { return setup_.isNew; }
  // Whether anything changed, so that a save stores (a new entry always does).
  bool Changed() const { return changed_ || setup_.isNew; }
  // Whether the post-calculation may be booked: only for a new incoming entry.
  bool PostCalculationOffered() const { return setup_.isNew && !setup_.outgoing; }

  // ---- The running number of a new entry
  // Draws the number for the year of Datum; false (the error shown, the number 0) when there is
  // none, and the entry cannot be saved.
  bool DrawNumber(receivables::ReceiptNumberCounters& counters, MessageService& messages);
  bool HasNumber() const { return entry_.RunningNumber() != 0; }
  // A new entry not kept gives its drawn number back.
  void GiveBackNumber(receivables::ReceiptNumberCounters& counters);

  // ---- Fields typed in
  void SetText(const QString& field, const QString& value);  // BelegNr, Projektnr, Suchbegriff
  void SetDate(const QString& field, int64_t day);           // Datum, ZielDatum, SkontoDatum
  void SetAccountNumber(int32_t Sachkonto, int32_t SachkontoMwStNF);
  // The value of an amount field as typed; the rules run when the field is left.
  void SetAmount(TAmountField field, double value);
  double Amount(TAmountField field) const;

  // ---- Amounts
  TInputMode InputMode() const { return mode_; }
  // Entering NetAndGross clears MwStProz.
  void SetInputMode(TInputMode mode);
  // Entering an amount field clears its typed mark; a key of MarksTyped sets it.
  void Enter(TAmountField field);
  void Typed(TAmountField field);
  bool IsTyped(TAmountField field) const;
  // What leaving the field computes (most rules only when it was typed).
  void Leave(TAmountField field);
  // SkontoWert from Gesamtsumme and SkontoProz.
  void RecalcDiscountValue();

  // ---- Checks
  // "" when the date may stand, else the refusal: no date, or one outside the start date's year.
  QString DateRefusal(int64_t day) const;
  // The outgoing invoice number in use: the refusal text; "" when it may stand or for incoming.
  QString InvoiceNumberRefusal(const QString& belegNr);
  // Whether the project exists; its customer account is kept for the voucher.
  bool ProjectExists();
  void SetProjectCustomer(const QString& konto) { projectCustomer_ = konto; }
  const QString& ProjectCustomer() const { return projectCustomer_; }

  // ---- The account
  // Takes the account's address over: false, nothing changed, when there is none. An entry that
  // had an account asks before the address's terms replace its own.
  bool TakeAccount(const QString& konto, MessageService& messages);

  // ---- The running number of a stored entry
  // Whether the number is used by an entry of the direction in the entry's calendar year.
  bool RunningNumberUsed(int number);
  // The new number: "" and the number set (nothing for a number below 1 or the old one), or the
  // refusal. Store raises the counter to it.
  QString ChangeRunningNumber(int number);

  // ---- Saving
  // "" when the entry may be saved, else the refusal: the direction, account, name and invoice
  // number must be given; with the post-calculation an existing project.
  QString SaveRefusal(bool bookCosts);
  // Writes the entry into the book (appended when new, else over its record) with nachOP 0 and an
  // exported Datev_Status marked changed, and raises the counter of its year and direction to at
  // least its number, so that a number changed by hand is not drawn again. The table layer's
  // errors pass to the caller; the book's record then is as before.
  void Store(TBTRVTable& book, receivables::ReceiptNumberCounters& counters);
  // The voucher of the stored entry; the writer's status (0: written).
  int16_t BookToPostCalculation(TCostVoucherWriter& writer, const QString& kind,
                                const QString& costCentre);

  // What the save button does after the fields were checked: the refusal shown, or the entry
  // stored and then, with bookCosts, its voucher written. The entry goes first, so that a
  // failed store leaves no voucher that the next save would book again; a failed voucher is
  // shown as "Fehler: " and the status, with the entry kept.
  enum class TSaveResult {
    Unchanged,  // an existing entry nobody changed: nothing to store
    Stored,
    Incomplete,  // a required field is empty
    NoProject,   // the post-calculation names no existing project
    Failed,      // the book refused the entry (its error shown); nothing was written
  };
  struct TPostCalculation {
    bool book = false;
    QString kind;
    QString costCentre;
    TCostVoucherWriter* writer = nullptr;
  };
  TSaveResult Save(TBTRVTable& book, receivables::ReceiptNumberCounters& counters,
                   const TPostCalculation& costs, MessageService& messages);

 private:
  void Total();
  double& Ref(TAmountField field);

  TSetup setup_;
  TReceiptsBookViews& views_;
  receivables::ReceiptsBookEntry entry_;
  std::optional<uint32_t> position_;
  TInputMode mode_ = TInputMode::PercentAndGross;
  bool typed_[6] = {};
  bool changed_ = false;
  QString projectCustomer_;
};

// The texts of the editor's refusals and questions.
extern const QString kIncompleteText;       // "Daten nicht vollständig. ..."
extern const QString kNoProjectText;        // "Daten nicht vollständig!" / "... Projektnummer ..."
extern const QString kTermsQuestion;        // "Sollen Zahlungsbedingungen bzw. Fälligkeit" ...
extern const QString kNumberChangeWarning;  // "Achtung: Das Ändern der Lfd. Nummer ..."
extern const QString kNumberChangeFailed;   // "Die Nummernänderung konnte nicht ..."
extern const QString kNoDateText;           // "Bitte ein gültiges Datum eintragen."
QString UnknownAccountText(bool outgoing);  // "Bitte tragen Sie eine vorhandene ...nummer ein."
QString NumberPromptCaption(bool outgoing);  // "Lfd. Nummer für ...rechnungen"
QString NumberPrompt(int oldNumber);         // "Bitte neue Nummer eingeben (Alte Nr. = n)"

}  // namespace cash
