#include "BTRVStructure.h"

#include <algorithm>
#include <string>

#include "BTRVBytes.h"
#include "btrieve_api.h"

namespace {

namespace kt = btrieve::keytype;
using btrieve::keyflag::kSegmented;

using btrv_bytes::LoadLE16;

// A null-indicator specification followed, within its key, by the segment of the next byte.
bool IsIndicatorPair(const std::vector<TBTRVKeySpec>& segs, size_t i) {
  const TBTRVKeySpec& s = segs[i];
  return s.ExtType == kt::kNullIndicator && s.Length == 1 && (s.Flags & kSegmented) &&
         i + 1 < segs.size() && segs[i + 1].Position == s.Position + 1;
}

// 1-based position of a field's first byte as key segments address it: the indicator byte of a
// TrueNull field, else the field's own first byte.
int FieldStart(const TBTRVField& field) {
  return field.TrueNull() ? field.Offset() : field.Offset() + 1;
}

// Type and size of a field generated for a key segment: the segment's length where the type takes
// a size (clamped silently to its range), the type's own size for a segment of length 0.
void ShapeField(TBTRVField& field, const TBTRVKeySpec& spec) {
  field.SetDataType(BtrieveTypeToDataType(spec.ExtType, spec.Length));
  uint16_t lo, hi;
  if (spec.Length > 0 && SizeRange(field.DataType(), &lo, &hi)) {
    field.SetSize(std::clamp<int>(spec.Length, lo, hi));
  }
}

void AddFiller(TBTRVFields& fields, int offset, int length) {
  while (length > 0) {
    const int piece = std::min(length, 255);
    TBTRVField* f =
        fields.Add("Field" + std::to_string(offset),
                   piece <= 4 ? TBTRVDataType::btZString : TBTRVDataType::btString, piece);
    f->SetOffset(uint16_t(offset));
    offset += piece;
    length -= piece;
  }
}

// The name for a key number, unique among the indexes of other numbers: a remembered name that
// another key already carries gives way to the number.
std::string IndexNameFor(TBTRVIndexes& indexes, int number) {
  auto taken = [&](const std::string& name) {
    for (int i = 0; i < indexes.Count(); ++i) {
      if (indexes[i].Name() == name && indexes[i].Number() != number) return true;
    }
    return false;
  };
  std::string name = indexes.IndexNames(number);
  if (!taken(name)) return name;
  name = std::to_string(number);
  while (taken(name)) name += '_';
  return name;
}

}  // namespace

TBTRVStatInfo ParseStatAnswer(std::string_view statAnswer) {
  TBTRVStatInfo info;
  const auto* b = reinterpret_cast<const unsigned char*>(statAnswer.data());
  const size_t size = statAnswer.size();
  if (size < size_t(btrieve::kFileSpecSize)) return info;
  info.RecordLength = LoadLE16(b);
  info.PageSize = LoadLE16(b + 2);
  info.NumberOfKeys = b[4];
  info.FileFlags = LoadLE16(b + 10);
  size_t at = btrieve::kFileSpecSize;
  int keys = 0;
  while (keys < info.NumberOfKeys && at + btrieve::kSegmentSpecSize <= size) {
    const unsigned char* s = b + at;
    TBTRVKeySpec spec;
    spec.Position = LoadLE16(s);
    spec.Length = LoadLE16(s + 2);
    spec.Flags = LoadLE16(s + 4);
    spec.ExtType = s[10];
    spec.NullValue = s[11];
    spec.KeyNumber = s[14];
    spec.ACS = s[15];
    info.Segments.push_back(spec);
    at += btrieve::kSegmentSpecSize;
    if (!(spec.Flags & kSegmented)) ++keys;
  }
  info.KeptLength = at;
  return info;
}

