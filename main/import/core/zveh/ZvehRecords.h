// The records of a ZVEH 01/96 catalogue file: one record per line, the record kind in column 1,
// fixed columns. A parser copies the first characters of a line into the buffer of its kind (V, K,
// T and C: 128, H: 119, M: 134) and cuts its fields out of that buffer; columns past the line's end
// are empty, never filled with anything. Texts are trimmed where the catalogue's fields are read
// trimmed; the numbers are left as texts for the run to read.
//
// The reference list (TZvehReferences) maps the reference numbers of the C records to their
// materials: each non-empty C block becomes one entry "reference=" + number kind + flag +
// material number in a sorted list of distinct texts, and a reference is found as the first entry
// of its number in that order.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <set>

namespace zveh {

// V, header.
struct TZvehV {
  QString Infotext1;  // 10-39
  QString Infotext2;  // 40-69
  QString Copyright;  // 70-99, the publisher's rights notice
  QString Waehrung;   // 100-102
  QString Version;    // 125-128
  bool operator==(const TZvehV&) const = default;
};

// K, header.
struct TZvehK {
  QString ILNErsteller;    // 2-14
  QString NameErsteller;   // 15-44
  QString ILNEmpfaenger;   // 45-57
  QString NameEmpfaenger;  // 58-87
  bool operator==(const TZvehK&) const = default;
};

// H, a service. Zeit and Material are the untrimmed columns.
struct TZvehH {
  QString VerarbKz;     // 2
  QString LeistungsNr;  // 4-17, trimmed
  QString ILN;          // 18-24, trimmed
  QString Infotext;     // 28-47, trimmed
  QString Zeit;         // 48-54, hundredths of a minute
  QString Material;     // 55-62, hundredths
  bool operator==(const TZvehH&) const = default;
};

// One of the two text blocks of a T record.
struct TZvehTextBlock {
  QString Art;       // "1" variant text; "1", "2", "3" long-text lines
  QString ZeilenNr;  // "001", "002", ...
  QString Text;      // trimmed
  bool operator==(const TZvehTextBlock&) const = default;
  bool IsLongTextLine() const { return Art == u"1" || Art == u"2" || Art == u"3"; }
  bool IsVariant() const { return Art == u"1"; }
};

struct TZvehT {
  std::array<TZvehTextBlock, 2> Block;
  bool operator==(const TZvehT&) const = default;
};

// One of the five blocks of a C record.
struct TZvehRefBlock {
  QString Flag;        // "0": empty
  QString RefNr;       // trimmed
  QString MaterialNr;  // material number or EAN, trimmed
  bool operator==(const TZvehRefBlock&) const = default;
  bool Empty() const { return Flag == u"0" || Flag.isEmpty() || RefNr.isEmpty(); }
};

struct TZvehC {
  QString NrArt;  // 2: "1" EAN, else material number
  std::array<TZvehRefBlock, 5> Block;
  bool operator==(const TZvehC&) const = default;
};

// One of the four parts of an M record.
struct TZvehPart {
  QString Flag;   // "0": empty
  QString RefNr;  // trimmed
  QString Menge;  // hundredths, untrimmed
  bool operator==(const TZvehPart&) const = default;
  bool Empty() const { return Flag == u"0" || RefNr.isEmpty(); }
};

struct TZvehM {
  QString LeistungsNr;  // 2-15, trimmed
  std::array<TZvehPart, 4> Teil;
  bool operator==(const TZvehM&) const = default;
};

TZvehV ParseV(QStringView line);
TZvehK ParseK(QStringView line);
TZvehH ParseH(QStringView line);
TZvehT ParseT(QStringView line);
TZvehC ParseC(QStringView line);
TZvehM ParseM(QStringView line);

// A time or amount column: blank counts 0, blanks around the digits are allowed; nullopt when
// it is no number.
std::optional<double> ReadAmount(const QString& column);
// A part's quantity in hundredths as the whole number divided by 100; unreadable counts 0.
double ReadQuantity(const QString& column);

// What a reference stands for.
struct TZvehReference {
  QChar NrArt;  // '1': the material number is an EAN
  QChar Flag;
  QString MaterialNr;
  bool IsEan() const { return NrArt == u'1'; }
  bool operator==(const TZvehReference&) const = default;
};

class TZvehReferences {
 public:
  // The entries of the record's non-empty blocks.
  void Add(const TZvehC& record);
  // The first entry of the number in sorted order; nullopt when there is none.
  std::optional<TZvehReference> Find(const QString& refNr) const;
  void Clear() { entries_.clear(); }
  bool Empty() const { return entries_.empty(); }
  int Count() const { return int(entries_.size()); }

 private:
  std::set<QString> entries_;
};

}  // namespace zveh
