// The link to the outside accounting program: TWK_OFCK binds its interface library
// (OFCK98.DLL, libOFCK98.so in the program's root folder and nowhere else) at run time and wraps
// the entry points the suite calls, turning strings into the fixed-width zero-filled buffers the
// library reads and writes (OFCKEntryPoints.h).
//
// The library's handle and entry table belong to the process. Every component that loaded
// successfully counts as one holder; the library is unloaded when the last holder is destroyed,
// so one window closing never pulls the library from under another. A call of a component
// without the library, or to an entry point the library lacks, answers -38 ("Operation ist nicht
// möglich") and never reaches an empty entry.
//
// Callers: create one component per window and keep it until the window closes; before each use
// call Ready() (the status call and its messages); then choose the client (and for bookings the
// batch) with the library's dialogs. Every result of 0 or below is turned into text by
// StatusText only; the caller decides the kind of box.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "MessageService.h"

namespace receivables {

// The result of a call that needs the library but has none, or an entry point it lacks.
inline constexpr int32_t kOFCKNotPossible = -38;

// Account kinds of the library.
enum TOFCKAccountKind : int32_t {
  kOFCKGeneralLedger = 1,
  kOFCKCreditor = 2,
  kOFCKDebtor = 4,
};

// The accounting client the whole program works with: fibuMandant (1 when it is 0 or less) until
// a window chooses another, then the chosen one for every window. SetLedgerClient(0) forgets the
// choice (a login to another firm).
int32_t LedgerClient(int32_t fibuMandant);
void SetLedgerClient(int32_t client);

// A record the library reads or writes as a whole: zero-filled bytes, texts zero-terminated
// Latin-1.
template <int N>
class TOFCKRecord {
 public:
  static constexpr int kSize = N;
  TOFCKRecord() { Clear(); }
  void Clear() { bytes_.fill(0); }
  char* Data() { return bytes_.data(); }
  const char* Data() const { return bytes_.data(); }
  int32_t Int(int position) const;
  void SetInt(int position, int32_t value);
  // The text at position, up to its first zero within width.
  QString Text(int position, int width) const;
  // Zero-fills the field and copies text in, cut to width minus one (the terminating zero), or to
  // width for a field whose neighbour ends it.
  void SetText(int position, int width, const QString& text, bool terminated = true);

 protected:
  std::array<char, N> bytes_;
};

// The booking record of a plain booking (handed whole to BuchungEinfuegen) and of the fields of
// a split booking. Texts longer than their field are cut to the field's width minus one, except
// the amounts, the tax amount and the two accounts: cut, they would book a different amount or
// on a different account, so the record remembers the refusal instead and no booking call
// passes it to the library (Refusal()).
class TOFCKBooking : public TOFCKRecord<313> {
 public:
  // Positions and widths of the record's fields.
  enum : int {
    kClient = 0,
    kBatch = 4,
    kSplitNumber = 8,
    kSplitStartNumber12 = 12,
    kAccountKind = 24,
    kCounterKind = 28,
    kSplitStartNumber32 = 32,
    kDocumentDate = 40,
    kDocumentNumber = 47,
    kBookingText = 64,
    kAccount = 100,
    kCounterAccount = 108,
    kAmount = 116,
    kText129 = 129,
    kTaxAmount = 135,
    kText148 = 148,
    kSecondDate = 165,
    kCurrency = 172,
    kText176 = 176,
    kText226 = 226,
    kText262 = 262,
  };
  static constexpr int kDateWidth = 7;
  static constexpr int kDocumentNumberWidth = 17;
  static constexpr int kBookingTextWidth = 36;
  static constexpr int kAccountWidth = 8;
  static constexpr int kAmountWidth = 13;

  TOFCKBooking();  // zero-filled, currency "EUR"

  void SetClient(int32_t client) { SetInt(kClient, client); }
  void SetBatch(int32_t batch) { SetInt(kBatch, batch); }
  void SetAccount(const QString& account, int32_t kind);
  void SetCounterAccount(const QString& account, int32_t kind);
  // A date text "dd.mm.yyyy" (or "ddmmyy") as "ddmmyy"; see DateText.
  void SetDocumentDate(const QString& date);
  void SetSecondDate(const QString& date);
  void SetDocumentNumber(const QString& number);
  void SetBookingText(const QString& text);
  void SetAmount(double amount);
  void SetTaxAmount(double amount);
  void SetCurrency(const QString& currency);

  // 0 when every field fitted, else the code of the first field that did not: -12 the amount,
  // -14 the tax amount, -10 the account, -15 the counter account.
  int32_t Refusal() const { return refusal_; }

  // "dd.mm.yyyy" without its points and, when seven or more characters remain, without the fifth
  // and sixth: "03.11.2008" gives "031108"; "031108" stays.
  static QString DateText(const QString& date);
  // Two decimals, a comma, no thousands separators: 1234.5 gives "1234,50".
  static QString AmountText(double amount);

