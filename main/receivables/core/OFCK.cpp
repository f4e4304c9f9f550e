/*
 * Wraps the accounting program's library, which is loaded at run time and shared by the TWK_OFCK
 * objects of the process through one counted load. A call first fetches its entry point and
 * answers kOFCKNotPossible without one; otherwise it copies its texts into zero-filled Latin-1
 * buffers, calls, and hands back the library's own status number. Bookings and accounts travel as
 * raw byte records with fixed positions. A booking value that would not fit is remembered as a
 * refusal while the record is being filled, and is returned later in place of the call. StatusText
 * turns the numbers of both origins into messages.
 */
#include "receivables/core/OFCK.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "SharedLibrary.h"
#include "receivables/core/OFCKEntryPoints.h"

namespace receivables {

namespace {

const QString kCaption = QStringLiteral("Werkora");
constexpr int32_t kVersion = 98;

// The process's one load of the library and the entry points resolved from it.
struct TEntries {
  // decltype only takes the function's type from its declaration; the function itself is not
  // referenced, so the program links and starts without the library present.
  decltype(&OFCK_Status) status = nullptr;
  decltype(&OFCK_HoleMandantenNr) holeMandantenNr = nullptr;
  decltype(&OFCK_HoleStapelNr) holeStapelNr = nullptr;
  decltype(&OFCK_HoleMandantenInfo) holeMandantenInfo = nullptr;
  decltype(&OFCK_BeendeHolen) beendeHolen = nullptr;
  decltype(&OFCK_Peko) peko = nullptr;
  decltype(&OFCK_HolePeko) holePeko = nullptr;
  decltype(&OFCK_HoleSaldo) holeSaldo = nullptr;
  decltype(&OFCK_InitHoleOP) initHoleOP = nullptr;
  decltype(&OFCK_HoleOP) holeOP = nullptr;
  decltype(&OFCK_InitHoleKonto) initHoleKonto = nullptr;
  decltype(&OFCK_ExistiertKonto) existiertKonto = nullptr;
  decltype(&OFCK_HoleKonto) holeKonto = nullptr;
  decltype(&OFCK_SplitStart) splitStart = nullptr;
  decltype(&OFCK_SplitEinfuegen) splitEinfuegen = nullptr;
  decltype(&OFCK_SplitKobuEinfuegen) splitKobuEinfuegen = nullptr;
  decltype(&OFCK_SplitEnde) splitEnde = nullptr;
  decltype(&OFCK_BuchungEinfuegen) buchungEinfuegen = nullptr;
};

// holders counts the components that use the load. The first successful constructor opens the
// library and the last destructor closes it, so entries must be taken from here for each call and
// not kept beyond it.
struct TShared {
  TSharedLibrary library;
  TEntries entries;
  int holders = 0;
};

// A function-local static is built at first use, so the load state exists even when a component is
// created during static initialisation.
TShared& Shared() {
  static TShared shared;
  return shared;
}

void Resolve(const TSharedLibrary& library, TEntries& e) {
// One macro argument names the field and the other the exported symbol. The pointer type comes
// from the field, so a new entry needs a field in TEntries and a line here.
#define OFCK_RESOLVE(field, name) e.field = library.EntryPoint<decltype(e.field)>(#name)
  OFCK_RESOLVE(status, OFCK_Status);
  OFCK_RESOLVE(holeMandantenNr, OFCK_HoleMandantenNr);
  OFCK_RESOLVE(holeStapelNr, OFCK_HoleStapelNr);
  OFCK_RESOLVE(holeMandantenInfo, OFCK_HoleMandantenInfo);
  OFCK_RESOLVE(beendeHolen, OFCK_BeendeHolen);
  OFCK_RESOLVE(peko, OFCK_Peko);
  OFCK_RESOLVE(holePeko, OFCK_HolePeko);
  OFCK_RESOLVE(holeSaldo, OFCK_HoleSaldo);
  OFCK_RESOLVE(initHoleOP, OFCK_InitHoleOP);
  OFCK_RESOLVE(holeOP, OFCK_HoleOP);
  OFCK_RESOLVE(initHoleKonto, OFCK_InitHoleKonto);
  OFCK_RESOLVE(existiertKonto, OFCK_ExistiertKonto);
  OFCK_RESOLVE(holeKonto, OFCK_HoleKonto);
  OFCK_RESOLVE(splitStart, OFCK_SplitStart);
  OFCK_RESOLVE(splitEinfuegen, OFCK_SplitEinfuegen);
  OFCK_RESOLVE(splitKobuEinfuegen, OFCK_SplitKobuEinfuegen);
  OFCK_RESOLVE(splitEnde, OFCK_SplitEnde);
  OFCK_RESOLVE(buchungEinfuegen, OFCK_BuchungEinfuegen);
#undef OFCK_RESOLVE
}

// Copies text into the zero-filled field only when it is not empty, cut to the width minus one
// (the terminating zero).
void PutText(char* target, int width, const QString& text) {
  // An empty text leaves the target as it is. Whoever reuses a field must zero it first, as
  // SetText and PutChecked do.
  if (text.isEmpty()) return;
  const QByteArray latin = text.toLatin1();
  // No terminating zero is written; the zero fill of the target supplies it. A width of 9
  // therefore takes at most 8 bytes of text.
  std::memcpy(target, latin.constData(), std::min<qsizetype>(latin.size(), width - 1));
}

// Whether text fits whole into a field of width, a zero still behind it.
bool FitsIn(const QString& text, int width) {
  // Measured after the conversion to Latin-1, because the field holds bytes and PutText cuts the
  // converted text.
  return text.toLatin1().size() <= width - 1;
}

// The text of a field up to its first zero: trailing zeros are no part of it.
QString TextOf(const char* field, int width) {
  // The search for the zero is bounded by the width, so a field filled to its last byte does not
  // run on into its neighbour.
  return QString::fromLatin1(field, qstrnlen(field, width));
}

// A zero-filled buffer of a call.
template <int N>
struct TBuffer {
  char bytes[N] = {};
  TBuffer() = default;
  explicit TBuffer(const QString& text) { PutText(bytes, N, text); }
  QString Text() const { return TextOf(bytes, N); }
};

// The records are packed: positions such as 189 or 497 are not multiples of four. memcpy reads
// them without needing an aligned address.
int32_t Int32At(const char* record, int position) {
  int32_t value;
  std::memcpy(&value, record + position, sizeof value);
  return value;
}

int32_t chosenClient = 0;  // 0: none chosen

}  // namespace

// A client chosen through SetLedgerClient wins over the setting, and 1 is the last resort. With 5
// chosen and a setting of 3 the result is 5; with nothing chosen and a setting of 0 it is 1.
int32_t LedgerClient(int32_t fibuMandant) {
  if (chosenClient > 0) return chosenClient;
  return fibuMandant > 0 ? fibuMandant : 1;
}

void SetLedgerClient(int32_t client) {
  // Zero or a negative number withdraws the choice, so LedgerClient falls back to its argument
  // again.
  chosenClient = std::max(client, 0);
}

// --- records ---------------------------------------------------------------------------------

template <int N>
int32_t TOFCKRecord<N>::Int(int position) const {
  return Int32At(bytes_.data(), position);
}

template <int N>
void TOFCKRecord<N>::SetInt(int position, int32_t value) {
  std::memcpy(bytes_.data() + position, &value, sizeof value);
}

template <int N>
QString TOFCKRecord<N>::Text(int position, int width) const {
  return TextOf(bytes_.data() + position, width);
}

template <int N>
void TOFCKRecord<N>::SetText(int position, int width, const QString& text, bool terminated) {
  // The whole field is zeroed first, so a shorter text leaves no rest of a longer one behind it
  // and an empty text clears the field.
  std::memset(bytes_.data() + position, 0, width);
  // Without a terminator the width is passed one larger, which lets PutText fill the last byte
  // too. Text still reads such a field correctly, since it stops at the width.
  PutText(bytes_.data() + position, terminated ? width : width + 1, text);
}

// The member templates are defined in this source file, so the record sizes used elsewhere have to
// be instantiated here. A new record size needs its own line, or its users fail to link.
template class TOFCKRecord<313>;
template class TOFCKRecord<1870>;
template class TOFCKRecord<527>;
template class TOFCKRecord<1881>;

TOFCKBooking::TOFCKBooking() {
  SetCurrency(QStringLiteral("EUR"));
}

// For values where a cut would change the meaning. A text that is too long leaves the field empty
// and notes the code; only the first code is kept, and a later fitting value does not remove it.
// In a field of width 8, seven bytes fit and eight are refused.
void TOFCKBooking::PutChecked(int position, int width, const QString& text, int32_t code) {
  std::memset(bytes_.data() + position, 0, width);
  if (text.toLatin1().size() > width - 1) {
    if (refusal_ == 0) refusal_ = code;
    return;  // nothing of it, rather than a different value
  }
  PutText(bytes_.data() + position, width, text);
}

// The code tells the two sides apart: -10 stands for this account, -15 for the counter account.
// The kind is stored even when the number is refused.
void TOFCKBooking::SetAccount(const QString& account, int32_t kind) {
  PutChecked(kAccount, kAccountWidth, account, -10);
  SetInt(kAccountKind, kind);
}

void TOFCKBooking::SetCounterAccount(const QString& account, int32_t kind) {
  PutChecked(kCounterAccount, kAccountWidth, account, -15);
  SetInt(kCounterKind, kind);
}

void TOFCKBooking::SetDocumentDate(const QString& date) {
  SetText(kDocumentDate, kDateWidth, DateText(date));
}

void TOFCKBooking::SetSecondDate(const QString& date) {
  SetText(kSecondDate, kDateWidth, DateText(date));
}

// Unlike accounts and amounts, the document number is cut to its field without a refusal.
void TOFCKBooking::SetDocumentNumber(const QString& number) {
  SetText(kDocumentNumber, kDocumentNumberWidth, number);
}

void TOFCKBooking::SetBookingText(const QString& text) {
  SetText(kBookingText, kBookingTextWidth, text);
}

void TOFCKBooking::SetAmount(double amount) {
  // The check applies to the finished text, so the sign, the comma and both decimals count towards
  // the width.
  PutChecked(kAmount, kAmountWidth, AmountText(amount), -12);
}

void TOFCKBooking::SetTaxAmount(double amount) {
  PutChecked(kTaxAmount, kAmountWidth, AmountText(amount), -14);
}

void TOFCKBooking::SetCurrency(const QString& currency) {
  SetText(kCurrency, 4, currency);
}

// Turns a date into the six-digit form by dropping the dots and then the century: "31.12.2024"
// becomes "31122024" and then "311224". "31.12.24" has six digits once the dots are gone and stays
// whole; an empty date stays empty.
QString TOFCKBooking::DateText(const QString& date) {
  QString text = date;
  text.remove(u'.');
  if (text.size() >= 7) text.remove(4, 2);
  return text;
}

// Always two decimals with a comma and no thousands separator: 1234.5 gives "1234,50". A tiny
// negative such as -0.001 would print as "-0.00", so its sign is removed before the comma is set.
QString TOFCKBooking::AmountText(double amount) {
  QString text = QString::number(amount, 'f', 2);
  if (text == QLatin1String("-0.00")) text = QStringLiteral("0.00");
  text.replace(u'.', u',');
  return text;
}

// --- loading ---------------------------------------------------------------------------------

TWK_OFCK::TWK_OFCK(const QString& rootDir, MessageService& messages)
    : messages_(messages), rootDir_(rootDir) {
  TShared& shared = Shared();
  // Only the first component searches and loads. While the library is open, a later one shares it
  // whatever root folder it was given. Both failure paths return before the holder is counted, so
  // the destructor then leaves the shared load alone.
  if (!shared.library.IsOpen()) {
    // The root folder only: nothing along the system's search order stands in for it.
    const QString path = FindLibraryFile(rootDir, QStringLiteral("OFCK98.DLL"));
    if (path.isEmpty()) {
      messages_.Show(MessageKind::Error, kCaption,
                     QStringLiteral("Die Kommunikation mit der Ledgra ist nicht möglich."));
      return;
    }
    if (!shared.library.Open(path)) {
      messages_.Show(MessageKind::Error, kCaption,
                     QStringLiteral("Die Kommunikation mit der Ledgra ist fehlgeschlagen."));
      return;
    }
    // A name the library lacks leaves its entry empty: its calls answer -38.
    Resolve(shared.library, shared.entries);
  }
  ++shared.holders;
  holds_ = true;
  InterfaceVersion = kVersion;
}

TWK_OFCK::~TWK_OFCK() {
  if (!holds_) return;
  InterfaceVersion = 0;
  holds_ = false;
  TShared& shared = Shared();
  // With two components the first destruction lowers the count to 1 and keeps the library; the
  // second reaches 0 and goes on to close it.
  if (--shared.holders > 0) return;
  // The entries are emptied before the library is closed, so no pointer into the unloaded code
  // remains.
  shared.entries = TEntries();
  shared.library.Close();
}

bool TWK_OFCK::LibraryLoaded() {
  return Shared().library.IsOpen();
}

// Only status 1 means ready. Without a result nothing is shown here, because GuardedStatus has
// already reported a failed call and the constructor a failed load. The caller chooses how severe
// the message for any other status is.
bool TWK_OFCK::Ready(MessageKind kind) {
  const std::optional<int32_t> result = GuardedStatus();
  if (!result) return false;
  if (*result != 1) {
    messages_.Show(kind, kCaption, StatusText(*result));
    return false;
  }
  return true;
}

// None has two causes: the component is not available, which stays silent, or the status entry is
// missing or throws, which marks the component as broken and shows the message about the
// incompatible library.
std::optional<int32_t> TWK_OFCK::GuardedStatus() {
  if (!Available()) return std::nullopt;
  const auto status = Shared().entries.status;
  int32_t result = 0;
  bool failed = status == nullptr;
  if (!failed) {
    try {
      result = status();
    } catch (...) {
      failed = true;
    }
  }
  if (failed) {
    broken_ = true;
    // The file the loader looks for, in the folder it looks in: a case-sensitive path is shown
    // as it is.
    const QString file = LibraryFileName(QStringLiteral("OFCK98.DLL"));
    // The two-argument arg fills both places in one pass: %1 appears twice and receives the file
    // name each time, and a percent sign inside the folder path is not taken for a placeholder.
    messages_.Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Die Kommunikation mit der Ledgra wurde unerwartet abgebrochen.\r\n\r\n"
                       "Es wurde zwar eine %1 gefunden, jedoch ist diese\r\n"
                       "nicht kompatibel mit der installierten Werkora- bzw. Ledgra-Version.\r\n"
                       "Kopieren Sie bitte die von der Ledgra installierte %1\r\n"
                       "aus dem Ledgra-Verzeichnis in das Werkora-Verzeichnis.\r\n\r\n"
                       "Werkora-Verzeichnis: %2")
            .arg(file, QDir::toNativeSeparators(QDir(rootDir_).absolutePath())));
    return std::nullopt;
  }
  return result;
}

