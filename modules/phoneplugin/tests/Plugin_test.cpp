// A test host that loads librufimp32.so and drives its six exports as the directory program does.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "DirectoryRecord.h"
#include "LibraryExports.h"
#include "MessageService.h"
#include "SharedLibrary.h"
#include "phoneplugin/core/PluginInfo.h"

using namespace phoneplugin_test;

namespace {

QString LibraryPath() {
  return QCoreApplication::applicationDirPath() + "/librufimp32.so";
}

class PluginHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.Open(LibraryPath())) << library_.ErrorText().toStdString();
    getInfo_ = library_.EntryPoint<bool (*)(void**)>("GetKtelExpInfo");
    open_ = library_.EntryPoint<int32_t (*)(uint32_t)>("OpenExport");
    add_ = library_.EntryPoint<int32_t (*)(const uint8_t*)>("AddData");
    close_ = library_.EntryPoint<int32_t (*)()>("CloseExport");
    getFilename_ = library_.EntryPoint<uint32_t (*)()>("GetFilename");
    clearFilename_ = library_.EntryPoint<void (*)()>("ClearFilename");
    ASSERT_TRUE(getInfo_ && open_ && add_ && close_ && getFilename_ && clearFilename_);
    auto messages = std::make_unique<RecordingMessageService>();
    messages_ = messages.get();
    SetMessageService(std::move(messages));
  }
  void TearDown() override { SetMessageService(nullptr); }

  TSharedLibrary library_;
  bool (*getInfo_)(void**) = nullptr;
  int32_t (*open_)(uint32_t) = nullptr;
  int32_t (*add_)(const uint8_t*) = nullptr;
  int32_t (*close_)() = nullptr;
  uint32_t (*getFilename_)() = nullptr;
  void (*clearFilename_)() = nullptr;
  RecordingMessageService* messages_ = nullptr;
};

TEST(PluginLibrary, ExportsTheSixEntryPoints) {
  QStringList symbols = ExportedSymbols(LibraryPath());
  symbols.sort();
  EXPECT_EQ(symbols, (QStringList{"AddData", "ClearFilename", "CloseExport", "GetFilename",
                                  "GetKtelExpInfo", "OpenExport"}));
}

TEST_F(PluginHostTest, DescriptionByteForByte) {
  QByteArray memory(800, '\x55');
  void* inner = memory.data();
  ASSERT_TRUE(getInfo_(&inner));
  QByteArray expected(714, '\0');
  expected[0] = 1;
  expected[389] = 1;
  const auto put = [&](int offset, const char* text) {
    expected.replace(offset, int(strlen(text)), text);
  };
  put(2, "Werkora");
  put(82, phoneplugin::kHersteller);
  put(172, "Werkora");
  put(202, "rufimp32.dll");
  put(214, phoneplugin::kHersteller);
  put(294, phoneplugin::kAutor);
  put(374, "1.0");
  EXPECT_EQ(memory.left(714), expected);
  EXPECT_EQ(memory.mid(714), QByteArray(800 - 714, '\x55'));  // nothing past the record

  void* empty = nullptr;
  EXPECT_FALSE(getInfo_(&empty));
  EXPECT_FALSE(getInfo_(nullptr));
}

TEST_F(PluginHostTest, AnExportAndItsErrors) {
  // Before any export: the error is told, the result stays 0.
  TSatz s;
  Put(s, kName, "Klein");
  EXPECT_EQ(add_(s.Data()), 0);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].text.startsWith("Fehler(AddData) : "));

  messages_->Clear();
  EXPECT_EQ(open_(0), 0);
  EXPECT_EQ(add_(nullptr), 7);
  EXPECT_EQ(add_(s.Data()), 0);
  EXPECT_EQ(add_(s.Data()), 0);
  EXPECT_EQ(close_(), 0);
  EXPECT_EQ(getFilename_(), 0u);
  clearFilename_();
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_EQ(close_(), 0);  // a second close finds nothing open
}

}  // namespace
