// The payment run without windows: the open items marked in the open-items window become one
// payment file. The run list ("L" + record position for a customer's direct debit, "G" + position
// for a supplier's credit transfer) is sorted into the two groups by the sign of what is open,
// each group into runs of consecutive items of one account; every item carries a text key. On
// writing, each item's payment (amount and discount, the purpose) goes through the DTAUS writer
// or, with the firm's SEPA bank data, the SEPA writer, and the protocol lists every payment and
// every item left out.
//
// Money: an item's discount and amount are rounded to cents before a writer takes them; every
// sum here is added in cents, so the protocol's and the results' totals equal the file's.
//
// Only the items a file took come back as written (with the amount and discount it carried), so
// that the open-items window flags and books exactly those.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "controll/GetFir_Para.h"
#include "receivables/core/OpenItemRecords.h"

class MessageService;
class TVAccess;

namespace receivables {

// The bank record of the firm or of a payee: name, bank name, bank code, account, IBAN, BIC.
using TBankRecord = TFirmBankData;

// The two kinds of a run; the numbers are those of the results and of the accompanying slip.
enum class TRunKind { Credit = 1, Debit = 2 };  // "Gutschrift", "Lastschrift"

// The text keys the window offers; credit transfers take 51, 53, 54, 56, direct debits 04, 05.
enum class TTextKey { Abbuchung04, Einzug05, Ueberweisung51, Lohn53, VL54, Kassen56 };
// The two digits of the key (4, 5, 51, 53, 54, 56).
int TextKeyCode(TTextKey key);
// The key of two digits; nullopt for a code no menu offers.
std::optional<TTextKey> TextKeyOfCode(int code);
// Whether the key belongs to the kind's menu.
bool TextKeyFits(TTextKey key, TRunKind kind);
// The writer's key number (0, 1, 8, 9, 10, 11 for 04000, 05000, 51000, 53000, 54000, 56000).
int DtausKeyNumber(TTextKey key);
// The protocol's word: "Abbuchung", "Einzug", "Überweisung", "LohnGehalt", "VL", "Bezüge".
QString ProtocolWord(TTextKey key);
// The menu's entry text ("51 Überweisung", ..., "56 Bezüge öffentl. Kassen").
QString TextKeyCaption(TTextKey key);

// One entry of the run list; nullopt for a text that is no "L" / "G" + position.
struct TRunEntry {
  QChar letter;  // 'L' direct debit of a customer item, 'G' credit transfer of a supplier item
  uint32_t position = 0;
};
std::optional<TRunEntry> ParseRunEntry(const QString& text);
QString RunEntryText(const TRunEntry& entry);

// The address fields of a payee (DEB_Table "D" or KRE_Table "K"), trimmed as read.
struct TPayeeAddress {
  QString KZ, Konto, Anrede, Bezeichn, Branche, Postfach, Strasse, Ort, Bank, BLZ, KontoNr, IBAN,
      BIC;
};
// The address of kind ('D' / 'K') and account through a view of table 3 or 4; nullopt when the
// address file has none.
std::optional<TPayeeAddress> ReadPayeeAddress(TVAccess& addresses, char kind, const QString& konto);
// The kind of a payee's address: an account above 69999 is a supplier's ('K'), else 'D'.
char PayeeKind(const QString& konto);

// ---- Bank checks

// The firm's bank record as the window checks it; empty when it passes, else the message
// (each line the value or what is wrong with it, then "Tragen Sie im Firmenstamm die Bankdaten
// ein!"). DTAUS: bank code of 8 digits, account of 1 to 10 digits. SEPA: IBAN and BIC valid.
QString FirmBankProblem(const TBankRecord& firm, bool sepa);
// SEPA mode: bank 1 or bank 2 carries an IBAN and a BIC.
bool SepaMode(const TBankRecord& bank1, const TBankRecord& bank2);

// The open-items window's check of a marked item's payee: the hint lines of a problem (the
// problem line naming account, salutation, name, bank, code and account, then the reason lines),
// none when the bank data pass. `sepa`: a supplier with the firm's SEPA data (IBAN and BIC
// checked); else bank code and account.
QStringList PayeeBankProblems(const QString& konto, const TPayeeAddress& address, bool sepa);

// The payee's reason lines alone, empty when the data pass (the same rules).
QStringList PayeeBankReasons(const TBankRecord& payee, bool sepa);

// The payee bank record of an address: name (Anrede with address line order 1, else Bezeichn),
// bank, code and account without blanks; with sepa also IBAN and BIC in their normal form.
TBankRecord PayeeRecord(const TPayeeAddress& address, int addressLineOrder, bool sepa);
// The lines of the "Empfänger" box for an address.
QStringList PayeeMemoLines(const TPayeeAddress& address, bool sepa);

// ---- Execution date

enum class TExecutionDateCheck {
  Ok,
  Missing,       // no date: "Ausführungsdatum überprüfen!"
  BeforeToday,   // asked: kExecutionDateBeforeText
  TooLateDtaus,  // DTAUS mode beyond today + 15: refused
};
TExecutionDateCheck CheckExecutionDate(const QDate& execution, const QDate& today, bool sepa);

extern const QString kRunCaption;                // "Datenträgeraustausch"
extern const QString kExecutionDateMissingText;  // "ACHTUNG!\n\nAusführungsdatum überprüfen!"
extern const QString kExecutionDateBeforeText;   // the Yes/Cancel question
extern const QString kExecutionDateTooLateText;  // "Das Ausführungsdatum darf höchstens ..."
extern const QString kTooManyEntriesText;        // the 3600 message
inline constexpr int kMaxRunEntries = 3600;

// ---- The run

struct TPaymentRunSettings {
  bool currencyFlag = false;  // Euro, false when EuroKonv is on: amounts are divided by the rate
  bool euroKonv = false;
  double euroRate = 1.95583;
  int addressLineOrder = 2;  // Anschrift_1_2
  bool sepa = false;
  std::function<QDate()> today = &QDate::currentDate;
  std::function<QDateTime()> now = &QDateTime::currentDateTime;
};

// An item of the run as the tree shows it.
struct TRunItem {
  TRunEntry entry;
  // The fields the run uses, as read on filling: EinAus, Konto, Name, Belegdatum, BelegNr,
  // Buchtext, Buchtext2, ZlGerWartet, SkontoDatum, SkontoProz, Nochoffen.
  OpenItem record;
  int64_t openCents = 0;  // Nochoffen in the file's currency, signed
  TTextKey key = TTextKey::Ueberweisung51;
  // "51 " + due date + " " + BelegNr + " " + the open amount with thousands separators.
  QString NodeText(const QDate& today) const;
};

// A run of consecutive items of one account within a group.
struct TAccountRun {
  QString konto;  // trimmed
  QString name;
  std::vector<TRunItem> items;
  QString NodeText() const;  // Konto + " " + Name
};

struct TRunGroup {
  std::vector<TAccountRun> accounts;
  int count = 0;
  int64_t sumCents = 0;  // signed, as they stand
};

// The payment of one item: discount and transferred amount both in the record's currency
// (signed as Nochoffen, so that booking them settles it) and in the file's (positive).
struct TItemPayment {
  int64_t recordDiscountCents = 0;
  int64_t recordTransferCents = 0;  // what is open less the discount
  int64_t fileCents = 0;            // the amount the file carries
  QString leadWord;                 // "Gutschr. ", "Rechnung " or the booking text
  QString purpose;
};
// The discount holds through SkontoDatum (an empty one: always), judged by whole days against
// the execution date.
TItemPayment PaymentOf(const OpenItem& record, const QDate& execution,
                       const TPaymentRunSettings& settings);
// The purpose: lead word, BelegNr, " vom ", Belegdatum, and " " + Buchtext2 when there is one.
QString PurposeOf(const OpenItem& record, QString* leadWord = nullptr);

// What the window shows for an account node: the open total and the discount of its items,
// and what would be paid.
struct TAccountTotal {
  int64_t openCents = 0;
  int64_t discountCents = 0;
  int64_t paymentCents = 0;
};

// The results of the last write of a kind.
struct TKindResult {
  int count = 0;
  int64_t dmCents = 0;
  int64_t accountSum = 0;
  int64_t bankCodeSum = 0;
  int64_t euroCents = 0;
  QDate created;
};

// An item a payment file took.
struct TWrittenItem {
  TRunEntry entry;
  TRunKind kind = TRunKind::Credit;
  // Record currency, signed as Nochoffen: the amount transferred (net of discount) and the
  // discount. A customer's booking takes transferred as amount; a supplier's amount holds the
  // discount (transferred + discount).
  double transferred = 0;
  double discount = 0;
};

// The save dialog asked for; the chooser answers the chosen path or an empty text (cancelled).
struct TRunFileRequest {
  QString title;     // "Ausgabedatei DTAUS1" / "Ausgabedatei SEPA"
  QString folder;    // Pfad23
  QString fileName;  // "DTAUS1" / "SEPA-Überweisungen.XML"
  QString filter;    // "DTA - Datei" / "SEPA -Datei"
};
using TRunFileChooser = std::function<QString(const TRunFileRequest&)>;

struct TRunWriteInput {
  TBankRecord firm;  // the chosen bank account with the firm's name
  QDate execution;
  QString reference;  // RefNr, at most 10 digits
  QString folder;     // Pfad23
};

enum class TRunWriteOutcome {
  Written,     // the file is saved
  Cancelled,   // the dialog was cancelled: nothing written
  NoPayments,  // nothing to write: no dialog
  Refused,     // bank data or date refused (message shown), nothing written
  Failed,      // the save failed (message shown), no file left behind
};

class TPaymentRun {
 public:
  // items: OP_Table (41); customers, suppliers: DEB_Table (3) and KRE_Table (4). The views stay
  // the caller's.
  TPaymentRun(TVAccess& items, TVAccess& customers, TVAccess& suppliers,
              TPaymentRunSettings settings);

