/*
 * Builds the surroundings for tests that work on a data directory and puts the shared settings
 * back afterwards. SetUp saves and redirects the firm settings, installs a message recorder,
 * chooses the store and only then makes the dictionary, which is copied from a template where that
 * is possible and written through the engine otherwise. EngineTap stands apart from this: it
 * installs static functions that ask a test's hook first and find their tap through one shared
 * pointer, so a tap must be gone before the next is made.
 */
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

const uint8_t* Client() {
  return TBTRVDatabase::DefaultDatabase().ClientRec().data();
}

// Whether the files of `dir` stay on disk: no engine.ini in it or in a folder above it.
bool LocalStore(const QString& dir) {
  // The path is made absolute so that cdUp can climb to the root. For /tmp/r/DATA/BASE the folders
  // BASE, DATA, r, tmp and / are searched in turn.
  QDir folder(dir);
  folder.makeAbsolute();
  for (;;) {
    if (QFileInfo::exists(folder.filePath(QStringLiteral("engine.ini")))) return false;
    if (!folder.cdUp()) return true;
  }
}

// Copies the dictionary template's files into `dir`; false, with nothing copied, when there is no
// template or `dir` holds one of its files already (the writer then answers as it always did).
bool CopyDictionaryTemplate(const QString& dir) {
  namespace fs = std::filesystem;
  // Files copied on disk would not reach a directory whose files a server keeps, so that case is
  // left to the writer.
  if (!LocalStore(dir)) return false;
  const fs::path from = DictionaryTemplateFolder(), to = dir.toStdString();
  // All names are checked before the first copy, so a refusal leaves the folder as it was and the
  // writer can take over.
  for (const char* name : kDictionaryFiles)
    if (!fs::exists(from / name) || fs::exists(to / name)) return false;
  for (const char* name : kDictionaryFiles) fs::copy_file(from / name, to / name);
  return true;
}

}  // namespace

bool ServerStoreChosen() {
  const char* store = std::getenv("WERKORA_TEST_STORE");
  // The null test comes first because a string_view must not be made from a null pointer.
  return store && std::string_view(store) == "server";
}

void PutDataDirectoryOnServer(const QString& dataDir) {
  btrieve::testing::PgCluster* cluster = btrieve::testing::PgCluster::Shared();
  // The skip returns from this function only; the caller goes on, without an engine.ini and so
  // with local files.
  if (!cluster) GTEST_SKIP() << btrieve::testing::PgCluster::UnavailableReason();
  ASSERT_TRUE(QDir().mkpath(dataDir));
  cluster->WriteEngineIni(dataDir.toStdString());
}

bool DataFileExists(const QString& path) {
  return BTRVFileExists(path.toStdString());
}

void RemoveDataFile(const QString& path) {
  // The result is not looked at, so a file that is already missing is no error here.
  BTRVDeleteFile(path.toStdString());
  QFile::remove(path);
}

void WriteTestDictionary(const QString& dir, const std::vector<std::string>& without) {
  // No test of a data directory's set-up checks what a crash would leave.
  SetEngineDurableForTesting(false);
  QDir().mkpath(dir);
  // The template stands for the full set of schemas, so a call that leaves tables out has to write
  // its dictionary.
  if (without.empty() && CopyDictionaryTemplate(dir)) return;
  WriteDictionary(TestSchemas(without), dir.toStdString(), TBTRVDatabase::DefaultDDFOwner());
}

std::optional<DataFileSpec> StatOf(const QString& path) {
  return ReadDataFileSpec(path.toStdString());
}

ExclusiveHold::ExclusiveHold(const QString& path) {
  const QByteArray name = path.toUtf8();
  // key_ starts zeroed, which ends the name; the path in UTF-8 must therefore be shorter than
  // key_.
  std::memcpy(key_.data(), name.constData(), size_t(name.size()));
  uint8_t none = 0;
  uint16_t length = 0;
  status_ = BTRVID(btrieve::op::kOpen, block_.data(), &none, length, key_.data(),
                   btrieve::mode::kExclusive, Client());
}