// Some codes also arise in this file without a call: -10, -12, -14, -15, -23 and -47 for values
// that do not fit, and -38 for a missing entry. A number without a case, positive ones included,
// is shown as it is: -4 gives "Unbekannter FehlerCode: -4".
QString TWK_OFCK::StatusText(int32_t code) {
  switch (code) {
    case 0:
      return QStringLiteral("Abbruch / Kein Konto");
    case -1:
      return QStringLiteral("Keine Mandanten/Stapel/Konten/Zahlungsziele/Kostenschablonen");
    case -2:
      return QStringLiteral("sonstiger Fehler");
    case -3:
      return QStringLiteral("Datenbank-Fehler");
    case -5:
      return QStringLiteral("Unzulässige Mandanten-Nummer");
    case -6:
      return QStringLiteral("Unzulässige Stapel-Nummer");
    case -7:
      return QStringLiteral("Unzulässige Kontoart");
    case -8:
      return QStringLiteral("Unzulässige Sollkonto-Nummer");
    case -9:
      return QStringLiteral("Unzulässige Habenkonto-Nummer");
    case -10:
      return QStringLiteral("Unzulässige Konto-Nummer");
    case -11:
      return QStringLiteral("Unzulässiges Belegdatum");
    case -12:
      return QStringLiteral("Unzulässiger Bruttobetrag");
    case -13:
      return QStringLiteral("Unzulässiger Steuersatz");
    case -14:
      return QStringLiteral("Unzulässiger Steuerbetrag");
    case -15:
      return QStringLiteral("Unzulässiges Gegenkonto");
    case -16:
      return QStringLiteral("Unzulässige Bankverbindung");
    case -17:
      return QStringLiteral("Unzulässige Skontoprozente");
    case -18:
      return QStringLiteral("Unzulässige Mahnkennziffer");
    case -19:
      return QStringLiteral("Unzulässiges Kürzel");
    case -20:
      return QStringLiteral("Unzulässiges Format");
    case -23:
      return QStringLiteral("Unzulässige Kostenstelle");
    case -24:
      return QStringLiteral("Unzulässige Kostenrechnung");
    case -25:
      return QStringLiteral("Unzulässige Teilbuchungsanzahl");
    case -26:
      return QStringLiteral("Unzulässiger Split");
    case -27:
      return QStringLiteral("Unzulässiges Zahlungsziel");
    case -28:
      return QStringLiteral("Kein Konto");
    case -29:
      return QStringLiteral("Kein Kürzel");
    case -30:
      return QStringLiteral("Kein Name");
    case -32:
      return QStringLiteral("Kürzel existiert");
    case -36:
      return QStringLiteral("Ini-Fehler");
    case -37:
      return QStringLiteral("Überlauf");
    case -38:
      return QStringLiteral("Operation ist nicht möglich");
    case -39:
      return QStringLiteral("Kein Datensatz");
    case -40:
      return QStringLiteral("Kein Initialisierung");
    case -42:
      return QStringLiteral("Thread");
    case -44:
      return QStringLiteral("Unzulässiger Zeitraum");
    case -46:
      return QStringLiteral("Unzulässige Kostenkennung");
    case -47:
      return QStringLiteral("Unzulässiger Kostenbetrag");
    default:
      return QStringLiteral("Unbekannter FehlerCode: ") + QString::number(code);
  }
}

