/*
 * Builds the search text of one record: a reader supplies field texts by name, a builder chosen by
 * the kind letter joins them, and CleanFragmentLine gives the result its stored form. Catalogue
 * and address builders may leave surplus blanks, because that last step closes them. The functions
 * keep no state between calls; they share only the constant kind and upper-case tables.
 * Upper-casing works byte by byte, so text must already be Windows-1252 when it gets there.
 */
#include "search/core/FragmentLine.h"

#include <array>
#include <initializer_list>

#include "BTRVCodePage.h"
#include "VAccess.h"

namespace {

// FragmentKindOf hands out pointers into this table, so it needs static storage. IsCatalogueKind
// and HasLongText list their letters separately; a new kind has to be considered there too.
constexpr TFragmentKind kKinds[] = {
    {'M', "FragMAT", 6, "M_Konto", true},  {'S', "FragLEI", 9, "L_Konto", true},
    {'G', "FragGER", 13, "G_Konto", true}, {'F', "FragFRM", 15, "F_Konto", true},
    {'L', "FragLHA", 14, "Konto", true},   {'P', "FragFKT", 17, "Key", true},
    {'A', "FragADR", 3, "Konto", false},
};

constexpr std::array<uint8_t, 256> MakeUpperTable() {
  std::array<uint8_t, 256> table{};
  // Starting from the identity lets every byte that no later step names map to itself. "ä" (0xE4)
  // ends as 0xC4, while "ß" (0xDF) stays 0xDF.
  for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
  for (int c = 'a'; c <= 'z'; ++c) table[c] = uint8_t(c - 32);
  // The accented small letters of Windows-1252 lie 32 above their capitals; "÷" (0xF7) is no
  // letter and "ß" (0xDF, below them) has no capital of its own.
  for (int c = 0xE0; c <= 0xFE; ++c)
    if (c != 0xF7) table[c] = uint8_t(c - 32);
  table[0x9A] = 0x8A;  // š
  table[0x9C] = 0x8C;  // œ
  table[0x9E] = 0x8E;  // ž
  table[0xFF] = 0x9F;  // ÿ
  return table;
}

constexpr std::array<uint8_t, 256> kUpper = MakeUpperTable();

bool IsTrimmed(char c) {
  // The cast matters where char is signed: "ä" (0xE4) would be negative there and be trimmed as if
  // it were a control code.
  return uint8_t(c) <= 32;
}

void AppendJoined(std::string& line, const TFragmentFieldReader& fields,
                  std::initializer_list<const char*> names) {
  bool first = true;
  for (const char* name : names) {
    // An empty field still gets its separator: "a", "" and "b" give "a", two blanks and "b".
    if (!first) line += ' ';
    first = false;
    line += FragmentTrim(fields(name));
  }
}

}  // namespace

const TFragmentKind* FragmentKindOf(char kz) {
  for (const TFragmentKind& kind : kKinds)
    if (kind.KZ == kz) return &kind;
  return nullptr;
}

bool IsCatalogueKind(char kz) {
  return kz == 'M' || kz == 'S' || kz == 'G' || kz == 'F' || kz == 'L';
}

bool HasLongText(char kz) {
  return kz == 'M' || kz == 'S';
}

std::string FragmentCodePage(std::string utf8) {
  // ASCII and the Latin-1 letters (U+00A0..U+00FF, two bytes C2/C3 xx) have the same codes in
  // Windows-1252; most texts hold nothing else and are converted here in place.
  bool plain = true;
  for (size_t i = 0; i < utf8.size() && plain; ++i) {
    const auto c = uint8_t(utf8[i]);
    if (c < 0x80) continue;
    // A lead byte at the very end is paired with 0, which fails both ranges and sends the text to
    // the full converter.
    const auto next = i + 1 < utf8.size() ? uint8_t(utf8[i + 1]) : 0;
    plain =
        (c == 0xC2 && next >= 0xA0 && next <= 0xBF) || (c == 0xC3 && next >= 0x80 && next <= 0xBF);
    ++i;
  }
  if (!plain) return EncodeCodePage(TCodePageTable::cp1252, utf8);
  size_t out = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = uint8_t(utf8[i]);
    if (c < 0x80) {
      utf8[out++] = char(c);
      continue;
    }
    const auto next = uint8_t(utf8[++i]);
    // C3 A4 ("ä") gives A4 + 40 = E4, and C2 B5 ("µ") gives B5. Each character shrinks or keeps
    // its length, so out never overtakes i and no unread byte is overwritten.
    utf8[out++] = char(c == 0xC2 ? next : uint8_t(next + 0x40));
  }
  utf8.resize(out);
  return utf8;
}

TFragmentFieldReader FragmentFields(const TVAccess& control) {
  // The reader holds a reference, so control must outlive it. It reads whatever record control
  // holds at the time of the call, so one reader can serve a whole pass over a table.
  return [&control](std::string_view field) { return FragmentCodePage(control.FieldText(field)); };
}

