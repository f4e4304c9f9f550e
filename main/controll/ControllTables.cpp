#include <QDate>
#include <QDir>
#include <QFileInfo>

#include "BTRVAPI32.h"
#include "ControllTables.h"
#include "ControllTrim.h"
#include "DataDirFiles.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WinPath.h"
#include "btrieve_api.h"

namespace {

namespace st = btrieve::status;
namespace ff = btrieve::fileflag;
using G = TTableGroup;

constexpr char kCaption[] = "Werkora";

// The one table every resolution of a data file goes through.
constexpr TTableDef kCatalogue[] = {
    {kTableFirm, "FIR", "FIR_Table", 2048, 2048, false, G::Data},
    {kTableFirmTexts, "FIR", "FIR_TX_Table", 2048, 2048, false, G::Data},
    {kTableFirmPaths, "FIR", "FIR_LW_Table", 2048, 2048, false, G::Data},
    {kTableCustomer, "ADR", "DEB_Table", 1536, 1536, false, G::Pfad1},
    {kTableSupplier, "ADR", "KRE_Table", 1536, 1536, false, G::Pfad1},
    {kTableStaff, "ADR", "PER_Table", 1536, 1536, false, G::Pfad1},
    {kTableMaterial, "MAT", "MAT_Table", 2048, 1536, false, G::Pfad2},
    {kTableSupplierPrice, "LIP", "LIP_Table", 1536, 1536, false, G::Pfad2},
    {kTableStock, "LAG", "LAG_Table", 1536, 1536, false, G::Pfad2},
    {kTableService, "LEI", "LEI_Table", 1024, 512, false, G::Pfad3},
    {kTableLongText, "LTX", "LTX_Table", 1024, 1024, false, G::Pfad3},
    {kTableLongTextRich, "LXN", "LTX_Neu_Table", 4096, 4096, true, G::Pfad3},
    {kTableServiceParts, "LMA", "LMA_Table", 1024, 1024, false, G::Pfad3},
    {kTableDevice, "GER", "GER_Table", 1536, 1024, false, G::Pfad6},
    {kTableWageKind, "LHA", "LHA_Table", 512, 512, false, G::Pfad3},
    {kTableOutsideService, "FRM", "FRM_Table", 1536, 1024, false, G::Pfad3},
    {kTableDatanormText, "DTX", "DTX_Table", 1024, 1024, false, G::Pfad3},
    {kTableProject, "FKT", "FKT_Table", 2560, 2048, false, G::Pfad4},
    {kTableLot, "LTP", "LOS_Table", 2048, 1536, false, G::Pfad4},
    {kTableTitle, "LTP", "Titel_Table", 2048, 1536, false, G::Pfad4},
    {kTablePosition, "LTP", "POS_Table", 2048, 1536, false, G::Pfad4},
    {kTablePositionLines, "LTP", "POS_TXT_Table", 2048, 1536, false, G::Pfad4},
    {kTablePositionParts, "PMA", "PMA_Table", 1536, 1536, false, G::Pfad4},
    {kTablePositionText, "PTX", "PTX_Table", 1024, 1024, false, G::Pfad4},
    {kTablePositionTextRich, "PXN", "PTX_Neu_Table", 4096, 4096, true, G::Pfad4},
    {kTableInvoiceLine, "LTP", "ZAHL_Table", 2048, 1024, false, G::Pfad4},
    {kTableMeasurement, "MAS", "MAS_Table", 1024, 1024, false, G::Pfad4},
    {kTableMeasurementResult, "MUF", "MASP_Table", 1536, 1536, false, G::Pfad4},
    {kTableMeasurementHead, "AUF", "MASB_Table", 1536, 1536, false, G::Pfad4},
    {kTableWar, "WRS", "WAR_Table", 1024, 1024, false, G::Pfad6},
    {kTableRab, "WRS", "RAB_Table", 1024, 1024, false, G::Pfad6},
    {kTableSet, "SET", "SET_Table", 2048, 2048, false, G::Pfad6},
    {kTableSearchKey, "SBK", "SUBKey_Table", 4096, 4096, false, G::Pfad6},
    {kTableSearchLink, "SBN", "SUBNr_Table", 4096, 4096, false, G::Pfad6},
    {kTableRef, "REF", "REF_Table", 1536, 1536, false, G::Pfad6},
    {kTableBlob, "BLB", "BLOB_Table", 4096, 4096, false, G::Pfad8},
    {kTableJournalOld, "JOU", "JOU_Table", 1024, 1024, false, G::Pfad6},
    {kTableJournal, "JOU", "JOU_TableNeu", 1024, 1024, false, G::Pfad6},
    {kTableFormula, "WRS", "FOR_Table", 1024, 1024, false, G::Pfad6},
    {kTableCorrespondence, "DOC", "DOC_Table", 1024, 1024, false, G::Pfad6},
    {kTableUsers, "BEN", "BEN_Table", 512, 512, false, G::Data},
    {kTableOp, "OP", "OP_Table", 1536, 1536, false, G::Pfad4},
    {kTableOph, "OPH", "OPH_Table", 1024, 1024, false, G::Pfad4},
    {kTableCostBooking, "BEL", "BEL_Table", 1024, 1024, false, G::Pfad6},
    {kTableKsh, "KSH", "KSH_Table", 512, 512, false, G::Pfad4},
    {kTableKsp, "KSP", "KSP_Table", 1024, 1024, false, G::Pfad4},
    {kTableOrderHead, "BKO", "BKO_Table", 1536, 1536, false, G::Pfad4},
    {kTableOrderPosition, "BPO", "BPO_Table", 2048, 2048, false, G::Pfad4},
    {kTableBxn, "BXN", "BXN_Table", 4096, 4096, true, G::Pfad4},
    {kTableTglh, "TGH", "TGLH_Table", 1024, 1024, false, G::Pfad4},
    {kTableTglp, "TGP", "TGLP_Table", 1024, 1024, false, G::Pfad4},
    {kTableTgla, "TGA", "TGLA_Table", 1024, 1024, false, G::Pfad4},
    {kTableWarranty, "GAR", "GAR_Table", 1024, 1024, false, G::Pfad2},
    {kTableSalesStatistics, "STA", "STA_Table", 2048, 2048, false, G::Pfad6},
    {kTableStockLocation, "LLI", "LLI_Table", 1536, 1536, false, G::Pfad2},
    {kTableCalcGroup, "GRP", "GRP_Table", 512, 512, false, G::Pfad2},
    {kTablePriceEnquiry, "PAF", "PAF_Table", 1024, 1024, false, G::Pfad4},
    {kTableRea, "REA", "REA_Table", 2048, 2048, false, G::Pfad6},
    {kTablePaymentTerms, "ZBD", "ZBD_Table", 2048, 2048, false, G::Pfad4},
    {kTableAccessData, "ADD", "ADD_Table", 1024, 1024, false, G::Pfad1},
    {kTablePaymentReceived, "ZAD", "ZAD_Table", 2048, 2048, false, G::Pfad4},
    {kTableDaz, "ADD", "DAZ_Table", 1024, 1024, false, G::Pfad1},
    {kTableGaeb, "GAE", "GAE_Table", 1536, 1536, false, G::Pfad4},
    {kTableAttachment, "BAZ", "BAZ_Table", 1024, 1024, false, G::Pfad1},
    {kTableWStandort, "SAV", "W_STANDORT", 2048, 2048, false, G::Pfad6},
    {kTableWAnlagen, "SAV", "W_ANLAGEN", 2048, 2048, false, G::Pfad6},
    {kTableWVertrag, "SAV", "W_VERTRAG", 2048, 2048, false, G::Pfad6},
    {kTableWGeraet, "SAV", "W_GERAET", 2048, 2048, false, G::Pfad6},
    {kTableWnProj, "WPJ", "WN_PROJ", 2048, 2048, false, G::Pfad6},
    {kTableWnSto, "WSO", "WN_STO", 2048, 2048, false, G::Pfad6},
    {kTableWnAnl, "WAN", "WN_ANL", 2048, 2048, false, G::Pfad6},
    {kTableWnVer, "WVE", "WN_VER", 2048, 2048, false, G::Pfad6},
    {kTableWnGer, "WGE", "WN_GER", 2048, 2048, false, G::Pfad6},
    {kTableWnWpl, "WPL", "WN_WPL", 2048, 2048, false, G::Pfad6},
    {kTableWnWst, "WST", "WN_WST", 4096, 2048, false, G::Pfad6},
    {kTableWnWsa, "WSA", "WN_WSA", 2048, 2048, false, G::Pfad6},
    {kTableWnWpn, "WPN", "WN_WPN", 2048, 2048, false, G::Pfad6},
    {kTableWnAli, "WAL", "WN_ALI", 2048, 2048, false, G::Pfad6},
    {kTableAwardHead, "FVK", "FVK_Table", 2048, 2048, false, G::Pfad4},
    {kTableAwardPosition, "FVP", "FVP_Table", 2048, 2048, false, G::Pfad4},
    {kTableFvl, "FVL", "FVL_Table", 2048, 2048, false, G::Pfad4},
    {kTableFva, "FVA", "FVA_Table", 2048, 2048, false, G::Pfad4},
    {kTableServiceParts526, "LMA", "LMA_Table526", 1024, 1024, false, G::Pfad3},
    {kTablePositionParts526, "PMA", "PMA_Table526", 1536, 1536, false, G::Pfad4},
    {kTableAddress, "ADL", "ADR_Table", 1536, 1536, false, G::Pfad1},
    {kTablePlm, "PLM", "PLM_Table", 1536, 1536, false, G::Pfad1},
    {kTableSiteDelivery, "LBH", "LBH_Table", 2048, 2048, false, G::Data},
    {kTableLbp, "LBP", "LBP_Table", 2048, 2048, false, G::Data},
};

// The firm path entry (1-based) of a group; 0 for the data directory.
int FirmPathOf(TTableGroup group) {
  switch (group) {
    case G::Pfad1:
      return 1;
    case G::Pfad2:
      return 2;
    case G::Pfad3:
      return 3;
    case G::Pfad4:
      return 4;
    case G::Pfad6:
      return 6;
    case G::Pfad8:
      return 8;
    case G::Data:
      break;
  }
  return 0;
}

bool IsFirmTable(TableId n) {
  return n <= kTableFirmPaths;
}

QString WithSlash(QString path) {
  if (!path.isEmpty() && !path.endsWith(u'/')) path += u'/';
  return path;
}

QString DataPath(const TDDFSettings& ddf) {
  return WithSlash(ddf.DataPath);
}

std::string Std(const QString& s) {
  return s.toStdString();
}

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// The host spelling of a path whose components may differ in case from the disk.
QString OnDisk(const QString& path) {
  return FindExistingPath(path);
}

// A data file as the engine sees it: also one it keeps on a server.
bool DataFileExists(const QString& path) {
  return BTRVFileExists(Std(OnDisk(path)));
}

void Show(MessageService& messages, MessageKind kind, const QString& text) {
  messages.Show(kind, QString::fromLatin1(kCaption), text);
}

// Why the file at path was not deleted: held, gone meanwhile, no data file, or a name that does
// not fit are refusals before anything was touched (a warning); anything else an error.
void ShowNotDeleted(MessageService& messages, const QString& path, int16_t status) {
  const bool held = status == st::kFileLocked || status == st::kIncompatibleMode;
  if (held || status == st::kFileNotFound || status == st::kNotABtrieveFile ||
      status == st::kInvalidFileName) {
    QString text = QStringLiteral(
                       "Die Datei: %1\n kann nicht gelöscht werden!\n"
                       "evtl. noch von einem anderen Arbeitsplatz in Nutzung!")
                       .arg(path);
    if (!held) text += QStringLiteral("\nStatus: %1").arg(status);
    Show(messages, MessageKind::Warning, text);
    return;
  }
  Show(messages, MessageKind::Error,
       QStringLiteral("Die Datei: %1\n kann nicht gelöscht werden!\n%2")
           .arg(path, QStringLiteral("Status: %1").arg(status)));
}

void ShowNoDefinition(MessageService& messages) {
  Show(messages, MessageKind::Error, QStringLiteral("Keine Dateidefinition!!!"));
}

// The directory or file error of the opener, for the control's location and status.
void ShowFileError(MessageService& messages, const TVAccess& control, int16_t status) {
  const QFileInfo location(Q(control.Location()));
  Show(messages, MessageKind::Error,
       QStringLiteral("Verzeichnis- bzw. Datei-Fehler!\n\n"
                      "Fehler beim Anlegen bzw. Öffnen der Datei!\n"
                      "Prüfen Sie bitte die Laufwerkseinstellungen im Firmenstamm!\n\n"
                      "Verzeichnis: %1\nDateiname: %2\nStatus: %3")
           .arg(WithSlash(location.path()), location.fileName())
           .arg(status));
}

// Makes the directory of control's location, after telling the user, when it is missing.
void EnsureDirectory(MessageService& messages, const TVAccess& control) {
  const QString dir = WithSlash(QFileInfo(Q(control.Location())).path());
  if (QFileInfo(OnDisk(dir)).isDir()) return;
  Show(messages, MessageKind::Information,
       QStringLiteral("Das Datenbank-Verzeichnis \"%1\" ist nicht vorhanden.\n"
                      "Es wird nun automatisch angelegt. Bitte überprüfen Sie die "
                      "Programmeinstellungen!")
           .arg(dir));
  // A directory that cannot be made shows up as the open's directory error.
  QDir().mkpath(OnDisk(dir));
}

// The file flags and sizes of a new file of table n.
void SetCreateParameters(TVAccess& control, TableId n, uint16_t pageSize, bool varRecs) {
  const bool compressed = !(IsFirmTable(n) || n == kTableUsers);
  control.SetFileFlag(ff::kBlankTruncation, false);
  control.SetFileFlag(ff::kDataCompression, compressed);
  control.SetPercentFreeSpace(compressed ? 5 : 0);
  control.SetFileFlag(ff::kKeyOnly, false);
  control.SetFileFlag(ff::kPreallocation, false);
  control.SetFileFlag(ff::kVarRecs, varRecs);
  control.SetPageSize(pageSize);
  control.SetPreallocatedPages(0);
}

// Record 1 of a firm file made by the opener itself, when the default could not be written.
struct InitialValue {
  const char* field;
  const char* text;  // "" for today's date
};
constexpr InitialValue kInitialFirmRecord[] = {
    {"NL_Nr", "1"},
    {"Datum", ""},
    {"FirNr", "1"},
    {"Name1", "Werkora Software"},
    {"ProjNr", "2100000"},
    {"AngebNr", "2100000"},
    {"LiefNr", "2100000"},
    {"AuftrNr", "2100000"},
    {"RechnNr", "2100000"},
    {"GutschrNr", "G2100000"},
    {"BestellNr", "2100000"},
    {"W_VertragNr", "2100000"},
    {"MwStS1", "19"},
    {"MwStS2", "7"},
    {"MwStS3", "0"},
    {"Mittellohn", "20"},
    {"NK_P_Direkt", "100"},
    {"NK_DM_Allgem", "10"},
    {"M_Gem1", "0"},
    {"EM1", "m"},
    {"EM2", "m²"},
    {"EM3", "cbm"},
    {"EM4", "Stück"},
    {"EM5", "Std"},
    {"EM6", "kg"},
    {"EM7", "to"},
    {"EM8", "ltr"},
    {"EM9", "Rolle"},
    {"EM10", "%"},
    {"EUROKurs", "1,95583"},
    {"Suchbaum", "True"},
    {"Geraet_Min", "True"},
    {"OhneLip", "False"},
    {"TR_Mengen", "False"},
    {"Anschrift_1_2", "2"},
    {"EuroKonv", "True"},
    {"MwStPauschal", "True"},
    {"StlPreis_In_Pos", "True"},
    {"Zeilenabst", "1"},
    {"notMasOverwrite", "True"},
    {"stkMenge", "True"},
};

// Writes the three initial firm records into the new, empty firm file at like's location. A view
// of its own: the record-1 fields are those of FIR_Table, whichever firm table like shows.
int16_t InsertInitialFirmRecords(const TVAccess& like) {
  TVAccess fir("FIR_Initial");
  fir.SetRefreshLocations(false);
  fir.SetDdfPath(like.DdfPath());
  fir.SetTableName("FIR_Table");
  fir.SetLocation(like.Location());
  if (const int16_t s = fir.Open(); s != st::kSuccess) return s;
  fir.SetIndexNumber(0);
  fir.Clear();
  for (const InitialValue& v : kInitialFirmRecord) {
    const QString text = *v.text ? QString::fromUtf8(v.text)
                                 : QDate::currentDate().toString(QStringLiteral("dd.MM.yy"));
    fir.SetFieldValue(v.field, Std(text));
  }
  if (const int16_t s = fir.Insert(); s != st::kSuccess) return s;
  for (const char* firNr : {"2", "3"}) {
    fir.Clear();
    fir.SetFieldValue("FirNr", std::string(firNr));
    if (const int16_t s = fir.Insert(); s != st::kSuccess) return s;
  }
  return st::kSuccess;
}

// The folder of table n's files; the data directory for a number outside the catalogue.
QString DirectoryOf(const TControllTables& controll, TableId n) {
  const QString dir = controll.TableDirectory(n);
  return dir.isEmpty() ? DataPath(controll.Firm().DDF) : dir;
}

}  // namespace