// --- calls -----------------------------------------------------------------------------------

// The entry of this component's call, or nullptr when it has no library or the library lacks it.
#define OFCK_ENTRY(field)                                            \
  const auto entry = Available() ? Shared().entries.field : nullptr; \
  if (!entry) return kOFCKNotPossible

// The bare call: an exception from the library passes through to the caller. Ready goes through
// GuardedStatus instead.
int32_t TWK_OFCK::Status() {
  OFCK_ENTRY(status);
  return entry();
}

int32_t TWK_OFCK::HoleMandantenNr(void* window, QString* name) {
  OFCK_ENTRY(holeMandantenNr);
  TBuffer<41> buffer;
  const int32_t result = entry(window, buffer.bytes);
  // The name is valid only with a positive result; otherwise it is emptied so that no earlier text
  // survives. If the entry is missing, the macro has already returned and name is untouched.
  if (name) *name = result > 0 ? buffer.Text() : QString();
  return result;
}

int32_t TWK_OFCK::HoleStapelNr(void* window, int32_t client, QString* name) {
  OFCK_ENTRY(holeStapelNr);
  TBuffer<41> buffer;
  const int32_t result = entry(window, client, buffer.bytes);
  if (name) *name = result > 0 ? buffer.Text() : QString();
  return result;
}

