// GAEB 90 lines written by hand for the tests: each record 80 columns, the type in columns 1-2,
// the fields at their columns, the record number in columns 75-80.
#pragma once

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <utility>

#include "TextCodePages.h"

namespace gaeb_test {

struct Field {
  int column;  // 1-based
  QString text;
};

class Gaeb90Lines {
 public:
  Gaeb90Lines& Add(const char* type, std::initializer_list<Field> fields) {
    QString line(80, u' ');
    line.replace(0, 2, QString::fromLatin1(type));
    for (const Field& f : fields) line.replace(f.column - 1, f.text.size(), f.text);
    line.replace(74, 6, QStringLiteral("%1").arg(++count_, 6, 10, QChar(u'0')));
    bytes_ += textpages::EncodeOem(line) + "\r\n";
    return *this;
  }
  // A line as it stands (text blocks, empty lines).
  Gaeb90Lines& Raw(const QString& line) {
    bytes_ += textpages::EncodeOem(line) + "\r\n";
    return *this;
  }
  // Header: data kind, mask; award and DV numbers.
  Gaeb90Lines& Header(const QString& kind, const QString& mask) {
    return Add("00", {{11, kind},
                      {13, QStringLiteral("L")},
                      {14, QStringLiteral("V-2026-17")},
                      {29, QStringLiteral("DV000001")},
                      {37, QStringLiteral("007")},
                      {63, mask},
                      {72, QStringLiteral("26")}});
  }
  Gaeb90Lines& Position(const QString& oz, const QString& quantity, const QString& unit,
                        const QString& kind = QStringLiteral("   "),
                        const QString& sign = QStringLiteral(" ")) {
    return Add("21", {{3, oz}, {12, kind}, {23, sign}, {24, quantity}, {35, unit}});
  }
  Gaeb90Lines& Price(const QString& oz, const QString& unit, const QString& total) {
    return Add("23", {{3, oz}, {13, unit}, {25, total}});
  }
  Gaeb90Lines& Text(const char* type, const QString& text) { return Add(type, {{3, text}}); }
  Gaeb90Lines& End() { return Add("99", {}); }
  const QByteArray& Bytes() const { return bytes_; }

 private:
  QByteArray bytes_;
  int count_ = 0;
};

}  // namespace gaeb_test
