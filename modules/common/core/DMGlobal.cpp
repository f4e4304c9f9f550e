#include "common/core/DMGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "BTRVAPI32.h"
#include "ControllTables.h"
#include "ConvertError.h"
#include "DataDirFiles.h"
#include "DataSource.h"
#include "MessageService.h"
#include "SchemaTables.h"
#include "btrieve_api.h"
#include "common/core/LibHelpers.h"

namespace libframe {

namespace {

constexpr int kMaxLine = 128;
constexpr int kMaxFirmPath = 64;
constexpr double kDefaultEuroRate = 1.95583;

int FirmPathNumber(int slot) {
  return slot < 9 ? slot + 1 : (slot == 9 ? 23 : 22);
}

// The directories of the document, wholesaler, accounting and price-sheet libraries.
int StandardDirectory(int n) {
  if (n == 0 || n == 1 || n == 2 || n == 40) return 0;
  if (n >= 3 && n <= 5) return 1;
  if ((n >= 6 && n <= 8) || n == 53 || n == 55 || n == 56) return 2;
  if ((n >= 9 && n <= 12) || (n >= 14 && n <= 16) || n == 90) return 3;
  if ((n >= 17 && n <= 28) || n == 41 || n == 42 || (n >= 44 && n <= 47) || (n >= 49 && n <= 51) ||
      n == 59 || n == 91)
    return 4;
  if (n == 35) return 8;
  if (n == 13 || (n >= 29 && n <= 34) || (n >= 36 && n <= 39) || n == 43 || n == 54 || n == 58 ||
      (n >= 70 && n <= 73) || (n >= 75 && n <= 81) || n == 84 || n == 85)
    return 6;
  return -1;
}

// The contact exchange: its extended addresses (92) beside the addresses, 59 undefined.
int ExchangeDirectory(int n) {
  if (n == 92) return 1;
  if (n == 59) return -1;
  return StandardDirectory(n);
}

QString WithSlash(QString path) {
  if (!path.isEmpty() && !path.endsWith(u'/')) path += u'/';
  return path;
}

// The firm record's yes/no fields in the order of TFirmSettings::Flag.
constexpr const char* kFlagFields[] = {
    "UserLogin",       "intMail",        "SchriftAenderung", "EuroKonv",        "Euro",
    "EUROKZ",          "mitCU",          "Kupferinkl",       "OPLedgra",        "Mit_PreisEinh",
    "StlPreis_in_Pos", "Sicherung",      "TR_Mengen",        "KTinLT",          "stkMenge",
    "LTnoZoom",        "PosKopiemitMAS", "SuchBaum",         "SuchLtx",         "SuchTrennung",
    "FussLastPage",    "lastKomNr",      "Stat_LEI",         "Stat_MAT",        "Stat_LOHN",
    "Stat_FRM",        "Stat_GER",       "Stat_SON",         "ErloseKtoSplitt", "MwStPauschal",
    "OhneLip",         "notMASOverWrite"};
static_assert(std::size(kFlagFields) == TFirmSettings::FlagCount);

// "True" as the layer gives a Boolean field's text.
bool IsTrue(const TField& field) {
  return !field.IsNull() && field.AsBoolean();
}

}  // namespace

int FirmPathSlot(int n) {
  if (n >= 1 && n <= 9) return n - 1;
  if (n == 23) return 9;
  if (n == 22) return 10;
  return -1;
}

const TLibraryVariant& StandardLibrary() {
  // Views no library opens (WST, WPL, WPN, WSTo, FORMEL, FKT2, WPRJ) are left out, and so is QZA,
  // which has no layout among the program's schemas.
  static const TLibraryVariant variant{
      {
          {"KRE", "ADR", "KRE_Table", 0, "KZ = 'K'", 4, false},
          {"DEB", "ADR", "DEB_Table", -1, "KZ = 'D'", 3, false},
          {"PER", "ADR", "PER_Table", 0, "KZ = 'P' AND MART = 'M'", 5, false},
          {"FIR_GET", "FIR", "FIR_Table", 0, "", 0, false},
          {"FIR_LW", "FIR", "FIR_LW_Table", 0, "", 2, false},
          {"FIR_TX", "FIR", "FIR_TX_Table", 0, "", 1, false},
          {"DOC", "DOC", "DOC_Table", 0, "", 39, false},
          {"FKT", "FKT", "FKT_Table", 6, "", 17, false},
          {"POS", "LTP", "POS_Table", 0, "", 20, false},
          {"LOS", "LTP", "LOS_Table", 0, "", 18, false},
          {"TTL", "LTP", "Titel_Table", 0, "", 19, false},
          {"MAS", "MAS", "MAS_Table", 0, "", 26, false},
          {"LEI", "LEI", "LEI_Table", 0, "", 9, false},
          {"MAT", "MAT", "MAT_Table", 0, "", 6, false},
          {"LIP", "LIP", "LIP_Table", -1, "", 7, false},
          {"BKO", "BKO", "BKO_Table", -1, "", 46, false},
          {"BPO", "BPO", "BPO_Table", -1, "", 47, false},
          {"REA", "REA", "REA_Table", 0, "", 58, false},
          {"JOU", "JOU", "JOU_Table", 0, "", 37, false},
          {"PMA", "PMA", "PMA_Table", -1, "", 22, false},
      },
      StandardDirectory,
      false,
      false};
  return variant;
}

const TLibraryVariant& ExchangeLibrary() {
  // ADRL is the address window's extended-address file (key Konto;KZ;Index).
  static const TLibraryVariant variant{
      {
          {"FIR_GET", "FIR", "FIR_Table", 0, "", 0, false},
          {"FIR_LW", "FIR", "FIR_LW_Table", 0, "", 2, false},
          {"FIR_TX", "FIR", "FIR_TX_Table", 0, "", 1, false},
          {"DEB", "ADR", "DEB_Table", 0, "KZ = 'D'", 3, true},
          {"KRE", "ADR", "KRE_Table", 0, "KZ = 'K'", 4, true},
          {"PER", "ADR", "PER_Table", 0, "KZ = 'P' AND MART = 'M'", 5, true},
          {"ADRL", "ADL", "ADR_Table", 0, "", 92, true},
      },
      ExchangeDirectory,
      true,
      true};
  return variant;
}

TDataModule1::TDataModule1(TLibraryValues& values) {
  values.FirmNo = QStringLiteral("1");
  values.NewDataFormat = true;
  values.Option615 = false;
  values.DriveMap = ReadDriveMapSettings();
}

TDM_Global::TDM_Global(TLibraryValues& values, MessageService& messages,
                       const TLibraryVariant& variant, const QString& schemaDir)
    : values_(values), messages_(messages), variant_(variant), database_("DBWerkmain") {
  database_.SetClientID(2);
  database_.SetClientApp("AA");
  database_.SetTransactionType(ttExclusive);
  database_.SetTransactionFlags(0);
  database_.SetUseExtFieldTypes(true);
  database_.SetUpdateDDFs(false);
  database_.SetConnected(false);

  const std::vector<TableSchema> schemas = LoadSchemaDirectory(schemaDir.toStdString());
  for (const TViewDef& def : variant.Views) {
    const TableSchema* schema = FindTableSchema(schemas, def.Schema);
    if (!schema)
      throw std::runtime_error(std::string("Die Tabellenbeschreibung ") + def.Schema +
                               " fehlt im Ordner " + schemaDir.toStdString() + ".");
    auto view = std::make_unique<TBTRVTable>();
    view->SetName(def.Name);
    DefineTable(*schema, *view);
    view->SetDatabase(&database_);
    view->SetTableName(std::string("WR_") + def.Stem + "_1.DAT");
    view->SetLockFlags(0);
    // As the main program's views of these files.
    view->SetConvertStrings(TConvertStrings::csConvertOEM);
    if (def.Index >= 0) {
      if (TBTRVIndex* index = view->IndexDefs().FindNumber(def.Index))
        view->SetIndexName(index->Name());
    }
    if (*def.Filter) {
      view->SetFilter(def.Filter);
      view->SetFiltered(true);
    }
    defs_[view.get()] = &def;
    views_[def.Name] = std::move(view);
  }
}

TDM_Global::~TDM_Global() {
  for (const char* name : {"FIR_GET", "FIR_LW", "FIR_TX"}) {
    if (TBTRVTable* view = View(name)) {
      try {
        view->Close();
      } catch (...) {
        // Nothing leaves a destructor; the engine closes what is left with the process.
      }
    }
  }
}

TBTRVTable* TDM_Global::View(const std::string& name) {
  const auto it = views_.find(name);
  return it == views_.end() ? nullptr : it->second.get();
}

bool TDM_Global::ReadDDFDir(const QString& name) {
  values_.DataPath.clear();
  pervasive_ = false;
  const QString root = WithSlash(values_.RootDir);
  const QString systemDir = FindExistingPath(root + QStringLiteral("SYSTEM/"));
  const QString path = FindExistingPath(systemDir + DDFFileName(name.left(8)));

  QString dataLine;
  if (QFileInfo::exists(path)) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      if (variant_.DDFErrorsRaise)
        throw EInOutError((path + QStringLiteral(": ") + file.errorString()).toStdString());
      return false;
    }
    const QStringList lines = SplitLines(file.readAll());
    dataLine = lines.value(0).left(kMaxLine);
    const QString kind = lines.value(1).left(kMaxLine);
    for (qsizetype i = 2; i < lines.size(); ++i) {
      const QString& line = lines[i];
      if (line == QLatin1String("6.15")) values_.Option615 = true;
      if (line == QLatin1String("MM")) values_.OptionMM = true;
      if (line == QLatin1String("MF")) values_.OptionMF = true;
      if (line.toUpper() == QLatin1String("PERVASIVE")) pervasive_ = true;
    }
    if (!kind.isEmpty() && kind.toUpper() == QLatin1String("PHWA")) values_.NewDataFormat = false;
  } else {
    dataLine = root + QStringLiteral("DATA/BASE/");
    QString error;
    const bool written =
        QDir().mkpath(systemDir) && WriteDataDirFile(systemDir + DDFFileName(name.left(8)),
                                                     {dataLine, QStringLiteral("WERKORA")}, error);
    if (!written && variant_.DDFErrorsRaise)
      throw EInOutError((error.isEmpty() ? systemDir : error).toStdString());
  }

  if (dataLine.isEmpty()) return false;
  // Windows spelling and drive letters as the main program maps them; a relative folder lies
  // below the root.
  const QString host =
      MapWinPath(IsRootedWinPath(dataLine) ? dataLine : root + dataLine, values_.DriveMap);
  values_.DataPath = WithSlash(host);
  return true;
}