int32_t TWK_OFCK::HoleMandantenInfo(int32_t client, QString* name) {
  OFCK_ENTRY(holeMandantenInfo);
  TBuffer<170> buffer;
  const int32_t result = entry(client, buffer.bytes, 0);
  // The name starts at byte 88 of the 170-byte block, so at most the remaining 82 bytes are read.
  if (name) *name = result > 0 ? TextOf(buffer.bytes + 88, 170 - 88) : QString();
  return result;
}

int32_t TWK_OFCK::BeendeHolen() {
  OFCK_ENTRY(beendeHolen);
  return entry();
}

// The record goes to the library as the caller's own memory, without the copy that
// BuchungEinfuegen makes. The short text is cut to three bytes.
int32_t TWK_OFCK::Peko(int32_t mode, int32_t kind, const QString& shortText, void* record,
                       int32_t flag) {
  OFCK_ENTRY(peko);
  TBuffer<4> text(shortText);
  return entry(mode, kind, text.bytes, record, flag);
}

int32_t TWK_OFCK::HolePeko(TOFCKPersonalAccount& record) {
  OFCK_ENTRY(holePeko);
  // Reached only when the entry exists; with no library the caller's record keeps its old content.
  // The value at 276 is set after Clear so that it is in place when the argument list reads it.
  record.Clear();
  record.SetInt(276, 2);
  char* r = record.Data();
  // Texts are passed as pointers into the record, so the library fills them in place, and
  // ReadLedgerPersonalAccount later reads the same positions: the short name at 8, name1 at 17.
  // The distance to the next position is the room a text has, 9 bytes for the short name.
  return entry(r, r + 8, r + 17, r + 58, r + 99, r + 115, r + 119, r + 124, r + 131, r + 162,
               r + 193, r + 202, r + 219, r + 260, Int32At(r, 268), Int32At(r, 272),
               Int32At(r, 276), r + 280, Int32At(r, 286), Int32At(r, 290), r + 294, r + 302,
               r + 343, r + 384, r + 405, r + 426, r + 467, Int32At(r, 508), Int32At(r, 512),
               r + 516, r + 544, Int32At(r, 552), r + 556, r + 568, r + 584, r + 600, r + 616,
               r + 627, r + 668, r + 719, r + 770, r + 821, r + 837, r + 853, r + 869, r + 880,
               r + 891, Int32At(r, 902), Int32At(r, 906), Int32At(r, 910), Int32At(r, 914), r + 918,
               Int32At(r, 1178), r + 1182, r + 1217, r + 1220, r + 1248, r + 1257, r + 1274,
               r + 1315, r + 1350, r + 1362, r + 1365, r + 1393, r + 1429, r + 1440,
               Int32At(r, 1451), Int32At(r, 1455), r + 1459, r + 1510, r + 1546, r + 1557,
               Int32At(r, 1568), Int32At(r, 1572), r + 1576, r + 1627, r + 1663, Int32At(r, 1699),
               r + 1703, r + 1724, r + 1765, r + 1796, Int32At(r, 1807), Int32At(r, 1811),
               Int32At(r, 1815), r + 1819, Int32At(r, 1830), r + 1834, r + 1865);
}

