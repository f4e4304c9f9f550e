/*
 * Collects a debtor account and a list of transfers, checks them and writes them as an ISO 20022
 * pain.001 credit transfer file. The two Add methods refuse nothing: they normalise and cut the
 * values and note whether IBAN and BIC are valid. WriteFile then takes fixed steps: Faults decides
 * whether to go on, Complete fills in identifiers, counts and sums, Document turns the rows into
 * bytes, and the result is saved. Amounts are whole cents from the moment a transfer is added, so
 * sums are exact.
 */
#include "receivables/core/SepaCreditTransfer.h"

#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>

#include "ControllKeys.h"
#include "MessageService.h"
#include "receivables/core/BankIdentifiers.h"

namespace receivables {
namespace {

const QString kCaption = QStringLiteral("SEPA-Überweisungen");

// The permitted range in cents, both ends included: 0.01 to 999,999,999.99 euro.
constexpr int64_t kLowestCents = 1;
constexpr int64_t kHighestCents = 99'999'999'999;
// Faults listed in one message before the rest is only counted.
constexpr int kListedFaults = 20;

const QDate kDayZero{1899, 12, 30};

// The bank's text rules: no control characters (a line break would also break the CR LF lines)
// and nothing XML cannot carry; umlauts and ß as two letters. Then cut, so that the cut sees the
// longer text; a surrogate pair is never split.
QString Cut(QString text, int length) {
  // Length counts UTF-16 units. If the cut falls inside a surrogate pair, the orphaned first half
  // is dropped too, so the result can be one unit shorter than the limit.
  if (text.size() > length) {
    text.truncate(length);
    if (text.back().isHighSurrogate()) text.chop(1);
  }
  return text;
}

// Replacement comes before the cut because it can lengthen the text: "Müller" with a limit of 6
// first becomes "Mueller" and then "Muelle".
QString Fit(const QString& text, int length) {
  // Most texts are plain printable ASCII and are taken as they are.
  const auto plain = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; };
  if (std::all_of(text.begin(), text.end(), plain)) return Cut(text, length);
  QString out;
  out.reserve(text.size() + 8);
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    const char16_t u = c.unicode();
    if (u < 0x80) {
      // A control character becomes a blank instead of vanishing, so words on two lines stay
      // apart.
      out += (u < 0x20 || u == 0x7f) ? QChar(u' ') : c;
      continue;
    }
    switch (u) {
      case u'ä':
        out += QLatin1StringView("ae");
        continue;
      case u'ö':
        out += QLatin1StringView("oe");
        continue;
      case u'ü':
        out += QLatin1StringView("ue");
        continue;
      case u'ß':
        out += QLatin1StringView("ss");
        continue;
      case u'Ä':
        out += QLatin1StringView("Ae");
        continue;
      case u'Ö':
        out += QLatin1StringView("Oe");
        continue;
      case u'Ü':
        out += QLatin1StringView("Ue");
        continue;
      default:
        break;
    }
    // A complete pair is one character outside the basic plane and is copied whole; the increment
    // skips its second half, which would otherwise be taken for a stray one.
    if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
    } else if (u <= 0x9f || c.isSurrogate() || u == 0xfffe || u == 0xffff) {
      // Covers the control characters 0x80 to 0x9f, surrogates without a partner, and the two code
      // points XML forbids.
      out += u' ';
    } else {
      out += c;
    }
  }
  return Cut(std::move(out), length);
}

// Builds the text from integers, so neither rounding nor the user's decimal comma can get in:
// 12345 gives "123.45" and 5 gives "0.05". It expects an amount that is not negative, which Faults
// ensures before a file is written.
QString Cents(int64_t cents) {
  const int64_t whole = cents / 100, rest = cents % 100;
  QString text = QString::number(whole);
  text += u'.';
  text += QChar(u'0' + int(rest / 10));
  text += QChar(u'0' + int(rest % 10));
  return text;
}

QString Stamp(const QDateTime& at, const QString& format) {
  // The C locale keeps the stamps independent of the user's regional settings.
  return QLocale::c().toString(at, format);
}

QString SixDigits(size_t number) {
  // Pads with zeros, so 7 gives "000007"; a number above 999999 is written in full and not cut.
  return QStringLiteral("%1").arg(qulonglong(number), 6, 10, QChar(u'0'));
}

