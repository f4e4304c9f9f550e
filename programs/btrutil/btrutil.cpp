// btrutil: the record engine's command-line utility. Creates data files from a short text
// description, shows their layout, lists, loads and copies records, checks that every index agrees
// with the records in physical order, and sets and clears owner names. It talks to the engine only
// through BTRCALL, like any other client, so what it shows is what a client sees. Only the lock
// listing goes around the engine: it reads the system's lock table, so that it also works while
// a file is open exclusively elsewhere. It also writes the data dictionary of the table schemas
// (the folder "schema" next to the program) and shows a table's schema; those go through the
// table layer.

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "BTRVDatabase.h"
#include "DictionaryWriter.h"
#include "TableSchema.h"
#include "btrieve_api.h"
#include "byte_order.h"
#include "commit_log.h"
#include "pg_store.h"

namespace {

namespace bt = btrieve;

constexpr int kExitOk = 0;
constexpr int kExitCheckFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitStatus = 3;

constexpr int8_t kPhysicalOrder = -1;
// The engine keeps at most this many bytes of an owner name.
constexpr size_t kMaxOwnerName = 8;
// Insert without a key to report in the key buffer, so that files without keys load as well.
constexpr int8_t kNoCurrencyKey = -1;

// A fault in the command line or in the text the user handed over: exit 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A call the engine answered with a status other than the expected ones: exit 3.
class StatusError : public std::runtime_error {
 public:
  StatusError(int16_t status, const std::string& what)
      : std::runtime_error(what), status_(status) {}
  int16_t status() const { return status_; }