const TTableDef* TControllTables::TableDef(TableId n) {
  for (const TTableDef& def : kCatalogue)
    if (def.No == n) return &def;
  return nullptr;
}

QString TControllTables::DataFileName(const QString& stem) const {
  if (Firm().DDF.NewDataFormat) return QStringLiteral("WR_%1_%2.DAT").arg(stem, Firm().FirmNo);
  return OldFormatFileName(stem, Firm().FirmNo);
}

QString TControllTables::DataFileStem(const QString& newFormatName) {
  const QString rest = newFormatName.mid(3);
  qsizetype end = rest.indexOf(u'_');
  if (end < 0) end = rest.lastIndexOf(u'.');
  return end < 0 ? rest : rest.left(end);
}

QString TControllTables::OldFormatFileName(const QString& stem, const QString& firmNo) {
  return QStringLiteral("PHW%1%2.DAT").arg(stem, firmNo);
}

QString TControllTables::TableDirectory(TableId n) const {
  const TTableDef* def = TableDef(n);
  if (!def) return {};
  const int entry = FirmPathOf(def->Group);
  if (entry == 0 || TrimLow(firm_.FirmPaths[size_t(entry - 1)]).isEmpty())
    return DataPath(Firm().DDF);
  return WithSlash(GetFirmPath(entry));
}

