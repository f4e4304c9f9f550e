// The tables that the GAEB XML reader fills: the head blocks as name/value rows and as typed
// one-record tables, the rows of the bill (MD_Pos) and the OZ breakdown's levels.
//
// Typed records hold their fields by name (case ignored); a field that the file did not give
// reads as the empty text, 0 or false. Strings are cut to the field's size when set.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <vector>

#include "gaeb/core/xml/XmlTree.h"

namespace gaeb::xml {

struct NameValueRow {
  int id = 0;
  QString NodeName;  // 20
  QString Name;      // 50: lower case, first letter upper case
  QString Wert;      // 128: the decoded value
  Handle Pointer = 0;
};
using NameValueTable = std::vector<NameValueRow>;

enum class FieldType : uint8_t { kString, kMemo, kInt, kBool, kFloat };

struct FieldSpec {
  const char* name;
  FieldType type;
  int size;  // strings only
};

// One record of a typed head table (PRN_GAEBInfo, ...).
class TTypedRecord {
 public:
  TTypedRecord() = default;
  explicit TTypedRecord(std::vector<FieldSpec> specs);

  const FieldSpec* Spec(const QString& name) const;
  // The value of a name/value row into its field: false when the value does not convert.
  bool Fill(const QString& field, const QString& wert);
  void Clear() { values_.clear(); }

  QString Text(const QString& name) const;
  int64_t Int(const QString& name) const;
  double Real(const QString& name) const;
  bool Bool(const QString& name) const;
  bool Has(const QString& name) const { return values_.contains(name.toLower()); }

 private:
  std::vector<FieldSpec> specs_;
  QHash<QString, int> index_;        // lower-case name -> spec
  QHash<QString, QVariant> values_;  // lower-case name -> value
};

TTypedRecord MakeGaebInfoRecord();
TTypedRecord MakePrjInfoRecord();
TTypedRecord MakeAwardInfoRecord();
TTypedRecord MakeOwnRecord();
TTypedRecord MakeBoQInfoRecord();

// The kinds of MD_Pos rows (ImageIdx).
enum RowKind : int16_t {
  kTopCategory = 0,  // top-level category with label
  kCategory = 1,
  kRemark = 2,
  kPerfDescr = 3,
  kItem = 4,
  kSubDescr = 5,
  kMarkupItem = 6,
  kAddText = 7,  // contract text
  kLowerCategory = 8,
  kDescriptionText = 9,
};

struct PosRow {
  int lfdNr = 0;
  int Parent = 0;
  QString ID;
  int16_t ImageIdx = kCategory;
  QString Typ, Posart, KText;
  Handle LTextPointer = 0;
  QString PosNr, RNoPart, RNoIndex;
  int ALNGroupNo = 0, ALNSerNo = 0;
  bool Accepted = false, ProvisAccpt = false, NotAppl = false, HourIt = false, KeyIt = false,
       UPBkdn = false, MarkupIt = false, QtyTBD = false, QtySpec = false, LumpSumItem = false,
       SumDescr = false, LblTx = false;
  int CONo = 0;
  QString COStatus, RefDescr, RefRNo, RefPerfNo;
  double Qty = 0, Qty1 = 0, PredQty = 0, BillQty = 0;
  QString QtySplit, QU;
  double UP = 0, UP110 = 0;
  std::array<double, 6> UPComp{};
  double Total = 0, DiscountPcnt = 0, DiscountAmt = 0, IT = 0, TotAfterDisc = 0, TotalSUM = 0,
         VAT = 0, TotalGross = 0;
  double UPFrom = 0, UPAvg = 0, UPTo = 0, UPWgFrom = 0, UPWgAvg = 0, UPWgTo = 0;
  QString PriceInfo;
  double TimeQu = 0;
  QString StLNo;
  int SubDNo = 0, PerfNo = 0;
  Handle NodeAdr = 0;
};

// Fills the field of that element name (case ignored) from the element's value: false when the
// row has no such field; error set when the value does not convert.
bool FillPosField(PosRow& row, const QString& name, const TXmlTree& tree, Handle element,
                  bool& error);

struct Level {
  int Parent = 0;
  QString Part, Type, LblBoQBkdn;
  int Length = 0;
  bool Num = false;
  QChar Alignment;  // 'l', 'r' or none
};

constexpr int kMaxLevels = 7;

// A text as the presentation code page shows it: every character outside Windows-1252 becomes
// the replacement ("¿" for values, "?" for long texts).
QString ToCodePage(const QString& text, char replacement = char(191));

}  // namespace gaeb::xml