 private:
  int16_t status_;
};

struct StatusName {
  int16_t status;
  const char* text;
};

constexpr StatusName kStatusTexts[] = {
    {bt::status::kInvalidOperation, "invalid operation"},
    {bt::status::kIoError, "I/O error"},
    {bt::status::kFileNotOpen, "file not open"},
    {bt::status::kKeyNotFound, "key value not found"},
    {bt::status::kDuplicateKey, "duplicate key value"},
    {bt::status::kInvalidKeyNumber, "invalid key number"},
    {bt::status::kDifferentKeyNumber, "different key number"},
    {bt::status::kInvalidPositioning, "invalid positioning"},
    {bt::status::kEndOfFile, "end of file"},
    {bt::status::kKeyNotModifiable, "key field not modifiable"},
    {bt::status::kInvalidFileName, "invalid file name"},
    {bt::status::kFileNotFound, "file not found"},
    {bt::status::kDiskFull, "disk full"},
    {bt::status::kUnrecoverableError, "unrecoverable error"},
    {bt::status::kRecordManagerInactive, "record manager inactive"},
    {bt::status::kKeyBufferTooShort, "key buffer too short"},
    {bt::status::kDataBufferLength, "data buffer too short"},
    {bt::status::kPositionBlockLength, "position block too short"},
    {bt::status::kPageSizeError, "invalid page size"},
    {bt::status::kCreateIoError, "I/O error on create"},
    {bt::status::kNumberOfKeys, "invalid number of keys"},
    {bt::status::kInvalidKeyPosition, "invalid key position"},
    {bt::status::kInvalidRecordLength, "invalid record length"},
    {bt::status::kInvalidKeyLength, "invalid key length or type"},
    {bt::status::kNotABtrieveFile, "not a data file of the record engine"},
    {bt::status::kDirectoryError, "directory error"},
    {bt::status::kNoTransaction, "no transaction active"},
    {bt::status::kInvalidRecordAddress, "invalid record address"},
    {bt::status::kAccessDenied, "access to the file denied"},
    {bt::status::kInvalidAcs, "invalid alternate collating sequence"},
    {bt::status::kOwnerAlreadySet, "owner already set"},
    {bt::status::kInvalidOwner, "invalid owner name"},
    {bt::status::kFileAlreadyExists, "file already exists"},
    {bt::status::kRejectCountReached, "reject count reached"},
    {bt::status::kInvalidDescriptor, "invalid descriptor"},
    {bt::status::kFilterLimitReached, "filter limit reached"},
    {bt::status::kLostPosition, "lost position"},
    {bt::status::kRecordLocked, "record in use"},
    {bt::status::kFileLocked, "file in use"},
    {bt::status::kIncompatibleMode, "incompatible open mode"},
    {bt::status::kChunkOffsetTooBig, "chunk offset too big"},
};

const char* StatusText(int16_t status) {
  for (const StatusName& s : kStatusTexts)
    if (s.status == status) return s.text;
  return nullptr;
}

std::string StatusMessage(int16_t status) {
  std::string text = "status " + std::to_string(status);
  if (const char* meaning = StatusText(status)) text += std::string(" (") + meaning + ")";
  return text;
}

// --- names shared by the description and the Stat listing -------------------------------------

struct Name {
  std::string_view name;
  uint16_t value;
};

constexpr Name kTypeNames[] = {
    {"string", bt::keytype::kString},
    {"int", bt::keytype::kInteger},
    {"float", bt::keytype::kFloat},
    {"date", bt::keytype::kDate},
    {"time", bt::keytype::kTime},
    {"decimal", bt::keytype::kDecimal},
    {"money", bt::keytype::kMoney},
    {"logical", bt::keytype::kLogical},
    {"lstring", bt::keytype::kLString},
    {"zstring", bt::keytype::kZString},
    {"note", bt::keytype::kNote},
    {"lvar", bt::keytype::kLVar},
    {"unsigned", bt::keytype::kUnsignedBinary},
    {"autoinc", bt::keytype::kAutoIncrement},
    {"bit", bt::keytype::kBit},
    {"currency", bt::keytype::kCurrency},
    {"timestamp", bt::keytype::kTimestamp},
    {"blob", bt::keytype::kBlob},
};

// The free-space bits form one two-bit field; every other name is a single bit.
constexpr uint16_t kFreeSpaceMask = bt::fileflag::kFree30;
constexpr Name kFileFlagNames[] = {
    {"varrecs", bt::fileflag::kVarRecs},
    {"blanktrunc", bt::fileflag::kBlankTruncation},
    {"prealloc", bt::fileflag::kPreallocation},
    {"compress", bt::fileflag::kDataCompression},
    {"keyonly", bt::fileflag::kKeyOnly},
    {"balanced", bt::fileflag::kBalancedIndex},
    {"free10", bt::fileflag::kFree10},
    {"free20", bt::fileflag::kFree20},
    {"free30", bt::fileflag::kFree30},
    {"dupptrs", bt::fileflag::kReserveDuplicatePointers},
    {"sysdata", bt::fileflag::kIncludeSystemData},
    {"keynumbers", bt::fileflag::kSpecifyKeyNumbers},
    {"nosysdata", bt::fileflag::kNoSystemData},
};

template <size_t N>
const Name* FindName(const Name (&names)[N], std::string_view word) {
  for (const Name& n : names)
    if (n.name == word) return &n;
  return nullptr;
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*x", digits, value);
  return text;
}

std::string FileFlagsText(uint16_t flags) {
  std::string text;
  uint16_t left = flags;
  for (const Name& n : kFileFlagNames) {
    const bool freeSpace = (n.value & kFreeSpaceMask) != 0;
    const bool match = freeSpace ? (flags & kFreeSpaceMask) == n.value : (flags & n.value) != 0;
    if (!match) continue;
    if (!text.empty()) text += ',';
    text += n.name;
    left &= static_cast<uint16_t>(~n.value);
  }
  if (left != 0) text += (text.empty() ? "" : ",") + Hex(left, 4);
  return text.empty() ? "none" : text;
}

// --- the description -------------------------------------------------------------------------

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Splits at any of `separators`, dropping empty pieces.
std::vector<std::string_view> Words(std::string_view s, std::string_view separators = " \t") {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < s.size()) {
    const size_t end = std::min(s.find_first_of(separators, at), s.size());
    if (end > at) words.push_back(s.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// Reads a decimal or 0x-prefixed number no greater than `max`; false on anything else.
bool ParseNumber(std::string_view word, uint32_t max, uint32_t* out) {
  int base = 10;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  }
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (word.empty() || ec != std::errc() || end != word.data() + word.size() || value > max)
    return false;
  *out = value;
  return true;
}

// Turns the text description of a file into the Create data buffer: file specification, segment
// specifications in the order written, then the collating sequences the segments name.
class DescriptionParser {
 public:
  std::string Parse(std::string_view text) {
    size_t at = 0;
    while (at <= text.size()) {
      const size_t end = std::min(text.find('\n', at), text.size());
      ++line_;
      std::string_view line = text.substr(at, end - at);
      line = Trim(line.substr(0, line.find('#')));
      if (!line.empty()) ParseLine(line);
      at = end + 1;
    }
    if (!haveRecord_) throw UsageError("description: no 'record' line");
    return Build();
  }

 private:
  struct Segment {
    uint16_t position = 0;
    uint16_t length = 0;
    uint16_t flags = 0;
    uint8_t type = 0;
    uint8_t acs = 0;
  };
  struct Key {
    uint8_t number = 0;
    uint16_t flags = 0;  // key-wide flags
    uint8_t nullValue = 0;
    std::vector<Segment> segments;
  };

  [[noreturn]] void Fail(const std::string& what) const {
    throw UsageError("description line " + std::to_string(line_) + ": " + what);
  }

  uint32_t Number(std::string_view word, uint32_t max, const char* what) const {
    uint32_t value = 0;
    if (!ParseNumber(word, max, &value))
      Fail(std::string(what) + " '" + std::string(word) + "' is not a number from 0 to " +
           std::to_string(max));
    return value;
  }

  void ParseLine(std::string_view line) {
    const auto words = Words(line);
    if (words[0] == "record") return ParseFileLine(words);
    if (words[0] == "key") return ParseKeyLine(line);
    Fail("expected 'record' or 'key', found '" + std::string(words[0]) + "'");
  }

  // record N [page N] [flags NAME[,NAME...]]
  void ParseFileLine(const std::vector<std::string_view>& words) {
    if (haveRecord_) Fail("a second 'record' line");
    haveRecord_ = true;
    if (words.size() < 2) Fail("'record' needs the record length");
    recordLength_ = static_cast<uint16_t>(Number(words[1], 0xFFFF, "record length"));
    for (size_t i = 2; i < words.size(); ++i) {
      if (words[i] == "page" && i + 1 < words.size()) {
        pageSize_ = static_cast<uint16_t>(Number(words[++i], 0xFFFF, "page size"));
      } else if (words[i] == "flags") {
        if (i + 1 == words.size()) Fail("'flags' needs at least one flag name");
        for (++i; i < words.size(); ++i) {
          for (std::string_view name : Words(words[i], ",")) {
            const Name* flag = FindName(kFileFlagNames, name);
            if (!flag) Fail("unknown file flag '" + std::string(name) + "'");
            fileFlags_ |= flag->value;
          }
        }
      } else {
        Fail("unexpected '" + std::string(words[i]) + "' (expected 'page N' or 'flags ...')");
      }
    }
  }

  // key N [dup] [mod] [nullall=B|nullany=B]: SEGMENT, SEGMENT...
  void ParseKeyLine(std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) Fail("a key line needs ':' before its segments");
    const auto head = Words(line.substr(0, colon));
    if (head.size() < 2) Fail("'key' needs the key number");
    Key key;
    key.number = static_cast<uint8_t>(Number(head[1], 255, "key number"));
    for (const Key& k : keys_)
      if (k.number == key.number) Fail("key " + std::to_string(key.number) + " given twice");
    for (size_t i = 2; i < head.size(); ++i) {
      const std::string_view word = head[i];
      if (word == "dup") {
        key.flags |= bt::keyflag::kDuplicates;
      } else if (word == "mod") {
        key.flags |= bt::keyflag::kModifiable;
      } else if (word.starts_with("nullall=") || word.starts_with("nullany=")) {
        if (key.flags & (bt::keyflag::kNullAll | bt::keyflag::kNullAny))
          Fail("a key takes one of nullall and nullany, once");
        key.flags |= word.starts_with("nullall=") ? bt::keyflag::kNullAll : bt::keyflag::kNullAny;
        key.nullValue = static_cast<uint8_t>(Number(word.substr(8), 255, "null value"));
      } else {
        Fail("unknown key flag '" + std::string(word) + "' (is the ':' after the key flags?)");
      }
    }
    std::string_view rest = line.substr(colon + 1);
    for (;;) {
      const size_t comma = std::min(rest.find(','), rest.size());
      key.segments.push_back(ParseSegment(Trim(rest.substr(0, comma))));
      if (comma == rest.size()) break;
      rest.remove_prefix(comma + 1);
    }
    keys_.push_back(std::move(key));
  }

  // POS:LEN TYPE [asc|desc] [nocase] [acs=FILE]
  Segment ParseSegment(std::string_view text) {
    const auto words = Words(text);
    if (words.empty()) Fail("empty segment");
    if (words.size() < 2) Fail("segment '" + std::string(text) + "' needs POSITION:LENGTH TYPE");
    Segment seg;
    const size_t colon = words[0].find(':');
    if (colon == std::string_view::npos)
      Fail("segment needs POSITION:LENGTH, found '" + std::string(words[0]) + "'");
    seg.position = static_cast<uint16_t>(Number(words[0].substr(0, colon), 0xFFFF, "position"));
    seg.length = static_cast<uint16_t>(Number(words[0].substr(colon + 1), 0xFFFF, "length"));
    if (seg.position == 0) Fail("positions count from 1");
    if (seg.length == 0) Fail("a segment needs a length of at least 1");
    const Name* type = FindName(kTypeNames, words[1]);
    if (!type) Fail("unknown key type '" + std::string(words[1]) + "'");
    seg.type = static_cast<uint8_t>(type->value);
    seg.flags = bt::keyflag::kExtendedType;
    for (size_t i = 2; i < words.size(); ++i) {
      const std::string_view word = words[i];
      if (word == "asc") {
        seg.flags &= ~bt::keyflag::kDescending;
      } else if (word == "desc") {
        seg.flags |= bt::keyflag::kDescending;
      } else if (word == "nocase") {
        seg.flags |= bt::keyflag::kCaseInsensitive;
      } else if (word.starts_with("acs=") && word.size() > 4) {
        seg.flags |= bt::keyflag::kAcs;
        seg.acs = AcsNumber(std::string(word.substr(4)));
      } else {
        Fail("unknown segment flag '" + std::string(word) + "'");
      }
    }
    return seg;
  }

  // The number of the collating sequence read from `path`; a file named twice is stored once.
  uint8_t AcsNumber(const std::string& path) {
    for (size_t i = 0; i < acsPaths_.size(); ++i)
      if (acsPaths_[i] == path) return static_cast<uint8_t>(i);
    if (acsPaths_.size() > 255) Fail("more than 256 collating sequences");
    std::ifstream in(path, std::ios::binary);
    std::string bytes(bt::kAcsSize, '\0');
    if (!in || !in.read(bytes.data(), bt::kAcsSize))
      Fail("cannot read " + std::to_string(bt::kAcsSize) + " bytes of collating sequence '" + path +
           "'");
    acsPaths_.push_back(path);
    acs_ += bytes;
    return static_cast<uint8_t>(acsPaths_.size() - 1);
  }

  std::string Build() const {
    // Keys written out of the order 0, 1, 2... keep their numbers only with this flag.
    uint16_t fileFlags = fileFlags_;
    for (size_t i = 0; i < keys_.size(); ++i)
      if (keys_[i].number != i) fileFlags |= bt::fileflag::kSpecifyKeyNumbers;

    std::string buffer(bt::kFileSpecSize, '\0');
    auto* spec = reinterpret_cast<uint8_t*>(buffer.data());
    bt::StoreLE16(spec, recordLength_);
    bt::StoreLE16(spec + 2, pageSize_);
    bt::StoreLE16(spec + 4, static_cast<uint16_t>(keys_.size()));
    bt::StoreLE16(spec + 10, fileFlags);
    for (const Key& key : keys_) {
      for (size_t i = 0; i < key.segments.size(); ++i) {
        const Segment& seg = key.segments[i];
        uint8_t s[bt::kSegmentSpecSize] = {};
        uint16_t flags = seg.flags | key.flags;
        if (i + 1 < key.segments.size()) flags |= bt::keyflag::kSegmented;
        bt::StoreLE16(s, seg.position);
        bt::StoreLE16(s + 2, seg.length);
        bt::StoreLE16(s + 4, flags);
        s[10] = seg.type;
        s[11] = key.nullValue;
        s[14] = key.number;
        s[15] = seg.acs;
        buffer.append(reinterpret_cast<const char*>(s), sizeof s);
      }
    }
    return buffer + acs_;
  }

  int line_ = 0;
  bool haveRecord_ = false;
  uint16_t recordLength_ = 0;
  uint16_t pageSize_ = 4096;
  uint16_t fileFlags_ = 0;
  std::vector<Key> keys_;
  std::vector<std::string> acsPaths_;
  std::string acs_;
};

// --- the layout as Stat gives it back ----------------------------------------------------------

struct Segment {
  uint16_t position = 0;
  uint16_t length = 0;
  uint16_t flags = 0;
  uint8_t type = 0;
  uint8_t nullValue = 0;
  uint8_t acs = 0;
};

struct Key {
  uint8_t number = 0;
  std::vector<Segment> segments;

