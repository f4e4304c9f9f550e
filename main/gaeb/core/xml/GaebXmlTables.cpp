/*
 * Converts text to what Windows-1252 can show and turns element text into typed fields, by two
 * separate routes. Head values go through TTypedRecord, where a list of field specs decides how
 * Fill stores a value and the getters read it back by name. Elements of the bill go through
 * FillPosField, which looks up the element name in one shared table and writes straight into a
 * PosRow member. Both routes match names in lower case, and both report a failed number to the
 * caller while leaving the old value in place.
 */
#include "gaeb/core/xml/GaebXmlTables.h"

#include <variant>

#include "ControllText.h"
#include "TextCodePages.h"

namespace gaeb::xml {

QString ToCodePage(const QString& text, char replacement) {
  // Most texts are Latin-1 already: nothing to convert.
  bool plain = true;
  // The range 0x80 to 0x9F counts as not plain although it is below 0xFF, because Windows-1252
  // uses those byte values for other characters. "ß" (U+00DF) passes unchanged, while "€" (U+20AC)
  // sends the whole text through the conversion.
  for (const QChar c : text)
    if (c.unicode() > 0xFF || (c.unicode() >= 0x80 && c.unicode() < 0xA0)) {
      plain = false;
      break;
    }
  if (plain) return text;
  return textpages::DecodeAnsi(TControllText::Utf8ToCodePage(text.toUtf8(), replacement));
}

// ---- Typed records

TTypedRecord::TTypedRecord(std::vector<FieldSpec> specs) : specs_(std::move(specs)) {
  // The index stores positions in specs_, so the list must not be reordered or shortened
  // afterwards.
  for (size_t i = 0; i < specs_.size(); ++i)
    index_.insert(QString::fromLatin1(specs_[i].name).toLower(), int(i));
}

// The pointer leads into specs_ and holds as long as this record is neither destroyed nor assigned
// anew. Null means the record has no such field.
const FieldSpec* TTypedRecord::Spec(const QString& name) const {
  const auto it = index_.constFind(name.toLower());
  return it == index_.cend() ? nullptr : &specs_[size_t(*it)];
}

// False means just one thing: a number did not convert. An unknown field name returns true and is
// dropped, so a block may carry elements that the record does not list. After a failure, an
// earlier value of the field stays.
bool TTypedRecord::Fill(const QString& field, const QString& wert) {
  const FieldSpec* spec = Spec(field);
  if (!spec) return true;
  const QString key = field.toLower();
  bool ok = true;
  switch (spec->type) {
    case FieldType::kString:
      values_.insert(key, wert.left(spec->size));
      break;
    // Memo text is accepted but not stored, so Has stays false for such a field and Text gives an
    // empty string.
    case FieldType::kMemo:
      break;
    // An empty or blank value does not convert and therefore counts as a failure, not as 0.
    case FieldType::kInt: {
      const qlonglong v = wert.trimmed().toLongLong(&ok);
      if (ok) values_.insert(key, v);
      break;
    }
    // The comparison is exact: "yes" or " Yes" stores false, and no error is reported.
    case FieldType::kBool:
      values_.insert(key, wert == u"Yes");
      break;
    case FieldType::kFloat: {
      // Either separator: a total of "1234.5" is as good a number as "1234,50".
      const double v = QString(wert.trimmed()).replace(u',', u'.').toDouble(&ok);
      if (ok) values_.insert(key, v);
      break;
    }
  }
  return ok;
}

// The getters look in values_ and not in the specs, so a misspelt name reads just like a field
// that was not given. Callers that must tell 0 or false from absent need Has.
QString TTypedRecord::Text(const QString& name) const {
  return values_.value(name.toLower()).toString();
}
int64_t TTypedRecord::Int(const QString& name) const {
  return values_.value(name.toLower()).toLongLong();
}
double TTypedRecord::Real(const QString& name) const {
  return values_.value(name.toLower()).toDouble();
}
bool TTypedRecord::Bool(const QString& name) const {
  return values_.value(name.toLower()).toBool();
}

namespace {
// Short names for the spec lists below. Fill reads the size for S alone, so the 0 beside the other
// types cuts nothing.
constexpr FieldType S = FieldType::kString, M = FieldType::kMemo, I = FieldType::kInt,
                    B = FieldType::kBool, F = FieldType::kFloat;
}

// Every field is text, so Fill cannot fail on this record.
TTypedRecord MakeGaebInfoRecord() {
  return TTypedRecord({{"Version", S, 10},
                       {"VersDate", S, 10},
                       {"Date", S, 10},
                       {"Time", S, 10},
                       {"ProgSystem", S, 60},
                       {"ProgName", S, 60},
                       {"Certific", S, 9},
                       {"Zeichensatz", S, 10}});
}

TTypedRecord MakePrjInfoRecord() {
  return TTypedRecord({{"NamePrj", S, 60},
                       {"LblPrj", S, 60},
                       {"Descrip", M, 0},
                       {"Cur", S, 4},
                       {"CurLbl", S, 50},
                       {"BidCommPerm", B, 0},
                       {"Question", S, 80},
                       {"Response", S, 80},
                       {"AddText", M, 0}});
}

TTypedRecord MakeAwardInfoRecord() {
  return TTypedRecord(
      {{"Cat", S, 10},       {"SpecialType", S, 14}, {"Cur", S, 4},         {"CurLbl", S, 50},
       {"BidDate", S, 10},   {"OpenDate", S, 10},    {"OpenTime", S, 10},   {"EvalEnd", S, 10},
       {"SubmLoc", S, 60},   {"CnstStart", S, 10},   {"CnstEnd", S, 10},    {"ContrNo", S, 20},
       {"ContrDate", S, 10}, {"AcceptType", S, 60},  {"AcceptDate", S, 10}, {"WarrDur", I, 0},
       {"WarrUnit", S, 6},   {"WarrEnd", S, 10},     {"PerformPcnt", F, 0}, {"WarrantPcnt", F, 0},
       {"COInfo", I, 0},     {"MaintInfo", I, 0},    {"MastAgrInfo", I, 0}});
}

TTypedRecord MakeOwnRecord() {
  return TTypedRecord(
      {{"Name1", S, 40},   {"Name2", S, 40},     {"Name3", S, 40},     {"Name4", S, 40},
       {"Street", S, 40},  {"PCode", S, 20},     {"City", S, 40},      {"Country", S, 40},
       {"ILN", S, 20},     {"CtlgID", S, 100},   {"CtlgCode", S, 100}, {"Contact", S, 40},
       {"Phone", S, 20},   {"Fax", S, 20},       {"Email", S, 256},    {"VATID", S, 80},
       {"LblBank", S, 80}, {"BRNo", S, 30},      {"AcctNo", S, 20},    {"DPNo", S, 88},
       {"AwardNo", S, 15}, {"AcctRecNo", S, 20}, {"CntryType", S, 10}, {"CntryName", S, 3},
       {"AddText", M, 0}});
}

// NoUPComps is text of one character, not a number, so a wrong value is kept and not reported. The
// amounts are F and accept a comma or a point as decimal separator.
TTypedRecord MakeBoQInfoRecord() {
  return TTypedRecord({{"Name", S, 8},         {"LblBoQ", S, 60},      {"CPVNo", S, 12},
                       {"CPVText", S, 100},    {"CONo", I, 0},         {"COStatus", S, 10},
                       {"Date", S, 10},        {"OutlCompl", S, 10},   {"NoUPComps", S, 1},
                       {"LblUPComp1", S, 100}, {"LblUPComp2", S, 100}, {"LblUPComp3", S, 100},
                       {"LblUPComp4", S, 100}, {"LblUPComp5", S, 100}, {"LblUPComp6", S, 100},
                       {"LblTime", S, 100},    {"CtlgID", S, 100},     {"CtlgCode", S, 100},
                       {"Total", F, 0},        {"DiscountPcnt", F, 0}, {"DiscountAmt", F, 0},
                       {"TotAfterDisc", F, 0}, {"TotalLSUM", F, 0},    {"VAT", F, 0},
                       {"TotalGross", F, 0}});
}

// ---- MD_Pos fields by element name

namespace {

// Carries the size along with the member, since text is the one kind of PosRow field that is cut.
struct StringField {
  QString PosRow::*member;
  int size;
};
using Member = std::variant<StringField, int PosRow::*, bool PosRow::*, double PosRow::*, int>;

// The fields an element of the bill fills by its name; an int alternative is a unit price
// component's number.
const QHash<QString, Member>& PosFields() {
  // Built once, on the first call, and shared by all later ones. The helpers below store each name
  // in lower case, which the lookup in FillPosField relies on.
  static const QHash<QString, Member> fields = [] {
    QHash<QString, Member> f;
    auto s = [&](const char* n, QString PosRow::*m, int size) {
      f.insert(QString::fromLatin1(n).toLower(), StringField{m, size});
    };
    auto i = [&](const char* n, int PosRow::*m) { f.insert(QString::fromLatin1(n).toLower(), m); };
    auto b = [&](const char* n, bool PosRow::*m) { f.insert(QString::fromLatin1(n).toLower(), m); };
    auto d = [&](const char* n, double PosRow::*m) {
      f.insert(QString::fromLatin1(n).toLower(), m);
    };
    i("ALNGroupNo", &PosRow::ALNGroupNo);
    i("ALNSerNo", &PosRow::ALNSerNo);
    // The first entry fixes the pair type that the entries with bare braces then take.
    for (auto [n, m] : {std::pair{"Accepted", &PosRow::Accepted},
                        {"ProvisAccpt", &PosRow::ProvisAccpt},
                        {"NotAppl", &PosRow::NotAppl},
                        {"HourIt", &PosRow::HourIt},
                        {"KeyIt", &PosRow::KeyIt},
                        {"UPBkdn", &PosRow::UPBkdn},
                        {"MarkupIt", &PosRow::MarkupIt},
                        {"QtyTBD", &PosRow::QtyTBD},
                        {"QtySpec", &PosRow::QtySpec},
                        {"LumpSumItem", &PosRow::LumpSumItem}})
      b(n, m);
    i("CONo", &PosRow::CONo);
    s("COStatus", &PosRow::COStatus, 10);
    s("RefDescr", &PosRow::RefDescr, 3);
    s("RefRNo", &PosRow::RefRNo, 14);
    s("RefPerfNo", &PosRow::RefPerfNo, 14);
    for (auto [n, m] : {std::pair{"PredQty", &PosRow::PredQty},
                        {"BillQty", &PosRow::BillQty},
                        {"UP", &PosRow::UP},
                        {"UP110", &PosRow::UP110},
                        {"IT", &PosRow::IT},
                        {"TotalSUM", &PosRow::TotalSUM},
                        {"VAT", &PosRow::VAT},
                        {"UPFrom", &PosRow::UPFrom},
                        {"UPAvg", &PosRow::UPAvg},
                        {"UPTo", &PosRow::UPTo},
                        {"UPWgFrom", &PosRow::UPWgFrom},
                        {"UPWgAvg", &PosRow::UPWgAvg},
                        {"UPWgTo", &PosRow::UPWgTo},
                        {"TimeQu", &PosRow::TimeQu}})
      d(n, m);
    s("QtySplit", &PosRow::QtySplit, 10);
    s("QU", &PosRow::QU, 4);
    s("PriceInfo", &PosRow::PriceInfo, 6);
    // The key is written in lower case directly, as it bypasses the helpers. The value k is the
    // component's number from 1, not an array index.
    for (int k = 1; k <= 6; ++k) f.insert(QStringLiteral("upcomp%1").arg(k), k);
    return f;
  }();
  return fields;
}

}  // namespace

// True means that the name is known, even if its value did not convert. The error flag is set but
// not cleared here, so the caller must start it at false and may collect over several elements.
// Members without a table entry, such as Qty, Total or DiscountPcnt, give false and leave the row
// untouched.
bool FillPosField(PosRow& row, const QString& name, const TXmlTree& tree, Handle element,
                  bool& error) {
  const auto it = PosFields().constFind(name.toLower());
  if (it == PosFields().cend()) return false;
  std::visit(
      [&](auto&& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, StringField>) {
          // Conversion comes before the cut, so the size applies to the text as it is shown.
          row.*(m.member) = ToCodePage(tree.Value(element)).left(m.size);
        } else if constexpr (std::is_same_v<T, int PosRow::*>) {
          // Reading into a local first keeps the row's old value when the conversion fails.
          int64_t v = 0;
          if (tree.ValueAsInt(element, v))
            row.*m = int(v);
          else
            error = true;
        } else if constexpr (std::is_same_v<T, bool PosRow::*>) {
          row.*m = tree.Value(element) == u"Yes";
        } else if constexpr (std::is_same_v<T, double PosRow::*>) {
          double v = 0;
          if (tree.ValueAsFloat(element, v))
            row.*m = v;
          else
            error = true;
        } else {
          // The plain int alternative: "UPComp3" arrives with m = 3 and fills UPComp[2]. The table
          // holds 1 to 6, which keeps the index within the six elements.
          double v = 0;
          if (tree.ValueAsFloat(element, v))
            row.UPComp[size_t(m - 1)] = v;
          else
            error = true;
        }
      },
      *it);
  return true;
}

}  // namespace gaeb::xml