 private:
  void PutChecked(int position, int width, const QString& text, int32_t code);
  int32_t refusal_ = 0;
};

// The personal-account record of HolePeko, the one Peko writes, and the open-item record of
// HoleOP.
using TOFCKPersonalAccount = TOFCKRecord<1881>;
using TOFCKPekoRecord = TOFCKRecord<1870>;
using TOFCKOpenItem = TOFCKRecord<527>;

class TWK_OFCK {
 public:
  // Loads the library from rootDir (once per process; see above). No library there: the error
  // "Die Kommunikation mit der Ledgra ist nicht möglich."; a file that does not load: "Die
  // Kommunikation mit der Ledgra ist fehlgeschlagen."; either way the component stays without
  // the library and says nothing more.
  TWK_OFCK(const QString& rootDir, MessageService& messages);
  ~TWK_OFCK();
  TWK_OFCK(const TWK_OFCK&) = delete;
  TWK_OFCK& operator=(const TWK_OFCK&) = delete;

  // 98 while this component holds the library, 0 otherwise.
  int32_t InterfaceVersion = 0;

  // True while the process holds the library.
  static bool LibraryLoaded();
  // True while this component holds the library and its status call has not failed.
  bool Available() const { return holds_ && !broken_; }

  // The callers' first step before every use: false when the link is not to be used. Without the
  // library it says nothing (the constructor told). An entry point OFCK_Status that is missing
  // or throws shows the long message that the library is incompatible and marks the link
  // unavailable for this component; a status other than 1 is shown as its StatusText with kind.
  bool Ready(MessageKind kind = MessageKind::Error);
  // Ready's status call for a caller that tells the statuses apart itself: the status, or nullopt
  // when the link is not to be used (told as Ready tells it).
  std::optional<int32_t> GuardedStatus();

  // The text of a result code.
  static QString StatusText(int32_t code);

  // The direct calls.
  int32_t Status();
  // Client and batch choice: the number chosen (its name into *name), 0 when none was.
  int32_t HoleMandantenNr(void* window, QString* name);
  int32_t HoleStapelNr(void* window, int32_t client, QString* name);
  // Above 0 when the client exists (its name into *name).
  int32_t HoleMandantenInfo(int32_t client, QString* name);
  int32_t BeendeHolen();

  // The operations. Arguments the library ignores are not asked for: the component passes what
  // the library expects there.
  int32_t Peko(int32_t mode, int32_t kind, const QString& shortText, void* record, int32_t flag);
  // Zero-fills the record and marks it for the library (2 at 276) before the call.
  int32_t HolePeko(TOFCKPersonalAccount& record);
  // The account's balance into *text1 and *text2 (16 characters each).
  int32_t HoleSaldo(int32_t client, const QString& account, int32_t kind, int32_t number,
                    QString* text1, QString* text2);
  int32_t InitHoleOP(int32_t client, const QString& account, int32_t kind, int32_t number);
  // Marks the record for the library (2 at 189) before the call.
  int32_t HoleOP(TOFCKOpenItem& record);
  int32_t InitHoleKonto(int32_t client, int32_t kind, int32_t number, const QString& text,
                        int32_t number2);
  // 1 when the account exists; the account reaches the library as its first 8 characters.
  int32_t ExistiertKonto(int32_t client, const QString& account, int32_t kind, int32_t number);
  // The library's account choice over first..last.
  int32_t HoleKonto(void* window, int32_t client, int32_t kind, const QString& first,
                    const QString& last, QString* account, QString* name, QString* shortName,
                    int32_t number);

  // Split booking. Amounts, the tax amount, accounts and cost centres longer than their buffer
  // are refused without a library call: -12 amount, -14 tax, -10 account, -15 counter account,
  // -23 cost centre, -47 cost amount.
  int32_t SplitStart(int32_t client, int32_t batch, const QString& date,
                     const QString& documentNumber, int32_t number32, int32_t number12,
                     const QString& text148, const QString& secondDate, const QString& currency,
                     int32_t number10, const QString& text176, const QString& text262);
  // SplitStart with the record's fields and 0 as its tenth argument.
  int32_t SplitStart(const TOFCKBooking& booking);
  int32_t SplitEinfuegen(const QString& account, int32_t kind, const QString& counterAccount,
                         int32_t counterKind, const QString& amount, const QString& text129,
                         const QString& taxAmount, const QString& bookingText, int32_t number8,
                         const QString& text226);
  // SplitEinfuegen with the record's fields; the record's refusal answers without a call.
  int32_t SplitEinfuegen(const TOFCKBooking& booking);
  int32_t SplitKobuEinfuegen(const QString& costCentre, const QString& text2, int32_t number3,
                             const QString& costAmount, const QString& bookingText,
                             const QString& text226, const QString& text7, const QString& text8,
                             const QString& text9, int32_t* mark);
  int32_t SplitEnde(int32_t first, int32_t second);
  // A plain booking; the record's refusal answers without a call.
  int32_t BuchungEinfuegen(const TOFCKBooking& booking, int32_t number);

 private:
  MessageService& messages_;
  QString rootDir_;
  bool holds_ = false;   // counted as one of the library's holders
  bool broken_ = false;  // the status call failed
};

}  // namespace receivables