// The library wants three 16-byte outputs and a further text buffer. Only the first two outputs
// are handed on, and that happens whatever the result, so the caller must check the status before
// using them.
int32_t TWK_OFCK::HoleSaldo(int32_t client, const QString& account, int32_t kind, int32_t number,
                            QString* text1, QString* text2) {
  OFCK_ENTRY(holeSaldo);
  TBuffer<9> accountBuffer(account);
  TBuffer<16> out1, out2, out3;
  TBuffer<9> text;
  const int32_t result = entry(client, accountBuffer.bytes, kind, 1, 2, out1.bytes, out2.bytes,
                               out3.bytes, number, text.bytes);
  if (text1) *text1 = out1.Text();
  if (text2) *text2 = out2.Text();
  return result;
}

int32_t TWK_OFCK::InitHoleOP(int32_t client, const QString& account, int32_t kind, int32_t number) {
  OFCK_ENTRY(initHoleOP);
  TBuffer<9> accountBuffer(account);
  return entry(client, accountBuffer.bytes, kind, number);
}

int32_t TWK_OFCK::HoleOP(TOFCKOpenItem& record) {
  OFCK_ENTRY(holeOP);
  // Position 189 is written before the call because the argument list reads it back from the
  // record. The pointers that follow lead to the positions ReadLedgerOpenItem unpacks, such as 59
  // for the number and 193 for the gross amount.
  record.SetInt(189, 2);
  char* r = record.Data();
  return entry(r, r + 8, r + 18, r + 59, r + 69, r + 86, r + 97, r + 108, r + 119, r + 125, r + 136,
               r + 142, r + 153, Int32At(r, 189), r + 193, r + 209, r + 225, Int32At(r, 229),
               r + 233, r + 244, r + 285, Int32At(r, 326), Int32At(r, 330), r + 334, r + 342,
               r + 350, r + 356, r + 362, r + 378, Int32At(r, 394), r + 398, r + 434,
               Int32At(r, 485), Int32At(r, 489), Int32At(r, 493), Int32At(r, 497));
}

