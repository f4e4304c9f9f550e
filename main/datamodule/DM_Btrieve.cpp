#include "DM_Btrieve.h"

#include "BTRVAPI32.h"
#include "BTRVTables.h"
#include "Controll.h"
#include "ConvertError.h"
#include "DataDirFiles.h"
#include "MessageService.h"
#include "WinPath.h"
#include "btrieve_api.h"

namespace {

namespace ff = btrieve::fileflag;

constexpr char kCaption[] = "Werkora";

void Show(MessageService& messages, MessageKind kind, const QString& text) {
  messages.Show(kind, QString::fromLatin1(kCaption), text);
}

// A data file at path, whatever the letter case of its components on disk; on a server data
// directory as the engine keeps it (a file missing there would be created anew, over the data).
bool FileExists(const QString& path) {
  return BTRVFileExists(FindExistingPath(path).toStdString());
}

// The file-name part of a table name, in Windows or host spelling.
QString FileNamePart(const QString& tableName) {
  const qsizetype cut = std::max(tableName.lastIndexOf(u'/'), tableName.lastIndexOf(u'\\'));
  return tableName.mid(cut + 1);
}

bool Defined(int number) {
  return number >= 0 && number <= 255 &&
         TForm_Controll::TableDef(static_cast<TableId>(number)) != nullptr;
}

void ShowUndefined(MessageService& messages, int number) {
  Show(messages, MessageKind::Warning,
       QStringLiteral("ACHTUNG!\nDateinummer: %1 nicht definiert!").arg(number));
}

}  // namespace

TDM_Btrieve::TDM_Btrieve(TForm_Controll& controll, QObject* parent)
    : QObject(parent), controll_(controll), database_("BTRVDatabase1") {
  database_.SetConnected(false);
  database_.SetTransactionType(ttExclusive);
  database_.SetTransactionFlags(0);
  database_.SetUseExtFieldTypes(true);
  database_.SetClientID(2);
  database_.SetClientApp("AA");
  database_.SetUpdateDDFs(false);
}

TDM_Btrieve::~TDM_Btrieve() = default;

QString TDM_Btrieve::GetFileDirectory(int number) const {
  if (!Defined(number)) {
    ShowUndefined(controll_.Messages(), number);
    return {};
  }
  return controll_.TableDirectory(static_cast<TableId>(number));
}

QString TDM_Btrieve::FilePath(int number, const std::string& tableName) const {
  if (!Defined(number)) {
    ShowUndefined(controll_.Messages(), number);
    return {};
  }
  const QString dir = GetFileDirectory(number);
  QString name = FileNamePart(QString::fromStdString(tableName));
  if (name.trimmed().isEmpty()) {
    Show(controll_.Messages(), MessageKind::Error,
         QStringLiteral("Für die Datei Nr. %1 ist kein Dateiname angegeben!").arg(number));
    return {};
  }
  bool isNumber = false;
  const int firm = controll_.Firm().FirmNo.toInt(&isNumber);
  if (!isNumber)
    throw EConvertError(QStringLiteral("\"%1\" ist keine gültige Firmennummer.")
                            .arg(controll_.Firm().FirmNo)
                            .toStdString());

  if (!controll_.Firm().DDF.NewDataFormat && name.left(2).toUpper() == QLatin1String("WR"))
    name = controll_.DataFileName(TControllTables::DataFileStem(name));
  QString path = dir + name;
  // Every firm, the first too: a table opened for another firm before carries that firm's digit.
  if (firm >= 1 && path.size() >= 5) path[path.size() - 5] = controll_.Firm().FirmNo.at(0);
  return path;
}

bool TDM_Btrieve::OpenTable(int number, TBTRVTable& table) {
  const QString path = FilePath(number, table.TableName());
  if (path.isEmpty()) return false;
  table.SetDatabase(&database_);
  if (!FileExists(path)) return CreateAndOpen(number, table, path);
  table.SetTableName(path.toStdString());
  table.Open();
  return table.Active();
}

bool TDM_Btrieve::RecreateTable(int number, TBTRVTable& table) {
  QString path = FilePath(number, table.TableName());
  if (path.isEmpty()) return false;
  // Our own table may still hold the backup of an earlier run.
  table.Close();
  const QString bak = TForm_Controll::ReorgBackupPath(path);
  // A backup without its data file holds the data of a run that never put it in place: it takes
  // the data file's name first, and never becomes the empty copy.
  if (!FileExists(path) && FileExists(bak) && controll_.ReplaceFiles({{bak, path}}) != 0) {
    Show(controll_.Messages(), MessageKind::Warning,
         QStringLiteral("Fehler beim Umbenennen der Datei!\n%1").arg(bak));
    return false;
  }
  if (FileExists(path)) {
    if (FileExists(bak)) {
      if (!controll_.Confirm || !controll_.Confirm(QString::fromLatin1(kCaption),
                                                   TForm_Controll::UnfinishedReorgQuestion(bak)))
        return false;
      if (!controll_.DeleteFileChecked(bak)) return false;
    }
    // The live file stays where it is until the copy into the backup has succeeded; swapping
    // the two is the reorganisation's last step.
    path = bak;
  }
  table.SetDatabase(&database_);
  return CreateAndOpen(number, table, path);
}

bool TDM_Btrieve::CreateAndOpen(int number, TBTRVTable& table, const QString& path) {
  table.SetTableName(path.toStdString());
  table.SetPageSize(number == kTableAddress ? 1536 : 2048);
  table.SetForcePageSize(true);
  table.SetFileFlags(uint16_t((table.FileFlags() & ~ff::kBalancedIndex) | ff::kDataCompression |
                              ff::kFree10 | ff::kIncludeSystemData | ff::kNoSystemData));
  // False: another workstation created it meanwhile (opened as it is), or OnStatusError took
  // the failure (the open below then fails the same way or finds the file).
  table.CreateTable();
  table.Open();
  return table.Active();
}