bool TControllTables::OpenTable(TableId n, TVAccess& control) {
  return OpenTableEx(n, otNormal, {}, control);
}

QString TControllTables::ReorgBackupPath(const QString& location) {
  return location.left(location.size() - 3) + QStringLiteral("BAK");
}

QString TControllTables::UnfinishedReorgQuestion(const QString& backup) {
  return QStringLiteral(
             "Datei: %1 besteht schon!\n"
             "Eine frühere Reorganisation wurde nicht ordnungsgemäß beendet!\n"
             "Datei löschen?")
      .arg(QFileInfo(backup).fileName());
}

bool TControllTables::OpenTableReorg(TableId n, TVAccess& control) {
  return OpenTableEx(n, otReorg, {}, control);
}

bool TControllTables::OpenTableIn(TableId n, const QString& directory, TVAccess& control) {
  return OpenTableEx(n, otDirectory, directory, control);
}

bool TControllTables::OpenTableEx(TableId n, int mode, const QString& directory,
                                  TVAccess& control) {
  const std::shared_ptr<void> busy = Busy ? Busy() : nullptr;
  const TTableDef* def = TableDef(n);
  if (!def) {
    ShowNoDefinition(Messages());
    return false;
  }
  try {
    return OpenDataFile(mode, mode == otDirectory ? directory : QString(), control, n,
                        QString::fromLatin1(def->Stem), def->PageNew, def->PageOld, def->VarRecs);
  } catch (const EVAccessError& e) {
    Show(Messages(), MessageKind::Error,
         QStringLiteral("Die Datei der Tabelle %1 (%2) kann nicht geöffnet "
                        "werden:\n%3")
             .arg(n)
             .arg(Q(control.TableName()), QString::fromUtf8(e.what())));
    return false;
  }
}

