// The files and folders assigned to an address or a project (the assignment file BAZ, file 64):
// reading one owner's list, numbering new entries, the path and type of an entry, renumbering
// after a delete.
//
// An owner's list is what the window shows: for an address (kind "D", "K", "P") every entry of
// its account, for a project (kind "F") every entry of its project number. The list of a customer
// also holds its projects' entries (kind "F" under the customer's account), and a project's list
// the address entries assigned to it; running numbers belong to the owner's own entries only, so
// that new numbers and renumbering never touch the entries of the other kind.
//
// The functions work on a table with the BAZ fields that the caller opened; the table layer's
// failures pass as its exceptions (EBTRVException).
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class QFileInfo;
class TBTRVTable;

namespace masterdata {

struct FileOwner {
  QChar Kind;       // 'D', 'K', 'P' or 'F'
  QString Account;  // Konto of the address, or of the project's customer
  QString Project;  // the project number for 'F', else empty

  bool IsProject() const { return Kind == u'F'; }
};

// The filter text of owner's list: on KommNr (trimmed) for a project, else on Konto.
std::string OwnerFilter(const FileOwner& owner);

// One entry as stored.
struct AssignedFile {
  uint32_t Position = 0;
  QString KZ, Konto, KommNr, Kategorie;
  int lfdNr = 0;
  QDate Anlage, letzteAenderung;
  QString Dokument, Bemerkung, Dateitype;
  bool istVerzeichnis = false;
};

// Whether the entry was made for owner itself (its kind and account, for 'F' its project).
bool OwnEntry(const AssignedFile& entry, const FileOwner& owner);

// Applies owner's filter and reads the list in key order.
std::vector<AssignedFile> ReadAssignedFiles(TBTRVTable& table, const FileOwner& owner);

// The number a new entry of owner gets: one above the highest of owner's own entries.
int NextRunningNumber(TBTRVTable& table, const FileOwner& owner);

// The type name of a path: "Dateiordner" for a folder, else the German description of the
// file's content type; empty for a path that does not exist. At most 80 characters.
QString FileTypeName(const QFileInfo& info);

// Appends an entry of owner with the next running number, Anlage today and no path; the table is
// left in insert state for the caller to fill and post.
void BeginNewEntry(TBTRVTable& table, const FileOwner& owner, const QDate& today);

// Sets Dokument to path and its type (Dateitype, istVerzeichnis) on the record being edited.
void SetEntryPath(TBTRVTable& table, const QString& path);

// Closes the gap the deleted entry of owner left: owner's entries numbered above deleted get
// deleted, deleted + 1, ... in key order, each posted at once. Entries of other owners keep their
// numbers. The table ends on the entry now numbered deleted, else on the last one.
void Renumber(TBTRVTable& table, const FileOwner& owner, int deleted);

// Day numbers of the date fields (from 30.12.1899).
double DateToDays(const QDate& date);
QDate DaysToDate(double days);

}  // namespace masterdata
