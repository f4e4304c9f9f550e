// The price enquiries of one project: which supplier is asked for which of its positions. The
// document editor assigns suppliers to positions (PAF, catalogue table 57); here the assignments
// of a project are read on PAF's supplier key, each matched with its project position, and kept
// as the enquiry list the print walks.
//
// What a caller may rely on:
// - The enquiry list is a TSortList sorted without regard to case, duplicates kept: one entry per
//   assignment whose position exists, its text `LieferantNr` + "-" + `LiefName`, its object the
//   position's record position in the chain's position view.
// - An assignment whose position vanished adds nothing.
// - The project number reaches the filter as data (ExactFilter), never as filter language.
// - Only reads.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class TBTRVTable;
class TSortList;
class TVAccess;

namespace purchase {

// PAF's key the enquiries are read on: ProjektNr, LieferantNr, PositionsNr.
inline constexpr char kPafSupplierKey[] = "ProjektNr_Lieferant";
// The text of an entry that names no supplier; never offered in the print's supplier list.
inline constexpr char kNoSupplier[] = "Kein Lieferant";

// Readies paf (its fields defined) for the enquiry's reading: the file fileName (the catalogue's
// file of stem "PAF" in the projects' directory), code page 850 texts as the editor's record views
// write them, key kPafSupplierKey. Opening it stays the caller's.
void SetupEnquiryTable(TBTRVTable& paf, const QString& fileName);

// The filter of a project's assignments on its trimmed number.
std::string EnquiryFilter(const QString& projectKey);

// Makes list the enquiry list's kind: sorted, duplicates accepted.
void PrepareEnquiryList(TSortList& list);

// The record position an entry carries, and the supplier number it names (the text before its
// first hyphen, trimmed).
uint32_t EntryPosition(const TSortList& list, int index);
QString EntrySupplier(const QString& entryText);

// Empties list, then adds the assignments the filter of projectKey lets through in paf (opened
// on kPafSupplierKey; the filter stays on) whose position positions (the chain's position view,
// key 0) finds. The number of assignments skipped because their position is gone.
int ReadEnquiries(TBTRVTable& paf, TVAccess& positions, const QString& projectKey, TSortList& list);

// The supplier tree of the enquiry list: a root "Projekt : " + project number, one node per
// supplier ("Lieferant:" + the first 40 characters of the entry text), under it one node per
// position ("PosNr Posbez1"). Nodes of one level are sorted by text, as the tree shows them.
struct TEnquiryNode {
  QString text;
  uint32_t position = 0;  // a position node's record position; 0 otherwise
  std::vector<TEnquiryNode> children;
};
// positions: read by record position for the position texts; a position that cannot be read is
// left out.
TEnquiryNode BuildEnquiryTree(const TSortList& list, TVAccess& positions,
                              const QString& projectKey);

// The error of a project without (remaining) assignments.
QString NoEnquiriesMessage(const QString& projectKey);

// The position's texts shown beside the tree (trimmed; "Menge:" in German notation).
struct TEnquiryPositionText {
  QString posNr, bez1, bez2, menge;
};
// Reads the position at that record position; false when it cannot be read.
bool ReadEnquiryPosition(TVAccess& positions, uint32_t position, TEnquiryPositionText& out);

}  // namespace purchase