// One leaf line; an empty value leaves the element out.
void Leaf(QXmlStreamWriter& w, const QString& name, const QString& value) {
  if (!value.isEmpty()) w.writeTextElement(name, value);
}

}  // namespace

TTransSEPA::TTransSEPA(Clock now) : now_(std::move(now)) {}

void TTransSEPA::AddPaymentInfo(const QString& debtorName, const QString& debtorIban,
                                double executionDate, const QString& debtorBic) {
  SepaPaymentInfoRow row;
  row.DbtrNm = Fit(debtorName, 70);
  const QString iban = NormalIban(debtorIban), bic = NormalBic(debtorBic);
  // Validity is judged on the normalised value before Fit shortens it, so an overlong IBAN or BIC
  // cannot become valid through the cut. Faults relies on these flags later.
  row.ibanValid = IsValidIban(iban);
  row.bicValid = IsValidBic(bic);
  row.DbtrAcctIBAN = Fit(iban, 34);
  row.DbtrAgtBIC = Fit(bic, 11);
  // -1 stands for "no date" and leaves the field null, which Complete turns into the current day.
  // The fraction of a day is dropped, so 45292.75 is 1.1.2024.
  if (executionDate != -1 && std::isfinite(executionDate))
    row.ReqdExctnDt = kDayZero.addDays(qint64(std::floor(executionDate)));
  memP.push_back(std::move(row));
}

void TTransSEPA::AddTransaction(const QString& creditorName, const QString& creditorIban,
                                const QString& remittance, const QString& creditorBic,
                                double amount) {
  SepaTransactionRow row;
  // Rounded once: the printed amount and the control sum are made from the same cents.
  const double rounded = TControllKeys::Round2(amount);
  // The bound keeps the multiplied value far inside the 64-bit range; beyond it, or for a value
  // that is not finite, the amount stays unset and Faults reports it as invalid. Rounding to the
  // nearest cent matters because 19.99 * 100 falls just short of 1999 in binary, and truncation
  // would lose a cent.
  if (std::isfinite(rounded) && std::abs(rounded) < 1e15)
    row.InstrAmt = std::llround(rounded * 100);
  const QString iban = NormalIban(creditorIban), bic = NormalBic(creditorBic);
  row.ibanValid = IsValidIban(iban);
  row.bicValid = IsValidBic(bic);
  row.CdtrAcctIBAN = Fit(iban, 34);
  row.CdtrAgtBIC = Fit(bic, 11);
  row.CdtrNm = Fit(creditorName, 70);
  row.UstrdRmtInf = Fit(remittance, 140);
  memT.push_back(std::move(row));
}

