#include "BTRVDatabase.h"

#include "BTRVPaths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "BTRVAPI32.h"
#include "BTRVDictionary.h"
#include "btrieve_api.h"

namespace {

constexpr char kDefaultDatabaseName[] = "DefaultDatabase";
// The owner name under which the suite's dictionary files are created.
constexpr char kDefaultDictionaryOwner[] = ".QT..ZR.";
// An installation whose dictionary files carry another owner name says so here.
constexpr char kDictionaryOwnerVariable[] = "WERKORA_DDF_OWNER";

std::string OwnerFromEnvironment(const std::string& fallback) {
  const char* configured = std::getenv(kDictionaryOwnerVariable);
  return configured && *configured ? std::string(configured) : fallback;
}

}  // namespace

struct TBTRVDatabase::Registry {
  // Recursive: the end-of-process shutdown holds it while tables being closed look up the
  // default database.
  std::recursive_mutex mutex;
  std::vector<TBTRVDatabase*> databases;  // the first is "DefaultDatabase"
  TBTRVDictionaryFactory dictionaryFactory;
  std::string dictionaryOwner = kDefaultDictionaryOwner;
};

TBTRVDatabase::Registry& TBTRVDatabase::TheRegistry() {
  // Never freed: databases owned by other statics may leave it after the shutdown has run.
  static Registry* registry = [] {
    auto* r = new Registry;
    new TBTRVDatabase(kDefaultDatabaseName, *r);  // registers itself; lives as long as r
    std::atexit(&TBTRVDatabase::Finalise);
    return r;
  }();
  return *registry;
}

void TBTRVDatabase::Finalise() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  // The objects belong to their owners, who may still free them later; only their hold on the
  // engine ends here. Indexed, because a table being closed may change the list.
  for (size_t i = 0; i < registry.databases.size(); ++i) registry.databases[i]->ShutDown();
  if (!BTRVLoaded()) return;  // nothing ever reached the engine
  std::array<uint8_t, btrieve::kMaxKeyLength> block{};
  std::array<uint8_t, btrieve::kMaxKeyLength> key{};
  uint8_t data = 0;
  uint16_t length = 0;
  BTRV(btrieve::op::kStop, block.data(), &data, length, key.data(), 0);
}

TBTRVDatabase::TBTRVDatabase(std::string name) : TBTRVDatabase(std::move(name), TheRegistry()) {}

TBTRVDatabase::TBTRVDatabase(std::string name, Registry& registry)
    : FName(std::move(name)), FRegistry(registry) {
  FClientRec[12] = 'A';
  FClientRec[13] = 'A';
  std::lock_guard<std::recursive_mutex> lock(FRegistry.mutex);
  // The registry given, not TheRegistry(): "DefaultDatabase" is made while that is being set up.
  FDDFOwner = OwnerFromEnvironment(FRegistry.dictionaryOwner);
  int next = 0;
  for (const TBTRVDatabase* db : FRegistry.databases) next = std::max(next, db->ClientID() + 1);
  const auto number = static_cast<uint16_t>(next);
  FClientRec[14] = static_cast<uint8_t>(number & 0xFF);
  FClientRec[15] = static_cast<uint8_t>(number >> 8);
  FRegistry.databases.push_back(this);
}

TBTRVDatabase::~TBTRVDatabase() {
  ShutDown();
  std::vector<IBTRVDataset*> tables;
  tables.swap(FDataSets);
  for (IBTRVDataset* table : tables) {
    try {
      table->DatabaseDestroyed(this);
    } catch (...) {
    }
  }
  std::lock_guard<std::recursive_mutex> lock(FRegistry.mutex);
  auto& list = FRegistry.databases;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TBTRVDatabase::ShutDown() noexcept {
  FLoading = false;
  try {
    if (FInTransaction) Rollback();
  } catch (...) {
  }
  try {
    SetConnected(false);
  } catch (...) {
  }
  CloseDictionary();
}

TBTRVDatabase& TBTRVDatabase::DefaultDatabase() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  return *registry.databases.front();
}

void TBTRVDatabase::SetDictionaryFactory(TBTRVDictionaryFactory factory) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  registry.dictionaryFactory = std::move(factory);
}

std::string TBTRVDatabase::DictionaryOwnerName() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  return registry.dictionaryOwner;
}

void TBTRVDatabase::SetDictionaryOwnerName(const std::string& ownerName) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  registry.dictionaryOwner = ownerName;
}

std::string TBTRVDatabase::DefaultDDFOwner() {
  return OwnerFromEnvironment(DictionaryOwnerName());
}

std::string TBTRVDatabase::FormatMessage(const std::string& text) const {
  return FormatTableMessage(FName, text, FDatabaseName);
}

void TBTRVDatabase::Refuse(const char* message) const {
  throw EBTRVException(FormatMessage(message));
}

void TBTRVDatabase::SetConnected(bool value) {
  if (value == FConnected) return;
  if (FLoading) {
    FConnected = value;
    return;
  }
  if (!value) {
    CloseDatasets();
    CloseDictionary();
    FConnected = false;
    return;
  }
  FConnected = true;
  if (Exists()) OpenDictionary();
}

void TBTRVDatabase::Loaded() {
  FLoading = false;
  if (FConnected && Exists()) OpenDictionary();
}

