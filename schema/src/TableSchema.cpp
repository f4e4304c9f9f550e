/*
 * Turns schema text into TableSchema values and writes them back out as text. Loading a folder
 * reads its files one by one, and each text goes through a Parser of its own, which walks the
 * lines, hands each statement to a handler and fills one schema. Handlers see just what earlier
 * lines have stored, so a length field must come before its note and a field before the keys over
 * it. The first fault throws SchemaError, so no partial schema comes out. Lookups compare names
 * through BTRVSameText and return pointers into the containers they search.
 */
#include "TableSchema.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "BTRVCodePage.h"

namespace {

using DT = TBTRVDataType;

constexpr size_t kMaxTableName = 20;  // Xf$Name
constexpr size_t kMaxLocation = 64;   // Xf$Loc
constexpr size_t kMaxFieldName = 20;  // Xe$Name, also for key names
constexpr size_t kMaxSchemaFile = size_t{1} << 20;
constexpr uint32_t kMaxRecordLength = 0xFFFF;
constexpr uint16_t kPageUnit = 512;
constexpr uint16_t kMaxPageSize = 16384;

// Folds A to Z only, so the bytes of multi-byte UTF-8 characters pass through unchanged and the
// result does not depend on the locale.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// Compares the word with SchemaTypeName of each type value, so reading and writing share one
// spelling. The prefix is optional in any case: "btString", "BTSTRING" and "string" all become
// "string" before the search.
std::optional<DT> TypeByName(std::string_view word) {
  std::string wanted = Lower(word);
  if (wanted.rfind("bt", 0) == 0) wanted.erase(0, 2);
  for (int i = 0; i < kBTRVDataTypeCount; ++i)
    if (SchemaTypeName(DT(i)) == wanted) return DT(i);
  return std::nullopt;
}

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // For "  ab " first is 2 and the last non-blank is 3, which gives 3 - 2 + 1 = 2 characters. The
  // result is a view into the caller's text.
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < s.size()) {
    const size_t start = s.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    // npos is the largest size_t, so min turns "no blank follows" into the end of the text. The
    // last word needs no case of its own.
    const size_t end = std::min(s.find_first_of(" \t", start), s.size());
    words.push_back(s.substr(start, end - start));
    at = end;
  }
  return words;
}

// A decimal or 0x-prefixed number no greater than max.
std::optional<uint32_t> Number(std::string_view word, uint32_t max) {
  int base = 10;
  // The size test wants a digit after the prefix. A bare "0x" stays in base 10, where reading
  // stops at the 'x' and the end check below refuses it.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  }
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  // The end check refuses trailing text such as "12a", and ec covers both a missing digit and a
  // value too large for 32 bits. Leading zeros do not mean octal: "010" is 10.
  if (word.empty() || ec != std::errc() || end != word.data() + word.size() || value > max)
    return std::nullopt;
  return value;
}

bool IsVarTail(DT type) {
  return type == DT::btLVAR || type == DT::btNOTE;
}

// Bytes a field takes in the fixed part of the record.
uint32_t FixedWidth(const SchemaField& f) {
  // The declared size of a note or lvar is not part of the fixed record. With a 2-byte length
  // field at 142 and its note at 144, the note adds 0 and the fixed part ends at 144; without
  // length= it would add 2 for its own length word.
  if (!IsVarTail(f.type)) return f.size;
  return f.lengthField.empty() ? 2 : 0;
}

bool IsTwoByteInteger(const SchemaField& f) {
  return f.size == 2 && (f.type == DT::btSmallInt || f.type == DT::btWord);
}

bool IsLongType(DT type) {
  return IsBlobType(type);
}

// Good for one text: Parse moves the schema out at the end. The parser holds only a view of the
// text, so the caller's buffer must outlive it.
class Parser {
 public:
  Parser(std::string_view text, std::string source) : text_(text) {
    schema_.source = std::move(source);
  }

  TableSchema Parse() {
    size_t at = 0;
    while (at < text_.size()) {
      const size_t end = std::min(text_.find('\n', at), text_.size());
      ++line_;
      std::string_view line = text_.substr(at, end - at);
      // Removes the CR of a CRLF line end before CheckBytes runs; a CR elsewhere in the line is
      // refused as a control character.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // Runs before the comment is cut off, so control characters inside comments are refused too.
      CheckBytes(line);
      line = Trim(line.substr(0, line.find('#')));
      if (!line.empty()) Statement(line);
      // When the last line has no newline, end is the text size and at becomes one more than that,
      // which ends the loop.
      at = end + 1;
    }
    Finish();
    return std::move(schema_);
  }

