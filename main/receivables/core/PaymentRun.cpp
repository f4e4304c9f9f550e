/*
 * Turns a list of chosen open items into a bank file, either a SEPA credit transfer or DTAUS, with
 * a protocol of what was taken and refused. Fill reads the items into a credit and a debit group,
 * by account; the user may then change text keys, and Write checks date and firm bank, computes
 * each payment with PaymentOf, collects the accepted ones and writes the file. Amounts are whole
 * cents, kept apart as record currency and file currency. Fill must come before Write, and
 * ProtocolText and Result report on what Write left behind.
 */
#include "receivables/core/PaymentRun.h"

#include <QLocale>
#include <QSaveFile>
#include <cmath>
#include <cstdlib>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "receivables/core/BankIdentifiers.h"
#include "receivables/core/Cents.h"
#include "receivables/core/DTAUS.h"
#include "receivables/core/OpenItemTree.h"
#include "receivables/core/SepaCreditTransfer.h"

namespace receivables {

const QString kRunCaption = QStringLiteral("Datenträgeraustausch");
const QString kExecutionDateMissingText =
    QStringLiteral("ACHTUNG!\n\nAusführungsdatum überprüfen!");
const QString kExecutionDateBeforeText = QStringLiteral(
    "ACHTUNG!\n\nDas Ausführungsdatum liegt vor dem heutigen Datum.\n\nWollen Sie dieses "
    "wirklich verwenden (Ja/Abbrechen)?");
const QString kExecutionDateTooLateText =
    QStringLiteral("Das Ausführungsdatum darf höchstens 15 Tage nach dem heutigen Datum liegen.");
const QString kTooManyEntriesText = QStringLiteral(
    "ACHTUNG!\n\nEs dürfen maximal 3600 Buchungen in eine DTA - Datei\ngeschrieben und auf eine "
    "formatierte DOS - Diskette\ngespeichert werden!\nTeilen Sie die Buchungen auf mehrere "
    "Disketten auf!");

namespace {

// Day numbers in the records count from this date, so 1 is 31.12.1899 and 45000 is 15.03.2023.
const QDate kDayZero(1899, 12, 30);
constexpr int kDtausDays = 15;
// Width of a full DTAUS item line in PaymentLines: 13+8+1+10+1+27+6+10+6+10+1+10 = 103, with a
// date of ten characters.
constexpr int kRuleWidth = 103;

QDate DateOfDay(double day) {
  // Rounding down drops a time of day: 45000.75 is still the day 45000, also for numbers below
  // zero.
  return kDayZero.addDays(qint64(std::floor(day)));
}

double DayOf(const QDate& date) {
  return double(kDayZero.daysTo(date));
}

QString NoBlanks(const QString& text) {
  QString out = text;
  out.remove(u' ');
  return out;
}

bool AllDigits(const QString& text) {
  // isDigit also accepts digits of other scripts, so the code point is limited to ASCII. An empty
  // text passes; the callers test for that first.
  for (QChar c : text)
    if (!c.isDigit() || c.unicode() > 127) return false;
  return true;
}

QString Left(const QString& text, int width) {
  return TControllKeys::LeftJustify(text, width);
}

// Right-justified without cutting: an amount wider than its column keeps every digit.
QString Right(const QString& text, int width) {
  return text.trimmed().rightJustified(width, u' ');
}

// Cents as AmountText writes an amount (thousands separators, two decimals), from the whole cents
// without a detour through a double.
QString Money(int64_t cents) {
  const QLocale locale;
  const QString group = locale.groupSeparator(), point = locale.decimalPoint();
  const bool negative = cents < 0;
  uint64_t rest = negative ? uint64_t(-cents) : uint64_t(cents);
  QString digits = QString::number(rest / 100);
  // Separators go in from the right, so the positions still to come stay valid: "1234567" becomes
  // "1234.567", then "1.234.567" where the group separator is a point.
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, group);
  const int fraction = int(rest % 100);
  QString text = negative ? QStringLiteral("-") : QString();
  text += digits + point + QChar(u'0' + fraction / 10) + QChar(u'0' + fraction % 10);
  return text;
}

// Rounded half away from zero.
int64_t PercentOf(int64_t cents, int percent) {
  // The percentage is taken in whole numbers: 125 cents at 2 % is 250, plus 50 is 300, divided by
  // 100 gives 3. The sign is taken off first, so -125 gives -3.
  const int64_t q = cents * percent;
  return q >= 0 ? (q + 50) / 100 : -((-q + 50) / 100);
}

// One text key in its several forms: code is the number shown and parsed, dtaus the number handed
// to TDTAUS as Textschluessel, word the protocol's text, caption the one for choosing. kind limits
// which group may use the key.
struct KeyRow {
  TTextKey key;
  int code;
  int dtaus;
  const char* word;
  const char* caption;
  TRunKind kind;
};
const KeyRow kKeys[] = {
    {TTextKey::Abbuchung04, 4, 0, "Abbuchung", "04 Abbuchung", TRunKind::Debit},
    {TTextKey::Einzug05, 5, 1, "Einzug", "05 Einzug", TRunKind::Debit},
    {TTextKey::Ueberweisung51, 51, 8, "Überweisung", "51 Überweisung", TRunKind::Credit},
    {TTextKey::Lohn53, 53, 9, "LohnGehalt", "53 Lohn,-Gehalt,-Renten", TRunKind::Credit},
    {TTextKey::VL54, 54, 10, "VL", "54 VWL", TRunKind::Credit},
    {TTextKey::Kassen56, 56, 11, "Bezüge", "56 Bezüge öffentl. Kassen", TRunKind::Credit},
};
// A key without a row falls back to the first one, so a new TTextKey needs its row here or it acts
// as 04 Abbuchung.
const KeyRow& RowOf(TTextKey key) {
  for (const KeyRow& row : kKeys)
    if (row.key == key) return row;
  return kKeys[0];
}

QString Field(const TVAccess& view, const char* name) {
  return QString::fromStdString(view.FieldText(name)).trimmed();
}

// What is wrong with one bank field, empty when it passes: DTAUS bank codes are 8 digits,
// accounts up to 10 digits; IBANs pass MOD 97-10, BICs are 8 or 11 characters.
QString BlzReason(const QString& blz) {
  // The tests run from empty to length to digits, so a field gets one reason, the first that
  // applies.
  if (blz.isEmpty()) return QStringLiteral("Bankleitzahl nicht eingetragen!");
  if (blz.size() != 8) return QStringLiteral("Bankleitzahl muß 8 Stellen lang sein!");
  if (!AllDigits(blz)) return QStringLiteral("Bankleitzahl darf nur aus Ziffern bestehen!");
  return {};
}
QString KontoReason(const QString& konto) {
  if (konto.isEmpty()) return QStringLiteral("Kontonummer nicht eingetragen!");
  if (konto.size() > 10) return QStringLiteral("Kontonummer darf max. 10 Stellen lang sein!");
  if (!AllDigits(konto)) return QStringLiteral("Kontonummer darf nur aus Ziffern bestehen!");
  return {};
}
QString IbanReason(const QString& iban) {
  if (iban.isEmpty()) return QStringLiteral("IBAN nicht eingetragen!");
  if (!IsValidIban(iban)) return QStringLiteral("IBAN ist ungültig!");
  return {};
}
QString BicReason(const QString& bic) {
  // The length is measured on the normalised form, whereas the IBAN goes to its check as the
  // caller passed it.
  const QString b = NormalBic(bic);
  if (b.isEmpty()) return QStringLiteral("BIC nicht eingetragen!");
  if (b.size() != 8 && b.size() != 11)
    return QStringLiteral("BIC muß 8 oder 11 Stellen lang sein!");
  if (!IsValidBic(b)) return QStringLiteral("BIC ist ungültig!");
  return {};
}
const QString kNoBankName = QStringLiteral("Bankname nicht eingetragen!");

// The two reasons of a bank record's code and number fields, empty ones left out.
QStringList BankReasons(const QString& code, const QString& number, bool sepa) {
  // In both modes the account's bank comes out in a fixed order: IBAN then BIC, or Bankleitzahl
  // then Kontonummer. code is the BIC or BLZ, number the IBAN or Konto.
  QStringList reasons{sepa ? IbanReason(number) : BlzReason(code),
                      sepa ? BicReason(code) : KontoReason(number)};
  reasons.removeAll(QString());
  return reasons;
}

}  // namespace

