// A fresh program root for the tests of the table catalogue and the firm file: a data directory
// with a data dictionary written from the schemas the build copies next to the test binary (the
// firm tables among them) and a few catalogue tables of the tests' own, the program-wide settings
// the opener reads pointed at it, and the messages recorded. Also: the file specification as the
// engine answers it, and a tap on the engine through which a test answers one request itself.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "Controll.h"
#include "DataDirFiles.h"
#include "DictionaryWriter.h"
#include "MessageService.h"
#include "TableSchema.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace controll_test {

// Catalogue tables whose schemas other folders own: what the creation tests need of them. A schema
// of the same name in the schema folder takes precedence.
inline constexpr const char* kCatalogueSchemas[] = {
    R"(table FVK_Table
file WR_FVK_1.DAT
field Nr string 0 10
key 0 Nr: Nr)",
};

inline std::string SchemaFolder() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "schema").string();
}

// The schemas of the schema folder and the tests' own catalogue tables, less those named.
inline std::vector<TableSchema> TestSchemas(const std::vector<std::string>& without = {}) {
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

inline void WriteTestDictionary(const QString& dir, const std::vector<std::string>& without = {}) {
  QDir().mkpath(dir);
  WriteDictionary(TestSchemas(without), dir.toStdString(), TBTRVDatabase::DefaultDDFOwner());
}

struct FileSpec {
  uint16_t recordLength = 0, pageSize = 0, flags = 0;
  uint32_t records = 0;
};

// The file specification of the data file at path, read past any control; nullopt when it does
// not open.
inline std::optional<FileSpec> StatOf(const QString& path) {
  std::array<uint8_t, btrieve::kPositionBlockSize> block{};
  std::array<uint8_t, btrieve::kMaxKeyLength> key{};
  const QByteArray name = path.toUtf8();
  std::memcpy(key.data(), name.constData(), size_t(name.size()));
  uint8_t none = 0;
  uint16_t length = 0;
  const uint8_t* client = TBTRVDatabase::DefaultDatabase().ClientRec().data();
  if (BTRVID(btrieve::op::kOpen, block.data(), &none, length, key.data(), 0, client) != 0)
    return std::nullopt;
  std::vector<uint8_t> stat(4096);
  length = uint16_t(stat.size());
  BTRVID(btrieve::op::kStat, block.data(), stat.data(), length, key.data(), -1, client);
  length = 0;
  BTRVID(btrieve::op::kClose, block.data(), &none, length, key.data(), 0, client);
  auto le16 = [&](size_t at) { return uint16_t(stat[at] | stat[at + 1] << 8); };
  return FileSpec{le16(0), le16(2), le16(10), uint32_t(le16(6) | le16(8) << 16)};
}

// An exclusive open of a data file, as a reorganisation on another workstation holds it.
class ExclusiveHold {
 public:
  explicit ExclusiveHold(const QString& path) {
    const QByteArray name = path.toUtf8();
    std::memcpy(key_.data(), name.constData(), size_t(name.size()));
    uint8_t none = 0;
    uint16_t length = 0;
    status_ = BTRVID(btrieve::op::kOpen, block_.data(), &none, length, key_.data(),
                     btrieve::mode::kExclusive, Client());
  }
  ~ExclusiveHold() {
    if (status_ != 0) return;
    uint8_t none = 0;
    uint16_t length = 0;
    BTRVID(btrieve::op::kClose, block_.data(), &none, length, key_.data(), 0, Client());
  }
  int16_t Status() const { return status_; }

 private:
  static const uint8_t* Client() { return TBTRVDatabase::DefaultDatabase().ClientRec().data(); }
  std::array<uint8_t, btrieve::kPositionBlockSize> block_{};
  std::array<uint8_t, btrieve::kMaxKeyLength> key_{};
  int16_t status_ = -1;
};

// Puts itself between the table layer and the real engine: every request goes through to the
// engine unless Answer, asked first with the operation (without its lock bias) and the key
// buffer's text, gives a status. One tap at a time.
class EngineTap {
 public:
  using Hook = std::function<std::optional<int16_t>(uint16_t operation, const char* key)>;

  explicit EngineTap(Hook answer) : answer_(std::move(answer)) {
    const std::string lib =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libWBTRV32.so").string();
    handle_ = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    real_ = handle_ ? reinterpret_cast<BTRVEngineCallID>(dlsym(handle_, "BTRCALLID")) : nullptr;
    EXPECT_NE(real_, nullptr) << lib;
    current_ = this;
    SetEngineForTesting(nullptr, &EngineTap::Call);
  }
  ~EngineTap() {
    SetEngineForTesting(nullptr, nullptr);
    current_ = nullptr;
    if (handle_) dlclose(handle_);
  }
  EngineTap(const EngineTap&) = delete;
  EngineTap& operator=(const EngineTap&) = delete;

 private:
  static int16_t Call(uint16_t operation, void* block, void* data, uint32_t* length, void* key,
                      uint8_t keyLength, int8_t keyNumber, void* client) {
    EngineTap* tap = current_;
    if (std::optional<int16_t> status =
            tap->answer_(uint16_t(operation % 100), static_cast<const char*>(key)))
      return *status;
    return tap->real_(operation, block, data, length, key, keyLength, keyNumber, client);
  }

  inline static EngineTap* current_ = nullptr;
  Hook answer_;
  void* handle_ = nullptr;
  BTRVEngineCallID real_ = nullptr;
};

// The program root, its data directory with the dictionary, and the service object on them.
class DataFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
    if (WithDictionary()) WriteTestDictionary(DataPath());
  }
  void TearDown() override {
    SetMessageService(nullptr);
    DDFSettings = savedDDF_;
    FirmNo = savedFirmNo_;
    FirmDataCreated = false;
  }

  // A fixture whose test writes its own dictionary says so.
  virtual bool WithDictionary() const { return true; }

  QString Root() const { return root_.path() + u'/'; }
  QString DataPath() const { return Root() + QStringLiteral("DATA/BASE/"); }

  void SetFirmPath(int n, const QString& path) {
    TControllFirmSettings firm = controll_.FirmSettings();
    firm.FirmPaths[size_t(n - 1)] = path;
    controll_.SetFirmSettings(firm);
  }

  // A view of dictionary table `table`, not opened.
  std::unique_ptr<TVAccess> View(const std::string& table) {
    auto view = std::make_unique<TVAccess>("VA_" + table);
    view->SetTableName(table);
    return view;
  }

  QStringList Texts(MessageKind kind) const {
    QStringList texts;
    for (const auto& m : messages_->Messages())
      if (m.kind == kind) texts << m.text;
    return texts;
  }
  QString AllMessages() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts.join(QStringLiteral("\n---\n"));
  }

  QTemporaryDir root_;
  TForm_Controll controll_;
  RecordingMessageService* messages_ = nullptr;
  QStringList questions_;
  bool answer_ = false;

 private:
  TDDFSettings savedDDF_;
  QString savedFirmNo_;
};

}  // namespace controll_test
