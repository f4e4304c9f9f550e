// The engine version of the splash window: the best of the three answers, the failed request, and
// the major version later checks compare with.
#include <gtest/gtest.h>

#include <QLabel>

#include "EngineVersion.h"
#include "MainState.h"
#include "SplashForm.h"

namespace {

// One version entry, which Answer packs into five bytes. The members are signed 16-bit, so Answer
// converts them to unsigned before it shifts out the high byte.
struct Entry {
  int16_t major, minor;
  char letter;
};

// Packs the entries one after the other, five bytes each with the low byte first: {7, 10, 'N'}
// becomes 7, 0, 10, 0, 'N'. Entries that are not given stay zero because the buffer is
// value-initialised. The list must fit the buffer, since its length is not checked here.
TEngineVersionBuffer Answer(std::initializer_list<Entry> entries) {
  TEngineVersionBuffer buffer{};
  int i = 0;
  for (const Entry& e : entries) {
    uint8_t* p = buffer.data() + 5 * i++;
    p[0] = uint8_t(e.major);
    p[1] = uint8_t(uint16_t(e.major) >> 8);
    p[2] = uint8_t(e.minor);
    p[3] = uint8_t(uint16_t(e.minor) >> 8);
    p[4] = uint8_t(e.letter);
  }
  return buffer;
}

struct VersionCase {
  const char* name;
  int16_t status;
  TEngineVersionBuffer answer;
  const char* text;
  uint8_t major;
};

TEST(SplashEngineVersion, BestEntryOrFailureAsTheSplashShowsIt) {
  const VersionCase cases[] = {
      {"rising", 0, Answer({{7, 10, 'N'}, {8, 20, 'P'}, {0, 0, 0}}), "8.20 P", 8},
      // 10 is below 90: the second entry does not beat the first.
      {"minor lower", 0, Answer({{7, 90, 'N'}, {8, 10, 'P'}, {0, 0, 0}}), "7.90 N", 7},
      // 7 is below 8.
      {"major lower", 0, Answer({{8, 10, 'P'}, {7, 95, 'N'}, {0, 0, 0}}), "8.10 P", 8},
      {"zero entry after", 0, Answer({{8, 10, 'P'}, {9, 10, 'T'}, {0, 0, 'X'}}), "9.10 T", 9},
      {"failed request", 20, Answer({}), "Fehler: 20", 10},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The request answers from the table instead of an engine. It holds c by reference, which
    // works because the splash ends with each pass of the loop.
    TSplashForm splash([&c](TEngineVersionBuffer& answer) {
      answer = c.answer;
      return c.status;
    });
    splash.ReadEngineVersion();
    EXPECT_EQ(splash.EngineVersionText(), QString::fromLatin1(c.text));
    EXPECT_EQ(splash.EngineMajorVersion(), c.major);
    EXPECT_EQ(splash.EngineLabel()->text(), QStringLiteral("DB-Version: ") + c.text);
  }
}

// A text that does not begin with a number gives 10, so a failed request compares as major version
// 10.
TEST(SplashEngineVersion, MajorVersionOfAnyText) {
  EXPECT_EQ(EngineMajorVersionOf("6.15 W"), 6);
  EXPECT_EQ(EngineMajorVersionOf("Fehler: 3012"), 10);
  EXPECT_EQ(EngineMajorVersionOf(""), 10);
  EXPECT_EQ(EngineMajorVersionOf("x.5"), 10);
}

TEST(SplashEngineVersion, ShowingTheSplashAsksOnceAndShowsTheProgramVersion) {
  int asked = 0;
  TSplashForm splash([&asked](TEngineVersionBuffer& answer) {
    ++asked;
    answer = Answer({{9, 5, 'L'}});
    return int16_t(0);
  });
  // The second show must not repeat the request, so the count stays at 1 after hiding and showing
  // again.
  splash.show();
  splash.hide();
  splash.show();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(splash.VersionLabel()->text().startsWith("Version 9.1"));
  EXPECT_EQ(splash.StepLabel()->text(), QStringLiteral("Das Programm wird gestartet..."));
}

}  // namespace