  uint16_t Flags() const { return segments.front().flags; }
  size_t Length() const {
    size_t n = 0;
    for (const Segment& s : segments) n += s.length;
    return n;
  }
};

struct Layout {
  uint16_t recordLength = 0;
  uint16_t pageSize = 0;
  uint16_t flags = 0;
  uint32_t records = 0;
  std::vector<Key> keys;
  std::vector<std::string> acsNames;
};

// Reads a Stat answer of `size` bytes; a truncated answer is the engine's fault (status 22).
Layout ParseStat(const uint8_t* b, size_t size) {
  auto tooShort = [] {
    return StatusError(bt::status::kDataBufferLength, "stat answer cut short");
  };
  if (size < bt::kFileSpecSize) throw tooShort();
  Layout layout;
  layout.recordLength = bt::LoadLE16(b);
  layout.pageSize = bt::LoadLE16(b + 2);
  const uint16_t keyCount = bt::LoadLE16(b + 4);
  layout.records = bt::LoadLE32(b + 6);
  layout.flags = bt::LoadLE16(b + 10);
  size_t at = bt::kFileSpecSize;
  for (int k = 0; k < keyCount; ++k) {
    Key key;
    for (bool more = true; more;) {
      if (size < at + bt::kSegmentSpecSize) throw tooShort();
      const uint8_t* s = b + at;
      at += bt::kSegmentSpecSize;
      Segment seg;
      seg.position = bt::LoadLE16(s);
      seg.length = bt::LoadLE16(s + 2);
      seg.flags = bt::LoadLE16(s + 4);
      if (seg.flags & bt::keyflag::kExtendedType)
        seg.type = s[10];
      else
        seg.type = (seg.flags & bt::keyflag::kBinary) ? bt::keytype::kUnsignedBinary
                                                      : bt::keytype::kString;
      seg.nullValue = s[11];
      seg.acs = s[15];
      if (key.segments.empty()) key.number = s[14];
      more = (seg.flags & bt::keyflag::kSegmented) != 0;
      key.segments.push_back(seg);
    }
    layout.keys.push_back(std::move(key));
  }
  for (; at + bt::kAcsSize <= size; at += bt::kAcsSize) {
    std::string name;
    for (int i = 1; i <= 8; ++i) {
      const char c = static_cast<char>(b[at + i]);
      if (c > ' ' && c < 0x7F) name += c;
    }
    layout.acsNames.push_back(name);
  }
  return layout;
}

std::string SegmentText(const Segment& seg, const Layout& layout) {
  namespace kf = bt::keyflag;
  std::string text = std::to_string(seg.position) + ":" + std::to_string(seg.length) + " ";
  std::string type = "type" + std::to_string(seg.type);
  for (const Name& n : kTypeNames)
    if (n.value == seg.type) type = n.name;
  text += type;
  if (seg.flags & kf::kDescending) text += " desc";
  if (seg.flags & kf::kCaseInsensitive) text += " nocase";
  if (seg.flags & (kf::kAcs | kf::kNamedAcs)) {
    const bool named = seg.acs < layout.acsNames.size() && !layout.acsNames[seg.acs].empty();
    text += " acs=" + (named ? layout.acsNames[seg.acs] : "#" + std::to_string(seg.acs));
  }
  uint16_t shown = kf::kKeyWideMask | kf::kSegmented | kf::kExtendedType | kf::kDescending |
                   kf::kCaseInsensitive | kf::kAcs | kf::kNamedAcs;
  if (!(seg.flags & kf::kExtendedType)) shown |= kf::kBinary;  // it gave the type
  if (const uint16_t rest = seg.flags & ~shown) text += " flags=" + Hex(rest, 4);
  return text;
}

// One line per key, in the description's own syntax.
std::string KeyText(const Key& key, const Layout& layout) {
  namespace kf = bt::keyflag;
  const uint16_t flags = key.Flags();
  std::string text = "key " + std::to_string(key.number);
  if (flags & kf::kDuplicates) text += " dup";
  if (flags & kf::kRepeatingDuplicates) text += " repdup";
  if (flags & kf::kModifiable) text += " mod";
  if (flags & kf::kNullAll) text += " nullall=" + Hex(key.segments.front().nullValue, 2);
  if (flags & kf::kNullAny) text += " nullany=" + Hex(key.segments.front().nullValue, 2);
  text += ":";
  for (size_t i = 0; i < key.segments.size(); ++i)
    text += (i ? ", " : " ") + SegmentText(key.segments[i], layout);
  return text;
}

// The key's bytes copied out of a record, segment after segment; false when the record is short.
bool RawKey(const Key& key, const std::string& record, std::string* raw) {
  raw->clear();
  for (const Segment& s : key.segments) {
    if (s.position == 0 || size_t{s.position} - 1 + s.length > record.size()) return false;
    raw->append(record, s.position - 1, s.length);
  }
  return true;
}

// Whether the engine leaves the record out of the key's index (null-all or null-any keys).
bool HasNullKey(const Key& key, const std::string& record) {
  const bool all = key.Flags() & bt::keyflag::kNullAll;
  const bool any = key.Flags() & bt::keyflag::kNullAny;
  if (!all && !any) return false;
  size_t nullSegments = 0;
  for (const Segment& s : key.segments) {
    if (s.position == 0 || size_t{s.position} - 1 + s.length > record.size()) continue;
    const auto begin = record.begin() + (s.position - 1);
    if (std::all_of(begin, begin + s.length,
                    [&](char c) { return static_cast<uint8_t>(c) == s.nullValue; }))
      ++nullSegments;
  }
  return any ? nullSegments > 0 : nullSegments == key.segments.size();
}

// --- the engine --------------------------------------------------------------------------------

// Clears a buffer that held an owner name, in a way the compiler keeps.
void Wipe(void* data, size_t size) {
  explicit_bzero(data, size);
}

std::array<uint8_t, bt::kMaxKeyLength> PathKeyBuffer(const std::string& path) {
  if (path.empty() || path.size() >= bt::kMaxKeyLength || path.find('\0') != std::string::npos)
    throw UsageError("file name must be 1 to " + std::to_string(bt::kMaxKeyLength - 1) +
                     " bytes long");
  std::array<uint8_t, bt::kMaxKeyLength> key{};
  std::memcpy(key.data(), path.data(), path.size());
  return key;
}

void CreateFile(const std::string& path, std::string spec, bool replace) {
  std::array<uint8_t, bt::kPositionBlockSize> block{};
  auto key = PathKeyBuffer(path);
  uint32_t length = static_cast<uint32_t>(spec.size());
  const int16_t st =
      BTRCALL(bt::op::kCreate, block.data(), spec.data(), &length, key.data(), bt::kMaxKeyLength,
              replace ? bt::kCreateReplace : bt::kCreateNoReplace);
  if (st != bt::status::kSuccess) throw StatusError(st, "create " + path);
}

// One open data file: its position block, key buffer and a record buffer that grows to fit.
// Reads walk either a key's order or, with kPhysicalOrder, the physical order.
class DataFile {
 public:
  // `owner`: the file's owner name, or empty for none. It appears in no message.
  DataFile(std::string path, int8_t mode, const std::string& owner = "") : path_(std::move(path)) {
    auto key = PathKeyBuffer(path_);
    std::memcpy(key_.data(), key.data(), key.size());
    std::vector<char> name(owner.begin(), owner.end());
    name.push_back('\0');
    uint32_t length = static_cast<uint32_t>(name.size());
    const int16_t st = Call(bt::op::kOpen, name.data(), &length, mode);
    Wipe(name.data(), name.size());
    if (st != bt::status::kSuccess) throw StatusError(st, "open " + path_);
    open_ = true;
  }
  ~DataFile() {
    if (open_) CloseQuietly();
  }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  void Close() {
    if (const int16_t st = CloseQuietly(); st != bt::status::kSuccess)
      throw StatusError(st, "close " + path_);
  }

