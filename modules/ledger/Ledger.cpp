// The entry points of the accounting library. Results: 1 ready or success (a booking answers its
// number), 0 nothing chosen, below 0 the codes of the interface's status table. A read of personal
// accounts or open items delivers 1 per record and -39 at its end; after OFCK_BeendeHolen its next
// delivery answers 0. No exception leaves an entry point.
#include <QDate>
#include <QStringList>
#include <cstring>
#include <optional>

#include "LedgerChoice.h"
#include "LedgerStore.h"
#include "receivables/core/OFCKEntryPoints.h"

namespace {

using namespace ledger;

// The 0 has several senses: a choice was cancelled, a split was dropped, a read was ended by
// OFCK_BeendeHolen, or OFCK_ExistiertKonto found no such account.
constexpr int32_t kCancelled = 0;
constexpr int32_t kNone = -1;  // no clients, batches or accounts to choose from
// Answers a missing record, an unknown mode, a choice that could not be made, and any exception
// caught by Guarded.
constexpr int32_t kOther = -2;
constexpr int32_t kDatabase = -3;
constexpr int32_t kBadClient = -5;
constexpr int32_t kBadBatch = -6;
constexpr int32_t kBadKind = -7;
// Besides an empty account in a booking line this also answers a new personal account whose number
// is taken, and a request for open items of an unknown account.
constexpr int32_t kBadAccount = -10;
constexpr int32_t kBadDate = -11;
constexpr int32_t kBadAmount = -12;
constexpr int32_t kBadTax = -14;
constexpr int32_t kBadCounterAccount = -15;
constexpr int32_t kBadCostCentre = -23;
constexpr int32_t kBadLineCount = -25;
// A cost line came before the first booking line of the split, so there is nothing to attach it
// to.
constexpr int32_t kBadSplit = -26;
constexpr int32_t kBadBank = -16;
// An empty account number, a change of an account that does not exist, or a balance asked for an
// unknown account.
constexpr int32_t kNoAccount = -28;
constexpr int32_t kNoShortName = -29;
constexpr int32_t kNoName = -30;
// The regular end of a read and no failure: callers fetch records until this comes.
constexpr int32_t kNoRecord = -39;
constexpr int32_t kIniError = -36;
constexpr int32_t kNotPossible = -38;
// A delivery without a successful Init call before it, or a split step without an open split.
constexpr int32_t kNotStarted = -40;
constexpr int32_t kBadCostAmount = -47;

// A text field as the interface hands it: zero-terminated Latin-1 within its width.
QString In(const char* field, int width) {
  // The length stops at the first zero or at the width, so a field filled to its last character
  // needs no terminator. Surrounding blanks are dropped, and a null field reads as empty.
  return field ? QString::fromLatin1(field, qstrnlen(field, width)).trimmed() : QString();
}

// Clears the whole field, then copies at most width - 1 bytes, so a zero is always left at the
// end: a width of 9 holds 8 characters. Longer texts are cut, and characters outside Latin-1 are
// replaced. A null field is skipped, which lets callers leave out what they do not want.
void Out(char* field, int width, const QString& text) {
  if (!field) return;
  std::memset(field, 0, width);
  const QByteArray latin = text.toLatin1();
  std::memcpy(field, latin.constData(), std::min<qsizetype>(latin.size(), width - 1));
}

// Copied byte by byte because a position in a caller's record need not be aligned for an integer;
// the byte order is the machine's own.
int32_t Int32At(const char* record, int position) {
  int32_t value;
  std::memcpy(&value, record + position, sizeof value);
  return value;
}

void PutInt(char* record, int position, int32_t value) {
  std::memcpy(record + position, &value, sizeof value);
}

// "yyyy-mm-dd" as "dd.mm.yyyy"; empty stays empty.
QString ShownDate(const QString& iso) {
  // A text that is no valid ISO date comes out empty too, so the caller gets an empty field and
  // not a half-formed date.
  const QDate date = QDate::fromString(iso, Qt::ISODate);
  return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// A running read of personal accounts or open items: what is left to deliver.
template <typename T>
struct TRead {
  std::vector<T> records;
  size_t next = 0;
  // Set from outside while the read still exists; NextOf acts on it at the next delivery.
  bool ended = false;  // OFCK_BeendeHolen
};
// One read of each sort for the whole library. The Init calls replace it, the two delivery calls
// advance it, and the two sorts can run side by side.
std::optional<TRead<TPersonalAccount>> accountRead;
std::optional<TRead<TOpenItem>> itemRead;

// The next record of a read, or the result that answers instead of one.
template <typename T>
const T* NextOf(std::optional<TRead<T>>& read, int32_t* result) {
  // Hands out a pointer into the read's own records, valid until that read is reset or started
  // anew. An ended read is dropped here, so it answers 0 once and -40 after that. A read that has
  // merely run out stays in place and answers -39 on each further call.
  if (!read) {
    *result = kNotStarted;
    return nullptr;
  }
  if (read->ended) {
    read.reset();
    *result = kCancelled;
    return nullptr;
  }
  if (read->next >= read->records.size()) {
    *result = kNoRecord;
    return nullptr;
  }
  *result = 1;
  return &read->records[read->next++];
}

// An empty text passes, so optional fields such as the bank code need no check of their own. Only
// the plain digits 0 to 9 count, not those of other scripts.
bool Digits(const QString& text, int most) {
  if (text.size() > most) return false;
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// The personal-account record of OFCK_Peko: each text up to its first zero within the room up to
// the next field.
TPersonalAccount ReadPekoRecord(const char* r, int32_t kind) {
  TPersonalAccount p;
  p.account.kind = kind;
  // The two whole numbers used lie before the texts: the client at 0, which OFCK_Peko reads
  // itself, and the payment days at 16.
  p.paymentDays = Int32At(r, 16);
  // Each width is the distance to the next field: 60 + 8 = 68, 68 + 9 = 77, 77 + 57 = 134, and so
  // on to 1142 + 13 = 1155. The record must therefore have at least 1155 readable bytes.
  p.account.number = In(r + 60, 8);
  p.account.shortName = In(r + 68, 9);
  p.account.name = In(r + 77, 57);
  p.name2 = In(r + 134, 41);
  p.vatId = In(r + 175, 16);
  p.country = In(r + 191, 9);
  p.postcode = In(r + 200, 7);
  p.city = In(r + 207, 31);
  p.street = In(r + 238, 53);
  p.contact = In(r + 291, 114);
  p.phone = In(r + 405, 21);
  p.fax = In(r + 426, 21);
  p.email = In(r + 447, 645);
  p.bank = In(r + 1092, 41);
  p.bankCode = In(r + 1133, 9);
  p.bankAccount = In(r + 1142, 13);
  return p;
}

// The split booking between SplitStart and SplitEnde.
std::optional<TBooking> pendingSplit;

// The client is checked first, so an unknown client is reported as such and not as a missing
// batch.
int32_t CheckClientAndBatch(int32_t client, int32_t batch) {
  if (!ClientName(client)) return kBadClient;
  if (!HasBatch(client, batch)) return kBadBatch;
  return 1;
}

// Fills line from the texts of a booking line; 1 or the code of the first field that is wrong.
int32_t ReadLine(const char* account, int32_t kind, const char* counter, int32_t counterKind,
                 const char* amount, const char* tax, const char* text, TBookingLine& line) {
  // The texts are taken over before any check, so on an error the line is partly filled; both
  // callers pass a local line and drop it.
  line.account = In(account, 8);
  line.accountKind = kind;
  line.counterAccount = In(counter, 8);
  line.counterKind = counterKind;
  line.text = In(text, 36);
  if (!ValidKind(kind) || !ValidKind(counterKind)) return kBadKind;
  if (line.account.isEmpty()) return kBadAccount;
  if (line.counterAccount.isEmpty()) return kBadCounterAccount;
  const std::optional<int64_t> value = ParseAmount(In(amount, 13));
  if (!value) return kBadAmount;
  line.amount = *value;
  const QString taxText = In(tax, 13);
  // The tax is optional: an empty field leaves the amount the new line started with, but a text
  // that is no amount is an error.
  if (!taxText.isEmpty()) {
    const std::optional<int64_t> taxValue = ParseAmount(taxText);
    if (!taxValue) return kBadTax;
    line.taxAmount = *taxValue;
  }
  return 1;
}

// The head of a booking; 1 or the code of the first field that is wrong.
int32_t ReadHead(int32_t client, int32_t batch, const char* date, const char* number,
                 const char* secondDate, const char* currency, bool split, TBooking& booking) {
  const int32_t checked = CheckClientAndBatch(client, batch);
  if (checked != 1) return checked;
  // Starts from an empty booking, so no value from earlier use of the object remains.
  booking = TBooking();
  booking.client = client;
  booking.batch = batch;
  booking.split = split;
  // IsoDate signals an unreadable date by an empty result, which is why emptiness is the test here
  // and for the second date.
  booking.documentDate = IsoDate(In(date, 7));
  if (booking.documentDate.isEmpty()) return kBadDate;
  const QString second = In(secondDate, 7);
  // The second date may be missing, but if one is given it must be valid; both dates share one
  // error code.
  if (!second.isEmpty()) {
    booking.secondDate = IsoDate(second);
    if (booking.secondDate.isEmpty()) return kBadDate;
  }
  booking.documentNumber = In(number, 17);
  booking.currency = In(currency, 4);
  if (booking.currency.isEmpty()) booking.currency = QStringLiteral("EUR");
  return 1;
}

int32_t Stored(const TBooking& booking) {
  const std::optional<int64_t> id = Store(booking);
  if (!id) return kDatabase;
  return static_cast<int32_t>(*id);
}

// The number of a choice among numbered entries; 0 when none was chosen.
int32_t ChooseNumber(void* window, const QString& caption, const TNamedNumbers& entries,
                     char* name41) {
  // Tells an empty list apart from a cancelled choice, and no window is opened for it.
  if (entries.empty()) return kNone;
  QStringList lines;
  for (const auto& [number, name] : entries)
    lines << QStringLiteral("%1  %2").arg(number).arg(name);
  // The chosen index is used directly on the entries, so the lines must keep their order and
  // number. No result means the choice could not be made, a negative index that the user
  // cancelled.
  const std::optional<int> index = Choose(window, caption, lines);
  if (!index) return kOther;
  if (*index < 0) return kCancelled;
  Out(name41, 41, entries[*index].second);
  // The entry's own number is the answer, not its place in the list: picking the second of clients
  // 3 and 12 returns 12.
  return entries[*index].first;
}

std::optional<TAccount> FindAccount(int32_t client, int32_t kind, const QString& number,
                                    int32_t* error) {
  // Loads all accounts of the kind and compares the numbers as text. The error tells a failed
  // read, -3, from an account that does not exist, 0; it is left untouched when the account is
  // found.
  const std::optional<std::vector<TAccount>> accounts = Accounts(client, kind);
  if (!accounts) {
    *error = kDatabase;
    return std::nullopt;
  }
  for (const TAccount& account : *accounts)
    if (account.number == number) return account;
  *error = kCancelled;
  return std::nullopt;
}

// Every entry point runs inside this guard: nothing may unwind into the caller.
template <typename F>
int32_t Guarded(F&& body) {
  // The callers come in through a C interface, which has no way to receive a C++ exception;
  // whatever is thrown becomes -2.
  try {
    return body();
  } catch (...) {
    return kOther;
  }
}

}  // namespace

extern "C" {

int32_t OFCK_Status(void) {
  return Guarded([] { return SettingsReadable() ? 1 : kIniError; });
}

int32_t OFCK_HoleMandantenNr(void* window, char* name41) {
  return Guarded([&] {
    // Checked before the list is loaded, so unreadable settings are reported as -36 and not as a
    // lack of clients.
    if (!SettingsReadable()) return kIniError;
    return ChooseNumber(window, QStringLiteral("Mandant wählen"), Clients(), name41);
  });
}

int32_t OFCK_HoleStapelNr(void* window, int32_t client, char* name41) {
  return Guarded([&] {
    if (!ClientName(client)) return kBadClient;
    return ChooseNumber(window, QStringLiteral("Stapel wählen"), Batches(client), name41);
  });
}

int32_t OFCK_HoleMandantenInfo(int32_t client, char* info170, int32_t) {
  return Guarded([&] {
    const std::optional<QString> name = ClientName(client);
    if (!name) return kBadClient;
    // Without a buffer the call merely tests whether the client exists. With one, all 170 bytes
    // are cleared and the name goes to position 88, where 170 - 88 = 82 bytes leave room for 81
    // characters.
    if (info170) {
      std::memset(info170, 0, 170);
      Out(info170 + 88, 170 - 88, *name);
    }
    return 1;
  });
}

int32_t OFCK_BeendeHolen(void) {
  // Only marks the reads; each is dropped by its own next delivery. With no read running there is
  // nothing to mark and the answer is still 1.
  if (accountRead) accountRead->ended = true;
  if (itemRead) itemRead->ended = true;
  return 1;
}

// mode 1 a new account, 2 a change of an existing one; the record as ReadPekoRecord reads it.
int32_t OFCK_Peko(int32_t mode, int32_t kind, char*, void* record, int32_t) {
  return Guarded([&] {
    if (!record) return kOther;
    const char* r = static_cast<const char*>(record);
    const int32_t client = Int32At(r, 0);
    if (!ClientName(client)) return kBadClient;
    // Only these two kinds are personal accounts; the other calls accept whatever ValidKind
    // allows.
    if (kind != 2 && kind != 4) return kBadKind;
    if (mode != 1 && mode != 2) return kOther;
    TPersonalAccount p = ReadPekoRecord(r, kind);
    if (p.account.number.isEmpty()) return kNoAccount;
    if (p.account.shortName.isEmpty()) return kNoShortName;
    if (p.account.name.isEmpty()) return kNoName;
    if (!Digits(p.bankCode, 8) || !Digits(p.bankAccount, 12)) return kBadBank;
    // The existing accounts are needed for two things: to check the mode against what is there,
    // and to supply the values the record lacks.
    const std::optional<std::vector<TPersonalAccount>> known = PersonalAccounts(client, kind);
    if (!known) return kDatabase;
    const auto old = std::find_if(known->begin(), known->end(), [&](const TPersonalAccount& k) {
      return k.account.number == p.account.number;
    });
    // A new account must not exist yet and a change needs one that does, so neither mode silently
    // turns into the other.
    if (mode == 1 && old != known->end()) return kBadAccount;
    if (mode == 2 && old == known->end()) return kNoAccount;
    if (old != known->end()) {
      // What the record does not carry stays as it was.
      p.discountDays = old->discountDays;
      p.discountPercent = old->discountPercent;
      p.remark = old->remark;
      p.salutation = old->salutation;
      p.contactSalutation = old->contactSalutation;
    }
    return StorePersonalAccount(client, p);
  });
}

int32_t OFCK_HolePeko(OFCK_HOLEPEKO_PARAMETERS) {
  return Guarded([&] {
    int32_t result = 0;
    const TPersonalAccount* p = NextOf(accountRead, &result);
    if (!p) return result;
    if (!record) return kOther;
    // The account fills its 8 characters: the short name follows without a zero between.
    Out(record, 9, p->account.number);
    // Has to follow the account number: that write covers 9 bytes and its closing zero falls on
    // the first character of the short name. In the other order the short name would lose that
    // character.
    Out(t8, 9, p->account.shortName);
    Out(t17, 41, p->account.name);
    Out(t58, 41, p->name2);
    Out(t99, 16, p->vatId);
    Out(t115, 4, p->country);
    Out(t124, 7, p->postcode);
    Out(t131, 31, p->city);
    Out(t162, 31, p->street);
    Out(t193, 9, p->bankCode);
    Out(t202, 17, p->bankAccount);
    Out(t219, 41, p->bank);
    // The caller hands these two by value: the record itself is the only way back.
    PutInt(record, 268, p->discountDays);
    PutInt(record, 272, p->paymentDays);
    Out(t280, 6, p->discountPercent);
    Out(t302, 41, p->contact);
    Out(t384, 21, p->phone);
    Out(t405, 21, p->fax);
    Out(t426, 41, p->email);
    Out(t467, 41, p->remark);
    Out(t568, 16, p->salutation);
    Out(t584, 16, p->contactSalutation);
    return 1;
  });
}

int32_t OFCK_InitHoleOP(int32_t client, char* account9, int32_t kind, int32_t) {
  return Guarded([&] {
    // Dropped before the checks, so after a failed start the next delivery answers -40 and does
    // not go on with the records of an earlier read.
    itemRead.reset();
    if (!ClientName(client)) return kBadClient;
    if (!ValidKind(kind)) return kBadKind;
    const QString number = In(account9, 9);
    int32_t error = 0;
    // A failed database read keeps its own code; an account that is not there becomes -10.
    if (!FindAccount(client, kind, number, &error)) return error == kDatabase ? error : kBadAccount;
    std::optional<std::vector<TOpenItem>> items = OpenItems(client, number, kind);
    if (!items) return kDatabase;
    // A new read starts at the first record with the end mark cleared. An account without open
    // items still answers 1 here, and the first delivery then gives -39.
    itemRead.emplace();
    itemRead->records = std::move(*items);
    return 1;
  });
}

int32_t OFCK_HoleOP(OFCK_HOLEOP_PARAMETERS) {
  return Guarded([&] {
    int32_t result = 0;
    const TOpenItem* item = NextOf(itemRead, &result);
    if (!item) return result;
    Out(t59, 10, item->documentNumber);
    Out(t86, 11, ShownDate(item->documentDate));
    Out(t142, 11, ShownDate(item->dueDate));
    Out(t153, 36, item->text);
    // The gross amount may be absent and then leaves the field empty, which differs from a written
    // zero.
    Out(t193, 16, item->gross ? AmountText(*item->gross) : QString());
    Out(t209, 16, AmountText(item->outstanding));
    Out(t225, 4, item->currency);
    Out(t233, 11, ShownDate(item->dunningDate));
    return 1;
  });
}

int32_t OFCK_HoleSaldo(int32_t client, char* account9, int32_t kind, int32_t, int32_t,
                       char* text16a, char* text16b, char*, int32_t, char*) {
  return Guarded([&] {
    if (!ClientName(client)) return kBadClient;
    if (!ValidKind(kind)) return kBadKind;
    const QString number = In(account9, 9);
    int32_t error = 0;
    // The same lookup as for open items, but an unknown account is reported as -28 here.
    if (!FindAccount(client, kind, number, &error)) return error == kDatabase ? error : kNoAccount;
    const std::optional<int64_t> balance = Balance(client, number, kind);
    if (!balance) return kDatabase;
    // Both fields receive the same balance; either may be null.
    Out(text16a, 16, AmountText(*balance));
    Out(text16b, 16, AmountText(*balance));
    return 1;
  });
}

int32_t OFCK_InitHoleKonto(int32_t client, int32_t kind, int32_t, char*, int32_t) {
  return Guarded([&] {
    // As with the open items, a failed start must not leave an older read behind.
    accountRead.reset();
    if (!ClientName(client)) return kBadClient;
    if (kind != 2 && kind != 4) return kBadKind;
    std::optional<std::vector<TPersonalAccount>> accounts = PersonalAccounts(client, kind);
    if (!accounts) return kDatabase;
    // Unlike the open items, an empty list is reported at once as -1 and no read is started.
    if (accounts->empty()) return kNone;
    accountRead.emplace();
    accountRead->records = std::move(*accounts);
    return 1;
  });
}

int32_t OFCK_ExistiertKonto(int32_t client, char* account9, int32_t kind, int32_t, char*) {
  return Guarded([&] {
    if (!ClientName(client)) return kBadClient;
    if (!ValidKind(kind)) return kBadKind;
    int32_t error = 0;
    if (FindAccount(client, kind, In(account9, 9), &error)) return 1;
    // Passes the lookup's error on unchanged: 0 for an account that does not exist, -3 for a
    // failed database read.
    return error;
  });
}

int32_t OFCK_HoleKonto(void* window, int32_t client, int32_t kind, char* first8, char* last8,
                       char* account8, char* name41, char* shortName9, int32_t, char*) {
  return Guarded([&] {
    if (!ClientName(client)) return kBadClient;
    if (!ValidKind(kind)) return kBadKind;
    const std::optional<std::vector<TAccount>> accounts = Accounts(client, kind);
    if (!accounts) return kDatabase;
    // Both limits belong to the range, and an empty one leaves that side open; with both empty
    // every account of the kind is offered.
    const QString first = In(first8, 8), last = In(last8, 8);
    std::vector<TAccount> inRange;
    for (const TAccount& account : *accounts) {
      // Compared by CompareAccounts and not as plain text, so the range follows that function's
      // order of account numbers.
      if (!first.isEmpty() && CompareAccounts(account.number, first) < 0) continue;
      if (!last.isEmpty() && CompareAccounts(account.number, last) > 0) continue;
      inRange.push_back(account);
    }
    if (inRange.empty()) return kNone;
    QStringList lines;
    for (const TAccount& account : inRange)
      lines << QStringLiteral("%1  %2").arg(account.number, account.name);
    const std::optional<int> index = Choose(window, QStringLiteral("Konto wählen"), lines);
    if (!index) return kOther;
    if (*index < 0) return kCancelled;
    // The index counts the filtered accounts, the ones shown, and not the full list.
    const TAccount& chosen = inRange[*index];
    Out(account8, 8, chosen.number);
    Out(name41, 41, chosen.name);
    Out(shortName9, 9, chosen.shortName);
    return 1;
  });
}

int32_t OFCK_SplitStart(int32_t client, int32_t batch, char* date7, char* documentNumber17, int32_t,
                        int32_t, char*, char* secondDate7, char* currency4, int32_t, char*, char*) {
  return Guarded([&] {
    // A split left open by an earlier run is dropped: only SplitEnde stores.
    pendingSplit.reset();
    // The head is built in a local booking and becomes the pending split only when it is complete;
    // after an error no split is open.
    TBooking booking;
    const int32_t result =
        ReadHead(client, batch, date7, documentNumber17, secondDate7, currency4, true, booking);
    if (result != 1) return result;
    pendingSplit = std::move(booking);
    return 1;
  });
}

int32_t OFCK_SplitEinfuegen(char* account8, int32_t kind, char* counterAccount8,
                            int32_t counterKind, char* amount13, char*, char* tax13,
                            char* bookingText36, int32_t, char*) {
  return Guarded([&] {
    if (!pendingSplit) return kNotStarted;
    TBookingLine line;
    // The line is read into a local object first, so a wrong line leaves the split as it was and
    // the caller can send a corrected one.
    const int32_t result = ReadLine(account8, kind, counterAccount8, counterKind, amount13, tax13,
                                    bookingText36, line);
    if (result != 1) return result;
    pendingSplit->lines.push_back(std::move(line));
    return 1;
  });
}

int32_t OFCK_SplitKobuEinfuegen(char* costCentre13, char*, int32_t, char* costAmount13,
                                char* bookingText36, char*, char*, char*, char*, int32_t* mark) {
  return Guarded([&] {
    if (!pendingSplit) return kNotStarted;
    // Cost lines belong to the booking line added last, so at least one must exist.
    if (pendingSplit->lines.empty()) return kBadSplit;
    TCostLine cost;
    cost.costCentre = In(costCentre13, 13);
    if (cost.costCentre.isEmpty()) return kBadCostCentre;
    const std::optional<int64_t> amount = ParseAmount(In(costAmount13, 13));
    if (!amount) return kBadCostAmount;
    cost.amount = *amount;
    cost.text = In(bookingText36, 36);
    // The mark is an optional pointer; null counts as 0.
    cost.mark = mark ? *mark : 0;
    pendingSplit->lines.back().costs.push_back(std::move(cost));
    return 1;
  });
}

// first 1 stores the split booking, any other value drops it (0: cancelled).
int32_t OFCK_SplitEnde(int32_t first, int32_t) {
  return Guarded([&] {
    if (!pendingSplit) return kNotStarted;
    // Taken out before anything is checked, so the split is closed whatever the answer. After an
    // error or a cancellation the caller has to begin again with OFCK_SplitStart, and a second
    // call here gives -40.
    TBooking booking = std::move(*pendingSplit);
    pendingSplit.reset();
    if (first != 1) return kCancelled;
    // A head without lines is not stored.
    if (booking.lines.empty()) return kBadLineCount;
    return Stored(booking);
  });
}

// Books a single line in one call and neither uses nor disturbs an open split.
int32_t OFCK_BuchungEinfuegen(char* record313, int32_t) {
  return Guarded([&] {
    if (!record313) return kOther;
    const char* r = record313;
    TBooking booking;
    int32_t result =
        ReadHead(Int32At(r, 0), Int32At(r, 4), r + 40, r + 47, r + 165, r + 172, false, booking);
    if (result != 1) return result;
    TBookingLine line;
    result =
        ReadLine(r + 100, Int32At(r, 24), r + 108, Int32At(r, 28), r + 116, r + 135, r + 64, line);
    if (result != 1) return result;
    booking.lines.push_back(std::move(line));
    return Stored(booking);
  });
}

}  // extern "C"