int32_t TWK_OFCK::InitHoleKonto(int32_t client, int32_t kind, int32_t number, const QString& text,
                                int32_t number2) {
  OFCK_ENTRY(initHoleKonto);
  TBuffer<9> textBuffer(text);
  return entry(client, kind, number, textBuffer.bytes, number2);
}

int32_t TWK_OFCK::ExistiertKonto(int32_t client, const QString& account, int32_t kind,
                                 int32_t number) {
  OFCK_ENTRY(existiertKonto);
  TBuffer<9> accountBuffer(account);
  // Room for a text the call expects; its content is not passed on, only the status is.
  TBuffer<8> text;
  return entry(client, accountBuffer.bytes, kind, number, text.bytes);
}

int32_t TWK_OFCK::HoleKonto(void* window, int32_t client, int32_t kind, const QString& first,
                            const QString& last, QString* account, QString* name,
                            QString* shortName, int32_t number) {
  OFCK_ENTRY(holeKonto);
  TBuffer<8> firstBuffer(first), lastBuffer(last), accountBuffer;
  TBuffer<41> nameBuffer;
  TBuffer<9> shortBuffer;
  TBuffer<8> text;
  const int32_t result =
      entry(window, client, kind, firstBuffer.bytes, lastBuffer.bytes, accountBuffer.bytes,
            nameBuffer.bytes, shortBuffer.bytes, number, text.bytes);
  // The three outputs are copied without looking at the result; a buffer the library left alone
  // gives an empty text.
  if (account) *account = accountBuffer.Text();
  if (name) *name = nameBuffer.Text();
  if (shortName) *shortName = shortBuffer.Text();
  return result;
}

