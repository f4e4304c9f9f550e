/*
 * Views of the data module are opened on demand, and supplier records and order services are built
 * on them. Initialise puts root, firm and client into the shared library values and derives
 * DataFolder and UGLFolder, which are empty until then. Opened is the usual way to a view and
 * reopens nothing that is already active. KRE is one shared view: Suppliers and FindSupplier
 * change its filter, index or position, and CurrentSupplier reads whatever record it stands on.
 * The order tables refer to the BKO and BPO views, so they are dropped before the views close.
 */
#include "wholesale/core/UGLDatabase.h"

#include <QFileInfo>
#include <exception>
#include <map>

#include "BTRVFilter.h"
#include "BTRVTables.h"
#include "MessageService.h"
#include "common/core/DMGlobal.h"
#include "common/core/LibHelpers.h"

namespace wholesale {

namespace {

// The number is what OpenDataFile needs, so OpenTable refuses a view that has no entry here.
const std::map<std::string, int>& FileNumbers() {
  static const std::map<std::string, int> numbers = {
      {"FIR_GET", 0}, {"FIR_TX", 1}, {"FIR_LW", 2}, {"DEB", 3},  {"KRE", 4},  {"PER", 5},
      {"MAT", 6},     {"LIP", 7},    {"LEI", 9},    {"FKT", 17}, {"LOS", 18}, {"POS", 20},
      {"MAS", 26},    {"DOC", 39},   {"BKO", 46},   {"BPO", 47}, {"QZA", 59}};
  return numbers;
}

QString WithoutSlash(QString path) {
  while (path.endsWith(u'/')) path.chop(1);
  return path;
}

}  // namespace

TUGLDatabase::TUGLDatabase(libframe::TLibraryValues& values, MessageService& messages,
                           const QString& schemaDir)
    : values_(values), messages_(messages) {
  libframe::TDataModule1 start(values_);
  dm_ = std::make_unique<libframe::TDM_Global>(values_, messages_, libframe::StandardLibrary(),
                                               schemaDir);
}

// Closes the views while the data module still exists. The destructor is defined here because the
// header only forward-declares TDM_Global, and its unique_ptr needs the complete type.
TUGLDatabase::~TUGLDatabase() {
  CloseAll();
}

bool TUGLDatabase::Initialise(const QString& programFolder, const QString& firm,
                              const QString& client) {
  try {
    values_.RootDir = programFolder.endsWith(u'/') ? programFolder : programFolder + u'/';
    // Only the first character counts: "12" becomes firm "1", and an empty text does as well.
    values_.FirmNo = firm.left(1).isEmpty() ? QStringLiteral("1") : firm.left(1);
    const bool standard = client.isEmpty() || client == u"Standard";
    // The name is cut to eight characters, "Werkstatt" to "Werkstat"; an empty client and
    // "Standard" both give an empty data set name.
    values_.DataSetName = standard ? QString() : client.left(8);
    // Thrown rather than returned, so that a missing folder ends in the same message as a failure
    // of the calls around it.
    if (!dm_->ReadDDFDir(values_.DataSetName) || !QFileInfo(values_.DataPath).isDir())
      throw std::runtime_error(
          (QStringLiteral("Das Datenverzeichnis wurde nicht gefunden: ") + values_.DataPath)
              .toStdString());
    dm_->ReadSettings();
    dm_->ReadPaths();
    DataFolder = values_.DataPath.endsWith(u'/') ? values_.DataPath : values_.DataPath + u'/';
    // With the data path "D:/W/Daten" and firm "2", DataFolder is "D:/W/Daten/" and UGLFolder
    // "D:/W/Daten/UGL2/".
    UGLFolder = WithoutSlash(DataFolder) + QStringLiteral("/UGL") + values_.FirmNo + u'/';
    return true;
  } catch (const std::exception& e) {
    messages_.Show(
        MessageKind::Error, QStringLiteral("Fehler"),
        QStringLiteral("Fehler beim Aufruf des Formulars!\n") + QString::fromUtf8(e.what()));
    return false;
  }
}

int TUGLDatabase::FileNumberOf(const std::string& view) {
  const auto found = FileNumbers().find(view);
  return found == FileNumbers().end() ? -1 : found->second;
}

bool TUGLDatabase::OpenTable(const std::string& view) {
  TBTRVTable* table = dm_->View(view);
  // Tested before the close, so a view without a number is left as it is.
  if (!table || FileNumberOf(view) < 0) return false;
  try {
    if (table->Active()) table->Close();
    dm_->OpenDataFile(FileNumberOf(view), *table);
    return table->Active();
  } catch (const std::exception& e) {
    messages_.Show(MessageKind::Error, QStringLiteral("Fehler"), QString::fromUtf8(e.what()));
    return false;
  }
}

TBTRVTable* TUGLDatabase::Opened(const std::string& view) {
  TBTRVTable* table = dm_->View(view);
  // An active view comes back with the filter, index and position its last user left; the caller
  // sets what it depends on.
  if (table && table->Active()) return table;
  return OpenTable(view) ? table : nullptr;
}

void TUGLDatabase::CloseAll() {
  // A TOrderServices handed out earlier points to this object and must not be used after CloseAll.
  orders_.reset();
  if (!dm_) return;
  // The list goes beyond the views OpenTable accepts. Each close has its own try block, so one
  // failure does not keep the rest open.
  for (const char* name : {"PER",    "KRE",    "DEB",  "MAT", "BKO", "BPO",    "LIP", "POS",
                           "LOS",    "TTL",    "MAS",  "LEI", "QZA", "FORMEL", "DOC", "FIR_GET",
                           "FIR_LW", "FIR_TX", "FKT2", "FKT", "WPL", "WST",    "WPN"}) {
    TBTRVTable* view = dm_->View(name);
    if (!view || !view->Active()) continue;
    try {
      view->Close();
    } catch (const std::exception&) {
      // Closing at the end of a call: nothing is left to tell the user about.
    }
  }
}

std::optional<T_KRE_Data> TUGLDatabase::FindSupplier(const QString& account, bool tell) {
  std::optional<T_KRE_Data> supplier;
  try {
    if (TBTRVTable* kre = Opened("KRE")) {
      // The seek needs key 0. The index is set only when another one is active.
      if (TBTRVIndex* index = kre->IndexDefs().FindNumber(0))
        if (kre->IndexName() != index->Name()) kre->SetIndexName(index->Name());
      // The supplier list's search stays on the shared view; a lookup by account must not miss
      // a supplier outside it, and leaves it in place.
      const bool filtered = kre->Filtered();
      if (filtered) kre->SetFiltered(false);
      if (!account.isEmpty() &&
          kre->FindKey({TFieldValue(std::string("K")), TFieldValue(account.toStdString()),
                        TFieldValue(int64_t(0))}))
        supplier = CurrentSupplier();
      if (filtered) kre->SetFiltered(true);
    }
  } catch (const std::exception&) {
    // An engine error counts as not found and goes through the same message as a missing supplier.
    supplier.reset();
  }
  if (supplier) return supplier;
  if (tell)
    messages_.Show(MessageKind::Information, QStringLiteral("Information"),
                   QStringLiteral("Lieferant konnte in der Datenbank nicht gefunden werden!"));
  return std::nullopt;
}

QString TUGLDatabase::SupplierField(const QString& field) {
  TBTRVTable* kre = dm_->View("KRE");
  try {
    return kre && kre->Active() ? libframe::FieldText(kre, field) : QString();
  } catch (const std::exception&) {
    return {};
  }
}

std::optional<T_KRE_Data> TUGLDatabase::CurrentSupplier() {
  TBTRVTable* kre = dm_->View("KRE");
  // Eof and Bof together mean an empty view, which has no current record to read.
  if (!kre || !kre->Active() || (kre->Eof() && kre->Bof())) return std::nullopt;
  T_KRE_Data k;
  // The field names do not match their use here: the four name lines come from "Anrede",
  // "Bezeichn", "Branche" and "Postfach", and LiefNr is the account from "Konto".
  k.Name1 = SupplierField(QStringLiteral("Anrede"));
  k.Name2 = SupplierField(QStringLiteral("Bezeichn"));
  k.Name3 = SupplierField(QStringLiteral("Branche"));
  k.Name4 = SupplierField(QStringLiteral("Postfach"));
  k.LiefNr = SupplierField(QStringLiteral("Konto"));
  k.Strasse = SupplierField(QStringLiteral("Strasse"));
  k.PlzOrt = SupplierField(QStringLiteral("Ort"));
  k.KundenNr = SupplierField(QStringLiteral("KredKdNr"));
  k.Telefon = SupplierField(QStringLiteral("Telefon"));
  k.Ansprech = SupplierField(QStringLiteral("Ansprech"));
  k.Durchwahl = SupplierField(QStringLiteral("Telefon1"));
  k.Suchbegriff = SupplierField(QStringLiteral("key"));
  return k;
}

std::string TUGLDatabase::SupplierFilter(const QString& name, const QString& town,
                                         const QString& account, const QString& key) {
  auto like = [](const char* field, const QString& value) {
    // The star is added inside the quoted literal, so an empty search field becomes the pattern
    // "*" and sets no prefix.
    return std::string("(") + field + " = " +
           filter_format::QuoteString((value + u'*').toStdString()) + ')';
  };
  return "(KZ = 'K') AND ((" + like("Anrede", name) + " OR " + like("Bezeichn", name) + " OR " +
         like("Branche", name) + " OR " + like("Postfach", name) + ") AND " + like("Ort", town) +
         " AND " + like("Konto", account) + " AND " + like("key", key) + ')';
}

std::vector<T_KRE_Data> TUGLDatabase::Suppliers(const std::string& filter, bool caseInsensitive) {
  std::vector<T_KRE_Data> out;
  TBTRVTable* kre = Opened("KRE");
  if (!kre) return out;
  try {
    // The filter is switched off while options and text change, so that they take effect together.
    kre->SetFiltered(false);
    TFilterOptions options;
    if (caseInsensitive) options.Include(TFilterOption::foCaseInsensitive);
    kre->SetFilterOptions(options);
    kre->SetFilter(filter);
    kre->SetFiltered(true);
    // The walk moves the shared view and leaves it at its end. After an error the suppliers
    // collected so far are still returned.
    for (kre->First(); !kre->Eof(); kre->Next())
      if (std::optional<T_KRE_Data> k = CurrentSupplier()) out.push_back(*k);
  } catch (const std::exception& e) {
    messages_.Show(MessageKind::Error, QStringLiteral("Fehler"), QString::fromUtf8(e.what()));
  }
  return out;
}

TOrderServices TUGLDatabase::OrderServices() {
  TOrderServices s;
  TBTRVTable* heads = Opened("BKO");
  TBTRVTable* positions = Opened("BPO");
  // Orders stays unset unless both views are open, so callers have to test it.
  if (heads && positions) {
    // One set of order tables for every access of the call: an earlier TDatenbank keeps its own.
    if (!orders_) orders_ = std::make_unique<TOrderViews>(*heads, *positions);
    s.Orders = orders_.get();
  }
  // The callbacks capture this, so the services must not outlive this object. The lookup is silent
  // and leaves the message to the caller.
  s.FindSupplier = [this](const QString& account) { return FindSupplier(account, false); };
  for (size_t i = 0; i < s.VatRates.size(); ++i) s.VatRates[i] = values_.Settings.MwStS[i];
  s.ShowError = [this](const QString& text) {
    messages_.Show(MessageKind::Error, QStringLiteral("Fehler"), text);
  };
  return s;
}

}  // namespace wholesale