void BuildIndexDefs(std::string_view statAnswer, TBTRVFields& fields, TBTRVIndexes& indexes) {
  const TBTRVStatInfo info = ParseStatAnswer(statAnswer);
  indexes.RememberNames();
  indexes.Clear();
  if (fields.Count() == 0) GenerateFields(statAnswer, info.RecordLength, fields);

  const std::vector<TBTRVKeySpec>& segs = info.Segments;
  for (size_t i = 0; i < segs.size(); ++i) {
    const TBTRVKeySpec& spec = segs[i];
    const TBTRVField* field = nullptr;
    for (int f = 0; f < fields.Count(); ++f) {
      if (FieldStart(fields[f]) >= spec.Position) {
        field = &fields[f];
        break;
      }
    }
    const bool bound = field && FieldStart(*field) == spec.Position && !field->FieldName().empty();
    const TBTRVKeySpec* own = &spec;
    if (IsIndicatorPair(segs, i)) {
      // Without the TrueNull field the indicator binds nothing; its partner is taken on its own.
      if (!bound || !field->TrueNull()) continue;
      own = &segs[++i];
    } else if (!bound) {
      continue;
    }
    indexes.Add(IndexNameFor(indexes, own->KeyNumber), own->KeyNumber,
                TBTIIndexFlags::FromBits(own->Flags), field->FieldName(), own->NullValue, own->ACS);
  }
}

void GenerateFields(std::string_view statAnswer, uint16_t recordSize, TBTRVFields& fields) {
  const TBTRVStatInfo info = ParseStatAnswer(statAnswer);
  if (info.NumberOfKeys == 0 || info.Segments.empty()) return;
  fields.Clear();

  const std::vector<TBTRVKeySpec>& segs = info.Segments;
  std::vector<bool> rejected(segs.size(), false);
  int offset = 0;
  int lowest = 1;  // positions below were taken; also moves past a field of size 0
  while (offset < recordSize) {
    const int from = std::max(offset + 1, lowest);
    int best = -1;
    for (size_t i = 0; i < segs.size(); ++i) {
      if (rejected[i] || segs[i].Position < from) continue;
      if (best < 0 || segs[i].Position < segs[size_t(best)].Position) best = int(i);
    }
    if (best < 0) {
      AddFiller(fields, offset, recordSize - offset);
      break;
    }
    const TBTRVKeySpec& spec = segs[size_t(best)];
    const int position = spec.Position;

    // Shape the field aside first: it is added only when it fits the record.
    TBTRVField shape;
    bool trueNull = false;
    if (IsIndicatorPair(segs, size_t(best))) {
      ShapeField(shape, segs[size_t(best) + 1]);
      shape.SetTrueNull(true);
      trueNull = shape.TrueNull();
    }
    if (!trueNull) ShapeField(shape, spec);
    const int fieldOffset = trueNull ? position : position - 1;
    if (fieldOffset + shape.Size() > recordSize) {
      rejected[size_t(best)] = true;
      continue;
    }

    AddFiller(fields, offset, position - 1 - offset);
    shape.SetFieldName("Field" + std::to_string(fieldOffset));
    shape.SetOffset(uint16_t(fieldOffset));
    TBTRVField* f = fields.Add();
    f->Assign(shape);
    offset = fieldOffset + f->Size();
    lowest = position + 1;
  }
}

TBTRVDataType BtrieveTypeToDataType(uint8_t code, uint16_t length) {
  using T = TBTRVDataType;
  switch (code) {
    case kt::kString:
      return T::btString;
    case kt::kInteger:
      // 8 bytes: the signed 64-bit integer, which Create declares as an integer.
      return length == 1   ? T::btTinyInt
             : length == 2 ? T::btSmallInt
             : length == 4 ? T::btInteger
             : length == 8 ? T::btInt64
                           : T::btString;
    case kt::kFloat:
      return length == 4 ? T::btSingle : length == 8 ? T::btDouble : T::btString;
    case kt::kDate:
      return T::btDate;
    case kt::kTime:
      return T::btTime;
    case kt::kDecimal:
      return T::btBCD;
    case kt::kLogical:
      return length == 1 ? T::btSmallBool : length == 2 ? T::btLongBool : T::btString;
    case kt::kLString:
      return T::btLString;
    case kt::kZString:
      return T::btZString;
    case kt::kNote:
      return T::btMemo;
    case kt::kLVar:
      return T::btLVAR;
    case kt::kUnsignedBinary:
      return length == 1   ? T::btByte
             : length == 2 ? T::btWord
             : length == 4 ? T::btCardinal
             : length == 8 ? T::btInt64
                           : T::btString;
    case kt::kAutoIncrement:
      return length == 2 ? T::btAutoIncSmall : length == 4 ? T::btAutoInc : T::btString;
    case kt::kBit:
      return T::btBit;
    case kt::kCurrency:
      return T::btCurrency;
    case kt::kTimestamp:
      return T::btTimeStamp;
    case kt::kBlob:
      return T::btBLOB;
    case kt::kReal48:
      return T::btReal48;
    default:
      return T::btString;
  }
}
