/*
 * Turns one journal entry into tab-separated booking lines and appends finished lines to a file.
 * RevenueSplit gathers cents as stored; BookingLines converts them through Amounts, signs them for
 * credits and lays each line out with Line. An empty split gives one line from the entry's own
 * totals; a filled one gives a line per row and a balancing line when their sum misses the gross.
 * BookingFile only encodes and writes, so Open must have succeeded before Write.
 */
#include "receivables/core/BookingFile.h"

#include <cmath>
#include <cstdlib>

#include "BTRVCodePage.h"
#include "CommercialRound.h"

namespace receivables {

namespace {

constexpr QChar kTab = u'\t';

// The two digits of a number of days.
QString TwoDigitDays(int days) {
  if (days <= 0) return QStringLiteral("00");
  if (days > 99) return QStringLiteral("99");
  return QString::number(days).rightJustified(2, u'0');
}

QString RateText(double rate) {
  return QString::number(RoundCommercial(rate), 'f', 2).replace(u'.', u',');
}

QString LeftJustified(const QString& text, int width) {
  // The last argument also cuts longer texts, so the result has exactly width characters and parts
  // of a joined key cannot shift.
  return text.leftJustified(width, u' ', true);
}

// One line under construction: "L", then every field followed by a TAB; the cost block (fields
// 9 to 12) only when its cost centre is set.
struct Line {
  QString date, number, account, contra, text, amount, rate, vat;
  QString costCentre, costUnit, costMark, costNet;
  QString currency, openItem, terms;

  // The L stands directly before the date, without a TAB. The empty last field adds one more TAB
  // at the end, and without the cost block the fields after it move forward by four.
  QString Text() const {
    QStringList fields = {date, number, account, contra, text, amount, rate, vat};
    if (!costCentre.isEmpty()) fields << costCentre << costUnit << costMark << costNet;
    fields << currency << openItem << terms << QString();
    QString line = QStringLiteral("L");
    for (const QString& f : fields) line += f + kTab;
    return line;
  }
};

class Amounts {
 public:
  explicit Amounts(const BookingFirmValues& firm) : firm_(firm) {}
  // Divides first and rounds once, at the end: with a rate of 1.95583, a stored 195.583 gives
  // 10000 cents.
  int64_t Of(double stored) const {
    if (!firm_.Converts() || stored == 0) return Cents(stored);
    return Cents(stored / firm_.euroKurs);
  }
  int64_t OfCents(int64_t storedCents) const {
    if (!firm_.Converts()) return storedCents;
    return Cents(double(storedCents) / 100.0 / firm_.euroKurs);
  }

