// A library made by werkora_suite_library, loaded as the main program loads the suite's
// libraries: its window is owned by the caller's, it reaches the firm file through the frame's
// data module, and it shows nothing but its entry points.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "BTRVQtHooks.h"
#include "LibraryEntryPoints.h"
#include "LibraryExports.h"
#include "SchemaTables.h"
#include "SharedLibrary.h"
#include "TestSchemas.h"

namespace {

struct TFrameResult {
  bool ParentIsCaller = false;
  bool FirmViewOpen = false;
  char Error[256] = {};
};
using TFrameTestOpen = void (*)(QWidget*, const TShortString*, const TShortString*, void*);

QString LibraryPath() {
  return FindLibraryFile(QCoreApplication::applicationDirPath(), QStringLiteral("frametest.dll"));
}

TEST(FrameLibrary, OpensAWindowOwnedByTheCallerAndTheFirmFile) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString dataDir = root.path() + "/DATA/BASE/";
  ASSERT_TRUE(QDir().mkpath(root.path() + "/SYSTEM") && QDir().mkpath(dataDir));
  QFile ddf(root.path() + "/SYSTEM/DDF_DIR");
  ASSERT_TRUE(ddf.open(QIODevice::WriteOnly));
  ddf.write("DATA\\BASE\\\r\nWERKORA\r\n");
  ddf.close();
  const std::vector<TableSchema> schemas = controll_test::TestSchemas();
  const TableSchema& firm = *FindTableSchema(schemas, "FIR_Table");
  CreateDataFile(firm, (dataDir + "WR_FIR_1.DAT").toStdString());

  const QString path = LibraryPath();
  ASSERT_FALSE(path.isEmpty());
  TSharedLibrary library;
  ASSERT_TRUE(library.Open(path)) << library.ErrorText().toStdString();
  const auto open = library.EntryPoint<TFrameTestOpen>("FrameTestOpen");
  ASSERT_NE(open, nullptr);

  QWidget caller;
  const TShortString rootText = MakeShortString((root.path() + "/").toStdString());
  const TShortString firmText = MakeShortString("1");
  TFrameResult result;
  open(&caller, &rootText, &firmText, &result);
  EXPECT_STREQ(result.Error, "");
  EXPECT_TRUE(result.ParentIsCaller);
  EXPECT_TRUE(result.FirmViewOpen);
  library.Close();
  // The library installed the message boxes at its first entry; with the shared layers of the
  // test build that is this process's default, which the other tests do not expect.
  RemoveBTRVQtHooks();
}

TEST(FrameLibrary, ExportsOnlyItsEntryPoints) {
  EXPECT_EQ(ExportedSymbols(LibraryPath()), QStringList{QStringLiteral("FrameTestOpen")});
}

}  // namespace
