// DIGIS (UGS) article files: text lines in code page 850, one article per line beginning with
// "A". Each line loses its leading blanks and control characters and is cut or padded to 35
// characters; the article number is characters 7 to 21, the quantity in thousandths characters
// 24 to 31. Other lines are skipped.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace calc {

struct DigisArticle {
  int Line = 0;    // 1-based line of the file
  QString Number;  // the supplier sign (when given) followed by the article number
  double Quantity = 0;
  bool QuantityValid = true;  // false: the quantity field held something else than digits
};

// The article lines of a file's bytes. supplierSign is put in front of every number, which is then
// cut to 20 characters.
std::vector<DigisArticle> ReadDigis(const QByteArray& bytes, const QString& supplierSign = {});

}  // namespace calc