  Layout Stat() {
    const std::string answer = RawStat(false);
    return ParseStat(reinterpret_cast<const uint8_t*>(answer.data()), answer.size());
  }

  // The Stat answer as the engine gives it. `whole`: an answer cut short (22) is an error rather
  // than the part that fits.
  std::string RawStat(bool whole) {
    // Room for every segment and collating sequence a file can have.
    std::string answer(
        bt::kFileSpecSize + bt::kMaxSegments * bt::kSegmentSpecSize + 256 * bt::kAcsSize, '\0');
    uint32_t length = static_cast<uint32_t>(answer.size());
    const int16_t st = Call(bt::op::kStat, answer.data(), &length, 0);
    if (st != bt::status::kSuccess && (whole || st != bt::status::kDataBufferLength))
      throw StatusError(st, "stat " + path_);
    answer.resize(std::min<size_t>(length, answer.size()));
    return answer;
  }

  // Set Owner: the name in the data and the key buffer, the access mode as the key number.
  void SetOwner(const std::string& owner, uint8_t accessMode) {
    std::vector<char> name(owner.begin(), owner.end());
    name.push_back('\0');
    std::fill(key_.begin(), key_.end(), 0);
    std::memcpy(key_.data(), owner.data(), owner.size());
    uint32_t length = static_cast<uint32_t>(name.size());
    const int16_t st =
        Call(bt::op::kSetOwner, name.data(), &length, static_cast<int8_t>(accessMode));
    Wipe(name.data(), name.size());
    Wipe(key_.data(), key_.size());
    if (st != bt::status::kSuccess) throw StatusError(st, "set owner of " + path_);
  }

  void ClearOwner() {
    uint8_t unused = 0;
    uint32_t length = 0;
    const int16_t st = Call(bt::op::kClearOwner, &unused, &length, 0);
    if (st != bt::status::kSuccess) throw StatusError(st, "clear owner of " + path_);
  }

  // The first or next record of the order; false at its end.
  bool First(int8_t keyNumber) {
    return Read(keyNumber < 0 ? bt::op::kStepFirst : bt::op::kGetFirst, keyNumber);
  }
  bool Next(int8_t keyNumber) {
    return Read(keyNumber < 0 ? bt::op::kStepNext : bt::op::kGetNext, keyNumber);
  }

  uint32_t Position() {
    uint8_t position[4] = {};
    uint32_t length = sizeof position;
    const int16_t st = Call(bt::op::kGetPosition, position, &length, 0);
    if (st != bt::status::kSuccess) throw StatusError(st, "get position in " + path_);
    return bt::LoadLE32(position);
  }

  void Insert(std::string record) {
    uint32_t length = static_cast<uint32_t>(record.size());
    const int16_t st = Call(bt::op::kInsert, record.data(), &length, kNoCurrencyKey);
    if (st != bt::status::kSuccess) throw StatusError(st, "insert into " + path_);
  }

  const std::string& Record() const { return record_; }
  // The key value of the last read, as the engine left it in the key buffer.
  std::string_view KeyBuffer(size_t length) const {
    return {reinterpret_cast<const char*>(key_.data()), std::min(length, key_.size())};
  }

 private:
  static constexpr size_t kMaxRecordBuffer = size_t{64} << 20;

  int16_t Call(uint16_t operation, void* data, uint32_t* length, int8_t keyNumber) {
    return BTRCALL(operation, block_.data(), data, length, key_.data(), bt::kMaxKeyLength,
                   keyNumber);
  }

  int16_t CloseQuietly() {
    open_ = false;
    uint8_t unused = 0;
    uint32_t length = 0;
    return Call(bt::op::kClose, &unused, &length, 0);
  }

  // A record longer than the buffer comes back cut short with status 22 and still becomes the
  // current one, so it is read again at its position into a larger buffer.
  bool Read(uint16_t operation, int8_t keyNumber) {
    uint32_t direct = 0;
    for (;;) {
      if (operation == bt::op::kGetDirect) bt::StoreLE32(data_.data(), direct);
      uint32_t length = static_cast<uint32_t>(data_.size());
      const int16_t st = Call(operation, data_.data(), &length, keyNumber);
      if (st == bt::status::kSuccess) {
        record_.assign(reinterpret_cast<const char*>(data_.data()),
                       std::min<size_t>(length, data_.size()));
        return true;
      }
      if (st == bt::status::kEndOfFile) return false;
      if (st != bt::status::kDataBufferLength || data_.size() >= kMaxRecordBuffer)
        throw StatusError(st, "read " + path_);
      if (operation != bt::op::kGetDirect) {
        direct = Position();
        operation = bt::op::kGetDirect;
      }
      data_.resize(data_.size() * 2);
    }
  }

  std::string path_;
  bool open_ = false;
  std::array<uint8_t, bt::kPositionBlockSize> block_{};
  std::array<uint8_t, bt::kMaxKeyLength> key_{};
  std::vector<uint8_t> data_ = std::vector<uint8_t>(64 * 1024);
  std::string record_;
};

// --- commands ----------------------------------------------------------------------------------

constexpr char kHelp[] = R"(usage: btrutil COMMAND ...