// The parameters with a number after "text" are named after their byte position in the booking
// record: text148, text176 and text262. The texts are cut to their buffers, the dates to the six
// digits that DateText produces.
int32_t TWK_OFCK::SplitStart(int32_t client, int32_t batch, const QString& date,
                             const QString& documentNumber, int32_t number32, int32_t number12,
                             const QString& text148, const QString& secondDate,
                             const QString& currency, int32_t number10, const QString& text176,
                             const QString& text262) {
  OFCK_ENTRY(splitStart);
  TBuffer<7> dateBuffer(date), secondBuffer(secondDate);
  TBuffer<17> numberBuffer(documentNumber), buffer148(text148);
  TBuffer<4> currencyBuffer(currency);
  TBuffer<50> buffer176(text176);
  TBuffer<51> buffer262(text262);
  return entry(client, batch, dateBuffer.bytes, numberBuffer.bytes, number32, number12,
               buffer148.bytes, secondBuffer.bytes, currencyBuffer.bytes, number10, buffer176.bytes,
               buffer262.bytes);
}

// Starts a split from the head fields of a booking. It does not look at the booking's refusal; the
// overload of SplitEinfuegen for a booking does.
int32_t TWK_OFCK::SplitStart(const TOFCKBooking& b) {
  using B = TOFCKBooking;
  return SplitStart(b.Int(B::kClient), b.Int(B::kBatch), b.Text(B::kDocumentDate, 7),
                    b.Text(B::kDocumentNumber, 17), b.Int(B::kSplitStartNumber32),
                    b.Int(B::kSplitStartNumber12), b.Text(B::kText148, 17),
                    b.Text(B::kSecondDate, 7), b.Text(B::kCurrency, 4), 0, b.Text(B::kText176, 50),
                    b.Text(B::kText262, 51));
}

