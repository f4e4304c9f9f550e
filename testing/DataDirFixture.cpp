#include "DataDirFixture.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "pg_cluster.h"

namespace controll_test {

namespace {

// Catalogue tables whose schemas other folders own: what the creation tests need of them. A schema
// of the same name in the schema folder takes precedence.
constexpr const char* kCatalogueSchemas[] = {
    R"(table FVK_Table
file WR_FVK_1.DAT
field Nr string 0 10
key 0 Nr: Nr)",
};

std::string SchemaFolder() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "schema").string();
}

const uint8_t* Client() {
  return TBTRVDatabase::DefaultDatabase().ClientRec().data();
}

}  // namespace

bool ServerStoreChosen() {
  const char* store = std::getenv("WERKORA_TEST_STORE");
  return store && std::string_view(store) == "server";
}

void PutDataDirectoryOnServer(const QString& dataDir) {
  btrieve::testing::PgCluster* cluster = btrieve::testing::PgCluster::Shared();
  if (!cluster) GTEST_SKIP() << btrieve::testing::PgCluster::UnavailableReason();
  ASSERT_TRUE(QDir().mkpath(dataDir));
  cluster->WriteEngineIni(dataDir.toStdString());
}

bool DataFileExists(const QString& path) {
  return BTRVFileExists(path.toStdString());
}

void RemoveDataFile(const QString& path) {
  BTRVDeleteFile(path.toStdString());
  QFile::remove(path);
}

std::vector<TableSchema> TestSchemas(const std::vector<std::string>& without) {
  std::vector<TableSchema> tables = LoadSchemaDirectory(SchemaFolder());
  for (size_t i = 0; i < std::size(kCatalogueSchemas); ++i) {
    TableSchema extra =
        ParseTableSchema(kCatalogueSchemas[i], "catalogue" + std::to_string(i) + ".tbl");
    if (!FindTableSchema(tables, extra.tableName)) tables.push_back(std::move(extra));
  }
  std::erase_if(tables, [&](const TableSchema& t) {
    for (const std::string& name : without)
      if (BTRVSameText(t.tableName, name)) return true;
    return false;
  });
  return tables;
}

void WriteTestDictionary(const QString& dir, const std::vector<std::string>& without) {
  QDir().mkpath(dir);
  WriteDictionary(TestSchemas(without), dir.toStdString(), TBTRVDatabase::DefaultDDFOwner());
}

std::optional<DataFileSpec> StatOf(const QString& path) {
  return ReadDataFileSpec(path.toStdString());
}

ExclusiveHold::ExclusiveHold(const QString& path) {
  const QByteArray name = path.toUtf8();
  std::memcpy(key_.data(), name.constData(), size_t(name.size()));
  uint8_t none = 0;
  uint16_t length = 0;
  status_ = BTRVID(btrieve::op::kOpen, block_.data(), &none, length, key_.data(),
                   btrieve::mode::kExclusive, Client());
}

ExclusiveHold::~ExclusiveHold() {
  if (status_ != 0) return;
  uint8_t none = 0;
  uint16_t length = 0;
  BTRVID(btrieve::op::kClose, block_.data(), &none, length, key_.data(), 0, Client());
}

EngineTap::EngineTap(Hook answer, bool plainCallsToo) : answer_(std::move(answer)) {
  const std::string lib =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libWBTRV32.so").string();
  handle_ = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
  real_ = handle_ ? reinterpret_cast<BTRVEngineCallID>(dlsym(handle_, "BTRCALLID")) : nullptr;
  realPlain_ = handle_ ? reinterpret_cast<BTRVEngineCall>(dlsym(handle_, "BTRCALL")) : nullptr;
  EXPECT_NE(real_, nullptr) << lib;
  EXPECT_NE(realPlain_, nullptr) << lib;
  current_ = this;
  SetEngineForTesting(plainCallsToo ? &EngineTap::PlainCall : nullptr, &EngineTap::Call);
}

EngineTap::~EngineTap() {
  SetEngineForTesting(nullptr, nullptr);
  current_ = nullptr;
  if (handle_) dlclose(handle_);
}

int16_t EngineTap::Call(uint16_t operation, void* block, void* data, uint32_t* length, void* key,
                        uint8_t keyLength, int8_t keyNumber, void* client) {
  EngineTap* tap = current_;
  if (std::optional<int16_t> status =
          tap->answer_(uint16_t(operation % 100), static_cast<const char*>(key)))
    return *status;
  return tap->real_(operation, block, data, length, key, keyLength, keyNumber, client);
}

int16_t EngineTap::PlainCall(uint16_t operation, void* block, void* data, uint32_t* length,
                             void* key, uint8_t keyLength, int8_t keyNumber) {
  EngineTap* tap = current_;
  if (std::optional<int16_t> status =
          tap->answer_(uint16_t(operation % 100), static_cast<const char*>(key)))
    return *status;
  return tap->realPlain_(operation, block, data, length, key, keyLength, keyNumber);
}

void DataFilesTest::SetUp() {
  ASSERT_TRUE(root_.isValid());
  savedDDF_ = DDFSettings;
  savedFirmNo_ = FirmNo;
  DDFSettings = TDDFSettings();
  DDFSettings.DataPath = DataPath();
  DDFSettings.NewDataFormat = true;
  FirmNo = QStringLiteral("1");
  FirmDataCreated = false;
  auto recorder = std::make_unique<RecordingMessageService>();
  messages_ = recorder.get();
  SetMessageService(std::move(recorder));
  TControllEnvironment environment;
  environment.RootDir = Root();
  controll_.SetEnvironment(environment);
  controll_.Confirm = [this](const QString&, const QString& text) {
    questions_.push_back(text);
    return answer_;
  };
  if (ServerStoreChosen()) {
    PutDataDirectoryOnServer(DataPath());
    if (HasFatalFailure()) return;
  }
  if (WithDictionary()) WriteTestDictionary(DataPath());
}

void DataFilesTest::TearDown() {
  SetMessageService(nullptr);
  DDFSettings = savedDDF_;
  FirmNo = savedFirmNo_;
  FirmDataCreated = false;
}

void DataFilesTest::SetFirmPath(int n, const QString& path) {
  TControllFirmSettings firm = controll_.FirmSettings();
  firm.FirmPaths[size_t(n - 1)] = path;
  controll_.SetFirmSettings(firm);
}

std::unique_ptr<TVAccess> DataFilesTest::View(const std::string& table) {
  auto view = std::make_unique<TVAccess>("VA_" + table);
  view->SetTableName(table);
  return view;
}

QStringList DataFilesTest::Texts(MessageKind kind) const {
  QStringList texts;
  for (const auto& m : messages_->Messages())
    if (m.kind == kind) texts << m.text;
  return texts;
}

QString DataFilesTest::AllMessages() const {
  QStringList texts;
  for (const auto& m : messages_->Messages()) texts << m.text;
  return texts.join(QStringLiteral("\n---\n"));
}

}  // namespace controll_test
