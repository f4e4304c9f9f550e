// The entry points of the accounting library. Results: 1 ready or success (a booking answers its
// number), 0 nothing chosen, below 0 the codes of the interface's status table. Personal accounts
// and open items are not kept yet: their calls answer -38. No exception leaves an entry point.
#include <QStringList>
#include <cstring>
#include <optional>

#include "LedgerChoice.h"
#include "LedgerStore.h"
#include "receivables/core/OFCKEntryPoints.h"

namespace {

using namespace ledger;

constexpr int32_t kCancelled = 0;
constexpr int32_t kNone = -1;  // no clients, batches or accounts to choose from
constexpr int32_t kOther = -2;
constexpr int32_t kDatabase = -3;
constexpr int32_t kBadClient = -5;
constexpr int32_t kBadBatch = -6;
constexpr int32_t kBadKind = -7;
constexpr int32_t kBadAccount = -10;
constexpr int32_t kBadDate = -11;
constexpr int32_t kBadAmount = -12;
constexpr int32_t kBadTax = -14;
constexpr int32_t kBadCounterAccount = -15;
constexpr int32_t kBadCostCentre = -23;
constexpr int32_t kBadLineCount = -25;
constexpr int32_t kBadSplit = -26;
constexpr int32_t kNoAccount = -28;
constexpr int32_t kIniError = -36;
constexpr int32_t kNotPossible = -38;
constexpr int32_t kNotStarted = -40;
constexpr int32_t kBadCostAmount = -47;

// A text field as the interface hands it: zero-terminated Latin-1 within its width.
QString In(const char* field, int width) {
  return field ? QString::fromLatin1(field, qstrnlen(field, width)).trimmed() : QString();
}

void Out(char* field, int width, const QString& text) {
  if (!field) return;
  std::memset(field, 0, width);
  const QByteArray latin = text.toLatin1();
  std::memcpy(field, latin.constData(), std::min<qsizetype>(latin.size(), width - 1));
}

int32_t Int32At(const char* record, int position) {
  int32_t value;
  std::memcpy(&value, record + position, sizeof value);
  return value;
}

// The split booking between SplitStart and SplitEnde.
std::optional<TBooking> pendingSplit;

int32_t CheckClientAndBatch(int32_t client, int32_t batch) {
  if (!ClientName(client)) return kBadClient;
  if (!HasBatch(client, batch)) return kBadBatch;
  return 1;
}

// Fills line from the texts of a booking line; 1 or the code of the first field that is wrong.
int32_t ReadLine(const char* account, int32_t kind, const char* counter, int32_t counterKind,
                 const char* amount, const char* tax, const char* text, TBookingLine& line) {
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
  booking = TBooking();
  booking.client = client;
  booking.batch = batch;
  booking.split = split;
  booking.documentDate = IsoDate(In(date, 7));
  if (booking.documentDate.isEmpty()) return kBadDate;
  const QString second = In(secondDate, 7);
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
  if (entries.empty()) return kNone;
  QStringList lines;
  for (const auto& [number, name] : entries)
    lines << QStringLiteral("%1  %2").arg(number).arg(name);
  const std::optional<int> index = Choose(window, caption, lines);
  if (!index) return kOther;
  if (*index < 0) return kCancelled;
  Out(name41, 41, entries[*index].second);
  return entries[*index].first;
}

std::optional<TAccount> FindAccount(int32_t client, int32_t kind, const QString& number,
                                    int32_t* error) {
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
    if (info170) {
      std::memset(info170, 0, 170);
      Out(info170 + 88, 170 - 88, *name);
    }
    return 1;
  });
}

int32_t OFCK_BeendeHolen(void) {
  return 1;
}

int32_t OFCK_Peko(int32_t, int32_t, char*, void*, int32_t) {
  return kNotPossible;
}
int32_t OFCK_HolePeko(OFCK_HOLEPEKO_PARAMETERS) {
  return kNotPossible;
}
int32_t OFCK_InitHoleOP(int32_t, char*, int32_t, int32_t) {
  return kNotPossible;
}
int32_t OFCK_HoleOP(OFCK_HOLEOP_PARAMETERS) {
  return kNotPossible;
}

int32_t OFCK_HoleSaldo(int32_t client, char* account9, int32_t kind, int32_t, int32_t,
                       char* text16a, char* text16b, char*, int32_t, char*) {
  return Guarded([&] {
    if (!ClientName(client)) return kBadClient;
    if (!ValidKind(kind)) return kBadKind;
    const QString number = In(account9, 9);
    int32_t error = 0;
    if (!FindAccount(client, kind, number, &error)) return error == kDatabase ? error : kNoAccount;
    const std::optional<int64_t> balance = Balance(client, number, kind);
    if (!balance) return kDatabase;
    Out(text16a, 16, AmountText(*balance));
    Out(text16b, 16, AmountText(*balance));
    return 1;
  });
}

int32_t OFCK_InitHoleKonto(int32_t client, int32_t kind, int32_t, char*, int32_t) {
  return Guarded([&] {
    if (!ClientName(client)) return kBadClient;
    if (!ValidKind(kind)) return kBadKind;
    const std::optional<std::vector<TAccount>> accounts = Accounts(client, kind);
    if (!accounts) return kDatabase;
    return accounts->empty() ? kNone : 1;
  });
}

int32_t OFCK_ExistiertKonto(int32_t client, char* account9, int32_t kind, int32_t, char*) {
  return Guarded([&] {
    if (!ClientName(client)) return kBadClient;
    if (!ValidKind(kind)) return kBadKind;
    int32_t error = 0;
    if (FindAccount(client, kind, In(account9, 9), &error)) return 1;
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
    const QString first = In(first8, 8), last = In(last8, 8);
    std::vector<TAccount> inRange;
    for (const TAccount& account : *accounts) {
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
    if (pendingSplit->lines.empty()) return kBadSplit;
    TCostLine cost;
    cost.costCentre = In(costCentre13, 13);
    if (cost.costCentre.isEmpty()) return kBadCostCentre;
    const std::optional<int64_t> amount = ParseAmount(In(costAmount13, 13));
    if (!amount) return kBadCostAmount;
    cost.amount = *amount;
    cost.text = In(bookingText36, 36);
    cost.mark = mark ? *mark : 0;
    pendingSplit->lines.back().costs.push_back(std::move(cost));
    return 1;
  });
}

// first 1 stores the split booking, any other value drops it (0: cancelled).
int32_t OFCK_SplitEnde(int32_t first, int32_t) {
  return Guarded([&] {
    if (!pendingSplit) return kNotStarted;
    TBooking booking = std::move(*pendingSplit);
    pendingSplit.reset();
    if (first != 1) return kCancelled;
    if (booking.lines.empty()) return kBadLineCount;
    return Stored(booking);
  });
}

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
