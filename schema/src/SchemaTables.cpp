/*
 * Turns a parsed schema into a table layer definition and creates an empty Btrieve file from it.
 * DefineTable fills the fields, indexes and page size of a closed table, taking each segment's
 * flags from SchemaSegmentFlags. CreateDataFile defines a temporary table that way, builds the
 * create buffer from it and passes that to the engine.
 */
#include "SchemaTables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "BTRVAPI32.h"
#include "BTRVCreate.h"
#include "btrieve_api.h"

namespace {

constexpr size_t kMaxPath = 254;  // the key buffer less its terminating zero
constexpr uint16_t kDefaultPageSize = 4096;

}  // namespace

// Key-wide flags are repeated on each segment, while the direction and case flags belong to the
// one segment.
TBTIIndexFlags SchemaSegmentFlags(const SchemaKey& key, size_t segment) {
  using F = TBTIIndexFlag;
  TBTIIndexFlags flags{F::BExtended};
  if (key.duplicates) flags = flags.With(F::Duplicates);
  if (key.modifiable) flags = flags.With(F::Modifiable);
  if (key.nullAll) flags = flags.With(F::BNull);
  if (key.nullAny) flags = flags.With(F::BNullAnySegment);
  // Marks that another segment follows: in a key of three, segments 0 and 1 get the flag and
  // segment 2 does not.
  if (segment + 1 < key.segments.size()) flags = flags.With(F::Segmented);
  if (segment < key.segments.size()) {
    if (key.segments[segment].descending) flags = flags.With(F::Descending);
    if (key.segments[segment].caseInsensitive) flags = flags.With(F::CaseInsensitive);
  }
  return flags;
}

// Replaces whatever fields and indexes the table had. It opens nothing, and names and paths are
// left to the caller.
void DefineTable(const TableSchema& schema, TBTRVTable& table) {
  if (table.Active())
    throw std::runtime_error("a table is defined from a schema while it is closed");
  TBTRVFields& fields = table.BTRVFields();
  fields.Clear();
  // True for a field that another field names as its length field, compared without regard to
  // case.
  auto isLengthWord = [&](const SchemaField& f) {
    for (const SchemaField& other : schema.fields)
      if (!other.lengthField.empty() && BTRVSameText(other.lengthField, f.name)) return true;
    return false;
  };
  for (const SchemaField& f : schema.fields) {
    // The table layer keeps a long field's length word at the field's offset and takes up to
    // Size - 4 bytes of content: a note with a length field of its own becomes that.
    if (isLengthWord(f)) continue;
    const bool ownLength = !f.lengthField.empty();
    TBTRVField* field = fields.Add(f.name, f.type);
    // A note of size 100 at offset 12 with its own length field is added with size 104 at offset
    // 10, where the length word lies. The sum is an int, so the cap at 0xFFFF applies before it is
    // narrowed to 16 bits.
    field->SetSize(ownLength ? uint16_t(std::min(f.size + 4, 0xFFFF)) : f.size);
    field->SetOffset(ownLength ? uint16_t(f.offset - 2) : f.offset);
    // For a bit field, decimals holds the bit's position, not a number of digits.
    if (f.type == TBTRVDataType::btBit)
      field->SetOffsetBit(f.decimals);
    else
      field->SetDecimals(f.decimals);
    field->SetTrueNull(f.trueNull);
  }
  // Keeps the offsets set above instead of having the table layer work them out.
  table.SetOffsets(TFieldOffsets::foManual);
  TBTRVIndexes& indexes = table.IndexDefs();
  indexes.Clear();
  // One index entry per segment; entries of the same key share its name and number and follow
  // segment order.
  for (const SchemaKey& key : schema.keys)
    for (size_t s = 0; s < key.segments.size(); ++s)
      indexes.Add(key.name, key.number, SchemaSegmentFlags(key, s), key.segments[s].field,
                  key.nullValue, 0);
  // A page size of 0 means the schema gives none: 4096 is then a starting value that is not
  // forced.
  table.SetPageSize(schema.pageSize ? schema.pageSize : kDefaultPageSize);
  table.SetForcePageSize(schema.pageSize != 0);
}

void CreateDataFile(const TableSchema& schema, const std::string& path, bool replace) {
  if (path.empty() || path.size() > kMaxPath)
    throw std::runtime_error("the data file name '" + path + "' is empty or longer than 254 bytes");
  TBTRVTable table;
  DefineTable(schema, table);
  std::string buffer = BuildCreateBuffer(table.BTRVFields(), table.IndexDefs(), table.ACS(), 0,
                                         RecordSizeFromFields(table.BTRVFields()), table.PageSize(),
                                         table.ForcePageSize());
  // The engine call takes a 16-bit length, so a larger buffer would be cut by the cast below.
  if (buffer.size() > 0xFFFF) throw std::runtime_error("too many keys for " + path);
  std::array<uint8_t, 128> block{};
  std::array<uint8_t, 256> key{};
  // The path is at most 254 bytes, so the zeroed buffer still ends it with a zero.
  std::memcpy(key.data(), path.data(), path.size());
  uint16_t length = uint16_t(buffer.size());
  const int16_t status = BTRV(btrieve::op::kCreate, block.data(), buffer.data(), length, key.data(),
                              replace ? btrieve::kCreateReplace : btrieve::kCreateNoReplace);
  if (status != btrieve::status::kSuccess)
    throw std::runtime_error("cannot create " + path + ": status " + std::to_string(status));
}