void TBTRVDatabase::SetDatabaseName(const std::string& value) {
  std::string name = value;
  if (!name.empty() && name.back() != '\\' && name.back() != '/')
    name += name.find('\\') != std::string::npos ? '\\' : '/';
  if (name == FDatabaseName) return;
  if (!FLoading) SetConnected(false);
  FDatabaseName = std::move(name);
}

void TBTRVDatabase::SetTransactionType(TTransactionType value) {
  if (FInTransaction) Refuse(btrv_msg::kCannotSetTransactionType);
  FTransactionType = value;
}

void TBTRVDatabase::SetTransactionFlags(TLockFlags value) {
  if (FInTransaction) Refuse(btrv_msg::kCannotSetTransactionFlags);
  if (value & tfMultiLock) value &= static_cast<TLockFlags>(~tfSingleLock);
  FFlags = value;
}

uint16_t TBTRVDatabase::ClientID() const {
  return static_cast<uint16_t>(FClientRec[14] | FClientRec[15] << 8);
}

void TBTRVDatabase::SetClientID(uint16_t value) {
  if (FInTransaction) Refuse(btrv_msg::kCannotSetClientID);
  CloseDatasets();
  // Under the lock: another thread's new database scans the numbers alive.
  std::lock_guard<std::recursive_mutex> lock(FRegistry.mutex);
  FClientRec[14] = static_cast<uint8_t>(value & 0xFF);
  FClientRec[15] = static_cast<uint8_t>(value >> 8);
}

std::string TBTRVDatabase::ClientApp() const {
  return std::string(reinterpret_cast<const char*>(&FClientRec[12]), 2);
}

void TBTRVDatabase::SetClientApp(const std::string& value) {
  if (FInTransaction) Refuse(btrv_msg::kCannotSetClientApp);
  CloseDatasets();
  std::string app = (value + "AA").substr(0, 2);
  for (char& c : app)
    if (static_cast<unsigned char>(c) < 'A') c = 'A';
  FClientRec[12] = static_cast<uint8_t>(app[0]);
  FClientRec[13] = static_cast<uint8_t>(app[1]);
}

void TBTRVDatabase::Rollback() {
  if (!FInTransaction) Refuse(btrv_msg::kNotInTransaction);
  FStatus = BTRVID(btrieve::op::kAbortTransaction, FPosBlock.data(), FPosBlock.data(), FDataBufLen,
                   FPosBlock.data(), 0, FClientRec.data());
  if (FStatus == btrieve::status::kSuccess) FInTransaction = false;
}

void TBTRVDatabase::OpenDictionary() {
  TBTRVDictionaryFactory factory;
  {
    std::lock_guard<std::recursive_mutex> lock(FRegistry.mutex);
    factory = FRegistry.dictionaryFactory;
  }
  CloseDictionary();
  std::unique_ptr<IBTRVDictionary> dictionary =
      factory ? factory() : std::make_unique<TBTRVDictionary>();
  if (!dictionary) Refuse(btrv_msg::kDictionaryReaderNotAvailable);
  // A throw frees the dictionary and with it whatever tables it had opened.
  const bool extOpen = dictionary->Open(*this, FDDFOwner, FUseExtFieldTypes);
  if (!extOpen) FUseExtFieldTypes = false;
  FDictionary = std::move(dictionary);
}

void TBTRVDatabase::CloseDictionary() {
  // Moved out first: the dictionary's tables unregister from this database as they go.
  std::unique_ptr<IBTRVDictionary> dictionary = std::move(FDictionary);
  dictionary.reset();
}

void TBTRVDatabase::CloseDatasets() {
  // Indexed: a table may leave the list while the tables are being closed.
  for (size_t i = 0; i < FDataSets.size(); ++i) FDataSets[i]->CloseForDatabase();
}

bool TBTRVDatabase::Exists() const {
  if (FDatabaseName.empty()) return false;
  std::string folder;
  if (!btrv_paths::ResolveDirectory(FDatabaseName, &folder)) return false;
  for (const char* file : {"FILE.DDF", "FIELD.DDF", "INDEX.DDF"})
    if (!BTRVFileExists(folder + file)) return false;
  return true;
}

std::string TBTRVDatabase::StructFromDDF(TBTRVTable& table) {
  if (!FDictionary) Refuse(btrv_msg::kDictionaryNotOpen);
  return FDictionary->StructFromDDFPath(table);
}

TBTRVTable* TBTRVDatabase::XFile() const {
  return FDictionary ? FDictionary->XFile() : nullptr;
}
TBTRVTable* TBTRVDatabase::XField() const {
  return FDictionary ? FDictionary->XField() : nullptr;
}
TBTRVTable* TBTRVDatabase::XIndex() const {
  return FDictionary ? FDictionary->XIndex() : nullptr;
}
TBTRVTable* TBTRVDatabase::XFieldExt() const {
  return FDictionary ? FDictionary->XFieldExt() : nullptr;
}

void TBTRVDatabase::RegisterTable(IBTRVDataset* table) {
  if (table && std::find(FDataSets.begin(), FDataSets.end(), table) == FDataSets.end())
    FDataSets.push_back(table);
}

void TBTRVDatabase::UnregisterTable(IBTRVDataset* table) {
  FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), table), FDataSets.end());
}