// ---- Text keys

int TextKeyCode(TTextKey key) {
  return RowOf(key).code;
}

// The reverse of TextKeyCode: 51 gives Ueberweisung51, and a code without a row, such as 52, gives
// nullopt.
std::optional<TTextKey> TextKeyOfCode(int code) {
  for (const KeyRow& row : kKeys)
    if (row.code == code) return row.key;
  return std::nullopt;
}

bool TextKeyFits(TTextKey key, TRunKind kind) {
  return RowOf(key).kind == kind;
}

int DtausKeyNumber(TTextKey key) {
  return RowOf(key).dtaus;
}

QString ProtocolWord(TTextKey key) {
  return QString::fromUtf8(RowOf(key).word);
}

QString TextKeyCaption(TTextKey key) {
  return QString::fromUtf8(RowOf(key).caption);
}

// ---- Run list

std::optional<TRunEntry> ParseRunEntry(const QString& text) {
  // The size is tested first because text[0] needs at least one character, and a letter alone
  // names no position.
  if (text.size() < 2 || (text[0] != u'L' && text[0] != u'G')) return std::nullopt;
  bool ok = false;
  const uint32_t position = text.mid(1).toUInt(&ok);
  // "L123" gives letter L and position 123; "L0", "Lx" and numbers too large for 32 bits are
  // refused.
  if (!ok || position == 0) return std::nullopt;
  return TRunEntry{text[0], position};
}

QString RunEntryText(const TRunEntry& entry) {
  return entry.letter + QString::number(entry.position);
}

// ---- Addresses