  create [--replace] FILE DESCRIPTION
      Creates FILE from DESCRIPTION, a file name or '-' for standard input. An existing FILE is
      refused (status 59) unless --replace is given.
  stat FILE
      Record length, page size, file flags, record count and the keys.
  dump FILE [--key N | --physical] [--hex]
      Every record in the order of key N or in physical order (the default), one a line: the
      record's position, then its bytes as text (non-printable bytes as '.') or as hex.
  load FILE
      Inserts the records read from standard input, one a line as hex digits (blanks ignored,
      empty lines skipped). Nothing is inserted when a line is not hex.
  check FILE
      Walks the physical order and every key and checks that each key visits every record once
      (records with a null key left out), that the key buffer matches the record, and that the
      record count agrees. Prints "ok", or what is wrong.
  copy [--replace] [--owner NAME] SRC DST
      Creates DST with the layout of SRC (keys and collating sequences included) and copies
      every record in physical order; prints the count. An existing DST is refused (status 59)
      unless --replace is given. --owner opens SRC with its owner name; DST gets no owner.
      SRC and DST may be data directories: every data file of SRC is copied into DST, between
      local files and a server (a directory with an engine.ini) either way.
  owner FILE set NAME [MODE]
      Gives FILE the owner name NAME (1 to 8 bytes). MODE is the access mode from 0 to 3
      (default 0): with 1 and 3 FILE opens read-only without the name, with 0 and 2 not at all.
  owner FILE clear NAME
      Opens FILE with its owner name NAME and removes the owner name.
  locks FILE
      Who holds what on FILE (a host path), from the system's lock table: one line per hold,
      the process id and command name ("unknown" when this user may not see the process), then
      "open shared", "open exclusive" or "record POSITION". Prints "no locks" when there are none.
      A file on a server shows the server's locks, each holder as the workstation's process id
      and its host: PID (on HOST).
  ddf [--schema FOLDER] [--owner NAME] [--replace | --add] DIR
      Writes the data dictionary (FILE.DDF, FIELD.DDF, INDEX.DDF, FIELDEXT.DDF) of every table
      schema (*.tbl) of FOLDER into the directory DIR; FOLDER is "schema" next to the program
      unless given. The files get the owner name NAME, else that of WERKORA_DDF_OWNER, else the
      suite's own. Existing dictionary files are refused (status 59) unless --replace is given.
      --add adds to the existing dictionary the tables of FOLDER it does not list, and changes
      nothing else.
  describe [--schema FOLDER] TABLE
      The fields and keys of TABLE (its dictionary name or its schema file's name) in the
      schema's own format.

DESCRIPTION, one statement a line ('#' starts a comment):
  record LENGTH [page SIZE] [flags NAME,...]
      page size defaults to 4096; file flags: varrecs blanktrunc prealloc compress keyonly
      balanced free10 free20 free30 dupptrs sysdata keynumbers nosysdata
  key NUMBER [dup] [mod] [nullall=BYTE | nullany=BYTE]: SEGMENT, SEGMENT...
      SEGMENT is POSITION:LENGTH TYPE [asc|desc] [nocase] [acs=FILE]; positions count from 1;
      TYPE: string int float date time decimal money logical lstring zstring unsigned autoinc
      bit currency timestamp note lvar blob; acs=FILE takes the first 265 bytes of FILE
      (a name relative to the current folder, without blanks or commas). Numbers are decimal
      or 0x hex. Keys not given as 0, 1, 2... in order keep their numbers (keynumbers flag).
  Example:
      record 120 page 2048 flags varrecs
      key 0 dup mod: 1:4 int asc, 5:30 string nocase
      key 1: 35:20 zstring desc

exit status: 0 ok, 1 check failed, 2 usage, description or schema error, 3 engine status
)";

std::string ReadAll(std::istream& in, const std::string& what) {
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw UsageError("cannot read " + what);
  return text;
}

std::string ReadDescription(const std::string& source) {
  if (source == "-") return ReadAll(std::cin, "standard input");
  std::ifstream in(source, std::ios::binary);
  if (!in) throw UsageError("cannot open description file '" + source + "'");
  return ReadAll(in, "description file '" + source + "'");
}

int CreateCommand(const std::vector<std::string>& args, bool replace) {
  if (args.size() != 2) throw UsageError("create needs FILE and DESCRIPTION");
  std::string spec = DescriptionParser().Parse(ReadDescription(args[1]));
  CreateFile(args[0], std::move(spec), replace);
  return kExitOk;
}

int StatCommand(const std::string& path) {
  DataFile file(path, bt::mode::kReadOnly);
  const Layout layout = file.Stat();
  file.Close();
  std::cout << "record length " << layout.recordLength << "\n"
            << "page size     " << layout.pageSize << "\n"
            << "file flags    " << FileFlagsText(layout.flags) << "\n"
            << "records       " << layout.records << "\n"
            << "keys          " << layout.keys.size() << "\n";
  for (const Key& key : layout.keys) std::cout << KeyText(key, layout) << "\n";
  return kExitOk;
}

int DumpCommand(const std::string& path, int8_t keyNumber, bool hex) {
  DataFile file(path, bt::mode::kReadOnly);
  std::string line;
  for (bool more = file.First(keyNumber); more; more = file.Next(keyNumber)) {
    line = std::to_string(file.Position()) + " ";
    for (char c : file.Record()) {
      const auto byte = static_cast<uint8_t>(c);
      if (hex) {
        static constexpr char kDigits[] = "0123456789abcdef";
        line += kDigits[byte >> 4];
        line += kDigits[byte & 15];
      } else {
        line += (byte >= 0x20 && byte < 0x7F) ? c : '.';
      }
    }
    std::cout << line << "\n";
  }
  file.Close();
  return kExitOk;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int LoadCommand(const std::string& path) {
  const std::string text = ReadAll(std::cin, "standard input");
  std::vector<std::string> records;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::string record;
    int high = -1;
    for (char c : line) {
      if (c == ' ' || c == '\t' || c == '\r') continue;
      const int digit = HexDigit(c);
      if (digit < 0) throw UsageError("input line " + std::to_string(number) + ": not hex");
      if (high < 0) {
        high = digit;
      } else {
        record += static_cast<char>(high << 4 | digit);
        high = -1;
      }
    }
    if (high >= 0) throw UsageError("input line " + std::to_string(number) + ": odd hex digits");
    if (!record.empty()) records.push_back(std::move(record));
  }
  DataFile file(path, bt::mode::kNormal);
  for (std::string& record : records) file.Insert(std::move(record));
  file.Close();
  std::cout << records.size() << " records loaded\n";
  return kExitOk;
}

// Collects the faults check finds and prints the first few of them.
class CheckReport {
 public:
  void Fault(const std::string& text) {
    if (++faults_ <= kShown) std::cout << text << "\n";
  }
  int Finish() const {
    if (faults_ == 0) {
      std::cout << "ok\n";
      return kExitOk;
    }
    if (faults_ > kShown) std::cout << "... " << faults_ - kShown << " more faults\n";
    return kExitCheckFailed;
  }