bool TControllTables::OpenDataFile(int mode, const QString& directory, TVAccess& control, TableId n,
                                   const QString& stem, uint16_t pageNew, uint16_t pageOld,
                                   bool varRecs) {
  if (mode != otNormal && mode != otReorg && mode != otDirectory) {
    Show(Messages(), MessageKind::Error,
         QStringLiteral("Ungültige Öffnungsart %1 für Tabelle %2.").arg(mode).arg(n));
    return false;
  }
  control.SetRefreshLocations(false);
  control.SetRequireOpen(true);
  const TTableFile file = ResolveTableFile(mode, directory, n, stem);
  control.SetDdfPath(Std(file.DdfPath));
  if (mode == otReorg && DataFileExists(file.Location)) {
    // A copy left behind goes aside, so that the run starts on an empty one.
    const QString bak = ReorgBackupPath(file.Location);
    const bool bakExists = DataFileExists(bak);
    // No: the earlier reorganisation's files stay as they are, and nothing is opened.
    if (bakExists &&
        (!Confirm || !Confirm(QString::fromLatin1(kCaption), UnfinishedReorgQuestion(bak))))
      return false;
    // The copy takes the backup's place in one step: the old backup goes only then.
    const int16_t status = ReplaceFiles({{file.Location, bak}});
    if (status != st::kSuccess) {
      if (bakExists && (status == st::kFileLocked || status == st::kIncompatibleMode))
        ShowNotDeleted(Messages(), bak, status);
      else
        Show(Messages(), MessageKind::Warning, QStringLiteral("Fehler beim Umbenennen der Datei!"));
      return false;
    }
  }
  control.SetLocation(Std(file.Location));
  EnsureDirectory(Messages(), control);

  int16_t status = control.Open();
  if (status == st::kInvalidFileName || status == st::kDirectoryError) {
    ShowFileError(Messages(), control, status);
    return false;
  }
  if (status != st::kFileNotFound) return true;

  // Only the firm file itself gets the firm's records: a reorganisation or an export fills its
  // copy with the records it copies.
  const bool firmFile = IsFirmTable(n) && mode == otNormal;
  if (firmFile) {
    if (CreateDefaultFirmFile(control, Messages())) {
      Firm().FirmFileCreated = true;
      return true;
    }
    // Written but not opened: the file is there, and creating it anew would change nothing.
    if (DataFileExists(file.Location)) return false;
  }
  SetCreateParameters(control, n, Firm().DDF.NewDataFormat ? pageNew : pageOld, varRecs);
  status = control.Create();
  // Another workstation may have created it in the meantime: then it is opened as it is.
  if (status == st::kSuccess || status == st::kFileAlreadyExists) status = control.Open();
  if (status != st::kSuccess) {
    ShowFileError(Messages(), control, status);
    return false;
  }
  if (firmFile) {
    status = InsertInitialFirmRecords(control);
    if (status != st::kSuccess) {
      ShowFileError(Messages(), control, status);
      return false;
    }
    Firm().FirmDataCreated = true;
    Firm().FirmFileCreated = true;
  }
  return true;
}