 private:
  // A line of -1 stands for the line being read, 0 for the file as a whole. Since it never
  // returns, callers can use a checked value right after the test.
  [[noreturn]] void Fail(const std::string& text, int line = -1) const {
    throw SchemaError(schema_.source, line < 0 ? line_ : line, text);
  }

  void CheckBytes(std::string_view line) const {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // count as control characters.
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
        Fail("a control character (byte " + std::to_string(static_cast<unsigned char>(c)) + ")");
  }

  uint32_t NumberOf(std::string_view word, uint32_t max, const char* what) const {
    const auto value = Number(word, max);
    if (!value)
      Fail(std::string(what) + " '" + std::string(word) + "' is not a number from 0 to " +
           std::to_string(max));
    return *value;
  }

  // A name as the dictionary stores it: 1 to `max` bytes of code page 1252. Only a location may
  // hold the separators of the key line (a drive letter's colon).
  std::string NameOf(std::string_view word, size_t max, const char* what,
                     bool location = false) const {
    if (!location && word.find_first_of(",:") != std::string_view::npos)
      Fail(std::string(what) + " '" + std::string(word) + "' holds ',' or ':'");
    const std::string text(word);
    // Encoding and decoding again must give the same text, which catches characters that code page
    // 1252 lacks. The limit then applies to the stored bytes: "Größe" has 7 bytes in UTF-8 but
    // counts as 5. The schema keeps the UTF-8 form.
    const std::string stored = EncodeCodePage(TCodePageTable::cp1252, text);
    if (DecodeCodePage(TCodePageTable::cp1252, stored) != text)
      Fail(std::string(what) + " '" + text + "' is not UTF-8 text of code page 1252");
    if (stored.size() > max)
      Fail(std::string(what) + " '" + text + "' is longer than " + std::to_string(max) + " bytes");
    return text;
  }

  // Parse passes no empty line, so words[0] exists. KeyLine gets the whole line because ':' and
  // ',' may touch the words around them.
  void Statement(std::string_view line) {
    const auto words = Words(line);
    const std::string_view verb = words[0];
    if (verb == "table") return TableLine(words);
    if (verb == "file") return FileLine(words);
    if (verb == "page") return PageLine(words);
    if (verb == "field") return FieldLine(words);
    if (verb == "key") return KeyLine(line);
    Fail("expected 'table', 'file', 'page', 'field' or 'key', found '" + std::string(verb) + "'");
  }

  void TableLine(const std::vector<std::string_view>& words) {
    // Line numbers start at 1, so a nonzero tableLine_ also means that the statement has been
    // seen. The file and page lines use the same scheme.
    if (tableLine_) Fail("a second 'table' line");
    if (words.size() != 2) Fail("'table' takes the table name");
    schema_.tableName = NameOf(words[1], kMaxTableName, "table name");
    tableLine_ = line_;
  }

  void FileLine(const std::vector<std::string_view>& words) {
    if (fileLine_) Fail("a second 'file' line");
    if (words.size() != 2) Fail("'file' takes the data file's location (without blanks)");
    schema_.location = NameOf(words[1], kMaxLocation, "location", true);
    fileLine_ = line_;
  }

  void PageLine(const std::vector<std::string_view>& words) {
    if (pageLine_) Fail("a second 'page' line");
    if (words.size() != 2) Fail("'page' takes the page size");
    const uint32_t size = NumberOf(words[1], kMaxPageSize, "page size");
    // Zero must be refused here because a pageSize of 0 means that no page line was given. A size
    // of 1000 fails as well, since 1000 % 512 is 488.
    if (size == 0 || size % kPageUnit != 0) Fail("the page size is a multiple of 512 up to 16384");
    schema_.pageSize = uint16_t(size);
    pageLine_ = line_;
  }

