// What the six catalogue list prints ("&Ausgabe" of materials, services, devices, outside
// services, wage kinds and calculation groups) differ in, and the rule by which a dialog's range
// becomes the range the layout chooser walks. The dialog itself is masterdata/lists/
// CatalogueListDialog.h; the walk over the records and the printing are the layout chooser's.
//
// The members are static data: CatalogueListMember hands out a reference that lives as long as
// the program.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "TableIds.h"

namespace masterdata {

enum class TCatalogueList : uint8_t {
  Materials,        // TMATAusgabe
  Services,         // TLEIAusgabe
  Devices,          // TGERAusgabe
  OutsideServices,  // TFRMAusgabe
  WageKinds,        // TLHAAusgabe
  Groups,           // TGRPAusgabe
};

// One side of a range: its label and the text the field starts with.
struct TCatalogueRangeField {
  QString label;
  QString start;
};

// The range pair of one sort choice (its key number is its index in the member's pairs).
struct TCatalogueRangePair {
  // The item in "Sortierung"; empty where the dialog offers no sort choice.
  QString sortItem;
  TCatalogueRangeField from, to;
  // Input length of both fields.
  int length = 0;
};

struct TCatalogueListMember {
  TCatalogueList list;
  // The dialog's class ("TMATAusgabe"); without the "T" its object name.
  QString className;
  QString caption;
  QString hint;
  // Catalogue numbers: the listed file, the long-text files (line texts and rich texts, 0: the
  // list prints no long texts) and the further file the chooser gets as VAccess4 (0: none).
  TableId catalogue{};
  TableId longTexts{};
  TableId richTexts{};
  TableId further{};
  // The chooser's data area (it picks the layout file mask) and its key field per key number.
  QString dbName;
  QStringList vaKeys;
  // By key number; the groups have one pair and no sort choice.
  std::vector<TCatalogueRangePair> pairs;
  // The box "Drucker" with the current printer, the box "Artikelwiederholung".
  bool printerBox = false;
  bool repetition = false;
  // The three actions as buttons in a bottom panel, else in a toolbar headed "Listenauswahl"
  // and heading.
  bool bottomPanel = false;
  QString heading;

  bool SortChoice() const { return pairs.size() > 1; }
};

inline constexpr int kCatalogueListCount = 6;
const std::array<TCatalogueListMember, kCatalogueListCount>& CatalogueListMembers();
const TCatalogueListMember& CatalogueListMember(TCatalogueList list);

// The repetition count's bounds ("Anzahl eingeben:").
inline constexpr int kMinItemRepeat = 1;
inline constexpr int kMaxItemRepeat = 99;

// The dialog's range: the key of the active pair and its two texts as they stand.
struct TCatalogueListRange {
  int key = 0;
  QString from, to;
};

// What goes to the chooser for a list run.
struct TCatalogueListChoice {
  int IndexNumber = 0;
  QString SetFrom, SetTo;
  int ItemRepeat = 1;
};

// The chooser's settings for the range and the repetition count (used by members with the
// repetition box only; clamped to its bounds). A side still at its start value hands over an
// empty text, so that the walk starts at the first record of the key or runs to its last: the
// start values stand for "everything", and the chooser's text comparison alone would leave out
// numbers beginning with a letter, search terms before "A", and keys that the file sorts past the
// last start letter (a lowercase "ü" before "Ä"). A key outside the member's pairs gives key 0.
TCatalogueListChoice ChooserChoice(const TCatalogueListMember& member,
                                   const TCatalogueListRange& range, int repeat);

}  // namespace masterdata