std::optional<TPayeeAddress> ReadPayeeAddress(TVAccess& addresses, char kind,
                                              const QString& konto) {
  // Index, Clear and key fields have to be in place before GetEqual, which searches by what the
  // buffer holds. The fields are copied out at once, as the next read on the view overwrites them.
  addresses.SetIndexNumber(0);
  addresses.Clear();
  addresses.SetFieldValue("KZ", std::string(1, kind));
  addresses.SetFieldValue("Konto", konto.trimmed().toStdString());
  addresses.SetFieldValue("Extension", int64_t(0));
  if (addresses.GetEqual() != 0) return std::nullopt;
  TPayeeAddress a;
  a.KZ = Field(addresses, "KZ");
  a.Konto = Field(addresses, "Konto");
  a.Anrede = Field(addresses, "Anrede");
  a.Bezeichn = Field(addresses, "Bezeichn");
  a.Branche = Field(addresses, "Branche");
  a.Postfach = Field(addresses, "Postfach");
  a.Strasse = Field(addresses, "Strasse");
  a.Ort = Field(addresses, "Ort");
  a.Bank = Field(addresses, "Bank");
  a.BLZ = Field(addresses, "Blz");
  a.KontoNr = Field(addresses, "KontoNr");
  a.IBAN = Field(addresses, "IBAN");
  a.BIC = Field(addresses, "BIC");
  return a;
}

char PayeeKind(const QString& konto) {
  // 70000 is 'K' and 69999 is 'D'. A text that is no number converts to 0 and so counts as 'D'.
  return konto.trimmed().toLongLong() > 69999 ? 'K' : 'D';
}

// ---- Bank checks

QString FirmBankProblem(const TBankRecord& firm, bool sepa) {
  const QString bank = firm.Bank.trimmed();
  // Each line the value, or what is missing, or the value and what is wrong with it.
  const auto line = [](const QString& value, QString reason) {
    // A good value stands alone and an empty one is replaced by its reason; a bad one gets both,
    // as in "1234567 BLZ muß 8 Stellen lang sein!".
    if (reason.isEmpty()) return value;
    reason.replace(QStringLiteral("Bankleitzahl"), QStringLiteral("BLZ"));
    return value.isEmpty() ? reason : value + u' ' + reason;
  };
  // The bank name, code and number are gathered even when they pass, so that one box shows the
  // firm's whole bank entry as soon as one of them fails.
  QStringList lines{bank.isEmpty() ? kNoBankName : bank};
  bool fails = bank.isEmpty();
  const QString first = NoBlanks(sepa ? firm.IBAN : firm.BLZ);
  const QString second = NoBlanks(sepa ? firm.BIC : firm.Konto);
  const QString firstReason = sepa ? IbanReason(first) : BlzReason(first);
  const QString secondReason = sepa ? BicReason(second) : KontoReason(second);
  lines << line(first, firstReason) << line(second, secondReason);
  fails = fails || !firstReason.isEmpty() || !secondReason.isEmpty();
  // An empty text means the bank data pass; Write relies on this.
  if (!fails) return {};
  return QStringLiteral("ACHTUNG!\n\n") + lines.join(u'\n') +
         QStringLiteral("\n\nTragen Sie im Firmenstamm die Bankdaten ein!");
}

bool SepaMode(const TBankRecord& bank1, const TBankRecord& bank2) {
  // IBAN and BIC must be in the same bank record: an IBAN in one and a BIC in the other do not
  // switch to SEPA. Their validity is not tested here but by FirmBankProblem.
  const auto has = [](const TBankRecord& b) {
    return !NoBlanks(b.IBAN).isEmpty() && !NoBlanks(b.BIC).isEmpty();
  };
  return has(bank1) || has(bank2);
}

QStringList PayeeBankReasons(const TBankRecord& payee, bool sepa) {
  // An empty list means the payee can be paid. Write puts each reason on a protocol line of its
  // own.
  QStringList reasons;
  if (payee.Bank.trimmed().isEmpty()) reasons << kNoBankName;
  reasons << (sepa ? BankReasons(NoBlanks(payee.BIC), NoBlanks(payee.IBAN), true)
                   : BankReasons(NoBlanks(payee.BLZ), NoBlanks(payee.Konto), false));
  return reasons;
}

QStringList PayeeBankProblems(const QString& konto, const TPayeeAddress& address, bool sepa) {
  const QString bank = address.Bank.trimmed();
  const QString code = NoBlanks(sepa ? address.BIC : address.BLZ);
  const QString number = NoBlanks(sepa ? address.IBAN : address.KontoNr);
  const QStringList reasons = BankReasons(code, number, sepa);
  // A missing bank name alone also leads to a message; it then shows as Bank:"" in the heading and
  // adds no reason line.
  if (reasons.isEmpty() && !bank.isEmpty()) return {};
  // The five values are filled in by one arg call, so a "%1" inside a bank name is not taken for a
  // placeholder.
  QStringList lines{QStringList{konto.trimmed(), address.Anrede, address.Bezeichn}.join(u' ') +
                    QStringLiteral(" Bank:\"%1\" %2:\"%3\" %4:\"%5\" überprüfen!!!")
                        .arg(bank, sepa ? QStringLiteral("BIC") : QStringLiteral("BLZ"), code,
                             sepa ? QStringLiteral("IBAN") : QStringLiteral("Konto"), number)};
  return lines << reasons;
}

TBankRecord PayeeRecord(const TPayeeAddress& address, int addressLineOrder, bool sepa) {
  TBankRecord record;
  // As the open-items window names the item: an empty second line gives way to the first, so an
  // address the window shows by name is no payee without one.
  const QString second = address.Bezeichn.trimmed();
  record.Name = addressLineOrder == 1 || second.isEmpty() ? address.Anrede.trimmed() : second;
  record.Bank = address.Bank.trimmed();
  record.BLZ = NoBlanks(address.BLZ);
  record.Konto = NoBlanks(address.KontoNr);
  // Outside SEPA mode IBAN and BIC stay empty, even if the address has them.
  if (sepa) {
    record.IBAN = NormalIban(address.IBAN);
    record.BIC = NormalBic(address.BIC);
  }
  return record;
}