// What would make the bank refuse the file, one line per fault.
QStringList TTransSEPA::Faults() const {
  // All faults are gathered instead of stopping at the first, so the user can correct them in one
  // go. An empty list is the condition for writing the file.
  QStringList faults;
  if (memP.empty()) faults << QStringLiteral("Es ist kein Auftraggeberkonto eingetragen.");
  // Every block would carry all transfers, so a second block would pay everyone twice.
  if (memP.size() > 1)
    faults << QStringLiteral("Eine Datei nimmt nur ein Auftraggeberkonto auf, eingetragen sind %1.")
                  .arg(memP.size());
  for (size_t i = 0; i < memP.size(); ++i) {
    const SepaPaymentInfoRow& p = memP[i];
    const QString row = QStringLiteral("Auftraggeber %1: ").arg(i + 1);
    // Trimmed for the test because Fit can turn a name of control characters into mere blanks.
    if (p.DbtrNm.trimmed().isEmpty()) faults << row + QStringLiteral("Der Name fehlt.");
    if (p.DbtrAcctIBAN.isEmpty())
      faults << row + QStringLiteral("Die IBAN fehlt.");
    else if (!p.ibanValid)
      faults << row + QStringLiteral("Die IBAN %1 ist ungültig.").arg(p.DbtrAcctIBAN);
    if (p.DbtrAgtBIC.isEmpty())
      faults << row + QStringLiteral("Die BIC fehlt.");
    else if (!p.bicValid)
      faults << row + QStringLiteral("Die BIC %1 ist ungültig.").arg(p.DbtrAgtBIC);
  }
  if (memT.empty()) faults << QStringLiteral("Es ist keine Überweisung eingetragen.");
  for (size_t i = 0; i < memT.size(); ++i) {
    const SepaTransactionRow& t = memT[i];
    // Made only for a row at fault: most rows have none.
    const bool noName = t.CdtrNm.trimmed().isEmpty();
    // Captures the loop's variables by reference, so it may be called only within the same pass.
    const auto row = [&] {
      return noName ? QStringLiteral("Überweisung %1: ").arg(i + 1)
                    : QStringLiteral("Überweisung %1 (%2): ").arg(i + 1).arg(t.CdtrNm);
    };
    if (noName) faults << row() + QStringLiteral("Der Name des Empfängers fehlt.");
    if (t.CdtrAcctIBAN.isEmpty())
      faults << row() + QStringLiteral("Die IBAN des Empfängers fehlt.");
    else if (!t.ibanValid)
      faults << row() +
                    QStringLiteral("Die IBAN %1 des Empfängers ist ungültig.").arg(t.CdtrAcctIBAN);
    if (t.CdtrAgtBIC.isEmpty())
      faults << row() + QStringLiteral("Die BIC des Empfängers fehlt.");
    else if (!t.bicValid)
      faults << row() + QStringLiteral("Die BIC %1 des Empfängers ist ungültig.").arg(t.CdtrAgtBIC);
    // The test for a missing amount has to come first, since the comparisons dereference the
    // optional.
    if (!t.InstrAmt || *t.InstrAmt < kLowestCents || *t.InstrAmt > kHighestCents) {
      // The conversion to a floating-point value serves the message only: 12345678 cents are shown
      // as "123.456,78".
      const QString amount =
          t.InstrAmt ? QLocale(QLocale::German).toString(double(*t.InstrAmt) / 100, 'f', 2)
                     : QStringLiteral("ungültig");
      faults << row() + QStringLiteral(
                            "Der Betrag (%1) liegt nicht zwischen 0,01 und "
                            "999.999.999,99 Euro.")
                            .arg(amount);
    }
  }
  return faults;
}

