// The structure of an open file from the engine's Stat answer: the key segment specifications it
// reports, the index definitions rebuilt from them over a field list, and a field list generated
// from them for a table that has none. The table calls these at every open, so that key numbers,
// segment flags and collating sequences always match the file.
//
// The Stat answer is outside input: every read is bounds-checked, a short or garbled answer gives
// fewer segments, never an overrun. A null-indicator segment (extended type 255, length 1) directly
// followed by the segment of the next byte belongs to the TrueNull field whose indicator byte it
// covers: the pair is one index segment, with the flags, null value and collating sequence of the
// field's own segment.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "BTRVFields.h"
#include "BTRVIndexes.h"

// One 16-byte key segment specification of the Stat answer.
struct TBTRVKeySpec {
  uint16_t Position = 0;  // 1-based
  uint16_t Length = 0;
  uint16_t Flags = 0;
  uint8_t ExtType = 0;  // offset 10
  uint8_t NullValue = 0;
  uint8_t KeyNumber = 0;  // offset 14
  uint8_t ACS = 0;        // offset 15
};

// The parts of the Stat answer the structure is built from.
struct TBTRVStatInfo {
  uint16_t RecordLength = 0;
  uint16_t PageSize = 0;
  uint8_t NumberOfKeys = 0;
  uint16_t FileFlags = 0;
  // The specifications of the keys, walked until NumberOfKeys keys have ended (a specification
  // without the segmented flag ends a key) or the answer ends.
  std::vector<TBTRVKeySpec> Segments;
  // 16 + 16 per segment: the bytes of the answer a table keeps.
  size_t KeptLength = 0;
};

TBTRVStatInfo ParseStatAnswer(std::string_view statAnswer);

// Clears indexes and rebuilds them from the key specifications, binding each segment to the first
// field (in list order) that starts at or after its position when it starts exactly there;
// segments where no field starts are left out. An empty field list is generated first. Index names
// come from the list's names by key number; the names the indexes had before are remembered there
// first, so that names given by code or the form survive.
void BuildIndexDefs(std::string_view statAnswer, TBTRVFields& fields, TBTRVIndexes& indexes);

// Replaces fields with fields generated from the key specifications over recordSize bytes, when
// the file has at least one key: typed fields where segments begin, filler fields between them
// (btZString for 1 to 4 bytes, btString otherwise, in pieces of at most 255 bytes). A field is
// named "Field" + its offset and gets its offset. Segments that overlap an earlier field or reach
// beyond the record are covered by fillers instead.
void GenerateFields(std::string_view statAnswer, uint16_t recordSize, TBTRVFields& fields);

// The field type of an extended key type and length.
TBTRVDataType BtrieveTypeToDataType(uint8_t code, uint16_t length);