TControllTables::TTableFile TControllTables::ResolveTableFile(int mode, const QString& directory,
                                                              TableId n,
                                                              const QString& stem) const {
  QString fileName = DataFileName(stem);
  if (mode == otReorg) fileName.replace(0, 1, u'$');
  const QString own = DirectoryOf(*this, n);
  switch (mode) {
    case otNormal:
      return {own, own + fileName};
    case otReorg:
      return {DataPath(Firm().DDF), own + fileName};
    case otDirectory: {
      const QString dir =
          TrimLow(directory).isEmpty() ? DataPath(Firm().DDF) : WithSlash(MapWinPath(directory));
      return {DataPath(Firm().DDF), dir + fileName};
    }
    default:
      return {};
  }
}

QString TControllTables::GetTableFileName(TableId n, const QString& stem) const {
  if (!TableDef(n)) return {};
  return ResolveTableFile(otNormal, {}, n, stem).Location;
}

bool TControllTables::ResetTableFile(TableId n, const QString& stem, TVAccess& control) {
  if (!TableDef(n)) {
    ShowNoDefinition(Messages());
    return false;
  }
  if (control.Active()) control.Close();
  const TTableFile file = ResolveTableFile(otNormal, {}, n, stem);
  control.SetDdfPath(Std(file.DdfPath));
  control.SetLocation(Std(file.Location));
  return DeleteFileChecked(file.Location);
}