QStringList PayeeMemoLines(const TPayeeAddress& address, bool sepa) {
  QStringList lines;
  // Blank address parts give no line. The bank lines below are added directly, so that a missing
  // IBAN or account number stays visible.
  const auto add = [&lines](const QString& text) {
    if (!text.trimmed().isEmpty()) lines << text.trimmed();
  };
  add(address.Anrede + u' ' + address.Bezeichn);
  add(address.Branche);
  add(address.Postfach);
  add(address.Strasse);
  add(address.Ort);
  add(address.Bank);
  if (sepa) {
    lines << QStringLiteral("IBAN: ") + NoBlanks(address.IBAN)
          << QStringLiteral("BIC  : ") + NoBlanks(address.BIC);
  } else {
    lines << QStringLiteral("BLZ  : ") + NoBlanks(address.BLZ)
          << QStringLiteral("Konto: ") + NoBlanks(address.KontoNr);
  }
  return lines;
}

// ---- Execution date

TExecutionDateCheck CheckExecutionDate(const QDate& execution, const QDate& today, bool sepa) {
  // The 15-day limit applies to DTAUS alone and includes its last day: with today 10.03. the
  // 25.03. passes and the 26.03. is TooLateDtaus.
  if (!execution.isValid()) return TExecutionDateCheck::Missing;
  if (!sepa && execution > today.addDays(kDtausDays)) return TExecutionDateCheck::TooLateDtaus;
  if (execution < today) return TExecutionDateCheck::BeforeToday;
  return TExecutionDateCheck::Ok;
}

// ---- Items and payments

QString TRunItem::NodeText(const QDate& today) const {
  // The code is filled to two digits, so 4 shows as "04". An item without a due date shows
  // today's.
  const QString key = QStringLiteral("%1 ").arg(TextKeyCode(this->key), 2, 10, QChar(u'0'));
  const QString due = record.ZlGerWartet == 0 ? today.toString(QStringLiteral("dd.MM.yyyy"))
                                              : DateText(record.ZlGerWartet);
  return key + due + u' ' + record.BelegNr.trimmed() + u' ' + Money(openCents);
}

QString TAccountRun::NodeText() const {
  return konto + u' ' + name;
}

QString PurposeOf(const OpenItem& record, QString* leadWord) {
  const QString text = record.Buchtext.trimmed();
  // The prefix counts with its punctuation: "ER, Material" gives "Rechnung ", while "Ersatzteile"
  // stays as a word of its own.
  const QString head = text.left(3);
  QString lead;
  if (head == QStringLiteral("G, "))
    lead = QStringLiteral("Gutschr. ");
  else if (head == QStringLiteral("ER,") || head == QStringLiteral("AR,"))
    lead = QStringLiteral("Rechnung ");
  else
    lead = text.isEmpty() ? QString() : text + u' ';  // a word of its own before the number
  if (leadWord) *leadWord = lead;
  // With the lead "Rechnung " and number 4711 this gives "Rechnung 4711 vom " and the document
  // date; Buchtext2 follows if it is not blank.
  QString purpose =
      lead + record.BelegNr.trimmed() + QStringLiteral(" vom ") + DateText(record.Belegdatum);
  if (!record.Buchtext2.trimmed().isEmpty()) purpose += u' ' + record.Buchtext2.trimmed();
  return purpose;
}

namespace {

// The test for a positive rate also guards the division in FileCents.
bool Converts(const TPaymentRunSettings& s) {
  return s.currencyFlag && !s.euroKonv && s.euroRate > 0;
}

// An amount of the record's currency in the file's, in cents.
int64_t FileCents(int64_t recordCents, const TPaymentRunSettings& s) {
  if (!Converts(s)) return recordCents;
  // At a rate of 2, 10000 record cents are 100.00, become 50.00 and end as 5000 file cents. The
  // rounding is per amount, so a converted sum can differ from the sum of converted amounts.
  return Cents(TControllKeys::Round2(double(recordCents) / 100 / s.euroRate));
}

int64_t RecordCents(double value) {
  return Cents(TControllKeys::Round2(value));
}

// The fields of an item the run uses, found once per fill rather than by name for every record.
class ItemFields {
 public:
  // The indexes belong to the table of this view, so Read has to get a view with the same fields.
  explicit ItemFields(const TVAccess& view)
      : einAus_(view.FieldIndex("EinAus")),
        konto_(view.FieldIndex("Konto")),
        name_(view.FieldIndex("Name")),
        belegdatum_(view.FieldIndex("Belegdatum")),
        belegNr_(view.FieldIndex("BelegNr")),
        buchtext_(view.FieldIndex("Buchtext")),
        buchtext2_(view.FieldIndex("Buchtext2")),
        zlGerWartet_(view.FieldIndex("ZlGerWartet")),
        skontoDatum_(view.FieldIndex("SkontoDatum")),
        skontoProz_(view.FieldIndex("SkontoProz")),
        nochoffen_(view.FieldIndex("Nochoffen")) {}

