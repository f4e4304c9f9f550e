#include "calc/core/DigisFile.h"

#include <string>

#include "BTRVCodePage.h"

namespace calc {

namespace {

bool IsBlankOrControl(QChar c) {
  return c.unicode() <= 32;
}

// The quantity field: blanks around digits; empty is 0.
bool ParseQuantity(const QString& field, double* value) {
  const QString t = field.trimmed();
  *value = 0;
  if (t.isEmpty()) return true;
  long long n = 0;
  for (QChar c : t) {
    if (c < u'0' || c > u'9') return false;
    n = n * 10 + (c.unicode() - u'0');
  }
  *value = double(n) / 1000.0;
  return true;
}

}  // namespace

std::vector<DigisArticle> ReadDigis(const QByteArray& bytes, const QString& supplierSign) {
  std::vector<DigisArticle> result;
  const QString text = QString::fromStdString(
      DecodeCodePage(TCodePageTable::cp850, std::string_view(bytes.constData(), bytes.size())));
  const QStringList lines = text.split(u'\n');
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    int start = 0;
    while (start < line.size() && IsBlankOrControl(line[start])) ++start;
    line = line.mid(start).leftJustified(35, u' ', true);
    if (!line.startsWith(u'A')) continue;
    DigisArticle a;
    a.Line = i + 1;
    QString number = line.mid(6, 15);
    while (!number.isEmpty() && IsBlankOrControl(number.back())) number.chop(1);
    if (!supplierSign.isEmpty()) number = (supplierSign + number).left(20);
    a.Number = number;
    a.QuantityValid = ParseQuantity(line.mid(23, 8), &a.Quantity);
    result.push_back(a);
  }
  return result;
}

}  // namespace calc
