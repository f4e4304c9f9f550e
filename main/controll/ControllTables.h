// The service object's table catalogue: every view of a module window reaches its data file
// through it. A table number gives the file stem, the page sizes and the directory group. The
// opener, GetTableFileName and ResetTableFile all resolve a file through the same row, so they
// always name the same file. The data directory and the data kind come from Firm().DDF, the firm
// paths from FirmSettings() (a relative path lies below Environment().RootDir, an empty one means
// the data directory), the firm digit from Firm().FirmNo. A control keeps its own dictionary table
// name (TableName): the opener sets RefreshLocations off, RequireOpen on, DdfPath and Location, and
// never TableName. Messages go through the message service; main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ControllFirmFile.h"
#include "ControllSettings.h"
#include "TableIds.h"

class TVAccess;

// The directory group of a catalogue table: the data directory or the firm path PfadN.
enum class TTableGroup : uint8_t { Data, Pfad1, Pfad2, Pfad3, Pfad4, Pfad6, Pfad8 };

// One table number of the catalogue. Several numbers share a file (the firm file holds 0, 1, 2);
// each carries the dictionary table its views are opened with.
struct TTableDef {
  TableId No;
  const char* Stem;      // "ADR": WR_ADR_1.DAT, or PHWADR1.DAT for data of the old format
  const char* DdfTable;  // the dictionary table name of the views under this number
  uint16_t PageNew;      // page size of a new file with new-data names
  uint16_t PageOld;      // ... with old-data names
  bool VarRecs;          // variable-length records
  TTableGroup Group;
};

// The modes of OpenTableEx.
enum TOpenTableMode : int {
  otNormal = 0,     // the table's own directory
  otReorg = 1,      // the reorganisation copy ("$" for the first character of the name)
  otDirectory = 2,  // a directory the caller names (project export and import)
};

// The catalogue opens the firm file's tables through the firm-file family.
class TControllTables : public TControllFirmFile, public virtual TControllSettings {
 public:
  // ---- Table catalogue and data files (ControllTables.cpp) ----

  // The catalogue row of n; nullptr for the undefined numbers (52, 65-69, 74, 83, above 95).
  static const TTableDef* TableDef(TableId n);
  // "WR_" + stem + "_" + FirmNo + ".DAT" for new data, "PHW" + stem + FirmNo + ".DAT" for old
  // (Firm().FirmNo).
  QString DataFileName(const QString& stem) const;
  // The stem of a new-format file name: "WR_ADR_1.DAT" gives "ADR"; a name without a second "_"
  // keeps everything up to its extension.
  static QString DataFileStem(const QString& newFormatName);
  // The old format's file name of a stem for a firm: "PHW" + stem + firmNo + ".DAT".
  static QString OldFormatFileName(const QString& stem, const QString& firmNo);
  // The folder of table n's files, ending in "/": its firm path, or the data directory when the
  // table lies there or its firm path is empty. Empty for an undefined n. The data module
  // (TDM_Btrieve) takes its file numbers' directories from here too, so that both reach a table's
  // file at the same place.
  QString TableDirectory(TableId n) const;

  // Where a view of table n in this mode finds its dictionary and its file: the stem's file name
  // ("$" for its first character in otReorg) in the table's directory (otNormal, otReorg) or in
  // directory (otDirectory; empty: the data directory). DdfPath is the table's directory in
  // otNormal, else the data directory. Empty for another mode. The opener, GetTableFileName and
  // ResetTableFile take their paths from here.
  struct TTableFile {
    QString DdfPath;
    QString Location;
  };
  TTableFile ResolveTableFile(int mode, const QString& directory, TableId n,
                              const QString& stem) const;