  OpenItem Read(const TVAccess& view) const {
    OpenItem item;
    item.EinAus = Text(view, einAus_);
    item.Konto = Text(view, konto_);
    item.Name = Text(view, name_);
    item.Belegdatum = Real(view, belegdatum_);
    item.BelegNr = Text(view, belegNr_);
    item.Buchtext = Text(view, buchtext_);
    item.Buchtext2 = Text(view, buchtext2_);
    item.ZlGerWartet = Real(view, zlGerWartet_);
    item.SkontoDatum = Real(view, skontoDatum_);
    item.SkontoProz = int(Real(view, skontoProz_));
    item.Nochoffen = Real(view, nochoffen_);
    return item;
  }

 private:
  static QString Text(const TVAccess& view, int index) {
    return QString::fromStdString(view.FieldText(index)).trimmed();
  }
  static double Real(const TVAccess& view, int index) {
    // Numeric fields arrive as double or int64_t depending on their type; a value of another type
    // reads as 0.
    const TFieldValue value = view.FieldValue(index);
    if (const double* d = std::get_if<double>(&value)) return *d;
    if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
    return 0;
  }

  int einAus_, konto_, name_, belegdatum_, belegNr_, buchtext_, buchtext2_, zlGerWartet_,
      skontoDatum_, skontoProz_, nochoffen_;
};

}  // namespace

// Splits the open amount into discount and transfer, in record currency and with its sign, and
// derives the file amount from the transfer. 1000.00 at 2 % within the term gives 20.00 discount,
// 980.00 to transfer. Fill's items stay unchanged, so another execution date just means calling it
// again.
TItemPayment PaymentOf(const OpenItem& record, const QDate& execution,
                       const TPaymentRunSettings& settings) {
  TItemPayment p;
  const int64_t open = RecordCents(record.Nochoffen);
  // The last discount day still counts, and a SkontoDatum of 0 means no time limit.
  const bool holds = record.SkontoDatum == 0 || execution <= DateOfDay(record.SkontoDatum);
  if (open != 0 && holds) p.recordDiscountCents = PercentOf(open, record.SkontoProz);
  // Taken as the difference, so discount and transfer add up to the open amount to the cent.
  p.recordTransferCents = open - p.recordDiscountCents;
  // The file carries positive amounts; whether money goes out or comes in is told by the kind. The
  // record amounts keep their sign.
  p.fileCents = FileCents(std::llabs(p.recordTransferCents), settings);
  p.purpose = PurposeOf(record, &p.leadWord);
  return p;
}

// ---- The run

struct TPaymentRun::Impl {
  // A payment about to be written, with its protocol lines.
  struct Pending {
    TRunKind kind;
    // Points into the groups built by Fill and is valid as long as those are not rebuilt; a
    // Pending lives just for one call of take.
    const TRunItem* item;
    TBankRecord payee;
    TItemPayment payment;
  };

  // The lines are appended to protocol; a run writes two or three for each of thousands of items.
  static void PaymentLines(const Pending& p, bool sepa, const QStringList& reasons,
                           QStringList& protocol) {
    // A payment gives a name line, then its refusal reasons or the SEPA account, then the item
    // line. In DTAUS an accepted payment has its bank code and account inside the item line, so it
    // takes two lines instead of three.
    const OpenItem& r = p.item->record;
    QString head;
    head.reserve(40);
    Pad(head, ProtocolWord(p.item->key), 12);
    head += u' ';
    Pad(head, p.payee.Name, 27);
    protocol << head;
    const QString blank13(13, u' ');
    if (!reasons.isEmpty()) {
      for (const QString& reason : reasons)
        protocol << blank13 + QStringLiteral("Nicht übertragen: ") + reason;
    } else if (sepa) {
      protocol << blank13 + p.payee.IBAN + u' ' + p.payee.BIC;
    }
    QString item;
    item.reserve(120);
    item += blank13;
    if (!sepa && reasons.isEmpty()) {
      // Converting to a number drops what is no digit sequence: a code that cannot be read shows
      // as 0.
      Pad(item, QString::number(p.payee.BLZ.toLongLong()), 8);
      item += u' ';
      Pad(item, p.payee.Konto, 10);
      item += u' ';
    }
    Pad(item, p.payment.leadWord, 27);
    item += QStringLiteral(" Nr.: ");
    Pad(item, r.BelegNr, 10);
    item += QStringLiteral(" vom: ");
    item += DateText(r.Belegdatum);
    item += u' ';
    item += Right(Money(p.payment.fileCents), 10);
    protocol << item;
  }

  // Appends text as LeftJustify gives it: leading blanks and control characters dropped, cut or
  // padded with blanks to width.
  static void Pad(QString& to, const QString& text, int width) {
    qsizetype from = 0;
    while (from < text.size() && text[from].unicode() <= 32 && text[from].unicode() != 21) ++from;
    // If the text is nothing but skipped characters, n is 0 and the column is filled with blanks.
    const qsizetype n = std::min<qsizetype>(text.size() - from, width);
    to += QStringView(text).mid(from, n);
    for (qsizetype k = n; k < width; ++k) to += u' ';
  }
};

// The three views are held by reference: they must outlive the run, and its reads move their
// position and index.
TPaymentRun::TPaymentRun(TVAccess& items, TVAccess& customers, TVAccess& suppliers,
                         TPaymentRunSettings settings)
    : items_(items), customers_(customers), suppliers_(suppliers), settings_(std::move(settings)) {}