bool TDM_Global::ReadFirmRecord(int kind, bool force) {
  if (kind == firmKind_ && !force) return true;
  const char* name = nullptr;
  int number = 0;
  switch (kind) {
    case 1:
      name = "FIR_GET", number = 0;
      break;
    case 2:
      name = "FIR_LW", number = 2;
      break;
    case 3:
      name = "FIR_TX", number = 1;
      break;
    default:
      firmKind_ = kind;
      return true;
  }
  TBTRVTable& view = *View(name);
  if (!view.Active()) OpenDataFile(number, view);
  const bool found = view.Active() && view.FindKey({TFieldValue{int64_t(kind)}});
  firmKind_ = kind;
  return found;
}

void TDM_Global::ReadSettings() {
  ReadFirmRecord(1, false);
  TBTRVTable& view = *View("FIR_GET");
  TFirmSettings& s = values_.Settings;
  const bool keep = variant_.SettingsKeepOnNull;
  const auto field = [&view](const char* name) -> TField& { return *view.FieldByName(name); };

  for (int i = 0; i < TFirmSettings::FlagCount; ++i) {
    const bool value = IsTrue(field(kFlagFields[i]));
    s.Flags[size_t(i)] = i >= TFirmSettings::OhneLip ? !value : value;
  }
  if (s.Flags[TFirmSettings::EuroKonv]) s.Flags[TFirmSettings::Euro] = false;

  if (!field("Steuernummer").IsNull())
    s.Steuernummer = QString::fromStdString(field("Steuernummer").AsString());
  for (int i = 0; i < 10; ++i) {
    TField& unit = field(("EM" + std::to_string(i + 1)).c_str());
    if (!unit.IsNull()) s.Units[size_t(i)] = QString::fromStdString(unit.AsString()).left(6);
  }
  TField& address = field("Anschrift_1_2");
  if (!address.IsNull() && address.AsInteger() != 0) {
    s.Anschrift12 = address.AsInteger();
    if (s.Anschrift12 == 253 || s.Anschrift12 == 254) s.Anschrift12 = 2;
  }

  // Hours per day, line spacing and accounting client: a default where the field is empty; the
  // exchange keeps the former value where it is null.
  const auto withDefault = [&](const char* name, auto& target, auto fallback, auto read) {
    TField& f = field(name);
    const QString text = QString::fromStdString(f.AsString()).trimmed();
    if (f.IsNull() && keep) return;
    if (f.IsNull() || text.isEmpty())
      target = fallback;
    else
      target = read(f, text);
  };
  withDefault("Std_Pro_Tag", s.StdProTag, 8.0,
              [](TField& f, const QString&) { return f.AsFloat(); });
  withDefault("Zeilenabst", s.Zeilenabst, 1,
              [](TField& f, const QString&) { return f.AsInteger(); });
  withDefault("FibuMandant", s.FibuMandant, 1,
              [](TField& f, const QString&) { return f.AsInteger(); });

  // Numbers taken as they are; the exchange takes them only when not null.
  const auto number = [&](const char* name, auto& target, auto read) {
    TField& f = field(name);
    if (keep && f.IsNull()) return;
    target = read(f);
  };
  const auto asFloat = [](TField& f) { return f.AsFloat(); };
  const auto asInt = [](TField& f) { return f.AsInteger(); };
  number("DEL1", s.Del1, asFloat);
  if (keep) s.TimeSwitch = 0;
  number("TimeSwitch", s.TimeSwitch, asInt);
  if (s.TimeSwitch < 0 || s.TimeSwitch > 4) s.TimeSwitch = 0;
  number("LTInitSize", s.LTInitSize, asInt);
  if (s.LTInitSize < 5 || s.LTInitSize > 20) s.LTInitSize = 10;
  number("SuchLaenge", s.SuchLaenge, asInt);
  number("TrennAbLen", s.TrennAbLen, asInt);
  for (int i = 0; i < 5; ++i)
    number(("MwStS" + std::to_string(i + 1)).c_str(), s.MwStS[size_t(i)], asFloat);

  TField& rate = field("EuroKurs");
  if (!(keep && rate.IsNull())) {
    double value = 0;
    try {
      value = rate.AsFloat();
      if (!std::isfinite(value)) throw EConvertError("EuroKurs");
    } catch (const std::exception&) {
      messages_.Show(MessageKind::Warning, QStringLiteral("Werkora"),
                     QStringLiteral("Es ist ein Fehler aufgetreten!\n\nMögliche Ursachen:\n"
                                    "Falsche Version der \"MSVCRT40.DLL"));
      value = kDefaultEuroRate;
    }
    s.EuroKurs = value;
  }
  if (s.EuroKurs == 0) s.EuroKurs = kDefaultEuroRate;
}