std::string FragmentTrim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  while (end > begin && IsTrimmed(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string CatalogueIndexLine(const TFragmentFieldReader& fields, char kz, bool numberAndKey,
                               std::string_view longText) {
  std::string line;
  if (numberAndKey) {
    const TFragmentKind* kind = FragmentKindOf(kz);
    // A letter without a table entry falls back to "Konto". Number and Key go in untrimmed; the
    // clean-up closes their padding.
    line += fields(kind ? kind->NumberField : "Konto");
    line += ' ';
    line += fields("Key");
    line += ' ';
  }
  AppendJoined(line, fields, {"Bezeichn", "Bez2"});
  if (!longText.empty()) {
    line += ' ';
    line += longText;
  }
  return line;
}

std::string AddressIndexLine(const TFragmentFieldReader& fields) {
  std::string line;
  AppendJoined(line, fields,
               {"KZ", "Konto", "Key", "Bezeichn", "Gruppe", "Strasse", "Ort", "Anrede", "Branche",
                "Postfach", "Telefon", "Telex", "Telefax", "BTX", "Ansprech", "Telefon1",
                "AutoTelefon", "Bemerkung", "Bemerkung1"});
  return line;
}

std::string ProjectDocumentMark(const TFragmentFieldReader& fields) {
  const std::string kennZ = FragmentTrim(fields("KennZ"));
  const std::string rechnNr = FragmentTrim(fields("RechnNr"));
  if (kennZ == "w") {
    if (!rechnNr.empty()) return "W.-Rechnung: " + fields("RechnNr");
    return "W.-" + fields("Datum") + " ";
  }
  // The order of these tests is the precedence: a record with both an invoice and an order number
  // is marked as an invoice. The trimmed copies only decide; the dates and numbers returned are
  // the fields as read.
  if (!rechnNr.empty()) return kennZ == "r" ? "Rep.-Rechn." : "Rechnung   ";
  if (!FragmentTrim(fields("AuftragsNr")).empty()) return "Auftrag    ";
  if (!FragmentTrim(fields("AngebotsNr")).empty()) return "Angebot    ";
  if (!FragmentTrim(fields("GutSchrNr")).empty()) return "Gutschrift ";
  if (kennZ == "T") return "Tagelohn   ";
  return fields("Datum");
}

std::string ProjectIndexLine(const TFragmentFieldReader& fields, bool anredeAsName) {
  std::string line = FragmentTrim(fields("Key"));
  line += " \t";
  line += FragmentTrim(fields(anredeAsName ? "Anrede" : "Bezeichn"));
  line += " \t";
  line += FragmentTrim(fields("Strasse"));
  line += " \t";
  line += ProjectDocumentMark(fields);
  line += '\t';
  // The four tabbed columns end here. This tail repeats some of their fields, so Bezeichn can be
  // found even when Anrede fills the name column.
  AppendJoined(line, fields, {"Konto",   "Bezeichn",  "Anrede",    "Branche",    "Postfach",
                              "Ort",     "U_Zchn",    "I_Zchn",    "Betr1",      "Betr2",
                              "Betr3",   "Betr4",     "Betr5",     "AngebotsNr", "AuftragsNr",
                              "RechnNr", "GutSchrNr", "Baustelle", "Bauherr",    "Architekt",
                              "BOrt",    "BStrasse",  "BTel",      "ATel",       "UTel"});
  return line;
}

std::string FragmentIndexLine(const TFragmentFieldReader& fields, char kz,
                              const TFragmentLineOptions& options, std::string_view longText) {
  std::string line;
  if (kz == 'A')
    line = AddressIndexLine(fields);
  else if (kz == 'P')
    line = ProjectIndexLine(fields, options.AnredeAsName);
  else
    line = CatalogueIndexLine(fields, kz, options.NumberAndKey, longText);
  return CleanFragmentLine(line, kz);
}

void AppendLongTextLines(const TFragmentFieldReader& ltxRecord, std::string& longText) {
  static const std::array<const char*, 11> kLines = {"Line1", "Line2",  "Line3", "Line4",
                                                     "Line5", "Line6",  "Line7", "Line8",
                                                     "Line9", "Line10", "Line11"};
  for (const char* name : kLines) {
    const std::string text = FragmentTrim(ltxRecord(name));
    if (text.empty()) continue;
    longText += text;
    longText += ' ';
  }
}

std::string CleanFragmentLine(std::string_view line, char kz) {
  std::string trimmed = FragmentTrim(line);
  // Line breaks become blanks before runs are closed, so CR LF between two words ends as one
  // blank. For 'P' both blanks stay, as does the padding of the document mark.
  for (char& c : trimmed)
    if (c == '\r' || c == '\n') c = ' ';
  if (kz == 'P') return trimmed;
  std::string clean;
  clean.reserve(trimmed.size());
  for (char c : trimmed)
    if (c != ' ' || clean.empty() || clean.back() != ' ') clean += c;
  return clean;
}

uint8_t FragmentUpper(uint8_t byte) {
  return kUpper[byte];
}

void FragmentUpperInPlace(std::string& text) {
  for (char& c : text) c = char(kUpper[uint8_t(c)]);
}

std::string FragmentUpperCase(std::string_view text) {
  std::string upper(text);
  FragmentUpperInPlace(upper);
  return upper;
}