 private:
  // Held by reference, so the firm values must outlive this object.
  const BookingFirmValues& firm_;
};

double VatOf(const print::TJournalEntry& e, bool pauschal) {
  if (pauschal) return e.mwstWert[0];
  double sum = 0;
  for (double v : e.mwstWert) sum += v;
  return sum;
}

}  // namespace

void RevenueSplit::Clear() {
  // Both go together: index_ holds positions in rows_.
  index_.clear();
  rows_.clear();
}

void RevenueSplit::Add(int32_t revenueAccount, const QString& materialAccount, int vatKey,
                       int tRechNr, int64_t netCents, int64_t vatCents) {
  // The partial invoice number separates rows but is not kept in them: the same accounts and VAT
  // key in partial invoices 1 and 2 give two rows.
  const QString key = LeftJustified(QString::number(revenueAccount), 5) +
                      LeftJustified(materialAccount, 15) + QString::number(vatKey).left(1) +
                      QString::number(tRechNr).rightJustified(2, u'0');
  // rows_.size() is the position the new row will get. For a key already present try_emplace
  // changes nothing and returns the old position, so the cents are added there.
  auto [it, added] = index_.try_emplace(key, rows_.size());
  if (added) rows_.push_back({revenueAccount, materialAccount, vatKey, 0, 0});
  RevenueSplitRow& row = rows_[it->second];
  row.netCents += netCents;
  row.vatCents += vatCents;
}

QString MoneyText(int64_t cents) {
  // Sign and digits are formed apart because the whole part of -50 cents is 0 and would lose the
  // minus; the result is "-0,50".
  const int64_t whole = std::llabs(cents) / 100;
  const int64_t rest = std::llabs(cents) % 100;
  return QStringLiteral("%1%2,%3")
      .arg(cents < 0 ? QStringLiteral("-") : QString())
      .arg(whole)
      .arg(rest, 2, 10, QChar(u'0'));
}

QString PaymentTerms(int faelligTage, int skontoTage, const QString& skonto) {
  QString percent;
  for (QChar c : skonto.trimmed())
    if (c.isDigit()) percent += c;
  // Keeps the first two digits, so "2,50" is collected as "250" and gives "25".
  percent = percent.left(2);
  if (percent.isEmpty()) percent = QStringLiteral("00");
  if (percent.size() == 1) percent += u'0';
  const QString terms = TwoDigitDays(faelligTage) + TwoDigitDays(skontoTage) + percent;
  // Empty also tells BookingLines to leave out the currency and the open item amount.
  return terms == u"000000" ? QString() : terms;
}

QString CostCentreText(int32_t kostenstelle, int digits) {
  if (kostenstelle == 0) return {};
  const QString text = QString::number(kostenstelle);
  // rightJustified pads without cutting, so a number longer than digits stays whole.
  return digits > 0 ? text.rightJustified(digits, u'0') : text;
}

QString CostCentreField(int32_t kostenstelle, int digits) {
  const QString text = CostCentreText(kostenstelle, digits);
  return text.size() >= 8 ? text.right(7) : text;
}

QString CostUnitField(int32_t kostentraeger) {
  if (kostentraeger == 0) return {};
  const QString text = QString::number(kostentraeger);
  return text.size() >= 8 ? text.right(7) : text;
}

QStringList BookingLines(const print::TJournalEntry& e, const QString& subject,
                         const RevenueSplit& split, const BookingFirmValues& firm) {
  const QDate date = print::JournalDate(e.druckDatum);
  if (!date.isValid()) return {};
  const Amounts amounts(firm);
  const double claim = e.mwstNachf;
  // The extra claim is taken out of gross and VAT here because it gets a line of its own at the
  // end.
  const int64_t gross = amounts.Of(e.gesamtpreis - claim);
  const int64_t vat = amounts.Of(VatOf(e, firm.mwstPauschal) - claim);
  const bool credit = gross < 0;
  const QString terms = PaymentTerms(e.faelligTage, e.skontoTage, e.skonto);

  Line head;
  head.date = date.toString(u"dd.MM.yyyy");
  head.number = e.drucknummer.trimmed();
  head.account = e.debKonto.trimmed();
  head.text = credit ? QStringLiteral("Gutschrift")
                     : (subject.trimmed().isEmpty() ? QStringLiteral("Ausgangsrechnung")
                                                    : subject.trimmed());
  head.costCentre = CostCentreField(e.kostenstelle, firm.costCentreDigits);
  head.costUnit = CostUnitField(e.kostentraeger);
  head.terms = terms;

  QStringList lines;
  if (split.Empty()) {
    Line l = head;
    // The entry's own account wins, then the firm's; when both are 0 the field reads "0".
    l.contra = QString::number(
        e.erloeskonto != 0 || firm.revenueAccount == 0 ? e.erloeskonto : firm.revenueAccount);
    l.amount = MoneyText(gross);
    l.rate = RateText(e.mwstProzent[0]);
    l.vat = MoneyText(vat);
    if (!l.costCentre.isEmpty() || !l.costUnit.isEmpty()) {
      l.costMark = QStringLiteral("F");
      l.costNet = MoneyText(gross - vat);
    }
    if (!terms.isEmpty()) {
      l.currency = firm.InEuro() ? QStringLiteral("EUR") : QStringLiteral("DEM");
      l.openItem = MoneyText(gross - vat);
    }
    lines << l.Text();
  } else {
    int64_t sumLines = 0, sumVat = 0;
    Line last = head;
    bool first = true;
    for (const RevenueSplitRow& row : split.Rows()) {
      Line l = head;
      if (!first) l.account = QStringLiteral("*");
      first = false;
      // For a credit the row's sign is turned, so rows held as positive cents come out negative
      // like the gross.
      const int64_t net = amounts.OfCents(credit ? -row.netCents : row.netCents);
      const int64_t rowVat = amounts.OfCents(credit ? -row.vatCents : row.vatCents);
      l.contra = QString::number(row.revenueAccount != 0 ? row.revenueAccount : firm.ekto2);
      // A key outside 1 to 5 is read as key 1, which keeps the index into mwstS in range.
      const int key = row.vatKey >= 1 && row.vatKey <= 5 ? row.vatKey : 1;
      const double rate = firm.mwstS[size_t(key - 1)];
      l.amount = MoneyText(net + rowVat);
      l.rate = RateText(credit ? -rate : rate);
      l.vat = MoneyText(rowVat);
      if (!l.costCentre.isEmpty() && !l.costUnit.isEmpty()) {
        l.costMark = QStringLiteral("F");
        l.costNet = MoneyText(net);
      }
      if (!terms.isEmpty()) {
        l.currency = firm.InEuro() ? QStringLiteral("EUR") : QStringLiteral("DM");
        l.openItem = l.amount;
      }
      // Adds the rounded cents just printed, so the later comparison with gross sees any rounding
      // difference.
      sumLines += net + rowVat;
      sumVat += rowVat;
      lines << l.Text();
      last = l;
    }
    // Three rows converted to 3333 cents each against a gross of 10000 leave 1 cent, booked here
    // as "0,01". The line starts as a copy of the last row's line and so keeps its text, cost
    // centre and currency.
    if (gross != sumLines) {
      Line l = last;
      l.account = QStringLiteral("*");
      l.contra = QString::number(firm.ekto1 != 0 ? firm.ekto1 : e.erloeskonto);
      const int64_t amount = gross - sumLines;
      const int64_t balanceVat = vat - sumVat;
      l.amount = MoneyText(amount);
      l.rate = RateText(e.mwstProzent[0]);
      l.vat = MoneyText(balanceVat);
      l.costNet = MoneyText(amount - balanceVat);
      l.openItem = terms.isEmpty() ? QString() : l.amount;
      lines << l.Text();
    }
  }

  if (claim != 0) {
    Line l = head;
    l.contra = QString::number(firm.vatClaimAccount);
    l.text = claim >= 0 ? QStringLiteral("MwSt-Nachforderung")
                        : QStringLiteral("(G) MwSt-Nachforderung");
    l.amount = MoneyText(amounts.Of(claim));
    if (!l.costCentre.isEmpty() || !l.costUnit.isEmpty()) l.costMark = QStringLiteral("F");
    l.currency = QStringLiteral("EUR");
    l.terms.clear();
    lines << l.Text();
  }
  return lines;
}

bool BookingFile::Open(const QString& path) {
  Close();
  error_.clear();
  file_.setFileName(path);
  // Append keeps what the file already holds; new lines follow it.
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
    error_ = file_.errorString();
    return false;
  }
  return true;
}

void BookingFile::Close() {
  if (file_.isOpen()) file_.close();
}

bool BookingFile::Write(const QStringList& lines) {
  if (!file_.isOpen()) return false;
  // The lines are encoded in full first and handed over in one write; the flush then brings a
  // failure to light here rather than at a later call.
  std::string bytes;
  for (const QString& line : lines) {
    bytes += EncodeCodePage(TCodePageTable::cp1252, line.toStdString());
    bytes += "\r\n";
  }
  const qint64 written = file_.write(bytes.data(), qint64(bytes.size()));
  if (written != qint64(bytes.size()) || !file_.flush()) {
    // The reason is read before close, which resets the device's error string. Once closed,
    // further calls answer false until Open succeeds again.
    error_ = file_.errorString();
    file_.close();
    return false;
  }
  return true;
}

QString BookingFileErrorMessage(const QString& path, const QString& reason) {
  return QStringLiteral(
             "Die Buchungsdatei konnte nicht geschrieben werden:\n%1\n%2\n"
             "Die Ausgabe in die Datei wurde beendet.")
      .arg(path, reason);
}

}  // namespace receivables