// Empties both groups first, so that even TooMany leaves nothing of an earlier list. Each entry
// names a record by its physical position; entries that cannot be parsed or read, or that have
// nothing open, are left out without a message.
TPaymentRun::TFillOutcome TPaymentRun::Fill(const QStringList& runList,
                                            const std::function<void(int)>& progress) {
  credit_ = {};
  debit_ = {};
  if (runList.size() > kMaxRunEntries) return TFillOutcome::TooMany;
  items_.SetIndexNumber(kOpKeyAccount);
  // Built once before the loop, as the field positions are the same for each record.
  const ItemFields fields(items_);
  QString lastKonto;
  std::optional<TRunKind> lastKind;
  for (int i = 0; i < runList.size(); ++i) {
    // Called with the index from 0 before the entry is looked at, so skipped entries count as
    // progress too.
    if (progress) progress(i);
    const std::optional<TRunEntry> entry = ParseRunEntry(runList[i]);
    if (!entry) continue;
    items_.SetPosition(entry->position);
    if (items_.GetDirect() != 0) continue;
    TRunItem item;
    item.entry = *entry;
    item.record = fields.Read(items_);
    // openCents is in the currency of the file; the test for an open amount uses the record's own
    // cents.
    item.openCents = FileCents(RecordCents(item.record.Nochoffen), settings_);
    if (RecordCents(item.record.Nochoffen) == 0) continue;
    // The letter and the sign decide together: G with a positive or L with a negative amount is a
    // credit transfer, G with a negative or L with a positive one a debit.
    const bool credit = (entry->letter == u'G') == (item.openCents > 0);
    const TRunKind kind = credit ? TRunKind::Credit : TRunKind::Debit;
    item.key = credit ? TTextKey::Ueberweisung51 : TTextKey::Abbuchung04;
    TRunGroup& group = credit ? credit_ : debit_;
    group.count += 1;
    group.sumCents += item.openCents;
    const QString konto = item.record.Konto.trimmed();
    // Only neighbouring items share an account node. For 70001, 70002, 70001 in one kind there are
    // three nodes, and an item of the other kind in between also starts a new one.
    if (group.accounts.empty() || konto != lastKonto || lastKind != kind)
      group.accounts.push_back({konto, item.record.Name.trimmed(), {}});
    lastKonto = konto;
    lastKind = kind;
    // item is moved away here, so konto was copied out of it before.
    group.accounts.back().items.push_back(std::move(item));
  }
  return credit_.count + debit_.count == 0 ? TFillOutcome::Empty : TFillOutcome::Filled;
}

const TRunGroup& TPaymentRun::Group(TRunKind kind) const {
  return kind == TRunKind::Credit ? credit_ : debit_;
}

// Changes nothing and returns false when the key belongs to the other kind or an index is out of
// range. The new key shows in NodeText and goes into the DTAUS record and the protocol.
bool TPaymentRun::SetTextKey(TRunKind kind, int account, int item, TTextKey key) {
  TRunGroup& group = kind == TRunKind::Credit ? credit_ : debit_;
  if (!TextKeyFits(key, kind) || account < 0 || account >= int(group.accounts.size())) return false;
  std::vector<TRunItem>& items = group.accounts[size_t(account)].items;
  if (item < 0 || item >= int(items.size())) return false;
  items[size_t(item)].key = key;
  return true;
}

// Reads the address from the table on each call instead of keeping it, so a corrected address is
// seen at the next call.
std::optional<TPayeeAddress> TPaymentRun::PayeeAddress(TRunKind kind, int account) const {
  const TRunGroup& group = Group(kind);
  if (account < 0 || account >= int(group.accounts.size())) return std::nullopt;
  const QString& konto = group.accounts[size_t(account)].konto;
  const char payee = PayeeKind(konto);
  return ReadPayeeAddress(payee == 'K' ? suppliers_ : customers_, payee, konto);
}

TBankRecord TPaymentRun::Payee(TRunKind kind, int account) const {
  const std::optional<TPayeeAddress> address = PayeeAddress(kind, account);
  // An address that is not found gives an empty record, which Write recognises by its empty Name
  // and Bank.
  if (!address) return {};
  // Every payee's IBAN and BIC in SEPA mode, a customer's too (a credit note paid out).
  return PayeeRecord(*address, settings_.addressLineOrder, settings_.sepa);
}

// The sums use absolute amounts in file currency, so items of opposite sign do not cancel out.
// With 1000.00 open and 980.00 to pay the discount is 20.00. An unknown account gives zeros.
TAccountTotal TPaymentRun::AccountTotal(TRunKind kind, int account, const QDate& execution) const {
  TAccountTotal total;
  const TRunGroup& group = Group(kind);
  if (account < 0 || account >= int(group.accounts.size())) return total;
  for (const TRunItem& item : group.accounts[size_t(account)].items) {
    const TItemPayment p = PaymentOf(item.record, execution, settings_);
    total.openCents += std::llabs(item.openCents);
    total.paymentCents += p.fileCents;
  }
  total.discountCents = total.openCents - total.paymentCents;
  return total;
}

// Slot 0 is credit and slot 1 debit, as Write fills them.
const TKindResult& TPaymentRun::Result(TRunKind kind) const {
  return results_[kind == TRunKind::Credit ? 0 : 1];
}