int16_t TControllTables::ReplaceFiles(const std::vector<std::pair<QString, QString>>& pairs,
                                      const std::function<bool(int16_t status)>& retry) {
  std::vector<std::pair<std::string, std::string>> onDisk;
  onDisk.reserve(pairs.size());
  for (const auto& [copy, target] : pairs)
    onDisk.emplace_back(Std(OnDisk(MapWinPath(copy))), Std(OnDisk(MapWinPath(target))));
  for (;;) {
    const int16_t status = BTRVReplaceFiles(onDisk);
    if (status != st::kFileLocked || !retry || !retry(status)) return status;
  }
}

bool TControllTables::DeleteFileChecked(const QString& path) {
  const QString file = OnDisk(MapWinPath(path));
  if (!BTRVFileExists(Std(file))) return false;

  // The engine deletes only a file no workstation has open, and refuses atomically otherwise.
  const int16_t status = BTRVDeleteFile(Std(file));
  if (status == st::kSuccess) return true;
  // Refusals before the file was touched: it is held, gone meanwhile, no data file, or its name
  // does not fit.
  WarnNotDeleted(path, status);
  return false;
}

void TControllTables::WarnNotDeleted(const QString& path, int16_t status) {
  ShowNotDeleted(Messages(), path, status);
}

bool TControllTables::AskYesNo(const QString& caption, const QString& text,
                               MessageService& messages) {
  return messages.Ask(MessageKind::Warning, caption, text, MessageButtons::YesNo,
                      MessageAnswer::No) == MessageAnswer::Yes;
}
