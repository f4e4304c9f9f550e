/*
 * Formats wage rows as fixed-width lines and writes them to a file that replaces the old one only
 * after every line has been written. WritePayrollFile asks PayrollLine for one line per row, and
 * the variant decides whether project and cost centre are filled in. Column positions matter, so a
 * value left out is replaced by blanks of the same width.
 */
#include "jobcost/core/Payroll.h"

#include <QSaveFile>

#include "BTRVCodePage.h"
#include "ControllKeys.h"

namespace jobcost {

namespace {

const QChar kSeparator(0xB3);

QString Left(const QString& text, int length) {
  return TControllKeys::LeftJustify(text, length);
}
QString Right(const QString& text, int length) {
  return TControllKeys::RightJustify(text, length);
}

}  // namespace

QString DecimalPoint(double value) {
  return QString::number(value, 'f', 2).replace(u',', u'.');
}

QByteArray PayrollLine(const TPayrollRow& r, TPayrollVariant variant) {
  const bool costUnit = variant == TPayrollVariant::kStandard;
  const QString fields[] = {
      r.datum.toString(QStringLiteral("dd.MM.yy")).leftJustified(8, u' ', true),
      QStringLiteral("N"),
      QStringLiteral(" "),
      costUnit ? Left(r.projektNr, 10) : QString(10, u' '),
      costUnit ? Left(r.kostenstelle, 8) : QString(8, u' '),
      Left(r.kontoNr, 10),
      Left(r.uKontoNr, 5),
      r.datum.isValid() ? r.datum.toString(QStringLiteral("MM")) : QStringLiteral("  "),
      Right(DecimalPoint(r.einzelPreis), 10),
      Right(DecimalPoint(r.menge), 10),
      Right(QStringLiteral("0.00"), 12),
  };
  // The eleven fields take 77 characters and the twelve separators bring the line to
  // kPayrollLineLength, 89. A changed field width has to be matched there.
  QString line = kSeparator;
  for (const QString& f : fields) line += f + kSeparator;
  // Every character is one byte of the page; one the page lacks becomes "?".
  std::string bytes;
  bytes.reserve(kPayrollLineLength + 2);
  for (const QChar c : line) {
    // Encoding one character at a time keeps one byte per column even when the code page lacks a
    // character.
    const std::string one = EncodeCodePage(TCodePageTable::cp1252, QString(c).toStdString());
    bytes += one.size() == 1 ? one : std::string("?");
  }
  bytes += "\r\n";
  return QByteArray::fromStdString(bytes);
}

TPayrollResult WritePayrollFile(const QString& path, const std::vector<TPayrollRow>& rows,
                                TPayrollVariant variant) {
  TPayrollResult result;
  if (rows.empty()) {
    result.error = QString::fromUtf8(kNoPayrollRows);
    return result;
  }
  // QSaveFile writes to a temporary file until commit, so the early returns below leave an
  // existing file untouched.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    result.error = file.errorString();
    return result;
  }
  for (const TPayrollRow& row : rows) {
    const QByteArray line = PayrollLine(row, variant);
    if (file.write(line) != line.size()) {
      result.error = file.errorString();
      file.cancelWriting();
      return result;
    }
  }
  if (!file.commit()) {
    result.error = file.errorString();
    return result;
  }
  result.written = int(rows.size());
  return result;
}

}  // namespace jobcost