  // field NAME TYPE OFFSET SIZE [DECIMALS] [truenull] [length=FIELD]
  void FieldLine(std::vector<std::string_view> words) {
    // length= comes last.
    std::optional<std::string_view> length;
    // Taken off the end first, so that the words left are the verb, the four required ones and at
    // most two options: 5 to 7 in all. The words come by value because of this pop_back.
    if (words.size() > 5 && words.back().rfind("length=", 0) == 0) {
      length = words.back().substr(7);
      words.pop_back();
    }
    if (words.size() < 5 || words.size() > 7)
      Fail("'field' takes NAME TYPE OFFSET SIZE [DECIMALS] [truenull] [length=FIELD]");
    SchemaField f;
    f.line = line_;
    f.name = NameOf(words[1], kMaxFieldName, "field name");
    const auto type = TypeByName(words[2]);
    if (!type) Fail("unknown field type '" + std::string(words[2]) + "'");
    f.type = *type;
    f.offset = uint16_t(NumberOf(words[3], kMaxRecordLength, "offset"));
    f.size = uint16_t(NumberOf(words[4], kMaxRecordLength, "size"));
    if (length) {
      if (length->empty()) Fail("'length=' takes the name of the length field");
      f.lengthField = NameOf(*length, kMaxFieldName, "length field");
    }
    bool haveDecimals = false;
    for (size_t i = 5; i < words.size(); ++i) {
      if (words[i] == "truenull") {
        if (f.trueNull) Fail("'truenull' given twice");
        f.trueNull = true;
      } else if (!haveDecimals && !f.trueNull) {
        // Reached only while neither DECIMALS nor 'truenull' has been read, which fixes their
        // order and allows one number at most.
        f.decimals = uint8_t(NumberOf(words[i], 255, "decimals"));
        haveDecimals = true;
      } else {
        Fail("unexpected '" + std::string(words[i]) + "' (DECIMALS, then 'truenull')");
      }
    }
    // Checked before the field joins the list, so length= can find only earlier fields and a field
    // cannot name itself.
    CheckField(f);
    if (schema_.FindField(f.name)) Fail("field '" + f.name + "' is defined twice");
    schema_.fields.push_back(std::move(f));
  }

  void CheckField(const SchemaField& f) const {
    const std::string type = SchemaTypeName(f.type);
    uint16_t lo = 0, hi = 0;
    if (SizeRange(f.type, &lo, &hi)) {
      // Raises a lower bound of 0 to 1, so a field of a type with a size range cannot be empty.
      lo = std::max<uint16_t>(lo, 1);
      if (f.size < lo || f.size > hi)
        Fail("a " + type + " field takes a size from " + std::to_string(lo) + " to " +
             std::to_string(hi));
    } else if (f.size != DefaultSize(f.type)) {
      Fail("a " + type + " field has the size " + std::to_string(DefaultSize(f.type)));
    }
    // An ordinary field at offset 65000 may take 535 bytes, ending at 65535, but not 536. The
    // limit keeps RecordLength within 16 bits.
    if (uint32_t(f.offset) + FixedWidth(f) > kMaxRecordLength)
      Fail("the field ends beyond the largest record (65535 bytes)");
    if (f.trueNull) {
      if (f.type == DT::btAutoInc || f.type == DT::btAutoIncSmall || f.type == DT::btBit)
        Fail("a " + type + " field has no null indicator");
      if (f.offset == 0) Fail("a truenull field's indicator byte lies before offset 0");
    }
    // A mask of 0 would select no bit, and leaving DECIMALS out gives 0 too, so both are refused.
    if (f.type == DT::btBit && f.decimals == 0)
      Fail("a bit field takes its bit mask (1 to 255) as DECIMALS");
    if (!f.lengthField.empty()) {
      if (!IsVarTail(f.type)) Fail("only a note or lvar field takes 'length='");
      const SchemaField* word = schema_.FindField(f.lengthField);
      if (!word) Fail("the length field '" + f.lengthField + "' is not defined before");
      // The length word must touch the note: a word at 142 fits a note at 144 and no other offset.
      if (!IsTwoByteInteger(*word) || word->offset + 2 != f.offset)
        Fail("the length field '" + f.lengthField +
             "' is a smallint or word of 2 bytes ending at the field's offset");
    }
  }