  enum class TFillOutcome { Filled, Empty, TooMany };
  // Reads the run list's items and builds the groups (a list over kMaxRunEntries keeps them
  // empty). Unreadable entries and items with nothing open are in no group. `progress`, when
  // set, gets each entry's index.
  TFillOutcome Fill(const QStringList& runList, const std::function<void(int)>& progress = {});

  const TRunGroup& Group(TRunKind kind) const;
  // Sets an item's key; false (nothing changed) when the key is not of its kind or the indexes
  // are out of range.
  bool SetTextKey(TRunKind kind, int account, int item, TTextKey key);
  // The payee bank record of an account run (read anew from the address file; empty when none).
  TBankRecord Payee(TRunKind kind, int account) const;
  std::optional<TPayeeAddress> PayeeAddress(TRunKind kind, int account) const;
  TAccountTotal AccountTotal(TRunKind kind, int account, const QDate& execution) const;

  // Writes the payment file: the date and the firm's bank record are checked first (messages
  // through `messages`, refused without a dialog); then every payment goes through the writer,
  // payees whose bank data fail are left out and named in the protocol; with at least one
  // payment the chooser is asked and the file saved whole or not at all.
  TRunWriteOutcome Write(const TRunWriteInput& input, const TRunFileChooser& choose,
                         MessageService& messages);

  bool Written() const { return written_; }
  QString FileName() const { return fileName_; }  // without folder
  const TKindResult& Result(TRunKind kind) const;
  const std::vector<TWrittenItem>& WrittenItems() const { return writtenItems_; }

  // The lines of the last write's payments and left-out items, and the whole protocol text with
  // its head and totals (empty when there are no lines).
  const QStringList& ProtocolLines() const { return protocol_; }
  QString ProtocolText(const QDate& execution) const;

  // The bytes of the last DTAUS write (credit file, then debit file); empty in SEPA mode.
  const QByteArray& DtausBytes() const { return dtaus_; }

 private:
  struct Impl;
  TVAccess& items_;
  TVAccess& customers_;
  TVAccess& suppliers_;
  TPaymentRunSettings settings_;
  TRunGroup credit_;
  TRunGroup debit_;
  TKindResult results_[2];
  std::vector<TWrittenItem> writtenItems_;
  QStringList protocol_;
  QByteArray dtaus_;
  QString fileName_;
  bool written_ = false;
};

}  // namespace receivables