ExclusiveHold::~ExclusiveHold() {
  // Only an open that succeeded, with status 0, is closed; the close needs the same position block
  // and client as the open.
  if (status_ != 0) return;
  uint8_t none = 0;
  uint16_t length = 0;
  BTRVID(btrieve::op::kClose, block_.data(), &none, length, key_.data(), 0, Client());
}

EngineTap::EngineTap(Hook answer, bool plainCallsToo) : answer_(std::move(answer)) {
  // The engine library is looked for beside the running test binary, whatever the working
  // directory is.
  const std::string lib =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libWBTRV32.so").string();
  handle_ = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
  // The real entry points are fetched from the library itself. Calls made through the table layer
  // would come back to this tap.
  real_ = handle_ ? reinterpret_cast<BTRVEngineCallID>(dlsym(handle_, "BTRCALLID")) : nullptr;
  realPlain_ = handle_ ? reinterpret_cast<BTRVEngineCall>(dlsym(handle_, "BTRCALL")) : nullptr;
  // EXPECT is used because the ASSERT macros return from the function, which a constructor does
  // not allow.
  EXPECT_NE(real_, nullptr) << lib;
  EXPECT_NE(realPlain_, nullptr) << lib;
  // Set before the functions are installed, since they reach the tap through this pointer.
  current_ = this;
  SetEngineForTesting(plainCallsToo ? &EngineTap::PlainCall : nullptr, &EngineTap::Call);
}

EngineTap::~EngineTap() {
  // The functions are taken out first, so that no request can meet a cleared pointer or an
  // unloaded library.
  SetEngineForTesting(nullptr, nullptr);
  current_ = nullptr;
  if (handle_) dlclose(handle_);
}

int16_t EngineTap::Call(uint16_t operation, void* block, void* data, uint32_t* length, void* key,
                        uint8_t keyLength, int8_t keyNumber, void* client) {
  EngineTap* tap = current_;
  // The remainder drops the lock bias, so 205 reaches the hook as 5. The engine below still gets
  // the operation unchanged.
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
  // None of the fixture's tests checks what a crash would leave: commits skip the syncs.
  SetEngineDurableForTesting(false);
  // Saved before anything is replaced, as TearDown writes these values back.
  savedDDF_ = controll_.Firm().DDF;
  savedFirmNo_ = controll_.Firm().FirmNo;
  controll_.Firm().DDF = TDDFSettings();
  controll_.Firm().DDF.DataPath = DataPath();
  controll_.Firm().DDF.NewDataFormat = true;
  controll_.Firm().FirmNo = QStringLiteral("1");
  controll_.Firm().FirmDataCreated = false;
  auto recorder = std::make_unique<RecordingMessageService>();
  // The message service takes over the recorder; this plain pointer serves the tests until
  // TearDown removes it.
  messages_ = recorder.get();
  SetMessageService(std::move(recorder));
  TControllEnvironment environment;
  environment.RootDir = Root();
  controll_.SetEnvironment(environment);
  controll_.Confirm = [this](const QString&, const QString& text) {
    questions_.push_back(text);
    // answer_ is read when the question comes, so a test can change it between questions.
    return answer_;
  };
  if (ServerStoreChosen()) {
    // Comes before the dictionary is written, so that its files go to the server as well.
    PutDataDirectoryOnServer(DataPath());
    // A failed ASSERT in the helper ends the helper alone, so SetUp has to stop itself.
    if (HasFatalFailure()) return;
  }
  if (WithDictionary()) WriteTestDictionary(DataPath());
}

void DataFilesTest::TearDown() {
  SetMessageService(nullptr);
  controll_.Firm().DDF = savedDDF_;
  controll_.Firm().FirmNo = savedFirmNo_;
  controll_.Firm().FirmDataCreated = false;
}

void DataFilesTest::SetFirmPath(int n, const QString& path) {
  TControllFirmSettings firm = controll_.FirmSettings();
  // Paths are numbered from 1 and stored from 0, so Pfad1 is element 0; n must be at least 1.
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