// The four checks come before the entry is fetched, so an oversized value gets its own code even
// without a library. An amount may have 12 bytes: "123456789,00" passes, "1234567890,00" is
// refused with -12.
int32_t TWK_OFCK::SplitEinfuegen(const QString& account, int32_t kind,
                                 const QString& counterAccount, int32_t counterKind,
                                 const QString& amount, const QString& text129,
                                 const QString& taxAmount, const QString& bookingText,
                                 int32_t number8, const QString& text226) {
  // Cut, these would book another amount or on another account.
  if (!FitsIn(amount, 13)) return -12;
  if (!FitsIn(taxAmount, 13)) return -14;
  if (!FitsIn(account, 8)) return -10;
  if (!FitsIn(counterAccount, 8)) return -15;
  OFCK_ENTRY(splitEinfuegen);
  TBuffer<8> accountBuffer(account), counterBuffer(counterAccount);
  TBuffer<13> amountBuffer(amount), taxBuffer(taxAmount);
  // The remaining texts may be cut: the booking text keeps its first 35 bytes.
  TBuffer<6> buffer129(text129);
  TBuffer<36> textBuffer(bookingText);
  TBuffer<36> buffer226(text226);
  return entry(accountBuffer.bytes, kind, counterBuffer.bytes, counterKind, amountBuffer.bytes,
               buffer129.bytes, taxBuffer.bytes, textBuffer.bytes, number8, buffer226.bytes);
}

int32_t TWK_OFCK::SplitEinfuegen(const TOFCKBooking& b) {
  // This has to come first. A refused value left its field empty, and an empty text would pass the
  // width checks below and reach the library as a blank account or amount.
  if (b.Refusal() != 0) return b.Refusal();
  using B = TOFCKBooking;
  return SplitEinfuegen(b.Text(B::kAccount, 8), b.Int(B::kAccountKind),
                        b.Text(B::kCounterAccount, 8), b.Int(B::kCounterKind),
                        b.Text(B::kAmount, 13), b.Text(B::kText129, 6), b.Text(B::kTaxAmount, 13),
                        b.Text(B::kBookingText, 36), b.Int(B::kSplitNumber),
                        b.Text(B::kText226, 36));
}

int32_t TWK_OFCK::SplitKobuEinfuegen(const QString& costCentre, const QString& text2,
                                     int32_t number3, const QString& costAmount,
                                     const QString& bookingText, const QString& text226,
                                     const QString& text7, const QString& text8,
                                     const QString& text9, int32_t* mark) {
  // Cost centre and cost amount are refused when longer than 12 bytes, while the other texts are
  // cut to their buffers. mark goes to the library as the caller's own pointer.
  if (!FitsIn(costCentre, 13)) return -23;
  if (!FitsIn(costAmount, 13)) return -47;
  OFCK_ENTRY(splitKobuEinfuegen);
  TBuffer<13> centreBuffer(costCentre), amountBuffer(costAmount);
  TBuffer<13> buffer2(text2);
  TBuffer<36> textBuffer(bookingText), buffer226(text226);
  TBuffer<36> buffer7(text7), buffer8(text8), buffer9(text9);
  return entry(centreBuffer.bytes, buffer2.bytes, number3, amountBuffer.bytes, textBuffer.bytes,
               buffer226.bytes, buffer7.bytes, buffer8.bytes, buffer9.bytes, mark);
}

int32_t TWK_OFCK::SplitEnde(int32_t first, int32_t second) {
  OFCK_ENTRY(splitEnde);
  return entry(first, second);
}

int32_t TWK_OFCK::BuchungEinfuegen(const TOFCKBooking& booking, int32_t number) {
  // Checked before the entry, so a refused booking reports its own code and not -38 when the
  // library is missing as well.
  if (booking.Refusal() != 0) return booking.Refusal();
  OFCK_ENTRY(buchungEinfuegen);
  // The library may write into the record; the caller's stays as it was.
  TOFCKBooking copy = booking;
  return entry(copy.Data(), number);
}

#undef OFCK_ENTRY

}  // namespace receivables
