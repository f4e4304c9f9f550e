// The lines of the fragment index: one line of search text per record of a data area, held as
// Windows-1252 bytes as the index file holds them.
//
// What a caller may rely on:
// - A kind letter names its data area, file stem, table and number field (FragmentKindOf); the
//   letters are 'M', 'S', 'G', 'F', 'L' (the catalogues), 'P' (projects) and 'A' (addresses).
// - Fields come through a reader that gives a field of the record in hand by name, as
//   Windows-1252 bytes (FragmentFields turns a record-access control into one).
// - Trimming removes every byte of code 32 or less at both ends (tab, CR and LF included).
// - CleanFragmentLine is the last step of every line; an empty result means the record gets no
//   line in the index.
// - FragmentUpper is the national upper-casing of the search: a-z, the accented small letters,
//   "š", "œ", "ž" and "ÿ" become their capitals; "ß", "µ" and every other byte stay.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TVAccess;

struct TFragmentKind {
  char KZ;
  const char* Stem;         // "FragMAT": FragMAT1.DAT and FragMAT1.DNT for firm 1
  uint8_t Table;            // the catalogue number of the data area's table
  const char* NumberField;  // the record's number in catalogue lines
  bool ModuleBuilds;        // the fragment module builds it (addresses only the builder window)
};

// nullptr for a letter that names no index.
const TFragmentKind* FragmentKindOf(char kz);
// Catalogue lines (number, Key, Bezeichn, Bez2, long text) are built for these.
bool IsCatalogueKind(char kz);
// Long texts belong to these (materials and services).
bool HasLongText(char kz);

// A field of the record in hand by name, as Windows-1252 bytes.
using TFragmentFieldReader = std::function<std::string(std::string_view field)>;
// Reads the fields of control's record buffer (its text form, in Windows-1252).
TFragmentFieldReader FragmentFields(const TVAccess& control);
// A field's text form (UTF-8) in Windows-1252.
std::string FragmentCodePage(std::string utf8);

std::string FragmentTrim(std::string_view text);

// The options of a line.
struct TFragmentLineOptions {
  bool NumberAndKey = true;   // catalogue lines begin with the number field and Key
  bool AnredeAsName = false;  // project lines name the customer by Anrede (Anschrift_1_2 = 1)
};

// The line of a record before the clean-up. longText is the collected long text of a catalogue
// record (FragmentLongTextLines), empty when none is taken.
std::string CatalogueIndexLine(const TFragmentFieldReader& fields, char kz, bool numberAndKey,
                               std::string_view longText);
std::string AddressIndexLine(const TFragmentFieldReader& fields);
std::string ProjectIndexLine(const TFragmentFieldReader& fields, bool anredeAsName);
// The document mark of a project line (column four).
std::string ProjectDocumentMark(const TFragmentFieldReader& fields);
// The line of kind kz, cleaned up; empty when the record gets none.
std::string FragmentIndexLine(const TFragmentFieldReader& fields, char kz,
                              const TFragmentLineOptions& options, std::string_view longText);

// Appends the long-text contribution of one long-text record: every Line1..Line11 that is not
// empty after trimming, trimmed and followed by one blank.
void AppendLongTextLines(const TFragmentFieldReader& ltxRecord, std::string& longText);

// Trimmed, CR and LF made blanks, and for every kind but 'P' runs of blanks made one blank.
std::string CleanFragmentLine(std::string_view line, char kz);

// The national upper-casing of one Windows-1252 byte, and of a text.
uint8_t FragmentUpper(uint8_t byte);
void FragmentUpperInPlace(std::string& text);
std::string FragmentUpperCase(std::string_view text);