void TDM_Global::ReadPaths() {
  if (!ReadFirmRecord(2, false)) return;
  TBTRVTable& view = *View("FIR_LW");
  for (size_t slot = 0; slot < values_.FirmPaths.size(); ++slot) {
    TField& f = *view.FieldByName("Pfad" + std::to_string(FirmPathNumber(int(slot))));
    if (!f.IsNull())
      values_.FirmPaths[slot] = QString::fromStdString(f.AsString()).left(kMaxFirmPath);
  }
  for (QString& path : values_.FirmPaths) {
    if (!path.isEmpty() && !path.endsWith(u'\\') && !path.endsWith(u'/'))
      path = (path + u'\\').left(kMaxFirmPath);
  }
  TField& head = *view.FieldByName("KopfForm");
  if (!head.IsNull()) values_.KopfForm = QString::fromStdString(head.AsString()).left(kMaxFirmPath);
  TField& foot = *view.FieldByName("FussForm");
  if (!foot.IsNull()) values_.FussForm = QString::fromStdString(foot.AsString()).left(kMaxFirmPath);
}

QString TDM_Global::DirectoryPath(int dirOf) const {
  const int slot = FirmPathSlot(dirOf);
  const QString entry = slot < 0 ? QString() : values_.FirmPaths[size_t(slot)];
  if (entry.trimmed().isEmpty()) return WithSlash(values_.DataPath);
  // As the main program resolves its firm paths: relative ones below the root.
  if (IsRootedWinPath(entry)) return WithSlash(MapWinPath(entry, values_.DriveMap));
  return WithSlash(MapWinPath((WithSlash(values_.RootDir) + entry).left(192), values_.DriveMap));
}