  // key NUMBER NAME [flags]: FIELD [desc] [nocase], ...
  void KeyLine(std::string_view line) {
    // The first colon ends the head. NameOf refuses ':' in key and field names, so a name cannot
    // shift the split.
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) Fail("a key line needs ':' before its segments");
    const auto head = Words(line.substr(0, colon));
    if (head.size() < 3) Fail("'key' takes NUMBER NAME [flags]: FIELD, ...");
    SchemaKey key;
    key.line = line_;
    key.number = int(NumberOf(head[1], 255, "key number"));
    // Keeps a key's number equal to its index in schema_.keys.
    if (key.number != int(schema_.keys.size()))
      Fail("keys are numbered 0, 1, 2... in order: expected key " +
           std::to_string(schema_.keys.size()));
    key.name = NameOf(head[2], kMaxFieldName, "key name");
    for (size_t i = 3; i < head.size(); ++i) KeyFlag(head[i], key);
    std::string_view rest = line.substr(colon + 1);
    for (;;) {
      // Without a further comma the segment runs to the end of rest and the loop stops. A trailing
      // comma leaves an empty rest for one more round, and Segment refuses it.
      const size_t comma = std::min(rest.find(','), rest.size());
      key.segments.push_back(Segment(Trim(rest.substr(0, comma))));
      if (comma == rest.size()) break;
      rest.remove_prefix(comma + 1);
    }
    for (const SchemaKey& k : schema_.keys)
      if (BTRVSameText(k.name, key.name)) Fail("key name '" + key.name + "' is given twice");
    schema_.keys.push_back(std::move(key));
  }

  void KeyFlag(std::string_view word, SchemaKey& key) const {
    if (word == "dup") {
      key.duplicates = true;
    } else if (word == "mod") {
      key.modifiable = true;
    } else if (word.starts_with("nullall=") || word.starts_with("nullany=")) {
      if (key.nullAll || key.nullAny) Fail("a key takes one of nullall and nullany, once");
      (word.starts_with("nullall=") ? key.nullAll : key.nullAny) = true;
      // Both prefixes are 8 characters long, so one substr serves either flag.
      key.nullValue = uint8_t(NumberOf(word.substr(8), 255, "null value"));
    } else {
      Fail("unknown key flag '" + std::string(word) + "' (dup, mod, nullall=BYTE, nullany=BYTE)");
    }
  }

  // Segments name fields that come before the key line.
  SchemaSegment Segment(std::string_view text) const {
    const auto words = Words(text);
    if (words.empty()) Fail("an empty key segment");
    const SchemaField* field = schema_.FindField(words[0]);
    if (!field) Fail("key segment over '" + std::string(words[0]) + "', which is no field above");
    if (IsLongType(field->type))
      Fail("a key cannot take the " + SchemaTypeName(field->type) + " field '" + field->name + "'");
    // The link is stored on the note and not on its length word, so the fields are searched for
    // one that names this field.
    for (const SchemaField& f : schema_.fields)
      if (BTRVSameText(f.lengthField, field->name))
        Fail("a key cannot take the length word '" + field->name + "' of " + f.name);
    SchemaSegment segment;
    // Takes the spelling of the field list: a segment written "konto" over the field "Konto" is
    // stored as "Konto".
    segment.field = field->name;
    for (size_t i = 1; i < words.size(); ++i) {
      if (words[i] == "desc")
        segment.descending = true;
      else if (words[i] == "nocase")
        segment.caseInsensitive = true;
      else
        Fail("unknown segment flag '" + std::string(words[i]) + "' (desc, nocase)");
    }
    return segment;
  }

  // Keys and the page size are optional; the table name, the location and at least one field are
  // not.
  void Finish() const {
    if (!tableLine_) Fail("no 'table' line", 0);
    if (!fileLine_) Fail("no 'file' line", 0);
    if (schema_.fields.empty()) Fail("no 'field' line", 0);
  }

  std::string_view text_;
  TableSchema schema_;
  int line_ = 0;
  int tableLine_ = 0;
  int fileLine_ = 0;
  int pageLine_ = 0;
};

std::string Padded(const std::string& s, size_t width) {
  // The comparison comes first because the unsigned subtraction would wrap for a text longer than
  // the width.
  return s + std::string(width > s.size() ? width - s.size() : 0, ' ');
}

}  // namespace

SchemaError::SchemaError(const std::string& file, int line, const std::string& text)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + text),
      file_(file),
      line_(line),
      text_(text) {}

uint16_t TableSchema::RecordLength() const {
  uint32_t length = 0;
  // Takes the largest end and not a sum, so field order, gaps and overlaps do not matter. Without
  // fields the length is 0.
  for (const SchemaField& f : fields) length = std::max(length, f.offset + FixedWidth(f));
  // The parser keeps its fields within this limit, but a schema filled in by code may exceed it.
  // Without the clamp 65536 would wrap to 0.
  return uint16_t(std::min(length, kMaxRecordLength));
}

// The pointer leads into fields and becomes invalid when that vector grows.
const SchemaField* TableSchema::FindField(std::string_view name) const {
  for (const SchemaField& f : fields)
    if (BTRVSameText(f.name, name)) return &f;
  return nullptr;
}