 private:
  static constexpr int kShown = 50;
  int faults_ = 0;
};

// The commit logs of the file's folder: a transaction over several files whose committing process
// died is a fault (the open that follows finishes it); one being committed right now is not.
void CheckCommitLogs(const std::string& path, CheckReport* report) {
  char real[PATH_MAX];
  if (!::realpath(path.c_str(), real)) return;
  const std::string folder = std::string(real).substr(0, std::string(real).rfind('/'));
  std::vector<bt::FoundLog> found = bt::FindCommitLogs(folder.empty() ? "/" : folder, true);
  for (const bt::FoundLog& f : found) {
    if (f.held) continue;
    if (!f.valid) {
      report->Fault("commit log " + f.path + ": damaged, left as it is");
      continue;
    }
    report->Fault("commit log " + f.path + ": unfinished transaction over " +
                  std::to_string(f.log.participants.size() + 1) + " files (first " +
                  f.log.coordinator + "), finished now");
  }
  bt::CloseFound(&found);
}

int CheckCommand(const std::string& path) {
  CheckReport report;
  CheckCommitLogs(path, &report);
  DataFile file(path, bt::mode::kReadOnly);
  const Layout layout = file.Stat();

  std::unordered_set<uint32_t> physical;
  std::vector<size_t> nullKeys(layout.keys.size());
  for (bool more = file.First(kPhysicalOrder); more; more = file.Next(kPhysicalOrder)) {
    const uint32_t position = file.Position();
    if (!physical.insert(position).second)
      report.Fault("physical order: position " + std::to_string(position) + " visited twice");
    for (size_t k = 0; k < layout.keys.size(); ++k)
      if (HasNullKey(layout.keys[k], file.Record())) ++nullKeys[k];
  }
  if (layout.records != physical.size())
    report.Fault("stat counts " + std::to_string(layout.records) + " records, physical order has " +
                 std::to_string(physical.size()));

  std::string raw;
  for (size_t k = 0; k < layout.keys.size(); ++k) {
    const Key& key = layout.keys[k];
    const std::string name = "key " + std::to_string(key.number) + ": ";
    const auto number = static_cast<int8_t>(key.number);
    std::unordered_set<uint32_t> visited;
    for (bool more = file.First(number); more; more = file.Next(number)) {
      const uint32_t position = file.Position();
      const std::string at = " at position " + std::to_string(position);
      if (!visited.insert(position).second) report.Fault(name + "record visited twice" + at);
      if (!physical.count(position)) report.Fault(name + "record not in physical order" + at);
      if (HasNullKey(key, file.Record())) report.Fault(name + "null key in the index" + at);
      if (!RawKey(key, file.Record(), &raw))
        report.Fault(name + "record too short for the key" + at);
      else if (file.KeyBuffer(raw.size()) != raw)
        report.Fault(name + "key buffer differs from the record's key" + at);
    }
    const size_t expected = physical.size() - nullKeys[k];
    if (visited.size() != expected)
      report.Fault(name + std::to_string(visited.size()) + " records, expected " +
                   std::to_string(expected) + " (" + std::to_string(nullKeys[k]) +
                   " with a null key)");
  }
  file.Close();
  return report.Finish();
}

// Checks an owner name before it goes to the engine, which keeps at most 8 bytes of it. The name
// itself is never part of a message.
void CheckOwnerName(const std::string& owner) {
  if (owner.empty() || owner.size() > kMaxOwnerName)
    throw UsageError("an owner name must be 1 to " + std::to_string(kMaxOwnerName) + " bytes long");
}

// Copies one data file; the number of records.
size_t CopyFile(const std::string& from, const std::string& to, bool replace,
                const std::string& owner) {
  DataFile source(from, bt::mode::kReadOnly, owner);
  // The Stat answer is the Create buffer the source was made with. Its key numbers are the real
  // ones, which Create takes as they are with the keynumbers flag and ignores without it; only the
  // record count is no part of a Create buffer.
  std::string spec = source.RawStat(true);
  if (spec.size() < bt::kFileSpecSize) throw StatusError(bt::status::kDataBufferLength, "stat");
  bt::StoreLE32(spec.data() + 6, 0);
  CreateFile(to, std::move(spec), replace);
  DataFile target(to, bt::mode::kNormal);
  size_t count = 0;
  for (bool more = source.First(kPhysicalOrder); more; more = source.Next(kPhysicalOrder)) {
    target.Insert(source.Record());
    ++count;
  }
  target.Close();
  source.Close();
  return count;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The data files of a directory by name: those of the server's catalogue when the engine.ini of
// the directory or of a folder above it names a server, else its regular files that the engine
// opens as data files.
std::vector<std::string> DataFilesOf(const std::string& dir) {
  btrieve::ServerSettings settings;
  bool found = false;
  std::string below;
  if (const int16_t st = btrieve::FindServerDirectory(dir + "/x", &settings, &found, &below);
      st != 0)
    throw StatusError(st, "read the engine.ini of " + dir);
  std::vector<std::string> names;
  if (found) {
    const std::string prefix = btrieve::FoldName(below.substr(0, below.size() - 1));
    std::shared_ptr<btrieve::PgSession> session;
    if (const int16_t st = btrieve::PgSession::Connect(settings, &session); st != 0)
      throw StatusError(st, "connect to the server of " + dir);
    std::vector<std::pair<std::string, std::vector<int>>> files;
    if (const int16_t st = btrieve::PgStoreFactory::List(session, &files); st != 0)
      throw StatusError(st, "list the files of " + dir);
    // Files in folders below this one are not copied.
    for (const auto& file : files)
      if (file.first.compare(0, prefix.size(), prefix) == 0 &&
          file.first.find('/', prefix.size()) == std::string::npos)
        names.push_back(file.first.substr(prefix.size()));
    return names;
  }
  DIR* d = ::opendir(dir.c_str());
  if (!d) throw StatusError(bt::status::kDirectoryError, "read " + dir);
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    struct stat st;
    if (::stat((dir + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    try {
      DataFile probe(dir + "/" + name, bt::mode::kReadOnly);
      probe.Close();
      names.push_back(name);
    } catch (const StatusError& e) {
      // A file of another kind stays behind; a data file that cannot be opened is an error.
      if (e.status() != bt::status::kNotABtrieveFile) throw;
    }
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

int CopyCommand(const std::vector<std::string>& args, bool replace, const std::string& owner) {
  if (args.size() != 2) throw UsageError("copy needs SRC and DST");
  if (IsDirectory(args[0])) {
    // A whole data directory, between local files and a server either way.
    if (!IsDirectory(args[1])) throw UsageError("copy of a directory needs a directory DST");
    size_t files = 0, records = 0;
    for (const std::string& name : DataFilesOf(args[0])) {
      records += CopyFile(args[0] + "/" + name, args[1] + "/" + name, replace, owner);
      ++files;
    }
    std::cout << files << " files, " << records << " records copied\n";
    return kExitOk;
  }
  std::cout << CopyFile(args[0], args[1], replace, owner) << " records copied\n";
  return kExitOk;
}

// owner FILE set NAME [MODE] | owner FILE clear NAME
int OwnerCommand(const std::vector<std::string>& args) {
  if (args.size() < 3) throw UsageError("owner needs FILE, 'set' or 'clear', and the owner name");
  const std::string& path = args[0];
  const std::string& action = args[1];
  const std::string& owner = args[2];
  CheckOwnerName(owner);
  if (action == "set") {
    if (args.size() > 4) throw UsageError("owner set takes FILE set NAME [MODE]");
    uint32_t accessMode = 0;
    if (args.size() == 4 && !ParseNumber(args[3], 3, &accessMode))
      throw UsageError("the access mode is a number from 0 to 3");
    DataFile file(path, bt::mode::kNormal);
    file.SetOwner(owner, static_cast<uint8_t>(accessMode));
    file.Close();
    std::cout << "owner set, access mode " << accessMode << "\n";
    return kExitOk;
  }
  if (action == "clear") {
    if (args.size() != 3) throw UsageError("owner clear takes FILE clear NAME");
    DataFile file(path, bt::mode::kNormal, owner);
    file.ClearOwner();
    file.Close();
    std::cout << "owner cleared\n";
    return kExitOk;
  }
  throw UsageError("owner takes 'set' or 'clear', not '" + action + "'");
}

// --- locks: the system's lock table ------------------------------------------------------------

// The bytes the engine locks on a data file: the open hold, and one byte per record.
constexpr int64_t kOpenByte = int64_t{1} << 32;
constexpr int64_t kRecordBase = int64_t{1} << 33;
constexpr int64_t kMaxPosition = 0xFFFFFFFF;
// A longer run of locked records is listed as one line.
constexpr int64_t kMaxRecordsListed = 10000;

struct FileId {
  unsigned major = 0;
  unsigned minor = 0;
  uint64_t inode = 0;
};

// One of the engine's locks as a line of the lock table shows it. The system merges the locks
// of one open file on adjacent bytes, so one line may hold a run of records.
struct LockLine {
  bool ofd = false;  // open-file-description lock, else a classic POSIX lock
  bool write = false;
  int64_t start = 0;
  int64_t end = 0;  // the last byte
  int pid = -1;     // as the line gives it: -1 (or 0) when the kernel does not tell

  auto Kind() const { return std::tuple(ofd, write, start, end); }
};
using LockKind = std::tuple<bool, bool, int64_t, int64_t>;

template <typename T>
bool ParseWhole(std::string_view text, T* out, int base = 10) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out, base);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// "MAJ:MIN:INODE", major and minor in hex.
bool ParseFileId(std::string_view text, FileId* id) {
  const size_t first = text.find(':');
  if (first == std::string_view::npos) return false;
  const size_t second = text.find(':', first + 1);
  if (second == std::string_view::npos) return false;
  return ParseWhole(text.substr(0, first), &id->major, 16) &&
         ParseWhole(text.substr(first + 1, second - first - 1), &id->minor, 16) &&
         ParseWhole(text.substr(second + 1), &id->inode);
}

// A line like "3: OFDLCK ADVISORY  READ -1 fe:00:1234 4294967296 4294967296": true when it is a
// held lock of the engine on `file`, the open byte or records. Waiters ("->"), other files and
// ranges, leases and anything malformed are not.
bool ParseLockLine(std::string_view line, const FileId& file, LockLine* out) {
  const auto t = Words(line);
  if (t.size() < 8 || (t[1] != "POSIX" && t[1] != "OFDLCK")) return false;
  if (t[3] != "READ" && t[3] != "WRITE") return false;
  LockLine lock;
  lock.ofd = t[1] == "OFDLCK";
  lock.write = t[3] == "WRITE";
  FileId id;
  if (!ParseWhole(t[4], &lock.pid) || !ParseFileId(t[5], &id) || !ParseWhole(t[6], &lock.start) ||
      !ParseWhole(t[7], &lock.end))
    return false;
  if (id.major != file.major || id.minor != file.minor || id.inode != file.inode) return false;
  const bool open = lock.start == kOpenByte && lock.end == kOpenByte;
  const bool records =
      lock.start >= kRecordBase && lock.start <= lock.end && lock.end - kRecordBase <= kMaxPosition;
  if (!open && !records) return false;
  *out = lock;
  return true;
}

// A whole file of /proc, at most `limit` bytes of it; empty when it cannot be read.
std::string ReadProcFile(const std::string& path, size_t limit = size_t{64} << 20) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  char chunk[8192];
  while (in && text.size() < limit) {
    in.read(chunk, sizeof chunk);
    text.append(chunk, static_cast<size_t>(in.gcount()));
  }
  return text;
}

// The engine's locks on `file` among the lines of `table` that start with `prefix`.
std::vector<LockLine> LockTableLines(std::string_view table, const FileId& file,
                                     std::string_view prefix = {}) {
  std::vector<LockLine> locks;
  while (!table.empty()) {
    const size_t eol = std::min(table.find('\n'), table.size());
    std::string_view line = table.substr(0, eol);
    table.remove_prefix(std::min(eol + 1, table.size()));
    if (!line.starts_with(prefix)) continue;
    line.remove_prefix(prefix.size());
    LockLine lock;
    if (ParseLockLine(line, file, &lock)) locks.push_back(lock);
  }
  return locks;
}

bool IsNumber(const char* name) {
  return *name != '\0' &&
         std::all_of(name, name + std::strlen(name), [](char c) { return c >= '0' && c <= '9'; });
}

// The processes whose descriptors of the file hold each lock, read from the "lock:" lines of
// /proc/PID/fdinfo/FD; the kernel gives one descriptor's locks at once. Processes whose
// descriptors this user may not read are missing; `everyone` is false when there were any.
std::map<LockKind, std::set<int>> DescriptorHolders(const struct stat& target, const FileId& file,
                                                    bool* everyone) {
  std::map<LockKind, std::set<int>> holders;
  *everyone = false;
  DIR* proc = ::opendir("/proc");
  if (!proc) return holders;
  *everyone = true;
  while (const dirent* p = ::readdir(proc)) {
    int pid = 0;
    if (!IsNumber(p->d_name) || !ParseWhole(std::string_view(p->d_name), &pid)) continue;
    const std::string base = std::string("/proc/") + p->d_name;
    DIR* fds = ::opendir((base + "/fd").c_str());
    if (!fds) {
      if (errno != ENOENT) *everyone = false;  // ENOENT: the process has ended meanwhile
      continue;
    }
    while (const dirent* f = ::readdir(fds)) {
      if (!IsNumber(f->d_name)) continue;
      struct stat st;
      const std::string fd = base + "/fd/" + f->d_name;
      if (::stat(fd.c_str(), &st) != 0 || st.st_dev != target.st_dev || st.st_ino != target.st_ino)
        continue;
      const std::string info = ReadProcFile(base + "/fdinfo/" + f->d_name, size_t{1} << 20);
      for (const LockLine& lock : LockTableLines(info, file, "lock:"))
        holders[lock.Kind()].insert(pid);
    }
    ::closedir(fds);
  }
  ::closedir(proc);
  return holders;
}

// The process's command name, printable; "?" when it cannot be read.
std::string CommandName(int pid) {
  std::string name = ReadProcFile("/proc/" + std::to_string(pid) + "/comm", 256);
  name = name.substr(0, name.find('\n'));
  for (char& c : name)
    if (static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) >= 0x7F) c = '?';
  return name.empty() ? "?" : name;
}

// One line of the listing: a hold of one process (0: unknown) on the open byte or on records.
struct Hold {
  bool open = false;
  bool write = false;
  int64_t first = 0;  // records: the first and the last position
  int64_t last = 0;
  int pid = 0;

  auto Order() const { return std::tuple(!open, first, last, pid == 0, pid, !write); }
  bool operator<(const Hold& o) const { return Order() < o.Order(); }
};

void AddHolds(const LockKind& kind, int pid, std::vector<Hold>* holds) {
  const auto [ofd, write, start, end] = kind;
  if (start == kOpenByte) {
    holds->push_back({true, write, 0, 0, pid});
    return;
  }
  const int64_t first = start - kRecordBase, last = end - kRecordBase;
  if (last - first >= kMaxRecordsListed) {
    holds->push_back({false, write, first, last, pid});
    return;
  }
  for (int64_t position = first; position <= last; ++position)
    holds->push_back({false, write, position, position, pid});
}

// Holders of a server file's locks: each workstation process by its pid and host.
int ServerLocksCommand(const btrieve::ServerSettings& settings, const std::string& below) {
  std::shared_ptr<btrieve::PgSession> session;
  if (const int16_t st = btrieve::PgSession::Connect(settings, &session); st != 0)
    throw StatusError(st, "connect to the server");
  std::vector<btrieve::PgHolder> holders;
  if (const int16_t st =
          btrieve::PgStoreFactory::Holders(session, btrieve::FoldName(below), &holders);
      st != 0)
    throw StatusError(st, "read the locks of " + below);
  if (holders.empty()) std::cout << "no locks\n";
  auto who = [](const btrieve::PgHolder& h) {
    return h.pid == 0 ? "unknown (server session " + std::to_string(h.backend) + ")"
                      : std::to_string(h.pid) + " (on " + h.host + ")";
  };
  for (const btrieve::PgHolder& h : holders) {
    if (h.open)
      std::cout << who(h) << (h.exclusive ? " open exclusive" : " open shared") << "\n";
    else
      std::cout << who(h) << " record " << h.position << "\n";
  }
  return kExitOk;
}

int LocksCommand(const std::string& path) {
  btrieve::ServerSettings settings;
  bool found = false;
  std::string below;
  if (const int16_t st = btrieve::FindServerDirectory(path, &settings, &found, &below); st != 0)
    throw StatusError(st, "read the engine.ini of " + path);
  if (found) return ServerLocksCommand(settings, below);
  struct stat target;
  if (::stat(path.c_str(), &target) != 0)
    throw std::runtime_error("cannot find " + path + ": " + std::strerror(errno));
  const FileId file{major(target.st_dev), minor(target.st_dev), target.st_ino};
  if (!std::ifstream("/proc/locks")) throw std::runtime_error("cannot read /proc/locks");
  const std::vector<LockLine> locks = LockTableLines(ReadProcFile("/proc/locks"), file);

  // The table names the process of a classic lock; the holders of the others (the engine's) are
  // found through their descriptors. The kernel gives the table a page per read and goes on by
  // entry number at the next, so while other processes take and drop locks a reading repeats or
  // drops entries: it only counts the holders that the descriptors cannot show, the unknown ones.
  std::map<LockKind, int> unnamed;
  std::set<std::pair<LockKind, int>> named;
  for (const LockLine& lock : locks) {
    if (lock.pid > 0)
      named.insert({lock.Kind(), lock.pid});
    else
      ++unnamed[lock.Kind()];
  }
  bool everyone = false;
  const auto holders = DescriptorHolders(target, file, &everyone);
  for (const auto& [kind, pids] : holders) {
    for (int pid : pids) named.insert({kind, pid});
    const auto count = unnamed.find(kind);
    if (count != unnamed.end())
      count->second = std::max(0, count->second - static_cast<int>(pids.size()));
  }
  if (everyone) unnamed.clear();

  std::vector<Hold> holds;
  for (const auto& [kind, pid] : named) AddHolds(kind, pid, &holds);
  for (const auto& [kind, count] : unnamed)
    for (int i = 0; i < count; ++i) AddHolds(kind, 0, &holds);
  std::sort(holds.begin(), holds.end());
  if (holds.empty()) std::cout << "no locks\n";
  std::map<int, std::string> names = {{0, ""}};
  for (const Hold& hold : holds) {
    auto name = names.find(hold.pid);
    if (name == names.end()) name = names.emplace(hold.pid, CommandName(hold.pid)).first;
    std::string line =
        hold.pid == 0 ? "unknown" : std::to_string(hold.pid) + " (" + name->second + ")";
    if (hold.open)
      line += hold.write ? " open exclusive" : " open shared";
    else if (hold.first == hold.last)
      line += " record " + std::to_string(hold.first);
    else
      line += " records " + std::to_string(hold.first) + " to " + std::to_string(hold.last);
    std::cout << line << "\n";
  }
  return kExitOk;
}

// --- the table schemas ----------------------------------------------------------------------

// The folder "schema" next to the program.
std::string DefaultSchemaFolder() {
  std::array<char, 4096> path{};
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) throw UsageError("cannot find the program's folder: give --schema FOLDER");
  std::string program(path.data(), size_t(n));
  return program.substr(0, program.rfind('/') + 1) + "schema";
}

int DdfCommand(const std::vector<std::string>& args, const std::string& folder,
               const std::string& owner, bool replace, bool add) {
  if (args.size() != 1) throw UsageError("ddf needs exactly one directory DIR");
  if (replace && add) throw UsageError("give either --replace or --add");
  const std::vector<TableSchema> tables = LoadSchemaDirectory(folder);
  const std::string ownerName = owner.empty() ? TBTRVDatabase::DefaultDDFOwner() : owner;
  if (add) {
    std::cout << AddToDictionary(tables, args[0], ownerName).size()
              << " tables added to the dictionary in " << args[0] << "\n";
    return kExitOk;
  }
  WriteDictionary(tables, args[0], ownerName, replace);
  std::cout << tables.size() << " tables written to the dictionary in " << args[0] << "\n";
  return kExitOk;
}

int DescribeCommand(const std::vector<std::string>& args, const std::string& folder) {
  if (args.size() != 1) throw UsageError("describe needs exactly one TABLE");
  const std::vector<TableSchema> tables = LoadSchemaDirectory(folder);
  const TableSchema* schema = FindTableSchema(tables, args[0]);
  if (!schema) throw UsageError("no table '" + args[0] + "' in the schemas of " + folder);
  std::cout << DescribeTableSchema(*schema);
  return kExitOk;
}

// Overwrites a command-line word that holds an owner name, so that the process list shows it
// no longer than it must.
void HideArgument(char* arg) {
  std::memset(arg, 'x', std::strlen(arg));
}

int Run(int argc, char** argv) {
  if (argc < 2) throw UsageError("no command given");
  const std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kHelp;
    return kExitOk;
  }
  static constexpr std::string_view kCommands[] = {"create", "stat",  "dump",  "load", "check",
                                                   "copy",   "owner", "locks", "ddf",  "describe"};
  if (std::find(std::begin(kCommands), std::end(kCommands), command) == std::end(kCommands))
    throw UsageError("unknown command '" + command + "'");
  std::vector<std::string> args;
  bool replace = false, add = false, hex = false, physical = false;
  int keyNumber = -1;
  std::string owner;
  std::string schemaFolder;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((command == "create" || command == "copy" || command == "ddf") && arg == "--replace") {
      replace = true;
    } else if (command == "ddf" && arg == "--add") {
      add = true;
    } else if ((command == "ddf" || command == "describe") && arg == "--schema") {
      if (i + 1 == argc) throw UsageError("--schema needs the schema folder");
      schemaFolder = argv[++i];
    } else if ((command == "copy" || command == "ddf") && arg == "--owner") {
      if (i + 1 == argc) throw UsageError("--owner needs the owner name");
      owner = argv[++i];
      HideArgument(argv[i]);
      CheckOwnerName(owner);
    } else if (command == "dump" && arg == "--hex") {
      hex = true;
    } else if (command == "dump" && arg == "--physical") {
      physical = true;
    } else if (command == "dump" && arg == "--key") {
      uint32_t n = 0;
      if (i + 1 == argc || !ParseNumber(argv[i + 1], 127, &n))
        throw UsageError("--key needs a key number from 0 to 127");
      keyNumber = static_cast<int>(n);
      ++i;
    } else if (arg.size() > 1 && arg[0] == '-' && !(command == "owner" && args.size() == 2)) {
      throw UsageError("unknown option '" + arg + "' for " + command);
    } else {
      args.push_back(arg);
      if (command == "owner" && args.size() == 3) HideArgument(argv[i]);
    }
  }
  if (physical && keyNumber >= 0) throw UsageError("give either --key or --physical");
  if (command == "create") return CreateCommand(args, replace);
  if (command == "copy") return CopyCommand(args, replace, owner);
  if (command == "owner") return OwnerCommand(args);
  if (command == "ddf" || command == "describe") {
    if (schemaFolder.empty()) schemaFolder = DefaultSchemaFolder();
    if (command == "ddf") return DdfCommand(args, schemaFolder, owner, replace, add);
    return DescribeCommand(args, schemaFolder);
  }
  if (args.size() != 1) throw UsageError(command + " needs exactly one FILE");
  if (command == "stat") return StatCommand(args[0]);
  if (command == "dump") return DumpCommand(args[0], static_cast<int8_t>(keyNumber), hex);
  if (command == "load") return LoadCommand(args[0]);
  if (command == "locks") return LocksCommand(args[0]);
  return CheckCommand(args[0]);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const UsageError& e) {
    std::cerr << "btrutil: " << e.what() << "\n(btrutil --help shows the usage)\n";
    return kExitUsage;
  } catch (const StatusError& e) {
    std::cerr << "btrutil: " << e.what() << ": " << StatusMessage(e.status()) << "\n";
    return kExitStatus;
  } catch (const SchemaError& e) {
    std::cerr << "btrutil: " << e.what() << "\n";
    return kExitUsage;
  } catch (const std::exception& e) {
    std::cerr << "btrutil: " << e.what() << "\n";
    return kExitStatus;
  }
}