// Runs in stages: the refusals for date and firm bank, then building the content in memory along
// with the protocol, then asking for the path, and the file at the end. The written state of the
// object (file name, items, flag) changes after the file is complete; protocol_ and results_ are
// filled earlier, so NoPayments and Cancelled still leave a protocol to show.
TRunWriteOutcome TPaymentRun::Write(const TRunWriteInput& input, const TRunFileChooser& choose,
                                    MessageService& messages) {
  protocol_.clear();
  // Fetched once, so the date check and the creation date agree even if midnight passes meanwhile.
  const QDate today = settings_.today();
  const bool sepa = settings_.sepa;
  switch (CheckExecutionDate(input.execution, today, sepa)) {
    case TExecutionDateCheck::Missing:
      messages.Show(MessageKind::Error, kRunCaption, kExecutionDateMissingText);
      return TRunWriteOutcome::Refused;
    case TExecutionDateCheck::TooLateDtaus:
      messages.Show(MessageKind::Error, kRunCaption, kExecutionDateTooLateText);
      return TRunWriteOutcome::Refused;
    // BeforeToday passes here without a question.
    default:
      break;
  }
  if (const QString problem = FirmBankProblem(input.firm, sepa); !problem.isEmpty()) {
    messages.Show(MessageKind::Error, kRunCaption, problem);
    return TRunWriteOutcome::Refused;
  }
  // Cut to 25 characters for both formats; a payee's name is cut so for DTAUS and goes to the SEPA
  // file uncut.
  const QString firmName = Left(input.firm.Name, 25).trimmed();
  const QString reference = input.reference.trimmed();

  std::vector<TWrittenItem> written;
  // Payments of a kind in tree order, each with its payee's record.
  const auto forEachPayment = [&](TRunKind kind, const auto& take) {
    const TRunGroup& group = Group(kind);
    for (int a = 0; a < int(group.accounts.size()); ++a) {
      // The payee is read once per account and copied to each of its payments, which saves a table
      // read per item.
      const TBankRecord payee = Payee(kind, a);
      for (const TRunItem& item : group.accounts[size_t(a)].items)
        take(Impl::Pending{kind, &item, payee, PaymentOf(item.record, input.execution, settings_)});
    }
  };
  // Notes an accepted payment in record currency with its sign, not in file currency. It is called
  // after acceptance, so refused payments do not get into writtenItems_.
  const auto keep = [&](const Impl::Pending& p) {
    TWrittenItem w;
    w.entry = p.item->entry;
    w.kind = p.kind;
    w.transferred = double(p.payment.recordTransferCents) / 100;
    w.discount = double(p.payment.recordDiscountCents) / 100;
    written.push_back(w);
  };
  // A payee's reasons; an address not found names itself.
  const auto reasonsOf = [&](const Impl::Pending& p) {
    // Without this test a missing address would show up as a row of missing bank fields.
    if (p.payee.Name.isEmpty() && p.payee.Bank.isEmpty())
      return QStringList{QStringLiteral("Keine Adresse zum Konto %1!").arg(p.item->record.Konto)};
    return PayeeBankReasons(p.payee, sepa);
  };

  QByteArray output;
  int count = 0;
  std::optional<TTransSEPA> sepaFile;
  if (sepa) {
    sepaFile.emplace(settings_.now);
    sepaFile->AddPaymentInfo(firmName, NormalIban(input.firm.IBAN), DayOf(input.execution),
                             NormalBic(input.firm.BIC));
    TKindResult result;
    result.created = today;
    forEachPayment(TRunKind::Credit, [&](const Impl::Pending& p) {
      QStringList reasons = reasonsOf(p);
      // fileCents comes from an absolute amount, so this catches 0, for example after a discount
      // of 100 %.
      if (reasons.isEmpty() && p.payment.fileCents <= 0)
        reasons << QStringLiteral("Der Betrag ist 0,00.");
      // The protocol lines come before the return, so a refused payment appears there with its
      // reasons.
      Impl::PaymentLines(p, true, reasons, protocol_);
      if (!reasons.isEmpty()) return;
      sepaFile->AddTransaction(p.payee.Name, p.payee.IBAN, p.payment.purpose, p.payee.BIC,
                               double(p.payment.fileCents) / 100);
      // Count and sum cover just the payments added to the file. The DM sum and check sums stay 0
      // for SEPA.
      result.count += 1;
      result.euroCents += p.payment.fileCents;
      keep(p);
    });
    // A SEPA credit-transfer file carries no direct debits.
    forEachPayment(TRunKind::Debit, [&](const Impl::Pending& p) {
      // The debits are still listed, each with this reason, so the protocol accounts for every
      // item of the run.
      Impl::PaymentLines(
          p, true, {QStringLiteral("Lastschriften enthält die SEPA-Überweisungsdatei nicht.")},
          protocol_);
    });
    results_[0] = result;
    count = result.count;
  } else {
    // Each kind gets its own logical file, credit first; output joins them to one physical file.
    for (TRunKind kind : {TRunKind::Credit, TRunKind::Debit}) {
      TDTAUS dta([&] { return today; });
      dta.NeueDatei();
      const bool debit = kind == TRunKind::Debit;
      dta.SetKennzeichen(debit ? QStringLiteral("LK") : QStringLiteral("GK"));
      // Euro is set when either flag is on, but FileCents converts just for currencyFlag without
      // euroKonv; with euroKonv the amounts go in as stored.
      dta.SetWaehrung(settings_.euroKonv || settings_.currencyFlag ? TWaehrung::Euro
                                                                   : TWaehrung::DM);
      dta.SetKundenname(firmName);
      dta.SetAusfuehrungstermin(input.execution);
      const QString blz = NoBlanks(input.firm.BLZ);
      // FirmBankProblem has already refused a code that is empty, not 8 characters long or not all
      // digits, so this reports what SetBLZ itself rejects.
      if (!blz.isEmpty() && !dta.SetBLZ(blz.toLongLong())) {
        messages.Show(MessageKind::Error, kRunCaption,
                      QStringLiteral("Die Bankleitzahl %1 der Firma ist ungültig.").arg(blz));
        return TRunWriteOutcome::Refused;
      }
      dta.SetKontonummer(NoBlanks(input.firm.Konto));
      if (!reference.isEmpty() && !dta.SetReferenznummer(reference)) {
        messages.Show(MessageKind::Error, kRunCaption,
                      QStringLiteral("Die Referenznummer darf höchstens 10 Ziffern haben."));
        return TRunWriteOutcome::Refused;
      }
      forEachPayment(kind, [&](const Impl::Pending& p) {
        QStringList reasons = reasonsOf(p);
        // A record is begun once the payee's bank data pass, so a refused payee adds nothing to
        // dta.
        if (reasons.isEmpty()) {
          dta.NeuerSatz();
          tDTA_AktuellerDatensatz& s = dta.AktuellerDatensatz();
          s.Kundennummer = 0;
          s.SetBetrag(double(p.payment.fileCents) / 100);
          s.Empfaenger = Left(p.payee.Name, 25).trimmed();
          s.BLZ = p.payee.BLZ.toLongLong();
          s.Kontonummer = p.payee.Konto;
          s.Verwendungszweck = p.payment.purpose;
          s.Textschluessel = DtausKeyNumber(p.item->key);
          // TDTAUS can still refuse the record; its reasons come as one text with line breaks and
          // are split, so that each gets its own protocol line.
          const TSatzErgebnis taken = dta.SatzUebernehmen();
          if (!taken) reasons = taken.Grund.split(u'\n');
        }
        Impl::PaymentLines(p, false, reasons, protocol_);
        if (reasons.isEmpty()) keep(p);
      });
      TKindResult& result = results_[debit ? 1 : 0];
      // Count and sums are taken from dta, not added up here, so they match what its content
      // holds.
      result.count = dta.AnzahlSaetze();
      result.dmCents = dta.SummeDMCent();
      result.accountSum = dta.SummeKontonummern();
      result.bankCodeSum = dta.SummeBLZ();
      result.euroCents = dta.SummeEuroCent();
      result.created = dta.Erstellungsdatum();
      count += result.count;
      // A kind without accepted records adds nothing to the file, not even an empty logical file.
      if (result.count > 0) output += dta.Inhalt();
    }
  }
  if (count == 0) return TRunWriteOutcome::NoPayments;

  TRunFileRequest request;
  request.folder = input.folder;
  request.title =
      sepa ? QStringLiteral("Ausgabedatei SEPA") : QStringLiteral("Ausgabedatei DTAUS1");
  request.fileName = sepa ? QStringLiteral("SEPA-Überweisungen.XML") : QStringLiteral("DTAUS1");
  request.filter = sepa ? QStringLiteral("SEPA -Datei") : QStringLiteral("DTA - Datei");
  // Without a chooser the path stays empty, which counts as cancelled, the same as an empty
  // answer.
  const QString path = choose ? choose(request) : QString();
  if (path.isEmpty()) return TRunWriteOutcome::Cancelled;

  if (sepa) {
    if (!sepaFile->WriteFile(path, messages)) return TRunWriteOutcome::Failed;
  } else {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed or short
    // write leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(output) != output.size() || !file.commit()) {
      messages.Show(MessageKind::Error, kRunCaption,
                    QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2")
                        .arg(path, file.errorString()));
      return TRunWriteOutcome::Failed;
    }
    dtaus_ = output;
  }
  // Qt paths use "/" on every platform: "C:/out/DTAUS1" gives "DTAUS1".
  fileName_ = path.section(u'/', -1);
  written_ = true;
  writtenItems_ = std::move(written);
  return TRunWriteOutcome::Written;
}

QString TPaymentRun::ProtocolText(const QDate& execution) const {
  // Empty before the first Write and after one refused for its date or the firm's bank, as Write
  // clears the protocol before those checks.
  if (protocol_.isEmpty()) return {};
  const QString rule(kRuleWidth, u'_');
  const QString format = QStringLiteral("dd.MM.yyyy");
  const TKindResult& credit = results_[0];
  const TKindResult& debit = results_[1];
  QStringList lines;
  // The heading shows the day of the call and the execution date passed in; the caller has to pass
  // the date used in Write. The totals come from results_, so refused payments are listed above
  // but not counted.
  lines << QStringLiteral("DTA - Protokoll vom: ") + settings_.today().toString(format) +
               QStringLiteral("      Ausführungstermin: ") + execution.toString(format)
        << rule << protocol_ << rule
        << QStringLiteral("Anzahl Datensätze  : ") +
               Right(QLocale().toString(qlonglong(credit.count + debit.count)), 10)
        << rule
        << QStringLiteral("Summe EURO         : ") +
               Right(Money(credit.euroCents + debit.euroCents), 10);
  return lines.join(u'\n');
}

}  // namespace receivables
