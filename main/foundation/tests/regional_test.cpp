// The regional guard: the German profile it installs for the process, the check of the 38
// regional values, and the small system services (file sizes and kinds, folders, memory,
// keyboard queue).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

#include "MessageService.h"
#include "RegionalGuard.h"
#include "SystemUtils.h"

namespace {

// The order is part of the contract, because FirstNonGermanValue reports a difference by its index
// and other tests read values by position, such as 17 for the decimal sign.
TEST(RegionalGuardTest, GermanValuesInTheirOrder) {
  const RegionalValues& german = GermanRegionalValues();
  ASSERT_EQ(german.size(), 38u);
  EXPECT_EQ(german.front().name, "iCountry");
  EXPECT_EQ(german[15].name, "sCurrency");
  EXPECT_EQ(german[15].value, QString(QChar(0x20AC)));
  EXPECT_EQ(german[21].value, "dd.MM.yyyy");
  EXPECT_EQ(german.back().name, "sNegativeSign");
  EXPECT_EQ(FirstNonGermanValue(german), -1);
}

// The first difference is found by position; values compare exactly.
TEST(RegionalGuardTest, FindsTheFirstNonGermanValue) {
  struct Case {
    const char* name;
    const char* value;
    int index;
  };
  const Case cases[] = {
      {"sCurrency", "EUR", 15},    {"s1159", "AM", 12},       {"sDecimal", ".", 17},
      {"LocaleName", "de-de", 11}, {"sNegativeSign", "", 37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so that exactly one value differs. A name that matched no entry
    // would leave the list German and give -1 instead of the expected index.
    RegionalValues values = GermanRegionalValues();
    for (RegionalValue& entry : values) {
      if (entry.name == QLatin1String(c.name)) entry.value = c.value;
    }
    EXPECT_EQ(FirstNonGermanValue(values), c.index);
  }
  // A missing entry counts as a difference too: with 37 values left, the first missing index is
  // 37.
  RegionalValues shorter = GermanRegionalValues();
  shorter.pop_back();
  EXPECT_EQ(FirstNonGermanValue(shorter), 37);
}

// Qt's German locale data must give exactly the values the system's formats need.
TEST(RegionalGuardTest, GermanLocaleMeetsTheProfile) {
  EXPECT_EQ(FirstNonGermanValue(EffectiveRegionalValues(GermanLocale())), -1);
  const RegionalValues american =
      EffectiveRegionalValues(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(american[17].value, ".");
  EXPECT_NE(FirstNonGermanValue(american), -1);
}

TEST(RegionalGuardTest, GuardInstallsTheGermanProfileSilently) {
  // The service is handed over by SetMessageService, and the raw pointer is kept only to read the
  // recorded messages. It must not be used after the service is replaced at the end.
  auto recorder = std::make_unique<RecordingMessageService>();
  RecordingMessageService* messages = recorder.get();
  SetMessageService(std::move(recorder));
  // Starting from American settings ensures that the German formats below come from the guard and
  // not from the machine.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

  // Starts as true so that the check below proves the guard sets it to false.
  bool written = true;
  EXPECT_FALSE(CheckRegionalSettings(written, *messages));
  EXPECT_FALSE(written);
  EXPECT_TRUE(messages->Messages().empty());

  // A default-constructed QLocale takes the default in force at that moment, so it has to be
  // created after the guard has run.
  const QLocale locale;
  EXPECT_EQ(locale.toString(1234567.5, 'f', 2), "1.234.567,50");
  EXPECT_EQ(locale.toDouble(QStringLiteral("2,5")), 2.5);
  EXPECT_EQ(locale.toString(QDate(2011, 3, 7), kShortDateFormat), "07.03.2011");
  EXPECT_EQ(locale.toString(QDate(2011, 3, 7), kLongDateFormat), "Montag, 7. März 2011");
  EXPECT_EQ(locale.monthName(12), "Dezember");
  EXPECT_EQ(locale.dayName(7), "Sonntag");
  SetMessageService(nullptr);
}

TEST(SystemUtilsTest, SizeTexts) {
  struct Case {
    int64_t size;
    const char* sizeText;
    const char* shortSizeText;
  };
  // The short text cuts off and does not round: 1048575 bytes are 1023.999 KB and give 1.023 KB.
  // Below 1024 both texts are the same.
  const Case cases[] = {
      {0, "0 Bytes", "0 Bytes"},
      {1000, "1.000 Bytes", "1.000 Bytes"},
      {1023, "1.023 Bytes", "1.023 Bytes"},
      {1024, "1.024 Bytes", "1 KB"},
      {1048575, "1.048.575 Bytes", "1.023 KB"},
      {1048576, "1.048.576 Bytes", "1 MB"},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const QString name = dir.filePath(QStringLiteral("file%1.bin").arg(c.size));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Resizing gives the file its exact length without writing any content.
    ASSERT_TRUE(file.resize(c.size));
    file.close();
    TFileVersionInfo info;
    // The preset text shows that a reused structure is cleared and keeps nothing from an earlier
    // file.
    info.Comments = "stale";
    ReadFileVersionInfo(name, info);
    EXPECT_EQ(info.Size, c.size);
    EXPECT_EQ(info.SizeText, c.sizeText);
    EXPECT_EQ(info.ShortSizeText, c.shortSizeText);
    EXPECT_TRUE(info.FileDate.isValid());
    EXPECT_TRUE(info.Comments.isEmpty());
  }
}

TEST(SystemUtilsTest, MissingFile) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("missing.txt"));
  TFileVersionInfo info;
  ReadFileVersionInfo(name, info);
  // A size of -1 tells a missing file from an empty one, which has size 0. GetFileLength gives -1
  // for a directory as well.
  EXPECT_EQ(info.Size, -1);
  EXPECT_TRUE(info.SizeText.isEmpty());
  EXPECT_TRUE(info.TypeName.isEmpty());
  EXPECT_FALSE(info.FileDate.isValid());
  EXPECT_EQ(GetFileLength(name), -1);
  EXPECT_EQ(GetFileLength(dir.path()), -1);
  EXPECT_FALSE(GetFileDateTime(name).isValid());
  EXPECT_FALSE(DeleteToRecycleBin(name));
}

TEST(SystemUtilsTest, FileKindTexts) {
  struct Case {
    uint32_t type, subtype;
    const char* text;
  };
  // The subtype matters for types 3, 4 and 5. Type 5 prints it as eight hexadecimal digits, 0x2A
  // as 0000002A. A combination without a text gives an empty string, whereas type 0 gives Unknown.
  const Case cases[] = {
      {0, 0, "Unknown"},
      {1, 0, "Application"},
      {2, 0, "DLL"},
      {3, 1, "Printer Driver"},
      {3, 10, "Communications Driver"},
      {3, 11, ""},
      {4, 3, "Truetype Font"},
      {4, 4, ""},
      {5, 0x2A, "Virtual Defice Identifier = 0000002A"},
      {6, 0, ""},
      {7, 0, "Static-link Library"},
      {8, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFileKindText(c.type, c.subtype), c.text);
}

// A path ends with a slash, so a file name can be appended directly. A number without a folder
// gives an empty string.
TEST(SystemUtilsTest, SystemPaths) {
  for (int kind : {0, 4, 5, 6, 17, 20}) {
    SCOPED_TRACE(kind);
    const QString path = GetSystemPath(kind);
    EXPECT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith(u'/'));
  }
  EXPECT_EQ(GetSystemPath(6), GetSystemPath(17));
  for (int kind : {-1, 8, 18, 21, 27, 28}) EXPECT_TRUE(GetSystemPath(kind).isEmpty()) << kind;
}

TEST(SystemUtilsTest, MemoryAndSystemName) {
  EXPECT_TRUE(HasFreeMemory(60000000));
  EXPECT_FALSE(HasFreeMemory(INT64_MAX));
  EXPECT_FALSE(GetWindowsVersionName().isEmpty());
}

// Needs an application object; made here when the binary has none.
TEST(SystemUtilsTest, KeyboardQueueAndProgramVersion) {
  std::unique_ptr<QCoreApplication> own;
  // QCoreApplication keeps referring to argc and argv for as long as it exists, so they are static
  // and outlive it.
  static int argc = 1;
  static char name[] = "foundation_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) own = std::make_unique<QCoreApplication>(argc, argv);

  struct Receiver : QObject {
    int keys = 0;
    int others = 0;
    bool event(QEvent* e) override {
      (e->type() == QEvent::KeyPress ? keys : others)++;
      return true;
    }
  } receiver;
  // postEvent takes ownership of the event, which must therefore be created with new.
  QCoreApplication::postEvent(&receiver,
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  // The flush must come before processEvents, which would deliver the key press. Only key events
  // may be dropped: the user event still arrives, giving keys 0 and others 1.
  FlushKeyboardQueue();
  QCoreApplication::processEvents();
  EXPECT_EQ(receiver.keys, 0);
  EXPECT_EQ(receiver.others, 1);

  // The version belongs to the whole application, so it is saved here and put back at the end for
  // other tests.
  const QString version = QCoreApplication::applicationVersion();
  QCoreApplication::setApplicationVersion(QStringLiteral("1.2.345"));
  TFileVersionInfo info;
  // For the running program's own file the version reported is the one set on the application.
  ReadFileVersionInfo(QCoreApplication::applicationFilePath(), info);
  EXPECT_EQ(info.FileVersion, "1.2.345");
  EXPECT_EQ(info.FileKind, "Application");
  EXPECT_GT(info.Size, 0);
  QCoreApplication::setApplicationVersion(version);
}

}  // namespace
