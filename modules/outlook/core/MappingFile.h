// The field mapping ("Zuordnungsliste") of an exchange direction: its file (XML in ISO-8859-1,
// CR LF, the layout fixed to the line), the list in memory, the tables and fields offered on the
// suite's side and the check of an entry. A mapping holds any number of entries.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace outlook {

class EMappingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TXMLRecord {
  QString Ftbl;  // table code
  QString Fflg;  // field name
  QString Ofld;  // Outlook side: a label, or for import parts "label[:n]" joined by "+"
  bool operator==(const TXMLRecord&) const = default;
};

enum TMapDirection { mdImport = 0, mdExport = 1, mdNone = 2 };

struct TMappingList {
  QString App;
  QString Version;
  QString Comment;
  QString Lastchange;  // "dd.mm.yyyy hh:nn:ss"
  int Direction = mdNone;
  std::vector<TXMLRecord> Items;
};

// code, description; by the data model ('6' the address file, '7' the contact tables).
using TTableList = std::vector<std::pair<QString, QString>>;
TTableList MappingTables(char mode);

// The file's bytes as they are written (Lastchange as it stands in the list).
QByteArray MappingFileBytes(const TMappingList& list);
// Sets Lastchange to now and writes the file whole; raises EMappingError when it cannot.
void SaveMapping(const QString& fileName, TMappingList& list, const QDateTime& now);
// Empties the list and reads it from the bytes / the file; false for a file that is missing or
// unreadable (the list stays empty).
void ReadMapping(const QByteArray& bytes, TMappingList& list);
bool LoadMapping(const QString& fileName, TMappingList& list);
// "" for a valid header, else the message the wizard shows.
QString MappingHeaderError(const TMappingList& list);

// The fields offered for a table code: the view's fields in order without "filler" and any name
// holding "id" (without regard to case); none for a code without a view. schemaDir holds the
// program's table schemas.
QStringList OfferedFields(const QString& code, const QString& schemaDir);
using TFieldsOf = std::function<QStringList(const QString& code)>;

// Whether the entry passes the check: a code of the tables, a field of it (without regard to
// case) and every part of the Outlook side a label once its ":" tail is cut.
bool EntryIsSound(const TXMLRecord& entry, const TTableList& tables, const TFieldsOf& fieldsOf,
                  const QStringList& labels);
// The suite side as the lists show it: the table's description (or the code), "." and the field.
QString SuiteSideText(const TXMLRecord& entry, const TTableList& tables);
// The editor's rows (suite side, Outlook side) back into entries; a row without "." is left out.
std::vector<TXMLRecord> RowsToEntries(const std::vector<std::pair<QString, QString>>& rows,
                                      const TTableList& tables);

}  // namespace outlook