// Expects rows that Faults has accepted. A second call renews identifiers, counts and sums, but a
// default remittance text or execution date set by the first call stays, because it no longer
// looks empty.
void TTransSEPA::Complete() {
  const QString stamp = Stamp(now_(), QStringLiteral("yyyyMMdd HHmmss"));
  int64_t sum = 0;
  for (size_t i = 0; i < memT.size(); ++i) {
    SepaTransactionRow& t = memT[i];
    // One stamp serves all rows, and the running number makes each identifier unique within the
    // file. With six digits the text has 30 characters, so the limit of 35 does not cut the number
    // off.
    t.EndToEndId = Fit(QStringLiteral("Werkora ") + stamp + u' ' + SixDigits(i + 1), 35);
    if (t.UstrdRmtInf.isEmpty()) t.UstrdRmtInf = Fit(QStringLiteral("Werkora-Überweisung"), 140);
    if (t.InstrAmt) sum += *t.InstrAmt;
  }
  // The single header row is created once and reused by later calls.
  if (memH.empty()) memH.emplace_back();
  SepaHeaderRow& h = memH.front();
  h.MsgId = Fit(QStringLiteral("MsgID ") + Stamp(now_(), QStringLiteral("yyyyMMddHHmmss")), 35);
  h.CreDtTm = Fit(Stamp(now_(), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")), 30);
  h.NbOfTxs = int(memT.size());
  h.CtrlSum = sum;
  h.InitgPtyNm = Fit(QStringLiteral("Werkora"), 70);
  for (size_t i = 0; i < memP.size(); ++i) {
    SepaPaymentInfoRow& p = memP[i];
    p.PmtInfId = Fit(QStringLiteral("PmtInfo ") + SixDigits(i + 1), 35);
    p.PmtMtd = QStringLiteral("TRF");
    // Count and sum cover all transfers, as in the header. That is right only because Faults
    // admits a single debtor block.
    p.NbOfTxs = int(memT.size());
    p.CtrlSum = sum;
    p.Svctl = QStringLiteral("SEPA");
    if (p.ReqdExctnDt.isNull()) p.ReqdExctnDt = now_().date();
    p.ChrgBr = QStringLiteral("SLEV");
  }
}

// The document with LF line ends. The writer escapes &, <, > and " in values itself, which is all
// the escaping the file needs: the rows hold no control characters and no umlauts any more.
QByteArray TTransSEPA::Document() const {
  QByteArray body;
  // Only an estimate to save reallocations; a longer document still fits.
  body.reserve(qsizetype(2048 + 700 * memT.size()));
  QXmlStreamWriter w(&body);
  // Formatting with an indent of 0 puts elements on separate lines without leading blanks.
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(0);
  // No writeStartDocument: the declaration has the bank's own form and is put in front; the
  // writer's line break before the first element ends it.
  w.writeStartElement(QStringLiteral("Document"));
  w.writeAttribute(QStringLiteral("xmlns"),
                   QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.002.03"));
  w.writeAttribute(QStringLiteral("xmlns:xsi"),
                   QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
  w.writeAttribute(QStringLiteral("xsi:schemaLocation"),
                   QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.002.03 "
                                  "pain.001.002.03.xsd"));
  w.writeStartElement(QStringLiteral("CstmrCdtTrfInitn"));

  // Needs the header row that Complete creates; on an empty list this access would be undefined.
  const SepaHeaderRow& h = memH.front();
  w.writeStartElement(QStringLiteral("GrpHdr"));
  Leaf(w, QStringLiteral("MsgId"), h.MsgId);
  Leaf(w, QStringLiteral("CreDtTm"), h.CreDtTm);
  if (h.NbOfTxs) Leaf(w, QStringLiteral("NbOfTxs"), QString::number(*h.NbOfTxs));
  if (h.CtrlSum) Leaf(w, QStringLiteral("CtrlSum"), Cents(*h.CtrlSum));
  w.writeStartElement(QStringLiteral("InitgPty"));
  Leaf(w, QStringLiteral("Nm"), h.InitgPtyNm);
  w.writeEndElement();  // InitgPty
  w.writeEndElement();  // GrpHdr

  for (const SepaPaymentInfoRow& p : memP) {
    // The schema prescribes the sequence of the child elements, so these calls must not be
    // rearranged, here or in the transfers below.
    w.writeStartElement(QStringLiteral("PmtInf"));
    Leaf(w, QStringLiteral("PmtInfId"), p.PmtInfId);
    Leaf(w, QStringLiteral("PmtMtd"), p.PmtMtd);
    if (p.NbOfTxs) Leaf(w, QStringLiteral("NbOfTxs"), QString::number(*p.NbOfTxs));
    if (p.CtrlSum) Leaf(w, QStringLiteral("CtrlSum"), Cents(*p.CtrlSum));
    w.writeStartElement(QStringLiteral("PmtTpInf"));
    w.writeStartElement(QStringLiteral("SvcLvl"));
    Leaf(w, QStringLiteral("Cd"), p.Svctl);
    w.writeEndElement();  // SvcLvl
    w.writeEndElement();  // PmtTpInf
    if (p.ReqdExctnDt.isValid())
      Leaf(w, QStringLiteral("ReqdExctnDt"), p.ReqdExctnDt.toString(Qt::ISODate));
    w.writeStartElement(QStringLiteral("Dbtr"));
    Leaf(w, QStringLiteral("Nm"), p.DbtrNm);
    w.writeEndElement();  // Dbtr
    w.writeStartElement(QStringLiteral("DbtrAcct"));
    w.writeStartElement(QStringLiteral("Id"));
    Leaf(w, QStringLiteral("IBAN"), p.DbtrAcctIBAN);
    w.writeEndElement();  // Id
    w.writeEndElement();  // DbtrAcct
    w.writeStartElement(QStringLiteral("DbtrAgt"));
    w.writeStartElement(QStringLiteral("FinInstnId"));
    Leaf(w, QStringLiteral("BIC"), p.DbtrAgtBIC);
    w.writeEndElement();  // FinInstnId
    w.writeEndElement();  // DbtrAgt
    Leaf(w, QStringLiteral("ChrgBr"), p.ChrgBr);

    // The transfers are not tied to a debtor row: each block writes the complete list.
    for (const SepaTransactionRow& t : memT) {
      w.writeStartElement(QStringLiteral("CdtTrfTxInf"));
      w.writeStartElement(QStringLiteral("PmtId"));
      Leaf(w, QStringLiteral("EndToEndId"), t.EndToEndId);
      w.writeEndElement();  // PmtId
      w.writeStartElement(QStringLiteral("Amt"));
      if (t.InstrAmt) {
        w.writeStartElement(QStringLiteral("InstdAmt"));
        w.writeAttribute(QStringLiteral("Ccy"), QStringLiteral("EUR"));
        // Written by hand and not through Leaf because the element carries the currency attribute.
        w.writeCharacters(Cents(*t.InstrAmt));
        w.writeEndElement();  // InstdAmt
      }
      w.writeEndElement();  // Amt
      w.writeStartElement(QStringLiteral("CdtrAgt"));
      w.writeStartElement(QStringLiteral("FinInstnId"));
      Leaf(w, QStringLiteral("BIC"), t.CdtrAgtBIC);
      w.writeEndElement();  // FinInstnId
      w.writeEndElement();  // CdtrAgt
      w.writeStartElement(QStringLiteral("Cdtr"));
      Leaf(w, QStringLiteral("Nm"), t.CdtrNm);
      w.writeEndElement();  // Cdtr
      w.writeStartElement(QStringLiteral("CdtrAcct"));
      w.writeStartElement(QStringLiteral("Id"));
      Leaf(w, QStringLiteral("IBAN"), t.CdtrAcctIBAN);
      w.writeEndElement();  // Id
      w.writeEndElement();  // CdtrAcct
      w.writeStartElement(QStringLiteral("RmtInf"));
      Leaf(w, QStringLiteral("Ustrd"), t.UstrdRmtInf);
      w.writeEndElement();  // RmtInf
      w.writeEndElement();  // CdtTrfTxInf
    }
    w.writeEndElement();  // PmtInf
  }
  w.writeEndElement();   // CstmrCdtTrfInitn
  w.writeEndDocument();  // closes Document and ends its line
  // An empty array is the failure signal that WriteFile tests for.
  if (w.hasError()) return {};

  static const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";
  QByteArray out;
  // One additional byte for each line end, so the buffer is sized exactly.
  out.reserve(declaration.size() + body.size() + body.count('\n'));
  out += declaration;
  for (const char c : body) {
    // Turns each LF into CR LF. The values contribute no line breaks of their own, because Fit has
    // replaced them with blanks.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool TTransSEPA::WriteFile(const QString& fileName, MessageService& messages) {
  // Checked before anything is completed or opened, so a refusal leaves the rows and an existing
  // file unchanged.
  const QStringList faults = Faults();
  if (!faults.isEmpty()) {
    QString text = QStringLiteral("Die SEPA-Datei wurde nicht geschrieben:\n");
    // With 23 faults, for example, 20 lines are listed and the last line counts 3 more.
    text += faults.mid(0, kListedFaults).join(u'\n');
    if (faults.size() > kListedFaults)
      text += QStringLiteral("\n… und %1 weitere Fehler.").arg(faults.size() - kListedFaults);
    messages.Show(MessageKind::Error, kCaption, text);
    return false;
  }
  Complete();
  const QByteArray document = Document();
  if (document.isEmpty()) {
    messages.Show(MessageKind::Error, kCaption,
                  QStringLiteral("Die SEPA-Datei konnte nicht erstellt werden."));
    return false;
  }
  // Written beside the target and renamed over it, so that a failed save leaves neither a
  // partial file nor a changed old one.
  QSaveFile file(fileName);
  // The steps run from left to right and stop at the first failure, so commit is reached only
  // after every byte has been accepted.
  if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() ||
      !file.commit()) {
    // The reason is fetched before the cancellation, which could otherwise replace it.
    const QString reason = file.errorString();
    file.cancelWriting();
    messages.Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Die Datei %1 konnte nicht gespeichert werden:\n%2").arg(fileName, reason));
    return false;
  }
  return true;
}

}  // namespace receivables