std::string SchemaTypeName(TBTRVDataType type) {
  std::string name = Lower(BTRVDataTypeName(type));
  if (name.rfind("bt", 0) == 0) name.erase(0, 2);
  return name;
}

TableSchema ParseTableSchema(std::string_view text, const std::string& source) {
  return Parser(text, source).Parse();
}

TableSchema LoadTableSchema(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SchemaError(path, 0, "cannot open the file");
  std::string text;
  char chunk[8192];
  // Stops after the first chunk that passes the limit, so a huge file is never read whole. A file
  // of exactly 1 MiB is accepted.
  while (in && text.size() <= kMaxSchemaFile) {
    in.read(chunk, sizeof chunk);
    text.append(chunk, size_t(in.gcount()));
  }
  // The last short read sets eof and fail as a matter of course, so only bad() tells of a read
  // error.
  if (in.bad()) throw SchemaError(path, 0, "cannot read the file");
  if (text.size() > kMaxSchemaFile) throw SchemaError(path, 0, "the file is larger than 1 MiB");
  return ParseTableSchema(text, path);
}

std::vector<TableSchema> LoadSchemaDirectory(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) throw SchemaError(folder, 0, "no such schema folder");
  std::vector<fs::path> files;
  // The error_code forms do not throw: a failure in opening, stepping or the file test below ends
  // the loop and is reported after it.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (path.extension() == ".tbl" && it->is_regular_file(ec)) files.push_back(path);
  }
  if (ec) throw SchemaError(folder, 0, "cannot list the schema folder: " + ec.message());
  // Directory order is unspecified; sorting fixes the order of the result and which of two
  // clashing files the error names first.
  std::sort(files.begin(), files.end());
  std::vector<TableSchema> tables;
  for (const fs::path& file : files) {
    TableSchema schema = LoadTableSchema(file.string());
    for (const TableSchema& other : tables)
      if (BTRVSameText(other.tableName, schema.tableName))
        throw SchemaError(schema.source, 0,
                          "table '" + schema.tableName + "' is also defined in " + other.source);
    tables.push_back(std::move(schema));
  }
  return tables;
}

const TableSchema* FindTableSchema(const std::vector<TableSchema>& tables, std::string_view name) {
  for (const TableSchema& t : tables)
    if (BTRVSameText(t.tableName, name)) return &t;
  // A second pass, so that a dictionary name in any table wins over a file stem in an earlier one.
  for (const TableSchema& t : tables)
    if (BTRVSameText(std::filesystem::path(t.source).stem().string(), name)) return &t;
  return nullptr;
}

std::string DescribeTableSchema(const TableSchema& schema) {
  size_t nameWidth = 0, typeWidth = 0;
  for (const SchemaField& f : schema.fields) {
    nameWidth = std::max(nameWidth, f.name.size());
    typeWidth = std::max(typeWidth, SchemaTypeName(f.type).size());
  }
  std::string text = "# record length " + std::to_string(schema.RecordLength()) + "\n";
  text += "table " + schema.tableName + "\nfile " + schema.location + "\n";
  // A size of 0 must stay unwritten, because the parser refuses "page 0".
  if (schema.pageSize) text += "page " + std::to_string(schema.pageSize) + "\n";
  for (const SchemaField& f : schema.fields) {
    std::string line = "field " + Padded(f.name, nameWidth) + " " +
                       Padded(SchemaTypeName(f.type), typeWidth) + " " +
                       Padded(std::to_string(f.offset), 5) + " " + std::to_string(f.size);
    // A truenull field gets its DECIMALS even when they are 0, as in "0 truenull"; without
    // truenull a 0 is left out and read back as the default.
    if (f.decimals || f.trueNull) line += " " + std::to_string(f.decimals);
    if (f.trueNull) line += " truenull";
    if (!f.lengthField.empty()) line += " length=" + f.lengthField;
    text += line + "\n";
  }
  for (const SchemaKey& k : schema.keys) {
    std::string line = "key " + std::to_string(k.number) + " " + k.name;
    if (k.duplicates) line += " dup";
    if (k.modifiable) line += " mod";
    if (k.nullAll) line += " nullall=" + std::to_string(k.nullValue);
    if (k.nullAny) line += " nullany=" + std::to_string(k.nullValue);
    line += ":";
    for (size_t i = 0; i < k.segments.size(); ++i) {
      const SchemaSegment& s = k.segments[i];
      line += (i ? ", " : " ") + s.field;
      if (s.descending) line += " desc";
      if (s.caseInsensitive) line += " nocase";
    }
    text += line + "\n";
  }
  return text;
}
