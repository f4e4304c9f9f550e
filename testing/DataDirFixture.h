// A fresh program root for the tests of the table catalogue and the firm file: a data directory
// with a data dictionary written from the schemas the build copies next to the test binary (the
// firm tables among them) and a few catalogue tables of the tests' own, the program-wide settings
// the opener reads pointed at it, and the messages recorded. Also: the file specification as the
// engine answers it, and a tap on the engine through which a test answers one request itself.
// With WERKORA_TEST_STORE=server the data directory lies on a private server cluster instead.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "Controll.h"
#include "CurrentMessages.h"
#include "DataDirFiles.h"
#include "DictionaryWriter.h"
#include "MessageService.h"
#include "TableSchema.h"
#include "TestSchemas.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "btrieve_api.h"

namespace controll_test {

// WERKORA_TEST_STORE=server: the fixture's data directory keeps its files on a private server
// cluster (an engine.ini in it), and tests that look for a data file ask DataFileExists.
bool ServerStoreChosen();

// Sends the files of `dataDir` to a database of their own on the private server cluster. Without
// server programs the test is skipped; the directory then stays local, so that a fixture's setup
// still goes through.
void PutDataDirectoryOnServer(const QString& dataDir);

// Whether the data file exists, on disk or on the server of its directory.
bool DataFileExists(const QString& path);

// Removes the data file from its store and any plain file in its place on disk.
void RemoveDataFile(const QString& path);

// The dictionary of TestSchemas(without) in `dir` (made when missing). Without `without`, in a
// local store and with the build's template there, the template's files are copied instead of
// written: the same records (the owner name's salt is the template's), in a fraction of the time.
void WriteTestDictionary(const QString& dir, const std::vector<std::string>& without = {});

// The file specification of the data file at path, read past any control; nullopt when it does
// not open.
std::optional<DataFileSpec> StatOf(const QString& path);

// An exclusive open of a data file, as a reorganisation on another workstation holds it.
class ExclusiveHold {
 public:
  explicit ExclusiveHold(const QString& path);
  ~ExclusiveHold();
  int16_t Status() const { return status_; }

 private:
  std::array<uint8_t, btrieve::kPositionBlockSize> block_{};
  std::array<uint8_t, btrieve::kMaxKeyLength> key_{};
  int16_t status_ = -1;
};

// Puts itself between the table layer and the real engine: every request goes through to the
// engine unless Answer, asked first with the operation (without its lock bias) and the key
// buffer's text, gives a status. One tap at a time. With plainCallsToo also the calls without a
// client of their own (among them the deletion and the renaming of a data file).
class EngineTap {
 public:
  using Hook = std::function<std::optional<int16_t>(uint16_t operation, const char* key)>;

  explicit EngineTap(Hook answer, bool plainCallsToo = false);
  ~EngineTap();
  EngineTap(const EngineTap&) = delete;
  EngineTap& operator=(const EngineTap&) = delete;

 private:
  static int16_t Call(uint16_t operation, void* block, void* data, uint32_t* length, void* key,
                      uint8_t keyLength, int8_t keyNumber, void* client);
  static int16_t PlainCall(uint16_t operation, void* block, void* data, uint32_t* length, void* key,
                           uint8_t keyLength, int8_t keyNumber);

  inline static EngineTap* current_ = nullptr;
  Hook answer_;
  void* handle_ = nullptr;
  BTRVEngineCallID real_ = nullptr;
  BTRVEngineCall realPlain_ = nullptr;
};

// The program root, its data directory with the dictionary, and the service object on them.
class DataFilesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fixture whose test writes its own dictionary says so.
  virtual bool WithDictionary() const { return true; }

  QString Root() const { return root_.path() + u'/'; }
  QString DataPath() const { return Root() + QStringLiteral("DATA/BASE/"); }

  void SetFirmPath(int n, const QString& path);

  // A view of dictionary table `table`, not opened.
  std::unique_ptr<TVAccess> View(const std::string& table);

  QStringList Texts(MessageKind kind) const;
  QString AllMessages() const;

  QTemporaryDir root_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  RecordingMessageService* messages_ = nullptr;
  QStringList questions_;
  bool answer_ = false;

 private:
  TDDFSettings savedDDF_;
  QString savedFirmNo_;
};

}  // namespace controll_test