  // Opens table n on control in its own directory (DdfPath: that directory when the firm path is
  // set, else the data directory). A missing directory is created (after a message), a missing
  // file is created with the catalogue's page size and flags, a missing firm file is written with
  // the default firm data. True when the control was pointed at its file and no directory or file
  // error was reported; the caller reads Status() for anything else (88: held exclusively).
  bool OpenTable(TableId n, TVAccess& control);
  // The reorganisation copy "$..." in the table's directory; DdfPath the data directory. A copy
  // that exists already takes the place of its backup ".BAK" first (ReplaceFiles, so that neither
  // is ever missing); when that backup exists, the user is asked whether to delete it first: No
  // gives false without opening anything. A move that fails shows "Fehler beim Umbenennen der
  // Datei!" (a held backup the warning of DeleteFileChecked) and opens nothing.
  bool OpenTableReorg(TableId n, TVAccess& control);
  // The table's file in directory (a Windows or host path; empty: the data directory); DdfPath
  // the data directory.
  bool OpenTableIn(TableId n, const QString& directory, TVAccess& control);
  // The three above; directory is used in otDirectory only. An undefined n shows "Keine
  // Dateidefinition!!!" and changes nothing on the control. A control whose dictionary does not
  // describe its table (EVAccessError) gives a message and false. The open runs under Busy.
  bool OpenTableEx(TableId n, int mode, const QString& directory, TVAccess& control);
  // The opener behind OpenTableEx, for a row given field by field.
  bool OpenDataFile(int mode, const QString& directory, TVAccess& control, TableId n,
                    const QString& stem, uint16_t pageNew, uint16_t pageOld, bool varRecs);
  // The full path of the file with this stem in table n's directory (TableDirectory), touching no
  // control. Empty for an undefined n.
  QString GetTableFileName(TableId n, const QString& stem) const;
  // Points control at the file with this stem where OpenTable would open it (closing the control
  // first) and deletes that file with DeleteFileChecked; true when it was deleted. An undefined n
  // shows "Keine Dateidefinition!!!" and gives false.
  bool ResetTableFile(TableId n, const QString& stem, TVAccess& control);
  // Deletes the data file at path (Windows or host spelling, any letter case) once the engine has
  // granted this process an exclusive open of it, so that no workstation holds it. A missing file
  // gives false; a file the engine does not let go gives a warning and false.
  bool DeleteFileChecked(const QString& path);
  // The message of DeleteFileChecked when the engine did not delete the file at path (status): a
  // warning that it may be in use elsewhere, an error for a fault of the engine.
  void WarnNotDeleted(const QString& path, int16_t status);
  // Puts each copy (first) in place of its data file (second), all pairs as one (paths in Windows
  // or host spelling, one directory): afterwards, even after a crash, every data file holds its
  // copy or every file is as it was. A missing data file is no fault. The engine's status (85
  // while any of the files is open anywhere); no message is shown. While it answers 85, retry
  // (when given) is asked whether to try again: the caller's question, true for once more.
  int16_t ReplaceFiles(const std::vector<std::pair<QString, QString>>& pairs,
                       const std::function<bool(int16_t status)>& retry = {});

  // Asked before a reorganisation deletes a backup left behind: true for Yes. By default
  // AskYesNo through Messages(); tests set their own.
  std::function<bool(const QString& caption, const QString& text)> Confirm =
      [this](const QString& caption, const QString& text) {
        return AskYesNo(caption, text, Messages());
      };
  // A warning with Yes and No through messages, No the preset.
  static bool AskYesNo(const QString& caption, const QString& text, MessageService& messages);
  // The backup that a reorganisation of the file at location makes ("BAK" for the last three
  // characters), and the question asked when one is still there because an earlier
  // reorganisation did not finish; the data module's reorganisation asks it too.
  static QString ReorgBackupPath(const QString& location);
  static QString UnfinishedReorgQuestion(const QString& backup);

  // Called when an open begins (a reorganisation's copy may take a while); the opener holds what
  // it gives until the open is over, however it ends. The window side sets one that shows a wait
  // cursor (controll/forms/ControllBusy.h); empty: nothing is shown.
  std::function<std::shared_ptr<void>()> Busy;

 protected:
  TControllTables() = default;
  ~TControllTables() = default;
};
