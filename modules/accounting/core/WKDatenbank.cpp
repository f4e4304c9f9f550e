#include "WKDatenbank.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <exception>
#include <map>

#include "BTRVTables.h"
#include "MessageService.h"
#include "common/core/DMGlobal.h"

namespace accounting {

namespace {

const QDate kDayZero(1899, 12, 30);

void ShowInfo(MessageService& messages, const QString& text) {
  messages.Show(MessageKind::Information, QStringLiteral("Information"), text);
}

const std::map<std::string, int>& FileNumbers() {
  static const std::map<std::string, int> numbers = {
      {"KRE", 4},    {"PER", 5},  {"DEB", 3},  {"FIR_GET", 0}, {"FIR_LW", 2},
      {"FIR_TX", 1}, {"MAT", 6},  {"BKO", 46}, {"BPO", 47},    {"LIP", 7},
      {"POS", 20},   {"LOS", 18}, {"MAS", 26}, {"LEI", 9},     {"QZA", 59},
      {"DOC", 39},   {"FKT", 17}, {"REA", 58}, {"JOU", 37}};
  return numbers;
}

QString FileNameOf(const TBTRVTable* view) {
  return view ? QFileInfo(QString::fromStdString(view->FileName())).fileName() : QString();
}

// The field of an open view, nullptr for a closed or missing view; a missing field raises.
const TField* OpenField(const TBTRVTable* view, const QString& field) {
  if (!view || !view->Active()) return nullptr;
  return view->FieldByName(field.toStdString());
}

void ShowReadError(MessageService& messages, const TBTRVTable* view, const QString& field) {
  ShowInfo(messages, QStringLiteral("Fehler: Fehler beim auslesen der Datenbank. \nTabelle: ") +
                         FileNameOf(view) + QStringLiteral("\nFeldname: ") + field);
}

template <typename T, typename Read>
T ReadField(MessageService& messages, const TBTRVTable* view, const QString& field, bool& isNull,
            T neutral, Read read) {
  isNull = true;
  try {
    const TField* f = OpenField(view, field);
    if (!f || f->IsNull()) return neutral;
    T value = read(*f);
    isNull = false;
    return value;
  } catch (const std::exception&) {
    ShowReadError(messages, view, field);
    return neutral;
  }
}

}  // namespace

QDate DateOfDayNumber(double day) {
  return kDayZero.addDays(qint64(std::floor(day)));
}

TWerkoraDatenbank::TWerkoraDatenbank(libframe::TLibraryValues& values, MessageService& messages,
                                     const QString& schemaDir, const QString& programFolder,
                                     const QString& firm, const QString& dataSetName,
                                     const QString& interfaceName, bool& ok)
    : ProgramFolder(programFolder), values_(values), messages_(messages), schemaDir_(schemaDir) {
  libframe::TDataModule1 start(values_);
  dm_ = std::make_unique<libframe::TDM_Global>(values_, messages_, libframe::StandardLibrary(),
                                               schemaDir_);
  ok = Connect(firm, dataSetName, interfaceName);
}

TWerkoraDatenbank::~TWerkoraDatenbank() {
  CloseTables();
}

bool TWerkoraDatenbank::Connect(const QString& firm, const QString& dataSetName,
                                QString interfaceName) {
  try {
    values_.FirmNo = firm.left(1);
    // DDF_DIR is sought in the current folder, which the main program keeps at its root.
    values_.RootDir = QDir::currentPath() + u'/';
    const bool standard = dataSetName.isEmpty() || dataSetName == u"Standard";
    values_.DataSetName = standard ? QString() : dataSetName.left(8);
    if (!dm_->ReadDDFDir(values_.DataSetName) || !QFileInfo(values_.DataPath).isDir())
      throw std::runtime_error(
          (QStringLiteral("Das Datenverzeichnis wurde nicht gefunden: ") + values_.DataPath)
              .toStdString());
    dm_->ReadSettings();
    dm_->ReadPaths();
    if (interfaceName.isEmpty()) interfaceName = QStringLiteral("Schnittstelle");
    Firm = values_.FirmNo;
    DataPath = values_.DataPath;
    QString base = DataPath;
    if (base.endsWith(u'/')) base.chop(1);
    InterfaceFolder = base + u'/' + interfaceName + Firm + u'/';
    return true;
  } catch (const std::exception& e) {
    messages_.Show(
        MessageKind::Error, QStringLiteral("Fehler"),
        QStringLiteral("Fehler beim Aufruf des Formulars!\n") + QString::fromUtf8(e.what()));
    return false;
  }
}

void TWerkoraDatenbank::CloseTables() {
  if (!dm_) return;
  for (const char* name :
       {"PER",  "KRE", "DEB", "MAT", "BKO",    "BPO", "LIP",     "POS",    "LOS",
        "TTL",  "MAS", "LEI", "QZA", "FORMEL", "DOC", "FIR_GET", "FIR_LW", "FIR_TX",
        "FKT2", "FKT", "WST", "WPL", "WPN",    "REA", "JOU"}) {
    TBTRVTable* view = dm_->View(name);
    if (!view || !view->Active()) continue;
    try {
      view->Close();
    } catch (const std::exception&) {
      // Closing at the end of a call: nothing is left to tell the user about.
    }
  }
}

int TWerkoraDatenbank::FileNumberOf(const std::string& view) {
  const auto found = FileNumbers().find(view);
  return found == FileNumbers().end() ? -1 : found->second;
}

bool TWerkoraDatenbank::OpenTable(const std::string& view) {
  TableOpen = false;
  TBTRVTable* table = dm_->View(view);
  if (!table) return false;
  if (table->Active()) table->Close();
  dm_->OpenDataFile(FileNumberOf(view), *table);
  TableOpen = table->Active();
  return TableOpen;
}

TBTRVTable* TWerkoraDatenbank::View(const std::string& view) const {
  return dm_->View(view);
}

QString TWerkoraDatenbank::FileStatusText(const std::string& view) const {
  const TBTRVTable* table = View(view);
  return FileNameOf(table) + u'(' + QString::number(table ? table->Status() : 0) + u')';
}

int ReadIntField(MessageService& messages, const TBTRVTable* view, const QString& field,
                 bool& isNull) {
  return ReadField<int>(messages, view, field, isNull, 0,
                        [](const TField& f) { return int(f.AsInteger()); });
}

double ReadRealField(MessageService& messages, const TBTRVTable* view, const QString& field,
                     bool& isNull) {
  return ReadField<double>(messages, view, field, isNull, 0.0,
                           [](const TField& f) { return f.AsFloat(); });
}

QString ReadTextField(MessageService& messages, const TBTRVTable* view, const QString& field,
                      bool& isNull) {
  return ReadField<QString>(messages, view, field, isNull, QString(),
                            [](const TField& f) { return QString::fromStdString(f.AsString()); });
}

QDate ReadDateField(MessageService& messages, const TBTRVTable* view, const QString& field) {
  bool isNull = true;
  const double day = ReadField<double>(messages, view, field, isNull, 0.0,
                                       [](const TField& f) { return f.AsDateTime(); });
  // 0 and 1 are no dates in the book (30. and 31.12.1899).
  return isNull || day <= 1 ? QDate() : DateOfDayNumber(day);
}

void SplitPostcodeTown(const QString& text, QString& postcode, QString& town) {
  postcode.clear();
  town.clear();
  bool inDigits = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= u'0' && text[i] <= u'9';
    if (digit) {
      inDigits = true;
    } else if (inDigits) {
      postcode = text.left(i).trimmed();
      town = text.mid(i).trimmed();
      return;
    }
  }
  if (inDigits)
    postcode = text.trimmed();
  else
    town = text.trimmed();
}

}  // namespace accounting