QString TDM_Global::FilePath(int number, const TBTRVTable& view) {
  const int dirOf = variant_.DirectoryOf(number);
  if (dirOf < 0) {
    messages_.Show(MessageKind::Warning, QStringLiteral("Werkora"),
                   QStringLiteral("ACHTUNG!\nDateinummer: %1 nicht definiert!").arg(number));
    return {};
  }
  const auto def = defs_.find(&view);
  QString name = def != defs_.end()
                     ? QStringLiteral("WR_%1_1.DAT").arg(def->second->Stem)
                     : QFileInfo(QString::fromStdString(view.TableName())).fileName();
  bool isNumber = false;
  const int firm = values_.FirmNo.toInt(&isNumber);
  if (!isNumber)
    throw EConvertError(
        QStringLiteral("\"%1\" ist keine gültige Firmennummer.").arg(values_.FirmNo).toStdString());
  if (!values_.NewDataFormat && name.left(2).toUpper() == QLatin1String("WR"))
    name = TControllTables::OldFormatFileName(TControllTables::DataFileStem(name), values_.FirmNo);
  QString path = DirectoryPath(dirOf) + name;
  if (firm > 1 && path.size() >= 5) path[path.size() - 5] = values_.FirmNo.at(0);
  return path;
}

bool TDM_Global::OpenDataFile(int number, TBTRVTable& view) {
  const QString path = FindExistingPath(FilePath(number, view));
  if (path.isEmpty()) return false;
  const bool firmFile = number == 0 || number == 1 || number == 2;
  if (!firmFile && !BTRVFileExists(path.toStdString())) {
    view.Close();
    view.SetDatabase(&database_);
    view.SetTableName(path.toStdString());
    view.SetLockFlags(0);
    view.SetPageSize(2048);
    view.SetForcePageSize(true);
    const auto def = defs_.find(&view);
    if (def != defs_.end() && def->second->Compressed)
      view.SetFileFlags(TBTIFileFlags(view.FileFlags() | btrieve::fileflag::kDataCompression));
    view.CreateTable();
    view.Close();
  }
  view.SetTableName(path.toStdString());
  view.Open();
  return view.Active();
}

bool TDM_Global::OpenView(const std::string& name) {
  TBTRVTable* view = View(name);
  if (!view)
    throw std::runtime_error("Die Tabelle " + name + " ist in dieser Bibliothek unbekannt.");
  return OpenDataFile(defs_.at(view)->FileNumber, *view);
}

void TDM_Global::SetViewIndex(TDataSource& source, const std::string& indexName) {
  if (auto* view = dynamic_cast<TBTRVTable*>(source.DataSet())) view->SetIndexName(indexName);
}

bool TDM_Global::FindViewKey(TDataSource& source, const std::vector<TFieldValue>& values) {
  auto* view = dynamic_cast<TBTRVTable*>(source.DataSet());
  return view && view->FindKey(values);
}

bool TDM_Global::FindViewValue(TDataSource& source, const TFieldValue& value) {
  if (IsNull(value)) return false;
  return FindViewKey(source, {value});
}

}  // namespace libframe
