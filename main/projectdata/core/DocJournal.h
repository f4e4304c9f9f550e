#pragma once
// The invoice journal as the document print meets it: one file in two record layouts
// (kTableJournalOld with dates as text, kTableJournal with dates as numbers), and which of the two
// a file holds.

#include <QDate>
#include <cstdint>

#include "TableIds.h"

class TForm_Controll;
class TVAccess;

namespace print {

// Year * 65536 + month * 256 + day; a year below 1940 gets 100 added; 0 for an invalid date.
int32_t DateTimeToBtrvDate(const QDate& date);

// Opens view on a catalogue table (its dictionary name taken from the catalogue); false when the
// table is unknown or does not open.
bool OpenCatalogueView(TForm_Controll& controll, TableId table, TVAccess& view);

// Whether the journal file holds records of the old layout: read through the new layout, the
// first record by print date shows a year above 2300 (the text bytes of an old date). An empty
// file, or one that does not open, is of the new layout.
bool JournalHasOldLayout(TForm_Controll& controll);

}  // namespace print
