// TDM_Btrieve: the main program's data module. The modules that work with tables of the table
// layer (project chains, awards, reorganisation...) open them here by file number, and all of
// them share the one database object BTRVDatabase1 (engine client 2, application "AA", no
// dictionary: each table brings its own field list and is opened at a full file path).
//
// A file number is a number of the service object's table catalogue, and its directory comes from
// the same resolver the catalogue opens its views with (TForm_Controll::TableDirectory: the firm
// path of the table's group, or the data directory), so that the data module and the catalogue
// always reach a table's file at one place. The file name is the table's own (its TableName, such
// as "WR_ADR_1.DAT", or the full path of an earlier opening), renamed for data of the old format
// and given the current firm digit.
//
// The main block creates the data module after the service object, which must outlive it, and
// keeps it until the program ends. Messages go through the service object's message service; main
// thread only.
#pragma once

#include <QObject>
#include <QString>
#include <string>

#include "BTRVDatabase.h"
#include "TableIds.h"

class TBTRVTable;
class TForm_Controll;

class TDM_Btrieve : public QObject {
  Q_OBJECT

 public:
  explicit TDM_Btrieve(TForm_Controll& controll, QObject* parent = nullptr);
  ~TDM_Btrieve() override;
  TDM_Btrieve(const TDM_Btrieve&) = delete;
  TDM_Btrieve& operator=(const TDM_Btrieve&) = delete;

  // The database every table opened here uses.
  TBTRVDatabase& BTRVDatabase1() { return database_; }

  // The directory of file number's files, ending in "/". A number the catalogue does not define
  // shows "ACHTUNG!" / "Dateinummer: <n> nicht definiert!" and gives an empty text.
  QString GetFileDirectory(int number) const;

  // The file of the current firm for a table of that number whose TableName is tableName:
  // its file-name part in GetFileDirectory(number); with data of the old format a name "WR_S_..."
  // becomes "PHW" + S + FirmNo + ".DAT"; the character before the extension is the firm digit.
  // Empty, after a message, for an undefined number or a name without a file name. Raises
  // EConvertError when FirmNo is not a number.
  QString FilePath(int number, const std::string& tableName) const;

  // Points table at FilePath(number, its TableName), on BTRVDatabase1, and opens it. A missing file
  // is created first (page size 1536 for number 92, else 2048; data compression, 10 percent free
  // space, system data; the table's lock flags stay as they are). False, after a message, for what
  // FilePath refuses (the table is then left as it was); otherwise whether the table is open. The
  // engine's statuses of creating and opening pass the table's status check (EBTRVException unless
  // its OnStatusError swallows them).
  bool OpenTable(int number, TBTRVTable& table);

  // Prepares the reorganisation of number's file: points table at a fresh, empty file with the
  // extension "BAK" beside the live file and opens it, so that the records can be copied into it;
  // the live file itself is never renamed, deleted or changed here. A BAK left behind by an earlier
  // reorganisation is deleted after the user agreed (No gives false; a BAK that cannot be deleted,
  // because it is in use, gives a warning and false); in both cases the table is closed and the
  // files are as they were. A BAK without its live file holds the data of a run that never put it
  // in place: it takes the live name first (a failure warns and gives false). Without a live file
  // and a BAK the table is pointed at the live file's place, which is created empty. Refusals and
  // statuses as for OpenTable.
  bool RecreateTable(int number, TBTRVTable& table);

 private:
  // Creates the missing file at path for table (number decides the page size) and opens it.
  bool CreateAndOpen(int number, TBTRVTable& table, const QString& path);

  TForm_Controll& controll_;
  TBTRVDatabase database_;
};
