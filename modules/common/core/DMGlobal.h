// TDM_Global: the data module every library that reads the suite's data carries. It finds the
// firm's database from the root folder (DDF_DIR), maps the suite's file numbers to data files,
// reads the firm's settings and paths from the firm file and holds one table view per data file a
// library may open. TDataModule1 sets the library-wide values to their start.
//
// The libraries differ only in their views, the directory of some file numbers and a few rules;
// TLibraryVariant carries them (StandardLibrary: the document, wholesaler, accounting and
// price-sheet libraries; ExchangeLibrary: the contact exchange).
//
// Text in every view is converted as the main program's view of the same file converts it, so
// that what a library writes reads the same in the main program. Views take their layouts from
// the program's table schemas. No library creates the firm file, and an undefined file number
// opens and creates nothing: a file made there would hold data nobody reads.
//
// Messages go through the MessageService handed in. Caller's thread only.
#pragma once

#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BTRVDatabase.h"
#include "BTRVTables.h"
#include "TableSchema.h"
#include "common/core/LibraryValues.h"

class MessageService;
class TDataSource;

namespace libframe {

// One view a library carries.
struct TViewDef {
  const char* Name;    // "DEB"
  const char* Stem;    // "ADR": the design-time file "WR_ADR_1.DAT"
  const char* Schema;  // the table schema of its layout
  int Index;           // the active key's number; -1 the layer's default
  const char* Filter;  // empty: none
  int FileNumber;      // the number it is opened with; -1 not opened
  bool Compressed;     // a file the view creates is compressed
};

struct TLibraryVariant {
  std::vector<TViewDef> Views;
  // The firm path (1..9, 22, 23) of a file number's directory, 0 the data directory, -1 undefined.
  int (*DirectoryOf)(int number);
  // DDF_DIR's input and output failures reach the caller (EInOutError) instead of being passed
  // over.
  bool DDFErrorsRaise;
  // Numbers and texts of firm record 1 are taken only when not null (else they keep their value).
  bool SettingsKeepOnNull;
};

const TLibraryVariant& StandardLibrary();
const TLibraryVariant& ExchangeLibrary();

// DDF_DIR could not be read or written (the contact exchange's variant).
class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Sets the library-wide values to their starting state: FirmNo "1", new data format, "6.15" off;
// "MM" and "MF" stay as they are. The drive map is read from the host's settings.
class TDataModule1 {
 public:
  explicit TDataModule1(TLibraryValues& values);
};

class TDM_Global {
 public:
  // schemaDir: the program's "schema/" folder.
  TDM_Global(TLibraryValues& values, MessageService& messages, const TLibraryVariant& variant,
             const QString& schemaDir);
  // Closes the firm views.
  ~TDM_Global();
  TDM_Global(const TDM_Global&) = delete;
  TDM_Global& operator=(const TDM_Global&) = delete;

  // Locates the database; an empty name (or "Standard") means the standard data set. True when a
  // data directory was found or set.
  bool ReadDDFDir(const QString& name);
  // Positions firm record 1 and reads the settings.
  void ReadSettings();
  // Positions firm record 2 and reads FirmPaths, KopfForm, FussForm.
  void ReadPaths();
  // Positions the firm record of kind 1..3; true when found.
  bool ReadFirmRecord(int kind, bool force);

  // The data file of number for view (both variants' rules; old-format names and the firm digit
  // as the main program's data module forms them); empty after the message for an undefined
  // number. Raises EConvertError when FirmNo is not a number.
  QString FilePath(int number, const TBTRVTable& view);
  // Opens view on number's file, creating a missing file (never the firm file). False, after the
  // message, for an undefined number (nothing is opened or created). Layer errors raise.
  bool OpenDataFile(int number, TBTRVTable& view);
  // Opens the view named so with its own file number.
  bool OpenView(const std::string& name);

  // The view named so ("DEB", "FIR_GET"...), or nullptr when the library does not carry it.
  TBTRVTable* View(const std::string& name);
  TBTRVDatabase& DBWerkmain() { return database_; }
  bool Pervasive() const { return pervasive_; }

  // The contact exchange's look-ups on a data source's view.
  static void SetViewIndex(TDataSource& source, const std::string& indexName);
  static bool FindViewKey(TDataSource& source, const std::vector<TFieldValue>& values);
  static bool FindViewValue(TDataSource& source, const TFieldValue& value);

 private:
  QString DirectoryPath(int dirOf) const;

  TLibraryValues& values_;
  MessageService& messages_;
  const TLibraryVariant& variant_;
  TBTRVDatabase database_;
  std::map<std::string, std::unique_ptr<TBTRVTable>> views_;
  std::map<const TBTRVTable*, const TViewDef*> defs_;
  int firmKind_ = -1;
  bool pervasive_ = false;
};

}  // namespace libframe
